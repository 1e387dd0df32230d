/*
 * Makes NX crosshatches from X_HATCH records, and from pattern dimensions by way of a temporary
 * X_HATCH. Both run through crosshatch_ug, which finds the drawing or view, gathers the boundary
 * tags, closes open model boundaries, sets the drafting preferences, creates the object and has it
 * checked. When a step fails, the hatch lines become an assorted-parts dimension, if the caller
 * allows it. The tags and the member counts per boundary pass through all these steps and must
 * agree at the end. The NX display state is shared as well: a model hatch may switch it to
 * modelling, and it is set back before returning.
 */
#include "nx/writer/drafting/objects/crosshatch_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/text_hatch.h"
#include "geometry/eval/curve_eval.h"
#include "math/vectors.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/drafting/datums/dimension_datums.h"
#include "nx/writer/drafting/objects/crosshatch_check_ug.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/attributes.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// After a model hatch the display goes back to the drawing state; a part
// without drawings has none to go back to, which is no failure.
int back_to_drawing_state() {
  const int status = UF_DRAW_set_display_state(2);
  return status == UF_ERR_NO_DRAWING ? 0 : status;
}

constexpr int kXhatchOrient = 31101;  // MODEL_XHATCH_ORIENT

double distance3(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
int type_of(const HEntity_definition& s) { return s.header ? s.header->entity_type : -1; }
bool diags() { return run_settings.nx_writer.dim_diags != 0; }
// A setting of zero or less counts as 1, so the tolerances can be divided by the result.
double units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// The NX material of a hatch type.
int material_of(int hatch_type) {
  // Types 1 to 10 keep their number, 11 to 16 go through the table, and others, 0 included, become
  // 1. The type -1, which stands for no crosshatch, is dealt with before this is called.
  switch (hatch_type) {
    case 0: return 1;
    case 11: return 4;
    case 12: return 7;
    case 13: return 8;
    case 14: return 7;
    case 15: return 10;
    case 16: return 7;
    default: return hatch_type >= 1 && hatch_type <= 10 ? hatch_type : 1;
  }
}

std::string fail_message(int status) {
  char message[133] = {};
  if (UF_get_fail_message(status, message) != 0) return "Unable to obtain UF error message";
  return message;
}

void trace_tags(const std::vector<tag_t>& tags) {
  for (std::size_t k = 0; k < tags.size(); ++k)
    log_continue("%d%c", static_cast<int>(tags[k]), k % 5 == 4 || k + 1 == tags.size() ? '\n' : ' ');
}

// The MODEL_XHATCH_ORIENT of an entity: true with the matrix (row by row)
// and the depth; else the identity and 0.
bool xhatch_orientation(HEntity_definition* slots, int gco_id, double m[9], double* depth) {
  const bool debug = nx_write.debug;
  const ATTRIBUTES* a = slots[gco_id].attributes;
  if (debug) log_debug("<INFO> - xhatch %d has %d attributes\n", gco_id, a ? a->count : 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Set before the attribute is looked for, so that a caller who gets false still holds a usable
  // matrix and depth.
  std::copy_n(identity, 9, m);
  *depth = 0;
  int row = -1;
  double values[10] = {};
  int got = 10;
  if (find_attribute_index(slots, gco_id, kXhatchOrient, &row) != 0 || row < 0 ||
      get_attribute_reals(slots, gco_id, row, &got, values) != 0 || got < 9) {
    if (debug) log_debug("<INFO> - No MODEL_XHATCH_ORIENT attributes\n");
    return false;
  }
  std::copy_n(values, 9, m);
  *depth = got > 9 ? values[9] : 0;
  if (debug) {
    log_debug("<INFO> - %d xhatch orient values returned\n", got);
    for (int k = 0; k < 9; ++k) log_debug("%f%c", m[k], k % 3 == 2 ? '\n' : ' ');
    log_debug("<INFO> - depth = %f\n", *depth);
  }
  return true;
}

// The offset taken off drawing graphics: the DRAWING's lower extents.
void drawing_offset(HEntity_definition* slots, int count, int drawing, double offset[2]) {
  offset[0] = offset[1] = 0;
  // An index outside the slots, such as the -1 for no drawing, leaves the offset at 0, so callers
  // may pass it on untested.
  if (drawing < 0 || drawing >= count || type_of(slots[drawing]) != GCO_DRAWING || !slots[drawing].entity) return;
  const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
  offset[0] = d->extents.min_extent.x;
  offset[1] = d->extents.min_extent.y;
}

// A blanked, named and marked line closing a boundary, made in modelling
// state: its tag, 0 when none was made.  *status the last NX status.
tag_t closing_line(const double from[3], const double to[3], int* status) {
  int state = 0;
  *status = report_uf_error("UF_DRAW_ask_display_state", UF_DRAW_ask_display_state(&state));
  if (*status != 0) return NULL_TAG;
  if (nx_write.debug) log_debug("<INFO> - Current state = %d\n", state);
  // Only a display found in drawing state (2) is switched to modelling (1), and only then is it
  // switched back, so a caller already in modelling state stays there.
  const bool switched = state == 2;
  if (switched) *status = report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(1));
  UF_CURVE_line_t l = {{from[0], from[1], from[2]}, {to[0], to[1], to[2]}};
  tag_t line = NULL_TAG;
  *status = report_uf_error("UF_CURVE_create_line", UF_CURVE_create_line(&l, &line));
  if (line != NULL_TAG) {
    log_write("Curve %d created to close xhatch boundary\n", static_cast<int>(line));
    *status = report_uf_error("UF_OBJ_set_blank_status", UF_OBJ_set_blank_status(line, 1));
    set_ent_name(line);
    *status = set_blanked_attribute(line);
  }
  if (switched) {
    const int back = report_uf_error("UF_DRAW_set_display_state", UF_DRAW_set_display_state(2));
    // A good switch back must not hide an earlier failure, so the status is replaced only when the
    // switch itself fails.
    if (back != 0) *status = back;
  }
  return line;
}

// The gap between members i and j of the chain (smallest of the four end
// distances): 0, or -1 when they cross.
struct Gap {
  double distances[4] = {};
  double smallest = 0;
  // The closest two ends by code, member i first: 0 start to start, 1 start to end, 2 end to
  // start, 3 end to end.
  int pair = 0;
};
int measure(GCO_block_struct* block, const int* ids, int n, int i, int j, Gap& g, double start[3], double end[3]) {
  // The callers take start as the free end of member i and end as that of member j, the ends away
  // from the joint, and draw closing lines between them.
  return intersect_dim_curves(block, ids, n, i, j, g.distances, &g.smallest, &g.pair, start, end);
}

// The ends of the gap's closest pair: of member i (pair codes 0, 1 its
// start) and of member j (codes 0, 2 its start).
void closest_ends(GCO_block_struct* block, int id_i, int id_j, int pair, double a[3], double b[3]) {
  double ei[6], ej[6];
  // When the ends of either curve cannot be had, a and b keep what the caller put into them.
  if (eval_gco_curve_ends(block, id_i, ei) != 0 || eval_gco_curve_ends(block, id_j, ej) != 0) return;
  // eval_gco_curve_ends gives start and end as six values in a row. Code 2 therefore takes the
  // last three of member i and the first three of member j.
  std::copy_n(pair <= 1 ? ei : ei + 3, 3, a);
  std::copy_n(pair == 0 || pair == 2 ? ej : ej + 3, 3, b);
}

// True for a STRING of one section, or a PCURVE that can be turned into such a string within
// simplify_tol. The string made for that test is freed here, after its section count has been
// read.
bool single_section_string(HEntity_definition* slots, int id, double simplify_tol) {
  const int type = type_of(slots[id]);
  if (type == GCO_STRING && slots[id].entity)
    return static_cast<const STRING*>(slots[id].entity)->nsections == 1;
  if (type == GCO_PCURVE && slots[id].entity) {
    STRING* string = nullptr;
    const bool straight = pcurve_is_straight(static_cast<PCURVE*>(slots[id].entity), simplify_tol, &string) == 0;
    const bool one = straight && string && string->nsections == 1;
    if (string) free_string(&string);
    return one;
  }
  return false;
}

}  // namespace

