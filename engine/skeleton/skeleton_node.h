#pragma once
// Skeletal animation: loaded skeleton data with its atlas and page textures (shared, cached by name), and
// a node that plays named animations on tracks, poses its bones every frame and draws each slot's region.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/resources/asset_source.h"
#include "engine/scene/node.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace vx {

// Everything a skeleton node needs, loaded once and shared by every node built from it. The page images
// are named, not held: the nodes take them from the texture cache while they live, so a cached skeleton
// keeps its data for good but its pictures only as long as a scene shows it.
struct SkeletonAsset {
    SkeletonData data;
    Atlas atlas;
    std::vector<FoundAsset> pageFiles;  // file per atlas page; empty for a refused name
};
using SkeletonAssetPtr = std::shared_ptr<const SkeletonAsset>;

// Loads skeleton JSON and its atlas (asset names) at a load scale. Null (after one log line and a
// "missing" trace naming the file at fault) when either cannot be read.
SkeletonAssetPtr loadSkeleton(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);

// Loaded skeletons by name. Entries stay until removed.
class SkeletonCache {
  public:
    SkeletonAssetPtr find(const std::string& key) const;
    void insert(const std::string& key, SkeletonAssetPtr asset) { entries_[key] = std::move(asset); }
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    void erase(const std::string& key) { entries_.erase(key); }
    std::size_t size() const { return entries_.size(); }

  private:
    std::map<std::string, SkeletonAssetPtr> entries_;
};

// A bone's pose in skeleton space (y up, origin at the node): X axis (a, c), Y axis (b, d).
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;  // local
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;                          // world
};

// The node's box is the setup pose's box, with the anchor on the skeleton's origin, so the node's
// position is where the origin stands and it is hit-tested like a sprite of that size.
class SkeletonNode : public Node {
  public:
    // A node for `asset` in its setup pose, its page images taken from the texture cache (each loaded
    // there once); a null asset gives a node that draws nothing.
    explicit SkeletonNode(SkeletonAssetPtr asset);
    std::string className() const override { return "SkeletonNode"; }

    // Plays `animation` on `track` from its start, looping or holding its last pose. False (and one log
    // line) when the skeleton has no such animation; the track is then left as it was.
    bool setAnimation(int track, const std::string& animation, bool loop);
    // The animation on a track, or empty.
    std::string animationOn(int track) const;
    // Multiplies the time of every track.
    void setTimeScale(float s) { timeScale_ = s; }
    // Attachments are looked up in this skin, then in "default".
    void setSkin(const std::string& name);

    const SkeletonAsset* asset() const { return asset_.get(); }
    // Pose of a bone after the last update; null for an unknown name.
    const BonePose* bone(const std::string& name) const;
    // The attachment a slot shows now, or nothing.
    std::optional<std::string> slotAttachment(const std::string& slot) const;

    void update(double dt) override;
    void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

  private:
    struct Track {
        const AnimationData* animation = nullptr;
        double time = 0;
        bool loop = false;
    };
    struct SlotState {
        Color color;
        std::optional<std::string> attachment;
    };

    void pose();
    // The slot's region in skeleton space (corners counter-clockwise from its bottom left) with its page
    // and atlas region; false when the slot shows nothing drawable.
    struct Quad {
        std::array<Vec2, 4> corners;
        const AtlasRegion* region = nullptr;
        const RegionAttachment* attachment = nullptr;
    };
    bool slotQuad(std::size_t slot, Quad& quad) const;
    void applyAnimation(const AnimationData& animation, float t);
    void updateWorldTransforms();
    const RegionAttachment* attachmentFor(int slot, const std::string& name) const;

    SkeletonAssetPtr asset_;
    std::vector<TexturePtr> pages_;  // per atlas page
    Vec2 origin_;                    // the skeleton's origin in node space
    const SkinData* skin_ = nullptr;
    std::map<int, Track> tracks_;
    std::vector<BonePose> bones_;
    std::vector<SlotState> slots_;
    float timeScale_ = 1;
};

}  // namespace vx
