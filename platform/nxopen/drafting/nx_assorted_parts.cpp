// Assorted-parts dimensions: the record initialisers, the creator and the
// stored form's reader (nx_assorted_parts.h).
#include "platform/nxopen/drafting/nx_assorted_parts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// These index Store_object::properties; 0 and 1 are the common display and text properties, so the
// dimension's own begin at 2. The order must match the list create_assorted builds, and
// d_properties is the exact size the reader demands.
enum { d_ints = 2, d_reals = 3, d_links = 4, d_text = 5, d_inspection = 6, d_properties = 7 };
// i_arcs to i_texts must stay consecutive and in the order arcs, lines, arrows, texts, because the
// reader reaches them as i_arcs + k. i_head is both the number of fixed integers and the place
// where the per-part integers begin.
enum { i_subtype = 0, i_reference, i_arcs, i_lines, i_arrows, i_texts, i_head };
enum { r_arrow_size = 0, r_arrow_angle, r_char_size, r_head };
// Among the real preferences: arrowhead size and included angle, the
// dimension text size.
enum { arrow_size_at = 5, arrow_angle_at = 27, dim_size_at = 32 };
// Besides bounding memory, the limit keeps the counts and the array sizes derived from them small
// enough for the int casts made when the record is stored.
constexpr int most_parts = 100000;   // arcs, lines, segments, arrows, text lines, in all
constexpr std::size_t longest_line = 132;
constexpr int last_arrowhead = 7;

