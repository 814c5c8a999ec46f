#include "edit/journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/atomic_replace.h"
#include "base/content_hash.h"
#include "base/file_io.h"
#include "base/platform.h"
#include "base/user_folders.h"

namespace dudaz {
namespace {

// An entry file:
//
//   magic     8 bytes "dudazJNL"
//   version   u32     kVersion
//   body size u64     the bytes between this field and the check sum
//   body              the fields below, in this order
//   check sum u64     contentHash of every byte before it
//
// Numbers are little-endian; a text is its length (u64) and its bytes.
// Body: id u64, kind u8, of u64, time i64, user, program, action, section,
// setting, history (texts), file count u32, then per file: path (text),
// sizeBefore, sizeAfter, hashBefore, hashAfter, prefix, suffix (u64),
// middleBefore, middleAfter (texts).
constexpr std::string_view kMagic = "dudazJNL";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 8 + 4 + 8;
constexpr std::size_t kSumSize = 8;
constexpr std::string_view kSuffix = ".entry";

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putText(std::string& out, std::string_view text) {
    putU64(out, text.size());
    out.append(text);
}

// Reads the fields of a body; every read checks that its bytes are there,
// and a text's claimed length is compared with what is left before anything
// is allocated for it.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    std::uint64_t u64() { return number(8); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
    std::string text() {
        const std::uint64_t size = u64();
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string t(bytes_.substr(at_, static_cast<std::size_t>(size)));
        at_ += static_cast<std::size_t>(size);
        return t;
    }

private:
    std::uint64_t number(std::size_t width) {
        if (!ok_ || bytes_.size() - at_ < width) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += width;
        return v;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

Problem damaged(std::string why) { return Problem{"The journal entry " + std::move(why) + ".", {}, 0, 0}; }

// How many bytes are equal at the start of both (compared a word at a time).
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + 8 <= n) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
        i += 8;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// How many bytes are equal at the end of both, at most `limit`.
std::size_t commonSuffix(std::string_view a, std::string_view b, std::size_t limit) {
    std::size_t i = 0;
    const char* pa = a.data() + a.size();
    const char* pb = b.data() + b.size();
    while (i + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, pa - i - 8, 8);
        std::memcpy(&y, pb - i - 8, 8);
        if (x != y) break;
        i += 8;
    }
    while (i < limit && pa[-static_cast<std::ptrdiff_t>(i) - 1] == pb[-static_cast<std::ptrdiff_t>(i) - 1])
        ++i;
    return i;
}

// The ids of the entry files in a folder with their sizes, ascending.
struct Stored {
    std::uint64_t id = 0;
    std::uint64_t size = 0;
};

std::optional<std::uint64_t> idOfName(std::string_view name) {
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return {};
    const std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    if (digits.size() > 19 || digits.front() == '0') return {};
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size() || id == 0) return {};
    return id;
}

std::string entryPath(const std::string& folder, std::uint64_t id) {
    return folder + "/" + std::to_string(id) + std::string(kSuffix);
}

// What a folder holds: the entries, ascending, and whether a temporary file
// of an entry (perhaps left by a killed run) is there. `error` is the errno
// when the folder cannot be read.
struct Listing {
    std::vector<Stored> entries;
    bool temporaries = false;
    int error = 0;
};

// Sizes are read (one stat an entry) only `withSizes`; otherwise 0.
Listing storedEntries(const std::string& folder, bool withSizes = true) {
    Listing found;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        found.error = errno != 0 ? errno : EIO;
        return found;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        const std::optional<std::uint64_t> id = idOfName(e->d_name);
        if (!id) {
            if (isTemporaryName(e->d_name, "entry", kTemporaryTag)) found.temporaries = true;
            continue;
        }
        if (!withSizes && e->d_type == DT_REG) {
            found.entries.push_back(Stored{*id, 0});
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.entries.push_back(Stored{*id, static_cast<std::uint64_t>(st.st_size)});
    }
    std::sort(found.entries.begin(), found.entries.end(),
              [](const Stored& a, const Stored& b) { return a.id < b.id; });
    return found;
}

// The replay of the entries: which Changes and Redos are in effect (done,
// in the order they came into effect) and which Undos may be redone.
struct Replay {
    std::vector<std::uint64_t> done;
    std::vector<std::uint64_t> redo;
    // The Change an entry goes back to through its Undos and Redos.
    std::map<std::uint64_t, std::uint64_t> origin;

    std::uint64_t originOf(std::uint64_t id) const {
        const auto it = origin.find(id);
        return it == origin.end() ? id : it->second;
    }
};

bool takeOut(std::vector<std::uint64_t>& list, std::uint64_t id) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

