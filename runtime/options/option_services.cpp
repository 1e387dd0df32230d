// The services that a program's main registers for the command line, the
// option table and the mask step; all empty until then.
#include "runtime/options/option_services.h"

Option_services option_services;
