// Features with kernel bodies: primitives, booleans, trims, datums,
// scales, mirrors, instance sets, linked bodies and placed features, each
// made by the session's kernel (platform/parasolid) in metres.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read_shells.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/model/nx_profile_regenerate.h"
#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_rounded_offset.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_tapered_sweeps.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_widening_pocket.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_vectors.h"

namespace {

using Vec = std::array<double, 3>;

Vec vec(const double* v) { return {v[0], v[1], v[2]}; }
using namespace kernel_vectors;
bool finite(const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}
// The unit vector of a direction, false for one of no length.
bool unit_of(const double* v, Vec& u) {
  if (!v || !finite(v, 3)) return false;
  const double l = length(vec(v));
  if (!(l > 1e-12)) return false;
  u = mul(vec(v), 1 / l);
  return true;
}
// A unit direction square to the axis.
Vec square_to(const Vec& axis) {
  const Vec helper = std::fabs(axis[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  const Vec x = cross(helper, axis);
  return mul(x, 1 / length(x));
}

// Metres per unit of the part.
// The work coordinate system: origin, X, Y, Z.
void wcs_of(const Nx_part& part, Vec frame[4]) {
  for (const auto& [local, o] : part.store.objects)
    if (o.type == nx_wcs) {
      const auto& r = o.properties[nx_p_first].reals;
      for (int k = 0; k < 4; ++k) frame[k] = vec(r.data() + 3 * k);
      return;
    }
  frame[0] = {0, 0, 0};
  frame[1] = {1, 0, 0};
  frame[2] = {0, 1, 0};
  frame[3] = {0, 0, 1};
}

// ---- Kernel calls (metres) ----

std::vector<int> take_tags(int list) { return nx_kernel_list_items(list); }

double kernel_volume(int body) {
  const int n = 1, option = KERNEL_MASS_AREA_VOLUME;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) return 0;
  double v = 0;
  const int first = 1, one = 1;
  GTRLLI(&volume, &first, &one, &v, &ifail);
  nx_kernel_delete(area);
  nx_kernel_delete(volume);
  return v;
}

int kernel_code(int ifail) { return ifail == 0 ? 0 : ifail == KERNEL_BAD_VALUE ? UF_ERR_BAD_VALUE : UF_ERR_KERNEL; }

// A solid of planar faces: the points and, per face, its corners
// anticlockwise about its outward normal.  0 with the body, or the status.
// With `sheet` the body is a sheet of the first face, the second face (the
// first one's back) pierced away.
int polyhedron(const std::vector<Vec>& points, const std::vector<std::vector<int>>& faces, int* body,
               bool sheet = false) {
  *body = 0;
  // Ids: 1 body, 2 shell, faces, loops, edges, vertices.
  std::vector<std::pair<int, int>> edges;
  std::vector<std::vector<int>> uses(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (std::size_t i = 0; i < faces[f].size(); ++i) {
      const int a = faces[f][i], b = faces[f][(i + 1) % faces[f].size()];
      int found = 0;
      for (std::size_t e = 0; e < edges.size() && found == 0; ++e) {
        if (edges[e] == std::make_pair(a, b)) found = static_cast<int>(e) + 1;
        if (edges[e] == std::make_pair(b, a)) found = -(static_cast<int>(e) + 1);
      }
      if (found == 0) {
        edges.push_back({a, b});
        found = static_cast<int>(edges.size());
      }
      uses[f].push_back(found);
    }
  const int n_faces = static_cast<int>(faces.size()), n_edges = static_cast<int>(edges.size());
  const int first_face = 3, first_loop = first_face + n_faces, first_edge = first_loop + n_faces;
  const int first_vertex = first_edge + n_edges;
  const int n = first_vertex - 1 + static_cast<int>(points.size());
  std::vector<int> classes, ids, children;
  int ifail = 0;
  auto ints = [&](const std::vector<int>& values) {
    if (values.empty()) return 0;
    const int type = KERNEL_LIST_INTEGERS, position = 1, count = static_cast<int>(values.size());
    int list = 0, f = 0;
    CRLIST(&type, &list, &f);
    PTINLI(&list, &position, &count, values.data(), &f);
    if (f != 0) ifail = f;
    return list;
  };
  for (int id = 1; id <= n; ++id) {
    ids.push_back(id);
    std::vector<int> c;
    int cls;
    if (id == 1) {
      cls = KERNEL_CLASS_BODY;
      c = {2};
    } else if (id == 2) {
      cls = KERNEL_CLASS_SHELL;
      for (int f = 0; f < n_faces; ++f) c.push_back(first_face + f);
    } else if (id < first_loop) {
      cls = KERNEL_CLASS_FACE;
      c = {first_loop + id - first_face};
    } else if (id < first_edge) {
      cls = KERNEL_CLASS_LOOP;
      for (int u : uses[static_cast<std::size_t>(id - first_loop)])
        c.push_back(u > 0 ? first_edge + u - 1 : -(first_edge - u - 1));
    } else if (id < first_vertex) {
      cls = KERNEL_CLASS_EDGE;
      const auto& e = edges[static_cast<std::size_t>(id - first_edge)];
      c = {first_vertex + e.first, first_vertex + e.second};
    } else {
      cls = KERNEL_CLASS_VERTEX;
    }
    classes.push_back(cls);
    children.push_back(ints(c));
  }
  const int class_list = ints(classes), id_list = ints(ids), child_list = nx_kernel_tag_list(children);
  std::vector<int> made;
  if (ifail == 0 && child_list != 0) {
    const int option = sheet ? KERNEL_CREATE_SHEET : KERNEL_CREATE_SOLID;
    int tags = 0, state = 0, failing = 0;
    CRTOBY(&option, &class_list, &id_list, &child_list, &tags, &state, &failing, &ifail);
    if (ifail == 0 && state == KERNEL_STATE_OK) made = take_tags(tags);
    else nx_kernel_delete(tags);
  }
  for (int l : children) nx_kernel_delete(l);
  nx_kernel_delete(class_list);
  nx_kernel_delete(id_list);
  nx_kernel_delete(child_list);
  if (made.size() != static_cast<std::size_t>(n)) return UF_ERR_KERNEL;
  int code = 0;
  auto attach = [&](int entity, int geometry) {
    const int sense = 1;
    int f = 0;
    if (code == 0) ATTGEO(&entity, &geometry, &sense, &f);
    if (f != 0) code = f;
  };
  for (int f = 0; f < (sheet ? 1 : n_faces) && code == 0; ++f) {
    const std::vector<int>& c = faces[static_cast<std::size_t>(f)];
    Vec normal{0, 0, 0};
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Vec& a = points[static_cast<std::size_t>(c[i])];
      const Vec& b = points[static_cast<std::size_t>(c[(i + 1) % c.size()])];
      normal = add(normal, Vec{(a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]),
                               (a[0] - b[0]) * (a[1] + b[1])});
    }
    int plane = 0;
    CRPLSU(points[static_cast<std::size_t>(c[0])].data(), normal.data(), &plane, &code);
    attach(made[static_cast<std::size_t>(first_face - 1 + f)], plane);
  }
  for (int e = 0; e < n_edges && code == 0; ++e) {
    const auto& [a, b] = edges[static_cast<std::size_t>(e)];
    const Vec d = sub(points[static_cast<std::size_t>(b)], points[static_cast<std::size_t>(a)]);
    int line = 0;
    CRLICU(points[static_cast<std::size_t>(a)].data(), d.data(), &line, &code);
    attach(made[static_cast<std::size_t>(first_edge - 1 + e)], line);
  }
  for (std::size_t v = 0; v < points.size() && code == 0; ++v) {
    int point = 0;
    CRCAPO(points[v].data(), &point, &code);
    attach(made[static_cast<std::size_t>(first_vertex - 1) + v], point);
  }
  if (code != 0) {
    nx_kernel_delete(made[0]);
    const int orphans = KERNEL_ORPHAN_GEOMETRY;
    int f = 0;
    DLORPH(&orphans, &f);
    return kernel_code(code);
  }
  if (code == 0 && sheet) {
    int back = made[static_cast<std::size_t>(first_face)];
    PIERCE(&back, &code);
  }
  if (code != 0) {
    nx_kernel_delete(made[0]);
    return kernel_code(code);
  }
  *body = made[0];
  return 0;
}

// The prism between two loops of k corners each, the points the first
// loop's and then the second's, corner i of one facing corner i of the
// other, each anticlockwise seen from the second end: its two ends and
// its k walls.  0 with the body, or the status.
int prism_of_ends(const std::vector<Vec>& points, int* tool) {
  const std::size_t k = points.size() / 2;
  std::vector<std::vector<int>> faces(2);
  for (std::size_t i = 0; i < k; ++i) {
    faces[0].push_back(static_cast<int>(k - 1 - i));
    faces[1].push_back(static_cast<int>(k + i));
    const int a = static_cast<int>(i), b = static_cast<int>((i + 1) % k);
    faces.push_back({a, b, b + static_cast<int>(k), a + static_cast<int>(k)});
  }
  return polyhedron(points, faces, tool);
}

// A box on the corner along the three unit axes (right-handed) of the
// lengths (metres).
int box(const Vec& corner, const Vec& x, const Vec& y, const Vec& z, double lx, double ly, double lz, int* body) {
  if (!(lx > 0) || !(ly > 0) || !(lz > 0)) return UF_ERR_BAD_VALUE;
  std::vector<Vec> p;
  for (int c = 0; c < 8; ++c)
    p.push_back(add(add(add(corner, mul(x, lx * (c & 1))), mul(y, ly * (c >> 1 & 1))), mul(z, lz * (c >> 2 & 1))));
  return polyhedron(p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}, body);
}

int cylinder(const Vec& base, const Vec& axis, double radius, double height, int* body) {
  int ifail = 0;
  CRCYSO(base.data(), axis.data(), &radius, &height, body, &ifail);
  return kernel_code(ifail);
}

int cone(const Vec& base, const Vec& axis, double r1, double r2, double height, int* body) {
  int ifail = 0;
  CRCOSO(base.data(), axis.data(), &r1, &r2, &height, body, &ifail);
  return kernel_code(ifail);
}

// Applies a 4 x 4 transform (row after row) to a kernel body.
int transform_body(int body, const double matrix[16]) {
  int transform = 0, ifail = 0;
  CRETFM(matrix, &transform, &ifail);
  if (ifail != 0) return kernel_code(ifail);
  APPTRA(&body, &transform, &ifail);
  nx_kernel_delete(transform);
  return kernel_code(ifail);
}

int copy_body(int body, int* copy) {
  int ifail = 0;
  COPYEN(&body, copy, &ifail);
  return kernel_code(ifail);
}

// Unites the pieces into one tool (the first keeps its tag).
int unite_pieces(std::vector<int> pieces, int* body) {
  *body = pieces[0];
  if (pieces.size() == 1) return 0;
  const int tools = nx_kernel_tag_list(std::vector<int>(pieces.begin() + 1, pieces.end()));
  int n = 0, results = 0, ifail = 0;
  UNIBYS(&pieces[0], &tools, &n, &results, &ifail);
  nx_kernel_delete(tools);
  const std::vector<int> made = take_tags(results);
  if (ifail != 0 || made.size() != 1) {
    for (int p : pieces) nx_kernel_delete(p);
    for (int m : made)
      if (std::find(pieces.begin(), pieces.end(), m) == pieces.end()) nx_kernel_delete(m);
    return UF_ERR_KERNEL;
  }
  return 0;
}

// How two solids lie: 0 apart, 1 touching only, 2 their material overlaps.
int relation(int a, int b) {
  int n = 0, kind = 0, ifail = 0;
  CLABYS(&a, &b, &n, &kind, &ifail);
  const bool clash_known = ifail == 0;
  if (clash_known && n == 0) return 0;
  if (clash_known && kind != KERNEL_CLASH_FACES) return 2;
  // Faces touch or cross (or the clash is not known): the common volume tells.
  int ca = 0, cb = 0;
  if (copy_body(a, &ca) || copy_body(b, &cb)) {
    nx_kernel_delete(ca);
    return 2;
  }
  const int tools = nx_kernel_tag_list({cb});
  int results = 0;
  INTBYS(&ca, &tools, &n, &results, &ifail);
  nx_kernel_delete(tools);
  double common = 0;
  const std::vector<int> pieces = take_tags(results);
  for (int p : pieces) common += kernel_volume(p);
  for (int p : pieces) nx_kernel_delete(p);
  nx_kernel_delete(ca);
  nx_kernel_delete(cb);
  if (ifail != 0) return 2;  // the boolean itself decides
  // No common volume needs no measure of the bodies (a growing target's
  // is the dearest).
  const double smaller = common > 0 ? std::min(kernel_volume(a), kernel_volume(b)) : 0;
  return common > 0 && common > 1e-9 * smaller ? 2 : clash_known ? 1 : 0;
}

