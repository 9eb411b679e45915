#pragma once
// The asset manifest: one row per asset of the pack, read from a tab-separated file.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// Painter parameters, "key=value;key=value" in the manifest.
class Params {
  public:
    static Params parse(const std::string& text);
    std::string str(const std::string& key, const std::string& fallback = "") const;
    double num(const std::string& key, double fallback = 0) const;
    int integer(const std::string& key, int fallback = 0) const {
        return static_cast<int>(num(key, fallback));
    }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

  private:
    std::map<std::string, std::string> values_;
};

struct AssetRow {
    std::string name;
    std::string kind;   // image, frame, sheet, particle, sound, skeleton, atlas, data
    std::string sheet;  // the frame sheet of a frame row, else empty
    int width = 0;      // design units = texels
    int height = 0;
    std::string painter;
    Params params;
    int line = 0;
};

// Reads the manifest; a malformed line is reported on stderr and skipped. Returns nullopt if the file
// cannot be read.
std::optional<std::vector<AssetRow>> readManifest(const std::string& path);

}  // namespace assetgen
