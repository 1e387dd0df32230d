#pragma once
// Publications and connectors of the CATIA V5 layer's products.
//
// A connector of a product points to a feature of the product's own part
// document (the product is the root of that part): a product finds its
// connector to a feature, or makes one (CATIProduct::FindConnector,
// AddConnector).  A connector is itself a feature of type word
// "Connector", named "Connector.<n>", without a father, so that it
// answers CATISpecObject and CATIAlias beside CATIConnector.
//
// A reference product publishes names (CATIPrdObjectPublisher, answered by
// references; an instance publishes through its reference): each name
// points at a connector of the product, at a feature or a knowledge
// parameter of its document, or at nothing yet.  Connectors to features
// of the part of an instance are not built (CAA_E_FOREIGN).

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/documents/caa_document.h"

class CATIConnector : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIConnector"; }
  // The feature the connector points to, as CATISpecObject (a new
  // reference), or null (with a CATError) for a dead handle.
  CATBaseUnknown_var GiveReferenceObject();
  // The product that owns the connector, or null.
  CATIProduct_var GiveProduct();
};

class CATIPrdObjectPublisher : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrdObjectPublisher"; }
  // Publishes the name, pointing at nothing yet (the second argument is
  // taken for the callers' form and must be 0): S_OK; S_FALSE when the
  // name is published already (kept as it is); E_INVALIDARG for an empty
  // name or another argument; CAA_E_LOCKED when the document is read only.
  HRESULT Publish(const CATUnicodeString& name, int reserved = 0);
  // Points the publication at the object: a connector of this product, a
  // feature or a knowledge parameter of its document.  S_OK;
  // CAA_E_NOT_FOUND for a name not published; CAA_E_FOREIGN for an object
  // of another product or document, or of another kind; CAA_E_LOCKED.
  HRESULT SetDirect(const CATUnicodeString& name, const CATBaseUnknown_var& object);
  // The names published, in the order published.
  HRESULT ListPublications(CATListValCATUnicodeString& names);
  // What the publication points at (a new reference: CATIConnector for a
  // connector, CATISpecObject for a feature, CATICkeParm for a parameter):
  // S_OK; S_FALSE (object null) when it points at nothing;
  // CAA_E_NOT_FOUND for a name not published.
  HRESULT GetDirect(const CATUnicodeString& name, CATBaseUnknown_var& object);
};
