#include "base/dcirfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/dclog.h"
#include "base/file_io.h"
#include "base/nocase.h"
#include "base/open_texts.h"
#include "base/platform.h"

namespace dudaz {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isWordSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// The loaded text is followed by an added LF, a zero byte and this many
// more zero bytes, so that the searches below may look at a block of bytes
// past the place where they stop.
constexpr std::size_t kPadding = 64;
// The file is read in pieces of this size and each piece is indexed while
// it is still in the processor's cache.
constexpr std::size_t kPiece = std::size_t{1} << 18;

#if defined(__SSE2__)
unsigned maskOf(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
#endif

// Whether the line starting at `p` is a key line.
inline bool keyLineAt(const char* p, bool allowSemicolonEquals) {
    unsigned char c = static_cast<unsigned char>(p[0]);
    if (c >= 128) return true;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c == ';') return allowSemicolonEquals && p[1] == '=';
    if (c == '[') return false;
    return c > ' ' && c < 127;  // other punctuation
}

// The first `c` in [p, end), or null; `end` lies before the padding ends.
const char* findBefore(const char* p, const char* end, char c) {
#if defined(__SSE2__)
    for (; p < end; p += 16)
        if (const unsigned m = maskOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), c)) {
            const char* at = p + __builtin_ctz(m);
            return at < end ? at : nullptr;
        }
    return nullptr;
#else
    return static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
#endif
}

}  // namespace

DCirfile::DCirfile(std::string_view path)
    : DCirfile(path, openTextsInScope() ? openTextOf(expandEnvironment(path)) : nullptr) {}

DCirfile::DCirfile(std::string_view path, std::shared_ptr<const std::string> openText)
    : DCrfile(MaybeOpen{path, openText == nullptr}) {
    if (openText)
        take(*openText);
    else
        load();
}

DCirfile::DCirfile(std::string_view path, std::string_view text) : DCrfile(NameOnly{path}) { take(text); }

void DCirfile::take(std::string_view text) {
    if (text.empty() || text.size() > UINT32_MAX - 2u) {
        setErrorState(kEmptyOrShort);
        return;
    }
    if (!allocate(text.size())) return;
    std::size_t from = 0;
    readAndIndex(text.size(), [&](char* into, std::size_t count) {
        std::memcpy(into, text.data() + from, count);
        from += count;
        return count;
    });
}

bool DCirfile::allocate(std::size_t size) {
    // A file too large for the memory at hand is refused rather than ending
    // the program, so the program's fatal new-handler is set aside for this
    // one request.
    {
        const std::new_handler fatal = std::set_new_handler(nullptr);
        buffer_.reset(new (std::nothrow) char[size + 2 + kPadding]);
        std::set_new_handler(fatal);
    }
    if (!buffer_) {
        setErrorState(kEmptyOrShort);
        return false;
    }
    return true;
}

DCirfile::~DCirfile() = default;

void DCirfile::load() {
    if (DCfile::errorState() != kUsable) return;
    long fileSize = size();
    if (fileSize <= 0) {
        setErrorState(kEmptyOrShort);
        return;
    }
    // Positions are kept as 32-bit offsets to keep the index small.
    if (static_cast<unsigned long long>(fileSize) > UINT32_MAX - 2u) {
        setErrorState(kEmptyOrShort);
        return;
    }
    const std::size_t wanted = static_cast<std::size_t>(fileSize);
    if (!allocate(wanted)) return;
    if (readAndIndex(wanted, [this](char* into, std::size_t count) { return readBytes(into, count); }) <
        wanted)
        setErrorState(kEmptyOrShort);
}

