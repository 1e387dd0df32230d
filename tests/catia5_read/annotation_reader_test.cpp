// The 3D annotation reader's walk on the kept part of every annotation
// kind: the two passes and which sets, views and annotations they take, the
// views' cameras and clipping, the type step's states and links, the
// component step's fix-ups, the annotation plane and the associative
// references, and the wrappers' references and answers under refusals.
// The per-kind and representation steps are stood in for where a test
// needs entities made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_association_wrappers.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_rows.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/pmi_lines.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// What the stand-ins saw.
struct Seen {
  std::vector<std::string> kinds;  // aliases the per-kind stand-in was called for
  std::vector<std::string> strokes;
  // Filled once per make_entity call, in step with kinds, so the same index in both tells of the
  // same annotation. The value is read argument 107 as it stood during the call, which is how a
  // test sees a setting that the reader changes for one annotation and puts back.
  std::vector<int> utf8_during;
  // Also in step with kinds: the annotation's parallel-to-screen state during the call, or 0 when
  // it has no such interface.
  std::vector<int> parallel_during;
  // What fill_stroke hands out, as four x, y corners: (0,0), (10,0), (10,5), (0,5), a box of 10 by
  // 5. A test overwrites it to try another box.
  double extents[8] = {0, 0, 10, 0, 10, 5, 0, 5};
  // Borrowed from the running fixture and set again by each SetUp. While it is null make_entity
  // records no utf8 value, and utf8_during would then no longer match kinds by index.
  catia5_read_args* args = nullptr;
};
Seen seen;

// An object without the alias interface, or a null one, gives the empty string, so a comparison
// with a name simply fails.
std::string alias(void* object) {
  CATVar<CATIAlias> a = fdt_as<CATIAlias>(object);
  return a ? a->GetAlias().utf8() : std::string();
}

// A DIMENSION2 of the block for the annotation.
int make_entity(GCO_block_struct* block, void* annotation) {
  seen.kinds.push_back(alias(annotation));
  if (seen.args) seen.utf8_during.push_back(seen.args->get_read_arg(107));
  CATBoolean parallel = 0;
  if (CATVar<CATITPSParallelOnScreen> s = fdt_as<CATITPSParallelOnScreen>(annotation); s) s->IsParallelOnScreen(parallel);
  seen.parallel_during.push_back(parallel);
  VXC_Update_Gco_block(1, block);
  // The id is the entity count before the increment, so it names the slot just past the last
  // entity. Header, record and he_id are filled in before the increment brings the slot into the
  // block's count.
  const int id = block->num_ents;
  DIMENSION2* record = create_dimension2(0);
  // A flag note's record has this same dim_type; the count of flag notes in the pmi_option 0 test
  // therefore looks at sub_type as well.
  record->dim_type = 9;
  block->gco_data[id].header = create_entity_header(600, GCO_DIMENSION2, 0, 'm', 'y', 'y', 'n');
  block->gco_data[id].entity = record;
  block->gco_data[id].he_id = 1;
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

int fill_stroke(void* annotation, DIMENSION2*, double* extents, int& colour) {
  seen.strokes.push_back(alias(annotation));
  for (int i = 0; i < 8; ++i) extents[i] = seen.extents[i];
  colour = 0x112233;
  return 0;
}

// Each test gets its own session, document and block, and a walk whose pointers lead to the
// fixture's members. The block is not emptied between two reads of one test, so entities pile up
// in it while ids holds those of the last read.
class Annotation_reader : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    seen = Seen{};
    seen.args = &args;
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    args.set_read_arg(103, 1);  // note objects too
    ASSERT_EQ(Create_Session("fdt", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/pmi.CATPart"), document), S_OK);
    blocks.add(GCO_DESIGN);
    // Stays null outside read(), so counted() runs without a progress file.
    walk.progress = nullptr;
    walk.args = &args;
    walk.map_names = &map;
    // The ordinary setting. Tests change it to 5, which takes sets marked as assembly sets, or to
    // 0, which takes texts and flag notes.
    walk.pmi_option = 1;
    walk.block = blocks.block();
    walk.groups = &groups;
    walk.owner = 0;
  }
  // Runs even when an assertion in SetUp failed, hence the checks on document and session. The
  // document is released before its session is deleted, and the platform is reset last, when
  // nothing of it is held here.
  void TearDown() override {
    fdt_set_stand_ins(nullptr, nullptr);
    // The construction geometry test ends with this mode at 1, and SetUp does not set it back
    // itself.
    reader_state.catia5_mbd_mode = 0;
    std::free(ids);
    if (document) document->Release();
    if (session) Delete_Session("fdt");
    caa_faults_off();
    caa_reset();
  }
  // The sets of the part, from 1.
  CATVar<CATITPSSet> set(int n) {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    root->GetSets(sets);
    // The list counts from 1 and n is not checked. The part has two sets, so 1 and 2 are the valid
    // numbers.
    return CATVar<CATITPSSet>(sets[n]);
  }
  // The annotation of that alias in set 1.
  CATBaseUnknown_var annotation(const char* name) {
    CATListValCATBaseUnknown_var annotations;
    set(1)->GetTPSs(annotations);
    for (int i = 1; i <= annotations.Size(); ++i)
      if (alias(annotations[i].get()) == name) return annotations[i];
    // An unknown name gives an empty reference, which the tests assert on before they use the
    // object.
    return CATBaseUnknown_var();
  }
  // The first pass's count.
  int counted() {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    // A null list with room for 0 asks for the count alone. The count is an upper bound and not a
    // forecast: it takes in the hidden Text.2, which the filling pass then leaves out under the
    // default options.
    return VXC_RD_CATIA5_FDT_sets_wrapper(walk, root.get(), nullptr, 0);
  }
  // Both passes through the entry wrapper, the progress text kept.
  int read() {
    // Frees the ids of the read before, so a test may call this repeatedly. Pointers or ids a test
    // wants to compare across two reads must be copied out first.
    std::free(ids);
    ids = nullptr;
    int n = 0;
    // The file is there for the length of the callback, so walk.progress is set inside it and
    // taken back before it returns. The text is kept in progress, replacing that of the read
    // before.
    progress = progress_of(folder.path("fdt_reader.log"), [&](std::FILE* file) {
      walk.progress = file;
      n = VXC_RD_CATIA5_FDT_wrapper(walk, document, ids);
      walk.progress = nullptr;
    });
    return n;
  }
  // Goes through the block in slot order, so the first id belongs to the entity made first. It
  // covers the whole block, including what earlier reads of the same test made.
  std::vector<int> of_type(int type) {
    std::vector<int> out;
    for (int i = 0; i < blocks.block()->num_ents; ++i)
      if (blocks.slots()[i].header && blocks.slots()[i].header->entity_type == type) out.push_back(i);
    return out;
  }
  // Finds the attribute by name and reads it by its row. A missing attribute and a refused read
  // both give an empty vector, which is what the tests take as "no such attribute".
  std::vector<double> reals(int id, const char* name) {
    for (int row = 0;; ++row) {
      // Goes in as the room in values and comes back as the number of reals stored. It is set
      // afresh for each row because the call overwrites it.
      int n = 16;
      double values[16];
      const ATTRIBUTES* a = blocks.slots()[id].attributes;
      if (!a || row >= a->count) return {};
      if (std::string(a->items[row].name) != name) continue;
      if (get_attribute_reals(blocks.block(), id, row, &n, values) != 0) return {};
      return std::vector<double>(values, values + n);
    }
  }

  catia5_read_args args;
  CATListValCATUnicodeString map;
  VXC_Catia5_groups groups;
  Test_block blocks;
  // Holds pointers to args, map, groups and the block, which are declared before it and so outlive
  // it when the fixture is destroyed.
  Fdt_walk walk;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  // Allocated by the entry wrapper and released with std::free, in read() and in TearDown. It
  // stays null when the document gives nothing.
  int* ids = nullptr;
  std::string progress;
  Temp_folder folder{"fdt_reader"};
};

// ---------------------------------------------------------------- passes

TEST_F(Annotation_reader, TheCountBoundsTheFillAndOnlyShownAnnotationsAreRead) {
  // Argument 64 turns the reading of views on. Without it the two views drop out of the count,
  // which is then 19.
  args.set_read_arg(64, 1);
  // Set 1: two views and 18 annotations; set 2: one annotation.
  EXPECT_EQ(counted(), 21);
  fdt_set_stand_ins(make_entity, nullptr);
  const int n = read();
  // Text.2 is hidden and NOA.3 a ditto on geometry, which no step reads;
  // every other annotation made its entity, each id once: the dimensions,
  // the frame, the datum, the datum target and the flag note by their own
  // steps, the rest by the stand-in.
  EXPECT_EQ(n, 17);
  // The count of 21 is 2 views, 18 annotations and 1 annotation. The 17 ids are 19 annotations
  // less Text.2 and NOA.3; the views go into the block but get no id in this list.
  EXPECT_LE(n, 21);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(seen.kinds.size(), 10u) << testing::PrintToString(seen.kinds);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(blocks.slots()[ids[i]].header->entity_type, GCO_DIMENSION2);
    // Strictly rising ids show two things at once: no id is stored twice, and the list follows the
    // order in which the entities were made.
    if (i) {
      EXPECT_GT(ids[i], ids[i - 1]);
    }
  }
  EXPECT_EQ(of_type(GCO_VIEW_3D).size(), 2u);
  // Without stand-ins only the kinds with their own steps make entities:
  // the semantic kinds, the note, the roughness, the non-semantic datum
  // target and datum, the note objects shown by a text and by a detail and
  // the weld through its stroked drawing (Text.3 holds no text).
  fdt_set_stand_ins(nullptr, nullptr);
  // This second read goes into the same block, so only the returned number, and not a search of
  // the block, tells what it made.
  EXPECT_EQ(read(), 14);
}

