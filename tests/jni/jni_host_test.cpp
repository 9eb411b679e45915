// The JNI host against a real JVM: the Java stand-in org.vexlora.game.AppActivity records the static calls
// and calls the native callbacks, which this process's libvexlora_native exports.

#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/bridge/CommanBridge.h"
#include "game/shell/store_keys.h"
#include "platform/host/host_callbacks.h"
#include "platform/jni/jni_host_activity.h"
#include "platform/jni/jni_http_client.h"
#include "platform/jni/jni_url_opener.h"

// In sanitizer builds: the JVM keeps its own allocations until the process ends; they are not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\n"; }

namespace {

JavaVM* vm = nullptr;
// A JNIEnv is valid only on the thread it belongs to, so the helpers below that use it must be
// called from the test thread.
JNIEnv* env = nullptr;         // the test thread's, which is the main thread here
jclass appActivity = nullptr;  // global reference to the Java host stand-in

// Everything the VM prints, -Xcheck:jni warnings included, so that a test can fail on them.
std::mutex jvmOutputMutex;
std::string jvmOutput;

// Takes the place of the VM's vfprintf. The VM may print from threads of its own, hence the mutex
// around the shared text.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char line[2048];
    va_list copy;
    // vsnprintf uses up the list it is given, so it works on a copy and the caller's list is left
    // untouched.
    va_copy(copy, args);
    // Longer text is cut to 2047 characters plus the terminator, while the return value is still
    // the full length, as vfprintf would report it.
    const int written = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    // The text still goes to the stream the VM chose, so it shows up in the test's output as well.
    std::fputs(line, stream);
    std::lock_guard lock(jvmOutputMutex);
    jvmOutput += line;
    return written;
}

// Empties the text as it returns it, so each caller sees what was printed since the last call.
std::string takeJvmOutput() {
    std::lock_guard lock(jvmOutputMutex);
    return std::exchange(jvmOutput, {});
}

// One VM per process: made before the first test, kept until the process ends.
class JavaVmEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        // The strings must live until JNI_CreateJavaVM has returned, because the options hold
        // plain pointers into them. JavaVMOption wants a non-const char*, hence data() here and
        // the const_casts on the literals.
        std::string classPath = "-Djava.class.path=" VX_TEST_LAUNCHER_DIR;
        std::string libraryPath = "-Djava.library.path=" VX_NATIVE_LIB_DIR;
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {libraryPath.data(), nullptr},
                                  {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  // small and quiet: ctest starts one VM per test case, many at once
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureJvmOutput)}};
        // Zeroing the struct leaves ignoreUnrecognized at JNI_FALSE, so a VM that does not know
        // one of the options refuses to start instead of running without it.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = std::size(options);
        args.options = options;
        // A fatal failure in a global SetUp makes googletest skip the tests, so none of them runs
        // with a null `env`.
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        // The host classes live in a class loader of their own; initialising AppActivity loads the native
        // library.
        jclass loader = env->FindClass("org/vexlora/test/HostLoader");
        ASSERT_NE(loader, nullptr);
        jmethodID load = env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring dir = env->NewStringUTF(VX_TEST_HOST_CLASSES_DIR);
        jobject host = env->CallStaticObjectMethod(loader, load, dir);
        // Prints the Java exception and clears it, so that the log names the cause before the null
        // check fails.
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        ASSERT_NE(host, nullptr);
        // A global reference keeps the class usable for the rest of the process, independent of
        // the local one, which is released next.
        appActivity = static_cast<jclass>(env->NewGlobalRef(host));
        env->DeleteLocalRef(host);
        env->DeleteLocalRef(dir);
        env->DeleteLocalRef(loader);
    }
};

