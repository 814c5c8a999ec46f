#include "chain/category_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "base/dcirfile.h"
#include "base/dclog.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "chain/chain.h"

namespace dudaz {

namespace {

// A file that could not be opened at all; an empty file is still a file.
bool opened(const DCirfile& reader) { return reader.errorState() != 1; }

// A key name of macro text rather than a setting.
bool holdsMacroMark(std::string_view key) {
    for (char c : key)
        if (c == '\\' || c == '{' || c == '<') return true;
    return false;
}

std::string_view trimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The files gathered for one kind: names (to find a file reached again) and
// readers, in the order reached.
struct Gathered {
    std::vector<DCirfile*> files;
    std::unordered_set<std::string> names;  // lower-case base names

    bool has(const DCirfile& f) const { return names.count(lowerAscii(f.baseName())) != 0; }
    void add(DCirfile& f) {
        names.insert(lowerAscii(f.baseName()));
        files.push_back(&f);
    }
};

struct KindKeys {
    const char* key;      // the Templates key that names the file
    const char* missing;  // the warning when it cannot be opened
};

KindKeys keysOf(int kind) {
    switch (kind) {
    case filekind::Macros:
        return {"Macros", "Macro file not found: "};
    case filekind::Languages:
        return {"Languages", "Language file not found: "};
    case filekind::Formats:
        return {"Formats", "Formats file not found: "};
    case filekind::Pages:
        return {"Pages", "Pages file not found: "};
    case filekind::Tables:
        return {"Tables", "Tables file not found: "};
    case filekind::SubFormats:
        return {"SubFormats", "SubFormats file not found: "};
    default:
        return {"Configs", "Cannot open config file "};
    }
}

}  // namespace

namespace {

// The bytes of a file as its reader would load them (its open text when one
// stands for it); null when it cannot be read, which its reader then tells.
std::shared_ptr<const std::string> readText(const std::string& path) {
    const std::string expanded = expandEnvironment(path);
    if (openTextsInScope())
        if (std::shared_ptr<const std::string> open = openTextOf(expanded)) return open;
    if (expanded.empty()) return nullptr;
    const int fd = openRegularFile(toOpenPath(expanded), O_RDONLY);
    if (fd < 0) return nullptr;
    auto bytes = std::make_shared<std::string>();
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        bytes->reserve(static_cast<std::size_t>(status.st_size));
    char block[1 << 16];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        bytes->append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) return nullptr;
    return bytes;
}

}  // namespace

