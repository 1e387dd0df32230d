#pragma once
// The appearance of a version 4 dimension: its values and tolerances, the
// units of the first value, the dual value display, the drafting standard
// and the foreshortening settings.
#include "gco/records/dimension2.h"

// `element` is the dimension's CATIA id; the record has its appearance
// (create_dimension2 mode -2).  Nothing here fails the dimension.
void dr_cat_dim_appearance_v4(int model, int element, DIMENSION2* record);
