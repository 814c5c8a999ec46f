// What each section knows about its keys: fixed-key sets with their help,
// outputs, types and internal defaults; variable keys; enumerations; help
// aliases.
#include <algorithm>
#include <cctype>

#include "base/dcirfile.h"
#include "catalogue/loader.h"
#include "catalogue/parse_log.h"

namespace dudaz {

namespace {

// The stem of a set, help or output section: its name without "Set".
std::string dropLast(const std::string& text, std::size_t n) {
    // Cuts the last n characters whatever they are; a text shorter than n gives an empty string.
    // For example, ("PaperSet", 3) gives "Paper" and ("ab", 3) gives "".
    return text.size() >= n ? text.substr(0, text.size() - n) : std::string();
}

// The fallback look-ups retry a name without its first character. For example, "XPaperSet" becomes
// "PaperSet". An empty text stays empty.
std::string dropFirst(const std::string& text) { return text.empty() ? text : text.substr(1); }

// Case-insensitive linear search of the names of the sets or enumerations currently open.
bool onStack(const std::vector<std::string>& stack, std::string_view name) {
    return std::any_of(stack.begin(), stack.end(), [&](const std::string& s) { return sameNoCase(s, name); });
}

// Pops a name pushed by a scope, also on early return.
struct StackGuard {
    std::vector<std::string>& stack;
    // Pushes on construction and pops the last name on destruction, so nested guards unwind in
    // reverse order of their scopes.
    StackGuard(std::vector<std::string>& s, std::string name) : stack(s) { stack.push_back(std::move(name)); }
    ~StackGuard() { stack.pop_back(); }
};

}  // namespace

// ---- variable keys

void Catalogue::Loader::readVariableKeys(SectionInfo& s, std::string_view value) {
    const std::string name(s.name);
    // The value is "Type Value", split at the first blank. For example, "Int E:Color+" gives
    // vkType "Int" and vkValue "E:Color+". A missing or leading blank leaves the section
    // untouched.
    const std::size_t blank = value.find(' ');
    if (blank == std::string::npos || blank == 0) {
        warn("In [VKSections], cannot find type and value for section " + name);
        return;
    }
    s.vkType = keep(value.substr(0, blank));
    s.vkValue = keep(value.substr(blank + 1));
    // 2 marks variable keys; readSet and borrowSettings later raise 0 to 1 and 2 to 3 when fixed
    // keys come too.
    s.keyKinds = 2;

    // A '*' type is special. Only "*HTMProp" is accepted without a warning, and it gets no help
    // text.
    if (!s.vkType.empty() && s.vkType[0] == '*') {
        if (!sameNoCase(s.vkType.substr(1), "HTMProp")) {
            s.vkTypeHelp = "Special VK setting help needed here.";
            warn("In [VKSections], cannot process special type " + std::string(s.vkType) + " for section " +
                 name);
        }
    } else if (const std::string* help = c.settingValueText(s.vkType)) {
        s.vkTypeHelp = describedText(*help, false);
    } else {
        warn("In [VKSections], cannot find type " + std::string(s.vkType) + " for section " + name);
    }

    // A trailing '+' means the key takes several values.
    if (!s.vkValue.empty() && s.vkValue.back() == '+') s.vkValueMultiple = true;

    // "*E:HTMProp…" queues two enumerations; resolvePendingValueEnums prefixes "Enum" to each
    // name. Returning here skips the [SettingValues] look-up below.
    if (!s.vkValue.empty() && s.vkValue[0] == '*') {
        if (startsWithNoCase(s.vkValue.substr(1), "E:HTMProp")) {
            pendingValues.push_back({&s, std::string("HTMPropPara")});
            pendingValues.push_back({&s, std::string("HTMPropChar")});
        } else {
            s.vkValueHelp = "Special VK value help needed here.";
            warn("In [VKSections], cannot process special value " + std::string(s.vkValue) + " for section " +
                 name);
        }
        return;
    }
    // Plus fallback: when "Name+" is neither a described type nor an enumeration, the '+' is
    // dropped and "Name" is looked up. vkValueMultiple stays true.
    if (s.vkValueMultiple && !c.settingValueText(s.vkValue) && !startsWithNoCase(s.vkValue, "E:")) {
        warn("Using plus fallback for " + std::string(s.vkValue));
        s.vkValue.remove_suffix(1);
    }
    if (const std::string* help = c.settingValueText(s.vkValue)) {
        s.vkValueHelp = describedText(*help, false);
    } else if (startsWithNoCase(s.vkValue, "E:")) {
        // The enumeration is resolved later. The name stays nullopt, so resolvePendingValueEnums
        // derives it from vkValue.
        pendingValues.push_back({&s, std::nullopt});
    } else {
        warn("In [VKSections], cannot find value " + std::string(s.vkValue) + " for section " + name);
    }
}

void Catalogue::Loader::readVKSections() {
    for (KeyValue& kv : readSection("VKSections")) {
        std::string key = kv.key;
        // A trailing '-' on the key is ignored.
        if (!key.empty() && key.back() == '-') key.pop_back();
        std::vector<SectionInfo*> targets;
        std::string found;  // the [SectionHelp] name the key reached
        // Tries every [SectionHelp] record of the exact name first. Otherwise the first character
        // is read as a category letter: "XPaper" reaches the records named "Paper" whose category
        // number is categoryOfLetter('X').
        if (const DCitemlist<SectionInfo>* all = c.sectionsNamed(key)) {
            targets = all->items();
            found = key;
        } else {
            // An empty key gives letter 0, which isalpha rejects; a one-character key has no name
            // after the letter. Both cases reach the warning.
            const unsigned char letter = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
            const DCitemlist<SectionInfo>* named = key.size() > 1 ? c.sectionsNamed(key.substr(1)) : nullptr;
            if (!std::isalpha(letter) || !named) {
                warn("in [VKSection], item " + key + " is not in [SectionHelp]");
                continue;
            }
            const int number = c.categoryOfLetter(static_cast<char>(letter));
            for (SectionInfo* s : named->items())
                if (s->category->number == number) targets.push_back(s);
            found = key.substr(1);
        }
        // A load of fewer sections may not know the name.
        if (ParseRecorder* recorder = activeRecorder())
            recorder->notePossible(ParseEvent::UnlessKnown, found, true, 2,
                                   "in [VKSection], item " + key + " is not in [SectionHelp]");
        // A missing or empty value warns once, attributed to the name found, and no target is
        // read.
        if (!kv.value || kv.value->empty()) {
            AttributeTo about(found);
            warn("In [VKSection], item " + key + " is missing types and values");
            continue;
        }
        // Each target section parses the same value on its own.
        for (SectionInfo* s : targets) {
            AttributeTo about(s, false);
            readVariableKeys(*s, *kv.value);
        }
    }
}

// ---- fixed keys

void Catalogue::Loader::readFixedKeys(SectionInfo& s, std::string setName, bool suffixForm) {
    // The stem is the set name without its last three characters. [FKSuffixSets] or
    // [FKSectionSets] may redirect it, looked up by stem, then by stem without its first
    // character. For example, Paper=PageSet gives setName "PageSet", stem "Page" and help name
    // "PageHelp". A key without a value leaves the names unchanged.
    std::string stem = dropLast(setName, 3);
    std::optional<std::string> helpName;

    const char* setsSection = suffixForm ? "FKSuffixSets" : "FKSectionSets";
    std::optional<std::string> other = lookupKey(setsSection, stem);
    if (!other) other = lookupKey(setsSection, dropFirst(stem));
    if (other && !other->empty()) {
        setName = *other;
        helpName = dropLast(*other, 3) + "Help";
        stem = dropLast(*other, 3);
    }

    // With checkAlias, a missing "IDH_<stem>" falls back to the alias without the stem's first
    // character. That fallback is kept even when it is missing too; both misses are warned.
    std::string alias = "IDH_" + stem;
    if (checkAlias && !c.hasHelpAlias(alias)) {
        warn("Section alias \"" + alias + "\" not in [HelpAlias]");
        alias = "IDH_" + dropFirst(stem);
        if (!c.hasHelpAlias(alias)) warn("Section alias \"" + alias + "\" not in [HelpAlias]");
    }
    s.helpAlias = keep(alias);
    s.fkSetName = keep(setName);
    // The top set is neither deprecated nor uses its own aliases.
    readSet(s, setName, stem, helpName, false, false);
}

void Catalogue::Loader::readSet(SectionInfo& s, const std::string& setName, const std::string& stem,
                                const std::optional<std::string>& helpNameIn, bool deprecated,
                                bool ownAliases) {
    // Only sets still open on the stack are refused, so the same set included twice side by side
    // is read twice, while a nesting loop stops.
    if (onStack(setStack, setName)) {
        warn("Set " + setName + " includes itself; directive ignored");
        return;
    }
    StackGuard guard(setStack, setName);

    std::optional<std::string> helpName = helpNameIn;
    // findSection positions the reader, and readCurrent below reads the section it found.
    if (findSection(setName) || findSection(dropFirst(setName))) {
        if (s.keyKinds == 0)
            s.keyKinds = 1;
        else if (s.keyKinds == 2)
            s.keyKinds = 3;
        // A set reached by a directive gets its help name from its own set name.
        if (!helpName) helpName = dropLast(setName, 3) + "Help";

        // Read the whole set before following directives: they move the
        // reader to other sections.
        std::vector<KeyValue> items = readCurrent();
        s.settings.reserve(c.arena_, s.settings.count() + items.size());
        // A set's output section serves that set alone: not worth keeping.
        const std::string outputsName = dropLast(setName, 3) + "Outputs";
        KeyTable outputs;
        // Read after the set's own items, because this findSection moves the reader.
        if (findSection(outputsName) || findSection(dropFirst(outputsName)))
            outputs = KeyTable(readCurrent());
        const std::string aliasStem = dropLast(setName, 3);

        for (KeyValue& item : items) {
            // Directives recurse into the same section and stem. #include keeps the settings
            // current and uses the section's aliases. #deprecated marks them not current and gives
            // them their own aliases. #use gives own aliases only.
            if (!item.key.empty() && item.key[0] == '#') {
                const std::string target = item.value.value_or(std::string());
                if (sameNoCase(item.key, "#include")) {
                    readSet(s, target, stem, std::nullopt, false, false);
                } else if (sameNoCase(item.key, "#deprecated")) {
                    readSet(s, target, stem, std::nullopt, true, true);
                } else if (sameNoCase(item.key, "#use")) {
                    readSet(s, target, stem, std::nullopt, false, true);
                } else {
                    warn("Unknown directive " + item.key + " in set " + setName);
                }
                continue;
            }
            std::string name = std::move(item.key);
            bool current = !deprecated;
            // A trailing '-' marks a setting as not current.
            if (!name.empty() && name.back() == '-') {
                name.pop_back();
                current = false;
            }
            SettingInfo* set = newSetting(&s, std::move(name));
            set->current = current;
            ++s.settingCount;
            // Numbers run 1 .. n in reading order across every included set.
            s.settings.append(c.arena_, set, s.settingCount);

            if (const KeyValue* out = outputs.find(set->name); out && out->value)
                set->outputs = keep(*out->value);

            // Own aliases are "IDH_<set stem>_<name>"; others are "<section alias>_<name>". Blanks
            // become underscores. For example, "IDH_Page" with "Top Margin" gives
            // "IDH_Page_Top_Margin". Only the second kind is checked against [HelpAlias].
            std::string alias;
            alias.reserve(s.helpAlias.size() + aliasStem.size() + set->name.size() + 6);
            if (ownAliases)
                alias.append("IDH_").append(aliasStem);
            else
                alias.append(s.helpAlias);
            alias.append("_").append(set->name);
            std::replace(alias.begin(), alias.end(), ' ', '_');
            if (!ownAliases && checkAlias && !c.hasHelpAlias(alias))
                warn("Setting alias \"" + alias + "\" not in [HelpAlias]");
            set->helpAlias = keep(alias);

            // A setting without a value gets an empty type.
            readSettingType(s, *set, item.value ? std::string_view(*item.value) : std::string_view());
        }
    } else if (s.keyKinds == 0 || s.keyKinds == 2) {
        // Only a section without fixed keys yet may take them from a suffix.
        const bool borrowed = borrowSettings(s, setName);
        // A section with variable keys only (2) stays silent when the set is missing. A section
        // that already has fixed keys (1 or 3) tries nothing.
        if (!borrowed && s.keyKinds == 0) warn("FK Section [" + setName + "] not found");
    }

    // Runs after the set is read or borrowed, but not after the cycle refusal above.
    readSettingHelps(s, stem, helpName);
}

void Catalogue::Loader::readSettingType(SectionInfo& s, SettingInfo& set, std::string_view type) {
    // "Type Default": the internal default follows a blank; "V:Name" names a
    // described value type.
    if (const std::size_t blank = type.find(' '); blank != std::string_view::npos) {
        const std::string_view rest = type.substr(blank + 1);
        const std::string* described = rest.starts_with("V:") ? c.settingValueText(rest.substr(2)) : nullptr;
        set.internalDefault = described ? describedText(*described, false) : keep(rest);
        type = type.substr(0, blank);
    }
    set.multiple = !type.empty() && type.back() == '+';
    set.type = keep(type);

    // Every '*' type stops here, without help or an enumeration. Only "*E:HTMProp…" avoids the
    // warning.
    if (!set.type.empty() && set.type[0] == '*') {
        if (!startsWithNoCase(set.type.substr(1), "E:HTMProp")) {
            set.typeHelp = "Special FK value help needed here.";
            warn("In [" + std::string(s.fkSetName) + "], cannot process special value " +
                 std::string(set.type));
            continuation(" for setting " + std::string(set.name) + " in section " + std::string(s.name));
        }
        return;
    }
    const std::string* described = c.settingValueText(set.type);
    // The same plus fallback as for variable-key values; multiple stays true.
    if (set.multiple && !described && !startsWithNoCase(set.type, "E:")) {
        warn("Using plus fallback for " + std::string(set.type));
        set.type.remove_suffix(1);
        described = c.settingValueText(set.type);
    }
    if (described) {
        set.typeHelp = describedText(*described, set.multiple);
    } else if (startsWithNoCase(set.type, "E:")) {
        // resolvePendingTypeEnums loads it later.
        pendingTypes.push_back(&set);
    } else {
        warn("In [" + std::string(s.fkSetName) + "], cannot find value " + std::string(set.type));
        continuation(" for setting " + std::string(set.name) + " in section " + std::string(s.name));
    }
}

void Catalogue::Loader::readSettingHelps(SectionInfo& s, const std::string& stem,
                                         const std::optional<std::string>& helpName) {
    const std::string helpSection = stem + "Help";
    // Tries "<stem>Help", then the name without its first character, then the given help name.
    // Iteration runs over the section that findSection left current.
    if (findSection(helpSection) || findSection(dropFirst(helpSection)) ||
        (helpName && findSection(*helpName))) {
        while (head.nextKey()) {
            const std::optional<std::string_view> key = head.keyView();
            // Keys starting with ";=" are skipped.
            if (!key || key->starts_with(";=")) continue;
            // Keys naming no setting of this section are ignored. An empty value clears that
            // setting's help.
            if (SettingInfo* set = s.settings.find(s.settingNames.getNumber(*key))) {
                const std::string_view text = head.valueView();
                set->help = text.empty() ? std::string_view() : keep(text);
            }
        }
    } else if (s.keyKinds == 0 && !borrowHelp(s, helpSection)) {
        warn("In [" + std::string(s.fkSetName) + "], cannot find [" + stem + "Help" + "]");
    }
}

// ---- borrowing from a suffix of the same category

namespace {

SectionInfo* suffixFor(const Catalogue& c, const SectionInfo& s, std::string name, std::string_view ending) {
    // Needs a category with a suffix category of the same number. Names of four characters or
    // fewer are refused before the ending is cut.
    if (!s.category) return nullptr;
    CategoryInfo* suffixes = c.suffixCategory(s.category->number);
    if (!suffixes || name.size() <= 4) return nullptr;
    if (endsWithNoCase(name, ending)) name.resize(name.size() - ending.size());
    SectionInfo* suffix = suffixes->entry(suffixes->names.getNumberBySuffix(name));
    // A section never borrows from itself.
    return suffix == &s ? nullptr : suffix;
}

}  // namespace

bool Catalogue::Loader::borrowSettings(SectionInfo& s, const std::string& setName) {
    SectionInfo* suffix = suffixFor(c, s, setName, "Set");
    if (!suffix) return false;
    // A suffix without settings still counts as borrowed, so the caller does not warn, and
    // keyKinds stays unchanged.
    if (suffix->settingCount == 0) return true;
    if (s.keyKinds == 0)
        s.keyKinds = 1;
    else if (s.keyKinds == 2)
        s.keyKinds = 3;
    s.fkSetName = keep(setName);
    int copied = 0;
    s.settings.reserve(c.arena_, s.settings.count() + suffix->settings.count());
    // Each copy keeps the suffix's setting number. Empty entries are skipped, and settingCount
    // becomes the number copied.
    for (const RecordList<SettingInfo>::Entry& e : suffix->settings.entries()) {
        const SettingInfo* from = e.pointer;
        if (!from) continue;
        // The copy shares the suffix's texts: they live as long as both.
        SettingInfo* to = &c.settings_.emplace();
        to->name = from->name;
        to->section = &s;
        to->help = from->help;
        to->helpAlias = from->helpAlias;
        to->current = from->current;
        to->type = from->type;
        to->typeHelp = from->typeHelp;
        to->multiple = from->multiple;
        to->internalDefault = from->internalDefault;
        to->outputs = from->outputs;
        to->firstEnumSet = from->firstEnumSet;
        // Enumeration sets are shared by pointer, not copied.
        for (EnumSetInfo* e2 : from->moreEnumSets.items())
            to->moreEnumSets.append(e2);
        to->enumSetCount = from->enumSetCount;
        s.settings.append(c.arena_, to, e.number);
        ++copied;
    }
    s.settingCount = copied;
    return true;
}

bool Catalogue::Loader::borrowHelp(SectionInfo& s, const std::string& helpName) {
    SectionInfo* suffix = suffixFor(c, s, helpName, "Help");
    if (!suffix) return false;
    // Fills only helps that are still empty, matching settings by name. True whenever a suffix is
    // found, even if no help was filled.
    for (const RecordList<SettingInfo>::Entry& e : suffix->settings.entries()) {
        const SettingInfo* from = e.pointer;
        if (!from) continue;
        if (SettingInfo* mine = s.settings.find(s.settingNames.getNumber(from->name));
            mine && mine->help.empty())
            mine->help = from->help;
    }
    return true;
}

// ---- enumerations

void Catalogue::Loader::resolvePendingValueEnums(bool emptyAfter) {
    for (const PendingValue& p : pendingValues) {
        SectionInfo& s = *p.section;
        AttributeTo about(&s, false);
        // The name is the queued one, or vkValue without its "E:". For example, "E:Color+" gives
        // "EnumColor+", and loadEnum drops the '+' when the key is multiple.
        const std::string name =
            "Enum" +
            (p.name ? *p.name : std::string(s.vkValue.size() > 2 ? s.vkValue.substr(2) : std::string_view()));
        std::string_view help;
        EnumSetInfo* set = loadEnum(name, s.vkValueMultiple, &help);
        // Help is taken before the null check, but a missing section leaves it empty.
        if (!help.empty()) s.vkValueHelp = help;
        if (!set) {
            warn("Enum section [" + name + "] not found for section " + std::string(s.name));
            continue;
        }
        if (!s.firstEnumSet) s.firstEnumSet = set;
        // enumSetCount counts every resolution, while enumSets keeps each set once.
        s.enumSets.addUnique(set);
        ++s.enumSetCount;
    }
    // Without emptyAfter the queue stays and is resolved again on a later call.
    if (emptyAfter) pendingValues.clear();
}

void Catalogue::Loader::resolvePendingTypeEnums(bool emptyAfter) {
    for (SettingInfo* set : pendingTypes) {
        // A section's pending types come from its fixed keys.
        AttributeTo about(set->section, true);
        const std::string name =
            "Enum" + std::string(set->type.size() > 2 ? set->type.substr(2) : std::string_view());
        std::string_view help;
        EnumSetInfo* e = loadEnum(name, set->multiple, &help);
        if (!help.empty()) set->typeHelp = help;
        if (!e) {
            warn("Enum section [" + name + "] not found for setting " + std::string(set->name));
            continuation(" in FK section " +
                         std::string(set->section ? set->section->name : std::string_view()));
            continue;
        }
        // The first enumeration goes to firstEnumSet; later ones go to moreEnumSets, once each.
        if (!set->firstEnumSet)
            set->firstEnumSet = e;
        else
            set->moreEnumSets.addUnique(e);
        ++set->enumSetCount;
    }
    if (emptyAfter) pendingTypes.clear();
}

EnumSetInfo* Catalogue::Loader::loadEnum(std::string name, bool multiple, std::string_view* help) {
    // The '+' is dropped only for a multiple user.
    if (multiple && !name.empty() && name.back() == '+') name.pop_back();
    EnumSetInfo* set = c.enumSet(name);
    if (!set) {
        // A new enumeration needs its section. It is numbered by its position in enums_, starting
        // at 1, and both indexes receive that number.
        if (!findSection(name)) return nullptr;
        set = &c.enumRecords_.emplace();
        set->name = keep(name);
        if (std::optional<std::string> text = c.enumHelp(name)) set->help = keep(*text);
        c.enums_.push_back(set);
        const int number = static_cast<int>(c.enums_.size());
        c.enumSetIndex.add(name, number);
        c.enumSetIdx_.note(name, number);
        AttributeTo reading(set);
        appendEnumValues(*set, name);
    }
    // Every use is noted, also uses of an enumeration already loaded.
    if (ParseRecorder* recorder = activeRecorder()) recorder->noteEnumUse(set);
    // The enumeration is shared: "one or more" belongs to the user that
    // takes several of its values, whichever user read it first.
    if (help && multiple) {
        // The multiple help is made once per set and shared. A set without help gets "One or more
        // of: ". Otherwise the help becomes "<help> (one or more)".
        auto [it, added] = multipleHelp.try_emplace(set);
        if (added)
            it->second = set->help.empty() ? std::string_view("One or more of: ")
                                           : keep(std::string(set->help) + " (one or more)");
        *help = it->second;
    } else if (help && !set->help.empty()) {
        *help = set->help;
    }
    return set;
}

void Catalogue::Loader::appendEnumValues(EnumSetInfo& set, const std::string& sectionName) {
    // Refuses only enumerations still open on the stack, so nested includes that loop are cut.
    if (onStack(enumStack, sectionName)) {
        warn("Enumeration " + sectionName + " includes itself; directive ignored");
        return;
    }
    StackGuard guard(enumStack, sectionName);
    for (KeyValue& kv : readSection(sectionName)) {
        if (sameNoCase(kv.key, "#include")) {
            // Included values are appended to the same set, continuing its numbering.
            appendEnumValues(set, kv.value.value_or(std::string()));
        } else if (!kv.key.empty() && kv.key[0] == '#') {
            warn("Unknown directive " + kv.value.value_or(std::string()) + " in set " +
                 std::string(set.name));
        } else {
            // Values are numbered 1 .. count in reading order. A key without a value gets a
            // nullopt help.
            ++set.count;
            set.valueNames.add(kv.key, set.count);
            set.valueHelps.add(kv.value ? std::optional<std::string_view>(*kv.value) : std::nullopt,
                               set.count);
        }
    }
}

}  // namespace dudaz
