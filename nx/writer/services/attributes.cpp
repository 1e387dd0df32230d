/*
 * Turns the attribute items kept in a slot into NX attributes on a tag that must already exist.
 * The part writer makes every value a string, while the entity writer and the valid-attribute
 * filter hand their valued items to write_item_values, which keeps a single number as a number.
 * Each UF status passes through report_uf_error and travels back to the caller, beside a count or
 * a log line where one is kept. The settings in run_settings and nx_write decide which items are
 * taken, and nx_write also remembers the line font number between calls.
 */
#include "nx/writer/services/attributes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/message_format.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

namespace {

bool is_real(char t) { return t == 'd' || t == 'f'; }
bool is_integer(char t) { return t == 'i' || t == 's' || t == 'c'; }

// Call this only after is_real: each letter other than 'f' is read through the d member.
double real_value(const ATTRIBUTE_ITEM& item, int i) {
  return item.value_type == 'f' ? static_cast<double>(item.values[i].f) : item.values[i].d;
}

// Call this only after is_integer, as unknown letters fall through to the i member. A 'c' value
// widens to its character code, so 'A' is written as 65 and not as a letter.
int integer_value(const ATTRIBUTE_ITEM& item, int i) {
  switch (item.value_type) {
    case 's': return item.values[i].s;
    case 'c': return item.values[i].c;
    default: return item.values[i].i;
  }
}

// Never returns null: an item with no values, no array or a null first text gives "", so the
// result can go straight into a std::string or a %s.
const char* first_text(const ATTRIBUTE_ITEM& item) {
  return item.nvalues > 0 && item.values && item.values[0].t ? item.values[0].t : "";
}

int assign_string(tag_t tag, const char* title, const std::string& text, const char* report) {
  UF_ATTR_value_t value{};
  value.type = UF_ATTR_string;
  // The UF value takes a plain char*, hence the cast. It points into the caller's text, which has
  // to stay alive until the assignment returns.
  value.value.string = const_cast<char*>(text.c_str());
  return report_uf_error(report, UF_ATTR_assign(tag, title, value));
}

int assign_null(tag_t tag, const char* title, const char* report) {
  UF_ATTR_value_t value{};
  value.type = UF_ATTR_null;
  return report_uf_error(report, UF_ATTR_assign(tag, title, value));
}

// The values of one item on an object under the title: one real or integer
// value as its own type, several as one string; null as null, text as its
// first text.  -1 for a type not written.
int write_item_values(tag_t tag, const char* title, const ATTRIBUTE_ITEM& item, int& status) {
  UF_ATTR_value_t value{};
  if (item.value_type == 'n') {
    status = assign_null(tag, title, "UF_ATTR_assign for null ");
    if (status == 0 && nx_write.debug) log_debug("<ATTR> - null attr successfully assigned\n");
    // The return value only says whether the type is handled. A refusal by NX still returns 0 and
    // is seen in status alone, so callers have to check both.
    return 0;
  }
  if (item.value_type == 't') {
    status = assign_string(tag, title, first_text(item), "UF_ATTR_assign for string ");
    if (status == 0 && nx_write.debug) log_debug("<ATTR> - string attr '%s' successfully assigned\n", first_text(item));
    return 0;
  }
  // status is left as the caller set it, so an unsupported type does not count as a failed
  // assignment.
  if (!is_real(item.value_type) && !is_integer(item.value_type)) return -1;
  // Two reals 1.5 and 2 become "1.500000 2.000000 ", with the trailing space kept.
  if (item.nvalues > 1) {
    const std::string text = attribute_values_text(item);
    status = assign_string(tag, title, text,
                           is_real(item.value_type) ? "UF_ATTR_assign for double " : "UF_ATTR_assign for integer ");
    return 0;
  }
  // An item without values writes nothing and leaves status unchanged, which also keeps values[0]
  // below from being read when there is no array.
  if (item.nvalues < 1 || !item.values) return 0;
  if (is_real(item.value_type)) {
    value.type = UF_ATTR_real;
    value.value.real = real_value(item, 0);
    status = report_uf_error("UF_ATTR_assign for double ", UF_ATTR_assign(tag, title, value));
    if (status == 0 && nx_write.debug) log_debug("<ATTR> - double attr '%f' successfully assigned\n", value.value.real);
  } else {
    value.type = UF_ATTR_integer;
    value.value.integer = integer_value(item, 0);
    status = report_uf_error("UF_ATTR_assign for integer ", UF_ATTR_assign(tag, title, value));
    if (status == 0 && nx_write.debug)
      log_debug("<ATTR> - integer attr '%d' successfully assigned\n", value.value.integer);
  }
  return 0;
}

}  // namespace

