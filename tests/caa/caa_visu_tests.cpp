// The visualisation of the CATIA V5 layer: the representations of
// features tessellated by the kernel, attribute words, trees hung on
// features, CGR files written and read back, the visualisation manager,
// viewpoints and the stroke fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/core/kernel_session.h"
#include "pmi/stroke/tess/pmi_tess.h"
#include "pmi/stroke/tess/polyline_buffers.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_doc_report.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

// Most tests open a copy of a kept cube part, ask a feature for its representation and compare the
// faces, triangles, colours or visibility with what a 10 mm cube must give. Others build trees by
// hand, write them as CGR text, read them back and expect the same text again. A representation
// got from a feature belongs to the layer, while one made with new or read from a file is ended by
// the test with Destroy. Error texts and injected faults are set through free functions and not
// through an object, so the order of calls matters within a test. The font tests compare stroked
// text with the PMI code's own glyphs. This helper names a file kept in the source tree.
std::string kept(const std::string& name) { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/" + name; }

// The feature of that name in an open part document.
CATISpecObject_var feature_named(CATDocument* document, const char* name) {
  // Each step passes an empty handle on. A document without a part container gives an empty part,
  // then no descendants, then an empty list, and the caller gets an empty handle.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  // The part is compared by itself first, as the search that follows goes through the children it
  // holds.
  if (part && part->GetName().utf8() == name) return part;
  CATVar<CATIDescendants> descendants(part);
  CATListValCATBaseUnknown_var all;
  if (descendants) descendants->GetAllChildren(nullptr, all);
  // The list counts from 1, so the last index is Size() itself.
  for (int i = 1; i <= all.Size(); ++i) {
    CATISpecObject_var f(all[i]);
    if (f && f->GetName().utf8() == name) return f;
  }
  return CATISpecObject_var();
}

// The pointer is borrowed from the layer and must not be kept across a change to the document. It
// is null when the feature has no such interface or has nothing to show.
CATRep* rep_of(const CATISpecObject_var& feature) {
  CATVar<CATI3DGeoVisu> visu(feature);
  return visu ? visu->GiveRep() : nullptr;
}


// Tests keep their document in document_, so that TearDown releases it however the test ends.
class CaaVisu : public CaaSession {
 protected:
  void open_cube(bool read_only = false) {
    // The test works on a copy, so a save cannot change the kept file. copy_file throws when the
    // target exists, so this can be called once per test.
    std::filesystem::copy_file(kept("cube.CATPart"), folder_.path("cube.CATPart"));
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder_.path("cube.CATPart")), document_,
                                        read_only ? TRUE_CAA : FALSE_CAA),
              S_OK);
  }
  void TearDown() override {
    // The document goes before the session it was opened in.
    if (document_) document_->Release();
    CaaSession::TearDown();
  }
  Temp_folder folder_{"caa_visu"};
  CATDocument* document_ = nullptr;
};

// ---------------------------------------------------------------- features

TEST_F(CaaVisu, TheCubeShowsSixFacesOfTwelveTrianglesClosingItsVolume) {
  open_cube();
  CATISpecObject_var solid = feature_named(document_, "Solid.1");
  CATRep* rep = rep_of(solid);
  ASSERT_NE(rep, nullptr);
  // The kinds are checked before the static_cast below, which itself checks nothing.
  ASSERT_TRUE(rep->IsAKindOf("CAT3DBagRep"));
  ASSERT_EQ(rep->GetChildren()->size(), 1u);
  const CATRep* child = rep->GetChildren()->front();
  ASSERT_TRUE(child->IsAKindOf("CATSurfacicRep"));
  const auto& surfacic = static_cast<const CATSurfacicRep&>(*child);
  EXPECT_EQ(surfacic.GetCGMId(), 1001);
  EXPECT_FLOAT_EQ(surfacic.GetSag(), 0.1f);
  const Caa_rep_totals t = caa_rep_totals(*rep);
  EXPECT_EQ(t.faces, 6);
  // A cube of edge 10 has 6 faces of two triangles each, an area of 6 * 100 = 600 and a volume of
  // 1000.
  EXPECT_EQ(t.triangles, 12);
  EXPECT_NEAR(t.area, 600, 1e-9);
  EXPECT_NEAR(t.volume, 1000, 1e-9);
  // The faces' own colours, else the feature's (its faces red).
  CATGraphicAttributeSet a;
  ASSERT_EQ(surfacic.GetGeomFaceAttribut(0, a), S_OK);
  // The upper half of the word is the colour, one byte each for red, green, blue and alpha.
  // 0x0000FFFF is opaque blue, this face's own.
  EXPECT_EQ(a.GetWord(), 0x0000FFFFFF040420ull);
  ASSERT_EQ(surfacic.GetGeomFaceAttribut(1, a), S_OK);
  // 0xFFFF0080 is red 255, green 255, blue 0 and alpha 128: a half transparent yellow.
  EXPECT_EQ(a.GetWord32(1), 0xFFFF0080u);
  ASSERT_EQ(surfacic.GetGeomFaceAttribut(2, a), S_OK);
  // This face has no colour of its own, so it shows the feature's opaque red.
  EXPECT_EQ(a.GetWord32(1), 0xFF0000FFu);
  EXPECT_EQ(rep->IsHidden(), 0);
  // The layer's: kept while the document stays, not the caller's to end.
  EXPECT_EQ(rep_of(solid), rep);
  // Destroy on a borrowed representation is refused. It leaves an error text under CAA_E_LOCKED
  // and the representation stays valid, as the next checks show.
  rep->Destroy();
  EXPECT_NE(caa_error_text(CAA_E_LOCKED), "");
  EXPECT_EQ(rep->IsInvalid(), 0);
}

TEST_F(CaaVisu, AHiddenFeatureCarriesTheNoShowBitAndHidesWhatIsUnderIt) {
  open_cube();
  CATISpecObject_var body = feature_named(document_, "PartBody"), solid = feature_named(document_, "Solid.1");
  // Kept from before the change, to see that the old representation is marked invalid. New
  // questions must go through rep_of again.
  CATRep* before = rep_of(solid);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(caa_hide_feature(CATBaseUnknown_var(body)), S_OK);
  EXPECT_EQ(before->IsInvalid(), 1);  // the document changed
  CATRep* part = rep_of(feature_named(document_, "Part1"));
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->GetChildren()->size(), 2u);
  EXPECT_EQ(part->GetChildren()->at(0)->IsHidden(), 1);  // PartBody
  EXPECT_EQ(part->GetChildren()->at(1)->IsHidden(), 0);  // the set
  // The solid's own representation carries no hidden mark although its body is hidden. IsShown,
  // asked below, takes the fathers into account and answers S_FALSE for the same solid.
  EXPECT_EQ(rep_of(solid)->IsHidden(), 0);                // by its own attribute
  struct Case {
    const char* feature;
    HRESULT shown;
  } cases[] = {{"Solid.1", S_FALSE}, {"PartBody", S_FALSE}, {"Point.1", S_OK}, {"Plane.1", S_FALSE}};
  for (const Case& c : cases) {
    CATVar<CATIMechanicalVisu> visu(feature_named(document_, c.feature));
    ASSERT_TRUE(visu) << c.feature;
    EXPECT_EQ(visu->IsShown(), c.shown) << c.feature;
  }
  // A feature without geometry or children shows nothing.
  EXPECT_EQ(rep_of(feature_named(document_, "Point.1")), nullptr);
}

