/*
 * Makes and checks the user's own files, turning system errors into Status problems or reasons in
 * words.
 */
#include "base/user_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "base/dcfile.h"
#include "base/file_io.h"
#include "base/platform.h"
#include "base/user_folders.h"

namespace dudaz {

Status makeUserFile(const std::string& path, std::string_view text) {
    const std::string file = toOpenPath(expandEnvironment(path));
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        // An existing regular file counts as made and is left untouched, text included.
        if (S_ISREG(info.st_mode)) return {};
        return Problem{"Cannot make the file " + file + ": it is no regular file.", file, 0, EISDIR};
    }
    // Parent folders come first; a path with no slash, or only a leading one, has none to make.
    if (const std::size_t slash = file.find_last_of('/'); slash != std::string::npos && slash > 0)
        if (Status folder = makeUserFolder(file.substr(0, slash)); !folder) return folder;
    const int error = writeFileInPlace(
        file, [&](const ByteSink& sink) { return sink(text); }, 0600, false);
    // An EEXIST from the write counts as done, as a file found by stat does.
    if (error != 0 && error != EEXIST)
        return Problem{"Cannot make the file " + file + ": " + std::strerror(error), file, 0, error};
    return {};
}

std::string whyUnreadable(const std::string& path) {
    const std::string file = toOpenPath(expandEnvironment(path));
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "it is no regular file";
    FileDescriptor fd(openRegularFile(file, O_RDONLY));
    if (!fd.valid()) return std::strerror(errno);
    return {};
}

std::string asClause(const std::string& message) {
    std::string clause = message;
    // Only a lone capital is lowered: "Cannot open." ends as "cannot open", while "EOF seen" keeps
    // its case.
    if (!clause.empty() && clause.front() >= 'A' && clause.front() <= 'Z' &&
        !(clause.size() > 1 && clause[1] >= 'A' && clause[1] <= 'Z'))
        clause.front() = static_cast<char>(clause.front() - 'A' + 'a');
    // Every trailing dot goes, so "Done..." ends as "done".
    while (!clause.empty() && clause.back() == '.')
        clause.pop_back();
    return clause;
}

}  // namespace dudaz
