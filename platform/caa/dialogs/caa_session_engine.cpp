// The state text of the dialog engine, version 1.  One object a line, in
// this order; texts in double quotes with \\, \", \n, \r, \t and \xHH
// (other bytes below 0x20, and 0x7f) escaped; styles in hexadecimal:
//
//   caa_dialogs 1
//   window "<id>" "<title>" style 0x<8 hex> shown <0|1>     (each dialog alive)
//     <class> "<id>" "<title>" row <r> column <c> sensitive <0|1> shown <0|1>
//          [text "<text>" | state <0|1> | select <n>]      (one line; children
//       line "<text>"                                        indented below)
//   chooser "<id>" open|save "<title>" folder "<folder>" name "<name>" shown <0|1>
//     filter "<label>" "<pattern>"
//   message <n> style 0x<8 hex> "<title>" "<text>" answer <a>|none
//   command <name> none|running|ended|cancelled
//   document "<path>" current <0|1> saved <0|1>             (each editor)
//   busy <0|1>
//   end
//
// A one-line editor shows its text, a multi-line one its lines; a check
// button its state; a combo its selection (-1: none) and its lines.
#include "platform/caa/dialogs/caa_session_engine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_dialog_internal.h"
#include "platform/caa/dialogs/caa_dlg.h"
#include "platform/caa/dialogs/caa_frame.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/os/os_state.h"

namespace {

// Cuts to the low 32 bits, as unsigned long may be wider, so the result has eight digits in every
// case: 0x80001 gives "0x00080001".
std::string hex8(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", value & 0xffffffffUL);
  return text;
}

// Dialogs, choosers and message boxes may be children of any widget, but they are listed on their
// own; this test keeps them out of their parent's indented lines.
bool is_window(const CATDialog* w) {
  return dynamic_cast<const CATDlgDialog*>(w) || dynamic_cast<const CATDlgFile*>(w) ||
         dynamic_cast<const CATDlgNotify*>(w);
}

// Writes the widget's own line, then its text lines, then its children two columns further in.
void widget_lines(std::ostringstream& out, CATDialog* w, int indent) {
  const std::string pad(indent, ' ');
  out << pad << w->ClassName() << ' ' << os_state_quoted(w->GetName().text()) << ' ' << os_state_quoted(w->GetTitle().utf8())
      << " row " << w->grid_row() << " column " << w->grid_column() << " sensitive "
      << (w->GetSensitivity() == CATDlgEnable ? 1 : 0) << " shown " << (w->GetVisibility() == CATDlgShow ? 1 : 0);
  // Gathered first and written after the newline, because the widget's own line must be finished
  // before the lines below it begin.
  std::vector<std::string> lines;
  if (auto* e = dynamic_cast<CATDlgEditor*>(w)) {
    // The bit means multi-line on an editor alone: CATDlgFraNoTitle has the same value 0x80000, so
    // the cast has to come first.
    if (e->GetStyle() & CATDlgEdtMultiline) {
      for (int i = 0; i < e->GetLineCount(); ++i) lines.push_back(e->GetLine(i).utf8());
    } else {
      out << " text " << os_state_quoted(e->GetText().utf8());
    }
  } else if (auto* c = dynamic_cast<CATDlgCheckButton*>(w)) {
    out << " state " << (c->GetState() == CATDlgCheck ? 1 : 0);
  } else if (auto* b = dynamic_cast<CATDlgCombo*>(w)) {
    out << " select " << b->GetSelect();
    for (int i = 0; i < b->GetLineCount(); ++i) {
      CATUnicodeString line;
      b->GetLine(line, i);
      lines.push_back(line.utf8());
    }
  }
  out << '\n';
  for (const std::string& line : lines) out << pad << "  line " << os_state_quoted(line) << '\n';
  for (CATDialog* child : w->Children())
    if (!is_window(child) && !child->DestructionRequested()) widget_lines(out, child, indent + 2);
}

// The windows alive in creation order.
template <class T>
std::vector<T*> windows() {
  // The doomed test looks at the parents too, because the flat list still holds a window whose own
  // flag is clear but whose parent is about to go.
  std::vector<T*> out;
  for (CATDialog* w : caa_dialog_state().widgets)
    if (auto* t = dynamic_cast<T*>(w); t && !caa_dialog_doomed(w)) out.push_back(t);
  return out;
}

}  // namespace

