// The captures of the kept part of every annotation kind as capture views:
// cameras, names, current-capture and part marks, the offset section view
// of an extraction view, the visibility masks and links, and what the
// captures' structure and geometry steps read.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/features/selection_sets.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/group_reading.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/block_builder.h"
#include "tests/support/caa/caa_capture_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);
CATUnicodeString u(const char* text) { return CATUnicodeString::from_utf8(text); }

std::string alias_of(const CATBaseUnknown_var& object) {
  CATVar<CATIAlias> a(object);
  return a ? a->GetAlias().utf8() : std::string();
}

class Capture_reader : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(static_cast<Catia5_read_arg_type>(23), 0);
    ASSERT_EQ(Create_Session("captures", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(u((data + "/caa/pmi.CATPart").c_str()), document), S_OK);
    blocks = std::make_unique<Test_block>();
    blocks->add(GCO_DESIGN);
  }
  void TearDown() override {
    reset_reader_state();
    fdt_set_tps_geometry_reader(nullptr);
    unsetenv("VXC_OLD_CAPTURES");
    std::free(ids);
    ids = nullptr;
    free_path_element_list(&paths);
    paths = path_element_list{nullptr, nullptr, nullptr};
    if (document) document->Release();
    document = nullptr;
    if (session) Delete_Session("captures");
    session = nullptr;
    caa_faults_off();
    caa_reset();
  }

  CATVar<CATITPSSet> set(int n) {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    root->GetSets(sets);
    return CATVar<CATITPSSet>(sets[n]);
  }
  CATBaseUnknown_var set_handle() { return CATBaseUnknown_var(set(1).get()); }
  CATBaseUnknown_var annotation(const char* name) {
    CATListValCATBaseUnknown_var annotations;
    set(1)->GetTPSs(annotations);
    for (int i = 1; i <= annotations.Size(); ++i)
      if (alias_of(annotations[i]) == name) return annotations[i];
    return CATBaseUnknown_var();
  }
  // The captures wrapper on the document; the progress text kept.
  int read(int part, int top, double scale, int trace = 0) {
    args.set_read_arg(static_cast<Catia5_read_arg_type>(0), trace);
    std::free(ids);
    ids = nullptr;
    int n = 0;
    progress = progress_of(folder.path("captures.log"), [&](std::FILE* file) {
      n = VXC_RD_CATIA5_FDT_captures_wrapper(file, args, part, top, &paths, 1, 0, blocks->block(), -1, ids, scale,
                                             document);
    });
    return n;
  }
  std::vector<int> views() {
    std::vector<int> out;
    for (int i = 0; i < blocks->count(); ++i)
      if (blocks->slots()[i].header && blocks->slots()[i].header->entity_type == GCO_VIEW_3D) out.push_back(i);
    return out;
  }
  VIEW_3D* record(int id) { return static_cast<VIEW_3D*>(blocks->slots()[id].entity); }
  int view_named(const std::string& name) {
    for (const int v : views())
      if (record(v)->name && name == record(v)->name) return v;
    return -1;
  }
  std::vector<const ATTRIBUTE_ITEM*> items(int id, const char* name) {
    std::vector<const ATTRIBUTE_ITEM*> out;
    const ATTRIBUTES* a = blocks->slots()[id].attributes;
    for (int i = 0; a && i < a->count; ++i)
      if (std::string(a->items[i].name) == name) out.push_back(&a->items[i]);
    return out;
  }
  std::vector<double> reals(int id, const char* name) {
    auto found = items(id, name);
    if (found.empty()) return {};
    std::vector<double> out;
    for (int i = 0; i < found[0]->nvalues; ++i) out.push_back(found[0]->values[i].d);
    return out;
  }
  std::vector<std::string> texts(int id, const char* name) {
    std::vector<std::string> out;
    for (const ATTRIBUTE_ITEM* item : items(id, name)) out.emplace_back(item->values[0].t ? item->values[0].t : "");
    return out;
  }
  std::vector<int> ints(int id, const char* name) {
    std::vector<int> out;
    for (const ATTRIBUTE_ITEM* item : items(id, name)) out.push_back(item->values[0].i);
    return out;
  }
  // The bits set in the view's mask.
  std::vector<int> shown(int view) {
    auto found = items(view, "VIEW ENT VIS BITMASK");
    std::vector<int> out;
    if (found.empty()) return out;
    const int bits = found[0]->values[0].i;
    for (int g = 0; g < bits; ++g)
      if (view_mask_bit(found[0]->values[1].mask, g)) out.push_back(g);
    return out;
  }
  int add_view() {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    return add_fdt_camera_view(u("V"), "Capture", 1, 0, o, x, y, 1, 1, blocks->block());
  }
  // A group slot of the members, named.
  int group(const char* display, std::initializer_list<int> members) {
    const std::vector<int> ids_of(members);
    const int g = blocks->add(GCO_GROUP, create_detail(2701, static_cast<int>(ids_of.size()), ids_of.data()));
    if (display) VXC_add_text_attribute(nullptr, 0, blocks->slots(), g, "DISPLAY_NAME", display);
    return g;
  }
  int named(int type, const char* display, const Slot_spec& spec = {}) {
    const int k = blocks->add(type, nullptr, spec);
    VXC_add_text_attribute(nullptr, 0, blocks->slots(), k, "DISPLAY_NAME", display);
    return k;
  }
  static DITTO* placed(int detail) {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    return create_ditto(2710, detail, 1.0, identity);
  }
  CATVar<CATITPSCapture> new_capture(const char* name) {
    CATVar<CATITPSCapture> c;
    EXPECT_EQ(caa_tps_create_capture(set_handle(), u(name), u(name), c), S_OK);
    return c;
  }
  Fdt_capture_mask mask_of(int view) {
    Fdt_capture_mask m;
    m.args = &args;
    m.block = blocks->block();
    m.view = view;
    m.paths = &paths;
    m.mask = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(blocks->count() + 8) / 8, 1));
    return m;
  }

  catia5_read_args args;
  std::unique_ptr<Test_block> blocks;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  int* ids = nullptr;
  path_element_list paths{nullptr, nullptr, nullptr};
  std::string progress;
  Temp_folder folder{"capture_reader"};
};

