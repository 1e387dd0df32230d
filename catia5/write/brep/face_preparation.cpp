// Face preparation of the CATIA V5 B-rep writers.
#include "catia5/write/brep/face_preparation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "catia5/options/write_args.h"
#include "catia5/utilities/gco_structure.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/natural_limits.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/curve_creation.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/seam_pcurve_splits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "platform/caa/core/caa_system.h"
#include "runtime/core/progress.h"

namespace {


// Makes the CATIA V5 surface, 3D edge curves and P-curves a GCO face needs before it can be
// skinned. process_face_CATIA5 repairs the (u, v) curves, creates the surface, turns the face to
// agree with it, then measures and writes the edges use by use; status 10 from an edge on a
// psurface starts another pass on a widened surface. split_faces_at_seams_CATIA5 runs the same
// repair over a list of faces beforehand. Results pass through the created-geometry list and the
// positions kept in the block's slots. The block is changed on the way, so records are read again
// after the repair.
void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

void log_uv_extents(const FACE* face) {
  double box[4] = {0, 0, 0, 0};
  uv_box_of_face_curves(face, box);
  log_info("Info: UV Extents %g %g to %g %g\n", box[0], box[1], box[2], box[3]);
}

// The GCO surface's unit normal at the point (mm), or false.
bool gco_normal_at(GCO_block_struct* block, int surface_id, const CATMathPoint& point, double normal[3]) {
  // The scale is the number of millimetres in one model unit, so dividing brings the point into
  // the block's units: with 25.4, an x of 50.8 becomes 2.
  const double scale = catia5_write_unit_scale();
  const double xyz[3] = {point.GetX() / scale, point.GetY() / scale, point.GetZ() / scale};
  double eval[9] = {0}, uv[2] = {0.5, 0.5};
  if (surface_point_to_uv(xyz, block, surface_id, 1e-5, 1, 0, eval, uv) != 0) return false;
  // The first derivatives in u and v lie at offsets 3 and 6, and their cross product is the
  // normal. Where they give none, the result is false.
  return cross_product_tol(eval + 3, eval + 6, normal, 1e-5) == 0;
}

// Step 3 of a pass: the face reversed when the CATIA V5 surface's normal
// at the middle of its limits opposes the GCO surface's there.
void agree_with_surface(std::FILE* progress, int debug, int print_info, FACE* face, CATSurface* surface,
                        GCO_block_struct* block) {
  CATSurLimits limits;
  surface->GetLimits(limits);
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  limits.GetExtremities(u0, v0, u1, v1);
  const CATSurParam middle((u0 + u1) / 2, (v0 + v1) / 2);
  CATMathVector n;
  CATMathPoint p;
  surface->EvalNormal(middle, n);
  surface->EvalPoint(middle, p);
  if (debug & 4) {
    log_info("Info: Surf normal pnt %g, %g, %g\n", p.GetX(), p.GetY(), p.GetZ());
    log_info("Info: Surf normal vec %g, %g, %g\n", n.GetX(), n.GetY(), n.GetZ());
    flush(progress);
  }
  double g[3];
  // Without a GCO normal there is nothing to compare, so the face keeps its side and the pass goes
  // on to the edges.
  if (!gco_normal_at(block, face->surfid, p, g)) {
    log_info("Info: Failed to calc GCO surf normal\n");
    return;
  }
  const double cat[3] = {n.GetX(), n.GetY(), n.GetZ()};
  double dot = 0;
  dot_product(cat, g, &dot);
  if (debug & 4) log_info("Info: GCO surf normal %g, %g, %g dot %g\n", g[0], g[1], g[2], dot);
  // The sign alone counts: normals (0, 0, 1) and (0, 0, -1) give -1 and turn the face, while a
  // product of 0 leaves it alone.
  if (dot < 0) {
    flip_face_record(face);
    if (print_info) log_info("Info: Reversed face as surface normal opposite\n");
  }
}

// The face's (u, v) curves remade where one is missing, then split at a
// closed surface's seam.
void repair_edge_curves(int debug, int face_id, FACE* face, GCO_block_struct* block) {
  const int total = face_use_count(face);
  bool missing = false;
  for (int k = 0; k < total; ++k) missing = missing || !face->edgecurve[k];
  if (missing) {
    bool made = false;
    // The tolerance is loosened tenfold at a time until one attempt succeeds: if 1e-5 fails and
    // 1e-4 works, 1e-3 is not tried. When all three fail, the seam split is left out too, since it
    // works on these curves.
    for (double tol : {1e-5, 1e-4, 1e-3})
      if (!made) made = make_face_curvelist_checked(block, face_id, tol, 0) == 0;
    if (!made) {
      log_warning("Warn: Failed to Make Face Curvelist for face gco id %d\n", face_id);
      return;
    }
  }
  try {
    CATXHContext frame;
    split_closed_face_pcurves(block, face_id);
    if (debug & 4) log_uv_extents(static_cast<FACE*>(block->gco_data[face_id].entity));
  } catch (CATError* error) {
    if (error) error->Release();
    log_error("Error: While fix close face: %d\n", face_id);
  }
}

// Every edge's 3D curve after the face's surface could not be made.
void write_edges_without_surface(std::FILE* progress, catia5_write_args& options, const FACE* face,
                                 GCO_block_struct* block, CATGeoFactory_var& factory, int* status) {
  // A failed edge does not stop the others. The last failing status stands in *status until
  // process_face_CATIA5 puts its own 1 there.
  const int total = face_use_count(face);
  for (int k = 0; k < total; ++k) {
    const int edge_id = face->edgeptr[k];
    auto* edge = edge_id > 0 ? brep_record<EDGE>(block, edge_id) : nullptr;
    if (!edge) continue;
    int tag = 0, st = 0;
    CATCurve* curve = convert_curve_to_canonical(progress, options, edge->curvid, block, factory, nullptr, &tag, &st);
    if (curve && tag > 0 && st == 0) block->gco_data[edge_id].tg_id = tag;
    if (st != 0) *status = st;
  }
}

}  // namespace

