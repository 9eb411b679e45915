// The settings store on a device that is nearly full. The disk is small the way SQLite sees it: a file
// system over the default one that refuses, with SQLite's own "full" answers, every write that would take
// the store's folder past its room (counted in 4 KB blocks, as a file system allocates). Root writes on
// a full disk too, so a real small disk would need mounting; this one needs nothing.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/services/settings_store.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Registers itself as SQLite's default file system for its lifetime, so a database opened
// meanwhile without naming one goes through it. Create it before the store and destroy it after:
// the open files use its method table. Only one may exist at a time, because the callbacks find it
// through a static pointer.
class SmallDisk {
  public:
    explicit SmallDisk(fs::path folder) : folder_(std::move(folder)) {
        active_ = this;
        // Looked up before registering; afterwards the default would be this object and its calls
        // would end in themselves.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "small-disk";
        // SQLite allocates this many bytes for each open file: our File comes first, and the real
        // file system's own record follows directly behind it.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
        room_ = used();
    }
    ~SmallDisk() {
        sqlite3_vfs_unregister(&vfs_);
        active_ = nullptr;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Measured from what the folder holds now, so a later call grants fresh room whatever was
    // written before. Until the first call there is none free, as the constructor sets the room to
    // the current use.
    void leaveFree(std::uintmax_t bytes) { room_ = used() + bytes; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string name;
    };

    // Rounds up to whole blocks: 0 stays 0, 1 becomes 4096, and 4097 becomes 8192.
    static std::uintmax_t blocks(std::uintmax_t bytes) { return (bytes + 4095) / 4096 * 4096; }
    // Counts every regular file directly in the folder, so the database and the files SQLite puts
    // beside it share one room. The error code keeps a file that disappears during the walk from
    // throwing.
    std::uintmax_t used() const {
        std::uintmax_t total = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            if (entry.is_regular_file(ec)) total += blocks(entry.file_size(ec));
        return total;
    }
    // Whether a file of `now` bytes may grow to `wanted`.
    static bool fits(std::uintmax_t now, std::uintmax_t wanted) {
        // Rewriting blocks a file already has costs nothing, even on a full disk. Otherwise only
        // the added blocks count: growing from 5000 to 9000 bytes goes from 8192 to 12288, so 4096
        // more must fit. The first test also keeps the unsigned subtraction from wrapping.
        return blocks(wanted) <= blocks(now) ||
               active_->used() + blocks(wanted) - blocks(now) <= active_->room_;
    }
    static std::uintmax_t sizeOf(sqlite3_file* real) {
        sqlite3_int64 size = 0;
        real->pMethods->xFileSize(real, &size);
        return std::uintmax_t(size);
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        // The real record starts right after ours, in the extra bytes that szOsFile asked for.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        new (&file->name) std::string(name ? name : "");
        // SQLite closes a file after a failed open only if its methods are set, so they stay null
        // until the real open has set its own.
        file->base.pMethods = nullptr;
        const int rc = active_->real_->xOpen(active_->real_, name, file->real, flags, outFlags);
        if (file->real->pMethods) {
            // The copy supplies the interface version; the function pointers are all replaced
            // below. One table can serve every open file, because each entry finds the real file
            // from its argument.
            active_->methods_ = *file->real->pMethods;
            active_->methods_.xClose = close;
            active_->methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), b, n, at);
            };
            active_->methods_.xWrite = write;
            active_->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            active_->methods_.xSync = [](sqlite3_file* f, int flags) {
                return real(f)->pMethods->xSync(real(f), flags);
            };
            active_->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            active_->methods_.xLock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xLock(real(f), l);
            };
            active_->methods_.xUnlock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xUnlock(real(f), l);
            };
            active_->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            active_->methods_.xFileControl = fileControl;
            active_->methods_.xSectorSize = [](sqlite3_file* f) {
                return real(f)->pMethods->xSectorSize(real(f));
            };
            active_->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            active_->methods_.xShmMap = shmMap;
            active_->methods_.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), at, n, flags);
            };
            active_->methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            active_->methods_.xShmUnmap = [](sqlite3_file* f, int drop) {
                return real(f)->pMethods->xShmUnmap(real(f), drop);
            };
            // No memory-mapped reads: every byte goes through xRead.
            active_->methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) {
                *p = nullptr;
                return SQLITE_OK;
            };
            active_->methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            file->base.pMethods = &active_->methods_;
        }
        return rc;
    }
    static int close(sqlite3_file* f) {
        File* file = reinterpret_cast<File*>(f);
        const int rc = file->real->pMethods->xClose(file->real);
        // SQLite owns this memory and frees it without running destructors, so the string built in
        // open() has to be ended by hand.
        file->name.~basic_string();
        return rc;
    }
    static int write(sqlite3_file* f, const void* bytes, int n, sqlite3_int64 at) {
        // The file's end after the write is what counts, and the refusal comes before any byte is
        // written, so a refused write leaves the file unchanged.
        if (!fits(sizeOf(real(f)), std::uintmax_t(at) + std::uintmax_t(n))) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), bytes, n, at);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        // SQLite announces here how large the file is about to become. Refusing at this point
        // keeps the real file system from reserving space that the disk does not have.
        if (op == SQLITE_FCNTL_SIZE_HINT &&
            !fits(sizeOf(real(f)), std::uintmax_t(*static_cast<sqlite3_int64*>(arg))))
            return SQLITE_FULL;
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        std::error_code ec;
        // The shared-memory file grows by being mapped and never passes through write(), so its
        // growth is checked here. Region numbers start at 0: region 0 of 32768 bytes needs eight
        // blocks. Without `extend` nothing grows and no check is needed.
        const fs::path shm = reinterpret_cast<File*>(f)->name + "-shm";
        const std::uintmax_t now = fs::exists(shm, ec) ? fs::file_size(shm, ec) : 0;
        if (extend && !fits(now, std::uintmax_t(region + 1) * std::uintmax_t(size)))
            return SQLITE_IOERR_SHMSIZE;
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
    }

    // SQLite's callbacks are plain functions; this is how they reach the object.
    static inline SmallDisk* active_ = nullptr;
    fs::path folder_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::uintmax_t room_ = 0;
};

