// Kernel surfaces and sheet bodies of psurfaces and analytic surfaces.
#include "psbody/geometry/ps_sheets.h"

#include <algorithm>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "math/knots.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/run_state.h"

namespace {

// The full kernel knot vector of one direction of a psurface.
std::vector<double> surface_knots(const PSURFACE* s, bool u) {
  // Columns of the pole net go with u and rows with v; the same pairing holds in patch_bounds and
  // reoriented_psurface.
  const int n = u ? s->ncols : s->nrows, p = u ? s->degree_u : s->degree_v;
  const double* stored = u ? s->uknots : s->vknots;
  const int count = n + p - 1;
  std::vector<double> inner(count > 0 ? count : 0);
  if (s->form == 'n' && stored) {
    for (int i = 0; i < count; ++i) inner[i] = stored[i];
  } else if (count > 0) {
    make_uniform_knots(p, count, inner.data());
  }
  std::vector<double> knots;
  if (count <= 0) return knots;
  // As for curves, the stored knots lack one value at each end, so the end values are doubled: 0 0
  // 1 1 becomes 0 0 0 1 1 1. A non-positive count gives an empty vector.
  knots.push_back(inner.front());
  knots.insert(knots.end(), inner.begin(), inner.end());
  knots.push_back(inner.back());
  return knots;
}

// The patch boundaries of one direction: the ends and every interior break
// value of full multiplicity.
std::vector<double> patch_bounds(const PSURFACE* s, bool u) {
  const int n = u ? s->ncols : s->nrows, p = u ? s->degree_u : s->degree_v;
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  if (s->form == 'n' && (u ? s->uknots : s->vknots)) {
    // A knot repeated p times lets the surface crease there, so it has to become a patch boundary.
    // For p = 2, stored knots 0 0 1 1 2 3 3 have multiplicities 2 2 1 2 and give the bounds 0, 1,
    // 3. With degree 1 every interior knot qualifies.
    knot_multiplicities(u ? s->uknots : s->vknots, n + p - 1, &count, &values, &mults);
  } else {
    uniform_knot_multiplicities(p, n, &count, &values, &mults);
  }
  std::vector<double> bounds;
  for (int i = 0; i < count; ++i)
    if (i == 0 || i == count - 1 || mults[i] == p) bounds.push_back(values[i]);
  // The two arrays come from the multiplicity routines and belong to this function once they are
  // filled.
  gco_free(values);
  gco_free(mults);
  return bounds;
}

// The kernel curve of the iso curve of the patch (direction 1 fixes u, 2
// fixes v) at the normalised parameter, with its end points.
int iso_curve_to_ps(const PSURFACE* patch, int direction, double t, int* tag, double ends[6], char* dead) {
  PCURVE* iso = nullptr;
  if (psurface_iso_curve(patch, direction, t, 1, &iso) != 0 || !iso)
    return log_error_fail("Error in Parasolid surface edge definition\n");
  // The ends are read before the collapse test and the conversion, so a collapsed curve still
  // gives the caller its points. They are in GCO units; point_to_ps does the scaling.
  get_pcurve_end_points(iso, ends);
  // A curve whose poles lie within the kernel's resolution of its first
  // collapses to a point: no curve is made for it.
  bool point = true;
  // The poles are compared in GCO units, hence the factor of the scale. The origin can be left out
  // because only differences are used, and a curve with a single pole counts as a point.
  const double resolution = 1e-8 * run_settings.scale;
  for (int i = 1; i < iso->npoints && point; ++i) {
    const double d[3] = {iso->poles[i][0] - iso->poles[0][0], iso->poles[i][1] - iso->poles[0][1],
                         iso->poles[i][2] - iso->poles[0][2]};
    point = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= resolution * resolution;
  }
  if (point) {
    free_pcurve(&iso);
    *tag = 0;
    *dead = 1;
    // Collapse is a success: the tag 0 and the dead mark tell describe_sheet to leave the edge out
    // and merge its ends.
    return 0;
  }
  const int r = pcurve_to_ps(iso, 1, tag);
  free_pcurve(&iso);
  if (r != 0) return log_error_fail("Error in Parasolid surface edge creation\n");
  return 0;
}

int point_to_ps(const double p[3], int* tag) {
  if (create_ps_point(p, tag) != 0) return log_error_fail("Error in Parasolid surface vertex creation\n");
  return 0;
}

// How the sides of the patch grid meet. A closed shape shares its first and last grid line in that
// direction; collapsed is laid out like open, but its first u side is a single point.
enum class Shape { open, vclosed, uclosed, collapsed };

// The topology of a patch grid: the description for CRTOBY and where each
// grid entity is in it.
struct Sheet_topology {
  // The arrays run in parallel by index, and an id is its index plus 1. Children are given as ids,
  // not indexes, because loops need a sign for the direction of an edge and 0 could not carry one.
  std::vector<int> classes, ids;
  std::vector<std::vector<int>> children;
  int rubber_face = 0;                   // index of the rubber face
  std::vector<int> faces;                // index per patch
  // Both arrays span the whole grid curve numbering, so each holds -1 at the places of the other
  // kind as well as at dead curves.
  std::vector<int> u_edges, v_edges;     // index per grid curve (-1 unused)
  std::vector<int> vertices;             // index per grid point (-1 unused)
  // Adding can move the children vectors, so no reference into them may be held across a call.
  int add(int type) {
    classes.push_back(type);
    ids.push_back(static_cast<int>(ids.size()) + 1);
    children.emplace_back();
    return static_cast<int>(ids.size()) - 1;
  }
};

// Numbers the curves and points of A rows in v by B columns in u. Curves along u come first, then
// those along v, and a closed direction wraps its last line onto the first. Open with A = 2 and B
// = 3, U runs 0 to 8, V runs 9 to 16 and there are 12 points; closed in v, U(2, k) is U(0, k) and
// 14 curves remain.
struct Grid_layout {
  int A = 0, B = 0;
  bool uc = false, vc = false;
  int u_rows() const { return vc ? A : A + 1; }
  int v_cols() const { return uc ? B : B + 1; }
  int p_cols() const { return uc ? B : B + 1; }
  int U(int r, int k) const { return (vc ? r % A : r) * B + k; }
  int V(int r, int k) const { return u_rows() * B + r * v_cols() + (uc ? k % B : k); }
  int P(int r, int k) const { return (vc ? r % A : r) * p_cols() + (uc ? k % B : k); }
  int n_edges() const { return u_rows() * B + A * v_cols(); }
  int n_points() const { return u_rows() * p_cols(); }
};

// The description of the grid in the shape.  A grid curve that collapses
// to a point (dead, by grid curve index) is no edge: its two ends are one
// vertex and the loops pass over it.
Sheet_topology describe_sheet(const Grid_layout& g, Shape shape, const std::vector<char>& dead) {
  Sheet_topology t;
  const int A = g.A, B = g.B;
  // The body has to be the first entity, since build_sheet takes the tag at index 0 as the sheet.
  const int body = t.add(KERNEL_CLASS_BODY);
  const int shell = t.add(KERNEL_CLASS_SHELL);
  t.children[body] = {t.ids[shell]};
  t.faces.resize(A * B);
  for (int f = 0; f < A * B; ++f) t.faces[f] = t.add(KERNEL_CLASS_FACE);
  // The rubber face closes the grid into a complete shell for CRTOBY. It gets no surface and is
  // pierced away once the patches have their geometry.
  t.rubber_face = t.add(KERNEL_CLASS_FACE);
  std::vector<int> loops(A * B);
  for (int f = 0; f < A * B; ++f) loops[f] = t.add(KERNEL_CLASS_LOOP);
  // A sheet closed in one direction is a tube with two separate rims, so its rubber face needs one
  // loop for each; otherwise there is a single outer boundary.
  const int rubber_loops = shape == Shape::vclosed || shape == Shape::uclosed ? 2 : 1;
  std::vector<int> rubber(rubber_loops);
  for (int& l : rubber) l = t.add(KERNEL_CLASS_LOOP);
  // The vertices that dead curves join: each class is its first point.
  std::vector<int> root(g.n_points());
  for (int p = 0; p < g.n_points(); ++p) root[p] = p;
  auto find = [&](int p) {
    while (root[p] != p) p = root[p] = root[root[p]];
    return p;
  };
  // The lower index becomes the root, so the vertex of a merged group stands at its first grid
  // point and takes that point's geometry. With A = 2 and the first u side dead, P(0, 0), P(1, 0)
  // and P(2, 0) share vertex place 0.
  auto join = [&](int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) root[std::max(a, b)] = std::min(a, b);
  };
  auto is_dead = [&](int index) { return index < static_cast<int>(dead.size()) && dead[index]; };
  for (int r = 0; r < g.u_rows(); ++r)
    for (int k = 0; k < B; ++k)
      if (is_dead(g.U(r, k))) join(g.P(r, k), g.P(r, k + 1));
  for (int r = 0; r < A; ++r)
    for (int k = 0; k < g.v_cols(); ++k)
      if (is_dead(g.V(r, k))) join(g.P(r, k), g.P(r + 1, k));
  // Edges: the grid curves that are used.
  t.u_edges.assign(g.n_edges(), -1);
  // The edge arrays are indexed by U and V alike, so both get the full size.
  t.v_edges.assign(g.n_edges(), -1);
  for (int r = 0; r < g.u_rows(); ++r)
    for (int k = 0; k < B; ++k)
      if (!is_dead(g.U(r, k))) t.u_edges[g.U(r, k)] = t.add(KERNEL_CLASS_EDGE);
  for (int r = 0; r < A; ++r)
    for (int k = 0; k < g.v_cols(); ++k)
      if (!is_dead(g.V(r, k))) t.v_edges[g.V(r, k)] = t.add(KERNEL_CLASS_EDGE);
  t.vertices.assign(g.n_points(), -1);
  for (int r = 0; r < g.u_rows(); ++r)
    for (int k = 0; k < g.p_cols(); ++k)
      if (find(g.P(r, k)) == g.P(r, k)) t.vertices[g.P(r, k)] = t.add(KERNEL_CLASS_VERTEX);
  auto vid = [&](int r, int k) { return t.ids[t.vertices[find(g.P(r, k))]]; };
  // A use of the grid curve in a loop, passed over when it is dead.
  auto use_u = [&](std::vector<int>& loop, int r, int k, int sign) {
    if (!is_dead(g.U(r, k))) loop.push_back(sign * t.ids[t.u_edges[g.U(r, k)]]);
  };
  auto use_v = [&](std::vector<int>& loop, int r, int k, int sign) {
    if (!is_dead(g.V(r, k))) loop.push_back(sign * t.ids[t.v_edges[g.V(r, k)]]);
  };
  // The shell, faces and loops.
  for (int f = 0; f < A * B; ++f) t.children[shell].push_back(t.ids[t.faces[f]]);
  t.children[shell].push_back(t.ids[t.rubber_face]);
  for (int f = 0; f < A * B; ++f) t.children[t.faces[f]] = {t.ids[loops[f]]};
  for (int l : rubber) t.children[t.rubber_face].push_back(t.ids[l]);
  for (int j = 0; j < A; ++j)
    for (int k = 0; k < B; ++k) {
      // Every entity has been added by now, so this reference into children stays valid.
      std::vector<int>& loop = t.children[loops[j * B + k]];
      // The loop runs round the patch in the u, v plane: along the low v side, up the high u side,
      // then back along the other two. A curve between two patches is thus used once in each sign,
      // as a closed shell needs.
      use_u(loop, j, k, 1);
      use_v(loop, j, k + 1, 1);
      use_u(loop, j + 1, k, -1);
      use_v(loop, j, k, -1);
    }
  switch (shape) {
    case Shape::open:
    case Shape::collapsed: {
      std::vector<int>& loop = t.children[rubber[0]];
      // The rubber loop uses each outer curve with the sign opposite to its patch's, and the
      // reversed sides are walked backwards so that the edges join head to tail.
      for (int r = 0; r < A; ++r) use_v(loop, r, 0, 1);
      for (int k = 0; k < B; ++k) use_u(loop, A, k, 1);
      for (int r = A - 1; r >= 0; --r) use_v(loop, r, B, -1);
      for (int k = B - 1; k >= 0; --k) use_u(loop, 0, k, -1);
      break;
    }
    case Shape::vclosed:
      // The rows join up in v, which leaves the first and last u sides as the rims, one loop each.
      for (int r = 0; r < A; ++r) use_v(t.children[rubber[0]], r, 0, 1);
      for (int r = A - 1; r >= 0; --r) use_v(t.children[rubber[1]], r, B, -1);
      break;
    case Shape::uclosed:
      // The columns join up in u, so the rims are the last and first v sides.
      for (int k = 0; k < B; ++k) use_u(t.children[rubber[0]], A, k, 1);
      for (int k = B - 1; k >= 0; --k) use_u(t.children[rubber[1]], 0, k, -1);
      break;
  }
  // Edge ends.
  for (int r = 0; r < g.u_rows(); ++r)
    for (int k = 0; k < B; ++k)
      if (t.u_edges[g.U(r, k)] >= 0) t.children[t.u_edges[g.U(r, k)]] = {vid(r, k), vid(r, k + 1)};
  for (int r = 0; r < A; ++r)
    for (int k = 0; k < g.v_cols(); ++k)
      if (t.v_edges[g.V(r, k)] >= 0) t.children[t.v_edges[g.V(r, k)]] = {vid(r, k), vid(r + 1, k)};
  return t;
}

