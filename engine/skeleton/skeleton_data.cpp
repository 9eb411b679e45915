/*
 * Turns exported JSON into a SkeletonData and supplies the name lookups and curve evaluation that
 * playback needs. parseSkeletonJson checks the scale and the nesting depth, builds the JSON tree,
 * then hands it to Parser, which reads bones, slots, skins and animations in that order because
 * the later parts refer to earlier ones by name. Those names become indices on the way, so
 * timelines address bones and slots directly. A malformed part throws ParseError and the whole
 * result is dropped, while an unsupported feature adds a warning to the shared result and reading
 * goes on.
 */
#include "engine/skeleton/skeleton_data.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/log.h"

namespace vx {

using nlohmann::json;

// A linear search in which the first of several equal names wins. readBones calls it while `bones`
// is still growing, so there it sees just the bones read so far.
int SkeletonData::findBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

// The pointer refers into `skins`, so it holds only until that vector is changed or destroyed.
const SkinData* SkeletonData::findSkin(std::string_view name) const {
    for (const SkinData& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
    for (const AnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// `name` is the key under which the skin lists the attachment, which may differ from
// RegionAttachment::name. Null covers both a slot the skin doesn't mention and a name the slot
// doesn't have.
const RegionAttachment* SkinData::find(int slot, const std::string& name) const {
    auto s = attachments.find(slot);
    if (s == attachments.end()) return nullptr;
    auto a = s->second.find(name);
    return a == s->second.end() ? nullptr : &a->second;
}

// Time is not the curve's parameter, so this first solves x(s) = t for s and then evaluates the
// value polynomial at that s.
float evaluateBezier(const Curve& c, float t0, float v0, float t1, float v1, float t) {
    float x1 = c.cx1, y1 = c.cy1, x2 = c.cx2, y2 = c.cy2;
    // Normalised control points are fractions of the segment. With t0 = 1, t1 = 3 and cx1 = 0.25,
    // x1 becomes 1.5; with v0 = 10, v1 = 20 and cy1 = 0.5, y1 becomes 15.
    if (!c.absolute) {
        x1 = t0 + x1 * (t1 - t0), x2 = t0 + x2 * (t1 - t0);
        y1 = v0 + y1 * (v1 - v0), y2 = v0 + y2 * (v1 - v0);
    }
    auto cubic = [](float a, float b, float cc, float d, float s) {
        const float u = 1 - s;
        return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * cc + s * s * s * d;
    };
    // x(s) rises from t0 to t1 for sane control points; bisection finds the s with x(s) = t.
    float lo = 0, hi = 1;
    // Each round halves the interval, so 32 rounds go about as far as a float can tell apart. The
    // fixed count also ends the loop when the control points make x(s) turn back.
    for (int i = 0; i < 32; ++i) {
        const float mid = (lo + hi) / 2;
        if (cubic(t0, x1, x2, t1, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    return cubic(v0, y1, y2, v1, (lo + hi) / 2);
}

namespace {

// Thrown by the helpers and by Parser at whatever depth the problem is found; parseSkeletonJson
// catches it and uses its message as the result's error.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key and an explicit null both give the fallback, but a value of another type is an
// error rather than a silent default.
float number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw ParseError(std::string("'") + key + "' is not a number");
    const double v = it->get<double>();
    // Checked while still a double, because converting a value outside float's range to float is
    // undefined behaviour.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        throw ParseError(std::string("'") + key + "' is out of range");
    return float(v);
}

std::string text(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw ParseError(std::string("'") + key + "' is not a string");
    return it->get<std::string>();
}

// For optional sections: null tells the caller to skip the section, while a present value of
// another type throws. The pointer refers into the JSON tree and is valid as long as that tree.
const json* member(const json& j, const char* key, json::value_t type) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (it->type() != type) throw ParseError(std::string("'") + key + "' has the wrong type");
    return &*it;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw ParseError("bad colour digit");
}

// "RRGGBBAA" or "RRGGBB" (alpha FF).
Color hexColor(const std::string& s) {
    // The length check keeps the paired digit reads below in bounds. "80FF00" runs the loop three
    // times and gives 128/255, 1 and 0, with alpha left at its initial 1.
    if (s.size() != 8 && s.size() != 6) throw ParseError("colour " + quotedInput(s) + " is not RRGGBB[AA]");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < s.size() / 2; ++i)
        c[i] = float(hexDigit(s[2 * i]) * 16 + hexDigit(s[2 * i + 1])) / 255;
    return {c[0], c[1], c[2], c[3]};
}

// A missing, null or empty colour gives the default Color; other text must pass hexColor's checks.
Color colorAt(const json& j, const char* key) {
    const std::string s = text(j, key);
    return s.empty() ? Color{} : hexColor(s);
}

// The three modes chosen below are kept in the data, yet they share the warning with unknown words
// because SkeletonNode gives separate treatment to OnlyTranslation alone. An unknown word is
// stored as Normal.
BoneInherit inheritFrom(const std::string& s, std::vector<std::string>& warnings, const std::string& bone) {
    if (s.empty() || s == "normal") return BoneInherit::Normal;
    if (s == "onlyTranslation") return BoneInherit::OnlyTranslation;
    BoneInherit mode = BoneInherit::Normal;
    if (s == "noRotationOrReflection")
        mode = BoneInherit::NoRotationOrReflection;
    else if (s == "noScale")
        mode = BoneInherit::NoScale;
    else if (s == "noScaleOrReflection")
        mode = BoneInherit::NoScaleOrReflection;
    warnings.push_back("bone " + quotedInput(bone) + ": inherit mode " + quotedInput(s) +
                       " is drawn as normal");
    return mode;
}

// One instance reads one document, since v3_ and keys_ carry state between its methods. Warnings
// go straight into out_, so those gathered before a throw survive, whereas the SkeletonData is
// handed over only when parse returns.
class Parser {
  public:
    Parser(float scale, SkeletonDataResult& out) : scale_(scale), out_(out) {}

    SkeletonData parse(const json& root) {
        if (!root.is_object()) throw ParseError("the root is not an object");
        SkeletonData d;
        if (const json* header = member(root, "skeleton", json::value_t::object)) {
            d.version = text(*header, "spine");
            d.width = number(*header, "width", 0);
            d.height = number(*header, "height", 0);
        }
        // atoi stops at the first character that is not part of the number, so "3.8.99" gives 3.
        // Without a version the default 4 stays and there is no warning; text with no leading
        // number gives 0, which warns and is read by the 4.x rules.
        if (!d.version.empty()) d.majorVersion = std::atoi(d.version.c_str());
        if (d.majorVersion != 3 && d.majorVersion != 4)
            out_.warnings.push_back("unknown version " + quotedInput(d.version) +
                                    ", read with the 4.x rules");
        // Must be set before readAnimations, whose curve and timeline readers choose their
        // encoding by it.
        v3_ = d.majorVersion == 3;
        readBones(root, d);
        readSlots(root, d);
        readSkins(root, d);
        readAnimations(root, d);
        // An empty section loses nothing, so it passes without a warning.
        for (const char* skipped : {"ik", "transform", "path", "physics"})
            if (auto it = root.find(skipped); it != root.end() && !it->empty())
                out_.warnings.push_back(std::string("'") + skipped + "' constraints are skipped");
        return d;
    }

  private:
    void readBones(const json& root, SkeletonData& d) {
        const json* bones = member(root, "bones", json::value_t::array);
        if (!bones) return;
        if (bones->size() > kMaxSkeletonBones) throw ParseError("too many bones");
        for (const json& b : *bones) {
            if (!b.is_object()) throw ParseError("a bone is not an object");
            BoneData bone;
            bone.name = text(b, "name");
            const std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // Only bones already stored can be found, so a bone that names itself or a later
                // bone is refused. This keeps each parent's index below its child's, rules out
                // cycles, and lets updateWorldTransforms work in a single forward pass.
                bone.parent = d.findBone(parent);
                if (bone.parent < 0)
                    throw ParseError("bone " + bone.name + ": parent " + parent +
                                     " comes later or is unknown");
            }
            // The load scale applies to lengths and positions; angles, scale factors and shears
            // have no length unit and stay as written.
            bone.length = number(b, "length", 0) * scale_;
            bone.x = number(b, "x", 0) * scale_;
            bone.y = number(b, "y", 0) * scale_;
            bone.rotation = number(b, "rotation", 0);
            bone.scaleX = number(b, "scaleX", 1);
            bone.scaleY = number(b, "scaleY", 1);
            bone.shearX = number(b, "shearX", 0);
            bone.shearY = number(b, "shearY", 0);
            // "inherit" takes precedence, and "transform" is consulted only when it is missing or
            // empty.
            std::string mode = text(b, "inherit");
            if (mode.empty()) mode = text(b, "transform");
            bone.inherit = inheritFrom(mode, out_.warnings, bone.name);
            d.bones.push_back(std::move(bone));
        }
    }

    // The order of the array is kept, because SkeletonNode::draw emits the slots in index order.
    void readSlots(const json& root, SkeletonData& d) {
        const json* slots = member(root, "slots", json::value_t::array);
        if (!slots) return;
        if (slots->size() > kMaxSkeletonSlots) throw ParseError("too many slots");
        for (const json& s : *slots) {
            if (!s.is_object()) throw ParseError("a slot is not an object");
            SlotData slot;
            slot.name = text(s, "name");
            const std::string bone = text(s, "bone");
            slot.bone = d.findBone(bone);
            if (slot.bone < 0) throw ParseError("slot " + slot.name + ": unknown bone " + bone);
            slot.color = colorAt(s, "color");
            // Anything but a string leaves the optional empty, so the slot shows nothing in the
            // setup pose.
            if (auto it = s.find("attachment"); it != s.end() && it->is_string())
                slot.attachment = it->get<std::string>();
            const std::string blend = text(s, "blend", "normal");
            // An unknown blend name falls back to Normal without a warning.
            slot.blend = blend == "additive"   ? SlotBlend::Additive
                         : blend == "multiply" ? SlotBlend::Multiply
                         : blend == "screen"   ? SlotBlend::Screen
                                               : SlotBlend::Normal;
            d.slots.push_back(std::move(slot));
        }
    }

    // Both skin layouts end up here: slot name, then attachment key, then the attachment's fields.
    // Slots must already be read, as an unknown slot name is an error.
    void readSkinAttachments(const json& slotsObject, SkinData& skin, const SkeletonData& d) {
        if (!slotsObject.is_object()) throw ParseError("skin " + skin.name + " is not an object");
        for (const auto& [slotName, entries] : slotsObject.items()) {
            const int slot = d.findSlot(slotName);
            if (slot < 0) throw ParseError("skin " + skin.name + ": unknown slot " + slotName);
            if (!entries.is_object()) throw ParseError("skin " + skin.name + ": slot entry is not an object");
            for (const auto& [key, a] : entries.items()) {
                if (!a.is_object()) throw ParseError("attachment " + key + " is not an object");
                const std::string type = text(a, "type", "region");
                // Other attachment types are dropped with a warning, so a later lookup of their
                // key finds nothing and the slot isn't drawn.
                if (type != "region") {
                    out_.warnings.push_back("attachment " + key + " of type " + type + " is skipped");
                    continue;
                }
                RegionAttachment r;
                // The fallbacks chain from key to name to path. An entry "hand" with name
                // "left/hand" and no path looks up the atlas region "left/hand"; with neither
                // field it looks up "hand".
                r.name = text(a, "name", key);
                r.path = text(a, "path", r.name);
                r.x = number(a, "x", 0) * scale_;
                r.y = number(a, "y", 0) * scale_;
                r.rotation = number(a, "rotation", 0);
                r.scaleX = number(a, "scaleX", 1);
                r.scaleY = number(a, "scaleY", 1);
                r.width = number(a, "width", 0) * scale_;
                r.height = number(a, "height", 0) * scale_;
                r.color = colorAt(a, "color");
                // Filed under the key and not r.name, since slots and attachment timelines refer
                // to the key. The slot's inner map is created here, so a slot without region
                // attachments gets no entry.
                skin.attachments[slot][key] = std::move(r);
            }
        }
    }

    // Accepts two layouts of different JSON types, which is why it does its own lookup instead of
    // calling member().
    void readSkins(const json& root, SkeletonData& d) {
        auto it = root.find("skins");
        if (it == root.end() || it->is_null()) return;
        if (it->is_array()) {  // 3.8 and later
            for (const json& s : *it) {
                if (!s.is_object()) throw ParseError("a skin is not an object");
                SkinData skin;
                skin.name = text(s, "name");
                // A skin without attachments is still stored, so findSkin can find it by name.
                if (const json* a = member(s, "attachments", json::value_t::object))
                    readSkinAttachments(*a, skin, d);
                d.skins.push_back(std::move(skin));
            }
        } else if (it->is_object()) {  // 3.7 and earlier
            for (const auto& [name, slots] : it->items()) {
                SkinData skin;
                skin.name = name;
                readSkinAttachments(slots, skin, d);
                d.skins.push_back(std::move(skin));
            }
        } else {
            throw ParseError("'skins' is neither an array nor an object");
        }
    }

    // The total runs over all timelines of the file. Callers add a timeline's size before building
    // its keys, so the limit takes effect before memory is spent on them.
    void countKeys(std::size_t n) {
        keys_ += n;
        if (keys_ > kMaxSkeletonKeys) throw ParseError("too many animation keys");
    }

    // The curve of value `channel` of a key, in the encoding of the file's version.
    Curve readCurve(const json& key, int channel, float valueScale) {
        // The default is linear. It is returned for a key without a curve and for a curve name
        // other than "stepped".
        Curve c;
        auto it = key.find("curve");
        if (it == key.end() || it->is_null()) return c;
        if (it->is_string()) {
            if (*it == "stepped") c.type = Curve::Type::Stepped;
            return c;
        }
        c.type = Curve::Type::Bezier;
        // The numeric form is accepted whatever the version and gives the same normalised curve to
        // every channel. Omitted siblings fall back to 0, 1 and 1, the defaults of Curve.
        if (it->is_number()) {  // 3.8: curve = cx1 with siblings c2, c3, c4
            c.cx1 = number(key, "curve", 0);
            c.cy1 = number(key, "c2", 0);
            c.cx2 = number(key, "c3", 1);
            c.cy2 = number(key, "c4", 1);
            return c;
        }
        if (!it->is_array()) throw ParseError("a curve is neither a name, a number nor an array");
        // Checks index, type and range, because the array comes straight from the file and its
        // length depends on the number of channels.
        auto at = [&](std::size_t i) {
            if (i >= it->size() || !(*it)[i].is_number()) throw ParseError("a curve array is too short");
            const double v = (*it)[i].get<double>();
            if (!std::isfinite(v) || std::fabs(v) > 1e9) throw ParseError("a curve number is out of range");
            return float(v);
        };
        if (v3_) {  // one normalised curve for every value
            c.cx1 = at(0), c.cy1 = at(1), c.cx2 = at(2), c.cy2 = at(3);
        } else {  // four absolute numbers per value
            // The channels' groups lie one after another. For a translate key x uses entries 0 to
            // 3 and y entries 4 to 7. The value entries take valueScale just as the key values do,
            // otherwise a scaled curve would bend towards unscaled points; the time entries stay
            // in seconds.
            const std::size_t base = std::size_t(channel) * 4;
            c.absolute = true;
            c.cx1 = at(base), c.cy1 = at(base + 1) * valueScale, c.cx2 = at(base + 2),
            c.cy2 = at(base + 3) * valueScale;
        }
        return c;
    }

    // Keys of a timeline whose values are named fields (defaults given), e.g. {"x", "y"}.
    std::vector<TimelineKey> readKeys(const json& keys, std::initializer_list<const char*> fields,
                                      std::initializer_list<float> defaults, float valueScale,
                                      float& duration) {
        // Fills one values and one curves entry per field, in the order of `fields`. `defaults`
        // must be as long as `fields`, and neither may exceed the four entries of TimelineKey.
        if (!keys.is_array()) throw ParseError("a timeline is not an array");
        countKeys(keys.size());
        std::vector<TimelineKey> out;
        out.reserve(keys.size());
        float last = -1;
        for (const json& k : keys) {
            if (!k.is_object()) throw ParseError("a key is not an object");
            TimelineKey key;
            key.time = number(k, "time", 0);
            // Sampling scans forward and relies on ascending times. Equal times are allowed and
            // make a jump: at that instant the later key applies.
            if (key.time < last) throw ParseError("keys are not in time order");
            last = key.time;
            int i = 0;
            auto def = defaults.begin();
            for (const char* field : fields) {
                // The scale multiplies the default too, which changes nothing for translation,
                // where the default is 0.
                key.values[std::size_t(i)] = number(k, field, *def++) * valueScale;
                key.curves[std::size_t(i)] = readCurve(k, i, valueScale);
                ++i;
            }
            // `duration` belongs to the animation and is shared by its timelines, so it ends as
            // the largest key time among them.
            duration = std::max(duration, key.time);
            out.push_back(key);
        }
        return out;
    }

    // The colour counterpart of readKeys, where `count` is both the number of channels with curves
    // and the choice of field: 1 reads a plain "value", while 3 and 4 read a hex "color".
    std::vector<TimelineKey> readColorKeys(const json& keys, int count, float& duration) {
        if (!keys.is_array()) throw ParseError("a timeline is not an array");
        countKeys(keys.size());
        std::vector<TimelineKey> out;
        float last = -1;
        for (const json& k : keys) {
            if (!k.is_object()) throw ParseError("a key is not an object");
            TimelineKey key;
            key.time = number(k, "time", 0);
            if (key.time < last) throw ParseError("keys are not in time order");
            last = key.time;
            if (count == 1) {
                key.values[0] = number(k, "value", 1);
            } else {
                // All four components are stored even when count is 3; the Rgb timeline simply
                // never samples the fourth.
                const Color c = colorAt(k, "color");
                key.values = {c.r, c.g, c.b, c.a};
            }
            for (int i = 0; i < count; ++i) key.curves[std::size_t(i)] = readCurve(k, i, 1);
            duration = std::max(duration, key.time);
            out.push_back(key);
        }
        return out;
    }

    // Bone and slot names are resolved to indices here, and an unknown name is an error, so
    // playback can index with them unchecked.
    void readAnimations(const json& root, SkeletonData& d) {
        const json* animations = member(root, "animations", json::value_t::object);
        if (!animations) return;
        for (const auto& [name, a] : animations->items()) {
            if (!a.is_object()) throw ParseError("animation " + name + " is not an object");
            AnimationData anim;
            anim.name = name;
            if (const json* bones = member(a, "bones", json::value_t::object)) {
                for (const auto& [boneName, timelines] : bones->items()) {
                    const int bone = d.findBone(boneName);
                    if (bone < 0) throw ParseError("animation " + name + ": unknown bone " + boneName);
                    if (!timelines.is_object()) throw ParseError("bone timelines are not an object");
                    for (const auto& [kind, keys] : timelines.items())
                        readBoneTimeline(anim, bone, kind, keys);
                }
            }
            if (const json* slots = member(a, "slots", json::value_t::object)) {
                for (const auto& [slotName, timelines] : slots->items()) {
                    const int slot = d.findSlot(slotName);
                    if (slot < 0) throw ParseError("animation " + name + ": unknown slot " + slotName);
                    if (!timelines.is_object()) throw ParseError("slot timelines are not an object");
                    for (const auto& [kind, keys] : timelines.items())
                        readSlotTimeline(anim, slot, kind, keys);
                }
            }
            // Presence alone triggers the warning, even if the section is empty.
            for (const char* skipped : {"drawOrder", "draworder", "events", "ik", "deform", "attachments"})
                if (a.contains(skipped))
                    out_.warnings.push_back("animation " + quotedInput(name) + ": " + quotedInput(skipped) +
                                            " is skipped");
            d.animations.push_back(std::move(anim));
        }
    }

    // The timeline is appended only if its kind is recognised; otherwise its keys are neither read
    // nor counted towards the limit.
    void readBoneTimeline(AnimationData& anim, int bone, const std::string& kind, const json& keys) {
        using P = BoneTimeline::Property;
        BoneTimeline t;
        t.bone = bone;
        float& dur = anim.duration;
        if (kind == "rotate") {
            t.property = P::Rotate;
            t.keys = readKeys(keys, {v3_ ? "angle" : "value"}, {0}, 1, dur);
        } else if (kind == "translate" || kind == "scale" || kind == "shear") {
            // A missing scale field means the factor 1, as scale multiplies the setup value, while
            // translation and shear add to it and default to 0.
            const float def = kind == "scale" ? 1 : 0;
            t.property = kind == "translate" ? P::Translate : kind == "scale" ? P::Scale : P::Shear;
            t.keys = readKeys(keys, {"x", "y"}, {def, def}, kind == "translate" ? scale_ : 1, dur);
        } else if (!v3_ && (kind == "translatex" || kind == "translatey" || kind == "scalex" ||
                            kind == "scaley" || kind == "shearx" || kind == "sheary")) {
            // For "translatey" `translate` is true and `x` false, giving TranslateY with default 0
            // and the load scale applied. These single-axis kinds count as unknown in a 3.x file.
            const bool translate = kind.starts_with("translate"), scale = kind.starts_with("scale");
            const bool x = kind.back() == 'x';
            t.property = translate ? (x ? P::TranslateX : P::TranslateY)
                         : scale   ? (x ? P::ScaleX : P::ScaleY)
                                   : (x ? P::ShearX : P::ShearY);
            t.keys = readKeys(keys, {"value"}, {scale ? 1.0f : 0.0f}, translate ? scale_ : 1, dur);
        } else {
            out_.warnings.push_back("bone timeline " + quotedInput(kind) + " is skipped");
            return;
        }
        anim.bones.push_back(std::move(t));
    }

    void readSlotTimeline(AnimationData& anim, int slot, const std::string& kind, const json& keys) {
        using C = SlotColorTimeline::Channels;
        // Attachment keys hold a name and no number, so they have a key type of their own and no
        // curves. The order check, key limit and duration update match the other readers.
        if (kind == "attachment") {
            if (!keys.is_array()) throw ParseError("a timeline is not an array");
            countKeys(keys.size());
            SlotAttachmentTimeline t;
            t.slot = slot;
            float last = -1;
            for (const json& k : keys) {
                if (!k.is_object()) throw ParseError("a key is not an object");
                AttachmentKey key;
                key.time = number(k, "time", 0);
                if (key.time < last) throw ParseError("keys are not in time order");
                last = key.time;
                // A null or missing name leaves the optional empty, and this key then hides the
                // slot's attachment.
                if (auto it = k.find("name"); it != k.end() && it->is_string())
                    key.name = it->get<std::string>();
                anim.duration = std::max(anim.duration, key.time);
                t.keys.push_back(std::move(key));
            }
            anim.attachments.push_back(std::move(t));
            return;
        }
        SlotColorTimeline t;
        t.slot = slot;
        // Both names mean the same four channels; "rgb" and "alpha" drive only their part of the
        // slot's colour.
        if (kind == "color" || kind == "rgba") {
            t.channels = C::Rgba;
            t.keys = readColorKeys(keys, 4, anim.duration);
        } else if (kind == "rgb") {
            t.channels = C::Rgb;
            t.keys = readColorKeys(keys, 3, anim.duration);
        } else if (kind == "alpha") {
            t.channels = C::Alpha;
            t.keys = readColorKeys(keys, 1, anim.duration);
        } else {
            out_.warnings.push_back("slot timeline " + quotedInput(kind) + " is skipped");
            return;
        }
        anim.colors.push_back(std::move(t));
    }

    float scale_;
    SkeletonDataResult& out_;
    bool v3_ = false;
    std::size_t keys_ = 0;
};

}  // namespace

// Failures come back in `error` with `data` empty. `text` is only read during the call, and the
// result keeps its own strings.
SkeletonDataResult parseSkeletonJson(std::string_view text, float scale) {
    SkeletonDataResult result;
    if (!std::isfinite(scale) || scale <= 0) {
        result.error = "load scale must be positive";
        return result;
    }
    // Deeply nested input is refused before parsing, so the value tree stays shallow.
    int depth = 0;
    // Brackets inside strings must not count, and an escaped quote must not end a string. The text
    // {"a":"[["} therefore reaches depth 1, not 3.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The 64th level still passes and the 65th is refused. The scan itself is a flat loop,
            // so its cost in stack doesn't grow with the nesting.
            if (++depth > 64) {
                result.error = "nested deeper than 64 levels";
                return result;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    // The last argument turns off exceptions, so a syntax error yields a discarded value, which is
    // tested next.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    // Catching std::exception covers ParseError as well as exceptions from the JSON library and
    // the containers, so they become an error text for the caller.
    try {
        Parser parser(scale, result);
        result.data = parser.parse(root);
    } catch (const std::exception& e) {
        result.error = e.what();
        result.data.reset();
    }
    return result;
}

}  // namespace vx
