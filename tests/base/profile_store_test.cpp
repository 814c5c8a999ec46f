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

constexpr std::string_view kOriginal = "\r\n[S]\r\nA=1\r\n";

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "profile-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::canonical(pattern);
        path_ = (dir_ / "file.ini").string();
        write(path_, kOriginal);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs `during` once, in the middle of the next write of a temporary file:
    // another program (or another store) acting while this one saves.
    FileSystemCalls interrupting(std::function<void()> during) {
        auto done = std::make_shared<bool>(false);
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
    std::string path_;
};

// The faults a flush can meet, and what a caller may do next: the change
// reported as applied is never lost, and nothing is applied twice.
TEST_F(Store, EveryChangeSurvivesAFailedWrite) {
    struct Fault {
        const char* name;
        FileSystemCalls calls;
        int error;
        bool newWritten;
    };
    const std::string target = path_;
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
    enum class Next { DifferentChange, RepeatedChange, Retry };
    const std::pair<Next, std::string> nexts[] = {
        {Next::DifferentChange, "\r\n[S]\r\n; h\r\nA=2\r\n; h\r\nB=5\r\n"},
        {Next::RepeatedChange, "\r\n[S]\r\n; h\r\nA=2\r\n"},
        {Next::Retry, "\r\n[S]\r\n; h\r\nA=2\r\n"},
    };
    for (const Fault& fault : faults) {
        for (const auto& [next, expected] : nexts) {
            SCOPED_TRACE(std::string(fault.name) + " then " + std::to_string(static_cast<int>(next)));
            write(path_, kOriginal);
            ProfileStore store;
            ASSERT_TRUE(store.updateSetting("S", "A", "2", path_, "; h"));
            {
                ScopedFileSystemCalls seam(fault.calls);
                const FlushResult failed = store.flush(path_);
                EXPECT_FALSE(failed.ok);
                EXPECT_EQ(failed.error, fault.error);
                EXPECT_EQ(failed.newWritten, fault.newWritten);
                EXPECT_EQ(failed.target, path_);
                if (fault.newWritten) {
                    EXPECT_EQ(failed.newPath, (dir_ / "file.new").string());
                    EXPECT_EQ(read(failed.newPath), "\r\n[S]\r\n; h\r\nA=2\r\n");
                }
                EXPECT_FALSE(describeFlush(failed).empty());
            }
            EXPECT_TRUE(store.writePending(path_));
            EXPECT_EQ(read(path_), kOriginal);
            if (next == Next::DifferentChange) {
                EXPECT_TRUE(store.updateSetting("S", "B", "5", path_, "; h"));
            } else if (next == Next::RepeatedChange) {
                EXPECT_TRUE(store.updateSetting("S", "A", "2", path_, "; h"));
            }
            const FlushResult retried = store.flush(path_);
            EXPECT_TRUE(retried.ok) << describeFlush(retried);
            EXPECT_EQ(read(path_), expected);
            EXPECT_FALSE(store.isOpen(path_));
            EXPECT_EQ(listing(dir_), Names{"file.ini"});
        }
    }
}

TEST_F(Store, TwoStoresSavingFilesOfOneBaseNameAtOnce) {
    const auto ini = (dir_ / "a.ini").string();
    const auto cfg = (dir_ / "a.cfg").string();
    write(ini, "\n[Ini]\nA=1\n");
    write(cfg, "\n[Cfg]\nA=1\n");
    ProfileStore first;
    ProfileStore second;
    ASSERT_TRUE(first.updateSetting("Ini", "A", "ini", ini));
    ASSERT_TRUE(second.updateSetting("Cfg", "A", "cfg", cfg));
    FlushResult inner;
    {
        ScopedFileSystemCalls meanwhile(interrupting([&] { inner = second.flush(cfg); }));
        const FlushResult outer = first.flush(ini);
        EXPECT_TRUE(outer.ok) << describeFlush(outer);
    }
    EXPECT_TRUE(inner.ok) << describeFlush(inner);
    EXPECT_EQ(read(ini), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(cfg), "\n[Cfg]\nA=cfg\n");
    EXPECT_EQ(listing(dir_), (Names{"a.cfg", "a.ini", "file.ini"}));
}

