// Writes a synthetic catalogue and/or ini chain into a folder:
//   gen_catalogue <folder> [--scale F] [--chain] [--no-catalogue]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/catgen.h"

// Exit codes: 2 for a usage or argument error, 1 when a write fails, 0 otherwise. Each written
// path goes to stdout, the catalogue's first. With --no-catalogue and no --chain, nothing is
// written and it exits 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [--scale F] [--chain] [--no-catalogue]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    double scale = 1.0;
    bool chain = false, catalogue = true;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        // The value is taken only when another argument follows. A trailing "--scale" falls
        // through to the unknown-argument branch and exits 2.
        if (a == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            // strtod must consume the whole argument, and the value must lie in (0, 100]. For
            // example "2x" stops at 'x' and is refused, "0" is refused, and "100" is accepted.
            if (end == argv[i] || *end != '\0' || scale <= 0 || scale > 100) {
                std::fprintf(stderr, "bad scale %s\n", argv[i]);
                return 2;
            }
        } else if (a == "--chain") {
            chain = true;
        } else if (a == "--no-catalogue") {
            catalogue = false;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (catalogue) {
        const std::string path = dudaz::bench::writeCatalogue(folder, dudaz::bench::scaledShape(scale));
        if (path.empty()) {
            std::fprintf(stderr, "cannot write the catalogue into %s\n", folder.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    if (chain) {
        // The chain goes into a "chain" subfolder with default-constructed options. An empty
        // returned start path means the write failed.
        const std::string start = dudaz::bench::writeChain(folder + "/chain", {});
        if (start.empty()) {
            std::fprintf(stderr, "cannot write the chain into %s/chain\n", folder.c_str());
            return 1;
        }
        std::printf("%s\n", start.c_str());
    }
    return 0;
}
