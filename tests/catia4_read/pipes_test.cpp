// Pipe elements: bends rewritten into circles, the plain pipe reader with
// and without pipeline grouping, and the pipe group reader's chaining of
// centre lines (a reversed middle section, a gap, a ring, a junction of
// three ends, a lone section) with the names taken from the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/pipes.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_pipe_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using P3 = std::array<double, 3>;

// Stores value as four bytes, highest first, at a byte offset into the doubles: 1000 becomes 00 00
// 03 E8. The cast to unsigned keeps the shifts well defined for negative values, so -1 gives FF FF
// FF FF. The offset isn't checked; the caller must leave four bytes of room.
void put_word(std::vector<double>& data, int byte, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  std::memcpy(reinterpret_cast<unsigned char*>(data.data()) + byte, b, 4);
}

// The result carries the bytes of a file real in a double. It is for storing in a record and not
// for arithmetic; file_real_to_native turns it back.
double model_double(double v) {
  double out;
  unsigned char b[8];
  native_to_file_real(v, b);
  std::memcpy(&out, b, 8);
  return out;
}

// Pipe data as the element decoder lays it out.
struct Section {
  int type;  // 1 line, 4 bend, other: unrecognised
  // Native doubles, which pipe_data converts. A line has 8 values, a bend 12.
  std::vector<double> values;
  // Id of the element that names the section, 0 for none.
  int segment = 0;
  // Id shared by the sections to be chained together; 0 leaves the section a group of its own.
  int group = 0;
  int layer = 7;
  int colour = 2;
  double diameter = 10;
};

// Lays out one double holding the section count, then a header of 32 bytes per section, then the
// values of the sections back to back. Two lines take 1 + 2 * 4 + 2 * 8 = 25 doubles.
std::vector<double> pipe_data(const std::vector<Section>& sections) {
  const int s = static_cast<int>(sections.size());
  size_t geometry = 0;
  for (const Section& x : sections) geometry += x.values.size();
  std::vector<double> data(1 + 4 * static_cast<size_t>(s) + geometry, 0.0);
  put_word(data, 0, s);
  size_t at = 1 + 4 * static_cast<size_t>(s);
  for (int k = 0; k < s; ++k) {
    const Section& x = sections[static_cast<size_t>(k)];
    // Byte offset of header k, past the count: 8 for the first, 40 for the second. Six 4-byte
    // words fill its first 24 bytes.
    const int h = 8 + 32 * k;
    put_word(data, h, x.type);
    put_word(data, h + 4, x.colour);
    put_word(data, h + 8, static_cast<int>(x.values.size()));
    put_word(data, h + 12, x.segment);
    put_word(data, h + 16, x.group);
    put_word(data, h + 20, x.layer);
    // The diameter takes the last 8 bytes of the header: double 4k + 4 starts at byte 32k + 32,
    // which is h + 24.
    data[static_cast<size_t>(4 * k + 4)] = model_double(x.diameter);
    for (double v : x.values) data[at++] = model_double(v);
  }
  return data;
}

// A line section from a to b.
Section line(const P3& a, const P3& b, int segment = 0, int group = 0) {
  // The values are the parameter range 0 to 1, then the direction, then the start point. The
  // direction is the full b - a, so parameter 1 lands on b: from (10, 0, 0) to (10, 5, 0) they are
  // 0, 1, 0, 5, 0, 10, 0, 0.
  Section s{1, {0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]}};
  s.segment = segment;
  s.group = group;
  return s;
}

