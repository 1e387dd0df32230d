#include "catia4/write/preparation/face_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catia4/write/preparation/patch_edge_curves.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/convert/bezier_patch_form.h"
#include "geometry/convert/face_domain_checks.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/facets/surface_smoothness.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "psbody/reports/pcurve_dumps.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const char* label() { return entity_id_label ? entity_id_label : ""; }

HEntity_definition* live_slot(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* s = &block->gco_data[id];
  return s->header && s->entity ? s : nullptr;
}
int slot_type(GCO_block_struct* block, int id) {
  const HEntity_definition* s = live_slot(block, id);
  return s ? gco_dispatch_type(s->header->entity_type) : 0;
}
FACE* face_of(GCO_block_struct* block, int id) {
  return slot_type(block, id) == GCO_FACE ? static_cast<FACE*>(block->gco_data[id].entity) : nullptr;
}
void set_slot_type(HEntity_definition& s, int type) {
  s.header->entity_type = (s.header->entity_type & ~0xff) | type;
}
int face_uses(const FACE* face) {
  int total = 0;
  for (int d = 0; d < face->ndom; ++d) total += face->nedges[d];
  return total;
}

// The knots of a direction collapsed into distinct values (within 1e-7 of
// the range) with their multiplicities.
void distinct_knots(const double* knots, int count, std::vector<double>& values, std::vector<int>& mults) {
  values.clear();
  mults.clear();
  if (count < 1) return;
  const double eps = 1e-7 * (knots[count - 1] - knots[0]);
  for (int i = 0; i < count; ++i) {
    if (!values.empty() && knots[i] - values.back() <= eps) {
      ++mults.back();
    } else {
      values.push_back(knots[i]);
      mults.push_back(1);
    }
  }
}

double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A working grid of the psurface: poles (x, y, z, w) row after row.
struct Grid {
  int ncols, nrows;
  std::vector<double> p;
  double* at(int r, int c) { return &p[4 * (static_cast<std::size_t>(r) * ncols + c)]; }
};

// The boundary curves' coordinate `c` (0 u, 1 v) after span (lo, hi] went:
// above hi down by the width, inside it onto lo.
void move_face_curves(FACE* face, int c, double lo, double hi) {
  if (!face) return;
  const double w = hi - lo;
  const int total = face_uses(face);
  for (int e = 0; e < total; ++e) {
    PCURVE* curve = face->edgecurve ? face->edgecurve[e] : nullptr;
    if (!curve || !curve->poles) continue;
    for (int i = 0; i < curve->npoints; ++i) {
      const double x = curve->origin[c] + curve->poles[i][c];
      if (x > hi) {
        curve->poles[i][c] = x - w - curve->origin[c];
      } else if (x > lo) {
        curve->poles[i][c] = lo - curve->origin[c];
      }
    }
    free_pcurve_cache(&curve->cache);
  }
}

