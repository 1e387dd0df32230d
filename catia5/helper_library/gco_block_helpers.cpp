// Block growth and the attribute adders and getters of the CATIA V5 readers.
#include "catia5/helper_library/gco_block_helpers.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "gco/access/file_owner.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// ---------------------------------------------------------------------------
// Name tables.

struct Name_code {
  const char* name;
  int code;
  char attribute_class;
};

// The exact names of the text adders, in the order they are tested.
constexpr Name_code text_exact_names[] = {
    {"BIN_NAME", 1011, 'k'},
    {"PART_NAME", 1012, 'k'},
    {"PART_NUMBER", 1013, 'k'},
    {"PART_VERSION", 1014, 'k'},
    {"PART_DEFINITION", 1015, 'k'},
    {"Source", 1016, 'u'},
    {"Description_Ref", 1017, 'u'},
    {"Description_Inst", 1018, 'u'},
    {"Nomenclature", 1019, 'u'},
    {"Revision", 1020, 'u'},
    {"AT-TYPE", 8884, 'k'},
    {"SET", 11001, 'k'},
    {"MPARTNAME", 21001, 'k'},
    {"REFASSYTYPE", 21100, 'k'},
    {"REFASSYNAME", 21101, 'k'},
    {"ALTMPARTNAME", 21102, 'k'},
    {"ORIGDETNAME", 21103, 'k'},
    {"PUBLISH", 21104, 'k'},
    {"INST_NAME", 21105, 'u'},
    {"DISPLAY_NAME", 21106, 'k'},
    {"ALIAS", 21112, 'k'},
    {"CAPTURE_VIEW_TYPE", 30305, 'k'},
    {"VIEW_TYPE", 30312, 'k'},
    {"CGR_FLAG", 46238, 'k'},
    {"FLEXIBLE", 71107, 'k'},
};
// Tested after the exact names above and the "SELECTION_SET" prefix.
constexpr Name_code text_late_names[] = {
    {"PARAMETER_NAME", 44448, 'u'},
    {"PARAMETER_VALUE", 44449, 'u'},
    {"UTF8_LOCALE", 81001, 'k'},
    {"UTF8_DETNAME", 81103, 'k'},
    {"MATERIAL_NAME", 60000, 'u'},
    {"MATERIAL_TEXTURE", 60001, 'u'},
    {"MATERIAL_IMAGE", 60002, 'u'},
    {"MATERIAL_REFLECTION_MODE", 60003, 'u'},
    {"Kolvane Version", 33300002, 'k'},
    {"KolVane Title", 33300003, 'k'},
    {"KolVane Mode", 33300004, 'k'},
    {"REPRESENTATION", 21113, 'k'},
    {"CURRENT CAPTURE", 20150213, 'k'},
    {"ASSOCIATIVE", 30320, 'k'},
    {"ASSOCIATIVE_ORIENTATION_TYPE", 30322, 'k'},
    {"ASSOCIATIVE_ORIENTATION_REF", 30323, 'k'},
    {"ASSOCIATIVE_POSITION_TYPE", 30324, 'k'},
    {"ASSOCIATIVE_POSITION_REF", 30325, 'k'},
};
constexpr const char selection_set_prefix[] = "SELECTION_SET";

// The names the text getters look up by code (any other by name).
constexpr Name_code text_getter_names[] = {
    {"BIN_NAME", 1011, 'k'},        {"PART_NAME", 1012, 'k'},        {"PART_NUMBER", 1013, 'k'},
    {"PART_VERSION", 1014, 'k'},    {"PART_DEFINITION", 1015, 'k'},  {"Source", 1016, 'u'},
    {"Description_Ref", 1017, 'u'}, {"Description_Inst", 1018, 'u'}, {"Nomenclature", 1019, 'u'},
    {"Revision", 1020, 'u'},        {"AT-TYPE", 8884, 'k'},          {"MPARTNAME", 21001, 'k'},
    {"REFASSYTYPE", 21100, 'k'},    {"REFASSYNAME", 21101, 'k'},     {"ALTMPARTNAME", 21102, 'k'},
    {"ORIGDETNAME", 21103, 'k'},    {"PUBLISH", 21104, 'k'},         {"INST_NAME", 21105, 'u'},
    {"DISPLAY_NAME", 21106, 'k'},   {"ALIAS", 21112, 'k'},           {"CONTEXT", 40004, 'k'},
    {"MATERIAL_NAME", 60000, 'u'},  {"Kolvane Version", 33300002, 'k'}, {"KolVane Title", 33300003, 'k'},
    {"KolVane Mode", 33300004, 'k'}, {"MATERIAL_GUMID", 60004, 'u'}, {"FILENAME", 33300005, 'u'},
    {"SAMDensity", 84444, 'u'},
};

