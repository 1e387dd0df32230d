// Sketches, their 2D elements and constraints, and the pads and pockets
// swept from them (caa_sketch.h).
#include "platform/caa/features/caa_sketch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_cell_tags.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

// Stores planar sketches as features with typed rows beside them, and turns their curves into
// kernel bodies. A sketch must be opened for edition before elements or constraints are added;
// that state lives in a process-wide set, while the frame, curves and constraints live in the
// document's store. For an update or a profile request, the stored elements are read back in
// order, chained end to end, sorted by nesting and built into a sheet or a wire. Coordinates stay
// 2D in the sketch's frame until geometry is attached, when they become points in space in kernel
// units. Interface lookup and store validation rely on the same rows.
bool caa_dressup_plane_frame(Caa_doc& doc, int feature, double origin[3], double first[3], double second[3]);

namespace {

// Full turns are recognised by comparing angles with twice this value, so arc limits are in
// radians throughout.
constexpr double pi = 3.14159265358979323846;
// Both the chaining of elements and the rejection of degenerate ones use this length, so a line
// accepted by CreateLine cannot have two ends that count as the same point.
constexpr double join_tolerance = 1e-6;  // mm: ends of elements that meet

using V3 = std::array<double, 3>;
V3 cross(const V3& a, const V3& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 plus(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Zero means no entity and is passed over. The kernel's answer is dropped, because this runs in
// cleanup where the earlier failure is what gets reported.
void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

// Keeps the session and document of the given reference and resets the cell and the extra data, so
// the result names a whole feature even when the source named a cell.
Caa_ref feature_ref(const Caa_ref& like, int tag) {
  Caa_ref r = like;
  r.kind = caa_kind_feature;
  r.tag = tag;
  r.cell = -1;
  r.extra = nullptr;
  return r;
}

template <class I>
CATVar<I> handle(const Caa_ref& ref) {
  return CATVar<I>::adopt(static_cast<I*>(caa_make_handle(ref, I::interface_name())));
}

// The row of a type that names the feature first, or 0.
int row_of(const Store& store, int type, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == type && o->properties[0].ints[0] == feature) return user;
  }
  return 0;
}

const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}


// A new feature of the type under the feature `father` (0: the part's
// current body), with a row of the layer beside it, or null with the
// failure raised.
CATISpecObject_var new_feature(const CATBaseUnknown* h, Caa_doc& doc, const char* type, const char* stem, int father,
                               Store_object row, const char* routine) {
  CATVar<CATIPrtContainer> container = caa_construction_container(h);
  CATISpecObject_var under;
  if (father != 0) {
    under = handle<CATISpecObject>(feature_ref(h->ref(), father));
  } else if (CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var()) {
    CATVar<CATIPrtPart> p(part);
    under = p ? p->GetCurrentFeature() : CATISpecObject_var();
  }
  if (!under) {
    caa_raise(E_FAIL, routine, "the part has no current body");
    return CATISpecObject_var();
  }
  CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString::from_utf8(
      caa_next_feature_name(doc.store, type, stem)));
  if (!made) return made;
  if (FAILED(CATVar<CATIDescendants>(under)->Append(made))) {
    caa_raise(E_FAIL, routine, "the feature cannot be put under its father");
    return CATISpecObject_var();
  }
  // The tag goes in front of the existing links, which is the place row_of tests. For element 57
  // of sketch 40 the list {40} becomes {57, 40}.
  row.properties[0].ints.insert(row.properties[0].ints.begin(), made->ref().tag);
  if (store_insert(doc.store, std::move(row)) == 0) {
    caa_raise(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return made;
}

// The sketches open for edition: (session generation, document, tag).
std::set<std::tuple<long long, int, int>>& editions() {
  static std::set<std::tuple<long long, int, int>> open;
  return open;
}
bool in_edition(const Caa_ref& r) { return editions().count({r.session, r.document, r.tag}) != 0; }

// ---------------------------------------------------------------- profiles

struct Frame {
  V3 origin{}, h{}, v{}, n{};
  V3 at(double u, double w) const { return plus(origin, plus(scaled(h, u), scaled(v, w))); }
  V3 along(double u, double w) const { return plus(scaled(h, u), scaled(v, w)); }
};

// The nine reals are origin, first axis and second axis, three each. The axes were stored as
// perpendicular unit vectors by unit_frame, so their cross product is already a unit normal. The
// sketch must have its row, since the lookup is used without a test.
Frame frame_of(const Store& store, int sketch) {
  const auto& r = store_find(store, row_of(store, caa_sketch, sketch))->properties[1].reals;
  Frame f;
  f.origin = {r[0], r[1], r[2]};
  f.h = {r[3], r[4], r[5]};
  f.v = {r[6], r[7], r[8]};
  f.n = cross(f.h, f.v);
  return f;
}

}  // namespace

// The layout is the degree followed by pole pairs, so the length must be odd. A curve of degree p
// needs at least p + 1 poles: a cubic with 4 poles has 9 values and passes, with 3 poles it has 7
// and fails. The other spline functions assume this test has been passed.
bool caa_spline2d_valid(const std::vector<double>& x) {
  if (x.empty() || x.size() % 2 == 0) return false;
  for (double v : x)
    if (!std::isfinite(v)) return false;
  const double degree = x[0];
  return degree >= 1 && degree <= 7 && degree == std::floor(degree) && (x.size() - 1) / 2 >= degree + 1;
}

// Gives n + p + 1 knots, with p + 1 zeros, evenly spaced inner knots and p + 1 ones. A cubic with
// 6 poles gets 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1. The repeated ends make the curve start at its
// first pole and finish at its last, which Element::closed depends on.
std::vector<double> caa_spline2d_knots(const std::vector<double>& x) {
  const int p = static_cast<int>(x[0]), n = static_cast<int>(x.size() - 1) / 2;
  std::vector<double> knots(static_cast<std::size_t>(n + p + 1), 0.0);
  for (int i = p + 1; i < n; ++i) knots[i] = static_cast<double>(i - p) / (n - p);
  for (int i = n; i < n + p + 1; ++i) knots[i] = 1;
  return knots;
}

std::array<double, 2> caa_spline2d_point(const std::vector<double>& x, double t) {
  const int p = static_cast<int>(x[0]), n = static_cast<int>(x.size() - 1) / 2;
  const std::vector<double> k = caa_spline2d_knots(x);
  // Parameters outside 0..1 are pulled to the nearest end. The span search stops at n - 1, so t =
  // 1 is evaluated in the last real span instead of running into the repeated end knots. For 6
  // cubic poles and t = 0.5, the span goes from 3 to 4 and poles 1 to 4 are used.
  t = std::min(std::max(t, 0.0), 1.0);
  int span = p;
  while (span < n - 1 && t >= k[span + 1]) ++span;
  // De Boor's steps over the poles of the span.
  std::vector<std::array<double, 2>> d;
  for (int j = 0; j <= p; ++j) d.push_back({x[1 + 2 * (span - p + j)], x[2 + 2 * (span - p + j)]});
  // Each round blends neighbouring points and overwrites them in place. The inner loop must run
  // downwards, because d[j] needs d[j - 1] as the previous round left it.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = span - p + j;
      const double span_length = k[i + p + 1 - r] - k[i];
      // An empty knot interval would divide by zero; a weight of 0 keeps the left point instead.
      const double a = span_length > 0 ? (t - k[i]) / span_length : 0;
      d[j] = {(1 - a) * d[j - 1][0] + a * d[j][0], (1 - a) * d[j - 1][1] + a * d[j][1]};
    }
  return d[p];
}

