/*
 * Turns colour indices into packed RGB and axis elements into GCO ESPACE records, with helpers for
 * their texts. A colour lookup enters at get_cat_colour, which notes the model and asks
 * get_colour_table_rgb; that loads the model's table on first need and answers 466 when none is
 * usable, and the default ramps then serve. The table, its state and the warning flag are shared
 * by the whole file and are dropped when another model opening is seen. read_axis_system names the
 * axis from its own text or its identifier, then builds the frame from twelve file reals.
 */
#include "catia4/decode/colours_axes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/double_byte_table.h"
#include "catia4/decode/masks.h"
#include "catia4/file/block_store.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/element_record.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/references.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Both loaded and failed stop further reads, so a model without a table is examined once, not once
// per colour, until the state is reset.
enum class Table_state { not_tried, loaded, failed };
Table_state g_state = Table_state::not_tried;
// Rows 0 to 5 hold the fixed colours, rows 6 to 125 the 120 items of the sub-record.
double g_table[126][3];
bool g_default_warned = false;
// get_colour_table_rgb has no model argument: it loads for the model last given to get_cat_colour,
// or for 1 before such a call.
int g_model = 1;
unsigned g_opening = 0;  // the model open the table and its warning belong to

// A table (or its absence, with its warning) is one model's: a model opened
// since drops it, though the read that took it stopped before its end.
void keep_to_the_open_model() {
  if (g_opening == catia_model_opening()) return;
  g_opening = catia_model_opening();
  g_state = Table_state::not_tried;
  g_default_warned = false;
}

void fixed_colours(double t[][3]) {
  const double fixed[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) t[i][k] = fixed[i][k];
}

void load_table(int model) {
  // Set first, so that each early return below leaves the failure recorded.
  g_state = Table_state::failed;
  int b892 = 0, b893 = 0;
  if (block_u8(MODEL_BLOCK, 892, &b892) != 0 || block_u8(MODEL_BLOCK, 893, &b893) != 0 || b892 != 1 ||
      b893 != 1) {
    if (run_settings.debug_level == 20) log_debug("Debug: Colour table not stored in model file\n");
    return;
  }
  int length = 0, status = 0;
  unsigned char* sub = read_misc1_subrecord(model, 17, 1, length, status);
  // Items of 4 bytes from byte 32 on; the sub-record must hold all 120.
  if (sub == nullptr || length < 32 + 120 * 4) {
    std::free(sub);
    if (run_settings.debug_level == 20) log_debug("Debug: Colour table not found in model file\n");
    return;
  }
  fixed_colours(g_table);
  for (int k = 0; k < 120; ++k) {
    const unsigned char* item = sub + 32 + 4 * k;
    // Red is the low four bits of byte 3 and green the high four: 0x3F gives red 15/15 = 1 and
    // green 3/15 = 0.2. Blue comes from byte 2.
    g_table[6 + k][0] = (item[3] & 0x0F) / 15.0;
    g_table[6 + k][1] = ((item[3] >> 4) & 0x0F) / 15.0;
    g_table[6 + k][2] = item[2] / 15.0;
  }
  std::free(sub);
  g_state = Table_state::loaded;
}

double step(int k) {
  // k / 15 written with six decimals.
  return std::round(k / 15.0 * 1e6) / 1e6;
}

// The cast truncates: 0.066667 gives 17.000085 and so 17, while 0.133333 gives 33.999915 and so
// 33, not 34.
int component(double v) { return static_cast<int>(v * 255); }

}  // namespace

