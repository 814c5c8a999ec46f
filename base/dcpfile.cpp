#include "base/dcpfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <utility>

#include "base/atomic_replace.h"
#include "base/platform.h"

namespace dudaz {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::uint64_t kOwnedBitLimit = 0x80000000u;  // larger files are refused by the model

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name written into a head must read back as the same name.
bool usableSectionName(std::string_view name)
{
    return !hasLineBreak(name) && name.find(']') == std::string_view::npos;
}

// A key written into a setting line must read back as the same key: no '='
// after the mark of a deleted setting, and no '[' that would make a head.
bool usableKey(std::string_view key)
{
    if (hasLineBreak(key) || (!key.empty() && key.front() == '['))
        return false;
    std::string_view rest = key;
    if (rest.size() >= 2 && rest[0] == ';' && rest[1] == '=')
        rest.remove_prefix(2);
    return rest.find('=') == std::string_view::npos;
}

std::string prefixed(std::string_view mark, std::string_view name)
{
    std::string out;
    out.reserve(mark.size() + name.size());
    out.append(mark);
    out.append(name);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimEndBlanks(std::string_view text)
{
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

Classified classify(std::string_view line)
{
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
    if (line.size() >= 2 && line[0] == ';' && line[1] == '=' && (line.size() == 2 || line[2] != '='))
        from = 2;
    const auto eq = line.find('=', from);
    if (eq != std::string_view::npos && line.substr(from, eq - from).find('<') == std::string_view::npos) {
        c.type = LineType::Setting;
        c.nameSize = trimEndBlanks(line.substr(0, eq)).size();
        // ";" and '=' brought together would read back as a deleted setting.
        if (c.nameSize == 1 && line[0] == ';')
            c.nameSize = eq;
        c.restStart = eq;
        return c;
    }
    c.type = line.front() == ';' ? LineType::Comment : LineType::Other;
    return c;
}

// Calls visit(start, size) for every line of the text: split at line feeds,
// carriage returns and line feeds at the end of a line removed, the last line
// needing no line feed.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::size_t stop = end;
        while (stop > start && (text[stop - 1] == '\r' || text[stop - 1] == '\n'))
            --stop;
        visit(start, stop - start);
        start = last ? text.size() : end + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Reading lines into blocks

struct ProfileModel::Parser {
    struct Ref {
        std::size_t section = 0;
        std::size_t entry = kNoEntry;  // kNoEntry: the section's head block
    };
    static constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();

    ProfileModel& model;
    std::vector<Section>& sections;
    Block freshBlock;                // the open block while it is fresh
    bool fresh = false;
    Ref open{0, kNoEntry};           // the open block while it is not fresh
    std::optional<Ref> previous;
    std::size_t pendingBlanks = 0;
    bool moved = false;
    bool commentSeen = false;

    Parser(ProfileModel& m, std::vector<Section>& s) : model(m), sections(s) {}

    Block& blockAt(Ref ref)
    {
        Section& s = sections[ref.section];
        return ref.entry == kNoEntry ? s.head : s.entries[ref.entry].block;
    }
    Block& openBlock() { return fresh ? freshBlock : blockAt(open); }
    void add(Span span, Kind kind) { model.append(openBlock(), model.newText(span, kind)); }
    void startFresh()
    {
        fresh = true;
        freshBlock = Block{};
    }
    void placePending()
    {
        // One blank line trails the previous entry, but only while nothing
        // stands between them: otherwise it would move above those lines.
        if (pendingBlanks > 1 && previous && openBlock().first == kNone) {
            model.append(blockAt(*previous), model.newText(Span{}, Kind::Line));
            --pendingBlanks;
        }
        for (; pendingBlanks > 0; --pendingBlanks)
            add(Span{}, Kind::Line);
    }

    // One line of the text at `line`; `view` is its content.
    void feed(Span line, std::string_view view)
    {
        const Classified c = classify(view);
        const auto sub = [&](std::size_t start, std::size_t size) {
            return Span{line.offset + static_cast<std::uint32_t>(start),
                        (line.size & kOwnedBit) | static_cast<std::uint32_t>(size)};
        };
        switch (c.type) {
        case LineType::Head: {
            sections.push_back(Section{sub(c.nameStart, c.nameSize), Block{}, {}});
            if (!fresh)
                startFresh();
            placePending();
            add(sub(c.restStart, view.size() - c.restStart), Kind::Head);
            sections.back().head = freshBlock;
            previous = Ref{sections.size() - 1, kNoEntry};
            startFresh();
            moved = false;
            break;
        }
        case LineType::Setting: {
            if (!fresh)
                startFresh();
            placePending();
            add(sub(c.restStart, view.size() - c.restStart), Kind::Setting);
            Section& current = sections.back();
            current.entries.push_back(Entry{sub(0, c.nameSize), freshBlock});
            previous = Ref{sections.size() - 1, current.entries.size() - 1};
            startFresh();
            moved = false;
            break;
        }
        case LineType::Comment:
            placePending();
            add(line, Kind::Line);
            commentSeen = true;
            break;
        case LineType::Other:
            placePending();
            add(line, Kind::Line);
            break;
        case LineType::Empty:
            ++pendingBlanks;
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

    void finish()
    {
        if (fresh) {
            Block& target = previous ? blockAt(*previous) : sections.front().head;
            model.appendBlock(target, freshBlock);
        }
        pendingBlanks = 0;
    }
};

// ---------------------------------------------------------------------------
// Text storage

std::string_view ProfileModel::view(Span span) const
{
    const std::uint32_t size = span.size & ~kOwnedBit;
    if (span.size & kOwnedBit)
        return std::string_view(owned_).substr(span.offset, size);
    return std::string_view(buffer_).substr(span.offset, size);
}

ProfileModel::Span ProfileModel::own(std::string_view text)
{
    // `text` may lie in owned_ itself, which append may move.
    const std::string copy(text);
    const auto offset = static_cast<std::uint32_t>(owned_.size());
    owned_.append(copy);
    return Span{offset, static_cast<std::uint32_t>(copy.size()) | kOwnedBit};
}

std::uint32_t ProfileModel::newText(Span span, Kind kind)
{
    texts_.push_back(Text{span, kNone, kind});
    return static_cast<std::uint32_t>(texts_.size() - 1);
}

void ProfileModel::append(Block& block, std::uint32_t text)
{
    texts_[text].next = kNone;
    if (block.first == kNone)
        block.first = text;
    else
        texts_[block.last].next = text;
    block.last = text;
}

void ProfileModel::appendBlock(Block& block, Block& moved)
{
    if (moved.first == kNone)
        return;
    if (block.first == kNone)
        block.first = moved.first;
    else
        texts_[block.last].next = moved.first;
    block.last = moved.last;
    moved = Block{};
}

void ProfileModel::insertBefore(Block& block, Kind kind, std::string_view text)
{
    const std::uint32_t added = newText(own(text), Kind::Line);
    std::uint32_t before = kNone;
    for (std::uint32_t i = block.first; i != kNone; before = i, i = texts_[i].next) {
        if (texts_[i].kind == kind) {
            texts_[added].next = i;
            if (before == kNone)
                block.first = added;
            else
                texts_[before].next = added;
            return;
        }
    }
    append(block, added);
}

void ProfileModel::placeHistory(Block& block, Kind before, History history)
{
    if (history)
        insertBefore(block, before, *history);
}

// ---------------------------------------------------------------------------
// Loading and writing

bool ProfileModel::load(std::string bytes)
{
    buffer_.clear();
    owned_.clear();
    texts_.clear();
    sections_.assign(1, Section{});
    if (bytes.size() >= kOwnedBit)
        return false;
    buffer_ = std::move(bytes);
    const std::string_view all(buffer_);
    texts_.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    Parser parser(*this, sections_);
    forEachLine(all, [&](std::size_t start, std::size_t size) {
        const Span line{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size)};
        parser.feed(line, all.substr(start, size));
    });
    parser.finish();
    return true;
}

std::size_t ProfileModel::blockSize(const Block& block, std::size_t nameSize) const
{
    std::size_t size = 0;
    for (std::uint32_t i = block.first; i != kNone; i = texts_[i].next) {
        const Text& t = texts_[i];
        size += (t.span.size & ~kOwnedBit) + kCrLf.size();
        if (t.kind == Kind::Head)
            size += 1 + nameSize;
        else if (t.kind == Kind::Setting)
            size += nameSize;
    }
    return size;
}

void ProfileModel::writeBlock(std::string& out, const Block& block, std::string_view name) const
{
    for (std::uint32_t i = block.first; i != kNone; i = texts_[i].next) {
        const Text& t = texts_[i];
        if (t.kind == Kind::Head) {
            out += '[';
            out += name;
        } else if (t.kind == Kind::Setting) {
            out += name;
        }
        out += view(t.span);
        out += kCrLf;
    }
}

std::vector<std::size_t> ProfileModel::writingOrder() const
{
    // Sections named "end" close the file whatever their place in the model;
    // all of them, in their order, so that writing a written file again keeps it.
    std::vector<std::size_t> order;
    std::vector<std::size_t> ends;
    order.reserve(sections_.size());
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i != 0 && equalNoCase(view(sections_[i].name), "end"))
            ends.push_back(i);
        else
            order.push_back(i);
    }
    order.insert(order.end(), ends.begin(), ends.end());
    return order;
}

std::string ProfileModel::text() const
{
    const std::vector<std::size_t> order = writingOrder();
    std::size_t size = 0;
    for (const std::size_t i : order) {
        const Section& s = sections_[i];
        size += blockSize(s.head, view(s.name).size());
        for (const Entry& e : s.entries)
            size += blockSize(e.block, view(e.key).size());
    }
    std::string out;
    out.reserve(size);
    for (const std::size_t i : order) {
        const Section& s = sections_[i];
        writeBlock(out, s.head, view(s.name));
        for (const Entry& e : s.entries)
            writeBlock(out, e.block, view(e.key));
    }
    return out;
}

int ProfileModel::writeText(const std::function<int(std::string_view)>& sink) const
{
    // Pieces of about this size keep the writes large and the memory small.
    constexpr std::size_t kPiece = 1 << 18;
    std::string piece;
    piece.reserve(kPiece + 4096);
    for (const std::size_t i : writingOrder()) {
        const Section& s = sections_[i];
        writeBlock(piece, s.head, view(s.name));
        for (const Entry& e : s.entries) {
            if (piece.size() >= kPiece) {
                if (int rc = sink(piece); rc != 0)
                    return rc;
                piece.clear();
            }
            writeBlock(piece, e.block, view(e.key));
        }
    }
    return piece.empty() ? 0 : sink(piece);
}

// ---------------------------------------------------------------------------
// Look-ups

ProfileModel::Section* ProfileModel::findSection(std::string_view name)
{
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (equalNoCase(view(sections_[i].name), name))
            return &sections_[i];
    return nullptr;
}

const ProfileModel::Section* ProfileModel::findSection(std::string_view name) const
{
    return const_cast<ProfileModel*>(this)->findSection(name);
}

ProfileModel::Entry* ProfileModel::findEntry(Section& section, std::string_view key,
                                             const ProfileModel& model)
{
    for (Entry& e : section.entries)
        if (equalNoCase(model.view(e.key), key))
            return &e;
    return nullptr;
}

std::vector<std::string> ProfileModel::sectionNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        const auto name = view(sections_[i].name);
        if (!name.empty() && name.front() != ';')
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileModel::keyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            const auto key = view(e.key);
            if (!key.empty() && key.front() != ';')
                names.emplace_back(key);
        }
    }
    return names;
}

