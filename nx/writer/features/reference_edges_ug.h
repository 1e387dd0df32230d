#pragma once
// The NX body edges that lie on a feature's GCO edges, found geometrically
// in three passes (ends and middle projected onto the GCO curve; the
// overlap of an edge's ends with the GCO curve; a piece between two
// matched pieces), and the feature's GCO edge curves written as named
// reference curves.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Feature_edges {
  int count = 0;                 // NX edges found
  uf_list_p_t list = nullptr;    // the caller's (UF_MODL_delete_list); null when none
  std::vector<int> orientation;  // per list entry, +1 or -1 against its GCO edge
};

// The NX edges of the body on the GCO edges given (in their order); the
// status of the final list deletion.  A variable blend's radius positions
// (the feature a PRIMSOL of type 30) are mirrored on an edge that runs
// against its GCO edge.
int match_feature_edges(GCO_block_struct* block, int feature_id, const int* edge_ids, int edge_count, tag_t body,
                        Feature_edges& out);
// The feature's edge list: chain mode 0 every edge; chain mode 1 the chain
// connected through shared vertices that starts at *start_index, which
// then moves on by the chain's length.  Vertex points are made with
// feat_diags in chain mode 0 unless no_points.
int find_feature_edges(GCO_block_struct* block, int feature_id, tag_t body, int no_points, int chain_mode,
                       int* start_index, Feature_edges& out);
// Each GCO edge curve of the feature as a curve named "F<feature>E<edge>",
// colour 4; the status of the last colour setting.
int create_feature_edge_curves(GCO_block_struct* block, int feature_id);
// The feature's GCO edge list (empty for another entity).
std::vector<int> feature_edge_ids(GCO_block_struct* block, int feature_id);
