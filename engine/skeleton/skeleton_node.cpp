/*
 * Loads a skeleton with its atlas into a shared asset, then poses and draws it as a scene node.
 * loadSkeleton builds the asset, and the constructor fetches a texture per page and takes the
 * node's size from the setup pose. From then on update advances the track times and pose rebuilds
 * the state from the setup values, applies the tracks and derives the world transforms. draw reads
 * that state through slotQuad, so the bones must be posed first. Skins and animations are held as
 * pointers into the asset, which asset_ keeps alive.
 */
#include "engine/skeleton/skeleton_node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/render/draw_list.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"

namespace vx {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// The view borrows the bytes, so they must outlive its use; the parsers copy what they keep.
std::string_view asText(const AssetBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The value of a timeline channel at time t (keys non-empty, t at or after the first key).
float sample(const std::vector<TimelineKey>& keys, std::size_t channel, float t, bool shortestRotation) {
    // From the last key on its value holds. This return also guarantees a key later than t, so the
    // scan below stops with keys[i + 1] still in range.
    if (t >= keys.back().time) return keys.back().values[channel];
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const TimelineKey& k0 = keys[i];
    const TimelineKey& k1 = keys[i + 1];
    const float v0 = k0.values[channel];
    float v1 = k1.values[channel];
    // Going from 350 to 10 the difference -340 becomes 20, so v1 is 370 and the bone turns 20
    // degrees forward instead of 340 back. A Bezier curve receives this adjusted v1 as well.
    if (shortestRotation) v1 = v0 + std::remainder(v1 - v0, 360.0f);  // 3.x turns the short way round
    const Curve& curve = k0.curves[channel];
    const float span = k1.time - k0.time;
    // A stepped key holds its value until the next key. The span test keeps the division below
    // from dividing by zero.
    if (curve.type == Curve::Type::Stepped || span <= 0) return v0;
    if (curve.type == Curve::Type::Bezier) return evaluateBezier(curve, k0.time, v0, k1.time, v1, t);
    // With keys 0 at 0 s and 10 at 2 s, t = 0.5 gives 0 + 10 * 0.25 = 2.5.
    return v0 + (v1 - v0) * ((t - k0.time) / span);
}

}  // namespace

// Returns null after reporting the first failure, whether a file can't be read or can't be parsed.
// Refused page names and parser warnings are reported too, but don't stop the load.
SkeletonAssetPtr loadSkeleton(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    std::string error;
    FoundAsset atlasFound;
    // atlasFound records the file that was actually read; its folder and density are needed for
    // the pages below.
    auto atlasBytes = assetSource().read(atlasFile, &error, &atlasFound);
    if (!atlasBytes) {
        reportMissingAsset("atlas", atlasFile, error);
        return nullptr;
    }
    AtlasResult atlas = parseAtlas(asText(*atlasBytes));
    if (!atlas) {
        reportMissingAsset("atlas", atlasFile, atlas.error);
        return nullptr;
    }
    auto jsonBytes = assetSource().read(jsonFile, &error);
    if (!jsonBytes) {
        reportMissingAsset("skeleton", jsonFile, error);
        return nullptr;
    }
    SkeletonDataResult data = parseSkeletonJson(asText(*jsonBytes), scale);
    if (!data) {
        reportMissingAsset("skeleton", jsonFile, data.error);
        return nullptr;
    }
    for (const std::string& w : data.warnings) logWarning("skeleton", jsonFile + ": " + w);
    auto asset = std::make_shared<SkeletonAsset>();
    asset->data = std::move(*data.data);
    asset->atlas = std::move(*atlas.atlas);
    for (const AtlasPage& page : asset->atlas.pages) {
        // Its pages lie beside the atlas's file, in the same set of pictures.
        auto name = resolveAssetName(assetFolder(atlasFound.file), page.name);
        if (!name) reportMissingAsset("image", page.name, "refused page name of " + atlasFile);
        // An entry is added even for a refused name, with an empty file, so pageFiles keeps the
        // same indices as atlas.pages and AtlasRegion::page stays valid for both.
        asset->pageFiles.push_back({name.value_or(std::string()), atlasFound.density});
    }
    return asset;
}

// Only looks up; null means that nothing is stored under this key.
SkeletonAssetPtr SkeletonCache::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

// With a null asset the node stays empty, and the other methods test asset_ before using it or are
// reached only when it is set. Sizes are set before pose(), which loops over bones_ and slots_,
// and the skin before slotQuad(), which looks attachments up in it.
SkeletonNode::SkeletonNode(SkeletonAssetPtr asset) : asset_(std::move(asset)) {
    if (!asset_) return;
    for (const FoundAsset& file : asset_->pageFiles)
        pages_.push_back(file.file.empty() ? placeholderTexture() : textures().pageTexture(file));
    setSkin("default");
    bones_.resize(asset_->data.bones.size());
    slots_.resize(asset_->data.slots.size());
    pose();

    // The setup pose's box.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        Quad q;
        if (!slotQuad(s, q)) continue;
        for (const Vec2& c : q.corners) {
            // The first corner seeds the box, so the initial zeros don't count. Corners from x =
            // 10 to 30 give a minimum of 10, not 0.
            minX = any ? std::min(minX, c.x) : c.x, maxX = any ? std::max(maxX, c.x) : c.x;
            minY = any ? std::min(minY, c.y) : c.y, maxY = any ? std::max(maxY, c.y) : c.y;
            any = true;
        }
    }
    if (!any) return;
    // Moves the box's lower left corner to (0, 0). For x from -40 to 60 the origin is 40, the
    // width 100 and the anchor 0.4, which puts the anchor on the skeleton's own origin. The box is
    // taken once, so later animations and skins don't change the node's size.
    origin_ = {-minX, -minY};
    const Size size{maxX - minX, maxY - minY};
    setContentSize(size);
    setAnchorPoint(
        {size.width > 0 ? origin_.x / size.width : 0, size.height > 0 ? origin_.y / size.height : 0});
}

