// Smart PMI objects and product definitions of the NX Open layer
// (uf_pd.h), each kept whole in the part's store in four properties after
// the common two (l links, i integers, r reals, t texts).  The texts of a
// record are one property, each text as its byte count, ':' and its bytes.
//   smart_pmi           l product definition, then the object of each
//                       leader; i subtype, then (with leaders) the leader
//                       count; r the arrow point of each leader, then its
//                       origin (none in a part saved before smart PMI
//                       objects had one)
//   product_definition  l geometry references; i 1 with a block (then its
//                       type and text count) or 0; t the block's group,
//                       name, symbol display string, then title and string
//                       of each text
//   product_attribute   l product definition; i type, value item count,
//                       per item its value type and integer, value data
//                       count, per value data its string count; r per item
//                       its number; t type name, title, per item title and
//                       string, per value data title and strings
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Keeps product definitions, their attributes and smart PMI objects as plain store records and
// reads them back. An attribute or smart PMI object names its definition in its first link, so
// attributes are found by going through the definition's users. The create and add routines test
// their input and lay out integers, reals and counted texts in a fixed order; read_definition and
// read_attribute take them back in that order, and nx_check_pd relies on both to test stored
// records. The data queries copy what was read into one handed-out block, which a single UF_free
// releases.
enum { p_links = nx_p_first, p_ints, p_reals, p_text };

// The limit in bytes of one text, not of a whole record. Writing and reading use the same limit,
// so a text accepted by good_text can be read back.
constexpr std::size_t max_text = 4000;
// The ceiling for each kind of list on its own: references, block texts, value items, value data,
// strings of one value data and leaders.
constexpr int max_items = 1000;

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// Enters the routine, then resolves the tag to its part and store tag. The part need not be the
// work part, so a caller that depends on the work part has to compare the two itself. The outputs
// are filled even when the kind is wrong.
int find_kind(const char* routine, tag_t tag, int kind, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  if (int s = nx_find(tag, part, local)) return s;
  return object_of(*part, local)->type == kind ? 0 : UF_ERR_WRONG_CLASS;
}

// A text of a record: not null, at most max_text bytes, no control byte
// but line feeds.
bool good_text(const char* text) {
  if (!text) return false;
  const std::size_t n = std::strlen(text);
  if (n > max_text) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    // The byte is taken as unsigned, so bytes of 128 and above, such as those of UTF-8 text, pass
    // this test.
    if ((c < 32 && c != '\n') || c == 127) return false;
  }
  return true;
}

// One block of handed-out memory laid out in turn: records first, then
// the texts.
class Block {
 public:
  // Room for `count` records of T (aligned) or a text.
  template <class T>
  std::size_t reserve(std::size_t count) {
    // Rounds the size up to the alignment of T: after 20 bytes, a record aligned to 8 starts at
    // 24. Texts add odd lengths without rounding, so reserving the records first keeps padding out
    // of the text area.
    size_ = (size_ + alignof(T) - 1) / alignof(T) * alignof(T);
    const std::size_t at = size_;
    // A count of 0 adds no bytes, and the offset returned may then be that of the next thing
    // reserved; callers set a null pointer for an empty list instead of using it.
    size_ += sizeof(T) * count;
    return at;
  }
  std::size_t reserve_text(const std::string& text) {
    const std::size_t at = size_;
    // One byte more than the text, for the terminator that text() writes.
    size_ += text.size() + 1;
    return at;
  }
  // Comes after the last reserve call, because the size is fixed here, and before at() and text(),
  // which need the base address. The offsets given out earlier stay valid since they count from
  // the base.
  bool allocate() {
    base_ = static_cast<char*>(nx_hand_out(size_));
    // Fields that a query does not set read as 0 or null, such as attribute_block of a definition
    // without a block.
    if (base_) std::memset(base_, 0, size_);
    return base_ != nullptr;
  }
  template <class T>
  T* at(std::size_t offset) const {
    return reinterpret_cast<T*>(base_ + offset);
  }
  // Needs the same text that was reserved at this offset: the number of bytes copied comes from
  // the text, and nothing here compares it with the room kept.
  char* text(std::size_t offset, const std::string& text) const {
    std::memcpy(base_ + offset, text.data(), text.size());
    base_[offset + text.size()] = 0;
    return base_ + offset;
  }
  void* base() const { return base_; }