namespace {

// One curve in sketch coordinates; the kind decides how x is read. A line holds its two ends, a
// circle its centre, radius and two angles, an ellipse its centre, unit major direction, two radii
// and two angles, a spline its degree and poles. The offsets used in this struct and in
// profile_body must agree with the values the factory methods store.
struct Element {
  std::string kind;
  std::vector<double> x;
  // The point at the parameter (lines and splines 0..1, arcs their angle).
  std::array<double, 2> point(double t) const {
    if (kind == "line") return {x[0] + t * (x[2] - x[0]), x[1] + t * (x[3] - x[1])};
    if (kind == "circle") return {x[0] + x[2] * std::cos(t), x[1] + x[2] * std::sin(t)};
    if (kind == "spline") return caa_spline2d_point(x, t);
    // What remains is an ellipse. Its minor direction is the major one turned a quarter turn
    // anticlockwise, (-my, mx), so with major direction (1, 0) the angle pi / 2 gives the point
    // one minor radius above the centre.
    const double mx = x[2], my = x[3];
    return {x[0] + x[4] * std::cos(t) * mx - x[5] * std::sin(t) * my,
            x[1] + x[4] * std::cos(t) * my + x[5] * std::sin(t) * mx};
  }
  double first() const { return kind == "line" || kind == "spline" ? 0 : kind == "circle" ? x[3] : x[6]; }
  double last() const { return kind == "line" || kind == "spline" ? 1 : kind == "circle" ? x[4] : x[7]; }
  // A closed element forms a loop by itself and is kept out of chaining. For a spline it is enough
  // to compare the first and last poles, as the curve passes through both.
  bool closed() const {
    if (kind == "spline") return std::hypot(x[1] - x[x.size() - 2], x[2] - x[x.size() - 1]) <= join_tolerance;
    return kind != "line" && std::abs(last() - first() - 2 * pi) < 1e-9;
  }
};

// An element's place in the vector and the direction it is run in. The index is tied to the order
// of that vector, so elements may be appended after chaining but not reordered or removed.
struct Use {
  int element;
  bool forward;
};

bool meets(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]) <= join_tolerance;
}

// Axis lines are left out because they are no part of a profile, as are elements whose feature is
// gone. The order comes from a number kept on each feature, and the stable sort leaves ties in
// store order, so the same sketch gives the same chains on every update.
std::vector<Element> elements_of(const Store& store, int sketch) {
  std::vector<Element> out;
  std::vector<std::pair<int, Element>> rows;
  for (int user : store_users(store, sketch)) {
    const Store_object* o = store_find(store, user);
    if (!o || o->type != caa_element2d || o->properties[0].ints[1] != sketch) continue;
    const Store_object* f = feature_object(store, o->properties[0].ints[0]);
    if (!f || o->properties[1].text == "axis") continue;
    rows.push_back({f->properties[fe_flags].ints[2], Element{o->properties[1].text, o->properties[2].reals}});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& r : rows) out.push_back(std::move(r.second));
  return out;
}

// The elements chained end to end, each chain closed or open: false (why
// set) when some chain is open.
struct Chain {
  std::vector<Use> uses;
  bool closed = true;
};
// The chains are filled in even when the answer is false. The sketch's update builds a wire from
// them and close_on_axis looks for open ones, so callers may use them after a failure. With
// several open chains, the reason describes the last one found.
bool chains_of(const std::vector<Element>& elements, std::vector<Chain>& chains, std::string& why) {
  std::vector<bool> used(elements.size(), false);
  // A use run backwards swaps its element's ends: its last point is the element's first. Comparing
  // forward with last covers all four cases.
  auto end_of = [&](const Use& u, bool last) {
    const Element& e = elements[u.element];
    return e.point(u.forward == last ? e.last() : e.first());
  };
  // The unused element with an end at the point: its use leaving it (or
  // arriving at it), or -1.
  auto next_at = [&](const std::array<double, 2>& p, bool leaving, Use& use) {
    for (std::size_t e = 0; e < elements.size(); ++e) {
      if (used[e] || elements[e].closed()) continue;
      const auto a = elements[e].point(elements[e].first()), b = elements[e].point(elements[e].last());
      if (meets(a, p) || meets(b, p)) {
        // An element leaving the point runs forward if it starts there; one arriving runs forward
        // if it ends there. For a chain that has reached (10, 0), a line from (10, 5) to (10, 0)
        // is used backwards and carries the chain on to (10, 5).
        use = {static_cast<int>(e), meets(a, p) == leaving};
        // Marking the element here, at the moment of choice, ensures that it joins a single chain.
        // Where more than two elements meet in a point, the earliest unused one in the list is
        // taken.
        used[e] = true;
        return true;
      }
    }
    return false;
  };
  bool all_closed = true;
  for (std::size_t s = 0; s < elements.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    Chain chain;
    chain.uses = {{static_cast<int>(s), true}};
    if (!elements[s].closed()) {
      const auto start = end_of(chain.uses[0], false);
      Use use{};
      // The test against the start comes first, so a finished loop does not pull in another
      // element that touches its starting corner.
      while (!meets(end_of(chain.uses.back(), true), start) && next_at(end_of(chain.uses.back(), true), true, use))
        chain.uses.push_back(use);
      chain.closed = meets(end_of(chain.uses.back(), true), start);
      // The seed may lie in the middle of an open chain. The walk forward has found one free end;
      // this walk adds elements in front until the other free end is reached.
      if (!chain.closed) {
        while (next_at(end_of(chain.uses.front(), false), false, use)) chain.uses.insert(chain.uses.begin(), use);
        const auto p = end_of(chain.uses.back(), true);
        why = "the profile is open: an end at (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
              ") meets no other element";
        all_closed = false;
      }
    }
    chains.push_back(std::move(chain));
  }
  if (chains.empty()) why = "the sketch holds no profile";
  return all_closed && !chains.empty();
}

// Whether the point lies inside the loop (its sampled outline).
bool inside_loop(const std::vector<Element>& elements, const std::vector<Use>& loop, const std::array<double, 2>& p) {
  std::vector<std::array<double, 2>> points;
  for (const Use& u : loop) {
    const Element& e = elements[u.element];
    for (int i = 0; i < 64; ++i) points.push_back(e.point(e.first() + i / 64.0 * (e.last() - e.first())));
  }
  bool in = false;
  // Counts how often a ray from the point towards greater u crosses the outline; an odd count is
  // inside. An edge counts when exactly one of its ends lies above the point's height, so a corner
  // shared by two edges is not counted twice and a level edge, which would divide by zero, is
  // skipped.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    if ((points[i][1] > p[1]) != (points[j][1] > p[1]) &&
        p[0] < (points[j][0] - points[i][0]) * (p[1] - points[i][1]) / (points[j][1] - points[i][1]) + points[i][0])
      in = !in;
  return in;
}