// One direction of remove_small_patches on the grid; `c` 0 walks u over the
// poles of each row, 1 walks v over the rows.  True when a span went.
bool collapse_direction(Grid& g, int degree, std::vector<double>& knots, FACE* face, double tol, int c) {
  std::vector<double> values;
  std::vector<int> mults;
  distinct_knots(knots.data(), static_cast<int>(knots.size()), values, mults);
  if (values.size() <= 2 || degree < 1) return false;
  bool any = false;
  int first = 0;  // the first pole (column or row) of the span
  auto pole = [&](int line, int k) { return c == 0 ? g.at(line, k) : g.at(k, line); };
  for (int b = 1; b < static_cast<int>(values.size());) {
    if (mults[b] < degree) break;
    const int last = b * degree;
    const int lines = c == 0 ? g.nrows : g.ncols;
    const int along = c == 0 ? g.ncols : g.nrows;
    if (last >= along) break;
    bool small = true;
    for (int l = 0; l < lines && small; ++l)
      for (int k = first + 1; k <= last && small; ++k) small = dist3(pole(l, k), pole(l, first)) <= tol;
    if (!small) {
      first = last;
      ++b;
      continue;
    }
    const bool is_first = b == 1;
    const bool is_last = b == static_cast<int>(values.size()) - 1;
    for (int l = 0; l < lines; ++l) {
      double D[3];
      for (int k = 0; k < 3; ++k) D[k] = pole(l, last)[k] - pole(l, first)[k];
      auto shift = [&](int k, double f) {
        if (k < 0 || k >= along) return;
        for (int x = 0; x < 3; ++x) pole(l, k)[x] += f * D[x];
      };
      if (!is_first && !is_last) {
        shift(first, 0.5);
        for (int j = 1; j <= degree - 2; ++j) shift(first - j, (1.0 - double(j) / (degree - 1)) * 0.5);
        pole(l, first)[3] = 0.5 * (pole(l, first)[3] + pole(l, last)[3]);
      } else if (is_last) {
        shift(first, 1.0);
        for (int j = 1; j <= degree - 2; ++j) shift(first - j, 1.0 - double(j) / (degree - 1));
        pole(l, first)[3] = pole(l, last)[3];
      } else {
        for (int j = 1; j <= degree - 2; ++j) shift(last + j, -(1.0 - double(j) / (degree - 1)));
      }
    }
    // The degree poles after the span's first go from every line.
    Grid n{c == 0 ? g.ncols - degree : g.ncols, c == 0 ? g.nrows : g.nrows - degree, {}};
    n.p.reserve(4 * static_cast<std::size_t>(n.ncols) * n.nrows);
    for (int r = 0; r < g.nrows; ++r) {
      if (c == 1 && r > first && r <= first + degree) continue;
      for (int k = 0; k < g.ncols; ++k) {
        if (c == 0 && k > first && k <= first + degree) continue;
        const double* q = g.at(r, k);
        n.p.insert(n.p.end(), q, q + 4);
      }
    }
    g = std::move(n);
    const double lo = values[b - 1], hi = values[b];
    const double w = hi - lo;
    knots.erase(knots.begin() + static_cast<long>(b) * degree, knots.begin() + static_cast<long>(b + 1) * degree);
    for (std::size_t k = static_cast<std::size_t>(b) * degree; k < knots.size(); ++k) knots[k] -= w;
    values.erase(values.begin() + b);
    mults.erase(mults.begin() + b);
    for (std::size_t k = b; k < values.size(); ++k) values[k] -= w;
    move_face_curves(face, c, lo, hi);
    any = true;
    if (values.size() <= 2) break;
  }
  return any;
}

}  // namespace

void remove_small_patches(PSURFACE* ps, FACE* face, double tolerance) {
  if (!ps || ps->form != 'n' || !ps->rows || !ps->uknots || !ps->vknots) return;
  Grid g{ps->ncols, ps->nrows, {}};
  for (int r = 0; r < g.nrows; ++r)
    for (int k = 0; k < g.ncols; ++k) g.p.insert(g.p.end(), ps->rows[r][k], ps->rows[r][k] + 4);
  std::vector<double> uk(ps->uknots, ps->uknots + ps->ncols + ps->degree_u - 1);
  std::vector<double> vk(ps->vknots, ps->vknots + ps->nrows + ps->degree_v - 1);
  // The grid in absolute positions, so that distances need no origin.
  for (std::size_t i = 0; i < g.p.size(); i += 4)
    for (int k = 0; k < 3; ++k) g.p[i + k] += ps->origin[k];
  const bool u = collapse_direction(g, ps->degree_u, uk, face, tolerance, 0);
  const bool v = collapse_direction(g, ps->degree_v, vk, face, tolerance, 1);
  if (!u && !v) return;
  for (std::size_t i = 0; i < g.p.size(); i += 4)
    for (int k = 0; k < 3; ++k) g.p[i + k] -= ps->origin[k];
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, ps->degree_u, ps->degree_v, static_cast<short>(g.ncols),
                                   static_cast<short>(g.nrows), g.p.data(), ps->aux_value, uk.data(), vk.data(),
                                   ps->origin, ps->uniform_u, ps->uniform_v, ps->rational, ps->uclosed,
                                   ps->vclosed, ps->extra_flags[0], ps->extra_flags[1]);
  if (!made) return;
  made->work_flags[0] = ps->work_flags[0];
  made->work_flags[1] = ps->work_flags[1];
  made->pdegen = ps->pdegen;
  std::swap(*made, *ps);
  free_psurface(&made);
}

