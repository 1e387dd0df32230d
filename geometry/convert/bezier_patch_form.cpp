/*
 * Turns a NURBS psurface into a grid of Bezier patches and can merge runs of narrow patches where
 * one direction holds two pole lines. The source is copied into a Work_grid of plain vectors, its
 * u knots and then its v knots are brought to the multiplicity of the degree, and a new PSURFACE
 * is made from the result; the source is only read. Counts travel by pointer beside the vectors
 * and must change together with them. Refit and renumbering find breakpoint k at knot index k
 * times the degree, so they must follow the knot step.
 */
#include "geometry/convert/bezier_patch_form.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

#include "gco/records/psurface_plane.h"
#include "geometry/convert/rational_patches.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/least_squares_fit.h"
#include "geometry/surface/psurface_iso.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double knot_tolerance(const std::vector<double>& knots, int count) {
  return count > 0 ? (knots[static_cast<std::size_t>(count) - 1] - knots[0]) * 1e-7 : 0.0;
}

// The inner distinct knots of a direction (n poles, degree d) with their
// multiplicities: knots within the tolerance of the current value are set
// equal to it; the start value is not counted and the last value found is
// the end.
std::vector<std::pair<double, int>> inner_knots(std::vector<double>& knots, int n, int d) {
  std::vector<std::pair<double, int>> distinct;
  // This knot form leaves out one value at each end of the usual n + d + 1, so a clamped direction
  // has d equal knots at either end. With n = 7 and d = 3 there are 9 knots, for example 0 0 0 1 1
  // 1 2 2 2.
  const int count = n + d - 1;
  if (count < 1 || static_cast<int>(knots.size()) < count) return distinct;
  const double tol = knot_tolerance(knots, count);
  double current = knots[0];
  bool at_start = true;
  // The scan starts behind the start run and stops at n - 1, the first slot of the end run. The
  // example above reads 1, 1, 1, 2 and gives {1, 3} and {2, 1}; the second pair is the end knot
  // and is dropped after the loop.
  for (int i = d; i <= n - 1; ++i) {
    double& k = knots[static_cast<std::size_t>(i)];
    if (std::fabs(k - current) <= tol) {
      // This writes into the caller's vector, so nearly equal knots are exactly equal for the
      // insertion and removal that follow.
      k = current;
      if (!at_start) ++distinct.back().second;
    } else {
      current = k;
      distinct.push_back({current, 1});
      at_start = false;
    }
  }
  if (!distinct.empty()) distinct.pop_back();
  return distinct;
}

// Knot insertion into the grid (u: along the rows), the arrays given room.
int insert_u(std::vector<double>& poles, int* ncols, int nrows, int d, std::vector<double>& knots, int rational,
             std::vector<double>& weights, double value, int times) {
  // Room is made before the call because insert_knot gets raw pointers and cannot grow a vector.
  // The column count is passed by pointer and changes there, so the new size has to be worked out
  // from the old count first.
  const std::size_t cols = static_cast<std::size_t>(*ncols + times);
  poles.resize(3 * cols * nrows);
  weights.resize(cols * nrows, 1.0);
  knots.resize(cols + d - 1);
  return insert_knot(poles.data(), ncols, nrows, d, knots.data(), rational, weights.data(), value, times);
}
int insert_v(std::vector<double>& poles, int ncols, int* nrows, int d, std::vector<double>& knots, int rational,
             std::vector<double>& weights, double value, int times) {
  const std::size_t rows = static_cast<std::size_t>(*nrows + times);
  poles.resize(3 * rows * ncols);
  weights.resize(rows * ncols, 1.0);
  knots.resize(rows + d - 1);
  return insert_knot_v(poles.data(), ncols, nrows, d, knots.data(), rational, weights.data(), value, times);
}

