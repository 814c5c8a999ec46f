/*
 * Tests how ProfileStore saves files. The new content goes to a temporary file beside the target,
 * which is then renamed over it. A failed rename leaves the content in a ".new" file. A target
 * changed on disk since it was read is not replaced. Temporary files of killed runs are removed by
 * the next save. The Store fixture gives each test a fresh folder holding file.ini, and
 * ScopedFileSystemCalls swaps the write and rename calls the store makes, which injects faults and
 * concurrent saves mid-save.
 */
#include "base/profile_store.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/file_io.h"

namespace fs = std::filesystem;
namespace dudaz::testing {

namespace {

std::string read(const fs::path& path) { return dudaz::testing::readFile(path); }

void write(const fs::path& path, std::string_view text) { dudaz::testing::writeFile(path, text); }

std::vector<std::string> listing(const fs::path& dir) { return dudaz::testing::listFolder(dir); }

using Names = std::vector<std::string>;

// CRLF endings and a leading empty line, which every expected result must keep.
constexpr std::string_view kOriginal = "\r\n[S]\r\nA=1\r\n";

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so afterwards the pattern names the created
        // folder.
        std::string pattern = (fs::temp_directory_path() / "profile-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // canonical resolves any symbolic link in the folder's path, so every path built from dir_
        // is already in resolved form.
        dir_ = fs::canonical(pattern);
        path_ = (dir_ / "file.ini").string();
        write(path_, kOriginal);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps teardown from throwing if removal fails.
        fs::remove_all(dir_, ec);
    }
    // Runs `during` once, in the middle of the next write of a temporary file:
    // another program (or another store) acting while this one saves.
    FileSystemCalls interrupting(std::function<void()> during) {
        // The flag sits behind a shared_ptr so that every copy of the lambda made by std::function
        // shares it. It is set before during() runs, because during() usually saves a file and its
        // writes pass through this same hook. Set later, those writes would call during() again
        // and recurse.
        auto done = std::make_shared<bool>(false);
        // Only the write hook is given. The interrupted data is still written with ::write after
        // during() returns, so the outer save carries on.
        return {[during, done](int fd, const void* data, std::size_t size) -> ssize_t {
                    if (!*done) {
                        *done = true;
                        during();
                    }
                    return ::write(fd, data, size);
                },
                {},
                {}};
    }
    fs::path dir_;
    // file.ini in dir_, filled with kOriginal before each test.
    std::string path_;
};

// The faults a flush can meet, and what a caller may do next: the change
// reported as applied is never lost, and nothing is applied twice.
TEST_F(Store, EveryChangeSurvivesAFailedWrite) {
    // A fault injected through the seam, the errno the result must carry, and whether the new
    // content still reached disk as a ".new" file.
    struct Fault {
        const char* name;
        FileSystemCalls calls;
        int error;
        bool newWritten;
    };
    const std::string target = path_;
    // The first fault makes every write fail with ENOSPC, so not even the temporary file is
    // complete. The second lets every rename through except the one onto the target, so file.new
    // can still be produced.
    const Fault faults[] = {
        {"new file not written",
         {[](int, const void*, std::size_t) -> ssize_t {
              errno = ENOSPC;
              return -1;
          },
          {},
          {}},
         ENOSPC,
         false},
        {"replacement failed",
         {{},
          {},
          [target](const char* from, const char* to) {
              if (target == to) {
                  errno = EBUSY;
                  return -1;
              }
              return ::rename(from, to);
          }},
         EBUSY,
         true},
    };
    // What the caller does after the failure. The expected files show that repeating the same
    // change does not add its "; h" comment twice, while a different change brings its own.
    enum class Next { DifferentChange, RepeatedChange, Retry };
    const std::pair<Next, std::string> nexts[] = {
        {Next::DifferentChange, "\r\n[S]\r\n; h\r\nA=2\r\n; h\r\nB=5\r\n"},
        {Next::RepeatedChange, "\r\n[S]\r\n; h\r\nA=2\r\n"},
        {Next::Retry, "\r\n[S]\r\n; h\r\nA=2\r\n"},
    };
    for (const Fault& fault : faults) {
        for (const auto& [next, expected] : nexts) {
            // Cast to int because an enum class has no to_string overload.
            SCOPED_TRACE(std::string(fault.name) + " then " + std::to_string(static_cast<int>(next)));
            write(path_, kOriginal);
            ProfileStore store;
            ProfileHandle file = store.open(path_);
            // The fourth argument is the history comment written above the changed key.
            ASSERT_TRUE(succeeded(file.setValue("S", "A", "2", "; h")));
            {
                // The seam works only inside this block, so the retry below uses the real calls.
                ScopedFileSystemCalls seam(fault.calls);
                const WriteResult failed = file.write();
                EXPECT_FALSE(failed.ok());
                EXPECT_EQ(failed.error, fault.error);
                EXPECT_EQ(failed.outcome, fault.newWritten ? WriteOutcome::KeptInNew : WriteOutcome::Failed);
                EXPECT_EQ(failed.target, path_);
                if (fault.newWritten) {
                    EXPECT_EQ(failed.newPath, (dir_ / "file.new").string());
                    EXPECT_EQ(read(failed.newPath), "\r\n[S]\r\n; h\r\nA=2\r\n");
                } else {
                    EXPECT_TRUE(failed.newPath.empty());
                }
                EXPECT_FALSE(describeWrite(failed).empty());
                EXPECT_EQ(failed.problem().message, describeWrite(failed));
                EXPECT_EQ(failed.problem().path, path_);
                EXPECT_EQ(failed.problem().error, fault.error);
            }
            EXPECT_TRUE(file.writePending());
            EXPECT_EQ(read(path_), kOriginal);
            if (next == Next::DifferentChange) {
                EXPECT_TRUE(succeeded(file.setValue("S", "B", "5", "; h")));
            } else if (next == Next::RepeatedChange) {
                EXPECT_TRUE(succeeded(file.setValue("S", "A", "2", "; h")));
            }
            // After a successful retry the store drops the file and the handle closes. file.new,
            // left by the second fault, is removed too.
            const WriteResult retried = file.write();
            EXPECT_TRUE(retried.ok()) << describeWrite(retried);
            EXPECT_EQ(read(path_), expected);
            EXPECT_FALSE(store.find(path_).isOpen());
            EXPECT_FALSE(file.isOpen());
            EXPECT_EQ(listing(dir_), Names{"file.ini"});
        }
    }
}

// a.ini and a.cfg share the base name "a". The second store saves a.cfg in the middle of the first
// store's write. Both saves must succeed, so their temporary files must not clash.
TEST_F(Store, TwoStoresSavingFilesOfOneBaseNameAtOnce) {
    const auto ini = (dir_ / "a.ini").string();
    const auto cfg = (dir_ / "a.cfg").string();
    write(ini, "\n[Ini]\nA=1\n");
    write(cfg, "\n[Cfg]\nA=1\n");
    ProfileStore first;
    ProfileStore second;
    ProfileHandle firstFile = first.open(ini);
    ProfileHandle secondFile = second.open(cfg);
    ASSERT_TRUE(succeeded(firstFile.setValue("Ini", "A", "ini")));
    ASSERT_TRUE(succeeded(secondFile.setValue("Cfg", "A", "cfg")));
    WriteResult inner;
    {
        // secondFile.write() runs inside the hook while the seam is in place; the flag in
        // interrupting stops its writes from calling back.
        ScopedFileSystemCalls meanwhile(interrupting([&] { inner = secondFile.write(); }));
        const WriteResult outer = firstFile.write();
        EXPECT_TRUE(outer.ok()) << describeWrite(outer);
    }
    EXPECT_TRUE(inner.ok()) << describeWrite(inner);
    EXPECT_EQ(read(ini), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(cfg), "\n[Cfg]\nA=cfg\n");
    EXPECT_EQ(listing(dir_), (Names{"a.cfg", "a.ini", "file.ini"}));
}

// Every rename fails, so both saves fall back to ".new" files. a.ini takes "a.new"; a.cfg finds
// that name taken, uses its full name plus ".new", and its description says why.
TEST_F(Store, FilesOfOneBaseNameKeepTheirOwnNewFiles) {
    const auto ini = (dir_ / "a.ini").string();
    const auto cfg = (dir_ / "a.cfg").string();
    write(ini, "\n[Ini]\nA=1\n");
    write(cfg, "\n[Cfg]\nA=1\n");
    ProfileStore store;
    ProfileHandle iniFile = store.open(ini);
    ProfileHandle cfgFile = store.open(cfg);
    ASSERT_TRUE(succeeded(iniFile.setValue("Ini", "A", "ini")));
    ASSERT_TRUE(succeeded(cfgFile.setValue("Cfg", "A", "cfg")));
    {
        ScopedFileSystemCalls busy({{}, {}, [](const char*, const char*) {
                                        errno = EBUSY;
                                        return -1;
                                    }});
        const WriteResult a = iniFile.write();
        const WriteResult b = cfgFile.write();
        EXPECT_EQ(a.newPath, (dir_ / "a.new").string());
        EXPECT_EQ(b.newPath, (dir_ / "a.cfg.new").string());
        EXPECT_NE(describeWrite(b).find("a.new was there already"), std::string::npos) << describeWrite(b);
    }
    EXPECT_EQ(read(dir_ / "a.new"), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(dir_ / "a.cfg.new"), "\n[Cfg]\nA=cfg\n");
    // Once renames work again, each retry replaces its target and removes its own ".new" file.
    EXPECT_TRUE(iniFile.write().ok());
    EXPECT_TRUE(cfgFile.write().ok());
    EXPECT_EQ(read(ini), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(cfg), "\n[Cfg]\nA=cfg\n");
    EXPECT_EQ(listing(dir_), (Names{"a.cfg", "a.ini", "file.ini"}));
}

// notes.new existed before the store ran, so it is not the store's own, and a successful save
// leaves it alone.
TEST_F(Store, ForeignNewFileIsNeverTouched) {
    const auto notes = (dir_ / "notes.ini").string();
    const auto mine = dir_ / "notes.new";
    write(notes, "\n[N]\nA=1\n");
    write(mine, "the user's own notes");
    ProfileStore store;
    ProfileHandle file = store.open(notes);
    ASSERT_TRUE(succeeded(file.setValue("N", "A", "2")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(mine), "the user's own notes");

    // The file is reopened because the previous successful write closed the handle.
    file = store.open(notes);
    ASSERT_TRUE(succeeded(file.setValue("N", "A", "3")));
    {
        ScopedFileSystemCalls busy({{}, {}, [&](const char* from, const char* to) {
                                        if (notes == to) {
                                            errno = EBUSY;
                                            return -1;
                                        }
                                        return ::rename(from, to);
                                    }});
        const WriteResult failed = file.write();
        EXPECT_FALSE(failed.ok());
        EXPECT_EQ(failed.outcome, WriteOutcome::KeptInNew);
        // With notes.new taken by a foreign file, the fallback is notes.ini.new. The next
        // successful write removes it, as the final listing shows.
        EXPECT_EQ(failed.newPath, notes + ".new");
    }
    EXPECT_EQ(read(mine), "the user's own notes");
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(notes), "\n[N]\nA=3\n");
    EXPECT_EQ(read(mine), "the user's own notes");
    EXPECT_EQ(listing(dir_), (Names{"file.ini", "notes.ini", "notes.new"}));
}

TEST_F(Store, LinkNamedLikeANewFileStaysALink) {
    const auto real = dir_ / "real.ini";
    write(real, "\n[S]\nA=1\n");
    const auto link = dir_ / "x.new";
    fs::create_symlink(real, link);
    ProfileStore store;
    ProfileHandle file = store.open(link.string());
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), "\n[S]\nA=2\n");
    EXPECT_EQ(listing(dir_), (Names{"file.ini", "real.ini", "x.new"}));
}

