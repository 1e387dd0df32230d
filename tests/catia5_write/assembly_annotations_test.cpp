// Assembly text dimensions written into the part nominated for them: the
// nomination by the instance attribute 8883 and the PMI part list, the
// anchor lines carried into the part, one annotation (and one save) per
// sub-text, the texts, and the dimensions of other kinds named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/utilities/detail_records.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/pmi/assembly_annotations.h"
#include "catia5/write/services/reference_lists.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/caa/features/caa_knowledge.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

namespace {

class Assembly_annotations : public Write_part_test {
 protected:
  void SetUp() override {
    Write_part_test::SetUp();
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    product_ = CATIProduct_var((*list)[1]);
    delete list;
    path_ = temp_path("bracket");
    record_.detail_id = 1;
    record_.path = path_.data();
    record_.name = const_cast<char*>("bracket");
    record_.product = product_.get();
    node_.gco_id = 2;
    node_.product = product_.get();
    targets_.references = &record_;
    targets_.instances = &node_;
    targets_.pmi_parts = &parts_;
  }
  void TearDown() override {
    product_ = CATIProduct_var();
    Write_part_test::TearDown();
  }
  // DESIGN, the part's DETAIL, its DITTO "INST_1" at the translation, and
  // the dimension (attribute 8883 naming `instance`, unless null).
  int add_assembly(Test_block& block, DIMENSION2* dimension, const char* instance, const double move[3]) {
    block.add(GCO_DESIGN);
    block.add(GCO_DETAIL, create_detail(2700, 0, nullptr));
    double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, move[0], move[1], move[2]};
    const int ditto = block.add(GCO_DITTO, create_ditto(2710, 1, 1.0, t));
    VXC_add_gco_data_tag(0, block.slots(), ditto, CATUnicodeString("INST_1"));
    const int dim = block.add(GCO_DIMENSION2, dimension);
    if (instance) block.add_text(dim, 8883, "INSTANCE", instance);
    return dim;
  }
  int annotations() {
    CATVar<CATITPSDocument> tps{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var sets;
    tps->GetSets(sets);
    int n = 0;
    for (int i = 1; i <= sets.Size(); ++i) {
      CATListValCATBaseUnknown_var members;
      CATVar<CATITPSSet>(sets[i])->GetTPSs(members);
      n += members.Size();
    }
    return n;
  }
  static DIMENSION2* note(int dim_type, const std::vector<const char*>& texts) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = dim_type;
    std::vector<Gco_dim2_stxt*> subs;
    for (const char* t : texts) subs.push_back(dim2_stxt_of(t, 1));
    add_dim2_text(d, dim2_text_of(dim_type, subs, {5, 0, 0}));
    for (Gco_dim2_stxt* s : subs) s->origin = {5, 0};
    return d;
  }
  CATVar<CATITPSText> plain_part_annotation(Gco_dim2_stxt* sub);
  CATIProduct_var product_;
  std::string path_;
  Catia5_reference record_{};
  Catia5_instance_node node_{};
  std::vector<std::string> parts_;
  Assembly_pmi_targets targets_;
};

