// Offset and close nodes of solid histories, in both model forms: the
// surface, face or skin they stand on read, tidied and placed, the offsets
// under a mirror, the PRIMSOL on the base, and the bases they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/solids/csg_primitive.h"
#include "catia4/decode/solids/surface_primitives.h"
#include "catia4/file/numbers.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Node codes of the offset and close nodes.
constexpr int kOffsetCode = 12, kCloseCode = 18;

// Nine numbers for the directions, then the shift. The sheet's corner (10, 10, 1) goes to z = 101
// under this placement and to z = 99 under the mirrored one.
const std::vector<double> kRaised = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};
// z turned over, then raised by 100.
const std::vector<double> kMirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Packs a placement as sub-record 2, one 8-byte number after another. The matrices passed in have
// 12 numbers.
c4test::Sub_record placement(const std::vector<double>& m) {
  c4test::Payload p;
  for (double v : m) p.f64(v);
  return c4test::Sub_record{2, p};
}

// A slightly warped sheet of one patch: corners (0,0,0), (10,0,0), (0,10,0)
// and (10,10,1).
int add_sheet(Model_builder& m, Form form) {
  // Coefficients run 1, s, t, st, giving x = 10s, y = 10t and z = st. The st term alone lifts the
  // fourth corner and keeps the sheet from being a plane.
  c4test::Power_patch p;
  p.cu = p.cv = 2;
  p.x = {0, 10, 0, 0};
  p.y = {0, 0, 10, 0};
  p.z = {0, 0, 0, 1};
  // The global form switch is on only while the record is built.
  set_model_form_mvs(form == Form::mvs ? 1 : 0);
  const int e = c4test::add_polynomial_surface(m, c4test::surface_record(form, 1, 1, {p}), "*SUR");
  set_model_form_mvs(0);
  return e;
}

// Counts occurrences, overlapping ones included, since the search resumes one character after each
// hit. The callers pass fixed, non-empty texts.
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs each test in both model forms and holds the state a read works on: the block, the number of
// slots in use and the map from elements to slots. A test first adds its elements to a builder,
// then calls open, and only then asks for data pointers and reads.
class Surface_primitive_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  // Puts back the global settings that tests change. GoogleTest runs this after a failed ASSERT
  // too, so a test that stops early does not pass its settings on. The base class is torn down
  // last.
  void TearDown() override {
    release();
    free_colour_table();
    run_settings.catia4_reader.prim_surf = 0;
    run_settings.debug_level = 0;
    progress_switches.debug = debug_switch_;
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // Reads advance count_, while open sets num_ents, so the larger of the two is passed on to cover
  // the slots in use. Clearing count_ makes a second call start from nothing.
  void release() {
    c4test::restart_model_read(block_, std::max(block_.num_ents, count_));
    count_ = 0;
  }
  // A node of the code pointing at `target`, with its record and
  // placement; the model opened with one slot in use.  The node's handle.
  int add_node(Model_builder& m, int code, int target, const c4test::Payload& record,
               const std::vector<double>& trasfc = kRaised) {
    // The node's code is stored as the element's subtype. Its name is sub-record 1, its placement
    // 2 and its offset or close record 14; the base it stands on is reached through the link.
    c4test::Element node;
    node.type = 17;
    node.subtype = code;
    node.colour = 2;
    node.chain = c4test::Chain::none;
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*NODE")}, placement(trasfc),
                 c4test::Sub_record{14, record}};
    node.links = {c4test::Link{0, target}};
    return m.add_element(node);
  }
  // Writes the model in the form under test and prepares an empty read. It releases the previous
  // read first, so a test may open one model per case.
  void open(const Model_builder& m) {
    release();
    const std::string path = temp_path("surface_node.model");
    ASSERT_TRUE(c4test::open_model_file(m, path, GetParam() == Form::mvs));
    grow_gco_block(&block_, 1, 0, nullptr);
    // Slot 0 is taken by a design entity, so the first entity read lands in slot 1. The slot
    // numbers asserted in the tests rest on this.
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    count_ = 1;
    block_.num_ents = 1;
    // Indexed by an element's data pointer, hence one entry more than the end of the data. An
    // entry is -1 until the element has been read and then holds its slot.
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    open_progress();
  }
  // Sends a node through the primitive dispatch. The 900 passed as the solid comes back as the
  // he_id of the PRIMSOL and in the error texts. type, gco_id and count_ are written by the call.
  int read(int node, int& type, int& gco_id) {
    return read_csg_primitive(1, 900, node, 0, 0, gco_ids_, block_, count_, type, gco_id);
  }
  const HEntity_definition& slot(int id) const { return block_.gco_data[id]; }
  // z of the surface at the four corners of its parameter box: lowest and
  // highest.
  std::pair<double, double> corner_z(int id) {
    // The box is ordered u low, v low, u high, v high. Four points of three numbers come back, so
    // z stands at 2, 5, 8 and 11. For the sheet the corners are enough, because z = st has its
    // extremes there.
    double box[4];
    get_psurface_extents(static_cast<const PSURFACE*>(slot(id).entity), box);
    const double uv[8] = {box[0], box[1], box[2], box[1], box[0], box[3], box[2], box[3]};
    double p[12];
    EXPECT_EQ(eval_gco_surface(&block_, id, 4, uv, p), 0);
    return {std::min({p[2], p[5], p[8], p[11]}), std::max({p[2], p[5], p[8], p[11]})};
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  // Slots in use, which is also the number of the next free slot.
  int count_ = 0;
  // Saved when the fixture is built, before a test can change the switch, and restored in
  // TearDown.
  int debug_switch_ = progress_switches.debug;
};

