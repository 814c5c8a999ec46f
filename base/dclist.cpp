/*
 * Implements case-insensitive wildcard matching, a name hash and two lists. DCnamelist is a doubly
 * linked list of optional names with numbers; DCintlist is a flat list of value-number pairs.
 * DCnamelist owns its entries through each entry's next_ pointer, with prev_ and last_ as plain
 * back links. Past kIndexThreshold entries it also keeps buckets by name hash and by number, which
 * hold entries in list order, so a bucket search finds the same first entry a list walk would.
 * Appending updates the buckets in place; inserting elsewhere, renaming or renumbering only marks
 * them stale, and the next indexed look-up rebuilds them.
 */
#include "base/dclist.h"

#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

namespace {

// The pattern rules with an explicit list of branches, so that a pattern full
// of '*' cannot exhaust the stack. A '*' branches into every non-empty tail of
// the text after the character it takes; ranges of tails wait on the list,
// shortest first, and a '*' never queues the same tail twice. The work has a
// ceiling, past which the text does not match.
bool wildFrom(std::string_view pattern, std::string_view text) {
    // A branch tries one pattern position against each text position from tail up to, but not
    // including, tailEnd, advancing tail as each one is taken.
    struct Branch {
        std::size_t pattern, tail, tailEnd;
    };
    // The single starting branch matches pattern position 0 against text position 0 only.
    std::vector<Branch> pending{{0, 0, 1}};
    // For each pattern position, the lowest tail already queued for a '*' there; starting at the
    // text length means nothing is queued yet.
    std::vector<std::size_t> lowestTail(pattern.size() + 1, text.size());
    // 2^22 steps, counted across all branches together.
    std::size_t budget = std::size_t{1} << 22;
    while (!pending.empty()) {
        Branch& top = pending.back();
        std::size_t p = top.pattern;
        // Example: for pattern "*x" and text "abx", the '*' queues {1, 1, 3}; tail 1 fails on 'b',
        // and tail 2 matches 'x' and reaches the end of both.
        std::size_t t = top.tail++;
        // The branch leaves the list once its last tail is taken; top is not read after this.
        if (top.tail >= top.tailEnd) pending.pop_back();
        for (;;) {
            if (budget-- == 0) return false;
            if (t == text.size()) {
                std::size_t rest = pattern.size() - p;
                // When the text is used up, it is a match if the pattern is too, or if only a
                // single '*' or '?' is left, so "ab*" matches "ab".
                if (rest == 0 || (rest == 1 && (pattern[p] == '*' || pattern[p] == '?'))) return true;
                break;
            }
            if (p == pattern.size()) break;
            char pc = pattern[p];
            char tc = text[t];
            if (pc == tc || lowerAsciiChar(pc) == lowerAsciiChar(tc) || pc == '?') {
                ++p;
                ++t;
                continue;
            }
            if (pc != '*') break;
            // A final '*' takes the character at t and every remaining one, which is at least one.
            if (p + 1 == pattern.size()) return true;
            // The '*' has taken the character at t; the rest of the pattern is tried from each
            // later position short of the text end, so every queued tail holds at least one
            // character.
            std::size_t from = t + 1;
            // Only positions below those already queued for this '*' are added, so reaching the
            // same '*' from another branch adds no repeated tails.
            if (from < lowestTail[p]) {
                pending.push_back(Branch{p + 1, from, lowestTail[p]});
                lowestTail[p] = from;
            }
            break;
        }
    }
    return false;
}

}  // namespace

bool wildMatch(std::string_view pattern, std::string_view text) { return wildFrom(pattern, text); }

// A missing name never matches.
bool wildMatch(std::string_view pattern, const std::optional<std::string>& text) {
    return text.has_value() && wildFrom(pattern, *text);
}

// Masking with 0x5F clears the case bit of ASCII letters (and the high bit), so names differing
// only in letter case hash alike; the result lies in 0..250. Example: "a" gives 65, and "ab" gives
// (66 + 65 * 32) % 251 = 138.
unsigned nameHash(std::string_view name) {
    unsigned h = 0;
    for (char c : name)
        h = ((static_cast<unsigned char>(c) & 0x5Fu) + h * 32u) % 251u;
    return h;
}

DCnamelist::DCnamelist() = default;

