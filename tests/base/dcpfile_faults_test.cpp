/*
 * Drives the write path of ProfileStore through injected and real file-system failures and checks
 * what each leaves on disk. UpdaterFaults makes a private temporary folder holding file.ini and
 * opens it through the store. Each test makes a change, then fails write, fsync or rename through
 * ScopedFileSystemCalls, or breaks the folder, the file or the disk for real. expectFailedFlush
 * checks that a failed write reports its error and target and stays pending. expectSuccessfulRetry
 * checks that the next write lands the changed text and leaves no file.new behind. The tmpfs cases
 * run only where the process may mount.
 */
#include "base/atomic_replace.h"
#include "support/read_file.h"
#include "base/profile_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace dudaz::testing {

namespace {

// These wrap the shared support helpers. listing gives a folder's entry names, which the tests
// compare as whole vectors so that any stray temporary file shows up.
std::string read(const fs::path& path) { return dudaz::testing::readFile(path); }

void write(const fs::path& path, std::string_view text) { dudaz::testing::writeFile(path, text); }

std::vector<std::string> listing(const fs::path& dir) { return dudaz::testing::listFolder(dir); }

// A rename seam that fails the replacement of `target` with `error`.
std::function<int(const char*, const char*)> failingReplacementOf(std::string target, int error) {
    // The lambda holds its own copies of target and error, so it outlives the caller's strings.
    return [target, error](const char* from, const char* to) {
        // Only a rename onto target fails, with errno set as a real failed rename would set it.
        // Every other rename goes through.
        if (target == to) {
            errno = error;
            return -1;
        }
        return ::rename(from, to);
    };
}

// The two texts differ only in A's value, so comparing bytes shows whether a write landed.
constexpr std::string_view kOriginal = "\r\n[S]\r\nA=1\r\n";
constexpr std::string_view kChanged = "\r\n[S]\r\nA=2\r\n";

class UpdaterFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so pattern holds the new folder's name afterwards.
        std::string pattern = (fs::temp_directory_path() / "dcpfile-faults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The folder path has its links resolved, and path_ built from it is what failed_.target
        // is compared with.
        dir_ = fs::canonical(pattern);
        path_ = (dir_ / "file.ini").string();
        newPath_ = (dir_ / "file.new").string();
        write(path_, kOriginal);
    }
    void TearDown() override {
        // Models are dropped first, then any mount is detached. Then owner permissions are added
        // back, so remove_all can enter a folder that a test left read-only.
        store_.forgetAll();
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // A small file system of its own, when this process may mount one.
    bool mountTmpfs(const char* options) {
        mountPoint_ = dir_ / "mnt";
        fs::create_directory(mountPoint_);
        // mounted_ tells TearDown whether to detach. mount needs privileges, so false here leads
        // the caller to skip.
        mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options) == 0;
        return mounted_;
    }
    // The file of path_, opened in the store (or the one open there).
    ProfileHandle& file() { return file_ = store_.open(path_); }
    // The updater must report a failed write, keep the model and its pending write.
    void expectFailedFlush(int code) {
        // failed_ keeps the result so that tests can check outcome and newPath afterwards.
        failed_ = file_.write();
        EXPECT_FALSE(failed_.ok());
        EXPECT_EQ(failed_.error, code);
        EXPECT_TRUE(store_.hasWritePending());
        EXPECT_TRUE(file_.writePending());
        EXPECT_EQ(failed_.target, path_);
    }
    // After a retry, the file holds kChanged in full, no write is pending and file.new is gone.
    void expectSuccessfulRetry() {
        const WriteResult retried = file_.write();
        EXPECT_TRUE(retried.ok());
        EXPECT_EQ(retried.error, 0);
        EXPECT_FALSE(store_.hasWritePending());
        EXPECT_EQ(read(path_), kChanged);
        EXPECT_FALSE(fs::exists(newPath_));
    }

    ProfileStore store_;
    ProfileHandle file_;
    WriteResult failed_;

    fs::path dir_;
    fs::path mountPoint_;
    bool mounted_ = false;
    std::string path_;
    std::string newPath_;
};

TEST_F(UpdaterFaults, InjectedFullDiskLeavesFileAndNewFileAsTheyWere) {
    // A leftover file.new must survive both the failed write and the successful one.
    write(newPath_, "an older .new file");
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    {
        // Half the bytes go out, then the disk is full.
        bool first = true;
        // The three seams are write, fsync and rename, in that order. An empty one keeps the real
        // call.
        ScopedFileSystemCalls full({[&](int fd, const void* data, std::size_t size) -> ssize_t {
                                        if (first) {
                                            first = false;
                                            // The first call writes half of size and returns that
                                            // short count, so the writer has to call again and
                                            // meets ENOSPC.
                                            return ::write(fd, data, size / 2);
                                        }
                                        errno = ENOSPC;
                                        return -1;
                                    },
                                    {},
                                    {}});
        expectFailedFlush(ENOSPC);
    }
    // Neither file is touched. Where the partial output went, nothing is left, as the listing
    // shows.
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_EQ(read(newPath_), "an older .new file");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"file.ini", "file.new"}));
    // A later change is applied, and the retry writes it.
    EXPECT_TRUE(succeeded(file().setValue("S", "A", "3")));
    EXPECT_TRUE(file_.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=3\r\n");
    EXPECT_EQ(read(newPath_), "an older .new file");
}

