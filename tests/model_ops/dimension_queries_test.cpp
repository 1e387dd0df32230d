// Queries of the PMI writers on DIMENSION2 entities: toleranced features,
// datum references, tolerance values with material conditions, related
// ids, frame compartments, the length and centre of the graphics, and face
// domain boxes.
#include "model_ops/dimension_queries.h"

#include <memory>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/topology.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);

// A datum as the tests write it: the slot number of the entity it refers to, then the type code
// stored beside it. The cases pair 9 with faces and 8 with edges.
struct Datum {
  int he_id, type;
};

// Everything comes from the gco allocator and is zeroed, so fields the tests leave alone, such as
// dim_point, start at 0. The extra element keeps the request above zero bytes when there are no
// datums.
DIMENSION2* dimension(int dim_type, std::vector<Datum> datums = {}) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->ndatum = static_cast<int>(datums.size());
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(datums.size() + 1, sizeof(Gco_dim_datum*)));
  for (std::size_t i = 0; i < datums.size(); ++i) {
    d->datum[i] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    d->datum[i]->he_id = datums[i].he_id;
    d->datum[i]->type = datums[i].type;
  }
  return d;
}

// The sub-text comes with its string record already made; only the codes are filled in. A code is
// a whole int, so symbols such as 168 or 200 need no encoding.
Gco_dim2_stxt* subtext(std::vector<int> chars) {
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  s->string->nchars = static_cast<int>(chars.size());
  s->string->gco_chars = static_cast<int*>(gco_malloc(sizeof(int) * (chars.size() + 1)));
  for (std::size_t i = 0; i < chars.size(); ++i) s->string->gco_chars[i] = chars[i];
  return s;
}

// Texts given as their sub-texts' character codes.
void set_texts(DIMENSION2* d, std::vector<std::vector<std::vector<int>>> texts) {
  d->ntext = static_cast<int>(texts.size());
  d->text = static_cast<Gco_char_block2**>(gco_calloc(texts.size() + 1, sizeof(Gco_char_block2*)));
  for (std::size_t t = 0; t < texts.size(); ++t) {
    Gco_char_block2* text = create_dimension2_text(0);
    text->nstxt = static_cast<int>(texts[t].size());
    text->stxt =
        static_cast<Gco_dim2_stxt**>(gco_calloc(texts[t].size() + 1, sizeof(Gco_dim2_stxt*)));
    for (std::size_t s = 0; s < texts[t].size(); ++s) text->stxt[s] = subtext(texts[t][s]);
    d->text[t] = text;
  }
}

// The two tolerances differ in size as well as in sign, so a query that swaps upper and lower or
// negates one gives a visibly wrong number: 2.5 gets 2.6 and 2.3.
void set_values(DIMENSION2* d, std::vector<double> values) {
  d->nvals = static_cast<int>(values.size());
  d->value = static_cast<double*>(gco_calloc(values.size() + 1, sizeof(double)));
  d->upper_tol_value = static_cast<double*>(gco_calloc(values.size() + 1, sizeof(double)));
  d->lower_tol_value = static_cast<double*>(gco_calloc(values.size() + 1, sizeof(double)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    d->value[i] = values[i];
    d->upper_tol_value[i] = values[i] + 0.1;
    d->lower_tol_value[i] = values[i] - 0.2;
  }
}

// Takes over a list returned by a query: the ids are copied out first and the list is then
// released with gco_free, so the caller must not use the pointer again.
std::vector<int> take(int* list, int count) {
  std::vector<int> ids(list, list + count);
  gco_free(list);
  return ids;
}

std::vector<int> chars_of(const Gco_dim2_stxt* s) {
  return std::vector<int>(s->string->gco_chars, s->string->gco_chars + s->string->nchars);
}

// Slots 0 to 6: POINT, FACE, FACE, EDGE, CONIC, PCURVE, STRING; the
// dimension under test is added after them.
void add_features(Test_block& block) {
  // The tests refer to these slots by number, so the order is part of the fixture; the faces are 1
  // and 2, the edge 3 and the curves 4 to 6.
  block.add(GCO_POINT, create_point(-1));
  block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 0, 0, 1));
  block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 0, 0, 1));
  block.add(GCO_EDGE, create_edge(0));
  block.add(GCO_CONIC, create_conic(-1));
  block.add(GCO_PCURVE, create_pcurve(-1));
  block.add(GCO_STRING, create_string(-1));
}

}  // namespace

class DimensionQueriesTest : public Gcv_test {};