DCnamelist::~DCnamelist() { clear(); }

DCnamelist::DCnamelist(DCnamelist&& other) noexcept { *this = std::move(other); }

// Leaves other empty but usable; its head_ is emptied by the move.
DCnamelist& DCnamelist::operator=(DCnamelist&& other) noexcept {
    if (this != &other) {
        clear();
        head_ = std::move(other.head_);
        last_ = other.last_;
        count_ = other.count_;
        indexed_ = other.indexed_;
        stale_ = other.stale_;
        nameBuckets_ = std::move(other.nameBuckets_);
        numberBuckets_ = std::move(other.numberBuckets_);
        other.last_ = nullptr;
        other.count_ = 0;
        other.indexed_ = false;
        other.stale_ = false;
        other.nameBuckets_.clear();
        other.numberBuckets_.clear();
    }
    return *this;
}

// Appends at the end when before is null, else inserts ahead of before, which must be in this
// list; the new entry is owned by the previous entry's next_ or by head_.
DCnamelist::Entry* DCnamelist::link(std::optional<std::string_view> name, int number, Entry* before) {
    auto owned = std::make_unique<Entry>();
    Entry* entry = owned.get();
    if (name) entry->name = std::string(*name);
    entry->number = number;
    entry->hash = name ? nameHash(*name) : 0;
    if (!before) {
        entry->prev_ = last_;
        if (last_)
            last_->next_ = std::move(owned);
        else
            head_ = std::move(owned);
        last_ = entry;
    } else {
        Entry* prev = before->prev_;
        // The owner pointer that currently holds before, so the new entry takes its place in the
        // chain.
        std::unique_ptr<Entry>& slot = prev ? prev->next_ : head_;
        owned->next_ = std::move(slot);
        owned->prev_ = prev;
        before->prev_ = entry;
        slot = std::move(owned);
    }
    ++count_;
    noteAdded(entry, before == nullptr);
    return entry;
}

// The index is built only once the count passes kIndexThreshold, and it then stays on, even
// through clear.
void DCnamelist::noteAdded(Entry* entry, bool atEnd) {
    if (!indexed_) {
        if (count_ > kIndexThreshold) {
            indexed_ = true;
            rebuildIndex();
        }
        return;
    }
    if (!atEnd || stale_) {
        stale_ = true;  // bucket order must follow list order; rebuild on next use
        return;
    }
    // An entry appended at the end goes last in its buckets, which keeps them in list order.
    nameBuckets_[entry->hash].push_back(entry);
    numberBuckets_[numberBucket(entry->number)].push_back(entry);
}

// Called from const look-ups, which rebuild lazily.
void DCnamelist::rebuildIndex() const {
    nameBuckets_.assign(kNameBuckets, {});
    numberBuckets_.assign(kNumberBuckets, {});
    for (Entry* e = head_.get(); e; e = e->next_.get()) {
        nameBuckets_[e->hash].push_back(e);
        numberBuckets_[numberBucket(e->number)].push_back(e);
    }
    stale_ = false;
}

void DCnamelist::unlink(Entry* entry) {
    // Stale buckets are rebuilt from the list anyway, so they need no pruning.
    if (indexed_ && !stale_) {
        auto drop = [entry](std::vector<Entry*>& bucket) {
            for (auto it = bucket.begin(); it != bucket.end(); ++it)
                if (*it == entry) {
                    bucket.erase(it);
                    return;
                }
        };
        drop(nameBuckets_[entry->hash]);
        drop(numberBuckets_[numberBucket(entry->number)]);
    }
    Entry* prev = entry->prev_;
    std::unique_ptr<Entry>& slot = prev ? prev->next_ : head_;
    // doomed is released when the function ends, after its successor has been moved out, so only
    // this entry is freed.
    std::unique_ptr<Entry> doomed = std::move(slot);
    slot = std::move(doomed->next_);
    if (slot)
        slot->prev_ = prev;
    else
        last_ = prev;
    --count_;
}

void DCnamelist::add(std::optional<std::string_view> name, int number) {
    // An entry needs a non-empty name or a non-zero number; otherwise nothing is added.
    if ((!name || name->empty()) && number == 0) return;
    link(name, number, nullptr);
}