// The integer adder's names; `lookup` is the code the getter looks up, 0
// for a lookup by name.
struct Integer_name {
  const char* name;
  int code;
  char attribute_class;
  int lookup;
};
constexpr Integer_name integer_names[] = {
    {"ORIG_FACE_COUNT", 21107, 'k', 21107},
    {"REVERSE_EDGE", 21108, 'k', 21108},
    {"SHARED_SURFACE", 21109, 'k', 21109},
    {"CHECKED_DETAIL", 21110, 'k', 21110},
    {"view_visible_pmi", 30301, 'k', 0},
    {"MANAGED_HIDESHOW", 30308, 'k', 30308},
    {"VIEW_POINTSTATE", 30309, 'k', 30309},
    {"3DSTATE", 30310, 'k', 30310},
    {"SEMANTIC_PMI", 30311, 'k', 30311},
    {"VX_ATTR_READ_LEG_CODE", 30313, 'k', 30313},
    {"PMI_TEXT_PARALLELTOSCREEN", 30314, 'k', 0},
    {"PMI_TEXT_ZOOMABLE", 30315, 'k', 0},
    {"PART CAPTURE VIEW", 30316, 'k', 30316},
    {"INFINITE", 30318, 'k', 30318},
    {"STROKED_PMI", 30321, 'k', 30321},
    {"PARENT_GROUP_ID", 40001, 'k', 40001},
    {"ASSOCIATED_GROUP_ID", 40001, 'k', 0},
    {"PARENT_PMI_ID", 40003, 'k', 40003},
    {"SELECTION_SET", 44446, 'k', 0},
    {"NON_MANIFOLD", 44451, 'k', 0},
    {"SIMPLIFIED", 44452, 'k', 44452},
    {"GEOMETRIC_SET", 44453, 'k', 44453},
    {"MOVED_PMI", 44457, 'k', 44457},
    {"CURRENT CAPTURE HEID", 20150216, 'k', 0},
    {"PSSURFTYPE", VXC_USER_ATTRIBUTE_CODE, 'u', 445610},
    {"VX_GCO_GENERATED_ENT", VXC_USER_ATTRIBUTE_CODE, 'u', 121213},
};

constexpr Name_code double_names[] = {
    {"ORIG_FACE_COUNT", 21107, 'k'},
    {"CAPTURE_ZOOM", 30306, 'k'},
    {"CAPTURE_ANGLE", 30307, 'k'},
    {"DENSITY Kg/M^3", 80002, 'u'},
    {"SAMDensity", 80002, 'u'},
};
constexpr int opacity_code = 99991006;

