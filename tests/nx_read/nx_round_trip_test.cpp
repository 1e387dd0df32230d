// GCO -> NX -> GCO round trips of annotations, dimensions, GD&T, drawings,
// views, cross-hatches and texts: the shipped samples and a generated set
// written by the NX write leg and read back by the NX read leg in one
// process, compared entity by entity; every change of the first trip is
// one the table of allowed changes names, and a second trip changes
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "gco/model/gco_alloc.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/drawing_dims.h"
#include "tests/support/nx_read/nx_round_trip.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class Nx_round_trip : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_nx_write_state();
    reset_nx_read_state();
    nx_faults_off();
  }
  void TearDown() override {
    nx_faults_off();
    nxtrip::end_trips();
    Gcv_test::TearDown();
  }
};


void expect_none(const std::vector<nxtrip::Difference>& differences, const char* trip) {
  for (const nxtrip::Difference& d : differences) ADD_FAILURE() << trip << ": " << nxtrip::describe(d);
}

// A second trip writes the model views and drawings the first read gave
// without refusals: a view of a name NX has is that view, and a drawing is
// not erased from the model views.
void expect_views_written(const nxtrip::Trip& t) {
  for (const char* refusal : {"saving new view", "erasing gco ent"})
    EXPECT_EQ(t.write_log.find(refusal), std::string::npos) << refusal << "\n" << t.write_log;
}

std::vector<nxtrip::Allowed_change> all_changes() {
  std::vector<nxtrip::Allowed_change> allowed = nxtrip::model_changes();
  const std::vector<nxtrip::Allowed_change> drafting = nxtrip::drafting_changes();
  allowed.insert(allowed.end(), drafting.begin(), drafting.end());
  return allowed;
}

// Both trips of a .gco file: every change of the first is one of the
// table's, the second changes nothing; the first trip's comparison.
nxtrip::Comparison expect_fixed_point(const std::string& file, const std::string& folder,
                                      const nxtrip::Keywords& keywords, const std::vector<nxtrip::Allowed_change>& allowed,
                                      nxtrip::Trip& first) {
  std::filesystem::create_directories(folder);
  nxtrip::Trip second;
  EXPECT_EQ(nxtrip::run_trip(file, folder, keywords, first), 0) << first.write_log << first.read_log;
  nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), allowed);
  expect_none(c.unexplained, "first trip");
  if (first.read_exit != 0) return c;
  EXPECT_EQ(nxtrip::run_trip(first.output, folder, keywords, second, "2"), 0) << second.write_log << second.read_log;
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
  expect_views_written(second);
  return c;
}

// Whether a row of the table explained a difference of the kind and field.
bool explained(const nxtrip::Comparison& c, int kind, const std::string& field) {
  for (const auto& [d, row] : c.explained)
    if (d.kind == kind && d.field == field) return true;
  return false;
}

// Model curves on a layer of their own with their names: points, a line,
// a polyline, an arc.
void add_curves(Test_block& b) {
  b.add(GCO_DESIGN, create_design(-1, "CURVES"));
  const Slot_spec on_7{7};
  const int p = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0), on_7);
  b.add_text(p, 1001, "TAG", "FIRST");
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, -4.5, 0.25, 1e3), on_7);
  const double line[6] = {0, 0, 0, 10, 5, 0};
  const int l = b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, line, 304), on_7);
  b.add_text(l, 1001, "TAG", "EDGE");
  const double poly[12] = {0, 0, 1, 4, 0, 1, 4, 3, 1, 0, 3, 1};
  b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 4, poly, 304), on_7);
  const double centre[3] = {2, 2, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 3.0, 0.5, 2.0, axes), on_7);
}

// Curves come back as they were written, and a second trip changes
// nothing.
TEST_F(Nx_round_trip, ModelCurvesComeBackAsWrittenAndASecondTripChangesNothing) {
  const std::string folder = temp_path("curves");
  std::filesystem::create_directory(folder);
  Test_block b;
  add_curves(b);
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_block_trip(*b.block(), folder, "curves", nxtrip::reads_everything(), first), 0)
      << first.write_log << first.read_log;
  const std::vector<nxtrip::Allowed_change> allowed = nxtrip::model_changes();
  const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), allowed);
  EXPECT_EQ(c.count_in.at(GCO_POINT), 2);
  EXPECT_EQ(c.count_in.at(GCO_STRING), 2);
  expect_none(c.unexplained, "first trip");
  // The polyline became a spline.
  EXPECT_TRUE(c.used(allowed[4]));
  ASSERT_EQ(nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2"), 0);
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
}

// A TEXT of the lines at the origin: height 2, line spacing 1.5, no font.
Gco_char_block* text_of(const std::vector<std::string>& lines, double x, double y, double z) {
  Gco_char_block* t = create_text(TEXT_MODE_VALUES, static_cast<int>(lines.size()), x, y, z, 'l', 'b', 'y', 'n', 2.0,
                                  0.0, 0.0, 1.5, 0.0, 1.5, 1.0, 0, "");
  t->string = static_cast<Gco_char_string*>(gco_calloc(lines.size(), sizeof(Gco_char_string)));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    t->string[k].nchars = static_cast<int>(lines[k].size());
    t->string[k].gco_chars = static_cast<int*>(gco_calloc(lines[k].size() + 1, sizeof(int)));
    for (std::size_t c = 0; c < lines[k].size(); ++c) t->string[k].gco_chars[c] = static_cast<unsigned char>(lines[k][c]);
  }
  return t;
}

