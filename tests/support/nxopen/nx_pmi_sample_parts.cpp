// The pieces the PMI sample parts are made of.
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

#include <cstdio>

#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_views.h"
#include "platform/parasolid/kernel_primitives.h"

namespace nx_pmi_sample {

tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}


int named(int status, const tag_t* object, const char* name) {
  return status ? status : UF_OBJ_set_name(*object, name);
}


int cylinder_faces(std::vector<tag_t>& faces) {
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  const double r = 0.005, h = 0.02;
  int kernel = 0, ifail = 0;
  CRCOSO(origin, axis, &r, &r, &h, &kernel, &ifail);
  if (ifail) return ifail;
  tag_t body = NULL_TAG;
  if (int s = UF_PS_create_obj_from_ps_tag(kernel, &body)) return s;
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_ask_body_faces(body, &list)) return s;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &f);
    faces.push_back(f);
  }
  UF_MODL_delete_list(&list);
  return n == 3 ? 0 : UF_ERR_BAD_VALUE;
}


UF_GDT_feature_t feature_on(tag_t* face, const char* name) {
  UF_GDT_feature_t f;
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &f);
  f.num_faces = 1;
  f.faces = face;
  std::snprintf(f.name.text, sizeof f.name.text, "%s", name);
  return f;
}


int datum(tag_t* face, const char* label, tag_t* tag) {
  UF_GDT_feature_t f = feature_on(face, label);
  UF_GDT_datum_t d;
  UF_GDT_init(UF_GDT_DATUM_RECORD, &d);
  std::snprintf(d.label, sizeof d.label, "%s", label);
  return UF_GDT_create_datum_identifier(&f, &d, tag);
}


int smart_point(tag_t parent, double x, double y, double z, tag_t* point) {
  tag_t scalars[3];
  const double xyz[3] = {x, y, z};
  for (int k = 0; k < 3; ++k)
    if (int s = UF_SO_create_scalar_double(parent, 0, xyz[k], &scalars[k])) return s;
  return UF_SO_create_point_3_scalars(parent, 3, scalars, point);
}


UF_PD_value_item_t item(int value_type, const char* title, int i, double r, const char* text) {
  return {value_type, const_cast<char*>(title), i, r, const_cast<char*>(text)};
}

}  // namespace nx_pmi_sample
