#pragma once
// Builds CATIA V4 assembly files ("CATMPMAss") for the tests: the header
// lengths, the structure area's records and the block table, with part
// occurrences whose external locations name model files or further
// assemblies.
#include <cstdint>
#include <string>
#include <vector>

class Catia4_assembly_builder {
 public:
  // code: the file's own code (what a referring part must name).
  explicit Catia4_assembly_builder(std::string code = "ASM0");

  // A part occurrence: product name, instance name, the reals of its
  // transformation (12 for a full placement) and its external location
  // (code empty: a model file).
  void add_part(const std::string& product, const std::string& instance, const std::vector<double>& reals,
                const std::string& location, const std::string& code = "");
  // A file of one part: a "product" and a "shape_representation" whose
  // external location is the model.
  void single_part(const std::string& product, const std::string& location);

  // Low-level pieces for hostile files: a record of raw argument bytes
  // (its key), and tokens.
  uint32_t record(const std::string& entity, const std::vector<unsigned char>& args);
  static std::vector<unsigned char> ref(uint32_t key);
  static std::vector<unsigned char> text(const std::string& s);
  static std::vector<unsigned char> reals(const std::vector<double>& values, bool ibm = false);

  // The name of a part's "product" record: 0 the string right after the
  // record's name (its length 4 bytes after the name's end), 1 one marker
  // byte before it (the length 17 bytes after the record's start).
  void set_product_layout(int layout) { product_layout_ = layout; }
  // Reals of the transformations as IBM hexadecimal doubles (MVS form).
  void set_ibm_reals(bool on) { ibm_reals_ = on; }

  std::vector<unsigned char> bytes() const;
  bool write(const std::string& path) const;

 private:
  std::string code_;
  std::vector<unsigned char> area_;  // the structure area after its first 117 - 56 bytes
  std::vector<std::pair<uint32_t, long>> table_;  // key, offset in the area
  uint32_t next_key_ = 1;
  int product_layout_ = 0;
  bool ibm_reals_ = false;
};
