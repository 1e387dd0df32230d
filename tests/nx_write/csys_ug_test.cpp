// The NX writer's coordinate systems and geometry services: systems
// written and opened again, the GD&T face kinds of GCO faces, curve
// directions against NX curves, dimension chains, datum lines and text
// rows.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/dimension2.h"
#include "gco/records/topology.h"
#include "geometry/convert/swept_to_psurface.h"
#include "nx/writer/services/csys_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/surface_fixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds nothing to the fixture it derives from, which supplies the helpers used below: name_object,
// find_named, save_and_reopen and progress_text. It exists to give these tests a suite of their
// own.
class CsysUgTest : public Nx_geometry_test {};

// Each system is named by its index in the case table, so that after the part is saved and opened
// again it can be found by that name and compared with the case that made it. The tags from the
// first loop are not used again after the reopening.
TEST_F(CsysUgTest, SystemsTakeTheOrientationsColumnsAsTheirAxes) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  struct Case {
    double origin[3];
    double orientation[9];  // columns x, y, z
  };
  // The nine values are written row by row, so an axis is every third value. In the second case, a
  // turn of 0.3 radians about z, the x axis is (c, s, 0). In the third the axes are permuted: x is
  // (0, 1, 0), y is (0, 0, 1) and z is (1, 0, 0), which would expose a mix-up of rows and columns
  // that the identity hides.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{5, -2, 7.5}, {c, -s, 0, s, c, 0, 0, 0, 1}},
      {{1, 2, 3}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
  };
  int key = 0;
  for (const Case& k : cases) {
    tag_t csys = NULL_TAG;
    ASSERT_EQ(create_ug_csys(k.origin, k.orientation, &csys), 0);
    ASSERT_NE(csys, NULL_TAG);
    name_object(csys, key++);
  }
  EXPECT_EQ(run_error_flag, 0);
  save_and_reopen();
  // After the first loop key equals the number of cases, so n serves both as the object's name and
  // as the index into the table.
  for (int n = 0; n < key; ++n) {
    SCOPED_TRACE(n);
    const tag_t csys = find_named(n);
    ASSERT_NE(csys, NULL_TAG);
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(csys, &type, &subtype);
    EXPECT_EQ(type, UF_coordinate_system_type);
    tag_t matrix = NULL_TAG;
    double origin[3], m[9];
    ASSERT_EQ(UF_CSYS_ask_csys_info(csys, &matrix, origin), 0);
    ASSERT_EQ(UF_CSYS_ask_matrix_values(matrix, m), 0);
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(origin[q], cases[n].origin[q], 1e-12);
      // The two matrices are transposes of each other: NX returns the axes as rows, the input
      // holds them as columns. Here r is the axis and q its component. For r = 0 and q = 1, the y
      // component of the x axis, m[1] is compared with orientation[3], which is s in the turned
      // case.
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[3 * r + q], cases[n].orientation[3 * q + r], 1e-12) << r << q;
    }
  }
}

