/*
 * Reads the pack's list of languages, picks one and switches pictures and voice to it. The list
 * and the index of the spoken language are shared by all functions here, and the index must stay
 * valid for the list. Both start() and choose() end in speak(), which sets the asset overlay first
 * and then has the scene's pictures read again. The flags in the settings overlay are found again
 * by node names built from the language codes, so a tap leads from a name to a code to choose().
 */
#include "game/shell/language.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "engine/base/log.h"
#include "engine/resources/asset_source.h"
#include "engine/scene/sprite.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "game/shell/helper_class.h"
#include "game/shell/narration.h"
#include "game/shell/nodes.h"
#include "game/shell/pictures.h"
#include "game/shell/store_keys.h"

namespace game::language {

namespace {

constexpr const char* kTag = "language";
constexpr const char* kList = "Languages.plist";
// Put before a language code to name its flag node; addFlags() and flagTouched() must build the
// name alike.
constexpr const char* kFlagPrefix = "flag ";
// The flags in the overlay: the pitch between their middles, and how the ones not spoken look.
constexpr float kFlagPitch = 92;
constexpr float kOtherFlagScale = 0.8f;
constexpr std::uint8_t kOtherFlagOpacity = 150;

std::vector<Language> languages;
// Index into languages. 0 is the pack's own language, which readList() puts first.
std::size_t spoken = 0;

// The result has at least one entry, and the first has an empty folder. Callers index it without a
// check, so both must stay true.
std::vector<Language> readList() {
    std::vector<Language> list;
    vx::FileSystem* files = vx::services().files;
    const vx::PlistReadResult read = files ? files->readAssetPlist(kList) : vx::PlistReadResult{};
    const vx::PlistDict* root = read ? read.value->asDict() : nullptr;
    const vx::PlistValue* entries = root ? root->find("languages") : nullptr;
    if (entries && entries->asArray()) {
        for (const vx::PlistValue& entry : *entries->asArray()) {
            const vx::PlistDict* d = entry.asDict();
            // An entry that is no dictionary becomes an empty Language, which the check for a code
            // then drops. Past that check d is therefore not null.
            Language l =
                d ? Language{d->string("code"), d->string("folder"), d->string("flag"), {}} : Language{};
            // a folder stays inside the pack and ends in '/', or the pack's own has none
            if (l.code.empty() ||
                (!l.folder.empty() && (l.folder.back() != '/' || !vx::isSafeAssetName(l.folder)))) {
                vx::logError(kTag, std::string("a language of ") + kList +
                                       " without a code or with the folder " + vx::quotedInput(l.folder) +
                                       " is left out");
                continue;
            }
            // An unsafe or non-text picture name is skipped alone and the language stays in the
            // list.
            if (const vx::PlistValue* pictures = d->find("pictures"); pictures && pictures->asArray())
                for (const vx::PlistValue& p : *pictures->asArray())
                    if (p.asString() && vx::isSafeAssetName(*p.asString()))
                        l.pictures.push_back(*p.asString());
            list.push_back(std::move(l));
        }
    }
    if (list.empty()) {
        vx::logError(kTag, std::string("the pack has no usable ") + kList + "; the game speaks English only");
        list.push_back(Language{"en", "", "", {}});
    } else if (!list.front().folder.empty()) {
        vx::logError(
            kTag, std::string(kList) + " does not start with the pack's own language; English stands first");
        // A list that starts with "it/" becomes English, then Italian, so index 0 still means the
        // pack's own pictures.
        list.insert(list.begin(), Language{"en", "", "", {}});
    }
    return list;
}

// Gives the size of the list when the code is not in it; callers compare with that.
std::size_t indexOf(const std::string& code) {
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return i;
    return languages.size();
}

// Speaks languages[index] after `before`: the pictures either draws with its own words are read again
// and shown anew in the running scene, and the guide's voice is the new language's from its next page on.
void speak(std::size_t index, const Language& before) {
    // Both lists are needed: a picture only the old language drew must go back to the pack's own,
    // and one only the new language draws must be replaced.
    std::set<std::string> worded(before.pictures.begin(), before.pictures.end());
    worded.insert(languages[index].pictures.begin(), languages[index].pictures.end());
    spoken = index;
    // Set before the pictures are read again, because the overlay decides which files those reads
    // find.
    vx::assetSource().setOverlay(languages[index].folder);
    // The same folder means the same pictures, so a voice that is speaking is not cut off either.
    if (before.folder == languages[index].folder) return;
    narration::stopAll();
    pictures::readAgainInScene(worded);
}

}  // namespace

const std::vector<Language>& available() {
    // readList() gives at least one entry, so an empty list can only mean that nothing has been
    // read yet.
    if (languages.empty()) languages = readList();
    return languages;
}

const Language& current() { return available()[spoken]; }

std::string codeOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // The cast matters: std::isalpha is undefined for a negative char, such as a byte of UTF-8
        // text.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // These two name the plain C locale and no language. "C.UTF-8" stops at the dot, gives "c" and
    // so ends here as well.
    return code == "c" || code == "posix" ? std::string() : code;
}

