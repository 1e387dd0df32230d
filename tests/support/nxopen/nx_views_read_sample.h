#pragma once
// The views sample of the NX Open layer's tests, kept as
// tests/data/nxopen/views_read.prt (with its component part
// views_child.prt, a cube, a line and a point): objects on two layers, a
// blanked one, two components
// "C1" and "C2", the second hidden in the work view, an explosion "EXP1"
// moving C1 in the view "EXPLODED", a modelling view with its own centre,
// scale and clipping, a drawing "D1" with the member view TOP@1 and two
// section views, section lines of every type, and a kanji note on the
// sheet; nx_views_read_facetted_solid adds a facetted cube.

#include <string>

#include "platform/nxopen/api/uf_types.h"

// Builds views_child.prt and views_read.prt in the folder (which must
// exist) and saves them: 0, or the first failing status.  add_more, when
// given, adds further objects to views_read.prt (its tag) before the save.
// Every part is closed afterwards.
int nx_make_views_read_sample(const std::string& folder, int (*add_more)(tag_t part) = nullptr);

// The kept sample's further objects, given to nx_make_views_read_sample: a
// 10 mm cube "SOLID" (imported) and its facet model "FACETS", one square
// facet per face, the faces' tags kept.
int nx_views_read_facetted_solid(tag_t part);
