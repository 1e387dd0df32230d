#pragma once
// Environment variables and the fixed places of the platform: the path
// separator and the default temporary directory.

// The value of an environment variable; null when the name is null, the
// variable is not set, or a test fault is set for this call.
const char* os_getenv(const char* name);

// The path separator of the platform.
constexpr char OS_PATH_SEPARATOR = '/';

// The temporary directory used where no environment variable names one
// (the Windows builds used "c:\temp").
const char* os_default_temp_dir();

// The name of the operating system the program runs on, as the system
// gives it ("Linux", ...); "Unknown" when the system does not say.
const char* os_system_name();
