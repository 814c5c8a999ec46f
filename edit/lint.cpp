#include "edit/lint.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "base/file_io.h"
#include "base/nocase.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "chain/projects.h"
#include "edit/file_references.h"
#include "edit/ini_lines.h"
#include "edit/output_code.h"

namespace dudaz {

namespace {

// Edits from a to b, ignoring case; any figure from `limit` (at least 1) up
// stands for "too far". Only the cells within `limit` of the diagonal can
// stay below it, so only those are worked out, and a row whose every cell
// reaches the limit ends the count.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    // Names are short: the row lives on the stack unless one is not.
    std::size_t small[64];
    std::vector<std::size_t> large;
    std::size_t* row = small;
    if (b.size() + 1 > std::size(small)) {
        large.resize(b.size() + 1);
        row = large.data();
    }
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = std::min(j, limit);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t first = i > limit ? i - limit : 1;
        const std::size_t last = std::min(b.size(), i + limit);
        if (first > last) return limit;
        std::size_t diagonal = row[first - 1];
        // Left of the band the distance is past the limit already.
        row[first - 1] = first == 1 ? std::min(i, limit) : limit;
        std::size_t least = row[first - 1];
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t above = row[j];
            const bool same = lowerAsciiChar(a[i - 1]) == lowerAsciiChar(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1), limit});
            diagonal = above;
            least = std::min(least, row[j]);
        }
        if (least >= limit) return limit;
    }
    return row[b.size()];
}

// Findings of one run, each reported once even when a file is loaded for
// several categories. A chain gives thousands of findings: a finding is
// checked for a repeat by a hash of its own fields.
class Findings {
public:
    explicit Findings(const std::set<std::string>& onlyFiles) {
        for (const std::string& path : onlyFiles)
            onlyKeys_.insert(openTextKey(path));
    }
    Findings(const Findings&) = delete;
    Findings& operator=(const Findings&) = delete;

    /// Whether the findings of the file are wanted.
    bool wanted(const std::string& path) {
        if (onlyKeys_.empty()) return true;
        auto it = wanted_.find(path);
        if (it == wanted_.end()) it = wanted_.emplace(path, onlyKeys_.count(openTextKey(path)) != 0).first;
        return it->second;
    }

    void add(LintFinding finding) {
        const std::size_t file = fileNumber(finding.path);
        std::size_t hash = std::hash<std::string_view>()(finding.message);
        hash = hash * 31 + std::hash<std::string_view>()(finding.rule);
        hash = (hash * 31 + file) * 31 + static_cast<std::size_t>(finding.line);
        list_.push_back({file, hash, std::move(finding)});
        if (!isNew(list_.size() - 1)) list_.pop_back();
    }
    /// The findings in list order by file (in the order first reported) and line.
    std::vector<LintFinding> take() {
        std::vector<std::size_t> at(list_.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            at[i] = i;
        std::stable_sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
            return std::tie(list_[a].file, list_[a].finding.line) <
                   std::tie(list_[b].file, list_[b].finding.line);
        });
        std::vector<LintFinding> ordered;
        ordered.reserve(at.size());
        for (std::size_t i : at)
            ordered.push_back(std::move(list_[i].finding));
        list_.clear();
        return ordered;
    }

private:
    struct Item {
        std::size_t file;  // index into paths_
        std::size_t hash;  // of file, line, rule and message
        LintFinding finding;
    };
    // Whether no earlier finding has the same file, line, rule and message;
    // the finding is noted when it has none. An open table of positions in
    // list_ by hash: no allocation per finding.
    bool isNew(std::size_t at) {
        if ((noted_ + 1) * 2 > slots_.size()) grow();
        const Item& f = list_[at];
        std::size_t slot = f.hash & (slots_.size() - 1);
        for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
            const Item& other = list_[slots_[slot] - 1];
            if (other.hash == f.hash && other.file == f.file && other.finding.line == f.finding.line &&
                std::strcmp(other.finding.rule, f.finding.rule) == 0 &&
                other.finding.message == f.finding.message)
                return false;
        }
        slots_[slot] = at + 1;
        ++noted_;
        return true;
    }
    void grow() {
        std::vector<std::size_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        for (std::size_t held : old) {
            if (held == 0) continue;
            std::size_t slot = list_[held - 1].hash & (slots_.size() - 1);
            while (slots_[slot] != 0)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = held;
        }
    }

    std::size_t fileNumber(const std::string& path) {
        // Findings come file by file: the last file is nearly always the one.
        if (!paths_.empty() && paths_[last_] == path) return last_;
        last_ = numbers_.try_emplace(path, paths_.size()).first->second;
        if (last_ == paths_.size()) paths_.push_back(path);
        return last_;
    }

    std::vector<Item> list_;
    std::vector<std::size_t> slots_;  // position in list_ + 1; 0: free
    std::size_t noted_ = 0;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::size_t> numbers_;
    std::size_t last_ = 0;
    std::set<std::string> onlyKeys_;  // open-text keys of the files asked for; empty: all
    std::unordered_map<std::string, bool> wanted_;
};

