// The PSURFACE and PLANE records: creation in every mode (with the repair of
// a plane's degenerate in-plane directions), deep copies, release and dumps.
#include "gco/records/psurface_plane.h"

#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/record_args.h"
#include "math/vectors.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// Builds, copies, releases and prints free-form surface and plane records. create_psurface lets
// start_psurface settle the modes that take no values, gathers the other modes' arguments into one
// struct, and fill_psurface then checks them, sizes the record and copies the data in. A surface
// that fails on the way goes through fail, which reports and releases it, so callers only pass the
// null on. Copies are made by calling the create functions again with the source's values, so they
// meet the same checks, and a copied plane has its directions normalised anew.
constexpr const char* kCreate = "create_psurface";

// The values of create_psurface's modes 800, 801 and 802, in the order of
// the argument list (up to aux_value for 800 and 801).
struct PSURFACE_VALUES {
  short degree_u;
  short degree_v;
  short ncols;
  short nrows;
  const double* poles;
  double aux_value;
  const double* uknots;
  const double* vknots;
  const double* origin;
  short flags[7];  // uniform_u, uniform_v, rational, uclosed, vclosed, the two extra flags
};

// Also takes a half-built surface, whose unset pointers are still null from gco_calloc. Freeing
// rows[0] releases the whole pole grid, because allocate_poles puts all rows in one block; this
// has to come before the row table itself goes.
void release_psurface(PSURFACE* surface) {
  if (surface->rows && surface->nrows > 0) gco_free(surface->rows[0]);
  gco_free(surface->rows);
  gco_free(surface->uknots);
  gco_free(surface->vknots);
  free_psurface_cache(&surface->cache);
  gco_free(surface);
}

// The surface is gone after this call, so a caller must not touch its pointer again. The null
// result lets an error path be written as a single return statement.
PSURFACE* fail(PSURFACE* surface, int code) {
  print_gco_error(code, kCreate);
  release_psurface(surface);
  return nullptr;
}

// Room for nrows x ncols poles in one new block, unfilled, with a row
// pointer per row.
bool allocate_poles(PSURFACE* surface, int nrows, int ncols) {
  // sizeof comes first so that the whole product is computed in size_t rather than in int.
  auto* block = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * nrows * ncols));
  auto* rows = static_cast<GCO_POLE**>(gco_malloc(sizeof(GCO_POLE*) * nrows));
  // Either allocation may have failed, so both results are given back and the surface keeps its
  // old fields.
  if (!block || !rows) {
    gco_free(block);
    gco_free(rows);
    return false;
  }
  // With ncols 4, row 1 starts at block + 4 and row 2 at block + 8. fill_psurface and set_poles
  // depend on this layout when they fill all rows with one memcpy from rows[0].
  for (int r = 0; r < nrows; ++r) rows[r] = block + r * ncols;
  surface->rows = rows;
  surface->nrows = static_cast<short>(nrows);
  surface->ncols = static_cast<short>(ncols);
  return true;
}

// Copies nrows x ncols poles into one new block with a row pointer per row.
bool set_poles(PSURFACE* surface, int nrows, int ncols, const double* poles) {
  if (!allocate_poles(surface, nrows, ncols)) return false;
  std::memcpy(surface->rows[0], poles, sizeof(GCO_POLE) * nrows * ncols);
  return true;
}

// Room for `count` knots, at least one.
double* allocate_knots(int count) {
  // One pole and degree 0 give 1 + 0 - 1 = 0 knots. Asking for at least one value keeps a null
  // result meaning a failed allocation and nothing else.
  return static_cast<double*>(gco_malloc(sizeof(double) * (count > 0 ? count : 1)));
}

double* copy_knots(const double* knots, int count) {
  auto* copy = allocate_knots(count);
  if (copy && count > 0) std::memcpy(copy, knots, sizeof(double) * count);
  return copy;
}

