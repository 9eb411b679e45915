package org.vexlora.game;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Stands in for the host activity: records the static calls the native side makes and answers as told, and
 * declares the native callbacks and the entry set of the library.
 */
public final class AppActivity {
    static {
        System.loadLibrary("vexlora_native");
    }

    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Boolean> answers = new HashMap<>();
    private static final List<String> nativeAnswers = new ArrayList<>();
    private static final List<String> logLines = new ArrayList<>();
    private static String throwing = "";
    private static int formReplyStatus = 0;
    private static String formReplyBody = null;

    private AppActivity() {}

    public static void showExitPop() { record("showExitPop"); }
    public static boolean isConnected() { return answer("isConnected"); }
    public static boolean showApplovinFullAd() { return answer("showApplovinFullAd"); }
    public static boolean showStartAppFullAd() { return answer("showStartAppFullAd"); }
    public static boolean showApplovinRewardAd() { return answer("showApplovinRewardAd"); }
    public static boolean showStartAppRewardAd() { return answer("showStartAppRewardAd"); }
    public static void appLovinBannerLoad() { record("appLovinBannerLoad"); }
    public static void appLovinBannerUnLoad() { record("appLovinBannerUnLoad"); }
    public static void startAppBannerLoad() { record("startAppBannerLoad"); }
    public static void startAppBannerUnLoad() { record("startAppBannerUnLoad"); }
    public static boolean openLink(String link) { return answer("openLink " + link, "openLink"); }

    /**
     * Takes the form when told to (setAnswer "postForm") and, when a reply is set, answers it a little later
     * from a network thread of its own, as a device host's HTTP client does.
     */
    public static boolean postForm(long request, String url, String body) {
        boolean taken = answer("postForm " + url + " " + body, "postForm");
        int status;
        String reply;
        synchronized (AppActivity.class) {
            status = formReplyStatus;
            reply = formReplyBody;
        }
        if (taken && reply != null) {
            new Thread(() -> nativePostFormReply(request, status, reply), "network").start();
        }
        return taken;
    }

    /** The library's log lines, as "priority tag: message". */
    public static synchronized void logLine(int priority, String tag, String message) {
        logLines.add(priority + " " + tag + ": " + message);
    }

    static native void volumeOn();
    static native void volumeOff();
    static native void saveShareCallback();
    static native String initScaleVal();
    static native String initStartApp();
    static native void resetviewscale(float heightPx);
    static native void resetviewscale1();
    static native void failedToLoadBanner();
    static native void rewardAdSuccessCallback();
    static native void rewardAdFailedCallback();
    static native void whenCloseFullAd();
    static native boolean isChildDirected();
    static native void nativePostFormReply(long request, int status, String body);

    // The entry set a host runs the game with (docs/host.md), on its game thread.
    static native boolean nativeCreate(int widthPx, int heightPx, String writableFolder, String assetFolder,
            long seed);
    static native void nativeStep();
    static native void nativeTouchDown(int id, float x, float y);
    static native void nativeTouchMove(int id, float x, float y);
    static native void nativeTouchUp(int id, float x, float y);
    static native void nativeTouchCancel(int id, float x, float y);
    static native void nativeBackKey();
    static native void nativePause();
    static native void nativeResume();
    static native boolean nativeReadPixels(java.nio.ByteBuffer rgba);
    static native boolean nativeFillAudio(java.nio.ByteBuffer pcm, int frames, int sampleRate);
    static native boolean nativeAttachSurface(Object surface);
    static native void nativeDetachSurface();
    static native boolean nativeSurfaceChanged(int widthPx, int heightPx);
    static native boolean nativeDrawFrame();
    static native boolean nativeReadSurfacePixels(java.nio.ByteBuffer rgba);
    static native void nativeDestroy();

    // ---- driven by the test ----

    /** Forgets the calls, the answers and the throwing method. */
    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        nativeAnswers.clear();
        logLines.clear();
        throwing = "";
        formReplyBody = null;
    }

    /** postForm answers each request it takes with this status and body; a null body: no answer. */
    public static synchronized void setFormReply(int status, String body) {
        formReplyStatus = status;
        formReplyBody = body;
    }

    public static synchronized void setAnswer(String method, boolean answer) { answers.put(method, answer); }

    /** The named method throws after recording its call. */
    public static synchronized void setThrowing(String method) { throwing = method; }

    /** The calls so far, joined by ",", then forgotten. */
    public static synchronized String takeCalls() {
        String joined = String.join(",", calls);
        calls.clear();
        return joined;
    }

    /** What the two string callbacks answered, joined by ",", then forgotten. */
    public static synchronized String takeNativeAnswers() {
        String joined = String.join(",", nativeAnswers);
        nativeAnswers.clear();
        return joined;
    }

    /** The log lines the library handed over so far, then forgotten. */
    public static synchronized List<String> takeLogLines() {
        List<String> taken = new ArrayList<>(logLines);
        logLines.clear();
        return taken;
    }

    /** Calls every native callback once on the calling thread. */
    public static void fireCallbacks() {
        volumeOn();
        volumeOff();
        saveShareCallback();
        String key = initScaleVal();
        String id = initStartApp();
        resetviewscale(96.5f);
        resetviewscale1();
        failedToLoadBanner();
        rewardAdSuccessCallback();
        rewardAdFailedCallback();
        whenCloseFullAd();
        synchronized (AppActivity.class) {
            nativeAnswers.add(key);
            nativeAnswers.add(id);
        }
    }

    /** The same from a new Java thread, which has ended when this returns. */
    public static void fireCallbacksOnNewThread() throws InterruptedException {
        Thread thread = new Thread(AppActivity::fireCallbacks, "host-callbacks");
        thread.start();
        thread.join();
    }

    private static synchronized void record(String call) {
        calls.add(call);
        if (!throwing.isEmpty() && (call.equals(throwing) || call.startsWith(throwing + " "))) {
            throw new IllegalStateException(call + " failed on purpose");
        }
    }

    private static boolean answer(String method) { return answer(method, method); }

    private static boolean answer(String call, String method) {
        record(call);
        synchronized (AppActivity.class) {
            return answers.getOrDefault(method, false);
        }
    }
}
