#pragma once
// The kind of a file from the mode bits of its status (as the C run-time
// library's stat gives them).

// 1 when the directory bit (0x4000) of the mode is set, else 0.
int is_directory_mode(unsigned int mode);
