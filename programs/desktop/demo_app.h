#pragma once
// A small stand-in application the program runs while no game is registered: one scene of coloured
// squares on a dark field. A touch moves the yellow square to the finger and logs where it landed, so
// the program, its scripts and its tests can be exercised without the game. It counts its starts in the
// settings store.

#include <memory>

#include "engine/application.h"

namespace vx {

// The demo's layout in design units of the centred 1136 x 640 area, and its colours (8-bit RGB).
struct DemoLayout {
    static constexpr float kSquareSide = 120;
    static constexpr float kRedX = 284, kRedY = 320;
    static constexpr float kGreenX = 568, kGreenY = 320;
    static constexpr float kMoverX = 852, kMoverY = 320;     // the yellow square's start
    static constexpr const char* kStartsKey = "demoStarts";  // settings key counting the demo's starts
    static constexpr unsigned kField = 0x1b2440, kRed = 0xe03c31, kGreen = 0x3cb44b, kYellow = 0xffd700;
};

std::unique_ptr<Application> makeDemoApplication();

// Registers the demo as the application to run unless one is registered already.
void registerDemoApplicationIfNone();

}  // namespace vx
