// Every kind of 3D annotation of the CATIA V5 layer: the annotation sets
// with their switches and properties, the annotation views, where
// annotations are placed and how they face the screen, the kinds each
// answers and the drafting data each kind holds, kept in the document's
// text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_pmi_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string kept() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/pmi.CATPart"; }
std::string fuzz_seed() { return std::string(GCV_SOURCE_DIR) + "/fuzz/corpus/caa_document/pmi"; }

CATUnicodeString u(const char* text) { return CATUnicodeString::from_utf8(text); }

template <class T>
std::vector<double> xyz(const T& p) {
  return {p.GetX(), p.GetY(), p.GetZ()};
}

std::string name_of(const CATBaseUnknown_var& object) {
  CATISpecObject_var spec(object);
  return spec ? spec->GetName().utf8() : "";
}

class CaaPmi : public CaaSession {
 protected:
  void open(const std::string& file, bool read_only = true) {
    ASSERT_EQ(CATDocumentServices::Open(u(file.c_str()), document_, read_only ? TRUE_CAA : FALSE_CAA), S_OK)
        << caa_error_text(CAA_E_BAD_FILE);
  }
  // The sets of the open document, in order.
  std::vector<CATBaseUnknown_var> sets() const {
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var listed;
    std::vector<CATBaseUnknown_var> out;
    if (root && SUCCEEDED(root->GetSets(listed)))
      for (int i = 1; i <= listed.Size(); ++i) out.push_back(listed[i]);
    return out;
  }
  // The annotations of every set by name.
  std::map<std::string, CATBaseUnknown_var> annotations() const {
    std::map<std::string, CATBaseUnknown_var> out;
    for (const CATBaseUnknown_var& s : sets()) {
      CATVar<CATITPSSet> set(s);
      CATListValCATBaseUnknown_var listed;
      if (set && SUCCEEDED(set->GetTPSs(listed)))
        for (int i = 1; i <= listed.Size(); ++i) out[name_of(listed[i])] = listed[i];
    }
    return out;
  }
  void TearDown() override {
    if (document_) document_->Release();
    CaaSession::TearDown();
  }
  Temp_folder folder_{"caa_pmi"};
  CATDocument* document_ = nullptr;
};

TEST_F(CaaPmi, TheBuilderMakesTheFileKept) {
  ASSERT_EQ(caa_build_pmi_part(folder_.path("pmi.CATPart")), S_OK) << caa_error_text(E_FAIL);
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    fs::copy_file(folder_.path("pmi.CATPart"), kept(), fs::copy_options::overwrite_existing);
    fs::copy_file(folder_.path("pmi.CATPart"), fuzz_seed(), fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(read_whole_file(folder_.path("pmi.CATPart")), read_whole_file(kept()));
  EXPECT_EQ(read_whole_file(fuzz_seed()), read_whole_file(kept()));
}

// The rows of the kinds table the annotation answers: 1 .. 7 by its super
// type, 10 .. 73 by its type, 74 .. 81 by the interface (80 and 81, when
// it answers none, by the type of row 1).
std::set<int> rows_answered(const CATBaseUnknown_var& annotation) {
  std::set<int> rows;
  CATVar<CATITPS> tps(annotation);
  IID super_type{}, type{};
  if (!tps || FAILED(tps->GetSuperType(super_type)) || FAILED(tps->GetType(type))) return rows;
  for (const Caa_tps_kind& row : caa_tps_kinds()) {
    bool yes = false;
    if (row.code < 10) {
      yes = super_type == row.identifier;
    } else if (row.interface_name) {
      void* typed = nullptr;
      const IID* iid = caa_interface_iid(row.interface_name);
      yes = iid && SUCCEEDED(annotation->QueryInterface(*iid, &typed));
      if (typed) static_cast<CATBaseUnknown*>(typed)->Release();
      if (!yes && (row.code == 80 || row.code == 81)) yes = type == caa_tps_kind(1)->identifier;
    } else {
      yes = type == row.identifier;
    }
    if (yes) rows.insert(row.code);
  }
  return rows;
}

TEST(CaaTpsKinds, TheTableHoldsTheThirtyNineRowsEachTypeUnderOneSuperType) {
  const auto& kinds = caa_tps_kinds();
  ASSERT_EQ(kinds.size(), 39u);
  std::set<int> codes;
  for (const Caa_tps_kind& k : kinds) {
    SCOPED_TRACE(k.code);
    EXPECT_TRUE(codes.insert(k.code).second);
    EXPECT_EQ(caa_tps_kind(k.code), &k);
    const Caa_tps_kind* super = caa_tps_kind(k.super_code);
    ASSERT_NE(super, nullptr);
    EXPECT_LT(super->code, 10);
    EXPECT_EQ(k.interface_name != nullptr, k.code >= 74);
    if (k.code >= 10) {
      EXPECT_EQ(caa_tps_kind_of(super->identifier, k.identifier), k.code);
    }
    if (k.code >= 10) {
      EXPECT_EQ(caa_tps_kind_of(caa_tps_kind(k.super_code == 1 ? 2 : 1)->identifier, k.identifier), 0);
    }
  }
  EXPECT_EQ(caa_tps_kind(8), nullptr);
  EXPECT_EQ(caa_tps_kind_of(caa_tps_kind(7)->identifier, IID_CATTPSRoughness), caa_tps_roughness);
  EXPECT_EQ(caa_tps_kind_of(caa_tps_kind(6)->identifier, IID_CATTPSRoughness), 0);
  // A super type as a type, and an identifier of no kind.
  EXPECT_EQ(caa_tps_kind_of(caa_tps_kind(1)->identifier, caa_tps_kind(1)->identifier), 0);
  EXPECT_EQ(caa_tps_kind_of(caa_tps_kind(7)->identifier, IID_CATITPS), 0);
  EXPECT_STREQ(caa_tps_kind(33)->name, "Position linear profile");
  EXPECT_EQ(caa_iid_text(caa_tps_kind(73)->identifier), "{53CE38E6-93B9-11D4-907C-0004AC96DF1D}");
}

// Each annotation of the kept part answers exactly the rows of its kind:
// its super type's and its own (a roughness its super type's only).
TEST_F(CaaPmi, EachAnnotationAnswersExactlyTheRowsOfItsKind) {
  open(kept());
  const auto listed = annotations();
  ASSERT_EQ(listed.size(), caa_pmi_annotations().size());
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    SCOPED_TRACE(a.name);
    ASSERT_EQ(listed.count(a.name), 1u);
    const CATBaseUnknown_var& annotation = listed.at(a.name);
    const std::set<int> expected =
        a.kind == caa_tps_roughness ? std::set<int>{7} : std::set<int>{caa_tps_kind(a.kind)->super_code, a.kind};
    EXPECT_EQ(rows_answered(annotation), expected);
    EXPECT_EQ(name_of(annotation), a.name);
    EXPECT_EQ(CATISpecObject_var(annotation)->GetType().utf8(), a.type);
    // The interfaces every annotation answers, and the text's own.
    for (const char* every : {"CATITPS", "CATITPSPlacement", "CATITPSParallelOnScreen", "CATIDrwAnnotation",
                              "CATIDrwEltWithLeader", "CATIDrwTextProperties"})
      EXPECT_TRUE(annotation->IsAKindOf(every)) << every;
    EXPECT_EQ(annotation->IsAKindOf("CATITPSText") != 0, a.type == "CATTPSText");
    EXPECT_EQ(annotation->IsAKindOf("CATITPSNoa") != 0, a.kind == 80);
    for (const char* none : {"CATITPSSet", "CATITPSView", "CATITPSSetActivation", "CATIProperty"})
      EXPECT_FALSE(annotation->IsAKindOf(none)) << none;
  }
}

