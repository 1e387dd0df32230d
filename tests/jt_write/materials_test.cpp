// Materials of JT nodes from GCO appearance attributes, and overriding
// materials re-targeted under instances.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/structure.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/gumid_material_map.h"
#include "jt/translate/jt_materials.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/jt_write/jt_session_test.h"
#include "tests/support/test_env.h"

namespace {

// Flattens a material into one string, so that a table row can compare all of its colours and its
// shininess at once, including which colours are unset.
class Jt_materials : public Jt_session_test {
 protected:
  // "d r g b a" and so on for each colour set, and "s <shininess>".
  static std::string text(JtkMaterial* m) {
    // Keeps a missing material apart from one that exists without colours, which would still print
    // its shininess.
    if (!m) return "none";
    std::string t;
    auto add = [&](char c, int result, const float* v) {
      // A colour whose getter does not return Jtk_OK is left out of the string, so an expected
      // text without "a" also checks that ambient is unset.
      if (result != Jtk_OK) return;
      char b[80];
      std::snprintf(b, sizeof b, "%c %.3g %.3g %.3g %.3g ", c, v[0], v[1], v[2], v[3]);
      t += b;
    };
    float v[4];
    // One buffer serves all four colours. The getter fills it while the arguments are evaluated,
    // before the body of add reads it, and add prints the values before the next call overwrites
    // them.
    add('d', m->getDiffuseColor(v), v);
    add('a', m->getAmbientColor(v), v);
    add('s', m->getSpecularColor(v), v);
    add('e', m->getEmissionColor(v), v);
    char b[40];
    std::snprintf(b, sizeof b, "shine %.5g", m->getShininess());
    return t + b;
  }
};

constexpr int orange = 0xFF8000;  // packed: red 255, green 128, blue 0

TEST_F(Jt_materials, AttributesIntoMaterials) {
  struct Case {
    const char* what;
    std::function<void(Test_block&, int)> attributes;
    std::string material;
    // Goes into jt_config.specular. The default of -1 in each component stands for no default
    // specular colour, and the first row expects no material from it.
    int specular[3] = {-1, -1, -1};
  };
  const std::vector<Case> cases = {
      {"nothing", [](Test_block&, int) {}, "none"},
      {"a COLOUR alone", [](Test_block& b, int id) { b.add_ints(id, 1002, "COLOUR", {100, orange}); },
       "d 1 0.502 0 1 shine 1"},
      {"an opacity of 0.01 is raised to 0.05 for every channel taking it",
       [](Test_block& b, int id) {
         b.add_ints(id, 1002, "COLOUR", {100, orange});
         b.add_ints(id, 99991004, "EMISSION", {0, 0x0000FF});
         // The general opacity reaches the emission, which has none of its own, as 0.05. The
         // diffuse colour has its own opacity and keeps 0.5.
         b.add_reals(id, 99991006, "OPACITY", {0, 0.01});
         b.add_reals(id, 99991008, "DIFFUSE OPACITY", {0, 0.5});
       },
       "d 1 0.502 0 0.5 e 0 0 1 0.05 shine 1"},
      {"the four colours and shininess in percent",
       [](Test_block& b, int id) {
         b.add_ints(id, 1002, "COLOUR", {100, orange});
         b.add_ints(id, 99991001, "AMBIENT", {0, 0x010203});
         // DIFFUSE wins over COLOUR: the expected diffuse is green, not orange.
         b.add_ints(id, 99991002, "DIFFUSE", {0, 0x00FF00});
         b.add_ints(id, 99991003, "SPECULAR", {0, 0xFFFFFF});
         // 50 percent comes out as 64, half of 128.
         b.add_reals(id, 99991005, "SHININESS", {0, 50});
       },
       "d 0 1 0 1 a 0.00392 0.00784 0.0118 1 s 1 1 1 1 shine 64"},
      {"a default specular colour with a component below 1 is unset", [](Test_block&, int) {}, "none", {255, 255, 0}},
      {"a default specular colour of white gives every entity a material", [](Test_block&, int) {},
       "s 1 1 1 1 shine 22.118", {255, 255, 255}},
  };
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN);
    const int id = b.add(GCO_DETAIL, create_detail(0));
    c.attributes(b, id);
    // Written on every pass, so that the default colour of one row does not carry over into the
    // next.
    for (int k = 0; k < 3; ++k) jt_config.specular[k] = c.specular[k];
    JtkMaterial* m = nullptr;
    create_jt_material(b.slots(), id, m);
    EXPECT_EQ(text(m), c.material) << c.what;
  }
  EXPECT_NE(progress_text().find("Some data is transparent - adjusted to aid viewing !\n"), std::string::npos);
}

