#include "platform/sdl/sdl_url_opener.h"

#include <SDL.h>

#include <string>

#include "engine/base/log.h"

namespace vx {

bool SdlUrlOpener::launch(std::string_view link) {
    std::string text(link);
    if (SDL_OpenURL(text.c_str()) == 0) return true;
    logWarning("url", "cannot open " + text + ": " + SDL_GetError());
    return false;
}

}  // namespace vx