// The codes that the text adders let repeat.
bool text_code_repeats(int code) {
  switch (code) {
    case 44444:
    case 44447:
    case 44448:
    case 44449:
    case 30320:
    case 30322:
    case 30323:
    case 30324:
    case 30325:
    case 84444:
      return true;
    default:
      return false;
  }
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The slot's attribute record when it has one.
ATTRIBUTES* slot_attributes(HEntity_definition* slots, int gco_id) {
  if (!slots || gco_id < 0) return nullptr;
  ATTRIBUTES* const* address = &slots[gco_id].attributes;
  return check_gco_pointer(GCO_ATTRIBUTES, address) == 0 ? *address : nullptr;
}

// Merges a one-item record into the slot: '=' when the slot has no
// attributes yet, 'c' otherwise; the record is freed.
void merge_item(HEntity_definition* slots, int gco_id, ATTRIBUTES* record) {
  if (!record) return;  // the failed allocation is already reported
  const int mode = slot_attributes(slots, gco_id) ? 'c' : '=';
  modify_attributes(&slots[gco_id].attributes, mode, &record);
  free_attributes(&record);
}

void add_text_item(HEntity_definition* slots, int gco_id, int code, char attribute_class, const char* name,
                   const char* text) {
  merge_item(slots, gco_id, create_attributes(1900, 1, code, attribute_class, name, 't', 1, text));
}

// The name cut to the adders' limit, as a copy.
std::string cut_name(const char* name) {
  std::string cut(name);
  if (cut.size() > static_cast<std::size_t>(VXC_ATTRIBUTE_NAME_LIMIT)) cut.resize(VXC_ATTRIBUTE_NAME_LIMIT);
  return cut;
}

// 0 when the text adders' duplicate rule lets the code be added, -2 when
// an existing item refuses it.
int text_duplicate_rule(const ATTRIBUTES* attributes, int code) {
  if (!attributes || text_code_repeats(code)) return 0;
  for (int i = 0; i < attributes->count; ++i)
    if (attributes->items[i].code == code) return -2;
  return 0;
}

bool empty_values_kept(const char* name) {
  return os_getenv("VX_CATIA5_EMPTY_ATTRIBUTES") != nullptr || same(name, "PARAMETER_VALUE");
}

// The text of a Unicode string in the form asked for.
std::string converted(const CATUnicodeString& text, int utf8) {
  if (utf8) return text.utf8();
  return text.ConvertToChar();
}

char* malloc_copy(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// A Unicode string of a stored text: UTF-8 when it reads as such, else the
// local 8-bit code page.
CATUnicodeString unicode_of(const char* text) {
  CATUnicodeString result;
  if (result.BuildFromUTF8(text) != S_OK) result.BuildFromChar(text);
  return result;
}

void report_growth_failure(long long bytes) {
  std::printf("Error: Failure in GCO BLOCK Malloc request %lld bytes\n", bytes);
  std::fflush(stdout);
  log_error("Error: Failure in GCO BLOCK Malloc request %lld bytes\n", bytes);
  if (run_status == 0) run_status = 1;
  run_error_flag = 1;
}

// The text getters' lookup code of a name, or 0 for a lookup by name.
int text_getter_code(const char* name, bool unicode_form) {
  for (const Name_code& row : text_getter_names)
    if (same(name, row.name)) return row.code;
  if (std::strstr(name, "SHAPE_NAME")) return 1021;
  if (unicode_form && same(name, "ASSOCIATIVE")) return 30320;
  if (!unicode_form && same(name, "_Elec_Type")) return 30000;
  return 0;
}

// The first 't' item matching the name's lookup, or null.
const ATTRIBUTE_ITEM* find_text_item(HEntity_definition* slots, int gco_id, const char* name, bool unicode_form) {
  const ATTRIBUTES* attributes = slot_attributes(slots, gco_id);
  if (!attributes || !name) return nullptr;
  const int code = text_getter_code(name, unicode_form);
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.value_type != 't' || item.nvalues < 1 || !item.values[0].t) continue;
    if (code != 0 ? item.code == code : same(item.name, name)) return &item;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Name lookups.

int vxc_text_attribute_code(const char* name, char* attribute_class) {
  char cls = 'u';
  int code = VXC_USER_ATTRIBUTE_CODE;
  bool found = false;
  for (const Name_code& row : text_exact_names)
    if (same(name, row.name)) {
      code = row.code, cls = row.attribute_class, found = true;
      break;
    }
  if (!found && std::strncmp(name, selection_set_prefix, sizeof selection_set_prefix - 1) == 0) {
    code = 44447, cls = 'k', found = true;
  }
  if (!found)
    for (const Name_code& row : text_late_names)
      if (same(name, row.name)) {
        code = row.code, cls = row.attribute_class, found = true;
        break;
      }
  if (!found) {
    if (std::strstr(name, "SHAPE_NAME")) {
      code = 1021, cls = 'k';
    } else if (std::strstr(name, "UTF8_")) {
      code = 84444, cls = 'u';
    } else if (std::strstr(name, "CONTEXT")) {
      code = 40004, cls = 'k';
    }
  }
  if (attribute_class) *attribute_class = cls;
  return code;
}

int vxc_integer_attribute_code(const char* name, char* attribute_class) {
  for (const Integer_name& row : integer_names)
    if (same(name, row.name)) {
      if (attribute_class) *attribute_class = row.attribute_class;
      return row.code;
    }
  if (attribute_class) *attribute_class = 'u';
  return VXC_USER_ATTRIBUTE_CODE;
}

int vxc_double_attribute_code(const char* name, char* attribute_class) {
  for (const Name_code& row : double_names)
    if (same(name, row.name)) {
      if (attribute_class) *attribute_class = row.attribute_class;
      return row.code;
    }
  if (attribute_class) *attribute_class = 'u';
  return VXC_USER_ATTRIBUTE_CODE;
}

// ---------------------------------------------------------------------------
// Growth.

void VXC_Update_Gco_block(int request, GCO_block_struct* block) {
  int increment = VXC_GCO_BLOCK_INCREMENT;
  if (const char* text = os_getenv("VX_CATIA5_REC_INC")) {
    const int value = std::atoi(text);
    if (value > 0) increment = value;
    std::printf("  Memory increment changed to %d\n", increment);
  }
  if (!block) return;
  const long long need = static_cast<long long>(request) + increment;
  if (static_cast<long long>(block->n_alloc) - block->num_ents >= need) return;
  const long long slots = static_cast<long long>(block->n_alloc) + need;
  const long long bytes = slots * static_cast<long long>(sizeof(HEntity_definition));
  if (need <= 0 || slots > INT_MAX) {
    report_growth_failure(bytes);
    return;
  }
  void* grown = gco_realloc(block->gco_data, static_cast<std::size_t>(bytes));
  if (!grown) {
    report_growth_failure(bytes);
    return;
  }
  block->gco_data = static_cast<HEntity_definition*>(grown);
  for (long long i = block->n_alloc; i < slots; ++i) {
    HEntity_definition& slot = block->gco_data[i];
    slot.he_id = -1;
    slot.tg_id = -1;
    slot.header = nullptr;
    slot.relations = nullptr;
    slot.attributes = nullptr;
    slot.entity = nullptr;
  }
  block->n_alloc = static_cast<int>(slots);
}

void VXC_Increment_Gco_block_num_ents(GCO_block_struct* block) {
  if (!block) return;
  if (block->num_ents + 1 >= block->n_alloc) {
    VXC_Update_Gco_block(VXC_GCO_BLOCK_INCREMENT, block);
    if (block->num_ents + 1 >= block->n_alloc) return;  // growth failed: reported
  }
  ++block->num_ents;
}

// ---------------------------------------------------------------------------
// Adders.

int VXC_add_integer_attribute(std::FILE*, int, HEntity_definition* slots, int gco_id, const char* name, int value) {
  if (!slots || gco_id < 0 || !name) return 0;
  char cls = 'u';
  const int code = vxc_integer_attribute_code(name, &cls);
  if (ATTRIBUTES* attributes = slot_attributes(slots, gco_id)) {
    for (int i = 0; i < attributes->count; ++i) {
      ATTRIBUTE_ITEM& item = attributes->items[i];
      if (item.code != code) continue;
      if (code == 21108 || code == 44453 || code == 40001) {
        if (item.nvalues >= 1 && item.value_type == 'i') {
          item.values[0].i = value;
          return 0;
        }
        return -2;
      }
      if (code == 30301 || code == VXC_USER_ATTRIBUTE_CODE) continue;
      if (code == 44446) {
        if (item.nvalues >= 1 && item.value_type == 'i' && item.values[0].i == value) return -2;
        continue;
      }
      return -2;
    }
  }
  merge_item(slots, gco_id, create_attributes(1900, 1, code, cls, name, 'i', 1, value));
  return 0;
}

int VXC_add_double_attribute(std::FILE*, int, HEntity_definition* slots, int gco_id, const char* name, double value) {
  if (!slots || gco_id < 0 || !name) return 0;
  char cls = 'u';
  const int code = vxc_double_attribute_code(name, &cls);
  if (ATTRIBUTES* attributes = slot_attributes(slots, gco_id)) {
    if (code != VXC_USER_ATTRIBUTE_CODE)
      for (int i = 0; i < attributes->count; ++i)
        if (attributes->items[i].code == code) return -2;
  }
  merge_item(slots, gco_id, create_attributes(1900, 1, code, cls, name, 'd', 1, value));
  return 0;
}

int VXC_add_text_attribute(std::FILE* stream, int verbose, HEntity_definition* slots, int gco_id, const char* name,
                           const char* value) {
  if (!slots || gco_id < 0 || !name || !value) return 0;
  const std::string cut = cut_name(name);
  char cls = 'u';
  const int code = vxc_text_attribute_code(cut.c_str(), &cls);
  if (text_duplicate_rule(slot_attributes(slots, gco_id), code) != 0) return -2;
  if (verbose && stream) log_info("Info: %-19s : %s <=========\n", cut.c_str(), value);
  add_text_item(slots, gco_id, code, cls, cut.c_str(), value);
  return 0;
}

int VXC_add_text_attribute(std::FILE* stream, int, int utf8, int verbose, HEntity_definition* slots, int gco_id,
                           const char* name, const CATUnicodeString& value) {
  if (!name || !slots) return 0;
  if (value.IsNull() && !empty_values_kept(name)) return 0;
  if (gco_id < 0) return 0;
  const std::string cut = cut_name(name);
  char cls = 'u';
  const int code = vxc_text_attribute_code(cut.c_str(), &cls);
  const std::string text = converted(value, utf8);
  if (ATTRIBUTES* attributes = slot_attributes(slots, gco_id); attributes && !text_code_repeats(code)) {
    for (int i = 0; i < attributes->count; ++i) {
      ATTRIBUTE_ITEM& item = attributes->items[i];
      if (item.code != code) continue;
      if (code == 8884 && item.value_type == 't' && item.nvalues >= 1) {
        char* copy = gco_strdup(text.c_str());
        if (!copy) return -2;
        gco_free_and_null(item.values[0].t);
        item.values[0].t = copy;
      }
      return -2;
    }
  }
  if (verbose && stream) log_info("Info: %-19s : %s <=========\n", cut.c_str(), text.c_str());
  add_text_item(slots, gco_id, code, cls, cut.c_str(), text.c_str());
  return 0;
}

int VXC_add_text_attribute(std::FILE* stream, int, int utf8, int verbose, HEntity_definition* slots, int gco_id,
                           CATUnicodeString& name, const CATUnicodeString& value) {
  if (name.IsNull() || !slots) return 0;
  if (value.IsNull() && os_getenv("VX_CATIA5_EMPTY_ATTRIBUTES") == nullptr &&
      name.utf8() != "PARAMETER_VALUE")
    return 0;
  if (gco_id < 0) return 0;
  if (name.GetLengthInChar() > VXC_ATTRIBUTE_NAME_LIMIT) name = name.SubString(0, VXC_ATTRIBUTE_NAME_LIMIT);
  std::string stored;
  if (utf8) {
    CATUnicodeString shortened = name;
    stored = shortened.utf8();
    while (stored.size() > static_cast<std::size_t>(VXC_ATTRIBUTE_NAME_LIMIT)) {
      shortened = shortened.SubString(0, shortened.GetLengthInChar() - 1);
      stored = shortened.utf8();
    }
  } else {
    stored = name.ConvertToChar();
  }
  const std::string text = converted(value, utf8);
  if (verbose && stream) log_info("Info: %-19s : %s\n", stored.c_str(), text.c_str());
  add_text_item(slots, gco_id, 84444, 'u', stored.c_str(), text.c_str());
  return 0;
}

int VXC_add_view_ent_visibility_attribute(std::FILE*, int, HEntity_definition* slots, int gco_id, int count,
                                          const unsigned char* mask) {
  if (!slots || gco_id < 0) return 0;
  if (const ATTRIBUTES* attributes = slot_attributes(slots, gco_id))
    for (int i = 0; i < attributes->count; ++i)
      if (attributes->items[i].code == 1) return -2;
  // The record takes its own copy of the mask.
  merge_item(slots, gco_id, create_attributes(1900, 1, 1, 'k', "VIEW ENT VIS BITMASK", 'i', 2, count, mask));
  return 0;
}

char* VXC_add_gco_data_tag(int utf8, HEntity_definition* slots, int gco_id, const CATUnicodeString& tag) {
  if (!slots || gco_id < 0) return nullptr;
  if (utf8) {
    char* text = malloc_copy(tag.utf8().c_str());
    if (!text) return nullptr;
    add_tag_attribute(slots, gco_id, text);
    return text;
  }
  const char* text = tag.ConvertToChar();
  add_tag_attribute(slots, gco_id, text);
  return const_cast<char*>(text);
}

int VXC_get_gco_data_tag(HEntity_definition* slots, int gco_id, CATUnicodeString& tag) {
  const ATTRIBUTES* attributes = slot_attributes(slots, gco_id);
  if (!attributes) return -1;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code == 1001 && item.value_type == 't' && item.nvalues >= 1 && item.values[0].t) {
      tag = unicode_of(item.values[0].t);
      return 0;
    }
  }
  return -1;
}