void ProfileModel::sectionLines(std::string& out, const Section& section, std::string_view headName,
                                std::string_view headPrefix) const
{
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

std::optional<std::string> ProfileModel::sectionText(std::string_view section) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    std::string_view name = section;
    if (!name.empty() && name.front() == ';')
        name.remove_prefix(1);
    std::string out;
    sectionLines(out, *s, name, "[");
    return out;
}

std::optional<std::string> ProfileModel::value(std::string_view section, std::string_view key) const
{
    auto* self = const_cast<ProfileModel*>(this);
    Section* s = self->findSection(section);
    if (!s)
        return std::nullopt;
    const Entry* e = findEntry(*s, key, *this);
    if (!e)
        return std::nullopt;
    for (std::uint32_t i = e->block.first; i != kNone; i = texts_[i].next)
        if (texts_[i].kind == Kind::Setting)
            return std::string(view(texts_[i].span).substr(1));
    return std::string();
}

std::string ProfileModel::allSectionsText(std::string_view section) const
{
    std::string out;
    bool first = true;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        if (!equalNoCase(view(sections_[i].name), section))
            continue;
        sectionLines(out, sections_[i], section, first ? "[" : ";[");
        first = false;
    }
    return out;
}

std::vector<std::string> ProfileModel::allValues(std::string_view section, std::string_view key) const
{
    std::vector<std::string> values;
    const Section* s = findSection(section);
    if (!s)
        return values;
    for (const Entry& e : s->entries) {
        if (!equalNoCase(view(e.key), key))
            continue;
        for (std::uint32_t i = e.block.first; i != kNone; i = texts_[i].next)
            if (texts_[i].kind == Kind::Setting)
                values.emplace_back(view(texts_[i].span).substr(1));
    }
    return values;
}

