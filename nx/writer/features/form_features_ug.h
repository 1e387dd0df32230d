#pragma once
// The form features of a CSG history applied to the NX bodies built so
// far: the operation's second operand is the feature primitive, its first
// the target bodies, which the features change in place.  Holes, slots,
// grooves, pockets, bosses and pads (codes 100 to 105) are placed on the
// first target body; fillets (11), drafts (12), chamfers (13), shells (14)
// and thickenings (28) made on the edges and faces of the targets (see
// edge_features_ug.h); Until (20) changes nothing; Transform and Instance
// have no writer here yet and answer -1.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Csg_solid_result;

// Operation `code` with the feature primitive `feature_id` on the targets
// (the first made the active body): 0 or the status.  On success with a
// feature made, its NX name in feature_name and the feature added to
// *features (made when null; the caller's); else feature_name is empty.
// bodies gets the targets.  The summary's fillet and chamfer counters are
// the edge features'.
int create_form_feature_ug(int code, GCO_block_struct* block, int feature_id, const std::vector<tag_t>& targets,
                           Csg_solid_result* summary, std::string& feature_name, uf_list_p_t* features,
                           std::vector<tag_t>& bodies);
