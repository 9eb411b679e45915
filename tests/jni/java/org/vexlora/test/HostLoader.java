package org.vexlora.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the host classes through a class loader of their own, as an Android app's classes are: the system class
 * loader, which native threads and FindClass outside Java frames use, cannot see them.
 */
public final class HostLoader {
    private HostLoader() {}

    /** Loads and initialises org.vexlora.game.AppActivity from the classes folder dir. */
    public static Class<?> load(String dir) throws Exception {
        URLClassLoader loader = new URLClassLoader(new URL[] {new File(dir).toURI().toURL()},
                HostLoader.class.getClassLoader());
        return Class.forName("org.vexlora.game.AppActivity", true, loader);
    }
}
