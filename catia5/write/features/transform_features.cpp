// Patterns, mirrors and splits of the solid so far.
#include "catia5/write/features/transform_features.h"

#include <cmath>
#include <string>

#include "catia5/options/write_args.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/primitive_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "platform/caa/features/caa_gsm.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

int wr_split_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation, CATIPrtFactory* factory,
                    CATISpecObject_var& current, const CATISpecObject_var& element) {
  CATISpecObject_var split;
  // A missing factory or element leaves the handle null, so it takes the same error path as a
  // refusal by the factory.
  if (factory && element) split = factory->CreateSplit(element, split_side(operation));
  if (!split) {
    log_error("Error: Failed to create split primitive\n");
    return 1;
  }
  // Set before the update: when that fails, the function returns 1 but the split is already the
  // current feature.
  current = split;
  const Update_lines lines{"Error: While updating split instance : %s\n", "Info: Created split primitive %s\n",
                           false};
  const int updated = update_feature_guarded(split, lines);
  // A result of 0 is a failure without an exception, so the line is written here with a fixed
  // text. A negative result gets no second line.
  if (updated == 0) log_error(lines.failed, "the update failed");
  if (updated <= 0) return 1;
  // Reached only after a successful update; on failure the splitting element keeps its display.
  wr_show_mode_CATIA5(progress, element.get(), options.get_write_arg(write_slot::debug), 0);
  return 0;
}

namespace {

// Returning a string copies the characters in the same statement, so no caller holds a pointer
// into the alias object.
std::string alias_text(const CATISpecObject_var& object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object.get())};
  return alias ? alias->GetAlias().ConvertToChar() : "";
}

// A point of the geometric set.
CATISpecObject_var set_point(const Primitive_solid_targets& t, const double xyz[3]) {
  // Without a surface factory the point is null, and set_line then gives a null line. Callers can
  // therefore create points unchecked and test the line alone.
  CATISpecObject_var point = t.gsm ? t.gsm->CreatePoint(xyz) : CATISpecObject_var();
  if (point && t.descendants) t.descendants->Append(point);
  return point;
}

// A line of the geometric set between two of its points; its creation line.
CATISpecObject_var set_line(const Primitive_solid_targets& t, const CATISpecObject_var& a, const CATISpecObject_var& b) {
  CATISpecObject_var line = t.gsm && a && b ? t.gsm->CreateLine(a, b) : CATISpecObject_var();
  if (line && t.descendants) t.descendants->Append(line);
  return line;
}

void hide(std::FILE* progress, const catia5_write_args& options, const CATISpecObject_var& object) {
  if (object) wr_show_mode_CATIA5(progress, object.get(), options.get_write_arg(write_slot::debug), 0);
}

void created(const CATISpecObject_var& line) {
  const std::string alias = alias_text(line);
  if (!alias.empty()) log_info("Info: Created %s\n", alias.c_str());
}

// Checks the id range, slot type, primitive type and pointers before handing out the record. The
// casts are unchecked, so the Record type must match the type code passed. A record without
// feature information is refused, which lets callers dereference finfo directly.
template <class Record>
const Record* record_of(GCO_block_struct* block, int gco_id, int type) {
  if (!block || gco_id < 1 || gco_id >= block->num_ents || gco_slot_type(block, gco_id) != GCO_PRIMSOL) return nullptr;
  const auto* p = static_cast<const PRIMSOL*>(block->gco_data[gco_id].entity);
  if (!p || p->prim_type != type || !p->primitive) return nullptr;
  const auto* r = static_cast<const Record*>(p->primitive);
  return r->finfo ? r : nullptr;
}

}  // namespace