bool isSystemPath(std::string_view path) {
    std::string p = lowerAscii(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p.find("/system/") != std::string::npos;
}

const std::vector<NameChain<IniSettingInfo>>& CategoryLoad::currentSettingIndex() const {
    if (!settingIndexBuilt_) {
        settingIndexBuilt_ = true;
        NameIndex numbers;
        for (IniSettingInfo* s : settings_) {
            auto [it, added] = numbers.try_emplace(s->name, settingIndex_.size());
            if (added) settingIndex_.push_back({s->name, {}});
            settingIndex_[it->second].records.push_back(s);
        }
    }
    return settingIndex_;
}

const NameChain<IniSectionInfo>* CategoryLoad::sectionsNamed(std::string_view name) const {
    auto it = sectionIndexOf_.find(name);
    return it == sectionIndexOf_.end() ? nullptr : &sectionIndex_[it->second];
}

// One load from start to end. Readers stay open (owned by openStarts_ and
// the chains they built) until the sections have been read.
class CategoryLoader {
public:
    CategoryLoader(const CategoryRequest& request, const CategoryCatalogue& catalogue)
        : request_(request), catalogue_(catalogue), load_(std::make_unique<CategoryLoad>()) {
        if (request_.keepTexts)
            chains_.setOpener(
                [this](const std::string& path, bool formatFile) { return open(path, formatFile); });
    }

    std::unique_ptr<CategoryLoad> run() {
        if (!request_.startFile.empty()) {
            if (request_.getAllInis)
                loadAll();
            else
                loadChain();
        }
        for (std::size_t i = 0; i < registered_.size(); ++i)
            readSections(*load_->files_[i], *registered_[i]);
        return std::move(load_);
    }

private:
    int kindOfLetter() const { return filekind::ofLetter(request_.letter); }

    void info(const char* text) {
        if (request_.logIniChains) logMessage(4, 1, text);
    }

    // A reader of the file; with keepTexts its bytes are read here and kept
    // for its record (a file that cannot be read is left to its reader).
    std::unique_ptr<DCirfile> open(const std::string& path, bool formatFile) {
        std::shared_ptr<const std::string> text = request_.keepTexts ? readText(path) : nullptr;
        std::unique_ptr<DCirfile> reader;
        if (!text)
            reader = formatFile ? std::make_unique<DCfrfile>(path) : std::make_unique<DCirfile>(path);
        else if (formatFile)
            reader = std::make_unique<DCfrfile>(path, *text);
        else
            reader = std::make_unique<DCirfile>(path, *text);
        if (text) texts_.emplace(reader.get(), std::move(text));
        return reader;
    }

    DCirfile* openStart() {
        auto start = request_.startText ? std::make_unique<DCirfile>(request_.startFile, *request_.startText)
                                        : open(request_.startFile, false);
        if (!opened(*start)) {
            logMessage(1, 1, "Cannot open config file ", request_.startFile);
            return nullptr;
        }
        if (request_.startText) givenStart_ = start.get();
        openStarts_.push_back(std::move(start));
        return openStarts_.back().get();
    }

    // Opens the file a reference names and builds its own chain; nullptr
    // (with the kind's warning) when it cannot be opened. `head` receives
    // the chain's head.
    DCirfile* openReferenced(const std::string& path, int kind, bool link, DCirfile** head = nullptr) {
        const KindKeys keys = keysOf(kind);
        std::unique_ptr<DCirfile> reader = open(path, filekind::isFormat(kind));
        if (!opened(*reader)) {
            logMessage(2, 1, keys.missing, path);
            return nullptr;
        }
        DCirfile* built = filekind::isFormat(kind) ? chains_.buildFormat(static_cast<DCfrfile&>(*reader),
                                                                         "Templates", keys.key, link)
                                                   : chains_.build(*reader, "Templates", keys.key, link);
        if (head) *head = built;
        openStarts_.push_back(std::move(reader));
        return openStarts_.back().get();
    }

    // The files of the chain a reader started, in chain order.
    static std::vector<DCirfile*> chainOf(DCirfile& start, int kind) {
        std::vector<DCirfile*> files;
        const DCchainLists* lists = filekind::isFormat(kind) ? static_cast<DCfrfile&>(start).formatLists.get()
                                                             : start.chainLists.get();
        if (!lists) return {&start};
        for (int n = 1; n <= lists->count; ++n)
            if (DCirfile* f = lists->file(n)) files.push_back(f);
        return files;
    }

    // The path a reference in [Templates] of the reader names; nullopt when
    // it has none of the keys.
    static std::optional<std::string> reference(DCirfile& reader, std::initializer_list<const char*> keys) {
        if (!reader.findSection("Templates")) return std::nullopt;
        for (const char* key : keys) {
            if (reader.findSection("Templates") && reader.findKey(key)) {
                std::optional<std::string> path = reader.valuePath();
                if (path && !path->empty()) return path;
            }
        }
        return std::nullopt;
    }

    // Opens the referenced file and appends its chain to the gathered list,
    // up to the first file already gathered. Returns the opened start.
    DCirfile* gather(DCirfile& from, std::initializer_list<const char*> keys, int kind, Gathered& list) {
        std::optional<std::string> path = reference(from, keys);
        if (!path) return nullptr;
        DCirfile* start = openReferenced(*path, kind, false);
        if (!start) return nullptr;
        for (DCirfile* f : chainOf(*start, kind)) {
            if (list.has(*f)) break;
            list.add(*f);
        }
        return start;
    }

    void registerFiles(const std::vector<DCirfile*>& files, int kind) {
        for (DCirfile* f : files) {
            IniFileInfo& info = load_->fileStore_.emplace_back();
            info.name = f->baseName();
            info.categoryNumber = kind;
            info.category = catalogue_.categoryOfKind(kind);
            info.path = f->path();
            // A start file read before the load was identified then, with
            // the bytes the load reads.
            info.readAs = f == givenStart_ ? request_.startReadAs : identityOf(info.path);
            info.isSystem = isSystemPath(info.path);
            if (f == givenStart_) {
                if (request_.keepTexts) info.text = request_.startText;
            } else if (auto text = texts_.find(f); text != texts_.end()) {
                info.text = text->second;
            }
            info.scope = f->scope ? f->scope : catalogue_.scope(info.name);
            info.position = static_cast<int>(load_->files_.size()) + 1;
            if (!load_->files_.empty()) {
                info.previous = load_->files_.back();
                info.previous->next = &info;
            }
            load_->files_.push_back(&info);
            registered_.push_back(f);
        }
    }

    void loadAll() {
        DCirfile* start = openStart();
        if (!start) return;
        chains_.build(*start, "Templates", "Configs", false);
        const std::vector<DCirfile*> configs = chainOf(*start, filekind::Configs);
        const int kind = kindOfLetter();
        if (kind == filekind::Configs) registerFiles(configs, filekind::Configs);
        load_->configFileCount_ = static_cast<int>(configs.size());
        if (request_.logIniChains) chains_.logChain("Configs");
        info("Processed config files");

        if (kind == filekind::Macros) {
            Gathered combined;
            for (DCirfile* f : configs)
                combined.add(*f);
            for (DCirfile* f : configs)
                gather(*f, {"Macros", "MacroFile"}, filekind::Macros, combined);
            registerFiles(combined.files, filekind::Macros);
            if (request_.logIniChains) chains_.logChain("Macros");
            info("Processed macro files");
        } else if (kind == filekind::Languages) {
            Gathered languages;
            for (DCirfile* f : configs)
                gather(*f, {"Languages", "LanguageText"}, filekind::Languages, languages);
            registerFiles(languages.files, filekind::Languages);
            if (request_.logIniChains) chains_.logChain("Languages");
            info("Processed language files");
        } else if (filekind::isFormat(kind)) {
            Gathered formats, pages, tables, subformats;
            auto others = [&](DCirfile& f) {
                gather(f, {"Pages"}, filekind::Pages, pages);
                gather(f, {"Tables"}, filekind::Tables, tables);
                gather(f, {"SubFormats"}, filekind::SubFormats, subformats);
            };
            for (DCirfile* f : configs) {
                DCirfile* formatStart = gather(*f, {"Formats"}, filekind::Formats, formats);
                others(*f);
                if (formatStart)
                    for (DCirfile* ff : chainOf(*formatStart, filekind::Formats))
                        others(*ff);
            }
            if (kind == filekind::Formats)
                registerFiles(formats.files, kind);
            else if (kind == filekind::Tables)
                registerFiles(tables.files, kind);
            else if (kind == filekind::SubFormats)
                registerFiles(subformats.files, kind);
            else
                registerFiles(pages.files, kind);
            if (request_.logIniChains) chains_.logChain("Formats");
            info("Processed format files");
        }
    }

    void loadChain() {
        DCirfile* start = openStart();
        if (!start) return;
        DCirfile* head = chains_.build(*start, "Templates", "Configs", true);
        const std::vector<DCirfile*> configs = chainOf(*start, filekind::Configs);
        std::vector<DCirfile*> formatFiles;
        const int kind = kindOfLetter();
        if (kind == filekind::Configs) registerFiles(configs, filekind::Configs);
        info("Processed config files");

        auto follow = [&](DCirfile& from, std::initializer_list<const char*> keys, int fileKind, bool link,
                          DCirfile** chainHead = nullptr) -> DCirfile* {
            std::optional<std::string> path = reference(from, keys);
            return path ? openReferenced(*path, fileKind, link, chainHead) : nullptr;
        };
        if (kind == filekind::Macros) {
            if (DCirfile* macros = follow(*head, {"Macros", "MacroFile"}, filekind::Macros, false))
                registerFiles(chainOf(*macros, filekind::Macros), filekind::Macros);
            info("Processed macro files");
        } else if (kind == filekind::Languages) {
            if (DCirfile* languages =
                    follow(*head, {"Languages", "LanguageText"}, filekind::Languages, false))
                registerFiles(chainOf(*languages, filekind::Languages), filekind::Languages);
            info("Processed language file");
        } else if (filekind::isFormat(kind)) {
            DCirfile* formatHead = nullptr;
            if (DCirfile* formats = follow(*head, {"Formats"}, filekind::Formats, true, &formatHead)) {
                formatFiles = chainOf(*formats, filekind::Formats);
                if (kind == filekind::Formats) registerFiles(formatFiles, filekind::Formats);
            }
            const std::pair<const char*, int> others[] = {{"Pages", filekind::Pages},
                                                          {"Tables", filekind::Tables},
                                                          {"SubFormats", filekind::SubFormats}};
            for (const auto& [key, otherKind] : others) {
                DCirfile* opened = nullptr;
                if (reference(*head, {key}))
                    opened = follow(*head, {key}, otherKind, false);
                else if (formatHead)
                    opened = follow(*formatHead, {key}, otherKind, false);
                if (opened && otherKind == kind) registerFiles(chainOf(*opened, otherKind), otherKind);
            }
            info("Processed format files");
        }
        // Each file now answers for itself.
        for (DCirfile* f : configs)
            f->setNextReader(nullptr);
        for (DCirfile* f : formatFiles)
            f->setNextReader(nullptr);
    }

    // A record for a name of the file, on the name's chain: `chain` is its
    // index, or the end of the index for a name not seen before.
    IniSectionInfo& newSection(std::string_view name, IniFileInfo& file, std::size_t& chain) {
        IniSectionInfo& s = load_->sectionStore_.emplace_back();
        s.name = name;
        s.file = &file;
        load_->sections_.push_back(&s);
        if (chain == load_->sectionIndex_.size()) {
            load_->sectionIndexOf_.emplace(s.name, chain);
            load_->sectionIndex_.push_back({s.name, {}});
        }
        load_->sectionIndex_[chain].records.push_back(&s);
        return s;
    }

    IniSettingInfo& newSetting(std::string_view key, std::string value, IniSectionInfo& section,
                               const CategoryCatalogue::Match& match) {
        IniSettingInfo& s = load_->settingStore_.emplace_back();
        s.name = std::string(key);
        s.section = &section;
        if (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.insert(value.begin(), ' ');
        s.value = std::move(value);
        load_->settings_.push_back(&s);

        if (match.info) {
            s.keyKind = match.keyKinds;
            if (match.hasFixedSettings) s.settingInfo = catalogue_.fixedSetting(match.info, key);
            if (s.settingInfo) {
                s.keyKind = 1;
            } else if (s.keyKind == 3) {
                s.keyKind = 2;
            } else if (s.keyKind == 1 && !key.starts_with(";") && !sameNoCase(key, "category")) {
                s.invalid = true;
                section.hasInvalidSettings = true;
                logMessage(1, 1, "Incorrect fixed setting name \"", key, "\" in [", section.name + "]");
                logMessage(0, 1, "in file ", section.file->path);
            }
        }
        return s;
    }

    void readSection(IniSectionInfo& s, std::size_t chain, DCirfile& reader, const DCirfile::Head& head,
                     int kind) {
        // Catalogue match.
        CategoryCatalogue::Match match = catalogue_.matchSection(s.name, kind);
        s.sectionInfo = match.info;
        if (!match.info && kind != filekind::Macros) {
            if (std::optional<std::string> help = catalogue_.macroHelp(s.name)) {
                s.isMacro = true;
                s.help = std::move(help);
            } else {
                s.invalid = true;
            }
        }

        bool macroContent = false;
        if (reader.selectHead(head)) {
            // Most sections hold a few keys: one block each instead of regrowing.
            s.settings.reserve(16);
            seen_.clear();
            seenIndex_.clear();
            madeAt_.clear();
            while (reader.nextKey()) {
                const std::string_view key = trimRight(reader.keyView().value_or(std::string_view()));
                const std::size_t at = seenKey(key, reader.keyLineNumber());
                const std::string_view valueView = reader.valueView();
                if (valueView.empty() || holdsMacroMark(key)) {
                    macroContent = true;
                    continue;
                }
                if (key == ";=" && valueView.front() == '=') continue;  // a ruler line
                std::string value(valueView);
                if (sameNoCase(key, ";=help") && s.settings.empty()) {
                    s.help = value;
                    s.isMacro = true;
                    s.invalid = false;
                    continue;
                }
                if (filekind::isFormat(kind)) formatKeys(s, chain, key, value);
                if (!key.starts_with(";")) {
                    if (IniSettingInfo* earlier = seen_[at].kept) {
                        s.hasDuplicateSettings = true;
                        earlier->duplicated = true;
                        continue;
                    }
                }
                IniSettingInfo& added = newSetting(key, std::move(value), s, match);
                s.settings.push_back(&added);
                if (!seen_[at].kept) seen_[at].kept = &added;
                madeAt_.push_back(at);
            }
            for (std::size_t i = 0; i < s.settings.size(); ++i) {
                const SeenKey& seen = seen_[madeAt_[i]];
                s.settings[i]->line = seen.line;
                if (!seen.more.empty()) s.settings[i]->repeatLines = seen.more;
            }
        }
        s.settingCount = static_cast<int>(s.settings.size());

        if (s.settings.empty() && (!match.info || match.keyKinds == 0 || macroContent)) {
            s.isMacro = true;
            s.invalid = false;
        }
        if (s.invalid) s.file->hasInvalidSections = true;
        const NameChain<IniSectionInfo>* same = &load_->sectionIndex_[chain];
        if (s.hasInvalidSettings) same->records.front()->hasInvalidSettings = true;
        if (filekind::isFormat(kind) && !s.categories) {
            for (auto it = same->records.rbegin(); it != same->records.rend(); ++it)
                if (*it != &s && (*it)->categories) {
                    s.categories = (*it)->categories;
                    break;
                }
        }
    }

    // Every key line of the section being read, by name (any case): the
    // first line of the name, the later ones, and the record kept for it.
    struct SeenKey {
        std::string_view name;  // in the reader's text
        int line = 0;
        std::vector<int> more;
        IniSettingInfo* kept = nullptr;
    };

    // Notes a key line of the section being read; returns its entry.
    std::size_t seenKey(std::string_view name, int line) {
        std::size_t at = seen_.size();
        if (seen_.size() < 32) {
            for (std::size_t i = 0; i < seen_.size(); ++i)
                if (sameNoCase(seen_[i].name, name)) {
                    at = i;
                    break;
                }
        } else {
            // Many keys: looked up in a table from here on.
            if (seenIndex_.empty())
                for (std::size_t i = 0; i < seen_.size(); ++i)
                    seenIndex_.try_emplace(seen_[i].name, i);
            if (auto it = seenIndex_.find(name); it != seenIndex_.end()) at = it->second;
        }
        if (at < seen_.size()) {
            seen_[at].more.push_back(line);
            return at;
        }
        seen_.push_back({name, line, {}, nullptr});
        if (!seenIndex_.empty()) seenIndex_.try_emplace(name, at);
        return at;
    }

    // A format file's "category" and "help" keys, handed also to the earlier
    // sections of the same name that lack them.
    void formatKeys(IniSectionInfo& s, std::size_t chain, std::string_view key, const std::string& value) {
        const NameChain<IniSectionInfo>* same = &load_->sectionIndex_[chain];
        if (sameNoCase(key, "category")) {
            std::vector<std::string> words;
            std::size_t at = 0;
            while (at < value.size()) {
                const std::size_t begin = value.find_first_not_of(" \t,", at);
                if (begin == std::string::npos) break;
                const std::size_t end = value.find_first_of(" \t,", begin);
                words.push_back(
                    value.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
                at = end == std::string::npos ? value.size() : end;
            }
            s.categories = words;
            for (IniSectionInfo* earlier : same->records)
                if (earlier != &s && !earlier->categories) earlier->categories = words;
        } else if (sameNoCase(key, "help")) {
            s.help = value;
            for (IniSectionInfo* earlier : same->records)
                if (earlier != &s && !earlier->help) earlier->help = value;
        }
    }

    // Whether a section of the name is read when the request names sections.
    bool wanted(std::string_view name) const {
        if (sameNoCase(name, request_.onlySection)) return true;
        for (const std::string& also : request_.alsoSections)
            if (sameNoCase(name, also)) return true;
        return false;
    }

    // What reading a section into records logs, without the records: each
    // key of a section of fixed keys only that is no fixed key, once a name,
    // as readSection and newSetting find them.
    void logUnknownFixedKeys(const IniFileInfo& file, DCirfile& reader, const DCirfile::Head& head) {
        const CategoryCatalogue::Match match = catalogue_.matchSection(head.name, file.categoryNumber);
        if (!match.info || match.keyKinds != 1 || !reader.selectHead(head)) return;
        const std::string section(head.name);
        made_.clear();
        while (reader.nextKey()) {
            const std::string_view key = trimRight(reader.keyView().value_or(std::string_view()));
            if (reader.valueView().empty() || holdsMacroMark(key) || key.starts_with(";")) continue;
            // A later key of a name a record was made for is no record of its own.
            if (!made_.insert(key).second) continue;
            if (match.hasFixedSettings && catalogue_.fixedSetting(match.info, key)) continue;
            if (sameNoCase(key, "category")) continue;
            logMessage(1, 1, "Incorrect fixed setting name \"", key, "\" in [", section + "]");
            logMessage(0, 1, "in file ", file.path);
        }
    }

    void readSections(IniFileInfo& file, DCirfile& reader) {
        logged_.clear();
        file.hasDuplicateSections = false;
        file.hasInvalidSections = false;
        for (const DCirfile::Head& head : reader.sectionHeads()) {
            const std::string_view name = head.name;
            const bool skipped = !request_.onlySection.empty() && !wanted(name);
            if (skipped && !request_.logEverySection) continue;
            if (file.categoryNumber == filekind::Macros && file.position <= load_->configFileCount_ &&
                !catalogue_.isMacroSection(name))
                continue;
            if (skipped) {
                // Only the first head of a name is read.
                if (logged_.insert(name).second) logUnknownFixedKeys(file, reader, head);
                continue;
            }
            // Files are read one after the other: a name this file has already
            // is the last record on the name's chain.
            const auto known = load_->sectionIndexOf_.find(name);
            std::size_t chain =
                known == load_->sectionIndexOf_.end() ? load_->sectionIndex_.size() : known->second;
            if (chain < load_->sectionIndex_.size() &&
                load_->sectionIndex_[chain].records.back()->file == &file) {
                file.hasDuplicateSections = true;
                IniSectionInfo& first = *load_->sectionIndex_[chain].records.back();
                first.duplicated = true;
                first.repeatLines.push_back(head.line);
                continue;
            }
            IniSectionInfo& s = newSection(name, file, chain);
            s.line = head.line;
            file.sectionNames.emplace_back(name);
            file.sections.push_back(&s);
            readSection(s, chain, reader, head, file.categoryNumber);
        }
        file.sectionCount = static_cast<int>(file.sections.size());
    }

    const CategoryRequest& request_;
    const CategoryCatalogue& catalogue_;
    std::unique_ptr<CategoryLoad> load_;
    // The chains of this load and their path list. Its listing stays off:
    // the log names what was processed, not every file.
    ChainLoad chains_;
    std::vector<std::unique_ptr<DCirfile>> openStarts_;  // own the chains they built
    const DCirfile* givenStart_ = nullptr;               // the start reader made of request_.startText
    std::vector<DCirfile*> registered_;                  // reader of each registered file
    // With logEverySection: the names of the file's sections gone through
    // for the log, and the key names of the one gone through.
    std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> logged_;
    std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> made_;
    // With keepTexts: the bytes each reader was loaded with.
    std::unordered_map<const DCirfile*, std::shared_ptr<const std::string>> texts_;
    // The section being read, kept between sections to spare allocations.
    std::vector<SeenKey> seen_;
    CategoryLoad::NameIndex seenIndex_;
    std::vector<std::size_t> madeAt_;  // the entry in seen_ of each setting made
};

std::unique_ptr<CategoryLoad> loadCategoryFiles(const CategoryRequest& request,
                                                const CategoryCatalogue& catalogue) {
    return CategoryLoader(request, catalogue).run();
}

}  // namespace dudaz
