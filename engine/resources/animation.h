#pragma once
// Frame animations: a list of pictures with one delay per frame, shared by any number of sprites, and the
// action that plays it on a sprite once (wrap it in repeat() or repeatForever() for more).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/action.h"
#include "engine/scene/sprite_frame.h"

namespace vx {

class Animation {
  public:
    explicit Animation(double delayPerFrame = 0.1) : delay_(delayPerFrame < 0 ? 0 : delayPerFrame) {}

    // Frames of loaded frame sheets, by name (placeholders for missing names).
    static std::shared_ptr<Animation> fromFrames(const std::vector<std::string>& frameNames,
                                                 double delayPerFrame);
    // Whole image files, by asset name (placeholders for missing files).
    static std::shared_ptr<Animation> fromImages(const std::vector<std::string>& imageFiles,
                                                 double delayPerFrame);

    void addFrame(SpriteFrame frame) { frames_.push_back(std::move(frame)); }
    void addFrameName(const std::string& frameName);
    void addImage(const std::string& imageFile);

    const std::vector<SpriteFrame>& frames() const { return frames_; }
    double delayPerFrame() const { return delay_; }
    // Seconds for one pass over all frames.
    double duration() const { return delay_ * double(frames_.size()); }

  private:
    std::vector<SpriteFrame> frames_;
    double delay_;
};

using AnimationPtr = std::shared_ptr<const Animation>;

// Plays `animation` once on the target sprite: frame k shows from k * delay on, the last frame stays.
// A target that is not a sprite is left alone.
ActionPtr animate(AnimationPtr animation);

// Names from a pattern with one "%d" for first..last: ("A_%d.png", 1, 3) -> A_1.png, A_2.png, A_3.png.
std::vector<std::string> numberedNames(std::string_view pattern, int first, int last);

}  // namespace vx
