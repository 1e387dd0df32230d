#pragma once
// Makers of wireframe elements for the tests of the CATIA V4 model read,
// beside the model-file builder: named lines, circles and conics in the
// writer's layout (supporting plane, container, conic geometry), planes and
// axis systems, display states, and the shipped wireframe sample.
#include <array>
#include <string>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

using Vec3 = std::array<double, 3>;

// A line from a to b (parameters 0 and 1).
int add_named_line(Model_builder& b, const Vec3& a, const Vec3& e, const std::string& id);
// A conic of the writer's layout: plane origin o, axes x and y, values
// (e, g, h, size, theta, start, end).
int add_writer_conic(Model_builder& b, const Vec3& o, const Vec3& x, const Vec3& y,
                     const std::array<double, 7>& values, const std::string& id);
// A plane element (type 4) with its frame.
int add_plane(Model_builder& b, const Vec3& o, const Vec3& u, const Vec3& v, const std::string& id);
// An axis system (type 8): X, Y, Z and the origin.
int add_axis(Model_builder& b, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& o, const std::string& id);
// The attribute block of a 3D text item.
struct Text_attributes {
  int colour = 0;  // colour index, 0 none
  int size = 3;
  int thickness = 1;
  bool centred = false;
  bool shown = true;
  bool fixed = false;
  bool italic = false;
  std::string font = "CHR_DSUS";
  Vec3 base{1, 0, 0};
  Vec3 up{0, 1, 0};
};
// A point that carries a 3D text (a kind-4 text sub-record of the writer's
// layout), with or without the attribute block, optionally after a
// point-identifier block of its own kind-4 sub-record.
int add_text_point(Model_builder& b, const Vec3& at, const std::string& text, int angle,
                   const Text_attributes* attributes, bool identifier_block, const std::string& id);

// Display state of an element: layer, shown, colour index (0 none).
void set_display(Model_builder& b, int handle, int layer, bool shown, int colour);

// The shipped sample tests/data/catia4/wireframe.model (and its MVS twin):
// points, lines, circles, an ellipse, a plane and an axis system on a few
// layers, one hidden point and a few coloured elements.
Model_builder wireframe_sample(Form form);

}  // namespace c4test