std::size_t DCirfile::readAndIndex(std::size_t wanted,
                                   const std::function<std::size_t(char*, std::size_t)>& read) {
    // One pass: each piece is indexed right after it is read, and the
    // search for line feeds finds NUL bytes too. A line that starts with '['
    // (after a CR directly following the LF, if any) is a section head; the
    // first line has no LF before it and so is never a head.
    char* base = buffer_.get();
    std::size_t got = 0;
    Scan scan;
    try {
        // Room for lines of 24 bytes on average; the table grows for shorter ones.
        lineFeeds_.reserve(wanted / 24 + 16);
        while (got < wanted) {
            const std::size_t asked = std::min(kPiece, wanted - got);
            const std::size_t n = read(base + got, asked);
            got += n;
            if (n < asked) break;
            // A line feed is looked at with the two bytes after it, so the
            // last two bytes read wait for the next piece.
            if (got >= 2) indexUpTo(scan, got - 2);
            // Text with a NUL byte is no ini text: the rest need not be read.
            if (scan.nul) break;
        }
        length_ = got;
        std::memset(base + length_, 0, 2 + kPadding);
        base[length_] = '\n';
        indexUpTo(scan, length_);
    } catch (const std::bad_alloc&) {
        // No room for the index: the file is refused whole, as one too large.
        std::vector<Pos>().swap(sectionStarts_);
        std::vector<std::uint32_t>().swap(sectionLines_);
        std::vector<Pos>().swap(lineFeeds_);
        buffer_.reset();
        length_ = 0;
        loaded_ = false;
        setErrorState(kEmptyOrShort);
        return got;
    }
    // Text that is no ini text reads as an empty file.
    const char* why = byteOrderMarkProblem(std::string_view(base, length_));
    if (!why && scan.nul) why = kHoldsNulBytes;
    if (why) {
        logMessage(2, 1, "Reading ", path(), " as empty: ", why, ", not an ini file.");
        length_ = 0;
        base[0] = '\n';
        base[1] = '\0';
        std::vector<Pos>().swap(sectionStarts_);
        std::vector<std::uint32_t>().swap(sectionLines_);
        std::vector<Pos>().swap(lineFeeds_);
        setErrorState(kEmptyOrShort);
    }
    loaded_ = true;
    return got;
}

void DCirfile::indexUpTo(Scan& scan, std::size_t to) {
    const char* base = buffer_.get();
    std::size_t at = scan.done;
    // Inlined: it runs for every line.
    const auto lineFeed = [&](std::size_t lf) __attribute__((always_inline)) {
        lineFeeds_.push_back(static_cast<Pos>(lf));
        ++scan.line;
        std::size_t start = lf + 1;
        if (base[start] == '\r') ++start;
        if (base[start] == '[') {
            sectionStarts_.push_back(static_cast<Pos>(start + 1));
            sectionLines_.push_back(scan.line);
        }
    };
#if defined(__SSE2__)
    // 64 bytes at a time: one bit per byte for line feeds and for NUL bytes.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; at + 64 <= to; at += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(base + at);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
        const auto bits = [](__m128i x) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)));
        };
        const std::uint64_t nuls = bits(_mm_cmpeq_epi8(a, zero)) | bits(_mm_cmpeq_epi8(b, zero)) |
                                   bits(_mm_cmpeq_epi8(c, zero)) | bits(_mm_cmpeq_epi8(d, zero));
        if (nuls != 0) scan.nul = true;
        std::uint64_t feeds = bits(_mm_cmpeq_epi8(a, lf)) | bits(_mm_cmpeq_epi8(b, lf)) << 16 |
                              bits(_mm_cmpeq_epi8(c, lf)) << 32 | bits(_mm_cmpeq_epi8(d, lf)) << 48;
        for (; feeds != 0; feeds &= feeds - 1)
            lineFeed(at + static_cast<std::size_t>(__builtin_ctzll(feeds)));
    }
#endif
    for (; at < to; ++at) {
        if (base[at] == '\n')
            lineFeed(at);
        else if (base[at] == '\0')
            scan.nul = true;
    }
    scan.done = at;
}

const std::vector<DCirfile*>& DCirfile::walk() const {
    // The readers a look-up visits, this one first. A chain may be thousands
    // of files long, so it is walked in a loop rather than by recursion; a
    // reader met a second time ends the walk, so a chain that loops back
    // answers from the readers already visited.
    walk_.clear();
    for (const DCirfile* r = this; r && !r->visiting_; r = r->next_) {
        r->visiting_ = true;
        walk_.push_back(const_cast<DCirfile*>(r));
    }
    for (DCirfile* r : walk_)
        r->visiting_ = false;
    return walk_;
}

std::size_t DCirfile::deepestAsked(const std::vector<DCirfile*>& readers) {
    // A reader passes a key look-up on to the one after it only while that
    // one (or one after it) has the current section.
    std::size_t deep = 0;
    while (deep + 1 < readers.size() && readers[deep]->sectionFoundAfter_)
        ++deep;
    return deep;
}

int DCirfile::errorState() const {
    // A chain is usable when any of its files is.
    for (const DCirfile* r : walk())
        if (r->DCfile::errorState() == kUsable) return kUsable;
    return DCfile::errorState();
}

