package org.vexlora.game;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * A host whose surface changes size in the middle of an experiment (a rotation, split screen, a foldable):
 * the game is created at 1136 x 640 with a GPU surface, plays the script to a third of its shots, is told the new
 * size with nativeSurfaceChanged and plays on. Every later frame must be the frame of a game started afresh
 * at the new size and played through the same script, pixel for pixel in software, and within the GPU's
 * filtering through OpenGL ES. Tried for a screen narrower than the design (4:3) and a wider one.
 *
 * <p>Arguments: the script, the asset folder and a work folder (emptied). Exits 0 when everything matched.
 */
public final class ResizeMidExperiment {
    private static final int[][] NEW_SIZES = {{1024, 768}, {1600, 720}};
    private static final int GPU_CLOSE = 3;
    private static final double GPU_MOST = 0.01;

    private ResizeMidExperiment() {}

    public static void main(String[] args) throws Exception {
        List<String> lines = Files.readAllLines(Path.of(args[0]));
        Path assets = Path.of(args[1]);
        Path work = Path.of(args[2]);
        deleteTree(work);
        List<String> failures = new ArrayList<>();

        // The split: just after the shot a third into the script's shots, in the middle of the experiment.
        List<Integer> shotLines = new ArrayList<>();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.get(i).strip().startsWith("shot ")) shotLines.add(i);
        }
        int split = shotLines.isEmpty() ? lines.size() : shotLines.get((shotLines.size() - 1) / 3) + 1;
        List<String> later = ScriptPlayer.shots(lines, split, lines.size());
        if (later.size() < 2) failures.add("the script takes too few shots after its first third");

        for (int[] size : NEW_SIZES) {
            String name = size[0] + "x" + size[1];
            Path fresh = Files.createDirectories(work.resolve("fresh-" + name));
            Path resized = Files.createDirectories(work.resolve("resized-" + name));

            if (create(size[0], size[1], work.resolve("data-fresh-" + name), assets, failures)) {
                new ScriptPlayer(size[0], size[1], AppActivity::nativeStep, Runnable::run)
                        .play(lines, 0, lines.size(), fresh, failures);
                AppActivity.nativeDestroy();
            }

            if (create(1136, 640, work.resolve("data-resized-" + name), assets, failures)) {
                if (!AppActivity.nativeAttachSurface(null)) failures.add("no GPU surface could be attached");
                ScriptPlayer player = new ScriptPlayer(1136, 640, AppActivity::nativeStep, Runnable::run);
                player.play(lines, 0, split, resized, failures);
                if (!AppActivity.nativeSurfaceChanged(size[0], size[1])) {
                    failures.add("the game did not take the size " + name);
                }
                player.resize(size[0], size[1]);
                player.withGpu(true);
                player.play(lines, split, lines.size(), resized, failures);
                AppActivity.nativeDetachSurface();
                AppActivity.nativeDestroy();
            }

            for (String shot : later) {
                long differing = ScriptPlayer.differingPixels(fresh.resolve(shot), resized.resolve(shot), failures);
                if (differing > 0) failures.add(name + " " + shot + ": " + differing + " pixels differ from a fresh start");
                Path gpu = resized.resolve("gpu_" + shot);
                if (!Files.exists(gpu)) continue;
                double[] difference = ScriptPlayer.gpuDifference(resized.resolve(shot), gpu, GPU_CLOSE);
                System.out.printf("%s %s: GPU against software: %.4f%% of channels more than %d apart, at most %d%n",
                        name, shot, difference[0] * 100, GPU_CLOSE, (int) difference[1]);
                if (difference[0] > GPU_MOST) failures.add(name + " gpu_" + shot + ": differs from software");
            }
        }
        // Sizes no screen has are refused, and the game keeps its own.
        if (create(1136, 640, work.resolve("data-bad"), assets, failures)) {
            if (AppActivity.nativeSurfaceChanged(0, 640) || AppActivity.nativeSurfaceChanged(1136, 20000)) {
                failures.add("a size outside 1..16384 was taken");
            }
            AppActivity.nativeDestroy();
        }

        for (String failure : failures) System.err.println("FAILED: " + failure);
        System.out.println(failures.isEmpty() ? "a game resized mid-experiment matches a fresh start at "
                + later.size() + " shots" : "resizing failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    private static boolean create(int width, int height, Path data, Path assets, List<String> failures) {
        if (AppActivity.nativeCreate(width, height, data.toString(), assets.toString(), 1)) return true;
        failures.add("the game could not be created at " + width + "x" + height);
        return false;
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (var paths = Files.walk(root)) {
            paths.sorted((x, y) -> y.compareTo(x)).map(Path::toFile).forEach(File::delete);
        }
    }
}
