// The annotated part of the CATIA V5 layer's tests (caa_annotation_fixture.h).
#include "tests/support/caa/caa_annotation_fixture.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

IID iid_of(const char* text) {
  IID iid{};
  caa_iid_of_text(text, iid);
  return iid;
}

// count is the number of characters without the closing zero. The new primitive goes to the
// caller, who hands it to AddGP and does not destroy it.
CAT2DGeometricTextGP* geometric_text(const wchar_t* text, int count, float x, float y, float height) {
  CAT2DGeomTextAttributes attributes;
  attributes.anchor_x = x;
  attributes.anchor_y = y;
  attributes.height = height;
  return new CAT2DGeometricTextGP(text, count, CATFont::Find("SSS1.font"), attributes);
}

// A bag (placed when a matrix is given) holding a 2D-to-3D representation
// of the plane's matrix, which holds the 2D representation.
CAT3DBagRep* placed(CAT3DBagRep* top, const CAT4x4Matrix& plane_matrix, CAT2DRep* flat) {
  // Takes over both top and flat. Each child is destroyed from the maker's side right after
  // AddChild, so the caller goes on with the returned top alone and must not touch flat again.
  auto* plane = new CAT2DTo3DRep(plane_matrix);
  plane->AddChild(*flat);
  flat->Destroy();
  top->AddChild(*plane);
  plane->Destroy();
  return top;
}

CAT3DBagRep* note_tree() {
  const CATGraphicAttributeSet plain;
  auto* custom = new CAT2DCustomRep;
  // Five points as x, y pairs; the last repeats the first to close a frame 30 wide and 8 high.
  const float frame[] = {0, 0, 30, 0, 30, 8, 0, 8, 0, 0};
  custom->AddGP(new CAT2DLineGP(frame, 5, 0), CATGraphicAttributeSet(0xFF040420u, 0x00FF00FFu));
  custom->AddGP(new CAT2DArrowSymbolGP(CATMathPoint2Df(-10, -5), CATMathVector2Df(-1, -0.5f), 3, 0.35f, 6, 1), plain);
  const wchar_t text[] = L"NOTE A";
  custom->AddGP(geometric_text(text, 6, 2, 2, 3.5f), plain);
  // The flat content is shifted by (2, 3) in its plane and the top bag by (10, 20, 30) in space.
  // With a shift at both levels, a reader that drops either matrix puts the note in the wrong
  // place.
  auto* bag2d = new CAT2DBagRep(CAT3x3Matrix(CATMathVector2Df(1, 0), CATMathVector2Df(0, 1), CATMathPoint2Df(2, 3)));
  bag2d->AddChild(*custom);
  custom->Destroy();
  auto* top = new CAT3DBagRep(CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1),
                                           CATMathPoint(10, 20, 30)));
  return placed(top, CAT4x4Matrix(), bag2d);
}

CAT3DBagRep* flatness_tree() {
  const CATGraphicAttributeSet plain;
  auto* custom = new CAT2DCustomRep;
  custom->AddGP(new CAT2DRectangleGP(CATMathPoint2Df(0, 0), CATMathPoint2Df(24, 6), 0), plain);
  custom->AddGP(new CAT2DSymbolGP(CATMathPoint2Df(3, 3), 9, 2.5f), plain);
  custom->AddGP(new CAT2DAnnotationTextGP(CATMathPoint2Df(8, 1.5f), CATUnicodeString::from_utf8("0.05"), 1, 3), plain);
  // Starts right of the 24 wide rectangle and sweeps half a turn, so the tree holds an arc that is
  // not a full circle.
  custom->AddGP(new CAT2DArcCircleGP(CATMathPoint2Df(26, 3), 2, 0, 3.14159265f), plain);
  auto* bag2d = new CAT2DBagRep;
  bag2d->AddChild(*custom);
  custom->Destroy();
  // The plane stands upright: its second axis runs along z and its normal along -y. The plane
  // point (3, 3) comes to (3, 0, 13), so swapped axes show at once.
  return placed(new CAT3DBagRep,
                CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 0, 1), CATMathVector(0, -1, 0),
                             CATMathPoint(0, 0, 10)),
                bag2d);
}

