// The shipped drafting sample: the drafting builder's output byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), read with its drafts, written with
// "draft" and read again: its drafts, views and 2D geometry come back with
// their names, layers and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/masks.h"
#include "catia4/write/records/start_model.h"
#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model"; }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Drafting_sample, ShippedModelIsTheBuildersOutput) {
  const auto built = c4test::File_builder().add(c4test::drafting_sample(c4test::Form::aix)).build();
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    ASSERT_TRUE(c4test::write_file(sample_path(), built));
  }
  EXPECT_EQ(file_bytes(sample_path()), built) << sample_path() << " differs from the builder's output";
}

class Drafting_sample_round_trip : public Catia4_write_test {
 protected:
  void TearDown() override {
    free_gco_block(&first_);
    free_gco_block(&second_);
    Catia4_write_test::TearDown();
  }
  GCO_block_struct first_{nullptr, 0, 0, 1}, second_{nullptr, 0, 0, 1};
};

bool drawing_geometry(const HEntity_definition& s) {
  if (s.header == nullptr || s.entity == nullptr || s.he_id < 0) return false;
  const int t = s.header->entity_type;
  return s.header->realm != 'm' && (t == GCO_POINT || t == GCO_STRING || t == GCO_CONIC || t == GCO_PCURVE);
}

const HEntity_definition* read_slot(const GCO_block_struct& b, int element, int type) {
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].he_id == element && b.gco_data[i].header && b.gco_data[i].header->entity_type == type)
      return &b.gco_data[i];
  return nullptr;
}

std::vector<std::string> names_of(const GCO_block_struct& b, int type) {
  std::vector<std::string> names;
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != type) continue;
    const char* n = type == GCO_DRAWING ? static_cast<const DRAWING*>(s.entity)->name
                                         : static_cast<const VIEW*>(s.entity)->name;
    names.push_back(n ? n : "");
  }
  return names;
}

const VIEW* view_numbered(const GCO_block_struct& b, int number) {
  for (int i = 0; i < b.num_ents; ++i) {
    const HEntity_definition& s = b.gco_data[i];
    if (s.header && s.entity && s.header->entity_type == GCO_VIEW && static_cast<const VIEW*>(s.entity)->number == number)
      return static_cast<const VIEW*>(s.entity);
  }
  return nullptr;
}

// Points (three values each) as their two coordinates along the rows.
std::vector<double> in_plane(const std::vector<double>& points, const double rows[2][3]) {
  std::vector<double> out;
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3)
    for (int r = 0; r < 2; ++r)
      out.push_back(rows[r][0] * points[i] + rows[r][1] * points[i + 1] + rows[r][2] * points[i + 2]);
  return out;
}

