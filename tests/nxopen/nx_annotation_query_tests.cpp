// The queries of drafting annotations beyond notes and dimensions: the
// text boxes and associativities of labels, GD&T symbols and assorted-parts
// aids, in model space and in a turned, scaled member view.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "tests/support/nxopen/nx_dimensions_sample.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_text_measure.h"

namespace {

using Nx_annotation_queries = Nx_drafting_test;

// Carries a model point to the sheet as a member view draws it, giving the tests a position worked
// out apart from the text box routine. The offset from the view centre is projected on the first
// two rows of the view matrix, turned, scaled and moved to the view's reference point. With scale
// 2, 30 degrees and ref (150, 120), a point one unit along the view's x axis lands at (151.732,
// 121).
void on_sheet(const char* view_name, double scale, double degrees, const double ref[2], const double p[3],
              double out[2]) {
  // view_scale is just a receiver for uc6430; the scale used below is the caller's, which must
  // match the one given at the import.
  double m[9], centre[3], view_scale;
  ASSERT_EQ(uc6433(view_name, m), 0);
  ASSERT_EQ(uc6430(view_name, centre, &view_scale), 0);
  double a = 0, b = 0;
  for (int q = 0; q < 3; ++q) {
    // The third row of the matrix, the depth along the line of sight, is left out: it does not
    // move a point on the sheet.
    a += m[q] * (p[q] - centre[q]);
    b += m[3 + q] * (p[q] - centre[q]);
  }
  const double t = degrees * M_PI / 180;
  out[0] = ref[0] + scale * (std::cos(t) * a - std::sin(t) * b);
  out[1] = ref[1] + scale * (std::sin(t) * a + std::cos(t) * b);
}

// The character size and two factors that the length of a drawn line follows from. They are read
// from the made object, so the expected boxes hold for whatever preferences it was created with.
struct Lettering {
  double size, aspect, gap;
};
Lettering lettering_of(tag_t object) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  // EXPECT and not ASSERT, since a function returning a value cannot hold a fatal assertion. After
  // a failure the entries read below may be unset.
  EXPECT_EQ(UF_DRF_ask_object_preferences(object, mpi, mpr, r, d), 0);
  return {mpr[44], mpr[45], mpr[46]};
}