CAT3DBagRep* datum_tree() {
  const CATGraphicAttributeSet plain;
  auto* custom = new CAT2DCustomRep;
  const float corners[] = {0, 0, 4, 0, 2, 3};
  // The indices count from 1: 1, 2, 3 name the three corners, in a single facet of three.
  const int types[] = {4}, counts[] = {3}, indices[] = {1, 2, 3};
  custom->AddGP(new CAT2DPolygonGP(corners, 3, 1, 1, types, counts, indices), plain);
  custom->AddGP(new CAT2DArcEllipseGP(CATMathPoint2Df(2, 8), 3, 2, 0, 6.2831853f, 0, 0), plain);
  const wchar_t letter[] = L"A";
  custom->AddGP(geometric_text(letter, 1, 1, 7, 3), plain);
  // The rep hangs straight under the plane here, without the 2D bag that note_tree and
  // flatness_tree put between.
  return placed(new CAT3DBagRep, CAT4x4Matrix(), custom);
}

// A new annotation of the set, showing the fixture's tree for its name
// when it has one.
HRESULT add(CATITPSSet& set, const char* type, const char* name, const IID& super_type, const IID& kind) {
  CATVar<CATITPS> annotation;
  if (const HRESULT rc = set.CreateTPS(type, CATUnicodeString::from_utf8(name), super_type, kind, annotation); FAILED(rc))
    return rc;
  CAT3DBagRep* tree = caa_annotation_tree(name);
  if (!tree) return S_OK;
  // The annotation is asked for its visual interface; one that lacks it makes the build fail with
  // E_NOINTERFACE.
  CATVar<CATI3DGeoVisu> visu(annotation);
  const HRESULT rc = visu ? visu->SetRep(*tree) : E_NOINTERFACE;
  // Runs whether or not SetRep worked, so the local hold on the tree is given up on both paths.
  tree->Destroy();
  return rc;
}

}  // namespace

IID Caa_annotation_kinds::non_semantic() { return iid_of("{F4A2D395-3DDC-11D3-A929-006094B99C4B}"); }
IID Caa_annotation_kinds::text() { return iid_of("{F4A2D394-3DDC-11D3-A929-006094B99C4B}"); }
IID Caa_annotation_kinds::form() { return iid_of("{75A60F7A-4006-11D3-A92C-006094B99C4B}"); }
IID Caa_annotation_kinds::flatness() { return iid_of("{75A60F82-4006-11D3-A92C-006094B99C4B}"); }
IID Caa_annotation_kinds::datum() { return iid_of("{75A60F7F-4006-11D3-A92C-006094B99C4B}"); }
IID Caa_annotation_kinds::simple_datum() { return iid_of("{75A60F95-4006-11D3-A92C-006094B99C4B}"); }

// Builds a new tree at each call, which the caller must destroy. Null means a name without a tree,
// such as Text.2, and add then leaves the annotation without a representation.
CAT3DBagRep* caa_annotation_tree(const std::string& name) {
  if (name == "Text.1") return note_tree();
  if (name == "Flatness.1") return flatness_tree();
  if (name == "Datum.1") return datum_tree();
  return nullptr;
}

HRESULT caa_build_annotation_part(const std::string& file) {
  using K = Caa_annotation_kinds;
  CATDocument* document = nullptr;
  if (const HRESULT rc = CATDocumentServices::New("Part", document); FAILED(rc)) return rc;
  HRESULT rc = S_OK;
  {
    // The handles live in this inner block so that they are gone before the document is saved and
    // released. Each step runs if the ones before it succeeded, so first and second are used once
    // CreateSet has worked, and a failure still reaches Release.
    CATVar<CATITPSDocument> annotations{CATBaseUnknown_var(document)};
    CATVar<CATITPSSet> first, second;
    if (!annotations) rc = E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = annotations->CreateSet(CATUnicodeString::from_utf8("Annotation Set.1"), first);
    if (SUCCEEDED(rc)) rc = annotations->CreateSet(CATUnicodeString::from_utf8("Annotation Set.2"), second);
    if (SUCCEEDED(rc)) rc = add(*first.get(), "CATTPSText", "Text.1", K::non_semantic(), K::text());
    if (SUCCEEDED(rc)) rc = add(*first.get(), "CATTPSFlatness", "Flatness.1", K::form(), K::flatness());
    if (SUCCEEDED(rc)) rc = add(*second.get(), "CATTPSDatumSimple", "Datum.1", K::datum(), K::simple_datum());
    if (SUCCEEDED(rc)) rc = add(*second.get(), "CATTPSText", "Text.2", K::non_semantic(), K::text());
    CATListValCATBaseUnknown_var listed;
    if (SUCCEEDED(rc)) rc = second->GetTPSs(listed);
    // The list counts from 1, so this hides its last entry: Text.2, if the set lists in order of
    // creation. Another size means that the set did not take both annotations.
    if (SUCCEEDED(rc)) rc = listed.Size() == 2 ? caa_hide_feature(listed[2]) : E_FAIL;
  }
  // Saving comes after the hiding, so that the hidden state is in the file; after a failure
  // nothing is saved.
  if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file));
  document->Release();
  return rc;
}

