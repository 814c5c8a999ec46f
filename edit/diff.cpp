#include "edit/diff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dudaz {
namespace {

// Equal lines that separate two changes in one hunk, at most.
constexpr std::size_t kJoinGap = 4;
// Lines of context around a change.
constexpr std::size_t kContext = 3;
constexpr std::string_view kNoNewline = "\\ No newline at end of file";

struct Line {
    const char* data = nullptr;  // the line without its line feed
    std::uint32_t size = 0;
    bool unended = false;  // the file's last line, without a line feed
    std::string_view text() const { return {data, size}; }
    friend bool operator==(const Line& a, const Line& b) {
        return a.size == b.size && a.unended == b.unended && std::memcmp(a.data, b.data, a.size) == 0;
    }
};

// A run of removed and added lines between two equal ones: lines
// [before, before + removed) of the old text became lines [after, after +
// added) of the new one.
struct Block {
    std::size_t before = 0;
    std::size_t removed = 0;
    std::size_t after = 0;
    std::size_t added = 0;
};

std::size_t countFeeds(std::string_view text);

std::vector<Line> splitLines(std::string_view text) {
    // Counted first: one allocation of the right size, no copies as it grows.
    std::vector<Line> lines;
    lines.reserve(countFeeds(text) + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        const void* feed = std::memchr(text.data() + at, '\n', text.size() - at);
        if (!feed) {
            lines.push_back(Line{text.data() + at, static_cast<std::uint32_t>(text.size() - at), true});
            break;
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
        lines.push_back(Line{text.data() + at, static_cast<std::uint32_t>(end - at), false});
        at = end + 1;
    }
    return lines;
}

std::size_t firstDifference(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    while (at + kChunk <= n && std::memcmp(a.data() + at, b.data() + at, kChunk) == 0)
        at += kChunk;
    while (at < n && a[at] == b[at])
        ++at;
    return at;
}

std::size_t countFeeds(std::string_view text) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!feed) break;
        ++count;
        at = static_cast<const char*>(feed) + 1;
    }
    return count;
}

// The blocks of a shortest edit script of `a` into `b`. Among scripts of the
// same length the one taken is the one the O(NP) comparison finds when it
// runs the shorter text against the longer (the new text first when they
// are as long), following a diagonal as far as the lines agree and, at a
// tie, coming from the diagonal above: equal lines are matched as early as
// they can be, and the output of the dry run has always looked like this.
std::vector<Block> editBlocks(const std::vector<Line>& a, const std::vector<Line>& b) {
    const bool swapped = !(a.size() < b.size());
    const std::vector<Line>& xs = swapped ? b : a;
    const std::vector<Line>& ys = swapped ? a : b;
    const long long m = static_cast<long long>(xs.size());
    const long long n = static_cast<long long>(ys.size());
    const long long delta = n - m;
    const long long offset = m + 1;

    struct Point {
        long long x = 0;
        long long y = 0;
        long long previous = -1;
    };
    std::vector<Point> points;
    std::vector<long long> fp(static_cast<std::size_t>(m + n + 3), -1);
    std::vector<long long> path(static_cast<std::size_t>(m + n + 3), -1);
    const auto at = [&](std::vector<long long>& v, long long k) -> long long& {
        return v[static_cast<std::size_t>(k + offset)];
    };
    const auto snake = [&](long long k, long long above, long long below) {
        const long long previous = above > below ? at(path, k - 1) : at(path, k + 1);
        long long y = std::max(above, below);
        long long x = y - k;
        while (x < m && y < n && xs[static_cast<std::size_t>(x)] == ys[static_cast<std::size_t>(y)]) {
            ++x;
            ++y;
        }
        at(path, k) = static_cast<long long>(points.size());
        points.push_back(Point{x, y, previous});
        return y;
    };
    long long p = -1;
    do {
        ++p;
        for (long long k = -p; k <= delta - 1; ++k)
            at(fp, k) = snake(k, at(fp, k - 1) + 1, at(fp, k + 1));
        for (long long k = delta + p; k >= delta + 1; --k)
            at(fp, k) = snake(k, at(fp, k - 1) + 1, at(fp, k + 1));
        at(fp, delta) = snake(delta, at(fp, delta - 1) + 1, at(fp, delta + 1));
    } while (at(fp, delta) != n);

    std::vector<Point> route;
    for (long long r = at(path, delta); r != -1; r = points[static_cast<std::size_t>(r)].previous)
        route.push_back(points[static_cast<std::size_t>(r)]);
    std::reverse(route.begin(), route.end());

    std::vector<Block> blocks;
    bool open = false;
    std::size_t before = 0;
    std::size_t after = 0;
    const auto change = [&](bool removal) {
        if (!open) {
            blocks.push_back(Block{before, 0, after, 0});
            open = true;
        }
        if (removal) {
            ++blocks.back().removed;
            ++before;
        } else {
            ++blocks.back().added;
            ++after;
        }
    };
    long long px = 0;
    long long py = 0;
    for (const Point& v : route) {
        while (px < v.x || py < v.y) {
            if (v.y - v.x > py - px) {
                change(swapped);  // a line of ys: the old text's when swapped
                ++py;
            } else if (v.y - v.x < py - px) {
                change(!swapped);
                ++px;
            } else {
                open = false;
                ++before;
                ++after;
                ++px;
                ++py;
            }
        }
    }
    return blocks;
}

