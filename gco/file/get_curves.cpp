// Body readers of the curve and surface records.  Each reads the body in the
// layout its writer uses and rebuilds the record through its create
// operation, so a record read back gets the checks and defaults of one made
// by a read leg.  Counts are checked against their 16-bit fields and against
// what remains of the file before anything is allocated from them.
#include <climits>

#include "gco/file/curve_bodies.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// An int read for a signed 16-bit field: a value that does not fit fails
// rather than being cut down.
int to_short_field(int v, short* value, const char* what) {
  // The test runs on the int before the cast, because a cast alone would change the value
  // silently: 32768 fails here, while -32768 and 32767 pass. On failure the target is left as it
  // was.
  if (v < SHRT_MIN || v > SHRT_MAX) {
    log_error("Error - %s %d does not fit in 16 bits\n", what, v);
    return -1;
  }
  *value = static_cast<short>(v);
  return 0;
}

int get_short_field(gco_stream* stream, short* value, const char* what) {
  int v = 0;
  // A read error keeps the stream's own code, whereas a value out of range comes back as -1.
  // Callers that return the result unchanged pass that difference on.
  if (const int r = get_int(stream, &v); r != 0) return r;
  return to_short_field(v, value, what);
}

// N signed 16-bit fields in a row, read as one run.
template <int N>
int get_short_fields(gco_stream* stream, short (&values)[N], const char* what) {
  int v[N];
  // The whole run is taken from the stream before any value is judged, so a misfit in the middle
  // still leaves the stream past all N fields. Values ahead of the misfit have been stored by
  // then, so a caller must not use the array after a failure.
  if (const int r = get_ints(stream, v, N); r != 0) return r;
  for (int k = 0; k < N; ++k)
    if (to_short_field(v[k], &values[k], what) != 0) return -1;
  return 0;
}

// An int read for a 16-bit count or degree: 0 to 32767, and count x
// values_per_item values must still stand in the file.
int to_short_count(const gco_stream* stream, int v, short* value, int values_per_item,
                   const char* what) {
  // A values_per_item of 0 asks nothing of the rest of the file and leaves just the range test.
  // That suits degrees, and counts whose true size is known only as a product. The limit of
  // SHRT_MAX is what makes the cast below lossless.
  if (check_gco_count(stream, v, SHRT_MAX, values_per_item, what) != 0) return -1;
  *value = static_cast<short>(v);
  return 0;
}

int get_short_count(gco_stream* stream, short* value, int values_per_item, const char* what) {
  int v = 0;
  // The value goes through the int first, as the body holds plain ints even for fields that are 16
  // bits wide in the record. When the read fails the target keeps the caller's initial value.
  if (const int r = get_int(stream, &v); r != 0) return r;
  return to_short_count(stream, v, value, values_per_item, what);
}

// Returns -1 so that a reader can log and leave in one statement. It replaces whatever code the
// failing call gave, so readers that must keep that code log by themselves or return it directly.
int failed(const char* message) {
  log_error(own_text, message);
  return -1;
}

// Reads the held record of a generator type.
int get_held(gco_stream* stream, int type, void** record) {
  // The type decides which reader interprets the bytes that follow, so it must be the type stored
  // just ahead of the record. An unlisted type fails with nothing consumed from the stream.
  switch (type) {
    case GCO_POINT:
      return get_curve_body(stream, record, get_point);
    case GCO_CONIC:
      return get_curve_body(stream, record, get_conic);
    case GCO_STRING:
      return get_curve_body(stream, record, get_string);
    case GCO_PCURVE:
      return get_curve_body(stream, record, get_pcurve);
    case GCO_PSURFACE:
      return get_curve_body(stream, record, get_psurface);
    default:
      return -1;
  }
}

// The readers release on success and failure alike, including paths where a generator was never
// read and the pointer is still null, hence the test.
void release_generator(GENERATOR** generator) {
  if (*generator) free_generator(generator);
}

void release_string(STRING** string) {
  if (*string) free_string(string);
}

// A generator that holds its record (a copy that failed leaves it without).
bool complete(const GENERATOR* generator) { return generator && generator->gen_entity; }
}  // namespace