// ---------------------------------------------------------------- the stroked part

namespace {

// The primitives keep the order of the list and share one plain attribute set. An empty list gives
// an empty rep, which the frames below use to hold a place in their bag.
CAT2DCustomRep* custom_of(std::initializer_list<CATGraphicPrimitive*> primitives) {
  const CATGraphicAttributeSet plain;
  auto* custom = new CAT2DCustomRep;
  for (CATGraphicPrimitive* gp : primitives) custom->AddGP(gp, plain);
  return custom;
}

CAT2DLineGP* line_of(std::initializer_list<float> points) {
  // The numbers are x, y pairs, so their count must be even: {0, 0, 0, 10} makes two points.
  const std::vector<float> p(points);
  return new CAT2DLineGP(p.data(), static_cast<int>(p.size() / 2), 1);
}

// A 2D bag of the matrix holding the representations.
CAT2DBagRep* bag_of(const CAT3x3Matrix& matrix, std::initializer_list<CAT2DRep*> children) {
  // The children keep the order of the list and are taken over: each is destroyed here after
  // AddChild, so callers pass new ones and forget them.
  auto* bag = new CAT2DBagRep(matrix);
  for (CAT2DRep* child : children) {
    bag->AddChild(*child);
    child->Destroy();
  }
  return bag;
}

// Moves the content by (x, y, z) without turning it; a turn comes from the 2D bag passed as flat.
CAT3DBagRep* placed_at(double x, double y, double z, CAT2DRep* flat) {
  return placed(new CAT3DBagRep(CAT4x4Matrix(CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1),
                                             CATMathPoint(x, y, z))),
                CAT4x4Matrix(), flat);
}

// The arguments are the images of the two axes. (-1, 0, 0, -1) is a half turn; (0, -1, 1, 0) is a
// quarter turn clockwise that takes (10, 0) to (0, -10).
CAT3x3Matrix turned(float ux, float uy, float vx, float vy) {
  return CAT3x3Matrix(CATMathVector2Df(ux, uy), CATMathVector2Df(vx, vy), CATMathPoint2Df(0, 0));
}

CAT3DBagRep* linear_tree() {
  // The order matters, as the roles noted below go by place: with seven primitives N - 4 is 3, the
  // leader. One more primitive at the end would move that place to another line. The two ellipses
  // differ in sweep, a full turn and a half turn.
  CAT2DCustomRep* lines = custom_of({
      line_of({0, 0, 0, 10}),                   // extension
      line_of({20, 0, 20, 10}),                 // extension
      line_of({0, 8, 2, 9, 2, 7}),              // a symbol's three points
      line_of({10, 8, 10, 14}),                 // leader (index N - 4)
      line_of({0, 8, 5, 8, 5, 8, 20, 8}),       // a repeated point
      new CAT2DArcEllipseGP(CATMathPoint2Df(10, 20), 4, 2, 0, 6.2831853f, 0, 0),
      new CAT2DArcEllipseGP(CATMathPoint2Df(10, 30), 4, 2, 0, 3.1415927f, 0, 0),
  });
  const float corners[] = {0, 0, 2, 1, 0, 2};
  const int types[] = {4}, counts[] = {3}, indices[] = {1, 2, 3};
  // The filled triangle has a rep of its own, which keeps it out of the count of the lines above.
  CAT2DCustomRep* fill = custom_of({new CAT2DPolygonGP(corners, 3, 1, 1, types, counts, indices)});
  return placed_at(0, 0, 5, bag_of(CAT3x3Matrix(), {lines, fill}));
}

// Measures the text up to its closing zero, so that callers give no count. The height is 3 for all
// texts made here.
CAT2DGeometricTextGP* frame_text(const wchar_t* text, float x, float y) {
  return geometric_text(text, static_cast<int>(std::wcslen(text)), x, y, 3);
}

