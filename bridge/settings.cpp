/*
 * Fills a BridgeSettings from 'key = value' text. load() reads a whole file and hands it to
 * parse(), which looks each key up in one table that names the member to fill and the check its
 * value must pass. Problems are logged with source and line number and do not stop the reading, so
 * what is missing or malformed keeps its default.
 */
#include "bridge/settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace game {
namespace {

// '\r' counts as blank so that text with Windows line ends parses the same. The result is a view
// into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isWebLink(std::string_view v) {
    if (!v.starts_with("https://") && !v.starts_with("http://")) return false;
    return v.substr(v.find("://") + 3).size() > 0 &&
           std::none_of(v.begin(), v.end(), [](char c) { return c <= ' '; });
}

// One plain address: it is pasted into a mailto link, so characters that would start a header or a second
// address are refused.
bool isMailAddress(std::string_view v) {
    const auto at = v.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == v.size() || v.find('@', at + 1) != v.npos)
        return false;
    return std::none_of(v.begin(), v.end(),
                        [](char c) { return c <= ' ' || c == '?' || c == '&' || c == ','; });
}

bool isPackageId(std::string_view v) {
    int parts = 0;
    size_t start = 0;
    // '<=' lets the loop see the empty part after a trailing dot: "a.b." comes round with start ==
    // size() == 4 and is refused, as is an empty text. A good last part sets start to size() + 1,
    // which ends the loop.
    while (start <= v.size()) {
        const size_t end = std::min(v.find('.', start), v.size());
        const auto part = v.substr(start, end - start);
        if (part.empty() || !isLetter(part.front())) return false;
        if (!std::all_of(part.begin(), part.end(),
                         [](char c) { return isLetter(c) || isDigit(c) || c == '_'; }))
            return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}

bool isAppLovinKey(std::string_view v) {
    return v.size() == 86 && std::all_of(v.begin(), v.end(), [](char c) {
               return isLetter(c) || isDigit(c) || c == '-' || c == '_';
           });
}

bool isStartAppId(std::string_view v) { return v.size() == 9 && std::all_of(v.begin(), v.end(), isDigit); }

// One known setting: where its value goes, the check it must pass, and the words that complete
// "must be ..." in the log.
struct Field {
    std::string_view key;
    std::string BridgeSettings::*value;
    bool (*valid)(std::string_view);
    std::string_view expected;
};

constexpr Field kFields[] = {
    {"store_page_link", &BridgeSettings::storePageLink, isWebLink, "an http(s) link"},
    {"support_mail", &BridgeSettings::supportMail, isMailAddress, "one mail address"},
    {"ad_config_server", &BridgeSettings::adConfigServer, isWebLink, "an http(s) address"},
    {"package_id", &BridgeSettings::packageId, isPackageId, "a dotted package name"},
    {"applovin_sdk_key", &BridgeSettings::appLovinSdkKey, isAppLovinKey, "86 letters, digits, '-' or '_'"},
    {"startapp_app_id", &BridgeSettings::startAppAppId, isStartAppId, "9 digits"},
};

}  // namespace

BridgeSettings BridgeSettings::parse(std::string_view text, std::string_view source) {
    BridgeSettings settings;
    const std::string where(source);
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack its newline. Then end is the text's size, and removing end + 1
        // characters would be undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        const std::string at = where + ":" + std::to_string(lineNumber) + ": ";
        // Only the first '=' splits the line, so a link may carry further ones in its query.
        const size_t eq = line.find('=');
        if (eq == line.npos) {
            vx::logError("settings", at + "not a 'key = value' line; ignored");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const Field& f) { return f.key == key; });
        if (field == std::end(kFields)) {
            vx::logError("settings", at + "unknown key '" + std::string(key) + "'; ignored");
        } else if (!field->valid(value)) {
            // The value itself is not logged: it may be a key.
            vx::logError("settings", at + std::string(key) + " must be " + std::string(field->expected) +
                                         "; the default is used");
        } else {
            // An empty value fails each of the checks, so a key cannot be blanked from the text.
            // When a key stands twice, the later valid line wins.
            settings.*(field->value) = std::string(value);
        }
    }
    return settings;
}

BridgeSettings BridgeSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        vx::logError("settings", "cannot read " + file.string() + "; defaults are used");
        return {};
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the stream's fail bit, but str() is then empty and
    // parse() returns the defaults.
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

}  // namespace game
