#pragma once
// Dimension, drawing, view, text and hatch records: DIMENSION, DIMENSION2,
// DRAWING, VIEW, ESPACE, VIEW_3D, TEXT and X_HATCH.

#include <cstdint>

// DRAWING record (type code 14): a drawing sheet.
struct DRAWING {
  int record_type;  // 14
  char* name;       // owned
  int number;       // realm_id of the drawing's 'd' entities
  double units;
  struct {
    double x, y;
  } min_extent, max_extent;  // sheet boundary in drawing space
  double scale;
  int view_count;
  int* view_ids;  // owned: he_ids of the views on the sheet
  int layer_mask_count;
  uint16_t* layer_mask;  // owned
  int entity_mask_count;
  uint16_t* entity_mask;  // owned
  int creation_date;
  int last_modification_date;
};
