#pragma once
// Choosing a file for a setting: the file dialog behind a small interface (the
// dialog's implementation lives with the GUI), and the [FilePicker] flags that
// decide where it opens, whether the file must exist and what part of the
// chosen path becomes the value.
#include <optional>
#include <string>
#include <string_view>

namespace dudaz {

/// What an open-file dialog is asked to show.
struct FileDialogRequest {
    std::string title;
    // Pairs of description and pattern, every "|" separating the next piece.
    std::string filters;
    std::string folder;      // where it opens; empty for the dialog's default
    bool mustExist = false;  // the chosen path and file must exist
};

/// What the dialog answered.
struct FileDialogAnswer {
    enum class Kind { Chosen, Cancelled, Failed };
    Kind kind = Kind::Cancelled;
    std::string path;  // Chosen: the full path of the file
    int error = 0;     // Failed: the errno of the failure, 0 when none is known
};

/// Shows an open-file dialog, or a dialog that chooses a folder.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileDialogAnswer chooseFile(const FileDialogRequest& request) = 0;
    /// A folder that must exist; the request's filters and mustExist are
    /// not used. Chosen: the folder's full path.
    virtual FileDialogAnswer chooseFolder(const FileDialogRequest& request) = 0;
};

/// The title of the setting file dialog.
inline constexpr const char* fileForSettingTitle = "Select file for setting:";
/// Always offered after the entry's own filter. The label is the one users
/// know; the pattern is "*" because GTK takes "*.*" literally and would hide
/// every file without a dot in its name.
inline constexpr const char* allFilesFilter = "All files (*.*)|*";

/// The dialog for a [FilePicker] entry: with "S" in the flags it opens in the
/// source folder, else in the output folder (no folder at all without
/// flags); the file must exist unless the flags hold "W" or are empty.
FileDialogRequest filePickerDialog(std::string_view flags, const std::optional<std::string>& filter,
                                   const std::string& sourceFolder, const std::string& outputFolder);

/// The part of a chosen path the flags ask for: "PBX" the full path, "PB"
/// the path without the extension, "BX" the file name, "B" its base name,
/// "X" the extension without the dot, "P" the folder without its final
/// separator; none of these the full path. The file name is split at its
/// last dot.
std::string shapePickedPath(std::string_view path, std::string_view flags);

}  // namespace dudaz
