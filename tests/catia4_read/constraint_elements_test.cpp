// The constraint element decoder: constraint codes and the values each
// code takes, the inverse-direction mark, cut and over-counted data, and a
// constraint read from a whole model file in both forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/constraint_elements.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/comp_crv_cst.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Constraint_item;
using c4test::Constraint_point;
using c4test::Form;

class Constraint_element_test : public Catia4_form_test {};

// The code is a sum over the items: types 1 and 2 add 100, types 3 and 4 add 10, and type 5 adds
// 1. Types 2 and 4 also set the inverse mark. A type 1 vector with a type 5 value thus gives 101,
// and types 1 and 4 together give 110 with the mark set.
TEST_P(Constraint_element_test, CodesAndTheValuesTheyTake) {
  struct Case {
    const char* what;
    Constraint_point point;
    short code;
    std::vector<double> vector;  // the first vector constraint, when any
    bool has_second;
    std::vector<double> second;
    // When false, the record must hold no value at all: the test then expects a null pointer, not
    // a zero.
    bool has_value;
    double value;
    short inverse;
  };
  const std::vector<Case> cases = {
      {"vector and value", {3, {1, 2, 3}, {{1, {0, 0, 1}}, {5, {2.5}}}}, 101, {0, 0, 1}, false, {}, true, 2.5, 0},
      // Two type-3 items: code 20 reads one vector and then, as 10
      // remains, one value: the first of the second vector.
      {"two direction items", {0, {4, 5, 6}, {{3, {1, 0, 0}}, {3, {0.5, 0.25, 0}}}}, 20, {1, 0, 0}, false, {}, true,
       0.5, 0},
      {"inverse tangent", {1, {0, 0, 0}, {{2, {0, 1, 0}}}}, 100, {0, 1, 0}, false, {}, false, 0, 1},
      {"two vectors", {0, {0, 0, 0}, {{1, {1, 0, 0}}, {4, {0, 0, -1}}}}, 110, {1, 0, 0}, true, {0, 0, -1}, false, 0, 1},
      // An item of an unknown type holds nothing: the items after it are
      // read at its place and are unknown too.
      {"unknown type", {2, {7, 8, 9}, {{9, {}}, {5, {1.5}}}}, 0, {}, false, {}, false, 0, 0},
      {"point only", {0, {1, 1, 1}, {}}, 0, {}, false, {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto data = c4test::constraint_record(GetParam(), {c.point});
    void* record = nullptr;
    // The size is counted in doubles, not bytes. On success the record belongs to the caller, who
    // releases it with free_cst.
    ASSERT_EQ(read_constraint_data(data.data(), static_cast<int>(data.size()), &record), 0) << c.what;
    CST* cst = static_cast<CST*>(record);
    ASSERT_EQ(cst->num_points, 1) << c.what;
    EXPECT_EQ(cst->inv_dir, c.inverse) << c.what;
    const CST_PT_BLK& p = cst->cst_pt_blk[0];
    EXPECT_EQ(p.constraints, c.code) << c.what;
    EXPECT_EQ(p.pt_lock_con, c.point.lock) << c.what;
    for (int d = 0; d < 3; ++d) EXPECT_EQ(p.cst_pt[d], c.point.xyz[d]) << c.what;
    // An empty vector in the case means that nothing is checked here, not that the pointer has to
    // be null.
    if (!c.vector.empty()) {
      ASSERT_NE(p.cst_vec, nullptr) << c.what;
      EXPECT_EQ(p.cst_vec[0].i, c.vector[0]) << c.what;
      EXPECT_EQ(p.cst_vec[0].j, c.vector[1]) << c.what;
      EXPECT_EQ(p.cst_vec[0].k, c.vector[2]) << c.what;
    }
    if (c.has_second) {
      EXPECT_EQ(p.cst_vec[1].i, c.second[0]) << c.what;
      EXPECT_EQ(p.cst_vec[1].k, c.second[2]) << c.what;
    }
    if (c.has_value) {
      ASSERT_NE(p.cst_crv, nullptr) << c.what;
      EXPECT_EQ(*p.cst_crv, c.value) << c.what;
    } else {
      EXPECT_EQ(p.cst_crv, nullptr) << c.what;
    }
    free_cst(&cst);
  }
}

// Input shared by three tests, with codes 100, 11 and 110. The type 2 and type 4 items of the last
// point set the inverse mark of the whole constraint.
std::vector<Constraint_point> three_points() {
  return {{1, {0, 0, 0}, {{1, {1, 0, 0}}}},
          {2, {1, 0, 0}, {{3, {0, 1, 0}}, {5, {0.1}}}},
          {0, {2, 0, 0}, {{2, {0, 0, 1}}, {4, {1, 1, 0}}}}};
}

TEST_P(Constraint_element_test, SeveralPointsAndTheLastGroupsInverseMark) {
  const auto data = c4test::constraint_record(GetParam(), three_points());
  HEntity_definition slot{};
  // Goes through the general element decoder, where element type 14 selects the constraint reader.
  // The decoder has to fill both the header and the entity of the slot.
  ASSERT_EQ(dr_cat_ent(1, 5, data.data(), static_cast<int>(data.size()), 14, 1, 4, 'n', &slot), 0);
  ASSERT_NE(slot.header, nullptr);
  EXPECT_EQ(slot.header->entity_type, GCO_CST);
  CST* cst = static_cast<CST*>(slot.entity);
  ASSERT_EQ(cst->num_points, 3);
  EXPECT_EQ(cst->inv_dir, 1);
  EXPECT_EQ(cst->cst_pt_blk[0].constraints, 100);
  EXPECT_EQ(cst->cst_pt_blk[1].constraints, 11);
  EXPECT_EQ(cst->cst_pt_blk[1].cst_vec[0].j, 1);
  // 0.1 has no exact binary form, so plain equality holds only if the value comes back bit for bit
  // in both forms.
  EXPECT_EQ(*cst->cst_pt_blk[1].cst_crv, 0.1);
  EXPECT_EQ(cst->cst_pt_blk[2].constraints, 110);
  EXPECT_EQ(cst->cst_pt_blk[2].cst_pt[0], 2);
  // Data and header are released by separate calls, the data first, while the header still holds
  // the entity type.
  free_entity_data(&slot, 0);
  free_entity_header(&slot.header);
}

TEST_P(Constraint_element_test, APointWithoutVectorsKeepsTheInverseMark) {
  // The mark is read from the last group with vector items: a last point
  // without constraints, or with a value alone, does not clear it.
  for (const std::vector<Constraint_item>& last : {std::vector<Constraint_item>{},
                                                   std::vector<Constraint_item>{{5, {0.5}}}}) {
    // The first point sets the mark with a type 2 item and the second clears it with a type 1
    // item. The result 0 shows that the later vector group replaces the earlier one and that the
    // last point changes nothing.
    const auto data = c4test::constraint_record(
        GetParam(), {{0, {0, 0, 0}, {{2, {0, 0, 1}}}}, {0, {1, 0, 0}, {{1, {1, 0, 0}}}}, {0, {2, 0, 0}, last}});
    void* record = nullptr;
    ASSERT_EQ(read_constraint_data(data.data(), static_cast<int>(data.size()), &record), 0);
    CST* cst = static_cast<CST*>(record);
    EXPECT_EQ(cst->inv_dir, 0) << "the second point's mark";
    free_cst(&cst);
    // The opposite case: the only vector group sets the mark, and the point after it must not
    // reset it to 0.
    const auto inverse = c4test::constraint_record(GetParam(), {{0, {0, 0, 0}, {{4, {0, 0, 1}}}}, {0, {2, 0, 0}, last}});
    ASSERT_EQ(read_constraint_data(inverse.data(), static_cast<int>(inverse.size()), &record), 0);
    cst = static_cast<CST*>(record);
    EXPECT_EQ(cst->inv_dir, 1);
    free_cst(&cst);
  }
}

TEST_P(Constraint_element_test, CutAndOverCountedDataIsRefused) {
  const auto data = c4test::constraint_record(GetParam(), three_points());
  open_progress();
  // Tries every length short of the whole, from 0 up. Wherever the cut falls, in a count, a point
  // or an item, both entry points must return -1.
  for (size_t n = 0; n < data.size(); ++n) {
    // The prefix gets a vector of its own, so the rest of the constraint does not lie behind the
    // cut.
    std::vector<double> cut(data.begin(), data.begin() + static_cast<long>(n));
    void* record = nullptr;
    EXPECT_EQ(read_constraint_data(cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
    // A refused read hands out nothing, neither a record nor a slot header, so the loop has
    // nothing to release.
    EXPECT_EQ(record, nullptr);
    HEntity_definition slot{};
    EXPECT_EQ(dr_cat_ent(1, 5, cut.empty() ? nullptr : cut.data(), static_cast<int>(n), 14, 1, 4, 'n', &slot), -1);
    EXPECT_EQ(slot.header, nullptr);
  }
  EXPECT_NE(progress_text().find("Error: in reading constraint data\n"), std::string::npos);
  // A point count beyond the data, and an item count beyond it.
  auto over = data;
  // The counts are integers packed into the array of doubles, so they are changed through a byte
  // view. Byte 2 belongs to the point count, and byte 9, in the second double, to an item count.
  reinterpret_cast<unsigned char*>(over.data())[2] = 0x7f;
  void* record = nullptr;
  EXPECT_EQ(read_constraint_data(over.data(), static_cast<int>(over.size()), &record), -1);
  // Restores the good data first, so that the item count alone is wrong in the second check.
  over = data;
  reinterpret_cast<unsigned char*>(over.data())[8 + 1] = 0xff;
  EXPECT_EQ(read_constraint_data(over.data(), static_cast<int>(over.size()), &record), -1);
  EXPECT_EQ(record, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, Constraint_element_test, ::testing::Values(Form::aix, Form::mvs));

class Constraint_model_test : public Catia4_model_read_test {
 protected:
  // The blocks stay alive until here because the test compares them after both reads. They are
  // released before the base fixture tears down.
  void TearDown() override {
    for (GCO_block_struct& b : blocks_) free_gco_block(&b);
    Catia4_model_read_test::TearDown();
  }
  GCO_block_struct blocks_[2] = {{nullptr, 0, 0, 1}, {nullptr, 0, 0, 1}};
};

// Builds the same three-point constraint in each form, reads it through the whole model reader and
// expects equal blocks.
TEST_F(Constraint_model_test, BothFormsGiveTheSameConstraint) {
  open_progress();
  for (Form f : {Form::aix, Form::mvs}) {
    c4test::Model_builder b(f);
    // The form switch is global. It is set only while the record is encoded and put back to 0
    // before the model is built and opened.
    set_model_form_mvs(f == Form::mvs ? 1 : 0);
    const auto data = c4test::constraint_record(f, three_points());
    set_model_form_mvs(0);
    c4test::Element e;
    e.type = 14;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The record already holds its numbers in the form of the model, so its bytes go in raw, eight
    // for each double.
    e.subs = {c4test::Sub_record{1, c4test::Payload().text("*CST1   ")},
              c4test::Sub_record{2, c4test::Payload().raw(std::vector<unsigned char>(bytes, bytes + 8 * data.size()))}};
    b.add_element(e);
    // Each form gets its own folder, so both files can be called part.model and the two paths
    // differ only in the folder.
    const std::string dir = temp_path(f == Form::aix ? "a" : "m");
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/part.model";
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    GCO_block_struct& block = blocks_[f == Form::aix ? 0 : 1];
    ASSERT_EQ(get_cat_gco(block), 0) << progress_text();
    finish_model_read(path.c_str());
  }
  EXPECT_NE(progress_text().find("constraint catia id"), std::string::npos) << progress_text();
  int found = 0;
  // Slot 0 is skipped and the search starts at the first slot after it. Exactly one constraint
  // must turn up, since the model holds a single element.
  for (int i = 1; i < blocks_[0].num_ents; ++i)
    if (blocks_[0].gco_data[i].header != nullptr && blocks_[0].gco_data[i].header->entity_type == GCO_CST) {
      const CST* cst = static_cast<const CST*>(blocks_[0].gco_data[i].entity);
      EXPECT_EQ(cst->num_points, 3);
      ++found;
    }
  EXPECT_EQ(found, 1);
  // The attributes of slot 0 are released in both blocks before the comparison, so they take no
  // part in it. Whatever else compare_blocks looks at must agree.
  free_attributes(&blocks_[0].gco_data[0].attributes);
  free_attributes(&blocks_[1].gco_data[0].attributes);
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();
}

}  // namespace