TEST_F(Annotation_reader, AReferenceFrameIsCountedButNeverRead) {
  // Of a kind whose step would make an entity.
  const Caa_tps_kind* datum = caa_tps_kind(6);
  const Caa_tps_kind* simple = caa_tps_kind(60);
  CATVar<CATITPS> frame;
  ASSERT_EQ(set(2)->CreateTPS("CATTPSReferenceFrame", CATUnicodeString("Frame.1"), datum->identifier,
                              simple->identifier, frame),
            S_OK);
  // Views are off here, so the count is the 19 annotations plus the frame. The read still gives
  // the 17 of the test above: the frame takes up room in the count but yields no id.
  EXPECT_EQ(counted(), 20);
  fdt_set_stand_ins(make_entity, nullptr);
  EXPECT_EQ(read(), 17);
  for (const std::string& k : seen.kinds) EXPECT_NE(k, "Frame.1");
}

TEST_F(Annotation_reader, ASwitchedOffSetIsReadOnlyWithSwitchedPmi) {
  // Set 2 holds one annotation, Text.3, so its presence in kinds shows whether the set was walked.
  CATVar<CATITPSSetActivation> activation{CATBaseUnknown_var(set(2).get())};
  ASSERT_TRUE(activation);
  ASSERT_EQ(activation->SetSwitchedOn(0), S_OK);
  fdt_set_stand_ins(make_entity, nullptr);
  for (const int switched : {0, 1}) {
    SCOPED_TRACE(switched);
    // Argument 28 has switched-off sets read as well. Without it both passes skip set 2, and the
    // count falls by its one annotation, from 19 to 18.
    args.set_read_arg(28, switched);
    EXPECT_EQ(counted(), switched ? 19 : 18);
    // Without this the Text.3 of one turn could still be in the list at the next, and the check
    // would no longer be about a single read.
    seen.kinds.clear();
    read();
    bool text3 = false;
    for (const std::string& k : seen.kinds) text3 = text3 || k == "Text.3";
    EXPECT_EQ(text3, switched == 1);
  }
}

TEST_F(Annotation_reader, AssemblySetsOnlyTakeSetsMarkedAsAssemblySets) {
  args.set_read_arg(64, 1);
  walk.pmi_option = 5;
  // Only the second set is an assembly set: its one text, no view.
  EXPECT_EQ(counted(), 1);
  fdt_set_stand_ins(make_entity, nullptr);
  EXPECT_EQ(read(), 1);
  EXPECT_TRUE(of_type(GCO_VIEW_3D).empty());
  CATVar<CATIProperty> property{CATBaseUnknown_var(set(1).get())};
  ASSERT_TRUE(property);
  // Marks set 1 as an assembly set too. Both sets now pass the test for option 5, and the numbers
  // become those of an ordinary read, 21 and 17.
  ASSERT_EQ(property->SetValue("AssemblySet", CORBAAny(short{1})), S_OK);
  EXPECT_EQ(counted(), 21);
  EXPECT_EQ(read(), 17);
  // No view was there after the first read, so these two come from the second read alone.
  EXPECT_EQ(of_type(GCO_VIEW_3D).size(), 2u);
}

TEST_F(Annotation_reader, WithoutReadViewsNoViewIsMade) {
  args.set_read_arg(64, 0);
  EXPECT_EQ(counted(), 19);
  fdt_set_stand_ins(make_entity, nullptr);
  // The same 17 as with views on, since views never had a place in the id list.
  EXPECT_EQ(read(), 17);
  EXPECT_TRUE(of_type(GCO_VIEW_3D).empty());
}

TEST_F(Annotation_reader, AHiddenAnnotationIsReadUnderNoshowPmiOrCapturesAndStaysHidden) {
  fdt_set_stand_ins(make_entity, nullptr);
  struct Case {
    int noshow, captures;
    bool read;
  };
  // Argument 26 is tried at 0, 1 and 4: of these 4 lets hidden annotations in and 1 does not.
  // Argument 63, for captures, lets them in by itself while 26 stays at 0.
  for (const Case c : {Case{0, 0, false}, Case{4, 0, true}, Case{0, 1, true}, Case{1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.noshow) + " " + std::to_string(c.captures));
    args.set_read_arg(26, c.noshow);
    args.set_read_arg(63, c.captures);
    const int first = blocks.block()->num_ents;
    seen.kinds.clear();
    const int n = read();
    int hidden = -1;
    for (int i = 0; i < n; ++i)
      if (ids[i] >= first && blocks.slots()[ids[i]].header->visible == 'n') hidden = ids[i];
    // 17 shown annotations, and Text.2 as the eighteenth when hidden ones are taken.
    EXPECT_EQ(n, c.read ? 18 : 17);
    EXPECT_EQ(hidden >= 0, c.read);
    bool text2 = false;
    for (const std::string& k : seen.kinds) text2 = text2 || k == "Text.2";
    EXPECT_EQ(text2, c.read);
  }
}

