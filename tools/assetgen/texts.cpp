/*
 * Parses "key = text" lines into one language's table and fills a translation's gaps from a base
 * language. A file that cannot be opened yields nullopt, while a malformed line is reported and
 * skipped. get() answers a missing key with the key itself, so base texts show up only after
 * translationOver() has merged them in.
 */
#include "texts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace assetgen {

static std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::optional<Texts> Texts::read(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Texts texts;
    // The file name without its extension names the language: "lang/de.txt" gives "de".
    texts.language_ = std::filesystem::path(path).stem().string();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first '=', so "sum = 1 + 1 = 2" keeps "1 + 1 = 2" as its text.
        auto eq = t.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "%s:%d: expected \"key = text\"\n", path.c_str(), number);
            continue;
        }
        std::string value = trim(t.substr(eq + 1));
        std::string unescaped;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
                unescaped += '\n';
                ++i;
            } else {
                unescaped += value[i];
            }
        }
        // A key repeated later in the file replaces the earlier text.
        texts.values_[trim(t.substr(0, eq))] = unescaped;
    }
    return texts;
}

std::string Texts::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it != values_.end()) return it->second;
    // Shared by all Texts objects and threads, so a key missing in two languages is reported once.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(key).second) std::fprintf(stderr, "texts: no text for key \"%s\"\n", key.c_str());
    return key;
}

std::vector<std::string> Texts::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

Texts translationOver(const Texts& base, const Texts& translation) {
    // Starting from the copy keeps the translation's language and any keys the base lacks.
    Texts merged = translation;
    for (const std::string& key : base.keys()) {
        if (merged.has(key)) continue;
        std::fprintf(stderr, "texts %s: no text for key \"%s\", the %s text stands\n",
                     translation.language().c_str(), key.c_str(), base.language().c_str());
        merged.set(key, base.get(key));
    }
    return merged;
}

}  // namespace assetgen
