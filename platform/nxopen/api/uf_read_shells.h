#pragma once
// What the layer keeps of the objects a hollow, a face offset and a scale
// were made on, for their references (UF_MODL_ask_references_of_features):
// the faces taken away by a hollow (" pierced_face  from HOLLOW"), the
// faces an offset moved (" Face  from OFFSET"), and the point a scale
// about a point other than the absolute origin keeps as its point object
// (" smart_point  from SCALE").  The faces are those of the body before
// the feature, as it is again while the feature is suppressed.

#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

struct Nx_part;

// The feature data after a hollow's or offset's value: the number of
// faces, then their store tags (0 for a tag that was no object).
std::vector<double> nx_shell_face_data(const uf_list_s* faces);
// The references of the feature (store tag `local`) of kind HOLLOW,
// OFFSET or SCALE appended to found, after its target body; other kinds
// add nothing.  Objects the session no longer knows are left out.
void nx_shell_feature_references(const Nx_part& part, int local, std::vector<std::pair<tag_t, std::string>>& found);
// A new point object of the part at p (part units), blanked, for a scale
// about it: its store tag, 0 when the tags are used up.
int nx_add_scale_point(Nx_part& part, const double p[3]);
// The point object of a scale (store tag `local`), 0 when it has none.
int nx_scale_point_local(const Nx_part& part, int local);
