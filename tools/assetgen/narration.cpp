#include "narration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/data/plist.h"
#include "game/shell/experiment_table.h"
#include "sound.h"

extern char** environ;

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// A version of how phrases become sound: changing it (or a voice) speaks every text again.
constexpr const char* kSpeechVersion = "2";
constexpr int kKbps = 48;  // plenty for one speaking voice

// Seconds of silence. These three end up in pauseAfter and so in the hash: changing one renames
// the voices that use it, and they are spoken again.
constexpr double kPauseAfterHeading = 0.55;
constexpr double kPauseAfterLine = 0.45;
constexpr double kPauseAfterBullet = 0.35;
// Seconds of silence before the first phrase and after the last one.
constexpr double kLeadIn = 0.08, kTail = 0.2;

// Empty parts are kept: "a::b" gives three. getline alone would lose the part after a final
// separator, so it is added by hand and "a:" gives "a" and "". An empty string gives no parts.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

// Also removes the '\r' of a Windows line end. '\n' is not in the set, since spokenPhrases splits
// the body at it first.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A text with its "%d" hole filled as the pictures fill it: in place, or appended when there is none.
std::string withNumber(std::string text, const std::string& number) {
    // Only the first hole is filled. Both "Step %d" and "Step" with the number 3 become "Step 3".
    auto at = text.find("%d");
    return at == std::string::npos ? text + " " + number : text.replace(at, 2, number);
}

// The words in the heading band of the page that shows `key`: "start_N" under the title "heading_N",
// "materials_N" under "label_materials", "step_N_S" under "label_step" numbered S; "end_N" has none of
// its own (the title there was read on the start page).
std::string headingOf(const std::string& key, const Texts& texts) {
    auto parts = split(key, '_');
    // A key without a text gives an empty heading, and spokenPhrases then makes no heading phrase.
    auto text = [&](const std::string& k) { return texts.has(k) ? texts.get(k) : std::string(); };
    if (parts.size() == 2 && parts[0] == "start") return text("heading_" + parts[1]);
    if (parts.size() == 2 && parts[0] == "materials") return text("label_materials");
    // "step_4_10" splits into "step", "4" and "10", so the number read out is 10. The label is
    // checked here because withNumber would turn an empty one into " 10", which would be spoken.
    if (parts.size() == 3 && parts[0] == "step" && texts.has("label_step"))
        return withNumber(texts.get("label_step"), parts[2]);
    return "";
}

// Typographic characters as the synthesiser can say them; the letters of Latin-1 (the accented letters of
// the western European languages, which festival's voices read) stay, other characters are dropped.
std::string speakableCharacters(const std::string& s) {
    static const std::pair<const char*, const char*> kReplacements[] = {
        {"\u2022", " "},  {"\u2018", "'"},  {"\u2019", "'"},  {"\u201C", "\""},
        {"\u201D", "\""}, {"\u00AB", "\""}, {"\u00BB", "\""}, {"\u2026", "..."},
        {"\u2013", ", "}, {"\u2014", ", "}, {"\u00A0", " "},
    };
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += c == '\t' ? ' ' : char(c);
            ++i;
            continue;
        }
        bool replaced = false;
        for (const auto& [from, to] : kReplacements) {
            if (s.compare(i, std::strlen(from), from) == 0) {
                out += to;
                i += std::strlen(from);
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        // U+00C0..U+00FF, the letters of Latin-1 (with x and the division sign, which no text uses)
        if (c == 0xC3 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            out += s.substr(i, 2);
            i += 2;
            continue;
        }
        for (++i; i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++i) {
        }
    }
    return out;
}

// What the synthesiser is given for one line: characters it can say, single spaces.
std::string speakable(const std::string& line) {
    std::string out;
    for (char c : speakableCharacters(line)) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    return trim(out);
}

// The UTF-8 of speakable() in the Latin-1 bytes festival reads.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size()) {
            out += char(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else if (c < 0x80) {
            out += char(c);
        }
    }
    return out;
}

