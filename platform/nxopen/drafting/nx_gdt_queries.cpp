// GD&T of the NX Open layer, continued: datum identifiers, multiple
// datums, targets, smart points and scalars, tolerance types, display
// instances, and the checks of a load (layouts in nx_gdt.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_gdt_composed.h"
#include "platform/store/store_checks.h"

namespace {

// The property slots of a GD&T object as this code reads and writes them. The links slot comes
// first, which is why UF_SO_ask_parents can reach it as nx_p_first.
enum { p_links = nx_p_first, p_ints, p_reals, p_text };

// Null when the store has no such object. Callers that dereference the result at once rely on a
// local that nx_find, owned or a stored link has just given them.
const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// The common opening of the queries: it enters the routine, resolves the tag to a part and store
// tag, then compares the object's type with the kinds allowed. The part is whichever one the tag
// resolves to; it is not compared with nx_work() here. The part and local are already set when the
// status is UF_ERR_WRONG_CLASS.
int find_in_work(const char* routine, tag_t tag, std::initializer_list<int> kinds, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  if (int s = nx_find(tag, part, local)) return s;
  const int kind = object_of(*part, local)->type;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? 0 : UF_ERR_WRONG_CLASS;
}

// Resolves an argument tag that is to become a link. Links are store tags and mean something only
// inside one store, so an object of another part is refused with UF_ERR_BAD_VALUE. NULL_TAG gives
// local 0 and success when optional; otherwise it goes to nx_find like any other tag.
int local_of(const Nx_part& part, tag_t tag, std::initializer_list<int> kinds, bool optional, int& local) {
  local = 0;
  if (tag == NULL_TAG && optional) return 0;
  Nx_part* p;
  if (int s = nx_find(tag, p, local)) return s;
  if (p != &part) return UF_ERR_BAD_VALUE;
  const int kind = object_of(part, local)->type;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? 0 : UF_ERR_WRONG_CLASS;
}

// Finds the objects of one kind that belong to the owner, by the rule that an object's first link
// is its owner. A control frame of feature 5 that names feature 8 as a datum is a user of both,
// but it is owned by 5 alone, since 8 stands further on in its links.
std::vector<int> owned(const Nx_part& part, int owner, int kind) {
  std::vector<int> found;
  for (int user : store_users(part.store, owner)) {
    const Store_object* o = object_of(part, user);
    if (o && o->type == kind && !o->properties[p_links].ints.empty() && o->properties[p_links].ints[0] == owner)
      found.push_back(user);
  }
  // Sorted first because unique drops neighbouring repeats only. The result is also in ascending
  // store tag order, which datum_of and the tag lists handed to callers inherit.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// A stored link of 0 means no object, so it becomes NULL_TAG without a lookup.
tag_t tag_of(const Nx_part& part, int local) { return local ? nx_session_tag(part, local) : NULL_TAG; }

// A label must end within UF_GDT_MAX_NAME bytes, the same limit nx_check_gdt puts on stored text.
// The terminator is looked for first, as the loop below runs until it meets one. The cast keeps
// bytes above 127 from counting as negative, and so as control characters, where char is signed.
// An empty label passes.
bool check_label(const char* text) {
  if (!std::memchr(text, 0, UF_GDT_MAX_NAME)) return false;
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) < 32) return false;
  return true;
}

// A new feature of the record (faces at least `least`): its store tag.
int new_feature(Nx_part& part, const UF_GDT_feature_t& f, int least, int& feature) {
  // The counts are bounded before the arrays are touched. With both at most 10000, their sum in
  // the loop below cannot overflow. Callers pass 1 for `least` when the feature needs a face, and
  // 0 for a multiple datum's feature.
  if (f.num_faces < least || f.num_faces > 10000 || f.num_sets < 0 || f.num_sets > 10000) return UF_ERR_BAD_VALUE;
  // A null array is accepted when its count is 0.
  if ((f.num_faces && !f.faces) || (f.num_sets && !f.sets)) return UF_ERR_NULL_ARGUMENT;
  // The label check comes first because the text is later read as a terminated string. The counts
  // of name characters and modifiers are checked as well, since they are stored beside arrays of
  // fixed length.
  if (!check_label(f.name.text) || f.name.num_chars < 0 || f.name.num_chars > UF_GDT_MAX_NAME_CHARS ||
      f.modifiers.num_modifiers < 0 || f.modifiers.num_modifiers > UF_GDT_MAX_MODIFIERS ||
      !std::isfinite(f.modifiers.projected_zone) || f.feature_type < UF_GDT_GENERAL_FEATURE ||
      f.feature_type > UF_GDT_PIN_MEASUREMENT_FEATURE)
    return UF_ERR_BAD_VALUE;
  // Faces come first, then sets, both as links to faces of this part. With 2 faces and 1 set, k =
  // 2 reads sets[0], and the links are face, face, set. The two counts at the head of the ints
  // tell where one run ends and the other starts.
  std::vector<int> links;
  for (int k = 0; k < f.num_faces + f.num_sets; ++k) {
    int local;
    const tag_t t = k < f.num_faces ? f.faces[k] : f.sets[k - f.num_faces];
    if (int s = local_of(part, t, {nx_face}, false, local)) return s;
    links.push_back(local);
  }
  // Six leading ints, then the whole character array, the modifier count and the whole modifier
  // array. The unused tails are stored too, so the length is fixed at 6 + UF_GDT_MAX_NAME_CHARS +
  // 1 + UF_GDT_MAX_MODIFIERS, which nx_check_gdt demands. UF_GDT_ask_feature_type relies on the
  // feature type being at index 2.
  std::vector<int> ints = {f.num_faces, f.num_sets, f.feature_type, f.pattern, f.free_state, f.name.num_chars};
  ints.insert(ints.end(), f.name.chars, f.name.chars + UF_GDT_MAX_NAME_CHARS);
  ints.push_back(f.modifiers.num_modifiers);
  ints.insert(ints.end(), f.modifiers.modifiers, f.modifiers.modifiers + UF_GDT_MAX_MODIFIERS);
  tag_t made;
  // The projected zone is the one real and the name is the object's text, which later serves as
  // the label of a multiple datum.
  if (int s = nx_add_made(part, nx_plain_object(part, nx_gdt_feature, links, ints, {f.modifiers.projected_zone}, f.name.text),
                         &made))
    return s;
  // nx_add_made gives a session tag, while callers link further objects to the feature by store
  // tag, so the new tag is resolved back.
  Nx_part* p;
  return nx_find(made, p, feature);
}

