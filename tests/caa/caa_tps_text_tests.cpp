// Text annotations of the CATIA V5 layer: made by the annotation factory on
// a point's vertex, their values kept with the part, and the arguments,
// values and documents they refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

// The fixture makes a new part holding one point at (3, 4, 5) and takes the point's vertex as the
// anchor for texts. A test creates a text through the factory, then sets its place, properties and
// leaders through other interfaces asked of the same object. To see what was kept it saves the
// part, drops its handles, removes and releases document_, and opens the file again as again_.
// Setters called on a read-only document answer CAA_E_LOCKED. The helper here reads a file whole,
// so that two saves can be compared byte for byte.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Both document pointers are raw and carry a reference that is released by hand. A test that
// releases one itself sets it to null, so that TearDown does not release it a second time.
class CaaTpsText : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
    // Building a CATVar from a handle asks the object for another of its interfaces. The result is
    // empty when the object does not answer that interface, which is why tests check some of them
    // as a condition.
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(document_)};
    // Seen from the plane's origin (1, 1, 1) this point is (2, 3, 4). The coordinates differ, so
    // swapped axes or a lost sign would show in the text's first position.
    const double xyz[3] = {3, 4, 5};
    point_ = gsm->CreatePoint(xyz);
    CATVar<CATIMfGeometryAccess> access{CATBaseUnknown_var(point_.get())};
    CATListValCATBaseUnknown_var cells;
    ASSERT_EQ(access->GetBReps(cells, 1), 1);
    // These lists count from 1, so cells[1] is the first and here the sole cell.
    vertex_ = cells[1];
    // The number selects the factory asked for; the refusal test passes 12 for the same pointer
    // type and gets E_NOINTERFACE.
    ASSERT_EQ(CATTPSInstantiateComponent(13, factory_), S_OK);
  }
  void TearDown() override {
    // The handles point at objects inside the document, so they are emptied before the document's
    // reference is given up.
    vertex_ = CATBaseUnknown_var();
    point_ = CATISpecObject_var();
    // Covers what the test has not released itself, including the case where a failed assertion
    // ended it half way.
    if (document_) document_->Release();
    if (again_) again_->Release();
    CaaSession::TearDown();
  }
  // The plane at (1, 1, 1) of directions y and -x.
  static CATMathPlane plane() { return {CATMathPoint(1, 1, 1), CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0)}; }
  // Members are destroyed after TearDown has run, so the documents are released before the folder
  // object goes.
  Temp_folder folder_{"caa_tps_text"};
  CATDocument* document_ = nullptr;
  CATDocument* again_ = nullptr;
  CATISpecObject_var point_;
  CATBaseUnknown_var vertex_;
  CATITPSFactoryElementary* factory_ = nullptr;
};

