#pragma once
// 3D annotations of the CATIA V5 layer's part documents: the annotation
// sets of a part and the annotations each set holds, with their names,
// type words and kinds (the kinds: caa_tps_kinds.h; views, placing and the
// sets' switches: caa_tps_views.h).
//
// A part document answers CATITPSDocument.  An annotation set is a feature
// of type word "CATTPSSet" under the part feature; the document's sets are
// those children of the part, in order.  An annotation is a feature made
// under its set with the host's type word of its kind (such as
// "CATTPSText"), and carries its kind as the host's two identifiers: its
// super type (such as the non-semantic kind) and its type (such as the
// text); a set's annotations are its children that carry them, in order
// (an annotation moved out of its set is listed by none).  Sets and
// annotations are spec objects: their names, aliases, types, fathers and
// visual properties are those of CATISpecObject, CATIAlias,
// CATIVisProperties ... (features/caa_spec.h), and they answer
// CATI3DGeoVisu (visualisation/caa_visu.h): an annotation shows the tree
// of representations hung on it (SetRep), a set the bag of its
// annotations' trees.
//
// The kinds are kept as one row per annotation:
//   <tag> annotation l1 <annotation feature> t:<super type identifier>
//         t:<type identifier>
// each identifier in its braced form with upper-case digits
// ("{F4A2D395-3DDC-11D3-A929-006094B99C4B}").  A load refuses a row that
// names no feature, a set, a view or a feature of a type word not of the
// host's annotations (not beginning "CATTPS"), an identifier of another
// form, two identifiers of no annotation kind (caa_tps_kind_of), a second
// row of one feature, and a feature holding the drafting data of another
// kind (caa_tps_drafting.h).

#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_string.h"

class CATITPSView;

// A success that tells the value is the standard one, not one set (as the
// host's text reads give it).
inline constexpr HRESULT CAA_S_STANDARD = 0x00040201;

// An annotation.
class CATITPS : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPS"; }
  // Its super type's and its type's identifiers: S_OK, or the handle's
  // failure (the identifier untouched).
  HRESULT GetSuperType(IID& super_type);
  HRESULT GetType(IID& type);
  // Its semantic identifiers: the super type's, the type's and those of
  // the semantic interfaces it was given, in order, in a new array of
  // `count` (the caller's, ended with delete[]): S_OK, or the handle's
  // failure (list null, count 0).
  HRESULT GetSemanticIIDs(IID*& list, int& count);
  // The layer's own: one more semantic identifier (S_FALSE when it has it
  // already); E_INVALIDARG for one all zero.
  HRESULT AddSemanticIID(const IID& iid);
};

// An annotation set (answered by a feature of type word "CATTPSSet").
class CATITPSSet : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSSet"; }
  // Its annotations in order, appended to the list (CATITPS each): S_OK,
  // or the handle's failure (the list untouched).
  HRESULT GetTPSs(CATListValCATBaseUnknown_var& annotations);
  // The layer's own (fixtures and writers): a new annotation last in the
  // set, of the type word, name and kind given: S_OK; E_INVALIDARG for a
  // type word not beginning "CATTPS", or a set's or a view's, an empty name
  // or identifiers of no annotation kind; CAA_E_LOCKED for a read-only
  // document.
  HRESULT CreateTPS(const char* type, const CATUnicodeString& name, const IID& super_type, const IID& type_id,
                    CATVar<CATITPS>& annotation);
  // Its annotation views in order, appended to the list (CATITPSView
  // each): S_OK, or the handle's failure.
  HRESULT GetViews(CATListValCATBaseUnknown_var& views);
  // The layer's own: a new view last in the set, of type word "CATTPSView"
  // or "CATTPSExtractionView", its name (also its alias), type (0 .. 2) and
  // plane: S_OK; E_INVALIDARG for another word, an empty name, another
  // type or a plane whose directions are not unit and square; CAA_E_LOCKED
  // for a read-only document.
  HRESULT CreateView(const char* type, const CATUnicodeString& name, int view_type, const CATMathPlane& plane,
                     CATVar<CATITPSView>& view);
  // The tolerancing standard the set follows: its parent standard (the
  // family, "ISO", "ASME" ...) and the standard's own name; "ISO" and
  // "ISO_3D" with CAA_S_STANDARD until set (caa_tps_views.cpp, kept as
  // "TPSParentStandard" and "TPSStandardName").  E_INVALIDARG for an empty
  // name; CAA_E_LOCKED for a read-only document.
  HRESULT GetParentStandard(CATUnicodeString& parent);
  HRESULT GetStandardName(CATUnicodeString& name);
  HRESULT SetStandard(const CATUnicodeString& parent, const CATUnicodeString& name);
};

// The annotation sets of a part document (answered by CATPart documents).
class CATITPSDocument : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSDocument"; }
  // The sets in order, appended to the list (CATITPSSet each): S_OK (none
  // for a part without a part feature), or the handle's failure.
  HRESULT GetSets(CATListValCATBaseUnknown_var& sets);
  // The layer's own: a new set of the name last under the part feature
  // (made when the part has none): S_OK; E_INVALIDARG for an empty name;
  // CAA_E_LOCKED for a read-only document.
  HRESULT CreateSet(const CATUnicodeString& name, CATVar<CATITPSSet>& set);
};

// An identifier in its braced form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// upper-case digits), and back (false for a text of another form).
std::string caa_iid_text(const IID& iid);
bool caa_iid_of_text(const std::string& text, IID& iid);