// The layer remembers answers about the fathers, so this test changes a father between questions
// and looks for answers that have gone stale.
TEST_F(CaaVisu, WhetherAFeatureIsShownFollowsItsFathersBetweenQuestions) {
  open_cube();
  CATISpecObject_var body = feature_named(document_, "PartBody");
  // Looks the feature up anew for each question. E_FAIL stands apart from both real answers, S_OK
  // for shown and S_FALSE for hidden.
  const auto shown = [&](const char* name) {
    CATVar<CATIMechanicalVisu> visu(feature_named(document_, name));
    return visu ? visu->IsShown() : E_FAIL;
  };
  // Asked once: the fathers' answers are kept for the next question.
  EXPECT_EQ(shown("Solid.1"), S_OK);
  EXPECT_EQ(shown("Point.1"), S_OK);
  // Returns nothing, as the ASSERT macros inside it require.
  const auto set_show = [&](CATShowAttribut show) {
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(body)};
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    ASSERT_EQ(values.SetShowAttr(show), S_OK);
    ASSERT_EQ(vis->SetPropertiesAtt(values, CATVPShow, CATVPGlobalType), S_OK);
  };
  // The father hidden, then shown again: each answer is the document's as
  // it stands.
  for (int round = 0; round < 2; ++round) {
    // Answers for the shown state are already kept when this runs, in the first round from the two
    // questions above and in the second from the end of the first.
    set_show(CATNoShowAttr);
    EXPECT_EQ(shown("Solid.1"), S_FALSE);
    EXPECT_EQ(shown("PartBody"), S_FALSE);
    EXPECT_EQ(shown("Point.1"), S_OK);
    set_show(CATShowAttr);
    // Showing the body again must also undo the hidden answer kept a moment ago.
    EXPECT_EQ(shown("Solid.1"), S_OK);
    EXPECT_EQ(shown("PartBody"), S_OK);
  }
  // A fault set on the show question is met at the call it names, answers
  // kept before or not.
  set_show(CATNoShowAttr);
  EXPECT_EQ(shown("Solid.1"), S_FALSE);
  // The second call of GetPropertiesAtt from here on fails. The solid's question makes the first
  // call for itself and the second for PartBody, so answers kept earlier must not save a call, or
  // the fault would land elsewhere.
  caa_fault_set("CATIVisProperties::GetPropertiesAtt", 2, E_FAIL);
  EXPECT_EQ(shown("Solid.1"), S_OK);  // PartBody's question failed: not hidden by it
  // The fault is used up, and the answer given under it was not kept: the body counts as hidden
  // again.
  EXPECT_EQ(shown("Solid.1"), S_FALSE);
}

// Measures the facets against the exact kernel face. Corners must lie on it, and the middle of a
// chord may leave it by no more than the sag.
TEST_F(CaaVisu, ACylindersFacetCornersLieOnItAndItsChordsWithinTheSag) {
  // The cylinder is made by calling the kernel directly and not by opening a document, so the
  // session is started first.
  kernel_session_start(0);
  ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document_)};
  CATISpecObject_var part = container->GetPart();
  CATISpecObject_var solid = container->CreateFeature("Solid", CATUnicodeString("Cylinder"));
  // The feature is hung under the part before it is given its body.
  ASSERT_EQ(CATVar<CATIDescendants>(part)->Append(solid), S_OK);
  const kernel_bodies::Made cylinder = kernel_bodies::cylinder(5, 10);
  ASSERT_TRUE(cylinder.ok());
  // The cylinder has radius 5 and height 10 in millimetres and is turned into metres, the kernel's
  // unit, before the feature takes it.
  ASSERT_EQ(CATVar<CATIGeometricalElement>(solid)->SetResultFromKernel(caa_in_metres(cylinder.body)), S_OK);
  CATRep* rep = rep_of(solid);
  ASSERT_NE(rep, nullptr);
  const auto& surfacic = static_cast<const CATSurfacicRep&>(*rep->GetChildren()->front());
  // This body is the caller's to delete, unlike the representation above, so it is held in a
  // unique_ptr.
  std::unique_ptr<CATBody> body(CATVar<CATIGeometricalElement>(solid)->GetBodyResult());
  std::vector<CATCell> faces;
  body->GetAllCells(faces, 2);
  // The loop below pairs face i of the representation with cell i of the body. Equal counts are
  // needed for that pairing to stay in range.
  ASSERT_EQ(surfacic.GeomNumberOfFaces(), static_cast<int>(faces.size()));
  // In the layer's millimetres (the kernel's metres).
  auto distance = [](int face, const double p[3]) {
    double d = -1, closest[3], uv[2];
    const double metres[3] = {p[0] / 1000, p[1] / 1000, p[2] / 1000};
    int ifail = 0;
    // Gives the distance from a point to the nearest point of the face. Arguments go in by
    // address, and ifail tells whether it worked.
    CLPTFA(metres, &face, &d, closest, uv, &ifail);
    // A failed call becomes 1e9, which breaks the limits below instead of passing as a small
    // distance.
    return ifail == 0 ? 1000 * d : 1e9;
  };
  double worst_corner = 0, worst_chord = 0;
  for (int i = 0; i < surfacic.GeomNumberOfFaces(); ++i) {
    const CAT3DFaceGP& f = *surfacic.made_face(i);
    const int face = faces[static_cast<std::size_t>(i)].kernel_entity();
    const std::vector<float>& v = f.vertices();
    ASSERT_FALSE(f.triangles().empty());
    // Three entries make a triangle.
    for (std::size_t t = 0; t < f.triangles().size(); t += 3)
      for (int k = 0; k < 3; ++k) {
        // An entry is an offset into the array of floats, not a vertex number, so 3 means the
        // second vertex. The three floats from there are x, y and z.
        const float* a = &v[static_cast<std::size_t>(f.triangles()[t + k])];
        // The remainder closes the triangle: for k = 2 the edge runs back to corner 0.
        const float* b = &v[static_cast<std::size_t>(f.triangles()[t + (k + 1) % 3])];
        const double corner[3] = {a[0], a[1], a[2]};
        // A chord of a circle is farthest from it at its middle, so this one point is enough to
        // measure the chord's sag.
        const double middle[3] = {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0};
        worst_corner = std::max(worst_corner, distance(face, corner));
        worst_chord = std::max(worst_chord, distance(face, middle));
      }
  }
  // The corners are stored as floats, hence a small allowance instead of zero.
  EXPECT_LT(worst_corner, 1e-5);
  EXPECT_LE(worst_chord, 0.1 + 1e-5);
  EXPECT_GT(worst_chord, 1e-3);  // the side is curved: its chords leave it
  const Caa_rep_totals t = caa_rep_totals(*rep);
  const double pi = std::acos(-1.0);
  // Each section of the side is a polygon inscribed in the circle with its
  // chords within the sag of it: it falls short of the circle's area by at
  // most 2 sag / radius of it (the kernel's own grid of the cylinder takes
  // as few chords as the sag allows, 2.3% short here; Open CASCADE's mesher
  // took more, within 2%).
  EXPECT_LT(t.volume, pi * 25 * 10);
  // The exact volume is about 785.4, and 2 * 0.1 / 5 = 0.04 of it allows a shortfall of about
  // 31.4. The line above excludes an excess.
  EXPECT_NEAR(t.volume, pi * 25 * 10, pi * 25 * 10 * 2 * 0.1 / 5);
}

