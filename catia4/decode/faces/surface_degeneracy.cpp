#include "catia4/decode/faces/surface_degeneracy.h"

#include <cmath>

#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool same(const GCO_POLE& a, const GCO_POLE& b, double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

struct Net {
  PSURFACE* s;
  const GCO_POLE& at(int row, int col) const { return s->rows[row][col]; }
  int cols() const { return s->ncols; }
  int rows() const { return s->nrows; }
};

// A collapse left in place: the info line, code 6, the debug line and
// dump.  The partial-degeneracy repair after the read splits the face;
// only a face it cannot mend makes the run end with errors.
void report(PSURFACE* s, const char* debug_line, int index) {
  log_info("Surface partial degeneracy located\n");
  s->pdegen = 6;
  if (run_settings.debug_level > 0) {
    log_debug(debug_line, index);
    print_psurface(s);
  }
}

// The outcome of one side's test: nothing found, a collapse reported, or
// a collapsed end span trimmed off (the examination starts again).
enum class Side { clear, reported, trimmed };

// A collapsed end span trimmed off in v (rows) or u (columns) to the range
// a to b: trimmed when the trim leaves fewer rows (columns), else the
// collapse is reported.
Side trim_span(PSURFACE* s, bool rows, double a, double b, const char* debug_line, int index) {
  const int before = rows ? s->nrows : s->ncols;
  const int trimmed = rows ? trim_psurface_v(s, a, b) : trim_psurface_u(s, a, b);
  if (trimmed == 0 && (rows ? s->nrows : s->ncols) < before) return Side::trimmed;
  report(s, debug_line, index);
  return Side::reported;
}

// One examination from the first side on.
Side examine(PSURFACE* s, double x) {
  const Net n{s};
  const int du = s->degree_u, dv = s->degree_v, nu = n.cols(), nv = n.rows();
  const double* kv = s->vknots;
  const double* ku = s->uknots;
  // Rows.
  if (nv > dv + 1) {
    // Side 1: first rows, first column.
    int j = 1;
    while (j <= dv && same(n.at(j, 0), n.at(0, 0), x)) ++j;
    if (j > dv) {
      bool span = true;
      for (int i = 1; i < nu && span; ++i)
        for (int r = 1; r <= dv && span; ++r) span = same(n.at(r, i), n.at(0, i), 1.5 * x);
      const char* line = "   Row %d : u0 == 1, n0 = 0\n";
      if (span && kv != nullptr && kv[nv + dv - 2] > kv[dv] + 1e-4)
        return trim_span(s, true, kv[dv], kv[nv + dv - 2], line, j - 1);
      report(s, line, j - 1);
      return Side::reported;
    }
    // Side 2: last rows, first column.
    j = nv - 2;
    while (j >= nv - 1 - dv && same(n.at(j, 0), n.at(nv - 1, 0), x)) --j;
    if (j < nv - 1 - dv) {
      bool span = true;
      for (int i = 1; i < nu && span; ++i)
        for (int r = nv - 2; r >= nv - 1 - dv && span; --r) span = same(n.at(r, i), n.at(nv - 1, i), 1.5 * x);
      const char* line = "   Row %d : u0 == 1, n0 = psurf->numV - 1\n";
      if (span && kv != nullptr && kv[nv - 2] > kv[0] + 1e-4) return trim_span(s, true, kv[0], kv[nv - 2], line, j + 1);
      report(s, line, j + 1);
      return Side::reported;
    }
    // Side 3: first rows, last column.
    j = 1;
    while (j <= dv && same(n.at(j, nu - 1), n.at(0, nu - 1), x)) ++j;
    if (j > dv) {
      report(s, "   Row %d : u1 = psurf->numU - 1, n0 = 0\n", j - 1);
      return Side::reported;
    }
    // Side 4: last rows, last column.
    j = nv - 2;
    while (j >= nv - 1 - dv && same(n.at(j, nu - 1), n.at(nv - 1, nu - 1), x)) --j;
    if (j < nv - 1 - dv) {
      report(s, "   Row %d : u1 = psurf->numU - 1, n0 = psurf->numV - 1\n", j + 1);
      return Side::reported;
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
      const char* line = "   Col %d : v0 = 1, n0 = 0\n";
      if (span && ku != nullptr && ku[du + nu - 2] > ku[du] + 1e-4)
        return trim_span(s, false, ku[du], ku[du + nu - 2], line, i - 1);
      report(s, line, i - 1);
      return Side::reported;
    }
    // Side 6: last columns, first row.
    i = nu - 2;
    while (i >= nu - 1 - du && same(n.at(0, i), n.at(0, nu - 1), x)) --i;
    if (i < nu - 1 - du) {
      bool span = true;
      for (int r = 1; r < nv && span; ++r)
        for (int c = nu - 2; c >= nu - 1 - du && span; --c) span = same(n.at(r, c), n.at(r, nu - 1), 1.5 * x);
      const char* line = "   Col %d : v0 = 1, n0 = psurf->numU - 1\n";
      if (span && ku != nullptr && ku[nu - 2] > ku[0] + 1e-4) return trim_span(s, false, ku[0], ku[nu - 2], line, i + 1);
      report(s, line, i + 1);
      return Side::reported;
    }
    // Side 7: first columns, last row.
    i = 1;
    while (i <= du && same(n.at(nv - 1, i), n.at(nv - 1, 0), x)) ++i;
    if (i > du) {
      report(s, "   Col %d : v0 = psurf->numV - 1, n0 = 0\n", i - 1);
      return Side::reported;
    }
    // Side 8: last columns, last row.
    i = nu - 2;
    while (i >= nu - 1 - du && same(n.at(nv - 1, i), n.at(nv - 1, nu - 1), x)) --i;
    if (i < nu - 1 - du) {
      report(s, "   Col %d : v1 = psurf->numV - 1, n1 = psurf->numU - 1\n", i + 1);
      return Side::reported;
    }
  }
  return Side::clear;
}

}  // namespace