// Runs one text through its whole life: standard values, accepted and refused settings, a save, a
// read-only open that must show the same values, and a writable open whose save must give the same
// bytes.
TEST_F(CaaTpsText, a_text_on_a_vertex_keeps_its_values_with_the_part) {
  CATVar<CATITPSText> text;
  ASSERT_EQ(factory_->CreateText(vertex_, plane(), CATUnicodeString("A\nB"), text), S_OK);
  CATVar<CATITPSText> second;
  // The second text shows that both go into one set, in order of creation, with names that count
  // up.
  ASSERT_EQ(factory_->CreateText(vertex_, plane(), CATUnicodeString("C"), second), S_OK);
  // Placed first at its anchor, in the plane's coordinates from its origin
  // (1, 1, 1), with one leader.
  CATVar<CATIDrwAnnotation> placed(text);
  // The angle starts at -1 so that the 0 expected below can only have been written by GetAngle.
  double x = 0, y = 0, angle = -1;
  ASSERT_EQ(placed->GetPosition(x, y), S_OK);
  // From the origin the anchor is (3-1, 4-1, 5-1) = (2, 3, 4). Along the first direction (0, 1, 0)
  // that gives 3, and along the second (-1, 0, 0) it gives -2. The 4 along the plane's normal has
  // no part in the position.
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, -2);
  ASSERT_EQ(placed->GetAngle(angle), S_OK);
  EXPECT_EQ(angle, 0);
  CATVar<CATIDrwEltWithLeader> leaders(text);
  // Leaders are numbered from 1. With one leader, 2 is past the end, and once it is removed 1 is
  // refused as well.
  EXPECT_EQ(leaders->RemoveLeader(2), E_INVALIDARG);
  EXPECT_EQ(leaders->RemoveLeader(1), S_OK);
  EXPECT_EQ(leaders->RemoveLeader(1), E_INVALIDARG);
  EXPECT_EQ(placed->SetPosition(7, 8), S_OK);
  EXPECT_EQ(placed->SetAngle(30), S_OK);
  CATVar<CATIDrwTextProperties> p(text);
  // Never set: the standard value, told by its status.
  int value = 0;
  EXPECT_EQ(p->GetJustification(value), CAA_S_STANDARD);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(p->SetFontName(CATUnicodeString("Sans")), S_OK);
  EXPECT_EQ(p->SetFontSize(3.5), S_OK);
  EXPECT_EQ(p->SetRatio(0.8), S_OK);
  EXPECT_EQ(p->SetJustification(3), S_OK);
  EXPECT_EQ(p->SetAnchorPoint(8), S_OK);
  EXPECT_EQ(p->SetTextColor(1, 2, 3, 0), S_OK);
  EXPECT_EQ(p->SetFrameType(3), S_OK);
  EXPECT_EQ(p->Refresh(0), S_OK);
  // Values the properties do not take.
  EXPECT_EQ(p->SetFontSize(0), E_INVALIDARG);
  // The refused values come after the accepted ones on purpose. The values read from the saved
  // file must still be those set above, so a refusal that changed the property would show there.
  EXPECT_EQ(p->SetRatio(-1), E_INVALIDARG);
  EXPECT_EQ(p->SetJustification(5), E_INVALIDARG);
  EXPECT_EQ(p->SetAnchorPoint(0), E_INVALIDARG);
  EXPECT_EQ(p->SetAnchorPoint(20), E_INVALIDARG);
  // Green is 256 here, one past the largest value a colour byte holds.
  EXPECT_EQ(p->SetTextColor(0, 256, 0, 0), E_INVALIDARG);
  EXPECT_EQ(p->SetFrameType(-1), E_INVALIDARG);
  // Saved, opened read-only: the same values, none changed; saved again
  // from a writable open, the same text.
  const std::string path = folder_.path("text.CATPart"), resaved = folder_.path("again.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
  // Copied into a string of its own, because the handle and the document it came from are gone by
  // the time the name is compared.
  const std::string point_name = point_->GetName().ConvertToChar();
  // Each handle into the document is emptied before the document is removed: the text's, its other
  // interfaces', the point's and the vertex's.
  text = second = CATVar<CATITPSText>();
  placed = CATVar<CATIDrwAnnotation>();
  leaders = CATVar<CATIDrwEltWithLeader>();
  p = CATVar<CATIDrwTextProperties>();
  point_ = CATISpecObject_var();
  vertex_ = CATBaseUnknown_var();
  ASSERT_EQ(CATDocumentServices::Remove(*document_), S_OK);
  document_->Release();
  document_ = nullptr;
  // The last argument asks for a read-only open; left out, as in the later open, the document can
  // be changed and saved.
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_, TRUE_CAA), S_OK);
  CATVar<CATITPSDocument> tps{CATBaseUnknown_var(again_)};
  CATListValCATBaseUnknown_var sets, members;
  ASSERT_EQ(tps->GetSets(sets), S_OK);
  // The test never makes a set. The first CreateText made it, and the second text joined it.
  ASSERT_EQ(sets.Size(), 1);
  EXPECT_STREQ(CATISpecObject_var(sets[1])->GetName().ConvertToChar(), "Annotation Set.1");
  CATVar<CATITPSSet>(sets[1])->GetTPSs(members);
  ASSERT_EQ(members.Size(), 2);
  EXPECT_STREQ(CATISpecObject_var(members[2])->GetName().ConvertToChar(), "Text.2");
  CATVar<CATITPSText> back(members[1]);
  ASSERT_TRUE(back);
  CATUnicodeString words, font;
  back->GetText(words);
  EXPECT_STREQ(words.ConvertToChar(), "A\nB");
  CATISpecObject_var anchor;
  ASSERT_EQ(back->GetAnchor(anchor), S_OK);
  // The text was created on a vertex, yet its anchor reads back as the point feature the vertex
  // belongs to.
  EXPECT_EQ(anchor->GetName().ConvertToChar(), point_name);
  CATMathPlane kept;
  ASSERT_EQ(back->GetPlane(kept), S_OK);
  // One number of the origin and one of the second direction stand for the whole plane: 1 and -1,
  // as plane() gives them.
  EXPECT_EQ(kept.GetOrigin().GetZ(), 1);
  EXPECT_EQ(kept.GetSecondDirection().GetX(), -1);
  CATVar<CATIDrwAnnotation>(back)->GetPosition(x, y);
  CATVar<CATIDrwAnnotation>(back)->GetAngle(angle);
  // The position and angle set by hand, not the first ones of (3, -2) and 0.
  EXPECT_EQ(std::vector<double>({x, y, angle}), (std::vector<double>{7, 8, 30}));
  // Starts at -1 so that 0 is an answer. The removed leader must stay removed in the file and not
  // be made anew at the open.
  int leaders_left = -1;
  CATVar<CATIDrwEltWithLeader>(back)->GetNbLeader(leaders_left);
  EXPECT_EQ(leaders_left, 0);
  CATVar<CATIDrwTextProperties> q(back);
  double size = 0, ratio = 0;
  int justification = 0, anchor_point = 0, frame = 0, rgba[4] = {0, 0, 0, 0};
  q->GetFontName(font);
  q->GetFontSize(size);
  q->GetRatio(ratio);
  q->GetJustification(justification);
  q->GetAnchorPoint(anchor_point);
  q->GetFrameType(frame);
  q->GetTextColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  EXPECT_STREQ(font.ConvertToChar(), "Sans");
  EXPECT_EQ(std::vector<double>({size, ratio}), (std::vector<double>{3.5, 0.8}));
  EXPECT_EQ(std::vector<int>({justification, anchor_point, frame, rgba[0], rgba[1], rgba[2], rgba[3]}),
            (std::vector<int>{3, 8, 3, 1, 2, 3, 0}));
  // The document was opened read-only, so even values the setters would otherwise take are
  // refused.
  EXPECT_EQ(q->SetJustification(1), CAA_E_LOCKED);
  EXPECT_EQ(CATVar<CATIDrwAnnotation>(back)->SetPosition(0, 0), CAA_E_LOCKED);
  // The same order as before: handles into the document first, then Remove, then Release.
  back = CATVar<CATITPSText>();
  q = CATVar<CATIDrwTextProperties>();
  anchor = CATISpecObject_var();
  tps = CATVar<CATITPSDocument>();
  ASSERT_EQ(CATDocumentServices::Remove(*again_), S_OK);
  again_->Release();
  again_ = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_), S_OK);
  ASSERT_EQ(CATDocumentServices::SaveAs(*again_, CATUnicodeString(resaved.c_str())), S_OK);
  // Equal bytes mean that opening and saving adds nothing of its own, such as a changed order or a
  // number written differently.
  EXPECT_EQ(bytes_of(resaved), bytes_of(path));
}

