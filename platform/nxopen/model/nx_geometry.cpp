// Geometry of the NX Open layer: the creators and their read-backs, the
// matrices and coordinate systems, the lists of tags, the modelling
// tolerances and the numbered transformations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Adds a geometric object of the kind to the work part.
int add_geometry(Nx_kind kind, std::vector<Store_property> rest, tag_t* out) {
  // The work part is used without a test, so a creator must have passed enter_creator or its own
  // nx_work check before it calls this.
  Nx_part* part = nx_work();
  Store_object o;
  o.type = kind;
  // Properties 0 and 1 are the display and a text, so the first of rest lands where the read-backs
  // look for nx_p_first. An arc, given a link and then its reals, has its matrix there and its
  // numbers at index 3. The order in which a creator lists rest is therefore a contract with the
  // matching ask routine and with the matrix and WCS routines below.
  o.properties = {nx_new_display(*part, kind), nx_text("")};
  for (auto& p : rest) o.properties.push_back(std::move(p));
  *out = nx_add(*part, std::move(o));
  return *out != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

// The store tag of a matrix object of the work part.
int work_matrix(tag_t matrix, int& local) {
  Nx_part* part;
  if (int s = nx_find_kind(matrix, nx_matrix, part, local)) return s;
  // Objects hold their matrix as a store tag, which has a meaning only inside one part, so a
  // matrix of another loaded part is refused although its session tag is good.
  return part == nx_work() ? 0 : UF_ERR_BAD_TAG;
}

// The entry checks of a creator: initialised, fault, pointers, work part.
int enter_creator(const char* routine, const void* data, tag_t* out) {
  if (int s = nx_enter(routine)) return s;
  // data is the creator's first input only; a routine with more pointers tests the others itself.
  // Once this test is passed the output is cleared, so a later refusal leaves NULL_TAG there and
  // not an old tag.
  if (!data || !out) return UF_ERR_NULL_ARGUMENT;
  *out = NULL_TAG;
  return nx_work() ? 0 : UF_ERR_NO_PART;
}

// On entry of a read-back: the object of the kind, or null with the
// status (not initialised, a fault, a null output, a bad tag or class).
const Store_object* read_back(const char* routine, tag_t tag, Nx_kind kind, const void* out, Nx_part*& part,
                              int& status) {
  // Each step runs only while status is 0, so the caller gets the first failure. Callers test the
  // returned object alone, and may use part only when there is one.
  status = nx_enter(routine);
  if (status == 0 && !out) status = UF_ERR_NULL_ARGUMENT;
  int local = 0;
  if (status == 0) status = nx_find_kind(tag, kind, part, local);
  return status ? nullptr : store_find(part->store, local);
}

}  // namespace

int UF_CURVE_create_point(const double point[3], tag_t* point_tag) {
  if (int s = enter_creator("UF_CURVE_create_point", point, point_tag)) return s;
  if (!store_finite(point, 3)) return UF_ERR_BAD_VALUE;
  return add_geometry(nx_point, {nx_reals(point, 3)}, point_tag);
}

int UF_CURVE_create_line(const UF_CURVE_line_t* line, tag_t* line_tag) {
  if (int s = enter_creator("UF_CURVE_create_line", line, line_tag)) return s;
  const double v[6] = {line->start_point[0], line->start_point[1], line->start_point[2],
                       line->end_point[0],   line->end_point[1],   line->end_point[2]};
  if (!store_finite(v, 6)) return UF_ERR_BAD_VALUE;
  // Ends no more than 1e-10 apart make no line: (0,0,0) to (0,0,1e-11) is degenerate. The finite
  // test has to come first, because a NaN length would compare false here and pass.
  if (std::hypot(v[3] - v[0], v[4] - v[1], v[5] - v[2]) <= 1e-10) return UF_ERR_DEGENERATE;
  return add_geometry(nx_line, {nx_reals(v, 6)}, line_tag);
}

