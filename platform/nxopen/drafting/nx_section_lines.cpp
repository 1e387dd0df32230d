// Section lines of section views and kanji notes (uf_read_views.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// The properties of a section line.
enum { sl_parent = 2, sl_views = 3, sl_segments = 4, sl_ints = 5, sl_reals = 6 };
// Counts up to direction at 2 to 4, point at 5 to 7 and 8 reals in all; the initialisers of the
// reals below follow this order.
enum { sr_length = 0, sr_angle, sr_direction, sr_point = sr_direction + 3, sr_count = sr_point + 3 };
enum { v_matrix = 2, v_centre = 3 };  // view

// A simple line: the cut reaches this far either side of its position,
// an arrow segment this far across (model units); the arrows of a new line
// (chosen, as the drafting defaults' arrow size and angle).
constexpr double cut_half_length = 50, arrow_segment_length = 10;
constexpr int default_arrow_style = 1;
constexpr double default_arrow_length = 3, default_arrow_angle = 30;

// Both ends belong to the range.
bool in(int v, int low, int high) { return v >= low && v <= high; }

// No null test: for tags already looked up or taken from a live object's links.
const Store_object& object_at(const Nx_part& part, int local) { return *store_find(part.store, local); }

// Finds the view's data among the objects that use the view. True only for a member view of a
// drawing; drawing and section are set as soon as the data is found, even if the answer is then
// false.
bool member_view(const Store& store, int view, int& drawing, bool& section) {
  const Store_object* v = store_find(store, view);
  if (!v || v->type != nx_view) return false;
  for (int user : store_users(store, view)) {
    const Store_object& d = *store_find(store, user);
    // Users can be objects of other types or link to the view in another role, so the type and the
    // first link are both checked; the second link is the drawing.
    if (d.type != nx_view_data || d.properties[vd_links].ints[0] != view) continue;
    drawing = d.properties[vd_links].ints[1];
    section = d.properties[vd_ints].ints[vi_section] == 1;
    return d.properties[vd_ints].ints[vi_member] > 0;
  }
  return false;
}

// Shared by creation and by the check of stored objects, so both accept the same values: style 1
// to 3, a finite length above 0, and an angle strictly between 0 and 180. Infinite and NaN values
// fail.
int check_display(int style, double length, double angle) {
  if (!in(style, 1, 3)) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(length) || !(length > 0)) return UF_ERR_BAD_VALUE;
  return std::isfinite(angle) && angle > 0 && angle < 180 ? 0 : UF_ERR_BAD_VALUE;
}

// Adds a section line object and makes it and its segments view dependent
// in the parent view: 0 or the status (nothing added then).
int add_sxline(Nx_part& part, int type, int parent, const std::vector<int>& views, const std::vector<int>& curves,
               const std::vector<int>& kinds, const double reals[sr_count], tag_t* made = nullptr) {
  Store_object o;
  o.type = nx_section_line;
  // The order must match the sl_ indices: display and name at 0 and 1, then parent, views,
  // segments, ints and reals at 2 to 6.
  o.properties = {nx_new_display(part, nx_section_line), nx_text(""), nx_links({parent}), nx_links(views),
                  nx_links(curves), nx_ints(kinds), nx_reals(reals, sr_count)};
  // Sets the type whatever the caller put there; nx_make_simple_sxline leaves a 0 in that place.
  o.properties[sl_ints].ints[0] = type;
  const tag_t tag = nx_add(part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int local = part.locals.at(tag);
  int status = 0;
  // After the first failure the remaining curves are skipped and that status is kept.
  for (int curve : curves)
    if (!status) status = nx_make_view_dependent(part, parent, curve);
  if (!status) status = nx_make_view_dependent(part, parent, local);
  if (status) {
    // Only the section line is removed. The curves are left to the caller: nx_make_simple_sxline
    // made them and removes them, while those given to nx_create_sxline existed before.
    nx_remove(part, local);
    return status;
  }
  if (made) *made = tag;
  return 0;
}

// A live section line: 0 with its part and store tag.
int enter_sxline(const char* routine, tag_t sxline, Nx_part*& part, int& local) {
  // Callers test their output pointers after this, so a bad tag is reported before a null pointer.
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(sxline, nx_section_line, part, local);
}

// The common body of the four typed queries. Asking a stepped line through the simple query, for
// example, gives UF_ERR_WRONG_CLASS with data untouched.
int ask_data(const char* routine, tag_t sxline, int type, UF_DRAW_sxline_data_t* data) {
  Nx_part* part;
  int local;
  if (int s = enter_sxline(routine, sxline, part, local)) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = object_at(*part, local);
  if (o.properties[sl_ints].ints[0] != type) return UF_ERR_WRONG_CLASS;
  const auto& views = o.properties[sl_views].ints;
  tag_t* out = nullptr;
  if (!views.empty()) {
    // The array is handed out to the caller. It is allocated before data is written, so a failed
    // allocation leaves the structure as it was.
    out = static_cast<tag_t*>(nx_hand_out(views.size() * sizeof(tag_t)));
    if (!out) return UF_ERR_BAD_VALUE;
    for (std::size_t k = 0; k < views.size(); ++k) out[k] = nx_session_tag(*part, views[k]);
  }
  const auto& r = o.properties[sl_reals].reals;
  data->parent_view = nx_session_tag(*part, o.properties[sl_parent].ints[0]);
  std::copy_n(r.begin() + sr_direction, 3, data->arrow_direction);
  // Zeros unless the line is a revolved one, as the creating functions store no other point for
  // the rest.
  std::copy_n(r.begin() + sr_point, 3, data->rotation_point);
  data->num_sxviews = static_cast<int>(views.size());
  data->sxviews = out;
  data->num_segments = static_cast<int>(o.properties[sl_segments].ints.size());
  return 0;
}

}  // namespace