// The sets and views as built.
TEST_F(CaaPmi, TheSetsAndViewsReadBackAsBuilt) {
  open(kept());
  struct Set_row {
    const char* name;
    CATBoolean on;
    short assembly;
    int views, annotations;
  };
  const Set_row set_rows[] = {{"Annotation Set.1", TRUE_CAA, 0, 2, 18}, {"Annotation Set.2", FALSE_CAA, 1, 0, 1}};
  const auto listed = sets();
  ASSERT_EQ(listed.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Set_row& r = set_rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(name_of(listed[i]), r.name);
    CATVar<CATITPSSet> set(listed[i]);
    CATVar<CATITPSSetActivation> activation(listed[i]);
    CATVar<CATIProperty> property(listed[i]);
    ASSERT_TRUE(set && activation && property);
    CATBoolean on = 2;
    EXPECT_EQ(activation->IsSwitchedOn(on), S_OK);
    EXPECT_EQ(on, r.on);
    CORBAAny value;
    short assembly = -1;
    EXPECT_EQ(property->GetValue("AssemblySet", value), S_OK);
    EXPECT_TRUE(value >>= assembly);
    EXPECT_EQ(assembly, r.assembly);
    CORBAAny untouched;
    EXPECT_EQ(property->GetValue("PartSet", untouched), CAA_E_NOT_FOUND);
    EXPECT_TRUE(untouched.empty());
    CATListValCATBaseUnknown_var views, members;
    EXPECT_EQ(set->GetViews(views), S_OK);
    EXPECT_EQ(set->GetTPSs(members), S_OK);
    EXPECT_EQ(views.Size(), r.views);
    EXPECT_EQ(members.Size(), r.annotations);
  }
  struct View_row {
    const char* alias;
    const char* spec_type;
    int type;
    double origin[3], first[3], second[3];
    const char *drw_name, *drw_alias;
    int drw_type;
    bool hidden;
  };
  const View_row view_rows[] = {
      {"Front", "CATTPSView", 0, {0, 0, 10}, {1, 0, 0}, {0, 1, 0}, "Front view", "Front", 1, false},
      {"A-A", "CATTPSView", 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, "Section view A-A", "A-A", 4, true},
  };
  CATVar<CATITPSSet> first(listed[0]);
  CATListValCATBaseUnknown_var views;
  ASSERT_EQ(first->GetViews(views), S_OK);
  ASSERT_EQ(views.Size(), 2);
  for (int i = 1; i <= 2; ++i) {
    const View_row& r = view_rows[i - 1];
    SCOPED_TRACE(r.alias);
    CATVar<CATITPSView> view(views[i]);
    CATVar<CATIAlias> alias(views[i]);
    ASSERT_TRUE(view && alias);
    EXPECT_EQ(alias->GetAlias().utf8(), r.alias);
    EXPECT_EQ(CATISpecObject_var(views[i])->GetType().utf8(), r.spec_type);
    int type = -1, drw_type = -1;
    EXPECT_EQ(view->GetViewType(type), S_OK);
    EXPECT_EQ(type, r.type);
    CATMathPlane plane;
    ASSERT_EQ(view->GetPlane(plane), S_OK);
    EXPECT_EQ(xyz(plane.GetOrigin()), (std::vector<double>{r.origin[0], r.origin[1], r.origin[2]}));
    EXPECT_EQ(xyz(plane.GetFirstDirection()), (std::vector<double>{r.first[0], r.first[1], r.first[2]}));
    EXPECT_EQ(xyz(plane.GetSecondDirection()), (std::vector<double>{r.second[0], r.second[1], r.second[2]}));
    CATUnicodeString drw_name, drw_alias;
    EXPECT_EQ(view->GetDrwViewName(drw_name), S_OK);
    EXPECT_EQ(view->GetDrwViewAlias(drw_alias), S_OK);
    EXPECT_EQ(view->GetDrwViewType(drw_type), S_OK);
    EXPECT_EQ(drw_name.utf8(), r.drw_name);
    EXPECT_EQ(drw_alias.utf8(), r.drw_alias);
    EXPECT_EQ(drw_type, r.drw_type);
    CATVar<CATIVisProperties> properties(views[i]);
    CATVisPropertiesValues values;
    CATShowAttribut show = CATShowAttr;
    ASSERT_TRUE(properties);
    EXPECT_TRUE(SUCCEEDED(properties->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType)));
    EXPECT_EQ(values.GetShowAttr(show), S_OK);
    EXPECT_EQ(show != CATShowAttr, r.hidden);
    // The annotations it shows: the fixture's of its alias, in order.
    std::vector<std::string> expected, shown;
    for (const Caa_pmi_annotation& a : caa_pmi_annotations())
      if (a.view == r.alias) expected.push_back(a.name);
    CATListValCATBaseUnknown_var members;
    EXPECT_EQ(view->GetTPSs(members), S_OK);
    for (int k = 1; k <= members.Size(); ++k) shown.push_back(name_of(members[k]));
    EXPECT_EQ(shown, expected);
  }
}

// Where each annotation is placed and how it faces the screen.
TEST_F(CaaPmi, ThePlacingAndScreenFacingReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    SCOPED_TRACE(a.name);
    CATVar<CATITPSPlacement> placement(listed.at(a.name));
    CATVar<CATITPSParallelOnScreen> facing(listed.at(a.name));
    ASSERT_TRUE(placement && facing);
    CATVar<CATITPSView> view;
    EXPECT_EQ(SUCCEEDED(placement->GetView(view)), !a.view.empty());
    if (view) {
      EXPECT_EQ(CATVar<CATIAlias>(CATBaseUnknown_var(view.get()))->GetAlias().utf8(), a.view);
    }
    CATMathPlane plane;
    const bool own = a.name == "Text.1" || a.name == "Text.2";
    EXPECT_EQ(SUCCEEDED(placement->GetPlane(plane)), own || !a.view.empty());
    if (own || a.view == "Front") {
      EXPECT_EQ(xyz(plane.GetOrigin()), (std::vector<double>{0, 0, 10}));
    }
    if (!own && a.view == "A-A") {
      EXPECT_EQ(xyz(plane.GetSecondDirection()), (std::vector<double>{0, 0, 1}));
    }
    double z = -1;
    EXPECT_EQ(placement->GetDrawableZ(z), S_OK);
    EXPECT_EQ(z, a.name == "Linear Dimension.1" ? 0.5 : 0.0);
    CATBoolean parallel = 2, zoomable = 2;
    EXPECT_EQ(facing->IsParallelOnScreen(parallel), S_OK);
    EXPECT_EQ(facing->IsZoomable(zoomable), S_OK);
    EXPECT_EQ(parallel, a.name == "Text.1" ? TRUE_CAA : FALSE_CAA);
    EXPECT_EQ(zoomable, a.name == "Linear Dimension.1" ? TRUE_CAA : FALSE_CAA);
    CATBaseUnknown_var drafting;
    EXPECT_EQ(placement->GetDrwAnnotation(drafting), S_OK);
    EXPECT_TRUE(drafting && drafting->IsAKindOf("CATIDrwAnnotation"));
    // The semantic identifiers: the kind's two, then those given.
    IID* iids = nullptr;
    int count = 0;
    ASSERT_EQ(CATVar<CATITPS>(listed.at(a.name))->GetSemanticIIDs(iids, count), S_OK);
    ASSERT_EQ(count, a.name == "Position.1" ? 3 : 2);
    if (a.kind != caa_tps_roughness) {
      EXPECT_EQ(iids[0], caa_tps_kind(caa_tps_kind(a.kind)->super_code)->identifier);
      EXPECT_EQ(iids[1], caa_tps_kind(a.kind)->identifier);
    }
    if (count == 3) {
      EXPECT_EQ(caa_iid_text(iids[2]), "{08395653-4DBA-11D5-84FD-0002B3061190}");
    }
    delete[] iids;
  }
}

// The screen facing switched off and on again, and the feature updated,
// as a reader does.
TEST_F(CaaPmi, TheScreenFacingIsSwitchedAndTheAnnotationUpdated) {
  fs::copy_file(kept(), folder_.path("pmi.CATPart"));
  open(folder_.path("pmi.CATPart"), false);
  CATBaseUnknown_var text = annotations().at("Text.1");
  CATVar<CATITPSParallelOnScreen> facing(text);
  CATBoolean on = FALSE_CAA;
  ASSERT_EQ(facing->IsParallelOnScreen(on), S_OK);
  ASSERT_EQ(on, TRUE_CAA);
  EXPECT_EQ(facing->SetParallelOnScreen(FALSE_CAA), S_OK);
  EXPECT_EQ(CATISpecObject_var(text)->Update(), 0);
  EXPECT_EQ(facing->IsParallelOnScreen(on), S_OK);
  EXPECT_EQ(on, FALSE_CAA);
  EXPECT_EQ(facing->SetParallelOnScreen(TRUE_CAA), S_OK);
  EXPECT_EQ(CATISpecObject_var(text)->Update(), 0);
  EXPECT_EQ(facing->IsParallelOnScreen(on), S_OK);
  EXPECT_EQ(on, TRUE_CAA);
}

// The drafting data of the non-semantic kinds told by interface.
TEST_F(CaaPmi, TheDraftingDataOfTheInterfaceKindsReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  {
    CATVar<CATIDrwDatumTarget> target(listed.at("Datum Target.2"));
    ASSERT_TRUE(target);
    int diameter = -1;
    CATUnicodeString upper, lower;
    EXPECT_EQ(target->GetDiameterSymbol(diameter), S_OK);
    EXPECT_EQ(target->GetUpperText(upper), S_OK);
    EXPECT_EQ(target->GetLowerText(lower), S_OK);
    EXPECT_EQ(diameter, 1);
    EXPECT_EQ(upper.utf8(), "10");
    EXPECT_EQ(lower.utf8(), "A1");
  }
  {
    CATVar<CATIDrwDatumFeature> datum(listed.at("Datum.2"));
    ASSERT_TRUE(datum);
    CATUnicodeString label;
    EXPECT_EQ(datum->GetLabel(label), S_OK);
    EXPECT_EQ(label.utf8(), "B");
  }
  struct Coord_row {
    const char* name;
    int kind;
    double x, y, z;
  };
  for (const Coord_row& r : {Coord_row{"Coordinate Dimension.1", 0, 10, 5, 0},
                             Coord_row{"Coordinate Dimension.2", 1, 10, 5, 2.5}}) {
    SCOPED_TRACE(r.name);
    CATVar<CATIDrwCoordDimension> coordinates(listed.at(r.name));
    ASSERT_TRUE(coordinates);
    int kind = -1;
    double x = -1, y = -1, z = -1;
    EXPECT_EQ(coordinates->GetCoordType(kind), S_OK);
    EXPECT_EQ(coordinates->GetCoordinates(x, y, z), S_OK);
    EXPECT_EQ(kind, r.kind);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(z, r.z);
  }
  struct Noa_row {
    const char* name;
    const char* type;
    int rep;
    std::vector<std::string> urls;
  };
  for (const Noa_row& r : {Noa_row{"NOA.1", "NOA_Type_1", 1, {"http://example.com/noa/1", "file:///parts/noa.txt"}},
                           Noa_row{"NOA.2", "NOA_Type_2", 2, {}}, Noa_row{"NOA.3", "NOA_Type_3", 3, {}}}) {
    SCOPED_TRACE(r.name);
    CATVar<CATITPSNoa> noa(listed.at(r.name));
    CATVar<CATITPSNoaRep> rep(listed.at(r.name));
    ASSERT_TRUE(noa && rep);
    CATUnicodeString type, text, flag;
    std::vector<CATUnicodeString> urls;
    int kind = -1;
    EXPECT_EQ(noa->GetNoaType(type), S_OK);
    EXPECT_EQ(noa->GetText(text), S_OK);
    EXPECT_EQ(noa->GetFlagText(flag), S_OK);
    EXPECT_EQ(noa->GetURLs(urls), S_OK);
    EXPECT_EQ(rep->GetRepType(kind), S_OK);
    EXPECT_EQ(type.utf8(), r.type);
    EXPECT_EQ(text.utf8(), "Note object text");
    EXPECT_EQ(flag.utf8(), "Flag");
    std::vector<std::string> read;
    for (const auto& url : urls) read.push_back(url.utf8());
    EXPECT_EQ(read, r.urls);
    EXPECT_EQ(kind, r.rep);
  }
  {
    CATVar<CATITPSWeld> weld(listed.at("Weld.1"));
    ASSERT_TRUE(weld);
    int type = -1;
    EXPECT_EQ(weld->GetWeldType(type), S_OK);
    EXPECT_EQ(type, 3);
    CATVar<CATI3DGeoVisu> visu(listed.at("Weld.1"));
    ASSERT_TRUE(visu);
    EXPECT_NE(visu->GiveRep(), nullptr);
  }
}

