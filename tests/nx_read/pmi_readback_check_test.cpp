// The check the NX writer makes of a model-realm dimension it has just
// made, read back through the reader's own drafting-object read: the
// recorded PMI length and centre against the object's.
#include <string>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/ann_segments.h"
#include "nx/read/pmi/annotation_text.h"
#include "nx/read/pmi/drafting_aid_readers.h"
#include "nx/read/pmi/drafting_aid_stroke.h"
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
};

TEST_F(Pmi_readback_check, RecordedLengthAgainstTheMadeObject) {
  struct Case {
    double recorded;
    bool differs;
  } cases[] = {{10.0, false}, {12.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    Test_block b;
    b.add(GCO_DESIGN);
    DIMENSION2* d = create_dimension2(1);
    d->associative = 'n';
    add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("10", 1)}, {0, 0, 0}));
    add_dim2_line(d, 0, {0, 0}, {10, 0});
    const int id = b.add(GCO_DIMENSION2, d);
    b.add_reals(id, 201002021, "PMI_POLYLINE_LEN", {c.recorded});
    b.add_reals(id, 201002022, "PMI_POLYLINE_COG", {5, 0, 0});
    const std::string before = progress_text();
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create_3d_non_assoc_dimension2_ug(b.slots(), b.count(), id, -1, tag), 0);
    const std::string said = progress_text().substr(before.size());
    EXPECT_EQ(said.find("ERROR: reading created PMI ent"), std::string::npos) << said;
    EXPECT_NE(said.find("PMI Validation Properties"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERROR: Original PMI graphics length differs from newly created") != std::string::npos,
              c.differs)
        << said;
  }
}

}  // namespace
