#pragma once
// Names of the stored keys and the small helpers every writer uses (each write is flushed at once).

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kKeyFirstLaunch = "isGameLaunchFirstTime";
inline constexpr std::string_view kKeyMusicOn = "isMusicOn";
inline constexpr std::string_view kKeySoundOn = "isSoundOn";
// Tools are picked up and put down by taps instead of drags (a grown-up's switch in the settings overlay).
inline constexpr std::string_view kKeyTapToPlace = "isTapToPlace";
inline constexpr std::string_view kKeyReviewCancel = "isReviewCancle";
inline constexpr std::string_view kKeyAdScaleRatio = "AdScaleRatio";
// The language a grown-up chose ("en", "it"); empty while the game follows the device.
inline constexpr std::string_view kKeyLanguage = "language";

// "Level_<n>_Open", for a level 1..kExperimentCount (checked)
std::string levelKey(int level);

// The store the program installed; each setter flushes right after writing.
bool storedBool(std::string_view key);
std::int64_t storedInt(std::string_view key);
float storedFloat(std::string_view key);
std::string storedString(std::string_view key);
void storeBool(std::string_view key, bool value);
void storeInt(std::string_view key, std::int64_t value);
void storeFloat(std::string_view key, float value);
void storeString(std::string_view key, std::string_view value);
// Whether every write flushed so far is kept (where keeping takes a while after the flush: the browser).
bool progressKept();

}  // namespace game
