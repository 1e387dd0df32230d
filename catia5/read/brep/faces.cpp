#include "catia5/read/brep/faces.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/edges.h"
#include "catia5/read/geometry/surface_readers.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/state/selection_marks.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/utilities/gco_structure.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/curves/seam_returns.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/reverse.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "model_repair/face_boundary_fixes.h"
#include "platform/caa/core/caa_system.h"
#include "psbody/reports/face_structure_dump.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_check_face = 43,
  arg_check_face_tol = 44,
  arg_check_face2 = 45,
  arg_reorder_internal_domain = 30,
  arg_read_2d_edges = 31,
  arg_make_face_tol = 32,
  arg_trim_surfaces = 25,
  arg_face_colour = 36,
  arg_face_opacity = 37,
  arg_fix_face = 85,
  arg_repair_face = 86,
  arg_plane_create = 105,
  arg_massage_surface = 106,
  arg_tidy_bad_face = 114,
  arg_check_surface_degen_tol = 135,
  arg_opacity_zero = 120,
};

int type_of(GCO_block_struct* block, int id) {
  return id >= 0 && id < block->num_ents && block->gco_data[id].header ? block->gco_data[id].header->entity_type : 0;
}

void free_curves(FACE* f, int from, int count) {
  for (int k = from; k < from + count; ++k)
    if (f->edgecurve && f->edgecurve[k]) free_pcurve(&f->edgecurve[k]);
}

const char* location_name(int location) {
  switch (location) {
    case -1: return "Inner ";
    case 0: return "Neutral (Not supported yet) ";
    case 1: return "Outer ";
    case 2: return "Full ";
    case 3: return "In3DSpace ";
    case 4: return "In2DSpace ";
    default: return "Unknown ";
  }
}

// One curve-list attempt: 0 when the face's first 2D curve exists.
int curve_list(GCO_block_struct* block, int face, double tolerance, int report, int* status) {
  try {
    CATXHContext frame;
    const int rc = make_face_curvelist_checked(block, face, tolerance, report);
    if (rc == 0) place_seam_returns(block, face);
    const FACE* f = static_cast<const FACE*>(block->gco_data[face].entity);
    return rc == 0 && f->edgecurve && f->edgecurve[0] ? 0 : -1;
  } catch (CATError* error) {
    log_warning("Warn: Failed to make face curve list: %s\n", error->GetNLSMessage().ConvertToChar());
    error->Release();
    if (status) *status = 5;
    return -2;
  }
}

const VERTEX* vertex_of(GCO_block_struct* block, int id) {
  return type_of(block, id) == GCO_VERTEX ? static_cast<const VERTEX*>(block->gco_data[id].entity) : nullptr;
}

// A CATIA V5 2D curve runs with the edge's use in the loop: from the start
// vertex (direction +1) or the end vertex (-1).  Each vertex is inverted
// onto the face's surface and projected onto the curve; a curve running
// the other way is reversed.
void check_2d_curve_sense(int debug, GCO_block_struct* block, int surface_id, int edge_id, int direction,
                          PCURVE** curve) {
  const EDGE* e = type_of(block, edge_id) == GCO_EDGE ? static_cast<const EDGE*>(block->gco_data[edge_id].entity)
                                                       : nullptr;
  if (!e || !curve || !*curve || e->vertid[0] == e->vertid[1]) return;
  double param[2] = {0, 0};
  for (int end = 0; end < 2; ++end) {
    const VERTEX* v = vertex_of(block, e->vertid[end]);
    if (!v) return;
    double eval[9], uv[2] = {0.5, 0.5};
    if (surface_point_to_uv(v->org, block, surface_id, 1e-5, 1, 0, eval, uv) != 0) return;
    const double at[3] = {uv[0], uv[1], 0};
    double foot[3], distance = 0;
    if (project_point_to_curve(*curve, GCO_PCURVE, at, foot, &param[end], &distance) != 0) return;
    if (debug & 4)
      log_info("DEBUG: Vertex%d %g, %g, %g at u, v %g, %g parm %g dist %g\n", end + 1, v->org[0], v->org[1],
               v->org[2], uv[0], uv[1], param[end], distance);
  }
  if ((param[0] > param[1] && direction == 1) || (param[0] < param[1] && direction == -1)) reverse_pcurve(curve);
}

// The surface trimmed to the face's (u, v) box; a tabulated cylinder's
// directrix cut to its v range and the curves made again.
template <class Remake>
void trim_to_face(std::FILE* progress, GCO_block_struct* block, int id, int reading, const char* when, Remake& remake) {
  FACE* f = static_cast<FACE*>(block->gco_data[id].entity);
  double box[4] = {0, 0, 0, 0};
  uv_box_of_face_curves(f, box);
  if (trim_face_surface(block, id) != 0) {
    if (progress)
      std::fprintf(progress, "Error: trimming surface for face %sface id %d tag %d U,V extents %g, %g, %g %g\n", when,
                   id, block->gco_data[id].he_id, box[0], box[1], box[2], box[3]);
    return;
  }
  if (type_of(block, reading) == GCO_TCYLINDER) {
    tcyl_set_v_range(static_cast<TCYLINDER*>(block->gco_data[reading].entity), box[1], box[3]);
    remake("Warn: Failed to make face curve list\n");
  }
}

