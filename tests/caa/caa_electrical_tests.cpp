// The electrical objects of the CATIA V5 layer's products: the kept
// harness product opened afresh answers each object's interface with the
// products it leads to, its reals and its attributes in order; the argument
// checks of making one; a text naming a product that is none, or a kind
// unknown, fails to load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/caa/features/caa_electrical.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_harness_fixture.h"
#include "tests/support/caa/caa_segment_shape_fixture.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// Built on GCV_SOURCE_DIR, so the tests read the sample kept in the source tree. The part files
// lie in the same folder, which is why the builder test takes parent_path() of this.
std::string kept() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/harness/harness.CATProduct"; }

// Gives "?" for a null handle, an object that is no product or a failed call, so a wrong object
// shows up as a failed comparison rather than a crash.
std::string instance_name(const CATBaseUnknown_var& object) {
  CATIProduct_var p{object};
  CATUnicodeString name;
  if (!p || FAILED(p->GetPrdInstanceName(name))) return "?";
  return name.utf8();
}

// Takes over the list and deletes it, so the caller's pointer is dead afterwards and must be set
// again before its next use. A null pointer gives "null" and a list without entries gives "",
// which lets a test tell the two apart.
std::string names_of(CATListValCATBaseUnknown_var* list) {
  if (!list) return "null";
  std::string out;
  // CAA lists count from 1 and the last index is Size() itself. The space goes before each name
  // but the first.
  for (int i = 1; i <= list->Size(); ++i) out += (i > 1 ? " " : "") + instance_name((*list)[i]);
  delete list;
  return out;
}

// Holds one document for a test, whether opened from a file or made new, and gives it back at the
// end however the test went.
class CaaElectrical : public CaaSession {
 protected:
  // The document goes before the base class ends the session it belongs to. Remove takes it out of
  // the session and Release gives up the reference held here. The null check covers tests that
  // never set document_ or failed to open one.
  void TearDown() override {
    if (document_) {
      CATDocumentServices::Remove(*document_);
      document_->Release();
    }
    document_ = nullptr;
    CaaSession::TearDown();
  }
  // A failed ASSERT_EQ returns from this helper only, and the test body goes on after it.
  void open(const std::string& file) {
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document_, TRUE_CAA), S_OK);
  }
  // The root's direct child of that instance name.
  CATBaseUnknown_var child(const char* name) {
    // The list belongs to the caller and is deleted below. The handle copied into found stays
    // valid after that. There is no early exit, so of two children with the same name the last one
    // is returned, and with no match the handle is null.
    CATListValCATBaseUnknown_var* list = root_of(document_)->GetChildren();
    CATBaseUnknown_var found;
    for (int i = 1; list && i <= list->Size(); ++i)
      if (instance_name((*list)[i]) == name) found = (*list)[i];
    delete list;
    return found;
  }
  Temp_folder folder_{"caa_electrical"};
  CATDocument* document_ = nullptr;
};

