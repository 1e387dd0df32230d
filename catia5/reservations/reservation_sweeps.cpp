// The sweeps of rectangular space reservations (reservation_builders.h).
#include <cmath>
#include <cstdio>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/reservations/reservation_block.h"
#include "catia5/reservations/reservation_builders.h"
#include "gco/access/attribute_access.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "platform/caa/features/caa_arrangement.h"
#include "platform/caa/features/caa_spec.h"

namespace {

// A point or a direction in model space, passed by value.
struct V {
  double x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(double s, V a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(V a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by zero, so the result has length 1
// only for a non-zero input.
V unit(V a) {
  const double n = norm(a);
  return n > 0 ? (1.0 / n) * a : a;
}
V of(const double p[3]) { return {p[0], p[1], p[2]}; }
V of(const CATMathVector& v) { return {v.GetX(), v.GetY(), v.GetZ()}; }
// The cross product of two unit vectors has the sine of their angle as its length, so opposite
// directions count as parallel too. A zero vector counts as parallel to everything.
bool parallel(V a, V b) { return norm(cross(unit(a), unit(b))) < 1e-6; }

// first and second are directions that span the plane, not points on it. put writes nine numbers
// in the order origin, first, second, the layout in which the contour and the sweep limits are
// passed on.
struct Plane {
  V origin, first, second;
  void put(double out[9]) const {
    const V p[3] = {origin, first, second};
    for (int k = 0; k < 3; ++k) out[3 * k] = p[k].x, out[3 * k + 1] = p[k].y, out[3 * k + 2] = p[k].z;
  }
};

// How a segment meets the next one. A bend leaves room for a rotational sweep, a mitre lengthens
// both prisms past the node, and a splice also cuts them at a common oblique plane. none stands
// for a free end or a neighbour that could not be read.
enum class Joint { none, bend, mitre, splice };

// What a segment gives the builder.
struct Segment {
  V a, b;            // limited centre line
  V ta, tb;          // turn-limited centre line
  bool turned = false;
  CATArrTurnData turn;
  V d1, d2, n;       // the plane's axes
  V p1, p2;          // node points
  double radius = 0; // node 2's bend radius
  int rule = 0;
  CATUnicodeString bend_type;
  double angle = 0;  // node 2's turn angle, degrees
  bool have_angle = false;
  bool read = false;
  int colour = -1;   // its own colour
};

// The centre line and the plane are required; without them read stays false and the builder
// reports the segment. Turn data, nodes, angle and colour are optional and fall back to the
// defaults set here.
Segment read_segment(CATIArrSegment& s) {
  Segment g;
  double a[3], b[3], length = 0;
  CATMathPlane plane;
  CATMathVector normal;
  if (FAILED(s.GetLimitedCenterLine(a, b, length)) || FAILED(s.GetPlane(plane, normal))) return g;
  g.a = of(a), g.b = of(b);
  // The axes are later multiplied by half the width and height and by the extension, so they must
  // have length 1 to give true measures.
  g.d1 = unit(of(plane.GetFirstDirection()));
  g.d2 = unit(of(plane.GetSecondDirection()));
  g.n = unit(of(normal));
  double ta[3], tb[3];
  g.turned = SUCCEEDED(s.GetTurnLimitedCenterLine(ta, tb, length, g.turn));
  // Without turn data the turn-limited line equals the plain one, so the builder can use ta and tb
  // without asking.
  g.ta = g.turned ? of(ta) : g.a;
  g.tb = g.turned ? of(tb) : g.b;
  CATBaseUnknown_var n1, n2;
  // The line's ends stand in for the node points until a node gives its own.
  g.p1 = g.a, g.p2 = g.b;
  if (SUCCEEDED(s.GetNodes(n1, n2))) {
    double p[3];
    if (CATVar<CATIArrNode> node{n1}; node && SUCCEEDED(node->GetPoint(p))) g.p1 = of(p);
    if (CATVar<CATIArrNode> node{n2}; node) {
      if (SUCCEEDED(node->GetPoint(p))) g.p2 = of(p);
      node->GetBendRadius(g.radius);
      // The call hands back these two values as well, but the sweeps use just the rule and the
      // bend type.
      int mitres = 0;
      double factor = 0;
      node->GetBendRule(g.rule, mitres, factor, g.bend_type);
      int status = 0;
      g.have_angle = SUCCEEDED(node->CalcAngle(g.angle, status));
    }
  }
  if (unsigned int c = 0; SUCCEEDED(s.GetColour(c))) g.colour = static_cast<int>(c);
  g.read = true;
  return g;
}

// The four contour edges of the w by h rectangle about the base point in
// the axes d2 and n, as PCURVE entities: their gco ids (fewer when one
// could not be made).
std::vector<int> contour_edges(const Reservation_settings& s, V base, V d2, V n, double w, double h,
                               GCO_block_struct* block) {
  // Half measures as factors of d2 and n. The fifth corner repeats the first, so edge k runs from
  // corner k to corner k + 1 and the loop closes. For a 100 by 50 section the corners are (50,
  // -25), (50, 25), (-50, 25) and (-50, -25).
  const double corners[5][2] = {{w, -h}, {w, h}, {-w, h}, {-w, -h}, {w, -h}};
  std::vector<int> ids;
  for (int k = 0; k < 4; ++k) {
    const V p = base + corners[k][0] * d2 + corners[k][1] * n;
    const V q = base + corners[k + 1][0] * d2 + corners[k + 1][1] * n;
    if (s.debug & 4) reservation_print(s, "Info: Contour %15.8g, %15.8g, %15.8g\n", p.x, p.y, p.z);
    STRING* edge = create_string(STRING_ITEM_LINE, p.x, p.y, p.z, q.x, q.y, q.z, STRING_ITEM_END);
    PCURVE* curve = nullptr;
    const int made = edge ? string_to_pcurve(edge, &curve) : -1;
    free_string(&edge);
    // An edge that fails is left out, and the callers recognise this by a count other than 4.
    if (made != 0 || !curve) continue;
    const int id = reservation_add_entity(block, GCO_PCURVE, curve, 'g');
    if (id < 0) continue;
    // The slot number set on adding is replaced by the edge's place in the contour, 0 to 3.
    block->gco_data[id].he_id = k;
    ids.push_back(id);
  }
  return ids;
}

// The contour record of the edges in the plane.
CONT_DEF* contour_record(const std::vector<int>& edges, const Plane& plane) {
  // The edges are wrapped step by step: a domain of edges, a contour of that one domain, then the
  // definition with its plane. A failed step leaves the later ones null, so the caller has a
  // single pointer to test. Every edge gets the value 0 as number and as text.
  std::vector<double> values(edges.size(), 0.0);
  std::vector<const char*> texts(edges.size(), "0.0");
  CONT_DOM* dom = create_cont_dom(2600, static_cast<int>(edges.size()), edges.data(), values.data(), texts.data());
  CONT_SOL* sol = dom ? create_cont_sol(2600, 1, &dom, 1) : nullptr;
  double axes[9];
  plane.put(axes);
  CONT_DEF* def = sol ? create_cont_def(2600, 1, &sol, axes) : nullptr;
  free_cont_dom(&dom);
  free_cont_sol(&sol);
  return def;
}

void plane_lines(const Reservation_settings& s, const char* title, const Plane& p) {
  reservation_print(s, "Info: Plane %-6s %15.8g, %15.8g, %15.8g\n", title, p.origin.x, p.origin.y, p.origin.z);
  reservation_print(s, "Info:              %15.8g, %15.8g, %15.8g\n", p.first.x, p.first.y, p.first.z);
  reservation_print(s, "Info:              %15.8g, %15.8g, %15.8g\n\n", p.second.x, p.second.y, p.second.z);
}

// The primitive converted by `convert` and taken into the block; on
// success the primitive and its contour edges are withdrawn.
template <typename Convert>
bool take_primitive(const Reservation_settings& s, int primitive, const std::vector<int>& edges, unsigned int colour,
                    unsigned int opacity, GCO_block_struct* block, Convert convert, bool* converted = nullptr,
                    int* first_taken = nullptr) {
  // converted tells the caller which half failed: false when no B-rep was made, true with a false
  // return when one was made but did not pass into the block.
  GCO_block_struct out{};
  const bool made = convert(&block->gco_data[primitive], block, &out) == 0;
  if (converted) *converted = made;
  // The block grows at its end, so its count before the copy is the slot where the new entities
  // begin.
  const int first = block->num_ents;
  const bool taken = made && reservation_take_brep(s, &out, colour, opacity, block) == 0;
  free_gco_block(&out);
  // After a failure the primitive and its edges are still in the block, which lets the caller
  // change the primitive and try again.
  if (!taken) return false;
  if (first_taken) *first_taken = first;
  // The header is looked up after the copy, which may have moved the block's array. Withdrawing
  // keeps the header, so the usage and visibility set here remain on the empty slot.
  ENTITY_HEADER* h = block->gco_data[primitive].header;
  h->usage = 'g';
  h->visible = 'n';
  withdraw_gco_entity(block, primitive);
  for (int e : edges) withdraw_gco_entity(block, e);
  return true;
}

}  // namespace

// Walks the segments in order and makes a prism for each readable one, plus a rotational sweep
// where it ends in a bend. Failures are written and set the result to 1, but the walk goes on.
// Neighbours depend on each other through the joint, so the order of the list matters.
int create_reservation_sweeps(const Reservation_settings& s, unsigned int colour, unsigned int opacity, double,
                              double, double width, double height, CATIArrSegmentsString* string,
                              GCO_block_struct* block) {
  CATListValCATBaseUnknown_var* list = nullptr;
  if (!string || !block || FAILED(string->ListSegments(list)) || !list || list->Size() == 0) {
    delete list;
    reservation_print(s, "Error: Segment has no sections\n");
    return 1;
  }
  // All segments are read before any is built, because a joint needs the axes and nodes of the
  // segment after it.
  std::vector<Segment> segments;
  for (int i = 1; i <= list->Size(); ++i)
    if (CATVar<CATIArrSegment> segment{(*list)[i]}; segment) segments.push_back(read_segment(*segment.get()));
  delete list;
  const int count = static_cast<int>(segments.size());
  const double w = width / 2, h = height / 2;
  int result = 0;
  // These three carry the joint at the end of one segment over to the start of the next: its kind,
  // the length added there and the cutting plane.
  Joint before = Joint::none;
  double extension_before = 0;
  Plane splice_before;
  for (int i = 0; i < count; ++i) {
    const Segment& g = segments[static_cast<std::size_t>(i)];
    // A segment's own colour stays in force for the segments after it. If the second of three has
    // one and the third has none, the third takes the second's, not the caller's.
    if (g.colour >= 0) colour = static_cast<unsigned int>(g.colour);
    int rgb[3];
    split_rgb(static_cast<int>(colour), rgb);
    reservation_print(s, "\nThis Segment has a colour %d RGB %d %d %d\n", static_cast<int>(colour), rgb[0], rgb[1],
                      rgb[2]);
    if (!g.read) {
      reservation_print(s, "Error: Failed to read Pipe Linear Sweep segment %d\n", i + 1);
      result = 1;
      // The next segment then starts at its own end point with a square limit, since nothing was
      // built for it to meet.
      before = Joint::none;
      continue;
    }
    // The joint at its end.
    Joint joint = Joint::none;
    // The last segment has no joint at its end, whatever its node says.
    if (count >= 2 && i < count - 1) {
      // A bend rule of 1 or a real radius gives a bend. Otherwise the angle decides: 45 degrees
      // gives a splice, while 90 degrees or an unknown angle gives a mitre.
      if (g.rule == 1 || g.radius > 0.0001)
        joint = Joint::bend;
      else
        joint = g.have_angle && g.angle > 0 && g.angle < 90 ? Joint::splice : Joint::mitre;
    }
    const Segment* next = i + 1 < count ? &segments[static_cast<std::size_t>(i) + 1] : nullptr;
    // At a bend the prism stops where the arc begins, and the next one starts where its own
    // turn-limited line does. The other joints use the plain centre line.
    V start = before == Joint::bend ? g.ta : g.a;
    V end = joint == Joint::bend ? g.tb : g.b;
    double extension = 0;
    if ((joint == Joint::mitre || joint == Joint::splice) && next && g.have_angle) {
      // The direction of the next segment picks the measure that has to be bridged: the width when
      // it runs along d2, the height when it runs along n. A direction oblique to both gives 0 and
      // so no extension.
      const V along = next->p2 - next->p1;
      const double f = parallel(along, g.d2) ? width : parallel(along, g.n) ? height : 0.0;
      // atan(1) / 90 is pi / 360, which turns degrees into half the angle in radians. At 90
      // degrees and a width of 100 the extension is tan(45 degrees) * 100 / 2 = 50.
      extension = std::tan(g.angle * std::atan(1.0) / 90.0) * f / 2;
      end = end + extension * g.d1;
    }
    // The previous prism was lengthened by this amount past the node. Starting this one earlier by
    // the same amount makes both reach the outer corner.
    if ((before == Joint::mitre || before == Joint::splice) && extension_before > 0)
      start = start - extension_before * g.d1;
    // Ours: the prism runs from its start to its end point (a segment
    // after a bend starts at the bend's end).
    const double length = norm(end - start);

    // The edges enter the block before the primitive, which refers to them by gco id. They lie at
    // the start point already moved for the joint.
    const std::vector<int> edges = contour_edges(s, start, g.d2, g.n, w, h, block);
    // Both planes are spanned by d2 and n and differ just in their origin, so they are the square
    // ends of the prism.
    const Plane from{start, g.d2, g.n}, to{end, g.d2, g.n};
    Plane splice = to;
    if (joint == Joint::splice && next) {
      // Averaging the axes of both segments gives the plane halfway between their square ends.
      // With d2 (0, 1, 0) and the next d2 (-0.6, 0.8, 0), the average (-0.3, 0.9, 0) becomes about
      // (-0.316, 0.949, 0).
      splice = {end, unit(0.5 * (g.d2 + next->d2)), unit(0.5 * (g.n + next->n))};
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives no
      // number; hence the clamp.
      const double between = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(splice.first, splice.second))));
      // 2 * atan(1) is a right angle. The averaged axes need not stand at one, and the plane is to
      // have perpendicular axes.
      if (std::fabs(between - 2 * std::atan(1.0)) > 1e-6) {
        const V u = splice.first, v = splice.second;
        // The axis that changes less between the two segments is kept and the other made
        // perpendicular to it. The double cross product removes the part along the kept axis: u
        // (0.6, 0.8, 0) with v (0, 1, 0) becomes (1, 0, 0). Both axes stay in the same plane.
        if (norm(g.n - next->n) <= norm(g.d2 - next->d2)) {
          splice.first = unit(cross(v, cross(u, v)));
          reservation_print(s, "Warning: Pipe Linear Sweep Splice plane has issue adjusting uvec to normalise\n");
        } else {
          splice.second = unit(cross(cross(u, v), u));
          reservation_print(s, "Warning: Pipe Linear Sweep Splice plane has issue adjusting vvec to normalise\n");
        }
      }
    }
    // At a splice this prism begins at the very plane that ended the previous one, so the two cut
    // faces lie in one plane. Elsewhere the square ends serve as limits.
    const Plane& first_limit = before == Joint::splice ? splice_before : from;
    const Plane& last_limit = joint == Joint::splice ? splice : to;
    if (s.debug & 4) {
      plane_lines(s, "from", first_limit);
      plane_lines(s, "to", last_limit);
      plane_lines(s, "splice", splice);
      const double between = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(splice.first, splice.second))));
      reservation_print(s, "Info:      Angle   %15.8g\n\n", between);
    }
    // Kept apart from joint because the second try below may end this prism square although a
    // splice was planned.
    Joint next_before = joint;
    if (edges.size() != 4) {
      reservation_print(s,
                        "Error: Failed to create Pipe contour for Linear Sweep primitive from %15.8g, %15.8g, %15.8g "
                        "to %15.8g, %15.8g, %15.8g\n",
                        from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
      result = 1;
    } else {
      char length_text[40];
      std::snprintf(length_text, sizeof length_text, "%.16g", length);
      double direction[3] = {g.d1.x, g.d1.y, g.d1.z}, frame1[9], frame2[9];
      first_limit.put(frame1);
      last_limit.put(frame2);
      // The contour lies in the square start plane even when the prism is limited by a splice
      // plane; the limits travel separately in the two frames.
      CONT_DEF* contour = contour_record(edges, from);
      FEATURE_INFO* finfo = create_feature_info(0);
      PRIMSOL* psol = contour ? create_psol(2600, PSOL_PRISM) : nullptr;
      if (psol)
        psol->primitive = create_plswp(2600, finfo, contour, direction, 0, 0.0, "0.0", length, length_text, frame1,
                                       frame2, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0", 0);
      free_feature_info(&finfo);
      free_cont_def(&contour);
      const int primitive = psol && psol->primitive ? reservation_add_entity(block, GCO_PRIMSOL, psol, 'n') : -1;
      if (psol && !psol->primitive) free_psol(&psol);
      // A missing contour, a missing sweep record and a block that cannot grow all arrive here as
      // -1.
      if (primitive < 0) {
        reservation_print(s, "Error: Failed to create Pipe Linear Sweep primitive from %15.8g, %15.8g, %15.8g to "
                             "%15.8g, %15.8g, %15.8g\n",
                          from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
        result = 1;
      } else {
        // Marks the primitive with the number of its segment, counted from 1, in place of its
        // slot.
        block->gco_data[primitive].he_id = i + 1;
        if (s.debug & 4)
          reservation_print(s, "Info: Created Pipe Linear Sweep Primitive from %15.8g, %15.8g, %15.8g to %15.8g, "
                               "%15.8g, %15.8g\n",
                            from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
        // In primitive mode the prism and its edges simply stay in the block.
        if (s.mode >= 3) {
          bool converted = false;
          bool taken = take_primitive(s, primitive, edges, colour, opacity, block, create_swept_brep, &converted);
          // The second try is made when a B-rep came out but was not accepted. When the conversion
          // itself failed, the branch further down reports the error straight away.
          if (!taken && converted) {
            reservation_info(s, "Info: Failed creating Pipe Linear Sweep Solid from %15.8g, %15.8g, %15.8g to "
                                "%15.8g, %15.8g, %15.8g with Non Parrallel Planes\n",
                             from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
            // Once more between parallel planes, as distances along the segment.
            PLSWP* sweep = static_cast<PLSWP*>(static_cast<PRIMSOL*>(block->gco_data[primitive].entity)->primitive);
            sweep->limit_flag = 1;
            // The oblique limits are replaced by the square ends, so both frames have the same
            // axes and differ in their origin alone.
            to.put(sweep->frame2);
            from.put(sweep->frame1);
            taken = take_primitive(s, primitive, edges, colour, opacity, block, create_swept_brep, &converted);
            if (taken) {
              // This prism now ends square, so the next one must not start at the splice plane.
              // Calling the joint a mitre gives it a square start and still applies the extension.
              next_before = joint == Joint::splice ? Joint::mitre : joint;
            } else {
              reservation_print(s, converted ? "Info: Failed creating Pipe Linear Sweep Solid from %15.8g, %15.8g, "
                                               "%15.8g to %15.8g, %15.8g, %15.8g with Parrallel Planes\n"
                                             : "Error: Failed to create Pipe Linear Sweep primitive from %15.8g, "
                                               "%15.8g, %15.8g to %15.8g, %15.8g, %15.8g with Parallel Planes\n",
                                from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
              result = 1;
            }
          } else if (!taken) {
            reservation_print(s, "Error: Failed to create Pipe Linear Sweep primitive from %15.8g, %15.8g, %15.8g "
                                 "to %15.8g, %15.8g, %15.8g\n",
                              from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
            result = 1;
          }
          if (taken)
            reservation_info(s, "Info: Created Pipe Linear Sweep Solid from %15.8g, %15.8g, %15.8g to %15.8g, "
                                "%15.8g, %15.8g\n",
                             from.origin.x, from.origin.y, from.origin.z, to.origin.x, to.origin.y, to.origin.z);
        }
      }
    }

    // The bend at its end.
    const CATArrTurnData& t = g.turn;
    // A bend whose angles differ by 1e-5 or less, or that has no turn data, adds nothing and is no
    // error.
    if (joint == Joint::bend && g.turned && std::fabs(t.end_angle[1] - t.start_angle[1]) > 1e-5) {
      // The rotation axis runs through the arc point of the second node along the normal of the
      // turn. tip is a second point on it and serves the messages.
      const V axis_point = of(t.arc_point[1]), axis = unit(of(t.normal));
      const V tip = axis_point + axis;
      const Plane bend_plane{end, g.d2, g.n};
      // The bend needs its own contour at the end of the straight part. The prism's edges lie at
      // its start and have already been withdrawn if its B-rep was taken.
      const std::vector<int> bend_edges = contour_edges(s, end, g.d2, g.n, w, h, block);
      // How far the axis point lies off the contour plane, measured along that plane's normal.
      // With the end at (9, 0, 0), the axis point at (9, 1, 0) and the normal along x it is 0. The
      // value goes into messages and does not steer the build.
      const double distance = std::fabs(dot(axis_point - end, unit(cross(g.d2, g.n))));
      if (s.debug & 4) {
        const V p2 = end + g.d2, p3 = end + g.n;
        reservation_print(s, "Info: CPln1  %15.8g,%15.8g, %15.8g\n", end.x, end.y, end.z);
        reservation_print(s, "Info: CPln2  %15.8g,%15.8g, %15.8g\n", p2.x, p2.y, p2.z);
        reservation_print(s, "Info: CPln3  %15.8g,%15.8g, %15.8g\n", p3.x, p3.y, p3.z);
        reservation_print(s, "Info: Bpt    %15.8g,%15.8g, %15.8g\n", axis_point.x, axis_point.y, axis_point.z);
        reservation_print(s, "Info: Dist   %g\n", distance);
        reservation_print(s, "Info: Start angle %g End Angle %g\n", t.start_angle[1], t.end_angle[1]);
      }
      if (bend_edges.size() != 4) {
        reservation_print(s, "Error: Failed to create Pipe contour for Rotational Sweep primitive about %15.8g, "
                             "%15.8g, %15.8g %15.8g, %15.8g, %15.8g\n",
                          axis_point.x, axis_point.y, axis_point.z, tip.x, tip.y, tip.z);
        result = 1;
      } else {
        char angle_text[40];
        std::snprintf(angle_text, sizeof angle_text, "%.16g", t.end_angle[1]);
        const double point[3] = {axis_point.x, axis_point.y, axis_point.z}, direction[3] = {axis.x, axis.y, axis.z};
        CONT_DEF* contour = contour_record(bend_edges, bend_plane);
        FEATURE_INFO* finfo = create_feature_info(0);
        PRIMSOL* psol = contour ? create_psol(2600, PSOL_VASE) : nullptr;
        if (psol)
          psol->primitive = create_prswp(2600, finfo, contour, point, direction, 0.0, "0.0", t.end_angle[1],
                                         angle_text, 0.0, "0.0", 0.0, "0.0");
        free_feature_info(&finfo);
        free_cont_def(&contour);
        const int primitive = psol && psol->primitive ? reservation_add_entity(block, GCO_PRIMSOL, psol, 'n') : -1;
        if (psol && !psol->primitive) free_psol(&psol);
        if (primitive < 0) {
          reservation_print(s, "Error: Failed to create Pipe Rotational Sweep primitive about %15.8g, %15.8g, "
                               "%15.8g %15.8g, %15.8g, %15.8g\n",
                            axis_point.x, axis_point.y, axis_point.z, tip.x, tip.y, tip.z);
          result = 1;
        } else {
          block->gco_data[primitive].he_id = i + 1;
          // The bend type is attached to the primitive as a tag. The returned text is freed here
          // just when read_utf8 is on.
          if (!g.bend_type.IsNull())
            if (char* tag = VXC_add_gco_data_tag(s.read_utf8, block->gco_data, primitive, g.bend_type);
                tag && s.read_utf8)
              std::free(tag);
          if (s.debug & 4)
            reservation_print(s, "Info: Created Pipe Rotational Sweep Primitive about %15.8g, %15.8g, %15.8g, "
                                 "%15.8g, %15.8g, %15.8g\n",
                              axis_point.x, axis_point.y, axis_point.z, tip.x, tip.y, tip.z);
          if (s.mode >= 3) {
            bool converted = false;
            // Receives the slot of the first entity copied, which the tag below needs.
            int first = -1;
            const bool taken = take_primitive(s, primitive, bend_edges, colour, opacity, block,
                                              create_revolved_sweep_brep, &converted, &first);
            if (taken) {
              // Withdrawing the primitive freed its attributes, the tag among them, so the bend
              // type is attached again to the first entity of the B-rep.
              if (!g.bend_type.IsNull())
                if (char* tag = VXC_add_gco_data_tag(s.read_utf8, block->gco_data, first, g.bend_type);
                    tag && s.read_utf8)
                  std::free(tag);
              reservation_info(s, "Info: Created Pipe Rotational Sweep Solid about %15.8g, %15.8g, %15.8g %15.8g, "
                                  "%15.8g, %15.8g\n",
                               axis_point.x, axis_point.y, axis_point.z, tip.x, tip.y, tip.z);
            } else {
              // Unlike the prism, a bend gets no second try. The text tells a rejected solid from
              // a conversion that gave none.
              reservation_print(s, converted ? "Error: Failure checking created Pipe Rotational Sweep Solid about "
                                               "%15.8g, %15.8g, %15.8g %15.8g, %15.8g, %15.8g\n"
                                             : "Error: Failed to create Pipe Rotational Sweep primitive about "
                                               "%15.8g, %15.8g, %15.8g %15.8g, %15.8g, %15.8g\n",
                                axis_point.x, axis_point.y, axis_point.z, tip.x, tip.y, tip.z);
              // The hint appears for a solid that was made but rejected, when the axis point is
              // more than 1 unit off the contour plane.
              if (converted && distance > 1.0) {
                reservation_print(s, "      Proberbly because rotation axis is not on same plane as the contour\n");
                if (s.debug & 4) reservation_print(s, "Info: Dist %g\n", distance);
              }
              result = 1;
            }
          }
        }
      }
    }
    before = next_before;
    // After a bend or a free end the old extension and plane stay as they are; they are read just
    // when before is a mitre or a splice, and then they were set by the segment directly before.
    if (joint == Joint::mitre || joint == Joint::splice) extension_before = extension;
    if (joint == Joint::splice) splice_before = splice;
  }
  return result;
}
