/*
 * Finds ends of a B-spline pole net where the first or last degree + 1 rows or columns fall
 * together, at a corner or over the whole span. fix_face_surface_degeneracy goes from a face to
 * its surface, runs the search, and moves the result from the pdegen field to an attribute of the
 * surface's slot. The search tests eight sides in a fixed order and stops at the first hit, so one
 * call yields at most one collapse. The poles are only read.
 */
#include "catia4/reader/faces/surface_degeneracy.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/access/attribute_rows.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool same(const GCO_POLE& a, const GCO_POLE& b, double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

// Rows run along v and columns along u, so at takes the v index first.
struct Net {
  PSURFACE* s;
  const GCO_POLE& at(int row, int col) const { return s->rows[row][col]; }
  int cols() const { return s->ncols; }
  int rows() const { return s->nrows; }
};

// A collapse left in place: the info line, code 6, the debug line and
// dump, and the run's error status unless the debug level is 200.
void report(PSURFACE* s, const char* debug_line, int index) {
  log_info("Surface partial degeneracy located\n");
  s->pdegen = 6;
  if (run_settings.debug_level > 0) {
    log_debug(debug_line, index);
    print_psurface(s);
  }
  // The run is marked as failed even though reading goes on.
  if (run_settings.debug_level != 200) run_status = 1;
}

// An end span that the surface trim would remove: marked with code 6 for
// the curve rebuild that the trim needs, which this reader does not make;
// the surface is left whole.
void mark_collapsed_span(PSURFACE* s) {
  log_info("Surface partial degeneracy located\n");
  s->pdegen = 6;
}

}  // namespace

