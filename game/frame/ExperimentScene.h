#pragma once
// The frame every experiment scene shares: backgrounds, lights, heading, corner buttons, the settings
// overlay, the guide popup, the back key, the touch gating and the completion hand-off, and the drag.
//
// The frame runs the experiment's steps and owns the drag. An experiment gives its steps as a table (one
// `Step` row each: what the child takes, where it goes, what happens); the frame answers a touch only with
// what the current step takes, carries it with the finger (a `Carry` record: what follows the finger, how
// it is tested against which marker, how it goes back on a miss), tests it on every move, and on arrival
// moves on to the next step and runs the step's reaction; it returns the carry by itself when the touch
// ends or is cancelled elsewhere. With tap to place switched on, the same carry is picked by a tap and put
// down by the next one, by the same test. An experiment adds its sprites and its steps in Create_play_Area
// and keeps its reactions; see docs/architecture.md for how to write one.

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

// The corner buttons stand over the close-ups, so a close-up can always be left; the settings overlay and
// the guide popup cover them.
constexpr int kZCornerButtons = 1002;
constexpr int kZSettingsOverlay = 1003;
constexpr int kZGuidePopup = 1010;
constexpr int kZCloseUp = 1001;
constexpr int kZHintLayer = 2001;

// Panel opacities: only a tool at exactly kActive reacts; a few experiments mark hidden states with the
// two odd values.
constexpr std::uint8_t kActive = 255;
constexpr std::uint8_t kActiveMark = 254;
constexpr std::uint8_t kDimmed = 150;
constexpr std::uint8_t kDimmedMark = 149;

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
    Start,  // back to where it stood, at `returnZ`
    Panel,  // the picture and the probe are parked, `source` (a panel or close-up tool) shows again
    Gone,   // the picture is parked: it is simply gone (what comes out of a box comes out anew)
};

// What the frame carries: one record from pick-up to arrival or return.
struct Carry {
    int code = 0;                 // carriedItem while it is carried
    vx::Node* picture = nullptr;  // what follows the finger
    vx::Vec2 grip = {};           // the picture rides at finger + grip: where the finger took it
    int carriedZ = kKeepZ;        // z-order while carried
    HitTest test = HitTest::Probe;
    vx::Node* slot = nullptr;       // for HitTest::SlotBox
    helper_class* hints = nullptr;  // whose marker: null is the scene's effects layer
    ReturnTo back = ReturnTo::Start;
    int returnZ = kKeepZ;           // z-order after a return to the start
    vx::Node* source = nullptr;     // the tool the picture stands for (shown again on a Panel return)
    vx::Node* highlight = nullptr;  // what showed the child what to take: it pulses again after a miss
    bool parkOnHit = false;         // the picture leaves play when it arrives
    // Filled in by the frame when the carry starts: where it was, and where the marker is; and where the
    // marker showed before (a piece the marker pointed at gets it back after a miss).
    vx::Vec2 start = {};
    vx::Vec2 target = {};
    bool markedBefore = false;
    vx::Vec2 markerBefore = {};
};

// A node a step names: the node itself, or the member that holds it once it exists (a piece of a close-up,
// made when the close-up opens).
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(vx::Node* node) : node_(node) {}
    NodeRef(vx::Sprite* const* member) : member_(member) {}
    vx::Node* get() const { return member_ ? *member_ : node_; }

  private:
    vx::Node* node_ = nullptr;
    vx::Sprite* const* member_ = nullptr;
};

// Where a step's star goes: a point of the game layer, or the place of a node when the step is taken.
struct Star {
    Star() = default;
    Star(vx::Vec2 point) : point(point) {}
    Star(vx::Node* node) : node(node) {}
    Star(vx::Sprite* const* member) : node(member) {}
    vx::Vec2 at() const { return node.get() ? node.get()->position() : point; }
    vx::Vec2 point;
    NodeRef node;
};

