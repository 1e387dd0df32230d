// Profile and guide curves of swept primitives tidied for feature creation.
#include "geometry/primitives/contour_fixing.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Tidies curves in the caller's block in a fixed order: convert_curves swaps near-lines and
// near-arcs for simpler records, close_gaps pulls neighbouring ends together and reports the two
// ends left free, and for a Vase close_against_axis joins those free ends through the axis. Curve
// ids survive the replacement of their records, so the id lists stay valid. Only the Vase path
// adds slots, and it grows the block before the first curve is touched. Guide curves go through
// the first two steps; the sweep alignment works on plain numbers without the block.
const char* const kNoMemory = "ERROR : unable to extend storage - no memory\n";

struct Tolerances {
  double conversion;
  double smallest_gap;
  double largest_gap;  // of a Vase profile, and of the closing gap
  double axis;
};

// A units value of zero or less counts as 1. With 25.4 millimetres per unit, largest_gap becomes
// 0.1 / 25.4, about 0.0039 units.
Tolerances run_tolerances() {
  const double u = run_settings.units > 0 ? run_settings.units : 1.0;
  return {1e-4 / u, 1e-8 / u, 0.1 / u, 1e-4 / u};
}

// Null for an id out of range, an empty slot or a slot of another type, so callers can pass such
// ids over. The result points into gco_data and must not be kept across a growth of the block.
HEntity_definition* slot_of(GCO_block_struct* block, int id, int type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || slot.header->entity_type != type || !slot.entity) return nullptr;
  return &slot;
}

// The slot's record replaced by another of another type.
void replace_record(GCO_block_struct* block, int id, int type, void* record) {
  // Freed first, while the header still names the old record's type. The header itself is kept,
  // and with it the layer and the other attributes.
  free_entity_data(block->gco_data, id);
  block->gco_data[id].header->entity_type = type;
  block->gco_data[id].entity = record;
}

// B-spline curves that are lines or arcs within the tolerance become
// STRINGs and CONICs.
void convert_curves(GCO_block_struct* block, const int* ids, int n, double tol, bool debug) {
  constexpr double kSmallestArc = 0.5 * std::numbers::pi / 180;
  for (int i = 0; i < n; ++i) {
    HEntity_definition* slot = slot_of(block, ids[i], GCO_PCURVE);
    if (!slot) continue;
    PCURVE* curve = static_cast<PCURVE*>(slot->entity);
    STRING* line = nullptr;
    // The line test comes first; a curve that passes it is never tried as an arc. After
    // replace_record `curve` is dangling, but `slot` stays good because the array does not grow
    // here.
    if (pcurve_is_straight(curve, tol, &line) == 0 && line) {
      replace_record(block, ids[i], GCO_STRING, line);
      if (debug)
        log_debug("<FEAT> : Changing curve %d gco id %d he_id %d to a line\n", i, ids[i], slot->he_id);
      continue;
    }
    CONIC* arc = nullptr;
    if (pcurve_to_arc(curve, tol, &arc) != 0 || !arc) continue;
    // Angles are in radians, so the limit is about 0.0087. An arc this short is discarded and the
    // slot keeps its B-spline.
    if (arc->end_angle - arc->start_angle <= kSmallestArc) {
      free_conic(&arc);
      continue;
    }
    replace_record(block, ids[i], GCO_CONIC, arc);
    if (debug) log_debug("<FEAT> : Changing curve %d gco id %d he_id %d to a arc\n", i, ids[i], slot->he_id);
  }
}

// One end of a curve of the list: its position and 0 for its start, 1 for
// its end.
struct Curve_end {
  // -1 means that the end is not known; end_point then fails and nothing is closed with it.
  int index = -1;
  int which = 0;
};

bool end_point(GCO_block_struct* block, const int* ids, const Curve_end& e, double point[3]) {
  double ends[6];
  if (e.index < 0 || eval_gco_curve_ends(block, ids[e.index], ends) != 0) return false;
  // `ends` holds the start in 0 - 2 and the end in 3 - 5, so `which` picks the offset 0 or 3.
  for (int k = 0; k < 3; ++k) point[k] = ends[3 * e.which + k];
  return true;
}

void log_point(const double p[3]) { log_continue(" to be at point X %.6f Y %.6f Z %.6f \n", p[0], p[1], p[2]); }

