// Kernel surfaces and the surfaces of faces read into GCO surfaces.
#include "nx/read/geometry/ps_surfaces.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "geometry/brep/curves/srev_range.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "model_repair/knot_removal.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/reports/ps_readback.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool tracing() { return run_settings.nx_reader.read_diags != 0; }
double scale() { return run_settings.scale; }

// Falls back to the tag itself when the kernel has no identifier for it, so messages and he_id
// still get a number.
int identifier_of(int tag) {
  int id = 0, ifail = 0;
  OUIDEN(&tag, &id, &ifail);
  return ifail == 0 ? id : tag;
}

// The slot *next prepared for a record (the block grown when full): 0, or
// -1.
int open_slot(GCO_block_struct* block, int* next) {
  // Grows by 16 slots when *next has reached n_alloc. fill_slot takes its slot reference after
  // this call, so it cannot hold an address from before the growth.
  if (*next >= block->n_alloc && increase_gco_block(block, 16) != 0) return -1;
  return 0;
}

// Puts a record with its header into the slot *next, not yet counted: 0,
// or -1 (the record freed) when the record is missing or the header cannot
// be made.
int fill_slot(GCO_block_struct* block, int* next, int type, char usage, int he_id, void* record) {
  if (!record || open_slot(block, next) != 0) return -1;
  HEntity_definition& slot = block->gco_data[*next];
  slot.he_id = he_id;
  slot.tg_id = -1;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  slot.header = create_entity_header(600, type, 1, 'm', 'y', 'y', usage);
  if (!slot.header) {
    // Freed through a header of its type when one can still be had.
    slot.header = create_entity_header(601, type, 0, 'm', 'y', 'y', 'n');
    if (slot.header) {
      free_entity_data(block->gco_data, *next);
      free_entity_header(&slot.header);
    }
    // Emptied after the free, so a later clear_slot on this index cannot free the record a second
    // time.
    slot.entity = nullptr;
    return -1;
  }
  return 0;
}

// A record left in the slot by a failed read: freed, the slot empty.
void clear_slot(GCO_block_struct* block, int index) {
  if (index < 0 || index >= block->n_alloc) return;
  HEntity_definition& slot = block->gco_data[index];
  // The data goes before the header, because the header's type tells how the record is to be
  // freed. An entity without a header is not freed here.
  if (slot.entity && slot.header) free_entity_data(block->gco_data, index);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  slot.entity = nullptr;
  slot.he_id = -1;
}

// Takes the slot at *next into the block. The rd_ functions for single kinds and put_psurface
// leave *next on the slot they filled; rd_surface and rd_face_surface call this once nothing more
// can fail.
void count_slot(GCO_block_struct* block, int* next) {
  ++*next;
  // The count is raised, not lowered: *next may be filling a slot below the present end of the
  // block.
  if (block->num_ents < *next) block->num_ents = *next;
}

// The caller gives the length, worked out from orders and counts, and the list is not asked for
// it. A count of zero or less gives an empty vector with *ifail 0.
std::vector<double> reals_of(int list, int count, int* ifail) {
  std::vector<double> values(count > 0 ? count : 0);
  // List positions count from 1 in the kernel.
  const int position = 1;
  *ifail = 0;
  if (count > 0) GTRLLI(&list, &position, &count, values.data(), ifail);
  return values;
}

// Unlike reals_of, asks the list for its own length first. When that fails the vector is empty and
// *ifail holds the code.
std::vector<int> ints_of(int list, int* ifail) {
  int count = 0;
  COLIST(&list, &count, ifail);
  std::vector<int> values(count > 0 ? count : 0);
  const int position = 1;
  if (*ifail == 0 && count > 0) GTINLI(&list, &position, &count, values.data(), ifail);
  return values;
}

// The B-surface data of the kernel's lists.
struct Bsurface {
  // The orders are degree plus one, and dimension is the numbers per pole: 3, or 4 with a weight.
  int dimension = 0, order_u = 0, order_v = 0, n_u = 0, n_v = 0;
  // These four are tags of kernel lists, not values; reals_of and ints_of fetch what they hold.
  int points = 0, u_knots = 0, v_knots = 0, properties = 0;
};

bool has(const std::vector<int>& values, int value) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

// The trims of a psurface's parameters where its knot vector runs past its
// range (rd_bsurface step 5): k the full knots of a direction.
bool needs_trim(const std::vector<double>& k, int p, int n) {
  // p is the degree and n the number of poles. The guard keeps k[n + p - 1] inside the vector.
  if (n + p - 1 >= static_cast<int>(k.size()) || n < p) return false;
  // The tolerance is a millionth of the usable range k[p] to k[n], so it follows the size of the
  // parameters.
  const double s = (k[n] - k[p]) * 1e-6;
  // The outermost knots k[0] and k[n + p] are not looked at. A cubic with 4 poles and knots
  // 0,0,0,0,1,1,1,1 compares 1 with 1 and 0 with 0 and needs no trim; with knots 0 to 7 it
  // compares 4 with 6 and 3 with 1, and is trimmed to 3..4.
  return std::fabs(k[n] - k[n + p - 1]) > s || std::fabs(k[p] - k[1]) > s;
}

