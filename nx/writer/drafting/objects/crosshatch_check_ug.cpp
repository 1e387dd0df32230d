/*
 * Judges a crosshatch NX has just made by comparing its line segments with the hatch lines kept in
 * the X_HATCH record. check_created_xhatch copies the record's lines, turns them into the hatch
 * plane for a model entity and takes the mean of their midpoints. It then cycles twice over the
 * made object, first for the number of segments, then for the mean of their midpoints, and accepts
 * or rejects by the distance between the two means. The crosshatch is only read here; removing a
 * rejected one is left to the caller. The limits are defaults that environment variables can
 * replace.
 */
#include "nx/writer/drafting/objects/crosshatch_check_ug.h"

#include <cmath>
#include <cstdlib>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/text_hatch.h"
#include "math/vectors.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

constexpr int kXhatchOrient = 31101;  // MODEL_XHATCH_ORIENT

// The decimal values are factors, not lengths: min_line_len is a share of the longest hatch line,
// offset_tol of the hatch spacing, box_length of the middle line's length and nline_diff of the
// number of hatch lines.
struct Check_settings {
  bool ignore_tol = false;
  double min_line_len = 0.01;
  int min_lines = 5;
  double offset_tol = 0.5;
  double box_length = 0.5;
  bool nline_diff_set = false;
  double nline_diff = 0;
  bool no_if_min_line = false;
};

// The settings, each one read noted on the debug channel.
Check_settings read_settings() {
  Check_settings s;
  // Read ahead of the QZD test, so this setting works without that option, while the others then
  // keep their defaults.
  s.no_if_min_line = os_getenv("VXL_NO_XHAT_IF_MIN_LINE") != nullptr;
  if (!nx_write.qzd) return s;
  s.ignore_tol = os_getenv("VXL_IGNORE_XHAT_TOL") != nullptr;
  if (const char* v = os_getenv("VXL_XHAT_MIN_LINE_LEN")) {
    // atof gives 0 for a text that is no number, so such a value sets the minimum length to 0 and
    // leaves out only lines without length.
    s.min_line_len = std::atof(v);
    log_debug("<DIM_INFO> - Xhatch min line length set to %f\n", s.min_line_len);
  }
  if (const char* v = os_getenv("VXL_XHAT_MIN_LINES")) {
    s.min_lines = std::atoi(v);
    log_debug("<DIM_INFO> - Xhatch min lines set to %d\n", s.min_lines);
  }
  if (const char* v = os_getenv("VXL_XHAT_OFFSET_TOL")) {
    s.offset_tol = std::atof(v);
    log_debug("<DIM_INFO> - Xhatch C of G tolerance set to '%f' of offset dist\n", s.offset_tol);
  }
  if (const char* v = os_getenv("VXL_XHAT_BOX_LENGTH")) {
    s.box_length = std::atof(v);
    log_debug("<DIM_INFO> - Xhatch Box length set to '%f'\n", s.box_length);
  }
  if (const char* v = os_getenv("VX_XHAT_NLINE_DIFF_FAC")) {
    s.nline_diff_set = true;
    s.nline_diff = std::atof(v);
    if (nx_write.debug) log_debug("<DIM_INFO> - Xhatch line difference factor applied = %f\n", s.nline_diff);
  }
  return s;
}

double length_of(const double* l) { return std::hypot(l[2] - l[0], l[3] - l[1]); }

