package org.vexlora.game;

import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * A host of our own driving the game through the native library as a device host would: it packs the assets
 * into an app package, creates the game from it with a GPU surface, plays a script of touches frame by frame,
 * presses the back key, and writes the frames the script asks for. The same script played by the headless
 * program must give the same pixels in software and nearly the same through OpenGL ES. An audio thread pulls
 * the sound after every frame, and its loudness must follow the sound events of the headless program's trace.
 * Meanwhile a second thread calls the host callbacks, as an ad SDK's threads do, and at the end floods them.
 *
 * <p>Arguments: the headless program, the script, the asset folder, a work folder (emptied), the AppLovin key
 * and the StartApp id the settings file configures. Exits 0 when everything matched, 1 otherwise.
 */
public final class HostPlaythrough {
    private static final int WIDTH = 1136;
    private static final int HEIGHT = 640;
    private static final long SEED = 1;
    private static final int TOUCH = 0;
    private static final int AUDIO_RATE = 48000;
    private static final int AUDIO_FRAMES_PER_STEP = AUDIO_RATE / 60;
    // The GPU's filtering may differ from the software renderer's by a few steps per channel at edges.
    private static final int GPU_CLOSE = 3;
    private static final double GPU_MOST = 0.01;

    // What the host pulled after each frame (index: frames stepped), as root mean square of full scale.
    private static final List<Double> loudness = new ArrayList<>();
    private static final ExecutorService audioThread = Executors.newSingleThreadExecutor(r -> new Thread(r, "audio"));
    // Touches and the back key come from here, as an Android host gets them on its UI thread.
    private static final ExecutorService uiThread = Executors.newSingleThreadExecutor(r -> new Thread(r, "ui"));
    private static final ByteBuffer pcm =
            ByteBuffer.allocateDirect(AUDIO_FRAMES_PER_STEP * 4).order(ByteOrder.nativeOrder());
    private static int stepsTaken = 0;
    // Log lines taken early by a check of its own, for the check of all lines at the end.
    private static final List<String> earlierLogLines = new ArrayList<>();
    private static boolean measuring = true;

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
        List<String> soundEvents = Files.exists(headless.resolve("trace.txt"))
                ? Files.readAllLines(headless.resolve("trace.txt")) : List.of();
        Path pack = zipPack(assets, work.resolve("vexlora.apk"));

