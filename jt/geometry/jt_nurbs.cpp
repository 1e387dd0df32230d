// GCO curves and surfaces as the toolkit's NURBS, within its degree limit
// of 15: edges with their XYZ curves, degenerate edges, UV curves of
// coedges and the NURBS surfaces of faces.
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/pcurve_trim.h"
#include "jt/geometry/jt_brep_writers.h"
#include "model_repair/cubic_pieces.h"
#include "model_repair/degree_reduction.h"
#include "model_repair/knot_removal.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int jt_degree_limit = 15;

PCURVE* pcurve_of(GCO_block_struct* block, int id) {
  if (!block || id < 1 || id >= block->num_ents || !block->gco_data[id].header) return nullptr;
  if (gco_dispatch_type(block->gco_data[id].header->entity_type) != GCO_PCURVE) return nullptr;
  return static_cast<PCURVE*>(block->gco_data[id].entity);
}

// The curve's control points in JT's form: (x, y, z) with the offset, or
// homogeneous (x w, y w, z w, w) for a rational curve of form 'n'.
std::vector<double> xyz_points(const PCURVE* c, int* dimension) {
  const bool rational = c->form == 'n' && c->rational == 1;
  *dimension = rational ? 4 : 3;
  std::vector<double> points;
  for (int i = 0; i < c->npoints; ++i) {
    const double w = rational ? c->poles[i][3] : 1;
    for (int k = 0; k < 3; ++k) points.push_back((c->poles[i][k] + c->origin[k]) * w);
    if (rational) points.push_back(w);
  }
  return points;
}

}  // namespace

std::vector<double> jt_knot_vector(const double* knots, int degree, int count) {
  std::vector<double> out;
  const int stored = count + degree - 1;
  if (!knots || stored < 1) return out;
  out.push_back(knots[0]);
  out.insert(out.end(), knots, knots + stored);
  out.push_back(knots[stored - 1]);
  return out;
}

int convert_nurbs_to_bezier(PCURVE* pcurve, double tolerance, int* changed) {
  *changed = 0;
  if (!pcurve || pcurve->degree < 4) return 0;
  PCURVE* cubic = cubic_of_curve(pcurve, tolerance);
  if (!cubic) return -1;
  if (remove_pcurve_knots_tol(cubic, tolerance) != 0) {
    log_error("Error whilst removing multiple knots\n");
    free_pcurve(&cubic);
    return -1;
  }
  // The record keeps its address: its contents become the cubic's.
  std::swap(*pcurve, *cubic);
  free_pcurve(&cubic);
  *changed = 1;
  return 0;
}

JtkXYZCurve* make_xyz_curve(PCURVE* curve, const char* who) {
  if (curve->degree > jt_degree_limit) {
    log_debug("%s curve degree  [%d] > 15 exceeds JT limit \n", who, curve->degree);
    int changed = 0;
    if (convert_nurbs_to_bezier(curve, 0.01, &changed) == 0 && curve->degree <= jt_degree_limit)
      log_debug("%s curve degree reduced to [%d]\n", who, curve->degree);
    else
      log_error("%s failed to reduce degree !\n", who);
  }
  if (curve->degree > jt_degree_limit) {
    // The toolkit takes no curve above its limit: the caller leaves out what
    // needed it.
    raise_jt_error();
    return nullptr;
  }
  JtkXYZCurve* xyz = JtkEntityFactory::createXYZCurve(curve->degree, curve->npoints);
  if (!xyz) return nullptr;
  const std::vector<double> knots = jt_knot_vector(curve->knots, curve->degree, curve->npoints);
  int dimension = 3;
  const std::vector<double> points = xyz_points(curve, &dimension);
  if (xyz->setKnots(knots.data(), static_cast<int>(knots.size())) != Jtk_OK ||
      xyz->setControlPoints(points.data(), dimension) != Jtk_OK) {
    log_error("%s curve refused by JT (JT layer code %d)\n", who, jtk_last_error());
    return nullptr;
  }
  return xyz;
}

int replace_edge_curve_with_pcurve(GCO_block_struct* block, int curve) {
  if (!block || curve < 1 || curve >= block->num_ents || !block->gco_data[curve].header) return -1;
  HEntity_definition& slot = block->gco_data[curve];
  const int type = gco_dispatch_type(slot.header->entity_type);
  PCURVE* made = nullptr;
  if (type == GCO_CONIC) {
    const int code = conic_to_pcurve(static_cast<const CONIC*>(slot.entity), &made);
    if (code != 0 || !made) {
      log_error("%d processing CONIC\n", code);
      return -1;
    }
  } else if (type == GCO_STRING) {
    if (string_to_pcurve(static_cast<const STRING*>(slot.entity), &made) != 0 || !made) return -1;
  } else {
    log_debug("Curve Type not currently Supported\n");
    return 0;
  }
  if (run_settings.jt.min_memory) free_entity_data(block->gco_data, curve);
  slot.entity = made;
  slot.header->entity_type = GCO_PCURVE;
  return 0;
}