// ---------------------------------------------------------------- attribute words

TEST(CaaVisAttributes, WordsReadAsOneSixtyFourBitWordWithTheirFields) {
  // word is word1 followed by word0. The top byte of word0 is the colour index, so 0xF9 reads as
  // 249. word1 is the colour, so 0x0A141EB3 reads as 10, 20, 30 with alpha 179.
  struct Case {
    const char* what;
    unsigned int word0, word1;
    unsigned long long word;
    int hidden, index, type, priority;
    unsigned int red, green, blue, alpha;
  } cases[] = {
      {"a new set", 0xFD040400u, 0x000000FFu, 0x000000FFFD040400ull, 0, 253, 0, 4, 0, 0, 0, 255},
      {"a writer's face", 0xFF040420u, 0x0A141EFFu, 0x0A141EFFFF040420ull, 0, 255, 2, 4, 10, 20, 30, 255},
      {"a transparent face", 0xFF0404A0u, 0x0A141EB3u, 0x0A141EB3FF0404A0ull, 0, 255, 2, 4, 10, 20, 30, 179},
      {"an edge polyline", 0xF9002420u, 0x000000FFu, 0x000000FFF9002420ull, 0, 249, 2, 4, 0, 0, 0, 255},
      {"a hidden rep", 0xF5040428u, 0xFF000080u, 0xFF000080F5040428ull, 1, 245, 2, 4, 255, 0, 0, 128},
  };
  for (const Case& c : cases) {
    CATGraphicAttributeSet a(c.word0, c.word1);
    EXPECT_EQ(a.GetWord(), c.word) << c.what;
    EXPECT_EQ(a.IsHidden(), c.hidden) << c.what;
    EXPECT_EQ(a.GetColorIndex(), c.index) << c.what;
    EXPECT_EQ(a.GetType(), c.type) << c.what;
    EXPECT_EQ(a.GetPriority(), c.priority) << c.what;
    unsigned r, g, b, al;
    a.GetColorRGBA(r, g, b, al);
    EXPECT_EQ(r, c.red) << c.what;
    EXPECT_EQ(g, c.green) << c.what;
    EXPECT_EQ(b, c.blue) << c.what;
    EXPECT_EQ(al, c.alpha) << c.what;
    // Set the writer's way, word by word, then the colour.
    CATGraphicAttributeSet w;
    // Only word 0 is set as a word; the colour call fills word 1. Comparing the whole set shows
    // that setting the colour leaves word 0 as it was.
    ASSERT_EQ(w.SetWord32(0, c.word0), S_OK);
    ASSERT_EQ(w.SetColorRGBA(c.red, c.green, c.blue, c.alpha), S_OK);
    EXPECT_EQ(w, a) << c.what;
    CATGraphicAttributeSet s;
    // The third way to the same set: both halves in one 64-bit value.
    s.SetWord(c.word);
    EXPECT_EQ(s, a) << c.what;
  }
  CATGraphicAttributeSet a;
  // A set has words 0 and 1 and no others.
  EXPECT_EQ(a.SetWord32(2, 1), E_INVALIDARG);
  EXPECT_EQ(a.SetColorRGBA(256, 0, 0, 0), E_INVALIDARG);
  // Both refused calls must leave the set as it was made.
  EXPECT_EQ(a, CATGraphicAttributeSet());
}

TEST(CaaVisAttributes, TheColourMapNamesIndices239To254) {
  CATColorMap map;
  // -1 is no colour value, so the range check below also proves that the first call wrote all
  // three.
  int r = -1, g = -1, b = -1;
  for (int index = 239; index <= 254; ++index) {
    ASSERT_EQ(map.GetColor(index, r, g, b), S_OK) << index;
    EXPECT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) << index;
  }
  struct Named {
    int index, r, g, b;
  } named[] = {{247, 255, 0, 0}, {246, 0, 255, 0}, {245, 0, 0, 255}, {249, 0, 0, 0}, {248, 255, 255, 255}};
  for (const Named& n : named) {
    ASSERT_EQ(map.GetColor(n.index, r, g, b), S_OK);
    // Packs the three channels into one number so that one comparison covers them. Red, index 247,
    // gives 255 * 65536 = 16711680. The channels cannot run into each other, as the loop above
    // held them to 0 to 255.
    EXPECT_EQ(r * 65536 + g * 256 + b, n.r * 65536 + n.g * 256 + n.b) << n.index;
  }
  // The neighbours on both sides of the range, and 0.
  for (int index : {238, 255, 0}) {
    // A refused index must leave the output alone, so red is given a value to keep.
    r = 7;
    EXPECT_EQ(map.GetColor(index, r, g, b), E_INVALIDARG) << index;
    EXPECT_EQ(r, 7);
  }
}

// ---------------------------------------------------------------- trees and CGR files

