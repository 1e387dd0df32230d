#pragma once
// History nodes of CATIA V4 solids: the node record walk shared by every
// primitive reader, the placement of points and vectors by a node's
// transform, and the five analytic primitives (cuboid, sphere, cylinder,
// cone, torus) into placed PRIMSOL entities.
#include <vector>

#include "gco/model/gco_block.h"

// The node record (the kind-14 sub-record, from its first header word) of
// the node element whose Data pointer is `node`, following continuation
// entries; the Index entry (word position) in use goes to `entry`.  0;
// 1991 not found within the walk bound (also for a bound below 2); 1992 a
// broken segment or continuation; 1999 a continuation without Data.
int read_node_record(int node, std::vector<unsigned char>& record, int* entry = nullptr);

// The model double at word k of a node record: false when it lies outside.
bool node_real(const std::vector<unsigned char>& record, int k, double* value);

// A point (with the translation) or a vector placed by a 12-value
// transform, its 3x3 part stored by columns.
void place_point(const double t[12], const double in[3], double out[3]);
void place_vector(const double t[12], const double in[3], double out[3]);

// The node records of the five analytic primitives, as native numbers.
// The cuboid's centre and edge vectors are given as its corner, the unit
// directions of its edges and their lengths.
struct Cuboid_record {
  double corner[3];
  double directions[3][3];
  double lengths[3];
  double further;  // carried unchanged
};
struct Sphere_record {
  double b;  // second value, carried unchanged
  double a;  // radius
  double centre[3];
};
struct Cylinder_record {
  double b;  // second value, carried unchanged
  double a;  // radius
  double p1[3], p2[3];  // axis end points
};
struct Cone_record {
  double rb, ra;  // radii at pb and pa
  double pb[3], pa[3];
};
struct Torus_record {
  double r1, r2;
  double centre[3];
  double axis[3];
};
// The node record walk of read_node_record and the record's values: error
// 0, the walk's code, or 1992 for a record too short (and, for a cuboid, an
// edge vector of no length).
void get_cuboid_record(int model, int solid, int node, Cuboid_record& out, int& error);
void get_sphere_record(int model, int solid, int node, Sphere_record& out, int& error);
void get_cylinder_record(int model, int solid, int node, Cylinder_record& out, int& error);
void get_cone_record(int model, int solid, int node, Cone_record& out, int& error);
void get_torus_record(int model, int solid, int node, Torus_record& out, int& error);

// Readers of history types 9, 16, 17, 18 and 19: one PRIMSOL appended at
// slot `count` (advanced) with he_id the solid id; error 0, or the walk's
// code with "Error: reading cuboid data - solid %d\n" and the like.  A
// cuboid with a zero edge vector is refused (1992).
void read_cuboid_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error);
void read_sphere_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error);
void read_cylinder_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                             int& count, int& error);
void read_cone_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                         int& count, int& error);
void read_torus_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                          int& count, int& error);

// Plane frame: origin, unit u, unit v, unit normal (twelve values).
// From the nine reals of a contour plane record (stored by columns: O.x,
// U.x, V.x, O.y, ...): 0, or -1 with "Degenerate plane defined\n" when U or
// U x V is too short.
int plane_from_vectors(const double values[9], double frame[12]);
// The frame placed by a transform: 0, or -1 when the placed u and v give
// no normal.
int transform_plane_frame(const double t[12], const double in[12], double out[12]);
// A split plane's node record: its side flag (-1 reverses the second
// vector) and its contour plane record of nine reals (O, U, V by columns),
// as native numbers.  Error 0, the walk's code, or 1992 for a record too
// short.
struct Split_plane_record {
  int side;
  double values[9];
};
void get_split_plane_record(int model, int solid, int node, Split_plane_record& out, int& error);
// Reader of history type 1: a PLANE placed by traspa and then trasfc.
void read_split_plane_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                                HEntity_definition* slots, int& count, int& error);

// The node type of a node code (the node element's subtype): -1 for a code
// not in the table.
int history_node_type(int code);
// A history node (the Data pointer of its record): its node type, the colour
// index of its element's visual attributes, its primitive placement trasfc
// (the first twelve reals of its kind-2 sub-record) and its parent
// placement traspa (the inverse of its kind-34 matrix, or the identity),
// both in the model's real form, by columns.  Error 0; 3032 a code not in
// the table, or a polyhedral isolate without VX_ALLOW_CATIA_POL_ENT; 1992 no
// or a short kind-2 sub-record, or a singular kind-34 matrix; 1991 the walk
// bound reached; 1999 a continuation without Data; or the error of cirvis.
void read_solide_node(int model, int solid, int node, int& type, int& colour, double trasfc[12], double traspa[12],
                      int& error);
// The element an isolated solid node refers to (Index word 10 of the node's
// entry, then that entry's Data position): its Data pointer; 1992 no word
// 10, 1999 no Data position.
void read_isolated_solid_reference(int model, int solid, int node, int& element, int& error);
