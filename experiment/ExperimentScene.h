#pragma once
// The frame all ten experiment scenes share: backgrounds, lights, heading, corner buttons, the settings
// overlay, the guide popup, the back key, the touch gating and the completion hand-off, plus the small
// drag-and-drop vocabulary the experiments are written in. An experiment adds its own sprites in
// Create_play_Area and its own steps in the three experiment handlers.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/screen.h"

namespace game {

class helper_class;
class Common_Class;
class CloseUp;

// What a close-up shows: a backdrop, the subject in the middle, one tool in its panel, the picture of that
// tool that follows the finger, and where the marker goes when the tool is picked.
struct CloseUpDesign {
    std::string subjectImage;
    vx::Vec2 subjectAt;
    std::string toolImage;
    vx::Vec2 toolAt;
    std::string pictureImage;
    vx::Vec2 marker;
    std::string backdropImage = "Play_Area_Common_Zoom_Bg.png";
};

// Child tags that carry the state of a scene.
constexpr int kTagSettingsOverlay = 6470;
constexpr int kTagGuidePopup = 6471;
constexpr int kTagCloseUp = 6472;  // experiments with several close-ups also use 6473 and 6474

constexpr int kZSettingsOverlay = 1001;
constexpr int kZGuidePopup = 1010;
constexpr int kZCloseUp = 1001;
constexpr int kZHintLayer = 2001;

// Panel opacities: only a tool at exactly kActive reacts; a few experiments mark hidden states with the
// two odd values.
constexpr std::uint8_t kActive = 255;
constexpr std::uint8_t kActiveMark = 254;
constexpr std::uint8_t kDimmed = 150;
constexpr std::uint8_t kDimmedMark = 149;

// A carried picture rides this far above the finger, so the child sees it.
constexpr float kDragLift = 50;

class ExperimentScene : public Screen {
public:
    explicit ExperimentScene(int number);
    std::string className() const override { return "View_" + std::to_string(number_); }
    bool init() final;
    int number() const { return number_; }

    // The settings overlay (tag 6470).
    void Create_Setting_Layer();
    // A new guide popup added at z-order 1010 with tag 6471.
    Common_Class* addGuidePopup();

    // --- members every experiment uses ---
    vx::Sprite* backBackground = nullptr;
    vx::Sprite* frontBackground = nullptr;
    helper_class* hintLayer = nullptr;
    vx::Sprite* heading = nullptr;
    vx::Sprite* particleHint = nullptr;
    std::array<vx::Sprite*, 4> cornerButtons{};
    vx::Node* settingsLayer = nullptr;

    int stepIndex = 0;
    int carriedItem = 0;
    vx::Vec2 dragStartPosition;
    // Panel tools by number (index 0 unused) and the pictures that follow the finger.
    std::vector<vx::Sprite*> panelItems{nullptr};
    std::vector<vx::Sprite*> dragSprites{nullptr};

protected:
    virtual void Create_play_Area() = 0;
    // The experiment's own handlers; the frame has already filtered popups, the overlay and the first second.
    virtual void experimentTouchBegan(vx::Vec2 point) = 0;
    virtual void experimentTouchMoved(vx::Vec2 point) { (void)point; }
    virtual void experimentTouchEnded(vx::Vec2 point) { (void)point; }

    // --- the drag-and-drop vocabulary ---
    // Corner button n (1..4): reacts when hit and not pulsing; true when it reacted (ends the handler).
    bool testCornerButton(int n, vx::Vec2 point);
    // Panel tool i reacts only at full opacity.
    bool isActiveTool(int i, vx::Vec2 point) const;
    static bool touches(const vx::Node* node, vx::Vec2 point);
    // Adds panel tools "pattern % i" at the positions (tool i at z-order i), all dimmed but the first,
    // which is highlighted.
    void addPanelItems(const char* pattern, const std::vector<vx::Vec2>& positions);
    // Full opacity and the endless tool pulse / back to dimmed.
    static void highlight(vx::Node* tool);
    static void dim(vx::Node* tool);
    // Places a carried node at the finger, `lift` units above it.
    static void carry(vx::Node* node, vx::Vec2 point, float lift = kDragLift);
    // The common start of a drag: tap sound, carriedItem = code, remember where `node` was, carry it and
    // show the marker on the target (in `hints`, the scene's effects layer by default).
    void pickUp(vx::Node* node, vx::Vec2 point, int code, vx::Vec2 target, helper_class* hints = nullptr);
    // Tool i stays hidden in the panel while its drag picture follows the finger.
    void pickUpPicture(int i, vx::Vec2 point, vx::Vec2 target, helper_class* hints = nullptr);
    // A released picture leaves play with the probe and tool i shows again in the panel.
    void returnPicture(int i);
    // Adds the drag picture of tool i (parked until it is picked up).
    vx::Sprite* addDragPicture(int i, const std::string& image, int zOrder = 15);
    // Moves the invisible probe under the finger (at point + offset) and tests it against the marker.
    bool probeHits(vx::Vec2 point, vx::Vec2 offset = {0, kDragLift}, helper_class* hints = nullptr);
    // The node's own box against the marker.
    bool hitsMarker(const vx::Node* node, helper_class* hints = nullptr) const;
    // Moves a used sprite out of view (9000 + r mod 1000 on each axis) without removing it.
    void park(vx::Node* node);
    // The end of the last step: closes the touch gate, starts the celebration, stores the next level's
    // key, and opens the final popup after `popupDelay`.
    void completeExperiment(float touchOffSeconds, float celebrationDelay, float popupDelay);
    // The open close-up with this tag, or null.
    CloseUp* closeUp(int tag = kTagCloseUp) const;
    CloseUp* anyCloseUp() const;
    // A close-up layer (z-order 1001, placed like the game layer) with its own effects layer; with a design
    // it also gets its backdrop, subject, panel tool and parked tool picture.
    CloseUp* openCloseUp(int tag);
    CloseUp* openCloseUp(int tag, const CloseUpDesign& design);
    // Picking and returning the tool of a close-up.
    void pickUpCloseUpTool(CloseUp& closeUp, vx::Vec2 point, int code);
    void returnCloseUpTool(CloseUp& closeUp);

private:
    void onTouchBegan(vx::Vec2 point) final;
    void onTouchMoved(vx::Vec2 point) final;
    void onTouchEnded(vx::Vec2 point) final;
    void onBackKey() override;
    bool playing() const;
    void addLights();
    void addCornerButtons();
    // The overlay sits where the game layer sits, so game-layer points are overlay points.
    void settingsTouch(vx::Vec2 point);
    void leaveAfter(float seconds, const char* screen);

    int number_;
};

// The base of every View_N: its number and its scene factory, written once.
template <class View, int Number>
class Experiment : public ExperimentScene {
public:
    Experiment() : ExperimentScene(Number) {}
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<View>(); }
};

// A layer that covers the scene for a close-up of one step; it holds its own effects layer.
class CloseUp : public vx::Layer {
public:
    std::string className() const override { return "CloseUp"; }
    helper_class* hintLayer = nullptr;
    vx::Sprite* subject = nullptr;
    vx::Sprite* tool = nullptr;
    vx::Sprite* toolPicture = nullptr;
    vx::Vec2 marker;
    // Removes itself (with clean-up) after `seconds`.
    void removeAfter(float seconds);
};

}  // namespace game