// Unlike add, rejects an empty name even with a non-zero number.
void DCnamelist::addCopy(std::string_view name, int number) {
    if (name.empty()) return;
    link(name, number, nullptr);
}

void DCnamelist::prepend(std::optional<std::string_view> name, int number) {
    if ((!name || name->empty()) && number == 0) return;
    // On an empty list head_ is null, and the entry is appended.
    link(name, number, head_.get());
}

void DCnamelist::insertBefore(std::optional<std::string_view> name, int number, int before) {
    if ((!name || name->empty()) && number == 0) return;
    // When no entry has the number before, the new entry goes to the end.
    link(name, number, const_cast<Entry*>(findEntry(before)));
}

// The first entry with the number is renamed; without one, a new entry is appended. The hash
// changes, so the name buckets go stale.
void DCnamelist::setName(std::string_view name, int number) {
    if (name.empty()) return;
    Entry* entry = const_cast<Entry*>(findEntry(number));
    if (!entry) {
        link(name, number, nullptr);
        return;
    }
    entry->name = std::string(name);
    entry->hash = nameHash(name);
    if (indexed_) stale_ = true;
}

// Only the first entry with oldNumber is renumbered; 0 on either side is refused.
bool DCnamelist::renumber(int newNumber, int oldNumber) {
    if (newNumber == 0 || oldNumber == 0) return false;
    Entry* entry = const_cast<Entry*>(findEntry(oldNumber));
    if (!entry) return false;
    entry->number = newNumber;
    if (indexed_) stale_ = true;
    return true;
}

void DCnamelist::remove(int number) {
    if (Entry* entry = const_cast<Entry*>(findEntry(number))) unlink(entry);
}

void DCnamelist::clear() {
    // Unlinked one by one: a long chain of owners must not recurse on release.
    while (head_)
        head_ = std::move(head_->next_);
    last_ = nullptr;
    count_ = 0;
    // indexed_ stays set, so the emptied buckets keep serving the list as it refills.
    if (indexed_) {
        nameBuckets_.assign(kNameBuckets, {});
        numberBuckets_.assign(kNumberBuckets, {});
        stale_ = false;
    }
}

const DCnamelist::Entry* DCnamelist::scanNumber(int number) const {
    for (const Entry* e = head_.get(); e; e = e->next_.get())
        if (e->number == number) return e;
    return nullptr;
}

// The first entry in list order with the number, or null for 0; once stale buckets are rebuilt,
// bucket order matches list order.
const DCnamelist::Entry* DCnamelist::findEntry(int number) const {
    if (number == 0) return nullptr;
    if (!indexed_) return scanNumber(number);
    if (stale_) rebuildIndex();
    for (const Entry* e : numberBuckets_[numberBucket(number)])
        if (e->number == number) return e;
    return nullptr;
}

std::optional<std::string> DCnamelist::getName(int number) const {
    const Entry* entry = findEntry(number);
    if (!entry) return std::nullopt;
    return entry->name;
}

// Case-insensitive, first in list order; 0 for an empty or absent name.
int DCnamelist::getNumber(std::string_view name) const {
    if (name.empty()) return 0;
    unsigned hash = nameHash(name);
    if (indexed_) {
        if (stale_) rebuildIndex();
        for (const Entry* e : nameBuckets_[hash])
            if (e->name && sameNoCase(*e->name, name)) return e->number;
        return 0;
    }
    for (const Entry* e = head_.get(); e; e = e->next_.get())
        if (e->hash == hash && e->name && sameNoCase(*e->name, name)) return e->number;
    return 0;
}

// On a hit, returns the number and points *entry at that entry; on a miss or an empty name,
// returns 0 with *entry at the last entry, or null on an empty list.
int DCnamelist::locate(std::string_view name, const Entry** entry) const {
    const Entry* lastSeen = nullptr;
    if (!name.empty()) {
        unsigned hash = nameHash(name);
        for (const Entry* e = head_.get(); e; e = e->next_.get()) {
            lastSeen = e;
            if (e->hash == hash && e->name && sameNoCase(*e->name, name)) {
                if (entry) *entry = e;
                return e->number;
            }
        }
    }
    if (entry) *entry = last_ ? last_ : lastSeen;
    return 0;
}