// The datum identifier or multiple datum a feature holds (store tag of
// the datum or multiple), 0 for none.
int datum_of(const Nx_part& part, int feature, int kind) {
  // If a feature had several, the one with the lowest store tag would be taken, as owned returns
  // them in ascending order.
  const auto list = owned(part, feature, kind);
  return list.empty() ? 0 : list.front();
}

// A datum tag (a feature holding a datum identifier or multiple datum).
int datum_feature(const Nx_part& part, tag_t datum, int& local) {
  // A datum is handed around as the tag of its feature, not of the datum object. A feature holding
  // neither kind of datum is UF_ERR_WRONG_CLASS.
  if (int s = local_of(part, datum, {nx_gdt_feature}, false, local)) return s;
  return datum_of(part, local, nx_gdt_datum) || datum_of(part, local, nx_gdt_datum_multiple) ? 0
                                                                                               : UF_ERR_WRONG_CLASS;
}

}  // namespace

// An identifier is looked for before a multiple datum, so its text wins if a feature holds both.
// The label is left as it was when the result is false.
bool nx_gdt_datum_label(const Nx_part& part, int feature, std::string& label) {
  const Store_object* f = store_find(part.store, feature);
  if (!f || f->type != nx_gdt_feature) return false;
  if (const int id = datum_of(part, feature, nx_gdt_datum)) {
    label = object_of(part, id)->properties[p_text].text;
    return true;
  }
  // A multiple datum's label is its feature's name.
  if (!datum_of(part, feature, nx_gdt_datum_multiple)) return false;
  label = f->properties[p_text].text;
  return true;
}

namespace {

// A target's number is kept in the text slot, because it is a long long and the integer slot holds
// ints.
std::string number_text(long long number) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", number);
  return text;
}

// Reads back what number_text wrote, passing over characters that are not digits. A digit is taken
// only while n is below 10^17, so the largest result is 999999999999999999 and the multiplication
// cannot overflow.
long long number_of(const std::string& text) {
  long long n = 0;
  for (char c : text)
    if (c >= '0' && c <= '9' && n < 100000000000000000LL) n = n * 10 + (c - '0');
  return n;
}

// A new target of the datum: kind, links after the datum, ints, reals.
int new_target(const char* routine, tag_t datum, const std::vector<tag_t>& points, int kind, std::vector<int> ints,
               std::vector<double> reals, long long number, tag_t* tag) {
  (void)routine;
  // The pointer is tested before it is cleared. Once cleared, the tag stays NULL_TAG on the early
  // returns that follow.
  if (!tag) return UF_ERR_NULL_ARGUMENT;
  *tag = NULL_TAG;
  // Targets are made in the work part. The datum and the points are resolved against that part, so
  // one from another part is refused.
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int d;
  // datum_feature lets a multiple datum through as well; the next line narrows this to an
  // identifier.
  if (int s = datum_feature(*part, datum, d)) return s;
  if (!datum_of(*part, d, nx_gdt_datum)) return UF_ERR_WRONG_CLASS;  // targets belong to a datum identifier
  // A negative number has to be refused: number_of skips the minus sign, so -5 would come back as
  // 5, and the load check accepts digits only.
  if (number < 0 || !store_finite(reals.data(), reals.size())) return UF_ERR_BAD_VALUE;
  // The datum's feature is the first link, which makes the target one of its owned objects. The
  // points follow from link 1 in the order given.
  std::vector<int> links = {d};
  for (tag_t p : points) {
    int local;
    if (int s = local_of(*part, p, {nx_smart_point}, false, local)) return s;
    links.push_back(local);
  }
  // The kind goes in front, so the ints a caller passes move up by one: the form, passed first for
  // an area target, is read back as ints[1].
  ints.insert(ints.begin(), kind);
  return nx_add_made(*part, nx_plain_object(*part, nx_gdt_target, links, ints, reals, number_text(number)), tag);
}

// A target's slots copied out, with its number already parsed. The ints still carry the kind at
// index 0, so a kind's own values start at index 1. A kind of -1 stands for a record without ints.
struct Target_view {
  int kind = -1;
  std::vector<int> links, ints;
  std::vector<double> reals;
  long long number = 0;
};

// The path shared by the target queries. The kind must match, because it decides what each index
// in the ints, reals and links means. It runs before the caller's check of its output pointer, so
// a wrong tag is reported ahead of a null argument.
int read_target(tag_t target, const char* routine, int kind, Nx_part*& part, Target_view& v) {
  int local;
  if (int s = find_in_work(routine, target, {nx_gdt_target}, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  v.links = o.properties[p_links].ints;
  v.ints = o.properties[p_ints].ints;
  v.reals = o.properties[p_reals].reals;
  v.number = number_of(o.properties[p_text].text);
  v.kind = v.ints.empty() ? -1 : v.ints[0];
  return v.kind == kind ? 0 : UF_ERR_WRONG_CLASS;
}

}  // namespace

// Makes two objects, a feature and a datum linked to it, and hands out the feature's tag. Later
// calls find the datum through the feature.
int UF_GDT_create_datum_identifier(const UF_GDT_feature_t* feature, const UF_GDT_datum_t* datum, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_datum_identifier")) return s;
  if (!feature || !datum || !tag) return UF_ERR_NULL_ARGUMENT;
  *tag = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The label is checked before anything is made, so a bad one leaves nothing to undo.
  if (!check_label(datum->label)) return UF_ERR_BAD_VALUE;
  int f;
  // An identifier's feature needs at least one face.
  if (int s = new_feature(*part, *feature, 1, f)) return s;
  // If the datum cannot be added, the feature just made is removed again, so a failed call does
  // not leave a feature without its datum.
  if (int s = nx_add_made(*part, nx_plain_object(*part, nx_gdt_datum, {f}, {datum->shown}, {}, datum->label), nullptr)) {
    nx_remove(*part, f);
    return s;
  }
  *tag = tag_of(*part, f);
  return 0;
}

// Gives an existing feature its datum, such as one that has none yet. The new object's tag is not
// handed out, hence the nullptr below; the caller goes on using the feature's tag.
int UF_GDT_add_datum_identifier(tag_t feature, const UF_GDT_datum_t* datum) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_add_datum_identifier", feature, {nx_gdt_feature}, part, local)) return s;
  if (!datum) return UF_ERR_NULL_ARGUMENT;
  if (!check_label(datum->label)) return UF_ERR_BAD_VALUE;
  // A second datum would be hidden by the first, as datum_of returns a single one and the label
  // query prefers an identifier.
  if (datum_of(*part, local, nx_gdt_datum) || datum_of(*part, local, nx_gdt_datum_multiple))
    return UF_ERR_BAD_VALUE;  // one datum a feature
  return nx_add_made(*part, nx_plain_object(*part, nx_gdt_datum, {local}, {datum->shown}, {}, datum->label), nullptr);
}

