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

// The protocol's position of a byte offset, counted up to the offset only:
// a reference reaches into every file of a long chain, and each needs the
// position of a line or two. Lines end with LF, CRLF or a lone CR; columns
// are UTF-16 units (a Latin-1 text: one per byte).
Position positionOf(std::string_view text, TextEncoding encoding, std::size_t offset) {
    offset = std::min(offset, text.size());
    Position position;
    std::size_t start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++position.line;
            start = i + 1;
        }
    }
    for (std::size_t i = start; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (encoding == TextEncoding::Latin1)
            ++position.character;
        else if ((c & 0xC0) != 0x80)
            position.character += c >= 0xF0 ? 2 : 1;
    }
    return position;
}

// Bytes [begin, end) of the content of a 1-based line as the reader counts
// lines (see IniLineStarts); nullopt past the last line.
std::optional<std::pair<std::size_t, std::size_t>> iniLine(std::string_view text, int number) {
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) return std::nullopt;
        at = lf + 1;
    }
    std::size_t begin = at;
    if (number > 1 && begin < text.size() && text[begin] == '\r') ++begin;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin && text[end - 1] == '\r') --end;
    return std::make_pair(begin, std::max(begin, end));
}

// The files of a request's locations, each read once.
class TargetTexts {
public:
    explicit TargetTexts(const DocumentSnapshot& documents) : documents_(documents) {}

    /// A Location of the name on a 1-based line of the file; null when the
    /// file cannot be read or has no such line.
    nlohmann::json nameOnLine(const std::string& path, int line) {
        const Target* target = of(path);
        if (!target || line <= 0) return nullptr;
        const std::string_view text = *target->text;
        const auto content = iniLine(text, line);
        if (!content) return nullptr;
        const auto [begin, end] = iniNameIn(text, content->first, content->second);
        const Range range{positionOf(text, target->encoding, begin), positionOf(text, target->encoding, end)};
        return {{"uri", pathToUri(toOpenPath(path))}, {"range", toJson(range)}};
    }

private:
    struct Target {
        std::shared_ptr<const std::string> text;
        TextEncoding encoding = TextEncoding::Utf8;
    };
    const Target* of(const std::string& path) {
        auto it = targets_.find(path);
        if (it == targets_.end()) {
            std::optional<Target> target;
            if (std::shared_ptr<const std::string> text = clientTextOf(documents_, path)) {
                const TextEncoding encoding = isValidUtf8(*text) ? TextEncoding::Utf8 : TextEncoding::Latin1;
                target = Target{std::move(text), encoding};
            }
            it = targets_.emplace(path, std::move(target)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

    const DocumentSnapshot& documents_;
    std::map<std::string, std::optional<Target>> targets_;  // by the path as the loader names it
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
