// The edge curves of a solid's edges merged from their P-curves, and the
// macro points of its vertices.
#include "catia5/write/brep/edge_curve_merge.h"

#include <memory>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/gco_structure.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/brep_topology.h"
#include "platform/caa/geometry/caa_edge_curves.h"
#include "platform/caa/geometry/caa_operators.h"
#include "runtime/core/progress.h"

// Positions in the list count from 1, so 0 and -1 can stand for "no object" in a tag. With three
// entries, position 3 reads index 2, while 0, -1 and 4 all give null. Callers therefore test the
// result, not the position.
CATICGMObject* created_at(const Created_geometry_list* list, int position) {
  return list && position >= 1 && position <= static_cast<int>(list->size())
             ? (*list)[static_cast<std::size_t>(position - 1)]
             : nullptr;
}

// Returns the new size, which is the 1-based position of the object just added and the number that
// created_at takes back. Entries must not be removed or reordered afterwards, because records keep
// these numbers as tags.
int append_created(Created_geometry_list* list, CATICGMObject* object) {
  list->push_back(object);
  return static_cast<int>(list->size());
}

namespace {

// The point of a curve at the ratio of its limits (0 low, 1 high), with
// that parameter.
CATMathPoint point_at(CATCurve* curve, double ratio, double* param = nullptr) {
  CATCrvLimits limits;
  curve->GetLimits(limits);
  // The ratio is linear in the parameter, not in length: limits 2 to 6 at ratio 0.5 give t = 4,
  // which need not be the halfway point along the curve.
  const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * ratio;
  if (param) *param = t;
  CATMathPoint p;
  curve->EvalPoint(CATCrvParam(t), p);
  return p;
}

void log_point(const char* format, double t, const CATMathPoint& p) { log_info(format, t, p.GetX(), p.GetY(), p.GetZ()); }

// The merge of two curves, retried at wider gaps when the first fails:
// the edge curve, or null.
CATEdgeCurve* merge_curves(CATGeoFactory* factory, CATCurve* first, CATCurve* second, const CATMathPoint& mid) {
  CATSoftwareConfiguration configuration;
  // The operator is owned here and freed on return, so its result has to be fetched before that.
  // If no operator could be created, null is returned without a retry or a message.
  std::unique_ptr<CATEdgeCurveComputation> merge(
      CATCreateEdgeCurveComputation(factory, &configuration, first, second));
  CATEdgeCurve* made = nullptr;
  // A failed run and a successful run without a result both leave null, and both lead to the
  // retries below.
  if (merge && SUCCEEDED(merge->Run())) made = merge->GetResult();
  if (merge && !made) {
    log_error("Error: Failed to merge with curves\n");
    log_info("       Curve mid point %g,%g,%g\n", mid.GetX(), mid.GetY(), mid.GetZ());
    // Each gap that merges nothing is named on one line; the gap that
    // merges is not.
    bool logged = false;
    // The gaps tried are 0.05, 0.5 and 5; the next, 50, ends the loop. Going from narrow to wide
    // keeps the tightest of these gaps that merges.
    for (double gap = 0.05; gap < 10; gap *= 10) {
      merge->SetGapTolerance(gap);
      if (SUCCEEDED(merge->Run())) made = merge->GetResult();
      if (made) break;
      if (!logged) log_error("Error: Failed to merge with gap %g ", gap);
      else log_info("gap %g ", gap);
      logged = true;
    }
    // The line is ended only if a retry failed; when the first gap merges, no line has been begun.
    if (logged) log_info("\n");
  }
  return made;
}

const char* edge_curve_word(const CATEdgeCurve* curve) {
  switch (curve->GetType()) {
    case CATMergedCurveType: return "merge";
    case CATSimCurveType: return "sim";
    default: return "";
  }
}

}  // namespace