// The sources are tried in order and the first that yields ids ends the search: relations, then
// face datums, then edges, then curves. Faces and edges may also be reached through a datum that
// names another dimension. The flag is 1 in the cases with a 1025 relation, whether or not ids
// were found.
TEST_F(DimensionQueriesTest, TolerancedFeaturesByTheFirstRuleThatYieldsIds) {
  struct Case {
    const char* name;
    std::vector<RELATION_ITEM> relations;
    std::vector<Datum> datums;
    bool nested;  // datum 0 names a second dimension with the datums given
    std::vector<int> ids;
    int flag;
    int datums_left;
  };
  // datums_left shows which rule alters the dimension: the face rule takes its two datums out of
  // four, while the edge and curve rules leave theirs. A datum needs the right type as well as the
  // right entity, so {1, 5} is not a face, and a negative id is skipped even with type 9.
  const Case cases[] = {
      {"relations",
       {{'r', 1022, 1}, {'r', 1025, 0}, {'r', 1022, 2}},
       {{3, 8}},
       false,
       {1, 2},
       1,
       1},
      {"face datums", {}, {{1, 9}, {3, 8}, {0, 2}, {2, 9}}, false, {1, 2}, 0, 2},
      {"face through a dimension", {}, {{3, 8}, {1, 9}}, true, {1}, 0, 1},
      {"edge through a dimension", {}, {{3, 8}, {4, 6}}, true, {3}, 0, 1},
      {"edge datums", {}, {{4, 6}, {3, 8}, {3, 8}}, false, {3, 3}, 0, 3},
      {"curve datums", {}, {{0, 2}, {4, 6}, {5, 7}, {6, 3}, {1, 5}}, false, {4, 5, 6}, 0, 5},
      {"nothing", {{'r', 1025, 0}}, {{-3, 9}, {0, 2}}, false, {}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_features(block);
    int id;
    if (c.nested) {
      const int inner = block.add(GCO_DIMENSION2, dimension(10, c.datums));
      // The inner dimension carries the datums of the case and the outer one only points to it, so
      // any id found must have come through the inner one.
      id = block.add(GCO_DIMENSION2, dimension(10, {{inner, 0}}));
    } else {
      id = block.add(GCO_DIMENSION2, dimension(10, c.datums));
    }
    if (!c.relations.empty()) {
      RELATIONS* r =
          create_relations(1701, static_cast<int>(c.relations.size()), c.relations.data());
      block[id].relations = r;
    }
    // A pointer that is neither null nor usable, so the null expected for an empty result can only
    // have been written by the call.
    int* list = reinterpret_cast<int*>(1);
    int count = -1, flag = -1;
    ASSERT_EQ(get_dim2_datum_ids(block.block(), id, &list, &count, &flag), 0);
    EXPECT_EQ(flag, c.flag);
    if (c.ids.empty()) {
      EXPECT_EQ(list, nullptr);
      EXPECT_EQ(count, 0);
    } else {
      EXPECT_EQ(take(list, count), c.ids);
    }
    const DIMENSION2* d = static_cast<DIMENSION2*>(block[id].entity);
    // For a nested case this is the outer dimension, whose single datum must remain.
    EXPECT_EQ(d->ndatum, c.nested ? 1 : c.datums_left);
  }
}

// The 1023 relations are the references, and a 1024 between them starts the next segment: 11 and
// 12 belong to segment 1 and 13 to segment 2.
TEST_F(DimensionQueriesTest, DatumReferencesBySegment) {
  Test_block block;
  const int id = block.add(GCO_DIMENSION2, dimension(10));
  block.set_relations(id, {{'r', 1022, 9},
                           {'r', 1023, 11},
                           {'r', 1023, 12},
                           {'r', 1024, 0},
                           {'r', 1023, 13},
                           {'r', 1026, 5}});
  struct Case {
    int segment, a, b, c;
  };
  // Places without a reference are filled with -1, and a segment that does not exist gives three
  // of them with result 0, not an error.
  const Case cases[] = {{1, 11, 12, -1}, {2, 13, -1, -1}, {3, -1, -1, -1}, {0, -1, -1, -1}};
  for (const Case& c : cases) {
    int a = 0, b = 0, t = 0;
    EXPECT_EQ(get_dim2_datum_refs(block.block(), id, &c.segment, &a, &b, &t), 0);
    EXPECT_EQ(a, c.a) << "segment " << c.segment;
    EXPECT_EQ(b, c.b) << "segment " << c.segment;
    EXPECT_EQ(t, c.c) << "segment " << c.segment;
  }
  int* list = nullptr;
  int count = 0;
  // This query picks the 1026 relation out of the same list and leaves the others.
  EXPECT_EQ(get_dim2_relation_ids(block.block(), id, &list, &count), 0);
  EXPECT_EQ(take(list, count), (std::vector<int>{5}));
}

// The segment picks the value and the text number picks where the material symbol is looked for,
// both counted from 1.
TEST_F(DimensionQueriesTest, ToleranceValueAndMaterialCondition) {
  struct Case {
    const char* name;
    int dim_type;
    std::vector<std::vector<std::vector<int>>> texts;
    int segment, text;
    int result, material;
    double value;
  };
  // The codes 167, 168 and 169 give 5101, 5102 and 5103, and a text without any of them gives
  // 5100. With several in one sub-text the last one counts, so 167, 'x', 169, 168 gives 5102.
  const Case cases[] = {
      {"second sub-text", 10, {{{'0', '.', '1'}, {168}}}, 1, 1, 0, 5102, 0.5},
      {"symbol alone sends to the next text", 10, {{{'X'}}, {{'A', 169}}}, 2, 1, 0, 5103, 0.75},
      {"one sub-text", 10, {{{'0', 167}}}, 1, 1, 0, 5101, 0.5},
      {"last code wins", 10, {{{167, 'x', 169, 168}}}, 1, 1, 0, 5102, 0.5},
      {"symbol alone as the last text", 10, {{{167}}}, 1, 1, 0, 5101, 0.5},
      {"no sub-text", 10, {{}}, 1, 1, 0, 5100, 0.5},
      {"not gdt", 0, {{{167}}}, 1, 1, -1, -7, -7.0},
      {"segment beyond the values", 10, {{{167}}}, 3, 1, -2, -7, -7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    DIMENSION2* d = dimension(c.dim_type);
    set_values(d, {0.5, 0.75});
    set_texts(d, c.texts);
    const int id = block.add(GCO_DIMENSION2, d);
    // Neither number is a possible answer here, so finding them unchanged shows that a refused
    // call writes nothing.
    double value = -7.0;
    int material = -7;
    EXPECT_EQ(get_dim2_gdt_tolerance(block.block(), id, c.segment, c.text, &value, &material),
              c.result);
    EXPECT_EQ(material, c.material);
    EXPECT_EQ(value, c.value);
  }
}

// The two refusals differ: -2 for a dimension without values and -1 for a slot that is not a
// dimension.
TEST_F(DimensionQueriesTest, FirstValue) {
  Test_block block;
  DIMENSION2* with = dimension(0);
  set_values(with, {2.5, 9.0});
  const int a = block.add(GCO_DIMENSION2, with);
  const int b = block.add(GCO_DIMENSION2, dimension(0));
  const int c = block.add(GCO_POINT, create_point(-1));
  double v = 0, up = 0, low = 0;
  EXPECT_EQ(get_dim2_first_value(block.block(), a, &v, &up, &low), 0);
  EXPECT_EQ(v, 2.5);
  // The bounds come from a floating-point sum and difference, so they are compared with a few
  // units of rounding allowed, unlike the stored 2.5.
  EXPECT_DOUBLE_EQ(up, 2.6);
  EXPECT_DOUBLE_EQ(low, 2.3);
  EXPECT_EQ(get_dim2_first_value(block.block(), b, &v, &up, &low), -2);
  EXPECT_EQ(get_dim2_first_value(block.block(), c, &v, &up, &low), -1);
}

// Code 200 separates compartments and code 32 is a blank.
TEST_F(DimensionQueriesTest, FrameTextsAreCutIntoCompartments) {
  const int A = 'A', B = 'B', S = 32, D = 200;
  struct Case {
    const char* name;
    std::vector<int> chars;
    std::vector<std::vector<int>> pieces;  // empty: left as it was
    std::string trace;
  };
  // In the trace, ndiv counts the boundary codes, not the resulting pieces: A, D, D, B has two
  // boundaries but two pieces, and A, D, S, S, D, B has two boundaries and three. Trailing blanks
  // are cut from a piece down to a single character, and a boundary that opens the text stays in
  // the first piece.
  const Case cases[] = {
      {"double boundary and trailing blanks",
       {A, D, D, B, S, S},
       {{A}, {B}},
       "ndiv 2\nistxt 0 nchars 1\nfinal istxt 1 nchars 1\n"},
      {"no piece after the last boundary",
       {A, D, B, D},
       {{A}, {B}},
       "ndiv 2\nistxt 0 nchars 1\nfinal istxt 1 nchars 1\n"},
      {"one piece", {A, D}, {}, "ndiv 1\nfinal istxt 0 nchars 1\n"},
      {"blank piece keeps a character",
       {A, D, S, S, D, B},
       {{A}, {S}, {B}},
       "ndiv 2\nistxt 0 nchars 1\nistxt 1 nchars 1\nfinal istxt 2 nchars 1\n"},
      {"opening boundary",
       {D, A, D, B},
       {{D, A}, {B}},
       "ndiv 2\nistxt 0 nchars 2\nfinal istxt 1 nchars 1\n"},
      {"no boundary", {A, B}, {}, "ndiv 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    DIMENSION2* d = dimension(10);
    set_texts(d, {{c.chars}});
    Gco_dim2_stxt* first = d->text[0]->stxt[0];
    // Values set on the single sub-text before the cut; each piece is checked for them afterwards,
    // so a field that is not carried over to the new pieces is noticed.
    first->origin = {3.5, -2.0};
    first->params.height = 2.5;
    first->params.colour = 6;
    std::snprintf(first->params.font_name, sizeof first->params.font_name, "%s", "GDT");
    const int id = block.add(GCO_DIMENSION2, d);
    open_progress();
    ASSERT_EQ(fit_text_lines(block.block(), id, 1), 0);
    const std::string text = progress_text();
    // Searched for rather than compared as a whole, so other text in the capture does not matter.
    EXPECT_NE(text.find("ntext 1 frame 1\n" + c.trace), std::string::npos) << text;
    const Gco_char_block2* t = d->text[0];
    // With fewer than two pieces there is nothing to cut: the call still succeeds and the sub-text
    // keeps its codes, boundary included.
    if (c.pieces.empty()) {
      ASSERT_EQ(t->nstxt, 1);
      EXPECT_EQ(chars_of(t->stxt[0]), c.chars);
      continue;
    }
    ASSERT_EQ(t->nstxt, static_cast<int>(c.pieces.size()));
    for (int k = 0; k < t->nstxt; ++k) {
      const Gco_dim2_stxt* s = t->stxt[k];
      EXPECT_EQ(chars_of(s), c.pieces[k]);
      EXPECT_EQ(s->origin.x, 3.5);
      EXPECT_EQ(s->params.height, 2.5);
      EXPECT_STREQ(s->params.font_name, "GDT");
      // Each piece gets a frame of its own with type 0, length -1 and the colour of the text, 6;
      // the graphics are left for later and stay null.
      ASSERT_NE(s->frame, nullptr);
      EXPECT_EQ(s->frame->type, 0);
      EXPECT_EQ(s->frame->length, -1.0);
      EXPECT_EQ(s->frame->colour, 6);
      EXPECT_EQ(s->frame->line_font, 1);
      EXPECT_EQ(s->frame->graphics, nullptr);
      EXPECT_EQ(s->score, nullptr);
    }
  }
}

// Texts count from 1, so with one text both 0 and 2 are refused with -5. A text that already has
// several sub-texts is taken as cut, and its boundary code is left where it is.
TEST_F(DimensionQueriesTest, FrameTextThatDoesNotExist) {
  Test_block block;
  DIMENSION2* d = dimension(10);
  set_texts(d, {{{'A', 200, 'B'}, {'C'}}});
  const int id = block.add(GCO_DIMENSION2, d);
  EXPECT_EQ(fit_text_lines(block.block(), id, 2), -5);
  EXPECT_EQ(fit_text_lines(block.block(), id, 0), -5);
  // Two sub-texts: left alone.
  EXPECT_EQ(fit_text_lines(block.block(), id, 1), 0);
  EXPECT_EQ(d->text[0]->nstxt, 2);
}

TEST_F(DimensionQueriesTest, GraphicsLengthAndCentreInTheTextPlane) {
  Test_block block;
  DIMENSION2* d = dimension(0);
  d->ngraphics = 4;
  d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(4, sizeof(Gco_dim_graphics*)));
  for (int i = 0; i < 4; ++i)
    d->graphics[i] = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  // The sub_type stays 0 from the zeroed allocation, which is the line; 1 is the arc. The
  // remaining two, 3 and 7, add no length and are each reported by index and type.
  d->graphics[0]->dim_graphics.dim_line = {{0, 0}, {3, 0}};
  d->graphics[1]->sub_type = 1;
  d->graphics[1]->dim_graphics.dim_arc = {{0, 0}, 1.0, 0.0, kPi};
  d->graphics[2]->sub_type = 3;
  d->graphics[3]->sub_type = 7;
  // The text needs no sub-texts here; it only supplies the plane, that is its origin and
  // orientation.
  set_texts(d, {{}});
  d->text[0]->origin.z = 5.0;
  // The text plane: x to y, y to -x, z stays.
  const double orient[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  std::memcpy(d->text[0]->orient, orient, sizeof orient);
  block.add(GCO_POINT, create_point(-1));
  const int id = block.add(GCO_DIMENSION2, d);
  open_progress();
  double length = 0, centre[3] = {};
  ASSERT_EQ(get_dim2_total_graphics_length(block.block(), id, &length, centre), 0);
  EXPECT_EQ(progress_text(),
            "ERROR: Unsupported dim2 (1) PMI graphics type 2 (type=3)\n"
            "ERROR: Unknown dim2 (1) graphics type 3 (type=7)\n");
  EXPECT_NEAR(length, 3.0 + kPi, 1e-12);
  // Line centre (1.5, 0) weighted 3, half circle centre (0, 2/pi) weighted pi.
  const double x = 4.5 / (3.0 + kPi), y = 2.0 / (3.0 + kPi);
  // The centre in the plane is about (0.733, 0.326), and the orientation turns (x, y) into (-y,
  // x), giving about (-0.326, 0.733). The depth 5 comes from the text's origin.
  EXPECT_NEAR(centre[0], -y, 1e-12);
  EXPECT_NEAR(centre[1], x, 1e-12);
  EXPECT_NEAR(centre[2], 5.0, 1e-12);
}

// Both calls return -1 but are reported differently: a wrong kind of entity as an error, a
// dimension without graphics as information that also names its he_id.
TEST_F(DimensionQueriesTest, GraphicsLengthOfOtherEntitiesAndOfNoGraphics) {
  Test_block block;
  block.add(GCO_POINT, create_point(-1));
  const int id = block.add(GCO_DIMENSION2, dimension(0), {.he_id = 44});
  open_progress();
  // Starts at a wrong value, so the 0 checked below must have been written by a call.
  double length = 9.0, centre[3] = {};
  EXPECT_EQ(get_dim2_total_graphics_length(block.block(), 0, &length, centre), -1);
  EXPECT_EQ(get_dim2_total_graphics_length(block.block(), id, &length, centre), -1);
  EXPECT_EQ(length, 0.0);
  EXPECT_EQ(progress_text(),
            "ERROR: Gco id 0 is not a dim2 (get_dim2_total_graphics_length)\n"
            "INFO : No graphics for dim 1 (he_id=44)\n");
}

// The box is given as lowest x, lowest y, highest x, highest y in the parameter plane.
TEST_F(DimensionQueriesTest, FaceDomainBoxes) {
  // Three domains share one array of four edge uses, so the uses of a domain start after those of
  // the domains before it: 0 and 1 for the first, 2 and 3 for the second.
  FACE* face = create_face(CREATE_FACE_FULL, 0, 0, 3, 4, 1);
  face->nedges[0] = 2;
  face->nedges[1] = 2;
  face->nedges[2] = 0;
  // Domain 0: a curve-less use, then a straight curve with an origin.
  face->edgecurve[1] =
      curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {2, 3, 0, 1}}, {0, 1}, {1, 1, 0});
  // Domain 1: a line and a rational quarter circle of radius 7 from -45 to
  // 45 degrees, whose middle pole lies at x = 7 sqrt(2): the circle's
  // points, not its poles, bound it.
  face->edgecurve[2] = curve_fixtures::nurbs_pcurve(1, {{1, 1, 0, 1}, {2, 2, 0, 1}}, {0, 1});
  const double w = std::sqrt(0.5);
  face->edgecurve[3] = curve_fixtures::nurbs_pcurve(
      2, {{7 * w, -7 * w, 0, 1}, {7 / w, 0, 0, w}, {7 * w, 7 * w, 0, 1}}, {0, 0, 1, 1}, {0, 0, 0},
      0, {0, 1}, 1);
  double box[4] = {};
  ASSERT_EQ(get_face_domain_box(face, 0, box), 0);
  // The curve's poles run from (0, 0) to (2, 3) and its origin (1, 1) is added, which gives 1, 1,
  // 3, 4. The use without a curve adds nothing.
  EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{1, 1, 3, 4}));
  ASSERT_EQ(get_face_domain_box(face, 1, box), 0);
  // The lowest x comes from the line, which starts at 1; the arc begins at about 4.95.
  EXPECT_NEAR(box[0], 1.0, 1e-12);
  EXPECT_NEAR(box[1], -7 * w, 1e-12);
  // The pole at about 9.9 would give this side if the poles were boxed; the arc itself reaches
  // only 7.
  EXPECT_NEAR(box[2], 7.0, 1e-12);
  EXPECT_NEAR(box[3], 7 * w, 1e-12);
  // A domain without edges, an index just past the last domain and a negative index are refused
  // alike.
  EXPECT_EQ(get_face_domain_box(face, 2, box), -1);
  EXPECT_EQ(get_face_domain_box(face, 3, box), -1);
  EXPECT_EQ(get_face_domain_box(face, -1, box), -1);
  // The face was not put into a block, so the test has to release it.
  free_face(&face);
}

