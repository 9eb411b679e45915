#pragma once
// The words drawn into the pack, read from a text file of "key = text" lines, so a translation needs
// only another file. "\n" in a text is a line break; lines starting with "#" are comments.
//
// A file is one language, named by the file's stem ("en.txt", "it.txt"). Besides the words it holds two
// settings of the language: "voice", the festival voice that reads its guide, and "flag", the flag the
// settings overlay shows for it (see paintFlag in paint_ui.cpp).

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

class Texts {
  public:
    static std::optional<Texts> read(const std::string& path);
    // The text of key; a missing key is reported once on stderr and gives the key itself.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    std::vector<std::string> keys() const;
    // The language code: the file's stem ("it" for "it.txt"), or as set.
    const std::string& language() const { return language_; }
    void setLanguage(std::string code) { language_ = std::move(code); }

  private:
    std::map<std::string, std::string> values_;
    std::string language_;
};

// The texts one painter reads, noting the keys it asks for, so the generator knows which pictures have
// words in them and draws those again for each translation. Copies share the notes.
class TextLookup {
  public:
    TextLookup(const Texts& texts, std::set<std::string>* asked = nullptr) : texts_(&texts), asked_(asked) {}
    std::string get(const std::string& key) const {
        if (asked_) asked_->insert(key);
        return texts_->get(key);
    }
    bool has(const std::string& key) const { return texts_->has(key); }

  private:
    const Texts* texts_;
    std::set<std::string>* asked_;
};

// A translation read over the base language: every key the translation lacks keeps the base's text, after
// one line on stderr.
Texts translationOver(const Texts& base, const Texts& translation);

}  // namespace assetgen
