#include "nx/writer/services/palette.h"

#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

int catia_colour(int code) {
  struct Range {
    int low, high, index;
  };
  static const Range table[] = {{1, 1, 7},     {16, 20, 7},    {2, 2, 4},     {28, 35, 4},   {3, 3, 2},
                                {44, 50, 2},   {4, 4, 1},      {51, 65, 1},   {122, 125, 1}, {5, 5, 6},
                                {66, 80, 6},   {6, 15, 15},    {116, 121, 15}, {21, 27, 13}, {36, 43, 8},
                                {111, 115, 8}, {81, 86, 10},   {87, 88, 12},  {89, 95, 5},   {96, 101, 14},
                                {102, 110, 3}};
  for (const Range& r : table)
    if (code >= r.low && code <= r.high) return r.index;
  return -1;
}

void rgb_fractions(int value, double out[3]) {
  int rgb[3];
  split_rgb(value, rgb);
  for (int k = 0; k < 3; ++k) out[k] = rgb[k] / 255.0;
}

std::string message_of(int status) { return uf_fail_text(status, "Unable to obtain error message"); }

struct Palette_entry {
  bool used = false;
  double rgb[3] = {-1, -1, -1};
  std::string name;
};

struct Distinct {
  int value;
  int uses;
  int index = 0;
};

}  // namespace

void get_ug_colour(int system, int value, int& index) {
  if (system == COLOUR_SYSTEM_CATIA && value >= 126) system = COLOUR_SYSTEM_RGB;
  switch (system) {
    case COLOUR_SYSTEM_NX: index = value; return;
    case COLOUR_SYSTEM_RGB: {
      double rgb[3];
      rgb_fractions(value, rgb);
      if (UF_DISP_ask_closest_color(UF_DISP_rgb_model, rgb, UF_DISP_CCM_EUCLIDEAN_DISTANCE, &index) != 0) {
        log_error("Error obtaining UG colour from rgb value %d \n", value);
        index = 7;
      }
      return;
    }
    case COLOUR_SYSTEM_CATIA:
      index = catia_colour(value);
      if (index < 0) {
        log_info("CATIA colour code %d not catered for\n", value);
        index = 7;
      }
      return;
    default: index = 2;
  }
}

namespace {

// The slots a pass walks: every one, or those listed that lie in the block.
std::vector<int> walked(int count, const std::vector<int>* only) {
  std::vector<int> ids;
  if (!only) {
    for (int i = 0; i < count; ++i) ids.push_back(i);
    return ids;
  }
  for (int i : *only)
    if (i >= 0 && i < count) ids.push_back(i);
  return ids;
}

}  // namespace