// Builds the product in a temporary folder and compares it byte for byte with the kept sample, so
// the writer's output must be the same on each run. Any change to the text format or to the
// builder shows here first.
TEST_F(CaaElectrical, TheBuilderMakesTheFileKept) {
  ASSERT_EQ(caa_build_harness_product(folder_.path("harness.CATProduct")), S_OK) << caa_error_text(E_FAIL);
  // With this variable set, the fresh files replace the kept ones before the comparison. That is
  // the way to renew the samples after an intended change of format.
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    fs::create_directories(fs::path(kept()).parent_path());
    fs::copy_file(folder_.path("harness.CATProduct"), kept(), fs::copy_options::overwrite_existing);
    for (const char* part : {"w1.CATPart", "w2.CATPart", "w3.CATPart"})
      fs::copy_file(folder_.path(part), fs::path(kept()).parent_path() / part, fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(read_whole_file(folder_.path("harness.CATProduct")), read_whole_file(kept()));
  for (const char* part : {"w1.CATPart", "w2.CATPart", "w3.CATPart"})
    EXPECT_EQ(read_whole_file(folder_.path(part)), read_whole_file((fs::path(kept()).parent_path() / part).string()))
        << part;
}

// Asks each of ten objects for each of ten interfaces. The two tables run in parallel: entry n of
// interfaces is the one that entry n of cases must answer, so a new kind goes at the same place in
// both, and both loop bounds grow with them.
TEST_F(CaaElectrical, EachObjectAnswersItsKindsInterfaceAndNoOther) {
  open(kept());
  EXPECT_TRUE(CATVar<CATIEleDocServices>(CATBaseUnknown_var(document_)));
  EXPECT_EQ(CATVar<CATIEleDocServices>(CATBaseUnknown_var(document_))->Initialize(), S_OK);
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {{"Network1", "Network"},         {"MB1", "MultiBranchable"},  {"Branchable1", "Branchable"},
               {"W1", "BundleSegment"},         {"Bundle1", "GeoBundle"},     {"Sleeve1", "Protection"},
               {"Conn1", "SingleConnector"},    {"CnctPt1", "BundleCnctPt"},  {"W1_End", "BnlSegmentExtremity"},
               {"Splice1", "InternalSplice"}};
  const char* interfaces[] = {"CATIEhiNetwork",   "CATIEhiMultiBranchable", "CATIEhiBranchable",
                              "CATIEhiBundleSegment", "CATIEhiGeoBundle", "CATIEhiProtection",
                              "CATIElbSingleConnector", "CATIElbBundleCnctPt", "CATIEhiBnlSegmentExtremity",
                              "CATIElbInternalSplice"};
  for (int c = 0; c < 10; ++c) {
    CATBaseUnknown_var o = child(cases[c].name);
    ASSERT_TRUE(o) << cases[c].name;
    for (int i = 0; i < 10; ++i) {
      void* out = nullptr;
      const HRESULT rc = o->QueryInterface(interfaces[i], &out);
      // Only the diagonal may succeed. W1 is entry 3, for example, so it must answer
      // CATIEhiBundleSegment at i = 3 and refuse the other nine.
      EXPECT_EQ(SUCCEEDED(rc), i == c) << cases[c].name << " " << interfaces[i];
      // A successful QueryInterface hands out a counted reference, which has to be released here
      // because no handle holds it.
      if (out) static_cast<CATBaseUnknown*>(out)->Release();
    }
    CATVar<CATIElecAttrAccess> access{o};
    ASSERT_TRUE(access);
    CATUnicodeString type;
    EXPECT_EQ(access->GetElecType(type), S_OK);
    EXPECT_EQ(type.utf8(), cases[c].kind);
  }
  EXPECT_FALSE(CATVar<CATIElecAttrAccess>(child("Support1")));
}

// One pointer serves all the calls: each call sets it and names_of deletes what it points to. Keep
// the pairs together, since a second names_of without a new call would use a deleted list.
TEST_F(CaaElectrical, ListsLeadToTheProductsInOrder) {
  open(kept());
  CATListValCATBaseUnknown_var* list = nullptr;
  EXPECT_EQ(CATVar<CATIEhiGeoBundle>(child("Bundle1"))->ListBundleSegments(list), S_OK);
  EXPECT_EQ(names_of(list), "W1 W2 W3 W4");
  EXPECT_EQ(CATVar<CATIEhiMultiBranchable>(child("MB1"))->ListBranchables(list), S_OK);
  EXPECT_EQ(names_of(list), "Branchable1");
  EXPECT_EQ(CATVar<CATIEhiBranchable>(child("Branchable1"))->ListBundleSegments(list), S_OK);
  EXPECT_EQ(names_of(list), "W1 W2 W3 W4");
  EXPECT_EQ(CATVar<CATIEhiBundleSegment>(child("W1"))->ListProtections(list), S_OK);
  EXPECT_EQ(names_of(list), "Sleeve1");
  EXPECT_EQ(CATVar<CATIEhiBundleSegment>(child("W2"))->ListProtections(list), S_OK);
  // An empty string here means that W2 gives a real list without entries. A null pointer would
  // have read "null".
  EXPECT_EQ(names_of(list), "");
  EXPECT_EQ(CATVar<CATIElbSingleConnector>(child("Conn1"))->ListBundleCnctPts(list), S_OK);
  EXPECT_EQ(names_of(list), "CnctPt1");
  EXPECT_EQ(CATVar<CATIElbBundleCnctPt>(child("CnctPt1"))->ListBundleSegmentExtremities(list), S_OK);
  EXPECT_EQ(names_of(list), "W1_End");

  CATVar<CATIEhiProtection> sleeve{child("Sleeve1")};
  CATElecAttrValue inner;
  double length = 0;
  EXPECT_EQ(sleeve->GetInnerDiameter(inner), S_OK);
  // The two reals of Sleeve1 stand in the product's text as "r2 6 120": the inner diameter first,
  // then the length. The diameter comes as an attribute value and the length as a plain double.
  EXPECT_EQ(inner.Show().utf8(), "6");
  EXPECT_EQ(sleeve->GetLength(length), S_OK);
  EXPECT_EQ(length, 120.0);
}

// Follows the chain in two steps: the splice gives its connection element, and that element is
// then passed back to the same splice to get the element joined to it.
TEST_F(CaaElectrical, ASpliceGivesItsConnectionElementItsElementAndItsPosition) {
  open(kept());
  CATVar<CATIElbInternalSplice> splice{child("Splice1")};
  ASSERT_TRUE(splice);
  CATBaseUnknown_var a, b;
  ASSERT_EQ(splice->GetConnectionElement(a), S_OK);
  EXPECT_EQ(instance_name(a), "SpliceCnx1");
  ASSERT_EQ(splice->GetElementOf(a, b), S_OK);
  EXPECT_EQ(instance_name(b), "SpliceElem1");
  double at[3] = {};
  EXPECT_EQ(splice->GetPosition(at), S_OK);
  EXPECT_EQ(at[0], 10.0);
  EXPECT_EQ(at[1], 20.0);
  EXPECT_EQ(at[2], 30.0);
  // Splice3 has a connection element that leads to no element. b still holds SpliceElem1 from
  // above, so the null check after the call shows that a failing GetElementOf clears its output.
  CATVar<CATIElbInternalSplice> third{child("Splice3")};
  ASSERT_EQ(third->GetConnectionElement(a), S_OK);
  EXPECT_EQ(third->GetElementOf(a, b), E_FAIL);
  EXPECT_FALSE(b);
  EXPECT_EQ(third->GetElementOf(CATBaseUnknown_var(), b), E_FAIL);
}

// The names must come in the order expected here, not sorted: Color stands after Elec_Diameter and
// before Weight.
TEST_F(CaaElectrical, AttributesAreTheProductsInOrderWithTheirValues) {
  open(kept());
  CATVar<CATIElecAttrAccess> element{child("SpliceElem1")};
  CATListValCATUnicodeString names;
  ASSERT_EQ(element->ListAttributeNames(names), S_OK);
  ASSERT_EQ(names.Size(), 3);
  EXPECT_EQ(names[1].utf8(), "Elec_Diameter");
  EXPECT_EQ(names[2].utf8(), "Color");
  EXPECT_EQ(names[3].utf8(), "Weight");
  CATElecAttrValue v;
  ASSERT_EQ(element->Get("Elec_Diameter", v), S_OK);
  // Compared exactly, so the value must come back from the text as the same double as the literal
  // 0.004.
  EXPECT_EQ(v.AsReal(), 0.004);
  EXPECT_EQ(v.Show().utf8(), "0.004");
  ASSERT_EQ(element->Get("Color", v), S_OK);
  EXPECT_EQ(v.Show().utf8(), "RED");
  EXPECT_FALSE(v.numeric);
  EXPECT_EQ(element->Get("Missing", v), CAA_E_NOT_FOUND);
  CATVar<CATIElecAttrAccess> w2{child("W2")};
  ASSERT_EQ(w2->ListAttributeNames(names), S_OK);
  // names held three entries before this call, so a size of 2 also shows that the call replaces
  // the old content instead of adding to it.
  EXPECT_EQ(names.Size(), 2);
  EXPECT_EQ(w2->Get("Elec_Diameter", v), CAA_E_NOT_FOUND);
}

// The refused calls on a come first and the good one last, so its success also shows that a
// refusal leaves no electrical kind behind on the product.
TEST_F(CaaElectrical, MakingOneChecksItsArguments) {
  ASSERT_EQ(CATDocumentServices::New("Product", document_), S_OK);
  CATIProduct_var root = root_of(document_);
  CATIProduct_var a = root->AddNewProduct("A"), b = root->AddNewProduct("B");
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(document_)};
  ASSERT_TRUE(services);
  CATListValCATBaseUnknown_var none;
  EXPECT_EQ(services->MakeElectrical(a, "Wire", none, {}), E_INVALIDARG);
  // Two reals are too few for a splice, whose position has three coordinates.
  EXPECT_EQ(services->MakeElectrical(a, "InternalSplice", none, {1.0, 2.0}), E_INVALIDARG);
  // Two is the right count for a protection, so it is the NaN that gets this call refused.
  EXPECT_EQ(services->MakeElectrical(a, "Protection", none, {1.0, NAN}), E_INVALIDARG);
  CATDocument* other = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", other), S_OK);
  CATIProduct_var foreign = root_of(other)->AddNewProduct("C");
  // The product itself must belong to the document whose services are asked. The GeoBundle call
  // below checks the same for the products it leads to.
  EXPECT_EQ(services->MakeElectrical(foreign, "Network", none, {}), E_INVALIDARG);
  CATListValCATBaseUnknown_var leads;
  leads.Append(CATBaseUnknown_var(foreign.get()));
  EXPECT_EQ(services->MakeElectrical(a, "GeoBundle", leads, {}), E_INVALIDARG);
  EXPECT_EQ(services->MakeElectrical(a, "Network", none, {}), S_OK);
  // The same call as the one before it, now refused because a already has its kind. A product can
  // be made electrical once.
  EXPECT_EQ(services->MakeElectrical(a, "Network", none, {}), E_INVALIDARG);
  EXPECT_FALSE(CATVar<CATIElecAttrAccess>(CATBaseUnknown_var(b.get())));
  EXPECT_TRUE(CATVar<CATIEhiNetwork>(CATBaseUnknown_var(a.get())));
  foreign = CATIProduct_var();
  CATDocumentServices::Remove(*other);
  other->Release();
  // Not in a part document.
  CATDocument* part = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
  EXPECT_FALSE(CATVar<CATIEleDocServices>(CATBaseUnknown_var(part)));
  CATDocumentServices::Remove(*part);
  part->Release();
}

