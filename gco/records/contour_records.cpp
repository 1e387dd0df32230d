/*
 * Builds contour definitions from flat curve lists, copies them, and logs sketch records field by
 * field. Building runs bottom-up: one domain per loop, one solid from the domains, one definition
 * from the solid, with each lower level freed as soon as the next one has been made. That order
 * requires the create operations to keep no pointer into what they are given. Copying skips the
 * lower levels and hands the source's own solids to the same create operation. The dumps only read
 * their records and tolerate null arrays.
 */
#include "gco/records/contour_records.h"

#include <vector>

#include "gco/records/sketch_records.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

CONT_DEF* create_contour_solid(int nloops, const int* curves_per_loop, const int* curve_ids, int flag,
                               const double frame[9]) {
  if (nloops < 0 || (nloops > 0 && (!curves_per_loop || !curve_ids)) || !frame) {
    print_gco_error(GCO_NULL_POINTER, "create_contour_solid");
    return nullptr;
  }
  int total = 0;
  // A negative loop count is taken as 0 here and in the loop below, so the sum and the offsets
  // agree: counts 3, -1, 2 give a total of 5 and start offsets 0, 3, 3.
  for (int k = 0; k < nloops; ++k) total += curves_per_loop[k] > 0 ? curves_per_loop[k] : 0;
  // Values and texts run parallel to curve_ids, so one offset `at` selects a loop's slice in all
  // three.
  const std::vector<double> values(static_cast<std::size_t>(total), 0.0);
  const std::vector<const char*> texts(static_cast<std::size_t>(total), "0.0");
  std::vector<CONT_DOM*> doms;
  bool ok = true;
  int at = 0;
  for (int k = 0; k < nloops && ok; ++k) {
    const int n = curves_per_loop[k] > 0 ? curves_per_loop[k] : 0;
    CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, n, curve_ids + at, values.data() + at, texts.data() + at);
    at += n;
    ok = dom != nullptr;
    // Only domains that were really made are stored, so the clean-up below never meets a failed
    // one.
    if (ok) doms.push_back(dom);
  }
  // When ok is still true, doms holds exactly nloops entries, so the count and the array passed
  // here match.
  CONT_SOL* sol = ok ? create_cont_sol(GCO_PSOL_MODE, nloops, doms.data(), flag) : nullptr;
  // Runs on success and on failure; after a failure in loop 2 it releases the domains of loops 0
  // and 1.
  for (CONT_DOM*& d : doms) free_cont_dom(&d);
  CONT_DEF* def = sol ? create_cont_def(GCO_PSOL_MODE, 1, &sol, frame) : nullptr;
  free_cont_sol(&sol);
  return def;
}

CONT_DEF* copy_cont_def(CONT_DEF** source, int count, int unused, const double* frame) {
  (void)count, (void)unused, (void)frame;
  if (!source || !*source) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_cont_def");
    return nullptr;
  }
  const CONT_DEF* s = *source;
  // This case is not an error and returns before the general copy; the source's plane_axes are not
  // passed on.
  if (s->ncsols < 1) return create_cont_def(0);
  CONT_DEF* copy = create_cont_def(GCO_PSOL_MODE, s->ncsols, s->csols, s->plane_axes);
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_cont_def");
  return copy;
}

namespace {

// Gives an empty string for a code outside 0 to count - 1, so a record with an unknown code still
// dumps its number and the name table is not read out of bounds.
const char* name_of(const char* const* names, int count, int code) {
  return code >= 0 && code < count ? names[code] : "";
}

}  // namespace

void print_gco_expression(const EXPRESSION* rd) {
  if (!rd) return;
  log_info("----------- GCO EXPRESSION OBJECT STRUCTURE ----------\n");
  // Only type 0 is labelled as real; any other value, negative ones included, is labelled as
  // integer.
  if (rd->type != 0) log_info("<int>    rd->type = %d (Integer Value)\n", rd->type);
  else log_info("<int>    rd->type = %d (Real Value)\n", rd->type);
  log_info("<char*>  rd->expression = '%s' \n", rd->expression ? rd->expression : "");
  log_info("<double> rd->value = %f\n", rd->value);
  log_info("<double> rd->lower_limit = %f\n", rd->lower_limit);
  log_info("<double> rd->upper_limit = %f\n", rd->upper_limit);
}

