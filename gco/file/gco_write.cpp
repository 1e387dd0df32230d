// The .gco writer: the file header, the framing of every slot (marker, ids,
// header, relations, attributes), the record bodies through the body
// dispatch, and the summary of the write.  The value kinds themselves are in
// gco_stream.cpp.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/record_checks.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int put_gco_debug_level = 0;

namespace {

constexpr int header_format = 2;
constexpr int relations_version = 10;
constexpr int attributes_version = 1;
constexpr int view_mask_code = 1;
constexpr int eight_value_code = 2;

bool writable_type(int type) {
  return (type >= 1 && type <= 4) || (type >= 6 && type <= 11) || (type >= 13 && type <= 16) ||
         (type >= 22 && type <= 42) || (type >= 44 && type <= 47);
}

// Types whose body has a form of its own for a slot without a record.
bool body_without_record(int type) {
  return type == GCO_DETAIL || type == GCO_GROUP || type == GCO_DITTO;
}

void set_debug_level_from_environment() {
  put_gco_debug_level = 0;
  const char* text = std::getenv("PUTGCODEBUG");
  if (!text) return;
  const long level = std::strtol(text, nullptr, 10);
  if (level > 20000 && level <= 20000L + 1000000000L) {
    put_gco_debug_level = static_cast<int>(level - 20000);
    log_screen("DEBUG put gco debug level %ld\n", level);
    log_debug("DEBUG put gco debug level %ld\n", level);
  }
}

// The values of one attribute item.  Codes 1 and 2 have fixed layouts and
// are written in them whatever the item holds; missing cells are written as
// zero so that the file always loads back.
int put_item_values(gco_stream* s, const ATTRIBUTE_ITEM& item) {
  const GCO_VALUE* v = item.values;
  const int n = v ? item.nvalues : 0;
  int r = 0;
  if (item.code == view_mask_code) {
    const int bits = n >= 1 ? v[0].i : 0;
    const unsigned char* mask = n >= 2 ? v[1].mask : nullptr;
    r = put_short(s, 2);
    if (r == 0) r = put_int(s, bits);
    for (int k = 0; k < view_mask_bytes(bits) && r == 0; ++k)
      r = put_int(s, mask ? static_cast<signed char>(mask[k]) : 0);
    return r;
  }
  if (item.code == eight_value_code) {
    static const bool is_double[8] = {false, false, true, false, true, false, false, false};
    r = put_short(s, 8);
    for (int k = 0; k < 8 && r == 0; ++k) {
      if (is_double[k]) {
        r = put_double(s, k < n ? v[k].d : 0.0);
      } else {
        r = put_int(s, k < n ? v[k].i : 0);
      }
    }
    return r;
  }
  // Values of another type have no form in the file; a count of them
  // would make the file unreadable, so none is written.
  const bool has_form = item.value_type != 0 && std::strchr("cdfist", item.value_type);
  r = put_short(s, static_cast<short>(has_form ? std::max(n, 0) : 0));
  for (int k = 0; k < n && r == 0; ++k) {
    switch (item.value_type) {
      case 'c':
        r = put_char(s, v[k].c);
        break;
      case 'd':
        r = put_double(s, v[k].d);
        break;
      case 'f':
        r = put_double(s, static_cast<double>(v[k].f));
        break;
      case 'i':
        r = put_int(s, v[k].i);
        break;
      case 's':
        r = put_short(s, v[k].s);
        break;
      case 't':
        r = put_chars(s, v[k].t);
        break;
      default:  // a value of another type is not written
        break;
    }
  }
  return r;
}

// The entity marker and the ids; in ASCII as one run on the line, the
// digits of a he_id that is the slot's index (the usual case) those of the
// marker.
int put_marker_and_ids(gco_stream* s, int id, const HEntity_definition& slot) {
  if (!s || !s->file || s->form != GCO_FORM_ASCII) {
    int r = put_entity_marker(s, id);
    if (r == 0) r = put_int(s, slot.he_id);
    if (r == 0) r = put_int(s, slot.tg_id);
    return r;
  }
  // Room for the twelve bytes the digits' writer may fill, copied whole.
  char digits[16] = {};
  const int n = static_cast<int>(gco_stream_detail::write_int(digits, id) - digits);
  const char marker = s->marker;
  return gco_stream_detail::put_token_run(s, 3, [&](int k, char* at) {
    if (k == 0) *at++ = marker;
    if (k == 0 || (k == 1 && slot.he_id == id)) {
      std::memcpy(at, digits, sizeof digits);
      return at + n;
    }
    return gco_stream_detail::write_int(at, k == 1 ? slot.he_id : slot.tg_id);
  });
}

bool has_relations(const RELATIONS* r) { return r && r->count > 0 && r->items; }
bool has_attributes(const ATTRIBUTES* a) { return a && a->count > 0 && a->items; }

// ASCII: the text of a slot's header values, and of its empty relations
// and attributes where it has none, as they stand on a line ("2,1,1,109,0,
// 121,121,110,10,0,1,0"), kept from one slot to the next: the slots of a
// block mostly share them.
struct Header_text {
  static constexpr int values_size = 10;
  int values[values_size];  // the header's eight; 1 when the relations
                            // are empty; 1 when both are
  bool valid = false;
  int length = 0;
  char text[16 * 12 + gco_stream_detail::token_room];
};

// The values key of the header text of a slot, as put_int and put_char
// write them.
void header_values(const HEntity_definition& slot, int values[Header_text::values_size]) {
  const ENTITY_HEADER& h = *slot.header;
  values[0] = header_format;
  values[1] = static_cast<signed char>(static_cast<char>(h.entity_type));
  values[2] = h.layer_number;
  values[3] = static_cast<signed char>(h.realm);
  values[4] = h.realm_id;
  values[5] = static_cast<signed char>(h.status);
  values[6] = static_cast<signed char>(h.visible);
  values[7] = static_cast<signed char>(h.usage);
  // The empty relations' text follows the header's, and the empty
  // attributes' text follows that.
  values[8] = has_relations(slot.relations) ? 0 : 1;
  values[9] = values[8] && !has_attributes(slot.attributes) ? 1 : 0;
}

// Makes the kept text for the values: the header's, then "10,0" for empty
// relations and "1,0" for empty attributes.
void make_header_text(Header_text* kept, const int values[Header_text::values_size]) {
  std::memcpy(kept->values, values, sizeof kept->values);
  int tokens[12];
  int n = 0;
  for (int k = 0; k < 8; ++k) tokens[n++] = values[k];
  if (values[8]) {
    tokens[n++] = relations_version;
    tokens[n++] = 0;
  }
  if (values[9]) {
    tokens[n++] = attributes_version;
    tokens[n++] = 0;
  }
  char* at = kept->text;
  for (int k = 0; k < n; ++k) {
    if (k > 0) *at++ = ',';
    at = gco_stream_detail::write_int(at, tokens[k]);
  }
  kept->length = static_cast<int>(at - kept->text);
  kept->valid = true;
}

int put_framing(gco_stream* s, int id, const HEntity_definition& slot, int* status,
                Header_text* kept) {
  *status = put_marker_and_ids(s, id, slot);
  if (*status == 0 && slot.header && s->file && s->form == GCO_FORM_ASCII) {
    int values[Header_text::values_size];
    header_values(slot, values);
    if (!kept->valid || std::memcmp(values, kept->values, sizeof values) != 0)
      make_header_text(kept, values);
    // Whole on the pending line after its comma, as its values one by one
    // would stand when every one of them fits there; else value by value.
    const int comma = s->length > 0 ? 1 : 0;
    if (s->length + comma + kept->length <= GCO_ASCII_LINE) {
      s->buffer[s->length] = ',';
      std::memcpy(s->buffer + s->length + comma, kept->text,
                  static_cast<std::size_t>(kept->length));
      s->length += comma + kept->length;
      if (!values[8]) put_relations(s, slot.relations, status);
      return values[9] ? *status : put_attributes(s, slot.attributes, status);
    }
  }
  put_entity_header(s, slot.header, status);
  put_relations(s, slot.relations, status);
  return put_attributes(s, slot.attributes, status);
}

void both(const char* text, int (*channel)(const char*, ...)) {
  std::fputs(text, stderr);
  channel(own_text, text);
}

}  // namespace