// Reaches the edges through the faces that use them. On entry an edge's tg_id is the list position
// of its 3D curve, and on success that of its edge curve; the positions of its two end points go
// into aux_ref, where wr_macro_point_CATIA5 reads them. The first failure sets *status and ends
// both loops, so a nonzero *status on entry means no face is visited.
void wr_edge_curves_CATIA5(std::FILE* progress, const catia5_write_args& options, int face_count, int solid_id,
                           GCO_block_struct* block, CATIDatumFactory*, CATGeoFactory* factory,
                           int both_required, Created_geometry_list* list, int* status) {
  const auto* solid = block && solid_id >= 0 && solid_id < block->num_ents && block->gco_data[solid_id].header
                          ? static_cast<const BREPSOL*>(block->gco_data[solid_id].entity)
                          : nullptr;
  if (!solid || !factory || !list) return;
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const int time = options.get_write_arg(write_slot::time);
  // In this mode an edge may come without a 3D curve; otherwise a missing tag or object is an
  // error. Without that curve the orientation test further down is skipped too.
  const bool two_d = options.get_write_arg(write_slot::edge_curves) == 2;
  for (int i = 0; i < face_count && *status == 0; ++i) {
    if (time > 1 && i % 500 == 0) log_time_step(progress, 0, "SIM FACE", i);
    const int face_id = solid->faceid[i];
    auto* face = brep_record<FACE>(block, face_id);
    if (!face) continue;
    // A face whose surface was not made takes no part when either P-curve
    // will do: its edges are bound by the other face alone.
    if (!both_required && block->gco_data[face_id].tg_id < 1) continue;
    const int uses = face_use_count(face);
    for (int j = 0; j < uses && *status == 0; ++j) {
      const int e = face->edgeptr[j];
      auto* edge = e > 0 ? brep_record<EDGE>(block, e) : nullptr;
      if (!edge) continue;
      // Read before anything is changed: at this point the tag may still name the 3D curve, or
      // already the edge curve made when another face reached this edge.
      const int t = block->gco_data[e].tg_id;
      if (t <= 0 && !two_d) {
        log_error("Error: Failed merged edge id not set for edge gco id %d\n", e);
        *status = 10;
        // Leaves the loop over this face's edges; the nonzero status then stops the loop over the
        // faces.
        break;
      }
      CATCurve* curve_3d = nullptr;
      if (t > 0) {
        CATICGMObject* object = created_at(list, t);
        if (!object && !two_d) {
          log_error("Error: Failed to retrieve merged edge curve for edge gco id %d\n", e);
          *status = 8;
          break;
        }
        // Merged already through the edge's other face.
        if (object && object->IsATypeOf(CATMergedCurveType)) continue;
        curve_3d = dynamic_cast<CATCurve*>(object);
      }
      // The two entries are list positions of the edge's P-curves, one for each side; a value
      // below 1 means that none was made.
      int* refs = pcurve_ref(edge);
      if ((refs[0] < 1 || refs[1] < 1) && both_required) {
        log_error("Error: Failed one of the edge pcurves was not set for edge gco id %d\n", e);
        *status = 7;
        break;
      }
      if (debug & 4) log_info("\nInfo: Attempt to merge of curve tags %d %d\n", refs[0], refs[1]);
      CATCurve* first = refs[0] >= 1 ? dynamic_cast<CATCurve*>(created_at(list, refs[0])) : nullptr;
      CATCurve* second = refs[1] >= 1 ? dynamic_cast<CATCurve*>(created_at(list, refs[1])) : nullptr;
      // Finds a tag that is set but yields no curve. With tags 12 and 15, where entry 15 is not a
      // curve, this is 15. When either P-curve will do, the edge goes on with the other one
      // instead of failing.
      const int missing = refs[0] >= 1 && !first ? refs[0] : refs[1] >= 1 && !second ? refs[1] : 0;
      if (missing != 0 && both_required) {
        if (progress) std::fprintf(progress, "Error: Failed to retrieve edge curve tag %d for edge gco id %d\n", missing, e);
        *status = 4;
        break;
      }
      // Moves a lone P-curve into first, so that everything below can rely on first being set. The
      // tags in refs are not swapped along with it.
      if (!first) std::swap(first, second);
      if (!first) {
        // No P-curve at all: nothing to merge.
        log_error("Error: Failed one of the edge pcurves was not set for edge gco id %d\n", e);
        *status = 7;
        break;
      }
      if (!second && !both_required) {
        // An edge of one face only (the rim of an open solid): nothing to
        // merge, its own 3D curve carries it, else its P-curve; its ends
        // are points where the P-curve starts and ends.
        if (!curve_3d) block->gco_data[e].tg_id = refs[0] >= 1 && first == created_at(list, refs[0]) ? refs[0] : refs[1];
        int* ends = aux_ref(edge);
        // The index doubles as the ratio: 0 evaluates the low limit and 1 the high limit. These
        // are plain Cartesian points, as there is no merged curve to place them on. A point that
        // cannot be created is stored as -1, which created_at later turns into null.
        for (int k = 0; k < 2; ++k) {
          const CATMathPoint q = point_at(first, k);
          CATPoint* point = factory->CreateCartesianPoint(q.GetX(), q.GetY(), q.GetZ());
          ends[k] = point ? append_created(list, point) : -1;
        }
        continue;
      }
      double t_low = 0;
      const CATMathPoint pt1 = point_at(first, 0, &t_low);
      if (debug & 4) {
        double tm = 0, th = 0;
        const CATMathPoint mid = point_at(first, 0.5, &tm), pt2 = point_at(first, 1, &th);
        log_point("Info: pt1 Curve 1 Low %g %g,%g,%g\n", t_low, pt1);
        log_point("Info:     Curve 1 Mid %g %g,%g,%g\n", tm, mid);
        log_point("Info: pt2 Curve 1 End %g %g,%g,%g\n", th, pt2);
      }
      if (two_d && !second) log_error("Error: Failed to create both 2D edge curves\n");
      CATMathPoint pt3, pt5, pt6, mid_3d;
      if (second) {
        double t3 = 0;
        pt3 = point_at(second, 0, &t3);
        if (debug & 4) {
          double tm = 0, th = 0;
          const CATMathPoint mid = point_at(second, 0.5, &tm), pt4 = point_at(second, 1, &th);
          log_point("Info: pt3 Curve 2 Low %g %g,%g,%g\n", t3, pt3);
          log_point("Info:    Curve 2 Mid %g %g,%g,%g\n", tm, mid);
          log_point("Info: pt4 Curve 2 End %g %g,%g,%g\n", th, pt4);
        }
      }
      if (curve_3d) {
        pt5 = point_at(curve_3d, 0);
        pt6 = point_at(curve_3d, 1);
        mid_3d = point_at(curve_3d, 0.5);
        if (debug & 4) {
          log_info("Info: pt5 3D curve Low %g,%g,%g\n", pt5.GetX(), pt5.GetY(), pt5.GetZ());
          log_info("Info:     3D curve Mid  %g,%g,%g\n", mid_3d.GetX(), mid_3d.GetY(), mid_3d.GetZ());
          log_info("Info: pt6 3D curve End %g,%g,%g\n", pt6.GetX(), pt6.GetY(), pt6.GetZ());
          const CATMathPoint pt2 = point_at(first, 1);
          log_info("Info: 1 5 %g\n", pt5.DistanceTo(pt1));
          log_info("Info: 2 5 %g\n", pt5.DistanceTo(pt2));
          if (second) {
            const CATMathPoint pt4 = point_at(second, 1);
            log_info("Info: 3 5 %g\n", pt5.DistanceTo(pt3));
            log_info("Info: 4 5 %g\n", pt5.DistanceTo(pt4));
          }
          log_info("Info: 1 6 %g\n", pt6.DistanceTo(pt1));
          log_info("Info: 2 6 %g\n", pt6.DistanceTo(pt2));
          if (second) {
            const CATMathPoint pt4 = point_at(second, 1);
            log_info("Info: 3 6 %g\n", pt6.DistanceTo(pt3));
            log_info("Info: 4 6 %g\n", pt6.DistanceTo(pt4));
          }
        }
      }
      // Orientation against the 3D curve.
      constexpr double near = 0.001;
      // A P-curve counts as reversed when its start is away from the 3D start and on the 3D end.
      // For a 3D curve from (0,0,0) to (10,0,0), a P-curve starting at (10,0,0) is 10 from pt5 and
      // 0 from pt6, so it is reversed. Both conditions are needed: on a closed 3D curve the two
      // ends coincide, and the first condition keeps such a curve from being taken as reversed.
      if (second && curve_3d && pt1.DistanceTo(pt5) > near && pt1.DistanceTo(pt6) < near) {
        // When both P-curves start at the 3D end they agree with each other, so their order is
        // kept and the edge record, with this face's direction entry, is turned instead.
        if (pt3.DistanceTo(pt5) > near && pt3.DistanceTo(pt6) < near) {
          log_info("Info: Both curves reversed\n");
          reverse_gco_edge(face_id, e, edge, &face->direction[j], block);
          VXC_add_integer_attribute(progress, 0, block->gco_data, e, "REVERSE_EDGE", 1);
        } else {
          log_info("Info: First curve reversed\n");
          // The order matters beyond the merge: the limits and both end points are later taken
          // from first, so the curve not found reversed has to be in that place.
          std::swap(first, second);
        }
      }
      // The merge (the layer makes no edge curve of one curve: an edge
      // with one P-curve fails here).
      CATEdgeCurve* made = second ? merge_curves(factory, first, second, mid_3d) : nullptr;
      if (!made) {
        log_error("Error: Failed to merge curves tags %d %d to create edge curve for edge tag %d\n", refs[0], refs[1],
                  t);
        *status = 7;
        break;
      }
      const int position = append_created(list, made);
      // From here the edge's tag names the edge curve. The 3D curve stays in the list, but this
      // tag no longer leads to it.
      block->gco_data[e].tg_id = position;
      if (print_info) log_info("Info: Created %s edge curve tag %d for edge gco id %d\n", edge_curve_word(made), position, e);
      if (debug & 4)
        log_info("      by merge of curve tags %d %d max gap %g mm\n", refs[0], refs[1], made->GetMaxGap());
      // The points at which the edge starts and ends.
      CATCrvLimits limits;
      // Taken after any swap, so these are the limits of the curve that now leads.
      first->GetLimits(limits);
      if (debug & 4) {
        const CATMathPoint s = point_at(first, 0), z = point_at(first, 1);
        log_info("Info: Evaluate merge curve start %g,%g,%g %g\n", s.GetX(), s.GetY(), s.GetZ(), limits.GetLow());
        log_info("Info: Evaluate merge curve end %g,%g,%g %g\n", z.GetX(), z.GetY(), z.GetZ(), limits.GetHigh());
        log_info("Info: Edge curve limits %g to %g\n", limits.GetLow(), limits.GetHigh());
      }
      // The points are placed on the edge curve through a parameter of first: the low limit gives
      // the start, the high limit the end. They are stored in that order because the macro points
      // match entry 0 to vertid[0] and entry 1 to vertid[1].
      CATPoint* start = factory->CreatePointOnEdgeCurve(first, CATCrvParam(limits.GetLow()), made);
      CATPoint* end = factory->CreatePointOnEdgeCurve(first, CATCrvParam(limits.GetHigh()), made);
      int* ends = aux_ref(edge);
      // A point that could not be made is recorded as -1 and does not set *status here; it is
      // simply absent when the vertex's points are gathered.
      ends[0] = start ? append_created(list, start) : -1;
      ends[1] = end ? append_created(list, end) : -1;
      if (debug & 4) {
        double tm = 0;
        const CATMathPoint mid = point_at(first, 0.5, &tm);
        log_info("Info: Evaluate merge curve mid %g,%g,%g %g\n", mid.GetX(), mid.GetY(), mid.GetZ(), tm);
        log_info("Info: Created points tags %d %d for edge gco id %d\n", ends[0], ends[1], e);
      }
    }
    if (print_info && progress) std::fflush(progress);
  }
  if (time > 1) log_time_step(progress, 0, "SIM MERGE", -1);
}

