// The POINT, CONIC and STRING records: creation in every mode, modification
// of strings, deep copies, release and dumps, and the axis system helper
// that gives a conic its orientation.
#include "gco/records/point_conic_string.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/record_args.h"
#include "math/conic_axes.h"
#include "math/vectors.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// One full turn in radians, the end angle of the default unit circle.
constexpr double kTwoPi = 6.283185307179586;
// Point and section counts are stored as shorts, so every count is held to this limit before it is
// narrowed.
constexpr int kMaxShort = 32767;

// ---- POINT ---------------------------------------------------------------
POINT* new_point() {
  // The zero fill already gives (0, 0, 0), so modes -1 and 0 have nothing more to set.
  auto* point = static_cast<POINT*>(gco_calloc(1, sizeof(POINT)));
  if (!point) {
    print_gco_error(GCO_NO_MEMORY, "create_point");
    return nullptr;
  }
  point->record_type = GCO_POINT;
  return point;
}

// A null address is reported but is no failure of the creation: the point keeps its zero
// coordinates and both callers still return it.
void set_point_at(POINT* point, const double* xyz) {
  if (!xyz) {
    print_gco_error(GCO_NULL_POINTER, "create_point");
    return;
  }
  point->x = xyz[0];
  point->y = xyz[1];
  point->z = xyz[2];
}

// The list is taken by reference and only read here; create_point starts and ends it. A null
// result comes only from the allocation.
POINT* make_point(int mode, va_list& args) {
  POINT* point = new_point();
  if (!point) return nullptr;
  switch (mode) {
    case -1:
    case 0:
      break;
    case POINT_MODE_VALUES:
      // One statement per value fixes the reading order. As arguments of a single call the three
      // reads could happen in any order.
      point->x = va_arg(args, double);
      point->y = va_arg(args, double);
      point->z = va_arg(args, double);
      break;
    case POINT_MODE_ADDRESS:
      set_point_at(point, va_arg(args, const double*));
      break;
    default:
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_point");
      break;
  }
  return point;
}

// ---- CONIC ---------------------------------------------------------------
// Takes the nine orientation values row by row; a value of magnitude 1e-15
// or less stays 0.
void take_orientation(const double* values, double orient[3][3]) {
  for (int i = 0; i < 9; ++i) {
    // Skipped values are not written, so orient must be zero-filled on entry. A NaN fails the
    // comparison and is left as 0 too. Value 5 lands in row 1, column 2.
    if (std::fabs(values[i]) > 1e-15) orient[i / 3][i % 3] = values[i];
  }
}