std::vector<std::string> fromEnvironment(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> preferred;
    // A LANGUAGE that is set and not empty decides alone: "de::it" gives "de" and "it", and the
    // other variables are not looked at.
    if (const char* list = getenv("LANGUAGE"); list && *list) {
        std::stringstream entries(list);
        for (std::string entry; std::getline(entries, entry, ':');)
            if (!entry.empty()) preferred.push_back(entry);
        return preferred;
    }
    // The order is that of precedence, and an empty value counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = getenv(name); value && *value) return {value};
    }
    return preferred;
}

void start(const std::vector<std::string>& preferred) {
    // what an earlier game of the process spoke, whose pictures may still be cached
    const Language before = languages.empty() ? Language{} : current();
    languages = readList();
    std::size_t chosen = indexOf(storedString(kKeyLanguage));
    // Runs only while nothing is chosen. With no stored choice, a pack of "en" and "it" and the
    // preferences "fr_FR" and "it_IT", the first finds nothing and the second gives index 1. An
    // empty code matches nothing, as readList() drops entries without one.
    for (auto it = preferred.begin(); chosen == languages.size() && it != preferred.end(); ++it)
        chosen = indexOf(codeOf(*it));
    speak(chosen == languages.size() ? 0 : chosen, before);
}

void choose(const std::string& code) {
    const std::size_t index = indexOf(code);
    if (index == available().size()) {
        vx::logError(kTag, "no language " + vx::quotedInput(code) + " in the pack");
        return;
    }
    // Stored even when that language is already spoken, so a choice that matches the device's
    // language still holds after the device's setting changes.
    storeString(kKeyLanguage, code);
    if (index == spoken) return;
    speak(index, Language(current()));
    vx::logInfo(kTag, "the game speaks " + code);
}

void addFlags(vx::Node& overlay, vx::Vec2 centre) {
    const std::vector<Language>& all = available();
    if (all.size() < 2) return;  // nothing to choose
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The row is centred for odd and even counts: three flags stand at -92, 0 and 92 from the
        // centre, two at -46 and 46.
        const float x = centre.x + (float(i) - float(all.size() - 1) / 2) * kFlagPitch;
        vx::Sprite* flag = addSprite(overlay, all[i].flag, {x, centre.y});
        flag->setName(kFlagPrefix + all[i].code);
        if (i != spoken) {
            flag->setScale(kOtherFlagScale);
            flag->setOpacity(kOtherFlagOpacity);
        }
    }
}

bool flagTouched(vx::Node& overlay, vx::Vec2 point) {
    for (const Language& l : available()) {
        vx::Node* flag = overlay.childByName(kFlagPrefix + l.code);
        if (!flag) continue;
        // its box at full size, whatever its scale and pulse
        const vx::Size size = flag->contentSize();
        // Built around the position as its middle, so a dimmed flag drawn at 0.8 can be touched
        // over its full area.
        const vx::Rect box{flag->position() - vx::Vec2{size.width / 2, size.height / 2}, size};
        if (!box.contains(point)) continue;
        // A flag still in its press pulse takes the tap but does nothing more, so a quick second
        // tap does not choose again.
        if (flag->isRunningAnyAction()) return true;
        helper_class::Tap_sound();
        for (const Language& other : available()) {
            if (vx::Node* f = overlay.childByName(kFlagPrefix + other.code)) {
                // All flags are restyled before the pulse starts, since the pulse should begin
                // from the chosen flag's full size.
                f->setScale(other.code == l.code ? 1.0f : kOtherFlagScale);
                f->setOpacity(other.code == l.code ? 255 : kOtherFlagOpacity);
            }
        }
        helper_class::Scale_in_out_once(flag);
        choose(l.code);
        return true;
    }
    return false;
}

}  // namespace game::language
