#pragma once
// Numbered lists: texts, pointers and integers under caller-chosen numbers,
// and a plain sequence of items. All keep insertion order and never sort; a
// look-up returns the first match in list order; a miss answers 0 or null;
// names compare without regard to ASCII case. The number 0 means "none" and
// is never found.

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dudaz {

/// Matches `*` and `?` wildcards without regard to ASCII case. A `*` inside
/// the pattern stands for one or more characters, a `*` at its end for any
/// rest including none; a `?` for exactly one character, or none at the very
/// end. An empty pattern matches nothing but an empty text.
bool wildMatch(std::string_view pattern, std::string_view text);
/// A missing (null) text never matches.
bool wildMatch(std::string_view pattern, const std::optional<std::string>& text);
inline bool wildMatch(std::string_view pattern, const std::string& text) {
    return wildMatch(pattern, std::string_view(text));
}
inline bool wildMatch(std::string_view pattern, const char* text) {
    return text != nullptr && wildMatch(pattern, std::string_view(text));
}

/// The name hash, 0 .. 250, that ignores the case of ASCII letters.
unsigned nameHash(std::string_view name);

/// Texts under numbers. Names are stored as copies (the list owns them); an
/// entry may have no name (nullopt). Entry handles stay valid until the entry
/// is removed or the list is cleared.
class DCnamelist {
public:
    struct Entry {
        std::optional<std::string> name;
        int number = 0;
        unsigned hash = 0;
        /// The following entry, or null at the end.
        const Entry* next() const { return next_.get(); }

    private:
        friend class DCnamelist;
        std::unique_ptr<Entry> next_;
        Entry* prev_ = nullptr;
    };

    DCnamelist();
    ~DCnamelist();
    DCnamelist(DCnamelist&&) noexcept;
    DCnamelist& operator=(DCnamelist&&) noexcept;
    DCnamelist(const DCnamelist&) = delete;
    DCnamelist& operator=(const DCnamelist&) = delete;

    /// Appends; does nothing only when the name is missing or empty and the
    /// number is 0. No duplicate test.
    void add(std::optional<std::string_view> name, int number);
    /// Appends when the name is non-empty.
    void addCopy(std::string_view name, int number);
    /// Inserts at the front; same test as add.
    void prepend(std::optional<std::string_view> name, int number);
    /// Inserts immediately before the first entry numbered `before`; appends
    /// when there is none. Same test as add.
    void insertBefore(std::optional<std::string_view> name, int number, int before);
    /// The first entry with the number takes the name; appends (name, number)
    /// when there is none. Ignored for an empty name.
    void setName(std::string_view name, int number);
    /// The first entry numbered oldNumber takes newNumber. False when either
    /// is 0 or no entry has oldNumber.
    bool renumber(int newNumber, int oldNumber);
    /// Removes the first entry with the number; nothing when there is none.
    void remove(int number);

    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear();
    /// Same as clear: the list owns its names.
    void clearAndFree() { clear(); }

    /// Copy of the name of the first entry with the number; nullopt for 0, no
    /// match or an entry without a name.
    std::optional<std::string> getName(int number) const;
    /// The first entry with the number, or null (0 or no match).
    const Entry* findEntry(int number) const;
    /// Number of the first entry whose name equals `name` ignoring case; 0 for
    /// an empty name or no match.
    int getNumber(std::string_view name) const;
    /// As getNumber; `*entry` becomes the match, or on a miss the last entry
    /// (null for an empty list), after which a new entry can be placed.
    int locate(std::string_view name, const Entry** entry) const;
    /// Number of the first entry with a name no longer than `text` that equals
    /// the end of `text` ignoring case; 0 when none.
    int getNumberBySuffix(std::string_view text) const;
    /// Number of the first entry after `after` (from the start when null)
    /// whose name matches the pattern by wildMatch; 0 for an empty pattern or
    /// no match. `*match` (when given) becomes the matching entry or null.
    int getNumberByPattern(std::string_view pattern, const Entry* after = nullptr,
                           const Entry** match = nullptr) const;
    /// Appends copies of all matching names to target, numbered count + 1,
    /// + 2, ...; returns how many were added (0 for an empty pattern or no
    /// target).
    int collectMatches(std::string_view pattern, DCnamelist* target) const;
    /// Number of the first entry whose name equals the path ignoring case, or
    /// whose name and the path made absolute against the current directory
    /// are equal ignoring case (and separator); 0 when none. `*last` (when
    /// given) becomes the last entry examined.
    int getNumberByFile(std::string_view path, const Entry** last = nullptr) const;
    /// Calls visitor(name, number) for every entry in order.
    void forEach(const std::function<void(const std::optional<std::string>&, int)>& visitor) const;

    const Entry* first() const { return head_.get(); }
    const Entry* last() const { return last_; }
    static const Entry* next(const Entry* entry) { return entry ? entry->next() : nullptr; }
    /// True once the list has passed 128 entries (it then stays indexed).
    bool indexed() const { return indexed_; }

private:
    static constexpr std::size_t kIndexThreshold = 128;
    static constexpr std::size_t kNameBuckets = 251;
    static constexpr std::size_t kNumberBuckets = 512;

    Entry* link(std::optional<std::string_view> name, int number, Entry* before);
    void unlink(Entry* entry);
    void noteAdded(Entry* entry, bool atEnd);
    void rebuildIndex() const;
    const Entry* scanNumber(int number) const;
    static std::size_t numberBucket(int number) { return static_cast<unsigned>(number) & 511u; }

    std::unique_ptr<Entry> head_;
    Entry* last_ = nullptr;
    std::size_t count_ = 0;
    bool indexed_ = false;
    // Buckets hold entries in list order; an insertion or change that could
    // break that order marks the index stale, and it is rebuilt on next use.
    mutable bool stale_ = false;
    mutable std::vector<std::vector<Entry*>> nameBuckets_;
    mutable std::vector<std::vector<Entry*>> numberBuckets_;
};

/// Pointers (not owned) under numbers. Entry handles stay valid until clear.
template <class T>
class DCptrlist {
public:
    struct Entry {
        T* pointer = nullptr;
        int number = 0;
        const Entry* next() const { return next_; }

    private:
        friend class DCptrlist;
        Entry* next_ = nullptr;
    };

    DCptrlist() = default;
    DCptrlist(const DCptrlist&) = delete;
    DCptrlist& operator=(const DCptrlist&) = delete;
    // A deque hands its elements over on move, so entry handles survive it.
    DCptrlist(DCptrlist&& other) noexcept
        : entries_(std::move(other.entries_)), last_(other.last_), indexed_(other.indexed_),
          firstByNumber_(std::move(other.firstByNumber_)) {
        other.clear();
    }
    DCptrlist& operator=(DCptrlist&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            last_ = other.last_;
            indexed_ = other.indexed_;
            firstByNumber_ = std::move(other.firstByNumber_);
            other.clear();
        }
        return *this;
    }

    /// Appends unless the first entry with the number already holds the
    /// pointer; a null pointer whose number is not present is not added.
    void add(T* pointer, int number) {
        const Entry* found = findEntry(number);
        if (found) {
            if (found->pointer == pointer) return;
        } else if (!pointer) {
            return;
        }
        append(pointer, number);
    }
    /// Appends without any test.
    void append(T* pointer, int number) {
        entries_.push_back(Entry{});
        Entry* entry = &entries_.back();
        entry->pointer = pointer;
        entry->number = number;
        if (last_) last_->next_ = entry;
        last_ = entry;
        if (indexed_) {
            firstByNumber_.try_emplace(number, entry);
        } else if (entries_.size() > 128) {
            indexed_ = true;
            for (Entry& e : entries_)
                firstByNumber_.try_emplace(e.number, &e);
        }
    }
    /// Pointer of the first entry with the number; null for 0 or no match.
    T* find(int number) const {
        const Entry* entry = findEntry(number);
        return entry ? entry->pointer : nullptr;
    }
    /// The first entry with the number, or null; callers may walk on from it.
    const Entry* findEntry(int number) const {
        if (number == 0) return nullptr;
        if (indexed_) {
            auto it = firstByNumber_.find(number);
            return it == firstByNumber_.end() ? nullptr : it->second;
        }
        for (const Entry& e : entries_)
            if (e.number == number) return &e;
        return nullptr;
    }
    /// Calls visitor(nullptr, 0) once, then visitor(pointer, number) for every
    /// entry in order; visitors ignore the first call.
    template <class F>
    void forEach(F&& visitor) const {
        visitor(static_cast<T*>(nullptr), 0);
        for (const Entry& e : entries_)
            visitor(e.pointer, e.number);
    }
    void clear() {
        entries_.clear();
        firstByNumber_.clear();
        last_ = nullptr;
    }
    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry* first() const { return entries_.empty() ? nullptr : &entries_.front(); }
    const Entry* last() const { return last_; }
    static const Entry* next(const Entry* entry) { return entry ? entry->next() : nullptr; }
    bool indexed() const { return indexed_; }

private:
    std::deque<Entry> entries_;  // a deque never moves its elements on append
    Entry* last_ = nullptr;
    bool indexed_ = false;
    std::unordered_map<int, Entry*> firstByNumber_;
};

