// Surface finish symbols of smart PMI objects: the symbol kind and
// standard of the display string, the standard of the NX Open builder, and
// the seven lines of each standard's layout.
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/surface_finish.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi_builders.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"
#include "tests/support/stdout_capture.h"

namespace {

TEST(Surface_finish_symbol, KindAndStandardByTheTables) {
  struct Case {
    const char* symbol;
    int standard_in;
    int kind;
    int standard;
  };
  const Case cases[] = {
      {"SF:iso_surfin_mrr", -1, 12, 0},
      {"SF:ansi_surfin_mrp_all", -1, 23, 2},
      {"SF:jis_surfin_basic", -1, 31, 1},
      {"SF:din_surfin_std", -1, 11, 4},
      {"SF:iso_surfin_all", -1, 21, 0},
      {"SF:iso_surfin_mrr_with_ra", -1, 12, 0},
      {"SF:iso_surfin_mrp_with_ra", -1, 13, 0},
      {"SF:iso_surfin_mrp", -1, 13, 0},
      // the "all" row comes before the "basic" one
      {"SF:iso_surfin_mrr_basic_all", -1, 22, 0},
      {"SF:iso_surfin_mrr_basic", -1, 32, 0},
      {"SF:iso_surfin_mrp_basic", -1, 33, 0},
      // an mrr word that matches no mrr row is not tried as mrp
      {"SF:iso_surfin_mrrx", -1, -1, 0},
      {"SF:iso_surfin_mrrx_mrp", -1, -1, 0},
      {"SF:iso_surfin_rough", -1, -1, 0},
      // an unknown standard word, or none, leaves the standard alone
      {"SF:nx_surfin_mrr", -1, 12, -1},
      {"SF:isox_surfin_mrr", 2, 12, 2},
      {"_surfin_mrr", 4, 12, 4},
      // no "_surfin_": no kind, the standard untouched
      {"SF:iso_1302", 1, -1, 1},
      {"", 1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    int standard = c.standard_in;
    EXPECT_EQ(parse_surface_finish_symbol(c.symbol, &standard), c.kind);
    EXPECT_EQ(standard, c.standard);
  }
  int standard = 3;
  EXPECT_EQ(parse_surface_finish_symbol(nullptr, &standard), -1);
  EXPECT_EQ(standard, 3);
}

// Value data of one string each, "p0" to "p7" at positions 0 to 7.
struct Value_data {
  std::vector<std::string> titles, strings;
  std::vector<char*> pointers;
  std::vector<UF_PD_value_dat_t> dats;
  UF_PD_attribute_data_t data{};
  explicit Value_data(const std::vector<std::vector<std::string>>& per_position) {
    for (std::size_t k = 0; k < per_position.size(); ++k) titles.push_back("T" + std::to_string(k));
    std::size_t total = 0;
    for (const auto& p : per_position) total += p.size();
    strings.reserve(total);
    pointers.reserve(total);
    for (std::size_t k = 0; k < per_position.size(); ++k) {
      const std::size_t first = pointers.size();
      for (const std::string& s : per_position[k]) {
        strings.push_back(s);
        pointers.push_back(strings.back().data());
      }
      dats.push_back({titles[k].data(),
                      {static_cast<int>(per_position[k].size()), per_position[k].empty() ? nullptr : &pointers[first]}});
    }
    data.type = UF_PD_SURFACE_FINISH;
    data.num_value_dats = static_cast<int>(dats.size());
    data.value_dats = dats.data();
  }
};

std::string stxt_text(const Gco_dim2_stxt* s) {
  std::string text;
  for (int c = 0; s->string && c < s->string->nchars; ++c) text += static_cast<char>(s->string->gco_chars[c]);
  return text;
}

class Surface_finish_lines : public Nx_read_test {};

TEST_F(Surface_finish_lines, EachStandardPutsThePositionsOnItsLines) {
  using Adder = int (*)(DIMENSION2*, const UF_PD_attribute_data_t*);
  struct Case {
    const char* layout;
    Adder add;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"JIS", add_jis_surface_finish_lines, {"p0", "p1", "p4", "", "p2", "p5/p6p7", "p3"}},
      {"ANSI", add_ansi_surface_finish_lines, {"", "p0", "p4", "p1", "p2/p5", "", "p3"}},
      {"other", add_surface_finish_lines, {"p0", "p1", "p5", "p2", "p3/p6", "p7", "p4"}},
  };
  Value_data values({{"p0"}, {"p1"}, {"p2"}, {"p3"}, {"p4"}, {"p5"}, {"p6"}, {"p7"}, {"p8"}});
  const double size = smart_pmi_text_size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    DIMENSION2* dim2 = create_dimension2(1);
    ASSERT_EQ(c.add(dim2, &values.data), 0);
    ASSERT_EQ(dim2->ntext, 1);
    const Gco_char_block2* text = dim2->text[0];
    EXPECT_EQ(text->text_type, 0);
    ASSERT_EQ(text->nstxt, 7);
    int number = 0;
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(k);
      const Gco_dim2_stxt* s = text->stxt[k];
      EXPECT_EQ(stxt_text(s), c.lines[static_cast<std::size_t>(k)]);
      EXPECT_EQ(s->nline, c.lines[static_cast<std::size_t>(k)].empty() ? 1 : ++number);
      EXPECT_DOUBLE_EQ(s->params.height, size);
      EXPECT_DOUBLE_EQ(s->params.width, size);
      EXPECT_DOUBLE_EQ(s->params.line_spacing, 1.0);
      EXPECT_DOUBLE_EQ(s->params.inter_char_spacing, 1.0);
    }
    EXPECT_EQ(text->nlines, number);
    free_dimension2(&dim2);
  }
}

