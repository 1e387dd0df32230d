#pragma once
// The files the inspector's tests look into, made by the model builders of
// tests/support: an AIX model and its MVS twin with sets, layers, routed
// elements, pointer lists and sub-records for every dump format; an export
// file of two models; a session file; a model of solid histories; the two
// models whose user release says the suite's writer made them.
#include <string>
#include <vector>

namespace inspect_test {

struct Fixture_file {
  std::string name;
  std::vector<unsigned char> bytes;
};

// Every fixture by file name.
std::vector<Fixture_file> fixture_files();
// Writes them, and the shipped wireframe samples, into the folder.
void write_fixtures(const std::string& dir);

// Element addresses the tests name.
struct Fixture_addresses {
  long point;          // the first point of inspect.model
  long net;            // its element of 24 pointers
  long formats;        // its element of the format sub-records
  long formats_data;   // that element's data record
  long smart_solid;    // the smart solid of history.model
  long smart_history;  // its first history element
  long plain_solid;    // a solid that is not smart
};
Fixture_addresses fixture_addresses();

}  // namespace inspect_test
