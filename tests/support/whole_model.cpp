// The whole model: one record of every writable type, with everything a
// slot can carry besides its record.
#include "tests/support/whole_model.h"

#include <string>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/feature_samples.h"
#include "tests/support/topology_records.h"

namespace {

// Attributes of every value type, a view mask and relations on slot `id`;
// `seed` makes the values of each slot its own.
void dress_slot(Test_block& b, int id, int seed) {
  // The text grows with the seed and its letter cycles through the alphabet: seed 27 gives 327
  // times 'b'.
  const std::string long_text(300 + seed, static_cast<char>('a' + seed % 26));
  const std::string long_name = "A NAME LONGER THAN SEVENTY-NINE CHARACTERS IS CUT TO SEVENTY-NINE OF "
                                "THEM WHEN IT IS STORED";
  // The 6 is the number of attributes, and the number after each type letter is how many values
  // follow it; both must be kept in step with the list. The values include the largest 32-bit int,
  // the smallest 16-bit one and an empty text.
  EXPECT_EQ(add_and_free_attributes(
                b.slots(), id,
                create_attributes(1900, 6,                                           //
                                  2001, 'u', "CHAR", 'c', 2, 'x', static_cast<char>('A' + seed % 26),
                                  2002, 'u', "DOUBLE", 'd', 3, 0.1 * seed, -1e300, 2.5,
                                  2003, 'k', "FLOAT", 'f', 2, 1.25, -0.5 * seed,
                                  2004, 'u', "INT", 'i', 2, -seed, 2147483647,
                                  2005, 'u', "SHORT", 's', 2, 7 * seed, -32768,
                                  2006, 'u', long_name.c_str(), 't', 2, long_text.c_str(), "")),
            0);
  // The remainders keep the values in a small range, so slots far apart repeat them: seed 27 gives
  // 21 and {6, 3}.
  b.add_view_mask(id, 20 + seed % 13, {seed % 7, 3});
  b.set_relations(id, {{'p', 3, seed}, {'c', 4, seed + 1}, {'x', 99, -1}});
}

}  // namespace

void fill_whole_model(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "whole model", 'a', 1000, 2000, 25.4));
  for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) b.add(c.type, c.record);
  b.add(GCO_DETAIL, create_detail(2700, 2, (const int[]){1, 2}));
  b.add(GCO_GROUP, create_detail(2701, 1, (const int[]){3}));
  const double placement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  // The detail and the group were added last, so count() - 2 is the slot of the detail. Adding
  // anything between them and this line would shift it.
  b.add(GCO_DITTO, create_ditto(2710, b.count() - 2, 2.0, placement));
  for (const topology_fixtures::Sample& s : topology_fixtures::samples()) b.add(s.type, s.make());
  // Not every number need have a sample: where sample_psol gives null, no slot is made.
  for (int prim_type = 1; prim_type <= 31; ++prim_type)
    if (PRIMSOL* psol = sample_psol(prim_type)) b.add(GCO_PRIMSOL, psol);
  b.add(GCO_DRAWING, build_drawing());
  b.add(GCO_VIEW, build_view());
  b.add(GCO_ESPACE, build_espace());
  b.add(GCO_VIEW_3D, build_view_3d());
  const std::string long_line(400, 'T');
  b.add(GCO_TEXT, build_text("first line", long_line.c_str()));
  b.add(GCO_X_HATCH, build_xhatch());
  b.add(GCO_DIMENSION, build_dimension());
  b.add(GCO_DIMENSION2, build_dimension2());
  // Runs after all records are in, so that each slot gets its attributes. It starts at 1, leaving
  // the DESIGN slot 0 undressed, and the id doubles as the seed.
  for (int id = 1; id < b.count(); ++id) dress_slot(b, id, id);
  b.fold_references();
}

void whole_model_load_changes(Test_block& b) {
  for (int id = 0; id < b.count(); ++id) {
    HEntity_definition& slot = b[id];
    if (!slot.header || !slot.entity) continue;
    if (slot.header->entity_type == GCO_FACE) {
      // A face with only some of its edge curves is written without them.
      FACE* face = static_cast<FACE*>(slot.entity);
      int total = 0;
      for (int d = 0; d < face->ndom; ++d) total += face->nedges[d];
      // One missing curve makes this false. For the sample with 3 curves on 4 uses it turns false
      // at the last use, and the loop below then frees the other three. A complete face is left
      // alone, and one without uses has nothing to free.
      bool all = total > 0;
      for (int k = 0; k < total; ++k) all = all && face->edgecurve[k];
      for (int k = 0; !all && k < total; ++k)
        if (face->edgecurve[k]) free_pcurve(&face->edgecurve[k]);
    } else if (slot.header->entity_type == GCO_EXPRESSION) {
      // A null text loads as an empty one.
      EXPRESSION* e = static_cast<EXPRESSION*>(slot.entity);
      // The text comes from gco_strdup because the record owns it; a literal could not be freed
      // with the record.
      if (!e->expression) e->expression = gco_strdup("");
    }
  }
}