class Pipe_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    grow_gco_block(&block_, 4, 0, nullptr);
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    ngco_ = 1;
  }
  void TearDown() override {
    // The readers count slots in ngco_, so num_ents is brought up to it before the block is freed.
    block_.num_ents = ngco_;
    free_gco_block(&block_);
    free_colour_table();
    finish_model_read(nullptr);
    run_settings.catia4_reader.pipelines = 0;
    Gcv_test::TearDown();
  }
  // Opens a model of named elements (the pipe first), giving their ids.
  std::vector<int> open_named(const std::vector<std::string>& names) {
    Model_builder b(Form::aix);
    std::vector<int> handles;
    for (const std::string& n : names) {
      c4test::Element e;
      e.type = 2;
      e.subs = {c4test::Sub_record{1, c4test::Payload().text(n)}};
      handles.push_back(b.add_element(e));
    }
    const std::string path = temp_path("pipes.model");
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    set_model_form_mvs(0);
    std::vector<int> ids;
    // The ids are data pointers, the numbers that sections carry as segment and group and that
    // lead to the names.
    for (int h : handles) ids.push_back(b.data_pointer(h));
    return ids;
  }
  std::string tag(int slot) {
    char text[128] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, text, sizeof text) != 0) return "<none>";
    return text;
  }
  int type(int slot) { return block_.gco_data[slot].header->entity_type; }
  // The untyped primitive pointer is taken as a PPIPE, which goes with prim_type 7. A mismatch is
  // reported but doesn't stop the cast.
  const PPIPE* pipe(int slot) {
    EXPECT_EQ(type(slot), GCO_PRIMSOL) << slot;
    const auto* p = static_cast<const PRIMSOL*>(block_.gco_data[slot].entity);
    EXPECT_EQ(p->prim_type, 7);
    return static_cast<const PPIPE*>(p->primitive);
  }
  // Gives six numbers: the curve's point at parameter 0, then the one at parameter 1.
  std::array<double, 6> ends(int slot) {
    std::array<double, 6> e{};
    const double params[2] = {0, 1};
    block_.num_ents = ngco_;
    EXPECT_EQ(eval_gco_curve(&block_, slot, 2, params, 1, e.data()), 0);
    return e;
  }
  int group(const std::vector<double>& data, int element) {
    block_.num_ents = ngco_;
    int status = 0;
    const int rc = read_pipe_group(1, data.data(), static_cast<int>(data.size()), element, 3, 0, block_, ngco_,
                                   status);
    EXPECT_EQ(rc, status);
    return rc;
  }
  GCO_block_struct block_{};
  // Next free slot. The readers take it by reference and move it on as they fill slots; slot 0 is
  // the DESIGN.
  int ngco_ = 0;
};

TEST_F(Pipe_test, BendBecomesTheCircleThroughItsEnds) {
  // A quarter circle of radius 2 about (1, 1, 0) from (3, 1, 0) to (1, 3, 0):
  // the record holds the reversed start tangent.
  std::vector<double> r(15, 0.0);
  // Start point, reversed start tangent, end point, direction at the end. At (3, 1, 0) the arc
  // sets off along (0, 1, 0), hence the stored (0, -1, 0).
  const double in[12] = {3, 1, 0, 0, -1, 0, 1, 3, 0, -1, 0, 0};
  for (int i = 0; i < 12; ++i) r[static_cast<size_t>(i)] = model_double(in[i]);
  // Rewrites the record in place, still in file reals: centre from index 9, radius at 12, sweep in
  // degrees at 14. That overwrites the end direction that stood from index 9 and reaches past the
  // 12 values put in, hence the size of 15.
  ASSERT_EQ(pipe_bend_to_arc(r.data()), 0);
  EXPECT_NEAR(file_real_to_native(&r[9]), 1, 1e-12);
  EXPECT_NEAR(file_real_to_native(&r[10]), 1, 1e-12);
  EXPECT_NEAR(file_real_to_native(&r[12]), 2, 1e-12);
  EXPECT_NEAR(file_real_to_native(&r[14]), 90, 1e-9);
  HEntity_definition& slot = block_.gco_data[ngco_];
  ASSERT_EQ(dr_cat_ent(0, 1, r.data(), 15, 20, 0, 0, 'g', &slot), 0);
  // The increment takes effect before ends runs, so the new slot is already counted when ends
  // copies ngco_ to num_ents.
  const auto e = ends(ngco_++);
  const double want[6] = {3, 1, 0, 1, 3, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[static_cast<size_t>(i)], want[i], 1e-9) << i;
}