// A tree of every kind: bags with matrices, a level of detail, custom
// lines, markers, faces, a pipe and a cylinder, a hidden child, an axis
// system, and a 2D bag of every 2D primitive under a 2D-to-3D bag.
CAT3DBagRep* every_kind_tree() {
  const CATGraphicAttributeSet plain;
  // The caller owns the tree returned and ends it with Destroy. Below, a child is added to its
  // parent and then destroyed by its maker: the parent keeps its own hold, and the maker gives up
  // the one from new.
  auto* top = new CAT3DBagRep(CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1),
                                           CATMathPoint(100, 0, 0)));
  top->SetBoundingElement(CAT3DBoundingSphere(CATMathPointf(1, 2, 3), 50));
  // A quarter turn about z, since x goes to y and y to -x, then 5 up. A matrix saved with rows and
  // columns exchanged would read back as the opposite turn.
  auto* turned = new CAT3DBagRep(CAT4x4Matrix(CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0), CATMathVector(0, 0, 1),
                                              CATMathPoint(0, 0, 5)));
  auto* surfacic = new CATSurfacicRep;
  // Five points of three floats, 15 in all: the corners of a unit square and a fifth point just
  // above its middle.
  const float square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 0.5f, 0.1f};
  const float up[] = {0, 0, 1};
  // The entries are offsets into the floats: 12 is the fifth point. The strip of four gives two
  // triangles, and the fan of six turns about point 12 and comes back to 0, which gives four. With
  // the single one the face has seven triangles.
  const int triangle[] = {0, 3, 6}, strip[] = {0, 3, 9, 6}, strip_lengths[] = {4}, fan[] = {12, 0, 3, 6, 9, 0},
            fan_lengths[] = {6};
  surfacic->AddGeomFace(new CAT3DFaceGP(square, 15, up, 3, triangle, 1, strip, 1, strip_lengths, fan, 1, fan_lengths),
                        CATGraphicAttributeSet(0xFF040420u, 0x11223344u));
  const float edge[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  // Lines take the number of points, 3 here, while the face above takes the number of floats, 15.
  surfacic->AddGeomEdge(new CAT3DLineGP(edge, 3, 1), CATGraphicAttributeSet(0xF9002420u, 0xFFu));
  surfacic->SetEditMode(0);
  surfacic->SetSag(0.25f);
  surfacic->SetCGMId(4711);
  turned->AddChild(*surfacic);
  surfacic->Destroy();
  top->AddChild(*turned);
  turned->Destroy();

  auto* lod = new CAT3DLodRep;
  auto* fine = new CAT3DCustomRep;
  const float segments[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  fine->AddGP(new CAT3DLineGP(segments, 5, 0), plain);
  auto* coarse = new CAT3DCustomRep;
  coarse->AddGP(new CAT3DMarkerGP(CATMathPointf(1, 2, 3), 4), plain);
  // Two levels, the finer one with the smaller sag. The test that reads the tree back asks for
  // level 1, counted from 0, and expects 2.0.
  lod->AddLod(*fine, 0.1f);
  lod->AddLod(*coarse, 2.0f);
  fine->Destroy();
  coarse->Destroy();
  top->AddChild(*lod);
  lod->Destroy();

  auto* custom = new CAT3DCustomRep;
  const float three[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The same three points serve twice: the marker is told of 3 points, the face on the next line
  // of 9 floats.
  custom->AddGP(new CAT3DMarkerGP(three, 3, 17), CATGraphicAttributeSet(0xF7040400u, 0xFF0000FFu));
  custom->AddGP(new CAT3DFaceGP(three, 9, up, 3, triangle, 1, nullptr, 0, nullptr, nullptr, 0, nullptr), plain);
  custom->AddGP(new CAT3DCylinderGP(CATMathPointf(0, 0, 0), CATMathPointf(0, 0, 10), 2, 8), plain);
  const float path[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
  custom->AddGP(new CAT3DCurvedPipeGP(path, 3, 1.5f, 6), plain);
  // Hidden, and with a mode other than the usual, so that both can be looked for at child 2 after
  // the file is read.
  custom->SetHidden(1);
  custom->SetInheritanceMode(5);
  top->AddChild(*custom);
  custom->Destroy();

  auto* axes = new CAT3DAxisRep(CAT4x4Matrix(), 20, 3);
  top->AddChild(*axes);
  axes->Destroy();

  // Stands the 2D drawing up in space: its x stays x and its y becomes z.
  auto* plane = new CAT2DTo3DRep(CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 0, 1), CATMathVector(0, -1, 0),
                                              CATMathPoint(0, 0, 0)));
  auto* bag2d = new CAT2DBagRep(CAT3x3Matrix(CATMathVector2Df(2, 0), CATMathVector2Df(0, 2), CATMathPoint2Df(1, 1)));
  auto* custom2d = new CAT2DCustomRep;
  const float line[] = {0, 0, 10, 0, 10, 5};
  custom2d->AddGP(new CAT2DLineGP(line, 3, 2), plain);
  custom2d->AddGP(new CAT2DArcEllipseGP(CATMathPoint2Df(5, 5), 4, 2, 0, 3, 0.5f, 1), plain);
  custom2d->AddGP(new CAT2DArcCircleGP(CATMathPoint2Df(1, 1), 3, 0.5f, 2.5f), plain);
  const float outline[] = {0, 0, 4, 0, 4, 4, 0, 4};
  // Two pieces share one index list: the first 3 entries belong to the first and the next 4 to the
  // second. Here the indices count points from 1, so 4 is the last corner of the outline.
  const int types[] = {4, 5}, counts[] = {3, 4}, indices[] = {1, 2, 3, 1, 2, 4, 3};
  custom2d->AddGP(new CAT2DPolygonGP(outline, 4, 1, 2, types, counts, indices), plain);
  custom2d->AddGP(new CAT2DRectangleGP(CATMathPoint2Df(-1, -1), CATMathPoint2Df(2, 3), 1), plain);
  custom2d->AddGP(new CAT2DArrowSymbolGP(CATMathPoint2Df(3, 3), CATMathVector2Df(1, 1), 2, 0.3f, 6, 1), plain);
  custom2d->AddGP(new CAT2DSymbolGP(CATMathPoint2Df(7, 1), 12, 1.5f), plain);
  // Holds characters outside ASCII and blanks inside the text, which the file must carry without
  // splitting or changing them.
  custom2d->AddGP(new CAT2DAnnotationTextGP(CATMathPoint2Df(2, 8), CATUnicodeString::from_utf8("Ø 12 ±0.1"), 3, 2.5f),
                  plain);
  CAT2DGeomTextAttributes text_attributes;
  text_attributes.anchor_x = 1;
  text_attributes.anchor_y = 2;
  text_attributes.height = 3.5f;
  text_attributes.angle = 0.25f;
  text_attributes.horizontal_justification = 2;
  const wchar_t text[] = L"R5 A";
  // The length is passed apart from the text: 4 characters, the blank counted.
  custom2d->AddGP(new CAT2DGeometricTextGP(text, 4, CATFont::Find("SSS1.font"), text_attributes), plain);
  bag2d->AddChild(*custom2d);
  custom2d->Destroy();
  plane->AddChild(*bag2d);
  bag2d->Destroy();
  top->AddChild(*plane);
  plane->Destroy();
  return top;
}

TEST_F(CaaVisu, ATreeOfEveryKindSavesOpensAndSavesTheSameText) {
  CAT3DBagRep* tree = every_kind_tree();
  ASSERT_EQ(CATWriteCgr(tree, folder_.path("tree.cgr").c_str(), 0, nullptr, 32), 0);
  // Kept in memory, to be compared with the kept file and then with the second save.
  const std::string first = read_whole_file(folder_.path("tree.cgr"));
  EXPECT_EQ(first, read_whole_file(kept("tree.cgr")));  // the fuzz seed kept
  CAT3DRep* again = CATReadCgr(folder_.path("tree.cgr").c_str(), 7, 32);
  ASSERT_NE(again, nullptr) << caa_error_text(CAA_E_BAD_FILE);
  // Writing what was read must give the first text again, so anything the reader loses or alters
  // shows as a difference.
  ASSERT_EQ(CATWriteCgr(again, folder_.path("again.cgr").c_str(), 0, nullptr, 32), 0);
  EXPECT_EQ(read_whole_file(folder_.path("again.cgr")), first);
  // What came back is what went: counts, matrices, the hidden child.
  EXPECT_EQ(caa_rep_totals(*again).reps, caa_rep_totals(*tree).reps);
  EXPECT_EQ(caa_rep_totals(*again).triangles, caa_rep_totals(*tree).triangles);
  // The children in the order they were added: the turned bag, the levels of detail, the hidden
  // custom one, the axes and the 2D-to-3D bag. at() counts them from 0.
  ASSERT_EQ(again->GetChildren()->size(), 5u);
  EXPECT_EQ(again->GetChildren()->at(2)->IsHidden(), 1);
  EXPECT_EQ(again->GetChildren()->at(2)->GetInheritanceMode(), 5u);
  // The casts rely on the top coming back as the bag it was written as.
  EXPECT_TRUE(*static_cast<CAT3DBagRep*>(again)->GetMatrix() == *tree->GetMatrix());
  EXPECT_TRUE(again->GetChildren()->at(4)->IsAKindOf("CAT2DTo3DRep"));
  CATRep* lod = again->GetChildren()->at(1);
  ASSERT_TRUE(lod->IsAKindOf("CAT3DLodRep"));
  EXPECT_EQ(static_cast<CAT3DLodRep*>(lod)->GetNbLod(), 2);
  EXPECT_FLOAT_EQ(static_cast<CAT3DLodRep*>(lod)->GetLodSag(1), 2.0f);
  // Both trees are the test's own, the one it built and the one it read.
  again->Destroy();
  tree->Destroy();
}

TEST_F(CaaVisu, TheCubeSavedAsCgrReadsBackWithItsFacesAndSavesTheSameText) {
  open_cube();
  // The last argument chooses the format; without it, as below, the part itself is saved.
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString::from_utf8(folder_.path("cube.cgr")), "cgr"), S_OK);
  EXPECT_EQ(read_whole_file(folder_.path("cube.cgr")), read_whole_file(kept("cube.cgr")));
  CAT3DRep* tree = CATReadCgr(folder_.path("cube.cgr").c_str(), 7, 32);
  ASSERT_NE(tree, nullptr) << caa_error_text(CAA_E_BAD_FILE);
  const Caa_rep_totals t = caa_rep_totals(*tree);
  // The same totals as the feature's own representation gives, now from a file that holds no exact
  // geometry.
  EXPECT_EQ(t.faces, 6);
  EXPECT_EQ(t.triangles, 12);
  EXPECT_NEAR(t.area, 600, 1e-9);
  EXPECT_NEAR(t.volume, 1000, 1e-9);
  tree->Destroy();
  // The part stays the document it was.
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString::from_utf8(folder_.path("copy.CATPart"))), S_OK);
  // Saving as CGR must not change the open document: its next save equals the file it was opened
  // from.
  EXPECT_EQ(read_whole_file(folder_.path("copy.CATPart")), read_whole_file(kept("cube.CATPart")));
}

