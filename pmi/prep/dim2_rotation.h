#pragma once
// Rotation of a DIMENSION2 about the z axis through the origin of its
// plane (texts, graphics and terminator symbols), and the extents
// attributes of the PMI preparation:
//
//   30409   VX_ATTR_FRAME_EXTENTS    class 'k', 'd', groups of six: minimum
//           corner (x, y, z), maximum corner (x, y, z); readers store the
//           dimension's own extents as its first group
//   444446  VX_ATTR_DIM_EXTENTS_ROT  class 'k', 'd', nine: the four rotated
//           corners p0 .. p3 (x, y) and the rotation angle in radians
//
// A rotation by a turns (x, y) into (x cos a - y sin a, x sin a + y cos a).

#include "gco/model/gco_block.h"
#include "gco/records/annotation_types.h"

struct DIMENSION2;

// The matrix of the rotation by `angle` radians as rotate_point reads it
// (cos, sin, 0, -sin, cos, 0, 0, 0, 1); returns cos(angle).
double rotation_matrix_z(double angle, double m[9]);
// Rotates the point in place (z taken as 0): -1 for a null point, else 0.
int apply_rotation(const double m[9], Gco_xy* p);
// The direction at `degrees` rotated by the matrix, in degrees in [0, 360).
double rotate_direction_angle(const double m[9], double degrees);

// Rotates the texts, graphics and symbols of the dimension by `angle`: 1
// when rotated; 0 without texts, or when the magnitude of the first text's
// base_angle differs from that of `angle` by more than 0.001 ("INFO :
// dim2->base_angle (%f) differs in magnitude from rotate_angle supplied
// (%f)\n" on the error channel).  Absolute sub-text origins other than
// (0, 0) and the text origins are rotated and every base_angle becomes 0.
int rotate_dim2(DIMENSION2* dim, double angle);
// The graphics items, or the terminator symbols, from index `first` on.
// Lines turn both ends, arcs their centre and their angles (the sweep is
// kept, so that a full circle stays one and no arc turns backwards); other
// forms are left as they are ("INFO : Unsupported dim2 graphics sub_type
// (%d) for rotation\n" on the error channel).  Return 0.
int rotate_dim2_graphics(DIMENSION2* dim, int first, double angle);
int rotate_dim2_symbols(DIMENSION2* dim, int first, double angle);

// Rotates the corners in values[0..7], sets values[8] to the angle and
// writes them as the slot's VX_ATTR_DIM_EXTENTS_ROT attribute (the matrix
// is written on the debug channel first); the result of
// put_dim_extent_rot_attr.
int rotate_dim_extents(HEntity_definition* slots, int gco_id, double angle, double values[9]);
// The nine values overwrite the slot's 444446 'd' row, or a row is
// appended: 0, or -1 when memory runs out ("Error: in malloc/realloc for
// VX_ATTR_DIM_EXTENTS_ROT attr\n" on the error channel).
int put_dim_extent_rot_attr(HEntity_definition* slots, int gco_id, const double values[9]);
// Appends the box to the slot's 30409 row (six more values), or appends a
// row of its own: 0, or -1 when memory runs out or the row is full ("Error:
// in malloc/realloc for VX_ATTR_FRAME_EXTENTS attr\n" on the error
// channel).
int put_frame_extent_attr(HEntity_definition* slots, int gco_id, const Gco_xyz* min,
                          const Gco_xyz* max);
// 1 with a new copy (gco_malloc, the caller frees it with gco_free) of all
// values of the slot's first 30409 'd' row and the number of whole boxes in
// it; 0 without such a row.
int get_extent_boxes(HEntity_definition* slots, int gco_id, int* nboxes, double** values);
