// The part of every kind of 3D annotation (caa_pmi_fixture.h).
#include "tests/support/caa/caa_pmi_fixture.h"

#include <map>

#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/support/caa/caa_annotation_fixture.h"
#include "tests/support/caa/caa_capture_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

const char* const first_set = "Annotation Set.1";
const char* const second_set = "Annotation Set.2";

CATUnicodeString u(const char* text) { return CATUnicodeString::from_utf8(text); }

// The identifiers of a kind: its super type's and its own.
void identifiers_of(int code, IID& super_type, IID& type) {
  if (code == caa_tps_roughness) {
    super_type = caa_tps_kind(7)->identifier;
    type = IID_CATTPSRoughness;
    return;
  }
  const Caa_tps_kind* kind = caa_tps_kind(code);
  super_type = caa_tps_kind(kind->super_code)->identifier;
  type = kind->identifier;
}

struct Built {
  CATDocument* document = nullptr;
  CATVar<CATITPSSet> first, second;
  CATVar<CATITPSView> front, section;
};

// The ditto a note object of kind 2 shows: a view with two texts (the
// second wrapped) and an area fill, placed associatively.
HRESULT give_detail(const CATBaseUnknown_var& made) {
  CATVar<CATITPSNoaDetail> detail(made);
  if (!detail) return E_NOINTERFACE;
  const double axis[6] = {1, 0, 0, 1, 5, 5};
  CATBaseUnknown_var ditto, view_handle, text, fill;
  HRESULT rc = detail->CreateDitto(axis, ditto);
  if (SUCCEEDED(rc)) rc = detail->SetAssociativity(TRUE_CAA);
  if (SUCCEEDED(rc)) rc = CATVar<CATIDftDitto>(ditto)->GetView(view_handle);
  CATVar<CATIDftView> view(view_handle);
  if (SUCCEEDED(rc) && !view) rc = E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = view->AddText(u("DETAIL A"), 2, 3, 0, 0, 0, text);
  if (SUCCEEDED(rc)) rc = view->AddText(u("SCALE 2:1 SEE NOTE"), 2, -3, 0, 1, 30, text);
  CATVar<CATIDrwTextProperties> properties(text);
  if (SUCCEEDED(rc)) rc = properties ? properties->SetFontSize(2.5) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = view->AddAreaFill(0, fill);
  return rc;
}

// The kind's own values of the annotation of that name.
HRESULT give_values(const std::string& name, const CATBaseUnknown_var& made) {
  HRESULT rc = S_OK;
  if (name == "Datum Target.2") {
    CATVar<CATIDrwDatumTarget> target(made);
    rc = target ? target->SetTexts(1, u("10"), u("A1")) : E_NOINTERFACE;
  } else if (name == "Datum.2") {
    CATVar<CATIDrwDatumFeature> datum(made);
    rc = datum ? datum->SetLabel(u("B")) : E_NOINTERFACE;
  } else if (name == "Coordinate Dimension.1" || name == "Coordinate Dimension.2") {
    CATVar<CATIDrwCoordDimension> coordinates(made);
    const bool three = name == "Coordinate Dimension.2";
    rc = coordinates ? coordinates->SetCoordinates(three ? 1 : 0, 10, 5, three ? 2.5 : 0) : E_NOINTERFACE;
  } else if (name.rfind("NOA.", 0) == 0) {
    const int kind = name[4] - '0';
    CATVar<CATITPSNoa> noa(made);
    CATVar<CATITPSNoaRep> rep(made);
    rc = noa && rep ? noa->SetNoa(u("NOA_Type_") + u(std::to_string(kind).c_str()), u("Note object text"),
                                  u("Flag"))
                    : E_NOINTERFACE;
    if (SUCCEEDED(rc) && kind == 1) rc = noa->AddURL(u("http://example.com/noa/1"));
    if (SUCCEEDED(rc) && kind == 1) rc = noa->AddURL(u("file:///parts/noa.txt"));
    if (SUCCEEDED(rc)) rc = rep->SetRepType(kind);
    if (SUCCEEDED(rc) && kind == 2) rc = give_detail(made);
  } else if (name == "Weld.1") {
    CATVar<CATITPSWeld> weld(made);
    rc = weld ? weld->SetWeldType(3) : E_NOINTERFACE;
    CAT3DBagRep* tree = SUCCEEDED(rc) ? caa_annotation_tree("Flatness.1") : nullptr;
    CATVar<CATI3DGeoVisu> visu(made);
    if (tree) rc = visu ? visu->SetRep(*tree) : E_NOINTERFACE;
    if (tree) tree->Destroy();
  } else if (name == "Position.1") {
    CATVar<CATITPS> tps(made);
    IID frame{};
    caa_iid_of_text("{08395653-4DBA-11D5-84FD-0002B3061190}", frame);
    rc = tps ? tps->AddSemanticIID(frame) : E_NOINTERFACE;
  } else if (name == "Flag Note.1") {
    CATVar<CATITPSFlagNote> note(made);
    rc = note ? note->SetText(u("FN1")) : E_NOINTERFACE;
  } else if (name == "Roughness.1") {
    CATVar<CATITPSRoughness> roughness(made);
    const CATUnicodeString fields[7] = {u("Ra 1.6"), u(""), u("0.8"), u(""), u(""), u(""), u("L")};
    rc = roughness ? roughness->SetRoughness(1, 0, fields) : E_NOINTERFACE;
  }
  return rc;
}

