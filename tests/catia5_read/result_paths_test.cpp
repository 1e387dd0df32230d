// The entities of a body's results are entered under their father's path
// and alias for the annotation reader: the path worked out for one result
// serves the next of the same father, and is worked out again for another
// father and after the read set an alias.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia5/read/features/selection_sets.h"
#include "catia5/read/features/topo_bodies.h"
#include "catia5/read/state/reader_state.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "tests/support/block_builder.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

class Result_paths : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_reader_state();
    ASSERT_EQ(Create_Session("ResultPaths", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/cube.CATPart"), document), S_OK);
  }
  void TearDown() override {
    free_path_element_list(&paths);
    kept = Catia5_result_path{};
    if (document) document->Release();
    Delete_Session("ResultPaths");
    caa_reset();
    reset_reader_state();
  }
  // Two entities read of the feature (one of usage 'n', one a member)
  // entered with the kept path; the entry made, as "value name alias".
  std::string enter(const char* feature) {
    const int first = b.count();
    const int read = b.add(GCO_POINT);
    b.add(GCO_POINT, nullptr, Slot_spec{0, 'm', 'g'});
    register_result_paths_CATIA5(&paths, caa_feature_named(document, feature).get(), b.block(), first, kept);
    std::string out;
    int entries = 0;
    for (const path_element_node* n = paths.head; n; n = n->next)
      if (n->value >= first) {
        ++entries;
        out = std::to_string(n->value - read) + " " + n->name.utf8() + " " + n->alias.utf8() + " " +
              std::to_string(n->path.GetSize());
      }
    return entries == 1 ? out : "entries " + std::to_string(entries);
  }
  std::string father_name(const char* feature) {
    CATISpecObject_var f = caa_feature_named(document, feature);
    return CATISpecObject_var::adopt(f->GetFather())->GetName().utf8();
  }
  // The same entry worked out afresh from the feature's father.
  std::string fresh(const char* feature) {
    CATISpecObject_var father = CATISpecObject_var::adopt(caa_feature_named(document, feature)->GetFather());
    CATUnicodeString name, alias_path;
    CATPathElement* path = nullptr;
    EXPECT_EQ(get_path_element_names(father.get(), name, alias_path, path), S_OK);
    const int size = path ? path->GetSize() : -1;
    delete path;
    CATVar<CATIAlias> alias{CATBaseUnknown_var(father)};
    return "0 " + name.utf8() + " " + (alias ? alias->GetAlias().utf8() : std::string()) + " " + std::to_string(size);
  }

  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  Test_block b;
  path_element_list paths{nullptr, nullptr, nullptr};
  Catia5_result_path kept;
};

TEST_F(Result_paths, EachResultIsEnteredUnderItsFathersPathAsItStands) {
  const std::string set = father_name("Point.1");
  ASSERT_EQ(father_name("Plane.1"), set);
  ASSERT_EQ(father_name("Solid.1"), "PartBody");
  const std::string under_set = fresh("Point.1");
  EXPECT_EQ(under_set, "0 Part1/" + set + " " + set + " 2");
  EXPECT_EQ(enter("Point.1"), under_set);
  EXPECT_TRUE(kept.held);
  EXPECT_EQ(enter("Plane.1"), under_set);
  // Another father: its own path.
  EXPECT_EQ(enter("Solid.1"), fresh("Solid.1"));
  EXPECT_NE(fresh("Solid.1"), under_set);
  EXPECT_EQ(enter("Point.1"), under_set);
  // An alias the read sets on the father is in the next entry.
  CATVar<CATIAlias> alias{CATBaseUnknown_var(caa_feature_named(document, set.c_str()))};
  ASSERT_TRUE(alias);
  alias->SetAlias(CATUnicodeString("Wires"));
  ++reader_state.aliases_set;
  EXPECT_EQ(fresh("Plane.1"), "0 Part1/" + set + " Wires 2");
  EXPECT_EQ(enter("Plane.1"), fresh("Plane.1"));
  // No result, or nothing of usage 'n' read: no entry.
  register_result_paths_CATIA5(&paths, nullptr, b.block(), 0, kept);
  const int first = b.count();
  b.add(GCO_POINT, nullptr, Slot_spec{0, 'm', 'g'});
  register_result_paths_CATIA5(&paths, caa_feature_named(document, "Point.1").get(), b.block(), first, kept);
  int after = 0;
  for (const path_element_node* n = paths.head; n; n = n->next) after += n->value >= first ? 1 : 0;
  EXPECT_EQ(after, 0);
}

}  // namespace