// ---------------------------------------------------------------------------
// Changes

bool ProfileModel::updateSetting(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value, History history)
{
    if (hasLineBreak(section) || (key && !usableKey(*key)) || (value && hasLineBreak(*value)))
        return false;
    const bool noValue = !value || *value == " ";
    const auto settingText = [&] {
        std::string text = "=";
        if (noValue) {
            text += ' ';
        } else {
            std::string_view v = *value;
            while (!v.empty() && v.front() == '=')
                v.remove_prefix(1);
            text += v;
        }
        return text;
    };
    const auto newSetting = [&](Section& s) {
        Entry e{own(*key), Block{}};
        append(e.block, newText(own(settingText()), Kind::Setting));
        placeHistory(e.block, Kind::Setting, history);
        s.entries.push_back(e);
    };

    Section* s = findSection(section);
    if (!s) {
        if (!usableSectionName(section))
            return false;
        Section added{own(section), Block{}, {}};
        append(added.head, newText(Span{}, Kind::Line));
        append(added.head, newText(own("]"), Kind::Head));
        if (key) {
            newSetting(added);
        } else if (!noValue) {
            append(added.head, newText(own(*value), Kind::Line));
            if (history) {
                // Above the new line: between the head and it.
                const std::uint32_t line = added.head.last;
                const std::uint32_t comment = newText(own(*history), Kind::Line);
                std::uint32_t head = added.head.first;
                while (texts_[head].next != line)
                    head = texts_[head].next;
                texts_[head].next = comment;
                texts_[comment].next = line;
            }
        } else {
            placeHistory(added.head, Kind::Head, history);
        }
        sections_.push_back(std::move(added));
        return true;
    }

    if (key) {
        Entry* e = findEntry(*s, *key, *this);
        if (!e) {
            newSetting(*s);
            return true;
        }
        if (!value) {
            e->key = own(prefixed(";=", view(e->key)));
        } else {
            const Span text = own(settingText());
            bool replaced = false;
            for (std::uint32_t i = e->block.first; i != kNone; i = texts_[i].next) {
                if (texts_[i].kind == Kind::Setting) {
                    texts_[i].span = text;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                append(e->block, newText(text, Kind::Setting));
        }
        placeHistory(e->block, Kind::Setting, history);
        return true;
    }

    if (!value) {
        s->name = own(prefixed(";", view(s->name)));
        placeHistory(s->head, Kind::Head, history);
    } else if (*value == " ") {
        placeHistory(s->head, Kind::Head, history);
    } else {
        append(s->head, newText(own(*value), Kind::Line));
    }
    return true;
}

std::vector<ProfileModel::Section> ProfileModel::parseText(std::string_view text)
{
    std::vector<Section> parsed(1);
    Parser parser(*this, parsed);
    const Span whole = own(text);
    const std::string copy(text);  // the lines are classified on this; owned_ may move
    bool blankBefore = false;
    forEachLine(copy, [&](std::size_t start, std::size_t size) {
        const std::string_view line = std::string_view(copy).substr(start, size);
        // Every head gets an empty line before it unless one is there already.
        if (!line.empty() && line.front() == '[' && !blankBefore)
            parser.feed(Span{}, {});
        blankBefore = line.empty();
        parser.feed(Span{whole.offset + static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(size) | kOwnedBit},
                    line);
    });
    parser.finish();
    return parsed;
}

bool ProfileModel::replaceSection(std::string_view section, std::optional<std::string_view> text,
                                  History history)
{
    if (!usableSectionName(section))
        return false;
    std::size_t index = 0;
    for (std::size_t i = 1; i < sections_.size() && index == 0; ++i)
        if (equalNoCase(view(sections_[i].name), section))
            index = i;
    if (index == 0) {
        sections_.push_back(Section{own(section), Block{}, {}});
        index = sections_.size() - 1;
    }
    Section replaced{sections_[index].name, Block{}, {}};
    std::vector<Section> before;
    std::vector<Section> after;
    if (text) {
        std::vector<Section> parsed = parseText(*text);
        bool ownSeen = false;
        // The text's opening lines go with its first section.
        Block opening = parsed.front().head;
        std::vector<Entry> openingEntries = std::move(parsed.front().entries);
        const auto takeOpening = [&](Section& s) {
            appendBlock(opening, s.head);
            s.head = opening;
            opening = Block{};
            s.entries.insert(s.entries.begin(), openingEntries.begin(), openingEntries.end());
            openingEntries.clear();
        };
        if (parsed.size() == 1) {
            takeOpening(replaced);
        }
        for (std::size_t i = 1; i < parsed.size(); ++i) {
            Section& s = parsed[i];
            if (i == 1)
                takeOpening(s);
            const auto name = view(s.name);
            const auto ownName = view(replaced.name);
            const bool isOwn =
                name.size() <= ownName.size() && equalNoCase(name, ownName.substr(0, name.size()));
            if (isOwn) {
                ownSeen = true;
                appendBlock(replaced.head, s.head);
                for (Entry& e : s.entries)
                    replaced.entries.push_back(e);
            } else if (ownSeen) {
                after.push_back(std::move(s));
            } else {
                before.push_back(std::move(s));
            }
        }
    }
    placeHistory(replaced.head, Kind::Head, history);
    sections_[index] = std::move(replaced);
    // Sections named in the text keep the text's order around the replaced one.
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                     std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index),
                     std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
    return true;
}

bool ProfileModel::moveSection(std::string_view section, std::size_t from, std::size_t to,
                               History history)
{
    Section* s = findSection(section);
    if (!s)
        return false;
    const std::size_t count = sections_.size() - 1;
    if (from >= count || to >= count || &sections_[from + 1] != s)
        return false;
    if (from == to)
        return true;
    Section moving = std::move(sections_[from + 1]);
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(from + 1));
    placeHistory(moving.head, Kind::Head, history);
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(to + 1), std::move(moving));
    return true;
}

