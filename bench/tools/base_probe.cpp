// One step of the base file library on one file, for a benchmark that
// measures a fresh process (its time and its peak resident memory):
//   base_probe read FILE       reads the whole file and counts its lines (the floor)
//   base_probe roundtrip FILE  loads it, changes one key, writes it back in place
//   base_probe walk FILE       reads it with the reader and visits every key
// Exits 0 when the step succeeded, 1 when it failed, 2 on bad arguments.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dcirfile.h"
#include "base/profile_store.h"

namespace {

int readFloor(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 1;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t lines = 0;
    for (const char c : bytes)
        lines += c == '\n';
    return done == bytes.size() && lines > 0 ? 0 : 1;
}

int roundTrip(const char* path) {
    dudaz::ProfileStore store;
    dudaz::ProfileHandle file = store.open(path);
    if (!file) return 1;
    if (!dudaz::succeeded(file.setValue("Section10", "Key3", "changed by the probe"))) return 1;
    return file.write().ok() ? 0 : 1;
}

int walk(const char* path) {
    dudaz::DCirfile reader(path);
    std::size_t keys = 0;
    for (const dudaz::DCirfile::Head& head : reader.sectionHeads()) {
        reader.selectHead(head);
        while (reader.nextKey())
            ++keys;
    }
    return keys > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s read|roundtrip|walk FILE\n", argv[0]);
        return 2;
    }
    const std::string_view step = argv[1];
    if (step == "read") return readFloor(argv[2]);
    if (step == "roundtrip") return roundTrip(argv[2]);
    if (step == "walk") return walk(argv[2]);
    std::fprintf(stderr, "unknown step %s\n", argv[1]);
    return 2;
}
