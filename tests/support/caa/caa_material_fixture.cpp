#include "tests/support/caa/caa_material_fixture.h"

#include <cstdio>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/materials/caa_material.h"
#include "tests/support/caa/caa_spec_fixture.h"

const std::vector<Caa_sam_value> caa_steel_values = {
    {"SAMDensity", 7860},          {"SAMThermalExpansion", 1.17e-05}, {"SAMYoungModulus", 2e11},
    {"SAMPoissonRatio", 0.3},      {"SAMShearModulus", 7.93e10}};
const std::vector<Caa_sam_value> caa_composite_values = {
    {"SAMDensity", 1600},           {"SAMYoungModulus_11", 1.35e11},        {"SAMYoungModulus_22", 1e10},
    {"SAMPoissonRatio_12", 0.3},    {"SAMShearModulus_12", 5e9},            {"SAMShearModulus_1Z", 5.1e9},
    {"SAMShearModulus_2Z", 3.8e9},  {"SAMTensileStressLimit_X", 1.5e9},     {"SAMTensileStressLimit_Y", 5e7},
    {"SAMCompressiveStressLimit_X", 1.2e9}, {"SAMCompressiveStressLimit_Y", 2.5e8},
    {"SAMThermalExpansion_X", -3e-07}, {"SAMThermalExpansion_Y", 3e-05}};

namespace {

Caa_display_values steel() {
  Caa_display_values v;
  v.preview = 1.5;
  v.adaptive = 1;
  v.ambient_coeff = 0.3;
  v.ambient[0] = 127.5, v.ambient[1] = 0.4, v.ambient[2] = 254.6;
  v.diffuse_coeff = 0.8;
  v.diffuse[0] = 180, v.diffuse[1] = 180, v.diffuse[2] = 190;
  v.specular_coeff = 0.9;
  v.specular_exponent = 0.25;
  v.transparency[0] = v.transparency[1] = v.transparency[2] = 0;
  v.refraction = 1.2;
  v.reflectivity = 0.456;
  v.reflection_mode = 2;
  return v;
}

Caa_display_values composite() {
  Caa_display_values v;
  v.ambient_coeff = 0.1;
  v.diffuse_coeff = 1;
  v.diffuse[0] = 20, v.diffuse[1] = 20, v.diffuse[2] = 25;
  v.texture_colours = {10, 20, 30, 40.5, 50.25, 60.125};
  v.texture = 6;
  v.flip_u = 1;
  v.orientation = 45;
  v.position_u = 0.1, v.position_v = -0.2;
  v.joint_height = 0.5, v.joint_width = 0.25, v.offset = 1.0 / 3, v.tile_height = 10, v.tile_width = 20;
  v.reflection_mode = 4;
  v.reflection_height = 0.7, v.reflection_length = 0.3;
  return v;
}

Caa_display_values paint() {
  Caa_display_values v;
  v.diffuse_coeff = 0.9;
  v.diffuse[0] = 200, v.diffuse[1] = 16, v.diffuse[2] = 24;
  v.transparency_coeff = 0.25;
  v.texture = 1;
  v.flip_v = 1;
  v.image = "paint.png";
  v.repeat_u = v.repeat_v = 1;
  v.scale_u = 2, v.scale_v = 0.5;
  v.reflection_mode = 1;
  return v;
}

}  // namespace

const Caa_display_values caa_steel_display = steel();
const Caa_display_values caa_composite_display = composite();
const Caa_display_values caa_paint_display = paint();

// A quarter turn about Z moved by (0.1, 1/3, -2.5); twice the size moved by 5 along X.
const double caa_steel_link_coef[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0.1, 1.0 / 3, -2.5};
const double caa_composite_copy_coef[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 5, 0, 0};

