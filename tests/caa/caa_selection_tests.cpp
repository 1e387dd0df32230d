// Selection sets of the CATIA V5 layer: sets made on the kept cube holding
// a feature, a face of the solid's result and a point of the geometry
// factory, saved, opened afresh and found the same; the argument checks;
// element rows that name no set refused by the load.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_selection.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

class CaaSelectionSets : public CaaSession {
 protected:
  void TearDown() override {
    for (CATDocument* d : documents_) d->Release();
    documents_.clear();
    CaaSession::TearDown();
  }
  CATDocument* open(const std::string& path) {
    CATDocument* d = nullptr;
    EXPECT_EQ(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(path), d), S_OK) << path;
    if (d) documents_.push_back(d);
    return d;
  }
  static CATISpecObject_var feature(CATDocument* part, const char* name) { return caa_feature_named(part, name); }
  static CATVar<CATISelectionSetsFactory> factory(CATDocument* d) {
    return CATVar<CATISelectionSetsFactory>{CATBaseUnknown_var(d)};
  }
  // What an element holds, as one line: "feature <name>", "cell <tag> of
  // <feature>" or "geometry <tag>", and its path's size.
  static std::string describe(const CATBaseUnknown_var& e) {
    CATVar<CATISelectionSetElement> element{e};
    if (!element) return "no element";
    CATBaseUnknown_var object;
    CATPathElement* path = nullptr;
    const HRESULT p = element->GetPathElement(path);
    const std::string size = path ? " path " + std::to_string(path->GetSize()) : "";
    delete path;
    if (element->GetObject(object) == S_FALSE) {
      CATICGMObject* g = nullptr;
      if (element->GetGeometry(g) != S_OK || p != S_FALSE) return "bad geometry";
      return "geometry " + std::to_string(g->GetPersistentTag());
    }
    if (CATVar<CATIBRepAccess> access{object}) {
      CATCell cell;
      access->GetCell(cell);
      return "cell " + std::to_string(cell.GetPersistentTag()) + " of " + access->GetFeature()->GetName().utf8() + size;
    }
    CATISpecObject_var spec{object};
    return spec ? "feature " + spec->GetName().utf8() + size : "nothing";
  }
  static std::string describe_sets(CATDocument* d) {
    CATListValCATBaseUnknown_var sets;
    if (factory(d)->ListSelectionSets(sets) != S_OK) return "no list";
    std::string out;
    for (int i = 1; i <= sets.Size(); ++i) {
      CATVar<CATISelectionSet> set{sets[i]};
      CATVar<CATIAlias> alias{sets[i]};
      CATUnicodeString name;
      set->GetName(name);
      out += "set " + name.utf8() + " alias " + alias->GetAlias().utf8() + "\n";
      CATListValCATBaseUnknown_var elements;
      set->GetElements(elements);
      for (int j = 1; j <= elements.Size(); ++j) out += "  " + describe(elements[j]) + "\n";
    }
    return out;
  }
  std::vector<CATDocument*> documents_;
  Temp_folder folder_{"caa_selection"};
};

