#pragma once
// The feature tree of a part document of the CATIA V5 layer: its
// features (the part, bodies, geometrical sets, the geometry under them),
// each with a name, an alias, a type word, a father and ordered children,
// an active flag and an up-to-date flag, and its visual properties.
//
// A part document is its own feature container (CATIPrtContainer, also
// reached through CATInit::GetRootContainer): the part feature (type word
// "MechanicalPart", stored "Part"; bodies and geometrical sets under the
// super type "MechanicalRoot") is its root, made with a new part (with the reference planes
// and the main body: caa_construction.h), else the first time it is asked
// for.  A feature is
// made without a father (CATIPrtContainer::CreateFeature) and put under one
// with CATIDescendants::Append.
//
// Type words and their super types (IsSubTypeOf follows the chain):
//   Part -> MechanicalPart -> Feature
//   MechanicalTool (a body) -> MechanicalFeature -> Feature
//   HybridBody -> MechanicalTool;  GSMTool (a geometrical set) -> MechanicalFeature
//   CompParametersFeature (a composites parameters set) -> MechanicalRoot
//   Add, Remove, Intersect, Assemble -> BooleanOperation -> MechanicalFeature
//     (caa_boolean.h)
//   Solid -> GeometricalElement3D -> GeometricalElement -> Feature
//   GSMPoint, GSMLine, GSMPlane, GSMCurve, GSMSurface, GSMAssemble -> GSMGeom -> GeometricalElement
//   RefPlane (a reference plane) -> GSMPlane
//   GSMTranslate, GSMRotate, GSMSymmetry, GSMAxisToAxis -> GSMTransfo -> GSMGeom
//     (caa_gsm_transfo.h)
//   AxisSystem -> GeometricalElement
//   CATTPSSet (an annotation set) -> CATEarlySpecAttr -> Feature
//     (annotations/caa_tps.h)
// Any other type word is accepted, with super type "Feature".
//
// Visual properties are kept per property and geometry kind.  A feature's
// geometry kinds follow its type: the part, bodies and sets carry every
// kind; a solid and a surface kinds 0 (the whole), 1 (faces), 2 (edges),
// 3 (points); a plane 0 and 1; a curve or line 0, 2 and 4 (lines); a point
// 0 and 3; an axis system 0, 2 and 3.  Kind 5 is the assembly-level kind,
// carried only by the part, bodies and sets.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

class CATISpecObject;
using CATISpecObject_var = CATVar<CATISpecObject>;

class CATISpecObject : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISpecObject"; }
  // The internal name; empty for a dead handle.
  CATUnicodeString GetName();
  // E_INVALIDARG for an empty name.
  HRESULT SetName(const CATUnicodeString& name);
  // The alias when one is set, else the name.
  CATUnicodeString GetDisplayName();
  // The type word and its super type ("" above "Feature").
  CATUnicodeString GetType();
  CATUnicodeString GetSuperType();
  // 1 when the type word or one of its super types is that word.
  int IsSubTypeOf(const CATUnicodeString& type);
  // The father (a new reference), or null for a feature without one.
  CATISpecObject* GetFather();
  // The feature container of the feature's document (a new reference the
  // caller releases, answering CATIPrtContainer), or null for a dead
  // handle or a feature of a document that is no part.
  CATBaseUnknown* GetFeatContainer();
  // Brings the feature and everything under it up to date (a join sews
  // its elements: caa_gsm.h): 0, or -1 for a dead handle, a read-only
  // document or a join that fails (its CATError raised).
  int Update();
  // 1 when the feature is up to date (a change under it makes it stale).
  int IsUpToDate();

 private:
  int update_feature();
};

// Answered by every feature but one made to take no alias (holding an
// attribute "NoAlias", such as a capture made without one).
class CATIAlias : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAlias"; }
  // The alias, or the name when no alias is set.
  CATUnicodeString GetAlias();
  // An empty alias clears it (the name shows again).
  HRESULT SetAlias(const CATUnicodeString& alias);
};

// The children of a feature, in order.
class CATIDescendants : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDescendants"; }
  // Puts a feature without a father of the same document last under this
  // one: S_OK; CAA_E_FOREIGN for another document's, E_FAIL for one with a
  // father already or one that holds this feature, E_INVALIDARG for null.
  HRESULT Append(const CATISpecObject_var& child);
  // The same at a position (1 first; beyond the end appends).
  HRESULT AddChild(const CATISpecObject_var& child, int position);
  // Takes a direct child from under this one (it keeps its own children).
  HRESULT RemoveChild(const CATISpecObject_var& child);
  // Takes a direct child from under this one and erases it with every
  // feature under it and what each holds (results and their kernel bodies,
  // visual properties, parameters): S_OK; CAA_E_NOT_FOUND for no child of
  // this one, E_FAIL (nothing erased) while a feature outside it links to
  // one inside (erase that one first).
  HRESULT DeleteChild(const CATISpecObject_var& child);
  int GetNumberOfChildren();
  // The 1-based position of a direct child, or 0.
  int GetPosition(const CATISpecObject_var& child);
  // The direct children (or every descendant, depth first) whose type is
  // of that word (null or "" for every one), appended to the list.
  HRESULT GetDirectChildren(const char* type, CATListValCATBaseUnknown_var& list);
  HRESULT GetAllChildren(const char* type, CATListValCATBaseUnknown_var& list);
};

