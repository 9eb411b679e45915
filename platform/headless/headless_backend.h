#pragma once
// The headless backend: no window, the virtual clock stepped as fast as the machine allows, screenshots
// drawn by the software renderer. A script drives it.

#include <filesystem>

#include "engine/application.h"
#include "platform/headless/script_runner.h"

namespace vx {

class HeadlessBackend final : public ScriptTarget {
  public:
    explicit HeadlessBackend(Application& app) : app_(app) {}

    // Steps the director frame by frame while the script asks for frames and no quit is requested
    // (vx::requestQuit). Returns false when a command failed (the runner holds the message).
    bool run(ScriptRunner& runner);

    InputSink& input() override;
    // Once per change, as on a device: a second "background" in a row does nothing.
    void background() override;
    void foreground() override;
    bool screenshot(const std::filesystem::path& file) override;
    bool dump(const std::filesystem::path& file) override;

  private:
    Application& app_;
    bool inBackground_ = false;
};

}  // namespace vx
