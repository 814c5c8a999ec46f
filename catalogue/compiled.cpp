/*
 * Turns a parsed Catalogue into one flat byte string, and builds a Catalogue back from such a
 * string. Out writes numbers as LEB128 varints and stores each distinct non-empty text once in a
 * text block. In reads them back; on any overrun it marks itself bad and jumps to the end, so
 * every later read yields zero. CompiledAccess::write lays out a fixed header, the CatalogueKey,
 * the text block and one stream of lists, enumerations, records, category entries, section names
 * and logged parse events, and CompiledAccess::read walks that stream in the same order, so a
 * change on one side must be matched on the other. A load reads the bytes twice: first with no
 * catalogue, only to check them, then again to fill the catalogue, keeping what the CatalogueScope
 * asks for.
 */
#include "catalogue/compiled.h"

#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <cctype>

#include "base/content_hash.h"
#include "base/dclog.h"
#include "catalogue/loader.h"
#include "catalogue/parse_log.h"

namespace dudaz {

namespace {

// The file's first 8 bytes, the trailing zero included; readHeader rejects any file that does not
// start with them.
constexpr char kMark[8] = {'D', 'Z', 'C', 'A', 'T', 'L', 'G', '\0'};
// put32 writes this word in the writing machine's own byte order, so a reader whose byte order
// differs sees another value and rejects the file.
constexpr std::uint32_t kByteOrder = 0x01020304;
// 8 bytes of mark, then version (4), byte-order word (4), payload length (8), payload hash (8) and
// key length (8): 8+4+4+8+8+8 = 40.
constexpr std::size_t kHeaderSize = 40;
// Both category registries are walked over the numbers 1 .. kCategories, and read rejects a record
// whose category lies outside that range.
constexpr int kCategories = 10;

// ---- writing

class Out {
public:
    // Numbers as LEB128 varints: most are small, and a smaller form is read
    // from fewer pages.
    void u32(std::uint32_t v) {
        // A 32-bit number split into 7-bit groups needs at most 5 bytes.
        char bytes[5];
        std::size_t n = 0;
        // Low groups go first, each with the high bit set while more follow: 300 is written as
        // 0xAC 0x02 (0x2C | 0x80, then 300 >> 7 = 2).
        while (v >= 0x80) {
            bytes[n++] = static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        bytes[n++] = static_cast<char>(v);
        stream.append(bytes, n);
    }
    // Signed numbers zigzagged: small negative numbers stay short.
    void i32(int v) {
        const auto u = static_cast<std::uint32_t>(v);
        // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3: -1 becomes 0xFFFFFFFE ^ 0xFFFFFFFF = 1, and -2
        // becomes 3.
        u32((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
    }
    // Always 0 or 1; In::flag rejects any other value.
    void flag(bool v) { u32(v ? 1 : 0); }
    // A text: its length + 1 (0 for a missing one), then its offset in the
    // text block unless it is empty.
    void optional(const std::optional<std::string_view>& t) {
        if (!t) {
            // A missing text is the single byte 0, so In::optional can tell it from an empty one.
            u32(0);
            return;
        }
        // An empty text is written as 1 with no offset; "abc" is written as 4, then its offset in
        // the text block.
        u32(static_cast<std::uint32_t>(t->size()) + 1);
        if (!t->empty()) u32(place(*t));
    }
    void text(std::string_view t) { optional(std::optional<std::string_view>(t)); }
    void optional(const std::optional<std::string>& t) {
        optional(t ? std::optional<std::string_view>(*t) : std::nullopt);
    }
    /// Starts a part whose length goes before it (see endPart).
    void beginPart() {
        // The enclosing stream is pushed on outer_, so parts may nest; each beginPart must be
        // matched by one endPart.
        outer_.push_back(std::move(stream));
        stream.clear();
    }
    void endPart() {
        std::string part = std::move(stream);
        stream = std::move(outer_.back());
        outer_.pop_back();
        // The length counts only the part's bytes, not its own varint; In::part measures from just
        // after that varint.
        u32(static_cast<std::uint32_t>(part.size()));
        stream += part;
    }

    std::string stream;
    std::string texts;

private:
    // Equal texts are stored once, found through an open-addressing table
    // over the text block: no node per text.
    struct Seen {
        std::size_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        bool used = false;
    };
    std::uint32_t place(std::string_view t) {
        // The table grows before it would become more than half full, which keeps probe runs short
        // and guarantees a free slot, so the probe loop below always ends.
        if ((count_ + 1) * 2 > seen_.size()) grow();
        const std::size_t hash = std::hash<std::string_view>{}(t);
        const std::size_t mask = seen_.size() - 1;
        // Linear probing that wraps with the mask; this relies on the table size being a power of
        // two.
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Seen& slot = seen_[at];
            if (!slot.used) {
                // A new text is appended to the block, and its slot records where it landed.
                slot = Seen{hash, static_cast<std::uint32_t>(texts.size()),
                            static_cast<std::uint32_t>(t.size()), true};
                ++count_;
                texts.append(t);
                return slot.offset;
            }
            // The hash is compared first as a cheap filter, and the bytes are compared only on a
            // hash and length match.
            if (slot.hash == hash && slot.length == t.size() &&
                std::memcmp(texts.data() + slot.offset, t.data(), t.size()) == 0)
                return slot.offset;
        }
    }
    void grow() {
        std::vector<Seen> old = std::move(seen_);
        // The first table has 1024 slots and each growth doubles it, so the size stays a power of
        // two.
        seen_.assign(old.empty() ? 1024 : old.size() * 2, Seen{});
        const std::size_t mask = seen_.size() - 1;
        for (const Seen& e : old) {
            if (!e.used) continue;
            std::size_t at = e.hash & mask;
            // The entries are re-placed under the new mask; the stored hash spares hashing the
            // texts again.
            while (seen_[at].used)
                at = (at + 1) & mask;
            seen_[at] = e;
        }
    }
    std::vector<Seen> seen_;
    std::size_t count_ = 0;
    std::vector<std::string> outer_;
};

// The raw bytes in native order; the header's byte-order word is what guards readers against a
// mismatch.
void put64(std::string& out, std::uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void put32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

// ---- reading

class In {
public:
    // Text offsets read from the stream are relative to `texts`, the block the writer built.
    In(std::string_view stream, std::string_view texts)
        : p_(stream.data()), end_(stream.data() + stream.size()), texts_(texts) {}

    std::uint32_t u32() {
        std::uint32_t v = 0;
        // Shifts 0, 7, 14, 21 and 28 allow at most five bytes, matching Out::u32.
        for (int shift = 0; shift < 35; shift += 7) {
            if (p_ == end_) return fail();
            const auto b = static_cast<unsigned char>(*p_++);
            // The fifth byte carries bits 28..31, so only its low 4 bits may be set, and it must
            // also be the last byte.
            if (shift == 28 && b > 0x0F) return fail();  // more than 32 bits
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    int i32() {
        const std::uint32_t u = u32();
        // Undoes the zigzag: 3 gives (3 >> 1) ^ 0xFFFFFFFF = -2, and 2 gives 1.
        return static_cast<int>((u >> 1) ^ (0u - (u & 1)));
    }
    bool flag() {
        const std::uint32_t v = u32();
        // Any value above 1 leaves the stream bad and reads as false.
        if (v > 1) fail();
        return v == 1;
    }
    std::optional<std::string_view> optional() {
        const std::uint32_t lengthAndOne = u32();
        if (lengthAndOne == 0) return std::nullopt;
        const std::uint32_t length = lengthAndOne - 1;
        if (length == 0) return std::string_view();
        const std::uint32_t offset = u32();
        // Written so that neither comparison can overflow: the offset is checked against the size
        // first, and the length against the room left after it.
        if (offset > texts_.size() || length > texts_.size() - offset) {
            fail();
            return std::string_view();
        }
        return texts_.substr(offset, length);
    }
    std::string_view text() {
        const std::optional<std::string_view> t = optional();
        if (!t) fail();
        return t.value_or(std::string_view());
    }
    /// A count of items of at least `itemBytes` bytes each: no more than the
    /// bytes left can hold, so that damaged counts never reserve much.
    std::uint32_t count(std::size_t itemBytes) {
        const std::uint32_t n = u32();
        // With 10 bytes left and 2-byte items, any count above 5 fails before a caller reserves
        // space for it.
        if (n > static_cast<std::size_t>(end_ - p_) / itemBytes) return fail();
        return n;
    }
    /// A number 1 .. limit, or 0 for none; returned less one (-1 for none).
    long reference(std::size_t limit) {
        // 0 stands for no item, so a limit of n allows 0 .. n and returns -1 .. n-1.
        const std::uint32_t n = u32();
        if (n > limit) {
            fail();
            return -1;
        }
        return static_cast<long>(n) - 1;
    }
    /// The end of a part whose length comes next; null when it overruns.
    const char* part() {
        // The returned end is measured from just after the length varint, so skipTo(end) lands
        // exactly past the part.
        const std::uint32_t n = u32();
        if (n > static_cast<std::size_t>(end_ - p_)) {
            fail();
            return nullptr;
        }
        return p_ + n;
    }
    /// Moves to the end of a part (see part()).
    void skipTo(const char* end) {
        // A null or backward end is ignored; after a failed part() the position is already at the
        // end.
        if (end && end >= p_ && end <= end_) p_ = end;
    }
    const char* at() const { return p_; }
    bool bad() const { return bad_; }
    bool atEnd() const { return p_ == end_; }

private:
    std::uint32_t fail() {
        bad_ = true;
        // Jumping to the end makes every later read fail at once and return zero, so callers may
        // read on and test bad() once.
        p_ = end_;
        return 0;
    }
    const char* p_;
    const char* end_;
    std::string_view texts_;
    bool bad_ = false;
};

bool inScope(std::string_view name, std::string_view only) {
    // An empty `only` keeps every name; an empty name is kept only in that case.
    return only.empty() || (!name.empty() && sameNoCase(name, only));
}

}  // namespace

/// Reads and writes the Catalogue's own members.
struct CompiledAccess {
    // This order is part of the file format: the writer and the reader both walk the array index
    // by index, so lists may not be reordered, added or removed on one side only.
    static std::array<DCnamelist*, 27> lists(Catalogue& c) {
        return {&c.startingTemplates,  &c.startingTemplateFiles,
                &c.projectFormatNames, &c.projectFormatFiles,
                &c.outputCodeNames,    &c.outputCodes,
                &c.categoryNames,      &c.sectionCatKeys,
                &c.suffixCatKeys,      &c.valueCatKeys,
                &c.valueCatValues,     &c.replacementNames,
                &c.settingValueNames,  &c.settingValueHelps,
                &c.macrosHelpNames,    &c.macrosHelpTexts,
                &c.enumHelpNames,      &c.enumHelpTexts,
                &c.filePickerNames,    &c.filePickerFlags,
                &c.filePickerFilters,  &c.helpAliasNames,
                &c.helpAliasTopics,    &c.suffixHelpKeys,
                &c.suffixHelpValues,   &c.scopeNames,
                &c.scopeTexts};
    }
    /// The name index of each list of `lists`, or null.
    static std::array<detail::NameTable*, 27> indexes(Catalogue& c) {
        // Entries 7, 8, 9, 11, 12, 16, 21 and 25 are sectionCatKeys, suffixCatKeys, valueCatKeys,
        // replacementNames, settingValueNames, enumHelpNames, helpAliasNames and scopeNames; the
        // other lists have no index.
        std::array<detail::NameTable*, 27> idx{};
        idx[7] = &c.sectionCatIdx_;
        idx[8] = &c.suffixCatIdx_;
        idx[9] = &c.valueCatIdx_;
        idx[11] = &c.replacementIdx_;
        idx[12] = &c.settingValueIdx_;
        idx[16] = &c.enumHelpIdx_;
        idx[21] = &c.helpAliasIdx_;
        idx[25] = &c.scopeIdx_;
        return idx;
    }

    static std::string write(const Catalogue& cc, const CatalogueKey& key, const ParseRecorder* log);
    static bool read(Catalogue* c, std::string_view bytes, const CatalogueScope& scope);
    static bool load(Catalogue& c, std::shared_ptr<const void> owner, std::string_view bytes,
                     const CatalogueScope& scope) {
        // The first pass writes nothing into `c`, so damaged bytes are turned down before the
        // catalogue is touched.
        if (!read(nullptr, bytes, scope)) return false;
        // The records' texts look into the bytes, kept by the catalogue.
        c.compiled_.push_back(std::move(owner));
        return read(&c, bytes, scope);
    }
};

// ---- the writer

namespace {

void writeList(Out& out, const DCnamelist& list) {
    // Each entry's number is zigzagged, so negative numbers stay short too.
    out.u32(static_cast<std::uint32_t>(list.count()));
    for (const DCnamelist::Entry* e = list.first(); e; e = e->next()) {
        out.i32(e->number);
        out.optional(e->name);
    }
}

std::string writeKey(const CatalogueKey& key) {
    std::string out;
    // The key uses fixed-width native fields, not varints: 4 bytes of CheckAlias, a 4-byte length
    // with the requested path, and a 4-byte file count.
    put32(out, key.checkAlias ? 1 : 0);
    put32(out, static_cast<std::uint32_t>(key.requested.size()));
    out += key.requested;
    put32(out, static_cast<std::uint32_t>(key.files.size()));
    // Each file takes at least 52 bytes (a 4-byte path length, then six 8-byte fields), which is
    // the bound readKey checks its file count against.
    for (const CatalogueSource& f : key.files) {
        put32(out, static_cast<std::uint32_t>(f.path.size()));
        out += f.path;
        put64(out, f.size);
        put64(out, static_cast<std::uint64_t>(f.modified));
        put64(out, f.hash);
        put64(out, static_cast<std::uint64_t>(f.statusChanged));
        put64(out, f.inode);
        put64(out, f.device);
    }
    return out;
}

}  // namespace

std::string CompiledAccess::write(const Catalogue& cc, const CatalogueKey& key, const ParseRecorder* log) {
    // lists() takes a non-const Catalogue; the writer only reads through the pointers it returns.
    Catalogue& c = const_cast<Catalogue&>(cc);  // read only: the lists are taken by pointer
    Out out;
    out.flag(c.complete_);
    // The reader takes exactly 12 texts at this point.
    for (const std::string& v : c.internalValues_)
        out.text(v);
    for (DCnamelist* list : lists(c))
        writeList(out, *list);
    // Each depth entry is a value and number pair, kept in the order the list holds them.
    out.u32(static_cast<std::uint32_t>(c.categoryDepths.count()));
    for (const DCintlist::Entry& e : c.categoryDepths.entries()) {
        out.i32(e.value);
        out.i32(e.number);
    }
    // Section words first, then suffix words: a count of word lists, then a count and the texts
    // for each list.
    for (const auto* words : {&c.sectionCatWords, &c.suffixCatWords}) {
        out.u32(static_cast<std::uint32_t>(words->size()));
        for (const std::vector<std::string>& w : *words) {
            out.u32(static_cast<std::uint32_t>(w.size()));
            for (const std::string& word : w)
                out.text(word);
        }
    }

    // Enumerations, numbered in the order the parse loaded them.
    std::unordered_map<const EnumSetInfo*, std::uint32_t> enumNumber;
    out.u32(static_cast<std::uint32_t>(c.enums_.size()));
    for (const EnumSetInfo* e : c.enums_) {
        // Numbers start at 1, because 0 stands for no enumeration in In::reference.
        enumNumber.emplace(e, static_cast<std::uint32_t>(enumNumber.size() + 1));
        out.text(e->name);
        out.text(e->help);
        out.i32(e->count);
        writeList(out, e->valueNames);
        writeList(out, e->valueHelps);
    }
    // Writes 0 for a null pointer and for an enumeration not listed in enums_.
    const auto enumRef = [&](const EnumSetInfo* e) {
        auto it = enumNumber.find(e);
        out.u32(it == enumNumber.end() ? 0 : it->second);
    };

    // Records: the sections' categories, then the suffixes'.
    std::vector<const SectionInfo*> records;
    // Records are gathered category by category, 1 .. kCategories, section categories before
    // suffix categories, and numbered from 1 in that order.
    for (DCptrlist<CategoryInfo>* registry : {&c.sectionCategories, &c.suffixCategories})
        for (int n = 1; n <= kCategories; ++n)
            if (const CategoryInfo* category = registry->find(n))
                for (const RecordList<SectionInfo>::Entry& e : category->entries.entries())
                    records.push_back(e.pointer);
    std::unordered_map<const SectionInfo*, std::uint32_t> recordNumber;
    for (const SectionInfo* s : records)
        recordNumber.emplace(s, static_cast<std::uint32_t>(recordNumber.size() + 1));

    out.u32(static_cast<std::uint32_t>(records.size()));
    for (const SectionInfo* s : records) {
        // Each record is a part: a load of one section skips the others whole.
        out.beginPart();
        // The kind, category number and name come first, so the reader can decide on the scope and
        // skip the rest of the part.
        out.i32(s->entryKind);
        out.i32(s->category ? s->category->number : 0);
        out.text(s->name);
        out.text(s->help);
        out.text(s->helpAlias);
        out.i32(s->keyKinds);
        out.flag(s->current);
        out.text(s->vkType);
        out.text(s->vkTypeHelp);
        out.text(s->vkValue);
        out.text(s->vkValueHelp);
        out.flag(s->vkValueMultiple);
        enumRef(s->firstEnumSet);
        out.u32(static_cast<std::uint32_t>(s->enumSets.count()));
        for (const EnumSetInfo* e : s->enumSets.items())
            enumRef(e);
        out.i32(s->enumSetCount);
        out.text(s->fkSetName);
        // The flag tells categories that are absent from a present but empty list.
        out.flag(s->categories.has_value());
        if (s->categories) {
            out.u32(static_cast<std::uint32_t>(s->categories->size()));
            for (const std::string& word : *s->categories)
                out.text(word);
        }
        out.optional(s->outputs);
        out.i32(s->settingCount);
        out.u32(static_cast<std::uint32_t>(s->settings.count()));
        for (const RecordList<SettingInfo>::Entry& e : s->settings.entries()) {
            const SettingInfo& t = *e.pointer;
            out.i32(e.number);
            out.text(t.name);
            out.text(t.help);
            out.text(t.helpAlias);
            out.flag(t.current);
            out.flag(t.multiple);
            out.text(t.type);
            out.text(t.typeHelp);
            out.text(t.internalDefault);
            out.text(t.outputs);
            enumRef(t.firstEnumSet);
            out.u32(static_cast<std::uint32_t>(t.moreEnumSets.count()));
            for (const EnumSetInfo* more : t.moreEnumSets.items())
                enumRef(more);
            out.i32(t.enumSetCount);
        }
        out.endPart();
    }
    // The categories' entries, by record number.
    for (DCptrlist<CategoryInfo>* registry : {&c.sectionCategories, &c.suffixCategories}) {
        for (int n = 1; n <= kCategories; ++n) {
            const CategoryInfo* category = registry->find(n);
            out.u32(category ? static_cast<std::uint32_t>(category->entries.count()) : 0);
            if (!category) continue;
            for (const RecordList<SectionInfo>::Entry& e : category->entries.entries()) {
                // Each entry stores its record's number and the entry's own number in the
                // category.
                out.u32(recordNumber[e.pointer]);
                out.i32(e.number);
            }
        }
    }
    // The distinct [SectionHelp] names.
    out.u32(static_cast<std::uint32_t>(c.sectionsByName.count()));
    for (const RecordList<SectionName>::Entry& e : c.sectionsByName.entries()) {
        out.text(e.pointer->name);
        out.u32(static_cast<std::uint32_t>(e.pointer->sections.count()));
        for (const SectionInfo* s : e.pointer->sections.items())
            out.u32(recordNumber[s]);
    }
    // What the parse logged, with what it was about.
    // A use of an enumeration matters only when it may be its first within a
    // scope: not after a use that every scope keeps at load, nor after one
    // that a scope keeps whenever it keeps this one.
    std::vector<const ParseEvent*> kept;
    // With no recorder, the event count written below is 0.
    if (log) {
        std::unordered_set<const EnumSetInfo*> always;
        std::unordered_set<std::string> seen;
        for (const ParseEvent& e : log->events) {
            // Only enumeration uses that carry no loading enumeration are filtered; every other
            // event is kept as it is.
            if (e.kind == ParseEvent::EnumUse && !e.loading) {
                // Once a use with ParseEvent::Always and no deferred record has been kept, every
                // scope keeps that enumeration at load, so its later uses add nothing.
                if (always.count(e.enumSet)) continue;
                // The pointers only tell objects apart within this run and never reach the file;
                // the name is lowercased, so uses that differ only in case count once.
                std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(e.enumSet)) + " " +
                                  std::to_string(e.when) + " " +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(e.deferred)) + " ";
                for (const char ch : e.name)
                    key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (!seen.insert(std::move(key)).second) continue;
                // A use kept in every scope and tied to no deferred record marks its enumeration
                // as always kept from here on.
                if (e.when == ParseEvent::Always && !e.deferred) always.insert(e.enumSet);
            }
            kept.push_back(&e);
        }
    }
    out.u32(static_cast<std::uint32_t>(kept.size()));
    for (const ParseEvent* event : kept) {
        const ParseEvent& e = *event;
        out.u32(e.kind);
        out.u32(e.when);
        out.i32(e.level);
        out.i32(e.verbosity);
        out.text(e.text);
        out.text(e.name);
        out.flag(e.known);
        // The record number is 0 when the event names no deferred record or one that was not
        // written.
        const auto record = e.deferred ? recordNumber.find(e.deferred) : recordNumber.end();
        out.u32(record == recordNumber.end() ? 0 : record->second);
        enumRef(e.enumSet);
        enumRef(e.loading);
    }

    // Header, key, texts, records.
    std::string keyBytes = writeKey(key);
    std::string payload;
    payload.reserve(keyBytes.size() + 8 + out.texts.size() + out.stream.size());
    payload += keyBytes;
    put64(payload, out.texts.size());
    payload += out.texts;
    payload += out.stream;
    std::string file(kMark, sizeof kMark);
    file.reserve(kHeaderSize + payload.size());
    // Header offsets: version at 8, byte-order word at 12, payload length at 16, payload hash at
    // 24, key length at 32.
    put32(file, kCompiledCatalogueVersion);
    put32(file, kByteOrder);
    put64(file, payload.size());
    // The hash covers the whole payload, key included, so damage anywhere after the header is
    // caught.
    put64(file, contentHash(payload));
    put64(file, keyBytes.size());
    file += payload;
    return file;
}

// With a null log no parse events are stored, and a load of the result logs none.
std::string compileCatalogue(const Catalogue& catalogue, const CatalogueKey& key, const ParseRecorder* log) {
    return CompiledAccess::write(catalogue, key, log);
}

// ---- the reader

namespace {

struct Header {
    std::string_view key;
    std::string_view texts;
    std::string_view stream;
};

// memcpy rather than a pointer cast, because the fields in the byte string may be unaligned.
std::uint64_t get64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint32_t get32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::optional<Header> readHeader(std::string_view bytes, bool checkHash = true) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
        return std::nullopt;
    // A file from another version, or from a machine of another byte order, is refused here and
    // not misread.
    if (get32(bytes.data() + 8) != kCompiledCatalogueVersion || get32(bytes.data() + 12) != kByteOrder)
        return std::nullopt;
    const std::uint64_t payloadLength = get64(bytes.data() + 16);
    const std::uint64_t keyLength = get64(bytes.data() + 32);
    const std::string_view payload = bytes.substr(kHeaderSize);
    // A 40-byte header with a 20-byte payload whose key length is 13 leaves 7 bytes, too few for
    // the 8-byte text length, so the file is refused.
    if (payloadLength != payload.size() || keyLength > payload.size() || payload.size() - keyLength < 8)
        return std::nullopt;
    // The building pass skips the hash, because the checking pass over the same bytes has already
    // verified it.
    if (checkHash && contentHash(payload) != get64(bytes.data() + 24)) return std::nullopt;
    // The text-block length sits right after the key bytes; the stream is whatever follows the
    // text block.
    const std::uint64_t textLength = get64(payload.data() + keyLength);
    const std::string_view rest = payload.substr(keyLength + 8);
    if (textLength > rest.size()) return std::nullopt;
    return Header{payload.substr(0, keyLength), rest.substr(0, textLength), rest.substr(textLength)};
}

std::optional<CatalogueKey> readKey(std::string_view bytes) {
    CatalogueKey key;
    std::size_t at = 0;
    bool bad = false;
    // Once one take fails, `bad` stays set and later takes return null; `at` never passes the
    // size, so the subtraction cannot wrap.
    const auto take = [&](std::size_t n) -> const char* {
        if (bad || bytes.size() - at < n) {
            bad = true;
            return nullptr;
        }
        const char* p = bytes.data() + at;
        at += n;
        return p;
    };
    const auto u32 = [&]() -> std::uint32_t {
        const char* p = take(4);
        return p ? get32(p) : 0;
    };
    const auto u64 = [&]() -> std::uint64_t {
        const char* p = take(8);
        return p ? get64(p) : 0;
    };
    const auto text = [&]() -> std::string {
        const std::uint32_t n = u32();
        const char* p = take(n);
        return p ? std::string(p, n) : std::string();
    };
    const std::uint32_t alias = u32();
    // CheckAlias was written as 0 or 1; anything else rejects the key.
    if (alias > 1) return std::nullopt;
    key.checkAlias = alias == 1;
    key.requested = text();
    const std::uint32_t files = u32();
    // The 52-byte minimum per file keeps a damaged count from running a long loop.
    if (bad || files > (bytes.size() - at) / 52) return std::nullopt;
    for (std::uint32_t i = 0; i < files && !bad; ++i) {
        CatalogueSource f;
        f.path = text();
        f.size = u64();
        f.modified = static_cast<std::int64_t>(u64());
        f.hash = u64();
        f.statusChanged = static_cast<std::int64_t>(u64());
        f.inode = u64();
        f.device = u64();
        key.files.push_back(std::move(f));
    }
    // Bytes left over after the last file also reject the key.
    if (bad || at != bytes.size()) return std::nullopt;
    return key;
}

}  // namespace

std::optional<CatalogueKey> compiledCatalogueKey(std::string_view bytes, bool checkHash) {
    // The hash check may be skipped by the caller, for instance when only the stored key is
    // wanted.
    const std::optional<Header> header = readHeader(bytes, checkHash);
    if (!header) return std::nullopt;
    return readKey(header->key);
}

// Reads the records once to check them (c null), then again to build them.
bool CompiledAccess::read(Catalogue* c, std::string_view bytes, const CatalogueScope& scope) {
    // The check before the build has seen the hash right.
    const std::optional<Header> header = readHeader(bytes, c == nullptr);
    // The key must parse, though it is not compared with anything here.
    if (!header || !readKey(header->key)) return false;
    In in(header->stream, header->texts);
    const std::string_view only = scope.onlySection;
    // With FixedKeys::OnDemand, messages tied to a record are kept per record below instead of at
    // load.
    const bool onDemand = scope.fixedKeys == FixedKeys::OnDemand;
    // The arena is null in the checking pass; every use of it is behind a check that `c` is set.
    detail::Arena* arena = c ? &c->arena_ : nullptr;

    const bool complete = in.flag();
    if (c) c->complete_ = complete;
    for (std::size_t i = 0; i < 12; ++i) {
        const std::string_view v = in.text();
        if (c) c->internalValues_[i] = std::string(v);
    }
    // A list, and its name index when it has one.
    const auto readList = [&](DCnamelist* list, detail::NameTable* index) {
        // Each entry takes at least two bytes: its number and its name's length.
        const std::uint32_t n = in.count(2);
        for (std::uint32_t i = 0; i < n; ++i) {
            const int number = in.i32();
            const std::optional<std::string_view> name = in.optional();
            if (!list) continue;
            list->add(name, number);
            // Only present names go into the index; a missing name is kept in the list only.
            if (index && name) index->note(*name, number, true);
        }
    };
    {
        std::array<DCnamelist*, 27> lists{};
        std::array<detail::NameTable*, 27> idx{};
        if (c) {
            lists = CompiledAccess::lists(*c);
            idx = CompiledAccess::indexes(*c);
        }
        for (std::size_t i = 0; i < lists.size(); ++i)
            readList(lists[i], idx[i]);
    }
    const std::uint32_t depths = in.count(2);
    for (std::uint32_t i = 0; i < depths; ++i) {
        const int value = in.i32();
        const int number = in.i32();
        if (c) c->categoryDepths.append(value, number);  // the entries as they stand
    }
    for (int kind = 0; kind < 2; ++kind) {
        // The outer count and each inner count are bounded by the bytes left, one byte per item.
        const std::uint32_t n = in.count(1);
        std::vector<std::vector<std::string>>* words =
            c ? (kind == 0 ? &c->sectionCatWords : &c->suffixCatWords) : nullptr;
        if (words) words->reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t m = in.count(1);
            std::vector<std::string> w;
            w.reserve(m);
            for (std::uint32_t j = 0; j < m; ++j)
                w.emplace_back(in.text());
            if (words) words->push_back(std::move(w));
        }
    }