TEST_F(Assembly_annotations, nomination_status_and_annotations_by_case) {
  const double none[3] = {0, 0, 0};
  struct Case {
    const char* name;
    int dim_type;
    const char* instance;  // attribute 8883, or null
    bool listed;           // the part in the PMI part list
    bool found;            // the product writer found the part
    int status, flag, made;
    const char* line;  // a line expected in the progress text
  } cases[] = {
      {"nominated, listed", 9, "INST_1", true, false, 0, 0, 3, "Info: Part '"},
      {"nominated, not listed, found", 9, "INST_1", false, true, 0, 0, 3, "Info: Nominated part not available\n"},
      {"no part at all", 9, nullptr, false, false, -1, 0, 0,
       "Error - Dimension 3 provides no related Instance Name for PMI association\n"},
      {"a datum target", 12, "INST_1", true, false, 0, 0, 3, "Info: Using Part '"},
      {"a linear dimension", 0, "INST_1", true, false, 0, -1, 0, "Warn: Dimension Type 0 linear not processed\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    parts_.clear();
    if (k.listed) parts_.push_back("bracket");
    targets_.found = k.found ? &record_ : nullptr;
    targets_.found_ditto = k.found ? 2 : -1;
    Test_block block;
    const int dim = add_assembly(block, note(k.dim_type, {"A", "B", "C"}), k.instance, none);
    ASSERT_EQ(dim, 3);
    const int before = annotations();
    const std::size_t text_before = progress_text().size();
    int flag = 0;
    EXPECT_EQ(wr_assembly_pmi_CATIA5(progress_stream(), options_, nullptr, dim, block.block(), targets_, &flag), k.status);
    EXPECT_EQ(flag, k.flag);
    EXPECT_EQ(annotations() - before, k.made);
    const std::string added = progress_text().substr(text_before);
    EXPECT_NE(added.find(k.line), std::string::npos) << added;
    if (k.made) {
      EXPECT_TRUE(os_file_exists((path_ + ".CATPart").c_str()));
    }
  }
  // Another entity.
  Test_block block;
  const int dim = add_assembly(block, note(9, {"A"}), "INST_1", none);
  EXPECT_EQ(wr_assembly_pmi_CATIA5(progress_stream(), options_, nullptr, dim - 1, block.block(), targets_, nullptr), -1);
  EXPECT_NE(progress_text().find("Error - Dimension 2 does not have correct type\n"), std::string::npos);
}

TEST_F(Assembly_annotations, the_anchor_line_runs_from_the_leader_end_by_a_hundredth) {
  Test_block block;
  const double none[3] = {0, 0, 0};
  const int dim = add_assembly(block, note(9, {"A"}), "INST_1", none);
  const auto* d = static_cast<const DIMENSION2*>(block[dim].entity);
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  const int path[1] = {2};
  CATISpecObject_var line;
  EXPECT_EQ(wr_pmi_anchor_line_CATIA5(block.block(), 1, path, origin, x, y, n, *d, nullptr, container_.get(),
                                      gsm_.get(), 1, 0, line),
            0);
  ASSERT_TRUE(line);
  // The line's two vertices, in the order of making.
  CATVar<CATIMfGeometryAccess> access{CATBaseUnknown_var(line.get())};
  ASSERT_TRUE(access);
  line->Update();
  CATListValCATBaseUnknown_var cells;
  ASSERT_EQ(access->GetBReps(cells, 1), 2);
  std::vector<double> xs;
  for (int i = 1; i <= cells.Size(); ++i) {
    CATCell cell;
    CATMathPoint p;
    ASSERT_EQ(CATVar<CATIBRepAccess>(cells[i])->GetCell(cell), S_OK);
    ASSERT_EQ(cell.GetPoint(p), S_OK);
    xs.push_back(p.GetX());
    EXPECT_NEAR(p.GetY(), 0, 1e-9);
    EXPECT_NEAR(p.GetZ(), 0, 1e-9);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 5, 1e-9);
  EXPECT_NEAR(xs[1], 5.01, 1e-9);
  // A path entry that is no ditto: 1.
  const int wrong[1] = {dim};
  EXPECT_EQ(wr_pmi_anchor_line_CATIA5(block.block(), 1, wrong, origin, x, y, n, *d, nullptr, container_.get(),
                                      gsm_.get(), 1, 0, line),
            1);
}

// The annotation of a plain part's text of the sub-text, written into the
// part under VXC_ADD_PMI_TO_PART (the part's only annotation).
CATVar<CATITPSText> Assembly_annotations::plain_part_annotation(Gco_dim2_stxt* sub) {
  Scoped_env env;
  env.set("VXC_ADD_PMI_TO_PART", "1");
  parts_.push_back("bracket");
  Test_block block;
  const double move[3] = {10, 0, 0};
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 9;
  add_dim2_text(d, dim2_text_of(9, {sub}, {5, 0, 0}));
  d->text[0]->origin = {15, 1, 2};
  d->text[0]->stxt[0]->origin = {15, 1};
  const int dim = add_assembly(block, d, "INST_1", move);
  EXPECT_EQ(wr_assembly_pmi_CATIA5(progress_stream(), options_, nullptr, dim, block.block(), targets_, nullptr), 0);
  EXPECT_NE(progress_text().find("Info: Adding Assembly PMI to Part\n"), std::string::npos);
  CATVar<CATITPSDocument> tps{CATBaseUnknown_var(document_)};
  CATListValCATBaseUnknown_var sets, members;
  tps->GetSets(sets);
  if (sets.Size() < 1) return {};
  CATVar<CATITPSSet>(sets[1])->GetTPSs(members);
  EXPECT_EQ(members.Size(), 1);
  return members.Size() == 1 ? CATVar<CATITPSText>(members[1]) : CATVar<CATITPSText>();
}

TEST_F(Assembly_annotations, a_plain_part_annotation_has_its_plane_carried_into_the_part) {
  CATVar<CATITPSText> text = plain_part_annotation(dim2_stxt_codes({'A', 160}, 1));
  ASSERT_TRUE(text);
  CATMathPlane plane;
  ASSERT_EQ(text->GetPlane(plane), S_OK);
  const CATMathPoint o = plane.GetOrigin();
  EXPECT_NEAR(o.GetX(), 5, 1e-9);
  EXPECT_NEAR(o.GetY(), 1, 1e-9);
  EXPECT_NEAR(o.GetZ(), 2, 1e-9);
  CATMathVector first, second;
  plane.GetDirections(first, second);
  EXPECT_NEAR(first.GetX(), 1, 1e-9);
  EXPECT_NEAR(first.GetY(), 0, 1e-9);
  // Its text's symbol character (code 160) is given its symbol.
  CATVar<CATIDrwSubString> characters(text);
  ASSERT_TRUE(characters);
  int symbol = -5;
  EXPECT_EQ(characters->GetSymbol(2, symbol), S_OK);
  EXPECT_EQ(symbol, 1);
  EXPECT_EQ(characters->GetSymbol(1, symbol), S_FALSE);
}

// A UTF-8 sub-text's characters are themselves: its no-break space (code
// point 160, the position symbol's GCO code) takes no symbol.
TEST_F(Assembly_annotations, a_utf8_sub_texts_characters_take_no_symbols) {
  CATVar<CATITPSText> text = plain_part_annotation(dim2_utf8_stxt("A\xC2\xA0", 1));
  ASSERT_TRUE(text);
  CATUnicodeString value;
  text->GetText(value);
  EXPECT_EQ(value.utf8(), "A\xC2\xA0");
  CATVar<CATIDrwSubString> characters(text);
  ASSERT_TRUE(characters);
  int symbol = -5;
  EXPECT_EQ(characters->GetSymbol(2, symbol), S_FALSE);
}

TEST(Assembly_pmi_text, codes_kept_and_utf8_sub_texts_whole) {
  Gco_dim2_stxt* plain = dim2_stxt_codes({'A', 9, 10, 32, 177, 178, -80}, 1);
  EXPECT_EQ(assembly_pmi_text(*plain), std::string("A\n \xC2\xB1\xC2\xB0"));
  Gco_dim2_stxt* utf8 = dim2_utf8_stxt("\xC3\xA9t\xC3\xA9", 1);
  EXPECT_EQ(assembly_pmi_text(*utf8), "\xC3\xA9t\xC3\xA9");
  free_dimension2_stxt(&plain);
  free_dimension2_stxt(&utf8);
}

}  // namespace
