/*
 * Turns script text into a list of commands and plays them against a target, frame by frame. Text
 * goes line by line through parsing, and the first problem ends it with a message instead of a
 * script. The runner then executes commands until one of them needs a frame to pass; the
 * unfinished part of a wait or drag stays in members between calls. Points stay in design units
 * until an input event is sent, so they follow the window size of that moment.
 */
#include "platform/headless/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/number_text.h"
#include "engine/director.h"

namespace vx {
namespace {

constexpr float kDesignWidth = 1136, kDesignHeight = 640;
constexpr int kScriptTouch = 0;  // scripts play the first touch, like the mouse
constexpr std::int64_t kDefaultDragMoves = 10;
// Bounds that keep every frame count and point representable (a longer wait is surely a typo).
constexpr double kMaxWaitSeconds = 1e7;
constexpr double kMaxCoordinate = 1e6;

// Returns a view into `s`, valid only as long as the text behind it. Stripping '\r' lets files
// with CRLF line ends parse like the others.
std::string_view trim(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // Blanks at the end of `s` leave i == j here, and the check keeps an empty word out of the
        // result.
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = readReal(word.data(), end, value);
    // The number must fill the whole word, so "12px" is refused because reading stops before the
    // 'p'. NaN has to go here as well: it compares false with every bound and would slip through
    // the range checks of the callers.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Parses one non-empty line (comment already removed); returns an error message or fills `out`.
std::string parseLine(std::string_view text, ScriptCommand& out) {
    using Kind = ScriptCommand::Kind;
    const auto words = splitWords(text);
    // Needs at least one word, which holds because parseScript skips lines that are empty after
    // trimming.
    const std::string_view verb = words[0];
    const std::size_t argCount = words.size() - 1;

    // Commands that take a file name take the rest of the line, so names may hold spaces.
    if (verb == "shot" || verb == "dump") {
        out.kind = verb == "shot" ? Kind::Shot : Kind::Dump;
        // The line is already trimmed, so the verb sits at offset 0 and the rest is the name:
        // "shot my file.png" gives "my file.png". A name cannot contain '#', since the comment is
        // cut off first.
        out.file = std::string(trim(text.substr(verb.size())));
        if (out.file.empty()) return "'" + std::string(verb) + "' needs a file name";
        return {};
    }

    // The first word past what the command takes names the fault, not the command's usage.
    auto extraArgument = [&](std::size_t maxCount, const std::string& usage) {
        // words[0] is the verb, so the allowed arguments end at words[maxCount]. The index is
        // valid only when argCount > maxCount, which callers check first.
        return "'" + std::string(verb) + "' takes " + usage + "; extra argument " +
               quotedInput(words[maxCount + 1]);
    };
    std::vector<double> numbers;
    // Checks the count before reading any number, then fills `numbers` so that numbers[i] comes
    // from words[i + 1]. An empty string means success.
    auto readNumbers = [&](std::size_t minCount, std::size_t maxCount, const char* usage) -> std::string {
        if (argCount > maxCount) return extraArgument(maxCount, usage);
        if (argCount < minCount) return "'" + std::string(verb) + "' needs " + usage;
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto n = parseNumber(words[i]);
            if (!n) return "malformed number " + quotedInput(words[i]);
            numbers.push_back(*n);
        }
        return {};
    };

    if (verb == "wait") {
        if (auto e = readNumbers(1, 1, "a duration in seconds"); !e.empty()) return e;
        if (numbers[0] < 0) return "'wait' needs a duration of 0 or more seconds";
        if (numbers[0] > kMaxWaitSeconds) return "'wait' takes at most 10000000 seconds";
        out.kind = Kind::Wait;
        // Rounds to the nearest whole frame, so a wait of less than half a frame becomes 0 frames
        // and lets the next command run before the same frame.
        out.frames = std::llround(numbers[0] / Director::kFrameSeconds);
        return {};
    }
    // Looks only at the first `count` numbers, which keeps the move count of a drag out of the
    // coordinate check.
    auto badPoint = [&](std::size_t count) -> std::string {
        for (std::size_t i = 0; i < count; ++i)
            if (std::abs(numbers[i]) > kMaxCoordinate)
                return "coordinate out of range " + quotedInput(words[i + 1]);
        return {};
    };
    if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
        if (auto e = readNumbers(2, 2, "X Y"); !e.empty()) return e;
        if (auto e = badPoint(2); !e.empty()) return e;
        out.kind = verb == "tap"    ? Kind::Tap
                   : verb == "down" ? Kind::Down
                   : verb == "move" ? Kind::Move
                                    : Kind::Up;
        out.from = {float(numbers[0]), float(numbers[1])};
        return {};
    }
    if (verb == "drag") {
        if (auto e = readNumbers(4, 5, "X1 Y1 X2 Y2 [N]"); !e.empty()) return e;
        if (auto e = badPoint(4); !e.empty()) return e;
        out.kind = Kind::Drag;
        out.from = {float(numbers[0]), float(numbers[1])};
        out.to = {float(numbers[2]), float(numbers[3])};
        out.frames = kDefaultDragMoves;
        if (numbers.size() == 5) {
            const double n = numbers[4];
            // The bounds are checked before the conversion to an integer. 2.5 fails because its
            // floor is 2, and refusing anything below 1 keeps beforeFrame from dividing by zero
            // moves.
            if (n < 1 || n != std::floor(n) || n > 1e9)
                return "'drag' needs a whole number of moves of 1 or more";
            out.frames = std::int64_t(n);
        }
        return {};
    }
    if (verb == "key") {
        if (argCount == 0) return "'key' needs a key name (back, enter, left, right)";
        if (argCount > 1) return extraArgument(1, "a key name (back, enter, left, right)");
        static constexpr std::pair<std::string_view, int> kKeys[] = {
            {"back", kKeyBack}, {"enter", kKeyEnter}, {"left", kKeyLeft}, {"right", kKeyRight}};
        const auto named = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&](const auto& k) { return k.first == words[1]; });
        if (named == std::end(kKeys)) return "unknown key " + quotedInput(words[1]);
        out.kind = Kind::Key;
        out.key = named->second;
        return {};
    }
    if (verb == "background" || verb == "foreground") {
        if (argCount != 0) return extraArgument(0, "no arguments");
        out.kind = verb == "background" ? Kind::Background : Kind::Foreground;
        return {};
    }
    return "unknown command " + quotedInput(verb);
}

}  // namespace

