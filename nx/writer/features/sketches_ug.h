#pragma once
// GCO sketches as NX sketches, in two steps.  The sketch pass makes each
// sketch on its plane with its geometry (create_ug_sketch); a feature that
// uses the sketch later opens it again by name, moves its feature to the
// end of the feature list and adds its dimensions and geometric
// constraints (update_ug_sketch).  Both put the work coordinate system back
// as they found it.  A sketch is named by its TAG attribute, else
// "SKETCH_<gco id>".

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The work layer of the SKETCH, then create_ug_sketch.
int wr_sketch_ug(HEntity_definition* slots, int count, int gco_id);
// The last NX status of the sequence (0 on success).
int create_ug_sketch(GCO_block_struct* block, int count, int gco_id);
// The last NX status; the SKETCH slot's tg_id and `sketch` become the
// sketch's tag (0 when the sketch did not open).
int update_ug_sketch(GCO_block_struct* block, int count, int gco_id, int body_count, const tag_t* bodies,
                     tag_t* sketch);
// The diagonal of the box around the sketch's geometry divided by 56.
double get_sketch_char_size(GCO_block_struct* block, int gco_id);
// The NX objects of the sketch's geometry: an entity whose NX object is of
// its own kind keeps it, any other is written (again) through
// process_entity; entities that cannot be written are left out.  The
// status of the last write.
int get_sketch_geometry(GCO_block_struct* block, int count, int gco_id, std::vector<tag_t>& tags);
// Moves the sketch's feature after the last feature of the part unless it
// has children; the last NX status.
int reorder_sketch_feature(tag_t sketch);

// The sketch's name (TAG attribute cleaned, else "SKETCH_<gco id>").
std::string sketch_name(HEntity_definition* slots, int gco_id);
// The text of a sketch status ("Not evaluated" ... "Unknown").
const char* sketch_status_text(int status);