// The CHCKEN step of a sheet: 0 to keep it, -1 to drop it.
int check_sheet(int body, Shape shape) {
  if (run_settings.parasolid.nocheck) return 0;
  const int zero = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  CHCKEN(&body, &zero, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in checking of sheet body\n", ifail);
  // No fault keeps the sheet and more than one drops it. A single fault is read to see which it
  // is, because the checker's own failure says nothing about the sheet and is let through with the
  // run's error flag set.
  if (count == 0) return 0;
  if (count > 1) return log_error_fail("Sheet body creation - CHCKEN gives %d errors \n", count);
  int token = 0;
  const int one = 1;
  GTINLI(&tokens, &one, &one, &token, &ifail);
  if (ifail != 0) {
    if (shape == Shape::collapsed) return log_error_fail("Sheet body creation - CHCKEN gives error\n");
    return log_error_fail("Sheet body creation - CHCKEN gives 1 error\n");
  }
  if (token != KERNEL_FAULT_CHECKER_FAILED) return log_error_fail("Sheet body creation - CHCKEN gives error %d\n", token);
  log_error("Error in checker for this sheet body - checker failure\n");
  log_error("Continuing with processing for this sheet body ...\n");
  run_error_flag = 1;
  return 0;
}

// Makes the sheet of the grid in the shape: the description through
// CRTOBY, the geometry attached, the rubber face pierced, the check.
int build_sheet(const Grid_layout& g, Shape shape, const std::vector<int>& patches, const std::vector<int>& curves,
                const std::vector<int>& points, const std::vector<char>& dead, int* body) {
  const Sheet_topology t = describe_sheet(g, shape, dead);
  const int n = static_cast<int>(t.ids.size());
  int classes = 0, ids = 0, children = 0;
  std::vector<int> child_lists(n, 0);
  for (int i = 0; i < n; ++i) {
    // Entities without children, such as the vertices, keep a 0 in the list of child lists.
    if (t.children[i].empty()) continue;
    if (create_ps_int_list(t.children[i].data(), static_cast<int>(t.children[i].size()), &child_lists[i]) != 0)
      return -1;
  }
  // The three lists must keep the same order and length, as the kernel matches class, id and
  // children by position.
  if (create_ps_int_list(t.classes.data(), n, &classes) != 0 || create_ps_int_list(t.ids.data(), n, &ids) != 0 ||
      create_ps_tag_list(child_lists.data(), n, &children) != 0)
    return -1;
  const int option = KERNEL_CREATE_SHEET;
  int tag_list = 0, state = 0, failing = 0, ifail = 0;
  CRTOBY(&option, &classes, &ids, &children, &tag_list, &state, &failing, &ifail);
  // The returned state is tested as well as the failure code, since a call can succeed and still
  // report a topology that is not valid.
  if (ifail != 0 || state != KERNEL_STATE_OK) return log_error_fail("CRTOBY error %d ret code %d\n", ifail, state);
  std::vector<int> tags(n);
  const int one = 1;
  // The tags are read in the order of the description, so an index in t is also the index of its
  // tag.
  GTTGLI(&tag_list, &one, &n, tags.data(), &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading list of topology tags\n", ifail);
  const int sense = 1;
  for (std::size_t f = 0; f < t.faces.size(); ++f) {
    ATTGEO(&tags[t.faces[f]], &patches[f], &sense, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in attaching surface patch to face\n", ifail);
  }
  // Curve tags are stored by the shared grid numbering, so the same index c serves both edge
  // arrays; entries of -1 are skipped.
  for (const std::vector<int>* edges : {&t.u_edges, &t.v_edges})
    for (std::size_t c = 0; c < edges->size(); ++c) {
      if ((*edges)[c] < 0) continue;
      ATTGEO(&tags[(*edges)[c]], &curves[c], &sense, &ifail);
      if (ifail != 0) return log_error_fail("Error %d in attaching curve to edge\n", ifail);
    }
  for (std::size_t p = 0; p < t.vertices.size(); ++p) {
    if (t.vertices[p] < 0) continue;
    ATTGEO(&tags[t.vertices[p]], &points[p], &sense, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in attaching point to vertex\n", ifail);
  }
  *body = tags[0];
  // Piercing comes after the geometry is attached and turns the closed shell into an open sheet.
  // The check follows because it has to see the finished sheet.
  PIERCE(&tags[t.rubber_face], &ifail);
  if (ifail != 0) {
    *body = -1;
    if (shape == Shape::vclosed) return log_error_fail("Error %d in removing vclosed rubber face\n", ifail);
    if (shape == Shape::uclosed) return log_error_fail("Error %d in removing uclosed rubber face\n", ifail);
    return log_error_fail("Error %d in removing rubber face\n", ifail);
  }
  if (check_sheet(*body, shape) != 0) {
    *body = -1;
    return -1;
  }
  return 0;
}

// Gives null for an id out of range, an empty slot or another entity type, so callers need only
// one test.
const PSURFACE* psurface_of(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != GCO_PSURFACE) return nullptr;
  return static_cast<const PSURFACE*>(slot.entity);
}

int sheet_of_record(PSURFACE* s, int id, Shape shape, int* body) {
  *body = -1;
  if (!s) return -1;
  Grid_layout g;
  // The wrap flags must be set before the grid is used, and they must equal those passed to the
  // patch maker, or the two would number curves and points differently.
  g.uc = shape == Shape::uclosed;
  g.vc = shape == Shape::vclosed;
  std::vector<int> patches, curves, points;
  std::vector<char> dead;
  if (create_psurface_patches_ps(s, g.uc, g.vc, &g.B, &g.A, &patches, &curves, &points, &dead) != 0)
    return log_error_fail("Error in creation of surface patches for sheet surface id %d\n", id);
  // The marker means that the single patch entry is already a sheet body, not a surface, so no
  // topology is built.
  if (g.A == 1 && g.B == 1 && curves.size() == 1 && curves[0] == PS_SHEET_MADE_DIRECTLY) {
    *body = patches[0];
    return 0;
  }
  if (shape == Shape::collapsed)
    for (int r = 0; r < g.A; ++r) dead[g.V(r, 0)] = 1;
  if (build_sheet(g, shape, patches, curves, points, dead, body) != 0) {
    *body = -1;
    return -1;
  }
  return 0;
}

// A copy of the psurface with its directions exchanged (transpose) and
// then turned (rev_u, rev_v): the same points, the pole net rearranged.
PSURFACE* reoriented_psurface(const PSURFACE* s, bool transpose, bool rev_u, bool rev_v) {
  auto knots_of = [&](bool u) {
    const int n = u ? s->ncols : s->nrows, p = u ? s->degree_u : s->degree_v;
    const double* stored = u ? s->uknots : s->vknots;
    std::vector<double> k(n + p - 1 > 0 ? n + p - 1 : 0);
    if (s->form == 'n' && stored) {
      for (std::size_t i = 0; i < k.size(); ++i) k[i] = stored[i];
    } else if (!k.empty()) {
      make_uniform_knots(p, static_cast<int>(k.size()), k.data());
    }
    return k;
  };
  auto mirror = [](std::vector<double>& k) {
    if (k.empty()) return;
    const double a = k.front(), b = k.back();
    std::vector<double> m(k.size());
    // The mirror keeps the range in place: 0 0 1 3 3 becomes 0 0 2 3 3.
    for (std::size_t i = 0; i < k.size(); ++i) m[i] = a + b - k[k.size() - 1 - i];
    k.swap(m);
  };
  int nc = s->ncols, nr = s->nrows, du = s->degree_u, dv = s->degree_v;
  std::vector<double> uk = knots_of(true), vk = knots_of(false);
  auto pole = [&](int r, int c) { return s->rows[r][c]; };
  // The net holds pointers to the poles, so the rearranging moves no coordinates; they are copied
  // once at the end.
  std::vector<const double*> net(static_cast<std::size_t>(nc) * nr);
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) net[r * nc + c] = pole(r, c);
  // The exchange comes first, so rev_u and rev_v refer to the directions of the new surface. The
  // counts, degrees and knots must be swapped together with the net.
  if (transpose) {
    std::vector<const double*> t(net.size());
    for (int r = 0; r < nr; ++r)
      for (int c = 0; c < nc; ++c) t[c * nr + r] = net[r * nc + c];
    net.swap(t);
    std::swap(nc, nr);
    std::swap(du, dv);
    std::swap(uk, vk);
  }
  if (rev_u) {
    for (int r = 0; r < nr; ++r) std::reverse(net.begin() + r * nc, net.begin() + (r + 1) * nc);
    mirror(uk);
  }
  if (rev_v) {
    for (int r = 0; r < nr / 2; ++r)
      std::swap_ranges(net.begin() + r * nc, net.begin() + (r + 1) * nc, net.begin() + (nr - 1 - r) * nc);
    mirror(vk);
  }
  std::vector<double> poles;
  poles.reserve(net.size() * 4);
  // Four values are taken for each pole, rational or not. The origin is passed on separately, so
  // it is not added to the poles here.
  for (const double* q : net) poles.insert(poles.end(), q, q + 4);
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, nc, nr, poles.data(), s->aux_value, uk.data(), vk.data(),
                         s->origin, 0, 0, static_cast<int>(s->rational), 0, 0, 0, 0);
}

}  // namespace

