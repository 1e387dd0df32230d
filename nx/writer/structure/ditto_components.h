#pragma once
// Dittos as assembly components: a ditto written into a part becomes an
// instance of the sub-part that the parts list holds for it at the
// accumulated scale and mirror sense, placed by the ditto's transform with
// its rotation made orthonormal and proper (mirroring and scaling are
// carried by the sub-part's geometry).  The occurrence gets the ditto's
// colour, is blanked when the ditto is hidden, and with "write_attrs" the
// instance and occurrence carry the ditto's attributes and its DITTO_ID.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The GCO attribute code of DITTO_ID (user class, integer): a plain user
// attribute (code 0), so the attribute writer hands it to NX.
constexpr int NX_DITTO_ID_CODE = 0;

// out = in with the axis rows of its 3x3 part made orthonormal, each
// keeping its direction (a left-handed matrix stays left-handed): 0, or -1
// after the error line when two axes are more than 1e-6 off perpendicular
// or an axis cannot be rebuilt.  The translation is kept.
int orthonormalise_transform(const double in[12], double out[12]);

// The ditto placed in the part of part_path (the part being written) whose
// accumulated scale and transform (9 values) are given: 0, -1 when the
// part, the transform or the parts-list entry is missing, else the NX
// status of the failed add.  result_tag: the part occurrence, or the
// instance when there is none.
int add_ditto_component(const char* part_path, HEntity_definition* slots, int num_ents, int ditto, double scale,
                        const double transform[9], tag_t& result_tag);
