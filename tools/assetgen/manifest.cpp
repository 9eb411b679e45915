/*
 * Turns the tab-separated manifest into AssetRow values, with each row's last field parsed into a
 * Params map. readManifest drops blank lines and comments, splits the rest and checks them before
 * keeping them in file order. Params stores plain text and converts to a number only when asked,
 * so a bad number surfaces as the caller's fallback and not as a parse error.
 */
#include "manifest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

Params Params::parse(const std::string& text) {
    Params p;
    if (text == "-") return p;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ';')) {
        // Splits at the first '=', so "a=b=c" gives a the value "b=c". A repeated key keeps its
        // last value.
        auto eq = item.find('=');
        if (eq == std::string::npos) {
            if (!item.empty()) p.values_.insert_or_assign(item, std::string(1, '1'));  // a bare flag
        } else {
            p.values_[item.substr(0, eq)] = item.substr(eq + 1);
        }
    }
    return p;
}

std::string Params::str(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

double Params::num(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // strtod reads a leading number, so "12px" gives 12; text that starts with no number leaves
    // end at the start and yields the fallback.
    return end == it->second.c_str() ? fallback : v;
}

// Keeps empty fields, so "a", two tabs and "b" give three fields; the exact count check in
// readManifest depends on that.
static std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

std::optional<std::vector<AssetRow>> readManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<AssetRow> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so messages and AssetRow::line match the line in the
        // file.
        ++number;
        // Files with CRLF endings would otherwise leave a carriage return in the last field, the
        // parameters.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto f = splitTabs(line);
        if (f.size() != 7) {
            std::fprintf(stderr, "%s:%d: expected 7 tab-separated fields, found %zu\n", path.c_str(), number,
                         f.size());
            continue;
        }
        AssetRow row;
        row.name = f[0];
        row.kind = f[1];
        row.sheet = f[2] == "-" ? "" : f[2];
        row.width = f[3] == "-" ? 0 : std::atoi(f[3].c_str());
        row.height = f[4] == "-" ? 0 : std::atoi(f[4].c_str());
        row.painter = f[5];
        row.params = Params::parse(f[6]);
        row.line = number;
        // Only painted kinds need a size; for others "-" is stored as 0.
        bool drawn = row.kind == "image" || row.kind == "frame";
        if (drawn && (row.width <= 0 || row.height <= 0 || row.width > 4096 || row.height > 4096)) {
            std::fprintf(stderr, "%s:%d: %s needs a size between 1 and 4096\n", path.c_str(), number,
                         row.name.c_str());
            continue;
        }
        if (row.kind == "frame" && row.sheet.empty()) {
            std::fprintf(stderr, "%s:%d: frame %s names no sheet\n", path.c_str(), number, row.name.c_str());
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace assetgen
