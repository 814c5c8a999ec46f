/*
 * Answers completion requests in ini files. iniPlaceAt tells what the cursor stands in (a section
 * head, a key name, a value or an empty line), and completionAt picks the sections, settings or
 * values to offer from that. Every kind first resolves the document's chain context (installation,
 * first category, output code), then asks the catalogue offers for names, leaving out those the
 * file or line already has. Each item carries a textEdit over the span it replaces, with texts
 * converted for the client.
 */
#include "cli/lsp/completion.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "base/nocase.h"
#include "catalogue/catalogue.h"
#include "cli/lsp/chain_item.h"
#include "cli/lsp/ini_place.h"
#include "cli/lsp/markdown.h"
#include "cli/lsp/workspace.h"
#include "edit/catalogue_offers.h"
#include "edit/output_code.h"

namespace dudaz::lsp {

namespace {

// CompletionItemKind values.
constexpr int kKindModule = 9;
constexpr int kKindProperty = 10;
constexpr int kKindEnumMember = 20;

// Names in any case, for look-ups of many offers among many names.
class NameSet {
public:
    // Names are stored through lowerAscii, so has() ignores ASCII case: "main" finds "Main".
    explicit NameSet(const std::vector<std::string_view>& names) {
        for (std::string_view n : names)
            names_.insert(lowerAscii(n));
    }
    bool has(std::string_view name) const { return names_.count(lowerAscii(name)) != 0; }

private:
    std::unordered_set<std::string> names_;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Label, detail and edit text go through textForClient; documentation is markdown built already
// and goes as it is. An empty detail or documentation is left out of the item.
nlohmann::json item(const std::string& label, int kind, const std::string& detail,
                    const std::string& documentation, const Range& range, const std::string& newText) {
    nlohmann::json out = {{"label", textForClient(label)},
                          {"kind", kind},
                          {"textEdit", {{"range", toJson(range)}, {"newText", textForClient(newText)}}}};
    if (!detail.empty()) out["detail"] = textForClient(detail);
    if (!documentation.empty()) out["documentation"] = {{"kind", "markdown"}, {"value", documentation}};
    return out;
}

// The category and output code of the document's chain; false when the
// chain cannot be read.
struct Context {
    const Installation* installation = nullptr;
    CategoryChoice category;
    char outputCode = 0;
};
// An untitled document has no chain and gets no completions.
std::optional<Context> contextOf(Workspace& workspace, const DocumentSnapshot& documents,
                                 const Document& document) {
    if (document.path.empty()) return std::nullopt;
    // An empty section name resolves the category and start file only, loading no records.
    const ChainSection chain = loadChainSection(workspace, documents, document, {});
    if (!chain.problem.empty() || !chain.installation) return std::nullopt;
    Context context{chain.installation, chain.category, 0};
    // Without a start file the output code stays 0.
    if (chain.start) context.outputCode = outputCodeOf(*chain.start, *chain.installation->catalogue);
    return context;
}

nlohmann::json sectionItems(const Context& context, std::string_view text, const IniPlace& place,
                            std::size_t cursor, const LineIndex& lines) {
    nlohmann::json items = nlohmann::json::array();
    // The edit covers the whole name in the head, also the part after the cursor.
    const Range range = lines.range(place.nameBegin, place.nameEnd);
    const std::string_view typed = text.substr(place.nameBegin, cursor - place.nameBegin);
    // An unclosed head such as "[Mai" gets its "]" from the edit; a closed one keeps its own.
    const std::string close = place.headClosed ? "" : "]";
    const NameSet present(headNames(text, place));
    for (const NameOffer& offer : sectionOffers(context.category, context.outputCode)) {
        if (!offer.variableName) {
            // Fixed names already headed in the file are skipped; variable names are always
            // offered.
            if (present.has(offer.name)) continue;
            items.push_back(item(offer.name, kKindModule, "section", markdownText(offer.help), range,
                                 offer.name + close));
            continue;
        }
        // A variable name keeps what was typed before its fixed end: "Main"
        // or "MainWin" become "MainWindow".
        std::size_t overlap = std::min(typed.size(), offer.name.size());
        // Trace: typed "MainWin", offer "Window". Overlap 6 compares "ainWin" with "Window", 5
        // "inWin" with "Windo", 4 "nWin" with "Wind", all unequal; 3 matches "Win". The name is
        // "Main" plus "Window". With overlap 0 the whole offer is appended to what was typed.
        while (overlap > 0 && !sameNoCase(typed.substr(typed.size() - overlap),
                                          std::string_view(offer.name).substr(0, overlap)))
            --overlap;
        const std::string name = std::string(typed.substr(0, typed.size() - overlap)) + offer.name;
        nlohmann::json one = item(name, kKindModule, "any section whose name ends with " + offer.name,
                                  markdownText(offer.help), range, name + close);
        // filterText is the full name, so the client's filtering against the typed text keeps the
        // item.
        one["filterText"] = textForClient(name);
        items.push_back(std::move(one));
    }
    return items;
}

// The offer's help comes first, then a blank line and the type as code, followed by the type's own
// help after a colon.
std::string settingDocumentation(const NameOffer& offer) {
    std::string md = markdownText(offer.help);
    if (!offer.type.empty()) {
        if (!md.empty()) md += "\n\n";
        md += "Type: " + markdownCode(offer.type);
        if (!offer.typeHelp.empty()) md += ": " + markdownText(offer.typeHelp);
    }
    return md;
}

nlohmann::json settingItems(const Context& context, const Document& document, const IniPlace& place,
                            std::size_t cursor) {
    nlohmann::json items = nlohmann::json::array();
    const std::string_view text = *document.text;
    const SectionInfo* section = sectionRecordOf(*context.installation->catalogue, context.category,
                                                 readerName(document, place.section));
    if (!section) return items;
    // On a key line the name is replaced up to '='; on an empty line "Name=" is written.
    const bool hasValue = place.kind == IniPlace::Kind::Key && place.valueBegin != IniPlace::npos;
    // The edit starts at the name on a key line and at the line's start on an empty line.
    const std::size_t begin = place.kind == IniPlace::Kind::Key ? place.nameBegin : place.lineBegin;
    // With a value it stops at the name's end, or at the cursor if that is later; otherwise it
    // runs to the line's end.
    const std::size_t end = hasValue ? std::max(place.nameEnd, cursor) : place.lineEnd;
    const Range range = document.lines().range(begin, std::max(end, cursor));
    // Keys already set in this section's block are not offered again.
    const NameSet present(blockKeys(text, place));
    for (const NameOffer& offer : settingOffers(section, context.outputCode)) {
        if (present.has(offer.name)) continue;
        items.push_back(item(offer.name, kKindProperty, offer.type, settingDocumentation(offer), range,
                             hasValue ? offer.name : offer.name + "="));
    }
    return items;
}

nlohmann::json valueItems(const Context& context, const Document& document, const IniPlace& place,
                          std::size_t cursor) {
    nlohmann::json items = nlohmann::json::array();
    const std::string_view text = *document.text;
    const SectionInfo* section = sectionRecordOf(*context.installation->catalogue, context.category,
                                                 readerName(document, place.section));
    const std::string key =
        readerName(document, text.substr(place.nameBegin, place.nameEnd - place.nameBegin));
    const ValueOffers offers = valueOffers(section, key);
    // A setting without enumerated values gets no completions.
    if (offers.values.empty()) return items;
    std::size_t begin = place.valueBegin, end = place.lineEnd;
    std::vector<std::string_view> others;  // the other words of a list
    // For a list only the word under the cursor is replaced, bounded by blanks or commas. Trace:
    // in "red, gr|een" begin goes back to 'g' and end forward past "een", so "green" is replaced
    // and "red" goes into others.
    if (offers.multiple) {
        const auto separator = [](char c) { return isBlank(c) || c == ','; };
        begin = cursor;
        while (begin > place.valueBegin && !separator(text[begin - 1]))
            --begin;
        end = cursor;
        while (end < place.lineEnd && !separator(text[end]))
            ++end;
        for (std::size_t at = place.valueBegin; at < place.lineEnd;) {
            while (at < place.lineEnd && separator(text[at]))
                ++at;
            std::size_t stop = at;
            while (stop < place.lineEnd && !separator(text[stop]))
                ++stop;
            // The word starting at begin is the one being replaced, so it does not count as
            // listed; words listed elsewhere on the line are not offered again.
            if (stop > at && at != begin) others.push_back(text.substr(at, stop - at));
            at = stop;
        }
    } else {
        // For a single value the whole value is replaced, without the blanks before the cursor at
        // its start and the blanks at its end.
        while (begin < cursor && isBlank(text[begin]))
            ++begin;
        // The end is never trimmed below the cursor or the begin.
        while (end > std::max(begin, cursor) && isBlank(text[end - 1]))
            --end;
    }
    const Range range = document.lines().range(begin, std::max(end, cursor));
    const NameSet listed(others);
    for (const NameOffer& offer : offers.values) {
        if (listed.has(offer.name)) continue;
        items.push_back(item(offer.name, kKindEnumMember, offers.multiple ? "one of a list" : std::string(),
                             markdownText(offer.help), range, offer.name));
    }
    return items;
}

}  // namespace

nlohmann::json completionAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position) {
    const std::string_view text = *document.text;
    // The offset may lie past the line's text; the cursor is clamped into the line.
    const std::size_t offset = document.lines().offset(position);
    const IniPlace place = iniPlaceAt(text, offset);
    const std::size_t cursor = std::clamp(offset, place.lineBegin, place.lineEnd);
    // A head needs the cursor past the line's first byte and, in a closed head, no further than
    // the name's end, so after ']' nothing is offered.
    const bool head = place.kind == IniPlace::Kind::Head && cursor > place.lineBegin &&
                      (!place.headClosed || cursor <= place.nameEnd);
    // Settings need a section above, and either a key line or an empty line other than the first.
    const bool key =
        place.sectionLine > 0 &&
        (place.kind == IniPlace::Kind::Key ||
         (place.kind == IniPlace::Kind::Other && place.line > 1 && place.lineBegin == place.lineEnd));
    const bool value = place.sectionLine > 0 && place.kind == IniPlace::Kind::Value;
    if (!head && !key && !value) return nlohmann::json::array();
    // The chain is read only after these checks, so places where nothing fits never load it.
    const std::optional<Context> context = contextOf(workspace, documents, document);
    if (!context) return nlohmann::json::array();
    if (head) return sectionItems(*context, text, place, cursor, document.lines());
    if (key) return settingItems(*context, document, place, cursor);
    return valueItems(*context, document, place, cursor);
}

}  // namespace dudaz::lsp