TEST_F(Pipe_test, DegenerateBendsAreRefused) {
  // No usable circle follows from these. In the last row the chord (2, 0, 0) lies on the start
  // tangent (1, 0, 0), which would take an infinite radius.
  const std::vector<std::array<double, 12>> cases = {
      {0, 0, 0, 0, -1, 0, 1, 1, 0, 0, 1, 0},   // V equals the reversed T
      {0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0},   // no chord
      {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0},    // no tangent
      {0, 0, 0, -1, 0, 0, 2, 0, 0, 0, 1, 0},   // chord along the tangent
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    std::vector<double> r(15, 0.0);
    for (int i = 0; i < 12; ++i) r[static_cast<size_t>(i)] = model_double(cases[c][static_cast<size_t>(i)]);
    EXPECT_EQ(pipe_bend_to_arc(r.data()), -1) << c;
  }
}

TEST_F(Pipe_test, PipelineOfTwoSectionsIsGroupedWithTheSegmentNames) {
  for (int grouped : {1, 0}) {
    SCOPED_TRACE(grouped);
    run_settings.catia4_reader.pipelines = grouped;
    const std::vector<int> id = open_named({"PIPE1", "SEG A", "SEG B"});
    const auto data = pipe_data({line({0, 0, 0}, {10, 0, 0}, id[1]), line({10, 0, 0}, {10, 5, 0}, id[2])});
    const int first = ngco_;
    int status = 0;
    ASSERT_EQ(read_pipe(1, data.data(), static_cast<int>(data.size()), id[0], 3, 0, block_, ngco_, status), 0);
    EXPECT_EQ(status, 0);
    // With grouping on the six slots are curve, primitive, curve, primitive, detail, ditto; with
    // it off the last two are missing.
    ASSERT_EQ(ngco_ - first, grouped ? 6 : 4);
    for (int k = 0; k < 2; ++k) {
      const int curve = first + 2 * k, prim = curve + 1;
      EXPECT_EQ(block_.gco_data[curve].he_id, 1);
      EXPECT_EQ(block_.gco_data[curve].header->usage, 'g');
      const PPIPE* p = pipe(prim);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(p->ncurves, 1);
      EXPECT_EQ(p->curve_ids[0], curve);
      EXPECT_DOUBLE_EQ(p->outer_radius, 5);
      EXPECT_STREQ(p->outer_radius_expr, "5");
      EXPECT_EQ(block_.gco_data[prim].he_id, id[0]);
      EXPECT_EQ(block_.gco_data[prim].header->layer_number, 7);
      // Grouped primitives are reached through the detail, and the ditto is the one marked 'n';
      // ungrouped, they stand for themselves.
      EXPECT_EQ(block_.gco_data[prim].header->usage, grouped ? 'g' : 'n');
      const std::string seg = k == 0 ? "SEG A" : "SEG B";
      // Without a detail to carry the pipe's name, the primitive's tag has to hold both names, as
      // in PIPE1 SEG A.
      EXPECT_EQ(tag(prim), grouped ? seg : "PIPE1 " + seg);
    }
    if (grouped) {
      const int d = first + 4;
      ASSERT_EQ(type(d), GCO_DETAIL);
      const auto* detail = static_cast<const DETAIL*>(block_.gco_data[d].entity);
      ASSERT_EQ(detail->num_ents, 2);
      EXPECT_EQ(detail->member_ids[0], first + 1);
      EXPECT_EQ(detail->member_ids[1], first + 3);
      EXPECT_EQ(tag(d), "PIPE1");
      ASSERT_EQ(type(d + 1), GCO_DITTO);
      EXPECT_EQ(static_cast<const DITTO*>(block_.gco_data[d + 1].entity)->detail_id, d);
      EXPECT_EQ(block_.gco_data[d + 1].header->usage, 'n');
    }
    block_.num_ents = ngco_;
    // ngco_ isn't set back, so the second round fills the slots after these. The model is closed
    // as well, since open_named opens another.
    for (int i = first; i < ngco_; ++i) free_entity_data(block_.gco_data, i);
    finish_model_read(nullptr);
  }
}

