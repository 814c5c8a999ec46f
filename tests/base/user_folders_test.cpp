/*
 * Exercises the per-user folder helpers against set environments and a real temporary tree.
 * xdgBase reads the XDG variables or falls back to folders under HOME. installationKey turns an
 * installation folder into a folder name, and userFoldersFor and the program folder helpers join
 * it under each base. makeUserFolder and canWriteFolder are checked through stat and through the
 * error a blocked path gives.
 */
#include "base/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "base/platform.h"
#include "support/temp_tree.h"

namespace dudaz {
namespace {

using testing::TempTree;

// One environment to set, with the three folders xdgBase must then give; what labels any failure.
struct BaseCase {
    const char* what;
    std::map<std::string, std::string> environment;
    XdgBase expected;
};

TEST(XdgBase, TakesAbsoluteValuesAndFallsBackToTheHomeFolder) {
    // Trailing slashes are dropped ("/d/" gives "/d", HOME "/home/ann/" gives
    // "/home/ann/.config"), and an empty or relative variable falls back to the HOME-based default
    // while an absolute one in the same environment is still taken.
    const BaseCase cases[] = {
        {"all unset",
         {{"HOME", "/home/ann"}},
         {"/home/ann/.config", "/home/ann/.local/share", "/home/ann/.local/state"}},
        {"all set",
         {{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "/c"},
          {"XDG_DATA_HOME", "/d/"},
          {"XDG_STATE_HOME", "/s"}},
         {"/c", "/d", "/s"}},
        {"empty and relative values are ignored",
         {{"HOME", "/home/ann/"},
          {"XDG_CONFIG_HOME", ""},
          {"XDG_DATA_HOME", "rel/data"},
          {"XDG_STATE_HOME", "/s"}},
         {"/home/ann/.config", "/home/ann/.local/share", "/s"}},
    };
    for (const BaseCase& c : cases) {
        // Each case sets its own variables before xdgBase reads them.
        ScopedEnvironment env(c.environment);
        const XdgBase base = xdgBase();
        EXPECT_EQ(base.configHome, c.expected.configHome) << c.what;
        EXPECT_EQ(base.dataHome, c.expected.dataHome) << c.what;
        EXPECT_EQ(base.stateHome, c.expected.stateHome) << c.what;
    }
}

TEST(InstallationKey, NamesTheFolderAndTellsInstallationsApart) {
    TempTree dir;
    dir.write("one/sample/x", "");
    dir.write("two/sample/x", "");
    const std::string one = dir.path("one/sample");
    // The key is the folder's last name, a hyphen and 16 more characters; the checks below show it
    // depends on the folder itself, not on how its path is spelled.
    const std::string key = installationKey(one);
    EXPECT_EQ(key.rfind("sample-", 0), 0u) << key;
    EXPECT_EQ(key.size(), std::string("sample-").size() + 16);
    // Another spelling of the same folder, and a link to it, give the same key.
    EXPECT_EQ(installationKey(one + "/"), key);
    EXPECT_EQ(installationKey(dir.path("one/./x/../sample")), key);
    // A directory link to one must give one's key, so the key follows the folder the link reaches,
    // not the link's own name.
    std::filesystem::create_directory_symlink(one, dir.path("link"));
    EXPECT_EQ(installationKey(dir.path("link")), key);
    EXPECT_NE(installationKey(dir.path("two/sample")), key);
    // A name that is no good as a folder name is made one.
    EXPECT_EQ(installationKey("/opt/my tree:1").rfind("my_tree_1-", 0), 0u);
    EXPECT_EQ(installationKey("/").rfind("root-", 0), 0u);
}

TEST(UserFolders, AreOneFolderPerInstallationUnderEachBase) {
    const XdgBase base{"/c", "/d", "/s"};
    // Each folder is base/dudaz/key, e.g. /c/dudaz/sample-… for config, while the program-wide
    // folders stop at base/dudaz.
    const UserFolders folders = userFoldersFor("/usr/share/dudaz/sample", base);
    const std::string key = installationKey("/usr/share/dudaz/sample");
    EXPECT_EQ(folders.config, "/c/dudaz/" + key);
    EXPECT_EQ(folders.data, "/d/dudaz/" + key);
    EXPECT_EQ(folders.state, "/s/dudaz/" + key);
    EXPECT_EQ(programConfigFolder(base), "/c/dudaz");
    EXPECT_EQ(programStateFolder(base), "/s/dudaz");
}

TEST(MakeUserFolder, MakesMissingParentsForTheUserOnly) {
    TempTree dir;
    const std::string folder = dir.path("a/b/c");
    ASSERT_TRUE(makeUserFolder(folder).ok());
    // Masking st_mode with 0777 keeps only the permission bits; both the leaf and the made parent
    // a must be 0700, open to the owner alone.
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(dir.path("a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(makeUserFolder(folder + "/").ok()) << "an existing folder is fine";
    EXPECT_TRUE(canWriteFolder(folder));

    dir.write("file", "x");
    // A plain file in the way makes creation fail with ENOTDIR, and the message carries the
    // system's text for that error; canWriteFolder is false for that file and for a missing path.
    const Status blocked = makeUserFolder(dir.path("file/sub"));
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.problem().error, ENOTDIR);
    EXPECT_NE(blocked.message().find("Not a directory"), std::string::npos) << blocked.message();
    EXPECT_FALSE(canWriteFolder(dir.path("file")));
    EXPECT_FALSE(canWriteFolder(dir.path("missing")));
}

}  // namespace
}  // namespace dudaz
