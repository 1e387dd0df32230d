// Dimensions made on associated objects, ordinate origins and margins
// (uf_drafting_dims.h): the objects seen through their views, what each
// dimension shows worked out and kept (nx_dimensions.h), and the stored
// forms read back and checked.
#include "platform/nxopen/drafting/nx_dimensions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// The dimension's properties after the common two and the places of its
// integers and reals.
enum { p_ints = 2, p_reals = 3, p_links = 4, p_text = 5, p_inspection = 6, p_count = 7 };
// Places in the integer list. The four from i_extension to i_arrows must stay neighbours in this
// order, because decode reads the counts as i_extension + q. i_head (10) is where the type and
// modifier pairs of the objects begin. keep writes its list in the same order, so the two must
// change together.
enum {
  i_subtype = 0, i_reference, i_places, i_objects, i_placement, i_in_plane, i_extension, i_dimension, i_arcs,
  i_arrows, i_head
};
// Places in the real list: origin 0 to 2, arrow and text sizes 3 to 5, value 6, plane 7 to 15,
// dogleg 16 and 17, text position 18 and 19. From r_head (20) on, the places depend on the counts:
// object positions, extension segments, dimension segments, arc, arrows.
enum {
  r_origin = 0, r_arrow_size = 3, r_arrow_angle, r_char_size, r_value, r_plane, r_dogleg = r_plane + 9,
  r_text_at = r_dogleg + 2, r_head = r_text_at + 2
};
// The ordinate origin's and margin's properties.
enum { o_object = 2, o_view, o_object2, o_ints, o_symbol, o_position, o_point, o_in_plane, o_count };
enum { oi_type = 0, oi_modifier, oi_quadrant, oi_display };
// The five reals at m_reals are the base point x and y, the unit direction x and y, and the offset
// along the direction's left normal. They are kept in plane coordinates, not in a view's own axes.
enum { m_origin = 2, m_type, m_reals, m_count };
// Among the preferences: dimension decimal places; arrowhead size and
// included angle, dimension text size.
enum { places_at = 3, arrow_size_at = 5, arrow_angle_at = 27, dim_size_at = 32 };
enum { form_extension = 3, form_dimension = 4, form_value_text = 1 };
// The limit holds for a caller's text on the way in and again for the stored text in
// nx_check_attached_dimension. A text composed by value_text has at most 95 characters, so it
// stays under the limit by itself.
constexpr std::size_t longest_text = 132;
constexpr double pi = 3.14159265358979323846;

struct V2 {
  double x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(double k, V2 a) { return {k * a.x, k * a.y}; }
double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a, zero when they are parallel. angular_dim uses the
// size to refuse parallel lines and the sign to tell which side the arc starts from.
double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
double norm(V2 a) { return std::hypot(a.x, a.y); }
double angle_of(V2 a) { return std::atan2(a.y, a.x); }
double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// How a view takes a model point onto its plane: the view's X and Y rows
// of the point less its centre, times its scale, turned by its angle, plus
// its reference point.  A sheet view is the identity on x and y; the WCS
// plane has the WCS's origin and rows, scale 1, no turn.
struct See {
  // Besides choosing the mapping, this decides which dimensions can be made at all: records of one
  // dimension must agree on it, and an ordinate margin or dimension must agree with its ordinate
  // origin.
  bool in_plane = false;  // the WCS plane (else the sheet)
  double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, c[3] = {0, 0, 0};
  double scale = 1, turn = 0, ref[2] = {0, 0};

  // With rows X and Y, centre 0, scale 2, turn 90 degrees and reference point (100, 50), the model
  // point (2, 1, 0) gives u = 4, w = 2 and lands on (98, 54).
  V2 point(const double p[3]) const {
    const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double u = scale * dot3(x, d), w = scale * dot3(y, d);
    const double ca = std::cos(turn), sa = std::sin(turn);
    return {ref[0] + ca * u - sa * w, ref[1] + sa * u + ca * w};
  }
  // From the plane into the view's own axes, and back.
  V2 to_view(V2 p) const {
    // Takes off the reference point and the turn but leaves the scale in: (98, 54) from the
    // example above comes back as (4, 2), not (2, 1). Lengths measured in these axes must
    // therefore be divided by the scale to become model lengths, which the builders do when they
    // set the value.
    const double ca = std::cos(turn), sa = std::sin(turn);
    const V2 d = {p.x - ref[0], p.y - ref[1]};
    return {ca * d.x + sa * d.y, -sa * d.x + ca * d.y};
  }
  // The exact inverse of to_view, so it does not multiply by the scale again. keep sends the
  // points of a new dimension through it before they are stored.
  V2 to_plane(V2 v) const {
    const double ca = std::cos(turn), sa = std::sin(turn);
    return {ref[0] + ca * v.x - sa * v.y, ref[1] + sa * v.x + ca * v.y};
  }
  // The cross product of the X and Y rows. resolve compares it with an arc's normal to learn
  // whether the arc is seen from its front or its back.
  void normal(double z[3]) const {
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
  }
};

// The WCS of the part: origin and rows X, Y, Z.
const double* wcs_values(const Nx_part& part) {
  // The result points into the stored WCS object and is no copy. see_of copies the nine values out
  // at once.
  const auto& wcs = part.kind_locals[nx_wcs];
  if (wcs.empty()) return nullptr;
  return store_find(part.store, wcs.begin()->second)->properties[nx_p_first].reals.data();
}

// How a record's view sees: 0 or the status.
int see_of(const Nx_part& part, tag_t view_tag, See& see) {
  see = See{};
  int view = 0;
  if (view_tag == NULL_TAG) {
    // Without a view in the record, the current drawing's sheet view is meant while a drawing is
    // displayed. Otherwise view stays 0, which leads below to the WCS plane.
    if (nx_session().display_state == 2 && part.drafting.current_drawing != NULL_TAG) {
      std::string sheet = store_find(part.store, part.locals.at(part.drafting.current_drawing))->properties[nx_p_name].text;
      sheet += "@0";
      view = nx_view_by_name(part, sheet);
    }
  } else {
    Nx_part* owner;
    if (int s = nx_find_kind(view_tag, nx_view, owner, view)) return s;
    if (owner != &part) return UF_ERR_BAD_VALUE;
  }
  // A view of 0, or one without view data, gets member -1 and is treated as the WCS plane. Member
  // 0 is a sheet view and keeps the identity that See starts with. A positive member goes on to
  // read the view's own matrix, centre, scale and angle.
  const int data = view ? nx_view_data_of(part, view) : 0;
  const int member = data ? store_find(part.store, data)->properties[vd_ints].ints[vi_member] : -1;
  if (member == 0) return 0;  // a sheet view: drawing coordinates as they are
  if (member < 0) {
    const double* w = wcs_values(part);
    if (!w) return UF_ERR_NO_PART;
    see.in_plane = true;
    std::copy_n(w, 3, see.c);
    std::copy_n(w + 3, 3, see.x);
    std::copy_n(w + 6, 3, see.y);
    return 0;
  }
  const Store_object& v = *store_find(part.store, view);
  // The first six reals of the matrix are the X and Y rows. The third row is not needed, since See
  // derives the normal from these two.
  const auto& m = v.properties[nx_p_first].reals;
  const auto& centre = v.properties[nx_p_first + 1].reals;
  const auto& r = store_find(part.store, data)->properties[vd_reals].reals;
  std::copy_n(m.begin(), 3, see.x);
  std::copy_n(m.begin() + 3, 3, see.y);
  std::copy_n(centre.begin(), 3, see.c);
  see.scale = r[vr_scale];
  // The angle is stored in degrees, while See works in radians throughout.
  see.turn = r[vr_angle] * pi / 180;
  see.ref[0] = r[vr_ref_x];
  see.ref[1] = r[vr_ref_y];
  return 0;
}

// An associated object as the dimension's first view sees it (the view's
// own axes, scaled).
struct Attach {
  // What the builders may do with the object. A line or arc reaches them as such when it is taken
  // whole; a chosen end arrives as a point. An ellipse or spline taken whole becomes a curve,
  // which none of the builders accepts as a point, line or arc.
  enum Kind { point, line, arc, curve } kind = point;
  V2 p, a, b;            // the point; a curve's ends
  V2 centre;             // an arc's
  double radius = 0;     // an arc's, part units
  // The radius times the scale of the record's own view. Drawing steps use it to find the arc on
  // the plane, while the shown value comes from the unscaled radius. A radius of 5 at scale 2 is
  // drawn 10 from the centre and reads 5.
  double seen_radius = 0;
  double start = 0, sweep = 0;  // an arc's ends as seen: counter-clockwise from start
  double model_sweep = 0;
  bool whole = false;    // type 1 without modifier, 3: the object itself
  bool straight = false; // a line (its ends in a and b)
};

// Where a model point lies in the frame's view axes.
V2 in_frame(const See& own, const See& frame, const double p[3]) { return frame.to_view(own.point(p)); }

// An edge without a usable curve is reported as the wrong class, whatever nx_edge_curve returned,
// so a caller sees the same status as for an object of an unsuitable kind. For the other curve
// kinds the status of nx_curve_of is passed on.
int curve_of(const Nx_part& part, int local, Nx_curve& curve) {
  const int kind = store_find(part.store, local)->type;
  if (kind == nx_edge) return nx_edge_curve(part, local, curve) == 0 ? 0 : UF_ERR_WRONG_CLASS;
  if (kind == nx_line || kind == nx_arc || kind == nx_conic || kind == nx_spline) return nx_curve_of(part, local, curve);
  return UF_ERR_WRONG_CLASS;
}

// Distance from p to the segment ab.
double to_segment(V2 p, V2 a, V2 b) {
  const V2 d = b - a;
  // A segment of no length would divide by zero, so t stays 0 and the distance is the one to its
  // start. Clamping t to 0 to 1 keeps the nearest point between the ends.
  const double l2 = dot(d, d);
  const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
  return norm(p - (a + t * d));
}

// The edge a face stands for, as the record's view sees the face: among
// its edges whose curves the layer takes (lines, circles, ellipses; only
// circles for association types 2 and 3) the one seen longest; among
// edges seen as long (within 1e-6 of the length), the one nearest to the
// record's drawing position; then the first in the face's order.  0 with
// the edge's store tag, or the status (UF_ERR_WRONG_CLASS: no edge fits).
int face_edge_of(const Nx_part& part, const UF_DRF_object_t& r, const See& own, const See& frame, int& edge) {
  edge = 0;
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_ask_face_edges(r.object_tag, &list)) return s;
  // The tags are copied before the list is deleted, because the loop below still needs them.
  const std::vector<tag_t> tags = list->items;
  UF_MODL_delete_list(&list);
  const V2 pick = frame.to_view({r.assoc_dwg_pos[0], r.assoc_dwg_pos[1]});
  // Each edge is measured as 64 chords between 65 evenly spaced parameters. A circle therefore
  // comes out slightly short, but equal circles come out equally short, so comparing them still
  // works.
  constexpr int steps = 64;
  double best_length = -1, best_near = 0;
  for (tag_t t : tags) {
    // An edge that has no entry in this part, or whose curve cannot be taken, is passed over
    // rather than ending the search. The search fails only when no edge is left.
    const auto found = part.locals.find(t);
    if (found == part.locals.end()) continue;
    Nx_curve curve;
    if (nx_edge_curve(part, found->second, curve) != 0) continue;
    if (r.object_assoc_type != 1 && curve.kind != nx_arc) continue;
    double length = 0, nearest = 0;
    V2 last;
    for (int i = 0; i <= steps; ++i) {
      double p[3];
      nx_curve_eval(curve, curve.limits[0] + (curve.limits[1] - curve.limits[0]) * i / steps, 0, p, nullptr);
      const V2 q = in_frame(own, frame, p);
      if (i == 0) {
        nearest = norm(q - pick);
      } else {
        length += norm(q - last);
        nearest = std::min(nearest, to_segment(pick, last, q));
      }
      last = q;
    }
    // The tolerance is relative for long edges and a flat 1e-6 for those shorter than 1. With a
    // best length of 100, an edge of 100.00005 counts as equally long and wins just by lying
    // nearer to the position; one of 101 wins outright.
    const double tie = 1e-6 * std::max(1.0, std::max(length, best_length));
    if (best_length < 0 || length > best_length + tie ||
        (length >= best_length - tie && nearest < best_near - 1e-9)) {
      // An edge that ties in length and distance does not get here, because it must be nearer by
      // more than 1e-9. That keeps the first one in the face's order and makes the choice
      // repeatable.
      best_length = length;
      best_near = nearest;
      edge = found->second;
    }
  }
  return edge != 0 ? 0 : UF_ERR_WRONG_CLASS;
}