// A 2 x 2 psurface far out (its origin beyond 1,000,000, or a direction's
// knots all beyond it) brought near: the origin moved to the first pole,
// the knots to start at 0.  True when something moved.
bool massage_far_psurface(PSURFACE* ps) {
  constexpr double far = 1000000;
  bool moved = false;
  if (std::sqrt(ps->origin[0] * ps->origin[0] + ps->origin[1] * ps->origin[1] + ps->origin[2] * ps->origin[2]) > far) {
    const double first[3] = {ps->rows[0][0][0], ps->rows[0][0][1], ps->rows[0][0][2]};
    for (int i = 0; i < 3; ++i) ps->origin[i] += first[i];
    for (int r = 0; r < ps->nrows; ++r)
      for (int c = 0; c < ps->ncols; ++c)
        for (int i = 0; i < 3; ++i) ps->rows[r][c][i] -= first[i];
    moved = true;
  }
  auto shift = [&](double* knots, int n) {
    if (!knots || n < 1 || !(knots[0] > far && knots[n - 1] > far)) return;
    const double start = knots[0];
    for (int k = 0; k < n; ++k) knots[k] -= start;
    moved = true;
  };
  if (ps->form == 'n') {
    shift(ps->uknots, ps->ncols + ps->degree_u - 1);
    shift(ps->vknots, ps->nrows + ps->degree_v - 1);
  }
  if (moved && ps->cache) free_psurface_cache(&ps->cache);
  return moved;
}

// A flat psurface of the face made a plane; on a psurface with collapsed
// or closed sides the uses without edge leave the first loop.  The
// psurface and the uses come back when the face's curves cannot be made.
template <class Remake>
void psurface_face_to_plane(GCO_block_struct* block, FACE* f, int reading, double e, Remake& remake) {
  HEntity_definition& surface = block->gco_data[reading];
  PSURFACE* ps = static_cast<PSURFACE*>(surface.entity);
  PLANE* plane = nullptr;
  if (psurface_to_plane(ps, &plane, 0.1 * e) != 0 || !plane) {
    if (plane) free_plane(&plane);
    return;
  }
  int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range_tol(block, reading, e, &udegen, &vdegen, box);
  check_surface_closed(block, reading, &uclosed, &vclosed, box);
  const int total = f->ndom > 0 ? std::accumulate(f->nedges, f->nedges + f->ndom, 0) : 0;
  const std::vector<int> ids(f->edgeptr, f->edgeptr + total), directions(f->direction, f->direction + total);
  const int first_count = f->ndom > 0 ? f->nedges[0] : 0;
  if ((udegen || vdegen || uclosed || vclosed) && f->ndom > 0) {
    int kept = 0;
    for (int k = 0; k < total; ++k) {
      if (k < first_count && ids[static_cast<std::size_t>(k)] == 0) continue;
      f->edgeptr[kept] = ids[static_cast<std::size_t>(k)];
      f->direction[kept] = directions[static_cast<std::size_t>(k)];
      ++kept;
    }
    f->nedges[0] = first_count - (total - kept);
  }
  free_curves(f, 0, total);
  surface.entity = plane;
  surface.header->entity_type = GCO_PLANE;
  if (remake(nullptr)) {
    free_psurface(&ps);
    return;
  }
  surface.entity = ps;
  surface.header->entity_type = GCO_PSURFACE;
  std::copy(ids.begin(), ids.end(), f->edgeptr);
  std::copy(directions.begin(), directions.end(), f->direction);
  if (f->ndom > 0) f->nedges[0] = first_count;
  free_plane(&plane);
}

}  // namespace

void bridge_loop_gaps_CATIA5(GCO_block_struct* block, const std::vector<int>& loop) {
  const int n = static_cast<int>(loop.size());
  auto edge_of = [&](int k) -> EDGE* {
    const int id = loop[static_cast<std::size_t>(k)];
    return id > 0 && type_of(block, id) == GCO_EDGE ? static_cast<EDGE*>(block->gco_data[id].entity) : nullptr;
  };
  for (int gap = 0; gap < n; ++gap) {
    if (loop[static_cast<std::size_t>(gap)] > 0) continue;
    // The read edges either side of the gap, round the loop.
    int before = -1, after = -1;
    for (int k = 1; k < n && before < 0; ++k)
      if (edge_of((gap - k + n) % n)) before = (gap - k + n) % n;
    for (int k = 1; k < n && after < 0; ++k)
      if (edge_of((gap + k) % n)) after = (gap + k) % n;
    if (before < 0 || after < 0 || loop[static_cast<std::size_t>(before)] == loop[static_cast<std::size_t>(after)])
      continue;
    EDGE* a = edge_of(before);
    EDGE* b = edge_of(after);
    int pairs = 0, from = -1, to = -1;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const VERTEX* va = vertex_of(block, a->vertid[i]);
        const VERTEX* vb = vertex_of(block, b->vertid[j]);
        double d = 1e300;
        if (va && vb) util_distance_3d(va->org, vb->org, &d);
        if (d < 0.001) {
          ++pairs;
          from = i;
          to = j;
        }
      }
    if (pairs == 1) b->vertid[to] = a->vertid[from];
  }
}