void psurface_polygon_lengths(const PSURFACE* ps, double* u_length, double* v_length) {
  *u_length = 0;
  *v_length = 0;
  if (!ps || !ps->rows) return;
  const int nc = ps->ncols, nr = ps->nrows;
  auto run = [&](bool along_u, int line) {
    double sum = 0;
    const int n = along_u ? nc : nr;
    for (int k = 1; k < n; ++k) {
      const double* a = along_u ? ps->rows[line][k - 1] : ps->rows[k - 1][line];
      const double* b = along_u ? ps->rows[line][k] : ps->rows[k][line];
      sum += dist3(a, b);
    }
    return sum;
  };
  auto lines = [](int count, int degree) {
    std::vector<int> out = {0, count - 1};
    for (int i = degree > 0 ? degree : 1; degree > 0 && i < count - 1; i += degree) out.push_back(i);
    if (degree >= count - 1 && degree > 1) out.push_back(degree / 2);
    return out;
  };
  for (int r : lines(nr, ps->degree_v))
    if (r >= 0 && r < nr) *u_length = std::max(*u_length, run(true, r));
  for (int c : lines(nc, ps->degree_u))
    if (c >= 0 && c < nc) *v_length = std::max(*v_length, run(false, c));
}

int scale_psurface_parameters(PSURFACE* ps, FACE* face, int u_count, double* u_values, int v_count,
                              double* v_values, double* u_length, double* v_length) {
  psurface_polygon_lengths(ps, u_length, v_length);
  auto scale_for = [](double length, double span) {
    double s = 1;
    for (int step = 0; step < 10 && length / (s * span) > 10; ++step) s *= 10;
    return s;
  };
  if (u_count < 2 || v_count < 2) return -1;
  const double ru = u_values[u_count - 1] - u_values[0];
  if (ru < 1e-6) return -1;
  const double su = scale_for(*u_length, ru);
  const double rv = v_values[v_count - 1] - v_values[0];
  // A v table too narrow still leaves the u scaling applied to the curves,
  // so that they keep matching the u table.
  const double sv = rv < 1e-6 ? 1 : scale_for(*v_length, rv);
  const double from[4] = {u_values[0], v_values[0], u_values[u_count - 1], v_values[v_count - 1]};
  if (su > 1)
    for (int i = 0; i < u_count; ++i) u_values[i] *= su;
  if (sv > 1)
    for (int i = 0; i < v_count; ++i) v_values[i] *= sv;
  const double to[4] = {u_values[0], v_values[0], u_values[u_count - 1], v_values[v_count - 1]};
  const int mode = (su > 1 ? 1 : 0) + (sv > 1 ? 2 : 0);
  if (mode != 0 && face) rescale_face_curves_uv(face, mode, from, to);
  return rv < 1e-6 ? -1 : 0;
}

void get_psurface_patch_params(const PSURFACE* ps, std::vector<double>& u_values, std::vector<double>& u_coords,
                               std::vector<double>& v_values, std::vector<double>& v_coords) {
  u_values.clear();
  v_values.clear();
  if (!ps) return;
  auto fill = [](std::vector<double>& out, int n) {
    for (int i = 0; i < n; ++i) out.push_back(i);
  };
  if (ps->form == 'z') {
    fill(u_values, 2);
    fill(v_values, 2);
  } else {
    fill(u_values, std::max(2, ps->ncols - ps->degree_u + 1));
    fill(v_values, std::max(2, ps->nrows - ps->degree_v + 1));
  }
  u_coords = u_values;
  v_coords = v_values;
}

int edge_is_small(GCO_block_struct* block, int edge, double tolerance) {
  if (edge <= 0 || slot_type(block, edge) != GCO_EDGE) return 0;
  const EDGE* e = static_cast<const EDGE*>(block->gco_data[edge].entity);
  const double params[5] = {0, 0.25, 0.5, 0.75, 1};
  double pts[15];
  if (eval_gco_curve(block, e->curvid, 5, params, 1, pts) != 0) return 0;
  if (dist3(pts, pts + 12) > tolerance) return 0;
  for (int i = 0; i < 4; ++i)
    if (dist3(pts + 3 * i, pts + 3 * i + 3) > tolerance) return 0;
  return -1;
}

