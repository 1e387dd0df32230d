/*
 * Fills two byte lists in the writer state for one model entity at a time. prepare_view_lists
 * chooses by entity type: points, surfaces and solids get 16-byte hidden-view entries, curves get
 * 32-byte range entries from wr_zclip_visibility_catia. For a curve, each view is tested in a
 * fixed order: erased in the view, then outside its depth limits, then cut by the display rows,
 * and last the line type, which acts on the entries already made. The range doubles stay in native
 * byte order here, so that the conic writer can still adjust them before take_curve_view_ranges
 * swaps them.
 */
#include "catia4/write/drafting/view_ranges.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "model_ops/extents.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

// Cuts are found to one sample step: over a range of 0 to 1 the samples are 0.05 apart, so a cut
// can lie up to 0.05 past the true crossing.
constexpr int kSamples = 20;

bool is_erased(const GCO_block_struct& block, int view_slot, int id) {
  return is_ent_erased_in_view(block.gco_data[view_slot].attributes, id) != 0;
}

// Null for a slot that holds no view record; the caller then skips the depth test but still
// applies the display rows.
const VIEW* view_of(const GCO_block_struct& block, int slot) {
  const HEntity_definition& s = block.gco_data[slot];
  if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_VIEW) return nullptr;
  return static_cast<const VIEW*>(s.entity);
}

// The product of the third matrix row with the point, with no offset added; it is compared
// directly with the view's zmin and zmax.
double depth(const VIEW& v, const double p[3]) {
  return v.model_to_draw[2][0] * p[0] + v.model_to_draw[2][1] * p[1] + v.model_to_draw[2][2] * p[2];
}

// The entries of a view in the curve list, by byte offset.
std::vector<std::size_t> entries_of_view(int view_number) {
  std::vector<std::size_t> at;
  const std::vector<unsigned char>& l = writer_state().curve_visibility_ranges;
  // Offsets are returned rather than pointers because they stay valid if the list grows.
  for (std::size_t k = 0; k + 32 <= l.size(); k += 32)
    if (static_cast<int>(get_be16(l.data() + k)) == view_number) at.push_back(k);
  return at;
}

// The display row of a view: (segment start, segment end, font).
struct View_row {
  // Segment number plus parameter: segment 2 with parameter 0.5 is 2.5.
  double start, end;
  int font;
};
std::vector<View_row> view_rows(const HEntity_definition& slot, int gco_view) {
  std::vector<View_row> rows;
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a && a->items && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    // A display row has code 2 and at least seven values; other items are passed over silently.
    if (item.code != 2 || item.value_type != 'i' || item.nvalues < 7 || item.values == nullptr) continue;
    // A row with view number -1 counts for whichever view is asked for.
    if (item.values[0].i != gco_view && item.values[0].i != -1) continue;
    rows.push_back(View_row{item.values[1].i + item.values[2].d, item.values[3].i + item.values[4].d,
                            item.values[5].i});
  }
  return rows;
}

// The parameter range of a curve: a conic's angles, a pcurve's trim or
// knot range, 0 to 1 for a string.
bool curve_range(GCO_block_struct& block, int id, int type, double& lo, double& hi) {
  // The preset 0 to 1 is what a string keeps. A false result makes the caller stop with an empty
  // list.
  lo = 0;
  hi = 1;
  if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(block.gco_data[id].entity);
    lo = c->start_angle;
    hi = c->end_angle;
  } else if (type == GCO_PCURVE) {
    if (get_curve_extents(&block, id, &lo, &hi) != 0) return false;
  }
  if (std::fabs(lo) < 1e-4) lo = 0;
  return true;
}

