// The dimensions sample of the NX Open layer's tests.
#include "tests/support/nxopen/nx_dimensions_sample.h"

#include <cmath>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/support/nxopen/nx_drafting_sample.h"

namespace {

tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}

UF_DRF_object_t on(int type, tag_t object, tag_t view, int modifier = 0) {
  UF_DRF_object_t r;
  UF_DRF_init_object_structure(&r);
  r.object_assoc_type = type;
  r.object_tag = object;
  r.object_view_tag = view;
  r.object_assoc_modifier = modifier;
  return r;
}

int point(double x, double y, double z, const char* name, tag_t* t) {
  const double p[3] = {x, y, z};
  if (int s = UF_CURVE_create_point(p, t)) return s;
  return UF_OBJ_set_name(*t, name);
}

int line(const double a[3], const double b[3], const char* name, tag_t* t) {
  UF_CURVE_line_t l = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  if (int s = UF_CURVE_create_line(&l, t)) return s;
  return UF_OBJ_set_name(*t, name);
}

// An arc in FRONT's plane, facing it.
int arc(double radius, double start, double end, const char* name, tag_t* t) {
  const double m[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  tag_t matrix = NULL_TAG;
  if (int s = UF_CSYS_create_matrix(m, &matrix)) return s;
  UF_CURVE_arc_t data{};
  data.matrix_tag = matrix;
  data.start_angle = start;
  data.end_angle = end;
  data.arc_center[0] = 12;
  data.arc_center[2] = -9;
  data.radius = radius;
  if (int s = UF_CURVE_create_arc(&data, t)) return s;
  return UF_OBJ_set_name(*t, name);
}

// Names the dimension the call made (read after the call).
int named(int status, const tag_t* dimension, const char* name) {
  if (status) return status;
  return UF_OBJ_set_name(*dimension, name);
}

int places(int n) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, r, d)) return s;
  mpi[3] = n;
  return UF_DRF_set_preferences(mpi, mpr, r, d);
}

}  // namespace

