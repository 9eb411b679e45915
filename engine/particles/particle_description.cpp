/*
 * Turns a particle property list into a ParticleDescription or an error text. The parser checks
 * the document's shape, reads its numbers through a Reader that remembers the first bad key, and
 * finally decodes any embedded texture through base64 and inflateBytes. Pool size and inflated
 * texture size are held to fixed limits. No state is kept between calls.
 */
#include "engine/particles/particle_description.h"

#include <zlib.h>

#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/data/plist.h"

namespace vx {

double ParticleDescription::emissionRate() const {
    // Infinity stands for "fill the pool at once" and avoids dividing by zero; the emitter's
    // interval, 1 / rate, then becomes 0. Otherwise 100 particles with a life of 2 s give 50 per
    // second. The life's variance is not considered.
    if (life.base <= 0) return std::numeric_limits<double>::infinity();
    return double(maxParticles) / double(life.base);
}

std::optional<std::vector<std::uint8_t>> inflateBytes(const std::vector<std::uint8_t>& bytes,
                                                      std::size_t limit) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    // A zlib header read as a 16-bit number is a multiple of 31: 0x78 0x9C is 30876 = 31 * 996.
    // The check keeps plain data that merely starts with 0x78 from being inflated, unless its
    // second byte happens to fit.
    const bool zlib = bytes.size() >= 2 && bytes[0] == 0x78 && (bytes[0] * 256 + bytes[1]) % 31 == 0;
    if (!gzip && !zlib) {
        // The limit holds for plain bytes too, so callers can rely on it whatever the format.
        if (bytes.size() > limit) return std::nullopt;
        return bytes;
    }
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;  // 15 + 32: zlib or gzip header
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    int status = Z_OK;
    // Unpacks up to 16 KiB per round. Z_OK means there may be more; any other status ends the
    // loop.
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - z.avail_out;
        // Tested before appending, so the output never grows past the limit however strongly the
        // input is compressed. The status set here only has to differ from Z_STREAM_END for the
        // result to be refused below.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && z.avail_in == 0) status = Z_BUF_ERROR;  // truncated
    }
    // Each way out of the loop must pass here, or zlib's internal state would leak.
    inflateEnd(&z);
    // Only a stream that reached its end counts; partial output is dropped.
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

namespace {

// Reads numbers and remembers the first key whose value is not a finite number.
struct Reader {
    // A reference into the parsed property list, which must outlive the Reader.
    const PlistDict& d;
    std::string badKey;

    float number(std::string_view key, float fallback = 0) {
        const double v = d.number(key, fallback);
        // The 1e9 bound also keeps the later casts to int in range. Returning the fallback lets
        // parsing go on; the caller must look at badKey before using the result.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            if (badKey.empty()) badKey = key;
            return fallback;
        }
        return float(v);
    }
    Spread spread(std::string_view base, std::string_view variance) {
        // Braced initialisers are evaluated left to right, so a bad base is reported ahead of a
        // bad variance.
        return {number(base), number(variance)};
    }
    Color color(std::string_view prefix) {
        const std::string p(prefix);
        return {number(p + "Red"), number(p + "Green"), number(p + "Blue"), number(p + "Alpha")};
    }
};

}  // namespace