void split_faces_at_seams_CATIA5(catia5_write_args& options, GCO_block_struct* block, const int* faces, int count) {
  if (!block || !faces) return;
  // A whole sphere or torus is given its seams first.
  for (int k = 0; k < count; ++k) bound_face_by_natural_limits(block, faces[k]);
  // Under 2D edge curves the work ends here, after the natural limits have been applied; the curve
  // repair and seam split are what is left out.
  if (options.get_write_arg(write_slot::edge_curves) == 2) return;
  const int debug = options.get_write_arg(write_slot::debug);
  for (int k = 0; k < count; ++k) {
    const int face_id = faces[k];
    auto* face = brep_slot_type(block, face_id) == GCO_FACE ? brep_record<FACE>(block, face_id) : nullptr;
    if (!face || face->ndom < 1 || (face->nedges[0] < 2 && !outer_loop_is_one_closed_edge(block, face))) continue;
    repair_edge_curves(debug, face_id, face, block);
  }
}

// *status is cleared on entry and then carries the last failure met, since later edges are still
// written after one fails. A CAA error that reaches the outer catch ends the face with 4, and what
// is already in the list and the slots stays there.
void process_face_CATIA5(std::FILE* progress, catia5_write_args& options, int solid, int face_id,
                         GCO_block_struct* block, CATGeoFactory_var& factory, CATISpecObject_var container,
                         CATIDescendants* descendants, CATIGSMFactory* gsm, Created_geometry_list* list,
                         int* status) {
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const int edge_curves = options.get_write_arg(write_slot::edge_curves);
  *status = 0;
  try {
    CATXHContext frame;
    auto* face = brep_slot_type(block, face_id) == GCO_FACE ? brep_record<FACE>(block, face_id) : nullptr;
    // An outer loop of one edge stands only when that edge is closed.
    if (!face || face->ndom < 1 || (face->nedges[0] < 2 && !outer_loop_is_one_closed_edge(block, face))) {
      *status = 4;
      return;
    }
    if (print_info) log_info("Info: Processing Face gco id %d\n", face_id);
    if (debug & 4) log_uv_extents(face);
    if (edge_curves != 2) {
      // New records take ids from the old slot count upward, which tells the split's edges apart
      // below: with 120 slots before, edge 57 keeps its P-curve positions while edge 120 has both
      // sides set to -1.
      const int before = block->num_ents;
      repair_edge_curves(debug, face_id, face, block);
      face = brep_record<FACE>(block, face_id);
      if (!face) {
        *status = 4;
        return;
      }
      // Edges the seam split made have their P-curves still to make.
      const int total = face_use_count(face);
      for (int k = 0; k < total; ++k)
        if (auto* edge = face->edgeptr[k] >= before ? brep_record<EDGE>(block, face->edgeptr[k]) : nullptr)
          for (int side = 0; side < 2; ++side) pcurve_ref(edge)[side] = aux_ref(edge)[side] = -1;
    }
    // A cone of negative angle is not turned here: its surface is written
    // where the face lies (about its reversed axis), so comparing the two
    // surfaces' normals below orients the face as for any other surface,
    // and turning it first as well would leave it against its surface.
    const bool psurface = brep_slot_type(block, face->surfid) == GCO_PSURFACE;
    // A further pass is asked for on a psurface alone, as its range can be widened; other faces
    // finish in one. Ten passes bound the work for an edge that keeps asking.
    for (int pass = 1; pass <= 10; ++pass) {
      if (pass > 1 && psurface) {
        log_debug("Debug: Trim out gco face surface\n");
        if (extend_gco_surface_range(block, face_id) != 0) {
          print_gco_data(&block->gco_data[face->surfid]);
          log_error("Error: trimming surface for face gco id %i extents on face %s%d\n", face_id,
                    catia5_entity_id_label(), block->gco_data[face_id].he_id);
        }
      }
      int tag = 0, surface_status = 0;
      CATSurface* surface =
          wr_surface_CATIA5(progress, options, face, face->surfid, block, factory, &tag, list, &surface_status);
      // A pointer, a positive position and a zero status are all needed before the surface is
      // used. Otherwise no further pass is tried, and the edges get their 3D curves without it.
      if (!surface || tag <= 0 || surface_status != 0) {
        log_create_error(progress, block, "Surface", face->surfid);
        log_info("      for face gco id %d\n", face_id);
        write_edges_without_surface(progress, options, face, block, factory, status);
        *status = 1;
        break;
      }
      // This comes before the edge loop because reversing the face reorders its uses and changes
      // their directions, which the loop reads by flat index.
      agree_with_surface(progress, debug, print_info, face, surface, block);
      block->gco_data[face_id].tg_id = tag;
      // This is 0.001 mm in model units: with a unit of 25.4 mm the limit is about 0.0000394.
      const double tolerance = 0.001 / catia5_write_unit_scale();
      bool retry = false;
      // `flat` runs on across the loops, since edgeptr, edgecurve and direction are single arrays:
      // with loops of 4 and 2 uses, the second use of loop 1 has k = 1 and flat = 5.
      for (int d = 0, flat = 0; d < face->ndom && !retry; ++d) {
        for (int k = 0; k < face->nedges[d] && !retry; ++k, ++flat) {
          if (debug & 4) log_info("Info: Face Domain %d Edge %d %d\n", d, k, flat);
          const int edge_id = face->edgeptr[flat];
          if (edge_id <= 0) continue;
          double length = 0;
          int edge_status = 0;
          // Measuring may itself turn a backwards edge round and negate its direction entry, so it
          // has to come before the edge is written.
          const bool measured = eval_edge_length(block, edge_id, &length) == 0;
          if (measured && length > tolerance) {
            CATPCurve* pcurve = nullptr;
            wr_edge_curve_CATIA5(progress, options, solid, face_id, edge_id, face->edgecurve[flat],
                                 &face->direction[flat], surface, block, factory, container, descendants, gsm,
                                 &pcurve, list, &edge_status);
            // Both loops stop at once, because P-curves made on the present surface would have to
            // be made again on the widened one.
            if (edge_status == 10 && psurface) retry = true;
          } else if (measured && length < tolerance) {
            log_error("ERROR: Failed edge %d gco id %d length %g < tol %g\n", flat, edge_id, length, tolerance);
            edge_status = 1;
          } else {
            log_error("ERROR: Failed to evaluate edge %d gco id %d length %g\n", flat, edge_id, length);
            edge_status = 1;
          }
          if (edge_status != 0) *status = edge_status;
        }
      }
      if (!retry) break;
      // The next pass projects this face's side of every edge again.
      const int total = face_use_count(face);
      for (int k = 0; k < total; ++k) {
        auto* edge = face->edgeptr[k] > 0 ? brep_record<EDGE>(block, face->edgeptr[k]) : nullptr;
        if (!edge) continue;
        // A seam edge with this face on both sides loses both positions; an edge shared with
        // another face keeps the one made for that face.
        for (int side = 0; side < 2; ++side)
          if (edge->faceid[side] == face_id) pcurve_ref(edge)[side] = -1;
      }
    }
  } catch (CATError* error) {
    const std::string message = caa_error_message(error);
    log_create_error(progress, block, "Face", face_id);
    log_info("      %s\n", message.c_str());
    *status = 4;
  }
  flush(progress);
}