// Does the round trip in two separate runs of the report program, so the second has nothing to go
// on but the file the first one left.
TEST(CaaVisReport, TheCubeReportedSavedAsCgrAndReportedAgain) {
  Temp_folder folder("caa_cgr_report");
  std::filesystem::copy_file(kept("cube.CATPart"), folder.path("cube.CATPart"));
  // The programs run in the temporary folder, which is why they are given bare file names.
  const Program_setup setup{{}, folder.path(), ""};
  const Program_run part = run_program({GCV_CAA_DOC_REPORT, "cube.CATPart", "save", "cube.cgr"}, setup);
  ASSERT_EQ(part.status, 0) << part.out << part.err;
  // The newline is part of the search, so an area that merely begins with 600 does not match.
  EXPECT_NE(part.out.find("rep Solid.1 faces 6 triangles 12 area 600\n"), std::string::npos) << part.out;
  const Program_run cgr = run_program({GCV_CAA_DOC_REPORT, "cube.cgr", "save", "again.cgr"}, setup);
  ASSERT_EQ(cgr.status, 0) << cgr.out << cgr.err;
  EXPECT_NE(cgr.out.find("cgr reps 5 faces 6 triangles 12 area 600\n"), std::string::npos) << cgr.out;
  EXPECT_EQ(read_whole_file(folder.path("again.cgr")), read_whole_file(folder.path("cube.cgr")));
}

// A kept tree's text with one line changed: its tag and what replaces it.
std::string with_line(const std::string& text, const std::string& start, const std::string& line) {
  // Searching with the newline in front finds the start at the beginning of a line only, so "2
  // rep" does not match inside "12 rep". The first line of a text cannot be found this way.
  const std::size_t at = text.find("\n" + start);
  // An empty text tells the caller that the line was not there; the test checks for it before
  // writing the file.
  if (at == std::string::npos) return "";
  // The line's own newline stays in place as the start of the tail. The line to be replaced must
  // therefore end in one.
  const std::size_t end = text.find('\n', at + 1);
  return text.substr(0, at + 1) + line + text.substr(end);
}