std::string hashOf(const Narration& n, const std::string& voice) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;  // separates the fields
    };
    mix(voice);
    mix(kSpeechVersion);
    for (const Phrase& p : n.phrases) {
        mix(p.words);
        mix(std::to_string(p.pauseAfter));
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Tells an absent festival, which only leaves the pack without voices, from one that ran and
// failed, which is an error. An unset PATH counts as not found.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (const std::string& dir : split(path ? path : "", ':')) {
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A Scheme string literal.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // An unescaped quote would end the literal early, and the rest of the text would be read
        // as Scheme.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Runs festival on the script; its output goes to the log. The exit status, or -1 if it could not run.
int runFestival(const fs::path& script, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input festival meets end of file instead of waiting on the terminal of
    // the build.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must come after output 1 is opened on the log: the copy then sends error messages to the
    // same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // argv takes non-const pointers, so the arguments are local strings that live until the spawn
    // has returned.
    std::string program = "festival", batch = "--batch", file = script.string();
    char* argv[] = {program.data(), batch.data(), file.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, "festival", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno. On some systems a failed
    // exec shows as exit status 127 instead, which is not 0 either.
    if (error != 0) return -1;
    int status = 0;
    // A signal may interrupt the wait. It is then repeated, as leaving early would read wave files
    // that festival is still writing.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A process ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Samples from -1 to 1 and their rate in hertz. No samples means the file gave no sound, which
// speak checks before it uses the rate.
struct Wave {
    std::vector<float> samples;
    int rate = 0;
};

// Lowest byte first, as RIFF stores numbers. The cast to uint8_t comes first because a char of
// 0x80 or more may be negative, and its sign bits would fill the higher bytes.
std::uint32_t le32(const char* p) {
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

// A 16-bit PCM RIFF file (mono, or the first channel); empty on any other content.
Wave readWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave w;
    // A file that could not be opened gives no bytes and ends here too.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
    int channels = 0, bits = 0;
    // Each chunk is a 4-byte name, a 4-byte size and its content. "fmt " has to come before
    // "data": until it is read, channels is 0 and the data is passed over.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = le32(&bytes[at + 4]);
        size_t body = at + 8, end = std::min(bytes.size(), body + size);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            channels = std::uint8_t(bytes[body + 2]) | std::uint8_t(bytes[body + 3]) << 8;
            w.rate = int(le32(&bytes[body + 4]));
            bits = std::uint8_t(bytes[body + 14]) | std::uint8_t(bytes[body + 15]) << 8;
        } else if (bytes.compare(at, 4, "data") == 0 && channels > 0 && bits == 16) {
            // One 16-bit sample per channel. With two channels a frame is 4 bytes, and only the
            // first 2 are read.
            size_t frame = size_t(2 * channels);
            for (size_t p = body; p + frame <= end; p += frame) {
                auto v =
                    std::int16_t(std::uint16_t(std::uint8_t(bytes[p]) | std::uint8_t(bytes[p + 1]) << 8));
                // -32768 becomes -1, and 32767 just under 1.
                w.samples.push_back(float(v) / 32768.0f);
            }
            return w;
        }
        // Chunks are padded to an even length: a size of 5 takes up 6 bytes.
        at = body + size + (size & 1);
    }
    // A new Wave, since w may already hold a rate from "fmt ".
    return Wave{};
}

// Cuts the silence the synthesiser leaves around a phrase, keeping a breath of it, so the pauses between
// phrases are the ones chosen here.
std::vector<float> trimmed(const std::vector<float>& s, int rate) {
    const float threshold = 0.01f;
    // last is one past the final loud sample. If the whole phrase is quiet, both meet at the end
    // and just the margin before it is returned.
    size_t first = 0, last = s.size();
    while (first < s.size() && std::fabs(s[first]) < threshold) ++first;
    while (last > first && std::fabs(s[last - 1]) < threshold) --last;
    // 30 milliseconds, or 480 samples at 16000 hertz, clamped to the samples there are. It keeps
    // soft first and last sounds that lie under the threshold.
    size_t margin = size_t(rate) * 3 / 100;
    first = first > margin ? first - margin : 0;
    last = std::min(s.size(), last + margin);
    return {s.begin() + std::ptrdiff_t(first), s.begin() + std::ptrdiff_t(last)};
}

// A fraction of a sample is dropped, and 0 seconds adds nothing. At 16000 hertz 0.2 seconds are
// 3200 samples.
void appendSilence(std::vector<float>& s, double seconds, int rate) {
    s.insert(s.end(), size_t(seconds * rate), 0.0f);
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the state is asked for, because a full disk may show only when the buffer is
    // flushed.
    out.close();
    return bool(out);
}

// A narration with the festival voice that speaks it and the cache name of what it says.
struct Voice {
    const Narration* narration;
    std::string voice;
    std::string hash;
};

// The narrations one synthesiser process speaks, all in one voice, which loads once per process.
struct Worker {
    std::string voice;
    // Not owned: these point into the `voices` of writeNarrations, which must not grow once they
    // are taken, as a growing vector moves its elements.
    std::vector<const Voice*> voices;
    size_t characters = 0;
};

// An estimate of the work. Two phrases of 20 characters count 60, one of 40 counts 50.
size_t characters(const Voice& v) {
    size_t n = 0;
    for (const Phrase& p : v.narration->phrases) n += p.words.size() + 10;  // and a little per phrase
    return n;
}

// Longest first onto the least loaded worker, so the workers finish together.
std::vector<Worker> shareOut(std::vector<const Voice*> voices, unsigned jobs) {
    std::sort(voices.begin(), voices.end(),
              [](const Voice* a, const Voice* b) { return characters(*a) > characters(*b); });
    std::vector<Worker> workers(std::max<size_t>(1, std::min<size_t>(jobs, voices.size())));
    for (Worker& w : workers) w.voice = voices.empty() ? std::string() : voices.front()->voice;
    for (const Voice* v : voices) {
        Worker& w = *std::min_element(workers.begin(), workers.end(), [](const Worker& a, const Worker& b) {
            return a.characters < b.characters;
        });
        w.voices.push_back(v);
        w.characters += characters(*v);
    }
    return workers;
}

// VoiceMissing leaves the pack silent but the build good; Failed makes writeNarrations return
// false.
enum class Spoken { Done, VoiceMissing, Failed };

// Speaks every voice of the worker in one festival run, joins each one's phrases with their pauses and
// encodes it into the cache ("<hash>.mp3" and its length in "<hash>.seconds"). Each failure is one line.
Spoken speak(const Worker& worker, const fs::path& work, const fs::path& cache, const std::string& name) {
    const fs::path script = work / (name + ".scm"), log = work / (name + ".log");
    auto wav = [&](const Voice* v, size_t phrase) {
        return work / (v->hash + "-" + std::to_string(phrase) + ".wav");
    };
    std::string text =
        "(if (not (member '" + worker.voice + " (voice.list))) (exit 3))\n(voice_" + worker.voice + ")\n";
    for (const Voice* v : worker.voices) {
        for (size_t p = 0; p < v->narration->phrases.size(); ++p) {
            text += "(utt.save.wave (utt.synth (Utterance Text " +
                    quoted(latin1(v->narration->phrases[p].words)) + ")) " + quoted(wav(v, p).string()) +
                    " 'riff)\n";
        }
    }
    if (!writeFile(script, text)) {
        std::fprintf(stderr, "narration: cannot write %s\n", script.c_str());
        return Spoken::Failed;
    }
    int status = runFestival(script, log);
    if (status == 3) return Spoken::VoiceMissing;
    if (status != 0) {
        std::fprintf(stderr, "narration: festival failed (status %d), see %s\n", status, log.c_str());
        return Spoken::Failed;
    }
    Spoken result = Spoken::Done;
    for (const Voice* v : worker.voices) {
        std::vector<float> joined;
        int rate = 0;
        for (size_t p = 0; p < v->narration->phrases.size() && result == Spoken::Done; ++p) {
            Wave w = readWave(wav(v, p));
            if (w.samples.empty() || (rate != 0 && w.rate != rate)) {
                std::fprintf(stderr, "narration: festival gave no sound for \"%s\" of %s, see %s\n",
                             v->narration->phrases[p].words.c_str(), v->narration->key.c_str(), log.c_str());
                result = Spoken::Failed;
                break;
            }
            if (rate == 0) {
                rate = w.rate;
                appendSilence(joined, kLeadIn, rate);
            }
            auto phrase = trimmed(w.samples, rate);
            joined.insert(joined.end(), phrase.begin(), phrase.end());
            appendSilence(joined, v->narration->phrases[p].pauseAfter, rate);
        }
        if (result != Spoken::Done) break;
        appendSilence(joined, kTail, rate);
        // The same speech level for every voice, the peaks kept below clipping.
        float peak = 0;
        for (float s : joined) peak = std::max(peak, std::fabs(s));
        const double level = speechLevel(joined, rate);
        if (peak > 0 && level > 0) {
            const float gain = float(std::min(kSpeechLevel / level, 0.95 / peak));
            for (float& s : joined) s *= gain;
        }
        // Written beside the cache first and moved in, the length before the sound, so an interrupted
        // build never leaves a voice without its length or half a file.
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f\n", double(joined.size()) / rate);
        const fs::path mp3 = work / (v->hash + ".mp3"), length = work / (v->hash + ".seconds");
        std::error_code ec;
        if (!writeMp3(mp3.string(), joined, rate, kKbps) || !writeFile(length, seconds))
            return Spoken::Failed;
        fs::rename(length, cache / (v->hash + ".seconds"), ec);
        if (!ec) fs::rename(mp3, cache / (v->hash + ".mp3"), ec);
        if (ec) {
            std::fprintf(stderr, "narration: cannot fill the cache %s: %s\n", cache.c_str(),
                         ec.message().c_str());
            return Spoken::Failed;
        }
    }
    return result;
}

}  // namespace

