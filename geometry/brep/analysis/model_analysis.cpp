// The model analysis report of a block's B-rep solids.
#include "geometry/brep/analysis/model_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "geometry/brep/topology/face_orientation.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// One full turn in radians. recompute_face_edge_angles stores it for a use whose angle can't be
// measured; as 360 degrees it lies far above the 5 degree limit, so such a use is never reported
// as a small angle.
constexpr double two_pi = 6.283185307179586;

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.design = true, .raw = true});
}

// The uses of all loops together, which is also the length that edgeptr and direction are walked
// to. A face without a loop count array has 0 uses, so the callers' loops do nothing.
int use_count(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string stars(int n) { return std::string(static_cast<size_t>(n), '*'); }

// "<tag> " and n asterisks, then the rest (a line end, or the second write
// of a closing rule).
void rule(const char* tag, int n, const char* rest) {
  // The tag and asterisks carry no line end, so `rest` must bring it. A closing rule of 65 with
  // "*****\n#AMSG1\n" gives 70 asterisks on one line and then a bare tag line.
  std::string line = tag;
  line += ' ';
  line += stars(n);
  log_info(own_text, line.c_str());
  log_info(own_text, rest);
}

// The first row of the code: 1 read, 0 absent, -1 present but unreadable
// (not of reals, or not of the expected count when `expect` is above 0).
int read_reals(GCO_block_struct* block, int id, int code, int expect, std::vector<double>* values) {
  // An absent row is told apart from a bad one because most callers stay silent on 0 and log an
  // error on -1. On either, *values may still hold an earlier read, so it may be used only after a
  // return of 1.
  int row = -1;
  if (find_attribute_key(block, id, code, &row) != 0) return 0;
  int key = 0, count = 0;
  char type = 0;
  if (get_attribute_info(block, id, row, &key, &type, &count) != 0 || type != 'd') return -1;
  if (expect > 0 && count < expect) return -1;
  // At least one element is allocated so that data() has somewhere to point when the row is empty;
  // the resize below then cuts the vector to the number really read.
  values->assign(static_cast<size_t>(std::max(count, 1)), 0.0);
  int n = count;
  if (get_attribute_reals(block, id, row, &n, values->data()) != 0) return -1;
  values->resize(static_cast<size_t>(n));
  return 1;
}

// The band of a value: 0 below the first limit, ..., 3 otherwise.
int band_of(double value, const double limits[4]) {
  // limits[3] is not tested: a value at or above limits[2] lands in band 3 however large it is, so
  // callers must filter by the upper limit first. With limits 0.005, 0.05, 0.5 and 5, a value of
  // 0.3 gives band 2, and 0.05 itself gives band 2, not 1.
  for (int b = 0; b < 3; ++b)
    if (value < limits[b]) return b;
  return 3;
}

// The findings of one solid, filled by face_checks and its helpers and read by solid_summaries.
// Each band array is raised together with its total, so its four entries add up to that total;
// band_lines relies on this.
struct Solid_counts {
  int edge_gaps = 0, vertex_gaps = 0;
  int small_angles = 0, angle_bands[4] = {0, 0, 0, 0};
  int slivers = 0, sliver_bands[4] = {0, 0, 0, 0};
  int self_intersecting = 0, pinched = 0, spikes = 0;
  int small_edges = 0, edge_bands[4] = {0, 0, 0, 0};
  int connectivity = 0, double_edges = 0, misoriented = 0;
  // Gaps, double edges and misoriented faces are left out because solid_summaries gives them
  // sections of their own. A new size count must be added here too, or its section is skipped and
  // its number never reaches the part totals.
  bool size_exceptions() const {
    return small_edges || slivers || pinched || self_intersecting || spikes || connectivity ||
           small_angles;
  }
};

// Sums over the solids of one report. analyse_solid raises the two topology counts directly, while
// the others are added by solid_summaries as it prints the matching section. reconstructable
// counts a subset of topology_errors.
struct Part_counts {
  int small_edges = 0, slivers = 0, pinched = 0, self_intersecting = 0, spikes = 0;
  int connectivity = 0, small_angles = 0, edge_gaps = 0, vertex_gaps = 0, misoriented = 0;
  int topology_errors = 0, reconstructable = 0;
};

// Points into the vertex record and owns nothing; null when the id has no vertex record, which
// callers test before printing a position.
const double* vertex_org(GCO_block_struct* block, int id) {
  const VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX);
  return v ? v->org : nullptr;
}

