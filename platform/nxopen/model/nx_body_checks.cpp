// Body checks beyond the kernel's own words (healing states, tiny bodies,
// clashes, densities) and sheets made on B-surfaces.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_faces.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_checks.h"

namespace {

// The problem state of a kernel fault token.
int state_of_token(int token) {
  // A token with no case of its own comes out as 213, so UF_BREP_heal_body has a state for each
  // token it is given.
  switch (token) {
    case KERNEL_FAULT_FACE_SELF_INTERSECTS:
    case KERNEL_FAULT_GEOMETRY_SELF_INTERSECTS: return 215;
    case 13801: return 214;
    case 13806: return 216;
    case 13808: return 217;
    case 13816: return 218;
    case 13818: return 220;
    case 13821: return 212;
    case 13822: return 222;
    case 13823: return 223;
    case 13825: return 219;
    case 13826: return 224;
    default: return 213;
  }
}

// Accepts 0 and swallows the kernel's fail code, so error paths can pass a tag that was never
// filled in without testing it first.
void drop(int entity) {
  int ifail = 0;
  if (entity) DELENT(&entity, &ifail);
}

// Whether the material of two solids overlaps: copies intersected, the
// volume of what is common.  A failed intersection counts as touching.
bool material_overlaps(int target, int tool) {
  // The boolean below changes and uses up its bodies, so it runs on copies and the part's own two
  // bodies stay as they are.
  int a = 0, b = 0, ifail = 0;
  COPYEN(&target, &a, &ifail);
  if (ifail != 0) return false;
  COPYEN(&tool, &b, &ifail);
  if (ifail != 0) {
    drop(a);
    return false;
  }
  const int tag_type = KERNEL_LIST_TAGS, first = 1, one = 1;
  int tools = 0, n = 0, results = 0;
  CRLIST(&tag_type, &tools, &ifail);
  // INTBYS takes its tools as a list, so the single tool copy goes in at position 1; list
  // positions count from 1.
  if (ifail == 0) PTTGLI(&tools, &first, &one, &b, &ifail);
  if (ifail == 0) INTBYS(&a, &tools, &n, &results, &ifail);
  drop(tools);
  // Both copies are still ours after a failed boolean and must go. After a good one only the
  // result pieces remain to be dropped.
  if (ifail != 0) {
    drop(a);
    drop(b);
    return false;
  }
  double volume = 0;
  std::vector<int> pieces(static_cast<std::size_t>(n));
  if (n > 0) GTTGLI(&results, &first, &n, pieces.data(), &ifail);
  drop(results);
  for (int piece : pieces) {
    const int option = KERNEL_MASS_AREA_VOLUME;
    const double accuracy = 0.99;
    int area = 0, vol = 0, centre = 0, inertia = 0, fail = 0;
    MASSPR(&one, &piece, &option, &accuracy, &area, &vol, &centre, &inertia, &fail);
    double v = 0;
    // MASSPR answers with list tags, not numbers, so the volume is read out of position 1 of its
    // list before that list is dropped.
    if (fail == 0) GTRLLI(&vol, &first, &one, &v, &fail);
    drop(area);
    drop(vol);
    // A piece whose mass properties fail adds nothing to the sum, and the loop goes on so that the
    // remaining pieces are still measured and dropped.
    volume += fail == 0 ? v : 0;
    drop(piece);
  }
  // The limit equals a cube of 0.01 mm a side (1e-5 m cubed), so slivers from two faces that
  // merely meet do not count as overlap.
  return volume > 1e-15;  // cubic metres
}

}  // namespace

// Reports the faults UF_MODL_ask_body_consistency finds as an array of states, one per token in
// the same order, each with the tag of the object at fault. A body with no faults gives 0, a count
// of 0 and a null array. The array comes from nx_hand_out and is left to the caller.
int UF_BREP_heal_body(tag_t body, int option, double tolerance, int* num_states, UF_BREP_state_t** states) {
  if (int s = nx_enter("UF_BREP_heal_body")) return s;
  if (!num_states || !states) return UF_ERR_NULL_ARGUMENT;
  if (option < 1 || option > 4 || !(tolerance > 0) || !std::isfinite(tolerance)) return UF_ERR_BAD_VALUE;
  int* tokens = nullptr;
  tag_t* at = nullptr;
  int n = 0;
  // The outputs are cleared only after this call succeeds, so on an error here the caller's
  // variables keep their old values.
  if (int s = UF_MODL_ask_body_consistency(body, &n, &tokens, &at)) return s;
  *num_states = 0;
  *states = nullptr;
  int status = 0;
  if (n > 0) {
    *states = static_cast<UF_BREP_state_t*>(nx_hand_out(sizeof(UF_BREP_state_t) * static_cast<std::size_t>(n)));
    // No early return on a failed allocation: the count stays 0 and control still reaches the two
    // UF_free calls below.
    if (!*states) status = UF_ERR_BAD_VALUE;
    for (int k = 0; *states && k < n; ++k) (*states)[k] = {state_of_token(tokens[k]), 0, at[k]};
    if (*states) *num_states = n;
  }
  UF_free(tokens);
  UF_free(at);
  return status;
}