// googletest takes ownership of the environment, so nothing here deletes it. Registration happens
// during static initialisation, but the VM is not created until SetUp runs.
const testing::Environment* const javaVm = testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// Calls a static method of the Java stand-in and fails the test on any exception.
jobject callJava(const char* method, const char* signature, ...) {
    jmethodID id = env->GetStaticMethodID(appActivity, method, signature);
    va_list rest;
    va_start(rest, signature);
    jobject result = nullptr;
    // The end of the signature chooses the call: "(Ljava/lang/String;Z)V" is void, and everything
    // else is called as returning an object. A method with a primitive result, such as "()Z", must
    // not go through here.
    if (std::string_view(signature).ends_with(")V")) {
        env->CallStaticVoidMethodV(appActivity, id, rest);
    } else {
        result = env->CallStaticObjectMethodV(appActivity, id, rest);
    }
    va_end(rest);
    if (env->ExceptionCheck()) {
        // ExceptionDescribe also clears the exception, so the failure is reported once and the JNI
        // calls that follow are allowed again.
        env->ExceptionDescribe();
        ADD_FAILURE() << "AppActivity." << method << " threw";
    }
    return result;
}

// The characters belong to the VM until they are released, so they are copied first. Java clears
// its record when it is read, which is why the tests can compare against just the latest calls.
std::string takeJavaList(const char* method) {
    auto text = static_cast<jstring>(callJava(method, "()Ljava/lang/String;"));
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return copy;
}

// Sets what the named Java method returns from now on. Void methods accept an answer too, but it
// has no effect on them.
void setAnswer(const char* method, bool answer) {
    jstring name = env->NewStringUTF(method);
    callJava("setAnswer", "(Ljava/lang/String;Z)V", name, jboolean(answer));
    env->DeleteLocalRef(name);
}

void setThrowing(const char* method) {
    jstring name = env->NewStringUTF(method);
    callJava("setThrowing", "(Ljava/lang/String;)V", name);
    env->DeleteLocalRef(name);
}

struct HostMethod {
    const char* name;
    bool answers;  // a "()Z" method
    // Gives all methods one shape. Those without a result use the comma operator to report false,
    // so a single loop can check every row.
    std::function<bool(game::HostActivity&)> call;
};

const HostMethod kHostMethods[] = {
    {"showExitPop", false, [](game::HostActivity& h) { return h.showExitPop(), false; }},
    {"isConnected", true, [](game::HostActivity& h) { return h.isConnected(); }},
    {"showApplovinFullAd", true, [](game::HostActivity& h) { return h.showApplovinFullAd(); }},
    {"showStartAppFullAd", true, [](game::HostActivity& h) { return h.showStartAppFullAd(); }},
    {"showApplovinRewardAd", true, [](game::HostActivity& h) { return h.showApplovinRewardAd(); }},
    {"showStartAppRewardAd", true, [](game::HostActivity& h) { return h.showStartAppRewardAd(); }},
    {"appLovinBannerLoad", false, [](game::HostActivity& h) { return h.appLovinBannerLoad(), false; }},
    {"appLovinBannerUnLoad", false, [](game::HostActivity& h) { return h.appLovinBannerUnLoad(), false; }},
    {"startAppBannerLoad", false, [](game::HostActivity& h) { return h.startAppBannerLoad(), false; }},
    {"startAppBannerUnLoad", false, [](game::HostActivity& h) { return h.startAppBannerUnLoad(), false; }},
};

class JniHost : public testing::Test {
  protected:
    void SetUp() override {
        // Java's answers and records are static and would carry over from one test to the next. VM
        // output printed before the test is thrown away too, so that TearDown judges this test
        // alone.
        callJava("reset", "()V");
        takeJvmOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        // -Xcheck:jni reports misuse (a call with an exception pending, local references piling up) here.
        EXPECT_EQ(takeJvmOutput().find("WARNING"), std::string::npos);
    }

    vx::JniHostActivity host;
};

TEST_F(JniHost, EachMethodReachesTheHostAndBringsBackItsAnswer) {
    for (const HostMethod& m : kHostMethods) {
        SCOPED_TRACE(m.name);
        for (bool answer : {true, false}) {
            setAnswer(m.name, answer);
            // For a void method the expected value is false with either answer. For isConnected it
            // is true and then false, following the answer that was set.
            EXPECT_EQ(m.call(host), m.answers && answer);
            EXPECT_FALSE(env->ExceptionCheck());
            // The record holds exactly one name, so the method was called once and no other was
            // called along with it.
            EXPECT_EQ(takeJavaList("takeCalls"), m.name);
        }
    }
}

