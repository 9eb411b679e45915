#pragma once
// The language the game speaks: its pictures with words and its guide's voice. The pack's
// "Languages.plist" lists the languages: the pack's own first, whose pictures have the names the screens
// ask for, then each translation, whose pictures with words lie under the same names in a folder of its
// own. While a translation is spoken, that folder stands in for the pack's pictures (the asset overlay),
// so no screen names a language.
//
// The game speaks the language a grown-up chose in the settings overlay (stored as "language"), else the
// first of the device's preferred languages the pack has, else the pack's own. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {
class Node;
}

namespace game::language {

struct Language {
    std::string code;                   // "en", "it"
    std::string folder;                 // "" for the pack's own, "it/"
    std::string flag;                   // the picture of its flag, "Flag_it.png"
    std::vector<std::string> pictures;  // the pictures and frame sheets it draws with words of its own
};

// The pack's languages, as read by the last start(); the pack's own alone (English) when the pack has no
// list (one log line).
const std::vector<Language>& available();
const Language& current();

// The language code of a locale or a language tag: "it_IT.UTF-8", "it-IT" and "IT" give "it"; "C",
// "POSIX" and "" give "".
std::string codeOf(std::string_view locale);
// The desktop's preferred languages, most wanted first: the list in LANGUAGE, else the first of LC_ALL,
// LC_MESSAGES and LANG that is set. `getenv` reads a variable (null when unset).
std::vector<std::string> fromEnvironment(const std::function<const char*(const char*)>& getenv);

// Start-up: reads the pack's list and speaks the stored choice, else the first of `preferred` (locales
// or language tags) the pack has, else the pack's own.
void start(const std::vector<std::string>& preferred);
// A grown-up's choice, stored; it takes effect at once: the running scene's pictures with words are
// those of the language from the next frame on, and the guide reads in its voice. An unknown code is
// one log line and changes nothing.
void choose(const std::string& code);

// The settings overlay's flags, one per language, in a row centred on `centre` of `overlay`, the current
// one at full size, the others smaller and dimmed.
void addFlags(vx::Node& overlay, vx::Vec2 centre);
// A tap at `point` (in the overlay's space) on one of the overlay's flags: the tap sound, the press pulse
// and the flag's language chosen. True when the point is on a flag.
bool flagTouched(vx::Node& overlay, vx::Vec2 point);

}  // namespace game::language
