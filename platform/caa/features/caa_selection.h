#pragma once
// Selection sets of the CATIA V5 layer's part and product documents:
// named lists of features, cells of features' results and geometric
// objects of the geometry factory, chosen by the user.
//
// A document of type CATPart or CATProduct answers
// CATISelectionSetsFactory.  A set is a feature without a father, of type
// word "SelectionSet", named and aliased by the name it was made with, so
// that it answers CATISpecObject and CATIAlias beside CATISelectionSet;
// the document's sets are listed in the order they were made (a set's
// number is its place, from 1).  Each element of a set answers
// CATISelectionSetElement and holds one of: a feature (its path element
// from the topmost father down), a cell of a feature's result body (a
// B-rep access, kept by the cell's persistent tag) or a geometric object of
// the geometry factory (kept by its persistent tag).

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

class CATISelectionSet;
class CATICGMObject;
class CATPathElement;

class CATISelectionSetElement : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISelectionSetElement"; }
  // The path of the element's feature (a new path, the caller's, of the
  // feature of a cell for a cell): S_OK; S_FALSE (null) for a geometric
  // object of the factory; CAA_E_DEAD (null) for a gone element or feature.
  HRESULT GetPathElement(CATPathElement*& path);
  // The object: the feature as CATISpecObject, a cell as CATIBRepAccess
  // (a new reference): S_OK; S_FALSE (null) for a geometric object of the
  // factory (GetGeometry); CAA_E_DEAD (null) when it is gone, a cell also
  // when its feature's result no longer holds it.
  HRESULT GetObject(CATBaseUnknown_var& object);
  // The geometric object of the factory (the factory's pointer): S_OK;
  // S_FALSE (null) for a feature or a cell; CAA_E_DEAD (null) when gone.
  HRESULT GetGeometry(CATICGMObject*& object);
};

class CATISelectionSet : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISelectionSet"; }
  // The set's name.
  HRESULT GetName(CATUnicodeString& name);
  // Appends a feature (CATISpecObject) or a cell (CATIBRepAccess) of the
  // set's document: S_OK; S_FALSE when the set holds it already (kept
  // once); E_INVALIDARG for null, CAA_E_FOREIGN for an object of another
  // document or kind (a selection set among them), CAA_E_LOCKED for a read
  // only document, CAA_E_DEAD.
  HRESULT AddElement(const CATBaseUnknown_var& object);
  // Appends a point, curve or surface of the document's geometry factory,
  // with the same answers.
  HRESULT AddGeometry(CATICGMObject* object);
  // The elements in the order added (CATISelectionSetElement each): S_OK,
  // or CAA_E_DEAD (the list emptied).
  HRESULT GetElements(CATListValCATBaseUnknown_var& elements);
};

class CATISelectionSetsFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISelectionSetsFactory"; }
  // Makes an empty set of the name (a new handle, the caller's): S_OK;
  // E_INVALIDARG (null) for an empty name, E_FAIL for a name a set of the
  // document has, CAA_E_LOCKED for a read only document, CAA_E_DEAD.
  HRESULT CreateSelectionSet(const CATUnicodeString& name, CATISelectionSet*& set);
  // The document's sets in the order made (CATISelectionSet each): S_OK,
  // or CAA_E_DEAD (the list emptied).
  HRESULT ListSelectionSets(CATListValCATBaseUnknown_var& sets);
};
