// vexlora: the game in a window, or headless playing a script. `vexlora --help` lists the options.

#include <cstdio>
#include <string>
#include <vector>

#include "programs/desktop/demo_app.h"
#include "programs/desktop/options.h"
#include "programs/desktop/program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = vx::parseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "vexlora: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(vx::usageText().c_str(), stdout);
        return 0;
    }
    // The game registers itself when it is linked in; until then the demo stands in.
    vx::registerDemoApplicationIfNone();
    vx::Program program(std::move(*parsed.options));
    return program.run();
}