// The dimensions' values, a table per value part.
TEST_F(CaaPmi, TheDimensionsReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  struct Dimension_row {
    const char* name;
    int type;
    double value;
    double precision;
    int unit;
    int dual_shown;
    int fake_mode;
    const char* fake;
    const char* text3;
    const char* symbol1;
  };
  const Dimension_row rows[] = {
      {"Linear Dimension.1", 0, 20, 0.01, 0, 1, 0, "", "", ""},
      {"Angular Dimension.1", 4, 45, 1, 10, 0, 2, "45° REF", "", ""},
      {"Linear Dimension.2", 9, 12, 0.01, 0, 0, 0, "", "THRU", "Ø"},
  };
  for (const Dimension_row& r : rows) {
    SCOPED_TRACE(r.name);
    CATVar<CATIDrwDimDimension> dimension(listed.at(r.name));
    ASSERT_TRUE(dimension);
    int type = -1;
    EXPECT_EQ(dimension->GetDimType(type), S_OK);
    EXPECT_EQ(type, r.type);
    CATBaseUnknown_var handle;
    ASSERT_EQ(dimension->GetValue(handle), S_OK);
    CATVar<CATIDrwDimValue> value(handle);
    ASSERT_TRUE(value);
    double v = -1, precision = -1;
    int style = -1, unit = -1, shown = -1, mode = -1;
    EXPECT_EQ(value->GetValue(v), S_OK);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(value->GetFormat(0, precision, style, unit), S_OK);
    EXPECT_EQ(precision, r.precision);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(unit, r.unit);
    EXPECT_EQ(value->IsDualDisplayed(shown), S_OK);
    EXPECT_EQ(shown, r.dual_shown);
    CATUnicodeString fake1, fake2;
    EXPECT_EQ(value->GetFake(mode, fake1, fake2), S_OK);
    EXPECT_EQ(mode, r.fake_mode);
    EXPECT_EQ(fake1.utf8(), r.fake);
    CATUnicodeString texts[4], symbols[2];
    EXPECT_EQ(value->GetTexts(0, texts, symbols), S_OK);
    EXPECT_EQ(texts[2].utf8(), r.text3);
    EXPECT_EQ(symbols[0].utf8(), r.symbol1);
    int orientation = -1, reference = -1;
    double position[2] = {-1, -1}, angle = -1;
    EXPECT_EQ(value->GetOrientation(orientation, reference), S_OK);
    EXPECT_EQ(value->GetPosition(position), S_OK);
    EXPECT_EQ(value->GetAngle(angle), S_OK);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(reference, 2);
    EXPECT_EQ(position[0], 5);
    EXPECT_EQ(position[1], 12);
    EXPECT_EQ(angle, 0);
  }
  struct Tolerance_row {
    const char* name;
    int which;
    int kind;
    double first, second;
    const char* text;
    const char* alpha_first;
    const char* alpha_second;
  };
  const Tolerance_row tolerances[] = {
      {"Linear Dimension.1", 0, 1, 0.1, -0.1, "±0.1", nullptr, nullptr},
      {"Linear Dimension.1", 1, 1, 0.004, -0.004, "±0.004", nullptr, nullptr},
      {"Linear Dimension.2", 0, 2, 0, 0, "H7/g6", "H7", "g6"},
      {"Angular Dimension.1", 0, -1, 0, 0, nullptr, nullptr, nullptr},
      {"Linear Dimension.2", 1, -1, 0, 0, nullptr, nullptr, nullptr},
  };
  for (const Tolerance_row& r : tolerances) {
    SCOPED_TRACE(std::string(r.name) + (r.which ? " dual" : " main"));
    CATBaseUnknown_var handle, tolerance_handle;
    ASSERT_EQ(CATVar<CATIDrwDimDimension>(listed.at(r.name))->GetValue(handle), S_OK);
    CATVar<CATIDrwDimValue> value(handle);
    const HRESULT rc = value->GetTolerance(r.which, tolerance_handle);
    ASSERT_EQ(SUCCEEDED(rc), r.kind >= 0);
    if (r.kind < 0) {
      EXPECT_FALSE(tolerance_handle);
      continue;
    }
    CATVar<CATIDrwDimTolerance> tolerance(tolerance_handle);
    ASSERT_TRUE(tolerance);
    int kind = -1, second = -1;
    CATUnicodeString text;
    double first_value = -1, second_value = -1;
    EXPECT_EQ(tolerance->GetTolerance(kind, second, text), S_OK);
    EXPECT_EQ(tolerance->GetValues(first_value, second_value), S_OK);
    EXPECT_EQ(kind, r.kind);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(text.utf8(), r.text);
    EXPECT_EQ(first_value, r.first);
    EXPECT_EQ(second_value, r.second);
    CATVar<CATIDrwDimToleranceAlphaNum> alpha(tolerance_handle);
    ASSERT_EQ(bool(alpha), r.alpha_first != nullptr);
    if (alpha) {
      CATUnicodeString a, b;
      EXPECT_EQ(alpha->GetTolTexts(a, b), S_OK);
      EXPECT_EQ(a.utf8(), r.alpha_first);
      EXPECT_EQ(b.utf8(), r.alpha_second);
    }
  }
  // The dual value's format and texts.
  CATBaseUnknown_var handle;
  ASSERT_EQ(CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->GetValue(handle), S_OK);
  CATVar<CATIDrwDimValue> value(handle);
  double precision = -1;
  int style = -1, unit = -1;
  EXPECT_EQ(value->GetFormat(1, precision, style, unit), S_OK);
  EXPECT_EQ(precision, 0.001);
  EXPECT_EQ(unit, 1);
  CATUnicodeString texts[4], symbols[2];
  EXPECT_EQ(value->GetTexts(1, texts, symbols), S_OK);
  EXPECT_EQ(texts[0].utf8(), "[");
  EXPECT_EQ(texts[1].utf8(), "]");
  EXPECT_EQ(value->GetFormat(2, precision, style, unit), E_INVALIDARG);
  // Only dimensions answer the dimension's interfaces.
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    SCOPED_TRACE(a.name);
    const bool dimension = a.kind == 50 || a.kind == 51;
    EXPECT_EQ(listed.at(a.name)->IsAKindOf("CATIDrwDimDimension") != 0, dimension);
    EXPECT_EQ(listed.at(a.name)->IsAKindOf("CATIDrwDimValue") != 0, dimension);
    EXPECT_EQ(listed.at(a.name)->IsAKindOf("CATIDrwGDT") != 0, a.kind == 30);
    EXPECT_FALSE(listed.at(a.name)->IsAKindOf("CATIDrwDimTolerance"));
  }
}

