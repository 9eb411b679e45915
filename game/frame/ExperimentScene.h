#pragma once
// The frame all ten experiment scenes share: backgrounds, lights, heading, corner buttons, the settings
// overlay, the guide popup, the back key, the touch gating and the completion hand-off, and the drag.
//
// The frame owns the drag. An experiment starts a carry (a `Carry` record: what follows the finger, how
// it is tested against which marker, how it goes back on a miss); the frame then moves it with the finger,
// tests it on every move, calls the experiment's `arrived` on a hit and returns it by itself when the touch
// ends or is cancelled elsewhere. An experiment adds its sprites in Create_play_Area and its step
// reactions in the hooks below; see docs/architecture.md for how to write one.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "game/shell/experiment_table.h"
#include "game/shell/screen.h"

namespace game {

class helper_class;
class Common_Class;
class CloseUp;

// Child tags that carry the state of a scene.
constexpr int kTagSettingsOverlay = 6470;
constexpr int kTagGuidePopup = 6471;
// Close-ups and timed overlays over the scene.
constexpr int kTagCloseUp = 6472;
constexpr int kTagSecondCloseUp = 6473;
constexpr int kTagThirdCloseUp = 6474;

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
// The smallest box a child is asked to touch, in design units (about 8 mm on a phone).
constexpr float kSmallestTouch = 80;
// The z-order a carried tool or piece is raised to unless its carry says otherwise.
constexpr int kCarriedZ = 15;
// "Leave the z-order as it is."
constexpr int kKeepZ = -100000;

// How a carried thing is tested.
enum class HitTest {
    Probe,    // the invisible probe `particleHint`, moved to the picture's working end, against the marker
    OwnBox,   // the carried picture's own box against the marker
    SlotBox,  // the carried picture's own box against the box of `slot` (the marker is not used)
};

// How a carried thing goes back when its touch ends (or is cancelled) away from the target.
enum class ReturnTo {
    Start,    // back to where it stood, at `returnZ`
    Panel,    // the picture and the probe are parked, `source` (a panel or close-up tool) shows again
    Nothing,  // the experiment's `released` does it
};

// What the frame carries: one record from pick-up to arrival or return.
struct Carry {
    int code = 0;                 // carriedItem while it is carried
    vx::Node* picture = nullptr;  // what follows the finger
    float lift = kDragLift;       // the picture rides at finger + (0, lift)
    int carriedZ = kKeepZ;        // z-order while carried
    HitTest test = HitTest::Probe;
    vx::Node* slot = nullptr;       // for HitTest::SlotBox
    helper_class* hints = nullptr;  // whose marker: null is the scene's effects layer
    ReturnTo back = ReturnTo::Start;
    int returnZ = kKeepZ;           // z-order after a return to the start
    vx::Node* source = nullptr;     // the tool the picture stands for (shown again on a Panel return)
    vx::Node* highlight = nullptr;  // what showed the child what to take: it pulses again after a miss
    bool parkOnHit = false;         // the picture leaves play when it arrives
    // Filled in by the frame when the carry starts: where it was, and where the marker is.
    vx::Vec2 start = {};
    vx::Vec2 target = {};
};

// When the end of an experiment comes, in seconds from its last step.
struct Completion {
    float touchesOff = 0;   // the touch gate stays closed this long
    float celebration = 0;  // the confetti and the cheer start
    float finalPopup = 0;   // the final popup opens
};

// A gentle rock, forever: a floating grape or a raisin in the drink.
vx::ActionPtr rocking();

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

class ExperimentScene : public Screen {
  public:
    explicit ExperimentScene(int number);
    std::string className() const override { return "View_" + std::to_string(number_); }
    bool init() final;
    void onExit() override;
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

    // Ids of the step sounds that may still play (see playStepSound).
    const std::vector<unsigned>& stepSoundsPlaying() const { return stepSounds_; }
    // The carry in progress (code 0: none).
    const Carry& carrying() const { return carry_; }
    // Every carry test the frame makes, with the carry and whether it hit; a test hook, null in the game.
    static std::function<void(const ExperimentScene&, const Carry&, bool hit)> onCarryTested;

    // The working end of a carried picture: the point of its drawing that does the job (a spout, a
    // bottle's mouth, a spoon's bowl, a blade's tip), in the picture's own space. The middle unless the
    // experiment gave one.
    vx::Vec2 workingEndOf(const vx::Node& picture) const;
    // Where the working end of what is carried now sits from the finger, in the game layer's units.
    vx::Vec2 fingerToWorkingEnd() const;
    // The box a child touches on `node`: a pulse (down to 90 % and back) does not shrink it.
    static vx::Rect touchBox(const vx::Node& node);

  protected:
    virtual void Create_play_Area() = 0;