void DCirfile::close() {
    const std::vector<DCirfile*> readers = walk();
    for (std::size_t i = readers.size(); i-- > 0;)
        readers[i]->DCrfile::close();
}

DCirfile::Pos DCirfile::endOfLine(std::uint32_t line) const {
    return line - 1 < lineFeeds_.size() ? lineFeeds_[line - 1] : static_cast<Pos>(length_);
}

DCirfile::Pos DCirfile::startAfter(std::uint32_t line) const {
    Pos s = lineFeeds_[line - 1] + 1;
    if (buffer_[s] == '\r') ++s;
    return s;
}

void DCirfile::takeKey(Pos s, Pos lf) {
    const char* base = buffer_.get();
    keyLineEnd_ = lf;
    Pos end = lf;
    if (end > s && base[end - 1] == '\r') --end;
    Pos name = s;
    Pos searchFrom = s;
    if (base[s] == '\\') {
        name = searchFrom = s + 1;
    } else if (base[s] == ';' && base[s + 1] == '=') {
        searchFrom = std::min<Pos>(s + 2, end);  // a ";=" line keeps its "=" in the name
    }
    if (searchFrom > end) searchFrom = end;
    const char* eq = findBefore(base + searchFrom, base + end, '=');
    Pos nameEnd = eq ? static_cast<Pos>(eq - base) : end;
    while (nameEnd > name && isBlank(base[nameEnd - 1]))
        --nameEnd;
    hasKey_ = true;
    keyLine_ = s;
    keyName_ = name;
    keyNameLength_ = nameEnd - name;
    value_ = 0;
    valueLength_ = 0;
    wordsActive_ = false;
    if (eq) {
        Pos v = static_cast<Pos>(eq - base) + 1;
        if (v < end && (base[v] == ' ' || base[v] == '\t')) ++v;
        value_ = v;
        valueLength_ = end - v;
    }
}

void DCirfile::clearKey() {
    hasKey_ = false;
    keyLine_ = keyName_ = keyNameLength_ = 0;
    keyLineNumber_ = 0;
    value_ = valueLength_ = 0;
    wordsActive_ = false;
}

void DCirfile::buildHeadIndex() const {
    headIndexBuilt_ = true;
    std::size_t slots = 16;
    while (slots < sectionStarts_.size() * 2)
        slots *= 2;
    headIndex_.assign(slots, 0);
    headKeyLength_.assign(sectionStarts_.size(), UINT32_MAX);
    const char* base = buffer_.get();
    for (std::size_t i = 0; i < sectionStarts_.size(); ++i) {
        Pos s = sectionStarts_[i];
        Pos end = endOfLine(sectionLines_[i]);
        const char* close = static_cast<const char*>(std::memchr(base + s, ']', end - s));
        if (!close) continue;  // never found by a name without line breaks
        Pos length = static_cast<Pos>(close - base) - s;
        headKeyLength_[i] = length;
        const std::uint64_t hash = hashNoCase(std::string_view(base + s, length));
        const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
        std::size_t slot = hash & (slots - 1);
        for (;; slot = (slot + 1) & (slots - 1)) {
            const std::uint64_t held = headIndex_[slot];
            if (held == 0) {
                headIndex_[slot] = tag | static_cast<std::uint32_t>(i + 1);
                break;
            }
            // Only the first head of a name is kept: later ones are never seen.
            const std::uint32_t other = static_cast<std::uint32_t>(held) - 1;
            if ((held & 0xFFFFFFFF00000000ull) == tag && headKeyLength_[other] == length &&
                sameNoCase(std::string_view(base + sectionStarts_[other], length),
                           std::string_view(base + s, length)))
                break;
        }
    }
}

