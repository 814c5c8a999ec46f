#pragma once
// Texts that stand for files while an editor has them open. A reader of ini
// files asks openTextOf(path) before it goes to the disk: inside a
// ScopedOpenTexts on this thread, a file with an open text is read from that
// text, whether or not the file exists; outside any scope nothing changes.
// Nothing is ever written through an open text.
#include <memory>
#include <string>
#include <unordered_map>

namespace dudaz {

/// Open texts by file. Paths are normalised on the way in and out (the real
/// path when the file exists, else its folder's real path and its name, else
/// the path made absolute by path arithmetic), so that "a/../b.ini", a link
/// to b.ini and b.ini itself name one text.
class OpenTexts {
public:
    void set(const std::string& path, std::shared_ptr<const std::string> text);
    void erase(const std::string& path);
    /// The text open for the path; null when none.
    std::shared_ptr<const std::string> find(const std::string& path) const;
    bool empty() const { return texts_.empty(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const std::string>> texts_;
};

/// Makes the texts the ones openTextOf consults on this thread until the
/// scope ends. Scopes nest: the innermost one is consulted, and the one
/// around it again when it ends. The texts must outlive the scope, and are
/// not changed while a reader on this thread may consult them (a caller
/// that edits texts on another thread hands each run a copy: the texts
/// themselves are shared, not copied).
class ScopedOpenTexts {
public:
    explicit ScopedOpenTexts(const OpenTexts& texts);
    ~ScopedOpenTexts();
    ScopedOpenTexts(const ScopedOpenTexts&) = delete;
    ScopedOpenTexts& operator=(const ScopedOpenTexts&) = delete;

private:
    const OpenTexts* outer_;
};

/// Whether a scope is alive on this thread: one test, for readers that
/// would otherwise prepare a path for nothing.
bool openTextsInScope();

/// The open text of the current scope for a path (as a reader names it,
/// %name% references expanded); null when no scope is alive or the scope
/// has none for the file.
std::shared_ptr<const std::string> openTextOf(const std::string& path);

/// The key a path has among open texts.
std::string openTextKey(const std::string& path);

}  // namespace dudaz
