#pragma once
// The file interface the NX session registers with its kernel: memory from
// the C heap, and transmit files read by their names (the kernel's key is
// the file's name, a header of lines from "**" to "**END_OF_HEADER" is
// skipped when asked).  The session writes no kernel files: it keeps no
// journal and its parts hold their bodies as text, so every open for
// writing, seek and tell fails with NX_FR_NOT_OFFERED.  The roll-back file
// (for the undo marks' kernel marks) is granted as the stream
// NX_FR_ROLLBACK_STREAM, which nothing is written to: the kernel keeps its
// roll-back journal in memory.  At most NX_FR_MAX_OPEN files are open.

#include "platform/parasolid/core/kernel_frustrum.h"

// Statuses given back to the kernel (0 for success).
constexpr int NX_FR_BAD_KEY = 1;        // an empty key, or one holding a null byte
constexpr int NX_FR_OPEN_FAILED = 2;    // the file cannot be opened for reading
constexpr int NX_FR_END_OF_FILE = 4;    // a read at the end of the file
constexpr int NX_FR_BAD_STREAM = 10;    // a stream that is not open, or too many open
constexpr int NX_FR_READ_FAILED = 13;   // a read error
constexpr int NX_FR_NO_MEMORY = 15;     // fmallo could not give the bytes
constexpr int NX_FR_NOT_OFFERED = 20;   // an open for writing, seek, tell or foreign geometry
constexpr int NX_FR_MAX_OPEN = 16;
constexpr int NX_FR_ROLLBACK_STREAM = NX_FR_MAX_OPEN + 1;

// The table (every slot set).
const Kernel_frustrum& nx_frustrum();
// The files still open (a stop closes them all).
int nx_frustrum_open_files();