int UF_CURVE_create_arc(const UF_CURVE_arc_t* arc, tag_t* arc_tag) {
  if (int s = enter_creator("UF_CURVE_create_arc", arc, arc_tag)) return s;
  int matrix;
  if (int s = work_matrix(arc->matrix_tag, matrix)) return s;
  // The stored order is start angle, end angle, centre, radius; UF_CURVE_ask_arc_data takes the
  // values apart by the same indexes.
  double v[6] = {arc->start_angle, arc->end_angle, arc->arc_center[0], arc->arc_center[1], arc->arc_center[2],
                 arc->radius};
  if (int s = nx_check_arc(v)) return s;
  // Angles are in radians and an arc covers at most one turn. The start is kept and the end pulled
  // back: 0 to 7 is stored as 0 to 2 pi, about 6.283.
  if (v[1] - v[0] > 2 * M_PI) v[1] = v[0] + 2 * M_PI;
  return add_geometry(nx_arc, {nx_links({matrix}), nx_reals(v, 6)}, arc_tag);
}

int UF_CURVE_create_conic(const UF_CURVE_conic_t* conic, tag_t* conic_tag) {
  if (int s = enter_creator("UF_CURVE_create_conic", conic, conic_tag)) return s;
  if (conic->conic_type < UF_conic_ellipse_subtype || conic->conic_type > UF_conic_hyperbola_subtype)
    return UF_ERR_CONIC_SUBTYPE;
  int matrix;
  if (int s = work_matrix(conic->matrix_tag, matrix)) return s;
  // Stored order: centre at 0 to 2, rotation at 3, the parameter range at 4 and 5, k1 at 6, k2 at
  // 7. The check below and the read-back both count on it.
  double v[8] = {conic->center[0],   conic->center[1], conic->center[2], conic->rotation_angle,
                 conic->start_param, conic->end_param, conic->k1,        conic->k2};
  // A parabola takes no k2 from the caller. It is zeroed before the check, so that a field left
  // unset neither affects the check nor reaches the store.
  if (conic->conic_type == UF_conic_parabola_subtype) v[7] = 0;
  if (int s = nx_check_conic(conic->conic_type, v)) return s;
  // Only an ellipse is cut to one turn, since its parameter is an angle that repeats; the ranges
  // of a parabola and a hyperbola are kept as given.
  if (conic->conic_type == UF_conic_ellipse_subtype && v[5] - v[4] > 2 * M_PI) v[5] = v[4] + 2 * M_PI;
  return add_geometry(nx_conic, {nx_links({matrix}), nx_ints({conic->conic_type}), nx_reals(v, 8)}, conic_tag);
}

