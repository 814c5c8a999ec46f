/*
 * Keeps an ini file as its own bytes plus a second store of text added by changes, so that lines
 * nobody changed are written back byte for byte. load splits the bytes into lines with forEachLine
 * and hands them to Parser, which turns each line into a Text, links the texts into Blocks and
 * groups the blocks into Sections. Section 0 holds the lines before the first head; every other
 * section has one head block and one block per setting. The change methods edit names, spans and
 * links, and mark deletions with ";" before a section name and ";=" before a key, so the old lines
 * stay in the file under marked names. text and writeText walk the sections in writingOrder
 * through a Writer, and section look-ups go through a case-insensitive hash index that any change
 * to names or order must drop.
 */
#include "base/profile_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/nocase.h"

namespace dudaz {
namespace {

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A name written into a head must read back as the same name.
bool usableSectionName(std::string_view name) {
    // A ']' is refused because a head's name ends at its first ']': "a]b" would read back as the
    // name "a".
    return !hasLineBreak(name) && name.find(']') == std::string_view::npos;
}

// A key written into a setting line must read back as the same key: no '='
// after the mark of a deleted setting, and no '[' that would make a head.
bool usableKey(std::string_view key) {
    // A '[' first would make the line a head, and a '=' in the key would end the key early: "a=b"
    // is refused, while ";=a", the key of a deleted setting, is usable.
    if (hasLineBreak(key) || (!key.empty() && key.front() == '[')) return false;
    std::string_view rest = key;
    if (rest.size() >= 2 && rest[0] == ';' && rest[1] == '=') rest.remove_prefix(2);
    return rest.find('=') == std::string_view::npos;
}

std::string prefixed(std::string_view mark, std::string_view name) {
    std::string out;
    out.reserve(mark.size() + name.size());
    out.append(mark);
    out.append(name);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimEndBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

enum class LineType { Empty, Head, Setting, Comment, Other };

struct Classified {
    LineType type = LineType::Other;
    std::size_t nameStart = 0;  // head: after '['; setting: 0
    std::size_t nameSize = 0;   // head: up to ']'; setting: key without the blanks before '='
    std::size_t restStart = 0;  // head: the ']' (or the end); setting: the '='
};

// A line starting with '[' is a head even without a ']': the name then runs to the line's end and
// the head's own text is empty, so "[abc" is written back as it was.
Classified classify(std::string_view line) {
    Classified c;
    if (line.empty()) {
        c.type = LineType::Empty;
        return c;
    }
    if (line.front() == '[') {
        c.type = LineType::Head;
        c.nameStart = 1;
        const auto close = line.find(']', 1);
        c.restStart = close == std::string_view::npos ? line.size() : close;
        c.nameSize = c.restStart - 1;
        return c;
    }
    std::size_t from = 0;
    // ";=key=value" is a deleted setting whose key keeps the mark; ";==x" is not, and is read as
    // the key ";" with the text "=x".
    if (line.size() >= 2 && line[0] == ';' && line[1] == '=' && (line.size() == 2 || line[2] != '='))
        from = 2;
    const auto eq = line.find('=', from);
    // A '<' before the '=' makes the line no setting, so a line such as "<a href=x>" stays a plain
    // line.
    if (eq != std::string_view::npos && line.substr(from, eq - from).find('<') == std::string_view::npos) {
        c.type = LineType::Setting;
        // The key ends at its last non-blank before the '=': "key  =v" gives the key "key" and the
        // setting text "  =v"; for "; =x" the key keeps its blank and is "; ".
        c.nameSize = trimEndBlanks(line.substr(0, eq)).size();
        // ";" and '=' brought together would read back as a deleted setting.
        if (c.nameSize == 1 && line[0] == ';') c.nameSize = eq;
        c.restStart = eq;
        return c;
    }
    c.type = line.front() == ';' ? LineType::Comment : LineType::Other;
    return c;
}

// The most line-end bytes one text keeps; longer runs of carriage returns
// stay part of the line.
constexpr std::size_t kLongestEnd = 254;

// Calls visit(start, size, endSize) for every line of the text: split after
// line feeds, the carriage returns before a line feed (and the line feed)
// counted as the line's end, the last line needing no line feed.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    // An empty text gives no line, and a text ending in a line feed gives no empty line after it.
    std::size_t start = 0;
    while (start < text.size()) {
        const auto lf = text.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        // For "a\r\r\n" the content is "a" and the end 3 bytes; a last line "a\r" without a line
        // feed also ends after "a", with an end of 1.
        while (stop > start && text[stop - 1] == '\r')
            --stop;
        // With more than 254 carriage returns the earliest ones stay in the content, so the end
        // still fits the one byte a Text keeps for it.
        if (next - stop > kLongestEnd) stop = next - kLongestEnd;
        visit(start, stop - start, next - stop);
        start = next;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading lines into blocks

struct ProfileModel::Parser {
    // Blocks are named by position rather than by reference: sections and entries grow while
    // parsing, and their vectors may move their elements.
    struct Ref {
        std::size_t section = 0;
        std::size_t entry = kNoEntry;  // kNoEntry: the section's head block
    };
    static constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();
    // A blank line held back until it is known which block it belongs to; end is the size of its
    // line end.
    struct Blank {
        Span span;
        std::uint8_t end;
    };

    ProfileModel& model;
    std::vector<Section>& sections;
    // File lines keep what they were; the lines of a replacement text lose a
    // leading carriage return and end like the file.
    bool fromFile = true;
    Block freshBlock;  // the open block while it is fresh
    bool fresh = false;
    Ref open{0, kNoEntry};  // the open block while it is not fresh
    // The block of the last head or setting read; the lines that follow it up to the first blank
    // line are handed to it.
    std::optional<Ref> previous;
    // Blank lines not yet placed: placePending puts them before the next non-blank line, head or
    // setting.
    std::vector<Blank> pendingBlanks;
    // Set once the fresh block was handed to previous at a blank line; later blank lines since the
    // last head or setting move nothing.
    bool moved = false;
    // Set by a comment line; before the first head or setting, the first blank line after a
    // comment starts a fresh block, so the opening comment stays in section 0 and the lines after
    // it are grouped as they would be after an entry.
    bool commentSeen = false;

    Parser(ProfileModel& m, std::vector<Section>& s) : model(m), sections(s) {}

    Block& blockAt(Ref ref) {
        Section& s = sections[ref.section];
        return ref.entry == kNoEntry ? s.head : s.entries[ref.entry].block;
    }
    // While fresh, new lines collect in freshBlock, which becomes the block of the next head or
    // setting.
    Block& openBlock() { return fresh ? freshBlock : blockAt(open); }
    std::uint32_t make(Span span, Kind kind, std::uint8_t end) { return model.newText(span, kind, end); }
    void add(std::uint32_t text) { model.append(openBlock(), text); }
    void startFresh() {
        fresh = true;
        freshBlock = Block{};
    }
    void placePending() {
        std::size_t i = 0;
        // One blank line trails the previous entry, but only while nothing
        // stands between them: otherwise it would move above those lines.
        if (pendingBlanks.size() > 1 && previous && openBlock().first == kNone) {
            model.append(blockAt(*previous), make(pendingBlanks[0].span, Kind::Line, pendingBlanks[0].end));
            i = 1;
        }
        for (; i < pendingBlanks.size(); ++i)
            add(make(pendingBlanks[i].span, Kind::Line, pendingBlanks[i].end));
        pendingBlanks.clear();
    }

    // One line at `line` (its content, without its end); `end` is the size of
    // its line end. The first line of a file is never a head or a setting.
    void feed(Span line, std::string_view content, std::size_t endSize, bool firstOfFile = false) {
        // Lines of a replacement text always end with the model's line end, whatever they ended
        // with in the text.
        const std::uint8_t end = fromFile ? static_cast<std::uint8_t>(endSize) : kFileEnd;
        // A carriage return right after the previous line feed belongs to the
        // line break, as the reader takes it.
        std::size_t lead = 0;
        // The size check keeps a lone "\r" line as it is; the first line of a file has no line
        // feed before it.
        if (!firstOfFile && content.size() > 1 && content.front() == '\r') lead = 1;
        const std::string_view seen = content.substr(lead);
        Classified c = classify(seen);
        if (firstOfFile && (c.type == LineType::Head || c.type == LineType::Setting))
            c.type = seen.front() == ';' ? LineType::Comment : LineType::Other;
        // Spans inside the line, shifted past a dropped leading carriage return and carrying the
        // line's owned bit, so a replacement text's spans point into owned_.
        const auto sub = [&](std::size_t start, std::size_t size) {
            return Span{line.offset + static_cast<std::uint32_t>(lead + start),
                        (line.size & kOwnedBit) | static_cast<std::uint32_t>(size)};
        };
        // Only a head or a setting writes the carriage return back itself, through leadingCr;
        // comment and plain lines of a file keep it inside their span.
        const bool keepLead = fromFile && lead != 0;
        switch (c.type) {
        case LineType::Head: {
            // The section before is complete: its entries take no more room than they need.
            sections.back().entries.shrink_to_fit();
            // The name span leaves out '[' and ']', and the head's text starts at the ']', so '['
            // + name + text rebuilds the line: "[abc] ;x" gives the name "abc" and the text "]
            // ;x".
            sections.push_back(Section{sub(c.nameStart, c.nameSize), Block{}, {}});
            // While no block is fresh, the lines so far sit in section 0; a fresh block keeps this
            // head and the pending blanks out of them.
            if (!fresh) startFresh();
            placePending();
            const std::uint32_t t = make(sub(c.restStart, seen.size() - c.restStart), Kind::Head, end);
            model.texts_[t].leadingCr = keepLead;
            add(t);
            // The fresh block, with the lines above the head, becomes the head block; the lines
            // after the head start a new fresh block.
            sections.back().head = freshBlock;
            previous = Ref{sections.size() - 1, kNoEntry};
            startFresh();
            moved = false;
            break;
        }
        case LineType::Setting: {
            if (!fresh) startFresh();
            placePending();
            // The setting's text holds the blanks before its '=' too.
            const std::uint32_t t = make(sub(c.nameSize, seen.size() - c.nameSize), Kind::Setting, end);
            model.texts_[t].leadingCr = keepLead;
            add(t);
            Section& current = sections.back();
            // The entry's block is the fresh block, so the comments gathered above the setting
            // move with it.
            current.entries.push_back(Entry{sub(0, c.nameSize), freshBlock});
            previous = Ref{sections.size() - 1, current.entries.size() - 1};
            startFresh();
            moved = false;
            break;
        }
        case LineType::Comment:
        case LineType::Other: {
            placePending();
            const Span whole = fromFile ? line : sub(0, seen.size());
            add(make(whole, Kind::Line, end));
            if (c.type == LineType::Comment) commentSeen = true;
            break;
        }
        case LineType::Empty:
            pendingBlanks.push_back(Blank{Span{line.offset, line.size & kOwnedBit}, end});
            if (!fresh && commentSeen) {
                previous = open;
                startFresh();
            } else if (fresh && !moved) {
                model.appendBlock(blockAt(*previous), freshBlock);
                placePending();
                moved = true;
            }
            break;
        }
    }

    void finish() {
        sections.back().entries.shrink_to_fit();
        // What is left goes to the last head or setting read, or to section 0 when none was read;
        // a fresh block is appended to it even after a blank line.
        Block& target = !fresh ? blockAt(open) : previous ? blockAt(*previous) : sections.front().head;
        if (fresh) model.appendBlock(target, freshBlock);
        // Blank lines at the end stay: a file written back unchanged is the same file.
        if (fromFile)
            for (const Blank& b : pendingBlanks)
                model.append(target, make(b.span, Kind::Line, b.end));
        pendingBlanks.clear();
    }
};

// ---------------------------------------------------------------------------
// Writing lines: each line's end is written when the next line begins, so
// that a last line without a line end that is no longer last gets one.

class ProfileModel::Writer {
public:
    // Holds back each line's end until the next line begins, taken from the file bytes after the
    // text or from the model's line end.
    Writer(const ProfileModel& model, std::string& out) : model_(model), out_(out) {}
    // Ends the line before and returns the output for the next one.
    std::string& begin() {
        // An empty end means the line was the file's last and had no line end; once another line
        // follows, it gets the model's line end.
        if (started_) out_ += pending_.empty() ? model_.lineEnd_ : pending_;
        started_ = true;
        return out_;
    }
    void end(const Text& text) {
        // kFileEnd stands for the model's line end; any other end is the bytes that followed the
        // text in buffer_, which only file texts have.
        pending_ = text.end == kFileEnd
                       ? model_.lineEnd_
                       : std::string_view(model_.buffer_).substr(text.span.offset + text.span.size, text.end);
    }
    void close() {
        // The last line's own end is written, so a file that ended without a line end still does.
        if (started_) out_ += pending_;
        started_ = false;
    }
    std::string& out() { return out_; }

private:
    const ProfileModel& model_;
    std::string& out_;
    std::string_view pending_;
    bool started_ = false;
};

// ---------------------------------------------------------------------------
// Text storage

std::string_view ProfileModel::view(Span span) const {
    // The owned bit of the size picks the store: owned_ for text added by changes, buffer_ for the
    // file's bytes.
    const std::uint32_t size = span.size & ~kOwnedBit;
    if (span.size & kOwnedBit) return std::string_view(owned_).substr(span.offset, size);
    return std::string_view(buffer_).substr(span.offset, size);
}

std::string_view ProfileModel::settingValue(Span span) const {
    // The blanks before the '=' hold none.
    const std::string_view text = view(span);
    const std::size_t eq = text.find('=');
    // For the text "  = b=c" the value is " b=c": only the first '=' separates, and blanks after
    // it stay.
    return eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
}

ProfileModel::Span ProfileModel::own(std::string_view text) {
    // `text` may lie in owned_ itself, which append may move.
    const std::string copy(text);
    const auto offset = static_cast<std::uint32_t>(owned_.size());
    owned_.append(copy);
    return Span{offset, static_cast<std::uint32_t>(copy.size()) | kOwnedBit};
}

std::uint32_t ProfileModel::newText(Span span, Kind kind, std::uint8_t end) {
    // Owned text has no file bytes after it to copy as its end, so it always ends with the model's
    // line end.
    if (span.size & kOwnedBit) end = kFileEnd;
    // The table of a large file grows by an eighth, not by doubling.
    if (texts_.size() == texts_.capacity()) texts_.reserve(texts_.size() + texts_.size() / 8 + 64);
    texts_.push_back(Text{span, kNone, kind, end, false});
    return static_cast<std::uint32_t>(texts_.size() - 1);
}

// The text becomes the block's last, so its next link is cleared first.
void ProfileModel::append(Block& block, std::uint32_t text) {
    texts_[text].next = kNone;
    if (block.first == kNone)
        block.first = text;
    else
        texts_[block.last].next = text;
    block.last = text;
}

// Splices moved's whole list after block's last text in constant time and empties moved, so one
// list is never reachable from two blocks.
void ProfileModel::appendBlock(Block& block, Block& moved) {
    if (moved.first == kNone) return;
    if (block.first == kNone)
        block.first = moved.first;
    else
        texts_[block.last].next = moved.first;
    block.last = moved.last;
    moved = Block{};
}

// Inserts an owned comment line right above the first text of the given kind, after the lines kept
// above it; with no text of that kind it is appended. A setting block "; old", "key=1" with kind
// Setting gets the comment between its two lines.
void ProfileModel::insertBefore(Block& block, Kind kind, std::string_view text) {
    std::uint32_t before = kNone;
    std::uint32_t at = block.first;
    while (at != kNone && texts_[at].kind != kind) {
        before = at;
        at = texts_[at].next;
    }
    // The same comment right above the line already says it: a change made
    // twice is commented once.
    if (before != kNone && texts_[before].kind == Kind::Line && view(texts_[before].span) == text) return;
    const std::uint32_t added = newText(own(text), Kind::Line);
    if (at == kNone) {
        append(block, added);
        return;
    }
    texts_[added].next = at;
    if (before == kNone)
        block.first = added;
    else
        texts_[before].next = added;
}

ProfileModel::History ProfileModel::oneLine(History history) {
    // A comment is one line: what follows a line break would be read as
    // lines of the file.
    if (!history) return std::nullopt;
    const std::string_view line = history->substr(0, history->find_first_of("\r\n"));
    if (line.empty()) return std::nullopt;
    return line;
}

void ProfileModel::placeHistory(Block& block, Kind before, History history) {
    if (const History comment = oneLine(history)) insertBefore(block, before, *comment);
}

// ---------------------------------------------------------------------------
// Loading and writing

bool ProfileModel::load(std::string bytes) {
    // The model is emptied before the size check, so a refused file leaves an empty model with
    // section 0 only.
    buffer_.clear();
    owned_.clear();
    texts_.clear();
    sections_.assign(1, Section{});
    dropIndex();
    lineEnd_ = "\r\n";
    // Offsets and sizes are 32-bit and share the size with the owned bit, so the bytes must stay
    // below that bit.
    if (bytes.size() >= kOwnedBit) return false;
    buffer_ = std::move(bytes);
    const std::string_view all(buffer_);
    // The line end of changed lines copies the first line feed's: "\r\n" when a carriage return
    // precedes it, "\n" otherwise, and "\r\n" for a file with no line feed.
    if (const auto lf = all.find('\n'); lf != std::string_view::npos)
        lineEnd_ = lf > 0 && all[lf - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
    // Every line is a text and every head a section: room for them, and for
    // a few changes, is taken once.
    std::size_t lines = 1;
    std::size_t heads = 0;
    for (std::size_t lf = all.find('\n'); lf != std::string_view::npos; lf = all.find('\n', lf + 1)) {
        ++lines;
        // A head counts when the line after a line feed starts with '[', after at most one
        // carriage return; the first line is not counted, as it is never a head.
        const std::size_t next = lf + 1 < all.size() && all[lf + 1] == '\r' ? lf + 2 : lf + 1;
        if (next < all.size() && all[next] == '[') ++heads;
    }
    texts_.reserve(lines + lines / 64 + 64);
    sections_.reserve(heads + 1);
    Parser parser(*this, sections_);
    bool first = true;
    forEachLine(all, [&](std::size_t start, std::size_t size, std::size_t endSize) {
        const Span line{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size)};
        // Spans of file lines carry no owned bit: they point into buffer_.
        parser.feed(line, all.substr(start, size), endSize, first);
        first = false;
    });
    parser.finish();
    return true;
}

// A head is written as '[' + name + its text from ']'; a setting as key + its text from the blanks
// before '='; any other line as its text. The name passed in is the section's or the entry's
// current one, so renames and marks show without touching the texts.
void ProfileModel::writeBlock(Writer& w, const Block& block, std::string_view name) const {
    for (std::uint32_t i = block.first; i != kNone; i = texts_[i].next) {
        const Text& t = texts_[i];
        std::string& out = w.begin();
        if (t.leadingCr) out += '\r';
        if (t.kind == Kind::Head) {
            out += '[';
            out += name;
        } else if (t.kind == Kind::Setting) {
            out += name;
        }
        out += view(t.span);
        w.end(t);
    }
}

std::vector<std::size_t> ProfileModel::writingOrder() const {
    // Sections named "end" close the file whatever their place in the model;
    // all of them, in their order, so that writing a written file again keeps it.
    std::vector<std::size_t> order;
    std::vector<std::size_t> ends;
    order.reserve(sections_.size());
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        // Section 0, the lines before the first head, always comes first: sections 0, a, End, b
        // are written as 0, a, b, End.
        if (i != 0 && sameNoCase(view(sections_[i].name), "end"))
            ends.push_back(i);
        else
            order.push_back(i);
    }
    order.insert(order.end(), ends.begin(), ends.end());
    return order;
}

std::string ProfileModel::text() const {
    std::string out;
    // Room for every byte plus about two line-end bytes for each line.
    out.reserve(buffer_.size() + owned_.size() + 2 * texts_.size());
    Writer w(*this, out);
    for (const std::size_t i : writingOrder()) {
        const Section& s = sections_[i];
        writeBlock(w, s.head, view(s.name));
        for (const Entry& e : s.entries)
            writeBlock(w, e.block, view(e.key));
    }
    w.close();
    return out;
}

int ProfileModel::writeText(const std::function<int(std::string_view)>& sink) const {
    // Pieces of about this size keep the writes large and the memory small.
    constexpr std::size_t kPiece = 1 << 18;
    std::string piece;
    piece.reserve(kPiece + 4096);
    Writer w(*this, piece);
    for (const std::size_t i : writingOrder()) {
        const Section& s = sections_[i];
        writeBlock(w, s.head, view(s.name));
        for (const Entry& e : s.entries) {
            // Only whole entries are flushed, between blocks; the last line's end is still held in
            // the Writer and goes at the start of the next piece, so clearing the piece loses
            // nothing.
            if (piece.size() >= kPiece) {
                // A failing sink stops the write, and its code is returned.
                if (int rc = sink(piece); rc != 0) return rc;
                piece.clear();
            }
            writeBlock(w, e.block, view(e.key));
        }
    }
    w.close();
    // An empty rest is not sent to the sink.
    return piece.empty() ? 0 : sink(piece);
}

// ---------------------------------------------------------------------------
// Look-ups

void ProfileModel::buildIndex() const {
    // The slot count is a power of two, at least 64 and at least twice the sections, so the table
    // stays at most half full and every probe meets an empty slot.
    std::size_t slots = 64;
    while (slots < sections_.size() * 2)
        slots *= 2;
    // 0 marks an empty slot; it is free because section 0, the opening lines, is never indexed.
    index_.assign(slots, 0);
    indexed_ = 1;
    for (std::size_t i = 1; i < sections_.size(); ++i)
        indexAppended(i);
}

void ProfileModel::indexAppended(std::size_t at) const {
    // Rebuilding sizes the table from sections_.size(), so the calls it makes here never rebuild
    // again. Example: 64 slots take sections up to 31; section 32 asks for 66 and the table is
    // rebuilt.
    if ((at + 1) * 2 > index_.size()) {
        buildIndex();
        return;
    }
    const std::string_view name = view(sections_[at].name);
    const std::size_t mask = index_.size() - 1;
    // Linear probing from the name's case-insensitive hash.
    for (std::size_t slot = hashNoCase(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = index_[slot];
        if (held == 0) {
            index_[slot] = static_cast<std::uint32_t>(at);
            break;
        }
        // Only the first section of a name is found.
        if (sameNoCase(view(sections_[held].name), name)) break;
    }
    indexed_ = at + 1;
}

ProfileModel::Section* ProfileModel::findSection(std::string_view name) {
    // A short list is read faster than a table is built.
    constexpr std::size_t kScanned = 16;
    // Like the table, the scan finds the first section of a name, ignoring case; a deleted section
    // is found only by its ";"-marked name.
    if (sections_.size() <= kScanned + 1) {
        for (std::size_t i = 1; i < sections_.size(); ++i)
            if (sameNoCase(view(sections_[i].name), name)) return &sections_[i];
        return nullptr;
    }
    if (index_.empty()) buildIndex();
    // Sections appended since the table was built, as putSetting and addSection do, are indexed
    // here; changes that rename or reorder sections call dropIndex instead.
    while (indexed_ < sections_.size())
        indexAppended(indexed_);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t slot = hashNoCase(name) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = index_[slot];
        if (held == 0) return nullptr;
        if (sameNoCase(view(sections_[held].name), name)) return &sections_[held];
    }
}

const ProfileModel::Section* ProfileModel::findSection(std::string_view name) const {
    return const_cast<ProfileModel*>(this)->findSection(name);
}

// The first entry with the key, ignoring case; a deleted setting's key keeps its ";=" mark and is
// found only with it.
ProfileModel::Entry* ProfileModel::findEntry(Section& section, std::string_view key) const {
    for (Entry& e : section.entries)
        if (sameNoCase(view(e.key), key)) return &e;
    return nullptr;
}

std::vector<std::string> ProfileModel::sectionNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        const auto name = view(sections_[i].name);
        // Empty names and names marked ';', the deleted sections, are left out; a name that
        // several sections share is listed once for each.
        if (!name.empty() && name.front() != ';') names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileModel::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            const auto key = view(e.key);
            // Keys beginning with ';', deleted settings among them, are left out.
            if (!key.empty() && key.front() != ';') names.emplace_back(key);
        }
    }
    return names;
}

