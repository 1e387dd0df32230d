// The .gco reader: the loading driver, the framing of every slot (marker,
// ids, header, relations, attributes), the dispatch to the record readers
// with the fix-ups done while loading, and the DESIGN entity's read leg.
//
// Nothing is allocated from a count read from the file before that count is
// checked against its field and against what the rest of the file can hold.

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/gco_file.h"
#include "gco/file/record_checks.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/system_names.h"

namespace {

constexpr int gco_read_leg = 10;  // the code of the GCO side
constexpr int view_mask_code = 1;
constexpr int eight_value_code = 2;
constexpr int read_leg_code = 30313;
constexpr int cad_source_code = 30317;
constexpr int num_alloc_code = 50704;
constexpr int section_limit = 32767;  // the 16-bit counts of the sections

// The fewest bytes a slot's framing can take: marker, two ids, a header of
// the short format and empty relations and attributes sections (binary: 4
// + 8 + 13 + 8 + 8; ASCII: fourteen values of at least one character and a
// separator each, the last without one).
constexpr int min_binary_slot = 41;
constexpr int min_ascii_slot = 27;

// The word of a type in the read log; null for a type without a reader.
const char* type_word(int type) {
  switch (type) {
    case 1: return "point";
    case 2: return "conic";
    case 3: return "string";
    case 4: return "text";
    case 6: return "pcurve";
    case 7: return "psurface";
    case 8: return "tcylinder";
    case 9: return "srevolution";
    case 10: return "rsurface";
    case 11: return "dimension";
    case 13: return "design";
    case 14: return "drawing";
    case 15: return "view";
    case 16: return "espace";
    case 22: return "plane";
    case 23: return "vertex";
    case 24: return "edge";
    case 25: return "face";
    case 26:
    case 27: return "brep";
    case 28: return "fsol";
    case 29: return "psol";
    case 30: return "csol";
    case 31: return "cylinder";
    case 32: return "cone";
    case 33: return "sphere";
    case 34: return "torus";
    case 35: return "detail";
    case 36: return "ditto";
    case 37: return "dimension2";
    case 38: return "xhatch";
    case 39: return "cst";
    case 40: return "constraint";
    case 41: return "sketch";
    case 42: return "expression";
    case 44: return "comp_crv";
    case 45: return "group";
    case 46: return "3d view";
    case 47: return "fsol2";
    default: return nullptr;
  }
}

float to_float(double d) {
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return d > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(d);
}

// Two ints of the framing (the ids, the head of the relations and of the
// attributes): taken at once when they lie whole in the binary block, else
// one after the other (on an ASCII line two single reads cost less than a
// run).  0 or the first failure.
[[gnu::always_inline]] inline int get_int_pair(gco_stream* s, int* first, int* second) {
  int pair[2];
  if (gco_stream_detail::take_run_in_block<std::uint32_t>(s, pair, 2)) {
    *first = pair[0];
    *second = pair[1];
    return 0;
  }
  int r = get_int(s, first);
  if (r == 0) r = get_int(s, second);
  return r;
}

// The values of one attribute item whose cells are already allocated.
int get_item_values(gco_stream* s, ATTRIBUTE_ITEM* item) {
  GCO_VALUE* v = item->values;
  int r = 0;
  if (item->code == view_mask_code) {
    int bits = 0;
    r = get_int(s, &bits);
    if (r != 0) return r;
    v[0].i = bits;
    const int bytes = view_mask_bytes(bits);
    if (check_gco_count(s, bytes, INT_MAX, 1, "view mask length") != 0) return -1;
    if (bytes == 0) return 0;
    v[1].mask = static_cast<unsigned char*>(gco_calloc(static_cast<std::size_t>(bytes), 1));
    if (!v[1].mask) return -1;
    for (int k = 0; k < bytes && r == 0; ++k) {
      int byte = 0;
      r = get_int(s, &byte);
      v[1].mask[k] = static_cast<unsigned char>(byte);
    }
    return r;
  }
  if (item->code == eight_value_code) {
    static const bool is_double[8] = {false, false, true, false, true, false, false, false};
    for (int k = 0; k < 8 && r == 0; ++k) r = is_double[k] ? get_double(s, &v[k].d) : get_int(s, &v[k].i);
    return r;
  }
  for (int k = 0; k < item->nvalues && r == 0; ++k) {
    switch (item->value_type) {
      case 'c':
        r = get_char(s, &v[k].c);
        break;
      case 'd':
        r = get_double(s, &v[k].d);
        break;
      case 'f': {
        double d = 0.0;
        r = get_double(s, &d);
        v[k].f = to_float(d);
        break;
      }
      case 'i':
        r = get_int(s, &v[k].i);
        break;
      case 's': {
        // A short is written as an int; one that does not fit is refused,
        // not cut down.
        int i = 0;
        r = get_int(s, &i);
        if (r == 0 && (i < SHRT_MIN || i > SHRT_MAX)) {
          log_error("Error - attribute short value %d does not fit in 16 bits\n", i);
          return -1;
        }
        v[k].s = static_cast<short>(i);
        break;
      }
      case 't':
        r = get_char_string(s, &v[k].t);
        break;
      default:  // a value of another type has nothing in the file
        break;
    }
  }
  return r;
}

// One attribute item into the next place of the record; the item counts in
// the record as soon as its cells exist, so that freeing the slot frees
// whatever was read of it.
int get_attribute_item(gco_stream* s, ATTRIBUTES* record) {
  ATTRIBUTE_ITEM& item = record->items[record->count];
  char class_ = 0;
  int code = 0;
  char* name = nullptr;
  char value_type = 0;
  int nvalues = 0;
  int r = get_char(s, &class_);
  if (r == 0) r = get_int(s, &code);
  if (r == 0) r = get_char_string(s, &name);
  if (r != 0) return r;
  const std::size_t length = std::strlen(name);
  if (length >= GCO_ATTRIBUTE_NAME_SIZE)
    log_warning("Warning - attribute name of %zu characters cut to %d\n", length,
                GCO_ATTRIBUTE_NAME_SIZE - 1);
  const std::size_t kept = std::min<std::size_t>(length, GCO_ATTRIBUTE_NAME_SIZE - 1);
  std::memcpy(item.name, name, kept);
  item.name[kept] = '\0';
  gco_free(name);
  r = get_char(s, &value_type);
  if (r == 0) r = get_int(s, &nvalues);
  if (r != 0) return r;
  // Values of another type have no form in the file: nothing of them is
  // there to read, and none could be written back.  Their count is checked
  // only against its field, and they are dropped.
  const bool has_form = code == view_mask_code || code == eight_value_code ||
                        (value_type != 0 && std::strchr("cdfist", value_type));
  if (check_gco_count(s, nvalues, section_limit, has_form ? 1 : 0, "attribute value count") != 0)
    return -1;
  const int fixed = code == view_mask_code ? 2 : code == eight_value_code ? 8 : nvalues;
  if (nvalues != fixed) {
    log_error("Error - attribute code %d holds %d values, not %d\n", code, nvalues, fixed);
    return -1;
  }
  if (!has_form && nvalues > 0) {
    log_warning("Warning - attribute code %d: %d values of value type %d, which a gco file "
                "cannot hold, dropped\n", code, nvalues, value_type);
    nvalues = 0;
  }
  GCO_VALUE* values = nullptr;
  if (nvalues > 0) {
    values = static_cast<GCO_VALUE*>(gco_calloc(static_cast<std::size_t>(nvalues), sizeof(GCO_VALUE)));
    if (!values) return -1;
  }
  item.class_ = class_;
  item.code = code;
  item.value_type = value_type;
  item.nvalues = static_cast<int16_t>(nvalues);
  item.values = values;
  ++record->count;
  return get_item_values(s, &item);
}

// Lower-case name of the CAD system of a read-leg code, as the CAD_SOURCE
// attribute holds it.
std::string cad_source_name(int read_leg) {
  char code = '?';
  if (read_leg >= 0 && read_leg <= 9) code = static_cast<char>('0' + read_leg);
  else if (read_leg >= 10 && read_leg <= 35) code = static_cast<char>('a' + read_leg - 10);
  else if (read_leg >= 36 && read_leg <= 61) code = static_cast<char>('A' + read_leg - 36);
  std::string name;
  append_system_name(code, name);
  if (name == "DirectModel") name = "jt";
  else if (name == "Parasolid") name = "ps";
  else if (name == "ProductView") name = "pview";
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "ug") name = "nx";
  return name;
}

