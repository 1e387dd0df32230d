// Material catalogues and applied materials of the CATIA V5 layer: the kept
// fixture read back through each interface, links and copies saved and
// opened again, broken links, refusals, bad files and the fault table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/caa/features/caa_spec.h"
#include "platform/caa/materials/caa_material.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_doc_report.h"
#include "tests/support/caa/caa_material_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

std::string kept(const std::string& name) { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/materials/" + name; }

void copy_kept(const Temp_folder& folder) {
  for (const char* f : {"catalog.CATMaterial", "part.CATPart"}) fs::copy_file(kept(f), folder.path(f));
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Replaces the one occurrence of `what` in the text (the test fails
// when there is not exactly one).
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  EXPECT_EQ(text.find(what, at + 1), std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string message_of(HRESULT code) {
  CATError* e = CATError::CATGetLastError(code);
  if (!e) return "";
  const std::string m = e->GetNLSMessage().utf8();
  e->Release();
  return m;
}

// The number (from 1) of the file's line that begins with the prefix; 0
// when none does.
int line_starting(const std::string& text, const std::string& prefix) {
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    if (text.compare(at, prefix.size(), prefix) == 0) return line;
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return 0;
}

// The same double, bit for bit.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_coef(CATIMaterialLink& link, const double expected[12]) {
  CATMathTransformation t;
  ASSERT_EQ(link.GetTransformation(t), S_OK);
  double coef[12];
  t.GetCoefficients(coef);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(same(coef[i], expected[i])) << i << ": " << coef[i];
}

void expect_sam_values(CATIMaterialFeature& material, const char* type, const std::vector<Caa_sam_value>& values) {
  CATIAnalysisMaterial* a = nullptr;
  ASSERT_EQ(material.GetAnalysisMaterial(a), S_OK);
  CATUnicodeString t;
  EXPECT_EQ(a->GetType(t), S_OK);
  EXPECT_EQ(t.utf8(), type);
  for (const Caa_sam_value& v : values) {
    CATVariant value;
    ASSERT_EQ(a->GetValue(v.name, value), S_OK) << v.name;
    double real = 0;
    EXPECT_EQ(value.GetReal(real), S_OK) << v.name;
    EXPECT_TRUE(same(real, v.value)) << v.name << ": " << real;
  }
  a->Release();
}

// The display values as the material gives them, read through every
// getter that answers for its texture type and reflection mode.
Caa_display_values read_display(CATIDisplayMaterial& d) {
  Caa_display_values v;
  d.GetPreviewSize(v.preview);
  d.GetAdaptiveCoeff(v.adaptive);
  d.GetAmbientCoeff(v.ambient_coeff);
  d.GetAmbientColor(v.ambient[0], v.ambient[1], v.ambient[2]);
  d.GetDiffuseCoeff(v.diffuse_coeff);
  d.GetDiffuseColor(v.diffuse[0], v.diffuse[1], v.diffuse[2]);
  d.GetSpecularCoeff(v.specular_coeff);
  d.GetSpecularExponent(v.specular_exponent);
  d.GetSpecularColor(v.specular[0], v.specular[1], v.specular[2]);
  d.GetTransparencyCoeff(v.transparency_coeff);
  d.GetTransparencyColor(v.transparency[0], v.transparency[1], v.transparency[2]);
  d.GetRefractionCoeff(v.refraction);
  d.GetReflectivityCoeff(v.reflectivity);
  short count = 0;
  d.Get3DTextureColorCount(count);
  for (int i = 1; i <= count; ++i) {
    double r = -1, g = -1, b = -1;
    EXPECT_EQ(d.Get3DTextureColor(i, r, g, b), S_OK);
    v.texture_colours.insert(v.texture_colours.end(), {r, g, b});
  }
  d.GetTextureType(v.texture);
  CATBoolean flag = FALSE_CAA;
  if (d.GetFlipU(flag) == S_OK) v.flip_u = flag;
  if (d.GetFlipV(flag) == S_OK) v.flip_v = flag;
  d.GetOrientation(v.orientation);
  d.GetPositionU(v.position_u);
  d.GetPositionV(v.position_v);
  CATUnicodeString image;
  if (d.GetImageName(image) == S_OK) v.image = image.utf8();
  if (d.GetRepeatU(flag) == S_OK) v.repeat_u = flag;
  if (d.GetRepeatV(flag) == S_OK) v.repeat_v = flag;
  d.GetScaleU(v.scale_u);
  d.GetScaleV(v.scale_v);
  d.GetAmplitude(v.amplitude);
  d.GetComplexity(v.complexity);
  d.GetPerturbation(v.perturbation);
  d.GetVeinAmplitude(v.vein_amplitude);
  d.GetGain(v.gain);
  d.GetJointHeight(v.joint_height);
  d.GetJointWidth(v.joint_width);
  d.GetOffset(v.offset);
  d.GetTileHeight(v.tile_height);
  d.GetTileWidth(v.tile_width);
  d.GetReflectionMode(v.reflection_mode);
  d.GetReflectionHeight(v.reflection_height);
  d.GetReflectionLength(v.reflection_length);
  return v;
}

// Each value group of two display materials, the same bit for bit.
void expect_display(CATIMaterialFeature& material, const Caa_display_values& want) {
  CATIDisplayMaterial* d = nullptr;
  ASSERT_EQ(material.GetDisplayMaterial(d), S_OK);
  const Caa_display_values got = read_display(*d);
  d->Release();
  struct Group {
    const char* name;
    std::vector<double> got, want;
  };
  auto reals = [](const Caa_display_values& v) {
    return std::vector<std::vector<double>>{
        {v.preview, double(v.adaptive), v.refraction, v.reflectivity},
        {v.ambient_coeff, v.ambient[0], v.ambient[1], v.ambient[2]},
        {v.diffuse_coeff, v.diffuse[0], v.diffuse[1], v.diffuse[2]},
        {v.specular_coeff, v.specular_exponent, v.specular[0], v.specular[1], v.specular[2]},
        {v.transparency_coeff, v.transparency[0], v.transparency[1], v.transparency[2]},
        v.texture_colours,
        {double(v.texture), double(v.flip_u), double(v.flip_v), v.orientation, v.position_u, v.position_v},
        {double(v.repeat_u), double(v.repeat_v), v.scale_u, v.scale_v},
        {v.amplitude, double(v.complexity), v.perturbation, v.vein_amplitude, v.gain},
        {v.joint_height, v.joint_width, v.offset, v.tile_height, v.tile_width},
        {double(v.reflection_mode), v.reflection_height, v.reflection_length}};
  };
  const char* const names[] = {"general", "ambient", "diffuse", "specular", "transparency", "3D texture colours",
                               "texture", "image", "marble, vein and rock", "chessboard", "reflection"};
  const auto g = reals(got), w = reals(want);
  for (std::size_t i = 0; i < g.size(); ++i) {
    ASSERT_EQ(g[i].size(), w[i].size()) << names[i];
    for (std::size_t k = 0; k < g[i].size(); ++k) EXPECT_TRUE(same(g[i][k], w[i][k])) << names[i] << " " << k << ": " << g[i][k];
  }
  EXPECT_EQ(got.image, want.image);
}

CATIMaterialFeature* material_of(CATIMaterialLink& link) {
  CATIMaterialFeature* m = nullptr;
  return link.GetMaterialFeature(m) == S_OK ? m : nullptr;
}

std::string label_of(CATIMaterialFeature& m) {
  CATUnicodeString label;
  m.GetLabel(label);
  return label.utf8();
}

CATIMaterialLink* applied_on(const CATBaseUnknown_var& support) {
  CATVar<CATIMaterialSupport> s(support);
  CATIMaterialLink* link = nullptr;
  return s && s->GetAppliedMaterial(link) == S_OK ? link : nullptr;
}

struct Part_supports {
  CATISpecObject_var part, body;
};

Part_supports supports_of(CATDocument* document) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  Part_supports s;
  s.part = container ? container->GetPart() : CATISpecObject_var();
  CATVar<CATIPrtPart> prt(s.part);
  if (prt) s.body = prt->GetMainTool();
  return s;
}

// A catalogue's material by family and index.
CATIMaterialFeature* catalogue_material(CATDocument* catalogue, int family, int index) {
  CATVar<CATIMaterialDocument> d{CATBaseUnknown_var(catalogue)};
  CATIMaterialFeature* m = nullptr;
  return d && d->GetMaterial(family, index, m) == S_OK ? m : nullptr;
}

CATDocument* open(const std::string& path, CATBoolean read_only = FALSE_CAA) {
  CATDocument* d = nullptr;
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), d, read_only), S_OK) << path;
  return d;
}

