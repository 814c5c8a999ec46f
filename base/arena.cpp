#include "base/arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace dudaz {

namespace {
// The size and alignment of a transparent huge page on x86-64 and most arm64
// kernels; elsewhere the chunks simply work in small pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kFallbackAlignment = 4096;
}  // namespace

Arena::~Arena() {
    for (const Chunk& chunk : chunks_) {
        if (chunk.mapped)
            ::munmap(chunk.base, chunk.size);
        else
            ::operator delete (chunk.base, std::align_val_t{kFallbackAlignment});
    }
}

void Arena::addChunk(std::size_t atLeast) {
    const std::size_t size = (atLeast + kHugePage - 1) / kHugePage * kHugePage;
    chunks_.reserve(chunks_.size() + 1);  // so that recording the chunk cannot fail
    Chunk chunk;
    chunk.size = size;
    // One huge page more than needed, so that a run aligned to it can be cut
    // out: the kernel only backs aligned 2 MB runs with huge pages.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw != MAP_FAILED) {
        auto* start = static_cast<std::byte*>(raw);
        const std::size_t head =
            (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
        if (head != 0) ::munmap(start, head);
        ::munmap(start + head + size, kHugePage - head);
        chunk.base = start + head;
        chunk.mapped = true;
#ifdef MADV_HUGEPAGE
        // Only a hint: refused, the chunk works in small pages.
        ::madvise(chunk.base, size, MADV_HUGEPAGE);
#endif
    } else {
        chunk.base = static_cast<std::byte*>(::operator new (size, std::align_val_t{kFallbackAlignment}));
    }
    chunks_.push_back(chunk);
    next_ = chunk.base;
    end_ = chunk.base + size;
    reserved_ += size;
}

void* Arena::allocate(std::size_t bytes, std::size_t alignment) {
    const auto padding = [&] {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(next_);
        return static_cast<std::size_t>((alignment - at % alignment) % alignment);
    };
    if (!next_ || padding() + bytes > static_cast<std::size_t>(end_ - next_)) addChunk(bytes + alignment);
    std::byte* at = next_ + padding();
    next_ = at + bytes;
    return at;
}

std::string_view Arena::store(std::string_view text) {
    if (text.empty()) return {};
    char* copy = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

}  // namespace dudaz