// The linear dimension's lines, limits and extent; the other dimensions
// have none.
TEST_F(CaaPmi, TheDimensionLinesLimitsAndExtentReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  CATVar<CATIDrwDimDimension> dimension(listed.at("Linear Dimension.1"));
  ASSERT_TRUE(dimension);
  CATBaseUnknown_var line_handle, extension_handle;
  ASSERT_EQ(dimension->GetDimLine(line_handle), S_OK);
  ASSERT_EQ(dimension->GetExtLines(extension_handle), S_OK);
  CATVar<CATIDrwDimLine> line(line_handle);
  CATVar<CATIDrwDimExtensionLine> extension(extension_handle);
  ASSERT_TRUE(line && extension);
  double angle = -1, direction[3] = {}, p1[3], p2[3], p3[3], p4[3], end[3], value = -1;
  int kind = -1, symbol1 = -1, symbol2 = -1, representation = -1, k1 = -1, k2 = -1, positioning = 2, mode = -7;
  double v1 = -1, v2 = -1, secondary = -1;
  int flag = -7;
  EXPECT_EQ(line->GetAngle(angle), S_OK);
  EXPECT_EQ(angle, 0.25);
  EXPECT_EQ(line->GetDirection(kind, direction), S_OK);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(std::vector<double>(direction, direction + 3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(line->GetPoints(p1, p2, p3), S_OK);
  EXPECT_EQ(std::vector<double>(p2, p2 + 3), (std::vector<double>{20, 12, 10}));
  EXPECT_EQ(std::vector<double>(p3, p3 + 3), (std::vector<double>{10, 12, 10}));
  EXPECT_EQ(line->GetFourthPoint(p4), S_OK);
  EXPECT_EQ(std::vector<double>(p4, p4 + 3), (std::vector<double>{25, 12, 10}));
  EXPECT_EQ(line->GetSymbols(symbol1, symbol2), S_OK);
  EXPECT_EQ(symbol1, 1);
  EXPECT_EQ(symbol2, 1);
  EXPECT_EQ(line->GetSymbolGraphicsParameters(k1, v1, k2, v2), S_OK);
  EXPECT_EQ(k1, 2);
  EXPECT_EQ(v2, 3.5);
  EXPECT_EQ(line->GetRepresentation(representation), S_OK);
  EXPECT_EQ(representation, 1);
  EXPECT_EQ(line->GetPositioningInfo(positioning, value), S_OK);
  EXPECT_EQ(value, 12);
  positioning = 1;
  EXPECT_EQ(line->GetPositioningInfo(positioning, value), E_INVALIDARG);
  EXPECT_EQ(line->GetEndPoint(end), S_OK);
  EXPECT_EQ(std::vector<double>(end, end + 3), (std::vector<double>{20, 12, 10}));
  // The values it was not given.
  EXPECT_EQ(line->GetSecondaryPartInfos(secondary, flag), E_FAIL);
  EXPECT_EQ(flag, -7);
  EXPECT_EQ(line->GetTillCenterMode(mode, 1), E_FAIL);
  EXPECT_EQ(mode, -7);
  int ext_kind = -1, first_flag = -1, second_flag = -1;
  double ext_value = -1, overrun1 = -1, overrun2 = -1, gap1 = -1, gap2 = -1;
  EXPECT_EQ(extension->GetKind(ext_kind, ext_value), S_OK);
  EXPECT_EQ(extension->GetOverrun(overrun1, overrun2), S_OK);
  EXPECT_EQ(extension->GetGap(gap1, gap2), S_OK);
  EXPECT_EQ(extension->GetFlags(first_flag, second_flag), S_OK);
  EXPECT_EQ(extension->GetPoints(p1, p2, p3), S_OK);
  EXPECT_EQ(ext_kind, 1);
  EXPECT_EQ(ext_value, 0.5);
  EXPECT_EQ(overrun2, 2);
  EXPECT_EQ(gap1, 1);
  EXPECT_EQ(first_flag, 1);
  EXPECT_EQ(second_flag, 0);
  EXPECT_EQ(p2[0], 20);
  CATVar<CATITPSDimensionLimits> limits(listed.at("Linear Dimension.1"));
  ASSERT_TRUE(limits);
  double first = -1, second = -1, mean = -1;
  EXPECT_EQ(limits->GetLimits(first, second), S_OK);
  EXPECT_EQ(limits->GetMean(mean), S_OK);
  EXPECT_EQ(first, 20.1);
  EXPECT_EQ(second, 19.9);
  EXPECT_DOUBLE_EQ(mean, 20);
  CATVar<CATIDrwAnnotationComponent> component(listed.at("Linear Dimension.1"));
  ASSERT_TRUE(component);
  double corners[8] = {};
  EXPECT_EQ(component->GetCorners(corners), S_OK);
  EXPECT_EQ(std::vector<double>(corners, corners + 8), (std::vector<double>{0, 10, 20, 10, 20, 14, 0, 14}));
  for (const char* other : {"Angular Dimension.1", "Linear Dimension.2"}) {
    SCOPED_TRACE(other);
    CATVar<CATIDrwDimDimension> d(listed.at(other));
    CATBaseUnknown_var none;
    EXPECT_EQ(d->GetDimLine(none), E_FAIL);
    EXPECT_FALSE(none);
    EXPECT_EQ(d->GetExtLines(none), E_FAIL);
    EXPECT_FALSE(listed.at(other)->IsAKindOf("CATITPSDimensionLimits"));
    EXPECT_FALSE(listed.at(other)->IsAKindOf("CATIDrwAnnotationComponent"));
  }
}

// A text's wrapping and the symbol of its characters; a datum's sub-text.
TEST_F(CaaPmi, TheTextsWrappingSymbolsAndSubTextsReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  CATVar<CATIDrwText> note(listed.at("Text.1")), hidden(listed.at("Text.2"));
  ASSERT_TRUE(note && hidden);
  int mode = -1;
  double width = -1;
  EXPECT_EQ(note->GetWrappingMode(mode), S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(note->GetWrappingWidth(width), S_OK);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(hidden->GetWrappingMode(mode), CAA_S_STANDARD);
  EXPECT_EQ(mode, 0);
  width = -1;
  EXPECT_EQ(hidden->GetWrappingWidth(width), E_FAIL);
  EXPECT_EQ(width, -1);
  CATVar<CATIDrwSubString> range(listed.at("Text.1"));
  CATVar<CATIDrwTextProperties> properties(listed.at("Text.1"));
  ASSERT_TRUE(range && properties);
  int symbol = -7;
  EXPECT_EQ(properties->GetSymbol(symbol), E_FAIL);
  EXPECT_EQ(symbol, -7);
  // Character by character, as a reader walks them.
  std::vector<int> symbols;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(range->Reset(), S_OK);
    EXPECT_EQ(range->SetSelection(i, i, 0), S_OK);
    EXPECT_EQ(properties->GetSymbol(symbol), S_OK);
    symbols.push_back(symbol);
  }
  EXPECT_EQ(symbols, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, 31, -1, -1}));
  // The selection is the annotation's: another handle sees it.
  int first = -1, last = -1;
  EXPECT_EQ(CATVar<CATIDrwSubString>(listed.at("Text.1"))->GetSelection(first, last), S_OK);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(range->SetSelection(3, 2, 0), E_INVALIDARG);
  EXPECT_EQ(range->Reset(), S_OK);
  EXPECT_EQ(range->GetSelection(first, last), E_FAIL);
  CATVar<CATIDrwSimpleText> simple(listed.at("Datum.2"));
  ASSERT_TRUE(simple);
  CATUnicodeString label;
  EXPECT_EQ(simple->GetSubString(1, label), S_OK);
  EXPECT_EQ(label.utf8(), "B");
  EXPECT_EQ(simple->GetSubString(2, label), E_INVALIDARG);
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(listed.at(a.name)->IsAKindOf("CATIDrwText") != 0, a.kind == 70);
    EXPECT_EQ(listed.at(a.name)->IsAKindOf("CATIDrwSimpleText") != 0, a.kind == 75);
    EXPECT_TRUE(listed.at(a.name)->IsAKindOf("CATIDrwSubString"));
  }
}

// The ditto of the note object shown as kind 2: its view's texts and area
// fill; the other note objects have none.
TEST_F(CaaPmi, TheNoteObjectsDittoReadsBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  CATVar<CATITPSNoaDetail> detail(listed.at("NOA.2"));
  ASSERT_TRUE(detail);
  CATBoolean associative = FALSE_CAA;
  EXPECT_EQ(detail->GetAssociativity(associative), S_OK);
  EXPECT_EQ(associative, TRUE_CAA);
  CATBaseUnknown_var ditto_handle, view_handle;
  ASSERT_EQ(detail->GetDitto(ditto_handle), S_OK);
  CATVar<CATIDftDitto> ditto(ditto_handle);
  ASSERT_TRUE(ditto);
  double axis[6] = {};
  EXPECT_EQ(ditto->GetAxisMatrix(axis), S_OK);
  EXPECT_EQ(std::vector<double>(axis, axis + 6), (std::vector<double>{1, 0, 0, 1, 5, 5}));
  ASSERT_EQ(ditto->GetView(view_handle), S_OK);
  CATVar<CATIDftView> view(view_handle);
  ASSERT_TRUE(view);
  CATListValCATBaseUnknown_var texts, fills;
  EXPECT_EQ(view->GetComponents("CATIDftText", texts), S_OK);
  EXPECT_EQ(view->GetComponents("CATIDrwAreaFill", fills), S_OK);
  ASSERT_EQ(texts.Size(), 2);
  ASSERT_EQ(fills.Size(), 1);
  struct Text_row {
    const char* text;
    double x, y;
    int wrapped;
    double width;
  };
  const Text_row rows[] = {{"DETAIL A", 2, 3, 0, 0}, {"SCALE 2:1 SEE NOTE", 2, -3, 1, 30}};
  for (int i = 1; i <= 2; ++i) {
    const Text_row& r = rows[i - 1];
    SCOPED_TRACE(r.text);
    CATVar<CATIDftText> text(texts[i]);
    CATVar<CATIDrwAnnotation> place(texts[i]);
    ASSERT_TRUE(text && place);
    CATUnicodeString string;
    int wrapped = -1;
    double width = -1, x = -1, y = -1, angle = -1;
    EXPECT_EQ(text->GetString(string), S_OK);
    EXPECT_EQ(text->GetWrappingFlag(wrapped), S_OK);
    EXPECT_EQ(text->GetWrappingWidth(width), S_OK);
    EXPECT_EQ(place->GetPosition(x, y), S_OK);
    EXPECT_EQ(place->GetAngle(angle), S_OK);
    EXPECT_EQ(string.utf8(), r.text);
    EXPECT_EQ(wrapped, r.wrapped);
    EXPECT_EQ(width, r.width);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(angle, 0);
    EXPECT_FALSE(texts[i]->IsAKindOf("CATITPS"));
  }
  double size = -1;
  EXPECT_EQ(CATVar<CATIDrwTextProperties>(texts[2])->GetFontSize(size), S_OK);
  EXPECT_EQ(size, 2.5);
  int pattern = -1;
  EXPECT_EQ(CATVar<CATIDrwAreaFill>(fills[1])->GetPattern(pattern), S_OK);
  EXPECT_EQ(pattern, 0);
  for (const char* other : {"NOA.1", "NOA.3"}) {
    CATBaseUnknown_var none;
    EXPECT_EQ(CATVar<CATITPSNoaDetail>(listed.at(other))->GetDitto(none), E_FAIL) << other;
    EXPECT_FALSE(none);
  }
  EXPECT_FALSE(listed.at("Weld.1")->IsAKindOf("CATITPSNoaDetail"));
  // The ditto is no annotation of the set.
  EXPECT_EQ(annotations().size(), caa_pmi_annotations().size());
}