TEST_F(Drafting_sample_round_trip, DraftsViewsAndTheirGeometryComeBack) {
  reset_catia4_masks();
  catia4_masks.draft_setting = 2;
  reset_drawing_numbers();
  run_settings.catia4_reader.model = 1;
  ASSERT_EQ(c4test::read_model_file(sample_path(), first_), 0);
  // Samples of the drawing geometry as first read.
  std::vector<int> geometry;
  std::vector<std::vector<double>> samples;
  for (int i = 0; i < first_.num_ents; ++i)
    if (drawing_geometry(first_.gco_data[i])) {
      geometry.push_back(i);
      samples.push_back(c4rt::entity_samples(first_.gco_data[i]));
    }
  ASSERT_FALSE(geometry.empty());
  c4rt::Options options;
  options.drafts = true;
  reset_drawing_numbers();
  ASSERT_EQ(c4rt::write_and_read(first_, temp_path("drafting.model"), options, second_), 0);
  // Every draft and view by its name (the names of drawings and views that
  // the writer made up aside).
  const std::vector<std::string> drafts = names_of(first_, GCO_DRAWING), back = names_of(second_, GCO_DRAWING);
  for (const std::string& name : drafts) {
    if (name.size() < 2) continue;
    EXPECT_NE(std::find(back.begin(), back.end(), name.substr(0, 16)), back.end()) << name;
  }
  const std::vector<std::string> views = names_of(first_, GCO_VIEW), views_back = names_of(second_, GCO_VIEW);
  for (const std::string& name : views) {
    if (!name.empty()) {
      EXPECT_NE(std::find(views_back.begin(), views_back.end(), name), views_back.end()) << name;
    }
  }
  // The drawing geometry: kind, layer and points in the plane of its view
  // (the depth of a view's background plane is not kept).
  for (std::size_t k = 0; k < geometry.size(); ++k) {
    const HEntity_definition& s = first_.gco_data[geometry[k]];
    SCOPED_TRACE(geometry[k]);
    ASSERT_GT(s.tg_id, 0);
    const HEntity_definition* r = read_slot(second_, s.tg_id, s.header->entity_type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->header->layer_number, s.header->layer_number);
    double rows[2][3] = {{1, 0, 0}, {0, 1, 0}};
    if (s.header->realm == 'v') {
      const VIEW* v = view_numbered(first_, s.header->realm_id);
      ASSERT_NE(v, nullptr);
      std::memcpy(rows, v->model_to_draw, sizeof rows);
    }
    const std::vector<double> a = in_plane(samples[k], rows), b = in_plane(c4rt::entity_samples(*r), rows);
    ASSERT_EQ(a.size(), b.size());
    bool same = true, reversed = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
      same = same && std::fabs(a[i] - b[i]) < 1e-6;
      const std::size_t j = a.size() - 2 * (i / 2 + 1) + i % 2;
      reversed = reversed && std::fabs(a[i] - b[j]) < 1e-6;
    }
    EXPECT_TRUE(same || reversed);
  }
}

// The characters of a sub-text.
std::string characters_of(const Gco_dim2_stxt& t) {
  std::string out;
  for (int c = 0; t.string && t.string->gco_chars && c < t.string->nchars; ++c)
    out.push_back(static_cast<char>(t.string->gco_chars[c]));
  return out;
}

std::string dsym_of(const HEntity_definition& s) {
  if (!s.attributes) return "";
  for (int i = 0; i < s.attributes->count; ++i)
    if (s.attributes->items[i].code == 11001 && s.attributes->items[i].values && s.attributes->items[i].values[0].t)
      return s.attributes->items[i].values[0].t;
  return "";
}

std::vector<const HEntity_definition*> slots_of(const GCO_block_struct& b, int type) {
  std::vector<const HEntity_definition*> out;
  for (int i = 0; i < b.num_ents; ++i)
    if (b.gco_data[i].header && b.gco_data[i].entity && b.gco_data[i].he_id >= 0 &&
        b.gco_data[i].header->entity_type == type)
      out.push_back(&b.gco_data[i]);
  return out;
}

double angle_apart(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::fmin(d, 360 - d);
}

