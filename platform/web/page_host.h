#pragma once
// The page's JavaScript host (`Module.vexloraHost`, set by the page before the program starts) answers
// what a phone's host activity and system dialogs answer elsewhere:
//   isOnline()           the browser's online state
//   openLink(link)       a web page in a new tab, a mail draft in the mail app; true when the browser took it
//   notice(title, text)  a message shown over the game until the player dismisses it
//   leave()              the exit question's Leave: back to the page before the game
// The exit question is the one the game draws; the browser has no ad networks: those host calls answer no.

#include "engine/services/message_box.h"
#include "engine/services/url_opener.h"
#include "platform/host/no_host.h"

namespace vx {

class PageHost final : public game::HostWithoutAds {
  public:
    void showExitPop() override;
    bool isConnected() override;
};

class PageUrlOpener final : public UrlOpener {
  protected:
    bool launch(std::string_view link) override;
};

// Notices go to the page without waiting for the player; questions cannot be asked there and answer no.
class PageMessageBox final : public MessageBox {
  protected:
    void display(std::string_view title, std::string_view text) override;
    bool ask(std::string_view, std::string_view) override { return false; }
};

}  // namespace vx
