// The structure dump of one GCO face.
#include "psbody/reports/face_structure_dump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "geometry/primitives/primitive_curves.h"
#include "psbody/reports/pcurve_dumps.h"
#include "psbody/reports/psurface_checks.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Writes a text report on one face: its surface, its loops, each edge use in (u, v) and in 3D, and
// its stored check points. dump_gco_face_structure fills a Dump and runs surface_section first,
// because the box, degeneracy and corner values it leaves are read by the edge checks. domain then
// walks a loop, carrying the previous end points from use to use; uv_edge records surface points
// in a Uv_edge_state and edge_3d compares the 3D curve with them. A star at the start of a line
// marks something that stands out. The two max_edge_deviation functions supply the distances and
// can be called by themselves.
constexpr int kSamples = 20;
constexpr int kPdegenCode = 200108;
constexpr double kPi = 3.14159265358979323846;

using P3 = std::array<double, 3>;

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Reads the first two components only, so it also takes the three-component end points of a (u, v)
// curve, start at e and end at e + 3.
double dist2(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The 20 fractions k/19, built by adding 1/19 step by step, the last 1.
std::vector<double> sample_fractions() {
  std::vector<double> t(kSamples);
  double x = 0;
  for (int k = 0; k < kSamples; ++k) {
    t[k] = x;
    x += 1.0 / (kSamples - 1);
  }
  // The added steps carry rounding, and the last sample has to be the curve's end itself.
  t[kSamples - 1] = 1.0;
  return t;
}

// Relies on a record beginning with its type as an int. An id out of range or an empty slot gives
// -1, which callers tell apart by testing for a type above 0.
int record_type(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return -1;
  return *static_cast<const int*>(block->gco_data[id].entity);
}

// An id out of range or a slot without tag text gives an empty string, so the result can go
// straight into a log line.
std::string tag_name(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return {};
  char buffer[256] = {0};
  if (copy_tag_attribute_text(block->gco_data, id, buffer, sizeof buffer) != 0) return {};
  return buffer;
}

// The start and end of an edge's 3D curve (before its use's direction is
// applied); false with the unrecognised line written when the curve is of
// no known type.  With `describe` the curve type lines are written too.
bool curve_ends(GCO_block_struct* block, int curve, bool describe, double ends[6]) {
  const int type = record_type(block, curve);
  void* record = type > 0 ? block->gco_data[curve].entity : nullptr;
  if (type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(record);
    const char* names[4] = {"ARC", "ELLIPSE", "HYPERBOLA", "PARABOLA"};
    const char* letters = "aehp";
    // A type of 0 must not reach strchr: it would match the terminating zero of letters and give
    // index 4, one past the names.
    const char* at = c->type ? std::strchr(letters, c->type) : nullptr;
    if (!at) {
      log_info("*    UNRECOGNISED conic type %d\n", c->type);
      return false;
    }
    if (describe) log_info("     Curve type : %s\n", names[at - letters]);
    // Fractions 0 and 1 of the conic, written as two points into the six values of ends.
    const double t[2] = {0, 1};
    return eval_conic(c, 2, t, 1, ends) == 0;
  }
  if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(record);
    if (describe) log_info("     Curve type : LINE\n");
    // A string is taken as a line: the first two points of its first section are its ends, and
    // with fewer there is no result.
    if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 2 || !s->sections[0].points) return false;
    const GCO_XYZ* p = s->sections[0].points;
    const double e[6] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
    std::copy(e, e + 6, ends);
    return true;
  }
  if (type == GCO_PCURVE) {
    auto* p = static_cast<PCURVE*>(record);
    if (describe) {
      log_info("     Curve type : PCURVE\n");
      log_info("       Degree     = %d\n", p->degree);
      log_info("       Numcontrol = %d\n", p->npoints);
    }
    return get_pcurve_end_points(p, ends) == 0;
  }
  log_info("*    UNRECOGNISED curve type %d\n", type);
  return false;
}

// The edge's 3D curve as a pcurve: its own, or a converted copy (owned by
// the holder).
struct Curve_as_pcurve {
  // curve is what callers use; copy is set only when a conic or string had to be converted. The
  // block keeps its own pcurve, and the destructor frees the copy alone. Copying the holder is
  // forbidden because two holders would free one pcurve twice.
  PCURVE* curve = nullptr;
  PCURVE* copy = nullptr;
  Curve_as_pcurve() = default;
  Curve_as_pcurve(const Curve_as_pcurve&) = delete;
  Curve_as_pcurve& operator=(const Curve_as_pcurve&) = delete;
  ~Curve_as_pcurve() {
    if (copy) free_pcurve(&copy);
  }
  // Call it once on a holder, since a second conversion would overwrite copy without freeing the
  // first. A curve of another type, or a failed conversion, leaves curve null and gives false.
  bool take(GCO_block_struct* block, int id) {
    const int type = record_type(block, id);
    void* record = type > 0 ? block->gco_data[id].entity : nullptr;
    if (type == GCO_PCURVE) curve = static_cast<PCURVE*>(record);
    else if (type == GCO_CONIC && conic_to_pcurve(static_cast<const CONIC*>(record), &copy) == 0) curve = copy;
    else if (type == GCO_STRING && string_to_pcurve(static_cast<const STRING*>(record), &copy) == 0) curve = copy;
    return curve != nullptr;
  }
};

// The 3D curve id of use `index` of the face, or -1.
int use_curve(GCO_block_struct* block, const FACE* face, int index) {
  // A null use (0) and a vertex loop (negative) have no curve; the -1 then makes
  // Curve_as_pcurve::take fail.
  const int edge = face->edgeptr[index];
  const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
  return e ? e->curvid : -1;
}

// The deviation samples: with four distinct knots or more, 0 and ten equal
// steps a span; else 0.005, 0.025 k (k = 1 ... 39), 0.995.
std::vector<double> deviation_fractions(const PCURVE* curve) {
  const std::vector<double> knots = stored_pcurve_knots(curve);
  int count = 0;
  double* values = nullptr;
  if (!knots.empty()) get_distinct_knots(knots.data(), static_cast<int>(knots.size()), curve->degree, &count, &values);
  std::vector<double> t;
  // Four distinct knots make three spans. For 0, 1, 3, 4 the range is 4, so the steps are 0.025,
  // 0.05 and 0.025 and 31 samples result; a short span is thus sampled as densely as a long one.
  if (count >= 4 && values) {
    const double range = values[count - 1] - values[0];
    double x = 0;
    t.push_back(0);
    for (int i = 0; i + 1 < count; ++i) {
      const double step = 0.1 * (values[i + 1] - values[i]) / range;
      for (int k = 0; k < 10; ++k) {
        x += step;
        t.push_back(x);
      }
    }
  } else {
    // These 41 samples leave out the two ends, which edge_3d compares with the surface separately.
    t.push_back(0.005);
    for (int k = 1; k <= 39; ++k) t.push_back(k * 0.025);
    t.push_back(0.995);
  }
  if (values) gco_free(values);
  return t;
}

