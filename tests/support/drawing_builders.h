#pragma once
// Test-only builders of the dimension, drawing, view, text and hatch
// records, each with every part filled with distinct values, and the shared
// fixture of a drawing with a view, a text and a DIMENSION2 in view space.

#include "gco/model/gco_block.h"
#include "gco/records/drawing_records.h"
#include <functional>
#include <string>

#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

// The fixture of the annotation and drawing record tests: what a dump
// writes on the info channel.
class Annotation_test : public Gcv_test {
 protected:
  std::string dump(const std::function<void()>& print);
};

// Records with every field set to a distinct value.
DRAWING* build_drawing();
VIEW* build_view();  // with display parameters and a negative layer count
ESPACE* build_espace();
VIEW_3D* build_view_3d();
Gco_char_block* build_text(const char* line1, const char* line2);
X_HATCH* build_xhatch();
DIMENSION* build_dimension();
// A GD&T-like annotation with an appearance holding both value formats,
// two values with dual tolerances, a text of two sub-texts (one without a
// string) with frames and scores, graphics of every form, two terminator
// symbols and two datums.
DIMENSION2* build_dimension2();

// Releases a VIEW_3D record through the free dispatch and nulls it.
void release_view_3d(VIEW_3D** record);

// The gco ids and numbers of the shared drawing fixture.
struct Drawing_fixture_ids {
  static constexpr int drawing = 0;
  static constexpr int view = 1;
  static constexpr int text = 2;
  static constexpr int dimension2 = 3;
  static constexpr int count = 4;
  static constexpr int drawing_number = 7;
  static constexpr int view_number = 3;
  static constexpr int drawing_he_id = 70;
  static constexpr int view_he_id = 30;
};

// Appends the fixture to an empty block: slot 0 a DRAWING listing the view,
// slot 1 its VIEW (in the drawing's space), slot 2 a TEXT and slot 3 a
// DIMENSION2, both in the view's space (realm 'v', realm_id the view's
// number).  The block owns them all.
void add_drawing_fixture(Test_block& block);