int system_code_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 36;
  return -1;
}

// A GROUP's allocation count follows the member array just read.
void reset_group_num_alloc(HEntity_definition* slots, int id) {
  const DETAIL* group = static_cast<const DETAIL*>(slots[id].entity);
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, id, num_alloc_code);
  if (group && item && item->values && item->nvalues > 0 && item->values[0].i > 0)
    set_num_alloc_attribute(slots, id, group->num_ents);
}

// The fields of an entity header in the order of the file; realm_id is
// there in format 2 only.
enum Header_field { format_field, type_field, layer_field, realm_field, realm_id_field,
                    status_field, visible_field, usage_field, header_fields };
constexpr int full_header_format = 2;

// Binary: the fields of the header at `p` (ints of 4 bytes, chars of 1),
// where at least `longest_header` bytes are held; the header's length.
constexpr int longest_header = 17;
int header_at(const char* p, int fields[header_fields]) {
  using gco_stream_detail::big_endian_at;
  const int format = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(p));
  const bool full = format == full_header_format;
  fields[format_field] = format;
  fields[type_field] = static_cast<char>(p[4]);
  fields[layer_field] = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(p + 5));
  fields[realm_field] = static_cast<char>(p[9]);
  if (full) {
    fields[realm_id_field] = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(p + 10));
    p += 4;
  }
  fields[status_field] = static_cast<char>(p[10]);
  fields[visible_field] = static_cast<char>(p[11]);
  fields[usage_field] = static_cast<char>(p[12]);
  return full ? longest_header : longest_header - 4;
}