// Makes the PSURFACE of the data (poles 4 numbers each, relative to the
// origin; full knot vectors) in the slot, trimmed where its knots run
// past its range: 0, or -1 after its message.
int put_psurface(GCO_block_struct* block, int* next, int he_id, char usage, int id, int du, int dv, int ncols,
                 int nrows, std::vector<double>& poles, const std::vector<double>& uk, const std::vector<double>& vk,
                 const double origin[3], bool rational, bool uclosed, bool vclosed) {
  // The knots are handed over from the second one on, so the record does not get the first knot of
  // the full vector. needs_trim starts at k[1] for the same reason.
  PSURFACE* ps = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv),
                                 static_cast<short>(ncols), static_cast<short>(nrows), poles.data(), 0.0,
                                 uk.data() + 1, vk.data() + 1, origin, static_cast<short>(0), static_cast<short>(0),
                                 static_cast<short>(rational ? 1 : 0), static_cast<short>(uclosed ? 1 : 0),
                                 static_cast<short>(vclosed ? 1 : 0), static_cast<short>(0), static_cast<short>(0));
  if (!ps) return log_error_fail("Error in creation of surface id %d\n", id);
  if (fill_slot(block, next, GCO_PSURFACE, usage, he_id, ps) != 0)
    return log_error_fail("Error in creation of surface id %d\n", id);
  // The trim works on the record already in the slot, so a failure must clear the slot as well,
  // which frees the surface. The kept range k[degree] to k[poles] is where a full set of basis
  // functions exists.
  if (needs_trim(uk, du, ncols) && trim_surface_u_range(ps, uk[du], uk[ncols]) != 0) {
    clear_slot(block, *next);
    return log_error_fail("Error in u parameter trim of surface id %d\n", id);
  }
  if (needs_trim(vk, dv, nrows) && trim_surface_v_range(ps, vk[dv], vk[nrows]) != 0) {
    clear_slot(block, *next);
    return log_error_fail("Error in v parameter trim of surface id %d\n", id);
  }
  return 0;
}

// Poles scaled and relative to the first vertex (the origin), four numbers
// each, into rows of `stride` poles (room left for opened directions).
void scaled_poles(const std::vector<double>& vertices, int dimension, int nu, int nv, int stride, int rows,
                  std::vector<double>* poles, double origin[3]) {
  // Needs at least one vertex, since the first one becomes the origin. With scale 1000, vertices
  // (0.01, 0, 0) and (0.03, 0, 0) give the origin (10, 0, 0) and poles (0, 0, 0, 1) and (20, 0, 0,
  // 1).
  const double f = scale();
  for (int m = 0; m < 3; ++m) origin[m] = vertices[m] * f;
  // Both callers pass stride equal to nu, so the rows come out packed; open_periodic_bsurface_u
  // spreads them later when it needs the room.
  poles->assign(static_cast<std::size_t>(stride) * rows * 4, 0.0);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const double* v = vertices.data() + (static_cast<std::size_t>(j) * nu + i) * dimension;
      double* p = poles->data() + (static_cast<std::size_t>(j) * stride + i) * 4;
      for (int m = 0; m < 3; ++m) p[m] = v[m] * f - origin[m];
      // The weight is taken over unscaled; poles of dimension 3 get weight 1 so that each has four
      // numbers.
      p[3] = dimension == 4 ? v[3] : 1.0;
    }
}

void log_trace(const char* text) {
  if (tracing()) log_read("%s", text);
}

}  // namespace

// Gives a vector at right angles to the axis by zeroing its smallest component and swapping the
// other two with one sign turned, which makes the dot product zero. Leaving out the smallest keeps
// the result well away from zero length. It is not normalised: a unit axis along (1, 1, 1) gives a
// length of about 0.816.
void ps_reference_direction(const double axis[3], double reference[3]) {
  const double x = axis[0], y = axis[1], z = axis[2];
  // On a tie x goes before y, and z is taken when strictly smaller than both. The axis (0, 0, 1)
  // therefore zeroes x and gives (0, 1, 0).
  int taken = std::fabs(x) <= std::fabs(y) ? 0 : 1;
  if (std::fabs(z) < std::fabs(axis[taken])) taken = 2;
  if (taken == 0) {
    reference[0] = 0, reference[1] = z, reference[2] = -y;
  } else if (taken == 1) {
    reference[0] = z, reference[1] = 0, reference[2] = -x;
  } else {
    reference[0] = y, reference[1] = -x, reference[2] = 0;
  }
}