void find_psurface_partial_degeneracy(PSURFACE* s, double x) {
  if (s == nullptr || s->form != 'n' || s->rows == nullptr) return;
  do {
    s->pdegen = 0;
  } while (examine(s, x) == Side::trimmed);
}

void fix_face_surface_degeneracy(GCO_block_struct& block, int face, double x) {
  if (face <= 0 || face >= block.num_ents || block.gco_data[face].entity == nullptr ||
      block.gco_data[face].header == nullptr || gco_dispatch_type(block.gco_data[face].header->entity_type) != GCO_FACE)
    return;
  const auto* f = static_cast<const FACE*>(block.gco_data[face].entity);
  const int id = f->surfid;
  if (id <= 0 || id >= block.num_ents) return;
  HEntity_definition& slot = block.gco_data[id];
  if (slot.header == nullptr || slot.header->entity_type != GCO_PSURFACE || slot.entity == nullptr) return;
  auto* s = static_cast<PSURFACE*>(slot.entity);
  if (s->form != 'n') return;
  const int ncols = s->ncols, nrows = s->nrows;
  s->pdegen = 0;
  find_psurface_partial_degeneracy(s, x);
  if (s->pdegen == 5 || s->pdegen == 6) {
    bool has = false;
    if (slot.attributes != nullptr)
      for (int k = 0; k < slot.attributes->count && !has; ++k) has = slot.attributes->items[k].code == 200108;
    if (!has) add_int_attribute(&block, id, 200108, "PDEGEN", s->pdegen);
    s->pdegen = 0;
  }
  const bool columns = s->ncols < ncols, rows = s->nrows < nrows;
  if (columns) log_info("Surface degenerate columns have been removed\n");
  if (rows) log_info("Surface degenerate rows have been removed\n");
  if (!columns && !rows) return;
  // The face's (u, v) curves are made again on the trimmed surface.
  auto* fr = static_cast<FACE*>(block.gco_data[face].entity);
  const int uses = sum_counts(fr->nedges, fr->ndom);
  bool curves = false;
  for (int k = 0; fr->edgecurve && k < uses && !curves; ++k) curves = fr->edgecurve[k] != nullptr;
  if (curves && make_face_curvelist_checked(&block, face, x, 0) != 0)
    log_error("Error in reprocessing edge curves have surface fix\n");
}
