// B-rep preparation for the kernel body builders.
#include "psbody/repairs/brep_preparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/block_references.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/brep/splits/split_faces.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "psbody/repairs/closed_face_surfaces.h"
#include "psbody/repairs/edge_knot_division.h"
#include "psbody/repairs/edge_repairs.h"
#include "psbody/repairs/face_splits.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The number of distinct interior knots held `degree` times (or more).
int full_interior_knots(const double* knots, int count, int degree) {
  if (knots == nullptr || count < 1 || degree < 1) return 0;
  int n = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, count, &n, &values, &mults);
  int full = 0;
  for (int i = 1; i + 1 < n; ++i)
    if (mults[i] >= degree) ++full;
  gco_free(values);
  gco_free(mults);
  return full;
}

bool pcurve_has_corner(const PCURVE* c) {
  return c != nullptr && c->form == 'n' && full_interior_knots(c->knots, c->npoints + c->degree - 1, c->degree) > 0;
}

const PCURVE* generator_pcurve(const GENERATOR* g) {
  return g != nullptr && g->gen_type == GCO_PCURVE ? static_cast<const PCURVE*>(g->gen_entity) : nullptr;
}

int surface_type(GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents || block->gco_data[id].header == nullptr) return GCO_UNKNOWN;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

// The new psurface takes the swept surface's slot.
void install_psurface(GCO_block_struct* block, int id, PSURFACE* ps) {
  HEntity_definition& slot = block->gco_data[id];
  free_entity_data(block->gco_data, id);
  slot.entity = ps;
  slot.header->entity_type = GCO_PSURFACE;
}

bool splits_at_poles(GCO_block_struct* block, int surface) {
  const int type = surface_type(block, surface);
  if (type == GCO_PSURFACE || type == GCO_SPHERE) return true;
  if (type != GCO_SREVOLUTION) return false;
  const auto* s = static_cast<const SREVOLUTION*>(block->gco_data[surface].entity);
  return s->generator != nullptr && s->generator->gen_type == GCO_CONIC;
}

// The faces of the solid, shell after shell.
std::vector<int> solid_faces(const BREPSOL* s) {
  std::vector<int> faces;
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k) faces.push_back(s->faceid[k]);
  return faces;
}

void mark(std::vector<char>& marks, int id) {
  if (id > 0 && id < static_cast<int>(marks.size())) marks[static_cast<size_t>(id)] = 1;
}

// Steps 2.2 to 2.4 for one face: the ids it references, its surface made
// ready, its share of the spare slots.
long long face_estimate(GCO_block_struct* block, int face, std::vector<char>& marks) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return 0;
  int nu = 0, nv = 0, r = 0;
  switch (surface_type(block, f->surfid)) {
    case GCO_PSURFACE:
      psurface_piece_counts(static_cast<PSURFACE*>(block->gco_data[f->surfid].entity), &nu, &nv);
      break;
    case GCO_TCYLINDER:
      r = prepare_tcylinder_surface(block, face, &nu, &nv);
      break;
    case GCO_SREVOLUTION:
      r = prepare_srevolution_surface(block, face, &nu, &nv);
      break;
    default:
      log_debug("INFO : Surface %d is type %d\n", f->surfid, surface_type(block, f->surfid));
      r = process_closed_face(block, face);
      break;
  }
  if (r != 0) run_error_flag = 1;
  // The entities the face uses once its closed surface is fitted: a seam
  // taken out is no longer among them.
  f = brep_record<FACE>(block, face, GCO_FACE);
  mark(marks, face);
  mark(marks, f->surfid);
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    const int use = f->edgeptr[k];
    if (use > 0) {
      mark(marks, use);
      if (const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE)) {
        mark(marks, e->curvid);
        mark(marks, e->vertid[0]);
        mark(marks, e->vertid[1]);
      }
    } else if (use < 0) {
      mark(marks, -use);
    }
  }
  long long estimate = splits_at_poles(block, f->surfid) ? 6 : 0;
  int seen = 0;
  for (int d = 0, k = 0; d < f->ndom; ++d) {
    for (int i = 0; i < f->nedges[d]; ++i, ++k) {
      ++seen;
      const int use = f->edgeptr[k];
      const EDGE* e = use > 0 ? brep_record<EDGE>(block, use, GCO_EDGE) : nullptr;
      auto* c = e ? static_cast<PCURVE*>(typed_record(block->gco_data, block->num_ents, e->curvid, GCO_PCURVE))
                  : nullptr;
      if (c == nullptr) continue;
      int pieces = 1;
      pcurve_piece_count(c, &pieces);
      if (pieces >= 2) estimate += 3LL * pieces;
    }
    if (nu * nv > 1) {
      const int cmax = std::max(nu, nv);
      estimate += 3LL * seen * cmax + 5LL * (nu + 1) * (nv + 1);
    }
  }
  return estimate;
}