void addLine(std::vector<DiffLine>& out, DiffLineKind kind, char mark, const Line& line) {
    std::string text;
    text.reserve(line.size + 1);
    text += mark;
    text += line.text();
    out.push_back(DiffLine{kind, std::move(text)});
    if (line.unended) out.push_back(DiffLine{DiffLineKind::NoNewline, std::string(kNoNewline)});
}

}  // namespace

std::vector<DiffLine> unifiedDiffLines(std::string_view path, std::string_view before,
                                       std::string_view after) {
    std::vector<DiffLine> out;
    if (before == after) return out;

    // The lines both texts begin with need no comparison of their own, only
    // the last few of them, which may be context.
    const std::size_t differ = firstDifference(before, after);
    std::size_t cut = before.substr(0, differ).rfind('\n');
    cut = cut == std::string_view::npos ? 0 : cut + 1;
    for (std::size_t kept = 0; kept < kContext && cut > 0; ++kept) {
        const std::size_t feed = before.substr(0, cut - 1).rfind('\n');
        cut = feed == std::string_view::npos ? 0 : feed + 1;
    }
    const std::size_t skipped = countFeeds(before.substr(0, cut));
    const std::vector<Line> a = splitLines(before.substr(cut));
    const std::vector<Line> b = splitLines(after.substr(cut));
    const std::vector<Block> blocks = editBlocks(a, b);
    if (blocks.empty()) return out;

    out.push_back(DiffLine{DiffLineKind::FileHeader, "--- " + std::string(path)});
    out.push_back(DiffLine{DiffLineKind::FileHeader, "+++ " + std::string(path)});
    const auto gapAfter = [&](std::size_t i) {
        return blocks[i + 1].before - (blocks[i].before + blocks[i].removed);
    };
    for (std::size_t first = 0; first < blocks.size();) {
        std::size_t last = first;
        while (last + 1 < blocks.size() && gapAfter(last) <= kJoinGap)
            ++last;
        // Context before: what is left of the equal lines since the hunk
        // before, which took three of them.
        const std::size_t lead =
            std::min(kContext, first == 0 ? blocks[first].before : gapAfter(first - 1) - kContext);
        std::size_t trail = kContext;
        if (last + 1 == blocks.size()) {
            const std::size_t left = a.size() - (blocks[last].before + blocks[last].removed);
            trail = left <= kJoinGap ? left : kContext;
        }
        const Block& start = blocks[first];
        const Block& end = blocks[last];
        const std::size_t oldFrom = start.before - lead;
        const std::size_t oldTo = end.before + end.removed + trail;
        const std::size_t newFrom = start.after - lead;
        const std::size_t newTo = end.after + end.added + trail;
        out.push_back(DiffLine{DiffLineKind::HunkHeader,
                               "@@ -" + std::to_string(lead == 0 ? 1 : skipped + oldFrom + 1) + "," +
                                   std::to_string(oldTo - oldFrom) + " +" +
                                   std::to_string(lead == 0 ? 1 : skipped + newFrom + 1) + "," +
                                   std::to_string(newTo - newFrom) + " @@"});
        for (std::size_t i = oldFrom; i < start.before; ++i)
            addLine(out, DiffLineKind::Context, ' ', a[i]);
        for (std::size_t k = first; k <= last; ++k) {
            const Block& block = blocks[k];
            // Within a block the removed lines come first.
            for (std::size_t i = 0; i < block.removed; ++i)
                addLine(out, DiffLineKind::Removed, '-', a[block.before + i]);
            for (std::size_t i = 0; i < block.added; ++i)
                addLine(out, DiffLineKind::Added, '+', b[block.after + i]);
            const std::size_t equalTo = k < last ? blocks[k + 1].before : oldTo;
            for (std::size_t i = block.before + block.removed; i < equalTo; ++i)
                addLine(out, DiffLineKind::Context, ' ', a[i]);
        }
        first = last + 1;
    }
    return out;
}

std::string unifiedDiffText(const std::vector<DiffLine>& lines) {
    std::size_t size = 0;
    for (const DiffLine& line : lines)
        size += line.text.size() + 1;
    std::string text;
    text.reserve(size);
    for (const DiffLine& line : lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

std::string unifiedDiff(std::string_view path, std::string_view before, std::string_view after) {
    return unifiedDiffText(unifiedDiffLines(path, before, after));
}

}  // namespace dudaz
