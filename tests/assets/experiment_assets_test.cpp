// What every row of the experiment table needs from the pack: its level card and the card's animated
// frames (named by the row's pattern), the heading over its work area, the guide's pages and the texts
// they are drawn from. Each picture must be a manifest row (so a clean build makes it), be in the pack and
// show something: a missing picture shows the magenta placeholder, a blank one nothing at all.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/key_value_text.h"
#include "engine/resources/animation.h"
#include "game/shell/experiment_table.h"

namespace fs = std::filesystem;

namespace {

// Works out from an experiment's table row which pictures and texts it needs, then reports each
// one that the pack lacks or that shows nothing. needsOf() turns the row into names, and
// problemsOf() checks those names against a Pack: manifest names, files in a folder and loaded
// texts. The first test runs this over the whole table on the built pack. BrokenCard runs it on a
// private copy of the first row's pictures, damages the copy step by step and expects the matching
// message, which tests the check itself.
const fs::path kSource = VX_ASSET_SOURCE_DIR;

std::string numbered(std::string_view pattern, int n) { return vx::numberedNames(pattern, n, n).front(); }

// The pictures and text keys experiment `row` needs, by name.
struct Needs {
    std::vector<std::string> pictures, texts;
};

// A row with 4 card frames and 2 steps needs 4 + 6 + 2 = 12 pictures and 4 + 2 = 6 texts; frames
// and steps both count from 1.
Needs needsOf(const game::ExperimentRow& row) {
    const int n = row.number;
    const std::string N = std::to_string(n);
    Needs needs;
    needs.pictures = vx::numberedNames(row.card.framePattern, 1, row.card.frames);
    for (const char* pattern :
         {"Level_Main_%d.png", "View_%d_Heading.png", "Common_Heading_%d.png", "Common_Start_Text_%d.png",
          "Common_Materials_Text_%d.png", "Common_End_Text_%d.png"})
        needs.pictures.push_back(numbered(pattern, n));
    needs.texts = {"heading_" + N, "start_" + N, "materials_" + N, "end_" + N};
    for (int step = 1; step <= row.steps; ++step) {
        needs.pictures.push_back("Common_Step_Text_" + N + "_" + std::to_string(step) + ".png");
        needs.texts.push_back("step_" + N + "_" + std::to_string(step));
    }
    return needs;
}

// Empty when the picture decodes and is neither transparent nor of one colour all over.
std::string pictureProblem(const fs::path& file) {
    png_image image;
    // libpng's simplified API wants the struct zeroed and the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return "does not decode";
    // Set between the two read calls, this makes libpng convert the picture to four bytes a pixel,
    // which the loop below counts on.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return "does not decode";
    const unsigned char* first = nullptr;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Colour hidden under zero alpha is not seen, so it must not count as a second colour: one
        // flat red dot on a clear background is still one colour all over.
        if (rgba[i + 3] == 0) continue;
        if (!first) first = &rgba[i];
        if (std::memcmp(&rgba[i], first, 4) != 0) return "";
    }
    return first ? "is one colour all over" : "is fully transparent";
}

// `rgba` holds red in its top byte and alpha in its lowest: 0xFF00FFFF is written as FF 00 FF FF,
// opaque magenta. Returns void because ASSERT_TRUE needs that.
void writePicture(const fs::path& file, int width, int height, std::uint32_t rgba) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        for (int shift : {24, 16, 8, 0}) pixels.push_back((rgba >> shift) & 0xFF);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << file;
}

// Where a pack is checked: the folder, the names the manifest gives pictures, and the texts.
struct Pack {
    fs::path folder;
    std::set<std::string> manifestPictures;
    std::map<std::string, std::string> texts;
};

// One line per thing experiment `row` lacks.
std::vector<std::string> problemsOf(const game::ExperimentRow& row, const Pack& pack) {
    std::vector<std::string> problems;
    const Needs needs = needsOf(row);
    for (const auto& name : needs.pictures) {
        // The checks run from manifest to file to content and stop at the first that fails, so a
        // picture gives one line at most, and only an existing file is decoded.
        if (!pack.manifestPictures.count(name))
            problems.push_back(name + " is not in the manifest");
        else if (!fs::exists(pack.folder / name))
            problems.push_back(name + " is not in the pack");
        else if (std::string p = pictureProblem(pack.folder / name); !p.empty())
            problems.push_back(name + " " + p);
    }
    for (const auto& key : needs.texts) {
        auto it = pack.texts.find(key);
        if (it == pack.texts.end() || it->second.empty()) problems.push_back("the texts lack " + key);
    }
    return problems;
}

