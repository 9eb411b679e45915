/*
 * Turns the command line into a ProgramOptions in one pass from left to right. Each argument is
 * split into a name and perhaps a value, the value is checked by its option's rule, and the first
 * problem ends the pass with a message and no options. The one rule that joins two options is
 * tested after the pass, so their order does not matter; when an option is repeated, its last
 * value wins.
 */
#include "programs/desktop/options.h"

#include <charconv>
#include <limits>

#include "engine/base/log.h"

namespace vx {
namespace {

constexpr int kMaxWindowSide = 16384;

// The whole text must be the number: "12px" stops at the p and fails, as do "+5", a leading space
// and a value too large for T. `out` may already hold the 12 after such a failure, so callers must
// not use it then.
template <typename T>
bool parseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first x, so "800x600x2" leaves "600x2" as the height and is refused.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Parsed into locals, so width and height keep their old values unless both sides are good.
    int w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    ProgramOptions o;
    // The options are stored in the result only at the very end, so a failure returns them unset.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and at the first equals sign: "--data-dir=a=b"
        // gives the value "a=b", while "-h=1" stays whole and is unknown.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool takesValue = name == "--size" || name == "--script" || name == "--trace" ||
                                name == "--start" || name == "--seed" || name == "--data-dir" ||
                                name == "--assets" || name == "--density";
        if (!takesValue) {
            if (inlineValue) return fail("option " + quotedInput(name) + " takes no value");
            if (name == "--headless")
                o.headless = true;
            else if (name == "--help" || name == "-h")
                o.help = true;
            else
                return fail("unknown option " + quotedInput(name) + " (see --help)");
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Moves the index on as well, so the value is not read again as an option.
            value = args[++i];
        } else {
            return fail("option " + quotedInput(name) + " needs a value (see --help)");
        }
        // Catches "--size=" as well as an empty argument. An empty path or screen means "not
        // given" in ProgramOptions, so it would otherwise pass for the default.
        if (value.empty()) return fail("option " + quotedInput(name) + " needs a non-empty value");

        if (name == "--size") {
            if (!parseSize(value, o.width, o.height))
                return fail("--size needs WxH in pixels, each 1 to " + std::to_string(kMaxWindowSide) +
                            " (got " + quotedInput(value) + ")");
        } else if (name == "--seed") {
            if (!parseWhole(value, o.seed))
                return fail("--seed needs a whole number from 0 to 4294967295 (got " + quotedInput(value) +
                            ")");
        } else if (name == "--density") {
            if (value != "1" && value != "2")
                return fail("--density needs 1 or 2 texels per design unit (got " + quotedInput(value) + ")");
            // The value is exactly "1" or "2" here, so its one digit gives the number.
            o.pictureDensity = value[0] - '0';
        } else if (name == "--script") {
            o.script = value;
        } else if (name == "--trace") {
            o.trace = value;
        } else if (name == "--start") {
            o.startScreen = value;
        } else if (name == "--data-dir") {
            o.dataDir = value;
        } else {
            // Only --assets is left here. A new option listed in takesValue needs its own branch
            // above, or its value would become the asset folder.
            o.assets = value;
        }
    }
    // --help is let through, so "--headless --help" shows the text without a script.
    if (o.headless && o.script.empty() && !o.help) return fail("--headless needs --script FILE to play");
    result.options = std::move(o);
    return result;
}

// The window size and seed defaults are written out here by hand and have to follow the initial
// values in ProgramOptions.
std::string usageText() {
    return "usage: vexlora [options]\n"
           "  --size WxH        window size in pixels, standing in for the device (default 1136x640)\n"
           "  --headless        no window: play the --script on the virtual clock as fast as possible\n"
           "  --script FILE     play this script (see docs/running.md); the program ends with it\n"
           "  --trace FILE      write one line per game event, stamped with the game clock\n"
           "  --start SCREEN    open this screen after the start-up steps (e.g. View_3, Level_Screen)\n"
           "  --seed N          seed of the game's random numbers (default 1)\n"
           "  --data-dir DIR    writable folder for the settings store and copies\n"
           "  --assets DIR      asset folder (default: the build's asset pack)\n"
           "  --density N       draw pictures at N texels per design unit, 1 or 2 (default: as the\n"
           "                    window's size needs, where the pack has both)\n"
           "  --help            this text\n";
}

}  // namespace vx