// One direction of make_bezier_knots: along u when `u`, else along v.
int bezier_knots_of(std::vector<double>& poles, int* ncols, int* nrows, int d, std::vector<double>& knots,
                    std::vector<double>& weights, int rational, bool u) {
  int* n = u ? ncols : nrows;
  const double removal = excess_knot_removal_tolerance();
  // The list is a copy taken before the loop, so it stays valid while the body rewrites the knot
  // vector and changes *n. For degree 3, a knot held once gets two insertions, and one held four
  // times is asked to lose one copy.
  for (const auto& [value, m] : inner_knots(knots, *n, d)) {
    if (m < d) {
      if ((u ? insert_u(poles, ncols, *nrows, d, knots, rational, weights, value, d - m)
             : insert_v(poles, *ncols, nrows, d, knots, rational, weights, value, d - m)) != 0)
        return -1;
    } else if (m > d) {
      if (u)
        remove_excess_knot_u(poles, ncols, *nrows, d, knots, rational, weights, value, m - d, removal);
      else
        remove_excess_knot_v(poles, *ncols, nrows, d, knots, rational, weights, value, m - d, removal);
    }
  }
  // Copies that removal moved off to a knot of their own are raised to
  // the degree as well, so that every patch is a Bezier patch.
  for (const auto& [value, m] : inner_knots(knots, *n, d))
    if (m < d &&
        (u ? insert_u(poles, ncols, *nrows, d, knots, rational, weights, value, d - m)
           : insert_v(poles, *ncols, nrows, d, knots, rational, weights, value, d - m)) != 0)
      return -1;
  return 0;
}

// The run of knots equal to the value: its first index and length.
std::pair<int, int> knot_run(const std::vector<double>& knots, int count, double value) {
  // The value is matched within the tolerance and only the first unbroken run counts, which relies
  // on the knots being in ascending order. A value that is not found gives {-1, 0}, so callers
  // test the index for a negative.
  const double tol = knot_tolerance(knots, count);
  int first = -1, length = 0;
  for (int i = 0; i < count; ++i)
    if (std::fabs(knots[static_cast<std::size_t>(i)] - value) <= tol) {
      if (first < 0) first = i;
      ++length;
    } else if (first >= 0) {
      break;
    }
  return {first, length};
}

// The copies still to go moved off towards the next knot A: by 1% of the
// way (10% when A lies within 100 knot tolerances; not at all within 10).
void separate_copies(std::vector<double>& knots, int count, int first, int length, int remaining) {
  const double tol = knot_tolerance(knots, count);
  const int next = first + length;
  if (next >= count) return;
  const double value = knots[static_cast<std::size_t>(first)];
  const double gap = knots[static_cast<std::size_t>(next)] - value;
  if (gap <= 10 * tol) return;
  // Both shares move the copies by more than one tolerance: a gap above 100 tolerances is divided
  // by 100, one above 10 by 10. A smaller step would let inner_knots snap the copies back onto the
  // old knot.
  const double moved = value + (gap > 100 * tol ? gap / 100 : gap / 10);
  // The last copies of the run are the ones moved, which keeps the knots ascending. With degree 3
  // and one copy left to go, 1 1 1 1 2 becomes 1 1 1 1.01 2, and the second pass of
  // bezier_knots_of then raises 1.01 to three copies.
  for (int i = next - remaining; i < next; ++i) knots[static_cast<std::size_t>(i)] = moved;
}

