#pragma once
// Facets of the faces of a body.  Conventions as in kernel_session.h; the
// routine's name is this kernel's own.
//
// Every face of a solid or sheet body is covered by triangles whose
// corners lie on the face and whose edges leave it by at most the chord
// tolerance (metres, above 0) and turn its normal by at most the angle
// tolerance (radians, above 0 and below pi), the facets of two faces
// sharing their points along a common edge: the kernel's own grids where
// every face is on a plane or a surface of revolution bounded by circles
// about its axis (the solid primitives' faces), else Open CASCADE's
// incremental mesher over the body's converted shape.

#include <vector>

struct Kernel_face_facets {
  int face = 0;                  // the kernel face
  std::vector<double> points;    // x y z per point, metres
  std::vector<double> normals;   // the face's unit normal at each point (away from a solid's material)
  std::vector<int> triangles;    // three point indices each, anticlockwise seen against the normals
};

// The facets of every face of the body, in the order of the body's faces
// (IDCOEN's): wire and minimum bodies KERNEL_NOT_OFFERED; a face the mesher
// leaves without facets KERNEL_EVALUATION_FAILED.
int PK_BODY_make_face_facets(int body, double chord_tolerance, double angle_tolerance,
                             std::vector<Kernel_face_facets>* faces);