// A drawing whose sheet begins at (10, 20) with a view, drawing notes of
// one and two lines, dimensions with graphics (linear, radius, angular, a
// roughness symbol, a note of two lines, labels of one and two lines and
// GD&T frames of one and two rows on leaders),
// model notes in the TOP plane (two lines, widely spaced; in a box frame)
// and the FRONT plane, texts in the model and on the sheet.
void add_drafting(Test_block& b) {
  b.add(GCO_DESIGN, create_design(-1, "DRAFTING"));
  const double line[6] = {0, 0, 0, 25.4, 0, 0};
  b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, line, 304));
  Slot_spec drawing_spec;
  drawing_spec.he_id = 40;
  const int views[] = {50};
  b.add(GCO_DRAWING,
        create_drawing(DRAWING_MODE_VALUES, "SHEET1", 1, 1.0, 10.0, 20.0, 430.0, 317.0, 1.0, 1, views, 0, nullptr, 0,
                       nullptr, 1700000000, 1700000000),
        drawing_spec);
  auto on_drawing = [&](int type, void* record, int he_id = -2) {
    Slot_spec spec;
    spec.realm = 'd';
    spec.he_id = he_id;
    const int id = b.add(type, record, spec);
    b[id].header->realm_id = 1;
    return id;
  };
  const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  on_drawing(GCO_VIEW,
             create_view(VIEW_MODE_VALUES, "FRONT", 2, 40, 20.0, 20.0, 220.0, 220.0, -500.0, 500.0, 2.0, 2.0, 50.0,
                         50.0, m, 0, nullptr, 0, nullptr),
             50);
  for (const Dim2_shape shape : {Dim2_shape::linear, Dim2_shape::radius, Dim2_shape::angular, Dim2_shape::label,
                                 Dim2_shape::roughness, Dim2_shape::note}) {
    DIMENSION2* dim = build_dimension2_shape(shape);
    dim->associative = 'n';
    place_dimension2(dim, 2, 50, 50);
    on_drawing(GCO_DIMENSION2, dim);
  }
  // A GD&T frame of one row on a leader.
  DIMENSION2* frame = build_dimension2_shape(Dim2_shape::gdt_frame);
  free_dimension2_text(&frame->text[1]);
  frame->ntext = 1;
  frame->associative = 'n';
  place_dimension2(frame, 2, 150, 100);
  on_drawing(GCO_DIMENSION2, frame);
  // A composite GD&T frame of two rows (two framed texts stacked, merged
  // into one of two lines) on a leader.
  DIMENSION2* composite = build_dimension2_shape(Dim2_shape::gdt_frame);
  composite->associative = 'n';
  place_dimension2(composite, 1, 200, 150);
  on_drawing(GCO_DIMENSION2, composite);
  // A label of two lines on a leader.
  DIMENSION2* label = create_dimension2(-2);
  label->dim_type = 9;
  label->associative = 'n';
  add_dim2_text(label, dim2_text_of(0, {dim2_stxt_of("FIRST", 1), dim2_stxt_of("SECOND", 2)}, Gco_xyz{80, 150, 0}));
  add_dim2_arrow(label, add_dim2_line(label, 2, {80, 149}, {70, 140}), {70, 140}, 225, 2);
  on_drawing(GCO_DIMENSION2, label);
  DIMENSION2* one = create_dimension2(-2);
  add_dim2_text(one, dim2_text_of(0, {dim2_stxt_of("GENERAL NOTE", 1)}, Gco_xyz{60, 250, 0}));
  on_drawing(GCO_DIMENSION2, one);
  DIMENSION2* two = create_dimension2(-2);
  add_dim2_text(two, dim2_text_of(0, {dim2_stxt_of("FIRST LINE", 1), dim2_stxt_of("SECOND", 2)}, Gco_xyz{60, 200, 0}));
  on_drawing(GCO_DIMENSION2, two);
  // Texts: a named and coloured one, one of seven lines of 100 characters
  // (two notes), one on the sheet.
  const int plain = b.add(GCO_TEXT, text_of({"PLAIN TEXT"}, 10, 50, 0));
  b.add_text(plain, 1001, "TAG", "PLAIN", 'k');
  b.add_ints(plain, 1002, "COLOUR", {5, 3}, 'k');
  b.add(GCO_TEXT, text_of(std::vector<std::string>(7, std::string(100, 'L')), 10, 100, 0));
  on_drawing(GCO_TEXT, text_of({"ON SHEET"}, 60, 70, 0));
  // A model note of two lines spaced wider than NX's default.
  DIMENSION2* model = create_dimension2(-2);
  add_dim2_text(model, dim2_text_of(0, {dim2_stxt_of("MODEL NOTE", 1), dim2_stxt_of("SPACED", 2)}, Gco_xyz{5, 5, 5}));
  for (int k = 0; k < 2; ++k) model->text[0]->stxt[k]->params.line_spacing = 2.25;
  b.add(GCO_DIMENSION2, model);
  // A model note in a box frame.
  DIMENSION2* boxed = create_dimension2(-2);
  add_dim2_text(boxed, dim2_text_of(1, {dim2_stxt_of("NOTE 3D", 1)}, Gco_xyz{5, 5, 15}));
  boxed->text[0]->frame = dim2_frame_of(0, 20);
  b.add(GCO_DIMENSION2, boxed);
  // A model note in the FRONT plane: its origin in its own frame.
  DIMENSION2* front = create_dimension2(-2);
  Gco_char_block2* text = dim2_text_of(0, {dim2_stxt_of("FRONT NOTE", 1)}, Gco_xyz{5, 6, 7});
  const double axes[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  std::memcpy(text->orient, axes, sizeof axes);
  add_dim2_text(front, text);
  b.add(GCO_DIMENSION2, front);
}

