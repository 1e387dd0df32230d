/*
 * Sends a GCO block through the NX write leg, opens the resulting part again and reports, as lines
 * of text, where its objects differ from the block. write_and_open comes first: it fills the
 * Result that compare and compare_notes read, and leaves the part open until close. Slots and
 * objects are joined by rank, not by tag: a hook notes each tag's place in the object cycle during
 * the write session, and the same place in the reopened part gives the object. An empty list of
 * differences means agreement.
 */
#include "tests/support/nx_write/nx_write_round_trip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gco/access/attribute_access.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"

namespace nxrt {

namespace {

// Both strings go to each format, so a message without details ends in "%s%s" and is given two
// empty strings. Lines are cut at 511 characters.
std::string text(const char* format, int id, const std::string& a, const std::string& b) {
  char line[512];
  std::snprintf(line, sizeof line, format, id, a.c_str(), b.c_str());
  return line;
}

// The lines of a note, none for any other object.
std::vector<std::string> note_rows(tag_t object) {
  std::vector<std::string> rows;
  int type = 0, subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0 || type != UF_drafting_entity_type ||
      subtype != UF_draft_note_subtype)
    return rows;
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  // The lines of several text records run on in one list, so a line number in compare_notes counts
  // through the whole note, not within a record.
  if (UF_DRF_ask_draft_aid_text_info(object, &count, &info) == 0)
    for (int t = 0; t < count; ++t)
      for (int k = 0; k < info[t].num_lines; ++k) rows.emplace_back(info[t].text[k]);
  UF_DRF_free_text(count, &info);
  return rows;
}

// Twelve significant digits serve the messages only; the checks use the full doubles. 1000 and
// 1000.000000002 both print as 1000 although they are more than 1e-9 apart.
std::string number(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.12g", v);
  return s;
}

std::string point_text(const double p[3]) {
  std::string s = "(";
  s += number(p[0]);
  s += ", ";
  s += number(p[1]);
  s += ", ";
  s += number(p[2]);
  s += ")";
  return s;
}

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void compare_points(GCO_block_struct& block, int id, const Object& o, double tolerance,
                    std::vector<std::string>& out) {
  const HEntity_definition& slot = block.gco_data[id];
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type == GCO_POINT) {
    const POINT* p = static_cast<const POINT*>(slot.entity);
    const double want[3] = {p->x, p->y, p->z};
    double got[3];
    if (UF_CURVE_ask_point_data(o.tag, got) != 0 || distance(want, got) > tolerance)
      out.push_back(text("gco id %d: point %s, NX %s", id, point_text(want), point_text(got)));
    return;
  }
  // A STRING's object is its last section's curve.
  STRING one{};
  // The one-section STRING borrows the slot's section by pointer and owns nothing, so it must not
  // be freed and is of use only while the block lives.
  if (type == GCO_STRING) {
    STRING* s = static_cast<STRING*>(slot.entity);
    if (s->nsections < 1) return;
    one.record_type = 3;
    one.nsections = 1;
    one.sections = &s->sections[s->nsections - 1];
  }
  UF_EVAL_p_t eval = nullptr;
  if (UF_EVAL_initialize(o.tag, &eval) != 0) {
    out.push_back(text("gco id %d: no NX evaluator%s%s", id, "", ""));
    return;
  }
  double limits[2] = {0, 0};
  UF_EVAL_ask_limits(eval, limits);
  constexpr int samples = 9;
  double params[samples], points[3 * samples];
  // The parameters are k/8, so 0, 0.125 and so on up to exactly 1. The end check below relies on
  // the first and last samples being the curve's ends.
  for (int k = 0; k < samples; ++k) params[k] = k / (samples - 1.0);
  int ok = 0;
  if (type == GCO_STRING)
    eval_string_at_params(&one, samples, params, 1, points);
  else
    ok = eval_gco_curve(&block, id, samples, params, 1, points);
  if (ok != 0) {
    out.push_back(text("gco id %d: GCO curve not evaluated%s%s", id, "", ""));
    UF_EVAL_free(eval);
    return;
  }
  // This direction alone shows that the GCO samples lie on the NX curve, not that the NX curve
  // stops where they do.
  for (int k = 0; k < samples; ++k) {
    double t = 0, closest[3];
    UF_EVAL_evaluate_closest_point(eval, points + 3 * k, &t, closest);
    if (distance(points + 3 * k, closest) > tolerance)
      out.push_back(text("gco id %d: sample %s off the NX curve (closest %s)", id, point_text(points + 3 * k),
                         point_text(closest)));
  }
  // An NX line twice as long as the GCO one would pass the sample check, since each sample still
  // lies on it; comparing the ends catches that. Start is held against start, so an open curve
  // written in reverse is reported too.
  for (int e = 0; e < 2; ++e) {
    double end[3], derivative[3];
    UF_EVAL_evaluate(eval, 0, limits[e], end, derivative);
    // The last sample starts at points[24], three doubles for each of the eight before it.
    const double* want = points + (e == 0 ? 0 : 3 * (samples - 1));
    if (distance(want, end) > tolerance)
      out.push_back(text(e == 0 ? "gco id %d: start %s, NX start %s" : "gco id %d: end %s, NX end %s", id,
                         point_text(want), point_text(end)));
  }
  UF_EVAL_free(eval);
}

}  // namespace

