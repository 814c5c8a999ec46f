// openInstallation takes the catalogue from its compiled form in the user's
// cache folder once a run has written it, in the scope the run asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/dclog.h"
#include "catalogue/catalogue_cache.h"
#include "catalogue/compiled.h"
#include "services/install_root.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// Two [SectionHelp] entries, so a full load has two sections; Options has one setting, Split.
constexpr const char* kCatalogue =
    "; catalogue\n[SectionHelp]\nCOptions=General options\nCToc=Contents\n[COptionsSet]\nSplit=Text\n"
    "[SettingValues]\nText=Any text\n";

// Reads the whole file unchanged, in binary mode, so the compiled bytes can be passed to
// compiledCatalogueKey.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CompiledCatalogueInstallation : public ::testing::Test {
protected:
    // The catalogue text goes where the installation expects it; the settings path names a file
    // that is never written.
    void SetUp() override {
        catalogue = tree.write(installationCatalogueFile, kCatalogue);
        settings.path = tree.path("no-settings.ini");
    }
    // Asks for the catalogue without a log; the default scope means the whole catalogue.
    Status open(Catalogue& c, const CatalogueScope& scope = {}) {
        InstallationRequest request;
        request.needCatalogue = true;
        request.withLog = false;
        request.scope = scope;
        return openInstallation(settings, c, request);
    }
    // The compiled file's path depends on the cache folder, the catalogue text's path and
    // checkAlias, so it must be computed after SetUp.
    std::string compiledFile() const {
        return compiledCataloguePath(catalogueCacheFolder(), catalogue, settings.checkAlias);
    }

    TempTree tree{asInstallation};
    ScopedLogSink quiet;
    ManagerSettings settings;
    std::string catalogue;
};

// The cache folder lies under the user's home at cache/dudaz/catalogue, and the first open writes
// the compiled file there.
TEST_F(CompiledCatalogueInstallation, TheFirstRunWritesItInTheUsersCacheFolder) {
    EXPECT_EQ(catalogueCacheFolder(), (tree.userHome() / "cache/dudaz/catalogue").string());
    Catalogue c;
    ASSERT_TRUE(open(c).ok());
    EXPECT_TRUE(c.complete());
    EXPECT_TRUE(c.fromCompiled());
    EXPECT_TRUE(std::filesystem::is_regular_file(compiledFile()));
    EXPECT_NE(c.findSection("Options", 1), nullptr);
}

// A compiled form made from another text under this catalogue's key is what
// the next run sees: the run reads the compiled form, not the text.
TEST_F(CompiledCatalogueInstallation, TheNextRunReadsIt) {
    {
        Catalogue first;
        ASSERT_TRUE(open(first).ok());
    }
    // The key is taken from the first run's compiled bytes. Another text is then compiled under
    // that key and written over the compiled file.
    const std::optional<CatalogueKey> key = compiledCatalogueKey(readBytes(compiledFile()));
    ASSERT_TRUE(key);
    const std::string other =
        tree.write("other/local_qlt_settings.ini", "; other\n[SectionHelp]\nCElsewhere=x\n");
    const std::string foreign = compileCatalogueFile(other, *key);
    ASSERT_FALSE(foreign.empty());
    std::ofstream(compiledFile(), std::ios::binary | std::ios::trunc) << foreign;

    Catalogue c;
    ASSERT_TRUE(open(c).ok());
    // Elsewhere is found and Options is not, so the second open used the overwritten compiled file
    // instead of kCatalogue.
    EXPECT_NE(c.findSection("Elsewhere", 1), nullptr);
    EXPECT_EQ(c.findSection("Options", 1), nullptr);
}

// A full first run gives two sections. A second run scoped to "options" gets only the Options
// section, with its one setting, and Toc is absent.
TEST_F(CompiledCatalogueInstallation, ARunAboutOneSectionGetsThatSectionsRecords) {
    {
        Catalogue first;
        ASSERT_TRUE(open(first).ok());
        EXPECT_EQ(first.sectionsByName.count(), 2u);
    }
    Catalogue c;
    ASSERT_TRUE(open(c, CatalogueScope(FixedKeys::OnDemand, "options")).ok());
    EXPECT_TRUE(c.fromCompiled());
    EXPECT_EQ(c.sectionsByName.count(), 1u);
    const SectionInfo* options = c.withFixedKeys(c.findSection("Options", 1));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->settingCount, 1);
    EXPECT_EQ(c.findSection("Toc", 1), nullptr);
}

}  // namespace
}  // namespace dudaz::testing