 private:
  std::size_t size_ = 0;
  char* base_ = nullptr;
};

// What a product definition holds, read from its object.
struct Definition {
  bool has_block = false;
  int type = 0;
  std::string group, name, symbol;
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<int> references;
};

// Returns false for a record whose counts do not agree with its texts, so callers can index the
// result by the counts. The references are filled in before the block is tested, so a Definition
// is to be used only after a true result.
bool read_definition(const Store_object& o, Definition& d) {
  const auto& ints = o.properties[p_ints].ints;
  std::vector<std::string> t;
  if (!nx_counted_texts(o.properties[p_text].text, max_text, t)) return false;
  d.references = o.properties[p_links].ints;
  // Without a block the integers are just {0}, and a text left over would belong to nothing.
  if (ints.size() == 1 && ints[0] == 0) return t.empty();
  // Three texts stand for group, name and symbol, and two more for each title and string pair: a
  // count of 2 needs 7 texts.
  if (ints.size() != 3 || ints[0] != 1 || ints[1] < 0 || ints[1] > UF_PD_MAX_TYPE || ints[2] < 0 ||
      ints[2] > max_items || t.size() != 3 + 2 * static_cast<std::size_t>(ints[2]))
    return false;
  d.has_block = true;
  d.type = ints[1];
  d.group = t[0];
  d.name = t[1];
  d.symbol = t[2];
  // The pairs follow the three block texts: pair 0 is at 3 and 4, pair 1 at 5 and 6.
  for (int k = 0; k < ints[2]; ++k) d.texts.emplace_back(t[3 + 2 * k], t[4 + 2 * k]);
  return true;
}

// What a product attribute holds, read from its object.
struct Attribute {
  int type = 0;
  std::string type_name, title;
  struct Item {
    int value_type, int_value;
    double real_value;
    std::string title, string_value;
  };
  std::vector<Item> items;
  struct Dat {
    std::string title;
    std::vector<std::string> strings;
  };
  std::vector<Dat> dats;
};

// Walks the integers, reals and texts with one cursor each, in the order
// UF_PD_add_product_attribute wrote them. One value item and one value data with two strings take
// six integers (type, 1, value type, integer, 1, 2), one real and seven texts.
bool read_attribute(const Store_object& o, Attribute& a) {
  const auto& ints = o.properties[p_ints].ints;
  const auto& reals = o.properties[p_reals].reals;
  std::vector<std::string> t;
  if (!nx_counted_texts(o.properties[p_text].text, max_text, t) || o.properties[p_links].ints.size() != 1) return false;
  std::size_t i = 0, r = 0, s = 0;
  // Takes the next integer and moves on, or returns false at the end of the list, so a record that
  // is too short fails instead of being read past its end.
  auto integer = [&](int& v) { return i < ints.size() ? (v = ints[i++], true) : false; };
  auto text = [&](std::string& v) { return s < t.size() ? (v = t[s++], true) : false; };
  int n = 0;
  if (!integer(a.type) || a.type < 0 || a.type > UF_PD_MAX_TYPE || !text(a.type_name) || !text(a.title)) return false;
  if (!integer(n) || n < 0 || n > max_items) return false;
  for (int k = 0; k < n; ++k) {
    Attribute::Item item{};
    if (!integer(item.value_type) || item.value_type < 0 || item.value_type > UF_PD_VALUE_URL ||
        !integer(item.int_value) || r >= reals.size() || !text(item.title) || !text(item.string_value))
      return false;
    item.real_value = reals[r++];
    if (!std::isfinite(item.real_value)) return false;
    a.items.push_back(std::move(item));
  }
  if (!integer(n) || n < 0 || n > max_items) return false;
  for (int k = 0; k < n; ++k) {
    Attribute::Dat dat;
    int m = 0;
    if (!integer(m) || m < 0 || m > max_items || !text(dat.title)) return false;
    for (int j = 0; j < m; ++j) {
      std::string v;
      if (!text(v)) return false;
      dat.strings.push_back(std::move(v));
    }
    a.dats.push_back(std::move(dat));
  }
  // Each list must be used up exactly; anything left over means that the counts and the contents
  // disagree.
  return i == ints.size() && r == reals.size() && s == t.size();
}

