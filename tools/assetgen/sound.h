#pragma once
// Sounds synthesised in code and encoded as MP3 (44.1 kHz mono); the encoder also serves the narration.

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// The samples of a named sound ("tap", "sparkle", "chime", "cheer", "pour", "tick", "pop", "jingle",
// "music", "locked", and the experiments' "miss", "cut", "flame", "burn", "puff", "balloon", "fizz", "draw",
// "water_rise", "egg", "coin", "nail", "clip"), in -1..1; an unknown name gives an empty vector.
std::vector<float> synthesize(const std::string& sound);

// Encodes mono samples at `sampleRate` with libmp3lame at a constant `kbps` and writes the file, with the
// encoder-delay tag that gapless players read.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate = kSampleRate,
              int kbps = 96);

}  // namespace assetgen