using CaaMaterials = CaaSession;

TEST_F(CaaMaterials, TheFixtureBuilderMakesTheFilesKept) {
  Temp_folder folder("caa_materials_fixture");
  ASSERT_EQ(caa_build_material_fixture(folder.path()), S_OK);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    for (const char* f : {"catalog.CATMaterial", "part.CATPart"})
      fs::copy_file(folder.path(f), kept(f), fs::copy_options::overwrite_existing);
  for (const char* f : {"catalog.CATMaterial", "part.CATPart"})
    EXPECT_EQ(read_whole_file(folder.path(f)), read_whole_file(kept(f))) << f;
  EXPECT_FALSE(fs::exists(folder.path("cube.CATPart")));
}

TEST_F(CaaMaterials, TheCatalogueWalksByFamilyAndIndexWithItsValuesAsBuilt) {
  Temp_folder folder("caa_materials_walk");
  copy_kept(folder);
  CATDocument* catalogue = open(folder.path("catalog.CATMaterial"), TRUE_CAA);
  ASSERT_NE(catalogue, nullptr);
  CATVar<CATIMaterialDocument> d{CATBaseUnknown_var(catalogue)};
  ASSERT_TRUE(d);
  CATUnicodeString storage;
  EXPECT_EQ(d->GetStorageName(storage), S_OK);
  EXPECT_EQ(storage.utf8(), folder.path("catalog.CATMaterial"));
  int families = 0;
  ASSERT_EQ(d->GetFamilyCount(families), S_OK);
  ASSERT_EQ(families, 2);
  struct Expected {
    int family, index;
    const char *family_name, *label, *comment, *type;
    const std::vector<Caa_sam_value>* values;
    const Caa_display_values* display;
    std::vector<std::string> names;
  };
  const Expected expected[] = {
      {1, 1, "Metal", "Steel", "Structural steel", "MATERIAL_ISOTROPIC", &caa_steel_values, &caa_steel_display,
       {"Analysis", "Rendering"}},
      {2, 1, "Other", "Composite", "Carbon fibre laminate", "MATERIAL_ORTHOTROPIC", &caa_composite_values,
       &caa_composite_display, {"Analysis", "Rendering"}},
      {2, 2, "Other", "Paint", "Red paint", nullptr, nullptr, &caa_paint_display, {"Rendering"}},
  };
  CATIMaterialLibrary* library = nullptr;
  ASSERT_EQ(d->GetMaterialLibrary(library), S_OK);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.label);
    // The same material through the document and through the library's family.
    CATIMaterialFamily* family = nullptr;
    ASSERT_EQ(library->GetFamily(e.family, family), S_OK);
    CATUnicodeString name;
    EXPECT_EQ(family->GetName(name), S_OK);
    EXPECT_EQ(name.utf8(), e.family_name);
    int count = 0;
    EXPECT_EQ(family->GetMaterialCount(count), S_OK);
    EXPECT_EQ(count, e.family == 1 ? 1 : 2);
    CATIMaterialFeature* in_family = nullptr;
    ASSERT_EQ(family->GetMaterial(e.index, in_family), S_OK);
    family->Release();
    CATIMaterialFeature* m = catalogue_material(catalogue, e.family, e.index);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(label_of(*in_family), label_of(*m));
    in_family->Release();
    EXPECT_EQ(label_of(*m), e.label);
    CATUnicodeString comment;
    EXPECT_EQ(m->GetComment(comment), S_OK);
    EXPECT_EQ(comment.utf8(), e.comment);
    CATIMaterialFamily* own = nullptr;
    ASSERT_EQ(m->GetFamily(own), S_OK);
    EXPECT_EQ(own->GetName(name), S_OK);
    EXPECT_EQ(name.utf8(), e.family_name);
    own->Release();
    CATListValCATUnicodeString names;
    EXPECT_EQ(m->GetNames(names), S_OK);
    ASSERT_EQ(names.Size(), static_cast<int>(e.names.size()));
    for (int i = 1; i <= names.Size(); ++i) EXPECT_EQ(names[i].utf8(), e.names[static_cast<std::size_t>(i - 1)]);
    CATBoolean has = TRUE_CAA;
    EXPECT_EQ(m->HasAnalysisMaterial(has), S_OK);
    EXPECT_EQ(has != 0, e.type != nullptr);
    EXPECT_EQ(m->HasDisplayMaterial(has), S_OK);
    EXPECT_TRUE(has);
    if (e.type) {
      expect_sam_values(*m, e.type, *e.values);
    } else {
      CATIAnalysisMaterial* none = nullptr;
      EXPECT_EQ(m->GetAnalysisMaterial(none), S_FALSE);
      EXPECT_EQ(none, nullptr);
    }
    expect_display(*m, *e.display);
    // The objects of the names: the analysis and the display material.
    CATBaseUnknown* object = nullptr;
    EXPECT_EQ(m->GetObjectOfName("Rendering", object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsAKindOf("CATIDisplayMaterial"));
    object->Release();
    EXPECT_EQ(m->GetObjectOfName("Analysis", object), e.type ? S_OK : CAA_E_NOT_FOUND);
    if (object) object->Release();
    m->Release();
  }
  library->Release();
  EXPECT_EQ(catalogue_material(catalogue, 3, 1), nullptr);
  EXPECT_EQ(catalogue_material(catalogue, 1, 2), nullptr);
  catalogue->Release();
}