// Turns the edge's stored type number into report lines. An edge without the row, or with an
// unreadable one, gets no line.
void edge_type_lines(GCO_block_struct* block, int E, const EDGE* e) {
  int row = -1;
  if (find_attribute_key(block, E, EDGE_TYPE_AND_FORM_CODE, &row) != 0) return;
  int n = 1, v = 0;
  if (get_attribute_ints(block, E, row, &n, &v) != 0) return;
  if (v >= 200 && v <= 999) {
    log_info("#AMSG02 Edge %d is partially parallel edge for faces\n", E);
    // The 200 to 999 range is moved down by 100 so that the digit split below serves both ranges.
    // For example 243 is reported as partially parallel, becomes 143, and then splits into a = 4
    // and b = 3: a boundary curve for both faces.
    v -= 100;
  } else if (v >= 100 && v <= 199) {
    log_info("#AMSG02 Edge %d is parallel edge for faces\n", E);
  }
  if (v == 1) {
    log_info("#AMSG02 Edge %d is intersecting edge for faces\n", E);
  } else if (v >= 101 && v <= 999) {
    // a speaks for the edge's first face and b for its second: 1 to 4 means a boundary curve, 5
    // and above an isoparametric one, 0 nothing to report. So 150 gives a = 5, b = 0 and names
    // only faceid[0], while 102 gives a = 0, b = 2 and names only faceid[1].
    const int a = (v - 100) / 10, b = (v - 100) % 10;
    const bool a_side = a >= 1 && a <= 4, b_side = b >= 1 && b <= 4;
    if (a_side && b_side) {
      log_info("#AMSG02 Edge %d is surface boundary curve for both faces\n", E);
    } else if (a_side) {
      log_info("#AMSG02 Edge %d is surface boundary curve for face %d\n", E, e->faceid[0]);
    } else if ((a == 0 || a >= 5) && b_side) {
      log_info("#AMSG02 Edge %d is surface boundary curve for face %d\n", E, e->faceid[1]);
    } else if (a >= 5 && (b == 0 || b >= 5)) {
      log_info("#AMSG02 Edge %d is isoparametric curve for face %d\n", E, e->faceid[0]);
      if (b > 4) log_info("#AMSG02        and isoparametric curve for face %d\n", e->faceid[1]);
    } else if (a == 0 && b > 4) {
      log_info("#AMSG02 Edge %d is isoparametric curve for face %d\n", E, e->faceid[1]);
    }
  } else if (v == 100) {
    log_info("#AMSG02 Edge %d is general curve for both faces\n", E);
  } else if (v == 1000) {
    log_info("#AMSG02 Edge %d is general curve on a single face\n", E);
  } else if (v >= 1001 && v <= 1004) {
    log_info("#AMSG02 Edge %d is boundary curve on a single face\n", E);
  } else if (v >= 1005) {
    log_info("#AMSG02 Edge %d is isoparametric curve on a single face\n", E);
  }
}

// Logs the stored gap values above t for the edges of one face and for their end vertices. It
// reads measurements from attribute rows and computes none itself.
void edge_and_vertex_gaps(GCO_block_struct* block, int F, const FACE* f, double t, Solid_counts& c) {
  const int n = use_count(f);
  for (int i = 0; i < n; ++i) {
    const int E = f->edgeptr[i];
    if (E <= 0) continue;
    const EDGE* e = brep_record<EDGE>(block, E, GCO_EDGE);
    if (!e) {
      log_error("Error in analysis: edge %d of face %d has no record\n", E, F);
      continue;
    }
    // An edge shared by two faces is handled only from the first face it names, so the second face
    // doesn't report it again.
    if (e->faceid[0] != F) continue;
    bool counted = false, marked = false;
    std::vector<double> v;
    // An edge without a measured gap has no EDGE_TOL row: that is an error.
    if (read_reals(block, E, EDGE_TOL_CODE, 1, &v) != 1) {
      log_info("#AMSG01 Edge %d edge tol value - ERROR\n", E);
    } else if (v[0] > t) {
      if (e->nface <= 1)
        log_info("#AMSG02 Edge %d face %d edge to surface tol (gap) %f\n", E, e->faceid[0], v[0]);
      else
        log_info("#AMSG02 Edge %d faces %d %d edge to surface tol (gap) %f\n", E, e->faceid[0],
                 e->faceid[1], v[0]);
      ++c.edge_gaps;
      counted = marked = true;
    }
    const int rc = read_reals(block, E, FACE_EDGE_TOL_CODE, 1, &v);
    if (rc < 0) {
      log_info("#AMSG01 Edge %d face edge tol value - ERROR\n", E);
    } else if (rc == 1 && v[0] > t) {
      log_info("#AMSG02 Edge %d face %d to face %d edge tol (gap) %f\n", E, e->faceid[0],
               e->faceid[1], v[0]);
      if (e->nface == 1 && !counted) ++c.edge_gaps;
      marked = true;
    }
    // The type and end positions are printed after both gap tests, so an edge that exceeds both
    // limits gets them once.
    if (marked) {
      edge_type_lines(block, E, e);
      const double* a = vertex_org(block, e->vertid[0]);
      const double* b = vertex_org(block, e->vertid[1]);
      if (a && b) {
        log_info("#AMSG02 Edge %d ends at %.3f,%.3f,%.3f :", E, a[0], a[1], a[2]);
        log_info(" %.3f,%.3f,%.3f\n", b[0], b[1], b[2]);
      }
    }
    for (int end = 0; end < 2; ++end) {
      const int V = e->vertid[end];
      const VERTEX* vx = brep_record<VERTEX>(block, V, GCO_VERTEX);
      // Several edges can meet at a vertex; only the one that heads the vertex's edge list reports
      // it, which keeps the others from repeating the same gap.
      if (V < 0 || !vx || vx->ncurves < 1 || !vx->edgelist || vx->edgelist[0] != E) continue;
      const int vr = read_reals(block, V, VERTEX_TOL_CODE, 1, &v);
      if (vr < 0) {
        log_info("#AMSG01 Vertex %d edge %d face %d vertex tol value - ERROR\n", V, E, F);
      } else if (vr == 1 && v[0] > t) {
        log_info("#AMSG02 Vertex %d tolerance (gap) %f\n", V, v[0]);
        log_info("#AMSG02 Vertex position %.3f,%.3f,%.3f\n", vx->org[0], vx->org[1], vx->org[2]);
        ++c.vertex_gaps;
      }
    }
  }
}

