#pragma once
// The vexlora program: reads the script, opens the trace, the window (or none), installs the services,
// starts the registered application and runs the frame loop until the script ends or the window closes.

#include <memory>
#include <optional>

#include "engine/application.h"
#include "platform/headless/script_runner.h"
#include "programs/desktop/options.h"
#include "programs/desktop/trace_file.h"

namespace game {
class DesktopAdKit;
}

namespace vx {

class SettingsStore;
class FileSystem;
class Audio;
class HttpClient;
class UrlOpener;
class MessageBox;
class WindowBackend;

class Program {
  public:
    explicit Program(ProgramOptions options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The process exit status: 0 when the script or the session ended normally, 1 on a failure (after
    // one line on stderr).
    int run();

  private:
    void connectBridge(const std::filesystem::path& config);
    bool readScript();
    bool findAssets();
    bool openWindow();
    void installServices();
    bool startApplication();
    int runHeadless();
    int runWindow();
    void shutDown();

    ProgramOptions options_;
    std::optional<Script> script_;
    std::filesystem::path assets_;
    TraceFile trace_;
    std::unique_ptr<WindowBackend> window_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<UrlOpener> url_;
    std::unique_ptr<MessageBox> box_;
    std::unique_ptr<game::DesktopAdKit> adKit_;
    std::unique_ptr<Application> app_;
};

// The asset folder to use: --assets, else the first that exists of the installed pack and the build's pack,
// both found relative to the executable, else "assets" beside it.
std::filesystem::path chooseAssetFolder(const std::filesystem::path& given);
// The settings file of the bridge and the ad kit: VEXLORA_CONFIG, else "vexlora.ini" in the asset folder.
std::filesystem::path chooseSettingsFile(const std::filesystem::path& assetFolder);

}  // namespace vx