TEST_F(CaaMaterials, ThePartGivesItsLinkAndItsCopyWithTheirCoefficients) {
  Temp_folder folder("caa_materials_part");
  copy_kept(folder);
  CATDocument* part = open(folder.path("part.CATPart"), TRUE_CAA);
  ASSERT_NE(part, nullptr);
  const Part_supports s = supports_of(part);
  ASSERT_TRUE(s.part && s.body);

  CATIMaterialLink* link = applied_on(CATBaseUnknown_var(s.part));
  ASSERT_NE(link, nullptr);
  int mode = -1;
  EXPECT_EQ(link->GetLinkMode(mode), S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(link->IsBrokenLink(), 0);
  expect_coef(*link, caa_steel_link_coef);
  CATIMaterialFeature* steel = material_of(*link);
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(label_of(*steel), "Steel");
  expect_sam_values(*steel, "MATERIAL_ISOTROPIC", caa_steel_values);
  // The link leads into the catalogue, which its family names.
  CATIMaterialFamily* family = nullptr;
  ASSERT_EQ(steel->GetFamily(family), S_OK);
  family->Release();
  steel->Release();
  link->Release();

  CATIMaterialLink* copy = applied_on(CATBaseUnknown_var(s.body));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLinkMode(mode), S_OK);
  EXPECT_EQ(mode, 0);
  expect_coef(*copy, caa_composite_copy_coef);
  CATIMaterialFeature* composite = material_of(*copy);
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(label_of(*composite), "Composite");
  EXPECT_EQ(composite->GetFamily(family), S_FALSE);
  EXPECT_EQ(family, nullptr);
  expect_sam_values(*composite, "MATERIAL_ORTHOTROPIC", caa_composite_values);
  expect_display(*composite, caa_composite_display);
  composite->Release();
  copy->Release();

  // The material manager of the part's automation face.
  CATVar<CATIAPart> automation(s.part);
  ASSERT_TRUE(automation);
  CATBaseUnknown* item = nullptr;
  EXPECT_EQ(automation->GetItem("CATMatManagerVBExt", item), S_OK);
  ASSERT_NE(item, nullptr);
  CATVar<CATIAMaterialManager> manager{CATBaseUnknown_var::adopt(item)};
  ASSERT_TRUE(manager);
  CATIAMaterial* on_part = nullptr;
  EXPECT_EQ(manager->GetMaterialOnPart(automation.get(), on_part), S_OK);
  ASSERT_NE(on_part, nullptr);
  CATVar<CATIMaterialFeature> feature{CATBaseUnknown_var::adopt(on_part)};
  ASSERT_TRUE(feature);
  EXPECT_EQ(label_of(*feature.get()), "Steel");
  EXPECT_EQ(automation->GetItem("CATMatManager", item), CAA_E_NOT_FOUND);
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(manager->GetMaterialOnPart(nullptr, on_part), E_INVALIDARG);
  // The body and the product answer as supports; a solid does not.
  CATVar<CATIAProduct> product{CATBaseUnknown_var(root_of(part))};
  ASSERT_TRUE(product);
  EXPECT_EQ(manager->GetMaterialOnProduct(product.get(), on_part), S_FALSE);
  CATListValCATBaseUnknown_var solids;
  CATVar<CATIDescendants>(s.body)->GetDirectChildren("Solid", solids);
  ASSERT_EQ(solids.Size(), 1);
  EXPECT_FALSE(CATVar<CATIMaterialSupport>(solids[1]));
  part->Release();
}

