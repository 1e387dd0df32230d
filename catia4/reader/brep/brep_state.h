#pragma once
// Run-wide state of the CATIA V4 surface check: the facet tolerance and the
// check file.  The runtime's reset cannot reach this layer, so the read leg
// calls reset_brep_read_state() before a read, as do the test fixtures;
// item_start, a plain number, lives in the run state itself.

#include <cstdio>

// The facet tolerance of the surface check: -1 until resolved.
double& catia4_facet_tol();
// The surface check file: null until the first check opens it.
std::FILE*& catia4_check_file();

// The tolerance unresolved, the check file closed.
void reset_brep_read_state();