int psurface_to_ps(const PSURFACE* s, int* tag) {
  if (!s || !s->rows || s->ncols < 1 || s->nrows < 1) return -1;
  const std::vector<double> uk = surface_knots(s, true), vk = surface_knots(s, false);
  const int dim = s->rational ? 4 : 3;
  const double scale = run_settings.scale;
  std::vector<double> poles;
  poles.reserve(static_cast<std::size_t>(s->ncols) * s->nrows * dim);
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      // Poles go row by row with u running fastest. The origin is added before the scaling, while
      // a weight is passed as it is.
      for (int m = 0; m < 3; ++m) poles.push_back((s->rows[r][c][m] + s->origin[m]) / scale);
      if (dim == 4) poles.push_back(s->rows[r][c][3]);
    }
  const int ou = s->degree_u + 1, ov = s->degree_v + 1, nu = s->ncols, nv = s->nrows, zero = 0;
  int form = 0, ifail = 0;
  CRBSPS(&dim, &ou, &ov, &nu, &nv, poles.data(), uk.data(), vk.data(), &zero, &form, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of surface\n", ifail);
  return 0;
}

// Takes the tag of a surface already made and has the kernel build the sheet on it.
int psurface_to_ps_sheet(int surface, int* body) {
  const int zero = 0;
  int state = 0, ifail = 0;
  CRBYGE(&surface, &zero, nullptr, &state, body, &ifail);
  if (ifail != 0) return log_error_fail("Error in conversion of surface as sheet body - error %d\n", ifail);
  return 0;
}

