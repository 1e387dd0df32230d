#pragma once
// What a harness node takes from a product that it links as geometry (a
// segment's support, a single connector): the product's names, its
// description, its absolute position and the name of its ".jt" file.
#include <string>

#include "catia5/options/read_args.h"
#include "platform/caa/core/caa_base.h"

struct Elec_product_geometry {
  std::string part_number;
  std::string instance;
  // The reference's description, or a single blank when it has none.
  std::string description = " ";
  // The absolute position's 12 coefficients; the identity where the
  // product cannot be placed.
  double coefficients[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The part number made a file name with ".jt" by the run's sanitiser;
  // empty for an empty part number, which names no file (the sanitiser
  // would take the run's output name, slot 131, for it and rewrite that).
  std::string file;
};

// False (nothing filled) when the object is no product.
bool elec_product_geometry(catia5_read_args& args, const CATBaseUnknown_var& object, Elec_product_geometry& out);