        // The host callbacks from another thread, all the time the game runs.
        AtomicBoolean running = new AtomicBoolean(true);
        AtomicInteger rounds = new AtomicInteger();
        AtomicReference<String> wrongAnswer = new AtomicReference<>();
        Thread callbacks = new Thread(() -> {
            while (running.get()) {
                // Volumes are left alone here: the sound is measured meanwhile (the flood below sends them).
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

        // The ad configuration request goes through the host's network, which answers that the server is busy
        // (so the stored sequences stay in use, as in the headless program, which reaches no server).
        AppActivity.setAnswer("postForm", true);
        AppActivity.setFormReply(503, "busy");
        String data = work.resolve("hosted-data").toString();
        if (!AppActivity.nativeCreate(WIDTH, HEIGHT, data, pack.toString(), SEED)) {
            failures.add("the game could not be created from " + pack);
        } else {
            if (!AppActivity.nativeAttachSurface(null)) failures.add("no GPU surface could be attached");
            if (!AppActivity.isChildDirected()) failures.add("the host was not told the players are children");
            ScriptPlayer player = new ScriptPlayer(WIDTH, HEIGHT, HostPlaythrough::step, HostPlaythrough::onUi);
            player.withGpu(true);
            List<String> lines = Files.readAllLines(script);
            player.play(lines, 0, lines.size(), hosted, failures);
            measuring = false;
            writeLoudness(work.resolve("loudness.txt"));
            checkSound(soundEvents, failures);
            checkPauseIsSilent(failures);
            running.set(false);
            callbacks.join();
            floodCallbacks(failures);
            AppActivity.nativeDetachSurface();
            AppActivity.nativeDestroy();
        }
        running.set(false);
        callbacks.join();
        audioThread.shutdown();
        uiThread.shutdown();
        if (AppActivity.nativeFillAudio(pcm, AUDIO_FRAMES_PER_STEP, AUDIO_RATE) || !silent(pcm)) {
            failures.add("audio was pulled with no game running");
        }

        if (wrongAnswer.get() != null) failures.add("the string callbacks answered " + wrongAnswer.get());
        if (rounds.get() == 0) failures.add("no callback round ran while the game ran");
        String hostCalls = AppActivity.takeCalls();
        // The JNI host was installed at create: the banner and the loading screen's interstitial reached it.
        for (String expected : List.of("appLovinBannerLoad", "showApplovinFullAd", "showStartAppFullAd",
                     "postForm https://ads.vexlora.example/")) {
            if (!hostCalls.contains(expected)) failures.add("the game never called the host's " + expected);
        }
        if (!hostCalls.contains("platform=Android&package_name=")) {
            failures.add("the configuration request's form did not reach the host: " + hostCalls);
        }
        if (shots.isEmpty()) failures.add("the script takes no screenshot");
        for (String shot : shots) {
            compare(headless.resolve(shot), hosted.resolve(shot), failures);
            compareGpu(hosted.resolve(shot), hosted.resolve("gpu_" + shot), failures);
        }
        // An audio thread that pulls on its own all the while a second game is made and ended.
        AtomicBoolean pulling = new AtomicBoolean(true);
        AtomicInteger pulled = new AtomicInteger();
        Thread freeAudio = new Thread(() -> {
            ByteBuffer buffer = ByteBuffer.allocateDirect(256 * 4).order(ByteOrder.nativeOrder());
            while (pulling.get()) {
                if (AppActivity.nativeFillAudio(buffer, 256, 44100)) pulled.incrementAndGet();
            }
        }, "free-audio");
        freeAudio.start();
        checkTheContractsEdges(work, assets, pulled, failures);
        pulling.set(false);
        freeAudio.join();
        if (pulled.get() == 0) failures.add("the free-running audio thread never pulled from the second game");
        earlierLogLines.addAll(AppActivity.takeLogLines());
        checkLogLines(earlierLogLines, failures);

        for (String failure : failures) System.err.println("FAILED: " + failure);
        System.out.println(failures.isEmpty()
                ? "hosted playthrough matches the headless program (" + shots + ", " + rounds.get()
                        + " callback rounds)"
                : "hosted playthrough failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    /** What a careless host may do: each is refused with a log line, and the next proper call works. */
    private static void checkTheContractsEdges(Path work, Path assets, AtomicInteger pulled, List<String> failures)
            throws InterruptedException {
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
        // A package without assets/ is refused in one line, not accepted to fail at every asset.
        try {
            Path bare = work.resolve("bare.apk");
            try (ZipOutputStream out = new ZipOutputStream(Files.newOutputStream(bare))) {
                out.putNextEntry(new ZipEntry("classes.dex"));
                out.closeEntry();
            }
            earlierLogLines.addAll(AppActivity.takeLogLines());
            if (AppActivity.nativeCreate(WIDTH, HEIGHT, data, bare.toString(), SEED)) {
                failures.add("a package without assets was accepted");
                AppActivity.nativeDestroy();
            }
            List<String> lines = AppActivity.takeLogLines();
            if (lines.size() != 1 || !lines.get(0).contains("nothing under 'assets/'")) {
                failures.add("a package without assets was refused with " + lines);
            }
        } catch (IOException e) {
            failures.add("cannot write a package: " + e);
        }
        if (!AppActivity.nativeCreate(800, 600, data, assets.toString(), SEED)) {
            failures.add("a second game of the process could not be created");
            return;
        }
        if (AppActivity.nativeCreate(800, 600, data, assets.toString(), SEED)) {
            failures.add("two games ran at once");
        }
        steps(30);
        // The free-running audio thread pulls from this game too: on one core it runs only when this thread
        // gives the core up, so the game steps on (sleeping between steps) until it has, for at most 10 s.
        for (int i = 0; i < 2000 && pulled.get() == 0; ++i) {
            AppActivity.nativeStep();
            Thread.sleep(5);
        }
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
                "--data-dir", folder.resolve("data").toString(), "--seed", Long.toString(SEED),
                "--trace", folder.resolve("trace.txt").toString())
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

    /** Runs a touch or key on the UI thread and waits until it has been handed over. */
    private static void onUi(Runnable input) {
        try {
            uiThread.submit(input).get();
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    private static void steps(long frames) {
        for (long i = 0; i < frames; ++i) step();
    }

    /** One frame: the step, a tenth of the frames shown through the GPU, and the audio thread's pull. */
    private static void step() {
        AppActivity.nativeStep();
        ++stepsTaken;
        if (stepsTaken % 10 == 0) AppActivity.nativeDrawFrame();
        if (!measuring) return;
        try {
            loudness.add(audioThread.submit(HostPlaythrough::pullOneFrame).get());
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    private static double pullOneFrame() {
        AppActivity.nativeFillAudio(pcm, AUDIO_FRAMES_PER_STEP, AUDIO_RATE);
        double sum = 0;
        for (int i = 0; i < AUDIO_FRAMES_PER_STEP * 2; ++i) {
            double sample = pcm.getShort(i * 2);
            sum += sample * sample;
        }
        return Math.sqrt(sum / (AUDIO_FRAMES_PER_STEP * 2)) / 32768.0;
    }

    private static boolean silent(ByteBuffer buffer) {
        for (int i = 0; i < AUDIO_FRAMES_PER_STEP * 2; ++i) {
            if (buffer.getShort(i * 2) != 0) return false;
        }
        return true;
    }

    private static void compare(Path expected, Path actual, List<String> failures) throws IOException {
        long differing = ScriptPlayer.differingPixels(expected, actual, failures);
        if (differing > 0) failures.add(actual.getFileName() + ": " + differing + " pixels differ");
    }

    /** The asset folder as an app package holds it: every file under "assets/" in one zip. */
    private static Path zipPack(Path assets, Path zip) throws IOException {
        try (ZipOutputStream out = new ZipOutputStream(Files.newOutputStream(zip));
                var files = Files.walk(assets)) {
            for (Path file : (Iterable<Path>) files.filter(Files::isRegularFile).sorted()::iterator) {
                out.putNextEntry(new ZipEntry("assets/" + assets.relativize(file).toString().replace('\\', '/')));
                Files.copy(file, out);
                out.closeEntry();
            }
        }
        return zip;
    }

    private static void writeLoudness(Path file) throws IOException {
        List<String> lines = new ArrayList<>();
        for (int i = 0; i < loudness.size(); ++i) lines.add(String.format("%.3f %.5f", (i + 1) / 60.0, loudness.get(i)));
        Files.write(file, lines);
    }

    /** The frame in which a trace line's event happened: its game clock in frames. */
    private static int frameOf(String traceLine) {
        return (int) Math.round(Double.parseDouble(traceLine.split(" ")[0]) * 60);
    }

    /** The loudness pulled after frames from..to-1 (1-based frame numbers), at most or on average. */
    private static double loudest(int from, int to) {
        double most = 0;
        for (int f = Math.max(from, 1); f < to && f <= loudness.size(); ++f) most = Math.max(most, loudness.get(f - 1));
        return most;
    }

    private static double mean(int from, int to) {
        double sum = 0;
        int count = 0;
        for (int f = Math.max(from, 1); f < to && f <= loudness.size(); ++f, ++count) sum += loudness.get(f - 1);
        return count == 0 ? 0 : sum / count;
    }

    /**
     * The sound against the headless program's trace of the same play: silence until the music starts, the music
     * from then on, each sound clearly above the music alone as it starts, and a sound that has been playing for a
     * while gone as soon as it is stopped.
     */
    private static void checkSound(List<String> trace, List<String> failures) {
        List<String> starts = new ArrayList<>();
        List<String> stops = new ArrayList<>();
        int musicFrame = -1;
        for (String line : trace) {
            String[] w = line.split(" ");
            if (w.length < 3) continue;
            if (w[1].equals("music") && musicFrame < 0) musicFrame = frameOf(line);
            if (w[1].equals("sound")) starts.add(line);
            if (w[1].equals("stop-sound")) stops.add(line);
        }
        if (musicFrame < 0 || starts.isEmpty() || stops.isEmpty()) {
            failures.add("the trace has no music, sound and stop-sound events");
            return;
        }
        if (loudest(1, musicFrame) != 0) failures.add("sound before the music starts at frame " + musicFrame);
        double music = mean(musicFrame + 6, frameOf(starts.get(0)));
        if (music < 0.002) failures.add("the music is not heard: loudness " + music);
        // A spoken text begins with a breath of silence, so each start is given a sixth of a second.
        for (String start : starts) {
            int frame = frameOf(start);
            double heard = loudest(frame, frame + 10);
            if (heard < music * 2) failures.add("not heard when it starts (" + heard + "): " + start);
        }
        int checkedStops = 0;
        for (String stop : stops) {
            String id = stop.split(" ")[2];
            int frame = frameOf(stop);
            int started = starts.stream().filter(s -> s.endsWith(" " + id)).mapToInt(HostPlaythrough::frameOf)
                    .findFirst().orElse(frame);
            if (frame - started < 30) continue;  // too short to tell its end from its start
            // What starts with the stop (a tap) is over within a tenth of a second; until the next start only the
            // music is left.
            int next = starts.stream().mapToInt(HostPlaythrough::frameOf).filter(f -> f > frame).min()
                    .orElse(frame + 30);
            double playing = loudest(frame - 30, frame);
            double after = mean(frame + 6, Math.min(frame + 30, next));
            if (playing < music * 4 || after > music * 2) {
                failures.add("'" + stop + "': " + playing + " before the stop, " + after + " after (the music: "
                        + music + ")");
            }
            ++checkedStops;
        }
        if (checkedStops == 0) failures.add("no stop-sound of the trace could be checked");
    }

    /** Paused, the game is silent; resumed, the music comes back. */
    private static void checkPauseIsSilent(List<String> failures) throws Exception {
        AppActivity.nativePause();
        for (int i = 0; i < 10; ++i) {
            AppActivity.nativeStep();
            double pulled = audioThread.submit(HostPlaythrough::pullOneFrame).get();
            // The first pull holds the few milliseconds over which the sound fades out.
            if (pulled != 0 && i > 0) {
                failures.add("sound while paused: " + pulled);
                break;
            }
        }
        AppActivity.nativeResume();
        double resumed = 0;
        for (int i = 0; i < 10; ++i) {
            AppActivity.nativeStep();
            resumed = Math.max(resumed, audioThread.submit(HostPlaythrough::pullOneFrame).get());
        }
        if (resumed == 0) failures.add("silence after the resume");
    }

    /**
     * Threads flooding the callbacks as fast as they can while the game steps on: the queue stays bounded, what it
     * drops is logged, each frame works through a bounded share, and an entry from a wrong thread is refused.
     */
    private static void floodCallbacks(List<String> failures) throws InterruptedException {
        earlierLogLines.addAll(AppActivity.takeLogLines());
        AtomicBoolean flooding = new AtomicBoolean(true);
        List<Thread> flood = new ArrayList<>();
        for (int t = 0; t < 3; ++t) {
            Thread thread = new Thread(() -> {
                while (flooding.get()) {
                    AppActivity.resetviewscale(Float.NaN);
                    AppActivity.volumeOff();
                    AppActivity.volumeOn();
                    AppActivity.saveShareCallback();
                    AppActivity.whenCloseFullAd();
                }
            }, "flood-" + t);
            thread.start();
            flood.add(thread);
        }
        // A UI thread moving a finger as fast as it can: handed over, merged, never refused.
        Thread fingers = new Thread(() -> {
            for (int i = 0; flooding.get(); ++i) AppActivity.nativeTouchMove(5, i % WIDTH, i % HEIGHT);
        }, "flood-ui");
        fingers.start();
        flood.add(fingers);
        // A thread that steps the game though it did not create it: refused with one line, the rest counted.
        Thread wrongThread = new Thread(() -> {
            for (int i = 0; i < 1000; ++i) AppActivity.nativeStep();
        }, "not-the-game");
        wrongThread.start();
        wrongThread.join();
        long slowest = 0;
        for (int i = 0; i < 120; ++i) {
            long start = System.nanoTime();
            AppActivity.nativeStep();
            slowest = Math.max(slowest, System.nanoTime() - start);
            Thread.sleep(2);
        }
        flooding.set(false);
        for (Thread thread : flood) thread.join();
        AppActivity.nativeStep();
        AppActivity.nativeStep();
        List<String> lines = AppActivity.takeLogLines();
        earlierLogLines.addAll(lines);
        long ignoredHeights = lines.stream().filter(l -> l.contains("banner height of nan")).count();
        long dropped = lines.stream().filter(l -> l.contains("host callbacks: ") && l.contains(" dropped")).count();
        long refused = lines.stream().filter(l -> l.contains("nativeStep") && l.contains("thread")).count();
        long touchLines = lines.stream().filter(l -> l.contains("nativeTouch") || l.contains("host input")).count();
        // Scale changes supersede each other: at most one acts per frame.
        if (ignoredHeights == 0 || ignoredHeights > 122) {
            failures.add("the flood's scale changes acted " + ignoredHeights + " times in 122 frames");
        }
        if (dropped == 0) failures.add("the flood filled the queue, but no drop was logged");
        if (dropped > 122) failures.add("drops were logged " + dropped + " times in 122 frames");
        if (refused != 1) failures.add("the entry from a wrong thread was refused with " + refused + " lines");
        if (touchLines != 0) failures.add("touches from the UI thread were logged " + touchLines + " times");
        System.out.println("flood: slowest frame " + slowest / 1000 + " us");
    }

    /** The GPU's frame against the software renderer's, within the tolerance of filtering. */
    private static void compareGpu(Path software, Path gpu, List<String> failures) throws IOException {
        if (!Files.exists(software) || !Files.exists(gpu)) return;  // reported by the comparison before
        double[] difference = ScriptPlayer.gpuDifference(software, gpu, GPU_CLOSE);
        System.out.printf("%s: GPU against software: %.4f%% of channels more than %d apart, at most %d%n",
                gpu.getFileName(), difference[0] * 100, GPU_CLOSE, (int) difference[1]);
        if (difference[0] > GPU_MOST) failures.add(gpu.getFileName() + ": channels differ from software");
    }

    /** The library's log lines reached the host's log method, with Android's priorities. */
    private static void checkLogLines(List<String> lines, List<String> failures) {
        if (lines.isEmpty()) {
            failures.add("the host received no log line");
            return;
        }
        for (String line : lines) {
            int priority = Integer.parseInt(line.substring(0, line.indexOf(' ')));
            if (priority < 3 || priority > 6) failures.add("a log line with priority " + priority + ": " + line);
        }
        if (lines.stream().noneMatch(l -> l.contains("configuration server answered 503"))) {
            failures.add("the host's reply to the configuration request did not reach the ad mediation");
        }
        if (lines.stream().noneMatch(l -> l.startsWith("6 native: nativeStep: no game"))) {
            failures.add("the line of an entry without a game did not reach the host: " + lines);
        }
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (var paths = Files.walk(root)) {
            paths.sorted((x, y) -> y.compareTo(x)).map(Path::toFile).forEach(File::delete);
        }
    }
}