CAT3DBagRep* position_tree() {
  // Two uprights at x = 0 and 10 and three levels at y = 0, 6 and 12 make a frame of two rows,
  // each 6 high.
  CAT2DCustomRep* cells = custom_of({line_of({0, 0, 0, 12}), line_of({10, 0, 10, 12}), line_of({0, 0, 30, 0}),
                                     line_of({0, 6, 30, 6}), line_of({0, 12, 30, 12})});
  // The leader's last point and the arrow share this tip, and the arrow's direction (1, -0.4) is
  // that of the leader from (20, 3) to (40, -5), which is (20, -8). Change them together.
  const float tip[] = {40, -5};
  CAT2DCustomRep* below = custom_of({frame_text(L"TYP", 1, -4), line_of({5, 3, 8, 3}), line_of({20, 3, 40, -5}),
                                     new CAT2DArrowSymbolGP(CATMathPoint2Df(tip[0], tip[1]), CATMathVector2Df(1, -0.4f),
                                                            2, 0.35f, 17, 0)});
  // The place in the bag and the height both tell a text's role: y = 13 is above the frame, 7 in
  // the upper row, 1 in the lower and -4 below. The texts agree with what give_stroked_values sets
  // for Position.1, where A is the one reference left to show.
  CAT2DBagRep* frame = bag_of(CAT3x3Matrix(), {custom_of({}), cells, custom_of({}), custom_of({frame_text(L"2X", 1, 13)}),
                                               custom_of({frame_text(L"A", 22, 7)}),
                                               custom_of({frame_text(L"0.1", 12, 7)}),
                                               custom_of({frame_text(L"0.05", 12, 1)}), below});
  return placed_at(100, 50, 0, frame);
}

CAT3DBagRep* roughness_tree() {
  const float wave[] = {0, 0, 6, 0, 6, 1, 0, 1};
  CAT2DCustomRep* custom = custom_of({new CAT2DPolygonGP(wave, 4, 0),
                                      new CAT2DSymbolGP(CATMathPoint2Df(3, 0.5f), 31, 1)});
  // The half turn takes the corner (6, 1) to (-6, -1), so the shape lies on the negative side of
  // both axes.
  return placed_at(0, 0, 0, bag_of(turned(-1, 0, 0, -1), {custom}));
}

CAT3DBagRep* noa_tree(bool half_turn) {
  // One tree for each kind of turn: the rectangle with the half turn, and the line with the
  // quarter turn, where it ends at (0, -10).
  CAT2DCustomRep* custom =
      half_turn ? custom_of({new CAT2DRectangleGP(CATMathPoint2Df(0, 0), CATMathPoint2Df(20, 5), 0)})
                : custom_of({line_of({0, 0, 10, 0})});
  return placed_at(0, 0, 0, bag_of(half_turn ? turned(-1, 0, 0, -1) : turned(0, -1, 1, 0), {custom}));
}

// Every arrow and symbol type (0 .. 34 and 40; the layer refuses a type
// below 0) in a row along x, then
// a symbol font's text of two characters and the same text in the plain
// font, each in a rep of its own followed by a circle.
CAT3DBagRep* symbols_tree() {
  auto* arrows = new CAT2DCustomRep;
  const CATGraphicAttributeSet plain;
  std::vector<int> types;
  for (int type = 0; type <= 34; ++type) types.push_back(type);
  types.push_back(40);
  float x = 0;
  // The 36 arrows stand 5 apart by their place in the list, not by their type: type 34 is at x =
  // 170 and type 40 at 175.
  for (int type : types) {
    arrows->AddGP(new CAT2DArrowSymbolGP(CATMathPoint2Df(x, 0), CATMathVector2Df(1, 0), 2, 0.35f, type, 0), plain);
    x += 5;
  }
  // Differs from geometric_text in that the font is chosen by the caller, which lets the same two
  // characters be made in two fonts.
  const auto font_text = [](const char* font) {
    CAT2DGeomTextAttributes attributes;
    attributes.anchor_x = 10;
    attributes.anchor_y = -20;
    attributes.height = 3;
    return new CAT2DGeometricTextGP(L"\x00D8\x00D8", 2, CATFont::Find(font), attributes);
  };
  // The letter before the text and the circle after it show whether a reader keeps its place
  // around the symbol font's characters.
  CAT2DCustomRep* symbol_font = custom_of({geometric_text(L"A", 1, 0, -20, 3), font_text("SYM1.font"),
                                           new CAT2DArcCircleGP(CATMathPoint2Df(0, -20), 1, 0, 1)});
  CAT2DCustomRep* plain_font = custom_of({geometric_text(L"A", 1, 0, -40, 3), font_text("SSS1.font"),
                                          new CAT2DArcCircleGP(CATMathPoint2Df(0, -40), 1, 0, 1)});
  return placed_at(0, 0, 20, bag_of(CAT3x3Matrix(), {arrows, symbol_font, plain_font}));
}