// Fills a zeroed record by mode, then sends every mode through the same orthonormalisation at the
// end. The record owns no other allocation, so a plain gco_free undoes it at any step.
CONIC* make_conic(int mode, va_list& args) {
  constexpr const char* name = "create_conic";
  auto* conic = static_cast<CONIC*>(gco_calloc(1, sizeof(CONIC)));
  if (!conic) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  conic->record_type = GCO_CONIC;
  // Sets the diagonal alone; the other six values are 0 from the allocation.
  auto identity = [conic] {
    for (int i = 0; i < 3; ++i) conic->orient[i][i] = 1.0;
  };
  switch (mode) {
    case -1:
      conic->type = 'a';
      conic->hmajor = 1.0;
      conic->end_angle = kTwoPi;
      identity();
      break;
    case 0:
      // Even an empty record needs real axes, or the orthonormalisation below would reject it.
      identity();
      break;
    case CONIC_MODE_ARC:
    case CONIC_MODE_ELLIPSE:
    case CONIC_MODE_HYPERBOLA:
    case CONIC_MODE_PARABOLA: {
      // The reads must follow the caller's argument order exactly: vertex, theta, hmajor, hminor,
      // start, end, orientation. Theta is passed for all but the arc, hminor for the ellipse and
      // hyperbola. An arc therefore takes five values and an ellipse seven; reading one that was
      // not passed would shift all that follow.
      const double* vertex = va_arg(args, const double*);
      const bool with_theta = mode != CONIC_MODE_ARC;
      const bool with_minor = mode == CONIC_MODE_ELLIPSE || mode == CONIC_MODE_HYPERBOLA;
      conic->theta = with_theta ? va_arg(args, double) : 0.0;
      conic->hmajor = va_arg(args, double);
      conic->hminor = with_minor ? va_arg(args, double) : 0.0;
      conic->start_angle = va_arg(args, double);
      conic->end_angle = va_arg(args, double);
      const double* orient = va_arg(args, const double*);
      // The vertex is not dereferenced until both addresses have been checked.
      if (!vertex || !orient) {
        print_gco_error(GCO_NULL_POINTER, name);
        gco_free(conic);
        return nullptr;
      }
      // copy_conic picks the create mode from this letter, so the two mappings must stay in step.
      conic->type = mode == CONIC_MODE_ARC       ? 'a'
                    : mode == CONIC_MODE_ELLIPSE ? 'e'
                    : mode == CONIC_MODE_HYPERBOLA ? 'h'
                                                   : 'p';
      conic->vertex = {vertex[0], vertex[1], vertex[2]};
      take_orientation(orient, conic->orient);
      break;
    }
    default:
      // The orientation stays all zeros and cannot be made orthonormal.
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
      break;
  }
  if (orthonormalise_conic_axes(conic->orient) != 0) {
    gco_free(conic);
    return nullptr;
  }
  // The tiny-value rule once more on the result, so that a conic made from
  // a conic's own orientation keeps it bit for bit.
  for (auto& row : conic->orient)
    for (double& v : row)
      if (std::fabs(v) <= 1e-15) v = 0.0;
  return conic;
}

// ---- STRING --------------------------------------------------------------
void drop_sections(STRING* string) {
  // Frees each point array before the section array that holds its address. The record is left
  // valid with no sections, ready for another append or for release.
  for (int i = 0; i < string->nsections; ++i) gco_free(string->sections[i].points);
  gco_free_and_null(string->sections);
  string->nsections = 0;
}

// Appends a section of count points, unfilled.  Nothing changes when an
// allocation fails; the section's points, or null with the error code in
// *failure.
GCO_XYZ* open_section(STRING* string, int count, int* failure) {
  // nsections is a short, so one more section would not fit the count.
  if (string->nsections >= kMaxShort) {
    *failure = GCO_BAD_CREATE_ARGUMENT;
    return nullptr;
  }
  // The points come first because they are easy to give back: if growing the section array then
  // fails, freeing them restores the earlier state.
  auto* points = static_cast<GCO_XYZ*>(gco_malloc(sizeof(GCO_XYZ) * count));
  if (!points) {
    *failure = GCO_NO_MEMORY;
    return nullptr;
  }
  // The result goes to a local so that string->sections keeps the old array if this fails. For a
  // first section the old pointer is null and the call has to allocate afresh.
  auto* sections = static_cast<STRING_SECTION*>(
      gco_realloc(string->sections, sizeof(STRING_SECTION) * (string->nsections + 1)));
  if (!sections) {
    gco_free(points);
    *failure = GCO_NO_MEMORY;
    return nullptr;
  }
  string->sections = sections;
  // The cast keeps the value because callers pass either 2 or a count already checked against
  // kMaxShort.
  string->sections[string->nsections].npoints = static_cast<short>(count);
  string->sections[string->nsections].points = points;
  // Raised last, once the new slot holds its count and address, so loops over nsections meet
  // filled slots only.
  ++string->nsections;
  return points;
}

// Appends a section of count points copied from 3 x count doubles.  Nothing
// changes when an allocation fails; returns the error code or 0.
int append_section(STRING* string, int count, const double* xyz) {
  int failure = 0;
  GCO_XYZ* points = open_section(string, count, &failure);
  // GCO_XYZ is three doubles in a row, so flat coordinates copy straight in: 2 points take 6
  // doubles.
  if (points) std::memcpy(points, xyz, sizeof(GCO_XYZ) * count);
  return failure;
}

