// GD&T of the NX Open layer (uf_gdt.h): the records kept whole in the
// part's store, one object per feature, frame, size tolerance, datum
// identifier, multiple datum, target, display instance, smart point and
// smart scalar, each in the same four properties after the common two:
//   l  its links, i  its integers, r  its reals, t  its text.
// Layouts (counts first, so that a load can check them):
//   gdt_feature  l faces, sets; i num_faces, num_sets, feature type,
//                pattern, free state, name char count, 8 chars, modifier
//                count, 8 modifiers; r projected zone; t the name
//   gdt_fcf      l feature, then per frame primary, secondary, tertiary
//                datum (0 none); i tolerance type, frame count, per frame
//                zone shape, zone kind, decimals, material condition, the
//                three references' modifier counts and 8 modifiers each,
//                the frame's modifier count and 8 modifiers; r per frame
//                value, zone depth, projected zone; t the appended texts,
//                each "1" (below) or "0" then its text and a line feed
//   gdt_size_tolerance  l feature, the directed faces; i the size's
//                integers, 1 when directed then the directed flag and the
//                directed size's integers; r the size's reals (and the
//                directed size's)
//   gdt_datum    l feature; i shown; t label
//   gdt_datum_multiple  l feature, members; i member count, separator
//   gdt_target   l datum, up to three points; i kind (0 point, 1 line,
//                7 circular area, 8 rectangular area) and its integers;
//                r its reals; t its number
//   gdt_instance l object (0 when inherited), view, attachment, then the
//                curves, texts and further views; i type, subtype (what
//                it shows), and when it has graphics, further views or
//                is inherited: curve count, text count, view count,
//                inherited flag, the original's store tag, then, when
//                its first texts are those the layer composed for what it
//                shows (nx_gdt_composed.cpp), their count (1 or more,
//                at most the text count; absent in older files); r origin,
//                attach point; t the original's part file when inherited
//                (relative to the part's folder when it lies there)
//   (an area target's reals may end in its hatch distance and angle)
//   smart_point  l parent, three scalars; i kind
//   smart_scalar l parent; i update; r value
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_gdt_composed.h"
#include "platform/store/store_checks.h"

namespace {

// These positions must match the order in which make() fills the properties. The two that come
// before p_links are the display and an empty text.
enum { p_links = nx_p_first, p_ints, p_reals, p_text };

// The four properties of an object being built.
struct Packer {
  // Each pack function appends to these lists, and the matching read function takes the values
  // back in the same order, so a change to one needs the same change in the other.
  std::vector<int> links, ints;
  std::vector<double> reals;
  std::string text;
  // Writes the count and then the whole modifier array, used or not, so the record keeps a fixed
  // width. With 8 slots that is 9 integers. The projected zone is a real and is left for the
  // caller to pack.
  void mods(const UF_GDT_modifiers_t& m) {
    ints.push_back(m.num_modifiers);
    ints.insert(ints.end(), m.modifiers, m.modifiers + UF_GDT_MAX_MODIFIERS);
  }
};

// Reads the four properties back; `ok` false once anything is missing.
struct Reader {
  // These refer to the object's own vectors, so a Reader must not outlive the object or be used
  // after that object has been replaced.
  const std::vector<int>& links;
  const std::vector<int>& ints;
  const std::vector<double>& reals;
  // Links, integers and reals have separate cursors, so only the order within each list matters,
  // not how the reads of the three are interleaved.
  std::size_t l = 0, i = 0, r = 0;
  // Once false it stays false. The getters return 0 past the end of a list and do not advance, so
  // a read function can run straight through and ask for the outcome once, through done().
  bool ok = true;
  int link() {
    if (l >= links.size()) return ok = false, 0;
    return links[l++];
  }
  int integer() {
    if (i >= ints.size()) return ok = false, 0;
    return ints[i++];
  }
  // Takes an integer that will serve as a count or loop bound. One outside 0 to high clears ok and
  // comes back as 0, as does any count read after an earlier failure, so a bad stored value cannot
  // drive a loop past a fixed array.
  int count(int high) {
    const int n = integer();
    if (n < 0 || n > high) ok = false;
    return ok ? n : 0;
  }
  double real() {
    if (r >= reals.size()) return ok = false, 0.0;
    return reals[r++];
  }
  // Reads the whole array whatever the count says, because Packer::mods wrote all of it. Stopping
  // at num_modifiers would leave the cursor inside the array and shift the integers that follow.
  void mods(UF_GDT_modifiers_t& m) {
    m.num_modifiers = count(UF_GDT_MAX_MODIFIERS);
    for (int& v : m.modifiers) v = integer();
  }
  // Demands that the three lists were used up exactly, so surplus values fail as well as missing
  // ones. The text property has no cursor and is not covered.
  bool done() const { return ok && l == links.size() && i == ints.size() && r == reals.size(); }
};


// The store tag of a live object of the part of one of the kinds (0 for
// NULL_TAG when `optional`): 0 or the status.
int local_of(const Nx_part& part, tag_t tag, std::initializer_list<int> kinds, bool optional, int& local) {
  local = 0;
  if (tag == NULL_TAG && optional) return 0;
  Nx_part* p;
  if (int s = nx_find(tag, p, local)) return s;
  // Links are store tags and mean something only within one part, so an object of another part is
  // refused before its kind is looked at.
  if (p != &part) return UF_ERR_BAD_VALUE;
  const int kind = store_find(part.store, local)->type;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? 0 : UF_ERR_WRONG_CLASS;
}

// Checks the count, which bounds later loops, and the projected zone. The modifier codes
// themselves are stored as given.
bool check_mods(const UF_GDT_modifiers_t& m) {
  return m.num_modifiers >= 0 && m.num_modifiers <= UF_GDT_MAX_MODIFIERS && std::isfinite(m.projected_zone);
}

// A name or label: NUL-ended within its field, no control bytes.
bool check_label(const char* text) {
  // The search stays within the field, so text without an end is found out without reading beyond
  // it. The longest text accepted is UF_GDT_MAX_NAME - 1 bytes.
  const void* end = std::memchr(text, 0, UF_GDT_MAX_NAME);
  if (!end) return false;
  // The cast keeps bytes above 127 from turning negative where char is signed, which would have
  // them refused as control bytes.
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) < 32) return false;
  return true;
}