// What the child takes in a step.
enum class Take {
    Tool,         // the panel tool itself follows the finger
    Picture,      // the panel tool's drag picture follows the finger while the tool hides
    Piece,        // a piece of the work area or of a close-up follows the finger
    CloseUpTool,  // the close-up's tool: its picture follows the finger
    TapTool,      // a tap on the panel tool
    TapPiece,     // a tap on a piece
    TapMarker,    // a tap on the marker
};

class ExperimentScene;

// One step of an experiment: what the child takes, where it goes and what happens then. The frame runs the
// steps in order: it answers a touch only with what the current step takes, carries it, and on arrival
// (or at once, for a tap) moves on to the next step and runs the step's reaction. The experiment makes
// its rows with the builders of ExperimentScene (carryTool, carryPicture, carryPiece, carryCloseUpTool,
// tapTool, tapPiece, tapMarker) and the modifiers below.
struct Step {
    using Reaction = void (ExperimentScene::*)();
    Take take = Take::Tool;
    int tool = 0;         // the panel tool (Tool, Picture, TapTool)
    NodeRef touched;      // the piece the finger goes down on (Piece, TapPiece)
    NodeRef alsoTouched;  // another place that takes the same step (the spoon standing in its box)
    int closeUp = 0;      // the tag of the close-up the step happens in; 0 in the scene
    Carry carry;          // what is carried and how it goes back, as far as it is known when the row is made
    NodeRef picture, source, slot, lit;  // the carry's nodes that exist only later (in a close-up)
    Star star;                           // where the marker shows when it is taken
    float markerDelay = 0;
    Reaction onTaken = nullptr;   // runs as it is taken, before it moves
    Reaction reaction = nullptr;  // runs on arrival (for a tap: on the tap)
    bool quiet = false;           // a tap without the tap sound
    const char* sound = nullptr;  // the action's own sound as the step is done (a cut, a fizz)
    float soundDelay = 0;         // ... this long after, when the action takes a moment to start

    // A copy of this row changed by `change`: each modifier below is one.
    template <class Change>
    Step with(Change change) const {
        Step s = *this;
        change(s);
        return s;
    }

    template <class View>
    Step then(void (View::*react)()) const {
        return with([&](Step& s) { s.reaction = static_cast<Reaction>(react); });
    }
    template <class View>
    Step whenTaken(void (View::*react)()) const {
        return with([&](Step& s) { s.onTaken = static_cast<Reaction>(react); });
    }
    Step tested(HitTest test, NodeRef slotNode = {}) const {
        return with([&](Step& s) {
            s.carry.test = test;
            s.slot = slotNode;
        });
    }
    Step raisedTo(int carriedZ, int returnZ = kKeepZ) const {
        return with([&](Step& s) {
            s.carry.carriedZ = carriedZ;
            s.carry.returnZ = returnZ;
        });
    }
    Step coded(int code) const {
        return with([&](Step& s) { s.carry.code = code; });
    }
    Step markerAfter(float seconds) const {
        return with([&](Step& s) { s.markerDelay = seconds; });
    }
    Step goesBack(ReturnTo back, NodeRef sourceNode = {}) const {
        return with([&](Step& s) {
            s.carry.back = back;
            s.source = sourceNode;
        });
    }
    Step carrying(NodeRef what) const {
        return with([&](Step& s) { s.picture = what; });
    }
    Step staysOnHit() const {
        return with([&](Step& s) { s.carry.parkOnHit = false; });
    }
    Step leavesOnHit() const {
        return with([&](Step& s) { s.carry.parkOnHit = true; });
    }
    Step highlighting(NodeRef node) const {
        return with([&](Step& s) { s.lit = node; });
    }
    Step inCloseUp(int tag) const {
        return with([&](Step& s) { s.closeUp = tag; });
    }
    Step orOn(NodeRef node) const {
        return with([&](Step& s) { s.alsoTouched = node; });
    }
    Step sounding(const char* file, float after = 0) const {
        return with([&](Step& s) {
            s.sound = file;
            s.soundDelay = after;
        });
    }
    Step silent() const {
        return with([&](Step& s) { s.quiet = true; });
    }
    bool isTap() const { return take == Take::TapTool || take == Take::TapPiece || take == Take::TapMarker; }
};