int UF_CURVE_ask_point_data(tag_t point, double values[3]) {
  // A smart point is a point too: its coordinates are its three scalars.
  if (int s = nx_enter("UF_CURVE_ask_point_data")) return s;
  if (!values) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  // Two kinds are accepted here, so the object is looked up without a kind and its type tested
  // afterwards, where the other read-backs use read_back.
  if (int s = nx_find(point, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  if (o->type == nx_smart_point) return nx_smart_point_xyz(*part, local, values);
  if (o->type != nx_point) return UF_ERR_WRONG_CLASS;
  std::copy_n(o->properties[nx_p_first].reals.data(), 3, values);
  return 0;
}

int UF_CURVE_ask_line_data(tag_t line, UF_CURVE_line_t* data) {
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_CURVE_ask_line_data", line, nx_line, data, part, s);
  if (!o) return s;
  const double* v = o->properties[nx_p_first].reals.data();
  std::copy_n(v, 3, data->start_point);
  std::copy_n(v + 3, 3, data->end_point);
  return 0;
}

int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_t* data) {
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_CURVE_ask_arc_data", arc, nx_arc, data, part, s);
  if (!o) return s;
  const double* v = o->properties[3].reals.data();
  // The arc holds its matrix as a store tag of its own part; callers know only session tags, so it
  // is turned into one.
  data->matrix_tag = nx_session_tag(*part, o->properties[nx_p_first].ints[0]);
  data->start_angle = v[0];
  data->end_angle = v[1];
  std::copy_n(v + 2, 3, data->arc_center);
  data->radius = v[5];
  return 0;
}

int UF_CURVE_ask_conic_data(tag_t conic, UF_CURVE_conic_t* data) {
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_CURVE_ask_conic_data", conic, nx_conic, data, part, s);
  if (!o) return s;
  const double* v = o->properties[4].reals.data();
  data->conic_type = o->properties[3].ints[0];
  data->matrix_tag = nx_session_tag(*part, o->properties[nx_p_first].ints[0]);
  std::copy_n(v, 3, data->center);
  data->rotation_angle = v[3];
  data->start_param = v[4];
  data->end_param = v[5];
  data->k1 = v[6];
  data->k2 = v[7];
  return 0;
}

// Checks the caller's arrays, then stores order, knots, poles and the parameter range as four
// properties. The range is kept apart from the knots so that UF_CURVE_edit_trim_curve can shorten
// the curve without touching its shape. Both fixup outputs are 0, as the input is stored
// unaltered.
int UF_MODL_create_spline(int num_poles, int order, const double* knots, const double* poles, tag_t* spline,
                          int* knot_fixup, int* pole_fixup) {
  if (int s = nx_enter("UF_MODL_create_spline")) return s;
  if (!knots || !poles || !spline || !knot_fixup || !pole_fixup) return UF_ERR_NULL_ARGUMENT;
  *spline = NULL_TAG;
  if (!nx_work()) return UF_ERR_NO_PART;
  // This must come before the knots are indexed below, since order and num_poles are still the
  // caller's raw numbers.
  if (int s = nx_check_spline(num_poles, order, knots, poles)) return s;
  *knot_fixup = 0;
  *pole_fixup = 0;
  // A spline is defined from knot order - 1 to knot num_poles. With 6 poles of order 4 and knots 0
  // 0 0 0 1 2 3 3 3 3, that is knots[3] = 0 to knots[6] = 3.
  const double range[2] = {knots[order - 1], knots[num_poles]};
  return add_geometry(nx_spline,
                      {nx_ints({order}), nx_reals(knots, num_poles + order), nx_reals(poles, 4 * num_poles),
                       nx_reals(range, 2)},
                      spline);
}

int UF_MODL_ask_spline(tag_t spline, int* num_poles, int* order, double** knots, double** poles, double range[2]) {
  // read_back tests only the one output it is given, here range, so the other four are tested
  // first; a null among them is reported even before the session is checked.
  if (!num_poles || !order || !knots || !poles) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_MODL_ask_spline", spline, nx_spline, range, part, s);
  if (!o) return s;
  // The counts come from the stored arrays: a pole takes four reals, so 24 reals are 6 poles. The
  // caller gets copies in memory from nx_hand_out, never pointers into the store, which a later
  // edit could change.
  const auto& k = o->properties[3].reals;
  const auto& p = o->properties[4].reals;
  *order = o->properties[nx_p_first].ints[0];
  *num_poles = static_cast<int>(p.size() / 4);
  *knots = static_cast<double*>(nx_hand_out(k.size() * sizeof(double)));
  *poles = static_cast<double*>(nx_hand_out(p.size() * sizeof(double)));
  if (!*knots || !*poles) return UF_ERR_BAD_VALUE;
  std::copy(k.begin(), k.end(), *knots);
  std::copy(p.begin(), p.end(), *poles);
  range[0] = o->properties[5].reals[0];
  range[1] = o->properties[5].reals[1];
  return 0;
}

// Trims a spline at the point of it closest to a point object. Only the stored parameter range
// changes; knots and poles stay, so the curve keeps its shape. The new object replaces the old one
// under the same store tag, and nothing is changed on a refusal.
int UF_CURVE_edit_trim_curve(tag_t curve, tag_t bounding_object, const double curve_end[3],
                             const double bound_point[3], int string_extension) {
  if (int s = nx_enter("UF_CURVE_edit_trim_curve")) return s;
  if (!curve_end || !bound_point) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(curve, part, local)) return s;
  Nx_part* bound_part;
  int bound;
  if (int s = nx_find(bounding_object, bound_part, bound)) return s;
  // Both objects are looked up in one store from here on, so they must belong to the same part,
  // though it need not be the work part.
  if (bound_part != part) return UF_ERR_BAD_TAG;
  if (!store_finite(curve_end, 3) || !store_finite(bound_point, 3) || string_extension != 0) return UF_ERR_BAD_VALUE;
  if (store_find(part->store, local)->type != nx_spline || store_find(part->store, bound)->type != nx_point)
    return UF_ERR_NOT_SUPPORTED;
  Nx_curve c;
  if (int s = nx_curve_of(*part, local, c)) return s;
  const double* target = store_find(part->store, bound)->properties[nx_p_first].reals.data();
  double t, closest[3];
  // The bounding point need not lie on the curve; t is the parameter of the closest place and
  // becomes the new limit.
  nx_curve_closest(c, target, t, closest);
  double a[3], b[3];
  nx_curve_eval(c, c.limits[0], 0, a, nullptr);
  nx_curve_eval(c, c.limits[1], 0, b, nullptr);
  // curve_end tells which end is cut away: the present end nearer to it moves to t. With limits 0
  // to 1, t = 0.4 and curve_end beside the start, the result is 0.4 to 1; beside the other end it
  // is 0 to 0.4. At equal distance the start moves.
  const double to_start = std::hypot(a[0] - curve_end[0], a[1] - curve_end[1], a[2] - curve_end[2]);
  const double to_end = std::hypot(b[0] - curve_end[0], b[1] - curve_end[1], b[2] - curve_end[2]);
  double range[2] = {c.limits[0], c.limits[1]};
  (to_start <= to_end ? range[0] : range[1]) = t;
  // A bound at the very end that stays would leave an empty range. Written as a negation, the test
  // refuses a NaN parameter too.
  if (!(range[1] - range[0] > 1e-12)) return UF_ERR_DEGENERATE;
  // The edit is made on a copy and put back whole through nx_replace; index 5 is the range written
  // by UF_MODL_create_spline.
  Store_object o = *store_find(part->store, local);
  o.properties[5] = nx_reals(range, 2);
  nx_replace(*part, local, std::move(o));
  return 0;
}