TEST_F(Annotation_reader, WithPmiOptionZeroOnlyTextsAndFlagNotesAreRead) {
  walk.pmi_option = 0;
  fdt_set_stand_ins(make_entity, nullptr);
  read();
  // The flag note is read by its own step.
  EXPECT_EQ(seen.kinds, (std::vector<std::string>{"Text.1", "Text.3"}));
  int notes = 0;
  for (int id : of_type(GCO_DIMENSION2)) {
    const auto* record = static_cast<const DIMENSION2*>(blocks.slots()[id].entity);
    if (record->dim_type == 9 && record->sub_type == -2) ++notes;
  }
  EXPECT_EQ(notes, 1);
}

// ---------------------------------------------------------------- views

TEST_F(Annotation_reader, ViewCamerasStandAtTheCaptureDistanceOverTheirPlane) {
  args.set_read_arg(64, 1);
  // With argument 110 at 0.0 the camera is expected 1000 model units out from the plane, as the
  // origin check below shows.
  args.set_read_arg(110, 0.0);
  // The scale applies to the origin, the camera distance and the two direction vectors alike. The
  // front camera stands at (10 + 1000) / 25.4, about 39.76, and its directions have length 1 /
  // 25.4 and not 1.
  walk.scale = 1 / 25.4;
  read();
  const std::vector<int> views = of_type(GCO_VIEW_3D);
  ASSERT_EQ(views.size(), 2u);
  const auto* front = static_cast<const VIEW_3D*>(blocks.slots()[views[0]].entity);
  // The front view's plane: origin (0, 0, 10), directions x and y.
  EXPECT_NEAR(front->origin[2], (10 + 1000) / 25.4, 1e-9);
  EXPECT_NEAR(front->origin[0], 0, 1e-12);
  EXPECT_NEAR(front->xvec[0], 1 / 25.4, 1e-12);
  EXPECT_NEAR(front->yvec[1], 1 / 25.4, 1e-12);
  EXPECT_STREQ(front->name, "Front");
  const std::vector<double> target = reals(views[0], "CAMERA_TARGET");
  ASSERT_EQ(target.size(), 3u);
  // The target is the plane's own origin, scaled but not moved along the normal: 10 / 25.4, where
  // the camera has 1010 / 25.4.
  EXPECT_NEAR(target[2], 10 / 25.4, 1e-12);
  // A front view is not clipped; a section view is, at its plane.
  EXPECT_TRUE(reals(views[0], "CLIP_PLANE_ORG").empty());
  EXPECT_EQ(reals(views[1], "CLIP_PLANE_ORG").size(), 3u);
  EXPECT_EQ(reals(views[1], "CLIP_PLANE_NORM").size(), 3u);
  char* camera = VXC_get_text_attribute(blocks.slots(), views[0], "CAPTURE_VIEW_TYPE");
  ASSERT_NE(camera, nullptr);
  EXPECT_STREQ(camera, "3DCylindricCamera");
  // The text is a copy that belongs to the caller, here as in the other tests that fetch a text
  // attribute.
  std::free(camera);
}

TEST_F(Annotation_reader, ASectionCutViewIsClippedToo) {
  args.set_read_arg(64, 1);
  CATVar<CATITPSView> view;
  // The normal is the cross product of the two directions, (0,1,0) x (0,0,1) = (1,0,0), which is
  // what the clip normal is compared with.
  const CATMathPlane plane(CATMathPoint(1, 2, 3), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  ASSERT_EQ(set(2)->CreateView("CATTPSView", CATUnicodeString("Cut"), 2, plane, view), S_OK);
  read();
  const std::vector<int> views = of_type(GCO_VIEW_3D);
  // The part's own two views come first, both from set 1. The new one is in set 2, which is walked
  // later, and so stands at index 2.
  ASSERT_EQ(views.size(), 3u);
  const std::vector<double> normal = reals(views[2], "CLIP_PLANE_NORM");
  ASSERT_EQ(normal.size(), 3u);
  EXPECT_NEAR(normal[0], 1, 1e-12);
  EXPECT_EQ(reals(views[2], "CLIP_PLANE_ORG"), (std::vector<double>{1, 2, 3}));
}

TEST(Annotation_views, TheCameraIsTheScaledPlaneOriginMovedAlongItsNormal) {
  const double o[3] = {1, 2, 3}, d1[3] = {0, 1, 0}, d2[3] = {0, 0, 1};
  double camera[3], x[3], y[3];
  // Scale 2 and distance 100. Along the normal the camera is at 2 * 1 + 2 * 100 = 202; the other
  // two coordinates are just scaled, 2 * 2 = 4 and 2 * 3 = 6. The directions come back with length
  // 2.
  fdt_view_camera(o, d1, d2, 2.0, 100.0, camera, x, y);
  // d1 x d2 is the model's x.
  EXPECT_DOUBLE_EQ(camera[0], 2 + 200);
  EXPECT_DOUBLE_EQ(camera[1], 4);
  EXPECT_DOUBLE_EQ(camera[2], 6);
  EXPECT_DOUBLE_EQ(x[1], 2);
  EXPECT_DOUBLE_EQ(y[2], 2);
}

TEST(Annotation_views, TheRegistryMatchesANamedViewWithinATenThousandth) {
  annotation_placement_list views;
  init_three_field_record(&views);
  const double o[3] = {0, 0, 10}, d1[3] = {1, 0, 0}, d2[3] = {0, 1, 0}, n[3] = {0, 0, 1};
  // Stores the name and the frame with the id 7, which a lookup hands back when both agree.
  add_fdt_view(&views, "Front", o, d1, d2, n, 7);
  struct Case {
    const char* name;
    double dz;
    int id;
  };
  // Brackets the tolerance of 1e-4 from both sides: an origin off by 0.9e-4 still matches, one off
  // by 1.1e-4 does not. The name must agree as well, and -1 stands for no match.
  for (const Case c : {Case{"Front", 0, 7}, Case{"Front", 0.9e-4, 7}, Case{"Front", 1.1e-4, -1}, Case{"Top", 0, -1},
                       Case{"", 0, -1}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dz));
    const double moved[3] = {0, 0, 10 + c.dz};
    EXPECT_EQ(find_fdt_view(&views, c.name, moved, d1, d2, n), c.id);
  }
  clear_fdt_views(&views);
  EXPECT_EQ(views.head, nullptr);
  // A lookup in the emptied list answers -1 as for an unknown view.
  EXPECT_EQ(find_fdt_view(&views, "Front", o, d1, d2, n), -1);
}

// ---------------------------------------------------------------- the type step

TEST_F(Annotation_reader, AStrokedEntityCarriesItsExtentsColourAndView) {
  args.set_read_arg(64, 1);
  // Argument 107 is utf8 and 108 is read_stroked, the names the progress text uses for them. With
  // 108 at 1 the stroked form is made alone, with 2 both forms.
  args.set_read_arg(107, 1);
  args.set_read_arg(108, 1);
  fdt_set_stand_ins(make_entity, fill_stroke);
  const int n = read();
  // Only the stroked entities are made.
  EXPECT_TRUE(seen.kinds.empty());
  // One id per stroke call, so ids[0] belongs to strokes[0], which is checked to be Text.1 below.
  ASSERT_EQ(n, static_cast<int>(seen.strokes.size()));
  ASSERT_GT(n, 0);
  const int text = ids[0];
  EXPECT_EQ(seen.strokes[0], "Text.1");
  EXPECT_EQ(static_cast<DIMENSION2*>(blocks.slots()[text].entity)->dim_type, 9);
  EXPECT_EQ(reals(text, "DIM_EXTENTS"), (std::vector<double>{0, 0, 10, 0, 10, 5, 0, 5})) << pmi_lines(*blocks.block());
  const std::vector<int> views = of_type(GCO_VIEW_3D);
  ASSERT_EQ(views.size(), 2u);
  // Text.1 is shown in the front view: each names the other.
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), text, "view_visible_pmi"), views[0]);
  // The dump gives an attribute as the entity id, the quoted name and the value, so the view's
  // line carries the text's id just as the text's attribute carries the view's.
  const std::string lines = pmi_lines(*blocks.block());
  EXPECT_TRUE(has(lines, "attr " + std::to_string(views[0]) + " \"view_visible_pmi\" " + std::to_string(text) + "\n"))
      << lines;
  // The dump writes the colour in decimal: 0x112233 appears as 1122867.
  EXPECT_TRUE(has(lines, "attr " + std::to_string(text) + " \"COLOUR\" 100 " + std::to_string(0x112233) + "\n"))
      << lines;
  CATUnicodeString tag;
  ASSERT_EQ(VXC_get_gco_data_tag(blocks.slots(), text, tag), 0);
  EXPECT_EQ(tag.utf8(), "Text.1");
}

