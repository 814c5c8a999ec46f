// Runs a fuzz target over saved inputs without libFuzzer, so that the normal
// test run replays every corpus. Arguments are files or folders (searched
// recursively); an empty folder is fine, the count of inputs run is printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool runFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t ran = 0;
    bool unreadable = false;
    for (int a = 1; a < argc; ++a) {
        std::filesystem::path path(argv[a]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::filesystem::path> files;
            for (auto it = std::filesystem::recursive_directory_iterator(path, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
                if (it->is_regular_file(error)) files.push_back(it->path());
            std::sort(files.begin(), files.end());  // the same order every run
            for (const auto& file : files) {
                if (runFile(file))
                    ++ran;
                else
                    unreadable = true;
            }
        } else if (std::filesystem::is_regular_file(path, error)) {
            if (runFile(path))
                ++ran;
            else
                unreadable = true;
        } else {
            std::printf("no inputs at %s\n", path.string().c_str());
        }
    }
    std::printf("%zu inputs ran\n", ran);
    return unreadable ? 1 : 0;
}
