// The rotational sweep primitive as closed B-rep.
#include "geometry/primitives/revolved_sweep.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/primitives/revolved_faces.h"
#include "geometry/primitives/sweep_slots.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"

namespace {

// Turns a contour swept about an axis into solids whose faces, edges, vertices and geometry are
// numbered slots of an output block. create_revolved_sweep_brep checks the primitive, sorts the
// sweep angle into a Turn and hands the contours to build_closed or build_open. Both evaluate the
// contour points, find the side of the axis, work out counts and id formulas and reserve the slots
// in one call; only then do they create records, because these name one another by id before the
// other record exists. A failure in a builder makes the entry function empty the whole output.
// build_open can also modify curves of the input block.
constexpr double PI = std::numbers::pi;

// Decides how the band is cut round the axis: two intervals for full and over_half, one for
// up_to_half. A full turn closes on itself, while the other two also get an end face at the first
// and last angle.
enum class Turn { full, over_half, up_to_half };

// The angles of a construction: full turn 0 and pi (the intervals [0, pi]
// and [pi, 2 pi] wrap round), otherwise s, m, e or s, e.
struct Angles {
  bool full = false;
  std::vector<double> at;  // vertex angles
  int intervals() const { return full ? 2 : static_cast<int>(at.size()) - 1; }
  int count() const { return static_cast<int>(at.size()); }
  // A full turn takes its bounds from i rather than from at, so interval 1 ends at 2 pi and not at
  // the stored 0; the angle range keeps increasing.
  double low(int i) const { return full ? i * PI : at[i]; }
  double high(int i) const { return full ? (i + 1) * PI : at[i + 1]; }
  // Index of the vertex angle that closes interval i. On a full turn interval 1 gives (1 + 1) % 2
  // = 0, so its far edges and vertices are those already at angle 0.
  int high_index(int i) const { return full ? (i + 1) % 2 : i + 1; }
  // The intervals that meet at vertex angle j, lowest index first.
  std::vector<int> touching(int j) const {
    // Angle 0 both starts [0, pi] and ends [pi, 2 pi], and pi lies between the two, so either
    // vertex angle borders both intervals.
    if (full) return {0, 1};
    std::vector<int> list;
    // With three angles the lists are {0}, {0, 1} and {1}. A list of one entry marks an end of a
    // partial sweep, where the edge builders take an end face as the second neighbour.
    if (j > 0) list.push_back(j - 1);
    if (j < intervals()) list.push_back(j);
    return list;
  }
};

// A full turn ignores s and e and starts at the contour's own position. Over half a turn the
// midpoint is added: s = 1 and e = 5 give 1, 3, 5.
Angles angles_of(Turn turn, double s, double e) {
  Angles a;
  switch (turn) {
    case Turn::full:
      a.full = true;
      a.at = {0.0, PI};
      break;
    case Turn::over_half:
      a.at = {s, s + (e - s) / 2, e};
      break;
    case Turn::up_to_half:
      a.at = {s, e};
      break;
  }
  return a;
}

// The rotation of vertex angle j: none at angle 0 of a full turn.
struct Turns {
  std::vector<Revolve_rotation> r;
  std::vector<bool> identity;
};

Turns turns_of(const Revolve_frame& f, const Angles& angles) {
  Turns t;
  for (int j = 0; j < angles.count(); ++j) {
    Revolve_rotation r{};
    compute_rotated_frame_point(f, angles.at[j], &r);
    t.r.push_back(r);
    // Marks the one angle whose geometry is copied unrotated. A partial sweep that starts at 0
    // still goes through its rotation.
    t.identity.push_back(angles.full && j == 0);
  }
  return t;
}

void point_at(const Turns& t, int j, const double p[3], double out[3]) {
  if (t.identity[j])
    vec_copy(p, out);
  else
    rotate_revolve_point(t.r[j], p, out);
}

// A slot that holds one curve record of the caller's or of the build's own.
struct Profile_curve {
  // Points into the input block, and the builders subtract block->gco_data from it to get the
  // curve's id. It must therefore stay a pointer into that array.
  const HEntity_definition* slot = nullptr;
  HEntity_definition own{};
  // The header that own points to once a substitute curve exists. As the pointer leads into this
  // same object, a Profile_curve must not be copied or moved after that; the profile vector gets
  // its final size up front.
  ENTITY_HEADER own_header{};
  PCURVE* own_curve = nullptr;
  // The curve to build from: the PCURVE substitute when a CONIC end was moved onto the axis,
  // otherwise the input record.
  const HEntity_definition* use() const { return own_curve ? &own : slot; }
};

// Frees only the substitutes made for CONICs. It has to run after the build, since faces and edge
// copies are still made from them there.
void free_profile(std::vector<Profile_curve>& curves) {
  for (Profile_curve& c : curves)
    if (c.own_curve) free_pcurve(&c.own_curve);
}

// Null for an id out of range or a slot without a header; the entry function treats either as a
// failure.
const HEntity_definition* curve_slot(GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || !block->gco_data[id].header) return nullptr;
  return &block->gco_data[id];
}