// ---- POINT, CONIC, STRING ------------------------------------------------
int get_point(gco_stream* stream, POINT** point) {
  constexpr const char* message = "Error in creation of point object\n";
  *point = nullptr;
  int version = 0;
  double xyz[3];
  // The short circuit keeps the file order and guarantees that xyz is filled before it is used.
  // The version is read to step past it; no choice here depends on it.
  if (get_int(stream, &version) != 0 || get_point3(stream, xyz) != 0) return failed(message);
  *point = create_point_at(xyz);
  return *point ? 0 : failed(message);
}

int get_conic(gco_stream* stream, CONIC** conic) {
  constexpr const char* message = "Error in creation of conic object\n";
  *conic = nullptr;
  int version = 0, letter = 0;
  double vertex[3], values[5], orient[9];
  // Each step runs only while r is 0, so the first error is the one returned, and without the
  // creation message. That message is kept for a body that was read but gave no conic.
  int r = get_int(stream, &version);
  if (r == 0) r = get_int(stream, &letter);
  if (r == 0) r = get_point3(stream, vertex);
  if (r == 0) r = get_doubles(stream, values, 5);
  if (r == 0) r = get_matrix3x3(stream, orient);
  if (r != 0) return r;
  // The five values stand in one fixed order for all conic letters. An arc uses hmajor, start and
  // end, and a parabola leaves out hminor, yet the unused ones must still be read to keep the
  // stream in step.
  const double theta = values[0], hmajor = values[1], hminor = values[2];
  const double start = values[3], end = values[4];
  switch (letter) {
    case 'a':
      *conic = create_conic(CONIC_MODE_ARC, vertex, hmajor, start, end, orient);
      break;
    case 'e':
    case 'h':
      *conic = create_conic(letter == 'e' ? CONIC_MODE_ELLIPSE : CONIC_MODE_HYPERBOLA, vertex,
                            theta, hmajor, hminor, start, end, orient);
      break;
    case 'p':
      *conic = create_conic(CONIC_MODE_PARABOLA, vertex, theta, hmajor, start, end, orient);
      break;
    default:
      // An unknown letter leaves the result null, which the return below turns into the creation
      // error. By then the whole body has been consumed.
      break;
  }
  return *conic ? 0 : failed(message);
}

int get_string(gco_stream* stream, STRING** string) {
  constexpr const char* message = "Error in creation of string object\n";
  *string = nullptr;
  int version = 0, nsections = 0;
  if (get_int(stream, &version) != 0 || get_int(stream, &nsections) != 0) return failed(message);
  if (nsections < 1) {
    log_error("Error in string read for nsegs %d\n", nsections);
    return failed(message);
  }
  // Four values is the least a section can take: its point count and one point of three
  // coordinates. A count of 100 sections therefore needs at least 400 more values in the file.
  if (check_gco_count(stream, nsections, SHRT_MAX, 4, "string sections") != 0) {
    return failed(message);
  }
  // The points are read straight into the record; a failed read releases it.
  STRING* result = nullptr;
  for (int s = 0; s < nsections; ++s) {
    short npoints = 0;
    // An empty section is refused as well as an unreadable one. Sections read earlier already hang
    // on the result, so it has to be released before leaving.
    if (get_short_count(stream, &npoints, 3, "string points") != 0 || npoints < 1) {
      release_string(&result);
      return failed(message);
    }
    // The first pass hands over a null result, so this call also brings the record into being;
    // later passes extend it. The pointer returned is to the new section's points, which are
    // filled next.
    GCO_XYZ* points = add_string_points(&result, npoints);
    if (!points) return failed(message);
    // The points are filled as one flat run of doubles, which relies on GCO_XYZ being three
    // doubles without padding. With npoints at most 32767, 3 * npoints stays below 98302 and
    // cannot overflow.
    if (get_doubles(stream, &points[0].x, 3 * npoints) != 0) {
      release_string(&result);
      return failed(message);
    }
  }
  *string = result;
  return 0;
}