// "Did you mean" answers by candidate list and name: a chain repeats its
// unknown names file after file, and each answer compares with thousands of
// catalogue names.
class Suggestions {
public:
    const std::string& near(const void* list, std::string_view name, const std::vector<std::string>& names) {
        Answers& answers = cache_[list];
        auto it = answers.find(name);
        if (it == answers.end()) it = answers.emplace(std::string(name), closestName(name, names)).first;
        return it->second;
    }
    /// The current setting names of a section, gathered once.
    const std::vector<std::string>& settingNames(const SectionInfo* section) {
        auto [it, added] = settingNames_.try_emplace(section);
        if (added && section)
            for (const auto& e : section->settings.entries())
                if (e.pointer && e.pointer->current) it->second.emplace_back(e.pointer->name);
        return it->second;
    }
    /// Every value the enumerations allow, gathered once.
    const std::vector<std::string>& allowedValues(const std::vector<const EnumSetInfo*>& sets) {
        auto [it, added] = allowed_.try_emplace(&sets);
        if (added)
            for (const EnumSetInfo* e : sets)
                for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next())
                    if (v->name) it->second.push_back(*v->name);
        return it->second;
    }
    /// The enumerations of a setting (or of its section), gathered once.
    const std::vector<const EnumSetInfo*>& enumerations(const SectionInfo* section,
                                                        const SettingInfo* setting) {
        auto [it, added] = enumerations_.try_emplace({setting ? nullptr : section, setting});
        if (added) it->second = enumerationsOf(section, setting);
        return it->second;
    }

private:
    using Answers = std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual>;
    struct PairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& p) const noexcept {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<const void*, Answers> cache_;
    std::unordered_map<const SectionInfo*, std::vector<std::string>> settingNames_;
    std::unordered_map<std::pair<const void*, const void*>, std::vector<const EnumSetInfo*>, PairHash>
        enumerations_;
    // By the enumeration lists above, which never move while held in their map.
    std::unordered_map<const std::vector<const EnumSetInfo*>*, std::vector<std::string>> allowed_;
};

// The sections that hold file references, as the reader finds them: the
// category records keep neither the keys without a value, where the reader
// stops, nor every section of every kind of file.
class ReferenceLines {
public:
    /// The lines of a file read already (the start file): it is not read again.
    explicit ReferenceLines(const StartFile& start) {
        cache_.emplace(start.path, scanIniLines(*start.text, kSections));
    }

    /// The lines of a loaded file: from the bytes the load read when it kept
    /// them, else read from the file.
    const IniLines& of(const IniFileInfo& file) {
        auto it = cache_.find(file.path);
        if (it == cache_.end())
            it = cache_
                     .emplace(file.path, file.text ? scanIniLines(*file.text, kSections)
                                                   : readIniLines(file.path, kSections).value_or(IniLines{}))
                     .first;
        return it->second;
    }

private:
    static inline const std::vector<std::string_view> kSections = {"Templates", "Setup", "FDK", "Macros"};
    std::map<std::string, IniLines> cache_;
};

std::vector<std::string> namesOf(const CategoryInfo* category) {
    std::vector<std::string> names;
    if (category)
        for (const auto& e : category->entries.entries())
            if (e.pointer && e.pointer->current) names.emplace_back(e.pointer->name);
    return names;
}

bool inEnumerations(std::string_view word, const std::vector<const EnumSetInfo*>& sets) {
    for (const EnumSetInfo* e : sets)
        if (e->valueNames.getNumber(word) != 0) return true;
    return false;
}

