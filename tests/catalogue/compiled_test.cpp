// The compiled form of the catalogue: the model it gives is the model the
// parse gives, field for field and with the same log, for every scope; bytes
// that are not an intact compiled form are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_cache.h"
#include "catalogue/compiled.h"
#include "every_directive.h"
#include "model_dump.h"
#include "support/catgen.h"
#include "support/log_capture.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace dudaz::testing {
namespace {

/// A model built by the parse or from compiled bytes, and what it logged.
struct Loaded {
    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
    std::vector<std::string> log;
};

Loaded parsed(const std::string& path, bool checkAlias, const CatalogueScope& scope) {
    Loaded out;
    LogCapture capture;
    EXPECT_TRUE(loadCatalogue(*out.catalogue, path));
    loadCatalogueModel(*out.catalogue, checkAlias, scope);
    completeAll(*out.catalogue);
    out.log = capture.lines();
    return out;
}

Loaded fromCompiled(const std::string& bytes, const CatalogueScope& scope) {
    Loaded out;
    LogCapture capture;
    EXPECT_TRUE(loadCompiledCatalogue(*out.catalogue, bytes, scope));
    out.catalogue->logCompiledMessages();
    completeAll(*out.catalogue);
    out.log = capture.lines();
    return out;
}

std::string compiledOf(const std::string& path, bool checkAlias) {
    CatalogueKey key;
    key.requested = path;
    key.checkAlias = checkAlias;
    return compileCatalogueFile(path, key);
}

struct ScopeCase {
    FixedKeys keys;
    const char* section;
};

// Every scope a command may ask for: the whole catalogue, one section (with
// records in one or two categories, with variable keys, borrowing keys, in
// another case, unknown), at load and on demand.
const ScopeCase kScopes[] = {
    {FixedKeys::AtLoad, ""},           {FixedKeys::OnDemand, ""},     {FixedKeys::AtLoad, "Options"},
    {FixedKeys::OnDemand, "OPTIONS"},  {FixedKeys::AtLoad, "Toc"},    {FixedKeys::OnDemand, "toc"},
    {FixedKeys::AtLoad, "Conditions"}, {FixedKeys::AtLoad, "Borrow"}, {FixedKeys::OnDemand, "Alias"},
    {FixedKeys::AtLoad, "Nowhere"},    {FixedKeys::AtLoad, "Old"},    {FixedKeys::AtLoad, "Bad"},
    {FixedKeys::AtLoad, "Lonely"},     {FixedKeys::AtLoad, "Loop"},
};

/// The parse and the compiled form agree for every scope, model and log.
void expectSameForEveryScope(const std::string& path, bool checkAlias, const std::vector<ScopeCase>& scopes) {
    const std::string bytes = compiledOf(path, checkAlias);
    ASSERT_FALSE(bytes.empty());
    for (const ScopeCase& s : scopes) {
        SCOPED_TRACE(std::string("scope ") + (s.keys == FixedKeys::AtLoad ? "AtLoad" : "OnDemand") + " '" +
                     s.section + "'" + (checkAlias ? " CheckAlias" : ""));
        const CatalogueScope scope(s.keys, s.section);
        const Loaded text = parsed(path, checkAlias, scope);
        const Loaded compiled = fromCompiled(bytes, scope);
        expectSameModel(*text.catalogue, *compiled.catalogue, s.keys == FixedKeys::AtLoad);
        EXPECT_EQ(text.log, compiled.log);
    }
}

class CompiledCatalogueTest : public ::testing::Test {
protected:
    std::string writeEveryDirective() {
        dir.write("more_settings.ini", kMoreSettings);
        return dir.write("local_qlt_settings.ini", kEveryDirective);
    }
    TempTree dir;
};

TEST_F(CompiledCatalogueTest, EveryDirectiveGivesTheParsedModelAndLogInEveryScope) {
    const std::string path = writeEveryDirective();
    const std::vector<ScopeCase> scopes(std::begin(kScopes), std::end(kScopes));
    for (const bool checkAlias : {false, true})
        expectSameForEveryScope(path, checkAlias, scopes);
    // The catalogue has something to say in every scope: the log is compared,
    // not two empty logs.
    const Loaded whole = parsed(path, true, {});
    EXPECT_GT(whole.log.size(), 20u);
    // ... and what one section's scope logs is not all of it.
    const Loaded one = parsed(path, true, CatalogueScope(FixedKeys::AtLoad, "Options"));
    EXPECT_FALSE(one.log.empty());
    EXPECT_NE(one.log, whole.log);
}

TEST_F(CompiledCatalogueTest, SampleCatalogueGivesTheParsedModel) {
    const std::string path =
        (fs::path(DUDAZ_SOURCE_DIR) / "sample/qlt/local/manager/local_qlt_settings.ini").string();
    expectSameForEveryScope(path, true,
                            {{FixedKeys::AtLoad, ""},
                             {FixedKeys::OnDemand, ""},
                             {FixedKeys::AtLoad, "Options"},
                             {FixedKeys::OnDemand, "HTMLOptions"},
                             {FixedKeys::AtLoad, "Conditions"}});
}

TEST_F(CompiledCatalogueTest, GeneratedCatalogueGivesTheParsedModel) {
    bench::CatalogueShape shape;  // the benchmarks' catalogue, 5,000 sections
    const std::string path = bench::writeCatalogue(dir.path("gen"), shape);
    ASSERT_FALSE(path.empty());
    // A section in the middle of the catalogue.
    std::string probe;
    {
        const Loaded whole = parsed(path, false, {});
        ASSERT_GT(whole.catalogue->sectionsByName.count(), 100u);
        probe = std::string(whole.catalogue->sectionsByName.entries()[100].pointer->name);
    }
    expectSameForEveryScope(path, false,
                            {{FixedKeys::AtLoad, ""},
                             {FixedKeys::OnDemand, ""},
                             {FixedKeys::AtLoad, probe.c_str()},
                             {FixedKeys::OnDemand, probe.c_str()}});
}

TEST_F(CompiledCatalogueTest, KeyComesBackAsWritten) {
    const std::string path = writeEveryDirective();
    const std::string bytes = compiledOf(path, true);
    const std::optional<CatalogueKey> key = compiledCatalogueKey(bytes);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->requested, path);
    EXPECT_TRUE(key->checkAlias);
    ASSERT_EQ(key->files.size(), 2u) << "the catalogue and the file its [Templates] names";
    EXPECT_EQ(key->files[0].path, path);
    EXPECT_EQ(key->files[0].size, fs::file_size(path));
    EXPECT_EQ(fs::path(key->files[1].path).filename(), "more_settings.ini");
    EXPECT_EQ(key->files[1].size, fs::file_size(dir.path("more_settings.ini")));
    EXPECT_NE(key->files[0].hash, key->files[1].hash);
}