// A new record of `mode`; `modal` is false when the mode takes values, and
// the caller fills the record from them.  Null after a failed allocation.
PSURFACE* start_psurface(int mode, bool* modal) {
  *modal = true;
  auto* surface = static_cast<PSURFACE*>(gco_calloc(1, sizeof(PSURFACE)));
  if (!surface) {
    print_gco_error(GCO_NO_MEMORY, kCreate);
    return nullptr;
  }
  surface->record_type = GCO_PSURFACE;
  switch (mode) {
    case -1: {
      // Two rows of four poles, row after row: the first four have third coordinate 0, the last
      // four repeat them with 1. The order must match the 2 x 4 passed to set_poles.
      static const double poles[8][4] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, -1, 0, 1},
                                         {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}, {1, -1, 1, 1}};
      surface->form = 'z';
      surface->degree_u = 3;
      surface->degree_v = 1;
      if (!set_poles(surface, 2, 4, &poles[0][0])) return fail(surface, GCO_NO_MEMORY);
      return surface;
    }
    case 0:
      return surface;
    case PSURFACE_MODE_BSPLINE:
    case PSURFACE_MODE_BEZIER:
    case PSURFACE_MODE_NURBS:
      *modal = false;
      return surface;
    default:
      // An unknown mode is reported but still yields the empty record, so a non-null result does
      // not prove that the mode was accepted. modal stays true, which keeps the caller from
      // reading any values.
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, kCreate);
      return surface;
  }
}

// Gives a record of a value mode its degrees, aux_value, form and room for
// its poles; null (the record released) for a bad count or a failed
// allocation.
PSURFACE* size_psurface(PSURFACE* surface, int mode, const PSURFACE_VALUES& v) {
  // Counts of at least 1 guarantee that rows[0] exists, and together with degrees of at least 0
  // they keep the knot count, ncols + degree - 1, from going negative.
  if (v.ncols < 1 || v.nrows < 1 || v.degree_u < 0 || v.degree_v < 0) {
    return fail(surface, GCO_BAD_CREATE_ARGUMENT);
  }
  surface->degree_u = v.degree_u;
  surface->degree_v = v.degree_v;
  if (!allocate_poles(surface, v.nrows, v.ncols)) return fail(surface, GCO_NO_MEMORY);
  surface->form = mode == PSURFACE_MODE_NURBS ? 'n' : mode == PSURFACE_MODE_BSPLINE ? 's' : 'z';
  return surface;
}

// Takes over the surface: on any failure it has been released and null comes back. Missing
// addresses are tested before the counts, so a call with both mistakes reports GCO_NULL_POINTER.
PSURFACE* fill_psurface(PSURFACE* surface, int mode, const PSURFACE_VALUES& v) {
  surface->aux_value = v.aux_value;
  if (!v.poles || (mode == PSURFACE_MODE_NURBS && (!v.uknots || !v.vknots || !v.origin))) {
    return fail(surface, GCO_NULL_POINTER);
  }
  // size_psurface has already reported and released the surface when it returns null; calling fail
  // here would free it a second time.
  if (!size_psurface(surface, mode, v)) return nullptr;
  std::memcpy(surface->rows[0], v.poles, sizeof(GCO_POLE) * v.nrows * v.ncols);
  if (mode != PSURFACE_MODE_NURBS) return surface;
  // Four columns of degree 3 take 4 + 3 - 1 = 6 u knots. The caller's array must hold that many,
  // as its length cannot be checked here.
  surface->uknots = copy_knots(v.uknots, v.ncols + v.degree_u - 1);
  surface->vknots = copy_knots(v.vknots, v.nrows + v.degree_v - 1);
  // Tested once for both directions, since fail releases whichever of the two arrays was obtained.
  if (!surface->uknots || !surface->vknots) return fail(surface, GCO_NO_MEMORY);
  std::memcpy(surface->origin, v.origin, sizeof surface->origin);
  surface->uniform_u = v.flags[0];
  surface->uniform_v = v.flags[1];
  surface->rational = v.flags[2];
  surface->uclosed = v.flags[3];
  surface->vclosed = v.flags[4];
  surface->extra_flags[0] = v.flags[5];
  surface->extra_flags[1] = v.flags[6];
  return surface;
}