// The attributes of a definition in store tag order (the order added).
std::vector<int> attributes_of(const Nx_part& part, int definition) {
  std::vector<int> found;
  for (int user : store_users(part.store, definition)) {
    const Store_object* o = object_of(part, user);
    // A definition may have users of other types, smart PMI objects among them, so both the type
    // and the first link are tested.
    if (o && o->type == nx_product_attribute && o->properties[p_links].ints[0] == definition) found.push_back(user);
  }
  // Sorting gives the order promised above and brings equal tags together, which std::unique needs
  // to leave one of each.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// Shared by the two public spellings of the query, which differ in the routine name they enter
// under. The definition is looked up before the output pointers are tested, so a bad tag is
// reported first.
int ask_attributes(const char* routine, tag_t definition, int* count, tag_t** attributes) {
  Nx_part* part;
  int local;
  if (int s = find_kind(routine, definition, nx_product_definition, part, local)) return s;
  if (!count || !attributes) return UF_ERR_NULL_ARGUMENT;
  return nx_hand_out_session_tags(*part, attributes_of(*part, local), attributes, count);
}

}  // namespace

// Makes the definition in the work part, from at most max_items different faces, edges or points
// of that same part. No references and no block are both accepted. The record is built in local
// lists, so an error in the arguments leaves the part as it was.
int UF_PD_create_product_definition(const UF_PD_attribute_block_t* block, int num_references, const tag_t* references,
                                    tag_t* product_definition) {
  if (int s = nx_enter("UF_PD_create_product_definition")) return s;
  if (!product_definition) return UF_ERR_NULL_ARGUMENT;
  *product_definition = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (num_references < 0 || num_references > max_items) return UF_ERR_BAD_VALUE;
  if (num_references && !references) return UF_ERR_NULL_ARGUMENT;
  std::vector<int> refs;
  for (int k = 0; k < num_references; ++k) {
    Nx_part* p;
    int local;
    if (int s = nx_find(references[k], p, local)) return s;
    if (p != part) return UF_ERR_BAD_VALUE;
    const int kind = object_of(*part, local)->type;
    if (kind != nx_face && kind != nx_edge && kind != nx_point) return UF_ERR_WRONG_CLASS;
    // An object may be referenced once; naming it twice is a bad value and is not merged quietly.
    if (std::find(refs.begin(), refs.end(), local) != refs.end()) return UF_ERR_BAD_VALUE;
    refs.push_back(local);
  }
  // This single 0 stays when block is null and tells read_definition that there is no block; the
  // text list is then empty as well.
  std::vector<int> ints = {0};
  std::string text;
  if (block) {
    if (block->type < 0 || block->type > UF_PD_MAX_TYPE || block->num_texts < 0 || block->num_texts > max_items)
      return UF_ERR_BAD_VALUE;
    if (block->num_texts && !block->texts) return UF_ERR_NULL_ARGUMENT;
    if (!good_text(block->group) || !good_text(block->name) || !good_text(block->symbol_disp)) return UF_ERR_BAD_VALUE;
    ints = {1, block->type, block->num_texts};
    // The order of these calls is the stored format: group, name and symbol, then title and string
    // of each text. read_definition picks them by position, so a change here needs the same change
    // there.
    nx_put_counted_text(text, block->group);
    nx_put_counted_text(text, block->name);
    nx_put_counted_text(text, block->symbol_disp);
    for (int k = 0; k < block->num_texts; ++k) {
      if (!good_text(block->texts[k].title) || !good_text(block->texts[k].string)) return UF_ERR_BAD_VALUE;
      nx_put_counted_text(text, block->texts[k].title);
      nx_put_counted_text(text, block->texts[k].string);
    }
  }
  return nx_add_made(*part, nx_plain_object(*part, nx_product_definition, refs, ints, {}, text), product_definition);
}

