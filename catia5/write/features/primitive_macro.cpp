// The macro path of the primitive dispatcher (primitive_macro.h).
#include "catia5/write/features/primitive_macro.h"

#include <cmath>

#include "catia5/options/write_args.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "runtime/core/progress.h"

namespace {

double row_length(const double* row) { return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]); }

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

// The feature updated under an error guard: false (with its line) when it
// raised.
bool guarded_update(const CATISpecObject_var& feature, std::string& why) {
  try {
    CATXHContext frame;
    if (feature) feature->Update();
    return true;
  } catch (CATError* error) {
    why = error_text(error);
    log_error("Error: While updating : %s\n", why.c_str());
    return false;
  }
}

}  // namespace

CATISpecObject_var wr_primitive_macro_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id,
                                             GCO_block_struct* block, const Primitive_solid_targets& t,
                                             std::string* why) {
  std::string own;
  std::string& reason = why ? *why : own;
  reason.clear();
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents) return {};
  const auto* ditto = static_cast<const DITTO*>(block->gco_data[gco_id].entity);
  if (!ditto || ditto->detail_id <= 0) return {};
  const double* m = ditto->transform;
  double determinant = 0;
  transform_determinant(m, &determinant);
  const int mirror = determinant < 0 ? -1 : 1;
  if (!t.detail_parts || !t.detail_parts->write) return reason = "no part writer for its detail", CATISpecObject_var();
  if (!t.gsm || !t.part || !t.descendants) return reason = "no shape-design factory", CATISpecObject_var();
  CATDocument* detail = t.detail_parts->write(gco_id, ditto->detail_id, mirror, ditto->scale);
  if (!detail) return reason = "its detail's part was not written", CATISpecObject_var();
  CATISpecObject_var instance = t.gsm->InstantiatePartSolid(detail);
  CATUnLockDocument(*detail);
  detail->Release();
  if (!instance) return reason = "its detail's part holds no one solid", CATISpecObject_var();
  const int debug = options.get_write_arg(write_slot::debug);
  t.descendants->Append(instance);
  wr_show_mode_CATIA5(progress, instance.get(), debug, 0);
  if (!guarded_update(instance, reason)) return {};
  // The frame: the origin row, a line along the first axis row, a plane of
  // the first two rows; each only when the one before was made.
  const double* origin = m + 9;
  const double tip[3] = {origin[0] + m[0], origin[1] + m[1], origin[2] + m[2]};
  CATISpecObject_var point = t.gsm->CreatePoint(origin), line, plane;
  if (point) t.descendants->Append(point);
  if (CATISpecObject_var end = point ? t.gsm->CreatePoint(tip) : CATISpecObject_var()) {
    t.descendants->Append(end);
    line = t.gsm->CreateLine(point, end);
    wr_show_mode_CATIA5(progress, end.get(), debug, 0);
  }
  if (line) t.descendants->Append(line);
  if (line) plane = t.gsm->CreatePlane(origin, m, m + 3);
  if (plane) t.descendants->Append(plane);
  if (!plane) return reason = "its placement gives no frame", CATISpecObject_var();
  CATISpecObject_var part_object(t.part_object);
  if (!guarded_update(part_object, reason)) return {};
  // The ratios: the ditto's scale along each axis row, the third negative
  // for a mirror; one "lengthParam" for all three when they are equal.
  const double ratio[3] = {ditto->scale * row_length(m), ditto->scale * row_length(m + 3),
                           mirror * ditto->scale * row_length(m + 6)};
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(t.parameters)};
  CATICkeParm_var r[3];
  if (parameters) r[0] = parameters->CreateLength(CATUnicodeString("lengthParam"), ratio[0]);
  for (int i = 1; i < 3 && parameters; ++i)
    r[i] = ratio[i] == ratio[0] ? r[0] : parameters->CreateLength(CATUnicodeString("lengthParam"), ratio[i]);
  CATISpecObject_var copy;
  try {
    CATXHContext frame;
    copy = t.gsm->CreateTransformedCopy(instance, point, plane, line, r[0], r[1], r[2]);
  } catch (CATError* error) {
    error_text(error);
  }
  if (!copy) {
    log_error("Error: Creating mirror transform plane\n");
    return reason = "its transformed copy cannot be made", CATISpecObject_var();
  }
  CATISpecObject_var in_work = t.part->GetCurrentFeature();
  if (!in_work || !in_work->IsSubTypeOf("MechanicalTool")) in_work = t.part->GetMainTool();
  CATVar<CATIDescendants> body(in_work);
  if (!body || FAILED(body->Append(copy))) return reason = "its copy has no body to go in", CATISpecObject_var();
  if (!guarded_update(part_object, reason)) return {};
  return copy;
}