std::vector<std::string> ProfileModel::entryNames(std::optional<std::string_view> section) const {
    std::vector<std::string> names;
    // Unlike sectionNames and keyNames, every name as stored, marks and empty names included;
    // without a section, the section names.
    if (!section) {
        for (std::size_t i = 1; i < sections_.size(); ++i)
            names.emplace_back(view(sections_[i].name));
    } else if (const Section* s = findSection(*section)) {
        for (const Entry& e : s->entries)
            names.emplace_back(view(e.key));
    }
    return names;
}

// Each line ends with '\n' here whatever its end in the file, a leading carriage return is not
// written, and the lines kept above the head come out too.
void ProfileModel::sectionLines(std::string& out, const Section& section, std::string_view headName,
                                std::string_view headPrefix) const {
    const auto lines = [&](const Block& block, std::string_view name, bool head) {
        for (std::uint32_t i = block.first; i != kNone; i = texts_[i].next) {
            const Text& t = texts_[i];
            if (t.kind == Kind::Head && head) {
                out += headPrefix;
                out += headName;
            } else if (t.kind == Kind::Setting) {
                out += name;
            }
            out += view(t.span);
            out += '\n';
        }
    };
    lines(section.head, {}, true);
    for (const Entry& e : section.entries)
        lines(e.block, view(e.key), false);
}

