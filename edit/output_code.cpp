#include "edit/output_code.h"

#include <optional>

#include "base/dcirfile.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "chain/start_file.h"

namespace dudaz {

namespace {

std::string lastPathPart(const std::string& path) {
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The first character of an Options Output value, or the fallback.
char outputFromOptions(DCirfile& file, char fallback) {
    std::string value;
    if (file.findSection("Options") && file.findKey("Output")) value = file.valueText().value_or("");
    file.close();
    const std::size_t first = value.find_first_not_of(" \t");
    return first == std::string::npos ? fallback : value[first];
}

// The code by the file's name; for the HTML and RTF start files their
// fallback letter instead, as their [Options] Output decides.
struct ByName {
    char code = 0;
    char optionsFallback = 0;  // not 0: [Options] Output decides
};

ByName codeByName(const std::string& startFile, const Catalogue& catalogue) {
    const std::string name = lastPathPart(startFile);
    if (const int n = catalogue.projectFormatFiles.getNumber(name); n != 0) {
        const std::optional<std::string> outputType = catalogue.projectFormatNames.getName(n);
        if (outputType) {
            if (const int m = catalogue.outputCodeNames.getNumber(*outputType); m != 0) {
                const std::string code = catalogue.outputCodes.getName(m).value_or("");
                return {code.empty() ? '\0' : code.front()};
            }
        }
    }
    if (sameNoCase(name, "quilhtm.ini")) return {0, 'N'};
    if (sameNoCase(name, "quilrtf.ini")) return {0, 'W'};
    return {};
}

}  // namespace

char outputCodeOf(const std::string& startFile, const Catalogue& catalogue) {
    const ByName byName = codeByName(startFile, catalogue);
    if (!byName.optionsFallback) return byName.code;
    // Read through the reader: a read never writes anything as a side effect.
    DCirfile file(startFile);
    return outputFromOptions(file, byName.optionsFallback);
}

char outputCodeOf(const StartFile& startFile, const Catalogue& catalogue) {
    const ByName byName = codeByName(startFile.path, catalogue);
    if (!byName.optionsFallback) return byName.code;
    DCirfile file(startFile.path, *startFile.text);
    return outputFromOptions(file, byName.optionsFallback);
}

}  // namespace dudaz