// Moves the end `e` of curve e.index onto `point`, with its debug line.
void move_end(GCO_block_struct* block, const int* ids, const Curve_end& e, const double point[3],
              const char* fix, bool debug) {
  // The move happens with or without debug, which governs the log line only. A failed move is
  // passed over silently and leaves the gap as it was.
  if (set_curve_end_point(block, ids[e.index], point, e.which) != 0 || !debug) return;
  log_debug("<FEAT> : Fix %s : Fixing curve %d gco id %d he_id %d %s", fix, e.index, ids[e.index],
            block->gco_data[ids[e.index]].he_id, e.which == 0 ? "start" : "end");
  log_point(point);
}

// Closes the gaps between consecutive curves (a gap qualifies above the
// smallest gap, and below `largest` when it is positive) and then the gap
// between the list's free ends (between the smallest and the largest
// closing gap).  The free ends are given back.
void close_gaps(GCO_block_struct* block, const int* ids, int n, double largest, const Tolerances& t,
                bool debug, Curve_end& start, Curve_end& end) {
  start = Curve_end{};
  end = Curve_end{};
  if (n < 1) return;
  if (n == 1) {
    // The loop below does not run for a single curve; its own two ends are the free ones, so a
    // nearly closed curve can still be closed on itself.
    start = Curve_end{0, 0};
    end = Curve_end{0, 1};
  }
  static const char* const kFix[4] = {"0", "1", "2", "3"};
  for (int m = 0; m + 1 < n; ++m) {
    double a[6], b[6];
    // A skipped first or last pair leaves `start` or `end` at index -1, which also prevents the
    // final closing.
    if (eval_gco_curve_ends(block, ids[m], a) != 0 || eval_gco_curve_ends(block, ids[m + 1], b) != 0) continue;
    const double ss = point_distance(a, b), se = point_distance(a, b + 3);
    const double es = point_distance(a + 3, b), ee = point_distance(a + 3, b + 3);
    int kind = 0;
    // The nearest pair of ends tells how the curves meet: 0 start to start, 1 start to end, 2 end
    // to start, 3 end to end (curve m named first). Curves may therefore run in opposite
    // directions. For example, m from x = 0 to 10 and m + 1 from 20 to 10.01 gives ee = 0.01 and
    // kind 3.
    if (ee < ss && ee < se && ee < es)
      kind = 3;
    else if (es < se && es < ss)
      kind = 2;
    else if (se < ss)
      kind = 1;
    const double gap = std::fmin(std::fmin(ss, se), std::fmin(es, ee));
    // The free end is the one opposite the joint: kinds 0 and 1 use up the start of curve 0 and
    // leave its end. This is recorded before the gap test, since a joint with no gap to close
    // matters as well.
    if (m == 0) start = Curve_end{0, kind <= 1 ? 1 : 0};
    if (m + 2 == n) end = Curve_end{m + 1, kind == 1 || kind == 3 ? 0 : 1};
    if (!(gap > t.smallest_gap) || (largest > 0 && !(gap < largest))) continue;
    const double* target = kind == 0 || kind == 2 ? b : b + 3;
    // The earlier curve of the pair gives way; curve m + 1 stays put and serves as the target.
    move_end(block, ids, Curve_end{m, kind <= 1 ? 0 : 1}, target, kFix[kind], debug);
  }
  double s[3], e[3];
  if (!end_point(block, ids, start, s) || !end_point(block, ids, end, e)) return;
  // Measured after the joints are closed. The upper limit applies here even when `largest` is 0,
  // so a clearly open profile stays open.
  const double gap = point_distance(s, e);
  if (gap > t.smallest_gap && gap < t.largest_gap) move_end(block, ids, end, s, "ends", debug);
}

// Room for `more` slots from `first` on.
bool room_for(GCO_block_struct* block, int first, int more) {
  // Asks only for what is missing: with 102 slots allocated, first = 100 and more = 6, the block
  // grows by 4.
  if (block->n_alloc >= first + more) return true;
  if (increase_gco_block(block, first + more - block->n_alloc) != 0) return false;
  return block->n_alloc >= first + more;
}

// A two-point line of the primitive's layer, ready for its slot.
struct New_line {
  // The line owns string, header and text until they are stored in the block and the domain; until
  // then release() must free them.
  double points[6];
  const char* kind;  // "join" or "axis"
  int number;        // 0, 1, 2 in the debug line
  STRING* string = nullptr;
  ENTITY_HEADER* header = nullptr;
  char* text = nullptr;
};

void release(std::vector<New_line>& lines) {
  for (New_line& l : lines) {
    if (l.string) free_string(&l.string);
    if (l.header) free_entity_header(&l.header);
    gco_free_and_null(l.text);
  }
}

