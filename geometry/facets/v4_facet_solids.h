#pragma once
// The facet set of a solid checked as a closed surface and turned into the
// solid's facetted record (FCETSOL) within CATIA V4's limits: the
// geometric check of every facet, the edge topology check and the record
// made in the solid's slot.

#include <functional>

#include "gco/model/gco_block.h"
#include "geometry/facets/v4_face_facets.h"

// The largest point and facet count of a facetted solid sent to CATIA V4,
// and the most directed facet edges the topology check takes.
constexpr int kV4MaxSolidPoints = 32767;
constexpr int kV4MaxSolidFacets = 32767;
constexpr int kV4MaxFacetEdges = 65536;

// The distance of points a and b of the set, also into *distance.
double facet_point_distance(const v4_facet_set* set, int a, int b, double* distance);

// The geometric check of every facet: every loop of a facet of more than
// three points plane, simple and turning the right way (all problems
// reported); a triangle's normal turned or made unit in place where it
// points against its points or is not of unit length.  0, or -1 when a
// facet is bad.
int check_facet_set(v4_facet_set* set);

// 0 when the set is a closed, consistently oriented surface within the
// limits: every directed facet edge met once in each direction.  -1
// otherwise, after the messages; a set too big for the check has its
// point count raised past half its edge count when it is below that.
int check_facet_topology(v4_facet_set* set);

// Replaces the record in slot `slot` (a B-rep or open solid) by the
// facetted solid of the set, the slot turned into an FCETSOL with its ids,
// relations and attributes kept.  0, or -1 when the counts are too large
// or memory runs out (the slot unchanged).
int create_fsol_from_facets(GCO_block_struct* block, const v4_facet_set* set, int slot);

// The largest distance from the facets first .. last - 1 of the set (every
// loop a fan of triangles from its first point) to surface `surface`:
// measured at each triangle's corners, the midpoints of its sides, its
// centroid and the points of a barycentric grid of quarters, each put on
// the surface by point inversion.  -1 when a point cannot be inverted or
// the arguments are bad.
double facet_surface_deviation(GCO_block_struct* block, int surface, const v4_facet_set* set, int first,
                               int last);

struct face_fsurf;
struct ogl_edge;

// One face record per face of `face_ids` (the edge rows linked to their
// faces already, the map of `map_size` entries holding their rows): every
// face id must name a FACE inside the map whose source id is not negative
// and whose surface is a surface slot, every edge use of it an EDGE inside
// the map or 0 (a use without an edge, dropped from its loop).  A face that
// is not so writes "Error - this solid contains an invalid face - gco id
// %d", and then "Invalid solid"; -1 with no record made.  Else the records
// of the facetting set-up (check_face_parametric_edges): 0 or -1.
int build_face_facet_records(GCO_block_struct* block, const int* face_ids, int nfaces, int* map,
                             int map_size, int nedges, ogl_edge* edges, face_fsurf* faces);

// Sizes of the facet set for the faces: *points comes in as the count of
// edge points and gets the new points of the faces added, *facets the
// facet estimate (50,000 when the total exceeds it but the faces without a
// patch of their own stay below it).  On the way every edge's adjusted
// count is set afresh: a three-edge loop is turned so that its first two
// edges have the closest counts, both edges of a two-edge loop get the
// larger count (3 at least), and the opposite edges of patch faces, chained
// across neighbouring patch faces, share the largest count among them; the
// other faces but planes get their grids at `tol`.
void estimate_facet_counts(GCO_block_struct* block, int nedges, int nfaces, ogl_edge* edges,
                           face_fsurf* faces, double tol, int* points, int* facets);

// The largest distance of a solid's face facets from their surfaces: the
// facets of face f (on surface surfaces[f]) run from first_facets[f] to
// the next face's first, the last face's to the end of the set.  A face
// that cannot be measured counts nothing.
double largest_face_facet_deviation(GCO_block_struct* block, const int* surfaces, const int* first_facets,
                                    int nfaces, const v4_facet_set* set);

// How facets were made finer to keep their tolerance.
struct Facet_refinement {
  int refinements = 0;   // finer attempts kept
  double tolerance = 0;  // of the attempt whose facets were kept
  double worst = 0;      // their largest deviation from their surfaces
};

// The facet tolerance kept as a promise: `attempt(t, &worst)` makes the
// facets at tolerance t, sets the largest distance of those facets from
// their surfaces and returns 0, or non-zero when it could not make them.
// It runs at `tol` and, while the facets lie farther than `tol` from their
// surfaces, again at the last tolerance times 0.9 * tol / worst (the
// deviation shrinks about as the tolerance does), three times at most.  A
// finer attempt that fails gives way to the last tolerance that held, run
// again so that its facets are the attempt's last.  0 when the last run
// made facets; otherwise the failing result of the first attempt (or of
// the run again).  `out` may be null.
int refine_facets_within_tolerance(double tol, const std::function<int(double tol, double* worst)>& attempt,
                                   Facet_refinement* out);
