#include "sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>

namespace assetgen {

namespace {

constexpr double kTau = 2 * M_PI;

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a plucked/bell-like tone: a few harmonics under an exponential decay with a soft attack. With
// wrap, samples past the end are added at the start, so a loop stays continuous.
void addTone(std::vector<float>& out, double start, double hz, double length, double gain, double decay,
             double bright = 0.3, bool wrap = false) {
    int first = int(start * kSampleRate);
    int count = int(length * kSampleRate);
    int n = int(out.size());
    for (int i = 0; i < count; ++i) {
        int idx = first + i;
        if (idx >= n) {
            if (!wrap) break;
            idx %= n;
        }
        double t = double(i) / kSampleRate;
        double attack = std::min(1.0, t / 0.006);
        double release = std::min(1.0, (length - t) / 0.03);
        double env = attack * release * std::exp(-t * decay);
        double v = std::sin(kTau * hz * t) + bright * std::sin(kTau * 2 * hz * t) +
                   bright * 0.4 * std::sin(kTau * 3 * hz * t);
        out[idx] += float(gain * env * v);
    }
}

void normalize(std::vector<float>& s, double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (float& v : s) v = float(v / m * peak);
}

std::vector<float> buffer(double seconds) { return std::vector<float>(size_t(seconds * kSampleRate), 0.f); }

std::vector<float> tap() {
    auto s = buffer(0.12);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double hz = 900 - 2500 * t;
        s[i] = float(std::exp(-t * 55) *
                     (0.8 * std::sin(kTau * hz * t) + 0.15 * noise(rng) * std::exp(-t * 200)));
    }
    normalize(s, 0.6);
    return s;
}

std::vector<float> sparkle(unsigned seed, int notes, double spread) {
    auto s = buffer(0.9);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 6);
    static const int scale[] = {84, 86, 88, 91, 93, 96, 98};
    for (int i = 0; i < notes; ++i) {
        addTone(s, i * spread, noteHz(scale[pick(rng)]), 0.35, 0.5, 12, 0.2);
    }
    normalize(s, 0.55);
    return s;
}

std::vector<float> cheer() {
    // A bright fanfare (C - E - G - high C chord) over a noisy crowd "yay".
    auto s = buffer(2.6);
    const int melody[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addTone(s, i * 0.14, noteHz(melody[i]), 0.5, 0.5, 4, 0.5);
    for (int m : {72, 76, 79, 84}) addTone(s, 0.56, noteHz(m), 1.6, 0.35, 1.6, 0.5);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-1, 1);
    double lp = 0, bp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double env = std::min(1.0, t / 0.3) * std::exp(-std::max(0.0, t - 0.6) * 1.6);
        // two-pole filter around voice frequencies gives the crowd its "aah"
        double x = noise(rng);
        lp += 0.12 * (x - lp - 0.6 * bp);
        bp += 0.12 * lp;
        s[i] += float(0.6 * env * lp);
    }
    normalize(s, 0.7);
    return s;
}

std::vector<float> pour() {
    // Bubbling water: filtered noise with many short rising "blips" of bubbles.
    // long enough for the longest pour (2.8 s); the scenes stop it when their pour ends
    const double seconds = 3.0;
    auto s = buffer(seconds);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-1, 1), unit(0, 1);
    double lp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double env = std::min(1.0, t / 0.15) * std::min(1.0, (seconds - t) / 0.3);
        lp += 0.08 * (noise(rng) - lp);
        s[i] = float(0.5 * env * lp);
    }
    for (int b = 0; b < 110; ++b) {
        double start = 0.1 + unit(rng) * (seconds - 0.4);
        double hz = 500 + unit(rng) * 900;
        int first = int(start * kSampleRate), count = int(0.04 * kSampleRate);
        for (int i = 0; i < count && first + i < int(s.size()); ++i) {
            double t = double(i) / kSampleRate;
            s[first + i] += float(0.18 * std::exp(-t * 90) * std::sin(kTau * (hz + 9000 * t) * t));
        }
    }
    normalize(s, 0.6);
    return s;
}