// Drafting: every change of the first trip is one of the table's, each
// row that the sample calls for is used, the writer names no kind it left
// unwritten, and a second trip changes nothing.
TEST_F(Nx_round_trip, DraftingReachesAFixedPointAfterTheChangesTheWritersAndReadersMake) {
  const std::string folder = temp_path("drafting");
  std::filesystem::create_directory(folder);
  Test_block b;
  add_drafting(b);
  std::vector<nxtrip::Allowed_change> allowed = nxtrip::model_changes();
  const std::vector<nxtrip::Allowed_change> drafting = nxtrip::drafting_changes();
  allowed.insert(allowed.end(), drafting.begin(), drafting.end());
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_block_trip(*b.block(), folder, "drafting", nxtrip::reads_everything(), first), 0)
      << first.write_log << first.read_log;
  EXPECT_EQ(first.write_log.find("were not written"), std::string::npos) << first.write_log;
  const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), allowed);
  expect_none(c.unexplained, "first trip");
  EXPECT_EQ(c.count_in.at(GCO_DIMENSION2), 14);
  EXPECT_EQ(c.count_in.at(GCO_TEXT), 3);
  EXPECT_EQ(c.count_out.at(GCO_DIMENSION2), 14 + 4) << "a note of each text, two of the long one";
  for (const char* field : {"name", "dim_type", "sub_type"}) {
    bool used = false;
    for (const auto& [d, row] : c.explained) used = used || (d.field == field && row->kind == GCO_DIMENSION2) ||
                                                   (d.field == field && std::string(field) == "name" && d.kind == GCO_VIEW);
    EXPECT_TRUE(used) << field;
  }
  for (const char* field : {"type", "also made", "origin[1]", "name", "colour"}) {
    bool used = false;
    for (const auto& [d, row] : c.explained) used = used || (d.field == field && row->kind == GCO_TEXT);
    EXPECT_TRUE(used) << "TEXT " << field;
  }
  ASSERT_EQ(nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2"), 0)
      << second.write_log << second.read_log;
  EXPECT_EQ(second.write_log.find("were not written"), std::string::npos) << second.write_log;
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
}

// A weld symbol as the CATIA V5 reader gives it (a model annotation of
// four lines and an arc, its text one blank) is written as an NX
// assorted-parts dimension of those parts; read back rendered, its text
// draws nothing, so the rendered reader drops it, and the run names it
// and ends in error.  The model note beside it, which NX lays in the
// drafting plane without a matrix of its own, reads without a warning
// about its matrix.
TEST_F(Nx_round_trip, AWeldWhoseTextDrawsNothingIsNamedAndTheNoteBesideItReadsWithoutWarnings) {
  const std::string folder = temp_path("weld");
  std::filesystem::create_directory(folder);
  Test_block b;
  DIMENSION2* weld = create_dimension2(-2);
  weld->dim_type = 15;
  weld->associative = 'n';
  add_dim2_text(weld, dim2_text_of(0, {dim2_stxt_of(" ", 1)}, Gco_xyz{10, 5, 10}));
  add_dim2_line(weld, 0, {0, 0}, {20, 0});
  add_dim2_line(weld, 0, {10, 0}, {10, 6});
  add_dim2_line(weld, 0, {10, 6}, {14, 6});
  add_dim2_line(weld, 0, {14, 6}, {10, 0});
  add_dim2_arc(weld, 0, {10, 0}, 2, 0, M_PI);
  const int w = b.add(GCO_DIMENSION2, weld);
  b.add_text(w, 1001, "TAG", "Weld.1");
  DIMENSION2* note = create_dimension2(-2);
  add_dim2_text(note, dim2_text_of(0, {dim2_stxt_of("MODEL NOTE", 1)}, Gco_xyz{5, 20, 10}));
  b.add(GCO_DIMENSION2, note);
  nxtrip::Trip trip;
  nxtrip::run_block_trip(*b.block(), folder, "weld", {{}, {"read_pmi"}}, trip);
  EXPECT_EQ(trip.write_exit, 0) << trip.write_log;
  EXPECT_EQ(trip.read_exit, 1) << trip.read_log;
  const std::size_t named = trip.read_log.find(" ident Weld.1 type dimension\n");
  ASSERT_NE(named, std::string::npos) << trip.read_log;
  const std::size_t line = trip.read_log.rfind('\n', named);
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(trip.read_log.compare(line + 1, 16, "Error for UG id "), 0) << trip.read_log.substr(line + 1, 60);
  EXPECT_NE(trip.read_log.rfind("No render info returned\nError for UG id ", line + 1), std::string::npos)
      << trip.read_log;
  EXPECT_EQ(trip.read_log.find("Failure to obtain 3D drafting object matrix"), std::string::npos) << trip.read_log;
  int dimensions = 0;
  for (int k = 0; k < trip.out.data.num_ents; ++k) dimensions += trip.out.type(k) == GCO_DIMENSION2;
  EXPECT_EQ(dimensions, 1) << "the note alone";
}

// The first DIMENSION2 a trip read, null when none.
const DIMENSION2* first_dimension2(const nxtrip::Trip& trip) {
  for (int e = 0; e < trip.out.data.num_ents; ++e)
    if (trip.out.type(e) == GCO_DIMENSION2) return static_cast<const DIMENSION2*>(trip.out.slot(e)->entity);
  return nullptr;
}

// The span of a dimension's line graphics: their lowest and highest y, the
// leftmost x of the points off its x axis (y not 0), and their count.
struct Line_span {
  double low = 1e300, high = -1e300, left_off_axis = 1e300;
  int lines = 0;
};
Line_span line_span(const DIMENSION2& dim) {
  Line_span span;
  for (int g = 0; g < dim.ngraphics; ++g) {
    const Gco_dim_graphics& line = *dim.graphics[g];
    if (line.sub_type != 0) continue;
    ++span.lines;
    for (const Gco_xy& p : {line.dim_graphics.dim_line.start, line.dim_graphics.dim_line.end}) {
      span.low = std::min(span.low, p.y);
      span.high = std::max(span.high, p.y);
      if (p.y != 0) span.left_off_axis = std::min(span.left_off_axis, p.x);
    }
  }
  return span;
}