// A dimension's values: its type and value, the value's texts, format,
// tolerance, dual value and fake texts.
HRESULT give_dimension(const std::string& name, const CATBaseUnknown_var& made) {
  CATVar<CATIDrwDimDimension> dimension(made);
  if (!dimension) return E_NOINTERFACE;
  const bool linear = name == "Linear Dimension.1", angular = name == "Angular Dimension.1";
  HRESULT rc = dimension->SetDimType(linear ? 0 : angular ? 4 : 9);
  if (SUCCEEDED(rc)) rc = dimension->SetValue(linear ? 20 : angular ? 45 : 12);
  CATBaseUnknown_var handle;
  if (SUCCEEDED(rc)) rc = dimension->GetValue(handle);
  CATVar<CATIDrwDimValue> value(handle);
  if (SUCCEEDED(rc) && !value) rc = E_NOINTERFACE;
  const CATUnicodeString none[4], no_symbols[2];
  const CATUnicodeString diameter_texts[4] = {u(""), u(""), u("THRU"), u("")};
  const CATUnicodeString diameter_symbols[2] = {u("Ø"), u("")};
  if (SUCCEEDED(rc)) rc = value->SetFormat(0, angular ? 1 : 0.01, 0, angular ? 10 : 0);
  if (SUCCEEDED(rc))
    rc = name == "Linear Dimension.2" ? value->SetTexts(0, diameter_texts, diameter_symbols)
                                      : value->SetTexts(0, none, no_symbols);
  if (SUCCEEDED(rc) && linear) rc = value->SetTolerance(0, 1, 0, 0.1, -0.1, u("±0.1"));
  if (SUCCEEDED(rc) && linear) rc = value->SetDualDisplayed(1);
  if (SUCCEEDED(rc) && linear) rc = value->SetFormat(1, 0.001, 0, 1);
  if (SUCCEEDED(rc) && linear) rc = value->SetTolerance(1, 1, 0, 0.004, -0.004, u("±0.004"));
  if (SUCCEEDED(rc) && linear) {
    const CATUnicodeString dual_texts[4] = {u("["), u("]"), u(""), u("")};
    rc = value->SetTexts(1, dual_texts, no_symbols);
  }
  if (SUCCEEDED(rc) && name == "Linear Dimension.2") rc = value->SetTolerance(0, 2, 0, 0, 0, u("H7/g6"), u("H7"), u("g6"));
  if (SUCCEEDED(rc) && angular) rc = value->SetFake(2, u("45° REF"), u(""));
  const double position[2] = {5, 12};
  if (SUCCEEDED(rc)) rc = value->SetPlacing(0, 2, position, 0);
  if (SUCCEEDED(rc) && linear) {
    Caa_dim_line_values line;
    line.angle = 0.25;
    line.direction_kind = 1;
    line.points[0][0] = 0, line.points[1][0] = 20, line.points[2][0] = 10;
    for (auto& p : line.points) p[1] = 12, p[2] = 10;
    line.has_fourth = true;
    line.fourth[0] = 25, line.fourth[1] = 12, line.fourth[2] = 10;
    line.symbols[0] = 1, line.symbols[1] = 1;
    line.symbol_kind1 = 2, line.symbol_value1 = 3.5, line.symbol_kind2 = 2, line.symbol_value2 = 3.5;
    line.positioning = 12;
    line.representation = 1;
    line.has_end_point = true;
    line.end_point[0] = 20, line.end_point[1] = 12, line.end_point[2] = 10;
    Caa_ext_line_values extension;
    extension.kind = 1, extension.value = 0.5;
    extension.overrun[0] = extension.overrun[1] = 2;
    extension.gap[0] = extension.gap[1] = 1;
    extension.flags[0] = 1, extension.flags[1] = 0;
    extension.points[0][0] = 0, extension.points[1][0] = 20, extension.points[2][0] = 10;
    const double corners[8] = {0, 10, 20, 10, 20, 14, 0, 14};
    rc = caa_tps_set_limits(made, 20.1, 19.9);
    if (SUCCEEDED(rc)) rc = caa_tps_set_corners(made, corners);
    if (SUCCEEDED(rc)) rc = dimension->SetDimLine(line);
    if (SUCCEEDED(rc)) rc = dimension->SetExtLines(extension);
  }
  if (SUCCEEDED(rc) && linear) {
    CATVar<CATITPSPlacement> placement(made);
    CATVar<CATITPSParallelOnScreen> facing(made);
    rc = placement && facing ? placement->SetDrawableZ(0.5) : E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = facing->SetZoomable(TRUE_CAA);
  }
  return rc;
}