// Calls f with each word of a value: the whole value trimmed, or each word
// between blanks and commas of a list.
template <class F>
void forEachWord(std::string_view value, bool multiple, F&& f) {
    if (!multiple) {
        const std::size_t b = value.find_first_not_of(" \t");
        if (b != std::string_view::npos) f(value.substr(b, value.find_last_not_of(" \t") - b + 1));
        return;
    }
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t begin = value.find_first_not_of(" \t,", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = value.find_first_of(" \t,", begin);
        f(value.substr(begin, end == std::string_view::npos ? value.npos : end - begin));
        at = end == std::string_view::npos ? value.size() : end;
    }
}

bool outputsExclude(std::string_view outputs, char output) {
    if (output == 0 || outputs.empty()) return false;
    // A single digit is a flag of the catalogue, not a list of outputs.
    if (outputs.size() == 1 && outputs[0] >= '0' && outputs[0] <= '9') return false;
    return outputs.find(output) == std::string_view::npos;
}

std::string baseNameOf(const std::string& path) {
    std::string name = fileNameOf(toOpenPath(path));
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return lowerAscii(name);
}

// Which kinds of files the configuration files refer to; format files may
// refer to table, subformat and page files of their own.
std::set<char> referredLetters(const CategoryLoad& configs, ReferenceLines& lines) {
    std::set<char> letters;
    for (const IniFileInfo* file : configs.categoryFiles()) {
        const IniLines& map = lines.of(*file);
        for (const FileReference& r : fileReferences()) {
            if (r.chainOf == 'C' || letters.count(r.chainOf)) continue;
            const std::optional<std::size_t> head = map.firstHead(r.section);
            if (head && !map.keyLines(r.section, r.key).empty()) letters.insert(r.chainOf);
        }
    }
    if (letters.count('F')) letters.insert({'T', 'S', 'P'});
    return letters;
}

using About = LintFinding::About;

LintFinding finding(const std::string& path, int line, const char* severity, std::string message,
                    const char* rule, About about, std::string_view section, std::string_view key = {},
                    std::string_view word = {}, std::string_view suggestion = {}) {
    return LintFinding{path,
                       line,
                       severity,
                       std::move(message),
                       rule,
                       about,
                       std::string(section),
                       std::string(key),
                       std::string(word),
                       std::string(suggestion)};
}

// Whether a file a reference names is there: its open text, or the file.
bool referenceExists(const std::string& target) {
    return (openTextsInScope() && openTextOf(expandEnvironment(target))) || fileExists(target);
}

void checkReferences(const CategoryLoad& load, char letter, ReferenceLines& lines, Findings& findings) {
    std::vector<std::string> reached;  // base names of the load, in load order
    for (const IniFileInfo* file : load.categoryFiles()) {
        reached.push_back(lowerAscii(file->name));
        if (!findings.wanted(file->path)) continue;
        const IniLines& map = lines.of(*file);
        for (const FileReference& r : fileReferences()) {
            const std::optional<std::size_t> head = map.firstHead(r.section);
            if (!head) continue;
            const IniLines::Head& h = map.heads[*head];
            for (std::size_t i = h.firstKey; i < h.firstKey + h.keyCount; ++i) {
                const IniLines::Key& k = map.keys[i];
                if (!sameNoCase(k.name, r.key)) continue;
                const std::string_view value = referencedName(k.value);
                if (value.empty()) break;
                const std::string target = referencedPath(value, file->path);
                if (!referenceExists(target)) {
                    findings.add(finding(
                        file->path, k.line, "error",
                        r.key + std::string(" refers to ") + std::string(value) + ", which does not exist",
                        "missing-file", About::Value, h.name, k.name, value));
                } else if (r.chainOf == letter &&
                           std::find(reached.begin(), reached.end(), baseNameOf(target)) != reached.end()) {
                    findings.add(finding(file->path, k.line, "warning",
                                         r.key + std::string(" refers to ") + std::string(value) +
                                             " again: it is in the chain already, so the chain stops here",
                                         "repeated-file", About::Value, h.name, k.name, value));
                }
                break;  // the reader takes the first key of a name
            }
        }
    }
}

