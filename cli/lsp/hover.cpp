/*
 * Builds hover markdown for an ini head, key name or value. hoverAt finds the place under the
 * cursor with iniPlaceAt, loads the chain section, asks explainItem for an Explanation and renders
 * it with explanationMarkdown. The rendering gives the item's help, type, allowed values, default
 * and winning file. Through a HoveredLine it then says what the hovered line itself means: first
 * head, repeated head, read or hidden. The files of an Explanation are listed highest precedence
 * first, and winner is an index into them, negative when none wins. A value that names another
 * file gets a closing note on the path it opens.
 */
#include "cli/lsp/hover.h"

#include <nlohmann/json.hpp>

#include "base/open_texts.h"
#include "base/platform.h"
#include "base/nocase.h"
#include "chain/category_files.h"
#include "cli/lsp/chain_item.h"
#include "cli/lsp/ini_place.h"
#include "cli/lsp/markdown.h"
#include "cli/lsp/workspace.h"
#include "edit/file_references.h"

namespace dudaz::lsp {

namespace {

std::string located(const Explanation::File& f) {
    const std::string path = toOpenPath(f.path);
    return markdownCode(f.line > 0 ? path + ":" + std::to_string(f.line) : path);
}

// An empty value shows as (empty) rather than as an empty code span.
std::string valueText(std::string_view value) { return value.empty() ? "(empty)" : markdownCode(value); }

// A non-empty scope follows the name in parentheses.
std::string fileName(const Explanation::File& f) {
    return markdownText(f.name) + (f.scope.empty() ? "" : " (" + markdownText(f.scope) + ")");
}

// What the hovered line is among the files: the file's index, or -1.
int hoveredFile(const Explanation& e, const HoveredLine& hovered) {
    if (hovered.fileKey.empty()) return -1;
    // Returns the first match, so a file listed twice matches at its first entry.
    for (std::size_t i = 0; i < e.files.size(); ++i)
        if (openTextKey(e.files[i].path) == hovered.fileKey) return static_cast<int>(i);
    return -1;
}

// Returns one sentence, or an empty string when there is nothing to say. Section mode and key mode
// are handled apart, and in each a repeated head is reported before the winner is checked.
std::string aboutTheLine(const Explanation& e, const HoveredLine& hovered) {
    const int at = hoveredFile(e, hovered);
    const std::string item = markdownText(e.item());
    if (e.sectionMode()) {
        if (hovered.firstHeadLine > 0)
            return "This head repeats " + item + " (first at line " + std::to_string(hovered.firstHeadLine) +
                   "): the settings under it are not read.";
        if (at >= 0 && at == e.winner) return "This is the first file of the chain with " + item + ".";
        // This file has the section too but is not the winner, so the sentence points at the
        // winning file; settings are still resolved one by one, not by whole section.
        if (at >= 0 && e.winner >= 0 && e.files[static_cast<std::size_t>(at)].held) {
            const Explanation::File& w = e.files[static_cast<std::size_t>(e.winner)];
            return "An earlier file has " + item + " too: " + fileName(w) + " " + located(w) +
                   "; for each setting the file of highest precedence that sets it wins.";
        }
        return {};
    }
    // Key mode: a line under a repeated head is never read, so that is said before anything about
    // winning.
    if (hovered.firstHeadLine > 0)
        return "**This line is not read**: it is under a later head of the section in this file (the "
               "first is at line " +
               std::to_string(hovered.firstHeadLine) + ").";
    if (at < 0) return {};
    const Explanation::File& mine = e.files[static_cast<std::size_t>(at)];
    if (mine.held && mine.line > 0 && mine.line != hovered.line)
        return "**This line is not read**: the setting is in the section of this file again, and the first "
               "line of it (line " +
               std::to_string(mine.line) + ") is the one read.";
    // Reached only when the hovered line is the one read in its file.
    if (at == e.winner) return "**This line wins**: no file of higher precedence sets it.";
    // Held but not the winner: the winner's value is the one used, so it is shown with its place.
    if (mine.held && e.winner >= 0) {
        const Explanation::File& w = e.files[static_cast<std::size_t>(e.winner)];
        return "**This line is hidden** by " + fileName(w) + " " + located(w) + " = " + valueText(w.value) +
               ".";
    }
    return {};
}

}  // namespace

// Appends parts in a fixed order: title, early exits for unknown items, catalogue warning, help,
// type, allowed values, default, winner, the hovered line's note, held files, outputs. Each part
// ends with a blank line so the markdown keeps them as separate paragraphs.
std::string explanationMarkdown(const Explanation& e, const std::string& categoryName,
                                const HoveredLine& hovered) {
    std::string md = "**" + markdownText(e.item()) + "** in the " + markdownText(categoryName) + " chain\n\n";
    // Both early returns cover items that no file and no catalogue entry describe, so nothing more
    // is said of them.
    if (e.outcome == Explanation::Outcome::Unknown)
        return md + markdownText(e.item()) + " is in no file of the chain and unknown to the catalogue.\n";
    if (e.outcome == Explanation::Outcome::NoSetting)
        return md + markdownText(e.item()) +
               " is in no file of the chain and no setting of the section in the catalogue.\n";
    if (hovered.notInCatalogue)
        md += "**Not in the catalogue**: " + markdownText(e.key) + " is no setting of " +
              markdownText("[" + e.section + "]") + ", which the converter ignores.\n\n";
    if (!e.help.empty()) md += markdownText(e.help) + "\n\n";
    if (!e.type.empty()) {
        md += "Type: " + markdownCode(e.type);
        if (!e.typeHelp.empty()) md += ": " + markdownText(e.typeHelp);
        md += "\n\n";
    }
    if (!e.allowed.empty()) {
        md += "Allowed values:\n";
        for (const Explanation::Allowed& a : e.allowed)
            md += "- " + markdownCode(a.value) + (a.help.empty() ? "" : ": " + markdownText(a.help)) + "\n";
        md += "\n";
    }
    // Only key mode prints a default. An engaged but empty default is shown as (none), like a
    // missing one.
    if (!e.sectionMode())
        md += "Internal default: " +
              (e.internalDefault && !e.internalDefault->empty() ? markdownCode(*e.internalDefault)
                                                                : std::string("(none)")) +
              "\n\n";
    if (e.winner >= 0) {
        const Explanation::File& w = e.files[static_cast<std::size_t>(e.winner)];
        if (e.sectionMode())
            md += "First in: " + fileName(w) + " " + located(w) + "\n\n";
        else
            md += "Wins: " + valueText(w.value) + " from " + fileName(w) + " " + located(w) + "\n\n";
    } else if (!e.sectionMode()) {
        md += "Wins: no file of the chain sets it; the converter uses its internal default.\n\n";
    }
    // A key the reader ignores neither wins nor is hidden.
    if (!hovered.notInCatalogue)
        if (const std::string line = aboutTheLine(e, hovered); !line.empty()) md += line + "\n\n";

    // Counts the files that hold the item. With 5 files of which 2 hold it, 2 are listed and then
    // "Not set in 3 other files".
    std::size_t held = 0;
    for (const Explanation::File& f : e.files)
        held += f.held ? 1 : 0;
    if (held > 0) {
        md += "Files that " + std::string(e.sectionMode() ? "have it" : "set it") +
              ", highest precedence first:\n";
        for (std::size_t i = 0; i < e.files.size(); ++i) {
            const Explanation::File& f = e.files[i];
            if (!f.held) continue;
            md += "- " + fileName(f) + " " + located(f);
            if (!e.sectionMode()) md += ": " + valueText(f.value);
            // In section mode only the first file gets a mark; the others are not called hidden,
            // since a section is not hidden as a whole.
            if (static_cast<int>(i) == e.winner)
                md += e.sectionMode() ? " (first)" : " (wins)";
            else if (!e.sectionMode())
                md += " (hidden)";
            md += "\n";
        }
        if (held < e.files.size())
            md += "\nNot " + std::string(e.sectionMode() ? "in " : "set in ") +
                  std::to_string(e.files.size() - held) + " other file" +
                  (e.files.size() - held == 1 ? "" : "s") + " of the chain.\n";
        md += "\n";
    }
    md += "Outputs: " + (e.outputs.empty() ? std::string("all") : markdownText(e.outputs));
    // outputCode is a single char; zero adds nothing.
    if (e.outputCode) md += " (this project: " + markdownText(std::string(1, e.outputCode)) + ")";
    md += "\n";
    return md;
}

// Returns null for Kind::Other (first line, comments, blanks), for places outside any section, and
// for documents with an empty path.
nlohmann::json hoverAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                       const Position& position) {
    const std::string_view text = *document.text;
    const IniPlace place = iniPlaceAt(text, document.lines().offset(position));
    if (place.kind == IniPlace::Kind::Other || place.section.empty() || document.path.empty()) return nullptr;
    std::size_t begin = place.nameBegin, end = place.nameEnd;
    // On a value, the range runs from just after '=' to the end of the line's content; otherwise
    // it covers the name.
    if (place.kind == IniPlace::Kind::Value) {
        begin = place.valueBegin;
        end = place.lineEnd;
    }
    // A head has no key. A key line whose name is empty, such as one starting with '=', gets null
    // below.
    const std::string key = place.kind == IniPlace::Kind::Head
                                ? std::string()
                                : std::string(text.substr(place.nameBegin, place.nameEnd - place.nameBegin));
    if (place.kind != IniPlace::Kind::Head && key.empty()) return nullptr;
    // readerName maps both names into the form the reader uses; the key stays empty for a head.
    const std::string section = readerName(document, place.section);
    const std::string readerKey = readerName(document, key);

    const ChainSection chain = loadChainSection(workspace, documents, document, section);
    std::string md;
    // When the chain cannot be loaded, the hover still answers, with the head or key and the
    // problem, rather than returning null.
    if (!chain.problem.empty() || !chain.load) {
        md = "**[" + markdownText(place.section) + "]" + (key.empty() ? "" : " " + markdownText(key)) +
             "**\n\n" + markdownText(chain.problem.empty() ? "The chain cannot be read." : chain.problem) +
             "\n";
    } else {
        const Explanation e =
            explainItem(*chain.installation, chain.category, *chain.load, *chain.start, section, readerKey);
        HoveredLine hovered;
        hovered.fileKey = openTextKey(document.path);
        hovered.line = place.line;
        // A recorded head line that differs from the hovered place's section line means the
        // hovered line sits under a later repeat of the head.
        if (const IniSectionInfo* record = chain.recordIn(document.path)) {
            if (record->line > 0 && record->line != place.sectionLine) hovered.firstHeadLine = record->line;
            // The reader marks a key that is no setting of a section of fixed keys only.
            for (const IniSettingInfo* setting : record->settings)
                if (!readerKey.empty() && sameNoCase(setting->name, readerKey)) {
                    hovered.notInCatalogue = setting->invalid;
                    break;
                }
        }
        md = explanationMarkdown(e, chain.category.name, hovered);
    }
    // A value that names another file: which file the reader opens.
    if (place.kind == IniPlace::Kind::Value && fileReferenceOf(section, readerKey)) {
        const std::string target = referencedPath(
            readerName(document, text.substr(place.valueBegin, place.lineEnd - place.valueBegin)),
            document.path);
        // An empty target adds nothing.
        if (!target.empty())
            md += "\nThis value names " + markdownCode(toOpenPath(target)) +
                  (clientTextOf(documents, target) ? "." : ", which cannot be read.") + "\n";
    }
    return {{"contents", {{"kind", "markdown"}, {"value", md}}},
            {"range", toJson(document.lines().range(begin, end))}};
}

}  // namespace dudaz::lsp
