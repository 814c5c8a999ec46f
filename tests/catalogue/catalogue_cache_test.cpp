// The compiled catalogues in the cache folder: written by the first run,
// read by the next, rebuilt whenever a file of the catalogue changes or the
// compiled file is damaged, and never needed: a folder that cannot be written
// only means the parse is used.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/content_hash.h"
#include "base/dclog.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_cache.h"
#include "catalogue/compiled.h"
#include "every_directive.h"
#include "model_dump.h"
#include "support/log_capture.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace dudaz::testing {
namespace {

// What one load leaves: the model, the log lines captured during it, where the model came from,
// whether the catalogue opened, and whether a compiled form was written.
struct Loaded {
    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    std::vector<std::string> log;
    CatalogueOrigin origin = CatalogueOrigin::Text;
    bool opened = false;
    bool stored = false;
};

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The stat result is not checked, so a path stat cannot read gives the zeroed time.
struct timespec modifiedTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

// utimensat takes the access time first and the modification time second; both are set to when.
void setModifiedTime(const std::string& path, struct timespec when) {
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class CatalogueCacheTest : public ::testing::Test {
protected:
    // Writes the catalogue and more_settings.ini, the second file of its chain; cache is only a
    // path, and the folder is not made here.
    void SetUp() override {
        more = dir.write("manager/more_settings.ini", kMoreSettings);
        path = dir.write("manager/local_qlt_settings.ini", kEveryDirective);
        cache = dir.path("cache/dudaz/catalogue");
    }

    // One cached load as a run does it: open, finish, then complete the model, with the log of all
    // three captured. A non-empty folder replaces the fixture's cache folder.
    Loaded load(bool checkAlias = true, const CatalogueScope& scope = {}, const std::string& folder = {}) {
        Loaded out;
        LogCapture capture;
        CachedCatalogueLoad loading(folder.empty() ? cache : folder);
        out.opened = loading.open(*out.catalogue, path, checkAlias, scope);
        loading.finish(*out.catalogue);
        completeAll(*out.catalogue);
        out.origin = loading.origin();
        out.stored = loading.stored();
        out.log = capture.lines();
        return out;
    }

    // The reference: a plain parse without the cache, for the same checkAlias and scope.
    static Loaded parse(const std::string& file, bool checkAlias = true, const CatalogueScope& scope = {}) {
        Loaded out;
        LogCapture capture;
        out.opened = loadCatalogue(*out.catalogue, file);
        loadCatalogueModel(*out.catalogue, checkAlias, scope);
        completeAll(*out.catalogue);
        out.log = capture.lines();
        return out;
    }

    /// The model and the log are those of the parse of the catalogue as it is now.
    void expectAsParsed(const Loaded& loaded, bool checkAlias = true, const CatalogueScope& scope = {}) {
        const Loaded text = parse(path, checkAlias, scope);
        expectSameModel(*text.catalogue, *loaded.catalogue, scope.fixedKeys == FixedKeys::AtLoad);
        EXPECT_EQ(text.log, loaded.log);
    }

    // checkAlias is part of the compiled file's name, so each setting has its own form.
    std::string compiledFile(bool checkAlias = true) const {
        return compiledCataloguePath(cache, path, checkAlias);
    }

    TempTree dir;
    std::string path, more, cache;
};

TEST_F(CatalogueCacheTest, FirstRunWritesTheCompiledFormAndTheNextReadsIt) {
    EXPECT_FALSE(fs::exists(compiledFile()));
    // No form exists yet, so the load parses the text, reports Rebuilt and stores one.
    const Loaded first = load();
    EXPECT_TRUE(first.opened);
    EXPECT_EQ(first.origin, CatalogueOrigin::Rebuilt);
    EXPECT_TRUE(first.stored);
    EXPECT_TRUE(fs::is_regular_file(compiledFile()));
    expectAsParsed(first);

    // Kept to show that the second load reads the form without writing it again.
    const std::string written = readBytes(compiledFile());
    const Loaded second = load();
    EXPECT_TRUE(second.opened);
    EXPECT_EQ(second.origin, CatalogueOrigin::Compiled);
    expectAsParsed(second);
    EXPECT_EQ(readBytes(compiledFile()), written) << "a valid compiled form is read, not written again";
    // Nothing but the compiled file is left in the folder.
    std::size_t files = 0;
    // Counting every entry shows no side or temporary file is left beside the compiled one.
    for (const auto& entry : fs::directory_iterator(cache)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

// One load makes the form; every scoped load must then come from it and still match a parse with
// the same scope, including Nowhere, a section that does not exist.
TEST_F(CatalogueCacheTest, EveryScopeFromTheCacheIsTheScopeOfTheParse) {
    (void)load();
    for (const CatalogueScope& scope :
         {CatalogueScope(FixedKeys::AtLoad, "Options"), CatalogueScope(FixedKeys::AtLoad, "Toc"),
          CatalogueScope(FixedKeys::OnDemand, "Conditions"), CatalogueScope(FixedKeys::AtLoad, "Nowhere")}) {
        SCOPED_TRACE(scope.onlySection);
        const Loaded loaded = load(true, scope);
        EXPECT_EQ(loaded.origin, CatalogueOrigin::Compiled);
        expectAsParsed(loaded, true, scope);
    }
}

// The compiled form is what the run uses: a form made from another text but
// under this catalogue's key gives that other text's model.
TEST_F(CatalogueCacheTest, AValidCompiledFormIsUsedInsteadOfTheText) {
    // other has a model unlike the catalogue's, so whichever source fed the load can be told from
    // the result.
    const std::string other =
        dir.write("other/local_qlt_settings.ini", "; other\n[SectionHelp]\nCElsewhere=Other\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const std::string bytes = readBytes(path);
    // The identity the key records for a source: path, size, modification time in nanoseconds (5 s
    // and 7 ns give 5 * 1000000000 + 7 = 5000000007) and content hash.
    CatalogueSource source{path, bytes.size(),
                           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                           contentHash(bytes)};
    CatalogueSource moreSource;
    {
        struct stat ms {};
        ASSERT_EQ(::stat(more.c_str(), &ms), 0);
        const std::string moreBytes = readBytes(more);
        moreSource = {more, moreBytes.size(),
                      static_cast<std::int64_t>(ms.st_mtim.tv_sec) * 1000000000 + ms.st_mtim.tv_nsec,
                      contentHash(moreBytes)};
    }
    // Compiles other's text under this catalogue's key, checkAlias true and both chain files, so
    // the load takes it for its own form.
    const std::string foreign = compileCatalogueFile(other, CatalogueKey{path, true, {source, moreSource}});
    ASSERT_FALSE(foreign.empty());
    fs::create_directories(cache);
    // The cache folder does not exist yet because nothing has loaded.
    writeBytes(compiledFile(), foreign);

    const Loaded loaded = load();
    EXPECT_EQ(loaded.origin, CatalogueOrigin::Compiled);
    // Elsewhere is present and Options absent, so the model came from the compiled bytes and not
    // from the catalogue text.
    EXPECT_NE(loaded.catalogue->findSection("Elsewhere", 1), nullptr);
    EXPECT_EQ(loaded.catalogue->findSection("Options", 1), nullptr);
}

// One way to change a source; apply gets the catalogue path and the chain's second file.
struct Change {
    const char* what;
    std::function<void(const std::string& path, const std::string& more)> apply;
};

// Each change of a file the model was built from makes the next run parse
// the text again and store the new form, which the run after reads.
TEST_F(CatalogueCacheTest, AChangedCatalogueIsParsedAgain) {
    // The changes cover new content and size, the time alone, other bytes at the same size and
    // time, and the second file's bytes at the same size and time.
    const std::vector<Change> changes = {
        {"a line added", [](const std::string& p,
                            const std::string&) { writeBytes(p, readBytes(p) + "[Scopes]\nlate=Late\n"); }},
        {"the time only",
         [](const std::string& p, const std::string&) {
             struct timespec t = modifiedTime(p);
             t.tv_sec -= 100;
             setModifiedTime(p, t);
         }},
        {"other bytes, same size and time",
         [](const std::string& p, const std::string&) {
             const struct timespec t = modifiedTime(p);
             std::string bytes = readBytes(p);
             const std::size_t at = bytes.find("CToc=Table of contents");
             ASSERT_NE(at, std::string::npos);
             // CToc becomes CTOX, the same length, and the old time is put back, so only the bytes
             // differ.
             bytes.replace(at, 4, "CTOX");
             writeBytes(p, bytes);
             setModifiedTime(p, t);
         }},
        {"the chain's second file",
         [](const std::string&, const std::string& m) {
             const struct timespec t = modifiedTime(m);
             std::string bytes = readBytes(m);
             // Int 3 to Int 4 keeps the size, and the old time is put back, so only the second
             // file's bytes differ.
             bytes.replace(bytes.find("Levels=Int 3"), 12, "Levels=Int 4");
             writeBytes(m, bytes);
             setModifiedTime(m, t);
         }},
    };
    // Files changed in the last two seconds are known by their bytes only;
    // a form made from settled files knows them by their status too, which
    // must still see every change.
    for (const bool settled : {false, true})
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what + std::string(settled ? ", settled files" : ""));
            // Fresh files, then a wait of 2100 ms, just over two seconds, so the form built next
            // knows them as settled files.
            if (settled) {
                (void)dir.write("manager/more_settings.ini", kMoreSettings);
                (void)dir.write("manager/local_qlt_settings.ini", kEveryDirective);
                std::this_thread::sleep_for(std::chrono::milliseconds(2100));
                // Without the removal the form made before the rewrite would still be read.
                fs::remove(compiledFile());  // made again from the settled files
            }
            (void)load();  // the form of the catalogue as it is
            // The load before made the form for the files as they are; this one proves it is read
            // before the change.
            ASSERT_EQ(load().origin, CatalogueOrigin::Compiled) << "valid before the change";
            change.apply(path, more);
            const Loaded changed = load();
            EXPECT_EQ(changed.origin, CatalogueOrigin::Rebuilt);
            EXPECT_TRUE(changed.stored);
            expectAsParsed(changed);
            const Loaded after = load();
            EXPECT_EQ(after.origin, CatalogueOrigin::Compiled);
            expectAsParsed(after);
        }
}

TEST_F(CatalogueCacheTest, CheckAliasHasItsOwnCompiledForm) {
    // Two distinct file names; the first load of each setting rebuilds, and later ones read their
    // own form.
    EXPECT_NE(compiledFile(true), compiledFile(false));
    EXPECT_EQ(load(true).origin, CatalogueOrigin::Rebuilt);
    const Loaded without = load(false);
    EXPECT_EQ(without.origin, CatalogueOrigin::Rebuilt);
    expectAsParsed(without, false);
    EXPECT_EQ(load(true).origin, CatalogueOrigin::Compiled);
    EXPECT_EQ(load(false).origin, CatalogueOrigin::Compiled);
}

// A damaged compiled file is ignored, the text parsed, and the file replaced
// by an intact one.
TEST_F(CatalogueCacheTest, ADamagedCompiledFileIsRebuilt) {
    // The intact form is kept; each rebuild below must write exactly these bytes again.
    ASSERT_EQ(load().origin, CatalogueOrigin::Rebuilt);
    const std::string good = readBytes(compiledFile());
    std::vector<std::pair<std::string, std::string>> damages = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"header only", good.substr(0, 40)},
        {"foreign", std::string(kEveryDirective)},
    };
    // One bit flipped near the start, within the first 40 bytes, a quarter of the way in, and near
    // the end.
    for (std::size_t at : {std::size_t{3}, std::size_t{30}, good.size() / 4, good.size() - 2}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        damages.emplace_back("bit flipped at " + std::to_string(at), flipped);
    }
    // The first 40 bytes of the form with bytes 16 to 39 set to zero.
    std::string zero = good.substr(0, 40);
    std::fill(zero.begin() + 16, zero.end(), '\0');
    damages.emplace_back("zero-length payload", zero);
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        writeBytes(compiledFile(), bytes);
        const Loaded loaded = load();
        EXPECT_EQ(loaded.origin, CatalogueOrigin::Rebuilt);
        EXPECT_TRUE(loaded.stored);
        expectAsParsed(loaded);
        // Byte for byte the first form again, and the next load reads it.
        EXPECT_EQ(readBytes(compiledFile()), good) << "the intact form is back";
        EXPECT_EQ(load().origin, CatalogueOrigin::Compiled);
    }
}