// Binary: the header's fields taken at once when the block holds the
// longest header there; false (nothing taken) otherwise.
bool take_header_in_block(gco_stream* s, int fields[header_fields]) {
  if (!s || s->form != GCO_FORM_BINARY || s->length - s->position < longest_header) return false;
  s->position += header_at(s->data + s->position, fields);
  return true;
}

// A plain framing, as most slots have it: the ids, the header's fields, an
// empty relations section and the head of the attributes section.  Each
// form's reader takes it in one step where it can, the attribute count in
// *attributes; false, nothing taken, otherwise.

// Binary: when the block holds the framing.
bool take_plain_framing(gco_stream* s, HEntity_definition* slot, int fields[header_fields],
                        int* attributes) {
  using gco_stream_detail::big_endian_at;
  constexpr int ids = 8;
  constexpr int heads = 16;  // version and count of each section
  if (!s || s->form != GCO_FORM_BINARY || s->length - s->position < ids + longest_header + heads)
    return false;
  const char* const p = s->data + s->position;
  const int header = header_at(p + ids, fields);
  const char* const head = p + ids + header;
  if (big_endian_at<std::uint32_t>(head + 4) != 0) return false;
  *attributes = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(head + 12));
  slot->he_id = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(p));
  slot->tg_id = static_cast<std::int32_t>(big_endian_at<std::uint32_t>(p + 4));
  s->position += ids + header + heads;
  return true;
}

// ASCII: when the line holds the framing as plain numbers (chars are
// written as ints) and its header is of format 2, in one pass over it.
bool take_plain_ascii_framing(gco_stream* s, HEntity_definition* slot, int fields[header_fields],
                              int* attributes) {
  if (!gco_stream_detail::ascii_reading(s)) return false;
  constexpr int n = 2 + header_fields + 4;
  int v[n];
  const int start = s->position;
  if (gco_stream_detail::take_plain_run(s, v, n, gco_stream_detail::scan_int) != n ||
      v[2] != full_header_format || v[n - 3] != 0) {
    s->position = start;
    return false;
  }
  slot->he_id = v[0];
  slot->tg_id = v[1];
  for (int k = 0; k < header_fields; ++k) fields[k] = v[2 + k];
  for (int k : {type_field, realm_field, status_field, visible_field, usage_field})
    fields[k] = static_cast<char>(fields[k]);
  *attributes = v[n - 1];
  return true;
}