int UF_MODL_create_plane(const double origin[3], const double normal[3], tag_t* plane) {
  if (int s = enter_creator("UF_MODL_create_plane", origin, plane)) return s;
  // enter_creator has tested only origin and plane, so the normal needs its own test before it is
  // read.
  if (!normal) return UF_ERR_NULL_ARGUMENT;
  double v[6] = {origin[0], origin[1], origin[2], normal[0], normal[1], normal[2]};
  if (int s = nx_check_plane(v)) return s;
  return add_geometry(nx_plane, {nx_reals(v, 6)}, plane);
}

int UF_MODL_ask_plane(tag_t plane, double origin[3], double normal[3]) {
  // read_back below tests normal; origin has to be tested here.
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_MODL_ask_plane", plane, nx_plane, normal, part, s);
  if (!o) return s;
  const double* v = o->properties[nx_p_first].reals.data();
  std::copy_n(v, 3, origin);
  std::copy_n(v + 3, 3, normal);
  return 0;
}

// Makes a plane through p1 with the normal (p2 - p1) x (p3 - p1), so the order of the points
// decides the side it faces. For (0,0,0), (2,0,0), (0,3,0) the product is (0,0,6) and the stored
// normal (0,0,1); with p2 and p3 swapped it is (0,0,-1).
int uf5374(const double p1[3], const double p2[3], const double p3[3], tag_t* plane) {
  if (int s = enter_creator("uf5374", p1, plane)) return s;
  if (!p2 || !p3) return UF_ERR_NULL_ARGUMENT;
  if (!store_finite(p1, 3) || !store_finite(p2, 3) || !store_finite(p3, 3)) return UF_ERR_BAD_VALUE;
  const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double w[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double length = std::hypot(n[0], n[1], n[2]);
  const double scale = std::hypot(u[0], u[1], u[2]) * std::hypot(w[0], w[1], w[2]);
  // length over scale is the sine of the angle between the two edges, so points in a line are
  // found whatever the size of the triangle. Coincident points give 0 for both and are refused as
  // well.
  if (!(length > 1e-12 * scale) || !(scale > 0)) return UF_ERR_BAD_VALUE;
  double v[6] = {p1[0], p1[1], p1[2], n[0] / length, n[1] / length, n[2] / length};
  return add_geometry(nx_plane, {nx_reals(v, 6)}, plane);
}

// Builds an orthonormal right-handed matrix with its axes as rows. X keeps its direction, Z is X x
// Y, and Y is rebuilt as Z x X, so the given y only fixes the plane. x = (2,0,0) and y = (1,1,0)
// give rows (1,0,0), (0,1,0), (0,0,1). It needs no session, so nx_enter is not called.
int UF_MTX3_initialize(const double x[3], const double y[3], double m[9]) {
  if (!x || !y || !m) return UF_ERR_NULL_ARGUMENT;
  if (!store_finite(x, 3) || !store_finite(y, 3)) return UF_ERR_BAD_VALUE;
  const double lx = std::hypot(x[0], x[1], x[2]);
  if (!(lx > 1e-12)) return UF_ERR_BAD_VALUE;
  double r[9];
  for (int i = 0; i < 3; ++i) r[i] = x[i] / lx;
  double z[3] = {r[1] * y[2] - r[2] * y[1], r[2] * y[0] - r[0] * y[2], r[0] * y[1] - r[1] * y[0]};
  const double lz = std::hypot(z[0], z[1], z[2]);
  // X is a unit vector here, so lz is the part of y square to it. A zero y, or one along x, leaves
  // no plane to build on and is refused.
  if (!(lz > 1e-12 * std::max(1.0, std::hypot(y[0], y[1], y[2])))) return UF_ERR_BAD_VALUE;
  for (int i = 0; i < 3; ++i) r[6 + i] = z[i] / lz;
  r[3] = r[7] * r[2] - r[8] * r[1];
  r[4] = r[8] * r[0] - r[6] * r[2];
  r[5] = r[6] * r[1] - r[7] * r[0];
  // The result is built in r and copied last, so m may share memory with x or y and stays
  // untouched on a refusal.
  std::copy_n(r, 9, m);
  return 0;
}

int UF_MTX3_z_vec(const double m[9], double z[3]) {
  if (!m || !z) return UF_ERR_NULL_ARGUMENT;
  // The rows are the axes, so Z is the last three of the nine values.
  std::copy_n(m + 6, 3, z);
  return 0;
}

int UF_CSYS_create_matrix(const double values[9], tag_t* matrix) {
  if (int s = enter_creator("UF_CSYS_create_matrix", values, matrix)) return s;
  if (int s = nx_check_matrix(values)) return s;
  return add_geometry(nx_matrix, {nx_reals(values, 9)}, matrix);
}

int UF_CSYS_ask_matrix_values(tag_t matrix, double values[9]) {
  Nx_part* part;
  int s;
  const Store_object* o = read_back("UF_CSYS_ask_matrix_values", matrix, nx_matrix, values, part, s);
  if (!o) return s;
  std::copy_n(o->properties[nx_p_first].reals.data(), 9, values);
  return 0;
}

int UF_CSYS_create_csys(const double origin[3], tag_t matrix, tag_t* csys) {
  if (int s = enter_creator("UF_CSYS_create_csys", origin, csys)) return s;
  int m;
  if (int s = work_matrix(matrix, m)) return s;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  // The system refers to the matrix object and does not copy its rows; readers such as
  // nx_wcs_values go through this link.
  return add_geometry(nx_csys, {nx_links({m}), nx_reals(origin, 3)}, csys);
}

namespace {

// The WCS holds its own values: its matrix is handed out as a matrix
// object of them, the one handed out before while it lives and holds the
// same values.
int wcs_matrix(Nx_part& part, const Store_object& wcs, tag_t* matrix) {
  // The twelve values are the origin (0 to 2) followed by the matrix rows (3 to 11).
  const double* values = wcs.properties[nx_p_first].reals.data();
  const Store_object* before = part.wcs_matrix ? store_find(part.store, part.wcs_matrix) : nullptr;
  // The type is tested as well as the presence, because the remembered store tag must still name a
  // matrix before nine reals are compared. The comparison is exact, so any change of the WCS
  // orientation leads to a new matrix object.
  if (before && before->type == nx_matrix && std::equal(values + 3, values + 12, before->properties[nx_p_first].reals.begin())) {
    *matrix = nx_session_tag(part, part.wcs_matrix);
    return 0;
  }
  double orientation[9];
  std::copy_n(values + 3, 9, orientation);
  if (int s = UF_CSYS_create_matrix(orientation, matrix)) return s;
  // UF_CSYS_create_matrix adds to the work part. The new matrix is remembered only if it is found
  // among this part's own objects, since wcs_matrix is a store tag of this part.
  const auto made = part.locals.find(*matrix);
  if (made != part.locals.end()) part.wcs_matrix = made->second;
  return 0;
}

// The matrix of a drafting object's plane: a matrix object of the rows in
// the object's part, one handed out before while it lives and holds them.
int plane_matrix(Nx_part& part, const double rows[9], tag_t* matrix) {
  auto& kept = part.plane_matrices;
  // Dead entries have to go before the search, which reads each remaining matrix without testing
  // that it exists.
  std::erase_if(kept, [&](int m) {
    const Store_object* o = store_find(part.store, m);
    return !o || o->type != nx_matrix;
  });
  for (int m : kept)
    if (std::equal(rows, rows + 9, store_find(part.store, m)->properties[nx_p_first].reals.begin())) {
      *matrix = nx_session_tag(part, m);
      return 0;
    }
  // The object is built by hand with the layout of add_geometry, which would put it in the work
  // part; this one belongs to the part of the drafting object.
  Store_object o;
  o.type = nx_matrix;
  o.properties = {nx_new_display(part, nx_matrix), nx_text(""), nx_reals(rows, 9)};
  const tag_t made = nx_add(part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  kept.push_back(part.locals.at(made));
  *matrix = made;
  return 0;
}

}  // namespace

int UF_CSYS_ask_matrix_of_object(tag_t object, tag_t* matrix) {
  if (int s = nx_enter("UF_CSYS_ask_matrix_of_object")) return s;
  if (!matrix) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  if (nx_takes_annotation_matrix(o.type) || o.type == nx_assorted_aid || o.type == nx_crosshatch) {
    // An annotation answers the matrix it was given; a drafting object
    // never given one that of the plane it lies in.
    if (const int m = nx_annotation_matrix_of(*part, local)) {
      *matrix = nx_session_tag(*part, m);
      return 0;
    }
    double rows[9];
    if (int s = nx_drafting_plane_rows(*part, local, rows)) return s;
    return plane_matrix(*part, rows, matrix);
  }
  // The WCS is handled before the kinds below because its nx_p_first holds reals; arcs, conics and
  // coordinate systems all hold a matrix link there.
  if (o.type == nx_wcs) return wcs_matrix(*part, o, matrix);
  if (o.type != nx_arc && o.type != nx_conic && o.type != nx_csys) return UF_ERR_WRONG_CLASS;
  *matrix = nx_session_tag(*part, o.properties[nx_p_first].ints[0]);
  return 0;
}

int UF_CSYS_ask_csys_info(tag_t csys, tag_t* matrix, double origin[3]) {
  if (int s = nx_enter("UF_CSYS_ask_csys_info")) return s;
  if (!matrix || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(csys, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  if (o.type == nx_wcs) {
    std::copy_n(o.properties[nx_p_first].reals.data(), 3, origin);
    return wcs_matrix(*part, o, matrix);
  }
  if (o.type != nx_csys) return UF_ERR_WRONG_CLASS;
  *matrix = nx_session_tag(*part, o.properties[nx_p_first].ints[0]);
  std::copy_n(o.properties[3].reals.data(), 3, origin);
  return 0;
}

namespace {

// The part's own WCS object: its store tag, or 0.
int own_wcs(const Nx_part& part) {
  // Walks all objects of the part, as the tag of the WCS is not remembered. Callers must handle 0.
  for (const auto& [tag, local] : part.locals)
    if (store_find(part.store, local)->type == nx_wcs) return local;
  return 0;
}

// The system the WCS follows, when it still lives as a coordinate system
// (a system deleted leaves the WCS with its values as its own).
int followed_system(Nx_part& part) {
  // A stale link is cleared as a side effect, so callers can use a non-zero answer as a live
  // coordinate system without testing again.
  const Store_object* o = part.wcs_system ? store_find(part.store, part.wcs_system) : nullptr;
  if (!o || o->type != nx_csys) part.wcs_system = 0;
  return part.wcs_system;
}

// v is the origin and then the nine rows. The object is replaced under its own store tag, so
// references to the WCS stay good.
void put_wcs_values(Nx_part& part, int wcs, const double v[12]) {
  Store_object o = *store_find(part.store, wcs);
  o.properties[nx_p_first] = nx_reals(v, 12);
  nx_replace(part, wcs, std::move(o));
}

}  // namespace

// Gives the origin and axis rows in force. While a system is followed they are read from it and
// its matrix; otherwise from the WCS object. False means that neither could be read.
bool nx_wcs_values(Nx_part& part, double origin[3], double rows[9]) {
  const int followed = followed_system(part);
  if (followed) {
    const Store_object& o = *store_find(part.store, followed);
    const Store_object* m = store_find(part.store, o.properties[nx_p_first].ints[0]);
    if (!m || m->type != nx_matrix) return false;
    std::copy_n(o.properties[3].reals.data(), 3, origin);
    std::copy_n(m->properties[nx_p_first].reals.data(), 9, rows);
    return true;
  }
  const int own = own_wcs(part);
  if (!own) return false;
  const double* values = store_find(part.store, own)->properties[nx_p_first].reals.data();
  std::copy_n(values, 3, origin);
  std::copy_n(values + 3, 9, rows);
  return true;
}

int UF_CSYS_ask_wcs(tag_t* wcs) {
  if (int s = nx_enter("UF_CSYS_ask_wcs")) return s;
  if (!wcs) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const int followed = followed_system(*part);
  // While the WCS follows a system, the answer is the tag of that system and not of the WCS
  // object. A work part with neither is reported as UF_ERR_NO_PART.
  const int local = followed ? followed : own_wcs(*part);
  if (local == 0) return UF_ERR_NO_PART;
  *wcs = nx_session_tag(*part, local);
  return 0;
}

// Makes the WCS follow a coordinate system of the work part: its values are copied into the WCS
// object and the link kept in wcs_system. Passing the WCS itself ends the following and restores
// the values saved in wcs_own.
int UF_CSYS_set_wcs(tag_t csys) {
  if (int s = nx_enter("UF_CSYS_set_wcs")) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find(csys, part, local)) return s;
  if (part != nx_work()) return UF_ERR_BAD_TAG;
  const int wcs = own_wcs(*part);
  if (wcs == 0) return UF_ERR_NO_PART;
  const Store_object& c = *store_find(part->store, local);
  const int followed = followed_system(*part);
  if (c.type == nx_wcs) {
    // The WCS itself: back to the values it held before it was first set.
    if (followed != 0 && part->wcs_own.size() == 12) put_wcs_values(*part, wcs, part->wcs_own.data());
    part->wcs_system = 0;
    return 0;
  }
  if (c.type != nx_csys) return UF_ERR_WRONG_CLASS;
  // The values are gathered before the WCS object is replaced.
  double v[12];
  std::copy_n(c.properties[3].reals.data(), 3, v);
  std::copy_n(store_find(part->store, c.properties[nx_p_first].ints[0])->properties[nx_p_first].reals.data(), 9, v + 3);
  // The WCS's own values are saved only when it follows nothing, so a chain of calls keeps the
  // first ones: from origin (0,0,0), set to A and then to B, setting the WCS itself brings back
  // (0,0,0). Saving each time would store A's values instead. This must also precede
  // put_wcs_values, which overwrites them.
  if (followed == 0) part->wcs_own = store_find(part->store, wcs)->properties[nx_p_first].reals;
  put_wcs_values(*part, wcs, v);
  part->wcs_system = local;
  return 0;
}

int UF_MODL_create_list(uf_list_p_t* list) {
  if (int s = nx_enter("UF_MODL_create_list")) return s;
  if (!list) return UF_ERR_NULL_ARGUMENT;
  *list = new uf_list_s;
  // The session's set of live lists is what the other list calls test a handle against, so every
  // new list must be entered here.
  nx_session().lists.insert(*list);
  return 0;
}

int UF_MODL_put_list_item(uf_list_p_t list, tag_t object) {
  if (int s = nx_enter("UF_MODL_put_list_item")) return s;
  // The handle is looked up as a bare pointer value before it is dereferenced, so a null or
  // deleted list is refused and never read.
  if (!nx_session().lists.count(list)) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (nx_find(object, part, local) && !nx_part_of_tag(object)) return UF_ERR_BAD_TAG;
  // An object already in the list is not added twice, yet the call still answers 0; the count can
  // therefore be lower than the number of calls. Order is that of first insertion.
  if (std::find(list->items.begin(), list->items.end(), object) == list->items.end()) list->items.push_back(object);
  return 0;
}

int UF_MODL_ask_list_count(uf_list_p_t list, int* count) {
  if (int s = nx_enter("UF_MODL_ask_list_count")) return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().lists.count(list)) return UF_ERR_BAD_VALUE;
  *count = static_cast<int>(list->items.size());
  return 0;
}

int UF_MODL_ask_list_item(uf_list_p_t list, int index, tag_t* object) {
  if (int s = nx_enter("UF_MODL_ask_list_item")) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().lists.count(list)) return UF_ERR_BAD_VALUE;
  // Indexes run from 0 to count - 1; a list of 3 answers 0, 1 and 2.
  if (index < 0 || index >= static_cast<int>(list->items.size())) return UF_ERR_BAD_VALUE;
  *object = list->items[static_cast<std::size_t>(index)];
  return 0;
}

int UF_MODL_delete_list(uf_list_p_t* list) {
  if (int s = nx_enter("UF_MODL_delete_list")) return s;
  if (!list) return UF_ERR_NULL_ARGUMENT;
  // Erasing from the set also serves as the test: a null or already deleted list erases nothing
  // and is refused before the delete. Only the list goes; the objects whose tags it held are
  // untouched.
  if (!nx_session().lists.erase(*list)) return UF_ERR_BAD_VALUE;
  delete *list;
  *list = nullptr;
  return 0;
}

namespace {

int ask_tolerance(const char* routine, const char* setting, double* tolerance) {
  if (int s = nx_enter(routine)) return s;
  if (!tolerance) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  *tolerance = part->store.settings.at(setting).reals[0];
  return 0;
}

int set_tolerance(const char* routine, const char* setting, double tolerance, double high) {
  if (int s = nx_enter(routine)) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The range is open at 0 and closed at high; the negated form also refuses NaN. With high 15, an
  // angle tolerance of 15 is taken while 0 and 15.1 are not.
  if (!(tolerance > 0 && tolerance <= high)) return UF_ERR_BAD_VALUE;
  part->store.settings[setting] = nx_reals(&tolerance, 1);
  // Settings are written straight into the store, so the part is marked as changed here.
  part->modified = true;
  return 0;
}

}  // namespace

int UF_MODL_ask_distance_tolerance(double* t) { return ask_tolerance("UF_MODL_ask_distance_tolerance", "distance_tolerance", t); }
int UF_MODL_set_distance_tolerance(double t) { return set_tolerance("UF_MODL_set_distance_tolerance", "distance_tolerance", t, 1); }
int UF_MODL_ask_angle_tolerance(double* t) { return ask_tolerance("UF_MODL_ask_angle_tolerance", "angle_tolerance", t); }
int UF_MODL_set_angle_tolerance(double t) { return set_tolerance("UF_MODL_set_angle_tolerance", "angle_tolerance", t, 15); }
