/*
 * Turns catalogue records into the NameOffer lists an editor completes from: section names of a
 * category, the fixed settings of a section, and the allowed values of a key. outputsOffer is the
 * single filter that decides, for sections and settings alike, whether an entry applies to the
 * project's output code. sectionRecordOf finds a section's record through CatalogueForCategory, so
 * it matches names the way the reader does. settingOffers and valueOffers take that record.
 */
#include "edit/catalogue_offers.h"

#include "base/nocase.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/category_catalogue.h"

namespace dudaz {

namespace {

// Whether an item with these output letters is offered for a project of the
// output code: a '2' hides it from the manager; a single other digit is a
// flag of the catalogue, not a list of outputs.
bool outputsOffer(std::string_view outputs, char outputCode) {
    // Traced with outputs "13": code '3' finds it and offers, code '4' does not, and code 0
    // offers. Outputs "1" offer for any code; "12" hide for every code.
    if (outputs.find('2') != std::string_view::npos) return false;
    if (outputCode == 0 || outputs.empty()) return true;
    if (outputs.size() == 1 && outputs[0] >= '0' && outputs[0] <= '9') return true;
    return outputs.find(outputCode) != std::string_view::npos;
}

// Entries without a record, withdrawn, or without a name are skipped. A section without an outputs
// entry is not filtered by output at all.
void addSections(const CategoryInfo* category, char outputCode, bool variable, std::vector<NameOffer>& out) {
    if (!category) return;
    for (const auto& e : category->entries.entries()) {
        const SectionInfo* s = e.pointer;
        if (!s || !s->current || s->name.empty()) continue;
        if (s->outputs && !outputsOffer(*s->outputs, outputCode)) continue;
        // Falls back to the variable-key type help when the section has no help of its own.
        std::string help(s->help.empty() ? s->vkTypeHelp : s->help);
        out.push_back({std::string(s->name), std::move(help), {}, {}, variable});
    }
}

}  // namespace

std::vector<NameOffer> sectionOffers(const CategoryChoice& category, char outputCode) {
    std::vector<NameOffer> out;
    addSections(category.sections, outputCode, false, out);
    // Fixed names come first, then the variable-name ends, flagged with variableName.
    addSections(category.suffixes, outputCode, true, out);
    return out;
}

const SectionInfo* sectionRecordOf(const Catalogue& catalogue, const CategoryChoice& category,
                                   std::string_view section) {
    // An empty name returns nullptr before any matcher is built.
    if (section.empty()) return nullptr;
    const CatalogueForCategory match(catalogue, category.name, category.sections, category.suffixes);
    // The category letter is turned into a file kind, so a formats category gets the reader's
    // "Para" fallback for any name.
    return match.matchSection(section, filekind::ofLetter(category.letter)).info;
}

std::vector<NameOffer> settingOffers(const SectionInfo* section, char outputCode) {
    std::vector<NameOffer> out;
    if (!section) return out;
    for (const auto& e : section->settings.entries()) {
        const SettingInfo* s = e.pointer;
        // Unlike a section's, a setting's outputs are always checked.
        if (!s || !s->current || s->name.empty() || !outputsOffer(s->outputs, outputCode)) continue;
        out.push_back({std::string(s->name), std::string(s->help), std::string(s->type),
                       std::string(s->typeHelp), false});
    }
    return out;
}

ValueOffers valueOffers(const SectionInfo* section, std::string_view key) {
    ValueOffers out;
    if (!section || key.empty()) return out;
    const SettingInfo* setting = settingInfoOf(section, key);
    // A key that is no fixed setting takes the section's values only where
    // the section has variable keys.
    if (!setting && !(section->keyKinds & 2)) return out;
    // A fixed setting decides whether the value is a list; otherwise the section's flag for
    // variable keys does.
    out.multiple = setting ? setting->multiple : section->vkValueMultiple;
    // Values are collected from every enumeration in order. A value already offered under any case
    // is skipped, so "Yes" then "yes" keeps only "Yes". A value with no help text gets an empty
    // help.
    for (const EnumSetInfo* e : enumerationsOf(section, setting))
        for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next()) {
            if (!v->name) continue;
            bool seen = false;
            for (const NameOffer& o : out.values)
                seen = seen || sameNoCase(o.name, *v->name);
            if (seen) continue;
            out.values.push_back(
                {*v->name, e->valueHelps.getName(v->number).value_or(std::string()), {}, {}, false});
        }
    return out;
}

}  // namespace dudaz