// An empty value or line handle raises its error in an error frame and
// only records it outside one.
TEST_F(CaaPmi, AnEmptyValueHandleRaisesItsErrorInItsFrame) {
  fs::copy_file(kept(), folder_.path("pmi.CATPart"));
  open(folder_.path("pmi.CATPart"), false);
  CATVar<CATITPSSet> set(sets()[0]);
  CATVar<CATITPS> made;
  ASSERT_EQ(set->CreateTPS("CATTPSLinearDim", u("Linear Dimension.3"), caa_tps_kind(5)->identifier,
                           caa_tps_kind(50)->identifier, made),
            S_OK);
  CATVar<CATIDrwDimDimension> dimension{CATBaseUnknown_var(made.get())};
  ASSERT_TRUE(dimension);
  CATBaseUnknown_var value;
  EXPECT_EQ(dimension->GetValue(value), E_FAIL);
  EXPECT_FALSE(value);
  bool caught = false;
  {
    CATXHContext frame;
    try {
      if (!value) CATBaseUnknown_var::ThrowErrorNullVar();
    } catch (CATError* error) {
      caught = true;
      EXPECT_EQ(error->GetCode(), E_UNEXPECTED);
      EXPECT_STREQ(error->GetSourceName(), "CATBaseUnknown_var::ThrowErrorNullVar");
      error->Release();
    }
  }
  EXPECT_TRUE(caught);
  const long long before = caa_error_count();
  CATBaseUnknown_var::ThrowErrorNullVar();
  EXPECT_EQ(caa_error_count(), before + 1);
  // Once set, the value is had.
  EXPECT_EQ(dimension->SetValue(7.5), S_OK);
  EXPECT_EQ(dimension->GetValue(value), S_OK);
  EXPECT_TRUE(value);
  EXPECT_EQ(dimension->SetValue(8), E_FAIL);
}

// The position frame, its datum and target, the flag note and the
// roughness.
TEST_F(CaaPmi, TheFramesDatumsNotesAndRoughnessReadBackAsBuilt) {
  open(kept());
  const auto listed = annotations();
  CATVar<CATIDrwGDT> frame(listed.at("Position.1"));
  CATVar<CATIDftGDT> texts(listed.at("Position.1"));
  ASSERT_TRUE(frame && texts);
  int rows = -1;
  EXPECT_EQ(frame->GetNbRow(rows), S_OK);
  ASSERT_EQ(rows, 2);
  struct Row {
    int type, leading;
    const char* text;
    int trailing;
    const char* reference;
    int symbol;
  };
  const Row expected[] = {{11, 0, "0.1", 13, "A", 0}, {11, 0, "0.05", 0, "A", 13}};
  for (int row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    const Row& r = expected[row - 1];
    int type = -1, leading = -1, trailing = -1, references = -1, symbol = -1;
    CATUnicodeString text, reference;
    EXPECT_EQ(frame->GetToleranceType(row, type), S_OK);
    EXPECT_EQ(frame->GetToleranceParts(row, leading, text, trailing), S_OK);
    EXPECT_EQ(frame->GetNbReference(row, references), S_OK);
    EXPECT_EQ(frame->GetReferenceParts(row, 1, reference, symbol), S_OK);
    EXPECT_EQ(type, r.type);
    EXPECT_EQ(leading, r.leading);
    EXPECT_EQ(text.utf8(), r.text);
    EXPECT_EQ(trailing, r.trailing);
    EXPECT_EQ(references, 1);
    EXPECT_EQ(reference.utf8(), r.reference);
    EXPECT_EQ(symbol, r.symbol);
    CATUnicodeString sub;
    EXPECT_EQ(texts->GetSubText(row, 0, sub), E_FAIL);
  }
  int type = -1;
  EXPECT_EQ(frame->GetToleranceType(3, type), E_INVALIDARG);
  CATUnicodeString upper, lower, none;
  EXPECT_EQ(texts->GetSubText(0, 0, upper), S_OK);
  EXPECT_EQ(texts->GetSubText(0, 1, lower), S_OK);
  EXPECT_EQ(texts->GetSubText(0, 2, none), E_INVALIDARG);
  EXPECT_EQ(upper.utf8(), "2X");
  EXPECT_EQ(lower.utf8(), "TYP");
  CATVar<CATITPSReferenceFrame> reference_frame(listed.at("Position.1"));
  ASSERT_TRUE(reference_frame);
  CATListValCATBaseUnknown_var datums;
  EXPECT_EQ(reference_frame->GetDatums(datums), S_OK);
  ASSERT_EQ(datums.Size(), 1);
  EXPECT_EQ(name_of(datums[1]), "Datum.1");
  CATVar<CATITPSDatumSimple> datum(listed.at("Datum.1"));
  ASSERT_TRUE(datum);
  CATUnicodeString label;
  EXPECT_EQ(datum->GetLabel(label), S_OK);
  EXPECT_EQ(label.utf8(), "A");
  CATListValCATBaseUnknown_var targets;
  EXPECT_EQ(datum->GetTargets(targets), S_OK);
  ASSERT_EQ(targets.Size(), 1);
  EXPECT_EQ(name_of(targets[1]), "Datum Target.1");
  CATVar<CATITPSDatumTarget> target(listed.at("Datum Target.1"));
  ASSERT_TRUE(target);
  CATBaseUnknown_var of;
  EXPECT_EQ(target->GetDatum(of), S_OK);
  EXPECT_EQ(name_of(of), "Datum.1");
  int form = -1;
  double size = -1;
  EXPECT_EQ(target->GetTarget(form, label, size), S_OK);
  EXPECT_EQ(form, 2);
  EXPECT_EQ(label.utf8(), "A1");
  EXPECT_EQ(size, 10);
  CATVar<CATITPSFlagNote> note(listed.at("Flag Note.1"));
  ASSERT_TRUE(note);
  CATUnicodeString text;
  EXPECT_EQ(note->GetText(text), S_OK);
  EXPECT_EQ(text.utf8(), "FN1");
  CATVar<CATITPSRoughness> roughness(listed.at("Roughness.1"));
  ASSERT_TRUE(roughness);
  int obtention = -2, applicability = -2;
  EXPECT_EQ(roughness->GetObtention(obtention), S_OK);
  EXPECT_EQ(roughness->GetApplicability(applicability), S_OK);
  EXPECT_EQ(obtention, 1);
  EXPECT_EQ(applicability, 0);
  const char* fields[7] = {"Ra 1.6", "", "0.8", "", "", "", "L"};
  for (int f = 1; f <= 7; ++f) {
    CATUnicodeString field;
    EXPECT_EQ(roughness->GetField(f, field), S_OK) << f;
    EXPECT_EQ(field.utf8(), fields[f - 1]) << f;
  }
  CATUnicodeString field;
  EXPECT_EQ(roughness->GetField(8, field), E_INVALIDARG);
  // The interfaces go by kind.
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    SCOPED_TRACE(a.name);
    const CATBaseUnknown_var& o = listed.at(a.name);
    EXPECT_EQ(o->IsAKindOf("CATITPSDatumSimple") != 0, a.kind == 60);
    EXPECT_EQ(o->IsAKindOf("CATITPSDatumTarget") != 0, a.kind == 61);
    EXPECT_EQ(o->IsAKindOf("CATITPSFlagNote") != 0, a.kind == 71);
    EXPECT_EQ(o->IsAKindOf("CATITPSRoughness") != 0, a.kind == caa_tps_roughness);
    EXPECT_EQ(o->IsAKindOf("CATITPSReferenceFrame") != 0, a.name == "Position.1");
  }
}

// Saved, opened afresh and saved again: the same text; a text of the
// former version opens as well.
TEST_F(CaaPmi, TheKeptPartSavesTheSameTextAndOpensAsTheFormerVersion) {
  open(kept());
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(folder_.path("copy.CATPart").c_str())), S_OK);
  EXPECT_EQ(read_whole_file(folder_.path("copy.CATPart")), read_whole_file(kept()));
  CATDocumentServices::Remove(*document_);
  document_->Release();
  document_ = nullptr;
  open(folder_.path("copy.CATPart"));
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(folder_.path("again.CATPart").c_str())), S_OK);
  EXPECT_EQ(read_whole_file(folder_.path("again.CATPart")), read_whole_file(kept()));
  CATDocumentServices::Remove(*document_);
  document_->Release();
  document_ = nullptr;
  std::string text = read_whole_file(kept());
  const std::string header = " caa " + std::to_string(caa_text_version) + "\n";
  ASSERT_NE(text.find(header), std::string::npos);
  text.replace(text.find(header), header.size(), " caa 17\n");
  // Without the rows of the versions after 17 (capture lists, cells of
  // reference elements).
  int dropped = 0;
  for (const char* newer : {" capture_list ", " cell_link "})
    for (std::size_t at = text.find(newer); at != std::string::npos; at = text.find(newer), ++dropped) {
      const std::size_t start = text.rfind('\n', at) + 1;
      text.erase(start, text.find('\n', at) + 1 - start);
    }
  const std::size_t end = text.rfind("\nend ") + 5;
  const int objects = std::stoi(text.substr(end));
  text.replace(end, text.size() - end, std::to_string(objects - dropped) + "\n");
  {
    std::ofstream out(folder_.path("former.CATPart"), std::ios::binary);
    out << text;
  }
  open(folder_.path("former.CATPart"));
  EXPECT_EQ(sets().size(), 2u);
  EXPECT_EQ(annotations().size(), caa_pmi_annotations().size());
}