// The target must be a field of UF_GDT_MAX_NAME bytes. A longer text is cut to fit and still ends
// in a NUL.
void copy_label(char* to, const std::string& from) {
  std::snprintf(to, UF_GDT_MAX_NAME, "%s", from.c_str());
}

// --- records <-> properties -------------------------------------------------

void pack_size(Packer& p, const UF_GDT_size_t& s) {
  // The order here is the stored layout that read_size follows. With 8 modifier slots a size takes
  // 7 + 9 = 16 integers and 4 reals, whatever its values, and UF_GDT_add_size_tolerance relies on
  // that fixed width when it splices records.
  p.ints.insert(p.ints.end(), {s.kind, s.nominal_form, s.upper_decimals, s.upper_form, s.lower_decimals,
                               s.display_form, s.nominal_decimals});
  p.mods(s.modifiers);
  p.reals.insert(p.reals.end(), {s.nominal, s.upper, s.lower, s.modifiers.projected_zone});
}

// Mirrors pack_size field by field. It reports nothing itself: the caller learns of missing values
// from the Reader's ok or done().
void read_size(Reader& r, UF_GDT_size_t& s) {
  s.kind = r.integer();
  s.nominal_form = r.integer();
  s.upper_decimals = r.integer();
  s.upper_form = r.integer();
  s.lower_decimals = r.integer();
  s.display_form = r.integer();
  s.nominal_decimals = r.integer();
  r.mods(s.modifiers);
  s.nominal = r.real();
  s.upper = r.real();
  s.lower = r.real();
  s.modifiers.projected_zone = r.real();
}

// Only the kind, the reals and the modifiers are checked. The decimals and the form fields are
// stored as the caller gave them.
bool check_size(const UF_GDT_size_t& s) {
  return s.kind >= 0 && s.kind <= 10 && std::isfinite(s.nominal) && std::isfinite(s.upper) &&
         std::isfinite(s.lower) && check_mods(s.modifiers);
}

// Same shape as Packer::mods, a count and then the full array, but a datum reference is another
// type and has no projected zone to store.
void pack_ref(Packer& p, const UF_GDT_datum_ref_t& d) {
  p.ints.push_back(d.num_modifiers);
  p.ints.insert(p.ints.end(), d.modifiers, d.modifiers + UF_GDT_MAX_MODIFIERS);
}

void read_ref(Reader& r, UF_GDT_datum_ref_t& d) {
  d.num_modifiers = r.count(UF_GDT_MAX_MODIFIERS);
  for (int& v : d.modifiers) v = r.integer();
}

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// No text is handed to the Reader, so callers that need it take it from the object directly. The
// object has to stay in place while the Reader is in use.
Reader reader_of(const Store_object& o) {
  return Reader{o.properties[p_links].ints, o.properties[p_ints].ints, o.properties[p_reals].reals};
}

// Builds the object without adding it to the part; that is done by nx_add_made or nx_replace. The
// packer is emptied by the moves and must not be used afterwards. The property order has to agree
// with the p_ enum.
Store_object make(const Nx_part& part, Nx_kind kind, Packer&& p) {
  Store_object o;
  o.type = kind;
  o.properties = {nx_new_display(part, kind), nx_text(""), nx_links(std::move(p.links)), nx_ints(std::move(p.ints)),
                  nx_reals(p.reals.data(), static_cast<int>(p.reals.size())), nx_text(std::move(p.text))};
  return o;
}

// The session tags of a part's links (0 stays NULL_TAG).
tag_t tag_of(const Nx_part& part, int local) { return local ? nx_session_tag(part, local) : NULL_TAG; }

