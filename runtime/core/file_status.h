#pragma once
// The outcome of an output file, reported at the end of a write leg in a box
// of stars on the screen and in the progress file.

// Status codes: -3 output with errors, -2 incomplete file updated, -1 file
// updated, 0 incomplete file created, 1 (and any other value) file created,
// 2 no data written, 3 failure to write file data.  `system` and `version`
// stand side by side in the message ("GCO" and ""; "Unigraphics NX" and
// "10.0").  Returns 0.
int print_file_status(const char* system, const char* version, const char* file_name,
                      int files_written, int status);