// When the end of an experiment comes, in seconds from its last step.
struct Completion {
    float touchesOff = 0;   // the touch gate stays closed this long
    float celebration = 0;  // the confetti and the cheer start
    float finalPopup = 0;   // the final popup opens
};

// A gentle rock, forever: a floating grape or a raisin in the drink.
vx::ActionPtr rocking();
// A thing that has arrived moves from where it was put down into its pose (a jug's pour, a spoon's scoop)
// over this short tween, so nothing jumps.
constexpr float kSettleSeconds = 0.15f;
vx::ActionPtr settleInto(vx::Vec2 pose);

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

    int carriedItem = 0;
    vx::Vec2 dragStartPosition;
    // Panel tools by number (index 0 unused) and the pictures that follow the finger.
    std::vector<vx::Sprite*> panelItems{nullptr};
    std::vector<vx::Sprite*> dragSprites{nullptr};
    // Panel tool i and its drag picture, checked: a number outside the panel is a failed check (a stand-in
    // sprite that shows nowhere in Release).
    vx::Sprite* panelTool(int i) const;
    vx::Sprite* dragPicture(int i) const;

    // Ids of the step sounds that may still play (see playStepSound).
    const std::vector<unsigned>& stepSoundsPlaying() const { return stepSounds_; }
    // The carry in progress (code 0: none).
    const Carry& carrying() const { return carry_; }
    // The experiment's steps, and the number of the step the child is on (1 for the first; one past the
    // last once they are all done).
    const std::vector<Step>& steps() const { return steps_; }
    int stepNumber() const { return int(row_) + 1; }
    // The step the child is on, or null once they are all done.
    const Step* currentStep() const { return row_ < steps_.size() ? &steps_[row_] : nullptr; }
    // Where the finger goes down to take the current step (the middle of what it takes, or the marker),
    // and where the step's star is; both in the game layer's units.
    vx::Vec2 whereToTake() const;
    vx::Vec2 whereItGoes() const;
    // Where the finger was last seen, in the game layer's units.
    vx::Vec2 fingerAt() const { return finger_; }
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
    // The alpha of the sprite's picture at the point `local` of its own space (0 outside the picture).
    static std::uint8_t alphaAt(const vx::Sprite& sprite, vx::Vec2 local);
    // The sound of a drop that misses: the thing went back on purpose.
    static constexpr const char* kMissSound = "miss.mp3";

  protected:
    virtual void Create_play_Area() = 0;

    // --- the steps ---
    // The experiment's steps, in order; the first is the current one. Called at the end of
    // Create_play_Area, when the sprites the rows name exist.
    void setSteps(std::vector<Step> steps);
    // Rows of the table. Tool i itself follows the finger (raised to 15) and goes back to its place and
    // z-order on a miss; on a hit it is parked unless `leavesPanel` is false.
    Step carryTool(int i, Star to, bool leavesPanel = true) const;
    // Tool i hides in the panel while its drag picture follows the finger; on a hit the picture is parked,
    // on a miss the tool shows again.
    Step carryPicture(int i, Star to) const;
    // A piece of the work area follows the finger; on a miss it goes back to where it stood.
    Step carryPiece(NodeRef piece, int code, Star to) const;
    // The tool of the close-up `tag`: its picture follows the finger to the close-up's marker.
    Step carryCloseUpTool(int tag, int code) const;
    // Taps: on panel tool i (its pulse stops), on a piece, on the marker (of the close-up `tag`, or the
    // scene's).
    Step tapTool(int i) const;
    Step tapPiece(NodeRef piece) const;
    Step tapMarker(int closeUpTag = 0) const;
    // Takes the current step's carry with the finger at `point`, without the tap sound or a marker (the
    // step before has put the marker already): a thing that stays in the hand from one step to the next.
    void takeStepSilently(vx::Vec2 point);
    // Where the middle of the last thing that arrived was as it arrived, in world space; a sprite that
    // takes over from it (the jug that pours) starts there and settles into its pose.
    vx::Vec2 arrivedAt() const { return arrivedAt_; }
    void takeOver(vx::Node* sprite, vx::Vec2 pose);
    // The step that has just been taken (in its reaction: the step the reaction belongs to).
    const Step& stepDone() const { return steps_[row_ - 1]; }
    // Hides the scene's hand and marker, as some steps do as they are taken.
    void hideHints();

    // --- picking up ---
    // The working end of the picture `image` in its own space (points from its bottom-left corner), as
    // its drawing shows it.
    void setWorkingEnd(const std::string& image, vx::Vec2 point);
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
    // Whether the touch at `point` takes `step`: its panel tool (`panel`) or its piece or marker.
    bool takes(const Step& step, vx::Vec2 point, bool panel) const;
    void takeStep(vx::Vec2 point);
    // The step is done: the next one becomes the current one and the step's reaction runs.
    void moveOn();
    Carry carryOf(const Step& step) const;
    vx::Vec2 starOf(const Step& step) const;
    // Starts a carry: tap sound, carriedItem = carry.code, the start position remembered, the picture put
    // at the finger (raised to carriedZ), the highlight's pulse stopped, and the marker shown on `target`
    // after `markerDelay`. On a miss the highlight pulses again and the marker shows again.
    void startCarry(Carry carry, vx::Vec2 point, vx::Vec2 target, float markerDelay = 0);
    // Starts a carry without the tap sound or a marker (the marker is where the step before put it).
    void startSilentCarry(Carry carry, vx::Vec2 point);
    // Notes where the marker shows before the carry takes it to its star.
    void noteMarker(Carry& carry) const;
    // Where the carry's star is, in world space; whether the drop is on it.
    vx::Vec2 starInWorld(const Carry& carry) const;
    bool dropOnStar();
    // Whether the carry is on its star: its working end (or its box) on the marker as it moves; let go,
    // also its drawn picture over the star or the finger on it.
    bool carryHits(bool letGo);
    // The carried picture goes with the finger.
    void follow(vx::Vec2 point);
    // The carry has arrived: the marker hides, the probe and (parkOnHit) the picture leave play, and the
    // next step begins.
    void carryArrived();
    // It goes back as its record says, with the miss sound unless it was put back on purpose.
    void returnCarry(bool missed = true);
    // Where the working end of the carried picture is, in the game layer's space.
    vx::Vec2 workingEndInGameLayer(const Carry& carry) const;

    // --- tap to place (isTapToPlace) ---
    // Every carry that starts with the switch on is picked: it waits where it was lifted, pulsing, while the
    // finger lets go and moves; the next tap puts it down (tapWhilePicked).
    void pick();
    // Stops the pulse of what is picked; it is carried no longer by taps.
    void unpick();
    // Whether the point is on what is picked, where it is or where it was taken from.
    bool touchesPicked(vx::Vec2 point) const;
    // What is picked goes with its working end onto the point and is tested as a drop there: it arrives,
    // or it goes back (with the miss sound unless the tap was on itself).
    void tapWhilePicked(vx::Vec2 point);

    int number_;
    Carry carry_;
    vx::Vec2 finger_;  // where the finger is, in the game layer's units
    vx::Vec2 arrivedAt_;
    std::vector<Step> steps_;
    std::size_t row_ = 0;
    std::vector<unsigned> stepSounds_;
    std::unordered_map<std::string, vx::Vec2> workingEnds_;  // by picture
    bool unlocked_ = false;
    bool picked_ = false;         // the carry waits for the tap that puts it down
    vx::Vec2 pickedScale_{1, 1};  // the picked picture's own scale, which its pulse leaves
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