TEST_F(Annotation_reader, ABoxOfOnePointGivesAWarningAndNoExtents) {
  args.set_read_arg(107, 1);
  args.set_read_arg(108, 1);
  // All four corners fall on (3, 3), a box without width or height.
  for (double& e : seen.extents) e = 3;
  fdt_set_stand_ins(make_entity, fill_stroke);
  const int n = read();
  ASSERT_GT(n, 0);
  // The entity is still made and listed; it merely goes without the extents.
  EXPECT_TRUE(reals(ids[0], "DIM_EXTENTS").empty());
  EXPECT_TRUE(has(progress, "Warn: Invalid bounding box data for Dimension GCO ID " + std::to_string(ids[0]) + ".\n"))
      << progress;
  EXPECT_TRUE(has(progress, "      Dimension may not display correctly.\n")) << progress;
  EXPECT_TRUE(fdt_extents_degenerate(seen.extents));
  // The last corner is (3, 4) while the others are (3, 3). One differing coordinate is enough for
  // the box not to count as a single point.
  const double line[8] = {3, 3, 3, 3, 3, 3, 3, 4};
  EXPECT_FALSE(fdt_extents_degenerate(line));
}

TEST_F(Annotation_reader, BothFormsLinkEachOtherAndTheSemanticOneIsHidden) {
  args.set_read_arg(107, 1);
  args.set_read_arg(108, 2);
  fdt_set_stand_ins(make_entity, fill_stroke);
  const int n = read();
  ASSERT_GT(n, 0);
  // The stroked entity is the one listed first; the semantic one is reached through its attribute.
  const int stroked = ids[0];
  const int semantic = VXC_get_integer_attribute(blocks.slots(), stroked, "SEMANTIC_PMI");
  // The value is used as a slot index just below, so the test must stop here if the attribute is
  // missing.
  ASSERT_GE(semantic, 0);
  EXPECT_NE(semantic, stroked);
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), semantic, "STROKED_PMI"), stroked);
  // The semantic form is taken out of sight by usage 'g' and visible 'n', while the stroked form
  // stays visible, so the annotation is not shown twice.
  EXPECT_EQ(blocks.slots()[semantic].header->usage, 'g');
  EXPECT_EQ(blocks.slots()[semantic].header->visible, 'n');
  EXPECT_EQ(blocks.slots()[stroked].header->visible, 'y');
}

TEST_F(Annotation_reader, AMappedAnnotationIsReadUnstrokedWithoutUtf8AndUtf8ComesBack) {
  args.set_read_arg(107, 1);
  args.set_read_arg(108, 2);
  // An alias in this list has its annotation read in the semantic form alone, even though argument
  // 108 asks for both.
  map.Append(CATUnicodeString("Text.1"));
  fdt_set_stand_ins(make_entity, fill_stroke);
  read();
  ASSERT_FALSE(seen.kinds.empty());
  EXPECT_EQ(seen.kinds[0], "Text.1");
  // Text.1 is read first and sees utf8 at 0. The next annotation is not in the map and sees 1
  // again, so the change lasts for the one step and not for the rest of the walk.
  EXPECT_EQ(seen.utf8_during[0], 0);
  EXPECT_EQ(seen.utf8_during[1], 1);
  for (const std::string& s : seen.strokes) EXPECT_NE(s, "Text.1");
  EXPECT_EQ(args.get_read_arg(107), 1);
}

TEST_F(Annotation_reader, AnAnnotationFacingTheScreenIsReadIn3DAndTurnedBack) {
  fdt_set_stand_ins(make_entity, nullptr);
  CATVar<CATITPSParallelOnScreen> screen{annotation("Text.1")};
  ASSERT_TRUE(screen);
  CATBoolean on = 0;
  screen->IsParallelOnScreen(on);
  // Makes sure the part really has Text.1 facing the screen; otherwise the 0 seen during the step
  // would prove nothing.
  ASSERT_EQ(on, 1);
  const int n = read();
  ASSERT_GT(n, 0);
  EXPECT_EQ(seen.kinds[0], "Text.1");
  // The reader switches the state off for the length of the step and on again afterwards, so the
  // document is left as it was found.
  EXPECT_EQ(seen.parallel_during[0], 0);
  screen->IsParallelOnScreen(on);
  EXPECT_EQ(on, 1);
  // The attribute's value is the id of the entity that carries it.
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), ids[0], "PMI_TEXT_PARALLELTOSCREEN"), ids[0]);
  // An annotation that does not face the screen gets no such attribute.
  EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), ids[1], "PMI_TEXT_PARALLELTOSCREEN"),
            VXC_NO_INTEGER_ATTRIBUTE);
}

TEST_F(Annotation_reader, WhatNoStepReadsYetIsNamedAndMarksTheRead) {
  args.set_read_arg(64, 1);
  read();
  EXPECT_TRUE(has(progress, "Warn: 3D annotation Coordinate Dimension.1 of kind Coordinate Dimension is not read yet\n"))
      << progress;
  EXPECT_FALSE(has(progress, "Linear Dimension.1 of kind")) << progress;
  // A note object shown on geometry has nothing to convert: named so.
  EXPECT_TRUE(has(progress, "Warn: Note object NOA.3 shown as a ditto on geometry is not converted\n")) << progress;
  EXPECT_FALSE(has(progress, "NOA.3 of kind")) << progress;
  EXPECT_FALSE(has(progress, "Text.2 of kind")) << progress;
  // The roughness and the texts have their steps.
  EXPECT_FALSE(has(progress, "Roughness.1 of kind")) << progress;
  EXPECT_FALSE(has(progress, "Text.1 of kind")) << progress;
  EXPECT_FALSE(has(progress, "Unsupported Annotation type")) << progress;
  // A kind that still waits for its step marks the read as faulty. Annotations left out through
  // the options do not, as the utf8 account test below checks.
  EXPECT_EQ(run_read_error_flag, 1);
}

