#pragma once
// Opens links with SDL_OpenURL, which hands them to the desktop's opener directly (no shell is involved).

#include "engine/services/url_opener.h"

namespace vx {

class SdlUrlOpener : public UrlOpener {
  protected:
    bool launch(std::string_view link) override;
};

}  // namespace vx