TEST_F(JniHost, MissingMethodsAndClassesAreSkippedAsFalse) {
    // With every answer set to true, a false result below can come only from the method being
    // absent.
    for (const HostMethod& m : kHostMethods) setAnswer(m.name, true);
    vx::JniHostActivity older("org/vexlora/game/PartialActivity");
    // The ten calls leave eight records: PartialActivity has neither isConnected nor
    // startAppBannerUnLoad, and skipping the first does not stop the calls after it.
    for (const HostMethod& m : kHostMethods) m.call(older);
    EXPECT_FALSE(older.isConnected());
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(takeJavaList("takeCalls"),
              "showExitPop,showApplovinFullAd,showStartAppFullAd,showApplovinRewardAd,showStartAppRewardAd,"
              "appLovinBannerLoad,appLovinBannerUnLoad,startAppBannerLoad");

    // A name with the wrong signature is a different method, which the host does not have.
    EXPECT_FALSE(host.callStatic("showExitPop", "()Z"));
    EXPECT_FALSE(host.callStatic("isConnected", "()V"));
    vx::JniHostActivity absent("org/vexlora/game/NoSuchActivity");
    EXPECT_FALSE(absent.isConnected());
    // A failed JNI lookup raises a Java exception. It has to be cleared inside the host, since
    // most JNI calls are not allowed while one is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(takeJavaList("takeCalls"), "");

    EXPECT_TRUE(host.isConnected()) << "the host still answers after the skipped calls";
}

TEST_F(JniHost, RepeatedCallsLeaveNoLocalReferencesBehind) {
    // The test thread has no Java frame to return to, so every leaked reference stays until -Xcheck:jni
    // warns.
    vx::JniHostActivity older("org/vexlora/game/PartialActivity");
    vx::JniHostActivity absent("org/vexlora/game/NoSuchActivity");
    // The throwing path is part of the loop because the exception object is also a local reference
    // that could be left behind.
    setThrowing("showStartAppFullAd");
    int logLines = 0;
    vx::setLogSink([&](vx::LogLevel, std::string_view, std::string_view) { ++logLines; });
    // Ten methods on three hosts for 40 rounds make 1200 calls, so even one reference leaked per
    // call would pile up. TearDown then searches the VM's output for the warning.
    for (int round = 0; round < 40; ++round) {
        for (const HostMethod& m : kHostMethods) {
            m.call(host);
            m.call(older);
            m.call(absent);
        }
    }
    // The sink refers to the local `logLines`, so it is removed before the test ends.
    vx::setLogSink(nullptr);
    // The two lines per round come from `host` and `older`, which both have the throwing method.
    // `absent` has no class to call and adds none.
    EXPECT_EQ(logLines, 2 * 40) << "one line per throw, none for what is missing";
}

TEST_F(JniHost, AMethodThatThrowsCountsAsFalseAndLeavesNoException) {
    // The answer is true, so the false below can come only from the exception.
    setAnswer("showApplovinFullAd", true);
    setThrowing("showApplovinFullAd");
    EXPECT_FALSE(host.showApplovinFullAd());
    EXPECT_FALSE(env->ExceptionCheck());
    // A void call has no result to show the failure, so the test checks that the exception was
    // cleared.
    setThrowing("showExitPop");
    host.showExitPop();
    EXPECT_FALSE(env->ExceptionCheck());
    setThrowing("");
    EXPECT_TRUE(host.showApplovinFullAd());
    // The calls that threw are on record as well, so they did reach Java and were not skipped.
    EXPECT_EQ(takeJavaList("takeCalls"), "showApplovinFullAd,showExitPop,showApplovinFullAd");
}