void wr_edge_curve_CATIA5(std::FILE* progress, catia5_write_args& options, int solid, int face_id, int edge_id,
                          PCURVE* edge_curve, int* direction, CATSurface* surface, GCO_block_struct* block,
                          CATGeoFactory_var& factory, CATISpecObject_var, CATIDescendants*, CATIGSMFactory*,
                          CATPCurve** pcurve, Created_geometry_list* list, int* status) {
  const int print_info = options.get_write_arg(write_slot::print_info);
  const int edge_curves = options.get_write_arg(write_slot::edge_curves);
  if (pcurve) *pcurve = nullptr;
  if (brep_slot_type(block, edge_id) != GCO_EDGE) {
    log_create_error(progress, block, "Edge curve", edge_id);
    *status = 1;
    return;
  }
  auto* edge = brep_record<EDGE>(block, edge_id);
  if (!edge) return;
  CATCurve* curve = nullptr;
  int tag = 0, curve_status = 0, reverse = 1;
  if (edge_curves != 2) {
    try {
      CATXHContext frame;
      curve = convert_curve_to_canonical(progress, options, edge->curvid, block, factory, surface, &tag,
                                         &curve_status);
    } catch (CATError* error) {
      const std::string message = caa_error_message(error);
      log_create_error(progress, block, "Edge Curve", edge->curvid);
      log_info("      %s\n", message.c_str());
      if (edge->curvid > 0 && edge->curvid < block->num_ents) print_gco_data(&block->gco_data[edge->curvid]);
      *status = 2;
      return;
    }
  }
  if (edge_curves != 2 && !(curve && tag > 0 && curve_status == 0)) {
    log_create_error(progress, block, "Edge curve", edge->curvid);
    log_info("     for edge gco id %d\n", edge_id);
    *status = 1;
    return;
  }
  // (The curve writers keep the curve's own sense: the edge is turned
  // only when its P-curve runs against it.)
  if (curve && list) {
    // The position is the size after the push, so the seventh object gets 7 and 0 is free to mean
    // none. An edge written again, from its other face or in a later pass, is appended again and
    // its slot keeps the latest position.
    list->push_back(curve);
    block->gco_data[edge_id].tg_id = static_cast<int>(list->size());
  }
  try {
    CATXHContext frame;
    wr_edge_pcurves_CATIA5(progress, options, solid, face_id, edge_id, &reverse, edge_curve, surface, curve, block,
                           factory, pcurve, list, status);
    // The edge and the use's direction entry are turned together, so the loop still runs the same
    // way round the face.
    if (reverse == -1) {
      reverse_gco_edge(face_id, edge_id, edge, direction, block);
      if (print_info) log_info("Info: Reverse edge\n");
    }
  } catch (CATError* error) {
    log_error("Error: Projecting edge curves : %s\n", caa_error_message(error).c_str());
    *status = 4;
  }
  if (*status != 0) {
    const FACE* face = brep_record<FACE>(block, face_id);
    log_error("Error: Failed to project edge curve gco id %d onto surface gco id %d\n", edge_id,
              face ? face->surfid : 0);
  }
}

