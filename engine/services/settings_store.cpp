#include "engine/services/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/number_text.h"
#include "engine/base/trace.h"
#include "engine/services/files.h"

namespace vx {

namespace {

constexpr const char* kTag = "store";

// SQLite keeps a write-ahead log and a shared-memory index beside the main file.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Appends to the file name itself and keeps its extension: "a.db" and "-wal" give "a.db-wal".
std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

// `file` in its folder with the folder's links resolved, so that only a link in the file's own place is
// refused.
std::filesystem::path withoutLinks(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(
        file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), ec);
    return ec ? file : folder / file.filename();
}

std::uintmax_t sizeOrZero(const std::filesystem::path& p) {
    std::error_code ec;
    auto size = std::filesystem::file_size(p, ec);
    return ec ? 0 : size;
}

// The whole text must be the number: "42" gives 42, while "", " 42", "+42", "42x" and a value
// beyond 64 bits give nothing.
std::optional<std::int64_t> parseWholeInteger(std::string_view s) {
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::optional<double> parseWholeReal(std::string_view s) {
    double out = 0;
    auto [end, ec] = readReal(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::int64_t truncated(double d) {
    if (std::isnan(d)) return 0;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    return std::int64_t(d);
}

// Plain decimal, shortest form that reads back as the same float: 1 -> "1", 0.1f -> "0.1".
std::string formatFloat(float f) {
    char buf[64];
    auto [end, ec] = writeShortestFixed(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

// The store's own layout: nothing at all yet (a fresh file), or exactly the settings table with its key
// and value columns, key the primary key.
bool hasStoreSchema(sqlite3* db) {
    // Runs a query and hands each row to onRow. The result is true only when the query ran to its
    // end, so a read error halfway is not mistaken for a short result.
    auto rows = [db](const char* sql, auto onRow) {
        sqlite3_stmt* q = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(q)) == SQLITE_ROW) onRow(q);
        sqlite3_finalize(q);
        return ok && rc == SQLITE_DONE;
    };
    auto text = [](sqlite3_stmt* q, int column) {
        const unsigned char* t = sqlite3_column_text(q, column);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    int objects = 0;
    bool onlySettings = true;
    if (!rows("SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* q) {
            ++objects;
            // A WITHOUT ROWID table's primary key index is implicit; any other object is foreign.
            if (text(q, 0) != "table" || text(q, 1) != "settings") onlySettings = false;
        }))
        return false;
    if (objects == 0) return true;
    // A settings table with ordinary rowids has a visible index for its text key, which makes two
    // objects and is refused.
    if (!onlySettings || objects != 1) return false;
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    if (!rows("PRAGMA table_info(settings)", [&](sqlite3_stmt* q) {
            columns.push_back(text(q, 1));
            if (text(q, 1) == "key") keyIsPrimary = sqlite3_column_int(q, 5) == 1;
        }))
        return false;
    return columns == std::vector<std::string>{"key", "value"} && keyIsPrimary;
}

// SQLite's verdict on `db` as a store of ours: SQLITE_OK, or SQLITE_CORRUPT / SQLITE_NOTADB / another
// error with `problem` set. Only reads, so a file the store will not use is left as it was.
int checkStore(sqlite3* db, std::string& problem) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        if (verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok") {
            rc = SQLITE_OK;
        } else {
            problem = verdict ? reinterpret_cast<const char*>(verdict) : sqlite3_errmsg(db);
            rc = SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(check);
    if (rc == SQLITE_OK && !hasStoreSchema(db)) {
        problem = "a database of another program";
        rc = SQLITE_NOTADB;
    }
    return rc;
}

constexpr const char* kFileReadOnly = "the file is read-only";

// Why the existing store `file` cannot be written here (the file, its folder or the file system is
// read-only for this process), or "" when it can. SQLite needs the folder too, for its write-ahead log.
std::string whyReadOnly(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return kFileReadOnly;
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) return "its folder is read-only";
    return {};
}

// `file` as an SQLite URI with the given query.
std::string fileUri(const std::filesystem::path& file, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?" + std::string(query);
}

}  // namespace

struct SettingsStore::Lookup {
    Stored type = Stored::Missing;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string problem;
    if (std::filesystem::is_symlink(file_, ec)) {
        // Whatever the link points to is not the store's to write: the link goes aside.
        if (moveAside("a symbolic link") && open(file_, problem) == Opened::Ok) return;
        if (problem.empty()) problem = "a symbolic link";
    } else if (const std::string readOnly = whyReadOnly(file_); !readOnly.empty()) {
        const int rc = sizeOrZero(file_) == 0 ? SQLITE_NOTADB : openCopy(file_, problem);
        if (rc == SQLITE_OK) {
            logWarning(kTag, quotedInput(file_.string(), 200) + " cannot be written (" + readOnly +
                                 "); its settings are used, but changes made in this run will not be kept");
            file_.clear();
            return;
        }
        // Not a store at all, in a folder that takes a fresh one: aside with the other broken stores.
        const int primary = rc & 0xff;
        if (readOnly == kFileReadOnly && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) &&
            moveAside(problem.empty() ? "a read-only file that is not a store" : problem + ", read-only") &&
            open(file_, problem) == Opened::Ok)
            return;
    } else {
        Opened opened = open(file_, problem);
        if (opened == Opened::MovedAside) opened = open(file_, problem);
        if (opened == Opened::Ok) return;
    }
    logError(kTag, "cannot use " + quotedInput(file_.string(), 200) + " (" + problem +
                       "); settings are kept in memory for this run");
    file_.clear();
    open(":memory:", problem);
}

SettingsStore::~SettingsStore() {
    // Closing the connection with a transaction open would roll it back.
    flush();
    close();
}

void SettingsStore::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

// A file that is not a store is moved aside (and the caller tries again); any other failure is described
// in `problem`.
SettingsStore::Opened SettingsStore::open(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    bool memory = file == ":memory:";
    if (!memory && !std::filesystem::exists(file, ec) && !createEmpty(file, problem)) return Opened::Unusable;
    if (!memory && !std::filesystem::is_regular_file(file, ec)) {
        problem = std::filesystem::is_directory(file, ec) ? "a folder" : "not a regular file";
        return moveAside(problem) ? Opened::MovedAside : Opened::Unusable;
    }
    if (!memory && sizeOrZero(file) == 0 && sizeOrZero(withSuffix(file, "-wal")) == 0) {
        problem = "the file is empty";
        return moveAside(problem) ? Opened::MovedAside : Opened::Unusable;
    }

    // The file itself, never what a link under its name points to (its folder is resolved first, so a
    // folder reached through a link still serves).
    int rc = sqlite3_open_v2(memory ? file.c_str() : withoutLinks(file).c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    problem.clear();
    auto run = [&](const char* sql) {
        if (rc != SQLITE_OK) return;
        char* message = nullptr;
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    };
    if (rc != SQLITE_OK) problem = sqlite3_errstr(rc);
    if (db_) sqlite3_busy_timeout(db_, 2000);
    if (rc == SQLITE_OK) rc = checkStore(db_, problem);
    // A rollback journal that keeps its file between commits: on a nearly full device the room a commit
    // needs is taken once and kept, where a write-ahead log would want its index's 32 KB and grow with
    // every commit until a checkpoint. A full sync makes each commit durable.
    run("PRAGMA journal_mode=PERSIST");
    run("PRAGMA journal_size_limit=32768");
    run("PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = prepareStatements(problem);
    if (rc == SQLITE_OK) return Opened::Ok;

    int primary = rc & 0xff;
    if (problem.empty()) problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close();
    if (memory || (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT)) return Opened::Unusable;
    return moveAside(problem) ? Opened::MovedAside : Opened::Unusable;
}

// Creates the table when the store is new and prepares the statements every read and write uses.
int SettingsStore::prepareStatements(std::string& problem) {
    char* message = nullptr;
    int rc = sqlite3_exec(
        db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, &message);
    if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    return rc;
}

// A store that cannot be written is read whole into memory, where this run's writes then go: the game
// sees its own changes until it ends and the file stays as it was.
int SettingsStore::openCopy(const std::filesystem::path& file, std::string& problem) {
    // Read-only, SQLite still wants the write-ahead log's index beside the file; without a log to read, the
    // file is all there is and can be read as it stands.
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(fileUri(file, "mode=ro").c_str(), &source,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = checkStore(source, problem);
    if (rc != SQLITE_OK && sizeOrZero(withSuffix(file, "-wal")) == 0) {
        sqlite3_close(source);
        source = nullptr;
        problem.clear();
        rc = sqlite3_open_v2(fileUri(file, "immutable=1").c_str(), &source,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = checkStore(source, problem);
    }
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", source, "main");
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        if (copy) sqlite3_backup_finish(copy);
    }
    if (rc == SQLITE_OK) rc = prepareStatements(problem);
    if (rc != SQLITE_OK && problem.empty()) problem = source ? sqlite3_errmsg(source) : sqlite3_errstr(rc);
    sqlite3_close(source);
    if (rc != SQLITE_OK) close();
    return rc;
}

// Builds an empty store under a temporary name and renames it into place, so that a crash during the
// very first start cannot leave an empty file under the store's name.
bool SettingsStore::createEmpty(const std::filesystem::path& file, std::string& problem) {
    std::filesystem::path temporary = withSuffix(file, ".new");
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    std::filesystem::remove(withSuffix(temporary, "-journal"), ec);
    // A log left without its database belongs to no store and must not be replayed into the new one.
    for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(withSuffix(file, suffix), ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db,
                          "PRAGMA page_size=1024;"  // a few dozen short values: small pages, small commits
                          "PRAGMA synchronous=FULL;"
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                          nullptr, nullptr, &message);
    if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc == SQLITE_OK) {
        std::filesystem::rename(temporary, file, ec);
        if (ec)
            problem = ec.message();
        else
            syncFolder(file.parent_path());
    }
    if (rc != SQLITE_OK || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool SettingsStore::moveAside(const std::string& reason) {
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = withSuffix(file_, ".broken-" + std::to_string(n));
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        logError(kTag, quotedInput(file_.string(), 200) + " is not a settings store (" + reason +
                           ") and cannot be moved aside: " + ec.message());
        return false;
    }
    // A log left beside the old file must not be replayed into the fresh store.
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code ignored;
        if (std::filesystem::exists(withSuffix(file_, suffix), ignored))
            std::filesystem::rename(withSuffix(file_, suffix), withSuffix(target, suffix), ignored);
    }
    logError(kTag, quotedInput(file_.string(), 200) + " is not a settings store (" + reason + "); kept as " +
                       quotedInput(target.string(), 200) + ", starting a fresh store");
    return true;
}

SettingsStore::Lookup SettingsStore::lookup(std::string_view key) const {
    Lookup out;
    if (auto found = unwritten_.find(key); found != unwritten_.end()) {
        if (const auto* i = std::get_if<std::int64_t>(&found->second))
            out.type = Stored::Integer, out.integer = *i;
        if (const auto* d = std::get_if<double>(&found->second)) out.type = Stored::Real, out.real = *d;
        if (const auto* t = std::get_if<std::string>(&found->second)) out.type = Stored::Text, out.text = *t;
        return out;
    }
    if (!select_) return out;
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select_) == SQLITE_ROW) {
        switch (sqlite3_column_type(select_, 0)) {
            case SQLITE_INTEGER:
                out.type = Stored::Integer;
                out.integer = sqlite3_column_int64(select_, 0);
                break;
            case SQLITE_FLOAT:
                out.type = Stored::Real;
                out.real = sqlite3_column_double(select_, 0);
                break;
            case SQLITE_NULL:
                break;
            default: {
                out.type = Stored::Text;
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
                out.text.assign(text ? text : "", std::size_t(sqlite3_column_bytes(select_, 0)));
            }
        }
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

bool SettingsStore::getBool(std::string_view key) const {
    Lookup v = lookup(key);
    switch (v.type) {
        case Stored::Integer:
            return v.integer != 0;
        case Stored::Real:
            return v.real != 0;
        case Stored::Text:
            if (v.text == "true") return true;
            // "1" and "0.5" are true; "0", "false" and "yes" are false.
            if (auto d = parseWholeReal(v.text)) return *d != 0;
            return false;
        case Stored::Missing:
            return false;
    }
    return false;
}

std::int64_t SettingsStore::getInteger(std::string_view key) const {
    Lookup v = lookup(key);
    switch (v.type) {
        case Stored::Integer:
            return v.integer;
        case Stored::Real:
            return truncated(v.real);
        case Stored::Text:
            if (v.text == "true") return 1;
            // Integers go first to stay exact: "9007199254740993" would lose its last digit as a
            // double. "2.9" falls to the real branch and gives 2, and a text of twenty nines gives
            // INT64_MAX.
            if (auto i = parseWholeInteger(v.text)) return *i;
            if (auto d = parseWholeReal(v.text)) return truncated(*d);
            return 0;
        case Stored::Missing:
            return 0;
    }
    return 0;
}

float SettingsStore::getFloat(std::string_view key) const {
    Lookup v = lookup(key);
    switch (v.type) {
        case Stored::Integer:
            return float(v.integer);
        case Stored::Real:
            return float(v.real);
        case Stored::Text:
            return float(parseWholeReal(v.text).value_or(v.text == "true" ? 1.0 : 0.0));
        case Stored::Missing:
            return 0;
    }
    return 0;
}

std::string SettingsStore::getString(std::string_view key) const {
    Lookup v = lookup(key);
    switch (v.type) {
        case Stored::Integer:
            return std::to_string(v.integer);
        case Stored::Real:
            // Narrowed to float first: setFloat with 0.1f stores about 0.10000000149, and this
            // returns "0.1" again.
            return formatFloat(float(v.real));
        case Stored::Text:
            return v.text;
        case Stored::Missing:
            return {};
    }
    return {};
}

bool SettingsStore::contains(std::string_view key) const { return lookup(key).type != Stored::Missing; }

void SettingsStore::write(std::string_view key, const std::string& traced, Value value) {
    trace(kTag, std::string(key) + " " + traced);
    auto found = unwritten_.find(key);
    if (found != unwritten_.end())
        found->second = std::move(value);
    else
        unwritten_.emplace(std::string(key), std::move(value));
}

void SettingsStore::setBool(std::string_view key, bool value) {
    write(key, value ? "true" : "false", std::int64_t(value ? 1 : 0));
}

void SettingsStore::setInteger(std::string_view key, std::int64_t value) {
    write(key, std::to_string(value), value);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    write(key, formatFloat(value), double(value));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    write(key, std::string(value), std::string(value));
}

bool SettingsStore::flush() {
    if (unwritten_.empty() || !upsert_) return true;
    std::string problem;
    auto run = [&](const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK && problem.empty()) problem = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc == SQLITE_OK;
    };
    bool ok = run("BEGIN IMMEDIATE");
    for (auto it = unwritten_.begin(); ok && it != unwritten_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(upsert_, 2, *i);
        if (const auto* d = std::get_if<double>(&value)) sqlite3_bind_double(upsert_, 2, *d);
        if (const auto* t = std::get_if<std::string>(&value))
            sqlite3_bind_text(upsert_, 2, t->data(), int(t->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
        if (!ok) problem = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    ok = ok && run("COMMIT");
    if (!ok) {
        // Some failures (disk full, I/O error) roll back by themselves; the rest is rolled back here, and
        // the writes wait for the next flush.
        if (!sqlite3_get_autocommit(db_)) run("ROLLBACK");
        if (!failing_)
            logError(kTag, "cannot keep the settings (" + problem +
                               "); they hold for this run and are written as soon as that works");
        failing_ = true;
        return false;
    }
    if (failing_) logInfo(kTag, "the settings are kept again");
    failing_ = false;
    unwritten_.clear();
    if (afterFlush_) afterFlush_();
    return true;
}

}  // namespace vx
