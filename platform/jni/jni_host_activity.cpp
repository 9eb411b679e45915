#include "platform/jni/jni_host_activity.h"

#include <string_view>
#include <utility>

#include "engine/base/check.h"
#include "engine/base/log.h"
#include "platform/jni/jni_runtime.h"

namespace vx {

JniHostActivity::JniHostActivity(std::string classPath) : classPath_(std::move(classPath)) {}

bool JniHostActivity::callStatic(const char* name, const char* signature) {
    const std::string_view sig(signature);
    if (!VX_CHECK(sig == "()V" || sig == "()Z")) return false;
    JNIEnv* env = jni::currentEnv();
    if (!env) return false;
    // Looked up at every call: the host may not have its class loaded when the game starts.
    jclass host = jni::findClass(env, classPath_);
    if (!host) return false;

    bool answer = false;
    if (jmethodID method = env->GetStaticMethodID(host, name, signature)) {
        if (sig == "()Z") {
            answer = env->CallStaticBooleanMethod(host, method) == JNI_TRUE;
        } else {
            env->CallStaticVoidMethod(host, method);
        }
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            answer = false;
            logWarning("host", std::string("host method ") + name + " threw; counted as not done");
        }
    } else {
        env->ExceptionClear();  // NoSuchMethodError: the host lacks this method
    }
    env->DeleteLocalRef(host);
    return answer;
}

}  // namespace vx