// An unknown name leaves skin_ null, and attachmentFor then uses the default skin alone. No new
// pose is needed, because attachments are looked up when the quads are built.
void SkeletonNode::setSkin(const std::string& name) {
    if (asset_) skin_ = asset_->data.findSkin(name);
}

// An unknown name leaves the track as it was. On success the track restarts at time 0 and is posed
// at once, so bone() and draw() don't show the old pose until the next update.
bool SkeletonNode::setAnimation(int track, const std::string& animation, bool loop) {
    const AnimationData* a = asset_ ? asset_->data.findAnimation(animation) : nullptr;
    if (!a) {
        logError("skeleton", "no animation \"" + animation + "\"");
        return false;
    }
    tracks_[track] = Track{a, 0, loop};
    pose();
    return true;
}

std::string SkeletonNode::animationOn(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? std::string() : it->second.animation->name;
}

// The pointer refers to the live pose, so its contents change with each later pose().
const BonePose* SkeletonNode::bone(const std::string& name) const {
    const int i = asset_ ? asset_->data.findBone(name) : -1;
    return i < 0 ? nullptr : &bones_[std::size_t(i)];
}

// nullopt means either that the slot is unknown or that it currently shows nothing.
std::optional<std::string> SkeletonNode::slotAttachment(const std::string& slot) const {
    const int i = asset_ ? asset_->data.findSlot(slot) : -1;
    if (i < 0) return std::nullopt;
    return slots_[std::size_t(i)].attachment;
}

// Track times just accumulate here; looping and stopping at the end are worked out in pose().
void SkeletonNode::update(double dt) {
    if (!asset_) return;
    for (auto& [index, track] : tracks_) track.time += dt * double(timeScale_);
    pose();
}