// The dimensions, the note and the hatch written with "draft" come back:
// each arrow as a draw arrow at its place and angle of the same shape
// (loose, or with "draw_symbols" exploded from the dimension's symbol),
// each sub-text of a loose dimension as a text of its characters, and
// with "draw_symbols" the hatch's boundary as the lines of its symbol;
// without "draw_symbols" no hatch is written.  A symbol's texts come back
// as texts of the exploded symbol, the sub-texts of one line joined (field
// by field in the symbol tests).
TEST_F(Drafting_sample_round_trip, DimensionsNoteArrowsAndHatchComeBack) {
  for (int symbols : {0, 1, 2}) {
    SCOPED_TRACE(symbols);
    free_gco_block(&first_);
    free_gco_block(&second_);
    reset_catia4_masks();
    catia4_masks.draft_setting = 2;
    reset_drawing_numbers();
    run_settings.catia4_reader.model = 1;
    ASSERT_EQ(c4test::read_model_file(sample_path(), first_), 0);
    c4rt::Options options;
    options.drafts = true;
    options.draw_symbols = symbols;
    reset_drawing_numbers();
    ASSERT_EQ(c4rt::write_and_read(first_, temp_path("drafting.model"), options, second_), 0);
    const std::vector<const HEntity_definition*> dims = slots_of(first_, GCO_DIMENSION2),
                                                 back = slots_of(second_, GCO_DIMENSION2);
    int arrows = 0, texts = 0;
    for (const HEntity_definition* s : dims) {
      const DIMENSION2& d = *static_cast<const DIMENSION2*>(s->entity);
      for (int k = 0; k < d.nsymbols; ++k) {
        const Gco_dim2_term_symbol& t = *d.term_symbols[k];
        ++arrows;
        SCOPED_TRACE(testing::Message() << "arrow at " << t.position.x << " " << t.position.y);
        int found = 0;
        for (const HEntity_definition* r : back) {
          const DIMENSION2& e = *static_cast<const DIMENSION2*>(r->entity);
          if (e.dim_type != 21 || e.nsymbols != 1) continue;
          const Gco_dim2_term_symbol& u = *e.term_symbols[0];
          if (std::fabs(u.position.x - t.position.x) > 1e-9 || std::fabs(u.position.y - t.position.y) > 1e-9 ||
              angle_apart(u.angle, t.angle) > 1e-6)
            continue;
          ++found;
          EXPECT_EQ(u.type, t.type);
          EXPECT_EQ(u.sub_type, t.sub_type);
          EXPECT_EQ(r->header->layer_number, s->header->layer_number);
        }
        EXPECT_EQ(found, 1);
      }
      for (int k = 0; k < d.ntext; ++k)
        for (int j = 0; j < d.text[k]->nstxt; ++j) {
          const std::string chars = characters_of(*d.text[k]->stxt[j]);
          ++texts;
          SCOPED_TRACE(chars);
          int found = 0, within = 0;
          for (const HEntity_definition* r : back) {
            const DIMENSION2& e = *static_cast<const DIMENSION2*>(r->entity);
            if (e.dim_type != 9 || e.ntext != 1 || e.text[0]->nstxt != 1) continue;
            const std::string read = characters_of(*e.text[0]->stxt[0]);
            if (read == chars) ++found;
            if (read.find(chars) != std::string::npos && (symbols == 0 || dsym_of(*r).rfind("SYM", 0) == 0)) ++within;
          }
          if (symbols == 0) {
            EXPECT_GE(found, 1);
          }
          // In a symbol the sub-texts of one line are one text.
          EXPECT_GE(within, 1);
        }
    }
    // Two draw arrows and the seven of the three dimensions; the note's two
    // sub-texts and the nine of the dimensions.
    EXPECT_EQ(arrows, 9);
    EXPECT_EQ(texts, 11);
    // The hatch: its boundary lines as the lines of one symbol.
    const std::vector<const HEntity_definition*> hatches = slots_of(first_, GCO_X_HATCH);
    ASSERT_EQ(hatches.size(), 1u);
    const X_HATCH& h = *static_cast<const X_HATCH*>(hatches[0]->entity);
    std::vector<const HEntity_definition*> lines;
    std::string name;
    // Written once although its view's plane is also a view of the other
    // drawing: one symbol of that name.
    std::vector<std::string> names;
    for (const HEntity_definition* r : slots_of(second_, GCO_STRING)) {
      const std::string n = dsym_of(*r);
      if (n.rfind("SYM", 0) != 0) continue;
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
      if (r->he_id != hatches[0]->tg_id) continue;
      lines.push_back(r);
      EXPECT_TRUE(name.empty() || name == n);
      name = n;
    }
    if (symbols == 0) {
      EXPECT_TRUE(names.empty());
      continue;
    }
    // The symbols with lines: of the note and two of the dimensions (the
    // angle's is of arcs) and of the hatch ("SYM " and the counter); the
    // draw arrow's symbol is its one arrow item, whose shaft its line was;
    // every dimension here is one in either mode.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(name.rfind("SYM", 0), 0u);
    ASSERT_EQ(static_cast<int>(lines.size()), h.ngraphics);
    for (int g = 0; g < h.ngraphics; ++g) {
      const Gco_line2d& l = h.graphics[g]->dim_graphics.dim_line;
      // The symbol's lines are read into the model through their view's
      // plane: back into the plane along the view's rows.
      const HEntity_definition& r = *lines[static_cast<std::size_t>(g)];
      const VIEW* v = view_numbered(second_, r.header->realm_id);
      ASSERT_NE(v, nullptr);
      double rows[2][3];
      std::memcpy(rows, v->model_to_draw, sizeof rows);
      const std::vector<double> p = in_plane(c4rt::entity_samples(r), rows);
      ASSERT_GE(p.size(), 4u);
      const double a[2] = {p[0], p[1]}, b[2] = {p[p.size() - 2], p[p.size() - 1]};
      const bool same = std::hypot(a[0] - l.start.x, a[1] - l.start.y) < 1e-6 &&
                        std::hypot(b[0] - l.end.x, b[1] - l.end.y) < 1e-6;
      const bool reversed = std::hypot(b[0] - l.start.x, b[1] - l.start.y) < 1e-6 &&
                            std::hypot(a[0] - l.end.x, a[1] - l.end.y) < 1e-6;
      EXPECT_TRUE(same || reversed) << g;
    }
  }
}