// Per closed chain, the number of other chains it lies in (a loop inside
// an even number of others is material, inside an odd number a hole): each
// chain is taken at the middle of its first element.
std::vector<int> chain_depths(const std::vector<Element>& elements, const std::vector<Chain>& chains) {
  std::vector<int> depths;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    // One point is enough to place the whole chain, provided that loops do not cross. A rectangle
    // holding a circle that holds a smaller circle gives depths 0, 1 and 2: material, hole,
    // material.
    const Element& e = elements[chains[i].uses[0].element];
    const auto at = e.point((e.first() + e.last()) / 2);
    int depth = 0;
    for (std::size_t j = 0; j < chains.size(); ++j)
      if (j != i && inside_loop(elements, chains[j].uses, at)) ++depth;
    depths.push_back(depth);
  }
  return depths;
}

// Twice the loop's signed area about the sketch's normal.
double loop_area(const std::vector<Element>& elements, const std::vector<Use>& loop) {
  std::vector<std::array<double, 2>> points;
  for (const Use& u : loop) {
    const Element& e = elements[u.element];
    for (int i = 0; i < 32; ++i) {
      // Samples follow the direction of use, and each use leaves out its end point because the
      // next one begins there.
      const double s = (u.forward ? i : 32 - i) / 32.0;
      points.push_back(e.point(e.first() + s * (e.last() - e.first())));
    }
  }
  double a = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& p = points[i];
    const auto& q = points[(i + 1) % points.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a;
}

// Returns 0 on failure, otherwise a list that may be empty. The caller owns everything in made and
// deletes it together.
int kernel_list(int type, const std::vector<int>& values, std::vector<int>& made) {
  int list = 0, ifail = 0;
  CRLIST(&type, &list, &ifail);
  if (ifail != 0) return 0;
  // Recorded before the list is filled, so that it is still deleted if the filling fails.
  made.push_back(list);
  const int one = 1, n = static_cast<int>(values.size());
  if (n > 0) {
    if (type == KERNEL_LIST_TAGS)
      PTTGLI(&list, &one, &n, values.data(), &ifail);
    else
      PTINLI(&list, &one, &n, values.data(), &ifail);
  }
  return ifail == 0 ? list : 0;
}

// A body of the chains in the sketch's plane, or 0: all closed, a sheet of
// one planar face per chain of material (bounded anticlockwise, a chain
// lying in it one level deeper a hole in it: its loop run clockwise); else
// a wire of every chain (one loop each, along the chain and back).  The
// sheet is built closed and then opened: each chain's front face (a hole's
// goes) and the back face of each outermost chain (which goes).
int profile_body(const Frame& f, const std::vector<Element>& elements, const std::vector<Chain>& chains) {
  // A single open chain turns the whole result into a wire, closed chains included.
  bool closed = true;
  for (const Chain& c : chains) closed = closed && c.closed;
  // Ids: body 1, shell 2, the faces, the loops, then per chain its edges
  // and its vertices.
  std::vector<int> classes{KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL};
  // Both vectors are indexed by id less one: the body has the shell as its child, and the shell's
  // children are added with the faces below.
  std::vector<std::vector<int>> children{{2}, {}};
  const int n_chains = static_cast<int>(chains.size());
  // Each chain's depth and the chain it lies in next (-1: none).
  std::vector<int> depth(static_cast<std::size_t>(n_chains), 0), within(static_cast<std::size_t>(n_chains), -1);
  // Only the nearest enclosing chain may own a hole. With depths 0, 1 and 2, the innermost chain
  // lies in both others but is assigned to the one at depth 1. A lone chain keeps depth 0 and no
  // parent.
  if (closed && n_chains > 1) {
    depth = chain_depths(elements, chains);
    for (int c = 0; c < n_chains; ++c) {
      const Element& e = elements[chains[c].uses[0].element];
      const auto at = e.point((e.first() + e.last()) / 2);
      for (int j = 0; j < n_chains; ++j)
        if (j != c && depth[j] == depth[c] - 1 && inside_loop(elements, chains[j].uses, at)) within[c] = j;
    }
  }
  // Faces: the chains' front faces in chain order, then the back faces of
  // the outermost chains; loops: front then back per chain.
  std::vector<int> back_face(static_cast<std::size_t>(n_chains), -1);
  int n_faces = closed ? n_chains : 1;
  if (closed)
    for (int c = 0; c < n_chains; ++c)
      if (within[c] < 0) back_face[c] = n_faces++;
  const int n_loops = closed ? 2 * n_chains : n_chains;
  // Ids run without gaps. A rectangle with a circle in it has front faces 3 and 4, back face 5,
  // loops 6 to 9, the rectangle's edges 10 to 13 and vertices 14 to 17, and the circle's edge 18
  // and vertex 19. Any change to this numbering must also be made where the edges and vertices are
  // numbered and where tags are picked out.
  const int first_face = 3, first_loop = first_face + n_faces;
  int next = first_loop + n_loops;
  for (int i = 0; i < n_faces; ++i) {
    classes.push_back(KERNEL_CLASS_FACE);
    children[1].push_back(first_face + i);
    children.push_back({});
    if (!closed) {
      for (int l = 0; l < n_loops; ++l) children.back().push_back(first_loop + l);
    } else if (i < n_chains) {
      // A front face gets its own front loop and the back loops of the chains directly inside it.
      // In the rectangle and circle example, face 3 has loops 6 and 9, face 4 has loop 8 and back
      // face 5 has loop 7. Every edge is thus used once in each direction, which closes the shell.
      children.back().push_back(first_loop + 2 * i);
      for (int c = 0; c < n_chains; ++c)
        if (within[c] == i) children.back().push_back(first_loop + 2 * c + 1);
    } else {
      for (int c = 0; c < n_chains; ++c)
        if (back_face[c] == i) children.back().push_back(first_loop + 2 * c + 1);
    }
  }
  std::vector<std::vector<int>> loops, edges;  // edges: their two vertices
  std::vector<std::pair<int, int>> edge_of;       // per edge: chain, use
  std::vector<std::array<double, 2>> vertex_at;
  for (int c = 0; c < n_chains; ++c) {
    const auto& uses = chains[c].uses;
    const int k = static_cast<int>(uses.size());
    // An open chain has one more vertex than it has edges. A closed chain shares its first vertex
    // with its last edge, so a full circle is one edge with the same vertex at both ends.
    const int first_edge = next, first_vertex = next + k, n_vertices = chains[c].closed ? k : k + 1;
    next += k + n_vertices;
    std::vector<int> along;
    for (int j = 0; j < k; ++j) {
      // A negative id means that the loop runs against the edge. The edge itself keeps its
      // element's own direction, so the curve attached later can agree with it.
      along.push_back(uses[j].forward ? first_edge + j : -(first_edge + j));
      const int a = first_vertex + j, b = first_vertex + (j + 1) % n_vertices;
      // Vertices are numbered along the chain, but an edge lists them along its element. They are
      // therefore swapped for an element that is used backwards.
      edges.push_back(uses[j].forward ? std::vector<int>{a, b} : std::vector<int>{b, a});
      edge_of.push_back({c, j});
    }
    for (int j = 0; j < n_vertices; ++j) {
      // Vertex j stands at the start of use j. The extra vertex of an open chain has no use
      // starting there, so it takes the far end of the last one.
      const Use& u = uses[std::min(j, k - 1)];
      const Element& e = elements[u.element];
      const bool at_end = j == k;  // the open chain's last vertex
      vertex_at.push_back(e.point((u.forward != at_end) ? e.first() : e.last()));
    }
    // The same edges in reverse order with their signs turned: {10, 11, -12} becomes {12, -11,
    // -10}.
    std::vector<int> back;
    for (auto it = along.rbegin(); it != along.rend(); ++it) back.push_back(-*it);
    if (closed) {
      std::vector<int> front = along;
      // The front loop must run anticlockwise about the normal, to suit the plane attached to its
      // face. A chain drawn clockwise exchanges its two loops, and its back loop then has the
      // clockwise sense that a hole requires.
      if (loop_area(elements, uses) < 0) std::swap(front, back);
      loops.push_back(front);
      loops.push_back(back);
    } else {
      // A wire's loop goes to the end of the chain and returns, so that each edge is used in both
      // directions here too.
      along.insert(along.end(), back.begin(), back.end());
      loops.push_back(along);
    }
  }
  // Loops come in order after the faces: front, back per chain.
  for (const auto& l : loops) {
    classes.push_back(KERNEL_CLASS_LOOP);
    children.push_back(l);
  }
  // Then each chain's edges and vertices, chain after chain.
  std::vector<int> all_classes(static_cast<std::size_t>(next - 1), 0);
  std::vector<std::vector<int>> all_children(static_cast<std::size_t>(next - 1));
  // The number of ids taken by body, shell, faces and loops, 9 in the rectangle and circle
  // example. These are copied over as they stand; edges and vertices fill the rest.
  const int fixed = first_loop + n_loops - 1;
  for (int i = 0; i < fixed; ++i) all_classes[i] = classes[i], all_children[i] = children[i];
  std::vector<int> edge_ids, vertex_ids;
  // Repeats the numbering made while the loops were built. Here ids are gathered by kind, so that
  // position j in edge_ids matches edges and edge_of, and position j in vertex_ids matches
  // vertex_at.
  for (int c = 0, id = first_loop + n_loops; c < n_chains; ++c) {
    const int k = static_cast<int>(chains[c].uses.size()), nv = chains[c].closed ? k : k + 1;
    for (int j = 0; j < k; ++j) edge_ids.push_back(id++);
    for (int j = 0; j < nv; ++j) vertex_ids.push_back(id++);
  }
  for (std::size_t e = 0; e < edge_ids.size(); ++e) {
    all_classes[edge_ids[e] - 1] = KERNEL_CLASS_EDGE;
    all_children[edge_ids[e] - 1] = edges[e];
  }
  for (int v : vertex_ids) all_classes[v - 1] = KERNEL_CLASS_VERTEX;
  std::vector<int> ids, lists, child_lists;
  auto drop_lists = [&] {
    for (int l : lists) delete_kernel(l);
  };
  for (std::size_t i = 0; i < all_classes.size(); ++i) {
    ids.push_back(static_cast<int>(i) + 1);
    // A vertex has no children, so it gets a 0 in place of a list.
    if (all_classes[i] == KERNEL_CLASS_VERTEX) {
      child_lists.push_back(0);
      continue;
    }
    const int list = kernel_list(KERNEL_LIST_INTEGERS, all_children[i], lists);
    if (list == 0) return drop_lists(), 0;
    child_lists.push_back(list);
  }
  const int class_list = kernel_list(KERNEL_LIST_INTEGERS, all_classes, lists);
  const int id_list = kernel_list(KERNEL_LIST_INTEGERS, ids, lists);
  // This is a list of entities, as its members are themselves lists, so it needs the tag type
  // where the other two hold integers.
  const int child_list = kernel_list(KERNEL_LIST_TAGS, child_lists, lists);
  const int option = closed ? KERNEL_CREATE_SHEET : KERNEL_CREATE_WIRE;
  int topology = 0, state = 0, failing = 0, ifail = 0;
  if (class_list && id_list && child_list)
    CRTOBY(&option, &class_list, &id_list, &child_list, &topology, &state, &failing, &ifail);
  if (!class_list || !id_list || !child_list || ifail != 0 || state != KERNEL_STATE_OK) return drop_lists(), 0;
  // The returned list is ours as well and goes with the others on each way out.
  lists.push_back(topology);
  const int total = static_cast<int>(all_classes.size()), one = 1;
  std::vector<int> tags(static_cast<std::size_t>(total));
  // The tags stand in the order of the ids, so the entity made for id i is found at tags[i - 1].
  GTTGLI(&topology, &one, &total, tags.data(), &ifail);
  if (ifail != 0) return drop_lists(), 0;
  const int body = tags[0];
  const int along = 1;
  if (closed) {
    int plane = 0;
    // The plane takes the sketch's normal, so front faces look along it. It is attached to
    // material faces; the fronts of holes are removed below and need no surface.
    CRPLSU(caa_to_kernel(f.origin.data()).data(), f.n.data(), &plane, &ifail);
    for (int c = 0; c < n_chains && ifail == 0; ++c)
      if (depth[c] % 2 == 0) ATTGEO(&tags[first_face - 1 + c], &plane, &along, &ifail);
    // Opens the closed shell by removing faces. In the rectangle and circle example the circle's
    // front face 4 and the back face 5 go, leaving face 3 with the rectangle as its outer loop and
    // the circle as a hole.
    for (int c = 0; c < n_chains && ifail == 0; ++c) {
      if (depth[c] % 2 != 0) PIERCE(&tags[first_face - 1 + c], &ifail);
      if (ifail == 0 && back_face[c] >= 0) PIERCE(&tags[first_face - 1 + back_face[c]], &ifail);
    }
  }
  // The curves need no limits, because the vertices bound them. Each must run as its element does,
  // since the order of an edge's vertices was fixed on that basis; circles and ellipses turn about
  // the normal, as growing angles do in Element::point.
  for (std::size_t j = 0; j < edge_ids.size() && ifail == 0; ++j) {
    const Element& e = elements[chains[edge_of[j].first].uses[edge_of[j].second].element];
    int curve = 0;
    if (e.kind == "line") {
      const V3 p = f.at(e.x[0], e.x[1]), d = f.along(e.x[2] - e.x[0], e.x[3] - e.x[1]);
      CRLICU(caa_to_kernel(p.data()).data(), d.data(), &curve, &ifail);
    } else if (e.kind == "circle") {
      const V3 c = f.at(e.x[0], e.x[1]);
      // Lengths are converted on their way into the kernel; directions carry no unit and are
      // passed unchanged.
      const double radius = caa_to_kernel(e.x[2]);
      CRCICU(caa_to_kernel(c.data()).data(), f.n.data(), &radius, &curve, &ifail);
    } else if (e.kind == "spline") {
      // Its poles in space, over the clamped uniform knots on 0..1.
      const int dimension = 3, order = static_cast<int>(e.x[0]) + 1, n = static_cast<int>(e.x.size() - 1) / 2;
      std::vector<double> poles, knots = caa_spline2d_knots(e.x);
      for (int i = 0; i < n; ++i) {
        const V3 p = caa_to_kernel(f.at(e.x[1 + 2 * i], e.x[2 + 2 * i]).data());
        poles.insert(poles.end(), p.begin(), p.end());
      }
      const int knot_count = static_cast<int>(knots.size()), periodic = 0;
      CRBSPC(&dimension, &order, &n, poles.data(), knots.data(), &knot_count, &periodic, &curve, &ifail);
    } else {
      const V3 c = f.at(e.x[0], e.x[1]), m = f.along(e.x[2], e.x[3]);
      const double major = caa_to_kernel(e.x[4]), minor = caa_to_kernel(e.x[5]);
      CRELCU(caa_to_kernel(c.data()).data(), f.n.data(), &major, m.data(), &minor, &curve, &ifail);
    }
    if (ifail == 0) ATTGEO(&tags[edge_ids[j] - 1], &curve, &along, &ifail);
  }
  for (std::size_t v = 0; v < vertex_ids.size() && ifail == 0; ++v) {
    const V3 p = f.at(vertex_at[v][0], vertex_at[v][1]);
    int point = 0;
    CRCAPO(caa_to_kernel(p.data()).data(), &point, &ifail);
    if (ifail == 0) ATTGEO(&tags[vertex_ids[v] - 1], &point, &along, &ifail);
  }
  // The lists only described the body and are dropped whether or not attaching worked. The body
  // itself goes on a failure, so no half-finished one reaches the caller, who otherwise owns it.
  drop_lists();
  if (ifail != 0) {
    delete_kernel(body);
    return 0;
  }
  return body;
}

// ---------------------------------------------------------------- sketch factory helpers

bool unit_frame(const double* o, const double* a, const double* b, std::vector<double>& out) {
  if (!finite({o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2]})) return false;
  V3 h{a[0], a[1], a[2]}, v{b[0], b[1], b[2]};
  if (norm(h) < 1e-12 || norm(v) < 1e-12) return false;
  h = scaled(h, 1 / norm(h));
  V3 n = cross(h, v);
  if (norm(n) < 1e-9 * norm(v)) return false;
  n = scaled(n, 1 / norm(n));
  v = cross(n, h);
  out = {o[0], o[1], o[2], h[0], h[1], h[2], v[0], v[1], v[2]};
  return true;
}

