#pragma once
// How the store keeps the centrelines of uf_drafting_centerlines.h and the
// point aids of uf_drafting_point_aids.h (not for callers).  After the common two properties:
//   2 i1  its subtype
//   3 r   its extension, then x y z of each point
#include <cstddef>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"
#include "platform/store/store.h"

// One item a centreline draws: a line (its segments, x1 y1 x2 y2 each) or
// an arc (centre, radius, start and end angle in radians).
struct Nx_centerline_piece {
  bool arc = false;
  std::vector<double> segments;
  double centre[2] = {0, 0};
  double radius = 0, start = 0, end = 0;
};

// The circle about c through the plane point q[2], q[3] (q: x y each, n
// points): whole, or from the second point's angle to the last one's
// (counter-clockwise) run on at both ends by an arc of length `run`.
Nx_centerline_piece nx_circle_through_points(const double c[2], const double* q, int n, bool whole, double run);

// The values of a centreline: 0 or the status.
int nx_check_centerline(const Store_object& object);
int nx_centerline_subtype(const Store_object& object);
// Its points (x y z each) as kept.
std::vector<double> nx_centerline_points(const Store_object& object);
// What it draws from its points as seen in the drafting plane (x y each,
// in order) with its extension times `scale`, a centre mark's arms along
// the plane's X turned to (cos, sin) `turn` and its Y turned alike.
void nx_centerline_pieces(const Store_object& object, const std::vector<double>& plane_points, double scale,
                          const double turn[2], std::vector<Nx_centerline_piece>& pieces);
// Its object-details lines after the type line ("" for none).
std::string nx_centerline_details(const Store_object& object);

// A centreline record (point_aid false) or a point aid's (true) made by
// the routine in the work part: 0 or the status, nothing made on failure.
int nx_add_centerline_record(const char* routine, bool point_aid, int subtype, int point_count, const double points[],
                             double extension, tag_t* made);
// The point aids (nx_point_aids.cpp): whether the subtype is one, the
// check of its values (size, then x y z of each point): 0 or
// UF_ERR_BAD_VALUE, and what it draws, as nx_centerline_pieces.
bool nx_point_aid_subtype(int subtype);
int nx_check_point_aid_values(int subtype, const double* values, std::size_t count);
void nx_point_aid_pieces(int subtype, double size, const std::vector<double>& plane_points, const double turn[2],
                         std::vector<Nx_centerline_piece>& pieces);