int put_entity_header(gco_stream* stream, const ENTITY_HEADER* header, int* status) {
  if (*status != 0) return *status;
  if (!header) return *status = -1;
  int r = put_int(stream, header_format);
  if (r == 0) r = put_char(stream, static_cast<char>(header->entity_type));
  if (r == 0) r = put_int(stream, header->layer_number);
  if (r == 0) r = put_char(stream, header->realm);
  if (r == 0) r = put_int(stream, header->realm_id);
  if (r == 0) r = put_char(stream, header->status);
  if (r == 0) r = put_char(stream, header->visible);
  if (r == 0) r = put_char(stream, header->usage);
  return *status = r;
}

int put_relations(gco_stream* stream, const RELATIONS* relations, int* status) {
  if (*status != 0) return *status;
  int r = put_int(stream, relations_version);
  if (r == 0 && has_relations(relations)) {
    r = put_short(stream, relations->count);
    for (int k = 0; k < relations->count && r == 0; ++k) {
      const RELATION_ITEM& item = relations->items[k];
      r = put_char(stream, item.kind);
      if (r == 0) r = put_int(stream, item.code);
      if (r == 0) r = put_int(stream, item.id);
    }
  } else if (r == 0) {
    r = put_int(stream, 0);
  }
  return *status = r;
}