bool near(const double* a, std::initializer_list<double> b) {
  int i = 0;
  for (const double v : b)
    if (std::fabs(a[i++] - v) > 1e-9) return false;
  return true;
}
bool near(const std::vector<double>& a, std::initializer_list<double> b) {
  return a.size() == b.size() && near(a.data(), b);
}

// ---------------------------------------------------------------- capture views

TEST_F(Capture_reader, TheFixturesCapturesBecomeThreeCaptureViewsAndOneOffsetSectionView) {
  EXPECT_EQ(read(1, 1, 2.0), 3);
  ASSERT_EQ(views().size(), 4u);
  const int front = view_named("Front capture"), second = view_named("Capture.2"),
            section = view_named("Section capture"), none = view_named("No camera");
  ASSERT_GE(front, 0);
  // A capture without alias is its spec object's name, not the one before.
  ASSERT_GE(second, 0);
  ASSERT_GE(section, 0);
  ASSERT_GE(none, 0);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{front, second, none}));
  for (const int v : {front, second, none}) {
    EXPECT_EQ(texts(v, "VIEW_TYPE"), std::vector<std::string>{"Capture"});
    EXPECT_EQ(blocks->slots()[v].he_id, v);
    EXPECT_EQ(ints(v, "PART CAPTURE VIEW"), std::vector<int>{1});
  }
  // The conic camera: x = S × U, the origin and target scaled, y not.
  EXPECT_EQ(texts(front, "CAPTURE_VIEW_TYPE"), std::vector<std::string>{"3DConicCamera"});
  EXPECT_TRUE(near(record(front)->origin, {10, 10, 220}));
  EXPECT_TRUE(near(record(front)->xvec, {1, 0, 0}));
  EXPECT_TRUE(near(record(front)->yvec, {0, 1, 0}));
  EXPECT_TRUE(near(reals(front, "CAMERA_TARGET"), {10, 10, 10}));
  // The active view's plane clips: its origin scaled, the normal not.
  EXPECT_EQ(reals(front, "CLIP_PLANE_NORM").size(), 3u);
  EXPECT_TRUE(reals(front, "CLIP_PLANE_ORG").size() == 3u);
  EXPECT_EQ(ints(front, "MANAGED_HIDESHOW"), std::vector<int>{1});
  EXPECT_EQ(ints(front, "3DSTATE"), std::vector<int>{1});
  EXPECT_EQ(ints(front, "VIEW_POINTSTATE"), std::vector<int>{1});
  EXPECT_EQ(ints(second, "MANAGED_HIDESHOW"), std::vector<int>{0});
  // The cylindric camera's angle is its viewpoint's, not the camera's 0.
  EXPECT_EQ(texts(second, "CAPTURE_VIEW_TYPE"), std::vector<std::string>{"3DCylindricCamera"});
  EXPECT_GT(reals(second, "CAPTURE_ANGLE").at(0), 0.0);
  EXPECT_TRUE(near(reals(second, "CAPTURE_ZOOM"), {2}));
  // Without a camera the default viewpoint, both vectors scaled.
  const CAT3DViewpoint viewpoint;
  CATMathDirectionf right, up;
  viewpoint.GetRightDirection(right);
  viewpoint.GetUpDirection(up);
  EXPECT_EQ(texts(none, "CAPTURE_VIEW_TYPE"), std::vector<std::string>{"3DUnknownCamera"});
  EXPECT_TRUE(near(record(none)->xvec, {2.0 * right.x, 2.0 * right.y, 2.0 * right.z}));
  EXPECT_TRUE(near(record(none)->yvec, {2.0 * up.x, 2.0 * up.y, 2.0 * up.z}));
  // The extraction view's sketch: he_id 1, not in the ids, no current or
  // part mark, the fixture's three lines as 8 values.
  EXPECT_EQ(texts(section, "VIEW_TYPE"), std::vector<std::string>{"Offset Section View"});
  EXPECT_EQ(texts(section, "CAPTURE_VIEW_TYPE"), std::vector<std::string>{"3DCylindricCamera"});
  EXPECT_EQ(blocks->slots()[section].he_id, 1);
  EXPECT_TRUE(items(section, "PART CAPTURE VIEW").empty());
  EXPECT_TRUE(items(section, "CURRENT CAPTURE").empty());
  std::vector<double> profile;
  const auto& lines = caa_pmi_section_lines();
  profile = {lines[0][0], lines[0][1]};
  for (const auto& l : lines) profile.insert(profile.end(), {l[2], l[3]});
  EXPECT_EQ(reals(section, "SECTION PROFILE"), profile);
  EXPECT_TRUE(near(reals(section, "CAMERA_TARGET"), {10, 0, 0}));
  EXPECT_TRUE(near(reals(section, "CLIP_PLANE_ORG"), {5, 0, 0}));
  EXPECT_TRUE(near(reals(section, "SECTION ORIGIN"), {5, 0, 0}));
  EXPECT_EQ(ints(section, "MANAGED_HIDESHOW"), std::vector<int>{0});
  // The current capture on entity 0 and its view.
  EXPECT_EQ(texts(0, "CURRENT CAPTURE"), std::vector<std::string>{"Front capture"});
  EXPECT_EQ(ints(0, "CURRENT CAPTURE HEID"), std::vector<int>{front});
  EXPECT_EQ(texts(front, "CURRENT CAPTURE"), std::vector<std::string>{"Front capture"});
  EXPECT_EQ(ints(front, "CURRENT CAPTURE HEID"), std::vector<int>{front});
  EXPECT_TRUE(items(second, "CURRENT CAPTURE").empty());
  // No file beside the run's: no thumbnail is made.
  EXPECT_EQ(progress.find("Mytests"), std::string::npos);
}

