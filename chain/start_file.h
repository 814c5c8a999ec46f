#pragma once
// The start file a run works on. Every front end (the command line, the Start
// page, the command-line preselection, dudazcli) resolves the name it was
// given here, in one way, and the file is read once: its bytes travel with
// the resolved path, so loading its chain right away does not read it again.
#include <memory>
#include <string>
#include <string_view>

#include "base/atomic_replace.h"
#include "base/result.h"

namespace dudaz {

/// A start file found and read.
struct StartFile {
    /// %name% references expanded, absolute.
    std::string path;
    /// The bytes read when the file was checked; never null.
    std::shared_ptr<const std::string> text;
    /// The file as it was found before its bytes were read: a change to it
    /// since shows as a different identity.
    DiskIdentity readAs;
};

/// The path a start file name stands for: %name% references expanded first,
/// then made absolute against `folder` (the current folder when empty).
/// Touches no file.
std::string startFilePath(std::string_view given, const std::string& folder = {});

/// Resolves a start file name (startFilePath), looks at the file once and
/// reads it: it has to exist, be a regular file, be readable whole and hold
/// ini text. The problem names the resolved path, in the words dudazcli
/// prints ("No start file given.", "Cannot open start file X: it does not
/// exist.", "... it is no regular file.", "Cannot read start file X.",
/// "Start file X is no ini file: why."), with the errno of a failed system
/// call.
Result<StartFile> resolveStartFile(std::string_view given, const std::string& folder = {});

}  // namespace dudaz