// Runs four cases, label and GD&T symbol, in model space and in FRONT@1, against the same
// expectations. In the view, lengths grow by the view scale and the origin goes through on_sheet;
// the association must be the same in both places.
TEST_F(Nx_annotation_queries, LabelsAndSymbolsGiveTheBoxOfTheirLinesAndTheObjectTheirLeaderIsOn) {
  // The line space factor 1: rows 1.5 character sizes apart.
  ASSERT_EQ(set_general_line_space(1), 0);
  // The view must be on the drawing before the loop, which names it FRONT@1 when moving an object
  // into it. Its scale, reference point and angle are repeated in the on_sheet call, so a change
  // here needs the same change there.
  const tag_t d = drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  const double ref[2] = {150, 120};
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("FRONT"), ref, &info), 0);
  ASSERT_EQ(UF_DRAW_set_view_angle(view("FRONT@1"), 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  const tag_t target = point(3, 4, 0);
  for (const bool in_view : {false, true}) {
    for (const bool symbol : {false, true}) {
      SCOPED_TRACE(std::string(symbol ? "symbol" : "label") + (in_view ? " in FRONT@1" : " in model space"));
      // The routines take rows as char*, not const char*, so the texts are kept in strings that
      // outlive the call and lend their buffers.
      std::string l1 = "FIRST LINE", l2 = "2";
      char* lines[2] = {l1.data(), l2.data()};
      const double origin[3] = {20, 30, 0}, model[3] = {3, 4, 0};
      UF_DRF_object_t record;
      UF_DRF_init_object_structure(&record);
      record.object_tag = target;
      // The pick is set half a unit off the target at (3, 4) on purpose: reading back 3.5 and 4.5
      // shows that the stored pick is answered and not the object's own position.
      record.assoc_dwg_pos[0] = 3.5;
      record.assoc_dwg_pos[1] = 4.5;
      tag_t made = NULL_TAG;
      if (symbol)
        ASSERT_EQ(UF_DRF_create_gdt_symbol(2, lines, origin, UF_DRF_with_leader, UF_DRF_leader_attach_object, &record,
                                           model, 0, &made),
                  0);
      else
        ASSERT_EQ(UF_DRF_create_label(2, lines, origin, UF_DRF_leader_attach_object, &record, model, &made), 0);
      if (in_view) {
        // The object is created first and then made dependent on the member view, so the same
        // creation arguments serve both places.
        ASSERT_EQ(uc6402("FRONT@1", made), 0);
      }
      const Lettering l = lettering_of(made);
      // The lengths start at -1, which no right answer matches, so a call that left them alone
      // would fail below.
      double corner[3], length = -1, height = -1;
      ASSERT_EQ(UF_DRF_ask_annotation_text_box(made, corner, &length, &height), 0);
      const double factor = in_view ? 2 : 1;
      // A character is size times aspect wide; the gap is handed on as it was read.
      EXPECT_NEAR(length, factor * nx_drawn_lines_length({l1, l2}, l.size * l.aspect, l.gap), 1e-9);
      // Two rows: one step of 1.5 sizes between them and one size for the row itself, 1.5 + 1 =
      // 2.5. In the view of scale 2 this becomes 5 sizes.
      EXPECT_NEAR(height, factor * 2.5 * l.size, 1e-9);
      // The top of the first line, up from the origin in the plane.
      double expected[2] = {origin[0], origin[1]};
      if (in_view) on_sheet("FRONT@1", 2, 30, ref, origin, expected);
      // Added after on_sheet, so the rise is straight up the sheet and not turned by the view's 30
      // degrees.
      expected[1] += factor * l.size;
      EXPECT_NEAR(corner[0], expected[0], 1e-9);
      EXPECT_NEAR(corner[1], expected[1], 1e-9);

      int count = 0;
      UF_DRF_assoc_data_t* assoc = nullptr;
      ASSERT_EQ(UF_DRF_ask_associativity_data(made, &count, &assoc), 0);
      ASSERT_EQ(count, 1);
      // The leader's object comes first; a leader sits on a single object, so the second tag is
      // null.
      EXPECT_EQ(assoc[0].first_object, target);
      EXPECT_EQ(assoc[0].second_object, NULL_TAG);
      EXPECT_EQ(assoc[0].pick_point[0], 3.5);
      EXPECT_EQ(assoc[0].pick_point[1], 4.5);
      // The array belongs to the caller and is released in every round of the loop.
      UF_free(assoc);
      // Starts as true, so the expected false has to come from the routine.
      logical has = true;
      ASSERT_EQ(UF_DRF_has_associative_origin(made, &has), 0);
      EXPECT_FALSE(has);
    }
  }
}

// With a screen attachment the record names no object, and the answer is a success with nothing in
// it: count 0 and a null array. That is why this test has nothing to free.
TEST_F(Nx_annotation_queries, ALabelOnADrawingPositionIsAssociatedWithNothing) {
  std::string l1 = "FREE";
  char* lines[1] = {l1.data()};
  const double origin[3] = {1, 2, 0}, model[3] = {5, 5, 0};
  UF_DRF_object_t record;
  UF_DRF_init_object_structure(&record);
  tag_t made = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_label(1, lines, origin, UF_DRF_leader_attach_screen, &record, model, &made), 0);
  int count = -1;
  UF_DRF_assoc_data_t* assoc = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(made, &count, &assoc), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(assoc, nullptr);
}

