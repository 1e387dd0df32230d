// Sketch, constraint and expression records: create, copy and free, and the
// name tables of constraint kinds, vertex types and help types.  The .gco
// body writers and readers are in gco/file/.
#include "gco/records/sketch_records.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/record_arrays.h"
#include "runtime/core/gco_error.h"

// Holds the name tables and manages the memory of sketch, constraint and expression records. Every
// create function starts from a zeroed record, returns it unfilled for modes 0 and -1, reports an
// unknown mode but still returns the record, and in the full mode checks its pointers before
// copying anything. The copy functions check the record type and hand the source's fields to the
// matching create function, so a copy owns its own lists, geometries and text. Partly built
// sketches and constraints are released by the ordinary free functions, which works because fields
// not reached yet are null.
const char* const constraint_kind_names[CONSTRAINT_KIND_COUNT] = {
    "CONS_NONE",          "CONS_FIXED",          "CONS_HORIZONTAL",
    "CONS_VERTICAL",      "CONS_PARALLEL",       "CONS_PERPENDICULAR",
    "CONS_COLLINEAR",     "CONS_EQUAL_LENGTH",   "CONS_EQUAL_RADIUS",
    "CONS_CONSTANT_LENGTH", "CONS_CONSTANT_ANGLE", "CONS_COINCIDENT",
    "CONS_CONCENTRIC",    "CONS_MIRROR",         "CONS_POINT_ON_CURVE",
    "CONS_MIDPOINT",      "CONS_TANGENT",        "CONS_POINT_ON_STRING",
    "CONS_SLOPE",         "CONS_UNIFORM_SCALED", "CONS_NON_UNIFORM_SCALED",
    "CONS_ASSOC_TRIM",    "CONS_ASSOC_OFFSET",
};

// The array size comes from the constant, not from the list: with fewer names than
// VERTEX_TYPE_COUNT the code still compiles and the last entries are null.
const char* const vertex_type_names[VERTEX_TYPE_COUNT] = {
    "VERTEX_NONE",   "VERTEX_START_",           "VERTEX_END",
    "VERTEX_CENTRE", "VERTEX_SPLINE_DEF_POINT", "VERTEX_ANCHOR",
};

const char* const help_type_names[HELP_TYPE_COUNT] = {
    "No help data",
    "Help point",
    "Help parameter",
};