void find_psurface_partial_degeneracy(PSURFACE* s, double x) {
  if (s == nullptr || s->form != 'n' || s->rows == nullptr) return;
  s->pdegen = 0;
  const Net n{s};
  // With degree 3 and 7 rows, the tests at the start compare rows 1 to 3 with row 0, and those at
  // the end compare rows 5 to 3 with row 6. A direction with only degree + 1 poles is a single
  // span and is not tested.
  const int du = s->degree_u, dv = s->degree_v, nu = n.cols(), nv = n.rows();
  const double* kv = s->vknots;
  const double* ku = s->uknots;
  // Rows.
  if (nv > dv + 1) {
    // Side 1: first rows, first column.
    int j = 1;
    while (j <= dv && same(n.at(j, 0), n.at(0, 0), x)) ++j;
    // The loop ran past dv, so the first dv + 1 poles of this column coincide; any pole further
    // off than x stops it earlier.
    if (j > dv) {
      // Whether the other columns collapse too, each against its own pole in row 0, with the wider
      // tolerance.
      bool span = true;
      for (int i = 1; i < nu && span; ++i)
        for (int r = 1; r <= dv && span; ++r) span = same(n.at(r, i), n.at(0, i), 1.5 * x);
      // The vector holds nv + dv - 1 knots, so kv[dv] ends the first span and kv[nv + dv - 2] is
      // the last knot. For degree 3 and 7 rows with knots 0 0 0 1 1 1 2 2 2 these are 1 and 2: a
      // surface remains beyond the collapsed span. Without knots, or with nothing left over, the
      // collapse is reported instead.
      if (span && kv != nullptr && kv[nv + dv - 2] > kv[dv] + 1e-4) mark_collapsed_span(s);
      else report(s, "   Row %d : u0 == 1, n0 = 0\n", j - 1);
      return;
    }
    // Side 2: last rows, first column.
    j = nv - 2;
    while (j >= nv - 1 - dv && same(n.at(j, 0), n.at(nv - 1, 0), x)) --j;
    if (j < nv - 1 - dv) {
      bool span = true;
      for (int i = 1; i < nu && span; ++i)
        for (int r = nv - 2; r >= nv - 1 - dv && span; --r) span = same(n.at(r, i), n.at(nv - 1, i), 1.5 * x);
      // The mirror of the test at the start: kv[nv - 2] begins the last span, so it must lie
      // beyond the first knot.
      if (span && kv != nullptr && kv[nv - 2] > kv[0] + 1e-4) mark_collapsed_span(s);
      else report(s, "   Row %d : u0 == 1, n0 = psurf->numV - 1\n", j + 1);
      return;
    }
    // Side 3: first rows, last column.
    j = 1;
    while (j <= dv && same(n.at(j, nu - 1), n.at(0, nu - 1), x)) ++j;
    // A whole span collapsed within x would have been caught at column 0, so only the corner is
    // left to report here.
    if (j > dv) {
      report(s, "   Row %d : u1 = psurf->numU - 1, n0 = 0\n", j - 1);
      return;
    }
    // Side 4: last rows, last column.
    j = nv - 2;
    while (j >= nv - 1 - dv && same(n.at(j, nu - 1), n.at(nv - 1, nu - 1), x)) --j;
    if (j < nv - 1 - dv) {
      report(s, "   Row %d : u1 = psurf->numU - 1, n0 = psurf->numV - 1\n", j + 1);
      return;
    }
  }
  // Columns.
  if (nu > du + 1) {
    // Side 5: first columns, first row.
    int i = 1;
    while (i <= du && same(n.at(0, i), n.at(0, 0), x)) ++i;
    if (i > du) {
      bool span = true;
      for (int r = 1; r < nv && span; ++r)
        for (int c = 1; c <= du && span; ++c) span = same(n.at(r, c), n.at(r, 0), 1.5 * x);
      // The same knot test as for the rows, with the u knots and column count.
      if (span && ku != nullptr && ku[du + nu - 2] > ku[du] + 1e-4) mark_collapsed_span(s);
      else report(s, "   Col %d : v0 = 1, n0 = 0\n", i - 1);
      return;
    }
    // Side 6: last columns, first row.
    i = nu - 2;
    while (i >= nu - 1 - du && same(n.at(0, i), n.at(0, nu - 1), x)) --i;
    if (i < nu - 1 - du) {
      bool span = true;
      for (int r = 1; r < nv && span; ++r)
        for (int c = nu - 2; c >= nu - 1 - du && span; --c) span = same(n.at(r, c), n.at(r, nu - 1), 1.5 * x);
      if (span && ku != nullptr && ku[nu - 2] > ku[0] + 1e-4) mark_collapsed_span(s);
      else report(s, "   Col %d : v0 = 1, n0 = psurf->numU - 1\n", i + 1);
      return;
    }
    // Side 7: first columns, last row.
    i = 1;
    while (i <= du && same(n.at(nv - 1, i), n.at(nv - 1, 0), x)) ++i;
    if (i > du) {
      // As with the last column above, a whole span collapsed within x has been caught in row 0.
      report(s, "   Col %d : v0 = psurf->numV - 1, n0 = 0\n", i - 1);
      return;
    }
    // Side 8: last columns, last row.
    i = nu - 2;
    while (i >= nu - 1 - du && same(n.at(nv - 1, i), n.at(nv - 1, nu - 1), x)) --i;
    if (i < nu - 1 - du) {
      report(s, "   Col %d : v1 = psurf->numV - 1, n1 = psurf->numU - 1\n", i + 1);
      return;
    }
  }
}

// Does nothing when the face has no usable PSURFACE of form 'n'.
void fix_face_surface_degeneracy(GCO_block_struct& block, int face, double x) {
  if (face <= 0 || face >= block.num_ents || block.gco_data[face].entity == nullptr) return;
  const auto* f = static_cast<const FACE*>(block.gco_data[face].entity);
  const int id = f->surfid;
  if (id <= 0 || id >= block.num_ents) return;
  HEntity_definition& slot = block.gco_data[id];
  if (slot.header == nullptr || slot.header->entity_type != GCO_PSURFACE || slot.entity == nullptr) return;
  auto* s = static_cast<PSURFACE*>(slot.entity);
  if (s->form != 'n') return;
  s->pdegen = 0;
  find_psurface_partial_degeneracy(s, x);
  if (s->pdegen == 5 || s->pdegen == 6) {
    bool has = false;
    if (slot.attributes != nullptr)
      for (int k = 0; k < slot.attributes->count && !has; ++k) has = slot.attributes->items[k].code == 200108;
    // A surface can be examined more than once, for instance through two faces; the attribute
    // already there is kept.
    if (!has) add_int_attribute(&block, id, 200108, "PDEGEN", s->pdegen);
    // The result now lives in the attribute, so the field is left at 0.
    s->pdegen = 0;
  }
}