TEST_F(Store, FilesOfOneBaseNameKeepTheirOwnNewFiles) {
    const auto ini = (dir_ / "a.ini").string();
    const auto cfg = (dir_ / "a.cfg").string();
    write(ini, "\n[Ini]\nA=1\n");
    write(cfg, "\n[Cfg]\nA=1\n");
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("Ini", "A", "ini", ini));
    ASSERT_TRUE(store.updateSetting("Cfg", "A", "cfg", cfg));
    {
        ScopedFileSystemCalls busy({{}, {}, [](const char*, const char*) {
                                        errno = EBUSY;
                                        return -1;
                                    }});
        const FlushResult a = store.flush(ini);
        const FlushResult b = store.flush(cfg);
        EXPECT_EQ(a.newPath, (dir_ / "a.new").string());
        EXPECT_EQ(b.newPath, (dir_ / "a.cfg.new").string());
        EXPECT_NE(describeFlush(b).find("a.new was there already"), std::string::npos) << describeFlush(b);
    }
    EXPECT_EQ(read(dir_ / "a.new"), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(dir_ / "a.cfg.new"), "\n[Cfg]\nA=cfg\n");
    EXPECT_TRUE(store.flush(ini).ok);
    EXPECT_TRUE(store.flush(cfg).ok);
    EXPECT_EQ(read(ini), "\n[Ini]\nA=ini\n");
    EXPECT_EQ(read(cfg), "\n[Cfg]\nA=cfg\n");
    EXPECT_EQ(listing(dir_), (Names{"a.cfg", "a.ini", "file.ini"}));
}

TEST_F(Store, ForeignNewFileIsNeverTouched) {
    const auto notes = (dir_ / "notes.ini").string();
    const auto mine = dir_ / "notes.new";
    write(notes, "\n[N]\nA=1\n");
    write(mine, "the user's own notes");
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("N", "A", "2", notes));
    EXPECT_TRUE(store.flush(notes).ok);
    EXPECT_EQ(read(mine), "the user's own notes");

    ASSERT_TRUE(store.updateSetting("N", "A", "3", notes));
    {
        ScopedFileSystemCalls busy({{}, {}, [&](const char* from, const char* to) {
                                        if (notes == to) {
                                            errno = EBUSY;
                                            return -1;
                                        }
                                        return ::rename(from, to);
                                    }});
        const FlushResult failed = store.flush(notes);
        EXPECT_FALSE(failed.ok);
        EXPECT_TRUE(failed.newWritten);
        EXPECT_EQ(failed.newPath, notes + ".new");
    }
    EXPECT_EQ(read(mine), "the user's own notes");
    EXPECT_TRUE(store.flush(notes).ok);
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
    ASSERT_TRUE(store.updateSetting("S", "A", "2", link.string()));
    EXPECT_TRUE(store.flush(link.string()).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), "\n[S]\nA=2\n");
    EXPECT_EQ(listing(dir_), (Names{"file.ini", "real.ini", "x.new"}));
}

TEST_F(Store, OwnerAndGroupAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(path_.c_str(), 12345, 12345), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "2", path_));
    EXPECT_TRUE(store.flush(path_).ok);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12345u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
}

TEST_F(Store, FileChangedOnDiskIsNotReplaced) {
    const std::string theirs = "\r\n[S]\r\nA=1\r\nB=theirs\r\n";
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "ours", path_));
    write(path_, theirs);
    const FlushResult refused = store.flush(path_);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.changedOnDisk);
    EXPECT_EQ(refused.error, ESTALE);
    EXPECT_NE(describeFlush(refused).find("changed by another program"), std::string::npos);
    EXPECT_EQ(read(path_), theirs);
    // Our change is kept: in the model, and on disk beside the file.
    ASSERT_TRUE(refused.newWritten);
    EXPECT_EQ(read(refused.newPath), "\r\n[S]\r\nA=ours\r\n");
    EXPECT_TRUE(store.writePending(path_));
    EXPECT_EQ(store.readSetting("S", "A", "", path_), "ours");
    EXPECT_FALSE(store.flush(path_).ok);
    EXPECT_EQ(read(path_), theirs);
    // Read again, the change is made on top of theirs.
    store.forget(path_);
    ASSERT_TRUE(store.updateSetting("S", "A", "ours", path_));
    EXPECT_TRUE(store.flush(path_).ok);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=ours\r\nB=theirs\r\n");
    // The changes that were forgotten stay in their ".new" file for the user.
    EXPECT_EQ(listing(dir_), (Names{"file.ini", "file.new"}));
}

TEST_F(Store, FileWrittenByAnotherProgramDuringTheSaveIsNotReplaced) {
    const std::string theirs = "\r\n[S]\r\nA=theirs\r\n";
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "ours", path_));
    ScopedFileSystemCalls meanwhile(interrupting([&] { write(path_, theirs); }));
    const FlushResult refused = store.flush(path_);
    EXPECT_TRUE(refused.changedOnDisk);
    EXPECT_EQ(read(path_), theirs);
}

TEST_F(Store, TwoStoresSavingOneFileNeverLoseAChangeSilently) {
    ProfileStore first;
    ProfileStore second;
    ASSERT_TRUE(first.updateSetting("S", "A", "first", path_));
    ASSERT_TRUE(second.updateSetting("S", "B", "second", path_));
    FlushResult inner;
    FlushResult outer;
    {
        ScopedFileSystemCalls meanwhile(interrupting([&] { inner = second.flush(path_); }));
        outer = first.flush(path_);
    }
    EXPECT_TRUE(inner.ok) << describeFlush(inner);
    EXPECT_FALSE(outer.ok);
    EXPECT_TRUE(outer.changedOnDisk);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=1\r\nB=second\r\n");
    EXPECT_TRUE(first.writePending(path_));
}