// ---- PCURVE, COMP_CRV, CST -----------------------------------------------
int get_pcurve(gco_stream* stream, PCURVE** curve) {
  constexpr const char* message = "Error in creation of pcurve object\n";
  *curve = nullptr;
  int head[4];  // version, form, degree, npoints
  if (get_ints(stream, head, 4) != 0) return failed(message);
  const int form = head[1], npoints = head[3];
  short degree = 0;
  // The form letter is settled here because the mode choice further down treats whatever is
  // neither 'n' nor 's' as Bezier. Without this test an unknown letter would be read as that form.
  if (form != 'n' && form != 's' && form != 'z') return failed(message);
  if (to_short_count(stream, head[2], &degree, 0, "pcurve degree") != 0) return failed(message);
  if (npoints < 1) return failed(message);
  // Each pole takes four doubles. The limit of SHRT_MAX also covers the narrowing of npoints in
  // the create call and keeps 4 * npoints well inside an int.
  if (check_gco_count(stream, npoints, SHRT_MAX, 4, "pcurve poles") != 0) return failed(message);
  // The values are read straight into the record; a failed read releases it.
  const int mode = form == 'n' ? PCURVE_MODE_NURBS
                   : form == 's' ? PCURVE_MODE_BSPLINE
                                 : PCURVE_MODE_BEZIER;
  PCURVE* made = create_pcurve_poles(mode, degree, short(npoints));
  if (!made) return failed(message);
  // The pointer is captured by reference, so the lambda frees whatever made refers to at the time
  // of the call, even if adding the knots has changed it in between.
  auto drop = [&made, message] {
    free_pcurve(&made);
    return failed(message);
  };
  if (get_doubles(stream, &made->poles[0][0], 4 * npoints) != 0) return drop();
  if (form == 'n') {
    // For example, 4 poles of degree 3 give 4 + 3 - 1 = 6 knots. Both terms are at most 32767, so
    // the sum fits an int; the check that follows is there to compare it with what the file still
    // holds.
    const int nknots = npoints + degree - 1;
    if (check_gco_count(stream, nknots, INT_MAX, 1, "pcurve knots") != 0) return drop();
    if (!add_pcurve_knots(&made)) return failed(message);
    short flags[5];
    // The order follows the body: knots, origin, trim flag, two extents, then five flags. The
    // knots array exists only after the call above, so that call cannot be moved below this read.
    if (get_doubles(stream, made->knots, nknots) != 0 || get_point3(stream, made->origin) != 0 ||
        get_short_field(stream, &made->trim_flag, "pcurve trim flag") != 0 ||
        get_doubles(stream, made->extents, 2) != 0 ||
        get_short_fields(stream, flags, "pcurve flag") != 0) {
      return drop();
    }
    // The flags were range-checked in a local array, so the record receives them only once all
    // five are good. Their position in the run is their meaning; reordering these lines changes
    // the format that is read.
    made->uniform = flags[0];
    made->rational = flags[1];
    made->extra_flags[0] = flags[2];
    made->extra_flags[1] = flags[3];
    made->extra_flags[2] = flags[4];
  } else if (!add_pcurve_knots(&made)) {
    // The other two forms store nothing after the poles, so the knots get their space here but no
    // values from the stream.
    return failed(message);
  }
  // This comes last for all three forms, when poles and knots are in place, and before the caller
  // sees the record.
  finish_pcurve(made, mode);
  *curve = made;
  return 0;
}

int get_comp_crv(gco_stream* stream, COMP_CRV** curve) {
  *curve = nullptr;
  int version = 0, ncurves = 0;
  if (get_int(stream, &version) != 0 || get_int(stream, &ncurves) != 0 || ncurves < 1) return -1;
  // One curve takes an entry in each of three lists, hence three values per curve. The count stays
  // an int here, so no 16-bit limit applies.
  if (check_gco_count(stream, ncurves, INT_MAX, 3, "comp_crv curves") != 0) return -1;
  int* lists[3];
  for (int*& list : lists) list = static_cast<int*>(gco_malloc(sizeof(int) * ncurves));
  auto release = [&lists] {
    for (int* list : lists) gco_free(list);
  };
  if (!lists[0] || !lists[1] || !lists[2]) {
    release();
    return failed("Memory allocation error\n");
  }
  int closed = 0;
  double tolerance = 0;
  int r = 0;
  for (int* list : lists) {
    // The lists stand one after another, not interleaved: with 2 curves the ints come as two for
    // the first list, two for the second and two for the third. After an error the test on r stops
    // this and the remaining loops.
    for (int i = 0; r == 0 && i < ncurves; ++i) r = get_int(stream, &list[i]);
  }
  if (r == 0) r = get_int(stream, &closed);
  if (r == 0) r = get_double(stream, &tolerance);
  if (r == 0) {
    *curve = create_comp_crv(COMP_CRV_MODE_VALUES, ncurves, lists[0], lists[1], lists[2], closed,
                             tolerance);
    if (!*curve) r = failed("Error in creation of comp_crv object\n");
  }
  // The lists are freed whether or not a curve was made, so the create operation must not keep
  // these pointers.
  release();
  return r;
}