// Builds three model lines (arrow, cut, arrow) from sheet coordinates and adds a section line over
// them. On failure the lines made so far are removed again.
int nx_make_simple_sxline(Nx_part& part, int parent_view, int section_view, const double position[2],
                          const double line_direction[2], const double arrow_direction[2]) {
  // The references into the stored view are read only in the first loop below, before nx_add
  // changes the store.
  const Store_object& pv = object_at(part, parent_view);
  const double* m = pv.properties[v_matrix].reals.data();
  const double* c = pv.properties[v_centre].reals.data();
  const Store_object data = nx_view_data_copy(part, parent_view);
  const auto& r = data.properties[vd_reals].reals;
  // The sheet position in the parent view's model space, through its
  // reference point and drawing scale; the sheet directions likewise.
  const double a = (position[0] - r[vr_ref_x]) / r[vr_scale], b = (position[1] - r[vr_ref_y]) / r[vr_scale];
  double at[3], along[3], across[3];
  // The matrix holds the view's x axis in its first three reals and its y axis in the next three.
  // With the reference point at (10, 10) and scale 2, the sheet position (30, 20) gives a = 10 and
  // b = 5: ten units along x and five along y from the view's centre.
  for (int q = 0; q < 3; ++q) {
    at[q] = c[q] + a * m[q] + b * m[3 + q];
    // Directions are turned but not divided by the scale, so for unit directions the segment
    // lengths are true model units.
    along[q] = line_direction[0] * m[q] + line_direction[1] * m[3 + q];
    across[q] = arrow_direction[0] * m[q] + arrow_direction[1] * m[3 + q];
  }
  double ends[2][3];
  for (int q = 0; q < 3; ++q) {
    ends[0][q] = at[q] - cut_half_length * along[q];
    ends[1][q] = at[q] + cut_half_length * along[q];
  }
  // The arrow segments run from out across the line onto the cut's ends.
  double lines[3][6];
  // For a position at the model origin, the line along x and the arrows along y, the segments run
  // (-50, 10) to (-50, 0), then (-50, 0) to (50, 0), then (50, 10) to (50, 0). Each arrow segment
  // thus shares an end with the cut.
  for (int q = 0; q < 3; ++q) {
    lines[0][q] = ends[0][q] + arrow_segment_length * across[q];
    lines[0][3 + q] = ends[0][q];
    lines[1][q] = ends[0][q];
    lines[1][3 + q] = ends[1][q];
    lines[2][q] = ends[1][q] + arrow_segment_length * across[q];
    lines[2][3 + q] = ends[1][q];
  }
  std::vector<int> curves;
  for (const auto& l : lines) {
    Store_object o;
    o.type = nx_line;
    o.properties = {nx_new_display(part, nx_line), nx_text(""), nx_reals(l, 6)};
    const tag_t tag = nx_add(part, std::move(o));
    if (tag == NULL_TAG) {
      // Takes back the lines already added, so that a failure halfway leaves no stray curves in
      // the part.
      for (int made : curves) nx_remove(part, made);
      return UF_ERR_TAGS_USED_UP;
    }
    curves.push_back(part.locals.at(tag));
  }
  double reals[sr_count] = {default_arrow_length, default_arrow_angle, across[0], across[1], across[2], 0, 0, 0};
  // Type and arrow style first, then a pair of segment type and arrow flag for each curve, in the
  // order of the curves. The leading 0 is replaced by the type in add_sxline.
  const std::vector<int> kinds = {0, default_arrow_style, UF_DRAW_SXSEG_ARROW, 1, UF_DRAW_SXSEG_CUT, 0,
                                  UF_DRAW_SXSEG_ARROW, 1};
  if (int s = add_sxline(part, UF_DRAW_SIMPLE_SXLINE, parent_view, {section_view}, curves, kinds, reals)) {
    // The section line itself is already gone by now, so nothing links to these lines when they
    // are removed.
    for (int made : curves) nx_remove(part, made);
    return s;
  }
  return 0;
}

