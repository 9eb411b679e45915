/*
 * Turns the text of the settings file into a BridgeSettings, starting from the built-in defaults
 * and replacing one only when a line's value passes its check. load reads the text and hands it to
 * parse, which looks a key up among the on/off switches first and then among the text fields,
 * whose rows name both the member to write and the check to run. A refused line is logged and the
 * loop goes on, so it costs no other setting.
 */
#include "game/bridge/settings.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/data/key_value_text.h"

namespace game {
namespace {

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
    // There must be exactly one '@' with text on both sides: "a@b" passes, while "@b", "a@" and
    // "a@b@c" are refused.
    if (at == 0 || at == std::string_view::npos || at + 1 == v.size() || v.find('@', at + 1) != v.npos)
        return false;
    return std::none_of(v.begin(), v.end(),
                        [](char c) { return c <= ' ' || c == '?' || c == '&' || c == ','; });
}

bool isPackageId(std::string_view v) {
    int parts = 0;
    size_t start = 0;
    // The <= lets an empty last part be seen, so "com.kids." and empty text are refused. After the
    // last part start is size() + 1, which ends the loop.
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
    // "com.vexlora.kids" counts three parts and passes; "kids" counts one and is refused.
    return parts >= 2;
}

bool isAppLovinKey(std::string_view v) {
    return v.size() == 86 && std::all_of(v.begin(), v.end(), [](char c) {
               return isLetter(c) || isDigit(c) || c == '-' || c == '_';
           });
}

bool isStartAppId(std::string_view v) { return v.size() == 9 && std::all_of(v.begin(), v.end(), isDigit); }

struct Field {
    std::string_view key;
    std::string BridgeSettings::*value;
    bool (*valid)(std::string_view);
    std::string_view expected;
};

// A new text setting needs a member in BridgeSettings and a row here. The last column completes
// the log line after "must be".
constexpr Field kFields[] = {
    {"store_page_link", &BridgeSettings::storePageLink, isWebLink, "an http(s) link"},
    {"support_mail", &BridgeSettings::supportMail, isMailAddress, "one mail address"},
    {"ad_config_server", &BridgeSettings::adConfigServer, isWebLink, "an http(s) address"},
    {"package_id", &BridgeSettings::packageId, isPackageId, "a dotted package name"},
    {"applovin_sdk_key", &BridgeSettings::appLovinSdkKey, isAppLovinKey, "86 letters, digits, '-' or '_'"},
    {"startapp_app_id", &BridgeSettings::startAppAppId, isStartAppId, "9 digits"},
};

// The on | off settings.
struct Switch {
    std::string_view key;
    bool BridgeSettings::*value;
};

constexpr Switch kSwitches[] = {
    {"guide_narration", &BridgeSettings::guideNarration},
    {"grown_up_gate", &BridgeSettings::grownUpGate},
    {"child_directed_ads", &BridgeSettings::childDirectedAds},
};

}  // namespace

BridgeSettings BridgeSettings::parse(std::string_view text, std::string_view source) {
    BridgeSettings settings;
    for (const vx::KeyValueLine& setting : vx::parseKeyValueText(text, source, "settings")) {
        const std::string_view key = setting.key;
        const std::string_view value = setting.value;
        const std::string& at = setting.where;
        // The desktop ad kit reads its own lines from the same file.
        if (key.starts_with("desktop_ads_")) continue;
        // Switches are settled before the text fields are searched; without the continue below,
        // their keys would be logged as unknown.
        const auto onOff = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                        [&](const Switch& sw) { return sw.key == key; });
        if (onOff != std::end(kSwitches)) {
            if (value == "on" || value == "off")
                settings.*(onOff->value) = value == "on";
            else
                vx::logError("settings", at + std::string(key) + " must be on or off; the default is used");
            continue;
        }
        const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const Field& f) { return f.key == key; });
        if (field == std::end(kFields)) {
            // An unknown key is raw file input and goes through quotedInput; the other messages
            // print a key only after it has matched a table entry.
            vx::logError("settings", at + "unknown key " + vx::quotedInput(key) + "; ignored");
        } else if (!field->valid(value)) {
            // The value itself is not logged: it may be a key.
            vx::logError("settings", at + std::string(key) + " must be " + std::string(field->expected) +
                                         "; the default is used");
        } else {
            settings.*(field->value) = std::string(value);
        }
    }
    return settings;
}

BridgeSettings BridgeSettings::load(const std::filesystem::path& file) {
    const auto text = vx::readKeyValueFile(file, "settings");
    // Without text to parse the caller still gets a usable object, holding the defaults.
    return text ? parse(*text, file.string()) : BridgeSettings{};
}

}  // namespace game
