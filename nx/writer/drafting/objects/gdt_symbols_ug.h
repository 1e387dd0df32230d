#pragma once
// The NX object of a label's text rows: a GD&T symbol when the label has no
// leader, else a label, attached to its datum object in a view or to a
// position on the drawing, its leader pointing at the model position; and
// the text-above-leader setting of a label from where its leader meets
// its frame.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "nx/writer/drafting/look/text_codes_ug.h"
#include "platform/nxopen/api/uf_types.h"

// rows[0 .. nrows - 1] at the origin (drawing coordinates, the offset
// taken off here): 0 with the tag, or -1 (reported, the run's error
// status set).
int create_gdt_symbol_or_label_ug(HEntity_definition* slots, int count, int index, char (*rows)[UG_TEXT_ROW_SIZE],
                                  int nrows, double origin_x, double origin_y, double origin_z, double offset_x,
                                  double offset_y, int drawing, tag_t& tag);
// The NX status of the setting made, or 0 when nothing is set (among
// others when no leader line stands at the position of the leader count).
int set_text_above_leader_ug(const DIMENSION2* dim);