// The depth clipping of a string: the hidden ranges of its parts beyond
// the near or far limit, sampled at 20 parameters.
void clip_in_depth(GCO_block_struct& block, int id, int type, int v, const VIEW& view, double lo, double hi,
                   bool reversed) {
  double a = lo, b = hi;
  // With the ends swapped a is larger than b and the samples run downwards, which is why the
  // entries below order their limits with fmin and fmax.
  if (reversed) std::swap(a, b);
  double p[kSamples], points[3 * kSamples], z[kSamples];
  // For a = 0 and b = 1 the samples are 0, 0.05, 0.1 and so on up to 0.95.
  for (int i = 0; i < kSamples; ++i) p[i] = a + i * (b - a) / kSamples;
  // A string's range is its normalised one, a conic's and a pcurve's their
  // own parameters.
  if (eval_gco_curve(&block, id, kSamples, p, type == GCO_STRING ? 1 : 0, points) != 0) return;
  for (int i = 0; i < kSamples; ++i) z[i] = depth(view, points + 3 * i);
  const double near = view.zmin, far = view.zmax;
  double zmin = z[0], zmax = z[0];
  for (double d : z) zmin = std::fmin(zmin, d), zmax = std::fmax(zmax, d);
  // Near side.
  if (near > zmin) {
    // The depth of the first sample decides which end is hidden. If it is nearer than the limit,
    // the hidden part runs from a to the first sample at or past the limit; otherwise from the
    // first sample below the limit to b. With depths 0, 1, 2 ... 19 over 0 to 1 and near = 5,
    // sample 5 is the first inside and 0 to 0.25 is hidden.
    const bool before = z[0] < near;
    for (int i = 1; i < kSamples; ++i)
      if (before ? z[i] >= near : z[i] < near) {
        if (before) {
          add_view_range_entry(type, v, 1, std::fmin(a, p[i]), std::fmax(a, p[i]));
          a = p[i];
        } else {
          add_view_range_entry(type, v, 1, std::fmin(p[i], b), std::fmax(p[i], b));
          b = p[i];
        }
        // The search ends at the first crossing, so a side adds at most one entry.
        break;
      }
  }
  // Far side.
  if (zmax > far) {
    // Mirror of the near side: a curve that starts within the limit is hidden from its first
    // sample beyond it to b. With the same depths and far = 12, sample 13 is the first beyond and
    // 0.65 to 1 is hidden.
    const bool before = z[0] <= far;
    for (int i = 1; i < kSamples; ++i)
      if (before ? z[i] > far : z[i] <= far) {
        if (before) add_view_range_entry(type, v, 1, std::fmin(p[i], b), std::fmax(p[i], b));
        else add_view_range_entry(type, v, 1, std::fmin(a, p[i]), std::fmax(a, p[i]));
        break;
      }
  }
}

// Whether a partly clipped curve can be clipped in depth: a string, a
// pcurve straight within 0.01, or a pcurve or an arc of less than a half
// turn whose depth never falls from its start to its end (from its end to
// its start when reversed).  `from_start`: such a curve is sampled from its
// start whichever way it runs in depth.
bool depth_clippable(GCO_block_struct& block, int id, int type, const VIEW& view, double lo, double hi, bool reversed,
                     bool& from_start) {
  // Set only by the rising-depth test at the end. Strings and straight pcurves leave it false, so
  // the caller still samples them backwards when they are reversed.
  from_start = false;
  if (type == GCO_STRING) return true;
  const HEntity_definition& slot = block.gco_data[id];
  if (type == GCO_PCURVE) {
    const PCURVE* c = static_cast<const PCURVE*>(slot.entity);
    if (c->poles == nullptr || c->npoints < 2) return false;
    const double* a = c->poles[0];
    const double* e = c->poles[c->npoints - 1];
    const double d[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
    const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // When the first and last poles coincide there is no chord to measure against; the curve
    // counts as not straight, the division by l2 is never reached, and the depth test below
    // decides.
    bool straight = l2 > 0;
    for (int i = 1; straight && i + 1 < c->npoints; ++i) {
      const double* q = c->poles[i];
      const double w[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
      // t is the pole's position along the chord and o what remains at right angles to it. The
      // limit 1e-4 is 0.01 squared: an offset of 0.005 gives 0.000025 and passes, 0.02 gives
      // 0.0004 and fails.
      const double t = (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / l2;
      const double o[3] = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
      straight = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] <= 1e-4;
    }
    if (straight) {
      if (debug_at(20)) log_info("DEBUG gco id %d pcurve -> string for approx zclip\n", id);
      return true;
    }
  } else if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(slot.entity);
    if (c->type != 'a' || std::fabs(c->end_angle - c->start_angle) >= 3.141592653589793) return false;
  } else {
    return false;
  }
  double p[kSamples], points[3 * kSamples];
  for (int i = 0; i < kSamples; ++i) {
    // Divided by 19, not 20, so that both ends of the range are among the samples.
    const double f = static_cast<double>(i) / (kSamples - 1);
    p[i] = reversed ? hi + f * (lo - hi) : lo + f * (hi - lo);
  }
  if (eval_gco_curve(&block, id, kSamples, p, 0, points) != 0) return false;
  if (reversed && debug_at(20))
    log_info(own_text, type == GCO_PCURVE ? "DEBUG - pcurve is reversed in z coord\n" : "DEBUG - arc is reversed in z coord\n");
  // Equal neighbouring depths pass; a single fall rejects the curve, which then gets no depth
  // entry for this view.
  for (int i = 1; i < kSamples; ++i)
    if (depth(view, points + 3 * i) < depth(view, points + 3 * (i - 1))) return false;
  if (debug_at(20))
    log_info(type == GCO_PCURVE ? "DEBUG gco id %d pcurve (z-increasing) for approx zclip\n"
                                : "DEBUG gco id %d arc (z-increasing) for approx zclip\n",
             id);
  from_start = true;
  return true;
}

}  // namespace