// The kernel's plane data hold a point and a normal but no u direction here, so that is measured
// by evaluating two points along u. The new slot is left uncounted for the caller.
int rd_plane(int surface, const double point[3], const double normal[3], GCO_block_struct* block, int* next) {
  const int id = identifier_of(surface);
  const double f = scale();
  const double org[3] = {point[0] * f, point[1] * f, point[2] * f};
  double u[2], v[2];
  int ifail = 0;
  ENSUPA(&surface, u, v, &ifail);
  if (ifail != 0) return log_error_fail("Error in determination of parameter limits for plane id %d\n", id);
  // Middle and three-quarter point of the u range at the same v: for u from 0 to 4 these are 2 and
  // 3. The two points thus differ in u alone.
  const double um = (u[0] + u[1]) / 2, vm = (v[0] + v[1]) / 2, uq = 0.75 * u[1] + 0.25 * u[0];
  double p1[3], p2[3];
  ENPOPS(&surface, &um, &vm, p1, &ifail);
  if (ifail == 0) ENPOPS(&surface, &uq, &vm, p2, &ifail);
  if (ifail != 0) return log_error_fail("Error in evaluation of point for plane id %d\n", id);
  // The points stay in kernel units, since just the direction between them is used.
  double uvec[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  if (normalise_vector(uvec) != 0) return log_error_fail("Error in evaluation of u vector for plane id %d\n", id);
  double vvec[3], n[3];
  if (cross_product_tol(normal, uvec, vvec, 1e-6) != 0)
    return log_error_fail("Error in evaluation of v vector for plane id %d\n", id);
  // The normal is formed again from the two directions, so the three vectors of the record are a
  // right-handed frame even if the given normal was not of unit length.
  if (cross_product_tol(uvec, vvec, n, 1e-6) != 0)
    return log_error_fail("Error in evaluation of normal vector for plane id %d\n", id);
  // The plane is n.x + d = 0 through the scaled point: normal (0, 0, 1) and a point at height 5
  // give d = -5.
  const double d = -(n[0] * org[0] + n[1] * org[1] + n[2] * org[2]);
  PLANE* plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, org, uvec, vvec);
  if (!plane) return log_error_fail("Error in creation of plane id %d\n", id);
  if (fill_slot(block, next, GCO_PLANE, 'n', id, plane) != 0)
    return log_error_fail("Error in creation of plane id %d\n", id);
  log_ps_entity(*next, "plane", surface);
  return 0;
}

namespace {

// The scaled point and the unit axis of a cylinder, cone or torus: false
// for a zero axis.
bool frame_of(const double point[3], const double axis[3], double origin[3], double unit[3], double reference[3]) {
  for (int m = 0; m < 3; ++m) {
    origin[m] = point[m] * scale();
    unit[m] = axis[m];
  }
  if (normalise_vector(unit) != 0) return false;
  // Taken from the normalised axis, so its length depends on the axis direction and not on the
  // length given.
  ps_reference_direction(unit, reference);
  return true;
}

// Shared end of the cylinder, cone, sphere and torus readers; a template because each creator
// returns its own record type. A null record is reported here, so callers can pass the creator's
// result straight on.
template <typename Record>
int put_analytic(Record* record, int type, const char* kind, int surface, GCO_block_struct* block, int* next) {
  const int id = identifier_of(surface);
  if (!record) return log_error_fail("Error in creation of %s id %d\n", kind, id);
  if (fill_slot(block, next, type, 'n', id, record) != 0)
    return log_error_fail("Error in creation of %s id %d\n", kind, id);
  log_ps_entity(*next, kind, surface);
  return 0;
}

}  // namespace

int rd_cylinder(int surface, const double point[3], const double axis[3], double radius, GCO_block_struct* block,
                int* next) {
  double origin[3], unit[3], reference[3];
  // A zero axis gives -1 without a message, unlike the failures inside put_analytic. The cone and
  // torus readers do the same.
  if (!frame_of(point, axis, origin, unit, reference)) return -1;
  return put_analytic(create_cylinder(CREATE_CYLINDER_FULL, radius * scale(), origin, reference, unit), GCO_CYLINDER,
                      "cylinder", surface, block, next);
}

int rd_cone(int surface, const double point[3], const double axis[3], double radius, double angle,
            GCO_block_struct* block, int* next) {
  // The record gets the axis turned round, and frame_of derives the reference direction from the
  // turned axis: (0, 0, 1) becomes (0, 0, -1) with reference (0, -1, 0). Radius and point are
  // scaled, the angle is passed as it is.
  const double reversed[3] = {-axis[0], -axis[1], -axis[2]};
  double origin[3], unit[3], reference[3];
  if (!frame_of(point, reversed, origin, unit, reference)) return -1;
  return put_analytic(create_cone(CREATE_CONE_FULL, radius * scale(), angle, origin, reference, unit), GCO_CONE,
                      "cone", surface, block, next);
}