int create_psurface_patches_ps(PSURFACE* s, int uclosed, int vclosed, int* B_out, int* A_out,
                               std::vector<int>* patches, std::vector<int>* edges, std::vector<int>* vertices,
                               std::vector<char>* collapsed) {
  std::vector<char> unused;
  // The reference gives the code below a vector to write to even when the caller does not ask for
  // the collapse marks.
  std::vector<char>& dead = collapsed ? *collapsed : unused;
  if (!s) return -1;
  std::vector<double> ub = patch_bounds(s, true), vb = patch_bounds(s, false);
  if (ub.size() < 2 || vb.size() < 2) return -1;
  int B = static_cast<int>(ub.size()) - 1, A = static_cast<int>(vb.size()) - 1;
  // With a single row in a closed direction, each face would have the same edge on two of its
  // sides. A boundary halfway separates them: 0, 1 becomes 0, 0.5, 1. One patch in all is left
  // alone, as it is tried directly below.
  if (vclosed && A == 1 && B > 1) {
    vb.insert(vb.begin() + 1, 0.5 * (vb[0] + vb[1]));
    A = 2;
  }
  if (uclosed && B == 1 && A > 1) {
    ub.insert(ub.begin() + 1, 0.5 * (ub[0] + ub[1]));
    B = 2;
  }
  patches->clear();
  edges->clear();
  vertices->clear();
  dead.clear();
  // A single patch is first tried as a sheet straight from its surface. If that fails, its error
  // lines remain and the patch goes through the grid like the others.
  if (A == 1 && B == 1) {
    int surface = 0, body = 0;
    if (psurface_to_ps(s, &surface) == 0 && psurface_to_ps_sheet(surface, &body) == 0) {
      *B_out = *A_out = 1;
      patches->push_back(body);
      edges->push_back(PS_SHEET_MADE_DIRECTLY);
      return 0;
    }
  }
  Grid_layout g;
  g.A = A;
  g.B = B;
  g.uc = uclosed != 0;
  g.vc = vclosed != 0;
  patches->assign(A * B, 0);
  edges->assign(g.n_edges(), 0);
  vertices->assign(g.n_points(), 0);
  dead.assign(g.n_edges(), 0);
  PSURFACE* source = s;
  for (int j = 0; j < A; ++j) {
    PSURFACE* row = source;
    // The v trim is done once per row and the u trim on a copy of that row for each patch. With
    // one row or one column the pointer is borrowed instead, which is why each free first compares
    // it with the level above.
    if (A > 1) {
      row = copy_psurface(&source);
      if (!row || trim_surface_v_range(row, vb[j], vb[j + 1]) != 0) {
        if (row) free_psurface(&row);
        return log_error_fail("Error in surface vtrim for patch creation\n");
      }
    }
    for (int k = 0; k < B; ++k) {
      PSURFACE* patch = row;
      if (B > 1) {
        patch = copy_psurface(&row);
        if (!patch || trim_surface_u_range(patch, ub[k], ub[k + 1]) != 0) {
          if (patch) free_psurface(&patch);
          if (row != source) free_psurface(&row);
          return log_error_fail("Error in surface utrim for patch creation\n");
        }
      }
      int r = psurface_to_ps(patch, &(*patches)[j * B + k]);
      if (r != 0) r = log_error_fail("Error in Parasolid surface patch creation\n");
      double ends[6];
      // In a closed direction the last line is the first one again and is already made. Otherwise
      // the last column adds its far side, so that each grid curve and point is made exactly once.
      const bool last_col = k == B - 1 && !uclosed;
      if (r == 0) r = iso_curve_to_ps(patch, 2, 0, &(*edges)[g.U(j, k)], ends, &dead[g.U(j, k)]);
      if (r == 0) r = point_to_ps(ends, &(*vertices)[g.P(j, k)]);
      if (r == 0 && last_col) r = point_to_ps(ends + 3, &(*vertices)[g.P(j, k + 1)]);
      // Only the last row makes its upper curves; for the other rows they are the lower curves of
      // the next row.
      if (r == 0 && j == A - 1 && !vclosed) {
        r = iso_curve_to_ps(patch, 2, 1, &(*edges)[g.U(A, k)], ends, &dead[g.U(A, k)]);
        if (r == 0) r = point_to_ps(ends, &(*vertices)[g.P(A, k)]);
        if (r == 0 && last_col) r = point_to_ps(ends + 3, &(*vertices)[g.P(A, k + 1)]);
      }
      if (r == 0) r = iso_curve_to_ps(patch, 1, 0, &(*edges)[g.V(j, k)], ends, &dead[g.V(j, k)]);
      if (r == 0 && last_col) r = iso_curve_to_ps(patch, 1, 1, &(*edges)[g.V(j, k + 1)], ends, &dead[g.V(j, k + 1)]);
      // Each step above runs only while r is 0, so a failure falls through to here and the patch
      // is freed on both paths.
      if (patch != row) free_psurface(&patch);
      if (r != 0) {
        if (row != source) free_psurface(&row);
        return -1;
      }
    }
    if (row != source) free_psurface(&row);
  }
  *B_out = B;
  *A_out = A;
  return 0;
}

