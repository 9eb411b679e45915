#pragma once
// The trace: one line per observable event (scene, music, sound, store, host, url, http, box, log, missing).
// The program installs a sink that stamps each event with the game clock; without one, events go nowhere.

#include <functional>
#include <string_view>

namespace vx {

using TraceSink = std::function<void(std::string_view kind, std::string_view details)>;

void setTraceSink(TraceSink sink);
void trace(std::string_view kind, std::string_view details);
bool traceEnabled();

}  // namespace vx