// The header's fields one by one, each read as its kind.  0 or the first
// failure.
int get_header_fields(gco_stream* s, int fields[header_fields]) {
  int r = get_int(s, &fields[format_field]);
  if (r != 0) return r;
  const bool full = fields[format_field] == full_header_format;
  char type = 0;
  char realm = 0;
  char status = 0;
  char visible = 0;
  char usage = 0;
  r = get_char(s, &type);
  if (r == 0) r = get_int(s, &fields[layer_field]);
  if (r == 0) r = get_char(s, &realm);
  if (r == 0 && full) r = get_int(s, &fields[realm_id_field]);
  if (r == 0) r = get_char(s, &status);
  if (r == 0) r = get_char(s, &visible);
  if (r == 0) r = get_char(s, &usage);
  fields[type_field] = type;
  fields[realm_field] = realm;
  fields[status_field] = status;
  fields[visible_field] = visible;
  fields[usage_field] = usage;
  return r;
}

// The items of a relations section of `count` items, after its head.  Most
// slots have no relations and no attributes: the items are read out of
// line, so that an empty section costs only its head.
[[gnu::noinline]] int get_relation_items(gco_stream* stream, HEntity_definition* slot, int count) {
  if (check_gco_count(stream, count, section_limit, 3, "relation count") != 0) return -1;
  RELATIONS* relations = static_cast<RELATIONS*>(gco_calloc(1, sizeof(RELATIONS)));
  RELATION_ITEM* items =
      static_cast<RELATION_ITEM*>(gco_calloc(static_cast<std::size_t>(count), sizeof(RELATION_ITEM)));
  if (!relations || !items) {
    gco_free(relations);
    gco_free(items);
    return -1;
  }
  relations->count = static_cast<int16_t>(count);
  relations->items = items;
  slot->relations = relations;
  int r = 0;
  for (int k = 0; k < count && r == 0; ++k) {
    r = get_char(stream, &items[k].kind);
    if (r == 0) r = get_int(stream, &items[k].code);
    if (r == 0) r = get_int(stream, &items[k].id);
  }
  return r;
}

// The items of an attributes section of `count` items, after its head.
[[gnu::noinline]] int get_attribute_items(gco_stream* stream, HEntity_definition* slot, int count) {
  // An item takes at least its class, code, name length, type and count.
  if (check_gco_count(stream, count, section_limit, 5, "attribute count") != 0) return -1;
  ATTRIBUTES* attributes = static_cast<ATTRIBUTES*>(gco_calloc(1, sizeof(ATTRIBUTES)));
  ATTRIBUTE_ITEM* items = static_cast<ATTRIBUTE_ITEM*>(
      gco_calloc(static_cast<std::size_t>(count), sizeof(ATTRIBUTE_ITEM)));
  if (!attributes || !items) {
    gco_free(attributes);
    gco_free(items);
    return -1;
  }
  attributes->items = items;
  slot->attributes = attributes;
  int r = 0;
  for (int k = 0; k < count && r == 0; ++k) r = get_attribute_item(stream, attributes);
  return r;
}

// A relations or attributes section: its head (a version, which is not
// compared, and the item count), then through `get_items` its items.
using Section_items = int (*)(gco_stream*, HEntity_definition*, int);
[[gnu::always_inline]] inline int get_section(gco_stream* s, HEntity_definition* slot,
                                              Section_items get_items) {
  int version = 0;
  int count = 0;
  const int r = get_int_pair(s, &version, &count);
  if (r != 0 || count == 0) return r;
  return get_items(s, slot, count);
}

