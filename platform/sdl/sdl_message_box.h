#pragma once
// Message boxes through SDL's own dialogs, over the game window when one is set.

#include "engine/services/message_box.h"

struct SDL_Window;

namespace vx {

class SdlMessageBox : public MessageBox {
  public:
    // The window the boxes belong to; null shows them on their own. The window must outlive its use here.
    void setParent(SDL_Window* window) { parent_ = window; }

  protected:
    void display(std::string_view title, std::string_view text) override;
    bool ask(std::string_view title, std::string_view text) override;

  private:
    SDL_Window* parent_ = nullptr;
};

}  // namespace vx
