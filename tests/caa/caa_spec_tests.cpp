// The feature tree and visual properties of the CATIA V5 layer's
// part documents: types, fathers and children, aliases, paths, the active
// state, the colour and show queries, and the tree kept in the text form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_doc_report.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a freshly built part document and handles to its features, on top of the session
// that CaaSession opens. Tests read and change the tree through interface handles taken from these
// features. Those that reopen the document from a file release it, clear the handles, and replace
// the session before they store the new document in the same place, so that TearDown works on
// whichever document is current.
class CaaSpec : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    // A failed ASSERT here skips the test body but not TearDown, which is why TearDown checks the
    // document for null before it releases it.
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
  }
  void TearDown() override {
    if (m_.document) m_.document->Release();
    // Assigning an empty struct drops the feature handles while the session is still there; only
    // then does the base class take the session down.
    m_ = Caa_spec_part();
    CaaSession::TearDown();
  }
  // The interface is asked for anew at each call, so after a test has reopened the file the answer
  // belongs to the new document and not to the one from SetUp.
  CATVar<CATIPrtContainer> container() { return CATVar<CATIPrtContainer>{CATBaseUnknown_var(m_.document)}; }

  Caa_spec_part m_;
};

// Joins the feature names with commas so that one string comparison checks content, order and
// length of a list together. An entry that does not answer as a feature becomes "?", so it shows
// up in the comparison instead of being skipped.
std::string names(const CATListValCATBaseUnknown_var& list) {
  std::string out;
  // The layer's lists count from 1 to Size() inclusive, unlike CATPathElement, whose elements
  // count from 0.
  for (int i = 1; i <= list.Size(); ++i) {
    CATISpecObject_var f(list[i]);
    out += (out.empty() ? "" : ",") + (f ? f->GetName().utf8() : std::string("?"));
  }
  return out;
}

TEST_F(CaaSpec, TypeWordsAndSuperTypesAreThoseTheReadersCompare) {
  struct Row {
    // A pointer to member names the feature without needing a fixture object; the loop binds it to
    // the current test's handles with the .* operator.
    CATISpecObject_var Caa_spec_part::*feature;
    const char* type;
    const char* super;
    const char* of;   // a word it is a sub type of
    const char* not_of;
  };
  // The relation runs one way: HybridBody is a sub type of MechanicalTool in the third row, while
  // MechanicalTool is not a sub type of HybridBody in the second. The first row's "Part" is
  // accepted as an ancestor word although GetSuperType answers "MechanicalRoot", so IsSubTypeOf
  // accepts more than the type and its direct super type.
  const Row rows[] = {
      {&Caa_spec_part::part, "MechanicalPart", "MechanicalRoot", "Part", "MechanicalTool"},
      {&Caa_spec_part::body, "MechanicalTool", "MechanicalRoot", "MechanicalRoot", "HybridBody"},
      {&Caa_spec_part::hybrid, "HybridBody", "MechanicalRoot", "MechanicalTool", "GSMTool"},
      {&Caa_spec_part::set, "GSMTool", "MechanicalRoot", "MechanicalRoot", "MechanicalTool"},
      {&Caa_spec_part::solid, "Solid", "GeometricalElement3D", "GeometricalElement", "GSMGeom"},
      {&Caa_spec_part::point, "GSMPoint", "GSMGeom", "GeometricalElement", "Solid"},
  };
  for (const Row& r : rows) {
    const CATISpecObject_var& f = m_.*(r.feature);
    EXPECT_EQ(f->GetType().utf8(), r.type);
    EXPECT_EQ(f->GetSuperType().utf8(), r.super) << r.type;
    // A type counts as a sub type of itself, so a filter by an exact type word also finds features
    // of that type.
    EXPECT_EQ(f->IsSubTypeOf(CATUnicodeString(r.type)), 1) << r.type;
    EXPECT_EQ(f->IsSubTypeOf(CATUnicodeString(r.of)), 1) << r.type << " of " << r.of;
    EXPECT_EQ(f->IsSubTypeOf(CATUnicodeString(r.not_of)), 0) << r.type << " not of " << r.not_of;
  }
  CATISpecObject_var axis = container()->CreateFeature("AxisSystem", CATUnicodeString("Axis System.1"));
  EXPECT_EQ(axis->IsSubTypeOf(CATUnicodeString("AxisSystem")), 1);
  EXPECT_EQ(axis->IsSubTypeOf(CATUnicodeString("GeometricalElement")), 1);
  // A type word outside the known ones is accepted and gets "Feature" as its super type. An empty
  // type or an empty name is refused, and the refusal is a null handle, not an error code.
  CATISpecObject_var odd = container()->CreateFeature("CustomWord", CATUnicodeString("Custom.1"));
  EXPECT_EQ(odd->GetSuperType().utf8(), "Feature");
  EXPECT_FALSE(container()->CreateFeature("", CATUnicodeString("x")));
  EXPECT_FALSE(container()->CreateFeature("Solid", CATUnicodeString()));
}