// Two ways to fail are told apart. A failing NX call is logged and sets run_error_flag, while an
// orientation that gives no usable axes returns -1 quietly, with no error text and the flag left
// at 0. In both the output tag must end as NULL_TAG.
TEST_F(CsysUgTest, FailedSystemsReportAndSetTheErrorStatus) {
  struct Case {
    const char* routine;  // faulted, or null
    const double orientation[9];
    const char* message;
    int error_status;
  };
  const Case cases[] = {
      {"UF_CSYS_create_matrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, "Error 650005 creating matrix - ", 1},
      {"UF_CSYS_create_csys", {1, 0, 0, 0, 1, 0, 0, 0, 1}, "Error 650005 creating CSYS - ", 1},
      {nullptr, {0, 1, 0, 0, 0, 0, 0, 0, 0}, "", 0},  // no x axis: no matrix
      {nullptr, {1, 1, 0, 0, 0, 0, 0, 0, 0}, "", 0},  // x along y: no matrix
  };
  const double origin[3] = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine ? c.routine : c.message);
    // The first two cases set this global flag to 1, so without the reset the degenerate
    // orientations after them could not be seen to leave it at 0.
    run_error_flag = 0;
    if (c.routine) nx_fault_set(c.routine, 1, UF_ERR_BAD_VALUE);
    // The progress text accumulates over the cases. Remembering its length restricts the search to
    // what this call wrote; otherwise the messages of the faulted cases would break the check that
    // the later ones log no error.
    const std::size_t from = progress_text().size();
    // Starts with a value other than NULL_TAG, so that the check below proves the failing call
    // cleared it.
    tag_t csys = 9;
    EXPECT_EQ(create_ug_csys(origin, c.orientation, &csys), -1);
    nx_faults_off();
    EXPECT_EQ(csys, NULL_TAG);
    EXPECT_EQ(run_error_flag, c.error_status);
    const std::string log = progress_text().substr(from);
    if (*c.message) {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
  }
}

TEST_F(CsysUgTest, WcsSymbolIsBlankedOnlyInQzdMode) {
  const double origin[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The environment variable is set in both passes, so the qzd setting alone accounts for the
  // difference in the result. When blanked, the symbol also carries a VX_BLANKED attribute of the
  // null type; otherwise the search reports type 0, meaning no such attribute.
  for (bool qzd : {false, true}) {
    Scoped_env env;
    env.set("VX_BLANK_WCS_SYMBOL", "");
    run_settings.qzd = qzd;
    tag_t csys = NULL_TAG;
    ASSERT_EQ(create_ug_csys(origin, identity, &csys), 0);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(csys, &props), 0);
    EXPECT_EQ(props.blank_status, qzd ? UF_OBJ_BLANKED : UF_OBJ_NOT_BLANKED);
    int found = 0;
    UF_ATTR_find_attribute(csys, UF_ATTR_any, "VX_BLANKED", &found);
    EXPECT_EQ(found, qzd ? UF_ATTR_null : 0);
  }
  // run_settings is global, so the value left by the last pass of the loop is put back for the
  // tests that follow.
  run_settings.qzd = 0;
}