// Every use of the face's loops renumbered by the copy is the same entity
// as before; the faces of the new solid are its slot-0 face list.
void finish_in_place(GCO_block_struct* block, const std::vector<int>& faces) {
  for (int face : faces) {
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (f != nullptr && surface_type(block, f->surfid) == GCO_PSURFACE &&
        process_closed_psurface_face(block, face) != 0)
      run_error_flag = 1;
  }
}

// The pcurve checks and divisions of every edge from its first face.
int divide_edges(GCO_block_struct* nb, const std::vector<int>& faces, int* changed) {
  for (int face : faces) {
    if (face < 0 || face >= nb->num_ents || nb->gco_data[face].he_id < 0) continue;
    for (int k = 0;; ++k) {
      const FACE* f = brep_record<FACE>(nb, face, GCO_FACE);
      if (f == nullptr || k >= sum_counts(f->nedges, f->ndom)) break;
      const int edge = f->edgeptr[k];
      const EDGE* e = edge > 0 ? brep_record<EDGE>(nb, edge, GCO_EDGE) : nullptr;
      if (e == nullptr || e->nface < 1 || e->faceid[0] != face) continue;
      if (typed_record(nb->gco_data, nb->num_ents, e->curvid, GCO_PCURVE) == nullptr) continue;
      PCURVE** curve = reinterpret_cast<PCURVE**>(&nb->gco_data[e->curvid].entity);
      const bool check_failed = check_pcurve_end_spans(curve, 5e-4) != 0;
      if (check_failed) log_error(own_text, "Error in curve segment checks");
      if (divide_edge_at_multiple_knots(nb, edge, changed) != 0) {
        log_error(own_text, check_failed ? " and in curve division at multiple knot\n"
                                         : "Error in curve division at multiple knot\n");
        e = brep_record<EDGE>(nb, edge, GCO_EDGE);
        if (e != nullptr) {
          if (auto* c = static_cast<PCURVE*>(typed_record(nb->gco_data, nb->num_ents, e->curvid, GCO_PCURVE)))
            print_pcurve(c);
        }
        return -1;
      }
      if (check_failed) log_error(own_text, " \n");
    }
  }
  return 0;
}

// The copy's slot array made exactly `total` slots long, the spare slots
// with ids 0 and nothing in them.
bool set_slot_count(GCO_block_struct* b, int total) {
  auto* slots = static_cast<HEntity_definition*>(gco_calloc(static_cast<size_t>(total), sizeof(HEntity_definition)));
  if (slots == nullptr) return false;
  for (int id = 0; id < b->num_ents; ++id) slots[id] = b->gco_data[id];
  gco_free(b->gco_data);
  b->gco_data = slots;
  b->n_alloc = total;
  return true;
}