    // --- the experiment's hooks; the frame has already filtered popups, the overlay and the first second ---
    // A touch began in the work area, before the panel and the corner buttons are tested: the experiment's
    // own pieces and markers. True ends the handler.
    virtual bool pieceTouched(vx::Vec2 point) {
        (void)point;
        return false;
    }
    // Panel tool i, at full opacity, contains the touch. True ends the handler; false goes on to the next
    // tool (the corner buttons are tested in between, 1..4 before tools 1..4).
    virtual bool toolTouched(int i, vx::Vec2 point) = 0;
    // A touch began while the close-up `closeUp` is open (in its space, which is the game layer's). The
    // default picks the close-up's one tool.
    virtual void closeUpTouched(CloseUp& closeUp, vx::Vec2 point);
    // The carry hit its target. The frame has hidden the marker, parked the probe (for a probe test) and
    // the picture (for parkOnHit), and set carriedItem to 0.
    virtual void arrived(const Carry& carry) = 0;
    // The carry was released away from its target and returned as its record says.
    virtual void released(const Carry& carry) { (void)carry; }
    // Touch moved with nothing carried (rare: most experiments react only to carries).
    virtual void touchMovedFree(vx::Vec2 point) { (void)point; }

    // --- picking up ---
    // The working end of the picture `image` in its own space (points from its bottom-left corner), as
    // its drawing shows it.
    void setWorkingEnd(const std::string& image, vx::Vec2 point);
    // Starts a carry: tap sound, carriedItem = carry.code, the start position remembered, the picture put
    // at the finger (raised to carriedZ), the highlight's pulse stopped, and the marker shown on `target`
    // after `markerDelay`. On a miss the highlight pulses again and the marker shows again.
    void startCarry(Carry carry, vx::Vec2 point, vx::Vec2 target, float markerDelay = 0);
    // Starts a carry without the tap sound or a marker (the experiment has already put the marker).
    void startSilentCarry(Carry carry, vx::Vec2 point);
    // Panel tool i itself follows the finger (raised to 15) and returns to its place and z-order on a
    // miss; it pulses again only then. On a hit it is parked.
    // With `leavesPanel` false it stays in the panel after the hit (a tool used several times).
    void pickUpTool(int i, vx::Vec2 point, vx::Vec2 target, bool leavesPanel = true);
    // Panel tool i stays hidden in the panel while its drag picture follows the finger; on a hit the
    // picture is parked, on a miss the tool shows again, pulsing.
    void pickUpPicture(int i, vx::Vec2 point, vx::Vec2 target);
    // The record pickUpPicture starts, for a tool whose picture is tested another way.
    Carry pictureCarry(int i) const;
    // A work-area piece follows the finger; on a miss it goes back to where it stood.
    void pickUpPiece(vx::Node* piece, int code, vx::Vec2 point, vx::Vec2 target,
                     HitTest test = HitTest::Probe, int carriedZ = kKeepZ, int returnZ = kKeepZ,
                     float markerDelay = 0);
    // The tool of a close-up: its picture follows the finger, tested against the close-up's marker.
    void pickUpCloseUpTool(CloseUp& closeUp, vx::Vec2 point, int code);
    // Stops a tool's pulse (the highlight) and sets it back to scale 1, as every pick-up does.
    static void stopPulse(vx::Node* tool);

    // --- the panel ---
    // Adds panel tools "pattern % i" at the positions (tool i at z-order i), all dimmed but the first,
    // which is highlighted.
    void addPanelItems(const char* pattern, const std::vector<vx::Vec2>& positions);
    // The same for tools whose pictures are not one numbered pattern; tool i at z-order zOrderBase + i.
    void addPanelItems(const std::vector<std::string>& images, const std::vector<vx::Vec2>& positions,
                       int zOrderBase = 0);
    // Adds the drag picture of tool i (parked until it is picked up).
    vx::Sprite* addDragPicture(int i, const std::string& image, int zOrder = kCarriedZ);
    // Panel pages: tools first..last at scale 1, every other tool at scale 0.
    void showPanelPage(int first, int last);
    // Tool i hands the highlight to tool `next`: i dimmed, next at full opacity and pulsing.
    void handOn(int i, int next);
    // Tool i has done its work and leaves the panel for good: shown again (its picture was carried),
    // parked out of view, dimmed.
    void retireTool(int i);
    // A piece or tool leaves play for good as it is (a hidden one stays hidden): parked, dimmed.
    void retire(vx::Node* node);
    // Tool i is back in its place in the panel after its step, dimmed.
    void putBack(int i);
    // Full opacity and the endless tool pulse / back to dimmed.
    static void highlight(vx::Node* tool);
    static void dim(vx::Node* tool);
    // Panel tool i reacts only at full opacity.
    bool isActiveTool(int i, vx::Vec2 point) const;

    // --- tests and moves ---
    // Hides a work-area sprite as it is added: hidden(addSprite(...)).
    static vx::Sprite* hidden(vx::Sprite* sprite);
    // The point lies in the node's touch box.
    static bool touches(const vx::Node* node, vx::Vec2 point);
    // A tap on the marker's place (shown, hidden or still waiting for its delay), in a box of at least
    // 80 x 80 around it.
    bool tapsMarker(vx::Vec2 point, helper_class* hints = nullptr) const;
    // The node's own box against the marker's box at rest.
    bool hitsMarker(const vx::Node* node, helper_class* hints = nullptr) const;
    // Moves a used sprite out of view (9000 + r mod 1000 on each axis) without removing it.
    void park(vx::Node* node);