TEST_F(CaaMaterials, LinksAndCopiesSavedOpenAfreshAndTheCopySurvivesADeletedCatalogue) {
  Temp_folder folder("caa_materials_apply");
  copy_kept(folder);
  {
    CATDocument* catalogue = open(folder.path("catalog.CATMaterial"));
    CATDocument* part = nullptr;
    ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part)};
    CATISpecObject_var feature = container->GetPart();
    CATISpecObject_var body = CATVar<CATIPrtPart>(feature)->GetMainTool();
    ASSERT_TRUE(body);
    CATIMaterialFeature* steel = catalogue_material(catalogue, 1, 1);
    CATIMaterialFeature* paint = catalogue_material(catalogue, 2, 2);
    ASSERT_TRUE(steel && paint);
    EXPECT_EQ(ApplyMaterialOnSupport(paint, feature.get(), 1), 0);
    // Applying again replaces: the part ends with steel as a link, the body
    // with the paint as its one copy.
    EXPECT_EQ(ApplyMaterialOnSupport(steel, feature.get(), 1), 0);
    EXPECT_EQ(ApplyMaterialOnSupport(steel, body.get(), 0), 0);
    EXPECT_EQ(ApplyMaterialOnSupport(paint, body.get(), 0), 0);
    std::string text;
    ASSERT_EQ(caa_document_text(*part, text), S_OK);
    std::size_t materials = 0;
    for (std::size_t at = text.find(" material l1 "); at != std::string::npos; at = text.find(" material l1 ", at + 1))
      ++materials;
    EXPECT_EQ(materials, 1u);
    // The product places the part; the instance takes the composite as a link.
    CATDocument* product = nullptr;
    ASSERT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder.path("made.CATPart"))), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
    CATIProduct_var instance = root_of(product)->AddProduct(root_of(part));
    ASSERT_TRUE(instance);
    CATIMaterialFeature* composite = catalogue_material(catalogue, 2, 1);
    EXPECT_EQ(ApplyMaterialOnSupport(composite, instance.get(), 1), 0);
    ASSERT_EQ(CATDocumentServices::SaveAs(*product, CATUnicodeString::from_utf8(folder.path("made.CATProduct"))), S_OK);
    // A catalogue goes from the session though documents link to it: their
    // links become broken, and a save still names the catalogue.
    ASSERT_EQ(CATDocumentServices::Remove(*catalogue), S_OK);
    CATIMaterialLink* link = applied_on(CATBaseUnknown_var(feature));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->IsBrokenLink(), 1);
    link->Release();
    ASSERT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder.path("made.CATPart"))), S_OK);
    for (CATBaseUnknown* h : {static_cast<CATBaseUnknown*>(steel), static_cast<CATBaseUnknown*>(paint),
                              static_cast<CATBaseUnknown*>(composite), static_cast<CATBaseUnknown*>(catalogue),
                              static_cast<CATBaseUnknown*>(part), static_cast<CATBaseUnknown*>(product)})
      h->Release();
  }
  // The report opens the files afresh in a session of its own.
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  const std::string linked = caa_doc_report(folder.path("made.CATPart"), "");
  EXPECT_NE(linked.find("material Part1 Steel Metal MATERIAL_ISOTROPIC link ok\n"
                        "material PartBody Paint - - link copy\n"),
            std::string::npos)
      << linked;
  const std::string placed = caa_doc_report(folder.path("made.CATProduct"), "");
  EXPECT_NE(placed.find("material Part1.1 Composite Other MATERIAL_ORTHOTROPIC link ok\n"), std::string::npos) << placed;

  // Without the catalogue the links are broken, the copy is whole.
  fs::remove(folder.path("catalog.CATMaterial"));
  const std::string broken = caa_doc_report(folder.path("made.CATPart"), "");
  EXPECT_NE(broken.find("material Part1 Steel - - link broken\nmaterial PartBody Paint - - link copy\n"),
            std::string::npos)
      << broken;
  const std::string unplaced = caa_doc_report(folder.path("made.CATProduct"), "");
  EXPECT_NE(unplaced.find("material Part1.1 Composite - - link broken\n"), std::string::npos) << unplaced;
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  CATDocument* part = open(folder.path("made.CATPart"));
  ASSERT_NE(part, nullptr);
  const Part_supports s = supports_of(part);
  CATIMaterialLink* link = applied_on(CATBaseUnknown_var(s.part));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->IsBrokenLink(), 1);
  EXPECT_EQ(material_of(*link), nullptr);
  CATUnicodeString label;
  EXPECT_EQ(link->GetLabel(label), S_OK);
  EXPECT_EQ(label.utf8(), "Steel");
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  expect_coef(*link, identity);
  link->Release();
  CATIMaterialLink* copy = applied_on(CATBaseUnknown_var(s.body));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->IsBrokenLink(), 0);
  CATIMaterialFeature* paint = material_of(*copy);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(label_of(*paint), "Paint");
  expect_display(*paint, caa_paint_display);
  paint->Release();
  copy->Release();
  part->Release();
}

TEST_F(CaaMaterials, ChangesToAReadOnlyDocumentAreRefused) {
  Temp_folder folder("caa_materials_locked");
  copy_kept(folder);
  CATDocument* part = open(folder.path("part.CATPart"), TRUE_CAA);
  CATDocument* catalogue = open(folder.path("catalog.CATMaterial"));
  ASSERT_TRUE(part && catalogue);
  const Part_supports s = supports_of(part);
  CATIMaterialFeature* paint = catalogue_material(catalogue, 2, 2);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(ApplyMaterialOnSupport(paint, s.body.get(), 0), CAA_E_LOCKED);
  EXPECT_EQ(ApplyMaterialOnSupport(paint, s.part.get(), 1), CAA_E_LOCKED);
  CATIMaterialLink* link = applied_on(CATBaseUnknown_var(s.part));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->SetTransformation(CATMathTransformation()), CAA_E_LOCKED);
  expect_coef(*link, caa_steel_link_coef);
  CATIMaterialFeature* copy = material_of(*CATVar<CATIMaterialLink>::adopt(applied_on(CATBaseUnknown_var(s.body))).get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SetLabel("Other"), CAA_E_LOCKED);
  EXPECT_EQ(label_of(*copy), "Composite");
  copy->Release();
  link->Release();
  paint->Release();
  part->Release();
  catalogue->Release();
  CATDocument* locked = open(kept("catalog.CATMaterial"), TRUE_CAA);
  CATVar<CATIMaterialLibrary> library{CATBaseUnknown_var(locked)};
  CATIMaterialFamily* family = nullptr;
  EXPECT_EQ(library->CreateFamily("New", family), CAA_E_LOCKED);
  locked->Release();
}

