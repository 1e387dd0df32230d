// Create and free of the sub-records of primitive records: the feature
// information block, the contour definition, solid and domain, and the
// fillet edge and point.  A copy of a sub-record is its create in mode 2600.

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "runtime/core/gco_error.h"

namespace {

// A new zero-filled record, or null after error 6 with the create's name.
template <class T>
T* new_record(const char* name) {
  T* record = static_cast<T*>(gco_calloc(1, sizeof(T)));
  if (!record) print_gco_error(GCO_NO_MEMORY, name);
  return record;
}

// Modes 0 and -1 ask for the empty record; any mode but those and 2600
// reports error 2.  Returns true when the values are to be copied.
bool wants_values(int mode, const char* name) {
  if (mode == GCO_PSOL_MODE) return true;
  if (mode != 0 && mode != -1) print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
  return false;
}

// Copies n items into a new array (n >= 1): false after error 7 for a null
// source or error 6 for a failed allocation.
template <class T>
bool copy_array(T*& into, const T* from, int n, const char* name) {
  if (!from) {
    print_gco_error(GCO_NULL_POINTER, name);
    return false;
  }
  into = static_cast<T*>(gco_malloc(sizeof(T) * static_cast<std::size_t>(n)));
  if (!into) {
    print_gco_error(GCO_NO_MEMORY, name);
    return false;
  }
  std::memcpy(into, from, sizeof(T) * static_cast<std::size_t>(n));
  return true;
}

// A copy of a text; a null text stays null.  False after error 6.
bool copy_text(char*& into, const char* from, const char* name) {
  into = nullptr;
  if (!from) return true;
  into = gco_strdup(from);
  if (!into) print_gco_error(GCO_NO_MEMORY, name);
  return into != nullptr;
}

// A new zero-filled array of n pointers (n >= 1), or false after error 6.
template <class T>
bool new_pointers(T**& into, int n, const char* name) {
  into = static_cast<T**>(gco_calloc(static_cast<std::size_t>(n), sizeof(T*)));
  if (!into) print_gco_error(GCO_NO_MEMORY, name);
  return into != nullptr;
}

// Fills a new array of n sub-records (n >= 1) with copies of the given
// ones, made by `copy`: false after error 7 for a missing array or item,
// error 6 for a failed allocation, or a failed copy (which reported its own
// error).  The items made so far stay in the array for the caller's free.
template <class T, class Copy>
bool copy_records(T**& into, T* const* from, int n, const char* name, Copy copy) {
  if (!from) {
    print_gco_error(GCO_NULL_POINTER, name);
    return false;
  }
  if (!new_pointers(into, n, name)) return false;
  for (int i = 0; i < n; ++i) {
    if (!from[i]) {
      print_gco_error(GCO_NULL_POINTER, name);
      return false;
    }
    into[i] = copy(*from[i]);
    if (!into[i]) return false;
  }
  return true;
}

// Frees each of the n sub-records of an array with `release`, then the array.
template <class T>
void free_records(T**& items, int n, void (*release)(T**)) {
  if (items)
    for (int i = 0; i < n; ++i) release(&items[i]);
  gco_free_and_null(items);
}

bool copy_vector(double* into, const double* from, int n, const char* name) {
  if (!from) {
    print_gco_error(GCO_NULL_POINTER, name);
    return false;
  }
  std::memcpy(into, from, sizeof(double) * static_cast<std::size_t>(n));
  return true;
}

}  // namespace

// ---- feature information ------------------------------------------------------

FEATURE_INFO* create_feature_info(int mode, int flag, int nedges, const int* edge_ids,
                                  int nfaces, const int* face_ids, const int* face_data,
                                  const double* location, const double* x_dir,
                                  const double* y_dir, int nextra1, const int* extra1,
                                  int nextra2, const int* extra2) {
  const char* name = "create_feature_info";
  FEATURE_INFO* block = new_record<FEATURE_INFO>(name);
  if (!block || !wants_values(mode, name)) return block;
  block->flag = flag;
  block->nedges = nedges;
  block->nfaces = nfaces;
  block->nextra1 = nextra1;
  block->nextra2 = nextra2;
  const bool ok = (nedges < 1 || copy_array(block->edge_ids, edge_ids, nedges, name)) &&
                  (nfaces < 1 || (copy_array(block->face_ids, face_ids, nfaces, name) &&
                                  copy_array(block->face_data, face_data, nfaces, name))) &&
                  copy_vector(block->location, location, 3, name) &&
                  copy_vector(block->x_dir, x_dir, 3, name) &&
                  copy_vector(block->y_dir, y_dir, 3, name) &&
                  (nextra1 < 1 || copy_array(block->extra1, extra1, nextra1, name)) &&
                  (nextra2 < 1 || copy_array(block->extra2, extra2, nextra2, name));
  if (!ok) free_feature_info(&block);
  return block;
}

void free_feature_info(FEATURE_INFO** block) {
  if (!block || !*block) return;
  FEATURE_INFO* b = *block;
  gco_free_and_null(b->edge_ids);
  gco_free_and_null(b->face_ids);
  gco_free_and_null(b->face_data);
  gco_free_and_null(b->extra1);
  gco_free_and_null(b->extra2);
  gco_free(b);
  *block = nullptr;
}

// ---- contour definition, solid and domain ----------------------------------------

