#pragma once
// The material objects of a document's store as the material sources of
// the CATIA V5 layer reach them (inside the layer only; caa_material.cpp
// documents their text form).

#include <vector>

#include "platform/caa/core/caa_state.h"

// Property indices of each material type.
enum { fa_name = 0 };
enum { ma_family = 0, ma_label, ma_comment };
enum { mn_material = 0, mn_name };
enum { an_material = 0, an_type };
enum { mv_analysis = 0, mv_name, mv_real, mv_text };
enum { di_material = 0, di_reals, di_colours, di_ints, di_image };
enum { ap_support = 0, ap_mode, ap_link, ap_target, ap_copy, ap_label, ap_coef };

// The reals of a display material, in order (a colour takes three).
enum Display_real {
  dr_preview = 0,
  dr_ambient_coef,
  dr_ambient,
  dr_diffuse_coef = dr_ambient + 3,
  dr_diffuse,
  dr_specular_coef = dr_diffuse + 3,
  dr_specular_exponent,
  dr_specular,
  dr_transparency_coef = dr_specular + 3,
  dr_transparency,
  dr_refraction = dr_transparency + 3,
  dr_reflectivity,
  dr_orientation,
  dr_position_u,
  dr_position_v,
  dr_scale_u,
  dr_scale_v,
  dr_amplitude,
  dr_perturbation,
  dr_vein_amplitude,
  dr_gain,
  dr_joint_height,
  dr_joint_width,
  dr_offset,
  dr_tile_height,
  dr_tile_width,
  dr_reflection_height,
  dr_reflection_length,
  dr_count
};
// Its integers, in order.
enum Display_int { dn_adaptive = 0, dn_texture, dn_flip_u, dn_flip_v, dn_repeat_u, dn_repeat_v, dn_complexity, dn_reflection, dn_count };

// A material object of an open document.
struct Caa_material_object {
  Caa_doc* doc = nullptr;
  int tag = 0;
  const Store_object* object = nullptr;
};

// The object of a handle onto a material object of the type: S_OK, or the
// failure (recorded): a gone handle, another kind, a fault of the routine,
// and with `change` a read-only document (CAA_E_LOCKED).
HRESULT caa_material_object_of(const CATBaseUnknown* h, const char* routine, int type, bool change,
                               Caa_material_object& found);
// The objects of a type whose first property links to the owner, in tag
// order.
std::vector<int> caa_material_owned(const Store& store, int owner, int type);
// A display material's values as a new one has them.
Store_object caa_material_new_display(int material);
// Checks the values of a display material object: 0 or -1.
int caa_material_display_validate(const Store_object& o);