// The position frame of two rows on datum A, the datum and its target.
HRESULT give_frame(const std::map<std::string, CATBaseUnknown_var>& made) {
  CATVar<CATIDrwGDT> frame(made.at("Position.1"));
  CATVar<CATIDftGDT> texts(made.at("Position.1"));
  CATVar<CATITPSDatumSimple> datum(made.at("Datum.1"));
  CATVar<CATITPSDatumTarget> target(made.at("Datum Target.1"));
  if (!frame || !texts || !datum || !target) return E_NOINTERFACE;
  int row = 0;
  HRESULT rc = frame->AddRow(11, 0, u("0.1"), 13, row);
  if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("A"), 0);
  if (SUCCEEDED(rc)) rc = frame->AddRow(11, 0, u("0.05"), 0, row);
  if (SUCCEEDED(rc)) rc = frame->AddReference(row, u("A"), 13);
  if (SUCCEEDED(rc)) rc = texts->SetSubText(0, 0, u("2X"));
  if (SUCCEEDED(rc)) rc = texts->SetSubText(0, 1, u("TYP"));
  if (SUCCEEDED(rc)) rc = datum->SetLabel(u("A"));
  if (SUCCEEDED(rc)) rc = datum->AddToFrame(made.at("Position.1"));
  if (SUCCEEDED(rc)) rc = target->SetTarget(made.at("Datum.1"), 2, u("A1"), 10);
  return rc;
}

