/*
 * Builds the one options object on the first call; later calls share it.
 */
#include "engine/start_options.h"

namespace vx {

StartOptions& startOptions() {
    static StartOptions options;
    return options;
}

}  // namespace vx