// The common opening of the sketch interfaces. A null answer means that rc holds the failure and
// the caller returns it; read only documents are refused when the call intends a change.
Caa_doc* sketch_doc(CATBaseUnknown* h, const char* routine, bool changeable, int& sketch, HRESULT& rc) {
  Caa_doc* doc = nullptr;
  if ((rc = caa_open_call(h, routine, doc)) != S_OK) return nullptr;
  sketch = h->ref().tag;
  if (changeable && doc->read_only) {
    rc = caa_fail(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  return doc;
}

}  // namespace

// ---------------------------------------------------------------- factories

CATISpecObject_var CATISketchFactory::CreateSketch(const double origin[3], const double first_axis[3],
                                                   const double second_axis[3]) {
  static const char* const routine = "CATISketchFactory::CreateSketch";
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(this, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  std::vector<double> frame;
  if (!origin || !first_axis || !second_axis || !unit_frame(origin, first_axis, second_axis, frame)) {
    caa_raise(E_INVALIDARG, routine, "the origin and axes make no plane");
    return CATISpecObject_var();
  }
  Store_object row;
  row.type = caa_sketch;
  // The links list is left empty for new_feature to put the sketch's tag in. The frame that
  // follows is what frame_of reads.
  row.properties = {store_ints_property({}, Store_kind::links), store_reals_property(frame)};
  return new_feature(this, *doc, "Sketch", "Sketch", 0, std::move(row), routine);
}

CATISpecObject_var CATISketchFactory::CreateSketch(const CATISpecObject_var& plane) {
  static const char* const routine = "CATISketchFactory::CreateSketch";
  // Tags have meaning within one document of one session, so a plane from elsewhere could name an
  // unrelated feature here.
  if (!plane || FAILED(plane->check()) || plane->ref().document != ref().document ||
      plane->ref().session != ref().session) {
    caa_raise(E_INVALIDARG, routine, "not a plane of the part");
    return CATISpecObject_var();
  }
  // The sketch keeps the plane it was made on (an inputs row).
  CATISpecObject_var made = sketch_on(plane);
  Caa_doc* doc = made ? caa_find_document(ref()) : nullptr;
  // The link is kept for a whole feature alone, as a cell has no tag of its own to record here.
  // The frame has been copied into the sketch's row by then, and the sketch's geometry is computed
  // from that row.
  if (!doc || plane->ref().kind != caa_kind_feature || plane->ref().cell >= 0) return made;
  Store_object inputs;
  inputs.type = caa_inputs;
  inputs.properties = {store_ints_property({made->ref().tag, plane->ref().tag}, Store_kind::links)};
  if (store_insert(doc->store, std::move(inputs)) == 0) {
    caa_raise(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return made;
}

CATISpecObject_var CATISketchFactory::sketch_on(const CATISpecObject_var& plane) {
  static const char* const routine = "CATISketchFactory::CreateSketch";
  // Reference planes are told apart by name below; any other type must supply a planar frame.
  if (plane->GetType().utf8() != "RefPlane") {
    // Another featurized plane (caa_dressup.h).
    double origin[3], first[3], second[3];
    Caa_doc* doc = caa_find_document(ref());
    if (!doc || !caa_dressup_plane_frame(*doc, plane->ref().tag, origin, first, second)) {
      caa_raise(E_INVALIDARG, routine, "the feature holds no planar face");
      return CATISpecObject_var();
    }
    return CreateSketch(origin, first, second);
  }
  const std::string name = plane->GetName().utf8();
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  if (name == "xy plane") return CreateSketch(o, x, y);
  // The axes are taken in cyclic order, so each normal points along the positive remaining axis: y
  // cross z is x, and z cross x is y.
  if (name == "yz plane") return CreateSketch(o, y, z);
  if (name == "zx plane") return CreateSketch(o, z, x);
  caa_raise(E_INVALIDARG, routine, "the reference plane " + name + " is none of the part's three");
  return CATISpecObject_var();
}

// S_FALSE says that the sketch was open already. Openings are not counted, so one CloseEdition
// ends them all.
HRESULT CATISketch::OpenEdition() {
  static const char* const routine = "CATISketch::OpenEdition";
  int sketch = 0;
  HRESULT rc = S_OK;
  if (!sketch_doc(this, routine, true, sketch, rc)) return rc;
  return editions().insert({ref().session, ref().document, sketch}).second ? S_OK : S_FALSE;
}

HRESULT CATISketch::CloseEdition() {
  static const char* const routine = "CATISketch::CloseEdition";
  int sketch = 0;
  HRESULT rc = S_OK;
  // Closing changes nothing in the document, so it is allowed on a read only one.
  if (!sketch_doc(this, routine, false, sketch, rc)) return rc;
  return editions().erase({ref().session, ref().document, sketch}) != 0 ? S_OK : S_FALSE;
}

HRESULT CATISketch::GetAbsolutePosition(double origin[3], double first_axis[3], double second_axis[3]) {
  static const char* const routine = "CATISketch::GetAbsolutePosition";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const Frame f = frame_of(doc->store, sketch);
  for (int i = 0; i < 3; ++i) origin[i] = f.origin[i], first_axis[i] = f.h[i], second_axis[i] = f.v[i];
  return S_OK;
}

HRESULT CATISketchPositioning::Evaluate(int support, int origin_and_orientation, int& support_status,
                                        int& origin_status, int& orientation_status) {
  static const char* const routine = "CATISketchPositioning::Evaluate";
  int sketch = 0;
  HRESULT rc = S_OK;
  if (!sketch_doc(this, routine, false, sketch, rc)) return rc;
  if ((support != 0 && support != 1) || (origin_and_orientation != 0 && origin_and_orientation != 1))
    return caa_fail(E_INVALIDARG, routine, "a switch is 0 or 1");
  // A switch that is off reports -1, meaning not evaluated, and one that is on reports 0. The
  // outputs are left untouched when a switch is out of range.
  support_status = support == 1 ? 0 : -1;
  origin_status = orientation_status = origin_and_orientation == 1 ? 0 : -1;
  return S_OK;
}

// Answers 1, 2 or 3 when the sketch's first axis is the projection of x, y or z onto its plane,
// and 4 when it is none of them. On the xy plane with the first axis along x the answer is 1; with
// the first axis along negative x it is 4. If several axes fit, the first wins.
HRESULT CATISketchPositioning::GetOrientationMode(int& mode) {
  static const char* const routine = "CATISketchPositioning::GetOrientationMode";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const Frame f = frame_of(doc->store, sketch);
  const V3& n = f.n;
  mode = 4;
  for (int axis = 0; axis < 3 && mode == 4; ++axis) {
    // The axis projected onto the plane, made unit, against the first axis.
    std::array<double, 3> p{};
    p[axis] = 1;
    const double along = n[axis] / (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double length = 0;
    for (int i = 0; i < 3; ++i) p[i] -= along * n[i], length += p[i] * p[i];
    length = std::sqrt(length);
    // An axis along the normal projects to nothing and has no direction to compare.
    if (length < 1e-9) continue;
    double off = 0;
    for (int i = 0; i < 3; ++i) off = std::max(off, std::fabs(p[i] / length - f.h[i]));
    if (off < 1e-9) mode = axis + 1;
  }
  return S_OK;
}

HRESULT CATISketchPositioning::GetOriginMode(int& mode) {
  static const char* const routine = "CATISketchPositioning::GetOriginMode";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const Frame f = frame_of(doc->store, sketch);
  // The part's origin projected onto the plane is the origin less its
  // normal part: both in-plane coordinates of the origin are 0 there.
  double u = 0, v = 0;
  for (int i = 0; i < 3; ++i) u += f.origin[i] * f.h[i], v += f.origin[i] * f.v[i];
  // The distance along the normal does not count. An origin of (0, 0, 5) in a plane parallel to xy
  // gives 0, while (3, 0, 5) gives 2.
  mode = std::fabs(u) < 1e-9 && std::fabs(v) < 1e-9 ? 0 : 2;
  return S_OK;
}

namespace {

// The shared end of all element factories. They check the shape of their curve, while edition,
// write access and finite values are tested here, before anything is created.
CATISpecObject_var new_element(CATBaseUnknown* factory, const char* type, const char* stem, const char* kind,
                               std::vector<double> values, const char* routine) {
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(factory, routine, true, sketch, rc);
  if (!doc) return CATISpecObject_var();
  if (!in_edition(factory->ref())) {
    caa_raise(CAA_E_NOT_IN_EDITION, routine, "the sketch is not open for edition");
    return CATISpecObject_var();
  }
  for (double v : values)
    if (!std::isfinite(v)) {
      caa_raise(E_INVALIDARG, routine, "a value that is not finite");
      return CATISpecObject_var();
    }
  Store_object row;
  row.type = caa_element2d;
  // The row holds links, kind, values and an empty list that CreateConstraint fills. new_feature
  // puts the element's own tag before the sketch's, which makes the sketch the second link, where
  // elements_of expects it.
  row.properties = {store_ints_property({sketch}, Store_kind::links), store_text_property(kind),
                    store_reals_property(std::move(values)), store_ints_property({})};
  return new_feature(factory, *doc, type, stem, sketch, std::move(row), routine);
}

// Limits may pass zero, for example from 3 pi / 2 to 5 pi / 2, but must grow and cover at most one
// turn. The small allowance admits a full circle whose end was computed with rounding. A value
// that is not a number fails the comparisons.
bool arc_limits(double start, double end) { return end > start && end - start <= 2 * pi + 1e-12; }

}  // namespace

CATISpecObject_var CATI2DWFFactory::CreateLine(const double start[2], const double end[2]) {
  static const char* const routine = "CATI2DWFFactory::CreateLine";
  // Ends that are not finite pass this comparison and are refused by new_element.
  if (!start || !end || std::hypot(end[0] - start[0], end[1] - start[1]) <= join_tolerance) {
    caa_raise(E_INVALIDARG, routine, "the line's ends coincide");
    return CATISpecObject_var();
  }
  return new_element(this, "Line2D", "Line", "line", {start[0], start[1], end[0], end[1]}, routine);
}

// The unnamed integer tells this overload from the one taking two ends. The direction is stored at
// the length given, so readers that need a unit vector must scale it.
CATISpecObject_var CATI2DWFFactory::CreateLine(const double point[2], const double direction[2], int) {
  static const char* const routine = "CATI2DWFFactory::CreateLine";
  if (!point || !direction || !(std::hypot(direction[0], direction[1]) > 1e-12)) {
    caa_raise(E_INVALIDARG, routine, "the axis has no direction");
    return CATISpecObject_var();
  }
  return new_element(this, "Axis2D", "Axis", "axis", {point[0], point[1], direction[0], direction[1]}, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateCircle(const double centre[2], double radius, double start, double end) {
  static const char* const routine = "CATI2DWFFactory::CreateCircle";
  if (!centre || !(radius > join_tolerance) || !arc_limits(start, end)) {
    caa_raise(E_INVALIDARG, routine, "no radius, or limits that make no arc");
    return CATISpecObject_var();
  }
  return new_element(this, "Circle2D", "Circle", "circle", {centre[0], centre[1], radius, start, end}, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateSpline(int degree, int n_poles, const double* poles) {
  static const char* const routine = "CATI2DWFFactory::CreateSpline";
  std::vector<double> x{static_cast<double>(degree)};
  // Without usable poles x holds the degree alone, which caa_spline2d_valid rejects, so null
  // pointers and counts out of range need no separate answer.
  if (poles && n_poles > 0 && n_poles < 10000) x.insert(x.end(), poles, poles + 2 * n_poles);
  double length = 0;
  // Adds up the length of the pole polygon, from the second pole on. A sum near zero means that
  // all poles coincide and there is no curve.
  for (std::size_t i = 3; i + 1 < x.size(); i += 2) length += std::hypot(x[i] - x[i - 2], x[i + 1] - x[i - 1]);
  if (!caa_spline2d_valid(x) || !(length > join_tolerance)) {
    caa_raise(E_INVALIDARG, routine, "a degree of 1 to 7, more poles than it, finite and not all at one point");
    return CATISpecObject_var();
  }
  return new_element(this, "Spline2D", "Spline", "spline", x, routine);
}

CATISpecObject_var CATI2DWFFactory::CreateEllipse(const double centre[2], const double major_direction[2],
                                                  double major_radius, double minor_radius, double start, double end) {
  static const char* const routine = "CATI2DWFFactory::CreateEllipse";
  const double length = major_direction ? std::hypot(major_direction[0], major_direction[1]) : 0;
  // The comparisons are written as negations so that a value that is not a number fails them.
  // Equal radii are accepted.
  if (!centre || !(length > 1e-12) || !(minor_radius > join_tolerance) || !(major_radius >= minor_radius) ||
      !arc_limits(start, end)) {
    caa_raise(E_INVALIDARG, routine, "no direction, radii out of order or limits that make no arc");
    return CATISpecObject_var();
  }
  return new_element(this, "Ellipse2D", "Ellipse", "ellipse",
                     {centre[0], centre[1], major_direction[0] / length, major_direction[1] / length, major_radius,
                      minor_radius, start, end},
                     routine);
}

// Records a property the line already has; nothing is solved or moved. Horizontal and vertical
// refer to the sketch's own axes.
HRESULT CATI2DConstraintFactory::CreateConstraint(const CATISpecObject_var& element, int type) {
  static const char* const routine = "CATI2DConstraintFactory::CreateConstraint";
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, true, sketch, rc);
  if (!doc) return rc;
  if (!in_edition(ref())) return caa_fail(CAA_E_NOT_IN_EDITION, routine, "the sketch is not open for edition");
  if (type != CATCst2DType_Horizontal && type != CATCst2DType_Vertical)
    return caa_fail(E_INVALIDARG, routine, "constraints of type " + std::to_string(type) + " are not kept");
  const int row = element && SUCCEEDED(element->check()) && element->ref().document == ref().document
                      ? row_of(doc->store, caa_element2d, element->ref().tag)
                      : 0;
  if (row == 0 || store_find(doc->store, row)->properties[0].ints[1] != sketch ||
      store_find(doc->store, row)->properties[1].text != "line")
    return caa_fail(E_INVALIDARG, routine, "not a line of this sketch");
  Store_object o = *store_find(doc->store, row);
  const auto& x = o.properties[2].reals;
  const double length = std::hypot(x[2] - x[0], x[3] - x[1]);
  const double off = type == CATCst2DType_Horizontal ? std::abs(x[3] - x[1]) : std::abs(x[2] - x[0]);
  // The allowance grows with the line: one 100 mm long may be off by 1e-7 mm.
  if (off > 1e-9 * length)
    return caa_fail(E_INVALIDARG, routine,
                    std::string("the line is not ") + (type == CATCst2DType_Horizontal ? "horizontal" : "vertical"));
  o.properties[3].ints.push_back(type);
  // The change is made on a copy and handed back through the store, after the last use of x, which
  // refers into that copy.
  store_replace(doc->store, row, std::move(o));
  return S_OK;
}

HRESULT CATI2DConstraintFactory::GetConstraints(const CATISpecObject_var& element, std::vector<int>& types) {
  static const char* const routine = "CATI2DConstraintFactory::GetConstraints";
  types.clear();
  int sketch = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = sketch_doc(this, routine, false, sketch, rc);
  if (!doc) return rc;
  const int row = element && SUCCEEDED(element->check()) ? row_of(doc->store, caa_element2d, element->ref().tag) : 0;
  if (row == 0) return caa_fail(E_INVALIDARG, routine, "not an element of a sketch");
  types = store_find(doc->store, row)->properties[3].ints;
  return S_OK;
}

// ---------------------------------------------------------------- the layer's share

bool caa_sketch_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return doc->type == "CATPart" && (n == "CATISketchFactory" || n == "CATIPrtFactory");
  if (ref.kind != caa_kind_feature || ref.cell >= 0) return false;
  if (n == "CATISketch" || n == "CATI2DWFFactory" || n == "CATI2DConstraintFactory" || n == "CATISketchPositioning")
    return row_of(doc->store, caa_sketch, ref.tag) != 0;
  if (n == "CATIShaft" || n == "CATIGroove") {
    const Store_object* f = feature_object(doc->store, ref.tag);
    return f && row_of(doc->store, caa_revolution, ref.tag) != 0 &&
           f->properties[fe_type].text == (n == "CATIShaft" ? "Shaft" : "Groove");
  }
  if (n == "CATIPrism" || n == "CATIPad" || n == "CATIPocket") {
    const Store_object* f = feature_object(doc->store, ref.tag);
    if (!f || row_of(doc->store, caa_prism, ref.tag) == 0) return false;
    // Pads and pockets share one type of row, so the general interface needs the row alone while
    // the specific ones also compare the feature's type. Shafts and grooves are told apart in the
    // same way.
    return n == "CATIPrism" || f->properties[fe_type].text == (n == "CATIPad" ? "Pad" : "Pocket");
  }
  return false;
}

// Builds a handle by name without asking whether the object supports it; that is the question
// caa_sketch_answers settles. A name outside this group gives null.
CATBaseUnknown* caa_sketch_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATISketchFactory") return new CATISketchFactory(ref, "CATISketchFactory");
  if (n == "CATIPrtFactory") return new CATIPrtFactory(ref, "CATIPrtFactory");
  if (n == "CATISketch") return new CATISketch(ref, "CATISketch");
  if (n == "CATISketchPositioning") return new CATISketchPositioning(ref, "CATISketchPositioning");
  if (n == "CATI2DWFFactory") return new CATI2DWFFactory(ref, "CATI2DWFFactory");
  if (n == "CATI2DConstraintFactory") return new CATI2DConstraintFactory(ref, "CATI2DConstraintFactory");
  if (n == "CATIPrism") return new CATIPrism(ref, "CATIPrism");
  if (n == "CATIShaft") return new CATIShaft(ref, "CATIShaft");
  if (n == "CATIGroove") return new CATIGroove(ref, "CATIGroove");
  if (n == "CATIPad") return new CATIPad(ref, "CATIPad");
  if (n == "CATIPocket") return new CATIPocket(ref, "CATIPocket");
  return nullptr;
}

// Returns 0 for a sound row and -1 otherwise. Readers such as frame_of and Element index into the
// values without testing their number, so a new kind or a longer layout has to be admitted here as
// well.
int caa_sketch_validate(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  const auto& l = p[0].ints;
  for (const auto& prop : p)
    for (double v : prop.reals)
      if (!std::isfinite(v)) return -1;
  switch (o.type) {
    case caa_sketch:
      return l.size() == 1 && feature_object(store, l[0]) && p[1].reals.size() == 9 ? 0 : -1;
    case caa_element2d: {
      if (l.size() != 2 || !feature_object(store, l[0]) || row_of(store, caa_sketch, l[1]) == 0) return -1;
      const std::string& k = p[1].text;
      const std::size_t n = p[2].reals.size();
      if (!((k == "line" && n == 4) || (k == "axis" && n == 4) || (k == "circle" && n == 5) || (k == "ellipse" && n == 8) ||
            (k == "spline" && caa_spline2d_valid(p[2].reals))))
        return -1;
      for (int t : p[3].ints)
        if (t != CATCst2DType_Horizontal && t != CATCst2DType_Vertical) return -1;
      return 0;
    }
    case caa_revolution: {
      if (l.size() != 2 || !feature_object(store, l[0]) || row_of(store, caa_sketch, l[1]) == 0) return -1;
      if (p[1].reals.size() != 2) return -1;
      const double total = p[1].reals[0] + p[1].reals[1];
      // The two angles are judged by their sum: 270 and 90 pass, 270 and 100 do not. One of them
      // may be negative as long as the total stays above zero.
      return total > 0 && total <= 360 ? 0 : -1;
    }
    case caa_prism: {
      if (l.size() != 2 || !feature_object(store, l[0]) || row_of(store, caa_sketch, l[1]) == 0) return -1;
      // Limit types, then the thin wall's switch and values when set.
      const bool thin = p[1].ints.size() == 3 && p[2].reals.size() == 7;
      if (!thin && (p[1].ints.size() != 2 || p[2].reals.size() != 5)) return -1;
      for (int t : p[1].ints)
        if (t != 0 && t != 1) return -1;
      return 0;
    }
    default:
      return -1;
  }
}

// The sketch's profile: a kernel sheet of one face per closed loop (the
// caller's), each with the number of loops it lies in (a loop inside an
// even number of others is material, inside an odd number a hole), or
// false with the reason (loops that cross are not told apart).
namespace {

// The sketch's first axis line (point u, v and direction u, v), if any.
bool axis_line_of(const Store& store, int sketch, std::vector<double>& line) {
  std::vector<std::pair<int, std::vector<double>>> axes;
  for (int user : store_users(store, sketch)) {
    const Store_object* o = store_find(store, user);
    if (!o || o->type != caa_element2d || o->properties[0].ints[1] != sketch || o->properties[1].text != "axis") continue;
    const Store_object* f = feature_object(store, o->properties[0].ints[0]);
    if (f) axes.push_back({f->properties[fe_flags].ints[2], o->properties[2].reals});
  }
  if (axes.empty()) return false;
  // Orders the axes by the number kept on their features, with equal numbers decided by the
  // values, so the choice does not depend on store order.
  std::sort(axes.begin(), axes.end());
  line = axes[0].second;
  return std::hypot(line[2], line[3]) > 0;
}

// A profile turned about an axis may be open where it meets the axis: each
// open chain whose two free ends lie on the axis line is closed by a line
// along the axis between them.
void close_on_axis(const Store& store, int sketch, std::vector<Element>& elements) {
  std::vector<double> axis;
  if (!axis_line_of(store, sketch, axis)) return;
  std::vector<Chain> chains;
  std::string why;
  // True means that every chain is closed already. On false the chains are still filled in, and a
  // sketch without elements simply has none to go through.
  if (chains_of(elements, chains, why)) return;
  const double length = std::hypot(axis[2], axis[3]);
  auto on_axis = [&](const std::array<double, 2>& p) {
    // The cross product divided by the direction's length is the distance from the axis line, so
    // the stored direction need not be unit.
    return std::fabs((p[0] - axis[0]) * axis[3] - (p[1] - axis[1]) * axis[2]) / length <= join_tolerance;
  };
  std::vector<Element> closing;
  for (const Chain& chain : chains) {
    if (chain.closed) continue;
    const Use& first = chain.uses.front();
    const Use& last = chain.uses.back();
    const Element& a = elements[first.element];
    const Element& b = elements[last.element];
    const auto start = a.point(first.forward ? a.first() : a.last());
    const auto end = b.point(last.forward ? b.last() : b.first());
    // The line runs from the chain's end back to its start. A half circle from (0, -5) to (0, 5)
    // about a vertical axis through the origin gets the line (0, 5) to (0, -5). Lines are
    // collected apart and added to the caller's list, not to the store, so the sketch itself stays
    // open.
    if (on_axis(start) && on_axis(end) && !meets(start, end))
      closing.push_back(Element{"line", {end[0], end[1], start[0], start[1]}});
  }
  elements.insert(elements.end(), closing.begin(), closing.end());
}

}  // namespace

bool caa_sketch_profiles(const Caa_doc& doc, int sketch, std::vector<int>& sheets, std::vector<int>& depths,
                         std::string& why, bool closed_on_axis) {
  std::vector<Element> elements = elements_of(doc.store, sketch);
  if (closed_on_axis) close_on_axis(doc.store, sketch, elements);
  std::vector<Chain> chains;
  if (!chains_of(elements, chains, why)) return false;
  const Frame frame = frame_of(doc.store, sketch);
  const std::vector<int> depth = chain_depths(elements, chains);
  for (std::size_t i = 0; i < chains.size(); ++i) {
    // Each chain is built alone and so becomes a full face, even one that is a hole. The depth
    // returned beside it tells the caller whether to add or to remove it.
    const int sheet = profile_body(frame, elements, {chains[i]});
    if (sheet == 0) {
      // A failure deletes every sheet in the list, so it should come in empty. After success the
      // sheets are the caller's to delete.
      for (int s : sheets) delete_kernel(s);
      sheets.clear();
      why = "the kernel cannot make the profile's face";
      return false;
    }
    sheets.push_back(sheet);
    depths.push_back(depth[i]);
  }
  return true;
}

// The sketch's normal.
std::array<double, 3> caa_sketch_normal(const Caa_doc& doc, int sketch) { return frame_of(doc.store, sketch).n; }
std::array<double, 3> caa_sketch_origin(const Caa_doc& doc, int sketch) { return frame_of(doc.store, sketch).origin; }

// The update of a sketch: its result becomes the body of its profile (a
// sheet of its closed loops, else a wire of its chains; none without
// elements).  S_OK, or the failure raised.
HRESULT caa_sketch_update(Caa_doc& doc, int feature, const char* routine) {
  if (row_of(doc.store, caa_sketch, feature) == 0) return S_OK;
  const std::vector<Element> elements = elements_of(doc.store, feature);
  if (elements.empty()) return S_OK;
  std::vector<Chain> chains;
  std::string why;
  // The answer is ignored on purpose: an open sketch is valid and becomes a wire.
  chains_of(elements, chains, why);
  const int body = profile_body(frame_of(doc.store, feature), elements, chains);
  const std::string name = store_find(doc.store, feature)->properties[fe_name].text;
  if (body == 0) {
    caa_raise(E_FAIL, routine, "the kernel cannot make the curves of the sketch " + name);
    return E_FAIL;
  }
  // Its cells keep their tags while they stay the same.
  const HRESULT rc = caa_keep_result(doc, feature, 0, body, routine);
  // The body remains this function's to delete, whether or not the result was kept.
  delete_kernel(body);
  return rc;
}

// The sketch's first axis line in space (point and unit direction): false
// when it has none.
bool caa_sketch_axis(const Caa_doc& doc, int sketch, std::array<double, 3>& point, std::array<double, 3>& direction) {
  std::vector<std::pair<int, std::vector<double>>> axes;
  for (int user : store_users(doc.store, sketch)) {
    const Store_object* o = store_find(doc.store, user);
    if (!o || o->type != caa_element2d || o->properties[0].ints[1] != sketch || o->properties[1].text != "axis") continue;
    const Store_object* f = feature_object(doc.store, o->properties[0].ints[0]);
    if (f) axes.push_back({f->properties[fe_flags].ints[2], o->properties[2].reals});
  }
  if (axes.empty()) return false;
  std::sort(axes.begin(), axes.end());
  const auto& x = axes[0].second;
  const Frame f = frame_of(doc.store, sketch);
  point = f.at(x[0], x[1]);
  direction = f.along(x[2], x[3]);
  // The stored direction has the length the user gave, so it is made unit after being mapped into
  // space.
  direction = scaled(direction, 1 / norm(direction));
  return true;
}

// Makes the row lookup, which is local to these sources, available to the rest of the layer.
int caa_sketch_row(const Store& store, int type, int feature) { return row_of(store, type, feature); }
