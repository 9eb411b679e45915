package org.vexlora.game;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;

/**
 * What nativeFillAudio costs the host's audio thread: the game is created from the asset folder and played
 * onto the main menu (its music) and into the level selection; meanwhile an audio thread pulls as a device's
 * would, at 48000 Hz in 800-frame pulls (a 60th of a second) and at 44100 Hz in 256-frame pulls, while the
 * game thread steps. Prints the pull times' median, 99th percentile and maximum.
 *
 * <p>Built with the JNI test's host classes; run by hand from the build folder:
 * java -Djava.library.path=programs/native -cp tests/jni/classes/host org.vexlora.game.FillAudioBench assets DATA
 */
public final class FillAudioBench {
    private FillAudioBench() {}

    public static void main(String[] args) throws Exception {
        if (!AppActivity.nativeCreate(1136, 640, args[1], args[0], 1)) {
            System.err.println("the game could not be created");
            System.exit(1);
        }
        // Past the splash screen onto the main menu and its music.
        for (int step = 0; step < 400; ++step) AppActivity.nativeStep();
        for (int[] shape : new int[][] {{48000, 800}, {44100, 256}}) {
            int rate = shape[0];
            int frames = shape[1];
            int pulls = 600;
            long[] nanos = new long[pulls];
            ByteBuffer pcm = ByteBuffer.allocateDirect(frames * 4).order(ByteOrder.nativeOrder());
            Thread audio = new Thread(() -> {
                for (int i = 0; i < pulls; ++i) {
                    long start = System.nanoTime();
                    AppActivity.nativeFillAudio(pcm, frames, rate);
                    nanos[i] = System.nanoTime() - start;
                    try {
                        Thread.sleep(frames * 1000L / rate);  // as a device's audio track drains
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }, "audio");
            audio.start();
            // The game thread steps meanwhile at 60 a second, and taps about (effects over the music).
            for (int step = 0; audio.isAlive(); ++step) {
                AppActivity.nativeStep();
                if (step % 90 == 0) AppActivity.nativeTouchDown(0, 300 + step % 500, 200);
                if (step % 90 == 1) AppActivity.nativeTouchUp(0, 300 + step % 500, 200);
                Thread.sleep(16);
            }
            Arrays.sort(nanos);
            System.out.printf("nativeFillAudio %d frames at %d Hz: median %.3f ms, p99 %.3f ms, max %.3f ms%n",
                    frames, rate, nanos[pulls / 2] / 1e6, nanos[pulls * 99 / 100] / 1e6, nanos[pulls - 1] / 1e6);
        }
        AppActivity.nativeDestroy();
    }
}
