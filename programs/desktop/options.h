#pragma once
// The command line of the vexlora program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct ProgramOptions {
    int width = 1136, height = 640;  // window pixels, standing in for the device screen
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path trace;
    std::filesystem::path dataDir;  // empty: the default writable folder
    std::filesystem::path assets;   // empty: the build's asset pack, else "assets" beside the program
    std::string startScreen;        // empty: the splash screen
    std::uint32_t seed = 1;
    int pictureDensity = 0;  // texels per design unit of the pictures (1 or 2); 0: the display decides
    bool help = false;
};

// The options, or one line saying what is wrong with them.
struct OptionsResult {
    std::optional<ProgramOptions> options;
    std::string error;
};

// `args` are the arguments after the program name. Both "--size 800x600" and "--size=800x600" work.
OptionsResult parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

}  // namespace vx