// The feature record checked and packed: faces (live faces of the part,
// at least `least`), sets the same.
int pack_feature(const Nx_part& part, const UF_GDT_feature_t& f, int least, Packer& p) {
  if (f.num_faces < least || f.num_faces > 10000 || f.num_sets < 0 || f.num_sets > 10000) return UF_ERR_BAD_VALUE;
  // A null list is an error only when its count is not 0, so a feature without sets may leave the
  // pointer null.
  if ((f.num_faces && !f.faces) || (f.num_sets && !f.sets)) return UF_ERR_NULL_ARGUMENT;
  if (!check_label(f.name.text) || f.name.num_chars < 0 || f.name.num_chars > UF_GDT_MAX_NAME_CHARS ||
      !check_mods(f.modifiers) || f.feature_type < UF_GDT_GENERAL_FEATURE ||
      f.feature_type > UF_GDT_PIN_MEASUREMENT_FEATURE)
    return UF_ERR_BAD_VALUE;
  std::vector<int> faces, sets;
  for (int k = 0; k < f.num_faces; ++k) {
    int local;
    if (int s = local_of(part, f.faces[k], {nx_face}, false, local)) return s;
    faces.push_back(local);
  }
  for (int k = 0; k < f.num_sets; ++k) {
    int local;
    // Members of a set must be faces too, by the same check as the face list.
    if (int s = local_of(part, f.sets[k], {nx_face}, false, local)) return s;
    sets.push_back(local);
  }
  // Faces come first and sets follow with no mark between them, so num_faces is what separates the
  // two on reading. With 2 faces and 1 set the links are face, face, set, and a reader splits them
  // at index 2.
  p.links = faces;
  p.links.insert(p.links.end(), sets.begin(), sets.end());
  // num_faces must stay at index 0, because UF_GDT_ask_faces and UF_GDT_ask_features_of_face take
  // it from there without a Reader. With 8 name characters and 8 modifier slots the record has 6 +
  // 8 + 9 = 23 integers.
  p.ints = {f.num_faces, f.num_sets, f.feature_type, f.pattern, f.free_state, f.name.num_chars};
  p.ints.insert(p.ints.end(), f.name.chars, f.name.chars + UF_GDT_MAX_NAME_CHARS);
  p.mods(f.modifiers);
  p.reals = {f.modifiers.projected_zone};
  p.text = f.name.text;
  return 0;
}


// The objects of a kind whose first link is `owner`, in store tag order.
std::vector<int> owned(const Nx_part& part, int owner, Nx_kind kind) {
  std::vector<int> found;
  for (int user : store_users(part.store, owner)) {
    const Store_object* o = object_of(part, user);
    // An object may use the owner through another link. A control frame that names a feature as
    // its primary datum is a user of it but does not belong to it, and only the first link tells
    // the two apart.
    if (o && o->type == kind && !o->properties[p_links].ints.empty() && o->properties[p_links].ints[0] == owner)
      found.push_back(user);
  }
  // Sorting gives callers a stable order, which size_object_of depends on when it takes the front,
  // and it brings equal entries together for unique to remove.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// The work part and the store tag of a live object of the kind in it.
int find_in_work(const char* routine, tag_t tag, std::initializer_list<int> kinds, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  if (int s = nx_find(tag, part, local)) return s;
  const int kind = object_of(*part, local)->type;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? 0 : UF_ERR_WRONG_CLASS;
}

int work_part(Nx_part*& part) {
  part = nx_work();
  return part ? 0 : UF_ERR_NO_PART;
}

// UF_GDT_init and UF_GDT_free ask this before they touch the record. The switch in UF_GDT_init has
// no default, so a new record code needs a case in both places; added here alone, it would be
// accepted and the record left as it was.
bool known_code(int code) {
  switch (code) {
    case UF_GDT_FRAME_RECORD:
    case UF_GDT_DATUM_RECORD:
    case UF_GDT_NAME_RECORD:
    case UF_GDT_DIRECTED_RECORD:
    case UF_GDT_FCF_RECORD:
    case UF_GDT_MODIFIER_RECORD:
    case UF_GDT_MULTIPLE_RECORD:
    case UF_GDT_SIZE_RECORD:
    case UF_GDT_TARGET_POINT_RECORD:
    case UF_GDT_TARGET_LINE_RECORD:
    case UF_GDT_TOLERANCE_RECORD:
    case UF_GDT_FEATURE_RECORD:
    case UF_GDT_TARGET_DIA_RECORD:
    case UF_GDT_TARGET_RECT_RECORD:
    case UF_GDT_TARGET_CYL_RECORD: return true;
    default: return false;
  }
}

// The defaults of a fresh frame's parts.
void init_tolerance(UF_GDT_tolerance_t& t) {
  t = {};
  t.material_condition = 4;
  t.decimals = 2;
}

void init_frame(UF_GDT_frame_t& f) {
  f = {};
  init_tolerance(f.tolerance);
}

// Clears the record, then sets the three decimals, the only fields whose default is not 0.
void init_size(UF_GDT_size_t& s) {
  s = {};
  s.upper_decimals = s.lower_decimals = s.nominal_decimals = 2;
}

}  // namespace

// --- records ----------------------------------------------------------------