// Brings the hatch lines into the crosshatch's plane through the entity's
// orientation: 0, or -1 when no plane axis is found.
int orient_lines(HEntity_definition* slots, int gco_id, double** lines, int n, bool* oriented) {
  const bool debug = nx_write.debug;
  const ATTRIBUTES* a = slots[gco_id].attributes;
  if (debug) log_debug("<INFO> - xhatch %d has %d attributes\n", gco_id, a ? a->count : 0);
  int row = -1;
  double m[10] = {};
  int got = 10;
  // An entity without the attribute, or with fewer than nine values, is no failure: its lines stay
  // as they are and 0 is returned. The tenth value, the depth, is only traced here.
  if (find_attribute_index(slots, gco_id, kXhatchOrient, &row) != 0 || row < 0 ||
      get_attribute_reals(slots, gco_id, row, &got, m) != 0 || got < 9) {
    if (debug) log_debug("<INFO> - No MODEL_XHATCH_ORIENT attributes\n");
    return 0;
  }
  *oriented = true;
  if (debug) {
    log_debug("<INFO> - %d xhatch orient values returned\n", got);
    for (int k = 0; k < 9; ++k) log_debug("%f%c", m[k], k % 3 == 2 ? '\n' : ' ');
    log_debug("<INFO> - depth = %f\n", got > 9 ? m[9] : 0.0);
  }
  int axis = -1;
  for (int i = 0; i < n; ++i) {
    const double s[3] = {lines[i][0], lines[i][1], 0}, e[3] = {lines[i][2], lines[i][3], 0};
    double ts[3], te[3];
    mat3_mul_point(m, s, ts);
    mat3_mul_point(m, e, te);
    // The first line alone chooses the plane: the lowest axis whose coordinate is exactly 0 at
    // both turned ends is dropped. The lines after it use the same axis without a test of their
    // own.
    if (i == 0) {
      for (int k = 0; k < 3 && axis < 0; ++k)
        if (ts[k] == 0 && te[k] == 0) axis = k;
      if (axis < 0) {
        log_warning("<Warning> - Unable to find XY plane for model xhatch line create\n");
        return -1;
      }
      if (debug) {
        log_write("<INFO> - XY plane for model xhatch line = %d\n", axis);
        log_debug("<DIAGS> - start (%f,%f,%f), end (%f,%f,%f)\n", ts[0], ts[1], ts[2], te[0], te[1], te[2]);
      }
    }
    // The two axes that are kept, in rising order. A first line turned to (3, 0, 7) and (5, 0, 7)
    // gives axis 1, so c0 is 0 and c1 is 2, and the line becomes (3, 7) to (5, 7).
    const int c0 = axis == 0 ? 1 : 0, c1 = axis == 2 ? 1 : 2;
    if (debug)
      log_debug("<DIAGS> - Orig start/end = (%f,%f), (%f,%f)\n", lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
    lines[i][0] = ts[c0];
    lines[i][1] = ts[c1];
    lines[i][2] = te[c0];
    lines[i][3] = te[c1];
    if (debug)
      log_debug("<DIAGS> - New start/end = (%f,%f), (%f,%f)\n", lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
  }
  return 0;
}

// One cycle over the crosshatch's line items; `each` sees every item's
// data block and segment count.  The status of a failed query.
template <class Each>
int cycle_lines(tag_t crosshatch, bool trace, Each each) {
  const int mask[4] = {1, 0, 0, 0};
  int cycle = 0, part = 0;
  do {
    int data[10], type = 0, form = 0, nsegs = 0;
    double origin[2] = {0, 0}, angle = 0;
    tag_t annotation = crosshatch;
    const int status = report_uf_error("UF_DRF_ask_ann_data",
                                       UF_DRF_ask_ann_data(&annotation, mask, &cycle, data, &type, &form, &nsegs,
                                                           origin, &angle));
    if (status != 0) return status;
    // NX sets the cycle back to 0 when no further item is left, and there is then no item to hand
    // on, so the loop ends before each is called. The cycle has to start at 0 and go back to NX as
    // it came.
    if (cycle == 0) break;
    ++part;
    if (trace) {
      char head[32];
      std::snprintf(head, sizeof head, "Dimension %d", static_cast<int>(crosshatch));
      log_write("%s Part %d Type %d Modifier %d Nsegs %d\n", part == 1 ? head : ".............", part, type, form,
                nsegs);
      log_write(".............Origin X = %.6g, Y = %.6g, Angle = %.6g\n", origin[0], origin[1], angle);
    }
    if (int s = each(data, nsegs)) return s;
  } while (cycle != 0);
  return 0;
}

}  // namespace

void free_xhatch_lines(int count, double** lines) {
  if (!lines) return;
  for (int k = 0; k < count; ++k)
    if (lines[k]) gco_free(lines[k]);
  gco_free(lines);
}

int check_created_xhatch(HEntity_definition* slots, int gco_id, tag_t crosshatch) {
  const bool debug = nx_write.debug;
  const X_HATCH* x = slots ? static_cast<const X_HATCH*>(slots[gco_id].entity) : nullptr;
  if (!x || x->nlines <= 0 || !x->lines) {
    if (debug) log_debug("<INFO> - No lines in original xhatch\n");
    return -1;
  }
  const int n = x->nlines;
  // The array starts out all null, so that when a later record cannot be had, free_xhatch_lines
  // can take the full count and skip the slots not yet filled.
  auto** lines = static_cast<double**>(gco_calloc(static_cast<std::size_t>(n), sizeof(double*)));
  for (int k = 0; lines && k < n; ++k) {
    lines[k] = static_cast<double*>(gco_malloc(4 * sizeof(double)));
    if (!lines[k]) {
      free_xhatch_lines(n, lines);
      lines = nullptr;
      break;
    }
    // A null line becomes one without length at the origin, so n stays equal to the record's
    // count. With the default factor the length test below leaves it out of the centre.
    const Gco_line2d* l = x->lines[k];
    lines[k][0] = l ? l->start.x : 0;
    lines[k][1] = l ? l->start.y : 0;
    lines[k][2] = l ? l->end.x : 0;
    lines[k][3] = l ? l->end.y : 0;
  }
  if (!lines) {
    log_error("<Error> - malloc'ing xhatch lines\n");
    return -1;
  }
  const Check_settings set = read_settings();
  bool oriented = false;
  if (slots[gco_id].header && slots[gco_id].header->realm == 'm' &&
      orient_lines(slots, gco_id, lines, n, &oriented) != 0) {
    free_xhatch_lines(n, lines);
    return -1;
  }
  // Lengths, and the shortest that counts towards the centre.
  double longest = 0;
  for (int k = 0; k < n; ++k) longest = std::fmax(longest, length_of(lines[k]));
  // With a longest line of 100 the default factor gives 1, so lines of length 1 or less do not
  // count towards the centre.
  const double min_len = set.min_line_len * longest;
  if (debug) log_debug("<DIM_INFO> - Max Xhatch line length = %f, Min len = %f\n", longest, min_len);
  if (n < set.min_lines) {
    if (debug) log_debug("<DIM_INFO> - Insufficient Xhatch lines (%d) to perform C of G check\n", n);
    free_xhatch_lines(n, lines);
    return set.no_if_min_line ? -1 : 0;
  }
  const int nbnds = x->nbnds > 0 ? x->nbnds : 1;
  // Integer division: 9 lines over 2 boundaries give 4, which is below the default of 5, so the
  // check is skipped although 9 alone would do. Here the setting that makes this a failure also
  // needs QZD.
  if (n / nbnds < set.min_lines) {
    if (debug)
      log_debug("<DIM_INFO> - Insufficient Xhatch lines (%d) to perform C of G check across %d boundaries\n", n,
                nbnds);
    free_xhatch_lines(n, lines);
    return nx_write.qzd && set.no_if_min_line ? -1 : 0;
  }
  // The centre of the hatch lines.
  double cx = 0, cy = 0;
  int counted = 0;
  for (int k = 0; k < n; ++k) {
    const double len = length_of(lines[k]);
    // The negated comparison also skips a length that is not a number. When all lines have length
    // 0 the minimum is 0 too, and none of them counts.
    if (!(len > min_len)) {
      if (debug) log_debug("<DIM_INFO> - skipping xhatch line %d (length = %f) in C of G checking\n", k, len);
      continue;
    }
    cx += (lines[k][0] + lines[k][2]) / 2;
    cy += (lines[k][1] + lines[k][3]) / 2;
    ++counted;
  }
  // Without a centre there is nothing to compare, so the crosshatch is accepted; the return also
  // keeps the divisions below from a zero count.
  if (counted == 0) {
    log_debug("<DIM_INFO> - Unable to calc C of G of Xhatch - Min line length = %f\n", min_len);
    free_xhatch_lines(n, lines);
    return 0;
  }
  cx /= counted;
  cy /= counted;
  if (debug) log_debug("<DIM_INFO> - C of G or original Xhatch = %f %f\n", cx, cy);
  // A spacing of 4 gives a tolerance of 2 by default, and a middle line of length 20 a box of 10.
  // Both are worked out before the lines are freed, as middle points into them.
  const double tol = set.offset_tol * x->offset;
  const double* middle = lines[n / 2];
  const double box = set.box_length * length_of(middle);
  if (debug) {
    log_debug("<DIM_INFO> - Line (%d) Start (%f %f) End (%f %f)\n", n / 2, middle[0], middle[1], middle[2], middle[3]);
    log_debug("<DIM_INFO> - box_len = %f, tol = %f\n", box, tol);
  }
  free_xhatch_lines(n, lines);

  // The crosshatch's lines: their count, then their centre.
  int created = 0;
  int result = cycle_lines(crosshatch, debug, [&](const int*, int nsegs) {
    created += nsegs;
    return 0;
  });
  if (result != 0) return result;
  const int diff = std::abs(created - n);
  if (nx_write.qzd && set.nline_diff_set) {
    // With 20 hatch lines and a factor of 0.25, 15 to 25 segments pass and 14 do not.
    if (diff > n * set.nline_diff) {
      log_debug("<DIM_INFO> - Error - Xhatch inconsistency\n");
      log_debug("<DIM_INFO> - Original nlines in xhatch = %d, New nlines = %d\n", n, created);
      log_debug("<DIM_INFO> - Xhatch creation aborted - Assorted Parts will be created\n");
      return -1;
    }
  } else if (created == 0) {
    log_debug("<DIM_INFO> - Error - Xhatch inconsistency (no lines created)\n");
    log_debug("<DIM_INFO> - Xhatch creation aborted - Assorted Parts will be created\n");
    return -1;
  } else if (diff > 0.15 * n) {
    // Without a factor a difference in number is only noted: 20 hatch lines against 16 segments
    // differ by 4, over the limit of 3, yet the centres still decide.
    log_debug("<DIM_INFO> - Potential Xhatch problem\n");
    log_debug("<DIM_INFO> - Original nlines in xhatch = %d, New nlines = %d\n", n, created);
  }
  double nx = 0, ny = 0;
  int segments = 0;
  result = cycle_lines(crosshatch, false, [&](const int* data, int nsegs) {
    // Segments are numbered from 1. Short ones count here too; the minimum length applies to the
    // record's lines only.
    for (int s = 1; s <= nsegs; ++s) {
      double a[2], b[2];
      if (int status = report_uf_error("UF_DRF_ask_ann_line_seg_ends", UF_DRF_ask_ann_line_seg_ends(data, s, a, b)))
        return status;
      if (debug) {
        log_debug("<DIM_INFO> - Seg end points = (%f,%f), (%f,%f)\n", a[0], a[1], b[0], b[1]);
        if (oriented)
          log_debug("<DIAGS> - transformed start (%f,%f,%f), end (%f,%f,%f)\n", a[0], a[1], 0.0, b[0], b[1], 0.0);
      }
      nx += (a[0] + b[0]) / 2;
      ny += (a[1] + b[1]) / 2;
      ++segments;
    }
    return 0;
  });
  if (result != 0) return result;
  // A factor of 1 or more lets a crosshatch without segments through the count test, since a
  // difference of n is not over the limit. This test then keeps the divisions below from zero.
  if (segments == 0) {
    // Nothing to take a centre of: the crosshatch holds no line.
    log_debug("<DIM_INFO> - Error - Xhatch inconsistency (no lines created)\n");
    log_debug("<DIM_INFO> - Xhatch creation aborted - Assorted Parts will be created\n");
    return -1;
  }
  nx /= segments;
  ny /= segments;
  if (debug) log_debug("<DIM_INFO> - C of G or created Xhatch = %f %f\n", nx, ny);
  const double dist = std::hypot(nx - cx, ny - cy);
  if (dist <= tol || set.ignore_tol) {
    if (debug) {
      log_debug("<DIM_INFO> - C of G of original, (new) Xhatch =  %f %f, (%f %f)\n", cx, cy, nx, ny);
      log_debug("<DIM_INFO> - dist = %f, tol = %f\n", dist, tol);
    }
    return 0;
  }
  int outcome = -1;
  // Reached only when the centres are further apart than tol. A spacing of 4 and a middle line of
  // length 3 give a tolerance of 2 and a box of 1.5, and the crosshatch is rejected without a box
  // test.
  if (tol > box) {
    log_debug("<DIM_INFO> - Error - Centre of Xhatch inconsistency\n");
    log_debug("<DIM_INFO> - Xhatch creation aborted - Assorted Parts will be created\n");
  } else {
    if (debug) log_debug("<DIM_INFO> - Box limits (%f %f) (%f %f)\n", cx - box, cy - box, cx + box, cy + box);
    // The box reaches the length box to either side of the original centre, limits excluded. With
    // tol 2 and box 10 a centre moved by 5 along x is accepted, one moved by 10 is not.
    if (nx > cx - box && nx < cx + box && ny > cy - box && ny < cy + box) {
      if (debug) log_debug("<DIM_INFO> - C of G within box limits\n");
      outcome = 0;
    } else {
      log_debug("<DIM_INFO> - Error - Centre of Xhatch inconsistency\n");
      log_debug("<DIM_INFO> - Xhatch creation aborted - Assorted Parts will be created\n");
    }
  }
  if (debug) {
    log_debug("<DIM_INFO> - dist between C of G's = %f, (tol = %f)\n", dist, tol);
    log_debug("<DIM_INFO> - C of G of original, (new) Xhatch =  %f %f, (%f %f)\n", cx, cy, nx, ny);
  }
  return outcome;
}