// The new compartments have to be complete before the old sub-text is replaced; otherwise a
// failure half way would leave a text that is neither cut nor whole.
TEST_F(DimensionQueriesTest, FrameTextLeftAsItWasWhenACompartmentCannotBeMade) {
  std::unique_ptr<Test_block> block;
  DIMENSION2* d = nullptr;
  int id = 0;
  int compartments = 0;
  expect_allocation_failures_reported(
      "fit_text_lines",
      {.prepare =
           [&] {
             block = std::make_unique<Test_block>();
             // Assigned anew in each preparation, because the dimension belongs to the block made
             // there and must not be used once that block is released.
             d = dimension(10);
             set_texts(d, {{{'A', 200, 'B', 200, 'C'}}});
             id = block->add(GCO_DIMENSION2, d);
           },
       .attempt =
           [&] {
             const int result = fit_text_lines(block->block(), id, 1);
             // Kept in a local for the last check, since d cannot be relied on after the release.
             compartments = d->text[0]->nstxt;
             return result == 0;
           },
       .release = [&] { block.reset(); },
       .input_differences =
           [&] {
             // Both the number of sub-texts and the codes are compared, so a first piece shortened
             // in place would be caught even when no further piece was added.
             return d->text[0]->nstxt == 1 &&
                            chars_of(d->text[0]->stxt[0]) ==
                                std::vector<int>{'A', 200, 'B', 200, 'C'}
                        ? std::string()
                        : std::string("the text changed");
           }});
  EXPECT_EQ(compartments, 3);
}