// A model annotation written as NX assorted parts is laid in the plane of
// its first text, lifted along the normal by that text's depth; read back,
// its placement text stands where the first did, in that plane: a
// dimension (with an appearance) and a drafting aid (without), in the
// drafting plane's orientation and turned.
TEST_F(Nx_round_trip, AssortedPartsOffTheDraftingPlaneReadBackWhereTheyWere) {
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // X along the model's y, Y along its z, the normal along its x.
  const double turned[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  const struct {
    const char* name;
    const double (*orient)[3];
    bool appearance;
  } cases[] = {{"dimension", identity, true}, {"aid", identity, false}, {"turned dimension", turned, true},
               {"turned aid", turned, false}};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = temp_path("lifted" + std::to_string(k++));
    std::filesystem::create_directory(folder);
    Test_block b;
    DIMENSION2* dim = create_dimension2(-2);
    dim->dim_type = 0;
    dim->associative = 'n';
    if (!c.appearance) {
      gco_free(dim->appearance->first_value);
      gco_free(dim->appearance->dual_value);
      gco_free(dim->appearance);
      dim->appearance = nullptr;
    }
    Gco_char_block2* text = dim2_text_of(1, {dim2_stxt_of("20", 1)}, Gco_xyz{5, 12, 10});
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) text->orient[r][q] = c.orient[r][q];
    add_dim2_text(dim, text);
    add_dim2_line(dim, 0, {0, 10}, {20, 10});
    add_dim2_line(dim, 0, {0, 10}, {0, 14});
    const int d = b.add(GCO_DIMENSION2, dim);
    b.add_text(d, 1001, "TAG", "LIFTED");
    nxtrip::Trip trip;
    nxtrip::run_block_trip(*b.block(), folder, "lifted", {{}, {"read_pmi"}}, trip);
    EXPECT_EQ(trip.write_exit, 0) << trip.write_log;
    const DIMENSION2* read = first_dimension2(trip);
    ASSERT_NE(read, nullptr) << trip.read_log;
    ASSERT_GT(read->ntext, 0);
    const Gco_char_block2& placed = *read->text[0];
    EXPECT_NEAR(placed.origin.x, 5, 1e-9);
    EXPECT_NEAR(placed.origin.y, 12, 1e-9);
    EXPECT_NEAR(placed.origin.z, 10, 1e-9);
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(placed.orient[r][q], c.orient[r][q], 1e-12) << r << q;
  }
}

// A model note of several lines, read back drawn (its strokes): its last
// line stands on the text's origin and its first line's top lies the rows
// below it up, each its line pitch (its line spacing times its height, the
// height alone for a spacing of 1 or less); read by meaning, its text is
// at that origin again.  Unset, NX's default and wide spacings.
TEST_F(Nx_round_trip, AModelNoteOfSeveralLinesIsDrawnWhereItsTextWas) {
  const struct {
    double spacing;
    int lines;
  } cases[] = {{0, 2}, {1.5, 2}, {2.25, 3}, {0.8, 3}};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("spacing " + std::to_string(c.spacing) + ", lines " + std::to_string(c.lines));
    const double height = 3.5;
    const double pitch = c.spacing > 1 ? height * c.spacing : height;
    for (const bool drawn : {true, false}) {
      SCOPED_TRACE(drawn ? "drawn" : "by meaning");
      const std::string folder = temp_path("rows" + std::to_string(k++));
      std::filesystem::create_directory(folder);
      Test_block b;
      DIMENSION2* note = create_dimension2(-2);
      std::vector<Gco_dim2_stxt*> rows;
      for (int l = 1; l <= c.lines; ++l) rows.push_back(dim2_stxt_of("HIT", l));
      add_dim2_text(note, dim2_text_of(0, rows, Gco_xyz{5, 20, 10}));
      for (int l = 0; l < c.lines; ++l) {
        note->text[0]->stxt[l]->params.height = height;
        note->text[0]->stxt[l]->params.line_spacing = c.spacing;
      }
      b.add(GCO_DIMENSION2, note);
      nxtrip::Trip trip;
      nxtrip::Keywords keywords{{}, {"read_pmi"}};
      if (!drawn) keywords.read.push_back("read_gdt");
      nxtrip::run_block_trip(*b.block(), folder, "rows", keywords, trip);
      EXPECT_EQ(trip.write_exit, 0) << trip.write_log;
      const DIMENSION2* read = first_dimension2(trip);
      ASSERT_NE(read, nullptr) << trip.read_log;
      ASSERT_GT(read->ntext, 0);
      if (!drawn) {
        EXPECT_NEAR(read->text[0]->origin.x, 5, 1e-9);
        EXPECT_NEAR(read->text[0]->origin.y, 20, 1e-9);
        EXPECT_NEAR(read->text[0]->origin.z, 10, 1e-9);
        continue;
      }
      const Line_span span = line_span(*read);
      ASSERT_GT(span.lines, 0) << trip.read_log;
      EXPECT_NEAR(span.low, 20, 1e-9) << "the last line's foot";
      EXPECT_NEAR(span.high, 20 + pitch * (c.lines - 1) + height, 1e-9) << "the first line's top";
      EXPECT_NEAR(read->text[0]->origin.z, 10, 1e-9);
    }
  }
}

