/*
 * Checks the settings store against real files: what it keeps, when it commits, and what it does
 * when its path holds something it cannot use. Most tests write in an inner scope, because closing
 * the store commits, and then open the path again to see what reached the disk. Files that are no
 * store must be found unchanged under a ".broken-N" name while a fresh store takes their place.
 * Raw SQLite connections act as the outside observer or the other program, and tests that depend
 * on file permissions run the store in a child process without root rights.
 */
#include "engine/services/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/services/test_support.h"

namespace vx {
namespace {

// A file that cannot be opened gives an empty string, not an error; the dangling-link case relies
// on this both before and after the store runs.
std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is closed and complete when the statement ends. Old
// content is replaced.
void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of a database that another program made with `sql` (in SQLite's default journal mode).
std::string foreignDatabase(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // Closed before reading, so that the bytes returned are those of a finished database nobody
    // holds open.
    sqlite3_close(db);
    return readBytes(file);
}

TEST(SettingsStore, ValuesSurviveReopeningAndMissingKeysReadEmpty) {
    test::TempFolder folder;
    // The quote would end a string pasted into an SQL statement and the rest would drop the table.
    // Reading the value back under this key shows that keys are handled as data.
    const std::string hostileKey = "x'); DROP TABLE settings; --";
    {
        // The "nested" folder does not exist yet; the store has to create it.
        SettingsStore store(folder / "nested" / "settings.db");
        store.setBool("isMusicOn", true);
        store.setInteger("Level_3_Open", 1);
        // Below the 32-bit minimum of -2147483648, so it survives only if integers are kept in 64
        // bits.
        store.setInteger("big", -9000000000);
        store.setFloat("AdScaleRatio", 0.75f);
        store.setString("name", "Tom \"&\" Jerry");
        store.setString(hostileKey, "still a key");
        store.setInteger("Level_3_Open", 0);  // overwrites
        EXPECT_TRUE(store.flush());
        store.setBool("unflushed", true);  // committed when the store closes
    }
    SettingsStore store(folder / "nested" / "settings.db");
    EXPECT_TRUE(store.getBool("isMusicOn"));
    EXPECT_EQ(store.getInteger("Level_3_Open"), 0);
    // A stored 0 and a missing key both read as 0; contains() is what tells them apart.
    EXPECT_TRUE(store.contains("Level_3_Open"));
    EXPECT_EQ(store.getInteger("big"), -9000000000);
    EXPECT_EQ(store.getFloat("AdScaleRatio"), 0.75f);
    EXPECT_EQ(store.getString("name"), "Tom \"&\" Jerry");
    EXPECT_EQ(store.getString(hostileKey), "still a key");
    EXPECT_TRUE(store.getBool("unflushed"));

    EXPECT_FALSE(store.contains("never"));
    EXPECT_FALSE(store.getBool("never"));
    EXPECT_EQ(store.getInteger("never"), 0);
    EXPECT_EQ(store.getFloat("never"), 0.0f);
    EXPECT_EQ(store.getString("never"), "");
}

TEST(SettingsStore, ValuesOfAnotherTypeReadSensibly) {
    test::TempFolder folder;
    SettingsStore store(folder / "settings.db");
    store.setInteger("int1", 1);
    store.setInteger("int0", 0);
    store.setBool("boolTrue", true);
    store.setFloat("real", 2.5f);
    store.setString("digits", "42");
    store.setString("word", "hello");
    store.setString("textTrue", "true");
    struct Row {
        const char* key;
        bool asBool;
        std::int64_t asInteger;
        float asFloat;
        const char* asString;
    };
    // Numbers convert both ways: 2.5 reads as integer 2, and the text "42" as 42. Text that is no
    // number reads as 0 and false, except "true", which counts as 1. A stored bool reads as the
    // string "1", while the text "true" comes back unchanged.
    const Row rows[] = {
        {"int1", true, 1, 1.0f, "1"},        {"int0", false, 0, 0.0f, "0"},
        {"boolTrue", true, 1, 1.0f, "1"},    {"real", true, 2, 2.5f, "2.5"},
        {"digits", true, 42, 42.0f, "42"},   {"word", false, 0, 0.0f, "hello"},
        {"textTrue", true, 1, 1.0f, "true"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(store.getBool(r.key), r.asBool) << r.key;
        EXPECT_EQ(store.getInteger(r.key), r.asInteger) << r.key;
        EXPECT_EQ(store.getFloat(r.key), r.asFloat) << r.key;
        EXPECT_EQ(store.getString(r.key), r.asString) << r.key;
    }
}

TEST(SettingsStore, EveryWriteIsTraced) {
    test::TempFolder folder;
    test::Captured captured;
    SettingsStore store(folder / "settings.db");
    store.setBool("isMusicOn", true);
    store.setBool("isSoundOn", false);
    store.setInteger("isReviewCancle", 0);
    store.setFloat("AdScaleRatio", 1.0f);
    store.setFloat("half", 0.1f);
    store.setString("bannerAdSequence_0", "APPLOVIN");
    // Nothing has been flushed here, so the trace belongs to the write and not to the commit.
    // Floats appear in short form: 0.1f is traced as 0.1, without the digits its binary value
    // would add.
    EXPECT_EQ(captured.traces,
              (std::vector<std::string>{"store isMusicOn true", "store isSoundOn false",
                                        "store isReviewCancle 0", "store AdScaleRatio 1", "store half 0.1",
                                        "store bannerAdSequence_0 APPLOVIN"}));
    EXPECT_TRUE(captured.logs.empty());
}

// A second connection sees nothing until flush() commits, so the writes in between form one transaction.
TEST(SettingsStore, FlushIsTheCommit) {
    test::TempFolder folder;
    SettingsStore store(folder / "settings.db");
    // Opens its own read-only connection on each call, so it counts committed rows only. A failed
    // query gives -1, which keeps an unreadable table apart from an empty one: the 0 expected
    // before the first flush also proves that the table is already committed.
    auto committedRows = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2((folder / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &st, nullptr);
        int rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    };
    // The hook (the browser's copy to its storage) comes after the commit, once per flush that wrote.
    int hooked = 0, committedWhenHooked = -1;
    // Counting the rows from inside the hook shows the order: had it run before the commit, it
    // would have seen 0 rows instead of 2.
    store.setAfterFlush([&] {
        ++hooked;
        committedWhenHooked = committedRows();
    });
    store.setInteger("a", 1);
    store.setInteger("b", 2);
    EXPECT_EQ(committedRows(), 0);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(committedRows(), 2);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(committedWhenHooked, 2);
    EXPECT_TRUE(store.flush());  // nothing pending is fine
    // The second flush had nothing to write. It still reports success, but the hook is not called
    // again.
    EXPECT_EQ(hooked, 1);
}

TEST(SettingsStore, AFileThatIsNotAStoreIsKeptAsideAndAFreshStoreStarts) {
    test::TempFolder folder;
    std::string validStore;
    {
        SettingsStore store(folder / "template.db");
        // At least 20000 bytes of values, so that the file spans several pages and can be cut in
        // the middle.
        for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'x'));
    }
    validStore = readBytes(folder / "template.db");
    // Guards the cut at 4196 bytes below. If the template were shorter than that, substr would
    // return all of it and the row would test a valid store.
    ASSERT_GT(validStore.size(), 8192u);
    // Sound SQLite files of another program: used from memory they would lose every write, so they go
    // aside as well, byte for byte as they were (not even their journal mode changed).
    const std::string otherSettings =
        foreignDatabase(folder / "other.db",
                        "CREATE TABLE settings(name TEXT, amount INTEGER, note); INSERT INTO settings "
                        "VALUES('a', 1, 'b')");
    const std::string otherTables =
        foreignDatabase(folder / "notes.db", "CREATE TABLE notes(x); INSERT INTO notes VALUES(1)");

    struct Row {
        const char* what;
        std::string bytes;
    };
    // The 60-byte cut ends inside SQLite's 100-byte header, and the other cut leaves one page and
    // a piece of the next. The empty file matters because SQLite itself would accept it as a new
    // database; the store still has to put it aside.
    const Row rows[] = {
        {"garbage", std::string(5000, '\x5a')},
        {"text", "settings=please\n"},
        {"truncated header", validStore.substr(0, 60)},
        {"truncated pages", validStore.substr(0, 4096 + 100)},
        {"empty", ""},
        {"another settings table", otherSettings},
        {"other tables", otherTables},
    };
    for (const Row& row : rows) {
        test::TempFolder place;
        writeBytes(place / "settings.db", row.bytes);
        test::Captured captured;
        {
            SettingsStore store(place / "settings.db");
            EXPECT_EQ(store.file(), place / "settings.db") << row.what;
            // The template held text under key1. This read alone cannot show that nothing was
            // salvaged, so the bytes kept aside are compared below as well.
            EXPECT_EQ(store.getInteger("key1"), 0) << row.what;
            store.setInteger("fresh", 7);
        }
        EXPECT_EQ(SettingsStore(place / "settings.db").getInteger("fresh"), 7) << row.what;
        EXPECT_EQ(readBytes(place / "settings.db.broken-1"), row.bytes) << row.what;
        // The capture also covers the reopening two lines up, so one line in total means the fresh
        // store opened without complaint.
        ASSERT_EQ(captured.logs.size(), 1u) << row.what;
        EXPECT_NE(captured.logs[0].find("settings.db.broken-1"), std::string::npos) << captured.logs[0];
    }

    // A second broken file does not overwrite the first one kept aside.
    test::TempFolder place;
    writeBytes(place / "settings.db", "first");
    SettingsStore(place / "settings.db");
    // Overwrites the fresh store that the previous line created, so the path is broken a second
    // time while the name ending in 1 is already taken.
    writeBytes(place / "settings.db", "second");
    SettingsStore(place / "settings.db");
    EXPECT_EQ(readBytes(place / "settings.db.broken-1"), "first");
    EXPECT_EQ(readBytes(place / "settings.db.broken-2"), "second");

    // A folder under the store's name goes aside the same way, with all it holds.
    test::TempFolder folderPlace;
    // The file inside a subfolder shows that the whole tree is moved, not just an empty folder.
    std::filesystem::create_directories(folderPlace / "settings.db" / "inner");
    writeBytes(folderPlace / "settings.db" / "inner" / "note", "kept");
    {
        test::Captured captured;
        SettingsStore store(folderPlace / "settings.db");
        EXPECT_EQ(store.file(), folderPlace / "settings.db");
        store.setInteger("fresh", 7);
        ASSERT_EQ(captured.logs.size(), 1u);
        EXPECT_NE(captured.logs[0].find("(a folder); kept as"), std::string::npos) << captured.logs[0];
    }
    EXPECT_EQ(SettingsStore(folderPlace / "settings.db").getInteger("fresh"), 7);
    EXPECT_EQ(readBytes(folderPlace / "settings.db.broken-1" / "inner" / "note"), "kept");
}

// A symbolic link under the store's name is never followed: what it points to stays as it was, and the
// link goes aside like a broken store.
TEST(SettingsStore, ALinkUnderTheStoresNameIsSetAsideNotFollowed) {
    struct Row {
        const char* what;
        bool toAStore;  // else to nothing at all
    };
    for (const Row& row : {Row{"a link to a store elsewhere", true}, Row{"a dangling link", false}}) {
        SCOPED_TRACE(row.what);
        test::TempFolder place;
        const auto elsewhere = place / "elsewhere.db", file = place / "settings.sqlite";
        // The temporary store closes at the end of the statement, which commits the value before
        // the bytes are read.
        if (row.toAStore) SettingsStore(elsewhere).setInteger("Level_5_Open", 1);
        const std::string bytes = readBytes(elsewhere);
        std::filesystem::create_symlink(elsewhere, file);
        test::Captured captured;
        {
            SettingsStore store(file);
            EXPECT_EQ(store.file(), file);
            // The linked store holds 1 here, so reading 0 proves that the link was not followed.
            EXPECT_EQ(store.getInteger("Level_5_Open"), 0);
            store.setInteger("fresh", 7);
        }
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(SettingsStore(file).getInteger("fresh"), 7);
        EXPECT_TRUE(std::filesystem::is_symlink(place / "settings.sqlite.broken-1"));
        // For the dangling link this must stay false: opening the store may not create the file
        // the link points to.
        EXPECT_EQ(std::filesystem::exists(elsewhere), row.toAStore);
        EXPECT_EQ(readBytes(elsewhere), bytes);
        ASSERT_EQ(captured.logs.size(), 1u);
        EXPECT_NE(captured.logs[0].find("(a symbolic link); kept as"), std::string::npos) << captured.logs[0];
    }
}

// A read-only file under the store's name that is no store, in a folder the game may write: it goes aside
// and progress is kept again (root writes anywhere, so the child gives that up first).
TEST(SettingsStore, AReadOnlyFileThatIsNotAStoreIsSetAside) {
    namespace fs = std::filesystem;
    test::TempFolder folder;
    const fs::path file = folder / "settings.sqlite";
    writeBytes(file, "not a store");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Renaming needs write permission on the folder, not on the file, so the child can move the
    // read-only file away.
    fs::permissions(folder.path(), fs::perms::all);
    // The body runs in a child process, so giving up root there does not affect the later tests.
    // The group goes first, since without root it could no longer be changed. Exit code 2 means
    // the rights could not be dropped and fails the test. The child reports through stderr, which
    // the pattern is matched against, and the inner scope closes the store so that the value is
    // committed before it is read again.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            test::Captured captured;
            {
                SettingsStore store(file);
                store.setInteger("Level_2_Open", 1);
            }
            std::fprintf(stderr, "kept %d; %zu log line: %s\n",
                         int(SettingsStore(file).getInteger("Level_2_Open")), captured.logs.size(),
                         captured.logs.empty() ? "" : captured.logs[0].c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "kept 1; 1 log line: store: .* is not a settings store .*; kept as .*broken-1");
    EXPECT_EQ(readBytes(folder / "settings.sqlite.broken-1"), "not a store");
}

// A store this process may not write (root writes anywhere, so the child gives that up first): its values
// are read, this run's writes are seen in this run, and the folder is left exactly as it was.
TEST(SettingsStore, AStoreThatCannotBeWrittenIsReadAndChangesStayInTheRun) {
    test::TempFolder folder;
    // The store sits one folder deeper, so that its own folder can be made read-only while the
    // outer one merely lets the child pass through.
    const std::filesystem::path data = folder / "data", file = data / "settings.sqlite";
    {
        SettingsStore store(file);
        store.setInteger("Level_3_Open", 1);
    }
    const std::string bytes = readBytes(file);
    namespace fs = std::filesystem;
    // Sorted, because directory order is unspecified and the two listings are compared element by
    // element.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> beforeRun = listing();
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // With the folder read-only too, no file can be created beside the store and the store cannot
    // be renamed, unlike in the test above.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    // The empty file name in the expected output marks a store whose writes go to no file:
    // Level_4_Open reads back as 1 in the child, yet the bytes on disk must stay the same.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            test::Captured captured;
            SettingsStore store(file);
            const auto before = store.getInteger("Level_3_Open");
            store.setInteger("Level_4_Open", 1);
            store.flush();
            std::fprintf(stderr, "read %d, then %d, file '%s'; %zu log line: %s\n", int(before),
                         int(store.getInteger("Level_4_Open")), store.file().c_str(), captured.logs.size(),
                         captured.logs.empty() ? "" : captured.logs[0].c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "read 1, then 1, file ''; 1 log line: store: '.*settings.sqlite' cannot be written \\(.*\\); its "
        "settings are used, but changes made in this run will not be kept");
    // Gives the owner full rights again, so that the temporary folder can be removed afterwards.
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(listing(), beforeRun);
    EXPECT_EQ(readBytes(file), bytes);
}

TEST(SettingsStore, AnUnusablePlaceFallsBackToMemory) {
    test::TempFolder folder;
    // A plain file stands where a folder is needed. That stops root as well, so this test needs no
    // child process.
    writeBytes(folder / "file", "x");
    test::Captured captured;
    SettingsStore store(folder / "file" / "settings.db");  // its folder cannot exist
    EXPECT_TRUE(store.file().empty());
    store.setInteger("a", 3);
    EXPECT_EQ(store.getInteger("a"), 3);
    EXPECT_FALSE(captured.logs.empty());
}

}  // namespace
}  // namespace vx