// Resolves one record: 0 with what it stands for, or the status.
int resolve(const Nx_part& part, const UF_DRF_object_t& r, const See& own, const See& frame, Attach& out,
            Nx_kept_object& kept) {
  // Both results start afresh, so kept holds 0 for each link the record does not name. The type,
  // modifier and position are copied before they are checked; they reach the store only if the
  // whole record resolves.
  out = Attach{};
  kept = Nx_kept_object{};
  kept.type = r.object_assoc_type;
  kept.modifier = r.object_assoc_modifier;
  std::copy_n(r.assoc_dwg_pos, 3, kept.position);
  if (!store_finite(r.assoc_dwg_pos, 3)) return UF_ERR_BAD_VALUE;
  if (r.object_view_tag != NULL_TAG) {
    Nx_part* owner = nullptr;
    int view = 0;
    // The status can be ignored here: see_all has already run see_of on this tag, which refuses a
    // tag that is no view or belongs to another part.
    nx_find(r.object_view_tag, owner, view);
    kept.view = view;
  }
  if (r.object2_tag != NULL_TAG) {
    Nx_part* owner;
    if (int s = nx_find(r.object2_tag, owner, kept.object2)) return s;
    if (owner != &part) return UF_ERR_BAD_VALUE;
  }
  // Type 5 stands for the drawing position itself. The object is optional: a tag that cannot be
  // found leaves the link at 0, but an object of another part is refused. The position's x and y
  // are read as plane coordinates; its third value is kept without being used.
  if (r.object_assoc_type == 5) {
    out.kind = Attach::point;
    out.p = frame.to_view({r.assoc_dwg_pos[0], r.assoc_dwg_pos[1]});
    if (r.object_tag != NULL_TAG) {
      Nx_part* owner;
      if (nx_find(r.object_tag, owner, kept.object) == 0 && owner != &part) return UF_ERR_BAD_VALUE;
    }
    return 0;
  }
  // The accepted pairs are type 1 with modifier 0, 1 or 2, type 2 with modifier 0, and type 3 with
  // modifier 50. Types 2 and 3 go on to require an arc.
  if (r.object_assoc_type < 1 || r.object_assoc_type > 3) return UF_ERR_BAD_VALUE;
  if (r.object_assoc_type == 3 && r.object_assoc_modifier != 50) return UF_ERR_BAD_VALUE;
  if (r.object_assoc_type != 3 && (r.object_assoc_modifier < 0 || r.object_assoc_modifier > 2)) return UF_ERR_BAD_VALUE;
  if (r.object_assoc_type == 2 && r.object_assoc_modifier != 0) return UF_ERR_BAD_VALUE;
  Nx_part* owner;
  int local;
  if (int s = nx_find(r.object_tag, owner, local)) return s;
  if (owner != &part) return UF_ERR_BAD_VALUE;
  kept.object = local;
  const Store_object& o = *store_find(part.store, local);
  if (o.type == nx_point) {
    if (r.object_assoc_type != 1) return UF_ERR_WRONG_CLASS;
    // A point is both its ends: modifier 0, 1 or 2 give its one position.
    out.kind = Attach::point;
    out.p = in_frame(own, frame, o.properties[nx_p_first].reals.data());
    return 0;
  }
  // For a face, the chosen edge supplies the geometry, while kept.object still names the face. The
  // stored association is thus to what the caller picked.
  int curve_local = local;
  if (o.type == nx_face) {
    if (int s = face_edge_of(part, r, own, frame, curve_local)) return s;
  }
  Nx_curve curve;
  if (int s = curve_of(part, curve_local, curve)) return s;
  double start[3], end[3];
  nx_curve_eval(curve, curve.limits[0], 0, start, nullptr);
  nx_curve_eval(curve, curve.limits[1], 0, end, nullptr);
  // Both ends are worked out for each curve, even where a single end or the whole is wanted.
  // angular_dim needs both ends of a line although its record names one of them.
  out.a = in_frame(own, frame, start);
  out.b = in_frame(own, frame, end);
  const bool is_arc = curve.kind == nx_arc;
  out.straight = curve.kind == nx_line;
  if (r.object_assoc_type != 1 && !is_arc) return UF_ERR_WRONG_CLASS;
  // Modifier 1 is the curve's start and 2 its end. The kind becomes point, yet a, b and straight
  // stay filled in, and angular_dim relies on that.
  if (r.object_assoc_type == 1 && r.object_assoc_modifier != 0) {
    out.kind = Attach::point;
    out.p = r.object_assoc_modifier == 1 ? out.a : out.b;
    return 0;
  }
  out.whole = true;
  if (curve.kind == nx_line) {
    out.kind = Attach::line;
    return 0;
  }
  if (!is_arc) {
    out.kind = Attach::curve;
    return 0;
  }
  out.kind = Attach::arc;
  const double* v = curve.values.data();
  out.centre = in_frame(own, frame, v + 2);
  out.radius = v[5];
  out.seen_radius = v[5] * own.scale;
  out.model_sweep = curve.limits[1] - curve.limits[0];
  // The sweep as seen: counter-clockwise when the arc faces the view.
  double arc_normal[3] = {curve.matrix[1] * curve.matrix[5] - curve.matrix[2] * curve.matrix[4],
                          curve.matrix[2] * curve.matrix[3] - curve.matrix[0] * curve.matrix[5],
                          curve.matrix[0] * curve.matrix[4] - curve.matrix[1] * curve.matrix[3]};
  double view_normal[3];
  own.normal(view_normal);
  const bool facing = dot3(arc_normal, view_normal) >= 0;
  // Seen from behind, the arc runs clockwise from its start to its end, so counter-clockwise it
  // begins at the end instead. An arc from 0 to 90 degrees seen from behind about the Y axis
  // covers 90 to 180, with its end at 90, so start becomes 90 and the sweep stays 90.
  const double a0 = angle_of(out.a - out.centre), a1 = angle_of(out.b - out.centre);
  out.sweep = out.model_sweep;
  out.start = facing ? a0 : a1;
  // On a full circle both ends are the same point and their two angles differ at most by rounding,
  // so the start is taken in either case.
  if (out.model_sweep >= 2 * pi - 1e-9) out.start = a0;
  return 0;
}

