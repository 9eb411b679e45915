/*
 * Builds level keys and passes typed reads and writes to the installed settings store. Every
 * setter writes and then flushes before it returns, so a run of writes costs one flush each.
 */
#include "game/shell/store_keys.h"

#include "engine/base/check.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/shell/experiment_table.h"

namespace game {

// Level 3 gives "Level_3_Open". Start-up writes these keys as integers, 0 at first launch and 1
// for level 1 at every start.
std::string levelKey(int level) {
    VX_CHECK(experimentRow(level));  // a wrong level's key reads as locked and harms nothing else
    return "Level_" + std::to_string(level) + "_Open";
}

namespace {
// Looked up anew at each call and dereferenced unchecked, so the store must be installed before
// the first read or write.
vx::SettingsStore& store() { return *vx::services().store; }
}  // namespace

bool storedBool(std::string_view key) { return store().getBool(key); }
std::int64_t storedInt(std::string_view key) { return store().getInteger(key); }
float storedFloat(std::string_view key) { return store().getFloat(key); }
std::string storedString(std::string_view key) { return store().getString(key); }

void storeBool(std::string_view key, bool value) {
    store().setBool(key, value);
    store().flush();
}
void storeInt(std::string_view key, std::int64_t value) {
    store().setInteger(key, value);
    store().flush();
}
void storeFloat(std::string_view key, float value) {
    store().setFloat(key, value);
    store().flush();
}
void storeString(std::string_view key, std::string_view value) {
    store().setString(key, value);
    store().flush();
}

bool progressKept() { return store().kept(); }

}  // namespace game