// The pole grid (poles with weights) of a psurface; weights 1 where it is
// not rational.  false when memory runs short.
bool copy_grid(const PSURFACE* s, std::vector<double>& poles, std::vector<double>& weights) {
  try {
    poles.assign(static_cast<std::size_t>(3) * s->ncols * s->nrows, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  weights.assign(static_cast<std::size_t>(s->ncols) * s->nrows, 1.0);
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      const std::size_t at = static_cast<std::size_t>(r) * s->ncols + c;
      // Coordinates are taken as stored, without dividing by the weight, and make_record puts them
      // back the same way.
      for (int k = 0; k < 3; ++k) poles[3 * at + k] = s->rows[r][c][k];
      if (s->rational) weights[at] = s->rows[r][c][3];
    }
  return true;
}

// The new record from the grid, the other values of the old one.
PSURFACE* make_record(const PSURFACE* s, const std::vector<double>& poles, const std::vector<double>& weights,
                      int ncols, int nrows, const std::vector<double>& uknots, const std::vector<double>& vknots) {
  // A count above 32767 gives null just as a failed creation does, so the callers report both with
  // the memory allocation message. Knot insertion can push a large surface past this limit even
  // when the source was within it.
  if (ncols > 32767 || nrows > 32767) return nullptr;
  std::vector<double> cells(static_cast<std::size_t>(4) * ncols * nrows);
  for (std::size_t i = 0; i < static_cast<std::size_t>(ncols) * nrows; ++i) {
    for (int k = 0; k < 3; ++k) cells[4 * i + k] = poles[3 * i + k];
    cells[4 * i + 3] = s->rational ? weights[i] : 1.0;
  }
  return create_psurface(PSURFACE_MODE_NURBS, s->degree_u, s->degree_v, ncols, nrows, cells.data(), s->aux_value,
                         uknots.data(), vknots.data(), s->origin, s->uniform_u, s->uniform_v, s->rational, s->uclosed,
                         s->vclosed, s->extra_flags[0], s->extra_flags[1]);
}

// The grid of a form 'n' psurface in Bezier patch form.
struct Work_grid {
  // The vectors may be longer than the counts call for while knots are being inserted;
  // make_bezier_knots trims them to size before it returns 0.
  std::vector<double> poles, weights, uknots, vknots;
  int ncols = 0, nrows = 0;
};
// The two memory results are kept apart only because the callers print a different text for each.
// A refused surface makes them return -1 without a message.
enum class Grid_result { made, no_memory_grid, no_memory, refused };
Grid_result bezier_grid(const PSURFACE* s, Work_grid& g) {
  if (s == nullptr || s->form != 'n' || s->rows == nullptr || s->uknots == nullptr || s->vknots == nullptr ||
      s->degree_u < 1 || s->degree_v < 1)
    return Grid_result::refused;
  if (!copy_grid(s, g.poles, g.weights)) return Grid_result::no_memory_grid;
  try {
    g.ncols = s->ncols;
    g.nrows = s->nrows;
    // The knots are copied because make_bezier_knots snaps, inserts and removes values in place,
    // and the source psurface must stay as it is.
    g.uknots.assign(s->uknots, s->uknots + (s->ncols + s->degree_u - 1));
    g.vknots.assign(s->vknots, s->vknots + (s->nrows + s->degree_v - 1));
    if (make_bezier_knots(g.poles, &g.ncols, &g.nrows, s->degree_u, s->degree_v, g.uknots, g.vknots, g.weights,
                          s->rational) != 0)
      return Grid_result::refused;
  } catch (const std::bad_alloc&) {
    return Grid_result::no_memory;
  }
  return Grid_result::made;
}

// The breakpoints of a direction in Bezier form and its knots renumbered.
void renumber(std::vector<double>& knots, int n, int d, int* count, std::vector<double>& values,
              std::vector<double>& numbers) {
  *count = (n - 1) / d + 1;
  values.clear();
  numbers.clear();
  for (int k = 0; k < *count; ++k) {
    // In Bezier form breakpoint k sits at index k * d, and it has to be read before the inner loop
    // overwrites that slot. With d = 3 and n = 7 the count is 3, the values come from indices 0, 3
    // and 6, and the knots end up as 0 0 0 1 1 1 2 2 2.
    values.push_back(knots[static_cast<std::size_t>(k) * d]);
    numbers.push_back(k);
    for (int i = 0; i < d; ++i) {
      const std::size_t at = static_cast<std::size_t>(k) * d + i;
      if (at < knots.size()) knots[at] = k;
    }
  }
}

int patch_form(const PSURFACE* s, double min_width, int* u_count, std::vector<double>& u_values,
               std::vector<double>& u_numbers, int* v_count, std::vector<double>& v_values,
               std::vector<double>& v_numbers, PSURFACE** out, bool refit) {
  *out = nullptr;
  // A run that allows refitting reports to the info channel, a plain run to the error channel.
  auto report = [&](const char* text) {
    if (refit)
      log_info(own_text, text);
    else
      log_error(own_text, text);
  };
  Work_grid g;
  switch (bezier_grid(s, g)) {
    case Grid_result::made:
      break;
    case Grid_result::no_memory_grid:
      report("Error - Not enough memory to hold surface\n");
      return -1;
    case Grid_result::no_memory:
      report("Error - memory allocation failure\n");
      return -1;
    case Grid_result::refused:
      return -1;
  }
  // The counts tested are those after the knot step. Two poles in Bezier form mean a single patch
  // of degree 1, so the surface is linear in that direction and is fully described by two lines of
  // poles.
  if (refit && min_width > 0 && (g.ncols == 2 || g.nrows == 2)) {
    if (refit_narrow_patches(g.poles, &g.ncols, &g.nrows, s->degree_u, s->degree_v, g.uknots, g.vknots, g.weights,
                             s->rational, min_width) != 0) {
      log_info(own_text, "Error in tuvrik refit option\n");
      // The fallback starts again from the source with refit off and a negative width, so it
      // cannot recurse a second time. Rational surfaces with two pole lines also arrive here, as
      // the refit refuses them.
      return patch_form(s, -1, u_count, u_values, u_numbers, v_count, v_values, v_numbers, out, false);
    }
  }
  renumber(g.uknots, g.ncols, s->degree_u, u_count, u_values, u_numbers);
  renumber(g.vknots, g.nrows, s->degree_v, v_count, v_values, v_numbers);
  *out = make_record(s, g.poles, g.weights, g.ncols, g.nrows, g.uknots, g.vknots);
  if (*out == nullptr) {
    report("Error - memory allocation failure\n");
    return -1;
  }
  return 0;
}

// Two lines of poles of one direction (degree d, Bezier form, `knots`)
// with their narrow runs merged.  0 (merged says whether any were), or -1
// when a fit fails.
int refit_two_lines(std::vector<double> lines[2], std::vector<double>& knots, int d, double a, bool& merged,
                    double& largest_error) {
  merged = false;
  largest_error = 0;
  const int count = static_cast<int>(lines[0].size() / 3);
  // Neighbouring patches share a pole, so P patches need P * d + 1 poles: 7 poles of degree 3 are
  // 2 patches. A single patch has no neighbour to merge with.
  const int P = (count - 1) / d;
  if (P < 2) return 0;
  auto point = [&](int c, int i) { return &lines[c][3 * static_cast<std::size_t>(i)]; };
  auto distance = [](const double* p, const double* q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  };
  std::vector<double> length[2];
  for (int c = 0; c < 2; ++c)
    for (int m = 0; m < P; ++m) length[c].push_back(distance(point(c, m * d), point(c, m * d + d)));
  auto narrow = [&](int m) { return length[0][static_cast<std::size_t>(m)] < a || length[1][static_cast<std::size_t>(m)] < a; };
  auto breakpoint = [&](int m) { return knots[static_cast<std::size_t>(m) * d]; };
  struct Out_patch {
    // Keeping the range of source patches lets a trailing patch reopen the last group and fit it
    // again from the original poles rather than from an earlier fit.
    int first, last;        // the patches it stands for
    std::vector<double> poles[2];  // d + 1 points each
  };
  std::vector<Out_patch> made;
  auto copy_patch = [&](int m) {
    Out_patch p{m, m, {}};
    for (int c = 0; c < 2; ++c) p.poles[c].assign(point(c, m * d), point(c, m * d) + 3 * (d + 1));
    return p;
  };
  double tolerance = 0.001 * a;
  for (int m = 0; m < P;) {
    if (!narrow(m)) {
      made.push_back(copy_patch(m));
      ++m;
      continue;
    }
    double L0 = length[0][static_cast<std::size_t>(m)], L1 = length[1][static_cast<std::size_t>(m)];
    int gathered = 0;
    // gathered counts the narrow patches after m, so the run holds gathered + 1 of them, while L0
    // and L1 add up the chords on the two lines, including that of m.
    for (int j = m + 1; j < P && narrow(j); ++j) {
      L0 += length[0][static_cast<std::size_t>(j)];
      L1 += length[1][static_cast<std::size_t>(j)];
      ++gathered;
      // A long run is cut into several groups. The limit is met at the earliest with 11 gathered
      // patches; stepping back three leaves patches m to m + 8 in this group and at least three
      // narrow ones to start the next, so that the rest is not a lone sliver.
      if (L0 > 10 * a && L1 > 10 * a && gathered > 10) {
        for (int back = 0; back < 3; ++back, --j) {
          L0 -= length[0][static_cast<std::size_t>(j)];
          L1 -= length[1][static_cast<std::size_t>(j)];
          --gathered;
        }
        break;
      }
    }
    int first = m, last = m, per_narrow = 1;
    // A run is merged by itself only if it is wider than the minimum on both lines. Otherwise it
    // must take in a neighbour, as the branches below do.
    if (gathered >= 1 && L0 > a && L1 > a) {
      last = m + gathered;
      // Fewer patches get more samples each, so the fit has enough points. With degree 3, two
      // gathered patches give 6 / 2 = 3 samples in each of the three, while eight gathered ones
      // fall to the floor of 1.
      per_narrow = std::max(1, 2 * d / gathered);
    } else if (m == P - 1) {
      // The last patch joins the one before it, already written.
      if (made.empty()) {
        made.push_back(copy_patch(m));
        ++m;
        continue;
      }
      // The group starts where the previous one started, and that one is taken out of the list so
      // that its range is not written twice.
      first = made.back().first;
      made.pop_back();
    } else if (m == P - 2 || !narrow(m + 2)) {
      last = m + 1;
    } else {
      // Patch m + 2 is narrow, so the group takes in whatever lies between, wide or not, and goes
      // on to the end of the narrow patches that follow.
      last = m + 2;
      while (last + 1 < P && narrow(last + 1)) ++last;
    }
    // Samples of each line over the group, the parameters scaled into
    // [0, 1] over its knot range.
    const double b0 = breakpoint(first), b1 = breakpoint(last + 1);
    Out_patch merged_patch{first, last, {}};
    for (int c = 0; c < 2; ++c) {
      std::vector<double> samples(point(c, first * d), point(c, first * d) + 3), params{0.0};
      for (int j = first; j <= last; ++j) {
        const double len = length[c][static_cast<std::size_t>(j)];
        // Wide patches pulled into a group are sampled more densely than narrow ones, as they
        // carry more of the shape: d + 1 samples below five minimum widths, 2 * d from there on.
        const int s = narrow(j) ? per_narrow : len < 5 * a ? d + 1 : 2 * d;
        for (int k = 1; k <= s; ++k) {
          // The fraction never reaches 0 or 1, so inner breakpoints are not sampled and no
          // parameter occurs twice where patches meet. Three samples fall at 0.25, 0.5 and 0.75;
          // the two ends of the group are added separately.
          const double f = static_cast<double>(k) / (s + 1);
          double at[6] = {};
          de_casteljau(point(c, j * d), d, 3, f, at);
          samples.insert(samples.end(), at, at + 3);
          const double knot = breakpoint(j) + f * (breakpoint(j + 1) - breakpoint(j));
          params.push_back(b1 > b0 ? (knot - b0) / (b1 - b0) : f);
        }
      }
      samples.insert(samples.end(), point(c, last * d + d), point(c, last * d + d) + 3);
      params.push_back(1.0);
      const int n = static_cast<int>(params.size());
      merged_patch.poles[c].assign(static_cast<std::size_t>(3 * (d + 1)), 0.0);
      // With d + 1 poles the result is a single Bezier patch of the same degree. A failure can
      // return at once because the caller's lines and knots are replaced only at the very end.
      if (interpolate_bspline_with_derivs(samples.data(), n, params.data(), 3, d + 1, merged_patch.poles[c].data()) !=
          0)
        return -1;
      if (c == 1) {
        double error = 0;
        if (bezier_fit_error_projected(samples.data(), n, params.data(), 3, d, merged_patch.poles[c].data(),
                                       tolerance, error) != 0)
          return -1;
        largest_error = std::max(largest_error, error);
        tolerance = std::max(tolerance, largest_error);
      }
    }
    made.push_back(std::move(merged_patch));
    m = last + 1;
  }
  // Each merge replaces at least two patches by one, so an equal count means that every patch was
  // copied and nothing needs rewriting.
  if (static_cast<int>(made.size()) == P) return 0;
  // The merged lines and knots.
  std::vector<double> new_lines[2], new_knots;
  for (int c = 0; c < 2; ++c) {
    new_lines[c].assign(made[0].poles[c].begin(), made[0].poles[c].begin() + 3);
    // The first pole of each patch is skipped, because the last pole of the one before serves
    // both; this keeps the lines joined and gives made.size() * d + 1 poles.
    for (const Out_patch& p : made) new_lines[c].insert(new_lines[c].end(), p.poles[c].begin() + 3, p.poles[c].end());
  }
  for (int i = 0; i < d; ++i) new_knots.push_back(breakpoint(0));
  // Only the outer breakpoints of a merged group survive, each held d times. The new list must be
  // complete before it replaces knots, since breakpoint reads from there.
  for (const Out_patch& p : made)
    for (int i = 0; i < d; ++i) new_knots.push_back(breakpoint(p.last + 1));
  lines[0] = std::move(new_lines[0]);
  lines[1] = std::move(new_lines[1]);
  knots = std::move(new_knots);
  merged = true;
  return 0;
}

}  // namespace