std::optional<std::size_t> DCirfile::findHead(std::string_view name) const {
    const char* base = buffer_.get();
    // A file asked once (a chain asked for its next file) is searched
    // directly; the index pays from the second look-up on.
    const bool indexed = headLookedUp_ && sectionStarts_.size() > 16 &&
                         std::none_of(name.begin(), name.end(), [](char c) { return c == ']' || c == '\n'; });
    headLookedUp_ = true;
    if (indexed) {
        if (!headIndexBuilt_) buildHeadIndex();
        const std::uint64_t hash = hashNoCase(name);
        const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
        std::size_t slots = headIndex_.size();
        std::size_t slot = hash & (slots - 1);
        for (;; slot = (slot + 1) & (slots - 1)) {
            const std::uint64_t held = headIndex_[slot];
            if (held == 0) return std::nullopt;
            if ((held & 0xFFFFFFFF00000000ull) != tag) continue;
            const std::uint32_t i = static_cast<std::uint32_t>(held) - 1;
            if (headKeyLength_[i] == name.size() &&
                sameNoCase(std::string_view(base + sectionStarts_[i], name.size()), name))
                return i;
        }
    }
    for (std::size_t i = 0; i < sectionStarts_.size(); ++i) {
        const Pos s = sectionStarts_[i];
        if (s + name.size() > length_ + 1) continue;
        if (base[s + name.size()] == ']' && sameNoCase(std::string_view(base + s, name.size()), name))
            return i;
    }
    return std::nullopt;
}

bool DCirfile::findSection(std::optional<std::string_view> name) {
    if (!name) return false;
    if (!next_) {
        // A reader on its own: one copy of the name, no walk.
        section_ = std::string(*name);  // a copy first: the name may be section_ itself
        headHere_.reset();
        clearKey();
        keyFromAfter_ = false;
        sectionFoundAfter_ = false;
        if (loaded_)
            if (const std::optional<std::size_t> head = findHead(*section_)) {
                headHere_ = sectionStarts_[*head];
                headHereLine_ = sectionLines_[*head];
            }
        return headHere_.has_value();
    }
    const std::string wanted(*name);  // the name may point into a reader's own text
    const std::vector<DCirfile*>& readers = walk();
    bool foundAfter = false;
    for (std::size_t i = readers.size(); i-- > 0;) {
        DCirfile& r = *readers[i];
        r.headHere_.reset();
        r.clearKey();
        r.keyFromAfter_ = false;
        r.section_ = wanted;
        r.sectionFoundAfter_ = i + 1 < readers.size() && foundAfter;
        if (r.loaded_)
            if (const std::optional<std::size_t> head = r.findHead(wanted)) {
                r.headHere_ = r.sectionStarts_[*head];
                r.headHereLine_ = r.sectionLines_[*head];
            }
        foundAfter = r.headHere_.has_value() || r.sectionFoundAfter_;
    }
    return foundAfter;
}

bool DCirfile::selectHead(const Head& head) {
    if (next_) return findSection(head.name);
    if (!loaded_ || head.index >= sectionStarts_.size()) return false;
    section_ = std::string(head.name);
    clearKey();
    keyFromAfter_ = false;
    sectionFoundAfter_ = false;
    headHere_ = sectionStarts_[head.index];
    headHereLine_ = sectionLines_[head.index];
    return true;
}

bool DCirfile::nextKey() {
    // A reader on its own needs no walk: loaders call this for every key.
    if (!next_) return nextKeyHere();
    const std::vector<DCirfile*>& readers = walk();
    const std::size_t deep = deepestAsked(readers);
    for (std::size_t i = deep + 1; i-- > 0;) {
        DCirfile& r = *readers[i];
        if (i < deep) r.sectionFoundAfter_ = false;  // the readers after it are done
        if (r.nextKeyHere()) {
            for (std::size_t j = 0; j < i; ++j)
                readers[j]->keyFromAfter_ = true;
            return true;
        }
    }
    return false;
}

bool DCirfile::nextKeyHere() {
    keyFromAfter_ = false;
    if (!loaded_) return false;
    const char* base = buffer_.get();
    std::uint32_t line;  // the line before the next one to look at
    if (hasKey_)
        line = keyLineNumber_;
    else if (headHere_)
        line = headHereLine_;
    else
        return false;
    // The table of line feeds gives every line's start and end: the lines
    // between keys are passed without reading them.
    const std::size_t feeds = lineFeeds_.size();
    while (line <= feeds) {
        const Pos s = startAfter(line);
        ++line;
        if (base[s] == '[') break;
        if (keyLineAt(base + s, true)) {
            takeKey(s, endOfLine(line));
            keyLineNumber_ = line;
            return true;
        }
    }
    clearKey();
    return false;
}

bool DCirfile::findKey(std::optional<std::string_view> name) {
    if (!name || name->empty()) return false;
    const std::string wanted(*name);
    const std::vector<DCirfile*>& readers = walk();
    for (std::size_t i = deepestAsked(readers) + 1; i-- > 0;) {
        if (readers[i]->findKeyHere(wanted)) {
            for (std::size_t j = 0; j < i; ++j)
                readers[j]->keyFromAfter_ = true;
            return true;
        }
    }
    return false;
}

