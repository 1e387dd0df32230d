/*
 * Builds and saves gdt.prt, a cylinder carrying datums, datum targets, a control frame, two size
 * tolerances and the symbols that display them. nx_make_pmi_gdt_sample opens the part and gets the
 * faces, and build then adds the objects in order of dependence: datums first, then the targets
 * and the A-B datum that refer to them, then the tolerances, and the display symbols last. The
 * helpers return 0 or the first failing status, except the two lookups, which return a tag or
 * NULL_TAG. Tags pass from step to step, so the steps cannot be reordered freely.
 */
#include "tests/support/nxopen/nx_pmi_gdt_sample.h"

#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

using namespace nx_pmi_sample;

int line(double x0, double y0, double x1, double y1, std::vector<tag_t>& curves) {
  UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
  tag_t made = NULL_TAG;
  if (int s = UF_CURVE_create_line(&l, &made)) return s;
  // The tag is added after the call has succeeded, so the list never holds a curve that was not
  // made.
  curves.push_back(made);
  return 0;
}

int arc(double cx, double cy, double r, std::vector<tag_t>& curves) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  UF_CURVE_arc_t data{};
  if (int s = UF_CSYS_create_matrix(identity, &data.matrix_tag)) return s;
  // Half a turn in radians, from the right end over the top to the left end. For centre (20, 2.5)
  // and radius 2.5 it runs from (22.5, 2.5) through (20, 5) to (17.5, 2.5).
  data.start_angle = 0, data.end_angle = 3.14159265358979;
  data.arc_center[0] = cx, data.arc_center[1] = cy, data.radius = r;
  tag_t made = NULL_TAG;
  if (int s = UF_CURVE_create_arc(&data, &made)) return s;
  curves.push_back(made);
  return 0;
}

// The display instance of a frame at (x, y): a box of the given width and
// height 5 split after 8, an arc over its left end and a GD&T symbol of
// the text.
int shown_frame(tag_t frame, double x, double y, double width, const char* text, const char* name) {
  const double at[3] = {x, y, 0}, attach[3] = {0, 0, 0};
  tag_t instance = NULL_TAG;
  // The instance comes first and is still without graphics; the curves and the symbol are handed
  // to it at the end.
  if (int s = UF_GDT_create_instance(5, frame, view_tag("TOP"), NULL_TAG, at, attach, &instance)) return s;
  std::vector<tag_t> curves;
  // The list is evaluated from left to right before the loop looks at a status, so a failure does
  // not stop the later curves from being made, but the first failing status is returned. At (20,
  // 0) with width 40 the box spans x 20 to 60 and y 0 to 5, with the divider at x = 28.
  for (int s : {line(x, y, x + width, y, curves), line(x + width, y, x + width, y + 5, curves),
                line(x + width, y + 5, x, y + 5, curves), line(x, y + 5, x, y, curves),
                line(x + 8, y, x + 8, y + 5, curves), arc(x, y + 2.5, 2.5, curves)})
    if (s) return s;
  tag_t symbol = NULL_TAG;
  std::string line_text = text;
  char* lines[1] = {line_text.data()};
  UF_DRF_object_t none{};
  if (int s = named(UF_DRF_create_gdt_symbol(1, lines, at, UF_DRF_no_leader, UF_DRF_leader_attach_screen, &none, at,
                                             0, &symbol),
                    &symbol, name))
    return s;
  // Six curves and one symbol become the instance's graphics. The earlier returns guarantee that
  // the list is complete here.
  return UF_GDT_set_instance_graphics(instance, static_cast<int>(curves.size()), curves.data(), 1, &symbol);
}

tag_t first_frame(tag_t feature) {
  tag_t* frames = nullptr;
  int n = 0;
  if (UF_GDT_ask_fcf_tags(feature, &frames, &n) != 0 || n < 1) return NULL_TAG;
  // The tag is copied out before the array holding it is freed.
  const tag_t first = frames[0];
  UF_free(frames);
  return first;
}

// The last feature made on the face.
tag_t last_feature_of(tag_t face) {
  tag_t* features = nullptr;
  int n = 0;
  if (UF_GDT_ask_features_of_face(face, &features, &n) != 0 || n < 1) return NULL_TAG;
  // Takes the end of the list as the newest feature, so the lookup has to follow directly on the
  // creation it is meant to find.
  const tag_t last = features[n - 1];
  UF_free(features);
  return last;
}

// The tolerance is given as a positive number and applied both ways: nominal 10 with 0.1 gives
// upper 0.1 and lower -0.1, both relative to the nominal.
UF_GDT_size_t size_of(int kind, double nominal, double tolerance) {
  UF_GDT_size_t s;
  UF_GDT_init(UF_GDT_SIZE_RECORD, &s);
  s.kind = kind;
  s.nominal = nominal;
  s.upper = tolerance;
  s.lower = -tolerance;
  return s;
}