// The point a record stands for where a point is asked: 0 or the status.
int point_of(const Attach& a, V2& p) {
  if (a.kind == Attach::point) {
    p = a.p;
    return 0;
  }
  // An arc taken whole stands for its centre, so the linear dimensions can measure between circle
  // centres.
  if (a.kind == Attach::arc) {
    p = a.centre;
    return 0;
  }
  return UF_ERR_BAD_VALUE;  // a whole line or curve is no point
}

// What a new dimension holds, in the first view's axes until it is kept.
struct Made {
  // A builder fills this from Seen and writes nothing to the part. The arc angles and arrow angles
  // are also in the first view's axes, and keep adds the view's turn to them.
  int subtype = 0;
  double value = 0;
  std::vector<V2> extension, dimension;  // segment ends, two each
  bool has_arc = false;
  V2 arc_centre;
  double arc_radius = 0, arc_start = 0, arc_end = 0;
  // The angle is the direction in which the arrow points, in radians.
  std::vector<std::pair<V2, double>> arrows;  // tip, angle
  std::string prefix;
  std::string suffix;  // after the value (a chamfer's angle)
  bool angular = false;
};

void arrow(Made& m, V2 tip, double angle) { m.arrows.push_back({tip, angle}); }
// Two list entries make one segment. Adding points another way would break the halved sizes that
// keep stores as segment counts.
void segment(std::vector<V2>& list, V2 a, V2 b) {
  list.push_back(a);
  list.push_back(b);
}

// The session's work part and the preferences a new dimension takes.
struct Setting {
  Nx_part* part = nullptr;
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {};
  char diameter[27] = {};
};

// The common opening of the creators, and its order matters: the tag is cleared before anything
// else can fail, so a later failure leaves NULL_TAG in it. It is not touched when nx_enter itself
// refuses the call.
int enter_creator(const char* routine, tag_t* out, Setting& set) {
  if (int s = nx_enter(routine)) return s;
  if (!out) return UF_ERR_NULL_ARGUMENT;
  *out = NULL_TAG;
  set.part = nx_work();
  if (!set.part) return UF_ERR_NO_PART;
  return UF_DRF_ask_preferences(set.mpi, set.mpr, set.radius, set.diameter);
}

// The user text of a text record: 0 with it (empty: none), or the status.
int user_text(const UF_DRF_text_t* text, std::string& out) {
  out.clear();
  // The text record itself is required even when no text is wanted; a null string inside it means
  // that the value is to be shown.
  if (!text) return UF_ERR_NULL_ARGUMENT;
  if (text->lines_app_text != 0) return UF_ERR_BAD_VALUE;
  if (!text->user_dim_text) return 0;
  // Looking one byte past the limit tells a text of exactly 132 bytes from a longer one, without
  // reading further into the caller's memory.
  const std::size_t n = strnlen(text->user_dim_text, longest_text + 1);
  if (n > longest_text) return UF_ERR_BAD_VALUE;
  out.assign(text->user_dim_text, n);
  // Line breaks, tabs and other control bytes are refused. Going through unsigned char keeps bytes
  // of 128 and above from counting as negative, so they are accepted.
  for (char c : out)
    if (static_cast<unsigned char>(c) < 32) return UF_ERR_BAD_VALUE;
  return 0;
}

// The records of a dimension seen, checked, resolved: 0 or the status.
struct Seen {
  // The view of the first record. The attached points of all the records are expressed in its
  // axes, even where another record is seen through a view of its own.
  See frame;
  std::vector<Attach> attach;
  std::vector<Nx_kept_object> kept;
  V2 origin;  // in the frame's view axes
};

// Turns the caller's records into geometry. All pointers are checked first, then all views are
// read, then the objects are resolved, because resolve needs the frame as well as the record's own
// view. count must be at least 1, since the first view becomes the frame.
int see_all(const Nx_part& part, const UF_DRF_object_t* const* records, int count, const double origin[3],
            Seen& seen) {
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  for (int k = 0; k < count; ++k)
    if (!records[k]) return UF_ERR_NULL_ARGUMENT;
  std::vector<See> sees(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    if (int s = see_of(part, records[k]->object_view_tag, sees[static_cast<std::size_t>(k)])) return s;
  seen.frame = sees[0];
  // WCS plane coordinates and sheet coordinates cannot be compared, so a dimension cannot mix
  // them. Two different views on the sheet are allowed.
  for (const See& s : sees)
    if (s.in_plane != seen.frame.in_plane) return UF_ERR_BAD_VALUE;
  seen.attach.resize(static_cast<std::size_t>(count));
  seen.kept.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (int s = resolve(part, *records[k], sees[i], seen.frame, seen.attach[i], seen.kept[i])) return s;
  }
  // On the WCS plane the origin is a model point and is projected onto the plane. On the sheet its
  // x and y are already drawing coordinates, so they just go into the first view's axes and z
  // plays no part.
  if (seen.frame.in_plane) {
    See plane = seen.frame;
    seen.origin = plane.point(origin);
  } else {
    seen.origin = seen.frame.to_view({origin[0], origin[1]});
  }
  return 0;
}

std::string value_text(const Setting& set, const Made& m, const std::string& own) {
  // A caller's text replaces the whole display, prefix and suffix included. Otherwise a diameter
  // of 25 with two places and the prefix "D" gives "D25.00". The places are clamped to 0 to 6, the
  // same range that keep stores. The stored value is not rounded either way.
  if (!own.empty()) return own;
  char text[96];
  std::snprintf(text, sizeof text, "%s%.*f%s", m.prefix.c_str(), std::clamp(set.mpi[places_at], 0, 6), m.value,
                m.suffix.c_str());
  return text;
}

// Keeps the dimension: *out its tag, or the status.
// A dimension made in the modelling state is view dependent in the work
// view until uc6401 takes it into the model.
void depend_on_work_view(Nx_part& part, tag_t made) {
  const int view = nx_view_by_name(part, "");
  Nx_part* owner = nullptr;
  int local = 0;
  // This step has no status: without such a view, or with a tag that does not lead into this part,
  // the dimension simply stays as it was kept.
  if (view && nx_find(made, owner, local) == 0 && owner == &part) nx_make_view_dependent(part, view, local);
}

int keep(Setting& set, const Seen& seen, Made& m, const std::string& own, const double origin[3], tag_t margin,
         int placement, const double dogleg[2], tag_t* out) {
  // Nothing has been stored up to this point, so a failure in the checks, in a builder or here
  // leaves the part without a new dimension.
  if (!std::isfinite(m.value)) return UF_ERR_BAD_VALUE;
  Nx_part& part = *set.part;
  const See& f = seen.frame;
  const int n = static_cast<int>(seen.kept.size());
  // The ten entries follow the places from i_subtype to i_arrows, and the second, the reference
  // flag, starts at 0. The segment counts are half the point counts. decode works out the layout
  // of the reals from these numbers, so they must match what is appended below.
  std::vector<int> ints = {m.subtype, 0, std::clamp(set.mpi[places_at], 0, 6), n, placement,
                           f.in_plane ? 1 : 0, static_cast<int>(m.extension.size() / 2),
                           static_cast<int>(m.dimension.size() / 2), m.has_arc ? 1 : 0,
                           static_cast<int>(m.arrows.size())};
  for (const Nx_kept_object& k : seen.kept) ints.insert(ints.end(), {k.type, k.modifier});
  std::vector<double> reals(origin, origin + 3);
  reals.insert(reals.end(), {set.mpr[arrow_size_at], set.mpr[arrow_angle_at], set.mpr[dim_size_at], m.value});
  // A dimension on the WCS plane keeps the plane's origin and rows, so it stays where it was made
  // if the WCS moves later. One on the sheet keeps the identity plane as a filler.
  if (f.in_plane) {
    reals.insert(reals.end(), f.c, f.c + 3);
    reals.insert(reals.end(), f.x, f.x + 3);
    reals.insert(reals.end(), f.y, f.y + 3);
  } else {
    reals.insert(reals.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0});
  }
  reals.insert(reals.end(), {dogleg[0], dogleg[1]});
  // For the sheet this gives back the caller's x and y. On the WCS plane it is the origin
  // projected into plane coordinates, while the first three reals keep the model point as given.
  const V2 text_at = f.to_plane(seen.origin);
  reals.insert(reals.end(), {text_at.x, text_at.y});
  for (const Nx_kept_object& k : seen.kept) reals.insert(reals.end(), k.position, k.position + 3);
  for (const auto* list : {&m.extension, &m.dimension})
    for (V2 p : *list) {
      const V2 q = f.to_plane(p);
      reals.insert(reals.end(), {q.x, q.y});
    }
  // The centre goes back through the reference point and the turn, and the angles take the same
  // turn. The radius needs nothing, because the view axes already carry the scale.
  if (m.has_arc) {
    const V2 c = f.to_plane(m.arc_centre);
    reals.insert(reals.end(), {c.x, c.y, m.arc_radius, m.arc_start + f.turn, m.arc_end + f.turn});
  }
  for (const auto& [tip, angle] : m.arrows) {
    const V2 q = f.to_plane(tip);
    reals.insert(reals.end(), {q.x, q.y, angle + f.turn});
  }
  // The inputs were finite, but sums and products of very large ones can overflow, so the finished
  // list is tested again before it is stored.
  if (!store_finite(reals.data(), reals.size())) return UF_ERR_BAD_VALUE;
  // The first link is the ordinate margin, 0 for other dimensions; three links per object follow.
  // The margin's tag was already resolved by UF_DRF_create_orddimension, so the lookup here just
  // turns it into a store tag.
  std::vector<int> links = {0};
  if (margin != NULL_TAG) {
    Nx_part* owner;
    nx_find(margin, owner, links[0]);
  }
  for (const Nx_kept_object& k : seen.kept) links.insert(links.end(), {k.object, k.view, k.object2});
  Store_object o;
  o.type = nx_dimension;
  // The order must match p_ints to p_inspection, after the display and name properties. The last
  // entry is the inspection type, which starts at 0 and which nx_check_dim_inspection expects to
  // be present.
  o.properties = {nx_new_display(part, nx_dimension), nx_text(""), nx_ints(std::move(ints)),
                  nx_reals(reals.data(), static_cast<int>(reals.size())), nx_links(std::move(links)),
                  nx_text(value_text(set, m, own)), nx_ints({0})};
  const tag_t made = nx_add(part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(part, made)) return s;
  if (f.in_plane && nx_session().display_state != 2) depend_on_work_view(part, made);
  *out = made;
  return 0;
}

