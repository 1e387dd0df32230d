package VXInstall;

// The installer's class with the native methods of libinstutil.so, loaded
// from the path the property instutil.library gives.
public class UtilWindows {
    static {
        System.load(System.getProperty("instutil.library"));
    }

    public static native int SetEnvVar(boolean user, String name, String value);

    public static native int CreateShortcut(String target, String link, String description);
}
