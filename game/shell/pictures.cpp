#include "game/shell/pictures.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/start_options.h"
#include "engine/ui/menu.h"
#include "engine/ui/progress_bar.h"

namespace game::pictures {

namespace {

constexpr const char* kTag = "pictures";
constexpr const char* kForceVariable = "VX_PICTURE_DENSITY";
// Above this many window pixels on a design unit, pictures at one texel per unit look soft.
constexpr float kDenseAbove = 1.3f;

// The density the start option or the environment forces; 0 for none. A bad value is one log line, not
// one at every refit.
int forcedDensity() {
    if (const int option = vx::startOptions().pictureDensity) return option;
    const char* value = std::getenv(kForceVariable);
    if (!value || !*value) return 0;
    const std::string_view text(value);
    int density = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), density);
    if (error != std::errc() || end != text.data() + text.size() || (density != 1 && density != 2)) {
        static std::string reported;
        if (reported != text)
            vx::logError(kTag, std::string(kForceVariable) + " must be 1 or 2, not " + vx::quotedInput(text) +
                                   "; the display decides");
        reported = text;
        return 0;
    }
    return density;
}

int chosenDensity() {
    return densityFor(vx::director().viewScale(), vx::assetSource().hasDenseSet(), forcedDensity());
}

// `shown` read anew when it is one of the pictures `images` or of the sheet frames `frames`.
std::optional<vx::SpriteFrame> anew(const vx::SpriteFrame& shown, const std::set<std::string>& images,
                                    const std::set<std::string>& frames) {
    // a frame lies in its sheet's page; a picture of the same name is its own texture
    const bool frame = shown.texture && shown.texture->name() != shown.name;
    if (frame && frames.count(shown.name)) return vx::frames().frame(shown.name);
    if (!frame && images.count(shown.name))
        return vx::SpriteFrame::wholeTexture(vx::textures().texture(shown.name), shown.name);
    return std::nullopt;
}

// Every sprite, bar and menu item of the tree under `node` that shows one of the pictures `images` or of
// the sheet frames `frames` shows it anew.
void showAgain(vx::Node& node, const std::set<std::string>& images, const std::set<std::string>& frames) {
    if (auto* sprite = dynamic_cast<vx::Sprite*>(&node)) {
        if (auto frame = anew(sprite->spriteFrame(), images, frames)) sprite->setSpriteFrame(*frame);
    } else if (auto* bar = dynamic_cast<vx::ProgressBar*>(&node)) {
        if (auto frame = anew(bar->spriteFrame(), images, frames)) bar->setSpriteFrame(*frame);
    } else if (auto* item = dynamic_cast<vx::MenuItemImage*>(&node)) {
        item->showAgain(
            [&](const vx::SpriteFrame& shown) { return anew(shown, images, frames).value_or(shown); });
    }
    for (const auto& child : node.children()) showAgain(*child, images, frames);
}

// Reads from the set of `density`; the pictures that now read other files are read again.
void use(int density) {
    if (density == vx::assetSource().density()) return;
    vx::assetSource().setDensity(density);
    std::set<std::string> moved;
    for (const std::string& name : vx::textures().movedPictures()) moved.insert(name);
    for (const std::string& name : vx::frames().movedSheets()) moved.insert(name);
    readAgainInScene(moved);
}

void announce() {
    const int density = vx::assetSource().density();
    vx::logInfo(
        kTag, "pictures at " + std::to_string(density) + (density == 1 ? " texel" : " texels") + " per unit");
}

}  // namespace

int densityFor(float pixelsPerUnit, bool packHasDenseSet, int forced) {
    if (forced == 1 || forced == 2) return forced;
    return packHasDenseSet && pixelsPerUnit > kDenseAbove ? 2 : 1;
}

void start() {
    use(chosenDensity());
    announce();
}

void refit() {
    const int before = vx::assetSource().density();
    use(chosenDensity());
    if (vx::assetSource().density() != before) announce();
}

void readAgainInScene(const std::set<std::string>& names) {
    std::set<std::string> frames;  // of the sheets read again
    for (const std::string& name : names) {
        // a frame sheet, or a picture (each reload does nothing for a name its cache does not hold)
        std::vector<std::string> sheetFrames = vx::frames().reloadSheet(name);
        if (sheetFrames.empty()) vx::textures().reload(name);
        frames.insert(sheetFrames.begin(), sheetFrames.end());
    }
    if (vx::Node* scene = vx::director().runningScene()) showAgain(*scene, names, frames);
}

}  // namespace game::pictures
