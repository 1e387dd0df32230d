#pragma once
// Facetted solid elements of a CATIA V4 model into GCO FCETSOL records:
// facets given by point loops (reader type 17), and facets given by loops of
// edges (reader types 117 and 217), rewritten into point loops first.  Data
// are doublewords in the model's form; every count and every point or edge
// number is checked against the data, and data that do not hold them are
// refused (-1) as a whole.

#include <array>
#include <vector>

// Facetted solid data: 0 with the new FCETSOL, or -1.
int read_fsol_data(int model, const double* data, int n, void** record);
// Edge-loop facetted data (the data are copied, not changed): 0 or -1.
int read_edge_loop_fsol_data(int model, const double* data, int n, void** record);

// The point loop of one facet loop given by its edges (each the two point
// numbers): 0 with the points, or -1 with the mismatch message.
int edge_loop_points(const std::vector<std::array<int, 2>>& edges, std::vector<int>& points);
