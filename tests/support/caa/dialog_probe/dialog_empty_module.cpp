// A module of the dialog engine's tests that registers no command: the
// session refuses it.
#include "platform/caa/dialogs/caa_command.h"

extern "C" int dialog_empty_module_marker() { return CATCommandDictionary::Count(); }
