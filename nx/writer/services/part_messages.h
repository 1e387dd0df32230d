#pragma once
// The closing pieces of the NX write leg: the Part Processing Summary of
// the sub-parts written for details, the end-of-write messages of a part,
// and the isometric, centred work view.

#include <string>
#include <vector>

// One sub-part of the summary: the dittos that place it (at least one),
// its detail, its state (0 "New", 1 "Old"), its part file and the
// component name of each ditto.
struct Nx_subpart_entry {
  std::vector<int> dittos;
  int detail = 0;
  int state = 0;
  std::string part_file;
  std::vector<std::string> components;
  double scale = 1;  // the accumulated scale the detail is written at
  int mirror = 1;    // -1: written point-reflected (a mirrored placement)
};
// The summary's list; the sub-part writer fills it.
extern std::vector<Nx_subpart_entry> nx_subpart_list;

void print_part_summary();
void end_of_write_messages(const char* output, int entities_created, int failing_result, int last_status,
                           int error_count);
// 0, or the NX status of the first failing step.
int set_iso_work_view();