int check_face_topology_links(GCO_block_struct* block, int face_id) {
  if (type_of(block, face_id) != GCO_FACE) return 1;
  const FACE* f = static_cast<const FACE*>(block->gco_data[face_id].entity);
  auto edge_of = [&](int id) {
    return type_of(block, id) == GCO_EDGE ? static_cast<const EDGE*>(block->gco_data[id].entity) : nullptr;
  };
  int broken = 0, at = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    int previous_end = -1, first_start = -1;
    for (int k = at; k < at + n; ++k) {
      const int id = f->edgeptr[k];
      if (id == 0) continue;
      const EDGE* e = edge_of(id);
      if (!e || (e->faceid[0] != face_id && e->faceid[1] != face_id)) {
        log_error("Error: face id %d  edge %d (id %d) does not link to face\n", face_id, k, id);
        broken = 1;
        continue;
      }
      for (int v : e->vertid) {
        const VERTEX* vertex = vertex_of(block, v);
        if (!vertex) {
          log_error("Error: face id %d  edge %d (id %d) vertex %d is not a vertex\n", face_id, k, id, v);
          broken = 1;
        } else if (vertex->ncurves > 0 && vertex->edgelist &&
                   std::find(vertex->edgelist, vertex->edgelist + vertex->ncurves, id) ==
                       vertex->edgelist + vertex->ncurves) {
          log_error("Error: face id %d  edge %d (id %d) vertex %d does not link to edge\n", face_id, k, id, v);
          broken = 1;
        }
      }
      const int start = f->direction[k] == 1 ? e->vertid[0] : e->vertid[1];
      const int end = f->direction[k] == 1 ? e->vertid[1] : e->vertid[0];
      if (previous_end >= 0 && start != previous_end) broken = 1;
      if (first_start < 0) first_start = start;
      previous_end = end;
    }
    if (previous_end >= 0 && first_start >= 0 && previous_end != first_start) broken = 1;
    at += n;
  }
  return broken;
}

void reverse_face_domains_CATIA5(catia5_read_args&, FACE* f, GCO_block_struct* block) {
  if (!f || !block) return;
  int at = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    std::reverse(f->edgeptr + at, f->edgeptr + at + n);
    std::reverse(f->direction + at, f->direction + at + n);
    for (int k = at; k < at + n; ++k) f->direction[k] = -f->direction[k];
    at += n;
  }
}

void reorder_face_domains_CATIA5(catia5_read_args& args, int o, int side, double surface_dot, FACE* f, int mode,
                                 GCO_block_struct* block) {
  if (!f || !block) return;
  const int surface = type_of(block, f->surfid);
  const bool quadric = surface == GCO_CONE || surface == GCO_CYLINDER || surface == GCO_SPHERE || surface == GCO_TORUS;
  int at = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    if (d > 0 && o == 1 && mode != 2 && side == -1 && surface_dot < 0 && quadric &&
        !args.get_read_arg(arg_reorder_internal_domain)) {
      log_warning("Warn: Reorder of face with multiple domains\n");
    } else {
      if (d == 1 && args.get_read_arg(arg_print_info)) log_info("Info: Reorder of face with internal domains\n");
      std::reverse(f->edgeptr + at, f->edgeptr + at + n);
      std::reverse(f->direction + at, f->direction + at + n);
      const bool negate = mode >= 2 || (mode == 1 && o == 1 && surface_dot < 0 &&
                                        ((surface == GCO_CONE && f->nedges[0] == 3) || surface == GCO_TORUS ||
                                         surface == GCO_SPHERE));
      if (negate)
        for (int k = at; k < at + n; ++k) f->direction[k] = -f->direction[k];
    }
    free_curves(f, at, n);
    at += n;
  }
}