// Combines the target with the tools (op 1 unite, 2 subtract, 3
// intersect; kernel tags).  0 with the pieces (the target first), or the
// status with nothing changed.  The tools are used up on success only.
int kernel_combine(int op, int target, const std::vector<int>& tools, std::vector<int>& pieces) {
  pieces.clear();
  const int target_type = nx_body_kind(target);
  // A subtraction leaves out the pieces of a tool that lie apart from the
  // target (in the void an earlier feature cut, say): they take nothing
  // away, and are used up with the others.
  std::vector<int> used, apart;
  for (int tool : tools) {
    const int tool_type = nx_body_kind(tool);
    if (op == 1 && target_type == KERNEL_BODY_SHEET && tool_type == KERNEL_BODY_SOLID) return UF_MODL_ERR_SHEET_TARGET;
    if (target_type != KERNEL_BODY_SOLID || tool_type != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
    const int r = relation(target, tool);
    const bool outside = r == 0 || (r == 1 && op != 1);
    if (outside && op != 2) return UF_MODL_ERR_TOOL_OUTSIDE;
    (outside ? apart : used).push_back(tool);
  }
  if (used.empty()) return UF_MODL_ERR_TOOL_OUTSIDE;
  const int list = nx_kernel_tag_list(used);
  int n = 0, results = 0, ifail = 0;
  if (op == 1) UNIBYS(&target, &list, &n, &results, &ifail);
  else if (op == 2) SUBBYS(&target, &list, &n, &results, &ifail);
  else INTBYS(&target, &list, &n, &results, &ifail);
  nx_kernel_delete(list);
  pieces = take_tags(results);
  if (ifail != 0) {
    pieces.clear();
    return UF_ERR_KERNEL;
  }
  for (int t : apart) nx_kernel_delete(t);
  // The target first.
  const auto it = std::find(pieces.begin(), pieces.end(), target);
  if (it != pieces.end()) std::rotate(pieces.begin(), it, it + 1);
  return 0;
}

// The surfaces of a body's faces: kind and data (metres), so that faces a
// boolean made anew on the same surfaces count as the faces they were.
struct Surface_key {
  int kind = 0;
  std::vector<double> data;
};
Surface_key surface_key(int face) {
  Surface_key key;
  int surface = 0, sense = 0, ifail = 0, n = 0;
  double data[11];
  IDSOFF(&face, &surface, &sense, &ifail);
  if (ifail == 0) OUTSUR(&surface, &key.kind, &n, data, &ifail);
  if (ifail != 0) key.kind = 0;
  else key.data.assign(data, data + n);
  return key;
}
bool same_surface(const Surface_key& a, const Surface_key& b) {
  if (a.kind == 0 || a.kind != b.kind || a.data.size() != b.data.size()) return false;
  // Planes: the same plane whatever its origin; others the same data.
  if (a.kind == KERNEL_SURFACE_PLANE) {
    const Vec na = vec(&a.data[3]), nb = vec(&b.data[3]);
    return std::fabs(std::fabs(dot(na, nb)) - 1) < 1e-9 && std::fabs(dot(sub(vec(&b.data[0]), vec(&a.data[0])), na)) < 1e-9;
  }
  for (std::size_t k = 0; k < a.data.size(); ++k)
    if (std::fabs(a.data[k] - b.data[k]) > 1e-9) return false;
  return true;
}
// Where an edge lies: its curve's kind, its ends and the point halfway
// along its curve (metres); kind 0 for an edge without curve.
struct Edge_key {
  int kind = 0;
  Vec start{}, end{}, middle{};
};
Edge_key edge_key(int edge) {
  Edge_key key;
  Nx_kernel_edge e;
  if (nx_kernel_edge(edge, e) != 0) return key;
  const double t = 0.5 * (e.t_start + e.t_end);
  double m[3];
  int ifail = 0;
  ENPOPC(&e.curve, &t, m, &ifail);
  if (ifail != 0) return key;
  key.kind = e.kind;
  key.start = vec(e.start);
  key.end = vec(e.end);
  key.middle = vec(m);
  return key;
}
bool same_edge(const Edge_key& a, const Edge_key& b) {
  auto near = [](const Vec& p, const Vec& q) { return length(sub(p, q)) < 1e-9; };
  return a.kind != 0 && a.kind == b.kind && near(a.middle, b.middle) &&
         ((near(a.start, b.start) && near(a.end, b.end)) || (near(a.start, b.end) && near(a.end, b.start)));
}

// A face's box in model space (metres), all zero when the kernel gives none.
std::array<double, 6> face_box(int face) {
  std::array<double, 6> box{};
  int ifail = 0;
  ENBXFA(&face, box.data(), &ifail);
  if (ifail != 0) box.fill(0);
  return box;
}
bool boxes_meet(const std::array<double, 6>& a, const std::array<double, 6>& b) {
  const double gap = 1e-9;
  for (int k = 0; k < 3; ++k)
    if (a[k] > b[k + 3] + gap || b[k] > a[k + 3] + gap) return false;
  return true;
}

// The faces of a body before an operation: their kernel tags, surfaces and
// boxes; and its edges with where they lie.
struct Face_set {
  std::vector<int> kernels;
  std::vector<Surface_key> keys;
  std::vector<std::array<double, 6>> boxes;
  std::vector<int> edges;
  std::vector<Edge_key> edge_keys;
};
Face_set face_set(int body) {
  Face_set before;
  before.kernels = nx_kernel_constituents(body, KERNEL_CLASS_FACE);
  for (int f : before.kernels) {
    before.keys.push_back(surface_key(f));
    before.boxes.push_back(face_box(f));
  }
  before.edges = nx_kernel_constituents(body, KERNEL_CLASS_EDGE);
  for (int e : before.edges) before.edge_keys.push_back(edge_key(e));
  return before;
}
// Whether a face of the body after the operation was there before: on
// the surface of a face of before, and where that face was (their boxes
// meet: a face cut or grown), not a new face on the same surface apart
// from it (a second hole's floor on the plane of the first's).
bool was_there(const Face_set& before, int face) {
  const Surface_key key = surface_key(face);
  std::array<double, 6> box{};
  bool boxed = false;
  for (std::size_t k = 0; k < before.keys.size(); ++k) {
    if (!same_surface(key, before.keys[k])) continue;
    if (!boxed) {
      box = face_box(face);
      boxed = true;
    }
    if (boxes_meet(box, before.boxes[k])) return true;
  }
  return false;
}

// ---- The part's side ----

// The NX objects after a kernel combination: the tools' bodies removed
// (their features now on the target), the target's topology refreshed,
// the other pieces wrapped as new bodies; the store tags of the faces that
// were not there before and of every piece.
int sync_pieces(Nx_part& part, int target_local, const Face_set& faces_before, const std::vector<int>& pieces,
                const std::vector<int>& tool_locals, std::vector<int>& piece_locals, std::vector<int>& new_faces) {
  for (int t : tool_locals) {
    nx_features_move_body(part, t, target_local);
    nx_delete_body(part, t);
  }
  piece_locals.clear();
  new_faces.clear();
  const int target_kernel = part.kernel_of.at(target_local);
  // A face the kernel made anew on the surface of a face that is gone, and
  // where it was (their boxes meet), keeps that face's NX tag (the first
  // such face does).
  // The NX object of the old kernel entity passes to the new one.
  auto take_over = [&part](std::unordered_map<int, int>::iterator old, int kernel) {
    const int local = old->second;
    part.local_of.erase(old);
    part.local_of[kernel] = local;
    part.kernel_of[local] = kernel;
  };
  std::vector<bool> taken(faces_before.kernels.size(), false);
  std::set<int> now;
  for (int piece : pieces)
    for (int f : nx_kernel_constituents(piece, KERNEL_CLASS_FACE)) now.insert(f);
  for (int piece : pieces)
    for (int f : nx_kernel_constituents(piece, KERNEL_CLASS_FACE)) {
      if (part.local_of.count(f)) continue;
      const Surface_key key = surface_key(f);
      std::array<double, 6> box{};
      bool boxed = false;
      for (std::size_t k = 0; k < faces_before.kernels.size(); ++k) {
        const int old = faces_before.kernels[k];
        const auto it = part.local_of.find(old);
        if (taken[k] || now.count(old) || it == part.local_of.end() || !same_surface(key, faces_before.keys[k]))
          continue;
        if (!boxed) {
          box = face_box(f);
          boxed = true;
        }
        if (!boxes_meet(box, faces_before.boxes[k])) continue;
        taken[k] = true;
        take_over(it, f);
        break;
      }
    }
  // So does an edge the kernel made anew where an edge that is gone lay
  // (the same curve between the same ends).
  std::vector<bool> edge_taken(faces_before.edges.size(), false);
  std::set<int> edges_now;
  for (int piece : pieces)
    for (int e : nx_kernel_constituents(piece, KERNEL_CLASS_EDGE)) edges_now.insert(e);
  for (int e : edges_now) {
    if (part.local_of.count(e)) continue;
    Edge_key key;
    bool keyed = false;
    for (std::size_t k = 0; k < faces_before.edges.size(); ++k) {
      const int old = faces_before.edges[k];
      const auto it = part.local_of.find(old);
      if (edge_taken[k] || edges_now.count(old) || it == part.local_of.end()) continue;
      if (!keyed) {
        key = edge_key(e);
        keyed = true;
      }
      if (!same_edge(key, faces_before.edge_keys[k])) continue;
      edge_taken[k] = true;
      take_over(it, e);
      break;
    }
  }
  for (int piece : pieces) {
    int local = 0;
    if (piece == target_kernel) {
      if (int s = nx_body_refresh(part, target_local)) return s;
      local = target_local;
    } else {
      tag_t tag = NULL_TAG;
      if (int s = nx_wrap_kernel_body(part, piece, &tag)) return s;
      local = part.locals.at(tag);
    }
    piece_locals.push_back(local);
    for (int f : nx_kernel_constituents(piece, KERNEL_CLASS_FACE))
      if (!was_there(faces_before, f)) new_faces.push_back(part.local_of.at(f));
  }
  if (std::find(pieces.begin(), pieces.end(), target_kernel) == pieces.end()) nx_delete_body(part, target_local);
  return 0;
}

// The latest feature on a body (store tags), or 0.
int feature_of_body(const Nx_part& part, int body) {
  int found = 0;
  for (int f : nx_features_in_order(part))
    if (nx_feature_body(part, f) == body) found = f;
  return found;
}

void set_flags(Nx_part& part, int feature, int flags) {
  Store_object o = *store_find(part.store, feature);
  o.properties[nx_f_numbers].ints[3] = flags;
  nx_replace(part, feature, std::move(o));
}


// The body before an in-place change, dropped unless a feature takes it.
struct Body_before_guard {
  Nx_body_before kept;
  Body_before_guard() = default;
  Body_before_guard(const Body_before_guard&) = delete;
  Body_before_guard& operator=(const Body_before_guard&) = delete;
  ~Body_before_guard() { nx_drop_body_before(kept); }
};

// A body or a feature's body of the work part: 0 with its store tag.
int body_or_feature(Nx_part* part, tag_t tag, int& local) {
  Nx_part* owner;
  int found;
  if (int s = nx_find(tag, owner, found)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  const int kind = store_find(owner->store, found)->type;
  if (kind == nx_feature) found = nx_feature_body(*owner, found);
  else if (kind != nx_body) return UF_ERR_WRONG_CLASS;
  if (found == 0) return UF_ERR_BAD_TAG;
  local = found;
  return 0;
}

// A hole along N from O: the bore to the depth with its conical tip
// (angle 0: flat), and a counterbore or countersink at the top.  Lengths
// in part units; `sunk` says whether the head is a countersink (head: its
// angle) or a counterbore (head: its depth); head_d 0 for none.
int hole_tool(const Vec& o, const Vec& n, double d, double depth, double head_d, double head, double tip, bool sunk,
              double m, std::vector<int>* tool) {
  if (!(d > 0) || !(depth > 0) || tip < 0 || tip >= 180 || head_d < 0 || head < 0) return UF_ERR_BAD_VALUE;
  std::vector<int> pieces;
  auto drop = [&](int s) {
    for (int p : pieces) nx_kernel_delete(p);
    return s;
  };
  int piece = 0;
  if (int s = cylinder(mul(o, m), n, d / 2 * m, depth * m, &piece)) return s;
  pieces.push_back(piece);
  if (tip > 0) {
    // The pointed end beyond the depth: a cone from the bore's bottom to
    // its apex.
    const double length = std::sqrt(dot(n, n));
    if (!(length > 0)) return drop(UF_ERR_BAD_VALUE);
    const Vec bottom = add(o, mul(n, depth / length));
    const double height = d / 2 / std::tan(tip / 2 * M_PI / 180);
    if (int s = cone(mul(bottom, m), n, d / 2 * m, 0, height * m, &piece)) return drop(s);
    pieces.push_back(piece);
  }
  if (head_d > 0 || head > 0) {
    if (!(head_d > d) || !(head > 0)) return drop(UF_ERR_BAD_VALUE);
    if (sunk) {
      if (head >= 180) return drop(UF_ERR_BAD_VALUE);
      const double h = (head_d - d) / 2 / std::tan(head / 2 * M_PI / 180);
      if (!(h < depth)) return drop(UF_ERR_BAD_VALUE);
      if (int s = cone(mul(o, m), n, head_d / 2 * m, d / 2 * m, h * m, &piece)) return drop(s);
    } else {
      if (!(head < depth)) return drop(UF_ERR_BAD_VALUE);
      if (int s = cylinder(mul(o, m), n, head_d / 2 * m, head * m, &piece)) return drop(s);
    }
    pieces.push_back(piece);
  }
  *tool = pieces;
  return 0;
}

// The body a placed feature goes on: a face's body, for a datum plane
// feature the part's target, a feature's body or a body.
int placement_body(Nx_part* part, tag_t placement, int& body) {
  Nx_part* owner;
  int local;
  if (int s = nx_find(placement, owner, local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  const Store_object* o = store_find(owner->store, local);
  if (o->type == nx_face) {
    for (int user : store_users(owner->store, local))
      if (store_find(owner->store, user)->type == nx_body) body = user;
    return body ? 0 : UF_ERR_BAD_TAG;
  }
  if (o->type == nx_feature && o->properties[nx_f_kind].text == "DATUM_PLANE") {
    body = nx_feature_target(*owner);
    return body ? 0 : UF_ERR_NO_TARGET;
  }
  return body_or_feature(part, placement, body);
}

// The depth from O along N past the far side of the body's box.
double through_depth(const Nx_part& part, int body, const Vec& o, const Vec& n) {
  double box_values[6] = {0, 0, 0, 0, 0, 0};
  int kernel = part.kernel_of.at(body), ifail = 0;
  ENBXEN(&kernel, box_values, &ifail);
  const double m = nx_metres(part);
  double far = 0;
  for (int c = 0; c < 8; ++c) {
    const Vec corner{box_values[c & 1 ? 3 : 0] / m, box_values[c & 2 ? 4 : 1] / m, box_values[c & 4 ? 5 : 2] / m};
    far = std::max(far, dot(sub(corner, o), n));
  }
  return far * 1.01 + 1e-6;
}

// A frame for a placed box feature: N, X made square to N, Y = N x X.
bool frame_of(const double* direction, const double* x_direction, Vec& n, Vec& x, Vec& y) {
  if (!unit_of(direction, n) || !unit_of(x_direction, x)) return false;
  x = sub(x, mul(n, dot(x, n)));
  if (!(length(x) > 1e-9)) return false;
  x = mul(x, 1 / length(x));
  y = cross(n, x);
  return true;
}

// The kernel transform (metres) of a rotation about the unit axis through
// the point (part units).
void rotation(const Vec& point, const Vec& axis, double radians, double m, double t[16]) {
  const double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  const double r[9] = {c + x * x * k,     x * y * k - z * s, x * z * k + y * s, y * x * k + z * s, c + y * y * k,
                       y * z * k - x * s, z * x * k - y * s, z * y * k + x * s, c + z * z * k};
  const Vec p = mul(point, m);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[4 * i + j] = r[3 * i + j];
    t[4 * i + 3] = p[static_cast<std::size_t>(i)] - (r[3 * i] * p[0] + r[3 * i + 1] * p[1] + r[3 * i + 2] * p[2]);
  }
  t[12] = t[13] = t[14] = 0;
  t[15] = 1;
}

// The kernel transform of a translation (part units).
void translation(const Vec& by, double m, double t[16]) {
  for (int k = 0; k < 16; ++k) t[k] = k % 5 == 0 ? 1 : 0;
  for (int i = 0; i < 3; ++i) t[4 * i + 3] = by[static_cast<std::size_t>(i)] * m;
}

using Data = std::vector<double>;
using Builder = int (*)(const Data& data, double m, std::vector<int>* tool);

// What a tool-making feature is: its parameters, its geometry (the data
// before the values, part units) and the builder of its tool (a kernel
// body in metres) from the whole data.
struct Made {
  std::vector<std::string> texts;
  Data geometry;
  Builder build = nullptr;
  // Parameters the feature keeps as expressions after its texts' but whose
  // values its data does not hold (an untapered extrusion's taper angle).
  std::vector<std::string> kept_texts = {};
};

Data data_of(const Made& made, const std::vector<double>& values) {
  Data data = made.geometry;
  data.insert(data.end(), values.begin(), values.end());
  return data;
}

// Makes a feature from its tool: a new body (sign 0) or the tool combined
// with the target by the sign (`target_local` 0: the part's target).
// `refused` is a status found by the caller before anything is looked at.
// Nothing is left of a refused feature.
int make_feature(const char* routine, int refused, int sign, const char* kind, const Made& made, int target_local,
                 const std::vector<int>& inputs, tag_t* feature) {
  if (int s = nx_enter(routine)) return s;
  if (feature) *feature = NULL_TAG;
  if (refused) return refused;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (sign < 0 || sign > 3) return UF_ERR_BAD_VALUE;
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, made.texts, values)) return s;
  std::vector<double> kept_values;
  if (int s = nx_feature_expressions_check(*part, made.kept_texts, kept_values)) return s;
  if (sign != 0 && target_local == 0) target_local = nx_feature_target(*part);
  if (sign != 0 && target_local == 0) return UF_ERR_NO_TARGET;
  const Data data = data_of(made, values);
  std::vector<int> tools;
  if (int s = made.build(data, nx_metres(*part), &tools)) return s;
  int body = 0;
  std::vector<int> faces, parents;
  Body_before_guard kept;
  if (sign == 0) {
    int tool = 0;
    if (int s = unite_pieces(tools, &tool)) return s;
    tag_t tag = NULL_TAG;
    if (int s = nx_wrap_kernel_body(*part, tool, &tag)) {
      nx_kernel_delete(tool);
      return s;
    }
    body = part->locals.at(tag);
    faces = store_find(part->store, body)->properties[nx_p_first + 1].ints;
  } else {
    const int target_kernel = part->kernel_of.at(target_local);
    const Face_set before = face_set(target_kernel);
    if (int s = nx_keep_body_before(*part, target_local, kept.kept)) {
      for (int t : tools) nx_kernel_delete(t);
      return s;
    }
    std::vector<int> pieces, piece_locals;
    if (int s = kernel_combine(sign, target_kernel, tools, pieces)) {
      for (int t : tools) nx_kernel_delete(t);
      return s;
    }
    if (int s = sync_pieces(*part, target_local, before, pieces, {}, piece_locals, faces)) return s;
    body = piece_locals.empty() ? 0 : piece_locals[0];
    if (const int parent = feature_of_body(*part, body)) parents.push_back(parent);
  }
  std::vector<int> expressions;
  std::vector<std::string> all_texts = made.texts;
  all_texts.insert(all_texts.end(), made.kept_texts.begin(), made.kept_texts.end());
  if (int s = nx_feature_expressions_make(*part, all_texts, expressions)) {
    if (sign == 0) nx_delete_body(*part, body);
    return s;
  }
  *feature = nx_add_feature(*part, kind, expressions, parents, body, faces, data, inputs);
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (body == target_local) nx_feature_keeps_before(*part, *feature, kept.kept);
  if (sign != 0) set_flags(*part, part->locals.at(*feature), nx_flag_tool | sign << 1);
  return 0;
}

// The builders, by kind, from the stored data.
int build_block(const Data& d, double m, int* tool) {
  // corner, X, Y, Z of the WCS, the three lengths
  return box(mul(vec(&d[0]), m), vec(&d[3]), vec(&d[6]), vec(&d[9]), d[12] * m, d[13] * m, d[14] * m, tool);
}
int build_cylinder(const Data& d, double m, int* tool) {
  // origin, axis, height, diameter
  if (!(d[6] > 0) || !(d[7] > 0)) return UF_ERR_BAD_VALUE;
  return cylinder(mul(vec(&d[0]), m), vec(&d[3]), d[7] / 2 * m, d[6] * m, tool);
}
int build_cone(const Data& d, double m, int* tool) {
  // origin, axis, height, base and top diameters
  if (!(d[6] > 0) || d[7] < 0 || d[8] < 0 || (d[7] == 0 && d[8] == 0)) return UF_ERR_BAD_VALUE;
  return cone(mul(vec(&d[0]), m), vec(&d[3]), d[7] / 2 * m, d[8] / 2 * m, d[6] * m, tool);
}
int build_sphere(const Data& d, double m, int* tool) {
  // centre, diameter
  if (!(d[3] > 0)) return UF_ERR_BAD_VALUE;
  const double r = d[3] / 2 * m;
  int ifail = 0;
  const Vec c = mul(vec(&d[0]), m);
  CRSPSO(c.data(), &r, tool, &ifail);
  return kernel_code(ifail);
}
// Holes: O, N, then diameter, depth, (head diameter, head depth or angle,) tip angle.
int build_simple_hole(const Data& d, double m, std::vector<int>* tool) {
  return hole_tool(vec(&d[0]), vec(&d[3]), d[6], d[7], 0, 0, d[8], false, m, tool);
}
int build_cbore_hole(const Data& d, double m, std::vector<int>* tool) {
  return hole_tool(vec(&d[0]), vec(&d[3]), d[6], d[7], d[8], d[9], d[10], false, m, tool);
}
int build_csunk_hole(const Data& d, double m, std::vector<int>* tool) {
  return hole_tool(vec(&d[0]), vec(&d[3]), d[6], d[7], d[8], d[9], d[10], true, m, tool);
}
// Boss: O, N, diameter, height, taper angle.
int build_boss(const Data& d, double m, int* tool) {
  const double r = d[6] / 2, h = d[7], top = r - h * std::tan(d[8] * M_PI / 180);
  if (!(r > 0) || !(h > 0) || !(d[8] > -90 && d[8] < 90) || top < 0) return UF_ERR_BAD_VALUE;
  return top == r ? cylinder(mul(vec(&d[0]), m), vec(&d[3]), r * m, h * m, tool)
                  : cone(mul(vec(&d[0]), m), vec(&d[3]), r * m, top * m, h * m, tool);
}
// Box features: O, N, X, then by kind.
void box_frame(const Data& d, Vec& o, Vec& n, Vec& x, Vec& y) {
  o = vec(&d[0]);
  n = vec(&d[3]);
  x = vec(&d[6]);
  y = cross(n, x);
}
int centred_box(const Vec& o, const Vec& n, const Vec& x, const Vec& y, double lx, double ly, double lz, double m,
                int* tool) {
  const Vec corner = sub(sub(o, mul(x, lx / 2)), mul(y, ly / 2));
  return box(mul(corner, m), x, y, n, lx * m, ly * m, lz * m, tool);
}
int build_rect_slot(const Data& d, double m, int* tool) {
  // width, depth, length
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  return centred_box(o, n, x, y, d[11], d[9], d[10], m, tool);
}
// A slot of a cross-section swept along X over the length, centred on O:
// the section's corners as (across along Y, down along N), part units.
int swept_section(const Data& d, const std::vector<std::array<double, 2>>& section, double length, double m,
                  int* tool) {
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  std::vector<Vec> points;
  for (double along : {-length / 2, length / 2})
    for (const auto& [across, down] : section) points.push_back(mul(add(add(o, mul(x, along)), add(mul(y, across), mul(n, down))), m));
  // The section runs anticlockwise about -X (Y then N form a frame with X
  // turned round): the ends and a side face per edge, outward.
  const int k = static_cast<int>(section.size());
  std::vector<std::vector<int>> faces(2);
  for (int i = 0; i < k; ++i) {
    faces[0].push_back(i);
    faces[1].push_back(2 * k - 1 - i);
    const int a = i, b = (i + 1) % k;
    faces.push_back({b, a, a + k, b + k});
  }
  return polyhedron(points, faces, tool);
}
int build_t_slot(const Data& d, double m, int* tool) {
  // top width, top depth, bottom width, bottom depth, length
  const double tw = d[9], td = d[10], bw = d[11], bd = d[12], l = d[13];
  if (!(tw > 0) || !(td > 0) || !(bw > tw) || !(bd > 0) || !(l > 0)) return UF_ERR_BAD_VALUE;
  return swept_section(d,
                       {{-tw / 2, 0}, {-tw / 2, td}, {-bw / 2, td}, {-bw / 2, td + bd}, {bw / 2, td + bd},
                        {bw / 2, td}, {tw / 2, td}, {tw / 2, 0}},
                       l, m, tool);
}
int build_dove_tail_slot(const Data& d, double m, int* tool) {
  // width, depth, angle, length
  const double w = d[9], depth = d[10], angle = d[11], l = d[12];
  if (!(w > 0) || !(depth > 0) || !(angle > 0 && angle <= 90) || !(l > 0)) return UF_ERR_BAD_VALUE;
  const double floor = w / 2 + depth / std::tan(angle * M_PI / 180);
  return swept_section(d, {{-w / 2, 0}, {-floor, depth}, {floor, depth}, {w / 2, 0}}, l, m, tool);
}
// The points (metres) of a kernel edge's vertices.
std::vector<Vec> edge_vertices(int edge) {
  std::vector<Vec> points;
  const int vertex_class = KERNEL_CLASS_VERTEX;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&edge, &vertex_class, &list, &count, &ifail);
  if (ifail != 0) return points;
  for (int vertex : take_tags(list)) {
    int point = 0, f = 0;
    IDPOFV(&vertex, &point, &f);
    Vec p{0, 0, 0};
    if (f == 0) OUTPOI(&point, p.data(), &f);
    if (f == 0) points.push_back(p);
  }
  if (points.size() == 2) return points;
  // A closed edge (a ring of no vertex, or one): points along its curve.
  points.clear();
  int curve = 0;
  double range[2] = {0, 0};
  IDCOFE(&edge, &curve, &ifail);
  if (ifail == 0) ENCUPA(&curve, range, &ifail);
  for (int k = 0; k < 3 && ifail == 0; ++k) {
    const double t = range[0] + (range[1] - range[0]) * k / 3.0;
    Vec p{0, 0, 0};
    ENPOPC(&curve, &t, p.data(), &ifail);
    if (ifail == 0) points.push_back(p);
  }
  if (ifail != 0) points.clear();
  return points;
}

// Rounds edges of a tool body in one step: each rule picks edges by their
// vertices' points (metres) and gives them its radius (metres; the first
// rule that picks an edge holds; a radius of 0 picks none).  Nothing
// picked leaves the tool as it is.  A round the kernel cannot make:
// UF_MODL_ERR_NOT_EVALUATED, the tool deleted.
struct Round_rule {
  double radius;
  std::function<bool(const std::vector<Vec>&)> pick;
};
int round_tool_edges(int tool, const std::vector<Round_rule>& rules) {
  const int edge_class = KERNEL_CLASS_EDGE;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&tool, &edge_class, &list, &count, &ifail);
  if (ifail != 0) {
    nx_kernel_delete(tool);
    return kernel_code(ifail);
  }
  std::vector<int> picked, n_points;
  std::vector<double> parameters, radii;
  for (int edge : take_tags(list)) {
    const std::vector<Vec> points = edge_vertices(edge);
    for (const Round_rule& rule : rules)
      if (rule.radius > 0 && !points.empty() && rule.pick(points)) {
        picked.push_back(edge);
        n_points.push_back(1);
        parameters.push_back(0);
        radii.push_back(rule.radius);
        break;
      }
  }
  if (picked.empty()) return 0;
  const int edges = nx_kernel_tag_list(picked);
  BLENDV(&tool, &edges, n_points.data(), parameters.data(), radii.data(), &ifail);
  nx_kernel_delete(edges);
  if (ifail == 0) return 0;
  // The radii were checked: what the kernel refuses now (a floor round
  // whose torus round a corner would close up) it cannot make.
  nx_kernel_delete(tool);
  return UF_MODL_ERR_NOT_EVALUATED;
}

// The tool of a pocket from O along N to the depth (metres apart from the
// lengths in part units): its wall edges (from the top to the floor, along
// N or leaning with a taper) rounded by the corner radius, then its floor
// edges (the straight ones and the corners' arcs) by the floor radius.
// Rounded in that order the floor's round about a corner is the torus
// rolled along the corner's cylinder, for any floor radius up to the
// corner's (a sphere when they are equal, which one round of both sets
// of edges does not give).
int round_pocket_tool(int* tool, const Vec& o, const Vec& n, double depth, double corner, double floor, double m) {
  const double tolerance = 1e-6 * std::max(depth, 1.0) * m;
  auto height = [&](const Vec& p) { return dot(sub(p, mul(o, m)), n); };
  auto wall = [&](const std::vector<Vec>& p) {
    if (p.size() != 2) return false;
    const double low = std::min(height(p[0]), height(p[1])), high = std::max(height(p[0]), height(p[1]));
    return std::fabs(low) < tolerance && std::fabs(high - depth * m) < tolerance;
  };
  auto on_floor = [&](const std::vector<Vec>& p) {
    for (const Vec& q : p)
      if (std::fabs(height(q) - depth * m) >= tolerance) return false;
    return true;
  };
  if (int s = round_tool_edges(*tool, {{corner * m, wall}})) return s;
  return round_tool_edges(*tool, {{floor * m, on_floor}});
}

// A U-slot: the rectangular slot's tool with the two floor edges along the
// slot rounded by the corner radius.
int build_u_slot(const Data& d, double m, int* tool) {
  // width, depth, corner radius, length
  const double w = d[9], depth = d[10], r = d[11], l = d[12];
  if (!(w > 0) || !(depth > 0) || !(l > 0) || !(r > 0) || !(2 * r < w) || !(r < depth)) return UF_ERR_BAD_VALUE;
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  if (int s = centred_box(o, n, x, y, l, w, depth, m, tool)) return s;
  const double tolerance = 1e-6 * std::max(depth, 1.0) * m;
  auto floor_along = [&](const std::vector<Vec>& p) {
    if (p.size() != 2) return false;
    for (const Vec& q : p)
      if (std::fabs(dot(sub(q, mul(o, m)), n) - depth * m) >= tolerance) return false;
    return std::fabs(std::fabs(dot(sub(p[1], p[0]), x)) - l * m) < tolerance;
  };
  return round_tool_edges(*tool, {{r * m, floor_along}});
}
// A ball-end slot: across, a half disc of the ball's radius at the bottom
// under a box up to the top: the box and a cylinder along the slot, the
// cylinder turned so that its seam lies in the box (the union keeps only
// its lower half).
int build_ball_slot(const Data& d, double m, int* tool) {
  // ball diameter, depth, length
  const double r = d[9] / 2, depth = d[10], l = d[11];
  if (!(r > 0) || !(depth > r) || !(l > 0)) return UF_ERR_BAD_VALUE;
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  int top = 0, round = 0;
  if (int s = centred_box(o, n, x, y, l, 2 * r, depth - r, m, &top)) return s;
  const Vec base = add(sub(o, mul(x, l / 2)), mul(n, depth - r));
  if (int s = cylinder(mul(base, m), x, r * m, l * m, &round)) {
    nx_kernel_delete(top);
    return s;
  }
  // The seam: where the cylinder's vertices lie about its axis.
  const int vertex_class = KERNEL_CLASS_VERTEX;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&round, &vertex_class, &list, &count, &ifail);
  const std::vector<int> vertices = ifail == 0 ? take_tags(list) : std::vector<int>{};
  Vec seam{0, 0, 0};
  if (!vertices.empty()) {
    int point = 0;
    IDPOFV(&vertices[0], &point, &ifail);
    if (ifail == 0) OUTPOI(&point, seam.data(), &ifail);
  }
  if (vertices.empty() || ifail != 0) {
    nx_kernel_delete(top);
    nx_kernel_delete(round);
    return UF_ERR_KERNEL;
  }
  Vec s = sub(seam, mul(base, m));
  s = sub(s, mul(x, dot(s, x)));
  const Vec up = mul(n, -1.0);
  const double turn = std::atan2(dot(cross(s, up), x), dot(s, up));
  double t[16];
  rotation(base, x, turn, m, t);
  if (int code = transform_body(round, t)) {
    nx_kernel_delete(top);
    nx_kernel_delete(round);
    return code;
  }
  return unite_pieces({top, round}, tool);
}
// Tapers the side faces of a box tool standing on O along N (those whose
// vertices are not all at one height) by the angle (degrees): a positive
// one leans them in as they go along N.  A taper the kernel cannot make:
// UF_MODL_ERR_NOT_EVALUATED, the tool deleted.
int taper_tool_sides(int tool, const Vec& o, const Vec& n, double angle, double m) {
  if (angle == 0) return 0;
  if (!(std::fabs(angle) < 90)) {
    nx_kernel_delete(tool);
    return UF_ERR_BAD_VALUE;
  }
  std::vector<int> sides;
  for (int face : nx_kernel_constituents(tool, KERNEL_CLASS_FACE)) {
    const int vertex_class = KERNEL_CLASS_VERTEX;
    int list = 0, count = 0, ifail = 0;
    IDCOEN(&face, &vertex_class, &list, &count, &ifail);
    if (ifail != 0) continue;
    double low = 1e300, high = -1e300;
    for (int vertex : take_tags(list)) {
      int point = 0, f = 0;
      Vec p{0, 0, 0};
      IDPOFV(&vertex, &point, &f);
      if (f == 0) OUTPOI(&point, p.data(), &f);
      const double h = dot(sub(p, mul(o, m)), n);
      low = std::min(low, h);
      high = std::max(high, h);
    }
    if (high - low > 1e-9) sides.push_back(face);
  }
  const int list = nx_kernel_tag_list(sides);
  const Vec point = mul(o, m);
  const double radians = angle * M_PI / 180;
  int ifail = 0;
  TAPFAS(&tool, &list, point.data(), n.data(), &radians, &ifail);
  nx_kernel_delete(list);
  if (ifail == 0) return 0;
  nx_kernel_delete(tool);
  return UF_MODL_ERR_NOT_EVALUATED;
}

// A tapered pocket whose floor radius is its corner radius r: every
// point of its tool lies within r of the inner body, the tapered box with
// each face moved in by r (its walls going on above the top), and every
// point within r of that body below the top is the tool's.  So the tool
// is the inner body's rounded offset (its faces moved out again, a
// cylinder about each edge, a sphere about each corner of its floor: the
// floor's round about a corner the sphere's patch on the corner's axis)
// cut at the top.  Heights z run up from the floor; the lengths and r in
// part units, the angle in radians.
int rounded_tapered_pocket(const Vec& o, const Vec& n, const Vec& x, const Vec& y, double lx, double ly,
                           double depth, double r, double radians, double m, int* tool) {
  const double t = std::tan(radians), inset = r / std::cos(radians);
  // The inner body's top above the cut, so that the rounds about its top
  // edges lie above it: by more than r where the walls lean in as they go
  // down (those rounds reach down by r sin(angle)), by a little where they
  // lean out (the rounds reach up from the edges).
  const double above = depth + (t > 0 ? 1.5 : 0.25) * r;
  auto half = [&](double l, double z) { return l / 2 - (depth - z) * t - inset; };
  if (!(half(lx, r) > 0) || !(half(ly, r) > 0) || !(half(lx, above) > 0) || !(half(ly, above) > 0))
    return UF_ERR_BAD_VALUE;
  // The corners as a box's (bit 0 along x, bit 1 along y, bit 2 the
  // floor's side).
  std::vector<Vec> p;
  for (int c = 0; c < 8; ++c) {
    const double z = (c >> 2 & 1) != 0 ? r : above, hx = half(lx, z), hy = half(ly, z);
    p.push_back(mul(add(add(add(o, mul(x, (c & 1) != 0 ? hx : -hx)), mul(y, (c >> 1 & 1) != 0 ? hy : -hy)),
                        mul(n, depth - z)),
                    m));
  }
  int inner = 0;
  if (int s = polyhedron(p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}, &inner))
    return s;
  const double distance = r * m;
  int offset = 0, ifail = 0;
  ROUNOF(&inner, &distance, &offset, &ifail);
  nx_kernel_delete(inner);
  if (ifail != 0) return ifail == KERNEL_BLEND_FAILED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  // The cut: everything below the top, reaching past the tool below and
  // about it.
  int below = 0;
  if (int s = centred_box(o, n, x, y, lx + 4 * r + 2, ly + 4 * r + 2, 2 * depth, m, &below)) {
    nx_kernel_delete(offset);
    return s;
  }
  std::vector<int> pieces;
  if (int s = kernel_combine(3, offset, {below}, pieces)) {
    nx_kernel_delete(offset);
    nx_kernel_delete(below);
    return s;
  }
  if (pieces.size() != 1 || pieces[0] != offset) {
    for (int piece : pieces) nx_kernel_delete(piece);
    return UF_ERR_KERNEL;
  }
  *tool = offset;
  return 0;
}

int build_revolution(const Data& d, double m, int* tool);
int curved_sweep(const Data& d, const Vec& dir, double s0, double s1, double m, int* tool);

