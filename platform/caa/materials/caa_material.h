#pragma once
// Material catalogues and applied materials of the CATIA V5 layer.
//
// A catalogue is a document of type "CATMaterial"
// (CATDocumentServices::New("Material"), Open, SaveAs): its library holds
// families in order, each with its materials in order.  A material has a
// label, a comment, a list of names, at most one analysis material (a type
// and its SAM values) and at most one display material (rendering values
// and a texture).
//
// A material is applied to a support: a part (the part feature, type word
// "Part"), a body (type words "MechanicalTool" and "HybridBody") or a
// product (a reference or an instance).  It is applied either as a link to
// a material of a saved catalogue, kept as the catalogue's path relative
// to the support's document, or as a copy kept in the support's document
// (a copy belongs to no family).  A support holds one applied material at
// most; applying another replaces it.  The applied material carries 12
// coefficients (CATMathTransformation order: the matrix row by row, then
// the translation), the identity when applied.
//
// A link whose catalogue is missing when the document opens, or whose
// catalogue was removed from the session, is broken: it keeps its label and
// its coefficients, and gives no material.  Opening a document whose link
// names no material of its catalogue fails (CAA_E_BAD_FILE, the CATError
// names the line).
//
// Values ours, where no caller fixes them:
// - the names "Analysis" and "Rendering" of a material's list give its
//   analysis and its display material as their objects; other names give
//   none;
// - the current catalogue is the file named by the setting "CatalogPath"
//   of the repository "CATMaterialCatalog" (caa_session.h);
// - ApplyMaterialOnSupport's problem code is 0 or the failing HRESULT.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_string.h"

class CATDocument;
class CATIMaterialFeature;
class CATIMaterialFamily;
class CATIAnalysisMaterial;
class CATIDisplayMaterial;

// The layer's automation names are Unicode strings.
using CATBSTR = CATUnicodeString;

// A variant: empty, a real or a text (kinds ours).
enum CATVariantKind { CATVariantEmpty = 0, CATVariantReal = 1, CATVariantText = 2 };

class CATVariant {
 public:
  CATVariant() = default;
  explicit CATVariant(double value) : kind_(CATVariantReal), real_(value) {}
  explicit CATVariant(const CATUnicodeString& text) : kind_(CATVariantText), text_(text) {}
  CATVariantKind Kind() const { return kind_; }
  // S_OK, or E_FAIL (unchanged) for a variant of another kind.
  HRESULT GetReal(double& value) const;
  HRESULT GetText(CATUnicodeString& text) const;

 private:
  CATVariantKind kind_ = CATVariantEmpty;
  double real_ = 0;
  CATUnicodeString text_;
};

// A catalogue's families (answered by a "CATMaterial" document).  Indices
// count from 1; an index outside the families gives E_INVALIDARG.
class CATIMaterialLibrary : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialLibrary"; }
  HRESULT GetFamilyCount(int& count);
  // A new reference of the family.
  HRESULT GetFamily(int index, CATIMaterialFamily*& family);
  // A new family, last: E_INVALIDARG for an empty name, CAA_E_LOCKED for a
  // read-only catalogue.
  HRESULT CreateFamily(const CATUnicodeString& name, CATIMaterialFamily*& family);
};

// A catalogue document as its readers walk it.
class CATIMaterialDocument : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialDocument"; }
  // The library (a new reference).
  HRESULT GetMaterialLibrary(CATIMaterialLibrary*& library);
  // The file the catalogue was opened from or saved to (empty when new).
  HRESULT GetStorageName(CATUnicodeString& name);
  HRESULT GetFamilyCount(int& count);
  HRESULT GetFamily(int index, CATIMaterialFamily*& family);
  // The material at an index (from 1) of the family at an index (from 1).
  HRESULT GetMaterial(int family, int index, CATIMaterialFeature*& material);
};

class CATIMaterialFamily : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialFamily"; }
  HRESULT GetName(CATUnicodeString& name);
  HRESULT GetMaterialCount(int& count);
  // E_INVALIDARG for an index outside 1..count.
  HRESULT GetMaterial(int index, CATIMaterialFeature*& material);
  // A new material of the label, last, without analysis or display
  // material: E_INVALIDARG for an empty label, CAA_E_LOCKED when read only.
  HRESULT CreateMaterial(const CATUnicodeString& label, CATIMaterialFeature*& material);
};