// The tree as a browser shows it.
class CATINavigateObject : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATINavigateObject"; }
  // A new list (the caller deletes it) of the children as spec objects, or
  // null for a dead handle: the knowledge parameters it publishes itself,
  // then the features under it (parameters are spec objects too: their name is their
  // display name, their type word "String", "Real", "Integer", "Boolean"
  // or the magnitude of a dimension, "LENGTH", "ANGLE", "MASS",
  // "LINEMASS", "DENSITY", their super type "Literal", their father the
  // publishing feature, their alias (CATIAlias::GetAlias) their name; they
  // have no children and take no alias of their own).
  CATListValCATBaseUnknown_var* GetChildren();
  // A new list of the texts shown for the node: its display name, then its
  // type word; null for a dead handle.
  CATListValCATUnicodeString* GetIdentificators();
};

// The active state of a feature.
class CATIMechanicalProperties : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMechanicalProperties"; }
  // 1 for an inactive feature, 0 for an active one, -1 for a dead handle.
  int IsInactive();
  HRESULT Activate();
  HRESULT InActivate();
};

// A path of objects from a root: the first element is the root.
class CATPathElement {
 public:
  CATPathElement() = default;
  explicit CATPathElement(CATBaseUnknown* root);
  // The path of a feature from its topmost father down to it: S_OK, or
  // the handle's failure (the path emptied).
  HRESULT SetFromRoot(CATBaseUnknown* object);
  void AddChildElement(CATBaseUnknown* object);
  int GetSize() const { return elements_.Size(); }
  // The element at the 0-based index (null outside the path).
  CATBaseUnknown* operator[](int index) const;
  // The last element, or null.
  CATBaseUnknown* CurrentElement() const;
  // Paths of the same objects in the same order are equal.
  bool operator==(const CATPathElement& other) const;
  bool operator!=(const CATPathElement& other) const { return !(*this == other); }

 private:
  CATListValCATBaseUnknown_var elements_;
};

// ---------------------------------------------------------------- visual properties

enum CATVisPropertyType {
  CATVPColor = 0,
  CATVPOpacity = 1,
  CATVPSymbol = 2,
  CATVPLineType = 3,
  CATVPWidth = 4,
  CATVPLayer = 5,
  CATVPPick = 6,
  CATVPShow = 7,
};

enum CATVisGeomType {
  CATVPGlobalType = 0,
  CATVPMesh = 1,
  CATVPEdge = 2,
  CATVPPoint = 3,
  CATVPLine = 4,
  CATVPAsm = 5,
};

// Show attributes: 1 and 3 hide.
enum CATShowAttribut { CATShowAttr = 0, CATNoShowAttr = 1, CATShowCurrent = 2, CATNoShowCurrent = 3 };

// The layer of an object on no layer.
constexpr unsigned int CATVisLayerNone = 1023;

// What a property query gives besides S_OK: a value the object does not
// hold itself, taken from a father or from the standard.
constexpr HRESULT CATVisInherited = 262659;

// A set of visual property values; a value not set reads E_FAIL.
class CATVisPropertiesValues {
 public:
  // Components 0..255 each (E_INVALIDARG otherwise).
  HRESULT SetColor(unsigned int red, unsigned int green, unsigned int blue);
  HRESULT GetColor(unsigned int& red, unsigned int& green, unsigned int& blue) const;
  // 0 (clear) .. 255 (opaque).
  HRESULT SetOpacity(unsigned int opacity);
  HRESULT GetOpacity(unsigned int& opacity) const;
  HRESULT SetShowAttr(CATShowAttribut show);
  HRESULT GetShowAttr(CATShowAttribut& show) const;
  // 0..1023 (1023: none).
  HRESULT SetLayer(unsigned int layer);
  HRESULT GetLayer(unsigned int& layer) const;
  // 1..8.
  HRESULT SetLineType(unsigned int type);
  HRESULT GetLineType(unsigned int& type) const;
  // 1..55.
  HRESULT SetWidth(unsigned int width);
  HRESULT GetWidth(unsigned int& width) const;
  // A point's symbol, 0..13 (0 the cross, the standard).
  HRESULT SetSymbolType(unsigned int type);
  HRESULT GetSymbolType(unsigned int& type) const;
  // Every value unset.
  void Reset();