void checkLoad(const CategoryChoice& category, const CategoryLoad& load, char output, ReferenceLines& lines,
               Suggestions& suggestions, Findings& findings) {
    const std::vector<std::string> sectionNames = [&] {
        std::vector<std::string> names = namesOf(category.sections);
        for (std::string& n : namesOf(category.suffixes))
            names.push_back(std::move(n));
        return names;
    }();
    const std::string outputText(1, output);

    // System templates serve every output type: only the project's and the
    // site's own files are held to the project's output type.
    for (const IniFileInfo* file : load.categoryFiles()) {
        const std::string& path = file->path;
        if (!findings.wanted(path)) continue;
        for (const IniSectionInfo* s : file->sections) {
            const int headLine = s->line;
            if (s->name.starts_with(";")) {
                findings.add(finding(path, headLine, "note",
                                     "deleted section [" + s->name + "]; RestSect brings it back",
                                     "deleted-section", About::Head, s->name));
                continue;
            }
            if (s->invalid) {
                std::string message = "unknown section [" + s->name + "]";
                const std::string& near = suggestions.near(&category, s->name, sectionNames);
                if (!near.empty()) message += "; did you mean [" + near + "]?";
                findings.add(finding(path, headLine, "warning", std::move(message), "unknown-section",
                                     About::Head, s->name, {}, {}, near));
            } else if (!file->isSystem && s->sectionInfo && s->sectionInfo->outputs &&
                       outputsExclude(*s->sectionInfo->outputs, output)) {
                findings.add(finding(
                    path, headLine, "warning",
                    "[" + s->name + "] does not apply to this project's output type (" + outputText + ")",
                    "wrong-output", About::Head, s->name));
            }
            if (s->duplicated)
                for (int again : s->repeatLines)
                    findings.add(finding(path, again, "warning",
                                         "section [" + s->name + "] again (first at line " +
                                             std::to_string(s->line) + "); its settings here are not read",
                                         "duplicate-section", About::Head, s->name));
            for (const IniSettingInfo* k : s->settings) {
                if (k->name.starts_with(";=")) {
                    if (k->name.size() > 2)
                        findings.add(finding(path, k->line, "note",
                                             "deleted setting " + k->name.substr(2) + " in [" + s->name +
                                                 "]; RestSet brings it back",
                                             "deleted-setting", About::Key, s->name, k->name.substr(2)));
                    continue;
                }
                if (k->name.starts_with(";")) continue;
                if (k->invalid) {
                    std::string message = k->name + " is no setting of [" + s->name + "]";
                    const std::string& near =
                        suggestions.near(s->sectionInfo, k->name, suggestions.settingNames(s->sectionInfo));
                    if (!near.empty()) message += "; did you mean " + near + "?";
                    findings.add(finding(path, k->line, "error", std::move(message), "unknown-key",
                                         About::Key, s->name, k->name, {}, near));
                }
                if (k->duplicated)
                    for (int again : k->repeatLines)
                        findings.add(finding(path, again, "warning",
                                             k->name + " again in [" + s->name + "] (first at line " +
                                                 std::to_string(k->line) + "); this value is not read",
                                             "duplicate-setting", About::Key, s->name, k->name));
                const SettingInfo* info = k->settingInfo;
                if (info && !info->current)
                    findings.add(finding(path, k->line, "warning",
                                         k->name + " in [" + s->name + "] is deprecated",
                                         "deprecated-setting", About::Key, s->name, k->name));
                if (info && !file->isSystem && outputsExclude(info->outputs, output))
                    findings.add(finding(path, k->line, "warning",
                                         k->name + " in [" + s->name +
                                             "] does not apply to this project's output type (" + outputText +
                                             ")",
                                         "wrong-output", About::Key, s->name, k->name));
                if (!info && k->keyKind != 2) continue;
                const std::vector<const EnumSetInfo*>& sets = suggestions.enumerations(s->sectionInfo, info);
                if (sets.empty()) continue;
                const bool multiple =
                    info ? info->multiple : s->sectionInfo && s->sectionInfo->vkValueMultiple;
                forEachWord(k->value, multiple, [&](std::string_view word) {
                    if (inEnumerations(word, sets)) return;
                    std::string message = "value " + std::string(word) + " of " + k->name + " in [" +
                                          s->name + "] is not one of the allowed values";
                    std::string near = closestName(word, suggestions.allowedValues(sets));
                    if (!near.empty()) message += "; did you mean " + near + "?";
                    findings.add(finding(path, k->line, "error", std::move(message), "bad-value",
                                         About::Value, s->name, k->name, word, near));
                });
            }
        }
    }
    checkReferences(load, category.letter, lines, findings);
}

}  // namespace