// Integers 3 and 7 give "3 7 ". A null array or a type that is neither real nor integer gives an
// empty string.
std::string attribute_values_text(const ATTRIBUTE_ITEM& item) {
  std::string text;
  char piece[64];
  for (int i = 0; i < item.nvalues && item.values; ++i) {
    if (is_real(item.value_type))
      std::snprintf(piece, sizeof piece, "%f ", real_value(item, i));
    else if (is_integer(item.value_type))
      std::snprintf(piece, sizeof piece, "%d ", integer_value(item, i));
    else
      break;
    text += piece;
  }
  return text;
}

int wr_part_attrs(HEntity_definition* slots, int gco_id, tag_t part, int& count) {
  count = 0;
  const HEntity_definition& slot = slots[gco_id];
  // A slot without a header gets type 0 and is turned away by the comparison below, before its
  // attributes are looked at.
  const int type = slot.header ? gco_dispatch_type(slot.header->entity_type) : 0;
  const int wanted = gco_id == 0 ? GCO_DESIGN : GCO_DETAIL;
  if (type != wanted) {
    log_error(gco_id == 0 ? "INFO : Invalid gco entity type (%d), DESIGN expected\n"
                          : "INFO : Invalid gco entity type (%d), DETAIL expected\n",
              type);
    return 0;
  }
  if (!slot.attributes || slot.attributes->count < 1) {
    if (gco_id == 0)
      log_info("INFO : No attributes in DESIGN entity\n");
    else
      log_info("INFO : No attributes in DETAIL entity %d\n", gco_id);
    return 0;
  }
  // With write_attrs at 2 items of every code are taken; with any other value only those with code
  // 0.
  const bool all = run_settings.nx_writer.write_attrs == 2;
  int status = 0;
  for (int i = 0; i < slot.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = slot.attributes->items[i];
    if (run_settings.debug_level > 0)
      log_debug("INFO : attr %d is of format %d (%c), name '%s', type = %d, size = %d\n", i, item.value_type,
                item.value_type, item.name, item.code, item.nvalues);
    if (item.code != 0 && !all) continue;
    std::string title = item.name;
    {
      std::string target, default_value, value_type, default_units;
      int derived = 0;
      // A result of 1 means the property table knows the name: the item is then dropped unless
      // derived is 1, in which case it is written under the table's target name. Names the table
      // does not know keep their own title.
      if (lookup_cad_property(item.name, target, derived, default_value, value_type, default_units) == 1) {
        if (derived != 1) continue;
        title = target;
      }
    }
    // Unlike entity attributes, a single number also becomes text here: the integer 5 is stored as
    // "5 ".
    if (is_real(item.value_type) || is_integer(item.value_type)) {
      const std::string text = attribute_values_text(item);
      status = assign_string(part, title.c_str(), text,
                             is_real(item.value_type) ? "UF_ATTR_assign for string (double val) "
                                                      : "UF_ATTR_assign for string (integer val) ");
    } else if (item.value_type == 'n') {
      // A null item becomes an empty string rather than an NX null attribute, so part attributes
      // are all of string type.
      status = assign_string(part, title.c_str(), "", "UF_ATTR_assign for string (null) ");
    } else if (item.value_type == 't') {
      status = assign_string(part, title.c_str(), first_text(item), "UF_ATTR_assign for string ");
    } else {
      log_info("INFO : Attr type '%c' not supported\n", item.value_type);
      continue;
    }
    // status holds only the latest assignment, so count is what tells the caller how many went
    // through.
    if (status == 0) ++count;
  }
  return status;
}