CONT_DEF* create_cont_def(int mode, int ncsols, CONT_SOL* const* csols,
                          const double* plane_axes) {
  const char* name = "create_cont_def";
  CONT_DEF* record = new_record<CONT_DEF>(name);
  if (!record || !wants_values(mode, name)) return record;
  record->ncsols = ncsols;
  const bool ok =
      (ncsols < 1 || copy_records(record->csols, csols, ncsols, name,
                                  [](const CONT_SOL& s) {
                                    return create_cont_sol(GCO_PSOL_MODE, s.ndoms, s.doms,
                                                           s.closed);
                                  })) &&
      copy_vector(record->plane_axes, plane_axes, 9, name);
  if (!ok) free_cont_def(&record);
  return record;
}

CONT_SOL* create_cont_sol(int mode, int ndoms, CONT_DOM* const* doms, int closed) {
  const char* name = "create_cont_sol";
  CONT_SOL* record = new_record<CONT_SOL>(name);
  if (!record || !wants_values(mode, name)) return record;
  record->ndoms = ndoms;
  record->closed = closed;
  if (ndoms < 1) return record;
  const bool ok = copy_records(record->doms, doms, ndoms, name, [](const CONT_DOM& d) {
    return create_cont_dom(GCO_PSOL_MODE, d.ncurves, d.curve_ids, d.values, d.value_exprs);
  });
  if (!ok) free_cont_sol(&record);
  return record;
}

CONT_DOM* create_cont_dom(int mode, int ncurves, const int* curve_ids, const double* values,
                          const char* const* value_exprs) {
  const char* name = "create_cont_dom";
  CONT_DOM* record = new_record<CONT_DOM>(name);
  if (!record || !wants_values(mode, name)) return record;
  record->ncurves = ncurves;
  if (ncurves < 1) return record;
  bool ok = copy_array(record->curve_ids, curve_ids, ncurves, name) &&
            copy_array(record->values, values, ncurves, name);
  if (ok && !value_exprs) {
    print_gco_error(GCO_NULL_POINTER, name);
    ok = false;
  }
  ok = ok && new_pointers(record->value_exprs, ncurves, name);
  for (int i = 0; ok && i < ncurves; ++i)
    ok = copy_text(record->value_exprs[i], value_exprs[i], name);
  if (!ok) free_cont_dom(&record);
  return record;
}

void free_cont_def(CONT_DEF** record) {
  if (!record || !*record) return;
  CONT_DEF* r = *record;
  free_records(r->csols, r->ncsols, free_cont_sol);
  gco_free(r);
  *record = nullptr;
}

void free_cont_sol(CONT_SOL** record) {
  if (!record || !*record) return;
  CONT_SOL* r = *record;
  free_records(r->doms, r->ndoms, free_cont_dom);
  gco_free(r);
  *record = nullptr;
}

void free_cont_dom(CONT_DOM** record) {
  if (!record || !*record) return;
  CONT_DOM* r = *record;
  gco_free_and_null(r->curve_ids);
  gco_free_and_null(r->values);
  if (r->value_exprs)
    for (int i = 0; i < r->ncurves; ++i) gco_free_and_null(r->value_exprs[i]);
  gco_free_and_null(r->value_exprs);
  gco_free(r);
  *record = nullptr;
}

// ---- fillet edge and point -------------------------------------------------------

FILLET_EDGE* create_fillet_edge(int mode, int constraint_type, int edge_id,
                                int cliff_edge_id, double value1, const char* value1_expr,
                                double value2, const char* value2_expr, int npoints,
                                FILLET_POINT* const* points) {
  const char* name = "create_fillet_edge";
  FILLET_EDGE* record = new_record<FILLET_EDGE>(name);
  if (!record || !wants_values(mode, name)) return record;
  record->constraint_type = constraint_type;
  record->edge_id = edge_id;
  record->cliff_edge_id = cliff_edge_id;
  record->value1 = value1;
  record->value2 = value2;
  record->npoints = npoints;
  const bool ok =
      copy_text(record->value1_expr, value1_expr, name) &&
      copy_text(record->value2_expr, value2_expr, name) &&
      (npoints < 1 || copy_records(record->points, points, npoints, name,
                                   [](const FILLET_POINT& p) {
                                     return create_fillet_point(GCO_PSOL_MODE, p.radius,
                                                                p.radius_expr, p.parameter,
                                                                p.tangency_type,
                                                                p.tangency_value);
                                   }));
  if (!ok) free_fillet_edge(&record);
  return record;
}

FILLET_POINT* create_fillet_point(int mode, double radius, const char* radius_expr,
                                  double parameter, int tangency_type,
                                  double tangency_value) {
  const char* name = "create_fillet_point";
  FILLET_POINT* record = new_record<FILLET_POINT>(name);
  if (!record || !wants_values(mode, name)) return record;
  record->radius = radius;
  record->parameter = parameter;
  record->tangency_type = tangency_type;
  record->tangency_value = tangency_value;
  if (!copy_text(record->radius_expr, radius_expr, name)) free_fillet_point(&record);
  return record;
}

void free_fillet_edge(FILLET_EDGE** record) {
  if (!record || !*record) return;
  FILLET_EDGE* r = *record;
  gco_free_and_null(r->value1_expr);
  gco_free_and_null(r->value2_expr);
  free_records(r->points, r->npoints, free_fillet_point);
  gco_free(r);
  *record = nullptr;
}

void free_fillet_point(FILLET_POINT** record) {
  if (!record || !*record) return;
  gco_free_and_null((*record)->radius_expr);
  gco_free(*record);
  *record = nullptr;
}