// The result is 1 when the NX curve runs with the GCO curve and -1 when it runs against it. An
// entity without a direction, or an evaluation that fails, also gives 1, so callers cannot tell
// "same direction" from "could not be decided" by the result.
TEST_F(CsysUgTest, DirectionOfAnNxCurveAgainstItsGcoCurve) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int line = block.add(GCO_STRING, gco_polyline({{0, 0, 0}, {10, 0, 0}}));
  const int v0 = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, std::array<double, 3>{0, 0, 0}.data()));
  const int v1 = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, std::array<double, 3>{10, 0, 0}.data()));
  // The edge lies on the same line as the bare string and runs between its two end vertices, with
  // no face on either side. It must therefore give the same answer as the string in every case.
  const int no_faces[2] = {-1, -1}, ends[2] = {v0, v1};
  const int edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, line, 0, no_faces, ends));
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  struct Case {
    double start[3], end[3];
    int expected;
  };
  // What counts is how near the NX start point lies to the GCO start, with a limit of 0.02. An
  // offset of 0.015 or 0.0199 still gives 1, but 0.025 gives -1 although that line runs almost the
  // same way as the GCO curve.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 1},   {{0.015, 0, 0}, {10, 0, 0}, 1}, {{0, 0.025, 0}, {10, 0, 0}, -1},
      {{10, 0, 0}, {0, 0, 0}, -1},  {{0, 0, 0.0199}, {10, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start[0] + c.start[1] + c.start[2]);
    UF_CURVE_line_t data{{c.start[0], c.start[1], c.start[2]}, {c.end[0], c.end[1], c.end[2]}};
    tag_t nx_line = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_line(&data, &nx_line), 0);
    EXPECT_EQ(check_edge_direction(block.block(), line, nx_line), c.expected);
    EXPECT_EQ(check_edge_direction(block.block(), edge, nx_line), c.expected);
    EXPECT_EQ(check_edge_direction(block.block(), point, nx_line), 1);
    // With the first evaluation made to fail, the answer falls back to 1 even for the reversed
    // line, which gave -1 just above.
    nx_fault_set("UF_EVAL_evaluate", 1, UF_ERR_BAD_VALUE);
    EXPECT_EQ(check_edge_direction(block.block(), line, nx_line), 1);
    nx_faults_off();
  }
  // With the debug dumps on, an NX object without evaluator is described,
  // and an edge whose curve is missing is passed over.
  {
    Scoped_env env;
    env.set("VXL_DEBUG", "1");
    // Points the edge at a curve id that is not in the block. This changes the edge for the rest
    // of the test, which is why the units check at the end uses the string instead.
    static_cast<EDGE*>(block[edge].entity)->curvid = 9999;
    // A plane has no curve evaluator, so it stands in for an NX object whose direction cannot be
    // found. The message checked below carries its tag, type and subtype.
    const tag_t plane_tag = [] {
      const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      tag_t t = NULL_TAG;
      uf5374(o, x, y, &t);
      return t;
    }();
    EXPECT_EQ(check_edge_direction(block.block(), edge, plane_tag), 1);
    EXPECT_NE(progress_text().find("INFO : UG (tag " + std::to_string(plane_tag) + ") type 46, 0\n"), std::string::npos);
  }
  // The tolerance is 0.02 mm in model units.
  run_settings.units = 10;
  // With units at 10 the limit becomes 0.02 / 10 = 0.002. The offset of 0.005 now exceeds it and
  // gives -1, while at units 1 it would have been within the limit.
  UF_CURVE_line_t data{{0, 0.005, 0}, {10, 0, 0}};
  tag_t nx_line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&data, &nx_line), 0);
  EXPECT_EQ(check_edge_direction(block.block(), line, nx_line), -1);
  // The units are global too and go back to 1, the value the other distances in these tests
  // assume.
  run_settings.units = 1;
}

// Four end-to-end distances are compared and the smallest decides how the two curves join. The
// start and end returned are the free ends, those left over once the nearest ends are joined, so
// they describe the chain as a whole.
TEST_F(CsysUgTest, DimensionCurvesMeetAtTheirNearestEnds) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int a = block.add(GCO_STRING, gco_polyline({{0, 0, 0}, {10, 0, 0}}));
  const int b = block.add(GCO_STRING, gco_polyline({{10, 0, 0}, {10, 5, 0}}));
  const int c = block.add(GCO_STRING, gco_polyline({{0, 10, 0}, {10, -10, 0}}));
  const int d = block.add(GCO_STRING, gco_polyline({{20, 3, 0}, {20, 9, 0}}));
  struct Case {
    int first, second;
    int result, pair;
    double smallest;
    double start[3], end[3];  // nan: not set
  };
  const double n = std::nan("");
  // Pair 0 is start to start, 1 is start of the first to end of the second, and 2 is end of the
  // first to start of the second. For b and d the distances are about 10.44, 13.45, 10.20 and
  // 10.77, so pair 2 wins and the gap is accepted. For a and c, start to start and end to end tie
  // at 10 and pair 0 is reported, but the curves cross at (5, 0), so the result is -1.
  const Case cases[] = {
      {a, b, 0, 2, 0, {0, 0, 0}, {10, 5, 0}},        // end of a at start of b
      {b, a, 0, 1, 0, {10, 5, 0}, {0, 0, 0}},        // start of b at end of a
      {a, c, -1, 0, std::hypot(0, 10), {n, n, n}, {n, n, n}},  // apart, crossing
      {b, d, 0, 2, std::hypot(10, 2), {10, 0, 0}, {20, 9, 0}},  // apart, not crossing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.second));
    const int chain[2] = {k.first, k.second};
    // NaN marks the points as untouched, so a refused pair can be seen to leave them alone. The
    // smallest distance and the pair start at -1 because they are filled in even when the result
    // is -1.
    double distances[4], smallest = -1, start[3] = {n, n, n}, end[3] = {n, n, n};
    int pair = -1;
    EXPECT_EQ(intersect_dim_curves(block.block(), chain, 2, 0, 1, distances, &smallest, &pair, start, end), k.result);
    EXPECT_EQ(pair, k.pair);
    EXPECT_NEAR(smallest, k.smallest, 1e-12);
    for (int q = 0; q < 3; ++q) {
      if (std::isnan(k.start[q])) {
        EXPECT_TRUE(std::isnan(start[q]));
        EXPECT_TRUE(std::isnan(end[q]));
      } else {
        EXPECT_NEAR(start[q], k.start[q], 1e-12);
        EXPECT_NEAR(end[q], k.end[q], 1e-12);
      }
    }
  }
}