TEST_F(Store, OwnerAndGroupAreKept) {
    // Giving a file to another user needs root, so the test skips otherwise. The replacement must
    // end with the original's owner, group and permission bits.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(path_.c_str(), 12345, 12345), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    EXPECT_TRUE(file.write().ok());
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12345u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
}

// Another program rewrites the file after it was read. The save must refuse with ESTALE and keep
// the other program's bytes.
TEST_F(Store, FileChangedOnDiskIsNotReplaced) {
    const std::string theirs = "\r\n[S]\r\nA=1\r\nB=theirs\r\n";
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "ours")));
    write(path_, theirs);
    const WriteResult refused = file.write();
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.outcome, WriteOutcome::ChangedOnDisk);
    EXPECT_EQ(refused.error, ESTALE);
    EXPECT_NE(describeWrite(refused).find("changed by another program"), std::string::npos);
    EXPECT_EQ(read(path_), theirs);
    // Our change is kept: in the model, and on disk beside the file.
    ASSERT_FALSE(refused.newPath.empty());
    EXPECT_EQ(read(refused.newPath), "\r\n[S]\r\nA=ours\r\n");
    EXPECT_TRUE(file.writePending());
    EXPECT_EQ(file.value("S", "A").value_or(""), "ours");
    EXPECT_FALSE(file.write().ok());
    EXPECT_EQ(read(path_), theirs);
    // Read again, the change is made on top of theirs.
    file.forget();
    file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "ours")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=ours\r\nB=theirs\r\n");
    // The changes that were forgotten stay in their ".new" file for the user.
    EXPECT_EQ(listing(dir_), (Names{"file.ini", "file.new"}));
}

