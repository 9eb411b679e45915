#pragma once
// Reading the built pack and the manifest it was drawn from, for the checks that go through the engine's
// own readers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pack {

inline const std::filesystem::path kPack = VX_ASSET_PACK_DIR;

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
    const std::string s = readText(p);
    return {s.begin(), s.end()};
}

struct Row {
    std::string name, kind, sheet;
    int width = 0, height = 0;  // design units; 0 for "-"
};

// The manifest's rows, in its order.
inline std::vector<Row> manifestRows() {
    std::vector<Row> rows;
    std::ifstream in(std::filesystem::path(VX_ASSET_SOURCE_DIR) / "manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) f.push_back(field);
        if (f.size() != 7) continue;
        auto units = [](const std::string& v) { return v == "-" ? 0 : std::stoi(v); };
        rows.push_back({f[0], f[1], f[2], units(f[3]), units(f[4])});
    }
    return rows;
}

}  // namespace pack