TEST_F(CaaSpec, FathersChildrenAndPositions) {
  // GetFather hands out a raw interface pointer that the caller must release, as done below. The
  // root answers null, so there is nothing to release in that case.
  CATISpecObject* father = m_.point->GetFather();
  ASSERT_NE(father, nullptr);
  EXPECT_EQ(father->GetName().utf8(), "Geometrical Set.1");
  father->Release();
  EXPECT_EQ(m_.part->GetFather(), nullptr);
  CATVar<CATIDescendants> part(m_.part);
  EXPECT_EQ(part->GetNumberOfChildren(), 6);  // the reference planes first
  // Positions count from 1 and follow the order of the children: three planes, PartBody, Body.2,
  // then the set at 6. Zero is therefore free to mean that the object is not a direct child.
  EXPECT_EQ(part->GetPosition(m_.set), 6);
  EXPECT_EQ(part->GetPosition(m_.point), 0);  // not a direct child
  CATListValCATBaseUnknown_var direct, all, tools, geometry;
  // A null type and an empty type both switch the filter off; only the depth differs between
  // GetDirectChildren and GetAllChildren.
  ASSERT_EQ(part->GetDirectChildren(nullptr, direct), S_OK);
  EXPECT_EQ(names(direct), "xy plane,yz plane,zx plane,PartBody,Body.2,Geometrical Set.1");
  ASSERT_EQ(part->GetAllChildren("", all), S_OK);
  // The walk goes depth first with each father before its children: Solid.1 follows PartBody and
  // comes before Body.2. The part itself is not in the list. Other tests index into this order, so
  // a change to it moves their expectations too.
  EXPECT_EQ(names(all), "xy plane,yz plane,zx plane,PartBody,Solid.1,Body.2,Solid.2,Geometrical Set.1,Point.1,Plane.1");
  // The filter goes by IsSubTypeOf and not by equal words: Body.2 is a HybridBody and is found
  // under "MechanicalTool", and the reference planes are found under "GSMGeom" together with the
  // point.
  part->GetAllChildren("MechanicalTool", tools);
  EXPECT_EQ(names(tools), "PartBody,Body.2");
  part->GetAllChildren("GSMGeom", geometry);
  EXPECT_EQ(names(geometry), "xy plane,yz plane,zx plane,Point.1,Plane.1");
  // Insert at a position, take out again.
  CATISpecObject_var extra = container()->CreateFeature("GSMTool", CATUnicodeString("Geometrical Set.2"));
  // Inserting at 1 moves every later child up by one, so PartBody goes from 4 to 5 and back to 4
  // after the removal.
  ASSERT_EQ(part->AddChild(extra, 1), S_OK);
  EXPECT_EQ(part->GetPosition(extra), 1);
  EXPECT_EQ(part->GetPosition(m_.body), 5);
  ASSERT_EQ(part->RemoveChild(extra), S_OK);
  EXPECT_EQ(part->GetPosition(m_.body), 4);
  // Removal only cuts the link to the father. The feature can still be asked through its handle,
  // and removing it a second time reports that it was not found.
  EXPECT_EQ(extra->GetFather(), nullptr);
  EXPECT_EQ(part->RemoveChild(extra), CAA_E_NOT_FOUND);
}

TEST_F(CaaSpec, AppendRefusesASecondFatherACycleAndAnotherDocument) {
  CATVar<CATIDescendants> set(m_.set), point(m_.point);
  EXPECT_EQ(set->Append(m_.point), E_FAIL);     // has a father already
  CATVar<CATIDescendants> part(m_.part);
  // The part has no father, so the rule against a second father cannot be what refuses it; this
  // reaches the cycle check on its own.
  EXPECT_EQ(point->Append(m_.part), E_FAIL);    // the part holds the point
  CATISpecObject_var loose = container()->CreateFeature("GSMTool", CATUnicodeString("Loose"));
  CATVar<CATIDescendants> own(loose);
  // The loose set has no father either, so the refusal comes from its being appended to itself.
  EXPECT_EQ(own->Append(loose), E_FAIL);        // itself
  EXPECT_EQ(set->Append(CATISpecObject_var()), E_INVALIDARG);
  Caa_spec_part other;
  ASSERT_EQ(caa_build_spec_part(other), S_OK);
  CATVar<CATIPrtContainer> other_container{CATBaseUnknown_var(other.document)};
  // The foreign point is created without a father, which leaves the different document as the
  // reason for refusal, with an error code of its own.
  CATISpecObject_var foreign = other_container->CreateFeature("GSMPoint", CATUnicodeString("Point.9"));
  EXPECT_EQ(set->Append(foreign), CAA_E_FOREIGN);
  other.document->Release();
}

TEST_F(CaaSpec, AliasDisplayNameAndNavigation) {
  CATVar<CATIAlias> alias(m_.body), plain(m_.point);
  EXPECT_EQ(alias->GetAlias().utf8(), "Main body");
  EXPECT_EQ(m_.body->GetDisplayName().utf8(), "Main body");
  EXPECT_EQ(m_.body->GetName().utf8(), "PartBody");
  EXPECT_EQ(plain->GetAlias().utf8(), "Point.1");  // no alias: the name
  // The bytes c3 a4 are one two-byte UTF-8 character, so this also checks that text outside ASCII
  // survives the way in and out.
  ASSERT_EQ(plain->SetAlias(CATUnicodeString::from_utf8("Punkt \xc3\xa4")), S_OK);
  EXPECT_EQ(m_.point->GetDisplayName().utf8(), "Punkt \xc3\xa4");
  // An empty alias removes the alias, and the display name falls back to the name. The name has
  // nothing to fall back to, so an empty one is refused.
  ASSERT_EQ(plain->SetAlias(CATUnicodeString()), S_OK);
  EXPECT_EQ(m_.point->GetDisplayName().utf8(), "Point.1");
  EXPECT_EQ(m_.point->SetName(CATUnicodeString()), E_INVALIDARG);
  CATVar<CATINavigateObject> nav(m_.part);
  // The list is allocated for the caller, who has to delete it; the same holds for the
  // identificators further down.
  CATListValCATBaseUnknown_var* children = nav->GetChildren();
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(names(*children), "xy plane,yz plane,zx plane,PartBody,Body.2,Geometrical Set.1");
  delete children;
  CATVar<CATINavigateObject> body_nav(m_.body);
  CATListValCATUnicodeString* ids = body_nav->GetIdentificators();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->Size(), 2);
  // The first identificator is the display text, here the alias and not the name "PartBody"; the
  // second is the type word.
  EXPECT_EQ((*ids)[1].utf8(), "Main body");
  EXPECT_EQ((*ids)[2].utf8(), "MechanicalTool");
  delete ids;
  // Only the part answers the part interface.
  CATVar<CATIPrtPart> prt(m_.part), not_part(m_.body);
  ASSERT_TRUE(prt);
  EXPECT_FALSE(not_part);
  EXPECT_EQ(prt->GetMainTool()->GetName().utf8(), "PartBody");
}