namespace {

int sheet_of_shape(GCO_block_struct* block, int id, Shape shape, int* body) {
  return sheet_of_record(const_cast<PSURFACE*>(psurface_of(block, id)), id, shape, body);
}

}  // namespace

int create_ps_sheet_vclosed(GCO_block_struct* block, int id, int* body) {
  return sheet_of_shape(block, id, Shape::vclosed, body);
}

int create_ps_sheet_uclosed(GCO_block_struct* block, int id, int* body) {
  return sheet_of_shape(block, id, Shape::uclosed, body);
}

int create_ps_sheet_degenerate(GCO_block_struct* block, int id, int side, int uclosed, int vclosed, int* body) {
  *body = -1;
  // A collapsed side is handled only on a surface that is open in both directions.
  if (side < 1 || side > 4 || uclosed || vclosed) return -1;
  if (side == 1) return sheet_of_shape(block, id, Shape::collapsed, body);
  // Another side: the surface rearranged so that the side is its first u
  // side, its normal kept.
  const PSURFACE* s = psurface_of(block, id);
  if (!s) return -1;
  // Turning both directions, or exchanging them and turning one, keeps the normal. Side 2 comes
  // first by reversing u, with v reversed to match. Side 3 comes first by the exchange alone, with
  // v then reversed. Side 4 becomes the last u side by the exchange, and reversing u brings it to
  // the front.
  PSURFACE* copy = side == 2 ? reoriented_psurface(s, false, true, true)
                   : side == 3 ? reoriented_psurface(s, true, false, true)
                               : reoriented_psurface(s, true, true, false);
  const int r = sheet_of_record(copy, id, Shape::collapsed, body);
  if (copy) free_psurface(&copy);
  return r;
}