TEST_F(CaaMaterials, BadArgumentsAreRefusedWithTheirCodes) {
  Temp_folder folder("caa_materials_arguments");
  copy_kept(folder);
  CATDocument* catalogue = open(folder.path("catalog.CATMaterial"));
  CATDocument* part = open(folder.path("part.CATPart"));
  ASSERT_TRUE(catalogue && part);
  const Part_supports s = supports_of(part);
  CATIMaterialFeature* steel = catalogue_material(catalogue, 1, 1);
  CATIMaterialFeature* composite = catalogue_material(catalogue, 2, 1);
  CATIMaterialFeature* paint = catalogue_material(catalogue, 2, 2);
  ASSERT_TRUE(steel && composite && paint);
  CATIMaterialFamily* family = nullptr;
  ASSERT_EQ(steel->GetFamily(family), S_OK);
  CATIMaterialFeature* copy = material_of(*CATVar<CATIMaterialLink>::adopt(applied_on(CATBaseUnknown_var(s.body))).get());
  ASSERT_NE(copy, nullptr);
  CATDocument* fresh = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Material", fresh), S_OK);
  CATIMaterialLibrary* library = nullptr;
  ASSERT_EQ(CATVar<CATIMaterialDocument>{CATBaseUnknown_var(fresh)}->GetMaterialLibrary(library), S_OK);
  CATIMaterialFamily* unsaved_family = nullptr;
  CATIMaterialFeature* unsaved = nullptr;
  ASSERT_EQ(library->CreateFamily("Unsaved", unsaved_family), S_OK);
  ASSERT_EQ(unsaved_family->CreateMaterial("Draft", unsaved), S_OK);
  CATListValCATBaseUnknown_var solids;
  CATVar<CATIDescendants>(s.body)->GetDirectChildren("Solid", solids);
  CATIAnalysisMaterial* iso = nullptr;
  ASSERT_EQ(steel->GetAnalysisMaterial(iso), S_OK);
  CATIDisplayMaterial *plain = nullptr, *image = nullptr, *chess = nullptr;
  ASSERT_EQ(steel->GetDisplayMaterial(plain), S_OK);
  ASSERT_EQ(paint->GetDisplayMaterial(image), S_OK);
  ASSERT_EQ(composite->GetDisplayMaterial(chess), S_OK);
  double real = 0;
  CATUnicodeString text;
  CATBoolean flag = FALSE_CAA;
  CATIMaterialFeature* out = nullptr;
  CATIMaterialFamily* no_family = nullptr;
  CATIAnalysisMaterial* analysis = nullptr;
  CATIDisplayMaterial* display = nullptr;
  CATVariant value;
  CATListValCATUnicodeString empty_name;
  empty_name.Append("");
  const struct {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT code;
  } cases[] = {
      {"a null material", [&] { return ApplyMaterialOnSupport(nullptr, s.part.get(), 1); }, E_INVALIDARG},
      {"a null support", [&] { return ApplyMaterialOnSupport(steel, nullptr, 1); }, E_INVALIDARG},
      {"a link flag of 2", [&] { return ApplyMaterialOnSupport(steel, s.part.get(), 2); }, E_INVALIDARG},
      {"a solid as support", [&] { return ApplyMaterialOnSupport(steel, solids[1].get(), 0); }, CAA_E_FOREIGN},
      {"a family as material", [&] { return ApplyMaterialOnSupport(family, s.part.get(), 0); }, CAA_E_FOREIGN},
      {"a link to a copy", [&] { return ApplyMaterialOnSupport(copy, s.part.get(), 1); }, CAA_E_FOREIGN},
      {"a link to an unsaved catalogue", [&] { return ApplyMaterialOnSupport(unsaved, s.part.get(), 1); }, E_FAIL},
      {"a family index of 0", [&] { return library->GetFamily(0, no_family); }, E_INVALIDARG},
      {"a material index past the family", [&] { return family->GetMaterial(2, out); }, E_INVALIDARG},
      {"an empty family name", [&] { return library->CreateFamily("", no_family); }, E_INVALIDARG},
      {"an empty label", [&] { return steel->SetLabel(""); }, E_INVALIDARG},
      {"an empty name", [&] { return steel->SetNames(empty_name); }, E_INVALIDARG},
      {"a name not in the list", [&] {
         CATBaseUnknown* object = nullptr;
         return paint->GetObjectOfName("Analysis", object);
       }, CAA_E_NOT_FOUND},
      {"a second analysis material", [&] { return steel->CreateAnalysisMaterial("MATERIAL_ISOTROPIC", analysis); }, E_FAIL},
      {"an unknown analysis type", [&] { return unsaved->CreateAnalysisMaterial("MATERIAL_FLUID", analysis); }, E_INVALIDARG},
      {"a second display material", [&] { return steel->CreateDisplayMaterial(display); }, E_FAIL},
      {"a value of another type", [&] { return iso->GetValue("SAMYoungModulus_11", value); }, E_INVALIDARG},
      {"a text for a SAM value", [&] { return iso->SetValue("SAMDensity", CATVariant(CATUnicodeString("heavy"))); }, E_INVALIDARG},
      {"a SAM value not finite", [&] { return iso->SetValue("SAMDensity", CATVariant(std::nan(""))); }, E_INVALIDARG},
      {"a coefficient above 1", [&] { return plain->SetTransparencyCoeff(1.5); }, E_INVALIDARG},
      {"a colour above 255", [&] { return plain->SetAmbientColor(0, 256, 0); }, E_INVALIDARG},
      {"a preview size of 0", [&] { return plain->SetPreviewSize(0); }, E_INVALIDARG},
      {"a negative adaptive coefficient", [&] { return plain->SetAdaptiveCoeff(-1); }, E_INVALIDARG},
      {"a flip without texture", [&] { return plain->GetFlipU(flag); }, E_FAIL},
      {"an image of a chessboard", [&] { return chess->GetImageName(text); }, E_FAIL},
      {"a tile of an image", [&] { return image->SetTileWidth(3); }, E_FAIL},
      {"a reflection height without custom mode", [&] { return plain->GetReflectionHeight(real); }, E_FAIL},
      {"a 3D texture colour past the count", [&] { return chess->Get3DTextureColor(3, real, real, real); }, E_INVALIDARG},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.code) << c.what;
  // A texture type of a later release is kept; it has the common
  // parameters only.
  EXPECT_EQ(plain->SetTextureType(7), S_OK);
  short type = 0;
  EXPECT_EQ(plain->GetTextureType(type), S_OK);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(plain->GetFlipU(flag), S_OK);
  EXPECT_EQ(plain->GetImageName(text), E_FAIL);
  for (CATBaseUnknown* h : std::initializer_list<CATBaseUnknown*>{steel, composite, paint, family, copy, library,
                                                                 unsaved_family, unsaved, iso, plain, image, chess,
                                                                 fresh, catalogue, part})
    h->Release();
}

