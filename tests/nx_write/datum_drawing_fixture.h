#pragma once
// A drawing with member views written into a new NX part by the drawing
// writers, for the tests of the datum objects of writer-made dimensions:
// the GCO block (a DESIGN, the DRAWING "sheet1" from (0, 0) to (420, 297)
// and the VIEWs the test adds) and the NX drawing and member views made
// from it, each slot's tg_id its NX object.

#include <array>
#include <string>

#include "gco/records/dimension2.h"
#include "tests/nx_write/nx_write_fixture.h"

struct Datum_view_spec {
  const char* name = "front";
  int number = 1;
  Gco_extents2d extents{{10, 10}, {190, 140}};
  Gco_xy scale{1, 1};
  Gco_xy origin{100, 75};
  std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class Datum_drawing_test : public Nx_write_test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A VIEW of the drawing: its gco id.
  int add_view(const Datum_view_spec& spec);
  // The NX part, the drawing and its member views: true when all were made.
  bool make_nx();
  // A DIMENSION2 on the drawing: its gco id (the record owned by the block).
  int add_dimension(DIMENSION2* dim, int he_id = -2);
  // A slot of the drawing realm (or model realm) with the record.
  int add_on_drawing(int type, void* record, int he_id = -2);

  // The model coordinates of an NX point.
  static std::array<double, 3> point_of(tag_t point);
  static std::string name_of(tag_t object);
  // Blanked, named "ENT<tag>" and marked with the VX_BLANKED attribute.
  static bool blanked_datum(tag_t object);

  Test_block b;
  int drawing = -1;
  tag_t part = NULL_TAG;
  static constexpr int kDrawingNumber = 500;
};

// A DIMENSION2 datum item.
Gco_dim_datum* dim_datum(int he_id, int picture, int type, int dim_point);
void add_dim_datum(DIMENSION2* dim, int he_id, int picture, int type, int dim_point);
// The bits of a 32-bit float as an int (a datum's dim_point or picture).
int float_bits_of(float value);
