#pragma once
// The experiments, one row each, in number order. Every count, list and lookup of experiments (the level
// count, the guide's steps, the level cards, LevelInfo.plist, the screen table, the tests' tables) is derived
// from this table; docs/architecture.md, "Adding an experiment", says what else a new one needs.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/math/geometry.h"

namespace game {

// The animated illustration on an experiment's level card.
struct CardArt {
    const char* framePattern;  // "Level_N_Ani_%d.png", frames numbered from 1
    int frames;
    double secondsPerFrame;
    vx::Vec2 position;  // in the card's own space
};

struct ExperimentRow {
    int number;               // its level, 1..kExperimentCount
    std::string_view screen;  // its scene class, and the name it opens by ("View_N")
    std::string_view title;   // as LevelInfo.plist names it
    int steps;                // numbered steps in its guide
    CardArt card;
};

// VX_EXPERIMENTS(ROW) expands ROW(Class, number, title, steps, card frames, pattern, seconds a frame, card x,
// card y) once per experiment. The screen table turns Class into the factory; everything else reads
// kExperimentTable below.
#define VX_EXPERIMENTS(ROW)                                                               \
    ROW(View_1, 1, "Potato battery", 4, "Level_1_Ani_%d.png", 2, 0.4, 364, 286)           \
    ROW(View_2, 2, "Vinegar balloon", 5, "Level_2_Ani_%d.png", 3, 0.35, 365, 296)         \
    ROW(View_3, 3, "Lemon battery", 5, "Level_3_Ani_%d.png", 2, 0.4, 370, 274)            \
    ROW(View_4, 4, "Smoke ring launcher", 10, "Level_4_Ani_1_%d.png", 13, 0.25, 331, 361) \
    ROW(View_5, 5, "Candy rainbow", 3, "Level_5_Ani_%d.png", 8, 0.3, 369, 212)            \
    ROW(View_6, 6, "Floating grape", 4, "Level_6_Ani_%d.png", 10, 0.25, 366, 279)         \
    ROW(View_7, 7, "Dancing raisins", 3, "Level_7_Ani_%d.png", 4, 0.35, 366, 279)         \
    ROW(View_8, 8, "Shapes in water", 4, "Level_8_Ani_%d.png", 9, 0.3, 371, 216)          \
    ROW(View_9, 9, "Lava glass", 8, "Level_9_Ani_%d.png", 5, 0.35, 376, 256)              \
    ROW(View_10, 10, "Egg in a bottle", 4, "Level_10_Ani_%d.png", 7, 0.3, 370, 292)

#define VX_EXPERIMENT_ROW(Class, number, title, steps, pattern, frames, seconds, x, y) \
    ExperimentRow{number, #Class, title, steps, CardArt{pattern, frames, seconds, vx::Vec2{x, y}}},
inline constexpr ExperimentRow kExperimentTable[] = {VX_EXPERIMENTS(VX_EXPERIMENT_ROW)};
#undef VX_EXPERIMENT_ROW

inline constexpr int kExperimentCount = int(std::size(kExperimentTable));

// Rows are numbered 1, 2, ... in order, so experiment n is row n - 1.
constexpr bool numberedInOrder() {
    for (int i = 0; i < kExperimentCount; ++i)
        if (kExperimentTable[i].number != i + 1) return false;
    return true;
}
static_assert(numberedInOrder(), "experiment rows must be numbered 1, 2, ... in order");

// The row of experiment `number`; null outside 1..kExperimentCount.
constexpr const ExperimentRow* experimentRow(int number) {
    return number >= 1 && number <= kExperimentCount ? &kExperimentTable[number - 1] : nullptr;
}

}  // namespace game