std::vector<float> tick() {
    // A fast-running clock: tick-tock four times a second for as long as the clock's hands turn (3 s).
    auto s = buffer(3.2);
    for (int k = 0; k < 12; ++k) {
        double at = 0.05 + k * 0.25;
        double hz = k % 2 == 0 ? 2200 : 1700;
        int first = int(at * kSampleRate);
        for (int i = 0; i < int(0.03 * kSampleRate); ++i) {
            double t = double(i) / kSampleRate;
            s[first + i] += float(std::exp(-t * 260) * std::sin(kTau * hz * t));
        }
    }
    normalize(s, 0.6);
    return s;
}

std::vector<float> pop() {
    auto s = buffer(0.35);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double hz = 250 + 1400 * t / 0.35;  // a rising "bloop"
        s[i] = float(std::exp(-t * 14) * std::sin(kTau * hz * t));
    }
    addTone(s, 0.05, noteHz(88), 0.25, 0.3, 14, 0.1);
    normalize(s, 0.65);
    return s;
}

std::vector<float> locked() {
    // A locked thing that will not open: two soft low knocks, the second lower, each with a small rattle.
    auto s = buffer(0.5);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-1, 1);
    const double knocks[][2] = {{0.02, 196}, {0.2, 147}};
    for (const auto& [at, hz] : knocks) {
        addTone(s, at, hz, 0.22, 0.8, 22, 0.5);
        const int first = int(at * kSampleRate);
        for (int i = 0; i < int(0.04 * kSampleRate); ++i) {
            const double t = double(i) / kSampleRate;
            s[size_t(first + i)] += float(0.25 * noise(rng) * std::exp(-t * 120));
        }
    }
    normalize(s, 0.6);
    return s;
}

std::vector<float> jingle() {
    // A short bouncy title tune: C major, ending on a bright chord.
    auto s = buffer(2.4);
    const int melody[] = {67, 72, 76, 74, 72, 76, 79, 84};
    const double times[] = {0, 0.18, 0.36, 0.54, 0.72, 0.9, 1.08, 1.3};
    for (int i = 0; i < 8; ++i) addTone(s, times[i], noteHz(melody[i]), 0.45, 0.5, 5, 0.4);
    for (int m : {60, 64, 67}) addTone(s, 1.3, noteHz(m), 1.0, 0.3, 2.5, 0.3);
    for (int i = 0; i < 4; ++i) addTone(s, i * 0.36, noteHz(48 + (i % 2) * 7), 0.3, 0.35, 8, 0.2);
    normalize(s, 0.7);
    return s;
}

std::vector<float> music() {
    // A gentle music-box loop: 8 bars of 4 beats at 96 bpm (20 s), chords I-vi-IV-V twice, with a
    // soft bass. The length is a whole number of MP3 frames (1152 samples) and every tone that rings
    // past the end is folded back onto the start, so the loop has no seam.
    const int frame = 1152;
    int samples = int(std::lround(20.0 * kSampleRate / frame)) * frame;
    std::vector<float> s(size_t(samples), 0.f);
    double beat = double(samples) / kSampleRate / 32;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int tune[32] = {76, 79, 77, 76, 72, 76, 74, 72, 69, 72, 71, 69, 72, 74, 76, 74,
                          77, 76, 74, 72, 74, 76, 77, 79, 79, 77, 76, 74, 74, 76, 74, 71};
    for (int bar = 0; bar < 8; ++bar) {
        const int* chord = chords[bar % 4];
        double t0 = bar * 4 * beat;
        addTone(s, t0, noteHz(chord[0] - 12), 4 * beat, 0.35, 0.8, 0.2, true);
        for (int b = 0; b < 4; ++b) {
            addTone(s, t0 + b * beat + beat * 0.5, noteHz(chord[(b + 1) % 3]), beat * 1.5, 0.14, 3, 0.3,
                    true);
        }
        for (int b = 0; b < 4; ++b) {
            int note = tune[(bar * 4 + b) % 32];
            addTone(s, t0 + b * beat, noteHz(note), beat * 2, 0.3, 2.2, 0.35, true);
        }
    }
    normalize(s, 0.5);
    return s;
}

