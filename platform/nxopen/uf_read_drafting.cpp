// Annotation data of notes, arrows and dimension information for the read
// leg (see uf_read.h).
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_read.h"
#include "platform/nxopen/uf_session.h"

namespace {

// The note's properties after the common two (as the drafting routines
// keep them): its lines, each ended by a line feed, its origin, its
// orientation, then its preferences (i100, r70).
enum { note_lines = 2, note_origin = 3, note_mpr = 6 };
constexpr int size_at = 44;  // the character size among the real preferences

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return lines;
}

}  // namespace

int UF_DRF_ask_ann_data(tag_t* annotation, const int search_mask[4], int* cycle_flag, int ann_data[10],
                        int* ann_data_type, int* ann_data_form, int* num_segments, double ann_origin[2],
                        double* radius_angle) {
  if (int s = nx_enter("UF_DRF_ask_ann_data")) return s;
  if (!annotation || !search_mask || !cycle_flag || !ann_data || !ann_data_type || !ann_data_form || !num_segments ||
      !ann_origin || !radius_angle)
    return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(*annotation, nx_note, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  const std::vector<std::string> lines = lines_of(o->properties[note_lines].text);
  if (*cycle_flag < 0) return UF_ERR_BAD_VALUE;
  const std::size_t next = static_cast<std::size_t>(*cycle_flag);
  if (!search_mask[UF_DRF_ann_text - 1] || next >= lines.size()) {
    *cycle_flag = 0;
    return 0;
  }
  const auto& origin = o->properties[note_origin].reals;
  const double size = o->properties[note_mpr].reals[size_at];
  std::memset(ann_data, 0, 10 * sizeof(int));
  ann_data[0] = static_cast<int>(next) + 1;
  ann_data[1] = static_cast<int>(lines[next].size());
  ann_data[9] = UF_DRF_ann_text;
  *ann_data_type = UF_DRF_ann_text;
  *ann_data_form = 0;
  *num_segments = 1;
  ann_origin[0] = origin[0];
  ann_origin[1] = origin[1] - 1.5 * size * static_cast<double>(next);
  *radius_angle = 0;
  *cycle_flag = static_cast<int>(next) + 1;
  return 0;
}

int UF_DRF_ask_arrow_data(const int ann_data[10], UF_DRF_arrow_info_t* arrow) {
  if (int s = nx_enter("UF_DRF_ask_arrow_data")) return s;
  if (!ann_data || !arrow) return UF_ERR_NULL_ARGUMENT;
  return UF_ERR_WRONG_CLASS;
}

int UF_DRF_ask_dim_info(tag_t dimension, UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_ask_dim_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  *info = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(dimension, part, local)) return s;
  return UF_ERR_WRONG_CLASS;
}

int UF_DRF_free_dimension(UF_DRF_dim_info_t** info) {
  if (int s = nx_enter("UF_DRF_free_dimension")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  const int status = UF_free(*info);
  if (status == 0) *info = nullptr;
  return status;
}
