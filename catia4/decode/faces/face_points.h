#pragma once
// Point services of the CATIA V4 face reader: the parameter at which a face
// edge passes nearest a model point, and the point description of a point
// element.
#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

// The facets of one face: three point indices per facet into the points
// (x, y, z each).
struct Face_facet_set {
  int nfacets = 0;
  std::vector<int> indices;
  std::vector<double> points;
};

// Check points of the face's surface check: the centres of facets spread
// evenly over the facet list (at most VXL_MAX_FACETS of them when that is
// set above 0), pulled onto the face's surface, each added to the face as a
// FACET_POINT row and written to the surface check file when one is open.
// The result of the last projection (0 when all went well).
int compute_facet_surface_points(int model, GCO_block_struct& block, int face, const Face_facet_set& facets);

// The parameter on the (u, v) edge curve whose image on the surface lies
// nearest the model point: 0, or -1 after an evaluation error.
int face_edge_point_parameter(GCO_block_struct& block, int surface, PCURVE* curve, const double point[3],
                              double& parameter);
// The point of a point element from its description block: the status of
// the size query, or -1 (the block cannot be read in this system).
int read_point_description(int model, int point_element, double point[3]);
// The block reader of a point description: always status -1.
void get_point_description_block(int model, int point_element, double* block, int size, int& status);