// The line of the object a case edits in the kept text.
std::string line_holding(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

std::string tag_of(const std::string& line) { return line.substr(0, line.find(' ')); }

TEST_F(CaaPmi, AnIdentifierOfNoKindOrOneKindsDataOnAnotherFailsTheOpen) {
  const std::string good = read_whole_file(kept());
  const std::string size = caa_iid_text(caa_tps_kind(5)->identifier);
  const std::string linear = caa_iid_text(caa_tps_kind(50)->identifier);
  const std::string datum = caa_iid_text(caa_tps_kind(6)->identifier);
  const std::string weld_data = line_holding(good, " t11:TPSWeldType ");
  const std::string coord_data = line_holding(good, " t12:TPSCoordType ");
  ASSERT_FALSE(weld_data.empty());
  ASSERT_FALSE(coord_data.empty());
  const std::string weld_owner = weld_data.substr(weld_data.find(" l1 ") + 4).substr(0, weld_data.substr(weld_data.find(" l1 ") + 4).find(' '));
  const std::string coord_owner = coord_data.substr(coord_data.find(" l1 ") + 4).substr(0, coord_data.substr(coord_data.find(" l1 ") + 4).find(' '));
  const std::string view_tag = tag_of(line_holding(good, " t10:CATTPSView "));
  const std::string linear_row = line_holding(good, "t38:" + size + " t38:" + linear);
  ASSERT_FALSE(linear_row.empty());
  const std::string dim_data = line_holding(good, " t10:TPSDimType ");
  ASSERT_FALSE(dim_data.empty());
  const std::string linear_feature = linear_row.substr(linear_row.find(" l1 ") + 4, linear_row.find(" t38:") - linear_row.find(" l1 ") - 4);
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"as written", "", ""},
      {"a type of no kind", "t38:" + size + " t38:" + linear, "t38:" + size + " t38:{75A60F92-4006-11D3-A92C-006094B99C4B}"},
      {"a type under another super type", "t38:" + size + " t38:" + linear, "t38:" + datum + " t38:" + linear},
      {"a super type of no kind", "t38:" + size + " t38:" + linear, "t38:{75A60F79-4006-11D3-A92C-006094B99C4B} t38:" + linear},
      {"a weld's data on a coordinate dimension", weld_data, std::string(weld_data).replace(weld_data.find(" l1 " + weld_owner + " "), weld_owner.size() + 5, " l1 " + coord_owner + " ")},
      {"a coordinate dimension's data on a linear one", coord_data, std::string(coord_data).replace(coord_data.find(" l1 " + coord_owner + " "), coord_owner.size() + 5, " l1 " + linear_feature + " ")},
      {"a dimension's data on a weld", dim_data, std::string(dim_data).replace(dim_data.find(" l1 " + linear_feature + " "), linear_feature.size() + 5, " l1 " + weld_owner + " ")},
      {"an angle's type on a linear dimension", dim_data,
       std::string(dim_data).replace(dim_data.rfind(" 1 0 r0"), 7, " 1 4 r0")},
      {"a row of a view", linear_row, std::string(linear_row).replace(linear_row.find(" l1 " + linear_feature + " "), linear_feature.size() + 5, " l1 " + view_tag + " ")},
  };
  std::vector<Caa_text_case> edits;
  for (const Case& c : cases) edits.push_back({c.what, c.from.c_str(), c.to.c_str()});
  expect_opens_only_as_written(good, edits);
  EXPECT_NE(caa_error_text(CAA_E_BAD_FILE).find("line"), std::string::npos) << caa_error_text(CAA_E_BAD_FILE);
}

// Each new interface refused once on its object by the fault table, then
// answered again; each new routine failing once with the code set.
TEST_F(CaaPmi, TheFaultTableRefusesEachNewInterfaceAndRoutineOnce) {
  open(kept());
  const auto listed = annotations();
  const CATBaseUnknown_var set = sets()[0];
  CATListValCATBaseUnknown_var views;
  ASSERT_EQ(CATVar<CATITPSSet>(set)->GetViews(views), S_OK);
  struct Row {
    CATBaseUnknown_var object;
    const char* interface_name;
  };
  CATBaseUnknown_var ditto;
  ASSERT_EQ(CATVar<CATITPSNoaDetail>(listed.at("NOA.2"))->GetDitto(ditto), S_OK);
  CATListValCATBaseUnknown_var texts, fills;
  ASSERT_EQ(CATVar<CATIDftView>(ditto)->GetComponents("CATIDftText", texts), S_OK);
  ASSERT_EQ(CATVar<CATIDftView>(ditto)->GetComponents("CATIDrwAreaFill", fills), S_OK);
  ASSERT_TRUE(texts.Size() > 0 && fills.Size() > 0);
  const Row rows[] = {
      {ditto, "CATIDftDitto"},
      {ditto, "CATIDftView"},
      {ditto, "CATIDftAnnotation"},
      {texts[1], "CATIDftText"},
      {fills[1], "CATIDrwAreaFill"},
      {set, "CATITPSSetActivation"},
      {set, "CATIProperty"},
      {views[1], "CATITPSView"},
      {listed.at("Linear Dimension.1"), "CATITPSPlacement"},
      {listed.at("Linear Dimension.1"), "CATITPSParallelOnScreen"},
      {listed.at("Datum Target.2"), "CATIDrwDatumTarget"},
      {listed.at("Datum.2"), "CATIDrwDatumFeature"},
      {listed.at("Coordinate Dimension.1"), "CATIDrwCoordDimension"},
      {listed.at("NOA.1"), "CATITPSNoa"},
      {listed.at("NOA.1"), "CATITPSNoaRep"},
      {listed.at("Weld.1"), "CATITPSWeld"},
      {listed.at("Linear Dimension.1"), "CATIDrwDimDimension"},
      {listed.at("Linear Dimension.1"), "CATIDrwDimValue"},
      {listed.at("Position.1"), "CATIDrwGDT"},
      {listed.at("Position.1"), "CATIDftGDT"},
      {listed.at("Position.1"), "CATITPSReferenceFrame"},
      {listed.at("Datum.1"), "CATITPSDatumSimple"},
      {listed.at("Datum Target.1"), "CATITPSDatumTarget"},
      {listed.at("Flag Note.1"), "CATITPSFlagNote"},
      {listed.at("Roughness.1"), "CATITPSRoughness"},
      {listed.at("Linear Dimension.1"), "CATIDrwDimLine"},
      {listed.at("Linear Dimension.1"), "CATIDrwDimExtensionLine"},
      {listed.at("Linear Dimension.1"), "CATITPSDimensionLimits"},
      {listed.at("Linear Dimension.1"), "CATIDrwAnnotationComponent"},
      {listed.at("Text.1"), "CATIDrwText"},
      {listed.at("Text.1"), "CATIDrwSubString"},
      {listed.at("Datum.2"), "CATIDrwSimpleText"},
      {listed.at("NOA.2"), "CATITPSNoaDetail"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.interface_name);
    ASSERT_TRUE(r.object);
    void* typed = nullptr;
    ASSERT_EQ(r.object->QueryInterface(r.interface_name, &typed), S_OK);
    static_cast<CATBaseUnknown*>(typed)->Release();
    caa_fault_refuse_interface(r.object.get(), r.interface_name);
    typed = nullptr;
    EXPECT_EQ(r.object->QueryInterface(r.interface_name, &typed), E_NOINTERFACE);
    EXPECT_EQ(typed, nullptr);
    caa_faults_off();
    EXPECT_EQ(r.object->QueryInterface(r.interface_name, &typed), S_OK);
    if (typed) static_cast<CATBaseUnknown*>(typed)->Release();
  }
  struct Call {
    const char* routine;
    std::function<HRESULT()> call;
  };
  CATVar<CATITPSSetActivation> activation(set);
  CATVar<CATIProperty> property(set);
  CATVar<CATITPSView> view(views[1]);
  CATVar<CATITPSPlacement> placement(listed.at("Linear Dimension.1"));
  CATVar<CATITPSParallelOnScreen> facing(listed.at("Linear Dimension.1"));
  CATVar<CATIDrwCoordDimension> coordinates(listed.at("Coordinate Dimension.1"));
  CATVar<CATITPSNoa> noa(listed.at("NOA.1"));
  CATVar<CATITPS> tps(listed.at("Position.1"));
  CATBoolean on = 0;
  CORBAAny value;
  CATListValCATBaseUnknown_var list;
  CATVar<CATITPSView> found;
  int kind = 0;
  CATUnicodeString text;
  IID* iids = nullptr;
  int count = 0;
  CATBaseUnknown_var handle;
  double mean = 0;
  const Call calls[] = {
      {"CATITPSSetActivation::IsSwitchedOn", [&] { return activation->IsSwitchedOn(on); }},
      {"CATIProperty::GetValue", [&] { return property->GetValue("AssemblySet", value); }},
      {"CATITPSSet::GetViews", [&] { return CATVar<CATITPSSet>(set)->GetViews(list); }},
      {"CATITPSView::GetTPSs", [&] { return view->GetTPSs(list); }},
      {"CATITPSPlacement::GetView", [&] { return placement->GetView(found); }},
      {"CATITPSParallelOnScreen::IsZoomable", [&] { return facing->IsZoomable(on); }},
      {"CATIDrwCoordDimension::GetCoordType", [&] { return coordinates->GetCoordType(kind); }},
      {"CATITPSNoa::GetText", [&] { return noa->GetText(text); }},
      {"CATITPS::GetSemanticIIDs", [&] { return tps->GetSemanticIIDs(iids, count); }},
      {"CATIDrwDimDimension::GetValue",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->GetValue(handle); }},
      {"CATIDrwDimValue::GetTolerance",
       [&] { return CATVar<CATIDrwDimValue>(listed.at("Linear Dimension.1"))->GetTolerance(0, handle); }},
      {"CATIDrwGDT::GetNbRow", [&] { return CATVar<CATIDrwGDT>(listed.at("Position.1"))->GetNbRow(kind); }},
      {"CATITPSDatumSimple::GetTargets",
       [&] { return CATVar<CATITPSDatumSimple>(listed.at("Datum.1"))->GetTargets(list); }},
      {"CATIDrwDimLine::GetSymbols",
       [&] { return CATVar<CATIDrwDimLine>(listed.at("Linear Dimension.1"))->GetSymbols(kind, kind); }},
      {"CATITPSDimensionLimits::GetMean",
       [&] { return CATVar<CATITPSDimensionLimits>(listed.at("Linear Dimension.1"))->GetMean(mean); }},
      {"CATITPSRoughness::GetObtention",
       [&] { return CATVar<CATITPSRoughness>(listed.at("Roughness.1"))->GetObtention(kind); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.routine);
    caa_fault_set(c.routine, 1, E_FAIL);
    EXPECT_EQ(c.call(), E_FAIL);
    EXPECT_EQ(c.call(), S_OK);
    caa_faults_off();
    delete[] iids;
    iids = nullptr;
  }
}

