#include "chain/projects.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dcfile.h"
#include "base/dcirfile.h"
#include "base/dclist.h"
#include "base/dclog.h"
#include "base/file_io.h"
#include "base/nocase.h"
#include "base/profile_store.h"
#include "base/platform.h"
#include "base/user_files.h"

namespace dudaz {
namespace {

// A key of the registry's numbered sections read as a project identifier:
// leading blanks, an optional sign, digits. nullopt when there are no digits.
std::optional<long> identifierOf(std::string_view key) {
    std::size_t i = 0;
    while (i < key.size() && (key[i] == ' ' || key[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < key.size() && (key[i] == '+' || key[i] == '-')) {
        negative = key[i] == '-';
        ++i;
    }
    if (i >= key.size() || key[i] < '0' || key[i] > '9') return std::nullopt;
    long value = 0;
    for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
        if (value > 100000000L) return std::nullopt;  // no identifier is that large
        value = value * 10 + (key[i] - '0');
    }
    return negative ? -value : value;
}

// Deleted entries (";=Key") are not projects.
bool isDeletedKey(const std::string& key) { return !key.empty() && key.front() == ';'; }

bool hasIdentifier(const ProjectRegistry& registry, long id) {
    for (long known : registry.ids)
        if (known == id) return true;
    return false;
}

void readSectionById(DCirfile& file, const char* section, const ProjectRegistry& registry,
                     std::map<long, std::string>& into) {
    if (!file.findSection(section)) return;
    while (file.nextKey()) {
        const std::optional<std::string> key = file.keyText();
        if (!key || isDeletedKey(*key)) continue;
        const std::optional<long> id = identifierOf(*key);
        if (!id || !hasIdentifier(registry, *id)) continue;
        if (std::optional<std::string> value = file.valueText())
            into.emplace(*id, std::move(*value));  // the first entry of an identifier wins
    }
}

std::size_t lastSeparator(std::string_view path) {
    const std::size_t at = path.find_last_of("\\/");
    return at;
}

// The folder part of a path (without its last separator); nullopt when the
// path holds no separator.
std::optional<std::string> folderPart(std::string_view path) {
    const std::size_t at = lastSeparator(path);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, at));
}

// Two registry paths name the same place when they do after their %name%
// references are expanded and their separators made alike: the shipped
// registry writes %tesselhome%\... while a start file given on the command
// line arrives expanded, with '/'.
bool samePath(std::string_view stored, std::string_view given) {
    std::string a = toOpenPath(expandEnvironment(stored));
    std::string b = toOpenPath(expandEnvironment(given));
    while (a.size() > 1 && a.back() == '/')
        a.pop_back();
    while (b.size() > 1 && b.back() == '/')
        b.pop_back();
    return sameNoCase(a, b);
}

std::string valueOr(const std::map<long, std::string>& values, long id) {
    auto it = values.find(id);
    return it == values.end() ? std::string() : it->second;
}

// A project name ends up as a key of [Active]: it must read back as the same key.
bool usableAsKey(std::string_view name) {
    if (name.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(name.front());
    if (first == ';' || first == '[' || first == '\\' || first <= ' ') return false;
    for (char c : name)
        if (c == '=' || c == '\r' || c == '\n') return false;
    return true;
}

// One value of a start file, read through the reader: "" when the file,
// the section or the key is missing.
std::string startFileValue(DCirfile& file, const char* section, const char* key) {
    if (!file.findSection(section) || !file.findKey(key)) return {};
    return file.valueText().value_or("");
}

}  // namespace

int ProjectRegistry::position(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameNoCase(names[i], name)) return static_cast<int>(i) + 1;
    return 0;
}

