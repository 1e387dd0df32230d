// Labels and GD&T symbols, the text-above-leader setting and the view count
// of a drawing (uf_drafting_labels.h).
//
// A label or symbol keeps, after the common two properties:
//   2 t   its lines, each ended by a line feed
//   3 r9  origin, model position, the association point of its record
//   4 i5  leader attach type, association type, association modifier,
//         then a label's text-above-leader setting and weld flag (1 a
//         weld symbol, else 0), a symbol's leader type and frame corner
//   5 l2  the associated object and view (0 none)
//   6 i100, 7 r70, 8 t, 9 t  the part's drafting preferences at creation
#include "platform/nxopen/api/uf_drafting_labels.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_labels.h"
#include "platform/store/store_checks.h"

namespace {

// Property positions; both make and nx_compose_gdt_symbol list the properties in this order, and
// nx_check_label requires exactly l_count of them.
enum { l_lines = 2, l_reals = 3, l_ints = 4, l_links = 5, l_mpi = 6, l_mpr = 7, l_radius = 8, l_diameter = 9,
       l_count = 10 };
// Offsets of three points packed into the nine numbers of l_reals, each three long.
enum { r_origin = 0, r_model = 3, r_assoc = 6, r_count = 9 };
// i_first and i_second change meaning with the object's type, so test the type before reading
// them.
enum { i_attach = 0, i_assoc_type, i_modifier, i_first, i_second, i_count };
// n_text counts the closing null, so a radius or diameter text holds at most 26 characters.
enum { n_mpi = 100, n_mpr = 70, n_text = 27, most_lines = 100 };
constexpr std::size_t longest_line = 132;
// Among the real preferences: arrowhead size and included angle.
enum { arrow_size_at = 5, arrow_angle_at = 27 };
constexpr int last_frame_corner = 4;

// A line feed is refused along with the other control characters because it separates lines in the
// stored text; one inside a line would split it in two. The scan stops at the first null, so
// callers with a std::string look for nulls themselves.
bool line_ok(const char* line) {
  const std::size_t n = std::strlen(line);
  if (n > longest_line) return false;
  for (std::size_t c = 0; c < n; ++c)
    if (static_cast<unsigned char>(line[c]) < 32) return false;
  return true;
}

// The object record checked against the part: 0 with the store tags of the
// associated object and view (0 none), or the status.
int record_links(const Nx_part& part, int attach, const UF_DRF_object_t& record, int& object, int& view) {
  object = view = 0;
  if (record.object_assoc_type != 0 && record.object_assoc_type != UF_DRF_assoc_view_position)
    return UF_ERR_BAD_VALUE;
  if (!store_finite(record.assoc_dwg_pos, 3)) return UF_ERR_BAD_VALUE;
  // The object tag is looked at only for an object-attached leader; with a screen-attached one it
  // is ignored and the link stays 0. The view tag is checked in both cases.
  if (attach == UF_DRF_leader_attach_object) {
    Nx_part* owner;
    if (int s = nx_find(record.object_tag, owner, object)) return s;
    // The links are numbers local to one part's store, so an object from another part could not be
    // named by them.
    if (owner != &part) return UF_ERR_BAD_TAG;
  }
  if (record.object_view_tag != NULL_TAG) {
    Nx_part* owner;
    if (int s = nx_find_kind(record.object_view_tag, nx_view, owner, view)) return s;
    if (owner != &part) return UF_ERR_BAD_TAG;
  } else if (record.object_assoc_type == UF_DRF_assoc_view_position) {
    return UF_ERR_BAD_VALUE;  // a position in a view needs the view
  }
  return 0;
}

// Shared by the label, weld symbol and GD&T creators. Everything is checked and the preferences
// are read before nx_add, so a failure up to then leaves the part without a new object. The
// meaning of first and second depends on kind, and the callers answer for their ranges.
int make(const char* routine, Nx_kind kind, int num_lines, char* const lines[], const double origin[3],
         int attach, const UF_DRF_object_t* record, const double model_pos[3], int first, int second,
         tag_t* made) {
  if (made) *made = NULL_TAG;
  if (int s = nx_enter(routine)) return s;
  if (!lines || !origin || !record || !model_pos || !made) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (num_lines < 1 || num_lines > most_lines) return UF_ERR_BAD_VALUE;
  if (attach != UF_DRF_leader_attach_object && attach != UF_DRF_leader_attach_screen) return UF_ERR_BAD_VALUE;
  if (!store_finite(origin, 3) || !store_finite(model_pos, 3)) return UF_ERR_BAD_VALUE;
  // Each line gets its own line feed, the last one too: "A" and "B" become "A\nB\n".
  // nx_check_label refuses a text without that ending.
  std::string text;
  for (int k = 0; k < num_lines; ++k) {
    if (!lines[k]) return UF_ERR_NULL_ARGUMENT;
    if (!line_ok(lines[k])) return UF_ERR_BAD_VALUE;
    text += lines[k];
    text += '\n';
  }
  int object = 0, view = 0;
  if (int s = record_links(*part, attach, *record, object, view)) return s;
  int mpi[n_mpi];
  double mpr[n_mpr];
  char radius[n_text], diameter[n_text];
  // A copy of the preferences goes into the object, so later changes to the part's settings do not
  // alter what nx_label_preferences or the arrow size report for it.
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  const double reals[r_count] = {origin[0],    origin[1],    origin[2],
                                 model_pos[0], model_pos[1], model_pos[2],
                                 record->assoc_dwg_pos[0], record->assoc_dwg_pos[1], record->assoc_dwg_pos[2]};
  Store_object o;
  o.type = kind;
  o.properties = {nx_new_display(*part, kind),
                  nx_text(""),
                  nx_text(std::move(text)),
                  nx_reals(reals, r_count),
                  nx_ints({attach, record->object_assoc_type, record->object_assoc_modifier, first, second}),
                  nx_links({object, view}),
                  nx_ints(std::vector<int>(mpi, mpi + n_mpi)),
                  nx_reals(mpr, n_mpr),
                  nx_text(radius),
                  nx_text(diameter)};
  const tag_t tag = nx_add(*part, std::move(o));  // in drawing state, on the current sheet
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *made = tag;
  return 0;
}

// The live store object a link names, or null (0, or an object gone).
const Store_object* linked(const Nx_part& part, int link) { return link ? store_find(part.store, link) : nullptr; }

// Cuts a longer text to 26 bytes and always ends it with a null; out must have room for n_text
// characters.
void put_text(const std::string& text, char out[n_text]) {
  const std::size_t n = text.size() < n_text - 1 ? text.size() : n_text - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Builds a nested structure in many separate blocks. At each step the pointers and counts are left
// so that UF_DRF_free_label_info can release exactly what exists so far.
int hand_out_info(const Nx_part& part, const Store_object& o, UF_DRF_label_info_t** info) {
  Nx_label_parts parts;
  nx_label_parts(o, parts);
  const auto& n = o.properties[l_ints].ints;
  const auto& links = o.properties[l_links].ints;
  auto* out = static_cast<UF_DRF_label_info_t*>(nx_hand_out(sizeof(UF_DRF_label_info_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  // Null pointers and zero counts tell the free routine that nothing hangs below yet.
  std::memset(out, 0, sizeof *out);
  *info = out;  // freed with what it holds on any failure below
  auto fail = [&] {
    UF_DRF_free_label_info(info);
    return UF_ERR_BAD_VALUE;
  };
  out->text = static_cast<char**>(nx_hand_out(parts.lines.size() * sizeof(char*)));
  if (!out->text) return fail();
  for (std::size_t k = 0; k < parts.lines.size(); ++k) {
    out->text[k] = nx_hand_out_text(parts.lines[k]);
    if (!out->text[k]) return fail();
    // The pointer array itself is not cleared, so the count grows only after a line is filled. If
    // the third line fails, num_lines is 2 and just the first two are freed.
    out->num_lines = static_cast<int>(k) + 1;
  }
  std::memcpy(out->origin, parts.origin, sizeof out->origin);
  std::memcpy(out->model_pos, parts.model, sizeof out->model_pos);
  // The fields belonging to the other kind keep the zero from the memset.
  if (o.type == nx_label) {
    out->text_above_leader = n[i_first];
  } else {
    out->leader_type = n[i_first];
    out->frame_corner = n[i_second];
  }
  // A GD&T symbol without a leader ends here, with no leaders and no arrows.
  if (!parts.leader) return 0;
  out->leaders = static_cast<UF_DRF_leader_t*>(nx_hand_out(sizeof(UF_DRF_leader_t)));
  if (!out->leaders) return fail();
  // Cleared before num_leaders becomes 1, since from then on the free routine reads this leader's
  // pointers.
  std::memset(out->leaders, 0, sizeof(UF_DRF_leader_t));
  out->num_leaders = 1;
  UF_DRF_leader_t& leader = out->leaders[0];
  leader.attach_type = n[i_attach];
  leader.segment_lists = static_cast<UF_DRF_segment_list_t*>(nx_hand_out(sizeof(UF_DRF_segment_list_t)));
  if (!leader.segment_lists) return fail();
  // Set to no segments and a null pointer before being counted, so a failure to get the points
  // does not leave an unset pointer to be freed.
  leader.segment_lists[0] = {0, nullptr};
  leader.num_segment_lists = 1;
  double* points = static_cast<double*>(nx_hand_out(6 * sizeof(double)));
  if (!points) return fail();
  // One segment of six numbers: the arrow end at the model position first, then the symbol's
  // origin.
  for (int q = 0; q < 3; ++q) {
    points[q] = parts.model[q];
    points[3 + q] = parts.origin[q];
  }
  leader.segment_lists[0] = {1, points};
  const Store_object* object = linked(part, links[0]);
  // The object may have been removed since the label was made. The leader is still reported then,
  // only without an associated object.
  if (n[i_attach] == UF_DRF_leader_attach_object && object) {
    leader.assoc_objects = static_cast<UF_DRF_object_t*>(nx_hand_out(sizeof(UF_DRF_object_t)));
    if (!leader.assoc_objects) return fail();
    UF_DRF_object_t& r = leader.assoc_objects[0];
    UF_DRF_init_object_structure(&r);
    r.object_tag = nx_session_tag(part, links[0]);
    // A view that is gone or was never given is reported as NULL_TAG, while the object is still
    // reported.
    r.object_view_tag = linked(part, links[1]) ? nx_session_tag(part, links[1]) : NULL_TAG;
    r.object_assoc_type = n[i_assoc_type];
    r.object_assoc_modifier = n[i_modifier];
    std::memcpy(r.assoc_dwg_pos, o.properties[l_reals].reals.data() + r_assoc, sizeof r.assoc_dwg_pos);
    leader.num_assoc_objects = 1;
  }
  out->arrows = static_cast<UF_DRF_leader_arrow_t*>(nx_hand_out(sizeof(UF_DRF_leader_arrow_t)));
  if (!out->arrows) return fail();
  out->num_arrows = 1;
  UF_DRF_leader_arrow_t& arrow = out->arrows[0];
  arrow.arrow_type = 1;
  arrow.filled = 1;
  arrow.point[0] = parts.model[0];
  arrow.point[1] = parts.model[1];
  // The direction from the origin towards the model position in the xy plane, in radians. Origin
  // (2, 1) and model (5, 4) give atan2(3, 3), about 0.785.
  arrow.angle = std::atan2(parts.model[1] - parts.origin[1], parts.model[0] - parts.origin[0]);
  arrow.size = parts.arrow_size;
  return 0;
}

// The kind must match exactly, so a label's tag is refused by the GD&T query and the other way
// round. After the null test, *info is null unless the whole structure was built.
int ask_info(const char* routine, Nx_kind kind, tag_t tag, UF_DRF_label_info_t** info) {
  if (int s = nx_enter(routine)) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(tag, kind, part, local)) return s;
  return hand_out_info(*part, *store_find(part->store, local), info);
}

}  // namespace

bool nx_is_label_kind(int kind) { return kind == nx_label || kind == nx_gdt_symbol; }

// Accepts both kinds, so it finds the object first and tests its type afterwards, where
// nx_find_kind would admit just one.
int nx_find_label(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return nx_is_label_kind(store_find(part->store, local)->type) ? 0 : UF_ERR_WRONG_CLASS;
}

// Any failure of the lookup, such as a tag that names nothing, counts as no.
bool nx_is_label_tag(tag_t tag) {
  Nx_part* part;
  int local;
  return nx_find_label(tag, part, local) == 0;
}

// Unpacks a stored object for the code that reports it. out.object is written only for an
// object-attached leader, so pass a fresh structure; a reused one would keep its earlier object.
void nx_label_parts(const Store_object& o, Nx_label_parts& out) {
  const auto& r = o.properties[l_reals].reals;
  const auto& n = o.properties[l_ints].ints;
  for (int q = 0; q < 3; ++q) {
    out.origin[q] = r[static_cast<std::size_t>(r_origin + q)];
    out.model[q] = r[static_cast<std::size_t>(r_model + q)];
  }
  // The type is tested first because a label's i_first holds its text-above-leader setting, which
  // could equal UF_DRF_with_leader by chance.
  out.leader = o.type == nx_label || n[i_first] == UF_DRF_with_leader;
  out.arrow_size = o.properties[l_mpr].reals[arrow_size_at];
  out.arrow_angle = o.properties[l_mpr].reals[arrow_angle_at];
  out.lines = nx_text_lines(o.properties[l_lines].text);
  if (n[i_attach] == UF_DRF_leader_attach_object) out.object = o.properties[l_links].ints[0];
  out.view = o.properties[l_links].ints[1];
  for (int q = 0; q < 3; ++q) out.assoc[q] = r[static_cast<std::size_t>(r_assoc + q)];
}

// Tests a stored object on its own, without the arguments it was made from. The list sizes are
// tested before the elements are indexed, so that order must be kept.
int nx_check_label(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != l_count) return UF_ERR_BAD_VALUE;
  const std::string& text = p[l_lines].text;
  // The closing line feed also rules out an object with no lines at all.
  if (text.empty() || text.back() != '\n') return UF_ERR_BAD_VALUE;
  const std::vector<std::string> lines = nx_text_lines(text);
  if (lines.size() > most_lines) return UF_ERR_BAD_VALUE;
  // line_ok measures with strlen and would pass over whatever follows an embedded null, so nulls
  // are looked for first.
  for (const std::string& line : lines)
    if (line.find('\0') != std::string::npos || !line_ok(line.c_str())) return UF_ERR_BAD_VALUE;
  const auto& r = p[l_reals].reals;
  const auto& n = p[l_ints].ints;
  if (r.size() != r_count || !store_finite(r.data(), r.size()) || n.size() != i_count ||
      p[l_links].ints.size() != 2 || p[l_mpi].ints.size() != n_mpi || p[l_mpr].reals.size() != n_mpr ||
      !store_finite(p[l_mpr].reals.data(), n_mpr) || p[l_radius].text.size() >= n_text ||
      p[l_diameter].text.size() >= n_text)
    return UF_ERR_BAD_VALUE;
  if (n[i_attach] != UF_DRF_leader_attach_object && n[i_attach] != UF_DRF_leader_attach_screen)
    return UF_ERR_BAD_VALUE;
  if (n[i_assoc_type] != 0 && n[i_assoc_type] != UF_DRF_assoc_view_position) return UF_ERR_BAD_VALUE;
  // For a label i_second is the weld flag, so just 0 and 1 pass; for a symbol it is the frame
  // corner, 0 to 4.
  if (o.type == nx_label) {
    if (n[i_first] < 0 || n[i_first] > UF_DRF_most_text_above_leader || n[i_second] < 0 || n[i_second] > 1)
      return UF_ERR_BAD_VALUE;
  } else if ((n[i_first] != UF_DRF_no_leader && n[i_first] != UF_DRF_with_leader) || n[i_second] < 0 ||
             n[i_second] > last_frame_corner) {
    return UF_ERR_BAD_VALUE;
  }
  // The object may since have gone; a view link names a view.
  const int view = p[l_links].ints[1];
  // A link whose object is no longer in the store passes; one that now leads to something other
  // than a view does not.
  if (view) {
    const Store_object* v = store_find(store, view);
    if (v && v->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  if (!(p[l_mpr].reals[arrow_size_at] >= 0)) return UF_ERR_BAD_VALUE;
  return 0;
}

// The setting belongs to the work part and is read when a label is created. Existing labels hold
// their own copy and do not change.
int UF_DRF_set_text_above_leader(int option) {
  if (int s = nx_enter("UF_DRF_set_text_above_leader")) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (option < 0 || option > UF_DRF_most_text_above_leader) return UF_ERR_BAD_VALUE;
  part->drafting.text_above_leader = option;
  return 0;
}

int UF_DRF_ask_text_above_leader(int* option) {
  if (int s = nx_enter("UF_DRF_ask_text_above_leader")) return s;
  if (!option) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  *option = part->drafting.text_above_leader;
  return 0;
}

int UF_DRF_create_label(int num_lines, char* const lines[], const double origin[3], int leader_attach_type,
                        const UF_DRF_object_t* object, const double model_pos[3], tag_t* label) {
  // Read before make has run its checks, so the part may be null here; 0 then stands in, and make
  // returns an error without using it.
  const Nx_part* part = nx_work();
  const int above = part ? part->drafting.text_above_leader : 0;
  return make("UF_DRF_create_label", nx_label, num_lines, lines, origin, leader_attach_type, object, model_pos,
              above, 0, label);
}

// Makes an ordinary nx_label with the weld flag set to 1. UF_DRF_ask_label_info therefore answers
// for it too, and UF_DRF_ask_weld_symbol tells it apart by the flag.
int nx_create_weld_symbol(int num_lines, char* const lines[], const double origin[3], int leader_attach_type,
                          const UF_DRF_object_t* object, const double model_pos[3], tag_t* weld) {
  const Nx_part* part = nx_work();
  const int above = part ? part->drafting.text_above_leader : 0;
  return make("nx_create_weld_symbol", nx_label, num_lines, lines, origin, leader_attach_type, object, model_pos,
              above, 1, weld);
}

int UF_DRF_create_gdt_symbol(int num_lines, char* const lines[], const double origin[3], int leader_type,
                             int leader_attach_type, const UF_DRF_object_t* object, const double model_pos[3],
                             int frame_corner, tag_t* symbol) {
  // make does not test these two values, so they are tested here. nx_enter still runs first, so
  // that its status takes precedence over UF_ERR_BAD_VALUE.
  if ((leader_type != UF_DRF_no_leader && leader_type != UF_DRF_with_leader) || frame_corner < 0 ||
      frame_corner > last_frame_corner) {
    if (int s = nx_enter("UF_DRF_create_gdt_symbol")) return s;
    if (symbol) *symbol = NULL_TAG;
    return UF_ERR_BAD_VALUE;
  }
  return make("UF_DRF_create_gdt_symbol", nx_gdt_symbol, num_lines, lines, origin, leader_attach_type, object,
              model_pos, leader_type, frame_corner, symbol);
}

// Adds a symbol to the given part rather than the work part and returns its store number instead
// of a tag. It has no leader and no links, and its model position is simply the origin. local
// stays 0 if a check fails.
int nx_compose_gdt_symbol(Nx_part& part, const std::vector<std::string>& lines, const double origin[3], int& local) {
  local = 0;
  if (lines.empty() || lines.size() > most_lines || !store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  std::string text;
  for (const std::string& line : lines) {
    if (line.find('\0') != std::string::npos || !line_ok(line.c_str())) return UF_ERR_BAD_VALUE;
    text += line;
    text += '\n';
  }
  int mpi[n_mpi];
  double mpr[n_mpr];
  char radius[n_text], diameter[n_text];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  const double reals[r_count] = {origin[0], origin[1], origin[2], origin[0], origin[1], origin[2], 0, 0, 0};
  Store_object o;
  o.type = nx_gdt_symbol;
  o.properties = {nx_new_display(part, nx_gdt_symbol),
                  nx_text(""),
                  nx_text(std::move(text)),
                  nx_reals(reals, r_count),
                  nx_ints({UF_DRF_leader_attach_screen, 0, 0, UF_DRF_no_leader, 0}),
                  nx_links({0, 0}),
                  nx_ints(std::vector<int>(mpi, mpi + n_mpi)),
                  nx_reals(mpr, n_mpr),
                  nx_text(radius),
                  nx_text(diameter)};
  const tag_t tag = nx_add(part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  Nx_part* owner;
  // nx_add gives a session tag; this turns it into the number local to the part's store.
  return nx_find(tag, owner, local);
}

// Replaces the text alone; the origin, links and the preferences kept at creation stay as they
// were. All lines are checked before anything is changed.
int nx_set_gdt_symbol_lines(Nx_part& part, int local, const std::vector<std::string>& lines) {
  const Store_object* found = store_find(part.store, local);
  if (!found || found->type != nx_gdt_symbol) return UF_ERR_WRONG_CLASS;
  if (lines.empty() || lines.size() > most_lines) return UF_ERR_BAD_VALUE;
  std::string text;
  for (const std::string& line : lines) {
    if (line.find('\0') != std::string::npos || !line_ok(line.c_str())) return UF_ERR_BAD_VALUE;
    text += line;
    text += '\n';
  }
  // Setting the same text again succeeds without replacing the object or marking the part as
  // modified.
  if (found->properties[l_lines].text == text) return 0;
  // found points at the store's own object, so the edit is made on a copy and handed over through
  // nx_replace.
  Store_object o = *found;
  o.properties[l_lines] = nx_text(std::move(text));
  nx_replace(part, local, std::move(o));
  part.modified = true;
  return 0;
}

int UF_DRF_ask_label_info(tag_t label, UF_DRF_label_info_t** info) {
  return ask_info("UF_DRF_ask_label_info", nx_label, label, info);
}

int UF_DRF_ask_gdt_symbol_info(tag_t symbol, UF_DRF_label_info_t** info) {
  return ask_info("UF_DRF_ask_gdt_symbol_info", nx_gdt_symbol, symbol, info);
}

// Also takes a half-built structure from hand_out_info: each loop tests its array pointer and runs
// to the count reached so far. *info ends as null, so a second call with the same variable just
// returns 0.
int UF_DRF_free_label_info(UF_DRF_label_info_t** info) {
  if (!info) return UF_ERR_NULL_ARGUMENT;
  UF_DRF_label_info_t* i = *info;
  if (!i) return 0;
  // What an array points to is freed before the array itself; the other order would read freed
  // memory. The same holds for the segment lists and leaders below.
  for (int k = 0; i->text && k < i->num_lines; ++k) UF_free(i->text[k]);
  UF_free(i->text);
  for (int l = 0; i->leaders && l < i->num_leaders; ++l) {
    UF_DRF_leader_t& leader = i->leaders[l];
    for (int s = 0; leader.segment_lists && s < leader.num_segment_lists; ++s) UF_free(leader.segment_lists[s].points);
    UF_free(leader.segment_lists);
    UF_free(leader.assoc_objects);
  }
  UF_free(i->leaders);
  UF_free(i->arrows);
  UF_free(i);
  *info = nullptr;
  return 0;
}

int UF_DRF_free_gdtsymbol(UF_DRF_label_info_t** info) { return UF_DRF_free_label_info(info); }

// Answers for labels and GD&T symbols alike, with one entry holding all the lines. Once the
// arguments are accepted, a failure leaves *count at 0.
int nx_label_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info) {
  if (int s = nx_enter("UF_DRF_ask_draft_aid_text_info")) return s;
  if (!count || !info) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_label(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  Nx_label_parts parts;
  nx_label_parts(o, parts);
  auto* out = static_cast<UF_DRF_draft_aid_text_info_t*>(nx_hand_out(sizeof(UF_DRF_draft_aid_text_info_t)));
  char** text = static_cast<char**>(nx_hand_out(parts.lines.size() * sizeof(char*)));
  if (!out || !text) {
    UF_free(out);
    UF_free(text);
    return UF_ERR_BAD_VALUE;
  }
  out->text_type = 1;
  out->num_lines = 0;
  out->text = text;
  std::memcpy(out->origin, parts.origin, sizeof out->origin);
  // Font and size come from the preferences kept in the object at its creation, not from the
  // part's present ones.
  out->text_font = o.properties[l_mpi].ints[88];
  out->size = o.properties[l_mpr].reals[44];
  *count = 1;
  *info = out;
  // The count and pointer are already handed over and num_lines grows line by line, so a failure
  // midway can be cleaned up with the ordinary free routine.
  for (std::size_t k = 0; k < parts.lines.size(); ++k) {
    text[k] = nx_hand_out_text(parts.lines[k]);
    if (!text[k]) {
      // *count must still be 1 for this call, since it tells the routine how many entries to free;
      // it is zeroed only afterwards.
      UF_DRF_free_text(*count, info);
      *count = 0;
      return UF_ERR_BAD_VALUE;
    }
    out->num_lines = static_cast<int>(k) + 1;
  }
  return 0;
}

int nx_label_origin(tag_t object, double origin[3]) {
  if (int s = nx_enter("UF_DRF_ask_origin")) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_label(object, part, local)) return s;
  const auto& r = store_find(part->store, local)->properties[l_reals].reals;
  for (int q = 0; q < 3; ++q) origin[q] = r[static_cast<std::size_t>(r_origin + q)];
  return 0;
}

// The array bounds in the parameters are not enforced by the language: the caller must supply room
// for 100 ints, 70 doubles and two texts of 27 characters, all of which may be written.
int nx_label_preferences(tag_t object, int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]) {
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_label(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  std::memcpy(mpi, o.properties[l_mpi].ints.data(), n_mpi * sizeof(int));
  std::memcpy(mpr, o.properties[l_mpr].reals.data(), n_mpr * sizeof(double));
  put_text(o.properties[l_radius].text, radius_val);
  put_text(o.properties[l_diameter].text, diameter_val);
  return 0;
}

int UF_DRF_ask_weld_symbol(tag_t label, UF_DRF_label_info_t** weld) {
  if (int s = nx_enter("UF_DRF_ask_weld_symbol")) return s;
  if (!weld) return UF_ERR_NULL_ARGUMENT;
  *weld = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(label, nx_label, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  // A plain label is of the right kind but has the flag at 0, so it gets this status of its own
  // and *weld stays null.
  if (!o || o->properties[l_ints].ints[i_second] != 1) return UF_DRF_NOT_A_WELD_SYMBOL;
  return hand_out_info(*part, *o, weld);
}

int UF_DRF_free_label(UF_DRF_label_info_t** label) { return UF_DRF_free_label_info(label); }
