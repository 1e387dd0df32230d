// Drafting preferences, notes, the font table and patterns of the NX Open
// layer, and the loader's checks of every drafting object.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/drafting/nx_crosshatch.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/nxopen/drafting/nx_dimensions.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/nxopen/drafting/nx_labels.h"
#include "platform/store/store_checks.h"
#include "platform/store/store_text.h"

// Gives parts their drafting preferences, notes, font table and patterns, and checks stored
// drafting objects for the loader. A typical routine enters the session, turns the tag into a part
// and a local, checks its arguments, changes a copy of the stored object and hands the copy to
// nx_add or nx_replace. Notes carry their preferences in their own properties, other kinds in a
// linked record, and an object without a record answers with its part's. Character fonts in
// preferences are places in the font table counted from 1, so that table's order must stay fixed.
// A limit changed in a making routine must be matched in nx_check_drafting.
int nx_check_drawing_values(const Store_object& o);
int nx_check_view_display_values(const Store_object& data);
int nx_check_clipping(const int status[2], const double distance[2]);

namespace {

constexpr int n_mpi = 100, n_mpr = 70, n_text = 27, n_legacy = 10;
// The starting table of a part, in index order: character font 1 is blockfont and 4 is leroy.
// Reordering the names would change what font numbers already kept in preferences mean.
const char* const fonts[] = {"blockfont", "chinesef", "kanji", "leroy"};
constexpr int n_fonts = 4;
// The fonts a part's table can take beside those it starts with.
const char* const known_fonts[] = {"blockvar", "full_leroy", "fastfont", "slimfont", "futura",   "lubalins",
                                   "greek",    "helvet",     "iso_font", "qzd_latin", "blockfont", "chinesef",
                                   "kanji",    "leroy"};
constexpr std::size_t font_table_most = 1000;  // the font names a table holds

// The properties of the drafting kinds beyond the common two.
enum { p_mpi = 2, p_mpr = 3, p_radius = 4, p_diameter = 5, p_legacy = 6 };  // drafting_preferences
// The integers, reals, radius text and diameter text stand next to each other in this order in all
// three preference layouts, because read_prefs and write_prefs get the first index and reach the
// others by adding 1, 2 and 3.
enum { n_lines = 2, n_origin = 3, n_orientation = 4, n_mpi_at = 5, n_mpr_at = 6, n_radius = 7, n_diameter = 8 };
enum { o_object = 2, o_mpi = 3, o_mpr = 4, o_radius = 5, o_diameter = 6 };  // object_prefs
enum { pt_file = 2, pt_transform = 3, pt_ints = 4 };

bool finite(const std::vector<double>& v) { return store_finite(v.data(), v.size()); }
bool in(int v, int low, int high) { return v >= low && v <= high; }

// The fill with 1 gives line fonts, character fonts and widths a value that check_preferences
// accepts; the lines after it set the entries that need another. The defaults have to pass that
// check, since nx_check_drafting applies it to kept preferences on load.
void default_preferences(std::vector<int>& mpi, std::vector<double>& mpr) {
  mpi.assign(n_mpi, 1);
  mpi[3] = mpi[4] = 2;  // decimal places
  mpi[5] = 2;           // common fraction denominator
  mpi[22] = mpi[23] = 2;
  mpi[24] = 2;
  mpi[90] = 0;
  mpi[94] = 0;
  for (int c : {41, 44, 47, 50, 53, 56, 78, 81, 84, 87}) mpi[static_cast<std::size_t>(c)] = 7;
  mpr.assign(n_mpr, 0.0);
  // Four lettering groups of four reals each. For s = 44 the size is entry 44, the aspect ratio
  // 45, the gap factor 46 and the line spacing 47.
  for (int s : {32, 36, 40, 44}) {
    mpr[static_cast<std::size_t>(s)] = 3.5;       // size
    mpr[static_cast<std::size_t>(s + 1)] = 0.6;   // aspect ratio
    mpr[static_cast<std::size_t>(s + 2)] = 0.1;   // gap factor
    mpr[static_cast<std::size_t>(s + 3)] = 0.5;   // line spacing
  }
  mpr[5] = 3;    // arrow size
  mpr[27] = 30;  // arrowhead included angle
  mpr[28] = 1;   // dot arrowhead diameter
}

// font_count: the fonts of the part's table, which character fonts index.
int check_preferences(const int* mpi, const double* mpr, int font_count) {
  // Covers all 70 reals, also those with no range of their own below, so the comparisons that
  // follow never meet a NaN.
  if (!store_finite(mpr, n_mpr)) return UF_ERR_BAD_VALUE;
  // Colour, font and width come in threes: 41 is a colour, 42 its line font, 43 its width. From 78
  // on the middle one is a character font instead, so 79 goes with colour 78 and width 80.
  for (int c : {41, 44, 47, 50, 53, 56, 78, 81, 84, 87})
    if (!in(mpi[c], 1, UF_DISP_MAX_COLOR)) return UF_ERR_BAD_VALUE;
  for (int f : {42, 45, 48, 51, 54, 57})
    if (!in(mpi[f], 1, UF_OBJ_MAX_FONT)) return UF_ERR_BAD_VALUE;
  // The upper bound is the table of the part or store at hand. With the four starting fonts, 4
  // passes and 5 is refused until a fifth font has been added.
  for (int f : {79, 82, 85, 88})
    if (!in(mpi[f], 1, font_count)) return UF_ERR_BAD_VALUE;
  // Two separate ranges: 3 and 6 pass, 4 and 5 do not. A view edit keeps its widths one lower, 0
  // to 2 and 5 to 13 (check_view_edit).
  for (int w : {43, 46, 49, 52, 55, 58, 80, 83, 86, 89})
    if (!in(mpi[w], 1, 3) && !in(mpi[w], 6, 14)) return UF_ERR_BAD_VALUE;
  for (int s : {32, 36, 40, 44})
    if (!(mpr[s] > 0)) return UF_ERR_BAD_VALUE;
  return 0;
}

// A text of at most 26 bytes ended within the 27 of its buffer.
int check_text(const char* text, std::string& out) {
  // The search ends at the terminator, so a caller may pass a string shorter than 27 bytes. 26
  // characters and a zero pass; 27 bytes without a zero are refused.
  const void* end = std::memchr(text, 0, n_text);
  if (!end) return UF_ERR_BAD_VALUE;
  out.assign(text, static_cast<const char*>(end));
  return 0;
}

// Copies the terminator too, so the text must be under 27 bytes. check_text ensures that for texts
// set here, and nx_check_drafting for loaded ones.
void put_text(const std::string& text, char out[n_text]) { std::memcpy(out, text.c_str(), text.size() + 1); }

// Finds the local of the part's preferences record, 0 when it has none. The local found last is
// remembered in the part's drafting state but is trusted only while it still names an object of
// this kind; otherwise it is cleared and the whole store is searched again.
int prefs_object(const Nx_part& part) {
  int& at = part.drafting.preferences_at;
  if (at) {
    const Store_object* o = store_find(part.store, at);
    if (o && o->type == nx_drafting_prefs) return at;
    at = 0;
  }
  for (const auto& [tag, o] : part.store.objects)
    if (o.type == nx_drafting_prefs) return at = tag;
  return 0;
}

// The part's preferences (the defaults when it has none yet).
Store_object preferences(const Nx_part& part) {
  // A copy is returned in both cases, so asking for preferences never adds a record to the part. A
  // caller that changes the copy has to hand it to keep_preferences for the change to last.
  if (const int local = prefs_object(part)) return *store_find(part.store, local);
  std::vector<int> mpi;
  std::vector<double> mpr;
  default_preferences(mpi, mpr);
  const double legacy[n_legacy] = {};
  Store_object o;
  o.type = nx_drafting_prefs;
  o.properties = {nx_new_display(part, nx_drafting_prefs), nx_text(""), nx_ints(mpi),
                  nx_reals(mpr.data(), n_mpr), nx_text(""), nx_text(""), nx_reals(legacy, n_legacy)};
  return o;
}

// Replaces the record in place when there is one, so that a part keeps a single one, and adds it
// otherwise. The first successful set is thus what creates the record.
int keep_preferences(Nx_part& part, Store_object o) {
  if (const int local = prefs_object(part)) {
    nx_replace(part, local, std::move(o));
    return 0;
  }
  return nx_add(part, std::move(o)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

// The session is entered before the work part is asked for, and callers check their pointers after
// that. A call without a work part therefore answers UF_ERR_NO_PART even when its arguments are
// null.
int enter_prefs(const char* routine, Nx_part*& part) {
  if (int s = nx_enter(routine)) return s;
  part = nx_work();
  return part ? 0 : UF_ERR_NO_PART;
}

// Gives the status of nx_find_kind for a tag that is no note. On 0, part and local are set and the
// local can be looked up in the part's store.
int enter_note(const char* routine, tag_t note, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(note, nx_note, part, local);
}

// The preferences record of a drafting object other than a note: its
// local, 0 when it has none.
int object_prefs_of(const Nx_part& part, int object_local) {
  // The record links to its object, not the object to its record, so it is found among the users
  // of the object. The first one of the kind is taken.
  for (int user : store_users(part.store, object_local)) {
    const Store_object* o = store_find(part.store, user);
    if (o && o->type == nx_object_prefs) return user;
  }
  return 0;
}

// The kinds that keep their preferences in a record of their own.
bool keeps_object_prefs(int kind) {
  // This one list decides which objects UF_DRF_set_object_preferences takes and which owners the
  // loader accepts for a preferences record. A kind added here changes both.
  return kind == nx_dimension || kind == nx_assorted_aid || kind == nx_centerline || kind == nx_drafting_aid2 ||
         kind == nx_id_symbol || kind == nx_ud_symbol || kind == nx_crosshatch || kind == nx_smart_pmi;
}

// A live centreline or drafting aid of the second kind: its kind, with its
// part and store tag; else -1.
int plain_aid(tag_t tag, Nx_part*& part, int& local) {
  // Looks the tag up without entering the session, so that callers can try other kinds afterwards.
  // They call nx_enter themselves once the kind is known. The test for success is kind >= 0.
  if (nx_find(tag, part, local) != 0) return -1;
  const int kind = store_find(part->store, local)->type;
  return kind == nx_centerline || kind == nx_drafting_aid2 ? kind : -1;
}

// Copies fixed amounts, 100 integers and 70 reals, so the object must already have properties of
// full size. mpi_at picks the layout: p_mpi, n_mpi_at or o_mpi.
void read_prefs(const Store_object& o, int mpi_at, int* mpi, double* mpr, char* radius, char* diameter) {
  std::copy_n(o.properties[static_cast<std::size_t>(mpi_at)].ints.begin(), n_mpi, mpi);
  std::copy_n(o.properties[static_cast<std::size_t>(mpi_at + 1)].reals.begin(), n_mpr, mpr);
  put_text(o.properties[static_cast<std::size_t>(mpi_at + 2)].text, radius);
  put_text(o.properties[static_cast<std::size_t>(mpi_at + 3)].text, diameter);
}

// Checks everything before it changes o, so a refused call leaves the object as it was. It changes
// the copy given and nothing in the part: storing it is left to the caller.
int write_prefs(Store_object& o, int mpi_at, const int* mpi, const double* mpr, const char* radius,
                const char* diameter, int font_count) {
  if (int s = check_preferences(mpi, mpr, font_count)) return s;
  std::string r, d;
  if (check_text(radius, r) || check_text(diameter, d)) return UF_ERR_BAD_VALUE;
  o.properties[static_cast<std::size_t>(mpi_at)] = nx_ints(std::vector<int>(mpi, mpi + n_mpi));
  o.properties[static_cast<std::size_t>(mpi_at + 1)] = nx_reals(mpr, n_mpr);
  o.properties[static_cast<std::size_t>(mpi_at + 2)] = nx_text(r);
  o.properties[static_cast<std::size_t>(mpi_at + 3)] = nx_text(d);
  return 0;
}

// The local of the part's font table, from the part's map of locals by kind; 0 when the part has
// none yet. The loader refuses a second table, so the first entry is the one.
int font_table_of(const Nx_part& part) {
  const Nx_tag_map& tables = part.kind_locals[nx_font_table];
  return tables.empty() ? 0 : tables.begin()->second;
}

// The font count of a store's table; a store without one (a part from
// before tables came with every part) gets the starting table on load.
// Kept while the store's stamp stays the same: a load checks every note
// and preference object of a store that does not change meanwhile.
int store_font_count(const Store& store) {
  // The memory is per thread and holds one store. Address and stamp must both match, since another
  // store may come to lie at the same address; a stamp of 0 is never matched and means counting
  // anew each time.
  thread_local const Store* seen = nullptr;
  thread_local long long seen_stamp = 0;
  thread_local int seen_count = 0;
  if (store.stamp != 0 && seen == &store && seen_stamp == store.stamp) return seen_count;
  int count = n_fonts;
  // Walks the objects because a bare store, unlike an Nx_part, has no map by kind. Without a table
  // the count stays at 4, the size of the starting one.
  for (const auto& [tag, o] : store.objects)
    if (o.type == nx_font_table) {
      count = static_cast<int>(nx_text_lines(o.properties[2].text).size());
      break;
    }
  seen = &store;
  seen_stamp = store.stamp;
  seen_count = count;
  return count;
}

// The same count for a part already open, read through its map by kind, with no remembered value
// that could go stale after a font is added.
int font_count(const Nx_part& part) {
  const int table = font_table_of(part);
  return table ? static_cast<int>(nx_text_lines(store_find(part.store, table)->properties[2].text).size()) : n_fonts;
}

// The comparison is exact, case included: "kanji" is known and "Kanji" is not.
bool known_font(const std::string& name) {
  return std::any_of(std::begin(known_fonts), std::end(known_fonts), [&](const char* f) { return name == f; });
}

}  // namespace

// check_view_edit uses this set to refuse such a record as the object of a view edit. A new kind
// of helper record has to be weighed for this set and for the one below, since both answer false
// for a kind not listed.
bool nx_untagged(int kind) {
  return kind == nx_view_data || kind == nx_view_edit || kind == nx_drafting_prefs || kind == nx_appended_text ||
         kind == nx_object_prefs || kind == nx_assoc_origin || kind == nx_pmi_numbering ||
         kind == nx_annotation_matrix;
}

bool nx_removed_with_link(int kind) {
  return kind == nx_view_data || kind == nx_view_edit || kind == nx_section || kind == nx_datum_plane ||
         kind == nx_datum_axis || kind == nx_section_line || kind == nx_explosion || kind == nx_appended_text ||
         kind == nx_object_prefs || kind == nx_assoc_origin || kind == nx_pmi || kind == nx_pmi_builder_values ||
         kind == nx_annotation_matrix;
}

// Preferences.

int UF_DRF_ask_preferences(int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]) {
  Nx_part* part;
  if (int s = enter_prefs("UF_DRF_ask_preferences", part)) return s;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  // p_mpi fits here whether or not the part has a record, as the defaults are built in the same
  // layout as a stored one.
  read_prefs(preferences(*part), p_mpi, mpi, mpr, radius_val, diameter_val);
  return 0;
}

int UF_DRF_set_preferences(const int mpi[100], const double mpr[70], const char* radius_val,
                           const char* diameter_val) {
  Nx_part* part;
  if (int s = enter_prefs("UF_DRF_set_preferences", part)) return s;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  // Starts from the present record so that the ten legacy reals, which this routine does not take,
  // are kept as they are.
  Store_object o = preferences(*part);
  if (int s = write_prefs(o, p_mpi, mpi, mpr, radius_val, diameter_val, font_count(*part))) return s;
  return keep_preferences(*part, std::move(o));
}

int UF_DRF_ask_object_preferences(tag_t object, int mpi[100], double mpr[70], char radius_val[27],
                                  char diameter_val[27]) {
  Nx_part* part;
  int local;
  if (int s = nx_enter("UF_DRF_ask_object_preferences")) return s;
  // A sketch dimension keeps no preferences of its own: its part's.
  if (Nx_part* owner = nx_sketch_dimension_part(object)) {
    if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
    read_prefs(preferences(*owner), p_mpi, mpi, mpr, radius_val, diameter_val);
    return 0;
  }
  // Labels are asked before nx_find and have a routine of their own, which gets the pointers as
  // they came. The null check below is for the kinds handled here.
  if (nx_is_label_tag(object)) return nx_label_preferences(object, mpi, mpr, radius_val, diameter_val);
  if (int s = nx_find(object, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  // An ordinate origin and margin keep none of their own: their part's.
  const bool ordinate = o->type == nx_ord_origin || o->type == nx_ord_margin;
  // The class is checked before the pointers, so a tag of the wrong kind answers
  // UF_ERR_WRONG_CLASS even when the buffers are null.
  if (o->type != nx_note && !ordinate && !keeps_object_prefs(o->type)) return UF_ERR_WRONG_CLASS;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  if (o->type == nx_note) {
    read_prefs(*o, n_mpi_at, mpi, mpr, radius_val, diameter_val);
    return 0;
  }
  // An object from a part saved before objects kept their preferences
  // answers its part's.
  const int kept = ordinate ? 0 : object_prefs_of(*part, local);
  // One branch is a stored object and the other a temporary, so the choice yields a copy that
  // lives until read_prefs returns. The index has to follow the same choice, because the record's
  // integers are property 3 and the part's property 2.
  read_prefs(kept ? *store_find(part->store, kept) : preferences(*part), kept ? int{o_mpi} : int{p_mpi}, mpi, mpr, radius_val,
             diameter_val);
  // Comes after read_prefs because it works on the filled arrays: what the crosshatch itself
  // supplies has to land on top of the record's values.
  if (o->type == nx_crosshatch) nx_crosshatch_preferences(*o, mpi, mpr);
  return 0;
}

// The same answer for callers inside the layer. It does not enter the session or check pointers,
// and drops the radius and diameter texts. Sketch dimensions get no special path here, and
// ordinate origins and margins are refused as the wrong class.
int nx_drafting_object_preferences(tag_t object, int mpi[100], double mpr[70]) {
  char radius[27], diameter[27];
  if (nx_is_label_tag(object)) return nx_label_preferences(object, mpi, mpr, radius, diameter);
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  if (o->type == nx_note) {
    read_prefs(*o, n_mpi_at, mpi, mpr, radius, diameter);
    return 0;
  }
  if (!keeps_object_prefs(o->type)) return UF_ERR_WRONG_CLASS;
  const int kept = object_prefs_of(*part, local);
  read_prefs(kept ? *store_find(part->store, kept) : preferences(*part), kept ? int{o_mpi} : int{p_mpi}, mpi, mpr, radius,
             diameter);
  if (o->type == nx_crosshatch) nx_crosshatch_preferences(*o, mpi, mpr);
  return 0;
}

// Font numbers count from 1, and one outside the table gives an empty name. With the starting
// table 2 gives "chinesef", while 0 and 5 give "". A part without a table is answered from the
// starting names.
std::string nx_font_name(const Nx_part& part, int font) {
  const int table = font_table_of(part);
  const std::vector<std::string> names =
      table ? nx_text_lines(store_find(part.store, table)->properties[2].text)
            : std::vector<std::string>(std::begin(fonts), std::end(fonts));
  return font >= 1 && static_cast<std::size_t>(font) <= names.size() ? names[static_cast<std::size_t>(font - 1)] : "";
}

int UF_DRF_set_object_preferences(tag_t object, const int mpi[100], const double mpr[70],
                                  const char* radius_val, const char* diameter_val) {
  Nx_part* part;
  int local;
  if (int s = nx_enter("UF_DRF_set_object_preferences")) return s;
  if (int s = nx_find(object, part, local)) return s;
  const int kind = store_find(part->store, local)->type;
  // Narrower than the asking routine: ordinate origins and margins can be asked, where they answer
  // with their part's preferences, but not set, as they have no record to write to.
  if (kind != nx_note && !keeps_object_prefs(kind)) return UF_ERR_WRONG_CLASS;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  if (kind == nx_note) {
    // A note has its preferences among its own properties, so the whole note is copied, changed
    // and put back under the same local; its text and origin go along unchanged.
    Store_object o = *store_find(part->store, local);
    if (int s = write_prefs(o, n_mpi_at, mpi, mpr, radius_val, diameter_val, font_count(*part))) return s;
    nx_replace(*part, local, std::move(o));
    return 0;
  }
  const int kept = object_prefs_of(*part, local);
  Store_object o;
  if (kept) {
    o = *store_find(part->store, kept);
  } else {
    // A first set makes the record. The link to the object is what object_prefs_of later finds it
    // by; the empty integers, reals and texts are there to give write_prefs the properties it
    // fills.
    o.type = nx_object_prefs;
    o.properties = {nx_new_display(*part, nx_object_prefs), nx_text(""), nx_links({local}), nx_ints({}), nx_reals(nullptr, 0),
                    nx_text(""), nx_text("")};
  }
  // Runs before anything is stored, so refused values neither change an existing record nor leave
  // a half-filled new one.
  if (int s = write_prefs(o, o_mpi, mpi, mpr, radius_val, diameter_val, font_count(*part))) return s;
  if (kept) {
    nx_replace(*part, kept, std::move(o));
    return 0;
  }
  return nx_add(*part, std::move(o)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

// Freezes the part's present preferences for an object just made, so that later changes to the
// part's do not reach it. It is meant for the kinds with a record of their own; the loader refuses
// a record whose owner is of another kind.
int nx_keep_made_preferences(Nx_part& part, tag_t made) {
  Nx_part* owner;
  int local;
  // The object must live in the part given, because the record links to it by a local, which has
  // meaning within one store.
  if (nx_find(made, owner, local) || owner != &part) return UF_ERR_BAD_TAG;
  const Store_object prefs = preferences(part);
  Store_object o;
  o.type = nx_object_prefs;
  o.properties = {nx_new_display(part, nx_object_prefs), nx_text(""), nx_links({local}), prefs.properties[p_mpi],
                  prefs.properties[p_mpr], prefs.properties[p_radius], prefs.properties[p_diameter]};
  // When the record cannot be added, the object just made is removed too, so the caller is left
  // with either both or neither and must not use the tag after a failure.
  if (nx_add(part, std::move(o)) != NULL_TAG) return 0;
  nx_remove(part, local);
  return UF_ERR_TAGS_USED_UP;
}

int uf5523(double a[5], double b[5]) {
  Nx_part* part;
  if (int s = enter_prefs("uf5523", part)) return s;
  if (!a || !b) return UF_ERR_NULL_ARGUMENT;
  const Store_object prefs = preferences(*part);
  const auto& legacy = prefs.properties[p_legacy].reals;
  // The ten legacy reals are one property: places 0 to 4 go to a and 5 to 9 to b. A part without a
  // record gives zeros.
  std::copy_n(legacy.begin(), 5, a);
  std::copy_n(legacy.begin() + 5, 5, b);
  return 0;
}

int uf5524(const double a[5], const double b[5]) {
  Nx_part* part;
  if (int s = enter_prefs("uf5524", part)) return s;
  if (!a || !b) return UF_ERR_NULL_ARGUMENT;
  if (!store_finite(a, 5) || !store_finite(b, 5)) return UF_ERR_BAD_VALUE;
  // Takes the whole preferences and swaps one property, so the rest survive. In a part without a
  // record this stores the defaults along with the ten values.
  Store_object o = preferences(*part);
  double legacy[n_legacy];
  std::copy_n(a, 5, legacy);
  std::copy_n(b, 5, legacy + 5);
  o.properties[p_legacy] = nx_reals(legacy, n_legacy);
  return keep_preferences(*part, std::move(o));
}

// Notes and fonts.

namespace {

// A note made in the modelling state lies in the XY plane of the WCS, as
// NX makes it: its origin is given in the WCS (taken to absolute
// coordinates here), and a WCS turned from the absolute axes becomes the
// note's own matrix (its rows, handed back; true when there is one).  In
// the drawing state the origin is the sheet's and stays as given.
bool note_in_wcs(Nx_part& part, const double given[3], double absolute[3], double rows[9]) {
  // Set first, so that both early returns below leave the origin as it was given.
  std::copy_n(given, 3, absolute);
  if (nx_session().display_state == 2) return false;
  double at[3];
  if (!nx_wcs_values(part, at, rows)) return false;
  // Each row of the matrix is a WCS axis in absolute coordinates. With the WCS at (10, 0, 0)
  // turned 90 degrees about Z, the rows are (0, 1, 0), (-1, 0, 0), (0, 0, 1), and a given (2, 3,
  // 0) becomes (10 - 3, 2, 0) = (7, 2, 0).
  for (int k = 0; k < 3; ++k)
    absolute[k] = at[k] + rows[k] * given[0] + rows[3 + k] * given[1] + rows[6 + k] * given[2];
  // A WCS that is merely shifted needs no matrix, as the shift is already in the origin. The small
  // tolerance keeps rounding in the axes from giving the note a matrix that says nothing.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k)
    if (std::fabs(rows[k] - identity[k]) > 1e-12) return true;
  return false;
}

// The rows as the note's own matrix: 0, or the status (the note goes).
int give_note_matrix(Nx_part& part, tag_t note, const double rows[9]) {
  tag_t matrix = NULL_TAG;
  int status = UF_CSYS_create_matrix(rows, &matrix);
  Nx_part* owner = nullptr;
  int note_local = 0, matrix_local = 0;
  if (status == 0) status = nx_find(note, owner, note_local);
  if (status == 0) status = nx_find(matrix, owner, matrix_local);
  // The link between note and matrix is made by locals, so both tags are looked up first. Each
  // step runs only while the status is still 0, and the first failure is the one returned.
  if (status == 0) status = nx_set_annotation_matrix(part, note_local, matrix_local);
  if (status != 0 && note_local) nx_remove(part, note_local);
  return status;
}

}  // namespace

int UF_DRF_create_note(int line_count, char* const lines[], const double origin[3], int orientation,
                       tag_t* note) {
  if (int s = nx_enter("UF_DRF_create_note")) return s;
  if (!lines || !origin || !note) return UF_ERR_NULL_ARGUMENT;
  *note = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The limit of 100 lines and the orientation of 0 are the same ones nx_check_drafting applies to
  // a stored note. Raising them here alone would make parts that do not load again.
  if (line_count < 1 || line_count > 100 || orientation != 0 || !store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  std::string text;
  for (int k = 0; k < line_count; ++k) {
    if (!lines[k]) return UF_ERR_NULL_ARGUMENT;
    const std::size_t n = std::strlen(lines[k]);
    // In UTF-8 text mode every line is UTF-8 and its limit counts characters.
    const bool utf8 = nx_session().drafting.text_mode == 1;
    // Validity comes before length, since counting characters means something only in well-formed
    // UTF-8.
    if (utf8 && !nx_valid_utf8(lines[k])) return UF_ERR_BAD_VALUE;
    // The two modes measure different things: up to 512 characters in UTF-8 mode, however many
    // bytes they take, and up to 132 bytes otherwise.
    if (utf8 ? nx_utf8_length(lines[k]) > 512 : n > 132) return UF_ERR_BAD_VALUE;
    // Refuses control bytes, the newline among them. Lines are stored as one text with a newline
    // after each, so one inside a line would come back as two lines. The cast keeps bytes of 128
    // and more from counting as negative.
    for (std::size_t c = 0; c < n; ++c)
      if (static_cast<unsigned char>(lines[k][c]) < 32) return UF_ERR_BAD_VALUE;
    text += lines[k];
    text += '\n';
  }
  // The font numbers copied into the note are places in the part's table, so the table is made
  // before the note when the part has none.
  if (int s = nx_font_table_complete(*part)) return s;
  const Store_object prefs = preferences(*part);
  double at[3], rows[9];
  const bool turned = note_in_wcs(*part, origin, at, rows);
  Store_object o;
  o.type = nx_note;
  // The preferences are copied into the note in the order of the n_ indices. From here on they are
  // the note's own, and a later change of the part's does not touch it.
  o.properties = {nx_new_display(*part, nx_note), nx_text(""), nx_text(text), nx_reals(at, 3),
                  nx_ints({orientation}), prefs.properties[p_mpi], prefs.properties[p_mpr],
                  prefs.properties[p_radius], prefs.properties[p_diameter]};
  const tag_t tag = nx_add(*part, std::move(o));  // in drawing state, on the current sheet
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (turned)
    if (int s = give_note_matrix(*part, tag, rows)) return s;
  *note = tag;
  return 0;
}

// The inner way to make a note, from strings and with an optional style. The lines are taken as
// they come, so the caller keeps to the rules of a stored note: 1 to 100 lines without newlines in
// them.
int nx_add_note(Nx_part& part, const std::vector<std::string>& lines, const double origin[3],
                const Nx_note_style& style, tag_t* note) {
  *note = NULL_TAG;
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  if (int s = nx_font_table_complete(part)) return s;
  const Store_object prefs = preferences(part);
  Store_property mpi = prefs.properties[p_mpi], mpr = prefs.properties[p_mpr];
  // The style goes into the copies of the two properties, so it holds for this note and the part's
  // own preferences stay as they are.
  if (style.set) {
    if (style.font < 1 || style.font > font_count(part) || !(style.size > 0) || !std::isfinite(style.angle))
      return UF_ERR_BAD_VALUE;
    // Entry 88 is the character font and 44 the size of the same lettering that
    // UF_DRF_ask_draft_aid_text_info reads back from a note.
    mpi.ints[88] = style.font;
    mpr.reals[44] = style.size;
    mpr.reals[3] = style.angle;
  }
  double at[3], rows[9];
  const bool turned = note_in_wcs(part, origin, at, rows);
  Store_object o;
  o.type = nx_note;
  o.properties = {nx_new_display(part, nx_note), nx_text(""), nx_text(text), nx_reals(at, 3), nx_ints({0}),
                  mpi, mpr, prefs.properties[p_radius], prefs.properties[p_diameter]};
  const tag_t tag = nx_add(part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (turned)
    if (int s = give_note_matrix(part, tag, rows)) return s;
  *note = tag;
  return 0;
}

// For callers that already have the part: no session entry and no null checks, so all four buffers
// must be there at full size.
void nx_ask_part_preferences(const Nx_part& part, int mpi[100], double mpr[70], char radius[27], char diameter[27]) {
  read_prefs(preferences(part), p_mpi, mpi, mpr, radius, diameter);
}

// Checks values as UF_DRF_set_preferences does and can fail in the same ways, but takes the part
// from the caller rather than the work part. The pointers must not be null.
int nx_set_part_preferences(Nx_part& part, const int mpi[100], const double mpr[70], const char* radius,
                            const char* diameter) {
  Store_object o = preferences(part);
  if (int s = write_prefs(o, p_mpi, mpi, mpr, radius, diameter, font_count(part))) return s;
  return keep_preferences(part, std::move(o));
}

namespace {

// One text item of all the lines at the origin in the lettering given.
int one_text_item(const std::vector<std::string>& lines, const double origin[3], int font, double size, int* count,
                  UF_DRF_draft_aid_text_info_t** info) {
  // The item, the array of line pointers and each line are separate pieces handed out to the
  // caller, who gives them all back with one call of UF_DRF_free_text.
  auto* out = static_cast<UF_DRF_draft_aid_text_info_t*>(nx_hand_out(sizeof(UF_DRF_draft_aid_text_info_t)));
  char** text = static_cast<char**>(nx_hand_out(lines.size() * sizeof(char*)));
  if (!out || !text) {
    UF_free(out);
    UF_free(text);
    return UF_ERR_BAD_VALUE;
  }
  // Clears the item, so the fields not set below read as zero to the caller.
  std::memset(out, 0, sizeof *out);
  // All the pointers are filled before any is tested, so on a failure each one is either a line or
  // null and UF_DRF_free_text can walk the whole array.
  for (std::size_t k = 0; k < lines.size(); ++k) text[k] = nx_hand_out_text(lines[k]);
  out->text_type = 1;
  out->num_lines = static_cast<int>(lines.size());
  out->text = text;
  std::copy_n(origin, 3, out->origin);
  out->text_font = font;
  out->size = size;
  *count = 1;
  *info = out;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (!text[k]) {
      // Works because count and info were already set above: the routine frees the lines that were
      // made, the array and the item, and sets info to null.
      UF_DRF_free_text(*count, info);
      *count = 0;
      return UF_ERR_BAD_VALUE;
    }
  return 0;
}

// The text item of a drafting aid of the second kind: all its lines at its
// origin in its own lettering.
int aid2_text_info(const Store_object& o, int* count, UF_DRF_draft_aid_text_info_t** info) {
  // The first three reals are the origin and the fourth is the size. The font is given as 1.
  const double* r = nx_drafting_aid2_reals(o);
  return one_text_item(nx_drafting_aid2_lines(o), r, 1, r[3], count, info);
}

}  // namespace

int UF_DRF_ask_draft_aid_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info) {
  // Labels, dimension texts and drawn aids are told by their tags and go to their own routines
  // before any lookup in a store. What is left is a centreline, a drafting aid of the second kind
  // or a note.
  if (nx_is_label_tag(object)) return nx_label_text_info(object, count, info);
  if (nx_is_dimension_text_tag(object)) return nx_dimension_text_info(object, count, info);
  if (nx_is_drawn_aid_tag(object)) return nx_drawn_aid_text_info(object, count, info);
  Nx_part* part;
  int local;
  if (const int kind = plain_aid(object, part, local); kind >= 0) {
    if (int s = nx_enter("UF_DRF_ask_draft_aid_text_info")) return s;
    if (!count || !info) return UF_ERR_NULL_ARGUMENT;
    *count = 0;
    *info = nullptr;
    // A centreline is a valid object with nothing to tell: the call succeeds with a count of 0 and
    // a null info.
    if (kind == nx_centerline) return 0;  // no text
    return aid2_text_info(*store_find(part->store, local), count, info);
  }
  // The last kind tried, so a tag that is none of the kinds above gets its error status from here.
  if (int s = enter_note("UF_DRF_ask_draft_aid_text_info", object, part, local)) return s;
  if (!count || !info) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *info = nullptr;
  const Store_object& o = *store_find(part->store, local);
  return one_text_item(nx_text_lines(o.properties[n_lines].text), o.properties[n_origin].reals.data(),
                       o.properties[n_mpi_at].ints[88], o.properties[n_mpr_at].reals[44], count, info);
}

int UF_DRF_free_text(int count, UF_DRF_draft_aid_text_info_t** info) {
  if (!info) return UF_ERR_NULL_ARGUMENT;
  // Nothing to free is a success. As info is set to null at the end, a second call with the same
  // variable comes here and does no harm.
  if (!*info) return 0;
  if (count < 0) return UF_ERR_BAD_VALUE;
  int status = 0;
  for (int k = 0; k < count; ++k) {
    UF_DRF_draft_aid_text_info_t& t = (*info)[k];
    // Null lines are skipped, which is what one_text_item relies on after a failed line. A piece
    // that cannot be freed does not stop the loop: the rest is still freed and the last failure is
    // returned.
    for (int line = 0; line < t.num_lines && t.text; ++line)
      if (t.text[line])
        if (int s = UF_free(t.text[line])) status = s;
    if (int s = UF_free(t.text)) status = s;
  }
  if (int s = UF_free(*info)) status = s;
  *info = nullptr;
  return status;
}

int UF_DRF_ask_origin(tag_t object, double origin[3]) {
  if (nx_is_label_tag(object)) return nx_label_origin(object, origin);
  Nx_part* part;
  int local;
  // The origin of a centreline is its first point; that of a drafting aid of the second kind is
  // its first three reals.
  if (const int kind = plain_aid(object, part, local); kind >= 0) {
    if (int s = nx_enter("UF_DRF_ask_origin")) return s;
    if (!origin) return UF_ERR_NULL_ARGUMENT;
    const Store_object& o = *store_find(part->store, local);
    if (kind == nx_centerline)
      std::copy_n(nx_centerline_points(o).begin(), 3, origin);
    else
      std::copy_n(nx_drafting_aid2_reals(o), 3, origin);
    return 0;
  }
  // A tag that is not found gives -1, which matches no kind below, so it falls through to
  // enter_note and gets its status there.
  const int type = nx_find(object, part, local) == 0 ? store_find(part->store, local)->type : -1;
  if (nx_is_drawn_aid_tag(object) || type == nx_assorted_aid) return nx_drawn_aid_origin(object, origin);
  // A PMI region: its annotation origin.
  if (type == nx_pmi_region) return nx_region_origin(object, origin);
  // A smart PMI object: the origin it was made or moved to.
  if (type == nx_smart_pmi) return nx_smart_pmi_origin(object, origin);
  // A dimension or ordinate origin: the origin its dimension information
  // gives.
  if (type == nx_dimension || type == nx_ord_origin) {
    if (int s = nx_enter("UF_DRF_ask_origin")) return s;
    if (!origin) return UF_ERR_NULL_ARGUMENT;
    return nx_dimension_origin(object, origin);
  }
  // An ordinate margin: its point.
  if (type == nx_ord_margin) {
    if (int s = nx_enter("UF_DRF_ask_origin")) return s;
    if (!origin) return UF_ERR_NULL_ARGUMENT;
    nx_ord_margin_point(*store_find(part->store, local), origin);
    return 0;
  }
  // What remains must be a note. Its origin is given as stored, which for a note made in the
  // modelling state is in absolute coordinates and not those of the WCS it was given in.
  if (int s = enter_note("UF_DRF_ask_origin", object, part, local)) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  std::copy_n(store_find(part->store, local)->properties[n_origin].reals.begin(), 3, origin);
  return 0;
}

// Gives the part its starting table unless it has one. It can be called before each use: a second
// call finds the table and does nothing.
int nx_font_table_complete(Nx_part& part) {
  if (font_table_of(part)) return 0;
  Store_object table;
  table.type = nx_font_table;
  std::string names;
  // Written in the order of the starting list, with a newline after each name, so indices 1 to 4
  // mean the same as they did while the part had no table.
  for (const char* f : fonts) {
    names += f;
    names += '\n';
  }
  table.properties = {nx_new_display(part, nx_font_table), nx_text(""), nx_text(names)};
  return nx_add(part, std::move(table)) == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int UF_UGFONT_add_font(tag_t font_table, int* font_index, const char* font_name) {
  if (int s = nx_enter("UF_UGFONT_add_font")) return s;
  if (!font_index || !font_name) return UF_ERR_NULL_ARGUMENT;
  *font_index = 0;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(font_table, nx_font_table, part, local)) return s;
  Store_object o = *store_find(part->store, local);
  std::vector<std::string> names = nx_text_lines(o.properties[2].text);
  // A name already in the table answers its present index and changes nothing. With the starting
  // table "kanji" gives 3; "greek" is added as 5, and gives 5 again on the next call.
  const auto at = std::find(names.begin(), names.end(), font_name);
  if (at != names.end()) {
    *font_index = static_cast<int>(at - names.begin()) + 1;
    return 0;
  }
  // The loader takes no table with a name outside the known list, so such a name must not get in
  // here. Names already in the table were answered above.
  if (!known_font(font_name)) return UF_ERR_BAD_VALUE;
  if (names.size() >= font_table_most) return UF_ERR_BAD_VALUE;
  // New names go at the end, so the indices that notes and preferences hold stay valid.
  o.properties[2].text += font_name;
  o.properties[2].text += '\n';
  nx_replace(*part, local, std::move(o));
  *font_index = static_cast<int>(names.size()) + 1;
  return 0;
}

int UF_UGFONT_ask_number_of_fonts(tag_t font_table, int* count) {
  if (int s = nx_enter("UF_UGFONT_ask_number_of_fonts")) return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(font_table, nx_font_table, part, local)) return s;
  *count = static_cast<int>(nx_text_lines(store_find(part->store, local)->properties[2].text).size());
  return 0;
}

int UF_UGFONT_ask_font_name(tag_t font_table, int font, char** name) {
  if (int s = nx_enter("UF_UGFONT_ask_font_name")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  *name = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(font_table, nx_font_table, part, local)) return s;
  const std::vector<std::string> names = nx_text_lines(store_find(part->store, local)->properties[2].text);
  // Fonts count from 1, so 0 is refused. The name is a copy handed out to the caller, and stays
  // null on any failure.
  if (font < 1 || font > static_cast<int>(names.size())) return UF_ERR_BAD_VALUE;
  *name = nx_hand_out_text(names[static_cast<std::size_t>(font - 1)]);
  return *name ? 0 : UF_ERR_BAD_VALUE;
}

// Patterns.

namespace {

// The file a pattern's name names: relative names from the work part's
// folder.
std::string pattern_path(const Nx_part& part, const std::string& name) {
  // An absolute name is used as it is. For a part file /work/a/plate.prt the name "brick.prt"
  // becomes /work/a/brick.prt; when the part's own file name has no folder, the name is left
  // relative.
  if (!name.empty() && name[0] == '/') return name;
  const std::size_t slash = part.file_name.rfind('/');
  std::string path = slash == std::string::npos ? "" : part.file_name.substr(0, slash + 1);
  path += name;
  return path;
}

// Shared by uc5823 and the loader, and expects 13 readable reals. The matrix at their start must
// pass nx_check_matrix, and the last of them must not be zero.
int check_transform(const double* t) {
  if (!store_finite(t, 13)) return UF_ERR_BAD_VALUE;
  if (int s = nx_check_matrix(t)) return s;
  return t[12] != 0 ? 0 : UF_ERR_BAD_VALUE;
}

int enter_pattern(const char* routine, tag_t pattern, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(pattern, nx_pattern, part, local);
}

}  // namespace

int uc5823(const char* part_file, const char* view_name, int auto_scale, const double transform[13],
           tag_t* pattern) {
  if (int s = nx_enter("uc5823")) return s;
  if (!part_file || !transform || !pattern) return UF_ERR_NULL_ARGUMENT;
  *pattern = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // 256 characters is what fits, with the terminator, in the file buffer of 257 that uc5822 fills.
  if (!*part_file || std::strlen(part_file) > 256) return UF_ERR_NAME;
  if (auto_scale != 1 && auto_scale != 2) return UF_ERR_BAD_VALUE;
  if (int s = check_transform(transform)) return s;
  int view = 0;
  // A null or empty view name means a pattern that depends on no view. A well-formed name that no
  // view has returns 1, not one of the UF_ERR codes.
  if (view_name && *view_name) {
    if (int s = nx_view_name_status(view_name)) return s;
    view = nx_view_by_name(*part, view_name);
    if (!view) return 1;
  }
  // The pattern part must be a part file this layer reads.
  Store probe;
  // The file is loaded into a store of its own, which is dropped on return. The load is a test:
  // the pattern keeps the file's name and nothing of its contents.
  store_reset(probe, &nx_schema);
  std::string reason;
  const int loaded = store_load_file(probe, pattern_path(*part, part_file).c_str(), &reason);
  if (loaded != 0) return loaded == -2 ? UF_ERR_FILE : UF_ERR_BAD_FILE;
  std::string name = part_file;
  // The object's name comes from the file's: "/lib/brick.prt" gives "brick". The ending is cut
  // only when something stands before it, so ".prt" alone is kept. The result is shortened to the
  // object name limit, and one that nx_check_name refuses becomes empty rather than failing the
  // call.
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prt") == 0) name.resize(name.size() - 4);
  if (name.size() > static_cast<std::size_t>(UF_OBJ_NAME_LEN)) name.resize(UF_OBJ_NAME_LEN);
  if (nx_check_name(name, UF_OBJ_NAME_LEN)) name.clear();
  Store_object o;
  o.type = nx_pattern;
  // The file is kept as given, not as the resolved path, so a relative one follows the part when
  // its folder moves. The integers are the scale choice and then the origin marker, name and
  // boundary display, all on at first.
  o.properties = {nx_new_display(*part, nx_pattern), nx_text(name), nx_text(part_file), nx_reals(transform, 13),
                  nx_ints({auto_scale, 1, 1, 1})};
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  // The dependence needs the pattern's local, so it is set after the pattern has been added; if it
  // fails the pattern is taken out again.
  if (view) {
    if (int s = nx_make_view_dependent(*part, view, part->locals.at(tag))) {
      nx_remove(*part, part->locals.at(tag));
      return s;
    }
  }
  *pattern = tag;
  return 0;
}

int uc5822(tag_t pattern, char name[UF_OBJ_NAME_LEN + 1], char file[257], int* view_dependent, int* layer,
           int* retrieve_status, double transform[13]) {
  Nx_part* part;
  int local;
  if (int s = enter_pattern("uc5822", pattern, part, local)) return s;
  // The transform is left out of this check because it may be null; the shorter overload passes
  // null for it.
  if (!name || !file || !view_dependent || !layer || !retrieve_status) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *store_find(part->store, local);
  const std::string& n = o.properties[nx_p_name].text;
  const std::string& f = o.properties[pt_file].text;
  std::memcpy(name, n.c_str(), n.size() + 1);
  std::memcpy(file, f.c_str(), f.size() + 1);
  *view_dependent = nx_dependent_view(*part, local) ? 1 : 0;
  *layer = o.properties[nx_p_display].ints[nx_d_layer];
  // The file is loaded afresh at each call, so the status tells whether it can be read now, not
  // when the pattern was made. A missing file gives a status of 1 while the routine itself still
  // returns 0.
  Store probe;
  store_reset(probe, &nx_schema);
  std::string reason;
  *retrieve_status = store_load_file(probe, pattern_path(*part, f).c_str(), &reason) == 0 ? 0 : 1;
  if (transform) std::copy_n(o.properties[pt_transform].reals.begin(), 13, transform);
  return 0;
}

int uc5822(tag_t pattern, char name[UF_OBJ_NAME_LEN + 1], char file[257], int* view_dependent, int* layer,
           int* retrieve_status) {
  return uc5822(pattern, name, file, view_dependent, layer, retrieve_status, nullptr);
}

int UF_PATT_set_params(tag_t pattern, int origin_marker, int name_display, int boundary_display) {
  Nx_part* part;
  int local;
  if (int s = enter_pattern("UF_PATT_set_params", pattern, part, local)) return s;
  if (!in(origin_marker, 0, 1) || !in(name_display, 0, 1) || !in(boundary_display, 0, 1)) return UF_ERR_BAD_VALUE;
  Store_object o = *store_find(part->store, local);
  // Place 0 is the scale choice from uc5823 and is left alone; the three flags set here are places
  // 1 to 3.
  auto& n = o.properties[pt_ints].ints;
  n[1] = origin_marker;
  n[2] = name_display;
  n[3] = boundary_display;
  nx_replace(*part, local, std::move(o));
  return 0;
}

int UF_PATT_ask_params(tag_t pattern, int* origin_marker, int* name_display, int* boundary_display) {
  Nx_part* part;
  int local;
  if (int s = enter_pattern("UF_PATT_ask_params", pattern, part, local)) return s;
  if (!origin_marker || !name_display || !boundary_display) return UF_ERR_NULL_ARGUMENT;
  const auto& n = store_find(part->store, local)->properties[pt_ints].ints;
  *origin_marker = n[1];
  *name_display = n[2];
  *boundary_display = n[3];
  return 0;
}

// The loader's checks.

namespace {

// Gives -1 for a link that leads nowhere, which equals no kind, so one comparison with the wanted
// kind catches both a dangling link and a wrong one.
int link_kind(const Store& store, int link) {
  const Store_object* o = store_find(store, link);
  return o ? o->type : -1;
}

// Tests both lists, so a property meant to hold reals is refused when it also carries integers,
// and the other way round.
bool sized(const Store_property& p, std::size_t ints, std::size_t reals) {
  return p.ints.size() == ints && p.reals.size() == reals;
}

int check_view_data(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  // The sizes are tested before any element is read. The links are the view and its drawing, where
  // a drawing of 0 means none; the parent may be 0 too.
  if (p[vd_links].ints.size() != 2 || p[vd_parent].ints.size() != 1) return UF_ERR_BAD_VALUE;
  if (link_kind(store, p[vd_links].ints[0]) != nx_view) return UF_ERR_WRONG_CLASS;
  const int drawing = p[vd_links].ints[1], parent = p[vd_parent].ints[0];
  if (drawing && link_kind(store, drawing) != nx_drawing) return UF_ERR_WRONG_CLASS;
  if (parent && link_kind(store, parent) != nx_view) return UF_ERR_WRONG_CLASS;
  const auto& n = p[vd_ints].ints;
  if (n.size() != vi_count || !sized(p[vd_reals], 0, vr_count) || !finite(p[vd_reals].reals)) return UF_ERR_BAD_VALUE;
  // Drawing and member number go together: -1 exactly when there is no drawing, and 0 or more when
  // there is one.
  if ((drawing == 0) != (n[vi_member] == -1) || n[vi_member] < -1) return UF_ERR_BAD_VALUE;
  // Mode 0 must come with an empty mask, modes 1 and 2 with exactly 256 flags.
  if (!in(n[vi_mask_mode], 0, 2) || p[vd_mask].ints.size() != (n[vi_mask_mode] ? 256u : 0u)) return UF_ERR_BAD_VALUE;
  for (int flag : p[vd_mask].ints)
    if (!in(flag, 0, 1)) return UF_ERR_BAD_VALUE;
  for (int k : {vi_section, vi_auto_update, vi_has_rect, vi_background, vi_crosshatch})
    if (!in(n[static_cast<std::size_t>(k)], 0, 1)) return UF_ERR_BAD_VALUE;
  // A parent view and the section flag imply each other: a section view without a parent is
  // refused, and so is a parent on a view that is no section.
  if ((parent != 0) != (n[vi_section] == 1) || !in(n[vi_status], 1, 2)) return UF_ERR_BAD_VALUE;
  const int status[2] = {n[vi_front], n[vi_back]};
  const double distance[2] = {p[vd_reals].reals[vr_front], p[vd_reals].reals[vr_back]};
  // Status 31 of the clipping check is turned into UF_ERR_BAD_VALUE for the loader; other statuses
  // pass as they are.
  if (int s = nx_check_clipping(status, distance)) return s == 31 ? UF_ERR_BAD_VALUE : s;
  if (!(p[vd_reals].reals[vr_scale] > 0)) return UF_ERR_BAD_VALUE;
  return nx_check_view_display_values(o);
}

int check_view_edit(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[ve_links].ints.size() != 2 || !sized(p[ve_ints], 4, 0) || !sized(p[ve_range], 0, 2)) return UF_ERR_BAD_VALUE;
  if (link_kind(store, p[ve_links].ints[0]) != nx_view) return UF_ERR_WRONG_CLASS;
  const int what = p[ve_ints].ints[0], kind = link_kind(store, p[ve_links].ints[1]);
  // The edited object must exist and be one that can be edited by itself: attributes and the
  // untagged helper records are refused.
  if (kind < 0 || kind == nx_attribute || nx_untagged(kind)) return UF_ERR_WRONG_CLASS;
  // ve_hidden and an instance belong together: an instance can have no other edit, and no other
  // object can have this one.
  if (!in(what, 1, 3) || (what == ve_hidden) != (kind == nx_instance)) return UF_ERR_BAD_VALUE;
  const int color = p[ve_ints].ints[1], font = p[ve_ints].ints[2], width = p[ve_ints].ints[3];
  // -1 is accepted for colour, font and width alike, beside the range each of them has.
  if (color != -1 && !in(color, 1, UF_DISP_MAX_COLOR)) return UF_ERR_BAD_VALUE;
  if (font != -1 && !in(font, 0, UF_OBJ_MAX_FONT)) return UF_ERR_BAD_VALUE;
  if (width != -1 && !in(width, 0, 2) && !in(width, 5, 13)) return UF_ERR_BAD_VALUE;
  const auto& r = p[ve_range].reals;
  // The range lies within 0 to 1 and must have some length: 0.25 to 0.5 passes, 0.5 to 0.5 does
  // not.
  return finite(r) && r[0] >= 0 && r[0] < r[1] && r[1] <= 1 ? 0 : UF_ERR_BAD_VALUE;
}

// Each line has to end with a newline, the last one too, as the making routines write it. "a\nb\n"
// is two lines; "a\nb" is refused, and so is an empty text.
int check_lines(const std::string& text, std::size_t most) {
  if (text.empty() || text.back() != '\n') return UF_ERR_BAD_VALUE;
  return nx_text_lines(text).size() <= most ? 0 : UF_ERR_BAD_VALUE;
}

}  // namespace

int nx_check_section_values(const std::vector<double>& r) {
  // Two sizes are valid, a short form of 6 reals and the full one. The size is tested first
  // because all the places read below depend on it.
  if ((r.size() != 6 && r.size() != static_cast<std::size_t>(nx_section_full)) || !finite(r)) return UF_ERR_BAD_VALUE;
  // Whether the three reals from a given place form a vector of length 1, to within 1e-9.
  auto unit = [&](std::size_t at) {
    return std::fabs(std::sqrt(r[at] * r[at] + r[at + 1] * r[at + 1] + r[at + 2] * r[at + 2]) - 1) < 1e-9;
  };
  if (!unit(3)) return UF_ERR_BAD_VALUE;
  // The short form ends with its point and unit direction, so there is nothing further to check.
  if (r.size() == 6) return 0;
  const double type = r[6], clip = r[7];
  // Whole numbers kept as reals are held exactly, so they can be compared with ==. A clip of 1
  // goes with type 0 alone.
  if ((type != 0 && type != 1 && type != 2) || (clip != 0 && clip != 1) || (clip == 1 && type != 0))
    return UF_ERR_BAD_VALUE;
  for (std::size_t k = 8; k < 11; ++k)
    if (r[k] < 0 || r[k] > 1) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 11; k < 14; ++k)
    if (r[k] < 0) return UF_ERR_BAD_VALUE;
  // Places 17 and 23 start two more directions, which must have unit length for all types; they
  // need to be at right angles to the first, and to each other, for type 2 alone.
  if (!unit(17) || !unit(23)) return UF_ERR_BAD_VALUE;
  if (type != 2) return 0;
  // A box's planes meet at right angles.
  auto dot = [&](std::size_t a, std::size_t b) { return r[a] * r[b] + r[a + 1] * r[b + 1] + r[a + 2] * r[b + 2]; };
  return std::fabs(dot(3, 17)) < 1e-9 && std::fabs(dot(3, 23)) < 1e-9 && std::fabs(dot(17, 23)) < 1e-9
             ? 0
             : UF_ERR_BAD_VALUE;
}

// Checks one object of a store being loaded, according to its kind. Properties are read by index
// without a test of how many there are, so the object must already have the full list for its
// kind. Links are looked up in the store, so the objects they name must be there by now.
int nx_check_drafting(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  switch (o.type) {
    case nx_drawing:
      if (p[nx_p_name].text.empty()) return UF_ERR_NAME;
      return nx_check_drawing_values(o);
    case nx_view_data: return check_view_data(store, o);
    case nx_view_edit: return check_view_edit(store, o);
    case nx_pattern:
      if (p[pt_file].text.empty() || p[pt_transform].reals.size() != 13 || p[pt_ints].ints.size() != 4)
        return UF_ERR_BAD_VALUE;
      // The 13 reals were counted just above, which check_transform relies on.
      if (int s = check_transform(p[pt_transform].reals.data())) return s;
      if (!in(p[pt_ints].ints[0], 1, 2)) return UF_ERR_BAD_VALUE;
      for (int k = 1; k < 4; ++k)
        if (!in(p[pt_ints].ints[static_cast<std::size_t>(k)], 0, 1)) return UF_ERR_BAD_VALUE;
      return 0;
    case nx_note:
      if (int s = check_lines(p[n_lines].text, 100)) return s;
      if (!sized(p[n_origin], 0, 3) || !finite(p[n_origin].reals) || !sized(p[n_orientation], 1, 0) ||
          p[n_orientation].ints[0] != 0 || !sized(p[n_mpi_at], n_mpi, 0) || !sized(p[n_mpr_at], 0, n_mpr) ||
          p[n_radius].text.size() >= n_text || p[n_diameter].text.size() >= n_text)
        return UF_ERR_BAD_VALUE;
      // Comes after the size tests, because check_preferences reads 100 integers and 70 reals
      // through bare pointers. The font count is that of the store being loaded.
      return check_preferences(p[n_mpi_at].ints.data(), p[n_mpr_at].reals.data(), store_font_count(store));
    case nx_object_prefs: {
      if (p[o_object].ints.size() != 1) return UF_ERR_BAD_VALUE;
      const Store_object* owner = store_find(store, p[o_object].ints[0]);
      // A note is refused as owner, since its preferences are in the note itself.
      if (!owner || !keeps_object_prefs(owner->type)) return UF_ERR_WRONG_CLASS;
      if (!sized(p[o_mpi], n_mpi, 0) || !sized(p[o_mpr], 0, n_mpr) || p[o_radius].text.size() >= n_text ||
          p[o_diameter].text.size() >= n_text)
        return UF_ERR_BAD_VALUE;
      return check_preferences(p[o_mpi].ints.data(), p[o_mpr].reals.data(), store_font_count(store));
    }
    case nx_drafting_prefs:
      if (!sized(p[p_mpi], n_mpi, 0) || !sized(p[p_mpr], 0, n_mpr) || p[p_radius].text.size() >= n_text ||
          p[p_diameter].text.size() >= n_text || !sized(p[p_legacy], 0, n_legacy) || !finite(p[p_legacy].reals))
        return UF_ERR_BAD_VALUE;
      return check_preferences(p[p_mpi].ints.data(), p[p_mpr].reals.data(), store_font_count(store));
    // The search for a second table compares addresses, so o must be the object in the store and
    // not a copy of it; a copy would find its own original and be refused.
    case nx_font_table: {
      if (int s = check_lines(p[2].text, font_table_most)) return s;
      // One table a part, its names unique and each a font the table takes.
      for (const auto& [tag, other] : store.objects)
        if (other.type == nx_font_table && &other != &o) return UF_ERR_BAD_VALUE;
      const std::vector<std::string> names = nx_text_lines(p[2].text);
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (!known_font(names[k])) return UF_ERR_BAD_VALUE;
        // Looks for the name among those before it; finding none gives the end of that stretch. In
        // blockfont, kanji, blockfont the third name is found at place 0 and the table is refused.
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(k), names[k]) !=
            names.begin() + static_cast<std::ptrdiff_t>(k))
          return UF_ERR_BAD_VALUE;
      }
      return 0;
    }
    case nx_layout:
      // A layout needs at least one view, and its real must be finite and above 0.
      if (p[nx_p_name].text.empty() || p[2].ints.empty() || !sized(p[3], 2, 0) || !sized(p[4], 0, 1) ||
          !(p[4].reals[0] > 0) || !std::isfinite(p[4].reals[0]))
        return UF_ERR_BAD_VALUE;
      for (int view : p[2].ints)
        if (link_kind(store, view) != nx_view) return UF_ERR_WRONG_CLASS;
      return 0;
    case nx_camera:
      // Either 7 or 8 reals are valid. The seventh must be above 0 in both forms; the eighth, when
      // there, must lie strictly between 0 and 180. Unlike a layout, a camera may have no views.
      if ((!sized(p[2], 0, 7) && !sized(p[2], 0, 8)) || !finite(p[2].reals) || !(p[2].reals[6] > 0))
        return UF_ERR_BAD_VALUE;
      if (p[2].reals.size() == 8 && !(p[2].reals[7] > 0 && p[2].reals[7] < 180)) return UF_ERR_BAD_VALUE;
      for (int view : p[3].ints)
        if (link_kind(store, view) != nx_view) return UF_ERR_WRONG_CLASS;
      return 0;
    case nx_section:
      if (p[3].ints.size() != 1) return UF_ERR_BAD_VALUE;
      if (link_kind(store, p[3].ints[0]) != nx_view) return UF_ERR_WRONG_CLASS;
      return nx_check_section_values(p[2].reals);
    // A kind without a case here fails the load, so a new drafting kind sent to this check needs
    // its own case.
    default: return UF_ERR_BAD_VALUE;
  }
}
