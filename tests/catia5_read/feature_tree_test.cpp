// Smart bodies read as their feature trees: the operation histories of
// pads, pockets and booleans as CSGSOL records, the primitives' values
// (sweeps, fillets, patterns, mirrors), the trace, and the kept features
// part read whole in smart mode and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/entry/read_entry.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/features/feature_trace.h"
#include "catia5/read/features/feature_tree.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_read/geometry_read_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

// Each CSGSOL of the block as "code: operand operand;" per operation, a
// primitive named by its type.
std::vector<std::string> histories_of(const GCO_block_struct& block) {
  std::vector<std::string> histories;
  for (int id = 1; id < block.num_ents; ++id) {
    const ENTITY_HEADER* h = block.gco_data[id].header;
    if (!h || h->entity_type != GCO_CSGSOL) continue;
    const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[id].entity);
    std::string text;
    for (int k = 0; k < c->noper; ++k) {
      text += std::to_string(c->oper[k][0]) + ":";
      for (int j = 1; j <= 2; ++j) {
        const int v = c->oper[k][j];
        const ENTITY_HEADER* o = v > 0 && v < block.num_ents ? block.gco_data[v].header : nullptr;
        const PRIMSOL* p = o && o->entity_type == GCO_PRIMSOL ? static_cast<const PRIMSOL*>(block.gco_data[v].entity)
                                                              : nullptr;
        text += " " + (p ? "prim" + std::to_string(p->prim_type) : std::to_string(v));
      }
      text += ";";
    }
    histories.push_back(text);
  }
  return histories;
}

class FeatureTree : public GeometryRead {
 public:
  void SetUp() override {
    GeometryRead::SetUp();
    parts_ = CATVar<CATIPrtFactory>(CATBaseUnknown_var(document_));
    ASSERT_TRUE(parts_);
  }
  void TearDown() override {
    parts_ = CATVar<CATIPrtFactory>();
    GeometryRead::TearDown();
  }
  CATDocument* document() { return document_; }
  CATISpecObject_var part() { return container_->GetPart(); }
  CATISpecObject_var main_body() { return CATVar<CATIPrtPart>(part())->GetMainTool(); }
  CATISpecObject_var new_body() {
    CATISpecObject_var body = CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(document_))
                                  ->CreatePRTTool(CATUnicodeString(""), part());
    CATVar<CATIPrtPart>(part())->SetCurrentFeature(body);
    return body;
  }
  void current(const CATISpecObject_var& body) { CATVar<CATIPrtPart>(part())->SetCurrentFeature(body); }
  // A sketch at height z of the rectangle [u0, u1] x [v0, v1].
  CATISpecObject_var rectangle(double u0, double v0, double u1, double v1, double z = 0) {
    CATISpecObject_var sketch = open_sketch(z);
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  }
  CATISpecObject_var open_sketch(double z) {
    const double o[3] = {0, 0, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    CATISpecObject_var sketch = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(o, x, y);
    CATVar<CATISketch>(sketch)->OpenEdition();
    return sketch;
  }
  CATISpecObject_var circle(double u, double v, double r, double z) {
    CATISpecObject_var sketch = open_sketch(z);
    const double c[2] = {u, v};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, r, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  }
  CATISpecObject_var pad(double height, double u1 = 20, double v1 = 10) {
    CATISpecObject_var made = parts_->CreatePad(rectangle(0, 0, u1, v1));
    CATVar<CATIPad>(made)->ModifyLimitOffset(1, height);
    return made;
  }
  // A through pocket of radius r about (u, v) from the top at z = 5.
  CATISpecObject_var pocket(double u, double v, double r) {
    CATISpecObject_var made = parts_->CreatePocket(circle(u, v, r, 5));
    CATVar<CATIPocket>(made)->ModifyLimitType(1, 1);
    return made;
  }
  CATISpecObject_var gsm_line(const double a[3], const double b[3]) {
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
    return gsm->CreateLine(gsm->CreatePoint(a), gsm->CreatePoint(b));
  }
  // The body read in smart mode: the CSGSOL's gco id, or -1.
  int read(const CATISpecObject_var& body, int status = FEATURE_TREE_READ, bool update = true) {
    if (update) {
      EXPECT_EQ(part()->Update(), 0);
    }
    const Feature_read_context context{nullptr, &cache_, factory_.get()};
    EXPECT_EQ(read_smart_body_CATIA5(nullptr, args_, context, body.get(), part().get(), &block_), status);
    for (int id = block_.num_ents - 1; id >= 0; --id)
      if (block_.gco_data[id].header && block_.gco_data[id].header->entity_type == GCO_CSGSOL) return id;
    return -1;
  }
  // The history as "code first second" per operation, a gco id named by
  // its data tag.
  std::string history(int id) {
    const CSGSOL* c = record<CSGSOL>(id);
    if (!c) return "(none)";
    std::string out;
    auto operand = [&](int v) {
      CATUnicodeString tag;
      if (v > 0 && VXC_get_gco_data_tag(block_.gco_data, v, tag) == 0) return std::string(tag.ConvertToChar());
      return std::to_string(v);
    };
    for (int k = 0; k < c->noper; ++k) {
      if (k) out += "; ";
      out += std::to_string(c->oper[k][0]) + " " + operand(c->oper[k][1]) + " " + operand(c->oper[k][2]);
    }
    return out;
  }
  // The primitive of the PRIMSOL whose data tag is the name.
  template <class T>
  T* primitive(const char* name, int type, int* id = nullptr) {
    for (int k = 0; k < block_.num_ents; ++k) {
      CATUnicodeString tag;
      const PRIMSOL* p = block_.gco_data[k].header && block_.gco_data[k].header->entity_type == GCO_PRIMSOL
                             ? record<PRIMSOL>(k)
                             : nullptr;
      if (p && VXC_get_gco_data_tag(block_.gco_data, k, tag) == 0 && tag == CATUnicodeString(name)) {
        EXPECT_EQ(p->prim_type, type) << name;
        EXPECT_EQ(block_.gco_data[k].he_id, 0) << name;
        EXPECT_EQ(block_.gco_data[k].header->usage, 'g') << name;
        if (id) *id = k;
        return p->prim_type == type ? static_cast<T*>(p->primitive) : nullptr;
      }
    }
    ADD_FAILURE() << "no primitive " << name;
    return nullptr;
  }
  // The selecting objects of the pad's edges whose ends pass the test.
  CATListValCATBaseUnknown_var edges_of(const CATISpecObject_var& feature,
                                        const std::function<bool(const CATMathPoint&, const CATMathPoint&)>& test) {
    EXPECT_EQ(feature->Update(), 0);
    CATListValCATBaseUnknown_var breps, chosen;
    CATVar<CATIMfGeometryAccess>(feature)->GetBReps(breps, 2);
    for (int i = 1; i <= breps.Size(); ++i) {
      CATCell cell, a, b;
      CATVar<CATIBRepAccess>(breps[i])->GetCell(cell);
      CATEdge(cell).GetVertices(a, b);
      CATMathPoint p, q;
      a.GetPoint(p);
      b.GetPoint(q);
      if (!test(p, q)) continue;
      CATISpecObject_var selecting;
      EXPECT_EQ(CATVar<CATIFeaturize>(breps[i])->Featurize(selecting), S_OK);
      chosen.Append(CATBaseUnknown_var(selecting));
    }
    return chosen;
  }
  CATVar<CATIPrtFactory> parts_;
};

bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