TEST_F(Annotation_reader, StrokedOnlyWithoutUtf8IsNamedOncePerDocument) {
  // The stroked form needs utf8. With it off, this option leaves nothing to make, and the general
  // message comes once although the part has two sets.
  args.set_read_arg(108, 1);
  args.set_read_arg(107, 0);
  read();
  std::size_t count = 0;
  for (std::size_t at = progress.find("read_stroked 1 without utf8"); at != std::string::npos;
       at = progress.find("read_stroked 1 without utf8", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << progress;
  args.set_read_arg(107, 1);
  read();
  EXPECT_FALSE(has(progress, "read_stroked 1 without utf8")) << progress;
}

// Moves on by one character after each match, so overlapping matches count too.
std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(Annotation_reader, StrokedOnlyWithoutUtf8NamesEveryShownAnnotationInTheAccount) {
  // The number of accounted entities is compared below and must start at zero. It is cleared again
  // at the end, for the tests that follow.
  account_reset();
  args.set_read_arg(108, 1);
  args.set_read_arg(107, 0);
  EXPECT_EQ(read(), 0);
  // Every shown annotation of both sets (Text.2 is hidden), each once, by
  // its kind.
  EXPECT_EQ(occurrences(progress, "(Annotations) not written : Warn: 3D annotation "), 18u) << progress;
  // Each sentence appears twice, once as a warning line and once inside the account's "not
  // written" line, hence 2 * 18 = 36. The line above counts the account's lines alone. The 18 are
  // the 19 annotations less Text.2.
  EXPECT_EQ(occurrences(progress, "is not read without utf8\n"), 2 * 18u) << progress;
  EXPECT_TRUE(has(progress, "Warn: 3D annotation Linear Dimension.1 of kind Linear is not read without utf8\n"))
      << progress;
  EXPECT_TRUE(has(progress, "Warn: 3D annotation Text.3 of kind Text is not read without utf8\n")) << progress;
  EXPECT_FALSE(has(progress, "Text.2 of kind")) << progress;
  EXPECT_EQ(account_not_written_count(), 18);
  // No read error: the options left them out.
  EXPECT_EQ(run_read_error_flag, 0);
  account_reset();
  // With utf8 the stroked forms stand for them: none is named.
  args.set_read_arg(107, 1);
  fdt_set_stand_ins(make_entity, fill_stroke);
  // One more than the 17 of an unstroked read: the stroked form also stands for NOA.3, the ditto
  // on geometry that no other step reads.
  EXPECT_EQ(read(), 18);
  EXPECT_FALSE(has(progress, "is not read")) << progress;
  EXPECT_EQ(account_not_written_count(), 0);
  account_reset();
}

TEST_F(Annotation_reader, AnAnnotationOfNoKindIsNamedInTheAccount) {
  account_reset();
  // Every annotation answers no super kind.
  for (int call = 1; call <= 400; ++call) caa_fault_set("CATITPS::GetSuperType", call, E_FAIL);
  EXPECT_EQ(read(), 0);
  caa_faults_off();
  // Twice for the same reason as above: the warning itself and the account line that quotes it.
  EXPECT_EQ(occurrences(progress, "Warn: 3D annotation Linear Dimension.1 is of no annotation kind\n"), 2u)
      << progress;
  EXPECT_TRUE(has(progress, "Error: Linear Dimension.1 (Annotations) not written : Warn: 3D annotation Linear "
                            "Dimension.1 is of no annotation kind\n"))
      << progress;
  EXPECT_EQ(account_not_written_count(), 18);
  account_reset();
}

TEST_F(Annotation_reader, AComplexDatumWithoutItsStrokedFormIsNamedWithWhatReadsIt) {
  const Caa_tps_kind* datum = caa_tps_kind(6);
  const Caa_tps_kind* complex = caa_tps_kind(62);
  CATVar<CATITPS> made;
  // Made in set 2 from the identifiers of the datum super kind and the complex kind, as the part
  // itself holds no such annotation.
  ASSERT_EQ(set(2)->CreateTPS("CATTPSDatumSystem", CATUnicodeString("Datum System.1"), datum->identifier,
                              complex->identifier, made),
            S_OK);
  fdt_set_stand_ins(nullptr, fill_stroke);
  struct Case {
    int read_stroked, utf8;
    bool mapped;
    const char* line;  // null: its stroked form stands for it
  };
  // A complex datum has nothing but its stroked form, so three things can keep it out:
  // read_stroked at 0, utf8 off, or an entry in the map. The line names the switches that are
  // missing, both when both are, and read_stroked at 1 or 2 serves equally well.
  const Case cases[] = {
      {0, 1, false, "Warn: 3D annotation Datum System.1 of kind Complex datum is not read without read_stroked\n"},
      {0, 0, false,
       "Warn: 3D annotation Datum System.1 of kind Complex datum is not read without read_stroked and utf8\n"},
      {2, 0, false, "Warn: 3D annotation Datum System.1 of kind Complex datum is not read without utf8\n"},
      {2, 1, true,
       "Warn: 3D annotation Datum System.1 of kind Complex datum is not read: the PMI attribute map has it read "
       "semantic only, and its kind has no semantic form\n"},
      {2, 1, false, nullptr},
      {1, 1, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.read_stroked) + " " + std::to_string(c.utf8) + (c.mapped ? " mapped" : ""));
    account_reset();
    args.set_read_arg(108, c.read_stroked);
    args.set_read_arg(107, c.utf8);
    // The map lives as long as the fixture; an entry left from the mapped case would turn the two
    // cases after it.
    map.RemoveAll();
    if (c.mapped) map.Append(CATUnicodeString("Datum System.1"));
    read();
    EXPECT_EQ(occurrences(progress, "Error: Datum System.1 (Annotations) not written : "), c.line ? 1u : 0u)
        << progress;
    if (c.line) {
      EXPECT_TRUE(has(progress, c.line)) << progress;
    }
  }
  account_reset();
}

// ---------------------------------------------------------------- fix-ups

TEST(Annotation_fixups, DatumTargetTrimmingRemovesWholePairsOnly) {
  struct Case {
    const char* target;
    const char* datum;
    const char* result;
  };
  // Pairs are compared as a whole and not as text. FACE,12 is a prefix of FACE,123, and cutting it
  // out as text would leave a stray 3; here FACE,123 stays while FACE,12 goes. Removing the last
  // pair leaves no trailing comma, and removing all of them gives the empty string.
  for (const Case c : {Case{"FACE,12,FACE,13,EDGE,7", "FACE,12,FACE,13", "EDGE,7"},
                       Case{"FACE,12,FACE,123,EDGE,7", "FACE,12,FACE,13", "FACE,123,EDGE,7"},
                       Case{"FACE,123", "FACE,12", "FACE,123"}, Case{"EDGE,7,FACE,12", "FACE,12", "EDGE,7"},
                       Case{"FACE,12", "FACE,12", ""}, Case{"VERTEX,4", "", "VERTEX,4"}}) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(trim_datum_pairs(c.target, c.datum), c.result);
  }
}

