/*
 * Builds ini chains from a start reader by following its template references one file at a time.
 * Each reached file is opened through the load's opener when one is set, numbered into the chain's
 * DCchainLists and the load's path list, and owned by those lists. build covers ini chains, with
 * Document templates and fallback keys; buildFormat covers format files, whose references resolve
 * against the folder reached last. The start holds the owning lists and a head other than the
 * start gets a non-owning alias. With linking, each reader's next reader is the one numbered just
 * before it.
 */
#include "chain/chain.h"

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

namespace {

// Called with the phrase as `word` and the reference word as `reference`, so the line reads as the
// holder's path, the phrase, the word, then the target, e.g. "refers to unopenable Document
// template <target>".
void warn(const DCirfile& holder, std::string_view word, std::string_view reference,
          std::string_view target) {
    libraryLog(2, 1, holder.path(), word, reference, " ", target);
}

// The count rises first, so numbers start at 1 and a reader carries the same number in files,
// names and the load's paths.
void addToChain(DCchainLists& lists, DCnamelist& paths, DCirfile& reader) {
    ++lists.count;
    lists.files.append(&reader, lists.count);
    lists.names.add(reader.baseName(), lists.count);
    paths.add(reader.path(), lists.count);
}

// Where a chain's references are resolved: against the folder of the file
// holding the key (ini chains) or of the file reached last (format chains,
// whose references were once relative to the directory the builder had
// changed into).
enum class Resolve { HoldingFile, LastReached };

// State of one build, shared across its followReferences calls: lastAdded tells the caller the
// head, and lastFolder moves with each file reached.
struct Follow {
    DCchainLists& lists;
    DCnamelist& paths;  // the load's path list
    Resolve resolve;
    bool formatFiles;  // open DCfrfile readers
    DCirfile* lastAdded = nullptr;
    std::string lastFolder;  // folder of the file reached last
    const ChainLoad::Opener* opener = nullptr;
};

// An opener that is set but holds no callable is passed over, so the built-in readers are used.
std::unique_ptr<DCirfile> openReader(const std::string& path, bool formatFile,
                                     const ChainLoad::Opener* opener) {
    if (opener && *opener) return (*opener)(path, formatFile);
    if (formatFile) return std::make_unique<DCfrfile>(path);
    return std::make_unique<DCirfile>(path);
}

// Follows the references of key in section from `from`; every file reached
// joins the chain. Stops at a missing key or value, at "end", at a file that
// cannot be read and at a repeated base name.
void followReferences(Follow& f, DCirfile& from, std::string_view section, std::string_view key,
                      std::string_view word) {
    // Each pass looks the key up in the file reached last, so the chain walks from file to file
    // until one of the stopping cases returns.
    DCirfile* current = &from;
    for (;;) {
        if (!current->findSection(section) || !current->findKey(key)) return;
        const std::optional<std::string> value = current->valueText();
        if (!value || value->empty()) return;
        // The "end" mark is set on the file that holds it, not on a reached file.
        if (sameNoCase(*value, "end")) {
            current->endMark = true;
            return;
        }
        std::optional<std::string> target;
        // HoldingFile asks the holding reader for the path; LastReached resolves the raw value
        // against lastFolder.
        if (f.resolve == Resolve::HoldingFile)
            target = current->valuePath();
        else
            target = makeAbsolute(*value, f.lastFolder);
        if (!target || target->empty()) return;

        std::unique_ptr<DCirfile> reader = openReader(*target, f.formatFiles, f.opener);
        if (!reader) {
            warn(*current, " refers to unopenable ", word, *target);
            return;
        }
        if (reader->errorState() != DCfile::kUsable) {
            warn(*current, " refers to nonexistent ", word, *target);
            return;
        }
        // A base name already numbered stops the walk, which also ends loops: if A refers to B and
        // B back to A, A is found in names and "repeats" is logged.
        if (f.lists.names.getNumber(reader->baseName()) != 0) {
            warn(*current, " repeats ", word, reader->path());
            return;
        }
        if (reader->findSection("Templates") && reader->findKey("Scope")) reader->scope = reader->valueText();
        // A reader with no directory leaves the previous folder in place for later references.
        if (!reader->directory().empty()) f.lastFolder = reader->directory();
        addToChain(f.lists, f.paths, *reader);
        current = reader.get();
        f.lastAdded = current;
        // The raw pointer is taken before the move; the reader itself stays put, so current and
        // lastAdded stay valid.
        f.lists.owned.push_back(std::move(reader));
    }
}

bool hasKey(DCirfile& reader, std::string_view section, std::string_view key) {
    return reader.findSection(section) && reader.findKey(key);
}

// The other readers of a chain see the start's lists without owning them:
// the lists own those readers, and an owning pointer back would keep them
// alive for ever.
std::shared_ptr<DCchainLists> borrowed(const std::shared_ptr<DCchainLists>& lists) {
    // Aliasing constructor with an empty owner: it points at the lists but adds no count, so the
    // lists live only as long as the start's own pointer.
    return std::shared_ptr<DCchainLists>(std::shared_ptr<DCchainLists>(), lists.get());
}

void linkChain(DCchainLists& lists, int upTo) {
    // For upTo 3: reader 2's next becomes reader 1 and reader 3's next becomes reader 2; a number
    // with no reader, or a reader equal to its predecessor, is skipped.
    for (int n = 2; n <= upTo && n <= lists.count; ++n) {
        DCirfile* reader = lists.file(n);
        DCirfile* before = lists.file(n - 1);
        if (reader && before && reader != before) reader->setNextReader(before);
    }
}

int numberOf(const DCchainLists& lists, const DCirfile* reader) {
    for (const auto* e = lists.files.first(); e; e = e->next())
        if (e->pointer == reader) return e->number;
    // A reader not in the list counts as the last number.
    return lists.count;
}

}  // namespace