namespace {

// The parameter range of an edge that starts and ends at one vertex on a
// closed NURBS curve (a full circle read back as its NURBS form): the
// curve's whole range.  False for any other edge.
bool closed_pcurve_edge_range(GCO_block_struct* block, const EDGE* edge, double range[2]) {
  // The vertex id must be positive as well as equal at both ends, or two unset ids of 0 would pass
  // for a closed edge.
  if (edge->vertid[0] <= 0 || edge->vertid[0] != edge->vertid[1] || brep_slot_type(block, edge->curvid) != GCO_PCURVE)
    return false;
  auto* curve = brep_record<PCURVE>(block, edge->curvid);
  if (!curve) return false;
  get_pcurve_extents(curve, &range[0], &range[1]);
  double ends[6];
  if (!(range[1] > range[0]) || eval_pcurve(curve, 2, range, 0, ends) != 0) return false;
  double gap = 0, size = 0;
  for (int i = 0; i < 3; ++i) {
    gap += (ends[i] - ends[3 + i]) * (ends[i] - ends[3 + i]);
    size = std::max(size, std::fabs(ends[i]));
  }
  // The tolerance grows with the largest coordinate of the start point, so rounding far from the
  // origin does not make a closed curve look open: for 250 it is 1e-6 * 251, or 0.000251.
  return std::sqrt(gap) <= 1e-6 * (1 + size);
}

}  // namespace

