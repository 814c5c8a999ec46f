// Any bytes as an ini file: the updater's model written back unchanged must
// give the same bytes (apart from "end" sections moved last), and a written
// file written again must come out byte for byte the same. A change on top of
// it must leave a file that loads and keeps the change.

#include "base/profile_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    dudaz::ProfileModel first;
    check(first.load(input));
    const std::string once = first.text();
    dudaz::ProfileModel second;
    check(second.load(once));
    check(second.text() == once);
    std::string pieces;
    check(first.writeText([&](std::string_view piece) {
        pieces += piece;
        return 0;
    }) == 0);
    check(pieces == once);
    // Apart from the "end" sections moved last, nothing is lost or reordered.
    bool hasEnd = false;
    for (const auto& name : first.sectionNames())
        hasEnd = hasEnd || (name.size() == 3 && (name[0] | 0x20) == 'e' && (name[1] | 0x20) == 'n' &&
                            (name[2] | 0x20) == 'd');
    if (!hasEnd) check(once == input);

    check(dudaz::succeeded(second.setValue("FuzzSection", "FuzzKey", "1", "; fuzz")));
    check(dudaz::succeeded(second.setValue("FuzzSection", "FuzzKey", "2", std::nullopt)));
    const std::string changed = second.text();
    dudaz::ProfileModel third;
    check(third.load(changed));
    check(third.value("FuzzSection", "FuzzKey") == "2");
    check(third.text() == changed);
    return 0;
}