TEST_F(Capture_reader, TheTopAndPartFlagsDecideTheMarks) {
  struct Case {
    int part, top;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.part << c.top);
    TearDown();
    SetUp();
    read(c.part, c.top, 1.0);
    const int front = view_named("Front capture");
    ASSERT_GE(front, 0);
    EXPECT_EQ(items(0, "CURRENT CAPTURE").size(), c.top ? 1u : 0u);
    EXPECT_EQ(items(front, "CURRENT CAPTURE HEID").size(), c.top ? 1u : 0u);
    EXPECT_EQ(items(front, "PART CAPTURE VIEW").size(), c.part ? 1u : 0u);
  }
}

TEST_F(Capture_reader, AssemblySetsOnlyDropThePartSetsCaptures) {
  args.set_read_arg(static_cast<Catia5_read_arg_type>(27), 5);
  EXPECT_EQ(read(1, 1, 1.0), 0);
  EXPECT_TRUE(views().empty());
  EXPECT_TRUE(items(0, "CURRENT CAPTURE").empty());
  CATVar<CATIProperty> property{set_handle()};
  ASSERT_TRUE(property);
  ASSERT_EQ(property->SetValue("AssemblySet", CORBAAny(short{1})), S_OK);
  EXPECT_EQ(read(1, 1, 1.0), 3);
  EXPECT_EQ(views().size(), 4u);
}

TEST_F(Capture_reader, OldCapturesTakeTheUnitSightAsTheXVector) {
  setenv("VXC_OLD_CAPTURES", "1", 1);
  read(1, 1, 1.0);
  // Capture.1 looks along -z; Capture.3's camera has no say (its view is
  // the offset section's).
  const int front = view_named("Front capture"), second = view_named("Capture.2");
  ASSERT_GE(front, 0);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(near(record(front)->xvec, {0, 0, -1}));
  EXPECT_TRUE(near(record(second)->xvec, {1, 0, 0}));
}

TEST_F(Capture_reader, AMissingActivePlaneClipsByTheFirstViewOnlyWithTheTrace) {
  for (const int trace : {0, 0x40}) {
    SCOPED_TRACE(trace);
    TearDown();
    SetUp();
    {
      // A capture whose active view gives no plane, the set's A-A first in
      // its views.
      CATListValCATBaseUnknown_var again;
      ASSERT_EQ(set(1)->GetViews(again), S_OK);
      ASSERT_GE(again.Size(), 2);
      CATVar<CATITPSCapture> fresh = new_capture("Clipped");
      ASSERT_EQ(fresh->AddView(again[2]), S_OK);
      ASSERT_EQ(fresh->SetActiveView(again[1]), S_OK);
      CATVar<CATITPSCamera> camera;
      ASSERT_EQ(fresh->SetCamera(u("Camera"), 0, CATMathPoint(0, 0, 100), CATMathVector(0, 0, -1),
                                 CATMathVector(0, 1, 0), CATMathPoint(1, 2, 3), 0.5, 1, camera),
                S_OK);
      caa_fault_refuse_interface(again[1].get(), "CATITPSView");
      CATMathPlane plane;
      CATVar<CATITPSView>(again[2])->GetPlane(plane);
      read(1, 1, 1.0, trace);
      const int v = view_named("Clipped");
      ASSERT_GE(v, 0);
      EXPECT_NE(progress.find("Error: Failed to retrieve Plane for Active View"), std::string::npos);
      EXPECT_EQ(items(v, "CLIP_PLANE_ORG").size(), trace ? 1u : 0u);
      // The trace names the first view's kind, a line of its own.
      EXPECT_EQ(progress.find("Info:       TPSSectionView : The section view is a view of a part which is first "
                              "sectioned regarding to a user defined profile. The part geometry beside the section "
                              "plane is visible.\nInfo: ") != std::string::npos,
                trace != 0);
      if (trace) {
        // Moved by the camera target, the normal reversed.
        double o[3], a[3], b[3], n[3];
        plane.GetOrigin().GetCoord(o);
        CATMathVector d1, d2;
        plane.GetDirections(d1, d2);
        d1.GetCoord(a);
        d2.GetCoord(b);
        n[0] = a[1] * b[2] - a[2] * b[1], n[1] = a[2] * b[0] - a[0] * b[2], n[2] = a[0] * b[1] - a[1] * b[0];
        EXPECT_TRUE(near(reals(v, "CLIP_PLANE_ORG"), {o[0] + 1, o[1] + 2, o[2] + 3}));
        EXPECT_TRUE(near(reals(v, "CLIP_PLANE_NORM"), {-n[0], -n[1], -n[2]}));
      }
    }
  }
}

