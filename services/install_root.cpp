#include "services/install_root.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/platform.h"

namespace dudaz {

std::string installationRootOf(const std::string& programPath) {
    namespace fs = std::filesystem;
    const fs::path program(programPath);
    if (!program.is_absolute()) return {};
    const fs::path bin = program.parent_path();
    const fs::path common = bin.parent_path();
    if (bin.filename() != "bin" || common.filename() != "common") return {};
    const fs::path root = common.parent_path();
    return root.empty() ? std::string() : root.string();
}

std::string ensureInstallationRoot() {
    if (const char* set = std::getenv("tesselhome"); set && *set) return set;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::string root = installationRootOf(self.string());
    if (!root.empty()) ::setenv("tesselhome", root.c_str(), 1);
    return root;
}

std::string installationProblem() {
    const std::optional<std::string> root = environmentValue("tesselhome");
    if (!root || root->empty()) return "Installation not found: tesselhome is not set.";
    std::error_code error;
    if (!std::filesystem::is_directory(toOpenPath(*root), error))
        return "Installation not found: tesselhome names " + *root + ", which is no folder.";
    return {};
}

}  // namespace dudaz