// The floor's round in a section across a wall that leans out as it goes
// down (an acute floor edge, which the kernel's round does not make true):
// the wall from (h0, 0) at the top to (h1, depth) at the floor (h1 > h0;
// points along the floor outwards, then down), the round of radius r about
// c touching the floor at t1 and the wall at t2.
struct Acute_round {
  double t1[2], t2[2], c[2];
};
Acute_round acute_round(double h0, double h1, double depth, double r) {
  const double run = std::hypot(h1 - h0, depth), up[2] = {(h0 - h1) / run, -depth / run};
  // The angle inside between the floor (inwards) and the wall (upwards).
  const double reach = r / std::tan(std::acos(-up[0]) / 2);
  return {{h1 - reach, depth}, {h1 + reach * up[0], depth + reach * up[1]}, {h1 - reach, depth - r}};
}
// A cylindrical pocket widening to its floor with a floor round: its
// section (the axis, the floor out to the round, the round, the wall, the
// top) swung about the axis, a torus between the floor and the cone.
int widening_cyl_pocket(const Vec& o, const Vec& a, double r0, double r1, double depth, double rf, double m,
                        int* tool) {
  const Acute_round k = acute_round(r0, r1, depth, rf);
  // A tube that reaches the axis is not made.
  if (!(k.c[0] > rf)) return UF_MODL_ERR_NOT_EVALUATED;
  const Vec axis = mul(a, 1 / length(a)), e = square_to(axis);
  // The section swung a whole turn: a revolution's data, the profile then
  // the axis and the angles.
  Data d = nx_section_profile(o.data(), e.data(), axis.data(),
                              {{{0, depth}, {k.t1[0], k.t1[1]}, false, {0, 0}},
                               {{k.t1[0], k.t1[1]}, {k.t2[0], k.t2[1]}, true, {k.c[0], k.c[1]}},
                               {{k.t2[0], k.t2[1]}, {r0, 0}, false, {0, 0}},
                               {{r0, 0}, {0, 0}, false, {0, 0}},
                               {{0, 0}, {0, depth}, false, {0, 0}}});
  d.insert(d.end(), o.begin(), o.end());
  d.insert(d.end(), axis.begin(), axis.end());
  d.insert(d.end(), {0, 360});
  return build_revolution(d, m, tool);
}
// A rectangular pocket widening to its floor, its corners sharp, with a
// floor round: the section across the walls square to x (the floor, its
// rounds, the leaning walls, the top) swept along y past the pocket, and
// the section across the other walls swept along x; their common part is
// the tool, its floor rounds meeting in the planes halving the corners.
// The lengths and r in part units, the angle (below 0) in radians.
int widening_rect_pocket(const Vec& o, const Vec& n, const Vec& x, const Vec& y, double lx, double ly,
                         double depth, double r, double radians, double m, int* tool) {
  const double out = -depth * std::tan(radians);  // each wall's lean over the depth
  auto swept = [&](const Vec& across, const Vec& along, double width, double length, int* prism) {
    const double h0 = width / 2, h1 = h0 + out;
    const Acute_round k = acute_round(h0, h1, depth, r);
    const Data section = nx_section_profile(o.data(), across.data(), n.data(),
                                            {{{h0, 0}, {-h0, 0}, false, {0, 0}},
                                             {{-h0, 0}, {-k.t2[0], k.t2[1]}, false, {0, 0}},
                                             {{-k.t2[0], k.t2[1]}, {-k.t1[0], k.t1[1]}, true, {-k.c[0], k.c[1]}},
                                             {{-k.t1[0], k.t1[1]}, {k.t1[0], k.t1[1]}, false, {0, 0}},
                                             {{k.t1[0], k.t1[1]}, {k.t2[0], k.t2[1]}, true, {k.c[0], k.c[1]}},
                                             {{k.t2[0], k.t2[1]}, {h0, 0}, false, {0, 0}}});
    const double reach = length / 2 + out + 1;
    return curved_sweep(section, along, -reach, reach, m, prism);
  };
  int across_x = 0, across_y = 0;
  if (int s = swept(x, y, lx, ly, &across_x)) return s;
  if (int s = swept(y, x, ly, lx, &across_y)) {
    nx_kernel_delete(across_x);
    return s;
  }
  std::vector<int> pieces;
  if (int s = kernel_combine(3, across_x, {across_y}, pieces)) {
    nx_kernel_delete(across_x);
    nx_kernel_delete(across_y);
    return s == UF_ERR_KERNEL ? UF_MODL_ERR_NOT_EVALUATED : s;
  }
  if (pieces.size() != 1 || pieces[0] != across_x) {
    for (int piece : pieces) nx_kernel_delete(piece);
    return UF_ERR_KERNEL;
  }
  *tool = across_x;
  return 0;
}
// A rectangular pocket widening to its floor with a corner radius and a
// smaller floor radius: the kernel's tool of such a pocket (its faces
// made one by one, the rounds about the corners fitted to 1e-10 of its
// size).  The lengths and radii in part units, the angle (below 0) in
// radians.
int widening_rounded_pocket(const Vec& o, const Vec& n, const Vec& x, double lx, double ly, double depth,
                            double corner, double floor, double radians, double m, int* tool) {
  const Vec origin = mul(o, m);
  const double lengths[5] = {lx * m, ly * m, depth * m, corner * m, floor * m};
  int ifail = 0;
  WIDPOC(origin.data(), n.data(), x.data(), lengths, &radians, tool, &ifail);
  if (ifail == 0) return 0;
  return ifail == KERNEL_BLEND_FAILED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
}
int build_rect_pocket(const Data& d, double m, int* tool) {
  // the three lengths, corner radius, floor radius, taper angle
  const double lx = d[9], ly = d[10], depth = d[11], corner = d[12], floor = d[13], taper = d[14];
  // A floor round of walls leaning out (an acute floor edge) is not made
  // by the kernel's round: it does not round it true (a 24 x 16 x 8 pocket
  // leaning out by 20 degrees, floor radius 2, came out 1e-8 of the tool
  // off and faulty; by 30 degrees it fails).  The tool is made otherwise:
  // with sharp corners the two sections across the walls, swept, in
  // common; with the floor radius the corner radius the inner body's
  // rounded offset (below); with a smaller one the round about a corner
  // rolls along the corner's cylinder, whose section by the floor is an
  // ellipse, on no surface the kernel makes exactly, and neither of the
  // kernel's own ways to it is true enough.  The tool's volume against its
  // integrals (the faces' shares by the divergence theorem), a 20 x 10 x 5
  // pocket leaning out by 10 degrees with radii 2 and 1, a 24 x 16 x 8 one
  // by 20 degrees with 2.5 and 1, a 20 x 10 x 5 one by 5 degrees with 1.5
  // and 0.5, and by 10 degrees with 2 and 0.2, and with 2 and 1.9:
  // - the tapered box's corners rounded, then its floor's edges (the
  //   kernel's round, made to 10 nm): 4.5e-6, 3.0e-6, 8e-8 and 6e-9 of the
  //   tool over, the last refused;
  // - the rounded offset of the inner body with its corners rounded by the
  //   difference (the pipe about the ellipse an approximated B-surface,
  //   the offset's tolerance making no difference): 2.7e-6 under, 7e-7
  //   and 2e-8 over, the fourth 9e-3 off, the last 9e-7 over.
  // The two ways differ by 7e-6 of the tool on the first: the error is in
  // their fitted surfaces, not their tolerances.  So that tool is made
  // face by face by a kernel routine of its own (widening_rounded_pocket):
  // the pipe of the floor radius about the ellipse of the ball's centre,
  // fitted on its own to 1e-10, and the corner's cylinder down to the
  // ball's contact line; on those five pockets its volume (Open CASCADE's
  // mass properties of the sewn solid) comes out within 3e-12 of the
  // integrals, the block's volume and area after it within 1e-8 of the
  // tool's.
  if (taper != 0) {
    // The floor keeps a width: the walls lean in by depth tan(angle) each;
    // the corners, rounded after the taper, within half the floor's
    // shorter side.  A floor round runs along the floor's edges, touching
    // the floor and the leaning walls r cot(theta / 2) from the edge,
    // theta the angle of floor and wall inside the pocket: within half the
    // floor's shorter side and the wall's height.  With rounded corners it
    // then rolls round their leaning cylinders, up to the corner radius
    // as for an upright pocket.
    const double radians = taper * M_PI / 180;
    const double in = 2 * depth * std::tan(radians);
    const double reach = floor / std::tan((M_PI / 2 + radians) / 2);
    if (!(std::fabs(taper) < 90) || !(lx - in > 0) || !(ly - in > 0) || !(corner >= 0) || !(floor >= 0) ||
        2 * corner >= std::min({lx, ly, lx - in, ly - in}) || 2 * reach >= std::min(lx - in, ly - in) ||
        reach * std::cos(radians) >= depth || (floor > corner && corner > 0))
      return UF_ERR_BAD_VALUE;
    // Equal radii: the floor's round about a leaning corner is a sphere's
    // patch on the corner's axis, which the kernel's round does not make
    // true (a 24 x 16 x 8 pocket tapered by 20 degrees, radii 2.5, came out
    // 5e-7 of its block's volume off): made as the inner body's rounded
    // offset instead.
    Vec o, n, x, y;
    box_frame(d, o, n, x, y);
    if (corner > 0 && floor == corner) return rounded_tapered_pocket(o, n, x, y, lx, ly, depth, floor, radians, m, tool);
    if (taper < 0 && floor > 0 && corner > 0)
      return widening_rounded_pocket(o, n, x, lx, ly, depth, corner, floor, radians, m, tool);
    if (taper < 0 && floor > 0) return widening_rect_pocket(o, n, x, y, lx, ly, depth, floor, radians, m, tool);
    if (int s = centred_box(o, n, x, y, lx, ly, depth, m, tool)) return s;
    if (int s = taper_tool_sides(*tool, o, n, taper, m)) return s;
    return round_pocket_tool(tool, o, n, depth, corner, floor, m);
  }
  // A corner radius within half the shorter side, a floor radius within the
  // depth and up to the corner radius (the floor's round runs round the
  // corners).
  if (!(corner >= 0) || !(floor >= 0) || 2 * corner >= std::min(lx, ly) || floor >= depth ||
      (floor > corner && corner > 0) || (floor > 0 && corner == 0 && 2 * floor >= std::min(lx, ly)))
    return UF_ERR_BAD_VALUE;
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  if (int s = centred_box(o, n, x, y, lx, ly, depth, m, tool)) return s;
  return round_pocket_tool(tool, o, n, depth, corner, floor, m);
}
int build_rect_pad(const Data& d, double m, int* tool) {
  // the three lengths, corner radius, taper angle
  const double lx = d[9], ly = d[10], height = d[11], corner = d[12], taper = d[13];
  // A taper leans the sides in towards the top; the corners are rounded
  // after it, within half the top's shorter side.
  const double in = taper != 0 ? 2 * height * std::tan(taper * M_PI / 180) : 0;
  if (!(corner >= 0) || !(std::fabs(taper) < 90) || !(lx - in > 0) || !(ly - in > 0) ||
      2 * corner >= std::min({lx, ly, lx - in, ly - in}))
    return UF_ERR_BAD_VALUE;
  Vec o, n, x, y;
  box_frame(d, o, n, x, y);
  if (int s = centred_box(o, n, x, y, lx, ly, height, m, tool)) return s;
  if (int s = taper_tool_sides(*tool, o, n, taper, m)) return s;
  return round_pocket_tool(tool, o, n, height, corner, 0, m);
}
int build_cyl_pocket(const Data& d, double m, int* tool) {
  // O, N, diameter, depth, floor radius, taper angle
  const double r = d[6] / 2, depth = d[7], floor = d[8], taper = d[9];
  if (taper != 0) {
    // A cone narrowing to the floor (positive angles) or widening to it;
    // its floor round touches the floor and the wall r cot(theta / 2) from
    // their edge, theta their angle inside the pocket; a round of walls
    // leaning out (an acute edge) is the section swung about the axis.
    const double radians = taper * M_PI / 180;
    const double bottom = r - depth * std::tan(radians);
    const double reach = floor / std::tan((M_PI / 2 + radians) / 2);
    if (!(r > 0) || !(depth > 0) || !(std::fabs(taper) < 90) || !(bottom > 0) || !(floor >= 0) ||
        reach >= bottom || reach * std::cos(radians) >= depth)
      return UF_ERR_BAD_VALUE;
    if (floor > 0 && taper < 0) return widening_cyl_pocket(vec(&d[0]), vec(&d[3]), r, bottom, depth, floor, m, tool);
    if (int s = cone(mul(vec(&d[0]), m), vec(&d[3]), r * m, bottom * m, depth * m, tool)) return s;
    return round_pocket_tool(tool, vec(&d[0]), vec(&d[3]), depth, 0, floor, m);
  }
  if (!(d[6] > 0) || !(d[7] > 0) || !(floor >= 0) || floor >= d[6] / 2 || floor >= d[7]) return UF_ERR_BAD_VALUE;
  if (int s = cylinder(mul(vec(&d[0]), m), vec(&d[3]), d[6] / 2 * m, d[7] * m, tool)) return s;
  return round_pocket_tool(tool, vec(&d[0]), vec(&d[3]), d[7], 0, floor, m);
}
int build_rect_groove(const Data& d, double m, int* tool) {
  // O, axis, the face's radius, then groove diameter and width
  const double outer = d[6], r = d[7] / 2, w = d[8];
  if (!(r > 0) || !(r < outer) || !(w > 0)) return UF_ERR_BAD_VALUE;
  const Vec base = sub(vec(&d[0]), mul(vec(&d[3]), w / 2));
  int ring = 0, inner = 0;
  if (int s = cylinder(mul(base, m), vec(&d[3]), (2 * outer - r) * m, w * m, &ring)) return s;
  if (int s = cylinder(mul(base, m), vec(&d[3]), r * m, w * m, &inner)) {
    nx_kernel_delete(ring);
    return s;
  }
  const int tools = nx_kernel_tag_list({inner});
  int n = 0, results = 0, ifail = 0;
  SUBBYS(&ring, &tools, &n, &results, &ifail);
  nx_kernel_delete(tools);
  const std::vector<int> pieces = take_tags(results);
  if (ifail != 0 || pieces.size() != 1) {
    nx_kernel_delete(ring);
    nx_kernel_delete(inner);
    for (int p : pieces) nx_kernel_delete(p);
    return UF_ERR_KERNEL;
  }
  *tool = pieces[0];
  return 0;
}

// A U-groove: the rectangular groove's ring with its inner edges (at the
// groove diameter) rounded by the corner radius.
int build_u_groove(const Data& d, double m, int* tool) {
  // O, axis, the face's radius, then groove diameter, width and corner radius
  const double r = d[7] / 2, w = d[8], corner = d[9];
  if (!(corner > 0) || !(2 * corner < w)) return UF_ERR_BAD_VALUE;
  if (int s = build_rect_groove(d, m, tool)) return s;
  const Vec o = vec(&d[0]), a = vec(&d[3]);
  const double tolerance = 1e-6 * std::max(r, 1.0) * m;
  auto inner = [&](const std::vector<Vec>& p) {
    for (const Vec& q : p) {
      const Vec off = sub(q, mul(o, m));
      if (std::fabs(length(sub(off, mul(a, dot(off, a)))) - r * m) >= tolerance) return false;
    }
    return true;
  };
  return round_tool_edges(*tool, {{corner * m, inner}});
}
// A ball groove: the torus swept by the ball about the axis, its centre
// circle the ball's radius beyond the groove diameter; the ball must reach
// out of the face.
int build_ball_groove(const Data& d, double m, int* tool) {
  // O, axis, the face's radius, then groove diameter and ball diameter
  const double outer = d[6], r = d[7] / 2, ball = d[8] / 2;
  if (!(r > 0) || !(r < outer) || !(ball > 0) || !(r + 2 * ball > outer)) return UF_ERR_BAD_VALUE;
  const double major = (r + ball) * m, minor = ball * m;
  int ifail = 0;
  const Vec c = mul(vec(&d[0]), m);
  CRTOSO(c.data(), &d[3], &major, &minor, tool, &ifail);
  return kernel_code(ifail);
}

// Swept profiles: n, the n corners of the closed polygon (part units),
// then for an extrusion the unit direction and the two limits, for a
// revolution the axis point, the unit axis and the two angles (degrees).
std::vector<Vec> corners_of(const Data& d) {
  std::vector<Vec> corners;
  const int n = static_cast<int>(d[0]);
  for (int k = 0; k < n; ++k) corners.push_back(vec(&d[static_cast<std::size_t>(1 + 3 * k)]));
  return corners;
}
Vec newell(const std::vector<Vec>& c) {
  Vec n{0, 0, 0};
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec& a = c[i];
    const Vec& b = c[(i + 1) % c.size()];
    n = add(n, Vec{(a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]), (a[0] - b[0]) * (a[1] + b[1])});
  }
  return n;
}
// The run of an extrusion trimmed to planes square to its direction (the
// data's planes after the direction at `at`; origin a point of the
// profile's plane): from its start s0 to the one plane or between the
// two, as from <= to.  0, UF_MODL_ERR_NOT_EVALUATED for a plane slanted to
// the direction, or UF_ERR_BAD_VALUE for data that is not such a trim or a
// run of no length.
int square_trim_run(const Data& d, std::size_t at, const Vec& origin, double& from, double& to) {
  const Vec dir = vec(&d[at]);
  const int count = static_cast<int>(d[at + 3]);
  if ((count != 1 && count != 2) || d.size() != at + 4 + 6 * static_cast<std::size_t>(count) + 2)
    return UF_ERR_BAD_VALUE;
  // Each plane's distance from the profile along the direction.
  double meets[2] = {0, 0};
  for (int k = 0; k < count; ++k) {
    const Vec q = vec(&d[at + 4 + 6 * static_cast<std::size_t>(k)]);
    const Vec n = vec(&d[at + 7 + 6 * static_cast<std::size_t>(k)]);
    const double along = dot(n, dir);
    if (std::fabs(std::fabs(along) - length(n)) > 1e-9 * length(n)) return UF_MODL_ERR_NOT_EVALUATED;
    meets[k] = dot(sub(q, origin), n) / along;
  }
  const double start = count == 1 ? d[d.size() - 2] : meets[0], end = count == 1 ? meets[0] : meets[1];
  if (std::fabs(end - start) < 1e-9 * std::max(1.0, std::fabs(start) + std::fabs(end))) return UF_ERR_BAD_VALUE;
  from = std::min(start, end);
  to = std::max(start, end);
  return 0;
}

// A whole circle's data (its centre, unit plane normal and radius after
// the mark -1, then the rest) as a curved profile's: the circle's two
// halves, then the same rest.
Data circle_as_arcs(const Data& d) {
  const Vec centre = vec(&d[1]), normal = vec(&d[4]);
  const double radius = d[7];
  const Vec side = mul(square_to(normal), radius);
  const Vec ends[2] = {add(centre, side), sub(centre, side)};
  Data arcs = {-2, 2};
  for (int k = 0; k < 2; ++k) {
    arcs.insert(arcs.end(), {1, 13});
    arcs.insert(arcs.end(), ends[k].begin(), ends[k].end());
    arcs.insert(arcs.end(), ends[1 - k].begin(), ends[1 - k].end());
    arcs.insert(arcs.end(), centre.begin(), centre.end());
    arcs.insert(arcs.end(), normal.begin(), normal.end());
    arcs.push_back(radius);
  }
  arcs.insert(arcs.end(), centre.begin(), centre.end());
  arcs.insert(arcs.end(), normal.begin(), normal.end());
  arcs.insert(arcs.end(), d.begin() + 8, d.end());
  return arcs;
}

int build_extrusion(const Data& d, double m, int* tool);
int build_curved_extrusion(const Data& d, double m, int* tool);

// A whole circle (its centre, plane normal and radius after the mark -1)
// extruded square to its plane: a cylinder, also between planes square to
// it; slanted to the direction, or trimmed to planes slanted to it, the
// extrusion of its two halves.
int build_circle_extrusion(const Data& d, double m, int* tool) {
  const Vec centre = vec(&d[1]), normal = vec(&d[4]), dir = vec(&d[8]);
  const double radius = d[7];
  double s0 = 0, s1 = 0;
  if (d.size() == 13) {
    s0 = d[11];
    s1 = d[12];
  } else if (d.size() > 13) {
    if (int s = square_trim_run(d, 8, centre, s0, s1))
      return s == UF_MODL_ERR_NOT_EVALUATED && radius > 0 ? build_curved_extrusion(circle_as_arcs(d), m, tool) : s;
  } else {
    return UF_ERR_BAD_VALUE;
  }
  if (!(s1 > s0) || !(radius > 0)) return UF_ERR_BAD_VALUE;
  if (std::fabs(std::fabs(dot(normal, dir)) - 1) > 1e-9) return build_curved_extrusion(circle_as_arcs(d), m, tool);
  return cylinder(mul(add(centre, mul(dir, s0)), m), dir, radius * m, (s1 - s0) * m, tool);
}

// Points along a curved profile's loop (the mark -2) in its direction:
// each piece's start, an arc's points every 1/16 of its turn, a spline's
// poles (its hull's corners, enough to tell which way the loop runs).
std::vector<Vec> curved_profile_points(const Data& d) {
  std::vector<Vec> points;
  std::size_t at = 2;
  for (int k = 0; k < static_cast<int>(d[1]); ++k) {
    const int kind = static_cast<int>(d[at]);
    const Vec start = vec(&d[at + 2]), end = vec(&d[at + 5]);
    const double* extra = &d[at + 8];
    points.push_back(start);
    if (kind == 1) {
      const Vec centre = vec(extra), axis = vec(extra + 3);
      const Vec u = sub(start, centre), v = cross(axis, u), e = sub(end, centre);
      double turn = std::atan2(dot(e, v), dot(e, u));
      if (turn <= 1e-12) turn += 2 * M_PI;
      for (int i = 1; i < 16; ++i) {
        const double a = turn * i / 16;
        points.push_back(add(centre, add(mul(u, std::cos(a)), mul(v, std::sin(a)))));
      }
    } else if (kind == 2 || kind == 3) {
      const int order = static_cast<int>(extra[0]), n = static_cast<int>(extra[1]), width = kind == 3 ? 4 : 3;
      for (int i = 1; i + 1 < n; ++i) points.push_back(vec(extra + 2 + order + n + width * i));
    }
    at += 2 + static_cast<std::size_t>(d[at + 1]);
  }
  return points;
}

// How far the walls of a tapered extrusion lean, per unit of the run,
// along a direction slanted to the profile's plane or square to it (both
// unit): each wall is tangent at every point of the profile to the cone
// about the direction whose lines meet it at the taper, as a polygon's
// walls are the planes through its edges meeting the direction at it.  The
// plane of the profile moved by s along the direction cuts that cone in s
// times an ellipse: with C the cosine of the slant, S its sine and
// q = cos^2 T - S^2, of semi-axes C sin T cos T / q along the slant and
// C sin T / sqrt q across it, its centre S sin^2 T / q further along the
// slant than the direction: it reaches sin T (S sin T + C cos T) / q from
// the direction (tan T square to the plane).  False for a direction in the
// plane, or one so slanted that a wall along the slant could not meet it
// at the taper (C <= sin T).
bool wall_reach(const Vec& normal, const Vec& dir, double taper, double& reach) {
  const double c = std::min(1.0, std::fabs(dot(normal, dir))), s = std::sqrt(1 - c * c);
  const double t = std::fabs(taper) * M_PI / 180, sine = std::sin(t), cosine = std::cos(t);
  if (!(c > 1e-9) || !(c - sine > 1e-9)) return false;
  reach = sine * (s * sine + c * cosine) / (cosine * cosine - s * s);
  return true;
}

