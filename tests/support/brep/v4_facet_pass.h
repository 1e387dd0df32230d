#pragma once
// The pass that makes a B-rep or open solid a facetted solid for CATIA V4,
// as the writer runs it: the solid's edges and vertices set up with their
// point strings at the facet tolerance, the face records, the edge points
// in the facet set, the facets of every face, the topology check of a
// closed solid and the facetted record in the solid's slot; tried again up
// to five times at a coarser tolerance when the counts overflow.

#include <functional>
#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/v4_face_facets.h"

struct v4_pass_result {
  int status = -1;               // 0 when the slot holds the facetted solid
  int attempts = 0;              // passes run at the given or a coarser tolerance
  int refinements = 0;           // passes of the last attempt run again finer
  double tolerance = 0;          // of the last pass
  int estimated_points = 0;      // the size estimate of the last pass
  int estimated_facets = 0;
  int topology = -1;             // check_facet_topology of the last pass (closed solids)
  std::vector<int> first_facets; // per face of the last pass
  std::vector<int> face_ids;     // the faces in order
  std::vector<int> surfaces;     // the surface of each face
  std::vector<int> edge_points;  // per edge of the last pass: its point count
  std::vector<std::vector<int>> face_edges;  // per face: its edges' rows
  std::vector<double> deviations; // per face: the largest distance of its facets from its surface
};

// One pass at `tol` into `set` (emptied first); the slot is changed only
// when every step succeeds.  0 or -1; `result` describes it.  A test may
// change the face records after the estimate through `adjust_faces`.
int run_v4_facet_attempt(GCO_block_struct* block, int solid, double tol, v4_facet_set* set,
                         v4_pass_result* result,
                         const std::function<void(face_fsurf* faces, int nfaces)>& adjust_faces = {});

// The pass with its retries: the tolerance doubles after an attempt whose
// counts overflow, five retries at most.  Within an attempt, while a face's
// facets lie farther from its surface than the attempt's tolerance, the
// facets are made again at a finer one (three times at most) before the
// slot is changed.  The facet set of the last attempt stays in `set` for
// the caller to inspect.
int run_v4_facet_pass(GCO_block_struct* block, int solid, double tol, v4_facet_set* set,
                      v4_pass_result* result);
