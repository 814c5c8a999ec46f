/*
 * Each of the three pickers ignores its arguments and returns nullopt, so every caller sees that
 * nothing was picked.
 */
#include "wizard/child_manager.h"

#include "wizard/wizard.h"

namespace dudaz {

std::optional<std::string> pickValueInChild(Wizard&, std::string_view, std::optional<std::string_view>) {
    return std::nullopt;
}
std::optional<std::string> pickFileForSetting(Wizard&, int) { return std::nullopt; }
std::optional<std::string> askChildManagerForName(Wizard&, std::string_view) { return std::nullopt; }

}  // namespace dudaz