// Runs the per-face tests in report order and adds the findings to c. Most tests read rows stored
// on the face or its edges and treat an absent row as nothing found; orientation, connectivity and
// adjacency are worked out on the spot.
void face_checks(GCO_block_struct* block, int F, double t, Solid_counts& c) {
  const FACE* f = brep_record<FACE>(block, F, GCO_FACE);
  if (!f || !f->edgeptr) return;
  edge_and_vertex_gaps(block, F, f, t, c);
  const int n = use_count(f);
  std::vector<double> v;

  // Small angles.
  int row = -1;
  if (find_attribute_key(block, F, FACE_EDGE_ANGLES_CODE, &row) == 0) {
    int key = 0, count = 0;
    char type = 0;
    // The angle row holds one value per use, so a length other than n means it no longer matches
    // the face's loops. It is then recomputed and written back before the read below, which pairs
    // entry i with use i.
    if (get_attribute_info(block, F, row, &key, &type, &count) == 0 && count != n && n > 0) {
      std::vector<double> angles(static_cast<size_t>(n));
      recompute_face_edge_angles(block, F, t, angles.data());
      set_attribute_values(block, F, row, n, angles.data());
    }
    if (read_reals(block, F, FACE_EDGE_ANGLES_CODE, n, &v) != 1) {
      log_info("#AMSG01 Face %d edge angle values - ERROR\n", F);
    } else {
      const double limits[4] = {0.005, 0.05, 0.5, 5};
      for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i) {
        // Stored angles are in radians. An angle of 0.001 becomes about 0.057 degrees, is below 5
        // and falls in band 2 (0.05 to 0.5).
        const double degrees = v[static_cast<size_t>(i)] * 180 / 3.14159;
        // Written as a negation so that a NaN angle is skipped as well.
        if (!(degrees < 5)) continue;
        log_info("#AMSG03 Face %d edge %d has angle value %f degrees\n", F, f->edgeptr[i], degrees);
        const EDGE* e = f->edgeptr[i] > 0 ? brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE) : nullptr;
        // The angle belongs to the start of the use, which is the edge's second vertex when the
        // use runs against the edge.
        const double* p = e ? vertex_org(block, f->direction[i] > 0 ? e->vertid[0] : e->vertid[1]) : nullptr;
        if (p) log_info("#AMSG03     at vertex position %.4f, %.4f, %.4f\n", p[0], p[1], p[2]);
        ++c.small_angles;
        ++c.angle_bands[band_of(degrees, limits)];
      }
    }
  }

  // Shared by the sliver and small edge bands. With t = 0.01 the limits are 0.00001, 0.0001, 0.001
  // and 0.01, so a width of 0.0005 falls in band 2.
  const double bands[4] = {t * 0.001, t * 0.01, t * 0.1, t};
  int rc = read_reals(block, F, FACE_SLIVER_WIDTH_CODE, 1, &v);
  if (rc < 0) {
    log_info("#AMSG01 Face %d sliver width value - ERROR\n", F);
  } else if (rc == 1 && v[0] > t * 1e-8 && v[0] < t * 1.001) {
    log_info("#AMSG04 Face %d has sliver width value %f\n", F, v[0]);
    print_face_edge_points(block, F, 5, t, "#AMSG04         ");
    ++c.slivers;
    ++c.sliver_bands[band_of(v[0], bands)];
  }

  // The row needs at least five reals because the position is taken from entries 2 to 4.
  rc = read_reals(block, F, FACE_SELF_INTERSECT_CODE, 5, &v);
  if (rc < 0) {
    log_info("#AMSG01 Face %d self intersect values - ERROR\n", F);
  } else if (rc == 1) {
    log_info("#AMSG05 Pinched face %d has self intersect at %.4f, %.4f, %.4f\n", F, v[2], v[3], v[4]);
    ++c.self_intersecting;
  }

  rc = read_reals(block, F, FACE_MIN_WIDTH_CODE, 9, &v);
  if (rc < 0) {
    log_info("#AMSG01 Face %d minimum width values - ERROR\n", F);
  } else if (rc == 1) {
    // A width that is practically zero against the tolerance means the face touches itself, so it
    // counts as a self intersection; a larger one counts as pinched. With t = 0.01 the switch is
    // at 0.0000001.
    if (v[2] < t * 1e-5) {
      log_info("#AMSG05 Pinched face %d has self intersect at %.4f, %.4f, %.4f\n", F, v[3], v[4], v[5]);
      ++c.self_intersecting;
    } else {
      log_info("#AMSG06 Pinched face %d has minimum width %f\n", F, v[2]);
      log_info("#AMSG06                 at %.4f, %.4f, %.4f\n", v[3], v[4], v[5]);
      ++c.pinched;
    }
  }

  rc = read_reals(block, F, FACE_SPLIT_DOMAINS_CODE, 3, &v);
  if (rc < 0) {
    // Entry 2 is a vertex id stored as a real. The size test keeps the conversion to int in range
    // and also rejects NaN; an id without a vertex record is passed over silently.
    log_info("#AMSG01 Face %d split domain values - ERROR\n", F);
  } else if (rc == 1 && std::fabs(v[2]) < 2e9) {
    const int id = static_cast<int>(v[2]);
    if (const double* p = vertex_org(block, id)) {
      log_info("#AMSG06 Split domain face %d has self intersect at %.4f, %.4f, %.4f\n", F, p[0], p[1], p[2]);
      ++c.pinched;
    }
  }

  rc = read_reals(block, F, FACE_EDGE_EDGE_WIDTH_CODE, n, &v);
  if (rc < 0) {
    log_info("#AMSG01 Face %d edge-edge width values - ERROR\n", F);
  } else if (rc == 1) {
    // Widths near zero are excluded at the lower end, and 1 percent of slack is allowed at the
    // upper end. The value of twice the limit that stands for "not thin" therefore never passes.
    const auto spike = [&](double x) { return x > t * 1e-5 && x < t * 1.01; };
    for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i) {
      const int K = f->edgeptr[i];
      if (K <= 0) continue;
      // A reference, so that raising the width of a short edge takes effect in the second test
      // below. The length is looked up only for widths that already look like a spike.
      double& w = v[static_cast<size_t>(i)];
      if (spike(w)) {
        std::vector<double> length;
        if (read_reals(block, K, EDGE_CURVE_LENGTH_CODE, 1, &length) == 1 && length[0] < t * 1.01)
          w = t * 10;  // a short edge is no spike
      }
      if (!spike(w)) continue;
      log_info("#AMSG07 Face %d edge %d spike width %f\n", F, K, w);
      print_edge_points(block, K, f->direction[i], 5, t, "#AMSG07         ");
      ++c.spikes;
    }
  }

  for (int i = 0; i < n; ++i) {
    const int E = f->edgeptr[i];
    const EDGE* e = E > 0 ? brep_record<EDGE>(block, E, GCO_EDGE) : nullptr;
    // Again only the edge's first face reports it, so a short edge between two faces isn't counted
    // from both sides.
    if (!e || e->faceid[0] != F) continue;
    rc = read_reals(block, E, EDGE_CURVE_LENGTH_CODE, 1, &v);
    if (rc < 0) {
      log_info("#AMSG01 Edge %d length value - ERROR\n", E);
    } else if (rc == 1 && v[0] < t) {
      log_info("#AMSG08 Small edge %d curve %d - length %f\n", E, e->curvid, v[0]);
      for (int end = 0; end < 2; ++end)
        if (const double* p = vertex_org(block, e->vertid[end]))
          log_info("#AMSG08         %.4f, %.4f, %.4f\n", p[0], p[1], p[2]);
      ++c.small_edges;
      ++c.edge_bands[band_of(v[0], bands)];
    }
  }

  // The sign carries the verdict: a positive area from face_orientation_area is reported as
  // incorrect orientation, while zero, a negative value or a failed call is not.
  double area = 0;
  if (face_orientation_area(block, F, &area) == 0 && area > 0) {
    log_info("#AMSG3  Face %d has incorrect orientation\n", F);
    ++c.misoriented;
  }
  // Both checks set count to 0 before they start, so one variable can serve them in turn. Mode 1
  // asks for log lines without attributes.
  int count = 0;
  if (check_face_edge_connectivity(block, F, 1, &count) == 0) c.connectivity += count;
  if (check_face_edge_adjacency(block, F, 1, &count) == 0) {
    c.double_edges += count;
    if (count > 0) log_info("#AMSG4 Face %d as double edges\n", F);
  }
}