DCirfile* DCchainLists::file(int n) const { return files.find(n); }

std::string DCchainLists::name(int n) const { return names.getName(n).value_or(std::string()); }

DCfrfile::DCfrfile(std::string_view path) : DCirfile(path), formatLists(std::make_shared<DCchainLists>()) {}

DCfrfile::DCfrfile(std::string_view path, std::string_view text)
    : DCirfile(path, text), formatLists(std::make_shared<DCchainLists>()) {}

DCirfile* ChainLoad::build(DCirfile& start, std::string_view sectionName, std::string_view keyName,
                           bool link) {
    // A reader attached to the start before the build takes number 1, and the start the next
    // number.
    auto lists = std::make_shared<DCchainLists>();
    start.chainLists = lists;
    if (DCirfile* before = start.nextReader()) addToChain(*lists, paths_, *before);
    addToChain(*lists, paths_, start);

    std::string section(sectionName), key(keyName);
    Follow follow{*lists, paths_, Resolve::HoldingFile, false, nullptr, start.directory(), &opener_};

    if (start.findSection(section)) {
        if (start.findKey("Scope")) start.scope = start.valueText();
        // Document templates join the chain ahead of the Configs references
        // but never become its head.
        if (sameNoCase(key, "configs") && hasKey(start, section, "Document"))
            followReferences(follow, start, section, "Document", "Document template");
    }
    // Reset so that files reached by Document are numbered in the chain but never returned as its
    // head.
    follow.lastAdded = nullptr;

    // Fallbacks apply only when the start lacks the key in the section. For languages the key
    // always becomes LanguageText, and the section becomes Setup only when Setup holds that key.
    if (!hasKey(start, section, key)) {
        if (sameNoCase(key, "configs")) {
            if (hasKey(start, "Setup", "ConfigTemplate")) {
                section = "Setup";
                key = "ConfigTemplate";
            } else if (hasKey(start, "FDK", "ConfigTemplate")) {
                section = "FDK";
                key = "ConfigTemplate";
            }
        } else if (sameNoCase(key, "languages")) {
            if (hasKey(start, "Setup", "LanguageText")) section = "Setup";
            key = "LanguageText";
        } else if (sameNoCase(key, "macros")) {
            if (hasKey(start, "Macros", "MacroFile")) {
                section = "Macros";
                key = "MacroFile";
            }
        }
    }

    // Numbering carries on after any Document files.
    followReferences(follow, start, section, key, key);
    DCirfile* head = follow.lastAdded ? follow.lastAdded : &start;

    if (link) linkChain(*lists, lists->count);
    logChain(key);
    if (head != &start) head->chainLists = borrowed(lists);
    return head;
}

DCfrfile* ChainLoad::buildFormat(DCfrfile& start, std::string_view sectionName, std::string_view keyName,
                                 bool link) {
    auto lists = std::make_shared<DCchainLists>();
    start.formatLists = lists;
    if (DCirfile* before = start.nextReader()) addToChain(*lists, paths_, *before);
    addToChain(*lists, paths_, start);

    std::string section(sectionName), key(keyName);
    // Unlike build, the Setup and FDK fallbacks are chosen by the section's presence alone,
    // whatever keys they hold.
    if (start.findSection(section)) {
        if (start.findKey("Scope")) start.scope = start.valueText();
    } else if (start.findSection("Setup")) {
        section = "Setup";
    } else if (start.findSection("FDK")) {
        section = "FDK";
    }

    Follow follow{*lists, paths_, Resolve::LastReached, true, nullptr, start.directory(), &opener_};
    followReferences(follow, start, section, key, key);
    auto* head = follow.lastAdded ? static_cast<DCfrfile*>(follow.lastAdded) : &start;

    // Linking stops at the head's chain number.
    if (link) linkChain(*lists, numberOf(*lists, head));
    logChain(key);
    if (head != &start) head->formatLists = borrowed(lists);
    return head;
}

void ChainLoad::logChain(std::optional<std::string_view> key) const {
    // The queue is written out even when listing is off or the path list is empty.
    flushQueue();
    if (!loggingOn() || paths_.empty() || !listing_) return;
    libraryLog(4, 1, "Ini chain for ", key ? *key : std::string_view("unknown"), ":");
    // Entries with no name, an empty name or number 0 are not listed.
    for (const auto* e = paths_.first(); e; e = e->next())
        if (e->name && !e->name->empty() && e->number != 0) libraryLog(4, 1, "  ", *e->name);
}

DCirfile* buildChain(DCirfile& start, std::string_view section, std::string_view key, bool link) {
    // A fresh load has listing off and no opener, and its path list is dropped on return.
    ChainLoad load;
    return load.build(start, section, key, link);
}

DCfrfile* buildFormatChain(DCfrfile& start, std::string_view section, std::string_view key, bool link) {
    ChainLoad load;
    return load.buildFormat(start, section, key, link);
}

}  // namespace dudaz