TEST_F(Pipe_test, BadSectionsAreCountedAndShortDataStops) {
  // An unrecognised section and a degenerate bend are skipped; the line
  // between them is read and the pipe reports the failures.
  Section odd{5, {1, 2, 3}};
  Section bend{4, {0, 0, 0, 0, -1, 0, 1, 1, 0, 0, 1, 0}};
  auto data = pipe_data({odd, line({0, 0, 0}, {1, 0, 0}), bend});
  const int first = ngco_;
  int status = 0;
  EXPECT_EQ(read_pipe(1, data.data(), static_cast<int>(data.size()), 9, 3, 0, block_, ngco_, status), -1);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(ngco_ - first, 2);
  EXPECT_EQ(run_read_error_flag, 1);
  // The last block runs past the data; a section count beyond the headers
  // is refused before anything is read.
  data.pop_back();
  // With one double gone the bend, last in the data, is incomplete; the line before it still gives
  // its two slots.
  const int before = ngco_;
  EXPECT_EQ(read_pipe(1, data.data(), static_cast<int>(data.size()), 9, 3, 0, block_, ngco_, status), -1);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(ngco_ - before, 2);
  // 1000 headers would need 8 + 32000 bytes, while the 35 doubles left hold 280. The number of
  // slots therefore stays where the previous call left it.
  put_word(data, 0, 1000);
  EXPECT_EQ(read_pipe(1, data.data(), static_cast<int>(data.size()), 9, 3, 0, block_, ngco_, status), -1);
  EXPECT_EQ(ngco_ - before, 2);
  put_word(data, 0, -1);
  EXPECT_EQ(read_pipe_group(1, data.data(), static_cast<int>(data.size()), 9, 3, 0, block_, ngco_, status), -1);
  EXPECT_EQ(ngco_ - before, 2);
}

TEST_F(Pipe_test, GroupChainsAReversedMiddleSection) {
  const std::vector<int> id = open_named({"PIPE", "LINE G", "S1", "S2", "S3"});
  // The second section is stored from (10, 10, 0) to (10, 0, 0), against the run of the pipe. The
  // chain must turn it over to join the end of the first to the start of the third.
  const auto data = pipe_data({line({0, 0, 0}, {10, 0, 0}, id[2], id[1]), line({10, 10, 0}, {10, 0, 0}, id[3], id[1]),
                               line({10, 10, 0}, {20, 10, 0}, id[4], id[1])});
  const int first = ngco_;
  ASSERT_EQ(group(data, id[0]), 0);
  // Three centre lines, one primitive, its detail and the ditto.
  ASSERT_EQ(ngco_ - first, 6);
  const PPIPE* p = pipe(first + 3);
  ASSERT_EQ(p->ncurves, 3);
  EXPECT_EQ(p->curve_ids[0], first);
  EXPECT_EQ(p->curve_ids[1], first + 1);
  EXPECT_EQ(p->curve_ids[2], first + 2);
  const auto e = ends(first + 1);
  EXPECT_NEAR(e[1], 0, 1e-12);  // the middle line now runs upwards
  EXPECT_NEAR(e[4], 10, 1e-12);
  // Centre lines are named after their segments, the primitive and the ditto after the group.
  EXPECT_EQ(tag(first + 1), "S2");
  EXPECT_EQ(tag(first + 3), "LINE G");
  EXPECT_EQ(type(first + 4), GCO_DETAIL);
  EXPECT_EQ(type(first + 5), GCO_DITTO);
  EXPECT_EQ(tag(first + 5), "LINE G");
}

TEST_F(Pipe_test, GroupWithAGapMakesTwoChains) {
  open_progress();
  const std::vector<int> id = open_named({"PIPE", "LINE G"});
  auto a = line({0, 0, 0}, {10, 0, 0}, 0, id[1]);
  // The start lies 0.01 beyond the end of a, over the 0.001 limit, so a second chain begins. The
  // diameter of 10.1 would make a radius of 5.05; the reader warns and keeps the first section's
  // 5.
  auto b = line({10.01, 0, 0}, {20, 0, 0}, 0, id[1]);
  b.diameter = 10.1;
  const int first = ngco_;
  ASSERT_EQ(group(pipe_data({a, b}), id[0]), 0);
  ASSERT_EQ(ngco_ - first, 6);
  EXPECT_EQ(pipe(first + 2)->ncurves, 1);
  EXPECT_EQ(pipe(first + 3)->ncurves, 1);
  EXPECT_DOUBLE_EQ(pipe(first + 3)->outer_radius, 5);
  EXPECT_EQ(tag(first + 2), "LINE G");
  EXPECT_EQ(tag(first + 3), "LINE G_1");
  const auto* detail = static_cast<const DETAIL*>(block_.gco_data[first + 4].entity);
  ASSERT_EQ(detail->num_ents, 2);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Warn: Gap found in segment center curves > 0.001"), std::string::npos) << log;
  EXPECT_NE(log.find("differs from radius 5"), std::string::npos) << log;
}

