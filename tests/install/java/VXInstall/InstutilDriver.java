package VXInstall;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;

// Runs the calls a test gives on standard input, one a line, and prints
// one result a line:
//   env <user|machine> <name> <value>      the result of SetEnvVar
//   shortcut <target> <link> <description> the result of CreateShortcut
//   changed                                true or false
// Fields are separated by tabs; in a field \\, \t, \n and \\uXXXX (any
// UTF-16 unit, a lone surrogate too) stand for their characters, and the
// field <null> for a null string.
public class InstutilDriver {
    static String field(String text) {
        if (text.equals("<null>")) return null;
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c != '\\' || i + 1 >= text.length()) {
                out.append(c);
                continue;
            }
            char e = text.charAt(++i);
            if (e == 't') out.append('\t');
            else if (e == 'n') out.append('\n');
            else if (e == 'u') {
                out.append((char) Integer.parseInt(text.substring(i + 1, i + 5), 16));
                i += 4;
            } else out.append(e);
        }
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        BufferedReader in =
            new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        String line;
        while ((line = in.readLine()) != null) {
            String[] f = line.split("\t", -1);
            switch (f[0]) {
                case "env":
                    System.out.println(
                        UtilWindows.SetEnvVar(f[1].equals("user"), field(f[2]), field(f[3])));
                    break;
                case "shortcut":
                    System.out.println(
                        UtilWindows.CreateShortcut(field(f[1]), field(f[2]), field(f[3])));
                    break;
                case "changed":
                    System.out.println(InstutilProbe.environmentChanged());
                    break;
                default:
                    throw new IllegalArgumentException("unknown call: " + line);
            }
        }
    }
}