TEST_F(CaaMaterials, ABadMaterialFailsTheOpenWithItsLineLoadingNothing) {
  Temp_folder folder("caa_materials_bad");
  copy_kept(folder);
  const std::string catalogue = read_whole_file(kept("catalog.CATMaterial"));
  const std::string part = read_whole_file(kept("part.CATPart"));
  const std::string steel_density = "t10:SAMDensity r1 7860 t0:";
  const std::string steel_link = "16 material_applied l1 2 i1 1 l1 15 i1 3 ";
  const struct {
    const char* what;
    const char* file;
    std::string text;
    const char* line;  // the start of the line named
  } cases[] = {
      {"a text for a SAM real", "bad.CATMaterial", replaced(catalogue, steel_density, "t10:SAMDensity r0 t4:7860"),
       "5 material_value"},
      {"a value of another type", "bad.CATMaterial",
       replaced(catalogue, steel_density, "t18:SAMYoungModulus_11 r1 7860 t0:"), "5 material_value"},
      {"a transparency above 1", "bad.CATMaterial",
       replaced(catalogue, " 0.25 255 255 255 1 0 0 0 0 2 0.5 ", " 1.25 255 255 255 1 0 0 0 0 2 0.5 "),
       "33 material_display"},
      {"a second analysis material", "bad.CATMaterial",
       replaced(catalogue, "end 33\n", "34 material_analysis l1 3 t18:MATERIAL_ISOTROPIC\nend 34\n"), "34 "},
      {"material objects in a text of version 3", "bad.CATMaterial", replaced(catalogue, " caa " + std::to_string(caa_text_version) + "\n", " caa 3\n"),
       "1 family"},
      {"a link to a family of the catalogue", "bad.CATPart",
       replaced(part, steel_link, "16 material_applied l1 2 i1 1 l1 15 i1 1 "), "16 material_applied"},
      {"a link past the catalogue's tags", "bad.CATPart",
       replaced(part, steel_link, "16 material_applied l1 2 i1 1 l1 15 i1 99 "), "16 material_applied"},
      {"a second material on the part", "bad.CATPart",
       replaced(part, "end 35\n",
                "36 material_applied l1 2 i1 0 l1 0 i1 0 l1 17 t5:Steel r12 1 0 0 0 1 0 0 0 1 0 0 0\nend 36\n"),
       "36 "},
      {"a family outside a catalogue", "bad.CATPart", replaced(part, "end 35\n", "36 family t5:Metal\nend 36\n"),
       "36 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(folder.path(c.file), c.text);
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path(c.file)), document), CAA_E_BAD_FILE);
    EXPECT_EQ(document, nullptr);
    const int line = line_starting(c.text, c.line);
    ASSERT_GT(line, 0);
    EXPECT_NE(message_of(CAA_E_BAD_FILE).find("line " + std::to_string(line) + ":"), std::string::npos)
        << message_of(CAA_E_BAD_FILE);
    // Nothing stayed open: the catalogue a bad part named opens afresh,
    // read only.
    CATDocument* fresh = open(folder.path("catalog.CATMaterial"), TRUE_CAA);
    ASSERT_NE(fresh, nullptr);
    CATIMaterialFamily* family = nullptr;
    EXPECT_EQ(CATVar<CATIMaterialLibrary>{CATBaseUnknown_var(fresh)}->CreateFamily("New", family), CAA_E_LOCKED);
    EXPECT_EQ(CATDocumentServices::Remove(*fresh), S_OK);
    fresh->Release();
  }
}