// Breakpoints of a pcurve's stored knots at a relative 1e-8.
std::vector<double> breakpoints(const PCURVE* curve) {
  const std::vector<double> knots = stored_pcurve_knots(curve);
  if (knots.empty()) return {};
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities_tol(knots.data(), static_cast<int>(knots.size()), 1e-8, &count, &values, &mults);
  // With no values the vector is built from an empty range, so a failed knot call reads as no
  // breakpoints.
  std::vector<double> out(values, values + (values ? count : 0));
  if (values) gco_free(values);
  if (mults) gco_free(mults);
  return out;
}

// The verdict on a curve's ends against two reference points: 0 when
// neither gap exceeds the tolerance, 1 when one does, 2 when both do and
// each end lies nearer the other's reference than the end gap.
int end_verdict(const double* start, const double* end, const double* ref_start, const double* ref_end,
                double tol) {
  // A curve from 0 to 10 held against references 10 and 0 has both gaps at 10 and both crossed
  // distances at 0, which gives 2. Both ends off without such a swap gives 0; the gaps themselves
  // are written by edge_3d, which acts on the 2 alone.
  const double g0 = dist3(start, ref_start), g1 = dist3(end, ref_end);
  const bool b0 = g0 > tol, b1 = g1 > tol;
  if (!b0 && !b1) return 0;
  if (b0 != b1) return 1;
  return dist3(end, ref_start) < g1 && dist3(start, ref_end) < g1 ? 2 : 0;
}

void gap_line(double gap, double tol) {
  if (gap > tol) log_info("*      Gap = %f\n", gap);
  else log_info("       Gap = %f\n", gap);
}

// The heading is used as a format and must hold exactly one %d, for j.
void point_list(const char* heading, int j, const double* points, int n) {
  log_info(heading, j);
  for (int k = 0; k < n; ++k)
    log_info("INS POI: X%f Y%f Z%f\n", points[3 * k], points[3 * k + 1], points[3 * k + 2]);
}

// What one (u, v) edge leaves for its 3D edge.
struct Uv_edge_state {
  // The flags tell which of the values are filled; edge_3d must test them first, as any step of
  // uv_edge can fail by itself. domain makes a new state for each use, so nothing carries over.
  bool ends_known = false;  // surface points at the curve's two ends
  double surface_ends[6] = {0, 0, 0, 0, 0, 0};
  double d3 = 0;            // distance between them
  bool samples_known = false;
  std::vector<double> surface_samples;  // 20 surface points
  bool crossed = false;
  // The crossing sample with the crossed coordinate moved onto the bound: (1.2, 0.4) beyond a
  // u-max of 1 becomes (1, 0.4).
  double boundary_uv[2] = {0, 0};
  double boundary_surface[3] = {0, 0, 0};  // surface point of the crossing sample
  bool seg_known = false;
  std::vector<double> seg_points;  // surface points at the breakpoints
};

// The first five members are filled by position in dump_gco_face_structure, so their order must
// stay. The rest is state passed on between the methods.
struct Dump {
  GCO_block_struct* block;
  FACE* face;
  int face_id;
  int mode;
  double tol;
  // Set by domain for loop 0 and read for the inner loops, so the loops must be taken in order.
  double outer_area = 0;
  int surface_type = -1;
  // In the order u min, v min, u max, v max.
  double box[4] = {0, 0, 0, 0};
  // 0 for no collapsed side, 1 for the min side, 2 for the max side; another value is reported as
  // both, and the edge checks look for 3.
  int udegen = 0, vdegen = 0;
  // The first and the last pole as model points. The first lies on both min sides and the last on
  // both max sides, so each stands for any side there that has shrunk to a point.
  double corner[2][3] = {{0, 0, 0}, {0, 0, 0}};
  bool cylinder = false;
  // The end of the use before, in (u, v) and in 3D, against which the next start is measured;
  // prev3 means something only once prev3_known is set.
  double prev2[2] = {0, 0};
  double prev3[3] = {0, 0, 0};
  bool prev3_known = false;
  std::vector<double> t20 = sample_fractions();

  // Modes 1 and 3 add the structure dumps, modes 2 and 3 the sample points. Mode 4 is handled at
  // the end of dump_gco_face_structure.
  bool wants_structure() const { return mode == 1 || mode == 3; }
  bool wants_points() const { return mode == 2 || mode == 3; }

  void surface_section();
  void reversed_domains();
  void domain(int k, int first);
  void uv_edge(int j, int index, Uv_edge_state& st);
  void edge_3d(int j, int index, const Uv_edge_state& st);
};

void Dump::surface_section() {
  const int s = face->surfid;
  surface_type = record_type(block, s);
  void* record = surface_type > 0 ? block->gco_data[s].entity : nullptr;
  switch (surface_type) {
    case GCO_PSURFACE: {
      log_info("  Surface type PSURFACE\n");
      auto* p = static_cast<PSURFACE*>(record);
      get_gco_surface_uv_range_tol(block, s, tol, &udegen, &vdegen, box);
      if (p->rows && p->nrows > 0 && p->ncols > 0) {
        const double* a = p->rows[0][0];
        const double* b = p->rows[p->nrows - 1][p->ncols - 1];
        for (int i = 0; i < 3; ++i) {
          // Poles are stored relative to the surface's origin, so it has to be added back.
          corner[0][i] = a[i] + p->origin[i];
          corner[1][i] = b[i] + p->origin[i];
        }
      }
      const char* names[2][2] = {{"umin", "umax"}, {"vmin", "vmax"}};
      const char* letter[2] = {"u", "v"};
      for (int d = 0; d < 2; ++d) {
        const int code = d == 0 ? udegen : vdegen;
        if (code == 0) {
          log_info("   Not degenerate at %smin or %smax\n", letter[d], letter[d]);
        } else if (code == 1 || code == 2) {
          log_info("*  DEGENERATE at %s\n", names[d][code - 1]);
          const double* c = corner[code - 1];
          log_info("    Degenerate point is      %f %f %f\n", c[0], c[1], c[2]);
        } else {
          log_info("*  DEGENERATE at %s & %s\n", names[d][0], names[d][1]);
          log_info("    Degenerate points are    %f %f %f\n", corner[0][0], corner[0][1], corner[0][2]);
          log_info("                             %f %f %f\n", corner[1][0], corner[1][1], corner[1][2]);
        }
      }
      int row = -1;
      if (find_attribute_key(block, s, kPdegenCode, &row) == 0) {
        // n goes in as the room in value, one int.
        int n = 1, value[1] = {0};
        if (get_attribute_ints(block, s, row, &n, value) == 0 && n >= 1 && value[0] == 6)
          log_info("*  Surface is PARTIALLY DEGENERATE\n");
      }
      // Starts at 1, so a check that leaves it alone reports nothing.
      int flag = 1;
      check_psurface_c1_continuity(p, &flag);
      if (flag == 0) log_info("*  Surface may be C1 DISCONTINUOUS\n");
      if (wants_structure()) dump_psurface_derivatives(p, tol);
      break;
    }
    case GCO_TCYLINDER: log_info("  Surface type TCYLINDER\n"); break;
    case GCO_SREVOLUTION: log_info("  Surface type SREVOLUTION\n"); break;
    case GCO_RSURFACE: log_info("  Surface type RSURFACE\n"); break;
    case GCO_CONE: log_info("  Surface type CONE\n"); break;
    case GCO_TORUS: log_info("  Surface type TORUS\n"); break;
    case GCO_PLANE:
      log_info("  Surface type PLANE\n");
      if (wants_structure()) print_plane_parameters(static_cast<const PLANE*>(record));
      break;
    case GCO_CYLINDER:
      log_info("  Surface type CYLINDER\n");
      cylinder = true;
      break;
    case GCO_SPHERE:
      log_info("  Surface type SPHERE\n");
      if (wants_structure()) print_sphere_parameters(static_cast<const SPHERE*>(record));
      break;
    default: log_info("* UNRECOGNISED surface type %d\n", surface_type); break;
  }

  int uclosed = 0, vclosed = 0;
  // Worked on as a copy, so a failed check leaves box as it was. For types other than PSURFACE box
  // is still all zero here and can get its range from this call alone.
  double closed_box[4] = {box[0], box[1], box[2], box[3]};
  if (check_surface_closed(block, s, &uclosed, &vclosed, closed_box) == 0)
    std::copy(closed_box, closed_box + 4, box);
  if (uclosed) log_info("Surface is CLOSED in u direction\n");
  if (vclosed) log_info("Surface is CLOSED in v direction\n");
  log_info("UV extents of Surface & Face\n");
  log_info("  Surf min u,v  = (%f,%f)\n", box[0], box[1]);
  log_info("  Surf max u,v  = (%f,%f)\n", box[2], box[3]);
}