Replay replay(const std::vector<JournalEntry>& entries) {
    Replay r;
    for (const JournalEntry& e : entries) {
        switch (e.kind) {
        case JournalKind::Change:
            r.origin[e.id] = e.id;
            r.done.push_back(e.id);
            break;
        case JournalKind::Undo:
            r.origin[e.id] = r.originOf(e.of);
            takeOut(r.done, e.of);
            r.redo.push_back(e.id);
            break;
        case JournalKind::Redo:
            r.origin[e.id] = r.originOf(e.of);
            takeOut(r.redo, e.of);
            r.done.push_back(e.id);
            break;
        }
    }
    return r;
}

std::vector<JournalEntry> sortedById(std::vector<JournalEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const JournalEntry& a, const JournalEntry& b) { return a.id < b.id; });
    return entries;
}

// Puts the bytes in the place of the file through the safe replacement (the
// link, mode, owner and group stay); 0 or the errno. Nothing is left behind
// on failure.
int writeBack(const std::string& path, std::string_view bytes) {
    const std::string newPath = folderOf(path) + "/." + fileNameOf(path) + ".dudaz-revert";
    if (int rc = writeNewFile(newPath, bytes, path); rc != 0) return rc;
    if (int rc = replaceWithNew(path, newPath); rc != 0) {
        ::unlink(newPath.c_str());
        return rc;
    }
    return 0;
}

struct Words {
    const char* verb;     // "undone"
    const char* doing;    // "undoing"
    const char* success;  // "Change undone."
};

// Gives the files of `entry` back the bytes they held before it, all or
// none, and records the revert as `kind`.
RevertResult revert(Journal& journal, const JournalEntry& entry, JournalKind kind, const JournalActor& actor,
                    bool dryRun, RevertResult result) {
    const Words words = kind == JournalKind::Undo ? Words{"undone", "undoing", "Change undone."}
                                                  : Words{"redone", "redoing", "Change redone."};
    result.entryId = entry.id;
    struct Planned {
        std::string path;
        std::string now;
        std::string next;
    };
    std::vector<Planned> planned;
    // Every file first: nothing is written unless every one holds exactly
    // what the entry left there.
    for (const JournalFile& f : entry.files) {
        Planned p{f.path, {}, {}};
        const std::string changedSince = std::string("Not ") + words.verb + ": " + f.path +
                                         " was changed since; " + words.doing + " would lose that change.";
        if (const int rc = readWholeFile(toOpenPath(f.path), p.now); rc != 0) {
            result.message = rc == ENOENT
                                 ? changedSince
                                 : std::string("Not ") + words.verb + ": " + f.path + " could not be read (" +
                                       std::strerror(rc) + "); nothing was changed.";
            return result;
        }
        const std::string_view now = p.now;
        const bool same =
            now.size() == f.sizeAfter && f.prefix + f.suffix <= now.size() &&
            now.substr(static_cast<std::size_t>(f.prefix), f.middleAfter.size()) == f.middleAfter &&
            contentHash(now) == f.hashAfter;
        if (!same) {
            result.message = changedSince;
            return result;
        }
        p.next.reserve(static_cast<std::size_t>(f.sizeBefore));
        p.next.append(now.substr(0, static_cast<std::size_t>(f.prefix)));
        p.next.append(f.middleBefore);
        p.next.append(now.substr(now.size() - static_cast<std::size_t>(f.suffix)));
        planned.push_back(std::move(p));
    }
    if (dryRun) {
        for (Planned& p : planned)
            result.previews.push_back(RevertResult::Preview{p.path, std::move(p.now), std::move(p.next)});
        result.done = true;
        result.message = std::string("Change would be ") + words.verb + ".";
        return result;
    }
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const int rc = writeBack(planned[i].path, planned[i].next);
        if (rc == 0) continue;
        // Every file written so far gets its bytes back.
        std::string notPutBack;
        for (std::size_t j = i; j-- > 0;) {
            if (const int back = writeBack(planned[j].path, planned[j].now); back != 0)
                notPutBack += "; " + planned[j].path + " could not be put back (" + std::strerror(back) + ")";
        }
        result.message = std::string("Not ") + words.verb + ": " + planned[i].path +
                         " could not be written (" + std::strerror(rc) + ")" +
                         (notPutBack.empty() ? "; every file is as it was." : notPutBack + ".");
        return result;
    }
    JournalEntry reverted;
    reverted.kind = kind;
    reverted.of = entry.id;
    reverted.time = static_cast<std::int64_t>(actor.now != 0 ? actor.now : std::time(nullptr));
    reverted.user = actor.user;
    reverted.program = actor.program;
    reverted.action = entry.action;
    reverted.section = entry.section;
    reverted.setting = entry.setting;
    reverted.history = entry.history;
    for (const Planned& p : planned) {
        reverted.files.push_back(journalFile(p.path, p.now, p.next));
        result.writtenFiles.push_back(p.path);
    }
    result.done = true;
    result.message = words.success;
    const Result<std::uint64_t> recorded = journal.record(std::move(reverted));
    if (recorded)
        result.recordedId = *recorded;
    else
        result.warning = "The change was " + std::string(words.verb) +
                         " but could not be recorded in the journal: " + recorded.message();
    return result;
}

}  // namespace