// A tapered extrusion of a curved profile, untrimmed, its walls leaning by
// the taper about the profile's plane.  Square to the direction: the plain
// extrusion's side faces leaned (flat sides lean as planes, an arc's side
// becomes a cone); each arc's circle at both ends of the run keeps a
// radius: one bulging out of the loop shrinks as the walls lean in, one
// bulging in grows (else UF_ERR_BAD_VALUE).  Slanted to it: the kernel's
// tapered sweep, each wall tangent along the profile to the cones of
// wall_reach (a line's the plane a polygon's edge leans to, an arc's a
// B-surface), the ends on the profile's plane moved to both ends of the
// run; an arc whose offset by the cones' section reaches its centre of
// curvature there, or a direction too slanted for the taper:
// UF_ERR_BAD_VALUE.
int build_tapered_curved_extrusion(const Data& plain, double taper, double m, int* tool) {
  const std::size_t at = nx_curved_profile_size(plain.data(), plain.size());
  if (at == 0) return UF_ERR_BAD_VALUE;
  if (plain.size() != at + 5) return UF_MODL_ERR_NOT_EVALUATED;  // trimmed
  const Vec point = vec(&plain[at - 6]), normal = vec(&plain[at - 3]), dir = vec(&plain[at]);
  const bool slanted = std::fabs(std::fabs(dot(normal, dir)) - 1) > 1e-9;
  const double s0 = plain[at + 3], s1 = plain[at + 4];
  if (!(s1 > s0)) return UF_ERR_BAD_VALUE;
  // Walls that could not meet the direction at the taper.
  double reach = 0;
  if (!wall_reach(normal, dir, taper, reach)) return UF_ERR_BAD_VALUE;
  // Which way the loop runs about the direction: its signed area.
  const std::vector<Vec> points = curved_profile_points(plain);
  double area = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    area += dot(cross(points[i], points[(i + 1) % points.size()]), dir) / 2;
  // Slanted, the kernel's sweep finds where an offset passes a centre of
  // curvature.
  const double slope = std::tan(taper * M_PI / 180);
  std::size_t p = 2;
  for (int k = 0; k < static_cast<int>(plain[1]) && !slanted; ++k) {
    if (static_cast<int>(plain[p]) == 1) {
      const double* extra = &plain[p + 8];
      // Out of the loop when it turns the way the loop does.
      const bool out = (dot(vec(extra + 3), dir) > 0) == (area > 0);
      for (double s : {s0, s1})
        if (!(extra[6] - (out ? 1 : -1) * s * slope > 0)) return UF_ERR_BAD_VALUE;
    }
    p += 2 + static_cast<std::size_t>(plain[p + 1]);
  }
  // Square to the direction, lines' and arcs' walls are the plain
  // extrusion's side faces leaned about the profile's plane, where the
  // kernel's taper meets them as they are; splines' walls, walls that must
  // run on past a corner to meet (an arc's wall at a corner the taper
  // opens), and all walls slanted to the direction, are the kernel's
  // tapered sweep of the profile's sheet.
  bool splines = slanted;
  for (std::size_t q = 2, k = 0; k < static_cast<std::size_t>(plain[1]); ++k) {
    const int kind = static_cast<int>(plain[q]);
    splines = splines || kind == 2 || kind == 3;
    q += 2 + static_cast<std::size_t>(plain[q + 1]);
  }
  if (!splines) {
    if (int s = build_curved_extrusion(plain, m, tool)) return s;
    // The plane of the profile is the neutral plane.
    const int s = taper_tool_sides(*tool, point, dir, taper, m);
    if (s != UF_MODL_ERR_NOT_EVALUATED) return s;
    *tool = 0;
  }
  int sheet = 0;
  const Vec unmoved{0, 0, 0};
  if (int s = nx_curved_profile_sheet(plain.data(), plain.size(), m, unmoved.data(), &sheet)) return s;
  const double from = s0 * m, to = s1 * m, radians = taper * M_PI / 180;
  int solid = 0, ifail = 0;
  TAPSWE(&sheet, dir.data(), &from, &to, &radians, &solid, &ifail);
  nx_kernel_delete(sheet);
  // A sweep Open CASCADE cannot make or read back is not made.
  if (ifail != 0)
    return ifail == KERNEL_NOT_OFFERED || ifail == KERNEL_BLEND_FAILED ? UF_MODL_ERR_NOT_EVALUATED
           : ifail == KERNEL_BAD_VALUE                                 ? UF_ERR_BAD_VALUE
                                                                       : kernel_code(ifail);
  *tool = solid;
  return 0;
}

int build_tapered_untrimmed(const Data& plain, double taper, double m, int* tool);
int build_tapered_polygon_trimmed(const Data& plain, double taper, double m, int* tool);
int build_trimmed_curved_extrusion(const Data& d, std::size_t at, double m, int* tool, const double* taper = nullptr);

// A tapered extrusion of a profile square to the direction: the plain
// extrusion's side faces leaned by the taper (degrees; positive: in as
// they go along the direction) about the profile's plane; a whole circle
// gives the cone.  Slanted to the direction, the walls lean about the
// profile's plane alike, meeting the direction at the taper: a polygon's
// are planes through its edges, a curved profile's, or a circle's as its
// two halves, the kernel's tapered sweep of it, its ends on the profile's
// plane moved along.  Trimmed to planes square to the direction, it runs
// from its start to the one plane or between the two; a curved profile's,
// or a circle's, is cut by planes slanted to the direction, and by square
// ones when the profile is slanted.
int build_tapered_extrusion(const Data& d, double m, int* tool) {
  Data plain(d.begin(), d.end() - 1);
  const double taper = d.back();
  plain[0] = nx_unmarked_count(plain[0]);
  if (!(std::fabs(taper) < 90)) return UF_ERR_BAD_VALUE;
  // Where the direction starts in the data, and a point of the profile's
  // plane.
  std::size_t at = 0;
  Vec origin{0, 0, 0};
  if (plain[0] == -1) {
    at = 8;
    origin = vec(&plain[1]);
  } else if (plain[0] == -2) {
    at = nx_curved_profile_size(plain.data(), plain.size());
    if (at == 0) return UF_ERR_BAD_VALUE;
    origin = vec(&plain[at - 6]);
  } else {
    if (!(plain[0] >= 3)) return UF_ERR_BAD_VALUE;
    at = 1 + 3 * static_cast<std::size_t>(plain[0]);
    origin = vec(&plain[1]);
  }
  if (plain.size() < at + 5) return UF_ERR_BAD_VALUE;
  if (plain.size() == at + 5) return build_tapered_untrimmed(plain, taper, m, tool);
  // A polygon slanted to its direction, or trimmed to planes slanted to
  // it, runs between its end planes.
  if (plain[0] >= 3) {
    const Vec n = newell(corners_of(plain)), dir = vec(&plain[at]);
    double from = 0, to = 0;
    const int square = square_trim_run(plain, at, origin, from, to);
    if (square == UF_MODL_ERR_NOT_EVALUATED || std::fabs(std::fabs(dot(n, dir)) - length(n)) > 1e-9 * length(n))
      return build_tapered_polygon_trimmed(plain, taper, m, tool);
  }
  double from = 0, to = 0;
  int square = square_trim_run(plain, at, origin, from, to);
  // A slanted curved profile or circle ends on the planes themselves.
  if (square == 0 && plain[0] < 0) {
    const Vec normal = vec(plain[0] == -1 ? &plain[4] : &plain[at - 3]);
    if (std::fabs(std::fabs(dot(normal, vec(&plain[at]))) - 1) > 1e-9) square = UF_MODL_ERR_NOT_EVALUATED;
  }
  if (int s = square) {
    if (s == UF_MODL_ERR_NOT_EVALUATED && plain[0] == -2)
      return build_trimmed_curved_extrusion(plain, at, m, tool, &taper);
    if (s == UF_MODL_ERR_NOT_EVALUATED && plain[0] == -1 && plain[7] > 0) {
      const Data arcs = circle_as_arcs(plain);
      return build_trimmed_curved_extrusion(arcs, nx_curved_profile_size(arcs.data(), arcs.size()), m, tool, &taper);
    }
    return s;
  }
  Data untrimmed(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(at + 3));
  untrimmed.push_back(from);
  untrimmed.push_back(to);
  return build_tapered_untrimmed(untrimmed, taper, m, tool);
}

// A plane by a point and its normal.
struct End_plane {
  Vec point, normal;
};

// A tapered extrusion of a polygon between two planes: each wall is the
// plane through its edge that meets the direction at the taper angle
// (degrees), leaning in as it goes along the direction for a positive
// one: the edge's untapered wall turned about the edge by
// asin(sin(angle) / |a|), a the part of the direction square to the edge.
// The ends lie on the two planes, their corners where the lines on which
// neighbouring walls meet cross them; the run goes from the plane those
// lines cross first to the other.  An edge too near the direction for the
// angle, or an end whose edges turn round or vanish: UF_ERR_BAD_VALUE; a
// plane that the corner lines cross on both sides of the other:
// UF_MODL_ERR_NOT_EVALUATED.
int build_tapered_polygon_between(std::vector<Vec> c, const Vec& dir, const End_plane ends[2], double taper,
                                  double m, int* tool) {
  Vec n = newell(c);
  n = mul(n, 1 / length(n));
  // The loop anticlockwise about the normal, which points along the run.
  if (dot(n, dir) < 0) {
    std::reverse(c.begin(), c.end());
    n = mul(n, -1.0);
  }
  const std::size_t k = c.size();
  const double sine = std::sin(taper * M_PI / 180);
  std::vector<Vec> edges(k), normals(k);
  for (std::size_t i = 0; i < k; ++i) {
    const Vec e = sub(c[(i + 1) % k], c[i]);
    if (!(length(e) > 0)) return UF_ERR_BAD_VALUE;
    const Vec t = mul(e, 1 / length(e));
    const Vec a = sub(dir, mul(t, dot(dir, t)));
    const double across = length(a);
    if (!(across > std::fabs(sine) + 1e-9)) return UF_ERR_BAD_VALUE;
    const Vec up = mul(a, 1 / across);
    // Out of the loop, square to the edge and the untapered wall.
    Vec out = cross(t, up);
    if (dot(out, cross(t, n)) < 0) out = mul(out, -1.0);
    const double turned = sine / across;
    normals[i] = add(mul(out, std::sqrt(1 - turned * turned)), mul(up, turned));
    edges[i] = t;
  }
  // Corner i runs from the profile's corner along the line where walls
  // i - 1 and i meet, the way of the direction; where it crosses each plane.
  double size = 1;
  for (const Vec& q : c) size = std::max(size, length(q));
  std::vector<Vec> points(2 * k);
  int order = 0;  // 1: the first plane comes first along every corner line
  for (std::size_t i = 0; i < k; ++i) {
    Vec line = cross(normals[(i + k - 1) % k], normals[i]);
    if (!(length(line) > 1e-9) || !(std::fabs(dot(line, dir)) > 1e-9 * length(line))) return UF_ERR_BAD_VALUE;
    if (dot(line, dir) < 0) line = mul(line, -1.0);
    double at[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
      const double meets = dot(line, ends[e].normal);
      if (!(std::fabs(meets) > 1e-9 * length(line) * length(ends[e].normal))) return UF_MODL_ERR_NOT_EVALUATED;
      at[e] = dot(sub(ends[e].point, c[i]), ends[e].normal) / meets;
    }
    if (!(std::fabs(at[1] - at[0]) > 1e-9 * size)) return UF_ERR_BAD_VALUE;
    const int here = at[0] < at[1] ? 1 : -1;
    if (order != 0 && here != order) return UF_MODL_ERR_NOT_EVALUATED;
    order = here;
    points[i] = add(c[i], mul(line, order == 1 ? at[0] : at[1]));
    points[k + i] = add(c[i], mul(line, order == 1 ? at[1] : at[0]));
  }
  // Each end's edges keep their way and a length.
  for (std::size_t end = 0; end < 2; ++end)
    for (std::size_t i = 0; i < k; ++i)
      if (!(dot(sub(points[end * k + (i + 1) % k], points[end * k + i]), edges[i]) > 1e-9 * size))
        return UF_ERR_BAD_VALUE;
  for (Vec& q : points) q = mul(q, m);
  return prism_of_ends(points, tool);
}

// The trimmed tapered extrusion of a polygon whose ends are not planes
// square to the direction and to the profile (the data unmarked, without
// the taper): from the profile's plane moved to the start up to the one
// plane, or between the two.
int build_tapered_polygon_trimmed(const Data& plain, double taper, double m, int* tool) {
  const std::vector<Vec> c = corners_of(plain);
  const std::size_t at = 1 + 3 * c.size();
  const Vec dir = vec(&plain[at]);
  const int count = static_cast<int>(plain[at + 3]);
  if ((count != 1 && count != 2) || plain.size() != at + 4 + 6 * static_cast<std::size_t>(count) + 2)
    return UF_ERR_BAD_VALUE;
  const Vec n = newell(c);
  if (!(std::fabs(dot(n, dir)) > 1e-9 * length(n))) return UF_ERR_BAD_VALUE;
  End_plane ends[2];
  for (int k = 0; k < count; ++k)
    ends[2 - count + k] = {vec(&plain[at + 4 + 6 * static_cast<std::size_t>(k)]),
                           vec(&plain[at + 7 + 6 * static_cast<std::size_t>(k)])};
  if (count == 1) ends[0] = {add(c[0], mul(dir, plain[plain.size() - 2])), n};
  return build_tapered_polygon_between(c, dir, ends, taper, m, tool);
}

// The untrimmed tapered extrusion (its data unmarked, without the taper).
int build_tapered_untrimmed(const Data& plain, double taper, double m, int* tool) {
  const double slope = std::tan(taper * M_PI / 180);
  const double s0 = plain[plain.size() - 2], s1 = plain[plain.size() - 1];
  if (plain[0] == -1) {
    if (plain.size() != 13) return UF_MODL_ERR_NOT_EVALUATED;  // trimmed
    const Vec centre = vec(&plain[1]), normal = vec(&plain[4]), dir = vec(&plain[8]);
    const double radius = plain[7], r0 = radius - s0 * slope, r1 = radius - s1 * slope;
    if (!(s1 > s0) || !(radius > 0)) return UF_ERR_BAD_VALUE;
    // Slanted, the sweep of its two halves.
    if (std::fabs(std::fabs(dot(normal, dir)) - 1) > 1e-9)
      return build_tapered_curved_extrusion(circle_as_arcs(plain), taper, m, tool);
    if (!(r0 >= 0) || !(r1 >= 0) || (r0 == 0 && r1 == 0)) return UF_ERR_BAD_VALUE;
    return cone(mul(add(centre, mul(dir, s0)), m), dir, r0 * m, r1 * m, (s1 - s0) * m, tool);
  }
  if (plain[0] == -2) return build_tapered_curved_extrusion(plain, taper, m, tool);
  const std::vector<Vec> c = corners_of(plain);
  const std::size_t at = 1 + 3 * c.size();
  const Vec dir = vec(&plain[at]);
  if (plain.size() > at + 5) return UF_MODL_ERR_NOT_EVALUATED;  // trimmed
  const Vec n = newell(c);
  if (std::fabs(std::fabs(dot(n, dir)) - length(n)) > 1e-9 * length(n)) {
    if (!(s1 > s0) || !(std::fabs(dot(n, dir)) > 1e-9 * length(n))) return UF_ERR_BAD_VALUE;
    const End_plane ends[2] = {{add(c[0], mul(dir, s0)), n}, {add(c[0], mul(dir, s1)), n}};
    return build_tapered_polygon_between(c, dir, ends, taper, m, tool);
  }
  if (int s = build_extrusion(plain, m, tool)) return s;
  // The plane of the profile is the neutral plane: faces lean out behind it.
  return taper_tool_sides(*tool, c[0], dir, taper, m);
}

// Points whose hull holds a curved profile (the mark -2): the ends of its
// pieces, the corners of the cube about each arc's circle, each spline's
// poles (a spline of positive weights lies in their hull).
std::vector<Vec> curved_profile_hull(const Data& d) {
  std::vector<Vec> points;
  std::size_t at = 2;
  for (int k = 0; k < static_cast<int>(d[1]); ++k) {
    const int kind = static_cast<int>(d[at]);
    points.push_back(vec(&d[at + 2]));
    points.push_back(vec(&d[at + 5]));
    const double* extra = &d[at + 8];
    if (kind == 1) {
      for (int c = 0; c < 8; ++c)
        points.push_back({extra[0] + (c & 1 ? extra[6] : -extra[6]), extra[1] + (c & 2 ? extra[6] : -extra[6]),
                          extra[2] + (c & 4 ? extra[6] : -extra[6])});
    } else if (kind == 2 || kind == 3) {
      const int order = static_cast<int>(extra[0]), n = static_cast<int>(extra[1]), width = kind == 3 ? 4 : 3;
      for (int i = 0; i < n; ++i) points.push_back(vec(extra + 2 + order + n + width * i));
    }
    at += 2 + static_cast<std::size_t>(d[at + 1]);
  }
  return points;
}

// The extrusion of a curved profile's sheet from s0 to s1 along the unit
// direction.
int curved_sweep(const Data& d, const Vec& dir, double s0, double s1, double m, int* tool) {
  const Vec shift = mul(dir, s0), vector = mul(dir, (s1 - s0) * m);
  int sheet = 0;
  if (int s = nx_curved_profile_sheet(d.data(), d.size(), m, shift.data(), &sheet)) return s;
  int swept = 0, ifail = 0;
  SWEENT(&sheet, vector.data(), &swept, &ifail);
  nx_kernel_delete(swept);
  if (ifail != 0) {
    nx_kernel_delete(sheet);
    return ifail == KERNEL_NOT_OFFERED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  }
  *tool = sheet;
  return 0;
}

