// The kernel twin of a body built cell by cell: the same cells made through
// CRTOBY, with kernel geometry of the factory's, for what needs the
// modeller (the kernel's checks, mass properties, areas).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

void drop(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

// A kernel surface of the factory's, in the kernel's lengths, or 0 for a
// kind the twin does not take.
int kernel_surface(const Store_object& o) {
  const std::vector<double>& r = o.properties[ge_reals].reals;
  const double* g = r.data() + 4;
  const std::array<double, 3> at = caa_to_kernel(g);
  // The radius (and a torus's minor radius), for the kinds that have them.
  const auto length = [&](std::size_t k) { return 4 + k < r.size() ? caa_to_kernel(g[k]) : 0.0; };
  const double radius = length(12), minor = length(13);
  int made = 0, ifail = 0;
  switch (geo_kind(o)) {
    case gk_plane: {
      const V3 n = cross(v3(g + 3), v3(g + 6));
      CRPLSU(at.data(), n.data(), &made, &ifail);
      break;
    }
    case gk_cylinder: CRCYSU(at.data(), g + 9, &radius, &made, &ifail); break;
    case gk_cone: {
      // The kernel's radius at the height h is r - h tan(angle); the
      // factory's r + h cot(w).
      const double angle = g[13] - 1.5707963267948966;
      if (angle == 0) return 0;
      CRCOSU(at.data(), g + 9, &radius, &angle, &made, &ifail);
      break;
    }
    case gk_sphere: CRSPSU(at.data(), &radius, &made, &ifail); break;
    case gk_torus: CRTOSU(at.data(), g + 9, &radius, &minor, &made, &ifail); break;
    default: return geo_is_nurbs_surface(geo_kind(o)) ? geo_kernel_nurbs(o, caa_to_kernel(1.0)) : 0;
  }
  return ifail == 0 ? made : 0;
}

// The line or circle a curve of the factory traces exactly over the range
// (17 points of it within 1e-7 mm), as a kernel curve running as the
// curve does when `along` is 1, against it when -1; 0 when it traces
// neither.  A P-curve that runs along an iso line of its surface (a
// cylinder's or a cone's rule, a parallel or meridian of a sphere or a
// torus) is one: the members of edge curves are tried so (an edge of a
// P-curve alone, a skin's, keeps to P-curves on planes).
int exact_curve(Caa_doc& doc, int tag, const double range[2], int along) {
  constexpr int n = 16;
  constexpr double tolerance = 1e-7;
  std::array<V3, n + 1> p;
  for (int i = 0; i <= n; ++i) {
    double a[4][3];
    if (FAILED(geo_eval_curve(doc, tag, range[0] + (range[1] - range[0]) * i / n, 0, a))) return 0;
    p[static_cast<std::size_t>(i)] = v3(a[0]);
  }
  int made = 0, ifail = 0;
  // A line: every point on the chord.
  const V3 chord = p[n] - p[0];
  const double length = norm(chord);
  bool straight = length > geo_resolution;
  for (int i = 1; straight && i < n; ++i)
    straight = norm(cross(p[static_cast<std::size_t>(i)] - p[0], chord)) / length <= tolerance;
  if (straight) {
    const V3 d = (along > 0 ? 1.0 : -1.0) * chord;
    CRLICU(caa_to_kernel(p[0].data()).data(), d.data(), &made, &ifail);
    return ifail == 0 ? made : 0;
  }
  // A circle through three of the points (a closed edge's ends meet).
  const V3 a = p[1], b = p[6], c = p[11];
  const V3 ab = b - a, ac = c - a, normal = cross(ab, ac);
  const double nn = dot(normal, normal);
  if (nn <= 1e-24) return 0;
  const V3 centre = a + (1 / (2 * nn)) * (dot(ac, ac) * cross(normal, ab) + dot(ab, ab) * cross(ac, normal));
  const double radius = norm(a - centre);
  const V3 axis = (1 / std::sqrt(nn)) * normal;
  for (const V3& q : p)
    if (std::fabs(norm(q - centre) - radius) > tolerance || std::fabs(dot(q - centre, axis)) > tolerance) return 0;
  // The axis about which the points run as the curve does.
  const V3 tangent = (along > 0 ? 1.0 : -1.0) * (p[2] - p[0]);
  const V3 turned = dot(cross(axis, p[1] - centre), tangent) >= 0 ? axis : -1.0 * axis;
  const double r = caa_to_kernel(radius);
  CRCICU(caa_to_kernel(centre.data()).data(), turned.data(), &r, &made, &ifail);
  return ifail == 0 ? made : 0;
}

int kernel_curve(Caa_doc& doc, const Store_object& o, int tag, const double range[2], int* along, bool traced);

// A P-curve on a surface other than a plane, over the edge's range, as the
// kernel B-curve of its points: cubic interpolation at 8 equal steps of
// the range, then at twice as many up to 256, until the B-curve keeps
// within a hundredth of the resolution of the P-curve at the same
// parameters (three samples within every step); 0 when it does not, or
// when the P-curve cannot be evaluated there.
int traced_curve(Caa_doc& doc, int tag, const double range[2]) {
  if (!(range[1] > range[0])) return 0;
  const double tolerance = caa_to_kernel(geo_resolution / 100);
  const auto point = [&](double t, std::array<double, 3>& out) {
    double a[4][3];
    if (FAILED(geo_eval_curve(doc, tag, t, 0, a))) return false;
    out = caa_to_kernel(a[0]);
    return true;
  };
  kernel_session_setting();  // a standalone kernel session when none runs
  for (int n = 8; n <= 256; n *= 2) {
    std::vector<double> at(static_cast<std::size_t>(n) + 1), flat;
    for (int i = 0; i <= n; ++i) {
      const double t = i == n ? range[1] : range[0] + (range[1] - range[0]) * i / n;
      std::array<double, 3> p;
      if (!point(t, p)) return 0;
      at[static_cast<std::size_t>(i)] = t;
      flat.insert(flat.end(), p.begin(), p.end());
    }
    int order = 0;
    std::vector<double> poles, knots;
    if (kernel_interpolating_bcurve(n + 1, flat.data(), at.data(), &order, &poles, &knots) != 0) return 0;
    const int dimension = 3, n_poles = static_cast<int>(poles.size() / 3);
    const int knot_count = static_cast<int>(knots.size()), periodic = 0;
    int made = 0, ifail = 0;
    CRBSPC(&dimension, &order, &n_poles, poles.data(), knots.data(), &knot_count, &periodic, &made, &ifail);
    if (ifail != 0 || made == 0) return 0;
    bool within = true;
    for (std::size_t i = 0; within && i + 1 < at.size(); ++i)
      for (int k = 1; within && k < 4; ++k) {
        const double t = at[i] + (at[i + 1] - at[i]) * k / 4;
        std::array<double, 3> p;
        double q[12];
        within = point(t, p) && PK_CURVE_eval(made, t, 0, q) == 0 && norm(v3(p.data()) - v3(q)) <= tolerance;
      }
    if (within) return made;
    drop(made);
  }
  return 0;
}

// The kernel curve of an edge curve over an edge's range: the first
// member that traces a line or circle exactly, else the first member the
// twin takes (a 3D curve, a P-curve on a plane), each over the part of it
// that the range maps to; *along -1 when that kernel curve runs against
// the edge curve.
int kernel_edge_curve(Caa_doc& doc, const Store_object& o, const double range[2], int* along, bool traced) {
  const std::vector<int>& members = o.properties[ge_links].ints;
  const std::vector<double>& r = o.properties[ge_reals].reals;
  std::vector<std::array<double, 2>> ranges;
  for (std::size_t i = 0; i < members.size() && 2 + 2 * i + 1 < r.size(); ++i) {
    const double a = r[2 + 2 * i], b = r[3 + 2 * i];
    ranges.push_back({std::min(a * range[0] + b, a * range[1] + b), std::max(a * range[0] + b, a * range[1] + b)});
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const int sign = r[2 + 2 * i] > 0 ? 1 : -1;
    if (const int made = exact_curve(doc, members[i], ranges[i].data(), sign)) {
      *along = 1;
      return made;
    }
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const Store_object* m = store_find(doc.store, members[i]);
    int inner = 1;
    const int made = m ? kernel_curve(doc, *m, members[i], ranges[i].data(), &inner, traced) : 0;
    if (made != 0) {
      *along = inner * (r[2 + 2 * i] > 0 ? 1 : -1);
      return made;
    }
  }
  return 0;
}

// Whether a P-curve lies on a plane (or on no surface the store holds).
bool on_plane(Caa_doc& doc, const Store_object& pcurve) {
  const Store_object* support = store_find(doc.store, pcurve.properties[ge_links].ints.at(0));
  return !support || geo_kind(*support) == gk_plane;
}

// A kernel curve along the factory's curve over an edge's range (its
// direction the curve's, or against it when *along ends -1), or 0.  With
// `traced` a P-curve on a surface other than a plane is the line or circle
// it traces exactly, else its traced B-curve (traced_curve); without, none.
int kernel_curve(Caa_doc& doc, const Store_object& o, int tag, const double range[2], int* along, bool traced) {
  *along = 1;
  const std::vector<double>& r = o.properties[ge_reals].reals;
  const double* g = r.data() + 2;
  const std::array<double, 3> at = caa_to_kernel(g);
  int made = 0, ifail = 0;
  const Geo_kind k = geo_kind(o);
  if (k == gk_line) {
    CRLICU(at.data(), g + 3, &made, &ifail);
  } else if (k == gk_circle) {
    const V3 axis = cross(v3(g + 3), v3(g + 6));
    const double radius = caa_to_kernel(g[9]);
    CRCICU(at.data(), axis.data(), &radius, &made, &ifail);
  } else if (k == gk_ellipse) {
    // Either radius may be the major one; the sense is the factory's.
    const V3 axis = cross(v3(g + 3), v3(g + 6));
    const bool first = g[9] >= g[10];
    const double major = caa_to_kernel(first ? g[9] : g[10]), minor = caa_to_kernel(first ? g[10] : g[9]);
    CRELCU(at.data(), axis.data(), &major, first ? g + 3 : g + 6, &minor, &made, &ifail);
  } else if (k == gk_nurbs_curve) {
    return geo_kernel_nurbs(o, caa_to_kernel(1.0));
  } else if (geo_is_edge_curve(k)) {
    return kernel_edge_curve(doc, o, range, along, traced);
  } else if (geo_is_pcurve(k) && traced && !on_plane(doc, o)) {
    if (const int exact = exact_curve(doc, tag, range, 1)) return exact;
    return traced_curve(doc, tag, range);
  } else if (k == gk_pspline || k == gk_pnurbs) {
    const Store_object* support = store_find(doc.store, o.properties[ge_links].ints.at(0));
    double s[4][4][3];
    if (!support || geo_kind(*support) != gk_plane) return 0;
    if (FAILED(geo_eval_surface(doc, o.properties[ge_links].ints.at(0), 0, 0, 1, s))) return 0;
    const double plane[9] = {s[0][0][0], s[0][0][1], s[0][0][2], s[1][0][0], s[1][0][1],
                             s[1][0][2], s[0][1][0], s[0][1][1], s[0][1][2]};
    return geo_kernel_nurbs(o, caa_to_kernel(1.0), plane);
  } else if (k == gk_pline) {
    // On a plane a P-line is a line.
    const Store_object* support = store_find(doc.store, o.properties[ge_links].ints.at(0));
    if (!support || geo_kind(*support) != gk_plane) return 0;
    double a[4][3], b[4][3];
    if (FAILED(geo_eval_curve(doc, tag, range[0], 0, a)) || FAILED(geo_eval_curve(doc, tag, range[1], 0, b))) return 0;
    const V3 d = v3(b[0]) - v3(a[0]);
    CRLICU(caa_to_kernel(a[0]).data(), d.data(), &made, &ifail);
  } else {
    return 0;
  }
  return ifail == 0 ? made : 0;
}

// Whether the kernel surface's normal at the factory surface's point at
// mid-limits is the factory's.
bool same_normal(Caa_doc& doc, int tag, const Store_object& o, int surface) {
  const std::vector<double>& r = o.properties[ge_reals].reals;
  const double u = (r[0] + r[2]) / 2, v = (r[1] + r[3]) / 2;
  double s[4][4][3];
  if (FAILED(geo_eval_surface(doc, tag, u, v, 1, s))) return true;
  const V3 factory = cross(v3(s[1][0]), v3(s[0][1]));
  double uv[2], p[12];
  int ifail = 0;
  ENPAPS(&surface, caa_to_kernel(s[0][0]).data(), uv, &ifail);
  if (ifail != 0 || PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) return true;
  const V3 kernel = cross(v3(p + 6), v3(p + 3));
  return dot(factory, kernel) > 0;
}

// Attaches the edges' curves and the vertices' points: false when one
// does not take.
bool attach_edges(Caa_doc& doc, const Cgm_body& b, const std::vector<int>& edges, const std::vector<int>& vertices,
                  const std::vector<int>& entity_of_cell, bool traced) {
  bool ok = true;
  for (int e : edges) {
    const Cgm_cell& c = b.cells[static_cast<std::size_t>(e)];
    const Store_object* o = store_find(doc.store, c.geometry);
    int along = 1;
    const int curve = ok && o ? kernel_curve(doc, *o, c.geometry, c.range, &along, traced) : 0;
    int sense = c.orientation * along > 0 ? 1 : 0, fail = 0;
    if (curve == 0) ok = false;
    else ATTGEO(&entity_of_cell[static_cast<std::size_t>(e)], &curve, &sense, &fail);
    ok = ok && fail == 0;
  }
  for (int v : vertices) {
    int point = 0, sense = 1, fail = 0;
    CRCAPO(caa_to_kernel(b.cells[static_cast<std::size_t>(v)].xyz).data(), &point, &fail);
    if (fail == 0) ATTGEO(&entity_of_cell[static_cast<std::size_t>(v)], &point, &sense, &fail);
    ok = ok && fail == 0;
  }
  return ok;
}

// A description for CRTOBY: each entity's class and children (ids from
// 1 in order, the body first), and the id of each cell described.
struct Description {
  std::vector<int> classes{KERNEL_CLASS_BODY};
  std::vector<std::vector<int>> children{{}};
  std::map<int, int> id_of_cell;
  int add(int entity_class) {
    classes.push_back(entity_class);
    children.emplace_back();
    return static_cast<int>(classes.size());
  }
  // The vertices of the edges, each once, as the edges' children.
  void add_vertices(const Cgm_body& b, const std::vector<int>& edges, std::vector<int>& vertices) {
    for (int e : edges)
      for (int v : {b.cells[static_cast<std::size_t>(e)].start, b.cells[static_cast<std::size_t>(e)].end}) {
        if (!id_of_cell.count(v)) {
          vertices.push_back(v);
          id_of_cell[v] = add(KERNEL_CLASS_VERTEX);
        }
        children[static_cast<std::size_t>(id_of_cell[e] - 1)].push_back(id_of_cell[v]);
      }
  }
};

// The tags of a kernel tag list (the list dropped).
std::vector<int> tags_of(int list, int count) {
  std::vector<int> out(static_cast<std::size_t>(count > 0 ? count : 0));
  const int position = 1;
  int ifail = 0;
  if (count > 0) GTTGLI(&list, &position, &count, out.data(), &ifail);
  drop(list);
  return ifail == 0 ? out : std::vector<int>();
}

// The entities of the class of a kernel entity.
std::vector<int> kernel_kids(int entity, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  return ifail == 0 ? tags_of(list, count) : std::vector<int>();
}

// The twin of a skin whose edges the kernel cannot carry (P-lines on a
// curved surface): an open sheet of one face on a NURBS
// surface, its one loop four curves in that surface's parameters (P-lines
// or P-splines, the edges' own curves or beside their 3D curves) round the
// whole of the surface's knot box.  The kernel's sheet of the whole surface, turned
// to the face's side, its cells matched by their points (an edge by its
// vertices).  0 for any other sheet.
int make_skin_twin(Caa_doc& doc, const Cgm_body& b, int face, std::vector<int>& entity_of_cell) {
  const Cgm_cell& f = b.cells[static_cast<std::size_t>(face)];
  const Store_object* o = store_find(doc.store, f.geometry);
  Geo_nurbs n;
  if (!o || !geo_is_nurbs_surface(geo_kind(*o)) || f.domains.size() != 1 || !geo_read_nurbs(*o, n)) return 0;
  double box[4];
  geo_knot_domain(n.u, box[0], box[2]);
  geo_knot_domain(n.v, box[1], box[3]);
  const std::vector<Cgm_use>& uses = b.domains[static_cast<std::size_t>(f.domains[0])].uses;
  if (uses.size() != 4) return 0;
  const auto at_corner = [&](const double uv[2]) {
    const auto near = [](double a, double c, double span) { return std::fabs(a - c) <= 1e-9 * (1 + std::fabs(span)); };
    return (near(uv[0], box[0], box[2] - box[0]) || near(uv[0], box[2], box[2] - box[0])) &&
           (near(uv[1], box[1], box[3] - box[1]) || near(uv[1], box[3], box[3] - box[1]));
  };
  for (const Cgm_use& u : uses) {
    const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
    const Store_object* p = store_find(doc.store, u.geometry);
    if (e.dim != 1 || !p || !geo_is_pcurve(geo_kind(*p)) || p->properties[ge_links].ints.at(0) != f.geometry)
      return 0;
    // The edge's range on its own curve; a p-curve beside a 3D curve runs
    // over its own limits.
    const std::vector<double>& limits = p->properties[ge_reals].reals;
    if (u.geometry != e.geometry && limits.size() < 2) return 0;
    const double t0 = u.geometry == e.geometry ? e.range[0] : limits[0];
    const double t1 = u.geometry == e.geometry ? e.range[1] : limits[1];
    double a[4][2], z[4][2];
    if (FAILED(geo_eval_uv(doc, u.geometry, t0, 0, a)) || FAILED(geo_eval_uv(doc, u.geometry, t1, 0, z)) ||
        !at_corner(a[0]) || !at_corner(z[0]))
      return 0;
  }
  const int surface = kernel_surface(*o);
  if (surface == 0) return 0;
  const int n_options = 0;
  int state = 0, body = 0, ifail = 0;
  CRBYGE(&surface, &n_options, nullptr, &state, &body, &ifail);
  if (ifail != 0 || state != KERNEL_STATE_OK || body == 0) {
    drop(surface);
    return 0;
  }
  if (same_normal(doc, f.geometry, *o, surface) != (f.orientation > 0)) NEGENT(&body, &ifail);
  // The cells by their points.
  const std::vector<int> faces = kernel_kids(body, KERNEL_CLASS_FACE);
  const std::vector<int> vertices = kernel_kids(body, KERNEL_CLASS_VERTEX);
  const std::vector<int> edges = kernel_kids(body, KERNEL_CLASS_EDGE);
  std::map<int, int> vertex_of;  // kernel vertex -> cell
  bool ok = ifail == 0 && faces.size() == 1 && vertices.size() == 4 && edges.size() == 4;
  for (int v : ok ? vertices : std::vector<int>()) {
    int point = 0, fail = 0;
    double xyz[3] = {0, 0, 0};
    IDPOFV(&v, &point, &fail);
    if (fail == 0) OUTPOI(&point, xyz, &fail);
    caa_from_kernel_values(xyz, 3);
    for (std::size_t c = 0; c < b.cells.size() && fail == 0; ++c)
      if (b.cells[c].dim == 0 && norm(v3(b.cells[c].xyz) - v3(xyz)) <= geo_resolution) vertex_of[v] = static_cast<int>(c);
    ok = ok && fail == 0 && vertex_of.count(v);
  }
  for (int e : ok ? edges : std::vector<int>()) {
    const std::vector<int> ends = kernel_kids(e, KERNEL_CLASS_VERTEX);
    int cell = -1;
    if (ends.size() == 2)
      for (const Cgm_use& u : uses) {
        const Cgm_cell& c = b.cells[static_cast<std::size_t>(u.cell)];
        const int s = vertex_of[ends[0]], t = vertex_of[ends[1]];
        if ((c.start == s && c.end == t) || (c.start == t && c.end == s)) cell = u.cell;
      }
    ok = ok && cell >= 0;
    if (cell >= 0) entity_of_cell[static_cast<std::size_t>(cell)] = e;
  }
  if (!ok) {
    drop(body);
    entity_of_cell.assign(b.cells.size(), 0);
    return 0;
  }
  for (const auto& [v, cell] : vertex_of) entity_of_cell[static_cast<std::size_t>(cell)] = v;
  entity_of_cell[static_cast<std::size_t>(face)] = faces[0];
  return body;
}

// The twin of a body of wires: a shell, a face and a loop of no geometry
// for each wire, the loop running along its edges and back.
int make_wire_twin(Caa_doc& doc, const Cgm_body& b, std::vector<int>& entity_of_cell, bool traced) {
  Description d;
  std::vector<int>& classes = d.classes;
  std::vector<std::vector<int>>& children = d.children;
  std::map<int, int>& id_of_cell = d.id_of_cell;
  std::vector<int> edges, vertices;
  const auto add = [&](int entity_class) { return d.add(entity_class); };
  for (int d : b.body_domains) {
    const int shell = add(KERNEL_CLASS_SHELL), face = add(KERNEL_CLASS_FACE), loop = add(KERNEL_CLASS_LOOP);
    children[0].push_back(shell);
    children[static_cast<std::size_t>(shell - 1)].push_back(face);
    children[static_cast<std::size_t>(face - 1)].push_back(loop);
    std::vector<int> along;
    for (const Cgm_use& u : b.domains[static_cast<std::size_t>(d)].uses) {
      if (id_of_cell.count(u.cell)) return 0;  // an edge of two wires
      const int id = add(KERNEL_CLASS_EDGE);
      id_of_cell[u.cell] = id;
      edges.push_back(u.cell);
      along.push_back(u.orientation > 0 ? id : -id);
    }
    std::vector<int>& uses = children[static_cast<std::size_t>(loop - 1)];
    uses = along;
    for (auto it = along.rbegin(); it != along.rend(); ++it) uses.push_back(-*it);
  }
  d.add_vertices(b, edges, vertices);
  const std::vector<int> made = caa_kernel_create(15203, classes, children);
  if (made.empty()) return 0;
  for (const auto& [cell, id] : id_of_cell) entity_of_cell[static_cast<std::size_t>(cell)] = made[static_cast<std::size_t>(id - 1)];
  if (!attach_edges(doc, b, edges, vertices, entity_of_cell, traced)) {
    drop(made[0]);
    entity_of_cell.assign(b.cells.size(), 0);
    return 0;
  }
  return made[0];
}

}  // namespace

