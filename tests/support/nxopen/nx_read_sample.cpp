// The read-side sample part (see nx_read_sample.h).
#include "tests/support/nxopen/nx_read_sample.h"

#include <cstring>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"

namespace {

int category(const char* name, const char* description, std::initializer_list<int> layers) {
  UF_LAYER_category_info_t info = {};
  std::strcpy(info.name, name);
  std::strcpy(info.descr, description);
  for (int layer : layers) info.layer_mask[layer - 1] = true;
  tag_t made;
  return UF_LAYER_create_category(&info, &made);
}

// The first object of a datum feature.
int datum_of(tag_t feature, tag_t* datum) {
  int count = 0;
  tag_t* objects = nullptr;
  if (int s = UF_MODL_ask_feat_object(feature, &count, &objects)) return s;
  *datum = count == 1 ? objects[0] : NULL_TAG;
  UF_free(objects);
  return *datum == NULL_TAG ? UF_ERR_BAD_VALUE : 0;
}

}  // namespace

int nx_make_read_objects_sample(const std::string& folder) {
  tag_t part;
  if (int s = UF_PART_new((folder + "/read_objects.prt").c_str(), UF_PART_METRIC, &part)) return s;
  const double ku[6] = {0, 0, 0, 1, 1, 1}, kv[4] = {0, 0, 2, 2};
  const double poles[24] = {0, 0, 0, 1, 1, 0, 0.5, 1, 2, 0, 0, 1, 0, 1, 0, 1, 2, 2, 1, 2, 2, 1, 0.25, 1};
  tag_t surface, plane_feature, axis_feature, plane, axis, spline, traceline, note;
  if (int s = UF_LAYER_set_status(10, UF_LAYER_WORK_LAYER)) return s;
  if (int s = nx_create_bsurface(3, 2, 3, 2, ku, kv, poles, &surface)) return s;
  if (int s = UF_LAYER_set_status(61, UF_LAYER_WORK_LAYER)) return s;
  const double origin[3] = {10, -5, 2.5}, normal[3] = {0, -3, 4}, end[3] = {10, -5, 12.5};
  if (int s = UF_MODL_create_fixed_dplane(origin, normal, &plane_feature)) return s;
  if (int s = UF_MODL_create_fixed_daxis(origin, end, &axis_feature)) return s;
  if (int s = datum_of(plane_feature, &plane)) return s;
  if (int s = datum_of(axis_feature, &axis)) return s;
  if (int s = UF_LAYER_set_status(1, UF_LAYER_WORK_LAYER)) return s;
  const double knots[7] = {0, 0, 0, 0.5, 1, 1, 1};
  const double spline_poles[16] = {0, 0, 0, 1, 2, 2, 0, 1, 3, -1, 0, 1, 8, 0.5, 0.25, 1};
  int kf, pf;
  if (int s = UF_MODL_create_spline(4, 3, knots, spline_poles, &spline, &kf, &pf)) return s;
  if (int s = nx_create_traceline(spline, &traceline)) return s;
  char line1[] = "READ", line2[] = "OBJECTS";
  char* lines[2] = {line1, line2};
  const double at[3] = {20, 30, 0};
  if (int s = UF_DRF_create_note(2, lines, at, 0, &note)) return s;
  if (int s = category("GEOMETRY", "curves and surfaces", {1, 10})) return s;
  if (int s = category("DATUMS", "", {61, 62})) return s;
  const char* names[] = {"BSURF", "DPLANE", "DAXIS", "TRACE", "NOTE1"};
  const tag_t named[] = {surface, plane, axis, traceline, note};
  for (int k = 0; k < 5; ++k)
    if (int s = UF_OBJ_set_name(named[k], names[k])) return s;
  if (int s = UF_OBJ_set_color(traceline, 186)) return s;
  if (int s = UF_OBJ_set_blank_status(axis, UF_OBJ_BLANKED)) return s;
  UF_ATTR_value_t v;
  v.type = UF_ATTR_integer, v.value.integer = 2;
  if (int s = UF_ATTR_assign(surface, "PATCHES", v)) return s;
  v.type = UF_ATTR_real, v.value.real = 0.1;
  if (int s = UF_ATTR_assign(plane, "OFFSET", v)) return s;
  v.type = UF_ATTR_time, v.value.time[0] = 19723, v.value.time[1] = 47109;
  if (int s = UF_ATTR_assign(axis, "MADE", v)) return s;
  v.type = UF_ATTR_null;
  if (int s = UF_ATTR_assign(traceline, "AUTOMATIC", v)) return s;
  char text[] = "first note";
  v.type = UF_ATTR_string, v.value.string = text;
  if (int s = UF_ATTR_assign(note, "REMARK", v)) return s;
  char reference[] = "<DPLANE>";
  v.type = UF_ATTR_reference, v.value.reference = reference;
  if (int s = UF_ATTR_assign(surface, "BASE", v)) return s;
  char number[] = "R-135";
  v.type = UF_ATTR_string, v.value.string = number;
  if (int s = UF_ATTR_assign(part, "DB_PART_NUMBER", v)) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close_all();
}