TEST_F(CaaSpec, BodiesOfThePartAndTheirResults) {
  CATVar<CATIPartRequest> request(m_.part);
  ASSERT_TRUE(request);
  // The two context words that are accepted give the same bodies here. Any other word is refused
  // and leaves the caller's list empty.
  for (const char* context : {"", "Unfolded"}) {
    CATListValCATBaseUnknown_var bodies;
    ASSERT_EQ(request->GetAllBodies(CATUnicodeString(context), bodies), S_OK) << context;
    EXPECT_EQ(names(bodies), "PartBody,Body.2,Geometrical Set.1") << context;
  }
  CATListValCATBaseUnknown_var none;
  EXPECT_EQ(request->GetAllBodies(CATUnicodeString("Flat"), none), E_INVALIDARG);
  EXPECT_EQ(none.Size(), 0);
  CATBaseUnknown_var main;
  ASSERT_EQ(request->GetMainBody(CATUnicodeString(""), main), S_OK);
  EXPECT_EQ(CATISpecObject_var(main)->GetName().utf8(), "PartBody");
  // A set inside a set is a body of the part too.
  CATISpecObject_var inner = container()->CreateFeature("GSMTool", CATUnicodeString("Inner"));
  // The new set lies one level below the part, so it is listed only if the search goes down
  // through the sets as well.
  ASSERT_EQ(CATVar<CATIDescendants>(m_.set)->Append(inner), S_OK);
  CATListValCATBaseUnknown_var bodies;
  request->GetAllBodies(CATUnicodeString(""), bodies);
  EXPECT_EQ(names(bodies), "PartBody,Body.2,Geometrical Set.1,Inner");
  CATVar<CATIBodyRequest> body(m_.body), set(m_.set), point(m_.point);
  ASSERT_TRUE(body);
  EXPECT_FALSE(point);
  CATListValCATBaseUnknown_var results, set_results;
  ASSERT_EQ(body->GetResults(CATUnicodeString(""), results), S_OK);
  EXPECT_EQ(names(results), "Solid.1");
  ASSERT_EQ(set->GetResults(CATUnicodeString("Unfolded"), set_results), S_OK);
  // GetResults gives the geometry directly in the set. The inner set was appended before this call
  // and would appear here if nested bodies counted as results.
  EXPECT_EQ(names(set_results), "Point.1,Plane.1");  // not the inner set
}

TEST_F(CaaSpec, PathsFromTheRootCompareByTheirObjects) {
  CATPathElement a, b, c;
  ASSERT_EQ(a.SetFromRoot(m_.point.get()), S_OK);
  // The path holds the part, the set and the point, at indexes 0 to 2. Index 3 is one past the end
  // and answers null instead of failing.
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(CATISpecObject_var(CATBaseUnknown_var(a[0]))->GetName().utf8(), m_.part->GetName().utf8());
  EXPECT_EQ(CATISpecObject_var(CATBaseUnknown_var(a.CurrentElement()))->GetName().utf8(), "Point.1");
  EXPECT_EQ(a[3], nullptr);
  // Another handle of the same point gives an equal path.
  CATVar<CATIAlias> other_handle(m_.point);
  // The alias interface of the point is a different handle type from the one used for the first
  // path, so equality has to come from the object behind the handle and not from the pointer
  // value.
  ASSERT_EQ(b.SetFromRoot(other_handle.get()), S_OK);
  EXPECT_TRUE(a == b);
  ASSERT_EQ(c.SetFromRoot(m_.plane.get()), S_OK);
  EXPECT_TRUE(a != c);
  // Building from the root downwards must give the same three elements, in the same order, as
  // SetFromRoot finds by climbing from the point to its fathers.
  CATPathElement built(m_.part.get());
  built.AddChildElement(m_.set.get());
  built.AddChildElement(m_.point.get());
  EXPECT_TRUE(built == a);
  // The path held the way to the plane before this call. A refused null clears it, so no caller
  // goes on with an old path after a failure.
  EXPECT_EQ(c.SetFromRoot(nullptr), E_INVALIDARG);
  EXPECT_EQ(c.GetSize(), 0);
}

TEST_F(CaaSpec, ActiveStateAndUpdate) {
  CATVar<CATIMechanicalProperties> mech(m_.solid);
  EXPECT_EQ(m_.part->IsUpToDate(), 1);
  EXPECT_EQ(mech->IsInactive(), 0);
  ASSERT_EQ(mech->InActivate(), S_OK);
  EXPECT_EQ(mech->IsInactive(), 1);
  // The change makes the solid and its fathers stale, not its sister.
  EXPECT_EQ(m_.solid->IsUpToDate(), 0);
  EXPECT_EQ(m_.body->IsUpToDate(), 0);
  EXPECT_EQ(m_.part->IsUpToDate(), 0);
  EXPECT_EQ(m_.set->IsUpToDate(), 1);
  // Update returns 0 on success. Calling it on the part also brings the stale solid two levels
  // below up to date, as the next check shows.
  EXPECT_EQ(m_.part->Update(), 0);
  EXPECT_EQ(m_.solid->IsUpToDate(), 1);
  ASSERT_EQ(mech->Activate(), S_OK);
  EXPECT_EQ(mech->IsInactive(), 0);
}

