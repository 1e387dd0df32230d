// The kept texts sample (tests/data/catia5/texts.gco): four notes written
// by gcv_cv5 as 3D texts and read back by cv5_gcv with "read_part_pmi
// dont_read_stroked", three times.  The first trip keeps every text and
// byte; what else it changes is listed with the behaviour that changes it;
// the second and third trips are equal field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"
#include "tests/support/catia5/cv5_round_trip.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/texts.gco"; }

DIMENSION2* note(const std::vector<Gco_dim2_stxt*>& stxts, Gco_xyz origin) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 9;
  add_dim2_text(d, dim2_text_of(9, stxts, origin));
  return d;
}

// The sample: "WIREFRAME SAMPLE" in GCO codes, "Ø12 ±0.1" as a UTF-8
// sub-text, a text of lines 1 and 3, and a text turned by 30 degrees.
void build_texts(Test_block& block) {
  block.add(GCO_DESIGN);
  block.add(GCO_DIMENSION2, note({dim2_stxt_of("WIREFRAME SAMPLE", 1)}, {10, 10, 0}));
  block.add(GCO_DIMENSION2, note({dim2_utf8_stxt("\xC3\x98" "12 \xC2\xB1" "0.1", 1)}, {10, 30, 0}));
  block.add(GCO_DIMENSION2, note({dim2_stxt_of("A", 1), dim2_stxt_of("B", 3)}, {10, 50, 0}));
  DIMENSION2* turned = note({dim2_stxt_of("TURNED", 1)}, {40, 10, 0});
  turned->text[0]->text_orientation = 3;
  turned->text[0]->params.base_angle = 30 * M_PI / 180;
  block.add(GCO_DIMENSION2, turned);
}

// The text of a record: each sub-text's bytes, its line number before it.
std::string text_of(const DIMENSION2* d) {
  std::string out;
  for (int t = 0; t < d->ntext; ++t)
    for (int s = 0; s < d->text[t]->nstxt; ++s) {
      const Gco_dim2_stxt* x = d->text[t]->stxt[s];
      out += "[" + std::to_string(x->nline) + "]";
      if (x->params.font_id == -2)
        out.append(reinterpret_cast<const char*>(x->string->gco_chars), static_cast<std::size_t>(x->string->nchars));
      else
        for (int i = 0; i < x->string->nchars; ++i) out += static_cast<char>(x->string->gco_chars[i]);
    }
  return out;
}

std::vector<const DIMENSION2*> notes_of(GCO_block_struct* block) {
  std::vector<const DIMENSION2*> out;
  for (int i = 0; i < block->num_ents; ++i)
    if (block->gco_data[i].header && block->gco_data[i].header->entity_type == GCO_DIMENSION2)
      out.push_back(static_cast<const DIMENSION2*>(block->gco_data[i].entity));
  return out;
}

// The fields in which the records differ, the place's index numbers
// dropped ("dimension2.text[0].stxt[1].nline" -> "text.stxt.nline").
std::set<std::string> fields_differing(const DIMENSION2* a, const DIMENSION2* b) {
  Differences d;
  compare_records(GCO_DIMENSION2, a, b, d);
  std::set<std::string> out;
  for (const std::string& line : d.list()) {
    std::string field = line.substr(0, line.find(':'));
    std::string plain;
    for (std::size_t i = 0; i < field.size(); ++i) {
      if (field[i] == '[') {
        i = field.find(']', i);
        continue;
      }
      plain += field[i];
    }
    out.insert(plain);
  }
  return out;
}

class Texts_round_trip : public Gcv_test {};

