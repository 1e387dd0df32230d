#pragma once
// Crosshatches of the work part: parallel lines at the part's crosshatch
// angle and distance, clipped to closed boundaries of curves.
//
// UF_DRF_create_crosshatch takes num_boundaries boundaries, boundary k
// holding num_entities[k] of the curve tags (lines, arcs, conics,
// splines of the work part), boundary after boundary.  The curves of a
// boundary must form one closed chain, end to end within 0.1 mm (in part
// units), each curve either way round; the chain is followed from the
// first curve to whichever curve meets its end next, so the curves may
// come in any order.  All boundaries must lie in one plane.  The view is 0 or a view of the part (a member or sheet
// view) the crosshatch is made view dependent in; made in drawing state
// without a view it is view dependent in the current drawing's sheet
// view, as every object made there.
//
// The crosshatch takes from the part's drafting preferences
// (UF_DRF_ask_preferences) at creation: mpi[31] the material (1 to 10),
// mpi[67] the colour (1 to 216), mpi[68] the density, mpr[11] the angle
// (degrees), mpr[12] the distance between lines (above 0) and mpr[13] the
// tolerance, and UF_DRF_ask_object_preferences of the crosshatch answers
// those six as it was made with (the other entries the part's).  Its lines are computed when it is made and kept: for every
// whole multiple s of the distance, the line of points p with
// p . (-sin a, cos a) = s, cut by every boundary edge (curves other than
// lines taken as 64 chords per curve, chosen), the crossings sorted along
// (cos a, sin a) and paired first with second, third with fourth (the
// even-odd rule: islands stay empty).  The material does not change the
// lines (chosen).
//
// Its plane coordinates: the two coordinates of a point other than the
// axis the boundaries' normal is largest along, in axis order (x, y for a
// hatch in a plane of constant z; chosen).  Its annotation data
// (UF_DRF_ask_ann_data, uf_read.h) is a line item (form 0) per hatch
// line that crosses the boundaries, its segments the pieces inside, read
// with UF_DRF_ask_ann_line_seg_ends (uf_read_annotations.h).
//
// It is an object of type UF_drafting_entity_type, subtype
// UF_draft_crosshatch_subtype, shown like a note; its boundary curves
// cannot be deleted while it lives (UF_ERR_IN_USE).
//
// Statuses: UF_ERR_NULL_ARGUMENT, UF_ERR_NO_PART, UF_ERR_BAD_VALUE (a count
// below 1, preferences out of range, more than 100000 segments),
// UF_ERR_BAD_TAG, UF_ERR_WRONG_CLASS (a member that is no curve of the
// work part, a view that is no view of it), UF_ERR_OPEN_BOUNDARY (a
// boundary that is not a closed chain, or boundaries not in one plane).

#include <vector>

#include "platform/nxopen/api/uf_types.h"

enum { UF_ERR_OPEN_BOUNDARY = 650101 };  // chosen, apart from the common statuses

int UF_DRF_create_crosshatch(int num_boundaries, const int num_entities[], const tag_t entities[], tag_t view,
                             tag_t* crosshatch);

// What a crosshatch keeps (the layer's own, for its tests and readers):
// its boundaries' curve tags, the counts per boundary, the preferences it
// was made with, and its lines (per hatch line its segments, x1 y1 x2 y2
// in its plane coordinates).  0, or UF_ERR_BAD_TAG / UF_ERR_WRONG_CLASS.
struct Nx_crosshatch_info {
  std::vector<int> boundary_counts;
  std::vector<tag_t> curves;
  tag_t view = NULL_TAG;
  int material = 0, colour = 0, density = 0;
  double angle = 0, distance = 0, tolerance = 0;
  std::vector<std::vector<double>> lines;
};
int nx_ask_crosshatch(tag_t crosshatch, Nx_crosshatch_info* info);
