/*
 * Builds frame lists by frame name or image file and plays them on a sprite as an interval action.
 * The action maps its progress from 0 to 1 onto a frame index and touches the sprite only when
 * that index changes. begin() has to run before apply(), since it finds the sprite.
 */
#include "engine/resources/animation.h"

#include <algorithm>

#include "engine/resources/frame_sheet.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"

namespace vx {

std::shared_ptr<Animation> Animation::fromFrames(const std::vector<std::string>& frameNames,
                                                 double delayPerFrame) {
    auto animation = std::make_shared<Animation>(delayPerFrame);
    for (const auto& name : frameNames) animation->addFrameName(name);
    return animation;
}

std::shared_ptr<Animation> Animation::fromImages(const std::vector<std::string>& imageFiles,
                                                 double delayPerFrame) {
    auto animation = std::make_shared<Animation>(delayPerFrame);
    for (const auto& file : imageFiles) animation->addImage(file);
    return animation;
}

void Animation::addFrameName(const std::string& frameName) {
    // The qualifier is needed because the member frames() hides the free function of that name.
    frames_.push_back(vx::frames().frame(frameName));
}

void Animation::addImage(const std::string& imageFile) {
    frames_.push_back(SpriteFrame::wholeTexture(textures().texture(imageFile), imageFile));
}

namespace {

class Animate : public IntervalAction {
  public:
    explicit Animate(AnimationPtr animation)
        : IntervalAction(animation ? animation->duration() : 0), animation_(std::move(animation)) {}

    void begin() override {
        sprite_ = dynamic_cast<Sprite*>(target_);
        // No index equals -1, so the first apply() of each run sets its frame, even frame 0.
        shown_ = -1;
    }

    void apply(float t) override {
        // A target that is not a Sprite leaves sprite_ null, and the action then runs its time
        // without effect.
        if (!sprite_ || !animation_ || animation_->frames().empty()) return;
        const int count = int(animation_->frames().size());
        // A small bias keeps t = k / count (exact on the 1/60 s clock) on frame k despite rounding.
        const int index = std::clamp(int(double(t) * count + 1e-4), 0, count - 1);
        if (index != shown_) {
            sprite_->setSpriteFrame(animation_->frames()[std::size_t(index)]);
            shown_ = index;
        }
    }

  private:
    AnimationPtr animation_;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

}  // namespace

ActionPtr animate(AnimationPtr animation) { return std::make_unique<Animate>(std::move(animation)); }

// Replaces the first "%d" with each number from first to last inclusive, without zero padding:
// "run%d" with 1 and 3 gives run1, run2, run3. A pattern lacking it is repeated unchanged, and
// first > last gives an empty list.
std::vector<std::string> numberedNames(std::string_view pattern, int first, int last) {
    std::vector<std::string> names;
    const std::size_t at = pattern.find("%d");
    for (int i = first; i <= last; ++i) {
        if (at == std::string_view::npos) {
            names.emplace_back(pattern);
        } else {
            names.push_back(std::string(pattern.substr(0, at)) + std::to_string(i) +
                            std::string(pattern.substr(at + 2)));
        }
    }
    return names;
}

}  // namespace vx