int get_cst(gco_stream* stream, CST** cst) {
  constexpr const char* message = "Error in creation of cst object\n";
  *cst = nullptr;
  int version = 0;
  if (const int r = get_int(stream, &version); r != 0) {
    log_error(own_text, message);
    return r;
  }
  // Zeroed memory matters here: after a failure part way, free_cst is given the record with null
  // pointers and zero counts for whatever was not reached.
  auto* record = static_cast<CST*>(gco_calloc(1, sizeof(CST)));
  if (!record) {
    print_gco_error(GCO_NO_MEMORY, "get_cst");
    return failed(message);
  }
  record->record_type = GCO_CST;
  short count = 0;
  // Five values is the least a point can take: three coordinates, the lock code and the constraint
  // code. A count of 0 is accepted and gives a record without a point block.
  int r = get_short_count(stream, &count, 5, "cst points");
  if (r == 0) r = get_short_field(stream, &record->inv_dir, "cst direction flag");
  if (r == 0 && count > 0) {
    record->cst_pt_blk = static_cast<CST_PT_BLK*>(gco_calloc(count, sizeof(CST_PT_BLK)));
    if (!record->cst_pt_blk) r = -1;
  }
  // The count is stored only once the block is there, so the record never claims points it has no
  // memory for when it is released on failure.
  if (r == 0) record->num_points = count;
  for (int p = 0; r == 0 && p < count; ++p) {
    CST_PT_BLK& block = record->cst_pt_blk[p];
    r = get_point3(stream, block.cst_pt);
    if (r == 0) r = get_short_field(stream, &block.pt_lock_con, "cst lock code");
    if (r == 0) r = get_short_field(stream, &block.constraints, "cst constraint code");
    int vectors = 0, scalars = 0;
    // The constraint code decides how many vectors and scalars follow for this point. If the code
    // could not be read it is still 0 from the allocation, and the tests on r below keep anything
    // more from being read.
    cst_constraint_counts(block.constraints, &vectors, &scalars);
    if (r == 0 && vectors > 0) {
      block.cst_vec = static_cast<CST_VEC*>(gco_calloc(vectors, sizeof(CST_VEC)));
      if (!block.cst_vec) r = -1;
      for (int v = 0; r == 0 && v < vectors; ++v) {
        double ijk[3];
        r = get_point3(stream, ijk);
        block.cst_vec[v] = {ijk[0], ijk[1], ijk[2]};
      }
    }
    if (r == 0 && scalars > 0) {
      block.cst_crv = static_cast<double*>(gco_calloc(1, sizeof(double)));
      r = block.cst_crv ? get_double(stream, block.cst_crv) : -1;
    }
  }
  if (r != 0) {
    // The one cleanup for all failures after the record exists. The code in r is returned rather
    // than the -1 of the shared helper, so a stream error keeps its value.
    free_cst(&record);
    log_error(own_text, message);
    return r;
  }
  *cst = record;
  return 0;
}