TEST_F(Surface_finish_lines, StringsOfOnePositionJoinAndEmptyOnesArePassedOver) {
  Value_data values({{"Ra", "", "3.2"}, {}, {"", "MILL"}});
  DIMENSION2* dim2 = create_dimension2(1);
  ASSERT_EQ(add_surface_finish_lines(dim2, &values.data), 0);
  const Gco_char_block2* text = dim2->text[0];
  EXPECT_EQ(stxt_text(text->stxt[0]), "Ra3.2");
  EXPECT_EQ(stxt_text(text->stxt[3]), "MILL");
  EXPECT_EQ(text->stxt[3]->nline, 2);
  EXPECT_EQ(text->nlines, 2);
  free_dimension2(&dim2);
  EXPECT_EQ(add_surface_finish_lines(nullptr, &values.data), -1);
}

TEST_F(Surface_finish_lines, TheBuildersStandardMapsToTheGcoStandard) {
  std::vector<tag_t> faces;
  ASSERT_EQ(nx_pmi_sample::cylinder_faces(faces), 0);
  tag_t finish = NULL_TAG;
  ASSERT_EQ(nx_pmi_sample::smart_pmi(UF_PD_SURFACE_FINISH, "FINISH", {"3.2"}, {}, faces[1], &finish), 0);
  const int expected[6] = {2, 0, 1, 4, 0, 4};
  for (int nx = 0; nx < 6; ++nx) {
    SCOPED_TRACE(nx);
    UF_PMI_builder_values_t v;
    UF_PMI_init_builder_values(&v);
    v.sf_standard = nx;
    ASSERT_EQ(UF_PMI_set_builder_values(finish, &v), 0);
    int standard = 7;
    EXPECT_EQ(get_pmi_surface_finish_standard(finish, &standard), 0);
    EXPECT_EQ(standard, expected[nx]);
  }
  Stdout_capture out;
  int standard = 7;
  EXPECT_EQ(get_pmi_surface_finish_standard(static_cast<tag_t>(999999), &standard), 0);
  EXPECT_EQ(standard, 7);
  EXPECT_EQ(out.text().find("ERROR : Exception thown in 'get_pmi_surface_finish_standard' for tag 999999 Message : "),
            0u)
      << out.text();
}

}  // namespace
