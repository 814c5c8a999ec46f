/*
 * Gives the parent the child program to start and a one-line answer file to read back.
 * freshResultPath names a file that is unique within the process, clearResultFile must succeed
 * before the child starts, and takeChildAnswer reads the first line of the file and then deletes
 * it.
 */
#include "services/child_result.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "base/platform.h"
#include "base/user_folders.h"

namespace dudaz {

namespace {

bool isProgram(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

std::string ownProgramPath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string childProgramPath() {
    const std::string installed = toOpenPath(expandEnvironment("%tesselhome%/common/bin/dudaz"));
    // A '%' still present after expansion is taken to mean tesselhome is unset.
    if (installed.find('%') == std::string::npos && isProgram(installed)) return installed;
    return ownProgramPath();
}

std::string freshResultPath(const std::string& given) {
    // The atomic count and the process id make each name new: the third call in process 4242 gives
    // "cmresult-4242-3.txt".
    static std::atomic<unsigned> calls{0};
    const unsigned n = ++calls;
    std::string folder =
        toOpenPath(expandEnvironment(given.empty() ? "%tesselhome%/qlt/local/manager" : given));
    if (!given.empty()) (void)makeUserFolder(folder);
    std::error_code error;
    // Without an installation the answer still needs a place to go.
    if (folder.find('%') != std::string::npos || !std::filesystem::is_directory(folder, error)) {
        folder = std::filesystem::temp_directory_path(error).string();
        if (folder.empty()) folder = "/tmp";
    }
    return folder + "/cmresult-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".txt";
}

bool clearResultFile(const std::string& path) {
    const std::string open = toOpenPath(path);
    if (::unlink(open.c_str()) == 0) return true;
    // When no file is there, the path counts as cleared; any other failure may leave a file
    // behind.
    return errno == ENOENT;
}

std::optional<std::string> takeChildAnswer(const std::string& path) {
    const std::string open = toOpenPath(path);
    std::optional<std::string> answer;
    {
        // The stream closes at the end of this block, before the file is unlinked. The unlink
        // happens whenever the file opened, even when there is no answer.
        std::ifstream in(open, std::ios::binary);
        if (!in) return std::nullopt;
        std::string line;
        if (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) answer = line;
        }
    }
    ::unlink(open.c_str());
    return answer;
}

}  // namespace dudaz