int UF_GDT_init(int code, void* record) {
  if (int s = nx_enter("UF_GDT_init")) return s;
  if (!record) return UF_ERR_NULL_ARGUMENT;
  if (!known_code(code)) return UF_ERR_BAD_VALUE;
  switch (code) {
    case UF_GDT_FRAME_RECORD: init_frame(*static_cast<UF_GDT_frame_t*>(record)); break;
    case UF_GDT_DATUM_RECORD: {
      auto& d = *static_cast<UF_GDT_datum_t*>(record);
      d = {};
      d.shown = 1;
      break;
    }
    case UF_GDT_NAME_RECORD: *static_cast<UF_GDT_name_t*>(record) = {}; break;
    case UF_GDT_DIRECTED_RECORD: {
      auto& d = *static_cast<UF_GDT_directed_t*>(record);
      d = {};
      init_size(d.size);
      break;
    }
    case UF_GDT_FCF_RECORD: {
      auto& f = *static_cast<UF_GDT_fcf_t*>(record);
      f = {};
      // All frames get their defaults, not just those in use, since num_frames is still 0 here and
      // the caller fills frames and count later.
      for (auto& frame : f.frames) init_frame(frame);
      break;
    }
    case UF_GDT_MODIFIER_RECORD: *static_cast<UF_GDT_modifiers_t*>(record) = {}; break;
    case UF_GDT_MULTIPLE_RECORD: *static_cast<UF_GDT_multiple_t*>(record) = {}; break;
    case UF_GDT_SIZE_RECORD: init_size(*static_cast<UF_GDT_size_t*>(record)); break;
    case UF_GDT_TARGET_POINT_RECORD: *static_cast<UF_GDT_target_point_t*>(record) = {}; break;
    case UF_GDT_TARGET_LINE_RECORD: *static_cast<UF_GDT_target_line_t*>(record) = {}; break;
    case UF_GDT_TOLERANCE_RECORD: init_tolerance(*static_cast<UF_GDT_tolerance_t*>(record)); break;
    case UF_GDT_FEATURE_RECORD: *static_cast<UF_GDT_feature_t*>(record) = {}; break;
    case UF_GDT_TARGET_DIA_RECORD: *static_cast<UF_GDT_target_dia_t*>(record) = {}; break;
    case UF_GDT_TARGET_RECT_RECORD: *static_cast<UF_GDT_target_rect_t*>(record) = {}; break;
    case UF_GDT_TARGET_CYL_RECORD: *static_cast<UF_GDT_target_cyl_t*>(record) = {}; break;
  }
  return 0;
}

// Only the feature and directed records own lists, so for the other known codes this does nothing
// and returns 0. The record itself stays with the caller.
int UF_GDT_free(int code, void* record) {
  if (int s = nx_enter("UF_GDT_free")) return s;
  if (!record) return UF_ERR_NULL_ARGUMENT;
  if (!known_code(code)) return UF_ERR_BAD_VALUE;
  // Every list is released and nulled; the first refusal is the answer,
  // so that a copy of a record freed already is told apart.
  int status = 0;
  // The list and its count are cleared even when UF_free refuses, so the record is left empty and
  // no pointer to released memory stays in it.
  auto release = [&status](tag_t*& list, int& n) {
    const int s = UF_free(list);
    if (s && !status) status = s;
    list = nullptr;
    n = 0;
  };
  if (code == UF_GDT_FEATURE_RECORD) {
    auto& f = *static_cast<UF_GDT_feature_t*>(record);
    release(f.faces, f.num_faces);
    release(f.sets, f.num_sets);
  } else if (code == UF_GDT_DIRECTED_RECORD) {
    auto& d = *static_cast<UF_GDT_directed_t*>(record);
    release(d.faces, d.num_faces);
  }
  return status;
}

int UF_GDT_set_non_feature_edge_selection(int mode) {
  if (int s = nx_enter("UF_GDT_set_non_feature_edge_selection")) return s;
  Nx_part* part;
  // The part is fetched before the mode is checked, so without a work part the answer is
  // UF_ERR_NO_PART whatever the mode.
  if (int s = work_part(part)) return s;
  if (mode < 1 || mode > 3) return UF_ERR_BAD_VALUE;
  part->gdt_edge_selection = mode;
  return 0;
}