double excess_knot_removal_tolerance() {
  // The division turns the length into model units: with units at 1000 the tolerance is 0.000002.
  // Very small, zero or negative units take the plain 0.002, which avoids dividing by almost
  // nothing.
  return run_settings.units > 1e-4 ? 0.002 / run_settings.units : 0.002;
}

int remove_excess_knot_u(std::vector<double>& poles, int* ncols, int nrows, int d, std::vector<double>& knots,
                         int rational, std::vector<double>& weights, double value, int copies, double tolerance) {
  (void)rational;
  int count = *ncols + d - 1;
  auto [h, g] = knot_run(knots, count, value);
  if (h < 0 || g <= d || copies <= 0) return 0;
  // At most g - d copies can go, so the knot never drops below the degree, however many copies are
  // asked for.
  int remaining = std::min(g - d, copies);
  while (remaining > 0) {
    // A knot held more than d times lets the surface break there, with column h ending one side
    // and h + 1 starting the other. For degree 1 and knots 0 1 1 2, h is 1: poles 1 and 2 both
    // belong to knot 1, and once pole 2 goes the knots are 0 1 2.
    bool agree = h + 1 < *ncols;
    for (int r = 0; r < nrows && agree; ++r)
      for (int k = 0; k < 3 && agree; ++k)
        agree = std::fabs(poles[(static_cast<std::size_t>(r) * *ncols + h) * 3 + k] -
                          poles[(static_cast<std::size_t>(r) * *ncols + h + 1) * 3 + k]) <= tolerance;
    if (!agree) {
      separate_copies(knots, count, h, g, remaining);
      break;
    }
    // Column h + 1 goes, and one copy of the knot.
    std::vector<double> kept_poles, kept_weights;
    // Poles are stored row after row, so a column is scattered over the whole array and the grid
    // is rebuilt without it. The index uses the old *ncols, which is therefore lowered only
    // afterwards.
    for (int r = 0; r < nrows; ++r)
      for (int c = 0; c < *ncols; ++c) {
        if (c == h + 1) continue;
        const std::size_t at = static_cast<std::size_t>(r) * *ncols + c;
        kept_poles.insert(kept_poles.end(), poles.begin() + static_cast<long>(3 * at),
                          poles.begin() + static_cast<long>(3 * at + 3));
        kept_weights.push_back(at < weights.size() ? weights[at] : 1.0);
      }
    poles = std::move(kept_poles);
    weights = std::move(kept_weights);
    knots.erase(knots.begin() + h);
    --*ncols;
    --count;
    --g;
    --remaining;
  }
  return 0;
}