namespace {

// An EDGE on the curve, without faces or vertices.
EDGE* edge_on(int curve) {
  EDGE* edge = create_edge(0);
  edge->curvid = curve;
  return edge;
}

// Gives the first sub-text of each listed text (from 1) a frame of type 20
// and line number `nline`.
void row_frames(DIMENSION2* d, std::vector<int> texts, int nline = 0) {
  // Texts are numbered from 1 as in the queries, hence the t - 1. Each listed text needs at least
  // one sub-text, and a frame that is already there is reused rather than replaced.
  for (int t : texts) {
    Gco_dim2_stxt* s = d->text[t - 1]->stxt[0];
    if (!s->frame) s->frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
    s->frame->type = 20;
    s->nline = nline;
  }
}

}  // namespace

// The frame is a text and the compartment a sub-text of it. Selector 0 reads the first
// compartment, 5201 the second and 5202 the third, so 5203 runs past the three of frame 1 and 5201
// already runs past the one of frame 2.
TEST_F(DimensionQueriesTest, FrameModifiers) {
  Test_block block;
  DIMENSION2* d = dimension(10);
  set_texts(d, {{{168, 167}, {1, 169, 2}, {}}, {{65}}});
  const int id = block.add(GCO_DIMENSION2, d);
  struct Case {
    int frame, selector, result;
  };
  const Case cases[] = {
      {1, 0, 5101},     // 168 then 167: the last decides
      {1, 5201, 5103},  // the second compartment
      {1, 5202, 5100},  // an empty compartment
      {1, 5203, -3},    // beyond the frame's compartments
      {2, 0, 5100},    {2, 5201, -3},
      {3, 0, -2},       // beyond the frames
      {0, 0, -2},       // frames count from 1
      {-4, 0, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gdt_frame_modifier(block.block(), id, c.frame, c.selector), c.result)
        << c.frame << " " << c.selector;
  // After the change of type the frame itself is still there, so the -1 comes from the kind of
  // dimension alone.
  d->dim_type = 0;
  EXPECT_EQ(gdt_frame_modifier(block.block(), id, 1, 0), -1);
  // No slot has this id; it is just past the end of the block.
  EXPECT_EQ(gdt_frame_modifier(block.block(), id + 1, 1, 0), -1);
}

// The ids come in the order of the relations, not sorted, so 4 stays ahead of 2.
TEST_F(DimensionQueriesTest, RelatedIdsOfCode1027) {
  Test_block block;
  const int id = block.add(GCO_DIMENSION2, dimension(10));
  block.set_relations(id, {{'r', 1027, 4}, {'r', 1026, 5}, {'r', 1027, 2}});
  int* ids = nullptr;
  int count = -1;
  ASSERT_EQ(related_ids_by_code(block.block(), id, &ids, &count), 0);
  EXPECT_EQ(take(ids, count), (std::vector<int>{4, 2}));
  const int other = block.add(GCO_DIMENSION2, dimension(10));
  block.set_relations(other, {{'r', 1026, 5}});
  // Finding nothing is a success: the count is 0 and the pointer, which still held the earlier
  // list's address, is set to null.
  ASSERT_EQ(related_ids_by_code(block.block(), other, &ids, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ids, nullptr);
}

TEST_F(DimensionQueriesTest, FrameRowCharacteristics) {
  Test_block block;
  DIMENSION2* d = dimension(10);
  // One text per row. Codes 157, 153, 152 and 82 stand for a characteristic, 167 does not and
  // gives -4, and the last text has no sub-text and gives -2.
  set_texts(d, {{{157, 1}}, {{153}}, {{152}}, {{167}}, {{82}}, {}});
  const int id = block.add(GCO_DIMENSION2, d);
  struct Case {
    int row, result;
  };
  // Rows count from 1, so 0, negative numbers and 7, one past the six texts, all give -5.
  for (const Case& c : {Case{1, 5001}, Case{2, 5003}, Case{3, 5006}, Case{4, -4}, Case{5, 5022},
                        Case{6, -2}, Case{7, -5}, Case{0, -5}, Case{-1, -5}})
    EXPECT_EQ(gdt_frame_characteristic(block.block(), id, c.row), c.result) << c.row;
  // Blocks starting with type-20 frames continue the one before: rows 2 and
  // 3 read row 1.  A type-20 sub-text of the first block whose line number
  // is the row asked beyond the blocks names row 1.
  row_frames(d, {1, 2, 3}, 9);
  // Rows 2 and 3 gave 5003 and 5006 before; with the frames in place the search steps back from
  // row 3 through row 2 to row 1 and reads 157 there.
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 3), 5001);
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 2), 5001);
  // Row 4 was given no such frame, so it is not a continuation and still reads its own 167.
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 4), -4);
  // There is no ninth text, but the line number 9 set above matches and leads to row 1. Row 8
  // matches nothing and is refused as before.
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 9), 5001);
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 8), -5);
  // Linear dimensions are read too; other kinds are refused.
  d->dim_type = 1;
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 2), 5001);
  d->dim_type = 5;
  EXPECT_EQ(gdt_frame_characteristic(block.block(), id, 2), -1);
  // Without any text the result is -2, even for row 1, not the -5 of a row out of range.
  const int empty = block.add(GCO_DIMENSION2, dimension(10));
  EXPECT_EQ(gdt_frame_characteristic(block.block(), empty, 1), -2);
}