void print_gco_sketch(const SKETCH* rd) {
  if (!rd) return;
  log_info("----------- GCO SKETCH OBJECT STRUCTURE ----------\n");
  for (int i = 0; i < 9; ++i) log_info("<double> rd->cpln[%d] = %f\n", i, rd->cpln[i]);
  log_info("<int>    rd->no_of_prims = %d \n", rd->no_of_prims);
  // The array is tested in the loop condition, so a null array shows its count but no items. The
  // other lists below work the same way.
  for (int i = 0; rd->prim_ids && i < rd->no_of_prims; ++i) log_info("<int>    rd->prim_ids[%d] = %d \n", i, rd->prim_ids[i]);
  log_info("<int>    rd->no_of_geoms = %d\n", rd->no_of_geoms);
  for (int i = 0; rd->geom_ids && i < rd->no_of_geoms; ++i) log_info("<int>    rd->geom_ids[%d] = %d \n", i, rd->geom_ids[i]);
  log_info("<int>    rd->no_of_dim2s = %d\n", rd->no_of_dim2s);
  for (int i = 0; rd->dim2_ids && i < rd->no_of_dim2s; ++i) log_info("<int>    rd->dim2_ids[%d] = %d \n", i, rd->dim2_ids[i]);
  // exp_ids has no count of its own: it runs parallel to dim2_ids and shares no_of_dim2s.
  for (int i = 0; rd->exp_ids && i < rd->no_of_dim2s; ++i) log_info("<int>    rd->exp_ids[%d] = %d \n", i, rd->exp_ids[i]);
  log_info("<int>    rd->no_of_cons = %d\n", rd->no_of_cons);
  for (int i = 0; rd->con_ids && i < rd->no_of_cons; ++i) log_info("<int>    rd->con_ids[%d] = %d \n", i, rd->con_ids[i]);
}

void print_gco_constraint(const CONSTRAINT* rd) {
  if (!rd) return;
  log_info("----------- GCO CONSTRAINT OBJECT STRUCTURE ----------\n");
  log_info("<int>    rd->type = %d %s\n", rd->type, name_of(constraint_kind_names, CONSTRAINT_KIND_COUNT, rd->type));
  log_info("<int>    rd->no_of_geoms = %d\n", rd->no_of_geoms);
  for (int i = 0; rd->con_geoms && i < rd->no_of_geoms; ++i) {
    const Constraint_geometry* g = rd->con_geoms[i];
    log_info("<Constraint_geometry>  rd->con_geoms[%d] ====> \n", i);
    // The slot heading is already logged at this point, so a null slot still shows its index in
    // the dump.
    if (!g) continue;
    log_info("----------- GCO CONSTRAINT GEOMETRY OBJECT STRUCTURE -----------\n");
    log_info("<int>    rd->con_geoms[%d]->geom_id = %d \n", i, g->geom_id);
    log_info("<int>    rd->con_geoms[%d]->vertex_type = %d %s\n", i, g->vertex_type,
             name_of(vertex_type_names, VERTEX_TYPE_COUNT, g->vertex_type));
    log_info("<int>    rd->con_geoms[%d]->vertex_index = %d\n", i, g->vertex_index);
    log_info("<int>    rd->con_geoms[%d]->use_help = %d %s \n", i, g->use_help,
             name_of(help_type_names, HELP_TYPE_COUNT, g->use_help));
    for (int k = 0; k < 3; ++k) log_info("<double> rd->con_geoms[%d]->help_point[%d] = %f\n", i, k, g->help_point[k]);
    log_info("<double> rd->con_geoms[%d]->help_parm = %f\n", i, g->help_parm);
  }
}
