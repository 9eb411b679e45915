// The initialisation entry as the desktop program sees it: linking the game registers it, and the program
// creates the application through the registry once its backend exists.

#include "engine/app_registry.h"
#include "game/shell/vexlora_app.h"

namespace game {
namespace {

// The application object lives in its own slot; the program holds this handle to it.
class AppHandle : public vx::Application {
  public:
    AppHandle() : app_(vexloraInit()) {}
    bool onStart() override { return app_.onStart(); }
    void onBackground() override { app_.onBackground(); }
    void onForeground() override { app_.onForeground(); }
    void onScreenResized(float width, float height) override { app_.onScreenResized(width, height); }

  private:
    VexloraApp& app_;
};

const bool registered = [] {
    vx::registerApplication([] { return std::make_unique<AppHandle>(); });
    return true;
}();

}  // namespace
}  // namespace game
