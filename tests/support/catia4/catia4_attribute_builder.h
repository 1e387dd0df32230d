#pragma once
// CATIA V4 user attributes for the model builder: the attribute table (the
// four definition lists and the comment blocks of discrete definitions) in
// a project element's record or in a project site file, and the attribute
// value sub-records of elements (kinds 52 to 55).
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

struct Attribute_definition {
  int number = 0;
  std::string ident;
  std::string value;               // value text (numeric: the comment)
  std::vector<std::string> lines;  // discrete: comment lines
  std::string unit;                // numeric
  std::string added_by = "TESTER";
  int line_count = -1;  // discrete: stored count (-1: the number of lines)
};

struct Attribute_definitions {
  std::vector<Attribute_definition> discrete, numeric, alphanumeric, binary;
};

// The table as stored.
Payload attribute_table(const Attribute_definitions& table);
// The project element (reader type -113) holding the table in its kind-280
// sub-record after 128 bytes; added last to the master work space's group,
// so that the work space's word 6 designates it.  Its handle.
int add_project_element(Model_builder& model, const Attribute_definitions& table);
// A project site file: 440 bytes, then the table.
std::vector<unsigned char> attribute_site_file(const Attribute_definitions& table, Form form);

// A numeric value of an element; none 1: both halves 0, 2: both -1.
struct Numeric_value {
  int number;
  double value;
  int none = 0;
};
Sub_record discrete_values(const std::vector<int>& numbers);
Sub_record numeric_values(const std::vector<Numeric_value>& values);
Sub_record alphanumeric_values(const std::vector<std::pair<int, std::string>>& values);
Sub_record binary_values(const std::vector<int>& numbers);

}  // namespace c4test