TEST_F(UpdaterFaults, InjectedFsyncFailureNeverReplacesTheFile) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    {
        // Only fsync fails, with EIO; write and rename stay real.
        ScopedFileSystemCalls failing({{},
                                       [](int) {
                                           errno = EIO;
                                           return -1;
                                       },
                                       {}});
        expectFailedFlush(EIO);
    }
    EXPECT_EQ(read(path_), kOriginal);
    // A failed fsync leaves no file.new, and the file keeps its old bytes.
    EXPECT_FALSE(fs::exists(newPath_));
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, FailedReplacementKeepsNewFileAndRetriesOnlyTheReplacement) {
    // The fourth argument is a history comment, which must appear above the changed line in
    // file.new.
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2", "; history")));
    int writes = 0;
    {
        ScopedFileSystemCalls busy({[&](int fd, const void* data, std::size_t size) {
                                        ++writes;
                                        return ::write(fd, data, size);
                                    },
                                    {},
                                    failingReplacementOf(path_, EBUSY)});
        expectFailedFlush(EBUSY);
    }
    EXPECT_GT(writes, 0);
    // When only the replacement fails, the full new text is kept in file.new and the result names
    // it.
    EXPECT_EQ(failed_.outcome, WriteOutcome::KeptInNew);
    EXPECT_EQ(failed_.newPath, newPath_);
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_EQ(read(newPath_), "\r\n[S]\r\n; history\r\nA=2\r\n");

    // The retry is counted too. Zero writes means it only renames file.new over the file instead
    // of writing the text again.
    writes = 0;
    ScopedFileSystemCalls counting({[&](int fd, const void* data, std::size_t size) {
                                        ++writes;
                                        return ::write(fd, data, size);
                                    },
                                    {},
                                    {}});
    EXPECT_TRUE(file_.write().ok());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(read(path_), "\r\n[S]\r\n; history\r\nA=2\r\n");
    // The rename uses up file.new, so only file.ini is left.
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"file.ini"}));
}