// Grows the domain's three arrays to hold `more` further curves; the
// curve count is not changed.
bool grow_domain(CONT_DOM* dom, int more) {
  // Each new pointer is stored before the next realloc, so a failure halfway leaves the domain
  // with usable arrays, some merely longer than its count needs.
  const std::size_t n = static_cast<std::size_t>(dom->ncurves + more);
  void* ids = gco_realloc(dom->curve_ids, n * sizeof(int));
  if (!ids) return false;
  dom->curve_ids = static_cast<int*>(ids);
  void* values = gco_realloc(dom->values, n * sizeof(double));
  if (!values) return false;
  dom->values = static_cast<double*>(values);
  void* texts = gco_realloc(dom->value_exprs, n * sizeof(char*));
  if (!texts) return false;
  dom->value_exprs = static_cast<char**>(texts);
  return true;
}

// Closes the open profile of a Vase domain against the axis: 0, or -1 when
// a line cannot be made (nothing added).
int close_against_axis(GCO_block_struct* block, int* next, CONT_DOM* dom, const PRSWP* vase, int layer,
                       const Curve_end& start, const Curve_end& end, const Tolerances& t, bool debug) {
  double s[3], e[3];
  if (!end_point(block, dom->curve_ids, start, s) || !end_point(block, dom->curve_ids, end, e)) return 0;
  // Ends within the largest gap count as closed and get no lines. The points are evaluated afresh,
  // so a move by close_gaps is taken into account.
  if (!(point_distance(s, e) > t.largest_gap)) return 0;
  double fe[3], fs[3], param = 0, de = 0, ds = 0;
  point_ray_deviation(vase->axis_point, vase->axis_dir, e, 3, fe, &param, &de);
  point_ray_deviation(vase->axis_point, vase->axis_dir, s, 3, fs, &param, &ds);
  const bool e_off = de > t.axis, s_off = ds > t.axis;
  std::vector<New_line> lines;
  auto line = [&](const double* a, const double* b, const char* kind, int number) {
    New_line l{{a[0], a[1], a[2], b[0], b[1], b[2]}, kind, number};
    lines.push_back(l);
  };
  // The lines run on from E to S in list order. With the z axis, E = (5, 0, 10) and S = (5, 0, 0)
  // they go to (0, 0, 10), down to (0, 0, 0) and out to S. If both ends lie on the axis, only the
  // middle line is made.
  if (e_off) line(e, fe, "join", 0);
  line(e_off ? fe : e, s_off ? fs : s, "axis", 1);
  if (s_off) line(fs, s, "join", 2);
  // Everything that can fail is done before the block or the curve count changes, so a domain gets
  // all its lines or none.
  bool made = grow_domain(dom, static_cast<int>(lines.size()));
  for (New_line& l : lines) {
    if (!made) break;
    l.string = create_string(STRING_ITEM_LINE_ADDRESS, l.points, STRING_ITEM_END);
    l.header = create_entity_header(600, GCO_STRING, layer, 'm', 'y', 'y', 'g');
    l.text = gco_strdup("0.0");
    made = l.string && l.header && l.text;
  }
  if (!made) {
    release(lines);
    log_error(own_text, kNoMemory);
    return -1;
  }
  // Nothing fails from here on. The slots were reserved by the caller, hence no capacity check;
  // ownership passes to the block and the domain.
  for (New_line& l : lines) {
    const int id = (*next)++;
    HEntity_definition& slot = block->gco_data[id];
    slot.he_id = 0;
    slot.tg_id = 0;
    slot.header = l.header;
    slot.entity = l.string;
    if (block->num_ents < *next) block->num_ents = *next;
    dom->curve_ids[dom->ncurves] = id;
    dom->values[dom->ncurves] = 0.0;
    dom->value_exprs[dom->ncurves] = l.text;
    ++dom->ncurves;
    if (debug) {
      log_debug("<FEAT> : Add %d : Adding %s line ", l.number, l.kind);
      log_continue(" between point X %.6f Y %.6f Z %.6f", l.points[0], l.points[1], l.points[2]);
      log_continue(" and point X %.6f Y %.6f Z %.6f \n", l.points[3], l.points[4], l.points[5]);
    }
  }
  return 0;
}

// The type code decides which record `primitive` points to, so the cast must match it. Other types
// give null and the caller leaves them alone.
CONT_DEF* contour_of(const PRIMSOL* psol) {
  switch (psol->prim_type) {
    case PSOL_VASE: return static_cast<const PRSWP*>(psol->primitive)->contour;
    case PSOL_PRISM: return static_cast<const PLSWP*>(psol->primitive)->contour;
    case PSOL_SWEEP_GUIDE: return static_cast<const PSWGD*>(psol->primitive)->contour;
    default: return nullptr;
  }
}

}  // namespace