int find_xhatch_view(HEntity_definition* slots, int count, int gco_id, int* drawing, tag_t* view,
                     std::string* view_name) {
  *drawing = -1;
  *view = NULL_TAG;
  view_name->clear();
  // For a hatch in a view, the header's realm_id is the number of that view, not an entity id. The
  // view is found by this number, its drawing afterwards by he_id.
  const int realm_id = slots[gco_id].header ? slots[gco_id].header->realm_id : -1;
  const VIEW* found = nullptr;
  int view_slot = -1;
  for (int id = 0; id < count && !found; ++id)
    if (type_of(slots[id]) == GCO_VIEW && slots[id].entity &&
        static_cast<const VIEW*>(slots[id].entity)->number == realm_id) {
      found = static_cast<const VIEW*>(slots[id].entity);
      view_slot = id;
    }
  if (!found) {
    log_error("Error - Cannot find view for Entity %d\n", gco_id);
    run_error_flag = 1;
    return -1;
  }
  *view = slots[view_slot].tg_id > 0 ? static_cast<tag_t>(slots[view_slot].tg_id) : NULL_TAG;
  if (found->name) *view_name = found->name;
  for (int id = 0; id < count; ++id) {
    if (type_of(slots[id]) != GCO_DRAWING || slots[id].he_id != found->drawing_id || !slots[id].entity) continue;
    const DRAWING* d = static_cast<const DRAWING*>(slots[id].entity);
    const char* name = d->name ? d->name : "";
    // The drawing's index is given out only once NX has retrieved the drawing. On a failure it
    // stays -1, while view and view_name may already be filled.
    const int status = uc6494(name);
    if (status != 0) {
      log_error("Error %d in retrieving drawing %s\n", status, name);
      run_error_flag = 1;
      return -1;
    }
    *drawing = id;
    return 0;
  }
  log_error("Error - Cannot find drawing for Entity %d\n", gco_id);
  run_error_flag = 1;
  return -1;
}