namespace {

// Runs the steps in order while they succeed: the first failure.
HRESULT first_failure(std::initializer_list<HRESULT> steps) {
  for (HRESULT rc : steps)
    if (FAILED(rc)) return rc;
  return S_OK;
}

HRESULT set_display(CATIDisplayMaterial& d, const Caa_display_values& v) {
  HRESULT rc = first_failure({
      d.SetPreviewSize(v.preview), d.SetAdaptiveCoeff(v.adaptive), d.SetAmbientCoeff(v.ambient_coeff),
      d.SetAmbientColor(v.ambient[0], v.ambient[1], v.ambient[2]), d.SetDiffuseCoeff(v.diffuse_coeff),
      d.SetDiffuseColor(v.diffuse[0], v.diffuse[1], v.diffuse[2]), d.SetSpecularCoeff(v.specular_coeff),
      d.SetSpecularExponent(v.specular_exponent), d.SetSpecularColor(v.specular[0], v.specular[1], v.specular[2]),
      d.SetTransparencyCoeff(v.transparency_coeff),
      d.SetTransparencyColor(v.transparency[0], v.transparency[1], v.transparency[2]),
      d.SetRefractionCoeff(v.refraction), d.SetReflectivityCoeff(v.reflectivity), d.SetTextureType(v.texture),
      d.SetReflectionMode(v.reflection_mode)});
  for (std::size_t i = 0; SUCCEEDED(rc) && i + 2 < v.texture_colours.size(); i += 3)
    rc = d.Add3DTextureColor(v.texture_colours[i], v.texture_colours[i + 1], v.texture_colours[i + 2]);
  if (SUCCEEDED(rc) && v.texture != 0)
    rc = first_failure({d.SetFlipU(v.flip_u ? TRUE_CAA : FALSE_CAA), d.SetFlipV(v.flip_v ? TRUE_CAA : FALSE_CAA),
                        d.SetOrientation(v.orientation), d.SetPositionU(v.position_u), d.SetPositionV(v.position_v)});
  if (SUCCEEDED(rc) && v.texture == 1)
    rc = first_failure({d.SetImageName(CATUnicodeString::from_utf8(v.image)), d.SetRepeatU(v.repeat_u ? TRUE_CAA : FALSE_CAA),
                        d.SetRepeatV(v.repeat_v ? TRUE_CAA : FALSE_CAA), d.SetScaleU(v.scale_u), d.SetScaleV(v.scale_v)});
  if (SUCCEEDED(rc) && v.texture == 6)
    rc = first_failure({d.SetJointHeight(v.joint_height), d.SetJointWidth(v.joint_width), d.SetOffset(v.offset),
                        d.SetTileHeight(v.tile_height), d.SetTileWidth(v.tile_width)});
  if (SUCCEEDED(rc) && v.reflection_mode == 4)
    rc = first_failure({d.SetReflectionHeight(v.reflection_height), d.SetReflectionLength(v.reflection_length)});
  return rc;
}

HRESULT names(CATIMaterialFeature& m, std::initializer_list<const char*> list) {
  CATListValCATUnicodeString l;
  for (const char* n : list) l.Append(n);
  return m.SetNames(l);
}

HRESULT make_material(CATIMaterialFamily& family, const char* label, const char* comment, const char* analysis_type,
                      const std::vector<Caa_sam_value>* values, const Caa_display_values& display,
                      CATIMaterialFeature*& made) {
  HRESULT rc = family.CreateMaterial(label, made);
  if (FAILED(rc)) return rc;
  if (FAILED(rc = made->SetComment(comment))) return rc;
  if (analysis_type) {
    CATIAnalysisMaterial* a = nullptr;
    if (FAILED(rc = made->CreateAnalysisMaterial(analysis_type, a))) return rc;
    for (const Caa_sam_value& v : *values)
      if (FAILED(rc = a->SetValue(v.name, CATVariant(v.value)))) break;
    a->Release();
    if (FAILED(rc)) return rc;
    if (FAILED(rc = names(*made, {"Analysis", "Rendering"}))) return rc;
  } else if (FAILED(rc = names(*made, {"Rendering"}))) {
    return rc;
  }
  CATIDisplayMaterial* d = nullptr;
  if (FAILED(rc = made->CreateDisplayMaterial(d))) return rc;
  rc = set_display(*d, display);
  d->Release();
  return rc;
}

HRESULT build_catalogue(const std::string& file, CATIMaterialFeature*& steel, CATIMaterialFeature*& composite) {
  CATDocument* document = nullptr;
  HRESULT rc = CATDocumentServices::New("Material", document);
  if (FAILED(rc)) return rc;
  CATIMaterialFamily *metal = nullptr, *other = nullptr;
  CATIMaterialFeature* paint = nullptr;
  CATVar<CATIMaterialDocument> catalogue{CATBaseUnknown_var(document)};
  CATIMaterialLibrary* library = nullptr;
  rc = catalogue ? catalogue->GetMaterialLibrary(library) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = library->CreateFamily("Metal", metal);
  if (SUCCEEDED(rc)) rc = library->CreateFamily("Other", other);
  if (SUCCEEDED(rc))
    rc = make_material(*metal, "Steel", "Structural steel", "MATERIAL_ISOTROPIC", &caa_steel_values, caa_steel_display,
                       steel);
  if (SUCCEEDED(rc))
    rc = make_material(*other, "Composite", "Carbon fibre laminate", "MATERIAL_ORTHOTROPIC", &caa_composite_values,
                       caa_composite_display, composite);
  if (SUCCEEDED(rc)) rc = make_material(*other, "Paint", "Red paint", nullptr, nullptr, caa_paint_display, paint);
  if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file));
  for (CATBaseUnknown* h : {static_cast<CATBaseUnknown*>(library), static_cast<CATBaseUnknown*>(metal),
                            static_cast<CATBaseUnknown*>(other), static_cast<CATBaseUnknown*>(paint)})
    if (h) h->Release();
  document->Release();
  return rc;
}

