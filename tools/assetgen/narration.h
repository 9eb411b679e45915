#pragma once
// The guide's spoken texts. Every text the guide popup shows (the manifest's "text.guide" rows with
// role=body) is read aloud by festival with the cmu_us_slt_arctic_hts voice and stored in the pack as
// "narration_<text key>.mp3". The index "Guide_Narration.plist" maps each text key to its file and its
// length, and is written even when nothing could be spoken (then it lists no text), so the game can tell
// a pack without voices from a broken one.
//
// A parent reads a page as it stands: first the words in the page's heading band (the title on the start
// page, "You need" over the materials, "Step 3" over a step), then the text line by line. Line breaks and
// list bullets become pauses, numbers are read as words.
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
    std::string words;      // plain ASCII, as the synthesiser is to say it
    double pauseAfter = 0;  // seconds of silence before the next phrase
};

struct Narration {
    std::string key;   // the text key, e.g. "step_4_10"
    std::string file;  // "narration_step_4_10.mp3"
    std::vector<Phrase> phrases;
};

// The narration of every guide text of the manifest, in manifest order, then the lines a locked level card
// says ("finish_first_N": finish experiment N first), one for each experiment that opens another.
std::vector<Narration> guideNarrations(const std::vector<AssetRow>& rows, const Texts& texts);

// The phrases of a page: `heading` (may be empty) and then each line of `body`.
std::vector<Phrase> spokenPhrases(const std::string& heading, const std::string& body);

// 0..999999 in English words ("twenty-one").
std::string numberWords(long n);

// Speaks (or takes from `cacheDir`) every narration on up to `jobs` synthesiser processes, writes the files
// and the index into `outDir`, and removes narration files of texts that are gone. A missing synthesiser
// or voice is one line on stderr and an empty index; true unless something else failed (each failure is
// one line on stderr).
bool writeNarrations(const std::vector<Narration>& narrations, const std::string& outDir,
                     const std::string& cacheDir, unsigned jobs);

}  // namespace assetgen