// The header of a slot from its fields.  0, or -1 when it cannot be made.
int create_header(HEntity_definition* slot, const int fields[header_fields]) {
  slot->header = create_entity_header(600, fields[type_field], fields[layer_field],
                                      static_cast<char>(fields[realm_field]),
                                      static_cast<char>(fields[status_field]),
                                      static_cast<char>(fields[visible_field]),
                                      static_cast<char>(fields[usage_field]));
  if (!slot->header) {
    log_error("Error - failure to create entity header\n");
    return -1;
  }
  slot->header->realm_id = fields[realm_id_field];
  return 0;
}

// The header of a slot, read and created.
[[gnu::always_inline]] inline int get_header(gco_stream* s, HEntity_definition* slot) {
  int fields[header_fields] = {};
  if (!take_header_in_block(s, fields)) {
    const int r = get_header_fields(s, fields);
    if (r != 0) return r;
  }
  return create_header(slot, fields);
}

// Binary: the marker of the next slot (the marker character in the top
// byte, the slot index in the lower 24 bits) taken from the block when it
// lies whole there and is one; false (nothing taken) otherwise, which
// get_entity_marker reads or refuses.
bool take_marker_in_block(gco_stream* s, int* id) {
  if (s->form != GCO_FORM_BINARY || s->length - s->position < 4) return false;
  const std::uint32_t bits = gco_stream_detail::big_endian_at<std::uint32_t>(s->data + s->position);
  if (static_cast<char>(bits >> 24) != s->marker) return false;
  s->position += 4;
  *id = static_cast<int>(bits & 0xffffffu);
  return true;
}

// Reads one slot after its marker; the word of its type for the log in
// *word.  0 or the first failure.  A failure of the framing is named on the
// error channel and leaves *word null.
int read_slot(gco_stream* s, GCO_block_struct* block, int id, const char** word) {
  HEntity_definition* slots = block->gco_data;
  HEntity_definition& slot = slots[id];
  *word = nullptr;
  const char* part = nullptr;
  int fields[header_fields] = {};
  int attributes = 0;
  if (take_plain_framing(s, &slot, fields, &attributes) ||
      take_plain_ascii_framing(s, &slot, fields, &attributes)) {
    if (create_header(&slot, fields) != 0) part = "entity header";
    else if (attributes != 0 && get_attribute_items(s, &slot, attributes) != 0) part = "attributes";
  } else if (get_int_pair(s, &slot.he_id, &slot.tg_id) != 0) part = "ids";
  else if (get_header(s, &slot) != 0) part = "entity header";
  else if (get_section(s, &slot, get_relation_items) != 0) part = "relations";
  else if (get_section(s, &slot, get_attribute_items) != 0) part = "attributes";
  if (part) {
    log_error("Error in reading gco file entity %d %s\n", id, part);
    return -1;
  }
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type == GCO_UNKNOWN) {
    *word = slot.he_id == -24 ? "redundant edge" : slot.he_id == -23 ? "redundant vertex" : "redundant";
    return 0;
  }
  if (!type_word(type)) {
    *word = "unrecognised";
    log_error("Error - unrecognised entity type %d\n", type);
    return -1;
  }
  *word = type_word(type);
  s->nonfinite = 0;
  const int r = get_record_body(s, type, &slot.entity);
  if (r != 0) return r;
  // A record read whole that the block cannot take is refused alone; the
  // slot stays, of type 0, and the load goes on.
  const char* refused = s->nonfinite > 0 ? "a real that is no finite number"
                                         : refused_record_reason(type, slot.entity, block->num_ents);
  if (refused) {
    log_error("Error - gco id %d - %s entity refused: %s\n", id, *word, refused);
    // What the block loses is a read error of the run: it must not end as
    // if the whole file were taken.
    run_read_error_flag = 1;
    free_record_by_type(type, &slot.entity);
    slot.header->entity_type = GCO_UNKNOWN;
    *word = nullptr;
    return 0;
  }
  if (type == GCO_DESIGN) set_read_leg_from_design(&slot, &block->read_leg);
  if (type == GCO_GROUP) reset_group_num_alloc(slots, id);
  // An open body is written as a BREPSOL and loads as an OPENSOL.
  if (type == GCO_BREPSOL && slot.entity && static_cast<const BREPSOL*>(slot.entity)->complet != 0)
    slot.header->entity_type = GCO_OPENSOL;
  return 0;
}

}  // namespace