int VXC_add_gco_file_stats(const char* file_name, HEntity_definition* slots, int gco_id) {
  if (!slots || gco_id < 0 || !file_name) return -1;
  struct stat info {};
  if (::stat(file_name, &info) != 0) return -1;
  if (const ATTRIBUTES* attributes = slot_attributes(slots, gco_id))
    for (int i = 0; i < attributes->count; ++i) {
      const int code = attributes->items[i].code;
      if (code == 33300000 || code == 33300001 || code == 33300005) return 0;
    }
  char owner[256];
  if (get_file_owner(file_name, owner, sizeof owner, nullptr) == 1)
    add_text_item(slots, gco_id, 33300000, 'u', "FILEOWNER", owner);
  char saved[64] = "";
  std::tm local{};
  const std::time_t when = info.st_mtime;
  if (::localtime_r(&when, &local)) std::strftime(saved, sizeof saved, "%a %b %e %H:%M:%S %Y", &local);
  add_text_item(slots, gco_id, 33300001, 'u', "FILESAVETIME", saved);
  const ENTITY_HEADER* header = slots[gco_id].header;
  if (header && gco_dispatch_type(header->entity_type) == GCO_DESIGN)
    add_text_item(slots, gco_id, 33300005, 'u', "FILENAME", file_name);
  // A size past the 32-bit range is stored as the largest one it holds.
  const int size = info.st_size > INT_MAX ? INT_MAX : static_cast<int>(info.st_size);
  merge_item(slots, gco_id, create_attributes(1900, 1, 33300006, 'u', "FILESIZE", 'i', 1, size));
  return 1;
}