// Adds to the part that holds the definition, which need not be the work part. Numbers and texts
// are gathered while the input is tested, and the object is made only after the last test, so a
// refused attribute leaves nothing behind.
int UF_PD_add_product_attribute(tag_t product_definition, const UF_PD_attribute_data_t* data, tag_t* attribute) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_add_product_attribute", product_definition, nx_product_definition, part, local))
    return s;
  if (!data || !attribute) return UF_ERR_NULL_ARGUMENT;
  *attribute = NULL_TAG;
  if (data->type < 0 || data->type > UF_PD_MAX_TYPE || data->num_values < 0 || data->num_values > max_items ||
      data->num_value_dats < 0 || data->num_value_dats > max_items)
    return UF_ERR_BAD_VALUE;
  // A null list is accepted when its count is 0.
  if ((data->num_values && !data->values) || (data->num_value_dats && !data->value_dats)) return UF_ERR_NULL_ARGUMENT;
  if (!good_text(data->type_name) || !good_text(data->title)) return UF_ERR_BAD_VALUE;
  std::vector<int> ints = {data->type, data->num_values};
  std::vector<double> reals;
  std::string text;
  nx_put_counted_text(text, data->type_name);
  nx_put_counted_text(text, data->title);
  for (int k = 0; k < data->num_values; ++k) {
    const UF_PD_value_item_t& v = data->values[k];
    if (v.value_type < 0 || v.value_type > UF_PD_VALUE_URL || !std::isfinite(v.real_value) || !good_text(v.title))
      return UF_ERR_BAD_VALUE;
    // A null string value is allowed, unlike a null title, and is stored as an empty text; the
    // data query therefore hands it back as "" and not as null.
    const char* string_value = v.string_value ? v.string_value : "";
    if (!good_text(string_value)) return UF_ERR_BAD_VALUE;
    ints.push_back(v.value_type);
    ints.push_back(v.int_value);
    reals.push_back(v.real_value);
    nx_put_counted_text(text, v.title);
    nx_put_counted_text(text, string_value);
  }
  // The number of value data follows the items' integers, where read_attribute expects it after
  // reading num_values pairs.
  ints.push_back(data->num_value_dats);
  for (int k = 0; k < data->num_value_dats; ++k) {
    const UF_PD_value_dat_t& d = data->value_dats[k];
    if (d.dat.num_strings < 0 || d.dat.num_strings > max_items || !good_text(d.title)) return UF_ERR_BAD_VALUE;
    if (d.dat.num_strings && !d.dat.strings) return UF_ERR_NULL_ARGUMENT;
    ints.push_back(d.dat.num_strings);
    nx_put_counted_text(text, d.title);
    for (int j = 0; j < d.dat.num_strings; ++j) {
      if (!good_text(d.dat.strings[j])) return UF_ERR_BAD_VALUE;
      nx_put_counted_text(text, d.dat.strings[j]);
    }
  }
  return nx_add_made(*part, nx_plain_object(*part, nx_product_attribute, {local}, ints, reals, text), attribute);
}

// Makes the orientation matrix first, then the object that uses it, then gives the object its
// preferences and adds it as PMI. The order matters for undoing: the object must exist before the
// matrix can be set on it, and both must be known by store tag to be removed.
int UF_PD_create_smart_pmi(tag_t product_definition, int subtype, tag_t* instance) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_create_smart_pmi", product_definition, nx_product_definition, part, local)) return s;
  if (!instance) return UF_ERR_NULL_ARGUMENT;
  *instance = NULL_TAG;
  // The matrix's store tag is used with this part further down, so the definition has to be in the
  // work part.
  if (part != nx_work()) return UF_ERR_BAD_VALUE;
  if (subtype < 0 || subtype > 2) return UF_ERR_BAD_VALUE;
  // Made in the WCS plane at the WCS origin, with the drafting preferences
  // of the moment as its own.
  tag_t wcs = NULL_TAG, wcs_matrix = NULL_TAG;
  double origin[3], values[9];
  if (int s = UF_CSYS_ask_wcs(&wcs)) return s;
  if (int s = UF_CSYS_ask_csys_info(wcs, &wcs_matrix, origin)) return s;
  if (int s = UF_CSYS_ask_matrix_values(wcs_matrix, values)) return s;
  // A matrix is created from the WCS values for this object, so it has one of its own to remove
  // when a later step fails.
  tag_t matrix = NULL_TAG;
  if (int s = UF_CSYS_create_matrix(values, &matrix)) return s;
  Nx_part* matrix_part;
  int matrix_local;
  if (int s = nx_find(matrix, matrix_part, matrix_local)) return s;
  // A new object has no leaders, so its integers hold just the subtype and its three reals are the
  // origin.
  if (int s = nx_add_made(*part, nx_plain_object(*part, nx_smart_pmi, {local}, {subtype}, {origin[0], origin[1], origin[2]}, ""),
                          instance)) {
    nx_remove(*part, matrix_local);
    return s;
  }
  Nx_part* made_part;
  int made = 0;
  // A step that fails takes the object and its matrix away again.
  auto undo = [&](int status) {
    if (made) nx_remove(*part, made);
    nx_remove(*part, matrix_local);
    *instance = NULL_TAG;
    return status;
  };
  if (int s = nx_find(*instance, made_part, made)) return undo(s);
  if (int s = nx_set_annotation_matrix(*part, made, matrix_local)) return undo(s);
  if (int s = nx_keep_made_preferences(*part, *instance)) {
    made = 0;  // taken away already
    return undo(s);
  }
  return nx_add_pmi(*part, 0, instance);
}