// The band lines of a count under one of the size exceptions.
struct Band_texts {
  const char* all_first;   // band 1 holds all
  const char* all_middle;  // bands 2, 3 hold all
  const char* some_first;
  const char* some_other;
};

// Splits a total into its bands. If one band holds everything, a line without a count narrows the
// range in the heading; otherwise each filled band gets its own count. For 5 edges in bands {0, 2,
// 3, 0} it prints a line for 2 and a line for 3. The total must be above 0, since an empty band
// would otherwise equal it. The texts are format strings, so their placeholders must match the
// arguments passed here.
void band_lines(int total, const int bands[4], const double limits[4], const Band_texts& x) {
  for (int b = 0; b < 4; ++b) {
    if (bands[b] == total) {
      // Nothing is printed when band 3 holds all, because the heading already names the tolerance.
      if (b == 0) log_info(x.all_first, limits[0]);
      else if (b < 3) log_info(x.all_middle, limits[b - 1], limits[b]);
    } else if (bands[b] > 0) {
      if (b == 0) log_info(x.some_first, bands[b], limits[0]);
      else log_info(x.some_other, bands[b], limits[b - 1], limits[b]);
    }
  }
}

// Prints the sections for one solid and adds its counts to the part. A count is added only inside
// its section, so the section's condition must cover it. Double edges are printed here but have no
// part total.
void solid_summaries(GCO_block_struct* block, int solid, double t, const Solid_counts& c,
                     Part_counts& p) {
  if (!c.size_exceptions()) {
    log_info("#AMSG10 Solid id %d : No entity size exceptions\n", solid);
  } else {
    log_info("#AMSG1\n");
    rule("#AMSG1", 68, "\n");
    log_info("#AMSG1  Entity size exceptions for solid id %d ...\n", solid);
    const double limits[4] = {t * 0.001, t * 0.01, t * 0.1, t};
    if (c.small_edges > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Small edges  (length < tolerance %f)\n", c.small_edges, t);
      band_lines(c.small_edges, c.edge_bands, limits,
                 {"#AMSG1                     (length < %f)\n",
                  "#AMSG1                     (%f < length < %f)\n",
                  "#AMSG1        %5d edges  (length < %f)\n",
                  "#AMSG1        %5d edges  (%f < length < %f)\n"});
    }
    if (c.slivers > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Sliver faces (width < tolerance %f)\n", c.slivers, t);
      band_lines(c.slivers, c.sliver_bands, limits,
                 {"#AMSG1                     ( width < %f)\n",
                  "#AMSG1                     (%f < width < %f)\n",
                  "#AMSG1        %5d faces  ( width < %f)\n",
                  "#AMSG1        %5d faces  (%f < width < %f)\n"});
    }
    if (c.pinched > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Pinched faces (gap between unconnected edge points < %f)\n", c.pinched, t);
    }
    if (c.self_intersecting > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Self intersecting faces (edge intersections not at vertices )\n",
               c.self_intersecting);
    }
    if (c.spikes > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Face spikes (max gap between adjacent face edges < %f)\n", c.spikes, t);
    }
    if (c.connectivity > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Edge topological connectivity errors\n", c.connectivity);
    }
    if (c.small_angles > 0) {
      log_info("#AMSG1\n");
      log_info("#AMSG1  %5d Small angles ( angle < %f degrees)\n", c.small_angles, 5.0);
      const double angle_limits[4] = {0.005, 0.05, 0.5, 5};
      band_lines(c.small_angles, c.angle_bands, angle_limits,
                 {"#AMSG1                     ( angle < %f degrees)\n",
                  "#AMSG1                     (%f < angle < %f degrees)\n",
                  "#AMSG1        %5d angles ( angle < %f degrees)\n",
                  "#AMSG1        %5d angles (%f < angle < %f degrees)\n"});
    }
    log_info("#AMSG1\n");
    rule("#AMSG1", 65, "*****\n#AMSG1\n");
    p.small_edges += c.small_edges;
    p.slivers += c.slivers;
    p.pinched += c.pinched;
    p.self_intersecting += c.self_intersecting;
    p.spikes += c.spikes;
    p.connectivity += c.connectivity;
    p.small_angles += c.small_angles;
  }

  if (c.edge_gaps == 0 && c.vertex_gaps == 0) {
    log_info("#AMSG12 Solid id %d : No body tolerance (gap) size exceptions\n", solid);
  } else {
    log_info("#AMSG12\n");
    rule("#AMSG12", 67, "\n");
    log_info("#AMSG12 Body tolerance (gap) exceptions for solid id %d ...\n", solid);
    log_info("#AMSG12\n");
    if (c.edge_gaps > 0) {
      log_info("#AMSG12 %5d edge gaps > tolerance (%f) were found\n", c.edge_gaps, t);
      log_info("#AMSG12\n");
    }
    if (c.vertex_gaps > 0) {
      log_info("#AMSG12 %5d vertex gaps > tolerance (%f) were found\n", c.vertex_gaps, t);
      log_info("#AMSG12\n");
    }
    rule("#AMSG12", 64, "*****\n#AMSG12\n");
    p.edge_gaps += c.edge_gaps;
    p.vertex_gaps += c.vertex_gaps;
  }

  if (c.double_edges > 0) {
    log_info("#AMSG53\n");
    rule("#AMSG53", 67, "\n");
    log_info("#AMSG53\n");
    log_info("#AMSG53  Solid id %d : This solid has %d face double edge conditions\n", solid,
             c.double_edges);
  }

  if (c.misoriented > 0) {
    log_info("#AMSG13\n");
    rule("#AMSG13", 67, "\n");
    log_info("#AMSG13\n");
    if (c.misoriented == 1)
      log_info("#AMSG13  Solid id %d : This solid has 1 incorrectly oriented face\n", solid);
    else
      log_info("#AMSG13  Solid id %d : This solid has %d incorrectly oriented faces\n", solid,
               c.misoriented);
    log_info("#AMSG13\n");
    rule("#AMSG13", 67, "\n");
    p.misoriented += c.misoriented;
  }

  const BREPSOL* s = brep_solid_record(block, solid);
  if (s && s->nshells > 1) {
    log_info("#AMSG14\n");
    log_info("#AMSG14 Solid id %d : This solid has multiple shells or voids\n", solid);
    // Shell 0 is not voted on; only the further shells are checked. The message uses i + 1, so
    // shells are numbered from 1 for the reader.
    for (int i = 1; i < s->nshells; ++i) {
      int vote = 0;
      if (shell_orientation_vote(block, solid, i, &vote) == 0 && vote > 0)
        log_info("#AMSG14 Solid id %d : shell %d MAY point outwards (based on simple check)\n", solid,
                 i + 1);
    }
    log_info("#AMSG14\n");
  }
}

