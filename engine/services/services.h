#pragma once
// The services the game reaches, one process-wide set of pointers. The program installs its backends at
// start; a test installs its own (ScopedServices). The pointers are not owned. Main thread only.

namespace vx {

class SettingsStore;
class FileSystem;
class Audio;
class HttpService;
class UrlOpener;
class MessageBox;

Audio& silentAudio();
UrlOpener& noUrlOpener();
MessageBox& noMessageBox();

// Audio, URL opening and the message box are never null: they start as the null backends
// (engine/services/null_services.h), which a set that leaves them out keeps.
struct Services {
    SettingsStore* store = nullptr;
    FileSystem* files = nullptr;
    Audio* audio = &silentAudio();
    HttpService* http = nullptr;
    UrlOpener* url = &noUrlOpener();
    MessageBox* box = &noMessageBox();
};

Services& services();

// Installs a set of services for its lifetime and puts the previous set back afterwards.
class ScopedServices {
  public:
    explicit ScopedServices(const Services& installed) : previous_(services()) { services() = installed; }
    ~ScopedServices() { services() = previous_; }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

  private:
    Services previous_;
};

}  // namespace vx