TEST(Annotation_fixups, AFastenerLabelGivesItsParametersInOrder) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // The label is taken apart at the underscores, and a piece with a colon gives a name and a
  // value. In "Bolt_A:1_B:2.M8" the piece Bolt has no colon and is passed over, A gives 1, and B
  // gives 2 because the part from the dot on is dropped. "plain" is passed over like Bolt.
  EXPECT_EQ(fastener_label_parameters("Bolt_A:1_B:2.M8"), (P{{"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(fastener_label_parameters("Bolt_A:1_B:2"), (P{{"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(fastener_label_parameters("Bolt_A:1_plain_B:2.x"), (P{{"A", "1"}, {"B", "2"}}));
  EXPECT_TRUE(fastener_label_parameters("Bolt.M8").empty());
}

TEST(Annotation_fixups, TheDatumTargetKeepsWhatItsDatumDoesNotHold) {
  catia5_read_args args;
  args.set_default_read_args();
  Test_block blocks;
  blocks.add(GCO_DESIGN);
  DIMENSION2* datum = create_dimension2(0);
  datum->dim_type = 11;
  const int d = blocks.add(GCO_DIMENSION2, datum);
  DIMENSION2* target = create_dimension2(0);
  target->dim_type = 12;
  const int t = blocks.add(GCO_DIMENSION2, target);
  // The target finds its datum by name: its ASSOCIATIVE text below is the tag given to the datum
  // here.
  VXC_add_gco_data_tag(0, blocks.slots(), d, CATUnicodeString("Datum.1"));
  VXC_add_text_attribute(nullptr, 0, blocks.slots(), d, "AT-TYPE", "FACE,12,FACE,13");
  VXC_add_text_attribute(nullptr, 0, blocks.slots(), t, "AT-TYPE", "FACE,12,FACE,123,EDGE,7");
  VXC_add_text_attribute(nullptr, 0, blocks.slots(), t, "ASSOCIATIVE", "Datum.1");
  Fdt_walk walk;
  walk.args = &args;
  walk.block = blocks.block();
  fdt_datum_target_fixup(walk, t);
  char* list = VXC_get_text_attribute(blocks.slots(), t, "AT-TYPE");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list, "FACE,123,EDGE,7");
  std::free(list);
  // A target resting only on its datum's geometry keeps no list.
  VXC_add_text_attribute(nullptr, 0, 0, 0, blocks.slots(), t, "AT-TYPE", CATUnicodeString("FACE,13,FACE,12"));
  fdt_datum_target_fixup(walk, t);
  // The attribute is removed altogether and not left behind with an empty text.
  EXPECT_EQ(VXC_get_text_attribute(blocks.slots(), t, "AT-TYPE"), nullptr);
}

// ---------------------------------------------------------------- plane, associations

TEST(Annotation_plane, ThePlaneFrameGoesIntoTheTextItem) {
  struct Case {
    double o[3], d1[3], d2[3];
    bool changed;
    double origin[3];
  };
  // The origin is given in the plane's own frame. In the third case the plane has first direction
  // y, second z and normal x, so the point (0, 0, 5) is 0 along the first, 5 along the second and
  // 0 along the normal: (0, 5, 0). In the first case the zero direction spans no plane and the
  // item is left alone.
  const Case cases[] = {{{1, 2, 3}, {0, 0, 0}, {0, 1, 0}, false, {0, 0, 0}},
                        {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, true, {1, 2, 3}},
                        {{0, 0, 5}, {0, 1, 0}, {0, 0, 1}, true, {0, 5, 0}}};
  catia5_read_args args;
  args.set_default_read_args();
  catia5_read_args* options = &args;
  for (const Case& c : cases) {
    Gco_char_block2* item = create_dimension2_text(0);
    // A value no case produces, so an item that was not written to can be recognised.
    item->origin.x = item->origin.y = item->origin.z = -7;
    const CATMathPlane plane(CATMathPoint(c.o[0], c.o[1], c.o[2]), CATMathVector(c.d1[0], c.d1[1], c.d1[2]),
                             CATMathVector(c.d2[0], c.d2[1], c.d2[2]));
    // The factor 2.5 does not show in the origin: the second case gives (1, 2, 3) unchanged.
    VXC_RD_CATIA5_plane_coords(nullptr, options, &plane, item, 2.5);
    if (!c.changed) {
      EXPECT_EQ(item->origin.x, -7);
    } else {
      EXPECT_NEAR(item->origin.x, c.origin[0], 1e-12);
      EXPECT_NEAR(item->origin.y, c.origin[1], 1e-12);
      EXPECT_NEAR(item->origin.z, c.origin[2], 1e-12);
      // The columns are the plane's first direction, its second, its normal.
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(item->orient[r][0], c.d1[r], 1e-12);
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(item->orient[r][1], c.d2[r], 1e-12);
    }
    free_dimension2_text(&item);
  }
}

TEST_F(Annotation_reader, AnAssociativeReferenceNamesItsModeAndFeature) {
  EXPECT_STREQ(fdt_association_mode_name(7), "Ass_OnDimensionLineTwoPart");
  // A mode without a name gives an empty string, not a null pointer, so the result can be compared
  // or stored directly.
  EXPECT_STREQ(fdt_association_mode_name(9), "");
  EXPECT_STREQ(fdt_association_mode_description(0), "Text boundary box is take account for the associativity.");
  const int id = blocks.add(GCO_DIMENSION2, create_dimension2(0));
  CATBaseUnknown_var feature = annotation("Text.1");
  // The flag chooses the attribute pair: false writes the orientation, true the position. Mode 9
  // has no name, so the second call writes a reference but no type.
  fdt_record_association(nullptr, args, blocks.block(), id, false, feature.get(), 7);
  fdt_record_association(nullptr, args, blocks.block(), id, true, feature.get(), 9);
  auto text = [&](const char* name) {
    char* t = VXC_get_text_attribute(blocks.slots(), id, name);
    const std::string out = t ? t : "<none>";
    std::free(t);
    return out;
  };
  EXPECT_EQ(text("ASSOCIATIVE_ORIENTATION_TYPE"), "Ass_OnDimensionLineTwoPart");
  EXPECT_EQ(text("ASSOCIATIVE_POSITION_TYPE"), "<none>");
  // The feature has no alias of its own: its display name.
  EXPECT_EQ(text("ASSOCIATIVE_ORIENTATION_REF"), "Text.1");
  EXPECT_EQ(text("ASSOCIATIVE_POSITION_REF"), "Text.1");
  // With an alias of its own: the alias.
  CATVar<CATIAlias>{feature}->SetAlias(CATUnicodeString("Front note"));
  // A new entity, so that the reference already stored on the first one cannot be mistaken for the
  // result.
  const int second = blocks.add(GCO_DIMENSION2, create_dimension2(0));
  fdt_record_association(nullptr, args, blocks.block(), second, true, feature.get(), 4);
  char* ref = VXC_get_text_attribute(blocks.slots(), second, "ASSOCIATIVE_POSITION_REF");
  ASSERT_NE(ref, nullptr);
  EXPECT_STREQ(ref, "Front note");
  std::free(ref);
}

// ---------------------------------------------------------------- references and refusals

TEST_F(Annotation_reader, AWalkHoldsNoReferenceAfterwards) {
  args.set_read_arg(64, 1);
  args.set_read_arg(107, 1);
  args.set_read_arg(108, 2);
  fdt_set_stand_ins(make_entity, fill_stroke);
  const long long before = caa_handles_held();
  read();
  EXPECT_EQ(caa_handles_held(), before);
  fdt_set_stand_ins(nullptr, nullptr);
  read();
  EXPECT_EQ(caa_handles_held(), before);
}

TEST_F(Annotation_reader, RefusedInterfacesGiveEachWrapperItsValueHoldingNothing) {
  CATBaseUnknown_var text = annotation("Text.1");
  CATBaseUnknown_var noa = annotation("NOA.1");
  CATBaseUnknown_var target = annotation("Datum Target.1");
  ASSERT_TRUE(text && noa && target);
  fdt_set_stand_ins(make_entity, nullptr);
  // The same four interfaces are refused on all three objects, so each wrapper below fails at its
  // first query whichever one it asks for.
  for (const char* refused : {"CATITPS", "CATITPSText", "CATITPSNoaRep", "CATITPSDatumTarget"}) {
    caa_fault_refuse_interface(text.get(), refused);
    caa_fault_refuse_interface(noa.get(), refused);
    caa_fault_refuse_interface(target.get(), refused);
  }
  // Taken while the test itself holds the three annotations, so they do not count as handles left
  // behind by the wrappers.
  const long long before = caa_handles_held();
  annotation_placement_list views;
  init_three_field_record(&views);
  // The wrappers that make an entity answer -1 when they cannot, and the one that tells a
  // representation kind answers 0. A null object gets the same answer as a refused one.
  EXPECT_EQ(VXC_RD_CATIA5_FDT_type_wrapper(walk, views, text.get()), -1);
  EXPECT_EQ(VXC_RD_CATIA5_FDT_type_wrapper(walk, views, nullptr), -1);
  EXPECT_EQ(VXC_RD_CATIA5_FDT_text_wrapper(nullptr, args, blocks.block(), -1, text.get()), -1);
  EXPECT_EQ(VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(nullptr, args, blocks.block(), -1, noa.get()), -1);
  EXPECT_EQ(VXC_RD_CATIA5_FDT_non_semantic_NOA_REP_type_wrapper(noa.get()), 0);
  EXPECT_EQ(VXC_RD_CATIA5_FDT_datum_target_wrapper(nullptr, args, blocks.block(), -1, 1, target.get()), -1);
  EXPECT_TRUE(seen.kinds.empty());
  EXPECT_EQ(caa_handles_held(), before);
  // Unrefused, a note object tells its representation kind.
  caa_faults_off();
  // The reference from annotation() is a temporary that lasts to the end of the statement, which
  // covers the call that uses its pointer.
  EXPECT_EQ(VXC_RD_CATIA5_FDT_non_semantic_NOA_REP_type_wrapper(annotation("NOA.3").get()), 3);
  // Kind 3 is the ditto on geometry. It is recognised, but there is nothing to convert, hence -1
  // even without a refusal.
  EXPECT_EQ(VXC_RD_CATIA5_FDT_non_semantic_NOA_wrapper(nullptr, args, blocks.block(), -1, annotation("NOA.3").get()),
            -1);
  EXPECT_EQ(caa_handles_held(), before);
}

TEST_F(Annotation_reader, ADocumentWithoutAnnotationSetsGivesNothing) {
  caa_fault_refuse_interface(document, "CATITPSDocument");
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ids, nullptr);
  // A null document gives the same answer as one that refuses the annotation interface.
  EXPECT_EQ(VXC_RD_CATIA5_FDT_wrapper(walk, nullptr, ids), 0);
  caa_faults_off();
  CATVar<CATITPSSetActivation> activation{CATBaseUnknown_var(set(1).get())};
  caa_fault_refuse_interface(set(1).get(), "CATITPSSetActivation");
  // A set without its switch is passed over.
  EXPECT_EQ(counted(), 1);
}

// ---------------------------------------------------------------- the program

TEST(Annotation_program, CV5GcvNamesWhatItCannotReadAndMakesTheViews) {
  const Temp_folder folder("fdt_program");
  const std::string dir = folder.path();
  const std::string out = dir + "/p.gcv";
  const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + out +
                              " ascii read_part_pmi dont_read_stroked read_views > " + dir + "/screen.txt 2>&1";
  // The result is a raw wait status and not the exit code; it has to be unpacked with the two
  // macros before it can be compared.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const std::string log = read_whole_file(dir + "/p.progya.log");
  EXPECT_TRUE(has(log, "Warn: Note object NOA.3 shown as a ditto on geometry is not converted\n")) << log;
  EXPECT_FALSE(has(log, "is not read yet")) << log;
  // The empty text is named in the warnings and the account.
  EXPECT_TRUE(has(log, "Warn: Omitting Text GCO ID")) << log;
  EXPECT_TRUE(has(log, "Text.3 (Annotations) not written")) << log;
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file(out.c_str(), &block), 0);
  const std::string lines = pmi_lines(block);
  // The block was only needed for the dump; lines is a text of its own and outlives it.
  free_gco_block(&block);
  std::size_t views = 0, targets = 0;
  // The spaces on both sides keep longer words that contain the name from being counted.
  for (std::size_t at = lines.find(" VIEW_3D "); at != std::string::npos; at = lines.find(" VIEW_3D ", at + 1)) ++views;
  for (std::size_t at = lines.find("\"CAMERA_TARGET\""); at != std::string::npos;
       at = lines.find("\"CAMERA_TARGET\"", at + 1))
    ++targets;
  EXPECT_EQ(views, 2u) << lines;
  // As many targets as views: each view that was made carries its camera.
  EXPECT_EQ(targets, 2u) << lines;
}

}  // namespace

