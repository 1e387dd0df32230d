#pragma once
// The steps that read the parts of one CATIA V4 face element into GCO
// entities: its base surface, the model-space curves of its edges, each
// edge's (u, v) curve (an EDGE header over a PCURVE record carrying the
// surface and curve ids), the twin-edge walk and the model-space curve made
// from an edge's (u, v) curve.  Every step fills slots of the block from
// `ngco` on and advances it; on failure `ngco` is left where it was.
#include <vector>

#include "gco/model/gco_block.h"

// The face-layer table: for each face layer 0 to 255 the distinct layers of
// its geometry, recorded only while drafting is read.
std::vector<int>& face_geom_layers(int face_layer);
void clear_face_geom_layers();
// Records the geometry layer under the face layer: 0, or -1.
int util_face_geom_lays(int face_layer, int geom_layer);

// Reads the base surface (surface: in its element id, out its gco id) into
// slot ngco: 0; -1 no memory, -3 no entity information, -4 data not read,
// -5 neither plane nor surface, -6 not decoded.
int util_face_srf(int model, int& surface, int face_layer, std::vector<int>& gco_ids, GCO_block_struct& block,
                  int& ngco);
// Reads an edge's geometric curve (curve: in its element id, out its gco
// id) unless read before for this solid: 0; -11 no information or a
// composite curve, -12 data not read, -1 not decoded.
int util_face_crv(int model, int& curve, int face_layer, double*& buffer, int& capacity, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco);
// Reads an edge's (u, v) curve into slot ngco with the ids of the base
// surface and of the curve (0 for none): 0; -9 no information, -10 not an
// edge, -13 data not read, -1 not decoded.
int util_dr_edge(int model, int edge, int srf_id, int crv_id, int face_layer, double*& buffer, int& capacity,
                 std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco);
// Rewrites the (u, v) poles of the edge's curve, given as patch number plus
// local parameter, in the knot values of the base PSURFACE; other surfaces
// are left alone.
void remap_edge_uv_to_knots(GCO_block_struct& block, int srf_id, int edge_id);
// One step round the connection ring of an edge element from `previous`
// (0: from the edge itself): the next element, whether it is an edge and
// whether the ring is at its end; status 1992 for a broken ring.
void cisedg(int model, int edge, int previous, int& next, int& next_is_edge, int& at_end, int& status);
// The model-space PCURVE of an edge's (u, v) curve on the base surface in
// slot ngco: 0 made, 1 no curve (a null edge), other values on failure.
int util_create_face_crv(int srf_id, int edge_id, double tolerance, GCO_block_struct& block, int& ngco);

// The room for `count` more slots from ngco on, growing the block when
// needed; false when it cannot grow.  block.num_ents follows ngco.
bool face_slots_room(GCO_block_struct& block, int ngco, int count);