TEST_P(Surface_primitive_test, AnOffsetOfASurfaceIsPlacedWithItsOffsetsOrdered) {
  struct Case {
    bool mirror, prim_surf;
    int nu, nv;  // word 6
    // Expected values, not input: the record holds 2 and 5 in all cases. The first is taken with
    // its sign turned, giving -2 and 5. The mirror negates both to 2 and -5, and ordering them
    // gives -5 and 2.
    double offset1, offset2;
    const char* text1;
    const char* text2;
  };
  const Case cases[] = {
      {false, false, 4, 5, -2, 5, "-2", "5"},
      // Under the mirror 2 and -5, ordered.
      {true, false, 4, 5, -5, 2, "-5", "2"},
      // Regenerated: 2 (4 + 1) columns and 2 (5 + 1) rows of poles.
      {false, true, 4, 5, -2, 5, "-2", "5"},
      {true, true, 1, 0, -5, 2, "-5", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mirror) + std::to_string(c.prim_surf) + std::to_string(c.nu));
    // Set in each case, also to 0, so that no case inherits the regeneration from the one before.
    run_settings.catia4_reader.prim_surf = c.prim_surf ? 230597 : 0;
    Model_builder m(GetParam());
    const int sheet = add_sheet(m, GetParam());
    const int n = add_node(m, kOffsetCode, sheet, c4test::surface_node_record(c.nu, c.nv, 2.0, 5.0),
                           c.mirror ? kMirrored : kRaised);
    open(m);
    // -5 is no slot and no expected result, so a gco_id that was never written would be noticed.
    int type = 0, gco_id = -5;
    ASSERT_EQ(read(m.data_pointer(n), type, gco_id), 0) << progress_text();
    EXPECT_EQ(type, 51);
    // Slot 0 is the design entity, slot 1 the base surface and slot 2 the PRIMSOL that refers to
    // it.
    ASSERT_EQ(count_, 3);
    ASSERT_EQ(gco_id, 2);
    const int element = m.data_pointer(sheet);
    ASSERT_EQ(slot(1).header->entity_type, GCO_PSURFACE);
    EXPECT_EQ(slot(1).header->usage, 'g');
    EXPECT_EQ(slot(1).he_id, element);
    // The map must lead from the sheet's data pointer to the slot its surface was read into.
    EXPECT_EQ(gco_ids_[static_cast<size_t>(element)], 1);
    ASSERT_EQ(slot(2).header->entity_type, GCO_PRIMSOL);
    EXPECT_EQ(slot(2).he_id, 900);
    const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot(2).entity);
    ASSERT_EQ(psol->prim_type, PSOL_OFFSET);
    const POFST* offset = static_cast<const POFST*>(psol->primitive);
    EXPECT_EQ(offset->surface_id, 1);
    EXPECT_EQ(offset->offset1, c.offset1);
    EXPECT_EQ(offset->offset2, c.offset2);
    EXPECT_STREQ(offset->offset1_expr, c.text1);
    EXPECT_STREQ(offset->offset2_expr, c.text2);
    const PSURFACE* s = static_cast<const PSURFACE*>(slot(1).entity);
    if (c.prim_surf) {
      // Counts below 3 are raised to 3. 4 and 5 give 10 columns and 12 rows, while 1 and 0 give 8
      // of each.
      EXPECT_EQ(s->ncols, 2 * std::max(c.nu, 3) + 2);
      EXPECT_EQ(s->nrows, 2 * std::max(c.nv, 3) + 2);
      EXPECT_EQ(s->degree_u, 3);
    } else {
      EXPECT_LE(s->ncols, 4) << "kept as read";
    }
    // Raised by 100, the warped corner turned down under the mirror.
    const auto [low, high] = corner_z(1);
    EXPECT_NEAR(low, c.mirror ? 99 : 100, 1e-9);
    EXPECT_NEAR(high, c.mirror ? 100 : 101, 1e-9);
    // This line is expected with and without regeneration, so the pole counts above are what tells
    // the two apart.
    EXPECT_NE(progress_text().find("Offset simplification of surf id 1\n"), std::string::npos) << progress_text();
    EXPECT_NE(progress_text().find("offset primitive processed"), std::string::npos);
  }
}

