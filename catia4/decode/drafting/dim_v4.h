#pragma once
// Version 4 annotation elements (dimensions, simple texts, texts with
// leader, rings of linked parts) into one DIMENSION2 each.
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// Reads the element (for subtype 3 the head of a ring of parts) into slot
// `count`: 0 when one DIMENSION2 was entered (the slot count advanced), -1
// otherwise.
int dr_cat_dim_v4(int model, int element, int subtype, int layer, int usage, int plane, int colour, int& count,
                  HEntity_definition* slots);

// Annotation type and subtype of an annotation element; error 0 or 1994.
void gyratp(int model, int element, int& type, int& subtype, int& error);

// The part after `previous` (the head when 0) in the head's ring: part 0
// and done 1 when the ring is back at the head; error 1994 when a link
// cannot be read.
void next_annotation_part(int model, int head, int previous, int& next, int& done, int& error);

// Component counts of an annotation part.
struct V4_component_counts {
  int texts = 0, ext_lines = 0, dim_lines = 0, symbols = 0, frames = 0, geometric = 0, masks = 0;
};
// 0 or 1994.
int count_annotation_components(int model, int part, V4_component_counts& counts);

// Sets dim_type and sub_type of the record from the annotation type and
// subtype, with the labels the messages use.
void set_v4_dimension_kind(int model, int part, int type, int subtype, DIMENSION2* record, const char*& kind_label,
                           const char*& sub_label);

// The parents of a dimension: never any in these programs, so 1 at once.
int dr_cat_dim_par_v4(int model, int part, int plane, int count, HEntity_definition* slots, DIMENSION2* record);