// A face takes its surface's colour, then the solid's; enhanced face
// colours fill ambient and specular and take the shine setting.
TEST_F(Jt_materials, FacesFallBackToSurfaceThenSolid) {
  struct Case {
    const char* what;
    bool face_colour, surface_colour;
    // Passed to create_jt_material as an argument rather than attached as an attribute. A value of
    // 0 counts as no colour, so a solid packed as pure black gives no material.
    int solid_colour;
    // With enhance at 1 the colour found is repeated in ambient and specular and the shine setting
    // applies; at 0 only diffuse is filled and the shininess stays 1, although the setting is 30.
    // Settings of 0 and 200 are both replaced by 30, while 64 passes through.
    int enhance, shine;
    std::string material;
  };
  // The trailing space matches the one text() prints after each colour, so the pieces join without
  // further separators.
  const std::string red = "1 0 0 1 ", blue = "0 0 1 1 ";
  const std::vector<Case> cases = {
      {"the face's own", true, true, 0x00FF00, 1, 30, "d " + red + "a " + red + "s " + red + "shine 30"},
      {"the surface's", false, true, 0x00FF00, 1, 30, "d " + blue + "a " + blue + "s " + blue + "shine 30"},
      {"the solid's", false, false, 0x00FF00, 0, 30, "d 0 1 0 1 shine 1"},
      {"no colour where the solid's value is 0", false, false, 0, 1, 30, "none"},
      {"shine 0 gives 30", true, false, 0, 1, 0, "d " + red + "a " + red + "s " + red + "shine 30"},
      {"shine 200 gives 30", true, false, 0, 1, 200, "d " + red + "a " + red + "s " + red + "shine 30"},
      {"shine 64 is kept", true, false, 0, 1, 64, "d " + red + "a " + red + "s " + red + "shine 64"},
  };
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN);
    const int surface = b.add(GCO_PLANE);
    const int face = b.add(GCO_FACE);
    if (c.face_colour) b.add_ints(face, 1002, "COLOUR", {100, 0xFF0000});
    if (c.surface_colour) b.add_ints(surface, 1002, "COLOUR", {100, 0x0000FF});
    run_settings.jt.enhance_colour = c.enhance;
    run_settings.jt.shine_setting = c.shine;
    FACE record{};
    // This record is what links the face to its surface; the face slot itself is added without
    // one.
    record.surfid = surface;
    JtkMaterial* m = nullptr;
    create_jt_material(b.slots(), face, m, 100, c.solid_colour, &record);
    EXPECT_EQ(text(m), c.material) << c.what;
  }
}