void Dump::reversed_domains() {
  for (int k = 0, first = 0; k < face->ndom; first += face->nedges[k], ++k) {
    const int n = face->nedges[k];
    if (n <= 0) continue;
    double prev[2] = {0, 0};
    double e[6];
    // The first use is measured against the last one's end, as the loop closes. A missing last
    // curve leaves (0, 0) as the reference.
    if (PCURVE* last = face->edgecurve[first + n - 1]; last && get_pcurve_end_points(last, e) == 0) {
      prev[0] = e[3];
      prev[1] = e[4];
    }
    for (int i = 0; i < n; ++i) {
      PCURVE* c = face->edgecurve[first + i];
      if (!c || get_pcurve_end_points(c, e) != 0) continue;
      const double d1 = dist2(e, prev), d2 = dist2(e, e + 3);
      // An edge running backwards starts about its own length away from where the last one ended.
      // On a unit square a reversed side has d1 = 1 and d2 = 1, over the limit of 0.75, while a
      // small gap at a corner stays under it.
      if (d1 > 0.75 * d2) {
        // A loop of one edge round a cylinder ends 2 pi from its start in (u, v), so this gap is
        // expected.
        if (cylinder && n == 1 && k <= 1 && std::fabs(d1 - 2 * kPi) < 1e-5) continue;
        const int before = i == 0 ? first + n - 1 : first + i - 1;
        log_info("* Domain [%d] may have reversed 2D edges\n", k);
        log_info("    Gap of %f between edges [%d] and [%d]\n", d1, first + i, before);
        // Stops at the first find for the whole face, since one reversed edge upsets the
        // comparison of the next as well.
        return;
      }
      prev[0] = e[3];
      prev[1] = e[4];
    }
  }
}

