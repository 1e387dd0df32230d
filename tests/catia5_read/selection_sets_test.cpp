// Selection sets of the kept cube carried into a block: the set names on
// the part's entity, the members' tags gathered before the read, and the
// entities read from members marked after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/features/selection_sets.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/test_env.h"

namespace {

// Puts the solid or the top face of a cube part into selection sets and checks what the two passes
// around a geometry read make of them. The first pass writes the set names on the part's entity
// and gathers the members' tags in a list; the second marks the entities that belong to a set. No
// geometry is read here: the tests add entities to the block by hand and give them the tag or the
// path entry by which the second pass finds them. The read options must be set before a pass is
// run, and the progress text of each pass is captured for comparison.
constexpr int selection_slot = 95, debug_slot = 0;

class Selection_sets : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    caa_reset();
    args.set_default_read_args();
    ASSERT_EQ(Create_Session("SelectionSets", session_), S_OK);
    ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
    ASSERT_EQ(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(folder_.path("cube.CATPart")), document_),
              S_OK);
    factory = CATISelectionSetsFactory_var{CATBaseUnknown_var(document_)};
    ASSERT_TRUE(factory);
    solid = caa_feature_named(document_, "Solid.1");
    ASSERT_TRUE(solid);
    // The top face is kept in two forms: its persistent tag, to compare with what the passes find,
    // and the decoded object, which can be put in a set.
    const CATFace top = caa_top_face(CATBaseUnknown_var(solid));
    face_tag = top.GetPersistentTag();
    face = CATBaseUnknown_var::adopt(CATBRepDecode(top, CATVar<CATIGeometricalElement>(solid).get()));
    ASSERT_TRUE(face);
  }
  // The lists and handles go before the document they were taken from is released and the CAA
  // state is reset.
  void TearDown() override {
    free_named_buffer_list(&members);
    free_path_element_list(&features);
    factory = CATISelectionSetsFactory_var();
    face = CATBaseUnknown_var();
    solid = CATISpecObject_var();
    if (document_) document_->Release();
    caa_reset();
    Info_channel_test::TearDown();
  }
  // Sets are numbered in the order they are made, counting from 1, and the tests rely on that
  // number in marks and member lines.
  CATVar<CATISelectionSet> make_set(const char* name) {
    CATISelectionSet* s = nullptr;
    EXPECT_EQ(factory->CreateSelectionSet(name, s), S_OK);
    return CATVar<CATISelectionSet>::adopt(s);
  }
  // The "SELECTION_SET" values of a slot, in order.
  std::vector<int> marks(int id) {
    // An entity in several sets carries one attribute of the same name for each, so all items are
    // gone through. A slot without attributes gives an empty list.
    std::vector<int> out;
    const ATTRIBUTES* a = b[id].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (std::string(a->items[k].name) == "SELECTION_SET") out.push_back(a->items[k].values[0].i);
    return out;
  }
  std::string text(int id, const char* name) {
    // The text returned is the caller's to free, so it is copied first; a missing attribute reads
    // as "-".
    char* t = VXC_get_text_attribute(b.slots(), id, name);
    const std::string s = t ? t : "-";
    std::free(t);
    return s;
  }
  // The membership list as "name number: tags" lines.
  std::string member_lines() {
    std::string out;
    for (const name_tag_node* n = members.head; n; n = n->next) {
      out += n->name.utf8() + " " + std::to_string(n->value) + ":";
      for (int k = 0; k < n->tag_count; ++k) out += " " + std::to_string(n->tags[k]);
      out += "\n";
    }
    return out;
  }
  // The persistent tags of every cell of the solid's result.
  std::string solid_tags() {
    // The body belongs to the caller and is deleted once its cells are taken. The tags keep the
    // order of GetAllCells, which the gathered list has to match.
    CATBody* body = CATVar<CATIGeometricalElement>(solid)->GetBodyResult();
    std::vector<CATCell> cells;
    body->GetAllCells(cells, -1);
    delete body;
    std::string out;
    for (const CATCell& c : cells) out += " " + std::to_string(c.GetPersistentTag());
    return out;
  }
  std::string members_read() {
    return progress_of(folder_.path("members.txt"), [&](std::FILE* f) {
      rd_selection_set_members_CATIA5(f, args, b.block(), part, factory, &members);
    });
  }
  std::string post_read() {
    return progress_of(folder_.path("post.txt"), [&](std::FILE* f) {
      rd_selection_set_post_CATIA5(f, args, b.block(), 0, factory, &features);
    });
  }

  Temp_folder folder_{"c5_selection"};
  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  CATISelectionSetsFactory_var factory;
  CATISpecObject_var solid;
  CATBaseUnknown_var face;
  unsigned int face_tag = 0;
  catia5_read_args args;
  Test_block b;
  // Members are initialised in the order they are declared, so the block must stay above this one,
  // which adds an entity to it.
  int part = b.add(GCO_DETAIL);
  name_tag_list members{};
  path_element_list features{};
};

