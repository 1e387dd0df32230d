#pragma once
// One part model of a product structure (an assembly or a session) read on
// behalf of the structure readers: the model is opened, read into a block
// of its own and its entities appended to the structure's block under new
// ids.  The read runs under a recovery point, so that a model whose data
// faults the reader ends with a message and leaves the reader ready for the
// next model.
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// The result of a read stopped by a trapped signal.
inline constexpr int MODEL_MEMBER_SIGNAL = -9;

// The step that fills the scratch block from the open model (get_cat_gco
// in the program); 0 or non-zero as get_cat_gco.
using Model_member_step = std::function<int(GCO_block_struct& scratch)>;

// Reads the model file at the path: 0 when it was read, its standalone
// entities (usage 'n') appended to the block with their new ids in members;
// MODEL_MEMBER_SIGNAL when a signal stopped the read (the reader is finished
// and nothing is appended); the open status when the model cannot be opened,
// -1 when the read gave nothing.  The model's DESIGN is not carried over.
// With "add_refassyname" the model is opened but its geometry not read (0,
// no members).  The component mode of the run is switched off for the read
// (the structure reader picks the component; the model is read whole).
int read_model_member(const std::string& path, GCO_block_struct& block, std::vector<int>& members);

// The same with another read step (tests stand in a step that faults).
int read_model_member_with(const std::string& path, GCO_block_struct& block, std::vector<int>& members,
                           const Model_member_step& step);

// The step of the program: the read leg's preparations, then get_cat_gco.
int read_open_model(GCO_block_struct& scratch);