namespace {
// Three triples: (0, 0, 0), (1, 0, 0) and (0, 1, 0). create_sketch copies sizeof cpln bytes from
// here, so the table must not be shorter than that field.
constexpr double MAIN_PLANE[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

bool empty_mode(int mode) { return mode == 0 || mode == -1; }

// Copies one id list of a sketch: a count below 1 leaves the list null and
// the count 0.  false when the allocation fails.
bool copy_list(int count, const int* ids, int* out_count, int** out_ids) {
  *out_count = 0;
  *out_ids = nullptr;
  // A negative count stops here too, before the cast to size_t would turn it into a huge one.
  if (count < 1) return true;
  *out_ids = gco_copy_array(ids, static_cast<std::size_t>(count));
  // The count is still 0 at this point, so a failed list never claims entries it does not have.
  if (!*out_ids) return false;
  *out_count = count;
  return true;
}
}  // namespace

// ---------------------------------------------------------------- SKETCH

SKETCH* create_sketch(int mode, const double* cpln, int no_of_prims, const int* prim_ids,
                      int no_of_geoms, const int* geom_ids, int no_of_dim2s,
                      const int* dim2_ids, const int* exp_ids, int no_of_cons,
                      const int* con_ids) {
  static const char name[] = "create_sketch";
  auto* sketch = static_cast<SKETCH*>(gco_calloc(1, sizeof(SKETCH)));
  if (!sketch) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  sketch->record_type = GCO_SKETCH;
  // Set before the mode is examined, so an empty sketch and one returned for an unknown mode have
  // a plane as well.
  std::memcpy(sketch->cpln, MAIN_PLANE, sizeof sketch->cpln);
  if (empty_mode(mode)) return sketch;
  if (mode != CREATE_SKETCH_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return sketch;
  }
  // A null list is accepted when its count is 0. The test matters because gco_copy_array would
  // answer a null source with a list of zeros instead of failing. dim2_ids and exp_ids run in
  // parallel under one count, so both are required.
  if (!cpln || (no_of_prims > 0 && !prim_ids) || (no_of_geoms > 0 && !geom_ids) ||
      (no_of_dim2s > 0 && (!dim2_ids || !exp_ids)) || (no_of_cons > 0 && !con_ids)) {
    gco_free(sketch);
    print_gco_error(GCO_NULL_POINTER, name);
    return nullptr;
  }
  std::memcpy(sketch->cpln, cpln, sizeof sketch->cpln);
  // Takes the count that copy_list writes for exp_ids; the record keeps a single count for the two
  // parallel lists.
  int dim2s = 0;
  // The chain stops at the first failed list. The lists after it remain null, so free_sketch can
  // release what was made up to then.
  const bool copied = copy_list(no_of_prims, prim_ids, &sketch->no_of_prims, &sketch->prim_ids) &&
                      copy_list(no_of_geoms, geom_ids, &sketch->no_of_geoms, &sketch->geom_ids) &&
                      copy_list(no_of_dim2s, dim2_ids, &sketch->no_of_dim2s, &sketch->dim2_ids) &&
                      copy_list(no_of_dim2s, exp_ids, &dim2s, &sketch->exp_ids) &&
                      copy_list(no_of_cons, con_ids, &sketch->no_of_cons, &sketch->con_ids);
  if (!copied) {
    free_sketch(&sketch);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  return sketch;
}

SKETCH* copy_sketch(SKETCH** record) {
  const SKETCH* s = record ? *record : nullptr;
  if (!s || s->record_type != GCO_SKETCH) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_sketch");
    return nullptr;
  }
  // A failure inside is reported under the name create_sketch, and the null is passed on without a
  // second report.
  return create_sketch(CREATE_SKETCH_FULL, s->cpln, s->no_of_prims, s->prim_ids, s->no_of_geoms,
                       s->geom_ids, s->no_of_dim2s, s->dim2_ids, s->exp_ids, s->no_of_cons,
                       s->con_ids);
}

void free_sketch(SKETCH** record) {
  if (!record || !*record) return;
  SKETCH* sketch = *record;
  // The lists go first because their pointers live in the record. The last call works through
  // *record, which also clears the caller's pointer.
  gco_free_and_null(sketch->prim_ids);
  gco_free_and_null(sketch->geom_ids);
  gco_free_and_null(sketch->dim2_ids);
  gco_free_and_null(sketch->exp_ids);
  gco_free_and_null(sketch->con_ids);
  gco_free_and_null(*record);
}

// ------------------------------------------------------------ CONSTRAINT

Constraint_geometry* create_constraint_geometry(int mode, int geom_id, int vertex_type,
                                                int vertex_index, int use_help,
                                                const double* help_point, double help_parm) {
  static const char name[] = "create_constraint_geometry";
  auto* geometry = static_cast<Constraint_geometry*>(gco_calloc(1, sizeof(Constraint_geometry)));
  if (!geometry) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  if (empty_mode(mode)) return geometry;
  if (mode != CREATE_CONSTRAINT_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return geometry;
  }
  // The help point is required whatever use_help says, since its coordinates are always copied.
  if (!help_point) {
    gco_free(geometry);
    print_gco_error(GCO_NULL_POINTER, name);
    return nullptr;
  }
  geometry->geom_id = geom_id;
  geometry->vertex_type = vertex_type;
  geometry->vertex_index = vertex_index;
  geometry->use_help = use_help;
  std::memcpy(geometry->help_point, help_point, sizeof geometry->help_point);
  geometry->help_parm = help_parm;
  return geometry;
}

CONSTRAINT* create_gco_constraint(int mode, int type, int no_of_geoms,
                                  Constraint_geometry* const* con_geoms) {
  static const char name[] = "create_gco_constraint";
  auto* constraint = static_cast<CONSTRAINT*>(gco_calloc(1, sizeof(CONSTRAINT)));
  if (!constraint) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  constraint->record_type = GCO_CONSTRAINT;
  if (empty_mode(mode)) return constraint;
  if (mode != CREATE_CONSTRAINT_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return constraint;
  }
  // Checks every entry before anything more is allocated. A null array with a count of 1 or more
  // makes given false at once, so the loop never indexes it; a null array with count 0 passes.
  bool given = no_of_geoms < 1 || con_geoms;
  for (int i = 0; given && i < no_of_geoms; ++i) given = con_geoms[i] != nullptr;
  if (!given) {
    gco_free(constraint);
    print_gco_error(GCO_NULL_POINTER, name);
    return nullptr;
  }
  constraint->type = type;
  if (no_of_geoms < 1) return constraint;
  // The zeroed array matters for the clean-up: entries not filled yet are null when
  // free_constraint walks it.
  constraint->con_geoms =
      static_cast<Constraint_geometry**>(gco_calloc(no_of_geoms, sizeof(Constraint_geometry*)));
  if (!constraint->con_geoms) {
    gco_free(constraint);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  // The count is set before the entries are made so that free_constraint finds them after a
  // failure. If the second of three fails, the first is released and the other two are null.
  constraint->no_of_geoms = no_of_geoms;
  for (int i = 0; i < no_of_geoms; ++i) {
    const Constraint_geometry& g = *con_geoms[i];
    constraint->con_geoms[i] =
        create_constraint_geometry(CREATE_CONSTRAINT_FULL, g.geom_id, g.vertex_type,
                                   g.vertex_index, g.use_help, g.help_point, g.help_parm);
    if (!constraint->con_geoms[i]) {
      // No report here, as create_constraint_geometry has already made one.
      free_constraint(&constraint);
      return nullptr;
    }
  }
  return constraint;
}

CONSTRAINT* copy_constraint(CONSTRAINT** record) {
  const CONSTRAINT* source = record ? *record : nullptr;
  if (!source || source->record_type != GCO_CONSTRAINT) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_constraint");
    return nullptr;
  }
  // Each geometry is duplicated, so source and copy can be freed independently. A null entry in
  // the source makes the whole copy fail with GCO_NULL_POINTER.
  return create_gco_constraint(CREATE_CONSTRAINT_FULL, source->type, source->no_of_geoms,
                               source->con_geoms);
}

void free_constraint(CONSTRAINT** record) {
  if (!record || !*record) return;
  CONSTRAINT* constraint = *record;
  // The geometries are released before the array that points to them; the array test covers a
  // constraint that has none.
  for (int i = 0; constraint->con_geoms && i < constraint->no_of_geoms; ++i)
    gco_free_and_null(constraint->con_geoms[i]);
  gco_free_and_null(constraint->con_geoms);
  gco_free_and_null(*record);
}

// ------------------------------------------------------------ EXPRESSION

EXPRESSION* create_expression(int mode, int type, const char* expression, double value,
                              double lower_limit, double upper_limit) {
  static const char name[] = "create_expression";
  auto* record = static_cast<EXPRESSION*>(gco_calloc(1, sizeof(EXPRESSION)));
  if (!record) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  record->record_type = GCO_EXPRESSION;
  if (empty_mode(mode)) return record;
  if (mode != CREATE_EXPRESSION_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return record;
  }
  if (!expression) {
    gco_free(record);
    print_gco_error(GCO_NULL_POINTER, name);
    return nullptr;
  }
  // The record keeps its own copy of the text, so the caller may change or free the string
  // afterwards.
  record->expression = gco_strdup(expression);
  if (!record->expression) {
    gco_free(record);
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  record->type = type;
  record->value = value;
  record->lower_limit = lower_limit;
  record->upper_limit = upper_limit;
  return record;
}

EXPRESSION* copy_expression(EXPRESSION** record) {
  const EXPRESSION* source = record ? *record : nullptr;
  if (!source || source->record_type != GCO_EXPRESSION) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_expression");
    return nullptr;
  }
  if (!source->expression) {
    // An empty record (made in mode 0 or -1) has no text for the full mode:
    // it is copied as an empty record with the same numbers.
    EXPRESSION* copy = create_expression(0);
    // A failed allocation was already reported by create_expression; the null is simply returned.
    if (copy) {
      copy->type = source->type;
      copy->value = source->value;
      copy->lower_limit = source->lower_limit;
      copy->upper_limit = source->upper_limit;
    }
    return copy;
  }
  return create_expression(CREATE_EXPRESSION_FULL, source->type, source->expression,
                           source->value, source->lower_limit, source->upper_limit);
}

void free_expression(EXPRESSION** record) {
  if (!record || !*record) return;
  // The text must go while the record that points to it still exists.
  gco_free_and_null((*record)->expression);
  gco_free_and_null(*record);
}
