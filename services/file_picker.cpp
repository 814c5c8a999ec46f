/*
 * Turns the [FilePicker] flags into a dialog request and cuts the chosen path into the part the
 * flags ask for. Both steps look for groups of flag letters by substring search.
 */
#include "services/file_picker.h"

namespace dudaz {

namespace {

bool has(std::string_view flags, std::string_view letters) {
    return flags.find(letters) != std::string_view::npos;
}

struct PathParts {
    std::string_view folder;  // without the final separator; empty for a bare name
    std::string_view separator;
    std::string_view name;  // base name, dot and extension
    std::string_view base;
    std::string_view extension;  // without the dot
};

// Splits at the last '/' or '\' and at the last dot: "/d/a.tar.gz" gives folder "/d", name
// "a.tar.gz", base "a.tar" and extension "gz".
PathParts partsOf(std::string_view path) {
    PathParts p;
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = path;
    if (slash != std::string_view::npos) {
        p.folder = path.substr(0, slash);
        p.separator = path.substr(slash, 1);
        name = path.substr(slash + 1);
        // The root folder keeps its separator: "/a.ini" lies in "/".
        if (p.folder.empty()) p.folder = p.separator;
    }
    p.name = name;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        p.base = name;
    } else {
        p.base = name.substr(0, dot);
        p.extension = name.substr(dot + 1);
    }
    return p;
}

}  // namespace

FileDialogRequest filePickerDialog(std::string_view flags, const std::optional<std::string>& filter,
                                   const std::string& sourceFolder, const std::string& outputFolder) {
    FileDialogRequest r;
    r.title = fileForSettingTitle;
    r.filters = filter && !filter->empty() ? *filter + "|" + allFilesFilter : std::string(allFilesFilter);
    // This returns before mustExist is set, so empty flags leave it false.
    if (flags.empty()) return r;  // default folder; any file name will do
    r.folder = has(flags, "S") ? sourceFolder : outputFolder;
    r.mustExist = !has(flags, "W");
    return r;
}

std::string shapePickedPath(std::string_view path, std::string_view flags) {
    const PathParts p = partsOf(path);
    auto folderAnd = [&](std::string_view rest) {
        if (p.folder.empty()) return std::string(rest);
        std::string out(p.folder);
        // The root folder already ends in its separator, so "/a.ini" with "PB" gives "/a".
        if (p.folder != p.separator) out += p.separator;
        out += rest;
        return out;
    };
    // has matches adjacent letters, so the longer groups are tested first, because "PBX" also
    // holds "PB", "BX" and each single letter. Flags "BP" match only "B".
    if (has(flags, "PBX")) return std::string(path);
    if (has(flags, "PB")) return folderAnd(p.base);
    if (has(flags, "BX")) return std::string(p.name);
    if (has(flags, "B")) return std::string(p.base);
    if (has(flags, "X")) return std::string(p.extension);
    if (has(flags, "P")) return std::string(p.folder);
    return std::string(path);
}

}  // namespace dudaz