int RD_face_CATIA5(std::FILE* progress, int allow_reverse, name_tag_list* selection_sets, surface_list* cache,
                   catia5_read_args& args, int face_colour, int edge_colour, const Catia5_face_colours& colours,
                   int layer, int opacity, CATGeoFactory* factory, CATIGeometricalElement* element, int solid_id,
                   const CATUnicodeString& type, int side, const void* volume, CATFace* face, int usage,
                   id_bucket_lists* tags, GCO_block_struct* block, int* non_manifold, int* status) {
  if (!face || !block) return -1;
  const int debug = args.get_read_arg(arg_debug);
  const int print_info = args.get_read_arg(arg_print_info);
  const int read_2d = args.get_read_arg(arg_read_2d_edges);
  const int tidy = args.get_read_arg(arg_tidy_bad_face);
  int fix_face = args.get_read_arg(arg_fix_face);
  double tolerance = args.get_read_arg_double(arg_make_face_tol);
  int local_status = 0;
  int& st = status ? *status : local_status;
  st = 0;
  const std::uint32_t tag = face->GetPersistentTag();
  if (print_info) log_info("CATIA5 tag %10u gco id %-6d\n", tag, block->num_ents);
  const int surface_id = find_id_in_bucket_list(tags, 0, tag);
  if (surface_id < 1) {
    log_error("Error: Face surface not already read\n");
    st = 3;
    return -1;
  }
  const int surface_type = type_of(block, surface_id);
  if (surface_type == GCO_SPHERE && tolerance < 0.0001) tolerance = 0.0001;
  switch (surface_type) {
    case GCO_PLANE: case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: case GCO_RSURFACE:
    case GCO_CONE: case GCO_CYLINDER: case GCO_SPHERE: case GCO_TORUS:
      break;
    case GCO_FACE:
      if (print_info) log_info("Info: Face surface gco id %d ", surface_id);
      log_error("Error: Face already read\n");
      st = 4;
      return -1;
    default:
      return -1;
  }
  if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
  const int id = block->num_ents;
  block->gco_data[id] = HEntity_definition{};
  VXC_Increment_Gco_block_num_ents(block);
  CATFaceTopo topo(*face);
  CATSurface* surface = face->GetSurface();
  CATOrientation relative = CATOrientationUnknown;
  topo.GetSurfaceOrientation(relative);
  const std::uint32_t surface_tag = surface ? surface->GetPersistentTag() : 0;
  double centre[3] = {0, 0, 0};
  double face_dot = 0, surface_dot = 0, fn[3] = {0, 0, 0}, sn[3] = {0, 0, 0};
  bool reverse_mark = false;
  int o = relative == CATOrientationNegative ? -1 : 1;
  int dirn = 1;
  std::vector<int> counts, ids, directions;
  std::vector<PCURVE*> curves;
  bool failed = false, repeated = false, all_2d = read_2d != 0;
  if (!surface) {
    log_info("Info: Face surface gco id %d ", surface_id);
    log_error("Error: No surface for face\n");
  } else {
    if (print_info) log_info("Info: Face surface    CATIA5 tag %10u gco id %d\n", surface_tag, surface_id);
    double uv[2] = {0.5, 0.5};
    CATMathVector face_normal, surface_normal;
    try {
      CATXHContext frame;
      CATSurParam param;
      if (SUCCEEDED(topo.EstimateCenterParam(param)) && surface_type == GCO_PSURFACE) {
        uv[0] = param.GetParamU();
        uv[1] = param.GetParamV();
      }
      if (SUCCEEDED(topo.GetNormal(param, face_normal))) {
        surface->EvalNormal(param, surface_normal);
        CATMathPoint p;
        surface->EvalPoint(param, p);
        p.GetCoord(centre);
      } else {
        log_warning("Warn: Unable to get face normal\n");
      }
    } catch (CATError* error) {
      log_warning("Warn: Failed to Estimate Face Center Param: %s\n", error->GetNLSMessage().ConvertToChar());
      error->Release();
      st = 5;
    }
    if (print_info || (debug & 4)) log_info("Info: Face Center point %g, %g, %g\n", centre[0], centre[1], centre[2]);
    double eval[9] = {0}, gco_normal[3] = {0, 0, 0};
    if (surface_point_to_uv(centre, block, surface_id, 1e-5, 1, 0, eval, uv) == 0)
      cross_product_tol(eval + 3, eval + 6, gco_normal, 1e-5);
    face_normal.GetCoord(fn);
    surface_normal.GetCoord(sn);
    face_dot = gco_normal[0] * fn[0] + gco_normal[1] * fn[1] + gco_normal[2] * fn[2];
    surface_dot = gco_normal[0] * sn[0] + gco_normal[1] * sn[1] + gco_normal[2] * sn[2];
    if (debug & (4 | 0x10))
      log_info("Debug: Face Orientation %s matter side %s dot %g\n",
               relative == CATOrientationNegative ? "opposite" : relative == CATOrientationPositive ? "same" : "unknown",
               side == 1 ? "left" : side == -1 ? "right" : side == 0 ? "both" : "unknown", surface_dot);
    if (side == 1) {
      // A sphere or torus bounding a volume keeps o here: the pass for
      // such faces turns them over on their converted surface.  In a
      // sheet it is negated as any other face is, so that it keeps the
      // layer's normal as its neighbours in the shell do.
      if (surface_dot < 0 &&
          !(volume && (surface_type == GCO_SPHERE || surface_type == GCO_TORUS) &&
            relative == CATOrientationPositive && face_dot < 0 && surface_dot < 0))
        o = -o;
      if (volume) {
        dirn = -o;
      } else {
        dirn = o;
        fix_face = 3;
      }
    } else if (side == -1) {
      if (surface_dot < 0) {
        const bool quadric = surface_type == GCO_CYLINDER || surface_type == GCO_CONE || surface_type == GCO_SPHERE ||
                             surface_type == GCO_TORUS;
        if (quadric && relative == CATOrientationNegative && face_dot > 0) o = -o;
        else reverse_mark = true;
      }
      dirn = o;
    } else {
      st = side == 0 ? 5 : 6;
    }
    // The loops.
    std::vector<CATDomain> loops;
    topo.GetLoops(loops);
    if (debug & 4) log_info("Debug: Face has %d edge loops ", static_cast<int>(loops.size()));
    for (std::size_t j = 0; j < loops.size() && st == 0; ++j) {
      const CATDomain& loop = loops[j];
      const int number = static_cast<int>(j + 1);
      if (loop.GetLowDimension() != 1) {
        log_error("Error: Edgeloop %d doesn't contain edges\n", number);
        st = 2;
        continue;
      }
      const int wanted = j == 0 ? 1 : -1;
      if (loop.GetLocation() != wanted) {
        log_error("Error: Edgeloop %d location is%s\n", number, location_name(loop.GetLocation()));
        st = 1;
        continue;
      }
      const int uses = loop.GetNbCellUses();
      std::vector<std::uint32_t> distinct;
      std::vector<int> loop_ids, loop_dirs, loop_senses;
      std::vector<PCURVE*> loop_curves;
      int skipped = 0;
      bool stop = false;
      for (int k = 1; k <= uses && !stop; ++k) {
        CATCell cell;
        CATOrientation use = CATOrientationPositive;
        loop.GetCellUse(k, cell, use);
        if (std::find(distinct.begin(), distinct.end(), cell.GetPersistentTag()) == distinct.end())
          distinct.push_back(cell.GetPersistentTag());
        CATEdge edge(cell);
        // The loop's own sense of the use: along the edge's curve or against it.
        CATOrientation along = CATOrientationPositive;
        edge.GetCurveOrientation(along);
        const int sense = (use == CATOrientationNegative ? -1 : 1) * (along == CATOrientationNegative ? -1 : 1);
        int direction = 1, edge_status = 0;
        PCURVE* curve_2d = nullptr;
        const int edge_id = RD_edge_CATIA5(progress, args, selection_sets, cache, surface_tag, edge_colour, factory,
                                           nullptr, solid_id, id, surface_id, face, &edge, usage, tags, block, dirn,
                                           &direction, &curve_2d, non_manifold, &edge_status);
        if (edge_id < 0 || edge_status != 0) {
          all_2d = false;
          if (!volume && edge_id < 0) {
            loop_ids.push_back(0);
            loop_dirs.push_back(direction);
            loop_senses.push_back(sense);
            loop_curves.push_back(nullptr);
            ++skipped;
            continue;
          }
          log_error("Error: Failed to get edge\n");
          st = 1;
          failed = true;
          stop = true;
          continue;
        }
        const bool unmultiplied = relative == CATOrientationNegative && surface_dot > 0;
        loop_ids.push_back(edge_id);
        loop_dirs.push_back(volume && !unmultiplied ? direction * o : direction);
        loop_senses.push_back(sense);
        if (!curve_2d) {
          if (read_2d) log_error("Error: Failed to get 2D edge curve\n");
          all_2d = false;
        } else if (read_2d) {
          check_2d_curve_sense(debug, block, surface_id, edge_id, loop_dirs.back(), &curve_2d);
        }
        loop_curves.push_back(curve_2d);
      }
      if (static_cast<int>(distinct.size()) < uses) {
        log_warning("Warn: Face has edge used more then once\n");
        repeated = true;
      }
      // Skipped edges are left out; the neighbours meet over the gap.
      if (skipped > 0 && skipped < static_cast<int>(loop_ids.size())) bridge_loop_gaps_CATIA5(block, loop_ids);
      std::vector<int> kept_ids, kept_dirs;
      std::vector<PCURVE*> kept_curves;
      int against = 0;
      for (std::size_t k = 0; k < loop_ids.size(); ++k)
        if (loop_ids[k] > 0) {
          kept_ids.push_back(loop_ids[k]);
          kept_dirs.push_back(loop_dirs[k]);
          kept_curves.push_back(loop_curves[k]);
          if (loop_dirs[k] == -loop_senses[k]) ++against;
        }
      // Directions turned against the loop's run (a loop built in the
      // order of its edges' directions on a face opposite to its surface,
      // or turned by the volume) chain only in the reverse order.
      if (2 * against > static_cast<int>(kept_ids.size())) {
        std::reverse(kept_ids.begin(), kept_ids.end());
        std::reverse(kept_dirs.begin(), kept_dirs.end());
        std::reverse(kept_curves.begin(), kept_curves.end());
      }
      if (kept_ids.empty()) {
        log_error("Error: Edgeloop %d doesn't contain any read edges\n", number);
        st = 7;
        continue;
      }
      counts.push_back(static_cast<int>(kept_ids.size()));
      ids.insert(ids.end(), kept_ids.begin(), kept_ids.end());
      directions.insert(directions.end(), kept_dirs.begin(), kept_dirs.end());
      curves.insert(curves.end(), kept_curves.begin(), kept_curves.end());
    }
  }
  if (failed && st == 0) st = 1;
  const int total = static_cast<int>(ids.size());
  FACE* f = create_face(CREATE_FACE_FULL, solid_id, surface_id, static_cast<int>(counts.size()), total, dirn);
  HEntity_definition& slot = block->gco_data[id];
  slot.entity = f;
  slot.header = create_entity_header(600, GCO_FACE, 0, 'm', 'y', 'y', static_cast<char>(usage));
  slot.tg_id = -1;
  const bool negate = type == CATUnicodeString("GSMSphere") && total == 2;
  for (std::size_t d = 0; d < counts.size(); ++d) f->nedges[d] = counts[d];
  for (int k = 0; k < total; ++k) {
    f->edgeptr[k] = ids[static_cast<std::size_t>(k)];
    f->direction[k] = negate ? -directions[static_cast<std::size_t>(k)] : directions[static_cast<std::size_t>(k)];
  }
  const bool have_2d = all_2d && total > 0;
  for (int k = 0; k < total; ++k) {
    if (have_2d) f->edgecurve[k] = curves[static_cast<std::size_t>(k)];
    else if (curves[static_cast<std::size_t>(k)]) free_pcurve(&curves[static_cast<std::size_t>(k)]);
  }
  if (st != 0) {
    log_error("Error: Reading face %d center %g, %g, %g\n", static_cast<int>(tag), centre[0], centre[1], centre[2]);
    slot.he_id = -static_cast<int>(tag);
    for (int k = surface_id; k < block->num_ents; ++k) {
      if (k != surface_id && k <= id) continue;
      const int t = type_of(block, k);
      if (k != surface_id && t != GCO_CONIC && t != GCO_STRING && t != GCO_PCURVE) continue;
      if (block->gco_data[k].he_id < 0) continue;
      if (tidy) block->gco_data[k].he_id = -block->gco_data[k].he_id;
      else block->gco_data[k].header->usage = 'n';
    }
    return -1;
  }
  slot.he_id = static_cast<int>(tag);
  mark_selection_sets_CATIA5(progress, args, selection_sets, block, id, surface_tag);
  // Colour and opacity: the part's own of the face's tag, else the
  // face's visual properties, as "face_colour" and "face_opacity" say.
  int colour = face_colour;
  int looked_up = 256;
  const int colour_mode = args.get_read_arg(arg_face_colour);
  const int opacity_mode = args.get_read_arg(arg_face_opacity);
  int vis_mode = -1;  // no visual properties read
  if ((colour_mode == 1 || colour_mode == 3 || opacity_mode == 1) && !colours.tags.empty()) {
    const auto at = std::find(colours.tags.begin(), colours.tags.end(), tag);
    const bool found = at != colours.tags.end();
    const std::size_t n = static_cast<std::size_t>(at - colours.tags.begin());
    if (found && n < colours.colours.size() && (colour_mode == 1 || colour_mode == 3) && colours.colours[n] >= 0)
      colour = colours.colours[n];
    if (found && opacity_mode == 1) {
      if (n < colours.opacities.size()) {
        if (colours.opacities[n] >= 0) looked_up = colours.opacities[n];
      } else if (colours.opacities.empty()) {
        vis_mode = 0;
      }
    }
    if (!found && (colour_mode == 1 || (opacity_mode == 1 && colours.opacities.empty()))) vis_mode = 2;
  } else if (colour_mode == 1 || opacity_mode == 1) {
    vis_mode = 2;
  }
  if (colour_mode == 2 || opacity_mode == 2) vis_mode = 2;
  if (vis_mode >= 0) {
    unsigned int vis_colour = static_cast<unsigned int>(colour), vis_opacity = static_cast<unsigned int>(looked_up);
    rd_brep_vis_attributes_CATIA5(progress, debug, vis_mode, opacity_mode != 0, element, *face, CATVPMesh,
                                  vis_opacity, vis_colour);
    colour = static_cast<int>(vis_colour);
    looked_up = static_cast<int>(vis_opacity);
  }
  if (opacity == 256) opacity = looked_up;
  add_colour_attribute(block->gco_data, id, 100, colour);
  add_colour_attribute(block->gco_data, surface_id, 100, colour);
  add_material_colours(block->gco_data, id, 100, static_cast<unsigned>(opacity), 99991006,
                       args.get_read_arg_double(arg_opacity_zero));
  slot.header->layer_number = layer;
  block->gco_data[surface_id].header->layer_number = layer;
  log_read_entity(progress, debug, print_info, "Face 1", tag, id, slot);

  // The passes.
  const bool extracted = type == CATUnicodeString("GSMExtract") || type == CATUnicodeString("GSMBiDim");
  bool reordered = false, rebuild = !have_2d, caa_error = false;
  int reading = surface_id;  // the surface the face was read with
  if (o == -1 && surface_dot > 0) {
    log_info("Info: Reorder Edges\n");
    reverse_face_domains_CATIA5(args, f, block);
    free_curves(f, 0, total);
    reordered = rebuild = true;
    log_read_entity(progress, debug, print_info, "Face 2", tag, id, slot);
  } else if ((fix_face == 1 && o == 1 && surface_dot < 0 &&
              ((surface_type == GCO_CONE && counts.size() > 0 && counts[0] == 3) ||
               (surface_type == GCO_CYLINDER && extracted))) ||
             (fix_face == 3 && o == 1 && surface_dot < 0 &&
              (surface_type == GCO_TORUS || surface_type == GCO_SPHERE))) {
    log_info("Info: Reorder Edges\n");
    reorder_face_domains_CATIA5(args, o, side, surface_dot, f, surface_type == GCO_CYLINDER && extracted ? 2 : 1,
                                block);
    reordered = rebuild = true;
    log_read_entity(progress, debug, print_info, "Face 2", tag, id, slot);
  }
  int pass_status = 0;
  if (rebuild && total > 0) {
    int rc = curve_list(block, id, tolerance, debug != 0, &pass_status);
    bool new_surface = false;
    if (rc == -1) {
      free_curves(f, 0, total);
      if (surface_type == GCO_PSURFACE) {
        tolerance *= 10;
      } else {
        int s = 0;
        const int again = rd_surface_CATIA5(progress, args, selection_sets, cache, surface_mode_convert, factory, face,
                                            'g', tags, block, &s);
        if (again > 0 && again != surface_id) {
          f->surfid = again;
          new_surface = true;
        } else {
          tolerance *= 10;
        }
      }
      rc = curve_list(block, id, tolerance, debug != 0, &pass_status);
      if (rc == 0 && new_surface) log_info("Info: Convert Surface used");
    }
    if (rc == -2) caa_error = true;
    for (int attempt = 0; rc == -1 && attempt < 2; ++attempt) {
      free_curves(f, 0, total);
      slot.he_id = static_cast<int>(tag);
      tolerance *= 10;
      rc = curve_list(block, id, tolerance, debug != 0, &pass_status);
    }
    if (rc != 0) {
      free_curves(f, 0, total);
      slot.he_id = static_cast<int>(tag);
      pass_status = 5;
      if (rc == -1) {
        if (centre[0] != 0 || centre[1] != 0 || centre[2] != 0)
          log_warning("Warn: Failed to make face curve list tol %g  center %g, %g, %g\n", tolerance, centre[0],
                      centre[1], centre[2]);
        else
          log_warning("Warn: Failed to make face curve list tol %g \n", tolerance);
      }
    }
  }
  // A later curve-list pass: false (status 5, the curves freed and the
  // face's tag back) when it fails.
  auto remake = [&](const char* failure) {
    if (total > 0 && curve_list(block, id, tolerance, 0, &pass_status) != 0) {
      if (failure) log_warning("%s", failure);
      pass_status = 5;
      free_curves(f, 0, total);
      slot.he_id = static_cast<int>(tag);
      return false;
    }
    return true;
  };
  auto first_area = [&] {
    double area = 0;
    domain_signed_area(f, 0, &area);
    return area;
  };
  // A clockwise outer loop.
  const int current = type_of(block, f->surfid);
  const bool clockwise_pass =
      !caa_error && pass_status == 0 && f->edgecurve && f->edgecurve[0] &&
      (fix_face == 2 || (current == GCO_PSURFACE && fix_face == 1) || (current == GCO_CYLINDER && extracted) ||
       (current == GCO_TORUS && !reordered && fix_face == 3));
  if (clockwise_pass) {
    std::vector<double> areas(static_cast<std::size_t>(f->ndom), 0.0);
    for (int d = 0; d < f->ndom; ++d) {
      domain_signed_area(f, d, &areas[static_cast<std::size_t>(d)]);
      if (debug & 1) log_info("Info: Face Area %g\n", areas[static_cast<std::size_t>(d)]);
    }
    bool changed = false;
    if (!areas.empty() && areas[0] > 0) {
      log_info("INFO: Outer loop is CLOCKWISE %s\n", f->ndom == 1 ? "One" : "Many");
      const int held = args.get_read_arg(arg_reorder_internal_domain);
      if (fix_face == 2 && (f->ndom == 1 || areas[1] > 0)) {
        args.set_read_arg(arg_reorder_internal_domain, 1);
        reorder_face_domains_CATIA5(args, o, side, surface_dot, f, 3, block);
        args.set_read_arg(arg_reorder_internal_domain, held);
        changed = true;
      } else if (surface_dot < 0) {
        if (current == GCO_CYLINDER && extracted) {
          args.set_read_arg(arg_reorder_internal_domain, 1);
          reorder_face_domains_CATIA5(args, o, side, surface_dot, f, 2, block);
          args.set_read_arg(arg_reorder_internal_domain, held);
        } else {
          for (int k = 0; k < total; ++k) f->direction[k] = -f->direction[k];
          free_curves(f, 0, total);
        }
        changed = true;
      }
    }
    if (changed) {
      log_read_entity(progress, debug, print_info, "Face 3", tag, id, slot);
      if (total > 0 && curve_list(block, id, tolerance, debug != 0, &pass_status) == 0) {
        for (int d = 0; d < f->ndom && (debug & 1); ++d) {
          double area = 0;
          domain_signed_area(f, d, &area);
          log_info("Info: Face Area %g\n", area);
        }
        log_read_entity(progress, debug, print_info, "Face 4", tag, id, slot);
      } else {
        pass_status = 5;
      }
    }
  } else if (!caa_error && o == 1 && surface_dot < 0 && face_dot < 0 && side == 1 &&
             (surface_type == GCO_TORUS || surface_type == GCO_SPHERE) && f->edgecurve && f->edgecurve[0]) {
    // A sphere or torus with its matter on the left: read as a converted
    // surface, and turned over when its outer loop still runs clockwise.
    const double area = first_area();
    log_info("Info: Face Area %g\n", area);
    int s = 0;
    const int again = area > 0 ? rd_surface_CATIA5(progress, args, selection_sets, cache, surface_mode_convert,
                                                   factory, face, 'g', tags, block, &s)
                               : -1;
    if (again > 0 && again != f->surfid) {
      free_curves(f, 0, total);
      f->surfid = reading = again;
      double eval[9], uv[2] = {0.5, 0.5}, gco_normal[3] = {0, 0, 0};
      if (surface_point_to_uv(centre, block, again, 1e-5, 1, 0, eval, uv) == 0)
        cross_product_tol(eval + 3, eval + 6, gco_normal, 1e-5);
      face_dot = gco_normal[0] * fn[0] + gco_normal[1] * fn[1] + gco_normal[2] * fn[2];
      surface_dot = gco_normal[0] * sn[0] + gco_normal[1] * sn[1] + gco_normal[2] * sn[2];
      log_read_entity(progress, debug, print_info, "Face 10", tag, id, slot);
      if (remake("Warn: Failed to make face curve list\n") && first_area() > 0) {
        if (print_info) log_info("Info: Reverse Face\n");
        flip_face_record(f);
        free_curves(f, 0, total);
        remake("Warn: Failed to remake face curve list\n");
        reordered = true;
      }
    }
  }
  if (pass_status == 5) {
    free_curves(f, 0, total);
    slot.he_id = static_cast<int>(tag);
  } else if (repeated) {
    remove_duplicate_loop_edges(block, id, tags);
  }
  // Edges along collapsed sides of the surface.
  auto fix_degenerate_edges = [&] {
    if (pass_status != 0 || fix_face != 1) return;
    if (fix_face_degenerate_edges(block, id, args.get_read_arg_double(arg_check_surface_degen_tol)) != 0)
      log_warning("Warn: Face fixup failure face %d center %g, %g, %g\n", static_cast<int>(tag), centre[0], centre[1],
                  centre[2]);
  };
  if (pass_status == 0 && fix_face == 1) {
    log_read_entity(progress, debug, print_info, "Face 5", tag, id, slot);
    fix_degenerate_edges();
  }
  // The 2D edges the writers take.
  if ((args.get_read_arg(arg_repair_face) && read_2d) || (debug & 0x1000)) {
    log_read_entity(progress, debug, print_info, "Face 6", tag, id, slot);
    build_face_2d_edges(block, id);
  }
  log_read_entity(progress, debug, print_info, "Face 7", tag, id, slot);
  // The face check: a macro of a psurface's poles and the face's dump.
  const int check = args.get_read_arg(arg_check_face), check2 = args.get_read_arg(arg_check_face2);
  const bool checked = check == 0 || check == id || check2 == id;
  if (checked) {
    if (type_of(block, f->surfid) == GCO_PSURFACE)
      write_pole_check_macro(static_cast<const PSURFACE*>(block->gco_data[f->surfid].entity), "Macro", "face");
    dump_gco_face_structure(block, id, nullptr, 1, args.get_read_arg_double(arg_check_face_tol));
  }
  if (allow_reverse && reverse_mark && !reordered && pass_status == 0) {
    if (print_info) log_info("Info: Reverse Face\n");
    flip_face_record(f);
    free_curves(f, 0, total);
    if (total > 0 && curve_list(block, id, tolerance, 0, &pass_status) != 0) {
      log_warning("Warn: Failed to remake face curve list\n");
      free_curves(f, 0, total);
      slot.he_id = static_cast<int>(tag);
    }
    log_read_entity(progress, debug, print_info, "Face 8", tag, id, slot);
    if (checked) dump_gco_face_structure(block, id, nullptr, 0, args.get_read_arg_double(arg_check_face_tol));
  }
  // Edges that do not chain round their loops: the loops run the other way.
  if (check_face_topology_links(block, id) != 0) {
    log_read_entity(progress, debug, print_info, "Face 9", tag, id, slot);
    if (print_info) log_info("Info: Reverse edge order\n");
    auto domain_lines = [&] {
      if (!checked || !print_info || !progress) return;
      for (int d = 0; d < f->ndom; ++d) {
        double area = 0;
        domain_signed_area(f, d, &area);
        std::fprintf(progress, "Domain %d\n", d + 1);
        if (d == 0 && area > 0) std::fprintf(progress, "*  Outer loop is CLOCKWISE %s\n", f->ndom == 1 ? "One" : "Many");
        if (d > 0 && area < 0) std::fprintf(progress, "*  Inner loop is ANTI-CLOCKWISE\n");
      }
    };
    domain_lines();
    reorder_face_domains_CATIA5(args, o, side, surface_dot, f, 0, block);
    log_read_entity(progress, debug, print_info, "Face 10", tag, id, slot);
    remake("Warn: Failed to make face curve list\n");
    fix_degenerate_edges();
    log_read_entity(progress, debug, print_info, "Face 11", tag, id, slot);
    domain_lines();
  }
  // The surface trimmed to the face, a far 2 x 2 psurface moved near its
  // poles, and a flat one made a plane.
  bool trimmed = false;
  if (args.get_read_arg(arg_trim_surfaces) && pass_status == 0 && type_of(block, reading) != GCO_PLANE &&
      type_of(block, reading) != GCO_CYLINDER && f->edgecurve && f->edgecurve[0]) {
    trimmed = true;
    trim_to_face(progress, block, id, reading, "", remake);
    PSURFACE* ps = type_of(block, reading) == GCO_PSURFACE
                       ? static_cast<PSURFACE*>(block->gco_data[reading].entity)
                       : nullptr;
    if (pass_status == 0 && ps && ps->ncols == 2 && ps->nrows == 2) {
      if (args.get_read_arg(arg_massage_surface) && massage_far_psurface(ps)) {
        free_curves(f, 0, total);
        if (remake("Warn: Failed to make face curve list following massage\n"))
          trim_to_face(progress, block, id, reading, "following massage ", remake);
      }
      if (args.get_read_arg(arg_plane_create) && pass_status == 0)
        psurface_face_to_plane(block, f, reading, 0.001 / reader_state.read_model_scale, remake);
    }
  }
  if (checked && trimmed) dump_gco_face_structure(block, id, nullptr, 0, args.get_read_arg_double(arg_check_face_tol));
  // A face without 2D curves is kept; after a trim its status 5 is told.
  st = trimmed && pass_status == 5 ? 5 : 0;
  return id;
}
