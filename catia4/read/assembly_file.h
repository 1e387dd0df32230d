#pragma once
// The layout of a CATIA V4 assembly file ("CATMPMAss"): the header lengths,
// the block table and the entity records of the structure area, read into
// one part record per part occurrence.  Every length and offset taken from
// the file is checked against the file before it is used.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct Assembly_layout {
  long size = 0;      // file size
  long S = 0;         // L1 + L2 + L3
  long E = 0;         // end of the structure area, start of the block table
  std::string code;   // the file's own code (L1 characters at 56)
  std::vector<std::pair<uint32_t, long>> table;  // key, offset
  // The offset of each key: its first entry in the table.
  std::unordered_map<uint32_t, long> offsets;
};

struct Assembly_part {
  std::string location;
  std::string code;           // empty: a model file
  std::string product_name;
  std::string instance_name;
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // matrix by rows, translation
};

// Reads the header and the block table; 0, or -1 with a message on the
// error channel when a length or offset does not fit the file.
int read_assembly_layout(const std::vector<unsigned char>& file, const char* path, Assembly_layout& layout);

// The part records of the structure area; status 0, or the status of the
// last occurrence (-10 an occurrence without an external location).  A
// structure with no occurrence but a "shape_representation" gives a single
// part without code, instance name or transformation.
std::vector<Assembly_part> parse_assembly_structure(const Assembly_layout& layout,
                                                    const std::vector<unsigned char>& file, int& status);

// A real of a list item (a marker byte and an 8-byte real in the model's
// form).
double read_assembly_float(const unsigned char* field);

// The name of the product that a product definition's formation refers to:
// 0 with the name; -1 no record for the reference; -2 the record is not a
// "product_definition_formation_with_specified_source"; -3 it refers to
// nothing; -4 that is not a "product"; -5 the product has no name.
int get_product_name(const Assembly_layout& layout, const std::vector<unsigned char>& file,
                     uint32_t reference, std::string& name);

// The placement of a part: the scale is the length of the first row, the
// matrix the nine values divided by it, the translation the last three.  A
// first row of length 0 is placed unscaled (scale 1, matrix as given) with
// a warning.
void assembly_placement(const Assembly_part& part, double& scale, double matrix[9], double translation[3]);