JournalFile journalFile(std::string path, std::string_view before, std::string_view after) {
    JournalFile f;
    f.path = std::move(path);
    f.sizeBefore = before.size();
    f.sizeAfter = after.size();
    f.hashBefore = contentHash(before);
    f.hashAfter = contentHash(after);
    const std::size_t prefix = commonPrefix(before, after);
    const std::size_t suffix = commonSuffix(before, after, std::min(before.size(), after.size()) - prefix);
    f.prefix = prefix;
    f.suffix = suffix;
    f.middleBefore = std::string(before.substr(prefix, before.size() - prefix - suffix));
    f.middleAfter = std::string(after.substr(prefix, after.size() - prefix - suffix));
    return f;
}

std::string encodeJournalEntry(const JournalEntry& e) {
    std::string body;
    std::size_t size = 128 + e.user.size() + e.program.size() + e.action.size() + e.section.size() +
                       e.setting.size() + e.history.size();
    for (const JournalFile& f : e.files)
        size += 96 + f.path.size() + f.middleBefore.size() + f.middleAfter.size();
    body.reserve(size);
    putU64(body, e.id);
    body.push_back(static_cast<char>(e.kind));
    putU64(body, e.of);
    putU64(body, static_cast<std::uint64_t>(e.time));
    for (const std::string* t : {&e.user, &e.program, &e.action, &e.section, &e.setting, &e.history})
        putText(body, *t);
    putU32(body, static_cast<std::uint32_t>(e.files.size()));
    for (const JournalFile& f : e.files) {
        putText(body, f.path);
        for (std::uint64_t v : {f.sizeBefore, f.sizeAfter, f.hashBefore, f.hashAfter, f.prefix, f.suffix})
            putU64(body, v);
        putText(body, f.middleBefore);
        putText(body, f.middleAfter);
    }
    std::string out;
    out.reserve(kHeaderSize + body.size() + kSumSize);
    out.append(kMagic);
    putU32(out, kVersion);
    putU64(out, body.size());
    out.append(body);
    putU64(out, contentHash(out));
    return out;
}