// The colour of an object as the readers ask for it: kind 5 first, kind 1
// when kind 5 ends in white through the standard query.
unsigned reader_colour(const CATISpecObject_var& object) {
  // 13158620 is the colour (200, 200, 220) packed as red * 65536 + green * 256 + blue. It is the
  // answer when the object has no visual interface or the standard query does not give the
  // expected code.
  unsigned colour = 13158620;
  CATVar<CATIVisProperties> vis(object);
  if (!vis) return colour;
  for (CATVisGeomType kind : {CATVPAsm, CATVPMesh}) {
    CATVisPropertiesValues values;
    unsigned r = 0, g = 0, b = 0;
    HRESULT rc = vis->GetPropertiesAtt(values, CATVPColor, kind, 0, 0);
    // 262659 is the code for a value that was inherited or standard and not the object's own. It
    // is positive, hence a success, but it is not S_OK, so a comparison with S_OK alone would
    // throw such colours away.
    if (rc == 0 || rc == 262659) {
      values.GetColor(r, g, b);
      // A colour found by the first query is final, white included. Only the standard query below
      // can send the search on to the next kind.
      return (r << 16) + (g << 8) + b;
    }
    rc = vis->GetStandardProperties(values, CATVPColor, kind);
    if (rc != 262659) return 13158620;
    values.GetColor(r, g, b);
    colour = (r << 16) + (g << 8) + b;
    // White is 16777215. For a plane with its own red at CATVPMesh the first round fails the
    // direct query, gets standard white and goes on; the second round finds the red directly and
    // returns 0xff0000.
    if (!(kind == CATVPAsm && colour == 16777215)) return colour;
  }
  return colour;
}

TEST_F(CaaSpec, ColourQueriesOwnInheritedAndStandard) {
  struct Row {
    CATISpecObject_var Caa_spec_part::*feature;
    CATVisGeomType kind;
    HRESULT rc;
    unsigned r, g, b;
  };
  // The return code tells where the colour came from: S_OK for the object's own, 262659 for a
  // father's or the standard. The code does not separate those last two, so the rows tell them
  // apart by colour: solid shows its father's red, while solid2, whose father has no mesh colour,
  // shows 210, 210, 255.
  const Row rows[] = {
      {&Caa_spec_part::body, CATVPMesh, S_OK, 255, 0, 0},             // own
      {&Caa_spec_part::solid, CATVPMesh, 262659, 255, 0, 0},          // from the coloured father
      {&Caa_spec_part::point, CATVPGlobalType, 262659, 0, 255, 0},    // from the set
      {&Caa_spec_part::set, CATVPGlobalType, S_OK, 0, 255, 0},
      {&Caa_spec_part::solid2, CATVPMesh, 262659, 210, 210, 255},     // the standard
      {&Caa_spec_part::part, CATVPAsm, 262659, 255, 255, 255},
  };
  for (const Row& row : rows) {
    CATVar<CATIVisProperties> vis(m_.*(row.feature));
    CATVisPropertiesValues values;
    EXPECT_EQ(vis->GetPropertiesAtt(values, CATVPColor, row.kind), row.rc) << (m_.*(row.feature))->GetName().utf8();
    // The 9s match no row, so a GetColor that returned S_OK without writing its arguments would be
    // noticed.
    unsigned r = 9, g = 9, b = 9;
    ASSERT_EQ(values.GetColor(r, g, b), S_OK);
    EXPECT_EQ(r, row.r);
    EXPECT_EQ(g, row.g);
    EXPECT_EQ(b, row.b);
  }
  // A kind the object does not carry gives no value.
  CATVar<CATIVisProperties> point(m_.point);
  CATVisPropertiesValues untouched;
  unsigned r = 0, g = 0, b = 0;
  // For a kind the object does not carry there is no fallback to a father or the standard, and the
  // values object stays unset, so reading a colour from it fails as well.
  EXPECT_EQ(point->GetPropertiesAtt(untouched, CATVPColor, CATVPMesh), E_FAIL);
  EXPECT_EQ(untouched.GetColor(r, g, b), E_FAIL);
  EXPECT_EQ(point->IsGeomTypeDefined(CATVPMesh), 0);
  EXPECT_EQ(point->IsGeomTypeDefined(CATVPPoint), 1);
  // Bad arguments give E_INVALIDARG, as distinct from the E_FAIL for a kind the object lacks:
  // first non-zero trailing indexes, then a property the query does not take, then a number that
  // is not an accepted kind.
  EXPECT_EQ(point->GetPropertiesAtt(untouched, CATVPColor, CATVPPoint, 1, 2), E_INVALIDARG);
  EXPECT_EQ(point->GetPropertiesAtt(untouched, CATVPPick, CATVPPoint), E_INVALIDARG);
  EXPECT_EQ(point->GetPropertiesAtt(untouched, CATVPColor, static_cast<CATVisGeomType>(9)), E_INVALIDARG);
  // Reset drops the own value: the father's shows again.
  CATVar<CATIVisProperties> body(m_.body), solid(m_.solid);
  CATVisPropertiesValues blue;
  blue.SetColor(0, 0, 255);
  ASSERT_EQ(solid->SetPropertiesAtt(blue, CATVPColor, CATVPMesh), S_OK);
  CATVisPropertiesValues got;
  EXPECT_EQ(solid->GetPropertiesAtt(got, CATVPColor, CATVPMesh), S_OK);
  EXPECT_EQ(solid->ResetPropertiesAtt(CATVPColor, CATVPMesh), S_OK);
  // S_FALSE says there was no own value left to drop. It is still a success code, so a SUCCEEDED
  // test would not see the difference from S_OK.
  EXPECT_EQ(solid->ResetPropertiesAtt(CATVPColor, CATVPMesh), S_FALSE);
  EXPECT_EQ(solid->GetPropertiesAtt(got, CATVPColor, CATVPMesh), 262659);
  EXPECT_EQ(body->SetPropertiesAtt(CATVisPropertiesValues(), CATVPColor, CATVPMesh), E_FAIL);  // nothing set
}