int create_ps_sheet_patches(GCO_block_struct* block, int id, int* body) {
  *body = -1;
  auto* s = const_cast<PSURFACE*>(psurface_of(block, id));
  if (!s) return -1;
  // One more pole than the degree in each direction means a single span with no interior knots, so
  // the surface can be tried as a sheet directly. On failure the general path follows.
  if (s->ncols == s->degree_u + 1 && s->nrows == s->degree_v + 1) {
    int surface = 0, sheet = 0;
    if (psurface_to_ps(s, &surface) == 0 && psurface_to_ps_sheet(surface, &sheet) == 0) {
      *body = sheet;
      return 0;
    }
  }
  int uc = 0, vc = 0;
  double box[4];
  check_psurface_closed(s, &uc, &vc, box);
  // Closure is tested before collapse, and v before u, so a surface closed both ways is joined in
  // v only.
  if (vc) return create_ps_sheet_vclosed(block, id, body);
  if (uc) return create_ps_sheet_uclosed(block, id, body);
  int uflag = 0, vflag = 0;
  psurface_degeneracy_tol(s, 1e-7, &uflag, &vflag, box);
  // One collapsed side: the first u side (code 1), the last (2), the first
  // v side (3) or the last (4).
  if (uflag == 1 && vflag == 0) return create_ps_sheet_degenerate(block, id, 1, uc, vc, body);
  if (uflag == 2 && vflag == 0) return create_ps_sheet_degenerate(block, id, 2, uc, vc, body);
  if (uflag == 0 && vflag == 1) return create_ps_sheet_degenerate(block, id, 3, uc, vc, body);
  if (uflag == 0 && vflag == 2) return create_ps_sheet_degenerate(block, id, 4, uc, vc, body);
  // Combinations not matched above, such as a collapsed side in both directions, are built as
  // open. Sides within the kernel's resolution still merge there through the dead marks.
  return sheet_of_shape(block, id, Shape::open, body);
}