// All three calls share one table and one running count: each accepted call appends its rows after
// those of the call before. The order of the calls therefore fixes which row belongs to which
// dimension.
TEST_F(CsysUgTest, DatumLinesRunATenthFromTheirStart) {
  // Two extension lines: a line from each one's start.
  DIMENSION2* linear = create_dimension2(0);
  add_dim2_line(linear, 1, {0, 0}, {0, 20});
  add_dim2_line(linear, 1, {30, 0}, {30, 10});
  add_dim2_line(linear, 0, {0, 15}, {30, 15});
  // A radius: a line from the arc's origin towards each arrow.
  DIMENSION2* radius = create_dimension2(0);
  // The arrows sit on the arc of radius 10 about (5, 5), at 0 and at 90 degrees. A tenth of the
  // way from the centre to (15, 5) is (6, 5), and towards (5, 15) it is (5, 6).
  const int arc = add_dim2_arc(radius, 0, {5, 5}, 10, 0, kPi);
  add_dim2_arrow(radius, arc, {15, 5}, 0, 1);
  add_dim2_arrow(radius, arc, {5, 15}, 90, 1);
  // Three arrows on one arc, where the radius case needs two: this dimension must be refused.
  DIMENSION2* three = create_dimension2(0);
  const int arc3 = add_dim2_arc(three, 0, {0, 0}, 10, 0, kPi);
  for (int k = 0; k < 3; ++k) add_dim2_arrow(three, arc3, {10.0 * k, 0}, 0, 1);

  // Four rows, just enough for the two lines of each accepted dimension. In a row, column 0 holds
  // the tag of the NX line, column 1 the view, and columns 2 and 3 are both 1.
  int table[4][10] = {};
  int next = 0;
  const tag_t view = 4242;
  EXPECT_EQ(make_datum_lines(view, linear, 2, table, 4, &next), 0);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(make_datum_lines(view, radius, 0, table, 4, &next), 0);
  EXPECT_EQ(next, 4);
  progress_switches.debug = 1;  // where the refusals go
  // The table is already full at this point, so -1 alone would not show why the call was refused.
  // The message checked next ties it to the number of arrows.
  EXPECT_EQ(make_datum_lines(view, three, 0, table, 4, &next), -1);
  EXPECT_NE(progress_text().find("Unable to find two dimension arrows"), std::string::npos);
  // Start and end point of each row's line. The extension line of length 20 gives one of length 2,
  // and that of length 10 gives one of length 1, so the length follows the source line and is not
  // fixed.
  const double expected[4][6] = {{0, 0, 0, 0, 2, 0}, {30, 0, 0, 30, 1, 0}, {5, 5, 0, 6, 5, 0}, {5, 5, 0, 5, 6, 0}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(table[r][1], static_cast<int>(view));
    EXPECT_EQ(table[r][2], 1);
    EXPECT_EQ(table[r][3], 1);
    UF_CURVE_line_t data{};
    ASSERT_EQ(UF_CURVE_ask_line_data(static_cast<tag_t>(table[r][0]), &data), 0);
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(data.start_point[q], expected[r][q], 1e-12);
      EXPECT_NEAR(data.end_point[q], expected[r][3 + q], 1e-12);
    }
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(static_cast<tag_t>(table[r][0]), &props), 0);
    EXPECT_EQ(props.blank_status, UF_OBJ_BLANKED);
  }
  // A full table takes no more lines.
  EXPECT_EQ(make_datum_lines(view, linear, 2, table, 4, &next), -1);
  // The count is unchanged after the refusal, so a caller can go on trusting it as the number of
  // rows in use.
  EXPECT_EQ(next, 4);
  for (DIMENSION2* d : {linear, radius, three}) free_dimension2(&d);
}