int rd_sphere(int surface, const double centre[3], double radius, GCO_block_struct* block, int* next) {
  const double f = scale();
  const double origin[3] = {centre[0] * f, centre[1] * f, centre[2] * f};
  // The caller has just a centre and a radius, so every sphere record gets this same fixed frame:
  // z as axis, x as reference.
  const double reference[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
  return put_analytic(create_sphere(CREATE_SPHERE_FULL, radius * f, origin, reference, axis), GCO_SPHERE, "sphere",
                      surface, block, next);
}

// Both radii are lengths and are scaled; the axis keeps its direction, unlike the cone's.
int rd_torus(int surface, const double centre[3], const double axis[3], double major_radius, double minor_radius,
             GCO_block_struct* block, int* next) {
  double origin[3], unit[3], reference[3];
  if (!frame_of(centre, axis, origin, unit, reference)) return -1;
  return put_analytic(create_torus(CREATE_TORUS_FULL, major_radius * scale(), minor_radius * scale(), origin,
                                   reference, unit),
                      GCO_TORUS, "torus", surface, block, next);
}

// Reads a B-surface with its own poles and knots, without any approximation. Like the other single
// readers it fills the slot but leaves the counting to rd_surface.
int rd_bsurface(int surface, GCO_block_struct* block, int* next) {
  const int id = identifier_of(surface);
  if (tracing()) log_read("      rd_surface id %d\n", id);
  Bsurface b;
  int ifail = 0;
  OUBSPS(&surface, &b.dimension, &b.order_u, &b.order_v, &b.n_u, &b.n_v, &b.points, &b.u_knots, &b.v_knots,
         &b.properties, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in read of surface id %d\n", ifail, id);
  const std::vector<int> properties = ints_of(b.properties, &ifail);
  // This path does not open periodic directions, so it refuses them; rd_face_surface is the one
  // that calls the open_periodic functions. A failed read of the properties ends here too.
  if (ifail != 0 || has(properties, KERNEL_PERIODIC_U) || has(properties, KERNEL_PERIODIC_V))
    return log_error_fail("Error in processing for periodic surface %d\n", id);
  const std::vector<double> vertices = reals_of(b.points, b.dimension * b.n_u * b.n_v, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading control points for surface id %d\n", ifail, id);
  // A full knot vector holds order plus poles values: 4 + 4 = 8 for a cubic with 4 poles.
  const std::vector<double> uk = reals_of(b.u_knots, b.order_u + b.n_u, &ifail);
  std::vector<double> vk;
  if (ifail == 0) vk = reals_of(b.v_knots, b.order_v + b.n_v, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading knot values for surface id %d\n", ifail, id);
  std::vector<double> poles;
  double origin[3];
  scaled_poles(vertices, b.dimension, b.n_u, b.n_v, b.n_u, b.n_v, &poles, origin);
  // The kernel speaks of orders, the record of degrees, hence the minus one. Dimension 4 marks the
  // surface as rational.
  if (put_psurface(block, next, id, 'n', id, b.order_u - 1, b.order_v - 1, b.n_u, b.n_v, poles, uk, vk, origin,
                   b.dimension == 4, false, false) != 0)
    return -1;
  log_trace("      rd_surface end\n");
  log_ps_entity(*next, "bsurface", surface);
  return 0;
}

// Asks the kernel for the surface's kind and numbers and hands them to the reader of that kind.
// Failure leaves *next unchanged, so a caller may try another way with the same slot;
// rd_face_surface relies on that for planes and analytic kinds.
int rd_surface(int surface, GCO_block_struct* block, int* next, int* sense) {
  const int id = identifier_of(surface);
  if (tracing()) log_read("      rd_surface id %d\n", id);
  int kind = 0, n_data = 0, ifail = 0;
  double data[11] = {0};
  OUTSUR(&surface, &kind, &n_data, data, &ifail);
  if (ifail != 0) return log_error_fail(" Error %d in read of PS surface id %d\n", ifail, id);
  // This kernel's surfaces carry no sense of their own: always along.
  *sense = 1;
  int result = -1;
  // Layout of data as used below: 0 to 2 the point or centre, 3 to 5 the normal or axis, 9 the
  // radius (major radius of a torus), 10 the cone's angle or the torus's minor radius.
  const double* point = data;
  const double* direction = data + 3;
  switch (kind) {
    case KERNEL_SURFACE_PLANE: result = rd_plane(surface, point, direction, block, next); break;
    case KERNEL_SURFACE_CYLINDER: result = rd_cylinder(surface, point, direction, data[9], block, next); break;
    case KERNEL_SURFACE_CONE: result = rd_cone(surface, point, direction, data[9], data[10], block, next); break;
    case KERNEL_SURFACE_SPHERE: result = rd_sphere(surface, point, data[9], block, next); break;
    case KERNEL_SURFACE_TORUS: result = rd_torus(surface, point, direction, data[9], data[10], block, next); break;
    case KERNEL_SURFACE_BSURFACE: result = rd_bsurface(surface, block, next); break;
    default:
      log_error("Error in read of surface id %d", id);
      log_continue(" => unsupported type %d\n", kind);
      return -1;
  }
  if (result != 0) return -1;
  if (*sense == 0) reverse_surface(&block->gco_data[*next]);
  log_trace("      rd_surface end\n");
  count_slot(block, next);
  return 0;
}

// Turns a periodic direction into an ordinary one with p more poles per row and 2p more knots, all
// in place. On entry k holds n + 1 knots; the caller must have made room for rows * (n + p) poles
// and n + 2p + 1 knots, and n must be at least p.
void open_periodic_bsurface_u(double* poles, double* k, int rows, int* per_row, int p) {
  const int n = *per_row, stride = n + p;
  // Widens the rows from the last back to the second, each from its right end, so no pole is
  // overwritten before it has moved. With n = 4 and p = 2, row 1 goes from poles 4..7 to 6..9. Row
  // 0 is already in place.
  for (int r = rows - 1; r >= 1; --r)
    for (int i = n - 1; i >= 0; --i)
      for (int m = 0; m < 4; ++m) poles[(static_cast<std::size_t>(r) * stride + i) * 4 + m] =
                                      poles[(static_cast<std::size_t>(r) * n + i) * 4 + m];
  // The first p poles of each row are repeated after its n own poles, which carries the surface
  // across the seam. This must follow the widening, as it writes into the gaps that made.
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < p; ++i)
      for (int m = 0; m < 4; ++m)
        poles[(static_cast<std::size_t>(r) * stride + n + i) * 4 + m] = poles[(static_cast<std::size_t>(r) * stride + i) * 4 + m];
  // Moves the knots up by p, from the end down so that none is lost. For n = 4, p = 2 the knots
  // 0,1,2,3,4 now stand at 2..6.
  for (int i = n; i >= 0; --i) k[i + p] = k[i];
  // The knots before the start repeat the last spacings one period lower: in the example 0 - (4 -
  // 2) = -2 and 0 - (4 - 3) = -1.
  for (int i = 0; i < p; ++i) k[i] = k[p] - (k[p + n] - k[n + i]);
  // The knots after the end repeat the first spacings one period higher: 1 + 4 = 5 and 2 + 4 = 6.
  // The result is -2 to 6, nine knots for 6 poles of degree 2.
  for (int i = 0; i < p; ++i) k[p + n + 1 + i] = k[p + 1 + i] - k[p] + k[p + n];
  *per_row = stride;
}

// Same opening across the rows. Rows lie one after another, so the first p are just appended and
// nothing has to be spread. per_row must be the present width, which is the widened one if u was
// opened first.
void open_periodic_bsurface_v(double* poles, double* k, int* rows, int per_row, int p) {
  const int n = *rows;
  for (int r = 0; r < p; ++r)
    for (int i = 0; i < per_row; ++i)
      for (int m = 0; m < 4; ++m)
        poles[(static_cast<std::size_t>(n + r) * per_row + i) * 4 + m] = poles[(static_cast<std::size_t>(r) * per_row + i) * 4 + m];
  for (int i = n; i >= 0; --i) k[i + p] = k[i];
  for (int i = 0; i < p; ++i) k[i] = k[p] - (k[p + n] - k[n + i]);
  for (int i = 0; i < p; ++i) k[p + n + 1 + i] = k[p + 1 + i] - k[p] + k[p + n];
  *rows = n + p;
}

// Stretches the B-spline of a sphere to its poles where it stops short of them. It recognises the
// surface of revolution behind it, finds where that collapses, and carries those points back to a
// u of the B-spline. -1 also means that there was nothing to stretch, so it is not an error for
// the caller.
int fix_sphere_psurface_poles(PSURFACE* ps) {
  int uflag = 0, vflag = 0;
  double box[4];
  psurface_degeneracy(ps, &uflag, &vflag, box);
  SREVOLUTION* srev = nullptr;
  if (psurface_to_srevolution(ps, &srev, 0.001) != 0 || !srev) return -1;
  // Used by the failing exits once the surface of revolution exists: it frees that and puts pdegen
  // back to 0.
  auto give_up = [&]() {
    ps->pdegen = 0;
    free_srevolution(&srev);
    return -1;
  };
  const GENERATOR* g = srev->generator;
  // A sphere needs an arc as generator, so anything but a conic ends the attempt.
  if (!g || g->gen_type != GCO_CONIC || !g->gen_entity) return give_up();
  const CONIC* arc = static_cast<const CONIC*>(g->gen_entity);
  int udegen = 0, vdegen = 0;
  double sbox[4];
  // The tolerance is a tenth of the arc's major radius, so it grows with the sphere. Without a
  // collapsed side there is no pole to reach.
  if (srev_uv_range_tol(srev, 0.1 * arc->hmajor, &udegen, &vdegen, sbox) != 0 || (udegen == 0 && vdegen == 0))
    return give_up();
  double u0 = box[0], u1 = box[2];
  bool moved = false;
  // The B-spline's u at the pole on the side su of the surface of revolution. The v used does not
  // matter, because the whole side is one point.
  auto pole_u = [&](double su, double* u) {
    const double uv_in[2] = {su, sbox[1]};
    double point[3], eval[9], uv[2] = {0, 0};
    if (eval_srevolution_points(srev, 1, uv_in, point) != 0) return false;
    if (psurface_point_to_uv(point, ps, 1e-5, 0, 0, eval, uv) != 0) return false;
    *u = uv[0];
    return true;
  };
  double u = 0;
  // Code 1 is the low side, 2 the high side, 3 both. The start moves if the recognised surface
  // collapses there, the B-spline does not yet, and the pole lies below its range: a pole at -0.01
  // with a range from 0.02 makes it start at -0.01.
  if ((udegen == 1 || udegen == 3) && uflag != 1 && uflag != 3 && pole_u(sbox[0], &u) && u < u0) {
    u0 = u;
    moved = true;
  }
  if ((udegen == 2 || udegen == 3) && uflag != 2 && uflag != 3 && pole_u(sbox[2], &u) && u > u1) {
    u1 = u;
    moved = true;
  }
  if (!moved) return give_up();
  // Here the trim range is wider than the present one, so it lengthens the surface. The ends are
  // collapsed afterwards, when they lie at the poles.
  if (trim_psurface_u(ps, u0, u1) != 0) return give_up();
  collapse_psurface_edge(ps, udegen, vdegen);
  ps->pdegen = 0;
  free_srevolution(&srev);
  return 0;
}

namespace {

// More than a label: rd_face_surface uses surf_tol and repeats the approximation with looser
// tolerances just for kinds that get a name here.
const char* procedural_name(int kind) {
  switch (kind) {
    case 4007: return "blend";
    case 4008: return "offset";
    case KERNEL_SURFACE_SWEPT: return "swept";
    case KERNEL_SURFACE_SPUN: return "swung";
    default: return nullptr;
  }
}

// The face's surface read directly, reversed when the face runs against
// it (face sense flag 0 in this kernel).
// The record's own normal (du x dv of its parameters: latitude or
// length first, angle about the axis second) points towards its axis or
// centre, against the kernel surface's: a face running along the kernel
// surface runs against the record.  A face sense other than 0 or 1 leaves
// the direction 1.
int analytic_direction(int face_sense, int surface_sense) {
  // Senses (1, 1) and (0, 0) give -1, (1, 0) and (0, 1) give 1, and a face sense of 2 gives 1.
  // rd_surface sets the surface sense to 1, so there the face sense decides.
  return (face_sense == 0 || face_sense == 1) && (face_sense == 1) == (surface_sense == 1) ? -1 : 1;
}

// Judges by the record that was made, not by the kernel kind. Planes and B-surfaces answer false
// and are reversed in the record itself instead of through the direction.
bool analytic_record(const GCO_block_struct* block, int slot) {
  const HEntity_definition& s = block->gco_data[slot];
  if (!s.header) return false;
  const int type = s.header->entity_type;
  return type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
}

// With report false a failed IDSOFF stays silent, for the attempt on planes that has another way
// to follow.
int direct_read(int face, int face_id, GCO_block_struct* block, int* next, bool report, int* direction) {
  int surface = 0, face_sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &face_sense, &ifail);
  if (ifail != 0) {
    if (report) log_error_fail("Error %d in read of surface for face id %d\n", ifail, face_id);
    return -1;
  }
  int sense = 1;
  // Kept because rd_surface moves *next on; the record just read is at the old index.
  const int slot = *next;
  if (rd_surface(surface, block, next, &sense) != 0) return -1;
  if (analytic_record(block, slot)) {
    *direction = analytic_direction(face_sense, sense);
    return 0;
  }
  // The remaining records can be turned themselves, so *direction stays at the 1 the caller set.
  if (face_sense == 0) reverse_surface(&block->gco_data[slot]);
  return 0;
}

}  // namespace

// Tries the exact record first, for planes and, unless prepsol is set, for analytic kinds, and
// otherwise asks the kernel for a B-surface, over the face or over a parameter box. The direction
// can become -1 for an analytic record; a surface read as B-surface already runs along the face
// and keeps 1.
int rd_face_surface(int face, int kind, GCO_block_struct* block, int* next, int* direction) {
  *direction = 1;
  const int id = identifier_of(face);
  const char* procedural = procedural_name(kind);
  if (tracing()) {
    log_read("      rd_face_surface id %d", id);
    if (kind == 4007) log_continue(";      blend surface\n");
    else if (kind == 4008) log_continue(";      offest surface\n");
    else if (kind == KERNEL_SURFACE_SWEPT) log_continue(";      swept surface\n");
    else if (kind == KERNEL_SURFACE_SPUN) log_continue(";      swung surface\n");
    else log_continue(";      surface type %d\n", kind);
  }
  const double surf_tol = run_settings.nx_reader.surf_tol;
  // A positive surf_tol counts for the named procedural kinds alone. Otherwise blends start at
  // 5e-5 and all other kinds at 1e-6.
  double t = surf_tol > 0 && procedural ? surf_tol : kind == 4007 ? 5e-5 : 1e-6;
  // A plane that cannot be read directly goes on to the B-surface path, using the same slot.
  if (kind == KERNEL_SURFACE_PLANE && direct_read(face, id, block, next, false, direction) == 0) return 0;
  const bool analytic = kind >= KERNEL_SURFACE_CYLINDER && kind <= KERNEL_SURFACE_TORUS;
  if (analytic && !run_settings.nx_reader.prepsol) {
    int surface = 0, face_sense = 0, ifail = 0;
    IDSOFF(&face, &surface, &face_sense, &ifail);
    int sense = 1;
    if (ifail == 0 && rd_surface(surface, block, next, &sense) == 0) {
      *direction = analytic_direction(face_sense, sense);
      return 0;
    }
  }
  Bsurface b;
  int code = 0;
  bool from_box = false;
  // Overwrites b and code, so the last attempt made is the one that counts below.
  auto face_trimmed = [&](double tolerance) {
    OUBSFA(&face, &tolerance, &b.dimension, &b.order_u, &b.order_v, &b.n_u, &b.n_v, &b.points, &b.u_knots,
           &b.v_knots, &b.properties, &code);
  };
  auto over_box = [&](int surface, const double box[4]) {
    OUBSSU(&surface, box, &t, &b.dimension, &b.order_u, &b.order_v, &b.n_u, &b.n_v, &b.points, &b.u_knots,
           &b.v_knots, &b.properties, &code);
    // Decides at the end whether the surface still has to be turned. A retry by face_trimmed need
    // not reset it: retries follow a failed read, and that left it false.
    from_box = code == 0;
  };
  int surface = 0, face_sense = 1, ifail = 0;
  IDSOFF(&face, &surface, &face_sense, &ifail);
  // The box of the whole surface; when the kernel cannot give one, the face-trimmed B-surface is
  // tried.
  auto surface_box = [&]() {
    double box[4];
    const int c = PK_SURF_ask_uvbox(surface, box);
    if (c == 0) {
      over_box(surface, box);
    } else {
      log_error("Error %d calling 'PK_SURF_ask_uvbox'\n", c);
      face_trimmed(t);
    }
  };
  int trimmed_failure = 0;  // OUBSFA's code when it failed
  // Cylinders and cones go by the face whatever the setting, since they have no end along their
  // axis while the face is bounded.
  if (run_settings.trim_face_surfs || kind == KERNEL_SURFACE_CYLINDER || kind == KERNEL_SURFACE_CONE) {
    face_trimmed(t);
    if (code != 0) {
      trimmed_failure = code;
      // After most failures the face's own (u, v) box is the next best limit. If the kernel says
      // there is no B-spline, or that box fails too, the box of the whole surface is used.
      if (code != KERNEL_NO_BSPLINE) {
        double box[4];
        const int c = PK_FACE_find_uvbox(face, box);
        if (c == 0) {
          over_box(surface, box);
        } else {
          log_error("Error %d calling 'PK_FACE_find_uvbox', uvbox of surface will be used\n", c);
          surface_box();
        }
      } else {
        surface_box();
      }
    }
  } else {
    surface_box();
  }
  // A face-trimmed B-spline that another way gives in its place loses
  // nothing: only a failure that stays is an error.
  auto trimmed_outcome = [&](int result) {
    if (trimmed_failure == 0) return result;
    if (result == 0)
      log_info("INFO : OUBSFA gives no B-spline for face id %d (code %d) - the surface is read another way\n", id,
               trimmed_failure);
    else
      log_error("Error %d calling OUBSFA\n", trimmed_failure);
    // Cleared so that the same failure is logged once.
    trimmed_failure = 0;
    return result;
  };
  // For this code no B-surface is to be had, so the surface is read by its own kind whether
  // procedural or not.
  if (code == KERNEL_INVALID_SURFACE) return trimmed_outcome(direct_read(face, id, block, next, true, direction));
  if (code == KERNEL_NO_BSPLINE) {
    if (!procedural) return trimmed_outcome(direct_read(face, id, block, next, true, direction));
    log_info("Parasolid can't make a bspline surface for %s surface\n", procedural);
    // Two looser attempts over the face. Without surf_tol a blend is tried at 5e-4 and 1e-3, the
    // other kinds at 1e-5 and 5e-5.
    t *= 10;
    for (int attempt = 0; attempt < 2 && code == KERNEL_NO_BSPLINE; ++attempt) {
      log_info("Trying again with tolerance of %f\n", t);
      face_trimmed(t);
      t *= kind == 4007 ? 2 : 5;
    }
    if (code == KERNEL_NO_BSPLINE) {
      log_info("Parasolid still can't make a bspline surface for the surface\n");
      // The box goes to the log to help find the face in the model; code keeps its failure and the
      // read ends with an error below.
      double box[6];
      int bifail = 0;
      ENBXEN(&face, box, &bifail);
      if (bifail == 0) {
        log_info("BOX Surrounding this surface is :- \n");
        log_info("BOX Corner 1 : X = %f , Y = %f, Z = %f \n", box[0], box[1], box[2]);
        log_info("BOX Corner 2 : X = %f , Y = %f, Z = %f \n", box[3], box[4], box[5]);
        log_info("BOX Centre   : X = %f , Y = %f, Z = %f \n", (box[0] + box[3]) / 2, (box[1] + box[4]) / 2,
                 (box[2] + box[5]) / 2);
      } else {
        log_info("Error getting box coordinates - %d\n", bifail);
      }
    }
  }
  // Called for its message: an information line if another way has succeeded by now, an error if
  // not.
  trimmed_outcome(code);
  if (code != 0) return log_error_fail("Error %d in read of surface for face id %d\n", code, id);
  const std::vector<int> properties = ints_of(b.properties, &ifail);
  const bool pu = has(properties, KERNEL_PERIODIC_U), pv = has(properties, KERNEL_PERIODIC_V);
  const std::vector<double> vertices = reals_of(b.points, b.dimension * b.n_u * b.n_v, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading control points for surface id %d\n", ifail, id);
  const int du = b.order_u - 1, dv = b.order_v - 1;
  // A periodic direction comes with one knot per pole plus one; an ordinary one has its full
  // vector of order plus poles.
  std::vector<double> uk = reals_of(b.u_knots, pu ? b.n_u + 1 : b.order_u + b.n_u, &ifail);
  std::vector<double> vk;
  if (ifail == 0) vk = reals_of(b.v_knots, pv ? b.n_v + 1 : b.order_v + b.n_v, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in reading knot values for surface id %d\n", ifail, id);
  // Room for the p knots that opening adds at each end. It must be there before the open_periodic
  // calls, which write in place.
  uk.resize(uk.size() + (pu ? 2 * du : 0));
  vk.resize(vk.size() + (pv ? 2 * dv : 0));
  int ncols = b.n_u, nrows = b.n_v;
  std::vector<double> poles;
  double origin[3];
  // Packs the poles tightly and sets the vector's size, so the enlargement for the opened
  // directions has to follow it.
  scaled_poles(vertices, b.dimension, b.n_u, b.n_v, b.n_u, b.n_v, &poles, origin);
  // Room for the poles the opened directions add.
  poles.resize(static_cast<std::size_t>(ncols + (pu ? 2 * du : 0)) * (nrows + (pv ? 2 * dv : 0)) * 4);
  // Opening u updates ncols, and the v call then copies rows of that new width.
  if (pu) open_periodic_bsurface_u(poles.data(), uk.data(), nrows, &ncols, du);
  if (pv) open_periodic_bsurface_v(poles.data(), vk.data(), &nrows, ncols, dv);
  uk.resize(static_cast<std::size_t>(ncols + du + 1));
  vk.resize(static_cast<std::size_t>(nrows + dv + 1));
  if (put_psurface(block, next, id, 'g', id, du, dv, ncols, nrows, poles, uk, vk, origin, b.dimension == 4, pu, pv) !=
      0)
    return -1;
  // Fetched after put_psurface, which may have grown the block.
  HEntity_definition* slot = &block->gco_data[*next];
  PSURFACE* ps = static_cast<PSURFACE*>(slot->entity);
  // Keeps the kernel's surface kind with the record, which as a PSURFACE no longer shows whether
  // it was a blend, a sphere or something else.
  ATTRIBUTES* kind_attribute = create_attributes(1900, 1, 445610, 'u', "PSSURFTYPE", 'i', 1, kind);
  if (!kind_attribute || add_entity_attributes(block->gco_data, *next, kind_attribute) != 0) {
    if (kind_attribute) free_attributes(&kind_attribute);
    clear_slot(block, *next);
    return log_error_fail("Error in creation of surface id %d\n", id);
  }
  free_attributes(&kind_attribute);
  if (remove_psurface_multi_knots(ps, 1e-4) != 0) {
    clear_slot(block, *next);
    return log_error_fail("Error in multiple knot check surface id %d\n", id);
  }
  // A -1 is let pass: the sphere then stays as the kernel gave it.
  if (kind == KERNEL_SURFACE_SPHERE && fix_sphere_psurface_poles(ps) == 0)
    log_trace("      rd_face_surface processed spherical surface\n");
  // Analytic kinds get this far with prepsol set or after a failed direct read. If the
  // approximation is closed, its two edges are matched along the seam.
  if (analytic) {
    int uclosed = 0, vclosed = 0;
    double box[4];
    check_psurface_closed(ps, &uclosed, &vclosed, box);
    if (uclosed || vclosed) match_psurface_seam(ps, uclosed, vclosed);
  }
  // A B-surface over a box runs along du x dv of its surface's parameters,
  // the surface's normal but on a spun surface (dv x du there); a
  // face-trimmed one follows the face already.
  if (from_box && (face_sense == 0) != (kind == KERNEL_SURFACE_SPUN)) reverse_surface(slot);
  log_trace("      rd_face_surface end\n");
  log_ps_entity(*next, "face surface", face);
  // Counted last, so each failure above leaves *next where it was.
  count_slot(block, next);
  return 0;
}
