// The floor of replacing a file as a change replaces it: reads the file
// whole, writes its bytes to a new file beside it, flushes that to the disk
// and renames it over the file. Without an argument it does nothing at all:
// the floor of starting a process.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    const std::string path = argv[1];
    const int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0) return 2;
    std::string bytes;
    char block[1 << 16];
    for (ssize_t n; (n = ::read(in, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(n));
    ::close(in);
    std::string temporary = path + ".floor-XXXXXX";
    const int out = ::mkstemp(temporary.data());
    if (out < 0) return 2;
    const bool written = writeAll(out, bytes) && ::fsync(out) == 0;
    if (::close(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return 2;
    }
    return 0;
}
