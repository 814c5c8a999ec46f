// Open texts stand for the files of a chain: the start file and the
// templates it reaches.
#include "base/open_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chain/chain.h"
#include "chain/start_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

struct Loaded {
    std::vector<std::string> names;  // base names in chain order
    std::string value;               // [S] K as the chain answers it
};

Loaded loadChain(const std::string& startPath) {
    Loaded out;
    const Result<StartFile> start = resolveStartFile(startPath);
    if (!start) {
        out.value = "problem: " + start.message();
        return out;
    }
    DCirfile reader(start->path, *start->text);
    DCirfile* head = buildChain(reader, "Templates", "Configs", true);
    if (reader.chainLists)
        for (int n = 1; n <= reader.chainLists->count; ++n)
            out.names.push_back(reader.chainLists->name(n));
    if (head && head->findSection("S") && head->findKey("K")) out.value = head->valueText().value_or("");
    return out;
}

TEST(OpenTextsChain, StartFileAndTemplatesComeFromTheirOpenTexts) {
    TempTree dir;
    const std::string start = dir.write("p/start.ini", "; start\n[Templates]\nConfigs=base.ini\n");
    dir.write("p/base.ini", "; base\n[S]\nK=base\n");

    const Loaded disk = loadChain(start);
    EXPECT_EQ(disk.names, (std::vector<std::string>{"start", "base"}));
    EXPECT_EQ(disk.value, "base");

    OpenTexts texts;
    // The start file now refers to a template that is only open, not saved.
    texts.set(start, std::make_shared<const std::string>("; start\n[Templates]\nConfigs=new.ini\n"));
    texts.set(dir.path("p/new.ini"),
              std::make_shared<const std::string>("; new\n[Templates]\nConfigs=base.ini\n[S]\nK=new\n"));
    texts.set(dir.path("p/base.ini"), std::make_shared<const std::string>("; base\n[S]\nK=edited\n"));
    {
        const ScopedOpenTexts scope(texts);
        const Loaded open = loadChain(start);
        EXPECT_EQ(open.names, (std::vector<std::string>{"start", "new", "base"}));
        EXPECT_EQ(open.value, "new");
        // A start file that is only open.
        texts.set(dir.path("p/fresh.ini"), std::make_shared<const std::string>("; fresh\n[S]\nK=fresh\n"));
        const Loaded fresh = loadChain(dir.path("p/fresh.ini"));
        EXPECT_EQ(fresh.names, (std::vector<std::string>{"fresh"}));
        EXPECT_EQ(fresh.value, "fresh");
        // An open text that is no ini text is refused as the file would be.
        texts.set(dir.path("p/bad.ini"), std::make_shared<const std::string>(std::string("\0\0\0", 3)));
        EXPECT_EQ(loadChain(dir.path("p/bad.ini")).value.rfind("problem: Start file ", 0), 0u);
    }
    // The scope has ended: the disk again.
    const Loaded after = loadChain(start);
    EXPECT_EQ(after.names, disk.names);
    EXPECT_EQ(after.value, "base");
    EXPECT_EQ(loadChain(dir.path("p/fresh.ini")).value.rfind("problem: Cannot open start file", 0), 0u);
}

}  // namespace
}  // namespace dudaz::testing
