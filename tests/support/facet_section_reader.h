#pragma once
// A reader of the facet section of a .gco file for the tests, on the
// stream's own get routines: the slots are read and dropped, then the
// section's text, version, count and every facet surface are taken as
// they stand.  The records of the facetting compare against it through
// section_record_of.

#include <string>
#include <vector>

#include "gco/records/facet_surfaces.h"

namespace gco_test {

struct Section_facet {
  double normal[3] = {0, 0, 0};
  std::vector<std::vector<int>> loops;
  int owner = 0;
  bool has_vertex_normals = false;
  std::vector<double> vertex_normals;  // three per index of the loops
  friend bool operator==(const Section_facet&, const Section_facet&) = default;
};

struct Section_record {
  std::vector<double> points;  // x, y, z per point
  std::vector<double> uv;      // u, v per point
  std::vector<Section_facet> facets;
  int npoints() const { return static_cast<int>(points.size() / 3); }
  friend bool operator==(const Section_record&, const Section_record&) = default;
};

struct Facet_section {
  bool present = false;  // the file goes on after its last slot
  std::string text;      // the section's opening text
  int version = 0;
  std::vector<Section_record> records;
};

// Reads the file's facet section into `out`.  True when the file reads to
// its end: without a section (present false) or with a whole one and
// nothing after it; false with the reason in *why.
bool read_facet_section(const std::string& path, Facet_section& out, std::string* why);

// The record as the section writes it (an empty record for null).
Section_record section_record_of(const ogl_fsurf* record);

}  // namespace gco_test