    // Enumerations: every one made; numbered below, in the order the loads
    // within the scope use them.
    const std::uint32_t enumCount = in.count(7);
    std::vector<EnumSetInfo*> enums(enumCount, nullptr);
    for (std::uint32_t i = 0; i < enumCount; ++i) {
        // In the building pass every stored enumeration gets a record, even one whose only users
        // fall outside the scope; only its numbering depends on the scope.
        EnumSetInfo* e = c ? &c->enumRecords_.emplace() : nullptr;
        const std::string_view name = in.text();
        if (name.empty()) return false;  // every enumeration is named
        const std::string_view help = in.text();
        const int count = in.i32();
        if (e) {
            e->name = name;
            e->help = help;
            e->count = count;
        }
        // The value lists of an enumeration have no name index.
        readList(e ? &e->valueNames : nullptr, nullptr);
        readList(e ? &e->valueHelps : nullptr, nullptr);
        enums[i] = e;
    }
    // Enumerations referenced by the records kept; those referenced only by
    // dropped records stay unnumbered.
    std::vector<bool> referenced(enumCount, false);
    bool marking = true;
    // A reference is marked only while a kept record is read; the numbering at the end uses these
    // marks.
    const auto enumRef = [&]() -> EnumSetInfo* {
        const long n = in.reference(enumCount);
        if (n < 0) return nullptr;
        if (marking) referenced[static_cast<std::size_t>(n)] = true;
        return enums[static_cast<std::size_t>(n)];
    };