// A material, in a catalogue or copied into a document.  The setters give
// CAA_E_LOCKED in a read-only document.
class CATIMaterialFeature : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialFeature"; }
  HRESULT GetLabel(CATUnicodeString& label);
  // E_INVALIDARG for an empty label.
  HRESULT SetLabel(const CATUnicodeString& label);
  HRESULT GetComment(CATUnicodeString& comment);
  HRESULT SetComment(const CATUnicodeString& comment);
  // The family (a new reference): S_OK, or S_FALSE (null) for a copy.
  HRESULT GetFamily(CATIMaterialFamily*& family);
  // The list of names, in order.
  HRESULT GetNames(CATListValCATUnicodeString& names);
  // Replaces the list: E_INVALIDARG for an empty name.
  HRESULT SetNames(const CATListValCATUnicodeString& names);
  // The object a name of the list gives (a new reference): S_OK; S_FALSE
  // (null) for a name that gives none; CAA_E_NOT_FOUND for a name not in
  // the list.
  HRESULT GetObjectOfName(const CATUnicodeString& name, CATBaseUnknown*& object);
  HRESULT HasAnalysisMaterial(CATBoolean& has);
  // S_OK, or S_FALSE (null) when the material has none.
  HRESULT GetAnalysisMaterial(CATIAnalysisMaterial*& analysis);
  // A new analysis material of the type ("MATERIAL_ISOTROPIC" or
  // "MATERIAL_ORTHOTROPIC"), no value set: E_INVALIDARG for another type,
  // E_FAIL when the material has one.
  HRESULT CreateAnalysisMaterial(const CATUnicodeString& type, CATIAnalysisMaterial*& analysis);
  HRESULT HasDisplayMaterial(CATBoolean& has);
  HRESULT GetDisplayMaterial(CATIDisplayMaterial*& display);
  // A new display material of the default values below: E_FAIL when the
  // material has one.
  HRESULT CreateDisplayMaterial(CATIDisplayMaterial*& display);
};

// The automation face of a material (the same material as its
// CATIMaterialFeature).
class CATIAMaterial : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAMaterial"; }
};

// The structural values of a material: the SAM values of its type, reals
// held as variants.  Isotropic: SAMDensity, SAMThermalExpansion,
// SAMYoungModulus, SAMPoissonRatio, SAMShearModulus.  Orthotropic:
// SAMDensity, SAMYoungModulus_11, SAMYoungModulus_22, SAMPoissonRatio_12,
// SAMShearModulus_12, SAMShearModulus_1Z, SAMShearModulus_2Z,
// SAMTensileStressLimit_X, SAMTensileStressLimit_Y,
// SAMCompressiveStressLimit_X, SAMCompressiveStressLimit_Y,
// SAMThermalExpansion_X, SAMThermalExpansion_Y.
class CATIAnalysisMaterial : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAnalysisMaterial"; }
  HRESULT GetType(CATUnicodeString& type);
  // S_OK with the value; E_INVALIDARG for a name not of the type;
  // CAA_E_NOT_FOUND for a value not set.
  HRESULT GetValue(const CATUnicodeString& name, CATVariant& value);
  // E_INVALIDARG for a name not of the type or a value that is not a
  // finite real; CAA_E_LOCKED when read only.
  HRESULT SetValue(const CATUnicodeString& name, const CATVariant& value);
};

