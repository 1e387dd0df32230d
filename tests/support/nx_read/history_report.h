#pragma once
// Each solid body of an NX part read through its feature history into a
// GCO block, and each CSGSOL made evaluated by the kernel beside its NX
// body's volume: what nx_history_report prints and the history tests check.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Body_history {
  tag_t body = NULL_TAG;
  std::string skipped;      // why the body has no CSGSOL (empty when it has one)
  int csg_id = -1;          // the CSGSOL's slot
  int lines = 0;            // its history lines
  double nx_volume = 0;     // the NX body's volume (mm^3)
  double csg_volume = -1;   // the CSGSOL's bodies' volume (mm^3), -1 not evaluated
};

// Every solid body of the part through process_features_into_csg, in the
// order the part holds them; the block (slot 0 left empty) gets the
// entities.  A body with a feature that has no reader yet is skipped
// before it is read.
std::vector<Body_history> read_part_histories(tag_t part, GCO_block_struct* block);
// The part's solid bodies in the order the part holds them.
std::vector<tag_t> solid_bodies_of(tag_t part);
// The volume of an NX body (mm^3), -1 when it cannot be asked.
double nx_body_volume(tag_t body);
// Each CSGSOL evaluated by the kernel, in a standalone kernel session of
// its own: the NX session must be over.  0, or the count that failed.
int evaluate_histories(GCO_block_struct* block, std::vector<Body_history>& bodies);
// The program's lines: "body <tag> csg <lines> volume <csg> <nx>" or
// "body <tag> skipped <reason>".
std::string history_lines(const std::vector<Body_history>& bodies);
// The whole program: opens the part, reads its histories, saves it as
// `saved`, ends the session and evaluates; the lines with "save <saved>"
// last.  0, or 1 when the part could not be opened or saved.
int nx_history_report(const char* part_file, const char* saved, std::string& out);