// Brings the n members of one boundary into chain order and makes the lines needed to close it.
// Entry k of tags and ids names the same curve, so the two are reordered together; ids are slot
// indexes. On 0 closing holds the new lines, with NULL_TAG where none was needed; the lines are
// not inserted into tags, which is the caller's part.
int close_xhatch_boundary(HEntity_definition* slots, int count, tag_t* tags, int* ids, int n, tag_t closing[2]) {
  closing[0] = closing[1] = NULL_TAG;
  if (n < 1) {
    log_debug("<DIM_INFO> - Error - No curves in xhatch boundary\n");
    return -1;
  }
  const std::vector<tag_t> orig_tags(tags, tags + n);
  const std::vector<int> orig_ids(ids, ids + n);
  double simplify = 0.01;
  if (const char* v = os_getenv("VXL_SIMPLIFY_TOL")) {
    simplify = std::atof(v);
    log_debug("<DIM_INFO> - User supplied curve to string tol = %f\n", simplify);
  }
  simplify /= units();
  // Ends closer than this count as joined. With a units setting of 25.4 the 0.1 becomes about
  // 0.0039.
  const double t = 0.1 / units();
  GCO_block_struct block{slots, count, count, 0};
  const bool debug = nx_write.debug;
  int status = 0;

  if (n == 1) {
    double ends[6];
    if (eval_gco_curve_ends(&block, ids[0], ends) != 0) return -1;
    if (distance3(ends, ends + 3) < t) return 0;
    // An open curve of a single section is refused: the line between the ends of a straight piece
    // would only run back over it and enclose nothing.
    if (single_section_string(slots, ids[0], simplify)) return -1;
    closing[0] = closing_line(ends, ends + 3, &status);
    return status;
  }
  if (n == 2) {
    Gap g;
    double start[3] = {}, end[3] = {};
    if (measure(&block, ids, 2, 0, 1, g, start, end) != 0) {
      if (debug) log_debug("<INFO> - Intersecting boundary curves - checking not completed\n");
      return -1;
    }
    // Two curves need two joints, and an end distance below t counts as one already there.
    // Distances of 0, 9, 9, 5 leave one line to make, 0, 9, 9, 0 none, and 3, 9, 9, 5 two.
    int needed = 2;
    if (g.smallest < t) {
      int close_pairs = 0;
      for (double d : g.distances) close_pairs += d < t;
      needed = 2 - close_pairs;
    }
    if (needed <= 0) return 0;
    closing[0] = closing_line(start, end, &status);
    if (needed == 2) {
      double a[3] = {}, b[3] = {};
      // The first line joined the free ends; with no joint at all, the second bridges the gap
      // between the closest ends.
      closest_ends(&block, ids[0], ids[1], g.pair, a, b);
      closing[1] = closing_line(a, b, &status);
    }
    return status;
  }
  // Three or more, chained in order.
  const int max_walks = n - 2;
  // Each walk tries to chain the members from the first one on. A walk that gets stuck rotates the
  // order and leaves the next to begin at another member; five members get up to three walks.
  for (int walk = 0; walk < max_walks; ++walk) {
    bool rotated = false;
    for (int k = 0; k < n - 1;) {
      Gap g;
      double s[3], e[3];
      if (measure(&block, ids, n, k, k + 1, g, s, e) != 0) {
        if (debug) log_debug("<INFO> - Intersecting boundary curves - checking not completed\n");
        return -1;
      }
      if (g.smallest <= t) {
        ++k;
        continue;
      }
      // The member that does not touch is the last one, so there is none behind it to swap in.
      if (k + 1 == n - 1) {
        if (debug) log_debug("<INFO> - Boundary curves checking not completed\n");
        return -1;
      }
      if (debug) log_debug("<INFO> - Boundary curves - checking non-cyclic\n");
      int swap = -1;
      for (int m = k + 2; m < n && swap < 0; ++m) {
        Gap h;
        if (measure(&block, ids, n, k, m, h, s, e) == 0 && h.smallest <= t) swap = m;
      }
      if (swap >= 0) {
        // The member that touches k moves next to it. k is not raised: the loop measures the same
        // place again, finds the joint and goes on. With A touching B, the order A, C, B becomes
        // A, B, C.
        std::swap(tags[k + 1], tags[swap]);
        std::swap(ids[k + 1], ids[swap]);
        if (debug) log_debug("<INFO> - Boundary curves %d and %d re-ordered\n", k + 1, swap);
        continue;
      }
      // No later member touches member k, so the chain may have been entered in its middle. The
      // first member goes to the end, A, B, C, D becoming B, C, D, A, and the walk starts over.
      std::rotate(tags, tags + 1, tags + n);
      std::rotate(ids, ids + 1, ids + n);
      if (debug) log_debug("<INFO> - Boundary curves checking cycle loop %d\n", walk + 1);
      rotated = true;
      break;
    }
    if (rotated) continue;
    // Connected all along: the free ends of the first and last members.
    Gap first, last;
    double start[3] = {}, end[3] = {}, unused[3];
    // The joint with its neighbour shows which end of the first member is free, and likewise for
    // the last member.
    measure(&block, ids, n, 0, 1, first, start, unused);
    measure(&block, ids, n, n - 2, n - 1, last, unused, end);
    if (distance3(start, end) > t) {
      Gap g;
      // The first and last members may still touch at ends other than the two just compared, so
      // all four distances are measured before a line is made.
      if (measure(&block, ids, n, n - 1, 0, g, unused, unused) != 0) {
        if (debug) log_debug("<INFO> - Intersecting (first/last) boundary curves - checking not completed\n");
        return -1;
      }
      if (g.smallest > t) closing[0] = closing_line(start, end, &status);
    }
    return status;
  }
  // The walks ran out: the members as they came.
  std::copy(orig_tags.begin(), orig_tags.end(), tags);
  std::copy(orig_ids.begin(), orig_ids.end(), ids);
  return -1;
}