JtkEdge* WR_Edge_to_JT(GCO_block_struct* block, int edge, int sense, int part_number, int verbose) {
  (void)sense;
  (void)verbose;
  log_debug("processing Edge GCO Id %d\n", edge);
  if (!block || edge < 1 || edge >= block->num_ents || !block->gco_data[edge].entity) return nullptr;
  const EDGE* e = static_cast<const EDGE*>(block->gco_data[edge].entity);
  if (!pcurve_of(block, e->curvid) && (replace_edge_curve_with_pcurve(block, e->curvid) != 0 || !pcurve_of(block, e->curvid))) {
    log_error("Failed to convert face edge for curve [%d]\n", e->curvid);
    return nullptr;
  }
  PCURVE* source = pcurve_of(block, e->curvid);
  PCURVE* copy = copy_pcurve(&source);
  if (!copy) return nullptr;
  const int he_id = block->gco_data[edge].he_id;
  int cad_id = -1;
  if (run_settings.jt.modelviews) {
    cad_id = edge;
    log_debug("WR_Edge_to_JT (CAD ID) geom [%d] \n", cad_id);
  } else if (he_id >= 1) {
    cad_id = he_id;
    log_debug("WR_Edge_to_JT (CAD ID) [%d] pmi\n", cad_id);
  }
  JtkEdge* jt_edge = JtkEntityFactory::createEdge(cad_id);
  JtkXYZCurve* curve = jt_edge ? make_xyz_curve(copy, "WR_Edge_to_JT") : nullptr;
  free_pcurve(&copy);
  if (!curve || jt_edge->setCurve(curve) != Jtk_OK) return nullptr;
  record_in_selection_sets(block, edge, 48, part_number);
  if (!run_settings.jt.disable_part_mapping_table) jt_geometry().he_id_to_part.push_back({he_id, part_number});
  log_debug("Completed Edge GCO Id %d\n", edge);
  return jt_edge;
}

JtkEdge* write_degenerate_edge(GCO_block_struct* block, int vertex, int verbose) {
  (void)verbose;
  if (!block || vertex < 0 || vertex >= block->num_ents || !block->gco_data[vertex].entity) return nullptr;
  const VERTEX* v = static_cast<const VERTEX*>(block->gco_data[vertex].entity);
  STRING* line = create_string(STRING_ITEM_LINE, v->org[0], v->org[1], v->org[2], v->org[0], v->org[1], v->org[2],
                               STRING_ITEM_END);
  PCURVE* curve = nullptr;
  const bool made = line && string_to_pcurve(line, &curve) == 0 && curve;
  free_string(&line);
  if (!made) return nullptr;
  JtkEdge* edge = JtkEntityFactory::createEdge(-1);
  JtkXYZCurve* xyz = edge ? make_xyz_curve(curve, "write_degenerate_edge") : nullptr;
  free_pcurve(&curve);
  if (!xyz) return nullptr;
  xyz->setType(JtkCurve::DEGENERATE_CURVE);
  edge->setCurve(xyz);
  log_debug("Completed Edge GCO Id %d\n", vertex);
  return edge;
}

JtkUVCurve* make_uv_curve(const PCURVE* c) {
  if (!c) return nullptr;
  JtkUVCurve* uv = JtkEntityFactory::createUVCurve(c->degree, c->npoints);
  if (!uv) return nullptr;
  const std::vector<double> knots = jt_knot_vector(c->knots, c->degree, c->npoints);
  std::vector<double> points;
  for (int i = 0; i < c->npoints; ++i) {
    points.push_back(c->poles[i][0] + c->origin[0]);
    points.push_back(c->poles[i][1] + c->origin[1]);
    points.push_back(c->rational == 1 ? c->poles[i][3] : 1.0);
  }
  if (uv->setKnots(knots.data(), static_cast<int>(knots.size())) != Jtk_OK ||
      uv->setControlPoints(points.data(), 3) != Jtk_OK)
    return nullptr;
  return uv;
}

JtkNURBSSurface* make_face_nurbs_surface(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return nullptr;
  PSURFACE* s = static_cast<PSURFACE*>(block->gco_data[id].entity);
  if (s->degree_u > jt_degree_limit || s->degree_v > jt_degree_limit) {
    log_debug("Psurface [%d] degree exceeds JT limit U[%d] V[%d] - reduce it\n", id, s->degree_u, s->degree_v);
    int flag = 0;
    if (reduce_psurface_degree(s, 0.01, &flag) == 0)
      log_debug("PSurface reduced degree UV(%d %d) and new control points UV(%d %d)\n", s->degree_u, s->degree_v,
                s->ncols, s->nrows);
    else
      log_error("failed to reduce PSurface degree\n");
    if (s->degree_u > jt_degree_limit || s->degree_v > jt_degree_limit) {
      raise_jt_error();
      return nullptr;
    }
  }
  JtkNURBSSurface* surface = JtkEntityFactory::createNURBSSurface(s->degree_u, s->degree_v, s->ncols, s->nrows);
  if (!surface) return nullptr;
  const std::vector<double> u = jt_knot_vector(s->uknots, s->degree_u, s->ncols);
  const std::vector<double> v = jt_knot_vector(s->vknots, s->degree_v, s->nrows);
  const bool rational = s->form == 'n' && s->rational == 1;
  std::vector<double> points;
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      const double* p = s->rows[r][c];
      const double w = rational ? p[3] : 1;
      for (int k = 0; k < 3; ++k) points.push_back((p[k] + s->origin[k]) * w);
      if (rational) points.push_back(w);
    }
  if (surface->setKnots(u.data(), static_cast<int>(u.size()), v.data(), static_cast<int>(v.size())) != Jtk_OK ||
      surface->setControlPoints(points.data(), rational ? 4 : 3) != Jtk_OK) {
    log_error("Psurface [%d] refused by JT (JT layer code %d)\n", id, jtk_last_error());
    return nullptr;
  }
  return surface;
}

JtkXYZCurve* WR_Curve_to_JT(PCURVE* pcurve) {
  if (!pcurve) return nullptr;
  if (trim_pcurve(&pcurve) != 0) {
    log_error("Error trimming gco curve \n");
    raise_jt_error();
  }
  return make_xyz_curve(pcurve, "WR_Curve_to_JT");
}