bool view_lists_wanted() {
  const Catia4_writer_state& s = writer_state();
  return s.drafts > 0 && !s.catia_v3 && run_settings.catia4_writer.draw_lines != 0 &&
         entity_masks.classes[MASK_DRAW] != 0;
}

void prepare_view_lists(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings) {
  const HEntity_definition& slot = block.gco_data[id];
  // An entity without a header, or of another usage or realm, leaves both lists untouched.
  if (slot.header == nullptr || slot.header->usage != 'n' || slot.header->realm != 'm' || !view_lists_wanted())
    return;
  switch (slot.header->entity_type) {
    case GCO_POINT: case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: case GCO_PLANE:
    case GCO_BREPSOL: case GCO_OPENSOL: case GCO_DIMENSION2:
      collect_view_hidden_list(block, id, drawings);
      break;
    case GCO_CONIC: case GCO_STRING: case GCO_PCURVE:
      wr_zclip_visibility_catia(block, id, drawings);
      break;
    default:
      break;
  }
}

void add_view_hidden_entry(int view_number, int flag) {
  std::vector<unsigned char>& l = writer_state().view_visibility_list;
  // Entry layout: bytes 0-1 the view number, byte 2 the flag, bytes 4-7 the mode (8 for hidden, 0
  // for visible), big-endian, the rest zero.
  unsigned char e[16] = {};
  put_be16(e, static_cast<unsigned>(view_number));
  e[2] = static_cast<unsigned char>(flag);
  put_be32(e + 4, static_cast<uint32_t>(flag * 8));
  l.insert(l.end(), e, e + 16);
  if (debug_at(20)) log_info("DEBUG %d %s\n", static_cast<int>(l.size() / 32), flag ? "Hidden " : "Visible");
}

void collect_view_hidden_list(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings) {
  writer_state().view_visibility_list.clear();
  // Row 0 of a table is skipped. In the other rows column 0 is the slot of the view and column 2
  // the view number written to the entries; column 1, used for curves, is the number the display
  // rows are matched against.
  for (const Drawing_view_table& t : drawings)
    for (std::size_t r = 1; r < t.size(); ++r)
      if (is_erased(block, t[r][0], id)) add_view_hidden_entry(t[r][2], 1);
}