// Splits the psurface faces of the copy and widens the ranges of the other
// faces' surfaces, stopping at the first failed split; when none failed,
// the faces made join their shells after the shell's own.  -1 only for a
// surface-check copy that cannot be made.
int split_faces(GCO_block_struct* nb, int* changed) {
  auto* solid = static_cast<BREPSOL*>(nb->gco_data[0].entity);
  std::vector<std::vector<int>> made(static_cast<size_t>(std::max(solid->nshells, 0)));
  bool failed = false;
  int first = 0;
  for (int shell = 0; shell < solid->nshells && !failed; ++shell) {
    const int count = solid->nfaces[shell];
    for (int k = 0; k < count && !failed; ++k) {
      const int face = solid->faceid[first + k];
      const FACE* f = brep_record<FACE>(nb, face, GCO_FACE);
      if (f == nullptr) continue;
      if (surface_type(nb, f->surfid) != GCO_PSURFACE) {
        extend_face_surface_range(nb, face);
        continue;
      }
      GCO_block_struct before{nullptr, 0, 0, 0};
      bool share = false;
      if (run_settings.surf_check && adjust_surface_check_angles(nb, face) == 0) {
        const int ids[1] = {f->surfid};
        if (copy_entity_list(nb->gco_data, ids, 1, &before) != 0 || before.num_ents < 1) {
          free_gco_block(&before);
          log_error("Memory allocation error in surface split process for face %d\n", face);
          run_error_flag = 1;
          return -1;
        }
        share = true;
      }
      std::vector<int> parts;
      int trimmed = 0;
      const int r = split_psurface_face(nb, face, &trimmed, parts);
      if (trimmed == 1) *changed = 1;
      if (r != 0) failed = true;
      if (r == 0 && !parts.empty()) {
        const HEntity_definition& parent = nb->gco_data[face];
        for (int part : parts) {
          HEntity_definition& slot = nb->gco_data[part];
          if (parent.attributes == nullptr) continue;
          if (slot.attributes == nullptr) {
            ATTRIBUTES* from = parent.attributes;
            slot.attributes = copy_attributes(&from);
          }
          slot.he_id = parent.he_id;
        }
        if (share) {
          std::vector<int> list = {face};
          list.insert(list.end(), parts.begin(), parts.end());
          apportion_surface_check_data(nb, list, &before, 0);
        }
        made[static_cast<size_t>(shell)].insert(made[static_cast<size_t>(shell)].end(), parts.begin(), parts.end());
      }
      free_gco_block(&before);
      solid = static_cast<BREPSOL*>(nb->gco_data[0].entity);
    }
    first += count;
  }
  size_t added = 0;
  for (const auto& m : made) added += m.size();
  if (failed || added == 0) return 0;
  // The shells' face lists: each shell's own faces, then those split off
  // them in the order made.
  const int old_total = sum_counts(solid->nfaces, solid->nshells);
  auto* faces = static_cast<int*>(gco_calloc(static_cast<size_t>(old_total) + added, sizeof(int)));
  if (faces == nullptr) return 0;
  int at = 0;
  first = 0;
  for (int shell = 0; shell < solid->nshells; ++shell) {
    for (int k = 0; k < solid->nfaces[shell]; ++k) faces[at++] = solid->faceid[first + k];
    first += solid->nfaces[shell];
    for (int part : made[static_cast<size_t>(shell)]) faces[at++] = part;
    solid->nfaces[shell] += static_cast<int>(made[static_cast<size_t>(shell)].size());
  }
  gco_free(solid->faceid);
  solid->faceid = faces;
  *changed = 1;
  return 0;
}

}  // namespace

void psurface_piece_counts(PSURFACE* ps, int* nu, int* nv) {
  *nu = 1;
  *nv = 1;
  if (ps == nullptr) return;
  if (ps->form == 'n') {
    *nu += full_interior_knots(ps->uknots, ps->ncols + ps->degree_u - 1, ps->degree_u);
    *nv += full_interior_knots(ps->vknots, ps->nrows + ps->degree_v - 1, ps->degree_v);
  }
  if (*nu == 1 || *nv == 1) {
    int uc = 0, vc = 0;
    double box[4];
    check_psurface_closed(ps, &uc, &vc, box);
    *nu += uc == 1 ? 1 : 0;
    *nv += vc == 1 ? 1 : 0;
  }
}

void pcurve_piece_count(PCURVE* c, int* count) {
  *count = 1;
  if (c == nullptr) return;
  if (c->form == 'n') *count += full_interior_knots(c->knots, c->npoints + c->degree - 1, c->degree);
  int closed = 0;
  double range[2];
  check_pcurve_closed(c, &closed, range);
  if (closed == 1) ++*count;
}

int prepare_tcylinder_surface(GCO_block_struct* block, int face, int* nu, int* nv) {
  *nu = 0;
  *nv = 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return -1;
  auto* t = static_cast<TCYLINDER*>(typed_record(block->gco_data, block->num_ents, f->surfid, GCO_TCYLINDER));
  if (t == nullptr) return -1;
  if (!pcurve_has_corner(generator_pcurve(t->generator))) return process_closed_face(block, face);
  PSURFACE* ps = nullptr;
  if (tcyl_to_psurface(t, &ps) != 0) return 0;
  install_psurface(block, f->surfid, ps);
  psurface_piece_counts(ps, nu, nv);
  return 0;
}