int UF_GDT_ask_keyword_name(tag_t part_tag, int index, char** name) {
  if (int s = nx_enter("UF_GDT_ask_keyword_name")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  *name = nullptr;
  if (!nx_part_of_tag(part_tag)) return UF_ERR_BAD_TAG;
  // There is one keyword, at index 0. A caller listing the keywords can count up from 0 until this
  // error.
  if (index != 0) return UF_ERR_BAD_VALUE;
  *name = nx_hand_out_text("DIAMETER");
  return *name ? 0 : UF_ERR_BAD_VALUE;
}

int UF_GDT_ask_keyword_text(tag_t part_tag, const char* name, char** text) {
  if (int s = nx_enter("UF_GDT_ask_keyword_text")) return s;
  if (!name || !text) return UF_ERR_NULL_ARGUMENT;
  *text = nullptr;
  if (!nx_part_of_tag(part_tag)) return UF_ERR_BAD_TAG;
  // The comparison is exact, case included. The name accepted is the one UF_GDT_ask_keyword_name
  // hands out, so the two must change together.
  if (std::strcmp(name, "DIAMETER") != 0) return UF_ERR_BAD_VALUE;
  *text = nx_hand_out_text("Dia");
  return *text ? 0 : UF_ERR_BAD_VALUE;
}

// --- frames -----------------------------------------------------------------

namespace {

// Checks and packs in one pass and may return halfway, so the packer is usable only when the
// answer is 0. With 8 modifier slots a frame takes 3 links, 4 + 27 + 9 = 40 integers and 3 reals:
// two frames make 7 links, 82 integers and 6 reals.
int pack_fcf(const Nx_part& part, int feature, const UF_GDT_fcf_t& fcf, Packer& p) {
  if (fcf.num_frames < 1 || fcf.num_frames > UF_GDT_MAX_FRAMES || fcf.tolerance_type < 0 || fcf.tolerance_type > 13)
    return UF_ERR_BAD_VALUE;
  // The feature goes first because owned() finds a feature's frames by their first link.
  // UF_GDT_create_fcf passes 0 and fills it in later.
  p.links = {feature};
  p.ints = {fcf.tolerance_type, fcf.num_frames};
  for (int k = 0; k < fcf.num_frames; ++k) {
    const UF_GDT_frame_t& f = fcf.frames[k];
    const UF_GDT_tolerance_t& t = f.tolerance;
    if (!std::isfinite(t.value) || !std::isfinite(t.zone_depth) || !check_mods(f.modifiers)) return UF_ERR_BAD_VALUE;
    for (const UF_GDT_datum_ref_t* d : {&f.primary, &f.secondary, &f.tertiary}) {
      if (d->num_modifiers < 0 || d->num_modifiers > UF_GDT_MAX_MODIFIERS) return UF_ERR_BAD_VALUE;
      int local;
      // A reference may be empty: NULL_TAG passes and is stored as link 0, which keeps three links
      // to a frame and the later ones in step.
      if (int s = local_of(part, d->datum, {nx_gdt_feature}, true, local)) return s;
      if (local) {
        // Being a feature is not enough for a reference. It must own at least one datum or
        // multiple datum, otherwise the frame would refer to a feature without a label.
        const auto kinds = owned(part, local, nx_gdt_datum), multiples = owned(part, local, nx_gdt_datum_multiple);
        if (kinds.empty() && multiples.empty()) return UF_ERR_WRONG_CLASS;
      }
      p.links.push_back(local);
    }
    p.ints.insert(p.ints.end(), {t.zone_shape, t.zone_kind, t.decimals, t.material_condition});
    for (const UF_GDT_datum_ref_t* d : {&f.primary, &f.secondary, &f.tertiary}) pack_ref(p, *d);
    p.mods(f.modifiers);
    p.reals.insert(p.reals.end(), {t.value, t.zone_depth, f.modifiers.projected_zone});
  }
  return 0;
}

// With a part the datum fields receive session tags, for callers of the API. With nullptr they
// keep the raw store tags, which is what nx_gdt_fcf_record asks for. False means that the stored
// lists do not fit the layout exactly.
bool read_fcf(const Nx_part* part, const Store_object& o, UF_GDT_fcf_t& fcf) {
  Reader r = reader_of(o);
  // Skips the owning feature, which has no field in the record.
  r.link();
  fcf = {};
  fcf.tolerance_type = r.integer();
  fcf.num_frames = r.count(UF_GDT_MAX_FRAMES);
  // Also catches a count that was missing or too high, since Reader::count turns both into 0.
  if (fcf.num_frames < 1) return false;
  for (int k = 0; k < fcf.num_frames; ++k) {
    UF_GDT_frame_t& f = fcf.frames[k];
    for (UF_GDT_datum_ref_t* d : {&f.primary, &f.secondary, &f.tertiary}) {
      const int local = r.link();
      d->datum = part ? tag_of(*part, local) : local;
    }
    f.tolerance.zone_shape = r.integer();
    f.tolerance.zone_kind = r.integer();
    f.tolerance.decimals = r.integer();
    f.tolerance.material_condition = r.integer();
    for (UF_GDT_datum_ref_t* d : {&f.primary, &f.secondary, &f.tertiary}) read_ref(r, *d);
    r.mods(f.modifiers);
    f.tolerance.value = r.real();
    f.tolerance.zone_depth = r.real();
    f.modifiers.projected_zone = r.real();
  }
  return r.done();
}

}  // namespace

int UF_GDT_create_fcf(const UF_GDT_feature_t* feature, const UF_GDT_fcf_t* fcf, tag_t* feature_tag, tag_t* fcf_tag) {
  if (int s = nx_enter("UF_GDT_create_fcf")) return s;
  if (!feature || !fcf || !feature_tag || !fcf_tag) return UF_ERR_NULL_ARGUMENT;
  *feature_tag = *fcf_tag = NULL_TAG;
  Nx_part* part;
  if (int s = work_part(part)) return s;
  Packer fp;
  // Both records are checked and packed before anything is added, so bad input leaves the part
  // unchanged. It also means that a frame cannot name the feature being created as its datum.
  if (int s = pack_feature(*part, *feature, 1, fp)) return s;
  Packer cp;
  if (int s = pack_fcf(*part, 0, *fcf, cp)) return s;
  tag_t made_feature;
  if (int s = nx_add_made(*part, make(*part, nx_gdt_feature, std::move(fp)), &made_feature)) return s;
  Nx_part* p;
  int local;
  // nx_add_made gives a session tag, but links hold store tags, so the new feature is looked up
  // before it takes the place of the 0 in the first link.
  nx_find(made_feature, p, local);
  cp.links[0] = local;
  if (int s = nx_add_made(*part, make(*part, nx_gdt_fcf, std::move(cp)), fcf_tag)) {
    // The feature was made only for this frame, so it is taken out again when the frame cannot be
    // added. The caller's feature tag is still NULL_TAG then.
    nx_remove(*part, local);
    return s;
  }
  *feature_tag = made_feature;
  return 0;
}

// Adds a further frame object to an existing feature. Frames already there stay, so a feature can
// own several, and UF_GDT_ask_fcf_tags lists them.
int UF_GDT_add_fcf(tag_t feature, const UF_GDT_fcf_t* fcf, tag_t* fcf_tag) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_add_fcf", feature, {nx_gdt_feature}, part, local)) return s;
  if (!fcf || !fcf_tag) return UF_ERR_NULL_ARGUMENT;
  *fcf_tag = NULL_TAG;
  Packer cp;
  if (int s = pack_fcf(*part, local, *fcf, cp)) return s;
  return nx_add_made(*part, make(*part, nx_gdt_fcf, std::move(cp)), fcf_tag);
}

