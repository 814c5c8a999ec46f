// Any bytes as a compiled catalogue: the reader must refuse what is not an
// intact compiled form without crashing, hanging or reading memory it should
// not, and what it accepts must hold together: every record points back at
// what holds it, every enumeration a record names is numbered, and the model
// compiled again and read again is the same model.
//
// The payload of a compiled form carries a hash, which random changes almost
// never keep right: the first byte of the input chooses whether the rest is
// taken as it is, or resealed first (its length and hash made right), so that
// the reading of the records behind the hash is reached too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "base/dclog.h"
#include "catalogue/catalogue.h"
#include "catalogue/compiled.h"

namespace {

using dudaz::Catalogue;
using dudaz::CategoryInfo;
using dudaz::SectionInfo;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "compiled catalogue model broken: %s [%s]\n", what, detail.c_str());
    std::abort();
}

constexpr std::size_t kHeader = 40;

// Makes the header's payload length and hash those of the bytes behind it.
void reseal(std::string& bytes) {
    if (bytes.size() < kHeader) return;
    const std::uint64_t length = bytes.size() - kHeader;
    const std::uint64_t hash = dudaz::contentHash(std::string_view(bytes).substr(kHeader));
    std::memcpy(bytes.data() + 16, &length, sizeof length);
    std::memcpy(bytes.data() + 24, &hash, sizeof hash);
}

// The model flattened: two models are the same when their lines are.
// With `enums`, the numbered enumerations too (a model compiled again numbers
// only those its records use).
std::vector<std::string> describe(const Catalogue& c, bool enums = true) {
    std::vector<std::string> out;
    for (int kind = 0; kind < 2; ++kind) {
        for (int n = 1; n <= 10; ++n) {
            const CategoryInfo* cat = kind == 0 ? c.sectionCategory(n) : c.suffixCategory(n);
            if (!cat) broken("category missing", std::to_string(n));
            if (cat->number != n) broken("category number", std::to_string(cat->number));
            for (const auto& e : cat->entries.entries()) {
                const SectionInfo* s = e.pointer;
                if (!s) broken("null record", std::to_string(n));
                if (s->category != cat) broken("record in another category", std::string(s->name));
                if (s->entryKind != kind + 1) broken("record kind", std::string(s->name));
                out.push_back(std::to_string(e.number) + " " + std::string(s->name) + " " +
                              std::string(s->help) + " " + std::string(s->vkType) + " " +
                              std::string(s->vkValue));
                for (const auto& t : s->settings.entries()) {
                    if (!t.pointer || t.pointer->section != s)
                        broken("setting of another record", std::string(s->name));
                    out.push_back("  " + std::to_string(t.number) + " " + std::string(t.pointer->name) + " " +
                                  std::string(t.pointer->type) + " " + std::string(t.pointer->typeHelp));
                    if (t.pointer->firstEnumSet && !c.enumSet(t.pointer->firstEnumSet->name))
                        broken("enumeration not numbered", std::string(t.pointer->firstEnumSet->name));
                }
                for (const dudaz::EnumSetInfo* e2 : s->enumSets.items())
                    if (!e2 || !c.enumSet(e2->name))
                        broken("section enumeration not numbered", std::string(s->name));
                c.withFixedKeys(s);
            }
        }
    }
    for (const auto& e : c.sectionsByName.entries()) {
        out.push_back("name " + std::string(e.pointer->name));
        for (const SectionInfo* s : e.pointer->sections.items())
            if (!s || s->entryKind != 1 || !s->category) broken("named record", std::string(e.pointer->name));
    }
    for (int i = 1; enums && c.enumSetAt(i); ++i) {
        const dudaz::EnumSetInfo* e = c.enumSetAt(i);
        out.push_back("enum " + std::string(e->name) + " " + std::to_string(e->count));
    }
    for (const auto* e = c.helpAliasNames.first(); e; e = e->next())
        out.push_back("alias " + e->name.value_or("-"));
    out.push_back("internal " + c.internalVariable("ConfigsCat"));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) reseal(bytes);
    // What the parse logged is logged again: into a log that goes nowhere.
    dudaz::ScopedLogSink quiet;

    const dudaz::CatalogueScope scopes[] = {
        {dudaz::FixedKeys::AtLoad, ""},
        {dudaz::FixedKeys::OnDemand, ""},
        {dudaz::FixedKeys::AtLoad, "Options"},
    };
    const dudaz::CatalogueScope& scope = scopes[(data[0] >> 1) % 3];
    Catalogue c;
    const bool accepted = dudaz::loadCompiledCatalogue(c, bytes, scope);
    const bool keyed = dudaz::compiledCatalogueKey(bytes).has_value();
    if (accepted && !keyed) broken("accepted without a key", "");
    if (!accepted) {
        if (c.fromCompiled() || c.sectionsByName.count() != 0 || c.startingTemplates.count() != 0)
            broken("refused bytes changed the catalogue", "");
        return 0;
    }
    c.logCompiledMessages();
    const std::vector<std::string> first = describe(c, false);
    (void)describe(c);

    // The whole model compiled again reads back the same.
    if (scope.onlySection.empty()) {
        const std::string again = dudaz::compileCatalogue(c, dudaz::CatalogueKey{}, nullptr);
        Catalogue d;
        if (!dudaz::loadCompiledCatalogue(d, again, scope)) broken("own compiled form refused", "");
        if (describe(d, false) != first) broken("compiled again, read again: another model", "");
    }
    return 0;
}