// Checks everything before it adds anything: the call at the end is the first to change the part.
// The sheet views and curves must all belong to the work part, and their order is kept in the
// stored links.
int nx_create_sxline(int type, tag_t parent_view, int n_sxviews, const tag_t sxviews[], int n_segments,
                     const tag_t curves[], const UF_DRAW_sxseg_info_t segments[], const double arrow_direction[3],
                     const UF_DRAW_sxline_display_t* display, const double rotation_point[3], tag_t* sxline) {
  if (int s = nx_enter("nx_create_sxline")) return s;
  if (!sxviews || !curves || !segments || !arrow_direction || !display || !sxline) return UF_ERR_NULL_ARGUMENT;
  *sxline = NULL_TAG;
  if (!in(type, 1, 4) || n_sxviews < 1 || n_segments < 1) return UF_ERR_BAD_VALUE;
  // The only type that needs the point; the others may pass null.
  if (type == UF_DRAW_REVOLVED_SXLINE && !rotation_point) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int parent;
  if (int s = nx_find_kind(parent_view, nx_view, part, parent)) return s;
  if (part != nx_work()) return UF_ERR_BAD_TAG;
  int drawing = 0;
  bool section = false;
  // The section flag is not looked at for the parent: it may be any member view, and its drawing
  // is the one the section views must share.
  if (!member_view(part->store, parent, drawing, section)) return UF_ERR_WRONG_CLASS;
  std::vector<int> views;
  for (int k = 0; k < n_sxviews; ++k) {
    Nx_part* owner;
    int view, on = 0;
    if (int s = nx_find_kind(sxviews[k], nx_view, owner, view)) return s;
    // The order matters: member_view fills in section and on, which the tests after it read. A
    // view must be a section view on the parent's drawing and not the parent itself.
    if (owner != part || !member_view(part->store, view, on, section) || !section || on != drawing || view == parent)
      return UF_ERR_WRONG_CLASS;
    if (std::find(views.begin(), views.end(), view) != views.end()) return UF_ERR_BAD_VALUE;
    views.push_back(view);
  }
  // Starts the stored ints with type and arrow style; the loop appends two per segment, so three
  // segments make eight, the size nx_check_section_line asks for.
  std::vector<int> locals, kinds = {type, display->arrow_style};
  for (int k = 0; k < n_segments; ++k) {
    Nx_part* owner;
    int curve;
    if (int s = nx_find(curves[k], owner, curve)) return s;
    const int kind = object_at(*owner, curve).type;
    if (owner != part || (kind != nx_line && kind != nx_arc)) return UF_ERR_WRONG_CLASS;
    // The same curve may not serve as two segments.
    if (std::find(locals.begin(), locals.end(), curve) != locals.end()) return UF_ERR_BAD_VALUE;
    if (!in(segments[k].segment_type, 1, 3) || !in(segments[k].arrow, 0, 1)) return UF_ERR_BAD_VALUE;
    locals.push_back(curve);
    kinds.push_back(segments[k].segment_type);
    kinds.push_back(segments[k].arrow);
  }
  if (int s = check_display(display->arrow_style, display->arrow_length, display->arrow_angle)) return s;
  const double zero[3] = {0, 0, 0};
  // A point given for another type is ignored and stored as zeros, so the stored reals are always
  // complete.
  const double* point = type == UF_DRAW_REVOLVED_SXLINE ? rotation_point : zero;
  double reals[sr_count] = {display->arrow_length, display->arrow_angle, arrow_direction[0], arrow_direction[1],
                            arrow_direction[2], point[0], point[1], point[2]};
  // A direction of practically no length points nowhere. Components are tested for being finite
  // first, so the length is taken only of real numbers.
  if (!store_finite(reals, sr_count) || std::hypot(arrow_direction[0], arrow_direction[1], arrow_direction[2]) < 1e-12)
    return UF_ERR_BAD_VALUE;
  // Segments view dependent elsewhere move into the parent view.
  return add_sxline(*part, type, parent, views, locals, kinds, reals, sxline);
}

