#pragma once
// The run banner at the start of every run (a box with the notice line and
// the translator line, the local time, the input rows and the progress-file
// row) and the system information line at the top of the option table.

// The fixed first line inside the banner box.
inline constexpr const char* BANNER_NOTICE = "GCV translator suite - neutral CAD data translation";

// Writes the banner to standard output and to the header channel (in XML
// form as the vx_header element).  Each suffix follows its system name
// without a blank; labels and values are parallel lists of row_count texts.
void print_banner(const char* source, const char* source_suffix, const char* target,
                  const char* target_suffix, const char* version, int row_count,
                  const char* const* labels, const char* const* values);

// "\n" and "  System Information   : <system>\n" with the name of the
// operating system it runs on, on the info channel when the progress file
// is open, else on standard output.
void print_system_info();