  // The value of one property as the layer keeps it (false when unset).
  bool value_of(CATVisPropertyType property, std::vector<int>& values) const;
  HRESULT set_value(CATVisPropertyType property, const std::vector<int>& values);

 private:
  int color_[3] = {-1, -1, -1};
  int opacity_ = -1;
  int show_ = -1;
  int layer_ = -1;
  int line_type_ = -1;
  int width_ = -1;
  int symbol_ = -1;
};

class CATIVisProperties : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIVisProperties"; }
  // The value of the property for the geometry kind (the path arguments
  // must be 0): S_OK for the object's own value, CATVisInherited for one
  // taken from the nearest father that holds one or else the standard;
  // E_FAIL (values untouched) for a kind the object does not carry,
  // E_INVALIDARG for a property or kind the layer does not keep.
  HRESULT GetPropertiesAtt(CATVisPropertiesValues& values, CATVisPropertyType property, CATVisGeomType geometry,
                           unsigned int path_index = 0, unsigned int path_size = 0);
  // The standard value of the property for the geometry kind:
  // CATVisInherited, or E_INVALIDARG.
  HRESULT GetStandardProperties(CATVisPropertiesValues& values, CATVisPropertyType property,
                                CATVisGeomType geometry);
  // Gives the object its own value of the property (set in values) for
  // the geometry kind: S_OK; E_FAIL for a kind it does not carry or a
  // value not set, E_INVALIDARG as above, CAA_E_LOCKED when read only.
  HRESULT SetPropertiesAtt(const CATVisPropertiesValues& values, CATVisPropertyType property,
                           CATVisGeomType geometry);
  // Drops the object's own value (S_FALSE when it had none).
  HRESULT ResetPropertiesAtt(CATVisPropertyType property, CATVisGeomType geometry);
  // 1 when the object carries the geometry kind.
  int IsGeomTypeDefined(CATVisGeomType geometry);
};

// ---------------------------------------------------------------- parts

// The feature container of a part document.
class CATIPrtContainer : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtContainer"; }
  // The part feature, made when the document has none yet (a document
  // opened read only without one gives null).
  CATISpecObject_var GetPart();
  // A new feature of the type word and name, without a father: null (with
  // a CATError) for an empty type or name, or a read-only document.
  CATISpecObject_var CreateFeature(const char* type, const CATUnicodeString& name);
  // The geometric container of the part, which answers "CATGeoFactory"
  // (caa_operators.h); null for a dead handle.
  CATBaseUnknown_var GetGeometricContainer();
};

// The part feature.
class CATIPrtPart : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtPart"; }
  // The main body: the first direct child of type word "MechanicalTool"
  // (itself, not a hybrid body), or null.
  CATISpecObject_var GetMainTool();
  // Makes the body the main one (moved first among the part's children).
  HRESULT SetMainTool(const CATISpecObject_var& body);
  // The feature in work, where new features go: the one set, else the
  // main body, else null; kept for the session, not in the file (an opened
  // part starts at its main body).  Set: a body or geometrical set of this
  // part (S_OK; E_INVALIDARG for another feature, CAA_E_FOREIGN for
  // another document's).  In caa_construction.cpp.
  CATISpecObject_var GetCurrentFeature();
  HRESULT SetCurrentFeature(const CATISpecObject_var& feature);
};

// The bodies of a part (answered by the part feature).  Contexts: "" or
// " " (one blank: the design view) and "Unfolded" (the unfolded view, the
// same bodies: the layer keeps no sheet-metal features).
class CATIPartRequest : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPartRequest"; }
  // Every body and geometrical set under the part (types of
  // "MechanicalTool" or "GSMTool"), depth first, appended to the list:
  // S_OK; E_INVALIDARG for another context.
  HRESULT GetAllBodies(const CATUnicodeString& context, CATListValCATBaseUnknown_var& bodies);
  // The main body alone, the same way.
  HRESULT GetMainBody(const CATUnicodeString& context, CATBaseUnknown_var& body);
};

// The results of a body or geometrical set (answered by those features).
class CATIBodyRequest : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIBodyRequest"; }
  // Its direct children that are geometry (type of "GeometricalElement"),
  // in order, the shape steps (shape features and booleans) standing for
  // one solid by the last of them (with a solid datum before that one,
  // which the steps start from), appended to the list: S_OK;
  // E_INVALIDARG for a context other than "", " " and "Unfolded".
  HRESULT GetResults(const CATUnicodeString& context, CATListValCATBaseUnknown_var& results);
};