    // Records, those of the sections within the scope.
    const std::uint32_t recordCount = in.count(24);
    std::vector<SectionInfo*> records(recordCount, nullptr);
    std::vector<bool> kept(recordCount, false);
    std::vector<int> kindOf(recordCount, 0), categoryOf(recordCount, 0);
    if (c) {
        // The registries are made before the record loop, which looks categories up by number.
        Catalogue::Loader::makeCategoryRegistries(*c);
    }
    for (std::uint32_t i = 0; i < recordCount; ++i) {
        // The part's end is taken before its fields, so a dropped record can be skipped and a kept
        // one checked against it.
        const char* end = in.part();
        const int entryKind = in.i32();
        const int categoryNumber = in.i32();
        if ((entryKind != 1 && entryKind != 2) || categoryNumber < 1 || categoryNumber > kCategories)
            return false;
        const std::string_view name = in.text();
        // Suffix records (kind 2) are kept in every scope; section records (kind 1) only when
        // their name is in scope.
        const bool keep = entryKind == 2 || inScope(name, only);
        kept[i] = keep;
        kindOf[i] = entryKind;
        categoryOf[i] = categoryNumber;
        marking = keep;
        if (!keep) {
            // Never read: skipped whole.
            in.skipTo(end);
            if (in.bad()) return false;
            continue;
        }
        // Records out of the scope are read into a scratch record and dropped.
        SectionInfo scratch;
        SectionInfo* s = c && keep ? &c->sections_.emplace() : &scratch;
        s->entryKind = entryKind;
        // The checking pass links no category, since there is no catalogue to look one up in.
        s->category =
            c ? (entryKind == 1 ? c->sectionCategory(categoryNumber) : c->suffixCategory(categoryNumber))
              : nullptr;
        s->name = name;
        s->help = in.text();
        s->helpAlias = in.text();
        s->keyKinds = in.i32();
        s->current = in.flag();
        s->vkType = in.text();
        s->vkTypeHelp = in.text();
        s->vkValue = in.text();
        s->vkValueHelp = in.text();
        s->vkValueMultiple = in.flag();
        s->firstEnumSet = enumRef();
        const std::uint32_t sets = in.count(1);
        // addUnique keeps each enumeration once, so a list longer than the enumeration count
        // cannot be valid.
        if (sets > enumCount) return false;  // each enumeration at most once
        for (std::uint32_t j = 0; j < sets; ++j)
            s->enumSets.addUnique(enumRef());
        s->enumSetCount = in.i32();
        s->fkSetName = in.text();
        if (in.flag()) {
            const std::uint32_t m = in.count(1);
            std::vector<std::string> words;
            words.reserve(m);
            for (std::uint32_t j = 0; j < m; ++j)
                words.emplace_back(in.text());
            s->categories = std::move(words);
        }
        s->outputs = in.optional();
        s->settingCount = in.i32();
        const std::uint32_t settings = in.count(16);
        if (c && keep) s->settings.reserve(*arena, settings);
        for (std::uint32_t j = 0; j < settings; ++j) {
            SettingInfo scratchSetting;
            SettingInfo* t = c && keep ? &c->settings_.emplace() : &scratchSetting;
            const int number = in.i32();
            // Settings point back to their section only in the building pass.
            t->section = c && keep ? s : nullptr;
            t->name = in.text();
            t->help = in.text();
            t->helpAlias = in.text();
            t->current = in.flag();
            t->multiple = in.flag();
            t->type = in.text();
            t->typeHelp = in.text();
            t->internalDefault = in.text();
            t->outputs = in.text();
            t->firstEnumSet = enumRef();
            const std::uint32_t more = in.count(1);
            if (more > enumCount) return false;
            for (std::uint32_t k = 0; k < more; ++k)
                t->moreEnumSets.addUnique(enumRef());
            t->enumSetCount = in.i32();
            // A setting keeps the number it was stored with.
            if (c && keep) s->settings.append(*arena, t, number);
        }
        // records[i] stays null for dropped records and in the checking pass; later lookups test
        // kept[] first.
        if (c && keep) records[i] = s;
        // The fields must end exactly where the part's length said, or the record is refused.
        if (in.bad() || in.at() != end) return false;
    }