TEST_F(JniHost, LinksOpenThroughTheHostAndAHostWithoutOpenLinkAnswersNo) {
    vx::JniUrlOpener links;
    // The link mixes spaces, a two-byte UTF-8 character and the stray byte 0xff, to check that the
    // text is converted before it becomes a Java string.
    const std::string mail =
        "mailto:support@vexlora.example?cc=&subject=Vexlora Review &body=Caf\xc3\xa9 \xff";
    setAnswer("openLink", true);
    EXPECT_TRUE(links.open(mail));
    // A byte that is not UTF-8 reaches Java as U+FFFD, and nothing trips -Xcheck:jni.
    EXPECT_EQ(
        takeJavaList("takeCalls"),
        "openLink mailto:support@vexlora.example?cc=&subject=Vexlora Review &body=Caf\xc3\xa9 \xef\xbf\xbd");
    setAnswer("openLink", false);
    EXPECT_FALSE(links.open("https://play.google.com/store/apps/details?id=com.vexlora.kids"));
    setAnswer("openLink", true);
    setThrowing("openLink");
    EXPECT_FALSE(links.open("https://example.org/"));
    EXPECT_FALSE(env->ExceptionCheck());
    setThrowing("");
    vx::JniUrlOpener older("org/vexlora/game/PartialActivity");
    EXPECT_FALSE(older.open("https://example.org/"));
    // The refused play.google.com link from above is still on record. Left there, it would satisfy
    // the search for the store page further down even if contactUs never opened it.
    takeJavaList("takeCalls");

    // The review flow of a game made through the entry set: with no mail application, Contact opens the
    // store page through the host and the player is not asked again.
    const std::string data = testing::TempDir() + "vx-jni-links";
    jstring dataFolder = env->NewStringUTF(data.c_str());
    jstring pack = env->NewStringUTF(VX_ASSET_PACK_DIR);
    jmethodID create =
        env->GetStaticMethodID(appActivity, "nativeCreate", "(IILjava/lang/String;Ljava/lang/String;J)Z");
    // Called directly because callJava handles only void and object results. The jlong cast
    // matters: the arguments are variadic, and a plain int would not match the J in the signature.
    const bool created =
        env->CallStaticBooleanMethod(appActivity, create, 1136, 640, dataFolder, pack, jlong(1));
    // The exception is checked first, since the returned value means nothing while one is pending.
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(created);
    env->DeleteLocalRef(dataFolder);
    env->DeleteLocalRef(pack);
    // The data folder has a fixed name and may hold values from an earlier run, so the key is set
    // to a known start.
    vx::services().store->setInteger(game::kKeyReviewCancel, 0);
    setAnswer("openLink", false);
    // With openLink answering no, both the mail link and the store page are tried and refused, so
    // the key must stay 0.
    game::CommanBridge::getInstance()->contactUs();
    EXPECT_EQ(vx::services().store->getInteger(game::kKeyReviewCancel), 0) << "nothing opened";
    std::string calls = takeJavaList("takeCalls");
    EXPECT_NE(calls.find("openLink mailto:"), std::string::npos) << calls;
    EXPECT_NE(calls.find("openLink https://play.google.com/"), std::string::npos) << calls;
    setAnswer("openLink", true);
    game::CommanBridge::getInstance()->giveRate();
    EXPECT_EQ(vx::services().store->getInteger(game::kKeyReviewCancel), 1);
    calls = takeJavaList("takeCalls");
    // rfind with position 0 is a prefix test: the store page must be the first call on record,
    // with no mail link tried before it.
    EXPECT_EQ(calls.rfind("openLink https://play.google.com/", 0), 0u) << calls;
    // Takes down the game that nativeCreate made, so that it does not stay alive after this test.
    callJava("nativeDestroy", "()V");
}

// A null body makes the host never reply. That differs from status 0 with a body, where the host
// does reply and the body is the reason for the failure.
void setFormReply(int status, const char* body) {
    jstring text = body ? env->NewStringUTF(body) : nullptr;
    callJava("setFormReply", "(ILjava/lang/String;)V", jint(status), text);
    if (text) env->DeleteLocalRef(text);
}