// Keeps the part of the solid on one side of the plane (its point and
// unit normal, part units): the side the normal points to when `front`.
// The solid must be cut into one piece on that side.
int keep_side(int* solid, const Vec& point, const Vec& normal, bool front, double m) {
  const Vec origin = mul(point, m);
  int plane = 0, ifail = 0;
  CRPLSU(origin.data(), normal.data(), &plane, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const int bodies = nx_kernel_tag_list({*solid});
  int ahead = 0, behind = 0;
  SECTBY(&bodies, &plane, &ahead, &behind, &ifail);
  nx_kernel_delete(bodies);
  nx_kernel_delete(plane);
  if (ifail != 0) return UF_MODL_ERR_NOT_EVALUATED;
  const std::vector<int> kept = take_tags(front ? ahead : behind), away = take_tags(front ? behind : ahead);
  for (int p : away) nx_kernel_delete(p);
  if (kept.size() != 1) {
    for (int p : kept) nx_kernel_delete(p);
    *solid = 0;
    return UF_MODL_ERR_NOT_EVALUATED;
  }
  *solid = kept[0];
  return 0;
}

// A curved profile trimmed to the planes (data as for the polygons): from
// s0 up to one plane, or between two, each plane wholly on one side of the
// profile's hull swept along (else UF_MODL_ERR_NOT_EVALUATED).  A long
// extrusion over the hull's reach cut by the planes; with a taper
// (degrees) the long extrusion is the tapered one, its walls leaning about
// the profile's plane, each plane's reach widened by as far as the walls
// lean off the hull there.
int build_trimmed_curved_extrusion(const Data& d, std::size_t at, double m, int* tool, const double* taper) {
  const Vec dir = vec(&d[at]);
  const double* planes = &d[at + 3];
  const int count = static_cast<int>(planes[0]);
  if ((count != 1 && count != 2) || d.size() != at + 3 + 1 + 6 * static_cast<std::size_t>(count) + 2)
    return UF_ERR_BAD_VALUE;
  const double s0 = d[d.size() - 2];
  const std::vector<Vec> hull = curved_profile_hull(d);
  auto meet = [&](const Vec& p, int k) {
    const Vec q = vec(planes + 1 + 6 * k), n = vec(planes + 4 + 6 * k);
    return dot(sub(q, p), n) / dot(dir, n);
  };
  // Each plane's reach over the hull, along the direction.
  double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
  for (const Vec& p : hull)
    for (int k = 0; k < count; ++k) {
      low[k] = std::min(low[k], meet(p, k));
      high[k] = std::max(high[k], meet(p, k));
    }
  double size = 1;
  for (const Vec& p : hull) size = std::max(size, length(p));
  const double gap = 1e-9 * size;
  if (taper) {
    // A wall leans off the hull moved along the direction by at most |s|
    // times the lean's reach in the profile's plane at the run s (square
    // to the direction, |s| tan(taper)), which moves where it meets a plane
    // of unit normal n by that times |n across the profile's normal| /
    // |n . dir| (twice: the widened reach leans further).
    const Vec normal = vec(&d[at - 3]);
    double slope = 0;
    if (!wall_reach(normal, dir, *taper, slope)) return UF_ERR_BAD_VALUE;
    for (int k = 0; k < count; ++k) {
      const Vec n = vec(planes + 4 + 6 * k);
      const double along = std::fabs(dot(n, dir)), across = length(sub(n, mul(normal, dot(n, normal))));
      if (!(along > 1e-9 * length(n))) return UF_ERR_BAD_VALUE;
      for (int pass = 0; pass < 2; ++pass) {
        const double widen = std::max({std::fabs(low[k]), std::fabs(high[k]), std::fabs(s0)}) * slope * across / along;
        low[k] -= widen;
        high[k] += widen;
      }
    }
  }
  // The extrusion runs from `from` to `to`, cut by each plane it starts
  // or ends at; one plane bounds it with the profile moved to s0, on
  // whichever side of that the plane lies.
  std::vector<std::pair<int, bool>> cuts;  // plane, whether it ends the run
  double from = s0, to = s0;
  if (count == 1) {
    const double margin = (taper ? 0.01 : 1.0) * std::max(1.0, high[0] - low[0]);
    if (low[0] > s0 + gap) {
      to = high[0] + margin;
      cuts = {{0, true}};
    } else if (high[0] < s0 - gap) {
      from = low[0] - margin;
      cuts = {{0, false}};
    } else {
      return UF_MODL_ERR_NOT_EVALUATED;
    }
  } else {
    int first = 0, last = 1;
    if (low[0] > high[1] + gap) std::swap(first, last);
    else if (!(low[1] > high[0] + gap)) return UF_MODL_ERR_NOT_EVALUATED;
    const double margin = (taper ? 0.01 : 1.0) * std::max(1.0, high[last] - low[first]);
    from = low[first] - margin;
    to = high[last] + margin;
    cuts = {{first, false}, {last, true}};
  }
  int solid = 0;
  if (taper) {
    Data run(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(at + 3));
    run.push_back(from);
    run.push_back(to);
    if (int s = build_tapered_curved_extrusion(run, *taper, m, &solid)) return s;
  } else if (int s = curved_sweep(d, dir, from, to, m, &solid)) {
    return s;
  }
  for (const auto& [k, ends] : cuts) {
    const Vec q = vec(planes + 1 + 6 * k), n = vec(planes + 4 + 6 * k);
    // Behind a plane the run ends at, ahead of one it starts at (along
    // the direction).
    const bool front = (dot(n, dir) > 0) != ends;
    if (int s = keep_side(&solid, q, n, front, m)) {
      nx_kernel_delete(solid);
      return s;
    }
  }
  *tool = solid;
  return 0;
}

// A profile of lines, arcs and splines (the mark -2) swept along the
// direction by the kernel from its planar sheet, untrimmed or trimmed to
// planes.
int build_curved_extrusion(const Data& d, double m, int* tool) {
  const std::size_t at = nx_curved_profile_size(d.data(), d.size());
  if (at == 0) return UF_ERR_BAD_VALUE;
  const Vec dir = vec(&d[at]), normal = vec(&d[at - 3]);
  if (std::fabs(dot(normal, dir)) < 1e-9) return UF_ERR_BAD_VALUE;
  if (d.size() > at + 5) return build_trimmed_curved_extrusion(d, at, m, tool);
  if (d.size() != at + 5) return UF_ERR_BAD_VALUE;
  const double s0 = d[at + 3], s1 = d[at + 4];
  if (!(s1 > s0)) return UF_ERR_BAD_VALUE;
  return curved_sweep(d, dir, s0, s1, m, tool);
}

// The common part of the body with each tool (kernel tags; the tools are
// used up, the body kept): the pieces, or the status.
int common_pieces(int body, const std::vector<int>& tools, std::vector<int>& pieces) {
  pieces.clear();
  int status = 0;
  for (int t : tools) {
    int copy = 0;
    if (status == 0) status = copy_body(body, &copy);
    if (status != 0) {
      nx_kernel_delete(t);
      continue;
    }
    const int list = nx_kernel_tag_list({t});
    int n = 0, results = 0, ifail = 0;
    INTBYS(&copy, &list, &n, &results, &ifail);
    nx_kernel_delete(list);
    if (ifail != 0) {
      nx_kernel_delete(copy);
      nx_kernel_delete(t);
      status = UF_MODL_ERR_NOT_EVALUATED;
      continue;
    }
    for (int p : take_tags(results)) pieces.push_back(p);
  }
  if (status != 0) {
    for (int p : pieces) nx_kernel_delete(p);
    pieces.clear();
  }
  return status;
}

// An extrusion trimmed to planar faces on more than two planes (the trim's
// data minus the faces' count, then per face its outward normal, corner
// count and corners): the part of the extrusion between the faces.  The
// faces facing along the direction and those facing against it are the
// two ends, the ones the direction meets first wholly before the others
// (else UF_MODL_ERR_NOT_EVALUATED); the kept part is that of a long
// extrusion over the faces' reach lying behind some face of the far end
// and ahead of some face of the near one (each face's shadow along the
// direction), one piece (UF_MODL_ERR_NOT_EVALUATED for several,
// UF_MODL_ERR_NO_RESULT for none).
int build_face_trimmed_extrusion(const Data& d, std::size_t at, double m, int* tool) {
  const Vec dir = vec(&d[at]);
  const bool tapered = nx_tapered_data(d);
  const int count = static_cast<int>(-d[at + 3]);
  struct Face {
    Vec normal;
    std::vector<Vec> corners;
  };
  std::vector<Face> faces;
  std::size_t p = at + 4;
  for (int k = 0; k < count; ++k) {
    if (p + 4 > d.size()) return UF_ERR_BAD_VALUE;
    Face f{vec(&d[p]), {}};
    const int n = static_cast<int>(d[p + 3]);
    p += 4;
    if (n < 3 || p + 3 * static_cast<std::size_t>(n) > d.size()) return UF_ERR_BAD_VALUE;
    for (int i = 0; i < n; ++i, p += 3) f.corners.push_back(vec(&d[p]));
    if (!(std::fabs(dot(f.normal, dir)) > 1e-9)) return UF_ERR_BAD_VALUE;
    faces.push_back(f);
  }
  if (count < 3 || d.size() != p + 2 + (tapered ? 1 : 0)) return UF_ERR_BAD_VALUE;
  // The profile's points, to reach past the faces from all of it.
  Data plain(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(at + 3));
  if (tapered) plain[0] = nx_unmarked_count(plain[0]);
  std::vector<Vec> profile;
  if (plain[0] == -1) {
    for (int c = 0; c < 8; ++c)
      profile.push_back({d[1] + (c & 1 ? d[7] : -d[7]), d[2] + (c & 2 ? d[7] : -d[7]), d[3] + (c & 4 ? d[7] : -d[7])});
  } else if (plain[0] == -2) {
    profile = curved_profile_hull(plain);
  } else {
    profile = corners_of(plain);
  }
  // The two ends and how far along the direction each reaches.
  double low = 1e300, high = -1e300, reach[2][2] = {{1e300, -1e300}, {1e300, -1e300}};
  double size = 1;
  for (const Face& f : faces)
    for (const Vec& c : f.corners) {
      const int end = dot(f.normal, dir) > 0 ? 1 : 0;
      reach[end][0] = std::min(reach[end][0], dot(c, dir));
      reach[end][1] = std::max(reach[end][1], dot(c, dir));
      size = std::max(size, length(c));
      for (const Vec& q : profile) {
        low = std::min(low, dot(sub(c, q), dir));
        high = std::max(high, dot(sub(c, q), dir));
      }
    }
  if (reach[0][0] > reach[0][1] || reach[1][0] > reach[1][1]) return UF_MODL_ERR_NOT_EVALUATED;
  int first = 0;
  if (reach[1][1] < reach[0][0] - 1e-9 * size) first = 1;
  else if (!(reach[0][1] < reach[1][0] - 1e-9 * size)) return UF_MODL_ERR_NOT_EVALUATED;
  const double margin = std::max(1.0, high - low), shadow = high - low + 4 * margin + size;
  Data long_run = plain;
  if (tapered) long_run[0] = d[0];
  long_run.push_back(low - margin);
  long_run.push_back(high + margin);
  if (tapered) long_run.push_back(d.back());
  int solid = 0;
  if (int s = build_extrusion(long_run, m, &solid)) return s;
  // Ahead of the near end's faces, then behind the far end's.
  for (const int end : {first, 1 - first}) {
    const Vec way = end == first ? dir : mul(dir, -1.0);
    std::vector<int> shadows;
    int status = 0;
    for (const Face& f : faces) {
      if ((dot(f.normal, dir) > 0 ? 1 : 0) != end || status != 0) continue;
      std::vector<Vec> c = f.corners;
      if (dot(newell(c), way) < 0) std::reverse(c.begin(), c.end());
      std::vector<Vec> points;
      for (const Vec& q : c) points.push_back(mul(q, m));
      for (const Vec& q : c) points.push_back(mul(add(q, mul(way, shadow)), m));
      int prism = 0;
      status = prism_of_ends(points, &prism);
      if (status == 0) shadows.push_back(prism);
    }
    std::vector<int> pieces;
    if (status == 0) status = common_pieces(solid, shadows, pieces);
    else
      for (int t : shadows) nx_kernel_delete(t);
    nx_kernel_delete(solid);
    if (status != 0) return status;
    if (pieces.empty()) return UF_MODL_ERR_NO_RESULT;
    if (int s = unite_pieces(pieces, &solid)) return s == UF_ERR_KERNEL ? UF_MODL_ERR_NOT_EVALUATED : s;
  }
  *tool = solid;
  return 0;
}

int build_extrusion(const Data& d, double m, int* tool) {
  // The trim's faces kept after its planes do not make the body.
  if (nx_extrusion_trim_faces(d, nullptr, nullptr)) return build_extrusion(nx_extrusion_without_trim_faces(d), m, tool);
  // Trimmed data holds more than the limits (and the taper) after the
  // direction; a count below 0 starts faces.
  const bool marked = nx_tapered_data(d);
  if (const std::size_t at = nx_profile_data_size(d); at != 0 && d.size() > at + 5 + (marked ? 1 : 0) && d[at + 3] < 0)
    return build_face_trimmed_extrusion(d, at, m, tool);
  if (marked) return build_tapered_extrusion(d, m, tool);
  if (d[0] == -1) return build_circle_extrusion(d, m, tool);
  if (d[0] == -2) return build_curved_extrusion(d, m, tool);
  std::vector<Vec> c = corners_of(d);
  const std::size_t at = 1 + 3 * c.size();
  const Vec dir = vec(&d[at]);
  // The limits come last; a trimmed extrusion has its planes before them.
  const double s0 = d[d.size() - 2], s1 = d[d.size() - 1];
  if (!(s1 > s0)) return UF_ERR_BAD_VALUE;
  Vec n = newell(c);
  if (std::fabs(dot(n, dir)) < 1e-9 * dot(n, n)) return UF_ERR_BAD_VALUE;
  if (dot(n, dir) < 0) std::reverse(c.begin(), c.end());
  const std::size_t k = c.size();
  std::vector<double> t0(k, s0), t1(k, s1);
  if (d.size() > at + 5 && !nx_trimmed_extrusion_ends(c, dir.data(), s0, s1, &d[at + 3], t0, t1))
    return UF_MODL_ERR_NOT_EVALUATED;
  std::vector<Vec> points;
  for (std::size_t i = 0; i < k; ++i) points.push_back(mul(add(c[i], mul(dir, t0[i])), m));
  for (std::size_t i = 0; i < k; ++i) points.push_back(mul(add(c[i], mul(dir, t1[i])), m));
  return prism_of_ends(points, tool);
}
// The torus of a whole circle (its centre, plane normal and radius after
// the mark -1) revolved a whole turn about an axis in the circle's plane.
int build_circle_revolution(const Data& d, double m, int* tool) {
  const Vec centre = vec(&d[1]), normal = vec(&d[4]);
  const double radius = d[7];
  const Vec point = vec(&d[8]), axis = vec(&d[11]);
  const double a0 = d[14], a1 = d[15];
  if (std::fabs(a1 - a0 - 360) > 1e-9) return UF_MODL_ERR_NOT_EVALUATED;
  const double size = std::max(1.0, length(sub(centre, point)));
  if (std::fabs(dot(normal, axis)) > 1e-9 || std::fabs(dot(sub(centre, point), normal)) > 1e-9 * size)
    return UF_MODL_ERR_NOT_EVALUATED;
  const Vec foot = add(point, mul(axis, dot(sub(centre, point), axis)));
  const double major = length(sub(centre, foot)) * m, minor = radius * m;
  const Vec at = mul(foot, m);
  int ifail = 0;
  if (length(sub(centre, foot)) <= 1e-9 * size) {
    // About its own centre: the sphere.
    CRSPSO(at.data(), &minor, tool, &ifail);
    return kernel_code(ifail);
  }
  CRTOSO(at.data(), axis.data(), &major, &minor, tool, &ifail);
  if (ifail != 0) return ifail == KERNEL_BAD_VALUE ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  return 0;
}

// A whole turn of a polygon that the kernel's swing does not make (a cone
// with its apex on the profile, as a cone sketch has): a polygon in a
// half-plane of the axis with one edge on the axis and the others running
// one way along it is a stack of cones, one per slanted or straight edge
// (edges square to the axis add nothing).  Other polygons:
// UF_MODL_ERR_NOT_EVALUATED.
int cone_stack(const std::vector<Vec>& c, const Vec& point, const Vec& axis, double m, int* tool) {
  const std::size_t k = c.size();
  std::vector<double> z(k), r(k);
  Vec side{0, 0, 0};
  double size = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const Vec off = sub(c[i], point);
    z[i] = dot(off, axis);
    const Vec radial = sub(off, mul(axis, z[i]));
    r[i] = length(radial);
    size = std::max(size, std::max(std::fabs(z[i]), r[i]));
    if (length(side) == 0 && r[i] > 0) side = mul(radial, 1 / r[i]);
  }
  const double tolerance = 1e-9 * std::max(size, 1.0);
  for (std::size_t i = 0; i < k; ++i) {
    const Vec radial = sub(sub(c[i], point), mul(axis, z[i]));
    if (length(sub(radial, mul(side, dot(radial, side)))) > tolerance || dot(radial, side) < -tolerance)
      return UF_MODL_ERR_NOT_EVALUATED;
  }
  // The edge on the axis, then the chain from its end round to its start.
  std::size_t on_axis = k;
  for (std::size_t i = 0; i < k; ++i)
    if (r[i] <= tolerance && r[(i + 1) % k] <= tolerance) {
      if (on_axis != k) return UF_MODL_ERR_NOT_EVALUATED;
      on_axis = i;
    }
  if (on_axis == k) return UF_MODL_ERR_NOT_EVALUATED;
  std::vector<int> pieces;
  int way = 0;
  for (std::size_t step = 1; step < k; ++step) {
    const std::size_t a = (on_axis + step) % k, b = (on_axis + step + 1) % k;
    const double dz = z[b] - z[a];
    if (std::fabs(dz) <= tolerance) continue;
    const int here = dz > 0 ? 1 : -1;
    if (way != 0 && here != way) {
      for (int piece : pieces) nx_kernel_delete(piece);
      return UF_MODL_ERR_NOT_EVALUATED;
    }
    way = here;
    const std::size_t low = dz > 0 ? a : b, high = dz > 0 ? b : a;
    if (r[low] <= tolerance && r[high] <= tolerance) continue;
    const Vec base = mul(add(point, mul(axis, z[low])), m);
    const double r0 = r[low] * m, r1 = r[high] * m, h = std::fabs(dz) * m;
    int piece = 0;
    if (int s = r[low] > tolerance && std::fabs(r[low] - r[high]) <= tolerance ? cylinder(base, axis, r0, h, &piece)
                                                                                 : cone(base, axis, r0, r1, h, &piece)) {
      for (int p : pieces) nx_kernel_delete(p);
      return s;
    }
    pieces.push_back(piece);
  }
  if (pieces.empty()) return UF_ERR_BAD_VALUE;
  return unite_pieces(pieces, tool);
}

// The part of a whole-turn solid about the axis that a turn from a0 to a1
// (degrees, anticlockwise about the axis from the profile's half-plane,
// the half-plane of the unit radial `side`, less than a whole turn)
// sweeps: the solid met with the wedge of those half-planes, a prism over
// a fan of the angle reaching past `reach` from the axis and past `low`
// and `high` along it.  The solid is used up.
int turned_part(int whole, const Vec& point, const Vec& axis, const Vec& side, double a0, double a1, double reach,
                double low, double high, double m, int* tool) {
  const Vec across{axis[1] * side[2] - axis[2] * side[1], axis[2] * side[0] - axis[0] * side[2],
                   axis[0] * side[1] - axis[1] * side[0]};
  const int steps = static_cast<int>(std::ceil((a1 - a0) / 60));
  const double step = (a1 - a0) / steps * M_PI / 180;
  // Corners this far out keep the fan's outer edges beyond the reach.
  const double out = 2 * reach / std::cos(step / 2);
  std::vector<Vec> fan = {{0, 0, 0}};
  for (int k = 0; k <= steps; ++k) {
    const double a = a0 * M_PI / 180 + k * step;
    fan.push_back(add(mul(side, out * std::cos(a)), mul(across, out * std::sin(a))));
  }
  const std::size_t n = fan.size();
  std::vector<Vec> points;
  for (double h : {low, high})
    for (const Vec& f : fan) points.push_back(mul(add(add(point, mul(axis, h)), f), m));
  std::vector<std::vector<int>> faces(2);
  for (std::size_t i = 0; i < n; ++i) {
    faces[0].push_back(static_cast<int>(n - 1 - i));
    faces[1].push_back(static_cast<int>(n + i));
    const int a = static_cast<int>(i), b = static_cast<int>((i + 1) % n);
    faces.push_back({a, b, b + static_cast<int>(n), a + static_cast<int>(n)});
  }
  int wedge = 0;
  if (int s = polyhedron(points, faces, &wedge)) {
    nx_kernel_delete(whole);
    return s;
  }
  const int tools = nx_kernel_tag_list({wedge});
  int count = 0, results = 0, ifail = 0;
  INTBYS(&whole, &tools, &count, &results, &ifail);
  nx_kernel_delete(tools);
  const std::vector<int> made = take_tags(results);
  if (ifail != 0 || made.size() != 1) {
    for (int p : made) nx_kernel_delete(p);
    if (ifail != 0) {
      nx_kernel_delete(whole);
      nx_kernel_delete(wedge);
    }
    return UF_MODL_ERR_NOT_EVALUATED;
  }
  *tool = made[0];
  return 0;
}

// A turn of a polygon that the kernel's swing does not make (see
// cone_stack): the stack of cones, and for part of a turn its part between
// the half-planes the turn starts and ends in.
int cone_turn(const std::vector<Vec>& c, const Vec& point, const Vec& axis, double a0, double a1, double m,
              int* tool) {
  int whole = 0;
  if (int s = cone_stack(c, point, axis, m, &whole)) return s;
  if (a1 - a0 >= 360 - 1e-9) {
    *tool = whole;
    return 0;
  }
  Vec side{0, 0, 0};
  double reach = 0, low = 0, high = 0;
  for (const Vec& p : c) {
    const Vec off = sub(p, point);
    const double z = dot(off, axis);
    const Vec radial = sub(off, mul(axis, z));
    if (length(side) == 0 && length(radial) > 0) side = mul(radial, 1 / length(radial));
    reach = std::max(reach, length(radial));
    low = std::min(low, z);
    high = std::max(high, z);
  }
  const double margin = std::max({1.0, reach, high - low});
  return turned_part(whole, point, axis, side, a0, a1, reach + margin, low - margin, high + margin, m, tool);
}

int build_revolution(const Data& d, double m, int* tool) {
  if (d[0] == -1) return build_circle_revolution(d, m, tool);
  const bool curved = d[0] == -2;
  const std::vector<Vec> c = curved ? std::vector<Vec>{} : corners_of(d);
  const std::size_t at = curved ? nx_curved_profile_size(d.data(), d.size()) : 1 + 3 * c.size();
  if (curved && (at == 0 || d.size() != at + 8)) return UF_ERR_BAD_VALUE;
  const Vec point = vec(&d[at]), axis = vec(&d[at + 3]);
  const double a0 = d[at + 6], a1 = d[at + 7];
  if (!(a1 > a0) || a1 - a0 > 360 + 1e-9) return UF_ERR_BAD_VALUE;
  std::vector<Vec> points;
  std::vector<int> cycle, back;
  for (std::size_t i = 0; i < c.size(); ++i) {
    points.push_back(mul(c[i], m));
    cycle.push_back(static_cast<int>(i));
    back.insert(back.begin(), static_cast<int>(i));
  }
  int sheet = 0;
  const Vec no_shift{0, 0, 0};
  if (int s = curved ? nx_curved_profile_sheet(d.data(), d.size(), m, no_shift.data(), &sheet)
                     : polyhedron(points, {cycle, back}, &sheet, true))
    return s;
  const double angle = std::min(a1 - a0, 360.0) * M_PI / 180;
  const Vec p = mul(point, m);
  int swept = 0, ifail = 0;
  SWIENT(&sheet, p.data(), axis.data(), &angle, &swept, &ifail);
  nx_kernel_delete(swept);
  if (ifail == 0 && a0 != 0) {
    double t[16];
    rotation(point, axis, a0 * M_PI / 180, m, t);
    ifail = transform_body(sheet, t);
  }
  if (ifail != 0) {
    nx_kernel_delete(sheet);
    if (ifail == KERNEL_NOT_OFFERED && !curved) return cone_turn(c, point, axis, a0, std::min(a1, a0 + 360), m, tool);
    return ifail == KERNEL_NOT_OFFERED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  }
  *tool = sheet;
  return 0;
}

// A builder of one tool solid as a builder of tools.
template <int (*one)(const Data&, double, int*)>
int single(const Data& d, double m, std::vector<int>* tools) {
  int tool = 0;
  const int s = one(d, m, &tool);
  if (s == 0) *tools = {tool};
  return s;
}

struct Kind_builder {
  const char* kind;
  Builder build;
};
const Kind_builder builders[] = {
    {"BLOCK", single<build_block>},
    {"CYLINDER", single<build_cylinder>},
    {"CONE", single<build_cone>},
    {"SPHERE", single<build_sphere>},
    {"SIMPLE_HOLE", build_simple_hole},
    {"CBORE_HOLE", build_cbore_hole},
    {"CSUNK_HOLE", build_csunk_hole},
    {"BOSS", single<build_boss>},
    {"RECT_SLOT", single<build_rect_slot>},
    {"T_SLOT", single<build_t_slot>},
    {"DOVE_TAIL_SLOT", single<build_dove_tail_slot>},
    {"RECT_POCKET", single<build_rect_pocket>},
    {"RECT_PAD", single<build_rect_pad>},
    {"CYL_POCKET", single<build_cyl_pocket>},
    {"RECT_GROOVE", single<build_rect_groove>},
    {"U_SLOT", single<build_u_slot>},
    {"BALL_SLOT", single<build_ball_slot>},
    {"U_GROOVE", single<build_u_groove>},
    {"BALL_GROOVE", single<build_ball_groove>},
    {"EXTRUDED", single<build_extrusion>},
    {"EXTRUDE", single<build_extrusion>},
    {"REVOLVED", single<build_revolution>},
};

Builder builder_of(const std::string& kind) {
  for (const Kind_builder& b : builders)
    if (kind == b.kind) return b.build;
  return nullptr;
}

// The tool of a feature made again from its stored data.
int rebuild(const Nx_part& part, int feature, std::vector<int>* tool) {
  const Store_object* o = store_find(part.store, feature);
  const Builder build = builder_of(o->properties[nx_f_kind].text);
  if (!build) return UF_MODL_ERR_NOT_EVALUATED;
  return build(o->properties[nx_f_data].reals, nx_metres(part), tool);
}

// A primitive: its geometry checked (`geometry_ok`), then made.
int primitive(const char* routine, int sign, const char* kind, std::vector<std::string> texts, Data geometry,
              bool arguments_ok, bool geometry_ok, tag_t* feature) {
  const int refused = !arguments_ok ? UF_ERR_NULL_ARGUMENT : !geometry_ok ? UF_ERR_BAD_VALUE : 0;
  Made made{std::move(texts), std::move(geometry), builder_of(kind)};
  return make_feature(routine, refused, sign, kind, made, 0, {}, feature);
}

// The origin and unit axis of a primitive as data.
Data placed_axis(const double* origin, const double* direction, bool& ok) {
  Vec u{0, 0, 1};
  ok = origin && finite(origin, 3) && unit_of(direction, u);
  if (!ok) return {};
  return {origin[0], origin[1], origin[2], u[0], u[1], u[2]};
}

// The placed features: the tool made on the placement's body.
int placed(const char* routine, const char* kind, int sign, std::vector<std::string> texts, Data geometry,
           bool arguments_ok, bool geometry_ok, tag_t placement, tag_t thru_face, int depth_index, tag_t* feature,
           int refused_before = 0) {
  int refused = !arguments_ok ? UF_ERR_NULL_ARGUMENT : !geometry_ok ? UF_ERR_BAD_VALUE : refused_before;
  Nx_part* part = nx_work();
  int body = 0;
  std::vector<int> inputs;
  if (refused == 0 && !part) refused = UF_ERR_NO_PART;
  if (refused == 0) refused = placement_body(part, placement, body);
  if (refused == 0) {
    Nx_part* owner;
    int local;
    nx_find(placement, owner, local);
    inputs.push_back(local);
    if (thru_face != NULL_TAG) {
      refused = nx_find_kind(thru_face, nx_face, owner, local);
      if (refused == 0 && owner != part) refused = UF_ERR_WRONG_CLASS;
      if (refused == 0) {
        // The depth reaches through the body.
        inputs.push_back(local);
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.16g", through_depth(*part, body, vec(&geometry[0]), vec(&geometry[3])));
        texts[static_cast<std::size_t>(depth_index)] = depth;
      }
    }
  }
  Made made{std::move(texts), std::move(geometry), builder_of(kind)};
  return make_feature(routine, refused, sign, kind, made, body, inputs, feature);
}

bool all(std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    if (!t) return false;
  return true;
}

std::vector<std::string> strings(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(t ? t : "");
  return out;
}

// A placed box feature's geometry: O, N, X (made square to N).
Data box_geometry(const double* location, const double* direction, const double* x_direction, bool& ok) {
  Vec n, x, y;
  ok = location && finite(location, 3) && x_direction && frame_of(direction, x_direction, n, x, y);
  if (!ok) return {};
  return {location[0], location[1], location[2], n[0], n[1], n[2], x[0], x[1], x[2]};
}

// A feature without a body (datums): its data and no parameters.
int bodiless(const char* kind, const Data& data, tag_t* feature) {
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  *feature = nx_add_feature(*part, kind, {}, {}, 0, {}, data, {});
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  return nx_datum_object_made(*part, *feature);
}