// A value found through the fathers follows each change of them however
// often it is asked for in between (the layer keeps the visual values it
// has read while the document stays as it is).
TEST_F(CaaSpec, InheritedValuesFollowTheFathersChangesAcrossRepeatedQueries) {
  CATVar<CATIVisProperties> body(m_.body), solid(m_.solid);
  CATVisPropertiesValues standard;
  // The standard colour is read before anything changes, to be compared at the end when the body
  // no longer has a colour to pass on.
  ASSERT_EQ(solid->GetStandardProperties(standard, CATVPColor, CATVPMesh), CATVisInherited);
  unsigned sr = 0, sg = 0, sb = 0;
  ASSERT_EQ(standard.GetColor(sr, sg, sb), S_OK);
  const unsigned rows[][3] = {{0, 0, 255}, {255, 0, 0}, {0, 128, 0}};
  for (const auto& row : rows) {
    CATVisPropertiesValues own;
    own.SetColor(row[0], row[1], row[2]);
    ASSERT_EQ(body->SetPropertiesAtt(own, CATVPColor, CATVPMesh), S_OK);
    // Each colour is asked for three times after a change, so that both a fresh read and a kept
    // one must give the new value. A value kept from the previous round would fail on the first
    // ask.
    for (int ask = 0; ask < 3; ++ask) {
      CATVisPropertiesValues got;
      EXPECT_EQ(solid->GetPropertiesAtt(got, CATVPColor, CATVPMesh), CATVisInherited);
      unsigned r = 0, g = 0, b = 0;
      ASSERT_EQ(got.GetColor(r, g, b), S_OK);
      EXPECT_EQ(r, row[0]);
      EXPECT_EQ(g, row[1]);
      EXPECT_EQ(b, row[2]);
    }
  }
  // With its own colour gone the body has nothing to hand down, and the solid must fall through to
  // the standard and not to the last green or the red the body began with.
  ASSERT_EQ(body->ResetPropertiesAtt(CATVPColor, CATVPMesh), S_OK);
  for (int ask = 0; ask < 3; ++ask) {
    CATVisPropertiesValues got;
    EXPECT_EQ(solid->GetPropertiesAtt(got, CATVPColor, CATVPMesh), CATVisInherited);
    unsigned r = 0, g = 0, b = 0;
    ASSERT_EQ(got.GetColor(r, g, b), S_OK);
    EXPECT_EQ(r, sr);
    EXPECT_EQ(g, sg);
    EXPECT_EQ(b, sb);
  }
}