// The rendering values of a material.  Colours are three reals 0..255
// (red, green, blue); the coefficients (ambient, diffuse, specular,
// transparency, reflectivity) and the specular exponent are 0..1; the
// preview size, the refraction coefficient and the texture scales are
// above 0; the other reals are finite; the adaptive coefficient and the
// texture complexity are 0 or more.  A new display material: preview size
// 1, adaptive coefficient 0, coefficients 0, colours 255, specular exponent
// 0, refraction 1, reflectivity 0, no 3D texture colour, texture 0, flips
// and repeats off, orientation and positions 0, scales 1, the other texture
// values 0, no image, reflection mode 0 with height and length 0.
//
// Texture types: 0 none, 1 image, 2 marble, 3 vein, 4 alternate vein, 5
// rock, 6 chessboard; another 16-bit value is kept as given (a texture of a
// later release) and has no parameters but the common ones.  The
// parameters of a texture type, each readable and settable only while the
// material has that type (E_FAIL otherwise): every type but 0 the flips,
// orientation and positions; 1 the image, repeats and scales; 2 the image,
// amplitude and complexity; 3 and 4 the perturbation and vein amplitude; 5
// amplitude, complexity, gain and perturbation; 6 the joint height and
// width, offset, tile height and width.  Reflection modes: 0 chroma, 1
// paint, 2 matte metal, 3 bright plastic, 4 custom (with height and length,
// readable and settable only in that mode); another value is kept as given.
// A value out of its range gives E_INVALIDARG, a read-only document
// CAA_E_LOCKED.
class CATIDisplayMaterial : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDisplayMaterial"; }
  HRESULT GetPreviewSize(double& size);
  HRESULT SetPreviewSize(double size);
  HRESULT GetAdaptiveCoeff(int& coeff);
  HRESULT SetAdaptiveCoeff(int coeff);
  HRESULT GetAmbientCoeff(double& coeff);
  HRESULT SetAmbientCoeff(double coeff);
  HRESULT GetAmbientColor(double& red, double& green, double& blue);
  HRESULT SetAmbientColor(double red, double green, double blue);
  HRESULT GetDiffuseCoeff(double& coeff);
  HRESULT SetDiffuseCoeff(double coeff);
  HRESULT GetDiffuseColor(double& red, double& green, double& blue);
  HRESULT SetDiffuseColor(double red, double green, double blue);
  HRESULT GetSpecularCoeff(double& coeff);
  HRESULT SetSpecularCoeff(double coeff);
  HRESULT GetSpecularExponent(double& exponent);
  HRESULT SetSpecularExponent(double exponent);
  HRESULT GetSpecularColor(double& red, double& green, double& blue);
  HRESULT SetSpecularColor(double red, double green, double blue);
  HRESULT GetTransparencyCoeff(double& coeff);
  HRESULT SetTransparencyCoeff(double coeff);
  HRESULT GetTransparencyColor(double& red, double& green, double& blue);
  HRESULT SetTransparencyColor(double red, double green, double blue);
  HRESULT GetRefractionCoeff(double& coeff);
  HRESULT SetRefractionCoeff(double coeff);
  HRESULT GetReflectivityCoeff(double& coeff);
  HRESULT SetReflectivityCoeff(double coeff);
  // The 3D texture colours, from 1 (at most 32767).
  HRESULT Get3DTextureColorCount(short& count);
  HRESULT Get3DTextureColor(int index, double& red, double& green, double& blue);
  HRESULT Add3DTextureColor(double red, double green, double blue);
  HRESULT GetTextureType(short& type);
  HRESULT SetTextureType(short type);
  HRESULT GetFlipU(CATBoolean& flip);
  HRESULT SetFlipU(CATBoolean flip);
  HRESULT GetFlipV(CATBoolean& flip);
  HRESULT SetFlipV(CATBoolean flip);
  HRESULT GetOrientation(double& angle);
  HRESULT SetOrientation(double angle);
  HRESULT GetPositionU(double& position);
  HRESULT SetPositionU(double position);
  HRESULT GetPositionV(double& position);
  HRESULT SetPositionV(double position);
  HRESULT GetImageName(CATUnicodeString& name);
  HRESULT SetImageName(const CATUnicodeString& name);
  HRESULT GetRepeatU(CATBoolean& repeat);
  HRESULT SetRepeatU(CATBoolean repeat);
  HRESULT GetRepeatV(CATBoolean& repeat);
  HRESULT SetRepeatV(CATBoolean repeat);
  HRESULT GetScaleU(double& scale);
  HRESULT SetScaleU(double scale);
  HRESULT GetScaleV(double& scale);
  HRESULT SetScaleV(double scale);
  HRESULT GetAmplitude(double& amplitude);
  HRESULT SetAmplitude(double amplitude);
  HRESULT GetComplexity(int& complexity);
  HRESULT SetComplexity(int complexity);
  HRESULT GetPerturbation(double& perturbation);
  HRESULT SetPerturbation(double perturbation);
  HRESULT GetVeinAmplitude(double& amplitude);
  HRESULT SetVeinAmplitude(double amplitude);
  HRESULT GetGain(double& gain);
  HRESULT SetGain(double gain);
  HRESULT GetJointHeight(double& height);
  HRESULT SetJointHeight(double height);
  HRESULT GetJointWidth(double& width);
  HRESULT SetJointWidth(double width);
  HRESULT GetOffset(double& offset);
  HRESULT SetOffset(double offset);
  HRESULT GetTileHeight(double& height);
  HRESULT SetTileHeight(double height);
  HRESULT GetTileWidth(double& width);
  HRESULT SetTileWidth(double width);
  HRESULT GetReflectionMode(int& mode);
  HRESULT SetReflectionMode(int mode);
  HRESULT GetReflectionHeight(double& height);
  HRESULT SetReflectionHeight(double height);
  HRESULT GetReflectionLength(double& length);
  HRESULT SetReflectionLength(double length);
};