// Each case changes one place in a good text, so a failed load can be put down to that change
// alone.
TEST_F(CaaElectrical, ATextWithABadElectricalRowFailsToLoad) {
  const std::string text = read_whole_file(kept());
  const std::string header = " caa " + std::to_string(caa_text_version) + "\n";
  ASSERT_NE(text.find(header), std::string::npos);
  const std::size_t splice = text.find("t14:InternalSplice");
  ASSERT_NE(splice, std::string::npos);
  // The number after t is the length of the word and the number after r is the count of reals.
  // "InternalSplise" keeps its 14 letters and "r1 6" has the one real it announces, so both rows
  // still read well and are refused for their meaning. The last case changes only the version in
  // the header.
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {{"an unknown kind", "t14:InternalSplice", "t14:InternalSplise"},
               {"a protection without its length", "t10:Protection r2 6 120", "t10:Protection r1 6"},
               {"an electrical row in a version 20 text", header, " caa 20\n"}};
  for (const Case& c : cases) {
    std::string bad = text;
    const std::size_t at = bad.find(c.from);
    // If the text looked for were absent, replace would throw std::out_of_range, so a case cannot
    // pass on an unchanged text.
    bad.replace(at, c.from.size(), c.to);
    const std::string file = folder_.path("bad.CATProduct");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is opened below. Binary mode keeps the line ends as they were read.
    std::ofstream(file, std::ios::binary) << bad;
    CATDocument* d = nullptr;
    EXPECT_TRUE(FAILED(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), d, TRUE_CAA))) << c.what;
    // Even after a failed open, a document that was handed out is removed and released.
    if (d) {
      CATDocumentServices::Remove(*d);
      d->Release();
    }
  }
}

}  // namespace

