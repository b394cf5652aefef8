/*
 * Checks the file helpers on a real folder: atomic writes, bounded reads, appended log lines, the
 * removal of leftover temporaries and the lock on the data folder. Tests arrange files with Put
 * and compare the whole tree through Snapshot, so a stray temporary shows up as surely as a
 * changed file. The remaining tests resolve the data, assets and state folders from a made-up
 * environment, without touching the real one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DataFolder.h"
#include "platform/core/Files.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = test::FreshFolder("files"); }
    // Owner rights are given back first, because a test may have made the folder read-only and its
    // entries could then not be deleted. The error code keeps a failed clean-up from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }

    // Goes through WriteFileAtomic itself, so missing parent folders are created on the way. A
    // failed assertion here ends this helper, not the test that called it.
    void Put(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)); }

    // Every entry under the folder with its contents ("<dir>" for folders), to spot leftovers and changes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            auto relative = fs::relative(entry.path(), folder).string();
            entries[relative] =
                entry.is_directory() ? "<dir>" : ReadFile(entry.path()).value_or("<unreadable>");
        }
        return entries;
    }

    fs::path folder;
};

TEST_F(FilesTest, AtomicWriteReplacesContentsAndLeavesNoTemporaryFiles) {
    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut to "new".
    const std::string binary("new\0bytes\xff\n", 11);
    Put(folder / "save.json", "old contents that are longer than the new ones");
    Put(folder / "save.json", binary);
    EXPECT_EQ(ReadFile(folder / "save.json"), binary);
    EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{{"save.json", binary}}));
}

TEST_F(FilesTest, AtomicWriteCreatesMissingParentFolders) {
    Put(folder / "a" / "b" / "prefs.json", "{}");
    EXPECT_EQ(ReadFile(folder / "a" / "b" / "prefs.json"), "{}");
}

TEST_F(FilesTest, FailedWriteKeepsWhatWasThereAndReports) {
    // Each case sets up its own obstacle through arrange, then tries to write to target.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        fs::path target;
    };
    const Case cases[] = {
        {"target is a folder", [&] { Put(folder / "prefs.json" / "inside.txt", "keep me"); },
         folder / "prefs.json"},
        {"parent is a file", [&] { Put(folder / "blocker", "old"); }, folder / "blocker" / "prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so it is emptied before each; otherwise the obstacle of one
        // would still lie there in the next.
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.arrange();
        // Taken after the obstacle is in place, so an equal snapshot later proves both that the
        // old contents survived and that no temporary file stayed behind.
        auto before = Snapshot();
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(c.target, "new", &error));
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(FilesTest, FailedWriteIntoReadOnlyFolderKeepsOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    Put(folder / "prefs.json", "old");
    // The folder can still be listed and entered, but no entry can be created in it. The old file
    // itself stays writable, so a write straight into it would succeed and fail this test.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(folder / "prefs.json", "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(folder / "prefs.json"), "old");
}

// A FIFO would block an ordinary open until something writes into it: before the first frame, for ever.
TEST_F(FilesTest, ReadFileHonoursItsBoundAndReadsOnlyRegularFiles) {
    const std::string big(200000, 'x');  // spans several read chunks
    Put(folder / "ten", "0123456789");
    Put(folder / "big", big);
    Put(folder / "empty", "");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    using enum ReadFailure;
    struct Case {
        const char* name;
        std::size_t maxBytes;
        std::optional<std::string> expected;
        ReadFailure failure;
    };
    // The bound is inclusive: ten bytes pass with a limit of 10 and are too large with 9, and an
    // empty file passes with 0. A path that runs through a regular file, as "ten/below" does,
    // counts as missing.
    const Case cases[] = {
        {"ten", 10, "0123456789", None},
        {"ten", 9, std::nullopt, TooLarge},
        {"big", big.size(), big, None},
        {"big", big.size() - 1, {}, TooLarge},
        {"empty", 0, "", None},
        {"missing", 100, {}, Missing},
        {"ten/below", 100, {}, Missing},
        {".", 100, std::nullopt, NotAFile},
        {"fifo", 100, std::nullopt, NotAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.maxBytes));
        // Starts at a value that no case expects, so ReadFile must set it on success too, to None.
        ReadFailure failure = Unreadable;
        EXPECT_EQ(ReadFile(folder / c.name, c.maxBytes, &failure), c.expected);
        EXPECT_EQ(failure, c.failure) << Describe(failure);
    }
}

TEST_F(FilesTest, OnlyOurOwnLeftoverTemporariesAreRemoved) {
    const char* ours[] = {".TDPTEST.holt.tmp-1234567", ".preferences.json.tmp-9", ".a.tmp-0"};
    // Each name breaks one part of the pattern: a leading dot, a name, ".tmp-" and then nothing
    // but digits to the end. ".x.tmp-" has no digits, ".x.tmp-12a" ends in a letter, "x.tmp-1"
    // lacks the dot and ".tmp-1" lacks the name.
    const char* others[] = {"TDPTEST.holt", ".hidden", ".x.tmp-",    ".x.tmp-12a",
                            "x.tmp-1",      ".tmp-1",  "notes.tmp-1"};
    for (const char* name : ours) Put(folder / name, "torn");
    for (const char* name : others) Put(folder / name, "keep");
    Put(folder / "sub" / ".LDPTEST.holt.tmp-5", "not in the data folder itself");
    // A folder and a link whose names do match the pattern: the name alone must not be enough, the
    // entry has to be a regular file as well.
    fs::create_directory(folder / ".folder.tmp-7");
    fs::create_symlink(folder / "TDPTEST.holt", folder / ".link.tmp-8");

    RemoveLeftoverTemporaries(folder);
    EXPECT_TRUE(fs::is_symlink(folder / ".link.tmp-8")) << "a link is not a file of ours";
    // The link is absent here because fs::relative resolves links: Snapshot enters it under the
    // name of its target, TDPTEST.holt, with the same contents. That is why it is checked by
    // itself above.
    std::map<std::string, std::string> expected{{"sub", "<dir>"},
                                                {"sub/.LDPTEST.holt.tmp-5", "not in the data folder itself"},
                                                {".folder.tmp-7", "<dir>"}};
    for (const char* name : others) expected[name] = "keep";
    EXPECT_EQ(Snapshot(), expected);
    RemoveLeftoverTemporaries(folder / "missing");  // nothing to do, nothing to report
}

// Each line lands whole; a line torn by a crash is ended, so the next one stands on its own.
TEST_F(FilesTest, AppendedLinesStayWholeAfterATornOne) {
    const fs::path log = folder / "events.jsonl";
    ASSERT_TRUE(AppendLine(log, "one"));
    // Leaves a last line without its newline. The next append has to end that line first, giving
    // "tw" and "three" on separate lines, while the append after it finds a whole line and must
    // not add a blank one.
    Put(log, "one\ntw");
    ASSERT_TRUE(AppendLine(log, "three"));
    ASSERT_TRUE(AppendLine(log, "four"));
    EXPECT_EQ(ReadFile(log), "one\ntw\nthree\nfour\n");

    // Opening a FIFO for writing can block until a reader comes, so an append has to refuse it
    // rather than wait.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(AppendLine(folder / "fifo", "never", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// One game per data folder: while one holds the folder a second is refused, and once it lets go (or its
// process ends) the folder is free.
TEST_F(FilesTest, ADataFolderIsHeldByOneGameAtATime) {
    // Both locks are taken within one process, so the lock must also exclude its own process,
    // which a POSIX fcntl record lock would not do.
    std::unique_ptr<DataFolderLock> first, second;
    ASSERT_EQ(DataFolderLock::Take(folder, first), DataFolderLock::Outcome::Held);
    EXPECT_EQ(DataFolderLock::Take(folder, second), DataFolderLock::Outcome::Busy);
    EXPECT_FALSE(second);
    // Destroying the lock object is what lets go of the folder.
    first.reset();
    EXPECT_EQ(DataFolderLock::Take(folder, second), DataFolderLock::Outcome::Held);
    std::string error;
    // A folder that does not exist is reported apart from one in use, so Busy keeps meaning that
    // another holder exists.
    EXPECT_EQ(DataFolderLock::Take(folder / "missing", first, &error), DataFolderLock::Outcome::Unavailable);
    EXPECT_NE(error.find("stepstone.lock"), std::string::npos) << error;
}

// The order is the command line, STEPSTONE_DATA_DIR, XDG_DATA_HOME, HOME and at last a folder
// under the current one. An empty value counts as unset at every step. A relative XDG_DATA_HOME is
// skipped, while a relative path from the flag or from STEPSTONE_DATA_DIR is taken as it is.
TEST(DataFolderTest, ResolutionOrder) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        std::optional<std::string> commandLine;
        Environment environment;
        fs::path expected;
    };
    const Environment all = {
        {"STEPSTONE_DATA_DIR", "from-env"}, {"XDG_DATA_HOME", "/fake-xdg"}, {"HOME", "/fake-home"}};
    const Case cases[] = {
        {"from-flag", all, "from-flag"},
        {"", all, "from-env"},
        {std::nullopt, all, "from-env"},
        {std::nullopt, {{"STEPSTONE_DATA_DIR", ""}, {"XDG_DATA_HOME", "/fake-xdg"}}, "/fake-xdg/stepstone"},
        {std::nullopt,
         {{"XDG_DATA_HOME", "relative"}, {"HOME", "/fake-home"}},
         "/fake-home/.local/share/stepstone"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/fake-home"}}, "/fake-home/.local/share/stepstone"},
        {std::nullopt, {{"HOME", ""}}, "./stepstone-data"},
        {std::nullopt, {}, "./stepstone-data"},
    };
    for (const auto& c : cases) {
        // Answers like getenv, with null for an unset name. The pointer refers into the case's own
        // map, which outlives the call.
        auto getEnv = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ResolveDataFolder(c.commandLine, getEnv), c.expected) << "expected " << c.expected;
    }
}

// An installed copy counts only when it holds the first scene, so a stray share/stepstone does not hide
// the source tree; an explicit choice always wins.
TEST_F(FilesTest, AssetsFolderResolutionOrder) {
    const fs::path bin = folder / "prefix" / "bin";
    const fs::path share = folder / "prefix" / "share" / "stepstone";
    fs::create_directories(bin);
    fs::create_directories(share / "scenes");
    // Builds a look-up that knows one variable. The names are compared as string views, since ==
    // on two char pointers would compare addresses.
    const auto env = [](const char* value) {
        return [value](const char* name) -> const char* {
            return std::string_view(name) == "STEPSTONE_ASSETS" ? value : nullptr;
        };
    };
    const fs::path relative = "../share/stepstone";
    // The installed folder exists at this point but has no InitScene.json yet, so the source tree
    // is chosen.
    EXPECT_EQ(ResolveAssetsFolder(std::nullopt, bin, relative, "tree", env(nullptr)), "tree");
    Put(share / "scenes" / "InitScene.json", "{}");
    // Paths compare by their text, so the result must have its ".." folded away:
    // prefix/bin/../share/stepstone has to come back as prefix/share/stepstone.
    EXPECT_EQ(ResolveAssetsFolder(std::nullopt, bin, relative, "tree", env(nullptr)), share);
    EXPECT_EQ(ResolveAssetsFolder(std::nullopt, bin, relative, "tree", env("")), share);
    EXPECT_EQ(ResolveAssetsFolder(std::nullopt, bin, relative, "tree", env("from-env")), "from-env");
    EXPECT_EQ(ResolveAssetsFolder("from-flag", bin, relative, "tree", env("from-env")), "from-flag");
    // With no known program folder there is nothing to resolve the relative path against, so the
    // installed copy is passed over.
    EXPECT_EQ(ResolveAssetsFolder(std::nullopt, "", relative, "tree", env(nullptr)), "tree");
}

TEST(StateFolderTest, ResolutionOrder) {
    using Environment = std::map<std::string, std::string>;
    // Follows the same rules as the data folder, with XDG_STATE_HOME and .local/state, and ends at
    // the same last resort, ./stepstone-data.
    const std::pair<Environment, fs::path> cases[] = {
        {{{"XDG_STATE_HOME", "/fake-state"}, {"HOME", "/fake-home"}}, "/fake-state/stepstone"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/fake-home"}}, "/fake-home/.local/state/stepstone"},
        {{{"HOME", "/fake-home"}}, "/fake-home/.local/state/stepstone"},
        {{}, "./stepstone-data"},
    };
    for (const auto& [environment, expected] : cases) {
        auto getEnv = [&vars = environment](const char* name) -> const char* {
            auto found = vars.find(name);
            return found == vars.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ResolveStateFolder(getEnv), expected);
    }
}

TEST_F(FilesTest, EnsureFolderCreatesNestedFoldersAndRefusesAFileInTheWay) {
    EXPECT_TRUE(EnsureFolder(folder / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
    // A folder that is already there is a success, so callers can ask again at each start.
    EXPECT_TRUE(EnsureFolder(folder / "a" / "b"));

    Put(folder / "file", "x");
    std::string error;
    EXPECT_FALSE(EnsureFolder(folder / "file", &error));
    EXPECT_NE(error.find((folder / "file").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace stepstone
