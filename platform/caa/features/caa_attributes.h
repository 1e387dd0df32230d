#pragma once
// Attributes of the CATIA V5 layer's features, products and instances
// (CATISpecAttrAccess): named values of a kind, single or lists, a value
// present or not; and the properties of instances and reference products
// (CATIInstance), their text attributes looked up by name.
//
// Every feature and every product (reference or instance) answers
// CATISpecAttrAccess; the attributes are listed in the order added.  A
// key names one attribute of one object.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/features/caa_spec.h"

// The kinds of attribute values, as the modeller numbers them.
enum CATAttrKind {
  tk_none = 0,
  tk_double = 7,
  tk_boolean = 8,
  tk_octet = 10,
  tk_string = 18,
  tk_specobject = 23,
  tk_external = 24,
  tk_list = 25,
  tk_component = 26,
  tk_integer = 28
};

// The key of one attribute: its name, kind and, for a list, its elements'
// kind (tk_none otherwise).
struct CATISpecAttrKey {
  CATUnicodeString name;
  CATAttrKind kind = tk_none;
  CATAttrKind list_kind = tk_none;
  int row = 0;  // the attribute's row in the document (0: no attribute)
  CATUnicodeString GetName() const { return name; }
  CATAttrKind GetType() const { return kind; }
  CATAttrKind GetListType() const { return list_kind; }
};

class CATISpecAttrAccess : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISpecAttrAccess"; }
  // The names of the object's attributes in the order added: S_OK, or
  // CAA_E_DEAD (the list emptied).
  HRESULT ListAttrNames(CATListValCATUnicodeString& names);
  // The key of the name: S_OK; CAA_E_NOT_FOUND (key of row 0); CAA_E_DEAD.
  HRESULT GetAttrKey(const CATUnicodeString& name, CATISpecAttrKey& key);
  // Adds an attribute without a value: kinds 7, 8, 10, 18, 23, 24, 26, 28,
  // or a list (25) of 7, 23 or 28.  S_OK with its key; E_INVALIDARG for
  // an empty name or another kind; E_FAIL for a name the object has;
  // CAA_E_LOCKED for a read only document; CAA_E_DEAD.
  HRESULT AddAttribute(const CATUnicodeString& name, CATAttrKind kind, CATISpecAttrKey& key,
                       CATAttrKind list_kind = tk_none);
  // 1 when the attribute has a value, 0 when not or for a key of no
  // attribute of this object.
  int TestAttributeValue(const CATISpecAttrKey& key);
  // Sets a single value of the key's kind (a boolean or an integer by
  // SetInteger; octet, external and component values are not kept), or
  // appends one to a list of that element kind: S_OK; E_INVALIDARG for a
  // value of another kind or a key of no attribute of this object;
  // CAA_E_FOREIGN for a spec object of another document; CAA_E_LOCKED;
  // CAA_E_DEAD.
  HRESULT SetDouble(const CATISpecAttrKey& key, double value);
  HRESULT SetString(const CATISpecAttrKey& key, const CATUnicodeString& value);
  HRESULT SetInteger(const CATISpecAttrKey& key, int value);
  HRESULT SetSpecObject(const CATISpecAttrKey& key, const CATBaseUnknown_var& value);
  // The value (of a list, the element at the 1-based index); 0, "" or null
  // without one or for another kind.
  double GetDouble(const CATISpecAttrKey& key, int index = 0);
  CATUnicodeString GetString(const CATISpecAttrKey& key, int index = 0);
  int GetInteger(const CATISpecAttrKey& key, int index = 0);
  CATISpecObject_var GetSpecObject(const CATISpecAttrKey& key, int index = 0);
  // The number of elements of a list (0 for another kind).
  int GetListSize(const CATISpecAttrKey& key);
};

// The properties of an instance or reference product.
class CATIInstance : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIInstance"; }
  // The value of the text attribute of the name: S_OK; CAA_E_NOT_FOUND
  // (value emptied) when the object has none with a value; CAA_E_DEAD.
  HRESULT GetValue(const CATUnicodeString& name, CATUnicodeString& value);
};