// The other program writes while the temporary file is being written, after write() has begun. The
// store still notices and keeps their bytes.
TEST_F(Store, FileWrittenByAnotherProgramDuringTheSaveIsNotReplaced) {
    const std::string theirs = "\r\n[S]\r\nA=theirs\r\n";
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "ours")));
    ScopedFileSystemCalls meanwhile(interrupting([&] { write(path_, theirs); }));
    const WriteResult refused = file.write();
    EXPECT_EQ(refused.outcome, WriteOutcome::ChangedOnDisk);
    EXPECT_EQ(read(path_), theirs);
}

// Both stores read the same bytes. The second saves B inside the first's save, so the first finds
// the file changed and does not overwrite B=second. A stays 1 because the first change was not
// applied, and that change remains pending.
TEST_F(Store, TwoStoresSavingOneFileNeverLoseAChangeSilently) {
    ProfileStore first;
    ProfileStore second;
    ProfileHandle firstFile = first.open(path_);
    ProfileHandle secondFile = second.open(path_);
    ASSERT_TRUE(succeeded(firstFile.setValue("S", "A", "first")));
    ASSERT_TRUE(succeeded(secondFile.setValue("S", "B", "second")));
    WriteResult inner;
    WriteResult outer;
    {
        ScopedFileSystemCalls meanwhile(interrupting([&] { inner = secondFile.write(); }));
        outer = firstFile.write();
    }
    EXPECT_TRUE(inner.ok()) << describeWrite(inner);
    EXPECT_FALSE(outer.ok());
    EXPECT_EQ(outer.outcome, WriteOutcome::ChangedOnDisk);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=1\r\nB=second\r\n");
    EXPECT_TRUE(firstFile.writePending());
}