    // The categories' entries; a scope numbers the records it keeps anew.
    for (int kind = 1; kind <= 2; ++kind) {
        for (int n = 1; n <= kCategories; ++n) {
            CategoryInfo* category = c ? (kind == 1 ? c->sectionCategory(n) : c->suffixCategory(n)) : nullptr;
            const std::uint32_t entries = in.count(2);
            for (std::uint32_t i = 0; i < entries; ++i) {
                const long r = in.reference(recordCount);
                const int number = in.i32();
                if (r < 0) return false;
                const auto at = static_cast<std::size_t>(r);
                // A record belongs to the category it names.
                if (kindOf[at] != kind || categoryOf[at] != n) return false;
                if (!kept[at] || !category) continue;
                SectionInfo* s = records[at];
                ++category->count;
                // A whole catalogue keeps the stored numbers; a scope that keeps a category's
                // second and fifth entries numbers them 1 and 2.
                category->entries.append(*arena, s, only.empty() ? number : category->count);
            }
        }
    }
    // The distinct [SectionHelp] names.
    const std::uint32_t names = in.count(2);
    // The reserve is made only for a whole catalogue; a scope keeps fewer names.
    if (c && only.empty()) c->sectionsByName.reserve(*arena, names);
    for (std::uint32_t i = 0; i < names; ++i) {
        const std::string_view name = in.text();
        const std::uint32_t m = in.count(1);
        // Each record is listed at most once per name, so more references than records cannot be
        // valid.
        if (m > recordCount) return false;
        SectionName* named = nullptr;
        for (std::uint32_t j = 0; j < m; ++j) {
            const long r = in.reference(recordCount);
            // Only section records (kind 1) may be listed under a name.
            if (r < 0 || kindOf[static_cast<std::size_t>(r)] != 1) return false;
            if (!c || !kept[static_cast<std::size_t>(r)]) continue;
            SectionInfo* s = records[static_cast<std::size_t>(r)];
            // A name is created at its first kept record, so a name whose sections all fall
            // outside the scope gets no entry.
            if (!named) {
                named = &c->nameChains_.emplace();
                named->name = name;
                // Names are numbered 1, 2, … in the order they are added.
                c->sectionsByName.append(*arena, named, static_cast<int>(c->sectionsByName.count()) + 1);
            }
            named->sections.addUnique(s);
        }
    }

