#include "app/command_line.h"

#include <cstdio>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/msgout.h>

#include "base/version.h"
#include "chain/start_file.h"

namespace dudaz::app {

namespace {

// Before the toolkit starts there is no application to print through; the
// parser's messages then go to a stream of the terminal for as long as this
// lives. A running application keeps its own message output.
class TerminalOutput {
public:
    explicit TerminalOutput(FILE* stream) {
        if (wxTheApp) return;
        mine_ = std::make_unique<wxMessageOutputStderr>(stream);
        previous_ = wxMessageOutput::Set(mine_.get());
    }
    ~TerminalOutput() {
        if (mine_) wxMessageOutput::Set(previous_);
    }
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

private:
    std::unique_ptr<wxMessageOutput> mine_;
    wxMessageOutput* previous_ = nullptr;
};

}  // namespace

void describeOptions(wxCmdLineParser& parser) {
    // Every option takes a string except the help and version switches; none
    // is mandatory.
    // One positional parameter may stand for -s: the start file, as a menu
    // entry or a file manager passes it.
    static const wxCmdLineEntryDesc table[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "displays command-line help", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "version", "displays the program's version", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, "s", "start", "specify the starting file", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "c", "category", "specify the category to use", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "msect", "matchsect", "specify the section match if any", wxCMD_LINE_VAL_STRING,
         0},
        {wxCMD_LINE_OPTION, "mset", "matchset", "specify the setting match if any", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "a", "action", "specify the action to initiate", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "sect", "section", "specify the section to select", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "set", "setting", "specify the setting to select", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "is", "inisource", "specify the ini for move/copy source", wxCMD_LINE_VAL_STRING,
         0},
        {wxCMD_LINE_OPTION, "id", "inidest", "specify the ini to select as destination",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "r", "result", "specify a file for results of selection (for internal use only)",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(table);
    parser.AddUsageText("FILE is the starting file, as with -s FILE; give it one way only.");
}

CommandLine parseCommandLine(int argc, char** argv, Options& options) {
    wxCmdLineParser parser(argc, argv);
    describeOptions(parser);
    // Parse(false): the parser does not print the usage by itself; its error
    // message still goes out, and the usage follows here.
    int result = 0;
    {
        TerminalOutput errors(stderr);
        result = parser.Parse(false);
        if (result > 0) {
            parser.Usage();
            return CommandLine::Error;
        }
        // Help asked for wins over a start file given twice.
        std::string misuse;
        if (result == 0 && !parser.Found("h") && parser.GetParamCount() == 1 && parser.Found("s"))
            misuse = "The starting file is given twice, as FILE and with -s; give it one way only.";
        if (!misuse.empty()) {
            wxMessageOutput::Get()->Printf("%s\n", wxString::FromUTF8(misuse));
            parser.Usage();
            return CommandLine::Error;
        }
    }
    // Asked-for help is no error: its usage goes to standard output.
    if (result == -1 || parser.Found("h")) {
        TerminalOutput usage(stdout);
        parser.Usage();
        return CommandLine::Help;
    }
    if (parser.Found("version")) {
        TerminalOutput version(stdout);
        wxMessageOutput::Get()->Printf("dudaz %s\n", kVersion);
        return CommandLine::Version;
    }

    auto value = [&](const char* name) {
        wxString text;
        return parser.Found(name, &text) ? text.utf8_string() : std::string();
    };
    Options parsed;
    parsed.start = parser.GetParamCount() == 1 ? parser.GetParam(0).utf8_string() : value("s");
    parsed.category = value("c");
    parsed.matchSect = value("msect");
    parsed.matchSet = value("mset");
    parsed.action = value("a");
    parsed.section = value("sect");
    parsed.setting = value("set");
    parsed.iniSource = value("is");
    parsed.iniDest = value("id");
    parsed.result = value("r");
    // The start file is registered as a project and handed to child
    // managers: a path relative to this run's working folder would mean
    // nothing to either. It is resolved as every start file is: %name%
    // references expanded, then made absolute.
    if (!parsed.start.empty()) parsed.start = startFilePath(parsed.start);
    options = std::move(parsed);
    return CommandLine::Run;
}

}  // namespace dudaz::app