std::optional<std::string> ProfileModel::sectionText(std::string_view section) const {
    const Section* s = findSection(section);
    if (!s) return std::nullopt;
    std::string_view name = section;
    // The head is written with the caller's spelling; a deleted section asked for as ";name" comes
    // out as "[name]".
    if (!name.empty() && name.front() == ';') name.remove_prefix(1);
    std::string out;
    sectionLines(out, *s, name, "[");
    return out;
}

std::optional<std::string> ProfileModel::value(std::string_view section, std::string_view key) const {
    auto* self = const_cast<ProfileModel*>(this);
    Section* s = self->findSection(section);
    if (!s) return std::nullopt;
    const Entry* e = findEntry(*s, key);
    if (!e) return std::nullopt;
    // The first setting line of the first entry with the key gives the value; an entry without one
    // gives an empty string.
    for (std::uint32_t i = e->block.first; i != kNone; i = texts_[i].next)
        if (texts_[i].kind == Kind::Setting) return std::string(settingValue(texts_[i].span));
    return std::string();
}

std::string ProfileModel::allSectionsText(std::string_view section) const {
    std::string out;
    bool first = true;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        if (!sameNoCase(view(sections_[i].name), section)) continue;
        // Repeated sections come out after the first with their heads as ";[" comment lines, all
        // under the caller's spelling.
        sectionLines(out, sections_[i], section, first ? "[" : ";[");
        first = false;
    }
    return out;
}

