#pragma once
// The CATIA V4 read leg of the translator programs: the input test and
// model open, and the model read into the GCO block.
#include "frame/sequence/legs.h"

class Catia4_input : public Input_leg {
 public:
  // The kind of detect_catia_file_type (-1 model, 1 assembly, 2 session),
  // or 0 when the file cannot be read.
  int test(const std::string& input) override;
  // Opens a model and prints its title; assemblies and sessions open their
  // models as they read them.
  bool open(const std::string& input, int kind, std::string& read_input) override;
  // The models of an assembly or a session, found as its read finds them
  // (the product structure walked with every channel off, no model read).
  void keep_files_read(const std::string& input) override;
};

class Catia4_read : public Read_leg {
 public:
  // An assembly or session with its models, or get_cat_gco then the end of
  // the model read; non-zero when nothing was read.
  int read(const std::string& input, int kind, GCO_block_struct& block) override;
};