// The material applied to a support: a link to a catalogue's material or
// a copy in the support's document.
class CATIMaterialLink : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialLink"; }
  // 1 for a link to a catalogue, 0 for a copy.
  HRESULT GetLinkMode(int& mode);
  // 1 for a link whose catalogue is missing, else 0 (0 for a dead handle).
  int IsBrokenLink();
  // The label of the material applied (kept for a broken link too).
  HRESULT GetLabel(CATUnicodeString& label);
  HRESULT GetTransformation(CATMathTransformation& transformation);
  // CAA_E_LOCKED when read only.
  HRESULT SetTransformation(const CATMathTransformation& transformation);
  // The material (a new reference): S_OK, or S_FALSE (null) for a broken
  // link.
  HRESULT GetMaterialFeature(CATIMaterialFeature*& material);
};

// What a part, a body or a product answers.
class CATIMaterialSupport : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIMaterialSupport"; }
  // The applied material (a new reference): S_OK, or S_FALSE (null) when
  // none is applied.
  HRESULT GetAppliedMaterial(CATIMaterialLink*& link);
};

class CATIAPart;
class CATIAProduct;

// The material manager of a document (the item "CATMatManagerVBExt" of its
// part or its products).
class CATIAMaterialManager : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAMaterialManager"; }
  // The material applied to a part or a product of the manager's document
  // (a new reference): S_OK; S_FALSE (null) when none is applied or its
  // link is broken; E_INVALIDARG for null; CAA_E_FOREIGN for one of
  // another document.
  HRESULT GetMaterialOnPart(CATIAPart* part, CATIAMaterial*& material);
  HRESULT GetMaterialOnProduct(CATIAProduct* product, CATIAMaterial*& material);
};

// The automation faces of the part feature and of a product: their items
// by name, "CATMatManagerVBExt" the one there is (CAA_E_NOT_FOUND for
// another name).  The item is a new reference answering
// CATIAMaterialManager.
class CATIAPart : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAPart"; }
  HRESULT GetItem(const CATBSTR& name, CATBaseUnknown*& item);
};

class CATIAProduct : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIAProduct"; }
  HRESULT GetItem(const CATBSTR& name, CATBaseUnknown*& item);
};

// Applies a material (any interface of it) to a support (any interface of
// a part, body or product): as a link to its catalogue when link is 1, as
// a copy in the support's document when it is 0.  The problem code: 0, or
// E_INVALIDARG for a null argument or a link flag other than 0 and 1,
// CAA_E_FOREIGN for what is no material or no support or, with link 1, a
// material of no catalogue, E_FAIL for a link to a catalogue never saved,
// CAA_E_LOCKED for a read-only support document, CAA_E_DEAD for a handle
// whose document is gone.
int ApplyMaterialOnSupport(CATBaseUnknown* material, CATBaseUnknown* support, int link);

// The session's current material catalogue (a new reference), opened when
// it is not open yet: S_OK; S_FALSE (null) when the setting names none;
// the failure of the open (null) otherwise.
HRESULT GetCurrentMaterialCatalog(CATDocument*& catalog);