int UF_DRAW_ask_sxline_display(tag_t sxline, UF_DRAW_sxline_display_t* display) {
  Nx_part* part;
  int local;
  if (int s = enter_sxline("UF_DRAW_ask_sxline_display", sxline, part, local)) return s;
  if (!display) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = object_at(*part, local);
  // The style lies among the ints, behind the type, while the length and angle lie among the
  // reals.
  display->arrow_style = o.properties[sl_ints].ints[1];
  display->arrow_length = o.properties[sl_reals].reals[sr_length];
  display->arrow_angle = o.properties[sl_reals].reals[sr_angle];
  return 0;
}

int UF_DRAW_ask_sxline_type(tag_t sxline, int* type) {
  Nx_part* part;
  int local;
  if (int s = enter_sxline("UF_DRAW_ask_sxline_type", sxline, part, local)) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  *type = object_at(*part, local).properties[sl_ints].ints[0];
  return 0;
}

int UF_DRAW_ask_simple_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data) {
  return ask_data("UF_DRAW_ask_simple_sxline", sxline, UF_DRAW_SIMPLE_SXLINE, data);
}

int UF_DRAW_ask_stepped_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data) {
  return ask_data("UF_DRAW_ask_stepped_sxline", sxline, UF_DRAW_STEPPED_SXLINE, data);
}

int UF_DRAW_ask_half_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data) {
  return ask_data("UF_DRAW_ask_half_sxline", sxline, UF_DRAW_HALF_SXLINE, data);
}

int UF_DRAW_ask_revolved_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data) {
  return ask_data("UF_DRAW_ask_revolved_sxline", sxline, UF_DRAW_REVOLVED_SXLINE, data);
}

int UF_DRAW_ask_sxline_sxseg(tag_t sxline, int segment, UF_DRAW_sxseg_info_t* info, tag_t* curve) {
  Nx_part* part;
  int local;
  if (int s = enter_sxline("UF_DRAW_ask_sxline_sxseg", sxline, part, local)) return s;
  if (!info || !curve) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = object_at(*part, local);
  const auto& segments = o.properties[sl_segments].ints;
  // Segments count from 0; the index is checked here because both the curve links and the int
  // pairs are read with it.
  if (segment < 0 || segment >= static_cast<int>(segments.size())) return UF_ERR_BAD_VALUE;
  const auto& n = o.properties[sl_ints].ints;
  // Skips type and style, then two ints per segment: segment 1 is read from places 4 and 5.
  info->segment_type = n[2 + 2 * static_cast<std::size_t>(segment)];
  info->arrow = n[3 + 2 * static_cast<std::size_t>(segment)];
  *curve = nx_session_tag(*part, segments[static_cast<std::size_t>(segment)]);
  return 0;
}

// Holds a stored section line to the rules nx_create_sxline applies to its arguments, taking links
// and list lengths as unverified. Each list's length is tested before its elements are read.
int nx_check_section_line(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[sl_parent].ints.size() != 1 || p[sl_views].ints.empty() || p[sl_segments].ints.empty())
    return UF_ERR_BAD_VALUE;
  int drawing = 0, on = 0;
  bool section = false;
  if (!member_view(store, p[sl_parent].ints[0], drawing, section)) return UF_ERR_WRONG_CLASS;
  for (int view : p[sl_views].ints)
    if (!member_view(store, view, on, section) || !section || on != drawing) return UF_ERR_WRONG_CLASS;
  // A link may lead to nothing here, so the object is tested before its type is read.
  for (int curve : p[sl_segments].ints) {
    const Store_object* c = store_find(store, curve);
    if (!c || (c->type != nx_line && c->type != nx_arc)) return UF_ERR_WRONG_CLASS;
  }
  const auto& n = p[sl_ints].ints;
  // This length keeps the pair loop below inside the list: with n segments it reads up to place 2n
  // + 1.
  if (n.size() != 2 + 2 * p[sl_segments].ints.size() || !in(n[0], 1, 4)) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 2; k < n.size(); k += 2)
    if (!in(n[k], 1, 3) || !in(n[k + 1], 0, 1)) return UF_ERR_BAD_VALUE;
  const auto& r = p[sl_reals].reals;
  // Tested before the direction, length and angle are picked out by index.
  if (r.size() != sr_count || !store_finite(r.data(), r.size())) return UF_ERR_BAD_VALUE;
  if (std::hypot(r[sr_direction], r[sr_direction + 1], r[sr_direction + 2]) < 1e-12) return UF_ERR_BAD_VALUE;
  return check_display(n[1], r[sr_length], r[sr_angle]);
}