// The sounds of the experiments' actions: short, soft, and no louder than the other effects.

// The experiments' sounds sit a little under the success sparkle: about -24 dBFS RMS over the whole
// sound, the peak at most -7 dBFS (short clicks reach their peak before their loudness).
void atEffectsLevel(std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, s.size())));
    if (rms <= 0) return;
    double gain = 0.063 / rms;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    gain = std::min(gain, 0.45 / peak);
    for (float& v : s) v = float(v * gain);
}

// Rises over `in` seconds from the start and falls over the last `out` seconds of `seconds`.
double swell(double t, double seconds, double in, double out) {
    return std::min(1.0, t / in) * std::min(1.0, (seconds - t) / out);
}

// Adds `count` short sounds of `length` seconds at random moments from `from` to `to` seconds; blip(t, u)
// gives the sound t seconds into it, u a random share in 0..1 of its own.
template <typename Blip>
void scatter(std::vector<float>& s, std::mt19937& rng, int count, double from, double to, double length,
             Blip blip) {
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < count; ++k) {
        const auto first = size_t((from + unit(rng) * (to - from)) * kSampleRate);
        const double u = unit(rng);
        for (size_t i = 0; i < size_t(length * kSampleRate) && first + i < s.size(); ++i)
            s[first + i] += float(blip(double(i) / kSampleRate, u));
    }
}

// Noise through a one-pole low-pass whose cutoff (a share of the sample rate) the caller sweeps.
struct FilteredNoise {
    std::mt19937 rng;
    std::uniform_real_distribution<double> noise{-1, 1};
    double low = 0;
    explicit FilteredNoise(unsigned seed) : rng(seed) {}
    double lowPass(double amount) { return low += amount * (noise(rng) - low); }
    double highPass(double amount) {
        double x = noise(rng);
        low += amount * (x - low);
        return x - low;
    }
};

std::vector<float> miss() {
    // Two soft falling notes, "boo-doo": the tool goes back, gently.
    auto s = buffer(0.45);
    addTone(s, 0.0, noteHz(67), 0.2, 0.5, 9, 0.05);
    addTone(s, 0.14, noteHz(62), 0.3, 0.5, 8, 0.05);
    atEffectsLevel(s);
    return s;
}