int UF_GDT_create_datum_multiple(const UF_GDT_feature_t* feature, const UF_GDT_multiple_t* multiple, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_datum_multiple")) return s;
  if (!feature || !multiple || !tag) return UF_ERR_NULL_ARGUMENT;
  *tag = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (multiple->num_datums < 1 || multiple->num_datums > UF_GDT_MAX_MULTIPLE) return UF_ERR_BAD_VALUE;
  // The first link is held open for the owning feature, which is made only after the datums have
  // been checked. A bad datum therefore fails the call before anything is in the part.
  std::vector<int> links = {0};
  for (int k = 0; k < multiple->num_datums; ++k) {
    int d;
    if (int s = local_of(*part, multiple->datums[k], {nx_gdt_feature}, false, d)) return s;
    // The datums joined must be identifiers; a multiple datum cannot be built from another
    // multiple.
    if (!datum_of(*part, d, nx_gdt_datum)) return UF_ERR_WRONG_CLASS;
    links.push_back(d);
  }
  int f;
  // No face is required here, unlike for an identifier.
  if (int s = new_feature(*part, *feature, 0, f)) return s;
  // With the owner in place, a multiple of two datums has the links feature, first, second, which
  // is the count plus one that the load check expects.
  links[0] = f;
  if (int s = nx_add_made(*part, nx_plain_object(*part, nx_gdt_datum_multiple, links, {multiple->num_datums, multiple->separator},
                                     {}, ""),
                         nullptr)) {
    // The feature goes too, so that it is not left without its multiple datum.
    nx_remove(*part, f);
    return s;
  }
  *tag = tag_of(*part, f);
  return 0;
}

int UF_GDT_ask_label_of_datum(tag_t datum, char label[UF_GDT_MAX_NAME]) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_label_of_datum", datum, {nx_gdt_feature}, part, local)) return s;
  if (!label) return UF_ERR_NULL_ARGUMENT;
  std::string text;
  if (!nx_gdt_datum_label(*part, local, text)) return UF_ERR_WRONG_CLASS;
  // The array parameter is really a pointer, so its size has to be given by the constant. The copy
  // is cut to fit and ends in a zero byte.
  std::snprintf(label, UF_GDT_MAX_NAME, "%s", text.c_str());
  return 0;
}

// Answers for an identifier only. A feature with a multiple datum gives UF_ERR_WRONG_CLASS here
// and is read by UF_GDT_ask_datum_multiple_parms.
int UF_GDT_ask_datum_parms(tag_t datum, UF_GDT_datum_t* parms) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_datum_parms", datum, {nx_gdt_feature}, part, local)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  const int id = datum_of(*part, local, nx_gdt_datum);
  if (!id) return UF_ERR_WRONG_CLASS;
  const Store_object& o = *object_of(*part, id);
  *parms = {};
  std::snprintf(parms->label, UF_GDT_MAX_NAME, "%s", o.properties[p_text].text.c_str());
  parms->shown = o.properties[p_ints].ints[0];
  return 0;
}

int UF_GDT_ask_datum_multiple_parms(tag_t datum, UF_GDT_multiple_t* parms) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_datum_multiple_parms", datum, {nx_gdt_feature}, part, local)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  const int id = datum_of(*part, local, nx_gdt_datum_multiple);
  if (!id) return UF_ERR_WRONG_CLASS;
  const Store_object& o = *object_of(*part, id);
  *parms = {};
  parms->num_datums = o.properties[p_ints].ints[0];
  parms->separator = o.properties[p_ints].ints[1];
  // Link 0 is the owning feature, so datum k is link k + 1. The count was held to
  // UF_GDT_MAX_MULTIPLE when the object was made, and again on loading. What comes back are
  // feature tags, as the caller passed them in.
  for (int k = 0; k < parms->num_datums; ++k) parms->datums[k] = tag_of(*part, o.properties[p_links].ints[k + 1]);
  return 0;
}

// The targets are those whose first link is this feature, in ascending store tag order. A feature
// without targets passes an empty list on.
int UF_GDT_ask_targets_of_datum(tag_t datum, tag_t** targets, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_targets_of_datum", datum, {nx_gdt_feature}, part, local)) return s;
  if (!targets || !count) return UF_ERR_NULL_ARGUMENT;
  return nx_hand_out_session_tags(*part, owned(*part, local, nx_gdt_target), targets, count);
}

int UF_GDT_create_target_point(const UF_GDT_target_point_t* t, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_target_point")) return s;
  if (!t) return UF_ERR_NULL_ARGUMENT;
  // The location is stored as three reals beside the link to the smart point; neither is computed
  // from the other here.
  return new_target("UF_GDT_create_target_point", t->datum, {t->point}, UF_GDT_DATUM_TARGET_POINT_TYPE, {},
                    {t->location[0], t->location[1], t->location[2]}, t->number, tag);
}

int UF_GDT_create_target_line(const UF_GDT_target_line_t* t, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_target_line")) return s;
  if (!t) return UF_ERR_NULL_ARGUMENT;
  // A line has no ints or reals of its own: its start is link 1 and its end is link 2.
  return new_target("UF_GDT_create_target_line", t->datum, {t->start, t->end}, UF_GDT_DATUM_TARGET_LINE_TYPE, {}, {},
                    t->number, tag);
}