// The chunk's edge curve in its slot: the copy of a contour curve.
bool put_curve_copy(const Revolve_frame& f, GCO_block_struct* out, int id,
                    const HEntity_definition* curve, const Revolve_rotation* rotation) {
  int type = 0;
  void* record = nullptr;
  // The curve is copied for the slot, so input curves and substitutes keep their own records and
  // can be freed separately.
  if (copy_profile_edge_curve(f, curve, rotation, &type, &record) != 0) return false;
  put_sweep_slot(out, id, type, record);
  return true;
}

bool put_line(GCO_block_struct* out, int id, const double a[3], const double b[3]) {
  const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  STRING* line = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
  if (!line) return false;
  put_sweep_slot(out, id, GCO_STRING, line);
  return true;
}

bool put_arc(const Revolve_frame& f, GCO_block_struct* out, int id, const double p[3], double a,
             double b) {
  CONIC* arc = create_rotation_arc(f, p, a, b);
  if (!arc) return false;
  put_sweep_slot(out, id, GCO_CONIC, arc);
  return true;
}

bool put_edge(GCO_block_struct* out, int id, int curve, int face0, int face1, int v0, int v1) {
  const int faces[2] = {face0, face1};
  const int vertices[2] = {v0, v1};
  EDGE* edge = create_edge(CREATE_EDGE_FULL, curve, 2, faces, vertices);
  if (!edge) return false;
  put_sweep_slot(out, id, GCO_EDGE, edge);
  return true;
}

bool put_vertex(GCO_block_struct* out, int id, const double p[3], int solid,
                const std::vector<int>& edges) {
  VERTEX* vertex =
      create_vertex(CREATE_VERTEX_FULL, p, solid, static_cast<int>(edges.size()), edges.data());
  if (!vertex) return false;
  put_sweep_slot(out, id, GCO_VERTEX, vertex);
  return true;
}

// Relies on the layout both builders share: the solid at base, then a surface and its FACE for
// each face index k at base + 2k + 1 and base + 2k + 2. With base 0 and 6 faces the listed ids are
// 2, 4, ... 12.
bool put_solid(GCO_block_struct* out, int base, int faces, int he_id) {
  std::vector<int> ids(faces);
  for (int k = 0; k < faces; ++k) ids[k] = base + 2 * k + 2;
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &faces, ids.data());
  if (!solid) return false;
  put_sweep_slot(out, base, GCO_BREPSOL, solid);
  out->gco_data[base].he_id = he_id;
  return true;
}

bool put_face(GCO_block_struct* out, int surface_id, int surface_type, void* surface, FACE* face) {
  put_sweep_slot(out, surface_id, surface_type, surface);
  put_sweep_slot(out, surface_id + 1, GCO_FACE, face);
  return true;
}

// The point of the contour point farthest from the axis along r, for the
// side of the contour.
const double* side_point(const Revolve_frame& f, const std::vector<double>& points) {
  const double* best = points.data();
  // Below any absolute distance, so the first point is taken even when all lie on the axis. The
  // list must not be empty.
  double largest = -1;
  for (size_t k = 0; 3 * k < points.size(); ++k) {
    double offset[3];
    vec_sub(&points[3 * k], f.origin, offset);
    // The sign is dropped because the contour may lie on either side of the axis;
    // profile_side_frame reads the sign from the point chosen here.
    const double along = std::fabs(vector_dot(offset, f.r));
    if (along > largest) {
      largest = along;
      best = &points[3 * k];
    }
  }
  return best;
}

// ---- closed contours ------------------------------------------------------