int caa_cgm_make_twin(Caa_doc& doc, const Cgm_body& b, std::vector<int>& entity_of_cell, bool traced) {
  entity_of_cell.assign(b.cells.size(), 0);
  // The shells: a solid's those of its volumes, a sheet's its own.
  std::vector<int> shells;
  int kinds[3] = {0, 0, 0};  // lumps of volumes, sheets' shells, wires
  for (int d : b.body_domains) {
    const Cgm_domain& r = b.domains[static_cast<std::size_t>(d)];
    if (r.kind == cgm_lump && r.low == 3) {
      ++kinds[0];
      for (const Cgm_use& u : r.uses)
        for (int s : b.cells[static_cast<std::size_t>(u.cell)].domains) shells.push_back(s);
    } else if (r.kind == cgm_shell) {
      ++kinds[1];
      shells.push_back(d);
    } else if (r.kind == cgm_wire) {
      ++kinds[2];
    } else {
      return 0;  // points: not offered
    }
  }
  // One kind of domain: a body of the kernel is a solid, a sheet or a wire.
  if ((kinds[0] > 0) + (kinds[1] > 0) + (kinds[2] > 0) != 1) return 0;
  if (kinds[2] > 0) return make_wire_twin(doc, b, entity_of_cell, traced);
  const bool solid = kinds[0] > 0;
  const auto all_shells = std::count_if(b.domains.begin(), b.domains.end(),
                                        [](const Cgm_domain& d) { return d.kind == cgm_shell; });
  if (shells.empty() || static_cast<std::size_t>(all_shells) != shells.size()) return 0;
  // Ids: the body 1, then shells, faces, loops, edges, vertices.
  Description d;
  std::vector<int>& classes = d.classes;
  std::vector<std::vector<int>>& children = d.children;
  std::map<int, int>& id_of_cell = d.id_of_cell;
  std::map<int, int> id_of_domain;  // the shells'
  const auto add = [&](int entity_class) { return d.add(entity_class); };
  for (int s : shells) {
    const int id = add(KERNEL_CLASS_SHELL);
    id_of_domain[s] = id;
    children[0].push_back(id);
  }
  std::vector<int> faces, edges, vertices;
  // The faces whose normals point into their solid's matter (matter side
  // left): the kernel's face, turned out, runs its loops the other way.
  std::map<int, bool> inward;
  for (int s : shells)
    for (const Cgm_use& u : b.domains[static_cast<std::size_t>(s)].uses) {
      if (id_of_cell.count(u.cell)) return 0;  // a face used twice
      inward[u.cell] = solid && u.side == 1;
      faces.push_back(u.cell);
      const int id = add(KERNEL_CLASS_FACE);
      id_of_cell[u.cell] = id;
      children[static_cast<std::size_t>(id_of_domain[s] - 1)].push_back(id);
    }
  std::map<int, int> face_of_loop;
  // The kernel's faces on closed surfaces have no seam: an edge a loop
  // uses both ways (a seam) is left out of the twin, and what is left of
  // the face's loops chained again into loops (a band's two rims; none for
  // a whole sphere or torus).
  bool seams = false;  // whether a seam was left out
  for (int f : faces) {
    std::vector<Cgm_use> kept;
    std::vector<int> seam_ends;  // the vertices of the seams left out
    for (int l : b.cells[static_cast<std::size_t>(f)].domains) {
      const std::vector<Cgm_use>& uses = b.domains[static_cast<std::size_t>(l)].uses;
      for (const Cgm_use& u : uses) {
        if (b.cells[static_cast<std::size_t>(u.cell)].dim != 1) return 0;  // loops of a vertex: not offered
        const bool seam = std::count_if(uses.begin(), uses.end(), [&](const Cgm_use& v) {
                            return v.cell == u.cell && v.orientation != u.orientation;
                          }) > 0;
        const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
        if (!seam) kept.push_back(u);
        else seam_ends.insert(seam_ends.end(), {e.start, e.end});
        seams = seams || seam;
      }
    }
    const auto ends = [&](const Cgm_use& u, bool last) {
      const Cgm_cell& e = b.cells[static_cast<std::size_t>(u.cell)];
      return (u.orientation > 0) != last ? e.start : e.end;
    };
    while (!kept.empty()) {
      std::vector<Cgm_use> ring{kept.front()};
      kept.erase(kept.begin());
      while (ends(ring.back(), true) != ends(ring.front(), false)) {
        const auto next = std::find_if(kept.begin(), kept.end(),
                                       [&](const Cgm_use& u) { return ends(u, false) == ends(ring.back(), true); });
        if (next == kept.end()) return 0;  // the loops do not chain again
        ring.push_back(*next);
        kept.erase(next);
      }
      // A rim starts where the seam met it (the kernel's band runs its
      // own seam there).
      for (std::size_t k = 0; k < ring.size(); ++k)
        if (std::find(seam_ends.begin(), seam_ends.end(), ends(ring[k], false)) != seam_ends.end()) {
          std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
          break;
        }
      const int loop = add(KERNEL_CLASS_LOOP);
      children[static_cast<std::size_t>(id_of_cell[f] - 1)].push_back(loop);
      std::vector<int> fins;
      for (const Cgm_use& u : ring) {
        if (!id_of_cell.count(u.cell)) {
          edges.push_back(u.cell);
          id_of_cell[u.cell] = add(KERNEL_CLASS_EDGE);
        }
        const int id = id_of_cell[u.cell];
        fins.push_back(u.orientation > 0 ? id : -id);
      }
      if (inward[f]) {
        std::reverse(fins.begin(), fins.end());
        for (int& u : fins) u = -u;
      }
      children[static_cast<std::size_t>(loop - 1)] = fins;
    }
  }
  d.add_vertices(b, edges, vertices);
  const bool skin = !solid && faces.size() == 1;
  const std::vector<int> made = caa_kernel_create(solid ? 15201 : 15202, classes, children);
  if (made.empty()) return skin ? make_skin_twin(doc, b, faces[0], entity_of_cell) : 0;
  const int body = made[0];
  for (const auto& [cell, id] : id_of_cell) entity_of_cell[static_cast<std::size_t>(cell)] = made[static_cast<std::size_t>(id - 1)];
  // The geometry.
  bool ok = true;
  for (int f : faces) {
    const Cgm_cell& c = b.cells[static_cast<std::size_t>(f)];
    const Store_object* o = store_find(doc.store, c.geometry);
    const int surface = o ? kernel_surface(*o) : 0;
    const bool outward = (c.orientation > 0) != inward[f];
    int sense = surface != 0 && (same_normal(doc, c.geometry, *o, surface) == outward) ? 1 : 0, fail = 0;
    if (surface == 0) ok = false;
    else ATTGEO(&entity_of_cell[static_cast<std::size_t>(f)], &surface, &sense, &fail);
    ok = ok && fail == 0;
  }
  ok = ok && attach_edges(doc, b, edges, vertices, entity_of_cell, traced);
  // A face whose seam the kernel runs anew is kept only when the kernel
  // finds nothing wrong with the twin (a band of rims in several pieces
  // may not close in its parameters): no mass properties rather than
  // wrong ones.
  if (ok && seams) {
    const int n_options = 0;
    int tokens = 0, entities = 0, positions = 0, count = 0, fail = 0;
    CHCKEN(&body, &n_options, nullptr, &tokens, &entities, &positions, &count, &fail);
    for (int list : {tokens, entities, positions}) drop(list);
    ok = fail == 0 && count == 0;
  }
  if (!ok) {
    drop(body);
    entity_of_cell.assign(b.cells.size(), 0);
    return skin ? make_skin_twin(doc, b, faces[0], entity_of_cell) : 0;
  }
  return body;
}

std::vector<int> caa_kernel_create(int option, const std::vector<int>& classes, const std::vector<std::vector<int>>& children) {
  std::vector<int> ids(classes.size());
  std::iota(ids.begin(), ids.end(), 1);
  // The description handed over as it is, without kernel lists made for it.
  std::vector<int> made;
  int state = 0, failing = 0;
  if (kernel_create_body(option, classes, ids, children, &made, &state, &failing) != 0 || state != KERNEL_STATE_OK)
    return {};
  return made;
}