namespace {

// A fastener's text on a face of a solid of a group, in a block of its own.
struct Fastener_block {
  // Builds the chain the fix-up follows: the text's AT-TYPE list names a face, the face's record
  // names its solid, the solid's PARENT_GROUP_ID names the group, and the group receives the
  // parameters of the text's tag. The walk points into this same object, so a copy of it would
  // still work on the original's args and block.
  Fastener_block() {
    args.set_default_read_args();
    blocks.add(GCO_DESIGN);
    group = blocks.add(GCO_GROUP, create_detail(2));
    solid = blocks.add(GCO_BREPSOL, create_bsolid(0));
    FACE* record = create_face(0);
    record->solid = solid;
    Slot_spec spec;
    // The list names a face by this number and not by its slot, so "FACE,4711" leads to the slot
    // stored in face.
    spec.he_id = 4711;
    face = blocks.add(GCO_FACE, record, spec);
    text = blocks.add(GCO_DIMENSION2, create_dimension2(0));
    VXC_add_integer_attribute(nullptr, 0, blocks.slots(), solid, "PARENT_GROUP_ID", group);
    VXC_add_gco_data_tag(0, blocks.slots(), text, CATUnicodeString("Bolt_A:1_B:2.M8"));
    walk.args = &args;
    walk.block = blocks.block();
  }
  std::string run(const char* list, int fastjoint) {
    // With a null list the text gets no AT-TYPE at all, which is a case of its own and not the
    // same as an empty one.
    if (list) VXC_add_text_attribute(nullptr, 0, blocks.slots(), text, "AT-TYPE", list);
    args.set_read_arg(152, fastjoint);
    Temp_folder folder("fastener");
    return progress_of(folder.path("p.log"), [&](std::FILE*) { fdt_fastener_fixup(walk, text); });
  }
  std::string parameters() {
    std::string out;
    const ATTRIBUTES* a = blocks.slots()[group].attributes;
    // Reads each value as text, which holds because the group starts without attributes and the
    // fix-up adds text ones. A group without attributes gives the empty string.
    for (int i = 0; a && i < a->count; ++i) out += std::string(a->items[i].name) + "=" + a->items[i].values[0].t + " ";
    return out;
  }
  catia5_read_args args;
  Test_block blocks;
  Fdt_walk walk;
  int group = 0, solid = 0, face = 0, text = 0;
};

}  // namespace

TEST(Annotation_fixups, AFastenerTextLabelsTheGroupOfItsFacesSolid) {
  Fastener_block f;
  const int source = f.blocks.slots()[f.text].he_id;
  // The EDGE pair ahead of the face is passed over. At 2, argument 152 has the group labelled and
  // the text kept as it is.
  EXPECT_EQ(f.run("EDGE,3,FACE,4711", 2), "");
  EXPECT_EQ(f.parameters(), "PARAMETER_NAME=A PARAMETER_VALUE=1 PARAMETER_NAME=B PARAMETER_VALUE=2 ");
  EXPECT_EQ(f.blocks.slots()[f.text].he_id, source);
  // Needed for the contrast with the second half, where -1 is the mark the fix-up leaves on the
  // text.
  EXPECT_NE(source, -1);
  Fastener_block hidden;
  // At 4 the same chain gives the group no parameters, and the text's he_id becomes -1 instead.
  hidden.run("FACE,4711", 4);
  EXPECT_EQ(hidden.parameters(), "");
  EXPECT_EQ(hidden.blocks.slots()[hidden.text].he_id, -1);
}