// Keeps the names of image rows only; blank lines, # lines and rows with no second field are
// skipped.
std::set<std::string> manifestPictures(const fs::path& manifest) {
    std::set<std::string> names;
    std::ifstream in(manifest);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, kind;
        if (line.empty() || line[0] == '#' || !std::getline(fields, name, '\t') ||
            !std::getline(fields, kind, '\t'))
            continue;
        if (kind == "image") names.insert(name);
    }
    return names;
}

std::map<std::string, std::string> readTexts(const fs::path& file) {
    std::map<std::string, std::string> texts;
    // An unreadable file leaves the map empty, so each needed text is then reported as lacking.
    const auto text = vx::readKeyValueFile(file, "");
    if (text)
        for (const auto& line : vx::parseKeyValueText(*text, file.string(), "")) texts[line.key] = line.value;
    return texts;
}

const Pack& builtPack() {
    // Read once, on the first call, and shared by the tests; it is const, so BrokenCard edits a
    // copy.
    static const Pack pack{VX_ASSET_PACK_DIR, manifestPictures(kSource / "manifest.tsv"),
                           readTexts(kSource / "texts" / "en.txt")};
    return pack;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

TEST(ExperimentAssets, EveryRowHasItsPicturesAndTextsInThePack) {
    for (const auto& row : game::kExperimentTable)
        EXPECT_TRUE(problemsOf(row, builtPack()).empty())
            << "experiment " << row.number << ":" << joined(problemsOf(row, builtPack()));
}

// The ways a card broke unnoticed before, each on a copy of the built pack's row 1, must be caught.
class BrokenCard : public ::testing::Test {
  protected:
    void SetUp() override {
        pack_ = builtPack();
        // From here pack_ points at the scratch folder, so removing or overwriting a file there
        // leaves the built pack as it was.
        pack_.folder = fs::temp_directory_path() / ("vx_broken_card_" + std::to_string(::getpid()));
        fs::create_directories(pack_.folder);
        for (const auto& name : needsOf(row_).pictures)
            fs::copy_file(builtPack().folder / name, pack_.folder / name,
                          fs::copy_options::overwrite_existing);
        ASSERT_EQ(joined(problemsOf(row_, pack_)), "") << "the copy itself is incomplete";
    }
    void TearDown() override { fs::remove_all(pack_.folder); }

    // Looks for the exact line among all problems, so damage left from an earlier step does not
    // disturb a later one.
    void expectProblem(const std::string& problem) {
        const auto problems = problemsOf(row_, pack_);
        EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end())
            << "wanted: " << problem << "\ngot:" << joined(problems);
    }

    game::ExperimentRow row_ = game::kExperimentTable[0];
    Pack pack_;
};

// The steps share pack_ and row_ and run in order: the first two undo their change, while the
// later ones leave the card frame missing, then blank, then flat.
TEST_F(BrokenCard, IsCaught) {
    const std::string frame = numbered(row_.card.framePattern, 1);
    {
        SCOPED_TRACE("the card frame's manifest row removed");
        pack_.manifestPictures.erase(frame);
        expectProblem(frame + " is not in the manifest");
        pack_.manifestPictures.insert(frame);
    }
    {
        SCOPED_TRACE("the row's frame pattern names pictures nobody made");
        game::ExperimentRow renamed = row_;
        renamed.card.framePattern = "Level_1_Card_%d.png";
        std::swap(row_, renamed);
        expectProblem("Level_1_Card_1.png is not in the manifest");
        std::swap(row_, renamed);
    }
    {
        SCOPED_TRACE("the picture left out of the pack");
        fs::remove(pack_.folder / frame);
        expectProblem(frame + " is not in the pack");
    }
    {
        SCOPED_TRACE("a painter without a drawing for the level, or a flat one");
        writePicture(pack_.folder / frame, 48, 33, 0x00000000);
        expectProblem(frame + " is fully transparent");
        writePicture(pack_.folder / frame, 48, 33, 0xFF00FFFF);
        expectProblem(frame + " is one colour all over");
    }
    {
        SCOPED_TRACE("a text missing");
        // The key is literal while needsOf() builds it from the row's number, so the table's first
        // row has to be number 1.
        pack_.texts.erase("heading_1");
        expectProblem("the texts lack heading_1");
    }
}

}  // namespace