int remove_excess_knot_v(std::vector<double>& poles, int ncols, int* nrows, int d, std::vector<double>& knots,
                         int rational, std::vector<double>& weights, double value, int copies, double tolerance) {
  (void)rational;
  int count = *nrows + d - 1;
  auto [h, g] = knot_run(knots, count, value);
  if (h < 0 || g <= d || copies <= 0) return 0;
  int remaining = std::min(g - d, copies);
  // The loop follows the same steps as remove_excess_knot_u; the count, run length and remaining
  // copies must all drop together, as the next round compares rows h and h + 1 afresh.
  while (remaining > 0) {
    bool agree = h + 1 < *nrows;
    for (int c = 0; c < ncols && agree; ++c)
      for (int k = 0; k < 3 && agree; ++k)
        agree = std::fabs(poles[(static_cast<std::size_t>(h) * ncols + c) * 3 + k] -
                          poles[(static_cast<std::size_t>(h + 1) * ncols + c) * 3 + k]) <= tolerance;
    if (!agree) {
      separate_copies(knots, count, h, g, remaining);
      break;
    }
    // Row h + 1 goes, and one copy of the knot.
    const std::size_t row = static_cast<std::size_t>(h + 1) * ncols;
    // A row is one contiguous block, so it can be erased directly, unlike a column.
    poles.erase(poles.begin() + static_cast<long>(3 * row), poles.begin() + static_cast<long>(3 * (row + ncols)));
    if (weights.size() >= row + ncols)
      weights.erase(weights.begin() + static_cast<long>(row), weights.begin() + static_cast<long>(row + ncols));
    knots.erase(knots.begin() + h);
    --*nrows;
    --count;
    --g;
    --remaining;
  }
  return 0;
}