void Dump::uv_edge(int j, int index, Uv_edge_state& st) {
  log_info("   2D edge   %d\n", j);
  PCURVE* c = face->edgecurve[index];
  if (!c) {
    log_info("     Null 2D edge\n");
    return;
  }
  log_info("     Edgecurve degree %d\n", c->degree);
  log_info("     Edgecurve npts %d\n", c->npoints);
  double e[6] = {0, 0, 0, 0, 0, 0};
  const bool have_ends = get_pcurve_end_points(c, e) == 0;
  // The end points come with three components, while the surface evaluation wants (u, v) pairs.
  const double uv_ends[4] = {e[0], e[1], e[3], e[4]};
  if (have_ends && eval_gco_surface(block, face->surfid, 2, uv_ends, st.surface_ends) == 0) {
    st.ends_known = true;
    st.d3 = dist3(st.surface_ends, st.surface_ends + 3);
  } else {
    log_info("*    UNABLE TO EVALUATE SURFACE AT 2D EDGE END POINTS\n");
  }
  log_info("     2D edge curve end points:\n");
  log_info("     %f %f\n", e[0], e[1]);
  log_info("     %f %f\n", e[3], e[4]);
  const double d2 = dist2(e, e + 3);
  log_info("     Distance between its end points = %.13f\n", d2);
  // A curve that moves in (u, v) while its ends meet on the surface runs along a collapsed side or
  // right round a closed surface, so its 3D edge should be null or closed.
  if (st.ends_known && d2 > 0.001 && st.d3 < tol) log_info("*      Expecting 3D edge to be NULL or CLOSED\n");

  // domain has set prev2 from the loop's last use, so the first use is checked across the closing
  // corner too.
  const double gap = dist2(e, prev2);
  if (gap > 1e-4) {
    log_info("     Edge start DOES NOT match end point of previous 2D edge\n");
    log_info("       Current start point   %f %f\n", e[0], e[1]);
    log_info("       Previous end point    %f %f\n", prev2[0], prev2[1]);
    log_info("       Gap = %f\n", gap);
  } else {
    log_info("     Start point EQUAL to end point of previous edge\n");
  }
  prev2[0] = e[3];
  prev2[1] = e[4];
  if (c->trim_flag == 1) log_info("     Trim params %f %f\n", c->extents[0], c->extents[1]);

  std::vector<double> pts(3 * kSamples, 0.0);
  // The 1 marks t20 as fractions of the curve's range; the breakpoints further down are real
  // parameters and go in with 0.
  if (eval_pcurve(c, kSamples, t20.data(), 1, pts.data()) != 0) {
    log_info("*    UNABLE to check parametric bounds for this 2D edge\n");
  } else {
    double lo[2] = {10000, 10000}, hi[2] = {-10000, -10000};
    // The sample numbers of the extremes, kept so that a crossing can name the point that lies
    // farthest out.
    int ilo[2] = {0, 0}, ihi[2] = {0, 0};
    for (int k = 0; k < kSamples; ++k)
      for (int a = 0; a < 2; ++a) {
        const double x = pts[3 * k + a];
        if (x < lo[a]) lo[a] = x, ilo[a] = k;
        if (x > hi[a]) hi[a] = x, ihi[a] = k;
      }
    // Crossings in the order u-min, v-min, u-max, v-max.
    struct Crossing {
      bool hit;
      const char* name;
      int index;
      int axis;
      double bound;
    };
    // A plane has no bounds to go beyond, so its crossings are switched off. Elsewhere 1e-7 of
    // slack keeps rounding on the boundary from counting.
    const bool plane = surface_type == GCO_PLANE;
    const Crossing crossings[4] = {
        {!plane && lo[0] < box[0] - 1e-7, "u-min", ilo[0], 0, box[0]},
        {!plane && lo[1] < box[1] - 1e-7, "v-min", ilo[1], 1, box[1]},
        {!plane && hi[0] > box[2] + 1e-7, "u-max", ihi[0], 0, box[2]},
        {!plane && hi[1] > box[3] + 1e-7, "v-max", ihi[1], 1, box[3]},
    };
    bool any = false;
    for (const Crossing& x : crossings)
      if (x.hit) {
        any = true;
        log_info("*    Curve GOES BEYOND %s boundary of surface\n", x.name);
        log_info("       Point index [%d] of %d, u,v = (%f, %f)\n", x.index, kSamples, pts[3 * x.index],
                 pts[3 * x.index + 1]);
      }
    if (any) {
      log_info("       Surf min u,v  = (%f,%f)\n", box[0], box[1]);
      log_info("       Surf max u,v  = (%f,%f)\n", box[2], box[3]);
      log_info("       Curve min u,v = (%f,%f)\n", lo[0], lo[1]);
      log_info("       Curve max u,v = (%f,%f)\n", hi[0], hi[1]);
    } else {
      log_info("     Curve is within parametric bounds of surface\n");
      const auto on_side = [&](const double* p) {
        return std::fabs(p[0] - box[0]) < 1e-6 || std::fabs(p[0] - box[2]) < 1e-6 ||
               std::fabs(p[1] - box[1]) < 1e-6 || std::fabs(p[1] - box[3]) < 1e-6;
      };
      // Samples 0 and 19 are the curve's ends, because the fractions run from 0 to exactly 1.
      if (on_side(&pts[0])) log_info("       Start point is right on an edge of the surface *\n");
      if (on_side(&pts[3 * (kSamples - 1)])) log_info("       End point is right on an edge of the surface *\n");
    }
    if (check_pcurve_breakpoint_tangency(c, tol) == 1)
      log_info("*    Curve has at least one NON-PARALLEL breakpoint tangency\n");
    check_pcurve_spikes(block, -1, c);
    if (wants_points()) point_list("     20 points actually on the 2D edge %d :-\n", j, pts.data(), kSamples);

    std::vector<double> uv(2 * kSamples);
    for (int k = 0; k < kSamples; ++k) {
      uv[2 * k] = pts[3 * k];
      uv[2 * k + 1] = pts[3 * k + 1];
    }
    st.surface_samples.assign(3 * kSamples, 0.0);
    if (eval_gco_surface(block, face->surfid, kSamples, uv.data(), st.surface_samples.data()) == 0) {
      st.samples_known = true;
      if (wants_points())
        point_list("     20 points on surface from 2D edge %d :-\n", j, st.surface_samples.data(), kSamples);
      // The first crossing in the order u-min, u-max, v-min, v-max.
      for (int order : {0, 2, 1, 3}) {
        const Crossing& x = crossings[order];
        if (!x.hit) continue;
        // edge_3d needs two points to judge the overshoot: this sample's surface point, which lies
        // outside, and the point reached from boundary_uv on the bound itself.
        st.crossed = true;
        st.boundary_uv[0] = uv[2 * x.index];
        st.boundary_uv[1] = uv[2 * x.index + 1];
        st.boundary_uv[x.axis] = x.bound;
        std::copy(&st.surface_samples[3 * x.index], &st.surface_samples[3 * x.index] + 3, st.boundary_surface);
        break;
      }
    }
  }

  const std::vector<double> breaks = breakpoints(c);
  std::vector<double> bpts(3 * breaks.size(), 0.0);
  if (breaks.empty() || eval_pcurve(c, static_cast<int>(breaks.size()), breaks.data(), 0, bpts.data()) != 0) {
    log_info("*    UNABLE to evaluate seg end points for this 2D edge\n");
  } else {
    std::vector<double> buv(2 * breaks.size());
    for (size_t k = 0; k < breaks.size(); ++k) {
      buv[2 * k] = bpts[3 * k];
      buv[2 * k + 1] = bpts[3 * k + 1];
    }
    st.seg_points.assign(3 * breaks.size(), 0.0);
    if (eval_gco_surface(block, face->surfid, static_cast<int>(breaks.size()), buv.data(), st.seg_points.data()) !=
        0) {
      log_info("*    UNABLE to evaluate surface at uv_pts\n");
      // Emptied and left with seg_known false, so that edge_3d skips its matching.
      st.seg_points.clear();
    } else {
      st.seg_known = true;
      log_info("     Points on surface from 2D edge seg end points :-\n");
      log_info("     Number of points = %d\n", static_cast<int>(breaks.size()));
      // Numbered from 1; the same numbers appear behind "matches" in the list of the 3D edge.
      for (size_t k = 0; k < breaks.size(); ++k)
        log_info("     (%d) %f %f %f\n", static_cast<int>(k) + 1, st.seg_points[3 * k], st.seg_points[3 * k + 1],
                 st.seg_points[3 * k + 2]);
    }
  }
  if (wants_structure()) dump_pcurve_structure(block, -1, c, tol);
}