TEST(Annotation_fixups, AFastenerTextThatLeadsToNoGroupIsNamed) {
  struct Case {
    const char* list;
    int change;  // 0 none, 1 the face's solid beyond the block, 2 the solid no solid, 3 no group id
    const char* warning;
  };
  const Case cases[] = {
      {nullptr, 0, ""},
      {"EDGE,3", 0, "Warn: Text not associated to FACE\n"},
      {"FACE,99", 0, "Warn: Unable to located FACE tag 99\n"},
      {"FACE,4711", 1, "Warn: Invalid SOLID id\n"},
      {"FACE,4711", 2, "not a solid\n"},
      {"FACE,4711", 3, "Warn: Invalid GROUP id\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "none");
    // Built anew for each case, since the changes below break the chain for good.
    Fastener_block f;
    // The block has five entities, so slot 99 lies beyond it. The next change uses the group's
    // slot, which exists but holds no solid, and so meets a different check.
    if (c.change == 1) static_cast<FACE*>(f.blocks.slots()[f.face].entity)->solid = 99;
    if (c.change == 2) static_cast<FACE*>(f.blocks.slots()[f.face].entity)->solid = f.group;
    // PARENT_GROUP_ID is the one attribute the solid was given, so it sits in the first item.
    if (c.change == 3) f.blocks.slots()[f.solid].attributes->items[0].values[0].i = -1;
    const std::string progress = f.run(c.list, 2);
    if (*c.warning) {
      EXPECT_TRUE(has(progress, c.warning)) << progress;
    } else {
      // A text without a list is no fault: the progress must be quite empty, not merely without a
      // known warning.
      EXPECT_EQ(progress, "");
    }
    EXPECT_EQ(f.parameters(), "");
  }
}

TEST_F(Annotation_reader, AViewsPlaneGoesIntoATextItemToo) {
  CATListValCATBaseUnknown_var views;
  set(1)->GetViews(views);
  ASSERT_EQ(views.Size(), 2);
  Gco_char_block2* item = create_dimension2_text(0);
  catia5_read_args* options = &args;
  EXPECT_EQ(VXC_RD_CATIA5_FDT_view_coords(nullptr, options, views[1].get(), item), 0);
  // The front view: origin (0, 0, 10) in the model's own frame.
  EXPECT_NEAR(item->origin.z, 10, 1e-12);
  EXPECT_NEAR(item->orient[0][0], 1, 1e-12);
  // The call answers 0 with and without a view, so the answer does not tell whether the item was
  // filled. This mark does.
  item->origin.z = -1;
  EXPECT_EQ(VXC_RD_CATIA5_FDT_view_coords(nullptr, options, nullptr, item), 0);
  EXPECT_EQ(item->origin.z, -1);
  free_dimension2_text(&item);
}

TEST_F(Annotation_reader, ASetsConstructionGeometryBecomesItsGroup) {
  args.set_read_arg(65, 1);
  CATBaseUnknown_var factory;
  // The test keeps factory alive beside the walk, so the object stays held through both reads.
  walk.factory = fdt_document_factory(document, factory);
  // One group a set in the count.
  EXPECT_EQ(counted(), 19 + 2);
  for (const int mbd : {0, 1}) {
    SCOPED_TRACE(mbd);
    reader_state.catia5_mbd_mode = mbd;
    // The block still holds the group of the first turn; only ids from here on belong to this
    // read.
    const int first = blocks.block()->num_ents;
    const int n = read();
    std::vector<int> groups_made;
    for (const int g : of_type(GCO_GROUP)) {
      CATUnicodeString tag;
      if (g >= first && VXC_get_gco_data_tag(blocks.slots(), g, tag) == 0 && tag.utf8() == "construction geometry")
        groups_made.push_back(g);
    }
    // Only set 1 holds construction geometry; in model-based mode the
    // set's own group takes it.
    ASSERT_EQ(groups_made.size(), mbd ? 0u : 1u);
    if (mbd) continue;
    const int g = groups_made[0];
    const auto* record = static_cast<const DETAIL*>(blocks.slots()[g].entity);
    int arcs = 0, lines = 0;
    for (int m = 0; m < record->num_ents; ++m) {
      const int id = record->member_ids[m];
      EXPECT_GE(id, first);
      EXPECT_EQ(blocks.slots()[id].header->usage, 'g');
      EXPECT_EQ(VXC_get_integer_attribute(blocks.slots(), id, "PARENT_GROUP_ID"), g);
      arcs += blocks.slots()[id].header->entity_type == GCO_CONIC;
      lines += blocks.slots()[id].header->entity_type == GCO_STRING;
    }
    EXPECT_EQ(arcs, 3);
    EXPECT_EQ(lines, 2);
    bool stored = false;
    // Unlike the views, the group has its place in the list of ids.
    for (int i = 0; i < n; ++i) stored = stored || ids[i] == g;
    EXPECT_TRUE(stored);
  }
}

TEST_F(Annotation_reader, ANonSemanticAnnotationOfNoReadableKindIsUnsupported) {
  // The roughness normally has its own step. Without this interface nothing tells the reader what
  // it is, and the message falls back on the name of its class.
  caa_fault_refuse_interface(annotation("Roughness.1").get(), "CATITPSRoughness");
  read();
  EXPECT_TRUE(has(progress, "Warning: Unsupported Annotation type...\n   ...CATTPSRoughness\n")) << progress;
  // Named once, for that reason, with no read error: it is not of a kind
  // waiting for a step.
  EXPECT_EQ(occurrences(progress, "Roughness.1 of kind"), 2u) << progress;
  EXPECT_TRUE(has(progress, "Error: Roughness.1 (Annotations) not written : Warn: 3D annotation Roughness.1 of kind "
                            "Unknown is not read: Unsupported Annotation type\n"))
      << progress;
  EXPECT_FALSE(has(progress, "Roughness.1 of kind Unknown is not read yet")) << progress;
}

TEST_F(Annotation_reader, TheAnnotationDebugAccountsForEachView) {
  args.set_read_arg(64, 1);
  // A read with the debug output off comes first, to show that the lines below depend on the
  // argument.
  read();
  EXPECT_FALSE(has(progress, "Info: TPS View Type:")) << progress;
  // 64 in argument 0 turns on the debug output for annotations.
  args.set_read_arg(0, 64);
  // A view standing for no drafting view.
  CATVar<CATITPSView> view;
  const CATMathPlane plane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  ASSERT_EQ(set(2)->CreateView("CATTPSView", CATUnicodeString("Plain"), 0, plane, view), S_OK);
  read();
  EXPECT_TRUE(has(progress, "Info: View Plane Origin : 0, 0, 10\n")) << progress;
  EXPECT_TRUE(has(progress, "Info: TPS View Type: The front view is a front representation of a part.\n")) << progress;
  EXPECT_TRUE(has(progress, "Info: No Drafting View\n")) << progress;
  // Searched as one piece, so the three lines must follow each other directly and in this order.
  EXPECT_TRUE(has(progress, "Info: Drafting View Name : Section view A-A\nInfo: Drafting View Alias: A-A\n"
                            "Info: Drafting View Type: DftTopView\n"))
      << progress;
  // The number in the line counts from 1, as the platform's lists do.
  EXPECT_TRUE(has(progress, "Info: View GetTPSs opiList 1 Text.1\n")) << progress;
}
