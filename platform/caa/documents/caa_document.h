#pragma once
// Documents and products of the CATIA V5 layer.
//
// A document is a file of the layer's own text form (caa_document.cpp
// documents it): its type, its identity and its products.  A product
// document ("CATProduct") and a part document ("CATPart") have one root
// product, a reference; a reference holds instances, each an instance of a
// reference of the same document or of the root of another document named
// by its path relative to this one.  A document opened opens the documents
// it names; one that is missing, or that cannot be read, is a broken link
// (its instances keep their names, part numbers and positions, and have no
// reference product), and the rest opens.  Shape representations name
// "cgr", "model", "jt" and "CATPart" files, which are not opened.

#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_string.h"

// The version of the layer's text form that documents are saved in (texts
// of every older version still load).
inline constexpr int caa_text_version = 23;

class CATIDocId;
class CATIDocEnvironment;
class CATIParmPublisher;

class CATDocument : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATDocument"; }
  // The file the document was opened from or last saved to; empty for a
  // new document, and for a dead handle.
  CATUnicodeString StorageName();
  // The identity interface (a new reference): S_OK, or the failure.
  HRESULT GetDocId(CATIDocId** id);
  // The environment the document is kept in (a new reference): S_OK, or
  // the failure.
  HRESULT GetDocEnvironment(CATIDocEnvironment** environment);
};

// The environment a document is kept in.  Ours are all files (values
// ours): the name "File"; the display name the path of the file the
// document was opened from or saved to, or its identifier when it has
// never been saved.
class CATIDocEnvironment : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDocEnvironment"; }
  HRESULT GetEnvironmentName(CATUnicodeString& name);
  HRESULT GetDisplayName(CATUnicodeString& name);
};

// The identifier and type of a document.  Types: "CATPart", "CATProduct",
// "CATShape", "CATDrawing", "CATMaterial" (a material catalogue,
// caa_material.h), "cgr", "model".
class CATIDocId : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDocId"; }
  HRESULT GetIdentifier(CATUnicodeString& identifier);
  HRESULT GetType(CATUnicodeString& type);
};

// Document set-up.  Init makes the root product of a part or product
// document that has none (after it was emptied with destroy true): S_OK.
class CATInit : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATInit"; }
  HRESULT Init(CATBoolean destroy_existing);
  // The root container of the document as that interface (a new
  // reference): a part document is its own container of features
  // ("CATIPrtContainer"); a part or product document answers
  // "CATIContainer", whose knowledge factories (CATICkeParmFactory,
  // CATICkeRelationFactory) make the document's parameters and relations;
  // null when the document does not answer it.
  CATBaseUnknown* GetRootContainer(const char* interface_name);
};

// The root container of a part or product document (CATInit's
// "CATIContainer"): the document's objects, reached through the
// interfaces it answers.
class CATIContainer : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIContainer"; }
};

// The roots of a document: a new list (the caller deletes it) of its root
// products, or null for a dead handle.
class CATIDocRoots : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDocRoots"; }
  CATListValCATBaseUnknown_var* GiveDocRoots();
};

// The document an object is kept in.
class CATILinkableObject : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATILinkableObject"; }
  // The document (a new reference), or null.
  CATDocument* GetDocument();
};

class CATIProduct;
using CATIProduct_var = CATVar<CATIProduct>;
class CATIConnector;