// Prints the totals of the whole run, leaving out sections with nothing to report. The section
// flags also steer the layout: a later section draws its opening rule only when no earlier one was
// printed, since an earlier one has already ended with a rule.
void part_summaries(double t, const Part_counts& p) {
  const bool section1 = p.small_edges || p.slivers || p.pinched || p.self_intersecting ||
                        p.spikes || p.connectivity || p.small_angles;
  if (section1) {
    log_info("#AMSG2\n");
    rule("#AMSG2", 58, "*******\n");
    log_info("#AMSG2 Entity size exceptions for complete part  ...\n");
    if (p.small_edges > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Small edges  (length < %f)\n", p.small_edges, t);
    }
    if (p.slivers > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Sliver faces (width < %f)\n", p.slivers, t);
    }
    if (p.pinched > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Pinched faces (gap between unconnected edge points < %f)\n", p.pinched, t);
    }
    if (p.self_intersecting > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Self intersecting faces (edge intersections not at vertices )\n",
               p.self_intersecting);
    }
    if (p.spikes > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Face spikes (max gap between adjacent face edges < %f)\n", p.spikes, t);
    }
    if (p.connectivity > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2  %5d Edge topological connectivity errors\n", p.connectivity);
    }
    if (p.small_angles > 0) {
      log_info("#AMSG2\n");
      log_info("#AMSG2 %5d Small angles (angle between adjacent edges of face < %f)\n",
               p.small_angles, 5.0);
    }
    rule("#AMSG2", 58, "*******\n#AMSG2\n");
  }
  const bool section2 = p.edge_gaps + p.vertex_gaps > 0;
  if (section2) {
    log_info("#AMSG22\n");
    if (!section1) rule("#AMSG22", 67, "\n");
    log_info("#AMSG22 Body tolerance (gap) exceptions for complete part...\n");
    log_info("#AMSG22\n");
    if (p.edge_gaps > 0) {
      log_info("#AMSG22 %5d edge gaps > tolerance (%f) were found\n", p.edge_gaps, t);
      log_info("#AMSG22\n");
    }
    if (p.vertex_gaps > 0) {
      log_info("#AMSG22 %5d vertex gaps > tolerance (%f) were found\n", p.vertex_gaps, t);
      log_info("#AMSG22\n");
    }
    rule("#AMSG22", 64, "*****\n#AMSG22\n");
  }
  const bool section3 = p.misoriented > 0;
  if (section3) {
    log_info("#AMSG23\n");
    if (!section1 && !section2) {
      rule("#AMSG23", 67, "\n");
      log_info("#AMSG23\n");
    }
    if (p.misoriented == 1)
      log_info("#AMSG23 There was 1 incorrectly oriented face boundary in the complete part\n");
    else
      log_info("#AMSG23 There were %d incorrectly oriented face boundaries in the complete part\n",
               p.misoriented);
    log_info("#AMSG23\n");
    rule("#AMSG23", 67, "\n");
    log_info("#AMSG23\n");
  }
  if (p.topology_errors > 0) {
    log_info("#AMSG24\n");
    if (!section1 && !section2 && !section3) {
      rule("#AMSG24", 67, "\n");
      log_info("#AMSG24\n");
    }
    // Singular and plural texts are separate, and the reconstructable bodies are given as a share
    // of the bodies with errors: 3 and 1 print as 3 bodies, of these 1.
    if (p.topology_errors == 1) {
      log_info("#AMSG24     1 Body had topology errors\n");
      if (p.reconstructable > 0) log_info("#AMSG24       The body may be reconstructable from its faces\n");
    } else {
      log_info("#AMSG24 %5d Bodies had topology errors\n", p.topology_errors);
      if (p.reconstructable == 1)
        log_info("#AMSG24       Of these 1 body may be reconstructable from its faces\n");
      else if (p.reconstructable > 1)
        log_info("#AMSG24       Of these %d bodies may be reconstructable from their faces\n",
                 p.reconstructable);
    }
    log_info("#AMSG24\n");
    rule("#AMSG24", 67, "\n");
  }
}

