#pragma once
// The process's Java VM as the native library sees it: remembered once when the VM loads the library, then
// used from any thread.

#include <jni.h>

#include <string>
#include <string_view>

namespace vx::jni {

// Called from JNI_OnLoad. Keeps the VM and a global reference to the class loader of hostClassPath, so that
// threads attached from native code, whose own loader knows only the system classes, find the app's classes.
void rememberVm(JavaVM* vm, JNIEnv* env, const char* hostClassPath);

// The VM given to rememberVm, or nullptr before the library was loaded by a VM.
JavaVM* javaVm();

// The calling thread's environment. A thread the VM does not know yet is attached, and detached again when
// the thread ends. nullptr without a VM.
JNIEnv* currentEnv();

// A local reference to the class (slashes in classPath), or nullptr with no exception left pending.
// The caller deletes the reference.
jclass findClass(JNIEnv* env, const std::string& classPath);

// A Java string of UTF-8 `text` (a byte that is not UTF-8 becomes U+FFFD), or nullptr with no exception
// left pending. Unlike NewStringUTF, any bytes are safe here. The caller deletes the reference.
jstring newString(JNIEnv* env, std::string_view text);

}  // namespace vx::jni