TEST_F(Pipe_test, RingsJunctionsAndLoneSectionsAreEachChainedOnce) {
  open_progress();
  struct Case {
    const char* name;
    std::vector<Section> sections;
    std::vector<int> chain_sizes;
    bool gap;
  };
  // The ring closes because its third line is turned over. At the junction three ends meet at (10,
  // 0, 0): two lines form a chain and the third is left on its own, reported as a gap. The
  // ungrouped lines touch at (10, 0, 0) too, but group 0 keeps them apart and no gap is reported.
  const std::vector<Case> cases = {
      {"ring", {line({0, 0, 0}, {10, 0, 0}, 0, 1), line({10, 0, 0}, {0, 10, 0}, 0, 1), line({0, 0, 0}, {0, 10, 0}, 0, 1)},
       {3}, false},
      {"junction", {line({0, 0, 0}, {10, 0, 0}, 0, 1), line({10, 0, 0}, {20, 0, 0}, 0, 1),
                    line({10, 0, 0}, {10, 10, 0}, 0, 1)},
       {2, 1}, true},
      {"lone", {line({0, 0, 0}, {10, 0, 0}, 0, 1), line({50, 0, 0}, {60, 0, 0}, 0, 1)}, {1, 1}, true},
      {"ungrouped", {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {20, 0, 0})}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The progress text grows over the cases, so the search for a gap starts where this case did.
    const size_t log_before = progress_text().size();
    const int first = ngco_;
    ASSERT_EQ(group(pipe_data(c.sections), 9), 0);
    std::vector<int> curve_slots;
    for (int s = first; s < ngco_; ++s)
      if (type(s) == GCO_STRING || type(s) == GCO_PCURVE) curve_slots.push_back(s);
    ASSERT_EQ(curve_slots.size(), c.sections.size());
    std::map<int, int> seen;
    std::vector<int> sizes;
    for (int s = first; s < ngco_; ++s) {
      if (type(s) != GCO_PRIMSOL) continue;
      const PPIPE* p = pipe(s);
      sizes.push_back(p->ncurves);
      // Counts how often a curve is used. Below, as many entries as there are curves, with a count
      // of 1 each, show that none is lost or shared between chains.
      for (int i = 0; i < p->ncurves; ++i) ++seen[p->curve_ids[i]];
      // Consecutive curves of a chain meet end to start.
      for (int i = 1; i < p->ncurves; ++i) {
        // Values 3 to 5 of a are its end, 0 to 2 of b its start; a reversed line that wasn't
        // turned over would fail here.
        const auto a = ends(p->curve_ids[i - 1]), b = ends(p->curve_ids[i]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[static_cast<size_t>(3 + k)], b[static_cast<size_t>(k)], 1e-9);
      }
    }
    EXPECT_EQ(seen.size(), curve_slots.size());
    for (const auto& [slot, n] : seen) EXPECT_EQ(n, 1) << slot;
    if (c.sections[0].group == 0) {
      // An ungrouped section is a group of its own: one primitive, detail
      // and ditto each.
      ASSERT_GE(ngco_ - first, 8);
      EXPECT_EQ(type(first + 1), GCO_PRIMSOL);
      EXPECT_EQ(type(first + 2), GCO_DETAIL);
      EXPECT_EQ(type(first + 3), GCO_DITTO);
    }
    EXPECT_EQ(sizes, c.chain_sizes);
    const bool gap = progress_text().find("Warn: Gap", log_before) != std::string::npos;
    EXPECT_EQ(gap, c.gap);
  }
}
}  // namespace