TEST_F(CaaVisu, ABadRepTextFailsTheOpenWithItsLine) {
  const std::string good = read_whole_file(kept("cube.cgr"));
  // The face's line up to its list of triangle offsets, for the case that changes only those.
  const std::string face = "5 gp l1 4 t11:CAT3DFaceGP t0: i16 -16514016 65535 0 3 5 12 12 2 0 0 ";
  // Each case replaces one line of a good file and leaves the rest. The face has 12 floats and two
  // triangles, so an offset of 60, a count of 15 floats and a count of 3 triangles each contradict
  // the data beside them.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a child cycle", with_line(good, "2 rep", "2 rep l2 3 0 t11:CAT3DBagRep i5 -16514016 -16776961 0 0 0 r4 0 0 0 -1")},
      {"an index past the vertices", with_line(good, "5 gp", face + "0 3 60 0 6 9 r24 10 0 0 0 0 0 0 10 0 10 10 0 0 0 -1 0 0 -1 0 0 -1 0 0 -1")},
      {"a vertex count that disagrees", with_line(good, "5 gp", "5 gp l1 4 t11:CAT3DFaceGP t0: i16 -16514016 65535 0 3 5 15 12 2 0 0 0 3 6 0 6 9 r24 10 0 0 0 0 0 0 10 0 10 10 0 0 0 -1 0 0 -1 0 0 -1 0 0 -1")},
      {"a triangle count that disagrees", with_line(good, "5 gp", "5 gp l1 4 t11:CAT3DFaceGP t0: i16 -16514016 65535 0 3 5 12 12 3 0 0 0 3 6 0 6 9 r24 10 0 0 0 0 0 0 10 0 10 10 0 0 0 -1 0 0 -1 0 0 -1 0 0 -1")},
      {"a primitive of a bag", with_line(good, "5 gp", "5 gp l1 3 t11:CAT3DFaceGP t0: i16 -16514016 65535 0 3 5 12 12 2 0 0 0 3 6 0 6 9 r24 10 0 0 0 0 0 0 10 0 10 10 0 0 0 -1 0 0 -1 0 0 -1 0 0 -1")},
      {"a second top", with_line(good, "11 rep", "11 rep l2 0 0 t11:CAT3DBagRep i5 -16514016 -757923841 0 0 0 r4 0 0 0 -1")},
  };
  for (const Case& c : cases) {
    // Guards the test itself: if the kept file changed and the line were missing, an empty file
    // would be refused too and the case would pass for the wrong reason.
    ASSERT_FALSE(c.text.empty()) << c.what;
    {
      // The inner block closes the stream, so the text is on disk before it is read.
      std::ofstream out(folder_.path("bad.cgr"), std::ios::binary);
      out << c.text;
    }
    EXPECT_EQ(CATReadCgr(folder_.path("bad.cgr").c_str(), 7, 32), nullptr) << c.what;
    // The message must say where the text is wrong, not merely that it is.
    EXPECT_NE(caa_error_text(CAA_E_BAD_FILE).find("line"), std::string::npos) << c.what << ": " << caa_error_text(CAA_E_BAD_FILE);
    CATDocument* document = nullptr;
    // The document interface reads the same file and must answer with the code for a bad file.
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder_.path("bad.cgr")), document), CAA_E_BAD_FILE)
        << c.what;
  }
  EXPECT_EQ(CATReadCgr(folder_.path("none.cgr").c_str(), 7, 32), nullptr);
  EXPECT_NE(caa_error_text(CAA_E_NOT_FOUND), "");
  EXPECT_EQ(CATReadCgr(kept("cube.CATPart").c_str(), 7, 32), nullptr);  // a part is no CGR file
  // The file is good in this call and the next; it is the other arguments that are refused.
  EXPECT_EQ(CATReadCgr(kept("cube.cgr").c_str(), 8, 32), nullptr);
  EXPECT_EQ(CATReadCgr(kept("cube.cgr").c_str(), 7, 0), nullptr);
  EXPECT_EQ(CATReadCgr(nullptr, 7, 32), nullptr);
}

// The answers are plain numbers and not HRESULTs: 0 for written, 1 when the file cannot be
// written, 2 for arguments refused.
TEST_F(CaaVisu, TheCgrWriterAnswersItsCodes) {
  CAT3DBagRep* bag = new CAT3DBagRep;
  EXPECT_EQ(CATWriteCgr(bag, folder_.path("empty.cgr").c_str(), 0, nullptr, 32), 0);
  // The folder in this path does not exist, so opening the file fails.
  EXPECT_EQ(CATWriteCgr(bag, folder_.path("no/such/folder.cgr").c_str(), 0, nullptr, 32), 1);
  EXPECT_NE(caa_error_text(CAA_E_WRITE), "");
  EXPECT_EQ(CATWriteCgr(nullptr, folder_.path("null.cgr").c_str(), 0, nullptr, 32), 2);
  EXPECT_EQ(CATWriteCgr(bag, folder_.path("bad.cgr").c_str(), 0, nullptr, 16), 2);
  // The next call gives the injected code back as its own answer, and the check after it makes
  // sure no file was left behind.
  caa_fault_set("CATWriteCgr", 1, 20);
  EXPECT_EQ(CATWriteCgr(bag, folder_.path("fault.cgr").c_str(), 0, nullptr, 32), 20);
  EXPECT_FALSE(std::filesystem::exists(folder_.path("fault.cgr")));
  // A bag without children is a valid file, read back as a tree with none.
  CAT3DRep* empty = CATReadCgr(folder_.path("empty.cgr").c_str(), 7, 32);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetChildren()->size(), 0u);
  empty->Destroy();
  bag->Destroy();
}