double speechLevel(const std::vector<float>& samples, int rate) {
    const size_t window = std::max(1, rate / 50);
    std::vector<double> energies;
    double loudest = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
        energies.push_back(sum / double(window));
        loudest = std::max(loudest, energies.back());
    }
    const double gate = loudest * std::pow(10.0, -26.0 / 10);
    double sum = 0;
    size_t counted = 0;
    for (double e : energies) {
        if (e <= gate || e == 0) continue;
        sum += e;
        ++counted;
    }
    return counted ? std::sqrt(sum / double(counted)) : 0;
}

std::vector<Phrase> spokenPhrases(const std::string& heading, const std::string& body) {
    std::vector<Phrase> phrases;
    std::string title = speakable(heading);
    if (!title.empty()) {
        // a full stop lets the heading end as a heading, not run into the text
        if (std::string(".!?:").find(title.back()) == std::string::npos) title += '.';
        phrases.push_back({title, kPauseAfterHeading});
    }
    for (const std::string& line : split(body, '\n')) {
        std::string t = trim(line);
        // Has to be asked before speakable, which turns the bullet into a space.
        bool bullet = t.rfind("\u2022", 0) == 0;
        std::string words = speakable(t);
        if (!words.empty()) phrases.push_back({words, bullet ? kPauseAfterBullet : kPauseAfterLine});
    }
    // A pause is a gap between two phrases, so the last one has none; speak adds the tail.
    if (!phrases.empty()) phrases.back().pauseAfter = 0;
    return phrases;
}