int fix_primitive_contour(GCO_block_struct* block, int* next_free, int primitive_id, int debug) {
  const bool trace = debug == 1;
  if (trace) log_debug("<FEAT> : Begin fixing contour for primitive %d\n", primitive_id);
  HEntity_definition* slot = slot_of(block, primitive_id, GCO_PRIMSOL);
  if (!slot || !next_free) return 0;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot->entity);
  if (!psol->primitive) return 0;
  CONT_DEF* contour = contour_of(psol);
  if (!contour || !contour->csols) return 0;
  const bool vase = psol->prim_type == PSOL_VASE;
  // Read before room_for, because growing the block may move the slot array and leave `slot`
  // dangling. `psol` points to the record itself, not into that array.
  const int layer = slot->header->layer_number;
  const Tolerances t = run_tolerances();

  int next = *next_free > block->num_ents ? *next_free : block->num_ents;
  if (vase) {
    int domains = 0;
    for (int s = 0; s < contour->ncsols; ++s)
      if (contour->csols[s]) domains += contour->csols[s]->ndoms;
    // Three lines per domain is the most close_against_axis adds, so no growth is needed once the
    // loop has started.
    if (!room_for(block, next, 3 * domains)) {
      log_error(own_text, kNoMemory);
      return -1;
    }
  }
  for (int s = 0; s < contour->ncsols; ++s) {
    CONT_SOL* sol = contour->csols[s];
    if (!sol || !sol->doms) continue;
    for (int d = 0; d < sol->ndoms; ++d) {
      CONT_DOM* dom = sol->doms[d];
      if (!dom) continue;
      if (trace) log_debug("<FEAT> : Solid %d Domain %d No. of curves = %d\n", s, d, dom->ncurves);
      if (dom->ncurves < 1 || !dom->curve_ids) continue;
      // Conversion replaces curves within a tolerance, so gaps are measured afterwards, on the
      // ends of the final records.
      convert_curves(block, dom->curve_ids, dom->ncurves, t.conversion, trace);
      Curve_end start, end;
      // Passing 0 lifts the upper limit between consecutive curves: outside a Vase, wide gaps are
      // pulled shut too.
      close_gaps(block, dom->curve_ids, dom->ncurves, vase ? t.largest_gap : 0, t, trace, start, end);
      if (!vase) continue;
      const PRSWP* record = static_cast<const PRSWP*>(psol->primitive);
      if (close_against_axis(block, &next, dom, record, layer, start, end, t, trace) != 0) {
        *next_free = next;
        return -1;
      }
    }
  }
  *next_free = next > *next_free ? next : *next_free;
  return 0;
}

int fix_guide_curves(GCO_block_struct* block, int, int primitive_id, int debug) {
  const bool trace = debug == 1;
  if (trace) log_debug("<FEAT> : Begin fixing guide for primitive %d\n", primitive_id);
  HEntity_definition* slot = slot_of(block, primitive_id, GCO_PRIMSOL);
  if (!slot) return 0;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot->entity);
  if (psol->prim_type != PSOL_SWEEP_GUIDE || !psol->primitive) return 0;
  const PSWGD* sweep = static_cast<const PSWGD*>(psol->primitive);
  if (trace) log_debug("<FEAT> : No. of guide curves = %d\n", sweep->nguides);
  if (sweep->nguides < 1 || !sweep->guide_ids) return 0;
  const Tolerances t = run_tolerances();
  convert_curves(block, sweep->guide_ids, sweep->nguides, t.conversion, trace);
  Curve_end start, end;
  // The free ends are not needed here, as guides get no added lines.
  close_gaps(block, sweep->guide_ids, sweep->nguides, 0, t, trace, start, end);
  return 0;
}

int align_sweep_to_contour_normal(const double contour_frame[9], double start_frame[9],
                                  double end_frame[9], double direction[3], double* start,
                                  double* end) {
  double n[3];
  if (cross_product_tol(contour_frame + 3, contour_frame + 6, n, 1e-12) != 0) return 0;
  const double d = vector_dot(direction, n);
  // For unit vectors 0.999 allows a tilt of about 2.5 degrees. Written as a negation, the test
  // also turns away a NaN.
  if (!(d <= -0.999 || d >= 0.999)) return 0;
  if (d < 0)
    for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
  *start /= d;
  *end /= d;
  // Dividing by a negative d flips the signs and so the order. Direction -N with values 0 and 10
  // becomes N with 0 and -10, then -10 and 0; the frames must be exchanged too, to stay with their
  // values.
  if (*start > *end) {
    swap_doubles(start, end);
    for (int k = 0; k < 9; ++k) swap_doubles(start_frame + k, end_frame + k);
  }
  return 0;
}