// Adds up the shells' face counts, treating a negative one as 0. The sum is the length of the
// solid's flat faceid list, which runs through all shells. A missing record or count array gives
// 0.
int solid_face_count(GCO_block_struct* block, int solid) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || !s->nfaces) return 0;
  int n = 0;
  for (int k = 0; k < s->nshells; ++k) n += std::max(0, s->nfaces[k]);
  return n;
}

// Does nothing when the slot has already lost its entity, so it may be called again for the same
// solid.
void delete_faceless_solid(GCO_block_struct* block, int solid) {
  if (block->gco_data[solid].entity) delete_gco_entity(block, solid);
}

// Handles one solid in a fixed order: link check, viewer tolerances, then the faces. A failed link
// check ends the work before any face is touched, since the face checks follow those links; the
// result -1 is also counted as possibly reconstructable.
void analyse_solid(GCO_block_struct* block, int solid, double t, Solid_counts& c, Part_counts& p) {
  const int link = check_brep_validity(block, solid);
  if (link != 0) {
    ++p.topology_errors;
    if (link == -1) ++p.reconstructable;
    return;
  }
  if (check_viewer_tols(block, solid, t, t, t) != 0)
    log_error("Error in analysis for solid id %d\n", solid);
  if (solid_face_count(block, solid) == 0) {
    delete_faceless_solid(block, solid);
    return;
  }
  // The face count and the solid's record are fetched anew on each pass, so nothing is kept across
  // the work on a face and a list that has become shorter ends the loop in time.
  for (int k = 0; k < solid_face_count(block, solid); ++k) {
    const BREPSOL* s = brep_solid_record(block, solid);
    const int F = s->faceid[k];
    if (!brep_record<FACE>(block, F, GCO_FACE)) {
      log_error("Error in analysis: face %d of solid id %d has no record\n", F, solid);
      continue;
    }
    face_checks(block, F, t, c);
  }
  if (solid_face_count(block, solid) == 0) delete_faceless_solid(block, solid);
}

// Looks for pcurves whose control polygon folds back at either end. It scans the whole block, not
// just the solid that was asked for.
void hook_check(GCO_block_struct* block) {
  for (int i = 0; i < block->num_ents; ++i) {
    if (slot_type(block, i) != GCO_PCURVE || !block->gco_data[i].entity) continue;
    const PCURVE* c = static_cast<const PCURVE*>(block->gco_data[i].entity);
    // Requires degree 3 or more and more than degree + 1 poles, so at least five. A curve with
    // only degree + 1 poles, a single Bezier piece, is not tested.
    if (!(c->npoints > 3 && c->degree > 2 && c->npoints > c->degree + 1) || !c->poles) continue;
    // k is the last of three consecutive poles, first at the start and then at the end of the
    // curve. With 6 poles that is poles 0, 1, 2 and then 3, 4, 5.
    for (int k : {2, c->npoints - 1}) {
      const double* a = c->poles[k - 2];
      const double* b = c->poles[k - 1];
      const double* d = c->poles[k];
      double turn = 0;
      // The dot product of the two polygon legs, negative when the direction turns by more than 90
      // degrees. Legs (1,0,0) and (-0.2,0.1,0) give -0.2, a hook. A zero leg gives 0 and isn't
      // reported.
      for (int j = 0; j < 3; ++j) turn += (b[j] - a[j]) * (d[j] - b[j]);
      if (!(turn < 0)) continue;
      // Poles are stored relative to the curve's origin, so it is added to get the printed
      // position.
      log_info("#AMSG09 Pcurve %d has hooked end \n", i);
      log_info("#AMSG09 location around %.4f %.4f %.4f\n", b[0] + c->origin[0], b[1] + c->origin[1],
               b[2] + c->origin[2]);
    }
  }
}

// The start and end vertex of a use.
void use_ends(const EDGE* e, int direction, int* start, int* end) {
  *start = direction >= 1 ? e->vertid[0] : e->vertid[1];
  *end = direction >= 1 ? e->vertid[1] : e->vertid[0];
}