// Example: with an entry "ini", the text "base.INI" returns its number; names longer than the text
// are passed over.
int DCnamelist::getNumberBySuffix(std::string_view text) const {
    for (const Entry* e = head_.get(); e; e = e->next_.get()) {
        if (!e->name || e->name->size() > text.size()) continue;
        if (sameNoCase(*e->name, text.substr(text.size() - e->name->size()))) return e->number;
    }
    return 0;
}

// Starting after `after` (from the head when it is null), a caller can feed *match back to walk
// every matching entry in turn; 0 and a null *match when there is none or the pattern is empty.
int DCnamelist::getNumberByPattern(std::string_view pattern, const Entry* after, const Entry** match) const {
    if (match) *match = nullptr;
    if (pattern.empty()) return 0;
    for (const Entry* e = after ? after->next() : head_.get(); e; e = e->next_.get()) {
        if (wildMatch(pattern, e->name)) {
            if (match) *match = e;
            return e->number;
        }
    }
    return 0;
}

int DCnamelist::collectMatches(std::string_view pattern, DCnamelist* target) const {
    if (pattern.empty() || !target) return 0;
    // Matches are collected first, so that a list collecting into itself
    // does not see the copies it adds.
    std::vector<std::string> names;
    // An unnamed entry never matches, so the dereference always sees a name.
    for (const Entry* e = head_.get(); e; e = e->next_.get())
        if (wildMatch(pattern, e->name)) names.push_back(*e->name);
    // New copies are numbered on from the target's count: a target of 3 entries receives 4, 5 and
    // so on.
    int number = static_cast<int>(target->count());
    int added = 0;
    for (const std::string& name : names) {
        // An empty name, which "*" can match, is neither copied nor counted.
        if (name.empty()) continue;
        target->addCopy(name, ++number);
        ++added;
    }
    return added;
}

// Exact names are compared first. The given path is made absolute only on the first named entry
// that misses, and the current directory is read just that once. *last ends at the last named
// entry examined.
int DCnamelist::getNumberByFile(std::string_view path, const Entry** last) const {
    if (last) *last = nullptr;
    unsigned hash = nameHash(path);
    std::optional<std::string> absolutePath;
    std::string cwd;
    for (const Entry* e = head_.get(); e; e = e->next_.get()) {
        if (!e->name) continue;
        if (last) *last = e;
        if (e->hash == hash && sameNoCase(*e->name, path)) return e->number;
        if (!absolutePath) {
            cwd = currentDirectory();
            absolutePath = toOpenPath(makeAbsolute(path, cwd));
        }
        // Both sides go through makeAbsolute against the same directory and then toOpenPath before
        // the case-insensitive compare.
        if (sameNoCase(toOpenPath(makeAbsolute(*e->name, cwd)), *absolutePath)) return e->number;
    }
    return 0;
}

// Unnamed entries are visited too, with nullopt.
void DCnamelist::forEach(const std::function<void(const std::optional<std::string>&, int)>& visitor) const {
    for (const Entry* e = head_.get(); e; e = e->next_.get())
        visitor(e->name, e->number);
}

// A pair with number 0 ends the table, so a table needs no separate count.
void DCintlist::appendTable(std::span<const Pair> pairs) {
    for (const Pair& pair : pairs) {
        if (pair.number == 0) break;
        append(pair.value, pair.number);
    }
}

// Only the first entry of a value is checked. Example: with (7, 1) listed, add(7, 1) changes
// nothing, and add(7, 2) inserts (7, 2) ahead of it, so getNumber(7) then gives 2.
void DCintlist::add(int value, int number) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->value != value) continue;
        if (it->number != number) entries_.insert(it, Entry{value, number});
        return;
    }
    append(value, number);
}

// Replaces the value of the first entry with the number, appending when none has it.
void DCintlist::set(int value, int number) {
    for (Entry& e : entries_)
        if (e.number == number) {
            e.value = value;
            return;
        }
    append(value, number);
}

// 0 stands both for number 0 and for no entry.
int DCintlist::getValue(int number) const {
    if (number == 0) return 0;
    for (const Entry& e : entries_)
        if (e.number == number) return e.value;
    return 0;
}

// The first entry with the value; 0 when there is none.
int DCintlist::getNumber(int value) const {
    for (const Entry& e : entries_)
        if (e.value == value) return e.number;
    return 0;
}

}  // namespace dudaz