// Null knots print the label alone. Sixteen knots come out as lines of 7, 8 and 1, with breaks
// before indices 7 and 15.
void print_knot_lines(const char* label, const double* knots, int count) {
  log_info(own_text, label);
  for (int i = 0; knots && i < count; ++i) {
    // Seven knots on the first line, eight on every further one.
    if (i >= 7 && (i - 7) % 8 == 0) log_info("\n");
    log_info(" %f", knots[i]);
  }
}

// ---- PLANE ---------------------------------------------------------------
// Unit in-plane directions for a plane: both are normalised; one that fails
// is rebuilt from the normal and the other.  False when the plane cannot get
// a frame.
bool repair_plane_directions(PLANE* plane) {
  // Both calls run before either result is tested, so a good direction is already unit length when
  // it serves to rebuild the other.
  const bool u_ok = normalise_vector(plane->uvec) == 0;
  const bool v_ok = normalise_vector(plane->vvec) == 0;
  if (u_ok && v_ok) return true;
  // A local copy is normalised, which leaves the scale of a, b and c matching d in the plane
  // equation. The normal is needed only when a direction failed, so a zero normal does not matter
  // to a plane with two usable directions.
  double n[3] = {plane->a, plane->b, plane->c};
  if (normalise_vector(n) != 0) return false;
  constexpr double tol = 1e-6;
  if (!u_ok && !v_ok) {
    plane->uvec[0] = 1.0;
    // The x axis is tried first and fails when it is parallel to the normal. For a normal of (1,
    // 0, 0) the y axis is used instead, giving vvec (0, 0, 1) and then uvec (0, 1, 0).
    if (cross_product_tol(n, plane->uvec, plane->vvec, tol) != 0) {
      plane->uvec[0] = 0.0;
      plane->uvec[1] = 1.0;
      if (cross_product_tol(n, plane->uvec, plane->vvec, tol) != 0) return false;
    }
    // The trial axis need not lie in the plane, so uvec is replaced by vvec x n, which is
    // perpendicular to the normal.
    return cross_product_tol(plane->vvec, n, plane->uvec, tol) == 0;
  }
  // The operand order keeps uvec, vvec and the normal right-handed in either case: uvec = vvec x
  // n, and vvec = n x uvec.
  if (!u_ok) return cross_product_tol(plane->vvec, n, plane->uvec, tol) == 0;
  return cross_product_tol(n, plane->uvec, plane->vvec, tol) == 0;
}

PLANE* make_plane(int mode, va_list& args) {
  constexpr const char* name = "create_plane";
  auto* plane = static_cast<PLANE*>(gco_calloc(1, sizeof(PLANE)));
  if (!plane) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  plane->record_type = GCO_PLANE;
  // With a, b and d left at zero this is the plane z = 0 with x and y as its directions. It is set
  // before the mode is examined because modes 0 and -1 and an unknown mode all return it.
  plane->c = 1.0;
  plane->uvec[0] = 1.0;
  plane->vvec[1] = 1.0;
  if (mode == -1 || mode == 0) return plane;
  if (mode != PLANE_MODE_VALUES) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return plane;
  }
  // Each argument is fetched in its own statement, because the order of the reads has to follow
  // the order in which the caller passed them.
  plane->a = va_arg(args, double);
  plane->b = va_arg(args, double);
  plane->c = va_arg(args, double);
  plane->d = va_arg(args, double);
  const double* org = va_arg(args, const double*);
  const double* uvec = va_arg(args, const double*);
  const double* vvec = va_arg(args, const double*);
  if (!org || !uvec || !vvec) {
    print_gco_error(GCO_NULL_POINTER, name);
    gco_free(plane);
    return nullptr;
  }
  // The directions are copied before the repair, which therefore changes the record and never the
  // caller's arrays.
  for (int i = 0; i < 3; ++i) {
    plane->org[i] = org[i];
    plane->uvec[i] = uvec[i];
    plane->vvec[i] = vvec[i];
  }
  if (!repair_plane_directions(plane)) {
    gco_free(plane);
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return nullptr;
  }
  return plane;
}
}  // namespace