// The values read through the layer's index of a document's visual
// objects (made at the second question while the document stays as it is)
// are each key's own, for every feature, kind and property at once; a key
// that two visual objects share answers the first of them, as the
// feature's users give it.
TEST_F(CaaSpec, EveryKeysOwnValueAndASharedKeysFirstThroughTheIndex) {
  const CATISpecObject_var Caa_spec_part::*const features[] = {
      &Caa_spec_part::part,   &Caa_spec_part::body, &Caa_spec_part::solid, &Caa_spec_part::hybrid,
      &Caa_spec_part::solid2, &Caa_spec_part::set,  &Caa_spec_part::point, &Caa_spec_part::plane};
  const CATVisGeomType kinds[] = {CATVPGlobalType, CATVPMesh, CATVPEdge, CATVPPoint, CATVPLine, CATVPAsm};
  struct Own {
    CATISpecObject_var feature;
    CATVisGeomType kind;
    CATVisPropertyType property;
    unsigned value;
  };
  std::vector<Own> own;
  for (const auto feature : features)
    for (const CATVisGeomType kind : kinds)
      for (const CATVisPropertyType property : {CATVPLayer, CATVPOpacity}) {
        CATVar<CATIVisProperties> vis(m_.*feature);
        // Setting a kind the feature does not carry is no part of this test, so the list holds
        // only keys that can have a value of their own.
        if (!vis->IsGeomTypeDefined(kind)) continue;
        // The running number makes each value unique: the first key gets 1, the next 2. Eight
        // features, six kinds and two properties allow at most 96, which fits below the opacity
        // limit of 255, so any mix-up of keys shows as a wrong number.
        const unsigned value = static_cast<unsigned>(own.size()) + 1;
        CATVisPropertiesValues v;
        ASSERT_EQ(property == CATVPLayer ? v.SetLayer(value) : v.SetOpacity(value), S_OK);
        ASSERT_EQ(vis->SetPropertiesAtt(v, property, kind), S_OK);
        own.push_back({m_.*feature, kind, property, value});
      }
  // One kind for each of the eight features would give 8 * 2 = 16 entries. More than 16 proves
  // that at least one feature has several kinds, so the kind has to matter in the lookup.
  ASSERT_GT(own.size(), 16u);
  // A query that sets nothing returns 0, which no key was given, so a missing value cannot pass
  // for a right one.
  auto value_of = [](const Own& o, HRESULT& rc) {
    CATVar<CATIVisProperties> vis(o.feature);
    CATVisPropertiesValues got;
    rc = vis->GetPropertiesAtt(got, o.property, o.kind);
    unsigned value = 0;
    if (o.property == CATVPLayer) got.GetLayer(value);
    else got.GetOpacity(value);
    return value;
  };
  for (int ask = 0; ask < 2; ++ask) {
    for (const Own& o : own) {
      HRESULT rc = E_FAIL;
      EXPECT_EQ(value_of(o, rc), o.value) << ask << " " << o.feature->GetName().utf8() << " " << o.kind;
      EXPECT_EQ(rc, S_OK);
    }
  }
  // A second visual object of the first key, put in the store by hand.
  const Caa_ref ref = CATVar<CATIVisProperties>(own[0].feature)->ref();
  Caa_doc* doc = caa_find_document(ref);
  ASSERT_NE(doc, nullptr);
  const Store_object* first = nullptr;
  // Finds the stored object behind the first key by its owner tag, property and kind. The ints of
  // vi_values hold the property, then the kind, then the value itself.
  for (const auto& [tag, o] : doc->store.objects)
    if (o.type == caa_visual && o.properties[vi_owner].ints[0] == ref.tag &&
        o.properties[vi_values].ints[0] == own[0].property && o.properties[vi_values].ints[1] == own[0].kind)
      first = &o;
  ASSERT_NE(first, nullptr);
  Store_object second = *first;
  // 200 differs from all values handed out above, so the checks below can tell which of the two
  // objects answered. The key stays the same because only the third int changes.
  second.properties[vi_values].ints[2] = 200;
  ASSERT_NE(store_insert(doc->store, std::move(second)), 0);
  for (int ask = 0; ask < 2; ++ask) {
    HRESULT rc = E_FAIL;
    EXPECT_EQ(value_of(own[0], rc), own[0].value) << ask;
    // The neighbouring key must keep its own value too: the added duplicate may not shift or hide
    // other entries.
    EXPECT_EQ(value_of(own[1], rc), own[1].value) << ask;
  }
}

TEST_F(CaaSpec, ReaderColourGoesFromWhiteAtKindFiveToKindOne) {
  CATVisPropertiesValues red;
  red.SetColor(255, 0, 0);
  CATVar<CATIVisProperties> plane(m_.plane);
  // The red is set on CATVPMesh only, so the colour can be reached only if the search gets past
  // kind 5.
  ASSERT_EQ(plane->SetPropertiesAtt(red, CATVPColor, CATVPMesh), S_OK);
  // The plane does not carry kind 5: the standard white there sends the
  // search on to kind 1, where its own red stands.
  EXPECT_EQ(reader_colour(m_.plane), 0xff0000u);
  // A point carries neither: the standard of kind 1.
  EXPECT_EQ(reader_colour(m_.point), (210u << 16) + (210u << 8) + 255u);
  // A body answers kind 5 itself (the standard white, through the first query).
  EXPECT_EQ(reader_colour(m_.hybrid), 16777215u);
  CATVisPropertiesValues grey;
  grey.SetColor(10, 20, 30);
  CATVar<CATIVisProperties> hybrid(m_.hybrid);
  // With an own colour at kind 5 the first query answers at once, and the standard white no longer
  // plays a part.
  ASSERT_EQ(hybrid->SetPropertiesAtt(grey, CATVPColor, CATVPAsm), S_OK);
  EXPECT_EQ(reader_colour(m_.hybrid), (10u << 16) + (20u << 8) + 30u);
  EXPECT_EQ(reader_colour(CATISpecObject_var()), 13158620u);
}

// The show state as the readers take it, and with its fathers.
int shown(const CATISpecObject_var& object) {
  CATVar<CATIVisProperties> vis(object);
  if (!vis) return 1;
  CATVisPropertiesValues values;
  const HRESULT rc = vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType);
  if (rc != 0 && rc != 262659) return 1;
  // The start value counts as shown, which keeps the result defined if GetShowAttr leaves it
  // alone.
  CATShowAttribut show = CATShowAttr;
  values.GetShowAttr(show);
  return show == 1 || show == 3 ? 0 : 1;
}

