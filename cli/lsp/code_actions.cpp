#include "cli/lsp/code_actions.h"

#include "base/open_texts.h"
#include "cli/lsp/server.h"

namespace dudaz::lsp {

namespace {

/// Bytes [begin, end) of whole lines from..to (1-based, inclusive) with
/// their breaks; the last line of the text takes the break before it instead.
std::optional<ByteEdit> removeLines(const DocumentLines& lines, int from, std::size_t endOfBlock,
                                    bool toEndOfText) {
    // Lines are numbered from 1; a line that does not exist gives no edit.
    const auto first = lines.line(from);
    if (!first) return std::nullopt;
    ByteEdit edit;
    edit.begin = first->first;
    edit.end = endOfBlock;
    if (toEndOfText && from > 1)
        if (const auto before = lines.line(from - 1)) edit.begin = before->second;
    return edit;
}

bool hasSuggestion(const LintFinding& f) { return !f.suggestion.empty(); }

}  // namespace

std::optional<QuickFix> quickFixOf(const LintFinding& finding, const DocumentLines& lines) {
    const std::string_view rule(finding.rule);
    const IniLines& ini = lines.lines();
    const std::size_t textEnd = ini.text->size();
    QuickFix fix;
    // These three rules swap the flagged name or word for lint's suggestion; without a suggestion
    // there is no fix.
    if ((rule == "unknown-section" || rule == "unknown-key" || rule == "bad-value") &&
        hasSuggestion(finding)) {
        const auto [begin, end] = lines.partOf(finding);
        const std::string_view was = std::string_view(*ini.text).substr(begin, end - begin);
        // The text the finding is about: its word for a value, its section for a head, its key
        // otherwise.
        const std::string_view expected = finding.about == LintFinding::About::Value  ? finding.word
                                          : finding.about == LintFinding::About::Head ? finding.section
                                                                                      : finding.key;
        // If the bytes at the finding's place are not that name, replacing them would change other
        // text, so no fix is given.
        if (was != expected) return std::nullopt;
        fix.title = "Change " + textForClient(was) + " to " + textForClient(finding.suggestion);
        fix.edits.push_back({begin, end, textForClient(finding.suggestion)});
        fix.preferred = true;
        return fix;
    }
    if (rule == "deleted-section") {
        const IniLines::Head* head = lines.headOn(finding.line);
        // A deleted section is a head whose name starts with ';' and has at least one byte after
        // it; "[;Main]" becomes "[Main]" by dropping the byte at nameAt.
        if (!head || !head->name.starts_with(';') || head->name.size() < 2) return std::nullopt;
        const std::string restored = head->name.substr(1);
        // Beside an active section of its name it would never be read.
        if (ini.firstHead(restored)) return std::nullopt;
        fix.title = "Restore section [" + textForClient(restored) + "]";
        fix.edits.push_back({head->nameAt, head->nameAt + 1, ""});
        return fix;
    }
    if (rule == "deleted-setting") {
        const IniLines::Key* key = lines.keyOn(finding.line);
        // A deleted setting's name starts with ";=" and has a name after it; dropping the two
        // bytes at nameAt turns ";=Width=3" into "Width=3".
        if (!key || !key->name.starts_with(";=") || key->name.size() < 3) return std::nullopt;
        const std::string_view restored = key->name.substr(2);
        const std::string& section = ini.heads[key->head].name;
        // When the section already has a line for that name, restoring it would make a repeated
        // setting, so no fix is given.
        if (!ini.keyLines(section, restored).empty()) return std::nullopt;
        fix.title = "Restore setting " + textForClient(restored) + " in [" + textForClient(section) + "]";
        fix.edits.push_back({key->nameAt, key->nameAt + 2, ""});
        return fix;
    }
    if (rule == "duplicate-setting") {
        // The finding's line must still be a key line before it is removed.
        if (!lines.keyOn(finding.line)) return std::nullopt;
        const auto next = lines.line(finding.line + 1);
        // The line is cut up to the start of the next one, so its break goes with it; when it is
        // the text's last line, the break before it goes instead.
        const auto edit = removeLines(lines, finding.line, next ? next->first : textEnd, !next);
        if (!edit) return std::nullopt;
        fix.title = "Remove the repeated " + textForClient(finding.key);
        fix.edits.push_back(*edit);
        return fix;
    }
    if (rule == "duplicate-section") {
        const IniLines::Head* head = lines.headOn(finding.line);
        if (!head) return std::nullopt;
        // headOn returns a pointer into ini.heads, so the pointer difference is the head's index.
        const std::size_t index = static_cast<std::size_t>(head - ini.heads.data());
        const bool last = index + 1 >= ini.heads.size();
        // The repeated section's block runs from its head to the next head's lineStart, taking its
        // settings and comment lines along; the last section runs to the end of the text.
        const auto edit =
            removeLines(lines, finding.line, last ? textEnd : ini.heads[index + 1].lineStart, last);
        if (!edit) return std::nullopt;
        fix.title = "Remove the repeated section [" + textForClient(head->name) + "]";
        fix.edits.push_back(*edit);
        return fix;
    }
    return std::nullopt;
}

nlohmann::json codeActions(Workspace& workspace, const Request& request) {
    // at() throws when the request lacks textDocument.uri or range.
    const std::string uri = request.params.at("textDocument").at("uri").get<std::string>();
    const Range range = rangeFromJson(request.params.at("range"));
    const nlohmann::json noContext = nlohmann::json::object();
    const nlohmann::json& context =
        request.params.contains("context") ? request.params.at("context") : noContext;
    // When the client limits kinds with "only", the list is answered only if "quickfix" or a
    // "quickfix." sub-kind is asked for; otherwise it is empty without linting.
    if (const auto only = context.find("only"); only != context.end() && only->is_array()) {
        bool wanted = false;
        for (const nlohmann::json& kind : *only)
            if (kind.is_string() && (kind == "quickfix" || kind.get<std::string>().starts_with("quickfix.")))
                wanted = true;
        if (!wanted) return nlohmann::json::array();
    }
    const Document* document = request.documents->byUri(uri);
    if (!document) throw RpcError(rpc_error::InvalidParams, "the document is not open: " + uri);

    // The chain is linted afresh, so the findings and byte offsets match the text the edits will
    // apply to.
    const ChainLint lint = lintOpenChain(workspace, *document, *request.documents);
    nlohmann::json actions = nlohmann::json::array();
    // A chain problem or a cancelled request gives an empty list, not an error.
    if (!lint.problem.empty() || request.cancelled()) return actions;

    const nlohmann::json& caps = request.server.initializeInfo().params;
    // value() with the pointer yields false when the client did not declare documentChanges, so
    // plain changes are sent.
    const nlohmann::json versioned =
        caps.is_object()
            ? caps.value(
                  nlohmann::json::json_pointer("/capabilities/workspace/workspaceEdit/documentChanges"),
                  false)
            : false;
    const std::string key = openTextKey(document->path);
    const DocumentLines lines(*document);
    // The range may come reversed; first and last cover it either way.
    const std::int64_t first = std::min(range.start.line, range.end.line);
    const std::int64_t last = std::max(range.start.line, range.end.line);
    for (const LintFinding& finding : lint.findings) {
        // The chain lint also reports other files: only findings whose path equals this
        // document's, or gives the same key, are kept.
        if (finding.path != document->path && openTextKey(finding.path) != key) continue;
        const auto [begin, end] = lines.partOf(finding);
        const Range at = lines.range(begin, end);
        // A finding is taken when its span shares any line with the range.
        if (at.end.line < first || at.start.line > last) continue;
        const std::optional<QuickFix> fix = quickFixOf(finding, lines);
        if (!fix) continue;
        nlohmann::json edits = nlohmann::json::array();
        for (const ByteEdit& e : fix->edits)
            edits.push_back({{"range", toJson(lines.range(e.begin, e.end))}, {"newText", e.text}});
        nlohmann::json edit;
        // A TextDocumentEdit carries the document's version, so the client can refuse it when the
        // document has moved on.
        if (versioned == true)
            edit["documentChanges"] =
                nlohmann::json::array({{{"textDocument", {{"uri", uri}, {"version", document->version}}},
                                        {"edits", std::move(edits)}}});
        else
            edit["changes"] = {{uri, std::move(edits)}};
        nlohmann::json action = {{"title", fix->title},
                                 {"kind", "quickfix"},
                                 {"diagnostics", nlohmann::json::array({diagnosticOf(finding, lines)})},
                                 {"edit", std::move(edit)}};
        // Only the suggested-name fixes are marked preferred.
        if (fix->preferred) action["isPreferred"] = true;
        actions.push_back(std::move(action));
    }
    return actions;
}

}  // namespace dudaz::lsp