// A model annotation with graphics whose text is two sub-texts placed
// above and below its line (a datum target's), in a plane turned from the
// drafting plane: drawn, each sub-text's strokes stand on its own origin;
// read by meaning, each comes back as a text at that origin.
TEST_F(Nx_round_trip, PlacedSubTextsOfAnAnnotationWithGraphicsComeBackAtTheirOrigins) {
  // X along the model's x, Y along its -z, the normal along its y.
  const double turned[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  const double height = 3.5;
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "by meaning");
    const std::string folder = temp_path(drawn ? "target_d" : "target_m");
    std::filesystem::create_directory(folder);
    Test_block b;
    DIMENSION2* dim = create_dimension2(-2);
    dim->dim_type = 12;
    dim->associative = 'n';
    Gco_dim2_stxt* above = dim2_stxt_of("A1", 1);
    Gco_dim2_stxt* below = dim2_stxt_of("HIT", 2);
    Gco_char_block2* text = dim2_text_of(0, {above, below}, Gco_xyz{0, -3.5, 4});
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) text->orient[r][q] = turned[r][q];
    for (Gco_dim2_stxt* s : {above, below}) {
      s->origin_in_use = 1;
      s->params.height = height;
    }
    above->origin = Gco_xy{-3, 3.5};
    below->origin = Gco_xy{-3, -3.5};
    add_dim2_text(dim, text);
    add_dim2_line(dim, 0, {-7, 0}, {7, 0});
    b.add(GCO_DIMENSION2, dim);
    nxtrip::Trip trip;
    nxtrip::Keywords keywords{{}, {"read_pmi"}};
    if (!drawn) keywords.read.push_back("read_gdt");
    nxtrip::run_block_trip(*b.block(), folder, "target", keywords, trip);
    EXPECT_EQ(trip.write_exit, 0) << trip.write_log;
    const DIMENSION2* read = first_dimension2(trip);
    ASSERT_NE(read, nullptr) << trip.read_log;
    ASSERT_GT(read->ntext, 0);
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(read->text[0]->orient[r][q], turned[r][q], 1e-12) << r << q;
    if (!drawn) {
      ASSERT_EQ(read->ntext, 2);
      for (int t = 0; t < 2; ++t) {
        EXPECT_NEAR(read->text[t]->origin.x, -3, 1e-9) << t;
        EXPECT_NEAR(read->text[t]->origin.y, t == 0 ? 3.5 : -3.5, 1e-9) << t;
        EXPECT_NEAR(read->text[t]->origin.z, 4, 1e-9) << t;
      }
      continue;
    }
    // The strokes of the texts (the line's are at y 0): the upper text's
    // top, the lower text's foot, both from x -3.
    const Line_span span = line_span(*read);
    EXPECT_NEAR(span.low, -3.5, 1e-9);
    EXPECT_NEAR(span.high, 3.5 + height, 1e-9);
    EXPECT_NEAR(span.left_off_axis, -3, 1e-9);
    EXPECT_NEAR(read->text[0]->origin.z, 4, 1e-9);
  }
}

// Cross-hatches of a square of four lines, in the model of a part without
// drawings and on a drawing, at a distance that gives it many hatch lines,
// one or none: each reads back as a pattern dimension drawn with its hatch
// lines, with its boundary lines as datums and its angle and distance,
// every other change one of the table's; a second trip makes it a
// crosshatch of those lines at that angle and distance again, and changes
// nothing.
TEST_F(Nx_round_trip, ACrossHatchReadsBackAsAPatternDimensionOfItsLines) {
  struct Case {
    double angle, offset;
    int lines;  // hatch lines across the square
  } cases[] = {{std::atan(1.0), 1, 15}, {0, 8, 1}, {0, 30, 0}};
  for (const Case& k : cases)
    for (const bool on_drawing : {false, true}) {
      SCOPED_TRACE(std::string(on_drawing ? "on a drawing" : "in the model") + ", distance " + std::to_string(k.offset));
      const std::string folder =
          temp_path(std::string(on_drawing ? "hatch_d" : "hatch_m") + std::to_string(static_cast<int>(k.offset)));
      std::filesystem::create_directory(folder);
      Test_block b;
      b.add(GCO_DESIGN, create_design(-1, "HATCH"));
      Slot_spec spec;
      if (on_drawing) {
        Slot_spec drawing;
        drawing.he_id = 40;
        b.add(GCO_DRAWING,
              create_drawing(DRAWING_MODE_VALUES, "SHEET1", 1, 1.0, 0.0, 0.0, 430.0, 317.0, 1.0, 0, nullptr, 0, nullptr,
                             0, nullptr, 1700000000, 1700000000),
              drawing);
        spec.realm = 'd';
      }
      const double sides[4][6] = {{1, 1, 0, 11, 1, 0}, {11, 1, 0, 11, 11, 0}, {11, 11, 0, 1, 11, 0}, {1, 11, 0, 1, 1, 0}};
      std::vector<int> members;
      for (const auto& side : sides) {
        const int id = b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, side, 304), spec);
        if (on_drawing) b[id].header->realm_id = 1;
        members.push_back(b[id].he_id);
      }
      X_HATCH* x = create_xhatch(0);
      x->hatch_type = 2;
      x->nbnds = 1;
      x->nbnd_graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
      x->nbnd_graphics[0] = 4;
      x->nents = 4;
      x->ent_list = static_cast<int*>(gco_calloc(4, sizeof(int)));
      for (int m = 0; m < 4; ++m) x->ent_list[m] = members[static_cast<std::size_t>(m)];
      x->angle = k.angle;
      x->offset = k.offset;
      x->tolerance = 0.5;
      const int hatch = b.add(GCO_X_HATCH, x, spec);
      if (on_drawing) b[hatch].header->realm_id = 1;
      nxtrip::Trip first;
      ASSERT_EQ(nxtrip::run_block_trip(*b.block(), folder, "hatch", nxtrip::reads_everything(), first), 0)
          << first.write_log << first.read_log;
      const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), all_changes());
      expect_none(c.unexplained, "first trip");
      EXPECT_EQ(c.count_out.count(GCO_X_HATCH), 0u);
      ASSERT_EQ(c.count_out.at(GCO_DIMENSION2), 1);
      EXPECT_TRUE(explained(c, GCO_X_HATCH, "type"));
      ASSERT_TRUE(first.out_of.count(hatch));
      const auto* read = static_cast<const DIMENSION2*>(first.out.slot(first.out_of.at(hatch))->entity);
      EXPECT_EQ(read->ngraphics, k.lines);
      EXPECT_EQ(read->ndatum, 4);
      // The crosshatch lies in the plane of its plane coordinates, whose
      // matrix NX answers.
      EXPECT_EQ(first.read_log.find("Failure to obtain 3D drafting object matrix"), std::string::npos)
          << first.read_log;
      nxtrip::Trip second;
      EXPECT_EQ(nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2"), 0)
          << second.write_log << second.read_log;
      expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
    }
}

