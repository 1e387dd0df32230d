#pragma once
// The surface check: the sample points that the tessellation stored on
// each GCO face (FACET_POINT rows) measured against the NX faces that came
// from it; points farther than the surface offset tolerance are listed in
// a table of the progress file and, on request, drawn as NX points.

#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The NX face and text of a point off its face.
using Surface_check_errors = std::vector<std::pair<tag_t, std::string>>;

// The tolerance and the options box are settled on the first face checked
// of a run; this forgets them.
void reset_surface_check();
// The tolerance in part units once settled (0 before).
double surface_check_tolerance();

// The GCO face of [first, last] whose tg_id is the NX face, else whose
// FACE_SPLIT_LIST holds it: 1 with its id and the NX faces of it (its
// split list, then the face), else 0 with id -1.
int find_gco_face_for_ug_face(HEntity_definition* slots, int count, int first, int last, tag_t face, int& gco_face,
                              std::vector<tag_t>& faces);

// Checks the sample points of the GCO face against the NX faces: the
// number within tolerance; failed the number beyond it (-1 after a kernel
// failure); new (face, text) pairs go into errors.
int surface_check_face(HEntity_definition* slots, int count, int gco_face, const std::vector<tag_t>& faces,
                       tag_t face, int& failed, Surface_check_errors& errors);

// Checks every face of the body against the GCO faces of the solid and
// writes the report: 0, or -1 when the body's faces cannot be listed.
int surface_check_body(tag_t body, HEntity_definition* slots, int count, int gco_id);