// Builds an aid and a dimension from the same text record and asks for both boxes. They are
// compared exactly, without a tolerance, since the same input must go through the same measure.
TEST_F(Nx_annotation_queries, AnAssortedPartsAidBoxesItsTextsAsTheSameDimensionDoes) {
  UF_DRF_assortpart_text_t text{};
  std::string t = "12.5";
  char* rows[1] = {t.data()};
  int count_lines[1] = {1};
  double text_origin[2] = {4, 7};
  text.num_text = 1;
  text.num_lines_text = count_lines;
  text.text = rows;
  text.text_origin = text_origin;
  // Arcs, arrows and lines are zeroed, so their counts are 0 and the text alone makes up both
  // objects.
  UF_DRF_assortpart_arc_t arcs{};
  UF_DRF_assortpart_arrow_t arrows{};
  UF_DRF_assortpart_line_t lines{};
  tag_t aid = NULL_TAG, dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_assortpart_aid(&arcs, &arrows, &lines, &text, &aid), 0);
  ASSERT_EQ(UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &text, &dim), 0);
  double a[3], b[3], la, lb, ha, hb;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(aid, a, &la, &ha), 0);
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(dim, b, &lb, &hb), 0);
  // Without this, two empty boxes would be equal and the comparisons below would prove nothing.
  EXPECT_GT(la, 0);
  EXPECT_EQ(la, lb);
  EXPECT_EQ(ha, hb);
  for (int q = 0; q < 3; ++q) EXPECT_EQ(a[q], b[q]);
  int count = -1;
  UF_DRF_assoc_data_t* assoc = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(aid, &count, &assoc), 0);
  EXPECT_EQ(count, 0);
  // Its origin is its text's lower left: the line's own origin, below the
  // box's upper corner by the box's height.
  auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(aid));
  // Fatal, as the pointer is used on the next line; dynamic_cast gives null if the object
  // manager's object is of another class.
  ASSERT_NE(annotation, nullptr);
  const NXOpen::Point3d origin = annotation->AnnotationOrigin();
  EXPECT_NEAR(origin.X, text_origin[0], 1e-9);
  EXPECT_NEAR(origin.Y, text_origin[1], 1e-9);
  EXPECT_NEAR(origin.Y, a[1] - ha, 1e-9);
  EXPECT_EQ(origin.Z, 0);
}


// Makes a one-row label at (20, 30) with its leader on the target, for the tests that need a label
// but do not test its making. The pick is the caller's, so a test can set it apart from the
// target's position. A failed creation is reported here, and the caller goes on with the tag as it
// stands.
tag_t label_on(tag_t target, const double pick[3]) {
  std::string l1 = "ON IT";
  char* lines[1] = {l1.data()};
  const double origin[3] = {20, 30, 0}, model[3] = {3, 4, 0};
  UF_DRF_object_t record;
  UF_DRF_init_object_structure(&record);
  record.object_tag = target;
  std::copy_n(pick, 3, record.assoc_dwg_pos);
  tag_t made = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_label(1, lines, origin, UF_DRF_leader_attach_object, &record, model, &made), 0);
  return made;
}

// Turns views into names in their given order, so two lists can be compared as a whole. A null
// view is reported and still adds an empty name, which keeps the later names in their places.
std::vector<std::string> view_names(const std::vector<NXOpen::View*>& views) {
  std::vector<std::string> names;
  for (NXOpen::View* v : views) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    EXPECT_NE(v, nullptr);
    if (v) UF_OBJ_ask_name(v->Tag(), name);
    names.push_back(name);
  }
  return names;
}