void Dump::edge_3d(int j, int index, const Uv_edge_state& st) {
  const int id = face->edgeptr[index];
  // A negative id names a vertex, not an edge. Its point becomes the previous end, so the next use
  // is measured from it.
  if (id < 0) {
    log_info("   3D edge curve  %d (gco_id = %d)\n", j, id);
    log_info("   Edge is a VERTEX LOOP\n");
    if (const VERTEX* v = brep_record<VERTEX>(block, -id, GCO_VERTEX)) {
      log_info("     %f %f %f\n", v->org[0], v->org[1], v->org[2]);
      std::copy(v->org, v->org + 3, prev3);
      prev3_known = true;
    }
    return;
  }
  // A null edge suits a (u, v) curve whose ends meet on the surface within tol. prev3 stays as it
  // is, as there is no new 3D point.
  if (id == 0) {
    log_info("   Null geometry edge\n");
    if (st.ends_known && st.d3 > tol) log_info("*    This DOES NOT agree with 2D edge\n");
    return;
  }
  const EDGE* e = brep_record<EDGE>(block, id, GCO_EDGE);
  if (!e) {
    log_info("*    UNRECOGNISED curve type %d\n", record_type(block, id));
    return;
  }
  const int dir = face->direction[index];
  log_info("   3D edge curve  %d (gco_id = %d,   Name = %s)\n", j, e->curvid, tag_name(block, e->curvid).c_str());
  if (dir == 1) log_info("     Edge id %d, direction = %d (same as 2D edge)\n", id, dir);
  else log_info("     Edge id %d, direction = %d (opposite to 2D edge)\n", id, dir);
  if (e->nface > 1) {
    // Takes whichever of the edge's first two faces is not this one. When both are this face, as
    // on a seam, its own id is written.
    const int other = e->faceid[0] != face_id ? e->faceid[0] : e->faceid[1];
    log_info("       Shared with Face %d\n", other);
  } else {
    log_info("       NOT shared by any other Face\n");
  }
  double ends[6] = {0, 0, 0, 0, 0, 0};
  const bool have = curve_ends(block, e->curvid, true, ends);
  // From here on start and end follow the use and not the stored curve, as the surface and
  // previous points do.
  if (dir == -1)
    for (int i = 0; i < 3; ++i) std::swap(ends[i], ends[3 + i]);
  const double* start = ends;
  const double* end = ends + 3;

  // Stays 0 when the curve's or the surface's ends are unknown, so no verdict on direction follows
  // from missing data.
  int f = 0;
  if (have && st.ends_known) {
    const double* s0 = st.surface_ends;
    const double* s1 = st.surface_ends + 3;
    const double g0 = dist3(start, s0), g1 = dist3(end, s1);
    // Two limits are at work: above 1e-5 the mismatch is described, and above tol gap_line adds a
    // star. With tol 0.0025 a gap of 0.001 is listed plainly and one of 0.01 is starred.
    if (g0 > 1e-5) {
      log_info("     Edge start DOES NOT match its surface point\n");
      log_info("       Current start point   %f %f %f\n", start[0], start[1], start[2]);
      log_info("       Surface point         %f %f %f\n", s0[0], s0[1], s0[2]);
      gap_line(g0, tol);
    } else {
      log_info("     Edge start is EQUAL to its surface point\n");
    }
    if (g1 > 1e-5) {
      log_info("     Edge end DOES NOT match its surface point\n");
      log_info("       Current end point   %f %f %f\n", end[0], end[1], end[2]);
      log_info("       Surface point       %f %f %f\n", s1[0], s1[1], s1[2]);
      gap_line(g1, tol);
    } else {
      log_info("     Edge end is EQUAL to its surface point\n");
    }
    f = end_verdict(start, end, s0, s1, tol);
  }
  if (have) {
    log_info("     Distance between its end points = %.13f\n", dist3(start, end));
    if (prev3_known) {
      const double gap = dist3(start, prev3);
      if (gap > 1e-5) {
        log_info("     Edge start DOES NOT match end point of previous 3D edge\n");
        log_info("       Current start point   %f %f %f\n", start[0], start[1], start[2]);
        log_info("       Previous end point    %f %f %f\n", prev3[0], prev3[1], prev3[2]);
        gap_line(gap, tol);
      } else {
        log_info("     Start point EQUAL to end point of previous 3D edge\n");
      }
    }
    if (surface_type == GCO_PSURFACE && (udegen != 0 || vdegen != 0)) {
      const double limit = 5 * tol;
      // Corner 0 is tested when the code is 1 or 3 and corner 1 when it is 2 or 3. Other codes
      // return at once.
      const auto near = [&](int code, int corner_index, const char* side) {
        if (code != corner_index + 1 && code != 3) return;
        const double ds = dist3(start, corner[corner_index]);
        if (ds < limit) {
          log_info("*    Edge start is within 5*tol of %s degeneracy\n", side);
          log_info("       Distance is %f\n", ds);
        }
        const double de = dist3(end, corner[corner_index]);
        if (de < limit) {
          log_info("*    Edge end is within 5*tol of %s degeneracy\n", side);
          log_info("       Distance is %f\n", de);
        }
      };
      near(udegen, 0, "umin");
      near(udegen, 1, "umax");
      near(vdegen, 0, "vmin");
      near(vdegen, 1, "vmax");
    }
    // Moved on only when the curve's ends are known; otherwise the next use is compared with the
    // last good end.
    std::copy(end, end + 3, prev3);
    prev3_known = true;
  }

  const VERTEX* v[2] = {brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX),
                        brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX)};
  const char* heads[2] = {"     Start vertex : (gco_id = %d)\n", "     End vertex   : (gco_id = %d)\n"};
  for (int w = 0; w < 2; ++w) {
    log_info(heads[w], e->vertid[w]);
    if (!v[w]) continue;
    log_info("       Vertex links %d edges with gco ids:\n", v[w]->ncurves);
    for (int k = 0; k < v[w]->ncurves && v[w]->edgelist; ++k) log_info("          %d\n", v[w]->edgelist[k]);
  }
  int g = 0;
  // The vertices are turned round with the use just as the ends were, so both comparisons run in
  // the same sense.
  const VERTEX* vs = dir == -1 ? v[1] : v[0];
  const VERTEX* ve = dir == -1 ? v[0] : v[1];
  if (have && vs && ve) {
    const double gs = dist3(start, vs->org), ge = dist3(end, ve->org);
    if (gs > 1e-5) {
      log_info("     Start vertex DOES NOT match start point of 3D edge\n");
      log_info("       Current start point : %f %f %f\n", start[0], start[1], start[2]);
      log_info("       Start vertex :        %f %f %f\n", vs->org[0], vs->org[1], vs->org[2]);
      gap_line(gs, tol);
    } else {
      log_info("     Start vertex EQUAL to start point of 3D edge\n");
    }
    if (ge > 1e-5) {
      log_info("     End vertex DOES NOT match end point of 3D edge\n");
      log_info("       Current end point : %f %f %f\n", end[0], end[1], end[2]);
      log_info("       End vertex :        %f %f %f\n", ve->org[0], ve->org[1], ve->org[2]);
      gap_line(ge, tol);
    } else {
      log_info("     End vertex EQUAL to end point of 3D edge\n");
    }
    g = end_verdict(start, end, vs->org, ve->org, tol);
  }
  // f tests the turned curve against the surface and g against the vertices. Both swapped means
  // that the curve itself runs the wrong way. If only f is swapped, curve and vertices agree and
  // the direction flag is at fault; if only g is, curve and surface agree and the vertices are
  // exchanged.
  if (f == 2 && g == 2) log_info("*    3D edge defined in WRONG direction\n");
  else if (f == 2) log_info("*    Edgedirn flag is WRONG\n");
  else if (g == 2) log_info("*    Vertices associated with WRONG ends of 3D edge\n");

  PCURVE* own = brep_record<PCURVE>(block, e->curvid, GCO_PCURVE);
  if (own && st.seg_known) {
    std::vector<double> breaks = breakpoints(own);
    // Turned round so that the points come in the order of the (u, v) edge's list.
    if (dir == -1) std::reverse(breaks.begin(), breaks.end());
    std::vector<double> pts(3 * breaks.size(), 0.0);
    if (breaks.empty() || eval_pcurve(own, static_cast<int>(breaks.size()), breaks.data(), 0, pts.data()) != 0) {
      log_info("*    UNABLE to evaluate seg end points for this 3D edge\n");
    } else {
      log_info("     Points from 3D edge seg end points :-\n");
      log_info("     Number of points = %d\n", static_cast<int>(breaks.size()));
      const int surface_count = static_cast<int>(st.seg_points.size() / 3);
      bool matched_once = false;
      for (size_t k = 0; k < breaks.size(); ++k) {
        const double* p = &pts[3 * k];
        log_info("     %f %f %f ", p[0], p[1], p[2]);
        int match = 0;
        // After the first match point 1 is no longer tried. On a closed edge with 5 points the
        // first and the last coincide, and the final 3D point would otherwise be reported as (1)
        // and not as (5).
        for (int m = matched_once ? 1 : 0; m < surface_count && !match; ++m)
          if (dist3(p, &st.seg_points[3 * m]) <= 1e-5) match = m + 1;
        if (match) {
          matched_once = true;
          log_info(" matches (%d)\n", match);
        } else {
          log_info(" No match\n");
        }
      }
    }
  }

  Edge_deviation dev;
  const int r = max_edge_deviation_from_surface_curve(block, face, index, tol, &dev);
  // -2 means that there is no (u, v) curve; any other value but 0 is a failed evaluation or
  // projection.
  if (r == -2) {
    log_info("     2D edge NULL, no 3D edge deviation calculated\n");
  } else if (r != 0) {
    log_info("*    UNABLE to obtain max deviation of 3D edge from surface curve\n");
  } else {
    log_info("%s Max deviation from surface curve = %.13f\n", dev.distance > tol ? "*   " : "    ", dev.distance);
    log_info("       Point on 3D edge = (%f,%f,%f)\n", dev.curve_point[0], dev.curve_point[1], dev.curve_point[2]);
    log_info("       3D edge param val = %f\n", dev.curve_param);
    log_info("       Equivalent 2D edge param val = %f\n", dev.fraction);
    if (dev.surface_distance > tol) log_info("*      Dist of 3D edge point from surface = %f\n", dev.surface_distance);
    else log_info("       Dist of 3D edge point from surface = %f\n", dev.surface_distance);
    log_info("       Point on surface = (%f,%f,%f)\n", dev.surface_point[0], dev.surface_point[1],
             dev.surface_point[2]);
    log_info("       Surface params at this point = [%f, %f]\n", dev.uv[0], dev.uv[1]);
  }
  Edge_deviation off;
  if (max_edge_deviation_from_surface(block, face, index, tol, &off) != 0) {
    log_info("*    UNABLE to obtain max deviation of 3D edge from surface\n");
  } else {
    log_info("%s Max deviation from surface = %.13f\n", off.distance > tol ? "*   " : "    ", off.distance);
    log_info("       Point on 3D edge = (%f,%f,%f)\n", off.curve_point[0], off.curve_point[1], off.curve_point[2]);
    log_info("       3D edge param val = %f\n", off.fraction);
    log_info("       Point on surface = (%f,%f,%f)\n", off.surface_point[0], off.surface_point[1],
             off.surface_point[2]);
    log_info("       Surface params at this point = [%f, %f]\n", off.uv[0], off.uv[1]);
  }
  if (st.crossed) {
    double b[3];
    Curve_as_pcurve as;
    double c[3], param = 0, distance = 0;
    // The order matters: take must succeed before as.curve is projected on. The projection starts
    // from the surface point of the crossing sample.
    if (eval_gco_surface(block, face->surfid, 1, st.boundary_uv, b) != 0 || !as.take(block, e->curvid) ||
        project_point_to_pcurve_near(as.curve, st.boundary_surface, tol, c, &param, &distance) != 0) {
      log_info("*    UNABLE TO CHECK IF 3D CURVE IS BEYOND EDGE OF SURFACE\n");
    } else {
      double cb[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
      double sb[3] = {st.boundary_surface[0] - b[0], st.boundary_surface[1] - b[1], st.boundary_surface[2] - b[2]};
      // Measured before the vector is normalised, as the length is needed below.
      const double length = vector_length(cb);
      normalise_vector_or_zero(cb);
      normalise_vector_or_zero(sb);
      // The cosine of the angle at the boundary point between the 3D curve's point and the
      // outlying surface point; above 0 both lie on the same side. With cb (0.3, 0.4, 0) and sb
      // along x, the length is 0.5, p is 0.6 and the overshoot is 0.3.
      const double p = cb[0] * sb[0] + cb[1] * sb[1] + cb[2] * sb[2];
      if (p > 0) {
        log_info("*    3D curve is BEYOND edge of surface by %f\n", length * p);
        log_info("       Point on 3D curve is (%f,%f,%f)\n", c[0], c[1], c[2]);
        log_info("       Point on surf edge is (%f,%f,%f)\n", b[0], b[1], b[2]);
        log_info("       Point on surf from 2D edge is (%f,%f,%f)\n", st.boundary_surface[0], st.boundary_surface[1],
                 st.boundary_surface[2]);
      }
    }
  }
  if (own) {
    if (check_pcurve_breakpoint_tangency(own, tol) == 1)
      log_info("*    Curve has at least one NON-PARALLEL breakpoint tangency\n");
    check_pcurve_spikes(block, e->curvid, own);
  }

  std::vector<double> pts(3 * kSamples, 0.0);
  if (eval_gco_curve(block, e->curvid, kSamples, t20.data(), 1, pts.data()) == 0) {
    // The samples are turned round whole, so that index k means the same place along the use as in
    // surface_samples.
    if (dir == -1)
      for (int a = 0, b = kSamples - 1; a < b; ++a, --b)
        for (int i = 0; i < 3; ++i) std::swap(pts[3 * a + i], pts[3 * b + i]);
    if (wants_points()) point_list("     20 points on 3D edge %d :-\n", j, pts.data(), kSamples);
    if (st.samples_known) {
      // Compares points at equal fractions. Two curves on the same path but at different speeds
      // pass the deviation checks above and still show a distance here.
      double worst = -1;
      int at = 0;
      for (int k = 0; k < kSamples; ++k) {
        const double d = dist3(&pts[3 * k], &st.surface_samples[3 * k]);
        if (d > worst) worst = d, at = k;
      }
      if (worst > tol) log_info("*    2D and 3D edges are NOT SYNCHRONIZED\n");
      else log_info("     2D and 3D edges are synchronized\n");
      log_info("       Max synchronization distance between 2D and 3D edge points = %f\n", worst);
      log_info("       This is at point index [%d]\n", at);
    } else {
      log_info("     2D edge NULL, no edge synchronization calculated\n");
    }
  }
  if (own && wants_structure()) dump_pcurve_structure(block, e->curvid, own, tol);
}