int expected_type(const HEntity_definition& slot) {
  if (!slot.header || !slot.entity) return 0;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_POINT: return UF_point_type;
    case GCO_CONIC: return static_cast<const CONIC*>(slot.entity)->type == 'a' ? UF_circle_type : UF_conic_type;
    case GCO_STRING: {
      const STRING* s = static_cast<const STRING*>(slot.entity);
      if (s->nsections < 1) return 0;
      // Two points make a line; any other count is expected as a spline.
      return s->sections[s->nsections - 1].npoints == 2 ? UF_line_type : UF_spline_type;
    }
    case GCO_PCURVE: return UF_spline_type;
    default: return 0;
  }
}

int write_and_open(GCO_block_struct& block, const std::string& part, Result& r) {
  r = Result{};
  std::map<tag_t, std::size_t> rank_of;  // write-session tag -> rank in creation order
  std::string file;
  // Runs inside wr_gco_block_ug through the hook, while the tags that the leg stored in the slots
  // still belong to an open part.
  auto capture = [&]() {
    const tag_t work = UF_PART_ask_display_part();
    char name[257] = {};
    UF_PART_ask_part_name(work, name);
    file = name;
    tag_t object = NULL_TAG;
    std::size_t rank = 0;
    while (UF_OBJ_cycle_all(work, &object) == 0 && object != NULL_TAG) {
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0 && type == UF_drafting_entity_type &&
          subtype == UF_draft_note_subtype)
        r.written_note_rows[rank] = note_rows(object);
      // Objects of every type take a rank, from 0 up, so that the rank can index r.objects
      // directly: the third object cycled has rank 2 and is paired with r.objects[2].
      rank_of[object] = rank++;
    }
  };
  nx_before_close_hook = capture;
  r.leg_result = wr_gco_block_ug(part.c_str(), block);
  // The lambda refers to locals of this call, so the hook is cleared as soon as the leg returns.
  nx_before_close_hook = nullptr;
  // The name the session gave is preferred to the argument; the argument serves when the hook did
  // not run.
  r.file = file.empty() ? part : file;
  if (UF_is_initialized() != 1) UF_initialize();
  UF_PART_load_status_t load{};
  // The part is opened even after a leg that reported an error, so its objects can still be looked
  // at. If opening fails, -100 is returned while r.leg_result keeps the leg's own value.
  if (UF_PART_open(r.file.c_str(), &r.part, &load) != 0) {
    UF_PART_free_load_status(&load);
    return -100;
  }
  UF_PART_free_load_status(&load);
  tag_t object = NULL_TAG;
  // This cycle must take in the same objects as the one in capture. Leaving out a single object
  // here would shift every later rank and pair slots with the wrong objects.
  while (UF_OBJ_cycle_all(r.part, &object) == 0 && object != NULL_TAG) {
    Object o;
    o.tag = object;
    UF_OBJ_ask_type_and_subtype(object, &o.type, &o.subtype);
    UF_OBJ_disp_props_t props{};
    if (UF_OBJ_ask_display_properties(object, &props) == 0) {
      o.layer = props.layer;
      o.colour = props.color;
    }
    char name[UF_OBJ_NAME_LEN + 1] = {};
    if (UF_OBJ_ask_name(object, name) == 0) o.name = name;
    o.rows = note_rows(object);
    r.objects.push_back(o);
    ++r.type_counts[o.type];
  }
  for (int id = 0; id < block.num_ents; ++id) {
    const int tg = block.gco_data[id].tg_id;
    if (tg < 1) continue;
    const auto at = rank_of.find(static_cast<tag_t>(tg));
    // A tag that was not seen in the write session, or whose rank lies past the reopened objects,
    // leaves the slot out of by_slot, which compare then reports.
    if (at != rank_of.end() && at->second < r.objects.size()) r.by_slot[id] = r.objects[at->second];
  }
  return r.leg_result;
}

