// The drafting sample's drawing records through a CATIA V4 draft and back:
// read with its drafts, written with "draft", read again.  Each record
// comes back as the draft pass writes it: a drawing as a draft of its own
// view, a background view and its views (beside the start draft every
// model holds), a view field by field, a loose dimension as an arrow of
// each terminator symbol, a text of each sub-text and the lines and arcs
// no symbol draws; a hatch only with "draw_symbols".  What the pass leaves
// out is named with its count and counted as an error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/masks.h"
#include "catia4/write/drafting/draft_pass.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/record_compare.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model"; }

bool live(const HEntity_definition& s, int type) {
  return s.he_id >= 0 && s.header != nullptr && s.entity != nullptr && s.header->entity_type == type;
}

int count_of(const GCO_block_struct& b, int type) {
  int n = 0;
  for (int i = 0; i < b.num_ents; ++i) n += live(b.gco_data[i], type) ? 1 : 0;
  return n;
}

const HEntity_definition* read_slot(const GCO_block_struct& b, int id, int type) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].he_id == id && live(b.gco_data[i], type)) return &b.gco_data[i];
  return nullptr;
}

const VIEW* view_numbered(const GCO_block_struct& b, int number) {
  for (int i = 0; i < b.num_ents; ++i)
    if (live(b.gco_data[i], GCO_VIEW) && static_cast<const VIEW*>(b.gco_data[i].entity)->number == number)
      return static_cast<const VIEW*>(b.gco_data[i].entity);
  return nullptr;
}

std::string name_of(const VIEW* v) { return v && v->name ? v->name : ""; }

// The arrow element of a terminator symbol (its code, 0 none) and the
// share of the symbol's length its size takes, as the dimension writer
// chooses them.
int terminator_code(int type, int sub_type, double& factor) {
  factor = 1;
  switch (type) {
    case 1: return sub_type == 2 ? 1 : sub_type == 3 ? 2 : sub_type == 4 ? 6 : 5;
    case 2: case 7: return 12;
    case 3: factor = 0.25; return 9;
    case 4: return sub_type == 2 ? 7 : sub_type == 3 ? 9 : sub_type == 5 ? 10 : 8;
    case 5: return sub_type == 3 ? 4 : 3;
    case 6: return 11;
    default: return 0;
  }
}

// The terminator symbol the model read makes of an arrow element of the
// code (its subtype is the code + 10): type and sub type.
std::pair<int, int> read_terminator(int code) {
  static const std::pair<int, int> by_subtype[12] = {{1, 2}, {1, 3}, {1, 1}, {1, 1}, {1, 1}, {1, 4},
                                                     {4, 2}, {4, 4}, {4, 3}, {4, 5}, {6, 0}, {7, 0}};
  return by_subtype[code - 1];
}

std::string characters_of(const Gco_dim2_stxt& t) {
  std::string out;
  for (int c = 0; t.string && t.string->gco_chars && c < t.string->nchars; ++c)
    out.push_back(static_cast<char>(t.string->gco_chars[c]));
  return out;
}

double degrees_apart(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::fmin(d, 360 - d);
}

// A model point's two coordinates along the rows of a view.
std::vector<double> in_plane(const std::vector<double>& points, const double (&rows)[3][3]) {
  std::vector<double> out;
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3)
    for (int r = 0; r < 2; ++r)
      out.push_back(rows[r][0] * points[i] + rows[r][1] * points[i + 1] + rows[r][2] * points[i + 2]);
  return out;
}

