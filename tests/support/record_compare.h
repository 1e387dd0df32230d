#pragma once
// Field-by-field comparison of GCO blocks and records, for the round trips
// through the .gco file.  Doubles and floats are compared bit for bit, texts
// by their characters (a null text differs from an empty one).
//
// Each record family adds a compare function for its types (in a file of
// its own) and its cases in compare_records, under its own markers.

#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// The differences found so far, each named by its place ("slot 3
// header.layer_number: 0 != 5").
class Differences {
 public:
  // Names the place of the fields compared next.
  void set_place(const std::string& place) { place_ = place; }
  // Doubles within `relative` x (1 + their size) of each other count as
  // equal (0, the default: bit for bit), for values that went through a
  // file form and back.
  void set_tolerance(double relative) { tolerance_ = relative; }
  const std::string& place() const { return place_; }

  void add(const std::string& what) { list_.push_back(place_ + what); }
  void number(const char* name, long long a, long long b);
  void real(const char* name, double a, double b);
  void single(const char* name, float a, float b);
  void text(const char* name, const char* a, const char* b);
  void ints(const char* name, const int* a, const int* b, int n);
  void reals(const char* name, const double* a, const double* b, int n);
  // Both present or both missing; true when both are present.
  bool both(const char* name, const void* a, const void* b);

  bool empty() const { return list_.empty(); }
  const std::vector<std::string>& list() const { return list_; }
  std::string joined() const;

 private:
  std::string place_;
  std::vector<std::string> list_;
  double tolerance_ = 0;
};

// Every slot of two blocks: ids, header, relations, attributes and record.
// num_ents must match; n_alloc and read_leg are not compared.
void compare_blocks(const GCO_block_struct& a, const GCO_block_struct& b, Differences& out);

// Two records of the same type (both present).  A type without a compare
// function is reported as a difference.
void compare_records(int type, const void* a, const void* b, Differences& out);

// ---- compare functions of the record families ----------------------------
// -- curve and surface records --
// (curve_compare.cpp) Every field of the record and its sub-records; the
// derived data (caches) only by presence.
void compare_point(const void* a, const void* b, Differences& out);
void compare_conic(const void* a, const void* b, Differences& out);
void compare_string(const void* a, const void* b, Differences& out);
void compare_pcurve(const void* a, const void* b, Differences& out);
void compare_psurface(const void* a, const void* b, Differences& out);
void compare_generator(const void* a, const void* b, Differences& out);
void compare_tcylinder(const void* a, const void* b, Differences& out);
void compare_srevolution(const void* a, const void* b, Differences& out);
void compare_rsurface(const void* a, const void* b, Differences& out);
void compare_plane(const void* a, const void* b, Differences& out);
void compare_cst(const void* a, const void* b, Differences& out);
void compare_comp_crv(const void* a, const void* b, Differences& out);

// -- product structure records --
void compare_design(const void* a, const void* b, Differences& out);
void compare_detail(const void* a, const void* b, Differences& out);  // also GROUP
void compare_ditto(const void* a, const void* b, Differences& out);

// -- topology, solid and sketch records --
void compare_vertex(const void* a, const void* b, Differences& out);
void compare_edge(const void* a, const void* b, Differences& out);
void compare_face(const void* a, const void* b, Differences& out);
void compare_brep(const void* a, const void* b, Differences& out);  // also OPENSOL
void compare_fsol(const void* a, const void* b, Differences& out);
void compare_fsol2(const void* a, const void* b, Differences& out);
void compare_cylinder(const void* a, const void* b, Differences& out);  // also SPHERE
void compare_cone(const void* a, const void* b, Differences& out);
void compare_torus(const void* a, const void* b, Differences& out);
void compare_csol(const void* a, const void* b, Differences& out);
void compare_sketch(const void* a, const void* b, Differences& out);
void compare_constraint(const void* a, const void* b, Differences& out);
void compare_expression(const void* a, const void* b, Differences& out);

// -- primitive solid and feature records --
void compare_psol(const void* a, const void* b, Differences& out);

// -- dimension, drawing, text and hatch records --
void compare_text(const void* a, const void* b, Differences& out);
void compare_dimension(const void* a, const void* b, Differences& out);
void compare_drawing(const void* a, const void* b, Differences& out);
void compare_view(const void* a, const void* b, Differences& out);
void compare_espace(const void* a, const void* b, Differences& out);
void compare_dimension2(const void* a, const void* b, Differences& out);
void compare_xhatch(const void* a, const void* b, Differences& out);
void compare_view_3d(const void* a, const void* b, Differences& out);