bool DCirfile::findKeyHere(std::string_view wanted) {
    keyFromAfter_ = false;
    if (!loaded_ || !headHere_) return false;
    const char* base = buffer_.get();
    std::uint32_t line = headHereLine_;
    const std::size_t feeds = lineFeeds_.size();
    while (line <= feeds) {
        const Pos s = startAfter(line);
        ++line;
        char c = base[s];
        if (c == '[' || c == '\0') break;
        if (keyLineAt(base + s, false)) {
            Pos from = c == '\\' ? s + 1 : s;
            Pos end = endOfLine(line);
            if (end > from && base[end - 1] == '\r') --end;
            if (end < from) end = from;
            if (keyMatches(std::string_view(base + from, end - from), wanted)) {
                takeKey(s, endOfLine(line));
                keyLineNumber_ = line;
                return true;
            }
        }
    }
    clearKey();
    return false;
}

bool DCirfile::keyMatches(std::string_view line, std::string_view name) {
    const std::size_t L = line.size();
    const std::size_t N = name.size();
    // The rules are followed step by step; only a '*' in the line branches,
    // into every tail of the name after the current character. Branches wait
    // on a list of (line position, next tail, end of tails) ranges, tried
    // shortest tail first; a '*' never queues the same tail twice. A line
    // full of '*' against a long name could still take very long, so the
    // work has a ceiling, past which the key does not match.
    struct Branch {
        std::size_t line, tail, tailEnd;
    };
    std::vector<Branch> pending{{0, 0, 1}};
    std::unordered_map<std::size_t, std::size_t> lowestTail;  // star position -> lowest tail queued
    std::size_t budget = std::size_t{1} << 22;
    while (!pending.empty()) {
        Branch& top = pending.back();
        std::size_t i = top.line;
        std::size_t j = top.tail++;
        if (top.tail >= top.tailEnd) pending.pop_back();
        for (;;) {
            if (budget-- == 0) return false;
            if (j == N) {
                std::size_t k = i;
                if (k < L && (line[k] == '*' || line[k] == '?')) ++k;
                while (k < L && isBlank(line[k]))
                    ++k;
                if (k < L && line[k] == '=') return true;
                break;
            }
            if (i == L) {
                // The line ends here: only blanks may be left of the name.
                if (!isBlank(name[j])) break;
                while (j < N && isBlank(name[j]))
                    ++j;
                continue;
            }
            const char n = name[j];
            const char l = line[i];
            if (n == l) {
                ++i, ++j;
                continue;
            }
            if (l == '=') break;  // the file's key is shorter
            if (lowerAsciiChar(n) == lowerAsciiChar(l)) {
                ++i, ++j;
                continue;
            }
            if (isBlank(n) || isBlank(l)) {
                if (isBlank(n))
                    while (j < N && isBlank(name[j]))
                        ++j;
                if (isBlank(l))
                    while (i < L && isBlank(line[i]))
                        ++i;
                continue;
            }
            if (l == '*') {
                std::size_t k = i + 1;
                while (k < L && isBlank(line[k]))
                    ++k;
                if (k < L && line[k] == '=') return true;
                auto [it, fresh] = lowestTail.try_emplace(i, N);
                std::size_t from = j + 1;
                if (from < it->second) {
                    pending.push_back(Branch{i + 1, from, it->second});
                    it->second = from;
                }
                break;
            }
            if (l == '?') {
                ++i, ++j;
                continue;
            }
            break;
        }
    }
    return false;
}

const DCirfile* DCirfile::keyOwner() const {
    if (!keyFromAfter_) return this;
    // Along the walk, so that a chain that loops back cannot trap it.
    const std::vector<DCirfile*>& readers = walk();
    std::size_t i = 0;
    while (i + 1 < readers.size() && readers[i]->keyFromAfter_)
        ++i;
    return readers[i];
}

std::string_view DCirfile::valueView() const {
    const DCirfile* owner = keyOwner();
    if (!owner->hasKey_ || owner->valueLength_ == 0) return {};
    return std::string_view(owner->buffer_.get() + owner->value_, owner->valueLength_);
}

std::optional<std::string_view> DCirfile::keyView() const {
    const DCirfile* owner = keyOwner();
    if (!owner->hasKey_) return std::nullopt;
    return std::string_view(owner->buffer_.get() + owner->keyName_, owner->keyNameLength_);
}

