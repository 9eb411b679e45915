package org.vexlora.game;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Consumer;
import javax.imageio.ImageIO;

/**
 * Plays a screenshot script (docs/screens) through the library's entry set, as the program's script runner
 * plays it: "wait", "tap", "down", "move", "up", "drag" and "key" one frame step at a time, and "shot" as PNG
 * files of the software frame (and "gpu_" ones of the GPU frame while a surface is attached). Points are
 * design units on the 1136 x 640 area, which the game centres on a screen of any size.
 */
final class ScriptPlayer {
    private static final int TOUCH = 0;

    private int width;
    private int height;
    private final Runnable step;
    private final Consumer<Runnable> input;
    private boolean withGpu = false;

    /** `step` takes one frame; `input` runs each touch and key entry (on the thread the host takes them on). */
    ScriptPlayer(int width, int height, Runnable step, Consumer<Runnable> input) {
        this.width = width;
        this.height = height;
        this.step = step;
        this.input = input;
    }

    /** The screen is now this size (the game was told with nativeSurfaceChanged). */
    void resize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
    }

    /** Shots also take the GPU frame, as "gpu_" + name. */
    void withGpu(boolean on) {
        withGpu = on;
    }

    /** Plays lines[from..to) of the script (1-based line numbers in failures), writing its shots to folder. */
    void play(List<String> lines, int from, int to, Path folder, List<String> failures) throws IOException {
        for (int i = from; i < to; ++i) {
            String text = lines.get(i).strip();
            if (text.isEmpty() || text.startsWith("#")) continue;
            String[] w = text.split("\\s+");
            switch (w[0]) {
                case "wait" -> steps(Math.round(Double.parseDouble(w[1]) * 60));
                case "tap" -> {
                    float[] p = view(w[1], w[2]);
                    input.accept(() -> AppActivity.nativeTouchDown(TOUCH, p[0], p[1]));
                    input.accept(() -> AppActivity.nativeTouchUp(TOUCH, p[0], p[1]));
                }
                case "down" -> {
                    float[] p = view(w[1], w[2]);
                    input.accept(() -> AppActivity.nativeTouchDown(TOUCH, p[0], p[1]));
                }
                case "move" -> {
                    float[] p = view(w[1], w[2]);
                    input.accept(() -> AppActivity.nativeTouchMove(TOUCH, p[0], p[1]));
                }
                case "up" -> {
                    float[] p = view(w[1], w[2]);
                    input.accept(() -> AppActivity.nativeTouchUp(TOUCH, p[0], p[1]));
                }
                case "drag" -> drag(w);
                case "key" -> input.accept(AppActivity::nativeBackKey);
                case "shot" -> shot(w[1], folder, "line " + (i + 1), failures);
                default -> failures.add("line " + (i + 1) + ": the host does not play '" + w[0] + "'");
            }
        }
    }

    /** The shot names of the script's lines[from..to). */
    static List<String> shots(List<String> lines, int from, int to) {
        return lines.subList(from, to).stream().map(String::strip).filter(l -> l.startsWith("shot "))
                .map(l -> l.split("\\s+")[1]).toList();
    }

    private void shot(String name, Path folder, String where, List<String> failures) throws IOException {
        ByteBuffer pixels = ByteBuffer.allocateDirect(width * height * 4);
        if (!AppActivity.nativeReadPixels(pixels)) {
            failures.add(where + ": the frame could not be read");
        } else {
            writePng(pixels, width, height, folder.resolve(name));
        }
        if (!withGpu) return;
        if (!AppActivity.nativeReadSurfacePixels(pixels)) {
            failures.add(where + ": the GPU frame could not be read");
        } else {
            writePng(pixels, width, height, folder.resolve("gpu_" + name));
        }
    }

    private void steps(long frames) {
        for (long i = 0; i < frames; ++i) step.run();
    }

    /** Down at the start, then one move a frame in equal steps to the end, released there. */
    private void drag(String[] w) {
        float fromX = Float.parseFloat(w[1]);
        float fromY = Float.parseFloat(w[2]);
        float toX = Float.parseFloat(w[3]);
        float toY = Float.parseFloat(w[4]);
        int moves = w.length > 5 ? Integer.parseInt(w[5]) : 10;
        float[] start = view(fromX, fromY);
        input.accept(() -> AppActivity.nativeTouchDown(TOUCH, start[0], start[1]));
        for (int done = 1; done <= moves; ++done) {
            step.run();
            float t = (float) done / (float) moves;
            float[] at = done == moves ? view(toX, toY)
                                       : view(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
            input.accept(() -> AppActivity.nativeTouchMove(TOUCH, at[0], at[1]));
        }
        float[] end = view(toX, toY);
        input.accept(() -> AppActivity.nativeTouchUp(TOUCH, end[0], end[1]));
    }

    private float[] view(String x, String y) {
        return view(Float.parseFloat(x), Float.parseFloat(y));
    }

    /**
     * The screen pixel (origin top-left) that shows a point of the 1136 x 640 design area, centred on the
     * screen: a screen narrower than 1136:640 fits the width, a wider one the height.
     */
    float[] view(float x, float y) {
        boolean narrower = (float) width / height < 1136f / 640f;
        float scale = narrower ? width / 1136f : height / 640f;
        float left = narrower ? 0 : (width - 1136 * scale) / 2;
        float bottom = narrower ? (height - 640 * scale) / 2 : 0;
        return new float[] {left + x * scale, height - (bottom + y * scale)};
    }

    static void writePng(ByteBuffer rgba, int width, int height, Path file) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int i = (y * width + x) * 4;
                int r = rgba.get(i) & 0xff;
                int g = rgba.get(i + 1) & 0xff;
                int b = rgba.get(i + 2) & 0xff;
                int a = rgba.get(i + 3) & 0xff;
                image.setRGB(x, y, (a << 24) | (r << 16) | (g << 8) | b);
            }
        }
        ImageIO.write(image, "png", file.toFile());
    }

    /** Pixels of two PNG files that differ, or -1 (with a failure) when they cannot be compared. */
    static long differingPixels(Path expected, Path actual, List<String> failures) throws IOException {
        if (!Files.exists(expected) || !Files.exists(actual)) {
            failures.add("missing " + (Files.exists(expected) ? actual : expected));
            return -1;
        }
        BufferedImage a = ImageIO.read(expected.toFile());
        BufferedImage b = ImageIO.read(actual.toFile());
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
            failures.add(actual.getFileName() + ": " + b.getWidth() + "x" + b.getHeight() + " against "
                    + a.getWidth() + "x" + a.getHeight());
            return -1;
        }
        long differing = 0;
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) {
                if (a.getRGB(x, y) != b.getRGB(x, y)) ++differing;
            }
        }
        return differing;
    }

    /** Channels of a GPU frame more than `close` apart from the software frame's, as a share, and the largest. */
    static double[] gpuDifference(Path software, Path gpu, int close) throws IOException {
        BufferedImage a = ImageIO.read(software.toFile());
        BufferedImage b = ImageIO.read(gpu.toFile());
        long far = 0;
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y) {
            for (int x = 0; x < a.getWidth(); ++x) {
                int p = a.getRGB(x, y);
                int q = b.getRGB(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    int difference = Math.abs(((p >> shift) & 0xff) - ((q >> shift) & 0xff));
                    largest = Math.max(largest, difference);
                    if (difference > close) ++far;
                }
            }
        }
        return new double[] {far / (4.0 * a.getWidth() * a.getHeight()), largest};
    }
}
