/*
 * Keeps touch and key listeners tied to nodes and hands input to those whose node belongs to the
 * director's running scene. Dispatch walks a copy of the list, and each entry shares an alive flag
 * with its copies, so a removal takes effect even in the middle of an event.
 */
#include "engine/events/events.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/scene/node.h"

namespace vx {

void EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> listener, Node* node) {
    touch_.push_back({std::move(listener), node, std::make_shared<bool>(true)});
}

void EventDispatcher::addKeyListener(std::shared_ptr<KeyListener> listener, Node* node) {
    key_.push_back({std::move(listener), node, std::make_shared<bool>(true)});
}

void EventDispatcher::removeListenersOf(const Node* node) {
    auto drop = [node](auto& list) {
        // Flags are cleared before the erase, since afterwards only a dispatch's copy still holds
        // these entries.
        for (auto& e : list)
            if (e.node == node) *e.alive = false;
        std::erase_if(list, [node](const auto& e) { return e.node == node; });
    };
    drop(touch_);
    drop(key_);
}

void EventDispatcher::removeAll() {
    for (auto& e : touch_) *e.alive = false;
    for (auto& e : key_) *e.alive = false;
    touch_.clear();
    key_.clear();
}

namespace {
// A listener hears events only while its node is part of the scene the director runs.
bool inRunningScene(Node* node) {
    // During a fade the outgoing scene's nodes fail the comparison below, even if they are still
    // running.
    if (!node || !node->isRunning()) return false;
    return node->scene() == director().runningScene();
}
}  // namespace

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches) {
    // If A's handler removes B and adds C, B is skipped in this event and C first hears the next
    // one.
    auto snapshot = touch_;  // handlers may add or remove listeners
    for (auto& e : snapshot) {
        // The flag must be tested first: once it is false the node may be destroyed, and
        // inRunningScene would dereference it.
        if (!*e.alive || !e.listener->enabled || !inRunningScene(e.node)) continue;
        TouchListener::Handler* h = nullptr;
        switch (phase) {
            case TouchPhase::Began:
                h = &e.listener->onBegan;
                break;
            case TouchPhase::Moved:
                h = &e.listener->onMoved;
                break;
            case TouchPhase::Ended:
                h = &e.listener->onEnded;
                break;
            case TouchPhase::Cancelled:
                h = &e.listener->onCancelled;
                break;
        }
        auto keep = e.node->weak_from_this().lock();  // the handler may remove its own node
        if (*h) (*h)(touches);
    }
}

void EventDispatcher::dispatchKeyReleased(int keyCode) {
    auto snapshot = key_;
    for (auto& e : snapshot) {
        if (!*e.alive || !e.listener->enabled || !inRunningScene(e.node)) continue;
        // Holds the node until its handler returns, as for touches; the snapshot does the same for
        // the listener.
        auto keep = e.node->weak_from_this().lock();
        if (e.listener->onReleased) e.listener->onReleased(keyCode);
    }
}

}  // namespace vx
