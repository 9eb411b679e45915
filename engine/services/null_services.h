#pragma once
// The null backends of the services that a program may lack: a silent audio (its calls are still traced
// and its volumes kept), a URL opener and a message box that answer no. services() starts with them, so the
// game never checks a service for null.

#include "engine/services/audio.h"
#include "engine/services/message_box.h"
#include "engine/services/url_opener.h"

namespace vx {

class SilentAudio final : public Audio {
  protected:
    void startMusic(std::string_view, bool) override {}
    void endMusic() override {}
    void applyMusicVolume(float) override {}
    void startEffect(unsigned, std::string_view, bool, float, float, float) override {}
    void endEffect(unsigned) override {}
    void applyEffectsVolume(float) override {}
};

class NoUrlOpener final : public UrlOpener {
  protected:
    bool launch(std::string_view) override { return false; }
};

class NoMessageBox final : public MessageBox {
  protected:
    void display(std::string_view, std::string_view) override {}
    bool ask(std::string_view, std::string_view) override { return false; }
};

// Process-wide instances, for services() and for anyone who resets a service.
Audio& silentAudio();
UrlOpener& noUrlOpener();
MessageBox& noMessageBox();

}  // namespace vx