    // What the parse logged: kept as far as the scope keeps it.
    auto messages = std::make_unique<CompiledMessages>();
    // Per enumeration: the messages to log when it is first used, and whether they have been
    // logged yet.
    messages->enumLoad.resize(enumCount);
    messages->enumLogged.assign(enumCount, false);
    std::vector<CompiledMessages::Entry> library;
    std::vector<std::uint32_t> order;  // enumerations by first use
    std::vector<bool> numbered(enumCount, false);
    // Each event takes at least 10 bytes, one varint per field.
    const std::uint32_t events = in.count(10);
    for (std::uint32_t i = 0; i < events; ++i) {
        const std::uint32_t kind = in.u32();
        const std::uint32_t when = in.u32();
        const int level = in.i32();
        const int verbosity = in.i32();
        const std::string_view text = in.text();
        const std::string_view name = in.text();
        const bool known = in.flag();
        const long deferred = in.reference(recordCount);
        const long used = in.reference(enumCount);
        const long loading = in.reference(enumCount);
        // Kinds and `when` values are checked against the last enumerators they may take.
        if (kind > ParseEvent::EnumUse || when > ParseEvent::UnlessKnown || in.bad()) return false;
        // Exactly the EnumUse events name a used enumeration.
        if ((kind == ParseEvent::EnumUse) != (used >= 0)) return false;
        // enumIndex stays -1 unless the event is an enumeration use.
        CompiledMessages::Entry entry{level, verbosity, text, -1, kind == ParseEvent::Library};
        if (kind == ParseEvent::EnumUse) entry.enumIndex = static_cast<int>(used);
        if (loading >= 0) {
            // Logged when the enumeration is first used within the scope.
            messages->enumLoad[static_cast<std::size_t>(loading)].push_back(entry);
            continue;
        }
        // Library messages are logged once the building pass has succeeded.
        if (kind == ParseEvent::Library) {
            library.push_back(entry);
            continue;
        }
        // Always is kept in every scope and InScope only for names in scope; the remaining case is
        // dropped only when the name is known and in scope.
        const bool keep = when == ParseEvent::Always    ? true
                          : when == ParseEvent::InScope ? inScope(name, only)
                                                        : !(known && inScope(name, only));
        if (!keep) continue;
        if (used >= 0) {
            // The whole catalogue numbers its enumerations as stored; a scope
            // in the order of their first use within it.
            if (!only.empty() && !numbered[static_cast<std::size_t>(used)]) {
                numbered[static_cast<std::size_t>(used)] = true;
                order.push_back(static_cast<std::uint32_t>(used));
            }
            // A use is only to be logged for the messages of reading it.
            if (messages->enumLoad[static_cast<std::size_t>(used)].empty()) continue;
        }
        // records[] holds null in the checking pass and for dropped records, hence the kept[] test
        // on the next line.
        const SectionInfo* record = deferred >= 0 ? records[static_cast<std::size_t>(deferred)] : nullptr;
        if (deferred >= 0 && !kept[static_cast<std::size_t>(deferred)]) continue;
        // Under OnDemand a message tied to a kept record waits for that record; every other one is
        // logged at load.
        if (onDemand && record)
            messages->deferred[record].push_back(entry);
        else
            messages->atLoad.push_back(entry);
    }
    // Bytes left after the last event reject the file as much as a bad read does.
    if (in.bad() || !in.atEnd()) return false;
    // The checking pass ends here, having touched nothing.
    if (!c) return true;