// modify_string's append of a section of count points, unfilled: its
// points, or null (reported, the record as it was).
GCO_XYZ* append_reported(STRING* string, int count) {
  constexpr const char* name = "modify_string";
  if (count < 1 || count > kMaxShort) {
    print_gco_error(GCO_BAD_MODIFY_ARGUMENT, name);
    return nullptr;
  }
  int failure = 0;
  GCO_XYZ* points = open_section(string, count, &failure);
  if (failure == GCO_NO_MEMORY) print_gco_error(GCO_NO_MEMORY, name);
  // open_section reports a full section list with the creation code; modification has its own code
  // for a bad argument.
  if (failure == GCO_BAD_CREATE_ARGUMENT) print_gco_error(GCO_BAD_MODIFY_ARGUMENT, name);
  return points;
}

// The zero fill gives no sections and a null array, the state open_section and drop_sections
// expect of an empty string.
STRING* new_string() {
  auto* string = static_cast<STRING*>(gco_calloc(1, sizeof(STRING)));
  if (!string) {
    print_gco_error(GCO_NO_MEMORY, "create_string");
    return nullptr;
  }
  string->record_type = GCO_STRING;
  return string;
}

// The common way out for a creation that cannot go on: reports the code, releases what was built
// so far and returns null, so callers can return its result directly.
STRING* fail_string(STRING* string, int code) {
  print_gco_error(code, "create_string");
  drop_sections(string);
  gco_free(string);
  return nullptr;
}

// Works through the items as a small command list, each appending one section to the same record.
// On failure the sections from earlier items go too, so a caller gets a complete string or null.
STRING* make_string(int item, va_list& args) {
  STRING* string = new_string();
  if (!string) return nullptr;
  // The first code is the named parameter and later ones come from the list. For 302, six doubles,
  // 304, the first pass appends a line and the second returns the string.
  for (int code = item;; code = va_arg(args, int)) {
    int failure = 0;
    switch (code) {
      case -1: {
        static const double line[6] = {0, 0, 0, 1, 1, 1};
        // Items -1 and 0 end the list and override it: sections appended by earlier items are
        // discarded first.
        drop_sections(string);
        failure = append_section(string, 2, line);
        if (failure) return fail_string(string, failure);
        return string;
      }
      case 0:
        drop_sections(string);
        return string;
      case STRING_ITEM_POINTS: {
        const int count = va_arg(args, int);
        // Checked before the count sizes the buffer. At the limit the buffer holds 98301 doubles,
        // well inside an int.
        if (count < 1 || count > kMaxShort) return fail_string(string, GCO_BAD_CREATE_ARGUMENT);
        std::vector<double> xyz(3 * count);
        for (double& v : xyz) v = va_arg(args, double);
        failure = append_section(string, count, xyz.data());
        break;
      }
      case STRING_ITEM_POINTS_ADDRESS: {
        const int count = va_arg(args, int);
        // Count and address are both read before either is checked. When both are bad, the null
        // address is the one reported.
        const double* xyz = va_arg(args, const double*);
        if (!xyz) return fail_string(string, GCO_NULL_POINTER);
        if (count < 1 || count > kMaxShort) return fail_string(string, GCO_BAD_CREATE_ARGUMENT);
        failure = append_section(string, count, xyz);
        break;
      }
      case STRING_ITEM_LINE: {
        double xyz[6];
        for (double& v : xyz) v = va_arg(args, double);
        failure = append_section(string, 2, xyz);
        break;
      }
      case STRING_ITEM_LINE_ADDRESS: {
        const double* xyz = va_arg(args, const double*);
        if (!xyz) return fail_string(string, GCO_NULL_POINTER);
        failure = append_section(string, 2, xyz);
        break;
      }
      case STRING_ITEM_END:
        return string;
      default:
        print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_string");
        break;
    }
    // Allocation failures and a full section list from the appending items end here; 0 means the
    // section was added and the next item is read.
    if (failure) return fail_string(string, failure);
  }
}

