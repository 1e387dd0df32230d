// The primitive solids of a CSG history written to NX (see csg_primitives.h).
#include "nx/writer/features/csg_primitives.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/features.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/primitives/contour_end_poles.h"
#include "nx/writer/features/contours_ug.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/features/prisms_ug.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/features/swept_features_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "psbody/geometry/pipe_solids.h"
#include "psbody/bodies/primitive_body.h"
#include "psbody/geometry/primitive_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Builds the bodies of one primitive operand of a CSG operation in NX. create_primitive_solid_ug
// reads the colour and type of the operand's slot and calls the creator for that type, which
// yields an NX feature, an NX body or a Parasolid body. A Parasolid body is first turned into an
// NX object; then add_result_body records features in the row, applies the colour and collects the
// solid body. The creators share the expression helpers, and some fall back to a second route when
// the first one fails. The row keeps its lists until free_operation_row is called.
constexpr double kPi = 3.14159265358979323846;

// For strings that NX allocated, such as those from multiplied(). Strings from
// get_feature_expression go to std::free instead, and the two must not be mixed.
void nx_free(char* text) {
  if (text) UF_free(text);
}

double length_of(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A diameter (or other multiple) of a parameter: NX's string, its
// expression deleted again so that the feature makes it under NX's name.
char* multiplied(const char* text, double value, double factor) {
  char* string = create_multiplied_expression(text, value, factor);
  // Only the expression goes; the string stays valid for the feature call, and the caller releases
  // it with nx_free.
  delete_feature_expression(string);
  return string;
}

// Frees the slots of a temporary block and the block's slots.
void free_temporary(GCO_block_struct& temp) { free_gco_block(&temp); }

}  // namespace

// Frees the lists and not the NX objects they name. The pointers are nulled, so a second call does
// nothing and add_result_body would start a new feature list.
void free_operation_row(Csg_operation_row& row) {
  for (int k = 0; k < 2; ++k) {
    if (row.bodies[k]) UF_MODL_delete_list(&row.bodies[k]);
    if (row.features[k]) UF_MODL_delete_list(&row.features[k]);
    row.bodies[k] = row.features[k] = nullptr;
  }
}

// value1 is the radius at origin and value2 the radius at axis, the other end point. The cone is
// taken by non-const reference because the ends may be exchanged in the caller's data.
int create_cone_ug(PROT& cone, tag_t* tag) {
  *tag = NULL_TAG;
  // Puts a near-zero radius at the far end by turning the cone round. With radii 0 and 5 from
  // (0,0,0) to (0,0,10), the base moves to (0,0,10), the diameters become 10 and 0, and the
  // direction is (0,0,-1). The expressions must be exchanged with the values, or names and sizes
  // would no longer match.
  if (cone.value1 < 0.001) {
    for (int i = 0; i < 3; ++i) std::swap(cone.origin[i], cone.axis[i]);
    std::swap(cone.value1, cone.value2);
    std::swap(cone.value1_expr, cone.value2_expr);
  }
  double d[3] = {cone.axis[0] - cone.origin[0], cone.axis[1] - cone.origin[1], cone.axis[2] - cone.origin[2]};
  // Compares the squared height, so the limit is a height of about 3.2e-5. It also protects the
  // division by length below.
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-9) {
    log_error("ERROR : in cone definition - zero height\n");
    return -1;
  }
  const double length = length_of(d);
  // The record holds radii while NX wants diameters, hence the factor 2.
  char* diameters[2] = {multiplied(cone.value1_expr, cone.value1, 2), multiplied(cone.value2_expr, cone.value2, 2)};
  char* height = get_feature_expression(cone.value3_expr, length);
  for (double& c : d) c /= length;
  const int status = report_uf_error("Failure to create cone solid",
                                     UF_MODL_create_cone1(UF_NULLSIGN, cone.origin, height, diameters, d, tag));
  nx_free(diameters[0]);
  nx_free(diameters[1]);
  std::free(height);
  return status;
}