void Dump::domain(int k, int first) {
  const int n = face->nedges[k];
  if (cylinder) log_info("* Domain %d of Face based on CYLINDER\n", k);
  else log_info("Domain %d\n", k);

  // The loop's area is the sum of its curves' signed parts; as the messages read it, a positive
  // sum is clockwise.
  double sum = 0;
  // Tells a loop without usable curves from one whose curves enclose nothing; both have a sum of
  // 0.
  bool measured = false;
  for (int i = 0; i < n; ++i) {
    double a = 0;
    if (PCURVE* c = face->edgecurve[first + i]; c && pcurve_signed_area(c, &a) == 0) {
      sum += a;
      measured = true;
    }
  }
  const double area = std::fabs(sum);
  if (k == 0) {
    if (sum > 0) log_info("*  Outer loop is CLOCKWISE\n");
    if (area < 1e-8) {
      if (!measured) log_info("*  NO outer 2D loop\n");
      else if (!(cylinder && n == 1)) log_info("*  Outer 2D loop has ZERO area\n");
    } else if (area < 0.001) {
      log_info("*  Outer 2D loop has VERY small area\n");
    }
    outer_area = area;
  } else {
    if (sum < 0) log_info("*  Inner loop is ANTI-CLOCKWISE\n");
    if (area < 1e-8) {
      if (!(cylinder && n == 1 && k == 1)) log_info("*  Inner 2D loop has ZERO area\n");
    } else if (area < 0.001) {
      log_info("*  Inner 2D loop has VERY small area\n");
    }
    if (area > outer_area) log_info("*  Inner 2D loop has GREATER area than outer loop\n");
  }
  log_info("   face->nedges[%d] = %d\n", k, n);
  log_info("   Index range of edges in this domain: %d to %d\n", first, first + n - 1);
  // Flushed here and after each use, so the report so far is handed on before the next step
  // begins.
  dump_flush();
  if (n <= 0) return;

  const int last = first + n - 1;
  double e[6];
  if (PCURVE* c = face->edgecurve[last]; c && get_pcurve_end_points(c, e) == 0) {
    // Seeds the comparison for the loop's first use with the end of its last one.
    prev2[0] = e[3];
    prev2[1] = e[4];
  } else {
    log_info("   but face->curvelist[%d] = NULL\n", last);
  }
  // The last use with geometry or a vertex loop, searched back no further
  // than the face's first use.
  for (int i = last; i >= 0; --i) {
    const int id = face->edgeptr[i];
    // Null edges have no 3D point, so the search goes on to the use before.
    if (id == 0) continue;
    if (id < 0) {
      if (const VERTEX* v = brep_record<VERTEX>(block, -id, GCO_VERTEX)) {
        std::copy(v->org, v->org + 3, prev3);
        prev3_known = true;
      }
    } else if (const EDGE* edge = brep_record<EDGE>(block, id, GCO_EDGE)) {
      double ends[6];
      if (curve_ends(block, edge->curvid, false, ends)) {
        // A use that runs against its curve ends at the curve's start.
        const double* end = face->direction[i] == -1 ? ends : ends + 3;
        std::copy(end, end + 3, prev3);
        prev3_known = true;
      }
    }
    break;
  }

  for (int j = 0; j < n; ++j) {
    Uv_edge_state st;
    uv_edge(j, first + j, st);
    // Must follow uv_edge, which fills st; edge_3d only reads it.
    edge_3d(j, first + j, st);
    dump_flush();
  }
}

}  // namespace