// The shipped sample of drawing dimensions (linear, radius and angular
// dimensions with and without datums, labels, a composite GD&T frame,
// notes, a symbol on a drawing view): every change of the first trip is
// one of the table's, and a second trip changes nothing.
TEST_F(Nx_round_trip, TheDrawingDimensionsSampleReachesAFixedPoint) {
  const std::string folder = temp_path("drawing_dims");
  std::filesystem::create_directory(folder);
  std::vector<nxtrip::Allowed_change> allowed = nxtrip::model_changes();
  const std::vector<nxtrip::Allowed_change> drafting = nxtrip::drafting_changes();
  allowed.insert(allowed.end(), drafting.begin(), drafting.end());
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_trip(std::string(GCV_TEST_DATA_DIR) + "/nx_write/drawing_dims.gco", folder,
                             nxtrip::reads_everything(), first),
            0)
      << first.write_log << first.read_log;
  const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), allowed);
  expect_none(c.unexplained, "first trip");
  EXPECT_EQ(c.count_out.at(GCO_DIMENSION2), c.count_in.at(GCO_DIMENSION2));
  ASSERT_EQ(nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2"), 0)
      << second.write_log << second.read_log;
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
  expect_views_written(second);
}

}  // namespace

namespace {

// The shipped notes: texts (named and coloured, long, on the sheet, in
// Kanji), model and drawing notes, a Kanji and a Chinese note on the
// drawing.  The Kanji text comes back in KANJ at the height of its note;
// the Kanji and Chinese texts come back in UTF-8, which the second trip
// writes as the same characters.
TEST_F(Nx_round_trip, TheNotesSampleReachesAFixedPoint) {
  nxtrip::Trip first;
  const nxtrip::Comparison c = expect_fixed_point(std::string(GCV_TEST_DATA_DIR) + "/nx_write/notes.gco",
                                                  temp_path("notes"), nxtrip::reads_everything(), all_changes(), first);
  EXPECT_EQ(c.count_in.at(GCO_DIMENSION2) + c.count_in.at(GCO_TEXT) + 1, c.count_out.at(GCO_DIMENSION2))
      << "a note of each, two of the long text";
  EXPECT_TRUE(explained(c, GCO_TEXT, "height"));
  EXPECT_TRUE(explained(c, GCO_DIMENSION2, "text.font_name"));
  EXPECT_TRUE(explained(c, GCO_TEXT, "chars"));
  EXPECT_TRUE(explained(c, GCO_DIMENSION2, "chars"));
}

// The samples of one entity each (a model view, a drawing view, a view's
// dimension) hold it in a slot marked unused: the write says so and makes
// no part.  In use, in a block with what it stands on (a DESIGN, its
// drawing and view), it comes back; the model view also when the read
// reads model views without drawings.
TEST_F(Nx_round_trip, OneEntitySamplesAreRefusedAsUnusedAndComeBackInUse) {
  struct Case {
    const char* sample;
    bool drawing, view;  // what it stands on
    bool all_views;      // written with all_views
    unsigned back;       // of its kind read back
  } cases[] = {{"view3d_v3.gco", false, false, true, 1},
               {"view_v1.gco", true, false, true, 1},
               {"view_v1.gco", true, false, false, 0},
               {"dimension2_v7.gco", true, true, true, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.sample) + (k.all_views ? " all_views" : ""));
    const std::string folder = temp_path(std::string("one_") + k.sample + (k.all_views ? "_all" : ""));
    std::filesystem::create_directories(folder);
    const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/" + k.sample;
    nxtrip::Trip refused;
    EXPECT_NE(nxtrip::run_trip(sample, folder, nxtrip::reads_everything(), refused), 0);
    EXPECT_EQ(refused.write_exit, 4);
    EXPECT_NE(refused.write_log.find("no slot of the block is in use: 1 marked unused (source id below 0)"),
              std::string::npos)
        << refused.write_log;

    GCO_block_struct loaded{};
    ASSERT_EQ(load_gco_file(sample.c_str(), &loaded), 1);
    Test_block b;
    b.add(GCO_DESIGN, create_design(-1, "ONE"));
    const int type = gco_dispatch_type(loaded.gco_data[0].header->entity_type);
    if (k.drawing) {
      // The view of view_v1 names drawing 70, number 7; the dimension of
      // dimension2_v7 stands in view number 3.
      Slot_spec spec;
      spec.he_id = 70;
      const int views[] = {k.view ? 80 : 90};
      b.add(GCO_DRAWING,
            create_drawing(DRAWING_MODE_VALUES, "SHEET7", 7, 1.0, 0.0, 0.0, 420.0, 297.0, 1.0, 1, views, 0, nullptr, 0,
                           nullptr, 1700000000, 1700000000),
            spec);
    }
    if (k.view) {
      const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      Slot_spec spec;
      spec.realm = 'd';
      spec.he_id = 80;
      const int id = b.add(GCO_VIEW,
                           create_view(VIEW_MODE_VALUES, "FRONT", 3, 70, 20.0, 20.0, 220.0, 220.0, -500.0, 500.0, 1.0,
                                       1.0, 100.0, 100.0, m, 0, nullptr, 0, nullptr),
                           spec);
      b[id].header->realm_id = 7;
    }
    const int id = b.add_empty();
    ASSERT_EQ(copy_gco_data_entity(loaded.gco_data, 0, b.slots(), id), 0);
    b[id].he_id = 90;
    free_gco_block(&loaded);
    const std::string in_use = folder + "/in_use.gco";
    ASSERT_EQ(put_gco(in_use.c_str(), 0, b.slots(), b.count()), 0);
    // A view that shows nothing is made only with all_views (else it is
    // lost on both trips); a part of model views alone is read for them
    // without drafting too.
    nxtrip::Keywords keywords = nxtrip::reads_everything();
    if (k.all_views) keywords.write.push_back("all_views");
    if (!k.drawing) keywords.read = {"read_views", "read_pmi", "read_gdt"};
    nxtrip::Trip first;
    const nxtrip::Comparison c = expect_fixed_point(in_use, folder, keywords, all_changes(), first);
    EXPECT_EQ(c.count_out.count(type), k.back) << gco_type_name(type);
  }
}

}  // namespace

