/*
 * Gives native code a JNI environment, class lookup and Java strings on any thread. rememberVm
 * stores the class loader first and the VM last; currentEnv answers nullptr until then, so callers
 * that start from it see a finished loader. findClass and newString work on the environment they
 * are given, clear any exception they cause, and return local references that the caller owns.
 */
#include "platform/jni/jni_runtime.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace vx::jni {
namespace {

std::atomic<JavaVM*> vm_{nullptr};
// Written once in JNI_OnLoad before vm_ is published, and only read afterwards.
jobject classLoader = nullptr;
jmethodID loadClassMethod = nullptr;

// Detaches a thread that currentEnv attached, when that thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

void rememberClassLoader(JNIEnv* env, const char* hostClassPath) {
    // FindClass here runs with the loader of the class that loaded this library, so it sees the app's
    // classes.
    jclass host = env->FindClass(hostClassPath);
    if (!host) {
        env->ExceptionClear();
        return;  // lookups fall back to FindClass on the calling thread
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallObjectMethod(host, getClassLoader);
    // The loader is null for a class of the boot loader; findClass then uses FindClass.
    if (loader && !env->ExceptionCheck()) {
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        loadClassMethod = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // A local reference would end with this JNI call; the global one holds in later calls and
        // other threads.
        classLoader = env->NewGlobalRef(loader);
        env->DeleteLocalRef(loaderClass);
    }
    env->ExceptionClear();
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(host);
}

}  // namespace

void rememberVm(JavaVM* vm, JNIEnv* env, const char* hostClassPath) {
    // A repeated call keeps the first loader rather than leaking its global reference.
    if (!classLoader) rememberClassLoader(env, hostClassPath);
    vm_.store(vm);
}

JavaVM* javaVm() { return vm_.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = vm_.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    // An error other than a detached thread, such as an unsupported JNI version, cannot be cured
    // by attaching.
    if (state != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    // Created only on threads attached here. A thread the VM already knew returned above and is
    // never detached by this code.
    thread_local AttachedThread attached;
    attached.vm = vm;
    return env;
}

jclass findClass(JNIEnv* env, const std::string& classPath) {
    jclass found = nullptr;
    if (classLoader) {
        std::string dotted = classPath;
        // loadClass wants the binary name: java/lang/String becomes java.lang.String. FindClass
        // below takes the slashes as they are.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = env->NewStringUTF(dotted.c_str());
        if (name) {
            found = static_cast<jclass>(env->CallObjectMethod(classLoader, loadClassMethod, name));
            env->DeleteLocalRef(name);
        }
    } else {
        found = env->FindClass(classPath.c_str());
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

// Decodes the UTF-8 to code points, encodes these as UTF-16, and makes the string from the units.
jstring newString(JNIEnv* env, std::string_view text) {
    std::vector<jchar> units;
    // Enough for any text, as no sequence yields more units than it has bytes.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1f
                         : length == 3 ? lead & 0x0f
                                       : lead & 0x07;
        bool valid = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (next >> 6) == 2;
            // Each continuation byte adds six bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3f);
        }
        // The smallest point that needs each length, which rejects overlong forms: 0xC0 0x80
        // decodes to 0, below 0x80.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && point >= kSmallest[length] && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
        if (!valid) {
            units.push_back(0xfffd);
            // Skips one byte only, so that a valid character right after a broken sequence
            // survives. A cut-off 0xE2 0x82 gives two replacement characters.
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            // Splits a point beyond 16 bits into a surrogate pair: 0x1F600 leaves 0xF600, which
            // gives 0xD83D and 0xDE00.
            point -= 0x10000;
            units.push_back(jchar(0xd800 + (point >> 10)));
            units.push_back(jchar(0xdc00 + (point & 0x3ff)));
        } else {
            units.push_back(jchar(point));
        }
        i += std::size_t(length);
    }
    // An empty vector may have a null data pointer, so an empty text passes this address with
    // length 0.
    static const jchar none = 0;
    jstring made = env->NewString(units.empty() ? &none : units.data(), jsize(units.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return made;
}

}  // namespace vx::jni