// A distance dimension between an edge and a face is recognised by comparing its stored value with
// the measured distance, here 5. On a match the sub_type becomes 3 and the face datum is put
// first.
TEST_F(DimensionQueriesTest, EdgeToFaceDistances) {
  struct Case {
    const char* name;
    double value;
    bool edge_first;
    int sub_type, result_sub_type;
  };
  const Case cases[] = {
      {"within 0.001, edge first", 5.0005, true, 0, 3},
      {"within 0.001, face first", 4.9995, false, 0, 3},
      {"0.002 away", 5.002, true, 0, 0},
      {"variable axis already", 5, true, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    // The edge runs from (0, 0, 5) to (3, 0, 5), so both ends lie equally far from the plane and
    // either may be named by dim_point.
    const double line[6] = {0, 0, 5, 3, 0, 5};
    const int curve = block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, line,
                                                          STRING_ITEM_END));
    const int plane = block.add(GCO_PLANE, create_plane(-1));
    const int edge = block.add(GCO_EDGE, edge_on(curve));
    const int face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, plane, 0, 0, 1));
    DIMENSION2* d = c.edge_first ? dimension(0, {{edge, 8}, {face, 9}})
                                 : dimension(0, {{face, 9}, {edge, 8}});
    d->datum[c.edge_first ? 0 : 1]->dim_point = 2;
    // A marker that shows the edge's datum was moved as a whole; swapping only the ids would leave
    // the 7 on the face.
    d->datum[c.edge_first ? 0 : 1]->picture = 7;
    d->sub_type = c.sub_type;
    set_values(d, {c.value});
    const int id = block.add(GCO_DIMENSION2, d);
    ASSERT_EQ(mark_edge_face_distance_dimension(block.block(), id), 0);
    EXPECT_EQ(d->sub_type, c.result_sub_type);
    // The order changes only when the call itself sets the sub_type. A dimension that already has
    // 3 keeps its datums as they are, even with the edge first.
    const bool swapped = c.edge_first && c.result_sub_type == 3 && c.sub_type != 3;
    const bool face_first = !c.edge_first || swapped;
    EXPECT_EQ(d->datum[0]->he_id, face_first ? face : edge);
    EXPECT_EQ(d->datum[face_first ? 1 : 0]->picture, 7);
    EXPECT_EQ(d->datum[face_first ? 1 : 0]->dim_point, 2);
  }
  // An edge datum naming no end (dim_point 0) is no edge datum.
  Test_block block;
  const double line[6] = {0, 0, 5, 3, 0, 5};
  const int curve =
      block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2, line, STRING_ITEM_END));
  const int plane = block.add(GCO_PLANE, create_plane(-1));
  const int edge = block.add(GCO_EDGE, edge_on(curve));
  const int face = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, plane, 0, 0, 1));
  // The value set below is exactly the distance, so the missing end is the only reason for the
  // dimension to stay as it was.
  DIMENSION2* d = dimension(0, {{edge, 8}, {face, 9}});
  d->sub_type = 1;
  set_values(d, {5});
  const int id = block.add(GCO_DIMENSION2, d);
  // The result is 0 although nothing is marked; only the sub_type tells whether the dimension was
  // recognised.
  ASSERT_EQ(mark_edge_face_distance_dimension(block.block(), id), 0);
  EXPECT_EQ(d->sub_type, 1);
  // The start end (dim_point 1) lies 5 away too; the end 1 at (0, 0, 5).
  d->datum[0]->dim_point = 1;
  d->value[0] = 5;
  ASSERT_EQ(mark_edge_face_distance_dimension(block.block(), id), 0);
  EXPECT_EQ(d->sub_type, 3);
}