int prepare_srevolution_surface(GCO_block_struct* block, int face, int* nu, int* nv) {
  *nu = 0;
  *nv = 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return -1;
  auto* s = static_cast<SREVOLUTION*>(typed_record(block->gco_data, block->num_ents, f->surfid, GCO_SREVOLUTION));
  if (s == nullptr) return -1;
  PSURFACE* ps = nullptr;
  if (pcurve_has_corner(generator_pcurve(s->generator)) && srev_to_psurface(s, &ps) == 0)
    install_psurface(block, f->surfid, ps);
  return 0;
}

int extend_face_surface_range(GCO_block_struct* block, int face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return -1;
  const int surface = f->surfid;
  int udegen = 0, vdegen = 0, uc = 0, vc = 0;
  double range[4] = {0, 0, 0, 0}, closed_box[4], fbox[4];
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, range);
  if (check_surface_closed(block, surface, &uc, &vc, closed_box) != 0) return -1;
  if (uv_box_of_face_curves(f, fbox) != 0) return -1;
  int widened = 0;
  for (int dir = 0; dir < 2; ++dir) {
    if ((dir == 0 ? uc : vc) == 1) continue;
    const int degen = dir == 0 ? udegen : vdegen;
    const double w = fbox[dir + 2] - fbox[dir], r = range[dir + 2] - range[dir];
    const double near = (dir == 0 ? 1e-8 : 2e-7) * r;
    double lo = range[dir], hi = range[dir + 2];
    bool moved = false;
    if (fbox[dir] < range[dir] + near && degen != 1 && degen != 3) {
      lo = fbox[dir] - 5e-5 * w;
      moved = true;
    }
    if (fbox[dir + 2] > range[dir + 2] - near && degen != 2 && degen != 3) {
      hi = fbox[dir + 2] + 5e-5 * w;
      moved = true;
    }
    if (!moved) continue;
    const int rc = dir == 0 ? set_gco_surface_u_range(block, surface, lo, hi)
                            : set_gco_surface_v_range(block, surface, lo, hi);
    if (rc != 0) return -1;
    widened = 1;
  }
  return widened;
}

int check_pcurve_extension(const PCURVE* c, double x) {
  if (c == nullptr || c->degree <= 2 || c->npoints < 3) return 0;
  double start = 0, end = 0;
  get_pcurve_extents(c, &start, &end);
  const int p = c->degree, n = c->npoints;
  double beyond = 0;
  int a = 0, b = 0, d = 0;  // end pole, its neighbour, the one after
  if (x < start) {
    beyond = start - x;
    a = 0, b = 1, d = 2;
  } else if (x > end) {
    beyond = x - end;
    a = n - 1, b = n - 2, d = n - 3;
  } else {
    return 0;
  }
  double d1[3], d2[3], back[3];
  for (int k = 0; k < 3; ++k) {
    d1[k] = c->poles[a][k] - c->poles[b][k];
    if (x < start) d1[k] = -d1[k];
    d2[k] = c->poles[a][k] - 2 * c->poles[b][k] + c->poles[d][k];
    back[k] = c->poles[a][k] - c->poles[b][k];
  }
  if (d2[0] * back[0] + d2[1] * back[1] + d2[2] * back[2] >= 0) return 0;
  const double len1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
  const double len2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
  return len2 * p * (p - 1) * beyond / (end - start) > 0.95 * p * len1 ? -1 : 0;
}

int extend_edge_curves_to_vertex(GCO_block_struct* block, int vertex) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr) return 0;
  const double org[3] = {v->org[0], v->org[1], v->org[2]};
  const std::vector<int> edges(v->edgelist, v->edgelist + std::max(v->ncurves, 0));
  int result = 0;
  for (int edge : edges) {
    const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
    if (e == nullptr) continue;
    double foot[3], t = 0, dist = 0, t0 = 0, t1 = 0;
    if (project_point_gco_curve(block, e->curvid, org, foot, &t, &dist) != 0) continue;
    if (get_curve_extents(block, e->curvid, &t0, &t1) != 0) continue;
    int which = -1;
    double a = t0, b = t1;
    if (e->vertid[0] == vertex && t < t0) {
      a = 2 * t - t0;
      which = 0;
    } else if (e->vertid[1] == vertex && t > t1) {
      b = 2 * t - t1;
      which = 1;
    }
    if (which < 0) continue;
    auto* pc = static_cast<PCURVE*>(typed_record(block->gco_data, block->num_ents, e->curvid, GCO_PCURVE));
    if (pc != nullptr && check_pcurve_extension(pc, which == 0 ? a : b) == -1) {
      set_pcurve_end_point(pc, org, which);
      continue;
    }
    result = set_gco_curve_range(block, e->curvid, a, b);
  }
  return result;
}