int UF_GDT_create_target_rect_area(const UF_GDT_target_rect_t* t, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_target_rect_area")) return s;
  if (!t) return UF_ERR_NULL_ARGUMENT;
  // The order of these ints and reals is the record's layout. UF_GDT_ask_target_rect_parms reads
  // them back by position, so both must change together.
  return new_target("UF_GDT_create_target_rect_area", t->datum, {t->centre}, UF_GDT_DATUM_TARGET_RECT_TYPE,
                    {t->form, t->angle_kind, t->length_decimals, t->width_decimals}, {t->length, t->width}, t->number,
                    tag);
}

int UF_GDT_create_target_dia_area(const UF_GDT_target_dia_t* t, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_target_dia_area")) return s;
  if (!t) return UF_ERR_NULL_ARGUMENT;
  // The same shape of record as a rectangular target, so only the kind at ints[0] tells the two
  // apart.
  return new_target("UF_GDT_create_target_dia_area", t->datum, {t->centre}, UF_GDT_DATUM_TARGET_DIA_TYPE,
                    {t->form, t->angle_kind, t->diameter_decimals, t->inner_decimals}, {t->diameter, t->inner},
                    t->number, tag);
}

int UF_GDT_create_target_cyl_area(const UF_GDT_target_cyl_t* t, tag_t* tag) {
  if (int s = nx_enter("UF_GDT_create_target_cyl_area")) return s;
  if (!t) return UF_ERR_NULL_ARGUMENT;
  // Written as a negated comparison so that NaN is refused too; infinity is caught later by the
  // finite check in new_target. The load check asks for positive values as well.
  if (!(t->diameter > 0) || !(t->length > 0)) return UF_ERR_BAD_VALUE;
  return new_target("UF_GDT_create_target_cyl_area", t->datum, {t->centre}, UF_GDT_DATUM_TARGET_CYL_TYPE,
                    {t->form, t->diameter_decimals, t->length_decimals}, {t->diameter, t->length}, t->number, tag);
}