// Hidden windows are written as well, with shown 0, unlike in caa_dialog_draw_text. The main
// window gets no line, being none of the three window kinds.
std::string caa_dialog_state_text() {
  auto& s = caa_dialog_state();
  std::ostringstream out;
  out << "caa_dialogs 1\n";
  for (CATDlgDialog* d : windows<CATDlgDialog>()) {
    out << "window " << os_state_quoted(d->GetName().text()) << ' ' << os_state_quoted(d->GetTitle().utf8()) << " style "
        << hex8(d->GetStyle()) << " shown " << (d->GetVisibility() == CATDlgShow ? 1 : 0) << '\n';
    for (CATDialog* child : d->Children())
      if (!is_window(child) && !child->DestructionRequested()) widget_lines(out, child, 2);
  }
  for (CATDlgFile* f : windows<CATDlgFile>()) {
    out << "chooser " << os_state_quoted(f->GetName().text()) << ' ' << ((f->GetStyle() & CATDlgFileSave) ? "save" : "open")
        << ' ' << os_state_quoted(f->GetTitle().utf8()) << " folder " << os_state_quoted(f->GetDirectory().utf8()) << " name "
        << os_state_quoted(f->GetFileName().utf8()) << " shown " << (f->GetVisibility() == CATDlgShow ? 1 : 0) << '\n';
    for (const CATDlgFile::Filter& filter : f->filters())
      out << "  filter " << os_state_quoted(filter.label) << ' ' << os_state_quoted(filter.pattern) << '\n';
  }
  // Numbered from 1 in the order of display. The records are separate from the boxes, so a message
  // stays listed after its box is destroyed.
  int n = 0;
  for (const Caa_message_record& m : s.messages) {
    out << "message " << ++n << " style " << hex8(m.style) << ' ' << os_state_quoted(m.title) << ' ' << os_state_quoted(m.text)
        << " answer ";
    // -1 marks a box still waiting; 0 is written as a number and means the box ended without an
    // answer.
    if (m.answer < 0) out << "none";
    else out << m.answer;
    out << '\n';
  }
  // No line at all until a command has been named; caa_session_end clears the name again.
  if (!s.command_name.empty()) out << "command " << s.command_name << ' ' << s.command_status << '\n';
  for (std::size_t i = 0; i < s.editors.size(); ++i)
    out << "document " << os_state_quoted(s.editors[i].path) << " current " << (static_cast<int>(i) == s.current_editor ? 1 : 0)
        << " saved " << (s.editors[i].saved ? 1 : 0) << '\n';
  out << "busy " << (s.busy ? 1 : 0) << '\n';
  out << "end\n";
  return out.str();
}

HRESULT caa_dialog_save_state(const char* path) {
  static const char* const routine = "caa_dialog_save_state";
  if (!path || !*path) return caa_fail(E_INVALIDARG, routine, "no path");
  // The whole text is built before anything is written to the path.
  const std::string text = caa_dialog_state_text();
  if (os_output_write_whole(path, text.data(), text.size()) != OS_OK)
    return caa_fail(CAA_E_WRITE, routine, std::string("cannot write ") + path);
  return S_OK;
}

HRESULT caa_dialog_save_state_to_environment() {
  const char* path = CATGetEnv("GCV_CAA_DIALOG_STATE");
  // Saving is optional here: with the variable unset or empty nothing is written and the result is
  // S_OK.
  if (!path || !*path) return S_OK;
  const HRESULT rc = caa_dialog_save_state(path);
  if (FAILED(rc)) std::fprintf(stderr, "Cannot write the dialog state to %s\n", path);
  return rc;
}

// ---------------------------------------------------------------- drawing

