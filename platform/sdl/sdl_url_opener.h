#pragma once
// Opens links on the desktop: on Linux by running xdg-open directly (no shell is involved) and reading its
// exit status; elsewhere through SDL_OpenURL. A link that no opener took reports failure.

#include "engine/services/url_opener.h"

namespace vx {

class SdlUrlOpener : public UrlOpener {
  protected:
    bool launch(std::string_view link) override;
};

}  // namespace vx