int UF_GDT_ask_target_cyl_parms(tag_t target, UF_GDT_target_cyl_t* parms) {
  Nx_part* part;
  Target_view v;
  if (int s = read_target(target, "UF_GDT_ask_target_cyl_parms", UF_GDT_DATUM_TARGET_CYL_TYPE, part, v)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  *parms = {};
  // Link 0 is the datum's feature, as new_target stores it, so the caller gets a datum tag usable
  // in the other queries.
  parms->datum = tag_of(*part, v.links[0]);
  parms->centre = tag_of(*part, v.links[1]);
  // The indexes start at 1 because ints[0] is the target kind.
  parms->form = v.ints[1];
  parms->diameter_decimals = v.ints[2];
  parms->length_decimals = v.ints[3];
  parms->diameter = v.reals[0];
  parms->length = v.reals[1];
  parms->number = v.number;
  return 0;
}

int UF_GDT_ask_target_point_parms(tag_t target, UF_GDT_target_point_t* parms) {
  Nx_part* part;
  Target_view v;
  if (int s = read_target(target, "UF_GDT_ask_target_point_parms", UF_GDT_DATUM_TARGET_POINT_TYPE, part, v)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  *parms = {};
  parms->datum = tag_of(*part, v.links[0]);
  parms->point = tag_of(*part, v.links[1]);
  // A record of this kind has exactly three reals, both when made and when it passes the load
  // check.
  std::copy(v.reals.begin(), v.reals.begin() + 3, parms->location);
  parms->number = v.number;
  return 0;
}

int UF_GDT_ask_target_line_parms(tag_t target, UF_GDT_target_line_t* parms) {
  Nx_part* part;
  Target_view v;
  if (int s = read_target(target, "UF_GDT_ask_target_line_parms", UF_GDT_DATUM_TARGET_LINE_TYPE, part, v)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  *parms = {};
  parms->datum = tag_of(*part, v.links[0]);
  // Links 1 and 2 keep the order in which the line was created.
  parms->start = tag_of(*part, v.links[1]);
  parms->end = tag_of(*part, v.links[2]);
  parms->number = v.number;
  return 0;
}

int UF_GDT_ask_target_rect_parms(tag_t target, UF_GDT_target_rect_t* parms) {
  Nx_part* part;
  Target_view v;
  if (int s = read_target(target, "UF_GDT_ask_target_rect_parms", UF_GDT_DATUM_TARGET_RECT_TYPE, part, v)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  *parms = {};
  parms->datum = tag_of(*part, v.links[0]);
  parms->centre = tag_of(*part, v.links[1]);
  parms->form = v.ints[1];
  parms->angle_kind = v.ints[2];
  parms->length_decimals = v.ints[3];
  parms->width_decimals = v.ints[4];
  // A loaded record may have four reals instead of two. The length and width are the first two in
  // either case.
  parms->length = v.reals[0];
  parms->width = v.reals[1];
  parms->number = v.number;
  return 0;
}

int UF_GDT_ask_target_dia_parms(tag_t target, UF_GDT_target_dia_t* parms) {
  Nx_part* part;
  Target_view v;
  if (int s = read_target(target, "UF_GDT_ask_target_dia_parms", UF_GDT_DATUM_TARGET_DIA_TYPE, part, v)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  *parms = {};
  parms->datum = tag_of(*part, v.links[0]);
  parms->centre = tag_of(*part, v.links[1]);
  parms->form = v.ints[1];
  parms->angle_kind = v.ints[2];
  parms->diameter_decimals = v.ints[3];
  parms->inner_decimals = v.ints[4];
  // As with a rectangle, the first two reals are the values wanted even when a loaded record holds
  // four.
  parms->diameter = v.reals[0];
  parms->inner = v.reals[1];
  parms->number = v.number;
  return 0;
}

// --- smart objects ------------------------------------------------------------

int UF_SO_create_scalar_double(tag_t parent, int update, double value, tag_t* scalar) {
  if (int s = nx_enter("UF_SO_create_scalar_double")) return s;
  if (!scalar) return UF_ERR_NULL_ARGUMENT;
  *scalar = NULL_TAG;
  Nx_part* part;
  int local;
  // The scalar is made in its parent's part, which need not be the work part.
  if (int s = nx_find(parent, part, local)) return s;
  if (update != 0 && update != 1) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(value)) return UF_ERR_BAD_VALUE;
  // The parent is link 0 and the value is reals[0], where nx_smart_point_xyz reads it.
  return nx_add_made(*part, nx_plain_object(*part, nx_smart_scalar, {local}, {update}, {value}, ""), scalar);
}

int UF_SO_create_point_3_scalars(tag_t parent, int kind, const tag_t scalars[3], tag_t* point) {
  if (int s = nx_enter("UF_SO_create_point_3_scalars")) return s;
  if (!scalars || !point) return UF_ERR_NULL_ARGUMENT;
  *point = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(parent, part, local)) return s;
  // The kind is stored with the point, and the load check accepts no other value than 3.
  if (kind != 3) return UF_ERR_BAD_VALUE;
  std::vector<int> links = {local};
  // The scalars must be of the parent's part. They become links 1 to 3 in the order x, y, z, after
  // the parent at link 0.
  for (int k = 0; k < 3; ++k) {
    int s_local;
    if (int s = local_of(*part, scalars[k], {nx_smart_scalar}, false, s_local)) return s;
    links.push_back(s_local);
  }
  return nx_add_made(*part, nx_plain_object(*part, nx_smart_point, links, {kind}, {}, ""), point);
}

// Gathers the direct and indirect parents of a smart object, nearest first. For a point on face F
// with scalars A, B and C that also have F as parent, the result is F, A, B, C.
int UF_SO_ask_parents(tag_t object, int option, int* count, tag_t** parents) {
  if (int s = nx_enter("UF_SO_ask_parents")) return s;
  if (!count || !parents) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *parents = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  if (option != UF_SO_ASK_ALL_PARENTS) return UF_ERR_BAD_VALUE;
  // Accepts null, so it can be given the result of store_find directly.
  auto smart = [](const Store_object* o) {
    return o && (o->type == nx_smart_point || o->type == nx_smart_scalar || o->type == nx_smart_direction);
  };
  if (!smart(store_find(part->store, local))) return UF_SO_NOT_A_SMART_OBJECT;
  // Breadth first through the links of smart objects.
  std::vector<int> found, queue = {local};
  // Walked by index because the loop body appends to the queue, which may move its storage and
  // would invalidate iterators.
  for (std::size_t at = 0; at < queue.size(); ++at) {
    const Store_object* o = store_find(part->store, queue[at]);
    // A parent that is not smart, such as a face, is reported but not followed further.
    if (!smart(o)) continue;
    for (int link : o->properties[nx_p_first].ints) {
      // Empty links, links to objects no longer in the store and links back to the starting object
      // are passed over.
      if (!link || link == local || !store_find(part->store, link)) continue;
      // A shared parent is reported once. This also ends the walk if links form a ring, since an
      // object enters the queue a single time.
      if (std::find(found.begin(), found.end(), link) != found.end()) continue;
      found.push_back(link);
      queue.push_back(link);
    }
  }
  return nx_hand_out_session_tags(*part, found, parents, count);
}

int UF_SO_ask_point_3_scalars(tag_t point, double xyz[3]) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_SO_ask_point_3_scalars", point, {nx_smart_point}, part, local)) return s;
  if (!xyz) return UF_ERR_NULL_ARGUMENT;
  return nx_smart_point_xyz(*part, local, xyz);
}

// Takes x, y and z from the first real of the scalars at links 1 to 3. The coordinates are written
// as they are read, so after a failure xyz may be partly filled and should not be used.
int nx_smart_point_xyz(const Nx_part& part, int local, double xyz[3]) {
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_smart_point) return UF_ERR_WRONG_CLASS;
  const auto& links = o->properties[p_links].ints;
  for (int k = 0; k < 3; ++k) {
    // A list of links that is too short is treated like a missing scalar and gives UF_ERR_BAD_TAG.
    const Store_object* scalar = k + 1 < static_cast<int>(links.size()) ? object_of(part, links[k + 1]) : nullptr;
    if (!scalar || scalar->type != nx_smart_scalar || scalar->properties[p_reals].reals.empty()) return UF_ERR_BAD_TAG;
    xyz[k] = scalar->properties[p_reals].reals[0];
  }
  return 0;
}

// --- types and instances --------------------------------------------------------

int UF_GDT_ask_tolerance_types(tag_t tag, int** types, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_tolerance_types", tag,
                           {nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target}, part, local))
    return s;
  if (!types || !count) return UF_ERR_NULL_ARGUMENT;
  *types = nullptr;
  *count = 0;
  const Store_object& o = *object_of(*part, local);
  std::vector<int> list;
  // One size tolerance can add two types, its own and that of a directed dimension. The length is
  // tested first so that a shorter record is not read past its end.
  auto size_types = [&](int size_local) {
    list.push_back(UF_GDT_SIZE_TOLERANCE_TYPE);
    const auto& ints = object_of(*part, size_local)->properties[p_ints].ints;
    if (ints.size() > 16 && ints[16] == 1) list.push_back(UF_GDT_DIRECTED_DIMENSION_TYPE);
  };
  switch (o.type) {
    case nx_gdt_fcf: list.push_back(UF_GDT_GEOMETRIC_TOLERANCE_TYPE); break;
    case nx_gdt_size_tolerance: size_types(local); break;
    // A target's kind is itself a tolerance type code, so it is used unchanged.
    case nx_gdt_target: list.push_back(o.properties[p_ints].ints[0]); break;
    default:
      // For a feature the order is identifier, multiple datum, size tolerances, control frames.
      // Types repeat: an identifier and two control frames give three entries, the last two alike.
      if (datum_of(*part, local, nx_gdt_datum)) list.push_back(UF_GDT_DATUM_IDENTIFIER_TYPE);
      if (datum_of(*part, local, nx_gdt_datum_multiple)) list.push_back(UF_GDT_DATUM_MULTIPLE_TYPE);
      for (int size : owned(*part, local, nx_gdt_size_tolerance)) size_types(size);
      for (std::size_t k = 0; k < owned(*part, local, nx_gdt_fcf).size(); ++k)
        list.push_back(UF_GDT_GEOMETRIC_TOLERANCE_TYPE);
  }
  // A plain feature without tolerances is a success with a count of 0 and a null array.
  if (list.empty()) return 0;
  *types = static_cast<int*>(nx_hand_out(sizeof(int) * list.size()));
  if (!*types) return UF_ERR_BAD_VALUE;
  std::copy(list.begin(), list.end(), *types);
  *count = static_cast<int>(list.size());
  return 0;
}

