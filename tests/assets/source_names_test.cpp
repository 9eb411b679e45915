// Every asset name the game's code loads is an asset of the manifest, so a mistyped name fails here rather
// than leaving a hole in a child's screen. The game's sources are scanned for string literals that end in an
// asset extension; a literal with "%d" holes stands for the names it is formatted into and must fit at least
// one manifest name with digits in each hole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSourceRoot = VX_GAME_SOURCE_DIR;
const fs::path kManifest = VX_ASSET_MANIFEST;
// The folders of the game's own code, relative to the source root.
const char* const kGameFolders[] = {"game"};
const char* const kAssetExtensions[] = {".png", ".plist", ".mp3", ".json", ".atlas"};

struct Literal {
    std::string text;  // as written between the quotes, escapes left as they stand
    int line = 0;      // where it starts, from 1
};

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of C++ source text, outside comments and character literals; raw strings included.
std::vector<Literal> stringLiterals(std::string_view code) {
    std::vector<Literal> found;
    int line = 1;
    size_t i = 0;
    // Advances past code[i], counting lines.
    const auto step = [&] {
        if (code[i++] == '\n') ++line;
    };
    // Moves i just past the next `end` (or to the end of the text); returns what lay before it.
    const auto skipPast = [&](std::string_view end) {
        const size_t start = i;
        while (i < code.size() && code.substr(i, end.size()) != end) step();
        const std::string_view inside = code.substr(start, i - start);
        for (size_t k = 0; k < end.size() && i < code.size(); ++k) step();
        return inside;
    };
    while (i < code.size()) {
        const char c = code[i];
        if (code.substr(i, 2) == "//") {
            skipPast("\n");
        } else if (code.substr(i, 2) == "/*") {
            skipPast("*/");
        } else if (c == '"' || c == '\'') {
            const int startLine = line;
            const size_t start = ++i;
            while (i < code.size() && code[i] != c && code[i] != '\n') {
                if (code[i] == '\\' && i + 1 < code.size()) step();
                step();
            }
            if (c == '"') found.push_back({std::string(code.substr(start, i - start)), startLine});
            if (i < code.size()) step();
        } else if (isIdentifierChar(c)) {
            // A whole word at once, so a quote after a name is seen with it; a number keeps its digit
            // separators (1'000), which would otherwise open a character literal.
            const size_t start = i;
            const bool number = std::isdigit(static_cast<unsigned char>(c));
            while (i < code.size() &&
                   (isIdentifierChar(code[i]) || (number && (code[i] == '\'' || code[i] == '.'))))
                step();
            const std::string_view word = code.substr(start, i - start);
            const bool rawPrefix =
                word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
            if (rawPrefix && i < code.size() && code[i] == '"') {
                const int startLine = line;
                step();
                const std::string delimiter(skipPast("("));
                found.push_back({std::string(skipPast(")" + delimiter + "\"")), startLine});
            }
        } else {
            step();
        }
    }
    return found;
}

bool isAssetName(std::string_view text) {
    return std::any_of(std::begin(kAssetExtensions), std::end(kAssetExtensions),
                       [&](const char* extension) { return text.ends_with(extension); });
}

// True when `name` is `pattern` with one or more decimal digits in place of each "%d".
bool fitsPattern(std::string_view pattern, std::string_view name) {
    const size_t hole = pattern.find("%d");
    if (hole == std::string_view::npos) return pattern == name;
    if (name.substr(0, hole) != pattern.substr(0, hole)) return false;
    name.remove_prefix(hole);
    pattern.remove_prefix(hole + 2);
    for (size_t digits = 1;
         digits <= name.size() && std::isdigit(static_cast<unsigned char>(name[digits - 1])); ++digits)
        if (fitsPattern(pattern, name.substr(digits))) return true;
    return false;
}

bool inManifest(const std::string& literal, const std::set<std::string>& names) {
    if (literal.find("%d") == std::string::npos) return names.count(literal) > 0;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return fitsPattern(literal, n); });
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first column of every row of the manifest.
std::set<std::string> manifestNames() {
    std::set<std::string> names;
    std::istringstream in(readText(kManifest));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.insert(line.substr(0, line.find('\t')));
    return names;
}

TEST(SourceAssetNames, EveryNameTheGameLoadsIsInTheManifest) {
    const std::set<std::string> names = manifestNames();
    ASSERT_FALSE(names.empty()) << "cannot read " << kManifest;

    std::vector<fs::path> sources;
    for (const char* folder : kGameFolders) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(kSourceRoot / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto extension = it->path().extension();
            if (it->is_regular_file() && (extension == ".cpp" || extension == ".h"))
                sources.push_back(it->path());
        }
    }
    std::sort(sources.begin(), sources.end());
    ASSERT_FALSE(sources.empty()) << "no game sources under " << kSourceRoot;

    int assetLiterals = 0;
    std::string unknown;
    for (const auto& file : sources) {
        for (const Literal& literal : stringLiterals(readText(file))) {
            if (!isAssetName(literal.text)) continue;
            ++assetLiterals;
            if (!inManifest(literal.text, names))
                unknown += "\n  " + fs::relative(file, kSourceRoot).string() + ":" +
                           std::to_string(literal.line) + ": \"" + literal.text + "\"";
        }
    }
    // Guards the scan itself: a scanner that finds nothing would pass everything.
    EXPECT_GT(assetLiterals, 0) << "no asset names found in the game's sources";
    EXPECT_TRUE(unknown.empty()) << "asset names the code loads but " << kManifest.filename().string()
                                 << " lacks:" << unknown;
}

TEST(SourceAssetNames, ScannerFindsLiteralsOutsideCommentsAndCharacters) {
    const std::string code =
        "// \"in_a_comment.png\"\n"
        "auto a = \"first.png\"; /* \"in_a_block.png\"\n"
        "   still a comment */ char q = '\"'; auto b = \"say \\\"hi\\\".mp3\";\n"
        "int n = 1'000; auto c = R\"x(raw \"quoted\".json)x\"; auto d = BAR\"after.atlas\";\n";
    std::vector<std::pair<std::string, int>> got;
    for (const Literal& l : stringLiterals(code)) got.emplace_back(l.text, l.line);
    const std::vector<std::pair<std::string, int>> expected = {
        {"first.png", 2}, {"say \\\"hi\\\".mp3", 3}, {"raw \"quoted\".json", 4}, {"after.atlas", 4}};
    EXPECT_EQ(got, expected);
}

TEST(SourceAssetNames, PatternsFitNamesWithDigitsInEachHole) {
    struct Case {
        const char* pattern;
        const char* name;
        bool fits;
    };
    const Case cases[] = {
        {"Ani_%d.png", "Ani_12.png", true},        {"Step_%d_%d.png", "Step_10_3.png", true},
        {"Step_%d_%d.png", "Step_103.png", false},  // each hole needs its own digits
        {"Ani_%d.png", "Ani_.png", false},         {"Ani_%d.png", "Ani_x.png", false},
        {"Ani_%d.png", "Ani_1.plist", false},      {"Ani_1.png", "Ani_1.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitsPattern(c.pattern, c.name), c.fits) << c.pattern << " ~ " << c.name;
}

}  // namespace