// A line feed must be refused here because it ends each line in the stored text. The cast to
// unsigned char lets bytes of 128 and up pass where char is signed; without it they would compare
// as negative.
bool line_ok(const std::string& line) {
  if (line.size() > longest_line) return false;
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// The sum of counts of at least 1 each, or -1 for a count below 1 or a sum
// over the limit.
long sum_of(const std::vector<int>& counts, long so_far) {
  // The limit applies to so_far plus this list. With so_far 99998 and counts {1, 2}, the first
  // step reaches 99999 and passes, and the second reaches 100001 and gives -1.
  long sum = 0;
  for (int n : counts) {
    if (n < 1) return -1;
    sum += n;
    if (so_far + sum > most_parts) return -1;
  }
  return sum;
}

// Checks a decoded dimension's values against one another: 0 or
// UF_ERR_BAD_VALUE.
int check(const Nx_assorted_parts& a) {
  if (a.reference != 0 && a.reference != 1) return UF_ERR_BAD_VALUE;
  // The comparisons are written negated so that a NaN fails them too. The angle needs no separate
  // finiteness test, as it is bounded on both sides.
  if (!std::isfinite(a.arrow_size) || !(a.arrow_size > 0) || !(a.arrow_angle > 0) || !(a.arrow_angle < 180) ||
      !std::isfinite(a.char_size) || !(a.char_size > 0))
    return UF_ERR_BAD_VALUE;
  // The running total starts with the parts themselves and then takes in their segments and text
  // lines. One arc of 2 segments and one text component of 3 lines give 2, then 4, then 7. Arrows
  // add nothing further, having one head each.
  long total = static_cast<long>(a.arc_segments.size() + a.line_segments.size() + a.arrow_heads.size() +
                                 a.text_lines.size());
  // A dimension without a single part is refused.
  if (total == 0 || total > most_parts) return UF_ERR_BAD_VALUE;
  const long arc_segments = sum_of(a.arc_segments, total);
  if (arc_segments < 0) return UF_ERR_BAD_VALUE;
  // The argument updates total before the call, so each list is measured against what the earlier
  // ones have used up.
  const long line_segments = sum_of(a.line_segments, total += arc_segments);
  if (line_segments < 0) return UF_ERR_BAD_VALUE;
  const long text_lines = sum_of(a.text_lines, total += line_segments);
  if (text_lines < 0) return UF_ERR_BAD_VALUE;
  // An arc takes three reals of its own and two per segment, so segment counts {1, 2} need 3 * 2 +
  // 2 * 3 = 12. These equalities must hold before the walk over the arcs below, which indexes by
  // the counts alone.
  if (a.arcs.size() != 3 * a.arc_segments.size() + 2 * static_cast<std::size_t>(arc_segments) ||
      a.lines.size() != 4 * static_cast<std::size_t>(line_segments) || a.arrows.size() != 3 * a.arrow_heads.size() ||
      a.text_origins.size() != 2 * a.text_lines.size() || a.texts.size() != static_cast<std::size_t>(text_lines))
    return UF_ERR_BAD_VALUE;
  for (const auto* values : {&a.arcs, &a.lines, &a.arrows, &a.text_origins})
    if (!store_finite(values->data(), values->size())) return UF_ERR_BAD_VALUE;
  // Arc entries vary in length, so the position is carried along. For segment counts {1, 2} the
  // entries start at 0 and 5, and the third values tested are at 2 and 7.
  std::size_t at = 0;
  for (int n : a.arc_segments) {
    if (!(a.arcs[at + 2] > 0)) return UF_ERR_BAD_VALUE;
    at += 3 + 2 * static_cast<std::size_t>(n);
  }
  for (int head : a.arrow_heads)
    if (head < 1 || head > last_arrowhead) return UF_ERR_BAD_VALUE;
  for (const std::string& line : a.texts)
    if (!line_ok(line)) return UF_ERR_BAD_VALUE;
  return 0;
}

// Copies a record's counts (n of them, each at least 1 unless told) and
// the reals they ask for; a null array a count needs: UF_ERR_NULL_ARGUMENT.
int take_counts(int n, const int* counts, std::vector<int>& out) {
  // A count of 0 returns before the pointer is looked at, so an empty record may have null arrays;
  // out then keeps what it held, which for the creator is an empty list.
  if (n < 0 || n > most_parts) return UF_ERR_BAD_VALUE;
  if (n == 0) return 0;
  if (!counts) return UF_ERR_NULL_ARGUMENT;
  out.assign(counts, counts + n);
  // A count below 1 must be caught here, before total_of sums the list into the lengths used to
  // read the caller's arrays.
  for (int c : out)
    if (c < 1 || c > most_parts) return UF_ERR_BAD_VALUE;
  return 0;
}

// The caller's array carries no length of its own, so n has to come from counts that have already
// been checked. As with the counts, null is accepted when nothing is to be read.
int take_reals(std::size_t n, const double* data, std::vector<double>& out) {
  if (n == 0) return 0;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  out.assign(data, data + n);
  return 0;
}

// Unlike sum_of this checks nothing; it is meant for lists that take_counts has already accepted.
long total_of(const std::vector<int>& counts) {
  long sum = 0;
  for (int c : counts) sum += c;
  return sum;
}

}  // namespace

// The property list is indexed without a size check, so the object must have at least the
// properties up to d_ints. An empty integer list simply answers false.
bool nx_is_assorted_parts(const Store_object& o) {
  const auto& ints = o.properties[d_ints].ints;
  return !ints.empty() && ints[i_subtype] == UF_dim_assorted_parts_subtype;
}