// The file is replaced by a new file with identical bytes, and the save must accept it as
// unchanged.
TEST_F(Store, SameBytesWrittenAgainIsNoChange) {
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    fs::remove(path_);
    write(path_, kOriginal);  // another file now, with the same content
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
}

// Only unlocked files named after this file with the ".dudaz-" suffix are removed. The locked one
// belongs to a save still running, ".keep" has another suffix, and other.ini's leftover belongs to
// another file.
TEST_F(Store, TemporaryFilesOfAKilledRunAreRemovedByTheNextSave) {
    const auto dead = dir_ / ".file.ini.dudaz-AbCdEf";
    const auto live = dir_ / ".file.ini.dudaz-GhIjKl";
    const auto other = dir_ / ".file.ini.keep";
    const auto otherFile = dir_ / ".other.ini.dudaz-MnOpQr";
    for (const auto& p : {dead, live, other, otherFile})
        write(p, "left over");
    // A save that is still running holds its temporary file locked.
    FileDescriptor held(::open(live.c_str(), O_RDONLY));
    // The exclusive lock marks this leftover as in use, so the save must keep it.
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(listing(dir_),
              (Names{".file.ini.dudaz-GhIjKl", ".file.ini.keep", ".other.ini.dudaz-MnOpQr", "file.ini"}));
}

// A save killed half-way leaves its temporary file; the next save of the
// file, in another process, removes it.
TEST_F(Store, SaveKilledHalfWayIsCleanedUpByTheNext) {
    // The save runs in a forked child so that SIGKILL can stop it mid-write and leave its
    // temporary file behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProfileStore store;
        ProfileHandle file = store.open(path_);
        static_cast<void>(file.setValue("S", "A", "2"));
        // The hook writes half the bytes, then kills its own process, so the temporary file stays
        // partial.
        ScopedFileSystemCalls dying({[](int fd, const void* data, std::size_t size) -> ssize_t {
                                         (void)::write(fd, data, size / 2);
                                         ::kill(::getpid(), SIGKILL);
                                         return -1;
                                     },
                                     {},
                                     {}});
        (void)file.write();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died from the signal rather than reaching _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(path_), kOriginal);
    const Names left = listing(dir_);
    ASSERT_EQ(left.size(), 2u);
    // As in the other listings, entries come in name order, so the leftover starting with '.'
    // comes first.
    EXPECT_EQ(left[0].rfind(".file.ini.dudaz-", 0), 0u) << left[0];
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "3")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=3\r\n");
    EXPECT_EQ(listing(dir_), Names{"file.ini"});
}

