#pragma once
// Small helpers of the feature tests: volumes and centres of bodies in
// millimetres, the kernel check, counts of objects, and features made
// from plain numbers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"

namespace nx_feature_support {

using Vec = std::array<double, 3>;

// The volume (mm^3) and centre (mm) of a solid body of a millimetre part.
inline double volume(tag_t body, Vec* centre = nullptr) {
  const double accuracy[11] = {1};
  double props[47] = {}, statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 4, 1.0, 1, accuracy, props, statistics), 0);
  if (centre) *centre = {props[3] * 1000, props[4] * 1000, props[5] * 1000};
  return props[1] * 1e9;
}

// The number of the kernel check's faults (-1 when the check fails).
inline int faults(tag_t body) {
  int n = -1;
  int* states = nullptr;
  tag_t* at = nullptr;
  if (UF_MODL_ask_body_consistency(body, &n, &states, &at) != 0) return -1;
  UF_free(states);
  UF_free(at);
  return n;
}

inline int count(tag_t part, int type) {
  int n = 0;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, type, &object) == 0 && object != NULL_TAG) {
    int t, subtype;
    UF_OBJ_ask_type_and_subtype(object, &t, &subtype);
    n += type != UF_solid_type || subtype == UF_solid_body_subtype;
  }
  return n;
}

inline tag_t body_of(tag_t feature) {
  tag_t body = NULL_TAG;
  EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
  return body;
}

inline std::string name_of(tag_t feature) {
  char* name = nullptr;
  if (UF_MODL_ask_feat_name(feature, &name) != 0) return "";
  std::string text = name;
  UF_free(name);
  return text;
}

inline std::string text(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// A block of the lengths on the corner: the feature, or NULL_TAG.
inline tag_t block(const Vec& corner, double a, double b, double c, int sign = UF_NULLSIGN) {
  std::string t[3] = {text(a), text(b), text(c)};
  char* lengths[3] = {t[0].data(), t[1].data(), t[2].data()};
  tag_t feature = NULL_TAG;
  return UF_MODL_create_block1(sign, corner.data(), lengths, &feature) == 0 ? feature : NULL_TAG;
}

inline tag_t cylinder(const Vec& origin, const Vec& axis, double height, double diameter, int sign = UF_NULLSIGN) {
  tag_t feature = NULL_TAG;
  return UF_MODL_create_cyl1(sign, origin.data(), text(height).c_str(), text(diameter).c_str(), axis.data(),
                             &feature) == 0
             ? feature
             : NULL_TAG;
}

// A line of the work part from a to b.
inline tag_t line(const Vec& a, const Vec& b) {
  UF_CURVE_line_t data{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_line(&data, &tag), 0);
  return tag;
}

// A new list of the tags.
inline uf_list_p_t list_of(const std::vector<tag_t>& tags) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (tag_t t : tags) UF_MODL_put_list_item(list, t);
  return list;
}

// The one feature of a creator's list, the list deleted.
inline tag_t only(uf_list_p_t* features) {
  tag_t f = NULL_TAG;
  int n = 0;
  UF_MODL_ask_list_count(*features, &n);
  EXPECT_EQ(n, 1);
  UF_MODL_ask_list_item(*features, 0, &f);
  UF_MODL_delete_list(features);
  return f;
}

}  // namespace nx_feature_support