namespace {

// Works on a segment with a real curve, built by the shared helper into the temporary folder.
// shape_ owns the open documents and the handles into them.
class CaaSegmentShape : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
  }
  void TearDown() override {
    // Also runs after tests that closed shape_ themselves or failed to build it, so the helper
    // must accept a shape that is already closed or empty.
    caa_close_segment_shape(shape_);
    CaaSession::TearDown();
  }
  // Gives -1 for a null handle. Tags are plain numbers and outlive the documents, so they can be
  // compared after closing and opening again, when handles cannot.
  static int tag(const CATBaseUnknown_var& o) { return o ? o->ref().tag : -1; }
  // Gives an empty name for an object that is no product, where instance_name above gives "?".
  static std::string instance(const CATBaseUnknown_var& o) {
    CATUnicodeString name;
    if (CATIProduct_var p{o}; p) p->GetPrdInstanceName(name);
    return name.utf8();
  }
  Temp_folder folder_{"caa_segment_shape"};
  Caa_segment_shape shape_;
};

TEST_F(CaaSegmentShape, ASegmentGivesItsEndsCurvePointsAndDirectionsAlsoOpenedAfresh) {
  ASSERT_EQ(caa_build_segment_shape(folder_.path(""), shape_), S_OK) << caa_error_text(E_FAIL);
  // The tags are taken before the first pass because closing the shape drops the objects. The
  // second pass must find the same tags in the documents read from the files.
  const int curve = tag(shape_.curve), plane = tag(shape_.plane);
  const int points[3] = {tag(shape_.points[0]), tag(shape_.points[1]), tag(shape_.points[2])};
  for (int pass = 0; pass < 2; ++pass) {
    CATIProduct_var root = root_of(shape_.product);
    CATListValCATBaseUnknown_var* children = root->GetChildren("CATIProduct");
    ASSERT_TRUE(children);
    CATBaseUnknown_var w1;
    for (int i = 1; i <= children->Size(); ++i)
      if (instance((*children)[i]) == "W1") w1 = (*children)[i];
    delete children;
    CATVar<CATIEhiBundleSegment> segment{w1};
    ASSERT_TRUE(segment) << pass;
    CATBaseUnknown_var first, second, c, element;
    ASSERT_EQ(segment->GetExtremities(first, second), S_OK);
    EXPECT_EQ(instance(first), "W1_Start.1");
    EXPECT_EQ(instance(second), "W1_End.1");
    ASSERT_EQ(segment->GetElecCurve(c), S_OK);
    EXPECT_EQ(tag(c), curve);
    EXPECT_TRUE(CATISpecObject_var(c));
    CATListValCATBaseUnknown_var list;
    ASSERT_EQ(segment->ListCurvePoints(list), S_OK);
    ASSERT_EQ(list.Size(), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(tag(list[i]), points[i - 1]) << i;
    // Points count from 1 and only the middle one has a direction. Index 1 is a valid point
    // without a direction and index 4 lies past the three points; both give E_FAIL.
    EXPECT_EQ(segment->GetCurveDirection(2, element), S_OK);
    EXPECT_EQ(tag(element), plane);
    EXPECT_EQ(segment->GetCurveDirection(1, element), E_FAIL);
    EXPECT_EQ(segment->GetCurveDirection(4, element), E_FAIL);
    // The two ends sit on the first and last of the three curve points, in the same order as
    // GetExtremities returns them.
    CATBaseUnknown_var p;
    ASSERT_EQ(CATVar<CATIEhiBnlSegmentExtremity>(first)->GetPointObject(p), S_OK);
    EXPECT_EQ(tag(p), points[0]);
    ASSERT_EQ(CATVar<CATIEhiBnlSegmentExtremity>(second)->GetPointObject(p), S_OK);
    EXPECT_EQ(tag(p), points[2]);
    // Leaves before the close, so that TearDown finds the documents opened afresh and closes them.
    if (pass == 1) break;
    // The same from the files.
    caa_close_segment_shape(shape_);
    // Only shape_.product is set again here, so the second pass must start from the root and use
    // no other member of shape_.
    ASSERT_EQ(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(folder_.path("segment.CATProduct")),
                                                shape_.product),
              S_OK);
  }
}

