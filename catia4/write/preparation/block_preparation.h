#pragma once
// The preparation sequence of the CATIA V4 writer: the passes that bring
// the block's faces, surfaces and solids into the forms a CATIA V4 model
// takes, in their fixed order, for the whole model (by the entity masks)
// and for the temporary block of one routed primitive (every pass).

#include <functional>

#include "gco/model/gco_block.h"

// Results of prepare_block_catia.
constexpr int PREPARE_FACES_FAILED = -3;       // facetting of solids or face checks
constexpr int PREPARE_SURFACES_FAILED = -4;    // surface conversion
constexpr int PREPARE_PREPROCESS_FAILED = -5;  // face pre-processing

// Makes room in the block: when it holds fewer than 5 x num_ents slots or
// fewer than 1000, it is grown to at least max(2 x num_ents, 1000).  0, or
// -1 when the block cannot grow (it stays as it was).
int make_block_room(GCO_block_struct* block);

// The model's preparation: the face pre-processing ("Error in initial data
// pre-processing\n" and PREPARE_PREPROCESS_FAILED on failure), the edge
// tolerances; at debug level 4 "DEBUG MASK_SOLID = %d , MASK_BREP = %d\n";
// with the solid mask on and the B-rep mask off the facetting of solids;
// with the face or B-rep mask on the face checks (PREPARE_FACES_FAILED)
// and, with the B-rep mask on, the planar-solid and solid fixes; then the
// surface conversion (PREPARE_SURFACES_FAILED).  Each entity a pass fails
// on counts one in *errors.  0 when every step went through.
int prepare_block_catia(GCO_block_struct* block, int* errors);

// The preparation of a routed primitive's block, whatever the masks: face
// pre-processing, edge tolerances, face checks, planar-solid fix, solid
// fix, surface conversion.  A failing step (but the pre-processing, whose
// own messages say it) writes its message
// ("Error: Converting curves for routed geometry\n", "... face ...",
// "... planar solid ...", "... surface ...") and the steps go on.  The
// number of steps that failed.
int prepare_routed_block_catia(GCO_block_struct* block, int* errors);

// The steps of the model's preparation whose results the sequence reads.
enum Preparation_step {
  PREPARE_STEP_BLOCK_ROOM,
  PREPARE_STEP_PREPROCESS,
  PREPARE_STEP_EDGE_TOLERANCES,
  PREPARE_STEP_FACETTING,
  PREPARE_STEP_FACE_CHECKS,
  PREPARE_STEP_SURFACES,
};
// What a test may change: the result of a step as the sequence reads it
// (given the step and the pass's own result).  An empty function, as the
// run starts, changes nothing.
using Preparation_probe = std::function<int(Preparation_step step, int result)>;
void set_preparation_probe(Preparation_probe probe);
// The result of a step as the sequence reads it: `result`, or what the
// probe makes of it.
int preparation_step_result(Preparation_step step, int result);

// Test seam: with true the write leg leaves the block as it stands (no
// simplification, sewing, small features or preparation passes), so that
// a test can try the element writers on a block the passes would change.
// False as the run starts.
void set_preparation_skipped(bool skipped);
bool preparation_skipped();
