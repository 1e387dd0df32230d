#pragma once
// The application frame of the dialog engine: its main window and busy
// cursor, the editors of the documents opened in it (the current one), the
// automation object that tells whether the active document is saved, and
// the interactive session's Open.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/dialogs/caa_dlg.h"

class CATDocument;

// The identifiers of the frame's interfaces (values ours).
extern const IID IID_CATIAApplication;
extern const IID IID_CATIIniInteractiveSession;

// The automation view of a document: whether it is saved since it was
// opened.  Released by the caller.
class CATIADocument {
 public:
  explicit CATIADocument(int editor) : editor_(editor) {}
  HRESULT get_Saved(CATBoolean& saved);
  HRESULT get_FullName(CATUnicodeString& path);
  ULONG Release();

 private:
  int editor_;
};

// The automation object of the application.  Released by the caller.
class CATIAApplication {
 public:
  // The current editor's document (a new object): S_OK; E_FAIL (null)
  // without one.
  HRESULT get_ActiveDocument(CATIADocument*& document);
  ULONG Release();
};

class CATApplicationFrame {
 public:
  // The frame, or null when the engine has no main window.
  static CATApplicationFrame* GetFrame();
  CATDialog* GetMainWindow();
  // The busy cursor on (1) or off (0); the state text shows it.
  void SetBusyCursor(int busy = 1);
  // IID_CATIAApplication: a new CATIAApplication: S_OK; E_NOINTERFACE for
  // another identifier, E_INVALIDARG for a null out.
  HRESULT QueryInterface(const IID& iid, void** out);
};

class CATFrmEditor {
 public:
  // The current editor, or null.
  static CATFrmEditor* GetCurrentEditor();
  // Its document (no new reference: the frame holds it while it lives).
  CATDocument* GetDocument();
};

// The interactive session: opens a document into a new editor that
// becomes the current one.  Released by the caller.
class CATIIniInteractiveSession {
 public:
  // S_OK with the document; CAA_E_NOT_FOUND for a missing file, E_FAIL for
  // a CGR file (the session opens no CGR for editing), the document
  // services' failure else; E_INVALIDARG for a bad flag (only 0 is taken).
  HRESULT Open(const CATUnicodeString& path, int flag, CATDocument** document);
  ULONG Release();
};

// The session's interfaces (names ours: the layer's session is no object
// of its own).  IID_CATIIniInteractiveSession: a new
// CATIIniInteractiveSession; E_NOINTERFACE else; E_INVALIDARG for a null
// session or out.
HRESULT caa_session_query(CATSession* session, const IID& iid, void** out);