int build_closed(const HEntity_definition* primitive, const Revolve_frame& frame0,
                 const Angles& angles, const std::vector<const HEntity_definition*>& curves,
                 GCO_block_struct* block, int he_id, GCO_block_struct* out) {
  const int a = static_cast<int>(curves.size());
  std::vector<double> p(3 * a);
  for (int k = 0; k < a; ++k) {
    const double zero = 0;
    const int id = static_cast<int>(curves[k] - block->gco_data);
    if (eval_gco_curve(block, id, 1, &zero, 1, &p[3 * k]) != 0) return -1;
  }
  // A copy, because the side is found separately for each contour. The face and arc builders below
  // read d and the arc frame, so the side must be set before they are called.
  Revolve_frame f = frame0;
  profile_side_frame(&f, side_point(f, p));
  const Turns turns = turns_of(f, angles);
  const int nang = angles.count();
  const int nint = angles.intervals();
  const bool partial = !angles.full;
  // Example for a contour of 4 curves over one interval: 4 bands and 2 end faces make 6 faces, 2 *
  // 4 + 1 * 4 = 12 edges and 2 * 4 = 8 vertices, so 8 - 12 + 6 = 2. A full turn gives 8 faces, 16
  // edges and 8 vertices, which sum to 0 as for a ring.
  const int faces = nint * a + (partial ? 2 : 0);
  const int edges = nang * a + nint * a;
  // Slots are appended, so a further contour starts where the previous solid ended.
  const int base = out->num_ents;
  // After the solid and the face pairs come the edges, then their curves in the same order, then
  // the vertices. The curve of an edge is therefore at its id + edges. These formulas, the total
  // reserved below and put_solid must be changed together.
  const int es = base + 2 * faces + 1;
  const int vs = es + 2 * edges;
  if (!open_sweep_slots(primitive, out, 2 * faces + 1 + 2 * edges + nang * a)) return -1;
  // Makes neighbours cyclic: k = -1 gives a - 1 and k = a gives 0. Adding a is needed because %
  // keeps the sign of a negative k.
  auto wrap = [a](int k) { return (k % a + a) % a; };
  auto band = [&](int i, int k) { return base + 2 * (i * a + wrap(k)) + 2; };
  // The end faces follow all bands in the face numbering; a full turn does not use these two ids.
  const int end_s = base + 2 * nint * a + 2;
  const int end_e = end_s + 2;
  // Edges are grouped by angle: a contour edges at angle j, then a arcs that start there. The last
  // angle of a partial sweep has contour edges only, which leaves no gap because they come first
  // in the group.
  auto curve_edge = [&](int j, int k) { return es + j * 2 * a + wrap(k); };
  auto arc_edge = [&](int i, int k) { return es + i * 2 * a + a + wrap(k); };
  auto vertex = [&](int j, int k) { return vs + (j % nang) * a + wrap(k); };
  if (!put_solid(out, base, faces, he_id)) return -1;
  // Faces.
  for (int i = 0; i < nint; ++i)
    for (int k = 0; k < a; ++k) {
      const int lo = i, hi = angles.high_index(i);
      // The order create_srev_face expects: curve at the low angle, arc of its end point, curve at
      // the high angle, arc of its start point. The end point of curve k is the start point of
      // curve k + 1, so neighbouring bands share that arc edge.
      const int loop[4] = {curve_edge(lo, k), arc_edge(i, k + 1), curve_edge(hi, k),
                           arc_edge(i, k)};
      void* surface = nullptr;
      FACE* face = nullptr;
      if (create_srev_face(f, curves[k], angles.low(i), angles.high(i), base, band(i, k) - 1, loop,
                           f.d, &surface, &face) != 0)
        return -1;
      put_face(out, band(i, k) - 1, GCO_SREVOLUTION, surface, face);
    }
  if (partial) {
    for (int side = 0; side < 2; ++side) {
      const int j = side == 0 ? 0 : nang - 1;
      std::vector<int> loop(a);
      for (int k = 0; k < a; ++k) loop[k] = curve_edge(j, k);
      void* plane = nullptr;
      FACE* face = nullptr;
      const int face_id = side == 0 ? end_s : end_e;
      // Both end faces are the same contour plane turned to different angles, so their senses must
      // be opposite for both to face out of the solid.
      if (create_planar_conic_face(f, curves.data(), a, side == 0 ? -f.d : f.d, base, face_id - 1,
                                   loop.data(), turns.r[j], &plane, &face) != 0)
        return -1;
      put_face(out, face_id - 1, GCO_PLANE, plane, face);
    }
  }
  // Edges with their curves.
  for (int j = 0; j < nang; ++j) {
    const std::vector<int> meet = angles.touching(j);
    for (int k = 0; k < a; ++k) {
      const int id = curve_edge(j, k);
      if (!put_curve_copy(f, out, id + edges, curves[k], turns.identity[j] ? nullptr : &turns.r[j]))
        return -1;
      int f0, f1;
      // An inner angle, or either angle of a full turn, separates two bands of the same curve. At
      // the ends of a partial sweep one neighbour is the end face, and at the last angle the order
      // of the pair depends on whether there are two or three angles.
      if (angles.full || meet.size() == 2) {
        f0 = band(meet[0], k);
        f1 = band(meet[1], k);
      } else if (j == 0) {
        f0 = band(0, k);
        f1 = end_s;
      } else if (nang == 3) {
        f0 = end_e;
        f1 = band(nint - 1, k);
      } else {
        f0 = band(nint - 1, k);
        f1 = end_e;
      }
      if (!put_edge(out, id, id + edges, f0, f1, vertex(j, k), vertex(j, k + 1))) return -1;
    }
    // No interval starts at the last angle of a partial sweep. On a full turn nint equals nang, so
    // this does not trigger.
    if (j >= nint) continue;
    for (int k = 0; k < a; ++k) {
      const int id = arc_edge(j, k);
      // The point is passed unturned because arc angles count from the contour's own position;
      // turning it first would apply the angle twice. The arc separates the bands of the two
      // curves that meet at P_k.
      if (!put_arc(f, out, id + edges, &p[3 * k], angles.low(j), angles.high(j)) ||
          !put_edge(out, id, id + edges, band(j, k), band(j, k - 1), vertex(j, k),
                    vertex(angles.high_index(j), k)))
        return -1;
    }
  }
  // Vertices.
  for (int j = 0; j < nang; ++j)
    for (int k = 0; k < a; ++k) {
      // For a contour of one curve both entries are the same edge, since that edge starts and ends
      // at this vertex.
      std::vector<int> list = {curve_edge(j, k - 1), curve_edge(j, k)};
      for (int i : angles.touching(j)) list.push_back(arc_edge(i, k));
      double q[3];
      point_at(turns, j, &p[3 * k], q);
      if (!put_vertex(out, vertex(j, k), q, base, list)) return -1;
    }
  return 0;
}