int wr_entity_attrs(HEntity_definition* slots, int gco_id, tag_t& tag) {
  const HEntity_definition& slot = slots[gco_id];
  if (!slot.attributes) return 0;
  if (run_settings.debug_level > 0) {
    int type = 0, subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
    log_debug("\n<ATTR> - Adding %d attrs to ent %d (tag %d) (type %d, %d)\n", slot.attributes->count, gco_id,
              static_cast<int>(tag), type, subtype);
  }
  // Below this setting nothing is written. The debug lines above come first, so they appear even
  // when the attributes are then left out.
  if (run_settings.nx_writer.write_attrs != 2) return 0;
  int failed = 0;
  for (int i = 0; i < slot.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = slot.attributes->items[i];
    if (item.code != 0) continue;
    // Reset for each item, so that one refusal is not reported again for the items after it.
    int status = 0;
    if (write_item_values(tag, item.name, item, status) != 0 && nx_write.debug)
      log_debug("<ATTR> '%s' - format %d currently not read\n", item.name, item.value_type);
    // An attribute NX refuses (a name it does not take) is lost: named.
    if (status != 0) {
      log_error("Error - attribute '%s' of gco id %d not written\n", shown_text(item.name).c_str(),
                gco_id);
      // A later success does not clear this, so the caller sees the last failure, unlike in
      // wr_part_attrs.
      failed = status;
    }
  }
  return failed;
}

int check_valid_attrs(HEntity_definition* slots, int gco_id, tag_t& tag) {
  const HEntity_definition& slot = slots[gco_id];
  if (!slot.attributes) return 0;
  const Nx_mapping_tables& maps = nx_write.maps;
  int status = 0;
  for (int i = 0; i < slot.attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = slot.attributes->items[i];
    if (!check_attr_name(maps, item.name)) continue;
    if (std::string(item.name) == "AUTOANN") continue;  // notes: with the drafting writer
    // Null items are written under their own name without consulting the map; items with a value
    // need a map entry and are skipped without one.
    if (item.value_type == 'n') {
      status = assign_null(tag, item.name, "UF_ATTR_assign for null ");
      if (!nx_write.attr_line_font.empty()) {
        // -2 marks the environment as not yet read, and -1 means no font number was given. The
        // answer stays in nx_write, so the variable is normally read once; a text that is not a
        // number gives 0 from atoi and is used as a font.
        if (nx_write.attr_line_font_num == -2) {
          const char* num = std::getenv("VX_ATTR_LINE_FONT_NUM");
          nx_write.attr_line_font_num = num ? std::atoi(num) : -1;
          if (num && nx_write.debug) log_debug("<FONT> - Linefont set to '%d'\n", nx_write.attr_line_font_num);
        }
        if (nx_write.attr_line_font_num != -1)
          status = report_uf_error("setting line font", UF_OBJ_set_font(tag, nx_write.attr_line_font_num));
      }
      continue;
    }
    if (maps.attr_map.from.empty()) continue;
    std::string target;
    if (find_attr_mapping(maps.attr_map, item.name, target) != 0) continue;
    write_item_values(tag, target.c_str(), item, status);
  }
  return status;
}

// Only marks the object. Hiding it is a separate UF_OBJ_set_blank_status call that the caller
// makes itself.
int set_blanked_attribute(tag_t tag) {
  const int status = assign_null(tag, "VX_BLANKED", "UF_ATTR_assign for null ");
  if (status == 0 && nx_write.debug) log_debug("<ATTR> - null attr successfully assigned\n");
  return status;
}

int is_pt_assoc_dim(tag_t tag) {
  int type = 0;
  // The call's status is only reported; the answer rests on the type it hands back, which starts
  // at 0.
  report_uf_error("UF_ATTR_find_attribute", UF_ATTR_find_attribute(tag, UF_ATTR_null, "VX_PT_ASSOC", &type));
  return type == UF_ATTR_null ? 1 : 0;
}