TEST_F(CaaSegmentShape, EndsAndCurvesAreMadeOnceOfTheirOwnKindsAndDocument) {
  ASSERT_EQ(caa_build_segment_shape(folder_.path(""), shape_), S_OK);
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(shape_.product)};
  // The arguments are right in kind, but the builder has already given this segment its ends. The
  // next call swaps the segment and an end, so the kinds are wrong.
  EXPECT_EQ(services->SetSegmentEnds(shape_.segment, shape_.first, shape_.second), E_INVALIDARG);
  EXPECT_EQ(services->SetSegmentEnds(shape_.first, shape_.segment, shape_.second), E_INVALIDARG);
  CATVar<CATIEleCurveServices> curves{CATBaseUnknown_var(shape_.part)};
  ASSERT_TRUE(curves);
  CATListValCATBaseUnknown_var two, one;
  two.Append(shape_.points[0]);
  two.Append(shape_.points[1]);
  one.Append(CATBaseUnknown_var());
  // Two points but one direction: the counts must agree. The second Append makes them two and two,
  // which leaves the curve's being made already as the reason for the next refusal.
  EXPECT_EQ(curves->SetElecCurve(shape_.curve, two, one), E_INVALIDARG);
  one.Append(CATBaseUnknown_var());
  EXPECT_EQ(curves->SetElecCurve(shape_.curve, two, one), E_INVALIDARG);  // made already
  EXPECT_FALSE(CATVar<CATIEleCurveServices>(CATBaseUnknown_var(shape_.product)));
  // A segment part without curve: none.
  CATBaseUnknown_var c;
  CATVar<CATIEhiBundleSegment> other{CATBaseUnknown_var(shape_.first.get())};
  EXPECT_FALSE(other);
}