    // --- hints and bursts, on the effects layer of the layer the node stands in (the scene's or a
    // close-up's); the node is a child of the game layer or of a close-up ---
    helper_class* effectsOf(const vx::Node* node) const;
    // A burst at the node's place, `delay` seconds from now.
    void burstOn(const vx::Node* node, float delay = 0);
    // A work-area sprite shows, with a burst at its place.
    void showWithBurst(vx::Node* sprite, float delay = 0);
    // The marker on the node's place, shown `delay` seconds from now.
    void showMarkerOn(const vx::Node* node, float delay = 0);

    // --- sounds of the steps ---
    // Plays an effect that a step may stop later (a pour, a tick); every such sound stops when the scene
    // leaves. Returns its id (0 without audio).
    unsigned playStepSound(const char* file);
    void stopStepSound(unsigned id);
    // Runs `animation` on `node` with `sound` playing, stops the sound when it ends, then calls `then`.
    void runWithSound(vx::Node* node, vx::ActionPtr animation, const char* sound,
                      std::function<void()> then = {});

    // --- close-ups ---
    // The open close-up with this tag, or null; the first open one of the three tags.
    CloseUp* closeUp(int tag = kTagCloseUp) const;
    CloseUp* anyCloseUp() const;
    // A close-up layer (z-order 1001, placed like the game layer) with its own effects layer; with a design
    // it also gets its backdrop, subject, panel tool and parked tool picture.
    CloseUp* openCloseUp(int tag);
    CloseUp* openCloseUp(int tag, const CloseUpDesign& design);
    // A dustbin in `layer` (closed, below the screen, z-order 2, with its back behind it).
    vx::Sprite* addDustbin(vx::Node& layer, const char* closedImage, const char* backImage);
    // A layer over the scene that ignores every touch for `seconds` and then removes itself.
    CloseUp* openTimedOverlay(int tag, float seconds);

    // The last step is done: the next level opens (its key is stored), whatever comes after.
    void unlockNextLevel();
    // The end of the experiment: closes the touch gate, stores the next level's key unless the last step
    // did, and once it is kept starts the celebration and opens the final popup, as `timing` says.
    void completeExperiment(const Completion& timing);

  private:
    // Runs `then` once the store has kept what was flushed (at once where a flush keeps it), or after a
    // few seconds whatever the store does; `waited` is the time waited so far.
    void afterProgressKept(double waited, std::function<void()> then);
    void onTouchBegan(vx::Vec2 point) final;
    void onTouchMoved(vx::Vec2 point) final;
    void onTouchEnded(vx::Vec2 point) final;
    void onTouchCancelled(vx::Vec2 point) final;
    void onTouchGateClosed() final;
    void onBackKey() override;
    bool playing() const;
    void addLights();
    void addCornerButtons();
    // Corner button n (1..4): reacts when hit and not pulsing; true when it reacted (ends the handler).
    bool testCornerButton(int n, vx::Vec2 point);
    // The overlay sits where the game layer sits, so game-layer points are overlay points.
    void settingsTouch(vx::Vec2 point);
    void leaveAfter(float seconds, const char* screen);
    helper_class& hintsOf(const Carry& carry) const;
    bool carryHits();
    void returnCarry();
    // Where the working end of the carried picture is, in the game layer's space.
    vx::Vec2 workingEndInGameLayer(const Carry& carry) const;

    int number_;
    Carry carry_;
    std::vector<unsigned> stepSounds_;
    std::unordered_map<std::string, vx::Vec2> workingEnds_;  // by picture
    bool unlocked_ = false;
};

// The base of every View_N: its number and its scene factory, written once.
template <class View, int Number>
class Experiment : public ExperimentScene {
    static_assert(Number >= 1 && Number <= kExperimentCount,
                  "every experiment has its row in game/shell/experiment_table.h");

  public:
    Experiment() : ExperimentScene(Number) {}
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<View>(); }
};

// A layer over the scene for a close-up: its own effects layer, optionally one tool with its picture, a
// subject and a dustbin; the experiment adds any further pieces (their opacity can carry their state).
class CloseUp : public vx::Layer {
  public:
    std::string className() const override { return "CloseUp"; }
    helper_class* hintLayer = nullptr;
    vx::Sprite* subject = nullptr;
    vx::Sprite* tool = nullptr;
    vx::Sprite* toolPicture = nullptr;
    vx::Sprite* dustbin = nullptr;
    vx::Vec2 marker;
    // A timed overlay: every touch is ignored while it is up.
    bool blocksTouches = false;
    // Removes itself (with clean-up) after `seconds`.
    void removeAfter(float seconds);
};

}  // namespace game