// Starting from the setup values each time makes the result depend only on the track times, and
// lets a bone return to its setup value when no timeline drives it. World transforms come last,
// once all tracks have written their local values.
void SkeletonNode::pose() {
    const SkeletonData& d = asset_->data;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = d.bones[i];
        bones_[i] = BonePose{b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i] = {d.slots[i].color, d.slots[i].attachment};
    for (const auto& [index, track] : tracks_) {
        const double duration = track.animation->duration;
        // With a duration of 2 and a time of 5, a looping track samples at 1 and any other stays
        // at 2. The zero test avoids fmod by 0, which would give NaN.
        double t = track.loop ? (duration > 0 ? std::fmod(track.time, duration) : 0)
                              : std::min(track.time, duration);
        applyAnimation(*track.animation, float(t));
    }
    updateWorldTransforms();
}

// Key values are relative to the setup pose: rotation, translation and shear add to it, scale
// multiplies it. A setup rotation of 30 with a key of 15 gives 45. As the base is the setup value
// and not the current one, a track applied later replaces the same property instead of blending
// with it.
void SkeletonNode::applyAnimation(const AnimationData& animation, float t) {
    using P = BoneTimeline::Property;
    const bool v3 = asset_->data.majorVersion == 3;
    for (const BoneTimeline& tl : animation.bones) {
        if (tl.keys.empty() || t < tl.keys.front().time) continue;  // before the first key: setup value
        const BoneData& setup = asset_->data.bones[std::size_t(tl.bone)];
        BonePose& p = bones_[std::size_t(tl.bone)];
        auto at = [&](std::size_t ch) { return sample(tl.keys, ch, t, false); };
        switch (tl.property) {
            case P::Rotate:
                p.rotation = setup.rotation + sample(tl.keys, 0, t, v3);
                break;
            case P::Translate:
                p.x = setup.x + at(0), p.y = setup.y + at(1);
                break;
            case P::TranslateX:
                p.x = setup.x + at(0);
                break;
            case P::TranslateY:
                p.y = setup.y + at(0);
                break;
            case P::Scale:
                p.scaleX = setup.scaleX * at(0), p.scaleY = setup.scaleY * at(1);
                break;
            case P::ScaleX:
                p.scaleX = setup.scaleX * at(0);
                break;
            case P::ScaleY:
                p.scaleY = setup.scaleY * at(0);
                break;
            case P::Shear:
                p.shearX = setup.shearX + at(0), p.shearY = setup.shearY + at(1);
                break;
            case P::ShearX:
                p.shearX = setup.shearX + at(0);
                break;
            case P::ShearY:
                p.shearY = setup.shearY + at(0);
                break;
        }
    }
    for (const SlotColorTimeline& tl : animation.colors) {
        if (tl.keys.empty() || t < tl.keys.front().time) continue;
        Color& c = slots_[std::size_t(tl.slot)].color;
        // Clamped because a Bezier curve may overshoot its end values.
        auto at = [&](std::size_t ch) { return std::clamp(sample(tl.keys, ch, t, false), 0.0f, 1.0f); };
        switch (tl.channels) {
            case SlotColorTimeline::Channels::Rgba:
                c = {at(0), at(1), at(2), at(3)};
                break;
            case SlotColorTimeline::Channels::Rgb:
                // Alpha keeps its current value, so separate Rgb and Alpha timelines can work on
                // the same slot.
                c = {at(0), at(1), at(2), c.a};
                break;
            case SlotColorTimeline::Channels::Alpha:
                c.a = at(0);
                break;
        }
    }
    for (const SlotAttachmentTimeline& tl : animation.attachments) {
        if (tl.keys.empty() || t < tl.keys.front().time) continue;
        std::size_t i = 0;
        while (i + 1 < tl.keys.size() && tl.keys[i + 1].time <= t) ++i;
        // Names can't be interpolated, so the latest key at or before t applies; a key without a
        // name hides the attachment.
        slots_[std::size_t(tl.slot)].attachment = tl.keys[i].name;
    }
}

