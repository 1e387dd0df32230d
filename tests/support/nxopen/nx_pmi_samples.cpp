// The PMI samples of the NX readers' tests.
#include "tests/support/nxopen/nx_pmi_samples.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_pmi_builders.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

// Builds the parts that the NX readers are tested on: notes, assorted graphics, dimensions, notes
// limited to some views, and smart PMI. Each builder opens a new metric part, makes its objects
// and names them, saves and closes the part, and returns the first nonzero status on the way.
// Several of the texts, names, views and places come from functions that tests can call as well,
// so a change to such a table changes the part and the expectation together. Parts already saved
// have to be built again after that.
const std::vector<std::string> ascii_rows = {"GENERAL NOTE", "ALL DIMENSIONS IN MM"};
// Rows with control codes in angle brackets or after a dollar sign; they go into a note of their
// own, apart from the plain rows.
const std::vector<std::string> code_rows = {"<O>25$t0.1", "<&70><+>A<+>B<&90>", "x<T+0.1!-0.1>y",
                                            "ab<H>cd<B2><C2>END $e$f"};
// These rows go into a GD&T symbol rather than a note, yet nx_pmi_note_rows lists them too.
const std::vector<std::string> symbol_rows = {"FIRST <#B>", "SECOND"};

// Takes the rows by value because the call wants writable char pointers, which then point into
// this copy. Only a status comes back, so a caller that needs the note's tag has to look it up by
// name.
int note(std::vector<std::string> rows, double x, double y, const char* name) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double origin[3] = {x, y, 0};
  tag_t tag = NULL_TAG;
  if (int s = UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &tag)) return s;
  return UF_OBJ_set_name(tag, name);
}

}  // namespace

// Joins the three lists once, at the first call, and hands out the same list from then on: two
// plain rows, four with codes and two of the symbol, eight in all. The attribute note and the
// kanji note are not among them.
const std::vector<std::string>& nx_pmi_note_rows() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> all = ascii_rows;
    all.insert(all.end(), code_rows.begin(), code_rows.end());
    all.insert(all.end(), symbol_rows.begin(), symbol_rows.end());
    return all;
  }();
  return rows;
}