TEST_F(Capture_reader, TheThumbnailNameIsOneFileInTheTemporaryFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  for (const Case c : {Case{"Front capture", "Front capture.jpg"}, Case{"../../etc/x", ".._.._etc_x.jpg"},
                       Case{"C:\\Mytests\\a", "C__Mytests_a.jpg"}, Case{"..", "capture.jpg"}, Case{"", "capture.jpg"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(capture_thumbnail_path(c.name), get_temp_dir() + c.file);
  }
}

// ---------------------------------------------------------------- offset section views

class Offset_section : public Capture_reader {
 protected:
  // A new extraction view under a new capture, with the sketches given:
  // each its origin, axes and lines (u1 v1 u2 v2), or a circle.
  struct Sketch {
    double origin[3], h[3], v[3];
    std::vector<std::vector<double>> lines;
    bool circle = false;
  };
  CATVar<CATITPSView> extraction(const std::vector<Sketch>& sketches) {
    CATVar<CATITPSCapture> c = new_capture("Cut");
    CATVar<CATITPSView> view;
    EXPECT_EQ(c->CreateExtractionView(u("Extraction.9"), CATMathPlane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0),
                                                                      CATMathVector(0, 1, 0)),
                                      view),
              S_OK);
    CATVar<CATISketchFactory> factory{CATBaseUnknown_var(document)};
    for (const Sketch& s : sketches) {
      CATISpecObject_var sketch = factory->CreateSketch(s.origin, s.h, s.v);
      CATVar<CATISketch> edition(sketch);
      CATVar<CATI2DWFFactory> curves(sketch);
      EXPECT_EQ(edition->OpenEdition(), S_OK);
      for (const auto& l : s.lines) {
        const double a[2] = {l[0], l[1]}, b[2] = {l[2], l[3]};
        EXPECT_TRUE(curves->CreateLine(a, b));
      }
      if (s.circle) {
        const double centre[2] = {1, 1};
        EXPECT_TRUE(curves->CreateCircle(centre, 0.5, 0, 6.283185307179586));
      }
      EXPECT_EQ(edition->CloseEdition(), S_OK);
      CATISpecObject_var father = CATISpecObject_var::adopt(sketch->GetFather());
      EXPECT_EQ(caa_tps_take_section_sketch(CATBaseUnknown_var(view.get()), CATBaseUnknown_var(sketch)), S_OK);
      if (father) father->Update();
    }
    return view;
  }
  int section(CATITPSView* view, double scale, int existing = -1) {
    return fdt_offset_section_view(nullptr, args, view, u("Cut"), scale, 1000.0, blocks->block(), existing, nullptr);
  }
};

TEST_F(Offset_section, ACircleDropsTheProfileButNotTheView) {
  const Sketch s{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{0, 0, 1, 0}, {1, 0, 1, 1}}, true};
  CATVar<CATITPSView> view = extraction({s});
  const int v = section(view.get(), 1.0);
  ASSERT_GE(v, 0);
  EXPECT_EQ(texts(v, "VIEW_TYPE"), std::vector<std::string>{"Offset Section View"});
  for (const char* name : {"SECTION PROFILE", "SECTION ORIGIN", "SECTION HAXIS", "SECTION VAXIS"})
    EXPECT_TRUE(items(v, name).empty()) << name;
}

TEST_F(Offset_section, OfTwoSketchesTheViewComesFromTheFirstAndTheSectionFromTheSecond) {
  const Sketch first{{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {{0, 0, 2, 0}}};
  const Sketch empty{{9, 9, 9}, {0, 0, 1}, {1, 0, 0}, {}};
  const Sketch second{{4, 5, 6}, {0, 1, 0}, {0, 0, 1}, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}}};
  CATVar<CATITPSView> view = extraction({empty, first, second});
  const int v = section(view.get(), 1.0);
  ASSERT_GE(v, 0);
  // The empty sketch is passed over; the eye 1000 before the first's
  // origin against its H, looking with x = W and y = H × W.
  EXPECT_TRUE(near(record(v)->origin, {1 - 1000.0, 2, 3}));
  EXPECT_TRUE(near(record(v)->xvec, {0, 1, 0}));
  EXPECT_TRUE(near(record(v)->yvec, {0, 0, 1}));
  EXPECT_TRUE(near(reals(v, "CLIP_PLANE_NORM"), {1, 0, 0}));
  EXPECT_TRUE(near(reals(v, "SECTION PROFILE"), {0, 0, 1, 0, 1, 1, 0, 1}));
  EXPECT_TRUE(near(reals(v, "SECTION ORIGIN"), {4, 5, 6}));
  EXPECT_TRUE(near(reals(v, "SECTION HAXIS"), {0, 1, 0}));
  EXPECT_TRUE(near(reals(v, "SECTION VAXIS"), {0, 0, 1}));
  EXPECT_EQ(views().size(), 1u);
}

TEST_F(Offset_section, AnInchScaleScalesTheEyeAndAxesOnly) {
  const Sketch s{{25.4, 0, 0}, {0, 1, 0}, {0, 0, 1}, {{0, 0, 25.4, 0}}};
  CATVar<CATITPSView> view = extraction({s});
  const double k = 1 / 25.4;
  const int v = section(view.get(), k);
  ASSERT_GE(v, 0);
  EXPECT_TRUE(near(record(v)->origin, {1, -1000 * k, 0}));
  EXPECT_TRUE(near(record(v)->xvec, {0, 0, k}));
  EXPECT_TRUE(near(reals(v, "CAMERA_TARGET"), {1, 0, 0}));
  EXPECT_TRUE(near(reals(v, "CLIP_PLANE_ORG"), {25.4, 0, 0}));
  EXPECT_TRUE(near(reals(v, "SECTION PROFILE"), {0, 0, 25.4, 0}));
  EXPECT_TRUE(near(reals(v, "SECTION ORIGIN"), {25.4, 0, 0}));
}