void default_colour_rgb(int index, double& r, double& g, double& b) {
  double t[6][3];
  fixed_colours(t);
  r = g = b = 1;
  if (index < 0 || index > 125) return;
  if (index < 6) {
    r = t[index][0], g = t[index][1], b = t[index][2];
    return;
  }
  // Indices 6 to 125 form eight ramps of 15 steps. Index 60 lies 54 past the start: ramp 54 / 15 =
  // 3 (blue), step 54 % 15 + 1 = 10, so blue is 0.666667.
  const int ramp = (index - 6) / 15;
  const double v = step((index - 6) % 15 + 1);
  switch (ramp) {
    case 0:
      // The first two greys are literals instead of 0.066667 and 0.133333; component still turns
      // them into 17 and 33.
      r = g = b = index == 6 ? 0.07 : index == 7 ? 0.13 : v;
      break;
    case 1: r = v, g = 0, b = 0; break;
    case 2: r = 0, g = v, b = 0; break;
    case 3: r = 0, g = 0, b = v; break;
    case 4: r = v, g = v, b = 0; break;
    case 5: r = v, g = 0, b = v; break;
    case 6: r = 0, g = v, b = v; break;
    default: r = 0, g = 0.466667, b = v; break;
  }
}

void get_colour_table_rgb(int index, double& r, double& g, double& b, int& status) {
  status = 0;
  keep_to_the_open_model();
  if (g_state == Table_state::not_tried) load_table(g_model);
  // On 466 r, g and b keep the caller's values.
  if (g_state != Table_state::loaded || index < 0 || index > 125) {
    status = 466;
    return;
  }
  r = g_table[index][0], g = g_table[index][1], b = g_table[index][2];
  if (run_settings.debug_level == 20) log_debug("Debug: Colour index %3d => RGB %f %f %f\n", index, r, g, b);
}

void free_colour_table() {
  g_state = Table_state::not_tried;
  g_default_warned = false;
}

void get_cat_colour(int model, int& colour) {
  g_model = model;
  int index = colour;
  // Index 0 is replaced too; index 1 is white in the loaded and the default table alike.
  if (index < 1 || index > 125) index = 1;
  double r = 1, g = 1, b = 1;
  int status = 0;
  get_colour_table_rgb(index, r, g, b, status);
  if (status == 466) {
    default_colour_rgb(index, r, g, b);
    if (!g_default_warned) {
      g_default_warned = true;
      log_warning("Warning: No colour table saved in model using default RGB values\n");
    }
  }
  const int R = component(r), G = component(g), B = component(b);
  // Index 2, red in both tables, gives 255 x 65536 = 16711680. The result overwrites the index, so
  // convert a colour only once: a packed value above 125 passed in again would be taken as index
  // 1.
  colour = (R * 256 + G) * 256 + B;
  if (run_settings.debug_level == 20) log_debug("Debug: Colour RGB Index %d %d %d -> %d \n", R, G, B, colour);
}

