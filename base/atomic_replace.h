#pragma once
// Putting a rewritten file in place without ever leaving it half-written.
//
// The updater writes the bytes to a uniquely named temporary file beside the
// file (see TemporaryFile), takes over the file's mode, owner and group, and
// renames it straight over the file. Only when that replacement fails is the
// temporary file kept under a ".new" name beside the file, from where a later
// attempt can put it in place without writing it again.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "base/file_io.h"

namespace dudaz {

/// The ".new" path of a file: the extension of its file name replaced by
/// "new" ("a/b.ini" -> "a/b.new"); without an extension ".new" is appended.
/// Dots in folder names are not extensions.
std::string newFilePath(std::string_view path);

/// The names tried, in order, for the ".new" file of `path` when the usual
/// one is taken by a file this program did not write for it: "a/b.ini.new",
/// then "a/b.ini.2.new", "a/b.ini.3.new" ... `attempt` 0 is the usual name.
std::string newFileCandidate(std::string_view path, int attempt);

/// What identifies a file's content on disk without reading it.
struct DiskIdentity {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    friend bool operator==(const DiskIdentity&, const DiskIdentity&) = default;
};
DiskIdentity identityOf(const struct stat& st);
/// The identity of the file a path leads to (links followed); unknown when
/// it cannot be found.
DiskIdentity identityOf(const std::string& path);

/// The file a path finally leads to (links followed), made absolute; an
/// empty text and the errno in `error` when it cannot be resolved.
std::string finalTarget(const std::string& path, int& error);

/// Whether the file may be replaced: 0, or ENOENT when it is missing,
/// EISDIR for a folder, EACCES when it is read-only (even for root, who
/// could). Fills `st` with its status.
int replaceable(const std::string& destination, struct stat& st);

/// Gives the open file the mode of `like`, and its owner and group where the
/// process may. Returns 0, or the errno of a failed mode change.
int takeOverAttributes(int fd, const struct stat& like);

/// Writes `bytes` completely as the file `newPath` (through a temporary file
/// in the same folder, fsynced, then renamed), with the permission bits of
/// `modelPath` when that file exists (its link target for a symbolic link).
/// Returns 0, or the errno of the failure; on failure `newPath` and every
/// other file are as they were and no temporary file is left.
int writeNewFile(const std::string& newPath, std::string_view bytes, const std::string& modelPath = {});

/// As writeNewFile, with the bytes handed over piece by piece, so that a
/// large file never has to be built in memory whole.
int writeNewFileFrom(const std::string& newPath, const ByteProducer& produce,
                     const std::string& modelPath = {});

/// Puts the complete file `newPath` in the place of `target` in one step and
/// fsyncs the folder. A symbolic link `target` stays a link: the file it
/// points to is replaced. The target must exist (nothing is created) and be
/// writable: a read-only file is not replaced. Mode, owner and group of the
/// target are kept.
/// Returns 0, or the errno of the failure (ENOENT when the target vanished,
/// EISDIR when it is a folder now, EACCES when it is read-only); on failure
/// both files are as they were.
int replaceWithNew(const std::string& target, const std::string& newPath);

}  // namespace dudaz