std::vector<Narration> guideNarrations(const std::vector<AssetRow>& rows, const Texts& texts,
                                       const std::string& folder) {
    std::vector<Narration> out;
    std::set<std::string> seen;
    for (const AssetRow& row : rows) {
        if (row.painter != "text.guide" || row.params.str("role") != "body") continue;
        std::string key = row.params.str("key");
        if (key.empty() || !seen.insert(key).second) continue;
        std::string body = texts.get(key);
        if (row.params.has("num")) body = withNumber(body, row.params.str("num"));
        out.push_back(
            {key, folder + "narration_" + key + ".mp3", spokenPhrases(headingOf(key, texts), body)});
    }
    // What a locked level card says: the experiment whose end opens it, one line per experiment that
    // opens another ("finish_first_9": "Finish the lava glass first!").
    if (texts.has("finish_first")) {
        for (const game::ExperimentRow& row : game::kExperimentTable) {
            if (row.number == game::kExperimentCount) continue;
            const std::string heading = "heading_" + std::to_string(row.number);
            std::string name = texts.has(heading) ? texts.get(heading) : std::string(row.title);
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            std::string line = texts.get("finish_first");
            if (auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, name);
            const std::string key = "finish_first_" + std::to_string(row.number);
            out.push_back({key, folder + "narration_" + key + ".mp3", spokenPhrases("", line)});
        }
    }
    return out;
}

