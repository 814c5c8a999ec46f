/*
 * Turns a start file name into an absolute path and reads the file once, returning the path, the
 * bytes and the file's identity, or a Problem that names the resolved path. A text open in an
 * editor is used before anything on disk is looked at. Otherwise the file is stat'ed, must be a
 * regular file, is read whole and must hold ini text.
 */
#include "chain/start_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

#include "base/file_io.h"
#include "base/open_texts.h"
#include "base/platform.h"

namespace dudaz {

namespace {

// The third field of Problem is always 0 here; only the message, path and errno vary.
Problem problem(std::string message, std::string path = {}, int error = 0) {
    return Problem{std::move(message), std::move(path), 0, error};
}

}  // namespace

std::string startFilePath(std::string_view given, const std::string& folder) {
    return makeAbsolute(expandEnvironment(given), folder.empty() ? currentDirectory() : folder);
}

Result<StartFile> resolveStartFile(std::string_view given, const std::string& folder) {
    if (given.empty()) return problem("No start file given.");
    const std::string path = startFilePath(given, folder);
    const std::string openPath = toOpenPath(path);
    // A text open in an editor stands for the file, on disk or not yet.
    if (std::shared_ptr<const std::string> open = openTextOf(path)) {
        if (const char* why = whyNotIniText(*open))
            return problem("Start file " + path + " is no ini file: " + why + ".", path);
        return StartFile{path, std::move(open), identityOf(openPath)};
    }
    struct stat st {};
    if (::stat(openPath.c_str(), &st) != 0) {
        // errno is saved at once, because building the message calls functions that may change it.
        const int error = errno;
        // A file that is there but out of reach says why.
        if (error != ENOENT && error != ENOTDIR)
            return problem("Cannot open start file " + path + ": " + std::strerror(error) + ".", path, error);
        // ENOENT and ENOTDIR both mean nothing is at the path; the errno is still passed on to the
        // caller.
        return problem("Cannot open start file " + path + ": it does not exist.", path, error);
    }
    if (!S_ISREG(st.st_mode))
        return problem("Cannot open start file " + path + ": it is no regular file.", path,
                       S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    auto bytes = std::make_shared<std::string>();
    if (const int e = readWhole(openPath, *bytes); e != 0)
        return problem("Cannot read start file " + path + ".", path, e);
    if (const char* why = whyNotIniText(*bytes))
        return problem("Start file " + path + " is no ini file: " + why + ".", path);
    // The identity comes from the stat taken before the read, so a change made after that shows as
    // a different identity.
    return StartFile{path, std::move(bytes), identityOf(st)};
}

}  // namespace dudaz