// A product: a reference, or an instance of one.  What a reference holds
// (part number, children, shape representations) is asked of an instance
// through its reference.
class CATIProduct : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIProduct"; }
  // The part number of the reference; empty for a broken link with none.
  CATUnicodeString GetPartNumber();
  HRESULT SetPartNumber(const CATUnicodeString& part_number);
  // The instance name: S_OK; E_FAIL for a reference.
  HRESULT GetPrdInstanceName(CATUnicodeString& name);
  HRESULT SetPrdInstanceName(const CATUnicodeString& name);
  // The reference product (itself for a reference); null for a broken link.
  CATIProduct_var GetReferenceProduct();
  // Whether the instance's reference is missing (0 for a reference).
  int IsBrokenLink();
  // The number of direct children (instances) of the reference.
  int GetChildrenCount();
  // A new list (the caller deletes it) of the direct children answering
  // the interface, or null for an unknown interface or a dead handle.
  CATListValCATBaseUnknown_var* GetChildren(const char* interface_name = "CATIProduct");
  // The same for the children at every level, depth first.
  CATListValCATBaseUnknown_var* GetAllChildren(const char* interface_name = "CATIProduct");
  // A new instance of a reference under this product's reference: the
  // reference may be of this document (not this one, nor one that holds
  // this one) or the root of another open document that has been saved.
  // Null (with a CATError) otherwise.
  CATIProduct_var AddProduct(const CATIProduct_var& reference);
  // A new reference of this document with that part number and an instance
  // of it under this product's reference.
  CATIProduct_var AddNewProduct(const CATUnicodeString& part_number);
  // Removes an instance of this product's reference: S_OK, or a failure.
  HRESULT RemoveProduct(const CATIProduct_var& instance);
  // A shape representation of the reference: its name, the file it names
  // and that file's type ("cgr", "model", "jt" or "CATPart"); the file is
  // not opened.
  HRESULT AddShapeRepresentation(const CATUnicodeString& name, const CATUnicodeString& path,
                                 const CATUnicodeString& type);
  HRESULT GetShapeRepresentations(CATListValCATUnicodeString& names);
  HRESULT GetShapeRepresentation(const CATUnicodeString& name, CATUnicodeString& path, CATUnicodeString& type);
  // The mode of a shape representation (values ours): 1 visualisation for
  // a "cgr" or "jt" file, 2 design for a "CATPart" or "model" file; 0
  // (default) is no stored representation's.  CAA_E_NOT_FOUND for no
  // representation of that name.
  HRESULT GetShapeRepresentationMode(const CATUnicodeString& name, int& mode);
  // The documents a shape representation links, each an identifier (the
  // file's path, taken relative to the folder of the reference's document
  // unless absolute) and a type: ours link one.  CAA_E_NOT_FOUND (lists
  // emptied) for no representation of that name.
  HRESULT GetShapeRepresentationDocIds(const CATUnicodeString& name, CATListValCATUnicodeString& identifiers,
                                       CATListValCATUnicodeString& types);
  // The reference's connector to a feature of its own part document (a
  // new reference; features/caa_publication.h): S_OK; CAA_E_NOT_FOUND when
  // it has none; CAA_E_FOREIGN for an object that is no feature of that
  // document.  AddConnector finds it or makes it: S_OK made, S_FALSE found.
  HRESULT FindConnector(const CATBaseUnknown_var& feature, CATIConnector*& connector);
  HRESULT AddConnector(const CATBaseUnknown_var& feature, CATIConnector*& connector);
};

// The position of an instance: relative to its parent reference, and
// absolute (along the instances that lead to it from the first handle's
// path; an instance reached from its own document's root).  A reference
// stands at the identity.
class CATIMovable : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMovable"; }
  CATMathTransformation GetPosition();
  HRESULT SetPosition(const CATMathTransformation& position);
  CATMathTransformation GetAbsPosition();
};

// Whether a sub-product instance is flexible (moves its children
// separately).
class CATIBlockMovable : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIBlockMovable"; }
  HRESULT IsFlexible(CATBoolean& flexible);
  HRESULT SetFlexible(CATBoolean flexible);
};

// Where a product's reference lives in the session (ours: the layer keeps
// no separate shape documents, so the linkable object is the reference's).
// GetLinkable: S_OK with a new reference to the reference product as its
// linkable object (its document is the one the reference lives in);
// CAA_E_NOT_FOUND (null) for an instance whose link is broken; CAA_E_DEAD
// for a product gone.  GetLinkPath: the absolute path of the document the
// reference lives in (S_OK), or of the file a broken link names
// (CAA_E_NOT_FOUND with that path).
class CATIProductInSession : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIProductInSession"; }
  HRESULT GetLinkable(CATILinkableObject*& object);
  HRESULT GetLinkPath(CATUnicodeString& path);
};