HRESULT add_annotations(Built& b) {
  // The texts first: the factory names them by their place.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(b.document)};
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  CATVar<CATIDescendants> descendants(part);
  CATListValCATBaseUnknown_var solids;
  if (!descendants || FAILED(descendants->GetAllChildren("Solid", solids)) || solids.Size() < 1) return E_FAIL;
  // The texts are on a vertex of the cube.
  CATVar<CATIMfGeometryAccess> access(solids[1]);
  CATListValCATBaseUnknown_var cells;
  if (!access || access->GetBReps(cells, 1) < 1) return E_FAIL;
  CATITPSFactoryElementary* factory = nullptr;
  if (const HRESULT rc = CATTPSInstantiateComponent(13, factory); FAILED(rc)) return rc;
  const CATMathPlane top(CATMathPoint(0, 0, 10), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  CATVar<CATITPSText> note, hidden;
  if (const HRESULT rc = factory->CreateText(cells[1], top, u("NOTE 1\nØ12 ±0.1"), note); FAILED(rc)) return rc;
  if (const HRESULT rc = factory->CreateText(cells[1], top, u("HIDDEN"), hidden); FAILED(rc)) return rc;
  CATVar<CATITPSParallelOnScreen> facing(CATBaseUnknown_var(note.get()));
  if (!facing || FAILED(facing->SetParallelOnScreen(TRUE_CAA))) return E_FAIL;
  // The note wraps at 40 mm; its "Ø" (character 8) is the diameter symbol.
  CATVar<CATIDrwText> wrapping(CATBaseUnknown_var(note.get()));
  CATVar<CATIDrwSubString> range(CATBaseUnknown_var(note.get()));
  CATVar<CATIDrwTextProperties> properties(CATBaseUnknown_var(note.get()));
  if (!wrapping || !range || !properties || FAILED(wrapping->SetWrapping(1, 40)) ||
      FAILED(range->SetSelection(8, 8, 0)) || FAILED(properties->SetSymbol(31)) || FAILED(range->Reset()))
    return E_FAIL;
  if (const HRESULT rc = caa_hide_feature(CATBaseUnknown_var(hidden.get())); FAILED(rc)) return rc;
  std::map<std::string, CATBaseUnknown_var> all;
  for (const Caa_pmi_annotation& a : caa_pmi_annotations()) {
    CATBaseUnknown_var made;
    if (a.name == "Text.1") made = CATBaseUnknown_var(note.get());
    if (a.name == "Text.2") made = CATBaseUnknown_var(hidden.get());
    if (!made) {
      IID super_type, type;
      identifiers_of(a.kind, super_type, type);
      CATITPSSet* set = a.set == first_set ? b.first.get() : b.second.get();
      CATVar<CATITPS> tps;
      if (const HRESULT rc = set->CreateTPS(a.type.c_str(), u(a.name.c_str()), super_type, type, tps); FAILED(rc))
        return rc;
      made = CATBaseUnknown_var(tps.get());
      if (const HRESULT rc = give_values(a.name, made); FAILED(rc)) return rc;
      if (a.kind == 50 || a.kind == 51)
        if (const HRESULT rc = give_dimension(a.name, made); FAILED(rc)) return rc;
    }
    all[a.name] = made;
    if (!a.view.empty()) {
      CATITPSView* view = a.view == "Front" ? b.front.get() : b.section.get();
      if (const HRESULT rc = view->AddTPS(made); FAILED(rc)) return rc;
    }
  }
  return give_frame(all);
}

HRESULT add_sets(Built& b) {
  CATVar<CATITPSDocument> annotations{CATBaseUnknown_var(b.document)};
  if (!annotations) return E_NOINTERFACE;
  HRESULT rc = annotations->CreateSet(u(first_set), b.first);
  if (SUCCEEDED(rc)) rc = annotations->CreateSet(u(second_set), b.second);
  if (FAILED(rc)) return rc;
  const CATMathPlane front(CATMathPoint(0, 0, 10), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  const CATMathPlane section(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 0, 1));
  rc = b.first->CreateView("CATTPSView", u("Front View.1"), 0, front, b.front);
  if (SUCCEEDED(rc)) rc = b.first->CreateView("CATTPSView", u("Section View.1"), 1, section, b.section);
  CATVar<CATIAlias> front_alias{CATBaseUnknown_var(b.front.get())}, section_alias{CATBaseUnknown_var(b.section.get())};
  if (SUCCEEDED(rc)) rc = front_alias && section_alias ? front_alias->SetAlias(u("Front")) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = section_alias->SetAlias(u("A-A"));
  if (SUCCEEDED(rc)) rc = b.front->SetDrwView(u("Front view"), u("Front"), 1);
  if (SUCCEEDED(rc)) rc = b.section->SetDrwView(u("Section view A-A"), u("A-A"), 4);
  if (SUCCEEDED(rc)) rc = caa_hide_feature(CATBaseUnknown_var(b.section.get()));
  CATVar<CATITPSSetActivation> switch_of{CATBaseUnknown_var(b.second.get())};
  CATVar<CATIProperty> property{CATBaseUnknown_var(b.second.get())};
  if (SUCCEEDED(rc)) rc = switch_of && property ? switch_of->SetSwitchedOn(FALSE_CAA) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) rc = property->SetValue("AssemblySet", CORBAAny(short{1}));
  return rc;
}

}  // namespace