// Every way bytes can fail to be an intact compiled form; the catalogue
// handed in stays empty.
TEST_F(CompiledCatalogueTest, DamagedBytesAreRefused) {
    const std::string path = writeEveryDirective();
    const std::string good = compiledOf(path, false);
    ASSERT_GT(good.size(), 200u);
    std::vector<std::pair<std::string, std::string>> cases;
    cases.emplace_back("empty", "");
    cases.emplace_back("mark only", good.substr(0, 8));
    cases.emplace_back("header only", good.substr(0, 40));
    cases.emplace_back("foreign", std::string(good.size(), 'x'));
    cases.emplace_back("ini text", std::string(kEveryDirective));
    for (std::size_t cut : {std::size_t{41}, good.size() / 3, good.size() / 2, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    cases.emplace_back("one byte more", good + "x");
    for (std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{13}, std::size_t{20}, std::size_t{27},
                           std::size_t{33}, std::size_t{45}, good.size() / 2, good.size() - 1}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        cases.emplace_back("bit flipped at " + std::to_string(at), flipped);
    }
    // A header that claims no payload at all.
    std::string zero = good.substr(0, 40);
    std::fill(zero.begin() + 16, zero.end(), '\0');
    cases.emplace_back("zero-length payload", zero);
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Catalogue c;
        EXPECT_FALSE(compiledCatalogueKey(bytes).has_value());
        EXPECT_FALSE(loadCompiledCatalogue(c, bytes));
        EXPECT_FALSE(c.fromCompiled());
        EXPECT_EQ(c.sectionsByName.count(), 0u);
        EXPECT_EQ(c.startingTemplates.count(), 0u);
    }
    Catalogue intact;
    EXPECT_TRUE(loadCompiledCatalogue(intact, good)) << "the undamaged bytes load";
    EXPECT_TRUE(intact.fromCompiled());
}

}  // namespace
}  // namespace dudaz::testing
