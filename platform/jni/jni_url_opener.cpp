/*
 * Opens a link by calling the host's static openLink. The class and method are looked up at each
 * launch, and a failure at any step answers false.
 */
#include "platform/jni/jni_url_opener.h"

#include "engine/base/log.h"
#include "platform/jni/jni_runtime.h"

namespace vx {

bool JniUrlOpener::launch(std::string_view link) {
    JNIEnv* env = jni::currentEnv();
    if (!env) return false;
    jclass host = jni::findClass(env, classPath_);
    if (!host) return false;
    bool opened = false;
    if (jmethodID method = env->GetStaticMethodID(host, "openLink", "(Ljava/lang/String;)Z")) {
        // A link that cannot be converted leaves opened false, without a call.
        if (jstring text = jni::newString(env, link)) {
            opened = env->CallStaticBooleanMethod(host, method, text) == JNI_TRUE;
            env->DeleteLocalRef(text);
        }
        // The exception is cleared before control returns, since further JNI calls must not run
        // with one pending.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            opened = false;
            logWarning("host", "host method openLink threw; the link counts as not opened");
        }
    } else {
        env->ExceptionClear();  // a host without openLink: no link opens
    }
    env->DeleteLocalRef(host);
    return opened;
}

}  // namespace vx