// ---- PSURFACE ------------------------------------------------------------
PSURFACE* create_psurface(int mode, ...) {
  bool modal = true;
  PSURFACE* surface = start_psurface(mode, &modal);
  // Leaving here is fine without va_end, since va_start has not run yet.
  if (!surface || modal) return surface;
  // Zeroing the struct leaves the knot and origin addresses null and the flags 0 for modes 800 and
  // 801, which do not read them.
  PSURFACE_VALUES values{};
  va_list args;
  va_start(args, mode);
  values.degree_u = va_arg_short(args);
  values.degree_v = va_arg_short(args);
  values.ncols = va_arg_short(args);
  values.nrows = va_arg_short(args);
  values.poles = va_arg(args, const double*);
  values.aux_value = va_arg(args, double);
  // These arguments exist only in mode 802; reading them in another mode would fetch values the
  // caller never passed, which is undefined behaviour.
  if (mode == PSURFACE_MODE_NURBS) {
    values.uknots = va_arg(args, const double*);
    values.vknots = va_arg(args, const double*);
    values.origin = va_arg(args, const double*);
    for (short& flag : values.flags) flag = va_arg_short(args);
  }
  va_end(args);
  return fill_psurface(surface, mode, values);
}

PSURFACE* create_psurface_poles(int mode, short degree_u, short degree_v, short ncols,
                                short nrows, double aux_value) {
  bool modal = true;
  PSURFACE* surface = start_psurface(mode, &modal);
  if (!surface || modal) return surface;
  PSURFACE_VALUES values{};
  values.degree_u = degree_u;
  values.degree_v = degree_v;
  values.ncols = ncols;
  values.nrows = nrows;
  // Set here because size_psurface does not store aux_value; on the other path fill_psurface does
  // it.
  surface->aux_value = aux_value;
  return size_psurface(surface, mode, values);
}

// Needs the counts and degrees already set by create_psurface_poles. Any direction other than 'u'
// means v. Call it once per direction, as the field is overwritten without releasing an earlier
// array.
bool add_psurface_knots(PSURFACE** surface, char direction) {
  PSURFACE* s = *surface;
  double*& knots = direction == 'u' ? s->uknots : s->vknots;
  knots = direction == 'u' ? allocate_knots(s->ncols + s->degree_u - 1)
                           : allocate_knots(s->nrows + s->degree_v - 1);
  if (knots) return true;
  // knots refers to a field of s, so the failed one is null by now and the release covers the
  // poles and the other direction's knots.
  fail(s, GCO_NO_MEMORY);
  *surface = nullptr;
  return false;
}