int DCirfile::keyLineNumber() const {
    const DCirfile* owner = keyOwner();
    return owner->hasKey_ ? static_cast<int>(owner->keyLineNumber_) : 0;
}

std::optional<std::string> DCirfile::keyText() const {
    const std::optional<std::string_view> key = keyView();
    if (!key) return std::nullopt;
    return std::string(*key);
}

std::optional<std::string> DCirfile::valueText() const {
    std::string_view value = valueView();
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> DCirfile::valuePath() const {
    std::string_view value = valueView();
    if (value.empty()) return std::nullopt;
    if (isUrl(value) || !isRelativePath(value)) return std::string(value);
    // Resolved against the folder of the file that holds the key, by path
    // arithmetic: the current directory is never changed.
    return makeAbsolute(value, keyOwner()->directory());
}

long DCirfile::valueLong() const {
    std::string_view value = valueView();
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        if (number > static_cast<long long>(INT32_MAX) + 1) number = static_cast<long long>(INT32_MAX) + 1;
    }
    if (negative) number = -number;
    return static_cast<long>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

bool DCirfile::valueBool() const {
    std::string_view value = valueView();
    if (value.empty()) return false;
    std::size_t n3 = std::min<std::size_t>(value.size(), 3);
    std::size_t n4 = std::min<std::size_t>(value.size(), 4);
    return sameNoCase(value.substr(0, n3), std::string_view("yes").substr(0, n3)) ||
           sameNoCase(value.substr(0, n4), std::string_view("true").substr(0, n4)) || value[0] == '1';
}

std::optional<std::vector<std::string>> DCirfile::valueWords() const {
    std::string_view value = valueView();
    if (value.empty()) return std::nullopt;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && isWordSeparator(value[i]))
            ++i;
        std::size_t start = i;
        while (i < value.size() && !isWordSeparator(value[i]))
            ++i;
        if (i > start) words.emplace_back(value.substr(start, i - start));
    }
    return words;
}

bool DCirfile::firstWord() {
    DCirfile* owner = const_cast<DCirfile*>(keyOwner());
    if (!owner->hasKey_ || owner->valueLength_ == 0) return false;
    owner->word_ = owner->value_;
    owner->wordsActive_ = true;
    return true;
}

std::optional<std::string> DCirfile::nextWord() {
    DCirfile* owner = const_cast<DCirfile*>(keyOwner());
    if (!owner->hasKey_ || !owner->wordsActive_) return std::nullopt;
    const char* base = owner->buffer_.get();
    const Pos end = owner->value_ + owner->valueLength_;
    Pos i = owner->word_;
    while (i < end && isWordSeparator(base[i]))
        ++i;
    if (i >= end) {
        owner->wordsActive_ = false;
        return std::nullopt;
    }
    Pos start = i;
    while (i < end && !isWordSeparator(base[i]))
        ++i;
    owner->word_ = i < end ? i + 1 : end;
    return std::string(base + start, i - start);
}

std::vector<DCirfile::Head> DCirfile::sectionHeads() const {
    std::vector<Head> heads;
    if (!loaded_) return heads;
    heads.reserve(sectionStarts_.size());
    const char* base = buffer_.get();
    for (std::size_t i = 0; i < sectionStarts_.size(); ++i) {
        const Pos s = sectionStarts_[i];
        // The ']' is looked for on the head's own line only: a head without
        // one is skipped rather than taking later lines into its name.
        Pos end = endOfLine(sectionLines_[i]);
        const char* close = static_cast<const char*>(std::memchr(base + s, ']', end - s));
        if (!close) continue;
        std::size_t length = static_cast<std::size_t>(close - (base + s));
        const char* zero = static_cast<const char*>(std::memchr(base + s, '\0', length));
        if (zero) length = static_cast<std::size_t>(zero - (base + s));
        heads.push_back({std::string_view(base + s, length), static_cast<int>(sectionLines_[i]), i});
    }
    return heads;
}

std::unique_ptr<DCnamelist> DCirfile::sectionNames() const {
    const std::vector<Head> heads = sectionHeads();
    if (heads.empty()) return nullptr;
    auto names = std::make_unique<DCnamelist>();
    int number = 0;
    for (const Head& h : heads)
        names->add(h.name, ++number);
    return names;
}

}  // namespace dudaz
