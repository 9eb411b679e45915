#pragma once
// The words drawn into the pack, read from a text file of "key = text" lines, so a translation needs
// only another file. "\n" in a text is a line break; lines starting with "#" are comments.

#include <map>
#include <optional>
#include <string>

namespace assetgen {

class Texts {
  public:
    static std::optional<Texts> read(const std::string& path);
    // The text of key; a missing key is reported once on stderr and gives the key itself.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace assetgen
