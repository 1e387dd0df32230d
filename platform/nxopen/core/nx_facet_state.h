#pragma once
// The facet model as the part keeps it, shared by nx_facets.cpp and
// nx_facet_models.cpp.  Not for callers.

#include <vector>

#include "platform/nxopen/core/nx_state.h"

// The model's properties after the common two.
enum {
  nx_f_counts = nx_p_first,  // vertex count per facet
  nx_f_vertices,             // x y z per vertex
  nx_f_with_normals,         // per facet: 1 with normals, 0 without
  nx_f_normals,              // x y z per vertex of the facets with normals
  nx_f_adjacent,             // per facet edge: the neighbour or -1
  nx_f_done,                 // 1 once the edits are done
  nx_f_solid,                // i0, or i1 the store tag of the body facetted
  nx_f_model_faces,                // the store tags of the body's faces kept, face id k the k-th
  nx_f_face_ids              // i0 (every facet of no face), or the face id of each facet
};

// The first vertex index of every facet.
std::vector<int> nx_facet_starts(const std::vector<int>& counts);
// Every facet edge's neighbour: the facet that has the same two vertices
// (exactly) the other way round, else -1.
void nx_facet_adjacencies(std::vector<Store_property>& properties);