bool ProfileModel::moveSetting(std::string_view section, std::string_view key, std::size_t from,
                               std::size_t to, History history)
{
    Section* s = findSection(section);
    if (!s)
        return false;
    Entry* e = findEntry(*s, key, *this);
    if (!e)
        return false;
    auto& entries = s->entries;
    if (from >= entries.size() || to >= entries.size() || &entries[from] != e)
        return false;
    if (from == to)
        return true;
    Entry moving = entries[from];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
    placeHistory(moving.block, Kind::Setting, history);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), moving);
    return true;
}

bool ProfileModel::renameSection(std::string_view section, std::string_view newName, History history)
{
    if (!usableSectionName(newName))
        return false;
    Section* s = findSection(section);
    if (!s)
        return false;
    s->name = own(newName);
    placeHistory(s->head, Kind::Head, history);
    return true;
}

bool ProfileModel::renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                                 History history)
{
    if (!usableKey(newKey))
        return false;
    Section* s = findSection(section);
    if (!s)
        return false;
    Entry* e = findEntry(*s, key, *this);
    if (!e)
        return false;
    e->key = own(newKey);
    placeHistory(e->block, Kind::Setting, history);
    return true;
}

bool ProfileModel::restoreEntry(std::string_view section, std::optional<std::string_view> key,
                                History history)
{
    if (key) {
        if (key->size() < 2 || key->substr(0, 2) != ";=")
            return false;
        Section* s = findSection(section);
        if (!s)
            return false;
        Entry* e = findEntry(*s, *key, *this);
        if (!e)
            return false;
        const std::string restored(view(e->key).substr(2));
        if (!usableKey(restored))
            return false;
        e->key = own(restored);
        placeHistory(e->block, Kind::Setting, history);
        return true;
    }
    if (section.empty() || section.front() != ';')
        return false;
    Section* s = findSection(section);
    if (!s)
        return false;
    s->name = own(std::string(view(s->name).substr(1)));
    placeHistory(s->head, Kind::Head, history);
    return true;
}