std::vector<float> cut() {
    // A blade through something soft: a short swish of bright noise with a dull thud at its end.
    auto s = buffer(0.3);
    FilteredNoise n(21);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double swish = std::sin(M_PI * std::min(1.0, t / 0.18)) * (t < 0.18 ? 1 : 0);
        s[i] = float(0.6 * swish * n.highPass(0.3));
        if (t > 0.15) s[i] += float(0.5 * std::exp(-(t - 0.15) * 40) * std::sin(kTau * 110 * (t - 0.15)));
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> flame() {
    // The lighter: a click of the flint, then the soft rush of the flame catching.
    auto s = buffer(0.7);
    FilteredNoise n(23);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double click = t < 0.01 ? std::exp(-t * 600) * n.noise(n.rng) : 0;
        double rush = std::min(1.0, std::max(0.0, t - 0.05) / 0.12) * std::exp(-std::max(0.0, t - 0.2) * 5);
        s[i] = float(0.15 * click + 0.7 * rush * n.lowPass(0.06));
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> burn() {
    // Paper burning: a low hush with small crackles here and there.
    const double seconds = 1.2;
    auto s = buffer(seconds);
    FilteredNoise n(25);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.35 * swell(double(i) / kSampleRate, seconds, 0.15, 0.3) * n.lowPass(0.04));
    scatter(s, n.rng, 40, 0.05, seconds - 0.15, 0.006,
            [&](double t, double u) { return (0.05 + 0.1 * u) * std::exp(-t * 900) * n.noise(n.rng); });
    atEffectsLevel(s);
    return s;
}

std::vector<float> puff() {
    // A smoke ring pushed out: a soft, low "whoof" of air.
    auto s = buffer(0.4);
    FilteredNoise n(27);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double env = std::min(1.0, t / 0.02) * std::exp(-t * 12);
        s[i] = float(env * (n.lowPass(0.03) + 0.25 * std::sin(kTau * (90 - 60 * t) * t)));
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> balloon() {
    // A balloon filling: a breathy hiss whose pitch rises as the rubber stretches.
    const double seconds = 1.6;
    auto s = buffer(seconds);
    FilteredNoise n(29);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double env = swell(t, seconds, 0.2, 0.25);
        phase += kTau * (180 + 260 * t / seconds) / kSampleRate;
        s[i] = float(env * (0.5 * n.lowPass(0.05 + 0.05 * t / seconds) + 0.15 * std::sin(phase)));
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> fizz() {
    // Soda or vinegar fizzing: a bright hiss made of many tiny bubble pops.
    const double seconds = 1.5;
    auto s = buffer(seconds);
    FilteredNoise n(31);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.25 * swell(double(i) / kSampleRate, seconds, 0.1, 0.5) * n.highPass(0.5));
    scatter(s, n.rng, 160, 0.03, seconds - 0.27, 0.008, [](double t, double u) {
        return 0.12 * std::exp(-t * 500) * std::sin(kTau * (2000 + 3000 * u) * t);
    });
    atEffectsLevel(s);
    return s;
}

std::vector<float> draw() {
    // A felt pen on paper: scratchy noise in three quick strokes.
    const double seconds = 0.9;
    auto s = buffer(seconds);
    FilteredNoise n(33);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double stroke = std::pow(std::sin(M_PI * std::fmod(t, 0.3) / 0.3), 2);
        s[i] = float(stroke * n.highPass(0.15) * (0.7 + 0.3 * std::sin(kTau * 31 * t)));
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> waterRise() {
    // Water creeping up: a gentle gurgle of low bubbles rising in pitch.
    const double seconds = 1.4;
    auto s = buffer(seconds);
    FilteredNoise n(35);
    std::uniform_real_distribution<double> unit(0, 1);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.3 * swell(double(i) / kSampleRate, seconds, 0.2, 0.4) * n.lowPass(0.02));
    for (int b = 0; b < 24; ++b) {
        double start = 0.05 + b * (seconds - 0.3) / 24 + 0.02 * unit(n.rng);
        double hz = 300 + 500 * start / seconds + 100 * unit(n.rng);
        addTone(s, start, hz, 0.08, 0.25, 40, 0.0);
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> egg() {
    // The egg squeezed into the bottle: a rising squeak, then a round "plop".
    auto s = buffer(0.7);
    FilteredNoise n(37);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        if (t < 0.4) {
            phase += kTau * (250 + 500 * t) / kSampleRate;
            s[i] = float(0.3 * std::sin(M_PI * t / 0.4) * (std::sin(phase) + 0.3 * n.lowPass(0.1)));
        } else {
            double u = t - 0.4;
            s[i] = float(0.8 * std::exp(-u * 18) * std::sin(kTau * (420 - 300 * u) * u));
        }
    }
    atEffectsLevel(s);
    return s;
}

std::vector<float> coin() {
    // A coin pressed in: a small metallic "tink".
    auto s = buffer(0.35);
    addTone(s, 0.0, 2637, 0.35, 0.5, 16, 0.1);
    addTone(s, 0.0, 3951, 0.2, 0.25, 30, 0.0);
    atEffectsLevel(s);
    return s;
}

std::vector<float> nail() {
    // A nail pushed in: a short, dull push with a faint ring of metal.
    auto s = buffer(0.3);
    FilteredNoise n(39);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        s[i] = float(std::min(1.0, t / 0.002) * std::exp(-t * 30) *
                     (0.6 * n.lowPass(0.08) + 0.5 * std::sin(kTau * 160 * t)));
    }
    addTone(s, 0.02, 1568, 0.25, 0.12, 20, 0.0);
    atEffectsLevel(s);
    return s;
}

std::vector<float> clip() {
    // A crocodile clip snapping onto a wire: two tiny clicks close together.
    auto s = buffer(0.15);
    FilteredNoise n(41);
    for (double at : {0.0, 0.035}) {
        int first = int(at * kSampleRate);
        for (int i = 0; i < int(0.02 * kSampleRate); ++i) {
            double t = double(i) / kSampleRate;
            s[size_t(first + i)] += float(std::min(1.0, t / 0.002) * std::exp(-t * 150) *
                                          (0.3 * n.highPass(0.4) + 0.5 * std::sin(kTau * 2400 * t)));
        }
    }
    atEffectsLevel(s);
    return s;
}

// Softens the first and last milliseconds of a one-shot sound so it starts and stops without a click.
std::vector<float> withSoftEdges(std::vector<float> s) {
    size_t in = std::min<size_t>(s.size() / 4, kSampleRate / 1000),
           out = std::min<size_t>(s.size() / 4, kSampleRate / 100);
    for (size_t i = 0; i < in; ++i) s[i] *= float(i) / in;
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / out;
    return s;
}

}  // namespace

std::vector<float> synthesize(const std::string& name) {
    if (name == "music") return music();  // a loop: its ends meet, so they stay as they are
    if (name == "tap") return withSoftEdges(tap());
    if (name == "sparkle") return withSoftEdges(sparkle(3, 6, 0.07));
    if (name == "chime") return withSoftEdges(sparkle(9, 4, 0.11));
    if (name == "cheer") return withSoftEdges(cheer());
    if (name == "pour") return withSoftEdges(pour());
    if (name == "tick") return withSoftEdges(tick());
    if (name == "pop") return withSoftEdges(pop());
    if (name == "jingle") return withSoftEdges(jingle());
    if (name == "locked") return withSoftEdges(locked());
    static const std::map<std::string, std::vector<float> (*)()> actions = {
        {"miss", miss}, {"cut", cut},   {"flame", flame},
        {"burn", burn}, {"puff", puff}, {"balloon", balloon},
        {"fizz", fizz}, {"draw", draw}, {"water_rise", waterRise},
        {"egg", egg},   {"coin", coin}, {"nail", nail},
        {"clip", clip},
    };
    if (auto found = actions.find(name); found != actions.end()) return withSoftEdges(found->second());
    return {};
}

bool writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) {
        std::fprintf(stderr, "libmp3lame could not start for %s\n", path.c_str());
        return false;
    }
    lame_set_in_samplerate(gf, sampleRate);
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "libmp3lame rejected the settings for %s\n", path.c_str());
        lame_close(gf);
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = short(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767));
    }
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
    if (n < 0) {
        std::fprintf(stderr, "MP3 encoding failed for %s (%d)\n", path.c_str(), n);
        lame_close(gf);
        return false;
    }
    int tail = lame_encode_flush(gf, mp3.data() + n, int(mp3.size()) - n);
    if (tail < 0) tail = 0;
    size_t total = size_t(n + tail);
    // The first frame was written as a placeholder; the finished tag carries delay and padding.
    unsigned char tag[2880];
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= total) std::copy(tag, tag + tagSize, mp3.begin());
    lame_close(gf);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(mp3.data(), 1, total, f) == total;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace assetgen