// ---------------------------------------------------------------------------
// Getters.

int VXC_get_integer_attribute(HEntity_definition* slots, int gco_id, const char* name) {
  const ATTRIBUTES* attributes = slot_attributes(slots, gco_id);
  if (!attributes || !name) return VXC_NO_INTEGER_ATTRIBUTE;
  int code = 0;
  for (const Integer_name& row : integer_names)
    if (same(name, row.name)) {
      code = row.lookup;
      break;
    }
  int result = VXC_NO_INTEGER_ATTRIBUTE;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.value_type != 'i' || item.nvalues < 1) continue;
    if (code != 0 ? item.code == code : same(item.name, name)) result = item.values[0].i;
  }
  return result;
}

double VXC_get_double_attribute(HEntity_definition* slots, int gco_id, const char* name, int* found) {
  if (found) *found = 0;
  const ATTRIBUTES* attributes = slot_attributes(slots, gco_id);
  if (!attributes || !name) return 0.0;
  int code = 0;
  int position = 0;
  if (same(name, "ORIG_FACE_COUNT")) {
    code = 21107;
  } else if (same(name, "OPACITY")) {
    code = opacity_code;
    position = 1;
  }
  double result = 0.0;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.value_type != 'd' || item.nvalues <= position) continue;
    if (code != 0 ? item.code == code : same(item.name, name)) {
      result = item.values[position].d;
      if (found) *found = 1;
    }
  }
  return result;
}