namespace {

// A pipe read whole by the model read from the records CATIA V4 keeps
// (catia4_pipe_builder.h).
class Pipe_model_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    run_settings.catia4_reader.pipelines = 0;
    Catia4_model_read_test::TearDown();
  }
  int read(const Model_builder& b) {
    const std::string path = temp_path("pipe.model");
    EXPECT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
    const int r = get_cat_gco(block_);
    // The read is ended before the checks, which work on the block; the result is kept from the
    // call before.
    finish_model_read(path.c_str());
    return r;
  }
  std::string tag(int slot) {
    char t[128] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, t, sizeof t) != 0) return "<none>";
    return t;
  }
  std::array<double, 6> ends(int slot) {
    std::array<double, 6> e{};
    const double params[2] = {0, 1};
    EXPECT_EQ(eval_gco_curve(&block_, slot, 2, params, 1, e.data()), 0);
    return e;
  }
  void expect_ends(int slot, const std::array<double, 6>& want) {
    const auto e = ends(slot);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(e[i], want[i], 1e-9) << "slot " << slot << " value " << i;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_P(Pipe_model_test, SectionsTakeTheirGroupAndDiameterFromTheRecords) {
  Model_builder m(GetParam());
  const c4test::Pipe_handles h = c4test::add_pipe_model(m, 4);
  ASSERT_EQ(read(m), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  // Slot 0 is the DESIGN, followed by a curve and a primitive for each of the two sections; with
  // pipelines at 0 there is no detail or ditto.
  ASSERT_EQ(block_.num_ents, 5) << progress_text();
  const int pipe_id = m.data_pointer(h.pipe);
  for (int k = 0; k < 2; ++k) {
    const int curve = 1 + 2 * k, prim = curve + 1;
    EXPECT_EQ(block_.gco_data[curve].he_id, 1);
    ASSERT_EQ(block_.gco_data[prim].header->entity_type, GCO_PRIMSOL);
    const auto* p = static_cast<const PPIPE*>(static_cast<const PRIMSOL*>(block_.gco_data[prim].entity)->primitive);
    ASSERT_EQ(p->ncurves, 1);
    EXPECT_EQ(p->curve_ids[0], curve);
    EXPECT_DOUBLE_EQ(p->outer_radius, 2);
    EXPECT_EQ(block_.gco_data[prim].he_id, pipe_id);
    EXPECT_EQ(tag(prim), k == 0 ? "PIPE1 SEG A" : "PIPE1 SEG B");
  }
  expect_ends(1, {3, -4, 0, 3, 1, 0});
  expect_ends(3, {3, 1, 0, 1, 3, 0});
  const std::string p = progress_text();
  for (int s : {h.s1, h.s2}) {
    char line[160];
    std::snprintf(line, sizeof line, "pipe segment %d PIPE1 SEG %c associated to pipe group %d MAIN\n",
                  m.data_pointer(s), s == h.s1 ? 'A' : 'B', m.data_pointer(h.group));
    EXPECT_NE(p.find(line), std::string::npos) << line << p;
  }
}

TEST_P(Pipe_model_test, WithGroupPipesTheGroupIsOnePrimitiveAlongBothSections) {
  // Setting 2 gives the slot order of the group reader: centre curves first, then the primitive
  // along them, where setting 0 puts a primitive after each curve.
  run_settings.catia4_reader.pipelines = 2;
  Model_builder m(GetParam());
  c4test::add_pipe_model(m, 4);
  ASSERT_EQ(read(m), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  // Two centre lines, the primitive, the group's detail and its ditto.
  ASSERT_EQ(block_.num_ents, 6) << progress_text();
  ASSERT_EQ(block_.gco_data[3].header->entity_type, GCO_PRIMSOL);
  const auto* p = static_cast<const PPIPE*>(static_cast<const PRIMSOL*>(block_.gco_data[3].entity)->primitive);
  ASSERT_EQ(p->ncurves, 2);
  EXPECT_EQ(p->curve_ids[0], 1);
  EXPECT_EQ(p->curve_ids[1], 2);
  EXPECT_DOUBLE_EQ(p->outer_radius, 2);
  EXPECT_EQ(tag(3), "MAIN");
  EXPECT_EQ(tag(1), "SEG A");
  EXPECT_EQ(tag(2), "SEG B");
  ASSERT_EQ(block_.gco_data[4].header->entity_type, GCO_DETAIL);
  ASSERT_EQ(block_.gco_data[5].header->entity_type, GCO_DITTO);
  EXPECT_EQ(tag(5), "MAIN");
}

INSTANTIATE_TEST_SUITE_P(Forms, Pipe_model_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