ParticleDescriptionResult parseParticleDescription(std::string_view xml) {
    // The description is set only at the very end, so every early return leaves a result that
    // tests false.
    ParticleDescriptionResult result;
    PlistReadResult plist = readPlist(xml);
    if (!plist) {
        result.error = plist.error;
        return result;
    }
    const PlistDict* root = plist.value->asDict();
    if (!root) {
        result.error = "the root is not a dictionary";
        return result;
    }
    // Checked by itself because the Reader's fallback of 0 would pass the range test and give an
    // emitter that never emits.
    if (!root->contains("maxParticles")) {
        result.error = "no 'maxParticles'";
        return result;
    }
    Reader r{*root, {}};
    ParticleDescription p;
    p.name = root->string("configName");
    const float maxParticles = r.number("maxParticles");
    // An unusable number arrives here as 0 and passes; the badKey check further down reports it.
    if (maxParticles < 0 || maxParticles > float(kMaxParticlesPerSystem)) {
        result.error = "maxParticles " + std::to_string(maxParticles) + " is outside 0.." +
                       std::to_string(kMaxParticlesPerSystem);
        return result;
    }
    p.maxParticles = int(maxParticles);
    p.duration = r.number("duration", -1);
    // The fraction is cut off before the test, so 1.9 counts as 1. An unknown mode is an error,
    // whereas an unknown positionType below falls back to Free.
    const int mode = int(r.number("emitterType"));
    if (mode != 0 && mode != 1) {
        result.error = "unknown emitterType " + std::to_string(mode);
        return result;
    }
    p.mode = EmitterMode(mode);
    const int positionType = int(r.number("positionType"));
    p.positionType = positionType >= 0 && positionType <= 2 ? ParticlePositionType(positionType)
                                                            : ParticlePositionType::Free;
    p.life = r.spread("particleLifespan", "particleLifespanVariance");
    p.angle = r.spread("angle", "angleVariance");
    p.sourcePosition = {r.number("sourcePositionx"), r.number("sourcePositiony")};
    p.sourcePositionVariance = {r.number("sourcePositionVariancex"), r.number("sourcePositionVariancey")};
    p.startSize = r.spread("startParticleSize", "startParticleSizeVariance");
    p.finishSize = r.spread("finishParticleSize", "finishParticleSizeVariance");
    p.startColor = {r.color("startColor"), r.color("startColorVariance")};
    p.finishColor = {r.color("finishColor"), r.color("finishColorVariance")};
    p.startSpin = r.spread("rotationStart", "rotationStartVariance");
    p.endSpin = r.spread("rotationEnd", "rotationEndVariance");
    const float src = r.number("blendFuncSource", 770), dst = r.number("blendFuncDestination", 771);
    auto knownFactor = [](float f) {
        // The floor test refuses values such as 770.5, so the casts to unsigned below lose
        // nothing.
        return f == 0 || f == 1 || (f >= 768 && f <= 775 && f == std::floor(f));
    };
    if (!knownFactor(src) || !knownFactor(dst)) {
        result.error = "unknown blend factors " + std::to_string(src) + ", " + std::to_string(dst);
        return result;
    }
    p.blend = {std::uint32_t(src), std::uint32_t(dst)};
    p.yCoordFlipped = int(r.number("yCoordFlipped", 1));
    p.speed = r.spread("speed", "speedVariance");
    p.gravity = {r.number("gravityx"), r.number("gravityy")};
    p.radialAccel = r.spread("radialAcceleration", "radialAccelVariance");
    p.tangentialAccel = r.spread("tangentialAcceleration", "tangentialAccelVariance");
    p.maxRadius = r.spread("maxRadius", "maxRadiusVariance");
    p.minRadius = r.spread("minRadius", "minRadiusVariance");
    p.rotatePerSecond = r.spread("rotatePerSecond", "rotatePerSecondVariance");
    // One check covers all numbers read above: a speed of 2e9 rejects the whole description. It
    // has to stay after the last r.number call.
    if (!r.badKey.empty()) {
        result.error = quotedInput(r.badKey) + " is not a usable number";
        return result;
    }
    p.textureFileName = root->string("textureFileName");
    const std::string embedded = root->string("textureImageData");
    if (!embedded.empty()) {
        // Only needed when the named file is missing, so a broken copy is noted rather than fatal.
        auto decoded = decodeBase64(embedded);
        // Data that is not compressed passes through inflateBytes unchanged, so a plain image in
        // base64 works as well.
        auto inflated = decoded ? inflateBytes(*decoded, kMaxEmbeddedTextureBytes) : std::nullopt;
        if (inflated)
            p.embeddedTexture = std::move(*inflated);
        else
            p.embeddedTextureProblem =
                decoded ? "embedded texture does not inflate" : "embedded texture is not base64";
    }
    result.description = std::move(p);
    return result;
}

}  // namespace vx