int print_plane_parameters(const PLANE* plane) {
  if (!plane) return 0;
  dump_put("  Plane coeffs = (%f, %f, %f, %f)\n", plane->a, plane->b, plane->c, plane->d);
  dump_put("  org  = (%f, %f, %f)\n", plane->org[0], plane->org[1], plane->org[2]);
  dump_put("  uvec = (%f, %f, %f)\n", plane->uvec[0], plane->uvec[1], plane->uvec[2]);
  dump_put("  vvec = (%f, %f, %f)\n", plane->vvec[0], plane->vvec[1], plane->vvec[2]);
  dump_put("\n");
  return 0;
}

int print_sphere_parameters(const SPHERE* sphere) {
  if (!sphere) return 0;
  const double* x = sphere->ref_axis;
  const double* z = sphere->centre_vector;
  double y[3];
  // The record gives two axes and the third is their product z x x: for z (0, 0, 1) and x (1, 0,
  // 0) it is (0, 1, 0).
  vector_cross(z, x, y);
  normalise_vector_or_zero(y);
  dump_put("  radius = %f\n", sphere->radius);
  dump_put("  org    = (%f, %f, %f)\n", sphere->centre_point[0], sphere->centre_point[1], sphere->centre_point[2]);
  dump_put("  xvec   = (%f, %f, %f)\n", x[0], x[1], x[2]);
  dump_put("  yvec   = (%f, %f, %f)\n", y[0], y[1], y[2]);
  dump_put("  zvec   = (%f, %f, %f)\n", z[0], z[1], z[2]);
  dump_put("\n");
  return 0;
}

// Walks the (u, v) curve, lifts each sample onto the surface and projects it onto the 3D curve;
// the largest distance wins. It returns -2 without a (u, v) curve and -1 when any evaluation
// fails. *out is reset after the samples are evaluated, so a later failure leaves it partly
// filled.
int max_edge_deviation_from_surface_curve(GCO_block_struct* block, FACE* face, int index, double tolerance,
                                          Edge_deviation* out) {
  if (!block || !face || !out || index < 0) return -1;
  PCURVE* uv_curve = face->edgecurve ? face->edgecurve[index] : nullptr;
  if (!uv_curve) return -2;
  Curve_as_pcurve as;
  if (!as.take(block, use_curve(block, face, index))) return -1;
  // The spacing follows the 3D curve's knots, although the fractions are then used on the (u, v)
  // curve.
  const std::vector<double> t = deviation_fractions(as.curve);
  const int n = static_cast<int>(t.size());
  std::vector<double> uv3(3 * t.size()), uv(2 * t.size()), surface(3 * t.size());
  if (eval_pcurve(uv_curve, n, t.data(), 1, uv3.data()) != 0) return -1;
  for (int k = 0; k < n; ++k) {
    uv[2 * k] = uv3[3 * k];
    uv[2 * k + 1] = uv3[3 * k + 1];
  }
  if (eval_gco_surface(block, face->surfid, n, uv.data(), surface.data()) != 0) return -1;
  *out = Edge_deviation{};
  for (int k = 0; k < n; ++k) {
    double foot[3], param = 0, distance = 0;
    // The projection is asked for a hundredth of the tolerance, so its own error hardly counts in
    // the comparison with it.
    if (project_point_to_pcurve_near(as.curve, &surface[3 * k], 0.01 * tolerance, foot, &param, &distance) != 0)
      return -1;
    if (distance > out->distance) {
      out->distance = distance;
      std::copy(foot, foot + 3, out->curve_point);
      out->curve_param = param;
      // fraction belongs to the (u, v) curve and curve_param to the 3D curve; for the same place
      // they need not be equal.
      out->fraction = t[k];
    }
  }
  double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The worst point is taken back to the surface to part two cases: an edge lying in the surface
  // but beside its (u, v) curve has a large distance and a surface_distance near 0, while one that
  // has left the surface has both large.
  if (surface_point_to_uv(out->curve_point, block, face->surfid, 0.01 * tolerance, 0, 0, eval, out->uv) != 0)
    return -1;
  std::copy(eval, eval + 3, out->surface_point);
  out->surface_distance = dist3(out->curve_point, out->surface_point);
  return 0;
}

// Goes the other way from the function above: samples the 3D curve and drops each point onto the
// surface, so the (u, v) curve plays no part and may be missing. -2 stands for a null edge or a
// vertex loop.
int max_edge_deviation_from_surface(GCO_block_struct* block, FACE* face, int index, double tolerance,
                                    Edge_deviation* out) {
  if (!block || !face || !out || index < 0) return -1;
  if (face->edgeptr[index] <= 0) return -2;
  Curve_as_pcurve as;
  if (!as.take(block, use_curve(block, face, index))) return -1;
  const std::vector<double> t = deviation_fractions(as.curve);
  const int n = static_cast<int>(t.size());
  std::vector<double> pts(3 * t.size());
  if (eval_pcurve(as.curve, n, t.data(), 1, pts.data()) != 0) return -1;
  *out = Edge_deviation{};
  for (int k = 0; k < n; ++k) {
    double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, uv[2] = {0, 0};
    if (surface_point_to_uv(&pts[3 * k], block, face->surfid, 0.01 * tolerance, 0, 0, eval, uv) != 0) return -1;
    const double d = dist3(&pts[3 * k], eval);
    if (d > out->distance) {
      out->distance = d;
      std::copy(&pts[3 * k], &pts[3 * k] + 3, out->curve_point);
      // Both fields get the fraction of the curve's range here, as the samples are taken on the 3D
      // curve itself.
      out->fraction = t[k];
      out->curve_param = t[k];
      std::copy(eval, eval + 3, out->surface_point);
      out->uv[0] = uv[0];
      out->uv[1] = uv[1];
      out->surface_distance = d;
    }
  }
  return 0;
}