int make_bezier_knots(std::vector<double>& poles, int* ncols, int* nrows, int du, int dv,
                      std::vector<double>& uknots, std::vector<double>& vknots, std::vector<double>& weights,
                      int rational) {
  // These checks run before anything is changed. Past them, a failed insertion can leave the
  // arrays half converted, so bezier_grid treats the grid as refused and its callers drop it.
  if (du < 1 || dv < 1 || *ncols < du + 1 || *nrows < dv + 1 ||
      poles.size() < static_cast<std::size_t>(3) * *ncols * *nrows ||
      uknots.size() < static_cast<std::size_t>(*ncols + du - 1) || vknots.size() < static_cast<std::size_t>(*nrows + dv - 1))
    return -1;
  weights.resize(static_cast<std::size_t>(*ncols) * *nrows, 1.0);
  if (bezier_knots_of(poles, ncols, nrows, du, uknots, weights, rational, true) != 0) return -1;
  // The v step works on the column count the u step has just changed, so inserted columns get
  // their new rows as well.
  if (bezier_knots_of(poles, ncols, nrows, dv, vknots, weights, rational, false) != 0) return -1;
  poles.resize(static_cast<std::size_t>(3) * *ncols * *nrows);
  weights.resize(static_cast<std::size_t>(*ncols) * *nrows);
  uknots.resize(static_cast<std::size_t>(*ncols + du - 1));
  vknots.resize(static_cast<std::size_t>(*nrows + dv - 1));
  return 0;
}