namespace {

// The number of leaders of a smart PMI object and whether it has an
// origin (after the leaders' arrow points).
bool smart_pmi_origin(const Store_object& o, std::size_t& leaders) {
  const auto& ints = o.properties[p_ints].ints;
  // The leader count is stored only when there are leaders, so a single integer, the subtype,
  // means none.
  leaders = ints.size() == 2 ? static_cast<std::size_t>(ints[1]) : 0;
  // Two leaders take 6 reals for their arrow points; 9 reals therefore mean that an origin
  // follows, and 6 that there is none.
  return o.properties[p_reals].reals.size() == 3 * leaders + 3;
}

}  // namespace

// Accepts smart PMI objects alone; a tag of another kind gives UF_ERR_WRONG_CLASS. The change is
// made on a copy of the object that then replaces the stored one.
int UF_DRF_set_origin(tag_t drafting_entity, const double origin[3]) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_DRF_set_origin", drafting_entity, nx_smart_pmi, part, local)) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  Store_object o = *object_of(*part, local);
  std::size_t leaders;
  smart_pmi_origin(o, leaders);
  auto& reals = o.properties[p_reals].reals;
  // Cuts the list back to the arrow points, which drops an old origin if there was one. With two
  // leaders, 9 or 6 reals become 6, and adding the new origin makes 9 in both cases.
  reals.resize(3 * leaders);
  reals.insert(reals.end(), origin, origin + 3);
  nx_replace(*part, local, std::move(o));
  part->modified = true;
  return 0;
}

// Enters under the name UF_DRF_ask_origin, so the caller must not have entered already. An object
// stored without an origin gives UF_ERR_NOT_SUPPORTED and leaves the output untouched.
int nx_smart_pmi_origin(tag_t object, double origin[3]) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_DRF_ask_origin", object, nx_smart_pmi, part, local)) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *object_of(*part, local);
  std::size_t leaders;
  if (!smart_pmi_origin(o, leaders)) return UF_ERR_NOT_SUPPORTED;
  std::copy_n(o.properties[p_reals].reals.begin() + static_cast<std::ptrdiff_t>(3 * leaders), 3, origin);
  return 0;
}

// Replaces the whole list of leaders; a count of 0 removes them. Points holds three coordinates
// per leader, in the order of the objects. The same object may appear more than once, unlike in a
// definition's references, so several leaders can point at it.
int UF_PD_set_smart_pmi_leaders(tag_t instance, int count, const tag_t* objects, const double* points) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_set_smart_pmi_leaders", instance, nx_smart_pmi, part, local)) return s;
  if (count < 0 || count > max_items) return UF_ERR_BAD_VALUE;
  if (count > 0 && (!objects || !points)) return UF_ERR_NULL_ARGUMENT;
  if (count > 0 && !store_finite(points, 3 * static_cast<std::size_t>(count))) return UF_ERR_BAD_VALUE;
  std::vector<int> leaders;
  for (int k = 0; k < count; ++k) {
    Nx_part* p;
    int l;
    if (int s = nx_find(objects[k], p, l)) return s;
    if (p != part) return UF_ERR_BAD_VALUE;
    const int kind = object_of(*part, l)->type;
    if (kind != nx_face && kind != nx_edge && kind != nx_point) return UF_ERR_WRONG_CLASS;
    leaders.push_back(l);
  }
  Store_object o = *object_of(*part, local);
  std::size_t before;
  std::vector<double> origin;
  // The origin sits behind the old arrow points and has to be saved before they are overwritten.
  // It stays empty for an object without one, and nothing is then added back.
  if (smart_pmi_origin(o, before))
    origin.assign(o.properties[p_reals].reals.end() - 3, o.properties[p_reals].reals.end());
  auto& links = o.properties[p_links].ints;
  auto& ints = o.properties[p_ints].ints;
  // Keeps the first link, the product definition, and replaces the leaders' objects behind it.
  links.resize(1);
  links.insert(links.end(), leaders.begin(), leaders.end());
  ints.resize(1);
  // A count of 0 is left out because nx_check_pd refuses a stored leader count below 1.
  if (count > 0) ints.push_back(count);
  // With a count of 0 the points may be null; the range is then empty and the list is cleared.
  o.properties[p_reals].reals.assign(points, points + 3 * count);
  o.properties[p_reals].reals.insert(o.properties[p_reals].reals.end(), origin.begin(), origin.end());
  nx_replace(*part, local, std::move(o));
  part->modified = true;
  return 0;
}

