#include "game/shell/skeletons.h"

namespace game {

vx::SkeletonCache skeleRendererCache;

vx::SkeletonAssetPtr view8Skeleton() {
    if (auto cached = skeleRendererCache.find(kView8SkeletonKey)) return cached;
    // A skeleton that cannot be loaded has been logged; the next call tries again.
    auto skeleton = vx::loadSkeleton("View_8_Spine.json", "View_8_Spine.atlas", 1.0f);
    if (skeleton) skeleRendererCache.insert(kView8SkeletonKey, skeleton);
    return skeleton;
}

}  // namespace game