TEST_F(CaaSegmentShape, ATextWithABadShapeRowFailsToLoad) {
  ASSERT_EQ(caa_build_segment_shape(folder_.path(""), shape_), S_OK);
  const std::string part = read_whole_file(folder_.path("w1.CATPart"));
  // Kept as the starting place for the second case, whose short pattern might also occur earlier
  // in the part.
  const std::size_t row = part.find(" elec_curve l4 ");
  ASSERT_NE(row, std::string::npos);
  caa_close_segment_shape(shape_);
  // The second case turns a list of three that begins with 0 into a list of two by dropping that
  // entry. The row still reads well, but it now has two directions for three points.
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {{"a curve row in a version 21 text", " caa " + std::to_string(caa_text_version) + "\n", " caa 21\n"},
               {"directions of another count", " l3 0 ", " l2 "}};
  for (const Case& c : cases) {
    std::string bad = part;
    // The second character picks the starting place: 'l' marks the list pattern, searched from the
    // curve row on, and the header pattern is searched from the start of the text.
    const std::size_t at = bad.find(c.from, c.from[1] == 'l' ? row : 0);
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, c.from.size(), c.to);
    const std::string file = folder_.path("bad.CATPart");
    std::ofstream(file, std::ios::binary) << bad;
    CATDocument* d = nullptr;
    EXPECT_FALSE(SUCCEEDED(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(file), d))) << c.what;
    if (d) {
      CATDocumentServices::Remove(*d);
      d->Release();
    }
  }
}