ScriptParseResult parseScript(std::string_view text, std::string name) {
    ScriptParseResult result;
    Script script;
    script.name = std::move(name);
    int lineNumber = 0;
    std::size_t pos = 0;
    // With `<=`, empty text still gives one (empty) line. The loop ends because pos becomes size +
    // 1 after the last line: for "up 1 2\n" (7 characters) pos goes 0, 7, 8.
    while (pos <= text.size()) {
        auto eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptCommand command;
        command.line = lineNumber;
        if (auto problem = parseLine(line, command); !problem.empty()) {
            result.error = script.name + ":" + std::to_string(lineNumber) + ": " + problem;
            // `script` is still unset here, so the result tests false; commands parsed so far are
            // dropped.
            return result;
        }
        script.commands.push_back(std::move(command));
    }
    result.script = std::move(script);
    return result;
}

ScriptParseResult loadScript(const std::filesystem::path& file) {
    ScriptParseResult result;
    const std::string name = quotedInput(file.string(), 200);
    std::error_code ec;
    // Opening a folder for reading can succeed on some systems and fail only at the read, so it
    // gets its own message up front. The error_code overload does not throw; for a missing file it
    // returns false and the open below reports the failure.
    if (std::filesystem::is_directory(file, ec)) {
        result.error = name + " is a folder, not a script";
        return result;
    }
    // Read with stdio so that a read error (a file the process may open but not read) is seen as one.
    std::string text;
    bool readable = false;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        char chunk[1 << 14];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
        // fread returns 0 both at the end and on an error, and only ferror tells them apart. It
        // has to be asked before the file is closed.
        readable = !std::ferror(in);
        std::fclose(in);
    }
    if (!readable) {
        result.error = name + ": cannot read the script";
        return result;
    }
    return parseScript(text, file.string());
}

