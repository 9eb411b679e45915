/*
 * Holds the process-wide service set and its null backends, and traces link and message box calls
 * around the backend's own step. The instances are function-local statics, built at first use, so
 * the defaults in Services can refer to them even during static initialisation.
 */
#include "engine/services/services.h"

#include <string>

#include "engine/base/trace.h"
#include "engine/services/null_services.h"

namespace vx {

Audio& silentAudio() {
    static SilentAudio silent;
    return silent;
}
UrlOpener& noUrlOpener() {
    static NoUrlOpener none;
    return none;
}
MessageBox& noMessageBox() {
    static NoMessageBox none;
    return none;
}

Services& services() {
    static Services installed;
    return installed;
}

bool UrlOpener::open(std::string_view link) {
    bool opened = launch(link);
    // Traced after the launch because the line includes its outcome; boxes are traced before they
    // block.
    trace("url", std::string(link) + (opened ? " opened" : " failed"));
    return opened;
}

void MessageBox::show(std::string_view title, std::string_view text) {
    trace("box", std::string(title) + " | " + std::string(text));
    display(title, text);
}

bool MessageBox::askYesNo(std::string_view title, std::string_view text) {
    trace("box", std::string(title) + " | " + std::string(text));
    return ask(title, text);
}

}  // namespace vx