// What the game writes at its first start, each write flushed.
void firstStart(SettingsStore& store) {
    for (const char* key : {"isGameLaunchFirstTime", "isMusicOn", "isSoundOn"})
        store.setBool(key, true), store.flush();
    store.setInteger("isReviewCancle", 0), store.flush();
    // Only level 1 starts open. Level_2_Open is therefore stored as 0, which lets the tests below
    // tell an unlock that reached the disk from one that did not.
    for (int n = 1; n <= 10; ++n)
        store.setInteger("Level_" + std::to_string(n) + "_Open", n == 1), store.flush();
    store.setFloat("AdScaleRatio", 1), store.flush();
    for (const char* sequence : {"bannerAdSequence_", "interstitialAdSequence_", "rewardedAdSequence_"})
        for (int i = 0; i < 4; ++i) store.setString(sequence + std::to_string(i), "APPLOVIN"), store.flush();
}

// A run of play: the ad counters go up at every scene change, each write flushed.
void play(SettingsStore& store, int changes) {
    // Each change makes two commits, so 60 changes are 120 flushes. The show counter starts from 0
    // while its key is missing, and the sequence counter cycles through 0 to 3.
    for (int i = 0; i < changes; ++i) {
        store.setInteger("AD_SHOW_COUNTER", store.getInteger("AD_SHOW_COUNTER") + 1), store.flush();
        store.setInteger("bannerAdSequenceCounter", i % 4), store.flush();
    }
}

// A store as the game's first start leaves it.
struct SettingsStoreOnAFullDisk : ::testing::Test {
    // Must stay above `file`, which is built from it.
    test::TempFolder folder;
    const fs::path file = folder / "settings.sqlite";
    SettingsStoreOnAFullDisk() {
        SettingsStore store(file);
        firstStart(store);
    }
};

TEST_F(SettingsStoreOnAFullDisk, TheUnlockIsKeptWith64KBFree) {
    test::Captured captured;
    {
        SmallDisk disk(folder.path());
        // Sixteen free blocks. The 120 flushes on each side of the unlock must get by with them,
        // so a store whose files grew with every commit would run out.
        disk.leaveFree(64 * 1024);
        SettingsStore store(file);
        play(store, 60);
        store.setInteger("Level_2_Open", 1);
        store.flush();
        play(store, 60);
    }
    // The small disk is gone by now, so this reads through the normal file system what was really
    // stored.
    EXPECT_EQ(SettingsStore(file).getInteger("Level_2_Open"), 1);
    EXPECT_TRUE(captured.logs.empty()) << captured.logs.front();
}

// With no room at all the writes hold for the run, the failure is one line, and each later flush tries
// again until there is room.
TEST_F(SettingsStoreOnAFullDisk, WritesWithoutRoomHoldForTheRunAndAreKeptOnceThereIsRoom) {
    test::Captured captured;
    {
        SmallDisk disk(folder.path());
        disk.leaveFree(0);
        SettingsStore store(file);
        // 20000 bytes need five blocks, so this value cannot fit into the slack of blocks already
        // allocated, which remain writable with no room left.
        store.setString("drawing", std::string(20000, 'x'));  // more than the store's room can take
        store.setInteger("Level_2_Open", 1);
        EXPECT_FALSE(store.flush());
        // These are twenty more flushes that find no room; the single log line checked below shows
        // that repeated failures stay quiet.
        play(store, 10);
        EXPECT_EQ(store.getInteger("Level_2_Open"), 1) << "read back as written";
        EXPECT_EQ(store.getInteger("AD_SHOW_COUNTER"), 10);
        // A second store on the same file sees only what is committed: the 0 from the first start.
        EXPECT_EQ(SettingsStore(file).getInteger("Level_2_Open"), 0) << "not on the disk yet";
        ASSERT_EQ(captured.logs.size(), 1u);
        EXPECT_NE(captured.logs[0].find("database or disk is full"), std::string::npos) << captured.logs[0];

        disk.leaveFree(1024 * 1024);
        // One flush brings everything that was held back to the disk: the drawing, the unlock and
        // the counters from all the failed flushes.
        EXPECT_TRUE(store.flush());
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInteger("Level_2_Open"), 1);
    EXPECT_EQ(reopened.getInteger("AD_SHOW_COUNTER"), 10);
    EXPECT_EQ(reopened.getString("drawing").size(), 20000u);
    EXPECT_EQ(captured.logs.size(), 2u) << "and one line when they are kept again";
}

}  // namespace
}  // namespace vx