// A frame of one row whose text above it runs over three lines.
CAT3DBagRep* three_line_tree() {
  // Uprights at x = 0, 10 and 20 between y = 0 and 6 make the single row.
  CAT2DCustomRep* cells = custom_of({line_of({0, 0, 0, 6}), line_of({10, 0, 10, 6}), line_of({0, 0, 30, 0}),
                                     line_of({0, 6, 30, 6}), line_of({20, 0, 20, 6})});
  // The bag has the order of position_tree without a second row. The three lines above the frame
  // are texts of one rep at y = 15, 11 and 7, and match the text with line breaks that
  // give_stroked_values sets for Position.2.
  CAT2DBagRep* frame =
      bag_of(CAT3x3Matrix(), {custom_of({}), cells, custom_of({}),
                              custom_of({frame_text(L"4X", 1, 15), frame_text(L"TYP", 1, 11), frame_text(L"ALL", 1, 7)}),
                              custom_of({frame_text(L"A", 22, 1)}), custom_of({frame_text(L"0.2", 12, 1)})});
  return placed_at(0, 100, 0, frame);
}

// Roughness fields 1 .. 4 and the perpendicular sign, each text a rep of
// its own after three empty ones.
CAT3DBagRep* fields_tree() {
  // The first four texts are the first four fields that give_stroked_values sets for Roughness.2;
  // change them together.
  const wchar_t* texts[] = {L"Ra 3.2", L"Rz 6.3", L"1.6", L"M", L"\x22A5"};
  // The empty reps take the places 0 to 2, so the texts come at 3 to 7. They all stand at the same
  // point, which leaves the place in the bag to tell them apart.
  CAT2DBagRep* bag = bag_of(CAT3x3Matrix(), {custom_of({}), custom_of({}), custom_of({})});
  for (const wchar_t* text : texts) {
    CAT2DCustomRep* rep = custom_of({frame_text(text, 0, 0)});
    bag->AddChild(*rep);
    rep->Destroy();
  }
  return placed_at(50, 0, 0, bag);
}

HRESULT hang(const CATBaseUnknown_var& annotation, const std::string& name) {
  CAT3DBagRep* tree = caa_stroked_tree(name);
  // Two names are known to go without a tree. Any other name without one fails, so a row added to
  // the table but not to caa_stroked_tree stops the build.
  if (!tree) return name == "Coordinate.2" || name == "Coordinate.3" ? S_OK : E_FAIL;
  CATVar<CATI3DGeoVisu> visu(annotation);
  const HRESULT rc = visu ? visu->SetRep(*tree) : E_NOINTERFACE;
  tree->Destroy();
  return rc;
}

// An integer or text attribute of the feature set in place.
HRESULT set_attribute(const CATBaseUnknown_var& feature, const char* name, int integer, const char* text) {
  CATVar<CATISpecAttrAccess> access(feature);
  CATISpecAttrKey key;
  if (!access || FAILED(access->GetAttrKey(CATUnicodeString::from_utf8(name), key))) return E_FAIL;
  // A text that is not null wins and integer is then ignored; "" is such a text and writes an
  // empty string. With a null text the integer is written.
  return text ? access->SetString(key, CATUnicodeString::from_utf8(text)) : access->SetInteger(key, integer);
}