// Works on a store tag and does not enter a routine, so it suits callers inside the layer. Object
// k belongs to the three numbers from 3 * k on in points.
int nx_smart_pmi_leaders(const Nx_part& part, int local, std::vector<int>& objects, std::vector<double>& points) {
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_smart_pmi) return UF_ERR_WRONG_CLASS;
  const auto& links = o->properties[p_links].ints;
  objects.assign(links.begin() + 1, links.end());
  // Stops after three reals per leader, so an origin stored behind them is not taken for another
  // arrow point.
  points.assign(o->properties[p_reals].reals.begin(),
                o->properties[p_reals].reals.begin() + static_cast<std::ptrdiff_t>(3 * objects.size()));
  return 0;
}

int UF_PD_ask_product_definition_from_instance(tag_t instance, tag_t* product_definition) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_ask_product_definition_from_instance", instance, nx_smart_pmi, part, local)) return s;
  if (!product_definition) return UF_ERR_NULL_ARGUMENT;
  *product_definition = nx_session_tag(*part, object_of(*part, local)->properties[p_links].ints[0]);
  // A definition for which no session tag could be given is reported as an error, with the output
  // left null.
  return *product_definition == NULL_TAG ? UF_ERR_BAD_TAG : 0;
}

// Works in three passes: read the record, reserve an offset for each part of the answer, then
// allocate once and fill in the pointers. The result is one block that
// UF_PD_free_product_definition_data releases.
int UF_PD_ask_product_definition_data(tag_t product_definition, UF_PD_product_definition_data_t** data) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_ask_product_definition_data", product_definition, nx_product_definition, part, local))
    return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  *data = nullptr;
  Definition d;
  if (!read_definition(*object_of(*part, local), d)) return UF_ERR_BAD_VALUE;
  Block b;
  // Reserved first, so it lies at offset 0 and the pointer handed out is the start of the block,
  // which freeing it depends on.
  const std::size_t head = b.reserve<UF_PD_product_definition_data_t>(1);
  const std::size_t block = d.has_block ? b.reserve<UF_PD_attribute_block_t>(1) : 0;
  const std::size_t texts = b.reserve<UF_PD_text_t>(d.texts.size());
  const std::size_t refs = b.reserve<tag_t>(d.references.size());
  const std::size_t group = b.reserve_text(d.group), name = b.reserve_text(d.name), symbol = b.reserve_text(d.symbol);
  std::vector<std::pair<std::size_t, std::size_t>> text_at;
  // The two reservations of a pair may run in either order; that does no harm, because each text
  // is later written at its own offset.
  for (const auto& [title, string] : d.texts) text_at.emplace_back(b.reserve_text(title), b.reserve_text(string));
  if (!b.allocate()) return UF_ERR_BAD_VALUE;
  auto* out = b.at<UF_PD_product_definition_data_t>(head);
  out->num_geometry_references = static_cast<int>(d.references.size());
  out->geometry_references = d.references.empty() ? nullptr : b.at<tag_t>(refs);
  // The stored references are store tags of the part and have to become session tags before a
  // caller can use them.
  for (std::size_t k = 0; k < d.references.size(); ++k) out->geometry_references[k] = nx_session_tag(*part, d.references[k]);
  if (d.has_block) {
    auto* blk = b.at<UF_PD_attribute_block_t>(block);
    blk->type = d.type;
    blk->group = b.text(group, d.group);
    blk->name = b.text(name, d.name);
    blk->symbol_disp = b.text(symbol, d.symbol);
    blk->num_texts = static_cast<int>(d.texts.size());
    blk->texts = d.texts.empty() ? nullptr : b.at<UF_PD_text_t>(texts);
    for (std::size_t k = 0; k < d.texts.size(); ++k) {
      blk->texts[k].title = b.text(text_at[k].first, d.texts[k].first);
      blk->texts[k].string = b.text(text_at[k].second, d.texts[k].second);
    }
    out->attribute_block = blk;
  }
  *data = out;
  return 0;
}

