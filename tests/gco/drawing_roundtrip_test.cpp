// Round trips through the .gco file of every dimension, drawing, view, text
// and hatch record type, in both forms, and the changes that loading makes
// to some of them.

#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_records.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {

// One row of a table: `build` fills a block that is written and loaded, and `change` turns that
// block into what the load is expected to give. A null `change` expects the loaded block to equal
// the one written.
struct Round_trip_case {
  const char* name;
  Block_build build;
  Block_change change;  // what loading changes; null for an equal block
};

// Both forms of a case go through the same file path, one after the other. The trace names the
// case but not the form, so a failure message alone may not tell which form broke.
void run(const std::vector<Round_trip_case>& cases, const std::string& path) {
  for (const Round_trip_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) expect_round_trip(c.build, c.change, form, path);
  }
}

// A block of one record of `type`, made by `make`.
template <class F>
Block_build one(int type, F make) {
  // Both values are captured by copy, so the builder stays usable after `one` returns. `make` runs
  // inside the builder, which gives every call a new record instead of adding one record to two
  // blocks.
  return [type, make](Test_block& b) { b.add(type, make()); };
}

}  // namespace

class DrawingRoundTripTest : public Gcv_test {};

TEST_F(DrawingRoundTripTest, EveryTypeLoadsBackEqual) {
  const std::vector<Round_trip_case> cases = {
      {"a drawing with a view, a text and a DIMENSION2 in view space", add_drawing_fixture,
       nullptr},
      {"drawing", one(GCO_DRAWING, build_drawing), nullptr},
      {"default drawing", one(GCO_DRAWING, [] { return create_drawing(-1); }), nullptr},
      {"view", one(GCO_VIEW, build_view), nullptr},
      {"espace", one(GCO_ESPACE, build_espace), nullptr},
      {"default espace", one(GCO_ESPACE, [] { return create_espace(-1); }), nullptr},
      {"3d view", one(GCO_VIEW_3D, build_view_3d), nullptr},
      {"default 3d view", one(GCO_VIEW_3D, [] { return create_view_3d(-1); }), nullptr},
      {"text", one(GCO_TEXT, [] { return build_text("M10 x 1.5", "THRU"); }), nullptr},
      {"default text", one(GCO_TEXT, [] { return create_text(-1); }), nullptr},
      {"hatch", one(GCO_X_HATCH, build_xhatch), nullptr},
      {"empty hatch", one(GCO_X_HATCH, [] { return create_xhatch(0); }), nullptr},
      {"dimension", one(GCO_DIMENSION, build_dimension), nullptr},
      {"default dimension", one(GCO_DIMENSION, [] { return create_dimension(-1, 3); }), nullptr},
      {"dimension2", one(GCO_DIMENSION2, build_dimension2), nullptr},
      {"dimension2 of every create mode",
       [](Test_block& b) {
         // These are the modes that take no further arguments. The four records share one block,
         // so the load also has to keep them apart and in order.
         for (int mode : {0, 1, -1, -2}) b.add(GCO_DIMENSION2, create_dimension2(mode));
       },
       nullptr},
  };
  run(cases, temp_path("drawing.gco"));
}

TEST_F(DrawingRoundTripTest, WhatLoadingChanges) {
  const std::vector<Round_trip_case> cases = {
      {"a view without display parameters loads with parameters not given",
       one(GCO_VIEW, [] { return create_view(-1); }),
       [](Test_block& b) {
         VIEW* v = static_cast<VIEW*>(b[0].entity);
         // The expected view needs a parameter block of its own. The assignment below fills all
         // thirteen fields: -1 for the integers and 0.0 for the two line widths.
         v->parms = static_cast<Gco_view_parms*>(gco_malloc(sizeof(Gco_view_parms)));
         *v->parms = {-1, -1, -1, -1, 0.0, -1, -1, -1, -1, 0.0, -1, -1, -1};
       }},
      {"records without a name load with an empty one",
       [](Test_block& b) {
         // Mode 0 leaves the name null. The order of these adds matters, because the change below
         // finds the records by index: drawing 0, view 1, espace 2.
         b.add(GCO_DRAWING, create_drawing(0));
         b.add(GCO_VIEW, create_view(0));
         b.add(GCO_ESPACE, create_espace(0));
       },
       [](Test_block& b) {
         static_cast<DRAWING*>(b[0].entity)->name = gco_strdup("");
         // The view differs in two ways: besides the empty name, it gains the "not given"
         // parameters of the first case, since mode 0 sets none either.
         VIEW* v = static_cast<VIEW*>(b[1].entity);
         v->name = gco_strdup("");
         v->parms = static_cast<Gco_view_parms*>(gco_malloc(sizeof(Gco_view_parms)));
         *v->parms = {-1, -1, -1, -1, 0.0, -1, -1, -1, -1, 0.0, -1, -1, -1};
         static_cast<ESPACE*>(b[2].entity)->name = gco_strdup("");
       }},
      {"text lines that were never installed load empty",
       one(GCO_TEXT,
           [] {
             // The text asks for two lines but no strings are installed. After loading, `string`
             // is expected to be an array of two zeroed entries.
             return create_text(TEXT_MODE_VALUES, 2, 0.0, 0.0, 0.0, 'l', 'b', 'y', 'n', 1.0, 1.0,
                                0.0, 1.0, 0.0, 1.0, 0.0, 0, "");
           }),
       [](Test_block& b) {
         Gco_char_block* t = static_cast<Gco_char_block*>(b[0].entity);
         t->string = static_cast<Gco_char_string*>(gco_calloc(2, sizeof(Gco_char_string)));
       }},
  };
  run(cases, temp_path("changes.gco"));
}
