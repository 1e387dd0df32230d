#pragma once
// The two solid attributes of a skin read from CATIA V4: the sewing
// tolerance of a BREPSOL or OPENSOL and the mark of an OPENSOL made from a
// skin of one face.

#include "gco/model/gco_block.h"

constexpr int SEWING_TOLERANCE_CODE = 70904;
constexpr int SINGLE_FACE_SKIN_CODE = 60904;

// "SEWING_TOLERANCE" ('k', one real): set to the tolerance, replacing the
// value of an item already there.  Nothing for another type of entity.
void add_sewing_tolerance_attribute(HEntity_definition* slots, int solid, double tolerance);
// "SINGLE_FACE_SKIN" ('k', one integer 0), once.  Nothing but for an
// OPENSOL.
void add_single_face_skin_attribute(HEntity_definition* slots, int solid);
// 1 when the entity's attributes hold an item of code 60904 (the mark of
// an OPENSOL made from a skin of one face), else 0 (also without slots or
// attributes).
int has_single_face_skin(const HEntity_definition* slots, int id);