// The points of a section as the flat doubles the create items take.
const double* section_xyz(const STRING_SECTION& section) {
  // Null points give a null address, which the create and append items report instead of reading.
  return section.points ? &section.points[0].x : nullptr;
}

void print_coordinates_line(int index, const GCO_XYZ& p) {
  log_info("      %d   %.8f %.8f %.8f\n", index, p.x, p.y, p.z);
}
}  // namespace

// ---- POINT ---------------------------------------------------------------
POINT* create_point(int mode, ...) {
  va_list args;
  va_start(args, mode);
  POINT* point = make_point(mode, args);
  va_end(args);
  return point;
}

POINT* create_point_at(const double* xyz) {
  POINT* point = new_point();
  if (point) set_point_at(point, xyz);
  return point;
}

POINT* vx_copy_point(POINT** source) {
  if (check_gco_pointer(GCO_POINT, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "vx_copy_point");
    return nullptr;
  }
  // Copying by value needs no address, so a null result here can only be a failed allocation,
  // reported under both names.
  POINT* copy = create_point(POINT_MODE_VALUES, (*source)->x, (*source)->y, (*source)->z);
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "vx_copy_point");
  return copy;
}

void free_point(POINT** point) {
  if (check_gco_pointer(GCO_POINT, point) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_point");
    return;
  }
  gco_free_and_null(*point);
}

void print_point(const POINT* point) {
  if (!point) return;
  log_info("----------- GCO POINT OBJECT STRUCTURE -----------\n");
  log_info("<int>\tpoint->x\t\t= %f\n", point->x);
  log_info("<int>\tpoint->y\t\t= %f\n", point->y);
  log_info("<int>\tpoint->z\t\t= %f\n", point->z);
  log_info("---------------------------------------------------\n");
}

// ---- CONIC ---------------------------------------------------------------
CONIC* create_conic(int mode, ...) {
  va_list args;
  va_start(args, mode);
  CONIC* conic = make_conic(mode, args);
  va_end(args);
  return conic;
}

