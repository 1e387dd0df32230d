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

constexpr int trace_bit = 0x40;

bool tracing(const catia5_write_args& options) { return (options.get_write_arg(write_slot::debug) & trace_bit) != 0; }

// "<tag> : name: .. type: .. stype: .." of the object, on the info
// channel and standard output.
void trace_object(bool on, const char* tag, const CATISpecObject_var& object) {
  if (!on) return;
  std::string line = "Info: ";
  if (CATVar<CATIAlias> alias{CATBaseUnknown_var(object.get())}) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, tag, alias->GetAlias().ConvertToChar());
    line = buffer;
  }
  if (object)
    line += std::string(": name: ") + object->GetName().ConvertToChar() + " type: " +
            object->GetType().ConvertToChar() + " stype: " + object->GetSuperType().ConvertToChar();
  line += "\n";
  std::fputs(line.c_str(), stdout);
  log_info("%s", line.c_str());
}

// The selecting object of the cell of the result.
CATISpecObject_var selecting_object(const CATCell& cell, CATIGeometricalElement* element,
                                    const CATISpecObject_var& result) {
  CATIBRepAccess* decoded = CATBRepDecode(cell, element);
  if (!decoded) return CATISpecObject_var();
  CATISpecObject_var selected;
  CATListValCATBaseUnknown_var accesses;
  if (SUCCEEDED(decoded->GetFeatures(result, accesses, 5)) && accesses.Size() > 0) {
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
  CATBody* body = nullptr;
};

// The visible results of the body holding `current` (which becomes it),
// each with its result body (owned: free_results).
std::vector<Searched> visible_results(std::FILE* progress, const catia5_write_args& options,
                                      CATISpecObject_var& current) {
  std::vector<Searched> out;
  const bool trace = tracing(options);
  trace_object(trace, "Info: Alias 5 %s ", current);
  current = lookup_tool(current);
  trace_object(trace, "Info: Alias 6 %s ", current);
  CATVar<CATIBodyRequest> request{CATBaseUnknown_var(current.get())};
  CATListValCATBaseUnknown_var results;
  if (!request || FAILED(request->GetResults(CATUnicodeString(" "), results))) return out;
  for (int r = 1; r <= results.Size(); ++r) {
    CATVar<CATISpecObject> shown{results[r]};
    if (!shown) break;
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
    for (int d = 1; lumps && d <= s.body->GetNbDomains(); ++d) lumps = s.body->GetDomainDimension(d) == 3;
    if (!lumps) {
      delete s.body;
      continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

void free_results(std::vector<Searched>& results) {
  for (Searched& s : results) delete s.body;
  results.clear();
}

void edge_points(const CATCell& cell, CATMathPoint points[3], bool& ok) {
  CATEdge edge(cell);
  const CATCurve* curve = edge.GetCurve();
  double start = 0, end = 0;
  ok = curve && SUCCEEDED(edge.GetVerticesParams(start, end));
  const double params[3] = {start, 0.5 * (start + end), end};
  for (int k = 0; ok && k < 3; ++k) ok = SUCCEEDED(curve->EvalPoint(CATCrvParam(params[k]), points[k]));
}

}  // namespace

CATISpecObject_var lookup_tool(const CATISpecObject_var& feature) {
  if (!feature) return feature;
  if (feature->IsSubTypeOf(CATUnicodeString("MechanicalTool"))) return feature;
  CATISpecObject* father = feature->GetFather();
  CATISpecObject_var tool(father);
  if (father) father->Release();
  return tool;
}

bool edge_on_gco_edge(const CATCell& cell, GCO_block_struct* block, int gco_edge) {
  if (!block || gco_edge < 1 || gco_edge >= block->num_ents || gco_slot_type(block, gco_edge) != GCO_EDGE) return false;
  const auto* edge = static_cast<const EDGE*>(block->gco_data[gco_edge].entity);
  if (!edge || edge->curvid < 1 || edge->curvid >= block->num_ents) return false;
  void* curve = block->gco_data[edge->curvid].entity;
  const int type = gco_slot_type(block, edge->curvid);
  if (!curve || (type != GCO_CONIC && type != GCO_STRING && type != GCO_PCURVE)) return false;
  CATMathPoint points[3];
  bool ok = false;
  edge_points(cell, points, ok);
  if (!ok) return false;
  const double units = feature_unit_factor();
  for (const CATMathPoint& p : points) {
    double at[3], foot[3], param = 0, distance = 0;
    p.GetCoord(at);
    for (double& c : at) c /= units;
    if (project_point_to_curve(curve, type, at, foot, &param, &distance) != 0 || !(distance < lookup_edge_tolerance))
      return false;
  }
  return true;
}

int find_feature_edges_CATIA5(std::FILE* progress, const catia5_write_args& options, const FEATURE_INFO& info,
                              GCO_block_struct* block, CATISpecObject_var& current,
                              CATListValCATBaseUnknown_var& edges, int& status) {
  status = 0;
  const bool trace = tracing(options);
  int found = 0;
  std::vector<Searched> results = visible_results(progress, options, current);
  for (Searched& s : results) {
    if (found >= info.nedges) break;
    std::vector<CATCell> cells;
    if (FAILED(s.body->GetAllCells(cells, 1))) continue;
    if (trace) log_info("Info: Body has %d %s\n", s.body->GetNbDomains(), s.body->GetNbDomains() == 1 ? "lump" : "lumps");
    std::vector<bool> taken(cells.size(), false);
    for (int g = 0; g < info.nedges && info.edge_ids; ++g)
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (taken[c] || !edge_on_gco_edge(cells[c], block, info.edge_ids[g])) continue;
        if (CATISpecObject_var selected = selecting_object(cells[c], s.element.get(), s.result)) {
          edges.Append(CATBaseUnknown_var(selected.get()));
          trace_object(trace, "Info: Alias 7 %s", selected);
          ++found;
        }
        taken[c] = true;
        break;
      }
  }
  free_results(results);
  return found;
}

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
    for (int g = 0; g < info.nedges && info.edge_ids; ++g)
      for (const CATCell& cell : cells) {
        CATFaceTopo face(cell);
        CATSurParam middle;
        CATMathVector normal;
        if (FAILED(face.EstimateCenterParam(middle)) || FAILED(face.GetNormal(middle, normal))) continue;
        const double along = normal.GetX() * info.x_dir[0] + normal.GetY() * info.x_dir[1] + normal.GetZ() * info.x_dir[2];
        if (!(std::fabs(along) < lookup_draft_cosine)) continue;
        std::vector<CATDomain> loops;
        if (FAILED(face.GetLoops(loops))) continue;
        for (std::size_t l = 0; l < loops.size(); ++l) {
          const CATLocation wanted = l == 0 ? CATLocationOuter : CATLocationInner;
          if (loops[l].GetLocation() != wanted) continue;
          for (int u = 1; u <= loops[l].GetNbCellUses(); ++u) {
            CATCell edge;
            CATOrientation orientation;
            if (FAILED(loops[l].GetCellUse(u, edge, orientation)) || !edge_on_gco_edge(edge, block, info.edge_ids[g]))
              continue;
            if (CATISpecObject_var selected = selecting_object(cell, s.element.get(), s.result)) {
              faces.Append(CATBaseUnknown_var(selected.get()));
              trace_object(trace, "Info: Alias 19 %s", selected);
              ++found;
            }
            break;
          }
        }
      }
  }
  free_results(results);
  return found;
}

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
        projection->BeginningPoint();
        while (!on && projection->NextPoint()) {
          CATMathPoint foot;
          on = SUCCEEDED(projection->GetPoint(foot)) && foot.DistanceTo(at) < lookup_face_tolerance;
        }
      }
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
  double box[6] = {100000, 100000, 100000, -100000, -100000, -100000};
  face_extents(block, face, box);
  const double units = feature_unit_factor();
  for (int q = 0; q < 3; ++q) point[q] = 0.5 * (box[q] + box[q + 3]) * units;
}