bool writeNarrations(const std::vector<GuideVoice>& languages, const std::string& outDir,
                     const std::string& cacheDir, unsigned jobs) {
    const fs::path cache = cacheDir, work = cache / "work";
    std::error_code ec;
    fs::create_directories(work, ec);
    if (ec) {
        std::fprintf(stderr, "narration: cannot create %s: %s\n", work.c_str(), ec.message().c_str());
        return false;
    }
    auto cached = [&](const std::string& hash, const char* ext) { return cache / (hash + ext); };

    std::vector<Voice> voices;
    for (const GuideVoice& language : languages)
        for (const Narration& n : language.narrations)
            voices.push_back({&n, language.voice, hashOf(n, language.voice)});
    // Each voice's narrations still to speak.
    std::map<std::string, std::vector<const Voice*>> toSpeak;
    for (const Voice& v : voices) {
        if (v.narration->phrases.empty()) {
            std::fprintf(stderr, "narration: the text \"%s\" has nothing to say\n", v.narration->key.c_str());
            return false;
        }
        if (!fs::exists(cached(v.hash, ".mp3")) || !fs::exists(cached(v.hash, ".seconds")))
            toSpeak[v.voice].push_back(&v);
    }

    bool ok = true;
    std::set<std::string> silent;  // voices not here (or no synthesiser at all): their languages go without
    if (!toSpeak.empty() && !onPath("festival")) {
        std::fprintf(stderr,
                     "narration: festival is not installed (scripts/setup.sh installs it); the pack "
                     "has no narration\n");
        for (const auto& [voice, list] : toSpeak) silent.insert(voice);
    } else if (!toSpeak.empty()) {
        // The processes are shared out among the voices that have something to say.
        std::vector<Worker> workers;
        const unsigned each = std::max(1u, jobs / unsigned(toSpeak.size()));
        for (const auto& [voice, list] : toSpeak)
            for (Worker& w : shareOut(list, each)) workers.push_back(std::move(w));
        std::vector<Spoken> results(workers.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < workers.size(); ++i) {
            threads.emplace_back(
                [&, i] { results[i] = speak(workers[i], work, cache, "speak-" + std::to_string(i)); });
        }
        for (auto& t : threads) t.join();
        for (size_t i = 0; i < workers.size(); ++i) {
            if (results[i] == Spoken::Failed) ok = false;
            if (results[i] == Spoken::VoiceMissing && silent.insert(workers[i].voice).second)
                std::fprintf(
                    stderr,
                    "narration: festival has no %s voice (scripts/setup.sh installs it); the pack has "
                    "no narration in that voice\n",
                    workers[i].voice.c_str());
        }
    }
    fs::remove_all(work, ec);
    if (!ok) return false;

    // Each language's folder: every narration, or none when its voice could not speak.
    std::set<std::string> used;  // cache names still in use
    for (const Voice& v : voices) used.insert(v.hash);
    for (const GuideVoice& language : languages) {
        const bool mute = silent.count(language.voice) > 0;
        const fs::path folder = fs::path(outDir) / language.folder;
        fs::create_directories(folder, ec);
        vx::PlistDict index;
        std::set<std::string> written;
        for (const Narration& n : mute ? std::vector<Narration>{} : language.narrations) {
            const std::string hash = hashOf(n, language.voice);
            const fs::path target = fs::path(outDir) / n.file;
            std::ifstream secondsFile(cached(hash, ".seconds"));
            double seconds = 0;
            if (!(secondsFile >> seconds) ||
                !fs::copy_file(cached(hash, ".mp3"), target, fs::copy_options::overwrite_existing, ec)) {
                std::fprintf(stderr, "narration: cannot write %s\n", target.c_str());
                ok = false;
                continue;
            }
            vx::PlistDict entry;
            entry.set("file", n.file);
            entry.set("seconds", std::round(seconds * 1000) / 1000);
            index.set(n.key, std::move(entry));
            written.insert(target.filename().string());
        }
        // Voices of texts that changed or went away leave the pack.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("narration_", 0) == 0 && !written.count(name) && entry.is_regular_file())
                fs::remove(entry.path(), ec);
        }
        vx::PlistDict root;
        root.set("voice", mute ? std::string() : language.voice);
        root.set("texts", std::move(index));
        if (!writeFile(folder / kNarrationIndex, vx::writePlist(root))) {
            std::fprintf(stderr, "narration: cannot write %s%s\n", language.folder.c_str(), kNarrationIndex);
            ok = false;
        }
    }
    // ... and the cache.
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
        if (entry.is_regular_file() && !used.count(entry.path().stem().string()))
            fs::remove(entry.path(), ec);
    }
    return ok;
}

}  // namespace assetgen