int nx_make_dimensions_sample(const std::string& folder) {
  const std::string file = folder + "/dimensions.prt";
  tag_t part = NULL_TAG;
  if (int s = UF_PART_new(file.c_str(), UF_PART_METRIC, &part)) return s;
  const double centre[3] = {5, 7, 3};
  if (int s = uc6431("FRONT", centre, 1)) return s;
  const double pa[3] = {10, -4, 2}, pb[3] = {31.5, 8, 17.25}, pc[3] = {-6, 3, 40};
  tag_t a, b, c, ab, ac, a1, a2;
  if (int s = point(pa[0], pa[1], pa[2], "P1", &a)) return s;
  if (int s = point(pb[0], pb[1], pb[2], "P2", &b)) return s;
  if (int s = point(pc[0], pc[1], pc[2], "P3", &c)) return s;
  if (int s = line(pa, pb, "L1", &ab)) return s;
  if (int s = line(pa, pc, "L2", &ac)) return s;
  if (int s = arc(7.5, 0.3, 2.3, "A1", &a1)) return s;
  if (int s = arc(11.25, 0, 2 * M_PI, "A2", &a2)) return s;
  // Drawn in modelling state, in the WCS plane, on FRONT's modelling view.
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const tag_t front = view_tag("FRONT");
  const double model_at[3] = {20, 30, 0};
  tag_t d = NULL_TAG;
  {
    const UF_DRF_object_t o1 = on(1, a, front), o2 = on(1, b, front);
    if (int s = named(UF_DRF_create_horizontal_dim(&o1, &o2, &none, model_at, &d), &d, "DIM_WCS")) return s;
  }
  UF_DRAW_info_t info = nx_custom_sheet_info();
  tag_t drawing;
  if (int s = UF_DRAW_create_drawing("D1", &info, &drawing)) return s;
  UF_DRAW_view_info_t view_info;
  UF_DRAW_initialize_view_info(&view_info);
  view_info.view_scale = 2;
  const double ref[2] = {200, 150};
  if (int s = UF_DRAW_import_view_nocheck(drawing, front, ref, &view_info)) return s;
  const tag_t member = view_tag("FRONT@1"), sheet = view_tag("D1@0");
  if (int s = UF_DRAW_set_view_angle(member, 30)) return s;
  const double at[3] = {240, 190, 0};
  struct Two {
    const char* name;
    int (*make)(const UF_DRF_object_t*, const UF_DRF_object_t*, const UF_DRF_text_t*, const double*, tag_t*);
    UF_DRF_object_t o1, o2;
    int decimals;
  };
  const Two twos[] = {
      {"DIM_HORIZONTAL", UF_DRF_create_horizontal_dim, on(1, a, member), on(1, b, member), 2},
      {"DIM_VERTICAL", UF_DRF_create_vertical_dim, on(1, ab, member, 1), on(1, ab, member, 2), 3},
      {"DIM_PARALLEL", UF_DRF_create_parallel_dim, on(1, ab, member, 2), on(1, c, member), 1},
      {"DIM_PERPENDICULAR", UF_DRF_create_perpendicular_dim, on(1, ab, member), on(1, c, member), 4},
      {"DIM_CYLINDRICAL", UF_DRF_create_cylindrical_dim, on(1, a, member), on(1, c, member), 0},
      {"DIM_CONCENTRIC", UF_DRF_create_concir_dim, on(1, a1, member), on(3, a2, member, 50), 2},
  };
  for (const Two& t : twos) {
    if (int s = places(t.decimals)) return s;
    if (int s = named(t.make(&t.o1, &t.o2, &none, at, &d), &d, t.name)) return s;
  }
  if (int s = places(2)) return s;
  struct One {
    const char* name;
    int (*make)(const UF_DRF_object_t*, const UF_DRF_text_t*, const double*, tag_t*);
    UF_DRF_object_t o;
  };
  const One ones[] = {
      {"DIM_RADIUS", UF_DRF_create_radius_dim, on(1, a1, member)},
      {"DIM_DIAMETER", UF_DRF_create_diameter_dim, on(3, a2, member, 50)},
      {"DIM_HOLE", UF_DRF_create_hole_dim, on(2, a1, member)},
      {"DIM_ARC_LENGTH", UF_DRF_create_arclength_dim, on(1, a1, member)},
  };
  for (const One& o : ones)
    if (int s = named(o.make(&o.o, &none, at, &d), &d, o.name)) return s;
  {
    const UF_DRF_object_t o1 = on(1, ab, member, 2), o2 = on(1, ac, member, 2);
    if (int s = named(UF_DRF_create_angular_dim(1, &o1, &o2, &none, at, &d), &d, "DIM_MINOR_ANGLE")) return s;
    if (int s = named(UF_DRF_create_angular_dim(2, &o1, &o2, &none, at, &d), &d, "DIM_MAJOR_ANGLE")) return s;
  }
  {
    UF_DRF_object_t q1 = on(5, NULL_TAG, sheet), q2 = on(5, NULL_TAG, sheet);
    q1.assoc_dwg_pos[0] = 210, q1.assoc_dwg_pos[1] = 160;
    q2.assoc_dwg_pos[0] = 260, q2.assoc_dwg_pos[1] = 175;
    if (int s = named(UF_DRF_create_vertical_dim(&q1, &q2, &none, at, &d), &d, "DIM_SHEET")) return s;
    if (int s = UF_DRF_set_dim_inspection_type(d, 1)) return s;
  }
  {
    char own[] = "25 REF";
    const UF_DRF_text_t text = {own, 0, nullptr};
    const UF_DRF_object_t o1 = on(1, a, member), o2 = on(1, c, member);
    if (int s = named(UF_DRF_create_vertical_dim(&o1, &o2, &text, at, &d), &d, "DIM_USER_TEXT")) return s;
  }
  // An ordinate origin at P1, its horizontal margin and an ordinate of P2.
  tag_t origin, margin;
  const UF_DRF_object_t zero = on(1, a, member);
  if (int s = UF_DRF_create_ordorigin(&zero, 1, 1, 1, "ORD_1", &origin)) return s;
  UF_DRF_object_t no_object;
  UF_DRF_init_object_structure(&no_object);
  const double margin_point[3] = {150, 120, 0}, direction[3] = {1, 0, 0};
  if (int s = UF_DRF_create_ordmargin(1, origin, &no_object, margin_point, direction, 8, &margin)) return s;
  const UF_DRF_object_t measured = on(1, b, member);
  if (int s = named(UF_DRF_create_orddimension(margin, 1, &measured, 0, 0, &none, 1, at, &d), &d, "DIM_ORDINATE"))
    return s;
  if (int s = UF_PART_save()) return s;
  return UF_PART_close(part, 0, 1);
}
