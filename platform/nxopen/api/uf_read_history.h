#pragma once
// What the feature-history reader asks of instance sets: their parameters
// as texts, handed out, with edit 1 the expression strings ("p7=4"), with
// edit 0 the values ("%.16g"); other edit values UF_ERR_BAD_VALUE, a
// feature of another kind UF_ERR_WRONG_CLASS.
//
// A linear set gives its numbers in X and Y and its two spacings; a
// circular set its number of copies and angle (degrees).  A circular set
// here is made about an axis, not at a radius: its radius text is null
// (the only parameter NX may leave unanswered).

#include "platform/nxopen/api/uf_types.h"

int UF_MODL_ask_linear_iset_parms(tag_t feature, int edit, char** number_in_x, char** number_in_y,
                                  char** distance_x, char** distance_y);
int UF_MODL_ask_circular_iset_parms(tag_t feature, int edit, char** radius, char** number, char** angle);
