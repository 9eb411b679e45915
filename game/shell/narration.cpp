/*
 * Plays one guide voice at a time and lowers the music while it speaks. A text key is looked up in
 * the spoken language's index, and the reading is kept in one shared record with its owner, so
 * that a call from another owner leaves it alone. An interrupted reading moves to a second record,
 * from which resume() starts it again.
 */
#include "game/shell/narration.h"

#include <optional>

#include "engine/base/log.h"
#include "engine/resources/texture_cache.h"
#include "engine/services/audio.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "game/shell/globals.h"
#include "game/shell/language.h"

namespace game::narration {

namespace {

constexpr const char* kIndex = "Guide_Narration.plist";
// The music under a speaking voice, as a share of its volume.
constexpr float kMusicUnderVoice = 0.35f;

// The reading in progress. An effect of 0 means that nothing is playing.
struct Playing {
    const void* owner = nullptr;
    unsigned effect = 0;
    float musicBefore = 0;  // the music volume to go back to; 0 when the music was not lowered
    std::function<void()> readAgain;
};
Playing playing;
// The reading the background interrupted: its owner and how to read it again.
const void* interruptedOwner = nullptr;
std::function<void()> readInterrupted;
bool enabled = true;

// The index of the language spoken, read once for each language in turn; an empty one when the pack has
// none (the read logs why).
const vx::PlistDict& index() {
    static std::optional<vx::PlistDict> texts;
    static std::string folder;
    if (!texts || folder != language::current().folder) {
        // Filled before the read, so a failed read is remembered as an empty index and not tried
        // again on each call.
        texts.emplace();
        folder = language::current().folder;
        if (auto* files = vx::services().files) {
            auto read = files->readAssetPlist(folder + kIndex);
            if (const vx::PlistDict* root = read ? read.value->asDict() : nullptr) {
                if (const vx::PlistDict* all = root->dict("texts")) texts = *all;
            }
        }
    }
    return *texts;
}

void musicBackUp() {
    vx::Audio& audio = *vx::services().audio;
    // Music switched off during the reading stays as it is; the record is cleared either way.
    if (playing.musicBefore > 0 && isMusicOn) audio.setMusicVolume(playing.musicBefore);
    playing = Playing{};
}

}  // namespace

double speak(const void* owner, const std::string& textKey, std::function<void()> readAgain) {
    // Comes first, so an old voice ends even if the new text cannot be read. It also puts the
    // music back up before its volume is noted below; otherwise a volume of 1 would sink to 0.35
    // and then to 0.1225.
    stopAll();
    vx::Audio* audio = vx::services().audio;
    vx::FileSystem* files = vx::services().files;
    if (!files || !isSoundOn || !enabled) return 0;
    const vx::PlistDict* entry = index().dict(textKey);
    if (!entry) return 0;
    const std::string file = entry->string("file");
    const double seconds = entry->number("seconds");
    if (file.empty() || !files->assetExists(file)) {
        vx::reportMissingAsset("narration", file.empty() ? textKey : file, "not in the asset pack");
        return 0;
    }
    playing.owner = owner;
    playing.effect = audio->playEffect(file);
    playing.readAgain = std::move(readAgain);
    if (isMusicOn && audio->musicVolume() > 0) {
        playing.musicBefore = audio->musicVolume();
        // A volume of 0.8 falls to 0.28 while the voice speaks.
        audio->setMusicVolume(playing.musicBefore * kMusicUnderVoice);
    }
    // 0 tells the caller that there is no usable length to wait for.
    return seconds > 0 ? seconds : 0;
}

void finished(const void* owner) {
    // A late report from an earlier owner must not raise the music under the voice of a newer one.
    if (playing.owner == owner && playing.effect != 0) musicBackUp();
}

void stop(const void* owner) {
    // Done before the return below, because an interrupted reading is no longer playing but must
    // still be forgotten when its owner stops it.
    if (owner == interruptedOwner) interruptedOwner = nullptr, readInterrupted = nullptr;
    if (playing.owner != owner || playing.effect == 0) return;
    vx::services().audio->stopEffect(playing.effect);
    musicBackUp();
}

void stopAll() {
    interruptedOwner = nullptr, readInterrupted = nullptr;
    stop(playing.owner);
}

void interrupt() {
    if (playing.effect == 0) return;
    const void* owner = playing.owner;
    // Owner and callback are taken out before stop(), which clears the record, and stored after
    // it, since stop() also forgets an interrupted reading of the same owner.
    std::function<void()> again = std::move(playing.readAgain);
    stop(owner);
    interruptedOwner = owner;
    readInterrupted = std::move(again);
}

void resume() {
    // Moved to a local first: the callback may call speak(), whose stopAll() clears
    // readInterrupted while the callback is still running.
    std::function<void()> again = std::move(readInterrupted);
    interruptedOwner = nullptr, readInterrupted = nullptr;
    if (again) again();
}

void setEnabled(bool on) {
    enabled = on;
    // Switching off also drops an interrupted reading, so switching on again brings nothing back
    // by itself.
    if (!on) stopAll();
}

}  // namespace game::narration