int read_axis_system(int model, int element, const double* data, int n, int layer, char usage,
                     HEntity_definition* slot) {
  char name[512];
  int length = 0, status = 0;
  bool text_name = false;
  // An unreadable or empty own text falls back to the identifier. Only that branch can return
  // 1000, so an axis named by its own text is not skipped.
  if (run_settings.catia4_reader.axis_text_name && read_axis_text(model, element, name, sizeof name) == 0 &&
      name[0] != '\0') {
    text_name = true;
    length = static_cast<int>(std::strlen(name));
  } else {
    read_element_text(model, element, length, name, sizeof name, status);
    if (status != 0 || length == 0) return -1;
    // The sixth character is checked so that a longer name such as *AXS12 does not match.
    if (std::strncmp(name, "*AXS1", 5) == 0 && (length == 5 || name[5] == ' ')) return 1000;
  }
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (n < 12) {
    log_error("Error: Insufficient data for axis %d\n", n * 8);
    return -1;
  }
  double x[3], y[3], z[3], o[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = file_real_to_native(data + i);
    y[i] = file_real_to_native(data + 3 + i);
    z[i] = file_real_to_native(data + 6 + i);
    o[i] = file_real_to_native(data + 9 + i);
  }
  auto sq = [](const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  // The limits apply to squared lengths, so x or y shorter than 0.01 is refused. z is not tested,
  // because the third axis is computed from x and y and unit leaves a zero vector alone.
  if (sq(x) < 1e-4 || sq(y) < 1e-4) {
    log_error("Error: Axis data invalid vector definition\n");
    log_error("Error: Axis origin  %f %f %f\n", o[0], o[1], o[2]);
    log_error("Error: Axis vectors %f %f %f\n", x[0], x[1], x[2]);
    log_error("Error: %f %f %f\n", y[0], y[1], y[2]);
    return -1;
  }
  auto unit = [&](double v[3]) {
    const double l = std::sqrt(sq(v));
    if (l > 0)
      for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  unit(x);
  unit(y);
  unit(z);
  double nv[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  // The file's z only settles the sign of the third axis. With x = (1,0,0), y = (0,1,0) and z =
  // (0,0,-1) the cross product is (0,0,1); the third components cancel, so the whole vector is
  // flipped to (0,0,-1). Components near zero are passed over because they carry no usable sign.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(z[i] + nv[i]) < 1e-5 && std::fabs(nv[i]) > 1e-5 && std::fabs(z[i]) > 1e-5) {
      for (double& c : nv) c = -c;
      break;
    }
  const double matrix[9] = {x[0], x[1], x[2], y[0], y[1], y[2], nv[0], nv[1], nv[2]};
  ESPACE* espace = create_espace(ESPACE_MODE_VALUES, text.c_str(), o[0], o[1], o[2], 1.0, 1.0, 1.0, matrix);
  if (espace == nullptr) return -1;
  ENTITY_HEADER* header = create_entity_header(600, GCO_ESPACE, layer, 'm', 'y', 'y', usage);
  if (header == nullptr) {
    // The slot is filled only after both records exist, so a failure here must release the ESPACE
    // itself.
    free_espace(&espace);
    return -1;
  }
  slot->header = header;
  slot->entity = espace;
  if (text_name) {
    log_info("Info: 3d text catia id %d text ", element);
    if (text.size() <= 54) log_continue("%s\n", text.c_str());
    else if (text.size() <= 74) log_continue(" \n     %s\n", text.c_str());
    else log_continue(" \n%s\n", text.c_str());
  }
  return 0;
}

int read_axis_text(int model, int element, char* buffer, int capacity) {
  (void)model;
  if (buffer == nullptr || capacity < 1) return -1;
  buffer[0] = '\0';
  int first = 0, length = 0, flag90 = 0, error = 0;
  unsigned char position[24];
  std::vector<unsigned char> text(static_cast<size_t>(capacity) + 8);
  read_text_record(element, first, position, length, flag90, text.data(), capacity, error);
  if (error != 0 || length < 0) return -1;
  // Leaves room for the terminating NUL.
  if (length > capacity - 1) length = capacity - 1;
  if (model_form_is_mvs()) ebcdic_ascii_convert(text.data(), length, EBCDIC_TO_ASCII);
  std::memcpy(buffer, text.data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return 0;
}

void convert_v4_double_byte_text(unsigned char* text, int length) {
  // A first byte above 128 leaves the text as it is; 0x81, the high byte of the blank written
  // below, is 129.
  if (text == nullptr || length < 1 || text[0] > 128) return;
  int i = 0;
  for (; i + 1 < length; i += 2) {
    const int code = text[i] * 256 + text[i + 1];
    const int value = code >= DOUBLE_BYTE_FIRST && code <= DOUBLE_BYTE_LAST
                          ? kDoubleByteTable[code - DOUBLE_BYTE_FIRST]
                          : 0x8140;
    text[i] = static_cast<unsigned char>(value >> 8);
    text[i + 1] = static_cast<unsigned char>(value & 0xFF);
  }
  if (length % 2 == 1 && text[length - 1] == 0x40) text[length - 1] = 0x14;
}

void add_element_tag_and_colour(int model, int element, HEntity_definition* slots, int slot,
                                int& colour) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  if (length > 0) {
    std::string tag(text);
    while (!tag.empty() && tag.back() == ' ') tag.pop_back();
    add_tag_attribute(slots, slot, tag.c_str());
  }
  get_cat_colour(model, colour);
  add_colour_attribute(slots, slot, 100, colour);
}