// Builds a row that takes over the given sub-texts; free_row releases them. The list is allocated
// with gco_malloc to match the gco_free there. With no sub-texts no list is allocated.
Ug_text_row text_row(std::vector<Gco_dim2_stxt*> stxts) {
  Ug_text_row row{};
  row.count = static_cast<int>(stxts.size());
  if (row.count > 0) {
    row.stxt = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*) * stxts.size()));
    std::copy(stxts.begin(), stxts.end(), row.stxt);
  }
  return row;
}

// Frees the sub-texts first and then the list that holds them. A row whose sub-texts were moved
// away by a merge has count 0, so nothing that now belongs to the other row is freed twice.
void free_row(Ug_text_row& row) {
  for (int k = 0; k < row.count; ++k) free_dimension2_stxt(&row.stxt[k]);
  gco_free(row.stxt);
  row.stxt = nullptr;
  row.count = 0;
}

// Narrows each stored character code to a char, which is enough for the plain letters these tests
// use.
std::string row_text(const Gco_dim2_stxt* s) {
  std::string text;
  for (int k = 0; k < s->string->nchars; ++k) text += static_cast<char>(s->string->gco_chars[k]);
  return text;
}

// If the styles agree, the characters of the second row are appended to the first row's sub-text
// and the second row keeps its own. If colour or height differs, the sub-texts themselves move:
// the first row then owns both and the second is left empty. Either way both rows can be passed to
// free_row afterwards.
TEST_F(CsysUgTest, TextRowsMergeTheirCharactersOrTheirSubTexts) {
  Dim2_style red;
  red.colour = 0xFF0000;
  Dim2_style tall;
  tall.height = 3.5;
  struct Case {
    const char* what;
    Dim2_style second_style;
    bool characters;  // the characters join into one sub-text
  };
  const Case cases[] = {{"alike", {}, true}, {"another colour", red, false}, {"taller", tall, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ug_text_row first = text_row({dim2_stxt_of("AB", 1)});
    Ug_text_row second = text_row({dim2_stxt_of("CD", 1, c.second_style)});
    ASSERT_EQ(merge_text_rows(&first, &second), 0);
    if (c.characters) {
      ASSERT_EQ(first.count, 1);
      EXPECT_EQ(row_text(first.stxt[0]), "ABCD");
      EXPECT_EQ(second.count, 1);  // left for the caller to remove
    } else {
      ASSERT_EQ(first.count, 2);
      EXPECT_EQ(row_text(first.stxt[0]), "AB");
      EXPECT_EQ(row_text(first.stxt[1]), "CD");
      EXPECT_EQ(second.count, 0);
      EXPECT_EQ(second.stxt, nullptr);
    }
    free_row(first);
    free_row(second);
  }
  // An empty first row takes the second's whole list.
  Ug_text_row empty = text_row({});
  Ug_text_row full = text_row({dim2_stxt_of("X", 1), dim2_stxt_of("YZ", 1)});
  // Kept so that the check below can show the first row received this very list and not a copy of
  // it.
  Gco_dim2_stxt** list = full.stxt;
  ASSERT_EQ(merge_text_rows(&empty, &full), 0);
  EXPECT_EQ(empty.count, 2);
  EXPECT_EQ(empty.stxt, list);
  EXPECT_EQ(full.count, 0);
  EXPECT_EQ(full.stxt, nullptr);
  // Just this row needs freeing, since the full one handed over its list and its sub-texts.
  free_row(empty);
}

}  // namespace