int UF_GDT_set_appended_text(tag_t fcf, int below, int count, char** texts) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_set_appended_text", fcf, {nx_gdt_fcf}, part, local)) return s;
  if (count < 0 || (below != 0 && below != 1)) return UF_ERR_BAD_VALUE;
  if (count && !texts) return UF_ERR_NULL_ARGUMENT;
  // The entries are gathered here first, so a null text or one with a line feed is refused before
  // the object is touched.
  std::string added;
  for (int k = 0; k < count; ++k) {
    if (!texts[k]) return UF_ERR_NULL_ARGUMENT;
    // A line feed ends an entry in the stored text. One inside a text would split it in two, and
    // the second half would lose its first character as the below flag.
    for (const char* c = texts[k]; *c; ++c)
      if (*c == '\n') return UF_ERR_BAD_VALUE;
    added += (below ? '1' : '0');
    added += texts[k];
    added += '\n';
  }
  Store_object o = *object_of(*part, local);
  // New entries go after the existing ones, so repeated calls add up and never replace. Texts A
  // and B with below 1 add "1A" and "1B", each followed by a line feed.
  o.properties[p_text].text += added;
  nx_replace(*part, local, std::move(o));
  part->modified = true;
  return 0;
}

int UF_GDT_ask_appended_text(tag_t fcf, int* count, char*** texts, int** below) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_appended_text", fcf, {nx_gdt_fcf}, part, local)) return s;
  if (!count || !texts || !below) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *texts = nullptr;
  *below = nullptr;
  std::vector<std::string> lines;
  const std::string& all = object_of(*part, local)->properties[p_text].text;
  // Each entry runs up to its line feed, and the next starts one past it. For "1A", line feed,
  // "0B", line feed, the entries are cut at 0 and 3.
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at);
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  // A frame without texts is a success with count 0 and both lists null, so nothing is allocated
  // for it.
  if (lines.empty()) return 0;
  *texts = static_cast<char**>(nx_hand_out(sizeof(char*) * lines.size()));
  *below = static_cast<int*>(nx_hand_out(sizeof(int) * lines.size()));
  if (!*texts || !*below) return UF_ERR_BAD_VALUE;
  // The first character is the flag and the rest is the text. An empty text is stored as the flag
  // alone, so index 0 exists and substr(1) gives an empty string.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    (*below)[k] = lines[k][0] == '1';
    (*texts)[k] = nx_hand_out_text(lines[k].substr(1));
  }
  *count = static_cast<int>(lines.size());
  return 0;
}

int UF_GDT_ask_features_of_face(tag_t face, tag_t** features, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_features_of_face", face, {nx_face}, part, local)) return s;
  if (!features || !count) return UF_ERR_NULL_ARGUMENT;
  std::vector<int> found;
  for (int user : store_users(part->store, local)) {
    const Store_object* o = object_of(*part, user);
    if (!o || o->type != nx_gdt_feature) continue;
    const auto& links = o->properties[p_links].ints;
    // Only the first num_faces links are the feature's faces. With num_faces 2 and links 5, 9, 7,
    // face 7 is in a set, and the feature is not listed for it.
    const int n = o->properties[p_ints].ints[0];
    if (std::find(links.begin(), links.begin() + n, local) != links.begin() + n) found.push_back(user);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return nx_hand_out_session_tags(*part, found, features, count);
}

int UF_GDT_ask_faces(tag_t feature, int* count, tag_t** faces) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_faces", feature, {nx_gdt_feature}, part, local)) return s;
  if (!faces || !count) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *object_of(*part, local);
  const int n = o.properties[p_ints].ints[0];
  const std::vector<int> list(o.properties[p_links].ints.begin(), o.properties[p_links].ints.begin() + n);
  return nx_hand_out_session_tags(*part, list, faces, count);
}

int UF_GDT_ask_feature_parms(tag_t feature, UF_GDT_feature_t* f) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_feature_parms", feature, {nx_gdt_feature}, part, local)) return s;
  if (!f) return UF_ERR_NULL_ARGUMENT;
  *f = {};
  const Store_object& o = *object_of(*part, local);
  Reader r = reader_of(o);
  // Reads in the order pack_feature wrote. The two counts are held in locals because they split
  // the links below, while the record's own counts are filled in with the lists.
  const int nf = r.integer(), ns = r.integer();
  f->feature_type = r.integer();
  f->pattern = r.integer();
  f->free_state = r.integer();
  f->name.num_chars = r.integer();
  for (int& c : f->name.chars) c = r.integer();
  r.mods(f->modifiers);
  f->modifiers.projected_zone = r.real();
  copy_label(f->name.text, o.properties[p_text].text);
  const auto& links = o.properties[p_links].ints;
  // Faces and sets are handed out as two separate lists, which UF_GDT_free releases when called
  // with the feature code.
  if (int s = nx_hand_out_session_tags(*part, std::vector<int>(links.begin(), links.begin() + nf), &f->faces,
                                       &f->num_faces))
    return s;
  return nx_hand_out_session_tags(*part, std::vector<int>(links.begin() + nf, links.begin() + nf + ns), &f->sets,
                                  &f->num_sets);
}

int UF_GDT_ask_fcf_tags(tag_t feature, tag_t** fcfs, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_fcf_tags", feature, {nx_gdt_feature}, part, local)) return s;
  if (!fcfs || !count) return UF_ERR_NULL_ARGUMENT;
  return nx_hand_out_session_tags(*part, owned(*part, local, nx_gdt_fcf), fcfs, count);
}