// With a face or skin as base, the faces are read into an OPENSOL in slot 1 and the PRIMSOL
// follows as the last entity.
TEST_P(Surface_primitive_test, AnOffsetOfAFaceOrSkinStandsOnItsFirstFace) {
  for (const bool skin : {false, true}) {
    SCOPED_TRACE(skin);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    // Front and back on free-form surfaces, the bottom on a plane.
    const std::vector<int> faces = v.add_split_cylinder(true);
    // The skin takes two faces on free-form surfaces and one on a plane, so that the plane can be
    // seen to log no line.
    const int target = skin ? v.add_skin({faces[0], faces[1], faces[2]}, c4test::Skin_signs::none) : faces[0];
    const int n = add_node(m, kOffsetCode, target, c4test::surface_node_record(0, 0, -1.5, 0.5), kMirrored);
    open(m);
    int type = 0, gco_id = -5;
    ASSERT_EQ(read(m.data_pointer(n), type, gco_id), 0) << progress_text();
    ASSERT_EQ(gco_id, count_ - 1);
    ASSERT_EQ(slot(1).header->entity_type, GCO_OPENSOL);
    EXPECT_EQ(slot(1).header->usage, 'g');
    const BREPSOL* solid = static_cast<const BREPSOL*>(slot(1).entity);
    const int nfaces = solid->nfaces[0];
    ASSERT_EQ(nfaces, skin ? 3 : 1);
    const POFST* offset = static_cast<const POFST*>(static_cast<const PRIMSOL*>(slot(gco_id).entity)->primitive);
    // The offset refers to the slot of the first face, not to the OPENSOL and not to the surface
    // under the face.
    EXPECT_EQ(offset->surface_id, solid->faceid[0]);
    // Stored -1.5 and 0.5: 1.5 and 0.5, under the mirror -1.5 and -0.5.
    EXPECT_EQ(offset->offset1, -1.5);
    EXPECT_EQ(offset->offset2, -0.5);
    // One line per free-form face surface, in face-list order.
    std::string expected;
    // The expected log is built from the block itself, because the surfaces' slot numbers depend
    // on how many entities the faces bring with them.
    for (int i = 0; i < nfaces; ++i) {
      const int surface = static_cast<const FACE*>(slot(solid->faceid[i]).entity)->surfid;
      if (slot(surface).header->entity_type != GCO_PSURFACE) continue;
      expected += "Offset simplification of face.  surf id " + std::to_string(surface) + "\n";
    }
    // Guards the comparison below: if no free-form surface had been found, two empty texts would
    // compare equal.
    EXPECT_EQ(count_of(expected, "surf id"), skin ? 2 : 1);
    std::string lines;
    const std::string text = progress_text();
    // Collects each matching line with its newline, so that an extra line or a different order
    // fails as well.
    for (size_t at = text.find("Offset simplification"); at != std::string::npos;
         at = text.find("Offset simplification", at + 1))
      lines += text.substr(at, text.find('\n', at) - at + 1);
    EXPECT_EQ(lines, expected) << text;
  }
}