// Must run after wr_edge_curves_CATIA5, whose end points it collects: each vertex reached through
// the faces gets one macro point joining the points its edges have there. A nonzero *status on
// entry means nothing is made.
void wr_macro_point_CATIA5(std::FILE*, const catia5_write_args&, int face_count, int solid_id,
                           GCO_block_struct* block, CATGeoFactory* factory, Created_geometry_list* list, int* status) {
  const auto* solid = block && solid_id >= 0 && solid_id < block->num_ents && block->gco_data[solid_id].header
                          ? static_cast<const BREPSOL*>(block->gco_data[solid_id].entity)
                          : nullptr;
  if (!solid || !factory || !list) return;
  for (int i = 0; i < face_count && *status == 0; ++i) {
    const auto* face = brep_record<FACE>(block, solid->faceid[i]);
    if (!face) continue;
    const int uses = face_use_count(face);
    for (int j = 0; j < uses && *status == 0; ++j) {
      auto* edge = face->edgeptr[j] > 0 ? brep_record<EDGE>(block, face->edgeptr[j]) : nullptr;
      if (!edge) continue;
      for (const int v : edge->vertid) {
        const auto* vertex = brep_record<VERTEX>(block, v);
        // Several edges share a vertex, so it is met repeatedly; the tag set at its first visit
        // prevents a second macro point. Any nonzero tag counts as done, so the tags must be 0
        // beforehand.
        if (!vertex || block->gco_data[v].tg_id != 0) continue;
        std::vector<CATPoint*> points;
        CATPoint* previous = nullptr;
        for (int k = 0; k < vertex->ncurves; ++k) {
          auto* g = brep_record<EDGE>(block, vertex->edgelist[k]);
          // Starts from the preceding entry's point, which is kept if this entry is not an edge or
          // does not name the vertex. If the edge does name it, the point stored for that end
          // replaces it, even when that is null.
          CATPoint* point = previous;
          // The matching end decides which point is used: for an edge from vertex 5 to vertex 8,
          // vertex 5 takes entry 0 and vertex 8 takes entry 1.
          if (g && g->vertid[0] == v) point = dynamic_cast<CATPoint*>(created_at(list, aux_ref(g)[0]));
          else if (g && g->vertid[1] == v) point = dynamic_cast<CATPoint*>(created_at(list, aux_ref(g)[1]));
          // (The first entry naming the vertex at neither end has no
          // point before it: it is left out.)
          if (point) points.push_back(point);
          previous = point;
        }
        // A vertex for which no point was found is treated like a failed creation: *status becomes
        // 4 and the remaining vertices are left without macro points.
        CATMacroPoint* macro = points.empty() ? nullptr : factory->CreateMacroPoint(points);
        if (!macro) {
          log_error("Error: Failed to create the macro point of vertex gco id %d\n", v);
          *status = 4;
          return;
        }
        block->gco_data[v].tg_id = append_created(list, macro);
      }
    }
  }
}