// Finds the edge's parameter range, then hands it to the length routine for the curve's type. It
// is more than a query: a backwards edge is rewritten in the block, with the direction of its
// first matching use.
int eval_edge_length(GCO_block_struct* block, int edge_id, double* length) {
  auto* edge = brep_slot_type(block, edge_id) == GCO_EDGE ? brep_record<EDGE>(block, edge_id) : nullptr;
  if (!edge || !length) return -1;
  double range[2] = {0, 0};
  if (closed_pcurve_edge_range(block, edge, range)) {
    // The whole of a closed curve, from its one vertex round to it.
  } else if (edge_param_range(block, edge_id, range) != 0) {
    // Vertices that lie backwards on the curve: the edge is turned round.
    const auto* from = brep_record<VERTEX>(block, edge->vertid[0]);
    const auto* to = brep_record<VERTEX>(block, edge->vertid[1]);
    double foot[3], t0 = 0, t1 = 0, d = 0;
    // Both vertices are projected to confirm the cause. Parameters 0.8 and 0.2 mean a backwards
    // edge, which is turned; 0.5 and 0.5 are refused with -1, as turning would not help.
    if (!from || !to || project_point_gco_curve(block, edge->curvid, from->org, foot, &t0, &d) != 0 ||
        project_point_gco_curve(block, edge->curvid, to->org, foot, &t1, &d) != 0 || !(t0 > t1))
      return -1;
    log_warning("WARN: Edge gco id %d evaluation issue param[0] > param[1] trying to reverse edge\n", edge_id);
    const int face_id = edge->nface > 0 ? edge->faceid[0] : -1;
    // The reversal needs a direction entry to negate, so an edge with no face, or not found in its
    // face, gets this throwaway 1.
    int scratch = 1;
    int* sense = &scratch;
    if (auto* face = face_id > 0 ? brep_record<FACE>(block, face_id) : nullptr) {
      const int total = face_use_count(face);
      for (int k = 0; k < total; ++k)
        if (face->edgeptr[k] == edge_id) {
          sense = &face->direction[k];
          break;
        }
    }
    reverse_gco_edge(face_id, edge_id, edge, sense, block->gco_data);
    if (edge_param_range(block, edge_id, range) != 0 || range[0] > range[1]) return -1;
  }
  const int type = brep_slot_type(block, edge->curvid);
  void* curve = block->gco_data[edge->curvid].entity;
  *length = 0;
  switch (type) {
    case GCO_CONIC: conic_arc_length(static_cast<CONIC*>(curve), range, length); return 0;
    case GCO_STRING: string_length_between_params(static_cast<STRING*>(curve), range[0], range[1], length); return 0;
    case GCO_PCURVE: return pcurve_arc_length(static_cast<PCURVE*>(curve), range, length) == 0 ? 0 : -1;
    default: return -1;
  }
}
