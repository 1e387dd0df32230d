#pragma once
// Point-associative dimensions: a drawing DIMENSION2 whose own datums
// cannot be used becomes an NX dimension on datum points and lines made
// where its drawing graphics are, checked against the value it shows.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// The dimension creator of the DIMENSION2 writer: 0 with *tag a made
// dimension; -99 when its datum objects lie in different views (QZD mode
// with a master model); -1 otherwise (nothing kept but the blanked datum
// objects).  working is the writer's working copy (may be null), owned by
// the writer; frame_adjust its flag and two counts.
int create_pt_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                                  DIMENSION2** working, int frame_adjust[3]);

// The name of a dim_type in the messages ("Linear" ... "Ordinate", "" for
// any other).
const char* pt_assoc_dim_type_name(int dim_type);
// The dimension origin on the sheet: the text position less the drawing's
// extents minimum; with the tolerance adjustment on, moved by the distance
// across the text angle (x + sin, y - cos).
void pt_assoc_dim_origin(const double text_position[2], const double extents_min[2], bool adjust, double angle,
                         double distance, double origin[3]);