// One forward pass is enough, because the parser places each parent before its children and the
// parent's matrix is therefore final when read.
void SkeletonNode::updateWorldTransforms() {
    const SkeletonData& d = asset_->data;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        BonePose& p = bones_[i];
        // The matrix columns are the bone's two axes, (a, c) for x and (b, d) for y. Without shear
        // they are 90 degrees apart; a rotation of 90 at scale 1 gives x = (0, 1) and y = (-1, 0).
        const float rx = (p.rotation + p.shearX) * kRadians, ry = (p.rotation + 90 + p.shearY) * kRadians;
        const float la = std::cos(rx) * p.scaleX, lb = std::cos(ry) * p.scaleY;
        const float lc = std::sin(rx) * p.scaleX, ld = std::sin(ry) * p.scaleY;
        const int parent = d.bones[i].parent;
        if (parent < 0) {
            p.a = la, p.b = lb, p.c = lc, p.d = ld;
            p.worldX = p.x, p.worldY = p.y;
            continue;
        }
        const BonePose& q = bones_[std::size_t(parent)];
        p.worldX = q.a * p.x + q.b * p.y + q.worldX;
        p.worldY = q.c * p.x + q.d * p.y + q.worldY;
        // The position above still goes through the parent's matrix; only the parent's rotation,
        // scale and shear are left out of the axes. The remaining modes share the full product
        // below.
        if (d.bones[i].inherit == BoneInherit::OnlyTranslation) {
            p.a = la, p.b = lb, p.c = lc, p.d = ld;
        } else {
            p.a = q.a * la + q.b * lc;
            p.b = q.a * lb + q.b * ld;
            p.c = q.c * la + q.d * lc;
            p.d = q.c * lb + q.d * ld;
        }
    }
}

// The chosen skin comes first and "default" fills its gaps, so a skin needs to list only what it
// changes. The comparison avoids searching the same skin twice.
const RegionAttachment* SkeletonNode::attachmentFor(int slot, const std::string& name) const {
    if (skin_)
        if (const RegionAttachment* a = skin_->find(slot, name)) return a;
    if (const SkinData* def = asset_->data.findSkin("default"); def && def != skin_)
        return def->find(slot, name);
    return nullptr;
}

// False means there is nothing to draw: a hidden slot, a name no skin has, or a region the atlas
// lacks. The page test covers later indexing of pages_, and the size test the divisions below.
bool SkeletonNode::slotQuad(std::size_t s, Quad& quad) const {
    const SlotState& state = slots_[s];
    if (!state.attachment) return false;
    const RegionAttachment* att = attachmentFor(int(s), *state.attachment);
    if (!att) return false;
    const AtlasRegion* region = asset_->atlas.find(att->path);
    if (!region || region->page < 0 || std::size_t(region->page) >= pages_.size()) return false;
    if (region->originalWidth <= 0 || region->originalHeight <= 0) return false;

    // The region's quad in the attachment's space, then in the bone's, then in skeleton space.
    const float kx = att->width / float(region->originalWidth) * att->scaleX;
    const float ky = att->height / float(region->originalHeight) * att->scaleY;
    const float left = -att->width / 2 * att->scaleX + float(region->offsetX) * kx;
    const float bottom = -att->height / 2 * att->scaleY + float(region->offsetY) * ky;
    const float right = left + float(region->width) * kx, top = bottom + float(region->height) * ky;
    const float cr = std::cos(att->rotation * kRadians), sr = std::sin(att->rotation * kRadians);
    const BonePose& bone = bones_[std::size_t(asset_->data.slots[s].bone)];
    auto corner = [&](float lx, float ly) {
        const float ax = lx * cr - ly * sr + att->x, ay = lx * sr + ly * cr + att->y;
        return Vec2{bone.a * ax + bone.b * ay + bone.worldX, bone.c * ax + bone.d * ay + bone.worldY};
    };
    // The order is bottom left, bottom right, top right, top left, and the texture coordinates in
    // draw() must follow it.
    quad.corners = {corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)};
    quad.region = region;
    quad.attachment = att;
    return true;
}