int put_attributes(gco_stream* stream, const ATTRIBUTES* attributes, int* status) {
  if (*status != 0) return *status;
  int r = put_int(stream, attributes_version);
  if (r == 0 && has_attributes(attributes)) {
    r = put_short(stream, attributes->count);
    for (int k = 0; k < attributes->count && r == 0; ++k) {
      const ATTRIBUTE_ITEM& item = attributes->items[k];
      char name[GCO_ATTRIBUTE_NAME_SIZE];
      const std::size_t length = strnlen(item.name, GCO_ATTRIBUTE_NAME_SIZE - 1);
      std::memcpy(name, item.name, length);
      name[length] = '\0';
      r = put_char(stream, item.class_);
      if (r == 0) r = put_int(stream, item.code);
      if (r == 0) r = put_chars(stream, name);
      if (r == 0) r = put_char(stream, item.value_type);
      if (r == 0) r = put_item_values(stream, item);
    }
  } else if (r == 0) {
    r = put_int(stream, 0);
  }
  return *status = r;
}

int is_writable_entity(HEntity_definition* slots, int id) {
  if (!slots || id < 0 || !slots[id].header) return 0;
  const int type = gco_dispatch_type(slots[id].header->entity_type);
  if (writable_type(type)) return 1;
  if (type != 0) {
    char description[32];
    if (type == GCO_DESIGN_INSTANCE) {
      std::snprintf(description, sizeof description, "Design Instance");
    } else if (type == GCO_COMPLEX) {
      std::snprintf(description, sizeof description, "Complex");
    } else {
      std::snprintf(description, sizeof description, "type %d", type);
    }
    log_error("Unsupported entity id %d - %s\n", id, description);
  }
  return 0;
}

namespace {

// The .gco file whose write failed and why, on the screen and the error
// channel.
void name_unwritten(const char* path) {
  const int failure = gco_write_errno();
  const char* reason = failure != 0 ? std::strerror(failure) : "an entity could not be written";
  log_error("Error - gco file %s not written: %s\n", path, reason);
  log_screen("  Error - gco file %s not written: %s\n", path, reason);
}

}  // namespace