bool ProfileModel::deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                    History history, bool& marked)
{
    marked = false;
    if (key) {
        Section* s = findSection(section);
        if (!s)
            return false;
        bool first = true;
        for (Entry& e : s->entries) {
            if (!equalNoCase(view(e.key), *key))
                continue;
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
        return true;
    }
    bool first = true;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        Section& s = sections_[i];
        if (!equalNoCase(view(s.name), section))
            continue;
        if (first) {
            first = false;
            continue;
        }
        s.name = own(prefixed(";", view(s.name)));
        placeHistory(s.head, Kind::Head, history);
        marked = true;
    }
    return true;
}

// ---------------------------------------------------------------------------
// DCpfile

DCpfile::DCpfile(std::string_view path) : DCrfile(path, kRead)
{
    targetPath_ = this->path();
    // Written where it was read, whatever the current directory is by then.
    writePath_ = makeAbsolute(toOpenPath(targetPath_), currentDirectory());
    if (errorState() != kUsable)
        return;
    // Only a regular file is an ini file: a folder opens for reading here.
    struct stat st {};
    if (stream() == nullptr || ::fstat(::fileno(stream()), &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        setErrorState(kOpenFailed);
        return;
    }
    if (static_cast<std::uint64_t>(st.st_size) >= kOwnedBitLimit) {
        close();
        setErrorState(kEmptyOrShort);
        return;
    }
    // Straight into the buffer; a file that grows meanwhile is read to its end.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = readBytes(bytes.data() + done, bytes.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    char chunk[4096];
    for (std::size_t n; (n = readBytes(chunk, sizeof chunk)) != 0;)
        bytes.append(chunk, n);
    // A short read would write back a cut file: such a file is not used.
    const bool failed = stream() == nullptr || std::ferror(stream()) != 0;
    close();
    if (failed || !model_.load(std::move(bytes)))
        setErrorState(kEmptyOrShort);
}

int DCpfile::write()
{
    if (!changed_)
        return 0;
    const std::string& target = writePath_;
    if (newPath_.empty())
        newPath_ = newFilePath(target);
    // A ".new" file removed or overwritten since it was written (another file
    // of the same base name, a user) is written again from the model.
    struct stat st {};
    if (newFileComplete_ && (::stat(newPath_.c_str(), &st) != 0 || st.st_dev != newDevice_ ||
                             st.st_ino != newInode_ || st.st_size != newSize_))
        newFileComplete_ = false;
    if (!newFileComplete_) {
        const int rc = writeNewFileFrom(
            newPath_, [this](const ByteSink& sink) { return model_.writeText(sink); }, target);
        if (rc != 0) {
            writePending_ = true;
            return rc;
        }
        newFileComplete_ = true;
        if (::stat(newPath_.c_str(), &st) == 0) {
            newDevice_ = st.st_dev;
            newInode_ = st.st_ino;
            newSize_ = st.st_size;
        }
    }
    const int rc = replaceWithNew(target, newPath_);
    if (rc != 0) {
        writePending_ = true;
        return rc;
    }
    writePending_ = false;
    newFileComplete_ = false;
    changed_ = false;
    return 0;
}

// ---------------------------------------------------------------------------
// The process-wide updater state

namespace {

struct OpenProfile {
    std::string exact;  // absolute, '/' separated
    bool hasIdentity = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<DCpfile> file;
};

struct UpdaterState {
    std::vector<OpenProfile> open;
    std::optional<std::string> history;
    int failureCode = 0;
    std::optional<std::string> failedPath;
    std::optional<std::string> failedNewPath;
};

UpdaterState& state()
{
    static UpdaterState s;
    return s;
}

struct PathIdentity {
    std::string exact;
    bool hasIdentity = false;
    dev_t device = 0;
    ino_t inode = 0;
};

PathIdentity identify(std::string_view path)
{
    PathIdentity id;
    const std::string openPath = toOpenPath(expandEnvironment(path));
    id.exact = makeAbsolute(openPath, currentDirectory());
    struct stat st {};
    if (::stat(openPath.c_str(), &st) == 0) {
        id.hasIdentity = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    return id;
}

// Spellings that differ in case, separators or relative form meet the same
// model; on a file system that tells case apart, two files that both exist are
// never taken for one.
std::vector<OpenProfile>::iterator findOpen(std::string_view path)
{
    auto& open = state().open;
    const PathIdentity id = identify(path);
    for (auto it = open.begin(); it != open.end(); ++it) {
        const bool bothKnown = id.hasIdentity && it->hasIdentity;
        if (bothKnown && it->device == id.device && it->inode == id.inode)
            return it;
        if (it->exact == id.exact)
            return it;
        if (lowerAscii(it->exact) == lowerAscii(id.exact) && !bothKnown)
            return it;
    }
    return open.end();
}

DCpfile* profileFor(std::string_view path)
{
    if (path.empty())
        return nullptr;
    auto it = findOpen(path);
    if (it != state().open.end())
        return it->file.get();
    auto file = std::make_unique<DCpfile>(path);
    if (file->errorState() != DCfile::kUsable)
        return nullptr;
    const PathIdentity id = identify(path);
    OpenProfile entry{id.exact, id.hasIdentity, id.device, id.inode, std::move(file)};
    state().open.push_back(std::move(entry));
    return state().open.back().file.get();
}

ProfileModel::History currentHistory()
{
    const auto& h = state().history;
    return h ? ProfileModel::History(*h) : std::nullopt;
}

// The changing entry points leave a model alone while its changes wait on
// disk, so that a caller repeating the change does not apply it twice.
template <typename Change>
bool change(std::string_view path, Change&& apply)
{
    DCpfile* file = profileFor(path);
    if (!file)
        return false;
    if (file->writePending() && file->changed())
        return true;
    if (!apply(file->model()))
        return false;
    file->setChanged();
    return true;
}

} // namespace

std::optional<std::string> readSetting(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::string_view path)
{
    const DCpfile* file = profileFor(path);
    if (!file)
        return std::nullopt;
    const auto found = key.empty() ? file->model().sectionText(section) : file->model().value(section, key);
    return found ? *found : std::string(defaultValue);
}

std::optional<std::vector<std::string>> readSettingNames(std::optional<std::string_view> section,
                                                         std::string_view path)
{
    const DCpfile* file = profileFor(path);
    if (!file)
        return std::nullopt;
    return section ? file->model().keyNames(*section) : file->model().sectionNames();
}

std::optional<std::string> readSection(std::string_view section, std::string_view path)
{
    const DCpfile* file = profileFor(path);
    if (!file)
        return std::nullopt;
    return file->model().allSectionsText(section);
}

std::optional<std::vector<std::string>> readSection(std::string_view section, std::string_view key,
                                                    std::string_view path)
{
    const DCpfile* file = profileFor(path);
    if (!file)
        return std::nullopt;
    return file->model().allValues(section, key);
}

bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value, std::string_view path)
{
    return change(path, [&](ProfileModel& m) { return m.updateSetting(section, key, value, currentHistory()); });
}

bool replaceSection(std::string_view section, std::optional<std::string_view> text, std::string_view path)
{
    return change(path, [&](ProfileModel& m) { return m.replaceSection(section, text, currentHistory()); });
}

bool moveSection(std::string_view section, std::size_t from, std::size_t to, std::string_view path)
{
    // Equal positions change nothing, but the file must still be readable.
    if (from == to)
        return profileFor(path) != nullptr;
    return change(path, [&](ProfileModel& m) { return m.moveSection(section, from, to, currentHistory()); });
}

bool moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                 std::string_view path)
{
    if (from == to)
        return profileFor(path) != nullptr;
    return change(path,
                  [&](ProfileModel& m) { return m.moveSetting(section, key, from, to, currentHistory()); });
}

