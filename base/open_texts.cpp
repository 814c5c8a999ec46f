/*
 * Keys open texts by a normalised path and keeps, per thread, a pointer to the innermost scope's
 * texts for openTextOf. openTextKey turns backslashes into slashes, makes the path absolute
 * against the current directory, then prefers the real path, else the folder's real path plus the
 * file name.
 */
#include "base/open_texts.h"

#include <climits>
#include <cstdlib>

#include "base/platform.h"

namespace dudaz {

namespace {

thread_local const OpenTexts* current = nullptr;

std::string realPathOf(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

}  // namespace

std::string openTextKey(const std::string& path) {
    const std::string lexical = toOpenPath(makeAbsolute(toOpenPath(path), currentDirectory()));
    if (std::string real = realPathOf(lexical); !real.empty()) return real;
    // A file that is not on disk (yet): its folder may still be reached
    // through a link.
    const std::size_t slash = lexical.find_last_of('/');
    // slash > 0 leaves "/name" as it is. Example: "/x/link/new.ini", with new.ini missing, becomes
    // the link's target folder plus "/new.ini".
    if (slash != std::string::npos && slash > 0) {
        if (std::string folder = realPathOf(lexical.substr(0, slash)); !folder.empty())
            return folder + lexical.substr(slash);
    }
    return lexical;
}

void OpenTexts::set(const std::string& path, std::shared_ptr<const std::string> text) {
    texts_[openTextKey(path)] = std::move(text);
}

void OpenTexts::erase(const std::string& path) { texts_.erase(openTextKey(path)); }

std::shared_ptr<const std::string> OpenTexts::find(const std::string& path) const {
    // An empty map skips normalising the path, which calls realpath.
    if (texts_.empty()) return nullptr;
    const auto it = texts_.find(openTextKey(path));
    return it == texts_.end() ? nullptr : it->second;
}

ScopedOpenTexts::ScopedOpenTexts(const OpenTexts& texts) : outer_(current) { current = &texts; }

ScopedOpenTexts::~ScopedOpenTexts() { current = outer_; }

bool openTextsInScope() { return current != nullptr; }

std::shared_ptr<const std::string> openTextOf(const std::string& path) {
    if (current == nullptr || path.empty()) return nullptr;
    return current->find(path);
}

}  // namespace dudaz