// ---- PSURFACE, PLANE -----------------------------------------------------
int get_psurface(gco_stream* stream, PSURFACE** surface) {
  constexpr const char* message = "Error in creation of psurface object\n";
  *surface = nullptr;
  int head[6];  // version, form, degree_u, degree_v, ncols, nrows
  if (get_ints(stream, head, 6) != 0) return failed(message);
  const int form = head[1];
  short degree_u = 0, degree_v = 0, ncols = 0, nrows = 0;
  double aux_value = 0;
  // Tested before the mode is chosen, since that choice takes any letter other than 'n' and 's'
  // for Bezier.
  if (form != 'n' && form != 's' && form != 'z') return failed(message);
  // The four header values are only range-checked here. Rows and columns say nothing about the
  // file separately; their product is measured against it below.
  if (to_short_count(stream, head[2], &degree_u, 0, "psurface u degree") != 0 ||
      to_short_count(stream, head[3], &degree_v, 0, "psurface v degree") != 0 ||
      to_short_count(stream, head[4], &ncols, 0, "psurface columns") != 0 ||
      to_short_count(stream, head[5], &nrows, 0, "psurface rows") != 0 ||
      get_double(stream, &aux_value) != 0) {
    return failed(message);
  }
  // Two counts of at most 32767 multiply to at most 1073676289, which an int holds. The limit of
  // INT_MAX / 4 in the check then keeps 4 * npoles from overflowing. A zero in either direction
  // makes the product 0 and is refused.
  const int npoles = ncols * nrows;
  if (npoles < 1 || check_gco_count(stream, npoles, INT_MAX / 4, 4, "psurface poles") != 0) {
    return failed(message);
  }
  // The values are read straight into the record; a failed read releases it.
  const int mode = form == 'n' ? PSURFACE_MODE_NURBS
                   : form == 's' ? PSURFACE_MODE_BSPLINE
                                 : PSURFACE_MODE_BEZIER;
  PSURFACE* made = create_psurface_poles(mode, degree_u, degree_v, ncols, nrows, aux_value);
  if (!made) return failed(message);
  auto drop = [&made, message] {
    free_psurface(&made);
    return failed(message);
  };
  // Reading through the first element fills the whole net, so the poles of all rows must lie in
  // one unbroken block. A net of 4 columns and 3 rows takes 12 poles, or 48 doubles.
  if (get_doubles(stream, &made->rows[0][0][0], 4 * npoles) != 0) return drop();
  if (form == 'n') {
    // The same rule as for a curve, once per direction: 4 columns of degree 3 give 6 u knots, and
    // 3 rows of degree 2 give 4 v knots.
    const int nuknots = ncols + degree_u - 1, nvknots = nrows + degree_v - 1;
    if (check_gco_count(stream, nuknots, INT_MAX, 1, "psurface u knots") != 0) return drop();
    if (!add_psurface_knots(&made, 'u')) return failed(message);
    if (get_doubles(stream, made->uknots, nuknots) != 0) return drop();
    // The v count is checked only now because the u knots have just used up part of the file; an
    // earlier check would have measured against too much.
    if (check_gco_count(stream, nvknots, INT_MAX, 1, "psurface v knots") != 0) return drop();
    if (!add_psurface_knots(&made, 'v')) return failed(message);
    short flags[7];
    if (get_doubles(stream, made->vknots, nvknots) != 0 || get_point3(stream, made->origin) != 0 ||
        get_short_fields(stream, flags, "psurface flag") != 0) {
      return drop();
    }
    // As with the curve, the place in the run decides which field a flag fills, and none is stored
    // unless all seven fit.
    made->uniform_u = flags[0];
    made->uniform_v = flags[1];
    made->rational = flags[2];
    made->uclosed = flags[3];
    made->vclosed = flags[4];
    made->extra_flags[0] = flags[5];
    made->extra_flags[1] = flags[6];
  }
  *surface = made;
  return 0;
}

int get_plane(gco_stream* stream, PLANE** plane) {
  *plane = nullptr;
  int version = 0;
  double abcd[4], org[3], uvec[3], vvec[3];
  // A read error is passed on as it is and without a message; only a plane that cannot be made
  // from good values logs one.
  int r = get_int(stream, &version);
  if (r == 0) r = get_doubles(stream, abcd, 4);
  if (r == 0) r = get_point3(stream, org);
  if (r == 0) r = get_point3(stream, uvec);
  if (r == 0) r = get_point3(stream, vvec);
  if (r != 0) return r;
  *plane = create_plane(PLANE_MODE_VALUES, abcd[0], abcd[1], abcd[2], abcd[3], org, uvec, vvec);
  return *plane ? 0 : failed("Error in creation of plane object\n");
}