Result<JournalEntry> decodeJournalEntry(std::string_view bytes) {
    if (bytes.size() < kHeaderSize + kSumSize || bytes.substr(0, kMagic.size()) != kMagic)
        return damaged("is not one this program wrote, or it is cut short");
    FieldReader head(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
    const std::uint32_t version = head.u32();
    const std::uint64_t bodySize = head.u64();
    if (version != kVersion)
        return damaged("has format version " + std::to_string(version) + "; this program reads version " +
                       std::to_string(kVersion));
    if (bodySize != bytes.size() - kHeaderSize - kSumSize) return damaged("is cut short or too long");
    FieldReader sum(bytes.substr(bytes.size() - kSumSize));
    if (sum.u64() != contentHash(bytes.substr(0, bytes.size() - kSumSize)))
        return damaged("is damaged (its check sum does not match)");

    FieldReader r(bytes.substr(kHeaderSize, static_cast<std::size_t>(bodySize)));
    JournalEntry e;
    e.id = r.u64();
    const std::uint8_t kind = r.u8();
    e.of = r.u64();
    e.time = static_cast<std::int64_t>(r.u64());
    for (std::string* t : {&e.user, &e.program, &e.action, &e.section, &e.setting, &e.history})
        *t = r.text();
    const std::uint32_t count = r.u32();
    if (!r.ok()) return damaged("is damaged (a field runs past its end)");
    if (kind > static_cast<std::uint8_t>(JournalKind::Redo)) return damaged("has an unknown kind");
    e.kind = static_cast<JournalKind>(kind);
    if (e.id == 0) return damaged("has no id");
    if ((e.kind == JournalKind::Change) != (e.of == 0))
        return damaged(e.kind == JournalKind::Change ? "is a change that names an entry it reverts"
                                                     : "reverts no entry");
    // Files are added one by one as their bytes are read: the count alone
    // allocates nothing.
    for (std::uint32_t i = 0; i < count; ++i) {
        JournalFile f;
        f.path = r.text();
        f.sizeBefore = r.u64();
        f.sizeAfter = r.u64();
        f.hashBefore = r.u64();
        f.hashAfter = r.u64();
        f.prefix = r.u64();
        f.suffix = r.u64();
        f.middleBefore = r.text();
        f.middleAfter = r.text();
        if (!r.ok()) return damaged("is damaged (a field runs past its end)");
        if (f.path.empty()) return damaged("names a file without a path");
        const auto fits = [&](std::uint64_t size, const std::string& middle) {
            return f.prefix <= size && f.suffix <= size - f.prefix &&
                   middle.size() == size - f.prefix - f.suffix;
        };
        if (!fits(f.sizeBefore, f.middleBefore) || !fits(f.sizeAfter, f.middleAfter))
            return damaged("is damaged (the sizes of " + f.path + " do not add up)");
        e.files.push_back(std::move(f));
    }
    if (!r.atEnd()) return damaged("is damaged (bytes after its last field)");
    return e;
}

Journal::Journal(std::string folder, JournalLimits limits) : folder_(std::move(folder)), limits_(limits) {}

std::string Journal::defaultFolder() { return programStateFolder(xdgBase()) + "/journal"; }

Result<std::uint64_t> Journal::record(JournalEntry entry) {
    const auto cannotWrite = [&](int error) {
        return Problem{"Cannot write the journal entry in " + folder_ + ": " + std::strerror(error) + ".",
                       folder_, 0, error};
    };
    Listing stored = storedEntries(folder_, false);
    if (stored.error == ENOENT) {
        if (const Status made = makeUserFolder(folder_); !made) return made.problem();
        stored = storedEntries(folder_, false);
    }
    if (stored.error != 0) return cannotWrite(stored.error);
    // Left by a run killed while it wrote an entry.
    if (stored.temporaries) removeDeadTemporaries(folder_, "entry", kTemporaryTag);
    std::uint64_t next = stored.entries.empty() ? 1 : stored.entries.back().id + 1;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        entry.id = next;
        const std::string bytes = encodeJournalEntry(entry);
        TemporaryFile file(folder_, "entry", kTemporaryTag);
        if (file.error() != 0) return cannotWrite(file.error());
        if (int rc = writeAll(file.fd(), bytes); rc != 0) return cannotWrite(rc);
        if (sync_) {
            errno = 0;
            if (fileSystemCalls().fsync(file.fd()) != 0) return cannotWrite(errno != 0 ? errno : EIO);
        }
        // Made under its name without replacing: when another program took
        // the id meanwhile, a later one is tried.
        const std::string path = entryPath(folder_, next);
        const int rc = renameNoReplace(file.path(), path);
        if (rc == EEXIST || rc == ENOENT) {
            // ENOENT: another program cleaning the folder took our temporary
            // file for one left by a killed run, in the moment before it was
            // locked. Either way: look again.
            stored = storedEntries(folder_, false);
            next = std::max(next + (rc == EEXIST ? 1 : 0),
                            stored.entries.empty() ? 1 : stored.entries.back().id + 1);
            continue;
        }
        if (rc != 0)
            return Problem{
                "Cannot put the journal entry in place as " + path + ": " + std::strerror(rc) + ".", path, 0,
                rc};
        file.keep();
        if (sync_) syncFolder(folder_);
        // The oldest go first; the entry just written always stays. What
        // another program adds meanwhile is counted by its next record.
        //
        // The total size costs a stat of every entry, which is more than the
        // rest of a record: it is counted at every 16th entry and whenever
        // the new entry is larger than an even share of the size bound, so
        // that entries smaller than their share can lift the total at most
        // 16 shares over the bound, for at most 15 records.
        const std::uint64_t share = limits_.maxBytes / std::max<std::size_t>(limits_.maxEntries, 1);
        const bool countSizes = next % 16 == 0 || bytes.size() > share;
        if (countSizes) stored = storedEntries(folder_, true);
        std::vector<Stored>& kept = stored.entries;
        if (kept.empty() || kept.back().id < next) kept.push_back(Stored{next, bytes.size()});
        std::uint64_t total = 0;
        for (const Stored& s : kept)
            total += s.size;
        std::size_t count = kept.size();
        for (const Stored& s : kept) {
            if (count <= limits_.maxEntries && (!countSizes || total <= limits_.maxBytes)) break;
            if (s.id == next) continue;
            if (::unlink(entryPath(folder_, s.id).c_str()) != 0 && errno != ENOENT) continue;
            --count;
            total -= s.size;
        }
        return next;
    }
    return Problem{"Cannot find a free journal entry name in " + folder_ + ".", folder_, 0, EEXIST};
}