int get_entity_ids(gco_stream* stream, HEntity_definition* slot) {
  return get_int_pair(stream, &slot->he_id, &slot->tg_id);
}

int get_entity_header(gco_stream* stream, HEntity_definition* slot) {
  return get_header(stream, slot);
}

int get_relations(gco_stream* stream, HEntity_definition* slot) {
  return get_section(stream, slot, get_relation_items);
}

int get_attributes(gco_stream* stream, HEntity_definition* slot) {
  return get_section(stream, slot, get_attribute_items);
}

void set_read_leg_from_design(HEntity_definition* design, int* read_leg) {
  const int own = system_code_value(program_source_system());
  if (own >= 0) *read_leg = own;
  bool has_cad_source = false;
  const ATTRIBUTES* attributes = design->attributes;
  if (attributes && attributes->items) {
    for (int k = 0; k < attributes->count; ++k) {
      const ATTRIBUTE_ITEM& item = attributes->items[k];
      if (item.value_type == 'i' && item.code == read_leg_code && item.nvalues > 0 && item.values)
        *read_leg = item.values[0].i;
      if (item.value_type == 't' && item.code == cad_source_code) has_cad_source = true;
    }
    if (!has_cad_source) {
      const std::string name = cad_source_name(*read_leg);
      add_gco_text_attribute(design, 0, cad_source_code, "CAD_SOURCE", name.c_str());
    }
  }
  set_program_source_system('a');
}

int load_gco_file(const char* path, GCO_block_struct* block) {
  if (!block) return -1;
  block->read_leg = gco_read_leg;
  gco_stream s;
  if (open_gco_read(path, &s) != 0) {
    log_error("Error in opening gco file %s\n", path ? path : "");
    return -1;
  }
  int version = 0;
  int count = 0;
  double units = 0.0;
  if (get_int(&s, &version) != 0) {
    log_error("Error in reading gco file version\n");
    close_gco_read(&s);
    return -1;
  }
  const bool binary = s.form == GCO_FORM_BINARY;
  if (get_int(&s, &count) != 0 ||
      check_gco_count(&s, count, binary ? GCO_BINARY_MAX_SLOTS : INT_MAX,
                      binary ? min_binary_slot : min_ascii_slot, "entity count") != 0) {
    log_error("Error in reading gco file entity count\n");
    close_gco_read(&s);
    return -1;
  }

  if (block->gco_data) free_gco_block(block);
  const long long wanted = 5LL * count;
  const int n_alloc = wanted > INT_MAX ? count : static_cast<int>(wanted);
  HEntity_definition* slots = nullptr;
  if (n_alloc > 0) {
    slots = static_cast<HEntity_definition*>(
        gco_calloc(static_cast<std::size_t>(n_alloc), sizeof(HEntity_definition)));
    if (!slots) {
      log_error("Error - failure to allocate %d gco entities\n", n_alloc);
      close_gco_read(&s);
      return -1;
    }
  }
  block->gco_data = slots;
  block->n_alloc = n_alloc;
  block->num_ents = count;

  if (get_double(&s, &units) != 0) {
    log_error("Error in reading gco file units value\n");
    close_gco_read(&s);
    return -1;
  }
  run_settings.units = units;

  bool all_read = true;
  for (int id = 0; id < count; ++id) {
    int marker = -1;
    if (!take_marker_in_block(&s, &marker) && get_entity_marker(&s, &marker) != 0) {
      log_error("Error in reading gco file entity %d header\n", id);
      close_gco_read(&s);
      return -1;
    }
    if (marker != id) {
      log_error("Error in synchronization of gco file entity %d header %d\n", id, marker);
      close_gco_read(&s);
      return -1;
    }
    const char* word = nullptr;
    if (read_slot(&s, block, id, &word) != 0) {
      if (word) log_error("Error for gco id %d - %s entity\n", id, word);
      all_read = false;
      break;
    }
    if (word) log_read("gco id %d - %s entity read\n", id, word);
  }
  close_gco_read(&s);
  return all_read ? count : -1;
}
