// Edges and faces of the body in work found by their GCO geometry.
#include "catia5/write/features/feature_lookup.h"

#include <cmath>
#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "geometry/eval/curve_projection.h"
#include "model_ops/compound_extents.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

// Tested as a single bit of the debug option: 0x41 turns the trace on, 0x3F does not.
constexpr int trace_bit = 0x40;

bool tracing(const catia5_write_args& options) { return (options.get_write_arg(write_slot::debug) & trace_bit) != 0; }

// "<tag> : name: .. type: .. stype: .." of the object, on the info
// channel and standard output.
void trace_object(bool on, const char* tag, const CATISpecObject_var& object) {
  if (!on) return;
  std::string line = "Info: ";
  if (CATVar<CATIAlias> alias{CATBaseUnknown_var(object.get())}) {
    char buffer[512];
    // The tag serves as the format and takes one string, the alias, so each tag passed in must
    // hold exactly one %s. An object without an alias keeps the plain "Info: " start.
    std::snprintf(buffer, sizeof buffer, tag, alias->GetAlias().ConvertToChar());
    line = buffer;
  }
  if (object)
    line += std::string(": name: ") + object->GetName().ConvertToChar() + " type: " +
            object->GetType().ConvertToChar() + " stype: " + object->GetSuperType().ConvertToChar();
  std::fputs((line + "\n").c_str(), stdout);
  log_info("%s\n", line.c_str());
}

// The selecting object of the cell of the result.
CATISpecObject_var selecting_object(const CATCell& cell, CATIGeometricalElement* element,
                                    const CATISpecObject_var& result) {
  // The decoded access is owned here and released on the single way out below, so a new return in
  // between would have to release it too.
  CATIBRepAccess* decoded = CATBRepDecode(cell, element);
  if (!decoded) return CATISpecObject_var();
  CATISpecObject_var selected;
  CATListValCATBaseUnknown_var accesses;
  if (SUCCEEDED(decoded->GetFeatures(result, accesses, 5)) && accesses.Size() > 0) {
    // CAA lists count from 1, so this is the first access. If it cannot be featurized the result
    // is an empty handle, which the searches do not count as found.
    CATVar<CATIFeaturize> featurize{accesses[1]};
    if (featurize && FAILED(featurize->Featurize(selected))) selected = CATISpecObject_var();
  }
  decoded->Release();
  return selected;
}

// One visible result of the body and its solid.
struct Searched {
  CATISpecObject_var result;
  CATVar<CATIGeometricalElement> element;
  // A plain pointer that copies of the struct would share. It is deleted only where a result is
  // turned away and in free_results, so it must not be used after either.
  CATBody* body = nullptr;
};