char* VXC_get_text_attribute(HEntity_definition* slots, int gco_id, const char* name) {
  const ATTRIBUTE_ITEM* item = find_text_item(slots, gco_id, name, false);
  return item ? malloc_copy(item->values[0].t) : nullptr;
}

CATUnicodeString VXC_get_text_attribute_CATUnicodeString(HEntity_definition* slots, int gco_id, const char* name) {
  const ATTRIBUTE_ITEM* item = find_text_item(slots, gco_id, name, true);
  return item ? unicode_of(item->values[0].t) : CATUnicodeString();
}

char** VXC_get_user_text_attribute(HEntity_definition* slots, int gco_id) {
  const ATTRIBUTES* attributes = slot_attributes(slots, gco_id);
  if (!attributes) return nullptr;
  const std::size_t pairs = static_cast<std::size_t>(attributes->count) + 1;
  char** result = static_cast<char**>(std::calloc(2 * pairs, sizeof(char*)));
  if (!result) return nullptr;
  std::size_t next = 0;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != 46666 || item.value_type != 't' || item.nvalues < 1 || !item.values[0].t) continue;
    char* item_name = malloc_copy(item.name);
    char* value = malloc_copy(item.values[0].t);
    if (!item_name || !value) {  // the pair stays null, which ends the list
      std::free(item_name);
      std::free(value);
      break;
    }
    result[2 * next] = item_name;
    result[2 * next + 1] = value;
    ++next;
  }
  return result;
}
