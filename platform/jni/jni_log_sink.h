#pragma once
// The library's log lines handed to the host, so that a device shows them in its log: the static method
// `logLine(int priority, String tag, String message)` of the host class, with Android's log priorities
// (3 debug, 4 info, 5 warning, 6 error), which android.util.Log.println takes as they are. Lines go to stderr
// while no host takes them: before the game starts, for a host without the method, and for a line whose call
// throws.

#include <string>

#include "platform/jni/host_class.h"

namespace vx {

// Game thread. Looks the method up once; true, with the sink installed, when the host has it.
bool installHostLogSink(const std::string& classPath = VX_HOST_CLASS_PATH);
// Back to stderr; releases the reference to the host class.
void removeHostLogSink();

}  // namespace vx