int UF_GDT_ask_feature_type(tag_t feature, int* type) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_feature_type", feature, {nx_gdt_feature}, part, local)) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  *type = object_of(*part, local)->properties[p_ints].ints[2];
  return 0;
}

int UF_GDT_ask_instance_display_information(int* flag) {
  if (int s = nx_enter("UF_GDT_ask_instance_display_information")) return s;
  if (!flag) return UF_ERR_NULL_ARGUMENT;
  *flag = nx_session().gdt_instance_display;
  return 0;
}

// The setting belongs to the session, not to a part. UF_GDT_create_instance refuses to work unless
// it is 1.
int UF_GDT_set_instance_display_information(int flag) {
  if (int s = nx_enter("UF_GDT_set_instance_display_information")) return s;
  if (flag != 0 && flag != 1) return UF_ERR_BAD_VALUE;
  nx_session().gdt_instance_display = flag;
  return 0;
}

int UF_GDT_create_instance(int type, tag_t object, tag_t view, tag_t attachment, const double origin[3],
                           const double attach_point[3], tag_t* instance) {
  if (int s = nx_enter("UF_GDT_create_instance")) return s;
  if (!origin || !attach_point || !instance) return UF_ERR_NULL_ARGUMENT;
  *instance = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (nx_session().gdt_instance_display != 1) return UF_ERR_BAD_VALUE;  // display information is off
  if (type < 0 || type > 6) return UF_ERR_BAD_VALUE;
  // Checked here, before the points become the instance's six reals; nx_check_gdt refuses a record
  // with values that are not finite.
  if (!store_finite(origin, 3) || !store_finite(attach_point, 3)) return UF_ERR_BAD_VALUE;
  int o, v = 0, a = 0;
  if (int s = local_of(*part, object, {nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target}, false, o))
    return s;
  // The view is optional. One that resolves to another part is recorded as 0, meaning none, rather
  // than refused; a tag that does not resolve fails the call.
  if (view != NULL_TAG) {
    Nx_part* vp;
    if (int s = nx_find(view, vp, v)) return s;
    if (vp != part) v = 0;  // a view the part does not keep as an object
  }
  // Unlike the view, an attachment from another part is an error, because local_of insists on the
  // same part.
  if (attachment != NULL_TAG)
    if (int s = local_of(*part, attachment, {nx_face, nx_edge, nx_point, nx_line, nx_arc, nx_conic, nx_spline}, false,
                         a))
      return s;
  // The subtype tells what the instance shows: 0 a frame or size
  // tolerance, 1 a datum identifier, 2 a point, 3 a line, 5 a rectangular,
  // 6 a circular and 7 a cylindrical target.
  const Store_object& shown = *object_of(*part, o);
  // Stays 0 for a feature that holds no datum of either kind, as well as for a frame or size
  // tolerance.
  int subtype = 0;
  if (shown.type == nx_gdt_target) {
    const int kind = shown.properties[p_ints].ints[0];
    subtype = kind == UF_GDT_DATUM_TARGET_POINT_TYPE  ? 2
              : kind == UF_GDT_DATUM_TARGET_LINE_TYPE ? 3
              : kind == UF_GDT_DATUM_TARGET_RECT_TYPE ? 5
              : kind == UF_GDT_DATUM_TARGET_CYL_TYPE  ? 7
                                                      : 6;
  } else if (shown.type == nx_gdt_feature && (datum_of(*part, o, nx_gdt_datum) || datum_of(*part, o, nx_gdt_datum_multiple))) {
    subtype = 1;
  }
  // The shown object is link 0, which makes the instance one of its owned objects and lets
  // nx_compose_instances_of find it. The view and attachment follow, 0 for none. The reals are the
  // origin, then the attachment point.
  if (int s = nx_add_made(*part,
                         nx_plain_object(*part, nx_gdt_instance, {o, v, a}, {type, subtype},
                              {origin[0], origin[1], origin[2], attach_point[0], attach_point[1], attach_point[2]}, ""),
                         instance))
    return s;
  // NX composes the texts of a frame's or size tolerance's instance.
  Nx_part* p;
  int made;
  // Composing works on store tags, so the session tag just made is resolved first.
  nx_find(*instance, p, made);
  // For a target or a plain feature this does nothing and returns 0. If composing fails, the
  // instance is removed and the caller's tag cleared again.
  if (int s = nx_compose_instance(*part, made)) {
    nx_remove(*part, made);
    *instance = NULL_TAG;
    return s;
  }
  // Read before the PMI is made: should that fail, the instance is gone and the list of its texts
  // can no longer be read from it.
  const Nx_instance_graphics composed = nx_instance_graphics(*object_of(*part, made));
  // The object's first instance makes its PMI; without it the instance
  // goes, and the texts composed for it with it.
  const int s = nx_add_pmi(*part, o, instance);
  // The composed texts are the first ones in the list, so counting up to `composed` picks just
  // those. Each is looked up before removal in case it went with the instance.
  if (s)
    for (int k = 0; k < composed.composed; ++k)
      if (object_of(*part, composed.texts[static_cast<std::size_t>(k)]))
        nx_remove(*part, composed.texts[static_cast<std::size_t>(k)]);
  return s;
}

int UF_GDT_ask_tol_feat_instance(tag_t object, tag_t** instances, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_tol_feat_instance", object,
                           {nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target}, part, local))
    return s;
  if (!instances || !count) return UF_ERR_NULL_ARGUMENT;
  // A feature is shown by its own instances and those of its control
  // frames and size tolerance.
  std::vector<int> found = owned(*part, local, nx_gdt_instance);
  if (object_of(*part, local)->type == nx_gdt_feature) {
    std::vector<int> parts = owned(*part, local, nx_gdt_fcf);
    for (int size : owned(*part, local, nx_gdt_size_tolerance)) parts.push_back(size);
    for (int p : parts)
      for (int i : owned(*part, p, nx_gdt_instance)) found.push_back(i);
  }
  return nx_hand_out_session_tags(*part, found, instances, count);
}