namespace {

// With assoc the sample's dimensions on its curves are made associative
// and read back with those curves as datums, each in the view it is
// picked in; those without datums are made on points the writer creates
// for them (blanked, not read back) and come back as dimensions of their
// kind and value without datums, which a second trip makes on points of
// their extension lines in the view the member view read back stands
// for again: the second trip changes nothing.
TEST_F(Nx_round_trip, AssociativeDimensionsStayAssociativeOnASecondTrip) {
  const std::string folder = temp_path("drawing_dims_assoc");
  std::filesystem::create_directories(folder);
  nxtrip::Keywords keywords = nxtrip::reads_everything();
  keywords.write = {"assoc"};
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_trip(std::string(GCV_TEST_DATA_DIR) + "/nx_write/drawing_dims.gco", folder, keywords, first),
            0)
      << first.write_log << first.read_log;
  ASSERT_EQ(nxtrip::run_trip(first.output, folder, keywords, second, "2"), 0) << second.write_log << second.read_log;
  // Every dimension comes back as one, those on points made for them too
  // (the points are not read: their datums go).
  for (int id = 0; id < first.out.data.num_ents; ++id)
    EXPECT_NE(first.out.type(id), 0) << "gco id " << id << " written as no entity\n" << first.read_log;
  // The first trip's dimensions whose datums are curves of the block
  // (named by their gco ids), and the linear and angular ones without.
  std::set<int> on_curves;
  int linear_or_angular = 0;
  for (int id = 0; id < first.out.data.num_ents; ++id) {
    if (first.out.type(id) != GCO_DIMENSION2 || !first.out.slot(id)->entity) continue;
    const auto* d = static_cast<const DIMENSION2*>(first.out.slot(id)->entity);
    bool held = d->ndatum > 0;
    for (int k = 0; k < d->ndatum; ++k) {
      const int e = d->datum[k]->he_id;
      held = held && e >= 0 && e < first.out.data.num_ents &&
             (first.out.type(e) == GCO_STRING || first.out.type(e) == GCO_CONIC);
    }
    if (held) on_curves.insert(id);
    if (d->ndatum == 0 && (d->dim_type == 0 || d->dim_type == 2)) ++linear_or_angular;
  }
  EXPECT_GE(on_curves.size(), 4u) << "the dimensions on the sample's lines and arc";
  EXPECT_EQ(linear_or_angular, 2) << "the linear and the angular dimension on points made for them";
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
}

}  // namespace

namespace {

// The GDT features of a block: per feature its text rows and values.
std::multiset<std::string> gdt_features(const nxtrip::Block& b) {
  std::multiset<std::string> found;
  for (int id = 0; id < b.data.num_ents; ++id) {
    if (b.type(id) != GCO_DIMENSION2 || !b.slot(id)->entity) continue;
    const auto* d = static_cast<const DIMENSION2*>(b.slot(id)->entity);
    if (d->dim_type != 10) continue;
    std::string row = nxtrip::text_rows(*b.slot(id));
    for (int v = 0; v < d->nvals; ++v) row += " " + std::to_string(d->value[v]);
    found.insert(row);
  }
  return found;
}

// The datum targets of a GD&T sample's block written with assoc: each is
// made with its datum only (no note of its label besides), reads back
// with its label, and a second trip writes it again with its number.  The
// control frames, shown by no instance, read back with their
// characteristics, values and material conditions, and a second trip
// makes them again.
TEST_F(Nx_round_trip, DatumTargetsAreWrittenWithTheirDatumsOnBothTrips) {
  const std::string folder = temp_path("gdt_assoc");
  std::filesystem::create_directories(folder);
  Scoped_env env;
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  nxtrip::Keywords keywords = nxtrip::reads_everything();
  keywords.write = {"assoc"};
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_trip(std::string(GCV_TEST_DATA_DIR) + "/nx_write/gdt.gco", folder, keywords, first), 0)
      << first.write_log << first.read_log;
  // The second trip's write meets errors of its own ("Error 3 erasing
  // dimension ... from view", a solid's "Write errors number 1 in GCOXT"):
  // it ends 1, its part written and read back.
  nxtrip::run_trip(first.output, folder, keywords, second, "2");
  ASSERT_EQ(second.write_exit, 1) << second.write_log;
  ASSERT_EQ(second.read_exit, 0) << second.read_log;
  // Every GD&T object pairs with what the read makes of it, and every
  // change of the first trip is one of the table's (the standard header,
  // datums named by their labels, texts without placement, frames of two
  // characteristics made two control frames, a frame's datum letters in
  // its relations, a diameter on two faces made a radius, a size's symbol
  // alone as its text, the multiple datum a subordinate GROUP, the faces'
  // NX tags in "AT-TYPE"); on the second trip only the faces' tags
  // change again.
  std::set<int> gdt;
  for (int id = 0; id < first.in.data.num_ents; ++id)
    if (first.in.type(id) == GCO_GROUP || (first.in.type(id) == GCO_DIMENSION2 && first.in.slot(id)->relations))
      gdt.insert(id);
  EXPECT_EQ(gdt.size(), 7u) << "three datum features, a multiple datum, a frame, two size tolerances";
  for (int id : gdt) EXPECT_TRUE(first.out_of.count(id) || first.in.type(id) == GCO_GROUP) << "gco id " << id;
  const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), all_changes());
  expect_none(c.unexplained, "first trip");
  for (const char* field : {"layer", "sub_type", "name", "text.height", "attribute AT-TYPE#8884", "dim_type", "value[0]",
                            "upper_tol[0]", "lower_tol[0]", "chars", "ntext", "relations", "also made"})
    EXPECT_TRUE(explained(c, GCO_DIMENSION2, field)) << field;
  EXPECT_TRUE(explained(c, GCO_GROUP, "lost"));
  const nxtrip::Comparison again = nxtrip::compare(second, nxtrip::drafting_kinds(), nxtrip::every_trip_changes());
  expect_none(again.unexplained, "second trip");
  EXPECT_TRUE(explained(again, GCO_DIMENSION2, "attribute AT-TYPE#8884"));
  for (const nxtrip::Trip* t : {&first, &second})
    EXPECT_EQ(t->write_log.find("DIMENSION2 entities were not written"), std::string::npos)
        << "the GD&T objects made are not named as left unwritten\n" << t->write_log;
  for (const nxtrip::Trip* t : {&first, &second}) {
    SCOPED_TRACE(t->output);
    // dim_type of each read DIMENSION2 whose text reads "C1".
    std::vector<int> labelled;
    for (int id = 0; id < t->out.data.num_ents; ++id)
      if (t->out.type(id) == GCO_DIMENSION2 && t->out.slot(id)->entity &&
          nxtrip::text_rows(*t->out.slot(id)) == "C1")
        labelled.push_back(static_cast<const DIMENSION2*>(t->out.slot(id)->entity)->dim_type);
    EXPECT_EQ(labelled, std::vector<int>{12}) << t->read_log;
    EXPECT_EQ(t->write_log.find("Error Creating UG 3D note"), std::string::npos) << t->write_log;
  }
  // The composite frame of two parallelism frames (maximum material on
  // the first), the perpendicularity frame (least material), the two size
  // tolerances (the diameter on two faces made a radius).
  const std::multiset<std::string> frames = gdt_features(first.out);
  EXPECT_EQ(frames, (std::multiset<std::string>{"<161>0.1<167>\n<161>0.05 0.100000 0.050000",
                                                 "<152>0.2<168> 0.200000", "<131> 30.000000", "R 5.000000"}));
  EXPECT_EQ(gdt_features(second.out), frames);
}

}  // namespace