PSURFACE* copy_psurface(PSURFACE** source) {
  constexpr const char* name = "copy_psurface";
  if (check_gco_pointer(GCO_PSURFACE, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const PSURFACE* s = *source;
  // A result of 0 selects the empty-record path, where there are no poles to gather and a mode 0
  // record is the whole copy.
  if (check_null_structure(GCO_PSURFACE, source) == 0) {
    PSURFACE* copy = create_psurface(0);
    if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return copy;
  }
  if (s->form != 'n' && s->form != 's' && s->form != 'z') {
    print_gco_error(GCO_BAD_COPY_ARGUMENT, name);
    return nullptr;
  }
  // Poles are collected through the row pointers into the row-after-row order that create_psurface
  // expects. Two rows of four poles make 32 doubles. The vector is only a staging area; the new
  // record gets its own block.
  std::vector<double> poles;
  poles.reserve(4 * s->nrows * s->ncols);
  for (int r = 0; r < s->nrows; ++r) {
    for (int c = 0; c < s->ncols; ++c) poles.insert(poles.end(), s->rows[r][c], s->rows[r][c] + 4);
  }
  PSURFACE* copy = nullptr;
  if (s->form == 'n') {
    copy = create_psurface(PSURFACE_MODE_NURBS, s->degree_u, s->degree_v, s->ncols, s->nrows,
                           poles.data(), s->aux_value, s->uknots, s->vknots, s->origin,
                           s->uniform_u, s->uniform_v, s->rational, s->uclosed, s->vclosed,
                           s->extra_flags[0], s->extra_flags[1]);
  } else {
    copy = create_psurface(s->form == 's' ? PSURFACE_MODE_BSPLINE : PSURFACE_MODE_BEZIER,
                           s->degree_u, s->degree_v, s->ncols, s->nrows, poles.data(),
                           s->aux_value);
  }
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  // create_psurface has no arguments for these fields, so they are carried over afterwards. The
  // cache is left null in the copy.
  copy->work_flags[0] = s->work_flags[0];
  copy->work_flags[1] = s->work_flags[1];
  copy->pdegen = s->pdegen;
  return copy;
}

void free_psurface(PSURFACE** surface) {
  // Unlike free_plane, which ignores a missing record, this one reports it.
  if (check_gco_pointer(GCO_PSURFACE, surface) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_psurface");
    return;
  }
  release_psurface(*surface);
  *surface = nullptr;
}

void free_psurface_cache(PSURFACE_CACHE** cache) {
  if (!cache || !*cache) return;
  PSURFACE_CACHE* c = *cache;
  // The curves go before the array that holds their pointers. Testing the array in the loop
  // condition covers a cache whose count is set but whose array is null.
  for (int i = 0; c->u_curves && i < c->nu_curves; ++i) {
    if (c->u_curves[i]) free_pcurve(&c->u_curves[i]);
  }
  for (int i = 0; c->v_curves && i < c->nv_curves; ++i) {
    if (c->v_curves[i]) free_pcurve(&c->v_curves[i]);
  }
  gco_free(c->u_curves);
  gco_free(c->v_curves);
  gco_free(c->u_params);
  gco_free(c->v_params);
  gco_free(c->u_knot_values);
  gco_free(c->u_knot_mults);
  gco_free(c->v_knot_values);
  gco_free(c->v_knot_mults);
  gco_free(c);
  *cache = nullptr;
}

void print_psurface(const PSURFACE* surface) {
  if (!surface) return;
  log_info("----------- GCO PSURFACE OBJECT STRUCTURE -----------\n");
  log_info("psurface  degree u %d,  v %d\n", surface->degree_u, surface->degree_v);
  log_info("psurface  ncols %d,  nrows %d\n", surface->ncols, surface->nrows);
  log_info("psurface  uclosed %d,  vclosed %d\n", surface->uclosed, surface->vclosed);
  log_info("      origin %.9f %.9f %.9f\n", surface->origin[0], surface->origin[1],
           surface->origin[2]);
  for (int r = 0; surface->rows && r < surface->nrows; ++r) {
    log_info("Row %d\n", r);
    for (int c = 0; c < surface->ncols; ++c) {
      const double* p = surface->rows[r][c];
      // The fourth value of a pole is shown only for a rational surface.
      if (surface->rational > 0) {
        log_info("      %d   %.9f %.9f %.9f %f\n", c, p[0], p[1], p[2], p[3]);
      } else {
        log_info("      %d   %.9f %.9f %.9f\n", c, p[0], p[1], p[2]);
      }
    }
  }
  if (surface->form == 'n') {
    print_knot_lines(" \nU knots ", surface->uknots, surface->ncols + surface->degree_u - 1);
    print_knot_lines(" \nV knots ", surface->vknots, surface->nrows + surface->degree_v - 1);
    log_info("\n");
  }
  log_info("---------------------- END ---------------------------\n");
}

// ---- PLANE ---------------------------------------------------------------
PLANE* create_plane(int mode, ...) {
  va_list args;
  va_start(args, mode);
  // make_plane takes the list by reference and has several exits; va_end stays in this function so
  // that it runs after each of them.
  PLANE* plane = make_plane(mode, args);
  va_end(args);
  return plane;
}

bool plane_directions_usable(const PLANE* plane) {
  if (!plane) return false;
  // PLANE holds no pointers, so a plain struct copy is fully independent and the repair cannot
  // reach the caller's record.
  PLANE trial = *plane;
  return repair_plane_directions(&trial);
}

PLANE* copy_plane(PLANE** source) {
  if (record_missing(source)) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_plane");
    return nullptr;
  }
  const PLANE* s = *source;
  // Passing through mode 2500 can also fail: a source whose directions are beyond repair gives
  // null, which plane_directions_usable can tell beforehand.
  return create_plane(PLANE_MODE_VALUES, s->a, s->b, s->c, s->d, s->org, s->uvec, s->vvec);
}

int get_plane_parameter_data(const PLANE* plane, int* nu, double** u, double** u2, int* nv,
                             double** v, double** v2) {
  if (plane == nullptr || !nu || !u || !u2 || !nv || !v || !v2) return -1;
  double* arrays[4] = {};
  for (double*& a : arrays) {
    a = static_cast<double*>(gco_malloc(2 * sizeof(double)));
    if (a == nullptr) {
      // Entries not reached yet are null from the initialiser, so the sweep may cover all four.
      // The caller's outputs are written only after every allocation has succeeded.
      for (double*& made : arrays) gco_free_and_null(made);
      return -1;
    }
  }
  arrays[0][0] = 0.0;
  // A unit direction gives 1, a uvec of length 2 gives 0.5, so the end parameter times the
  // direction is always one unit long.
  arrays[0][1] = 1.0 / vector_length(plane->uvec);
  arrays[2][0] = 0.0;
  arrays[2][1] = 1.0 / vector_length(plane->vvec);
  for (double* second : {arrays[1], arrays[3]}) {
    second[0] = 0.0;
    second[1] = 1.0;
  }
  *nu = 2;
  *u = arrays[0];
  *u2 = arrays[1];
  *nv = 2;
  *v = arrays[2];
  *v2 = arrays[3];
  return 0;
}

void free_plane(PLANE** plane) {
  if (record_missing(plane)) return;
  gco_free_and_null(*plane);
}

// Frees the one block only; arrays owned by a record passed here would be left behind.
void free_plane(void** record) {
  if (record_missing(record)) return;
  gco_free_and_null(*record);
}

void print_plane(const PLANE* plane) {
  if (!plane) return;
  log_info("----------- GCO PLANE OBJECT STRUCTURE -----------\n");
  log_info("<double>\tplane->a\t\t= %f\n", plane->a);
  log_info("<double>\tplane->b\t\t= %f\n", plane->b);
  log_info("<double>\tplane->c\t\t= %f\n", plane->c);
  log_info("<double>\tplane->d\t\t= %f\n", plane->d);
  for (int i = 0; i < 3; ++i) log_info("<double>\tplane->org[%d]\t= %f\n", i, plane->org[i]);
  for (int i = 0; i < 3; ++i) log_info("<double>\tplane->uvec[%d]\t= %f\n", i, plane->uvec[i]);
  for (int i = 0; i < 3; ++i) log_info("<double>\tplane->vvec[%d]\t= %f\n", i, plane->vvec[i]);
  log_info("---------------------------------------------------\n");
}

int rotate_plane(const double m[9], PLANE** plane) {
  if (!m || !plane || !*plane) return -1;
  PLANE* record = *plane;
  auto turn = [m](double v[3]) {
    const double x = v[0], y = v[1], z = v[2];
    // Multiplies v as a row vector. With m = {0, 1, 0, -1, 0, 0, 0, 0, 1}, (1, 0, 0) becomes (0,
    // 1, 0). The old components are saved first because v is overwritten in place.
    for (int j = 0; j < 3; ++j) v[j] = x * m[j] + y * m[3 + j] + z * m[6 + j];
  };
  double normal[3] = {record->a, record->b, record->c};
  turn(normal);
  record->a = normal[0];
  record->b = normal[1];
  record->c = normal[2];
  // org turns about the model origin together with the normal, so for a pure rotation their dot
  // product, and with it d, stays the same.
  turn(record->org);
  turn(record->uvec);
  turn(record->vvec);
  return 0;
}
