#pragma once
// Scripts that play the game as a tester would: one command a line, '#' starts a comment.
//
//     wait S                   advance the clock S seconds, frame by frame
//     tap X Y                  touch down and up at (X, Y) in the same frame
//     down X Y | move X Y | up X Y
//     drag X1 Y1 X2 Y2 [N]     down at the start; N moves (default 10), one frame apart, in equal steps to
//                              the end; up at the end
//     key back|enter|left|right  that key pressed and released
//     background | foreground  the application goes to the background / comes back
//     shot FILE                a PNG screenshot of the window
//     dump FILE                the running scene's node tree as JSON
//
// Points are design units on the centred 1136 x 640 area (origin bottom-left), the space in which the game
// places its sprites, so one script serves every window size. docs/running.md has the details.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/events.h"
#include "engine/math/geometry.h"

namespace vx {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Background, Foreground, Shot, Dump };
    Kind kind = Kind::Wait;
    int line = 0;
    Vec2 from;                // tap, down, move, up, and the start of a drag
    Vec2 to;                  // the end of a drag
    std::int64_t frames = 0;  // wait: frames to step; drag: moves
    std::string file;         // shot, dump
    int key = 0;              // key: its code (kKeyBack, ...)
};

struct Script {
    std::string name;  // shown in messages, usually the file as given
    std::vector<ScriptCommand> commands;
};

// A script, or the first problem as "<name>:<line>: <what>".
struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;
    explicit operator bool() const { return script.has_value(); }
};

ScriptParseResult parseScript(std::string_view text, std::string name);
// Reads and parses a script file; `name` defaults to the path as given.
ScriptParseResult loadScript(const std::filesystem::path& file);

// The pixel (origin top-left) of the window that shows design point `p` of the centred 1136 x 640 area,
// with the fit the start-up derives from the director's window size.
Vec2 designAreaToView(Vec2 p);

// What a script acts on. The headless and the window backend each provide one.
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    virtual InputSink& input() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    // Each returns false (after one log line) when the file cannot be written.
    virtual bool screenshot(const std::filesystem::path& file) = 0;
    virtual bool dump(const std::filesystem::path& file) = 0;
};

// Plays a script frame by frame. The backend calls beforeFrame() ahead of every frame step: it runs the
// commands due before that frame and says whether the frame should be stepped; false means the script has
// ended (or failed), and the backend stops.
class ScriptRunner {
  public:
    ScriptRunner(Script script, ScriptTarget& target);
    bool beforeFrame();
    bool finished() const { return finished_; }
    // The message of a command that failed ("<name>:<line>: ..."), empty when none did.
    const std::string& error() const { return error_; }

  private:
    struct Drag {
        Vec2 from, to;
        std::int64_t moves = 0;
        std::int64_t done = 0;
        bool frameStepped = false;
    };

    bool run(const ScriptCommand& command);
    void fail(const ScriptCommand& command, const std::string& what);

    Script script_;
    ScriptTarget& target_;
    std::size_t next_ = 0;
    std::int64_t waitFrames_ = 0;
    std::optional<Drag> drag_;
    bool finished_ = false;
    std::string error_;
};

}  // namespace vx