// Chooses the values by name. The NOA branch at the end has no test of its own, so a new
// annotation needs its branch before it or it is treated as a NOA.
HRESULT give_stroked_values(const std::string& name, const CATBaseUnknown_var& made) {
  const auto u = [](const char* t) { return CATUnicodeString::from_utf8(t); };
  if (name == "Linear.1") {
    CATVar<CATIDrwDimDimension> dimension(made);
    HRESULT rc = dimension ? dimension->SetDimType(0) : E_NOINTERFACE;
    // 20 is also the distance between the extension lines that linear_tree draws at x = 0 and x =
    // 20.
    if (SUCCEEDED(rc)) rc = dimension->SetValue(20);
    return rc;
  }
  if (name == "Position.1") {
    CATVar<CATIDrwGDT> frame(made);
    CATVar<CATIDftGDT> texts(made);
    if (!frame || !texts) return E_NOINTERFACE;
    // The row goes from AddRow to the AddReference calls after it, so the references must be added
    // before the next AddRow.
    int row = 0;
    HRESULT rc = frame->AddRow(11, 0, u("0.1"), 0, row);
    if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("A"), 0);
    if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("B"), 0);
    // The second box left empty, the second row's count below 0.
    if (SUCCEEDED(rc)) rc = set_attribute(made, "TPSGdtRefText1_2", 0, "");
    if (SUCCEEDED(rc)) rc = frame->AddRow(11, 0, u("0.05"), 0, row);
    if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("C"), 0);
    // Written after the reference C was added, so the low count stands over a row that does hold a
    // reference.
    if (SUCCEEDED(rc)) rc = set_attribute(made, "TPSGdtRefs2", -1, nullptr);
    // The two texts are those that position_tree draws above and below the frame.
    if (SUCCEEDED(rc)) rc = texts->SetSubText(0, 0, u("2X"));
    if (SUCCEEDED(rc)) rc = texts->SetSubText(0, 1, u("TYP"));
    return rc;
  }
  if (name.rfind("Coordinate.", 0) == 0) {
    // Left without values as well as without a tree, so a reader meets a coordinate dimension with
    // nothing in it.
    if (name == "Coordinate.3") return S_OK;
    CATVar<CATIDrwCoordDimension> coordinates(made);
    CATVar<CATIDrwAnnotation> placed(made);
    // Coordinate.1 gets 0, 12.5, 3, 0 and an angle of 30. Coordinate.2 gets 1, 1, 2, 3 and no
    // angle.
    const bool flat = name == "Coordinate.1";
    HRESULT rc = coordinates && placed ? coordinates->SetCoordinates(flat ? 0 : 1, flat ? 12.5 : 1, flat ? 3 : 2, flat ? 0 : 3)
                                       : E_NOINTERFACE;
    if (SUCCEEDED(rc) && flat) rc = placed->SetAngle(30);
    return rc;
  }
  if (name == "Position.2") {
    CATVar<CATIDrwGDT> frame(made);
    CATVar<CATIDftGDT> texts(made);
    if (!frame || !texts) return E_NOINTERFACE;
    int row = 0;
    HRESULT rc = frame->AddRow(11, 0, u("0.2"), 0, row);
    if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("A"), 0);
    // One text with two line breaks, against three separate texts in three_line_tree.
    if (SUCCEEDED(rc)) rc = texts->SetSubText(0, 0, u("4X\nTYP\nALL"));
    return rc;
  }
  if (name == "Symbols.1") {
    // Centred, so a text's placement shows.
    CATVar<CATIDrwTextProperties> properties(made);
    return properties ? properties->SetJustification(2) : E_NOINTERFACE;
  }
  if (name == "Roughness.1" || name == "Roughness.2") {
    CATVar<CATITPSRoughness> roughness(made);
    const bool first = name == "Roughness.1";
    // The place in the array tells the field, so unused ones are passed as empty texts.
    // Roughness.1 fills the first, third and seventh, Roughness.2 the first four.
    const CATUnicodeString fields[7] = {u(first ? "Ra 1.6" : "Ra 3.2"), u(first ? "" : "Rz 6.3"),
                                        u(first ? "0.8" : "1.6"), u(first ? "" : "M"), u(""), u(""), u(first ? "L" : "")};
    return roughness ? roughness->SetRoughness(1, 0, fields) : E_NOINTERFACE;
  }
  CATVar<CATITPSNoa> noa(made);
  CATVar<CATITPSNoaRep> rep(made);
  HRESULT rc = noa && rep ? noa->SetNoa(u("NOA_Type_1"), u("Note object text"), u("Flag")) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = rep->SetRepType(1);
  // NOA.1's text is blue-green.
  CATVar<CATIDrwTextProperties> properties(made);
  // NOA.2 keeps the colour it was made with, so the pair covers a text with and without a set
  // colour.
  if (SUCCEEDED(rc) && name == "NOA.1") rc = properties ? properties->SetTextColor(0, 128, 255, 255) : E_NOINTERFACE;
  return rc;
}

}  // namespace