// The trace's names of the operation codes.
TEST(FeatureTreeNames, OperationCodesHaveTheirTraceNames) {
  const std::pair<int, const char*> names[] = {
      {0, "NULL"},          {1, "UNION"},       {2, "INTERSECT"},      {3, "SUBTRACT"},  {4, "SPLIT+VE"},
      {5, "SPLIT-VE"},      {6, "UNKNOWN"},     {11, "FILLET"},        {14, "SHELL"},    {20, "UNTIL"},
      {28, "THICK"},        {30, "TRANSFORM"},  {31, "UNKNOWN"},       {100, "HOLE FEATURE"},
      {103, "POCKET_FEATURE"}, {106, "USER DEFINED FEATURE"}, {107, "UNKNOWN"}, {108, "UNKNOWN"}, {-1, "UNKNOWN"}};
  for (const auto& [code, name] : names) EXPECT_STREQ(feature_tree_operation_name(code), name) << code;
}

// The histories of the feature trees, one CSGSOL each.
TEST_F(FeatureTree, HistoriesFollowTheTree) {
  struct Case {
    const char* name;
    std::function<CATISpecObject_var(FeatureTree&)> build;  // the body to read
    const char* history;
  };
  const Case cases[] = {
      {"sketch and pad", [](FeatureTree& t) { t.pad(20); return t.main_body(); }, "1 0 Pad.1"},
      {"sketch, pad, sketch, pocket",
       [](FeatureTree& t) {
         t.pad(5);
         t.pocket(10, 5, 2);
         return t.main_body();
       },
       "1 0 Pad.1; 3 -1 Pocket.1"},
      {"an inactive pocket between two pads",
       [](FeatureTree& t) {
         t.pad(5);
         CATVar<CATIMechanicalProperties>(t.pocket(10, 5, 2))->InActivate();
         CATVar<CATIPad>(t.parts_->CreatePad(t.rectangle(0, 0, 4, 4, 5)))->ModifyLimitOffset(1, 2);
         return t.main_body();
       },
       "1 0 Pad.1; 1 -1 Pad.2"},
      {"a pad without its sketch",
       [](FeatureTree& t) {
         CATISpecObject_var sketch = t.rectangle(0, 0, 3, 3);
         CATISpecObject_var body = t.new_body();
         t.parts_->CreatePad(sketch);
         return body;
       },
       "0 Pad.1 0"},
      {"assemble of a body of one pad",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var sketch = t.rectangle(30, 0, 35, 5);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(sketch);
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateAssemble(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 1 -1 Pad.2"},
      {"assemble of a sketch and pad",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(t.rectangle(30, 0, 35, 5));
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateAssemble(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 1 0 Pad.2; 1 -2 -1"},
      // The operand body's history is a solid of its own: its empty first
      // operand stays empty, and the boolean joins the two results.
      {"add of a sketch and pad",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(t.rectangle(30, 0, 35, 5));
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateAdd(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 1 0 Pad.2; 1 -2 -1"},
      {"intersect of a sketch and pad",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(t.rectangle(10, 0, 30, 5));
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateIntersect(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 1 0 Pad.2; 2 -2 -1"},
      // An operand body of one entity is not merged: the caller's result
      // less that entity.
      {"remove of a body of one pad",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var sketch = t.rectangle(2, 2, 8, 8);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(sketch);
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateRemove(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 3 -1 Pad.2"},
      {"remove of a body of several features",
       [](FeatureTree& t) {
         t.pad(5);
         CATISpecObject_var tool = t.new_body();
         t.parts_->CreatePad(t.rectangle(2, 2, 8, 8));
         t.pocket(5, 5, 1);
         t.current(t.main_body());
         CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(t.document()))->CreateRemove(tool, t.main_body());
         return t.main_body();
       },
       "1 0 Pad.1; 1 0 Pad.2; 3 -2 Pocket.1; 3 -1 -3"},
      // A body made in the body is read on its own, no step of this one.
      {"a body made in the body, then a pad",
       [](FeatureTree& t) {
         CATISpecObject_var inner = CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(t.document()))
                                        ->CreatePRTTool(CATUnicodeString(""), t.main_body());
         t.current(inner);
         t.pad(5);
         t.current(t.main_body());
         t.parts_->CreatePad(t.rectangle(30, 0, 35, 5));
         return t.main_body();
       },
       "1 0 Pad.2"},
      {"an empty body",
       [](FeatureTree& t) {
         t.pad(5);
         return t.new_body();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const int id = read(c.build(*this));
    ASSERT_GT(id, 0);
    EXPECT_EQ(history(id), c.history);
    EXPECT_EQ(block_.gco_data[id].header->usage, 'n');
  }
}

// The main body that holds the bodies made in it (and a geometrical set)
// and nothing of its own gives no CSGSOL; each body in it gives its own.
TEST_F(FeatureTree, ABodyHoldingOnlyBodiesHasNoHistoryOfItsOwn) {
  CATVar<CATIMechanicalRootFactory> roots{CATBaseUnknown_var(document_)};
  CATISpecObject_var set;
  ASSERT_EQ(roots->CreateGeometricalSet(CATUnicodeString(""), main_body(), set), S_OK);
  CATISpecObject_var first = roots->CreatePRTTool(CATUnicodeString(""), main_body());
  current(first);
  pad(5);
  CATISpecObject_var second = roots->CreatePRTTool(CATUnicodeString(""), main_body());
  current(second);
  parts_->CreatePad(rectangle(30, 0, 35, 5));
  const int before = block_.num_ents;
  EXPECT_EQ(read(main_body()), -1);
  EXPECT_EQ(block_.num_ents, before);
  EXPECT_EQ(history(read(first, FEATURE_TREE_READ, false)), "1 0 Pad.1");
  EXPECT_EQ(history(read(second, FEATURE_TREE_READ, false)), "1 0 Pad.2");
}

// A pad of 20 on a rectangle in the xy plane: one closed contour of four
// curves, its limits -0 and 20, its end plane at z = 20.
TEST_F(FeatureTree, APadSweepsItsContourBetweenItsLimits) {
  pad(20);
  read(main_body());
  const PLSWP* p = primitive<PLSWP>("Pad.1", PSOL_PRISM);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::signbit(p->limit1));
  EXPECT_EQ(p->limit1, 0.0);
  EXPECT_STREQ(p->limit1_expr, "-0");
  EXPECT_EQ(p->limit2, 20.0);
  EXPECT_STREQ(p->limit2_expr, "20");
  EXPECT_EQ(p->direction[2], 1.0);
  EXPECT_EQ(p->frame1[2], 0.0);
  EXPECT_EQ(p->frame2[2], 20.0);
  ASSERT_EQ(p->contour->ncsols, 1);
  EXPECT_EQ(p->contour->csols[0]->closed, 1);
  ASSERT_EQ(p->contour->csols[0]->ndoms, 1);
  const CONT_DOM* d = p->contour->csols[0]->doms[0];
  ASSERT_EQ(d->ncurves, 4);
  for (int k = 0; k < 4; ++k) {
    ASSERT_GT(d->curve_ids[k], 0);
    EXPECT_EQ(block_.gco_data[d->curve_ids[k]].header->entity_type, GCO_STRING);
    EXPECT_STREQ(d->value_exprs[k], "0.0");
  }
}

// A sketch made on a plane of the shape-design factory names that plane as
// its profile's reference support, in the reader's trace and the profile
// writer's; one made on its axes has none.
TEST_F(FeatureTree, AProfileNamesItsReferenceSupport) {
  const double at[3] = {0, 0, 5}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  CATISpecObject_var plane = CATVar<CATIGSMFactory>(CATBaseUnknown_var(document_))->CreatePlane(at, ex, ey);
  CATISpecObject_var on = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(plane);
  ASSERT_TRUE(on);
  CATVar<CATISketch>(on)->OpenEdition();
  const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(on)->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(on)->CloseEdition();
  parts_->CreatePad(on);
  parts_->CreatePad(rectangle(0, 0, 5, 5, 25));
  args_.set_read_arg(0, 8192);
  const std::string lines = progress_of([&] { read(main_body()); });
  EXPECT_NE(lines.find("PROF : Ref Support : CSG  : name Plane.1 display name Plane.1 type GSMPlane"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("PROF : Ref Support : PROF : NULL\n"), std::string::npos) << lines;
  const std::string profile = progress_of([&] { print_profile(nullptr, on.get(), part().get()); });
  EXPECT_NE(profile.find("CSG  : Ref Support : CSG  : name Plane.1 display name Plane.1 type GSMPlane"),
            std::string::npos)
      << profile;
  EXPECT_NE(profile.find("CSG  : X  Y  Z : 0, 0, 5\n", profile.find("Ref Support")), std::string::npos) << profile;
  const std::string sketch =
      progress_of([&] { print_sketch_support_status(nullptr, CATVar<CATISketch>(on).get()); });
  EXPECT_NE(sketch.find("CSGSK: Axis data V axis 0, 1, 0\nCSG  : name Plane.1 display name Plane.1 type GSMPlane"),
            std::string::npos)
      << sketch;
}

// The prism trace: a pad along its sketch's normal is not reversed, one
// turned against it is, and a pocket the other way round; limits of type
// 0 give their offsets, type 1 reaches the next face; the end limit, a
// simple limit, names its extent type and the kernel's limit type (an
// offset from the profile, the next cut along the axis), none of them a
// limiting element.
TEST_F(FeatureTree, ThePrismTraceSaysWhetherItsDirectionIsReversed) {
  CATISpecObject_var up = pad(5);
  CATISpecObject_var down = parts_->CreatePad(rectangle(0, 0, 20, 10, 5));
  ASSERT_EQ(CATVar<CATIPad>(down)->ReverseDirection(), S_OK);
  CATISpecObject_var cut = pocket(10, 5, 2);
  args_.set_read_arg(0, 8192);
  const std::string lines = progress_of([&] { read(main_body()); });
  std::vector<std::string> found;
  for (std::size_t at = lines.find("PRISM: Sym"); at != std::string::npos; at = lines.find("PRISM: Sym", at + 1))
    found.push_back(lines.substr(at, lines.find('\n', lines.find("PRISM: End Limit type", at)) + 1 - at));
  const std::string offset_end = "PRISM: End Limit Extent type 0\nPRISM: End Limit type 0 Offset from profile\n";
  EXPECT_EQ(found, (std::vector<std::string>{
                       "PRISM: Sym   0 Inner side 0 Direction is not reversed and is  Outer Shape\n"
                       "PRISM: Start Type 0 Offset 0\nPRISM: End   Type 0 Offset 5\n" + offset_end,
                       "PRISM: Sym   0 Inner side 0 Direction is  reversed and is  Outer Shape\n"
                       "PRISM: Start Type 0 Offset 0\nPRISM: End   Type 0 Offset 20\n" + offset_end,
                       "PRISM: Sym   0 Inner side 0 Direction is not reversed and is  Outer Shape\n"
                       "PRISM: Start Type 0 Offset 0\nPRISM: End   Type 1 Upto Next\n"
                       "PRISM: End Limit Extent type 1\nPRISM: End Limit type 2 Next along axis\n"}))
      << lines;
}

// A rectangle with a circle inside: two contours, four lines and the circle.
TEST_F(FeatureTree, TwoContoursMakeTwoContourSolids) {
  CATISpecObject_var sketch = open_sketch(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, c[2] = {10, 5};
  for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
  wf->CreateCircle(c, 2, 0, 2 * pi);
  CATVar<CATISketch>(sketch)->CloseEdition();
  parts_->CreatePad(sketch);
  read(main_body());
  const PLSWP* s = primitive<PLSWP>("Pad.1", PSOL_PRISM);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->contour->ncsols, 2);
  std::vector<int> counts;
  for (int k = 0; k < 2; ++k) counts.push_back(s->contour->csols[k]->doms[0]->ncurves);
  EXPECT_EQ(counts, (std::vector<int>{4, 1}));
  EXPECT_EQ(block_.gco_data[s->contour->csols[1]->doms[0]->curve_ids[0]].header->entity_type, GCO_CONIC);
}

// A pad of a line closed by a spline: one contour of the line and the
// spline read as a B-spline curve; the sketch trace names the spline's
// degree and closure.
TEST_F(FeatureTree, ASplineOfTheProfileIsReadAsACurve) {
  CATISpecObject_var sketch = open_sketch(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double a[2] = {0, 0}, b[2] = {10, 0}, poles[8] = {10, 0, 12, 5, -2, 5, 0, 0};
  wf->CreateLine(a, b);
  ASSERT_TRUE(wf->CreateSpline(3, 4, poles));
  const double loop[12] = {30, 0, 35, 0, 35, 10, 25, 10, 25, 0, 30, 0};
  ASSERT_TRUE(wf->CreateSpline(2, 6, loop));  // closed on its own, smooth where it closes
  CATVar<CATISketch>(sketch)->CloseEdition();
  parts_->CreatePad(sketch);
  args_.set_read_arg(0, 8192);
  const std::string lines = progress_of([&] { read(main_body()); });
  const PLSWP* p = primitive<PLSWP>("Pad.1", PSOL_PRISM);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->contour->ncsols, 2);
  std::vector<std::string> kinds;
  for (int c = 0; c < 2; ++c) {
    const CONT_DOM* d = p->contour->csols[c]->doms[0];
    std::string kind;
    for (int k = 0; k < d->ncurves; ++k)
      kind += std::to_string(block_.gco_data[d->curve_ids[k]].header->entity_type) + " ";
    kinds.push_back(kind);
  }
  std::sort(kinds.begin(), kinds.end());
  const std::string line = std::to_string(GCO_STRING) + " ", spline = std::to_string(GCO_PCURVE) + " ";
  std::vector<std::string> expected{line + spline, spline};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kinds, expected);
  EXPECT_NE(lines.find("CSG  :: 2DSpline degree 3 is not closed\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("CSG  :: 2DSpline degree 2 is closed\n"), std::string::npos) << lines;
}

// The kept shaft: a whole turn (2 pi, "360") to 0 about the sketch's axis.
TEST_F(FeatureTree, AShaftTurnsAboutItsSketchAxis) {
  const double o[3] = {40, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CATISpecObject_var sketch = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(o, x, y);
  CATVar<CATISketch>(sketch)->OpenEdition();
  const double a[2] = {0, 0}, d[2] = {0, 1};
  CATVar<CATI2DWFFactory>(sketch)->CreateLine(a, d, 1);
  const double p[4][2] = {{0, 0}, {5, 0}, {5, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  parts_->CreateShaft(sketch);
  read(main_body());
  const PRSWP* r = primitive<PRSWP>("Shaft.1", PSOL_VASE);
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->angle1, 6.283185307179586);
  EXPECT_STREQ(r->angle1_expr, "360");
  EXPECT_EQ(r->angle2, 0.0);
  EXPECT_STREQ(r->angle2_expr, "0");
  EXPECT_EQ(std::vector<double>(r->axis_point, r->axis_point + 3), (std::vector<double>{40, 0, 0}));
  EXPECT_EQ(std::vector<double>(r->axis_dir, r->axis_dir + 3), (std::vector<double>{0, 1, 0}));
  ASSERT_EQ(r->contour->ncsols, 1);
  EXPECT_EQ(r->contour->csols[0]->doms[0]->ncurves, 4);
}

// Shafts turned about a revolution axis element: a point-to-point line
// gives its first point and the way to its second (a point of length
// parameters read through them), another straight element its own line;
// the trace names the steps.
TEST_F(FeatureTree, AShaftTurnsAboutItsRevolutionAxisElement) {
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(document_)};
  const double o[3] = {40, 0, 0};
  CATISpecObject_var line = gsm->CreateLine(
      gsm->CreatePoint(o), gsm->CreatePoint(parameters->CreateLength("x", 40), parameters->CreateLength("y", 5),
                                            parameters->CreateLength("z", 0)));
  const double turn[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 30};
  CATMathTransformation t;
  ASSERT_TRUE(t.SetCoef(turn));
  CATISpecObject_var copy = gsm->CreateTransformation(line, t);  // a line of no points
  ASSERT_TRUE(copy);
  const double s[2][3] = {{40, 0, 0}, {40, 0, 30}};
  for (int k = 0; k < 2; ++k) {
    CATISpecObject_var sketch = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))
                                    ->CreateSketch(s[k], std::array<double, 3>{1, 0, 0}.data(),
                                                   std::array<double, 3>{0, 1, 0}.data());
    CATVar<CATISketch>(sketch)->OpenEdition();
    const double p[4][2] = {{2, 0}, {5, 0}, {5, 4}, {2, 4}};
    for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    ASSERT_EQ(CATVar<CATIShaft>(parts_->CreateShaft(sketch))->ModifyRevolutionAxis(k == 0 ? line : copy), S_OK);
  }
  args_.set_read_arg(0, 8192);
  const std::string lines = progress_of([&] { read(main_body()); });
  const PRSWP* r = primitive<PRSWP>("Shaft.1", PSOL_VASE);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::vector<double>(r->axis_point, r->axis_point + 3), (std::vector<double>{40, 0, 0}));
  EXPECT_EQ(std::vector<double>(r->axis_dir, r->axis_dir + 3), (std::vector<double>{0, 1, 0}));
  const PRSWP* moved = primitive<PRSWP>("Shaft.2", PSOL_VASE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(std::vector<double>(moved->axis_point, moved->axis_point + 3), (std::vector<double>{40, 0, 30}));
  EXPECT_EQ(std::vector<double>(moved->axis_dir, moved->axis_dir + 3), (std::vector<double>{0, 1, 0}));
  EXPECT_NE(lines.find("REVOL: Axis Direction 0, 1, 0\nREVOL: Line type 0\nCSG  : name Line.1 "), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("REVOL: Axis Line PtPt\nCSG Coord\n Parameter name         : x\n"), std::string::npos) << lines;
  const std::size_t y = lines.find(" Parameter name         : y\n");
  ASSERT_NE(y, std::string::npos) << lines;
  EXPECT_NE(lines.find(" Parameter value   : 5\n", y), std::string::npos) << lines;
  EXPECT_LT(lines.find(" Parameter name         : z\n", y), lines.find("REVOL: Start Angle 360\n", y)) << lines;
  CATListValCATBaseUnknown_var shafts;
  CATVar<CATIDescendants>(main_body())->GetDirectChildren("Shaft", shafts);
  ASSERT_EQ(shafts.Size(), 2);
  const std::string traced =
      progress_of([&] { print_shaft_or_groove(nullptr, CATVar<CATIShaft>(shafts[1]).get(), part().get()); });
  EXPECT_NE(traced.find("CSG  : name Line.1 display name Line.1 type GSMLine"), std::string::npos) << traced;
  const std::size_t once = lines.find("REVOL: Line type");
  EXPECT_EQ(lines.find("REVOL: Line type", once + 1), std::string::npos) << lines;  // the copy is no line of points
}

// A constant fillet of radius 2 over three top edges in a chain: three
// EDGE entities, each vertex two of them share read once.
TEST_F(FeatureTree, AFilletListsItsEdgesSharingTheirVertices) {
  CATISpecObject_var box = pad(5);
  CATListValCATBaseUnknown_var edges = edges_of(box, [&](const CATMathPoint& a, const CATMathPoint& b) {
    return near(a.GetZ(), 5) && near(b.GetZ(), 5) && !(near(a.GetX(), 0) && near(b.GetX(), 0));
  });
  ASSERT_EQ(edges.Size(), 3);
  ASSERT_TRUE(parts_->CreateEdgeFillet(edges, 1, 2, CATISpecObject_var(), -1));
  const int id = read(main_body());
  EXPECT_EQ(history(id), "1 0 Pad.1; 11 -1 EdgeFillet.1");
  const PFILL* f = primitive<PFILL>("EdgeFillet.1", PSOL_FILLET);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->radius, 2.0);
  EXPECT_STREQ(f->radius_expr, "2");
  ASSERT_EQ(f->finfo->nedges, 3);
  std::vector<int> vertices;
  for (int k = 0; k < 3; ++k) {
    const int e = f->finfo->edge_ids[k];
    ASSERT_EQ(block_.gco_data[e].header->entity_type, GCO_EDGE);
    const EDGE* edge = record<EDGE>(e);
    vertices.push_back(edge->vertid[0]);
    vertices.push_back(edge->vertid[1]);
  }
  std::sort(vertices.begin(), vertices.end());
  vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
  EXPECT_EQ(vertices.size(), 4u);
  for (int k = 0; k < block_.num_ents; ++k) EXPECT_TRUE(block_.gco_data[k].header) << "slot " << k << " left empty";
}

// A variable fillet keeps its largest radius, with a warning.
TEST_F(FeatureTree, AVariableFilletKeepsItsLargestRadius) {
  CATISpecObject_var box = pad(5);
  CATListValCATBaseUnknown_var edges = edges_of(box, [&](const CATMathPoint& a, const CATMathPoint& b) {
    return near(a.GetZ(), 5) && near(b.GetZ(), 5) && near(a.GetY(), 0) && near(b.GetY(), 0);
  });
  CATVar<CATIEdgeFillet> fillet(parts_->CreateEdgeFillet(edges, 1, 1, CATISpecObject_var(), -1));
  ASSERT_TRUE(fillet);
  EXPECT_EQ(fillet->SetVariableRadii({2}), E_INVALIDARG);
  EXPECT_EQ(fillet->SetVariableRadii({1, -2}), E_INVALIDARG);
  ASSERT_EQ(fillet->SetVariableRadii({1, 3, 2}), S_OK);
  EXPECT_EQ(fillet->GetRadiusType(), 1);
  const std::string log = progress_of([&] { read(main_body(), FEATURE_TREE_READ, false); });
  EXPECT_NE(log.find("Warn: Variable fillet EdgeFillet.1 is read with its largest radius 3\n"), std::string::npos)
      << log;
  const PFILL* f = primitive<PFILL>("EdgeFillet.1", PSOL_FILLET);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->radius, 3.0);
  EXPECT_STREQ(f->radius_expr, "3");
  // Constant again; its update is not computed while variable.
  EXPECT_EQ(CATISpecObject_var(fillet)->Update(), -1);
  ASSERT_EQ(fillet->SetVariableRadii({}), S_OK);
  EXPECT_EQ(fillet->GetRadiusType(), 0);
  EXPECT_EQ(CATISpecObject_var(fillet)->Update(), 0);
}

// A circular pattern of a pocket about a line: the axis in the feature
// information, the count and spacing with their texts, the pocket as the
// instanced operand.
TEST_F(FeatureTree, ACircularPatternInstancesItsFeatureAboutItsAxis) {
  pad(5);
  CATISpecObject_var hole = pocket(14, 5, 1);
  const double centre[3] = {10, 5, 0}, up[3] = {10, 5, 1};
  ASSERT_TRUE(parts_->CreateCircPattern(hole, gsm_line(centre, up), CATISpecObject_var(), true, 1, 2, 1.0, 180, 1, 1,
                                        0.0, true, false, 0));
  const int id = read(main_body());
  EXPECT_EQ(history(id), "1 0 Pad.1; 3 -1 Pocket.1; 107 Pocket.1 CircPattern.1");
  const PINST* p = primitive<PINST>("CircPattern.1", PSOL_INSTANCE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->inst_type, 2);
  EXPECT_EQ(p->count, 2);
  EXPECT_STREQ(p->count_expr, "2");
  EXPECT_EQ(p->angle, 180.0);
  EXPECT_STREQ(p->angle_expr, "180");
  EXPECT_EQ(std::vector<double>(p->finfo->location, p->finfo->location + 3), (std::vector<double>{10, 5, 0}));
  EXPECT_EQ(std::vector<double>(p->finfo->x_dir, p->finfo->x_dir + 3), (std::vector<double>{0, 0, 1}));
}

// A rectangular pattern's two directions fill the feature information's
// two direction vectors.
TEST_F(FeatureTree, ARectangularPatternKeepsItsTwoDirections) {
  pad(5, 40, 30);
  CATISpecObject_var hole = pocket(5, 5, 1);
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  ASSERT_TRUE(
      parts_->CreateRectPattern(hole, gsm_line(o, ex), gsm_line(o, ey), true, true, 3, 2, 5, 4, 1, 1, 0.0, 0));
  read(main_body());
  const PINST* p = primitive<PINST>("RectPattern.1", PSOL_INSTANCE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->inst_type, 1);
  EXPECT_EQ(p->x_count, 3);
  EXPECT_EQ(p->y_count, 2);
  EXPECT_EQ(p->x_offset, 5.0);
  EXPECT_STREQ(p->y_offset_expr, "4");
  EXPECT_EQ(std::vector<double>(p->finfo->x_dir, p->finfo->x_dir + 3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(std::vector<double>(p->finfo->y_dir, p->finfo->y_dir + 3), (std::vector<double>{0, 1, 0}));
}

// A mirror on a planar surface of the shape-design factory: a transform of
// kind 4 holding the plane.
TEST_F(FeatureTree, AMirrorOnAPlanarSurfaceKeepsItsPlane) {
  pad(5);
  const double at[3] = {20, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
  ASSERT_TRUE(parts_->CreateMirror(gsm->CreatePlane(at, ey, ez)));
  const int id = read(main_body());
  EXPECT_EQ(history(id), "1 0 Pad.1; 30 -1 Mirror.1");
  const PTRANSF* m = primitive<PTRANSF>("Mirror.1", PSOL_TRANSFORM);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->transform_type, 4);
  EXPECT_EQ(m->count, 1);
  EXPECT_STREQ(m->scale_expr, "1");
  EXPECT_EQ(m->matrix[0], 20.0);
  double normal[3] = {m->matrix[4] * m->matrix[8] - m->matrix[5] * m->matrix[7],
                      m->matrix[5] * m->matrix[6] - m->matrix[3] * m->matrix[8],
                      m->matrix[3] * m->matrix[7] - m->matrix[4] * m->matrix[6]};
  EXPECT_TRUE(near(std::abs(normal[0]), 1)) << normal[0];
}

// A rib: the profile's contour and one guide per edge of its guide.
TEST_F(FeatureTree, ARibSweepsItsProfileAlongItsGuide) {
  const double o[3] = {0, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  CATISpecObject_var profile = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(o, ey, ez);
  CATVar<CATISketch>(profile)->OpenEdition();
  const double p[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(profile)->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(profile)->CloseEdition();
  const double a[3] = {0, 1, 0.5}, b[3] = {10, 1, 0.5};
  ASSERT_TRUE(parts_->CreateRib(profile, gsm_line(a, b)));
  const int id = read(main_body());
  EXPECT_EQ(history(id), "1 0 Rib.1");
  const PSWGD* r = primitive<PSWGD>("Rib.1", PSOL_SWEEP_GUIDE);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->nguides, 1);
  EXPECT_EQ(block_.gco_data[r->guide_ids[0]].header->entity_type, GCO_STRING);
  EXPECT_EQ(r->ref_plane_id, -1);
  EXPECT_EQ(r->axis_id, -1);
  ASSERT_EQ(r->contour->ncsols, 1);
  EXPECT_EQ(r->contour->csols[0]->doms[0]->ncurves, 4);
}

// With "sweep_end_face" the rib's end face (square to its guide at the far
// end) is read as a face whose loop's edge curves stand for the profile;
// the face and its edges are marked -111.
TEST_F(FeatureTree, ARibReadsItsEndFaceAsItsProfile) {
  const double o[3] = {0, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  CATISpecObject_var profile = CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(o, ey, ez);
  CATVar<CATISketch>(profile)->OpenEdition();
  const double p[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(profile)->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(profile)->CloseEdition();
  const double a[3] = {0, 1, 0.5}, b[3] = {10, 1, 0.5};
  CATISpecObject_var rib = parts_->CreateRib(profile, gsm_line(a, b));
  ASSERT_TRUE(rib);
  ASSERT_EQ(part()->Update(), 0);
  CATListValCATBaseUnknown_var top, bottom;
  ASSERT_EQ(CATVar<CATIMfGeometryAccess>(rib)->GetBReps(MfKeyTop, top), 1);
  ASSERT_EQ(CATVar<CATIMfGeometryAccess>(rib)->GetBReps(MfKeyBottom, bottom), 1);
  CATCell face;
  CATMathPlane plane;
  ASSERT_EQ(CATVar<CATIBRepAccess>(top[1])->GetCell(face), S_OK);
  ASSERT_EQ(face.GetPlane(plane), S_OK);
  EXPECT_NEAR(plane.GetOrigin().GetX(), 10, 1e-9);
  ASSERT_EQ(CATVar<CATIBRepAccess>(bottom[1])->GetCell(face), S_OK);
  ASSERT_EQ(face.GetPlane(plane), S_OK);
  EXPECT_NEAR(plane.GetOrigin().GetX(), 0, 1e-9);
  args_.set_read_arg(42, 1);
  read(main_body(), FEATURE_TREE_READ, false);
  const PSWGD* r = primitive<PSWGD>("Rib.1", PSOL_SWEEP_GUIDE);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->contour->ncsols, 1);
  const CONT_DOM* d = r->contour->csols[0]->doms[0];
  ASSERT_EQ(d->ncurves, 4);
  int faces = 0;
  for (int id = 1; id < block_.num_ents; ++id) {
    const ENTITY_HEADER* h = block_.gco_data[id].header;
    if (!h || h->entity_type != GCO_FACE) continue;
    ++faces;
    EXPECT_EQ(block_.gco_data[id].he_id, -111);
    const FACE* f = record<FACE>(id);
    ASSERT_EQ(f->ndom, 1);
    ASSERT_EQ(f->nedges[0], 4);
    std::vector<int> curves, kept(d->curve_ids, d->curve_ids + 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(block_.gco_data[f->edgeptr[k]].he_id, -111);
      curves.push_back(record<EDGE>(f->edgeptr[k])->curvid);
    }
    EXPECT_EQ(curves, kept);
    // The end face lies at x = 10.
    for (int c : curves) {
      ASSERT_EQ(block_.gco_data[c].header->entity_type, GCO_STRING);
      const STRING* line = record<STRING>(c);
      for (int k = 0; k < line->sections[0].npoints; ++k) EXPECT_NEAR(line->sections[0].points[k].x, 10, 1e-9);
    }
  }
  EXPECT_EQ(faces, 1);
}

// Each hole kind: the GCO kind and the values of the hole record; the
// tapered hole's depth is its limit's value.
TEST_F(FeatureTree, HolesKeepTheirKindsValues) {
  struct Case {
    const char* name;
    int type;
    double first, second, third;  // the kind's values
    int bottom;
    int kind;
    double top, bore, bore_depth, angle, tip;
  };
  const Case cases[] = {
      {"simple", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"tapered 90", 1, 90, 0, 0, 0, 2, 50, 0, 0, 90, 0},
      {"counterbored", 2, 16, 5, 0, 0, 3, 0, 16, 5, 0, 0},
      {"countersunk 90 by 3", 3, 90, 3, 0, 0, 2, 16, 0, 3, 90, 0},
      {"counterdrilled", 4, 90, 14, 4, 0, 4, 14, 14, 4, 90, 0},
      {"V bottom", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    pad(30);
    const double at[3] = {10, 5, 30}, down[3] = {0, 0, -2};
    CATVar<CATINewHole> hole(parts_->CreateHole(at, down, c.type, 10, 20));
    ASSERT_TRUE(hole);
    if (c.type > 0) {
      ASSERT_EQ(hole->SetKindValues(c.first, c.second, c.third), S_OK);
    }
    if (c.bottom) {
      ASSERT_EQ(hole->SetBottom(1, 118), S_OK);
    }
    const Feature_read_context context{nullptr, &cache_, factory_.get()};
    std::string log = progress_of([&] {
      EXPECT_EQ(read_smart_body_CATIA5(nullptr, args_, context, main_body().get(), part().get(), &block_), 0);
    });
    EXPECT_NE(log.find("HOLE : Threaded 0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("HOLE : Bottom type"), std::string::npos) << log;  // the trace is off
    int csg = -1;
    for (int id = 0; id < block_.num_ents; ++id)
      if (block_.gco_data[id].header && block_.gco_data[id].header->entity_type == GCO_CSGSOL) csg = id;
    EXPECT_EQ(history(csg), "1 0 Pad.1; 100 -1 Hole.1");
    const PHOLE* h = primitive<PHOLE>("Hole.1", PSOL_HOLE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->drill_type, c.kind);
    EXPECT_EQ(h->diameter, 10.0);
    EXPECT_STREQ(h->diameter_expr, "10");
    EXPECT_EQ(h->depth, 20.0);
    EXPECT_STREQ(h->depth_expr, "20");
    EXPECT_DOUBLE_EQ(h->csink_diameter, c.top);
    EXPECT_EQ(h->cbore_diameter, c.bore);
    EXPECT_EQ(h->cbore_depth, c.bore_depth);
    EXPECT_EQ(h->csink_angle, c.angle);
    EXPECT_EQ(h->tip_angle, c.tip);
    EXPECT_EQ(std::vector<double>(h->finfo->location, h->finfo->location + 3), (std::vector<double>{10, 5, 30}));
    EXPECT_EQ(std::vector<double>(h->finfo->x_dir, h->finfo->x_dir + 3), (std::vector<double>{0, 0, -1}));
  }
}

// A feature no reader is built for is named and the walk gives the body
// back whole: nothing it read stays in the block.
TEST_F(FeatureTree, AnUnreadKindIsNamedAndTheBodyGivenBack) {
  CATISpecObject_var box = pad(5);
  CATListValCATBaseUnknown_var top = edges_of(box, [](const CATMathPoint& a, const CATMathPoint& b) {
    return near(a.GetZ(), 5) && near(b.GetZ(), 5);
  });
  ASSERT_TRUE(parts_->CreateChamfer(top, 1, 0, 1, 1, 0, CATISpecObject_var(), -1));
  const std::string log = progress_of([&] { EXPECT_EQ(read(main_body(), FEATURE_TREE_UNREAD_KIND), -1); });
  EXPECT_NE(log.find("Warn: Feature Chamfer.1 of type Chamfer has no feature reader: the body is read as its B-rep\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(block_.num_ents, 1);
}

// A mirror whose element is no plane cannot be read: rather than drop out
// of the history, it sends the body to its B-rep.
TEST_F(FeatureTree, AMirrorOnALineSendsTheBodyToItsBRep) {
  pad(5);
  const double a[3] = {20, 0, 0}, b[3] = {20, 10, 0};
  ASSERT_TRUE(parts_->CreateMirror(gsm_line(a, b)));
  const std::string log =
      progress_of([&] { EXPECT_EQ(read(main_body(), FEATURE_TREE_UNREAD_KIND, false), -1); });
  EXPECT_NE(log.find("Warn: Feature Mirror.1 of type Mirror could not be read: the body is read as its B-rep\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(block_.num_ents, 1);
}

}  // namespace

namespace {

// The kept features part read whole through the read entry in smart mode
// (by the part's bodies, and by its navigation children); without it the
// kept cube (the features part's B-rep read is slow) gives
// its solid and no history.
TEST(FeatureTreeRead, TheKeptFeaturesPartReadsAsOneHistoryPerBody) {
  struct Case {
    int smart, navigate;
  };
  for (const Case& c : {Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
    const int smart = c.smart;
    SCOPED_TRACE(std::to_string(smart) + (c.navigate ? " navigated" : ""));
    Scoped_env env;
    env.assign("VXC_NAVIGATE", c.navigate ? "1" : nullptr);
    caa_reset();
    reset_run_state();
    catia5_read_args args;
    args.set_default_read_args();
    int entity_mask[CATIA5_ENTITY_MASK_COUNT] = {}, layer_mask[CATIA5_LAYER_MASK_COUNT] = {};
    for (int k = 1; k < CATIA5_ENTITY_MASK_COUNT; ++k) entity_mask[k] = 1;
    for (int& l : layer_mask) l = 1;
    GCO_block_struct block{};
    block.read_leg = 34;
    Temp_folder folder("catia5_feature_tree_read");
    const std::string path = folder.path("progress.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::FILE* before = replace_progress_stream(file);
    int assembly_flag = 1, no_data = 0;
    double unit_scale = 0;
    int result = -1;
    {
      Stdout_capture screen;
      const std::string part = std::string(GCV_TEST_DATA_DIR) + (smart ? "/caa/features.CATPart" : "/caa/cube.CATPart");
      result = VXC_get_CATIA5_gco_block(file, part.c_str(), args, entity_mask, layer_mask, 0, 0, nullptr, 0, nullptr,
                                        smart, &block, &assembly_flag, &unit_scale, 0, 0, -1, &no_data, 1, nullptr);
    }
    replace_progress_stream(before);
    std::fclose(file);
    const std::string progress = read_whole_file(path);
    EXPECT_EQ(result, 0) << progress;
    EXPECT_EQ(progress.find("not read yet"), std::string::npos) << progress;
    const std::vector<std::string> histories = histories_of(block);
    int breps = 0;
    for (int id = 0; id < block.num_ents; ++id)
      if (block.gco_data[id].header && block.gco_data[id].header->entity_type == GCO_BREPSOL) ++breps;
    if (smart) {
      EXPECT_EQ(histories, (std::vector<std::string>{"1: 0 prim8;3: -1 prim8;", "1: 0 prim6;"})) << progress;
      EXPECT_EQ(breps, 0);
    } else {
      EXPECT_TRUE(histories.empty());
      EXPECT_EQ(breps, 1);
    }
    free_gco_block(&block);
    caa_reset();
  }
}

}  // namespace

namespace {

// The trace writers' lines against their text.
TEST_F(FeatureTree, TheTraceWritesItsLines) {
  CATISpecObject_var body = new_body();
  CATISpecObject_var empty = open_sketch(0);
  CATVar<CATISketch>(empty)->CloseEdition();
  CATISpecObject_var lined = open_sketch(0);
  const double a[2] = {0, 0}, b[2] = {4, 0};
  CATVar<CATI2DWFFactory>(lined)->CreateLine(a, b);
  CATVar<CATISketch>(lined)->CloseEdition();
  const std::string walk = progress_of([&] { print_csg_tree(nullptr, 1, body.get(), part().get()); });
  const char* const expected_walk =
      "PCSG :  1 Body.2\n"
      "PCSG :  2 MechanicalTool\n"
      "PCSG :  PCSG : Level 1 : Number of Children 2\n"
      "PCSG :  PCSG : Child 1.1 CSG  : name Sketch.1 display name Sketch.1 type Sketch, GeometricalElement\n"
      "CSG  :  User Id Sketch.1 Alias Sketch.1\n"
      "CSGSK: Empty Sketch\n"
      "PCSG :  1 Sketch.1\n"
      "PCSG :  2 Sketch\n"
      "PCSG :  PCSG :  PCSG : Level 2 : Number of Children 0\n"
      "PCSG :  PCSG : Child 1.2 CSG  : name Sketch.2 display name Sketch.2 type Sketch, GeometricalElement\n"
      "CSG  :  User Id Sketch.2 Alias Sketch.2\n"
      "CSGSK: Axis data origin 0, 0, 0\n"
      "CSGSK: Axis data H axis 1, 0, 0\n"
      "CSGSK: Axis data V axis 0, 1, 0\n"
      "CSGSK: X  Y  Z : 0, 0, 0\n"
      "CSGSK: Xu Yu Zu: 1, 0, 0\n"
      "CSGSK: Xv Yv Zv: 0, 1, 0\n"
      "CSGSK: Sketch has 1 children\n"
      "CSGSK: Sketch ent 1 CSGSK:  CSG  : name Line.1 display name Line.1 type Line2D, Geometry2D\n"
      "CSG  :  User Id Line.1 Alias Line.1\n"
      "CSG  : 2DLine org 0, 0 dir 4, 0\n"
      "CSG  : Start point 0, 0\n"
      "CSG  : End point 4, 0\n"
      "PCSG :  1 Sketch.2\n"
      "PCSG :  2 Sketch\n"
      "PCSG :  PCSG :  PCSG : Level 2 : Number of Children 1\n"
      "PCSG :  PCSG :  PCSG : Child 2.1 CSG  : name Line.1 display name Line.1 type Line2D, Geometry2D\n"
      "CSG  :  User Id Line.1 Alias Line.1\n"
      "PCSG :  1 Line.1\n"
      "PCSG :  2 Line2D\n"
      "PCSG :  PCSG :  PCSG :  PCSG : Level 3 : Number of Children 0\n";
  EXPECT_EQ(walk, expected_walk);
  // A profile of two contours is no valid single profile: no curve lines.
  CATISpecObject_var two = open_sketch(0);
  CATVar<CATI2DWFFactory> wf(two);
  const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, c[2] = {10, 5};
  for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
  wf->CreateCircle(c, 2, 0, 2 * pi);
  CATVar<CATISketch>(two)->CloseEdition();
  ASSERT_EQ(two->Update(), 0);
  const std::string profile = progress_of([&] { print_profile(nullptr, two.get(), part().get()); });
  const std::string head =
      "CSG  :  CSG  : name Sketch.3 display name Sketch.3 type Sketch, GeometricalElement\n"
      "CSG  :  User Id Sketch.3 Alias Sketch.3\n"
      "CSG  : No Profile Elements 5\n"
      "CSG  : Contour Count       2\n"
      "CSG  : Element 1 : CSG  : name Line.2 display name Line.2 type Line2D, Geometry2D\n";
  EXPECT_EQ(profile.substr(0, head.size()), head);
  const std::string tail =
      "CSG  : Xv Yv Zv: 0, 1, 0\n"
      "CSG  : Ref Support : CSG  : The associated profile is not valid\n";
  ASSERT_GE(profile.size(), tail.size());
  EXPECT_EQ(profile.substr(profile.size() - tail.size()), tail) << profile;
  EXPECT_EQ(profile.find("Curve"), std::string::npos);
  EXPECT_EQ(profile.find("Element 5"), std::string::npos);
}

// The sketch's positioning on the debug channel before its lines: its
// evaluation, then the meaning of its orientation and origin modes (a
// sketch on the xy plane at the origin, one on a plane square to x off the
// part's origin, one turned in its plane); an empty sketch ends there.
TEST_F(FeatureTree, ASketchTracesItsPositioningOnTheDebugChannel) {
  struct Row {
    double origin[3], h[3], v[3];
    const char* orientation;
    const char* origin_line;
  } rows[] = {
      {{0, 0, 7}, {1, 0, 0}, {0, 1, 0}, "The oriented axis will be positioned at the projection of the X Axis.\n",
       "The sketch origin will be positioned at the projection of the part origin if the support definition mode is "
       "CATSktSupOnePlane or at the intersection of the lines if the support definition mode is CATSktSupTwoLines. "
       "This is the default.\n"},
      {{40, 3, 0}, {0, 1, 0}, {0, 0, 1}, "The oriented axis will be positioned at the projection of the Y Axis.\n",
       "The sketch origin will be positioned at the projection of a point on the sketch support plane.\n"},
      {{0, 0, 0}, {0.6, 0.8, 0}, {-0.8, 0.6, 0},
       "The oriented axis will be defined by direction (vector) coordinates.\n",
       "The sketch origin will be positioned at the projection of the part origin if the support definition mode is "
       "CATSktSupOnePlane or at the intersection of the lines if the support definition mode is CATSktSupTwoLines. "
       "This is the default.\n"},
  };
  for (const Row& row : rows) {
    CATISpecObject_var sketch =
        CATVar<CATISketchFactory>(CATBaseUnknown_var(document_))->CreateSketch(row.origin, row.h, row.v);
    ASSERT_TRUE(sketch);
    const Progress_switches saved = progress_switches;
    progress_switches.debug = 1;
    const std::string lines =
        progress_of([&] { print_sketch_support_status(nullptr, CATVar<CATISketch>(sketch).get()); });
    progress_switches = saved;
    EXPECT_EQ(lines, std::string("DEBUG: Evaluation status of the sketch support positioning TRUE\n"
                                 "DEBUG: Evaluation status of the sketch origin positioning TRUE\n"
                                 "DEBUG: Evaluation status of the sketch orientation positioning TRUE\n"
                                 "Debug: Sketch orientation : ") +
                         row.orientation + "Debug: Sketch Origin : " + row.origin_line + "CSGSK: Empty Sketch\n");
  }
}

// A hole of a type no release here knows (7, kept in the file) is named
// "Unknown" on its type line and read as a hole of kind 0.
TEST_F(FeatureTree, AHoleOfAnUnknownTypeIsTracedAsUnknown) {
  pad(30);
  const double at[3] = {10, 5, 30}, down[3] = {0, 0, -1};
  ASSERT_TRUE(parts_->CreateHole(at, down, 0, 10, 20));
  Temp_folder folder("gcv_feature_tree_hole");
  const std::string path = folder.path("hole.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString::from_utf8(path)), S_OK);
  std::string text = read_whole_file(path);
  const std::size_t at_row = text.find("t4:hole i4 0 ");
  ASSERT_NE(at_row, std::string::npos);
  text.replace(at_row, 13, "t4:hole i4 7 ");
  const std::string later = folder.path("later.CATPart");
  {
    std::FILE* out = std::fopen(later.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  CATDocument* back = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(later), back), S_OK);
  CATISpecObject_var back_part = CATVar<CATIPrtContainer>(CATBaseUnknown_var(back))->GetPart();
  CATISpecObject_var body = CATVar<CATIPrtPart>(back_part)->GetMainTool();
  CATListValCATBaseUnknown_var holes;
  CATVar<CATIDescendants>(body)->GetDirectChildren("Hole", holes);
  ASSERT_EQ(holes.Size(), 1);
  CATVar<CATINewHole> hole(holes[1]);
  const std::string lines = progress_of([&] { print_hole(nullptr, hole.get(), back_part.get()); });
  EXPECT_EQ(lines,
            "HOLE : Anchor type 0\n"
            "HOLE : Bottom type 0 Flat\n"
            "HOLE : Diameter 10\n"
            "CSG  : name Hole.1 display name Hole.1 type Hole, SketchBasedFeature\n"
            "CSG  :  User Id Hole.1 Alias Hole.1\n"
            "HOLE : Hole type 7 Unknown\n"
            "HOLE :  Point     10, 5, 30\n"
            "HOLE :  Direction 0, 0, -1\n"
            "HOLE : Threaded 0\n");
  const Feature_read_context context{nullptr, &cache_, factory_.get()};
  EXPECT_EQ(read_smart_body_CATIA5(nullptr, args_, context, body.get(), back_part.get(), &block_), 0);
  const PHOLE* h = primitive<PHOLE>("Hole.1", PSOL_HOLE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->drill_type, 0);
  back->Release();
}

}  // namespace

namespace {

// A split by a plane: the plane read as its own entity (usage 'g', its own
// name kept) goes first, the side kept giving the code.
TEST_F(FeatureTree, ASplitReadsItsSplittingElementFirst) {
  for (const bool side : {false, true}) {
    SCOPED_TRACE(side);
    TearDown();
    SetUp();
    pad(5);
    const double at[3] = {10, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
    ASSERT_TRUE(parts_->CreateSplit(gsm->CreatePlane(at, ey, ez), side));
    const Catia5_reader_state kept = reader_state;
    for (int& on : reader_state.entity_mask) on = 1;
    for (int& on : reader_state.layer_mask) on = 1;
    const int id = read(main_body());
    reader_state = kept;
    EXPECT_EQ(history(id), side ? "1 0 Pad.1; 5 Plane.1 -1" : "1 0 Pad.1; 4 Plane.1 -1");
    const CSGSOL* c = record<CSGSOL>(id);
    ASSERT_EQ(c->noper, 2);
    EXPECT_EQ(block_.gco_data[c->oper[1][1]].header->usage, 'g');
  }
}

// With the trace on every kind writes its lines, and the history's.
TEST_F(FeatureTree, TheTraceFollowsEveryKind) {
  CATISpecObject_var box = pad(5, 40, 30);
  CATListValCATBaseUnknown_var edges = edges_of(box, [&](const CATMathPoint& a, const CATMathPoint& b) {
    return near(a.GetZ(), 5) && near(b.GetZ(), 5) && near(a.GetY(), 0) && near(b.GetY(), 0);
  });
  ASSERT_TRUE(parts_->CreateEdgeFillet(edges, 1, 1, CATISpecObject_var(), -1));
  CATISpecObject_var hole = pocket(5, 5, 1);
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1}, at[3] = {20, 15, 0};
  ASSERT_TRUE(parts_->CreateRectPattern(hole, gsm_line(o, ex), gsm_line(o, ey), true, true, 2, 2, 5, 4, 1, 1, 0.0, 0));
  ASSERT_TRUE(parts_->CreateCircPattern(hole, gsm_line(at, ez), CATISpecObject_var(), true, 1, 2, 1.0, 180, 1, 1, 0.0,
                                        true, false, 0));
  const double top[3] = {30, 20, 5}, down[3] = {0, 0, -1};
  ASSERT_TRUE(parts_->CreateHole(top, down, 0, 2, 3));
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
  const double far[3] = {40, 0, 0};
  ASSERT_TRUE(parts_->CreateMirror(gsm->CreatePlane(far, ey, ez)));
  CATISpecObject_var tool = new_body();
  parts_->CreatePad(rectangle(0, 0, 5, 5, 5));
  current(main_body());
  CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(document_))->CreateAssemble(tool, main_body());
  args_.set_read_arg(0, 8192);
  int id = -1;
  const std::string log = progress_of([&] { id = read(main_body(), FEATURE_TREE_READ, false); });
  for (const char* line :
       {"CINFO: Level 0 : Number of Children ", "FILLE: Constant Fillet Radius 1\n", "CSG  : Constant Fillet Radius 1\n",
        "INST : Sence 1 1, Nrad 2, Naxis 2, Srad 5, Saxis 4, Nr 2, Na 2, Angle\n", "CSG  : Sence 1, Nrad 1, Naxis 2",
        "HOLE : Hole type 0 Simple\n", "MIRR : X  Y  Z : 40, 0, 0\n", "CINFO: Tool 0 : 1 0 ", "CINFO: Hist 0 : 1 0 ",
        "PROF : Element 3 : CSG  : name Line.3 display name Line.3 type Line2D, Geometry2D\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(history(id),
            "1 0 Pad.1; 11 -1 EdgeFillet.1; 3 -2 Pocket.1; 107 Pocket.1 RectPattern.1; 107 Pocket.1 CircPattern.1; "
            "100 -5 Hole.1; 30 -6 Mirror.1; 1 0 Pad.2; 1 -8 -7");
}

}  // namespace

namespace {

// cv5_gcv in smart mode on the kept features part: exit 0, nothing left
// unread, and in the .gcv file one CSGSOL per body with its primitives.
TEST(FeatureTreeProgram, TheSmartRunWritesOneHistoryPerBody) {
  Temp_folder folder("catia5_feature_tree_program");
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/caa/features.CATPart", folder.path("features.CATPart"));
  Program_setup setup;
  setup.folder = folder.path();
  setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
  const Program_run run = run_program({CV5_GCV_PATH, "features.CATPart", "f.gcv", "smart"}, setup);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string progress = read_whole_file(folder.path("f.progya.log"));
  EXPECT_EQ((run.out + progress).find("not read yet"), std::string::npos) << progress;
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file(folder.path("f.gcv").c_str(), &block), 0) << run.out;
  const std::vector<std::string> histories = histories_of(block);
  EXPECT_EQ(histories, (std::vector<std::string>{"1: 0 prim8;3: -1 prim8;", "1: 0 prim6;"}));
  free_gco_block(&block);
}

}  // namespace
