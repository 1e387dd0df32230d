// The check the NX writer makes of a model-realm dimension it has just
// made, read back through the reader's own drafting-object read: the
// recorded PMI length and centre against the object's.
#include <string>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/writer/drafting/objects/pmi_3d_dimensions_ug.h"
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

class Pmi_readback_check : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    progress_switches.errors = 1;
    install_annotation_text_reader();
    install_annotation_segment_readers();
    install_drafting_aid_readers();
    set_pmi_readback_ug(RD_drafting_aid2_stroke_UG);
    run_settings.pmi_attr = 1;
  }
  void TearDown() override {
    set_pmi_readback_ug(nullptr);
    Nx_read_test::TearDown();
  }
  // The output of one made dimension whose recorded length is `recorded`.
  std::string make_one(double recorded) {
    Test_block b;
    b.add(GCO_DESIGN);
    DIMENSION2* d = create_dimension2(1);
    d->associative = 'n';
    add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("10", 1)}, {0, 0, 0}));
    add_dim2_line(d, 0, {0, 0}, {10, 0});
    const int id = b.add(GCO_DIMENSION2, d);
    b.add_reals(id, 201002021, "PMI_POLYLINE_LEN", {recorded});
    b.add_reals(id, 201002022, "PMI_POLYLINE_COG", {5, 0, 0});
    const std::string before = progress_text();
    tag_t tag = NULL_TAG;
    EXPECT_EQ(create_3d_non_assoc_dimension2_ug(b.slots(), b.count(), id, -1, tag), 0);
    return progress_text().substr(before.size());
  }
};

TEST_F(Pmi_readback_check, RecordedLengthAgainstTheMadeObject) {
  // The object's own length (its text's strokes included) is learnt from a
  // first run, then recorded as it is and a hundredth longer.
  const std::string first = make_one(1.0);
  EXPECT_EQ(first.find("ERROR: reading created PMI ent"), std::string::npos) << first;
  EXPECT_NE(first.find("PMI Validation Properties"), std::string::npos) << first;
  const std::string key = "New (";
  const std::size_t at = first.find(key, first.find("PMI graphics length, Original"));
  ASSERT_NE(at, std::string::npos) << first;
  const double length = std::stod(first.substr(at + key.size()));
  ASSERT_GT(length, 10.0 - 1e-6);
  struct Case {
    double recorded;
    bool differs;
  } cases[] = {{length, false}, {length * 1.01, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    const std::string said = make_one(c.recorded);
    EXPECT_NE(said.find("PMI Validation Properties"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERROR: Original PMI graphics length differs from newly created") != std::string::npos,
              c.differs)
        << said;
  }
}

}  // namespace