// Quads are appended in slot order, so later slots follow earlier ones in the list.
void SkeletonNode::draw(DrawContext& ctx, const Affine& nodeToWorld) {
    if (!asset_) return;
    const Affine toTarget = ctx.worldToTarget * nodeToWorld;
    const Color tint = color();
    const float opacity = float(this->opacity()) / 255.0f;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        Quad quad;
        if (!slotQuad(s, quad)) continue;
        const AtlasRegion* region = quad.region;
        const RegionAttachment* att = quad.attachment;
        const Texture* tex = pages_[std::size_t(region->page)].get();
        const AtlasPage& page = asset_->atlas.pages[std::size_t(region->page)];
        if (!tex || tex->width() <= 0) continue;

        DrawQuad q;
        // A plain pointer; ownership stays with pages_.
        q.texture = tex;
        // Skeleton space is y up like the node's own space, its origin where the anchor puts it.
        for (std::size_t i = 0; i < 4; ++i) q.corners[i] = toTarget.apply(quad.corners[i] + origin_);
        // Page pixel size from the atlas when given, else the texture's (a placeholder page has its own).
        const float pw = tex->placeholder() || page.width <= 0 ? float(tex->width()) : float(page.width);
        const float ph = tex->placeholder() || page.height <= 0 ? float(tex->height()) : float(page.height);
        // Atlas coordinates run downwards, so v is the region's top edge and v2 its bottom. For x
        // = 10, width 30 and a page width of 100, u is 0.1 and u2 0.4.
        const float u = float(region->x) / pw, v = float(region->y) / ph;
        if (!region->rotated) {
            const float u2 = float(region->x + region->width) / pw,
                        v2 = float(region->y + region->height) / ph;
            q.uvs = {Vec2{u, v2}, Vec2{u2, v2}, Vec2{u2, v}, Vec2{u, v}};
        } else {  // stored turned counter-clockwise
            // Width and height swap on the page: a 60 by 20 region takes up 20 across and 60 down.
            // Its bottom edge runs up the right side there, so the bottom left corner maps to (u2,
            // v2) and the bottom right to (u2, v).
            const float u2 = float(region->x + region->height) / pw,
                        v2 = float(region->y + region->width) / ph;
            q.uvs = {Vec2{u2, v2}, Vec2{u2, v}, Vec2{u, v}, Vec2{u, v2}};
        }
        // A placeholder doesn't hold the page's layout, so each quad shows it whole.
        if (tex->placeholder()) q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
        const Color& sc = slots_[s].color;
        Color c{tint.r * sc.r * att->color.r, tint.g * sc.g * att->color.g, tint.b * sc.b * att->color.b,
                tint.a * opacity * sc.a * att->color.a};
        const bool pma = page.premultipliedAlpha;
        // Comes after opacity and all alphas are multiplied into c.a, so that fading also dims the
        // colour: red 1 at a final alpha of 0.5 becomes 0.5.
        if (pma) c.r *= c.a, c.g *= c.a, c.b *= c.a;
        switch (asset_->data.slots[s].blend) {
            case SlotBlend::Normal:
                // The first number differs because a premultiplied colour already contains its
                // alpha. Multiply and Screen use one pair for both kinds of page.
                q.blend = pma ? BlendFunc{1, 771} : BlendFunc{770, 771};
                break;
            case SlotBlend::Additive:
                q.blend = pma ? BlendFunc{1, 1} : BlendFunc{770, 1};
                break;
            case SlotBlend::Multiply:
                q.blend = {774, 771};
                break;
            case SlotBlend::Screen:
                q.blend = {1, 769};
                break;
        }
        q.color = c;
        ctx.list.quads.push_back(q);
    }
}

}  // namespace vx
