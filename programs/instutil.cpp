// libinstutil.so: the native methods of the Java installer's class
// VXInstall.UtilWindows.
//   int SetEnvVar(boolean user, String name, String value)
//   int CreateShortcut(String target, String link, String description)
// Both return 0 for success and -1 for failure.  The strings are taken as
// their UTF-16 characters and handed on as UTF-8.
#include <jni.h>

#include <string>
#include <string_view>

#include "install/instutil/instutil.h"
#include "install/instutil/java_text.h"

namespace {

// The UTF-8 form of a Java string; false for a null string, a string the
// machine cannot hand out, or one with a lone surrogate.
bool utf8_of(JNIEnv* env, jstring text, std::string* out) {
  if (!text) return false;
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) return false;
  static_assert(sizeof(jchar) == sizeof(char16_t));
  const bool ok = utf16_to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length)),
      out);
  env->ReleaseStringChars(text, chars);
  return ok;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_VXInstall_UtilWindows_SetEnvVar(JNIEnv* env, jobject,
                                                                        jboolean user, jstring name,
                                                                        jstring value) {
  std::string name_text;
  std::string value_text;
  if (!utf8_of(env, name, &name_text) || !utf8_of(env, value, &value_text)) return -1;
  return instutil_set_env_var(user != JNI_FALSE, name_text, value_text);
}

extern "C" JNIEXPORT jint JNICALL Java_VXInstall_UtilWindows_CreateShortcut(JNIEnv* env, jobject,
                                                                             jstring target,
                                                                             jstring link,
                                                                             jstring description) {
  std::string target_text;
  std::string link_text;
  std::string description_text;
  if (!utf8_of(env, target, &target_text) || !utf8_of(env, link, &link_text) ||
      !utf8_of(env, description, &description_text))
    return -1;
  return instutil_create_shortcut(target_text, link_text, description_text);
}