namespace {

struct Tables {
  std::vector<double> uv, uc, vv, vc;  // values and patch coordinates
  double lu = 0, lv = 0;
};

// The pass's state for one face.
struct Face_pass {
  GCO_block_struct* block;
  int* errors;
  double f;  // base tolerance
  double D;
  double small_patch;
  double curve_list;
  double tuvrik;
};

void face_not_defined(Face_pass& P, int face) {
  ++*P.errors;
  delete_gco_entity(P.block, face);
  dump_put("Error - face %d is not fully defined\n", face);
}

// Step 5a: a flat bilinear psurface becomes a plane.
void flat_psurface_to_plane(Face_pass& P, int face_id) {
  FACE* face = face_of(P.block, face_id);
  HEntity_definition& s = P.block->gco_data[face->surfid];
  PSURFACE* ps = static_cast<PSURFACE*>(s.entity);
  if (ps->ncols != 2 || ps->nrows != 2) return;
  PLANE* plane = nullptr;
  if (psurface_to_plane(ps, &plane, P.curve_list) != 0 || !plane) return;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4];
  check_psurface_closed_tol(ps, P.f, &uclosed, &vclosed, box);
  get_gco_surface_uv_range_tol(P.block, face->surfid, P.f, &udegen, &vdegen, box);
  // What the rebuild may change, kept for putting back.
  const int total = face_uses(face);
  std::vector<int> nedges(face->nedges, face->nedges + face->ndom);
  std::vector<int> ids(face->edgeptr, face->edgeptr + total), dirs(face->direction, face->direction + total);
  std::vector<PCURVE*> curves(total, nullptr);
  for (int e = 0; e < total; ++e)
    if (face->edgecurve[e]) curves[e] = copy_pcurve(&face->edgecurve[e]);
  if (uclosed || vclosed || udegen || vdegen) {
    // The uses without an edge of the first domain go.
    int keep = 0;
    for (int e = 0; e < face->nedges[0]; ++e) {
      if (face->edgeptr[e] == 0) {
        if (face->edgecurve[e]) free_pcurve(&face->edgecurve[e]);
        continue;
      }
      face->edgeptr[keep] = face->edgeptr[e];
      face->direction[keep] = face->direction[e];
      face->edgecurve[keep] = face->edgecurve[e];
      ++keep;
    }
    const int dropped = face->nedges[0] - keep;
    for (int e = face->nedges[0]; e < total; ++e) {
      face->edgeptr[e - dropped] = face->edgeptr[e];
      face->direction[e - dropped] = face->direction[e];
      face->edgecurve[e - dropped] = face->edgecurve[e];
    }
    for (int e = total - dropped; e < total; ++e) face->edgecurve[e] = nullptr;
    face->nedges[0] = keep;
  }
  s.entity = plane;
  set_slot_type(s, GCO_PLANE);
  if (make_face_curvelist_checked(P.block, face_id, P.curve_list, 1) == 0) {
    free_psurface(&ps);
    for (PCURVE*& c : curves)
      if (c) free_pcurve(&c);
    return;
  }
  // Put everything back.
  s.entity = ps;
  set_slot_type(s, GCO_PSURFACE);
  free_plane(&plane);
  face = face_of(P.block, face_id);
  if (!face) {
    for (PCURVE*& c : curves)
      if (c) free_pcurve(&c);
    return;
  }
  const int now = face_uses(face);
  for (int e = 0; e < now; ++e)
    if (face->edgecurve[e]) free_pcurve(&face->edgecurve[e]);
  std::copy(nedges.begin(), nedges.end(), face->nedges);
  std::copy(ids.begin(), ids.end(), face->edgeptr);
  std::copy(dirs.begin(), dirs.end(), face->direction);
  std::copy(curves.begin(), curves.end(), face->edgecurve);
}

