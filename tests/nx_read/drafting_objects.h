#pragma once
// Drafting objects of the layer made for the readers' tests: a note, a
// GD&T symbol without leader and a label pointing at the screen or at an
// object, each of the given rows at (x, y) in the work part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_types.h"

namespace drafting_objects {

inline std::vector<char*> pointers(std::vector<std::string>& rows) {
  std::vector<char*> lines;
  for (std::string& r : rows) lines.push_back(r.data());
  return lines;
}

inline tag_t note(std::vector<std::string> rows, double x, double y) {
  std::vector<char*> lines = pointers(rows);
  const double origin[3] = {x, y, 0};
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &tag), 0);
  return tag;
}

inline tag_t gdt_symbol(std::vector<std::string> rows, double x, double y) {
  std::vector<char*> lines = pointers(rows);
  const double origin[3] = {x, y, 0}, model[3] = {0, 0, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_gdt_symbol(static_cast<int>(lines.size()), lines.data(), origin, UF_DRF_no_leader,
                                     UF_DRF_leader_attach_screen, &record, model, 0, &tag),
            0);
  return tag;
}

// The label's leader ends at model, or on the object when there is one.
inline tag_t label(std::vector<std::string> rows, double x, double y, const double model[3],
                   tag_t object = NULL_TAG) {
  std::vector<char*> lines = pointers(rows);
  const double origin[3] = {x, y, 0};
  UF_DRF_object_t record{};
  UF_DRF_init_object_structure(&record);
  int attach = UF_DRF_leader_attach_screen;
  if (object != NULL_TAG) {
    attach = UF_DRF_leader_attach_object;
    record.object_tag = object;
  }
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_label(static_cast<int>(lines.size()), lines.data(), origin, attach, &record, model, &tag),
            0);
  return tag;
}

}  // namespace drafting_objects
