package org.vexlora.game;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * A host that ends its process while the game runs and never calls nativeDestroy, as an app does when the
 * player leaves through the exit question (System.exit) or when an exception nobody catches ends it. The game
 * is played onto the main menu, with its music pulled by an audio thread that is still pulling at the exit.
 *
 * <p>Arguments: the asset folder, a writable folder, and how it ends: "exit" (System.exit(0) with a software
 * frame drawn), "exit-surface" (the same with a GPU surface attached) or "throw" (an uncaught exception on
 * the game thread, which the VM reports and exits with 1).
 */
public final class ExitWhilePlaying {
    private static volatile boolean heard = false;

    private ExitWhilePlaying() {}

    public static void main(String[] args) throws Exception {
        String how = args[2];
        if (!AppActivity.nativeCreate(1136, 640, args[1], args[0], 1)) {
            System.err.println("FAILED: the game could not be created");
            System.exit(3);
        }
        if (how.equals("exit-surface") && !AppActivity.nativeAttachSurface(null)) {
            System.err.println("FAILED: no GPU surface could be attached");
            System.exit(3);
        }
        Thread audio = new Thread(() -> {
            ByteBuffer pcm = ByteBuffer.allocateDirect(800 * 4).order(ByteOrder.nativeOrder());
            while (true) {
                AppActivity.nativeFillAudio(pcm, 800, 48000);
                for (int i = 0; i < 1600 && !heard; ++i) heard = pcm.getShort(i * 2) != 0;
            }
        }, "audio");
        audio.setDaemon(true);
        audio.start();
        // Past the splash screen onto the main menu and its music.
        for (int i = 0; i < 400; ++i) {
            AppActivity.nativeStep();
            AppActivity.nativeTouchMove(0, 500, 300);
        }
        if (how.equals("exit-surface")) {
            AppActivity.nativeDrawFrame();
        } else {
            AppActivity.nativeReadPixels(ByteBuffer.allocateDirect(1136 * 640 * 4));
        }
        if (!heard) {
            System.err.println("FAILED: the main menu's music was never heard");
            System.exit(3);
        }
        System.out.println("leaving with the game running");
        if (how.equals("throw")) throw new IllegalStateException("the host gives up on purpose");
        System.exit(0);
    }
}