// Step 5b: a NURBS psurface in Bezier patches with its tables.  -1 stops
// the pass; 1 the face went.
int nurbs_to_patches(Face_pass& P, int face_id, Tables& t) {
  FACE* face = face_of(P.block, face_id);
  HEntity_definition& s = P.block->gco_data[face->surfid];
  PSURFACE* ps = static_cast<PSURFACE*>(s.entity);
  PSURFACE* bezier = nullptr;
  if (bezier_form_psurface(ps, &bezier) == 0 && bezier) {
    free_psurface(&ps);
    ps = bezier;
    s.entity = ps;
  }
  const int nc = ps->ncols, nr = ps->nrows;
  remove_small_patches(ps, face, P.small_patch);
  if (ps->ncols != nc || ps->nrows != nr) {
    dump_put("Surface %s %d has been ", label(), s.he_id);
    dump_put("modified to avoid small patches\n");
    dump_flush();
    if (make_face_curvelist_checked(P.block, face_id, P.curve_list, 1) != 0) {
      face_not_defined(P, face_id);
      return 1;
    }
    face = face_of(P.block, face_id);
  }
  if (P.tuvrik > 0 && ((ps->ncols == 2 && ps->nrows > 2) || (ps->nrows == 2 && ps->ncols > 2))) {
    dump_put("Tuvrik surface approximation may take place on surface with gco id %d\n", face->surfid);
    dump_flush();
  }
  int uc = 0, vc = 0;
  PSURFACE* patches = nullptr;
  if (psurface_to_patch_form(ps, P.tuvrik > 0 ? P.tuvrik : -1, &uc, t.uv, t.uc, &vc, t.vv, t.vc, &patches) != 0 ||
      !patches) {
    dump_put("Error in Psurface conversion - original ent id : %d\n", s.he_id);
    dump_flush();
    ++*P.errors;
    return -1;
  }
  t.uv.resize(uc);
  t.uc.resize(uc);
  t.vv.resize(vc);
  t.vc.resize(vc);
  free_psurface(&ps);
  s.entity = patches;
  scale_psurface_parameters(patches, face, uc, t.uv.data(), vc, t.vv.data(), &t.lu, &t.lv);
  return 0;
}

// Step 5d for one entry whose curve came back too small: the edge deleted,
// or the sliver face removed.  0 the entry stays (it may be 0 now), 1 the
// entry is examined again, 2 the face's edges end.
int remove_small_edge(Face_pass& P, int face_id, int face_he, int entry, int edge, const char* description) {
  const EDGE* e = slot_type(P.block, edge) == GCO_EDGE ? static_cast<const EDGE*>(P.block->gco_data[edge].entity)
                                                          : nullptr;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  if (e) {
    for (int k = 0; k < 2; ++k) {
      double* out = k == 0 ? start : end;
      if (slot_type(P.block, e->vertid[k]) == GCO_VERTEX) {
        const VERTEX* v = static_cast<const VERTEX*>(P.block->gco_data[e->vertid[k]].entity);
        std::copy(v->org, v->org + 3, out);
      }
    }
  }
  int outcome = 0;
  if (delete_short_edge(P.block, edge, 2 * P.f) == 0) {
    outcome = 1;
  } else if (edge_is_small(P.block, edge, 50 * P.f) == -1) {
    FACE* face = face_of(P.block, face_id);
    double width = 0;
    if (remove_short_edge_to_neighbour(P.block, edge, 50 * P.f, P.f) == 1) {
      outcome = 1;
    } else if (face && face_sliver_width(P.block, face_id, -1, 50 * P.f, &width) == 0 && width < 50 * P.f &&
               split_or_merge_edges(P.block, face->solid, face_id, 50 * P.f) == 0) {
      dump_put("Sliver face gco id %d %s %d removed\n", face_id, label(), face_he);
      outcome = 2;
    } else if ((face = face_of(P.block, face_id)) != nullptr && entry < face_uses(face)) {
      // A removal that gave up may still have changed the face.
      face->edgeptr[entry] = 0;
    }
  }
  if (outcome == 0) {
    dump_put("Warning cannot remove small %s\n", description);
    dump_put("Edge curve start location %f %f %f\n", start[0], start[1], start[2]);
    dump_put("Edge curve end location %f %f %f\n", end[0], end[1], end[2]);
  }
  return outcome;
}

