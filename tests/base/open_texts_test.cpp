/*
 * These tests check that OpenTexts, a table from file paths to shared text, takes the place of
 * disk contents only while a ScopedOpenTexts for it is alive on the current thread. Inside a
 * scope, DCirfile and openTextOf consult the table first and fall back to disk for paths it lacks;
 * outside any scope, or on another thread, the disk is read. Scopes nest with the inner table
 * winning, and changes made through set or erase while a scope is active are seen at once. Keys
 * are built by openTextKey, so relative, redundant, linked and backslashed spellings of one file
 * meet one entry.
 */
#include "base/open_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "base/dcirfile.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

std::shared_ptr<const std::string> text(std::string s) {
    return std::make_shared<const std::string>(std::move(s));
}

std::string valueOf(DCirfile& reader, const char* section, const char* key) {
    // The two sentinels tell a missing section or key apart from a key that has no value text.
    if (!reader.findSection(section) || !reader.findKey(key)) return "(none)";
    return reader.valueText().value_or("(no value)");
}

class OpenTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        onDisk = dir.write("p/a.ini", "; disk\n[S]\nK=disk\n");
        // The open text differs from the disk text, so each check shows which source the reader
        // used.
        texts.set(onDisk, text("; open\n[S]\nK=open\n"));
    }
    TempTree dir;
    std::string onDisk;
    OpenTexts texts;
};

TEST_F(OpenTextsTest, ReaderTakesTheOpenTextOnlyInsideAScope) {
    {
        DCirfile before(onDisk);
        EXPECT_EQ(valueOf(before, "S", "K"), "disk");
    }
    {
        const ScopedOpenTexts scope(texts);
        EXPECT_TRUE(openTextsInScope());
        DCirfile open(onDisk);
        EXPECT_EQ(open.errorState(), DCfile::kUsable);
        EXPECT_EQ(valueOf(open, "S", "K"), "open");
        EXPECT_EQ(open.path(), onDisk);
        // The reader keeps the path it was given, and the base name drops the .ini extension.
        EXPECT_EQ(open.baseName(), "a");
        // A file with no open text is read from disk.
        const std::string other = dir.write("p/b.ini", "; b\n[S]\nK=b\n");
        DCirfile plain(other);
        EXPECT_EQ(valueOf(plain, "S", "K"), "b");
    }
    EXPECT_FALSE(openTextsInScope());
    DCirfile after(onDisk);
    EXPECT_EQ(valueOf(after, "S", "K"), "disk");
}

TEST_F(OpenTextsTest, AFileNotOnDiskIsReadFromItsText) {
    const std::string missing = dir.path("p/new.ini");
    {
        DCirfile none(missing);
        // With no scope and no file on disk, opening fails.
        EXPECT_EQ(none.errorState(), DCfile::kOpenFailed);
    }
    texts.set(missing, text("; new\n[S]\nK=new\n"));
    const ScopedOpenTexts scope(texts);
    DCirfile open(missing);
    EXPECT_EQ(open.errorState(), DCfile::kUsable);
    EXPECT_EQ(valueOf(open, "S", "K"), "new");
    // An empty text is an empty file.
    texts.set(missing, text(""));
    DCirfile empty(missing);
    EXPECT_EQ(empty.errorState(), DCfile::kEmptyOrShort);
}

TEST_F(OpenTextsTest, ScopesNestAndEraseForgets) {
    OpenTexts inner;
    inner.set(onDisk, text("; inner\n[S]\nK=inner\n"));
    const ScopedOpenTexts outerScope(texts);
    {
        const ScopedOpenTexts innerScope(inner);
        // The inner scope hides the outer table for the same path.
        EXPECT_EQ(*openTextOf(onDisk), "; inner\n[S]\nK=inner\n");
    }
    EXPECT_EQ(*openTextOf(onDisk), "; open\n[S]\nK=open\n");
    texts.erase(onDisk);
    // After erase the path has no open text even though the outer scope is still active.
    EXPECT_EQ(openTextOf(onDisk), nullptr);
    DCirfile disk(onDisk);
    EXPECT_EQ(valueOf(disk, "S", "K"), "disk");
}

TEST_F(OpenTextsTest, AnotherThreadDoesNotSeeTheScope) {
    const ScopedOpenTexts scope(texts);
    ASSERT_NE(openTextOf(onDisk), nullptr);
    // The flag starts true, so the test passes only if the thread actually ran and found no scope.
    bool sawScope = true;
    std::string read;
    std::thread other([&] {
        sawScope = openTextsInScope() || openTextOf(onDisk) != nullptr;
        DCirfile reader(onDisk);
        read = valueOf(reader, "S", "K");
    });
    // Joining before the checks is required, since the thread writes the captured locals by
    // reference.
    other.join();
    EXPECT_FALSE(sawScope);
    EXPECT_EQ(read, "disk");
}

// Every spelling of a file's path meets the one text.
TEST_F(OpenTextsTest, PathSpellingsMeetTheSameKey) {
    namespace fs = std::filesystem;
    dir.makeFolder("q");
    fs::create_symlink(dir.path("p/a.ini"), dir.path("link.ini"));
    fs::create_directory_symlink(dir.path("p"), dir.path("plink"));
    const std::string missing = dir.path("p/new.ini");
    texts.set(missing, text("; new\n"));

    const std::string cwd = fs::current_path().string();
    // Working from q makes the relative spellings below start with "..".
    ASSERT_EQ(::chdir(dir.path("q").c_str()), 0);
    // The destructor restores the working folder even when an ASSERT returns from the test early.
    struct Back {
        std::string to;
        ~Back() { (void)::chdir(to.c_str()); }
    } back{cwd};

    const struct {
        std::string spelling;
        const char* text;  // "; new\n" names the file that is not on disk
    } cases[] = {
        {onDisk, "; open\n[S]\nK=open\n"},
        {"../p/a.ini", "; open\n[S]\nK=open\n"},
        {dir.path("q/../p/./a.ini"), "; open\n[S]\nK=open\n"},
        {dir.path("p//a.ini"), "; open\n[S]\nK=open\n"},
        {dir.path("link.ini"), "; open\n[S]\nK=open\n"},
        {dir.path("plink/a.ini"), "; open\n[S]\nK=open\n"},
        {dir.path("p\\a.ini"), "; open\n[S]\nK=open\n"},
        {"../p/new.ini", "; new\n"},
        {dir.path("plink/new.ini"), "; new\n"},
    };
    const ScopedOpenTexts scope(texts);
    for (const auto& c : cases) {
        const std::shared_ptr<const std::string> found = openTextOf(c.spelling);
        ASSERT_NE(found, nullptr) << c.spelling;
        EXPECT_EQ(*found, c.text) << c.spelling;
        const std::string& file = std::string_view(c.text) == "; new\n" ? missing : onDisk;
        // Beyond finding the text, each spelling must produce exactly the same key as its file's
        // plain path.
        EXPECT_EQ(openTextKey(c.spelling), openTextKey(file)) << c.spelling;
    }
    EXPECT_EQ(openTextOf(dir.path("p/b.ini")), nullptr);
    // An empty path has no open text.
    EXPECT_EQ(openTextOf(""), nullptr);
}

}  // namespace
}  // namespace dudaz::testing
