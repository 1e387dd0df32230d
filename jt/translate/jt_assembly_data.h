#pragma once
// What the JT tree carries beside its nodes: the motion frames of dittos
// and their export, the CADID map that relates JT occurrences to source
// occurrence names, the JT layers of the block's layer numbers, and the
// regrouping of a flat block by its SET attributes.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/jt/jtk_export.h"
#include "platform/jt/jtk_layers.h"
#include "platform/jt/jtk_motion.h"

// ---------------------------------------------------------------- motion

struct MotionFrame {
  int frame = 0;
  JtkTransform* transform = nullptr;  // referenced by the table
};
struct MotionInstance {
  JtkHierarchy* node = nullptr;
  int gco_id = 0;
  std::vector<MotionFrame> frames;  // in order of arrival
};
struct MotionDefinition {
  std::string name;
  std::vector<MotionInstance> instances;  // in order of first appearance
};
struct MotionTable {
  std::vector<MotionDefinition> definitions;  // in order of first appearance
  // Finds or appends the definition of the name and its instance of the
  // gco id (recording the node), and appends the frame.
  void addFrame(const char* name, int gco_id, JtkHierarchy* node, int frame, JtkTransform* transform);
  void dump() const;
  void release();
};
// The run's motion table, made on first use.
MotionTable* get_motion_table();
// The motion of definition `index` handed to the exporter, and taken back.
void setMotionFrames(JtkMotionExporter* exporter, int index);
void resetMotionFrames(JtkMotionExporter* exporter, int index);

// Code of a motion frame attribute: the motion's name, 13 reals (the frame
// number, three rows of rotation, the translation).
constexpr int MOTION_FRAME_CODE = 44445;

// With a CADID reference, the ditto's CADID rows (instance mode); then
// every motion frame attribute of the ditto for the node.
void add_motion_and_cadid(GCO_block_struct* block, int ditto, JtkHierarchy* node, std::string* cadid_reference,
                          std::string* cadid_names);

// ---------------------------------------------------------------- CADID map

// The CADID name of the node: name, ".asm" or ".part" (an instance that of
// its original), ";", version, ";", id.  False for another kind of node.
bool CadidName(JtkHierarchy* node, std::string& out);
// Assembly mode extends the two texts for the node's children; instance
// mode writes the rows of the ditto's leaf occurrences.  Problems are
// warnings that switch create_cadid off for the run.
void write_cadid_map(GCO_block_struct* block, int slot, std::string& reference, std::string& names, bool instance_mode,
                     JtkHierarchy* node);
// The map file's folder ("." when empty) and the text written so far.
void set_cadid_directory(const std::string& directory);
const std::string& cadid_map_text();
// Writes the map file when a row or warning was made: 0, or -1 (warned,
// create_cadid off).
int finish_cadid_map();

// ---------------------------------------------------------------- layers

// One JT layer per distinct layer number of the block's slots; the next
// free layer number becomes the highest plus 10 (9 without entities).
void create_layers(GCO_block_struct* block);
// The next free layer number, and one taken (for product-structure nodes).
int next_jt_layer_number();
int take_jt_layer_number();
// With layer_filter: a new layer of the next number holding the part, in
// a new filter of the root named after it (the default filter when the
// name is default_layer_filter's).
void add_product_structure_layer(JtkUnitHierarchy* part, const std::string& name);
// Debug listing of a GROUP slot and its sub-groups (level 1 on top).
void dump_group(GCO_block_struct* block, int group, int level);
// 1 when two GROUP slots carry the same TAG text.
int has_duplicate_group_names(GCO_block_struct* block);

// ---------------------------------------------------------------- sets

// Every distinct SET text becomes a new detail placed by a new ditto, the
// top-level entities of that set its members: 0 when no set was found, 1
// when every new detail was processed, -1 when one failed or the block
// could not grow (the explosion then stops, keeping what it made).
int explode_sets(GCO_block_struct* block);
// The SET text of a slot (one text), or null.
const char* get_set_attribute(GCO_block_struct* block, int slot);

// The run state of all the above, as a new run finds it.
void reset_jt_assembly_data();
