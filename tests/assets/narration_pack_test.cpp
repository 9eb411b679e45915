// The guide's voices in the built pack: every page the guide popup reads has a narration file of its own,
// which decodes as the game's mixer decodes it and lasts between half a second and half a minute, as long
// as the index says. A pack built where no speech synthesiser is installed has an empty index instead.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/plist.h"
#include "game/frame/Common_Class.h"
#include "tests/support/skip_outside_ci.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = VX_ASSET_PACK_DIR;

bool festivalInstalled() {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        if (!dir.empty() && access((fs::path(dir) / "festival").c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The text keys of every page of every guide, as the popup names them, and the lines of the locked cards.
std::vector<std::string> guidePages() {
    std::vector<std::string> keys;
    for (int n = 1; n <= game::kExperimentCount; ++n) {
        const std::string N = std::to_string(n);
        keys.push_back("start_" + N);
        keys.push_back("materials_" + N);
        for (int s = 1; s <= game::experimentRow(n)->steps; ++s)
            keys.push_back("step_" + N + "_" + std::to_string(s));
        keys.push_back("end_" + N);
        // What a locked level card says: finish this one first.
        if (n < game::kExperimentCount) keys.push_back("finish_first_" + N);
    }
    return keys;
}

// "key = text" lines of the English texts.
std::map<std::string, std::string> englishTexts() {
    std::map<std::string, std::string> texts;
    std::ifstream in(fs::path(VX_ASSET_SOURCE_DIR) / "texts" / "en.txt");
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        key.erase(key.find_last_not_of(" \t") + 1);
        texts[key] = line.substr(eq + 1);
    }
    return texts;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NarrationPack, EveryGuidePageHasAVoiceOfItsOwnThatDecodes) {
    auto index = vx::readPlist(bytesOf(kPack / "Guide_Narration.plist"));
    ASSERT_TRUE(index) << index.error;
    const vx::PlistDict* root = index.value->asDict();
    ASSERT_NE(root, nullptr);
    const vx::PlistDict* texts = root->dict("texts");
    ASSERT_NE(texts, nullptr);
    if (texts->empty()) {
        ASSERT_FALSE(festivalInstalled()) << "festival is installed, yet the pack was built without voices";
        VX_SKIP_OUTSIDE_CI("no speech synthesiser here: the pack has no narration");
    }

    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    const auto english = englishTexts();
    std::set<std::string> files, pages;
    std::map<std::string, std::string> pageOfSound;
    for (const std::string& key : guidePages()) {
        SCOPED_TRACE(key);
        pages.insert(key);
        const vx::PlistDict* entry = texts->dict(key);
        ASSERT_NE(entry, nullptr) << "no narration for this page";
        const std::string file = entry->string("file");
        EXPECT_TRUE(files.insert(file).second) << file << " serves two pages";
        // Two pages sound the same only when they say the same (two experiments share "Put the dish on the
        // table.").
        auto [same, fresh] = pageOfSound.emplace(bytesOf(kPack / file), key);
        if (!fresh) {
            EXPECT_EQ(english.at(key), english.at(same->second)) << file << " sounds like " << same->second;
        }
        Mix_Chunk* chunk = Mix_LoadWAV((kPack / file).c_str());
        ASSERT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        const double seconds = chunk->alen / 2 / 44100.0;
        Mix_FreeChunk(chunk);
        EXPECT_GE(seconds, 0.5);
        EXPECT_LE(seconds, 30.0);
        // The game lowers the music for as long as the index says.
        EXPECT_NEAR(entry->number("seconds"), seconds, 0.1);
    }
    for (const auto& [key, value] : texts->entries()) EXPECT_TRUE(pages.count(key)) << key << " is no page";
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