// The window shows more than the design area along one axis, and half of that surplus is the
// offset. A 1024 x 768 window fits the width: 768 * 1136 / 1024 = 852 units high, so offset.y =
// (852 - 640) / 2 = 106. A 1280 x 640 window fits the height and gives offset.x = 72.
Vec2 designAreaToView(Vec2 p) {
    const Size window = director().windowSize();
    Vec2 offset;
    if (kDesignWidth / kDesignHeight > window.width / window.height)
        offset.y = (window.height * kDesignWidth / window.width - kDesignHeight) / 2;  // fixed width
    else
        offset.x = (window.width * kDesignHeight / window.height - kDesignWidth) / 2;  // fixed height
    return director().worldToView(p + offset);
}

// The target is held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Script script, ScriptTarget& target)
    : script_(std::move(script)), target_(target) {}

// Each pass of the loop finishes a wait, advances a drag or starts the next command; it returns
// only when a frame is due or the script is over. A wait of 2 frames returns true twice, and the
// command after it runs at the start of the third call.
bool ScriptRunner::beforeFrame() {
    while (!finished_) {
        if (waitFrames_ > 0) {
            --waitFrames_;
            return true;
        }
        if (drag_) {
            // Lets one frame pass before each move, the first included. A drag of 2 moves goes:
            // down, frame, move halfway, frame, move to the end and up.
            if (!drag_->frameStepped) {
                drag_->frameStepped = true;
                return true;
            }
            drag_->frameStepped = false;
            // Counted before t is computed, so t runs from 1/N to 1 and the first move already
            // leaves the start.
            ++drag_->done;
            const float t = float(drag_->done) / float(drag_->moves);
            const Vec2 at = drag_->from + (drag_->to - drag_->from) * t;
            // The last move uses the end point itself, so float rounding in the interpolation
            // cannot make it differ from the point of the release.
            target_.input().touchMoved(kScriptTouch,
                                       designAreaToView(drag_->done == drag_->moves ? drag_->to : at));
            if (drag_->done == drag_->moves) {
                target_.input().touchEnded(kScriptTouch, designAreaToView(drag_->to));
                drag_.reset();
            }
            continue;
        }
        // Returning false here means that no frame is stepped for commands after the last wait or
        // drag; a script that needs their effect must end with a wait.
        if (next_ == script_.commands.size()) {
            finished_ = true;
            break;
        }
        // next_ advances before the command runs, and the next pass picks up any wait or drag it
        // has set. A failure ends the script and skips the remaining commands.
        if (!run(script_.commands[next_++])) finished_ = true;
    }
    return false;
}

bool ScriptRunner::run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    InputSink& input = target_.input();
    switch (c.kind) {
        case Kind::Wait:
            waitFrames_ = c.frames;
            return true;
        case Kind::Tap:
            input.touchBegan(kScriptTouch, designAreaToView(c.from));
            input.touchEnded(kScriptTouch, designAreaToView(c.from));
            return true;
        case Kind::Down:
            input.touchBegan(kScriptTouch, designAreaToView(c.from));
            return true;
        case Kind::Move:
            input.touchMoved(kScriptTouch, designAreaToView(c.from));
            return true;
        case Kind::Up:
            input.touchEnded(kScriptTouch, designAreaToView(c.from));
            return true;
        case Kind::Drag:
            input.touchBegan(kScriptTouch, designAreaToView(c.from));
            // Only the start is sent now; beforeFrame sends the moves and the release over the
            // following frames.
            drag_ = Drag{c.from, c.to, c.frames};
            return true;
        case Kind::Key:
            input.keyReleased(c.key);
            return true;
        case Kind::Background:
            target_.background();
            return true;
        case Kind::Foreground:
            target_.foreground();
            return true;
        case Kind::Shot:
            // Runs before the coming frame is stepped, so input sent just ahead of it has not been
            // through a frame unless a wait stands between.
            if (target_.screenshot(c.file)) return true;
            fail(c, "cannot write the screenshot " + quotedInput(c.file, 200));
            return false;
        case Kind::Dump:
            if (target_.dump(c.file)) return true;
            fail(c, "cannot write the node dump " + quotedInput(c.file, 200));
            return false;
    }
    return true;
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
    error_ = script_.name + ":" + std::to_string(c.line) + ": " + what;
}

}  // namespace vx