std::vector<std::string> ProfileModel::allValues(std::string_view section, std::string_view key) const {
    std::vector<std::string> values;
    // Only the first section of the name is searched, but every entry in it with the key counts.
    const Section* s = findSection(section);
    if (!s) return values;
    for (const Entry& e : s->entries) {
        if (!sameNoCase(view(e.key), key)) continue;
        for (std::uint32_t i = e.block.first; i != kNone; i = texts_[i].next)
            if (texts_[i].kind == Kind::Setting) values.emplace_back(settingValue(texts_[i].span));
    }
    return values;
}

// ---------------------------------------------------------------------------
// Changes

ProfileModel::Section ProfileModel::newSection(std::string_view name) {
    // A new section's head block is an empty line followed by the head text "]", so it is written
    // as an empty line and "[name]".
    Section added{own(name), Block{}, {}};
    append(added.head, newText(Span{}, Kind::Line));
    append(added.head, newText(own("]"), Kind::Head));
    return added;
}

void ProfileModel::addSetting(Section& section, std::string_view key, std::string_view setting,
                              History history) {
    // The key and the setting are copied into owned_; the comment, if any, goes above the setting,
    // and the entry is added at the end of the section.
    Entry e{own(key), Block{}};
    append(e.block, newText(own(setting), Kind::Setting));
    placeHistory(e.block, Kind::Setting, history);
    section.entries.push_back(e);
}

