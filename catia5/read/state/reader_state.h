#pragma once
// The state the CATIA V5 readers share during one read: the progress
// file, the entity and layer switches, the caller's selections, the length
// scale and the counters and remembered values of the readers.  The read
// entry resets it at the start of every call, so that one process can read
// many documents in turn.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/caa/core/caa_string.h"

constexpr int CATIA5_ENTITY_MASK_COUNT = 33;
constexpr int CATIA5_LAYER_MASK_COUNT = 1025;

// The entity switches by class (the mask file's words).
enum Catia5_entity_class {
  CATIA5_MASK_POINT = 1,
  CATIA5_MASK_CURVE = 5,
  CATIA5_MASK_SOLID = 8,
  CATIA5_MASK_AXIS = 10,
  CATIA5_MASK_TEXT = 26,
  CATIA5_MASK_SKIN = 27,
};

// The drawing sheet values the drawing reader keeps for the annotation
// readers.
struct Catia5_drawing_sheet_settings {
  double scale = 1.0;
  double width = 0.0;
  double height = 0.0;
};

struct Catia5_reader_state {
  std::FILE* progress = nullptr;
  int entity_mask[CATIA5_ENTITY_MASK_COUNT] = {};
  int layer_mask[CATIA5_LAYER_MASK_COUNT] = {};
  int noshow = 0;
  int component_mode = 0;
  std::string component_name;
  int structure_only = 0;
  std::string progress_path;
  int smart = 0;
  int groups = 0;            // the caller's group switch
  int effective_groups = 0;  // groups, else 1 with "parameters"
  int assembly_script = 0;
  int draft_selection = -1;
  double global_scale = 1.0;  // the readers scale lengths by it
  double surface_check_tolerance = 0.0;
  double surface_facet_tolerance = 0.0;  // the surface check's, fixed at its first face
  int invalid_document_type = 0;
  // Set when a solid lost faces it could not read: the run has errors.
  int faces_omitted = 0;
  // The reading roads not built yet that were reported, "|road|" each.
  std::string roads_warned;
  int product_read = 0;
  char separator = '/';
  // The model-based read mode: 1 with the model-based extensions or
  // "parameters", else 0.
  int catia5_mbd_mode = 0;
  int current_part_visualisation = 0;
  // The first gco id of the part being read (the part reader sets it and
  // puts the caller's back): the shell reader looks no further back for
  // the part's own axis systems.
  int part_first_id = 0;
  // The shell reader's index of the axis systems in the block from the
  // part's first id on, by name: the slots read so far (up to `read`), the
  // ids of the axis systems among them by name, and the slots that held no
  // entity yet when read (read again next time).  Made afresh for another
  // block, slot array or first id (and by reset_reader_state, at the start
  // of every read).
  struct Axis_systems_read {
    const void* block = nullptr;
    const void* slots = nullptr;
    int from = 0;
    int read = 0;
    std::unordered_map<std::string, std::vector<int>> by_name;
    std::vector<int> unsettled;
  } axis_systems_read;
  double read_model_scale = 1.0;
  Catia5_drawing_sheet_settings drawing_sheet_settings;
  // The PMI attribute map's entries for the annotation readers (read when
  // "pmi_attr_map" or "pmi_attr_map_file" is given).
  CATListValCATUnicodeString pmi_attr_map;
  // Counts the aliases the read sets on features: names worked out of a
  // feature and its fathers are kept only while it stays the same (every
  // SetAlias of the read counts itself here).
  unsigned long long aliases_set = 0;
};

extern Catia5_reader_state reader_state;

// Every value back to its start value.
void reset_reader_state();