// What the builders and setters refuse, and a read-only document.
// The set's standard and the ditto's orientation: the standard values with
// CAA_S_STANDARD until set, then the values set, kept in the document.
TEST_F(CaaPmi, TheSetsStandardAndTheDittosOrientationReadStandardUntilSet) {
  fs::copy_file(kept(), folder_.path("pmi.CATPart"));
  open(folder_.path("pmi.CATPart"), false);
  CATVar<CATITPSSet> set(sets()[0]);
  CATUnicodeString parent, name;
  EXPECT_EQ(set->GetParentStandard(parent), CAA_S_STANDARD);
  EXPECT_EQ(set->GetStandardName(name), CAA_S_STANDARD);
  EXPECT_EQ(parent.utf8() + " " + name.utf8(), "ISO ISO_3D");
  EXPECT_EQ(set->SetStandard(u("ASME"), u("")), E_INVALIDARG);
  EXPECT_EQ(set->SetStandard(u("ASME"), u("ASME_3D")), S_OK);
  CATBaseUnknown_var ditto;
  ASSERT_EQ(CATVar<CATITPSNoaDetail>(annotations().at("NOA.2"))->GetDitto(ditto), S_OK);
  CATVar<CATIDftAnnotation> oriented(ditto);
  ASSERT_TRUE(oriented);
  EXPECT_FALSE(CATVar<CATIDftAnnotation>(annotations().at("NOA.2")));
  double angle = -1;
  EXPECT_EQ(oriented->GetOrientationAngle(2, angle), CAA_S_STANDARD);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(oriented->GetOrientationAngle(3, angle), E_INVALIDARG);
  EXPECT_EQ(oriented->SetOrientationAngle(30), S_OK);
  const std::string path = folder_.path("again.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(path.c_str())), S_OK);
  oriented = CATVar<CATIDftAnnotation>();
  ditto = CATBaseUnknown_var();
  set = CATVar<CATITPSSet>();
  ASSERT_EQ(CATDocumentServices::Remove(*document_), S_OK);
  document_->Release();
  document_ = nullptr;
  open(path);
  EXPECT_EQ(CATVar<CATITPSSet>(sets()[0])->GetParentStandard(parent), S_OK);
  EXPECT_EQ(CATVar<CATITPSSet>(sets()[0])->GetStandardName(name), S_OK);
  EXPECT_EQ(parent.utf8() + " " + name.utf8(), "ASME ASME_3D");
  EXPECT_EQ(CATVar<CATITPSSet>(sets()[1])->GetParentStandard(parent), CAA_S_STANDARD);
  ASSERT_EQ(CATVar<CATITPSNoaDetail>(annotations().at("NOA.2"))->GetDitto(ditto), S_OK);
  for (int reference : {0, 1, 2}) {
    angle = -1;
    EXPECT_EQ(CATVar<CATIDftAnnotation>(ditto)->GetOrientationAngle(reference, angle), S_OK);
    EXPECT_EQ(angle, 30) << reference;
  }
}

TEST_F(CaaPmi, TheBuildersAndSettersRefuseWhatIsOutOfRange) {
  fs::copy_file(kept(), folder_.path("pmi.CATPart"));
  open(folder_.path("pmi.CATPart"), false);
  const auto listed = annotations();
  CATVar<CATITPSSet> first(sets()[0]), second(sets()[1]);
  CATListValCATBaseUnknown_var views;
  ASSERT_EQ(first->GetViews(views), S_OK);
  CATVar<CATITPSView> front(views[1]);
  const CATMathPlane plane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  const CATMathPlane skew(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(1, 1, 0));
  CATVar<CATITPSView> view;
  CATVar<CATITPS> tps;
  const IID size = caa_tps_kind(5)->identifier, linear = caa_tps_kind(50)->identifier;
  const IID datum = caa_tps_kind(6)->identifier;
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT code;
  };
  const Case cases[] = {
      {"a view of an annotation's word", [&] { return first->CreateView("CATTPSText", u("V"), 0, plane, view); },
       E_INVALIDARG},
      {"a view without a name", [&] { return first->CreateView("CATTPSView", CATUnicodeString(), 0, plane, view); },
       E_INVALIDARG},
      {"a view of type 3", [&] { return first->CreateView("CATTPSView", u("V"), 3, plane, view); }, E_INVALIDARG},
      {"a view of a skew plane", [&] { return first->CreateView("CATTPSView", u("V"), 0, skew, view); },
       E_INVALIDARG},
      {"an annotation of a view's word", [&] { return first->CreateTPS("CATTPSView", u("A"), size, linear, tps); },
       E_INVALIDARG},
      {"an annotation of a type under another super type",
       [&] { return first->CreateTPS("CATTPSLinearDim", u("A"), datum, linear, tps); }, E_INVALIDARG},
      {"an annotation of no kind",
       [&] { return first->CreateTPS("CATTPSLinearDim", u("A"), size, IID_CATITPS, tps); }, E_INVALIDARG},
      {"a drafting view of type 16", [&] { return front->SetDrwView(u("D"), u("D"), 16); }, E_INVALIDARG},
      {"a drafting view set twice", [&] { return front->SetDrwView(u("D"), u("D"), 2); }, E_FAIL},
      {"a view showing another set's annotation", [&] { return front->AddTPS(listed.at("Text.3")); }, E_INVALIDARG},
      {"a view showing a set", [&] { return front->AddTPS(CATBaseUnknown_var(first.get())); }, E_INVALIDARG},
      {"a view showing what it shows", [&] { return front->AddTPS(listed.at("Text.1")); }, S_FALSE},
      {"a property of another name",
       [&] { return CATVar<CATIProperty>(CATBaseUnknown_var(first.get()))->SetValue("PartSet", CORBAAny(short{1})); },
       CAA_E_NOT_FOUND},
      {"an empty property value",
       [&] { return CATVar<CATIProperty>(CATBaseUnknown_var(first.get()))->SetValue("AssemblySet", CORBAAny()); },
       E_INVALIDARG},
      {"a second plane", [&] { return CATVar<CATITPSPlacement>(listed.at("Text.1"))->SetPlane(plane); }, E_FAIL},
      {"a skew plane", [&] { return CATVar<CATITPSPlacement>(listed.at("Datum.1"))->SetPlane(skew); }, E_INVALIDARG},
      {"a second semantic identifier",
       [&] {
         IID frame{};
         caa_iid_of_text("{08395653-4DBA-11D5-84FD-0002B3061190}", frame);
         return CATVar<CATITPS>(listed.at("Position.1"))->AddSemanticIID(frame);
       },
       S_FALSE},
      {"a datum target without its lower text",
       [&] { return CATVar<CATIDrwDatumTarget>(listed.at("Datum Target.2"))->SetTexts(0, u("1"), CATUnicodeString()); },
       E_INVALIDARG},
      {"coordinates of kind 2",
       [&] { return CATVar<CATIDrwCoordDimension>(listed.at("Coordinate Dimension.1"))->SetCoordinates(2, 0, 0, 0); },
       E_INVALIDARG},
      {"coordinates set twice",
       [&] { return CATVar<CATIDrwCoordDimension>(listed.at("Coordinate Dimension.1"))->SetCoordinates(0, 0, 0, 0); },
       E_FAIL},
      {"a note object shown as kind 4", [&] { return CATVar<CATITPSNoaRep>(listed.at("NOA.1"))->SetRepType(4); },
       E_INVALIDARG},
      {"a URL of two lines", [&] { return CATVar<CATITPSNoa>(listed.at("NOA.1"))->AddURL(u("a\nb")); }, E_INVALIDARG},
      {"a weld type below 0", [&] { return CATVar<CATITPSWeld>(listed.at("Weld.1"))->SetWeldType(-1); },
       E_INVALIDARG},
      {"limits twice", [&] { return caa_tps_set_limits(listed.at("Linear Dimension.1"), 1, 2); }, E_FAIL},
      {"limits of no dimension", [&] { return caa_tps_set_limits(listed.at("Datum.1"), 1, 2); }, E_INVALIDARG},
      {"a line of a direction of length 0",
       [&] {
         Caa_dim_line_values v;
         v.direction[0] = 0;
         return CATVar<CATIDrwDimDimension>(listed.at("Angular Dimension.1"))->SetDimLine(v);
       },
       E_INVALIDARG},
      {"a second line",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->SetDimLine(Caa_dim_line_values()); },
       E_FAIL},
      {"a dimension type of 23",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->SetDimType(23); }, E_INVALIDARG},
      {"an angle on a linear dimension",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->SetDimType(4); }, E_INVALIDARG},
      {"a distance on an angular dimension",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Angular Dimension.1"))->SetDimType(0); }, E_INVALIDARG},
      {"an arc angle on an angular dimension",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Angular Dimension.1"))->SetDimType(21); }, S_OK},
      {"a diameter on a linear dimension",
       [&] { return CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->SetDimType(9); }, S_OK},
      {"a tolerance set twice",
       [&] {
         CATBaseUnknown_var v;
         CATVar<CATIDrwDimDimension>(listed.at("Linear Dimension.1"))->GetValue(v);
         return CATVar<CATIDrwDimValue>(v)->SetTolerance(0, 1, 0, 1, -1, u("±1"));
       },
       E_FAIL},
      {"a fit without its texts",
       [&] {
         CATBaseUnknown_var v;
         CATVar<CATIDrwDimDimension>(listed.at("Angular Dimension.1"))->GetValue(v);
         return CATVar<CATIDrwDimValue>(v)->SetTolerance(0, 2, 0, 0, 0, u("H7/g6"));
       },
       E_INVALIDARG},
      {"a reference of a row of none",
       [&] { return CATVar<CATIDrwGDT>(listed.at("Position.1"))->AddReference(3, u("B"), 0); }, E_INVALIDARG},
      {"a target of a datum of no kind",
       [&] {
         return CATVar<CATITPSDatumTarget>(listed.at("Datum Target.1"))->SetTarget(listed.at("Text.1"), 2, u("A2"), 1);
       },
       E_INVALIDARG},
      {"a frame's datum on a text",
       [&] { return CATVar<CATITPSDatumSimple>(listed.at("Datum.1"))->AddToFrame(listed.at("Text.1")); },
       E_INVALIDARG},
      {"a roughness obtention of 3",
       [&] {
         const CATUnicodeString fields[7];
         return CATVar<CATITPSRoughness>(listed.at("Roughness.1"))->SetRoughness(3, 0, fields);
       },
       E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.code);
  }
  // A read-only document refuses every change.
  CATDocumentServices::Remove(*document_);
  document_->Release();
  document_ = nullptr;
  open(kept(), true);
  const auto read_only = annotations();
  CATVar<CATITPSSet> set(sets()[0]);
  EXPECT_EQ(set->CreateView("CATTPSView", u("V"), 0, plane, view), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATITPSSetActivation>(sets()[0])->SetSwitchedOn(FALSE_CAA), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATIProperty>(sets()[0])->SetValue("AssemblySet", CORBAAny(short{0})), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATITPSParallelOnScreen>(read_only.at("Text.1"))->SetZoomable(TRUE_CAA), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATITPSPlacement>(read_only.at("Text.1"))->SetDrawableZ(1), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATIDrwDatumFeature>(read_only.at("Datum.2"))->SetLabel(u("C")), CAA_E_LOCKED);
  EXPECT_EQ(caa_tps_set_limits(read_only.at("Angular Dimension.1"), 1, 2), CAA_E_LOCKED);
  const double corners[8] = {};
  EXPECT_EQ(caa_tps_set_corners(read_only.at("Datum.1"), corners), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATITPSFlagNote>(read_only.at("Flag Note.1"))->SetText(u("X")), CAA_E_LOCKED);
}