TEST_F(Offset_section, AViewMadeBeforeTakesOnlyTheSection) {
  const Sketch s{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{0, 0, 1, 0}}};
  CATVar<CATITPSView> view = extraction({s});
  const int before = add_view();
  EXPECT_EQ(section(view.get(), 1.0, before), before);
  EXPECT_EQ(views().size(), 1u);
  EXPECT_TRUE(items(before, "CAMERA_TARGET").empty());
  EXPECT_TRUE(near(reals(before, "SECTION PROFILE"), {0, 0, 1, 0}));
  // A set's extraction view without a plane is made and registered.
  annotation_placement_list registry;
  init_three_field_record(&registry);
  const int made = fdt_set_extraction_view(nullptr, args, view.get(), u("Cut"), 1.0, 1000.0, blocks->block(), -1,
                                           registry);
  ASSERT_GE(made, 0);
  const double o[3] = {0, 0, 0}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1}, n[3] = {1, 0, 0};
  EXPECT_EQ(find_fdt_view(&registry, u("Cut"), o, x, y, n), made);
  clear_fdt_views(&registry);
}

// ---------------------------------------------------------------- masks

TEST_F(Capture_reader, TheAliasListGrowsOneItemPerAnnotation) {
  CATVar<CATITPSCapture> c = new_capture("Three");
  for (const char* a : {"Linear Dimension.1", "Text.1", "Position.1"})
    ASSERT_EQ(c->AddAnnotation(annotation(a)), S_OK) << a;
  const int v = add_view();
  Fdt_capture_mask m = mask_of(v);
  m.paths = nullptr;
  capture_mask_annotations(m, c.get());
  EXPECT_EQ(texts(v, "3DVIEW_PMI"), (std::vector<std::string>{"Linear Dimension.1", "Linear Dimension.1,Text.1",
                                                              "Linear Dimension.1,Text.1,Position.1"}));
  EXPECT_TRUE(items(v, "view_visible_pmi").empty());
  std::free(m.mask);
}

TEST_F(Capture_reader, ADatumTargetIsTakenOnlyWithItsDatumsLabelShown) {
  // The fixture's targets and the simple datum of each one's label.
  CATListValCATBaseUnknown_var annotations;
  set(1)->GetTPSs(annotations);
  CATBaseUnknown_var target, datum, other;
  for (int i = 1; i <= annotations.Size() && !target; ++i) {
    CATVar<CATITPSDatumTarget> t(annotations[i]);
    CATBaseUnknown_var d;
    if (!t || FAILED(t->GetDatum(d)) || !d) continue;
    CATUnicodeString label;
    CATVar<CATITPSDatumSimple>(d)->GetLabel(label);
    for (int j = 1; j <= annotations.Size(); ++j) {
      CATVar<CATITPSDatumSimple> s(annotations[j]);
      CATUnicodeString l;
      if (!s || FAILED(s->GetLabel(l))) continue;
      if (l == label) datum = annotations[j];
      else other = annotations[j];
    }
    if (datum) target = annotations[i];
  }
  ASSERT_TRUE(target);
  ASSERT_TRUE(datum);
  struct Case {
    bool with_datum, with_other;
    std::size_t items;
  };
  for (const Case k : {Case{false, false, 0}, Case{false, true, 1}, Case{true, false, 2}}) {
    SCOPED_TRACE(testing::Message() << k.with_datum << k.with_other);
    if (k.with_other && !other) continue;
    CATVar<CATITPSCapture> c = new_capture(k.with_datum ? "With" : k.with_other ? "Other" : "Alone");
    c->AddAnnotation(target);
    if (k.with_datum) c->AddAnnotation(datum);
    if (k.with_other) c->AddAnnotation(other);
    const int v = add_view();
    Fdt_capture_mask m = mask_of(v);
    capture_mask_annotations(m, c.get());
    const auto list = texts(v, "3DVIEW_PMI");
    EXPECT_EQ(list.size(), k.items);
    // The target itself is never the one taken without its datum.
    for (const std::string& l : list)
      if (!k.with_datum) {
        EXPECT_EQ(l.find(alias_of(target)), std::string::npos);
      }
    std::free(m.mask);
  }
}

TEST_F(Capture_reader, APmiEntityNamesTheViewBackAndAMovedOneShowsItsGroups) {
  // The dimension's entity, moved into a group inside a group.
  const int pmi = blocks->add(GCO_DIMENSION2, create_dimension2(0));
  const int inner = group("Inner", {pmi});
  const int outer = group("Outer", {inner});
  VXC_add_integer_attribute(nullptr, 0, blocks->slots(), pmi, "MOVED_PMI", inner);
  CATVar<CATISpecObject> spec(annotation("Linear Dimension.1"));
  CATUnicodeString name, alias;
  CATPathElement* path = nullptr;
  ASSERT_EQ(get_path_element_names(spec.get(), name, alias, path), S_OK);
  add_path_element_entry(&paths, name, alias, *path, pmi);
  delete path;
  CATVar<CATITPSCapture> c = new_capture("Moved");
  c->AddAnnotation(annotation("Linear Dimension.1"));
  c->AddAnnotation(annotation("Text.1"));
  for (const int mbd : {0, 1}) {
    SCOPED_TRACE(mbd);
    reader_state.catia5_mbd_mode = mbd;
    const int v = add_view();
    Fdt_capture_mask m = mask_of(v);
    capture_mask_annotations(m, c.get());
    EXPECT_EQ(ints(v, "view_visible_pmi"), std::vector<int>{pmi});
    EXPECT_EQ(ints(pmi, "view_visible_pmi").back(), v);
    // Text.1 has no entry: its alias only.
    EXPECT_EQ(texts(v, "3DVIEW_PMI").size(), 2u);
    EXPECT_EQ(view_mask_bit(m.mask, inner), mbd == 1);
    EXPECT_EQ(view_mask_bit(m.mask, outer), mbd == 1);
    EXPECT_FALSE(view_mask_bit(m.mask, pmi));
    capture_mask_attribute(m);
    EXPECT_EQ(m.mask, nullptr);
    EXPECT_EQ(items(v, "VIEW ENT VIS BITMASK").size(), 1u);
  }
  // The climb stops at the first container already shown.
  const int v = add_view();
  Fdt_capture_mask m = mask_of(v);
  set_view_mask_bit(m.mask, inner, true);
  capture_mask_annotations(m, c.get());
  EXPECT_FALSE(view_mask_bit(m.mask, outer));
  std::free(m.mask);
  EXPECT_EQ(capture_find_owner(inner, blocks->block()), outer);
  EXPECT_EQ(capture_find_owner(outer, blocks->block()), -1);
  EXPECT_EQ(capture_find_owner(pmi, blocks->block()), -2);
  EXPECT_EQ(capture_find_owner(pmi, nullptr), -1);
}