int UF_PD_free_product_definition_data(UF_PD_product_definition_data_t* data) {
  if (int s = nx_enter("UF_PD_free_product_definition_data")) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  // The references, the attribute block and the texts lie in the same memory as the head, so they
  // must not be freed one by one and are gone after this call.
  return UF_free(data);
}

int UF_PD_ask_product_attribues(tag_t product_definition, int* count, tag_t** attributes) {
  return ask_attributes("UF_PD_ask_product_attribues", product_definition, count, attributes);
}

int UF_PD_ask_product_attributes(tag_t product_definition, int* count, tag_t** attributes) {
  return ask_attributes("UF_PD_ask_product_attributes", product_definition, count, attributes);
}

// Reads, reserves, allocates and fills like the definition query. The answer has one more level:
// each value data points to a list of string pointers, and these point to texts in the same block.
int UF_PD_ask_product_attribue_data(tag_t attribute, UF_PD_attribute_data_t** data) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_PD_ask_product_attribue_data", attribute, nx_product_attribute, part, local)) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  *data = nullptr;
  Attribute a;
  if (!read_attribute(*object_of(*part, local), a)) return UF_ERR_BAD_VALUE;
  Block b;
  const std::size_t head = b.reserve<UF_PD_attribute_data_t>(1);
  const std::size_t items = b.reserve<UF_PD_value_item_t>(a.items.size());
  const std::size_t dats = b.reserve<UF_PD_value_dat_t>(a.dats.size());
  std::vector<std::size_t> lists;
  // The pointer lists are reserved before the first text, because texts end at odd offsets and
  // pointers need alignment. A value data without strings takes no room here.
  for (const auto& d : a.dats) lists.push_back(b.reserve<char*>(d.strings.size()));
  const std::size_t type_name = b.reserve_text(a.type_name), title = b.reserve_text(a.title);
  std::vector<std::pair<std::size_t, std::size_t>> item_at;
  for (const auto& i : a.items) item_at.emplace_back(b.reserve_text(i.title), b.reserve_text(i.string_value));
  std::vector<std::size_t> dat_title;
  std::vector<std::vector<std::size_t>> dat_strings;
  for (const auto& d : a.dats) {
    dat_title.push_back(b.reserve_text(d.title));
    // An empty list is added for a value data without strings too, so that dat_strings[k] keeps
    // matching dats[k] when the block is filled.
    dat_strings.emplace_back();
    for (const auto& s : d.strings) dat_strings.back().push_back(b.reserve_text(s));
  }
  if (!b.allocate()) return UF_ERR_BAD_VALUE;
  auto* out = b.at<UF_PD_attribute_data_t>(head);
  out->type = a.type;
  out->type_name = b.text(type_name, a.type_name);
  out->title = b.text(title, a.title);
  out->num_values = static_cast<int>(a.items.size());
  out->values = a.items.empty() ? nullptr : b.at<UF_PD_value_item_t>(items);
  for (std::size_t k = 0; k < a.items.size(); ++k) {
    UF_PD_value_item_t& v = out->values[k];
    v.value_type = a.items[k].value_type;
    v.int_value = a.items[k].int_value;
    v.real_value = a.items[k].real_value;
    v.title = b.text(item_at[k].first, a.items[k].title);
    v.string_value = b.text(item_at[k].second, a.items[k].string_value);
  }
  out->num_value_dats = static_cast<int>(a.dats.size());
  out->value_dats = a.dats.empty() ? nullptr : b.at<UF_PD_value_dat_t>(dats);
  for (std::size_t k = 0; k < a.dats.size(); ++k) {
    UF_PD_value_dat_t& d = out->value_dats[k];
    d.title = b.text(dat_title[k], a.dats[k].title);
    d.dat.num_strings = static_cast<int>(a.dats[k].strings.size());
    // Null when there are no strings, since the offset reserved for an empty list belongs to
    // whatever comes next.
    d.dat.strings = a.dats[k].strings.empty() ? nullptr : b.at<char*>(lists[k]);
    for (std::size_t j = 0; j < a.dats[k].strings.size(); ++j)
      d.dat.strings[j] = b.text(dat_strings[k][j], a.dats[k].strings[j]);
  }
  *data = out;
  return 0;
}

