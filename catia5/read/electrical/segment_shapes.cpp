// The shape of a bundle segment read from its features (segment_shapes.h).
#include "catia5/read/electrical/segment_shapes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/electrical/segment_curves.h"
#include "catia5/read/geometry/geometry_common.h"
#include "catia5/read/state/geometry_dumps.h"
#include "gco/model/entity_header.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

// The result body of a geometry feature whose result has exactly one
// domain, of the dimension; null otherwise.
std::unique_ptr<CATBody> single_domain(const CATBaseUnknown_var& object, int dimension) {
  CATVar<CATIGeometricalElement> geometry{object};
  if (!geometry) return nullptr;
  std::unique_ptr<CATBody> body(geometry->GetBodyResult());
  if (!body || body->GetNbDomains() != 1 || body->GetDomainDimension(1) != dimension) return nullptr;
  return body;
}

// The geometry factory of the part the feature is in: its last ancestor
// of type "MechanicalPart" gives the document's feature container.
CATGeoFactory_var part_factory(const CATBaseUnknown_var& feature) {
  CATGeoFactory_var factory;
  CATISpecObject_var at{feature};
  if (!at) return factory;
  CATISpecObject_var father = CATISpecObject_var::adopt(at->GetFather());
  while (father) {
    if (father->GetType().utf8() == "MechanicalPart")
      if (CATBaseUnknown* held = father->GetFeatContainer()) {
        const CATBaseUnknown_var container_handle = CATBaseUnknown_var::adopt(held);
        if (CATVar<CATIPrtContainer> container{container_handle}; container)
          if (CATGeoFactory_var f{container->GetGeometricContainer()}; f) factory = f;
      }
    father = CATISpecObject_var::adopt(father->GetFather());
  }
  return factory;
}

}  // namespace

int elec_point_coordinates(const CATBaseUnknown_var& object, double point[3]) {
  const std::unique_ptr<CATBody> body = single_domain(object, 0);
  if (!body) return 0;
  std::vector<CATCell> cells;
  if (FAILED(body->GetAllCells(cells, 0)) || cells.size() != 1) return 0;
  CATMathPoint p;
  if (FAILED(cells[0].GetPoint(p))) return 0;
  p.GetCoord(point);
  return 1;
}

int elec_plane_axes(const CATBaseUnknown_var& element, int index, double matrix[9], double position[3]) {
  const std::unique_ptr<CATBody> body = single_domain(element, 2);
  if (!body) return 0;
  std::vector<CATCell> faces;
  if (FAILED(body->GetAllCells(faces, 2)) || faces.size() != 1) return 0;
  CATMathPlane plane;
  if (FAILED(faces[0].GetPlane(plane))) return 0;
  const CATMathVector rows[3] = {plane.GetFirstDirection(), plane.GetSecondDirection(), plane.GetNormal()};
  for (int r = 0; r < 3; ++r) {
    const double sign = index == 1 && r > 0 ? -1.0 : 1.0;
    matrix[3 * r] = sign * rows[r].GetX();
    matrix[3 * r + 1] = sign * rows[r].GetY();
    matrix[3 * r + 2] = sign * rows[r].GetZ();
  }
  plane.GetOrigin().GetCoord(position);
  return 1;
}

PCURVE* elec_curve_to_pcurve(std::FILE*, CATCurve* curve, CATGeoFactory* factory, GCO_block_struct*, int& error,
                             const CATCrvLimits& limits) {
  if (!curve) return nullptr;
  if (auto* nurbs = dynamic_cast<CATNurbsCurve*>(curve)) return elec_nurbs_to_pcurve(*nurbs);
  CATGeoFactory* into = nullptr;
  try {
    CATXHContext frame;
    into = fit_container(factory);
  } catch (CATError* e) {
    log_error("Error: While preparing to creating NURBS Curve : %s\n", e->GetNLSMessage().ConvertToChar());
    e->Release();
    error = 1;
    return nullptr;
  }
  CATCrvFittingToNurbsCrv* fit = nullptr;
  PCURVE* record = nullptr;
  try {
    CATXHContext frame;
    // Limits that do not rise stand for the curve's own: a fit over an
    // empty range makes nothing.
    CATCrvLimits over = limits;
    if (!(limits.GetLow() < limits.GetHigh())) curve->GetLimits(over);
    fit = CATCGMCreateCrvFittingToNurbsCrv(into, curve, over, 1e-5, 1, 1);
    CATNurbsCurve* result = fit && fit->Run() == S_OK ? fit->GetResult() : nullptr;
    if (result) {
      record = elec_nurbs_to_pcurve(*result);
      drop_fitted(into, result);
    } else {
      log_error("Error: Failed to convert curve to nurbs curve\n");
      error = 3;
    }
  } catch (CATError* e) {
    log_error("Error: While creating NURBS Curve : %s\n", e->GetNLSMessage().ConvertToChar());
    e->Release();
    error = 1;
  }
  if (fit) fit->Release();
  return record;
}

PCURVE* elec_segment_curve_to_gco(std::FILE* log, const CATBaseUnknown_var& curve, GCO_block_struct* block) {
  if (!block) return nullptr;
  const std::unique_ptr<CATBody> body = single_domain(curve, 1);
  if (!body) return nullptr;
  std::vector<CATCell> cells;
  if (FAILED(body->GetAllCells(cells, 1))) return nullptr;
  CATGeoFactory_var factory;
  bool factory_sought = false;
  // The last record made: an edge that fails after others keeps what
  // they made (and the segment its shape frames).
  PCURVE* last = nullptr;
  for (const CATCell& cell : cells) {
    const CATEdge edge(cell);
    CATCurve* c = edge.GetCurve();
    if (!c) continue;
    print_curve_type(log, c, 0);
    PCURVE* record = nullptr;
    if (auto* nurbs = dynamic_cast<CATNurbsCurve*>(c)) {
      record = elec_nurbs_to_pcurve(*nurbs);
    } else {
      if (!factory_sought) factory = part_factory(curve), factory_sought = true;
      // The fit runs over the edge's part of its curve.
      double s = 0, e = 0;
      CATCrvLimits limits;
      if (SUCCEEDED(edge.GetVerticesParams(s, e)))
        limits.SetExtremities(CATCrvParam(std::min(s, e)), CATCrvParam(std::max(s, e)));
      int error = 0;
      record = elec_curve_to_pcurve(log, c, factory.get(), block, error, limits);
    }
    if (!record) continue;
    const int index = block->num_ents;
    VXC_Increment_Gco_block_num_ents(block);
    if (block->num_ents != index + 1) {
      free_pcurve(&record);
      continue;
    }
    HEntity_definition& slot = block->gco_data[index];
    slot.header = create_entity_header(600, GCO_PCURVE, 0, 'm', 'y', 'y', 'n');
    slot.he_id = index;
    slot.entity = record;
    last = record;
  }
  return last;
}