// The walk of the connectivity and adjacency checks: each real use with
// the valid use before it in its domain.
template <typename Visit>
int walk_previous_uses(GCO_block_struct* block, int face, Visit visit) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  // Loops lie one after another in edgeptr. first moves on by each loop's count, so loops of 4 and
  // 3 uses span positions 0 to 3 and 4 to 6, and the search for a previous use stays within its
  // own loop.
  int first = 0;
  for (int d = 0; d < f->ndom && f->edgeptr; ++d) {
    const int count = std::max(0, f->nedges[d]);
    const int last = first + count - 1;
    for (int i = first; i <= last; ++i) {
      if (f->edgeptr[i] <= 0) continue;
      int p;
      // A use that is its own predecessor, as in a loop of one edge, has no neighbour to compare
      // with and is skipped.
      if (find_previous_valid_index(f->edgeptr, i, d, first, last, &p) != 0 || p == i) continue;
      visit(f, p, i);
    }
    first += count;
  }
  return 0;
}

}  // namespace

// Runs split_degenerate_edges on the solid's faces that lie on a sphere, or on a surface of
// revolution with a conic generator, and returns the sum of its results. Returns -1 for an invalid
// solid or when the block can't grow, in which case faces already handled stay changed.
int split_solid_degenerate_edges(GCO_block_struct* block, int solid) {
  if (solid < 0 || solid >= block->num_ents || block->gco_data[solid].he_id < 0) return -1;
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return -1;
  int sum = 0;
  const int n = solid_face_count(block, solid);
  for (int k = 0; k < n; ++k) {
    // Fetched on each pass because the previous face may have made the block grow or changed its
    // entities.
    s = brep_solid_record(block, solid);
    const int face = s->faceid[k];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || block->gco_data[face].he_id < 0) continue;
    const int type = slot_type(block, f->surfid);
    if (type != GCO_SPHERE && type != GCO_SREVOLUTION) continue;
    // Makes sure six slots are free before the split. The face record is looked up again
    // afterwards so that no pointer obtained before the growth is used after it.
    if (block->num_ents + 6 > block->n_alloc && increase_gco_block(block, 6) != 0) return -1;
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (type == GCO_SREVOLUTION) {
      const SREVOLUTION* srev = static_cast<const SREVOLUTION*>(block->gco_data[f->surfid].entity);
      if (!srev || !srev->generator || srev->generator->gen_type != GCO_CONIC) continue;
    }
    sum += split_degenerate_edges(block, face);
  }
  return sum;
}

int prepare_analysis_data(GCO_block_struct* block) {
  int sum = 0;
  // num_ents is read on each pass, so entities appended by a split are visited too; they are
  // passed over unless they are solids.
  for (int id = 0; id < block->num_ents; ++id) {
    const int type = slot_type(block, id);
    if (block->gco_data[id].he_id < 0 || (type != GCO_BREPSOL && type != GCO_OPENSOL)) continue;
    sum += split_solid_degenerate_edges(block, id);
  }
  return sum;
}

// Writes the whole report: data preparation, units, each solid's checks and summary, then the part
// totals and the pcurve check. A negative `solid` means all solids; an id past the end of the
// block gives an empty range. The return value is 0 even when errors were logged.
int write_model_analysis(GCO_block_struct* block, double tolerance, int solid) {
  const double t = tolerance;
  if (prepare_analysis_data(block) != 0) log_error("Error in preparation of data for analysis\n");
  const double units = run_settings.units;
  if (std::fabs(units - 25.4) < 0.001) log_info("#AMSG99 Part units are in inches\n");
  else if (std::fabs(units - 1) < 0.001) log_info("#AMSG99 Part units are in mms\n");
  else log_info("#AMSG99 Part unit factor is %f\n", units);

  Part_counts part;
  const int from = solid < 0 ? 0 : solid;
  // Taken after the preparation step, which can add entities and so move the end of the block.
  const int to = solid < 0 ? block->num_ents - 1 : std::min(solid, block->num_ents - 1);
  for (int id = from; id <= to; ++id) {
    const int type = slot_type(block, id);
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) continue;
    if (!brep_solid_record(block, id)) {
      log_error("Error in analysis: solid id %d has no record\n", id);
      continue;
    }
    // Fresh counts for each solid keep its summary separate, while `part` lives through the loop
    // and collects them.
    Solid_counts counts;
    analyse_solid(block, id, t, counts, part);
    solid_summaries(block, id, t, counts, part);
  }
  part_summaries(t, part);
  hook_check(block);
  return 0;
}

// Fills one angle per use, in radians, at the same index as edgeptr. The caller must provide room
// for the uses of all loops. If the face has no record or no edges, nothing is written and the
// result is still 0.
int recompute_face_edge_angles(GCO_block_struct* block, int face, double tolerance,
                               double* angles) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr) return 0;
  const int n = use_count(f);
  for (int i = 0; i < n; ++i) {
    double angle = two_pi;
    int open = 0;
    angles[i] = two_pi;
    if (f->edgeptr[i] >= 1 && check_edge_curves_overlap(block, face, i, tolerance, &angle, &open) == 0)
      angles[i] = angle;
  }
  return 0;
}

// Prints the points of each edge in use order, each edge walked in the direction of its use, so
// the lines follow the boundary. `count` applies per edge, not to the face.
void print_face_edge_points(GCO_block_struct* block, int face, int count, double tolerance,
                            const char* prefix) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr) return;
  const int n = use_count(f);
  for (int i = 0; i < n; ++i)
    if (f->edgeptr[i] > 0) print_edge_points(block, f->edgeptr[i], f->direction[i], count, tolerance, prefix);
}