// Asks one label through the object interface for what the routines give: views, origin, plane,
// associations and the lack of an associative origin. Last it moves the label into a member view
// and asks the same object again.
TEST_F(Nx_annotation_queries, TheObjectInterfaceGivesAnAnnotationsViewsAssociationsAndOrigin) {
  const tag_t target = point(3, 4, 0);
  const double pick[3] = {3.5, 4.5, 0};
  const tag_t made = label_on(target, pick);
  auto* a = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(made));
  ASSERT_NE(a, nullptr);
  // In model space it shows in every modelling view.
  std::vector<std::string> all;
  // The cycle starts from NULL_TAG and ends when it gives NULL_TAG back. GetViews is compared with
  // this list in order, so both must go through the views alike.
  for (tag_t v = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_view_type, &v) == 0 && v != NULL_TAG;) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    UF_OBJ_ask_name(v, name);
    all.push_back(name);
  }
  // Guards the comparison after it: two empty lists would be equal too.
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(view_names(a->GetViews()), all);
  const NXOpen::Point3d origin = a->AnnotationOrigin();
  EXPECT_EQ(origin.X, 20);
  EXPECT_EQ(origin.Y, 30);
  const NXOpen::Matrix3x3 m = a->AnnotationPlane()->Orientation();
  EXPECT_EQ(m.Xx, 1);
  EXPECT_EQ(m.Yy, 1);
  EXPECT_EQ(m.Zz, 1);
  EXPECT_EQ(m.Xy, 0);
  ASSERT_EQ(a->NumberOfAssociativities(), 1);
  // Associations are numbered from 1 here, unlike the array of UF_DRF_ask_associativity_data,
  // which starts at 0.
  NXOpen::Annotations::Associativity* link = a->GetAssociativity(1);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->FirstObject(), nullptr);
  EXPECT_EQ(link->FirstObject()->Tag(), target);
  EXPECT_EQ(link->SecondObject(), nullptr);
  EXPECT_EQ(link->PickPoint().X, 3.5);
  EXPECT_EQ(link->PickPoint().Y, 4.5);
  // The numbers on either side of the one valid index: 0 catches counting from zero, 2 catches
  // reading past the end.
  for (const int wrong : {0, 2}) {
    try {
      a->GetAssociativity(wrong);
      // Reached when the call does not throw.
      ADD_FAILURE() << "no association " << wrong;
    } catch (const NXOpen::NXException& e) {
      EXPECT_EQ(e.ErrorCode(), UF_ERR_BAD_VALUE);
    }
  }
  EXPECT_FALSE(a->HasAssociativeOrigin());
  NXOpen::Point3d at{};
  EXPECT_THROW(a->GetAssociativeOrigin(&at), NXOpen::NXException);

  // View dependent in a member view, no modelling view shows it.
  const tag_t d = drawing("SHEET1");
  ASSERT_EQ(import(d, "FRONT"), 0);
  ASSERT_EQ(uc6402("FRONT@1", made), 0);
  // Asked of the object fetched before the move, so the answer must follow the label's present
  // state and not that at the time of Get.
  EXPECT_TRUE(a->GetViews().empty());
}

