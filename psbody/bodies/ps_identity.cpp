// Identity and appearance attributes of kernel entities.
#include "psbody/bodies/ps_identity.h"

#include <cstdlib>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/identity.h"
#include "runtime/core/run_state.h"

namespace {

bool debug_on() { return std::getenv("VXL_DEBUG") != nullptr; }
bool assoc_on() { return run_settings.non_assoc == 0; }

const char* identity_name() { return identity_id_mode ? "XT_ENTITY_ID" : "VXL/HE_ID"; }

// A definition of the name with the identity lists: its tag and the
// kernel's fault.
int make_definition(const char* name, int* tag) {
  *tag = 0;
  const int first[1] = {5801};
  const int owners[3] = {KERNEL_CLASS_FACE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX};
  const int fields[1] = {KERNEL_FIELD_INTEGER};
  int lists[3] = {0, 0, 0};
  if (create_ps_int_list(first, 1, &lists[0]) != 0 || create_ps_int_list(owners, 3, &lists[1]) != 0 ||
      create_ps_int_list(fields, 1, &lists[2]) != 0)
    return -1;
  const int length = static_cast<int>(std::strlen(name)), attribute_class = 3;
  const int actions[3] = {14203, 14201, 14202};
  int ifail = 0;
  CRATDF(&length, name, &attribute_class, actions, lists, tag, &ifail);
  if (ifail != 0) *tag = 0;
  return ifail;
}

int find_definition(const char* name) {
  const int length = static_cast<int>(std::strlen(name));
  int tag = 0, ifail = 0;
  ENDFNM(&length, name, &tag, &ifail);
  return ifail == 0 ? tag : -ifail;
}

void look_up(const char* name, int* tag) {
  const int found = find_definition(name);
  if (found <= 0) {
    log_error("Error %d attempting to get %s attribute tag\n", -found, name);
    log_error("<ATTR> - NOTE. Face/Edge %s attributes will NOT be stored\n", name);
    *tag = 0;
  } else {
    *tag = found;
    if (debug_on()) log_info("<ATTR> - NOTE. Face/Edge %s attributes are being stored\n", name);
  }
}

int attach_integer(int tag, int definition, int value) {
  const int one = 1, zero = 0;
  int ifail = 0;
  CREATT(&tag, &definition, &one, &value, &zero, nullptr, &zero, nullptr, &zero, nullptr, &ifail);
  return ifail;
}

int attach_reals(int tag, int definition, const double* values, int count) {
  const int zero = 0;
  int ifail = 0;
  CREATT(&tag, &definition, &zero, nullptr, &count, values, &zero, nullptr, &zero, nullptr, &ifail);
  return ifail;
}

bool vertex_silent(int fault) { return fault == KERNEL_OWNER_NOT_ALLOWED; }

// The identity attribute of one entity (kind "face", "edge", "vertex"),
// with the JT property when asked.
void attach_identity(int tag, int gco_id, int value, const char* kind, bool jt, Ps_builder builder) {
  const bool vertex = std::strcmp(kind, "vertex") == 0;
  if (ps_identity_attribute_tag != 0) {
    const int fault = attach_integer(tag, ps_identity_attribute_tag, value);
    if (fault != 0) {
      if (builder == Ps_builder::open_solid) {
        log_error("Error %d attaching %s he_id attribute\n", fault, kind);
      } else if (!(vertex && identity_id_mode && vertex_silent(fault))) {
        log_error("Error %d attaching %s %s attribute\n", fault, kind, identity_name());
      }
    } else if (debug_on()) {
      log_info("<ATTR> - %s (gco_id %d), he_id (%d) attribute attached\n", vertex ? "vert" : kind, gco_id, value);
    }
  }
  if (!jt || ps_jt_property_attribute_tag == 0) return;
  if (!vertex && ps_identity_attribute_tag == 0) return;
  const int fault = attach_integer(tag, ps_jt_property_attribute_tag, value);
  if (fault != 0 && !(vertex && vertex_silent(fault)))
    log_error("Error %d attaching %s JT_ENTITY_PROP attribute\n", fault, kind);
}

}  // namespace

int define_ps_identity_attributes() {
  ps_identity_attribute_tag = 0;
  ps_jt_property_attribute_tag = 0;
  const char* name = identity_name();
  int fault = make_definition(name, &ps_identity_attribute_tag);
  if (fault != 0 && fault != KERNEL_NAME_EXISTS && fault != 900)
    log_error("error %d creating attr type def for %s \n", fault, name);
  fault = make_definition("JT_ENTITY_PROP", &ps_jt_property_attribute_tag);
  if (fault == 0) {
    log_info("created attr type def, tag = %d\n", ps_jt_property_attribute_tag);
  } else if (fault != KERNEL_NAME_EXISTS) {
    log_error("error %d creating attr type def for JT_ENTITY_PROP\n", fault);
  }
  if (identity_id_mode) {
    if (ps_jt_property_attribute_tag == 0) look_up("JT_ENTITY_PROP", &ps_jt_property_attribute_tag);
    if (ps_identity_attribute_tag == 0) look_up("XT_ENTITY_ID", &ps_identity_attribute_tag);
  }
  return 0;
}

void lookup_ps_he_id_attribute() {
  static int looked = 0;
  if (looked || !assoc_on() || ps_identity_attribute_tag != 0) return;
  looked = 1;
  const int found = find_definition("VXL/HE_ID");
  if (found <= 0) {
    log_error("Error %d attempting to get HE_ID attribute tag\n", -found);
    log_error("<ATTR> - NOTE. Face/Edge HE_ID attributes will NOT be stored\n");
  } else {
    ps_identity_attribute_tag = found;
    if (debug_on()) log_info("<ATTR> - NOTE. Face/Edge HE_ID attributes are being stored\n");
  }
}

