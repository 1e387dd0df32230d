#pragma once
// How the store keeps a dimension's appended text (uf_drafting_appended.h),
// for the layer's other sources: one untagged object of kind
// "appended_text" per dimension that has any, removed with it.
//   links  the dimension
//   ints   per record its location and its number of rows, in the order set
//   text   every row, each ended by a line feed
#include <string>
#include <vector>

struct Nx_part;
struct Store;
struct Store_object;

struct Nx_appended_row {
  int location = 0;
  std::string text;
};

// The rows of a dimension's appended text, record by record (none when it
// has no appended text).
std::vector<Nx_appended_row> nx_appended_rows(const Nx_part& part, int dimension_local);
// The values of a stored appended text: 0, UF_ERR_WRONG_CLASS (its link is
// no dimension) or UF_ERR_BAD_VALUE.
int nx_check_appended_text(const Store& store, const Store_object& object);