int UF_GDT_ask_fcf_parms(tag_t fcf, UF_GDT_fcf_t* parms) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_fcf_parms", fcf, {nx_gdt_fcf}, part, local)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  return read_fcf(part, *object_of(*part, local), *parms) ? 0 : UF_ERR_BAD_VALUE;
}

// --- size tolerances ----------------------------------------------------------

namespace {

// Reads the size and, if present, the directed dimension. Without a part or a directed record the
// directed values are still read, so that done() can judge the whole object, but they are dropped
// and no face list is handed out.
bool read_size_object(const Nx_part* part, const Store_object& o, UF_GDT_size_t& size, UF_GDT_directed_t* directed,
                      bool* has_directed) {
  Reader r = reader_of(o);
  r.link();
  read_size(r, size);
  // This integer is present in every size tolerance: 0 ends the record, 1 announces the directed
  // part, and any other value makes the object unreadable.
  const int directed_flag = r.integer();
  if (has_directed) *has_directed = directed_flag == 1;
  if (directed_flag == 1) {
    UF_GDT_directed_t d{};
    d.directed = r.integer();
    read_size(r, d.size);
    // The number of faces is not stored. All links after the feature are directed faces, so
    // nothing else can follow them in this layout.
    std::vector<int> faces;
    while (r.l < r.links.size()) faces.push_back(r.link());
    if (directed && part) {
      *directed = d;
      if (nx_hand_out_session_tags(*part, faces, &directed->faces, &directed->num_faces)) return false;
    }
  } else if (directed_flag != 0) {
    return false;
  }
  return r.done();
}

// Lets callers pass either a feature or the size tolerance itself. For a feature it gives the
// owned one with the lowest store tag, or 0 when there is none.
int size_object_of(const Nx_part& part, int local) {
  const Store_object& o = *object_of(part, local);
  if (o.type == nx_gdt_size_tolerance) return local;
  const auto list = owned(part, local, nx_gdt_size_tolerance);
  return list.empty() ? 0 : list.front();
}

}  // namespace

int UF_GDT_create_size_tolerance(const UF_GDT_feature_t* feature, const UF_GDT_size_t* size, tag_t* size_tag) {
  if (int s = nx_enter("UF_GDT_create_size_tolerance")) return s;
  if (!feature || !size || !size_tag) return UF_ERR_NULL_ARGUMENT;
  *size_tag = NULL_TAG;
  Nx_part* part;
  if (int s = work_part(part)) return s;
  if (!check_size(*size)) return UF_ERR_BAD_VALUE;
  Packer fp;
  if (int s = pack_feature(*part, *feature, 1, fp)) return s;
  tag_t made_feature;
  if (int s = nx_add_made(*part, make(*part, nx_gdt_feature, std::move(fp)), &made_feature)) return s;
  Nx_part* p;
  int local;
  nx_find(made_feature, p, local);
  Packer sp;
  sp.links = {local};
  pack_size(sp, *size);
  // Marks the record as having no directed dimension. Without this 0 read_size_object would run
  // out of integers and reject the object.
  sp.ints.push_back(0);
  if (int s = nx_add_made(*part, make(*part, nx_gdt_size_tolerance, std::move(sp)), size_tag)) {
    // Takes back the feature made for this size tolerance, so a failure does not leave a feature
    // without one behind.
    nx_remove(*part, local);
    return s;
  }
  return 0;
}

int UF_GDT_add_size_tolerance(tag_t feature, const UF_GDT_size_t* size) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_add_size_tolerance", feature, {nx_gdt_feature}, part, local)) return s;
  if (!size) return UF_ERR_NULL_ARGUMENT;
  if (!check_size(*size)) return UF_ERR_BAD_VALUE;
  Packer sp;
  sp.links = {local};
  pack_size(sp, *size);
  sp.ints.push_back(0);
  if (const int existing = size_object_of(*part, local)) {
    // One size tolerance a feature: the new values replace the old, its
    // directed dimension stays.
    const Store_object& old = *object_of(*part, existing);
    UF_GDT_size_t previous;
    bool directed = false;
    // Called with nullptr for its flag alone; the previous size values are read on the way and
    // then discarded.
    read_size_object(nullptr, old, previous, nullptr, &directed);
    Store_object o = make(*part, nx_gdt_size_tolerance, std::move(sp));
    if (directed) {
      // Drops the new record's closing 0 and continues with the old record from that same index.
      // With 16 integers to a size, the new 0 to 15 are kept and the old ones from 16 on follow:
      // the 1, the directed flag and the directed size.
      const std::size_t kept_ints = o.properties[p_ints].ints.size() - 1;
      const std::size_t old_size_ints = kept_ints;  // the same layout
      const auto& oi = old.properties[p_ints].ints;
      o.properties[p_ints].ints.resize(kept_ints);
      o.properties[p_ints].ints.insert(o.properties[p_ints].ints.end(), oi.begin() + old_size_ints, oi.end());
      const auto& orr = old.properties[p_reals].reals;
      // The first four reals belong to the plain size and come from the new record; the rest are
      // those of the directed size.
      o.properties[p_reals].reals.insert(o.properties[p_reals].reals.end(), orr.begin() + 4, orr.end());
      const auto& ol = old.properties[p_links].ints;
      // The old feature link is skipped because the new record already starts with it. What
      // follows are the directed faces.
      o.properties[p_links].ints.insert(o.properties[p_links].ints.end(), ol.begin() + 1, ol.end());
    }
    // make() gave the object a fresh display, so the old one is copied back to keep the appearance
    // the size tolerance had.
    o.properties[nx_p_display] = old.properties[nx_p_display];
    nx_replace(*part, existing, std::move(o));
    part->modified = true;
    // The values are already replaced at this point, so an error from here concerns the instances
    // and does not mean that the old size is still in place.
    return nx_compose_instances_of(*part, existing);
  }
  return nx_add_made(*part, make(*part, nx_gdt_size_tolerance, std::move(sp)), nullptr);
}

