#pragma once
// Small builders the screens use to make sprites from image files and frame-sheet frames.

#include <memory>
#include <string>

#include "engine/actions/action.h"
#include "engine/math/geometry.h"
#include "engine/scene/sprite.h"
#include "game/shell/globals.h"

namespace game {

// A sprite showing the image file `image`.
std::shared_ptr<vx::Sprite> sprite(const std::string& image);
// A sprite showing the frame `frame` of a loaded frame sheet.
std::shared_ptr<vx::Sprite> frameSprite(const std::string& frame);
// Adds a sprite of `image` to `parent` at `position` and returns it.
vx::Sprite* addSprite(vx::Node& parent, const std::string& image, vx::Vec2 position, int zOrder = 0);
vx::Sprite* addFrameSprite(vx::Node& parent, const std::string& frame, vx::Vec2 position, int zOrder = 0);
// "Its image becomes ...".
void setImage(vx::Sprite& sprite, const std::string& image);
void setFrame(vx::Sprite& sprite, const std::string& frame);
// Moves a button standing at its design place as little as needed for its whole box to lie where a button
// may be on every screen shape (globals.h, buttonArea), in a layer at the game layer's place or at the
// screen's corner; it moves again when the display is fitted anew.
void keepInButtonArea(vx::Node& button, ButtonLayer layer);

// What a list of sprites hands out for a number outside it, after a failed check in Release: a sprite of
// no size in no scene, so that what the caller does to it shows nowhere and no touch meets it. Use it with
// vx::checkedItem (engine/base/check.h), e.g. a 1-based list of tools whose slot 0 stays empty:
//     vx::checkedItem(panelItems, i, standInSprite(), 1)
vx::Sprite* standInSprite();

// printf-style names: numbered("Level_%d_Ani_%d.png", 4, 2) -> "Level_4_Ani_2.png".
std::string numbered(const char* pattern, int a);
std::string numbered(const char* pattern, int a, int b);

// Where a numbered animation takes its pictures from: image files or frames of a loaded sheet.
enum class Pictures { Images, SheetFrames };

// A frame animation over pattern(first) .. pattern(last), `secondsPerFrame` each, played once.
vx::ActionPtr numberedAnimation(Pictures from, const char* pattern, int first, int last,
                                double secondsPerFrame);
// The same, repeated forever.
vx::ActionPtr numberedLoop(Pictures from, const char* pattern, int first, int last, double secondsPerFrame);

}  // namespace game