class Drafting_round_trip : public Catia4_write_test {
 protected:
  void TearDown() override {
    free_gco_block(&first_);
    free_gco_block(&second_);
    entity_masks.classes[MASK_DIMENSION] = 1;
    Catia4_write_test::TearDown();
  }
  void read_sample() {
    free_gco_block(&first_);
    reset_drawing_numbers();
    ASSERT_EQ(c4rt::read_back(sample_path(), first_, true), 0);
  }
  // The first block written with "draft" (and the symbol mode) and read
  // again; the write's progress text in log_.
  void trip(int symbols) {
    free_gco_block(&second_);
    open_progress();
    c4rt::Options options;
    options.drafts = true;
    options.draw_symbols = symbols;
    reset_drawing_numbers();
    ASSERT_EQ(c4rt::write_and_read(first_, temp_path("drafting.model"), options, second_), 0);
    errors_ = last_write_counts().errors;
    log_ = progress_text();
  }
  GCO_block_struct first_{nullptr, 0, 0, 1}, second_{nullptr, 0, 0, 1};
  std::string log_;
  int errors_ = 0;
};

// Each drawing comes back as a draft of its name holding its own view, the
// background view and its views in block order; each view with its
// name, scale, placement, orientation, clipping box and layer mask (its
// angle turned into its rows and its translation its origin's).  The
// sample's "*DRAFT", the start draft of the model that it was written as,
// goes into the start draft every written model holds.
TEST_F(Drafting_round_trip, DrawingsComeBackAsDraftsOfTheirViews) {
  read_sample();
  trip(0);
  ASSERT_GT(count_of(first_, GCO_DRAWING), 1);
  int drawings = 0, views = 0, start_drafts = 0;
  for (int d = 0; d < first_.num_ents; ++d) {
    const HEntity_definition& s = first_.gco_data[d];
    if (!live(s, GCO_DRAWING)) continue;
    const DRAWING& drawing = *static_cast<const DRAWING*>(s.entity);
    SCOPED_TRACE(drawing.name);
    ++drawings;
    // The drawing is paired with its draft's own view.
    const HEntity_definition* own = read_slot(second_, s.tg_id, GCO_VIEW);
    ASSERT_NE(own, nullptr);
    const int draft_id = static_cast<const VIEW*>(own->entity)->drawing_id;
    const HEntity_definition* draft = read_slot(second_, draft_id, GCO_DRAWING);
    ASSERT_NE(draft, nullptr);
    const DRAWING& back = *static_cast<const DRAWING*>(draft->entity);
    EXPECT_EQ(std::string(back.name), draft_name_of(drawing.name, drawing.number));
    if (std::string(drawing.name) == "*DRAFT") {
      // The sample's start draft goes into the start draft of the model,
      // its view the start view.
      ++start_drafts;
      ASSERT_EQ(back.view_count, 1);
      EXPECT_EQ(back.view_ids[0], s.tg_id);
      views += drawing.view_count;
      continue;
    }
    ASSERT_EQ(back.view_count, drawing.view_count + 2);
    EXPECT_EQ(back.view_ids[0], s.tg_id);
    // Field by field, its number (the read's counter) and views aside.
    DRAWING expected = drawing;
    expected.number = back.number;
    expected.view_count = back.view_count;
    expected.view_ids = back.view_ids;
    Differences drawing_diff;
    compare_drawing(&expected, &back, drawing_diff);
    EXPECT_TRUE(drawing_diff.empty()) << drawing_diff.joined();
    // The drawing's views in block order after the two of the draft.
    int k = 2;
    for (int v = 0; v < first_.num_ents; ++v) {
      const HEntity_definition& vs = first_.gco_data[v];
      if (!live(vs, GCO_VIEW)) continue;
      bool listed = false;
      for (int j = 0; j < drawing.view_count; ++j) listed = listed || drawing.view_ids[j] == vs.he_id;
      if (!listed) continue;
      ++views;
      const VIEW& view = *static_cast<const VIEW*>(vs.entity);
      SCOPED_TRACE(view.name);
      ASSERT_LT(k, back.view_count);
      EXPECT_EQ(back.view_ids[k++], vs.tg_id);
      const HEntity_definition* r = read_slot(second_, vs.tg_id, GCO_VIEW);
      ASSERT_NE(r, nullptr);
      const VIEW& read = *static_cast<const VIEW*>(r->entity);
      VIEW expected = view;
      expected.number = read.number;
      expected.drawing_id = draft_id;
      expected.draw_angle = 0;
      expected.draw_tr[0] = view.model_origin.x;
      expected.draw_tr[1] = view.model_origin.y;
      // The rows of a view written turned come back as their unit vectors.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          if (std::fabs(expected.model_to_draw[row][col] - read.model_to_draw[row][col]) < 1e-12)
            expected.model_to_draw[row][col] = read.model_to_draw[row][col];
      Differences diff;
      compare_view(&expected, &read, diff);
      EXPECT_TRUE(diff.empty()) << diff.joined();
      EXPECT_EQ(r->header->visible, vs.header->visible);
    }
  }
  EXPECT_EQ(start_drafts, 1);
  EXPECT_EQ(count_of(second_, GCO_DRAWING), drawings);
  EXPECT_EQ(count_of(second_, GCO_VIEW), count_of(first_, GCO_VIEW) + 2 * (drawings - start_drafts));
  EXPECT_EQ(views, count_of(first_, GCO_VIEW));
}