const std::vector<Caa_pmi_annotation>& caa_pmi_annotations() {
  static const std::vector<Caa_pmi_annotation> all = {
      {first_set, "Text.1", "CATTPSText", 70, "Front", false},
      {first_set, "Text.2", "CATTPSText", 70, "", true},
      {first_set, "Linear Dimension.1", "CATTPSLinearDim", 50, "Front", false},
      {first_set, "Angular Dimension.1", "CATTPSAngularDim", 51, "Front", false},
      {first_set, "Linear Dimension.2", "CATTPSLinearDim", 50, "A-A", false},
      {first_set, "Position.1", "CATTPSPosition", 30, "Front", false},
      {first_set, "Datum.1", "CATTPSDatumSimple", 60, "Front", false},
      {first_set, "Datum Target.1", "CATTPSTarget", 61, "A-A", false},
      {first_set, "Flag Note.1", "CATTPSFlagNote", 71, "Front", false},
      {first_set, "Roughness.1", "CATTPSRoughness", caa_tps_roughness, "A-A", false},
      {first_set, "Coordinate Dimension.1", "CATTPSCoordDim", 76, "Front", false},
      {first_set, "Coordinate Dimension.2", "CATTPSCoordDim", 76, "Front", false},
      {first_set, "Datum Target.2", "CATTPSNonSemanticTarget", 74, "A-A", false},
      {first_set, "Datum.2", "CATTPSNonSemanticDatum", 75, "A-A", false},
      {first_set, "NOA.1", "CATTPSNoa", 80, "Front", false},
      {first_set, "NOA.2", "CATTPSNoa", 80, "Front", false},
      {first_set, "NOA.3", "CATTPSNoa", 80, "Front", false},
      {first_set, "Weld.1", "CATTPSWeld", 81, "A-A", false},
      {second_set, "Text.3", "CATTPSText", 70, "", false},
  };
  return all;
}

HRESULT caa_build_pmi_part(const std::string& file) {
  if (const HRESULT rc = caa_build_cube_part(file); FAILED(rc)) return rc;
  Built b;
  if (const HRESULT rc = CATDocumentServices::Open(u(file.c_str()), b.document, FALSE_CAA); FAILED(rc)) return rc;
  HRESULT rc = add_sets(b);
  if (SUCCEEDED(rc)) rc = add_annotations(b);
  if (SUCCEEDED(rc)) rc = caa_add_pmi_captures(*b.document);
  b.front = CATVar<CATITPSView>();
  b.section = CATVar<CATITPSView>();
  b.first = CATVar<CATITPSSet>();
  b.second = CATVar<CATITPSSet>();
  if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*b.document, u(file.c_str()));
  b.document->Release();
  return rc;
}
