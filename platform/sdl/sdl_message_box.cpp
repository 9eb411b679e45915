/*
 * Shows modal SDL dialogs and waits for the player; a dialog that cannot be shown is logged, and a
 * question then counts as answered with no.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

#include <string>

#include "engine/base/log.h"

namespace vx {

namespace {
constexpr const char* kTag = "box";
constexpr int kYes = 1;
constexpr int kNo = 0;
}  // namespace

void SdlMessageBox::display(std::string_view title, std::string_view text) {
    // SDL wants zero-terminated strings, which a string_view does not promise; the copies must
    // live until the dialog closes.
    std::string t(title), m(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), parent_) != 0)
        logWarning(kTag, "cannot show \"" + t + "\": " + SDL_GetError());
}

bool SdlMessageBox::ask(std::string_view title, std::string_view text) {
    std::string t(title), m(text);
    // Return answers yes and Escape answers no. The ids are what SDL writes to pressed, so they
    // must differ from each other and from -1.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = parent_;
    box.title = t.c_str();
    box.message = m.c_str();
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int pressed = kNo;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        logWarning(kTag, "cannot ask \"" + t + "\": " + SDL_GetError());
        return false;
    }
    return pressed == kYes;  // closing the box without a button gives -1: no
}

}  // namespace vx