TEST_F(CaaMaterials, TheFaultTableRefusesEachMaterialQueryOnce) {
  Temp_folder folder("caa_materials_faults");
  copy_kept(folder);
  CATDocument* catalogue = open(folder.path("catalog.CATMaterial"));
  CATDocument* part = open(folder.path("part.CATPart"));
  ASSERT_TRUE(catalogue && part);
  const Part_supports s = supports_of(part);
  CATVar<CATIMaterialDocument> document{CATBaseUnknown_var(catalogue)};
  CATVar<CATIMaterialLibrary> library{CATBaseUnknown_var(catalogue)};
  CATIMaterialFamily* other = nullptr;
  ASSERT_EQ(library->GetFamily(2, other), S_OK);
  CATVar<CATIMaterialFamily> family = CATVar<CATIMaterialFamily>::adopt(other);
  CATVar<CATIMaterialFeature> composite = CATVar<CATIMaterialFeature>::adopt(catalogue_material(catalogue, 2, 1));
  CATIMaterialFeature* made = nullptr;
  ASSERT_EQ(family->CreateMaterial("Draft", made), S_OK);
  CATVar<CATIMaterialFeature> draft = CATVar<CATIMaterialFeature>::adopt(made);
  CATIAnalysisMaterial* a = nullptr;
  CATIDisplayMaterial* d = nullptr;
  ASSERT_EQ(composite->GetAnalysisMaterial(a), S_OK);
  ASSERT_EQ(composite->GetDisplayMaterial(d), S_OK);
  CATVar<CATIAnalysisMaterial> analysis = CATVar<CATIAnalysisMaterial>::adopt(a);
  CATVar<CATIDisplayMaterial> display = CATVar<CATIDisplayMaterial>::adopt(d);
  CATVar<CATIMaterialLink> link = CATVar<CATIMaterialLink>::adopt(applied_on(CATBaseUnknown_var(s.part)));
  CATVar<CATIMaterialSupport> support(s.part);
  CATVar<CATIAPart> automation(s.part);
  CATVar<CATIAProduct> product{CATBaseUnknown_var(root_of(part))};
  CATBaseUnknown* item = nullptr;
  ASSERT_EQ(automation->GetItem("CATMatManagerVBExt", item), S_OK);
  CATVar<CATIAMaterialManager> manager{CATBaseUnknown_var::adopt(item)};
  ASSERT_TRUE(document && library && composite && analysis && display && link && support && automation && product &&
              manager);
  // Every call's out-values land here and are released at once.
  CATBaseUnknown* out = nullptr;
  auto keep = [](HRESULT rc, auto*& h) {
    if (h) h->Release();
    h = nullptr;
    return rc;
  };
  int n = 0;
  short k = 0;
  double x = 0, y = 0, z = 0;
  CATBoolean flag = FALSE_CAA;
  CATUnicodeString text;
  CATListValCATUnicodeString names;
  CATVariant value;
  CATMathTransformation t;
  const struct {
    const char* routine;
    std::function<HRESULT()> call;
  } cases[] = {
      {"CATIMaterialDocument::GetMaterialLibrary",
       [&] { CATIMaterialLibrary* l = nullptr; return keep(document->GetMaterialLibrary(l), l); }},
      {"CATIMaterialDocument::GetStorageName", [&] { return document->GetStorageName(text); }},
      {"CATIMaterialDocument::GetFamilyCount", [&] { return document->GetFamilyCount(n); }},
      {"CATIMaterialDocument::GetFamily", [&] { CATIMaterialFamily* f = nullptr; return keep(document->GetFamily(1, f), f); }},
      {"CATIMaterialDocument::GetMaterial",
       [&] { CATIMaterialFeature* m = nullptr; return keep(document->GetMaterial(1, 1, m), m); }},
      {"CATIMaterialLibrary::GetFamilyCount", [&] { return library->GetFamilyCount(n); }},
      {"CATIMaterialLibrary::GetFamily", [&] { CATIMaterialFamily* f = nullptr; return keep(library->GetFamily(1, f), f); }},
      {"CATIMaterialLibrary::CreateFamily",
       [&] { CATIMaterialFamily* f = nullptr; return keep(library->CreateFamily("Third", f), f); }},
      {"CATIMaterialFamily::GetName", [&] { return family->GetName(text); }},
      {"CATIMaterialFamily::GetMaterialCount", [&] { return family->GetMaterialCount(n); }},
      {"CATIMaterialFamily::GetMaterial", [&] { CATIMaterialFeature* m = nullptr; return keep(family->GetMaterial(1, m), m); }},
      {"CATIMaterialFamily::CreateMaterial",
       [&] { CATIMaterialFeature* m = nullptr; return keep(family->CreateMaterial("Other draft", m), m); }},
      {"CATIMaterialFeature::GetLabel", [&] { return composite->GetLabel(text); }},
      {"CATIMaterialFeature::SetLabel", [&] { return draft->SetLabel("Draft"); }},
      {"CATIMaterialFeature::GetComment", [&] { return composite->GetComment(text); }},
      {"CATIMaterialFeature::SetComment", [&] { return draft->SetComment("new"); }},
      {"CATIMaterialFeature::GetFamily", [&] { CATIMaterialFamily* f = nullptr; return keep(composite->GetFamily(f), f); }},
      {"CATIMaterialFeature::GetNames", [&] { return composite->GetNames(names); }},
      {"CATIMaterialFeature::SetNames", [&] { return draft->SetNames(names); }},
      {"CATIMaterialFeature::GetObjectOfName", [&] { return keep(composite->GetObjectOfName("Rendering", out), out); }},
      {"CATIMaterialFeature::HasAnalysisMaterial", [&] { return composite->HasAnalysisMaterial(flag); }},
      {"CATIMaterialFeature::GetAnalysisMaterial",
       [&] { CATIAnalysisMaterial* m = nullptr; return keep(composite->GetAnalysisMaterial(m), m); }},
      {"CATIMaterialFeature::CreateAnalysisMaterial",
       [&] { CATIAnalysisMaterial* m = nullptr; return keep(draft->CreateAnalysisMaterial("MATERIAL_ISOTROPIC", m), m); }},
      {"CATIMaterialFeature::HasDisplayMaterial", [&] { return composite->HasDisplayMaterial(flag); }},
      {"CATIMaterialFeature::GetDisplayMaterial",
       [&] { CATIDisplayMaterial* m = nullptr; return keep(composite->GetDisplayMaterial(m), m); }},
      {"CATIMaterialFeature::CreateDisplayMaterial",
       [&] { CATIDisplayMaterial* m = nullptr; return keep(draft->CreateDisplayMaterial(m), m); }},
      {"CATIAnalysisMaterial::GetType", [&] { return analysis->GetType(text); }},
      {"CATIAnalysisMaterial::GetValue", [&] { return analysis->GetValue("SAMDensity", value); }},
      {"CATIAnalysisMaterial::SetValue", [&] { return analysis->SetValue("SAMDensity", CATVariant(1600.0)); }},
      {"CATIDisplayMaterial::GetPreviewSize", [&] { return display->GetPreviewSize(x); }},
      {"CATIDisplayMaterial::SetAmbientColor", [&] { return display->SetAmbientColor(255, 255, 255); }},
      {"CATIDisplayMaterial::GetSpecularColor", [&] { return display->GetSpecularColor(x, y, z); }},
      {"CATIDisplayMaterial::Get3DTextureColorCount", [&] { return display->Get3DTextureColorCount(k); }},
      {"CATIDisplayMaterial::Get3DTextureColor", [&] { return display->Get3DTextureColor(1, x, y, z); }},
      {"CATIDisplayMaterial::Add3DTextureColor", [&] { return display->Add3DTextureColor(1, 2, 3); }},
      {"CATIDisplayMaterial::GetTextureType", [&] { return display->GetTextureType(k); }},
      {"CATIDisplayMaterial::GetFlipU", [&] { return display->GetFlipU(flag); }},
      {"CATIDisplayMaterial::GetTileWidth", [&] { return display->GetTileWidth(x); }},
      {"CATIDisplayMaterial::GetReflectionMode", [&] { return display->GetReflectionMode(n); }},
      {"CATIDisplayMaterial::SetReflectionLength", [&] { return display->SetReflectionLength(0.3); }},
      {"CATIMaterialLink::GetLinkMode", [&] { return link->GetLinkMode(n); }},
      {"CATIMaterialLink::GetLabel", [&] { return link->GetLabel(text); }},
      {"CATIMaterialLink::GetTransformation", [&] { return link->GetTransformation(t); }},
      {"CATIMaterialLink::SetTransformation", [&] { return link->SetTransformation(t); }},
      {"CATIMaterialLink::GetMaterialFeature",
       [&] { CATIMaterialFeature* m = nullptr; return keep(link->GetMaterialFeature(m), m); }},
      {"CATIMaterialSupport::GetAppliedMaterial",
       [&] { CATIMaterialLink* l = nullptr; return keep(support->GetAppliedMaterial(l), l); }},
      {"ApplyMaterialOnSupport", [&] { return HRESULT(ApplyMaterialOnSupport(composite.get(), s.body.get(), 0)); }},
      {"CATIAPart::GetItem", [&] { return keep(automation->GetItem("CATMatManagerVBExt", out), out); }},
      {"CATIAProduct::GetItem", [&] { return keep(product->GetItem("CATMatManagerVBExt", out), out); }},
      {"CATIAMaterialManager::GetMaterialOnPart",
       [&] { CATIAMaterial* m = nullptr; return keep(manager->GetMaterialOnPart(automation.get(), m), m); }},
      {"CATIAMaterialManager::GetMaterialOnProduct",
       [&] { CATIAMaterial* m = nullptr; return keep(manager->GetMaterialOnProduct(product.get(), m), m); }},
      {"GetCurrentMaterialCatalog", [&] { CATDocument* c = nullptr; return keep(GetCurrentMaterialCatalog(c), c); }},
  };
  constexpr HRESULT fault = CAA_E_WRITE;
  for (const auto& c : cases) {
    caa_fault_set(c.routine, 1, fault);
    EXPECT_EQ(c.call(), fault) << c.routine;
    EXPECT_TRUE(SUCCEEDED(c.call())) << c.routine;
    caa_faults_off();
  }
  // An interface refused on one object.
  caa_fault_refuse_interface(s.part.get(), "CATIMaterialSupport");
  EXPECT_FALSE(CATVar<CATIMaterialSupport>(s.part));
  EXPECT_TRUE(CATVar<CATIMaterialSupport>(s.body));
  catalogue->Release();
  part->Release();
}

