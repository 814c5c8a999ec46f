/*
 * Collects one section's or setting's value from each file of a category's load order, for the
 * rows of a file list. firstOccurrence finds the first qualifying record through the load's name
 * chains. itemValuesAcrossChain then walks the category files: files before that record's file
 * show as absent, its file shows the record, and each later file is searched on its own.
 * applySystemFileRule and preselectIniRow pick list rows, counting the rows from 1.
 */
#include "edit/item_values.h"

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"

namespace dudaz {

namespace {

// With duplicatedOnly, section mode needs the section itself to be duplicated, and setting mode
// needs a section that holds duplicated settings.
bool sectionQualifies(const IniSectionInfo& s, const ItemQuery& q) {
    if (!sameNoCase(s.name, q.section)) return false;
    if (!q.duplicatedOnly) return true;
    return q.sectionMode ? s.duplicated : s.hasDuplicateSettings;
}

// Returns the first matching key of the section in its settings order, any case.
const IniSettingInfo* keyIn(const IniSectionInfo& s, const ItemQuery& q) {
    for (const IniSettingInfo* k : s.settings)
        if (sameNoCase(k->name, q.setting) && (!q.duplicatedOnly || k->duplicated)) return k;
    return nullptr;
}

// The first occurrence in load order, and its file.
struct Occurrence {
    const IniFileInfo* file = nullptr;
    std::string value;
    const IniSectionInfo* section = nullptr;
    const IniSettingInfo* setting = nullptr;
};

// known tells whether the name appears at all in the load, even when no record qualifies.
std::optional<Occurrence> firstOccurrence(const CategoryLoad& load, const ItemQuery& q, bool& known) {
    if (q.sectionMode) {
        const NameChain<IniSectionInfo>* chain = load.sectionsNamed(q.section);
        known = chain && !chain->records.empty();
        if (!known) return std::nullopt;
        for (const IniSectionInfo* s : chain->records)
            if (sectionQualifies(*s, {q.section, {}, true, q.duplicatedOnly}))
                return Occurrence{s->file, q.section, s, nullptr};
        return std::nullopt;
    }
    known = false;
    if (q.setting.empty()) return std::nullopt;
    for (const NameChain<IniSettingInfo>& chain : load.currentSettingIndex()) {
        if (!sameNoCase(chain.name, q.setting)) continue;
        known = !chain.records.empty();
        for (const IniSettingInfo* k : chain.records)
            if (k->section && sameNoCase(k->section->name, q.section) && (!q.duplicatedOnly || k->duplicated))
                return Occurrence{k->section->file, k->value, k->section, k};
        // Only the first chain with the setting's name is searched; when none of its records
        // qualifies, nothing is found.
        break;
    }
    return std::nullopt;
}

}  // namespace

std::string scopeText(const IniFileInfo& file, std::string_view startFile) {
    // An explicit scope wins over the system flag and over the start-file match.
    if (file.scope) return *file.scope;
    if (file.isSystem) return "System";
    // Files are opened with their environment references expanded; a start
    // file chosen from the registry keeps "%tesselhome%" in its name.
    if (!startFile.empty() && (file.path == startFile || file.path == expandEnvironment(startFile)))
        return "Current project only";
    return "Unknown";
}

ItemValues itemValuesAcrossChain(const CategoryLoad& load, const ItemQuery& q, std::string_view startFile,
                                 const SettingInfo* settingInfo) {
    ItemValues out;
    // Only a setting has an internal default; it is filled even when no file holds the setting.
    if (!q.sectionMode && settingInfo) out.internalDefault = std::string(settingInfo->internalDefault);
    const std::optional<Occurrence> first = firstOccurrence(load, q, out.known);

    bool reached = false;
    for (const IniFileInfo* file : load.categoryFiles()) {
        FileValue fv{file, file->name, scopeText(*file, startFile), absentValue, false};
        // Files before the first occurrence's file keep absentValue and held false; reached turns
        // true at that file, so only later files are searched.
        if (first && file == first->file) {
            reached = true;
            fv.value = first->value;
            fv.held = true;
            fv.section = first->section;
            fv.setting = first->setting;
        } else if (first && reached) {
            // Later files: the first qualifying section of the name decides.
            for (const IniSectionInfo* s : file->sections) {
                if (!sectionQualifies(*s, q)) continue;
                if (q.sectionMode) {
                    fv.value = q.section;
                    fv.held = true;
                    fv.section = s;
                } else if (const IniSettingInfo* k = keyIn(*s, q)) {
                    fv.value = k->value;
                    fv.held = true;
                    fv.section = s;
                    fv.setting = k;
                }
                // Only the first qualifying section of a file is looked at: in setting mode, a
                // file whose first such section lacks the key shows as absent, even if a later
                // section of that name holds it.
                break;
            }
        }
        // winner is the index of the first held row; its value is kept unless a row is held.
        if (fv.held && out.winner < 0) out.winner = static_cast<int>(out.files.size());
        out.files.push_back(std::move(fv));
    }
    return out;
}

// Clamps and moves a requested row. Row 0 is never chosen; the last row is chosen even when it is
// a system file. For example, with rowIsSystem {false, true, true, false}, r = 1 and system files
// not allowed, the rule skips to row 3. With fewer than two entries, the request stands if it is
// at least 1, and -1 is returned otherwise.
int applySystemFileRule(int r, const std::vector<bool>& rowIsSystem, bool allowSystem, bool copySource) {
    const int last = static_cast<int>(rowIsSystem.size()) - 1;
    if (last < 1) return r >= 1 ? r : -1;
    auto skipSystem = [&](int row) {
        while (row < last && rowIsSystem[row])
            ++row;
        return row;
    };
    if (r >= 1) {
        if (r > last) r = last;
        if (allowSystem || copySource || r == last) return r;
        return skipSystem(r);
    }
    // Without a request, the choice is row 1, or the first row at or after it that is not a system
    // file.
    return allowSystem ? 1 : skipSystem(1);
}

IniPreselection preselectIniRow(const std::vector<std::string>& namesInLoadOrder, std::string_view wanted) {
    const int n = static_cast<int>(namesInLoadOrder.size());
    // Rows count from the end of the load order: with names {a, b, c}, "c" is row 1 and "a" is row
    // 3. When no name matches, the result is row n marked as not found.
    for (int row = 1; row <= n; ++row)
        if (namesInLoadOrder[static_cast<std::size_t>(n - row)] == wanted) return {row, true};
    return {n, false};
}

}  // namespace dudaz
