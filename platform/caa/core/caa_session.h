#pragma once
// Sessions, setting repositories and the cache-setting component of the
// CATIA V5 layer.  One session at a time; its documents live while it
// does.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

// The open session (one at a time).
class CATSession {
 public:
  // The open session, or null (the same as caa_current_session).
  static CATSession* GetPtrSession();
};

// S_OK with the new session; S_FALSE (1) when one is open already
// (*session null, the open one unchanged), E_INVALIDARG for a null or
// empty name.
HRESULT Create_Session(const char* name, CATSession*& session);
// Ends the session of that name and every document of it: S_OK, or
// CAA_E_NOT_FOUND.  The two further arguments are taken for the callers'
// form and must be 0 (E_INVALIDARG otherwise).
HRESULT Delete_Session(const char* name, int reserved = 0, int reserved2 = 0);
// The open session, or null.
CATSession* caa_current_session();

// A settings repository.  The repositories and their documented defaults
// (values ours):
//   "NodeCustomize": "InstRefLoadFormat" "<Instance name>" (text),
//     "InstRefUnloadFormat" "<Instance name>" (text), "PrdRefFormat"
//     "<Part number>" (text), "editorFormat" "<Part number>" (text),
//     "InstRefLoadDisplay" 1, "InstRefUnloadDisplay" 1, "PrdRefDisplay" 1
//     (integers);
//   "CATSysCacheSetting": "ActivationMode" 0 (integer), "PathList"
//     "/tmp/CATCache" (text, directories separated by ':');
//   "CATLieUnits": "LENGTH" "mm" (text; "in" shows lengths in inches);
//   "CATMaterialCatalog": "CatalogPath" "" (text: the current material
//     catalogue's file, none when empty).
//   "VisualizationRepository": "Lowlight" 0x808080 (integer: the lowlight
//     colour's three values packed as first * 65536 + second * 256 + third);
//   "Publish": "SaveInOneFile" 0 (integer: 1 plots every sheet of a drawing
//     saved as PDF into one file).
// Writes last until caa_reset; nothing is kept in files.
class CATSettingRepository {
 public:
  // The repository of that name, or null (with a CATError) for an unknown
  // name or a null one.
  static CATSettingRepository* GetRepository(const char* name);
  // S_OK with the value; CAA_E_NOT_FOUND for an unknown setting,
  // CAA_E_FOREIGN for a setting of the other kind, E_INVALIDARG for a null
  // argument.  The value is unchanged on failure.
  HRESULT ReadSetting(const char* name, CATUnicodeString* value);
  HRESULT ReadSetting(const char* name, int* value);
  HRESULT WriteSetting(const char* name, const CATUnicodeString& value);
  HRESULT WriteSetting(const char* name, int value);
  const char* name() const;
  // The repository's settings in name order: their count, and the one of
  // an index from 1 with its value as text (a number in decimal);
  // CAA_E_NOT_FOUND for an index out of range.
  int GetSettingCount() const;
  HRESULT GetSetting(int index, CATUnicodeString& name, CATUnicodeString& value) const;

  explicit CATSettingRepository(int index) : index_(index) {}

 private:
  int index_;
};

// The cache settings as a component's interface.
class CATISysCacheSettingAtt : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATISysCacheSettingAtt"; }
  HRESULT GetActivationMode(CATBoolean& on);
  HRESULT SetActivationMode(CATBoolean on);
  // The cache directories, in order.
  HRESULT GetPathList(CATListValCATUnicodeString& directories);
};

// A new instance of the named component answering the interface (count 1):
// S_OK; CAA_E_NOT_FOUND for an unknown component, E_NOINTERFACE for an
// interface it does not answer, E_INVALIDARG for a null argument.  The one
// component is "CATSysCacheSettingCtrl" (CATISysCacheSettingAtt).
HRESULT CATInstantiateComponent(const char* component, const IID& iid, void** out);