// The properties of a reference (an instance gives its reference's, and
// its own instance description), and its user properties (names and
// texts, in the order they were first set).  Source: 0 unknown, 1 made, 2
// bought.
class CATIPrdProperties : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrdProperties"; }
  HRESULT GetRevision(CATUnicodeString& text);
  HRESULT SetRevision(const CATUnicodeString& text);
  HRESULT GetDefinition(CATUnicodeString& text);
  HRESULT SetDefinition(const CATUnicodeString& text);
  HRESULT GetNomenclature(CATUnicodeString& text);
  HRESULT SetNomenclature(const CATUnicodeString& text);
  HRESULT GetDescriptionRef(CATUnicodeString& text);
  HRESULT SetDescriptionRef(const CATUnicodeString& text);
  // E_FAIL for a reference.
  HRESULT GetDescriptionInst(CATUnicodeString& text);
  HRESULT SetDescriptionInst(const CATUnicodeString& text);
  HRESULT GetSource(int& source);
  // E_INVALIDARG for a value outside 0..2.
  HRESULT SetSource(int source);
  HRESULT GetUserProperties(CATListValCATUnicodeString& names);
  // The set of user parameters of the reference (a new reference), which
  // publishes the knowledge parameters appended to it: S_OK;
  // CAA_E_NOT_FOUND (set null) without creation when the reference has no
  // parameter yet (the layer keeps no empty set).
  HRESULT GetUserProperties(CATIParmPublisher*& set, CATBoolean create);
  // CAA_E_NOT_FOUND when the reference has no property of that name.
  HRESULT GetUserProperty(const CATUnicodeString& name, CATUnicodeString& value);
  // E_INVALIDARG for an empty name.
  HRESULT SetUserProperty(const CATUnicodeString& name, const CATUnicodeString& value);
};

// The space-analysis environment of a document (for its measures):
// Init starts it, End ends it: S_OK, or CAA_E_DEAD for a document gone.
class CATISpaEnvironment : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISpaEnvironment"; }
  HRESULT Init();
  HRESULT End();
  // Whether the environment is started.
  CATBoolean IsStarted();
};

class CATDocumentServices {
 public:
  // A new document of the type ("Part", "Product", "Shape", "Drawing",
  // "Material" or the same with the "CAT" prefix): S_OK; E_INVALIDARG for
  // another type, CAA_E_NO_SESSION without a session.
  static HRESULT New(const char* type, CATDocument*& document);
  // Opens the file and every document it names: S_OK with the document (a
  // file open already gives its document again); CAA_E_NOT_FOUND for a
  // missing file, CAA_E_BAD_FILE for another file or a text with a bad
  // line or a dangling link (the CATError names the line), nothing loaded.
  // A document opened read only refuses changes and a save onto its own
  // file (CAA_E_LOCKED); the documents it names open for changes.  Read
  // only asked of a file whose document is open for changes (saved there,
  // say) gives CAA_E_LOCKED and no document: that document would take
  // changes.
  static HRESULT Open(const CATUnicodeString& path, CATDocument*& document, CATBoolean read_only = FALSE_CAA);
  // The same as Open.
  static HRESULT OpenDocument(const CATUnicodeString& path, CATDocument*& document, CATBoolean read_only = FALSE_CAA);
  // Saves the document to the path, written whole (a failed save leaves
  // what stood there as it was): S_OK; CAA_E_FORMAT for a format the layer
  // does not write for the document (it writes its own type, as null, ""
  // or the type with or without "CAT"; "cgr" for a part; "3dxml" for a part
  // or a product; not "model" nor "jt"), nothing written; CAA_E_WRITE when
  // the file cannot be written; CAA_E_LOCKED onto a file another open
  // document is; E_FAIL when a document it names has never been saved.  A
  // part saved as "cgr" writes its visualisation as a CGR file (caa_cgr.h),
  // a part or product saved as "3dxml" a 3DXML archive of its structure and
  // its parts' triangles (caa_3dxml.cpp), S_FALSE when instances of broken
  // links were left out of it (a CATError names each); a drawing saved as
  // "pdf", "dxf", "cgm", "tif" or "gl2" its sheets plotted to files of that
  // format (drafting/caa_drafting.h); either way the document stays the
  // one it was, its own file unchanged.
  static HRESULT SaveAs(CATDocument& document, const CATUnicodeString& path, const char* format = nullptr);
  // Ends the document: S_OK; CAA_E_LOCKED when it is locked or another open
  // document names it (a material catalogue goes, and the links to it
  // become broken).
  static HRESULT Remove(CATDocument& document);
  // The version text of the release that last saved the document: S_OK;
  // E_FAIL for a document never saved.
  static HRESULT GetDocumentLastSaveVersion(CATDocument& document, CATUnicodeString& version);
};

// A lock keeps a document from Remove until unlocked as often.
HRESULT CATLockDocument(CATDocument& document);
HRESULT CATUnLockDocument(CATDocument& document);

// The text form of a document as it would be saved (for tests and
// reports): S_OK, or the failure.
HRESULT caa_document_text(CATDocument& document, std::string& text);