TEST_F(CaaTpsText, the_factory_refuses_what_is_no_text_on_a_vertex) {
  CATITPSFactoryElementary* other = nullptr;
  EXPECT_EQ(CATTPSInstantiateComponent(12, other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // Starting from a valid call (vertex_, plane(), "A"), each row spoils one argument. (2, 0, 0)
  // has length 2. (0.6, 0.8, 0) has length 1, since 0.36 + 0.64 = 1, but its product with (1, 0,
  // 0) is 0.6 and not 0, so that row tests squareness alone.
  const struct {
    const char* name;
    CATBaseUnknown_var vertex;
    CATMathPlane plane;
    const char* text;
  } cases[] = {
      {"no vertex", CATBaseUnknown_var(), plane(), "A"},
      {"the point feature itself", CATBaseUnknown_var(point_.get()), plane(), "A"},
      {"directions not unit", vertex_, CATMathPlane(CATMathPoint(), CATMathVector(2, 0, 0), CATMathVector(0, 1, 0)),
       "A"},
      {"directions not square", vertex_,
       CATMathPlane(CATMathPoint(), CATMathVector(1, 0, 0), CATMathVector(0.6, 0.8, 0)), "A"},
      {"an empty text", vertex_, plane(), ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new handle for each case, so that an empty one afterwards speaks for this call.
    CATVar<CATITPSText> text;
    EXPECT_EQ(factory_->CreateText(k.vertex, k.plane, CATUnicodeString(k.text), text), E_INVALIDARG);
    EXPECT_FALSE(text);
  }
  // Since a successful CreateText makes a set when there is none, an empty list shows that the
  // refused calls stopped before that step.
  CATVar<CATITPSDocument> tps{CATBaseUnknown_var(document_)};
  CATListValCATBaseUnknown_var sets;
  tps->GetSets(sets);
  EXPECT_EQ(sets.Size(), 0);
  // An annotation of another type word is no text; its place and text
  // properties are every annotation's.
  CATVar<CATITPSSet> set;
  ASSERT_EQ(tps->CreateSet(CATUnicodeString("Set"), set), S_OK);
  CATVar<CATITPS> datum;
  ASSERT_EQ(set->CreateTPS("CATTPSDatum", CATUnicodeString("Datum.1"), IID_CATTPSNonSemantic, IID_CATTPSTextType,
                           datum),
            S_OK);
  // The object exists but does not answer the text interface, so the conversion gives an empty
  // handle.
  EXPECT_FALSE(CATVar<CATITPSText>(datum));
  CATVar<CATIDrwTextProperties> properties(datum);
  ASSERT_TRUE(properties);
  double size = -1;
  EXPECT_EQ(properties->GetFontSize(size), CAA_S_STANDARD);
  EXPECT_EQ(size, 3.5);
}

}  // namespace

namespace {

// Each text property read before and after it is set: its standard value
// with CAA_S_STANDARD first, then the value set with S_OK, kept through a
// save and an open; values out of range refused.
TEST_F(CaaTpsText, every_text_property_reads_its_standard_value_until_it_is_set) {
  CATVar<CATITPSText> text;
  ASSERT_EQ(factory_->CreateText(vertex_, plane(), CATUnicodeString("A"), text), S_OK);
  CATVar<CATIDrwTextProperties> p(text);
  ASSERT_TRUE(p);
  CATUnicodeString font;
  // The starting values differ from the standard ones expected below, so a getter that returned
  // its status without writing would be caught. The width is the opposite case and must keep its
  // -7.
  double size = 0, ratio = 0, chars = -1, lines = -1, width = -7;
  int flip = -1, anchor = 0, frame = -1, rgba[4] = {-1, -1, -1, -1}, mode = -1, wrap = -1;
  int units = -1, box = -1;
  EXPECT_EQ(p->GetFontName(font), CAA_S_STANDARD);
  EXPECT_EQ(font.utf8(), "SSS1");
  EXPECT_EQ(p->GetFontSize(size), CAA_S_STANDARD);
  EXPECT_EQ(p->GetRatio(ratio), CAA_S_STANDARD);
  EXPECT_EQ(p->GetAutoFlip(flip), CAA_S_STANDARD);
  EXPECT_EQ(p->GetAnchorPoint(anchor), CAA_S_STANDARD);
  EXPECT_EQ(p->GetFrameType(frame), CAA_S_STANDARD);
  EXPECT_EQ(p->GetTextColor(rgba[0], rgba[1], rgba[2], rgba[3]), CAA_S_STANDARD);
  EXPECT_EQ(p->GetCharSpacing(chars), CAA_S_STANDARD);
  EXPECT_EQ(p->GetLineSpacing(lines), CAA_S_STANDARD);
  EXPECT_EQ(p->GetLineSpacingMode(mode), CAA_S_STANDARD);
  EXPECT_EQ(p->GetWrappingMode(wrap), CAA_S_STANDARD);
  EXPECT_EQ(p->GetUnitDisplayMode(units), CAA_S_STANDARD);
  EXPECT_EQ(p->GetBoxDisplayType(box), CAA_S_STANDARD);
  // The wrapping width has no standard value to fall back on: the getter fails and leaves the
  // caller's variable alone.
  EXPECT_EQ(p->GetWrappingWidth(width), E_FAIL);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(std::vector<double>({size, ratio, chars, lines}), std::vector<double>({3.5, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>({flip, anchor, frame, rgba[0], rgba[1], rgba[2], rgba[3], mode, wrap, units, box}),
            std::vector<int>({0, 1, 0, 0, 0, 0, 255, 0, 0, 0, 0}));
  // The styles run without a gap from bold to subscript, seven in all, which lets the loop go
  // through them as integers.
  for (int style = caa_font_bold; style <= caa_font_subscript; ++style) {
    int on = -1;
    EXPECT_EQ(p->GetFontStyle(static_cast<Caa_font_style>(style), on), CAA_S_STANDARD) << style;
    EXPECT_EQ(on, 0) << style;
  }
  // Set: each style alone, the spacings, the unit and box display.
  EXPECT_EQ(p->SetFontStyle(caa_font_italic, 1), S_OK);
  EXPECT_EQ(p->SetFontStyle(caa_font_subscript, 1), S_OK);
  EXPECT_EQ(p->SetCharSpacing(0.25), S_OK);
  // The first argument is the spacing mode and the second the spacing itself; they are read back
  // by two getters as 2 and 1.5.
  EXPECT_EQ(p->SetLineSpacing(2, 1.5), S_OK);
  EXPECT_EQ(p->SetUnitDisplayMode(1), S_OK);
  EXPECT_EQ(p->SetBoxDisplayType(2), S_OK);
  // One past the last style, reached by a cast because the enumeration has no such name.
  EXPECT_EQ(p->SetFontStyle(static_cast<Caa_font_style>(7), 1), E_INVALIDARG);
  EXPECT_EQ(p->SetLineSpacing(4, 1), E_INVALIDARG);
  EXPECT_EQ(p->SetUnitDisplayMode(2), E_INVALIDARG);
  EXPECT_EQ(p->SetBoxDisplayType(-1), E_INVALIDARG);
  const std::string path = folder_.path("styles.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
  text = CATVar<CATITPSText>();
  p = CATVar<CATIDrwTextProperties>();
  // While the saved document is open it is the file's, open for changes.
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_, TRUE_CAA), CAA_E_LOCKED);
  point_ = CATISpecObject_var();
  vertex_ = CATBaseUnknown_var();
  ASSERT_EQ(CATDocumentServices::Remove(*document_), S_OK);
  document_->Release();
  document_ = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_, TRUE_CAA), S_OK);
  CATVar<CATITPSDocument> tps{CATBaseUnknown_var(again_)};
  CATListValCATBaseUnknown_var sets, annotations;
  ASSERT_EQ(tps->GetSets(sets), S_OK);
  ASSERT_EQ(CATVar<CATITPSSet>(sets[1])->GetTPSs(annotations), S_OK);
  CATVar<CATIDrwTextProperties> q(annotations[1]);
  ASSERT_TRUE(q);
  std::vector<int> styles;
  for (int style = caa_font_bold; style <= caa_font_subscript; ++style) {
    int on = -1;
    // Two styles were set, yet all seven now answer S_OK, bold with 0 among them. Setting one
    // style therefore makes the whole group count as set.
    EXPECT_EQ(q->GetFontStyle(static_cast<Caa_font_style>(style), on), S_OK);
    styles.push_back(on);
  }
  // In the order of the loop, italic is second and subscript seventh.
  EXPECT_EQ(styles, std::vector<int>({0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(q->GetCharSpacing(chars), S_OK);
  EXPECT_EQ(q->GetLineSpacing(lines), S_OK);
  EXPECT_EQ(q->GetLineSpacingMode(mode), S_OK);
  EXPECT_EQ(q->GetUnitDisplayMode(units), S_OK);
  EXPECT_EQ(q->GetBoxDisplayType(box), S_OK);
  EXPECT_EQ(std::vector<double>({chars, lines}), std::vector<double>({0.25, 1.5}));
  EXPECT_EQ(std::vector<int>({mode, units, box}), std::vector<int>({2, 1, 2}));
  // Read only, the properties refuse changes.
  EXPECT_EQ(q->SetFontStyle(caa_font_bold, 1), CAA_E_LOCKED);
  EXPECT_EQ(q->SetCharSpacing(1), CAA_E_LOCKED);
  EXPECT_EQ(q->SetLineSpacing(1, 2), CAA_E_LOCKED);
  EXPECT_EQ(q->SetBoxDisplayType(0), CAA_E_LOCKED);
  // Read again after the refusals: the value in the file still stands.
  EXPECT_EQ(q->GetCharSpacing(chars), S_OK);
  EXPECT_EQ(chars, 0.25);
}

}  // namespace

namespace {

// Uses EXPECT because ASSERT can only be used in functions that return void. The list is flat, x
// and y by turns.
std::vector<double> points_of(CATIDrwLeader* leader) {
  std::vector<double> p;
  EXPECT_EQ(leader->GetPoints(p), S_OK);
  return p;
}

// Follows two leaders, the one the text is made with and one added with a leader of its own,
// through a save and then through their removal.
TEST_F(CaaTpsText, leaders_keep_their_points_symbols_anchors_and_leaders) {
  CATVar<CATITPSText> text;
  ASSERT_EQ(factory_->CreateText(vertex_, plane(), CATUnicodeString("T"), text), S_OK);
  CATVar<CATIDrwEltWithLeader> element(text);
  CATVar<CATIDrwAnnotation> placed(text);
  CATVar<CATIDrwLeader> leader;
  // The standing leader has no length until the text leaves its vertex.
  EXPECT_EQ(element->GetLeader(1, leader), E_FAIL);
  EXPECT_FALSE(leader);
  // The two refusals differ: leader 1 exists but has nothing to draw and answers E_FAIL, while 2
  // is no leader at all.
  EXPECT_EQ(element->GetLeader(2, leader), E_INVALIDARG);
  ASSERT_EQ(placed->SetPosition(10, -3), S_OK);
  // A second move must not take the text's place before it, (10, -3), as the leader's start. The
  // start stays (3, -2), the text's first place.
  ASSERT_EQ(placed->SetPosition(12, -3), S_OK);  // the start is kept once
  ASSERT_EQ(element->GetLeader(1, leader), S_OK);
  EXPECT_EQ(points_of(leader.get()), (std::vector<double>{3, -2}));
  double x = 0, y = 0;
  ASSERT_EQ(leader->GetAttachPoint(x, y), S_OK);
  // The other end follows the text to its latest position.
  EXPECT_EQ(std::vector<double>({x, y}), (std::vector<double>{12, -3}));
  int symbol = 0, anchor = -1;
  EXPECT_EQ(leader->GetSymbol(symbol), S_OK);
  EXPECT_EQ(symbol, -1);
  // A leader of its own, and one under it.
  EXPECT_EQ(element->AddLeader({1, 2, 3}, 0, 0, leader), E_INVALIDARG);
  EXPECT_EQ(element->AddLeader({}, 0, 0, leader), E_INVALIDARG);
  // Two points, (0, 0) and (5, 5), and then the attachment at (8, 5). Points come in pairs of
  // numbers, so the three numbers above were refused, as was an empty list.
  ASSERT_EQ(element->AddLeader({0, 0, 5, 5}, 8, 5, leader), S_OK);
  // With the next line this fixes the lower limit: -1000 is refused and -999 taken.
  EXPECT_EQ(leader->SetSymbol(-1000), E_INVALIDARG);
  EXPECT_EQ(leader->SetSymbol(-999), S_OK);
  EXPECT_EQ(leader->SetAnchorPoint(2), S_OK);
  // A leader answers the same interface as the text, so leaders can hang on leaders.
  CATVar<CATIDrwEltWithLeader> nested{CATBaseUnknown_var(leader.get())};
  ASSERT_TRUE(nested);
  CATVar<CATIDrwLeader> sub;
  ASSERT_EQ(nested->AddLeader({2, 2}, 0, 0, sub), S_OK);
  int count = 0;
  EXPECT_EQ(element->GetNbLeader(count), S_OK);
  // The standing leader and the added one. The nested leader counts for its own parent only.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(nested->GetNbLeader(count), S_OK);
  EXPECT_EQ(count, 1);
  // The text box's anchors: none before it has corners.
  std::vector<double> anchors;
  EXPECT_EQ(element->GetAnchorPoints(anchors), S_OK);
  EXPECT_TRUE(anchors.empty());
  EXPECT_EQ(element->GetAnchorPoint(3, x, y), E_FAIL);
  // Four corners as x, y pairs: a box 20 wide and 6 high.
  const double corners[8] = {0, 0, 20, 0, 0, 6, 20, 6};
  ASSERT_EQ(caa_tps_set_corners(CATBaseUnknown_var(text.get()), corners), S_OK);
  EXPECT_EQ(element->GetAnchorPoints(anchors), S_OK);
  EXPECT_EQ(anchors, (std::vector<double>{0, 0, 20, 0}));
  ASSERT_EQ(element->GetAnchorPoint(5, x, y), S_OK);
  // Anchor 5 is the middle of the box: (0 + 20) / 2 = 10 and (0 + 6) / 2 = 3.
  EXPECT_EQ(std::vector<double>({x, y}), (std::vector<double>{10, 3}));
  EXPECT_EQ(element->GetAnchorPoint(10, x, y), E_INVALIDARG);
  // Saved and opened again: the same leaders.
  const std::string path = folder_.path("leaders.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
  text = CATVar<CATITPSText>();
  element = CATVar<CATIDrwEltWithLeader>();
  placed = CATVar<CATIDrwAnnotation>();
  leader = sub = CATVar<CATIDrwLeader>();
  nested = CATVar<CATIDrwEltWithLeader>();
  point_ = CATISpecObject_var();
  vertex_ = CATBaseUnknown_var();
  ASSERT_EQ(CATDocumentServices::Remove(*document_), S_OK);
  document_->Release();
  document_ = nullptr;
  // Opened for changes this time, because leaders are removed below.
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_), S_OK);
  CATVar<CATITPSDocument> tps{CATBaseUnknown_var(again_)};
  CATListValCATBaseUnknown_var sets, members;
  ASSERT_EQ(tps->GetSets(sets), S_OK);
  CATVar<CATITPSSet>(sets[1])->GetTPSs(members);
  ASSERT_EQ(members.Size(), 1);  // a leader is no annotation of the set
  CATVar<CATIDrwEltWithLeader> back(members[1]);
  ASSERT_EQ(back->GetLeader(2, leader), S_OK);
  EXPECT_EQ(points_of(leader.get()), (std::vector<double>{0, 0, 5, 5}));
  EXPECT_EQ(leader->GetSymbol(symbol), S_OK);
  EXPECT_EQ(symbol, -999);
  EXPECT_EQ(leader->GetAnchorPoint(anchor), S_OK);
  EXPECT_EQ(anchor, 2);
  ASSERT_EQ(leader->GetAttachPoint(x, y), S_OK);
  EXPECT_EQ(std::vector<double>({x, y}), (std::vector<double>{8, 5}));
  // Its attachment lies on no anchor; the standing leader's on none either.
  EXPECT_EQ(leader->GetAttachAnchorPoint(anchor), S_OK);
  // The variable held 2 from the call before, so the 0 was written by this one.
  EXPECT_EQ(anchor, 0);
  CATVar<CATIDrwEltWithLeader> under{CATBaseUnknown_var(leader.get())};
  // The nested leader is reached through its parent leader again, as it was made.
  ASSERT_EQ(under->GetLeader(1, sub), S_OK);
  EXPECT_EQ(points_of(sub.get()), (std::vector<double>{2, 2}));
  // Removing leader 1 (the standing one) leaves the other as leader 1;
  // removing that one takes its feature.
  ASSERT_EQ(back->RemoveLeader(1), S_OK);
  ASSERT_EQ(back->GetLeader(1, leader), S_OK);
  EXPECT_EQ(points_of(leader.get()), (std::vector<double>{0, 0, 5, 5}));
  ASSERT_EQ(back->RemoveLeader(1), S_OK);
  EXPECT_EQ(back->GetNbLeader(count), S_OK);
  EXPECT_EQ(count, 0);
  // With no leader left, number 1 is refused as out of range, not with the E_FAIL of a leader
  // without length.
  EXPECT_EQ(back->GetLeader(1, leader), E_INVALIDARG);
}

}  // namespace