int UF_GDT_ask_instance_parms(tag_t instance, UF_GDT_instance_t* parms) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_instance_parms", instance, {nx_gdt_instance}, part, local)) return s;
  if (!parms) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *object_of(*part, local);
  const auto& l = o.properties[p_links].ints;
  const auto& r = o.properties[p_reals].reals;
  parms->type = o.properties[p_ints].ints[0];
  // A loaded instance that is inherited has 0 as its first link, so its object is returned as
  // NULL_TAG. A missing view or attachment comes back the same way.
  parms->object = tag_of(*part, l[0]);
  parms->view = tag_of(*part, l[1]);
  parms->attachment = tag_of(*part, l[2]);
  // Reals 0 to 2 are the origin and 3 to 5 the attachment point, as UF_GDT_create_instance stored
  // them.
  std::copy(r.begin(), r.begin() + 3, parms->origin);
  std::copy(r.begin() + 3, r.begin() + 6, parms->attach_point);
  return 0;
}

int UF_GDT_ask_tags(tag_t tag, int* num_curves, tag_t** curves, int* num_texts, tag_t** texts) {
  Nx_part* part;
  int local;
  if (int s = find_in_work("UF_GDT_ask_tags", tag,
                           {nx_gdt_instance, nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target}, part,
                           local))
    return s;
  if (!num_curves || !curves || !num_texts || !texts) return UF_ERR_NULL_ARGUMENT;
  *num_curves = *num_texts = 0;
  *curves = *texts = nullptr;
  std::vector<int> instances{local};
  // For anything but an instance, the instances owned directly by the object are used. Those of a
  // feature's frames and sizes are not gathered here, as they are in UF_GDT_ask_tol_feat_instance.
  if (object_of(*part, local)->type != nx_gdt_instance) instances = owned(*part, local, nx_gdt_instance);
  std::vector<int> c, t;
  for (int instance : instances) {
    const Nx_instance_graphics g = nx_instance_graphics(*object_of(*part, instance));
    // An instance may still list a curve or text that has since left the store, so each one is
    // looked up before it is reported.
    for (int k : g.curves)
      if (object_of(*part, k)) c.push_back(k);
    for (int k : g.texts)
      if (object_of(*part, k)) t.push_back(k);
  }
  if (int s = nx_hand_out_session_tags(*part, c, curves, num_curves)) return s;
  // The caller gets both arrays or neither: if the second cannot be handed out, the first is freed
  // and its count reset.
  if (int s = nx_hand_out_session_tags(*part, t, texts, num_texts)) {
    UF_free(*curves);
    *curves = nullptr;
    *num_curves = 0;
    return s;
  }
  return 0;
}

// --- load checks ----------------------------------------------------------------