namespace {

// Uses the plain Gcv_test fixture, since the test below works on GCO entities alone and creates no
// NX objects.
class FaceKindTest : public Gcv_test {};

// A face of one empty loop on the surface, with the orientation.
int add_face_on(Test_block& block, int surface, int dirn) {
  return block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 1, 1, dirn));
}

// The kind and face type are derived from the shape of the surface, not from the type of entity
// that stores it. On failure both outputs are set to -1 along with the result.
TEST_F(FaceKindTest, GdtKindComesFromTheFacesSurface) {
  Test_block block;
  block.add(GCO_DESIGN);
  // Four poles of a surface of degree 1 by 1, each as x, y, z and weight. They form a flat
  // rectangle of 4 by 3 in the plane z = 0.
  const double flat[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, 0, 1};
  const int plane = block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2),
                                                            short(2), flat, 0.0));
  const int cylinder = block.add(GCO_SREVOLUTION, surface_fixtures::line_srevolution());
  const int sphere = block.add(GCO_SREVOLUTION, surface_fixtures::arc_on_axis_srevolution());
  const int tabulated = block.add(GCO_TCYLINDER, surface_fixtures::pcurve_tcylinder());
  // A torus: the circle of radius 1 about (5, 0, 0) in the xz plane turned
  // about the z axis.
  CONIC* circle = create_conic(-1);
  circle->vertex = {5, 0, 0};
  // Tilts the circle out of its own xy plane: the first axis stays along x and the second lies
  // along z. With its centre 5 from the z axis and a radius of 1, the turned circle never touches
  // the axis, so the result is a ring.
  const double xz[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
  std::copy(&xz[0][0], &xz[0][0] + 9, &circle->orient[0][0]);
  circle->start_angle = 0;
  circle->end_angle = 2 * kPi;
  STRING* z_axis = gco_polyline({{0, 0, 0}, {0, 0, 1}});
  GENERATOR* ring = gco_generator(GCO_CONIC, circle);
  const int torus =
      block.add(GCO_SREVOLUTION, create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * kPi, &z_axis, &ring));
  free_string(&z_axis);
  free_generator(&ring);
  PSURFACE* converted = nullptr;
  // The same cylinder as a spline surface, converted within 1e-6. It must be recognised with the
  // same answer as the surface of revolution it came from.
  ASSERT_EQ(srevolution_to_psurface_tol(static_cast<SREVOLUTION*>(block[cylinder].entity), 1e-6, &converted), 0);
  const int cylinder_psurface = block.add(GCO_PSURFACE, converted);
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  struct Case {
    const char* what;
    int surface, dirn;
    int result, kind, face_type;
  };
  // The torus shares kind 1 with the cylinder, so the face type is what separates them. Its type
  // is 18 for both orientations, unlike the cylinder and sphere, whose types depend on the face's
  // direction.
  const Case cases[] = {
      {"plane", plane, 1, 0, 0, 8},
      // The recognised cylinder and sphere run along their surfaces of
      // revolution: a face along them gets 3 and 5, one against 4 and 6.
      {"cylinder", cylinder, 1, 0, 1, 3},
      {"cylinder reversed", cylinder, -1, 0, 1, 4},
      {"cylinder as psurface", cylinder_psurface, 1, 0, 1, 3},
      {"sphere", sphere, 1, 0, 2, 5},
      {"sphere reversed", sphere, -1, 0, 2, 6},
      {"torus", torus, 1, 0, 1, 18},
      {"torus reversed", torus, -1, 0, 1, 18},
      {"tabulated", tabulated, 1, -1, -1, -1},
      {"point", point, 1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int face = add_face_on(block, c.surface, c.dirn);
    // 9 is not an expected value in any case, so the checks also prove that both outputs are
    // written when the face is not recognised.
    int kind = 9, face_type = 9;
    EXPECT_EQ(classify_face_surface_ug(block.block(), face, &kind, &face_type), c.result);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(face_type, c.face_type);
  }
  int kind = 9, face_type = 9;
  // The id of a surface where a face is wanted fails just as an id that is not in the block does,
  // as checked last.
  EXPECT_EQ(classify_face_surface_ug(block.block(), plane, &kind, &face_type), -1);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(classify_face_surface_ug(block.block(), 999, &kind, &face_type), -1);
}

}  // namespace