// Tests a stored record against the layouts the routines above write: counts against list lengths,
// ranges, and the kinds of the linked objects. A bad layout gives UF_ERR_BAD_VALUE and a link to
// the wrong kind of object UF_ERR_WRONG_CLASS.
int nx_check_pd(const Store& store, const Store_object& o) {
  const auto& links = o.properties[p_links].ints;
  auto kind = [&](int link) {
    const Store_object* t = store_find(store, link);
    // A link to a missing object gives -1, which ends as a wrong class instead of a null being
    // read.
    return t ? t->type : -1;
  };
  switch (o.type) {
    case nx_smart_pmi: {
      const auto& ints = o.properties[p_ints].ints;
      const auto& reals = o.properties[p_reals].reals;
      if (ints.empty() || ints.size() > 2 || ints[0] < 0 || ints[0] > 2 || !o.properties[p_text].text.empty())
        return UF_ERR_BAD_VALUE;
      const long long n = ints.size() == 2 ? ints[1] : 0;
      // With two leaders there must be 3 links and either 6 or 9 reals; the shorter form is a
      // record without an origin. This test also ensures that links[0] exists for the check of the
      // definition below.
      if ((ints.size() == 2 && (n < 1 || n > max_items)) || static_cast<long long>(links.size()) != 1 + n ||
          (static_cast<long long>(reals.size()) != 3 * n && static_cast<long long>(reals.size()) != 3 * n + 3) ||
          !store_finite(reals.data(), reals.size()))
        return UF_ERR_BAD_VALUE;
      for (std::size_t k = 1; k < links.size(); ++k) {
        const int lk = kind(links[k]);
        if (lk != nx_face && lk != nx_edge && lk != nx_point) return UF_ERR_WRONG_CLASS;
      }
      return kind(links[0]) == nx_product_definition ? 0 : UF_ERR_WRONG_CLASS;
    }
    case nx_product_definition: {
      Definition d;
      // A definition stores no reals, so their presence is a fault of the record that
      // read_definition does not look at.
      if (!read_definition(o, d) || !o.properties[p_reals].reals.empty()) return UF_ERR_BAD_VALUE;
      for (int r : d.references) {
        const int k = kind(r);
        if (k != nx_face && k != nx_edge && k != nx_point) return UF_ERR_WRONG_CLASS;
      }
      return 0;
    }
    case nx_product_attribute: {
      Attribute a;
      if (!read_attribute(o, a)) return UF_ERR_BAD_VALUE;
      // read_attribute has made sure that there is exactly one link, so links[0] can be read.
      return kind(links[0]) == nx_product_definition ? 0 : UF_ERR_WRONG_CLASS;
    }
    default: return UF_ERR_BAD_VALUE;
  }
}

// Goes from the smart PMI object to its definition and collects that definition's attributes in
// the order added, so objects sharing a definition get the same list. The output is cleared first;
// an attribute that cannot be read ends the call, with the ones before it still in the list.
int nx_smart_pmi_attributes(const Nx_part& part, int local, std::vector<Nx_pd_attribute>& out) {
  out.clear();
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_smart_pmi) return UF_ERR_WRONG_CLASS;
  for (int attribute : attributes_of(part, o->properties[p_links].ints[0])) {
    Attribute a;
    if (!read_attribute(*object_of(part, attribute), a)) return UF_ERR_BAD_VALUE;
    Nx_pd_attribute d;
    d.type = a.type;
    d.type_name = a.type_name;
    d.title = a.title;
    for (const Attribute::Item& item : a.items)
      d.items.push_back({item.value_type, item.int_value, item.real_value, item.string_value});
    // The strings of the value data are joined into one list in stored order: {"a", "b"} and {"c"}
    // give "a", "b", "c". Their titles and the borders between them are not kept.
    for (const Attribute::Dat& dat : a.dats) d.strings.insert(d.strings.end(), dat.strings.begin(), dat.strings.end());
    out.push_back(std::move(d));
  }
  return 0;
}
