#pragma once
// Touches and the back key as a host delivers them: an Android host gets them on its UI thread, not on the
// thread that steps the game. Each one is handed over to the main thread (a vx::HandOver) and reaches the
// director in the order they came, when the host's step delivers what waits before the frame
// (deliverWaiting), as if it had come between the frames. One that comes on the main thread while none
// waits reaches it at once, as a touch between frames does on a desktop.
//
// While they wait, a touch's moves supersede each other (its latest point counts), so a flood of moves
// cannot fill the queue; at most kMaxWaiting wait, more are dropped, and the next frame logs how many.

#include <cstddef>

#include "engine/math/geometry.h"

namespace game {

struct HostInput {
    static constexpr std::size_t kMaxWaiting = 512;
    enum class Phase { Down, Move, Up, Cancel };

    // Any thread; `onMainThread` says whether the caller is on the engine's main thread. `point` is in
    // screen pixels, origin top-left.
    static void touch(Phase phase, int id, vx::Vec2 point, bool onMainThread);
    static void backKey(bool onMainThread);

    // Main thread, before a frame: what waits reaches the director now.
    static void deliverWaiting();
    // Main thread: what still waits is dropped, not delivered (the game it was meant for has ended).
    static void forget();
};

}  // namespace game