bool renameSection(std::string_view section, std::string_view newName, std::string_view path)
{
    return change(path, [&](ProfileModel& m) { return m.renameSection(section, newName, currentHistory()); });
}

bool renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                   std::string_view path)
{
    return change(path, [&](ProfileModel& m) { return m.renameSetting(section, key, newKey, currentHistory()); });
}

bool restoreEntry(std::string_view section, std::optional<std::string_view> key, std::string_view path)
{
    return change(path, [&](ProfileModel& m) { return m.restoreEntry(section, key, currentHistory()); });
}

bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key, std::string_view path)
{
    DCpfile* file = profileFor(path);
    if (!file)
        return false;
    bool marked = false;
    const bool ok = file->model().deleteDuplicates(section, key, currentHistory(), marked);
    if (marked)
        file->markChangedAfterNewFile();
    return ok;
}

bool flushProfile(std::string_view path)
{
    auto& s = state();
    auto it = findOpen(path);
    if (it == s.open.end())
        return false;
    DCpfile& file = *it->file;
    const bool hadChanges = file.changed();
    const bool hadNewFile = file.newFileComplete();
    const int rc = file.write();
    // The comment belonged to the changes now written.
    if ((!hadNewFile && file.newFileComplete()) || (rc == 0 && hadChanges))
        s.history.reset();
    if (rc != 0) {
        s.failureCode = rc;
        s.failedPath = file.targetPath();
        s.failedNewPath = file.newPath();
        return false;
    }
    if (hadChanges) {
        s.failureCode = 0;
        s.failedPath.reset();
        s.failedNewPath.reset();
    }
    s.open.erase(it);
    return true;
}

void setHistoryComment(std::optional<std::string_view> text)
{
    // An emptied comment is no comment: it would put blank lines above changes.
    if (text)
        text = text->substr(0, text->find_first_of("\r\n"));
    if (text && !text->empty())
        state().history = std::string(*text);
    else
        state().history.reset();
}

std::optional<std::string> historyComment() { return state().history; }

int lastFlushError() { return state().failureCode; }

bool hasWritePending()
{
    for (const auto& p : state().open)
        if (p.file->writePending())
            return true;
    return false;
}

bool writePending(std::string_view path)
{
    auto it = findOpen(path);
    return it != state().open.end() && it->file->writePending();
}

std::optional<std::string> failedProfilePath() { return state().failedPath; }

std::optional<std::string> pendingNewPath() { return state().failedNewPath; }

void resetProfiles()
{
    auto& s = state();
    s.open.clear();
    s.history.reset();
    s.failureCode = 0;
    s.failedPath.reset();
    s.failedNewPath.reset();
}

} // namespace dudaz
