#pragma once
// The solid processing summary: how many B-rep, CSG and open solids a
// write leg processed and which of them failed.  The write legs that build
// solids append their results; print_solid_summary writes them on the info
// channel (and in the XML form as elements straight into the progress
// file).  A parent that runs the GCO to Parasolid program reads the table
// back from the child's progress file by character position: the layout is
// an interface.

#include <deque>
#include <string>
#include <vector>

struct Brep_solid_result {
  int success;  // 0 failed
  int gco_id;
  int faces_ok;
  int faces_failed;
  int he_id = -1;  // the solid's id in the source system
};

struct Csg_solid_result {
  int success;
  int gco_id;
  std::string name;
  int fillets_ok;
  int fillets_failed;
  int fillets_problem;
  int chamfers_ok;
  int chamfers_failed;
  int chamfers_problem;
  int he_id = -1;  // the solid's id in the source system
};

struct Solid_results {
  std::deque<Brep_solid_result> breps;  // newest first
  std::vector<Csg_solid_result> csgs;   // in processing order
  int open_solids = 0;
  int open_faces_ok = 0;
  int open_faces_failed = 0;
};

// Process-wide, empty at start.
extern Solid_results solid_results;

void add_brep_solid_result(const Brep_solid_result& result);
void add_csg_solid_result(const Csg_solid_result& result);
void add_open_solid_result(int faces_ok, int faces_failed);
void clear_solid_results();

// The name of a CSG solid as the tables show it: a name of 9 characters or
// more as its first 8 and "."; an empty one as "-".
std::string csg_shown_name(const std::string& name);

// Writes the summary; nothing at all when no solid of any kind was
// processed.
void print_solid_summary();
