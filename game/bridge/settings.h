#pragma once
// Settings of the native bridge, the ad mediation and the guide, read once at start from config/vexlora.ini
// ("key = value" lines, "#" starts a comment line). Immutable afterwards, so any thread may read a copy.

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

struct BridgeSettings {
    // "store_page_link": the app's page in the app store (http or https).
    std::string storePageLink = "https://play.google.com/store/apps/details?id=com.vexlora.kids";
    // "support_mail": the address the review mail goes to.
    std::string supportMail = "support@vexlora.example";
    // "ad_config_server": where the ad mediation posts its configuration request (http or https).
    std::string adConfigServer = "https://ads.vexlora.example";
    // "package_id": the app's dotted package identifier, sent with the configuration request.
    std::string packageId = "com.vexlora.kids";
    // "applovin_sdk_key": 86 letters, digits, '-' or '_'. No key is built in: empty unless the file gives
    // one.
    std::string appLovinSdkKey;
    // "startapp_app_id": 9 decimal digits. Empty unless the file gives one.
    std::string startAppAppId;
    // "guide_narration": "on" or "off"; off keeps the guide popup silent (no spoken texts).
    bool guideNarration = true;
    // "grown_up_gate": on | off. On, a link out of the game opens only after a grown-up answered the
    // gate's question.
    bool grownUpGate = true;
    // "child_directed_ads": on | off. On, every ad network is told that the audience is children: requests
    // are child-directed and not personalised (the ad kit at start, the host through isChildDirected).
    bool childDirectedAds = true;

    // Reads the file; a missing file, a malformed line, an unknown key or a bad value logs one line under
    // "settings" and leaves that setting at its default.
    static BridgeSettings load(const std::filesystem::path& file);
    // The same for text already in memory; source names it in log lines.
    static BridgeSettings parse(std::string_view text, std::string_view source);
};

}  // namespace game