// The arrows at both ends of a straight dimension line, pointing out.
void line_arrows(Made& m, V2 f1, V2 f2) {
  arrow(m, f1, angle_of(f1 - f2));
  arrow(m, f2, angle_of(f2 - f1));
}

// Horizontal (along 0) and vertical (along 1) dimensions.
int axis_dim(const Seen& s, int along, Made& m) {
  // The feet are the two points moved onto the dimension line through the origin. For points (10,
  // 5) and (40, 25) with the origin at (20, 50), a horizontal dimension has feet (10, 50) and (40,
  // 50); they are 30 apart, which reads 15 in a view of scale 2.
  V2 p[2];
  for (int k = 0; k < 2; ++k)
    if (int st = point_of(s.attach[static_cast<std::size_t>(k)], p[k])) return st;
  V2 feet[2];
  for (int k = 0; k < 2; ++k) feet[k] = along == 0 ? V2{p[k].x, s.origin.y} : V2{s.origin.x, p[k].y};
  m.value = std::fabs(along == 0 ? p[1].x - p[0].x : p[1].y - p[0].y) / s.frame.scale;
  for (int k = 0; k < 2; ++k) segment(m.extension, p[k], feet[k]);
  segment(m.dimension, feet[0], feet[1]);
  // When both feet coincide there is no direction to take from them, so the arrows are set to
  // point apart along the measured axis. The value 0 is allowed here, unlike in parallel_dim.
  if (norm(feet[1] - feet[0]) > 0) {
    line_arrows(m, feet[0], feet[1]);
  } else {
    const double a = along == 0 ? 0 : pi / 2;
    arrow(m, feet[0], a + pi);
    arrow(m, feet[1], a);
  }
  return 0;
}

// The distance between two points, the dimension line parallel to them
// through the origin.
int parallel_dim(const Seen& s, Made& m) {
  V2 p[2];
  for (int k = 0; k < 2; ++k)
    if (int st = point_of(s.attach[static_cast<std::size_t>(k)], p[k])) return st;
  const V2 d = p[1] - p[0];
  const double length = norm(d);
  // Written as a negated comparison so that a NaN is refused along with points that coincide; the
  // direction below divides by this length.
  if (!(length > 1e-12)) return UF_ERR_BAD_VALUE;
  const V2 e = (1 / length) * d, across = {-e.y, e.x};
  // The signed distance of the origin from the line through the points moves both feet sideways.
  // For (0, 0) and (30, 40) with the origin at (-8, 6), across is (-0.8, 0.6) and h is 10, so the
  // feet are (-8, 6) and (22, 46) and the value is 50.
  const double h = dot(s.origin - p[0], across);
  const V2 f1 = p[0] + h * across, f2 = p[1] + h * across;
  m.value = length / s.frame.scale;
  segment(m.extension, p[0], f1);
  segment(m.extension, p[1], f2);
  segment(m.dimension, f1, f2);
  line_arrows(m, f1, f2);
  return 0;
}

// From the line through the first object to the second object's point.
int perpendicular_dim(const Seen& s, Made& m) {
  const Attach& l = s.attach[0];
  // The first object must be a line taken whole; one that names an end arrives as a point and is
  // refused.
  if (l.kind != Attach::line) return UF_ERR_WRONG_CLASS;
  V2 q;
  if (int st = point_of(s.attach[1], q)) return st;
  const V2 d = l.b - l.a;
  const double length = norm(d);
  if (!(length > 1e-12)) return UF_ERR_BAD_VALUE;
  const V2 e = (1 / length) * d;
  // The foot lies on the endless line and may fall beyond the ends of the drawn one. For the line
  // (0, 0) to (10, 0), the point (4, 6) and the origin (7, 3), the foot is (4, 0), t is 3, and the
  // dimension line runs from (7, 0) to (7, 6) with value 6.
  const V2 foot = l.a + dot(q - l.a, e) * e;
  const double t = dot(s.origin - foot, e);
  const V2 f1 = foot + t * e, f2 = q + t * e;
  m.value = norm(q - foot) / s.frame.scale;
  segment(m.extension, foot, f1);
  segment(m.extension, q, f2);
  segment(m.dimension, f1, f2);
  if (norm(f2 - f1) > 0) {
    line_arrows(m, f1, f2);
  } else {
    // A point on the line itself gives value 0 and no direction, so the arrows take the line's
    // normal and point apart.
    const double a = angle_of(e) + pi / 2;
    arrow(m, f1, a + pi);
    arrow(m, f2, a);
  }
  return 0;
}

int arc_of(const Attach& a, const Attach*& arc) {
  if (a.kind != Attach::arc) return UF_ERR_WRONG_CLASS;
  arc = &a;
  return 0;
}

V2 towards_origin(const Seen& s, V2 centre) {
  const V2 d = s.origin - centre;
  const double n = norm(d);
  // An origin exactly on the centre has no direction; the X axis stands in, so radius, diameter
  // and concentric dimensions can still be drawn.
  return n > 0 ? (1 / n) * d : V2{1, 0};
}

// Radius: from the centre through the arc towards the origin, the arrow on
// the arc pointing out.
int radius_dim(const Seen& s, const Setting& set, Made& m) {
  const Attach* a;
  if (int st = arc_of(s.attach[0], a)) return st;
  const V2 u = towards_origin(s, a->centre);
  const V2 on = a->centre + a->seen_radius * u;
  // This is the model radius, already free of the view's scale. Dividing it by the scale, as the
  // linear builders do with their lengths, would be wrong.
  m.value = a->radius;
  m.prefix = set.radius;
  segment(m.dimension, a->centre, on);
  // The line is carried on to the text just when the origin lies outside the arc; inside, the line
  // from the centre to the arc is enough.
  if (norm(s.origin - a->centre) > a->seen_radius) segment(m.dimension, on, s.origin);
  arrow(m, on, angle_of(u));
  return 0;
}

// Diameter and hole: across the arc through its centre towards the origin.
int diameter_dim(const Seen& s, const Setting& set, Made& m) {
  const Attach* a;
  if (int st = arc_of(s.attach[0], a)) return st;
  const V2 u = towards_origin(s, a->centre);
  const V2 t1 = a->centre + a->seen_radius * u, t2 = a->centre - a->seen_radius * u;
  // Works from the radius, so an arc that is no full circle gets a diameter too. The line ends on
  // both sides of the centre even where the arc itself does not reach.
  m.value = 2 * a->radius;
  m.prefix = set.diameter;
  segment(m.dimension, t2, t1);
  if (norm(s.origin - a->centre) > a->seen_radius) segment(m.dimension, t1, s.origin);
  arrow(m, t1, angle_of(u));
  arrow(m, t2, angle_of(-1 * u));
  return 0;
}

// Concentric circles: the difference of the radii, between the circles on
// the way to the origin.
int concentric_dim(const Seen& s, Made& m) {
  const Attach *a, *b;
  if (int st = arc_of(s.attach[0], a)) return st;
  if (int st = arc_of(s.attach[1], b)) return st;
  const double size = std::max({1.0, a->seen_radius, b->seen_radius});
  // The centres must agree within 1e-9 of the larger seen radius, or within 1e-9 where both radii
  // are below 1. They are compared as seen, so circles at different depths along the view
  // direction can count as concentric.
  if (norm(a->centre - b->centre) > 1e-9 * size) return UF_ERR_BAD_VALUE;
  const V2 u = towards_origin(s, a->centre);
  const V2 t1 = a->centre + a->seen_radius * u, t2 = a->centre + b->seen_radius * u;
  // The order of the two circles does not matter. Equal radii give the value 0 and a segment of no
  // length, for which no arrows are added.
  m.value = std::fabs(a->radius - b->radius);
  segment(m.dimension, t1, t2);
  if (norm(t2 - t1) > 0) line_arrows(m, t1, t2);
  return 0;
}