// value2 is the outer radius and value1 the inner one. The solid is made first and a hole is then
// cut with a second, negative cylinder: radii 3 and 5 give diameters 10 and 6. Both cylinders
// share origin, direction and height.
int create_cylinder_ug(const PROT& cylinder, tag_t* tag) {
  *tag = NULL_TAG;
  double d[3] = {cylinder.axis[0] - cylinder.origin[0], cylinder.axis[1] - cylinder.origin[1],
                 cylinder.axis[2] - cylinder.origin[2]};
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-9) {
    log_error("ERROR : in cylinder definition - zero height\n");
    return -1;
  }
  const double length = length_of(d);
  for (double& c : d) c /= length;
  char* diameter = multiplied(cylinder.value2_expr, cylinder.value2, 2);
  char* height = get_feature_expression(cylinder.value3_expr, length);
  int status = report_uf_error("Failure to create cylinder",
                               UF_MODL_create_cyl1(UF_NULLSIGN, cylinder.origin, height, diameter, d, tag));
  nx_free(diameter);
  std::free(height);
  // An inner radius up to 1e-6 means a full cylinder, and the outer feature is then the result.
  if (status != 0 || cylinder.value1 <= 1e-6) return status;
  char* inner = multiplied(cylinder.value1_expr, cylinder.value1, 2);
  // The first height string has been freed, so the second feature needs one of its own.
  height = get_feature_expression(cylinder.value3_expr, length);
  tag_t hole = NULL_TAG;
  status = report_uf_error("Failure to create inner cylinder",
                           UF_MODL_create_cyl1(UF_NEGATIVE, cylinder.origin, height, inner, d, &hole));
  nx_free(inner);
  std::free(height);
  // The result moves on to the hole feature, the last one of the body; add_result_body later finds
  // the solid from it. If the hole fails, the tag still names the outer cylinder but the status is
  // not 0.
  if (status == 0) *tag = hole;
  return status;
}

// Takes one of two routes. Perpendicular axes give an NX block feature; a skewed block is built as
// a B-rep in Parasolid, and *kernel_body then tells the caller that *tag is a Parasolid tag.
int create_block_ug(const PPIPD& block, const HEntity_definition& slot, tag_t* tag, bool* kernel_body) {
  *tag = NULL_TAG;
  // Each angle may differ from a right angle by a factor of 1e-5, which is about 0.0009 degrees.
  const double low = kPi / 2 * 0.99999, high = kPi / 2 * 1.00001;
  const double angles[3] = {vector_angle(block.x_axis, block.y_axis), vector_angle(block.x_axis, block.z_axis),
                            vector_angle(block.y_axis, block.z_axis)};
  bool square = true;
  for (double a : angles) square = square && a > low && a < high;
  if (!square) {
    GCO_block_struct temp{};
    if (block_to_bsolid(&slot, &temp) != 0) {
      free_temporary(temp);
      return -1;
    }
    // The kernel body gets a partition of its own, made current before the body is built.
    tag_t partition = NULL_TAG;
    UF_PS_create_partition(&partition);
    UF_PS_set_current_partition(partition);
    int body = 0;
    const int status = primitive_brep_to_ps_body(&temp, 0, &body);
    *tag = static_cast<tag_t>(body);
    *kernel_body = true;
    // The temporary B-rep is needed no longer once the kernel body exists, and it is freed
    // whatever the status.
    free_temporary(temp);
    return status;
  }
  double matrix[9];
  int status = report_uf_error("Failure to create matrix for block", UF_MTX3_initialize(block.x_axis, block.y_axis, matrix));
  if (status != 0) return status;
  // The matrix is made from x and y alone, so its z always completes a right-handed system,
  // whatever z_axis says.
  double z[3];
  UF_MTX3_z_vec(matrix, z);
  const double zl = length_of(block.z_axis);
  bool agrees = zl > 0;
  for (int i = 0; i < 3 && agrees; ++i) agrees = std::fabs(block.z_axis[i] / zl - z[i]) <= 1e-6;
  // NX builds the block towards positive z of the matrix. For x (1,0,0), y (0,1,0), z_axis
  // (0,0,-1), origin 0 and a z length of 4, the corner moves to z = -4, and the block covers -4 to
  // 0 as the record asks.
  double corner[3] = {block.origin[0], block.origin[1], block.origin[2]};
  if (!agrees)
    for (int i = 0; i < 3; ++i) corner[i] -= block.lengths[2] * z[i];
  tag_t matrix_tag = NULL_TAG, csys = NULL_TAG, wcs = NULL_TAG;
  const double zero[3] = {0, 0, 0};
  if ((status = report_uf_error("Failure to create matrix object for block",
                                UF_CSYS_create_matrix(matrix, &matrix_tag))) != 0)
    return status;
  if ((status = report_uf_error("Failure to create CSYS for block", UF_CSYS_create_csys(zero, matrix_tag, &csys))) != 0)
    return status;
  // A block's edges follow the work coordinate system, so the current one is remembered and
  // replaced while the block is made. The returns up to here happen before the change and have
  // nothing to restore.
  if ((status = report_uf_error("Failure to get current CSYS for block", UF_CSYS_ask_wcs(&wcs))) != 0) return status;
  if ((status = report_uf_error("Failure to change to CSYS for block", UF_CSYS_set_wcs(csys))) != 0) return status;
  char* lengths[3];
  for (int i = 0; i < 3; ++i) lengths[i] = get_feature_expression(block.length_exprs[i], block.lengths[i]);
  const int made = report_uf_error("Failure to create block", UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, tag));
  for (char* l : lengths) std::free(l);
  // Restored even when the block failed, or later features would be built in the wrong system. The
  // failure of the block takes precedence in the returned status.
  status = report_uf_error("Failure to change to current CSYS for block", UF_CSYS_set_wcs(wcs));
  return made != 0 ? made : status;
}