namespace {

class NxFaceKindTest : public Nx_geometry_test {
 protected:
  // The faces of a kernel solid made a body of the part, inside out when
  // asked.
  std::vector<tag_t> faces_of(int kernel_body, bool inside_out) {
    int ifail = 0;
    // Reverses the body, so that its normals point the other way and a solid cylinder or sphere
    // presents itself as a hole or a void. This must come before the body is handed to NX, which
    // then sees the reversed faces.
    if (inside_out) NEGENT(&kernel_body, &ifail);
    EXPECT_EQ(ifail, 0);
    tag_t body = NULL_TAG;
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel_body, &body), 0);
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    int count = 0;
    UF_MODL_ask_list_count(list, &count);
    std::vector<tag_t> faces(static_cast<std::size_t>(count));
    // The tags are copied out because the NX list has to be deleted here; the vector returned
    // stays valid without it.
    for (int k = 0; k < count; ++k) UF_MODL_ask_list_item(list, k, &faces[static_cast<std::size_t>(k)]);
    UF_MODL_delete_list(&list);
    return faces;
  }
  // The one face of a sheet.
  tag_t faces_of_sheet(tag_t sheet) {
    uf_list_p_t list = nullptr;
    tag_t face = NULL_TAG;
    EXPECT_EQ(UF_MODL_ask_body_faces(sheet, &list), 0);
    UF_MODL_ask_list_item(list, 0, &face);
    UF_MODL_delete_list(&list);
    return face;
  }
  // A GCO face standing for the NX face (its tg_id).
  int gco_face(Test_block& block, tag_t face, int surface = 0) {
    // With the default surface of 0 the face has no GCO surface to fall back on, so a kind can
    // then come from the NX face alone.
    const int id = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface, 1, 1, 1));
    block[id].tg_id = static_cast<int>(face);
    return id;
  }
};