int create_non_assoc_xhatch(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t* tag) {
  *tag = NULL_TAG;
  const X_HATCH* x = static_cast<const X_HATCH*>(slots[gco_id].entity);
  UF_DRF_assortpart_arc_t arcs{};
  UF_DRF_assortpart_line_t lines{};
  UF_DRF_assortpart_arrow_t arrows{};
  UF_DRF_assortpart_text_t texts{};
  // All four part records go to NX, the empty ones too, so each is initialised first. A failure
  // here is logged and does not stop the work.
  if (int s = UF_DRF_init_assortpart_arc(&arcs)) log_error("Error %d from UF_DRF_init_assortpart_arc\n", s);
  if (int s = UF_DRF_init_assortpart_line(&lines)) log_error("Error %d from UF_DRF_init_assortpart_line\n", s);
  if (int s = UF_DRF_init_assortpart_arrow(&arrows)) log_error("Error %d from UF_DRF_init_assortpart_arrow\n", s);
  if (int s = UF_DRF_init_assortpart_text(&texts)) log_error("Error %d from UF_DRF_init_assortpart_text\n", s);
  const bool model = slots[gco_id].header && slots[gco_id].header->realm == 'm';
  double m[9], depth = 0;
  const bool oriented = model && xhatch_orientation(slots, gco_id, m, &depth);
  if (!x || x->nlines <= 0 || !x->lines) {
    log_error("Error - no Xhatch line info\n");
    log_error("Error -  unable to create xhatch as assorted parts dimension\n");
    return -1;
  }
  tag_t saved_wcs = NULL_TAG;
  if (oriented) {
    report_uf_error("UF_CSYS_ask_wcs", UF_CSYS_ask_wcs(&saved_wcs));
    if (nx_write.debug) {
      tag_t matrix = NULL_TAG;
      double origin[3], values[9];
      if (UF_CSYS_ask_csys_info(saved_wcs, &matrix, origin) == 0 && UF_CSYS_ask_matrix_values(matrix, values) == 0) {
        log_debug("Current Matrix :\n");
        for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", values[3 * r], values[3 * r + 1], values[3 * r + 2]);
      }
    }
    const double at[3] = {0, 0, depth};
    double origin[3];
    // The origin lies at the depth along the hatch's own z axis: the identity matrix with a depth
    // of 5 gives (0, 0, 5).
    mat3_mul_point(m, at, origin);
    tag_t csys = NULL_TAG;
    // This return comes before the work coordinate system is changed, so there is nothing to put
    // back.
    if (create_ug_csys(origin, m, &csys) == -1) return -1;
    report_uf_error("UF_CSYS_set_wcs", UF_CSYS_set_wcs(csys));
  }
  double offset[2];
  drawing_offset(slots, count, drawing, offset);
  std::vector<int> flags;
  std::vector<double> data;
  for (int k = 0; k < x->nlines; ++k) {
    const Gco_line2d* l = x->lines[k];
    // Null lines are left out, so the number given to NX is the size of flags and not nlines. Each
    // line kept adds one flag, for its single segment, and four coordinates.
    if (!l) continue;
    data.insert(data.end(), {l->start.x - offset[0], l->start.y - offset[1], l->end.x - offset[0], l->end.y - offset[1]});
    flags.push_back(1);
  }
  lines.num_lines = static_cast<int>(flags.size());
  // NX's record points into the two vectors, so they must not grow from here on and must live
  // until the create call has returned.
  lines.num_line_segments = flags.data();
  lines.line_data = data.data();
  const int status = UF_DRF_create_assortpart_dim(&arcs, &arrows, &lines, &texts, tag);
  if (status != 0) log_error("Error %d from UF_DRF_create_assortpart_dim\n", status);
  // Put back before the outcome is looked at, so that success and failure both leave the saved
  // work coordinate system in place.
  if (oriented && saved_wcs != NULL_TAG) report_uf_error("UF_CSYS_set_wcs", UF_CSYS_set_wcs(saved_wcs));
  // The tag decides, not the status, which has only been logged. An object made without a drawing
  // also has its view dependency removed.
  if (*tag != NULL_TAG) {
    if (drawing < 0) report_uf_error("uc6401", uc6401("", *tag));
    return 0;
  }
  log_error("Error creating non-associative UG xhatch \n");
  run_error_flag = 1;
  return -1;
}

namespace {

// The crosshatch of the X_HATCH in the slot; without the fallback, -1 where
// it would be taken.
int crosshatch_ug(HEntity_definition* slots, int count, int gco_id, tag_t* tag, bool fallback);

}  // namespace

int create_ug_crosshatch(HEntity_definition* slots, int count, int gco_id, tag_t* tag) {
  *tag = NULL_TAG;
  // A matching type also proves that the slot has a header, which crosshatch_ug reads without a
  // test.
  if (!slots || gco_id < 0 || gco_id >= count || type_of(slots[gco_id]) != GCO_X_HATCH || !slots[gco_id].entity)
    return -1;
  return crosshatch_ug(slots, count, gco_id, tag, true);
}

