#pragma once
// Run-wide state of the CATIA V4 volume, skin and face readers: the first
// slot of the element being read (`item_start`: the solid's own slot, its
// faces after it), the facet tolerance of the surface check and its check
// file.  The runtime's reset cannot reach this layer, so the read leg calls
// reset_brep_read_state() before a read, as do the test fixtures.

#include <cstdio>

// The slot reserved for the solid of the volume or skin being read.
int& catia4_item_start();

// The facet tolerance of the surface check: -1 until resolved.
double& catia4_facet_tol();
// The surface check file: null until the first check opens it.
std::FILE*& catia4_check_file();

// item_start 0, the tolerance unresolved, the check file closed.
void reset_brep_read_state();
