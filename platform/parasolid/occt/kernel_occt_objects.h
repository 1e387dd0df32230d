#pragma once
// The Open CASCADE objects of the kernel's records, shared by the layer's
// *_occt.cpp sources (the only sources that include this header).

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/store/store.h"

// A 3D curve record (a trimmed curve: its basis) as a Geom curve; null for
// an SP curve or no curve.
Handle(Geom_Curve) occt_curve_of(const Store& store, int tag);
// A surface record as a Geom surface; null for no surface.
Handle(Geom_Surface) occt_surface_of(const Store& store, int tag);
// The kernel's (u, v) of a surface as Open CASCADE's, and back.
gp_Pnt2d occt_uv(const Store_object& surface, double u, double v);
gp_Pnt2d kernel_uv(const Store_object& surface, double u, double v);
// A B-curve record of an Open CASCADE B-curve (periodic ones made
// non-periodic).
Store_object occt_bcurve_record(const Handle(Geom_BSplineCurve)& curve);
// The parameter curve of an SP curve (or of the SP curve a trimmed curve
// is a piece of) in Open CASCADE's (u, v) of its surface; null for others.
Handle(Geom2d_BSplineCurve) occt_uv_curve(const Store& store, int spcurve);
// A 3D curve over its range as a bounded, non-periodic B-curve; null for
// an SP curve.
Handle(Geom_BSplineCurve) occt_bounded_bspline(const Store& store, int curve);

// A body converted into a shape, with the kernel tag of each sub-shape
// (seam edges map to their face).
struct Kernel_shape {
  TopoDS_Shape shape;
  std::map<const TopoDS_TShape*, int> tag_of;
  std::map<int, TopoDS_Vertex> vertices;
  std::map<int, TopoDS_Edge> edges;
  std::map<int, bool> along;   // an edge's shape runs the kernel edge's way
  std::map<int, TopoDS_Face> faces;
  std::map<int, Kernel_edge_piece> pieces;  // edges with a curve of their own
  std::map<int, int> fin_of;   // edges with their geometry on fins: the fin it is made from
  std::map<int, std::array<double, 2>> gaps;  // of an edge's start and end vertex from its curve
  std::map<int, double> vertex_tolerance;
  std::map<int, Handle(Geom_Surface)> surfaces;  // one object per surface record
  // Faces made on a surface of their own, the same as their record's in
  // another frame (a sphere about the axis of its boundary circles).
  std::map<int, Handle(Geom_Surface)> turned;
  std::set<int> backs;  // rubber faces left out as the backs of faces with geometry
  // A solid of several outer shells: its shells by lump, each outer shell
  // first (empty for a solid of one).
  std::vector<std::vector<int>> lumps;
  int body = 0;
  int failed = 0;  // the entity a failed conversion could not make
  // The areas of its faces once asked (occt_face_area's quick rule), kept
  // with the conversion: see kernel_face_area.
  mutable std::map<int, double> areas;
  // The signed volume each shell of a solid encloses, once asked.
  mutable std::optional<std::map<int, double>> shell_volumes;
};

// Converts a body of the session: 0, or a failure code (KERNEL_BODY_INCOMPLETE
// when geometry is missing, KERNEL_UNBOUNDED for a face without loops on an
// unbounded surface, KERNEL_NOT_OFFERED for topology the conversion does not
// take; shape.failed names the entity).  Open CASCADE exceptions pass out.
//   solid    a solid of one shell per shell (the first the outer one); a
//            body of several outer shells a compound of solids, one per
//            outer shell with the voids inside it (occt_shell_lumps)
//   sheet    a shell (a compound of shells when there are several)
//   wire     a compound of its edges
//   minimum  a compound of its vertex
int kernel_convert_body(int body, Kernel_shape& shape);
// The conversion of the body as the session holds it now, kept for the
// enquiries that follow (the faces of one body asked one after the other):
// converted again only after an entity of the session changed (new ones
// made aside) or for another body.  0 with *shape (valid until the next call), or the
// conversion's code (nothing kept; *failed, when given, the entity it could
// not make, as Kernel_shape::failed).  Open CASCADE exceptions pass out.
int kernel_converted_body(int body, const Kernel_shape** shape, int* failed = nullptr);
// The area a face of a converted body bounds on its surface, from the
// integration of `tolerance` (0: a quick fixed rule), in the square of the
// kernel's units: below 0 (by more than the resolution's square) when its
// loops run clockwise about its normal, round the rest of the surface.
double occt_face_area(const TopoDS_Face& face, double tolerance = 0);
// occt_face_area of a face of a converted body by the quick rule, kept with
// the conversion for the next to ask (the volume's test of the faces, then
// the check's).
double kernel_face_area(const Kernel_shape& shape, int face);
bool occt_face_runs_clockwise(double area);
// The relative error bound the mass-property integration is held to for a
// caller's accuracy in (0, 1]: 1 - accuracy, but never coarser than 1e-7
// nor finer than 1e-9.  A coarse bound lets the adaptive Gauss-Kronrod
// rule stop at its first spans on curved faces (at 0.95 a torus's volume
// came out 6e-5 off and its moments 2%), where a fine one costs a few more
// points on each face.
double occt_mass_bound(double accuracy);
// The box of a face's (u, v) in Open CASCADE's parameters of its surface:
// the face's own extent (its edges' parameter curves, not their control
// polygons), within BRepTools::UVBounds's box, which it falls back on.
void occt_face_uv_bounds(const TopoDS_Face& face, double& u0, double& u1, double& v0, double& v1);
// Closed shells grouped into lumps: each shell enclosing a positive volume
// with the shells of negative volume inside it (by a point on each), in
// the order of the outer shells, each outer shell first.  Fewer than two
// outer shells make one lump of all the shells in their order.
std::vector<std::vector<std::size_t>> occt_shell_lumps(const std::vector<TopoDS_Shell>& shells);
// The kernel tag of a sub-shape of a converted body, or 0.
int kernel_shape_tag(const Kernel_shape& shape, const TopoDS_Shape& sub);
// The point of a vertex of the session (the origin when it has none).
gp_Pnt kernel_vertex_gp(int vertex);
// A point on the boundary of a shape: the middle of its first face's first
// edge, or for a face without edges (a whole closed surface) the middle of
// its parameter box; false without faces.
bool occt_point_on_shape(const TopoDS_Shape& shape, gp_Pnt* point);