namespace {

int crosshatch_ug(HEntity_definition* slots, int count, int gco_id, tag_t* tag, bool fallback) {
  X_HATCH* x = static_cast<X_HATCH*>(slots[gco_id].entity);
  const ENTITY_HEADER& h = *slots[gco_id].header;
  const bool debug = nx_write.debug;
  if (diags() || debug) print_xhatch(x);
  int system = 0, value = 0, colour = 0;
  const bool has_colour = get_colour_attribute(slots, gco_id, &system, &value) == 0;
  if (has_colour) get_ug_colour(system, value, colour);

  int drawing = -1;
  tag_t view = NULL_TAG;
  const bool model = h.realm == 'm';
  bool switched_to_model = false;
  std::vector<tag_t> tags;
  std::vector<int> model_ids, draw_ids;
  // A working copy of the member counts, lowered for dropped members and raised for closing lines.
  // It is empty when the record has no counts, and the comparison with the number of tags then
  // fails.
  std::vector<int> nbnd(x->nbnd_graphics && x->nbnds > 0 ? x->nbnd_graphics : nullptr,
                        x->nbnd_graphics && x->nbnds > 0 ? x->nbnd_graphics + x->nbnds : nullptr);
  double offset[2] = {0, 0};
  bool ignored = false;

  // Where the hatch lives, and its boundary members.
  auto members = [&]() -> bool {
    // False from this step means that no crosshatch can be made and the fallback is next, unless
    // ignored is set. The step also fills drawing, view, offset, tags and nbnd for the code after
    // it.
    if (h.realm == 'd') {
      if (open_drawing_of_entity_ug(slots, count, gco_id, drawing) != 0) {
        drawing = -1;
        return false;
      }
      // A negative tolerance carries a view number instead: -12 names the view with number 12.
      // When no such view exists, the sheet view of the open drawing is taken.
      if (x->tolerance < 0) {
        const int number = static_cast<int>(-x->tolerance);
        int found = -1;
        for (int id = 0; id < count && found < 0; ++id)
          if (type_of(slots[id]) == GCO_VIEW && slots[id].entity &&
              static_cast<const VIEW*>(slots[id].entity)->number == number)
            found = id;
        if (found >= 0) {
          const VIEW* v = static_cast<const VIEW*>(slots[found].entity);
          view = slots[found].tg_id > 0 ? static_cast<tag_t>(slots[found].tg_id) : NULL_TAG;
          if (diags()) {
            log_debug("<DIM_INFO> - cross hatching creation in view %s\n", v->name ? v->name : "");
            log_debug("<DIM_INFO> - cross hatching view picture = %d, tag = %d\n", number, static_cast<int>(view));
          }
        } else if (drawing >= 0 && slots[drawing].entity) {
          const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
          if (ask_drawing_sheet_view(d->name ? d->name : "", &view) != 0) view = NULL_TAG;
          if (diags()) log_debug("<DIM_INFO> - cross hatching creation in dwg view '%s'\n", d->name ? d->name : "");
        }
      }
    } else if (!model) {
      std::string name;
      if (find_xhatch_view(slots, count, gco_id, &drawing, &view, &name) != 0) {
        drawing = -1;
        return false;
      }
      if (name.compare(0, 3, "SX@") == 0) {
        // A hatch of an "SX@" view is not hatched.
        if (diags()) log_debug("<DIM_INFO> - cross hatching creation in view %s ignored\n", name.c_str());
        // The flag tells this case from a failure: the caller gets 0 with no tag, and no fallback
        // is made.
        ignored = true;
        return false;
      }
    } else {
      tag_t work = NULL_TAG;
      UF_VIEW_ask_work_view(&work);
      if (debug) log_debug("<DIM_INFO> - Current work view tag = %d\n", static_cast<int>(work));
      // The display is switched only when there is a boundary to work on; switched_to_model
      // records that it has to be switched back later.
      if (x->ngraphics > 0 || x->nents > 0) {
        const int status = UF_DRAW_set_display_state(1);
        if (status != 0) {
          log_error("Error %d setting modelling state\n", status);
          return false;
        }
        switched_to_model = true;
      }
    }
    drawing_offset(slots, count, drawing, offset);

    if (x->ngraphics >= 1) {
      // Boundary lines from the graphics.
      for (int k = 0; k < x->ngraphics; ++k) {
        const Gco_dim_graphics* g = x->graphics ? x->graphics[k] : nullptr;
        tag_t line = NULL_TAG;
        if (!g || g->sub_type != 0) {
          log_error("Error - Invalid graphics type for Cross Hatch Boundary\n");
        } else {
          const Gco_line2d& l = g->dim_graphics.dim_line;
          UF_CURVE_line_t data = {{l.start.x - offset[0], l.start.y - offset[1], 0},
                                  {l.end.x - offset[0], l.end.y - offset[1], 0}};
          const int status = UF_CURVE_create_line(&data, &line);
          if (status != 0) {
            log_error("Error %d Creating Line - %s\n", status, fail_message(status).c_str());
            line = NULL_TAG;
          } else if (has_colour) {
            report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(line, colour));
          }
        }
        // A line that could not be made still takes its place as NULL_TAG, which keeps the tags in
        // step with the counts; the test after this step then refuses the hatch.
        tags.push_back(line);
      }
      return true;
    }
    if (x->nents < 1 || !x->ent_list) {
      log_error("Error No boundary geometry for Cross Hatching %d\n", gco_id);
      return false;
    }
    // Boundary from entities: members never written are dropped.
    if (debug) log_debug("<DIM_INFO> - %d Xhatch boundary tags :\n", x->nents);
    std::vector<int> kept_ids;
    int dropped = 0;
    for (int e = 0; e < x->nents; ++e) {
      const int entry = x->ent_list[e];
      int found = -1;
      for (int id = 0; id < count; ++id)
        if (slots[id].he_id == entry) found = id;
      int boundary = -1;
      for (int b = 0, sum = 0; b < x->nbnds && x->nbnd_graphics; ++b) {
        // The running sum uses the record's own counts, which stay unchanged during this loop, and
        // not the lowered copy. With counts of 4 and 3, member 5 is not below 4 but below 7, so it
        // belongs to boundary 1.
        sum += x->nbnd_graphics[b];
        if (e < sum) {
          boundary = b;
          break;
        }
      }
      if (found >= 0 && debug) {
        const ENTITY_HEADER* fh = slots[found].header;
        log_debug("<DIM_INFO> - tag %d - gco id %d, line_tag %d, realm '%c', realm_id %d\n", e, entry,
                  slots[found].tg_id, fh ? fh->realm : ' ', fh ? fh->realm_id : 0);
      }
      // A tag of -1 marks an entity that was not written to NX. The count of its boundary goes
      // down with it, as counts and tags would otherwise disagree.
      if (found < 0 || slots[found].tg_id == -1) {
        if (found < 0 && debug) log_debug("<DIM_INFO> - Warning - Boundary entity %d not found !\n", entry);
        if (boundary >= 0) --nbnd[static_cast<std::size_t>(boundary)];
        ++dropped;
        continue;
      }
      tags.push_back(static_cast<tag_t>(slots[found].tg_id));
      kept_ids.push_back(entry);
      const char realm = slots[found].header ? slots[found].header->realm : ' ';
      if (realm == 'm') model_ids.push_back(found);
      if (realm == 'd') draw_ids.push_back(found);
    }
    if (dropped > 0) {
      // The record follows: kept members, boundaries without members gone.
      const int before = x->nbnds;
      std::vector<int> left;
      for (int n : nbnd)
        if (n > 0) left.push_back(n);
      // The lists can only have become shorter, so they fit into the record's arrays. Boundaries
      // whose count fell to 0 disappear: 4, 0, 3 becomes 4, 3.
      x->nents = static_cast<int>(kept_ids.size());
      std::copy(kept_ids.begin(), kept_ids.end(), x->ent_list);
      std::copy(left.begin(), left.end(), x->nbnd_graphics);
      x->nbnds = static_cast<int>(left.size());
      nbnd = left;
      if (debug) {
        for (int b = 0; b < x->nbnds; ++b) log_debug("<DIM_INFO> - boundary %d, ngraphics = %d\n", b, nbnd[b]);
        for (std::size_t k = 0; k < tags.size(); ++k)
          log_debug("<DIM_INFO> - line tag %d = %d\n", static_cast<int>(k), static_cast<int>(tags[k]));
      }
      if (x->nbnds != before && os_getenv("VXL_NO_XHAT_ON_NBND_CHANGE")) {
        if (debug)
          log_debug("<DIM_INFO> - Warning, Number of xhatch boundaries changed (from %d to %d) on processing\n",
                    before, x->nbnds);
        return false;
      }
    }
    const int nmodel = static_cast<int>(model_ids.size()), ndraw = static_cast<int>(draw_ids.size());
    if (debug) log_debug("<DIM_INFO> - %d model boundary tags, %d draw boundary tags\n", nmodel, ndraw);
    if (nmodel > 0 && ndraw > 0) {
      if (debug) log_debug("<DIM_INFO> - Warning, Mixture of draw/model boundary tags - not possible in UG\n");
      return false;
    }
    // Members in a drawing need that drawing open, and a hatch in the model has none.
    if (ndraw > 0 && drawing < 0) {
      if (debug) log_debug("<DIM_INFO> - Warning, model realm xhatch, but draw realm boundary tags - not possible in UG\n");
      return false;
    }
    if (nmodel == 0 && ndraw == 0) {
      if (debug) log_debug("<DIM_INFO> - Error - No boundary tags to process\n");
      return false;
    }
    const int members_of_realm = nmodel > 0 ? nmodel : ndraw;
    if (members_of_realm < x->nents && !nbnd.empty() && nbnd[0] == x->nents) {
      if (debug) {
        log_debug(nmodel > 0 ? "<DIM_INFO> - Warning - No of model boundary lines mismatch - adjusted\n"
                             : "<DIM_INFO> - Warning - No of draw boundary lines mismatch - adjusted\n");
        log_debug("<DIM_INFO> - New total = %d\n", members_of_realm);
      }
      nbnd[0] = x->nents = members_of_realm;
      tags.resize(static_cast<std::size_t>(members_of_realm));
    }
    if (nmodel > 0) {
      // Every model boundary closed; closing lines join their boundary.
      std::vector<int> ids = model_ids;
      ids.resize(tags.size(), -1);
      int pos = 0;
      for (std::size_t b = 0; b < nbnd.size(); ++b) {
        if (debug) log_debug("<DIM_INFO> - checking %d boundaries from pos %d\n", static_cast<int>(nbnd.size()), pos);
        tag_t closing[2] = {NULL_TAG, NULL_TAG};
        // A boundary that cannot be closed is no failure here: it keeps its members and goes to NX
        // without a closing line.
        if (pos + nbnd[b] <= static_cast<int>(tags.size()) &&
            close_xhatch_boundary(slots, count, tags.data() + pos, ids.data() + pos, nbnd[b], closing) == 0) {
          for (tag_t c : closing) {
            if (c == NULL_TAG) continue;
            const long at = pos + nbnd[b];
            // The closing line goes in behind the last member of its own boundary, and that count
            // grows. With counts of 4 and 3 and one line for the first, the counts become 5 and 3
            // and the second boundary starts at 5.
            tags.insert(tags.begin() + at, c);
            ids.insert(ids.begin() + at, -1);
            ++nbnd[b];
          }
        }
        pos += nbnd[b];
      }
      x->nents = static_cast<int>(tags.size());
    }
    return true;
  };