/// Integer values under numbers.
class DCintlist {
public:
    struct Entry {
        int value = 0;
        int number = 0;
    };
    struct Pair {
        int number;
        int value;
    };

    void append(int value, int number) { entries_.push_back({value, number}); }
    /// Appends each (number, value) pair in order up to the first whose number
    /// is 0.
    void appendTable(std::span<const Pair> pairs);
    /// Finds the first entry holding the value: same number, nothing happens;
    /// another number, (value, number) goes immediately before it; no such
    /// entry, appends.
    void add(int value, int number);
    /// The first entry with the number takes the value; appends when none.
    void set(int value, int number);
    /// Value of the first entry with the number; 0 for 0 or no match.
    int getValue(int number) const;
    /// Number of the first entry holding the value; 0 when none.
    int getNumber(int value) const;
    void clear() { entries_.clear(); }
    std::size_t count() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

/// A plain sequence of items (not owned), compared by address. Position 0 is
/// the empty head slot; the items are at positions 1, 2, ...
template <class T>
class DCitemlist {
public:
    /// Appends; returns the new item's position.
    std::size_t append(T* item) {
        items_.push_back(item);
        return items_.size();
    }
    /// Appends unless the list (head slot included, so never a null item)
    /// already holds the same pointer.
    void addUnique(T* item) {
        if (!item) return;
        for (T* held : items_)
            if (held == item) return;
        items_.push_back(item);
    }
    void addAll(const DCitemlist& other) {
        for (T* item : other.items_)
            addUnique(item);
    }
    /// Inserts immediately before the first position holding `before`;
    /// appends when there is none.
    void insertBefore(T* before, T* item) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == before) {
                items_.insert(it, item);
                return;
            }
        }
        items_.push_back(item);
    }
    /// Removes the first position holding the item.
    void remove(T* item) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == item) {
                items_.erase(it);
                return;
            }
        }
    }
    /// Item at 1-based position n; null for 0 (the head slot) and past the end.
    T* itemAt(std::size_t n) const { return n == 0 || n > items_.size() ? nullptr : items_[n - 1]; }
    std::size_t count() const { return items_.size(); }
    /// Calls visitor(nullptr) for the head slot, then visitor(item) for every
    /// item in order.
    template <class F>
    void forEach(F&& visitor) const {
        visitor(static_cast<T*>(nullptr));
        for (T* item : items_)
            visitor(item);
    }
    void clear() { items_.clear(); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace dudaz
