/*
 * Turns a B-spline surface into power-form patches by treating it one direction at a time with
 * curve routines. Surplus knots are dropped first, u before v, because the span splitter refuses a
 * knot repeated beyond the degree. Each pole row is then split into Bezier spans along u, and each
 * column of the widened grid along v, which leaves one net where neighbouring patches share their
 * border poles. Every patch is cut out of that net and converted to powers of u and v. The v knot
 * removal reuses the u version on a transposed grid.
 */
#include "geometry/convert/poly_patches.h"

#include <cstddef>

#include "geometry/convert/poly_segments.h"
#include "geometry/eval/bezier.h"

// The tensor product lets the directions be converted in turn: rows hold the u powers of each pole
// row, and each u power is then converted along v as a curve of its own. A bilinear patch with
// values 0, 1 in the first row and 2, 5 in the second gives rows (0, 1) and (2, 3), hence u + 2v +
// 2uv, which is 5 at u = v = 1.
void bezier_patch_to_power(const double* poles, int n_degree, int m_degree, double* coefficients) {
  const int cu = n_degree + 1, cv = m_degree + 1;
  std::vector<double> rows(static_cast<std::size_t>(cu * cv * 3), 0.0);
  // Along u, row by row.
  for (int r = 0; r < cv; ++r)
    bezier_to_power_basis(poles + static_cast<std::size_t>(r) * cu * 3, n_degree, 3,
                          rows.data() + static_cast<std::size_t>(r) * cu * 3);
  // Along v, power by power of u.
  std::vector<double> column(static_cast<std::size_t>(cv * 3)), power(static_cast<std::size_t>(cv * 3));
  for (int i = 0; i < cu; ++i) {
    for (int r = 0; r < cv; ++r)
      for (int d = 0; d < 3; ++d) column[static_cast<std::size_t>(3 * r + d)] = rows[static_cast<std::size_t>((r * cu + i) * 3 + d)];
    bezier_to_power_basis(column.data(), m_degree, 3, power.data());
    for (int j = 0; j < cv; ++j)
      for (int d = 0; d < 3; ++d)
        coefficients[static_cast<std::size_t>((j * cu + i) * 3 + d)] = power[static_cast<std::size_t>(3 * j + d)];
  }
}

// Knots and column indices are erased in pairs, which keeps the knot count at columns + degree - 1
// throughout. The output vectors are cleared before the poles are read, so they must not be the
// storage behind the inputs.
void drop_u_knots_beyond_degree(const double* poles, const double* weights, int ncols, int nrows, int du,
                                const double* uknots, std::vector<double>& poles_out,
                                std::vector<double>& weights_out, std::vector<double>& uknots_out, int& ncols_out) {
  const int count = ncols + du - 1;
  uknots_out.assign(uknots, uknots + count);
  // Columns kept, by their index in the input.
  std::vector<int> columns;
  for (int c = 0; c < ncols; ++c) columns.push_back(c);
  const double close = (uknots[count - 1] - uknots[0]) * 1e-7;
  // The first du knots are taken as the start value at full multiplicity, so the scan begins at
  // index du.
  int multiplicity = du;
  double value = uknots_out[0];
  for (std::size_t t = static_cast<std::size_t>(du); t < uknots_out.size();) {
    // Each knot is measured against the first knot of its group, not its predecessor, so a chain
    // of tiny steps cannot drift into one group.
    if (uknots_out[t] - value > close) {
      value = uknots_out[t];
      multiplicity = 1;
      ++t;
      continue;
    }
    if (multiplicity < du) {
      ++multiplicity;
      ++t;
      continue;
    }
    // Knot t (its value held degree times already) and the pole column
    // that starts at it.
    const std::size_t column = t - static_cast<std::size_t>(du) + 1;
    // Stops when no column belongs to the knot or when only degree + 1 columns remain, the fewest
    // a surface of this degree can have.
    if (column >= columns.size() || columns.size() <= static_cast<std::size_t>(du) + 1) break;
    // t stays put, as the next knot slides into its place. Degree 1 with knots 0, 1, 1, 2 drops
    // knot 2 and column 2, leaving knots 0, 1, 2 and columns 0, 1, 3.
    uknots_out.erase(uknots_out.begin() + static_cast<long>(t));
    columns.erase(columns.begin() + static_cast<long>(column));
  }
  ncols_out = static_cast<int>(columns.size());
  poles_out.clear();
  weights_out.clear();
  for (int r = 0; r < nrows; ++r)
    for (int c : columns) {
      // The kept indices refer to the input, so the row stride is the input's ncols, not the
      // reduced count.
      for (int d = 0; d < 3; ++d) poles_out.push_back(poles[(static_cast<std::size_t>(r) * ncols + c) * 3 + d]);
      if (weights != nullptr) weights_out.push_back(weights[static_cast<std::size_t>(r) * ncols + c]);
    }
}