// A loose dimension comes back as the elements its writer makes: per
// terminator symbol two hidden points and an arrow at its tip, of the
// shape its code reads as, of its length; per sub-text a text of its
// characters at its height; per graphics line or arc that no symbol draws
// (a draw arrow's line is its arrow's shaft) a line or arc of the view.  The counts of
// drawing entities after the trip are those the elements make.
TEST_F(Drafting_round_trip, LooseDimensionsComeBackAsTheirArrowsTextsLinesAndArcs) {
  read_sample();
  trip(0);
  int arrows = 0, texts = 0, lines = 0, arcs = 0;
  std::vector<const HEntity_definition*> back;
  for (int i = 0; i < second_.num_ents; ++i)
    if (live(second_.gco_data[i], GCO_DIMENSION2)) back.push_back(&second_.gco_data[i]);
  std::vector<const HEntity_definition*> strings;
  for (int i = 0; i < second_.num_ents; ++i)
    if (live(second_.gco_data[i], GCO_STRING) && second_.gco_data[i].header->realm == 'v')
      strings.push_back(&second_.gco_data[i]);
  for (int i = 0; i < first_.num_ents; ++i) {
    const HEntity_definition& s = first_.gco_data[i];
    if (!live(s, GCO_DIMENSION2) || s.header->realm != 'v') continue;
    const DIMENSION2& d = *static_cast<const DIMENSION2*>(s.entity);
    SCOPED_TRACE(testing::Message() << "dimension " << i);
    const VIEW* view = view_numbered(first_, s.header->realm_id);
    ASSERT_NE(view, nullptr);
    std::vector<char> drawn(static_cast<std::size_t>(d.ngraphics), 0);
    for (int k = 0; k < d.nsymbols; ++k) {
      const Gco_dim2_term_symbol& t = *d.term_symbols[k];
      double factor = 1;
      const int code = terminator_code(t.type, t.sub_type, factor);
      if (code == 0) continue;
      for (int g = 0; g < t.ngraphics; ++g) drawn[static_cast<std::size_t>(t.graphics[g])] = 1;
      if (d.dim_type == 21 && d.nsymbols == 1 && d.ngraphics == 1 && d.graphics[0]->sub_type == 0 &&
          std::hypot(d.graphics[0]->dim_graphics.dim_line.end.x - t.position.x,
                     d.graphics[0]->dim_graphics.dim_line.end.y - t.position.y) < 1e-9)
        drawn[0] = 1;
      ++arrows;
      int found = 0;
      for (const HEntity_definition* r : back) {
        const DIMENSION2& e = *static_cast<const DIMENSION2*>(r->entity);
        if (e.dim_type != 21 || e.nsymbols != 1) continue;
        const Gco_dim2_term_symbol& u = *e.term_symbols[0];
        if (std::hypot(u.position.x - t.position.x, u.position.y - t.position.y) > 1e-9 ||
            degrees_apart(u.angle, t.angle) > 1e-6)
          continue;
        ++found;
        const std::pair<int, int> shape = read_terminator(code);
        EXPECT_EQ(u.type, shape.first);
        if (shape.second != 0) {
          EXPECT_EQ(u.sub_type, shape.second);
        }
        EXPECT_NEAR(u.length, factor * t.length, 1e-5 * t.length);
        EXPECT_EQ(r->header->layer_number, s.header->layer_number);
        EXPECT_EQ(name_of(view_numbered(second_, r->header->realm_id)), name_of(view));
      }
      EXPECT_EQ(found, 1) << "arrow " << k;
    }
    for (int k = 0; k < d.ntext; ++k) {
      const Gco_char_block2& text = *d.text[k];
      ASSERT_EQ(text.frame, nullptr);
      ASSERT_EQ(text.score, nullptr);
      for (int j = 0; j < text.nstxt; ++j) {
        const Gco_dim2_stxt& st = *text.stxt[j];
        ASSERT_EQ(st.frame, nullptr);
        ASSERT_EQ(st.score, nullptr);
        const std::string chars = characters_of(st);
        ASSERT_LE(chars.size(), 132u);
        if (chars.empty()) continue;
        ++texts;
        int found = 0;
        for (const HEntity_definition* r : back) {
          const DIMENSION2& e = *static_cast<const DIMENSION2*>(r->entity);
          if (e.dim_type != 9 || e.ntext != 1 || e.text[0]->nstxt != 1 || characters_of(*e.text[0]->stxt[0]) != chars)
            continue;
          if (std::fabs(e.text[0]->stxt[0]->params.height - st.params.height) > 1e-5) continue;
          ++found;
          EXPECT_EQ(r->header->layer_number, s.header->layer_number);
        }
        EXPECT_GE(found, 1) << chars;
      }
    }
    for (int g = 0; g < d.ngraphics; ++g) {
      const Gco_dim_graphics& item = *d.graphics[g];
      if (drawn[static_cast<std::size_t>(g)]) continue;
      if (item.sub_type == 1) ++arcs;
      if (item.sub_type != 0) continue;
      const Gco_line2d& l = item.dim_graphics.dim_line;
      if (std::hypot(l.end.x - l.start.x, l.end.y - l.start.y) <= 0.001) continue;
      ++lines;
      int found = 0;
      for (const HEntity_definition* r : strings) {
        const VIEW* v = view_numbered(second_, r->header->realm_id);
        if (v == nullptr || name_of(v) != name_of(view)) continue;
        const std::vector<double> p = in_plane(c4rt::entity_samples(*r), v->model_to_draw);
        if (p.size() < 4) continue;
        const double a[2] = {p[0], p[1]}, b[2] = {p[p.size() - 2], p[p.size() - 1]};
        const bool same = std::hypot(a[0] - l.start.x, a[1] - l.start.y) < 1e-6 &&
                          std::hypot(b[0] - l.end.x, b[1] - l.end.y) < 1e-6;
        const bool reversed = std::hypot(b[0] - l.start.x, b[1] - l.start.y) < 1e-6 &&
                              std::hypot(a[0] - l.end.x, a[1] - l.end.y) < 1e-6;
        if (same || reversed) ++found;
      }
      EXPECT_GE(found, 1) << "line " << g;
    }
  }
  ASSERT_GT(arrows, 0);
  ASSERT_GT(texts, 0);
  ASSERT_GT(lines, 0);
  // The drawing entities after the trip: what the elements read as.
  EXPECT_EQ(count_of(second_, GCO_DIMENSION2), arrows + texts);
  EXPECT_EQ(count_of(second_, GCO_STRING), count_of(first_, GCO_STRING) + lines);
  EXPECT_EQ(count_of(second_, GCO_CONIC), count_of(first_, GCO_CONIC) + arcs);
  EXPECT_EQ(count_of(second_, GCO_POINT), count_of(first_, GCO_POINT) + 2 * arrows);
  EXPECT_EQ(count_of(second_, GCO_X_HATCH), 0);
}

