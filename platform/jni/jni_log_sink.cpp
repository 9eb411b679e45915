/*
 * Routes the engine's log lines to a static method of the host class. installHostLogSink looks up
 * the class and method and then registers toHost, which uses both for each line and falls back to
 * stderr when the call fails. removeHostLogSink undoes this in reverse.
 */
#include "platform/jni/jni_log_sink.h"

#include "engine/base/log.h"
#include "platform/jni/jni_runtime.h"

namespace vx {
namespace {

jclass hostClass = nullptr;  // global reference while the sink is installed
jmethodID logLineMethod = nullptr;

jint priorityOf(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 3;
        case LogLevel::Info:
            return 4;
        case LogLevel::Warning:
            return 5;
        case LogLevel::Error:
            return 6;
    }
    // Reached only by a value outside the enumerators, which is logged as an error.
    return 6;
}

void toHost(LogLevel level, std::string_view tag, std::string_view message) {
    JNIEnv* env = jni::currentEnv();
    jstring tagText = env ? jni::newString(env, tag) : nullptr;
    // Each step needs the one before it, so a non-null message text means that the environment and
    // tag are there too.
    jstring messageText = tagText ? jni::newString(env, message) : nullptr;
    bool delivered = false;
    if (messageText) {
        env->CallStaticVoidMethod(hostClass, logLineMethod, priorityOf(level), tagText, messageText);
        delivered = !env->ExceptionCheck();
    }
    if (env) {
        // A pending exception would otherwise surface in the unrelated code that logged the line.
        env->ExceptionClear();
        if (tagText) env->DeleteLocalRef(tagText);
        if (messageText) env->DeleteLocalRef(messageText);
    }
    if (!delivered) logToStderr(level, tag, message);
}

}  // namespace

bool installHostLogSink(const std::string& classPath) {
    // Releases the reference of an earlier install before it is overwritten.
    removeHostLogSink();
    JNIEnv* env = jni::currentEnv();
    if (!env) return false;
    jclass host = jni::findClass(env, classPath);
    if (!host) return false;
    logLineMethod = env->GetStaticMethodID(host, "logLine", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (!logLineMethod) {
        env->ExceptionClear();
        env->DeleteLocalRef(host);
        return false;
    }
    hostClass = static_cast<jclass>(env->NewGlobalRef(host));
    env->DeleteLocalRef(host);
    // Last, because toHost uses the class and method without checking them.
    setLogSink(toHost);
    return true;
}

void removeHostLogSink() {
    if (!hostClass) return;
    // Comes before the reference is deleted, so that no later line is sent through a dead class.
    setLogSink(nullptr);
    if (JNIEnv* env = jni::currentEnv()) env->DeleteGlobalRef(hostClass);
    hostClass = nullptr;
    logLineMethod = nullptr;
}

}  // namespace vx