namespace {

// Without assoc the solid's faces are not named in NX, so no GD&T object
// can be made on them: the datum features, as the frames, are written by
// the dimension writers and come back as notes of their labels, on both
// trips.
TEST_F(Nx_round_trip, DatumFeaturesWithoutFacesInNxComeBackAsNotesOfTheirLabels) {
  const std::string folder = temp_path("gdt_plain");
  std::filesystem::create_directories(folder);
  Scoped_env env;
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  nxtrip::Trip first, second;
  // Without "assoc" the sample's datum features find no faces ("Error :
  // Failure to identify tolerance feature for gco id 69"): each write ends
  // 1, its part written and read back.
  nxtrip::run_trip(std::string(GCV_TEST_DATA_DIR) + "/nx_write/gdt.gco", folder, nxtrip::reads_everything(), first);
  ASSERT_EQ(first.write_exit, 1) << first.write_log;
  EXPECT_NE(first.write_log.find("Failure to identify tolerance feature"), std::string::npos) << first.write_log;
  ASSERT_EQ(first.read_exit, 0) << first.read_log;
  nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2");
  ASSERT_EQ(second.read_exit, 0) << second.read_log;
  for (const nxtrip::Trip* t : {&first, &second}) {
    SCOPED_TRACE(t->output);
    std::multiset<std::string> labels;
    for (int id = 0; id < t->out.data.num_ents; ++id)
      if (t->out.type(id) == GCO_DIMENSION2 && t->out.slot(id)->entity) {
        const std::string rows = nxtrip::text_rows(*t->out.slot(id));
        if (rows.size() == 1) labels.insert(rows);
      }
    EXPECT_EQ(labels, (std::multiset<std::string>{"A", "B", "C"})) << t->write_log;
  }
}

}  // namespace

namespace {

// The CATIA V4 drafting sample through cvfil_gcv: its cross-hatch, whose
// triangle is narrower than the distance of its lines (no line on the
// first sheet, one on the second, where its view is used again), comes
// back as a pattern dimension on its boundary lines, which a second trip
// makes a crosshatch at the same angle and distance again; the modelling
// view of its drawing view comes back with its axes; every change of the
// first trip is one of the table's but the placement of the view turned on
// its sheet (its extents and model origin: a drawing view is made without
// its angle on the sheet), and the second trip changes nothing.
TEST_F(Nx_round_trip, TheCatiaDraftingSampleChangesNothingOnASecondTrip) {
  const std::string folder = temp_path("catia_drafting");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/drafts.mask") << "ON DRA\n";
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model";
  const Folder_run read = run_in_folder(CVFIL_GCV_PATH, folder, folder + "/screen.txt",
                                        {model, "drafting.gco", "mask", "drafts.mask", "progress_file", "c4.log"}, folder);
  ASSERT_EQ(read.status, 0) << read.screen;
  nxtrip::Trip first, second;
  ASSERT_EQ(nxtrip::run_trip(folder + "/drafting.gco", folder, nxtrip::reads_everything(), first), 0)
      << first.write_log << first.read_log;
  const nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), all_changes());
  for (const nxtrip::Difference& d : c.unexplained)
    if (!(d.kind == GCO_VIEW && (d.field.rfind("extents.", 0) == 0 || d.field.rfind("model_origin.", 0) == 0)))
      ADD_FAILURE() << "first trip: " << nxtrip::describe(d);
  for (const char* field : {"chars", "text.orient[0][1]", "new"})
    EXPECT_TRUE(explained(c, field == std::string("new") ? GCO_STRING : GCO_DIMENSION2, field)) << field;
  ASSERT_EQ(nxtrip::run_trip(first.output, folder, nxtrip::reads_everything(), second, "2"), 0)
      << second.write_log << second.read_log;
  expect_none(nxtrip::compare(second, nxtrip::drafting_kinds(), {}).unexplained, "second trip");
  expect_views_written(second);
  for (const nxtrip::Trip* t : {&first, &second}) {
    SCOPED_TRACE(t->output);
    std::vector<int> hatches;  // their lines
    for (int id = 0; id < t->out.data.num_ents; ++id)
      if (t->out.type(id) == GCO_DIMENSION2 && t->out.slot(id)->entity) {
        const auto* d = static_cast<const DIMENSION2*>(t->out.slot(id)->entity);
        if (d->dim_type != 17) continue;
        EXPECT_EQ(d->ndatum, 3);
        ASSERT_EQ(d->nvals, 1);
        EXPECT_NEAR(d->value[0], 4.762, 1e-9);
        hatches.push_back(d->ngraphics);
      }
    EXPECT_EQ(hatches, (std::vector<int>{0, 1}));
  }
}

}  // namespace
