#pragma once
// The readers of NX extrusions: an "EXTRUDE" feature and an "EXTRUDED"
// swept feature each become one PRIMSOL of a linear sweep (plswp) at the
// next gco id, its contour made from the profile curves (or a sketch, or a
// planar face of the extruded solid itself when the extrusion has offsets
// or no plane fits its profile), with its limits, offsets and taper as
// values and texts, and the faces or datum planes it is trimmed to as its
// reference list.  A mirrored extrusion is a mirrored copy of the
// primitive of the feature it mirrors.
//
// Results: 0; -1 when the primitive was made but some profile curves were
// not read; -2 when the feature is not processed (no PRIMSOL, curves and
// planes already read stay); -99 when no profile curve could be read and
// the feature has children.  On the face-feature path (face_feature_mode)
// the profile is gco id 1 and nothing but the feature's own parameters is
// asked; feat may then be null.
//
// Texts of the primitive are released with UF_free whatever made them.

#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_types.h"

int rd_extrude_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                       int capacity, int* next_id, int* processed);
int rd_extruded_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int capacity, int* next_id, int* processed);

// The values of an "EXTRUDED" feature with their texts (taper, limit 1,
// limit 2, offset 1, offset 2; each handed out, release with UF_free), its
// trim (release with UF_MODL_free_sweep_trim; null when untrimmed), region
// point and flag and unit direction.  Each text is the feature's
// expression at the same position (taper, limits, offsets) when it has
// one of the same value; a value without such an expression keeps the
// text of the extrusion query.  0, or -2 when the extrusion cannot be
// asked (nothing handed out).
int get_extrude_info(tag_t feature, double* taper, double* limit1, double* limit2, double* offset1, double* offset2,
                     char* texts[5], UF_MODL_SWEEP_TRIM_object_t** trim, double region_point[3], logical* region,
                     double direction[3]);

// The limit objects of an extrusion among its references (n of them, with
// their parent texts): each trim face read into the block (a face read
// before reused), each datum plane read once as a PLANE (one read before
// reused: every datum plane looked up afresh).  Their gco ids are appended
// to ids with their role codes: a datum plane 1, a face its parent kind;
// then one object takes role 8, two take 5 and 8.  The number appended.
int read_extrude_limit_objects(GCO_block_struct* block, int* next_id, int capacity, int layer, int n, char** names,
                               tag_t* tags, std::vector<int>& ids, std::vector<int>& roles);
// The role codes of the limit objects by their count: one 8, two 5 and 8,
// others left as they are.
void set_limit_roles(std::vector<int>& roles);

// The loops of a planar face as the contour's domains: with the loops'
// enclosing flags (-1 for a loop inside no other), the one loop inside no
// other and its curves moved to the front, the others keeping their
// order.  The number of loops inside no other: for any number but 1 the
// order is kept and "<FEAT> - Multiple domain inout problem %d\n" written.
int order_face_domains(const std::vector<int>& flags, std::vector<int>& sizes, std::vector<int>& curves);

// The contour of an extrusion from a planar face of its own solid: the
// first planar face of the feature that is not parallel to the direction
// is read into the block; its plane gives the frame and its loops the
// profile (curves and domain sizes).  A feature booleaned at creation
// (ug_boolean 6 or 7; rd_extruded_sweep passes only_subtract) may turn the
// direction round.  Distance 1 (when not near 0) is moved into distance 2
// and becomes 0; both offsets become 0 (texts "0.0"); texts re-printed are
// allocated for UF_free (the old ones released).  0, or -2 when no face
// gives a plane (the count of processed primitives as on entry).  The
// body is rolled forward to the feature first; feat[pos] must exist.
struct Extrude_contour {
  double direction[3] = {0, 0, 1};
  double distance[2] = {0, 0};
  char* distance_text[2] = {nullptr, nullptr};
  double offset[2] = {0, 0};
  char* offset_text[2] = {nullptr, nullptr};
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<int> profile;  // gco ids in contour order
  std::vector<int> sizes;    // curves per domain, outer loop first
};
int extrude_face_contour(tag_t tag, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int capacity,
                         int* next_id, int* processed, bool extruded_sweep, Extrude_contour& contour);