TEST_F(CaaMaterials, TheCurrentCatalogueIsTheOneTheSettingNames) {
  Temp_folder folder("caa_materials_current");
  copy_kept(folder);
  CATDocument* current = reinterpret_cast<CATDocument*>(1);
  EXPECT_EQ(GetCurrentMaterialCatalog(current), S_FALSE);
  EXPECT_EQ(current, nullptr);
  CATSettingRepository* settings = CATSettingRepository::GetRepository("CATMaterialCatalog");
  ASSERT_NE(settings, nullptr);
  const struct {
    std::string path;
    HRESULT code;
  } cases[] = {{folder.path("missing.CATMaterial"), CAA_E_NOT_FOUND}, {folder.path("part.CATPart"), CAA_E_FOREIGN},
               {folder.path("catalog.CATMaterial"), S_OK}};
  for (const auto& c : cases) {
    ASSERT_EQ(settings->WriteSetting("CatalogPath", CATUnicodeString::from_utf8(c.path)), S_OK);
    EXPECT_EQ(GetCurrentMaterialCatalog(current), c.code) << c.path;
    EXPECT_EQ(current != nullptr, c.code == S_OK) << c.path;
  }
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->StorageName().utf8(), folder.path("catalog.CATMaterial"));
  // The catalogue open already is the one given.
  CATDocument* again = nullptr;
  ASSERT_EQ(GetCurrentMaterialCatalog(again), S_OK);
  EXPECT_EQ(again->ref().document, current->ref().document);
  again->Release();
  current->Release();
}

TEST(CaaMaterialReport, ThePartReportsItsLinkAndItsCopyAndSavesTheSameText) {
  Temp_folder folder("caa_materials_report");
  copy_kept(folder);
  fs::create_directory(folder.path("elsewhere"));
  const std::string lines =
      "material Part2 Steel Metal MATERIAL_ISOTROPIC link ok\n"
      "material PartBody Composite - MATERIAL_ORTHOTROPIC link copy\n";
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "part.CATPart", "save", "again.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("parameter Length.1 25 mm\n" + lines + "save again.CATPart\n"), std::string::npos) << run.out;
  EXPECT_EQ(read_whole_file(folder.path("again.CATPart")), read_whole_file(folder.path("part.CATPart")));
  // Saved into another folder the link names the catalogue from there.
  const Program_run moved = run_program({GCV_CAA_DOC_REPORT, "part.CATPart", "save", "elsewhere/part.CATPart"},
                                        Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(moved.status, 0) << moved.out << moved.err;
  EXPECT_NE(read_whole_file(folder.path("elsewhere/part.CATPart")).find("link t22:../catalog.CATMaterial t0:"),
            std::string::npos);
  const Program_run reread = run_program({GCV_CAA_DOC_REPORT, "elsewhere/part.CATPart"}, Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(reread.status, 0) << reread.out << reread.err;
  EXPECT_NE(reread.out.find(lines), std::string::npos) << reread.out;
}

}  // namespace
