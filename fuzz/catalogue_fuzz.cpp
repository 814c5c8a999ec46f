// Any bytes as the settings catalogue: loading must not crash, hang or read
// memory it should not, and the model it builds must hold together: every
// record points back at what holds it, every enumeration it names is loaded,
// and loading the same bytes twice builds the same model.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/catalogue.h"

namespace {

using dudaz::Catalogue;
using dudaz::CategoryInfo;
using dudaz::SectionInfo;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "catalogue model broken: %s [%s]\n", what, detail.c_str());
    std::abort();
}

// The file lies in a folder of its own, so that references it makes to other
// catalogue files by relative name find nothing. Both go when the run ends.
class ScratchFile {
public:
    ScratchFile() {
        char folder[] = "/tmp/dudaz-catalogue-fuzz-XXXXXX";
        if (::mkdtemp(folder)) folder_ = folder;
        path_ = (folder_.empty() ? std::string("/tmp") : folder_) + "/local_qlt_settings.ini";
    }
    ~ScratchFile() {
        ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// What the model holds, flattened in load order; two loads must agree.
std::vector<std::string> describe(const Catalogue& c) {
    std::vector<std::string> out;
    for (int n = 1; n <= static_cast<int>(c.categoryNames.count()); ++n)
        out.push_back("category " + c.categoryNames.getName(n).value_or("?"));
    for (int number = 1; number <= 10; ++number) {
        for (const CategoryInfo* category : {c.sectionCategory(number), c.suffixCategory(number)}) {
            if (!category) continue;
            if (category->number != number) broken("category number", std::to_string(number));
            for (int p = 1; p <= category->count; ++p) {
                const SectionInfo* s = category->entry(p);
                if (!s) continue;
                if (s->category != category) broken("section's category", std::string(s->name));
                out.push_back("section " + std::string(s->name) + " kinds " + std::to_string(s->keyKinds));
                for (int k = 1; k <= s->settingCount; ++k) {
                    const dudaz::SettingInfo* setting = s->setting(k);
                    if (!setting) continue;
                    if (setting->section != s) broken("setting's section", std::string(setting->name));
                    out.push_back("setting " + std::string(setting->name) + "=" +
                                  std::string(setting->internalDefault));
                    if (setting->firstEnumSet && !c.enumSet(setting->firstEnumSet->name))
                        broken("enumeration not loaded", std::string(setting->firstEnumSet->name));
                }
            }
        }
    }
    for (int n = 1; n <= static_cast<int>(c.sectionNameIndex.count()); ++n) {
        const std::optional<std::string> name = c.sectionNameIndex.getName(n);
        if (name && !name->empty() && !c.sectionsNamed(*name)) broken("section name not indexed", *name);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    const std::string& path = scratch.path();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::vector<std::string> first;
    for (int round = 0; round < 3; ++round) {
        Catalogue catalogue;
        dudaz::loadCatalogue(catalogue, path);
        // The last round checks help aliases, which only drops or logs them.
        dudaz::loadCatalogueModel(catalogue, round == 2);
        std::vector<std::string> model = describe(catalogue);
        catalogue.helpTopic("IDH_Anything");
        catalogue.internalVariable("Anything");
        if (round == 0)
            first = std::move(model);
        else if (round == 1 && model != first)
            broken("two loads of the same bytes differ",
                   std::to_string(model.size()) + " against " + std::to_string(first.size()));
    }
    return 0;
}