TEST_F(CaaSpec, ShowStatesOwnInheritedAndStandard) {
  struct Row {
    CATISpecObject_var Caa_spec_part::*feature;
    HRESULT rc;
    int shown;
  };
  const Row rows[] = {
      {&Caa_spec_part::hybrid, S_OK, 0},      // own: hidden
      {&Caa_spec_part::solid2, 262659, 0},    // from the hidden father
      {&Caa_spec_part::plane, S_OK, 0},
      {&Caa_spec_part::point, 262659, 1},     // the standard: shown
      {&Caa_spec_part::body, 262659, 1},
  };
  // The code and the state are checked separately because 262659 comes with either state: hidden
  // when a father is hidden, shown when the standard applies.
  for (const Row& row : rows) {
    const CATISpecObject_var& f = m_.*(row.feature);
    CATVar<CATIVisProperties> vis(f);
    CATVisPropertiesValues values;
    EXPECT_EQ(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType), row.rc) << f->GetName().utf8();
    EXPECT_EQ(shown(f), row.shown) << f->GetName().utf8();
  }
  // Shown again on its own: the child shows, whatever the father says.
  CATVar<CATIVisProperties> solid2(m_.solid2);
  CATVisPropertiesValues show;
  ASSERT_EQ(show.SetShowAttr(CATShowAttr), S_OK);
  ASSERT_EQ(solid2->SetPropertiesAtt(show, CATVPShow, CATVPGlobalType), S_OK);
  EXPECT_EQ(shown(m_.solid2), 1);
  // The same values object is used again; setting it a second time replaces the state it held.
  ASSERT_EQ(show.SetShowAttr(CATNoShowCurrent), S_OK);
  ASSERT_EQ(solid2->SetPropertiesAtt(show, CATVPShow, CATVPGlobalType), S_OK);
  EXPECT_EQ(shown(m_.solid2), 0);
  // The number 4 lies outside the accepted states and is refused when it is set, before any object
  // is involved.
  EXPECT_EQ(show.SetShowAttr(static_cast<CATShowAttribut>(4)), E_INVALIDARG);
}

TEST_F(CaaSpec, OtherPropertiesLayerNoneAndRanges) {
  CATVar<CATIVisProperties> vis(m_.point);
  CATVisPropertiesValues v;
  unsigned value = 0;
  ASSERT_EQ(vis->GetPropertiesAtt(v, CATVPLayer, CATVPGlobalType), 262659);
  ASSERT_EQ(v.GetLayer(value), S_OK);
  // Without a layer of its own or from a father, the point reports the special value for no layer,
  // with the code for inherited and standard values.
  EXPECT_EQ(value, CATVisLayerNone);
  ASSERT_EQ(vis->GetPropertiesAtt(v, CATVPOpacity, CATVPGlobalType), 262659);
  ASSERT_EQ(v.GetOpacity(value), S_OK);
  EXPECT_EQ(value, 255u);
  // Setter and getter are held as pointers to member functions, so one loop puts each numeric
  // property through the same steps.
  struct Range {
    CATVisPropertyType property;
    HRESULT (CATVisPropertiesValues::*set)(unsigned int);
    HRESULT (CATVisPropertiesValues::*get)(unsigned int&) const;
    unsigned good, bad;
  };
  // For line type and width the good value is the highest one accepted and the bad one the next: 8
  // and 9, 55 and 56. For opacity and layer the good value lies inside the range and only the bad
  // one, 256 or 1024, is at the edge.
  const Range ranges[] = {
      {CATVPOpacity, &CATVisPropertiesValues::SetOpacity, &CATVisPropertiesValues::GetOpacity, 128, 256},
      {CATVPLayer, &CATVisPropertiesValues::SetLayer, &CATVisPropertiesValues::GetLayer, 12, 1024},
      {CATVPLineType, &CATVisPropertiesValues::SetLineType, &CATVisPropertiesValues::GetLineType, 8, 9},
      {CATVPWidth, &CATVisPropertiesValues::SetWidth, &CATVisPropertiesValues::GetWidth, 55, 56},
  };
  for (const Range& r : ranges) {
    CATVisPropertiesValues values;
    EXPECT_EQ((values.*r.set)(r.bad), E_INVALIDARG) << r.property;
    EXPECT_EQ((values.*r.get)(value), E_FAIL) << r.property;  // the refused value left it unset
    ASSERT_EQ((values.*r.set)(r.good), S_OK);
    ASSERT_EQ(vis->SetPropertiesAtt(values, r.property, CATVPGlobalType), S_OK);
    CATVisPropertiesValues back;
    // A new values object is used for reading back, and S_OK shows that the value is now the
    // point's own and no longer the standard.
    ASSERT_EQ(vis->GetPropertiesAtt(back, r.property, CATVPGlobalType), S_OK);
    ASSERT_EQ((back.*r.get)(value), S_OK);
    EXPECT_EQ(value, r.good) << r.property;
  }
  CATVisPropertiesValues colour;
  EXPECT_EQ(colour.SetColor(256, 0, 0), E_INVALIDARG);
}

TEST_F(CaaSpec, TheTreeIsKeptAcrossSaveAndOpen) {
  Temp_folder folder("caa_spec");
  const std::string file = folder.path("tree.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  std::string before;
  // The text is taken before the release, since it is the reference that the reopened document is
  // compared with.
  ASSERT_EQ(caa_document_text(*m_.document, before), S_OK);
  m_.document->Release();
  m_ = Caa_spec_part();
  // Ending the session makes sure that the next answers come from the file and not from a document
  // still in memory. The new session gets the same name and the same member, so TearDown finds it
  // as usual.
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), m_.document), S_OK);
  std::string after;
  ASSERT_EQ(caa_document_text(*m_.document, after), S_OK);
  EXPECT_EQ(after, before);
  CATVar<CATIPrtContainer> c = container();
  CATISpecObject_var part = c->GetPart();
  CATVar<CATIDescendants> d(part);
  CATListValCATBaseUnknown_var all;
  d->GetAllChildren(nullptr, all);
  EXPECT_EQ(names(all), "xy plane,yz plane,zx plane,PartBody,Solid.1,Body.2,Solid.2,Geometrical Set.1,Point.1,Plane.1");
  // Index 4 is PartBody, after the three reference planes; 5 is Solid.1 and 7 is Solid.2, in the
  // depth-first order checked just above.
  EXPECT_EQ(CATISpecObject_var(all[4])->GetDisplayName().utf8(), "Main body");
  // The solid's red is inherited from PartBody and the hidden state below comes from Body.2, so
  // both need the father links as well as the visual values to have been read back.
  EXPECT_EQ(reader_colour(CATISpecObject_var(all[5])), 0xff0000u);
  EXPECT_EQ(shown(CATISpecObject_var(all[7])), 0);
  EXPECT_EQ(part->IsUpToDate(), 1);
  // The report shows the tree and saves the same text again.
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "tree.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // PartBody is reported white although it has its own red: the red belongs to CATVPMesh, and a
  // body already answers kind 5 with the standard white.
  EXPECT_NE(run.out.find("object MechanicalTool PartBody alias Main body colour 255 255 255 show 1 father Part1\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("object GSMPlane Plane.1 alias Plane.1 colour 0 255 0 show 0 father Geometrical Set.1\n"), std::string::npos)
      << run.out;
  // Comparing the whole files shows that opening and saving without a change writes the same bytes
  // again.
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(file));
}