TEST_F(Store, SameBytesWrittenAgainIsNoChange) {
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "2", path_));
    fs::remove(path_);
    write(path_, kOriginal);  // another file now, with the same content
    EXPECT_TRUE(store.flush(path_).ok);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
}

TEST_F(Store, TemporaryFilesOfAKilledRunAreRemovedByTheNextSave) {
    const auto dead = dir_ / ".file.ini.dudaz-AbCdEf";
    const auto live = dir_ / ".file.ini.dudaz-GhIjKl";
    const auto other = dir_ / ".file.ini.keep";
    const auto otherFile = dir_ / ".other.ini.dudaz-MnOpQr";
    for (const auto& p : {dead, live, other, otherFile})
        write(p, "left over");
    // A save that is still running holds its temporary file locked.
    FileDescriptor held(::open(live.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "2", path_));
    EXPECT_TRUE(store.flush(path_).ok);
    EXPECT_EQ(listing(dir_),
              (Names{".file.ini.dudaz-GhIjKl", ".file.ini.keep", ".other.ini.dudaz-MnOpQr", "file.ini"}));
}

// A save killed half-way leaves its temporary file; the next save of the
// file, in another process, removes it.
TEST_F(Store, SaveKilledHalfWayIsCleanedUpByTheNext) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProfileStore store;
        store.updateSetting("S", "A", "2", path_);
        ScopedFileSystemCalls dying({[](int fd, const void* data, std::size_t size) -> ssize_t {
                                         (void)::write(fd, data, size / 2);
                                         ::kill(::getpid(), SIGKILL);
                                         return -1;
                                     },
                                     {},
                                     {}});
        (void)store.flush(path_);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(path_), kOriginal);
    const Names left = listing(dir_);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".file.ini.dudaz-", 0), 0u) << left[0];
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "3", path_));
    EXPECT_TRUE(store.flush(path_).ok);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=3\r\n");
    EXPECT_EQ(listing(dir_), Names{"file.ini"});
}

TEST_F(Store, HistoryCommentIsAnArgumentOfEachChange) {
    write(path_, "\r\n[S]\r\nA=1\r\nB=1\r\n");
    ProfileStore store;
    ASSERT_TRUE(store.updateSetting("S", "A", "2", path_, "; by Pat"));
    ASSERT_TRUE(store.updateSetting("S", "B", "2", path_));
    ASSERT_TRUE(store.renameSection("S", "T", path_, "; renamed"));
    EXPECT_TRUE(store.flush(path_).ok);
    EXPECT_EQ(read(path_), "\r\n; renamed\r\n[T]\r\n; by Pat\r\nA=2\r\nB=2\r\n");
}

TEST_F(Store, StoresAreIndependent) {
    ProfileStore first;
    ProfileStore second;
    ASSERT_TRUE(first.updateSetting("S", "A", "2", path_));
    EXPECT_EQ(second.readSetting("S", "A", "", path_), "1");
    EXPECT_TRUE(second.flush(path_).ok);  // nothing changed there
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_TRUE(first.flush(path_).ok);
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n");
    const FlushResult notOpen = first.flush(path_);
    EXPECT_FALSE(notOpen.ok);
    EXPECT_TRUE(notOpen.notOpen);
}

// The names at the positions the moves take: deleted sections, "end",
// deleted keys, empty values and duplicates all count.
TEST_F(Store, EntryNamesAreThePositionsOfTheMoves) {
    write(path_, "; f\n[A]\n[End]\n[;Gone]\n[S]\nA=1\n;=D=0\nX=\nA=2\nC=3\n[s]\nZ=1\n");
    ProfileStore store;
    EXPECT_EQ(store.readEntryNames(std::nullopt, path_), (Names{"A", "End", ";Gone", "S", "s"}));
    EXPECT_EQ(store.readEntryNames("s", path_), (Names{"A", ";=D", "X", "A", "C"}));
    EXPECT_EQ(store.readEntryNames("Missing", path_), Names{});
    ASSERT_TRUE(store.moveSetting("S", "C", 4, 1, path_));
    EXPECT_EQ(store.readEntryNames("S", path_), (Names{"A", "C", ";=D", "X", "A"}));
    EXPECT_FALSE(store.readEntryNames(std::nullopt, (dir_ / "none.ini").string()).has_value());
}

// A section's text as read, put back unchanged, leaves the file as it was,
// whatever stands around its head.
TEST_F(Store, SectionTextPutBackUnchangedLeavesTheFileAsItWas) {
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
        const auto text = store.readSetting("s", "", "", path_);
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(store.replaceSection("S", *text, path_));
        ASSERT_TRUE(store.flush(path_).ok);
        EXPECT_EQ(read(path_), original);
    }
}

}  // namespace
}  // namespace dudaz::testing
