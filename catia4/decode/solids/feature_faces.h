#pragma once
// The faces a draft, shell, until or thickness acts on: its face picks
// mapped onto the solid the step applies to and read into the block as the
// parent faces of the feature's PRIMSOL; and the element a skin node
// designates.
#include <vector>

#include "gco/model/gco_block.h"

// Reads the faces of the picks of `primitive` (feature code 28 draft, 32
// shell, 36 until, 40 thickness) and appends them (flag 0) to the parent
// faces of the PRIMSOL `slot`: a face element as its FACE, a surface as its
// slot (not a thickness: its offsets are as many as its faces).  For an
// until the pick's own first face is read.  error: the pick
// reader's, -10 for a pick that found no face, or the read's; what was
// added before a failure stays.
void read_feature_faces(int model, int feature_code, int primitive, int slot, std::vector<int>& gco_ids,
                        GCO_block_struct& block, int& error);

// The same faces read into the block: their slots, for a PRIMSOL whose
// record is rebuilt with them (a thickness, whose offsets go with its
// faces).
std::vector<int> read_feature_face_slots(int model, int feature_code, int primitive, std::vector<int>& gco_ids,
                                         GCO_block_struct& block, int& error);

// The until's limiting faces added to the parent faces of the limited
// primitive's PRIMSOL `slot`; error 0.
void read_until_parent_geometry(int model, int solid, int primitive, const double trasfc[12], const double traspa[12],
                                std::vector<int>& gco_ids, GCO_block_struct& block, int slot, int& error);

// The element (id) and reader type that the skin node's first pointer
// designates; type 35 when its Index record has no pointer.  The third
// output (the skin reader's check mode) and the error are 0.
void check_skin_primitive(int model, int solid, int primitive, int& element, int& type, int& mode, int& error);
