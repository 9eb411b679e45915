// The guide's voices in the built pack, in every language: every page the guide popup reads has a
// narration file of its own, which decodes as the game's mixer decodes it and lasts between half a second
// and half a minute, as long as the index says, and all of them speak at the same level. A pack built
// where no speech synthesiser is installed has an empty index instead.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// "key = text" lines of the texts of a language.
std::map<std::string, std::string> sourceTexts(const std::string& language) {
    std::map<std::string, std::string> texts;
    std::ifstream in(fs::path(VX_ASSET_SOURCE_DIR) / "texts" / (language + ".txt"));
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        key.erase(key.find_last_not_of(" \t") + 1);
        texts[key] = line.substr(eq + 1);
    }
    return texts;
}

// The languages of the texts folder: English, the pack's own, and each translation.
std::vector<std::string> languages() {
    std::vector<std::string> codes{"en"};
    for (const auto& entry : fs::directory_iterator(fs::path(VX_ASSET_SOURCE_DIR) / "texts"))
        if (entry.path().extension() == ".txt" && entry.path().stem() != "en")
            codes.push_back(entry.path().stem().string());
    return codes;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The level of what a voice says, as the generator measures it: the root mean square of the 20 ms
// windows within 26 dB of the loudest.
double speechLevel(const Mix_Chunk& chunk) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk.abuf);
    const size_t count = chunk.alen / 2, window = 44100 / 50;
    std::vector<double> energies;
    double loudest = 0;
    for (size_t at = 0; at + window <= count; at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(samples[i]) * samples[i] / (32768.0 * 32768.0);
        energies.push_back(sum / double(window));
        loudest = std::max(loudest, energies.back());
    }
    double sum = 0;
    size_t counted = 0;
    for (double e : energies)
        if (e > loudest * std::pow(10.0, -2.6) && e > 0) sum += e, ++counted;
    return counted ? std::sqrt(sum / double(counted)) : 0;
}

TEST(NarrationPack, EveryGuidePageHasAVoiceOfItsOwnThatDecodes) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    std::map<std::string, std::vector<double>> levels;  // in dB, by language
    for (const std::string& language : languages()) {
        SCOPED_TRACE(language);
        const std::string folder = language == "en" ? "" : language + "/";
        auto index = vx::readPlist(bytesOf(kPack / folder / "Guide_Narration.plist"));
        ASSERT_TRUE(index) << index.error;
        const vx::PlistDict* root = index.value->asDict();
        ASSERT_NE(root, nullptr);
        const vx::PlistDict* texts = root->dict("texts");
        ASSERT_NE(texts, nullptr);
        if (texts->empty()) {
            ASSERT_FALSE(festivalInstalled())
                << "festival is installed, yet the pack was built without voices";
            VX_SKIP_OUTSIDE_CI("no speech synthesiser here: the pack has no narration");
        }
        const auto words = sourceTexts(language);
        std::set<std::string> files, pages;
        std::map<std::string, std::string> pageOfSound;
        for (const std::string& key : guidePages()) {
            SCOPED_TRACE(key);
            pages.insert(key);
            const vx::PlistDict* entry = texts->dict(key);
            ASSERT_NE(entry, nullptr) << "no narration for this page";
            const std::string file = entry->string("file");
            EXPECT_EQ(file, folder + "narration_" + key + ".mp3");
            EXPECT_TRUE(files.insert(file).second) << file << " serves two pages";
            // Two pages sound the same only when they say the same (two experiments share "Put the dish on
            // the table.").
            auto [same, fresh] = pageOfSound.emplace(bytesOf(kPack / file), key);
            if (!fresh) {
                EXPECT_EQ(words.at(key), words.at(same->second)) << file << " sounds like " << same->second;
            }
            Mix_Chunk* chunk = Mix_LoadWAV((kPack / file).c_str());
            ASSERT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
            const double seconds = chunk->alen / 2 / 44100.0;
            levels[language].push_back(20 * std::log10(speechLevel(*chunk)));
            Mix_FreeChunk(chunk);
            EXPECT_GE(seconds, 0.5);
            EXPECT_LE(seconds, 30.0);
            // The game lowers the music for as long as the index says.
            EXPECT_NEAR(entry->number("seconds"), seconds, 0.1);
        }
        for (const auto& [key, value] : texts->entries())
            EXPECT_TRUE(pages.count(key)) << key << " is no page";
    }
    Mix_CloseAudio();
    SDL_Quit();
    // Every voice at the same level: a child hears the guide as loud in either language.
    double lowest = 0, highest = -200;
    for (const auto& [language, dbs] : levels)
        for (double db : dbs) lowest = std::min(lowest, db), highest = std::max(highest, db);
    EXPECT_LT(highest - lowest, 2.0) << "levels from " << lowest << " to " << highest << " dB";
    for (const auto& [language, dbs] : levels) {
        double mean = 0;
        for (double db : dbs) mean += db / double(dbs.size());
        std::printf("speech level %s: %.2f dB (mean of %zu)\n", language.c_str(), mean, dbs.size());
    }
    std::printf("speech levels from %.2f to %.2f dB\n", lowest, highest);
}

}  // namespace
