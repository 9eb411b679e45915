package org.vexlora.game;

/** An older host that lacks isConnected and startAppBannerUnLoad; records into AppActivity. */
public final class PartialActivity {
    private PartialActivity() {}

    public static void showExitPop() { AppActivity.showExitPop(); }
    public static boolean showApplovinFullAd() { return AppActivity.showApplovinFullAd(); }
    public static boolean showStartAppFullAd() { return AppActivity.showStartAppFullAd(); }
    public static boolean showApplovinRewardAd() { return AppActivity.showApplovinRewardAd(); }
    public static boolean showStartAppRewardAd() { return AppActivity.showStartAppRewardAd(); }
    public static void appLovinBannerLoad() { AppActivity.appLovinBannerLoad(); }
    public static void appLovinBannerUnLoad() { AppActivity.appLovinBannerUnLoad(); }
    public static void startAppBannerLoad() { AppActivity.startAppBannerLoad(); }
}
