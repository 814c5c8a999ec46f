#pragma once
// Names of other categories and file names, picked by the user in a child
// manager (this program started on that category) or in a file dialog.
#include <optional>
#include <string>
#include <string_view>

namespace dudaz {

class Wizard;

/// A name of the value type, picked in a child manager; nullopt when none
/// was picked. section: the section the child opens on, when any.
std::optional<std::string> pickValueInChild(Wizard& w, std::string_view valueType,
                                            std::optional<std::string_view> section);
/// A file for a setting whose value type is the picker-th (1-based) key of
/// [FilePicker]; nullopt when none was chosen.
std::optional<std::string> pickFileForSetting(Wizard& w, int picker);
/// The Setting page's "Select setting": a setting name of the value type.
std::optional<std::string> askChildManagerForName(Wizard& w, std::string_view valueType);

}  // namespace dudaz