// Step 5d: every boundary curve rebuilt in patch coordinates.
void fix_face_edges(Face_pass& P, int face_id, const Tables& t, bool fit_curves) {
  const int face_he = P.block->gco_data[face_id].he_id;
  const Patch_table ut{static_cast<int>(t.uv.size()), t.uv.data(), t.uc.data()};
  const Patch_table vt{static_cast<int>(t.vv.size()), t.vv.data(), t.vc.data()};
  int guard = 0;
  for (int entry = 0;; ++guard) {
    FACE* face = face_of(P.block, face_id);
    if (!face) {
      dump_put("Small edge deletion leads to removal of face %s %d\n", label(), face_he);
      return;
    }
    if (entry >= face_uses(face) || guard > 100000) return;
    const int number = entry + 1;
    if (edge_is_small(P.block, face->edgeptr[entry], P.f) == -1) face->edgeptr[entry] = 0;
    const int edge = face->edgeptr[entry];
    PCURVE* curve = face->edgecurve[entry];
    if (!curve) {
      ++entry;
      continue;
    }
    const bool has_edge = slot_type(P.block, edge) == GCO_EDGE;
    const int curve3d = has_edge ? static_cast<const EDGE*>(P.block->gco_data[edge].entity)->curvid : 0;
    const int curve_he = curve3d > 0 && curve3d < P.block->num_ents ? P.block->gco_data[curve3d].he_id : -1;
    PCURVE* made = nullptr;
    int rc;
    if (fit_curves && has_edge) {
      rc = fix_edge_catia(P.block, face->surfid, curve3d, edge, face_id, curve, ut, vt, 1, P.f, t.lu, t.lv, &made);
    } else {
      rc = fix_edge_uv_catia(P.block->gco_data[face->surfid], curve, ut, vt, has_edge ? 1 : 0, P.f, t.lu, t.lv,
                             &made);
    }
    if (made) {
      free_pcurve(&face->edgecurve[entry]);
      face->edgecurve[entry] = made;
    }
    if (rc != EDGE_FIX_SMALL_EDGE) {
      if (rc != 0) {
        dump_put("Warning for edge %d of face %s %d, ", number, label(), face_he);
        if (has_edge) dump_put("curve %s %d", label(), curve_he);
        dump_put(" - warning only\n");
        dump_flush();
      }
      ++entry;
      continue;
    }
    if (!has_edge) {
      ++entry;
      continue;
    }
    char description[256];
    if (curve_he >= 1) {
      std::snprintf(description, sizeof description, "edge %d of face %s %d, curve %s %d", number, label(),
                    face_he, label(), curve_he);
    } else {
      std::snprintf(description, sizeof description, "edge %d of face %s %d", number, label(), face_he);
    }
    const int outcome = remove_small_edge(P, face_id, face_he, entry, edge, description);
    dump_flush();
    if (!face_of(P.block, face_id)) {
      dump_put("Small edge deletion leads to removal of face %s %d\n", label(), face_he);
      return;
    }
    if (outcome == 2) return;
    if (outcome == 0) ++entry;
  }
}

// The (u, v) poles of a face's curves as model points on its surface, to
// be put on the psurface that replaces a surface of revolution: the
// psurface's parameter along its rational arcs is not the sweep's angle,
// so the same (u, v) lie elsewhere on it.
struct Face_pole_points {
  int face = 0;
  std::vector<std::array<double, 3>> points;  // the uses' poles in order
  bool usable = true;                         // every pole evaluated, no rational curve
};

int face_use_count(const FACE* face) {
  int n = 0;
  for (int d = 0; d < face->ndom; ++d) n += face->nedges[d];
  return n;
}

Face_pole_points face_pole_points(GCO_block_struct* block, int face_id) {
  Face_pole_points out;
  out.face = face_id;
  const FACE* face = face_of(block, face_id);
  if (!face || !face->edgecurve) {
    out.usable = false;
    return out;
  }
  for (int k = 0; k < face_use_count(face) && out.usable; ++k) {
    const PCURVE* c = face->edgecurve[k];
    if (!c) continue;
    if (c->rational || !c->poles) {
      out.usable = false;
      break;
    }
    for (int i = 0; i < c->npoints; ++i) {
      const double uv[2] = {c->origin[0] + c->poles[i][0], c->origin[1] + c->poles[i][1]};
      std::array<double, 3> x{};
      if (eval_gco_surface(block, face->surfid, 1, uv, x.data()) != 0) {
        out.usable = false;
        break;
      }
      out.points.push_back(x);
    }
  }
  return out;
}