namespace {

// Reads one registry file into the lists of `into`, which are empty.
bool readRegistryFile(const std::string& path, ProjectRegistry& into) {
    DCirfile file(path);
    if (file.errorState() != 0) return false;

    if (file.findSection("Active")) {
        while (file.nextKey()) {
            std::optional<std::string> name = file.keyText();
            if (!name || isDeletedKey(*name)) continue;
            into.names.push_back(std::move(*name));
            into.ids.push_back(file.valueLong());
        }
    }
    readSectionById(file, "OutputType", into, into.outputTypes);
    readSectionById(file, "SourceDir", into, into.sourceDirs);
    readSectionById(file, "OutputDir", into, into.outputDirs);
    if (file.findSection("Projects") && file.findKey("NextID")) into.nextId = file.valueLong();
    readSectionById(file, "FrameBook", into, into.frameBooks);
    readSectionById(file, "FrameChapter", into, into.frameChapters);
    file.close();
    return true;
}

// Adds the user's projects after the installation's. The user's registry
// was started with identifiers the installation did not use then; one the
// installation has taken since is replaced in memory by a free one, so that
// the two projects keep their own folders. Only new projects are ever
// written, so the replacement never reaches a file.
void appendUserProjects(ProjectRegistry& registry, const ProjectRegistry& user) {
    long free = std::max(registry.nextId, user.nextId);
    for (long id : registry.ids)
        free = std::max(free, id + 1);
    for (long id : user.ids)
        free = std::max(free, id + 1);
    const auto copy = [](const std::map<long, std::string>& from, long id, std::map<long, std::string>& to,
                         long as) {
        if (auto it = from.find(id); it != from.end()) to.emplace(as, it->second);
    };
    for (std::size_t i = 0; i < user.names.size(); ++i) {
        const long id = user.ids[i];
        const long as = hasIdentifier(registry, id) ? free++ : id;
        registry.names.push_back(user.names[i]);
        registry.ids.push_back(as);
        copy(user.outputTypes, id, registry.outputTypes, as);
        copy(user.sourceDirs, id, registry.sourceDirs, as);
        copy(user.outputDirs, id, registry.outputDirs, as);
        copy(user.frameBooks, id, registry.frameBooks, as);
        copy(user.frameChapters, id, registry.frameChapters, as);
    }
    registry.nextId = std::max(registry.nextId, user.nextId);
}

// The layout of a user's new registry: the installation's sections, empty.
constexpr std::string_view kNewUserRegistry =
    "; Projects registered by this user, listed after the installation's.\r\n"
    "\r\n[Projects]\r\nNextID=1\r\n\r\n[Active]\r\n\r\n[OutputType]\r\n\r\n[SourceDir]\r\n"
    "\r\n[OutputDir]\r\n\r\n[FrameBook]\r\n\r\n[FrameChapter]\r\n";

}  // namespace

bool loadProjects(ProjectRegistry& registry) {
    const std::string path = registry.path;
    const std::string userPath = registry.userPath;
    registry = ProjectRegistry{};
    registry.path = path;
    registry.userPath = userPath;

    const bool installationRead = readRegistryFile(path, registry);
    registry.installationCount = registry.count();
    if (userPath.empty()) return installationRead;
    ProjectRegistry user;
    if (!readRegistryFile(userPath, user)) return installationRead;
    appendUserProjects(registry, user);
    return true;
}