// ---- open contours --------------------------------------------------------

// Moves one end of a contour curve onto its foot on the axis: the first
// (end 0) or last (end 1) point of a STRING, pole of a PCURVE (trimmed to
// its range first); a CONIC keeps its record and the build takes a PCURVE
// of it whose end pole is the foot.  False when that cannot be made.
bool snap_profile_end_to_axis(int end, Profile_curve& curve, const Revolve_frame& f,
                              double point[3]) {
  double offset[3], foot[3];
  vec_sub(point, f.origin, offset);
  const double h = vector_dot(offset, f.axis);
  for (int i = 0; i < 3; ++i) foot[i] = f.origin[i] + h * f.axis[i];
  // STRING and PCURVE records are changed in the input block itself, so the move stays there after
  // the build.
  HEntity_definition* slot = const_cast<HEntity_definition*>(curve.slot);
  const int type = slot && slot->header ? gco_dispatch_type(slot->header->entity_type) : 0;
  if (type == GCO_STRING && slot->entity) {
    set_string_point(static_cast<STRING*>(slot->entity), foot, end);
  } else if (type == GCO_PCURVE && slot->entity) {
    PCURVE** pcurve = reinterpret_cast<PCURVE**>(&slot->entity);
    // An end pole of a trimmed curve need not lie at the end of the range in use, so the trim is
    // carried out first. The pointer is read again afterwards because trim_pcurve receives its
    // address and may replace it.
    if ((*pcurve)->trim_flag == 1 && trim_pcurve(pcurve) != 0) return false;
    PCURVE* c = *pcurve;
    GCO_POLE& pole = c->poles[end == 0 ? 0 : c->npoints - 1];
    // Poles are stored relative to the curve's origin. The cache was made from the old poles and
    // has to be dropped after the change.
    for (int i = 0; i < 3; ++i) pole[i] = foot[i] - c->origin[i];
    free_pcurve_cache(&c->cache);
  } else if (type == GCO_CONIC && slot->entity) {
    // When a single CONIC has both ends on the axis, the second call finds the substitute of the
    // first and moves its other end; converting again would lose the first move and leak the
    // curve.
    PCURVE* c = curve.own_curve;
    if (!c && (conic_to_pcurve(static_cast<const CONIC*>(slot->entity), &c) != 0 || !c))
      return false;
    curve.own_curve = c;
    curve.own_header = *slot->header;
    curve.own_header.entity_type = GCO_PCURVE;
    curve.own = HEntity_definition{0, 0, &curve.own_header, nullptr, nullptr, c};
    GCO_POLE& pole = c->poles[end == 0 ? 0 : c->npoints - 1];
    for (int i = 0; i < 3; ++i) pole[i] = foot[i] - c->origin[i];
    free_pcurve_cache(&c->cache);
  }
  vec_copy(foot, point);
  return true;
}