namespace {

void draw_widget(std::ostringstream& out, CATDialog* w, int indent) {
  const std::string pad(indent, ' ');
  const bool off = w->GetSensitivity() != CATDlgEnable;
  // Leaves before any output, so a hidden widget takes its children out of the drawing with it.
  if (w->GetVisibility() != CATDlgShow) return;
  const std::string id = w->GetName().text();
  const std::string title = w->GetTitle().utf8();
  out << pad;
  if (auto* e = dynamic_cast<CATDlgEditor*>(w)) {
    if (e->GetStyle() & CATDlgEdtMultiline) {
      out << id << ":\n";
      for (int i = 0; i < e->GetLineCount(); ++i) out << pad << "  | " << e->GetLine(i).utf8() << '\n';
      // A multi-line editor ends here, without the off mark and without going on to children.
      return;
    }
    out << id << " [" << e->GetText().utf8() << "]";
  } else if (auto* c = dynamic_cast<CATDlgCheckButton*>(w)) {
    out << (c->GetState() == CATDlgCheck ? "[x] " : "[ ] ") << title << " (" << id << ")";
  } else if (auto* b = dynamic_cast<CATDlgCombo*>(w)) {
    out << id << " <";
    // The selected line carries a star: lines a and b with index 1 selected give "<a | *b>", and
    // with -1 no line is marked.
    for (int i = 0; i < b->GetLineCount(); ++i) {
      CATUnicodeString line;
      b->GetLine(line, i);
      out << (i ? " | " : "") << (i == b->GetSelect() ? "*" : "") << line.utf8();
    }
    out << ">";
  } else if (dynamic_cast<CATDlgPushButton*>(w)) {
    out << "( " << title << " ) (" << id << ")";
  } else {
    out << title;
  }
  // Looks at the widget's own sensitivity; a child of an insensitive frame is not marked, although
  // Reachable() refuses it.
  if (off) out << " -- off";
  out << '\n';
  for (CATDialog* child : w->Children())
    if (!is_window(child) && !child->DestructionRequested()) draw_widget(out, child, indent + 2);
}

}  // namespace

// Draws what a user would see now: the shown dialogs, then the shown choosers, then the boxes that
// wait for an answer, each kind in creation order.
std::string caa_dialog_draw_text() {
  auto& s = caa_dialog_state();
  std::ostringstream out;
  for (CATDlgDialog* d : windows<CATDlgDialog>()) {
    if (d->GetVisibility() != CATDlgShow) continue;
    out << "== " << d->GetTitle().utf8() << " ==\n";
    for (CATDialog* child : d->Children())
      if (!is_window(child) && !child->DestructionRequested()) draw_widget(out, child, 2);
    // These two buttons come from the style bit and are no widgets, so FindChild does not find
    // them.
    if (d->GetStyle() & CATDlgWndBtnOKCancel) out << "  ( OK ) ( Cancel )\n";
  }
  // The slash goes in only with a folder: folder "/tmp" and name "a.txt" give "/tmp/a.txt", no
  // folder gives "a.txt".
  for (CATDlgFile* f : windows<CATDlgFile>())
    if (f->GetVisibility() == CATDlgShow)
      out << "== " << ((f->GetStyle() & CATDlgFileSave) ? "Save" : "Open") << " file: " << f->GetDirectory().utf8()
          << (f->GetDirectory().IsNull() ? "" : "/") << f->GetFileName().utf8() << " == (file <path> | file cancel)\n";
  // Chosen by waiting() and not by visibility, so a box is drawn just while DisplayBlocked is
  // asking for its answer.
  for (CATDlgNotify* m : windows<CATDlgNotify>())
    if (m->waiting())
      out << "== " << m->GetTitle().utf8() << " ==\n  " << m->GetText().utf8() << "\n  "
          << ((m->GetStyle() & CATDlgNfyYesNo) ? "( Yes ) ( No )" : "( OK )") << '\n';
  if (s.busy) out << "(busy)\n";
  return out.str();
}

// ---------------------------------------------------------------- session

HRESULT caa_session_begin() {
  // The state is shared by the whole process, so whatever an earlier session left is cleared
  // before a new main window is made. On a first call there is nothing to clear.
  caa_session_end();
  auto& s = caa_dialog_state();
  // A session that exists already is kept and used.
  if (!caa_current_session()) {
    CATSession* session = nullptr;
    const HRESULT rc = Create_Session("cv5_session", session);
    if (FAILED(rc)) return rc;
  }
  // From here on CATApplicationFrame::GetFrame() answers non-null. The pointer is reset by the
  // widget's own destructor.
  s.main_window = new CATDlgDocument(nullptr, "CATApplicationFrame");
  return S_OK;
}