// A segment's supports with their distances, also from the file; a
// support row is refused in a text older than the one that has them.
TEST_F(CaaSegmentShape, ASegmentGivesItsSupportsAndTheirDistancesAlsoOpenedAfresh) {
  ASSERT_EQ(caa_build_segment_shape(folder_.path(""), shape_), S_OK) << caa_error_text(E_FAIL);
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(shape_.product)};
  CATListValCATBaseUnknown_var again;
  again.Append(CATBaseUnknown_var(shape_.first.get()));
  // One support goes with two distances, so the counts are right in both calls and the refusals
  // come from the segment argument.
  EXPECT_EQ(services->SetSegmentSupports(shape_.segment, again, {1.0, 2.0}), E_INVALIDARG);  // has some
  EXPECT_EQ(services->SetSegmentSupports(shape_.first, again, {1.0, 2.0}), E_INVALIDARG);    // no segment
  for (int pass = 0; pass < 2; ++pass) {
    CATIProduct_var root = root_of(shape_.product);
    CATListValCATBaseUnknown_var* children = root->GetChildren("CATIProduct");
    ASSERT_TRUE(children);
    CATBaseUnknown_var w1, s1;
    for (int i = 1; i <= children->Size(); ++i) {
      if (instance((*children)[i]) == "W1") w1 = (*children)[i];
      if (instance((*children)[i]) == "S1") s1 = (*children)[i];
    }
    delete children;
    CATVar<CATIEhiBundleSegment> segment{w1};
    ASSERT_TRUE(segment) << pass;
    // ListSupports hands over a list that the caller deletes, unlike ListCurvePoints, which fills
    // a list the caller already has.
    CATListValCATBaseUnknown_var* supports = nullptr;
    ASSERT_EQ(segment->ListSupports(supports), S_OK);
    ASSERT_TRUE(supports);
    ASSERT_EQ(supports->Size(), 1);
    EXPECT_EQ(instance((*supports)[1]), "S1");
    EXPECT_TRUE(CATIProduct_var((*supports)[1]));
    delete supports;
    double a = -1, b = -1;
    ASSERT_EQ(segment->GetSupportDistances(s1, a, b), S_OK);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 16.0);
    // W1 is a product but not one of its own supports. The failing call also sets the distance to
    // 0, so the 4 from the call before does not linger.
    EXPECT_EQ(segment->GetSupportDistances(w1, a, b), E_INVALIDARG);
    EXPECT_EQ(a, 0.0);
    if (pass == 1) break;
    caa_close_segment_shape(shape_);
    ASSERT_EQ(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(folder_.path("segment.CATProduct")),
                                                shape_.product),
              S_OK);
  }
  const std::string text = read_whole_file(folder_.path("segment.CATProduct"));
  // Makes sure the supports row is really in the text; without it, the refusal below would say
  // nothing about such rows.
  ASSERT_NE(text.find(" elec_supports l2 "), std::string::npos);
  caa_close_segment_shape(shape_);
  std::string old = text;
  const std::string now = " caa " + std::to_string(caa_text_version) + "\n";
  ASSERT_NE(old.find(now), std::string::npos);
  // Only the version in the header changes, to 22, and the rows stay as written. The load must
  // then fail.
  old.replace(old.find(now), now.size(), " caa 22\n");
  const std::string file = folder_.path("old.CATProduct");
  std::ofstream(file, std::ios::binary) << old;
  CATDocument* d = nullptr;
  EXPECT_FALSE(SUCCEEDED(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(file), d)));
  if (d) {
    CATDocumentServices::Remove(*d);
    d->Release();
  }
}

// A segment without supports lists none.
TEST_F(CaaSegmentShape, ASegmentWithoutSupportsListsNone) {
  ASSERT_EQ(caa_build_segment_shape(folder_.path(""), shape_), S_OK);
  CATIProduct_var root = root_of(shape_.product);
  CATIProduct_var w2 = root->AddNewProduct("W2");
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(shape_.product)};
  ASSERT_EQ(services->MakeElectrical(w2, "BundleSegment", CATListValCATBaseUnknown_var(), {}), S_OK);
  CATVar<CATIEhiBundleSegment> segment{CATBaseUnknown_var(w2.get())};
  ASSERT_TRUE(segment);
  CATListValCATBaseUnknown_var unset;
  // Starts out pointing at a local list, so that the null checked below must have been written by
  // the call. The result is S_OK with no list at all, so callers have to test the pointer before
  // they use it.
  CATListValCATBaseUnknown_var* supports = &unset;
  EXPECT_EQ(segment->ListSupports(supports), S_OK);
  EXPECT_EQ(supports, nullptr);
}

}  // namespace
