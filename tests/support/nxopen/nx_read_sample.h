#pragma once
// The read-side sample of the NX Open layer's tests, kept as
// tests/data/nxopen/read_objects.prt: a B-surface, a datum plane and a
// datum axis with their features, a traceline of a spline, two layer
// categories, a note, and attributes of every type on them and the part.
#include <string>

// Builds read_objects.prt in the folder (which must exist) and saves it:
// 0, or the first failing status.  Every part is closed afterwards.
int nx_make_read_objects_sample(const std::string& folder);
