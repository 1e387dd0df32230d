#pragma once
// The edge and face features of a CSG history made on the NX bodies built
// so far: constant and variable blends and chamfers on the body edges that
// lie on the feature's GCO edges, tapers, hollows and face offsets on the
// body faces nearest to its reference faces.  A blend or chamfer the
// modeller refuses on the whole edge set is tried again ribbon by ribbon
// (each chain of connected GCO edges); what still cannot be made is
// counted failed in the solid's summary row and its GCO edges are left in
// the part as reference curves "F<feature>E<edge>".  Each creator writes
// the last feature made (NULL_TAG when none) and returns 0 or a status.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Csg_solid_result;

// A fillet of constant radius (PRIMSOL type 23) on each body.  summary may
// be null.
int create_blend_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                    Csg_solid_result* summary, tag_t* feature);
// A variable fillet (type 30): each NX edge with the radius points of its
// fillet edge; face-face, tri-tangent and unknown fillet kinds give -1
// before anything is looked up.
int create_edge_blend_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                         Csg_solid_result* summary, tag_t* feature);
// A fillet operation: the constant blend for a primitive of type 23, the
// variable one for type 30, else "ERROR : Fillet operation has invalid
// primitive type\n" and -1.
int create_fillet_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                     Csg_solid_result* summary, tag_t* feature);
// A chamfer (type 25) ribbon by ribbon; a double-offset or offset-angle
// (not 45 degrees) chamfer that lies the wrong way is made again inverted.
int create_chamfer_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                      Csg_solid_result* summary, tag_t* feature);
// A draft (type 24) about the feature's origin along its first direction.
int create_face_taper_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies, tag_t* feature);
// A shell (type 26) of the inside thickness, the reference faces taken
// away; an outside thickness is refused with an error and ignored.
int create_hollow_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
// A thickening (type 31): the reference faces offset by the first
// thickness.
int create_face_offset_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature);