// Everything is decoded into a local record and moved to out at the very end, so out is untouched
// on failure.
int nx_read_assorted_parts(const Store_object& o, Nx_assorted_parts& out) {
  if (o.properties.size() != d_properties) return UF_ERR_BAD_VALUE;
  const auto& n = o.properties[d_ints].ints;
  const auto& r = o.properties[d_reals].reals;
  // The minimum sizes are tested before the fixed entries are indexed below. Links must be empty,
  // as this kind of dimension keeps none.
  if (n.size() < i_head || r.size() < r_head || !o.properties[d_links].ints.empty()) return UF_ERR_BAD_VALUE;
  if (n[i_subtype] != UF_dim_assorted_parts_subtype) return UF_ERR_BAD_VALUE;
  Nx_assorted_parts a;
  a.reference = n[i_reference];
  a.arrow_size = r[r_arrow_size];
  a.arrow_angle = r[r_arrow_angle];
  a.char_size = r[r_char_size];
  // The counts, then the per-part integers they announce.
  std::size_t at = i_head;
  std::vector<int>* lists[4] = {&a.arc_segments, &a.line_segments, &a.arrow_heads, &a.text_lines};
  for (int k = 0; k < 4; ++k) {
    const int count = n[static_cast<std::size_t>(i_arcs + k)];
    // Since at never passes n.size(), the unsigned subtraction cannot wrap. With counts 1, 0, 2, 0
    // and nine integers in all, at runs 6, 7, 7, 9, 9, which uses up the list exactly.
    if (count < 0 || count > most_parts || n.size() - at < static_cast<std::size_t>(count)) return UF_ERR_BAD_VALUE;
    lists[k]->assign(n.begin() + static_cast<long>(at), n.begin() + static_cast<long>(at) + count);
    at += static_cast<std::size_t>(count);
  }
  // One integer left over can only be the plane flag. It is stored as 1 or left out altogether, so
  // a trailing 0 is refused.
  if (at + 1 == n.size()) {
    if (n[at] != 1) return UF_ERR_BAD_VALUE;
    a.in_plane = true;
    ++at;
  }
  if (at != n.size()) return UF_ERR_BAD_VALUE;
  // The reals: as many as the integers ask for, each list in turn.
  const long arc_segments = sum_of(a.arc_segments, 0), line_segments = sum_of(a.line_segments, 0);
  // This has to come before the sizes are worked out: a -1 cast to size_t would turn into an
  // enormous length.
  if (arc_segments < 0 || line_segments < 0) return UF_ERR_BAD_VALUE;
  // The order of sizes and of the lists beside it is the order in which create_assorted appends
  // the reals.
  const std::size_t sizes[4] = {3 * a.arc_segments.size() + 2 * static_cast<std::size_t>(arc_segments),
                                4 * static_cast<std::size_t>(line_segments), 3 * a.arrow_heads.size(),
                                2 * a.text_lines.size()};
  std::vector<double>* reals[4] = {&a.arcs, &a.lines, &a.arrows, &a.text_origins};
  at = r_head;
  for (int k = 0; k < 4; ++k) {
    if (r.size() - at < sizes[k]) return UF_ERR_BAD_VALUE;
    reals[k]->assign(r.begin() + static_cast<long>(at), r.begin() + static_cast<long>(at + sizes[k]));
    at += sizes[k];
  }
  if (a.in_plane) {
    // The flag and the nine reals go together: a flag without them fails here, and nine reals
    // without the flag fail the leftover test below.
    if (r.size() - at < 9) return UF_ERR_BAD_VALUE;
    std::copy_n(r.begin() + static_cast<long>(at), 9, a.plane);
    at += 9;
  }
  if (at != r.size()) return UF_ERR_BAD_VALUE;
  // The text: lines each ended by a line feed.
  const std::string& text = o.properties[d_text].text;
  // Text without a final line feed is refused, since the loop below would silently drop its last
  // line. Empty text is fine and gives no lines.
  if (!text.empty() && text.back() != '\n') return UF_ERR_BAD_VALUE;
  std::size_t from = 0;
  // Empty lines survive the split: "a\n\nb\n" gives "a", "" and "b". Whether the number of lines
  // agrees with the counts is left to check.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    a.texts.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  if (int s = check(a)) return s;
  out = std::move(a);
  return 0;
}

// With origin (10, 0, 5), X axis (0, 1, 0) and Y axis (0, 0, 1), the point (2, 3) comes out as
// (10, 2, 8).
void nx_assorted_parts_point(const Nx_assorted_parts& a, double x, double y, double out[3]) {
  if (!a.in_plane) {
    out[0] = x, out[1] = y, out[2] = 0;
    return;
  }
  for (int q = 0; q < 3; ++q) out[q] = a.plane[q] + x * a.plane[3 + q] + y * a.plane[6 + q];
}

// The zero count with null arrays is a valid empty record for the creators, so a caller need fill
// only the records it has parts for.
int UF_DRF_init_assortpart_arc(UF_DRF_assortpart_arc_t* arcs) {
  if (int s = nx_enter("UF_DRF_init_assortpart_arc")) return s;
  if (!arcs) return UF_ERR_NULL_ARGUMENT;
  *arcs = UF_DRF_assortpart_arc_t{0, nullptr, nullptr};
  return 0;
}

