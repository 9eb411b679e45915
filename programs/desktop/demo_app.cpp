/*
 * Builds a small scene of squares and connects it to input. The registry is given a factory, and
 * the application it makes does its work in onStart: it counts the start, fits the design area to
 * the window, fills one centred layer, attaches the listeners and runs the scene last. Touches are
 * converted to that layer's coordinates, so square positions and logged points share the same
 * design units.
 */
#include "programs/desktop/demo_app.h"

#include <cmath>
#include <string>

#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/scene/sprite.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"

namespace vx {
namespace {

constexpr Size kDesign{1136, 640};

TexturePtr solidTexture(const std::string& name, unsigned rgb) {
    Image image;
    image.width = image.height = 4;
    // Sixteen opaque pixels; each cast keeps the low eight bits of the shifted colour, so 0xe03c31
    // becomes 224, 60, 49.
    for (int i = 0; i < image.width * image.height; ++i)
        image.rgba.insert(image.rgba.end(),
                          {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255});
    return std::make_shared<Texture>(name, std::move(image));
}

std::shared_ptr<Sprite> square(const std::string& name, unsigned rgb, Size size, Vec2 at) {
    auto sprite = make<Sprite>(SpriteFrame::wholeTexture(solidTexture(name, rgb), name));
    // Scaling is relative to the sprite's own size, so the square gets the asked size whatever the
    // texture measures: a side of 4 needs a scale of 30 to reach 120.
    sprite->setScale(size.width / sprite->contentSize().width, size.height / sprite->contentSize().height);
    sprite->setPosition(at);
    sprite->setName(name);
    return sprite;
}

// Halves round away from zero: 284.5 is logged as 285.
std::string roundedPoint(Vec2 p) {
    return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y));
}

class DemoScene : public Scene {
  public:
    std::string className() const override { return "DemoScene"; }
};

class DemoApplication : public Application {
  public:
    // Without a settings store only the counting is skipped, and the scene still starts.
    bool onStart() override {
        // Counts its starts in the settings store, so a trace shows the start-up's own writes.
        if (SettingsStore* store = services().store) {
            store->setInteger(DemoLayout::kStartsKey, store->getInteger(DemoLayout::kStartsKey) + 1);
            store->flush();
        }
        Director& d = director();
        const Size window = d.windowSize();
        // The same fit the game makes: the 1136 x 640 area fills one side and is centred along the other.
        Vec2 area;
        // The design ratio is 1.775. A 1024 x 768 window (1.33) fixes the width, which leaves 852
        // units of height and puts the layer at y = 106; a 1280 x 640 window (2.0) fixes the
        // height and puts it at x = 72.
        if (kDesign.width / kDesign.height > window.width / window.height) {
            d.setDesignResolution(kDesign, FitPolicy::FixedWidth);
            // visibleSize() is read after the design resolution is set, because the margin has to
            // be in the new design units.
            area.y = (d.visibleSize().height - kDesign.height) / 2;
        } else {
            d.setDesignResolution(kDesign, FitPolicy::FixedHeight);
            area.x = (d.visibleSize().width - kDesign.width) / 2;
        }

        auto scene = make<DemoScene>();
        auto layer = make<Layer>();
        layer->setPosition(area);
        layer->setName("demo_layer");
        scene->addChild(layer);
        using L = DemoLayout;
        // The field goes in at -1 and the yellow square at 1, so the field stays behind the others
        // and the moved square in front.
        layer->addChild(square("field.png", L::kField, kDesign, {kDesign.width / 2, kDesign.height / 2}), -1);
        layer->addChild(square("red.png", L::kRed, {L::kSquareSide, L::kSquareSide}, {L::kRedX, L::kRedY}));
        layer->addChild(
            square("green.png", L::kGreen, {L::kSquareSide, L::kSquareSide}, {L::kGreenX, L::kGreenY}));
        auto mover =
            square("yellow.png", L::kYellow, {L::kSquareSide, L::kSquareSide}, {L::kMoverX, L::kMoverY});
        layer->addChild(mover, 1);

        // The handlers keep plain pointers, which do not hold the nodes alive: they may run only
        // while the scene still has both.
        Layer* area_layer = layer.get();
        Sprite* moving = mover.get();
        auto touches = std::make_shared<TouchListener>();
        // Only the first touch counts, and front() needs a list that is not empty.
        touches->onBegan = [area_layer, moving](const std::vector<Touch>& ts) {
            const Vec2 p = area_layer->convertToNodeSpace(ts.front().location);
            moving->setPosition(p);
            logInfo("demo", "touch began " + roundedPoint(p));
        };
        touches->onEnded = [area_layer](const std::vector<Touch>& ts) {
            logInfo("demo",
                    "touch ended " + roundedPoint(area_layer->convertToNodeSpace(ts.front().location)));
        };
        d.events().addTouchListener(touches, layer.get());
        auto keys = std::make_shared<KeyListener>();
        keys->onReleased = [](int key) { logInfo("demo", "key released " + std::to_string(key)); };
        d.events().addKeyListener(keys, layer.get());

        d.runWithScene(scene);
        return true;
    }
    void onBackground() override {
        director().stopAnimation();
        logInfo("demo", "background");
    }
    void onForeground() override {
        director().startAnimation();
        logInfo("demo", "foreground");
    }
};

}  // namespace

std::unique_ptr<Application> makeDemoApplication() { return std::make_unique<DemoApplication>(); }

// The check is made once, at the call, so a game has to be registered before it.
void registerDemoApplicationIfNone() {
    if (!hasRegisteredApplication()) registerApplication(makeDemoApplication);
}

}  // namespace vx