TEST_F(UpdaterFaults, NewFileRemovedWhilePendingIsWrittenAgain) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    {
        ScopedFileSystemCalls busy({{}, {}, failingReplacementOf(path_, EBUSY)});
        EXPECT_FALSE(file_.write().ok());
    }
    ASSERT_TRUE(fs::exists(newPath_));
    // With the kept file.new gone, the retry must write the text again rather than rename a
    // missing file.
    fs::remove(newPath_);
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, MarksMadeWhilePendingAreWrittenByTheRetry) {
    // Two A lines, so that deleteDuplicates has one to mark.
    write(path_, "\r\n[S]\r\nA=1\r\nA=1\r\n");
    ASSERT_TRUE(succeeded(file().setValue("S", "B", "2")));
    {
        ScopedFileSystemCalls busy({{}, {}, failingReplacementOf(path_, EBUSY)});
        EXPECT_FALSE(file_.write().ok());
    }
    // A mark made while the earlier write is pending changes the model. The retry must write the
    // new model, with both B=2 and ;=A=1, not rename the older file.new.
    ASSERT_TRUE(succeeded(file().deleteDuplicates("S", "A")));
    EXPECT_TRUE(file_.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=1\r\n;=A=1\r\nB=2\r\n");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"file.ini"}));
}

TEST_F(UpdaterFaults, ReadOnlyFileIsNotReplaced) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    ::chmod(path_.c_str(), 0444);
    // With the file made read-only, the changed text is still left in file.new, and the retry
    // after 0644 is restored lands it.
    expectFailedFlush(EACCES);
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_EQ(read(newPath_), kChanged);
    ::chmod(path_.c_str(), 0644);
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, FileReplacedByFolder) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    // A folder now stands at the file's path, with a file inside that must survive the failed
    // write.
    fs::remove(path_);
    fs::create_directory(path_);
    write(fs::path(path_) / "inside", "kept");
    expectFailedFlush(EISDIR);
    EXPECT_EQ(read(fs::path(path_) / "inside"), "kept");
    EXPECT_EQ(read(newPath_), kChanged);
    fs::remove_all(path_);
    write(path_, kOriginal);
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, FileVanishedBetweenReadAndWrite) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    // The file is removed after the model was read. The write fails with ENOENT and does not
    // create the file.
    fs::remove(path_);
    expectFailedFlush(ENOENT);
    EXPECT_FALSE(fs::exists(path_));  // never created
    EXPECT_EQ(read(newPath_), kChanged);
    write(path_, kOriginal);
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, ReadOnlyFolder) {
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    int expected = EACCES;
    // Root is not stopped by permission bits. As root, the test moves to its own tmpfs and
    // remounts it read-only, which gives EROFS.
    if (::geteuid() == 0) {
        // Permissions do not stop root: a read-only file system does.
        if (!mountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a file system here";
        // Drops the model of the first path before path_ is switched to the mount.
        store_.forgetAll();
        path_ = (mountPoint_ / "file.ini").string();
        newPath_ = (mountPoint_ / "file.new").string();
        write(path_, kOriginal);
        ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
        ASSERT_EQ(::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
        expected = EROFS;
    } else {
        // The folder can be read and entered but not written, so file.new cannot be made and the
        // error is EACCES.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    expectFailedFlush(expected);
    EXPECT_EQ(read(path_), kOriginal);
    EXPECT_FALSE(fs::exists(newPath_));
    // The read-only state is undone the same way it was made, and then the retry must land.
    if (mounted_)
        ASSERT_EQ(::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT, "size=64k"), 0);
    else
        fs::permissions(dir_, fs::perms::owner_all);
    expectSuccessfulRetry();
}

TEST_F(UpdaterFaults, RealFullDisk) {
    // 64 KB holds the file of about 30000 bytes plus a 20000-byte filler with about 15 KB to
    // spare, too little for a second copy of the file, so the disk really fills.
    if (!mountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a small file system here";
    path_ = (mountPoint_ / "file.ini").string();
    newPath_ = (mountPoint_ / "file.new").string();
    const std::string big = "\r\n[S]\r\nA=1\r\n; " + std::string(30000, 'x') + "\r\n";
    write(path_, big);
    const auto filler = mountPoint_ / "filler";
    write(filler, std::string(20000, 'f'));
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    expectFailedFlush(ENOSPC);
    EXPECT_EQ(read(path_), big);
    // No file.new and no partial temporary file are left on the full disk.
    EXPECT_EQ(listing(mountPoint_), (std::vector<std::string>{"file.ini", "filler"}));
    // Removing the filler makes room, and the pending write then succeeds.
    fs::remove(filler);
    EXPECT_TRUE(file_.write().ok());
    EXPECT_EQ(read(path_), "\r\n[S]\r\nA=2\r\n; " + std::string(30000, 'x') + "\r\n");
}

TEST_F(UpdaterFaults, SymbolicLinkStaysALink) {
    const auto real = dir_ / "real.ini";
    write(real, kOriginal);
    fs::remove(path_);
    // path_ becomes a link to real.ini. The write must change real.ini and keep path_ a link.
    fs::create_symlink(real, path_);
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    ASSERT_TRUE(file_.write().ok());
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(read(real), kChanged);
}

TEST_F(UpdaterFaults, SymbolicLinkToAnotherFileSystem) {
    // The link's target is on another file system. The write must still land in real.ini and leave
    // no file.new beside the link.
    if (!mountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a second file system here";
    const auto real = mountPoint_ / "real.ini";
    write(real, kOriginal);
    fs::remove(path_);
    fs::create_symlink(real, path_);
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    ASSERT_TRUE(file_.write().ok());
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(read(real), kChanged);
    EXPECT_FALSE(fs::exists(newPath_));
}

TEST_F(UpdaterFaults, PermissionBitsKept) {
    ::chmod(path_.c_str(), 0640);
    // 0640 is not the usual default, so a replacement file made with default bits would show up in
    // the check below.
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    ASSERT_TRUE(file_.write().ok());
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(UpdaterFaults, SuccessOfAnotherFileLeavesTheWaitingWriteAlone) {
    const auto other = (dir_ / "other.ini").string();
    write(other, kOriginal);
    ASSERT_TRUE(succeeded(file().setValue("S", "A", "2")));
    // Removing the file makes this write fail and stay pending.
    fs::remove(path_);
    EXPECT_FALSE(file_.write().ok());
    ProfileHandle otherFile = store_.open(other);
    ASSERT_TRUE(succeeded(otherFile.setValue("S", "A", "2")));
    const WriteResult written = otherFile.write();
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(written.error, 0);
    // The other file's success reports Written and its own target. It must not clear the first
    // file's pending write.
    EXPECT_EQ(written.outcome, WriteOutcome::Written);
    EXPECT_EQ(written.target, other);
    // The first file's write still waits for its own retry.
    EXPECT_TRUE(file_.writePending());
}

TEST_F(UpdaterFaults, ReadOnlyUseJustForgetsTheModel) {
    // The file is only read, so the model has no changes.
    EXPECT_EQ(file().value("S", "A").value_or(""), "1");
    ScopedFileSystemCalls noWrites({[](int, const void*, std::size_t) -> ssize_t {
                                        ADD_FAILURE() << "nothing should be written";
                                        errno = EIO;
                                        return -1;
                                    },
                                    {},
                                    {}});
    // A write of an unchanged model succeeds as Unchanged without any write call and forgets the
    // model, so the second write finds nothing open.
    const WriteResult unchanged = file_.write();
    EXPECT_TRUE(unchanged.ok());
    EXPECT_EQ(unchanged.outcome, WriteOutcome::Unchanged);
    EXPECT_FALSE(file_.write().ok());
    EXPECT_FALSE(store_.find(path_).isOpen());
}

}  // namespace
}  // namespace dudaz::testing