// The code depends on which way the NX normal points: the outside of a cylinder gives 4 and a hole
// 3, the outside of a sphere 6 and a void 5. These are the codes a GCO face gets in the test
// above, where 4 and 6 belong to the reversed faces.
TEST_F(NxFaceKindTest, NxFaceTypeAndNormalGiveTheKind) {
  Test_block block;
  block.add(GCO_DESIGN);
  // Parasolid works in metres, so these solids are small parts: the radius of 0.005 is 5 mm and
  // the height of 0.02 is 20 mm.
  const double origin[3] = {0.01, 0.02, 0}, axis[3] = {0, 0, 1};
  const double r = 0.005, h = 0.02, major = 0.02, minor = 0.004;
  struct Case {
    const char* what;
    int shape;  // 0 cylinder, 1 sphere, 2 torus
    bool inside_out;
    int type, kind, code;
  };
  const Case cases[] = {
      {"cylinder", 0, false, 16, 1, 4},  {"hole", 0, true, 16, 1, 3},   {"cylinder's end", 0, false, 22, 0, 8},
      {"sphere", 1, false, 18, 2, 6},    {"spherical void", 1, true, 18, 2, 5}, {"torus", 2, false, 19, 1, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kernel = 0, ifail = 0;
    if (c.shape == 0) CRCOSO(origin, axis, &r, &r, &h, &kernel, &ifail);
    if (c.shape == 1) CRSPSO(origin, &r, &kernel, &ifail);
    if (c.shape == 2) CRTOSO(origin, axis, &major, &minor, &kernel, &ifail);
    ASSERT_EQ(ifail, 0);
    tag_t face = NULL_TAG;
    // Picks the face by its NX type, as the order of a body's faces is not relied on. The cylinder
    // has two flat ends of type 22; the last one found is used, and either would do.
    for (tag_t f : faces_of(kernel, c.inside_out)) {
      int type = 0;
      if (UF_MODL_ask_face_type(f, &type) == 0 && type == c.type) face = f;
    }
    ASSERT_NE(face, NULL_TAG);
    int kind = -5, code = -5;
    EXPECT_EQ(get_ug_face_data(block.block(), gco_face(block, face), &kind, &code), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(code, c.code);
  }
}

// The NX sheet and the GCO surface deliberately disagree. The sheet is twisted and gives no kind
// by itself, so the answer for a plane, kind 0 and code 8, can only have come from the GCO
// surface.
TEST_F(NxFaceKindTest, OtherFacesFallBackToTheGcoSurface) {
  Test_block block;
  block.add(GCO_DESIGN);
  const double flat[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, 0, 1};
  PSURFACE* plane = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2), short(2), flat, 0.0);
  const int surface = block.add(GCO_PSURFACE, plane);
  const double knots[4] = {0, 0, 1, 1};
  // The same rectangle as above with its last pole raised to z = 1. The four corners no longer lie
  // in one plane, so NX holds a true spline face.
  const double bent[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 3, 0, 1, 4, 3, 1, 1};
  tag_t sheet = NULL_TAG;
  int knot_fix = 0, pole_fix = 0;
  ASSERT_EQ(UF_MODL_create_bsurf(2, 2, 2, 2, knots, knots, bent, &sheet, &knot_fix, &pole_fix), 0);
  const tag_t face = faces_of_sheet(sheet);
  int kind = -5, code = -5;
  EXPECT_EQ(get_ug_face_data(block.block(), gco_face(block, face, surface), &kind, &code), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(code, 8);
  // No GCO surface to fall back on.
  EXPECT_EQ(get_ug_face_data(block.block(), gco_face(block, face), &kind, &code), -1);
  EXPECT_NE(progress_text().find("Unable to determine type of feature\n"), std::string::npos);
  // No NX face written for it.
  const int unwritten = gco_face(block, face, surface);
  block[unwritten].tg_id = -1;
  EXPECT_EQ(get_ug_face_data(block.block(), unwritten, &kind, &code), -1);
  EXPECT_NE(progress_text().find("Error - Invalid ug tag -1, for gco face id " + std::to_string(unwritten) + "\n"),
            std::string::npos);
  // NX failures are reported under the routine's name.
  for (const char* routine : {"UF_MODL_ask_face_data", "UF_MODL_ask_face_uv_minmax", "UF_MODL_ask_face_props"}) {
    SCOPED_TRACE(routine);
    nx_fault_set(routine, 1, UF_ERR_BAD_VALUE);
    EXPECT_EQ(get_ug_face_data(block.block(), gco_face(block, face, surface), &kind, &code), -1);
    nx_faults_off();
    EXPECT_NE(progress_text().find(std::string("ERROR : ") + routine + " - "), std::string::npos);
  }
  // An id that names a surface instead of a face is refused here as well.
  EXPECT_EQ(get_ug_face_data(block.block(), surface, &kind, &code), -1);
}

}  // namespace