// ---- GENERATOR and the swept and ruled surfaces --------------------------
int get_generator(gco_stream* stream, GENERATOR** generator) {
  constexpr const char* message = "Error in creation of generator object\n";
  *generator = nullptr;
  int version = 0, type = 0;
  if (get_int(stream, &version) != 0 || get_int(stream, &type) != 0) return failed(message);
  // Unsupported types are turned away before any byte of the held record is read. The type then
  // serves three times below, for reading, copying and freeing, and must stay the same.
  if (!generator_type_supported(type)) return failed(message);
  void* held = nullptr;
  if (get_held(stream, type, &held) != 0) return failed(message);
  GENERATOR* made = create_generator(GENERATOR_MODE_COPY, type, &held);
  // The generator was made in copy mode, so the record read from the file is still owned here and
  // is released whether or not the copy worked.
  free_generator_entity(type, &held);
  // Both outcomes count as failure: no generator at all, or one without its record. In the second
  // case the shell still has to be freed.
  if (!made || !made->gen_entity) {
    release_generator(&made);
    return failed(message);
  }
  *generator = made;
  return 0;
}

int get_tcylinder(gco_stream* stream, TCYLINDER** surface) {
  *surface = nullptr;
  int version = 0;
  double bounds[2];
  GENERATOR* directrix = nullptr;
  GENERATOR* generator = nullptr;
  // The chain stops at the first failure, so the order of the terms is the order of the body, and
  // a generator that was not reached stays null for the release below.
  bool ok = get_int(stream, &version) == 0 && get_doubles(stream, bounds, 2) == 0 &&
            get_generator(stream, &directrix) == 0 && get_generator(stream, &generator) == 0;
  if (ok) {
    *surface = create_tcylinder(TCYLINDER_MODE_VALUES, bounds[0], bounds[1],
                                int(directrix->gen_type), &directrix->gen_entity,
                                int(generator->gen_type), &generator->gen_entity);
    // A surface can come back with a generator whose record was not copied, so having a pointer is
    // not enough. An incomplete one is freed and reported as a failure.
    ok = *surface && complete((*surface)->directrix) && complete((*surface)->generator);
    if (!ok && *surface) free_tcylinder(surface);
  }
  // These are the reader's own generators, released on success too, so the finished surface must
  // hold copies and not these records.
  release_generator(&directrix);
  release_generator(&generator);
  return ok ? 0 : failed("Error in creation of tcylinder object\n");
}

int get_srevolution(gco_stream* stream, SREVOLUTION** surface) {
  *surface = nullptr;
  int version = 0;
  double angles[2];
  STRING* axis = nullptr;
  GENERATOR* generator = nullptr;
  // The axis stands before the two angles and the generator after them, which differs from the
  // argument order of the create call.
  bool ok = get_int(stream, &version) == 0 && get_string(stream, &axis) == 0 &&
            get_doubles(stream, angles, 2) == 0 && get_generator(stream, &generator) == 0;
  if (ok) {
    *surface = create_srevolution(SREVOLUTION_MODE_VALUES, angles[0], angles[1], &axis, &generator);
    ok = *surface && (*surface)->axis && complete((*surface)->generator);
    if (!ok && *surface) free_srevolution(surface);
  }
  release_string(&axis);
  release_generator(&generator);
  return ok ? 0 : failed("Error in creation of srevolution object\n");
}

int get_rsurface(gco_stream* stream, RSURFACE** surface) {
  *surface = nullptr;
  int version = 0, jdir = 0, pform = 0;
  double range[2];
  STRING* point_string = nullptr;
  GENERATOR* first = nullptr;
  GENERATOR* second = nullptr;
  bool ok = get_int(stream, &version) == 0 && get_int(stream, &jdir) == 0 &&
            get_int(stream, &pform) == 0 && get_doubles(stream, range, 2) == 0 &&
            get_string(stream, &point_string) == 0 && get_generator(stream, &first) == 0 &&
            get_generator(stream, &second) == 0;
  if (ok) {
    *surface = create_rsurface(RSURFACE_MODE_VALUES, jdir, pform, range[0], range[1],
                               &point_string, &first, &second);
    // The tests go from the outside in, so the curves array is known to exist before its two
    // entries are looked at. Missing any one part discards the surface.
    ok = *surface && (*surface)->point_string && (*surface)->curves &&
         complete((*surface)->curves[0]) && complete((*surface)->curves[1]);
    if (!ok && *surface) free_rsurface(surface);
  }
  // Reached on success and on failure alike, because the surface was built from these three
  // records without taking them over.
  release_string(&point_string);
  release_generator(&first);
  release_generator(&second);
  return ok ? 0 : failed("Error in creation of rsurface object\n");
}