// The order matters: the command goes first, then the objects given to delayed destruction, then
// the widget trees, and the documents last, so destructors that run on the way still find the
// editors filled. modules, dictionary and binds are left alone, so the commands of loaded modules
// stay known to the next session.
void caa_session_end() {
  auto& s = caa_dialog_state();
  if (s.command) caa_dialog_delete(s.command);
  caa_dialog_collect();
  // Parents first: each takes its children.
  while (!s.widgets.empty()) {
    // Read anew on each pass, because deleting a tree removes all its widgets from the list. The
    // climb to the root makes sure that a parent is deleted before its children are reached from
    // here.
    CATDialog* top = s.widgets.front();
    while (top->GetParent()) top = top->GetParent();
    caa_dialog_delete(top);
  }
  // Gives back the one reference held per editor. Open and GetDocument hand out the same pointer
  // without taking another, so their callers must not use it past this point.
  for (Caa_editor_record& e : s.editors)
    if (e.document) e.document->Release();
  s.editors.clear();
  s.current_editor = -1;
  s.messages.clear();
  s.subscriptions.clear();
  s.doomed.clear();
  s.command = nullptr;
  s.command_name.clear();
  s.command_status = "none";
  s.busy = false;
  s.cancelled = false;
  s.answer_source = nullptr;
}

// The message is written on failure alone and may be null; on S_OK the caller's text stays as it
// was.
HRESULT caa_session_load_module(const char* path, std::string* message) {
  static const char* const routine = "caa_session_load_module";
  auto say = [&](const std::string& text) {
    if (message) *message = text;
  };
  if (!path || !*path) {
    say("no module named");
    return caa_fail(E_INVALIDARG, routine, "no module named");
  }
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) {
    say(std::string("cannot load ") + path);
    return caa_fail(rc, routine, "fault");
  }
  // The path as given, never looked up on a search path.
  std::string file = path;
  // dlopen searches the library path for a name without a slash, so "cmd.so" becomes "./cmd.so".
  if (file.find('/') == std::string::npos) file = "./" + file;
  auto& s = caa_dialog_state();
  // A module registers its commands while dlopen runs its initializers, so a changed count shows
  // that it did. The dictionary's size would not do: binding a name again leaves it the same.
  const std::size_t before = s.binds;
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a command; RTLD_LOCAL
  // keeps the module's symbols from resolving those of later ones.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once into a variable, since dlerror clears the error it reports.
    const char* why = ::dlerror();
    const std::string text = std::string("cannot load ") + path + ": " + (why ? why : "unknown");
    say(text);
    return caa_fail(CAA_E_NOT_FOUND, routine, text);
  }
  // A module loaded before has registered its commands already.
  if (!s.modules.insert(handle).second) {
    ::dlclose(handle);
    // dlopen returns the same handle for a library still loaded and does not run its initializers
    // again. The count would not move and the next test would refuse the module, so this case has
    // to leave first; the dlclose gives back the extra open.
    return S_OK;
  }
  if (s.binds == before) {
    // Taken out of the set before the close, or a later library given the same handle value would
    // pass for one already loaded.
    s.modules.erase(handle);
    ::dlclose(handle);
    say(std::string(path) + " registers no command");
    return caa_fail(E_FAIL, routine, std::string(path) + " registers no command");
  }
  return S_OK;
}

// The state changes only after the document is open, so a failure leaves the previous editor
// current.
HRESULT caa_session_open_editor(const std::string& path, bool saved, CATDocument** document) {
  static const char* const routine = "caa_session_open_editor";
  if (document) *document = nullptr;
  // The ending is compared in lower case, so "Part.CGR" is refused too. This comes before the file
  // is looked for: a missing .cgr file gives E_FAIL and not CAA_E_NOT_FOUND.
  if (path.size() >= 4) {
    std::string tail = path.substr(path.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".cgr") return caa_fail(E_FAIL, routine, path + " is a CGR file, which opens for viewing only");
  }
  if (::access(path.c_str(), F_OK) != 0) return caa_fail(CAA_E_NOT_FOUND, routine, "no file " + path);
  CATDocument* doc = nullptr;
  const HRESULT rc = CATDocumentServices::OpenDocument(CATUnicodeString(path.c_str()), doc);
  if (FAILED(rc) || !doc) return rc;
  auto& s = caa_dialog_state();
  // The editor keeps the reference that OpenDocument gave. Paths are not compared, so opening one
  // twice makes two editors.
  s.editors.push_back({path, doc, saved});
  // The last index: with two editors open before, the new one is 2.
  s.current_editor = static_cast<int>(s.editors.size()) - 1;
  if (document) *document = doc;
  return S_OK;
}
