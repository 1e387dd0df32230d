// Before and after a part is read: the publications of its product brought
// onto the block's entities as "PUBLISH" attributes, and the bodies merged
// by "Add" or "Assemble" taken back out of their targets.
#include <gtest/gtest.h>

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/utilities/inter_part_copy.h"
#include "catia5/utilities/publications.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_publication.h"
#include "tests/catia5_read/geometry_read_fixture.h"
#include "tests/support/block_builder.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class Part_publications : public GeometryRead {
 protected:
  CATIProduct_var product() {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    CATIProduct_var out;
    if (list && list->Size() > 0) out = CATIProduct_var((*list)[1]);
    delete list;
    return out;
  }
  // A new reference to the product's publisher, as the reader hands it.
  CATIPrdObjectPublisher* publisher() {
    CATIPrdObjectPublisher* p = nullptr;
    CATIProduct_var owner = product();
    if (!owner || FAILED(owner->QueryInterface(CATIPrdObjectPublisher::interface_name(), reinterpret_cast<void**>(&p))))
      return nullptr;
    return p;
  }
  // A feature of the part aliased so, published under the name through a
  // connector of the product.
  void publish_feature(const char* alias, const char* name) {
    CATISpecObject_var feature = container_->CreateFeature("GSMPoint", CATUnicodeString(alias));
    ASSERT_TRUE(feature);
    ASSERT_EQ(CATVar<CATIDescendants>(container_->GetPart())->Append(feature), S_OK);
    ASSERT_EQ(CATVar<CATIAlias>(feature)->SetAlias(CATUnicodeString(alias)), S_OK);
    CATIConnector* connector = nullptr;
    ASSERT_TRUE(SUCCEEDED(product()->AddConnector(CATBaseUnknown_var(feature.get()), connector)));
    CATVar<CATIPrdObjectPublisher> p{CATBaseUnknown_var(product())};
    ASSERT_EQ(p->Publish(CATUnicodeString(name)), S_OK);
    ASSERT_EQ(p->SetDirect(CATUnicodeString(name), CATBaseUnknown_var(connector)), S_OK);
    connector->Release();
  }
  static std::string publish_of(Test_block& block, int id) {
    char* value = VXC_get_text_attribute(block.slots(), id, "PUBLISH");
    const std::string out = value ? value : "";
    std::free(value);
    return out;
  }
};

TEST_F(Part_publications, a_published_element_marks_the_first_entity_of_its_tag) {
  publish_feature("Skin", "FACE_A");
  publish_feature("Unread", "FACE_B");  // no entity came from it
  // A parameter published: no geometric element.
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(container_.get())};
  ASSERT_TRUE(parameters);
  CATICkeParm_var length = parameters->CreateLength(CATUnicodeString("Length.1"), 25);
  ASSERT_EQ(CATVar<CATIParmPublisher>(container_->GetPart())->Append(CATBaseUnknown_var(length)), S_OK);
  CATVar<CATIPrdObjectPublisher> p{CATBaseUnknown_var(product())};
  ASSERT_EQ(p->Publish(CATUnicodeString("LENGTH")), S_OK);
  ASSERT_EQ(p->SetDirect(CATUnicodeString("LENGTH"), CATBaseUnknown_var(length)), S_OK);
  ASSERT_EQ(p->Publish(CATUnicodeString("NOTHING")), S_OK);  // points at nothing yet

  for (const int debug : {0, 5}) {
    SCOPED_TRACE(debug);
    Test_block block;
    block.add(GCO_DESIGN);
    const int other = block.add(GCO_POINT);
    const int first = block.add(GCO_FACE);
    const int second = block.add(GCO_FACE);
    VXC_add_gco_data_tag(0, block.slots(), other, CATUnicodeString("Other"));
    VXC_add_gco_data_tag(0, block.slots(), first, CATUnicodeString("Skin"));
    VXC_add_gco_data_tag(0, block.slots(), second, CATUnicodeString("Skin"));
    args_.set_read_arg(0, debug);
    const std::string log = progress_of([&] {
      add_publications_to_gco(nullptr, args_, publisher(), block.block());
    });
    EXPECT_EQ(publish_of(block, first), "FACE_A");
    EXPECT_EQ(publish_of(block, second), "");
    EXPECT_EQ(publish_of(block, other), "");
    EXPECT_TRUE(has(log, "Info: Add Publish FACE_A to gco_id " + std::to_string(first) + " Skin\n")) << log;
    EXPECT_FALSE(has(log, "Add Publish FACE_B")) << log;
    EXPECT_TRUE(has(log, "Warn: Publish LENGTH dosn't publish a geometric element\n")) << log;
    EXPECT_FALSE(has(log, "Publish NOTHING")) << log;
    EXPECT_EQ(has(log, "Publish: 1 FACE_A\n"), debug == 5) << log;
    EXPECT_EQ(has(log, "Publish: 4 NOTHING\n"), debug == 5) << log;
    EXPECT_EQ(has(log, "Info: Alias Skin      "), debug == 5) << log;
    EXPECT_EQ(has(log, " Display Name Skin"), debug == 5) << log;
  }
  // No publisher: nothing.
  Test_block block;
  block.add(GCO_DESIGN);
  const std::string log = progress_of([&] {
    add_publications_to_gco(nullptr, args_, nullptr, block.block());
  });
  EXPECT_EQ(log.find("Publish"), std::string::npos) << log;
}

