// Test probe for the Java tests: whether libinstutil.so, loaded in the same
// Java machine, has recorded a changed environment.
#include <jni.h>

#include "install/instutil/instutil.h"

extern "C" JNIEXPORT jboolean JNICALL Java_VXInstall_InstutilProbe_environmentChanged(JNIEnv*,
                                                                                     jclass) {
  return instutil_environment_changed() ? JNI_TRUE : JNI_FALSE;
}