// A datum plane feature, a plane or a planar sheet as a plane: point and
// unit normal (part units).
int plane_of(Nx_part* part, tag_t tool, Vec& point, Vec& normal) {
  Nx_part* owner;
  int local;
  if (int s = nx_find(tool, owner, local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  const Store_object* o = store_find(owner->store, local);
  if (o->type == nx_feature && o->properties[nx_f_kind].text == "DATUM_PLANE") {
    point = vec(&o->properties[nx_f_data].reals[0]);
    normal = vec(&o->properties[nx_f_data].reals[3]);
    return 0;
  }
  if (o->type == nx_plane) {
    point = vec(&o->properties[nx_p_first].reals[0]);
    return unit_of(&o->properties[nx_p_first].reals[3], normal) ? 0 : UF_ERR_BAD_VALUE;
  }
  if (o->type == nx_body || o->type == nx_face) {
    const int kernel = owner->kernel_of.at(local);
    const std::vector<int> faces =
        o->type == nx_face ? std::vector<int>{kernel} : nx_kernel_constituents(kernel, KERNEL_CLASS_FACE);
    if (faces.empty()) return UF_ERR_WRONG_CLASS;
    int surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
    double values[11];
    IDSOFF(&faces[0], &surface, &sense, &ifail);
    if (ifail == 0) OUTSUR(&surface, &kind, &n, values, &ifail);
    if (ifail == 0 && kind != KERNEL_SURFACE_PLANE) {
      // A sheet on a flat surface of another kind stands for its plane.
      double p[3], n[3];
      if (int s = nx_flat_sheet_plane(tool, p, n)) return s;
      point = vec(p);
      normal = vec(n);
      return 0;
    }
    if (ifail != 0) return UF_ERR_WRONG_CLASS;
    const double m = nx_metres(*owner);
    point = mul(vec(values), 1 / m);
    normal = mul(vec(values + 3), sense ? 1.0 : -1.0);
    return 0;
  }
  return UF_ERR_WRONG_CLASS;
}

// The reflection in a plane (part units) as a kernel transform in metres.
void reflection(const Vec& point, const Vec& n, double m, double t[16]) {
  const Vec p = mul(point, m);
  const double d = dot(p, n);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[4 * i + j] = (i == j ? 1 : 0) - 2 * n[static_cast<std::size_t>(i)] * n[static_cast<std::size_t>(j)];
    t[4 * i + 3] = 2 * d * n[static_cast<std::size_t>(i)];
  }
  t[12] = t[13] = t[14] = 0;
  t[15] = 1;
}

// A new body of the part from a kernel body, with its feature.
int new_body_feature(Nx_part& part, int kernel, const char* kind, const std::vector<int>& expressions,
                     const std::vector<int>& parents, const Data& data, const std::vector<int>& inputs,
                     tag_t* feature) {
  tag_t tag = NULL_TAG;
  if (int s = nx_wrap_kernel_body(part, kernel, &tag)) {
    nx_kernel_delete(kernel);
    return s;
  }
  const int body = part.locals.at(tag);
  *feature = nx_add_feature(part, kind, expressions, parents, body,
                            store_find(part.store, body)->properties[nx_p_first + 1].ints, data, inputs);
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

// A boolean of two bodies of the work part with its feature.
int boolean(const char* routine, int op, const char* kind, tag_t target, tag_t tool, int* num_results,
            tag_t** results) {
  if (int s = nx_enter(routine)) return s;
  if (op != 1 && (!num_results || !results)) return UF_ERR_NULL_ARGUMENT;
  if (num_results) *num_results = 0;
  if (results) *results = nullptr;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int target_local = 0, tool_local = 0;
  if (int s = body_or_feature(part, target, target_local)) return s;
  if (int s = body_or_feature(part, tool, tool_local)) return s;
  if (target_local == tool_local) return UF_ERR_BAD_VALUE;
  const int target_kernel = part->kernel_of.at(target_local);
  const Face_set before = face_set(target_kernel);
  std::vector<int> pieces, piece_locals, faces, parents;
  for (int body : {target_local, tool_local})
    if (const int f = feature_of_body(*part, body)) parents.push_back(f);
  std::vector<int> tool_features;
  for (int f : nx_features_in_order(*part))
    if (nx_feature_body(*part, f) == tool_local) tool_features.push_back(f);
  // The target as it was, for the boolean's suppression.
  Body_before_guard kept;
  if (int s = nx_keep_body_before(*part, target_local, kept.kept)) return s;
  if (int s = kernel_combine(op, target_kernel, {part->kernel_of.at(tool_local)}, pieces)) return s;
  if (int s = sync_pieces(*part, target_local, before, pieces, {tool_local}, piece_locals, faces)) return s;
  // The tool's own features are now tools of this boolean (instance sets
  // of them combine the same way).
  for (int f : tool_features)
    if ((store_find(part->store, f)->properties[nx_f_numbers].ints[3] & nx_flag_tool) == 0)
      set_flags(*part, f, nx_flag_tool | op << 1);
  tag_t made = NULL_TAG;
  const int body = piece_locals.empty() ? 0 : piece_locals[0];
  made = nx_add_feature(*part, kind, {}, parents, body, faces, {}, {});
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (body == target_local) nx_feature_keeps_before(*part, made, kept.kept);
  if (num_results && results) {
    *results = static_cast<tag_t*>(nx_hand_out(piece_locals.size() * sizeof(tag_t) + 1));
    if (*results) {
      for (std::size_t k = 0; k < piece_locals.size(); ++k) (*results)[k] = nx_session_tag(*part, piece_locals[k]);
      *num_results = static_cast<int>(piece_locals.size());
    }
  }
  return 0;
}

// An instance set: each copy of each repeated feature's tool, moved by
// one of the transforms, combined the way the feature was.
int instance_set(const char* routine, int refused, const char* kind, uf_list_p_t features, const std::vector<std::string>& texts,
                 const Data& geometry, std::function<bool(const std::vector<double>&, std::vector<std::array<double, 16>>&)>
                     transforms_of,
                 tag_t* feature) {
  if (int s = nx_enter(routine)) return s;
  if (feature) *feature = NULL_TAG;
  if (refused) return refused;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  for (const std::string& t : texts)
    if (t.empty()) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, texts, values)) return s;
  std::vector<std::array<double, 16>> transforms;
  if (!transforms_of(values, transforms)) return UF_ERR_BAD_VALUE;
  // The repeated features (datums are references only).
  std::vector<int> repeated, references;
  for (tag_t f : features->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(f, nx_feature, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    const std::string& k = store_find(part->store, local)->properties[nx_f_kind].text;
    (k == "DATUM_AXIS" || k == "DATUM_PLANE" ? references : repeated).push_back(local);
  }
  if (repeated.empty()) return UF_ERR_BAD_VALUE;
  const int first = repeated[0];
  const int flags = store_find(part->store, first)->properties[nx_f_numbers].ints[3];
  const int op = flags & nx_flag_tool ? flags >> 1 & 3 : 0;
  const int target_local = nx_feature_body(*part, first);
  if (target_local == 0) return UF_ERR_BAD_TAG;
  for (int f : repeated) {
    const int fl = store_find(part->store, f)->properties[nx_f_numbers].ints[3];
    if ((fl & nx_flag_tool ? fl >> 1 & 3 : 0) != op || nx_feature_body(*part, f) != target_local)
      return UF_ERR_BAD_VALUE;
  }
  if (op == 3) return UF_MODL_ERR_NOT_EVALUATED;
  std::vector<int> copies;
  auto drop = [&](int s) {
    for (int c : copies) nx_kernel_delete(c);
    return s;
  };
  for (int f : repeated)
    for (std::size_t k = 1; k < transforms.size(); ++k) {
      std::vector<int> tools;
      if (int s = rebuild(*part, f, &tools)) return drop(s);
      copies.insert(copies.end(), tools.begin(), tools.end());
      for (int tool : tools)
        if (int s = transform_body(tool, transforms[k].data())) return drop(s);
    }
  std::vector<int> parents = repeated;
  parents.insert(parents.end(), references.begin(), references.end());
  std::vector<int> faces, piece_locals;
  if (op == 0) {
    // New bodies: each copy its own.
    std::vector<int> expressions;
    if (int s = nx_feature_expressions_make(*part, texts, expressions)) return drop(s);
    for (int c : copies) {
      tag_t tag = NULL_TAG;
      if (int s = nx_wrap_kernel_body(*part, c, &tag)) return s;
      const auto& f = store_find(part->store, part->locals.at(tag))->properties[nx_p_first + 1].ints;
      faces.insert(faces.end(), f.begin(), f.end());
    }
    *feature = nx_add_feature(*part, kind, expressions, parents, target_local, faces, geometry, {});
    return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
  }
  const int target_kernel = part->kernel_of.at(target_local);
  const Face_set before = face_set(target_kernel);
  // The body as it was before the set, for its suppression.
  Body_before_guard kept;
  if (int s = nx_keep_body_before(*part, target_local, kept.kept)) return drop(s);
  std::vector<int> pieces;
  if (int s = kernel_combine(op, target_kernel, copies, pieces)) return drop(s);
  if (int s = sync_pieces(*part, target_local, before, pieces, {}, piece_locals, faces)) return s;
  std::vector<int> expressions;
  if (int s = nx_feature_expressions_make(*part, texts, expressions)) return s;
  const int body = piece_locals.empty() ? 0 : piece_locals[0];
  *feature = nx_add_feature(*part, kind, expressions, parents, body, faces, geometry, {});
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (body == target_local) nx_feature_keeps_before(*part, *feature, kept.kept);
  return 0;
}

// An edge blend or chamfer: the edges (of one solid body of the work part)
// rounded or chamfered in place by the kernel, with its feature.
// A feature the kernel makes in place on edges or faces (`entity`) of one
// solid body: `sizes` gives the kernel's two values (part units) from the
// parameters, `apply` runs the kernel on the body, the tag list and them
// (in metres).
using In_place = std::function<int(int body, int list, const double values[2])>;
int edge_feature(const char* routine, int refused, const char* kind, const std::vector<std::string>& texts,
                 uf_list_p_t edges, std::function<bool(const std::vector<double>&, double values[2])> sizes,
                 Nx_kind entity, const In_place& apply, tag_t* feature) {
  if (int s = nx_enter(routine)) return s;
  if (feature) *feature = NULL_TAG;
  if (refused) return refused;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  for (const std::string& t : texts)
    if (t.empty()) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().lists.count(edges) || edges->items.empty()) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, texts, values)) return s;
  double kernel_values[2] = {0, 0};
  if (!sizes(values, kernel_values)) return UF_ERR_BAD_VALUE;
  int body = 0;
  std::vector<int> kernel_edges, inputs;
  for (tag_t e : edges->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(e, entity, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    int holder = 0;
    for (int user : store_users(part->store, local))
      if (store_find(part->store, user)->type == nx_body) holder = user;
    if (holder == 0 || (body != 0 && holder != body)) return UF_ERR_WRONG_CLASS;
    body = holder;
    kernel_edges.push_back(part->kernel_of.at(local));
    inputs.push_back(local);
  }
  const double m = nx_metres(*part);
  if (entity == nx_edge)
    for (double& v : kernel_values) v *= m;
  const int kernel = part->kernel_of.at(body);
  const Face_set before = face_set(kernel);
  Body_before_guard kept;
  if (int s = nx_keep_body_before(*part, body, kept.kept)) return s;
  const int list = nx_kernel_tag_list(kernel_edges);
  const int ifail = apply(kernel, list, kernel_values);
  nx_kernel_delete(list);
  if (ifail != 0) return ifail == KERNEL_BLEND_FAILED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  std::vector<int> piece_locals, faces, parents, expressions;
  if (int s = sync_pieces(*part, body, before, {kernel}, {}, piece_locals, faces)) return s;
  if (const int f = feature_of_body(*part, body)) parents.push_back(f);
  if (int s = nx_feature_expressions_make(*part, texts, expressions)) return s;
  // The edges are gone: the feature keeps its values, not them.
  (void)inputs;
  *feature = nx_add_feature(*part, kind, expressions, parents, body, faces, values, {});
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  nx_feature_keeps_before(*part, *feature, kept.kept);
  return 0;
}

// A parameter text that evaluates to 0: 0, else UF_MODL_ERR_NOT_EVALUATED
// (radii, tapers and offsets the kernel does not make), or its status.
int not_zero(const Nx_part& part, const char* text) {
  std::vector<double> v;
  if (int s = nx_feature_expressions_check(part, {text}, v)) return s;
  return v[0] == 0 ? 0 : UF_MODL_ERR_NOT_EVALUATED;
}

// The corners of the closed polygon the lines of a profile (lines, or a
// sketch of lines) make, in order (part units), with the store tags of the
// curves and sketches: 0, UF_MODL_ERR_NOT_EVALUATED for a profile of other
// curves, or UF_ERR_BAD_VALUE for lines that do not close one planar loop.
// A profile of one whole circle (an arc of the work part over a whole
// turn): -1, its centre, plane normal and radius; empty for any other.
Data whole_circle_of(const Nx_part* part, uf_list_p_t objects, std::vector<int>& inputs) {
  if (!objects || objects->items.size() != 1) return {};
  Nx_part* owner;
  int local;
  if (nx_find(objects->items[0], owner, local) != 0 || owner != part) return {};
  const Store_object* o = store_find(part->store, local);
  if (o->type == nx_sketch && o->properties[nx_s_geometry].ints.size() == 1) {
    // A sketch of the one circle.
    inputs.push_back(local);
    local = o->properties[nx_s_geometry].ints[0];
    o = store_find(part->store, local);
    if (o->type != nx_arc) inputs.pop_back();
  }
  if (o->type != nx_arc) return {};
  const auto& v = o->properties[3].reals;
  if (v[1] - v[0] < 2 * M_PI - 1e-9) return {};
  const auto& mx = store_find(part->store, o->properties[nx_p_first].ints[0])->properties[nx_p_first].reals;
  inputs.push_back(local);
  return {-1, v[2], v[3], v[4], mx[6], mx[7], mx[8], v[5]};
}

int polygon_of(const Nx_part* part, uf_list_p_t objects, std::vector<Vec>& corners, std::vector<int>& inputs) {
  std::vector<std::array<Vec, 2>> lines;
  for (tag_t t : objects->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find(t, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    inputs.push_back(local);
    const Store_object* o = store_find(part->store, local);
    std::vector<int> curves = {local};
    if (o->type == nx_sketch) curves = o->properties[nx_s_geometry].ints;
    for (int c : curves) {
      const Store_object* curve = store_find(part->store, c);
      if (curve->type != nx_line) return UF_MODL_ERR_NOT_EVALUATED;
      const auto& r = curve->properties[nx_p_first].reals;
      lines.push_back({vec(r.data()), vec(r.data() + 3)});
    }
  }
  if (lines.size() < 3) return UF_ERR_BAD_VALUE;
  double size = 0;
  for (const auto& l : lines) size = std::max(size, length(sub(l[1], l[0])));
  const double near = 1e-6 * std::max(size, 1.0);
  std::vector<bool> used(lines.size(), false);
  used[0] = true;
  corners = {lines[0][0]};
  Vec end = lines[0][1];
  for (std::size_t step = 1; step < lines.size(); ++step) {
    bool found = false;
    for (std::size_t k = 0; k < lines.size() && !found; ++k)
      for (int side = 0; side < 2 && !found; ++side)
        if (!used[k] && length(sub(lines[k][static_cast<std::size_t>(side)], end)) < near) {
          used[k] = found = true;
          corners.push_back(end);
          end = lines[k][static_cast<std::size_t>(1 - side)];
        }
    if (!found) return UF_ERR_BAD_VALUE;
  }
  if (length(sub(end, corners[0])) >= near) return UF_ERR_BAD_VALUE;
  const Vec n = newell(corners);
  const double area2 = length(n);
  if (!(area2 > near * near)) return UF_ERR_BAD_VALUE;
  for (const Vec& c : corners)
    if (std::fabs(dot(sub(c, corners[0]), n) / area2) > near) return UF_ERR_BAD_VALUE;
  return 0;
}

// The profile of a sweep's objects as its data begins: one whole circle
// (-1 and the circle), the corners of a polygon of lines (their count and
// them), or a loop of lines, arcs and splines (nx_curved_profile); with
// the store tags of the objects (and of a sketch's circle).  0, or the
// status the sweep gives for the profile.
int profile_of(const Nx_part* part, uf_list_p_t objects, Data& geometry, std::vector<int>& inputs) {
  inputs.clear();
  geometry = whole_circle_of(part, objects, inputs);
  if (!geometry.empty()) return 0;
  std::vector<Vec> corners;
  const int refused = polygon_of(part, objects, corners, inputs);
  if (refused == 0) {
    geometry = {static_cast<double>(corners.size())};
    for (const Vec& c : corners) geometry.insert(geometry.end(), c.begin(), c.end());
    return 0;
  }
  if (refused != UF_MODL_ERR_NOT_EVALUATED) return refused;
  // Arcs and splines among the lines.
  inputs.clear();
  std::vector<int> curves;
  for (tag_t t : objects->items) {
    Nx_part* owner;
    int local;
    if (nx_find(t, owner, local) != 0 || owner != part) return UF_ERR_WRONG_CLASS;
    inputs.push_back(local);
    const Store_object* o = store_find(part->store, local);
    if (o->type == nx_sketch) curves.insert(curves.end(), o->properties[nx_s_geometry].ints.begin(),
                                            o->properties[nx_s_geometry].ints.end());
    else curves.push_back(local);
  }
  return nx_curved_profile(*part, curves, geometry);
}

// An extrusion or revolution of a profile: the sweep's feature in a new
// list.  `extra` is the direction (extrusion) or the axis point and
// direction (revolution); the limits are its texts.
int sweep_feature(const char* routine, const char* kind, uf_list_p_t objects, char* const* limits,
                  char* const* offsets, logical solid, const char* taper, std::vector<double> extra, int sign,
                  uf_list_p_t* features, int refused_before, int target_local = 0) {
  int refused = refused_before ? refused_before
                : !limits || !limits[0] || !limits[1] || !offsets || !offsets[0] || !offsets[1] || !features || !taper
                    ? UF_ERR_NULL_ARGUMENT
                    : 0;
  Nx_part* part = nx_work();
  if (refused == 0 && !part) refused = UF_ERR_NO_PART;
  if (refused == 0 && !nx_session().lists.count(objects)) refused = UF_ERR_BAD_VALUE;
  if (refused == 0 && !solid) refused = UF_ERR_NOT_SUPPORTED;
  // Offset sweeps are not made, tapered ones only as extrusions.
  const bool extrusion = std::strcmp(kind, "EXTRUDED") == 0;
  bool tapered = false;
  for (const char* t : {refused == 0 ? offsets[0] : "0", refused == 0 ? offsets[1] : "0"})
    if (refused == 0) refused = not_zero(*part, t);
  if (refused == 0) {
    const int flat = not_zero(*part, taper);
    if (flat == UF_MODL_ERR_NOT_EVALUATED && extrusion) tapered = true;
    else refused = flat;
  }
  std::vector<int> inputs;
  Made made;
  made.build = builder_of(kind);
  if (refused == 0) refused = profile_of(part, objects, made.geometry, inputs);
  made.geometry.insert(made.geometry.end(), extra.begin(), extra.end());
  if (refused == 0) made.texts = strings({limits[0], limits[1]});
  // An extrusion's taper is its third parameter, kept as an expression
  // whether or not it tapers; a taper's value goes into the data too, its
  // first entry marked.
  if (refused == 0 && tapered) {
    made.texts.push_back(taper);
    made.geometry[0] += made.geometry[0] < 0 ? -nx_tapered_mark : nx_tapered_mark;
  } else if (refused == 0 && extrusion) {
    made.kept_texts.push_back(taper);
  }
  tag_t feature = NULL_TAG;
  if (int s = make_feature(routine, refused, sign, kind, made, target_local, inputs, &feature)) return s;
  uf_list_s* list = new uf_list_s;
  list->items.push_back(feature);
  nx_session().lists.insert(list);
  *features = list;
  return 0;
}

// A placed feature along an axis (holes, bosses, cylindrical pockets): its
// parameters, the second of them the depth a through face replaces.
int axis_feature(const char* routine, const char* kind, int sign, std::initializer_list<const char*> texts,
                 const double* location, const double* direction, tag_t placement, tag_t thru_face, tag_t* feature) {
  bool ok = false;
  const Data geometry = placed_axis(location, direction, ok);
  return placed(routine, kind, sign, strings(texts), geometry, location && direction && all(texts), ok, placement,
                thru_face, 1, feature);
}

// The kernel's blend of a kind.
In_place blend_edges(int kind) {
  return [kind](int body, int list, const double values[2]) {
    int n_faces = 0, ifail = 0;
    BLENDS(&body, &list, &kind, values, &n_faces, &ifail);
    return ifail;
  };
}

// A count that is a whole number of 1 or more.
bool whole(double v) { return v >= 1 && v <= 10000 && v == std::floor(v); }

}  // namespace

int UF_MODL_create_block1(UF_FEATURE_SIGN sign, const double corner[3], char* edge_lengths[3], tag_t* feature) {
  std::vector<std::string> texts;
  const bool ok = corner && edge_lengths && all({edge_lengths[0], edge_lengths[1], edge_lengths[2]});
  if (ok) texts = strings({edge_lengths[0], edge_lengths[1], edge_lengths[2]});
  Data geometry;
  Nx_part* part = nx_work();
  if (ok && part) {
    Vec w[4];
    wcs_of(*part, w);
    geometry = {corner[0], corner[1], corner[2]};
    for (int k = 1; k < 4; ++k) geometry.insert(geometry.end(), w[k].begin(), w[k].end());
  }
  return primitive("UF_MODL_create_block1", sign, "BLOCK", texts, geometry, ok, ok && finite(corner, 3), feature);
}

int UF_MODL_create_cyl1(UF_FEATURE_SIGN sign, const double origin[3], const char* height, const char* diameter,
                        const double direction[3], tag_t* feature) {
  bool geometry_ok = false;
  const Data geometry = placed_axis(origin, direction, geometry_ok);
  return primitive("UF_MODL_create_cyl1", sign, "CYLINDER", strings({height, diameter}), geometry,
                   origin && direction && all({height, diameter}), geometry_ok, feature);
}

int UF_MODL_create_cone1(UF_FEATURE_SIGN sign, const double origin[3], const char* height, char* diameters[2],
                         const double direction[3], tag_t* feature) {
  bool geometry_ok = false;
  const Data geometry = placed_axis(origin, direction, geometry_ok);
  const bool ok = origin && direction && height && diameters && all({diameters[0], diameters[1]});
  return primitive("UF_MODL_create_cone1", sign, "CONE", ok ? strings({height, diameters[0], diameters[1]}) : strings({}),
                   geometry, ok, geometry_ok, feature);
}

int UF_MODL_create_sphere1(UF_FEATURE_SIGN sign, const double centre[3], const char* diameter, tag_t* feature) {
  const bool ok = centre && diameter;
  const Data geometry = ok ? Data{centre[0], centre[1], centre[2]} : Data{};
  return primitive("UF_MODL_create_sphere1", sign, "SPHERE", strings({diameter}), geometry, ok,
                   ok && finite(centre, 3), feature);
}

int UF_MODL_unite_bodies(tag_t target, tag_t tool) {
  return boolean("UF_MODL_unite_bodies", 1, "UNITE", target, tool, nullptr, nullptr);
}

int UF_MODL_subtract_bodies(tag_t target, tag_t tool, int* num_results, tag_t** results) {
  return boolean("UF_MODL_subtract_bodies", 2, "SUBTRACT", target, tool, num_results, results);
}

int UF_MODL_intersect_bodies(tag_t target, tag_t tool, int* num_results, tag_t** results) {
  return boolean("UF_MODL_intersect_bodies", 3, "INTERSECT", target, tool, num_results, results);
}