void add_view_range_entry(int entity_type, int view_number, int flag, double start, double end) {
  // Equal limits pass, since 0 to 0 is how callers ask for the whole curve.
  if (start > end) {
    if (debug_at(20)) log_info("DEBUG %d %s ERROR start %g > end %g\n", view_number, flag ? "Hidden" : "Visible",
                               start, end);
    return;
  }
  if (debug_at(20)) log_info("DEBUG %d %s start %g end %g\n", view_number, flag ? "Hidden" : "Visible", start, end);
  unsigned char e[32] = {};
  // Limits that are both within 1e-4 of zero mean the whole curve and leave byte 3 at 0. A range
  // of 0 to 0.25 sets byte 3, and the segment numbers become 1 for a string or pcurve but stay 0
  // for a conic.
  const bool limited = std::fabs(start) >= 1e-4 || std::fabs(end) >= 1e-4;
  put_be16(e, static_cast<unsigned>(view_number));
  e[2] = static_cast<unsigned char>(flag);
  e[3] = limited ? 1 : 0;
  put_be32(e + 4, static_cast<uint32_t>(flag * 8));
  const unsigned segment = limited && entity_type != GCO_CONIC ? 1 : 0;
  put_be16(e + 8, segment);
  put_be16(e + 10, segment);
  // Copied in native byte order; take_curve_view_ranges turns them big-endian when the record is
  // built.
  std::memcpy(e + 16, &start, 8);
  std::memcpy(e + 24, &end, 8);
  std::vector<unsigned char>& l = writer_state().curve_visibility_ranges;
  l.insert(l.end(), e, e + 32);
}

void hide_in_view_entry(int entity_type, int view_number) {
  std::vector<unsigned char>& l = writer_state().curve_visibility_ranges;
  bool hidden = false;
  for (std::size_t at : entries_of_view(view_number)) {
    // Mode 1 marks a line-type entry and mode 8 a hidden one; the range and the line-type bits of
    // the entry stay as they were.
    if (get_be32(l.data() + at + 4) == 1) put_be32(l.data() + at + 4, 8);
    if (get_be32(l.data() + at + 4) == 8) hidden = true;
  }
  if (!hidden) add_view_range_entry(entity_type, view_number, 1, 0, 0);
}

void mark_view_line_type_entry(int view_number, int line_type_code) {
  std::vector<unsigned char>& l = writer_state().curve_visibility_ranges;
  // The type less one goes in the upper four bits: code 3 gives 0x20.
  const unsigned char nibble = static_cast<unsigned char>(((line_type_code - 1) & 0x0F) << 4);
  const std::vector<std::size_t> at = entries_of_view(view_number);
  // Visible pieces become line-type entries with mode 1, while entries already flagged are left
  // alone.
  for (std::size_t k : at)
    if (l[k + 2] == 0) {
      l[k + 2] = 1;
      l[k + 3] = 1;
      put_be32(l.data() + k + 4, 1);
      l[k + 15] = nibble;
    }
  // A view whose entries are all hidden ends here too, so no line type is added to a curve that
  // does not show.
  if (!at.empty()) return;
  unsigned char e[32] = {};
  put_be16(e, static_cast<unsigned>(view_number));
  e[2] = 1;
  put_be32(e + 4, 1);
  e[15] = nibble;
  l.insert(l.end(), e, e + 32);
}