void drop_v_knots_beyond_degree(const double* poles, const double* weights, int ncols, int nrows, int dv,
                                const double* vknots, std::vector<double>& poles_out,
                                std::vector<double>& weights_out, std::vector<double>& vknots_out, int& nrows_out) {
  // The grid turned over (rows along v), its u knots dropped, turned back.
  std::vector<double> turned(static_cast<std::size_t>(ncols) * nrows * 3), turned_weights;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c)
      for (int d = 0; d < 3; ++d)
        turned[(static_cast<std::size_t>(c) * nrows + r) * 3 + d] = poles[(static_cast<std::size_t>(r) * ncols + c) * 3 + d];
  if (weights != nullptr) {
    turned_weights.resize(static_cast<std::size_t>(ncols) * nrows);
    for (int r = 0; r < nrows; ++r)
      for (int c = 0; c < ncols; ++c)
        turned_weights[static_cast<std::size_t>(c) * nrows + r] = weights[static_cast<std::size_t>(r) * ncols + c];
  }
  std::vector<double> dropped, dropped_weights;
  // Row and column counts change places in the call, so the reduced column count it reports is the
  // row count here.
  drop_u_knots_beyond_degree(turned.data(), weights != nullptr ? turned_weights.data() : nullptr, nrows, ncols, dv,
                             vknots, dropped, dropped_weights, vknots_out, nrows_out);
  // Sized only now, since the number of rows left is known after the drop; each turned row is
  // nrows_out poles long.
  poles_out.assign(static_cast<std::size_t>(ncols) * nrows_out * 3, 0.0);
  weights_out.clear();
  if (weights != nullptr) weights_out.assign(static_cast<std::size_t>(ncols) * nrows_out, 0.0);
  for (int r = 0; r < nrows_out; ++r)
    for (int c = 0; c < ncols; ++c) {
      for (int d = 0; d < 3; ++d)
        poles_out[(static_cast<std::size_t>(r) * ncols + c) * 3 + d] = dropped[(static_cast<std::size_t>(c) * nrows_out + r) * 3 + d];
      if (weights != nullptr)
        weights_out[static_cast<std::size_t>(r) * ncols + c] = dropped_weights[static_cast<std::size_t>(c) * nrows_out + r];
    }
}

int surface_to_power_patches(const double* given_poles, int given_ncols, int given_nrows, int du, int dv,
                             const double* given_uknots, const double* given_vknots, Poly_patches& out) {
  if (given_poles == nullptr || given_uknots == nullptr || given_vknots == nullptr || du < 1 || dv < 1 ||
      given_ncols < du + 1 || given_nrows < dv + 1)
    return -1;
  std::vector<double> kept_u, no_weights, kept_uknots, kept, kept_vknots;
  int ncols = 0, nrows = 0;
  // The v pass works on the result of the u pass and therefore takes the reduced ncols with the
  // given row count.
  drop_u_knots_beyond_degree(given_poles, nullptr, given_ncols, given_nrows, du, given_uknots, kept_u, no_weights,
                             kept_uknots, ncols);
  drop_v_knots_beyond_degree(kept_u.data(), nullptr, ncols, given_nrows, dv, given_vknots, kept, no_weights,
                             kept_vknots, nrows);
  const double* poles = kept.data();
  const double* uknots = kept_uknots.data();
  const double* vknots = kept_vknots.data();
  // Every row split along u.
  std::vector<double> grid;
  std::vector<double> weights, breaks;
  int cols = 0;
  for (int r = 0; r < nrows; ++r) {
    std::vector<double> row;
    if (bspline_to_bezier_spans(poles + static_cast<std::size_t>(r) * ncols * 3, ncols, du, uknots, 0, nullptr, 3, row,
                                weights, breaks) != 0)
      return -1;
    // All rows share the same knots, so they split into equally many poles at the same breaks; the
    // first row's figures hold for the rest.
    if (r == 0) {
      cols = static_cast<int>(row.size() / 3);
      out.u_breaks = breaks;
    }
    grid.insert(grid.end(), row.begin(), row.end());
  }
  // Every column of the new grid split along v.
  int rows = 0;
  std::vector<double> net;  // rows along v, each `cols` poles
  for (int c = 0; c < cols; ++c) {
    std::vector<double> column(static_cast<std::size_t>(nrows) * 3), split;
    for (int r = 0; r < nrows; ++r)
      for (int d = 0; d < 3; ++d)
        column[static_cast<std::size_t>(3 * r + d)] = grid[(static_cast<std::size_t>(r) * cols + c) * 3 + d];
    if (bspline_to_bezier_spans(column.data(), nrows, dv, vknots, 0, nullptr, 3, split, weights, breaks) != 0)
      return -1;
    // The row count is learnt from the first column's split, and the net can be allocated only
    // then.
    if (c == 0) {
      rows = static_cast<int>(split.size() / 3);
      out.v_breaks = breaks;
      net.assign(static_cast<std::size_t>(rows) * cols * 3, 0.0);
    }
    for (int r = 0; r < rows; ++r)
      for (int d = 0; d < 3; ++d)
        net[(static_cast<std::size_t>(r) * cols + c) * 3 + d] = split[static_cast<std::size_t>(3 * r + d)];
  }
  // The splitter guarantees spans * degree + 1 poles, so cols is nu * du + 1 and rows is nv * dv +
  // 1, which the patch indexing below relies on.
  out.nu = static_cast<int>(out.u_breaks.size()) - 1;
  out.nv = static_cast<int>(out.v_breaks.size()) - 1;
  out.degree_u = du;
  out.degree_v = dv;
  const std::size_t block = static_cast<std::size_t>((du + 1) * (dv + 1) * 3);
  out.coefficients.assign(block * out.nu * out.nv, 0.0);
  std::vector<double> patch(block);
  for (int a = 0; a < out.nu; ++a)
    for (int b = 0; b < out.nv; ++b) {
      // Patch (a, b) starts at column a * du and row b * dv of the net. With du = 3 and two u
      // patches there are 7 columns, and the second patch takes columns 3 to 6, sharing column 3
      // with the first.
      for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du; ++i)
          for (int d = 0; d < 3; ++d)
            patch[static_cast<std::size_t>((j * (du + 1) + i) * 3 + d)] =
                net[(static_cast<std::size_t>(b * dv + j) * cols + a * du + i) * 3 + d];
      bezier_patch_to_power(patch.data(), du, dv, out.coefficients.data() + (static_cast<std::size_t>(a) * out.nv + b) * block);
    }
  return 0;
}