// The elements of an open profile in loop order.
enum class Element { curve, start_line, end_line };

int build_open(const HEntity_definition* primitive, const PRSWP* sweep, const Revolve_frame& frame0,
               const Angles& angles, std::vector<Profile_curve>& profile, GCO_block_struct* block,
               int he_id, GCO_block_struct* out) {
  const int a = static_cast<int>(profile.size());
  // P_0 .. P_a.
  std::vector<double> p(3 * (a + 1));
  // Takes the start of each curve and, for the last point, the end of the last curve: with 3
  // curves, P_0 to P_2 at parameter 0 and P_3 at parameter 1 of curve 2. This happens before the
  // ends are moved, as the on-axis test needs the original points.
  for (int k = 0; k <= a; ++k) {
    const double t = k < a ? 0.0 : 1.0;
    const int id = static_cast<int>(profile[k < a ? k : a - 1].slot - block->gco_data);
    if (eval_gco_curve(block, id, 1, &t, 1, &p[3 * k]) != 0) return -1;
  }
  Revolve_frame f = frame0;
  int e0 = 1, e1 = 1;
  // e0 and e1 are 1 for an end off the axis, which needs a closing face, and 0 for an end on it.
  // They also serve as counts in the slot formulas.
  profile_ends_on_axis(sweep, f.r, &p[0], &p[3 * a], &e0, &e1);
  if (!e0 && !snap_profile_end_to_axis(0, profile[0], f, &p[0])) return -1;
  if (!e1 && !snap_profile_end_to_axis(1, profile[a - 1], f, &p[3 * a])) return -1;
  // The side of the contour.
  double reference[3];
  // With one curve and both ends on the axis, as for a half circle that sweeps a sphere, the
  // midpoint of the chord lies on the axis and shows no side, so a point of the curve itself is
  // used.
  if (a == 1 && !e0 && !e1) {
    const double half = 0.5;
    const HEntity_definition* c = profile[0].use();
    // A substitute curve has no id in the block and must be evaluated directly.
    if (c == profile[0].slot) {
      const int id = static_cast<int>(c - block->gco_data);
      if (eval_gco_curve(block, id, 1, &half, 1, reference) != 0) return -1;
    } else if (eval_pcurve(static_cast<PCURVE*>(c->entity), 1, &half, 1, reference) != 0) {
      return -1;
    }
  } else {
    for (int i = 0; i < 3; ++i) reference[i] = (p[i] + p[3 + i]) / 2;
  }
  profile_side_frame(&f, reference);
  const int fcount = e0 + e1;
  const Turns turns = turns_of(f, angles);
  const int nang = angles.count();
  const int nint = angles.intervals();
  const bool partial = !angles.full;

  // The loop points L and the elements between them.
  std::vector<double> l;
  std::vector<bool> on_axis;
  std::vector<Element> kinds;
  std::vector<int> curve_of;  // contour curve of a curve element
  double q0[3], qa[3];
  for (int end = 0; end < 2; ++end) {
    const double* point = &p[3 * (end == 0 ? 0 : a)];
    double offset[3];
    vec_sub(point, f.origin, offset);
    const double h = vector_dot(offset, f.axis);
    double* q = end == 0 ? q0 : qa;
    for (int i = 0; i < 3; ++i) q[i] = f.origin[i] + h * f.axis[i];
  }
  auto add_point = [&](const double* x, bool axis) {
    l.insert(l.end(), x, x + 3);
    on_axis.push_back(axis);
  };
  // Only a partial sweep has closing lines as loop elements, since its sectors and end faces need
  // them as edges. On a full turn the two-arc discs close the off-axis ends instead.
  if (partial && e0) {
    add_point(q0, true);
    kinds.push_back(Element::start_line);
    curve_of.push_back(-1);
  }
  for (int k = 0; k < a; ++k) {
    // Inner contour points count as off the axis; only the first and last point of the loop can be
    // marked as on it.
    add_point(&p[3 * k], k == 0 && !e0);
    kinds.push_back(Element::curve);
    curve_of.push_back(k);
  }
  add_point(&p[3 * a], !e1);
  if (partial && e1) {
    add_point(qa, true);
    kinds.push_back(Element::end_line);
    curve_of.push_back(-1);
  }
  const int ne = static_cast<int>(kinds.size());
  const int npoints = ne + 1;
  // Numbers the points that trace arcs. On-axis points keep -1, so arc_edge may only be called for
  // a point after on_axis has been checked.
  std::vector<int> off_index(npoints, -1);
  int no = 0;
  for (int i = 0; i < npoints; ++i)
    if (!on_axis[i]) off_index[i] = no++;

  // Counts and slot numbers.
  const int faces = partial ? nint * ne + 2 : 2 * a + fcount;
  const int edges = nang * ne + nint * no + (partial ? 1 : 0);
  const int vertices = partial ? nang * no + 2 : npoints + no;
  const int base = out->num_ents;
  const int es = base + 2 * faces + 1;
  const int vs = es + 2 * edges;
  if (!open_sweep_slots(primitive, out, 2 * faces + 1 + 2 * edges + vertices)) return -1;
  // Face slot (the FACE; its surface one before) of element j over interval i.
  auto face_of = [&](int i, int j) {
    // On a full turn the order is start disc, first half of the bands, end disc, second half. For
    // one line with both discs, the bands get indices 1 and 3 and the discs 0 and 2.
    const int index = partial ? i * ne + j : (i == 0 ? e0 + j : e0 + a + e1 + j);
    return base + 2 * index + 2;
  };
  const int disc0 = base + 2;
  const int disca = base + 2 * (e0 + a) + 2;
  const int end_s = base + 2 * nint * ne + 2;
  const int end_e = end_s + 2;
  auto element_edge = [&](int j, int el) { return es + j * (ne + no) + el; };
  auto arc_edge = [&](int i, int point) { return es + i * (ne + no) + ne + off_index[point]; };
  const int axis_edge = es + nang * ne + nint * no;
  const int start_axis = vs + nang * no;
  const int end_axis = start_axis + 1;
  auto vertex = [&](int point, int j) {
    if (partial) {
      // An on-axis point does not move when turned, so all angles share its one vertex; separate
      // vertices would leave the solid open there.
      if (on_axis[point]) return point == 0 ? start_axis : end_axis;
      return vs + j * no + off_index[point];
    }
    // On a full turn the first npoints slots hold the points at angle 0, and the off-axis points
    // at pi follow them.
    if (j == 0 || on_axis[point]) return vs + point;
    return vs + npoints + off_index[point];
  };
  if (!put_solid(out, base, faces, he_id)) return -1;

  // Faces.
  for (int i = 0; i < nint; ++i)
    for (int j = 0; j < ne; ++j) {
      const int lo = i, hi = angles.high_index(i);
      const int face_id = face_of(i, j);
      void* surface = nullptr;
      FACE* face = nullptr;
      if (kinds[j] == Element::curve) {
        // An end on the axis traces no arc, and the id 0 tells create_srev_face to leave that side
        // out of the loop.
        const int loop[4] = {element_edge(lo, j), on_axis[j + 1] ? 0 : arc_edge(i, j + 1),
                             element_edge(hi, j), on_axis[j] ? 0 : arc_edge(i, j)};
        if (create_srev_face(f, profile[curve_of[j]].use(), angles.low(i), angles.high(i), base,
                             face_id - 1, loop, f.d, &surface, &face) != 0)
          return -1;
        put_face(out, face_id - 1, GCO_SREVOLUTION, surface, face);
      } else {
        // The off-axis end of a closing line: the start line runs from the axis to its second
        // point, the end line from its first point to the axis.
        const int point = kinds[j] == Element::start_line ? j + 1 : j;
        const int loop[3] = {element_edge(lo, j), arc_edge(i, point), element_edge(hi, j)};
        // Sector angles count from r, the others from the contour. When d is 1 the contour lies on
        // the -r side, half a turn away, so pi is added.
        const double shift = f.d == 1 ? PI : 0.0;
        const int sense = kinds[j] == Element::start_line ? f.d : -f.d;
        if (create_revolved_sector_face(f, base, face_id - 1, loop, sense, angles.low(i) + shift,
                                        angles.high(i) + shift, &l[3 * point], &surface,
                                        &face) != 0)
          return -1;
        put_face(out, face_id - 1, GCO_PLANE, surface, face);
      }
    }
  if (!partial) {
    for (int end = 0; end < 2; ++end) {
      if (end == 0 ? !e0 : !e1) continue;
      const int point = end == 0 ? 0 : a;
      const int loop[2] = {arc_edge(0, point), arc_edge(1, point)};
      const int face_id = end == 0 ? disc0 : disca;
      void* plane = nullptr;
      FACE* face = nullptr;
      if (create_revolved_disc_face(f, base, face_id - 1, loop, end == 0 ? f.d : -f.d,
                                    &l[3 * point], &plane, &face) != 0)
        return -1;
      put_face(out, face_id - 1, GCO_PLANE, plane, face);
    }
  } else {
    // The outlines of the end faces in the unturned contour plane.
    STRING* start_line = nullptr;
    STRING* end_line = nullptr;
    STRING* axis_line = nullptr;
    auto line = [](const double* x, const double* y) {
      const double ends[6] = {x[0], x[1], x[2], y[0], y[1], y[2]};
      return create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
    };
    const double* axis_start = &l[0];
    const double* axis_end = &l[3 * (npoints - 1)];
    // The axis line runs from the last loop point back to the first and closes the outline. The ok
    // chain replaces early returns here so that the three temporary lines are freed on failure
    // too.
    bool ok = (axis_line = line(axis_end, axis_start)) != nullptr;
    if (ok && e0) ok = (start_line = line(q0, &p[0])) != nullptr;
    if (ok && e1) ok = (end_line = line(&p[3 * a], qa)) != nullptr;
    std::vector<const HEntity_definition*> curves(a);
    for (int k = 0; k < a; ++k) curves[k] = profile[k].use();
    for (int side = 0; ok && side < 2; ++side) {
      const int j = side == 0 ? 0 : nang - 1;
      std::vector<int> loop;
      for (int el = 0; el < ne; ++el) loop.push_back(element_edge(j, el));
      loop.push_back(axis_edge);
      const int face_id = side == 0 ? end_s : end_e;
      void* plane = nullptr;
      FACE* face = nullptr;
      ok = create_open_profile_cap_face(f, curves.data(), a, side == 0 ? -f.d : f.d, e0, e1,
                                        start_line, end_line, axis_line, base, face_id - 1,
                                        loop.data(), turns.r[j], &plane, &face) == 0;
      if (ok) put_face(out, face_id - 1, GCO_PLANE, plane, face);
    }
    if (start_line) free_string(&start_line);
    if (end_line) free_string(&end_line);
    if (axis_line) free_string(&axis_line);
    if (!ok) return -1;
  }

  // Edges with their curves.
  for (int j = 0; j < nang; ++j) {
    const std::vector<int> meet = angles.touching(j);
    for (int el = 0; el < ne; ++el) {
      const int id = element_edge(j, el);
      bool ok = true;
      int v0 = vertex(el, j), v1 = vertex(el + 1, j);
      if (kinds[el] == Element::curve) {
        ok = put_curve_copy(f, out, id + edges, profile[curve_of[el]].use(),
                            turns.identity[j] ? nullptr : &turns.r[j]);
      } else {
        const int point = kinds[el] == Element::start_line ? el + 1 : el;
        const double* foot = kinds[el] == Element::start_line ? q0 : qa;
        double turned[3];
        point_at(turns, j, &l[3 * point], turned);
        ok = put_line(out, id + edges, foot, turned);
        // Both closing lines are stored from the foot outwards, but the loop passes the end line
        // towards the axis. Swapping the vertices makes them follow the stored curve, in keeping
        // with direction -1 in the end face.
        if (kinds[el] == Element::end_line) std::swap(v0, v1);
      }
      if (!ok) return -1;
      int f0, f1;
      if (meet.size() == 2) {
        f0 = face_of(meet[0], el);
        f1 = face_of(meet[1], el);
      } else if (j == 0) {
        f0 = face_of(0, el);
        f1 = end_s;
      } else {
        f0 = face_of(nint - 1, el);
        f1 = end_e;
      }
      if (!put_edge(out, id, id + edges, f0, f1, v0, v1)) return -1;
    }
    if (j >= nint) continue;
    for (int point = 0; point < npoints; ++point) {
      if (on_axis[point]) continue;
      const int id = arc_edge(j, point);
      // The discs are reached only on a full turn, because the first and last loop points of a
      // partial sweep are always on the axis.
      const int before = point > 0 ? face_of(j, point - 1) : disc0;
      const int after = point < ne ? face_of(j, point) : disca;
      if (!put_arc(f, out, id + edges, &l[3 * point], angles.low(j), angles.high(j)) ||
          !put_edge(out, id, id + edges, before, after, vertex(point, j),
                    vertex(point, angles.high_index(j))))
        return -1;
    }
  }
  if (partial) {
    const double* axis_start = &l[0];
    const double* axis_end = &l[3 * (npoints - 1)];
    // One untransformed edge serves both end faces, since the axis is the same line at any angle.
    // It ends at the two shared axis vertices.
    if (!put_line(out, axis_edge + edges, axis_end, axis_start) ||
        !put_edge(out, axis_edge, axis_edge + edges, end_s, end_e, end_axis, start_axis))
      return -1;
  }
  // Vertices.
  for (int point = 0; point < npoints; ++point) {
    if (on_axis[point]) {
      // An on-axis point is the first or last of the loop and so touches one element, whose edges
      // at all angles meet in this single vertex.
      const int el = point == 0 ? 0 : ne - 1;
      std::vector<int> list;
      for (int j = 0; j < nang; ++j) list.push_back(element_edge(j, el));
      if (partial) list.push_back(axis_edge);
      if (!put_vertex(out, vertex(point, 0), &l[3 * point], base, list)) return -1;
      continue;
    }
    for (int j = 0; j < nang; ++j) {
      std::vector<int> list;
      if (point > 0) list.push_back(element_edge(j, point - 1));
      if (point < ne) list.push_back(element_edge(j, point));
      for (int i : angles.touching(j)) list.push_back(arc_edge(i, point));
      double q[3];
      point_at(turns, j, &l[3 * point], q);
      if (!put_vertex(out, vertex(point, j), q, base, list)) return -1;
    }
  }
  return 0;
}

}  // namespace

