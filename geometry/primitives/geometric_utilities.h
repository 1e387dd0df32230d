#pragma once
// Small geometric operations that the fixers, readers and writers share:
// an identity orientation, the gco id range of a face with its topology, the
// comparison of two plane frames, the point where three planes meet and the
// frame axes of a primitive.

struct GCO_block_struct;
struct PLANE;
struct STRING;

// Sets the 3 by 3 matrix (row by row) to the identity.
void init_identity_matrix(double matrix[9]);

// The lowest and highest gco id that the FACE in slot `face_id` and its
// sub-entities use: the face itself, its surface, and for every use of its
// curve lists the edge (with its curve and its two vertices) or, for a
// negative use, the vertex of a vertex loop; uses of 0 are skipped.  Ids of
// 0 or less (no surface, no curve, no vertex) widen nothing, nor does a use
// that names no EDGE of the block beyond the use's own id.  A slot that
// holds no FACE gives its own id for both.
void get_entity_id_range(const GCO_block_struct* block, int face_id, int* low, int* high);

// Compares the frames of two planes (origin, u and v; the normal is u x v):
// 1 when every component of the origins and of both vectors agrees within
// `tol`; otherwise, with both normals formed (cross_product_tol at `tol`)
// and parallel within 1e-5, 2 when the origins lie within `tol` of one
// plane along the first normal (the same plane) and 3 when they do not
// (parallel planes apart); 0 when the normals are not parallel or cannot be
// formed.
int same_axis_tol(const PLANE* a, const PLANE* b, double tol);

// The point where the three planes (a point and a unit normal each) meet,
// by elimination over the equations n_i . X = n_i . p_i ordered so that
// large coefficients stand on the diagonal.  0 with the point; -1 when two
// of the normals are parallel (their |cos| within 5e-5 of 1) or the
// equations have no single solution.
int intersect_planes_point(const double p1[3], const double n1[3], const double p2[3],
                           const double n2[3], const double p3[3], const double n3[3],
                           double point[3]);

// The first axis X = A x N and the normal N = P x Q of a primitive's frame
// (its axis A and the two directions P and Q of its contour), each made
// unit (left as they are when shorter than 1e-10).
void compute_frame_axes(const double axis[3], const double p[3], const double q[3], double x_axis[3],
                        double normal[3]);

// The first two points of a string's first section: false when it has none.
bool first_segment(const STRING* string, double first[3], double second[3]);
// The two points of a string of one section of two points: false for any
// other string.
bool two_point_string(const STRING* string, double first[3], double second[3]);

struct TCYLINDER;
// The sweep direction of a tabulated cylinder: the unit vector from the
// first to the second point of its directrix, with the dot products of
// that direction with the two points as low and high.  0, or -1 (outputs
// unset) when the directrix is not a STRING of one section of two points
// or those points lie closer than 1e-8.
int tcyl_direction(const TCYLINDER* tcylinder, double direction[3], double* low, double* high);