// The index counts from 0 here, unlike the text numbers of the queries, which start at 1. Later
// texts move down to close the gap: removing index 1 of three brings the third text to index 1.
TEST_F(DimensionQueriesTest, TextsRemoved) {
  DIMENSION2* d = dimension(10);
  set_texts(d, {{{1}}, {{2}}, {{3}}});
  ASSERT_EQ(remove_dimension2_text(d, 1), 0);
  ASSERT_EQ(d->ntext, 2);
  EXPECT_EQ(chars_of(d->text[0]->stxt[0]), std::vector<int>{1});
  EXPECT_EQ(chars_of(d->text[1]->stxt[0]), std::vector<int>{3});
  // Indices outside the texts are refused and change nothing.
  for (int index : {2, -1, 7}) {
    EXPECT_EQ(remove_dimension2_text(d, index), -1) << index;
    EXPECT_EQ(d->ntext, 2);
  }
  // Removing from the end and then the front empties the list, after which index 0 is refused too.
  ASSERT_EQ(remove_dimension2_text(d, 1), 0);
  ASSERT_EQ(remove_dimension2_text(d, 0), 0);
  EXPECT_EQ(d->ntext, 0);
  EXPECT_EQ(remove_dimension2_text(d, 0), -1);
  // The dimension was not added to a block, so it is released here.
  free_dimension2(&d);
}