TEST_F(Capture_reader, HideAndShowNotManagedShowsEveryPlainTopDittoWithItsContent) {
  const int solid = blocks->add(GCO_BREPSOL);
  const int detail = blocks->add(GCO_DETAIL, create_detail(2700, 1, &solid));
  const int ditto = blocks->add(GCO_DITTO, placed(detail));
  const int set_detail = blocks->add(GCO_DETAIL, create_detail(2700, 0, nullptr));
  const int set_ditto = blocks->add(GCO_DITTO, placed(set_detail));
  VXC_add_integer_attribute(nullptr, 0, blocks->slots(), set_ditto, "GEOMETRIC_SET", 1);
  Slot_spec used;
  used.usage = 'g';
  const int inner_ditto = blocks->add(GCO_DITTO, placed(detail), used);
  // The view the eighth slot: a mask of 16 bits, 2 bytes and one more.
  while (blocks->count() < 15) blocks->add_empty();
  const int v = add_view();
  ASSERT_EQ(blocks->count(), 16);
  Fdt_capture_mask m = mask_of(v);
  capture_mask_hide_show(m);
  EXPECT_TRUE(view_mask_bit(m.mask, ditto));
  EXPECT_TRUE(view_mask_bit(m.mask, solid));
  EXPECT_FALSE(view_mask_bit(m.mask, set_ditto));
  EXPECT_FALSE(view_mask_bit(m.mask, inner_ditto));
  set_view_mask_bit(m.mask, 16, true);  // the spare bit is the mask's own
  capture_mask_attribute(m);
  const auto item = items(v, "VIEW ENT VIS BITMASK");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item[0]->values[0].i, 16);
  // Through the captures step: Capture.2 does not manage hide and show.
  read(1, 1, 1.0);
  ASSERT_GE(view_named("Capture.2"), 0);
  const std::vector<int> capture2 = shown(view_named("Capture.2"));
  EXPECT_NE(std::find(capture2.begin(), capture2.end(), ditto), capture2.end());
  const std::vector<int> capture1 = shown(view_named("Front capture"));
  EXPECT_EQ(std::find(capture1.begin(), capture1.end(), ditto), capture1.end());
}

TEST_F(Capture_reader, ConstructionGeometryMarksItsGroupMemberAndWithEdgesItsCurves) {
  CATListValCATBaseUnknown_var constructed;
  CATListValCATBaseUnknown_var captures;
  ASSERT_EQ(caa_tps_captures(set_handle(), captures), S_OK);
  CATVar<CATITPSCapture> first(captures[1]);
  ASSERT_EQ(first->GetConstructedGeometry(constructed), S_OK);
  ASSERT_EQ(constructed.Size(), 1);
  CATVar<CATISpecObject> set_spec(set_handle());
  // The set's group holding the axis's solid: one face, one edge, one curve.
  const int curve = blocks->add(GCO_STRING);
  const int edge = blocks->add(GCO_EDGE, create_edge(0));
  static_cast<EDGE*>(blocks->slots()[edge].entity)->curvid = curve;
  FACE* face_record = create_face(CREATE_FACE_FULL, 0, 0, 1, 1);
  face_record->nedges[0] = 1;
  face_record->edgeptr[0] = edge;
  const int face = blocks->add(GCO_FACE, face_record);
  const int nfaces = 1;
  const int solid = named(GCO_OPENSOL, "Axis.1");
  blocks->slots()[solid].entity = create_bsolid(CREATE_BSOLID_FULL, 1, 1, &nfaces, &face);
  const std::string set_name = set_spec->GetDisplayName().utf8();
  const int g = group(set_name.c_str(), {solid});
  for (const int edges : {0, 1}) {
    SCOPED_TRACE(edges);
    const int v = add_view();
    Fdt_capture_mask m = mask_of(v);
    capture_mask_constructed_geometry(nullptr, args, 1, edges, 0, blocks->block(), v, 0, constructed[1].get(), m.mask);
    EXPECT_TRUE(view_mask_bit(m.mask, solid));
    // The set's own entity is shown with its geometry.
    EXPECT_TRUE(view_mask_bit(m.mask, g));
    EXPECT_EQ(view_mask_bit(m.mask, curve), edges == 1);
    std::free(m.mask);
  }
  // The first capture's id stays.
  EXPECT_EQ(ints(solid, "PART CAPTURE VIEW").size(), 1u);
  EXPECT_EQ(ints(g, "PART CAPTURE VIEW").size(), 1u);
  EXPECT_EQ(ints(curve, "PART CAPTURE VIEW").size(), 1u);
}

TEST_F(Capture_reader, ABodyOfTheCaptureMarksItsSolid) {
  // A solid named as the cube's: the first capture shows the part body,
  // which is that solid's body.
  const int solid = named(GCO_BREPSOL, "Solid.1");
  read(1, 1, 1.0);
  ASSERT_GE(view_named("Front capture"), 0);
  const std::vector<int> front = shown(view_named("Front capture"));
  EXPECT_EQ(front, std::vector<int>{solid});
}

