#pragma once
// What the body reader's tests measure of the entities read: counts of the
// topology of the solids in a slot range, the links between faces, edges
// and vertices, and the volume and area of a solid from its faces.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct Brep_counts {
  std::vector<int> solids;  // BREPSOL and OPENSOL slots
  int faces = 0, edges = 0, vertices = 0;
};

// Slot 0 made a placeholder DESIGN-like slot (type 0): the first free slot.
int reserve_design_slot(GCO_block_struct* block);
// The live B-rep entities of slots from .. to - 1.
Brep_counts count_brep(GCO_block_struct* block, int from, int to);
// Every face of the solid lists the solid, every edge use's EDGE lists the
// face (a seam twice), every EDGE's vertices list the edge: "" or the first
// fault found.
std::string check_brep_links(GCO_block_struct* block, int solid);

// Attaches the system attribute of the name (three reals for the colour,
// one for translucency and density) to the kernel entity: "" or the error.
std::string attach_kernel_reals(int entity, const char* name, const std::vector<double>& values);
// The first item of the code on the slot: its values as doubles (ints
// converted), empty when there is none.
std::vector<double> attribute_values(GCO_block_struct* block, int id, int code);
// The number of items of the code on the slot.
int attribute_count(GCO_block_struct* block, int id, int code);

// A sample of tests/data/nx written by `gcv_re100 smart` as dir/csg.prt and
// read by the nx_history_report program (the part saved as dir/saved.prt):
// the report's lines, empty when the part was not written or the report
// failed (the reason in *why).
std::vector<std::string> history_report_of_sample(const std::string& dir, const std::string& sample,
                                                  std::string* why);
// A report's body line: "body <tag> csg <id> volume <csg> <nx>".
struct History_body {
  unsigned tag = 0;
  int csg = 0;
  double csg_volume = 0, nx_volume = 0;
};
bool history_body_of(const std::string& line, History_body* body);