// Walks the dimensions of the built sample and holds the object interface against the routines for
// reference flag, origin and associations. The expected values are read from each dimension, so a
// new one in the sample is covered without a change here, provided its tolerance type is 0.
TEST_F(Nx_annotation_queries, EveryDimensionOfTheSampleIsADimensionOfTheObjectInterface) {
  UF_PART_close_all();
  ASSERT_EQ(nx_make_dimensions_sample(folder.path()), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(folder.path("dimensions.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  int seen = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    // Names the subtype in any failure below, as the loop runs over many kinds.
    SCOPED_TRACE(subtype);
    auto* dim = dynamic_cast<NXOpen::Annotations::Dimension*>(NXOpen::NXObjectManager::Get(o));
    ASSERT_NE(dim, nullptr);
    // An ordinate origin must still be a Dimension object, but it is left out of the checks below
    // and of the count in seen.
    if (subtype == UF_dim_ordinate_origin_subtype) continue;
    logical reference = true;
    ASSERT_EQ(UF_DRF_ask_dim_reference_type(o, &reference), 0);
    EXPECT_EQ(dim->ReferenceDimensionFlag(), static_cast<bool>(reference));
    EXPECT_EQ(dim->ToleranceType(), 0);
    // Its origin is that of its dimension information.
    UF_DRF_dim_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_dim_info(o, &info), 0);
    // Seeded with -1 so that an origin left unwritten does not pass for one at zero.
    double origin[3] = {-1, -1, -1};
    ASSERT_EQ(UF_DRF_ask_origin(o, origin), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(origin[k], info->dim_origin[k]) << k;
    UF_DRF_free_dimension(&info);
    int count = 0;
    UF_DRF_assoc_data_t* data = nullptr;
    ASSERT_EQ(UF_DRF_ask_associativity_data(o, &count, &data), 0);
    ASSERT_EQ(dim->NumberOfAssociativities(), count);
    for (int k = 0; k < count; ++k) {
      // k + 1, because the object interface counts from 1 and the array from 0.
      const NXOpen::Point3d p = dim->GetAssociativity(k + 1)->PickPoint();
      EXPECT_EQ(p.X, data[k].pick_point[0]);
      EXPECT_EQ(p.Y, data[k].pick_point[1]);
      EXPECT_EQ(p.Z, data[k].pick_point[2]);
    }
    UF_free(data);
    ++seen;
  }
  // A cycle that found nothing would run no check at all; this makes an empty or much reduced
  // sample fail.
  EXPECT_GT(seen, 10);
}


// Appends one row before and one below a linear dimension, then walks the dimension's annotation
// data for text and reads each row back.
TEST_F(Nx_annotation_queries, AppendedRowsReadBackTheirText) {
  const tag_t p1 = point(0, 0, 0), p2 = point(10, 0, 0);
  const double at[3] = {5, 5, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, at, nullptr, &dim), 0);
  std::string before = "2X", below = "EQ SP";
  char* b_rows[1] = {before.data()};
  char* l_rows[1] = {below.data()};
  const UF_DRF_appended_text_t appended[2] = {{UF_DRF_APPENDED_BEFORE, 1, b_rows}, {UF_DRF_APPENDED_BELOW, 1, l_rows}};
  ASSERT_EQ(UF_DRF_set_appended_text(dim, 2, appended), 0);
  // The third flag alone is set, which asks for text and passes over the other kinds of data.
  const int text_only[4] = {0, 0, 1, 0};
  int flag = 0, data[10], type, form, segments;
  double origin[2], angle;
  std::vector<std::string> rows;
  // flag is 0 at the start to begin the cycle; the routine sets it anew at each step, and 0 ends
  // the loop. The cycle moves on through d, a copy, so dim keeps its tag.
  for (tag_t d = dim; UF_DRF_ask_ann_data(&d, text_only, &flag, data, &type, &form, &segments, origin, &angle) == 0 && flag;) {
    char row[133];
    int length = -1;
    ASSERT_EQ(uc5574(1, data, row, sizeof row, &length), 0);
    // The length is given twice, by uc5574 and in the second entry of the data block, and both
    // must agree.
    EXPECT_EQ(length, data[1]);
    rows.push_back(row);
  }
  // The dimension's own value comes first, 10.00 for the points at x 0 and 10, then the appended
  // rows. The row placed before the value thus follows it here: this is the order of the data, not
  // that of reading.
  const std::vector<std::string> expected = {"10.00", "2X", "EQ SP"};
  EXPECT_EQ(rows, expected);
}


// Tells apart the ways a weld symbol query is refused: a label that is no weld symbol, an object
// of another class, an unknown tag and a null argument have different codes.
TEST_F(Nx_annotation_queries, ALabelIsNoWeldSymbolAndOtherObjectsAreNoLabels) {
  const tag_t target = point(3, 4, 0);
  const double pick[3] = {3, 4, 0};
  const tag_t label = label_on(target, pick);
  // Starts as a pointer that is not null and must not be followed, so the null check below shows
  // that the refused call clears the output.
  UF_DRF_label_info_t* weld = reinterpret_cast<UF_DRF_label_info_t*>(1);
  EXPECT_EQ(UF_DRF_ask_weld_symbol(label, &weld), UF_DRF_NOT_A_WELD_SYMBOL);
  EXPECT_EQ(weld, nullptr);
  EXPECT_EQ(UF_DRF_ask_weld_symbol(target, &weld), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_ask_weld_symbol(555555, &weld), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_DRF_ask_weld_symbol(label, nullptr), UF_ERR_NULL_ARGUMENT);
  UF_DRF_label_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_label_info(label, &info), 0);
  // Freeing takes the address of the pointer and sets it to null, so it cannot be used again by
  // mistake.
  EXPECT_EQ(UF_DRF_free_label(&info), 0);
  EXPECT_EQ(info, nullptr);
}