// The poles taken from the model points onto the face's (new) surface,
// each inverted from its old (u, v).  0, or -1 (the curves unchanged) when
// a point cannot be inverted.
int put_poles_on_surface(GCO_block_struct* block, const Face_pole_points& poles, double tol) {
  FACE* face = face_of(block, poles.face);
  if (!face || !poles.usable) return -1;
  std::vector<std::array<double, 2>> uvs;
  std::size_t next = 0;
  for (int k = 0; k < face_use_count(face); ++k) {
    const PCURVE* c = face->edgecurve[k];
    if (!c) continue;
    for (int i = 0; i < c->npoints; ++i) {
      if (next >= poles.points.size()) return -1;
      double uv[2] = {c->origin[0] + c->poles[i][0], c->origin[1] + c->poles[i][1]};
      double eval[9];
      if (surface_point_to_uv(poles.points[next].data(), block, face->surfid, tol, 1, 1, eval, uv) != 0) return -1;
      double x[3];
      if (eval_gco_surface(block, face->surfid, 1, uv, x) != 0) return -1;
      const double* want = poles.points[next].data();
      if (std::hypot(x[0] - want[0], x[1] - want[1], x[2] - want[2]) > 10 * tol) return -1;
      uvs.push_back({uv[0], uv[1]});
      ++next;
    }
  }
  next = 0;
  for (int k = 0; k < face_use_count(face); ++k) {
    PCURVE* c = face->edgecurve[k];
    if (!c) continue;
    for (int i = 0; i < c->npoints; ++i, ++next) {
      c->poles[i][0] = uvs[next][0] - c->origin[0];
      c->poles[i][1] = uvs[next][1] - c->origin[1];
    }
    free_pcurve_cache(&c->cache);
  }
  return 0;
}

}  // namespace