TEST_F(Texts_round_trip, the_kept_file_is_the_builders_block) {
  Test_block block;
  build_texts(block);
  const std::string built = temp_path("texts.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, block.slots(), block.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(sample_path(), std::ios::binary) << read_whole_file(built);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path()));
}

TEST_F(Texts_round_trip, every_text_comes_back_whole_and_the_later_trips_are_equal) {
  const cv5trip::Programs programs{GCV_CV5, CV5_GCV};
  cv5trip::Keywords keywords;
  keywords.read = {"read_part_pmi", "dont_read_stroked"};
  cv5trip::Trip trip[3];
  std::string input = sample_path();
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(cv5trip::run_trip(programs, input, temp_path(""), keywords, trip[k], std::to_string(k + 1)));
    EXPECT_EQ(trip[k].write_exit, 0) << trip[k].write_log;
    EXPECT_EQ(trip[k].read_exit, 0) << trip[k].read_log;
    input = trip[k].output;
  }
  Loaded_block source;
  ASSERT_GT(load_gco_file(sample_path().c_str(), source.block()), 0);
  const std::vector<const DIMENSION2*> written = notes_of(source.block());
  const std::vector<const DIMENSION2*> one = notes_of(trip[0].out.block()), two = notes_of(trip[1].out.block()),
                                       three = notes_of(trip[2].out.block());
  ASSERT_EQ(written.size(), 4u);
  ASSERT_EQ(one.size(), 4u) << trip[0].read_log;
  ASSERT_EQ(two.size(), 4u) << trip[1].read_log;
  ASSERT_EQ(three.size(), 4u) << trip[2].read_log;
  // Every text and byte; the codes of the first note come back as UTF-8.
  const std::vector<std::string> texts = {"[1]WIREFRAME SAMPLE", "[1]\xC3\x98" "12 \xC2\xB1" "0.1", "[1]A[3]B",
                                          "[1]TURNED"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(text_of(written[i]), texts[i]);
    EXPECT_EQ(text_of(one[i]), texts[i]) << i;
    EXPECT_EQ(text_of(two[i]), texts[i]) << i;
  }
  // What the first trip changes, each field by the behaviour of the legs
  // that changes it; every row is met.
  struct Change {
    const char* field;
    const char* behaviour;
  };
  const std::vector<Change> changes = {
      {"dimension2.appearance", "the reader makes its records with an appearance"},
      {"dimension2.text.frame", "the reader gives each text its frame (of no type without one)"},
      {"dimension2.text.text_type", "the reader's text block is of type 0"},
      {"dimension2.text.stxt.string.gco_chars", "with utf8 a text comes back as UTF-8 sub-texts, one per line"},
      {"dimension2.text.stxt.params.font_id", "with utf8 a text comes back as UTF-8 sub-texts, one per line"},
      {"dimension2.text.stxt.params.font_name",
       "the writer names the font of UTF-8 sub-texts only: the others read the layer's standard font"},
      {"dimension2.text.stxt.params.line_spacing", "the writer gives no line spacing: the standard 0 is read"},
      {"dimension2.text.stxt.params.inter_char_spacing",
       "the writer gives no character spacing: read as the relative spacing 1"},
      {"dimension2.text.params.proportional", "the reader's texts are proportional"},
      {"dimension2.text.params.direction", "the reader sets no text direction"},
      {"dimension2.text.orientation_relative_to", "a text read is placed relative to nothing"},
      {"dimension2.text.text_orientation", "a text read without an angle is not placed by angle"},
      {"dimension2.text.text_to_dim_line_dist", "a text read has no distance to a dimension line"},
      {"dimension2.text.origin.y", "the writer lowers a text of several lines by its lines below the first"},
  };
  std::set<std::string> met;
  for (std::size_t i = 0; i < 4; ++i)
    for (const std::string& f : fields_differing(written[i], one[i])) {
      bool explained = false;
      for (const Change& c : changes) explained = explained || f == c.field;
      EXPECT_TRUE(explained) << "text " << i << ": " << f << " changes on the first trip";
      met.insert(f);
    }
  for (const Change& c : changes) EXPECT_TRUE(met.count(c.field)) << c.field << " (" << c.behaviour << ") no more";
  // The text of three lines is lowered by two lines of 3 x 1.5; the turned
  // one keeps its angle.
  EXPECT_DOUBLE_EQ(one[2]->text[0]->origin.y, 50 - 2 * 3 * 1.5);
  EXPECT_DOUBLE_EQ(one[2]->text[0]->origin.x, 10);
  EXPECT_EQ(one[3]->text[0]->text_orientation, 3);
  EXPECT_NEAR(one[3]->text[0]->params.base_angle, 30 * M_PI / 180, 1e-12);
  EXPECT_DOUBLE_EQ(one[3]->text[0]->origin.x, 40);
  // The second and third trips are equal field by field.
  for (std::size_t i = 0; i < 4; ++i) {
    Differences d;
    compare_records(GCO_DIMENSION2, two[i], three[i], d);
    EXPECT_TRUE(d.empty()) << i << "\n" << d.joined();
  }
}

}  // namespace

namespace {

// A note with a leader from its origin to (-5, -5) ending in an arrow: the
// written text keeps one leader, from the leader's end to the text, read
// back as a leader graphic with its terminator; the second trip the same.
TEST_F(Texts_round_trip, a_leader_comes_back_from_its_end_to_the_text) {
  Test_block block;
  block.add(GCO_DESIGN);
  DIMENSION2* d = note({dim2_stxt_of("LEADER", 1)}, {20, 20, 0});
  const int leader = add_dim2_line(d, 2, {20, 20}, {15, 15});
  add_dim2_arrow(d, leader, {15, 15}, 225, 2);
  block.add(GCO_DIMENSION2, d);
  const std::string gco = temp_path("leader.gco");
  ASSERT_EQ(put_gco(gco.c_str(), 1, block.slots(), block.count()), 0);
  const cv5trip::Programs programs{GCV_CV5, CV5_GCV};
  cv5trip::Keywords keywords;
  keywords.read = {"read_part_pmi", "dont_read_stroked"};
  cv5trip::Trip trip[2];
  std::string input = gco;
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(cv5trip::run_trip(programs, input, temp_path(""), keywords, trip[k], "l" + std::to_string(k + 1)));
    EXPECT_EQ(trip[k].read_exit, 0) << trip[k].read_log;
    input = trip[k].output;
  }
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::vector<const DIMENSION2*> back = notes_of(trip[k].out.block());
    ASSERT_EQ(back.size(), 1u);
    const DIMENSION2* r = back[0];
    EXPECT_EQ(text_of(r), "[1]LEADER");
    ASSERT_EQ(r->ngraphics, 1);
    EXPECT_EQ(r->graphics[0]->type, 2);
    const Gco_line2d& l = r->graphics[0]->dim_graphics.dim_line;
    EXPECT_NEAR(l.start.x, 15, 1e-9);
    EXPECT_NEAR(l.start.y, 15, 1e-9);
    EXPECT_NEAR(l.end.x, 20, 1e-9);
    EXPECT_NEAR(l.end.y, 20, 1e-9);
    ASSERT_EQ(r->nsymbols, 1);
    EXPECT_EQ(r->term_symbols[0]->type, 1);
    EXPECT_NEAR(r->term_symbols[0]->angle, 45, 1e-9);
    EXPECT_NEAR(r->term_symbols[0]->position.x, 15, 1e-9);
  }
  Differences d2;
  compare_records(GCO_DIMENSION2, notes_of(trip[0].out.block())[0], notes_of(trip[1].out.block())[0], d2);
  EXPECT_TRUE(d2.empty()) << d2.joined();
}

}  // namespace