int UF_MODL_trim_body(tag_t target, tag_t tool, int direction, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_trim_body")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (direction != 0 && direction != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int body = 0;
  if (int s = body_or_feature(part, target, body)) return s;
  Vec point, normal;
  if (int s = plane_of(part, tool, point, normal)) {
    // A sheet of another surface.
    return s == UF_ERR_WRONG_CLASS ? nx_trim_by_sheet(*part, target, tool, direction, feature) : s;
  }
  const int kernel = part->kernel_of.at(body);
  if (nx_body_kind(kernel) != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
  // The side kept by the direction: the cut away half space as a box tool.
  const double m = nx_metres(*part);
  const Vec keep = direction == 1 ? normal : mul(normal, -1);
  double box_values[6];
  int ifail = 0;
  ENBXEN(&kernel, box_values, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  double reach = 0;
  for (int k = 0; k < 3; ++k) reach += std::pow((box_values[k + 3] - box_values[k]) / m, 2);
  const Vec centre{(box_values[0] + box_values[3]) / 2 / m, (box_values[1] + box_values[4]) / 2 / m,
                   (box_values[2] + box_values[5]) / 2 / m};
  // A plane that misses the body: it lies wholly on one side.
  double low = 0, high = 0;
  for (int c = 0; c < 8; ++c) {
    const Vec corner{box_values[c & 1 ? 3 : 0] / m, box_values[c & 2 ? 4 : 1] / m, box_values[c & 4 ? 5 : 2] / m};
    const double side = dot(sub(corner, point), keep);
    low = c == 0 ? side : std::min(low, side);
    high = c == 0 ? side : std::max(high, side);
  }
  if (low >= 0) return UF_MODL_ERR_TOOL_OUTSIDE;
  if (high <= 0) return UF_MODL_ERR_NO_RESULT;
  reach = std::sqrt(reach) + length(sub(centre, point)) + 1;
  const Vec foot = sub(centre, mul(keep, dot(sub(centre, point), keep)));  // on the plane
  const Vec z = mul(keep, -1), x = square_to(z), y = cross(z, x);
  int cutter = 0;
  if (int s = centred_box(foot, z, x, y, 2 * reach, 2 * reach, reach, m, &cutter)) return s;
  const Face_set before = face_set(kernel);
  // The body as it was, for the trim's suppression.
  Body_before_guard kept;
  if (int s = nx_keep_body_before(*part, body, kept.kept)) {
    nx_kernel_delete(cutter);
    return s;
  }
  std::vector<int> pieces, piece_locals, faces;
  int s = kernel_combine(2, kernel, {cutter}, pieces);
  if (s != 0) {
    nx_kernel_delete(cutter);
    return s;
  }
  if ((s = sync_pieces(*part, body, before, pieces, {}, piece_locals, faces))) return s;
  std::vector<int> parents, inputs;
  if (const int f = feature_of_body(*part, piece_locals.empty() ? 0 : piece_locals[0])) parents.push_back(f);
  Nx_part* owner;
  int local;
  if (nx_find(tool, owner, local) == 0) inputs.push_back(local);
  const int made = piece_locals.empty() ? 0 : piece_locals[0];
  *feature = nx_add_feature(*part, "TRIM_BODY", {}, parents, made, faces,
                            {point[0], point[1], point[2], keep[0], keep[1], keep[2]}, inputs);
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (made == body) nx_feature_keeps_before(*part, *feature, kept.kept);
  return 0;
}

int UF_MODL_create_fixed_dplane(const double point[3], const double normal[3], tag_t* feature) {
  if (int s = nx_enter("UF_MODL_create_fixed_dplane")) return s;
  Vec n;
  if (!point || !normal) return UF_ERR_NULL_ARGUMENT;
  if (!finite(point, 3) || !unit_of(normal, n)) return UF_ERR_BAD_VALUE;
  return bodiless("DATUM_PLANE", {point[0], point[1], point[2], n[0], n[1], n[2]},
                  feature);
}

int UF_MODL_create_fixed_daxis(const double point1[3], const double point2[3], tag_t* feature) {
  if (int s = nx_enter("UF_MODL_create_fixed_daxis")) return s;
  if (!point1 || !point2) return UF_ERR_NULL_ARGUMENT;
  if (!finite(point1, 3) || !finite(point2, 3)) return UF_ERR_BAD_VALUE;
  const Vec d = sub(vec(point2), vec(point1));
  Vec u;
  if (!unit_of(d.data(), u)) return UF_ERR_BAD_VALUE;
  return bodiless("DATUM_AXIS", {point1[0], point1[1], point1[2], u[0], u[1], u[2]},
                  feature);
}

int UF_MODL_ask_datum_axis_parms(tag_t feature, double origin[3], double direction[3]) {
  if (int s = nx_enter("UF_MODL_ask_datum_axis_parms")) return s;
  if (!origin || !direction) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  if (o->properties[nx_f_kind].text != "DATUM_AXIS") return UF_ERR_WRONG_CLASS;
  for (int k = 0; k < 3; ++k) {
    origin[k] = o->properties[nx_f_data].reals[static_cast<std::size_t>(k)];
    direction[k] = o->properties[nx_f_data].reals[static_cast<std::size_t>(3 + k)];
  }
  return 0;
}

int UF_MODL_create_uniform_scale(tag_t body, int point_option, const char* factor, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_create_uniform_scale")) return s;
  if (!factor || !feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (point_option != 1 && point_option != 2) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int local = 0;
  if (int s = body_or_feature(part, body, local)) return s;
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, {factor}, values)) return s;
  if (!(values[0] > 0)) return UF_ERR_BAD_VALUE;
  Vec w[4];
  wcs_of(*part, w);
  const Vec fixed = point_option == 2 ? w[0] : Vec{0, 0, 0};
  const double m = nx_metres(*part);
  const Vec p = mul(fixed, m);
  int transform = 0, ifail = 0, kernel = part->kernel_of.at(local);
  CREQSC(p.data(), &values[0], &transform, &ifail);
  if (ifail == 0) APPTRA(&kernel, &transform, &ifail);
  nx_kernel_delete(transform);
  if (ifail != 0) return UF_ERR_KERNEL;
  if (int s = nx_body_refresh(*part, local)) return s;
  std::vector<int> expressions, parents;
  if (const int f = feature_of_body(*part, local)) parents.push_back(f);
  if (int s = nx_feature_expressions_make(*part, {factor}, expressions)) return s;
  // A scale about a point away from the origin keeps that point.
  std::vector<int> inputs;
  if (fixed[0] != 0 || fixed[1] != 0 || fixed[2] != 0) {
    const int point = nx_add_scale_point(*part, fixed.data());
    if (point == 0) return UF_ERR_TAGS_USED_UP;
    inputs.push_back(point);
  }
  *feature =
      nx_add_feature(*part, "SCALE", expressions, parents, local, {}, {fixed[0], fixed[1], fixed[2], values[0]}, inputs);
  return *feature == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int UF_MODL_create_mirror_body(tag_t body, tag_t plane, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_create_mirror_body")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int local = 0;
  if (int s = body_or_feature(part, body, local)) return s;
  Vec point, normal;
  if (int s = plane_of(part, plane, point, normal)) return s;
  int copy = 0;
  if (int s = copy_body(part->kernel_of.at(local), &copy)) return s;
  double t[16];
  reflection(point, normal, nx_metres(*part), t);
  if (int s = transform_body(copy, t)) {
    nx_kernel_delete(copy);
    return s;
  }
  std::vector<int> parents, inputs;
  if (const int f = feature_of_body(*part, local)) parents.push_back(f);
  Nx_part* owner;
  int plane_local;
  if (nx_find(plane, owner, plane_local) == 0) {
    inputs.push_back(plane_local);
    if (store_find(part->store, plane_local)->type == nx_feature) parents.push_back(plane_local);
  }
  return new_body_feature(*part, copy, "MIRROR_BODY", {}, parents,
                          {point[0], point[1], point[2], normal[0], normal[1], normal[2]}, inputs, feature);
}

int UF_MODL_create_linear_iset(int method, const char* number_x, const char* spacing_x, const char* number_y,
                               const char* spacing_y, uf_list_p_t features, tag_t* feature) {
  Nx_part* part = nx_work();
  Vec w[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (part) wcs_of(*part, w);
  const double m = part ? nx_metres(*part) : 1;
  const Data geometry = {w[1][0], w[1][1], w[1][2], w[2][0], w[2][1], w[2][2]};
  auto transforms = [&](const std::vector<double>& v, std::vector<std::array<double, 16>>& out) {
    if (!whole(v[0]) || !whole(v[2]) || v[0] * v[2] < 2 || v[0] * v[2] > 10000) return false;
    for (int j = 0; j < static_cast<int>(v[2]); ++j)
      for (int i = 0; i < static_cast<int>(v[0]); ++i) {
        std::array<double, 16> t;
        translation(add(mul(w[1], i * v[1]), mul(w[2], j * v[3])), m, t.data());
        out.push_back(t);
      }
    return true;
  };
  const int refused = !all({number_x, spacing_x, number_y, spacing_y}) ? UF_ERR_NULL_ARGUMENT
                      : method != 0                                   ? UF_ERR_BAD_VALUE
                                                                      : 0;
  return instance_set("UF_MODL_create_linear_iset", refused, "LINEAR_ISET", features,
                      strings({number_x, spacing_x, number_y, spacing_y}), geometry, transforms, feature);
}

int UF_MODL_create_circular_iset(int method, const double origin[3], const double direction[3], const char* number,
                                 const char* angle, uf_list_p_t features, tag_t* feature) {
  Vec axis{0, 0, 1};
  const int refused = !origin || !direction || !all({number, angle})                        ? UF_ERR_NULL_ARGUMENT
                      : method != 0 || !finite(origin, 3) || !unit_of(direction, axis) ? UF_ERR_BAD_VALUE
                                                                                        : 0;
  Nx_part* part = nx_work();
  const double m = part ? nx_metres(*part) : 1;
  const Vec o = refused ? Vec{0, 0, 0} : vec(origin);
  const Data geometry = {o[0], o[1], o[2], axis[0], axis[1], axis[2]};
  auto transforms = [&](const std::vector<double>& v, std::vector<std::array<double, 16>>& out) {
    if (!whole(v[0]) || v[0] < 2 || !std::isfinite(v[1])) return false;
    for (int i = 0; i < static_cast<int>(v[0]); ++i) {
      std::array<double, 16> t;
      rotation(o, axis, i * v[1] * M_PI / 180, m, t.data());
      out.push_back(t);
    }
    return true;
  };
  return instance_set("UF_MODL_create_circular_iset", refused, "CIRCULAR_ISET", features, strings({number, angle}), geometry,
                      transforms, feature);
}

int UF_SO_create_xform_assy_ctxt(tag_t object_in_part, tag_t from_part_occ, tag_t to_part_occ, tag_t* xform) {
  (void)object_in_part;
  (void)to_part_occ;
  if (int s = nx_enter("UF_SO_create_xform_assy_ctxt")) return s;
  if (!xform) return UF_ERR_NULL_ARGUMENT;
  *xform = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  char name[257], refset[UF_ASSEM_REF_SET_NAME_LEN + 1], instance[UF_OBJ_NAME_LEN + 1];
  double origin[3], matrix[9], t[4][4];
  if (int s = UF_ASSEM_ask_component_data(from_part_occ, name, refset, instance, origin, matrix, t)) return s;
  Store_object o;
  o.type = nx_xform;
  // Origin, then the rows X, Y, Z of the rotation (its columns).
  std::vector<double> place = {t[0][3], t[1][3], t[2][3]};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) place.push_back(t[r][c]);
  o.properties = {nx_new_display(*part, nx_xform), nx_text(""), nx_reals(place.data(), 12)};
  *xform = nx_add(*part, std::move(o));
  return *xform == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int UF_WAVE_create_linked_body(tag_t body, tag_t xform, tag_t into_part, logical associative, tag_t* feature) {
  if (int s = nx_enter("UF_WAVE_create_linked_body")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part = nx_part_of_tag(into_part);
  if (!part) return UF_ERR_BAD_TAG;
  Nx_part* source;
  int source_local;
  if (int s = nx_find_kind(body, nx_body, source, source_local)) return s;
  if (source == part) return UF_ERR_WRONG_CLASS;
  if (source->store.settings.at("units").ints[0] != part->store.settings.at("units").ints[0])
    return UF_ERR_NOT_SUPPORTED;
  Nx_part* owner;
  int xform_local = 0;
  std::vector<double> place = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (xform != NULL_TAG) {
    if (int s = nx_find_kind(xform, nx_xform, owner, xform_local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    place = store_find(part->store, xform_local)->properties[nx_x_place].reals;
  }
  int copy = 0;
  if (int s = copy_body(source->kernel_of.at(source_local), &copy)) return s;
  const double m = nx_metres(*part);
  double t[16];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[4 * r + c] = place[static_cast<std::size_t>(3 + 3 * c + r)];
    t[4 * r + 3] = place[static_cast<std::size_t>(r)] * m;
  }
  t[12] = t[13] = t[14] = 0;
  t[15] = 1;
  if (int s = transform_body(copy, t)) {
    nx_kernel_delete(copy);
    return s;
  }
  Data data = place;
  data.push_back(associative ? 1 : 0);
  if (int s = new_body_feature(*part, copy, "LINKED_BODY", {}, {}, data,
                               xform_local ? std::vector<int>{xform_local} : std::vector<int>{}, feature))
    return s;
  if (associative) nx_link_record(*part, part->locals.at(*feature), *source, source_local);
  return 0;
}

int UF_MODL_create_simple_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* tip_angle, tag_t placement, tag_t thru_face,
                               tag_t* feature) {
  return axis_feature("UF_MODL_create_simple_hole", "SIMPLE_HOLE", 2, {diameter, depth, tip_angle}, location,
                      direction, placement, thru_face, feature);
}

int UF_MODL_create_c_bore_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* cbore_diameter, const char* cbore_depth,
                               const char* tip_angle, tag_t placement, tag_t thru_face, tag_t* feature) {
  return axis_feature("UF_MODL_create_c_bore_hole", "CBORE_HOLE", 2,
                      {diameter, depth, cbore_diameter, cbore_depth, tip_angle}, location, direction, placement,
                      thru_face, feature);
}

int UF_MODL_create_c_sunk_hole(const double location[3], const double direction[3], const char* diameter,
                               const char* depth, const char* csink_diameter, const char* csink_angle,
                               const char* tip_angle, tag_t placement, tag_t thru_face, tag_t* feature) {
  return axis_feature("UF_MODL_create_c_sunk_hole", "CSUNK_HOLE", 2,
                      {diameter, depth, csink_diameter, csink_angle, tip_angle}, location, direction, placement,
                      thru_face, feature);
}

int UF_MODL_create_boss(const double location[3], const double direction[3], const char* diameter,
                        const char* height, const char* taper_angle, tag_t placement, tag_t* feature) {
  return axis_feature("UF_MODL_create_boss", "BOSS", 1, {diameter, height, taper_angle}, location, direction,
                      placement, NULL_TAG, feature);
}

int UF_MODL_create_rect_slot(const double location[3], const double direction[3], const double x_direction[3],
                             const char* width, const char* depth, const char* length, tag_t placement,
                             tag_t thru_face1, tag_t thru_face2, tag_t* feature) {
  (void)thru_face2;
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  return placed("UF_MODL_create_rect_slot", "RECT_SLOT", 2, strings({width, depth, length}), geometry,
                location && direction && x_direction && all({width, depth, length}), ok, placement, thru_face1, 1,
                feature);
}

int UF_MODL_create_rect_pocket(const double location[3], const double direction[3], const double x_direction[3],
                               char* lengths[3], const char* corner_radius, const char* floor_radius,
                               const char* taper_angle, tag_t placement, tag_t* feature) {
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && lengths && all({lengths[0], lengths[1], lengths[2]}) &&
                     all({corner_radius, floor_radius, taper_angle});
  return placed("UF_MODL_create_rect_pocket", "RECT_POCKET", 2,
                given ? strings({lengths[0], lengths[1], lengths[2], corner_radius, floor_radius, taper_angle})
                      : strings({}),
                geometry, given, ok, placement, NULL_TAG, 0, feature);
}

int UF_MODL_create_cyl_pocket(const double location[3], const double direction[3], const char* diameter,
                              const char* depth, const char* floor_radius, const char* taper_angle, tag_t placement,
                              tag_t* feature) {
  return axis_feature("UF_MODL_create_cyl_pocket", "CYL_POCKET", 2, {diameter, depth, floor_radius, taper_angle},
                      location, direction, placement, NULL_TAG, feature);
}

int UF_MODL_create_rect_pad(const double location[3], const double direction[3], const double x_direction[3],
                            char* lengths[3], const char* corner_radius, const char* taper_angle, tag_t placement,
                            tag_t* feature) {
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && lengths && all({lengths[0], lengths[1], lengths[2]}) &&
                     all({corner_radius, taper_angle});
  return placed("UF_MODL_create_rect_pad", "RECT_PAD", 1,
                given ? strings({lengths[0], lengths[1], lengths[2], corner_radius, taper_angle}) : strings({}),
                geometry, given, ok, placement, NULL_TAG, 0, feature);
}

namespace {

// A groove on a cylindrical face about the axis: the face's radius after
// the axis in the data, the tool from the builder of the kind.
int groove(const char* routine, const char* kind, const double location[3], const double direction[3],
           std::initializer_list<const char*> texts, tag_t face, tag_t* feature) {
  bool ok = false;
  Data geometry = placed_axis(location, direction, ok);
  Nx_part* part = nx_work();
  int status = 0;
  if (ok && part) {
    Nx_part* owner;
    int local;
    status = nx_find_kind(face, nx_face, owner, local);
    int surface = 0, sense = 0, ifail = 0, kind_of = 0, n = 0;
    double values[11];
    if (status == 0) {
      int kernel = owner->kernel_of.at(local);
      IDSOFF(&kernel, &surface, &sense, &ifail);
      if (ifail == 0) OUTSUR(&surface, &kind_of, &n, values, &ifail);
      if (ifail != 0 || kind_of != KERNEL_SURFACE_CYLINDER) status = UF_ERR_WRONG_CLASS;
      else geometry.push_back(values[9] / nx_metres(*owner));
    }
  }
  return placed(routine, kind, 2, strings(texts), geometry, location && direction && all(texts), ok, face, NULL_TAG,
                0, feature, status);
}

}  // namespace

int UF_MODL_create_u_groove(const double location[3], const double direction[3], const char* groove_diameter,
                            const char* width, const char* corner_radius, tag_t face, tag_t* feature) {
  return groove("UF_MODL_create_u_groove", "U_GROOVE", location, direction, {groove_diameter, width, corner_radius},
                face, feature);
}

int UF_MODL_create_ball_groove(const double location[3], const double direction[3], const char* groove_diameter,
                               const char* ball_diameter, tag_t face, tag_t* feature) {
  return groove("UF_MODL_create_ball_groove", "BALL_GROOVE", location, direction, {groove_diameter, ball_diameter},
                face, feature);
}

int UF_MODL_create_rect_groove(const double location[3], const double direction[3], const char* groove_diameter,
                               const char* width, tag_t face, tag_t* feature) {
  bool ok = false;
  Data geometry = placed_axis(location, direction, ok);
  // The face's radius (a cylindrical face about the axis).
  Nx_part* part = nx_work();
  int status = 0;
  if (ok && part) {
    Nx_part* owner;
    int local;
    status = nx_find_kind(face, nx_face, owner, local);
    int surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
    double values[11];
    if (status == 0) {
      int kernel = owner->kernel_of.at(local);
      IDSOFF(&kernel, &surface, &sense, &ifail);
      if (ifail == 0) OUTSUR(&surface, &kind, &n, values, &ifail);
      if (ifail != 0 || kind != KERNEL_SURFACE_CYLINDER) status = UF_ERR_WRONG_CLASS;
      else geometry.push_back(values[9] / nx_metres(*owner));
    }
  }
  return placed("UF_MODL_create_rect_groove", "RECT_GROOVE", 2, strings({groove_diameter, width}), geometry,
                location && direction && all({groove_diameter, width}), ok, face, NULL_TAG, 0, feature, status);
}

namespace {

// The store tags of the edges of a list (0 for a tag that names none).
std::vector<double> edge_locals_of(const uf_list_s* edges) {
  std::vector<double> locals;
  if (!edges || !nx_session().lists.count(const_cast<uf_list_s*>(edges))) return locals;
  for (tag_t e : edges->items) {
    Nx_part* owner = nullptr;
    int local = 0;
    locals.push_back(nx_find(e, owner, local) == 0 ? local : 0);
  }
  return locals;
}

// Appends values to a feature's data, for its readers.
void append_feature_data(tag_t feature, const std::vector<double>& values) {
  Nx_part* part = nx_work();
  const int local = part->locals.at(feature);
  Store_object o = *store_find(part->store, local);
  auto& data = o.properties[nx_f_data].reals;
  data.insert(data.end(), values.begin(), values.end());
  nx_replace(*part, local, std::move(o));
}

}  // namespace

int UF_MODL_create_blend(const char* radius, uf_list_p_t edges, int smooth_overflow, int cliff_overflow,
                         int notch_overflow, double tolerance, tag_t* feature) {
  const int refused = !radius ? UF_ERR_NULL_ARGUMENT
                      : smooth_overflow != 0 || cliff_overflow != 0 || notch_overflow != 0 || tolerance != 0
                          ? UF_ERR_BAD_VALUE
                          : 0;
  // The blended edges (used up by the blend) after the radius: their
  // count, then their store tags.
  std::vector<double> kept = edge_locals_of(edges);
  kept.insert(kept.begin(), static_cast<double>(kept.size()));
  const int status = edge_feature(
      "UF_MODL_create_blend", refused, "BLEND", strings({radius}), edges,
      [](const std::vector<double>& v, double out[2]) {
        out[0] = v[0];
        return v[0] > 0;
      },
      nx_edge, blend_edges(1), feature);
  if (status == 0) append_feature_data(*feature, kept);
  return status;
}

int UF_MODL_create_chamfer(int subtype, const char* offset1, const char* offset2, const char* angle,
                           uf_list_p_t edges, tag_t* feature) {
  const int refused = !offset1 || !offset2 || !angle ? UF_ERR_NULL_ARGUMENT : subtype < 1 || subtype > 3 ? UF_ERR_BAD_VALUE : 0;
  // The chamfered edges (used up), kept after the subtype for its readers.
  std::vector<double> kept = edge_locals_of(edges);
  kept.insert(kept.begin(), static_cast<double>(kept.size()));
  const int status = edge_feature(
      "UF_MODL_create_chamfer", refused, "CHAMFER", strings({offset1, offset2, angle}), edges,
      [subtype](const std::vector<double>& v, double out[2]) {
        out[0] = v[0];
        out[1] = subtype == 1 ? v[0] : subtype == 2 ? v[1] : v[0] * std::tan(v[2] * M_PI / 180);
        return v[0] > 0 && out[1] > 0 && (subtype != 3 || (v[2] > 0 && v[2] < 90));
      },
      nx_edge, blend_edges(2), feature);
  // The subtype after the values, for the feature's readers.
  if (status == 0) {
    Nx_part* part = nx_work();
    const int local = part->locals.at(*feature);
    Store_object o = *store_find(part->store, local);
    o.properties[nx_f_data].reals.push_back(subtype);
    nx_replace(*part, local, std::move(o));
    append_feature_data(*feature, kept);
  }
  return status;
}

int UF_MODL_create_extrusion(uf_list_p_t objects, void* trim, const char* taper_angle, char* limits[2],
                             char* offsets[2], const double region_point[3], logical region_specified,
                             logical solid_body, const double direction[3], UF_FEATURE_SIGN sign,
                             uf_list_p_t* features) {
  (void)region_point;
  (void)region_specified;
  Vec d{0, 0, 1};
  int refused = !direction || !unit_of(direction, d) ? UF_ERR_BAD_VALUE : 0;
  std::vector<double> extra = {d[0], d[1], d[2]};
  int target_local = 0;
  if (trim && refused == 0) {
    // Trimmed to faces: their planes go with the direction; a signed
    // extrusion works on the faces' body.
    std::vector<double> planes;
    tag_t body = NULL_TAG;
    refused = nx_extrusion_trim_planes(trim, d.data(), planes, &body);
    Nx_part* owner = nullptr;
    if (refused == 0 && nx_find(body, owner, target_local) == 0 && owner == nx_work())
      extra.insert(extra.end(), planes.begin(), planes.end());
    else if (refused == 0)
      refused = UF_ERR_BAD_VALUE;
    // Faces on one or two planes are kept after them, so that an update
    // reads the planes from the faces as they are then.
    if (refused == 0 && planes[0] > 0) {
      const auto* t = static_cast<const UF_MODL_SWEEP_TRIM_object_t*>(trim);
      extra.push_back(t->trim_count);
      for (int k = 0; k < t->trim_count; ++k) {
        int face = 0;
        if (nx_find_kind(t->trim_objects[k], nx_face, owner, face) != 0 || owner != nx_work()) {
          refused = UF_ERR_BAD_VALUE;
          break;
        }
        extra.push_back(face);
      }
    }
    if (sign == 0) target_local = 0;
  }
  return sweep_feature("UF_MODL_create_extrusion", "EXTRUDED", objects, limits, offsets, solid_body, taper_angle,
                       extra, sign, features, refused, target_local);
}

int nx_sweep_extrusion(const char* routine, uf_list_p_t objects, const char* taper_angle, char* limits[2],
                       const double direction[3], int sign, uf_list_p_t* features) {
  Vec d{0, 0, 1};
  const int refused = !direction || !unit_of(direction, d) ? UF_ERR_BAD_VALUE : 0;
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  return sweep_feature(routine, "EXTRUDED", objects, limits, offsets, true, taper_angle, {d[0], d[1], d[2]}, sign,
                       features, refused);
}

int UF_MODL_create_revolution(uf_list_p_t objects, void* trim, char* limits[2], char* offsets[2],
                              const double region_point[3], logical region_specified, logical solid_body,
                              const double axis_point[3], const double direction[3], UF_FEATURE_SIGN sign,
                              uf_list_p_t* features) {
  (void)region_point;
  (void)region_specified;
  Vec a{0, 0, 1};
  const bool ok = !trim && axis_point && finite(axis_point, 3) && direction && unit_of(direction, a);
  return sweep_feature("UF_MODL_create_revolution", "REVOLVED", objects, limits, offsets, solid_body, "0",
                       ok ? std::vector<double>{axis_point[0], axis_point[1], axis_point[2], a[0], a[1], a[2]}
                          : std::vector<double>{},
                       sign, features, ok ? 0 : UF_ERR_BAD_VALUE);
}

int UF_MODL_create_face_taper(const double origin[3], const double direction[3], const char* angle, uf_list_p_t faces,
                              tag_t* feature) {
  Vec d{0, 0, 1};
  const int refused = !origin || !direction || !angle                          ? UF_ERR_NULL_ARGUMENT
                      : !finite(origin, 3) || !unit_of(direction, d) ? UF_ERR_BAD_VALUE
                                                                              : 0;
  const Vec o = refused ? Vec{0, 0, 0} : vec(origin);
  Nx_part* part = nx_work();
  const double m = part ? nx_metres(*part) : 1;
  // The tapered faces after the angle, as the blend keeps its edges; then
  // the neutral plane's point and the pull direction.
  std::vector<double> kept = edge_locals_of(faces);
  kept.insert(kept.begin(), static_cast<double>(kept.size()));
  kept.insert(kept.end(), {o[0], o[1], o[2], d[0], d[1], d[2]});
  const int status = edge_feature(
      "UF_MODL_create_face_taper", refused, "TAPER", strings({angle}), faces,
      [](const std::vector<double>& v, double out[2]) {
        out[0] = v[0] * M_PI / 180;
        return v[0] != 0 && std::fabs(v[0]) < 90;
      },
      nx_face,
      [o, d, m](int body, int list, const double values[2]) {
        const Vec point = mul(o, m);
        int ifail = 0;
        TAPFAS(&body, &list, point.data(), d.data(), &values[0], &ifail);
        return ifail;
      },
      feature);
  if (status == 0) append_feature_data(*feature, kept);
  return status;
}

int UF_MODL_create_thicken_sheet(tag_t sheet, const char* first_offset, const char* second_offset,
                                 UF_FEATURE_SIGN sign, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_create_thicken_sheet")) return s;
  if (feature) *feature = NULL_TAG;
  if (!first_offset || !second_offset || !feature) return UF_ERR_NULL_ARGUMENT;
  if (sign != UF_NULLSIGN) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int local = 0;
  if (int s = body_or_feature(part, sheet, local)) return s;
  const std::vector<std::string> texts = strings({first_offset, second_offset});
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, texts, values)) return s;
  // The solid between the sheet moved by the two offsets: the second one 0
  // (a sheet moved first is not made).
  if (values[1] != 0) return UF_MODL_ERR_NOT_EVALUATED;
  if (values[0] == 0) return UF_ERR_BAD_VALUE;
  const int kernel = part->kernel_of.at(local);
  const double offset = values[0] * nx_metres(*part);
  int solid = 0, ifail = 0;
  THICKN(&kernel, &offset, &solid, &ifail);
  if (ifail != 0) return ifail == KERNEL_BLEND_FAILED ? UF_MODL_ERR_NOT_EVALUATED : kernel_code(ifail);
  std::vector<int> expressions, parents;
  if (const int f = feature_of_body(*part, local)) parents.push_back(f);
  if (int s = nx_feature_expressions_make(*part, texts, expressions)) {
    nx_kernel_delete(solid);
    return s;
  }
  return new_body_feature(*part, solid, "THICKEN", expressions, parents, values, {local}, feature);
}

int UF_MODL_create_face_offset(const char* distance, uf_list_p_t faces, tag_t* feature) {
  Nx_part* part = nx_work();
  const double m = part ? nx_metres(*part) : 1;
  const std::vector<double> kept = nx_shell_face_data(faces);
  const int status = edge_feature(
      "UF_MODL_create_face_offset", distance ? 0 : UF_ERR_NULL_ARGUMENT, "OFFSET", strings({distance}), faces,
      [](const std::vector<double>& v, double out[2]) {
        out[0] = v[0];
        return v[0] != 0;
      },
      nx_face,
      [m](int body, int list, const double values[2]) {
        const double d = values[0] * m;
        int ifail = 0;
        OFFFAS(&body, &list, &d, &ifail);
        return ifail;
      },
      feature);
  if (status == 0) append_feature_data(*feature, kept);
  return status;
}

int UF_MODL_create_edge_blend(const UF_MODL_edge_blend_data_t* blend, tag_t* feature) {
  int refused = !blend || (blend->n_edges > 0 && !blend->edges) ? UF_ERR_NULL_ARGUMENT : 0;
  // Options 1: the radius varies along an edge (as the edge blend read
  // back says of itself); the points tell it either way.
  if (refused == 0 && ((blend->options != 0 && blend->options != 1) || !(blend->tolerance >= 0) || blend->n_edges < 1))
    refused = UF_ERR_BAD_VALUE;
  std::vector<std::string> texts;
  std::vector<int> counts;
  std::vector<double> parameters;
  uf_list_s edges;
  for (int k = 0; refused == 0 && k < blend->n_edges; ++k) {
    const UF_MODL_blend_edge_t& e = blend->edges[k];
    if (e.n_points < 1 || !e.points) {
      refused = e.n_points < 1 ? UF_ERR_BAD_VALUE : UF_ERR_NULL_ARGUMENT;
      break;
    }
    edges.items.push_back(e.edge);
    counts.push_back(e.n_points);
    for (int i = 0; i < e.n_points; ++i) {
      if (!e.points[i].radius) refused = UF_ERR_NULL_ARGUMENT;
      texts.push_back(e.points[i].radius ? e.points[i].radius : "");
      parameters.push_back(e.points[i].parameter);
    }
  }
  // The list is the layer's own for the call.
  nx_session().lists.insert(&edges);
  // After the radii: the number of edges, then per edge its store tag,
  // its number of points and their parameters.
  std::vector<double> kept;
  if (refused == 0) {
    const std::vector<double> locals = edge_locals_of(&edges);
    kept.push_back(static_cast<double>(locals.size()));
    std::size_t at = 0;
    for (std::size_t k = 0; k < locals.size(); ++k) {
      kept.push_back(locals[k]);
      kept.push_back(counts[k]);
      for (int i = 0; i < counts[k]; ++i) kept.push_back(parameters[at++]);
    }
  }
  std::vector<double> radii;
  Nx_part* part = nx_work();
  const double m = part ? nx_metres(*part) : 1;
  const int status = edge_feature(
      "UF_MODL_create_edge_blend", refused, "EDGE_BLEND", texts, &edges,
      [&radii](const std::vector<double>& v, double out[2]) {
        radii = v;
        out[0] = v[0];
        return std::all_of(v.begin(), v.end(), [](double r) { return r > 0; });
      },
      nx_edge,
      [&](int body, int list, const double*) {
        std::vector<double> metres_radii;
        for (double r : radii) metres_radii.push_back(r * m);
        int ifail = 0;
        BLENDV(&body, &list, counts.data(), parameters.data(), metres_radii.data(), &ifail);
        return ifail;
      },
      feature);
  nx_session().lists.erase(&edges);
  if (status == 0) append_feature_data(*feature, kept);
  return status;
}

int UF_MODL_create_hollow(const char* thickness, uf_list_p_t faces, tag_t* feature) {
  Nx_part* part = nx_work();
  const double m = part ? nx_metres(*part) : 1;
  const std::vector<double> kept = nx_shell_face_data(faces);
  const int status = edge_feature(
      "UF_MODL_create_hollow", thickness ? 0 : UF_ERR_NULL_ARGUMENT, "HOLLOW", strings({thickness}), faces,
      [](const std::vector<double>& v, double out[2]) {
        out[0] = v[0];
        return v[0] > 0;
      },
      nx_face,
      [m](int body, int list, const double values[2]) {
        const double t = values[0] * m;
        int ifail = 0;
        HOLLBY(&body, &list, &t, &ifail);
        return ifail;
      },
      feature);
  if (status == 0) append_feature_data(*feature, kept);
  return status;
}

int nx_change_body(Nx_part& part, tag_t target, tag_t tool, const char* kind, const std::vector<double>& data,
                   const std::function<int(int kernel, std::vector<int>& pieces)>& change, tag_t* feature) {
  *feature = NULL_TAG;
  int body = 0;
  if (int s = body_or_feature(&part, target, body)) return s;
  const int kernel = part.kernel_of.at(body);
  if (nx_body_kind(kernel) != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
  const Face_set before = face_set(kernel);
  Body_before_guard kept;
  if (int s = nx_keep_body_before(part, body, kept.kept)) return s;
  std::vector<int> pieces, piece_locals, faces;
  if (int s = change(kernel, pieces)) return s;
  if (int s = sync_pieces(part, body, before, pieces, {}, piece_locals, faces)) return s;
  const int made = piece_locals.empty() ? 0 : piece_locals[0];
  std::vector<int> parents, inputs;
  if (const int f = feature_of_body(part, made)) parents.push_back(f);
  Nx_part* owner;
  int local;
  if (nx_find(tool, owner, local) == 0) inputs.push_back(local);
  *feature = nx_add_feature(part, kind, {}, parents, made, faces, data, inputs);
  if (*feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (made == body) nx_feature_keeps_before(part, *feature, kept.kept);
  return 0;
}

int UF_MODL_create_t_slot(const double location[3], const double direction[3], const double x_direction[3],
                          const char* top_width, const char* top_depth, const char* bottom_width,
                          const char* bottom_depth, const char* length, tag_t placement, tag_t thru_face1,
                          tag_t thru_face2, tag_t* feature) {
  (void)thru_face1;
  (void)thru_face2;
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && all({top_width, top_depth, bottom_width, bottom_depth, length});
  return placed("UF_MODL_create_t_slot", "T_SLOT", 2,
                given ? strings({top_width, top_depth, bottom_width, bottom_depth, length}) : strings({}), geometry,
                given, ok, placement, NULL_TAG, 0, feature);
}

int UF_MODL_create_u_slot(const double location[3], const double direction[3], const double x_direction[3],
                          const char* width, const char* depth, const char* corner_radius, const char* length,
                          tag_t placement, tag_t thru_face1, tag_t thru_face2, tag_t* feature) {
  (void)thru_face2;
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && all({width, depth, corner_radius, length});
  return placed("UF_MODL_create_u_slot", "U_SLOT", 2, given ? strings({width, depth, corner_radius, length}) : strings({}),
                geometry, given, ok, placement, thru_face1, 1, feature);
}

int UF_MODL_create_ball_slot(const double location[3], const double direction[3], const double x_direction[3],
                             const char* ball_diameter, const char* depth, const char* length, tag_t placement,
                             tag_t thru_face1, tag_t thru_face2, tag_t* feature) {
  (void)thru_face2;
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && all({ball_diameter, depth, length});
  return placed("UF_MODL_create_ball_slot", "BALL_SLOT", 2, given ? strings({ball_diameter, depth, length}) : strings({}),
                geometry, given, ok, placement, thru_face1, 1, feature);
}

int UF_MODL_create_dove_tail_slot(const double location[3], const double direction[3], const double x_direction[3],
                                  const char* width, const char* depth, const char* angle, const char* length,
                                  tag_t placement, tag_t thru_face1, tag_t thru_face2, tag_t* feature) {
  (void)thru_face2;
  bool ok = false;
  const Data geometry = box_geometry(location, direction, x_direction, ok);
  const bool given = location && direction && x_direction && all({width, depth, angle, length});
  return placed("UF_MODL_create_dove_tail_slot", "DOVE_TAIL_SLOT", 2,
                given ? strings({width, depth, angle, length}) : strings({}), geometry, given, ok, placement,
                thru_face1, 1, feature);
}

// ---- A feature's body before it ----

namespace {

// The session tags and objects of kernel faces or edges of the part.
bool kept_objects(const Nx_part& part, const std::vector<int>& kernels,
                  std::vector<std::pair<tag_t, Store_object>>& kept, std::vector<int>& locals) {
  kept.clear();
  locals.clear();
  for (int k : kernels) {
    const auto it = part.local_of.find(k);
    if (it == part.local_of.end()) return false;
    kept.push_back({nx_session_tag(part, it->second), *store_find(part.store, it->second)});
    locals.push_back(it->second);
  }
  return true;
}

// Binds the kept faces or edges to the copy's entities of the same rank:
// a face or edge still in the part keeps its object, one gone comes back
// under its old tag.  False when one cannot be made.
bool bind_again(Nx_part& part, const std::vector<std::pair<tag_t, Store_object>>& kept,
                const std::vector<int>& locals, const std::vector<int>& kernels) {
  for (std::size_t k = 0; k < kept.size(); ++k) {
    Nx_part* owner = nullptr;
    int local = 0;
    if (nx_find(kept[k].first, owner, local) == 0 && owner == &part) {
      const auto it = part.kernel_of.find(local);
      if (it != part.kernel_of.end()) part.local_of.erase(it->second);
    } else {
      const tag_t tag = nx_add_again(part, kept[k].second, kept[k].first, k < locals.size() ? locals[k] : 0);
      if (tag == NULL_TAG) return false;
      local = part.locals.at(tag);
    }
    part.kernel_of[local] = kernels[k];
    part.local_of[kernels[k]] = local;
  }
  return true;
}

}  // namespace

int nx_keep_body_before(Nx_part& part, int body, Nx_body_before& kept) {
  kept = Nx_body_before{};
  const int kernel = part.kernel_of.at(body);
  int copy = 0;
  if (int s = copy_body(kernel, &copy)) return s;
  if (!kept_objects(part, nx_kernel_constituents(kernel, KERNEL_CLASS_FACE), kept.faces, kept.face_locals) ||
      !kept_objects(part, nx_kernel_constituents(kernel, KERNEL_CLASS_EDGE), kept.edges, kept.edge_locals) ||
      nx_kernel_constituents(copy, KERNEL_CLASS_FACE).size() != kept.faces.size() ||
      nx_kernel_constituents(copy, KERNEL_CLASS_EDGE).size() != kept.edges.size()) {
    nx_kernel_delete(copy);
    kept = Nx_body_before{};
    return UF_ERR_KERNEL;
  }
  kept.body = body;
  kept.kernel = copy;
  return 0;
}

void nx_drop_body_before(Nx_body_before& kept) {
  nx_kernel_delete(kept.kernel);
  kept = Nx_body_before{};
}

void nx_feature_keeps_before(Nx_part& part, tag_t feature, Nx_body_before& kept) {
  const auto it = part.locals.find(feature);
  if (it == part.locals.end() || kept.kernel == 0) {
    nx_drop_body_before(kept);
    return;
  }
  part.features.before[it->second] = std::move(kept);
  kept = Nx_body_before{};
}

bool nx_feature_is_boolean(const Nx_part& part, int feature) {
  const Store_object* o = store_find(part.store, feature);
  if (!o || o->type != nx_feature) return false;
  const std::string& k = o->properties[nx_f_kind].text;
  return k == "UNITE" || k == "SUBTRACT" || k == "INTERSECT";
}

// A boolean's target as it was before it serves its suppression only:
// deleting the boolean leaves the body combined, its tool body gone.
bool nx_feature_kept_before(const Nx_part& part, int feature) {
  return part.features.before.count(feature) != 0 && !nx_feature_is_boolean(part, feature);
}

int nx_restore_feature_body(Nx_part& part, int feature) {
  const auto it = part.features.before.find(feature);
  if (it == part.features.before.end()) return 0;
  if (nx_feature_is_boolean(part, feature)) {
    nx_drop_body_before(it->second);
    part.features.before.erase(it);
    return 0;
  }
  Nx_body_before& kept = it->second;
  // The body must still be the one the feature left: no later feature on
  // it (those are its children) and not united away.
  if (nx_feature_body(part, feature) != kept.body) return UF_ERR_IN_USE;
  const std::vector<int> faces = nx_kernel_constituents(kept.kernel, KERNEL_CLASS_FACE),
                         edges = nx_kernel_constituents(kept.kernel, KERNEL_CLASS_EDGE);
  if (faces.size() != kept.faces.size() || edges.size() != kept.edges.size()) return UF_ERR_KERNEL;
  const int changed = part.kernel_of.at(kept.body);
  if (!bind_again(part, kept.faces, kept.face_locals, faces) || !bind_again(part, kept.edges, kept.edge_locals, edges))
    return UF_ERR_TAGS_USED_UP;
  part.local_of.erase(changed);
  part.kernel_of[kept.body] = kept.kernel;
  part.local_of[kept.kernel] = kept.body;
  // The faces and edges the feature made go with the changed body.
  const int status = nx_body_refresh(part, kept.body);
  nx_kernel_delete(changed);
  part.features.before.erase(it);
  return status;
}

void nx_release_bodies_before(Nx_part& part) {
  for (auto& [feature, kept] : part.features.before) nx_kernel_delete(kept.kernel);
  part.features.before.clear();
  for (auto& [feature, kept] : part.features.suppressed) nx_kernel_delete(kept.kernel);
  part.features.suppressed.clear();
  for (auto& [feature, record] : part.features.suppressions)
    for (auto& [f, kept] : record.remade_before) nx_kernel_delete(kept.kernel);
  part.features.suppressions.clear();
}

bool nx_body_state_fits(const Nx_body_before& state) {
  return state.kernel != 0 && nx_kernel_constituents(state.kernel, KERNEL_CLASS_FACE).size() == state.faces.size() &&
         nx_kernel_constituents(state.kernel, KERNEL_CLASS_EDGE).size() == state.edges.size();
}

int nx_copy_body_state(const Nx_body_before& state, Nx_body_before& copy) {
  copy = Nx_body_before{};
  int kernel = 0;
  if (int s = copy_body(state.kernel, &kernel)) return s;
  if (nx_kernel_constituents(kernel, KERNEL_CLASS_FACE).size() != state.faces.size() ||
      nx_kernel_constituents(kernel, KERNEL_CLASS_EDGE).size() != state.edges.size()) {
    nx_kernel_delete(kernel);
    return UF_ERR_KERNEL;
  }
  copy = state;
  copy.kernel = kernel;
  return 0;
}

int nx_swap_body_state(Nx_part& part, Nx_body_before& state, Nx_body_before& present) {
  if (!part.kernel_of.count(state.body)) return UF_ERR_BAD_TAG;
  if (int s = nx_keep_body_before(part, state.body, present)) return s;
  const std::vector<int> faces = nx_kernel_constituents(state.kernel, KERNEL_CLASS_FACE),
                         edges = nx_kernel_constituents(state.kernel, KERNEL_CLASS_EDGE);
  if (faces.size() != state.faces.size() || edges.size() != state.edges.size()) {
    nx_drop_body_before(present);
    return UF_ERR_KERNEL;
  }
  const int changed = part.kernel_of.at(state.body);
  if (!bind_again(part, state.faces, state.face_locals, faces) ||
      !bind_again(part, state.edges, state.edge_locals, edges)) {
    nx_drop_body_before(present);
    return UF_ERR_TAGS_USED_UP;
  }
  part.local_of.erase(changed);
  part.kernel_of[state.body] = state.kernel;
  part.local_of[state.kernel] = state.body;
  const int status = nx_body_refresh(part, state.body);
  nx_kernel_delete(changed);
  state = Nx_body_before{};
  return status;
}

namespace {

// Where a group or a reference set keeps its members.
int members_of(int kind) { return kind == nx_group ? nx_p_first : kind == nx_refset ? nx_r_members : -1; }

void forget_kernel_of(Nx_part& part, int local) {
  const auto it = part.kernel_of.find(local);
  if (it == part.kernel_of.end()) return;
  part.local_of.erase(it->second);
  part.kernel_of.erase(it);
}

}  // namespace

int nx_take_body_out(Nx_part& part, int body, Nx_body_before& kept) {
  if (!part.kernel_of.count(body)) return UF_ERR_BAD_TAG;
  if (int s = nx_keep_body_before(part, body, kept)) return s;
  kept.taken_out = true;
  kept.body_tag = nx_session_tag(part, body);
  kept.body_object = *store_find(part.store, body);
  std::set<int> seen;
  const std::vector<int> users = store_users(part.store, body);
  for (int user : users) {
    const Store_object* u = store_find(part.store, user);
    if (!u || !seen.insert(user).second) continue;
    if (u->type == nx_attribute) kept.attributes.push_back({user, *u});
    const int members = members_of(u->type);
    if (members < 0) continue;
    // It leaves the group, to come back at its place.
    Store_object set = *u;
    std::vector<int>& m = set.properties[static_cast<std::size_t>(members)].ints;
    const auto at = std::find(m.begin(), m.end(), body);
    if (at == m.end()) continue;
    kept.memberships.push_back({user, static_cast<std::size_t>(at - m.begin())});
    m.erase(at);
    nx_replace(part, user, std::move(set));
  }
  const int kernel = part.kernel_of.at(body);
  // The body first: it links its faces and edges.
  forget_kernel_of(part, body);
  nx_remove(part, body);
  for (int k : {nx_b_faces, nx_b_edges})
    for (int t : kept.body_object.properties[k].ints) {
      forget_kernel_of(part, t);
      if (store_find(part.store, t)) nx_remove(part, t);
    }
  nx_kernel_delete(kernel);
  return 0;
}

int nx_put_body_back(Nx_part& part, Nx_body_before& kept) {
  if (!kept.taken_out || store_find(part.store, kept.body)) return UF_ERR_IN_USE;
  const std::vector<int> faces = nx_kernel_constituents(kept.kernel, KERNEL_CLASS_FACE),
                         edges = nx_kernel_constituents(kept.kernel, KERNEL_CLASS_EDGE);
  if (faces.size() != kept.faces.size() || edges.size() != kept.edges.size()) return UF_ERR_KERNEL;
  if (!bind_again(part, kept.faces, kept.face_locals, faces) || !bind_again(part, kept.edges, kept.edge_locals, edges))
    return UF_ERR_TAGS_USED_UP;
  Store_object o = kept.body_object;
  std::vector<int> face_locals, edge_locals;
  for (int f : faces) face_locals.push_back(part.local_of.at(f));
  for (int e : edges) edge_locals.push_back(part.local_of.at(e));
  o.properties[nx_b_faces] = nx_links(std::move(face_locals));
  o.properties[nx_b_edges] = nx_links(std::move(edge_locals));
  const tag_t tag = nx_add_again(part, std::move(o), kept.body_tag, kept.body);
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int local = part.locals.at(tag);
  if (local != kept.body) nx_features_move_body(part, kept.body, local);
  part.kernel_of[local] = kept.kernel;
  part.local_of[kept.kernel] = local;
  for (auto& [former, attribute] : kept.attributes) {
    std::vector<int>& owner = attribute.properties[nx_a_owner].ints;
    if (!owner.empty() && owner[0] == kept.body) owner[0] = local;
    nx_add_again(part, std::move(attribute), NULL_TAG, former);
  }
  for (const auto& [set, place] : kept.memberships) {
    const Store_object* o = store_find(part.store, set);
    if (!o || members_of(o->type) < 0) continue;  // gone meanwhile
    Store_object back = *o;
    std::vector<int>& m = back.properties[static_cast<std::size_t>(members_of(o->type))].ints;
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(std::min(place, m.size())), local);
    nx_replace(part, set, std::move(back));
  }
  kept = Nx_body_before{};
  return nx_body_refresh(part, local);
}

int nx_polyhedron_body(const std::vector<std::array<double, 3>>& points, const std::vector<std::vector<int>>& faces,
                       int* body, bool sheet) {
  return polyhedron(points, faces, body, sheet);
}

int nx_plane_of_tool(Nx_part* part, tag_t tool, double point[3], double normal[3]) {
  Vec p, n;
  if (int s = plane_of(part, tool, p, n)) return s;
  for (std::size_t k = 0; k < 3; ++k) {
    point[k] = p[k];
    normal[k] = n[k];
  }
  return 0;
}

// ---- A feature made again from its data ----

namespace {

int tool_operation(const Nx_part& part, int feature) {
  const Store_object* o = store_find(part.store, feature);
  const int flags = o->properties[nx_f_numbers].ints[3];
  if ((flags & nx_flag_tool) == 0 || !builder_of(o->properties[nx_f_kind].text)) return 0;
  return flags >> 1 & 3;
}

// After a replay on the body: the body must stay one piece, as it was
// when the feature was made on it; any other piece is deleted.  0, or
// UF_ERR_NOT_SUPPORTED (left to the caller's check on a copy).
int one_piece(int kernel, const std::vector<int>& pieces) {
  bool split = false;
  for (int p : pieces)
    if (p != kernel) {
      nx_kernel_delete(p);
      split = true;
    }
  return split || pieces.empty() ? UF_ERR_NOT_SUPPORTED : 0;
}

// The part's body after a feature was replayed on its kernel body: its
// faces and pieces, the feature's faces, and the body as it was before
// the feature kept for the next replay (an edge feature's edges followed
// to it first).  0 or the status.
int take_replay(Nx_part& part, int feature, int body, const Face_set& before, Body_before_guard& kept,
                bool follow_edges) {
  const int kernel = part.kernel_of.at(body);
  std::vector<int> piece_locals, faces;
  if (int s = sync_pieces(part, body, before, {kernel}, {}, piece_locals, faces)) return s;
  Store_object o = *store_find(part.store, feature);
  o.properties[nx_f_faces].ints = faces;
  nx_replace(part, feature, std::move(o));
  const auto old = part.features.before.find(feature);
  if (old != part.features.before.end()) {
    if (follow_edges) nx_edge_feature_follow(part, feature, old->second, kept.kept);
    nx_drop_body_before(old->second);
    part.features.before.erase(old);
  }
  nx_feature_keeps_before(part, nx_session_tag(part, feature), kept.kept);
  return 0;
}

}  // namespace

bool nx_feature_replayable(const Nx_part& part, int feature) { return tool_operation(part, feature) != 0; }

int nx_replay_on_kernel(const Nx_part& part, int feature, int kernel) {
  const int op = tool_operation(part, feature);
  if (op == 0) return nx_edge_feature_on_kernel(part, feature, kernel);
  std::vector<int> tools, pieces;
  if (int s = rebuild(part, feature, &tools)) return s;
  if (int s = kernel_combine(op, kernel, tools, pieces)) {
    for (int t : tools) nx_kernel_delete(t);
    return s;
  }
  return one_piece(kernel, pieces);
}

int nx_copy_kernel_body(int kernel, int* copy) { return copy_body(kernel, copy); }

bool nx_feature_made_from_values(const Nx_part& part, int feature) {
  const Store_object* o = store_find(part.store, feature);
  if (!o || o->type != nx_feature) return false;
  const std::string& kind = o->properties[nx_f_kind].text;
  // A swept feature's data is made again from its profile's curves as they
  // are now and its expressions (nx_profile_regenerate.cpp).
  if (nx_profile_feature(part, feature)) return nx_profile_made_again(part, feature);
  if (kind == "TUBE") return nx_tube_made_from_values(part, feature);
  return builder_of(kind) != nullptr &&
         o->properties[nx_f_data].reals.size() >= o->properties[nx_f_expressions].ints.size();
}

int nx_rebuild_feature_body(const Nx_part& part, int feature, int* kernel) {
  *kernel = 0;
  if (nx_tube_made_from_values(part, feature)) return nx_tube_body(part, feature, kernel);
  if (nx_sweep_made_again(part, feature)) return nx_sweep_body(part, feature, kernel);
  std::vector<int> tools;
  if (int s = rebuild(part, feature, &tools)) return s;
  return unite_pieces(tools, kernel);
}

int nx_sweep_profile(const Nx_part& part, const std::vector<int>& objects, std::vector<double>& geometry) {
  // A curve of a sketch among the objects is the sketch's (a sketch's
  // circle is kept after its sketch).
  std::set<int> in_sketches;
  for (int o : objects)
    if (const Store_object* s = store_find(part.store, o); s && s->type == nx_sketch)
      in_sketches.insert(s->properties[nx_s_geometry].ints.begin(), s->properties[nx_s_geometry].ints.end());
  uf_list_s list;
  for (int o : objects) {
    if (in_sketches.count(o)) continue;
    const tag_t tag = store_find(part.store, o) ? nx_session_tag(part, o) : NULL_TAG;
    if (tag == NULL_TAG) return UF_ERR_BAD_TAG;
    list.items.push_back(tag);
  }
  std::vector<int> inputs;
  return profile_of(&part, &list, geometry, inputs);
}

int nx_extrusion_body(const std::vector<double>& data, double m, int* kernel) {
  *kernel = 0;
  return build_extrusion(data, m, kernel);
}

int nx_replay_feature(Nx_part& part, int feature, int body) {
  const int kernel = part.kernel_of.at(body);
  const Face_set before = face_set(kernel);
  Body_before_guard kept;
  if (int s = nx_keep_body_before(part, body, kept.kept)) return s;
  if (int s = nx_replay_on_kernel(part, feature, kernel)) return s;
  return take_replay(part, feature, body, before, kept, true);
}

namespace {

int boolean_operation(const Nx_part& part, int feature) {
  const std::string& k = store_find(part.store, feature)->properties[nx_f_kind].text;
  return k == "UNITE" ? 1 : k == "SUBTRACT" ? 2 : k == "INTERSECT" ? 3 : 0;
}

}  // namespace

int nx_boolean_on_kernel(const Nx_part& part, int feature, int kernel, int tool) {
  const int op = boolean_operation(part, feature);
  if (op == 0) {
    nx_kernel_delete(tool);
    return UF_ERR_NOT_SUPPORTED;
  }
  std::vector<int> pieces;
  if (int s = kernel_combine(op, kernel, {tool}, pieces)) {
    nx_kernel_delete(tool);
    return s;
  }
  return one_piece(kernel, pieces);
}

int nx_replay_boolean(Nx_part& part, int feature, int body, int tool) {
  const int kernel = part.kernel_of.at(body);
  const Face_set before = face_set(kernel);
  Body_before_guard kept;
  if (int s = nx_keep_body_before(part, body, kept.kept)) {
    nx_kernel_delete(tool);
    return s;
  }
  if (int s = nx_boolean_on_kernel(part, feature, kernel, tool)) return s;
  return take_replay(part, feature, body, before, kept, false);
}
