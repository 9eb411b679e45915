#pragma once
// The key-value settings store: one SQLite file in the writable folder holding bool, integer, float and
// string values. Writes are gathered in memory; flush() commits them in one transaction, durably, so a
// crash or a power cut at any moment leaves every value as it was at some flush, never a broken file.
// The file stays small for a device that is nearly full (small pages, a rollback journal that keeps its
// room); when a commit fails for want of room, the writes stay in memory, read back as written, and every
// later flush tries them again, with one log line until one succeeds. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace vx {

class SettingsStore {
  public:
    // Opens the store at `file`, creating it and its folder when missing. A file that is not a store
    // (garbage, truncated, empty, a folder, a symbolic link, one that is read-only) is renamed to
    // "<name>.broken-<n>" with one log line and a fresh store starts; a link is never followed. A store that
    // cannot be written (a read-only file or folder) is read into memory: its values are there, this run's
    // writes are kept in memory only, and one log line says so. If no file can be used at all the store lives
    // in memory for this run, again with a log line.
    explicit SettingsStore(std::filesystem::path file);
    // Commits writes not yet flushed.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A missing key reads false, 0, 0.0 or "". A value of another type is converted: a number reads as
    // true when non-zero, a string as the number it spells (or "true"/"false" for bools), a number as text.
    bool getBool(std::string_view key) const;
    std::int64_t getInteger(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Each write traces "store <key> <value>" and becomes durable at the next flush().
    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Commits every write not yet committed with a full sync; when it returns true they survive a crash.
    bool flush();
    // Runs after every flush that committed writes: where the file needs a further step to be kept (the
    // browser copies it to its own storage).
    void setAfterFlush(std::function<void()> hook) { afterFlush_ = std::move(hook); }
    // Where that further step finishes later, whether it is still under way; kept() then says whether the
    // writes flushed so far are kept (always, where flush() alone keeps them).
    void setKeeping(std::function<bool()> underWay) { keeping_ = std::move(underWay); }
    bool kept() const { return !keeping_ || !keeping_(); }

    // The file the writes go to; empty when they stay in memory.
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class Stored { Missing, Integer, Real, Text };
    struct Lookup;
    using Value = std::variant<std::int64_t, double, std::string>;

    enum class Opened { Ok, MovedAside, Unusable };
    Opened open(const std::filesystem::path& file, std::string& problem);
    int openCopy(const std::filesystem::path& file, std::string& problem);
    int prepareStatements(std::string& problem);
    void close();
    bool createEmpty(const std::filesystem::path& file, std::string& problem);
    bool moveAside(const std::string& reason);
    Lookup lookup(std::string_view key) const;
    void write(std::string_view key, const std::string& traced, Value value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> unwritten_;  // written since the last commit that worked
    bool failing_ = false;                                 // the last commit failed, and said so
    std::function<void()> afterFlush_;
    std::function<bool()> keeping_;
};

}  // namespace vx