// The record of the first element of type 202, subtype 2 (the dimension
// standard) of a written model file and its byte offset in the file.
std::vector<unsigned char> dimension_standard(const c4w::Model_file& m, long& offset) {
  for (int p = 1;;) {
    const std::vector<unsigned char> e = m.entry(p);
    if (e.size() < 40) return {};
    const int units = static_cast<int>(c4w::be16(e.data()));
    if (e[4] == 202 && e[5] == 2) {
      const int data = static_cast<int>(c4w::be32(e.data() + 20));
      offset = m.data_start + 8L * (data - 1);
      return m.record(data);
    }
    if (units < 1) return {};
    p += units;
  }
}

// The dimension standard closes every model: the built-in one without a
// start model, the start model's copied with one (here the built-in one
// renamed); the model read opens either and reads the drafts' dimensions.
TEST_F(Drafting_sample_round_trip, TheDimensionStandardIsBuiltInOrTheStartModelsAndBothReadBack) {
  reset_catia4_masks();
  catia4_masks.draft_setting = 2;
  reset_drawing_numbers();
  run_settings.catia4_reader.model = 1;
  ASSERT_EQ(c4test::read_model_file(sample_path(), first_), 0);
  c4rt::Options options;
  options.drafts = true;
  reset_drawing_numbers();
  const std::string built_in = temp_path("built_in.model");
  ASSERT_EQ(c4rt::write_and_read(first_, built_in, options, second_), 0);
  auto dimensions = [](const GCO_block_struct& b) { return slots_of(b, GCO_DIMENSION2).size(); };
  const std::size_t read = dimensions(second_);
  EXPECT_GT(read, 0u);
  c4w::Model_file m;
  ASSERT_TRUE(m.load(built_in));
  long offset = 0;
  const std::vector<unsigned char> standard = dimension_standard(m, offset);
  ASSERT_GT(standard.size(), 40u);
  EXPECT_EQ(std::string(standard.begin() + 24, standard.begin() + 27), "ISO");
  // A start model of that standard renamed.
  std::memcpy(m.bytes.data() + offset + 24, "ANSI", 4);
  const std::string start = temp_path("standard_start.model");
  ASSERT_TRUE(c4test::write_file(start, m.bytes));
  free_gco_block(&second_);
  options.start_model = start;
  reset_drawing_numbers();
  const std::string copied = temp_path("copied.model");
  ASSERT_EQ(c4rt::write_and_read(first_, copied, options, second_), 0);
  close_start_part();
  // (The start model lends its own drafts and their elements as well.)
  EXPECT_GE(dimensions(second_), read);
  c4w::Model_file n;
  ASSERT_TRUE(n.load(copied));
  const std::vector<unsigned char> again = dimension_standard(n, offset);
  ASSERT_EQ(again.size(), standard.size());
  EXPECT_EQ(std::string(again.begin() + 24, again.begin() + 28), "ANSI");
  EXPECT_TRUE(std::equal(again.begin() + 28, again.end(), standard.begin() + 28));
}

}  // namespace