// Arc length: the dimension arc through the origin over the arc's sweep.
int arc_length_dim(const Seen& s, Made& m) {
  const Attach* a;
  if (int st = arc_of(s.attach[0], a)) return st;
  // Only the distance of the origin from the centre counts; its direction does not change the arc.
  // With the origin on the centre the dimension arc falls on the measured arc itself.
  double radius = norm(s.origin - a->centre);
  if (!(radius > 0)) radius = a->seen_radius;
  // Worked out from the model, not from the drawing: radius 10 over a quarter turn gives 10 * pi /
  // 2, about 15.708, at whatever scale the view has.
  m.value = a->radius * a->model_sweep;
  m.has_arc = true;
  m.arc_centre = a->centre;
  m.arc_radius = radius;
  m.arc_start = a->start;
  m.arc_end = a->start + a->sweep;
  for (double angle : {m.arc_start, m.arc_end}) {
    const V2 u = {std::cos(angle), std::sin(angle)};
    segment(m.extension, a->centre + a->seen_radius * u, a->centre + radius * u);
  }
  // The arc runs counter-clockwise from its start, so a quarter turn back at the start and a
  // quarter turn on at the end make both arrows follow the tangent and point away from the arc.
  arrow(m, a->centre + radius * V2{std::cos(m.arc_start), std::sin(m.arc_start)}, m.arc_start - pi / 2);
  arrow(m, a->centre + radius * V2{std::cos(m.arc_end), std::sin(m.arc_end)}, m.arc_end + pi / 2);
  return 0;
}

// Angular: the angle between the two lines' sides from their crossing.
int angular_dim(const Seen& s, bool major, const UF_DRF_object_t* const* records, Made& m) {
  // Both lines whole: a modifier only names the end of the side.
  V2 from[2], end[2];
  for (int k = 0; k < 2; ++k) {
    const Attach& l = s.attach[static_cast<std::size_t>(k)];
    // The test is on straight and not on the kind, because a record with modifier 1 or 2 was
    // resolved to a point although its object is a line.
    if (records[k]->object_assoc_type != 1 || !l.straight) return UF_ERR_WRONG_CLASS;
    from[k] = l.a;
    end[k] = l.b;
  }
  const V2 d1 = end[0] - from[0], d2 = end[1] - from[1];
  const double c = cross(d1, d2);
  // The cross product is compared with the product of the lengths, so the limit applies to the
  // sine of the angle and does not depend on how long the lines are. Parallel lines have no
  // crossing to measure from.
  if (!(std::fabs(c) > 1e-12 * norm(d1) * norm(d2)) || !(norm(d1) > 0) || !(norm(d2) > 0)) return UF_ERR_BAD_VALUE;
  // Solves for the crossing along the first line. For (0, 0) to (10, 0) and (5, -5) to (5, 5), c
  // is 100 and t is 50 / 100, so the crossing is (5, 0). It may lie outside both lines.
  const double t = cross(from[1] - from[0], d2) / c;
  const V2 x = from[0] + t * d1;
  V2 ray[2];
  for (int k = 0; k < 2; ++k) {
    const int modifier = records[k]->object_assoc_modifier;
    const V2 a = from[k] - x, b = end[k] - x;
    // Modifier 1 takes the side towards the line's start and 2 the side towards its end. With 0
    // the farther end decides, and the line's end wins when both are equally far.
    V2 side = modifier == 1 ? a : modifier == 2 ? b : (norm(a) > norm(b) ? a : b);
    // A named end on the crossing: the side runs along the line, to its
    // other end.
    if (!(norm(side) > 1e-12)) side = modifier == 1 ? b : a;
    ray[k] = (1 / norm(side)) * side;
  }
  // Rounding can carry the product of two unit vectors just past 1, where acos gives NaN; the
  // clamp prevents that.
  const double minor = std::acos(std::clamp(dot(ray[0], ray[1]), -1.0, 1.0));
  const double radius = norm(s.origin - x);
  if (!(radius > 1e-12)) return UF_ERR_BAD_VALUE;
  // The minor arc runs counter-clockwise from the ray the other lies left of.
  const double first = cross(ray[0], ray[1]) >= 0 ? angle_of(ray[0]) : angle_of(ray[1]);
  m.angular = true;
  m.value = (major ? 2 * pi - minor : minor) * 180 / pi;
  m.has_arc = true;
  m.arc_centre = x;
  m.arc_radius = radius;
  m.arc_start = major ? first + minor : first;
  m.arc_end = major ? first + 2 * pi : first + minor;
  for (int k = 0; k < 2; ++k) {
    // An extension line is needed where the dimension arc lies beyond the far end of the line. It
    // is left out when that far end lies on the opposite side of the crossing from the measured
    // ray.
    const V2 far_end = norm(from[k] - x) > norm(end[k] - x) ? from[k] : end[k];
    const double reach = norm(far_end - x);
    if (radius > reach && dot(far_end - x, ray[k]) > 0) segment(m.extension, far_end, x + radius * ray[k]);
  }
  arrow(m, x + radius * V2{std::cos(m.arc_start), std::sin(m.arc_start)}, m.arc_start - pi / 2);
  arrow(m, x + radius * V2{std::cos(m.arc_end), std::sin(m.arc_end)}, m.arc_end + pi / 2);
  return 0;
}

// Folded radius: from the offset centre to the fold location, then to the
// arc where the line from its centre towards the origin meets it (on to
// the origin when that lies outside), the arrow there pointing out.
int folded_radius_dim(const Seen& s, const Setting& set, Made& m) {
  const Attach* a;
  if (int st = arc_of(s.attach[0], a)) return st;
  V2 offset, fold;
  // The second and third records may be points, curve ends or arcs, the last standing for their
  // centres. They shape just the drawn line; the value stays the true radius of the first record's
  // arc.
  if (int st = point_of(s.attach[1], offset)) return st;
  if (int st = point_of(s.attach[2], fold)) return st;
  const V2 u = towards_origin(s, a->centre);
  const V2 on = a->centre + a->seen_radius * u;
  m.value = a->radius;
  m.prefix = set.radius;
  segment(m.dimension, offset, fold);
  segment(m.dimension, fold, on);
  if (norm(s.origin - a->centre) > a->seen_radius) segment(m.dimension, on, s.origin);
  arrow(m, on, angle_of(u));
  return 0;
}

// Chamfer: the length of the chamfer line along the reference line, and
// the angle between them (above 0, below 90 degrees), shown as "<length> X
// <angle>" with the degree sign; a leader from the origin to the chamfer
// line's middle, the arrow there pointing at it.
int chamfer_dim(const Seen& s, const Setting& set, Made& m) {
  const Attach& c = s.attach[0];
  const Attach& r = s.attach[1];
  if (c.kind != Attach::line || r.kind != Attach::line) return UF_ERR_WRONG_CLASS;
  const V2 along = c.b - c.a, ref = r.b - r.a;
  const double lc = norm(along), lr = norm(ref);
  if (!(lc > 1e-12) || !(lr > 1e-12)) return UF_ERR_BAD_VALUE;
  // Taking the absolute value makes the result independent of the direction in which either line
  // was drawn and keeps the angle between 0 and 90 degrees.
  const double cosine = std::fabs(dot(along, ref)) / (lc * lr);
  const double angle = std::acos(std::min(1.0, cosine)) * 180 / pi;
  if (!(angle > 1e-9) || !(angle < 90 - 1e-9)) return UF_ERR_BAD_VALUE;  // no chamfer
  // A chamfer from (0, 0) to (3, 3) against a horizontal reference has length 4.243 and cosine
  // 0.7071, so the value is 3 and the angle 45. With two places it shows "3.00 X 45.00<$s>".
  m.value = lc * cosine / s.frame.scale;
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, " X %.*f<$s>", std::clamp(set.mpi[places_at], 0, 6), angle);
  m.suffix = suffix;
  const V2 mid = 0.5 * (c.a + c.b);
  segment(m.dimension, s.origin, mid);
  // With the origin on the middle of the line the leader has no length, so the arrow is set square
  // to the chamfer line instead.
  arrow(m, mid, norm(mid - s.origin) > 0 ? angle_of(mid - s.origin) : angle_of(V2{-along.y, along.x}));
  return 0;
}

using Builder = int (*)(const Seen&, const Setting&, const UF_DRF_object_t* const*, Made&);

// The path shared by the creators with attached objects except the ordinate ones: enter and clear
// the tag, read the text, resolve the records, let the builder work out the geometry, then store
// it. The builder is a plain function pointer, so the lambdas passed as build cannot capture
// anything.
int create(const char* routine, int subtype, const UF_DRF_object_t* const* records, int count,
           const UF_DRF_text_t* text, const double origin[3], tag_t* dimension, Builder build) {
  Setting set;
  if (int s = enter_creator(routine, dimension, set)) return s;
  std::string own;
  if (int s = user_text(text, own)) return s;
  Seen seen;
  if (int s = see_all(*set.part, records, count, origin, seen)) return s;
  Made m;
  m.subtype = subtype;
  if (int s = build(seen, set, records, m)) return s;
  const double dogleg[2] = {0, 0};
  return keep(set, seen, m, own, origin, NULL_TAG, 0, dogleg, dimension);
}

int two(const char* routine, int subtype, const UF_DRF_object_t* o1, const UF_DRF_object_t* o2,
        const UF_DRF_text_t* text, const double origin[3], tag_t* dimension, Builder build) {
  const UF_DRF_object_t* records[2] = {o1, o2};
  return create(routine, subtype, records, 2, text, origin, dimension, build);
}

int one(const char* routine, int subtype, const UF_DRF_object_t* o, const UF_DRF_text_t* text,
        const double origin[3], tag_t* dimension, Builder build) {
  const UF_DRF_object_t* records[1] = {o};
  return create(routine, subtype, records, 1, text, origin, dimension, build);
}

// The stored dimension, decoded.
struct Kept {
  int subtype = 0, places = 0, placement = 0, in_plane = 0, counts[4] = {};
  std::vector<Nx_kept_object> objects;
  // Points into the stored object's reals, so a Kept must not outlive the object it was decoded
  // from, nor a change to that object.
  const double* reals = nullptr;
  std::size_t extension_at = 0, dimension_at = 0, arc_at = 0, arrows_at = 0;
  int margin = 0;
};