int find_identity_table_row(int he_id) {
  for (std::size_t i = 0; i < he_id_table.size(); ++i) {
    if (he_id_table[i].he_id <= 0) break;
    if (he_id_table[i].he_id == he_id) return static_cast<int>(i);
  }
  return -1;
}

int unique_he_id(int kind, int row, int he_id) {
  if (kind != 25 && kind != 24) {
    log_info("ERROR Incorrect type finding unique he_id for he_id %d\n", he_id);
    return he_id;
  }
  if (row < 0 || row >= static_cast<int>(he_id_table.size())) return he_id;
  std::vector<He_id_record>& records = kind == 25 ? he_id_table[row].faces : he_id_table[row].edges;
  for (He_id_record& r : records) {
    if (r.he_id != he_id) continue;
    if (!r.used) {
      r.used = 1;
      return he_id;
    }
    const int id = ++last_unique_he_id;
    if (r.count >= r.capacity) {
      r.capacity += 10;
      r.ids.reserve(r.capacity);
    }
    r.ids.push_back(id);
    ++r.count;
    return id;
  }
  return he_id;
}

int get_visual_attribute_real(GCO_block_struct* block, int id, double* value, int kind) {
  if (kind < 1 || kind > 6 || !block || id < 0 || id >= block->num_ents) return -1;
  const ATTRIBUTES* a = block->gco_data[id].attributes;
  if (!a) return -1;
  const int code = 99991000 + kind;
  int found = -1;
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code == code && item.value_type == 'd' && item.nvalues >= 2) {
      *value = item.values[1].d;
      found = 0;
    }
  }
  return found;
}

void log_ps_created_entity(int gco_id, int he_id, int tag, int fault, const char* kind) {
  const char* label = entity_id_label ? entity_id_label : "";
  if (std::strlen(label) >= 20) label = "";
  if (fault != 0) {
    log_error("Error in Parasolids write on gco id %d %s %d type %s\n", gco_id, label, he_id, kind);
  } else if (tag > 0) {
    log_write("INFO : gco id %d %s %d Parasolids tag %d ", gco_id, label, he_id, tag);
    log_continue("    ent type %s\n", kind);
  }
}

Ps_system_attributes find_ps_system_attributes() {
  Ps_system_attributes s;
  int found = find_definition("SDL/TYSA_COLOUR");
  if (found <= 0) {
    log_error("Error %d attempting to get COLOUR attribute tag\n", -found);
  } else {
    s.colour = found;
  }
  found = find_definition("SDL/TYSA_TRANSLUCENCY");
  if (found <= 0) {
    log_error("Error %d attempting to get TRANSLUCENCY attribute tag\n", -found);
  } else {
    s.translucency = found;
  }
  return s;
}

void attach_ps_face_attributes(GCO_block_struct* block, int face, int tag, int row, Ps_builder builder,
                               const Ps_system_attributes& system) {
  HEntity_definition& slot = block->gco_data[face];
  int first = 0, second = 0;
  if (system.colour != 0 && get_colour_attribute(block->gco_data, face, &first, &second) == 0 &&
      (first == 9 || first == 100)) {
    int rgb[3];
    split_rgb(second, rgb);
    const double values[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    const int fault = attach_reals(tag, system.colour, values, 3);
    if (fault != 0) {
      log_error("Error %d attaching face colour attribute\n", fault);
    } else if (debug_on()) {
      log_info(">> DIAGS >> Face (gco_id %d), has colour attributes attached\n", face);
      log_info(">> DIAGS >>   RGB values %d %d %d\n", rgb[0], rgb[1], rgb[2]);
      log_info("            (%f %f %f)\n", values[0], values[1], values[2]);
    }
  }
  double opacity = 0;
  if (system.translucency != 0 && get_visual_attribute_real(block, face, &opacity, 6) == 0) {
    const double value = 1 - opacity;
    const int fault = attach_reals(tag, system.translucency, &value, 1);
    if (fault != 0) {
      log_error("Error %d attaching face colour attribute\n", fault);
    } else if (debug_on()) {
      log_info(">> DIAGS >> Face (gco_id %d), has translucency (%f) attribute attached\n", face, value);
    }
  }
  const bool wanted = builder == Ps_builder::open_solid ? assoc_on() : (assoc_on() || identity_id_mode);
  if (!wanted) return;
  if (row >= 0) slot.he_id = unique_he_id(25, row, slot.he_id);
  attach_identity(tag, face, slot.he_id, "face", builder == Ps_builder::solid && identity_id_mode, builder);
}

void attach_ps_edge_attributes(GCO_block_struct* block, int edge, int tag, int row, Ps_builder builder) {
  HEntity_definition& slot = block->gco_data[edge];
  const bool wanted = builder == Ps_builder::open_solid ? assoc_on() : (assoc_on() || identity_id_mode);
  if (!wanted) return;
  if (row >= 0) slot.he_id = unique_he_id(24, row, slot.he_id);
  attach_identity(tag, edge, slot.he_id, "edge", builder == Ps_builder::solid && identity_id_mode, builder);
}

void attach_ps_vertex_attributes(GCO_block_struct* block, int vertex, int tag, Ps_builder builder) {
  if (builder != Ps_builder::solid || !(assoc_on() || identity_id_mode)) return;
  attach_identity(tag, vertex, block->gco_data[vertex].he_id, "vertex", true, builder);
}