std::vector<JournalEntry> Journal::entries(std::vector<std::string>* problems) const {
    std::vector<JournalEntry> found;
    const Listing listing = storedEntries(folder_);
    // No folder yet: no entry yet.
    if (listing.error != 0 && listing.error != ENOENT && problems)
        problems->push_back("The journal " + folder_ + " cannot be read: " + std::strerror(listing.error) +
                            ".");
    for (const Stored& s : listing.entries) {
        const std::string path = entryPath(folder_, s.id);
        std::string bytes;
        if (const int rc = readWhole(path, bytes); rc != 0) {
            if (rc != ENOENT && problems)  // gone meanwhile: dropped by another program
                problems->push_back("Journal entry " + path + " skipped: " + std::strerror(rc) + ".");
            continue;
        }
        Result<JournalEntry> entry = decodeJournalEntry(bytes);
        if (!entry) {
            if (problems) problems->push_back("Journal entry " + path + " skipped: " + entry.message());
            continue;
        }
        if (entry->id != s.id) {
            if (problems)
                problems->push_back("Journal entry " + path + " skipped: it holds entry " +
                                    std::to_string(entry->id) + ".");
            continue;
        }
        found.push_back(std::move(entry).value());
    }
    return found;
}

HistoryState historyState(const std::vector<JournalEntry>& unsorted) {
    const std::vector<JournalEntry> entries = sortedById(unsorted);
    const Replay r = replay(entries);
    HistoryState state;
    std::vector<std::uint64_t> live;
    for (std::uint64_t id : r.done)
        live.push_back(r.originOf(id));
    for (const JournalEntry& e : entries) {
        const bool inEffect = std::find(live.begin(), live.end(), r.originOf(e.id)) != live.end();
        state.rows.push_back(HistoryState::Row{e, e.kind != JournalKind::Undo && !inEffect});
    }
    if (!r.done.empty()) state.undoable = r.done.back();
    if (!r.redo.empty()) state.redoable = r.redo.back();
    return state;
}

int readWholeFile(const std::string& path, std::string& out) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) return errno;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    char more[4096];
    for (;;) {
        // Past the size known: a file that grew meanwhile is read to its end.
        const bool full = got == out.size();
        const ssize_t n = full ? ::read(file.get(), more, sizeof more)
                               : ::read(file.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (full) out.append(more, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return 0;
}

std::string currentLoginName() {
    if (const std::optional<std::string> user = environmentValue("USER"); user && !user->empty())
        return *user;
    if (const std::optional<std::string> name = environmentValue("LOGNAME"); name && !name->empty())
        return *name;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

RevertResult undoChange(Journal& journal, std::optional<std::uint64_t> id, const JournalActor& actor,
                        bool dryRun) {
    RevertResult result;
    const std::vector<JournalEntry> entries = sortedById(journal.entries(&result.skipped));
    const Replay r = replay(entries);
    std::uint64_t target = 0;
    if (!id) {
        if (r.done.empty()) {
            result.message = "No change to undo.";
            return result;
        }
        target = r.done.back();
    } else {
        const auto named =
            std::find_if(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.id == *id; });
        if (named == entries.end()) {
            result.message = "No change " + std::to_string(*id) + " in the journal.";
            return result;
        }
        if (named->kind == JournalKind::Undo) {
            result.message = "Change " + std::to_string(*id) + " is an undo; redo brings back what it undid.";
            return result;
        }
        // The change may be in effect through a later Redo: that one is undone.
        const std::uint64_t origin = r.originOf(*id);
        const auto live = std::find_if(r.done.rbegin(), r.done.rend(),
                                       [&](std::uint64_t d) { return r.originOf(d) == origin; });
        if (live == r.done.rend()) {
            result.message = "Change " + std::to_string(*id) + " is undone already.";
            return result;
        }
        target = *live;
    }
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.id == target; });
    return revert(journal, *entry, JournalKind::Undo, actor, dryRun, std::move(result));
}

RevertResult redoChange(Journal& journal, const JournalActor& actor, bool dryRun) {
    RevertResult result;
    const std::vector<JournalEntry> entries = sortedById(journal.entries(&result.skipped));
    const Replay r = replay(entries);
    if (r.redo.empty()) {
        result.message = "No change to redo.";
        return result;
    }
    const std::uint64_t target = r.redo.back();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.id == target; });
    return revert(journal, *entry, JournalKind::Redo, actor, dryRun, std::move(result));
}

}  // namespace dudaz