// The point with its attribute comes first, because the text of NOTE_ATTR refers to the point by
// tag.
int nx_make_pmi_notes_sample(const std::string& folder) {
  const std::string file = folder + "/notes.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const double at[3] = {5, 5, 0};
  tag_t point = NULL_TAG;
  if (int s = UF_CURVE_create_point(at, &point)) return s;
  if (int s = UF_OBJ_set_name(point, "ATTR_POINT")) return s;
  UF_ATTR_value_t value{};
  value.type = UF_ATTR_string;
  // The value record holds only a pointer, so this string must live until the attribute has been
  // assigned.
  std::string material = nx_pmi_attribute_value;
  value.value.string = material.data();
  if (int s = UF_ATTR_assign(point, "MATERIAL", value)) return s;
  if (int s = note(ascii_rows, 10, 100, "NOTE_ASCII")) return s;
  if (int s = note(code_rows, 10, 80, "NOTE_CODES")) return s;
  // The point's tag is written into the text as a number: a tag of 123 would give "MATERIAL:
  // <W!123@MATERIAL>". The point and its attribute must exist by then.
  if (int s = note({"MATERIAL: <W!" + std::to_string(point) + "@MATERIAL>"}, 10, 40, "NOTE_ATTR")) return s;
  // Two lines of kanji (JIS X 0208 row and cell): "漢字" and "漢".
  const int kanji[] = {2, 2033, 2790, 1, 2033, 0};
  const double kanji_at[3] = {10, 20, 0};
  tag_t tag = NULL_TAG;
  // The array gives for each line its count of characters and then the characters, each as row
  // times 100 plus cell: 2033 is row 20, cell 33. So it reads 2 characters, then 1 character, and
  // closes with the count 0.
  if (int s = uf5505(kanji, 0, 1, 0, kanji_at, 0, 3.5, 3.5, 0.1, &tag)) return s;
  if (int s = UF_OBJ_set_name(tag, "NOTE_KANJI")) return s;
  // A copy, since the shared rows are const and the call takes writable pointers.
  std::vector<std::string> rows = symbol_rows;
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  const double symbol_at[3] = {60, 100, 0}, model[3] = {0, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  if (int s = UF_DRF_create_gdt_symbol(static_cast<int>(lines.size()), lines.data(), symbol_at, UF_DRF_no_leader,
                                       UF_DRF_leader_attach_screen, &record, model, 0, &tag))
    return s;
  if (int s = UF_OBJ_set_name(tag, "SYMBOL_LINES")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

namespace {

// Says where a dimension holds on: the object, and by type and modifier the place on it. Returned
// by value, so the tables of dimensions below can store it.
UF_DRF_object_t on(tag_t object, int type, int modifier = 0) {
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  record.object_tag = object;
  record.object_assoc_type = type;
  record.object_assoc_modifier = modifier;
  return record;
}

// The angles are in radians. The zeroed record leaves the centre's z at 0, so the arc lies in the
// XY plane.
int arc_in_xy(double cx, double cy, double r, double start, double end, tag_t* arc) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  UF_CURVE_arc_t data{};
  if (int s = UF_CSYS_create_matrix(identity, &data.matrix_tag)) return s;
  data.start_angle = start, data.end_angle = end;
  data.arc_center[0] = cx, data.arc_center[1] = cy, data.radius = r;
  return UF_CURVE_create_arc(&data, arc);
}

// Draws lines, arcs, arrowheads and a text as one dimension of assorted parts. The data lie in
// flat arrays beside arrays of counts, so the counts and the array sizes must be changed together.
int graphics_parts() {
  // The first line has three segments and the second has one. Each segment takes four numbers, x
  // and y of both ends, which makes 4 * 4 = 16 values.
  int line_counts[2] = {3, 1};
  double line_data[16] = {0, 0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 20,  // a zero-length segment between two
                          0, 30, 40, 30};
  // One arc of two segments: the centre (60, 10), the radius 10, then a start and an end angle for
  // each segment, 0 to a quarter turn and a half to three quarters. That is 3 + 2 * 2 = 7 values.
  int arc_counts[1] = {2};
  double arc_data[7] = {60, 10, 10, 0, M_PI / 2, M_PI, 1.5 * M_PI};
  // The heads come from the shared list, one for each of the seven arrows.
  int heads[7];
  for (int k = 0; k < 7; ++k) heads[k] = nx_pmi_graphics_heads[k];
  // At line ends, on a line's middle and at the arc segments' ends.
  double arrow_data[21] = {0, 0, M_PI, 40, 20, M_PI / 2, 20, 30, 0, 70, 10, -M_PI / 2, 60, 20, M_PI,
                           50, 10, M_PI / 2, 40, 30, 0};
  int text_counts[1] = {1};
  char row[] = "GRAPHICS";
  char* rows[1] = {row};
  double text_origin[2] = {10, 40};
  UF_DRF_assortpart_arc_t arcs;
  UF_DRF_assortpart_line_t lines;
  UF_DRF_assortpart_arrow_t arrows;
  UF_DRF_assortpart_text_t texts;
  UF_DRF_init_assortpart_arc(&arcs);
  UF_DRF_init_assortpart_line(&lines);
  UF_DRF_init_assortpart_arrow(&arrows);
  UF_DRF_init_assortpart_text(&texts);
  // The records only point at the arrays above, so these must stay alive until the create call has
  // returned.
  arcs.num_arcs = 1, arcs.num_arc_segments = arc_counts, arcs.arc_data = arc_data;
  lines.num_lines = 2, lines.num_line_segments = line_counts, lines.line_data = line_data;
  // Each arrow is x, y and an angle, 7 * 3 = 21 values. The fourth, (70, 10) at minus a quarter
  // turn, sits where the first arc segment starts, at 60 + 10, and points back along it; the
  // third, (20, 30), is the middle of the second line.
  arrows.num_arrows = 7, arrows.arrowhead_subtype = heads, arrows.arrow_data = arrow_data;
  texts.num_text = 1, texts.num_lines_text = text_counts, texts.text = rows, texts.text_origin = text_origin;
  tag_t dim = NULL_TAG;
  if (int s = UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, &dim)) return s;
  return UF_OBJ_set_name(dim, "GRAPHICS_PARTS");
}

}  // namespace

// Puts three sorts of graphics side by side: the assorted parts, two dimensions that hang on a
// point, a block's edge and an arc, and a plain line, arc and spline.
int nx_make_pmi_graphics_sample(const std::string& folder) {
  const std::string file = folder + "/graphics.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = graphics_parts()) return s;
  const double corner[3] = {0, 0, 0};
  // The block takes its edge lengths as expression texts in writable buffers, hence the char
  // arrays.
  char a[] = "10", b[] = "10", c[] = "10";
  char* lengths[3] = {a, b, c};
  tag_t feature = NULL_TAG, body = NULL_TAG;
  if (int s = UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature)) return s;
  if (int s = UF_MODL_ask_feat_body(feature, &body)) return s;
  uf_list_p_t edges = nullptr;
  if (int s = UF_MODL_ask_body_edges(body, &edges)) return s;
  tag_t edge = NULL_TAG;
  // The status is held back so that the list is freed before either outcome goes on. The edge is
  // simply the first one the body lists.
  const int listed = UF_MODL_ask_list_item(edges, 0, &edge);
  UF_MODL_delete_list(&edges);
  if (listed) return listed;
  const double at[3] = {30, 20, 0};
  tag_t point = NULL_TAG;
  if (int s = UF_CURVE_create_point(at, &point)) return s;
  if (int s = UF_OBJ_set_name(point, "GRAPHICS_POINT")) return s;
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  // The point record is used again by the second dimension, there as its second object.
  const UF_DRF_object_t to_point = on(point, 1), to_edge = on(edge, 1, 1);
  const double dim_at[3] = {15, 30, 0};
  tag_t dim = NULL_TAG;
  if (int s = UF_DRF_create_horizontal_dim(&to_point, &to_edge, &none, dim_at, &dim)) return s;
  if (int s = UF_OBJ_set_name(dim, "DIM_POINT_EDGE")) return s;
  tag_t arc = NULL_TAG;
  // From 0 to 3 radians, a little short of a half circle.
  if (int s = arc_in_xy(-20, 0, 5, 0, 3, &arc)) return s;
  if (int s = UF_OBJ_set_name(arc, "GRAPHICS_ARC")) return s;
  // Type 2 picks the arc's centre, (-20, 0), instead of a place on the curve.
  const UF_DRF_object_t centre = on(arc, 2);
  const double centre_at[3] = {5, -20, 0};
  if (int s = UF_DRF_create_horizontal_dim(&centre, &to_point, &none, centre_at, &dim)) return s;
  if (int s = UF_OBJ_set_name(dim, "DIM_ARC_CENTRE")) return s;
  const UF_CURVE_line_t line{{0, 50, 0}, {30, 50, 0}};
  tag_t curve = NULL_TAG;
  if (int s = UF_CURVE_create_line(&line, &curve)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_LINE")) return s;
  if (int s = arc_in_xy(50, 50, 8, 0, M_PI, &curve)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_ARC")) return s;
  // A quarter circle about (80, 50) of radius 6.
  const double h = std::sqrt(0.5);
  // Three poles of order 3 need 3 + 3 = 6 knots; three equal ones at each end make the curve start
  // and end on its outer poles.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  // Four numbers per pole, the coordinates already multiplied by the weight. The middle pole is
  // the corner (86, 56) with weight h, stored as about (60.8, 39.6, 0, 0.707).
  const double poles[12] = {86, 50, 0, 1, 86 * h, 56 * h, 0, h, 80, 56, 0, 1};
  int kf = 0, pf = 0;
  if (int s = UF_MODL_create_spline(3, 3, knots, poles, &curve, &kf, &pf)) return s;
  if (int s = UF_OBJ_set_name(curve, "CURVE_SPLINE")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

namespace {

// Names the dimension the call made (read after the call).
int named_dim(int status, const tag_t* dim, const char* name) { return status ? status : UF_OBJ_set_name(*dim, name); }

// Integer preferences of one dimension set in place.
int dim_prefs(tag_t dim, std::initializer_list<std::pair<int, int>> ints) {
  // All preferences are read first, the listed integers replaced, and the whole set written back,
  // so the others keep their values. The keys index this array and must lie between 0 and 99.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  if (int s = UF_DRF_ask_object_preferences(dim, mpi, mpr, r, d)) return s;
  for (const auto& [k, v] : ints) mpi[k] = v;
  return UF_DRF_set_object_preferences(dim, mpi, mpr, r, d);
}

}  // namespace

// Makes the points, lines and arcs first, then hangs the dimensions on them. `d` holds the
// dimension made last, and the steps that change a dimension afterwards work on it, so they must
// directly follow the one they mean.
int nx_make_pmi_dimensions_sample(const std::string& folder) {
  const std::string file = folder + "/dimensions.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  // Points, lines and arcs in the WCS plane.
  auto make_point = [](double x, double y, tag_t* t) {
    const double p[3] = {x, y, 0};
    return UF_CURVE_create_point(p, t);
  };
  auto make_line = [](double x1, double y1, double x2, double y2, tag_t* t) {
    const UF_CURVE_line_t l{{x1, y1, 0}, {x2, y2, 0}};
    return UF_CURVE_create_line(&l, t);
  };
  // Measured values follow from these places: l1 and l2 both start at the origin, 45 degrees
  // apart, the chamfer line starts where l1 ends, and a1 and a2 share the centre (80, 0), as the
  // concentric dimension needs.
  tag_t p1, p2, p3, l1, l2, chamfer, a1, a2, a3;
  if (int s = make_point(0, 0, &p1)) return s;
  if (int s = make_point(40, 15, &p2)) return s;
  if (int s = make_point(10, 30, &p3)) return s;
  if (int s = make_line(0, 0, 40, 0, &l1)) return s;
  if (int s = make_line(0, 0, 30, 30, &l2)) return s;
  if (int s = make_line(40, 0, 50, 10, &chamfer)) return s;
  if (int s = arc_in_xy(80, 0, 10, 0, 2 * M_PI, &a1)) return s;
  if (int s = arc_in_xy(80, 0, 5, 0, 2 * M_PI, &a2)) return s;
  if (int s = arc_in_xy(120, 0, 8, 0, M_PI / 2, &a3)) return s;
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  tag_t d = NULL_TAG;
  // One dimension between two objects. The create functions share a signature, so a pointer to one
  // can stand in the table and a single loop makes them all; x and y place the dimension.
  struct Two {
    const char* name;
    int (*make)(const UF_DRF_object_t*, const UF_DRF_object_t*, const UF_DRF_text_t*, const double*, tag_t*);
    UF_DRF_object_t o1, o2;
    double x, y;
  };
  // Between (0, 0) and (40, 15) the horizontal dimension spans 40 and the parallel one the root of
  // 1825, about 42.72. From (0, 0) to (10, 30) the vertical one spans 30, and so does the
  // perpendicular one from l1 to P3.
  const Two twos[] = {
      {"DIM_HORIZONTAL", UF_DRF_create_horizontal_dim, on(p1, 1), on(p2, 1), 20, -10},
      {"DIM_VERTICAL", UF_DRF_create_vertical_dim, on(p1, 1), on(p3, 1), -10, 15},
      {"DIM_PARALLEL", UF_DRF_create_parallel_dim, on(p1, 1), on(p2, 1), 20, 20},
      {"DIM_CYLINDRICAL", UF_DRF_create_cylindrical_dim, on(p1, 1), on(p3, 1), 0, 40},
      {"DIM_PERPENDICULAR", UF_DRF_create_perpendicular_dim, on(l1, 1), on(p3, 1), 15, 45},
      {"DIM_CONCENTRIC", UF_DRF_create_concir_dim, on(a1, 1), on(a2, 1), 100, 20},
  };
  for (const Two& t : twos) {
    const double at[3] = {t.x, t.y, 0};
    if (int s = named_dim(t.make(&t.o1, &t.o2, &none, at, &d), &d, t.name)) return s;
  }
  {
    // The lines lie at 0 and 45 degrees, so the minor angle is 45 and the major one the rest of
    // the turn, 315. Both use the same records and place; only the first argument differs.
    const UF_DRF_object_t o1 = on(l1, 1, 2), o2 = on(l2, 1, 2);
    const double at[3] = {25, 10, 0};
    if (int s = named_dim(UF_DRF_create_angular_dim(1, &o1, &o2, &none, at, &d), &d, "DIM_MINOR_ANGLE")) return s;
    if (int s = named_dim(UF_DRF_create_angular_dim(2, &o1, &o2, &none, at, &d), &d, "DIM_MAJOR_ANGLE")) return s;
  }
  // The counterpart of Two for dimensions that hang on a single object.
  struct One {
    const char* name;
    int (*make)(const UF_DRF_object_t*, const UF_DRF_text_t*, const double*, tag_t*);
    UF_DRF_object_t o;
    double x, y;
  };
  // The arc length is a quarter of radius 8, 4 pi or about 12.57; the radius 10 and the diameter
  // 20 are of a1, and the last two entries hang on a2 of radius 5. DIM_REF_DIAMETER has to stay
  // last, because the step after the loop changes it.
  const One ones[] = {
      {"DIM_ARC_LENGTH", UF_DRF_create_arclength_dim, on(a3, 1), 135, 10},
      {"DIM_RADIUS", UF_DRF_create_radius_dim, on(a1, 1), 95, -15},
      {"DIM_DIAMETER", UF_DRF_create_diameter_dim, on(a1, 1), 65, -20},
      {"DIM_HOLE", UF_DRF_create_hole_dim, on(a2, 2), 70, 25},
      {"DIM_REF_DIAMETER", UF_DRF_create_diameter_dim, on(a2, 1), 60, 15},
  };
  for (const One& o : ones) {
    const double at[3] = {o.x, o.y, 0};
    if (int s = named_dim(o.make(&o.o, &none, at, &d), &d, o.name)) return s;
  }
  // `d` still holds the last dimension of the loop, DIM_REF_DIAMETER, which this turns into a
  // reference dimension.
  if (int s = nx_set_dim_reference_type(d, true)) return s;
  {
    // The centre given is P2 at (40, 15), not the arc's own centre (80, 0), and P3 gives the fold.
    const UF_DRF_object_t arc = on(a1, 1), centre = on(p2, 1), fold = on(p3, 1);
    const double at[3] = {95, 15, 0};
    if (int s = named_dim(UF_DRF_create_foldedradius_dim(&arc, &centre, &fold, &none, at, &d), &d, "DIM_FOLDED"))
      return s;
  }
  {
    const UF_DRF_object_t cut = on(chamfer, 1), other = on(l1, 1);
    const double at[3] = {60, 20, 0};
    if (int s = named_dim(UF_DRF_create_chamfer_dim(&cut, &other, &none, at, &d), &d, "DIM_CHAMFER")) return s;
  }
  {
    // A chain of one link, the kind older parts hold.
    const UF_DRF_object_t links[2] = {on(p1, 1), on(p3, 1)};
    const double at[3] = {-20, 15, 0};
    if (int s = named_dim(UF_DRF_create_vertical_chain_dimension(links, 2, at, &d), &d, "DIM_CHAIN")) return s;
  }
  {
    // Assorted parts: a line, an arrow at its start and a text.
    UF_DRF_assortpart_arc_t arcs;
    UF_DRF_assortpart_line_t lines;
    UF_DRF_assortpart_arrow_t arrows;
    UF_DRF_assortpart_text_t texts;
    // `arcs` gets its start values although no arc is drawn, since the create call takes all four
    // records.
    UF_DRF_init_assortpart_arc(&arcs);
    UF_DRF_init_assortpart_line(&lines);
    UF_DRF_init_assortpart_arrow(&arrows);
    UF_DRF_init_assortpart_text(&texts);
    int segments = 1, heads = 1, rows = 1;
    // The arrow sits at the line's start (0, -40), and its angle of half a turn points away from
    // the line.
    double line_data[4] = {0, -40, 30, -40}, arrow_data[3] = {0, -40, M_PI}, origin[2] = {5, -38};
    char row[] = "PARTS";
    char* text_rows[1] = {row};
    lines.num_lines = 1, lines.num_line_segments = &segments, lines.line_data = line_data;
    arrows.num_arrows = 1, arrows.arrowhead_subtype = &heads, arrows.arrow_data = arrow_data;
    texts.num_text = 1, texts.num_lines_text = &rows, texts.text = text_rows, texts.text_origin = origin;
    if (int s = named_dim(UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, &d), &d, "DIM_PARTS")) return s;
  }
  // A dual dimension (the inch value after the metric one) and a basic one.
  {
    const UF_DRF_object_t o1 = on(p1, 1), o2 = on(p2, 1);
    const double at[3] = {20, -25, 0};
    if (int s = named_dim(UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, &d), &d, "DIM_DUAL")) return s;
    if (int s = dim_prefs(d, {{19, 2}, {20, 3}})) return s;
    // The same two points as the dual dimension, placed 10 lower so that the two do not overlap.
    const double basic_at[3] = {20, -35, 0};
    if (int s = named_dim(UF_DRF_create_horizontal_dim(&o1, &o2, &none, basic_at, &d), &d, "DIM_BASIC")) return s;
    if (int s = dim_prefs(d, {{6, 8}})) return s;
  }
  // A PMI dimension of its own orientation (the WCS plane), taken into the
  // model and shown in BACK and BOTTOM only, which both face it the other
  // way.
  {
    const UF_DRF_object_t o1 = on(p1, 1), o2 = on(p3, 1);
    const double at[3] = {-15, 30, 0};
    if (int s = named_dim(UF_DRF_create_vertical_dim(&o1, &o2, &none, at, &d), &d, "DIM_PMI")) return s;
    if (int s = uc6401("", d)) return s;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t matrix = NULL_TAG;
    if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
    // The dimension gets its own matrix while it is still a plain dimension, before it becomes PMI
    // below.
    if (int s = UF_CSYS_edit_matrix_of_object(d, matrix)) return s;
    // Takes the dimension out of six of the eight views that the views sample lists, which leaves
    // BACK and BOTTOM.
    for (const char* v : {"TOP", "FRONT", "RIGHT", "LEFT", "TFR-ISO", "TFR-TRI"})
      if (int s = uc6400(v, d)) return s;
    tag_t pmi = NULL_TAG;
    if (int s = UF_PMI_create_pmi(d, &pmi)) return s;
  }
  // Ordinate dimensions of P2 on a horizontal and a vertical margin of an
  // origin at P1.
  {
    tag_t origin = NULL_TAG, horizontal = NULL_TAG, vertical = NULL_TAG;
    const UF_DRF_object_t zero = on(p1, 1), measured = on(p2, 1);
    // The three kinds build on each other: the margins take this origin, and the dimensions take
    // the margins.
    if (int s = UF_DRF_create_ordorigin(&zero, 1, 1, 1, "ORD_ORIGIN", &origin)) return s;
    // The margins are placed by a point and a direction, so the object record stays at its start
    // values.
    UF_DRF_object_t no_object;
    UF_DRF_init_object_structure(&no_object);
    const double h_point[3] = {0, -60, 0}, h_direction[3] = {1, 0, 0};
    const double v_point[3] = {-30, 0, 0}, v_direction[3] = {0, 1, 0};
    if (int s = UF_DRF_create_ordmargin(1, origin, &no_object, h_point, h_direction, 5, &horizontal)) return s;
    if (int s = UF_DRF_create_ordmargin(2, origin, &no_object, v_point, v_direction, 5, &vertical)) return s;
    // Each dimension stands level with P2 (40, 15): at x = 40 below the horizontal margin at y =
    // -60, and at y = 15 left of the vertical margin at x = -30.
    const double at_h[3] = {40, -65, 0}, at_v[3] = {-35, 15, 0};
    if (int s = named_dim(UF_DRF_create_orddimension(horizontal, 1, &measured, 0, 0, &none, 1, at_h, &d), &d,
                          "DIM_ORD_HORIZONTAL"))
      return s;
    if (int s = named_dim(UF_DRF_create_orddimension(vertical, 2, &measured, 0, 0, &none, 1, at_v, &d), &d,
                          "DIM_ORD_VERTICAL"))
      return s;
  }
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

// The views each note stays visible in, read by the builder below and open to the tests. The list
// is built at the first call, and the reference stays valid from then on.
const std::vector<Nx_pmi_view_note>& nx_pmi_view_notes() {
  static const std::vector<Nx_pmi_view_note> notes = {
      {"NOTE_ONE_VIEW", {"TOP"}},
      {"NOTE_TWO_VIEWS", {"TOP", "BOTTOM"}},
      {"NOTE_THREE_VIEWS", {"TOP", "BACK", "BOTTOM"}},
  };
  return notes;
}

// Makes each note, then takes it out of every view its table entry does not name.
int nx_make_pmi_views_sample(const std::string& folder) {
  const std::string file = folder + "/views.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  // A view missing from this list would go on showing all the notes, since only the listed ones
  // are gone through.
  const char* all_views[] = {"TOP", "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "TFR-ISO", "TFR-TRI"};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double y = 100;
  for (const Nx_pmi_view_note& n : nx_pmi_view_notes()) {
    // The second row tells the number of views, "SHOWN IN 2" for NOTE_TWO_VIEWS.
    if (int s = note({n.name, "SHOWN IN " + std::to_string(n.views.size())}, 10, y, n.name)) return s;
    y -= 30;
    tag_t tag = NULL_TAG, matrix = NULL_TAG;
    // note returns only a status, so the tag is fetched by name; the names must therefore be
    // unique in the part.
    if (int s = UF_OBJ_cycle_by_name(n.name, &tag)) return s;
    if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
    // Gives the note an orientation of its own, the XY plane, whichever view shows it.
    if (int s = UF_CSYS_edit_matrix_of_object(tag, matrix)) return s;
    for (const char* v : all_views) {
      bool shown = false;
      // Tells whether the entry names this view. NOTE_TWO_VIEWS stays in TOP and BOTTOM and leaves
      // the other six.
      for (const std::string& w : n.views) shown = shown || w == v;
      if (!shown)
        if (int s = uc6400(v, tag)) return s;
    }
  }
  // The edge the notes describe, shown in every view.
  const UF_CURVE_line_t edge{{0, 0, 0}, {50, 0, 0}};
  tag_t line = NULL_TAG;
  if (int s = UF_CURVE_create_line(&edge, &line)) return s;
  if (int s = UF_OBJ_set_name(line, "VIEWS_EDGE")) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}

// The type -1 marks the entries that drafting_aids makes. They must be the last four and in its
// order, label, frame, datum, target, because names and tags are matched by position. The four
// kinds with a type but no texts get a typed value from the builder instead.
const std::vector<Nx_pmi_smart_object>& nx_pmi_smart_objects() {
  static const std::vector<Nx_pmi_smart_object> objects = {
      {"SMART_STRING", UF_PD_STRING, {}},
      {"SMART_INTEGER", UF_PD_INTEGER, {}},
      {"SMART_NUMBER", UF_PD_NUMBER, {}},
      {"SMART_URL", UF_PD_NUMBER_OR_STRING, {}},
      {"SMART_ENTERPRISE", UF_PD_ENTERPRISE_IDENTIFICATION, {"ACME", "CAGE 1234"}},
      {"SMART_PART_ID", UF_PD_PART_IDENTIFICATION, {"P-100", "REV B"}},
      {"SMART_MATERIAL", UF_PD_MATERIAL_SPECIFICATION, {"AL 6061", "T6"}},
      {"SMART_PROCESS", UF_PD_PROCESS_SPECIFICATION, {"ANODISE", "CLASS 2"}},
      {"SMART_FINISH", UF_PD_SURFACE_FINISH, {"3.2"}},
      {"SMART_GENERAL", UF_PD_GENERAL_NOTE, {"MACHINE ALL OVER", "BREAK EDGES"}},
      {"SMART_SPECIFIC", UF_PD_SPECIFIC_NOTE, {"HARDEN TO 50 HRC"}},
      {"SMART_BALLOON", UF_PD_BALLOON, {"Circle", "7"}},
      {"SMART_LOCATOR", UF_PD_LOCATOR_DESIGNATOR, {"A1", "X", "Y"}},
      {"SMART_COORDINATE", UF_PD_COORDINATE_NOTE, {"X=1"}},
      {"SMART_EXPORT", UF_PD_EXPORT_CONTROL, {"EAR99"}},
      {"SMART_SECURITY", UF_PD_GOVERNMENT_SECURITY, {"UNCLASSIFIED"}},
      {"SMART_PROPRIETARY", UF_PD_COMPANY_PROPRIETARY, {"ACME PROPRIETARY", "(C) ACME"}},
      {"SMART_LABEL", -1, {}},
      {"SMART_FCF", -1, {}},
      {"SMART_DATUM", -1, {}},
      {"SMART_TARGET", -1, {}},
  };
  return objects;
}

// Surface finishes that differ in symbol and in the number of texts, from one to eight. The texts
// count by position, since each becomes a "Line" entry without a title of its own.
const std::vector<Nx_pmi_smart_finish>& nx_pmi_smart_finishes() {
  static const std::vector<Nx_pmi_smart_finish> finishes = {
      {"FINISH_ISO_MRR", "SF:iso_surfin_mrr", {"Ra 1.6", "GRIND", "0.8"}},
      {"FINISH_ANSI_MRP_ALL", "SF:ansi_surfin_mrp_all", {"63", "32", "0.002", "X", "LAY", "0.5"}},
      {"FINISH_JIS_BASIC", "SF:jis_surfin_basic", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"FINISH_DIN_STD", "SF:din_surfin_std", {"Rz 4"}},
      {"FINISH_NX_STANDARD", "SF:nx_surfin_mrr_basic", {"3.2"}},
  };
  return finishes;
}

// Computes a place from n alone, so a test can work it out again without the part. n is the count
// of objects placed before, not the row of a table. For n = 4 the origin is (24, 8, 26), and since
// 4 % 3 is 1 the plane is `turned`.
Nx_pmi_smart_place nx_pmi_smart_place(std::size_t n) {
  const double at = static_cast<double>(n);
  Nx_pmi_smart_place place = {{20 + at, 2 * at, 30 - at}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
  // `turned` is a quarter turn about Z. `upright` stands the XY plane up: its X stays, its Y
  // points along Z, and its normal is minus Y.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, upright[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  if (n % 3 == 1) std::copy_n(turned, 9, place.plane);
  if (n % 3 == 2) std::copy_n(upright, 9, place.plane);
  return place;
}

// The order matters, as smart_regions takes the names by index.
const std::vector<const char*>& nx_pmi_smart_regions() {
  static const std::vector<const char*> regions = {"REGION_PLANAR", "REGION_CYLINDRICAL", "REGION_ARBITRARY"};
  return regions;
}

namespace {

// Appends the new line only when it was made, so the list never holds a null tag.
int sample_line(double x0, double y0, double z0, double x1, double y1, double z1, std::vector<tag_t>& out) {
  UF_CURVE_line_t l = {{x0, y0, z0}, {x1, y1, z1}};
  tag_t t = NULL_TAG;
  if (int s = UF_CURVE_create_line(&l, &t)) return s;
  out.push_back(t);
  return 0;
}

// An arc about the Z axis direction.
int sample_arc(double x, double y, double z, double r, double start, double end, std::vector<tag_t>& out) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  if (int s = UF_CSYS_create_matrix(identity, &matrix)) return s;
  UF_CURVE_arc_t arc = {matrix, start, end, {x, y, z}, r};
  tag_t t = NULL_TAG;
  if (int s = UF_CURVE_create_arc(&arc, &t)) return s;
  out.push_back(t);
  return 0;
}

// Makes one region on each face: a square on the top, a band round the side and a closed outline
// on the bottom, named in the order of nx_pmi_smart_regions.
int smart_regions(const std::vector<tag_t>& faces) {
  const std::vector<const char*>& names = nx_pmi_smart_regions();
  std::vector<tag_t> square, circles, hatch, arbitrary;
  // A square of side 4 whose first corner is repeated at the end, so that four steps of k close
  // it.
  const double c[5][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
  for (int k = 0; k < 4; ++k)
    if (int s = sample_line(c[k][0], c[k][1], 20, c[k + 1][0], c[k + 1][1], 20, square)) return s;
  const NXOpen::Point3d top_origin{0, 0, 20};
  // The plane is turned a quarter about Z, so its X axis runs along Y. The same point serves as
  // the region's origin and as its annotation origin.
  if (int s = nx_pmi_sample::region(UF_PMI_REGION_RECTANGULAR, &top_origin, top_origin, {0, 1, 0, -1, 0, 0, 0, 0, 1}, square,
                            {}, faces[1], names[0]))
    return s;
  if (int s = sample_arc(0, 0, 5, 5, 0, 6.283185307179586, circles)) return s;
  if (int s = sample_arc(0, 0, 15, 5, 0, 6.283185307179586, circles)) return s;
  if (int s = sample_line(5, 0, 5, 5, 0, 15, hatch)) return s;
  // At (5, 0, 10) the plane's rows follow the cylinder: the first runs along the side, the second
  // up the axis, and the third, (1, 0, 0), points outwards.
  if (int s = nx_pmi_sample::region(UF_PMI_REGION_CYLINDRICAL, nullptr, {5, 0, 10}, {0, 1, 0, 0, 0, 1, 1, 0, 0}, circles, hatch,
                            faces[0], names[1]))
    return s;
  // The four curves close into one outline: along y = -3, up to (3, 0), over the half circle of
  // radius 3 to (-3, 0), and down to the start. They are added in this order, end to end.
  if (int s = sample_line(-3, -3, 0, 3, -3, 0, arbitrary)) return s;
  if (int s = sample_line(3, -3, 0, 3, 0, 0, arbitrary)) return s;
  if (int s = sample_arc(0, 0, 0, 3, 0, 3.141592653589793, arbitrary)) return s;
  if (int s = sample_line(-3, 0, 0, -3, -3, 0, arbitrary)) return s;
  // Y and Z change sign in the plane, so that its normal points down, out of the bottom end.
  return nx_pmi_sample::region(UF_PMI_REGION_ARBITRARY, nullptr, {0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}, arbitrary, {},
                       faces[2], names[2]);
}

// Places the n-th smart PMI object as nx_pmi_smart_place says.
int smart_place(tag_t object, std::size_t n) {
  const Nx_pmi_smart_place place = nx_pmi_smart_place(n);
  if (int s = UF_DRF_set_origin(object, place.origin)) return s;
  tag_t own = NULL_TAG, matrix = NULL_TAG;
  double values[9];
  // The matrix the object has now is remembered, because it is deleted once it has been replaced.
  if (int s = UF_CSYS_ask_matrix_of_object(object, &own)) return s;
  if (int s = UF_CSYS_ask_matrix_values(own, values)) return s;
  // An object that already lies in the wanted plane keeps its matrix. Returning here also keeps
  // the deletion below from taking a matrix still in use.
  if (std::equal(values, values + 9, place.plane)) return 0;
  if (int s = UF_CSYS_create_matrix(place.plane, &matrix)) return s;
  if (int s = UF_CSYS_edit_matrix_of_object(object, matrix)) return s;
  // Deleted only after the object has been given the new matrix.
  return UF_OBJ_delete_object(own);
}

// The builder values every object of smart_pmi.prt answers, with those of
// its kind.
int smart_values(tag_t object, int type, const char* name, tag_t side) {
  UF_PMI_builder_values_t v;
  // Sets the whole record to its start values; what is not assigned below keeps them.
  UF_PMI_init_builder_values(&v);
  v.text_color[0] = 1.0;
  v.text_color[1] = 0.5;
  v.text_color[2] = 0.0;
  v.text_size = 3.5;
  v.tolerance_precision = 3;
  v.id_symbol_size = 6;
  // Every object gets one leader, to the side at the shared arrow point. The values record only
  // points to it, so it must live until the last call of this function.
  const UF_PMI_leader_values_t leader = {
      side, {nx_pmi_smart_arrow[0], nx_pmi_smart_arrow[1], nx_pmi_smart_arrow[2]}, 2.0, 1, 0, 0, 0, nullptr};
  v.num_leaders = 1;
  v.leaders = &leader;
  if (type == UF_PD_SURFACE_FINISH) {
    v.sf_standard = 1;
    v.sf_finish = 3;
    v.sf_tolerance_type = 1;
    // The upper and lower tolerances differ in size, so that mixing them up would show.
    v.sf_tolerance = 0.1;
    v.sf_lower_tolerance = -0.05;
    v.sf_e = "3.2";
  }
  if (type == UF_PD_COORDINATE_NOTE) {
    v.cn_decimal_place = 0;
    for (int k = 0; k < UF_PMI_COORD_COUNT; ++k) v.cn_toggles[k] = k == UF_PMI_COORD_X || k == UF_PMI_COORD_I;
    v.cn_prefixes[UF_PMI_COORD_X] = "X=";
    v.cn_tracking_point[0] = 1;
    v.cn_tracking_point[1] = 2;
    v.cn_tracking_point[2] = 3;
  }
  // Told apart by name, because the target shares the type -1 with the other drafting aids.
  if (std::string(name) == "SMART_TARGET") v.dt_draw_x = 1;
  return UF_PMI_set_builder_values(object, &v);
}

}  // namespace

// Works in passes: first the objects with a type, then the four drafting aids, then the builder
// values for both, and last the extra finishes and the regions. Tests that follow
// nx_pmi_smart_place depend on the placing order.
int nx_make_pmi_smart_sample(const std::string& folder) {
  using namespace nx_pmi_sample;
  const std::string file = folder + "/smart_pmi.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = UF_GDT_set_instance_display_information(1)) return s;
  std::vector<tag_t> faces;
  if (int s = cylinder_faces(faces)) return s;
  const std::vector<Nx_pmi_smart_object>& objects = nx_pmi_smart_objects();
  // Runs parallel to objects and has its full size from the start, so drafting_aids can write its
  // four tags straight into it.
  std::vector<tag_t> made(objects.size(), NULL_TAG);
  // first_aid starts past the end, meaning none found yet. `placed` runs on through both loops
  // that place objects.
  std::size_t first_aid = objects.size(), placed = 0;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const Nx_pmi_smart_object& o = objects[k];
    // Entries without a type are only noted here; drafting_aids makes all four in one call.
    if (o.type < 0) {
      first_aid = std::min(first_aid, k);
      continue;
    }
    std::vector<UF_PD_value_item_t> items;
    // The four value kinds carry one typed item each; for the other types items stays empty and
    // the texts of the table are used.
    if (o.type == UF_PD_STRING) items = {item(UF_PD_VALUE_STRING, "Finish", 0, 0, "ANODISED")};
    if (o.type == UF_PD_INTEGER) items = {item(UF_PD_VALUE_INTEGER, "Count", 42, 0, "")};
    if (o.type == UF_PD_NUMBER) items = {item(UF_PD_VALUE_NUMBER, "Depth", 0, 12.5, "")};
    if (o.type == UF_PD_NUMBER_OR_STRING) items = {item(UF_PD_VALUE_URL, "Spec", 0, 0, "https://example.com/spec")};
    if (int s = smart_pmi(o.type, o.name, o.texts, items, faces[0], &made[k])) return s;
    // The 17 typed entries get the numbers 0 to 16. The finishes go on with 17 to 21, so the first
    // of them lies at (37, 34, 13).
    if (int s = smart_place(made[k], placed++)) return s;
  }
  // drafting_aids needs four names and writes four tags, so exactly four entries must remain from
  // the first aid on: here 17 + 4 = 21.
  if (first_aid + 4 != objects.size()) return UF_ERR_BAD_VALUE;
  const char* const aids[4] = {objects[first_aid].name, objects[first_aid + 1].name, objects[first_aid + 2].name,
                               objects[first_aid + 3].name};
  if (int s = drafting_aids(faces, aids, &made[first_aid])) return s;
  // Runs after the aids exist, since they too get builder values, though smart_place is not called
  // for them.
  for (std::size_t k = 0; k < objects.size(); ++k)
    if (int s = smart_values(made[k], objects[k].type, objects[k].name, faces[0])) return s;
  for (const Nx_pmi_smart_finish& f : nx_pmi_smart_finishes()) {
    tag_t finish = NULL_TAG;
    if (int s = smart_pmi(UF_PD_SURFACE_FINISH, f.name, f.texts, {}, faces[1], &finish, f.symbol)) return s;
    if (int s = smart_place(finish, placed++)) return s;
    // The leader goes to the side, as for all the others, although the finish itself belongs to
    // the top face.
    if (int s = smart_values(finish, UF_PD_SURFACE_FINISH, f.name, faces[0])) return s;
  }
  if (int s = smart_regions(faces)) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