// Kanji notes.

namespace {

enum { n_lines = 2, n_origin = 3, n_mpi_at = 5, n_mpr_at = 6 };  // note
constexpr int kanji_font = 3;  // "kanji" in the font table

}  // namespace

// Hands the text out as one int array: for each line its number of characters and then their
// codes, with a 0 after the last line. Lines of two and one characters give 2, c, c, 1, c, 0 and a
// count of 6. On failure count is 0 and codes null, once the pointers have been accepted.
int nx_ask_kanji_note(tag_t note, int* count, int** codes, double origin[3], double* angle, double* size,
                      double* height_factor, double* width_factor, double* spacing, int* density) {
  if (int s = nx_enter("nx_ask_kanji_note")) return s;
  if (!count || !codes || !origin || !angle || !size || !height_factor || !width_factor || !spacing || !density)
    return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *codes = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(note, nx_note, part, local)) return s;
  const Store_object& o = object_at(*part, local);
  const auto& mpi = o.properties[n_mpi_at].ints;
  const auto& mpr = o.properties[n_mpr_at].reals;
  // Only notes in the kanji font hold two-byte text; another font is refused before the text is
  // read.
  if (mpi[88] != kanji_font) return UF_ERR_WRONG_CLASS;
  std::vector<int> out;
  const std::string& text = o.properties[n_lines].text;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Each character takes two bytes, so an odd length cannot be split into characters.
    if (line.size() % 2 != 0) return UF_ERR_BAD_VALUE;
    out.push_back(static_cast<int>(line.size() / 2));
    for (std::size_t k = 0; k < line.size(); k += 2) {
      // Through unsigned char, since a plain char may be signed and bytes from 0x80 up would then
      // come out negative and fail the range test.
      const int lead = static_cast<unsigned char>(line[k]), trail = static_cast<unsigned char>(line[k + 1]);
      if (!in(lead, 0xA1, 0xFE) || !in(trail, 0xA1, 0xFE)) return UF_ERR_BAD_VALUE;
      // Row and cell, each 1 to 94, as one decimal number: the bytes 0xB0 0xA1 give 16 and 1, so
      // 1601.
      out.push_back((lead - 0xA0) * 100 + trail - 0xA0);
    }
  }
  // The closing 0 is part of the count, so a note without text still hands out one int.
  out.push_back(0);
  // Memory for the caller to release with UF_free, as uf5506 does.
  int* handed = static_cast<int*>(nx_hand_out(out.size() * sizeof(int)));
  if (!handed) return UF_ERR_BAD_VALUE;
  std::copy(out.begin(), out.end(), handed);
  *codes = handed;
  *count = static_cast<int>(out.size());
  // Of the values that follow, size and spacing are lengths and the two factors are ratios: the
  // stored spacing factor is multiplied by the size, so a factor of 0.2 at size 5 is handed out as
  // 1.
  std::copy_n(o.properties[n_origin].reals.begin(), 3, origin);
  *angle = 0;  // notes lie unturned (orientation 0)
  *size = mpr[44];
  *height_factor = 1;
  *width_factor = mpr[45];
  *spacing = mpr[46] * mpr[44];
  *density = mpi[89];
  return 0;
}

// The same query into an array of fixed size. A null codes is refused here, because
// nx_ask_kanji_note sees only the address of the local pointer.
int uf5506(tag_t note, int codes[700], double origin[3], double* angle, double* size, double* height_factor,
           double* width_factor, double* spacing, int* density) {
  if (!codes) return UF_ERR_NULL_ARGUMENT;
  int count = 0;
  int* all = nullptr;
  const int s = nx_ask_kanji_note(note, &count, &all, origin, angle, size, height_factor, width_factor, spacing,
                                  density);
  // Nothing to free: the array is handed over only when the query succeeds.
  if (s != 0) return s;
  // The count includes the line lengths and the closing 0. Exactly 700 still fits; beyond that no
  // code is copied, though the other outputs are already set.
  const int status = count > 700 ? UF_ERR_BAD_VALUE : 0;
  if (status == 0) std::copy(all, all + count, codes);
  // Reached with and without a copy, so the array is also released when it was too long.
  UF_free(all);
  return status;
}
