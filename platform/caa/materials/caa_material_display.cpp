// The display materials of the CATIA V5 layer (caa_material.h): their
// values, ranges and the parameters of each texture type.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/caa/core/caa_system.h"
#include "platform/caa/materials/caa_material.h"
#include "platform/caa/materials/caa_material_objects.h"
#include "platform/store/store_properties.h"

namespace {

constexpr int max_texture_colours = 32767;

// The texture types as bits: 0 to 6 each their own, any other type bit 7.
unsigned texture_bit(int type) { return type >= 0 && type <= 6 ? 1u << type : 1u << 7; }
constexpr unsigned every_texture = 0xFF;
constexpr unsigned textured = 0xFE;  // every type but 0

// The texture types whose parameter a real is.
unsigned real_textures(int field) {
  switch (field) {
    case dr_orientation:
    case dr_position_u:
    case dr_position_v: return textured;
    case dr_scale_u:
    case dr_scale_v: return 1u << 1;
    case dr_amplitude: return 1u << 2 | 1u << 5;
    case dr_perturbation: return 1u << 3 | 1u << 4 | 1u << 5;
    case dr_vein_amplitude: return 1u << 3 | 1u << 4;
    case dr_gain: return 1u << 5;
    case dr_joint_height:
    case dr_joint_width:
    case dr_offset:
    case dr_tile_height:
    case dr_tile_width: return 1u << 6;
    default: return every_texture;
  }
}

unsigned int_textures(int field) {
  switch (field) {
    case dn_flip_u:
    case dn_flip_v: return textured;
    case dn_repeat_u:
    case dn_repeat_v: return 1u << 1;
    case dn_complexity: return 1u << 2 | 1u << 5;
    default: return every_texture;
  }
}

constexpr unsigned image_textures = 1u << 1 | 1u << 2;

bool custom_reflection_only(int field) { return field == dr_reflection_height || field == dr_reflection_length; }

bool real_in_range(int field, double v) {
  if (!std::isfinite(v)) return false;
  auto colour = [&](int first) { return field >= first && field < first + 3; };
  if (colour(dr_ambient) || colour(dr_diffuse) || colour(dr_specular) || colour(dr_transparency))
    return v >= 0 && v <= 255;
  switch (field) {
    case dr_ambient_coef:
    case dr_diffuse_coef:
    case dr_specular_coef:
    case dr_specular_exponent:
    case dr_transparency_coef:
    case dr_reflectivity: return v >= 0 && v <= 1;
    case dr_preview:
    case dr_refraction:
    case dr_scale_u:
    case dr_scale_v: return v > 0;
    default: return true;
  }
}

bool int_in_range(int field, int v) {
  switch (field) {
    case dn_adaptive:
    case dn_complexity: return v >= 0;
    case dn_texture: return v >= std::numeric_limits<short>::min() && v <= std::numeric_limits<short>::max();
    case dn_flip_u:
    case dn_flip_v:
    case dn_repeat_u:
    case dn_repeat_v: return v == 0 || v == 1;
    default: return true;
  }
}

using Display = Caa_material_object;

HRESULT display_of(const CATBaseUnknown* h, const char* routine, bool change, Display& d) {
  return caa_material_object_of(h, routine, caa_material_display, change, d);
}

int texture_of(const Display& d) { return d.object->properties[di_ints].ints[dn_texture]; }

// E_FAIL (recorded) when the material's texture type has no such
// parameter, else S_OK.
HRESULT gate(const Display& d, unsigned textures, bool custom_only, const char* routine) {
  if ((texture_bit(texture_of(d)) & textures) == 0)
    return caa_fail(E_FAIL, routine, "not a parameter of the material's texture type");
  if (custom_only && d.object->properties[di_ints].ints[dn_reflection] != 4)
    return caa_fail(E_FAIL, routine, "not a parameter of the material's reflection mode");
  return S_OK;
}

HRESULT get_reals(const CATBaseUnknown* h, const char* routine, int field, double* out, int count) {
  Display d;
  if (const HRESULT rc = display_of(h, routine, false, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, real_textures(field), custom_reflection_only(field), routine); FAILED(rc)) return rc;
  for (int i = 0; i < count; ++i) out[i] = d.object->properties[di_reals].reals[static_cast<std::size_t>(field + i)];
  return S_OK;
}

HRESULT set_reals(const CATBaseUnknown* h, const char* routine, int field, std::initializer_list<double> values) {
  Display d;
  if (const HRESULT rc = display_of(h, routine, true, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, real_textures(field), custom_reflection_only(field), routine); FAILED(rc)) return rc;
  int at = field;
  for (double v : values)
    if (!real_in_range(at++, v)) return caa_fail(E_INVALIDARG, routine, "a value out of its range");
  Store_object o = *d.object;
  at = field;
  for (double v : values) o.properties[di_reals].reals[static_cast<std::size_t>(at++)] = v;
  store_replace(d.doc->store, d.tag, std::move(o));
  return S_OK;
}

HRESULT get_colour(const CATBaseUnknown* h, const char* routine, int field, double& red, double& green,
                   double& blue) {
  double rgb[3];
  if (const HRESULT rc = get_reals(h, routine, field, rgb, 3); FAILED(rc)) return rc;
  red = rgb[0];
  green = rgb[1];
  blue = rgb[2];
  return S_OK;
}

HRESULT get_int(const CATBaseUnknown* h, const char* routine, int field, int& value) {
  Display d;
  if (const HRESULT rc = display_of(h, routine, false, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, int_textures(field), false, routine); FAILED(rc)) return rc;
  value = d.object->properties[di_ints].ints[static_cast<std::size_t>(field)];
  return S_OK;
}

HRESULT set_int(const CATBaseUnknown* h, const char* routine, int field, int value) {
  Display d;
  if (const HRESULT rc = display_of(h, routine, true, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, int_textures(field), false, routine); FAILED(rc)) return rc;
  if (!int_in_range(field, value)) return caa_fail(E_INVALIDARG, routine, "a value out of its range");
  Store_object o = *d.object;
  o.properties[di_ints].ints[static_cast<std::size_t>(field)] = value;
  store_replace(d.doc->store, d.tag, std::move(o));
  return S_OK;
}

HRESULT get_flag(const CATBaseUnknown* h, const char* routine, int field, CATBoolean& flag) {
  int v = 0;
  if (const HRESULT rc = get_int(h, routine, field, v); FAILED(rc)) return rc;
  flag = v ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

HRESULT get_short(const CATBaseUnknown* h, const char* routine, int field, short& value) {
  int v = 0;
  if (const HRESULT rc = get_int(h, routine, field, v); FAILED(rc)) return rc;
  value = static_cast<short>(v);
  return S_OK;
}

}  // namespace

Store_object caa_material_new_display(int material) {
  std::vector<double> reals(dr_count, 0.0);
  for (int c = 0; c < 3; ++c)
    reals[dr_ambient + c] = reals[dr_diffuse + c] = reals[dr_specular + c] = reals[dr_transparency + c] = 255;
  reals[dr_preview] = reals[dr_refraction] = reals[dr_scale_u] = reals[dr_scale_v] = 1;
  Store_object o;
  o.type = caa_material_display;
  o.properties = {store_ints_property({material}, Store_kind::links), store_reals_property(reals),
                  store_reals_property({}), store_ints_property(std::vector<int>(dn_count, 0)), store_text_property("")};
  return o;
}

int caa_material_display_validate(const Store_object& o) {
  const auto& p = o.properties;
  if (p[di_reals].reals.size() != dr_count || p[di_ints].ints.size() != dn_count) return -1;
  for (int i = 0; i < dr_count; ++i)
    if (!real_in_range(i, p[di_reals].reals[static_cast<std::size_t>(i)])) return -1;
  for (int i = 0; i < dn_count; ++i)
    if (!int_in_range(i, p[di_ints].ints[static_cast<std::size_t>(i)])) return -1;
  const auto& colours = p[di_colours].reals;
  if (colours.size() % 3 != 0 || colours.size() > 3u * max_texture_colours) return -1;
  for (double c : colours)
    if (!(c >= 0 && c <= 255)) return -1;
  return 0;
}

#define CAA_DISPLAY_REAL(Name, field)                                                            \
  HRESULT CATIDisplayMaterial::Get##Name(double& v) {                                            \
    return get_reals(this, "CATIDisplayMaterial::Get" #Name, field, &v, 1);                      \
  }                                                                                              \
  HRESULT CATIDisplayMaterial::Set##Name(double v) { return set_reals(this, "CATIDisplayMaterial::Set" #Name, field, {v}); }
#define CAA_DISPLAY_COLOUR(Name, field)                                                            \
  HRESULT CATIDisplayMaterial::Get##Name(double& r, double& g, double& b) {                        \
    return get_colour(this, "CATIDisplayMaterial::Get" #Name, field, r, g, b);                     \
  }                                                                                                \
  HRESULT CATIDisplayMaterial::Set##Name(double r, double g, double b) {                           \
    return set_reals(this, "CATIDisplayMaterial::Set" #Name, field, {r, g, b});                    \
  }
#define CAA_DISPLAY_FLAG(Name, field)                                                              \
  HRESULT CATIDisplayMaterial::Get##Name(CATBoolean& v) {                                          \
    return get_flag(this, "CATIDisplayMaterial::Get" #Name, field, v);                             \
  }                                                                                                \
  HRESULT CATIDisplayMaterial::Set##Name(CATBoolean v) {                                           \
    return set_int(this, "CATIDisplayMaterial::Set" #Name, field, v ? 1 : 0);                      \
  }
#define CAA_DISPLAY_INT(Name, field)                                                               \
  HRESULT CATIDisplayMaterial::Get##Name(int& v) { return get_int(this, "CATIDisplayMaterial::Get" #Name, field, v); } \
  HRESULT CATIDisplayMaterial::Set##Name(int v) { return set_int(this, "CATIDisplayMaterial::Set" #Name, field, v); }

CAA_DISPLAY_REAL(PreviewSize, dr_preview)
CAA_DISPLAY_INT(AdaptiveCoeff, dn_adaptive)
CAA_DISPLAY_REAL(AmbientCoeff, dr_ambient_coef)
CAA_DISPLAY_COLOUR(AmbientColor, dr_ambient)
CAA_DISPLAY_REAL(DiffuseCoeff, dr_diffuse_coef)
CAA_DISPLAY_COLOUR(DiffuseColor, dr_diffuse)
CAA_DISPLAY_REAL(SpecularCoeff, dr_specular_coef)
CAA_DISPLAY_REAL(SpecularExponent, dr_specular_exponent)
CAA_DISPLAY_COLOUR(SpecularColor, dr_specular)
CAA_DISPLAY_REAL(TransparencyCoeff, dr_transparency_coef)
CAA_DISPLAY_COLOUR(TransparencyColor, dr_transparency)
CAA_DISPLAY_REAL(RefractionCoeff, dr_refraction)
CAA_DISPLAY_REAL(ReflectivityCoeff, dr_reflectivity)
CAA_DISPLAY_FLAG(FlipU, dn_flip_u)
CAA_DISPLAY_FLAG(FlipV, dn_flip_v)
CAA_DISPLAY_REAL(Orientation, dr_orientation)
CAA_DISPLAY_REAL(PositionU, dr_position_u)
CAA_DISPLAY_REAL(PositionV, dr_position_v)
CAA_DISPLAY_FLAG(RepeatU, dn_repeat_u)
CAA_DISPLAY_FLAG(RepeatV, dn_repeat_v)
CAA_DISPLAY_REAL(ScaleU, dr_scale_u)
CAA_DISPLAY_REAL(ScaleV, dr_scale_v)
CAA_DISPLAY_REAL(Amplitude, dr_amplitude)
CAA_DISPLAY_INT(Complexity, dn_complexity)
CAA_DISPLAY_REAL(Perturbation, dr_perturbation)
CAA_DISPLAY_REAL(VeinAmplitude, dr_vein_amplitude)
CAA_DISPLAY_REAL(Gain, dr_gain)
CAA_DISPLAY_REAL(JointHeight, dr_joint_height)
CAA_DISPLAY_REAL(JointWidth, dr_joint_width)
CAA_DISPLAY_REAL(Offset, dr_offset)
CAA_DISPLAY_REAL(TileHeight, dr_tile_height)
CAA_DISPLAY_REAL(TileWidth, dr_tile_width)
CAA_DISPLAY_INT(ReflectionMode, dn_reflection)
CAA_DISPLAY_REAL(ReflectionHeight, dr_reflection_height)
CAA_DISPLAY_REAL(ReflectionLength, dr_reflection_length)

#undef CAA_DISPLAY_REAL
#undef CAA_DISPLAY_COLOUR
#undef CAA_DISPLAY_FLAG
#undef CAA_DISPLAY_INT

HRESULT CATIDisplayMaterial::GetTextureType(short& type) {
  return get_short(this, "CATIDisplayMaterial::GetTextureType", dn_texture, type);
}

HRESULT CATIDisplayMaterial::SetTextureType(short type) {
  return set_int(this, "CATIDisplayMaterial::SetTextureType", dn_texture, type);
}

HRESULT CATIDisplayMaterial::Get3DTextureColorCount(short& count) {
  Display d;
  if (const HRESULT rc = display_of(this, "CATIDisplayMaterial::Get3DTextureColorCount", false, d); FAILED(rc)) return rc;
  count = static_cast<short>(d.object->properties[di_colours].reals.size() / 3);
  return S_OK;
}

HRESULT CATIDisplayMaterial::Get3DTextureColor(int index, double& red, double& green, double& blue) {
  static const char* const routine = "CATIDisplayMaterial::Get3DTextureColor";
  Display d;
  if (const HRESULT rc = display_of(this, routine, false, d); FAILED(rc)) return rc;
  const auto& c = d.object->properties[di_colours].reals;
  if (index < 1 || static_cast<std::size_t>(index) * 3 > c.size())
    return caa_fail(E_INVALIDARG, routine, "no 3D texture colour at that index");
  const std::size_t at = static_cast<std::size_t>(index - 1) * 3;
  red = c[at];
  green = c[at + 1];
  blue = c[at + 2];
  return S_OK;
}

HRESULT CATIDisplayMaterial::Add3DTextureColor(double red, double green, double blue) {
  static const char* const routine = "CATIDisplayMaterial::Add3DTextureColor";
  Display d;
  if (const HRESULT rc = display_of(this, routine, true, d); FAILED(rc)) return rc;
  for (double v : {red, green, blue})
    if (!(v >= 0 && v <= 255)) return caa_fail(E_INVALIDARG, routine, "a component outside 0..255");
  if (d.object->properties[di_colours].reals.size() >= 3u * max_texture_colours)
    return caa_fail(E_FAIL, routine, "the material has as many 3D texture colours as it can hold");
  Store_object o = *d.object;
  o.properties[di_colours].reals.insert(o.properties[di_colours].reals.end(), {red, green, blue});
  store_replace(d.doc->store, d.tag, std::move(o));
  return S_OK;
}

HRESULT CATIDisplayMaterial::GetImageName(CATUnicodeString& name) {
  static const char* const routine = "CATIDisplayMaterial::GetImageName";
  Display d;
  if (const HRESULT rc = display_of(this, routine, false, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, image_textures, false, routine); FAILED(rc)) return rc;
  name = CATUnicodeString::from_utf8(d.object->properties[di_image].text);
  return S_OK;
}

HRESULT CATIDisplayMaterial::SetImageName(const CATUnicodeString& name) {
  static const char* const routine = "CATIDisplayMaterial::SetImageName";
  Display d;
  if (const HRESULT rc = display_of(this, routine, true, d); FAILED(rc)) return rc;
  if (const HRESULT rc = gate(d, image_textures, false, routine); FAILED(rc)) return rc;
  Store_object o = *d.object;
  o.properties[di_image].text = name.utf8();
  store_replace(d.doc->store, d.tag, std::move(o));
  return S_OK;
}