int cylinder_to_ps(const CYLINDER* c, int* tag) {
  const double scale = run_settings.scale;
  const double point[3] = {c->centre_point[0] / scale, c->centre_point[1] / scale, c->centre_point[2] / scale};
  const double radius = c->radius / scale;
  int ifail = 0;
  CRCYSU(point, c->centre_vector, &radius, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of cylinder\n", ifail);
  return 0;
}

int cone_to_ps(const CONE* c, int* tag) {
  const double scale = run_settings.scale;
  const double point[3] = {c->centre_point[0] / scale, c->centre_point[1] / scale, c->centre_point[2] / scale};
  // The angle goes to the kernel with its sign turned, 0.3 as -0.3, and like the axis it is not
  // scaled.
  const double radius = c->radius / scale, angle = -c->angle;
  int ifail = 0;
  CRCOSU(point, c->centre_vector, &radius, &angle, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of cone\n", ifail);
  return 0;
}

// Spheres are held in a CYLINDER record, of which only the centre point and radius are read.
int sphere_to_ps(const CYLINDER* s, int* tag) {
  const double scale = run_settings.scale;
  const double centre[3] = {s->centre_point[0] / scale, s->centre_point[1] / scale, s->centre_point[2] / scale};
  const double radius = s->radius / scale;
  int ifail = 0;
  CRSPSU(centre, &radius, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of sphere\n", ifail);
  return 0;
}

int torus_to_ps(const TORUS* t, int* tag) {
  const double scale = run_settings.scale;
  const double centre[3] = {t->centre_point[0] / scale, t->centre_point[1] / scale, t->centre_point[2] / scale};
  const double major = t->major_radius / scale, minor = t->minor_radius / scale;
  int ifail = 0;
  CRTOSU(centre, t->centre_vector, &major, &minor, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of torus\n", ifail);
  return 0;
}

// Returns -1 for an empty slot or another entity type, and the kernel's own code when the body
// cannot be made, so callers have to test for nonzero, not for -1.
int analytic_surface_to_ps_body(GCO_block_struct* block, int id, int* body) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity)
    return -1;
  const void* record = block->gco_data[id].entity;
  int surface = 0, r = 0;
  switch (block->gco_data[id].header->entity_type) {
    case GCO_CYLINDER:
      r = cylinder_to_ps(static_cast<const CYLINDER*>(record), &surface);
      break;
    case GCO_CONE:
      r = cone_to_ps(static_cast<const CONE*>(record), &surface);
      break;
    case GCO_SPHERE:
      r = sphere_to_ps(static_cast<const CYLINDER*>(record), &surface);
      break;
    case GCO_TORUS:
      r = torus_to_ps(static_cast<const TORUS*>(record), &surface);
      break;
    default:
      return -1;
  }
  if (r != 0) return r;
  const int zero = 0;
  int state = 0, ifail = 0;
  CRBYGE(&surface, &zero, nullptr, &state, body, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creating body from analytic surface\n", ifail);
    run_error_flag = 1;
    return ifail;
  }
  return 0;
}
