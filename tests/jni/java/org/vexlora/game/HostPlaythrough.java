package org.vexlora.game;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import javax.imageio.ImageIO;

/**
 * A host of our own driving the game through the native library as a device host would: it creates the game,
 * plays a script of touches frame by frame, presses the back key, and writes the frames the script asks for.
 * The same script played by the headless program must give the same pixels. Meanwhile a second thread calls
 * the host callbacks, as an ad SDK's threads do.
 *
 * <p>Arguments: the headless program, the script, the asset folder, a work folder (emptied), the AppLovin key
 * and the StartApp id the settings file configures. Exits 0 when everything matched, 1 otherwise.
 */
public final class HostPlaythrough {
    private static final int WIDTH = 1136;
    private static final int HEIGHT = 640;
    private static final long SEED = 1;
    private static final int TOUCH = 0;

    private HostPlaythrough() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 6) {
            System.err.println("usage: HostPlaythrough PROGRAM SCRIPT ASSETS WORK SDK_KEY APP_ID");
            System.exit(2);
        }
        Path program = Path.of(args[0]);
        Path script = Path.of(args[1]);
        Path assets = Path.of(args[2]);
        Path work = Path.of(args[3]);
        String sdkKey = args[4];
        String appId = args[5];
        deleteTree(work);
        Path headless = Files.createDirectories(work.resolve("headless"));
        Path hosted = Files.createDirectories(work.resolve("hosted"));

        List<String> failures = new ArrayList<>();
        List<String> shots = runHeadless(program, script, headless, failures);

        // The host callbacks from another thread, all the time the game runs.
        AtomicBoolean running = new AtomicBoolean(true);
        AtomicInteger rounds = new AtomicInteger();
        AtomicReference<String> wrongAnswer = new AtomicReference<>();
        Thread callbacks = new Thread(() -> {
            while (running.get()) {
                AppActivity.volumeOff();
                AppActivity.volumeOn();
                AppActivity.saveShareCallback();
                String key = AppActivity.initScaleVal();
                String id = AppActivity.initStartApp();
                // Once the game exists the configured values come back; before, nothing is configured yet.
                boolean configured = key.equals(sdkKey) && id.equals(appId);
                boolean empty = key.isEmpty() && id.isEmpty();
                if (!configured && !(empty && rounds.get() == 0)) wrongAnswer.set(key + " / " + id);
                if (rounds.get() < 3) {
                    // Heights no banner has: ignored (and logged) by the game.
                    AppActivity.resetviewscale(Float.NaN);
                    AppActivity.resetviewscale(0);
                    AppActivity.resetviewscale(HEIGHT * 4);
                }
                if (configured) rounds.incrementAndGet();
                try {
                    Thread.sleep(2);
                } catch (InterruptedException e) {
                    return;
                }
            }
        }, "host-callbacks");
        callbacks.start();

        String data = work.resolve("hosted-data").toString();
        if (!AppActivity.nativeCreate(WIDTH, HEIGHT, data, assets.toString(), SEED)) {
            failures.add("the game could not be created");
        } else {
            play(script, hosted, failures);
            AppActivity.nativeDestroy();
        }
        running.set(false);
        callbacks.join();

        if (wrongAnswer.get() != null) failures.add("the string callbacks answered " + wrongAnswer.get());
        if (rounds.get() == 0) failures.add("no callback round ran while the game ran");
        String hostCalls = AppActivity.takeCalls();
        // The JNI host was installed at create: the banner and the loading screen's interstitial reached it.
        for (String expected : List.of("appLovinBannerLoad", "showApplovinFullAd", "showStartAppFullAd")) {
            if (!hostCalls.contains(expected)) failures.add("the game never called the host's " + expected);
        }
        if (shots.isEmpty()) failures.add("the script takes no screenshot");
        for (String shot : shots) compare(headless.resolve(shot), hosted.resolve(shot), failures);
        checkTheContractsEdges(work, assets, failures);

        for (String failure : failures) System.err.println("FAILED: " + failure);
        System.out.println(failures.isEmpty()
                ? "hosted playthrough matches the headless program (" + shots + ", " + rounds.get()
                        + " callback rounds)"
                : "hosted playthrough failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    /** What a careless host may do: each is refused with a log line, and the next proper call works. */
    private static void checkTheContractsEdges(Path work, Path assets, List<String> failures) {
        String data = work.resolve("edges-data").toString();
        AppActivity.nativeStep();  // no game: logged, nothing happens
        AppActivity.nativeTouchDown(TOUCH, 10, 10);
        if (AppActivity.nativeReadPixels(ByteBuffer.allocateDirect(WIDTH * HEIGHT * 4))) {
            failures.add("pixels were read with no game running");
        }
        if (AppActivity.nativeCreate(0, HEIGHT, data, assets.toString(), SEED)) {
            failures.add("a game of width 0 was created");
        }
        if (AppActivity.nativeCreate(WIDTH, HEIGHT, data, work.resolve("no-assets").toString(), SEED)) {
            failures.add("a game without its asset folder was created");
        }
        if (!AppActivity.nativeCreate(800, 600, data, assets.toString(), SEED)) {
            failures.add("a second game of the process could not be created");
            return;
        }
        if (AppActivity.nativeCreate(800, 600, data, assets.toString(), SEED)) {
            failures.add("two games ran at once");
        }
        steps(30);
        AppActivity.nativeTouchDown(TOUCH, Float.NaN, 5);
        AppActivity.nativePause();
        AppActivity.nativePause();
        steps(5);
        AppActivity.nativeResume();
        steps(5);
        if (AppActivity.nativeReadPixels(ByteBuffer.allocateDirect(800 * 600 * 4 - 1))) {
            failures.add("a buffer one byte short took the frame");
        }
        if (AppActivity.nativeReadPixels(ByteBuffer.allocate(800 * 600 * 4))) {
            failures.add("a heap buffer took the frame");
        }
        ByteBuffer frame = ByteBuffer.allocateDirect(800 * 600 * 4);
        if (!AppActivity.nativeReadPixels(frame) || frame.get(3) != (byte) 255) {
            failures.add("the second game's frame could not be read");
        }
        AppActivity.nativeDestroy();
    }

    /** Plays the script with the headless program in `folder`; returns the screenshot files it names. */
    private static List<String> runHeadless(Path program, Path script, Path folder, List<String> failures)
            throws IOException, InterruptedException {
        Process process = new ProcessBuilder(program.toString(), "--headless", "--script", script.toString(),
                "--data-dir", folder.resolve("data").toString(), "--seed", Long.toString(SEED))
                .directory(folder.toFile())
                .redirectErrorStream(true)
                .redirectOutput(folder.resolve("program.log").toFile())
                .start();
        if (process.waitFor() != 0) {
            failures.add("the headless program failed; see " + folder.resolve("program.log"));
        }
        List<String> shots = new ArrayList<>();
        for (String line : Files.readAllLines(script)) {
            String[] words = line.trim().split("\\s+");
            if (words[0].equals("shot")) shots.add(words[1]);
        }
        return shots;
    }

    /** The script's commands as the program's script runner plays them, one frame step at a time. */
    private static void play(Path script, Path folder, List<String> failures) throws IOException {
        ByteBuffer pixels = ByteBuffer.allocateDirect(WIDTH * HEIGHT * 4);
        int lineNumber = 0;
        for (String line : Files.readAllLines(script)) {
            ++lineNumber;
            String text = line.strip();
            if (text.isEmpty() || text.startsWith("#")) continue;
            String[] w = text.split("\\s+");
            switch (w[0]) {
                case "wait" -> steps(Math.round(Double.parseDouble(w[1]) * 60));
                case "tap" -> {
                    float[] p = view(w[1], w[2]);
                    AppActivity.nativeTouchDown(TOUCH, p[0], p[1]);
                    AppActivity.nativeTouchUp(TOUCH, p[0], p[1]);
                }
                case "down" -> {
                    float[] p = view(w[1], w[2]);
                    AppActivity.nativeTouchDown(TOUCH, p[0], p[1]);
                }
                case "move" -> {
                    float[] p = view(w[1], w[2]);
                    AppActivity.nativeTouchMove(TOUCH, p[0], p[1]);
                }
                case "up" -> {
                    float[] p = view(w[1], w[2]);
                    AppActivity.nativeTouchUp(TOUCH, p[0], p[1]);
                }
                case "drag" -> drag(w);
                case "key" -> AppActivity.nativeBackKey();
                case "shot" -> {
                    if (!AppActivity.nativeReadPixels(pixels)) {
                        failures.add("line " + lineNumber + ": the frame could not be read");
                    } else {
                        writePng(pixels, folder.resolve(w[1]));
                    }
                }
                default -> failures.add("line " + lineNumber + ": the host does not play '" + w[0] + "'");
            }
        }
    }

    private static void steps(long frames) {
        for (long i = 0; i < frames; ++i) AppActivity.nativeStep();
    }

    /** Down at the start, then one move a frame in equal steps to the end, released there. */
    private static void drag(String[] w) {
        float fromX = Float.parseFloat(w[1]);
        float fromY = Float.parseFloat(w[2]);
        float toX = Float.parseFloat(w[3]);
        float toY = Float.parseFloat(w[4]);
        int moves = w.length > 5 ? Integer.parseInt(w[5]) : 10;
        float[] start = view(fromX, fromY);
        AppActivity.nativeTouchDown(TOUCH, start[0], start[1]);
        for (int done = 1; done <= moves; ++done) {
            AppActivity.nativeStep();
            float t = (float) done / (float) moves;
            float[] at = done == moves ? view(toX, toY)
                                       : view(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
            AppActivity.nativeTouchMove(TOUCH, at[0], at[1]);
        }
        float[] end = view(toX, toY);
        AppActivity.nativeTouchUp(TOUCH, end[0], end[1]);
    }

    private static float[] view(String x, String y) {
        return view(Float.parseFloat(x), Float.parseFloat(y));
    }

    /** The screen pixel (origin top-left) that shows a point of the 1136 x 640 design area. */
    private static float[] view(float x, float y) {
        return new float[] {x, HEIGHT - y};
    }

    private static void writePng(ByteBuffer rgba, Path file) throws IOException {
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                int i = (y * WIDTH + x) * 4;
                int r = rgba.get(i) & 0xff;
                int g = rgba.get(i + 1) & 0xff;
                int b = rgba.get(i + 2) & 0xff;
                int a = rgba.get(i + 3) & 0xff;
                image.setRGB(x, y, (a << 24) | (r << 16) | (g << 8) | b);
            }
        }
        ImageIO.write(image, "png", file.toFile());
    }

    private static void compare(Path expected, Path actual, List<String> failures) throws IOException {
        if (!Files.exists(expected) || !Files.exists(actual)) {
            failures.add("missing " + (Files.exists(expected) ? actual : expected));
            return;
        }
        BufferedImage a = ImageIO.read(expected.toFile());
        BufferedImage b = ImageIO.read(actual.toFile());
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
            failures.add(actual.getFileName() + ": " + b.getWidth() + "x" + b.getHeight() + " against "
                    + a.getWidth() + "x" + a.getHeight());
            return;
        }
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) {
                if (a.getRGB(x, y) != b.getRGB(x, y)) ++differing;
            }
        }
        if (differing > 0) failures.add(actual.getFileName() + ": " + differing + " pixels differ");
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (var paths = Files.walk(root)) {
            paths.sorted((x, y) -> y.compareTo(x)).map(Path::toFile).forEach(File::delete);
        }
    }
}
