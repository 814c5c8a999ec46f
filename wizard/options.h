#pragma once
// The option values of one run, as given on the command line. Each is empty
// when its option is absent; an option counts as present when it is non-empty.
#include <string>

namespace dudaz {

struct Options {
    std::string start;      // -s  --start
    std::string category;   // -c  --category
    std::string matchSect;  // -msect --matchsect
    std::string matchSet;   // -mset  --matchset
    std::string action;     // -a  --action
    std::string section;    // -sect --section
    std::string setting;    // -set  --setting
    std::string iniSource;  // -is --inisource
    std::string iniDest;    // -id --inidest
    std::string result;     // -r  --result (child mode when non-empty)

    bool childMode() const { return !result.empty(); }
};

}  // namespace dudaz