void wr_instance_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                        const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  // The status stays 1 through every early return and is cleared only after a successful update.
  status = 1;
  const PINST* r = record_of<PINST>(block, gco_id, PSOL_INSTANCE);
  if (!r || !t.part_factory || !t.gsm) return;
  const FEATURE_INFO& info = *r->finfo;
  const double units = feature_unit_factor();
  // Keeps hold of the feature to be repeated, since `current` is later overwritten with the
  // pattern.
  const CATISpecObject_var patterned = current;
  if (r->inst_type == 1) {
    // The vectors serve as end points of lines from the origin and take no unit factor, because
    // only their direction counts.
    const double origin[3] = {0, 0, 0};
    const CATISpecObject_var p0 = set_point(t, origin), p1 = set_point(t, info.x_dir);
    const CATISpecObject_var first = set_line(t, p0, p1);
    if (!first) return;
    hide(progress, options, p1);
    const CATISpecObject_var p2 = set_point(t, info.y_dir);
    const CATISpecObject_var second = set_line(t, p0, p2);
    if (!second) return;
    // The origin point is shared by both lines, so it is hidden only once the second exists.
    hide(progress, options, p0);
    hide(progress, options, p2);
    created(first);
    created(second);
    // Counts go in as stored and spacings are scaled: an x_offset of 2 with a unit factor of 10
    // gives a spacing of 20.
    const CATISpecObject_var pattern =
        t.part_factory->CreateRectPattern(patterned, first, second, true, true, r->x_count, r->y_count,
                                          r->x_offset * units, r->y_offset * units, 1, 1, 0.0, 0);
    if (!pattern) {
      log_error("Error: Failed to create rectangular instance gco id %d\n", gco_id);
      return;
    }
    // The pattern becomes current before its update, so it stays current even when the status
    // comes back as 1.
    current = pattern;
    const int updated = update_feature_guarded(
        pattern, {"Error: While updating rectangular instance : %s\n", "Info: Created rectangular instance primitive %s\n",
                  true});
    if (updated == 0) log_error("Error: While updating rectangular instance : %s\n", "the update failed");
    status = updated > 0 ? 0 : 1;
    return;
  }
  if (r->inst_type != 2) {
    log_error("Error: Instance type %d not handled\n", r->inst_type);
    return;
  }
  // The location is scaled but the direction added to it is not. With factor 10, location (1,2,0)
  // and x_dir (0,0,1), the axis runs from (10,20,0) to (10,20,1).
  const double a[3] = {info.location[0] * units, info.location[1] * units, info.location[2] * units};
  const double b[3] = {a[0] + info.x_dir[0], a[1] + info.x_dir[1], a[2] + info.x_dir[2]};
  const CATISpecObject_var pa = set_point(t, a), pb = set_point(t, b);
  const CATISpecObject_var axis = set_line(t, pa, pb);
  if (!axis) return;
  hide(progress, options, pa);
  hide(progress, options, pb);
  created(axis);
  // The first axis point is used twice, as the start of the axis line and as an argument of the
  // pattern itself.
  const CATISpecObject_var pattern = t.part_factory->CreateCircPattern(patterned, axis, pa, true, 1, r->count, 1.0,
                                                                       r->angle, 1, 1, 0.0, true, false, 0);
  if (!pattern) {
    log_error("Error: Failed to create circular instance gco id %d\n", gco_id);
    return;
  }
  current = pattern;
  // Unguarded: an update error passes to the caller.
  if (pattern->Update() < 0) {
    log_error("Error: While updating circular instance : %s\n", "the update failed");
    return;
  }
  const std::string alias = alias_text(pattern);
  if (!alias.empty()) log_info("Info: Created circular instance primitive %s\n", alias.c_str());
  status = 0;
}

void wr_mirror_CATIA5(std::FILE* progress, catia5_write_args& options, int, int gco_id, GCO_block_struct* block,
                      const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  (void)progress;
  (void)options;
  status = 1;
  const PTRANSF* r = record_of<PTRANSF>(block, gco_id, PSOL_TRANSFORM);
  // Cleared before any check, so every refusal below returns a null handle. The instance writer
  // differs: its early returns leave `current` untouched.
  current = CATISpecObject_var();
  if (!r || !t.part_factory) return;
  switch (r->transform_type) {
    case 1: log_error("Error: Rotation transformation not handled\n"); return;
    case 2: log_error("Error: Translation transformation not handled\n"); return;
    case 3: log_error("Error: Scale transformation not handled\n"); return;
    case 4: break;
    default: log_error("Error: Transformation type %d not handled\n", r->transform_type); return;
  }
  const double units = feature_unit_factor();
  // The matrix array is read as a point (0 to 2) and two plane directions (3 to 5 and 6 to 8);
  // only the point is scaled.
  const double point[3] = {r->matrix[0] * units, r->matrix[1] * units, r->matrix[2] * units};
  const CATISpecObject_var plane = t.gsm ? t.gsm->CreatePlane(point, &r->matrix[3], &r->matrix[6]) : CATISpecObject_var();
  if (!plane) {
    log_error("Error: Creating mirror transform plane\n");
    return;
  }
  if (t.descendants) t.descendants->Append(plane);
  // The geometric set is updated with the new plane in it before the mirror refers to that plane.
  // Without an open body this step is skipped.
  if (t.open_body && t.open_body->Update() < 0) {
    log_error("Error: Appending mirror transform plane\n");
    return;
  }
  const CATISpecObject_var mirror = t.part_factory->CreateMirror(plane);
  if (!mirror) {
    log_error("Error: Failed to create mirror gco id %d\n", gco_id);
    return;
  }
  // As with the patterns, the mirror stays in `current` when its update fails, and only the status
  // tells the two outcomes apart.
  current = mirror;
  const int updated =
      update_feature_guarded(mirror, {"Error: While updating mirror instance : %s\n", "Info: Created mirror primitive %s\n", false});
  if (updated == 0) log_error("Error: While updating mirror instance : %s\n", "the update failed");
  status = updated > 0 ? 0 : 1;
}
