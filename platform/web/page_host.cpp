/*
 * Carries calls between C++ and the page: each method calls one shim, which decodes C strings with
 * UTF8ToString and turns yes or no into 1 or 0.
 */
#include "platform/web/page_host.h"

#include <emscripten.h>

#include <string>

#include "platform/host/drawn_dialogs.h"

// clang-format off
EM_JS(int, vx_page_is_online, (), {
    return Module.vexloraHost.isOnline() ? 1 : 0;
});
EM_JS(int, vx_page_open_link, (const char* link), {
    return Module.vexloraHost.openLink(UTF8ToString(link)) ? 1 : 0;
});
EM_JS(void, vx_page_leave, (), { Module.vexloraHost.leave(); });
EM_JS(void, vx_page_notice, (const char* title, const char* text), {
    Module.vexloraHost.notice(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

namespace vx {

void PageHost::showExitPop() {
    // Without an installed question nothing happens; leaving waits for its callback.
    if (const game::DrawnExitQuestion& ask = game::drawnExitQuestion()) ask([] { vx_page_leave(); });
}

bool PageHost::isConnected() { return vx_page_is_online() != 0; }

bool PageUrlOpener::launch(std::string_view link) {
    // A string_view need not end in a zero byte, so a terminated copy is passed.
    return vx_page_open_link(std::string(link).c_str()) != 0;
}

void PageMessageBox::display(std::string_view title, std::string_view text) {
    vx_page_notice(std::string(title).c_str(), std::string(text).c_str());
}

}  // namespace vx