class Added_bodies : public GeometryRead {
 protected:
  CATISpecObject_var part() { return container_->GetPart(); }
  CATISpecObject_var main_body() { return CATVar<CATIPrtPart>(part())->GetMainTool(); }
  // A new body under the part, brought into the main body by the boolean.
  CATISpecObject_var joined(const std::string& type) {
    CATVar<CATIMechanicalRootFactory> roots{CATBaseUnknown_var(document_)};
    CATVar<CATIPrtBooleanFactory> booleans{CATBaseUnknown_var(document_)};
    CATISpecObject_var tool = roots->CreatePRTTool(CATUnicodeString(""), part());
    EXPECT_TRUE(tool);
    CATISpecObject_var op = type == "Add"         ? booleans->CreateAdd(tool, main_body())
                            : type == "Remove"    ? booleans->CreateRemove(tool, main_body())
                            : type == "Intersect" ? booleans->CreateIntersect(tool, main_body())
                                                  : booleans->CreateAssemble(tool, main_body());
    EXPECT_TRUE(op);
    return tool;
  }
  static bool in_boolean(const CATISpecObject_var& body) {
    return bool(CATVar<CATIMechanicalTool>(body)->GetOperation());
  }
};

TEST_F(Added_bodies, adds_and_assembles_are_taken_out_removes_and_intersects_stay) {
  const CATISpecObject_var add = joined("Add");
  const CATISpecObject_var remove = joined("Remove");
  const CATISpecObject_var assemble = joined("Assemble");
  const CATISpecObject_var intersect = joined("Intersect");
  const CATISpecObject_var second_add = joined("Add");
  EXPECT_EQ(inter_part_copy_CATIA5(container_.get()), 3);
  EXPECT_FALSE(in_boolean(add));
  EXPECT_FALSE(in_boolean(assemble));
  EXPECT_FALSE(in_boolean(second_add));
  EXPECT_TRUE(in_boolean(remove));
  EXPECT_TRUE(in_boolean(intersect));
  // Taken out, each body stands under the part again.
  for (const CATISpecObject_var& body : {add, assemble, second_add}) {
    CATISpecObject* father = body->GetFather();
    ASSERT_TRUE(father);
    EXPECT_EQ(father->GetType().utf8(), "MechanicalPart");
    father->Release();
  }
  EXPECT_EQ(inter_part_copy_CATIA5(container_.get()), 0);  // nothing left to take out
  EXPECT_EQ(inter_part_copy_CATIA5(nullptr), 0);
}

// A removal that fails is tried once: the scan passes over it and ends.
TEST_F(Added_bodies, an_operation_whose_removal_fails_is_tried_once) {
  const CATISpecObject_var stuck = joined("Add");
  const CATISpecObject_var add = joined("Assemble");
  caa_fault_set("CATIMechanicalTool::RemoveOperation", 1, E_FAIL);
  EXPECT_EQ(inter_part_copy_CATIA5(container_.get()), 1);
  EXPECT_TRUE(in_boolean(stuck));
  EXPECT_FALSE(in_boolean(add));
  caa_faults_off();
}

}  // namespace