// A value (none: the mark of a deleted setting) for the setting `key`.
EditOutcome ProfileModel::putSetting(std::string_view section, std::string_view key,
                                     std::optional<std::string_view> value, History history) {
    if (hasLineBreak(section) || !usableKey(key) || (value && hasLineBreak(*value)))
        return EditOutcome::Refused;
    // What follows the key: "=" and the value without its leading '='; no
    // value is written as one blank.
    std::string setting = "=";
    // "==a" is written as "=a", "" as "=", and " " or no value as "= ".
    if (!value || *value == " ") {
        setting += ' ';
    } else {
        std::string_view v = *value;
        while (!v.empty() && v.front() == '=')
            v.remove_prefix(1);
        setting += v;
    }

    Section* s = findSection(section);
    // A missing section is created after all the others, holding the setting.
    if (!s) {
        // A name containing ']' is refused here, only when the section has to be created.
        if (!usableSectionName(section)) return EditOutcome::Refused;
        Section added = newSection(section);
        addSetting(added, key, setting, history);
        sections_.push_back(std::move(added));
        return EditOutcome::Inserted;
    }
    Entry* e = findEntry(*s, key);
    // A missing key is appended to the section, with no value as well: deleting an absent setting
    // writes "key= ".
    if (!e) {
        addSetting(*s, key, setting, history);
        return EditOutcome::Inserted;
    }
    if (!value) {
        // A deleted setting keeps its line, value included, behind the mark: "key=1" becomes
        // ";=key=1".
        e->key = own(prefixed(";=", view(e->key)));
    } else {
        bool replaced = false;
        for (std::uint32_t i = e->block.first; i != kNone; i = texts_[i].next) {
            if (texts_[i].kind == Kind::Setting) {
                // The blanks before the '=' stay as they were.
                const std::string_view old = view(texts_[i].span);
                texts_[i].span = own(prefixed(old.substr(0, old.find('=')), setting));
                // The new text lies in owned_: without this the Writer would take the old end's
                // size from buffer_ at an offset that belongs to owned_.
                texts_[i].end = kFileEnd;
                replaced = true;
                break;
            }
        }
        // An entry with no setting line gets one at its end.
        if (!replaced) append(e->block, newText(own(setting), Kind::Setting));
    }
    // Updated is returned even when the value was the same.
    placeHistory(e->block, Kind::Setting, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::setValue(std::string_view section, std::string_view key, std::string_view value,
                                   History history) {
    return putSetting(section, key, value, history);
}

EditOutcome ProfileModel::deleteSetting(std::string_view section, std::string_view key, History history) {
    return putSetting(section, key, std::nullopt, history);
}

EditOutcome ProfileModel::deleteSection(std::string_view section, History history) {
    // Only a line break is refused here; the section found is marked with ';', so its head becomes
    // "[;name]", and the index is dropped.
    if (hasLineBreak(section)) return EditOutcome::Refused;
    Section* s = findSection(section);
    // A section that is not there is added, as addSection would do.
    if (!s) return addSection(section, history);
    s->name = own(prefixed(";", view(s->name)));
    dropIndex();
    placeHistory(s->head, Kind::Head, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::addSection(std::string_view section, History history) {
    if (!usableSectionName(section)) return EditOutcome::Refused;
    if (Section* s = findSection(section)) {
        // An existing section with no usable comment is left as it is.
        if (!oneLine(history)) return EditOutcome::Unchanged;
        placeHistory(s->head, Kind::Head, history);
        return EditOutcome::Updated;
    }
    Section added = newSection(section);
    placeHistory(added.head, Kind::Head, history);
    sections_.push_back(std::move(added));
    return EditOutcome::Inserted;
}

EditOutcome ProfileModel::appendLine(std::string_view section, std::string_view line, History history) {
    if (hasLineBreak(section) || hasLineBreak(line)) return EditOutcome::Refused;
    if (Section* s = findSection(section)) {
        // An existing section takes the line after its head and the lines kept with it, before its
        // first setting; the history comment is placed only for a new section.
        append(s->head, newText(own(line), Kind::Line));
        return EditOutcome::Inserted;
    }
    if (!usableSectionName(section)) return EditOutcome::Refused;
    Section added = newSection(section);
    // The comment goes between the head and the line.
    if (const History comment = oneLine(history)) append(added.head, newText(own(*comment), Kind::Line));
    append(added.head, newText(own(line), Kind::Line));
    sections_.push_back(std::move(added));
    return EditOutcome::Inserted;
}

std::vector<ProfileModel::Section> ProfileModel::parseText(std::string_view text,
                                                           std::optional<std::string_view> ownHead,
                                                           const std::vector<std::string>& ownAbove) {
    // parsed[0] receives the lines before the text's first head, as section 0 does for a file.
    std::vector<Section> parsed(1);
    Parser parser(*this, parsed);
    parser.fromFile = false;
    // The whole text is copied into owned_ once; each line's span points into that copy.
    const Span whole = own(text);
    const std::string copy(text);  // the lines are classified on this; owned_ may move
    bool blankBefore = false;
    bool headSeen = false;
    std::size_t linesAbove = 0;
    bool sameAbove = true;  // the lines so far are those above the own head in the file
    forEachLine(copy, [&](std::size_t start, std::size_t size, std::size_t endSize) {
        const std::string_view line = std::string_view(copy).substr(start, size);
        // Every head gets an empty line before it unless one is there
        // already, except the own head when the text starts as the section
        // does in the file: its text read and put back leaves the file as it
        // was.
        const bool head = !line.empty() && line.front() == '[';
        // The own head must be the text's first head, its name must match ignoring case, and the
        // lines before it must be the file's. With ";c" above "[Main]" in the file, the text
        // ";c\n[main]\nk=v" keeps its head without an added empty line.
        const bool keepOwn = head && !headSeen && ownHead && sameAbove && linesAbove == ownAbove.size() &&
                             sameNoCase(line.substr(1, line.find(']') - 1), *ownHead);
        // An empty owned line of size 0 is fed before the head.
        if (head && !blankBefore && !keepOwn) parser.feed(Span{0, kOwnedBit}, {}, 0);
        if (head) headSeen = true;
        if (!headSeen) {
            // Each line before the first head must equal the file's line at the same place.
            sameAbove = sameAbove && linesAbove < ownAbove.size() && ownAbove[linesAbove] == line;
            ++linesAbove;
        }
        blankBefore = line.empty();
        parser.feed(Span{whole.offset + static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(size) | kOwnedBit},
                    line, endSize);
    });
    parser.finish();
    return parsed;
}

EditOutcome ProfileModel::replaceSection(std::string_view section, std::optional<std::string_view> text,
                                         History history) {
    // A name with ']' or a line break is refused before anything changes.
    if (!usableSectionName(section)) return EditOutcome::Refused;
    std::size_t index = 0;
    // The first section of the name, ignoring case; index 0 stands for none, as section 0 is never
    // named.
    for (std::size_t i = 1; i < sections_.size() && index == 0; ++i)
        if (sameNoCase(view(sections_[i].name), section)) index = i;
    // The lines above the section's head in the file, as its text gives them.
    std::vector<std::string> above;
    if (index != 0) {
        for (std::uint32_t i = sections_[index].head.first; i != kNone && texts_[i].kind != Kind::Head;
             i = texts_[i].next)
            above.emplace_back(view(texts_[i].span));
    }
    const bool existed = index != 0;
    if (index == 0) {
        // A new section is added at the end with no lines, to be filled below.
        sections_.push_back(Section{own(section), Block{}, {}});
        index = sections_.size() - 1;
    }
    // The replacement starts empty under the old name; without a text the section keeps no lines,
    // so only the history comment, if any, is written for it.
    Section replaced{sections_[index].name, Block{}, {}};
    std::vector<Section> before;
    std::vector<Section> after;
    if (text) {
        std::vector<Section> parsed =
            parseText(*text, existed ? std::optional<std::string_view>(section) : std::nullopt, above);
        bool ownSeen = false;
        // The text's opening lines go with its first section.
        Block opening = parsed.front().head;
        // Settings before any head in the text were parsed into parsed[0]'s entries and move with
        // the opening lines.
        std::vector<Entry> openingEntries = std::move(parsed.front().entries);
        const auto takeOpening = [&](Section& s) {
            appendBlock(opening, s.head);
            s.head = opening;
            opening = Block{};
            s.entries.insert(s.entries.begin(), openingEntries.begin(), openingEntries.end());
            openingEntries.clear();
        };
        // A text without a head gives all its lines to the section.
        if (parsed.size() == 1) {
            takeOpening(replaced);
        }
        for (std::size_t i = 1; i < parsed.size(); ++i) {
            Section& s = parsed[i];
            if (i == 1) takeOpening(s);
            const auto name = view(s.name);
            const auto ownName = view(replaced.name);
            // A parsed section counts as the own one when its name, ignoring case, matches the
            // start of the own name; every such section is merged into the replaced one, in order.
            const bool isOwn =
                name.size() <= ownName.size() && sameNoCase(name, ownName.substr(0, name.size()));
            if (isOwn) {
                ownSeen = true;
                appendBlock(replaced.head, s.head);
                for (Entry& e : s.entries)
                    replaced.entries.push_back(e);
            } else if (ownSeen) {
                // Other sections go before or after the replaced one by whether an own section
                // came first in the text.
                after.push_back(std::move(s));
            } else {
                before.push_back(std::move(s));
            }
        }
    }
    placeHistory(replaced.head, Kind::Head, history);
    sections_[index] = std::move(replaced);
    // Positions of sections change below, so the index is dropped.
    dropIndex();
    // Sections named in the text keep the text's order around the replaced one.
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                     std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    // The sections after were inserted first, so index still points at the replaced section when
    // those before go in.
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index),
                     std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
    return existed ? EditOutcome::Updated : EditOutcome::Inserted;
}

EditOutcome ProfileModel::moveSection(std::string_view section, std::size_t from, std::size_t to,
                                      History history) {
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    const std::size_t count = sections_.size() - 1;
    // from and to count the named sections from 0, section 0 aside, and from must be the place of
    // the first section of the name. With sections a, b, c, moving "a" from 0 to 2 gives b, c, a.
    if (from >= count || to >= count || &sections_[from + 1] != s) return EditOutcome::Refused;
    if (from == to) return EditOutcome::Unchanged;
    dropIndex();
    Section moving = std::move(sections_[from + 1]);
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(from + 1));
    placeHistory(moving.head, Kind::Head, history);
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(to + 1), std::move(moving));
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::moveSetting(std::string_view section, std::string_view key, std::size_t from,
                                      std::size_t to, History history) {
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    Entry* e = findEntry(*s, key);
    if (!e) return EditOutcome::NotFound;
    auto& entries = s->entries;
    // Positions are within the section's entries, and from must hold the first entry with the key.
    if (from >= entries.size() || to >= entries.size() || &entries[from] != e) return EditOutcome::Refused;
    if (from == to) return EditOutcome::Unchanged;
    Entry moving = entries[from];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
    placeHistory(moving.block, Kind::Setting, history);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), moving);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::renameSection(std::string_view section, std::string_view newName, History history) {
    // The new name is not checked against the other sections: two sections may then share it, and
    // look-ups find the first.
    if (!usableSectionName(newName)) return EditOutcome::Refused;
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    s->name = own(newName);
    dropIndex();
    placeHistory(s->head, Kind::Head, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::renameSetting(std::string_view section, std::string_view key,
                                        std::string_view newKey, History history) {
    // The new key is checked as putSetting checks keys.
    if (!usableKey(newKey)) return EditOutcome::Refused;
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    Entry* e = findEntry(*s, key);
    if (!e) return EditOutcome::NotFound;
    e->key = own(newKey);
    placeHistory(e->block, Kind::Setting, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::restoreSetting(std::string_view section, std::string_view key, History history) {
    // Only a key with the deleted mark ";=" can be restored, and it is looked up with its mark.
    if (key.size() < 2 || key.substr(0, 2) != ";=") return EditOutcome::Refused;
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    Entry* e = findEntry(*s, key);
    if (!e) return EditOutcome::NotFound;
    const std::string restored(view(e->key).substr(2));
    // The key without its mark is checked as a new key would be.
    if (!usableKey(restored)) return EditOutcome::Refused;
    e->key = own(restored);
    placeHistory(e->block, Kind::Setting, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::restoreSection(std::string_view section, History history) {
    if (section.empty() || section.front() != ';') return EditOutcome::Refused;
    Section* s = findSection(section);
    if (!s) return EditOutcome::NotFound;
    // The ';' mark is dropped: ";name" is named "name" again.
    s->name = own(std::string(view(s->name).substr(1)));
    dropIndex();
    placeHistory(s->head, Kind::Head, history);
    return EditOutcome::Updated;
}

EditOutcome ProfileModel::deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                           History history) {
    bool marked = false;
    // With a key, every entry with that key after the first is marked deleted with ";="; the first
    // stays.
    if (key) {
        Section* s = findSection(section);
        if (!s) return EditOutcome::NotFound;
        bool first = true;
        for (Entry& e : s->entries) {
            if (!sameNoCase(view(e.key), *key)) continue;
            if (first) {
                first = false;
                continue;
            }
            std::string_view bare = view(e.key);
            while (!bare.empty() && bare.front() == '=')
                bare.remove_prefix(1);
            e.key = own(prefixed(";=", bare));
            placeHistory(e.block, Kind::Setting, history);
            marked = true;
        }
        return marked ? EditOutcome::Updated : EditOutcome::Unchanged;
    }
    bool first = true;
    // Without a key, each section of the name after the first is marked ';'; Unchanged when there
    // was at most one.
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        Section& s = sections_[i];
        if (!sameNoCase(view(s.name), section)) continue;
        if (first) {
            first = false;
            continue;
        }
        s.name = own(prefixed(";", view(s.name)));
        dropIndex();
        placeHistory(s.head, Kind::Head, history);
        marked = true;
    }
    return marked ? EditOutcome::Updated : EditOutcome::Unchanged;
}

const char* outcomeName(EditOutcome outcome) {
    switch (outcome) {
    case EditOutcome::Updated:
        return "updated";
    case EditOutcome::Inserted:
        return "inserted";
    case EditOutcome::Unchanged:
        return "unchanged";
    case EditOutcome::NotFound:
        return "not found";
    case EditOutcome::Refused:
        return "refused";
    }
    // Reached only for a value outside the named ones.
    return "?";
}

}  // namespace dudaz
