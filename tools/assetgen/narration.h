#pragma once
// The guide's spoken texts. Every text the guide popup shows (the manifest's "text.guide" rows with
// role=body) is read aloud by festival, in each language with the voice its texts name, and stored in the
// language's folder of the pack (the pack's own language at its root, a translation in "<code>/") as
// "narration_<text key>.mp3". The folder's index "Guide_Narration.plist" maps each text key to its file
// (named from the pack's root) and its length, and is written even when nothing could be spoken (then it
// lists no text), so the game can tell a pack without voices from a broken one.
//
// A parent reads a page as it stands: first the words in the page's heading band (the title on the start
// page, "You need" over the materials, "Step 3" over a step), then the text line by line. Line breaks and
// list bullets become pauses; numbers are left to the voice, which reads them in its language. Every
// voice is brought to the same speech level, so the languages sound equally loud.
//
// Spoken voices are kept in a cache folder under the hash of what is spoken, so a build speaks again only
// the texts that changed.

#include <string>
#include <vector>

#include "manifest.h"
#include "texts.h"

namespace assetgen {

inline constexpr const char* kNarrationIndex = "Guide_Narration.plist";

struct Phrase {
    std::string words;      // UTF-8 letters of Latin-1 and plain marks, as the synthesiser is to say it
    double pauseAfter = 0;  // seconds of silence before the next phrase
};

struct Narration {
    std::string key;   // the text key, e.g. "step_4_10"
    std::string file;  // from the pack's root: "narration_step_4_10.mp3", "it/narration_step_4_10.mp3"
    std::vector<Phrase> phrases;
};

// One language's guide: the folder of the pack it goes in ("" or "it/"), the festival voice that speaks it
// and its narrations.
struct GuideVoice {
    std::string folder;
    std::string voice;
    std::vector<Narration> narrations;
};

// The narration of every guide text of the manifest, in manifest order, for the language `folder`, then
// the lines a locked level card says ("finish_first_N": finish experiment N first), one for each experiment
// that opens another.
std::vector<Narration> guideNarrations(const std::vector<AssetRow>& rows, const Texts& texts,
                                       const std::string& folder = "");

// The phrases of a page: `heading` (may be empty) and then each line of `body`.
std::vector<Phrase> spokenPhrases(const std::string& heading, const std::string& body);

// The speech level of a voice recording: the root mean square of its loud parts (20 ms windows within
// 26 dB of the loudest), so pauses and breaths do not count.
double speechLevel(const std::vector<float>& samples, int rate);
inline constexpr double kSpeechLevel = 0.12;  // every narration is brought to this level

// Speaks (or takes from `cacheDir`) every narration of every language on up to `jobs` synthesiser
// processes, writes the files and each language's index into `outDir`, and removes narration files of
// texts that are gone. A missing synthesiser or voice is one line on stderr and an empty index for the
// languages it would speak; true unless something else failed (each failure is one line on stderr).
bool writeNarrations(const std::vector<GuideVoice>& languages, const std::string& outDir,
                     const std::string& cacheDir, unsigned jobs);

}  // namespace assetgen
