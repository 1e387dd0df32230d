#pragma once
// What a face of a kernel body answers about its surface: its analytic
// data, its (u, v) box and the point, derivatives and normal at a (u, v).
//
// Parameters are the kernel's own of the face's surface (kernel_geometry.h:
// analytic surfaces have u around the axis in radians and v along it;
// lengths among them are in metres), the same in both routines that take
// or give them; points, directions and radii are in part units.  Faces of
// another part than the work part are answered too.

#include "platform/nxopen/api/uf_types.h"

// The face type (UF_MODL_ask_face_type), a point and a direction (a plane:
// its origin and the face's surface normal; a cylinder or cone: a point on
// the axis and the axis; a sphere: its centre and its axis; a torus: its
// centre and axis; other surfaces: zeros), the box of the face's surface
// points over its (u, v) box at 9 x 9 samples (x, y, z low, then high;
// chosen: the trimmed face may be smaller), the radius (cylinder, cone at
// the point, sphere, torus major; 0 otherwise), rad_data (the cone's half
// angle in radians, the torus's minor radius; 0 otherwise) and norm_dir, 1
// when the face's normal is its surface's, -1 when it runs against it.
int UF_MODL_ask_face_data(tag_t face, int* type, double point[3], double dir[3], double box[6], double* radius,
                          double* rad_data, int* norm_dir);
// The face's (u, v) box: u low, u high, v low, v high.
int UF_MODL_ask_face_uv_minmax(tag_t face, double uv_min_max[4]);
// At param (u, v): the point, the first (u1, v1) and second (u2, v2)
// derivatives by central differences of the kernel's points (steps of
// 1e-5 of the box's sides), the unit normal of the face (the surface's
// du x dv, turned with the face's sense) and the principal radii, which
// are not computed here (both 0).  UF_ERR_DEGENERATE where du x dv
// vanishes.
int UF_MODL_ask_face_props(tag_t face, const double param[2], double point[3], double u1[3], double v1[3],
                           double u2[3], double v2[3], double unit_norm[3], double radii[2]);

// The point of the face nearest to ref_point (part units) and the face's
// surface parameters there (the kernel's, as UF_MODL_ask_face_props takes
// them).
int UF_MODL_ask_face_parm(tag_t face, const double ref_point[3], double param[2], double face_point[3]);
// The box of a body or face about its geometry (x, y, z low, then high;
// part units); a face's box is that of the trimmed face.  Other objects:
// UF_ERR_WRONG_CLASS.
int UF_MODL_ask_bounding_box(tag_t object, double bounding_box[6]);