// The point is changed in place: it is turned by the view's matrix, its x and y are scaled, and
// the view's origin is added to them.
TEST_F(DimensionQueriesTest, ModelPointsIntoViews) {
  Test_block block;
  block.add(GCO_POINT, create_point(-1));
  auto view = [](int number, double scale, double ox, double oy) {
    VIEW* v = create_view(-1);
    v->number = number;
    v->scale.x = scale;
    v->scale.y = 99;  // never used
    v->model_origin.x = ox;
    v->model_origin.y = oy;
    // A quarter turn about z: (x, y, z) -> (-y, x, z).
    const double turn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    std::memcpy(v->model_to_draw, turn, sizeof(turn));
    return v;
  };
  // Two views carry number 2 and differ in scale and origin, so the result shows that the first in
  // slot order is used. The point in slot 0 has to be passed over.
  block.add(GCO_VIEW, view(2, 0.5, 10, 20));
  block.add(GCO_VIEW, view(3, 2, 0, 0));
  block.add(GCO_VIEW, view(2, 4, 0, 0));
  double p[3] = {2, 4, 6};
  ASSERT_EQ(model_point_to_view(block.slots(), block.count(), 2, p), 0);
  // The turn takes (2, 4, 6) to (-4, 2, 6). Half of that plus the origin gives (8, 21), while the
  // depth 6 is neither scaled nor shifted.
  EXPECT_EQ(p[0], 10 + 0.5 * -4);
  EXPECT_EQ(p[1], 20 + 0.5 * 2);
  EXPECT_EQ(p[2], 6);
  double q[3] = {1, 0, 1};
  // When no view has the number, the point must stay as it was, so a caller that gets -1 still has
  // its model point.
  EXPECT_EQ(model_point_to_view(block.slots(), block.count(), 7, q), -1);
  EXPECT_EQ(q[0], 1);
  // With a count of 0 no slot may be looked at, so view 2 is not found although it is in the
  // block.
  EXPECT_EQ(model_point_to_view(block.slots(), 0, 2, q), -1);
}