int UF_DRF_init_assortpart_line(UF_DRF_assortpart_line_t* lines) {
  if (int s = nx_enter("UF_DRF_init_assortpart_line")) return s;
  if (!lines) return UF_ERR_NULL_ARGUMENT;
  *lines = UF_DRF_assortpart_line_t{0, nullptr, nullptr};
  return 0;
}

int UF_DRF_init_assortpart_arrow(UF_DRF_assortpart_arrow_t* arrows) {
  if (int s = nx_enter("UF_DRF_init_assortpart_arrow")) return s;
  if (!arrows) return UF_ERR_NULL_ARGUMENT;
  *arrows = UF_DRF_assortpart_arrow_t{0, nullptr, nullptr};
  return 0;
}

int UF_DRF_init_assortpart_text(UF_DRF_assortpart_text_t* texts) {
  if (int s = nx_enter("UF_DRF_init_assortpart_text")) return s;
  if (!texts) return UF_ERR_NULL_ARGUMENT;
  *texts = UF_DRF_assortpart_text_t{0, nullptr, nullptr, nullptr};
  return 0;
}

namespace {

// Both creators: the dimension, or the drafting aid of the same parts.
int create_assorted(const char* routine, Nx_kind kind, const UF_DRF_assortpart_arc_t* arcs,
                    const UF_DRF_assortpart_arrow_t* arrows, const UF_DRF_assortpart_line_t* lines,
                    const UF_DRF_assortpart_text_t* texts, tag_t* tag) {
  if (int s = nx_enter(routine)) return s;
  // All four records are required even when empty. The tag is cleared straight after this test, so
  // later failures leave NULL_TAG in it.
  if (!arcs || !arrows || !lines || !texts || !tag) return UF_ERR_NULL_ARGUMENT;
  *tag = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Nx_assorted_parts a;
  // The counts are taken before any coordinates because the lengths of the coordinate arrays
  // follow from them.
  if (int s = take_counts(arcs->num_arcs, arcs->num_arc_segments, a.arc_segments)) return s;
  if (int s = take_counts(lines->num_lines, lines->num_line_segments, a.line_segments)) return s;
  if (int s = take_counts(texts->num_text, texts->num_lines_text, a.text_lines)) return s;
  if (arrows->num_arrows < 0 || arrows->num_arrows > most_parts) return UF_ERR_BAD_VALUE;
  // Only the presence of the heads is tested here; their range is left to check.
  if (arrows->num_arrows > 0) {
    if (!arrows->arrowhead_subtype) return UF_ERR_NULL_ARGUMENT;
    a.arrow_heads.assign(arrows->arrowhead_subtype, arrows->arrowhead_subtype + arrows->num_arrows);
  }
  const long arc_segments = total_of(a.arc_segments), line_segments = total_of(a.line_segments),
             text_lines = total_of(a.text_lines);
  // The sums are bounded before they decide how far the caller's coordinate and text arrays are
  // read.
  if (arc_segments + line_segments + text_lines > most_parts) return UF_ERR_BAD_VALUE;
  if (int s = take_reals(3 * a.arc_segments.size() + 2 * static_cast<std::size_t>(arc_segments), arcs->arc_data,
                         a.arcs))
    return s;
  if (int s = take_reals(4 * static_cast<std::size_t>(line_segments), lines->line_data, a.lines)) return s;
  if (int s = take_reals(3 * a.arrow_heads.size(), arrows->arrow_data, a.arrows)) return s;
  if (int s = take_reals(2 * a.text_lines.size(), texts->text_origin, a.text_origins)) return s;
  if (text_lines > 0 && !texts->text) return UF_ERR_NULL_ARGUMENT;
  for (long k = 0; k < text_lines; ++k) {
    const char* line = texts->text[k];
    if (!line) return UF_ERR_NULL_ARGUMENT;
    if (std::strlen(line) > longest_line) return UF_ERR_BAD_VALUE;
    a.texts.emplace_back(line);
  }
  // The preference call fills all four buffers, though only three of the reals are used. Those are
  // copied into the record, so the dimension keeps the sizes in force when it was made.
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  a.arrow_size = mpr[arrow_size_at];
  a.arrow_angle = mpr[arrow_angle_at];
  a.char_size = mpr[dim_size_at];
  // This must follow the preferences, whose sizes it also tests. Nothing has been added to the
  // part yet, so a refusal leaves no object behind.
  if (int s = check(a)) return s;

  std::vector<int> ints = {UF_dim_assorted_parts_subtype, 0, static_cast<int>(a.arc_segments.size()),
                           static_cast<int>(a.line_segments.size()), static_cast<int>(a.arrow_heads.size()),
                           static_cast<int>(a.text_lines.size())};
  // The lists go in the order of their counts above, which is the order in which
  // nx_read_assorted_parts takes them off again.
  for (const auto* list : {&a.arc_segments, &a.line_segments, &a.arrow_heads, &a.text_lines})
    ints.insert(ints.end(), list->begin(), list->end());
  std::vector<double> reals = {a.arrow_size, a.arrow_angle, a.char_size};
  for (const auto* list : {&a.arcs, &a.lines, &a.arrows, &a.text_origins})
    reals.insert(reals.end(), list->begin(), list->end());
  // In the modelling state the parts are laid in the WCS plane and stay
  // dependent on the work view until uc6401 takes them into the model.
  const bool modelling = nx_session().display_state != 2;
  int work_view = 0;
  if (modelling) {
    const auto& wcs = part->kind_locals[nx_wcs];
    if (wcs.empty()) return UF_ERR_NO_PART;
    const auto& w = store_find(part->store, wcs.begin()->second)->properties[nx_p_first].reals;
    if (w.size() < 9) return UF_ERR_BAD_VALUE;
    // The flag and the plane have to be appended after all the lists, as the reader looks for them
    // only in what the lists leave over.
    ints.push_back(1);
    reals.insert(reals.end(), w.begin(), w.begin() + 9);
    work_view = nx_view_by_name(*part, "");
  }
  std::string text;
  for (const std::string& line : a.texts) text += line + '\n';
  Store_object o;
  o.type = kind;
  // The positions here are the d_ indices: integers at 2, reals at 3, links at 4, text at 5 and
  // the single 0 of d_inspection at 6.
  o.properties = {nx_new_display(*part, kind), nx_text(""), nx_ints(std::move(ints)),
                  nx_reals(reals.data(), static_cast<int>(reals.size())), nx_links({}), nx_text(std::move(text)), nx_ints({0})};
  const tag_t made = nx_add(*part, std::move(o));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(*part, made)) return s;
  Nx_part* owner = nullptr;
  int local = 0;
  // View dependence is set by local index, so the new tag is first resolved back to one. A
  // work_view of 0 skips the step.
  if (modelling && work_view && nx_find(made, owner, local) == 0 && owner == part)
    nx_make_view_dependent(*part, work_view, local, true);
  *tag = made;
  return 0;
}

}  // namespace

int UF_DRF_create_assortpart_dim(const UF_DRF_assortpart_arc_t* arcs, const UF_DRF_assortpart_arrow_t* arrows,
                                 const UF_DRF_assortpart_line_t* lines, const UF_DRF_assortpart_text_t* texts,
                                 tag_t* tag) {
  // The two creators differ only in the routine name given to nx_enter and in the kind of object
  // stored.
  return create_assorted("UF_DRF_create_assortpart_dim", nx_dimension, arcs, arrows, lines, texts, tag);
}

int UF_DRF_create_assortpart_aid(const UF_DRF_assortpart_arc_t* arcs, const UF_DRF_assortpart_arrow_t* arrows,
                                 const UF_DRF_assortpart_line_t* lines, const UF_DRF_assortpart_text_t* texts,
                                 tag_t* tag) {
  return create_assorted("UF_DRF_create_assortpart_aid", nx_assorted_aid, arcs, arrows, lines, texts, tag);
}