int bezier_form_psurface(const PSURFACE* s, PSURFACE** out) {
  *out = nullptr;
  Work_grid g;
  switch (bezier_grid(s, g)) {
    case Grid_result::made:
      break;
    case Grid_result::no_memory_grid:
      log_error(own_text, "Error - Not enough memory to hold surface\n");
      return -1;
    case Grid_result::no_memory:
      log_error(own_text, "Error - memory allocation failure\n");
      return -1;
    case Grid_result::refused:
      return -1;
  }
  *out = make_record(s, g.poles, g.weights, g.ncols, g.nrows, g.uknots, g.vknots);
  if (*out == nullptr) {
    log_error(own_text, "Error - memory allocation failure\n");
    return -1;
  }
  return 0;
}

int psurface_to_patch_form(const PSURFACE* s, double min_width, int* u_count, std::vector<double>& u_values,
                           std::vector<double>& u_numbers, int* v_count, std::vector<double>& v_values,
                           std::vector<double>& v_numbers, PSURFACE** out) {
  return patch_form(s, min_width, u_count, u_values, u_numbers, v_count, v_values, v_numbers, out, true);
}

int psurface_to_patch_form_plain(const PSURFACE* s, int* u_count, std::vector<double>& u_values,
                                 std::vector<double>& u_numbers, int* v_count, std::vector<double>& v_values,
                                 std::vector<double>& v_numbers, PSURFACE** out) {
  return patch_form(s, -1, u_count, u_values, u_numbers, v_count, v_values, v_numbers, out, false);
}

