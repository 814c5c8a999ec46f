#pragma once
// Where a section or setting comes from across a chain: every file of the
// chain in precedence order with what it holds, the winner, the values it
// hides, and what the catalogue says of the item. dudazcli explain prints
// it; an editor shows it on a head or key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/run_context.h"

namespace dudaz {

struct Explanation {
    /// Whether there was anything to explain.
    enum class Outcome {
        Explained,
        Unknown,    // in no file of the chain and unknown to the catalogue
        NoSetting,  // a setting in no file of the chain and no setting of the section's record
    };
    struct File {
        std::string name;  // the ini name the chain knows it by
        std::string path;
        std::string scope;  // scopeText
        bool held = false;  // the file holds the item
        int line = 0;       // where it holds it; 0 when not held or unknown
        std::string value;  // the value held (a section: its name as written); "---" when not held
    };
    struct Allowed {
        std::string value;
        std::string help;
    };

    Outcome outcome = Outcome::Explained;
    std::string section;
    std::string key;  // empty: the section itself
    bool sectionMode() const { return key.empty(); }
    /// "[Section]" or "[Section] Key".
    std::string item() const { return "[" + section + "]" + (key.empty() ? "" : " " + key); }

    std::vector<File> files;  // highest precedence first
    int winner = -1;          // index into files of the file that wins (a section: the first); -1 when none
    /// Indexes into files of the values the winner hides (a setting only).
    std::vector<std::size_t> hidden;
    std::optional<std::string> internalDefault;  // a setting with a catalogue record
    std::string help;
    std::string type;
    std::string typeHelp;
    std::vector<Allowed> allowed;  // a setting's enumerations; empty for a section or a free value
    std::string outputs;           // the output codes the item applies to; empty: all
    char outputCode = 0;           // this project's output code; 0 when none
};

/// Explains a section (`key` empty) or a setting of the load, whose start
/// file is `start`. The load may hold only the section (loadCategory's
/// onlySection).
Explanation explainItem(const Installation& installation, const CategoryChoice& category,
                        const CategoryLoad& load, const StartFile& start, std::string_view section,
                        std::string_view key);

}  // namespace dudaz
