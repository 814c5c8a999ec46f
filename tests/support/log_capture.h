#pragma once
// A log of the test's own, installed for the capture's lifetime and opened in
// its own temporary folder; lines() gives its message and continuation lines
// without the time stamps and the start line. The log installed before comes
// back when the capture ends.
#include <sstream>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {

class LogCapture {
public:
    LogCapture() { scope_.log().open(LogSettings{true, dir_.path("log.txt")}); }
    /// Message and continuation lines, without time stamps and the start line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(::dudaz::testing::readFile(dir_.path("log.txt")));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() < 4 || line.rfind("I1: Starting log", 0) == 0) continue;
            if (line[2] == ':' || line.rfind("    ", 0) == 0) out.push_back(line);
        }
        return out;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    std::size_t countOf(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : lines())
            n += l == line;
        return n;
    }

private:
    ::dudaz::testing::TempTree dir_;
    ScopedLogSink scope_;  // ends (closing the log) before the folder goes
};

}  // namespace dudaz::testing