void wr_zclip_visibility_catia(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings) {
  Catia4_writer_state& s = writer_state();
  // Cleared before the first return, so a curve whose range cannot be read does not inherit the
  // entries of the one before.
  s.curve_visibility_ranges.clear();
  HEntity_definition& slot = block.gco_data[id];
  const int type = slot.header->entity_type;
  const double L = s.model_dimension;
  const double tolerance = L * 1e-7;
  double lo0 = 0, hi0 = 1;
  if (!curve_range(block, id, type, lo0, hi0)) return;
  for (const Drawing_view_table& t : drawings)
    for (std::size_t r = 1; r < t.size(); ++r) {
      const int v = t[r][2];
      double lo = lo0, hi = hi0;
      if (is_erased(block, t[r][0], id)) {
        // An erased curve needs nothing more for this view: depth limits and display rows are
        // skipped.
        hide_in_view_entry(type, v);
        continue;
      }
      const VIEW* view = view_of(block, t[r][0]);
      bool clipped = false;
      // Limits at or beyond the model dimension on both sides count as no clipping, which saves
      // the box computation.
      if (view != nullptr && (view->zmin > -L || view->zmax < L)) {
        double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        entity_extents(&block, id, 0, box);
        // Depth is taken at the low and the high corner of the box; z1 > z2 means that it falls
        // from one to the other and is passed on as the reversed direction.
        const double z1 = depth(*view, box), z2 = depth(*view, box + 3);
        const double zmin = std::fmin(z1, z2), zmax = std::fmax(z1, z2);
        if (zmin > view->zmax || zmax < view->zmin) {
          if (debug_at(20))
            log_info("DEBUG gco id %d z-clipped view %d\n     z-extents %f, %f, z-clip %f, %f\n", id, view->number,
                     zmin, zmax, view->zmin, view->zmax);
          // Wholly outside the limits: one whole-curve hidden entry, and the flag keeps the
          // display rows from adding pieces to it.
          add_view_range_entry(type, v, 1, 0, 0);
          clipped = true;
        } else if (bool from_start = false; !(view->zmin <= zmin && zmax <= view->zmax) &&
                   depth_clippable(block, id, type, *view, lo, hi, z1 > z2, from_start)) {
          log_info("DEBUG gco id %d partial z-clipped view %d\n     z-extents %f, %f, z-clip %f, %f\n", id,
                   view->number, zmin, zmax, view->zmin, view->zmax);
          // The clipped flag stays false after a partial clip, so the display rows still add their
          // own ranges to those made here.
          clip_in_depth(block, id, type, v, *view, lo, hi, z1 > z2 && !from_start);
        }
      }
      // The display rows of the view.
      int pending_type = 0;
      if (!clipped) {
        const int gco_view = t[r][1];
        // Counts the rows dealt with, including those that add no entry; above zero it means that
        // the next visible piece starts at last_end and no longer at the start of the range.
        int counted = 0;
        double last_end = lo;
        for (const View_row& row : view_rows(slot, gco_view)) {
          // A row with a font carries a line type, not a hidden range; the last such row read
          // gives the type.
          if (row.font != 0) {
            pending_type = map_line_font(row.font);
            continue;
          }
          double a = row.start, e = row.end;
          if (std::fabs(a - lo) < 1e-4) a = lo;
          if (std::fabs(e - hi) < 1e-4) e = hi;
          if (e - a <= 1e-5) continue;
          if (debug_at(20)) log_info("DEBUG start %g end %g limit %g %g\n", a, e, lo, hi);
          if (type == GCO_STRING) {
            a = (a - lo) / (hi - lo);
            e = (e - lo) / (hi - lo);
          }
          const double first = type == GCO_STRING ? 0 : lo, last = type == GCO_STRING ? 1 : hi;
          // The whole curve is hidden; resetting the count stops the closing visible piece after
          // the loop.
          if (a <= first && e >= last) {
            add_view_range_entry(type, v, 1, 0, 0);
            counted = 0;
            break;
          }
          if (e <= first || a >= last) {
            ++counted;
            continue;
          }
          if (type == GCO_CONIC) {
            const CONIC* c = static_cast<const CONIC*>(slot.entity);
            // Angle times radius is the arc length. With a model dimension of 10000 the tolerance
            // is 0.001, so 0.0001 radians at radius 5, a length of 0.0005, is dropped.
            if (c->type == 'a' && (e - a) * c->hmajor <= tolerance) {
              ++counted;
              continue;
            }
          }
          // The gap before a hidden row becomes a visible entry. For a string with rows 0.2 to 0.5
          // and 0.7 to 0.8 the entries are visible 0 to 0.2, hidden to 0.5, visible to 0.7, hidden
          // to 0.8 and, after the loop, visible to 1. The rows are taken in stored order, not
          // sorted.
          if (counted == 0 && a > first) add_view_range_entry(type, v, 0, first, a);
          else if (counted > 0 && a > last_end) add_view_range_entry(type, v, 0, last_end, a);
          const double b = std::fmin(e, last);
          add_view_range_entry(type, v, 1, std::fmax(first, a), b);
          last_end = b;
          ++counted;
        }
        const double last = type == GCO_STRING ? 1 : hi;
        if (counted > 0 && !s.curve_visibility_ranges.empty() && last_end < last)
          add_view_range_entry(type, v, 0, last_end, last);
      }
      // Done last because it changes the visible entries made above; with no entry for the view it
      // adds one for the whole curve.
      if (pending_type != 0) mark_view_line_type_entry(v, pending_type);
    }
}
