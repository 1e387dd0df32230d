#pragma once
// The picks of a feature primitive: the edges a fillet or chamfer acts on
// (each as the pair of faces on either side, from trimming relimited edges
// and from the pick sub-record) and the faces of a draft, shell, until or
// thickness, with their designations resolved to face elements.
#include <vector>

#include "catia4/decode/solids/local_solids.h"

// The edge picks of a fillet or chamfer (element id): the picks of its
// trimming relimited edges first, then those of its pick sub-record (kind
// 224).  Errors: 1 not a fillet or chamfer, 2 no sub-record; the error of a
// relimited edge that cannot be decoded ends the entries (the picks so far
// stay); a failed face resolution is kept and reading goes on.
std::vector<feature_pick*> get_feature_edge_picks(int primitive, int allow_subkind6, int& count, int& error);

// The face picks of a draft, shell, until or thickness (element id); only
// the first side is set.  Errors as for the edge picks.
std::vector<feature_pick*> get_feature_face_picks(int primitive, int& count, int& error);

// Frees every pick (null places are passed over) and empties the array.
void free_feature_picks(std::vector<feature_pick*>& picks);