TEST_F(CatalogueCacheTest, AFolderThatCannotBeWrittenStillLoads) {
    // The folder would lie below a plain file.
    const std::string blocked = dir.write("blocked", "a file, not a folder") + "/catalogue";
    // dir/blocked is a plain file, so blocked/catalogue can never be made; every run parses,
    // stores nothing and still opens the catalogue.
    for (int run = 0; run < 2; ++run) {
        const Loaded loaded = load(true, {}, blocked);
        EXPECT_TRUE(loaded.opened);
        EXPECT_EQ(loaded.origin, CatalogueOrigin::Rebuilt) << "nothing stored, parsed each time";
        EXPECT_FALSE(loaded.stored);
        expectAsParsed(loaded);
    }
}

TEST_F(CatalogueCacheTest, OpenTextsAreParsedNotCompiled) {
    OpenTexts texts;
    // An open text for the catalogue path stands in for the file: the load reports Text, finds the
    // edited section and writes no form.
    texts.set(path, std::make_shared<const std::string>("; open\n[SectionHelp]\nCEdited=In the editor\n"));
    const ScopedOpenTexts scope(texts);
    const Loaded loaded = load();
    EXPECT_EQ(loaded.origin, CatalogueOrigin::Text);
    EXPECT_NE(loaded.catalogue->findSection("Edited", 1), nullptr);
    EXPECT_FALSE(fs::exists(compiledFile()));
}

