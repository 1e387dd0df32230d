#pragma once
// How the store keeps the dimensions of uf_drafting_dims.h, their ordinate
// origins and margins (not for callers).
//
// A dimension made on associated objects is a dimension object whose
// integers are more than the three of a plain linear one
// (nx_create_linear_dimension); its four properties after the common two:
//   ints   subtype, 1 for a reference dimension (0), decimal places (0 to
//          6), object count n (1 to 3), text placement (0, or 1 or 2 for an
//          ordinate dimension), 1 when it lies in the WCS plane (0 the
//          sheet), the counts of extension-line segments, dimension-line
//          segments, arcs (0 or 1) and arrows, then per object its
//          association type and modifier
//   reals  origin (x, y, z as given), arrowhead size, arrowhead included
//          angle (degrees), character size, value (part units; degrees for
//          an angular one), the plane (origin, X, Y: 9; the sheet's is 0 0
//          0 1 0 0 0 1 0), dogleg angle and distance, text origin (x, y in
//          the plane), per object its drawing position (3), then the
//          extension and dimension segments (x1 y1 x2 y2 each), the arc
//          (centre x y, radius, start and end angle in radians) and the
//          arrows (tip x y, angle in radians)
//   links  the margin of an ordinate dimension (0 for the others), then per
//          object the object, its view and its second object (0: none)
//   text   the text it shows
// then its inspection type (nx_dim_inspection.cpp).
//
// An ordinate origin (ord_origin): l1 the origin's object (0: none), l1 its
// view, l1 its second object; i4 association type, modifier, quadrant,
// display, i1 symbol; r3 its drawing position, r2 its point in the plane,
// i1 1 in the WCS plane.  Its name is the object's name.
// An ordinate margin (ord_margin): l1 its origin, i1 its type, r5 its
// point (x, y in the plane), direction (unit x, y), offset.
#include <string>
#include <vector>

#include "platform/store/store.h"

struct Nx_part;
struct UF_DRF_ordorigin_info_t;

// One item of a dimension's annotation data, in cycle order.
struct Nx_dim_item {
  int type = 0;  // UF_DRF_ann_lines ...
  int form = 0;
  double origin[2] = {0, 0};
  double radius_angle = 0;
  std::vector<double> segments;  // lines: x1 y1 x2 y2 each; arcs: start, end angle
  double arrow_size = 0, arrow_angle = 0;
  std::string text;  // a text item's line
};

// Whether a dimension object is one of uf_drafting_dims.h.
bool nx_is_attached_dimension(const Store_object& o);
// Its items: 0, or UF_ERR_BAD_VALUE for a record that does not hold.
int nx_attached_dimension_items(const Store_object& o, std::vector<Nx_dim_item>& items);
// Its origin for UF_DRF_ask_dim_info (3D in the WCS plane, else on the
// sheet with z 0).
void nx_attached_dimension_origin(const Store_object& o, double origin[3]);
// A point of its plane coordinates: in the model when made in the WCS
// plane, else on the sheet with z 0.
void nx_attached_dimension_point(const Store_object& o, double x, double y, double out[3]);
// The WCS plane it was made in (origin, X, Y): false for one on a sheet.
bool nx_attached_dimension_plane(const Store_object& o, double plane[9]);
// The origin of a dimension or ordinate origin (a tag), as its dimension
// information gives it: 0, or the status of a tag that is neither.
int nx_dimension_origin(unsigned tag, double origin[3]);
// The checks of the part file's loader: 0 or the status.
int nx_check_attached_dimension(const Store& store, const Store_object& o);
int nx_check_ord_origin(const Store& store, const Store_object& o);
int nx_check_ord_margin(const Store& store, const Store_object& o);
// An ordinate origin's point for UF_DRF_ask_dim_info, and its information
// (handed out: 0, or UF_ERR_BAD_VALUE when out of memory).
void nx_ord_origin_point(const Store_object& o, double origin[3]);
// An ordinate margin's point (in its origin's plane, z 0).
void nx_ord_margin_point(const Store_object& margin, double point[3]);
int nx_ord_origin_info(const Nx_part& part, int local, UF_DRF_ordorigin_info_t* info);
// An associated-object record as a dimension keeps it.
struct Nx_kept_object {
  int type = 0, modifier = 0;
  int object = 0, view = 0, object2 = 0;  // store tags
  double position[3] = {0, 0, 0};
};
std::vector<Nx_kept_object> nx_attached_dimension_objects(const Store_object& o);