TEST_F(Selection_sets, AFaceInSetOneMemberModeGathersItsTag) {
  make_set("Top faces")->AddElement(face);
  args.set_read_arg(selection_slot, 2);
  args.set_read_arg(debug_slot, 4);
  const std::string progress = members_read();
  EXPECT_EQ(text(part, "SELECTION_SET1"), "Top faces");
  EXPECT_EQ(member_lines(), "Top faces 1: " + std::to_string(face_tag) + "\n");
  EXPECT_NE(progress.find("Info: Selection set       : Top faces\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("The cell type.\nThe face type.\nTag " + std::to_string(face_tag) + "\n"), std::string::npos)
      << progress;
}

TEST_F(Selection_sets, AFaceInSetOnePostModeMarksTheFaceByItsTag) {
  make_set("Top faces")->AddElement(face);
  const int read_face = b.add(GCO_FACE), other = b.add(GCO_FACE);
  // Read entities carry the persistent tag of their cell in he_id. The second face gets the next
  // number to show that only an exact match is marked.
  b[read_face].he_id = static_cast<int>(face_tag);
  b[other].he_id = static_cast<int>(face_tag) + 1;
  // Geometry is found by tag only with value 1.
  for (const auto& [option, expected] : {std::pair{2, std::vector<int>{}}, std::pair{1, std::vector<int>{1}}}) {
    // Value 2 is tried before 1 because a mark stays on the entity: the other way round, the empty
    // result expected for 2 would fail.
    args.set_read_arg(selection_slot, option);
    const std::string progress = post_read();
    EXPECT_EQ(marks(read_face), expected) << option;
    EXPECT_EQ(marks(other), std::vector<int>{}) << option;
    EXPECT_NE(progress.find("Info: Processing selection set Top faces alias Top faces\n"), std::string::npos);
    EXPECT_EQ(progress.find("The face type.\nTag " + std::to_string(face_tag) + "\n") != std::string::npos, option == 1)
        << progress;
  }
}

TEST_F(Selection_sets, AFeatureInTwoSetsGetsBothMarksAndAllItsCells) {
  make_set("One")->AddElement(CATBaseUnknown_var(solid));
  make_set("Two")->AddElement(CATBaseUnknown_var(solid));
  const int solid_entity = b.add(GCO_BREPSOL), unrelated = b.add(GCO_BREPSOL);
  CATPathElement none;
  // Both entries hold the same empty path element, so only the name can tell them apart. The
  // second name is the beginning of the first, yet its entity must stay unmarked.
  add_path_element_entry(&features, CATUnicodeString("Part1/PartBody/Solid.1"), CATUnicodeString(), none,
                         solid_entity);
  add_path_element_entry(&features, CATUnicodeString("Part1/PartBody"), CATUnicodeString(), none, unrelated);
  args.set_read_arg(selection_slot, 1);
  args.set_read_arg(debug_slot, 1);
  const std::string progress = post_read();
  EXPECT_EQ(marks(solid_entity), (std::vector<int>{1, 2}));
  EXPECT_EQ(marks(unrelated), std::vector<int>{});
  EXPECT_NE(progress.find("Info: Processing entity Part1/PartBody/Solid.1 alias Part1/PartBody/Solid.1 \nInfo: Found entity " +
                          std::to_string(solid_entity) + "\n"),
            std::string::npos)
      << progress;
  // Before the read: every cell of the solid's result under each set.
  args.set_read_arg(selection_slot, 2);
  // This pass may follow the other here because it writes elsewhere: to the part's entity and the
  // member list, not to the entities marked above.
  members_read();
  EXPECT_EQ(text(part, "SELECTION_SET1"), "One");
  EXPECT_EQ(text(part, "SELECTION_SET2"), "Two");
  EXPECT_EQ(member_lines(), "One 1:" + solid_tags() + "\nTwo 2:" + solid_tags() + "\n");
}

TEST_F(Selection_sets, NoSetsNoAttributeNoMessage) {
  const int read_face = b.add(GCO_FACE);
  // The face would match by its tag, so the missing mark comes from there being no set.
  b[read_face].he_id = static_cast<int>(face_tag);
  args.set_read_arg(selection_slot, 1);
  EXPECT_EQ(members_read() + post_read(), "");
  EXPECT_EQ(b[part].attributes ? b[part].attributes->count : 0, 0);
  EXPECT_EQ(marks(read_face), std::vector<int>{});
  EXPECT_EQ(members.head, nullptr);
  // A null factory is no set either.
  CATISelectionSetsFactory_var null;
  rd_selection_set_members_CATIA5(nullptr, args, b.block(), part, null, &members);
  EXPECT_EQ(members.head, nullptr);
}

TEST_F(Selection_sets, PathNamesAndSpecObjectsOfElements) {
  CATUnicodeString name, alias;
  CATPathElement* path = nullptr;
  ASSERT_EQ(get_path_element_names(solid.get(), name, alias, path), S_OK);
  EXPECT_EQ(name.utf8(), "Part1/PartBody/Solid.1");
  EXPECT_EQ(path->GetSize(), 3);
  // The path handed back must equal one built from the root: three elements, for Part1, PartBody
  // and Solid.1.
  CATPathElement from_root;
  from_root.SetFromRoot(solid.get());
  EXPECT_TRUE(*path == from_root);
  // The path is the caller's to delete, and this has to happen before the pointer is passed to the
  // next call.
  delete path;
  EXPECT_EQ(get_path_element_names(nullptr, name, alias, path), E_INVALIDARG);
  CATISpecObject_var owner;
  EXPECT_EQ(get_element_spec_object(owner, face.get()), S_OK);
  EXPECT_EQ(owner->GetName().utf8(), "Solid.1");
  EXPECT_EQ(get_element_spec_object(owner, solid.get()), S_OK);
  EXPECT_EQ(get_element_spec_object(owner, nullptr), E_INVALIDARG);
  // A document has no feature behind it. The handle still held the solid before the two failing
  // calls and is empty after them.
  EXPECT_EQ(get_element_spec_object(owner, document_), E_FAIL);
  EXPECT_FALSE(owner);
}

}  // namespace