int put_gco(const char* path, int form, HEntity_definition* slots, int count,
            const gco_facet_section* facets) {
  set_debug_level_from_environment();
  const bool ascii = form == GCO_FORM_ASCII;
  if (!ascii && count > GCO_BINARY_MAX_SLOTS) {
    // The markers could not tell the slots apart: refuse rather than write a
    // file that cannot be read.
    log_error("Error - %d entities are more than a binary gco file holds (%d)\n", count,
              GCO_BINARY_MAX_SLOTS);
    run_error_flag = 1;
    report_gco_write(path, -1, 0, 0);
    return -1;
  }
  gco_stream s;
  const int opened = open_gco_file(path, form, &s);
  if (opened != 0 && gco_write_errno() != 0) name_unwritten(path);
  if (opened != 0 || !slots || count <= 0) {
    // Nothing is written: an earlier file of that name stays as it was.
    if (opened == 0) discard_gco_file(&s);
    run_error_flag = 1;
    report_gco_write(path, -1, 0, 0);
    return -1;
  }

  int status = put_int(&s, GCO_FILE_VERSION);
  if (status == 0) status = put_int(&s, count);
  if (status == 0) status = put_double(&s, run_settings.units);
  if (status == 0 && ascii) status = put_end_of_record(&s);

  int begun = 0;
  int omissions = 0;
  Header_text header_text;
  for (int id = 0; id < count && status == 0; ++id) {
    HEntity_definition& slot = slots[id];
    ++begun;
    // A record that would not load back is left out of the file only: the
    // file gets a type-0 slot, the block keeps the entity and its record,
    // which its owner still frees by type.
    bool left_out = false;
    if (!slot.header) {
      slot.header = create_entity_header(600, GCO_UNKNOWN, 0, 'm', 'y', 'y', 'g');
      if (!slot.header) {
        status = -1;
        break;
      }
    } else {
      const int type = gco_dispatch_type(slot.header->entity_type);
      if (type != GCO_UNKNOWN && !is_writable_entity(slots, id)) {
        slot.header->entity_type = GCO_UNKNOWN;
        ++omissions;
      } else if (type != GCO_UNKNOWN && !slot.entity && !body_without_record(type)) {
        log_warning("Warning - gco id %d - %s entity without its record written as type 0\n", id,
                    gco_type_name(type));
        slot.header->entity_type = GCO_UNKNOWN;
        ++omissions;
      } else if (type != GCO_UNKNOWN && slot.entity && !record_body_loadable(type, slot.entity)) {
        log_warning("Warning - gco id %d - %s entity with an incomplete record written as type 0\n",
                    id, gco_type_name(type));
        ++omissions;
        left_out = true;
      } else if (const char* why = type != GCO_UNKNOWN ? unloadable_record_reason(type, slot.entity, count)
                                                      : nullptr) {
        // What the loader would refuse is not written: the file loads whole.
        log_warning("Warning - gco id %d - %s entity written as type 0: %s\n", id,
                    gco_type_name(type), why);
        ++omissions;
        left_out = true;
      }
    }
    const int kept_type = slot.header->entity_type;
    if (left_out) slot.header->entity_type = GCO_UNKNOWN;
    put_framing(&s, id, slot, &status, &header_text);
    slot.header->entity_type = kept_type;
    if (status == 0 && ascii) status = put_end_of_record(&s);
    if (status == 0 && !left_out)
      put_record_body(&s, gco_dispatch_type(slot.header->entity_type), slot.entity, &status);
    if (status == 0 && ascii) status = put_end_of_record(&s);
  }
  if (status == 0 && facets) put_facet_section(&s, facets, &status);

  // A file written under a temporary name reaches its own name whole or not
  // at all: after a failed write no part of it was created.
  const bool replaced = s.pending != 0;
  int closed = 0;
  if (status != 0) {
    discard_gco_file(&s);
  } else {
    closed = close_gco_file(&s);
  }
  const int result = status != 0 ? status : closed;
  if (result != 0) {
    run_error_flag = 1;
    // The file and why it is not there.
    name_unwritten(path);
  }
  report_gco_write(path, result, result != 0 && replaced ? 0 : begun, omissions);
  return result;
}

void report_gco_write(const char* path, int result, int slot_count, int omissions) {
  static const char error_line[] = " \n  Write errors found - see progress file\n \n";
  if (run_settings.viewer) {
    if (result != 0) {
      std::fputs(error_line, stderr);
      if (slot_count > 1) {
        both("  GCO write failure during part output\n", log_error);
        both("  Not all of part has been output\n", log_error);
      } else {
        both("  Failure to write entities to GCO file\n", log_error);
      }
      return;
    }
    static const char stars[] = "  *******************************************\n";
    if (omissions > 0) std::fputs(error_line, stderr);
    both(stars, log_footer);
    if (omissions == 0) {
      both("  *   Model successfully processed          *\n", log_footer);
    } else {
      std::fputs("  *       Model processed  with omissions   *\n", stderr);
      log_footer("  *       Model processed with omissions    *\n");
    }
    both(stars, log_footer);
    return;
  }
  int file_status = 1;
  if (result != 0) {
    std::fputs(error_line, stderr);
    file_status = slot_count > 1 ? 0 : 2;
  } else if (omissions > 0) {
    std::fputs(error_line, stderr);
    file_status = 0;
  }
  if (!run_settings.quiet) print_file_status("GCO", "", path ? path : "", 1, file_status);
}