int nx_check_gdt(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  const auto& links = p[p_links].ints;
  const auto& ints = p[p_ints].ints;
  const auto& reals = p[p_reals].reals;
  // This holds for every kind of record checked below, so the cases look only at counts and
  // ranges.
  if (!store_finite(reals.data(), reals.size())) return UF_ERR_BAD_VALUE;
  // The type of a linked object, or -1 when the store does not have it, which matches none of the
  // kinds listed.
  auto kind = [&](int link) {
    const Store_object* t = store_find(store, link);
    return t ? t->type : -1;
  };
  // Tests the links from `from` up to but not including `to`. It indexes without looking at the
  // length, so a case must settle the number of links before it calls this.
  auto all = [&](std::size_t from, std::size_t to, std::initializer_list<int> kinds, bool zero_ok) {
    for (std::size_t k = from; k < to; ++k) {
      if (links[k] == 0 && zero_ok) continue;
      if (std::find(kinds.begin(), kinds.end(), kind(links[k])) == kinds.end()) return false;
    }
    return true;
  };
  // A modifier list takes a count and then its full array, as new_feature writes it.
  constexpr std::size_t mods = 1 + UF_GDT_MAX_MODIFIERS;
  constexpr std::size_t size_ints = 7 + mods, size_reals = 4;
  switch (o.type) {
    case nx_gdt_feature: {
      // The lengths must equal what new_feature writes; the queries index these slots without
      // testing them again.
      if (ints.size() != 6 + UF_GDT_MAX_NAME_CHARS + mods || reals.size() != 1) return UF_ERR_BAD_VALUE;
      // Negative counts are refused before the sum is formed as an unsigned size. With 2 faces and
      // 1 set there must be exactly 3 links.
      if (ints[0] < 0 || ints[1] < 0 || links.size() != static_cast<std::size_t>(ints[0]) + ints[1])
        return UF_ERR_BAD_VALUE;
      // The text must leave room for its terminator, since the label queries copy it into arrays
      // of UF_GDT_MAX_NAME bytes.
      if (p[p_text].text.size() >= static_cast<std::size_t>(UF_GDT_MAX_NAME)) return UF_ERR_BAD_VALUE;
      return all(0, links.size(), {nx_face}, false) ? 0 : UF_ERR_WRONG_CLASS;
    }
    case nx_gdt_fcf: {
      // The number of frames is bounded first, because the expected lengths are multiplied out
      // from it.
      if (ints.size() < 2 || ints[1] < 1 || ints[1] > UF_GDT_MAX_FRAMES) return UF_ERR_BAD_VALUE;
      const std::size_t n = ints[1];
      // Two frames, for example, need 6 reals and 7 links: the owning feature, then three datums
      // for each frame.
      if (ints.size() != 2 + n * (4 + 4 * mods) || reals.size() != 3 * n || links.size() != 1 + 3 * n)
        return UF_ERR_BAD_VALUE;
      // The owner must exist, but a datum link may be 0, as a frame need not use all three places.
      return all(0, 1, {nx_gdt_feature}, false) && all(1, links.size(), {nx_gdt_feature}, true) ? 0
                                                                                              : UF_ERR_WRONG_CLASS;
    }
    case nx_gdt_size_tolerance: {
      // The plain form: one record of ints closed by a flag of 0, four reals and the feature as
      // the sole link.
      if (ints.size() == size_ints + 1 && ints.back() == 0 && reals.size() == size_reals && links.size() == 1)
        return all(0, 1, {nx_gdt_feature}, false) ? 0 : UF_ERR_WRONG_CLASS;
      // The longer form has the flag 1 after the first record, then room for a second record and
      // one more int, and twice the reals. Its links after the feature must be faces.
      if (ints.size() != 2 * size_ints + 2 || ints[size_ints] != 1 || reals.size() != 2 * size_reals ||
          links.empty())
        return UF_ERR_BAD_VALUE;
      return all(0, 1, {nx_gdt_feature}, false) && all(1, links.size(), {nx_face}, false) ? 0 : UF_ERR_WRONG_CLASS;
    }
    case nx_gdt_datum:
      if (ints.size() != 1 || links.size() != 1 || p[p_text].text.size() >= static_cast<std::size_t>(UF_GDT_MAX_NAME))
        return UF_ERR_BAD_VALUE;
      return all(0, 1, {nx_gdt_feature}, false) ? 0 : UF_ERR_WRONG_CLASS;
    case nx_gdt_datum_multiple:
      // The count is checked against the links here, so that UF_GDT_ask_datum_multiple_parms can
      // use it to index both the links and the caller's array.
      if (ints.size() != 2 || ints[0] < 1 || ints[0] > UF_GDT_MAX_MULTIPLE ||
          links.size() != static_cast<std::size_t>(ints[0]) + 1)
        return UF_ERR_BAD_VALUE;
      return all(0, links.size(), {nx_gdt_feature}, false) ? 0 : UF_ERR_WRONG_CLASS;
    case nx_gdt_target: {
      if (ints.empty()) return UF_ERR_BAD_VALUE;
      const int k = ints[0];
      // Rectangular and circular targets may carry two more reals; that form is accepted only when
      // the third is above 0.
      const bool hatched = reals.size() == 4 && reals[2] > 0;
      // The lengths depend on the kind. They mirror what the create routines write, so the target
      // queries can read fixed positions once a record has passed.
      const bool ok = (k == UF_GDT_DATUM_TARGET_POINT_TYPE && ints.size() == 1 && reals.size() == 3 && links.size() == 2) ||
                      (k == UF_GDT_DATUM_TARGET_LINE_TYPE && ints.size() == 1 && reals.empty() && links.size() == 3) ||
                      ((k == UF_GDT_DATUM_TARGET_RECT_TYPE || k == UF_GDT_DATUM_TARGET_DIA_TYPE) && ints.size() == 5 &&
                       (reals.size() == 2 || hatched) && links.size() == 2) ||
                      (k == UF_GDT_DATUM_TARGET_CYL_TYPE && ints.size() == 4 && reals.size() == 2 &&
                       reals[0] > 0 && reals[1] > 0 && links.size() == 2);
      // A number of up to 18 digits is what number_of can read back without loss. Zero is stored
      // as the digit 0, so an empty text is never a valid number.
      if (!ok || p[p_text].text.empty() || p[p_text].text.size() > 18) return UF_ERR_BAD_VALUE;
      for (char c : p[p_text].text)
        if (c < '0' || c > '9') return UF_ERR_BAD_VALUE;
      return all(0, 1, {nx_gdt_feature}, false) && all(1, links.size(), {nx_smart_point}, false) ? 0
                                                                                               : UF_ERR_WRONG_CLASS;
    }
    case nx_gdt_instance: {
      // A new instance has just its type and subtype as ints; the longer lengths are also
      // accepted. The six reals are the origin and the attachment point.
      if ((ints.size() != 2 && ints.size() != 7 && ints.size() != 8) || ints[1] < 0 || ints[1] > 7 ||
          reals.size() != 6)
        return UF_ERR_BAD_VALUE;
      const Nx_instance_graphics g = nx_instance_graphics(o);
      if (!g.valid) return UF_ERR_BAD_VALUE;
      // An inherited instance shows no object of its own: its first link must be 0, and it must
      // name an original and have a text. For others it is the reverse, with an empty text and a
      // link to something that can be shown.
      if (g.inherited) {
        if (links[0] != 0 || g.original <= 0 || p[p_text].text.empty()) return UF_ERR_BAD_VALUE;
      } else if (!p[p_text].text.empty()) {
        return UF_ERR_BAD_VALUE;
      } else if (!all(0, 1, {nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target}, false)) {
        return UF_ERR_WRONG_CLASS;
      }
      // The view and attachment may be 0. Otherwise they have to exist, but their type is not
      // tested here.
      if ((links[1] && kind(links[1]) < 0) || (links[2] && kind(links[2]) < 0)) return UF_ERR_WRONG_CLASS;
      // The curves, texts and views the instance lists are checked by type one by one, so that a
      // loaded instance does not point at unrelated objects.
      for (int k : g.curves)
        if (!nx_instance_curve_kind(kind(k))) return UF_ERR_WRONG_CLASS;
      for (int k : g.texts)
        if (!nx_instance_text_kind(kind(k))) return UF_ERR_WRONG_CLASS;
      for (int k : g.views)
        if (kind(k) != nx_view) return UF_ERR_WRONG_CLASS;
      return 0;
    }
    case nx_smart_point:
      // The parent and three scalars make four links. The parent may be of any type as long as it
      // exists.
      if (ints.size() != 1 || ints[0] != 3 || links.size() != 4 || !reals.empty()) return UF_ERR_BAD_VALUE;
      return kind(links[0]) >= 0 && all(1, 4, {nx_smart_scalar}, false) ? 0 : UF_ERR_WRONG_CLASS;
    case nx_smart_scalar:
      if (ints.size() != 1 || links.size() != 1 || reals.size() != 1) return UF_ERR_BAD_VALUE;
      return kind(links[0]) >= 0 ? 0 : UF_ERR_WRONG_CLASS;
    // A type without a case of its own is refused rather than passed unchecked.
    default: return UF_ERR_BAD_VALUE;
  }
}