// Builds a new tree at each call, which the caller must destroy, as hang does after SetRep. A name
// that is not listed gives null.
CAT3DBagRep* caa_stroked_tree(const std::string& name) {
  if (name == "Linear.1") return linear_tree();
  if (name == "Position.1") return position_tree();
  if (name == "Roughness.1") return roughness_tree();
  if (name == "NOA.1") return noa_tree(true);
  if (name == "NOA.2") return noa_tree(false);
  if (name == "Symbols.1") return symbols_tree();
  if (name == "Position.2") return three_line_tree();
  if (name == "Roughness.2") return fields_tree();
  // The arrow sits at the start of the line and points along (-2, -1), away from the line's other
  // end at (10, 5).
  if (name == "Coordinate.1")
    return placed_at(0, 0, 0, bag_of(CAT3x3Matrix(), {custom_of({line_of({0, 0, 10, 5}),
                                                                 new CAT2DArrowSymbolGP(CATMathPoint2Df(0, 0),
                                                                                        CATMathVector2Df(-2, -1), 2,
                                                                                        0.35f, 17, 0)})}));
  return nullptr;
}

HRESULT caa_build_stroked_part(const std::string& file) {
  struct Row {
    const char* type;
    const char* name;
    // A code that caa_tps_kind looks up, apart from caa_tps_roughness, which the loop below
    // handles by itself.
    int kind;
  };
  // The names are the key to both give_stroked_values and caa_stroked_tree, so a new row needs its
  // values there and its tree too, or an exception in hang.
  static const Row rows[] = {{"CATTPSLinearDim", "Linear.1", 50},
                             {"CATTPSPosition", "Position.1", 30},
                             {"CATTPSRoughness", "Roughness.1", caa_tps_roughness},
                             {"CATTPSNoa", "NOA.1", 80},
                             {"CATTPSNoa", "NOA.2", 80},
                             {"CATTPSCoordDim", "Coordinate.1", 76},
                             {"CATTPSCoordDim", "Coordinate.2", 76},
                             {"CATTPSCoordDim", "Coordinate.3", 76},
                             {"CATTPSText", "Symbols.1", 70},
                             {"CATTPSPosition", "Position.2", 30},
                             {"CATTPSRoughness", "Roughness.2", caa_tps_roughness}};
  CATDocument* document = nullptr;
  if (const HRESULT rc = CATDocumentServices::New("Part", document); FAILED(rc)) return rc;
  HRESULT rc = S_OK;
  {
    // As in caa_build_annotation_part, the handles end with this block, before the document is
    // saved and released.
    CATVar<CATITPSDocument> annotations{CATBaseUnknown_var(document)};
    CATVar<CATITPSSet> set;
    if (!annotations) rc = E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = annotations->CreateSet(CATUnicodeString::from_utf8("Annotation Set.1"), set);
    for (const Row& row : rows) {
      // The first failure ends the table; the save is then skipped, but the document is still
      // released.
      if (FAILED(rc)) break;
      IID super_type{}, type{};
      // Roughness takes its type from a named IID and its super type from entry 7. The other rows
      // get both from the kind table, the super type through the kind's super_code.
      if (row.kind == caa_tps_roughness) {
        super_type = caa_tps_kind(7)->identifier;
        type = IID_CATTPSRoughness;
      } else {
        // The entry is used at once, so each code in rows must be one that the table holds.
        const Caa_tps_kind* kind = caa_tps_kind(row.kind);
        super_type = caa_tps_kind(kind->super_code)->identifier;
        type = kind->identifier;
      }
      CATVar<CATITPS> made;
      rc = set->CreateTPS(row.type, CATUnicodeString::from_utf8(row.name), super_type, type, made);
      // The values are set first and the tree is hung on afterwards, and a failure in the values
      // leaves the annotation without a tree.
      if (SUCCEEDED(rc)) rc = give_stroked_values(row.name, CATBaseUnknown_var(made.get()));
      if (SUCCEEDED(rc)) rc = hang(CATBaseUnknown_var(made.get()), row.name);
    }
  }
  if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file));
  document->Release();
  return rc;
}