// Rebuilds the conic from its values through create_conic, so a source whose orientation cannot be
// made orthonormal gives no copy.
CONIC* copy_conic(CONIC** source) {
  constexpr const char* name = "copy_conic";
  if (check_gco_pointer(GCO_CONIC, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const CONIC* s = *source;
  // A result of 0 marks an empty record. Its copy is a fresh empty record with identity axes, not
  // a transfer of its fields.
  if (check_null_structure(GCO_CONIC, source) == 0) {
    CONIC* copy = create_conic(0);
    if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return copy;
  }
  const double vertex[3] = {s->vertex.x, s->vertex.y, s->vertex.z};
  const double* orient = &s->orient[0][0];
  CONIC* copy = nullptr;
  switch (s->type) {
    case 'a':
      // The arguments must match the order make_conic reads them in, and the compiler cannot check
      // a variable list. The arc passes neither theta nor hminor.
      copy = create_conic(CONIC_MODE_ARC, vertex, s->hmajor, s->start_angle, s->end_angle, orient);
      break;
    case 'e':
    case 'h':
      copy = create_conic(s->type == 'e' ? CONIC_MODE_ELLIPSE : CONIC_MODE_HYPERBOLA, vertex,
                          s->theta, s->hmajor, s->hminor, s->start_angle, s->end_angle, orient);
      break;
    case 'p':
      copy = create_conic(CONIC_MODE_PARABOLA, vertex, s->theta, s->hmajor, s->start_angle,
                          s->end_angle, orient);
      break;
    default:
      print_gco_error(GCO_BAD_COPY_ARGUMENT, name);
      return nullptr;
  }
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

bool conic_orientation_usable(const CONIC* conic) {
  if (!conic) return false;
  // A scratch matrix keeps the conic unchanged, and it must start at zero because take_orientation
  // skips tiny values.
  double orient[3][3] = {};
  take_orientation(&conic->orient[0][0], orient);
  return orthonormalise_conic_axes(orient) == 0;
}

void free_conic(CONIC** conic) {
  if (check_gco_pointer(GCO_CONIC, conic) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_conic");
    return;
  }
  gco_free_and_null(*conic);
}

void print_conic(const CONIC* conic) {
  if (!conic) return;
  log_info("----------- GCO CONIC OBJECT STRUCTURE -----------\n");
  log_info("<char>\t\t conic->type = '%c'\n", conic->type);
  const struct {
    const char* name;
    double value;
  } values[] = {
      {"vertex.x", conic->vertex.x},       {"vertex.y", conic->vertex.y},
      {"vertex.z", conic->vertex.z},       {"theta", conic->theta},
      {"hmajor", conic->hmajor},           {"hminor", conic->hminor},
      {"start_angle", conic->start_angle}, {"end_angle", conic->end_angle},
  };
  for (const auto& v : values) log_info("<double>\t conic->%s = %.8f\n", v.name, v.value);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      log_info("<double>\t conic->orient[%d][%d] = %.8f\n", i, j, conic->orient[i][j]);
    }
  }
  log_info("---------------------- END ---------------------------\n");
}

// Example: x_axis (0, 2, 0) and y_direction (-1, 1, 0) give X = (0, 1, 0), Z = (0, 0, 1) and Y =
// (-1, 0, 0); the point (4, 5, 6) then has local coordinates (5, -4, 6).
int make_axis_system(const double p[3], double x_axis[3], double y_direction[3],
                     double local[3], double orient[3][3]) {
  if (normalise_vector(x_axis) != 0) return -1;
  double z[3], y[3];
  // Fails when the two directions are too nearly parallel to define a plane. By then x_axis has
  // already been normalised, while y_direction, local and orient are untouched.
  if (cross_product_tol(x_axis, y_direction, z, 1e-9) != 0) return -1;
  // Y is rebuilt from Z and X, so the given direction need not be perpendicular to X; it only has
  // to pick the plane and the side.
  if (cross_product_tol(z, x_axis, y, 1e-9) != 0) return -1;
  for (int i = 0; i < 3; ++i) {
    y_direction[i] = y[i];
    orient[i][0] = x_axis[i];
    orient[i][1] = y[i];
    orient[i][2] = z[i];
  }
  // Dot products with the unit axes apply the transpose of orient, which is its inverse here, so
  // orient times local gives p back.
  local[0] = vector_dot(p, x_axis);
  local[1] = vector_dot(p, y);
  local[2] = vector_dot(p, z);
  return 0;
}

// ---- STRING --------------------------------------------------------------
STRING* create_string(int item, ...) {
  va_list args;
  va_start(args, item);
  STRING* string = make_string(item, args);
  va_end(args);
  return string;
}

STRING* modify_string(STRING** string, int mode, ...) {
  constexpr const char* name = "modify_string";
  va_list args;
  va_start(args, mode);
  // Starts as the current record, so each failing path returns the string the caller already had.
  STRING* result = string ? *string : nullptr;
  if (mode == STRING_MODIFY_APPEND) {
    const int count = va_arg(args, int);
    const double* xyz = va_arg(args, const double*);
    // With no record to extend, an append does nothing, reports nothing and returns null.
    if (result) {
      if (!xyz) {
        print_gco_error(GCO_NULL_POINTER, name);
      } else if (GCO_XYZ* points = append_reported(result, count)) {
        std::memcpy(points, xyz, sizeof(GCO_XYZ) * count);
      }
    }
  } else if (mode == STRING_MODIFY_REPLACE) {
    STRING** source = va_arg(args, STRING**);
    if (check_gco_pointer(GCO_STRING, source) != 0) {
      print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    } else if (!string) {
      print_gco_error(GCO_NULL_POINTER, name);
    } else {
      // Copy before releasing, so that a record replaced by itself survives.
      STRING* copy = copy_string(source);
      if (!copy) {
        print_gco_error(GCO_BAD_OBJECT_TYPE, name);
      } else {
        // The target may be empty, in which case the copy is simply stored. If source and string
        // are the same address, this release also nulls *source, which is no longer needed.
        if (*string) free_string(string);
        *string = copy;
        result = copy;
      }
    }
  } else {
    print_gco_error(GCO_BAD_MODIFY_ARGUMENT, name);
  }
  va_end(args);
  return result;
}

GCO_XYZ* add_string_points(STRING** string, int count) {
  if (*string) {
    GCO_XYZ* points = append_reported(*string, count);
    // Unlike modify_string, a failed append here releases the whole string, earlier sections
    // included, so the caller has nothing left to free.
    if (!points) free_string(string);
    return points;
  }
  STRING* made = new_string();
  if (!made) return nullptr;
  // A bad count on a new record is reported as a creation error, on an existing one as a
  // modification error.
  int failure = count < 1 || count > kMaxShort ? GCO_BAD_CREATE_ARGUMENT : 0;
  GCO_XYZ* points = failure ? nullptr : open_section(made, count, &failure);
  if (!points) {
    // The new record has no sections yet, so this reports the code and frees the record alone;
    // *string stays null.
    fail_string(made, failure);
    return nullptr;
  }
  *string = made;
  return points;
}

STRING* copy_string(STRING** source) {
  constexpr const char* name = "copy_string";
  if (check_gco_pointer(GCO_STRING, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const STRING* s = *source;
  // A string without sections has no first section to create from, so it is copied as an empty
  // record.
  if (check_null_structure(GCO_STRING, source) == 0 || s->nsections < 1 || !s->sections) {
    STRING* copy = create_string(0);
    if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return copy;
  }
  // The first section goes through creation and the rest through appending, so each copied section
  // gets its own point array and the count checks apply again.
  STRING* copy = create_string(STRING_ITEM_POINTS_ADDRESS, int(s->sections[0].npoints),
                               section_xyz(s->sections[0]), STRING_ITEM_END);
  for (int i = 1; copy && i < s->nsections; ++i) {
    // modify_string returns the same pointer whether or not it appended, so the section count is
    // the sign of success.
    const short before = copy->nsections;
    modify_string(&copy, STRING_MODIFY_APPEND, int(s->sections[i].npoints),
                  section_xyz(s->sections[i]));
    // A partial copy is dropped. The release nulls copy, which ends the loop and leads to the
    // report below.
    if (copy->nsections != before + 1) free_string(&copy);
  }
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

void free_string(STRING** string) {
  if (check_gco_pointer(GCO_STRING, string) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_string");
    return;
  }
  // The sections must go first, since they can be reached only through the record.
  drop_sections(*string);
  gco_free_and_null(*string);
}

void print_string(const STRING* string) {
  if (!string) return;
  log_info("----------- GCO STRING OBJECT STRUCTURE -----------\n");
  log_info("number of sections %d\n", string->nsections);
  for (int s = 0; string->sections && s < string->nsections; ++s) {
    // A single polyline is printed without a heading; several are numbered from 1.
    if (string->nsections > 1) log_info("Segment %d\n", s + 1);
    const STRING_SECTION& section = string->sections[s];
    for (int i = 0; section.points && i < section.npoints; ++i) {
      print_coordinates_line(i + 1, section.points[i]);
    }
    log_info(" \n");
  }
  log_info("---------------------- END ---------------------------\n");
}

// Overwrites one existing point in place and allocates nothing. With sections of 4 and 3 points,
// end 1 writes point index 2 of section index 1; with a single point in all, both ends are that
// point.
int set_string_point(STRING* string, const double point[3], int end) {
  if (!string || string->nsections < 1 || !string->sections) return -1;
  STRING_SECTION* section = nullptr;
  int index = 0;
  if (end == 0) {
    section = &string->sections[0];
  } else if (end == 1) {
    section = &string->sections[string->nsections - 1];
    index = section->npoints - 1;
  } else {
    return -1;
  }
  // Also covers an empty last section, where index would be -1: the return comes before it is
  // used.
  if (!section->points || section->npoints < 1) return -1;
  section->points[index] = {point[0], point[1], point[2]};
  return 0;
}