// Reads back what keep wrote and settles all sizes before an entry is used. The objects are added
// at the very end, so a record that is refused leaves k.objects empty.
int decode(const Store_object& o, Kept& k) {
  if (o.properties.size() != p_count) return UF_ERR_BAD_VALUE;
  const auto& n = o.properties[p_ints].ints;
  const auto& r = o.properties[p_reals].reals;
  const auto& l = o.properties[p_links].ints;
  if (n.size() < i_head) return UF_ERR_BAD_VALUE;
  const int count = n[i_objects];
  if (count < 1 || count > 3 || n.size() != i_head + 2 * static_cast<std::size_t>(count)) return UF_ERR_BAD_VALUE;
  // The bounds come before the size sums, so a damaged record cannot make a count wrap round to a
  // huge or misleading size.
  for (int q = 0; q < 4; ++q) {
    k.counts[q] = n[static_cast<std::size_t>(i_extension + q)];
    if (k.counts[q] < 0 || k.counts[q] > 100) return UF_ERR_BAD_VALUE;
  }
  if (k.counts[2] > 1) return UF_ERR_BAD_VALUE;
  // For a horizontal dimension with 2 objects, 2 extension segments, 1 dimension segment and 2
  // arrows: extensions start at 26, dimension lines at 34, arc and arrows both at 38, and the list
  // must hold exactly 44 reals.
  const std::size_t objects_at = r_head, segments = static_cast<std::size_t>(k.counts[0] + k.counts[1]);
  k.extension_at = objects_at + 3 * static_cast<std::size_t>(count);
  k.dimension_at = k.extension_at + 4 * static_cast<std::size_t>(k.counts[0]);
  k.arc_at = k.extension_at + 4 * segments;
  k.arrows_at = k.arc_at + 5 * static_cast<std::size_t>(k.counts[2]);
  if (r.size() != k.arrows_at + 3 * static_cast<std::size_t>(k.counts[3])) return UF_ERR_BAD_VALUE;
  if (l.size() != 1 + 3 * static_cast<std::size_t>(count)) return UF_ERR_BAD_VALUE;
  k.subtype = n[i_subtype];
  k.places = n[i_places];
  k.placement = n[i_placement];
  k.in_plane = n[i_in_plane];
  k.reals = r.data();
  k.margin = l[0];
  for (int q = 0; q < count; ++q) {
    Nx_kept_object obj;
    obj.type = n[i_head + 2 * static_cast<std::size_t>(q)];
    obj.modifier = n[i_head + 2 * static_cast<std::size_t>(q) + 1];
    obj.object = l[1 + 3 * static_cast<std::size_t>(q)];
    obj.view = l[2 + 3 * static_cast<std::size_t>(q)];
    obj.object2 = l[3 + 3 * static_cast<std::size_t>(q)];
    std::copy_n(r.data() + objects_at + 3 * static_cast<std::size_t>(q), 3, obj.position);
    k.objects.push_back(obj);
  }
  return 0;
}

int find_origin(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return store_find(part->store, local)->type == nx_ord_origin ? 0 : UF_ERR_WRONG_CLASS;
}

}  // namespace

// Dimensions of the assorted parts subtype share the object type but not this layout. The
// functions below that read a stored dimension without checking it depend on its having passed
// nx_check_attached_dimension.
bool nx_is_attached_dimension(const Store_object& o) {
  if (o.type != nx_dimension || o.properties.size() <= p_ints) return false;
  const auto& n = o.properties[p_ints].ints;
  return n.size() > 3 && n[i_subtype] != UF_dim_assorted_parts_subtype;
}

// Gives the pieces in a fixed order: extension lines, dimension lines, arc, arrows, text. Lines,
// arc and arrows that are absent give no item, but the text item is present even for an empty
// text. The coordinates are those of the dimension's plane; nx_attached_dimension_point takes them
// to space.
int nx_attached_dimension_items(const Store_object& o, std::vector<Nx_dim_item>& items) {
  Kept k;
  if (int s = decode(o, k)) return s;
  items.clear();
  const double* r = k.reals;
  const double size = r[r_arrow_size], angle = r[r_arrow_angle];
  const int forms[2] = {form_extension, form_dimension};
  const std::size_t at[2] = {k.extension_at, k.dimension_at};
  for (int q = 0; q < 2; ++q) {
    if (k.counts[q] == 0) continue;
    Nx_dim_item item;
    item.type = UF_DRF_ann_lines;
    item.form = forms[q];
    item.segments.assign(r + at[q], r + at[q] + 4 * static_cast<std::size_t>(k.counts[q]));
    items.push_back(std::move(item));
  }
  if (k.counts[2]) {
    Nx_dim_item item;
    item.type = UF_DRF_ann_arcs;
    item.origin[0] = r[k.arc_at];
    item.origin[1] = r[k.arc_at + 1];
    item.radius_angle = r[k.arc_at + 2];
    // For an arc item, segments holds the start and end angles in radians instead of coordinates.
    item.segments = {r[k.arc_at + 3], r[k.arc_at + 4]};
    items.push_back(std::move(item));
  }
  for (int q = 0; q < k.counts[3]; ++q) {
    const double* a = r + k.arrows_at + 3 * static_cast<std::size_t>(q);
    Nx_dim_item item;
    item.type = UF_DRF_ann_arrows;
    item.origin[0] = a[0];
    item.origin[1] = a[1];
    item.radius_angle = a[2];
    item.arrow_size = size;
    item.arrow_angle = angle;
    items.push_back(std::move(item));
  }
  Nx_dim_item text;
  text.type = UF_DRF_ann_text;
  text.form = form_value_text;
  text.origin[0] = r[r_text_at];
  text.origin[1] = r[r_text_at + 1];
  text.text = o.properties[p_text].text;
  items.push_back(std::move(text));
  return 0;
}

// Takes plane coordinates to the space the dimension lives in. With the plane's origin at (10, 0,
// 0), X row (0, 1, 0) and Y row (0, 0, 1), the pair (3, 4) becomes (10, 3, 4). On the sheet it
// passes x and y through with z 0.
void nx_attached_dimension_point(const Store_object& o, double x, double y, double out[3]) {
  const auto& r = o.properties[p_reals].reals;
  if (o.properties[p_ints].ints[i_in_plane]) {
    for (int q = 0; q < 3; ++q)
      out[q] = r[r_plane + static_cast<std::size_t>(q)] + x * r[r_plane + 3 + static_cast<std::size_t>(q)] +
               y * r[r_plane + 6 + static_cast<std::size_t>(q)];
  } else {
    out[0] = x;
    out[1] = y;
    out[2] = 0;
  }
}

// Starts from the text position, not from the stored origin, so on the WCS plane the result lies
// in the plane even when the caller's origin was off it.
void nx_attached_dimension_origin(const Store_object& o, double origin[3]) {
  const auto& r = o.properties[p_reals].reals;
  nx_attached_dimension_point(o, r[r_text_at], r[r_text_at + 1], origin);
}

bool nx_attached_dimension_plane(const Store_object& o, double plane[9]) {
  if (!o.properties[p_ints].ints[i_in_plane]) return false;
  std::copy_n(o.properties[p_reals].reals.begin() + r_plane, 9, plane);
  return true;
}

std::vector<Nx_kept_object> nx_attached_dimension_objects(const Store_object& o) {
  Kept k;
  // The status is not passed on: a record that does not decode gives an empty list.
  decode(o, k);
  return k.objects;
}

