/*
 * Answers the frame, editor and session interfaces out of the shared dialog state, which is read
 * again at each call. The frame and the editor are static objects without data of their own,
 * handed out while a main window or a current editor exists. The automation and session objects
 * are created on request and belong to the caller until Release. Opening a document is passed on
 * to caa_session_open_editor, which adds the editor that the other calls then see.
 */
#include "platform/caa/dialogs/caa_frame.h"

#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_dialog_internal.h"
#include "platform/caa/dialogs/caa_session_engine.h"
#include "platform/caa/documents/caa_document.h"

const IID IID_CATIAApplication = {0x6b1e0a41, 0x4d2c, 0x11d4, {0x9a, 0x21, 0x00, 0x10, 0x83, 0x5e, 0x7c, 0x01}};
const IID IID_CATIIniInteractiveSession = {0x6b1e0a42, 0x4d2c, 0x11d4, {0x9a, 0x21, 0x00, 0x10, 0x83, 0x5e, 0x7c, 0x01}};

namespace {

CATApplicationFrame the_frame;
CATFrmEditor the_editor;

}  // namespace

// The object holds an index and not a document, so the index is checked at each call: once
// caa_session_end has emptied the editors this gives E_FAIL and leaves saved untouched.
HRESULT CATIADocument::get_Saved(CATBoolean& saved) {
  const auto& s = caa_dialog_state();
  if (editor_ < 0 || editor_ >= static_cast<int>(s.editors.size())) return E_FAIL;
  saved = s.editors[editor_].saved ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

HRESULT CATIADocument::get_FullName(CATUnicodeString& path) {
  const auto& s = caa_dialog_state();
  if (editor_ < 0 || editor_ >= static_cast<int>(s.editors.size())) return E_FAIL;
  path.BuildFromUTF8(s.editors[editor_].path.c_str());
  return S_OK;
}

ULONG CATIADocument::Release() {
  // There is no reference count: the first Release ends the object and its pointer.
  delete this;
  return 0;
}

HRESULT CATIAApplication::get_ActiveDocument(CATIADocument*& document) {
  document = nullptr;
  const int current = caa_dialog_state().current_editor;
  if (current < 0) return caa_fail(E_FAIL, "CATIAApplication::get_ActiveDocument", "no document is active");
  // Tied to the editor that is current now; opening another document later does not redirect it.
  document = new CATIADocument(current);
  return S_OK;
}

ULONG CATIAApplication::Release() {
  delete this;
  return 0;
}

CATApplicationFrame* CATApplicationFrame::GetFrame() { return caa_dialog_state().main_window ? &the_frame : nullptr; }

CATDialog* CATApplicationFrame::GetMainWindow() { return caa_dialog_state().main_window; }

void CATApplicationFrame::SetBusyCursor(int busy) {
  caa_dialog_state().busy = busy != 0;
}

HRESULT CATApplicationFrame::QueryInterface(const IID& iid, void** out) {
  if (!out) return caa_fail(E_INVALIDARG, "CATApplicationFrame::QueryInterface", "no place for the interface");
  *out = nullptr;
  if (iid != IID_CATIAApplication)
    return caa_fail(E_NOINTERFACE, "CATApplicationFrame::QueryInterface", "the frame answers CATIAApplication only");
  *out = new CATIAApplication;
  return S_OK;
}

CATFrmEditor* CATFrmEditor::GetCurrentEditor() { return caa_dialog_state().current_editor >= 0 ? &the_editor : nullptr; }

CATDocument* CATFrmEditor::GetDocument() {
  const auto& s = caa_dialog_state();
  if (s.current_editor < 0) return nullptr;
  return s.editors[s.current_editor].document;
}

HRESULT CATIIniInteractiveSession::Open(const CATUnicodeString& path, int flag, CATDocument** document) {
  static const char* const routine = "CATIIniInteractiveSession::Open";
  // Cleared before the checks, so a refused call also leaves the caller with null.
  if (document) *document = nullptr;
  if (flag != 0 || !document) return caa_fail(E_INVALIDARG, routine, "the flag must be 0, with a place for the document");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  // The true marks the new editor as saved.
  return caa_session_open_editor(path.utf8(), true, document);
}

ULONG CATIIniInteractiveSession::Release() {
  delete this;
  return 0;
}

HRESULT caa_session_query(CATSession* session, const IID& iid, void** out) {
  static const char* const routine = "caa_session_query";
  // The session is tested for null and not used further; the object returned keeps no link to it.
  if (!out || !session) return caa_fail(E_INVALIDARG, routine, "no session or no place for the interface");
  *out = nullptr;
  if (iid != IID_CATIIniInteractiveSession)
    return caa_fail(E_NOINTERFACE, routine, "the session answers CATIIniInteractiveSession only");
  *out = new CATIIniInteractiveSession;
  return S_OK;
}
