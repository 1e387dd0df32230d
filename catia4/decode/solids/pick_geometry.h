#pragma once
// The picks of a feature mapped onto the solid the feature step applies to
// (the current local solid) by geometry: an edge pick becomes the edges of
// that solid lying on both of its faces, a face pick the faces lying on its
// face.  Candidate faces are found by box overlap and read into scratch
// slots above the block's committed count for the tests; the scratch
// entities are freed again and `num_ents` and `gco_ids` are as they were:
// only curve and face element ids leave these routines.
#include <vector>

#include "catia4/decode/solids/local_solids.h"
#include "gco/model/gco_block.h"

struct FACE;

// Reads a face element (its FACE record is returned and `surface_slot` is
// its surfid) or a surface element (null; `surface_slot` is its slot) from
// slot `scratch` on (advanced), raising `num_ents` over what it wrote;
// other elements give null.  error: the reader's result, 1998 when the
// block cannot grow ("ERROR  : unable to extend storage - no memory\n").
FACE* read_face_to_scratch_slot(int model, int element, GCO_block_struct& block, std::vector<int>& gco_ids,
                                int& scratch, int& surface_slot, int& error);

// The box of a face (kind 180) or surface (kind 2) element: x min, x max,
// y min, y max, z min, z max; a face without its own box takes its base
// surface's.  error -1 for a plane (no box) or a box that cannot be read.
void get_element_box(int element, double box[6], int& error);

// Whether two boxes meet: per axis an end of `b` lies within `search`
// (ends included) or `b` spans it.
bool boxes_overlap(const double search[6], const double b[6]);

// The faces (element ids) of `faces` whose box meets the search box (a face
// without a box is kept); with VX_USE_UNDERLYING_SURFACE narrowed to those
// on base surface `base1` or `base2` when any is.
std::vector<int> select_box_candidate_faces(int model, int attempt, const std::vector<int>& faces,
                                            const double search[6], int base1, int base2, std::vector<int>& gco_ids,
                                            GCO_block_struct& block, int& count, int& error);

// 1 when both end vertices of the EDGE `edge` and its curve at 0.25, 0.5
// and 0.75 lie within `tolerance` of the surface `surface`; else 0.
int edge_lies_on_face(int edge, int surface, double tolerance, GCO_block_struct& block);

// The trim verdict of curve `curve` (1, 0, -1, -2, -3) against the trim
// surfaces (slots; 0 or below passed over).
int check_edge_against_trims(int curve, int trim_count, const int* trims, double tolerance, GCO_block_struct& block);

// 1 when curve `a` ends at an end of curve `b` (with
// VX_CHECK_CURVES_ARE_TANGENTIAL also tangentially there); else 0.
int curves_meet_tangentially(int a, int b, double tolerance, GCO_block_struct& block);

// The curve element ids of the current solid's edges between the two sides
// of an edge pick (cut by its trims).
std::vector<int> find_edges_between_pick_faces(int model, int feature_code, const feature_pick& pick,
                                               std::vector<int>& gco_ids, GCO_block_struct& block, int& count,
                                               int& error);

// The second attempt for a pick of kind 3: curve element ids of edges
// between its faces that continue, tangentially, a parent edge of the
// fillet or chamfer PRIMSOL `slot`.
std::vector<int> find_tangent_edges_of_pick(int model, int feature_code, const feature_pick& pick, int slot,
                                            std::vector<int>& gco_ids, GCO_block_struct& block, int& count,
                                            int& error);

// The face element ids of the current solid lying on the faces of a face
// pick's first side.
std::vector<int> find_faces_of_pick(int model, int feature_code, const feature_pick& pick, std::vector<int>& gco_ids,
                                    GCO_block_struct& block, int& count, int& error);