// Frames (deliverCompleted) until `http` has delivered a reply, for at most 5 s; the replies delivered.
std::vector<vx::HttpReply> postAndWait(vx::JniHttpClient& http, const std::string& url) {
    std::vector<vx::HttpReply> replies;
    http.post(url, "platform=Android&package_name=x", [&](const vx::HttpReply& r) { replies.push_back(r); });
    // At most 500 frames of 10 ms make up the 5 s. The loop stops at the first delivery, and a
    // request that was delivered twice in that frame would show up as two replies.
    for (int frame = 0; frame < 500 && replies.empty(); ++frame) {
        http.deliverCompleted();
        if (replies.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return replies;
}

// The ad configuration request through the host's postForm: the host's reply, from its network thread,
// reaches the callback on the main thread inside deliverCompleted; each way of not answering fails the
// request with its reason, and none leaves the request waiting.
TEST_F(JniHost, AFormPostGoesThroughTheHostAndItsReplyComesBackOnTheMainThread) {
    // 70 * 1024 is 71680 bytes, more than the client accepts. The string must outlive `cases`,
    // which keeps only its c_str() pointer.
    const std::string big(70 * 1024, 'x');
    struct Case {
        const char* how;
        const char* hostClass;
        bool taken;
        const char* throwing;
        int status;
        const char* body;
        // The row that never answers uses 0 ms, so its request times out right away instead of
        // holding up the test for 5 s.
        std::chrono::milliseconds timeout;
        int expectedStatus;
        const char* expected;  // the body, or a part of the error
    };
    using std::chrono::milliseconds;
    const Case cases[] = {
        {"answered", "org/vexlora/game/AppActivity", true, "", 200, "{\"ads\":{}}", milliseconds(5000), 200,
         "{\"ads\":{}}"},
        {"server error", "org/vexlora/game/AppActivity", true, "", 503, "busy", milliseconds(5000), 503,
         "busy"},
        {"no reply", "org/vexlora/game/AppActivity", true, "", 0, "offline", milliseconds(5000), 0,
         "offline"},
        {"too large", "org/vexlora/game/AppActivity", true, "", 200, big.c_str(), milliseconds(5000), 0,
         "larger than"},
        {"refused", "org/vexlora/game/AppActivity", false, "", 200, "{}", milliseconds(5000), 0,
         "did not take"},
        {"throws", "org/vexlora/game/AppActivity", true, "postForm", 200, "{}", milliseconds(5000), 0,
         "threw"},
        {"never answers", "org/vexlora/game/AppActivity", true, "", 0, nullptr, milliseconds(0), 0,
         "no reply from the host"},
        {"older host", "org/vexlora/game/PartialActivity", true, "", 200, "{}", milliseconds(5000), 0,
         "offers no postForm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        setAnswer("postForm", c.taken);
        setThrowing(c.throwing);
        setFormReply(c.status, c.body);
        // Each row gets a new client, so idle() below speaks for this one request.
        vx::JniHttpClient http(c.hostClass, {.totalTimeout = c.timeout});
        const std::vector<vx::HttpReply> replies = postAndWait(http, "https://ads.vexlora.example/config");
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].status, c.expectedStatus);
        // A status other than 0 means that the server answered, even with 503, and the body is
        // passed on. Status 0 means failure: "too large" ends there although the host reported
        // 200, with the reason in `error` and no body.
        if (c.expectedStatus != 0) {
            EXPECT_EQ(replies[0].body, c.expected);
        } else {
            EXPECT_NE(replies[0].error.find(c.expected), std::string::npos) << replies[0].error;
            EXPECT_TRUE(replies[0].body.empty());
        }
        EXPECT_TRUE(http.idle());
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The record has built up over all the rows, so this looks for one matching entry. It checks
    // that the URL and the form text arrive in Java unchanged.
    EXPECT_NE(takeJavaList("takeCalls")
                  .find("postForm https://ads.vexlora.example/config platform=Android&package_name=x"),
              std::string::npos);
    setThrowing("");
    setFormReply(0, nullptr);
}

TEST_F(JniHost, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    setAnswer("isConnected", true);
    // Threads the VM knows, attached native ones included.
    auto liveThreads = [] {
        jclass thread = env->FindClass("java/lang/Thread");
        // getAllStackTraces has one entry for each live thread, so the size of the map is the
        // number of threads.
        jmethodID all = env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;");
        jobject map = env->CallStaticObjectMethod(thread, all);
        EXPECT_FALSE(env->ExceptionCheck());
        jclass mapClass = env->GetObjectClass(map);
        const jint size = env->CallIntMethod(map, env->GetMethodID(mapClass, "size", "()I"));
        EXPECT_FALSE(env->ExceptionCheck());
        // The test thread never returns to Java, so these references would otherwise stay until
        // the process ends.
        env->DeleteLocalRef(mapClass);
        env->DeleteLocalRef(map);
        env->DeleteLocalRef(thread);
        return size;
    };
    const jint before = liveThreads();
    bool answer = false;
    // join() returns only after the thread has ended, so a detach done at its end is complete
    // before the threads are counted again.
    std::thread([&] { answer = host.isConnected() && host.isConnected(); }).join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(takeJavaList("takeCalls"), "isConnected,isConnected");
    // A thread that was left attached would still be listed and make this `before` + 1.
    EXPECT_EQ(liveThreads(), before);
}

// Records each callback with the thread it ran on.
class RecordingCallbacks final : public game::HostCallbacks {
  public:
    struct Call {
        std::string name;
        std::thread::id thread;
    };

    void volumeOn() override { note("volumeOn"); }
    void volumeOff() override { note("volumeOff"); }
    void saveShareCallback() override { note("saveShareCallback"); }
    std::string initScaleVal() override { return note("initScaleVal"), "sdk-key"; }
    std::string initStartApp() override { return note("initStartApp"), "204815732"; }
    bool isChildDirected() override { return note("isChildDirected"), true; }
    void resetviewscale(float heightPx) override { note("resetviewscale " + std::to_string(heightPx)); }
    void resetviewscale1() override { note("resetviewscale1"); }
    void failedToLoadBanner() override { note("failedToLoadBanner"); }
    void rewardAdSuccessCallback() override { note("rewardAdSuccessCallback"); }
    void rewardAdFailedCallback() override { note("rewardAdFailedCallback"); }
    void whenCloseFullAd() override { note("whenCloseFullAd"); }

    // Empties the list as it returns it, so the second round of the test below starts from
    // nothing.
    std::vector<Call> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

  private:
    // The getters may run on a Java thread while the rest run on the main thread, so the list is
    // locked.
    void note(std::string name) {
        std::lock_guard lock(mutex_);
        calls_.push_back({std::move(name), std::this_thread::get_id()});
    }

    std::mutex mutex_;
    std::vector<Call> calls_;
};

TEST_F(JniHost, CallbacksActOnlyWhenTheMainThreadDrainsTheQueue) {
    RecordingCallbacks callbacks;
    game::setHostCallbacks(&callbacks);
    vx::mainThreadQueue().drain();
    const std::thread::id mainThread = std::this_thread::get_id();
    // volumeOff supersedes the volumeOn still waiting, resetviewscale1 the resetviewscale, each taking its
    // turn where it arrived.
    const std::vector<std::string> handedOver = {
        "volumeOff",          "saveShareCallback",       "resetviewscale1",
        "failedToLoadBanner", "rewardAdSuccessCallback", "rewardAdFailedCallback",
        "whenCloseFullAd"};

    struct Case {
        const char* fire;
        bool gettersOnMainThread;
    };
    for (const Case c : {Case{"fireCallbacks", true}, Case{"fireCallbacksOnNewThread", false}}) {
        SCOPED_TRACE(c.fire);
        // Both Java methods must have finished firing when they return, because the getters'
        // records are read right after this call.
        callJava(c.fire, "()V");

        // The string getters answered at once, on the host's thread; nothing else has acted yet.
        std::vector<RecordingCallbacks::Call> early = callbacks.take();
        ASSERT_EQ(early.size(), 2u);
        EXPECT_EQ(early[0].name, "initScaleVal");
        EXPECT_EQ(early[1].name, "initStartApp");
        // Fired from the main thread, the getters run there. Fired from a new thread, they must
        // not, which shows that they are answered in place and not handed over.
        for (const auto& call : early) EXPECT_EQ(call.thread == mainThread, c.gettersOnMainThread);
        EXPECT_EQ(takeJavaList("takeNativeAnswers"), "sdk-key,204815732");

        vx::mainThreadQueue().drain();
        std::vector<std::string> names;
        for (const auto& call : callbacks.take()) {
            names.push_back(call.name);
            // Whichever thread fired them, the handed-over callbacks run on the thread that drains
            // the queue.
            EXPECT_EQ(call.thread, mainThread) << call.name;
        }
        EXPECT_EQ(names, handedOver);
    }
    // `callbacks` is a local variable, so it is unregistered before it goes out of scope.
    game::setHostCallbacks(nullptr);
}

}  // namespace