TEST_F(CaaSpec, ReadOnlyDocumentsRefuseTreeChanges) {
  Temp_folder folder("caa_spec_ro");
  const std::string file = folder.path("tree.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  m_.document->Release();
  m_ = Caa_spec_part();
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  // The last argument opens the document read only. Reading the tree still works; the calls below
  // that would change it are refused.
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), m_.document, TRUE_CAA), S_OK);
  CATISpecObject_var part = container()->GetPart();
  ASSERT_TRUE(part);
  EXPECT_EQ(part->SetName(CATUnicodeString("x")), CAA_E_LOCKED);
  CATVar<CATIVisProperties> vis(part);
  CATVisPropertiesValues v;
  v.SetColor(1, 2, 3);
  EXPECT_EQ(vis->SetPropertiesAtt(v, CATVPColor, CATVPGlobalType), CAA_E_LOCKED);
  // CreateFeature has no return code to carry the lock, so the refusal is a null handle; Update
  // reports it as -1 where success is 0.
  EXPECT_FALSE(container()->CreateFeature("Solid", CATUnicodeString("Solid.9")));
  EXPECT_EQ(part->Update(), -1);
}

// A text of the tree with one line changed.
std::string with_line(const std::string& text, const std::string& from, const std::string& to) {
  std::string out = text;
  const auto at = out.find(from);
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

TEST_F(CaaSpec, BadTreeLinesFailTheOpenWithNothingLoaded) {
  Temp_folder folder("caa_spec_bad");
  std::string text;
  ASSERT_EQ(caa_document_text(*m_.document, text), S_OK);
  // The tags of the tree's features are those of the order they were made.
  const std::string body_line = "feature l1 2 t14:MechanicalTool";
  const std::string solid_line = "feature l1 6 t5:Solid";
  ASSERT_NE(text.find(body_line), std::string::npos) << text;
  ASSERT_NE(text.find(solid_line), std::string::npos) << text;
  struct Case {
    const char* what;
    std::string text;
  };
  // Each case changes one thing. Giving PartBody the father 7, its own solid, closes a loop; 999
  // is no feature's tag; t0 is a word of no length. In the colour line the five ints are property,
  // kind, red, green and blue, so 256 breaks the red and the 2 in front breaks the property.
  const Case cases[] = {
      {"a father that is its own child", with_line(text, body_line, "feature l1 7 t14:MechanicalTool")},
      {"a father that is not a feature", with_line(text, solid_line, "feature l1 999 t5:Solid")},
      {"an empty type word", with_line(text, solid_line, "feature l1 6 t0:")},
      {"a colour out of range", with_line(text, "i5 0 1 255 0 0", "i5 0 1 256 0 0")},
      {"a property the layer does not keep", with_line(text, "i5 0 1 255 0 0", "i5 2 1 255 0 0")},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.text, text) << c.what;
    const std::string file = folder.path("bad.CATPart");
    // The stream is a temporary that is closed at the end of this statement, so the text is fully
    // written before Open reads it. Truncating matters because all cases share one file name.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document), CAA_E_BAD_FILE) << c.what;
    EXPECT_EQ(document, nullptr);
  }
}

TEST(CaaSpecOlder, APartOfTheFirstVersionOpensAndGetsItsTree) {
  // This test does not use the fixture, so it clears the layer's state itself, both before it
  // creates a session and at the end, to keep tests independent of their order.
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Older", session), S_OK);
  Temp_folder folder("caa_older");
  fs::copy_file(std::string(GCV_SOURCE_DIR) + "/tests/data/caa/older/plate.CATPart", folder.path("plate.CATPart"));
  // Makes sure that the sample is still in the first text version; a sample saved again in a newer
  // one would pass without testing the conversion.
  ASSERT_NE(read_whole_file(folder.path("plate.CATPart")).find("caa 1\n"), std::string::npos);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("plate.CATPart")), document), S_OK);
  {
  // The handles live in an inner block so that they are gone before the document is released and
  // the layer is reset.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  ASSERT_TRUE(container);
  CATISpecObject_var part = container->GetPart();
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetType().utf8(), "MechanicalPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("again.CATPart"))), S_OK);
  const std::string again = read_whole_file(folder.path("again.CATPart"));
  // Saving writes the current text version whatever version was read, so an old file is converted
  // by opening it and saving it.
  EXPECT_NE(again.find("caa " + std::to_string(caa_text_version) + "\n"), std::string::npos);
  // Father tag 0 marks a feature without a father. The word stored is "Part", although GetType
  // answers "MechanicalPart" for the feature.
  EXPECT_NE(again.find(" feature l1 0 t4:Part"), std::string::npos) << again;
  }
  document->Release();
  caa_reset();
}

}  // namespace