void print_edge_points(GCO_block_struct* block, int edge, int direction, int count,
                       double tolerance, const char* prefix) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  double range[2];
  if (!e || edge_param_range(block, edge, range) != 0) return;
  // Swapping the ends makes the samples run from the start of the use, so print_curve_points must
  // accept a range that descends.
  if (direction < 0) std::swap(range[0], range[1]);
  print_curve_points(block, e->curvid, range, count, tolerance, prefix);
}

// Prints up to `count` points, held to 1 to 20, and fewer where they would lie closer together
// than the tolerance. If the curve can't be evaluated, it prints nothing.
void print_curve_points(GCO_block_struct* block, int curve, const double range[2], int count,
                        double tolerance, const char* prefix) {
  int n = std::clamp(count, 1, 20);
  std::vector<double> params, points;
  const auto evaluate = [&](int m) {
    params.assign(static_cast<size_t>(m), range[0]);
    // The step is the range divided by m, not m - 1, so the far end is left out: 5 points on 0 to
    // 10 lie at 0, 2, 4, 6 and 8. Along a loop the next edge supplies that end as its own first
    // point.
    for (int i = 1; i < m; ++i) params[static_cast<size_t>(i)] = params[static_cast<size_t>(i) - 1] + (range[1] - range[0]) / m;
    points.assign(3 * static_cast<size_t>(m), 0.0);
    return eval_gco_curve(block, curve, m, params.data(), 0, points.data()) == 0;
  };
  if (!evaluate(n)) return;
  double L = 0;
  // L is the length of the chords between the samples, so it covers only the part up to the last
  // sample.
  for (int i = 1; i < n; ++i) L += point_distance(&points[3 * static_cast<size_t>(i) - 3], &points[3 * static_cast<size_t>(i)]);
  if (L < (n - 1) * tolerance) {
    if (L < tolerance) {
      // No new evaluation is needed, since the first sample is at range[0] for any number of
      // points.
      n = 1;
    } else {
      // About one point per tolerance of length. With t = 0.01, 5 points and L = 0.025, which is
      // below 0.04, this gives 3. The small deduction keeps an exact multiple from gaining a
      // point: L = 0.02 gives 2. The curve is then sampled again because the spacing has changed.
      n = static_cast<int>((L - 0.001 * tolerance) / tolerance + 1);
      if (n > 1 && !evaluate(n)) return;
    }
  }
  for (int i = 0; i < n; ++i)
    log_info("%s%.4f, %.4f, %.4f\n", prefix, points[3 * static_cast<size_t>(i)],
             points[3 * static_cast<size_t>(i) + 1], points[3 * static_cast<size_t>(i) + 2]);
}

// Counts the places where a use doesn't start at the vertex where the previous one ends. Mode 1
// logs them, mode 2 marks both edges with an attribute naming the other, mode 3 does both, and any
// other mode only counts. Returns -1 with a count of 0 if the slot is not a face.
int check_face_edge_connectivity(GCO_block_struct* block, int face, int mode, int* count) {
  *count = 0;
  if (slot_type(block, face) != GCO_FACE) return -1;
  return walk_previous_uses(block, face, [&](const FACE* f, int p, int i) {
    const EDGE* ep = brep_record<EDGE>(block, f->edgeptr[p], GCO_EDGE);
    const EDGE* ei = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE);
    if (!ep || !ei) return;
    int fs, g, h, m;
    use_ends(ep, f->direction[p], &fs, &g);
    use_ends(ei, f->direction[i], &h, &m);
    // The previous use runs from fs to g and the current one from h to m, so the loop is joined
    // here when g equals h.
    if (g == h) return;
    ++*count;
    const int edge_p = f->edgeptr[p], edge_i = f->edgeptr[i];
    if (mode == 1 || mode == 3) {
      log_error("#AMSG4  Face %d edge %d to %d vertex connectivity error\n", face, edge_p, edge_i);
      // Finds which reversal would close the joint. If the previous use runs 7 to 3 and the
      // current one 7 to 9, fs equals h, and turning the previous edge makes it end at 7. The
      // advice looks at this joint only, not at the neighbouring ones. If no ends match, no hint
      // is given.
      if (fs == h) log_info("#AMSG4     Reverse edge %d to achieve vertex connectivity\n", edge_p);
      else if (g == m) log_info("#AMSG4     Reverse edge %d to achieve vertex connectivity\n", edge_i);
      else if (fs == m)
        log_info("#AMSG4     Reverse edges %d and %d to achieve vertex connectivity\n", edge_p, edge_i);
    }
    if (mode == 2 || mode == 3) {
      add_int_attribute(block, edge_i, 6050, "EDGE_CONNECTIVITY_ERROR", edge_p);
      add_int_attribute(block, edge_p, 6050, "EDGE_CONNECTIVITY_ERROR", edge_i);
    }
  });
}

// Counts the places where a loop uses the same edge in two successive positions, going there and
// straight back. The modes and the -1 result are those of check_face_edge_connectivity.
int check_face_edge_adjacency(GCO_block_struct* block, int face, int mode, int* count) {
  *count = 0;
  if (slot_type(block, face) != GCO_FACE) return -1;
  return walk_previous_uses(block, face, [&](const FACE* f, int p, int i) {
    const int edge = f->edgeptr[i];
    // Only direct neighbours are compared, so an edge used twice with others in between, such as a
    // seam, isn't counted. In a loop of just two uses of one edge, each is the other's predecessor
    // and the count is 2.
    if (f->edgeptr[p] != edge) return;
    ++*count;
    if (mode == 1 || mode == 3)
      log_info("#AMSG4  Face %d edge %d used twice in adjacent positions\n", face, edge);
    if (mode == 2 || mode == 3) {
      add_int_attribute(block, edge, 6060, "EDGE_ADJACENCY", edge);
      add_int_attribute(block, edge, 6060, "EDGE_ADJACENCY", edge);
    }
  });
}
