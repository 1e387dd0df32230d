#pragma once
// The 3D texts attached to a model element as GCO DIMENSION2 text entities.
#include <string>

#include "gco/model/gco_block.h"

struct Catia4_text_item {
  int length;             // characters kept (at most 80)
  int full_length;        // characters the item holds
  unsigned char chars[81];
  double position[3];
  int angle;              // degrees
  int colour;             // colour index, 0 none
  int size;
  int thickness;
  int centred;
  int fixed;
  int italic;
  int shown;
  char font[9];
  double base[3];
  double up[3];
};

// Text items in every text sub-record of the element, in order.
int count_model_texts(int model, int element);
// Item i (from 1): 0, or a read error (1992 bad item, -1 no such item).
int read_model_text_item(int model, int element, int i, Catia4_text_item& item);

// One DIMENSION2 per text of the element into the slots from ngco on;
// ngco advances by the number made.  Returns 0.
int read_model_text(int model, int element, int layer, int default_colour, int& ngco, HEntity_definition* slots,
                    int n_alloc, int type, int drawing_count, const int* drawings);