// ---------------------------------------------------------------- structure and geometry

int stand_in_calls = 0;
int stand_in_read_geometry = -1, stand_in_udf_axis = -1;
int tps_stand_in(std::FILE*, catia5_read_args& args, int, GCO_block_struct*, int, VXC_Catia5_groups&, CATGeoFactory*,
                 int, const CATUnicodeString&, int, unsigned int, unsigned int, unsigned int, void*) {
  ++stand_in_calls;
  stand_in_read_geometry = args.get_read_arg(static_cast<Catia5_read_arg_type>(65));
  stand_in_udf_axis = args.get_read_arg(static_cast<Catia5_read_arg_type>(109));
  return -1;
}

TEST_F(Capture_reader, TheGeometryStepReadsOnlyInModelBasedModeAndRestoresTheOptions) {
  VXC_Catia5_groups groups;
  stand_in_calls = 0;
  fdt_set_tps_geometry_reader(tps_stand_in);
  args.set_read_arg(static_cast<Catia5_read_arg_type>(65), 0);
  args.set_read_arg(static_cast<Catia5_read_arg_type>(109), 1);
  auto run = [&] {
    progress = progress_of(folder.path("geometry.log"), [&](std::FILE* file) {
      VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(file, args, 1, 1, 0, nullptr, nullptr, nullptr, nullptr,
                                                             blocks->block(), document, groups);
    });
  };
  run();
  EXPECT_EQ(stand_in_calls, 0);
  EXPECT_EQ(blocks->count(), 1);
  reader_state.catia5_mbd_mode = 1;
  // The cube's solid read before, under its name.
  const int solid = named(GCO_BREPSOL, "Solid.1");
  run();
  EXPECT_EQ(stand_in_calls, 1);
  EXPECT_EQ(stand_in_read_geometry, 1);
  EXPECT_EQ(stand_in_udf_axis, 0);
  EXPECT_EQ(args.get_read_arg(static_cast<Catia5_read_arg_type>(65)), 0);
  EXPECT_EQ(args.get_read_arg(static_cast<Catia5_read_arg_type>(109)), 1);
  // The body read before is not read again.
  EXPECT_EQ(blocks->count(), solid + 1);
  // Without the stand-in the sets' own construction geometry reader reads
  // the item: entities made, nothing named as not read.
  fdt_set_tps_geometry_reader(nullptr);
  const int before = blocks->count();
  run();
  EXPECT_GT(blocks->count(), before) << progress;
  EXPECT_EQ(run_read_error_flag, 0) << progress;
}

TEST_F(Capture_reader, ABodyReadByTheGeometryStepJoinsItsGroup) {
  VXC_Catia5_groups groups;
  // The construction geometry aside: only the bodies are looked at.
  fdt_set_tps_geometry_reader(tps_stand_in);
  reader_state.catia5_mbd_mode = 1;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  ASSERT_TRUE(container);
  CATGeoFactory_var factory(container->GetGeometricContainer());
  CATVar<CATIPrtPart> part{CATBaseUnknown_var(container->GetPart())};
  for (int& k : reader_state.entity_mask) k = 1;
  for (int& l : reader_state.layer_mask) l = 1;
  reader_state.effective_groups = 1;
  progress = progress_of(folder.path("geometry.log"), [&](std::FILE* file) {
    VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(file, args, 1, 1, 0, nullptr, nullptr, factory.get(),
                                                           part.get(), blocks->block(), document, groups);
  });
  // The cube's body read into the group of the capture's item (PartBody)
  // under its father's (Part1), which holds nothing the read made but that
  // group; and a second read skips the body read before.
  int body_group = -1, solids = 0;
  for (int i = 0; i < blocks->count(); ++i) {
    const ENTITY_HEADER* h = blocks->slots()[i].header;
    if (!h) continue;
    if (h->entity_type == GCO_BREPSOL) ++solids;
    if (h->entity_type == GCO_GROUP && VXC_get_text_attribute_CATUnicodeString(blocks->slots(), i, "TAG").utf8() == "PartBody")
      body_group = i;
  }
  EXPECT_EQ(solids, 1) << progress;
  std::string listing;
  for (int i = 0; i < blocks->count(); ++i)
    if (blocks->slots()[i].header && blocks->slots()[i].header->entity_type == GCO_GROUP) {
      listing += std::to_string(i) + " " + VXC_get_text_attribute_CATUnicodeString(blocks->slots(), i, "TAG").utf8() + ":";
      const DETAIL* d = static_cast<DETAIL*>(blocks->slots()[i].entity);
      for (int k = 0; k < d->num_ents; ++k) listing += " " + std::to_string(d->member_ids[k]);
      listing += "\n";
    }
  ASSERT_GE(body_group, 0) << listing;
  const DETAIL* members = static_cast<DETAIL*>(blocks->slots()[body_group].entity);
  ASSERT_GT(members->num_ents, 0);
  EXPECT_EQ(blocks->slots()[members->member_ids[0]].header->entity_type, GCO_BREPSOL);
  EXPECT_EQ(listing.substr(0, listing.find('\n')), "1 Part1: " + std::to_string(body_group));
  const int count = blocks->count();
  VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(nullptr, args, 1, 1, 0, nullptr, nullptr, factory.get(),
                                                         part.get(), blocks->block(), document, groups);
  EXPECT_EQ(blocks->count(), count);
  for (int i = 0; i < members->num_ents; ++i) {
    const int m = members->member_ids[i];
    const int parent = VXC_get_integer_attribute(blocks->slots(), m, "PARENT_GROUP_ID");
    if (parent != VXC_NO_INTEGER_ATTRIBUTE) {
      EXPECT_EQ(parent, body_group) << m;
    }
  }
}

