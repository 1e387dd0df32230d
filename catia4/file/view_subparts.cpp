/*
 * Builds the per-view display pieces of one entity while drafts are being read. For each view of
 * the given drawings it takes the view's plane number and picks the element's items that carry it.
 * Items of curve-like codes become records with limits on the curve and display values; for other
 * codes only a hiding item leaves a record. A hidden piece also clears the entity's bit in the
 * view's mask. The views must already stand in the slots, as their plane numbers are read there.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/visibility.h"
#include "gco/model/gco_block.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int g_draft_reading = 0;

bool curve_like(int code) {
  return code == 2 || code == 3 || (code >= 20 && code <= 24) || code == 103;
}

// The value is signed, so a stored segment of FF FF reads as -1, which subpart_parameter takes as
// the curve's own end.
int be16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1])); }

// The kind-44 items of a plane: the element's own record (16-byte items), or
// for curve-like codes that of the element its first link designates
// (32-byte items).
std::vector<std::vector<unsigned char>> plane_items(int element, int code, int plane) {
  std::vector<std::vector<unsigned char>> items;
  int source = element;
  const size_t width = curve_like(code) ? 32 : 16;
  if (curve_like(code)) {
    const int w = entry_of_element(element);
    const int linked = w >= 0 ? get_element_word(w, 10) : -1;
    source = linked >= 0 ? element_id_of_entry(linked) : -1;
  }
  int bytes = 0, error = 0;
  unsigned char* record = source > 0 ? read_element_words(record_of_element(source), 44, 1, bytes, error) : nullptr;
  // No record is an ordinary outcome: the empty list makes the view add nothing.
  if (record == nullptr) return items;
  // Only whole items are taken: 40 bytes at width 16 give two items and the last 8 bytes are left.
  for (size_t at = 0; at + width <= static_cast<size_t>(bytes); at += width)
    if (be16(record + at) == plane) items.emplace_back(record + at, record + at + width);
  std::free(record);
  return items;
}

// Start or end (segment, parameter) of an item on the entity's curve.
void subpart_parameter(const HEntity_definition& slot, int code, const unsigned char* data, int segment, double p,
                       bool start, int& arc, double& parameter) {
  arc = 0;
  if (code == 2) {
    if (segment == -1) {
      parameter = start ? 0.0 : 1.0;
      return;
    }
    // A line's parameter is rescaled from its stored range to 0 to 1 and clamped: with limits 10
    // and 30, p = 15 gives 0.25. Without data the limits are 0 and 1, so p is only clamped. Equal
    // limits give 0 instead of a division by zero.
    const double p0 = data != nullptr ? file_real_to_native(data) : 0.0;
    const double p1 = data != nullptr ? file_real_to_native(data + 8) : 1.0;
    const double t = p1 != p0 ? (p - p0) / (p1 - p0) : 0.0;
    parameter = std::fmin(1.0, std::fmax(0.0, t));
    return;
  }
  if ((code >= 20 && code <= 23) || code == 103) {
    // The entity type is tested before the cast; a slot that holds no conic gives 0 for an open
    // end.
    const CONIC* conic = slot.header != nullptr && slot.header->entity_type == 2 ? static_cast<const CONIC*>(slot.entity) : nullptr;
    if (segment == -1) parameter = conic != nullptr ? (start ? conic->start_angle : conic->end_angle) : 0.0;
    else parameter = p * std::atan(1.0) / 45.0;
    return;
  }
  const PCURVE* curve = slot.header != nullptr && slot.header->entity_type == 6 ? static_cast<const PCURVE*>(slot.entity) : nullptr;
  if (curve == nullptr || curve->knots == nullptr) {
    parameter = p;
    return;
  }
  const int d = curve->degree;
  const int n = curve->npoints;
  const int knots = n + d - 1;
  double value;
  if (segment == -1) {
    if (curve->trim_flag == 1) value = start ? curve->extents[0] : curve->extents[1];
    else value = start ? curve->knots[0] : curve->knots[std::max(0, std::min(knots - 1, d + n - 2))];
  } else {
    // Segments count from 1 and span d knots each, p being the fraction between the two. With
    // degree 3 and 7 points there are 9 knots; for knots 0 0 0 1 1 1 2 2 2, segment 2 runs from
    // knot 3 to knot 6, and p = 0.5 gives 1.5. The clamps keep a bad segment number inside the
    // array.
    const int a = std::max(0, std::min(knots - 1, d * (segment - 1)));
    const int b = std::max(0, std::min(knots - 1, d * segment));
    value = curve->knots[a] + p * (curve->knots[b] - curve->knots[a]);
  }
  // The knot value is split into a whole arc and a rest from 0 up to 1: 1.5 gives arc 1 and
  // parameter 0.5.
  arc = static_cast<int>(std::floor(value));
  parameter = value - arc;
}

}  // namespace

void set_draft_reading(int drafts) { g_draft_reading = drafts; }
int draft_reading() { return g_draft_reading; }

int read_view_subparts(int model, HEntity_definition* slots, int count, int slot, int element, const unsigned char* data,
                       int code, int drawing_count, const int* drawings, std::vector<subpart_record>& list) {
  static const int kCodes[] = {1, 2, 3, 5, 6, 7, 13, 17, 20, 21, 22, 23, 24, 103, 117, 317};
  bool listed = false;
  for (int c : kCodes) listed = listed || c == code;
  // These are all cases with nothing to do: they return 0 and leave the list untouched.
  if (g_draft_reading <= 0 || !listed || slots == nullptr || slot < 0 || slot >= count || drawings == nullptr ||
      drawing_count < 1)
    return 0;
  if (slots[slot].header == nullptr || slots[slot].header->realm != 'm') return 0;
  for (int k = 0; k < drawing_count; ++k) {
    const int ds = drawings[k];
    if (ds < 0 || ds >= count || slots[ds].entity == nullptr || slots[ds].header == nullptr ||
        slots[ds].header->entity_type != 14)
      continue;
    const DRAWING* drawing = static_cast<const DRAWING*>(slots[ds].entity);
    for (int v = 0; v < drawing->view_count && drawing->view_ids != nullptr; ++v) {
      int view_slot = -1;
      // The scan runs to the end, so the last slot wins when several match the id.
      for (int s = 0; s < count; ++s)
        if (slots[s].he_id == drawing->view_ids[v] && slots[s].header != nullptr && slots[s].header->entity_type == 15 &&
            slots[s].entity != nullptr)
          view_slot = s;
      if (view_slot < 0) return -1;
      const int plane = static_cast<const VIEW*>(slots[view_slot].entity)->number;
      int error = 0;
      cicbpl(model, plane, error);
      // Records appended for earlier views stay in the list when a later step fails.
      if (error != 0) return error;
      if (run_settings.debug_level == 4) log_debug("Debug: VISIBILITY in bpln %d\n", plane);
      const std::vector<std::vector<unsigned char>> items = plane_items(element, code, plane);
      if (curve_like(code)) {
        int number = 0;
        for (const std::vector<unsigned char>& it : items) {
          subpart_record r{plane, number++, 0, 0.0, 0, 0.0, -1, -1, -1, -1};
          int s0 = be16(&it[8]);
          int s1 = be16(&it[10]);
          double p0 = file_real_to_native(&it[16]);
          double p1 = file_real_to_native(&it[24]);
          // subpart_parameter turns conic parameters from degrees into radians, so this scaling
          // cancels it: for code 103 the stored value comes out unchanged.
          if (code == 103) {
            p0 *= 45.0 / std::atan(1.0);
            p1 *= 45.0 / std::atan(1.0);
          }
          // Four zero limits are taken as no limits, so the piece runs over the whole curve. This
          // must come before the two calls below.
          if (s0 == 0 && s1 == 0 && std::fabs(p0) < 1e-6 && std::fabs(p1) < 1e-6) s0 = s1 = -1;
          subpart_parameter(slots[slot], code, data, s0, p0, true, r.start_arc, r.start_parameter);
          subpart_parameter(slots[slot], code, data, s1, p1, false, r.end_arc, r.end_parameter);
          // With byte 2 zero the four display values stay at -1, unset. Otherwise bit 3 of byte 7
          // hides the piece, and colour, thickness and line type each count only when their own
          // flag bit is set.
          if (it[2] != 0) {
            r.isho = 1 - ((it[7] >> 3) & 1);
            r.icol = (it[7] & 0x20) ? it[13] : -1;
            r.ithk = (it[6] & 0x04) ? it[14] : -1;
            r.ilnt = (it[7] & 0x01) ? (it[15] >> 4) + 1 : -1;
          }
          if (r.isho == 0) clear_view_visibility_bit(slots[view_slot].attributes, slot);
          if (r.ilnt < 1) r.ilnt = -1;
          else if (r.ilnt >= 7) r.ilnt = 1;
          if (run_settings.debug_level == 4)
            log_debug("Debug: subpart %d %d %d %g %d %g %d %d %d %d\n", r.bpln, r.number, r.start_arc,
                      r.start_parameter, r.end_arc, r.end_parameter, r.isho, r.icol, r.ithk, r.ilnt);
          list.push_back(r);
        }
      } else if (!items.empty()) {
        // Only the first item for the plane counts here, and one that shows the element adds
        // nothing.
        const std::vector<unsigned char>& it = items.front();
        const int isho = it[2] != 0 ? 1 - ((it[7] >> 3) & 1) : -1;
        if (isho == 0) {
          list.push_back(subpart_record{plane, 0, 0, 0.0, 1, 0.0, 0, -1, -1, -1});
          clear_view_visibility_bit(slots[view_slot].attributes, slot);
        }
      }
    }
  }
  return 0;
}