int prepare_brep(GCO_block_struct* block, int solid, int* changed, GCO_block_struct* prepared, int* slot_count) {
  *changed = 0;
  *prepared = GCO_block_struct{nullptr, 0, 0, -1};
  BREPSOL* s = brep_solid_record(block, solid);
  if (s == nullptr) return -1;
  std::vector<char> marks(static_cast<size_t>(block->num_ents), 0);
  long long estimate = 0;
  const std::vector<int> faces = solid_faces(s);
  for (size_t k = 0; k < faces.size(); ++k) {
    const int face = faces[k];
    if (face <= 0 || face >= block->num_ents || block->gco_data[face].he_id < 0) {
      log_error("Error: brep face[%d] (%d) is invalid\n", static_cast<int>(k), face);
      return -1;
    }
    estimate += face_estimate(block, face, marks);
  }
  if (estimate == 0) return 0;

  for (size_t id = 1; id < marks.size(); ++id) {
    if (!marks[id]) continue;
    const HEntity_definition& slot = block->gco_data[id];
    const int type = slot.header ? gco_dispatch_type(slot.header->entity_type) : GCO_UNKNOWN;
    if (type != GCO_VERTEX && type != GCO_EDGE && type != GCO_FACE && !is_brep_geometry_type(type)) {
      log_error("Error in prepare brep - unsupported type %d\n", type);
      return -1;
    }
  }
  GCO_block_struct nb{nullptr, 0, 0, -1};
  const int spares = static_cast<int>(std::min(2 * estimate, 1000000LL));
  if (copy_brep_block(block, solid, &nb) != 0 || !set_slot_count(&nb, nb.num_ents + spares)) {
    if (nb.gco_data != nullptr) free_gco_block(&nb);
    log_error(own_text, "Error in prepare brep - insufficient memory to perform split\n");
    run_error_flag = 1;
    return -1;
  }
  // The copy keeps ids and headers; relations never, attributes of faces
  // only.
  for (int id = 0; id < nb.num_ents; ++id) {
    HEntity_definition& slot = nb.gco_data[id];
    slot.tg_id = 0;
    if (slot.relations != nullptr) free_relations(&slot.relations);
    const bool face = slot.header && gco_dispatch_type(slot.header->entity_type) == GCO_FACE;
    if (!face && slot.attributes != nullptr) free_attributes(&slot.attributes);
  }

  const std::vector<int> new_faces = solid_faces(static_cast<BREPSOL*>(nb.gco_data[0].entity));
  for (int face : new_faces) {
    const FACE* f = brep_record<FACE>(&nb, face, GCO_FACE);
    if (f != nullptr && splits_at_poles(&nb, f->surfid)) split_degenerate_edges(&nb, face);
    if (make_face_curvelist(&nb, face) != 0) generate_face_edge_data(&nb, face);
  }
  const int after_copy = nb.num_ents;

  if (split_faces(&nb, changed) < 0) {
    free_gco_block(&nb);
    return -1;
  }
  for (int id = 1; id < nb.num_ents; ++id) {
    if (brep_record<VERTEX>(&nb, id, GCO_VERTEX) != nullptr) extend_edge_curves_to_vertex(&nb, id);
  }

  int result = 0;
  // The faces split off above are in the solid's lists now.
  const std::vector<int> prepared_faces = solid_faces(static_cast<BREPSOL*>(nb.gco_data[0].entity));
  if (divide_edges(&nb, prepared_faces, changed) != 0) {
    result = -1;
    *changed = 0;
  }
  if (nb.num_ents > after_copy) *changed = 1;
  clear_face_edge_data_marks(&nb);
  if (*changed == 1) {
    finish_in_place(&nb, prepared_faces);
    *prepared = nb;
    *slot_count = nb.n_alloc;
  } else {
    *slot_count = nb.n_alloc;
    free_gco_block(&nb);
    finish_in_place(block, faces);
  }
  return result;
}