TEST_F(CaaVisu, ATreeHungOnAFeatureIsKeptInThePartAndShownInPlaceOfItsGeometry) {
  open_cube();
  // This point shows nothing by itself, so whatever it gives later must be the tree hung on it.
  CATVar<CATI3DGeoVisu> point(feature_named(document_, "Point.1"));
  ASSERT_TRUE(point);
  CAT3DBagRep* tree = every_kind_tree();
  ASSERT_EQ(point->SetRep(*tree), S_OK);
  std::string hung;
  // The text is taken while the tree is still the test's, to compare with what the reopened part
  // shows.
  ASSERT_EQ(caa_cgr_text(*tree, hung), S_OK);
  // The test gives up its tree before saving; the feature must hold on to what it was given.
  tree->Destroy();
  CAT2DBagRep* flat = new CAT2DBagRep;
  // A 2D tree is refused and the 3D tree hung before stays, as the comparison at the end shows.
  EXPECT_EQ(point->SetRep(*flat), E_INVALIDARG);
  flat->Destroy();
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString::from_utf8(folder_.path("cube.CATPart"))), S_OK);
  document_->Release();
  // Set to null at once, since TearDown would otherwise release the old document if a step below
  // failed.
  document_ = nullptr;
  // Resetting the layer and creating a new session means that the tree seen below must come from
  // the file.
  caa_reset();
  ASSERT_EQ(Create_Session("Again", session_), S_OK);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder_.path("cube.CATPart")), document_, TRUE_CAA),
            S_OK);
  CATVar<CATI3DGeoVisu> again(feature_named(document_, "Point.1"));
  CATRep* shown = again->GiveRep();
  ASSERT_NE(shown, nullptr);
  std::string text;
  // The cast holds because SetRep above took the 3D tree and refused the 2D one.
  ASSERT_EQ(caa_cgr_text(static_cast<const CAT3DRep&>(*shown), text), S_OK);
  EXPECT_EQ(text, hung);
  EXPECT_EQ(again->ResetRep(), CAA_E_LOCKED);  // read only
  CAT3DBagRep* other = new CAT3DBagRep;
  EXPECT_EQ(again->SetRep(*other), CAA_E_LOCKED);
  other->Destroy();
}

// ---------------------------------------------------------------- manager, viewpoints, images