TEST_F(Jt_materials, MaterialNamesGetTheirGumid) {
  const std::string xml = temp_path("gumid.xml");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the map is parsed from it.
  std::ofstream(xml) << "<AdvancedMaterialDB><MaterialMapping Application=\"CATIA V5\">"
                        "<Mapping GUMID=\"G-0001\">Steel</Mapping></MaterialMapping></AdvancedMaterialDB>\n";
  set_run_gumid_map(new GumidMaterialMap(xml.c_str(), "CATIA V5"));
  ASSERT_EQ(ParseGumidXml(*run_gumid_map()), 1);
  Test_block b;
  b.add(GCO_DESIGN);
  const int steel = b.add(GCO_DETAIL, create_detail(0));
  // Lower case on purpose: the mapping says "Steel", so the name has to be found regardless of
  // case.
  b.add_text(steel, 60000, "MATERIAL_NAME", "steel");
  const int wood = b.add(GCO_DETAIL, create_detail(0));
  b.add_text(wood, 60000, "MATERIAL_NAME", "Wood");
  JtkMaterial* m = nullptr;
  create_jt_material(b.slots(), steel, m);
  ASSERT_NE(m, nullptr);  // a GUMID alone is worth a material
  ASSERT_EQ(m->numProps(), 1);
  JtkProperty* p = nullptr;
  m->getProp(0, p);
  JtkString value;
  p->getValue(value);
  EXPECT_EQ(p->key().str() + "=" + value.str(), "GUMID=G-0001");
  // The copy keeps the colours, the shininess and the GUMID.
  float red[4] = {1, 0, 0, 1};
  // Gives the material a colour for the copy to carry. The property is counted separately below
  // because text() does not show properties.
  m->setDiffuseColor(red);
  JtkMaterial* copy = copy_jt_material(m);
  EXPECT_EQ(text(copy), text(m));
  ASSERT_EQ(copy->numProps(), 1);
  // m still points to the steel material here, so the null expected next shows that the call
  // resets its output when it creates nothing.
  create_jt_material(b.slots(), wood, m);
  EXPECT_EQ(m, nullptr);
  EXPECT_NE(progress_text().find("Failed to find GUMID for Material \"Wood\"\n"), std::string::npos);
}

// An overriding material on the root whose path runs through the
// instance's original is copied for the instance's own path; a path that
// ends at the original is left alone.
TEST_F(Jt_materials, OverridesFollowInstances) {
  JtkAssembly* root = JtkEntityFactory::createAssembly("root", 0, -1);
  // Held until the unref at the end, since the checks still read the root's attributes after the
  // call.
  root->ref();
  jt_translation().root = root;
  JtkAssembly* sub = JtkEntityFactory::createAssembly("sub", 0, -1);
  JtkPart* part = JtkEntityFactory::createPart("part", 0, -1);
  root->addChild(sub);
  sub->addChild(part);
  // The material hangs on the root, but its override path leaves the root out and begins with one
  // of its children.
  auto material = [&](std::initializer_list<JtkEntity*> path) {
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    JtkEntityList* list = JtkEntityFactory::createEntityList();
    for (JtkEntity* e : path) list->append(e);
    m->setOverride(list);
    root->addAttrib(m);
  };
  material({sub, part});  // through sub to its part
  material({sub});        // ending at sub
  // The instance sits beside its original under the root, so the part can now be reached both
  // through sub and through the instance.
  JtkInstance* instance = JtkEntityFactory::createInstance(sub, 9);
  root->addChild(instance);
  JtkHierarchy* top = nullptr;
  find_overriding_material(instance, path_to_root(instance, "i", &top));
  // Two materials were added above and one copy joins them: {sub, part} gives {instance, part},
  // while {sub} gives nothing. The copy is appended last, hence index 2 below.
  ASSERT_EQ(root->numAttribs(JtkMATERIAL), 3);
  JtkAttrib* a = nullptr;
  root->getAttrib(2, a, JtkMATERIAL);
  JtkEntityList* path = nullptr;
  static_cast<JtkMaterial*>(a)->getOverride(path);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->length(), 2);
  JtkEntity* e0 = nullptr;
  JtkEntity* e1 = nullptr;
  path->get(0, e0);
  path->get(1, e1);
  // Only the head of the path is exchanged, the original for its instance; the rest still names
  // the shared part.
  EXPECT_EQ(e0, instance);
  EXPECT_EQ(e1, part);
  // Cleared before the reference is given up, so that the shared translation state does not keep a
  // pointer to a released assembly.
  jt_translation().root = nullptr;
  root->unref();
}

}  // namespace
