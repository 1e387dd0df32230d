#pragma once
// Facetted solids as NX facet models: FCETSOL triangles (triangle strips
// and fans with vertex normals for CGR data) and FCETSOL2 polygons and
// strips grouped by face.

#include <array>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"
#include "platform/nxopen/api/uf_types.h"

// The triangles of a strip or a fan of n vertices as list positions from
// 0: n - 2 of them; a strip swaps the first two of every second triangle.
std::vector<std::array<int, 3>> strip_triangles(int n);
std::vector<std::array<int, 3>> fan_triangles(int n);

// Facet models of the FCETSOL (FCETSOL2) gco_id in the display part: 0
// with the model in *model, or -1 with it 0.
int write_fsol_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model);
int write_fsol2_ug(HEntity_definition* slots, int count, int gco_id, tag_t& model);

// The strips and fans of facet `index`; the last NX status.
int add_cgr_tristrip_facets(const FCETSOL* solid, int index, tag_t model);
int add_cgr_fan_facets(const FCETSOL* solid, int index, tag_t model);
int add_fsol2_tristrip_facets(const FCETSOL2* solid, int index, tag_t model);

// The name of the NX colour closest to a packed RGB colour (empty when NX
// gives none).
std::string fsol2_face_colour_name(int colour);