// The hatch goes out only as a symbol: without "draw_symbols" it is named
// once as not written and counted as an error, with it the run writes
// everything; the dimensions the drawing pass writes are never named.
TEST_F(Drafting_round_trip, OnlyWhatIsLeftOutIsNamedAndCounted) {
  const std::string hatch =
      "Warning: 1 GCO X_HATCH in a drawing entities were not written: cross-hatchings are written as symbols";
  struct Case {
    int symbols;
    bool hatch_named;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.symbols);
    read_sample();
    ASSERT_EQ(count_of(first_, GCO_X_HATCH), 1);
    trip(c.symbols);
    EXPECT_EQ(log_.find("DIMENSION2 in a drawing"), std::string::npos) << log_;
    EXPECT_EQ(log_.find(hatch) != std::string::npos, c.hatch_named) << log_;
    EXPECT_EQ(log_.find(hatch), log_.rfind(hatch));
    EXPECT_EQ(errors_, c.hatch_named ? 1 : 0) << log_;
  }
}

// A dimension of a view that no written drawing holds, and one of a
// drawing not written, are named as such; with the dimension mask off
// nothing of the drawings' dimensions and hatches is written or named.
TEST_F(Drafting_round_trip, DrawingEntitiesNoDraftHoldsAreNamed) {
  struct Case {
    char realm;
    int realm_id;
    bool dimensions_masked;
    const char* named;  // empty: nothing named
    int errors;
    int symbols;  // 1: the hatch goes out as a symbol
  };
  const std::string none = "no drawing written holds them";
  for (const Case& c : {Case{'v', 99, false, "Warning: 1 GCO DIMENSION2 in a drawing", 1, 1},
                        Case{'d', 99, false, "Warning: 1 GCO DIMENSION2 in a drawing", 1, 1},
                        Case{'v', 99, true, "", 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.realm << " " << c.realm_id << " " << c.dimensions_masked);
    read_sample();
    int moved = -1;
    for (int i = 0; i < first_.num_ents && moved < 0; ++i)
      if (live(first_.gco_data[i], GCO_DIMENSION2)) moved = i;
    ASSERT_GE(moved, 0);
    first_.gco_data[moved].header->realm = c.realm;
    first_.gco_data[moved].header->realm_id = c.realm_id;
    entity_masks.classes[MASK_DIMENSION] = c.dimensions_masked ? 0 : 1;
    trip(c.symbols);
    entity_masks.classes[MASK_DIMENSION] = 1;
    EXPECT_LE(first_.gco_data[moved].tg_id, 0);
    if (*c.named) {
      const std::size_t at = log_.find(c.named);
      ASSERT_NE(at, std::string::npos) << log_;
      EXPECT_EQ(log_.compare(log_.find(": ", at + 9) + 2, none.size(), none), 0) << log_;
    } else {
      EXPECT_EQ(log_.find(none), std::string::npos) << log_;
      EXPECT_EQ(log_.find("X_HATCH"), std::string::npos) << log_;
      EXPECT_EQ(count_of(second_, GCO_DIMENSION2), 0);
    }
    EXPECT_EQ(errors_, c.errors) << log_;
  }
}

// A drawing line too short to be written is reported by its writer and
// counted as an error of the run, as a model line is.
TEST_F(Drafting_round_trip, ADrawingLineThatFailsCountsAnError) {
  for (bool short_line : {false, true}) {
    SCOPED_TRACE(short_line);
    read_sample();
    int line = -1;
    for (int i = 0; i < first_.num_ents && line < 0; ++i)
      if (live(first_.gco_data[i], GCO_STRING) && first_.gco_data[i].header->realm == 'v') line = i;
    ASSERT_GE(line, 0);
    STRING& s = *static_cast<STRING*>(first_.gco_data[line].entity);
    ASSERT_GE(s.sections[0].npoints, 2);
    if (short_line) s.sections[0].points[1] = s.sections[0].points[0];
    trip(1);
    EXPECT_EQ(errors_, short_line ? 1 : 0) << log_;
    EXPECT_EQ(log_.find("Warning - line length too small") != std::string::npos, short_line) << log_;
    EXPECT_EQ(first_.gco_data[line].tg_id == -4, short_line);
  }
}

}  // namespace