// The visible results of the body holding `current` (which becomes it),
// each with its result body (owned: free_results).
std::vector<Searched> visible_results(std::FILE* progress, const catia5_write_args& options,
                                      CATISpecObject_var& current) {
  std::vector<Searched> out;
  const bool trace = tracing(options);
  trace_object(trace, "Info: Alias 5 %s ", current);
  // The step to the body is written back to the caller's handle. An empty handle gives no request,
  // and so an empty list.
  current = lookup_tool(current);
  trace_object(trace, "Info: Alias 6 %s ", current);
  CATVar<CATIBodyRequest> request{CATBaseUnknown_var(current.get())};
  CATListValCATBaseUnknown_var results;
  if (!request || FAILED(request->GetResults(CATUnicodeString(" "), results))) return out;
  for (int r = 1; r <= results.Size(); ++r) {
    CATVar<CATISpecObject> shown{results[r]};
    if (!shown) break;
    // Hidden results are passed over before their body is asked for, so there is nothing to delete
    // on this path.
    if (rd_vis_show_state_CATIA5(progress, options.get_write_arg(write_slot::debug), shown.get()) == 0) continue;
    Searched s;
    s.result = CATISpecObject_var(shown.get());
    s.element = CATVar<CATIGeometricalElement>{results[r]};
    s.body = s.element ? s.element->GetBodyResult() : nullptr;
    if (!s.body) {
      log_error("Error: Failed to get object %d\n", 1);
      continue;
    }
    // Only lumps are searched: a body's sketches are results too.
    bool lumps = s.body->GetNbDomains() > 0;
    // One domain of another dimension is enough to reject the body, and the loop stops at it. A
    // body with no domains is rejected as well.
    for (int d = 1; lumps && d <= s.body->GetNbDomains(); ++d) lumps = s.body->GetDomainDimension(d) == 3;
    if (!lumps) {
      // The body is not in the list yet, so free_results would never reach it.
      delete s.body;
      continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Each search calls this once at its end. Clearing the list keeps deleted bodies from being
// reached again.
void free_results(std::vector<Searched>& results) {
  for (Searched& s : results) delete s.body;
  results.clear();
}

// An edge tried against a GCO edge: its curve at its start, middle and
// end parameter (mm), each point's parameter and distance on the GCO
// curve (model units; -1 where it cannot be projected).
struct Edge_match {
  // True once all three points were computed, whether or not they lie on the curve. The trace
  // prints nothing without it.
  bool evaluated = false;
  bool on = false;
  double params[3] = {0, 0, 0};
  CATMathPoint points[3];
  double gco_params[3] = {0, 0, 0};
  double distances[3] = {-1, -1, -1};
};

const EDGE* gco_edge_record(GCO_block_struct* block, int gco_edge) {
  // Ids run from 1 to num_ents - 1. An edge slot with no entity also comes back as null, so one
  // test covers every case for the callers.
  if (!block || gco_edge < 1 || gco_edge >= block->num_ents || gco_slot_type(block, gco_edge) != GCO_EDGE) return nullptr;
  return static_cast<const EDGE*>(block->gco_data[gco_edge].entity);
}

// Without `every_point` the first point off the curve ends the test.
Edge_match match_edge(const CATCell& cell, GCO_block_struct* block, int gco_edge, bool every_point) {
  // Each early return hands back a match that is neither evaluated nor on, so an unusable record
  // and an edge elsewhere look alike to the searches. The GCO edge's vertices play no part in the
  // test, only its curve does.
  Edge_match m;
  const EDGE* edge = gco_edge_record(block, gco_edge);
  if (!edge || edge->curvid < 1 || edge->curvid >= block->num_ents) return m;
  void* curve = block->gco_data[edge->curvid].entity;
  const int type = gco_slot_type(block, edge->curvid);
  // The type goes along with the untyped curve pointer to the projection, so only these three
  // curve types are let through.
  if (!curve || (type != GCO_CONIC && type != GCO_STRING && type != GCO_PCURVE)) return m;
  CATEdge topo(cell);
  const CATCurve* catia = topo.GetCurve();
  double start = 0, end = 0;
  if (!catia || FAILED(topo.GetVerticesParams(start, end))) return m;
  // Parameters 2 and 6 give 2, 4 and 6. The middle point is needed because a straight edge and an
  // arc can share both ends.
  m.params[0] = start, m.params[1] = 0.5 * (start + end), m.params[2] = end;
  for (int k = 0; k < 3; ++k)
    if (FAILED(catia->EvalPoint(CATCrvParam(m.params[k]), m.points[k]))) return m;
  m.evaluated = true;
  m.on = true;
  const double units = feature_unit_factor();
  // The first miss ends the loop unless the trace wants all three distances. The answer in `on` is
  // the same either way, as it is never set back to true.
  for (int k = 0; k < 3 && (m.on || every_point); ++k) {
    double at[3], foot[3];
    m.points[k].GetCoord(at);
    // CATIA points are brought back to model units before the projection: with factor 25.4, 50.8
    // becomes 2. The tolerance below is therefore compared in model units.
    for (double& c : at) c /= units;
    if (project_point_to_curve(curve, type, at, foot, &m.gco_params[k], &m.distances[k]) != 0) {
      // A failed projection may have left values behind, so they are reset to the marks the trace
      // shows for it.
      m.gco_params[k] = 0, m.distances[k] = -1;
      m.on = false;
    } else if (!(m.distances[k] < lookup_edge_tolerance)) {
      // The negated comparison also puts a distance that is not a number off the curve.
      m.on = false;
    }
  }
  return m;
}

// The GCO edge's two vertices (mm); false for an edge without both.
bool gco_vertices(GCO_block_struct* block, int gco_edge, CATMathPoint vertices[2]) {
  const EDGE* edge = gco_edge_record(block, gco_edge);
  if (!edge) return false;
  const double units = feature_unit_factor();
  // The first point may already be written when the second fails, so the array is to be read only
  // after true.
  for (int k = 0; k < 2; ++k) {
    const int v = edge->vertid[k];
    if (v < 1 || v >= block->num_ents || gco_slot_type(block, v) != GCO_VERTEX || !block->gco_data[v].entity)
      return false;
    const auto* vertex = static_cast<const VERTEX*>(block->gco_data[v].entity);
    vertices[k] = CATMathPoint(vertex->org[0] * units, vertex->org[1] * units, vertex->org[2] * units);
  }
  return true;
}

// The GCO edge's vertex lines, written before its edges are tried.
void trace_gco_vertices(bool on, GCO_block_struct* block, int gco_edge) {
  CATMathPoint v[2];
  if (!on || !gco_vertices(block, gco_edge, v)) return;
  log_info("    Info: Vert1 %g, %g, %g\n", v[0].GetX(), v[0].GetY(), v[0].GetZ());
  log_info("    Info: Vert2 %g, %g, %g\n", v[1].GetX(), v[1].GetY(), v[1].GetZ());
}

// The lines of an edge tried: its three points on the GCO curve, then its
// position with the distances of its ends from the GCO edge's vertices
// (-1 without them) and a line of equal signs when its ends meet them.
void trace_edge_match(bool on, const Edge_match& m, int position, GCO_block_struct* block, int gco_edge) {
  // An edge whose points could not be computed has nothing worth printing.
  if (!on || !m.evaluated) return;
  static const char* const heads[] = {"    Info: Start ", "    Info: Mid   ", "    Info: End   "};
  for (int k = 0; k < 3; ++k) {
    log_info(own_text, heads[k]);
    log_info("%12.6g - %12.6g, %12.6g, %12.6g - sparam %12.6g sdist %12.6g\n", m.params[k], m.points[k].GetX(),
             m.points[k].GetY(), m.points[k].GetZ(), m.gco_params[k], m.distances[k]);
  }
  CATMathPoint v[2];
  double d[4] = {-1, -1, -1, -1};
  const bool vertices = gco_vertices(block, gco_edge, v);
  if (vertices) {
    // The first pair compares the ends in the same direction, the second pair crosswise, since the
    // two edges may run opposite ways. An edge from 0 to 10 against a GCO edge from 10 to 0 gives
    // 10, 10, 0, 0 and still counts as meeting.
    d[0] = m.points[0].DistanceTo(v[0]), d[1] = m.points[2].DistanceTo(v[1]);
    d[2] = m.points[2].DistanceTo(v[0]), d[3] = m.points[0].DistanceTo(v[1]);
  }
  log_info("    Info: Edge %d %g %g %g %g\n", position, d[0], d[1], d[2], d[3]);
  const double t = lookup_edge_tolerance;
  if (vertices && ((d[0] < t && d[1] < t) || (d[2] < t && d[3] < t)))
    log_info("    ========================================\n");
}

}  // namespace

CATISpecObject_var lookup_tool(const CATISpecObject_var& feature) {
  if (!feature) return feature;
  // A body is returned as it is, so repeated calls do not climb further. Any other feature goes up
  // one level only, to its father, whatever the father's type.
  if (feature->IsSubTypeOf(CATUnicodeString("MechanicalTool"))) return feature;
  CATISpecObject* father = feature->GetFather();
  CATISpecObject_var tool(father);
  // GetFather hands over a reference and the handle above holds its own, so this one is given back
  // only after the handle is made. Without a father the handle is empty.
  if (father) father->Release();
  return tool;
}

bool edge_on_gco_edge(const CATCell& cell, GCO_block_struct* block, int gco_edge) {
  return match_edge(cell, block, gco_edge, false).on;
}

// Goes through the visible results and, for each GCO edge, takes the first free CATIA edge whose
// three test points lie on its curve. The return value counts the objects appended, and `current`
// is left on the body searched.
int find_feature_edges_CATIA5(std::FILE* progress, const catia5_write_args& options, const FEATURE_INFO& info,
                              GCO_block_struct* block, CATISpecObject_var& current,
                              CATListValCATBaseUnknown_var& edges, int& status) {
  status = 0;
  const bool trace = tracing(options);
  int found = 0;
  std::vector<Searched> results = visible_results(progress, options, current);
  for (Searched& s : results) {
    // Once as many edges are found as the record names, later results are not searched.
    if (found >= info.nedges) break;
    std::vector<CATCell> cells;
    if (FAILED(s.body->GetAllCells(cells, 1))) continue;
    if (trace) log_info("Info: Body has %d %s\n", s.body->GetNbDomains(), s.body->GetNbDomains() == 1 ? "lump" : "lumps");
    // One flag per edge of this body, so that a CATIA edge answers to one GCO edge at most. Two
    // GCO edges on the same curve thus get two different CATIA edges.
    std::vector<bool> taken(cells.size(), false);
    for (int g = 0; g < info.nedges && info.edge_ids; ++g) {
      trace_gco_vertices(trace, block, info.edge_ids[g]);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (taken[c]) continue;
        // Tracing asks for all three points so that the distances can be printed; it does not
        // change which edge is chosen.
        const Edge_match m = match_edge(cells[c], block, info.edge_ids[g], trace);
        trace_edge_match(trace, m, static_cast<int>(c) + 1, block, info.edge_ids[g]);
        if (!m.on) continue;
        if (CATISpecObject_var selected = selecting_object(cells[c], s.element.get(), s.result)) {
          edges.Append(CATBaseUnknown_var(selected.get()));
          trace_object(trace, "Info: Alias 7 %s", selected);
          if (trace) log_info("    ++++++++++++++++++++++++++++++++++++++++\n");
          ++found;
        }
        // The edge is used up even when no object could be selected for it, so the next GCO edge
        // does not try it again.
        taken[c] = true;
        break;
      }
    }
  }
  // The selected objects are held by handles in the caller's list, so the bodies can go now.
  free_results(results);
  return found;
}

// For every GCO edge, looks for faces that run roughly along the stored direction and have an edge
// on that GCO edge's curve. What is appended is the face, not the edge.
int find_draft_faces_CATIA5(std::FILE* progress, const catia5_write_args& options, const FEATURE_INFO& info,
                            GCO_block_struct* block, CATISpecObject_var& current, CATListValCATBaseUnknown_var& faces,
                            int& status) {
  status = 0;
  const bool trace = tracing(options);
  int found = 0;
  std::vector<Searched> results = visible_results(progress, options, current);
  for (Searched& s : results) {
    trace_object(trace, "Info: Alias 18 %s", s.result);
    std::vector<CATCell> cells;
    if (FAILED(s.body->GetAllCells(cells, 2))) continue;
    for (int g = 0; g < info.nedges && info.edge_ids; ++g) {
      trace_gco_vertices(trace, block, info.edge_ids[g]);
      for (const CATCell& cell : cells) {
        CATFaceTopo face(cell);
        CATSurParam middle;
        CATMathVector normal;
        if (FAILED(face.EstimateCenterParam(middle)) || FAILED(face.GetNormal(middle, normal))) continue;
        // The cosine between face normal and direction when both are of unit length. With
        // direction (0, 0, 1), a wall of normal (1, 0, 0) gives 0 and is kept, while a face of
        // normal (0, 0, 1) gives 1, the most it can be.
        const double along = normal.GetX() * info.x_dir[0] + normal.GetY() * info.x_dir[1] + normal.GetZ() * info.x_dir[2];
        if (!(std::fabs(along) < lookup_draft_cosine)) continue;
        std::vector<CATDomain> loops;
        if (FAILED(face.GetLoops(loops))) continue;
        for (std::size_t l = 0; l < loops.size(); ++l) {
          // The first loop is expected to be the outer one and the others inner; a loop that does
          // not fit is skipped.
          const CATLocation wanted = l == 0 ? CATLocationOuter : CATLocationInner;
          if (loops[l].GetLocation() != wanted) continue;
          for (int u = 1; u <= loops[l].GetNbCellUses(); ++u) {
            CATCell edge;
            CATOrientation orientation;
            if (FAILED(loops[l].GetCellUse(u, edge, orientation))) continue;
            const Edge_match m = match_edge(edge, block, info.edge_ids[g], trace);
            trace_edge_match(trace, m, u, block, info.edge_ids[g]);
            if (!m.on) continue;
            if (trace && std::fabs(m.params[0]) < 4.00001 && std::fabs(m.params[1]) < 4.00001 &&
                std::fabs(m.params[2]) < 4.00001) {
              log_info("    ****************************************\n");
              log_info("    All params < 4.00001\n");
              log_info("    ****************************************\n");
            }
            if (CATISpecObject_var selected = selecting_object(cell, s.element.get(), s.result)) {
              faces.Append(CATBaseUnknown_var(selected.get()));
              trace_object(trace, "Info: Alias 19 %s", selected);
              ++found;
            }
            // Ends this loop's edges only, so one loop adds its face at most once for each GCO
            // edge.
            break;
          }
        }
      }
    }
  }
  free_results(results);
  return found;
}

// Takes the point in mm and `current` by value, so the caller's handle stays where it was, unlike
// in the two searches above. Each visible result adds at most one face.
int find_face_at_point_CATIA5(std::FILE* progress, const catia5_write_args& options, const double point[3],
                              CATGeoFactory* factory, CATISpecObject_var current, CATListValCATBaseUnknown_var& faces,
                              int& status) {
  status = 0;
  if (!factory) return 0;
  const bool trace = tracing(options);
  int found = 0;
  const CATMathPoint at(point[0], point[1], point[2]);
  std::vector<Searched> results = visible_results(progress, options, current);
  for (Searched& s : results) {
    trace_object(trace, "Info: Alias 10 %s", s.result);
    std::vector<CATCell> cells;
    if (FAILED(s.body->GetAllCells(cells, 2))) continue;
    for (const CATCell& cell : cells) {
      CATFaceTopo topo(cell);
      CATMathBox box;
      // The box is a cheap first test that spares most faces the projection, which needs an object
      // made in the factory.
      if (FAILED(topo.GetBoundingBox(box)) || box.IsEmpty()) continue;
      double low[3], high[3];
      box.GetLimits(low[0], high[0], low[1], high[1], low[2], high[2]);
      // The kernel's boxes are in its own units: a point on a flat face
      // may lie off its box by the rounding of the conversion.
      bool inside = true;
      for (int q = 0; q < 3; ++q)
        inside = inside && point[q] >= low[q] - lookup_face_tolerance && point[q] <= high[q] + lookup_face_tolerance;
      if (!inside) continue;
      CATFace face(cell);
      CATSurface* surface = face.GetSurface();
      CATCartesianPoint* probe = factory->CreateCartesianPoint(point[0], point[1], point[2]);
      CATProjectionPtSur* projection = surface && probe ? CATCreateProjection(factory, probe, surface) : nullptr;
      bool on = false;
      if (projection && SUCCEEDED(projection->Run())) {
        // The iteration has to be reset before the first NextPoint. A curved surface can give
        // several feet, and the first within tolerance settles it.
        projection->BeginningPoint();
        while (!on && projection->NextPoint()) {
          CATMathPoint foot;
          on = SUCCEEDED(projection->GetPoint(foot)) && foot.DistanceTo(at) < lookup_face_tolerance;
        }
      }
      // The projection was made from the probe, so it goes first and the probe is then taken out
      // of the factory. Both happen before the test on `on`, so a face that misses leaves nothing
      // behind either.
      delete projection;
      if (probe) factory->Remove(probe);
      if (!on) continue;
      if (CATISpecObject_var selected = selecting_object(cell, s.element.get(), s.result)) {
        faces.Append(CATBaseUnknown_var(selected.get()));
        trace_object(trace, "Info: Alias 11 %s", selected);
        ++found;
      }
      break;  // the next lump: a result body here is one lump
    }
  }
  free_results(results);
  return found;
}

void gco_face_point(GCO_block_struct* block, int face, double point[3]) {
  // Lows are in slots 0 to 2 and highs in 3 to 5. The box starts inside out so that the face's
  // extents can replace both.
  double box[6] = {100000, 100000, 100000, -100000, -100000, -100000};
  face_extents(block, face, box);
  const double units = feature_unit_factor();
  // The middle of the box on each axis, scaled to mm as the face search expects: extents 0 to 10
  // with factor 25.4 give 127.
  for (int q = 0; q < 3; ++q) point[q] = 0.5 * (box[q] + box[q + 3]) * units;
}