std::string closestName(std::string_view name, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = name.size() / 3 + 1;
    for (const std::string& candidate : names) {
        // The distance is at least the difference in length.
        const std::size_t lengthGap =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (lengthGap >= bestDistance) continue;
        const std::size_t d = editDistance(name, candidate, bestDistance);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    if (!best.empty() || name.size() < 4) return best;
    const std::string lowered = lowerAscii(name);
    for (const std::string& candidate : names) {
        if (candidate.size() < 4) continue;
        const std::string other = lowerAscii(candidate);
        if (lowered.find(other) != std::string::npos || other.find(lowered) != std::string::npos)
            return candidate;
    }
    return best;
}

LintRun lintChain(const Installation& installation, const StartFile& start,
                  const std::vector<CategoryChoice>& categories, bool everyCategory,
                  const std::set<std::string>& onlyFiles) {
    LintRun run;
    const char output = outputCodeOf(start, *installation.catalogue);
    ReferenceLines lines(start);
    Findings findings(onlyFiles);
    // The letters the configuration files refer to: a category no file
    // refers to has no files beyond the configuration files, which the
    // Configs load has checked already, and loading it would read the whole
    // chain again for nothing.
    std::set<char> referred;
    for (const CategoryChoice& category : categories) {
        if (everyCategory && category.letter != 'C' && !referred.count(category.letter)) continue;
        Suggestions suggestions;
        // The reference checks look at the bytes the load read.
        run.loads.push_back({category, loadCategorySections(installation, category, start, {}, true)});
        const CategoryLoad& load = *run.loads.back().load;
        checkLoad(category, load, output, lines, suggestions, findings);
        if (category.letter == 'C') referred = referredLetters(load, lines);
    }
    run.findings = findings.take();
    return run;
}

namespace {

bool isWordEdge(std::string_view text, std::size_t at) {
    return at >= text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == ',';
}

// The line `number` (1-based) without its break; an empty span at the end
// of the text when there is no such line.
ByteSpan lineSpan(std::string_view text, int number) {
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) return {text.size(), text.size()};
        at = lf + 1;
    }
    // A CR right after the previous LF belongs to that break.
    if (number > 1 && at < text.size() && text[at] == '\r') ++at;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at && text[end - 1] == '\r') --end;
    return {at, end};
}

}  // namespace

ByteSpan findingSpan(const LintFinding& finding, const IniLines& lines) {
    const std::string_view text = lines.text ? std::string_view(*lines.text) : std::string_view();
    const int line = finding.line;
    if (finding.about == LintFinding::About::Head) {
        const auto head = std::lower_bound(lines.heads.begin(), lines.heads.end(), line,
                                           [](const IniLines::Head& h, int l) { return h.line < l; });
        if (head != lines.heads.end() && head->line == line)
            return {head->nameAt, head->nameAt + head->name.size()};
    } else if (finding.about != LintFinding::About::Line) {
        const auto key = std::lower_bound(lines.keys.begin(), lines.keys.end(), line,
                                          [](const IniLines::Key& k, int l) { return k.line < l; });
        if (key != lines.keys.end() && key->line == line) {
            if (finding.about == LintFinding::About::Key) {
                const std::size_t skip = key->name.starts_with(";=") ? 2 : 0;
                return {key->nameAt + skip, key->nameAt + key->name.size()};
            }
            if (key->valueAt != std::string_view::npos && !finding.word.empty()) {
                const std::string_view value = key->value;
                for (std::size_t at = value.find(finding.word); at != std::string_view::npos;
                     at = value.find(finding.word, at + 1)) {
                    const std::size_t end = at + finding.word.size();
                    if ((at == 0 || isWordEdge(value, at - 1)) && isWordEdge(value, end))
                        return {key->valueAt + at, key->valueAt + end};
                }
            }
        }
    }
    return lineSpan(text, line);
}

std::vector<CategoryChoice> LintRun::categoriesLoading(const std::string& path) const {
    std::vector<CategoryChoice> holding;
    const std::string key = openTextKey(path);
    for (const LintLoad& l : loads) {
        if (!l.load) continue;
        for (const IniFileInfo* file : l.load->categoryFiles())
            if (file->path == path || openTextKey(file->path) == key) {
                holding.push_back(l.category);
                break;
            }
    }
    return holding;
}

}  // namespace dudaz
