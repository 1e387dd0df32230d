#pragma once
// Run-wide state of the CATIA V4 surface check: the facet tolerance and the
// check file.  The runtime's reset cannot reach this layer, so the read leg
// calls reset_brep_read_state() before a read, as do the test fixtures;
// item_start, a plain number, lives in the run state itself.

#include <cstdio>

// The facet tolerance of the surface check: -1 until resolved.
double& catia4_facet_tol();

// The surface check file, written whole: open_catia4_check_file opens it
// (once per model read; a name that is a file the run reads or its
// progress file is refused with its message) under a temporary, and
// close_catia4_check_file puts it under its name.  The stream is null while
// nothing is open.
std::FILE* catia4_check_file();
void open_catia4_check_file(const char* path);
// 0, or -1 when an open check file could not be written (reported; the
// run's write status is set).
int close_catia4_check_file();

// The tolerance unresolved, the check file closed.
void reset_brep_read_state();