HRESULT apply(CATIMaterialFeature* material, const CATBaseUnknown_var& support, int link, const double coef[12]) {
  if (!material || !support) return E_FAIL;
  if (const int problem = ApplyMaterialOnSupport(material, support.get(), link); problem != 0) return problem;
  CATVar<CATIMaterialSupport> s(support);
  CATIMaterialLink* applied = nullptr;
  HRESULT rc = s ? s->GetAppliedMaterial(applied) : E_NOINTERFACE;
  if (rc != S_OK) return FAILED(rc) ? rc : E_FAIL;
  CATMathTransformation t;
  t.SetCoef(coef);
  rc = applied->SetTransformation(t);
  applied->Release();
  return rc;
}

}  // namespace

HRESULT caa_build_material_fixture(const std::string& folder) {
  CATIMaterialFeature *steel = nullptr, *composite = nullptr;
  HRESULT rc = build_catalogue(folder + "/catalog.CATMaterial", steel, composite);
  const std::string cube = folder + "/cube.CATPart";
  if (SUCCEEDED(rc)) rc = caa_build_cube_part(cube);
  CATDocument* part = nullptr;
  if (SUCCEEDED(rc)) rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(cube), part);
  if (SUCCEEDED(rc)) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part)};
    CATISpecObject_var feature = container ? container->GetPart() : CATISpecObject_var();
    CATVar<CATIPrtPart> prt(feature);
    CATISpecObject_var body = prt ? prt->GetMainTool() : CATISpecObject_var();
    rc = apply(steel, CATBaseUnknown_var(feature), 1, caa_steel_link_coef);
    if (SUCCEEDED(rc)) rc = apply(composite, CATBaseUnknown_var(body), 0, caa_composite_copy_coef);
    if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder + "/part.CATPart"));
    part->Release();
  }
  if (steel) steel->Release();
  if (composite) composite->Release();
  std::remove(cube.c_str());
  return rc;
}