int build(std::vector<tag_t>& faces) {
  tag_t a = NULL_TAG, b = NULL_TAG;
  // A goes on the second face and B on the third. The first face is left for the control frame and
  // the diameter.
  if (int s = datum(&faces[1], "A", &a)) return s;
  if (int s = datum(&faces[2], "B", &b)) return s;
  // B's targets.
  tag_t point = NULL_TAG, centre = NULL_TAG, point_target = NULL_TAG, circle = NULL_TAG;
  const double* p = nx_pmi_gdt_point_target;
  if (int s = smart_point(faces[2], p[0], p[1], p[2], &point)) return s;
  if (int s = smart_point(faces[2], -1, -2, 0, &centre)) return s;
  UF_GDT_target_point_t pt;
  UF_GDT_init(UF_GDT_TARGET_POINT_RECORD, &pt);
  // Targets are numbered within their datum. Numbers 1 and 2 on B match the symbol texts B1 and B2
  // below.
  pt.datum = b, pt.number = 1, pt.point = point;
  for (int k = 0; k < 3; ++k) pt.location[k] = p[k];
  if (int s = UF_GDT_create_target_point(&pt, &point_target)) return s;
  UF_GDT_target_dia_t dia;
  UF_GDT_init(UF_GDT_TARGET_DIA_RECORD, &dia);
  dia.datum = b, dia.number = 2, dia.centre = centre, dia.diameter = nx_pmi_gdt_circle_diameter;
  if (int s = UF_GDT_create_target_dia_area(&dia, &circle)) return s;
  // A-B.
  UF_GDT_feature_t none;
  // The feature record stays as initialised, with no face, because A-B is defined by the two
  // datums it joins.
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &none);
  UF_GDT_multiple_t m;
  UF_GDT_init(UF_GDT_MULTIPLE_RECORD, &m);
  m.num_datums = 2, m.datums[0] = a, m.datums[1] = b;
  tag_t ab = NULL_TAG;
  if (int s = UF_GDT_create_datum_multiple(&none, &m, &ab)) return s;
  // The control frame of two frames.
  UF_GDT_feature_t side = feature_on(&faces[0], "GDT_FRAME");
  UF_GDT_fcf_t fcf;
  UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
  fcf.tolerance_type = 7;
  // The count has to match the entries of frames filled below: the first refers to A, the second
  // to A and then B.
  fcf.num_frames = 2;
  fcf.frames[0].tolerance.value = 0.05;
  fcf.frames[0].primary.datum = a;
  fcf.frames[1].tolerance.value = 0.02;
  fcf.frames[1].primary.datum = a;
  fcf.frames[1].secondary.datum = b;
  tag_t frame_feature = NULL_TAG, frame = NULL_TAG;
  if (int s = UF_GDT_create_fcf(&side, &fcf, &frame_feature, &frame)) return s;
  // The size tolerance with a frame on A-B.
  UF_GDT_feature_t sized = feature_on(&faces[0], "GDT_SIZE");
  const UF_GDT_size_t diameter = size_of(3, 10, 0.1);
  tag_t size_tag = NULL_TAG;
  if (int s = UF_GDT_create_size_tolerance(&sized, &diameter, &size_tag)) return s;
  // The creating call gives back the tag of the size, not of the feature, so the feature is looked
  // up on the face. That face already carries GDT_FRAME, which is why the last entry is wanted and
  // not the first.
  const tag_t size_feature = last_feature_of(faces[0]);
  UF_GDT_fcf_t on_ab;
  UF_GDT_init(UF_GDT_FCF_RECORD, &on_ab);
  on_ab.tolerance_type = 7;
  on_ab.num_frames = 1;
  on_ab.frames[0].tolerance.value = 0.1;
  on_ab.frames[0].primary.datum = ab;
  tag_t size_frame = NULL_TAG;
  // The frame is added to the existing size feature instead of making a new one. first_frame reads
  // it back from that feature for display.
  if (int s = UF_GDT_add_fcf(size_feature, &on_ab, &size_frame)) return s;
  // The directed dimension.
  tag_t ends[2] = {faces[1], faces[2]};
  UF_GDT_feature_t both = feature_on(ends, "GDT_DIRECTED");
  // Raised to 2 so that both entries of ends count; the dimension runs between the two end faces.
  both.num_faces = 2;
  const UF_GDT_size_t length = size_of(1, 20, 0.2);
  tag_t length_tag = NULL_TAG;
  if (int s = UF_GDT_create_size_tolerance(&both, &length, &length_tag)) return s;
  UF_GDT_directed_t directed;
  UF_GDT_init(UF_GDT_DIRECTED_RECORD, &directed);
  directed.directed = 1;
  directed.size = length;
  directed.num_faces = 1;
  // The direction starts from one of the two faces of the dimension, and the size is the same
  // record the tolerance was made with.
  directed.faces = &faces[1];
  if (int s = UF_GDT_set_directed_dimension(last_feature_of(faces[1]), &directed)) return s;
  // Display instances.
  if (int s = shown_frame(frame, 20, 0, 40, "0.05 A", "GDT_FRAME_SYMBOL")) return s;
  // The frame is looked up from its feature. Placing it at y = -20 keeps it clear of the first
  // frame, which covers y 0 to 5.
  if (int s = shown_frame(first_frame(size_feature), 20, -20, 30, "0.1 A-B", "GDT_SIZE_SYMBOL")) return s;
  tag_t made = NULL_TAG;
  const double a_at[3] = {0, 12, 20}, b1_at[3] = {4, -10, 0}, b2_at[3] = {-4, -10, 0};
  if (int s = shown_symbol(3, a, "A", a_at, "GDT_DATUM_A", &made)) return s;
  if (int s = shown_symbol(3, point_target, "B1", b1_at, "GDT_TARGET_B1", &made)) return s;
  return shown_symbol(3, circle, "B2", b2_at, "GDT_TARGET_B2", &made);
}

}  // namespace

int nx_make_pmi_gdt_sample(const std::string& folder) {
  const std::string file = folder + "/gdt.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  if (int s = UF_GDT_set_instance_display_information(1)) return s;
  std::vector<tag_t> faces;
  if (int s = cylinder_faces(faces)) return s;
  if (int s = build(faces)) return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