std::vector<std::string> compare(GCO_block_struct& block, const Result& r, double tolerance) {
  std::vector<std::string> out;
  for (int id = 0; id < block.num_ents; ++id) {
    const HEntity_definition& slot = block.gco_data[id];
    if (slot.tg_id < 1 || !slot.header) continue;
    const auto at = r.by_slot.find(id);
    if (at == r.by_slot.end()) {
      out.push_back(text("gco id %d: no NX object in the part%s%s", id, "", ""));
      continue;
    }
    const Object& o = at->second;
    const int want_type = expected_type(slot);
    // Kinds this fixture does not know yet are only looked for.
    if (want_type == 0) continue;
    if (o.type != want_type)
      out.push_back(text("gco id %d: NX type %s, expected %s", id, std::to_string(o.type), std::to_string(want_type)));
    const int layer = ug_work_layer_of(slot.header->layer_number);
    if (o.layer != layer)
      out.push_back(text("gco id %d: layer %s, expected %s", id, std::to_string(o.layer), std::to_string(layer)));
    int system = 0, value = 7;
    // The value is set to 7 again on failure, so the default does not depend on what the failed
    // call left in it.
    if (get_colour_attribute(block.gco_data, id, &system, &value) != 0) value = 7;
    if (o.colour != value)
      out.push_back(text("gco id %d: colour %s, expected %s", id, std::to_string(o.colour), std::to_string(value)));
    std::string name;
    // The returned string is released here with gco_free, so it is copied first and the blanks are
    // stripped from the copy. Without a tag, a slot with tg_id 57 expects "ENT57".
    if (char* tag = get_tag_attribute(block.gco_data, id)) {
      name = tag;
      gco_free(tag);
      strip_trailing_blanks(name);
    } else {
      name = "ENT" + std::to_string(slot.tg_id);
    }
    if (o.name != name) out.push_back(text("gco id %d: name '%s', expected '%s'", id, o.name, name));
    // Points are compared only when the kind is right, since the checks there ask NX for a point
    // or a curve according to the GCO kind.
    if (o.type == want_type) compare_points(block, id, o, tolerance, out);
  }
  return out;
}

std::vector<std::string> compare_notes(const Result& r) {
  std::vector<std::string> out;
  for (const auto& [rank, rows] : r.written_note_rows) {
    const std::string at = std::to_string(rank);
    if (rank >= r.objects.size() || r.objects[rank].type != UF_drafting_entity_type) {
      out.push_back("note of rank " + at + ": no note read back there");
      continue;
    }
    const std::vector<std::string>& got = r.objects[rank].rows;
    if (got.size() != rows.size())
      out.push_back("note of rank " + at + ": " + std::to_string(got.size()) + " lines read back, " +
                    std::to_string(rows.size()) + " written");
    // A wrong line count does not end the check: the lines both sides have are still compared. Two
    // written and three read back give the count message and at most two line messages.
    for (std::size_t k = 0; k < std::min(got.size(), rows.size()); ++k)
      if (got[k] != rows[k]) out.push_back("note of rank " + at + " line " + std::to_string(k) + ": '" + got[k] +
                                           "', written '" + rows[k] + "'");
  }
  return out;
}

void close(Result& r) {
  // Clearing the tag makes a second call do nothing. compare needs the part open, as its point
  // check asks NX about the objects' tags.
  if (r.part != NULL_TAG) UF_PART_close(r.part, 1, 1);
  r.part = NULL_TAG;
}

}  // namespace nxrt