int nx_check_attached_dimension(const Store& store, const Store_object& o) {
  if (int s = nx_check_dim_inspection(o)) return s;
  Kept k;
  if (int s = decode(o, k)) return s;
  const auto& r = o.properties[p_reals].reals;
  if (!store_finite(r.data(), r.size())) return UF_ERR_BAD_VALUE;
  const auto& n = o.properties[p_ints].ints;
  const bool ordinate = k.subtype == UF_dim_ordinate_horiz_subtype || k.subtype == UF_dim_ordinate_vert_subtype;
  if ((k.subtype < UF_dim_horizontal_subtype || k.subtype > UF_dim_ordinate_vert_subtype) &&
      k.subtype != UF_dim_folded_radius_subtype && k.subtype != UF_dim_chain_dimensions_subtype &&
      k.subtype != UF_dim_chamfer_subtype)
    return UF_ERR_BAD_VALUE;
  if ((n[i_reference] != 0 && n[i_reference] != 1) || k.places < 0 || k.places > 6 || (k.in_plane != 0 && k.in_plane != 1))
    return UF_ERR_BAD_VALUE;
  // The placement tells the two families apart: an ordinate dimension has 1 or 2, any other has 0.
  // The margin link below follows the same split, and a margin on another subtype is refused.
  if (ordinate ? (k.placement != 1 && k.placement != 2) : k.placement != 0) return UF_ERR_BAD_VALUE;
  if (!(r[r_arrow_size] > 0) || !(r[r_arrow_angle] > 0) || !(r[r_arrow_angle] < 180) || !(r[r_char_size] > 0))
    return UF_ERR_BAD_VALUE;
  if (ordinate) {
    const Store_object* margin = store_find(store, k.margin);
    if (!margin || margin->type != nx_ord_margin) return UF_ERR_WRONG_CLASS;
  } else if (k.margin != 0) {
    return UF_ERR_BAD_VALUE;
  }
  for (const Nx_kept_object& obj : k.objects) {
    // An association to no object is one whose edge or face a later
    // feature used up: the dimension is kept as it was (retained).
    if (obj.type < 1 || obj.type > 5 || obj.type == 4) return UF_ERR_BAD_VALUE;
    // A view of 0 means that none was given, which is valid. A view that is named must exist and
    // be a view.
    if (obj.view) {
      const Store_object* v = store_find(store, obj.view);
      if (!v || v->type != nx_view) return UF_ERR_WRONG_CLASS;
    }
  }
  const std::string& text = o.properties[p_text].text;
  if (text.size() > longest_text) return UF_ERR_BAD_VALUE;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_check_ord_origin(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != o_count) return UF_ERR_BAD_VALUE;
  // The sizes of the lists are settled first, so the value checks further down can index them
  // freely.
  for (int q : {o_object, o_view, o_object2})
    if (p[static_cast<std::size_t>(q)].ints.size() != 1) return UF_ERR_BAD_VALUE;
  const auto& n = p[o_ints].ints;
  if (n.size() != 4 || p[o_symbol].ints.size() != 1 || p[o_position].reals.size() != 3 || p[o_point].reals.size() != 2 ||
      p[o_in_plane].ints.size() != 1)
    return UF_ERR_BAD_VALUE;
  if (n[oi_quadrant] < 1 || n[oi_quadrant] > 5 || (n[oi_display] != 1 && n[oi_display] != 2)) return UF_ERR_BAD_VALUE;
  if (n[oi_type] < 1 || n[oi_type] > 5 || n[oi_type] == 4) return UF_ERR_BAD_VALUE;
  // Type 5 is a bare position and may stand without an object; the other types must name one.
  if (n[oi_type] != 5 && p[o_object].ints[0] == 0) return UF_ERR_BAD_VALUE;
  const int symbol = p[o_symbol].ints[0], in_plane = p[o_in_plane].ints[0];
  if ((symbol != 1 && symbol != 2) || (in_plane != 0 && in_plane != 1)) return UF_ERR_BAD_VALUE;
  if (!store_finite(p[o_position].reals.data(), 3) || !store_finite(p[o_point].reals.data(), 2)) return UF_ERR_BAD_VALUE;
  if (const int view = p[o_view].ints[0]) {
    const Store_object* v = store_find(store, view);
    if (!v || v->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  return p[nx_p_name].text.empty() ? UF_ERR_BAD_VALUE : 0;
}

int nx_check_ord_margin(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != m_count || p[m_origin].ints.size() != 1 || p[m_type].ints.size() != 1 || p[m_reals].reals.size() != 5)
    return UF_ERR_BAD_VALUE;
  const Store_object* origin = store_find(store, p[m_origin].ints[0]);
  if (!origin || origin->type != nx_ord_origin) return UF_ERR_WRONG_CLASS;
  const int type = p[m_type].ints[0];
  const auto& r = p[m_reals].reals;
  if ((type != 1 && type != 2) || !store_finite(r.data(), 5)) return UF_ERR_BAD_VALUE;
  // UF_DRF_create_orddimension uses the direction as a unit vector without scaling it, so a stored
  // direction of another length would give wrong ordinates.
  return std::fabs(std::hypot(r[2], r[3]) - 1) < 1e-9 ? 0 : UF_ERR_BAD_VALUE;
}

void nx_ord_margin_point(const Store_object& margin, double point[3]) {
  const auto& r = margin.properties[m_reals].reals;
  point[0] = r[0];
  point[1] = r[1];
  point[2] = 0;
}

void nx_ord_origin_point(const Store_object& o, double origin[3]) {
  const auto& pt = o.properties[o_point].reals;
  origin[0] = pt[0];
  origin[1] = pt[1];
  origin[2] = 0;
}

int nx_ord_origin_info(const Nx_part& part, int local, UF_DRF_ordorigin_info_t* info) {
  const Store_object& o = *store_find(part.store, local);
  const auto& n = o.properties[o_ints].ints;
  char* name = nx_hand_out_text(o.properties[nx_p_name].text);
  auto* objects = static_cast<UF_DRF_object_t*>(nx_hand_out(sizeof(UF_DRF_object_t)));
  // Either hand-out can fail alone, so the one that succeeded is released and info is left as it
  // was. On success both blocks pass to the caller through info.
  if (!name || !objects) {
    if (name) UF_free(name);
    if (objects) UF_free(objects);
    return UF_ERR_BAD_VALUE;
  }
  // Sets the structure's defaults first; the fields kept in the store then overwrite them.
  UF_DRF_init_object_structure(objects);
  objects->object_assoc_type = n[oi_type];
  objects->object_assoc_modifier = n[oi_modifier];
  objects->object_tag = nx_session_tag(part, o.properties[o_object].ints[0]);
  objects->object_view_tag = nx_session_tag(part, o.properties[o_view].ints[0]);
  objects->object2_tag = nx_session_tag(part, o.properties[o_object2].ints[0]);
  std::copy_n(o.properties[o_position].reals.data(), 3, objects->assoc_dwg_pos);
  info->quadrant_type = n[oi_quadrant];
  info->display_type = n[oi_display];
  info->origin_name = name;
  info->arrow_line_type = 0;
  info->symbol_font = 0;
  info->num_assoc_objects = 1;
  info->assoc_objects = objects;
  return 0;
}

// The creators.

int UF_DRF_create_horizontal_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                 const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_horizontal_dim", UF_dim_horizontal_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return axis_dim(s, 0, m); });
}

int UF_DRF_create_vertical_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                               const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_vertical_dim", UF_dim_vertical_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return axis_dim(s, 1, m); });
}

int UF_DRF_create_parallel_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                               const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_parallel_dim", UF_dim_parallel_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return parallel_dim(s, m); });
}

int UF_DRF_create_perpendicular_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                    const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_perpendicular_dim", UF_dim_perpendicular_subtype, object1, object2, text, origin,
             dimension, [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) {
               return perpendicular_dim(s, m);
             });
}

int UF_DRF_create_cylindrical_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                  const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_cylindrical_dim", UF_dim_cylindrical_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
               m.prefix = set.diameter;
               return parallel_dim(s, m);
             });
}

int UF_DRF_create_radius_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                             tag_t* dimension) {
  return one("UF_DRF_create_radius_dim", UF_dim_radius_subtype, object, text, origin, dimension,
             [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
               return radius_dim(s, set, m);
             });
}

int UF_DRF_create_diameter_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                               tag_t* dimension) {
  return one("UF_DRF_create_diameter_dim", UF_dim_diameter_subtype, object, text, origin, dimension,
             [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
               return diameter_dim(s, set, m);
             });
}

int UF_DRF_create_hole_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                           tag_t* dimension) {
  return one("UF_DRF_create_hole_dim", UF_dim_hole_subtype, object, text, origin, dimension,
             [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
               return diameter_dim(s, set, m);
             });
}

int UF_DRF_create_arclength_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                                tag_t* dimension) {
  return one("UF_DRF_create_arclength_dim", UF_dim_arc_length_subtype, object, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return arc_length_dim(s, m); });
}

int UF_DRF_create_concir_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                             const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_concir_dim", UF_dim_concentric_circle_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return concentric_dim(s, m); });
}

int UF_DRF_create_foldedradius_dim(const UF_DRF_object_t* arc, const UF_DRF_object_t* offset_centre,
                                   const UF_DRF_object_t* fold_location, const UF_DRF_text_t* text,
                                   const double origin[3], tag_t* dimension) {
  const UF_DRF_object_t* records[3] = {arc, offset_centre, fold_location};
  return create("UF_DRF_create_foldedradius_dim", UF_dim_folded_radius_subtype, records, 3, text, origin, dimension,
                [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
                  return folded_radius_dim(s, set, m);
                });
}

int UF_DRF_create_chamfer_dim(const UF_DRF_object_t* chamfer_line, const UF_DRF_object_t* reference_line,
                              const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  return two("UF_DRF_create_chamfer_dim", UF_dim_chamfer_subtype, chamfer_line, reference_line, text, origin,
             dimension, [](const Seen& s, const Setting& set, const UF_DRF_object_t* const*, Made& m) {
               return chamfer_dim(s, set, m);
             });
}

namespace {

// A chain of two objects is made as one horizontal or vertical dimension with the chain subtype.
// The early exits call nx_enter and clear the tag themselves, because they return before
// enter_creator would do it.
int chain(const char* routine, int along, const UF_DRF_object_t* object_set, int num_of_objects,
          const double origin[3], tag_t* dimension) {
  if (!object_set) {
    if (int s = nx_enter(routine)) return s;
    if (dimension) *dimension = NULL_TAG;
    return UF_ERR_NULL_ARGUMENT;
  }
  if (num_of_objects != 2) {
    if (int s = nx_enter(routine)) return s;
    if (dimension) *dimension = NULL_TAG;
    // More than two objects is a valid request that is not supported, while fewer than two is a
    // wrong value; the statuses keep these apart.
    return num_of_objects > 2 ? UF_ERR_NOT_SUPPORTED : UF_ERR_BAD_VALUE;
  }
  // create requires a text record, so an empty one is passed, and the measured value is shown.
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  if (along == 0)
    return two(routine, UF_dim_chain_dimensions_subtype, &object_set[0], &object_set[1], &none, origin, dimension,
               [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return axis_dim(s, 0, m); });
  // The direction is fixed inside each lambda, since one that captured along could not be passed
  // as a Builder. Hence the two nearly equal calls.
  return two(routine, UF_dim_chain_dimensions_subtype, &object_set[0], &object_set[1], &none, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const*, Made& m) { return axis_dim(s, 1, m); });
}

}  // namespace

