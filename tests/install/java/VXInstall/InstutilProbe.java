package VXInstall;

// Reads the environment-changed flag of libinstutil.so through the test
// probe library (property instutil.probe).
public class InstutilProbe {
    static {
        System.load(System.getProperty("instutil.probe"));
    }

    public static native boolean environmentChanged();
}