TEST_F(CatalogueCacheTest, AMissingCatalogueIsReportedAsBefore) {
    // A missing catalogue logs just what a plain parse logs, and the cache folder is not even
    // made.
    fs::remove(path);
    const Loaded loaded = load();
    const Loaded text = parse(path);
    EXPECT_FALSE(loaded.opened);
    EXPECT_EQ(loaded.origin, CatalogueOrigin::Text);
    EXPECT_EQ(loaded.log, text.log);
    EXPECT_FALSE(loaded.log.empty());
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(CatalogueCacheTest, ACatalogueWithoutSectionHelpIsParsedAsBefore) {
    // Without [SectionHelp] the model stays incomplete; it is taken from the text and nothing is
    // compiled.
    writeBytes(path, "; catalogue\n[Categories]\nConversion=0\n");
    const Loaded loaded = load();
    EXPECT_TRUE(loaded.opened);
    EXPECT_EQ(loaded.origin, CatalogueOrigin::Text);
    EXPECT_FALSE(loaded.catalogue->complete());
    expectAsParsed(loaded);
    EXPECT_FALSE(fs::exists(compiledFile()));
}

TEST(CatalogueCacheFolder, IsBelowTheUsersCacheBase) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* expected;
    };
    // A relative or empty XDG_CACHE_HOME falls back to HOME/.cache, a trailing slash is dropped,
    // and with neither variable the folder is empty, meaning no compiled forms.
    const Case cases[] = {
        {"set", {{"HOME", "/home/ann"}, {"XDG_CACHE_HOME", "/c/"}}, "/c/dudaz/catalogue"},
        {"unset", {{"HOME", "/home/ann"}}, "/home/ann/.cache/dudaz/catalogue"},
        {"relative", {{"HOME", "/home/ann/"}, {"XDG_CACHE_HOME", "rel"}}, "/home/ann/.cache/dudaz/catalogue"},
        {"empty", {{"HOME", "/home/ann"}, {"XDG_CACHE_HOME", ""}}, "/home/ann/.cache/dudaz/catalogue"},
        {"only the cache base", {{"XDG_CACHE_HOME", "/c"}}, "/c/dudaz/catalogue"},
        {"a bare environment: no compiled forms", {}, ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env(c.environment);
        EXPECT_EQ(catalogueCacheFolder(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace dudaz::testing
