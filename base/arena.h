#pragma once
// A bump allocator for records and texts that live and die together.

#include <cstddef>
#include <string_view>
#include <vector>

namespace dudaz {

/// Memory for many small records and texts built in one go (the settings
/// catalogue's): handed out by bumping a pointer through large chunks and
/// given back all at once with the arena. The chunks ask for transparent
/// huge pages, so that a fresh process faults the records in by the 2 MB
/// page instead of by the 4 KB page, and no text needs a heap block of its own.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();
    /// Uninitialised memory for bytes at the alignment (a power of two, at
    /// most 4096); never null (throws std::bad_alloc as operator new does).
    void* allocate(std::size_t bytes, std::size_t alignment);
    /// A copy of the text that lives as long as the arena; an empty view
    /// (no memory taken) for an empty text.
    std::string_view store(std::string_view text);
    /// Bytes of chunks taken so far.
    std::size_t reserved() const { return reserved_; }

private:
    struct Chunk {
        std::byte* base = nullptr;
        std::size_t size = 0;
        bool mapped = false;  // mmap'd (else from operator new)
    };
    void addChunk(std::size_t atLeast);

    std::vector<Chunk> chunks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t reserved_ = 0;
};

}  // namespace dudaz