// Each change takes its own optional comment, written above the changed key or section head; B
// gets none. renameSection's comment goes above [T], and A's stays above A.
TEST_F(Store, HistoryCommentIsAnArgumentOfEachChange) {
    write(path_, "\r\n[S]\r\nA=1\r\nB=1\r\n");
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2", "; by Pat")));
    ASSERT_TRUE(succeeded(file.setValue("S", "B", "2")));
    ASSERT_TRUE(succeeded(file.renameSection("S", "T", "; renamed")));
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(path_), "\r\n; renamed\r\n[T]\r\n; by Pat\r\nA=2\r\nB=2\r\n");
}

// Each store reads its own copy, so a change in one is not seen by the other. Writing an unchanged
// handle succeeds without touching the file.
TEST_F(Store, StoresAreIndependent) {
    ProfileStore first;
    ProfileStore second;
    ProfileHandle firstFile = first.open(path_);
    ProfileHandle secondFile = second.open(path_);
    ASSERT_TRUE(succeeded(firstFile.setValue("S", "A", "2")));
    EXPECT_EQ(secondFile.value("S", "A").value_or(""), "1");
    EXPECT_TRUE(secondFile.write().ok());  // nothing changed there
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_TRUE(firstFile.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
    // The previous successful write closed firstFile, so writing it again fails with EBADF.
    const WriteResult notOpen = firstFile.write();
    EXPECT_FALSE(notOpen.ok());
    EXPECT_EQ(notOpen.outcome, WriteOutcome::Failed);
    EXPECT_EQ(notOpen.error, EBADF);
    EXPECT_FALSE(first.find(path_).isOpen());
}

// The names at the positions the moves take: deleted sections, "end",
// deleted keys, empty values and duplicates all count.
TEST_F(Store, EntryNamesAreThePositionsOfTheMoves) {
    // The file has a deleted section, a section named End and a second section differing only in
    // case. [S] holds a deleted key, an empty value and a duplicate A.
    write(path_, "; f\n[A]\n[End]\n[;Gone]\n[S]\nA=1\n;=D=0\nX=\nA=2\nC=3\n[s]\nZ=1\n");
    ProfileStore store;
    ProfileHandle file = store.open(path_);
    EXPECT_EQ(file.entryNames(std::nullopt), (Names{"A", "End", ";Gone", "S", "s"}));
    // "s" finds the first section that matches regardless of case, which is [S], not the later
    // [s].
    EXPECT_EQ(file.entryNames("s"), (Names{"A", ";=D", "X", "A", "C"}));
    EXPECT_EQ(file.entryNames("Missing"), Names{});
    // Worked example: C is at index 4 of [S]. Moving it to 1 places it after the first A and
    // shifts ";=D", X and the second A down by one.
    ASSERT_TRUE(succeeded(file.moveSetting("S", "C", 4, 1)));
    EXPECT_EQ(file.entryNames("S"), (Names{"A", "C", ";=D", "X", "A"}));
    EXPECT_FALSE(store.open((dir_ / "none.ini").string()).isOpen());
}

// A section's text as read, put back unchanged, leaves the file as it was,
// whatever stands around its head.
TEST_F(Store, SectionTextPutBackUnchangedLeavesTheFileAsItWas) {
    // Each file varies what surrounds [S]: CRLF endings, text after the head, comments above or
    // below heads and keys, and runs of blank lines. sectionText must return exactly what
    // replaceSection needs to reproduce the file.
    const std::string files[] = {
        "; f\r\n[A]\r\nK=1\r\n\r\n[S]\r\nX=1 ; c\r\n; note\r\nY = 2\r\n\r\n[B]\r\nZ=3\r\n",
        "; f\n[A]\nK=1\n[S] rest\nX=1\n\n\n[B]\n",
        "; f\n[S]\nX=1\n",
        "; f\n[A]\nK=1\n\n; about S\n[S]\nX=1\n\n; about Y\nY=2\n\n\n\n[B]\n",
        "; f\n[A]\nK=1\n; below K\n[S]\nX=1\n; below X\n\n; above B\n[B]\n",
        "; f\n[S]\n\n\nX=1\n\n",
    };
    for (const std::string& original : files) {
        write(path_, original);
        ProfileStore store;
        ProfileHandle file = store.open(path_);
        const auto text = file.sectionText("s");
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(succeeded(file.replaceSection("S", *text)));
        ASSERT_TRUE(file.write().ok());
        EXPECT_EQ(read(path_), original);
    }
}

}  // namespace
}  // namespace dudaz::testing