// Two cases give a base that cannot be offset, two give a record without usable offsets. In each
// case the block must end as it began.
TEST_P(Surface_primitive_test, OffsetNodesOnOtherElementsOrWithoutOffsetsFail) {
  enum class Target { plane, volume, short_record, no_record };
  struct Case {
    Target target;
    // -1 stands for a base of an unsupported type, 1992 for offsets that could not be read.
    int result;
    const char* lines;
  };
  const Case cases[] = {
      {Target::plane, -1, "Offset of CATIA entity type 4 not supported\nContact Vantrel Solutions for information\n"},
      {Target::volume, -1, "Offset of CATIA entity type 7 not supported\nContact Vantrel Solutions for information\n"},
      {Target::short_record, 1992, "Error: reading offset data - solid 900\n"},
      {Target::no_record, 1992, "Error: reading offset data - solid 900\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target));
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    // The short record also stands on a plane. It gives 1992 and not the -1 of the plane case, so
    // the offsets are read before the base is judged.
    const int target = c.target == Target::volume ? v.add_volume(v.add_cube({0, 0, 0}, 10).faces)
                                                  : v.faces().add_plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    c4test::Payload record = c4test::surface_node_record(3, 3, 1, 2);
    // 16 zero bytes are too short to reach the offsets.
    if (c.target == Target::short_record) record = c4test::Payload().zeros(16);
    int n = add_node(m, kOffsetCode, target, record);
    // A second node replaces the first as the one to read. It has a placement, but neither a
    // sub-record 14 nor a link to a base.
    if (c.target == Target::no_record) {
      c4test::Element bare;
      bare.type = 17;
      bare.subtype = kOffsetCode;
      bare.chain = c4test::Chain::none;
      bare.subs = {placement(kRaised)};
      n = m.add_element(bare);
    }
    open(m);
    int type = 0, gco_id = -5;
    EXPECT_EQ(read(m.data_pointer(n), type, gco_id), c.result);
    EXPECT_EQ(gco_id, 0);
    // Only the design entity is left, so a refused node adds no slot to the count.
    EXPECT_EQ(count_, 1);
    // The reason and the dispatch's own line are searched as one text, so they must follow each
    // other directly.
    EXPECT_NE(progress_text().find(std::string(c.lines) + "ERROR  : Error reading primitive type 51 offset\n"),
              std::string::npos)
        << progress_text();
  }
}

// Calls the reader of a close's base directly, without a node around it, for three bases that work
// and two that are refused.
TEST_P(Surface_primitive_test, CloseOnASurfaceAFaceOrAPlane) {
  enum class Target { surface, face, skin, empty_skin, plane };
  struct Case {
    Target target;
    int result;
    const char* line;
  };
  // An empty skin is refused with the text that speaks of an offset, although this is a close, and
  // gives -1. A plane has its own text and gives -19.
  const Case cases[] = {
      {Target::surface, 0, "Close simplification of surf id 1\n"},
      {Target::empty_skin, -1,
       "Offset of CATIA skin entity not supported\nContact Vantrel Solutions for information\n"},
      {Target::face, 0, "<FEAT> :  gco id of face is 1\n"},
      {Target::skin, 0, "Offset simplification of face.  surf id"},
      {Target::plane, -19,
       "ERROR: Close of CATIA entity type 4 not supported\n       Contact Vantrel Solutions for information\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target));
    // Set ahead of the read because the log is searched for the <FEAT> lines.
    run_settings.debug_level = 21;
    progress_switches.debug = 1;
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    int target = 0;
    if (c.target == Target::surface) target = add_sheet(m, GetParam());
    if (c.target == Target::face) target = v.add_square(10, 0, "*SQ");
    if (c.target == Target::skin) target = v.add_skin(v.add_split_cylinder(false), c4test::Skin_signs::none);
    if (c.target == Target::empty_skin) target = v.add_skin({}, c4test::Skin_signs::none);
    if (c.target == Target::plane) target = v.faces().add_plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    open(m);
    // Starts at 5, which no case expects, so a result that was never written fails the check.
    int error = 5;
    read_close_base(1, 900, m.data_pointer(target), 3, 3, kRaised.data(), kIdentity, gco_ids_, block_, count_, error);
    ASSERT_EQ(error, c.result) << progress_text();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    if (c.result != 0) {
      // A refused base may leave other entities behind, and slots without a header are passed
      // over, but no PRIMSOL may be among them.
      for (int id = 1; id < count_; ++id) {
        if (slot(id).header != nullptr) {
          EXPECT_NE(slot(id).header->entity_type, GCO_PRIMSOL) << id;
        }
      }
      continue;
    }
    EXPECT_NE(progress_text().find("<FEAT> : close complete \n"), std::string::npos);
    ASSERT_EQ(slot(count_ - 1).header->entity_type, GCO_PRIMSOL);
    EXPECT_EQ(slot(count_ - 1).he_id, 900);
    const PRIMSOL* psol = static_cast<const PRIMSOL*>(slot(count_ - 1).entity);
    ASSERT_EQ(psol->prim_type, PSOL_CLOSE);
    // For a face or skin, slot 1 is the OPENSOL. A close therefore refers to the whole solid,
    // where an offset refers to its first face.
    EXPECT_EQ(static_cast<const PCLOS*>(psol->primitive)->surface_id, 1) << "the surface or the solid";
    EXPECT_EQ(slot(1).header->usage, 'g');
    if (c.target == Target::surface) {
      // As with an offset of a surface: the design entity, the surface and the PRIMSOL.
      ASSERT_EQ(count_, 3);
      EXPECT_EQ(slot(1).he_id, m.data_pointer(target));
      char text[64] = {};
      ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
      EXPECT_STREQ(text, "*SUR");
      // The surface must carry a colour of its own besides its name; the values found are not
      // compared.
      int first = 0, second = 0;
      EXPECT_EQ(get_colour_attribute(block_.gco_data, 1, &first, &second), 0);
      EXPECT_NE(progress_text().find("<FEAT> : Close surface catia id " + std::to_string(m.data_pointer(target)) +
                                     " type 5 - gco id 1\n"),
                std::string::npos);
      const auto [low, high] = corner_z(1);
      EXPECT_NEAR(low, 100, 1e-9);
      EXPECT_NEAR(high, 101, 1e-9);
    } else if (c.target == Target::face) {
      EXPECT_EQ(slot(1).header->entity_type, GCO_OPENSOL);
      EXPECT_NE(progress_text().find("<FEAT> : close surface type 6\n<FEAT> : catia face entity  *SQ"),
                std::string::npos);
    } else {
      EXPECT_EQ(slot(1).header->entity_type, GCO_OPENSOL);
      // One line for each of the two free-form faces of the split cylinder.
      EXPECT_EQ(count_of(progress_text(), "Offset simplification of face.  surf id"), 2);
    }
  }
}

// Covers the way from a node of the close code to the same refusal of a plane: the -19 passes
// through the dispatch unchanged, with type 53 set even though the read fails.
TEST_P(Surface_primitive_test, TheCloseNodeIsReadThroughTheDispatch) {
  Model_builder m(GetParam());
  c4test::Volume_builder v(m);
  const int plane = v.faces().add_plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  // A close has no offsets, so the record is built from the two counts alone.
  const int n = add_node(m, kCloseCode, plane, c4test::surface_node_record(3, 3));
  open(m);
  int type = 0, gco_id = -5;
  EXPECT_EQ(read(m.data_pointer(n), type, gco_id), -19);
  EXPECT_EQ(type, 53);
  EXPECT_EQ(count_, 1);
  EXPECT_NE(progress_text().find("ERROR  : Error reading primitive type 53 close\n"), std::string::npos)
      << progress_text();
}

// Tests written with TEST_P run only for the values listed here, so each one runs twice, once per
// form.
INSTANTIATE_TEST_SUITE_P(Forms, Surface_primitive_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
