#pragma once
// Runs dudazcli as a process on a temporary installation, and copies the
// sample installation for it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {

struct CliRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

/// Runs `program` with the arguments and exactly the environment given
/// (LANG=C and PATH added), in the folder `cwd`, with `input` on standard
/// input.
inline CliRun runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& cwd, const std::string& input = {}) {
    TempTree scratch;
    const std::string in = scratch.write("in", input);
    const std::string out = scratch.path("out");
    const std::string err = scratch.path("err");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = {"LANG=C"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    for (const auto& [name, value] : environment)
        env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = cwd.string();

    const pid_t child = ::fork();
    if (child == 0) {
        const int i = ::open(in.c_str(), O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (i < 0 || o < 0 || e < 0 || ::dup2(i, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 ||
            ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    CliRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

/// The state folder ($XDG_STATE_HOME) of every dudazcli that runCli starts
/// in this test program: the journal of changes the actions record goes
/// there, never into the home folder of whoever runs the tests. Removed at
/// exit.
inline const std::filesystem::path& cliStateHome() {
    static const TempTree folder;
    return folder.root();
}

/// The cache folder ($XDG_CACHE_HOME) of every dudazcli that runCli starts
/// in this test program: what the program keeps there (the compiled
/// catalogue) never goes into the home folder of whoever runs the tests.
/// Removed at exit.
inline const std::filesystem::path& cliCacheHome() {
    static const TempTree folder;
    return folder.root();
}

/// Runs dudazcli with the arguments, tesselhome naming `installation`, in
/// the folder `cwd` (the installation when empty), with `input` on standard
/// input.
inline CliRun runCli(const std::vector<std::string>& args, const std::filesystem::path& installation,
                     const std::string& input = {}, const std::filesystem::path& cwd = {}) {
    return runProgram(DUDAZCLI_PATH, args,
                      {{"tesselhome", installation.string()},
                       {"XDG_STATE_HOME", cliStateHome().string()},
                       {"XDG_CACHE_HOME", cliCacheHome().string()}},
                      cwd.empty() ? installation : cwd, input);
}

/// Copies the sample installation into the tree.
inline void copySample(const TempTree& tree) {
    std::filesystem::copy(DUDAZ_SOURCE_DIR "/sample/qlt", tree.root() / "qlt",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(DUDAZ_SOURCE_DIR "/sample/samples", tree.root() / "samples",
                          std::filesystem::copy_options::recursive);
}

/// Every file below the root with its bytes.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), root).string()] = readFile(e.path());
    return files;
}

/// The text with every occurrence of `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace dudaz::testing
