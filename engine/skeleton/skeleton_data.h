#pragma once
// Skeleton data as the skeletal-animation tool exports it in JSON (3.x and 4.x): bones, slots, skins with
// region attachments, and animations made of rotate, translate, scale and shear timelines (with linear,
// stepped and Bezier curves) plus slot attachment and colour timelines. Read from memory so that files,
// tests and fuzzers share one parser. Other attachment types, constraints and events are skipped.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

enum class BoneInherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::optional<std::string> attachment;  // setup attachment
    SlotBlend blend = SlotBlend::Normal;
};

struct RegionAttachment {
    std::string name, path;  // path: the atlas region
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color color;
};

struct SkinData {
    std::string name;
    // Per slot index: attachment name -> region.
    std::map<int, std::map<std::string, RegionAttachment>> attachments;
    const RegionAttachment* find(int slot, const std::string& name) const;
};

// The curve of one value from its key to the next.
struct Curve {
    enum class Type { Linear, Stepped, Bezier } type = Type::Linear;
    // Bezier control points: normalised (0..1 of the segment's time and value change) or, when `absolute`,
    // in seconds and value units.
    bool absolute = false;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

struct TimelineKey {
    float time = 0;
    std::array<float, 4> values{};
    std::array<Curve, 4> curves{};
};

struct BoneTimeline {
    enum class Property {
        Rotate,
        Translate,
        TranslateX,
        TranslateY,
        Scale,
        ScaleX,
        ScaleY,
        Shear,
        ShearX,
        ShearY
    };
    int bone = 0;
    Property property = Property::Rotate;
    std::vector<TimelineKey> keys;
};

struct SlotColorTimeline {
    enum class Channels { Rgba, Rgb, Alpha };
    int slot = 0;
    Channels channels = Channels::Rgba;
    std::vector<TimelineKey> keys;
};

struct AttachmentKey {
    float time = 0;
    std::optional<std::string> name;  // none hides the slot's attachment
};

struct SlotAttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the largest key time
    std::vector<BoneTimeline> bones;
    std::vector<SlotColorTimeline> colors;
    std::vector<SlotAttachmentTimeline> attachments;
};

struct SkeletonData {
    int majorVersion = 4;  // from skeleton.spine; selects 3.x or 4.x rules
    std::string version;
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const SkinData* findSkin(std::string_view name) const;
    const AnimationData* findAnimation(std::string_view name) const;
};

struct SkeletonDataResult {
    std::optional<SkeletonData> data;
    std::string error;
    std::vector<std::string> warnings;  // parts that were skipped
    explicit operator bool() const { return data.has_value(); }
};

// Counts above these are refused.
inline constexpr std::size_t kMaxSkeletonBones = 1024;
inline constexpr std::size_t kMaxSkeletonSlots = 1024;
inline constexpr std::size_t kMaxSkeletonKeys = 1u << 20;  // over all timelines together

// Reads skeleton JSON held in memory. `scale` multiplies lengths and positions (the load scale).
// Hostile input gives an error, never a crash.
SkeletonDataResult parseSkeletonJson(std::string_view json, float scale = 1);

// The value of a Bezier curve from (t0, v0) to (t1, v1) at time t.
float evaluateBezier(const Curve& c, float t0, float v0, float t1, float v1, float t);

}  // namespace vx
