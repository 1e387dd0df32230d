// Draw symbols read with the model: placement, mirror, suppressed
// sub-elements and the symbol's name, in both number forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/element_walk.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

std::string dsym_of(const HEntity_definition& s) {
  if (!s.attributes) return "";
  for (int i = 0; i < s.attributes->count; ++i)
    if (s.attributes->items[i].code == 11001 && s.attributes->items[i].values && s.attributes->items[i].values[0].t)
      return s.attributes->items[i].values[0].t;
  return "";
}

class Symbol_model : public Catia4_model_file_test {
 protected:
  int read(Form form, GCO_block_struct& block, const std::string& name) {
    Model_builder b(form);
    const int definition = c4test::add_symbol_definition(
        b, "BOLT",
        {{80, 0, 0, c4test::Payload().f64s({1, 0})},
         {80, 0, 0, c4test::Payload().f64s({0, 2})},
         {100, 12, 0, c4test::arrow_data(0, 0, 0, 5, 1)}});
    c4test::add_symbol(b, 1, definition, 10, 0, 1.5707963267948966, 2);
    c4test::add_symbol(b, 1, definition, 20, 5, 0, -1, {2});
    const int unnamed = c4test::add_symbol_definition(b, "", {{80, 0, 0, c4test::Payload().f64s({3, 3})}});
    c4test::add_symbol(b, 1, unnamed, 0, 0, 0, 1);
    definition_ = b.data_pointer(definition);
    return read_drafts(b, name + "/symbol.model", block);
  }
  int definition_ = 0;
};

TEST_F(Symbol_model, OccurrencesPlaceTheirDefinition) {
  open_progress();
  ASSERT_EQ(read(Form::aix, blocks_[0], "a"), 0);
  ASSERT_EQ(read(Form::mvs, blocks_[1], "m"), 0);
  const std::string progress = progress_text();
  // Each occurrence once (two in each form): the symbol pass reads them and
  // the element walk passes them over.
  size_t exploded = 0;
  for (size_t at = progress.find("Info: Exploding symbol BOLT on bpln 1\n"); at != std::string::npos;
       at = progress.find("Info: Exploding symbol BOLT on bpln 1\n", at + 1))
    ++exploded;
  EXPECT_EQ(exploded, 4u) << progress;
  const GCO_block_struct& b = blocks_[0];
  std::vector<const HEntity_definition*> points, arrows;
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (!s.header) continue;
    if (s.header->entity_type == GCO_POINT) points.push_back(&s);
    if (s.header->entity_type == GCO_DIMENSION2) arrows.push_back(&s);
  }
  ASSERT_EQ(points.size(), 4u) << "two, one (the second suppressed) and the unnamed symbol's";
  ASSERT_EQ(arrows.size(), 2u);
  const struct {
    double x, y;
  } expected[] = {{10, 2}, {6, 0}, {19, 5}, {3, 3}};
  for (size_t k = 0; k < 4; ++k) {
    const POINT* p = static_cast<const POINT*>(points[k]->entity);
    EXPECT_NEAR(p->x, expected[k].x, 1e-9) << k;
    EXPECT_NEAR(p->y, expected[k].y, 1e-9) << k;
    EXPECT_EQ(points[k]->header->realm, 'v');
    EXPECT_EQ(points[k]->header->realm_id, 1);
  }
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(points[k]->he_id, definition_);
    EXPECT_EQ(dsym_of(*points[k]), "BOLT");
  }
  EXPECT_EQ(dsym_of(*points[3]), "") << "a definition without a name";
  EXPECT_EQ(dsym_of(*arrows[0]), "BOLT");
  EXPECT_EQ(arrows[0]->he_id, definition_);
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();
}

// The typed walk: only the wanted reader types, in chain order, then the end.
TEST_F(Symbol_model, TheTypedWalkKeepsToTheWantedTypes) {
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder b(form);
    const int definition = c4test::add_symbol_definition(b, "BOLT", {{80, 0, 0, c4test::Payload().f64s({1, 0})}});
    const int s1 = c4test::add_symbol(b, 1, definition, 0, 0, 0, 1);
    const int p = b.add_point(1, 2, 3);
    b.element(p).chain = c4test::Chain::master_group;
    const int s2 = c4test::add_symbol(b, 1, definition, 5, 0, 0, 1);
    const std::string path = temp_path(form == Form::aix ? "walk_a.model" : "walk_m.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    catia4_masks.draft_setting = 2;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    struct Case {
      std::vector<int> types;
      std::vector<int> found;
    };
    const Case cases[] = {{{95}, {b.data_pointer(s1), b.data_pointer(s2)}},
                          {{1}, {b.data_pointer(p)}},
                          {{1, 95}, {b.data_pointer(s1), b.data_pointer(p), b.data_pointer(s2)}},
                          {{96}, {}}};
    for (const Case& c : cases) {
      std::vector<int> found;
      int cursor = 0;
      for (int step = 0; step < 10; ++step) {
        int type = 0;
        ASSERT_EQ(next_entity_type(1, cursor, c.types.data(), static_cast<int>(c.types.size()), type), 0);
        if (cursor < 0) break;
        found.push_back(cursor);
        EXPECT_NE(std::find(c.types.begin(), c.types.end(), type), c.types.end()) << type;
      }
      EXPECT_EQ(found, c.found) << c.types.size();
    }
    finish_model_read(path.c_str());
  }
}

}  // namespace