void profile_ends_on_axis(const PRSWP* sweep, const double r[3], const double p0[3],
                          const double pa[3], int* e0, int* e1) {
  const double units = run_settings.units;
  // Tolerance of 0.25 / units in model units, so units = 10 gives 0.025; the test on units avoids
  // dividing by a value near zero. Only the distance along r is compared.
  const double tol = units > 1e-6 ? 0.25 / units : 0.25;
  for (int end = 0; end < 2; ++end) {
    double offset[3];
    vec_sub(end == 0 ? p0 : pa, sweep->axis_point, offset);
    *(end == 0 ? e0 : e1) = std::fabs(vector_dot(offset, r)) < tol ? 0 : 1;
  }
}

int create_revolved_sweep_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                               GCO_block_struct* out) {
  // The output block must be empty on entry, because a failure later frees everything in it.
  if (!primitive || !primitive->header || !primitive->entity || !block || !out || out->gco_data)
    return -1;
  if (gco_dispatch_type(primitive->header->entity_type) != GCO_PRIMSOL) return -1;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  if (psol->prim_type != PSOL_VASE || !psol->primitive) return -1;
  const PRSWP* sweep = static_cast<const PRSWP*>(psol->primitive);
  const CONT_DEF* contour = sweep->contour;
  // A sweep without contours counts as success and leaves the output empty.
  if (!contour || contour->ncsols < 1 || !contour->csols) return 0;
  Revolve_frame frame{};
  if (!init_revolve_frame(sweep, &frame)) return -1;
  const double s = sweep->angle1, e = sweep->angle2;
  const double span = e - s;
  // Within 0.01 radians of 2 pi the sweep is closed into a full turn: a span of 6.28 qualifies,
  // 6.27 does not. A span of exactly pi remains one interval.
  const Turn turn = std::fabs(span - 2 * PI) < 0.01 ? Turn::full
                    : span > PI                      ? Turn::over_half
                                                     : Turn::up_to_half;
  const Angles angles = angles_of(turn, s, e);
  // The first contour decides between the two builders for all of them.
  const bool closed = contour->csols[0] && contour->csols[0]->closed > 0;
  int result = 0;
  for (int c = 0; result == 0 && c < contour->ncsols; ++c) {
    const CONT_SOL* csol = contour->csols[c];
    // Contours that do not have exactly one usable domain are passed over without an error. They
    // still advance c, so the he_id of later closed solids leaves a gap.
    if (!csol || csol->ndoms != 1 || !csol->doms || !csol->doms[0]) continue;
    const CONT_DOM* dom = csol->doms[0];
    if (dom->ncurves < 1 || !dom->curve_ids) {
      result = -1;
      break;
    }
    std::vector<Profile_curve> profile(dom->ncurves);
    for (int k = 0; k < dom->ncurves; ++k) {
      profile[k].slot = curve_slot(block, dom->curve_ids[k]);
      if (!profile[k].slot) result = -1;
    }
    if (result == 0) {
      if (closed) {
        std::vector<const HEntity_definition*> curves;
        for (const Profile_curve& p : profile) curves.push_back(p.slot);
        result = build_closed(primitive, frame, angles, curves, block, primitive->he_id + c, out);
      } else {
        result = build_open(primitive, sweep, frame, angles, profile, block, primitive->he_id, out);
      }
    }
    free_profile(profile);
  }
  if (result != 0) {
    // Discards the solids of earlier contours as well, so the caller gets either the full result
    // or an empty block.
    free_gco_block(out);
    *out = GCO_block_struct{};
  }
  return result;
}
