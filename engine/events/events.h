#pragma once
// Touch and key listeners. Every enabled listener whose node is in the running scene gets every event;
// nothing is swallowed. Delivery order: listeners in the order they were added. A listener that is
// disabled when an event arrives misses it (nothing is queued). No event is delivered during a scene
// transition.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

class Node;

// The back key (Escape, Backspace, the Android back button).
constexpr int kKeyBack = 6;
// Keys of a desktop keyboard for moving between a dialog's buttons and pressing one: Enter (also Space),
// Left and Right (Tab moves on like Right).
constexpr int kKeyEnter = 20;
constexpr int kKeyLeft = 21;
constexpr int kKeyRight = 22;

struct Touch {
    int id = 0;
    Vec2 viewLocation;  // pixels, origin top-left of the window
    Vec2 location;      // the same point in world (design) space, y up
};

struct TouchListener {
    using Handler = std::function<void(const std::vector<Touch>&)>;
    Handler onBegan, onMoved, onEnded, onCancelled;
    bool enabled = true;
};

struct KeyListener {
    std::function<void(int keyCode)> onReleased;
    bool enabled = true;
};

class EventDispatcher {
  public:
    // The listener stays registered until its node is destroyed or it is removed.
    void addTouchListener(std::shared_ptr<TouchListener> listener, Node* node);
    void addKeyListener(std::shared_ptr<KeyListener> listener, Node* node);
    void removeListenersOf(const Node* node);
    void removeAll();

    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches);
    void dispatchKeyReleased(int keyCode);

  private:
    template <class L>
    struct Entry {
        std::shared_ptr<L> listener;
        Node* node;
        std::shared_ptr<bool> alive;
    };
    std::vector<Entry<TouchListener>> touch_;
    std::vector<Entry<KeyListener>> key_;
};

// The one input interface the tests, the headless backend and the window backend use.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void touchBegan(int id, Vec2 viewPoint) = 0;
    virtual void touchMoved(int id, Vec2 viewPoint) = 0;
    virtual void touchEnded(int id, Vec2 viewPoint) = 0;
    virtual void touchCancelled(int id, Vec2 viewPoint) = 0;
    virtual void keyReleased(int keyCode) = 0;
};

}  // namespace vx
