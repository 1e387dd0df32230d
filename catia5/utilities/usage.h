#pragma once
// The two ends of a CATIA V5 program's run: the banner and usage line of a
// program started without enough arguments, the system lines at the top of
// the progress file, and the end of the progress file.

#include <cstdint>
#include <cstdio>

// The banner box (the notice line and "<source><after> - <target><after>
// Kolvane Version <version>") and the local date, on standard output.
void print_usage_banner(const char* source, const char* after_source, const char* target,
                        const char* after_target, const char* version);

// The banner, "Usage: <program> <input> [<output>]" and the build versions,
// on standard output.  The input and output descriptions may be null.
void VXC_usage(const char* program, const char* source, const char* target, const char* input,
               const char* output, const char* version, const char* after_source, const char* after_target);

// Takes over the progress switches the front end published, makes the file
// the progress file and writes the system lines on the options channel.
void VXC_util_sys_v5_info(std::FILE* progress);

// Ends the progress file of a run: closes the XML form, writes
// "--- The End ---" and closes the file, then keeps only what stands
// before the first such line (with the elapsed time under
// VXC_DEBUG_TIME).  Under VXC_FILE_TRUNCATE the file is cut where it was
// written to, without an end line.  The file is rewritten whole or left as
// it was.  progress may be null.  Returns 0.
int VXC_close_tmp(std::FILE* progress, std::int64_t start_time, const char* path);
