#include "platform/host/host_input.h"

#include <atomic>

#include "engine/base/hand_over.h"
#include "engine/director.h"
#include "engine/events/events.h"

namespace game {
namespace {

vx::HandOver& waiting() {
    static vx::HandOver queue("host input", HostInput::kMaxWaiting);
    return queue;
}

// Which game a waiting event belongs to: forget() moves it on, and older events then do nothing.
std::atomic<unsigned> generation{0};

void deliver(HostInput::Phase phase, int id, vx::Vec2 point) {
    vx::InputSink& input = vx::director();
    switch (phase) {
        case HostInput::Phase::Down:
            input.touchBegan(id, point);
            break;
        case HostInput::Phase::Move:
            input.touchMoved(id, point);
            break;
        case HostInput::Phase::Up:
            input.touchEnded(id, point);
            break;
        case HostInput::Phase::Cancel:
            input.touchCancelled(id, point);
            break;
    }
}

template <typename Act>
void handOver(bool onMainThread, int kind, Act act) {
    if (onMainThread && waiting().waiting() == 0) {
        act();
        return;
    }
    waiting().post(
        [act, postedFor = generation.load()] {
            if (postedFor == generation.load()) act();
        },
        kind);
}

}  // namespace

void HostInput::touch(Phase phase, int id, vx::Vec2 point, bool onMainThread) {
    // A touch's moves share a kind of their own; everything else keeps its place.
    const int kind = phase == Phase::Move ? int(unsigned(id) & 0x7fffffffu) : vx::HandOver::kNoKind;
    handOver(onMainThread, kind, [phase, id, point] { deliver(phase, id, point); });
}

void HostInput::backKey(bool onMainThread) {
    handOver(onMainThread, vx::HandOver::kNoKind, [] { vx::director().keyReleased(vx::kKeyBack); });
}

void HostInput::deliverWaiting() { waiting().drain(); }

void HostInput::forget() { generation.fetch_add(1); }

}  // namespace game