TEST(CaaPmiReport, TheKeptPartReportsItsSetsViewsAndKindsAndSavesTheSameText) {
  Temp_folder folder("caa_pmi_report");
  fs::copy_file(kept(), folder.path("pmi.CATPart"));
  const Program_run run =
      run_program({GCV_CAA_DOC_REPORT, "pmi.CATPart", "save", "again.CATPart"}, Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* line : {
           "annotation-set Annotation Set.1 on 1 assembly 0 views 2 annotations 18\n"
           "annotation-view Annotation Set.1 Front type 0 show 1\n"
           "annotation-view Annotation Set.1 A-A type 1 show 0\n",
           "annotation-set Annotation Set.2 on 0 assembly 1 views 0 annotations 1\n",
           "annotation-kind Annotation Set.1 Linear Dimension.1 super \"Size\" type \"Linear\"\n",
           "annotation-kind Annotation Set.1 Angular Dimension.1 super \"Size\" type \"Angular\"\n",
           "annotation-kind Annotation Set.1 Position.1 super \"Position\" type \"Positional\"\n",
           "annotation-kind Annotation Set.1 Datum.1 super \"Datum\" type \"Simple datum\"\n",
           "annotation-kind Annotation Set.1 Datum Target.1 super \"Datum\" type \"Datum Target\"\n",
           "annotation-kind Annotation Set.1 Text.1 super \"Non Semantic\" type \"Text\"\n",
           "annotation-kind Annotation Set.1 Flag Note.1 super \"Non Semantic\" type \"Flag Note\"\n",
           "annotation Annotation Set.1 Weld.1 CATTPSWeld {F4A2D395-3DDC-11D3-A929-006094B99C4B} "
           "{3DCCD85D-CCB2-11D3-9474-0004AC96129F} reps 4 faces 0 triangles 0 area 0\n",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  EXPECT_EQ(read_whole_file(folder.path("again.CATPart")), read_whole_file(kept()));
}

}  // namespace

namespace {

// A note object's ditto holds a sketch of its 2D geometry: made in the
// plane of its axis matrix, kept under the ditto, read back after a save.
TEST_F(CaaPmi, ADittosSketchIsMadeInItsPlaneAndKeptUnderIt) {
  fs::copy_file(kept(), folder_.path("pmi.CATPart"));
  open(folder_.path("pmi.CATPart"), false);
  CATBaseUnknown_var ditto, sketch, again;
  ASSERT_EQ(CATVar<CATITPSNoaDetail>(annotations().at("NOA.2"))->GetDitto(ditto), S_OK);
  CATVar<CATIDftDitto> d(ditto);
  EXPECT_EQ(d->GetSketch(sketch), E_FAIL);
  EXPECT_FALSE(sketch);
  ASSERT_EQ(d->CreateSketch(sketch), S_OK);
  EXPECT_EQ(d->CreateSketch(again), E_FAIL);
  CATVar<CATISketch> s(sketch);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->OpenEdition(), S_OK);
  CATVar<CATI2DWFFactory> factory(sketch);
  const double start[2] = {0, 0}, end[2] = {10, 0}, centre[2] = {5, 5};
  EXPECT_TRUE(factory->CreateLine(start, end));
  EXPECT_TRUE(factory->CreateCircle(centre, 2, 0, 6.283185307179586));
  ASSERT_EQ(s->CloseEdition(), S_OK);
  // Its texts and fills stay as they were; the part's body does not hold it.
  CATListValCATBaseUnknown_var texts;
  ASSERT_EQ(CATVar<CATIDftView>(ditto)->GetComponents("CATIDftText", texts), S_OK);
  EXPECT_EQ(texts.Size(), 2);
  const std::string path = folder_.path("sketched.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(path.c_str())), S_OK);
  s = CATVar<CATISketch>();
  factory = CATVar<CATI2DWFFactory>();
  sketch = ditto = CATBaseUnknown_var();
  d = CATVar<CATIDftDitto>();
  ASSERT_EQ(CATDocumentServices::Remove(*document_), S_OK);
  document_->Release();
  document_ = nullptr;
  open(path);
  ASSERT_EQ(CATVar<CATITPSNoaDetail>(annotations().at("NOA.2"))->GetDitto(ditto), S_OK);
  ASSERT_EQ(CATVar<CATIDftDitto>(ditto)->GetSketch(sketch), S_OK);
  double origin[3], first[3], second[3];
  ASSERT_EQ(CATVar<CATISketch>(sketch)->GetAbsolutePosition(origin, first, second), S_OK);
  EXPECT_EQ(std::vector<double>(origin, origin + 3), std::vector<double>({5, 5, 0}));
  EXPECT_EQ(std::vector<double>(first, first + 3), std::vector<double>({1, 0, 0}));
  EXPECT_EQ(std::vector<double>(second, second + 3), std::vector<double>({0, 1, 0}));
  CATVar<CATIDescendants> children(sketch);
  CATListValCATBaseUnknown_var lines, circles;
  ASSERT_EQ(children->GetDirectChildren("Line2D", lines), S_OK);
  ASSERT_EQ(children->GetDirectChildren("Circle2D", circles), S_OK);
  EXPECT_EQ(lines.Size(), 1);
  EXPECT_EQ(circles.Size(), 1);
  // Read only, no other sketch is made (one sketch a ditto: above).
  EXPECT_EQ(CATVar<CATIDftDitto>(ditto)->CreateSketch(again), CAA_E_LOCKED);
}

}  // namespace
