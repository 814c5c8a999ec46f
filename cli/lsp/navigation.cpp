#include "cli/lsp/navigation.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/nocase.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "chain/category_files.h"
#include "cli/lsp/chain_item.h"
#include "cli/lsp/ini_place.h"
#include "cli/lsp/workspace.h"
#include "edit/explain.h"
#include "edit/file_references.h"

namespace dudaz::lsp {

namespace {

// The name as the reader has it: the Latin-1 bytes of a file that is Latin-1 on disk.
std::string readerName(const Document& document, std::string_view name) {
    if (document.readerText == document.text) return std::string(name);
    return utf8ToLatin1(name).value_or(std::string(name));
}

// The files of a request's locations, each read and indexed once.
class TargetTexts {
public:
    explicit TargetTexts(const DocumentSnapshot& documents) : documents_(documents) {}

    /// A Location of the name on a 1-based line of the file; null when the
    /// file cannot be read or has no such line.
    nlohmann::json nameOnLine(const std::string& path, int line) {
        const Target* target = of(path);
        if (!target || line <= 0) return nullptr;
        const auto content = target->iniLines.line(static_cast<std::size_t>(line));
        if (!content) return nullptr;
        const auto [begin, end] = iniNameIn(target->lines.text(), content->first, content->second);
        return {{"uri", pathToUri(toOpenPath(path))}, {"range", toJson(target->lines.range(begin, end))}};
    }

private:
    struct Target {
        explicit Target(std::shared_ptr<const std::string> text) : lines(text), iniLines(*text) {}
        LineIndex lines;  // keeps the text
        IniLineStarts iniLines;
    };
    const Target* of(const std::string& path) {
        const std::string key = openTextKey(path);
        auto it = targets_.find(key);
        if (it == targets_.end()) {
            std::shared_ptr<const std::string> text = clientTextOf(documents_, path);
            it = targets_.emplace(key, text ? std::make_unique<Target>(std::move(text)) : nullptr).first;
        }
        return it->second.get();
    }

    const DocumentSnapshot& documents_;
    std::map<std::string, std::unique_ptr<Target>> targets_;
};

// The head or key at a position and the explanation of it in the file's chain.
struct Item {
    IniPlace place;
    std::string section, key;  // as the reader has them; key empty for a head
    ChainSection chain;
    Explanation explanation;
};
std::optional<Item> itemAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                           const IniPlace& place) {
    if (place.kind == IniPlace::Kind::Other || place.section.empty() || document.path.empty())
        return std::nullopt;
    const std::string_view text = *document.text;
    Item item;
    item.place = place;
    item.section = readerName(document, place.section);
    if (place.kind != IniPlace::Kind::Head) {
        item.key = readerName(document, text.substr(place.nameBegin, place.nameEnd - place.nameBegin));
        if (item.key.empty()) return std::nullopt;
    }
    item.chain = loadChainSection(workspace, documents, document, item.section);
    if (!item.chain.problem.empty() || !item.chain.load) return std::nullopt;
    item.explanation = explainItem(*item.chain.installation, item.chain.category, *item.chain.load,
                                   *item.chain.start, item.section, item.key);
    if (item.explanation.outcome != Explanation::Outcome::Explained) return std::nullopt;
    return item;
}

// The file a reference's value names, when the position is on such a value.
std::optional<std::string> referencedFile(const DocumentSnapshot& documents, const Document& document,
                                          const IniPlace& place) {
    if (place.kind != IniPlace::Kind::Value || place.section.empty() || document.path.empty())
        return std::nullopt;
    const std::string_view text = *document.text;
    const std::string key =
        readerName(document, text.substr(place.nameBegin, place.nameEnd - place.nameBegin));
    if (!fileReferenceOf(readerName(document, place.section), key)) return std::nullopt;
    const std::string path = referencedPath(
        readerName(document, text.substr(place.valueBegin, place.lineEnd - place.valueBegin)), document.path);
    if (path.empty()) return std::nullopt;
    if (clientTextOf(documents, path)) return path;
    return std::nullopt;
}

}  // namespace

nlohmann::json definitionAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position) {
    const IniPlace place = iniPlaceAt(*document.text, document.lines().offset(position));
    if (const std::optional<std::string> file = referencedFile(documents, document, place)) {
        const Range start{{0, 0}, {0, 0}};
        return {{"uri", pathToUri(toOpenPath(*file))}, {"range", toJson(start)}};
    }
    const std::optional<Item> item = itemAt(workspace, documents, document, place);
    if (!item || item->explanation.winner < 0) return nullptr;
    const Explanation::File& winner =
        item->explanation.files[static_cast<std::size_t>(item->explanation.winner)];
    TargetTexts targets(documents);
    return targets.nameOnLine(winner.path, winner.line);
}

nlohmann::json referencesAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position, bool includeDeclaration) {
    nlohmann::json locations = nlohmann::json::array();
    const IniPlace place = iniPlaceAt(*document.text, document.lines().offset(position));
    const std::optional<Item> item = itemAt(workspace, documents, document, place);
    if (!item) return locations;
    const Explanation& e = item->explanation;
    TargetTexts targets(documents);
    for (std::size_t i = 0; i < e.files.size(); ++i) {
        const Explanation::File& f = e.files[i];
        if (!f.held) continue;
        const IniSectionInfo* record = item->chain.recordIn(f.path);
        std::vector<int> lines;
        if (!record) {
            lines.push_back(f.line);
        } else if (item->key.empty()) {
            lines.push_back(record->line);
            lines.insert(lines.end(), record->repeatLines.begin(), record->repeatLines.end());
        } else {
            for (const IniSettingInfo* s : record->settings) {
                if (!sameNoCase(s->name, item->key)) continue;
                lines.push_back(s->line);
                lines.insert(lines.end(), s->repeatLines.begin(), s->repeatLines.end());
                break;
            }
        }
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        for (const int line : lines) {
            if (!includeDeclaration && static_cast<int>(i) == e.winner && line == f.line) continue;
            nlohmann::json location = targets.nameOnLine(f.path, line);
            if (!location.is_null()) locations.push_back(std::move(location));
        }
    }
    return locations;
}

}  // namespace dudaz::lsp