int set_colour_palette(HEntity_definition* slots, int count, const std::vector<int>* only) {
  std::vector<Distinct> colours;
  const std::vector<int> ids = walked(count, only);
  for (int i : ids) {
    if (slots[i].he_id < 0 || !slots[i].header || !entity_mask_passes(slots[i])) continue;
    int system = 0, value = 0;
    if (get_colour_attribute(slots, i, &system, &value) != 0) continue;
    if (system == COLOUR_SYSTEM_CATIA && value >= 126) system = COLOUR_SYSTEM_RGB;
    if (system != COLOUR_SYSTEM_RGB) continue;
    bool found = false;
    for (Distinct& d : colours)
      if (d.value == value) {
        ++d.uses;
        found = true;
        break;
      }
    if (!found) colours.push_back({value, 1});
  }
  for (std::size_t p = 0; p < colours.size(); ++p)
    for (std::size_t q = p + 1; q < colours.size(); ++q)
      if (colours[q].uses > colours[p].uses) std::swap(colours[p], colours[q]);
  std::vector<Palette_entry> table(UF_DISP_MAX_COLOR + 1);
  const bool print = os_getenv("VXL_PRINT_COLOURS") != nullptr && !colours.empty();
  if (print) {
    log_info("No. of Colour Codes Present in GCO = %d\n", static_cast<int>(colours.size()));
    log_info("Max No of UG colours = %d\n\n", UF_DISP_MAX_COLOR);
    log_info("Colour Codes Present in GCO\n");
    log_info("---------------------------\n");
    log_info("Colour Code   Times Used   Red  Green  Blue  UG Colour  Name\n");
    log_info("===========   ==========   ===  =====  ====  =========  ====\n");
  }
  for (Distinct& d : colours) {
    int rgb255[3];
    split_rgb(d.value, rgb255);
    double rgb[3];
    rgb_fractions(d.value, rgb);
    if (print) log_info("%11d   %10d   %3d  %5d  %4d", d.value, d.uses, rgb255[0], rgb255[1], rgb255[2]);
    int index = 0;
    int status = UF_DISP_ask_closest_color(UF_DISP_rgb_model, rgb, UF_DISP_CCM_EUCLIDEAN_DISTANCE, &index);
    if (status != 0) {
      log_error("Error %d Asking Closest Colour %d - %s\n", status, d.value, message_of(status).c_str());
      if (print) log_continue("\n");
      continue;
    }
    char* name = nullptr;
    double nx_rgb[3];
    status = UF_DISP_ask_color(index, UF_DISP_rgb_model, &name, nx_rgb);
    if (status != 0) {
      log_error("Error %d Asking Colour %d - %s\n", status, index, message_of(status).c_str());
      if (print) log_continue("\n");
      continue;
    }
    d.index = index;
    Palette_entry& e = table[static_cast<std::size_t>(index)];
    e.name = name ? name : "";
    e.name += "#";
    e.used = true;
    if (e.rgb[0] < 0)
      for (int k = 0; k < 3; ++k) e.rgb[k] = rgb[k];
    UF_free(name);
    if (print) log_continue("  %9d  %s RGB %f %f %f\n", index, e.name.c_str(), rgb[0], rgb[1], rgb[2]);
  }
  int free_entries = 0;
  for (int l = 1; l <= UF_DISP_MAX_COLOR; ++l)
    if (!table[static_cast<std::size_t>(l)].used) ++free_entries;
  bool stop = false;
  for (std::size_t i = 0; i < colours.size() && free_entries > 0 && !stop; ++i) {
    if (colours[i].index == 0) continue;
    int k = 0;
    const int shared = colours[i].index;
    for (std::size_t j = i + 1; j < colours.size(); ++j) {
      if (colours[j].index != shared) continue;
      if (++k > free_entries) {
        stop = true;
        break;
      }
      int l = 1;
      while (l <= UF_DISP_MAX_COLOR && table[static_cast<std::size_t>(l)].used) ++l;
      if (l > UF_DISP_MAX_COLOR) {
        stop = true;
        break;
      }
      Palette_entry& e = table[static_cast<std::size_t>(l)];
      e.used = true;
      colours[j].index = l;
      e.name = table[static_cast<std::size_t>(shared)].name + std::to_string(k);
      rgb_fractions(colours[j].value, e.rgb);
    }
  }
  if (print) {
    log_info("---------------------------\n");
    log_info("Modifications to UG Colour Palette\n");
    log_info("----------------------------------\n");
    log_info("UG Colour   Red        Green      Blue       Name\n");
    log_info("=========   ========   ========   ========   ==============\n");
  }
  for (int l = 1; l <= UF_DISP_MAX_COLOR; ++l) {
    const Palette_entry& e = table[static_cast<std::size_t>(l)];
    if (!e.used) continue;
    if (print) log_info("%9d   %8.5f   %8.5f   %8.5f %s\n", l, e.rgb[0], e.rgb[1], e.rgb[2], e.name.c_str());
    const int status = UF_DISP_set_color(l, UF_DISP_rgb_model, e.name.c_str(), e.rgb);
    if (status != 0) log_error("Error %d Setting Colour %d - %s\n", status, l, message_of(status).c_str());
  }
  if (print) log_info("----------------------------------\n");
  return map_entity_colours(slots, count, only);
}

int map_entity_colours(HEntity_definition* slots, int count, const std::vector<int>* only) {
  int sum = 0;
  for (int i : walked(count, only)) {
    if (slots[i].he_id < 0 || !slots[i].header || !entity_mask_passes(slots[i])) continue;
    if (gco_dispatch_type(slots[i].header->entity_type) == GCO_FACE) continue;
    int system = 0, value = 0;
    if (get_colour_attribute(slots, i, &system, &value) != 0) continue;
    int index = 0;
    get_ug_colour(system, value, index);
    sum += set_colour_attribute(slots, i, COLOUR_SYSTEM_NX, index);
  }
  return sum;
}
