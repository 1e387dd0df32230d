// The GUMID material map read from XML material files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "jt/structure/gumid_material_map.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

class Gumid_map : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  std::string file(const std::string& text, const std::string& name = "gumid.xml") {
    const std::string p = temp_path(name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

std::string mapping(const std::string& app, const std::string& body) {
  return "<MaterialMapping Application=\"" + app + "\">" + body + "</MaterialMapping>";
}
std::string db(const std::string& body) { return "<?xml version=\"1.0\"?>\n<AdvancedMaterialDB>" + body + "</AdvancedMaterialDB>\n"; }

TEST_F(Gumid_map, FilesAsTheyMapMaterials) {
  struct Case {
    const char* what;
    std::string text;
    const char* application;  // null: none
    std::vector<std::pair<std::string, std::string>> asked;  // material, GUMID ("" none)
  };
  const std::vector<Case> cases = {
      {"only the mappings of the asked application",
       db(mapping("NX", "<Mapping GUMID=\"N-1\">Steel</Mapping>") +
          mapping("CATIA V5", "<Mapping GUMID=\"G-0001\">Steel</Mapping><Mapping GUMID=\"G-0002\">Brass</Mapping>")),
       "CATIA V5", {{"Steel", "G-0001"}, {"Brass", "G-0002"}}},
      {"the application and element names in any case",
       db("<materialmapping application=\"catia v5\"><MAPPING GUMID=\"G-7\">Oak</MAPPING></materialmapping>"),
       "CATIA V5", {{"oak", "G-7"}, {"OAK", "G-7"}}},
      {"a mapping without GUMID adds nothing",
       db(mapping("CATIA V5", "<Mapping>Steel</Mapping><Mapping gumid=\"x\">Brass</Mapping>")), "CATIA V5",
       {{"Steel", ""}, {"Brass", ""}}},
      {"a mapping without GUMID after one with it is refused under that GUMID",
       db(mapping("CATIA V5", "<Mapping GUMID=\"G-1\">Steel</Mapping><Mapping>Brass</Mapping>")), "CATIA V5",
       {{"Steel", "G-1"}, {"Brass", ""}}},
      {"two GUMIDs of one name: the first of the keys' post-order",
       db(mapping("CATIA V5", "<Mapping GUMID=\"B\">Steel</Mapping><Mapping GUMID=\"A\">Steel</Mapping>")),
       "CATIA V5", {{"Steel", "A"}}},
      {"without an application every mapping counts until an Application",
       db("<Mapping GUMID=\"X-1\">Iron</Mapping>" + mapping("Other", "<Mapping GUMID=\"X-2\">Lead</Mapping>")),
       nullptr, {{"Iron", "X-1"}, {"Lead", ""}}},
  };
  for (const Case& c : cases) {
    GumidMaterialMap map(file(c.text).c_str(), c.application);
    ASSERT_EQ(ParseGumidXml(map), 1) << c.what << "\n" << progress_text();
    for (const auto& [material, gumid] : c.asked) {
      bool found = false;
      EXPECT_EQ(find_material_gumid(map, material.c_str(), found), gumid) << c.what << ": " << material;
      EXPECT_EQ(found, !gumid.empty()) << c.what << ": " << material;
    }
  }
  EXPECT_NE(progress_text().find("Failed to find GUMID for Material \"Lead\"\n"), std::string::npos);
}

// Nothing outside the file is read: a document type, an entity or a
// malformed file fails the parse, keeping what came before.
TEST_F(Gumid_map, FilesThatFail) {
  const std::string outside = file("<Mapping GUMID=\"E\">Evil</Mapping>", "outside.xml");
  struct Case {
    const char* what;
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"an external DTD",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE AdvancedMaterialDB SYSTEM \"" + outside + "\">\n<AdvancedMaterialDB/>\n",
       "XMLException - a document type or an outside entity is not allowed in a GUMID file\n"},
      {"an internal entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"Steel\">]>\n<AdvancedMaterialDB>&e;</AdvancedMaterialDB>\n",
       "XMLException - a document type or an outside entity is not allowed in a GUMID file\n"},
      {"an undeclared entity", db(mapping("CATIA V5", "<Mapping GUMID=\"G-1\">&e;</Mapping>")),
       "XML Parse Unexpected Exception !\n"},
      {"malformed", db("<Mapping GUMID=\"G-1\">Steel</Mapping") , "XML Parse Unexpected Exception !\n"},
      {"missing", "", "XML Parse Unexpected Exception !\n"},
  };
  for (const Case& c : cases) {
    const std::string before = progress_text();
    const std::string path = std::string(c.what) == "missing" ? temp_path("none.xml") : file(c.text);
    GumidMaterialMap map(path.c_str(), "CATIA V5");
    EXPECT_EQ(ParseGumidXml(map), 0) << c.what;
    EXPECT_EQ(map.map.getCount(), 0) << c.what;
    const std::string said = progress_text().substr(before.size());
    EXPECT_NE(said.find(c.line), std::string::npos) << c.what << "\n" << said;
  }
  GumidMaterialMap none(nullptr, "CATIA V5");
  EXPECT_EQ(ParseGumidXml(none), 0);
}

}  // namespace