TEST_F(CaaVisu, TheManagerAttachesWhatAnswersTheGeometryVisualisation) {
  open_cube();
  CATVisManager* manager = CATVisManager::GetVisManager();
  ASSERT_NE(manager, nullptr);
  // There is one manager, and asking again gives the same one.
  EXPECT_EQ(CATVisManager::GetVisManager(), manager);
  CAT3DViewpoint viewpoint;
  CATISpecObject_var solid = feature_named(document_, "Solid.1");
  CATPathElement path(solid.get());
  CATPathElement empty;
  CATPathElement of_document(static_cast<CATBaseUnknown*>(document_));
  const std::vector<IID> visu{IID_CATI3DGeoVisu}, other{IID_CATISpecObject};
  // The order of the rows matters: the last answers S_FALSE because the row before it has just
  // attached the same path to the same viewpoint.
  struct Case {
    const char* what;
    CATPathElement* path;
    CAT3DViewpoint* viewpoint;
    const std::vector<IID>* interfaces;
    int option;
    HRESULT rc;
  } cases[] = {
      {"a null path", nullptr, &viewpoint, &visu, 0, E_INVALIDARG},
      {"an empty path", &empty, &viewpoint, &visu, 0, E_INVALIDARG},
      {"a null viewpoint", &path, nullptr, &visu, 0, E_INVALIDARG},
      {"a list without the interface", &path, &viewpoint, &other, 0, E_INVALIDARG},
      {"an option", &path, &viewpoint, &visu, 1, E_INVALIDARG},
      {"a document", &of_document, &viewpoint, &visu, 0, E_NOINTERFACE},
      {"the solid", &path, &viewpoint, &visu, 0, S_OK},
      {"the solid again", &path, &viewpoint, &visu, 0, S_FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(manager->AttachTo(c.path, c.viewpoint, *c.interfaces, nullptr, c.option), c.rc) << c.what;
  // One, so neither the refused rows nor the repeated one added anything.
  EXPECT_EQ(manager->AttachedCount(&viewpoint), 1);
  EXPECT_EQ(manager->DetachFrom(&path, &viewpoint), S_OK);
  // A path that is no longer attached cannot be detached again.
  EXPECT_EQ(manager->DetachFrom(&path, &viewpoint), E_INVALIDARG);
}

TEST_F(CaaVisu, ThePrintedImageLooksAtTheWholeRepresentationAndDrawsNoPixels) {
  open_cube();
  CATRep* rep = rep_of(feature_named(document_, "Part1"));
  ASSERT_NE(rep, nullptr);
  CATPrint3DRepImage image(rep, 1920, 1080);
  CAT3DViewpoint viewpoint;
  ASSERT_EQ(image.GetViewpoint(viewpoint), S_OK);
  CATMathPointf eye, target;
  CATMathDirectionf sight, up;
  viewpoint.GetOrigin(eye);
  viewpoint.GetTarget(target);
  viewpoint.GetSightDirection(sight);
  viewpoint.GetUpDirection(up);
  // The cube runs from 0 to 10 on each axis, so the view must aim at its middle, (5, 5, 5). The
  // tolerance allows for floats.
  EXPECT_NEAR(target.x, 5, 1e-4);
  EXPECT_NEAR(target.y, 5, 1e-4);
  EXPECT_NEAR(target.z, 5, 1e-4);
  // A product of zero means that the up direction stands square to the line of sight.
  EXPECT_NEAR(sight.x * up.x + sight.y * up.y + sight.z * up.z, 0, 1e-6);
  EXPECT_GT(up.z, 0);
  // Every corner of the cube within the half angle of the view.
  const double half = viewpoint.GetAngle() / 2;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the number choose low or high on x, y and z: corner 5, binary 101, is (10,
    // 0, 10).
    const double p[3] = {corner & 1 ? 10.0 : 0.0, corner & 2 ? 10.0 : 0.0, corner & 4 ? 10.0 : 0.0};
    const double d[3] = {p[0] - eye.x, p[1] - eye.y, p[2] - eye.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The cosine of the angle between the line of sight and the corner as seen from the eye. This
    // takes the sight direction to have length 1.
    const double along = (d[0] * sight.x + d[1] * sight.y + d[2] * sight.z) / length;
    // Rounding can lift the cosine a little above 1, where acos gives no number; min holds it
    // back.
    EXPECT_LE(std::acos(std::min(1.0, along)), half + 1e-6) << corner;
  }
  // Any address that is not null will do. It is not read here and is there to show that Rasterize
  // sets the pointer to null.
  CATPixelImage* pixels = reinterpret_cast<CATPixelImage*>(&viewpoint);
  EXPECT_EQ(image.Rasterize(pixels), CAA_E_NO_PIXELS);
  EXPECT_EQ(pixels, nullptr);
  CAT3DViewpoint untouched;
  EXPECT_EQ(CATPrint3DRepImage(nullptr, 10, 10).GetViewpoint(untouched), E_INVALIDARG);
  EXPECT_EQ(CATPrint3DRepImage(rep, 0, 10).GetViewpoint(untouched), E_INVALIDARG);
  CAT3DBagRep* nothing = new CAT3DBagRep;
  // An empty tree is a valid argument with nothing to look at, so the answer is E_FAIL and not
  // E_INVALIDARG as for a null tree or a zero width.
  EXPECT_EQ(CATPrint3DRepImage(nothing, 10, 10).GetViewpoint(untouched), E_FAIL);
  nothing->Destroy();
}

// ---------------------------------------------------------------- fonts

// The PMI stroking of one built-in glyph at a pen position.
class Pmi_glyphs : public PMITessNoteFrame_GCO {
 public:
  explicit Pmi_glyphs(const PMIAttrNote& note) : PMITessNoteFrame_GCO(note) {}
  int createPolylines(Generic_Short_Buffer&, Generic_Float_Buffer&) override { return 1; }
  // The pen position is taken by reference, so one variable can be handed from glyph to glyph
  // along a text.
  int glyph(int code, int font_id, float& x, float height, float width, Generic_Short_Buffer& ends,
            Generic_Float_Buffer& points) {
    return _getPolylineForSymbol2(code, font_id, x, height, width, ends, points, 0, 1);
  }
};

// Strokes the same text both ways, glyph by glyph through the PMI code and in one call through the
// font, and compares the number of lines, their lengths and the coordinates.
TEST(CaaFonts, AStrokedTextDrawsThePmiStrokingsGlyphs) {
  caa_reset();
  const PMIAttrNote note{};
  Pmi_glyphs pmi(note);
  // font and font_id name the same font in the two codes. compression scales the width: the second
  // case has height 3 and so width 3 * 0.8 = 2.4.
  struct Case {
    const char* font;
    int font_id;
    const wchar_t* text;
    float height, compression;
  } cases[] = {{"SSS1.font", 1, L"AB 1.5", 2.5f, 1}, {"SYM1.font", 9, L"nxv", 3, 0.8f}};
  for (const Case& c : cases) {
    Generic_Short_Buffer ends;
    Generic_Float_Buffer points;
    // A leading 0 makes the list one of boundaries: line k runs from entry k to entry k + 1, and
    // there is one line fewer than entries.
    ends.addTo(0);
    // Carried through the loop, so that a glyph starts where the one before left the pen.
    float x = 0;
    const int count = static_cast<int>(std::wcslen(c.text));
    for (int i = 0; i < count; ++i)
      ASSERT_GE(pmi.glyph(static_cast<int>(c.text[i]), c.font_id, x, c.height, c.height * c.compression, ends, points), 0);
    CATFont* font = CATFont::Find(c.font);
    ASSERT_NE(font, nullptr);
    CAT2DGeomTextAttributes a;
    a.height = c.height;
    a.compression_factor = c.compression;
    CATTess2DTextPolylineList* lines = nullptr;
    CATTess2DTextTriangleList* triangles = nullptr;
    ASSERT_EQ(font->Tessellate(0, count, c.text, a, nullptr, lines, triangles), S_OK);
    ASSERT_NE(lines, nullptr);
    // These fonts are made of strokes, so there are no triangles to return.
    EXPECT_EQ(triangles, nullptr);
    ASSERT_EQ(lines->polyline_count, ends.getCount() - 1) << c.font;
    for (int k = 0; k < lines->polyline_count; ++k)
      EXPECT_EQ(lines->lengths[static_cast<std::size_t>(k)], ends.getValue(k + 1) - ends.getValue(k)) << c.font << k;
    // Checked with ASSERT because the loop below uses this count to index the font's vertices.
    ASSERT_EQ(static_cast<int>(lines->vertices.size()), points.getCount()) << c.font;
    for (int k = 0; k < points.getCount(); ++k)
      EXPECT_NEAR(lines->vertices[static_cast<std::size_t>(k)], points.getValue(k), 1e-5) << c.font << " " << k;
    // The list is made by the call and is the caller's to delete.
    delete lines;
  }
}

TEST(CaaFonts, TheFontsAnswerTheirDataAndRefuseOutlines) {
  caa_reset();
  CATFont* font = CATFont::Find("SSS1.font");
  ASSERT_NE(font, nullptr);
  const char *name = nullptr, *path = nullptr, *set = nullptr;
  int format = -1, pitch = -1, box[5] = {};
  font->Get(name, path, format, pitch, set, box);
  EXPECT_STREQ(name, "SSS1.font");
  EXPECT_EQ(format, 0);
  EXPECT_EQ(box[0], 22);
  EXPECT_LT(box[2], box[4]);
  // A name the layer does not know gives null and no substitute font, and so does a null name.
  EXPECT_EQ(CATFont::Find("Arial.font"), nullptr);
  EXPECT_EQ(CATFont::Find(nullptr), nullptr);
  CAT2DGeomTextAttributes a;
  // Both pointers start at an address that is not null, which is not read, so that the nulls found
  // after the refusal were written by the call.
  CATTess2DTextPolylineList* lines = reinterpret_cast<CATTess2DTextPolylineList*>(font);
  CATTess2DTextTriangleList* triangles = reinterpret_cast<CATTess2DTextTriangleList*>(font);
  // The first argument says what is wanted: 0 gives strokes, 1 asks for outlines, which these
  // fonts do not have, and 2 is no choice at all.
  EXPECT_EQ(font->Tessellate(1, 1, L"A", a, nullptr, lines, triangles), CAA_E_NO_OUTLINE);
  EXPECT_EQ(lines, nullptr);
  EXPECT_EQ(triangles, nullptr);
  EXPECT_EQ(font->Tessellate(2, 1, L"A", a, nullptr, lines, triangles), E_INVALIDARG);
  EXPECT_EQ(font->Tessellate(0, 1, nullptr, a, nullptr, lines, triangles), E_INVALIDARG);
  // A text without height is refused before anything is drawn.
  a.height = 0;
  EXPECT_EQ(font->Tessellate(0, 1, L"A", a, nullptr, lines, triangles), E_INVALIDARG);
  // A text right-justified ends at its anchor.
  a.height = 2;
  a.horizontal_justification = 3;
  a.anchor_x = 50;
  CAT2DGeomTextBounding bounding;
  // Here the bounding is asked for as well; the calls above pass null for it.
  ASSERT_EQ(font->Tessellate(0, 2, L"AB", a, &bounding, lines, triangles), S_OK);
  // The right end of the box falls on the anchor's x of 50, so the text was moved left by its
  // whole width.
  EXPECT_NEAR(bounding.base_box[1], 50, 1e-5);
  EXPECT_GT(bounding.width, 0);
  // Vertices are x, y pairs, so a step of two visits the x values. None may lie right of the
  // anchor, apart from rounding.
  for (std::size_t k = 0; k < lines->vertices.size(); k += 2) EXPECT_LE(lines->vertices[k], 50 + 1e-4);
  delete lines;
}

}  // namespace