int UF_DRF_create_horizontal_chain_dimension(const UF_DRF_object_t* object_set, int num_of_objects,
                                             const double origin[3], tag_t* dimension) {
  return chain("UF_DRF_create_horizontal_chain_dimension", 0, object_set, num_of_objects, origin, dimension);
}

int UF_DRF_create_vertical_chain_dimension(const UF_DRF_object_t* object_set, int num_of_objects,
                                           const double origin[3], tag_t* dimension) {
  return chain("UF_DRF_create_vertical_chain_dimension", 1, object_set, num_of_objects, origin, dimension);
}

int UF_DRF_create_angular_dim(int angle_type, const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                              const UF_DRF_text_t* text, const double origin[3], tag_t* dimension) {
  // Type 1 is the minor angle and 2 the major one. Any other value is refused before create runs,
  // so the entry and the clearing of the tag are repeated here.
  if (angle_type != 1 && angle_type != 2) {
    if (int s = nx_enter("UF_DRF_create_angular_dim")) return s;
    if (dimension) *dimension = NULL_TAG;
    return UF_ERR_BAD_VALUE;
  }
  if (angle_type == 1)
    return two("UF_DRF_create_angular_dim", UF_dim_angular_minor_subtype, object1, object2, text, origin, dimension,
               [](const Seen& s, const Setting&, const UF_DRF_object_t* const* r, Made& m) {
                 return angular_dim(s, false, r, m);
               });
  return two("UF_DRF_create_angular_dim", UF_dim_angular_major_subtype, object1, object2, text, origin, dimension,
             [](const Seen& s, const Setting&, const UF_DRF_object_t* const* r, Made& m) {
               return angular_dim(s, true, r, m);
             });
}

int UF_DRF_create_ordorigin(const UF_DRF_object_t* object, int quadrant, int symbol, int display, const char* name,
                            tag_t* origin) {
  Setting set;
  if (int s = enter_creator("UF_DRF_create_ordorigin", origin, set)) return s;
  if (!object || !name) return UF_ERR_NULL_ARGUMENT;
  if (quadrant < 1 || quadrant > 5 || (symbol != 1 && symbol != 2) || (display != 1 && display != 2))
    return UF_ERR_BAD_VALUE;
  const std::size_t length = strnlen(name, UF_OBJ_NAME_LEN + 1);
  if (length == 0 || length > UF_OBJ_NAME_LEN) return UF_ERR_BAD_VALUE;
  if (int s = nx_check_name(std::string(name, length), UF_OBJ_NAME_LEN)) return s;
  const UF_DRF_object_t* records[1] = {object};
  // see_all asks for a dimension origin, which an ordinate origin does not have. The zeros satisfy
  // it, and the resulting seen.origin is not used.
  const double nowhere[3] = {0, 0, 0};
  Seen seen;
  if (int s = see_all(*set.part, records, 1, nowhere, seen)) return s;
  V2 at;
  if (int s = point_of(seen.attach[0], at)) return s;
  // Stored in plane coordinates rather than in this view's axes, because a later ordinate
  // dimension may look through a different view and must be able to take the point into its own
  // axes.
  const V2 p = seen.frame.to_plane(at);
  const Nx_kept_object& k = seen.kept[0];
  const double point[2] = {p.x, p.y};
  Store_object o;
  o.type = nx_ord_origin;
  o.properties = {nx_new_display(*set.part, nx_ord_origin), nx_text(std::string(name, length)), nx_links({k.object}),
                  nx_links({k.view}), nx_links({k.object2}), nx_ints({k.type, k.modifier, quadrant, display}),
                  nx_ints({symbol}), nx_reals(k.position, 3), nx_reals(point, 2),
                  nx_ints({seen.frame.in_plane ? 1 : 0})};
  const tag_t made = nx_add(*set.part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *origin = made;
  return 0;
}

int UF_DRF_create_ordmargin(int margin_type, tag_t origin, const UF_DRF_object_t* object, const double point[3],
                            const double direction[3], double offset, tag_t* margin) {
  Setting set;
  if (int s = enter_creator("UF_DRF_create_ordmargin", margin, set)) return s;
  if (!object || !point || !direction) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int origin_local;
  if (int s = find_origin(origin, part, origin_local)) return s;
  if (part != set.part) return UF_ERR_BAD_VALUE;
  if (margin_type != 1 && margin_type != 2) return UF_ERR_BAD_VALUE;
  if (!store_finite(point, 3) || !store_finite(direction, 3) || !std::isfinite(offset)) return UF_ERR_BAD_VALUE;
  // Only x and y count: (0, 2, 5) is stored as (0, 1), and a direction along z alone is refused.
  const double length = std::hypot(direction[0], direction[1]);
  if (!(length > 1e-12)) return UF_ERR_BAD_VALUE;
  const bool origin_in_plane = store_find(part->store, origin_local)->properties[o_in_plane].ints[0] == 1;
  V2 at = {point[0], point[1]};
  // Association type 0 means that no object is given and the margin starts at the point itself.
  // Otherwise the object's position replaces it, and the point serves merely as the origin that
  // see_all requires.
  if (object->object_assoc_type != 0) {
    const UF_DRF_object_t* records[1] = {object};
    Seen seen;
    if (int s = see_all(*part, records, 1, point, seen)) return s;
    if (seen.frame.in_plane != origin_in_plane) return UF_ERR_BAD_VALUE;
    V2 p;
    if (int s = point_of(seen.attach[0], p)) return s;
    at = seen.frame.to_plane(p);
  }
  const double reals[5] = {at.x, at.y, direction[0] / length, direction[1] / length, offset};
  Store_object o;
  o.type = nx_ord_margin;
  o.properties = {nx_new_display(*part, nx_ord_margin), nx_text(""), nx_links({origin_local}), nx_ints({margin_type}),
                  nx_reals(reals, 5)};
  const tag_t made = nx_add(*part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *margin = made;
  return 0;
}

int UF_DRF_create_orddimension(tag_t margin, int margin_type, const UF_DRF_object_t* object, double dogleg_angle,
                               double dogleg_distance, const UF_DRF_text_t* text, int text_placement,
                               const double origin[3], tag_t* dimension) {
  Setting set;
  if (int s = enter_creator("UF_DRF_create_orddimension", dimension, set)) return s;
  if (!object || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int margin_local;
  if (int s = nx_find_kind(margin, nx_ord_margin, part, margin_local)) return s;
  if (part != set.part) return UF_ERR_BAD_VALUE;
  const Store_object& m = *store_find(part->store, margin_local);
  // The caller's type must repeat the one the margin was made with; it also decides below between
  // the horizontal and the vertical subtype.
  if (m.properties[m_type].ints[0] != margin_type) return UF_ERR_BAD_VALUE;
  if (text_placement != 1 && text_placement != 2) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(dogleg_angle) || !std::isfinite(dogleg_distance)) return UF_ERR_BAD_VALUE;
  std::string own;
  if (int s = user_text(text, own)) return s;
  const UF_DRF_object_t* records[1] = {object};
  Seen seen;
  if (int s = see_all(*part, records, 1, origin, seen)) return s;
  const Store_object& o = *store_find(part->store, m.properties[m_origin].ints[0]);
  // The margin and its origin hold coordinates of the plane they were made on, so an object seen
  // on the other plane cannot be measured against them.
  if (seen.frame.in_plane != (o.properties[o_in_plane].ints[0] == 1)) return UF_ERR_BAD_VALUE;
  V2 p;
  if (int s = point_of(seen.attach[0], p)) return s;
  const See& f = seen.frame;
  const auto& mr = m.properties[m_reals].reals;
  const auto& op = o.properties[o_point].reals;
  // to_view shifts as well as turns. Subtracting the image of (0, 0) removes the shift, so the
  // direction is turned and keeps its unit length.
  const V2 zero = f.to_view({0, 0});
  const V2 dir = f.to_view({mr[2], mr[3]}) - zero;
  const V2 at = f.to_view({op[0], op[1]});
  // The margin line is moved by its offset along the direction's left normal. A base point (50,
  // 0), direction (0, 1) and offset 10 put the line at x = 40.
  const V2 line = f.to_view(V2{mr[0], mr[1]} + mr[4] * V2{-mr[3], mr[2]});
  // The ordinate is the distance from the origin along the margin's direction, in model units.
  // With the origin at (0, 0), direction (0, 1) and scale 1, the point (5, 30) gives 30; the
  // margin's base point and offset have no influence on it.
  const double along = dot(p - at, dir) / f.scale;
  Made made;
  made.subtype = margin_type == 1 ? UF_dim_ordinate_horiz_subtype : UF_dim_ordinate_vert_subtype;
  // Quadrant 5 keeps the sign, so a point 30 below the origin along the direction reads -30; the
  // other quadrants show 30.
  made.value = o.properties[o_ints].ints[oi_quadrant] == 5 ? along : std::fabs(along);
  // The extension line runs from the object to its foot on the margin line, here from (5, 30) to
  // (40, 30). No dimension lines or arrows are added, so their counts are stored as 0, and the
  // dogleg is kept as two numbers without being drawn into the segments.
  segment(made.extension, p, line + dot(p - line, dir) * dir);
  const double dogleg[2] = {dogleg_angle, dogleg_distance};
  return keep(set, seen, made, own, origin, margin, text_placement, dogleg, dimension);
}
