#pragma once
// dudazcli ACTION: one of the 21 changes, prepared and made as the Finish
// page makes it, from options instead of clicks.
#include <optional>
#include <string>

#include "edit/actions.h"

namespace CLI {
class App;
}

namespace dudaz::cli {

struct ChangeOptions {
    ActionCode action = ActionCode::None;
    std::string startFile;
    std::string category;
    std::string section;
    std::string setting;
    std::optional<std::string> value;
    std::optional<std::string> content;  // "-": standard input
    std::string newName;
    std::string file;
    std::string dest;
    int moveBy = 0;
    bool formatAlias = false;
    bool history = false;
    bool noHistory = false;
    std::optional<std::string> user;
    bool dryRun = false;
};

/// The options an action takes, on its subcommand.
void addChangeOptions(CLI::App& command, ActionCode action, ChangeOptions& options);

/// Makes the change (or with dryRun prints its unified diff). Returns 0 when
/// done or when there was nothing to change, 1 when refused or failed (the
/// wizard's message on standard error), 2 on bad input.
int runChange(const ChangeOptions& options);

}  // namespace dudaz::cli