int dump_gco_face_structure(GCO_block_struct* block, int id, FACE* face, int mode, double tolerance) {
  // An id of 0 or more decides the face and replaces the argument; a negative id means the face
  // passed in.
  if (id >= 0) face = block ? brep_record<FACE>(block, id, GCO_FACE) : nullptr;
  log_info("----------- GCO FACE OBJECT STRUCTURE -----------\n");
  if (!face || face->record_type != GCO_FACE) {
    log_info(" NULL \n");
    log_info("---------------------- END ---------------------------\n");
    return dump_flush();
  }
  const double units = run_settings.units;
  // Without a tolerance, 0.0025 is used for mm and 0.0001 for other units; in inches that is
  // 0.00254 mm, nearly the same length.
  if (tolerance == 0) tolerance = units == 1.0 ? 0.0025 : 0.0001;
  log_info("3D tolerance being used = %f\n", tolerance);
  if (std::fabs(units - 1) < 0.001) log_info("Model units are mm\n");
  else if (std::fabs(units - 25.4) < 0.001) log_info("Model units are inch\n");
  else if (std::fabs(units - 1000) < 0.001) log_info("Model units are metres\n");
  else log_info("Model units are UNKNOWN (units = %f)\n", units);

  log_info("Gco id of Face   = %d,   Name : %s\n", id, id >= 0 ? tag_name(block, id).c_str() : "");
  const int s = face->solid;
  if (s >= 0 && block && s < block->num_ents && block->gco_data[s].header) {
    // The type is read from the slot's header, so the solid's own record is not needed to name it.
    const bool closed = block->gco_data[s].header->entity_type == GCO_BREPSOL;
    log_info(closed ? "Belongs to BREPSOL = %d,   Name : %s\n" : "Belongs to OPENSOL = %d,   Name : %s\n", s,
             tag_name(block, s).c_str());
  } else if (s >= 0) {
    log_info("Belongs to BREPSOL = %d, but its not currently defined\n", s);
  } else {
    log_info("Does not belong to a solid\n");
  }
  log_info("Has base Surface = %d,   Name : %s\n", face->surfid, tag_name(block, face->surfid).c_str());

  Dump d{block, face, id, mode, tolerance};
  // Has to come before the loops, which read the type, box, degeneracies and cylinder flag it
  // sets.
  d.surface_section();
  double fbox[4] = {0, 0, 0, 0};
  // On failure, as for a face without domains, the report goes on without face extents.
  if (uv_box_of_face_curves(face, fbox) != 0) {
    if (face->ndom != 0) log_info("* Unable to calculate Face extents\n");
    else log_info("* Face has NO domains\n");
  } else {
    log_info("  Face min u,v  = (%f,%f)\n", fbox[0], fbox[1]);
    log_info("  Face max u,v  = (%f,%f)\n", fbox[2], fbox[3]);
  }
  log_info("face->dirn   %d\n", face->dirn);
  log_info("face->ndom   %d\n", face->ndom);

  // Each row holds a model point and its (u, v): x, y, z, u, v.
  std::vector<std::array<double, 5>> checks;
  if (id >= 0)
    for (int row : surface_check_point_rows(block, id)) {
      std::array<double, 5> values{};
      if (read_surface_check_point(block, id, row, values.data())) checks.push_back(values);
    }
  if (!checks.empty()) {
    log_info("Face has Surface Check data\n");
    // Stays at -1 when no point can be brought onto the surface. Such points are left out of the
    // worst distance, but their (u, v) still counts in the extents.
    double worst = -1, worst_point[3] = {0, 0, 0};
    double lo[2] = {999999.9, 999999.9}, hi[2] = {-999999.9, -999999.9};
    for (const auto& c : checks) {
      double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, uv[2] = {0, 0};
      if (surface_point_to_uv(c.data(), block, face->surfid, 0.1 * tolerance, 0, 0, eval, uv) == 0) {
        const double dist = dist3(c.data(), eval);
        if (dist > worst) {
          worst = dist;
          std::copy(c.data(), c.data() + 3, worst_point);
        }
      }
      for (int a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], c[3 + a]);
        hi[a] = std::max(hi[a], c[3 + a]);
      }
    }
    log_info("  Number of points = %d\n", static_cast<int>(checks.size()));
    log_info("  Check Point at max dist  %f %f %f\n", worst_point[0], worst_point[1], worst_point[2]);
    log_info("%s Distance from Face = %f\n", worst > tolerance ? "*  " : "   ", worst);
    log_info("  UV extents of Surface Check Data\n");
    log_info("    Min u,v  = (%f,%f)\n", lo[0], lo[1]);
    log_info("    Max u,v  = (%f,%f)\n", hi[0], hi[1]);
    // A face without domains has no box to leave, so it passes. Otherwise both extremes must lie
    // in the face's box: equal boxes pass, but a lower value on the face's upper side does not,
    // nor an upper value on its lower side.
    const bool within = face->ndom < 1 ||
                        (fbox[0] <= lo[0] && lo[0] < fbox[2] && fbox[1] <= lo[1] && lo[1] < fbox[3] &&
                         fbox[0] < hi[0] && hi[0] <= fbox[2] && fbox[1] < hi[1] && hi[1] <= fbox[3]);
    if (within) log_info("    Check Data UV extents are within Face UV extents\n");
    else log_info("*   Check Data UV extents are BEYOND Face UV extents\n");
  }

  // The loop code indexes all four arrays without further tests, so a face lacking one of them
  // gets no loop section.
  if (face->nedges && face->edgeptr && face->direction && face->edgecurve) {
    d.reversed_domains();
    for (int k = 0, first = 0; k < face->ndom; first += face->nedges[k], ++k) d.domain(k, first);
  }

  // Mode 4 lists the check points twice, in model space and then as (u, v) with Z0, so both lists
  // have the same point format.
  if (mode == 4 && !checks.empty()) {
    log_info("     %d 3D Surface Check Points :-\n", static_cast<int>(checks.size()));
    for (const auto& c : checks) log_info("INS POI: X%f Y%f Z%f\n", c[0], c[1], c[2]);
    log_info("     Corresponding uv data points :-\n");
    for (const auto& c : checks) log_info("INS POI: X%f Y%f Z0\n", c[3], c[4]);
  }
  log_info("---------------------- END ---------------------------\n");
  return dump_flush();
}
