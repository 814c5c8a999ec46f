/*
 * Environment lookups and assignments go to the innermost ScopedEnvironment when one is alive,
 * else to the process environment; expandEnvironment resolves %name% references through those
 * lookups. makeAbsolute joins a relative value to a folder made absolute against the current
 * directory, keeps a drive or leading separators as a root, and folds "." and ".." parts. Both
 * slash kinds and drive letters are accepted throughout.
 */
#include "base/platform.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace dudaz {

namespace {

// A plain global, not per thread; each scope restores previous_ when it ends, so scopes must end
// in reverse order of creation.
ScopedEnvironment* currentScope = nullptr;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::map<std::string, std::string> variables)
    : variables_(std::move(variables)), previous_(currentScope) {
    currentScope = this;
}

ScopedEnvironment::~ScopedEnvironment() { currentScope = previous_; }

std::optional<std::string> environmentValue(std::string_view name) {
    // Inside a scope only its map counts: a name missing there is missing even if the process
    // environment has it.
    if (currentScope) {
        auto it = currentScope->variables().find(std::string(name));
        if (it == currentScope->variables().end()) return std::nullopt;
        return it->second;
    }
    if (name.empty()) return std::nullopt;
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void setEnvironmentValue(std::string_view name, const std::string& value) {
    if (currentScope) {
        currentScope->variables_[std::string(name)] = value;
        return;
    }
    ::setenv(std::string(name).c_str(), value.c_str(), 1);
}

std::string expandEnvironment(std::string_view text) {
    std::string result(text);
    // A value may hold further references, so expansion starts over after each
    // replacement; the bound cuts a variable that refers back to itself.
    for (int replacements = 0; replacements < 64; ++replacements) {
        std::size_t open = result.find('%');
        if (open == std::string::npos) break;
        std::size_t close = result.find('%', open + 1);
        if (close == std::string::npos || close == open + 1) break;
        std::optional<std::string> value =
            environmentValue(std::string_view(result).substr(open + 1, close - open - 1));
        // An unknown name stops all expansion, so "%B%/%A%" with B unknown stays as it is even
        // though A is known.
        if (!value) break;
        result = result.substr(0, open) + *value + result.substr(close + 1);
    }
    return result;
}

SplitPath splitPath(std::string_view path) {
    std::size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    if (cut == std::string_view::npos) cut = path.rfind(':');
    SplitPath split;
    std::string_view name = path;
    if (cut != std::string_view::npos) {
        split.directory = std::string(path.substr(0, cut + 1));
        name = path.substr(cut + 1);
    }
    std::size_t dot = name.rfind('.');
    // Only the last dot is cut: "a/b.c.ini" gives directory "a/" and base name "b.c".
    split.baseName = std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
    return split;
}

bool isUrl(std::string_view text) {
    std::size_t i = 0;
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !isAlpha(text[0])) return false;
    // i counts the scheme characters: "http:" gives i = 4 before the colon, while "C:" stops at i
    // = 1.
    while (i < text.size() &&
           (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    // One letter before the colon is a drive, not a scheme.
    return i >= 2 && i < text.size() && text[i] == ':';
}

bool isRelativePath(std::string_view path) {
    if (path.empty()) return true;
    if (isSeparator(path[0])) return false;
    return !hasDrive(path);
}

std::string makeAbsolute(std::string_view value, std::string_view folder) {
    if (value.empty() || isUrl(value) || !isRelativePath(value)) return std::string(value);
    std::string base(folder);
    if (isRelativePath(base)) {
        std::string cwd = currentDirectory();
        if (!cwd.empty()) base = base.empty() ? cwd : makeAbsolute(base, cwd);
    }
    // The separator is the first one in the folder, else in the value, else '/'.
    char separator = '/';
    std::size_t firstSep = base.find_first_of("\\/");
    if (firstSep != std::string::npos)
        separator = base[firstSep];
    else if ((firstSep = value.find_first_of("\\/")) != std::string_view::npos)
        separator = value[firstSep];

    // The root that ".." cannot climb above: a drive, leading separators, or both.
    std::string root;
    std::size_t pos = 0;
    if (hasDrive(base)) {
        root = base.substr(0, 2);
        pos = 2;
    }
    std::size_t leading = 0;
    // At most two leading separators join the root; further ones become empty parts and are
    // dropped.
    while (pos + leading < base.size() && isSeparator(base[pos + leading]) && leading < 2)
        ++leading;
    // Two leading separators name a network share; keep them, otherwise one.
    if (leading > 0) root.append(leading == 2 && root.empty() ? 2 : 1, separator);
    pos += leading;

    std::vector<std::string_view> parts;
    auto addParts = [&parts](std::string_view text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = start;
            while (end < text.size() && !isSeparator(text[end]))
                ++end;
            std::string_view part = text.substr(start, end - start);
            // A ".." removes the last part and is never kept itself, so it cannot climb above the
            // root: folder "/a" with "../../b" gives "/b".
            if (part == "..") {
                if (!parts.empty() && parts.back() != "..") parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
    };
    std::string_view baseView(base);
    addParts(baseView.substr(pos));
    addParts(value);

    std::string result = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += separator;
        result.append(parts[i]);
    }
    // A trailing separator on the value survives: folder "/x" with "y/" gives "/x/y/".
    if (!value.empty() && isSeparator(value.back()) && !parts.empty()) result += separator;
    if (result.empty()) result = std::string(1, separator);
    return result;
}

std::string toOpenPath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string currentDirectory() {
    std::vector<char> buffer(1024);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        // The buffer doubles from 1024 bytes while getcwd reports ERANGE; past about a megabyte,
        // or on another error, an empty text comes back, which makeAbsolute treats as no current
        // directory.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace dudaz
