#pragma once
// The installation root that "%tesselhome%" names.
#include <string>

namespace dudaz {

/// The root of an installed program at <root>/common/bin/<name>.
/// Returns "" when the path is relative or does not lie in such a tree.
std::string installationRootOf(const std::string& programPath);

/// When tesselhome is unset or empty, derives it from the running program's
/// own location (/proc/self/exe) and sets it in the process environment, so
/// that an installed tree works without setup. Returns the value in effect
/// afterwards; "" when it is unset and cannot be derived.
std::string ensureInstallationRoot();

/// What is wrong with the installation tesselhome names: it is unset, or
/// names no folder. Empty when nothing is wrong.
std::string installationProblem();

}  // namespace dudaz
