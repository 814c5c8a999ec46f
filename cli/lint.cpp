#include "cli/lint.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/platform.h"
#include "chain/projects.h"
#include "cli/context.h"
#include "cli/ini_lines.h"
#include "edit/output_code.h"

namespace dudaz::cli {

namespace {

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = lowered(a[i - 1]) == lowered(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Findings of one run, each reported once even when a file is loaded for
// several categories.
class Findings {
public:
    void add(const std::string& path, int line, const char* severity, std::string message, const char* rule) {
        if (!seen_.emplace(path, line, rule, message).second) return;
        const std::size_t fileOrder = order_.emplace(path, order_.size()).first->second;
        list_.push_back({path, line, severity, std::move(message), rule});
        places_.push_back({fileOrder, line});
    }
    std::vector<Finding> sorted() const {
        // Sort positions, not findings: no string lookup or copy per comparison.
        std::vector<std::size_t> at(list_.size());
        for (std::size_t i = 0; i < at.size(); ++i)
            at[i] = i;
        std::stable_sort(at.begin(), at.end(),
                         [&](std::size_t a, std::size_t b) { return places_[a] < places_[b]; });
        std::vector<Finding> out;
        out.reserve(at.size());
        for (std::size_t i : at)
            out.push_back(list_[i]);
        return out;
    }

private:
    std::vector<Finding> list_;
    std::vector<std::pair<std::size_t, int>> places_;  // file order and line of each finding
    std::set<std::tuple<std::string, int, std::string, std::string>> seen_;
    std::map<std::string, std::size_t> order_;
};

// "Did you mean" answers by candidate list and name: a chain repeats its
// unknown names file after file, and each answer compares with thousands of
// catalogue names.
class Suggestions {
public:
    const std::string& near(const void* list, std::string_view name, const std::vector<std::string>& names) {
        auto [it, added] = cache_.try_emplace(std::to_string(reinterpret_cast<std::uintptr_t>(list)) + ":" +
                                              lowerAscii(name));
        if (added) it->second = closestName(name, names);
        return it->second;
    }

private:
    std::unordered_map<std::string, std::string> cache_;
};

class FileLinesCache {
public:
    const IniLines& of(const std::string& path) {
        auto it = cache_.find(path);
        if (it == cache_.end()) it = cache_.emplace(path, readIniLines(path).value_or(IniLines{})).first;
        return it->second;
    }

private:
    std::map<std::string, IniLines> cache_;
};

std::vector<std::string> namesOf(const CategoryInfo* category) {
    std::vector<std::string> names;
    if (category)
        for (const auto& e : category->entries.entries())
            if (e.pointer && e.pointer->current) names.emplace_back(e.pointer->name);
    return names;
}

std::vector<std::string> settingNamesOf(const SectionInfo* section) {
    std::vector<std::string> names;
    if (section)
        for (const auto& e : section->settings.entries())
            if (e.pointer && e.pointer->current) names.emplace_back(e.pointer->name);
    return names;
}

bool inEnumerations(std::string_view word, const std::vector<const EnumSetInfo*>& sets) {
    for (const EnumSetInfo* e : sets)
        if (e->valueNames.getNumber(word) != 0) return true;
    return false;
}

std::vector<std::string> wordsOf(std::string_view value, bool multiple) {
    std::vector<std::string> words;
    auto trimmed = [](std::string_view s) {
        const std::size_t b = s.find_first_not_of(" \t");
        if (b == std::string_view::npos) return std::string_view();
        return s.substr(b, s.find_last_not_of(" \t") - b + 1);
    };
    if (!multiple) {
        if (std::string_view w = trimmed(value); !w.empty()) words.emplace_back(w);
        return words;
    }
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t begin = value.find_first_not_of(" \t,", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = value.find_first_of(" \t,", begin);
        words.emplace_back(value.substr(begin, end == std::string_view::npos ? value.npos : end - begin));
        at = end == std::string_view::npos ? value.size() : end;
    }
    return words;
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

// The references a file may hold, and the load kind whose chain each one
// continues (0: it starts another kind's files).
struct Reference {
    const char* section;
    const char* key;
    char chainOf;
};
const Reference kReferences[] = {
    {"Templates", "Configs", 'C'},   {"Templates", "Document", 'C'}, {"Setup", "ConfigTemplate", 'C'},
    {"FDK", "ConfigTemplate", 'C'},  {"Templates", "Macros", 'M'},   {"Macros", "MacroFile", 'M'},
    {"Templates", "Languages", 'L'}, {"Setup", "LanguageText", 'L'}, {"Templates", "Formats", 'F'},
    {"Templates", "Tables", 'T'},    {"Templates", "Pages", 'P'},    {"Templates", "SubFormats", 'S'},
};

// Which kinds of files the configuration files refer to; format files may
// refer to table, subformat and page files of their own.
std::set<char> referredLetters(const CategoryLoad& configs, FileLinesCache& lines) {
    std::set<char> letters;
    for (const IniFileInfo* file : configs.categoryFiles()) {
        const IniLines& map = lines.of(file->path);
        for (const Reference& r : kReferences) {
            if (r.chainOf == 'C' || letters.count(r.chainOf)) continue;
            const std::optional<std::size_t> head = map.firstHead(r.section);
            if (head && !map.keyLines(r.section, r.key).empty()) letters.insert(r.chainOf);
        }
    }
    if (letters.count('F')) letters.insert({'T', 'S', 'P'});
    return letters;
}

void checkReferences(const CategoryLoad& load, char letter, FileLinesCache& lines, Findings& findings) {
    std::vector<std::string> reached;  // base names of the load, in load order
    for (const IniFileInfo* file : load.categoryFiles()) {
        reached.push_back(lowerAscii(file->name));
        const IniLines& map = lines.of(file->path);
        const std::string folder = folderOf(file->path);
        for (const Reference& r : kReferences) {
            const std::optional<std::size_t> head = map.firstHead(r.section);
            if (!head) continue;
            const IniLines::Head& h = map.heads[*head];
            for (std::size_t i = h.firstKey; i < h.firstKey + h.keyCount; ++i) {
                const IniLines::Key& k = map.keys[i];
                if (!equalNoCase(k.name, r.key)) continue;
                const std::string_view value = [&] {
                    std::string_view v = k.value;
                    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
                        v.remove_prefix(1);
                    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                        v.remove_suffix(1);
                    return v;
                }();
                if (value.empty() || equalNoCase(value, "end")) break;
                const std::string target = makeAbsolute(expandEnvironment(value), folder);
                if (!fileExists(target)) {
                    findings.add(
                        file->path, k.line, "error",
                        r.key + std::string(" refers to ") + std::string(value) + ", which does not exist",
                        "missing-file");
                } else if (r.chainOf == letter &&
                           std::find(reached.begin(), reached.end(), baseNameOf(target)) != reached.end()) {
                    findings.add(file->path, k.line, "warning",
                                 r.key + std::string(" refers to ") + std::string(value) +
                                     " again: it is in the chain already, so the chain stops here",
                                 "repeated-file");
                }
                break;  // the reader takes the first key of a name
            }
        }
    }
}

void checkLoad(const Installation& installation, const CategoryChoice& category, const CategoryLoad& load,
               char output, FileLinesCache& lines, Suggestions& suggestions, Findings& findings) {
    const std::vector<std::string> sectionNames = [&] {
        std::vector<std::string> names = namesOf(category.sections);
        for (std::string& n : namesOf(category.suffixes))
            names.push_back(std::move(n));
        return names;
    }();
    (void)installation;

    // System templates serve every output type: only the project's and the
    // site's own files are held to the project's output type.
    for (const IniFileInfo* file : load.categoryFiles()) {
        const IniLines& map = lines.of(file->path);
        for (const IniSectionInfo* s : file->sections) {
            const int headLine = map.headLine(s->name);
            if (s->name.starts_with(";")) {
                findings.add(file->path, headLine, "note",
                             "deleted section [" + s->name + "]; RestSect brings it back", "deleted-section");
                continue;
            }
            if (s->invalid) {
                std::string message = "unknown section [" + s->name + "]";
                if (const std::string& near = suggestions.near(&category, s->name, sectionNames);
                    !near.empty())
                    message += "; did you mean [" + near + "]?";
                findings.add(file->path, headLine, "warning", message, "unknown-section");
            } else if (!file->isSystem && s->sectionInfo && s->sectionInfo->outputs &&
                       outputsExclude(*s->sectionInfo->outputs, output)) {
                findings.add(file->path, headLine, "warning",
                             "[" + s->name + "] does not apply to this project's output type (" +
                                 std::string(1, output) + ")",
                             "wrong-output");
            }
            if (s->duplicated) {
                const std::vector<int> heads = map.headLines(s->name);
                for (std::size_t i = 1; i < heads.size(); ++i)
                    findings.add(file->path, heads[i], "warning",
                                 "section [" + s->name + "] again (first at line " +
                                     std::to_string(heads[0]) + "); its settings here are not read",
                                 "duplicate-section");
            }
            for (const IniSettingInfo* k : s->settings) {
                const int keyLine = map.keyLine(s->name, k->name);
                if (k->name.starts_with(";=")) {
                    if (k->name.size() > 2)
                        findings.add(file->path, keyLine, "note",
                                     "deleted setting " + k->name.substr(2) + " in [" + s->name +
                                         "]; RestSet brings it back",
                                     "deleted-setting");
                    continue;
                }
                if (k->name.starts_with(";")) continue;
                if (k->invalid) {
                    std::string message = k->name + " is no setting of [" + s->name + "]";
                    if (const std::string& near =
                            suggestions.near(s->sectionInfo, k->name, settingNamesOf(s->sectionInfo));
                        !near.empty())
                        message += "; did you mean " + near + "?";
                    findings.add(file->path, keyLine, "error", message, "unknown-key");
                }
                if (k->duplicated) {
                    const std::vector<int> keys = map.keyLines(s->name, k->name);
                    for (std::size_t i = 1; i < keys.size(); ++i)
                        findings.add(file->path, keys[i], "warning",
                                     k->name + " again in [" + s->name + "] (first at line " +
                                         std::to_string(keys[0]) + "); this value is not read",
                                     "duplicate-setting");
                }
                const SettingInfo* info = k->settingInfo;
                if (info && !info->current)
                    findings.add(file->path, keyLine, "warning",
                                 k->name + " in [" + s->name + "] is deprecated", "deprecated-setting");
                if (info && !file->isSystem && outputsExclude(info->outputs, output))
                    findings.add(file->path, keyLine, "warning",
                                 k->name + " in [" + s->name +
                                     "] does not apply to this project's output type (" +
                                     std::string(1, output) + ")",
                                 "wrong-output");
                const std::vector<const EnumSetInfo*> sets =
                    info ? enumerationsOf(s->sectionInfo, info)
                         : (k->keyKind == 2 ? enumerationsOf(s->sectionInfo, nullptr)
                                            : std::vector<const EnumSetInfo*>{});
                if (sets.empty()) continue;
                const bool multiple =
                    info ? info->multiple : s->sectionInfo && s->sectionInfo->vkValueMultiple;
                for (const std::string& word : wordsOf(k->value, multiple)) {
                    if (inEnumerations(word, sets)) continue;
                    std::vector<std::string> allowed;
                    for (const EnumSetInfo* e : sets)
                        for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next())
                            if (v->name) allowed.push_back(*v->name);
                    std::string message = "value " + word + " of " + k->name + " in [" + s->name +
                                          "] is not one of the allowed values";
                    if (std::string near = closestName(word, allowed); !near.empty())
                        message += "; did you mean " + near + "?";
                    findings.add(file->path, keyLine, "error", message, "bad-value");
                }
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
        const std::size_t d = editDistance(name, candidate);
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

int runLint(const LintOptions& options) {
    std::string error;
    const std::optional<std::string> start = checkStartFile(options.startFile, error);
    if (!start) {
        std::cerr << "dudazcli: " << error << "\n";
        return kExitUsage;
    }
    Installation installation;
    if (std::string problem = openInstallation(installation, false, FixedKeys::OnDemand); !problem.empty()) {
        std::cerr << "dudazcli: " << problem << "\n";
        return kExitUsage;
    }
    std::vector<CategoryChoice> categories;
    if (options.category.empty()) {
        categories = allFileCategories(*installation.catalogue);
    } else {
        const std::optional<CategoryChoice> one =
            chooseCategory(*installation.catalogue, options.category, error);
        if (!one) {
            std::cerr << "dudazcli: " << error << "\n";
            return kExitUsage;
        }
        categories.push_back(*one);
    }

    const char output = outputCodeOf(*start, *installation.catalogue);
    FileLinesCache lines;
    Findings findings;
    // The letters the configuration files refer to: a category no file
    // refers to has no files beyond the configuration files, which the
    // Configs load has checked already, and loading it would read the whole
    // chain again for nothing.
    std::set<char> referred;
    for (const CategoryChoice& category : categories) {
        if (options.category.empty() && category.letter != 'C' && !referred.count(category.letter)) continue;
        Suggestions suggestions;
        const std::unique_ptr<CategoryLoad> load = loadCategory(installation, category, *start);
        checkLoad(installation, category, *load, output, lines, suggestions, findings);
        if (category.letter == 'C') referred = referredLetters(*load, lines);
    }

    const std::vector<Finding> all = findings.sorted();
    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Finding& f : all)
            list.push_back({{"path", f.path},
                            {"line", f.line},
                            {"severity", f.severity},
                            {"message", f.message},
                            {"rule", f.rule}});
        std::cout << list.dump(2) << "\n";
    } else {
        for (const Finding& f : all)
            std::cout << f.path << ":" << f.line << ": " << f.severity << ": " << f.message << " [" << f.rule
                      << "]\n";
    }
    return all.empty() ? kExitOk : kExitFindings;
}

}  // namespace dudaz::cli