// Judges size by the diagonal of the body's bounding box, compared in part units. In a millimetre
// part a box of 0.003 by 0.004 by 0 m has a diagonal of 0.005 m, or 5 mm: tiny for a tolerance of
// 6, not for 4.
int UF_MODL_ask_tiny_geometry(tag_t body, double tolerance, logical* tiny) {
  if (int s = nx_enter("UF_MODL_ask_tiny_geometry")) return s;
  if (!tiny) return UF_ERR_NULL_ARGUMENT;
  // Written as a negated comparison so that NaN is refused too. Zero is allowed and selects the
  // part's own distance tolerance below.
  if (!(tolerance >= 0) || !std::isfinite(tolerance)) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local, kernel;
  if (int s = nx_body_kernel(body, part, local, kernel)) return s;
  // Metres per part unit. The kernel works in metres, so its lengths are divided by this and part
  // lengths are multiplied by it.
  const double unit = part->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  const double limit = tolerance > 0 ? tolerance : part->store.settings.at("distance_tolerance").reals[0];
  double box[6];
  int ifail = 0;
  ENBXEN(&kernel, box, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
  *tiny = std::sqrt(dx * dx + dy * dy + dz * dz) / unit < limit;
  return 0;
}

// Counts the solid regions of a body. The void regions the kernel also lists, such as the infinite
// one outside, are passed over: a block with a closed cavity has three regions but counts as 1.
// The status is both returned and stored through error.
int uf6543(const tag_t* body, int* count, int* error) {
  if (!error) return UF_ERR_NULL_ARGUMENT;
  *error = nx_enter("uf6543");
  if (*error) return *error;
  if (!body || !count) return *error = UF_ERR_NULL_ARGUMENT;
  *count = 0;
  // An occurrence is swapped for its prototype, which is the object looked up for a kernel body.
  // The placement can be ignored because moving a body does not change its number of regions.
  tag_t asked = *body, prototype = NULL_TAG;
  double placement[4][4];
  if (nx_object_occurrence(asked, &prototype, placement) == 0) asked = prototype;
  Nx_part* part;
  int local, kernel;
  if ((*error = nx_body_kernel(asked, part, local, kernel))) return *error;
  int n_regions = 0;
  int* regions = nullptr;
  if (PK_BODY_ask_regions(kernel, &n_regions, &regions) != 0) return *error = UF_ERR_KERNEL;
  int solids = 0;
  for (int k = 0; k < n_regions; ++k) {
    bool solid = false;
    if (PK_REGION_is_solid(regions[k], &solid) != 0) {
      // The region array belongs to this function from the moment the kernel returns it, so this
      // early exit has to free it as the normal path does.
      PK_MEMORY_free(regions);
      return *error = UF_ERR_KERNEL;
    }
    if (solid) ++solids;
  }
  PK_MEMORY_free(regions);
  *count = solids;
  return 0;
}

// Classifies each tool body against the target: 1 for interference, 2 for no contact, 3 for
// touching only. An error at one tool ends the loop, leaving the results of the earlier tools
// filled in and the later ones unwritten.
int uf6544(const tag_t* target, const tag_t* tools, const int* num_tools, int* status, int* results) {
  if (!status) return UF_ERR_NULL_ARGUMENT;
  *status = nx_enter("uf6544");
  if (*status) return *status;
  // The tool and result arrays may be null when there are no tools, since the loop then never
  // reads them.
  if (!target || !num_tools || (*num_tools > 0 && (!tools || !results))) return *status = UF_ERR_NULL_ARGUMENT;
  if (*num_tools < 0) return *status = UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local, kernel;
  if ((*status = nx_body_kernel(*target, part, local, kernel))) return *status;
  for (int k = 0; k < *num_tools; ++k) {
    int tool = 0;
    if ((*status = nx_body_kernel(tools[k], part, local, tool))) return *status;
    int n = 0, kind = 0, ifail = 0;
    CLABYS(&kernel, &tool, &n, &kind, &ifail);
    if (ifail != 0) return *status = UF_ERR_KERNEL;
    int type_a = 0, type_b = 0;
    ENBYTY(&kernel, &type_a, &ifail);
    ENBYTY(&tool, &type_b, &ifail);
    // Only two solids can share a volume, so the boolean test is kept for that pairing.
    const bool solids = type_a == KERNEL_BODY_SOLID && type_b == KERNEL_BODY_SOLID;
    // A clash between faces does not tell touching from overlapping. Two blocks with one common
    // side clash there but share no volume, giving 3; pushed into each other they share some and
    // give 1. Other kinds of clash, or a clash with a body that is not solid, give 1 without the
    // cost of a boolean.
    if (n == 0) results[k] = 2;
    else if (kind != KERNEL_CLASH_FACES || !solids) results[k] = 1;
    else results[k] = material_overlaps(kernel, tool) ? 1 : 3;
  }
  return 0;
}

// Converts the density to kg/m^3 and records it twice, as a kernel attribute on the body and in
// the part's own data. Both must hold the same converted value.
int uf6548(const tag_t* body, const double* density, const int* units, int* status) {
  if (!status) return UF_ERR_NULL_ARGUMENT;
  *status = nx_enter("uf6548");
  if (*status) return *status;
  if (!body || !density || !units) return *status = UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if ((*status = nx_body_kernel(*body, part, local, kernel))) return *status;
  int type = 0, ifail = 0;
  ENBYTY(&kernel, &type, &ifail);
  if (ifail != 0 || type != KERNEL_BODY_SOLID) return *status = UF_ERR_WRONG_CLASS;
  // kg/m^3 per unit of the code.
  const double factor[5] = {0, 0.45359237 / std::pow(0.0254, 3), 0.45359237 / std::pow(0.3048, 3), 1000.0, 1.0};
  // The range test on the code must come before it is used as an index into factor; entry 0 is
  // only a filler. Code 1 is pounds per cubic inch, so 0.2836 becomes about 7850 kg/m^3, and code
  // 3 turns 7.85 into 7850.
  if (*units < 1 || *units > 4 || !(*density > 0) || !std::isfinite(*density)) return *status = UF_ERR_BAD_VALUE;
  // The kernel keeps it too, as the body's density attribute (kg/m^3),
  // which goes with the body's transmit text.
  const double kg_per_cubic_metre = *density * factor[*units];
  const std::string name = "SDL/TYSA_DENSITY";
  const int length = static_cast<int>(name.size()), none = 0, one = 1;
  int definition = 0;
  // The attribute definition is looked up by name, and a tag of 0 is treated as a failure because
  // CREATT needs a definition to work from.
  ENDFNM(&length, name.data(), &definition, &ifail);
  if (ifail != 0 || definition == 0) return *status = UF_ERR_KERNEL;
  // The arguments after the definition are pairs of a count and an array; just the second pair is
  // filled, with the one density value.
  CREATT(&kernel, &definition, &none, nullptr, &one, &kg_per_cubic_metre, &none, nullptr, &none, nullptr, &ifail);
  if (ifail != 0) return *status = UF_ERR_KERNEL;
  // Done last, so that if the kernel refuses the attribute the part's recorded density is left
  // unchanged.
  return *status = nx_set_body_density(*part, local, kg_per_cubic_metre);
}

// Makes a sheet body in the work part from a B-surface. Poles are four numbers each (w x, w y, w
// z, w) in part units, with u running fastest, and each knot array holds poles plus order values.
// The kernel gets plain coordinates in metres instead, so the poles are converted first.
int UF_MODL_create_bsurf(int num_poles_u, int num_poles_v, int order_u, int order_v, const double* knots_u,
                         const double* knots_v, const double* poles, tag_t* sheet, int* knot_fixup, int* pole_fixup) {
  if (int s = nx_enter("UF_MODL_create_bsurf")) return s;
  if (!knots_u || !knots_v || !poles || !sheet || !knot_fixup || !pole_fixup) return UF_ERR_NULL_ARGUMENT;
  *sheet = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The order of the tests matters: num_poles_v is known to be at least 2 by the time it divides.
  // The last test caps the pole total without overflowing: 1000 by 100 passes, 1001 by 100 does
  // not. The sums and products below rely on that cap.
  if (order_u < 2 || order_v < 2 || order_u > 26 || order_v > 26 || num_poles_u < order_u || num_poles_v < order_v ||
      num_poles_u > 100000 / num_poles_v)
    return UF_ERR_BAD_VALUE;
  const std::size_t n = static_cast<std::size_t>(num_poles_u) * static_cast<std::size_t>(num_poles_v);
  if (!store_finite(poles, 4 * n) || !store_finite(knots_u, static_cast<std::size_t>(num_poles_u + order_u)) ||
      !store_finite(knots_v, static_cast<std::size_t>(num_poles_v + order_v)))
    return UF_ERR_BAD_VALUE;
  // Cartesian poles in metres, the weight last when any is not 1.
  const double unit = part->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  bool rational = false;
  for (std::size_t k = 0; k < n; ++k) {
    // A weight must be positive because the loop below divides by it.
    if (!(poles[4 * k + 3] > 0)) return UF_ERR_WEIGHT;
    rational = rational || poles[4 * k + 3] != 1.0;
  }
  // A surface whose weights are all exactly 1 is passed as non-rational with three numbers a pole.
  // The points array must match this dimension, or the kernel would read the poles out of step.
  const int dimension = rational ? 4 : 3;
  std::vector<double> points;
  for (std::size_t k = 0; k < n; ++k) {
    const double w = poles[4 * k + 3];
    // Undoes the weighting before scaling. In a millimetre part the pole (10, 0, 0, 2) becomes
    // 0.005, 0, 0 followed by the weight 2; the weight itself is never scaled.
    for (int c = 0; c < 3; ++c) points.push_back(poles[4 * k + static_cast<std::size_t>(c)] / w * unit);
    if (rational) points.push_back(w);
  }
  const int knot_count = num_poles_u + order_u + num_poles_v + order_v;
  int form = 0, surface = 0, ifail = 0;
  CRBSPS(&dimension, &order_u, &order_v, &num_poles_u, &num_poles_v, points.data(), knots_u, knots_v, &knot_count,
         &form, &surface, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const int no_options = 0;
  int state = 0, body = 0;
  CRBYGE(&surface, &no_options, nullptr, &state, &body, &ifail);
  if (ifail != 0) {
    // With no body made, nothing else holds the surface, so it is dropped here. Once the body
    // exists the surface belongs to it, and dropping the body is enough.
    drop(surface);
    return UF_ERR_KERNEL;
  }
  if (int s = nx_wrap_kernel_body(*part, body, sheet)) {
    drop(body);
    return s;
  }
  *knot_fixup = 0;
  *pole_fixup = 0;
  return 0;
}

// Finds the closest approach of a face to a point or to a line of the same part and reports at
// most one intersection, when the gap is within the tolerance. For a line the reported point lies
// midway between the two closest points.
int UF_MODL_intersect_objects(tag_t object1, tag_t object2, double tolerance, int* num_intersections,
                              UF_MODL_intersect_info_t** intersections) {
  if (int s = nx_enter("UF_MODL_intersect_objects")) return s;
  if (!num_intersections || !intersections) return UF_ERR_NULL_ARGUMENT;
  *num_intersections = 0;
  *intersections = nullptr;
  if (!(tolerance > 0) || !std::isfinite(tolerance)) return UF_ERR_BAD_VALUE;
  Nx_part* part1;
  Nx_part* part2;
  int local1, local2;
  if (int s = nx_find(object1, part1, local1)) return s;
  if (int s = nx_find(object2, part2, local2)) return s;
  // The face first.
  if (store_find(part1->store, local1)->type != nx_face) {
    // The face may be given as either argument. Two faces, or two objects of which neither is a
    // face, still reach the type test below and are turned down there.
    std::swap(part1, part2);
    std::swap(local1, local2);
  }
  const Store_object& face = *store_find(part1->store, local1);
  const Store_object& other = *store_find(part2->store, local2);
  if (face.type != nx_face || part1 != part2 || (other.type != nx_point && other.type != nx_line))
    return UF_ERR_NOT_SUPPORTED;
  const int kernel_face = part1->kernel_of.at(local1);
  const double unit = part1->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  const std::vector<double>& v = other.properties[nx_p_first].reals;
  double distance = 0, found[3] = {0, 0, 0};
  int ifail = 0;
  if (other.type == nx_point) {
    const double p[3] = {v[0] * unit, v[1] * unit, v[2] * unit};
    const int tag_type = KERNEL_LIST_TAGS, first = 1, one = 1;
    int faces = 0, nearest = 0;
    double parameters[2];
    CRLIST(&tag_type, &faces, &ifail);
    // CLPTEN searches a list of entities, so the one face is wrapped in a list.
    if (ifail == 0) PTTGLI(&faces, &first, &one, &kernel_face, &ifail);
    if (ifail == 0) CLPTEN(p, &faces, &distance, &nearest, found, parameters, &ifail);
    drop(nearest);
    drop(faces);
  } else {
    const double root[3] = {v[0] * unit, v[1] * unit, v[2] * unit};
    const double direction[3] = {(v[3] - v[0]) * unit, (v[4] - v[1]) * unit, (v[5] - v[2]) * unit};
    // The kernel measures a line's parameter as distance from its root, so trimming from 0 to this
    // length leaves exactly the part's segment. Without the trim the endless line would be
    // measured and could meet the face beyond the segment's ends.
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    int line = 0, piece = 0;
    const double start = 0;
    CRLICU(root, direction, &line, &ifail);
    if (ifail == 0) CRTRCU(&line, &start, &length, &piece, &ifail);
    double on_line[3], on_face[3];
    if (ifail == 0) CLENEN(&piece, &kernel_face, &distance, on_line, on_face, &ifail);
    for (int k = 0; k < 3; ++k) found[k] = 0.5 * (on_line[k] + on_face[k]);
    drop(piece);
    drop(line);
  }
  if (ifail != 0) return UF_ERR_KERNEL;
  // Too far apart is a normal answer, not an error: the count stays 0 and the array null. The gap
  // is compared in part units, so 0.00005 m in a millimetre part is 0.05 and passes a tolerance of
  // 0.1.
  if (distance / unit > tolerance) return 0;
  *intersections = static_cast<UF_MODL_intersect_info_t*>(nx_hand_out(sizeof(UF_MODL_intersect_info_t)));
  if (!*intersections) return UF_ERR_BAD_VALUE;
  (*intersections)[0].intersect_type = UF_MODL_INTERSECT_POINT;
  for (int k = 0; k < 3; ++k) (*intersections)[0].point[k] = found[k] / unit;
  *num_intersections = 1;
  return 0;
}

namespace {

// A kernel curve of a line, arc or spline of the part (part units to
// metres) and the parameters of the object's piece of it: 0, or a status
// (nothing left).
int kernel_curve_of(const Nx_part& part, int local, int* curve, double range[2]) {
  const Store_object& o = *store_find(part.store, local);
  const double unit = part.store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  int ifail = 0;
  *curve = 0;
  if (o.type == nx_line) {
    const std::vector<double>& v = o.properties[nx_p_first].reals;
    const double start[3] = {v[0] * unit, v[1] * unit, v[2] * unit};
    const double along[3] = {(v[3] - v[0]) * unit, (v[4] - v[1]) * unit, (v[5] - v[2]) * unit};
    range[0] = 0;
    // The range runs over the line's length in metres, to match the kernel's distance parameter.
    range[1] = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    CRLICU(start, along, curve, &ifail);
  } else if (o.type == nx_arc) {
    // The arc refers to a separate object for its orientation: nine numbers, with the x axis
    // first, then the y axis, then the normal. The start and end angles are measured from that x
    // axis.
    const std::vector<double>& m = store_find(part.store, o.properties[nx_p_first].ints[0])->properties[nx_p_first].reals;
    const std::vector<double>& v = o.properties[3].reals;  // start, end, centre, radius
    const double centre[3] = {v[2] * unit, v[3] * unit, v[4] * unit}, axis[3] = {m[6], m[7], m[8]};
    const double radius = v[5] * unit;
    CRCICU(centre, axis, &radius, curve, &ifail);
    // The kernel's parameter of the arc's start point.
    double at[3];
    // The kernel picks its own zero direction on a circle, so the part's angles cannot serve as
    // parameters. The start point is worked out and its parameter asked for, then the arc's sweep
    // is added: angles 0.5 to 2.0 with a kernel start of 1.2 give the range 1.2 to 2.7.
    for (int k = 0; k < 3; ++k)
      at[k] = centre[k] + radius * (std::cos(v[0]) * m[static_cast<std::size_t>(k)] +
                                    std::sin(v[0]) * m[static_cast<std::size_t>(3 + k)]);
    if (ifail == 0) ENPAPC(curve, at, &range[0], &ifail);
    range[1] = range[0] + (v[1] - v[0]);
  } else if (o.type == nx_spline) {
    const int order = o.properties[nx_p_first].ints[0];
    const std::vector<double>& knots = o.properties[3].reals;
    const std::vector<double>& poles = o.properties[4].reals;  // w x, w y, w z, w
    const int n = static_cast<int>(poles.size() / 4), knot_count = n + order, periodic = 0;
    bool rational = false;
    for (int k = 0; k < n; ++k) rational = rational || poles[static_cast<std::size_t>(4 * k + 3)] != 1.0;
    std::vector<double> points;
    for (int k = 0; k < n; ++k) {
      const double w = poles[static_cast<std::size_t>(4 * k + 3)];
      // Same conversion as for the B-surface poles: divide by the weight, scale to metres, and add
      // the weight only when the curve is rational.
      for (int c = 0; c < 3; ++c) points.push_back(poles[static_cast<std::size_t>(4 * k + c)] / w * unit);
      if (rational) points.push_back(w);
    }
    const int dimension = rational ? 4 : 3;
    CRBSPC(&dimension, &order, &n, points.data(), knots.data(), &knot_count, &periodic, curve, &ifail);
    // Scaling the poles leaves the knots alone, so the stored bounds are valid kernel parameters
    // without conversion.
    range[0] = o.properties[5].reals[0];
    range[1] = o.properties[5].reals[1];
  } else {
    return UF_ERR_WRONG_CLASS;
  }
  if (ifail != 0) {
    drop(*curve);
    return UF_ERR_KERNEL;
  }
  return 0;
}

// A wire body of one line or arc of the part: 0 with the body, or a status.
int wire_of_curve(const Nx_part& part, int local, int* body) {
  const int kind = store_find(part.store, local)->type;
  // Narrower than kernel_curve_of, which also takes splines; they are turned away here before
  // anything is made in the kernel.
  if (kind != nx_line && kind != nx_arc) return UF_ERR_WRONG_CLASS;
  int curve = 0, ifail = 0;
  double range[2];
  if (int s = kernel_curve_of(part, local, &curve, range)) return s;
  const int real_type = KERNEL_LIST_REALS, first = 1, two = 2;
  int interval = 0;
  CRLIST(&real_type, &interval, &ifail);
  if (ifail == 0) PTRLLI(&interval, &first, &two, range, &ifail);
  // The option is a token followed by the tag of the list holding the two bounds, so that list has
  // to live until the wire call returns.
  const int options[2] = {KERNEL_CURVE_INTERVAL, interval};
  const int code = ifail == 0 ? kernel_wire_from_curve(curve, 1, options, body) : ifail;
  drop(interval);
  // The curve is dropped only on failure. On success the wire body is built on it and it must
  // stay.
  if (code != 0) {
    drop(curve);
    return UF_ERR_KERNEL;
  }
  return 0;
}

}  // namespace

// Turns one line or arc of the work part about an axis and hands back a new list holding the
// resulting sheet. The angles come as text in degrees, and the sweep must start at 0 and end above
// 0, up to and including 360.
int UF_MODL_create_revolved(uf_list_p_t objects, char* limit[2], const double point[3], const double direction[3],
                            int sign, uf_list_p_t* features) {
  if (int s = nx_enter("UF_MODL_create_revolved")) return s;
  if (!objects || !limit || !limit[0] || !limit[1] || !point || !direction || !features) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  Nx_part* work = nx_work();
  if (!work) return UF_ERR_NO_PART;
  // The list pointer is looked up among the session's lists before it is followed, so a pointer
  // the session does not know is refused without being read.
  if (!nx_session().lists.count(objects) || objects->items.size() != 1 || sign != 0) return UF_ERR_BAD_VALUE;
  char* end = nullptr;
  const double start_angle = std::strtod(limit[0], &end);
  // The number has to fill the whole text: "90deg" stops at the d and is refused.
  if (*end != '\0') return UF_ERR_BAD_VALUE;
  const double end_angle = std::strtod(limit[1], &end);
  // strtod also accepts words such as "inf" and "nan", hence the test for finite values.
  if (*end != '\0' || !std::isfinite(start_angle) || !std::isfinite(end_angle)) return UF_ERR_BAD_VALUE;
  if (start_angle != 0) return UF_ERR_NOT_SUPPORTED;
  if (!(end_angle > 0) || end_angle > 360 || !store_finite(point, 3) || !store_finite(direction, 3))
    return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = nx_find(objects->items[0], part, local)) return s;
  if (part != work) return UF_ERR_WRONG_CLASS;
  int wire = 0;
  if (int s = wire_of_curve(*work, local, &wire)) return s;
  const double unit = work->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  // The axis point is a position and goes to metres; the direction is passed as it stands because
  // its length carries no meaning.
  const double axis_point[3] = {point[0] * unit, point[1] * unit, point[2] * unit};
  const double angle = end_angle * M_PI / 180;
  int swept = 0, ifail = 0;
  // The sweep changes the wire body itself into the sheet, which is why wire is the tag wrapped
  // for the part below.
  SWIENT(&wire, axis_point, direction, &angle, &swept, &ifail);
  if (ifail != 0) {
    drop(wire);
    return UF_ERR_KERNEL;
  }
  drop(swept);
  tag_t sheet = NULL_TAG;
  if (int s = nx_wrap_kernel_body(*work, wire, &sheet)) {
    drop(wire);
    return s;
  }
  if (int s = UF_MODL_create_list(features)) return s;
  (*features)->items.push_back(sheet);
  return 0;
}

namespace {

// The SP curve of one trimming curve on the surface within the tolerance
// (metres), or, failing that, within a thousand times it (*off set): its
// tag, or 0.
int sp_curve_of(const Nx_part& part, int local, int surface, double tolerance, int direction, bool* off) {
  int curve = 0, piece = 0, ifail = 0;
  double range[2];
  if (kernel_curve_of(part, local, &curve, range) != 0) return 0;
  CRTRCU(&curve, &range[0], &range[1], &piece, &ifail);
  int found = 0;
  // Direction 1 runs with the curve; the other value the caller allows, -1, gives sense 0.
  const int sense = direction == 1 ? 1 : 0;
  // The tight tolerance is tried first and the loose one only if no curve was found. Nothing is
  // tried when the trimming above failed.
  for (double t : {tolerance, 1000 * tolerance}) {
    if (ifail != 0 || found != 0) break;
    double deviation = 0;
    int count = 0, list = 0, fail = 0;
    CRSPTC(&surface, &piece, &t, &deviation, &sense, &count, &list, &fail);
    if (fail != 0) continue;
    const int first = 1;
    GTTGLI(&list, &first, &first, &found, &fail);
    drop(list);
    if (t > tolerance) *off = true;
  }
  // The trimmed piece rests on the full curve, so it is dropped first.
  drop(piece);
  drop(curve);
  return found;
}

}  // namespace

// Replaces a sheet of one face by a new sheet on the same surface, trimmed by loops of the part's
// curves. The arguments are checked before any new geometry is made, with a status number telling
// which check failed. On success *surface holds the new tag and the old body is gone.
int uf5409(tag_t* surface, const double* tolerance, const int* trim_flag, const int* n_loops, const int* counts,
           const int* loop_types, const tag_t* curves, const int* directions, int* status) {
  if (!status) return UF_ERR_NULL_ARGUMENT;
  if ((*status = nx_enter("uf5409"))) return *status;
  if (!surface || !tolerance || !trim_flag || !n_loops) return *status = UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  Nx_part* work = nx_work();
  int type = 0, ifail = 0;
  std::vector<int> faces;
  if (nx_body_kernel(*surface, part, local, kernel) != 0 || part != work) return *status = 1;
  ENBYTY(&kernel, &type, &ifail);
  const int face_class = KERNEL_CLASS_FACE;
  int face_list = 0, n_faces = 0;
  if (type == KERNEL_BODY_SHEET) IDCOEN(&kernel, &face_class, &face_list, &n_faces, &ifail);
  if (type != KERNEL_BODY_SHEET || ifail != 0 || n_faces != 1) {
    drop(face_list);
    return *status = 1;
  }
  int kernel_face = 0, kernel_surface = 0, face_sense = 0;
  const int first = 1;
  GTTGLI(&face_list, &first, &first, &kernel_face, &ifail);
  drop(face_list);
  // Gives the surface under the face and the face's sense relative to it. The sense is handed on
  // to CRTSFA so that the new face points the same way.
  IDSOFF(&kernel_face, &kernel_surface, &face_sense, &ifail);
  if (ifail != 0) return *status = 1;
  if (!(*tolerance > 0) || !std::isfinite(*tolerance)) return *status = 2;
  if (*trim_flag != 1) return *status = 3;
  if (*n_loops < 1 || *n_loops > 10000) return *status = 4;
  if (!counts || !loop_types || !curves || !directions) return *status = UF_ERR_NULL_ARGUMENT;
  // The two limits below allow 10000 loops of 100000 curves, a total of 1e9.
  long long total = 0;
  for (int k = 0; k < *n_loops; ++k) {
    if (counts[k] < 1 || counts[k] > 100000) return *status = 5;
    // The first loop must be of type 1 and the later ones of type 2: types 1, 2, 2 pass, while 1,
    // 1 gives status 6.
    if (loop_types[k] != (k == 0 ? 1 : 2)) return *status = 6;
    total += counts[k];
  }
  std::vector<int> locals;
  for (long long k = 0; k < total; ++k) {
    Nx_part* owner;
    int curve_local;
    if (nx_find(curves[k], owner, curve_local) != 0 || owner != work) return *status = 7;
    const int kind = store_find(work->store, curve_local)->type;
    if (kind != nx_line && kind != nx_arc && kind != nx_spline) return *status = 7;
    if (directions[k] != 1 && directions[k] != -1) return *status = 8;
    locals.push_back(curve_local);
  }
  const double unit = work->store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  // The tolerance in metres, never below 1e-8. In a millimetre part 0.001 becomes 1e-6, while
  // 0.000001 would be 1e-9 and is raised.
  const double t = std::max(*tolerance * unit, 1e-8);
  bool off = false;
  std::vector<int> made;  // the SP curves, then the loop lists
  const int tag_type = KERNEL_LIST_TAGS;
  int loops = 0;
  CRLIST(&tag_type, &loops, &ifail);
  // Once whole turns false both loops stop and no face is tried, yet control still passes through
  // the list clean-up to status 9.
  bool whole = ifail == 0;
  for (int k = 0, at = 0; whole && k < *n_loops; ++k) {
    int loop = 0;
    CRLIST(&tag_type, &loop, &ifail);
    whole = ifail == 0;
    if (whole) made.push_back(loop);
    // The index at runs on across loops because the curves lie in one flat array: with counts 4
    // and 3 the first loop takes curves 0 to 3 and the second 4 to 6.
    for (int c = 0; whole && c < counts[k]; ++c, ++at) {
      const int sp = sp_curve_of(*work, locals[static_cast<std::size_t>(at)], kernel_surface, t,
                                 directions[at], &off);
      whole = sp != 0;
      int position = c + 1, one = 1;
      if (whole) PTTGLI(&loop, &position, &one, &sp, &ifail);
      whole = whole && ifail == 0;
    }
    int position = k + 1, one = 1;
    if (whole) PTTGLI(&loops, &position, &one, &loop, &ifail);
    whole = whole && ifail == 0;
  }
  int body = 0, face = 0, code = 0;
  if (whole) {
    const int form = 1, option = KERNEL_FACE_OPTION;
    CRTSFA(&kernel_surface, &face_sense, &loops, &t, &t, &form, &option, &body, &face, &code, &ifail);
  }
  for (int list : made) drop(list);
  drop(loops);
  // CRTSFA can return without a fail code and still not have made a usable face, so its own result
  // code is tested as well.
  if (!whole || ifail != 0 || code != KERNEL_FACE_MADE) return *status = 9;
  tag_t trimmed = NULL_TAG;
  if (int s = nx_wrap_kernel_body(*work, body, &trimmed)) {
    drop(body);
    return *status = s;
  }
  // The old body is deleted only once the new one is wrapped, so a failure before this point
  // leaves the caller's sheet in place.
  nx_delete_body(*work, local);
  *surface = trimmed;
  // Status 13 still means the sheet was replaced, but at least one curve fitted the surface only
  // at the looser tolerance.
  return *status = off ? 13 : 0;
}

// Sweeps a line or spline along a direction between two limits by writing the result as a
// B-surface, of order 2 along the sweep, and passing it to UF_MODL_create_bsurf. Everything here
// stays in part units, as that function does the scaling to metres.
int uf5340(const tag_t* generator, const double limits[2], const double direction[3], tag_t* sheet) {
  if (int s = nx_enter("uf5340")) return s;
  if (!generator || !limits || !direction || !sheet) return UF_ERR_NULL_ARGUMENT;
  *sheet = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(*generator, part, local)) return s;
  if (part != nx_work()) return UF_ERR_WRONG_CLASS;
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  // A direction of almost no length cannot be normalised, and equal or reversed limits would give
  // a sheet with no height or a turned one.
  if (!std::isfinite(length) || !(length > 1e-12) || !store_finite(limits, 2) || !(limits[1] > limits[0]))
    return UF_ERR_BAD_VALUE;
  const double d[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
  const Store_object& o = *store_find(part->store, local);
  // The generator as weighted poles (w x, w y, w z, w), order and knots.
  std::vector<double> weighted, u_knots;
  int order = 2;
  if (o.type == nx_line) {
    const std::vector<double>& v = o.properties[nx_p_first].reals;
    // A line is an order 2 curve with its two end points as poles, both of weight 1.
    weighted = {v[0], v[1], v[2], 1, v[3], v[4], v[5], 1};
    u_knots = {0, 0, 1, 1};
  } else if (o.type == nx_spline) {
    order = o.properties[nx_p_first].ints[0];
    u_knots = o.properties[3].reals;
    weighted = o.properties[4].reals;
    const std::vector<double>& range = o.properties[5].reals;
    const int n = static_cast<int>(weighted.size() / 4);
    // The surface uses the spline's full knot range, so a spline trimmed to less would come out
    // too long and is refused. For order 4 with 6 poles the bounds must equal knots 3 and 6.
    if (range[0] != u_knots[static_cast<std::size_t>(order - 1)] || range[1] != u_knots[static_cast<std::size_t>(n)])
      return UF_ERR_NOT_SUPPORTED;
  } else {
    return o.type == nx_arc || o.type == nx_conic ? UF_ERR_NOT_SUPPORTED : UF_ERR_WRONG_CLASS;
  }
  const int n = static_cast<int>(weighted.size() / 4);
  // Two rows: the generator's poles flattened onto the plane through the
  // origin square to d, then moved to each limit (weights kept).
  std::vector<double> poles;
  for (double s : {limits[0], limits[1]})
    for (int i = 0; i < n; ++i) {
      const double* p = weighted.data() + 4 * i;
      const double along = d[0] * p[0] + d[1] * p[1] + d[2] * p[2];
      // The poles carry their weight, so the limit must be multiplied by it too. With d along z
      // and a limit of 3, the pole (2, 4, 10, 2) becomes (2, 4, 6, 2), the point (1, 2, 3): its
      // own height of 5 is replaced by the limit.
      for (int c = 0; c < 3; ++c) poles.push_back(p[c] - along * d[c] + s * p[3] * d[c]);
      poles.push_back(p[3]);
    }
  const double v_knots[4] = {0, 0, 1, 1};
  int knot_fixup = 0, pole_fixup = 0;
  // The generator's poles were written row by row, which makes u the generator's direction with n
  // poles and v the sweep with 2.
  return UF_MODL_create_bsurf(n, 2, order, 2, u_knots.data(), v_knots, poles.data(), sheet, &knot_fixup, &pole_fixup);
}