  bool ok = members();
  if (ignored) return 0;
  if (ok) {
    for (tag_t t : tags)
      if (t == NULL_TAG) {
        log_error("Error Cannot set UG tags for Cross Hatching %d\n", gco_id);
        ok = false;
        break;
      }
  }
  const int nbnds = static_cast<int>(nbnd.size());
  if (ok) {
    // The boundaries' counts must cover the members exactly.
    long sum = 0;
    for (int n : nbnd) sum += n;
    // NX receives the counts and a bare array of tags, so a sum above the number of tags would
    // make it read past the end, and a lower one would leave members out.
    if (tags.empty() || sum != static_cast<long>(tags.size())) {
      log_error("Error Cannot set UG tags for Cross Hatching %d\n", gco_id);
      ok = false;
    }
  }
  if (ok) {
    int mpi[100];
    double mpr[70];
    char radius[27], diameter[27];
    // The current preferences are read first, so that setting them again changes only the entries
    // filled in below. The create call takes no angle or spacing of its own, which is why they
    // must be set before it.
    report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter));
    if (x->hatch_type == -1) {
      // No crosshatch: the first member stands for it.
      *tag = tags[0];
      if (model) {
        report_uf_error("uc6401", uc6401("", *tag));
        if (switched_to_model) report_uf_error("UF_DRAW_set_display_state", back_to_drawing_state());
      }
      return 0;
    }
    mpi[31] = material_of(x->hatch_type);
    if (has_colour) mpi[67] = colour;
    mpi[68] = 3;
    // From radians to degrees: atan(1) is the eighth part of a full turn, so an angle of a quarter
    // of pi gives 45.
    mpr[11] = x->angle * 45 / std::atan(1.0);
    mpr[12] = x->offset;
    // A tolerance of zero, or a negative one that carried a view number, is replaced by a small
    // default in part units.
    mpr[13] = x->tolerance > 0 ? x->tolerance : 0.001 / units();
    report_uf_error("UF_DRF_set_preferences", UF_DRF_set_preferences(mpi, mpr, radius, diameter));
    if (debug) {
      log_debug("<DIM_INFO> - Line tags for Xhatch creation :-\n");
      trace_tags(tags);
    }
    tag_t made = NULL_TAG;
    const int status = UF_DRF_create_crosshatch(nbnds, nbnd.data(), tags.data(), view, &made);
    if (status != 0) {
      log_error("Error %d Creating UG Cross Hatching %d - %s\n", status, gco_id, fail_message(status).c_str());
      // Lines made above to close a boundary remain in the part; only the crosshatch itself is
      // missing, and the fallback draws the record's own hatch lines.
      ok = false;
    } else if (made != NULL_TAG && x->nlines > 0) {
      if (debug) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(made, &type, &subtype);
        log_debug("<DIM_INFO> - Xhatch id %d type %d, stype %d\n", static_cast<int>(made), type, subtype);
      }
      // Made only when the record has hatch lines, since the check turns down a record without
      // them.
      if (check_created_xhatch(slots, gco_id, made) != 0) {
        if (debug) log_debug("<DIM_INFO> - deleting incorrect crosshatch %d\n", static_cast<int>(made));
        // Deleted before the fallback is made, so that the part does not end up with both objects
        // for one hatch.
        report_uf_error("deleting incorrect crosshatch", UF_OBJ_delete_object(made));
        made = NULL_TAG;
        ok = false;
      }
    }
    if (ok && model) {
      // A model hatch counts as made only with a tag. In the other realms a good status without a
      // tag passes, and the caller gets 0 with NULL_TAG.
      if (made == NULL_TAG) {
        log_error("Error %d Creating UG Cross Hatching %d - %s\n", status, gco_id, fail_message(status).c_str());
        ok = false;
      } else {
        const int removed = uc6401("", made);
        if (removed != 0)
          log_error("Error %d removing view dependency from UG entity %d \n", removed, static_cast<int>(made));
        const int back = back_to_drawing_state();
        if (back != 0) {
          log_error("Error %d setting drawing state\n", back);
          log_error("Error %d Creating UG Cross Hatching %d - %s\n", back, gco_id, fail_message(back).c_str());
          ok = false;
        }
        switched_to_model = false;
      }
    }
    if (ok) {
      *tag = made;
      return 0;
    }
  }
  if (!fallback) {
    // A caller that does without the fallback must still find the display in drawing state.
    if (switched_to_model) report_uf_error("UF_DRAW_set_display_state", back_to_drawing_state());
    return -1;
  }
  // The fallback: the hatch lines as an assorted-parts dimension.
  if (debug) {
    log_debug("<DIM_INFO> - xhat->nbnds = %d, xhat->nbnd_graphics = %d\n", x->nbnds,
              x->nbnd_graphics && x->nbnds > 0 ? x->nbnd_graphics[0] : 0);
    log_debug("<DIM_INFO> - Line tags = \n");
    trace_tags(tags);
    log_debug("<DIM_INFO> - Attempting non assoc xhatch creation\n");
    log_debug("<DIM_INFO> -   drawing gco id = %d\n", drawing);
  }
  log_debug("<DIM_INFO> - <NON ASSOC> - Creating xhatch as 'Assorted Parts Dimension'\n");
  const int result = create_non_assoc_xhatch(slots, count, gco_id, drawing, tag);
  // A model hatch leaves the display in drawing state.
  if (switched_to_model) report_uf_error("UF_DRAW_set_display_state", back_to_drawing_state());
  return result;
}

}  // namespace