int check_faces_catia(GCO_block_struct* block, int* errors, const Face_check_context& context) {
  if (!block || !errors) return 0;
  const double D = context.model_dimension > 0 ? context.model_dimension : writer_state().model_dimension;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  Face_pass P{block, errors, D * 1e-7, D, 0, 0, w.tuvrik_min > 0 ? w.tuvrik_min : 0};
  P.curve_list = P.f * 0.1;
  P.small_patch = std::min(0.002 / units, 10 * P.f);
  // The faces on each surface of revolution, whose curves follow the
  // surface when it becomes a psurface.
  std::unordered_map<int, std::vector<int>> srev_faces;
  for (int id = 0; id < block->num_ents; ++id)
    if (const FACE* f = face_of(block, id); f && slot_type(block, f->surfid) == GCO_SREVOLUTION)
      srev_faces[f->surfid].push_back(id);
  for (int id = 0; id < block->num_ents; ++id) {
    FACE* face = face_of(block, id);
    if (!face) continue;
    const int original_type = slot_type(block, face->surfid);
    // 1.
    block->gco_data[id].header->usage = 'n';
    // 2.
    bool fit_curves = false;
    if (w.nsmooth != 0) {
      int smooth = 1;
      if (is_surface_smooth(block, face->surfid, &smooth) == 0 && smooth == 0) fit_curves = true;
    }
    // 3.
    bool converted = true;
    if (original_type != GCO_PSURFACE && original_type != GCO_PLANE) {
      const int surface = face->surfid;
      std::vector<Face_pole_points> poles;
      if (original_type == GCO_SREVOLUTION)
        for (const int on : srev_faces[surface]) poles.push_back(face_pole_points(block, on));
      converted = context.convert && context.convert(block, surface, 0) == 0;
      // Every face on the surface: its curves onto the psurface, else
      // made again from its edges.
      if (converted && slot_type(block, surface) == GCO_PSURFACE)
        for (const Face_pole_points& p : poles)
          if (put_poles_on_surface(block, p, P.f) != 0 && face_of(block, p.face) &&
              make_face_curvelist_checked(block, p.face, P.curve_list, 1) != 0)
            face_not_defined(P, p.face);
    }
    if (!converted) {
      ++*errors;
      delete_gco_entity(block, id);
    }
    // 4.
    face = face_of(block, id);
    if (face) {
      const bool no_first_curve = face_uses(face) > 0 && face->edgecurve && !face->edgecurve[0];
      if (original_type == GCO_RSURFACE || no_first_curve) {
        if (make_face_curvelist_checked(block, id, P.curve_list, 1) != 0) {
          face_not_defined(P, id);
        } else if (original_type == GCO_RSURFACE) {
          extend_gco_surface_range(block, id);
        }
      } else if (original_type == GCO_PSURFACE) {
        extend_gco_surface_range(block, id);
      } else if (original_type == GCO_PLANE) {
        const PLANE* plane = static_cast<const PLANE*>(block->gco_data[face->surfid].entity);
        if (std::fabs(plane->org[0]) > D || std::fabs(plane->org[1]) > D || std::fabs(plane->org[2]) > D) {
          dump_put("Warn: Found face gco id %d on invalid plane gco id %d\n", id, face->surfid);
          dump_put("      Moving plane to face\n");
          move_plane_to_face(block, id);
        }
      }
    }
    // 5.
    face = face_of(block, id);
    if (converted && face) {
      Tables t;
      if (w.plane_create != 0 && slot_type(block, face->surfid) == GCO_PSURFACE) flat_psurface_to_plane(P, id);
      face = face_of(block, id);
      const int type = face ? slot_type(block, face->surfid) : 0;
      bool have_tables = false;
      if (type == GCO_PSURFACE) {
        PSURFACE* ps = static_cast<PSURFACE*>(block->gco_data[face->surfid].entity);
        if (ps->form == 'n') {
          const int rc = nurbs_to_patches(P, id, t);
          if (rc < 0) return -1;
          have_tables = rc == 0;
        } else {
          get_psurface_patch_params(ps, t.uv, t.uc, t.vv, t.vc);
          psurface_polygon_lengths(ps, &t.lu, &t.lv);
          have_tables = true;
        }
      } else if (type == GCO_PLANE) {
        const PLANE* plane = static_cast<const PLANE*>(block->gco_data[face->surfid].entity);
        int nu = 0, nv = 0;
        double *u = nullptr, *u2 = nullptr, *v = nullptr, *v2 = nullptr;
        if (get_plane_parameter_data(plane, &nu, &u, &u2, &nv, &v, &v2) == 0) {
          t.uv.assign(u, u + nu);
          t.uc.assign(u2, u2 + nu);
          t.vv.assign(v, v + nv);
          t.vc.assign(v2, v2 + nv);
          gco_free(u);
          gco_free(u2);
          gco_free(v);
          gco_free(v2);
          // The plane's own lengths: the table spans in model units.
          const double ulen = std::sqrt(plane->uvec[0] * plane->uvec[0] + plane->uvec[1] * plane->uvec[1] +
                                        plane->uvec[2] * plane->uvec[2]);
          const double vlen = std::sqrt(plane->vvec[0] * plane->vvec[0] + plane->vvec[1] * plane->vvec[1] +
                                        plane->vvec[2] * plane->vvec[2]);
          t.lu = (t.uv.back() - t.uv.front()) * ulen;
          t.lv = (t.vv.back() - t.vv.front()) * vlen;
          have_tables = true;
        }
      } else if (face) {
        return -1;
      }
      if (have_tables && face_of(block, id)) fix_face_edges(P, id, t, fit_curves);
      face = face_of(block, id);
      if (face && slot_type(block, face->surfid) == GCO_PSURFACE)
        remove_small_patches(static_cast<PSURFACE*>(block->gco_data[face->surfid].entity), face, P.small_patch);
    }
    // 7.
    if (face_of(block, id) && run_settings.order_domain && check_face_domains_closed(block, id) != 0)
      dump_put("Error in domain ordering process for face id %d\n", block->gco_data[id].he_id);
  }
  for (int id = 0; id < block->num_ents; ++id) {
    if (slot_type(block, id) != GCO_OPENSOL) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[id].entity);
    int total = 0;
    for (int s = 0; s < solid->nshells; ++s) total += solid->nfaces[s];
    for (int k = 0; k < total; ++k) {
      const int f = solid->faceid[k];
      if (f > 0 && f < block->num_ents && block->gco_data[f].header) block->gco_data[f].header->usage = 'g';
    }
  }
  return 0;
}
