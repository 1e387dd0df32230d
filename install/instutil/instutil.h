#pragma once
// The two operations of the installer helper library, on UTF-8 texts (the
// library's Java methods convert their strings and call these):
// - setting or removing an environment variable of the user or of the
//   machine (env_files.h);
// - making a shortcut (shortcut.h).
// Both return 0 for success and -1 for failure, with nothing changed.
//
// The environment-changed flag is set after every successful change of a
// variable and stays set for the life of the process.  It stands for the
// settings broadcast of the Windows builds: the sessions here read the
// files when they start, so there is nobody to tell.

#include <string>

int instutil_set_env_var(bool user, const std::string& name, const std::string& value);
int instutil_create_shortcut(const std::string& target, const std::string& link,
                             const std::string& description);

// Whether a variable was changed in this process.
bool instutil_environment_changed();