TEST_F(CaaSelectionSets, SetsOfFeaturesCellsAndGeometryRoundTrip) {
  ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
  CATDocument* part = open(folder_.path("cube.CATPart"));
  ASSERT_NE(part, nullptr);
  CATISpecObject_var solid = feature(part, "Solid.1"), point = feature(part, "Point.1");
  const CATFace top = caa_top_face(CATBaseUnknown_var(solid));
  ASSERT_EQ(top.GetDimension(), 2);
  CATIBRepAccess* access = CATBRepDecode(top, CATVar<CATIGeometricalElement>(solid).get());
  ASSERT_NE(access, nullptr);
  CATBaseUnknown_var face = CATBaseUnknown_var::adopt(access);
  CATVar<CATGeoFactory> geo{CATBaseUnknown_var(part)};
  CATICGMObject* corner = geo->CreateCartesianPoint(1, 2, 3);
  ASSERT_NE(corner, nullptr);

  CATISelectionSet* first = nullptr;
  CATISelectionSet* second = nullptr;
  ASSERT_EQ(factory(part)->CreateSelectionSet("Top", first), S_OK);
  ASSERT_EQ(factory(part)->CreateSelectionSet("Mixed", second), S_OK);
  CATVar<CATISelectionSet> one = CATVar<CATISelectionSet>::adopt(first), two = CATVar<CATISelectionSet>::adopt(second);
  EXPECT_EQ(one->AddElement(face), S_OK);
  EXPECT_EQ(one->AddElement(face), S_FALSE);  // kept once
  EXPECT_EQ(two->AddElement(CATBaseUnknown_var(point)), S_OK);
  EXPECT_EQ(two->AddGeometry(corner), S_OK);
  EXPECT_EQ(two->AddElement(CATBaseUnknown_var(solid)), S_OK);
  EXPECT_EQ(two->AddElement(face), S_OK);  // a face may be in two sets

  const std::string tag = std::to_string(top.GetPersistentTag());
  const std::string expected = "set Top alias Top\n  cell " + tag + " of Solid.1 path 3\n" +
                               "set Mixed alias Mixed\n  feature Point.1 path 3\n  geometry " +
                               std::to_string(corner->GetPersistentTag()) + "\n  feature Solid.1 path 3\n  cell " +
                               tag + " of Solid.1 path 3\n";
  EXPECT_EQ(describe_sets(part), expected);
  // A set is a feature without a father, of its own type word.
  CATISpecObject_var set_feature{CATBaseUnknown_var(one)};
  ASSERT_TRUE(set_feature);
  EXPECT_EQ(set_feature->GetType().utf8(), "SelectionSet");
  EXPECT_EQ(set_feature->GetFather(), nullptr);

  ASSERT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder_.path("sets.CATPart"))), S_OK);
  const std::string text = read_whole_file(folder_.path("sets.CATPart"));
  EXPECT_NE(text.find(" caa " + std::to_string(caa_text_version) + "\n"), std::string::npos);
  CATDocument* again = open(folder_.path("sets.CATPart"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(describe_sets(again), expected);
}

TEST_F(CaaSelectionSets, ArgumentsAndDocumentsChecked) {
  ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
  CATDocument* part = open(folder_.path("cube.CATPart"));
  CATISelectionSet* set = nullptr;
  EXPECT_EQ(factory(part)->CreateSelectionSet("", set), E_INVALIDARG);
  EXPECT_EQ(set, nullptr);
  ASSERT_EQ(factory(part)->CreateSelectionSet("A", set), S_OK);
  CATVar<CATISelectionSet> a = CATVar<CATISelectionSet>::adopt(set);
  CATISelectionSet* twin = nullptr;
  EXPECT_EQ(factory(part)->CreateSelectionSet("A", twin), E_FAIL);
  EXPECT_EQ(twin, nullptr);
  EXPECT_EQ(a->AddElement(CATBaseUnknown_var()), E_INVALIDARG);
  EXPECT_EQ(a->AddGeometry(nullptr), E_INVALIDARG);
  EXPECT_EQ(a->AddElement(CATBaseUnknown_var(a)), CAA_E_FOREIGN);           // a set is no element
  EXPECT_EQ(a->AddElement(CATBaseUnknown_var(part)), CAA_E_FOREIGN);        // nor a document
  // A feature of another part.
  Caa_spec_part made;
  ASSERT_EQ(caa_build_spec_part(made), S_OK);
  documents_.push_back(made.document);
  EXPECT_EQ(a->AddElement(CATBaseUnknown_var(made.point)), CAA_E_FOREIGN);
  // A product answers the factory; a shape document does not.
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  documents_.push_back(product);
  EXPECT_TRUE(factory(product));
  CATListValCATBaseUnknown_var sets;
  EXPECT_EQ(factory(product)->ListSelectionSets(sets), S_OK);
  EXPECT_EQ(sets.Size(), 0);
  CATDocument* shape = nullptr;
  ASSERT_EQ(CATDocumentServices::New("CATShape", shape), S_OK);
  documents_.push_back(shape);
  EXPECT_FALSE(factory(shape));
  // The refused calls left the one set empty.
  EXPECT_EQ(describe_sets(part), "set A alias A\n");
}

TEST_F(CaaSelectionSets, LoadRefusesElementsOfNoSet) {
  ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
  CATDocument* part = open(folder_.path("cube.CATPart"));
  CATISelectionSet* set = nullptr;
  ASSERT_EQ(factory(part)->CreateSelectionSet("S", set), S_OK);
  CATVar<CATISelectionSet> s = CATVar<CATISelectionSet>::adopt(set);
  ASSERT_EQ(s->AddElement(CATBaseUnknown_var(feature(part, "Point.1"))), S_OK);
  ASSERT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder_.path("good.CATPart"))), S_OK);
  const std::string text = read_whole_file(folder_.path("good.CATPart"));
  const std::size_t row = text.find(" selection_element l2 ");
  ASSERT_NE(row, std::string::npos);
  const std::size_t end = text.find('\n', row);
  const std::string line = text.substr(row, end - row);
  const std::string set_tag = line.substr(22, line.find(' ', 22) - 22);
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"an element of a feature that is no set", "l2 " + set_tag + " ", "l2 2 "},
      {"an element of nothing", line.substr(line.find(" i1 ")), " i1 -1"},
      {"an element row in a version 7 text", " caa " + std::to_string(caa_text_version) + "\n", " caa 7\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string bad = text;
    const std::size_t at = c.from == " caa " + std::to_string(caa_text_version) + "\n" ? bad.find(c.from) : bad.find(c.from, row);
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, c.from.size(), c.to);
    const std::string path = folder_.path("bad" + std::to_string(++n) + ".CATPart");
    std::ofstream(path, std::ios::binary) << bad;
    CATDocument* d = nullptr;
    EXPECT_NE(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(path), d), S_OK) << c.what;
    if (d) d->Release();
  }
}

}  // namespace