int refit_narrow_patches(std::vector<double>& poles, int* ncols, int* nrows, int du, int dv,
                         std::vector<double>& uknots, std::vector<double>& vknots, std::vector<double>& weights,
                         int rational, double min_width) {
  // A grid of 2 by 2 poles takes this branch and comes back unchanged with 0, since one patch
  // leaves nothing to merge.
  if (*ncols == 2) return refit_narrow_patches_v(poles, *ncols, nrows, dv, vknots, weights, rational, min_width);
  if (*nrows == 2) return refit_narrow_patches_u(poles, ncols, *nrows, du, uknots, weights, rational, min_width);
  return -1;
}

int refit_narrow_patches_v(std::vector<double>& poles, int ncols, int* nrows, int dv, std::vector<double>& vknots,
                           std::vector<double>& weights, int rational, double min_width) {
  // The refit places poles only: a rational grid keeps its patches.
  if (ncols != 2 || rational || dv < 1) return -1;
  std::vector<double> lines[2];
  for (int r = 0; r < *nrows; ++r)
    for (int c = 0; c < 2; ++c)
      lines[c].insert(lines[c].end(), poles.begin() + 3 * (2 * r + c), poles.begin() + 3 * (2 * r + c) + 3);
  // The fit works on copies of the lines and knots, so a -1 or a run without merges leaves the
  // caller's grid untouched.
  std::vector<double> knots = vknots;
  bool merged = false;
  double error = 0;
  if (refit_two_lines(lines, knots, dv, min_width, merged, error) != 0) return -1;
  if (!merged) return 0;
  *nrows = static_cast<int>(lines[0].size() / 3);
  poles.clear();
  for (int r = 0; r < *nrows; ++r)
    for (int c = 0; c < 2; ++c) poles.insert(poles.end(), lines[c].begin() + 3 * r, lines[c].begin() + 3 * r + 3);
  // All weights can be set to 1 because rational grids were turned away at the start.
  weights.assign(static_cast<std::size_t>(2) * *nrows, 1.0);
  vknots = std::move(knots);
  log_info("Tuvrik surface approximation has taken place - max error %f\n", error);
  return 0;
}

int refit_narrow_patches_u(std::vector<double>& poles, int* ncols, int nrows, int du, std::vector<double>& uknots,
                           std::vector<double>& weights, int rational, double min_width) {
  if (nrows != 2 || rational || du < 1) return -1;
  std::vector<double> lines[2];
  // Each pole row is already contiguous, so the two lines are simply the two halves of the array.
  for (int r = 0; r < 2; ++r)
    lines[r].assign(poles.begin() + 3 * r * *ncols, poles.begin() + 3 * (r + 1) * *ncols);
  std::vector<double> knots = uknots;
  bool merged = false;
  double error = 0;
  if (refit_two_lines(lines, knots, du, min_width, merged, error) != 0) return -1;
  if (!merged) return 0;
  *ncols = static_cast<int>(lines[0].size() / 3);
  poles = lines[0];
  poles.insert(poles.end(), lines[1].begin(), lines[1].end());
  weights.assign(static_cast<std::size_t>(2) * *ncols, 1.0);
  uknots = std::move(knots);
  log_info("Tuvrik surface approximation has taken place - max error %f\n", error);
  return 0;
}