TEST_F(Capture_reader, ABodyReadUnderAGroupMadeBeforeJoinsItWithItsParentId) {
  VXC_Catia5_groups groups;
  // The construction geometry aside: only the bodies are looked at.
  fdt_set_tps_geometry_reader(tps_stand_in);
  reader_state.catia5_mbd_mode = 1;
  for (int& k : reader_state.entity_mask) k = 1;
  for (int& l : reader_state.layer_mask) l = 1;
  reader_state.effective_groups = 1;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  ASSERT_TRUE(container);
  CATGeoFactory_var factory(container->GetGeometricContainer());
  CATISpecObject_var part_feature = container->GetPart();
  CATVar<CATIPrtPart> part{CATBaseUnknown_var(part_feature)};
  // The part's group made before the captures are read.
  CATListValCATBaseUnknown_var captures, items;
  ASSERT_EQ(caa_tps_captures(set_handle(), captures), S_OK);
  CATVar<CATITPSCapture>(captures[1])->GetPartInstancesAndBodies(items);
  ASSERT_EQ(items.Size(), 1);
  int error = 0;
  const int before = RD_group_CATIA5(nullptr, args, part_feature.get(), blocks->count(), blocks->block(), groups,
                                     CATUnicodeString(), &error);
  CATVar<CATIAlias> part_alias{CATBaseUnknown_var(part_feature)};
  const int parent = groups.find(part_feature->GetDisplayName(), part_alias ? part_alias->GetAlias() : CATUnicodeString());
  progress = progress_of(folder.path("geometry.log"), [&](std::FILE* file) {
    VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(file, args, 1, 1, 0, nullptr, nullptr, factory.get(),
                                                           part.get(), blocks->block(), document, groups);
  });
  EXPECT_EQ(before, parent);
  ASSERT_GE(parent, 0);
  // The body's group joins the part's once, with its parent's id; the
  // solid the read made is the body group's, not the part's.
  int body_group = -1;
  for (int i = 0; i < blocks->count(); ++i)
    if (blocks->slots()[i].header && blocks->slots()[i].header->entity_type == GCO_GROUP &&
        VXC_get_text_attribute_CATUnicodeString(blocks->slots(), i, "TAG").utf8() == "PartBody")
      body_group = i;
  ASSERT_GE(body_group, 0) << progress;
  const DETAIL* outer = static_cast<DETAIL*>(blocks->slots()[parent].entity);
  EXPECT_EQ(std::vector<int>(outer->member_ids, outer->member_ids + outer->num_ents), std::vector<int>{body_group});
  EXPECT_EQ(VXC_get_integer_attribute(blocks->slots(), body_group, "PARENT_GROUP_ID"), parent);
  const DETAIL* inner = static_cast<DETAIL*>(blocks->slots()[body_group].entity);
  ASSERT_EQ(inner->num_ents, 1);
  EXPECT_EQ(blocks->slots()[inner->member_ids[0]].header->entity_type, GCO_BREPSOL);
}

TEST_F(Capture_reader, TheStructureStepListsNoBodyAsAProduct) {
  CATListValCATUnicodeString names;
  names.Append(u("Already"));
  EXPECT_EQ(VXC_RD_CATIA5_FDT_captures_associated_structure_wrapper(nullptr, args, names, document), 0);
  EXPECT_EQ(names.Size(), 1);
}

// ---------------------------------------------------------------- the program

TEST(Capture_program, CV5GcvMakesTheCaptureViewsLinkedWithTheirPmi) {
  const Temp_folder folder("capture_program");
  const std::string dir = folder.path();
  const std::string out = dir + "/p.gcv";
  const std::string command = std::string(CV5_GCV_PATH) + " " + data + "/caa/pmi.CATPart " + out +
                              " ascii read_part_pmi dont_read_stroked read_captures > " + dir + "/screen.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const std::string log = read_whole_file(dir + "/p.progya.log");
  EXPECT_EQ(log.find("captures is not read yet"), std::string::npos) << log;
  GCO_block_struct block{};
  ASSERT_GE(load_gco_file(out.c_str(), &block), 0);
  int views = 0, sections = 0, linked = 0;
  for (int v = 0; v < block.num_ents; ++v) {
    if (!block.gco_data[v].header || block.gco_data[v].header->entity_type != GCO_VIEW_3D) continue;
    ++views;
    char* type = VXC_get_text_attribute(block.gco_data, v, "VIEW_TYPE");
    if (type && std::string(type) == "Offset Section View") ++sections;
    std::free(type);
    // A PMI entity the view shows that names the view back.
    const ATTRIBUTES* a = block.gco_data[v].attributes;
    const unsigned char* mask = nullptr;
    for (int i = 0; a && i < a->count; ++i)
      if (a->items[i].code == 1) mask = a->items[i].values[1].mask;
    for (int i = 0; mask && a && i < a->count; ++i) {
      if (std::string(a->items[i].name) != "view_visible_pmi") continue;
      const int pmi = a->items[i].values[0].i;
      const ATTRIBUTES* back = block.gco_data[pmi].attributes;
      for (int j = 0; back && j < back->count; ++j)
        if (std::string(back->items[j].name) == "view_visible_pmi" && back->items[j].values[0].i == v &&
            view_mask_bit(mask, pmi))
          ++linked;
    }
  }
  char* current = VXC_get_text_attribute(block.gco_data, 0, "CURRENT CAPTURE");
  EXPECT_STREQ(current, "Front capture");
  std::free(current);
  free_gco_block(&block);
  EXPECT_EQ(views, 4);
  EXPECT_EQ(sections, 1);
  EXPECT_GT(linked, 0);
  // Nothing beside the output, the progress file and the screen's text.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"p.gcv", "p.progya.log", "screen.txt"}));
}

}  // namespace