    // Enumerations numbered as the parse within the scope numbers them.
    for (std::uint32_t i = 0; i < enumCount; ++i)
        if ((only.empty() || referenced[i]) && !numbered[i]) order.push_back(i);
    for (const std::uint32_t i : order) {
        EnumSetInfo* e = enums[i];
        c->enums_.push_back(e);
        const int number = static_cast<int>(c->enums_.size());
        // The name gets the same number in both indexes.
        c->enumSetIndex.add(e->name, number);
        c->enumSetIdx_.note(e->name, number, true);
    }
    c->messages_ = std::move(messages);
    // Set only after every check has passed, with the messages in place.
    c->fromCompiled_ = true;
    for (const CompiledMessages::Entry& e : library)
        libraryLog(e.level, e.verbosity, e.text);
    return true;
}

bool loadCompiledCatalogue(Catalogue& catalogue, std::string bytes, const CatalogueScope& scope) {
    // The bytes move into shared ownership, so the views the records keep stay valid while the
    // catalogue holds `owned`.
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    const std::string_view view(*owned);
    return CompiledAccess::load(catalogue, std::move(owned), view, scope);
}

// The caller's `owner` must keep `bytes` alive; the catalogue holds it once the checking pass
// succeeds.
bool loadCompiledCatalogue(Catalogue& catalogue, std::shared_ptr<const void> owner, std::string_view bytes,
                           const CatalogueScope& scope) {
    return CompiledAccess::load(catalogue, std::move(owner), bytes, scope);
}

}  // namespace dudaz