int UF_GDT_set_directed_dimension(tag_t tag, const UF_GDT_directed_t* directed) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_set_directed_dimension", tag, {nx_gdt_feature, nx_gdt_size_tolerance}, part,
                           local))
    return s;
  if (!directed) return UF_ERR_NULL_ARGUMENT;
  // Either kind of tag leads to the one size tolerance, whose object is rewritten as a whole
  // below.
  const int size_local = size_object_of(*part, local);
  if (!size_local) return UF_ERR_BAD_VALUE;  // a directed dimension goes with a size tolerance
  if (!check_size(directed->size) || directed->num_faces < 0 || directed->num_faces > 10000) return UF_ERR_BAD_VALUE;
  if (directed->num_faces && !directed->faces) return UF_ERR_NULL_ARGUMENT;
  // All faces are resolved before the object is rebuilt, so one bad face leaves the earlier
  // directed dimension as it was.
  std::vector<int> faces;
  for (int k = 0; k < directed->num_faces; ++k) {
    int f;
    if (int s = local_of(*part, directed->faces[k], {nx_face}, false, f)) return s;
    faces.push_back(f);
  }
  const Store_object& old = *object_of(*part, size_local);
  UF_GDT_size_t size;
  // The plain size is read back and packed again unchanged. Any earlier directed part is not
  // carried over, so this call replaces it, faces included.
  read_size_object(nullptr, old, size, nullptr, nullptr);
  Packer sp;
  sp.links = {old.properties[p_links].ints[0]};
  pack_size(sp, size);
  // The 1 says that a directed part follows. The caller's own directed value comes next and is
  // stored separately, so it may be 0 while the part is present.
  sp.ints.push_back(1);
  sp.ints.push_back(directed->directed);
  pack_size(sp, directed->size);
  // The faces go behind the feature link, where read_size_object takes all that remain.
  sp.links.insert(sp.links.end(), faces.begin(), faces.end());
  Store_object o = make(*part, nx_gdt_size_tolerance, std::move(sp));
  o.properties[nx_p_display] = old.properties[nx_p_display];
  nx_replace(*part, size_local, std::move(o));
  part->modified = true;
  return nx_compose_instances_of(*part, size_local);
}

// A feature without a size tolerance is not an error here: size_object_of gives 0, tag_of turns
// that into NULL_TAG, and the answer is 0.
int UF_GDT_ask_size_tolerance_tag(tag_t feature, tag_t* size_tag) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_size_tolerance_tag", feature, {nx_gdt_feature}, part, local)) return s;
  if (!size_tag) return UF_ERR_NULL_ARGUMENT;
  *size_tag = tag_of(*part, size_object_of(*part, local));
  return 0;
}

int UF_GDT_ask_size_tolerance_parms(tag_t size_tag, UF_GDT_size_t* size) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_size_tolerance_parms", size_tag, {nx_gdt_feature, nx_gdt_size_tolerance},
                           part, local))
    return s;
  if (!size) return UF_ERR_NULL_ARGUMENT;
  const int l = size_object_of(*part, local);
  // Unlike the tag query, asking for the values of a size tolerance that does not exist is an
  // error.
  if (!l) return UF_ERR_BAD_VALUE;
  return read_size_object(nullptr, *object_of(*part, l), *size, nullptr, nullptr) ? 0 : UF_ERR_BAD_VALUE;
}

int UF_GDT_ask_directed_dimension(tag_t tag, UF_GDT_directed_t* directed) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_directed_dimension", tag, {nx_gdt_feature, nx_gdt_size_tolerance}, part,
                           local))
    return s;
  if (!directed) return UF_ERR_NULL_ARGUMENT;
  *directed = {};
  const int l = size_object_of(*part, local);
  if (!l) return UF_ERR_BAD_VALUE;
  UF_GDT_size_t size;
  bool has = false;
  if (!read_size_object(part, *object_of(*part, l), size, directed, &has)) return UF_ERR_BAD_VALUE;
  // A size tolerance without a directed part gives UF_ERR_BAD_VALUE, with the record left cleared.
  return has ? 0 : UF_ERR_BAD_VALUE;
}

// --- records for the texts a display instance is composed of ---------------

bool nx_gdt_fcf_record(const Nx_part& part, int local, UF_GDT_fcf_t& fcf) {
  const Store_object* o = object_of(part, local);
  return o && o->type == nx_gdt_fcf && read_fcf(nullptr, *o, fcf);
}

// The store tag must be that of the size tolerance itself; a feature is not followed to its size
// here. False covers a missing object, another kind and an unreadable record.
bool nx_gdt_size_record(const Nx_part& part, int local, UF_GDT_size_t& size) {
  const Store_object* o = object_of(part, local);
  return o && o->type == nx_gdt_size_tolerance && read_size_object(nullptr, *o, size, nullptr, nullptr);
}