// A note offset from a dimension on two points: the dimension gives its
// two objects, the note its origin data, through the routines and the
// object interface; the origin goes with the dimension and stays in the
// part file.
TEST_F(Nx_annotation_queries, ANoteOffsetFromADimensionGivesItsOriginData) {
  const tag_t p1 = point(0, 0, 0), p2 = point(40, 0, 0);
  const double dim_at[3] = {20, 10, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, dim_at, nullptr, &dim), 0);
  std::string row = "SEE NOTE";
  char* rows[1] = {row.data()};
  const double note_at[3] = {20, 4, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, rows, note_at, 0, &note), 0);
  ASSERT_EQ(UF_OBJ_set_name(note, "OFFSET_NOTE"), 0);
  logical has = true;
  ASSERT_EQ(UF_DRF_has_associative_origin(note, &has), 0);
  EXPECT_FALSE(has);

  const tag_t front = view("FRONT");
  // In order: origin type, associated view, offset annotation and alignment, as check reads them
  // back. Type 8 is the one used for every accepted origin in this test.
  const UF_DRF_assoc_origin_t data = {8, front, dim, 1};
  ASSERT_EQ(nx_set_associative_origin(note, &data), 0);
  // Checks the note by both interfaces. The tags are parameters because they have to be found
  // again after the part is reopened. It also expects the note still at (20, 4), so linking must
  // not move it, and the dimension to have no associative origin of its own.
  auto check = [&](tag_t n, tag_t d, tag_t v) {
    logical yes = false;
    ASSERT_EQ(UF_DRF_has_associative_origin(n, &yes), 0);
    EXPECT_TRUE(yes);
    UF_DRF_assoc_origin_t got{};
    double at[3] = {0, 0, 0};
    ASSERT_EQ(UF_DRF_ask_associative_origin(n, &got, at), 0);
    EXPECT_EQ(got.origin_type, 8);
    EXPECT_EQ(got.offset_annotation, d);
    EXPECT_EQ(got.associated_view, v);
    EXPECT_EQ(got.alignment, 1);
    EXPECT_EQ(at[0], 20);
    EXPECT_EQ(at[1], 4);
    auto* a = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(n));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasAssociativeOrigin());
    NXOpen::Point3d origin{};
    const NXOpen::Annotations::AssociativeOriginData o = a->GetAssociativeOrigin(&origin);
    EXPECT_EQ(o.OriginType, 8);
    ASSERT_NE(o.OffsetAnnotation, nullptr);
    EXPECT_EQ(o.OffsetAnnotation->Tag(), d);
    ASSERT_NE(o.AssociatedView, nullptr);
    EXPECT_EQ(o.AssociatedView->Tag(), v);
    EXPECT_EQ(o.Alignment, 1);
    EXPECT_EQ(origin.X, 20);
    EXPECT_EQ(origin.Y, 4);
    // The dimension itself is on its two points.
    auto* da = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(d));
    ASSERT_NE(da, nullptr);
    EXPECT_FALSE(da->HasAssociativeOrigin());
    ASSERT_EQ(da->NumberOfAssociativities(), 2);
  };
  check(note, dim, front);

  // Refused: no data, an origin type the layer keeps none of, an offset
  // from itself or from a non-annotation, an annotation without an origin.
  const UF_DRF_assoc_origin_t other_type = {1, NULL_TAG, dim, 1}, itself = {8, NULL_TAG, note, 1},
                              from_point = {8, NULL_TAG, p1, 1}, bad_alignment = {8, NULL_TAG, dim, 10};
  EXPECT_EQ(nx_set_associative_origin(note, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(nx_set_associative_origin(note, &other_type), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_set_associative_origin(note, &itself), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(nx_set_associative_origin(note, &from_point), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(nx_set_associative_origin(note, &bad_alignment), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_set_associative_origin(dim, &data), UF_ERR_WRONG_CLASS);  // from itself
  EXPECT_EQ(nx_set_associative_origin(p1, &data), UF_ERR_WRONG_CLASS);   // a point has none
  check(note, dim, front);  // a refusal changes nothing

  // Through the part file.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  // Tags are not carried over a close, so the note is found by the name it was given before the
  // save.
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "OFFSET_NOTE", UF_drafting_entity_type, false, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  UF_DRF_assoc_origin_t got{};
  double at[3];
  ASSERT_EQ(UF_DRF_ask_associative_origin(again, &got, at), 0);
  // The dimension's tag is taken from the note's own data; that it is the right one shows in its
  // two associations, which check counts.
  check(again, got.offset_annotation, view("FRONT"));

  // A dimension is placed by offset from the note in turn, kept in the file
  // too.
  const tag_t dim_again = got.offset_annotation;
  // Now each is offset from the other, and this pair is accepted; just an offset from itself is
  // refused. From here on check no longer applies, as it wants a dimension without an associative
  // origin.
  const UF_DRF_assoc_origin_t below_note = {8, NULL_TAG, again, 2};
  ASSERT_EQ(nx_set_associative_origin(dim_again, &below_note), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  // Set back to NULL_TAG, since the cycle goes on from the tag it is given and the old one belongs
  // to the closed part.
  again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, "OFFSET_NOTE", UF_drafting_entity_type, false, &again), 0);
  ASSERT_EQ(UF_DRF_ask_associative_origin(again, &got, at), 0);
  UF_DRF_assoc_origin_t of_dim{};
  double dim_origin[3];
  ASSERT_EQ(UF_DRF_ask_associative_origin(got.offset_annotation, &of_dim, dim_origin), 0);
  EXPECT_EQ(of_dim.origin_type, 8);
  EXPECT_EQ(of_dim.offset_annotation, again);
  EXPECT_EQ(of_dim.alignment, 2);
  double dim_at_again[3];
  ASSERT_EQ(UF_DRF_ask_origin(got.offset_annotation, dim_at_again), 0);
  // The position given with the associative origin must be the dimension's own origin, compared
  // exactly.
  for (int q = 0; q < 3; ++q) EXPECT_EQ(dim_origin[q], dim_at_again[q]);

  // Deleting the dimension takes the origin with it.
  ASSERT_EQ(UF_OBJ_delete_object(got.offset_annotation), 0);
  // The note itself stays and can be asked; it merely has no associative origin any more, and
  // asking for one is then an error.
  logical yes = true;
  ASSERT_EQ(UF_DRF_has_associative_origin(again, &yes), 0);
  EXPECT_FALSE(yes);
  EXPECT_EQ(UF_DRF_ask_associative_origin(again, &got, at), UF_ERR_BAD_VALUE);
}

}  // namespace

// Sets the reference flag on the sample's diameter dimension, reads it by routine and object, and
// reads it again after a save and reopen. The sample is built in the test's own folder, so saving
// does not touch the kept one.
TEST_F(Nx_annotation_queries, ADimensionMadeAReferenceOneSaysSoAndKeepsItInItsFile) {
  UF_PART_close_all();
  ASSERT_EQ(nx_make_dimensions_sample(folder.path()), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(folder.path("dimensions.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  // Gives the first diameter dimension of a part, or NULL_TAG if there is none. It is called again
  // after the reopen, when the earlier tag no longer holds.
  auto diameter_of = [](tag_t part) {
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      if (subtype == UF_dim_diameter_subtype) return o;
    }
    return NULL_TAG;
  };
  tag_t dim = diameter_of(opened);
  ASSERT_NE(dim, NULL_TAG);
  logical reference = true;
  ASSERT_EQ(UF_DRF_ask_dim_reference_type(dim, &reference), 0);
  // The flag must be off beforehand, or the change below would show nothing.
  EXPECT_FALSE(reference);
  ASSERT_EQ(nx_set_dim_reference_type(dim, true), 0);
  ASSERT_EQ(UF_DRF_ask_dim_reference_type(dim, &reference), 0);
  EXPECT_TRUE(reference);
  auto* object = dynamic_cast<NXOpen::Annotations::Dimension*>(NXOpen::NXObjectManager::Get(dim));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->ReferenceDimensionFlag());
  // Kept through a save and a fresh open.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(folder.path("dimensions.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  dim = diameter_of(opened);
  ASSERT_EQ(UF_DRF_ask_dim_reference_type(dim, &reference), 0);
  EXPECT_TRUE(reference);
  // No dimension: refused.
  tag_t point = NULL_TAG;
  const double at[3] = {1, 2, 3};
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  EXPECT_EQ(nx_set_dim_reference_type(point, true), UF_ERR_WRONG_CLASS);
  // A null tag is answered as a bad tag, not as an object of the wrong class.
  EXPECT_EQ(nx_set_dim_reference_type(NULL_TAG, true), UF_ERR_BAD_TAG);
}