namespace {

RegisterResult registerProjectFrom(ProjectRegistry& registry, const std::string& path, DCirfile& startFile,
                                   const DCnamelist& formatNames, const DCnamelist& formatFiles) {
    const std::size_t cut = lastSeparator(path);
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
    const std::string fileName = cut == std::string::npos ? path : path.substr(cut + 1);
    registry.writeProblem.clear();

    std::string outputType;
    if (const int n = formatFiles.getNumber(fileName); n != 0)
        outputType = formatNames.getName(n).value_or("");
    else
        logMessage(2, 1, "Unrecognized ini type: ", fileName);

    const std::string book = startFileValue(startFile, "Setup", "FrameBook");
    const std::string chapter = startFileValue(startFile, "Setup", "FrameChapter");
    const std::string name = startFileValue(startFile, "Setup", "ProjectName");
    startFile.close();

    // A start file that names no project cannot be registered: an empty key
    // would not read back as a project.
    if (name.empty()) {
        logMessage(2, 1, "Cannot add ", path, " to projects.ini; it has no [Setup] ProjectName.");
        return RegisterResult::NoName;
    }
    if (!usableAsKey(name)) {
        logMessage(2, 1, "Cannot add ", name, " to projects.ini; the name cannot be a key there.");
        return RegisterResult::BadName;
    }

    std::string source = folder;
    if (auto f = folderPart(chapter))
        source = *f;
    else if (auto b = folderPart(book))
        source = *b;

    // In an installation the user cannot write, only the user's registry is
    // written; it is made on the first registration.
    const bool usersOwn = !registry.userPath.empty();
    const std::string& registryPath = usersOwn ? registry.userPath : registry.path;
    const auto failed = [&](const std::string& reason) {
        registry.writeProblem = "Cannot register the project " + name + " in " +
                                toOpenPath(expandEnvironment(registryPath)) + ": " + reason + ".";
        return RegisterResult::WriteFailed;
    };
    if (usersOwn) {
        if (const Status made = makeUserFile(registryPath, kNewUserRegistry); !made) {
            logMessage(1, 1, "Cannot make the projects registry: ", made.message());
            return failed(asClause(made.message()));
        }
    }
    ProfileStore store;
    ProfileHandle file = store.open(registryPath);
    const auto flushRegistry = [&] {
        const WriteResult result = file.write();
        if (!result.ok()) {
            logMessage(1, 1, "Cannot update projects.ini: ", describeWrite(result));
            failed(asClause(describeWrite(result)));
        }
        return result.ok();
    };
    if (!file) {
        const std::string openPath = toOpenPath(expandEnvironment(registryPath));
        std::string why = whyUnreadable(registryPath);
        if (why.empty()) why = "it is no ini file";
        logMessage(1, 1, "Cannot update projects.ini: ", openPath, ": ", why);
        return failed(why);
    }
    if (!succeeded(file.setValue("Projects", "LastActive", name)))
        return failed("the file refused the change");

    if (const int at = registry.position(name); at != 0) {
        const long id = registry.ids[at - 1];
        // An empty value is written as "key=", which reads back as no value:
        // a missing stored value therefore equals an empty new one.
        const bool same = sameNoCase(valueOr(registry.outputTypes, id), outputType) &&
                          samePath(valueOr(registry.sourceDirs, id), source) &&
                          samePath(valueOr(registry.outputDirs, id), folder) &&
                          samePath(valueOr(registry.frameBooks, id), book) &&
                          samePath(valueOr(registry.frameChapters, id), chapter);
        if (!same) {
            logMessage(2, 1, "Cannot add ", name, " to projects.ini; name already used.");
            logMessage(0, 1, "Change the name in the Frame .prj to a more specific one.");
        }
        if (!flushRegistry()) return RegisterResult::WriteFailed;
        return same ? RegisterResult::AlreadyRegistered : RegisterResult::NameClash;
    }

    // A hand-edited NextID may be stale or nonsense; reusing an identifier
    // would give the new project another project's folders.
    long id = registry.nextId < 1 ? 1 : registry.nextId;
    for (long known : registry.ids)
        if (known >= id) id = known + 1;
    const std::string idText = std::to_string(id);

    const auto put = [&](std::string_view section, std::string_view key, std::string_view value) {
        return succeeded(file.setValue(section, key, value));
    };
    bool ok = put("Projects", "NextID", std::to_string(id + 1));
    ok = put("Active", name, idText) && ok;
    ok = put("OutputType", idText, outputType) && ok;
    ok = put("SourceDir", idText, source) && ok;
    ok = put("OutputDir", idText, folder) && ok;
    ok = put("FrameBook", idText, book) && ok;
    ok = put("FrameChapter", idText, chapter) && ok;
    // Written only whole: a registry missing part of a project is worse than none.
    if (!ok) return failed("the file refused the change");
    if (!flushRegistry()) return RegisterResult::WriteFailed;

    registry.names.push_back(name);
    registry.ids.push_back(id);
    registry.outputTypes[id] = outputType;
    registry.sourceDirs[id] = source;
    registry.outputDirs[id] = folder;
    registry.frameBooks[id] = book;
    registry.frameChapters[id] = chapter;
    registry.nextId = id + 1;
    return RegisterResult::Added;
}

}  // namespace

RegisterResult registerProject(ProjectRegistry& registry, const std::string& path,
                               const DCnamelist& formatNames, const DCnamelist& formatFiles) {
    DCirfile startFile(path);
    return registerProjectFrom(registry, path, startFile, formatNames, formatFiles);
}

RegisterResult registerProject(ProjectRegistry& registry, const StartFile& start,
                               const DCnamelist& formatNames, const DCnamelist& formatFiles) {
    DCirfile startFile(start.path, *start.text);
    return registerProjectFrom(registry, start.path, startFile, formatNames, formatFiles);
}

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    const std::string openPath = toOpenPath(expandEnvironment(path));
    // Only a regular file will do: a folder or a named pipe is no start file.
    FileDescriptor fd(openRegularFile(openPath, O_RDONLY));
    return fd.get() >= 0;
}

int copyStartTemplate(const std::string& from, const std::string& to) {
    const std::string source = toOpenPath(expandEnvironment(from));
    const std::string target = toOpenPath(expandEnvironment(to));
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) return EEXIST;

    FileDescriptor in(openRegularFile(source, O_RDONLY));
    if (!in.valid()) return errno;
    if (::fstat(in.get(), &info) != 0) return errno;

    const auto copy = [&](const ByteSink& sink) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n == 0) return 0;
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (int rc = sink(std::string_view(buffer, static_cast<std::size_t>(n))); rc != 0) return rc;
        }
    };
    // The copy is the user's to edit: readable and writable as the template
    // is, never executable. It is put in place only if nothing arrived there
    // meanwhile: a copy the user already has is never overwritten.
    return writeFileInPlace(target, copy, info.st_mode & 0666, false);
}

}  // namespace dudaz