int create_pattern_crosshatch_ug(HEntity_definition* slots, int count, int gco_id, tag_t* tag) {
  *tag = NULL_TAG;
  if (!slots || gco_id < 0 || gco_id >= count || gco_slot_type(&slots[gco_id]) != GCO_DIMENSION2 ||
      !slots[gco_id].entity)
    return -1;
  const DIMENSION2* d = static_cast<const DIMENSION2*>(slots[gco_id].entity);
  if (d->dim_type != 17 || d->sub_type != 0 || d->ndatum < 1 || !d->datum) return -1;
  // The boundary: the entities the datums name, by their source ids.
  std::vector<int> members;
  for (int k = 0; k < d->ndatum; ++k) {
    const int e = d->datum[k] ? datum_entity_slot(slots, count, d->datum[k]->he_id) : -1;
    if (e < 0) return -1;
    // The record's entity list holds source ids and not slot indexes, as crosshatch_ug looks its
    // members up by he_id.
    members.push_back(slots[e].he_id);
  }
  // The hatch lines, and their angle and distance: those the dimension
  // keeps (its angle in degrees, its one value), else those of its lines.
  std::vector<Gco_line2d> lines;
  for (int g = 0; g < d->ngraphics; ++g)
    if (d->graphics && d->graphics[g] && d->graphics[g]->sub_type == 0)
      lines.push_back(d->graphics[g]->dim_graphics.dim_line);
  const double pi = 4 * std::atan(1.0);
  double angle = 0, distance = 0;
  if (d->nvals >= 1 && d->value && d->value[0] > 0 && std::isfinite(d->value[0]) && std::isfinite(d->dim_angle)) {
    // Stored in degrees here but in radians in an X_HATCH; crosshatch_ug turns it back into
    // degrees for NX.
    angle = d->dim_angle * pi / 180;
    distance = d->value[0];
  } else {
    if (lines.size() < 2) return -1;
    const Gco_line2d& l0 = lines[0];
    angle = std::atan2(l0.end.y - l0.start.y, l0.end.x - l0.start.x);
    if (!std::isfinite(angle)) return -1;
    // Hatch lines have no direction, so the angle is brought into the range from 0 up to but not
    // including pi: -30 degrees becomes 150, and a line drawn leftwards, at 180, becomes 0.
    if (angle < 0) angle += pi;
    if (angle >= pi) angle -= pi;
    const double nx = -std::sin(angle), ny = std::cos(angle);
    std::vector<double> across;
    // The position of each line along the common normal. Lines at y = 0, 2 and 4 with angle 0 have
    // the normal (0, 1) and give 0, 2 and 4, hence a distance of 2.
    for (const Gco_line2d& l : lines) across.push_back(nx * l.start.x + ny * l.start.y);
    std::sort(across.begin(), across.end());
    const double span = across.back() - across.front();
    for (std::size_t k = 1; k < across.size(); ++k) {
      const double gap = across[k] - across[k - 1];
      // Gaps near zero come from pieces of one and the same hatch line and are passed over. For a
      // span of 4 that limit is 0.000005, and the smallest gap above it is the spacing.
      if (gap > 1e-6 * (1 + span) && (distance == 0 || gap < distance)) distance = gap;
    }
    if (!(distance > 0)) return -1;
  }

  X_HATCH* x = create_xhatch(-1);
  if (!x) return -1;
  x->hatch_type = 0;
  x->nbnds = 1;
  x->nbnd_graphics = static_cast<int*>(gco_calloc(1, sizeof(int)));
  x->ent_list = static_cast<int*>(gco_calloc(members.size(), sizeof(int)));
  if (!lines.empty()) x->lines = static_cast<Gco_line2d**>(gco_calloc(lines.size(), sizeof(Gco_line2d*)));
  bool made = x->nbnd_graphics && x->ent_list && (lines.empty() || x->lines);
  for (std::size_t k = 0; made && k < lines.size(); ++k) {
    x->lines[k] = static_cast<Gco_line2d*>(gco_calloc(1, sizeof(Gco_line2d)));
    if (!x->lines[k]) made = false;
    else {
      *x->lines[k] = lines[k];
      // Raised as each record is filled, so that when memory runs out nlines covers just the lines
      // that exist.
      x->nlines = static_cast<int>(k + 1);
    }
  }
  int result = -1;
  if (made) {
    x->nbnd_graphics[0] = x->nents = static_cast<int>(members.size());
    std::copy(members.begin(), members.end(), x->ent_list);
    x->angle = angle;
    x->offset = distance;
    // Zero names no view and lets crosshatch_ug use its default tolerance.
    x->tolerance = 0;
    // The slot holds the hatch while it is made.
    HEntity_definition& slot = slots[gco_id];
    void* entity = slot.entity;
    const int type = slot.header->entity_type;
    // crosshatch_ug and the check both read the hatch through its slot, so the record stands in
    // for the dimension and uses its header and attributes. There must be no return before the
    // slot is restored, or it would go on pointing to a record that is freed below.
    slot.entity = x;
    slot.header->entity_type = GCO_X_HATCH;
    result = crosshatch_ug(slots, count, gco_id, tag, false);
    slot.entity = entity;
    slot.header->entity_type = type;
    // A result of 0 without a tag, as for an ignored view, means that no object stands for the
    // dimension, so it is turned into a failure here.
    if (result == 0 && *tag == NULL_TAG) result = -1;
  }
  free_xhatch(&x);
  return result;
}
