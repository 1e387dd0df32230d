#pragma once
// The faces, surfaces, projected curves and (u, v) curves of a projection
// primitive's B-rep: a copy of the projected face and of its surface, the
// projection plane with the face's image on it, and one side face per edge
// that does not lie in the plane (planar where the edge and its image span
// a plane, ruled otherwise).  The solid, the edges, the 3D curves of the
// face's own edges and of the side edges and the vertices are made by
// project_face_to_brep (projection_solids.h).
//
// The slot layout, i the face's edge uses with an edge (its vertices), d
// the side faces, e the vertices off the plane:
//   0                 the BREPSOL, one shell of d + 2 faces
//   1, 2              the copied surface and face
//   3, 4              the projection PLANE and the projected face
//   5 + 2m, 6 + 2m    surface and face of side face m
//   2d + 5 + k        the face's edge k (k = 0 .. i - 1, list order)
//   2d + 5 + i + m    the projected edge of side face m
//   2d + 5 + i + d + j  the side edge of off-plane vertex j
//   then the curves of those edges in the same order, then the i face
//   vertices (the start of each edge use) and the e projected vertices.
// Every id written into the records is a slot index of this layout.
#include <vector>

struct FACE;
struct GCO_block_struct;
struct HEntity_definition;
struct PCURVE;
struct PPROJ;
struct STRING;

// The per-vertex flags and counts of one projection.  Entry k is the k-th
// edge use of the face with an edge id above 0, in list order; `use` its
// index in the face's use arrays, `next` the entry whose start vertex ends
// it (the loop's first for its last), `a` its direction flag.
struct Projection_layout {
  int i = 0, d = 0, e = 0;
  std::vector<int> use, next, a;
  std::vector<int> p;          // 1 when the edge gets a side face
  std::vector<int> q;          // 1 when its start vertex lies off the plane
  std::vector<int> side_face;  // m of the entry's side face, -1 without one
  std::vector<int> side_edge;  // j of its start vertex's side edge, -1 without one
  int s = 1;                   // +1 when the plane lies along +v from the face

  // Slot ids of the layout above.
  int count() const { return 3 * i + 3 * e + 4 * d + 5; }
  int face_edge(int k) const { return 2 * d + 5 + k; }
  int projected_edge(int k) const {
    return side_face[k] < 0 ? face_edge(k) : 2 * d + 5 + i + side_face[k];
  }
  // The side edge at entry k's start vertex, 0 when it lies on the plane.
  int side_edge_id(int k) const { return side_edge[k] < 0 ? 0 : 2 * d + 5 + i + d + side_edge[k]; }
  int curve_of(int edge) const { return edge + i + d + e; }
  int vertex(int k) const { return 2 * d + 5 + 2 * (i + d + e) + k; }
  int projected_vertex(int k) const {
    return side_edge[k] < 0 ? vertex(k) : 2 * d + 5 + 2 * (i + d + e) + i + side_edge[k];
  }
};

// The STRING's first section projected along D onto the plane through O
// with normal N: `uv` the degree-1 PCURVE through the points' (X, Y)
// coordinates taken in the direction a (from the last point when a < 1),
// knots 0, 1, ..., and with `make_3d` `curve` the STRING of the projected
// points in the string's own order.  0; -1 for a string without two points,
// a direction parallel to the plane or a record that cannot be made.
int project_string_to_plane(const STRING* string, int a, const double O[3], const double X[3],
                            const double Y[3], const double N[3], const double D[3], bool make_3d,
                            PCURVE** uv, STRING** curve);

// The same for a PCURVE: its poles (origin added) projected, weights kept;
// `uv` of the curve's degree with the poles in the direction a and the
// knots and range mirrored (u' = k_last - u) when a < 1, else moved to
// start at 0; `curve` the projected curve in its own order with its own
// knots and range, its origin its first pole.
int project_pcurve_to_plane(const PCURVE* pcurve, int a, const double O[3], const double X[3],
                            const double Y[3], const double N[3], const double D[3], bool make_3d,
                            PCURVE** uv, PCURVE** curve);

// The side face of one edge when the edge and its projection lie in one
// plane: the PLANE through the edge's first point with normal M = E1 x E2
// (E1 the edge's chord taken along the loop, E2 towards the middle of the
// projection), its FACE listing the edge ids of `edges` that exist (face
// edge a, side edge at the end +1, projected edge -a, side edge at the
// start -1) with their (u, v) curves, face direction `sense`.  -1 when the
// edge is not planar (interior poles or projection farther than 0.01 mm
// from the plane) or the plane cannot be found: the ruled form is then
// used.  The STRING form takes a two-point string and skips the planarity
// test.
int create_planar_side_face(const STRING* edge, const STRING* projected, int a, int surface_slot,
                            const int edges[4], int sense, void** surface, FACE** face);
int create_planar_side_face(const PCURVE* edge, const PCURVE* projected, int a, int surface_slot,
                            const int edges[4], int sense, void** surface, FACE** face);

// The ruled side face: a PSURFACE of two rows, row 0 the edge's poles (or
// points) along the loop, row 1 its projection's, degree 1 across, origin
// the edge's start; the FACE with the four edge ids (a missing side edge
// 0) and (u, v) lines round (0, 0), (K, 0), (K, 1), (0, 1), face direction
// `sense`.  0; -1 when a record cannot be made.
int create_ruled_side_face(const STRING* edge, const STRING* projected, int a, int surface_slot,
                           const int edges[4], int sense, void** surface, FACE** face);
int create_ruled_side_face(const PCURVE* edge, const PCURVE* projected, int a, int surface_slot,
                           const int edges[4], int sense, void** surface, FACE** face);

// Slots 1 to 4 of `out` and, for every edge, its (u, v) curve on the plane
// and (with a side face) its projected curve in the projected edge's curve
// slot; the face is read from `block`.  The orientation of the side faces
// goes to `sense`.  0; -1 after "Project face - base surface %d\n" and "
// unsupported face type %d\n" for a face on a surface other than PSURFACE
// or PLANE, after "Unsupported face edge geometry curve " and " type %d
// curve %d\n" for an edge curve other than STRING or PCURVE, or when a
// record cannot be made.
int create_projection_end_faces(const PPROJ* projection, const FACE* face,
                                const Projection_layout& layout, GCO_block_struct* block,
                                GCO_block_struct* out, int* sense);

// The end faces, then the side faces in the order of the face's edges.  0
// or -1 (after "Unsupported project face edge curve %d" and " type %d\n"
// for a side edge curve other than STRING or PCURVE).
int create_projection_faces(const PPROJ* projection, const FACE* face,
                            const Projection_layout& layout, GCO_block_struct* block,
                            GCO_block_struct* out);
