#include "game/screens/RatePopup.h"

#include "engine/actions/action.h"
#include "engine/director.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/GrownUpGate.h"
#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {
constexpr std::uint8_t kBackdropOpacity = 150;
constexpr int kStarCount = 5;
constexpr int kHighRating = 4;  // from four stars on the player is sent to the store page

// A menu item used as a plain picture (normal and selected image alike); it gets no callback.
vx::MenuItemImage* addItem(vx::Node& parent, const std::string& image, vx::Vec2 position) {
    auto item = vx::MenuItemImage::create(image, image);
    item->setPosition(position);
    parent.addChild(item);
    return item.get();
}

bool hit(const vx::Node* node, vx::Vec2 point) { return node->boundingBox().contains(point); }
// A button reacts only when it is not still wobbling from the last tap.
bool hitIdle(const vx::Node* node, vx::Vec2 point) { return hit(node, point) && !node->isRunningAnyAction(); }
}  // namespace

std::shared_ptr<RatePopup> RatePopup::create() {
    auto popup = vx::make<RatePopup>();
    popup->init();
    return popup;
}

void RatePopup::init() {
    // All input goes through the popup's own touch handler, never through the menu.
    auto menu = vx::make<vx::Menu>();
    menu->setPosition(0, 0);
    addChild(menu);

    // At the middle of the visible area, which its dim covers at every screen shape.
    backdropItem = placeOnVisibleArea(addItem(*menu, "RP_BG.png", {}), 568, 320);
    backdropItem->setEnabled(false);
    backdropItem->setOpacity(kBackdropOpacity);
    backdropItem->setScale(designScale(1));
    const vx::Size backdrop = backdropItem->contentSize();

    panel = addSprite(*backdropItem, "RP_Back_Panel.png", {backdrop.width / 2, backdrop.height / 2});
    const vx::Size p = panel->contentSize();

    titleSprite = addSprite(*panel, "RP_Rate_Us.png", {0.5f * p.width, 0.83f * p.height});
    closeButton = addSprite(*panel, "Rate_Close_Button.png", {537, 368});

    for (int k = 1; k <= kStarCount; ++k) {
        vx::MenuItemImage* star =
            addItem(*panel, "RP_Star_Off.png", {93.5f + 99.0f * float(k - 1), 0.55f * p.height});
        star->setTag(kStarTagBase + k);
        const vx::Size s = star->contentSize();
        vx::Sprite* fill = addSprite(*star, "RP_Star_On.png", {0.5f * s.width, 0.49f * s.height});
        fill->setVisible(false);
        starButtons[std::size_t(k - 1)] = star;
        starFills[std::size_t(k - 1)] = fill;
    }

    // Scale 0 until a star is chosen: an empty box that no tap can meet.
    contactButton = addItem(*panel, "RP_Contect.png", {0.5f * p.width, 0.25f * p.height});
    contactButton->setTag(kContactTag);
    contactButton->setScale(0);
    rateButton = addItem(*panel, "RP_Rate.png", {0.5f * p.width, 0.25f * p.height});
    rateButton->setTag(kRateTag);
    rateButton->setScale(0);

    touchListener_ = std::make_shared<vx::TouchListener>();
    touchListener_->onBegan = [this](const std::vector<vx::Touch>& touches) {
        if (!touches.empty()) onTouchBegan(panel->convertToNodeSpace(touches.front().location));
    };
    vx::director().events().addTouchListener(touchListener_, this);

    isReviewRunning = true;
}

void RatePopup::jellyEffect(vx::Node* node) {
    const float s = designScale(1);
    node->runAction(vx::sequence(vx::scaleTo(0.2, 0.9f * s, 1.0f * s), vx::scaleTo(0.2, 1.0f * s, 0.9f * s),
                                 vx::scaleTo(0.2, s)));
}

void RatePopup::onTouchBegan(vx::Vec2 point) {
    if (GrownUpGate::current()) return;  // the gate over the popup takes the touches
    if (hitIdle(contactButton, point)) {
        playEffect("tap button.mp3");
        jellyEffect(contactButton);
        GrownUpGate::ask([] { CommanBridge::getInstance()->contactUs(); });
        return;
    }
    if (hitIdle(rateButton, point)) {
        playEffect("tap button.mp3");
        jellyEffect(rateButton);
        GrownUpGate::ask([] { CommanBridge::getInstance()->giveRate(); });
        return;
    }
    if (hitIdle(closeButton, point)) {
        playEffect("tap button.mp3");
        jellyEffect(closeButton);
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    for (int k = 1; k <= kStarCount; ++k) {
        if (hit(starButtons[std::size_t(k - 1)], point)) {
            chooseStars(k);
            return;
        }
    }
}

void RatePopup::chooseStars(int stars) {
    if (stars == rating) return;
    for (int k = 1; k <= kStarCount; ++k) starFills[std::size_t(k - 1)]->setVisible(k <= stars);
    rating = stars;
    // A wobble still running on a button would scale it back to full size after the swap.
    contactButton->stopAllActions();
    rateButton->stopAllActions();
    const bool high = stars >= kHighRating;
    rateButton->setScale(high ? 1 : 0);
    contactButton->setScale(high ? 0 : 1);
}

void RatePopup::onExit() {
    isReviewRunning = false;
    vx::Layer::onExit();
}

}  // namespace game