// value2 is the radius and is doubled for NX; no other size is read.
int create_sphere_ug(const PROT& sphere, tag_t* tag) {
  *tag = NULL_TAG;
  char* diameter = multiplied(sphere.value2_expr, sphere.value2, 2);
  const int status = report_uf_error("Failure to create sphere solid",
                                     UF_MODL_create_sphere1(UF_NULLSIGN, sphere.origin, diameter, tag));
  nx_free(diameter);
  return status;
}

// Makes a circle in a plane through the axis and revolves it by 360 degrees. value1 is the
// distance from the axis to the circle's centre and value2 the circle's radius.
int create_torus_ug(const PROT& torus, tag_t* tag) {
  *tag = NULL_TAG;
  double a[3] = {torus.axis[0] - torus.origin[0], torus.axis[1] - torus.origin[1], torus.axis[2] - torus.origin[2]};
  if (a[0] * a[0] + a[1] * a[1] + a[2] * a[2] < 1e-9) {
    log_error("ERROR : in torus definition - degenerate axis vector");
    return -1;
  }
  const double al = length_of(a);
  for (double& c : a) c /= al;
  // U: the axis crossed with the coordinate axis least along it.
  int least = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(a[i]) < std::fabs(a[least])) least = i;
  double e[3] = {0, 0, 0};
  e[least] = 1;
  double u[3] = {a[1] * e[2] - a[2] * e[1], a[2] * e[0] - a[0] * e[2], a[0] * e[1] - a[1] * e[0]};
  const double ul = length_of(u);
  for (double& c : u) c /= ul;
  const double w[3] = {u[1] * a[2] - u[2] * a[1], u[2] * a[0] - u[0] * a[2], u[0] * a[1] - u[1] * a[0]};
  double orient[3][3];
  for (int i = 0; i < 3; ++i) {
    // The columns are the arc's axes: X against the torus axis, Y outwards along w, and -u as the
    // normal. This order is right-handed, and the torus axis lies in the arc's plane.
    orient[i][0] = -a[i];
    orient[i][1] = w[i];
    orient[i][2] = -u[i];
  }
  double c[3];
  // With the origin at 0, w = (1,0,0), value1 = 10 and value2 = 2, the centre is (10,0,0) and the
  // tube reaches from 8 to 12 along x.
  for (int i = 0; i < 3; ++i) c[i] = torus.origin[i] + torus.value1 * w[i];
  UF_CURVE_arc_t arc{};
  if (create_ug_matrix(orient, arc.matrix_tag) != 0) return -1;
  arc.start_angle = 0;
  arc.end_angle = 2 * kPi;
  // The layer takes arc centres in model space (as the curve creators
  // pass them).
  for (int i = 0; i < 3; ++i) arc.arc_center[i] = c[i];
  arc.radius = torus.value2;
  tag_t curve = NULL_TAG;
  int status = report_uf_error("Failure to create torus arc", UF_CURVE_create_arc(&arc, &curve));
  if (status != 0) return status;
  // With the sketch option the arc is revolved in a sketch on its plane,
  // whose origin is the arc's centre in model space.
  tag_t profile = curve;
  if (run_settings.smart_sketch) {
    // Layout of the plane: centre, X direction, Y direction. The directions are columns of
    // `orient`, which is why the first index runs.
    const double cpln[9] = {c[0], c[1], c[2], orient[0][0], orient[1][0], orient[2][0],
                            orient[0][1], orient[1][1], orient[2][1]};
    if (os_getenv("VXL_DEBUG")) {
      log_debug("INFO : cpln = \n");
      for (int k = 0; k < 9; ++k) log_debug("%f%c", cpln[k], k % 3 == 2 ? '\n' : ' ');
    }
    tag_t sketch = NULL_TAG;
    // A failed sketch is no failure of the torus: `profile` is still the plain arc, and the
    // revolution goes on with it.
    if (create_sketch_from_curves({curve}, cpln, &sketch) != 0)
      log_error("Error creating sketch - using curve\n");
    else
      profile = sketch;
  }
  uf_list_p_t objects = nullptr;
  UF_MODL_create_list(&objects);
  UF_MODL_put_list_item(objects, profile);
  // Writable arrays, since the limits and offsets are passed as char* and not as const strings.
  char limit0[] = "0.0", limit1[] = "360.0", offset0[] = "0.0", offset1[] = "0.0";
  char* limits[2] = {limit0, limit1};
  char* offsets[2] = {offset0, offset1};
  uf_list_p_t features = nullptr;
  status = report_uf_error("Failure to create torus arc",
                           UF_MODL_create_revolution(objects, nullptr, limits, offsets, nullptr, false, true,
                                                     torus.origin, a, UF_NULLSIGN, &features));
  // The input list is freed before the status is looked at, so a failed revolution does not leak
  // it.
  UF_MODL_delete_list(&objects);
  if (status != 0) return status;
  int n = 0;
  UF_MODL_ask_list_count(features, &n);
  // The tag is set only for exactly one feature; with any other number it stays null and the
  // function fails.
  if (n == 1) UF_MODL_ask_list_item(features, 0, tag);
  UF_MODL_delete_list(&features);
  if (n != 1) {
    log_error("ERROR : creating torus as revolution\n");
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

// `id` must be a valid slot index, as it is used without a range check. The contour has to be
// closed before the pyramid is turned into a B-rep in a temporary block. The result is not marked
// as a kernel body, so create_primitive_solid_ug uses the tag as an NX object.
int create_pyramid_ug(HEntity_definition* slots, int count, int id, tag_t* tag) {
  *tag = NULL_TAG;
  // Borrows the caller's slots and is not freed, unlike `temp`, which owns its own.
  GCO_block_struct view{slots, count, count, 0};
  const auto* solid = static_cast<const PRIMSOL*>(slots[id].entity);
  if (!solid || solid->prim_type != PSOL_PYRAMID || !solid->primitive) return -1;
  const auto* pyramid = static_cast<const PRMD*>(solid->primitive);
  if (close_contour(pyramid->ncurves, pyramid->curve_ids, &view) != 0) {
    log_error("ERROR : in contour curves for pyramid primitive\n");
    return -1;
  }
  GCO_block_struct temp{};
  if (pyramid_to_bsolid(&slots[id], &view, &temp) != 0) {
    free_temporary(temp);
    return -1;
  }
  // The B-rep (slot 0) through the GCO to Parasolid program.
  const int status = write_solid_ps_ug(temp.gco_data, temp.num_ents, 0, *tag);
  if (status == 0) log_info("INFO : Pyramid solid successfully created via Parasolid\n");
  free_temporary(temp);
  return status;
}

namespace {

// The table is indexed by the primitive type, so its order must follow the PSOL numbering. A null
// entry or a type out of range gives null, and the caller then leaves the kind empty.
const char* primitive_kind(int type) {
  static const char* const kinds[PSOL_MAX_TYPE + 1] = {
      nullptr,
      "Primitive Sphere",
      "Primitive Parallelepiped",
      "Primitive Cylinder",
      "Primitive Cone",
      "Primitive Torus",
      "Primitive Rotational Sweep",
      "Primitive Pipe",
      "Primitive Linear Sweep",
      "Primitive Pyramid",
      nullptr,
      "Primitive Closed",
      "Primitive Offset",
      "Primitive Project",
      "Primitive Volume",
      "Primitive Isolated Solid",
      "Primitive Hole",
      "Primitive Slot",
      "Primitive Groove",
      "Primitive Pocket",
      "Primitive Boss",
      "Primitive Pad",
      "Primitive User",
      "Primitive Fillet",
      "Primitive Draft",
      "Primitive Chamfer",
      "Primitive Shell",
      "Primitive Sweep along a guide",
      nullptr,
      nullptr,
      "Primitive Variable Fillet",
      "Primitive Thickness"};
  return type >= 0 && type <= PSOL_MAX_TYPE ? kinds[type] : nullptr;
}

// A primitive built in the kernel in a partition of its own.
int kernel_primitive(HEntity_definition* slots, int count, int id, int (*builder)(GCO_block_struct*, int, int*),
                     tag_t* result, bool* kernel_body) {
  tag_t partition = NULL_TAG;
  UF_PS_create_partition(&partition);
  UF_PS_set_current_partition(partition);
  GCO_block_struct view{slots, count, count, 0};
  int body = 0;
  const int status = builder(&view, id, &body);
  *result = static_cast<tag_t>(body);
  *kernel_body = true;
  return status;
}

// The sweep of a sketched profile for types 1 to 4 with the sketch
// option: true with its feature (the kind name of the sweep), else false
// (the kind name left for the regular creator).
bool sketched_primitive(int type, const HEntity_definition& slot, std::string& kind, tag_t* result) {
  if (!run_settings.smart_sketch) return false;
  const std::string regular = kind;
  // Parallelepiped and cylinder are extruded; the other types, sphere and cone, are revolved.
  const bool extruded = type == PSOL_PPIPED || type == PSOL_CYLINDER;
  kind = extruded ? "Primitive Linear Sweep" : "Primitive Rotational Sweep";
  const int s = extruded ? create_extruded_primitive_ug(type, slot, result) : create_revolved_primitive_ug(type, slot, result);
  // Success needs a tag as well as status 0. Otherwise tag and kind are reset, so that the regular
  // creator starts as if nothing had been tried.
  if (s == 0 && *result != NULL_TAG) return true;
  *result = NULL_TAG;
  kind = regular;
  return false;
}

// One result of a creator (a feature or a solid body) among the operand's
// bodies: 0 or the last NX status; -1 for another object.
int add_result_body(tag_t result, int colour, Csg_operation_row& row, int operand, std::string& feature_name,
                    std::vector<tag_t>& bodies);

bool feature_primitive(int type) {
  // The first test is a range, so it depends on the types from PSOL_HOLE to PSOL_SHELL being
  // numbered without a gap for other kinds.
  return (type >= PSOL_HOLE && type <= PSOL_SHELL) || type == PSOL_VARIABLE_FILLET || type == PSOL_THICKNESS;
}

}  // namespace

// The operand id must be a valid slot index. The outputs are cleared first, so a failure does not
// leave names or bodies of an earlier primitive. Creators answer either through `result`, for one
// object, or through `results`, for several.
int create_primitive_solid_ug(HEntity_definition* slots, int count, Csg_operation_row& row, int operand,
                              std::string& kind, std::string& feature_name, std::vector<tag_t>& bodies) {
  const int id = row.operand[operand];
  bodies.clear();
  feature_name.clear();
  kind.clear();
  int colour = 0, first = 0, second = 0;
  // When the first value is 5, the second is used as the colour directly; other pairs are
  // converted by get_ug_colour. Colour 0 means that the body is not recoloured.
  if (get_colour_attribute(slots, id, &first, &second) == 0) {
    if (first == 5)
      colour = second;
    else
      get_ug_colour(first, second, colour);
  }
  bool kernel_body = false;
  tag_t result = NULL_TAG;
  int status = 0;
  PRIMSOL* solid = static_cast<PRIMSOL*>(slots[id].entity);
  // A slot without an entity gets type 0, so the missing record is not read here.
  const int type = solid ? solid->prim_type : 0;
  if (const char* k = primitive_kind(type)) kind = k;
  // With the sketch option the first four types are first swept from a
  // sketched profile; when that fails the features below are made.
  std::vector<tag_t> results;  // of the routes with several results
  switch (type) {
    case PSOL_SPHERE:
      if (sketched_primitive(type, slots[id], kind, &result)) break;
      status = create_sphere_ug(*static_cast<PROT*>(solid->primitive), &result);
      break;
    case PSOL_PPIPED:
      if (sketched_primitive(type, slots[id], kind, &result)) break;
      status = create_block_ug(*static_cast<PPIPD*>(solid->primitive), slots[id], &result, &kernel_body);
      break;
    case PSOL_CYLINDER:
      if (sketched_primitive(type, slots[id], kind, &result)) break;
      status = create_cylinder_ug(*static_cast<PROT*>(solid->primitive), &result);
      break;
    case PSOL_CONE:
      if (sketched_primitive(type, slots[id], kind, &result)) break;
      status = create_cone_ug(*static_cast<PROT*>(solid->primitive), &result);
      break;
    case PSOL_PRISM: {
      GCO_block_struct view{slots, count, count, 0};
      // A copy of the count, so whatever the prism creator does to it does not reach the caller.
      int next = count;
      status = create_prism_ug(&view, &next, id, row, operand, results);
      break;
    }
    case PSOL_TORUS: status = create_torus_ug(*static_cast<PROT*>(solid->primitive), &result); break;
    case PSOL_PYRAMID: status = create_pyramid_ug(slots, count, id, &result); break;
    case PSOL_VOLUME:
    case PSOL_ISOL: {
      const int referenced = solid->solid_id;
      // The referenced slot must exist and have a header, because its usage is changed next. Index
      // 0 is refused too.
      if (referenced <= 0 || referenced >= count || !slots[referenced].header) {
        status = -1;
        break;
      }
      // The usage is set to 'n' for the duration of the write and put back afterwards, also after
      // a failure, because the slots belong to the caller.
      const char usage = slots[referenced].header->usage;
      slots[referenced].header->usage = 'n';
      status = write_solid_ps_ug(slots, count, referenced, result);
      slots[referenced].header->usage = usage;
      break;
    }
    case PSOL_VASE: status = create_vase_ug(slots, &count, id, row, operand, &results); break;
    case PSOL_SWEEP_GUIDE: status = create_guided_sweep_ug(slots, &count, id, row, operand, &results); break;
    case PSOL_PIPE:
      // The NX tube is tried first. On failure the tag is cleared before the kernel route, so a
      // partly made result is not taken for the pipe.
      if (create_tube_ug(slots, &count, id, &result) != 0) {
        result = NULL_TAG;
        status = kernel_primitive(slots, count, id, create_pipe_solid, &result, &kernel_body);
      }
      break;
    case PSOL_OFFSET:
      // Same pattern as the pipe: the NX feature first, then a Parasolid body made from the offset
      // face.
      if (create_thickened_sheet_ug(slots, &count, id, &result) != 0) {
        log_info("INFO : Retrying using Parasolid\n");
        result = NULL_TAG;
        status = kernel_primitive(slots, count, id, create_offset_face_solid, &result, &kernel_body);
      }
      break;
    case PSOL_CLOSE:
    case PSOL_PROJECT:
      // Their creators come with the sweeps and kernel bodies of later
      // work: the replay takes its fall-back.
      log_error("ERROR : unsupported primitive %d\n", type);
      status = -1;
      break;
    default:
      // Feature and user types have no body of their own, so the call succeeds with an empty list.
      // For form features process_csg_operation passes the operand's gco id on to the feature
      // writer.
      if (feature_primitive(type) || type == PSOL_USER) return 0;
      log_error("ERROR : unsupported primitive %d\n", type);
      status = -1;
      break;
  }
  if (status != 0) {
    log_error("ERROR : Primitive solid entity write failed\n");
    run_error_flag = 1;
    return status;
  }
  // add_result_body asks NX for the object type, which needs an NX tag, so the conversion has to
  // come first.
  if (kernel_body && result != NULL_TAG) {
    tag_t object = NULL_TAG;
    if (report_uf_error("Creating UG object from PS body",
                        UF_PS_create_obj_from_ps_tag(static_cast<int>(result), &object)) != 0)
      return -1;
    result = object;
  }
  // A single result replaces the list. If a creator succeeds without any result, the loop does not
  // run and `bodies` stays empty.
  if (result != NULL_TAG) results = {result};
  for (tag_t made : results) {
    const int s = add_result_body(made, colour, row, operand, feature_name, bodies);
    // Stops at an object that is neither a feature nor a solid; bodies of earlier results stay in
    // the vector.
    if (s == -1) return -1;
    status = s;
  }
  return status;
}

namespace {

int add_result_body(tag_t result, int colour, Csg_operation_row& row, int operand, std::string& feature_name,
                    std::vector<tag_t>& bodies) {
  int type_code = 0, subtype = 0;
  int status = UF_OBJ_ask_type_and_subtype(result, &type_code, &subtype);
  // A solid body is its own result; for a feature this is replaced below by the body it belongs
  // to.
  tag_t body = result;
  if (type_code == UF_feature_type) {
    char* name = nullptr;
    status = report_uf_error("asking feature name", UF_MODL_ask_feat_name(result, &name));
    if (name) {
      feature_name = name;
      UF_free(name);
    }
    // The list is made for the first feature and then reused, so the results of one operand gather
    // in it. The row owns the list, and free_operation_row releases it.
    if (!row.features[operand]) status = report_uf_error("Failure to create feature list", UF_MODL_create_list(&row.features[operand]));
    status = report_uf_error("Failure to add to feature list", UF_MODL_put_list_item(row.features[operand], result));
    status = report_uf_error("converting feature tag to solid tag", UF_MODL_ask_feat_body(result, &body));
  } else if (!(type_code == UF_solid_type && subtype == 0)) {
    log_error("ERROR : feature/solid tag %d is invalid\n", static_cast<int>(result));
    return -1;
  }
  // The colour goes on the solid body, not on the feature tag, so it must follow the lookup of the
  // body.
  if (colour != 0) {
    if (run_settings.nx_writer.feat_diags)
      log_debug("<FEAT> : Colouring solid tag %d colour code %d\n", static_cast<int>(body), colour);
    status = report_uf_error("colouring solid", UF_OBJ_set_color(body, colour));
  }
  bodies.push_back(body);
  return status;
}

}  // namespace
