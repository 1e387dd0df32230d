#pragma once
// Space dittos of a CATIA V4 model: a ditto element places the contents of
// another workspace of the model.  Kept (the default), each workspace
// placed is read once into a DETAIL of its entities and every ditto of it
// becomes a DITTO; exploded ("offditto"), the workspace is read afresh for
// every ditto and its entities are moved by the ditto's placement.  Dittos
// inside a placed workspace are read the same way; a ditto that places a
// workspace already being read (itself, or one that encloses it) fails with
// a message.
#include <vector>

#include "gco/model/gco_block.h"

// The state of one model read's dittos: details may be read, the walk is
// not inside a requested component, dittos are kept or exploded as the run
// says; in a component mode ("component", "components", "subassy" with a
// name) the entity masks are saved and, unless the name is "*MASTER",
// switched off until the component's detail is met.  With "struct_read"
// dittos are kept and every entity mask is switched off for the whole read.
// A read of the solid parts of "csg_entity" alone changes no mask.
// Called at the start of each model read; end_ditto_read puts the saved
// masks back.
void begin_ditto_read();
void end_ditto_read();
// True while dittos are exploded in this read.
bool dittos_exploded();

// The ditto element `ditto`, met in the workspace whose head entry pointer
// is `enclosing` (0 for the master workspace), into the block from slot
// `ngco` on (advanced; the block grows as needed).  0, 1 when the ditto
// made nothing (an empty workspace), -1 when it places a workspace already
// being read, an element walk or allocation failed, or the error of the
// ditto's record.  The walk head is the enclosing workspace's again on
// return.
int read_space_ditto(int model, int ditto, int enclosing, std::vector<int>& gco_ids, GCO_block_struct& block,
                     int& ngco);

// The DETAIL of the workspace (its head entry pointer), read at its first
// ditto and found again by its he_id afterwards, and one DITTO of it under
// the twelve native reals of the placement (a 3 x 3 matrix and the
// translation).  The walk head is the workspace.  0 with count the slot
// count when the DITTO was made, 1 when the workspace gave nothing, -1 on a
// failure.
int read_detail_workspace(int model, int ditto, int workspace, const double transform[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& count);

// Every entity of the workspace read afresh into the block from slot ngco
// on and moved by the placement.  The walk head is the workspace.  0, or -1.
int read_workspace_entities(int model, int ditto, int workspace, const double transform[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco);
