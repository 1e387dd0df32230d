// The event script of the scripted session (its form in
// caa_session_engine.h).
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/caa/dialogs/caa_dialog_internal.h"
#include "platform/caa/dialogs/caa_dlg.h"
#include "platform/caa/dialogs/caa_session_engine.h"

namespace {

// Thrown out of a waiting box's answer when the script has a bad line: the
// command's callbacks are left and the command is cancelled.
struct Bad_event {};

// One Script is shared by the loop in run and by answer_from_script, which is called from inside a
// callback while that loop is still handling an event. Lines read for a box are therefore consumed
// for the loop too.
struct Script {
  std::istream* in = nullptr;
  std::ostream* draw = nullptr;  // the terminal, or null
  int line_number = 0;
  // Stays set once reading fails, so a box that opens after the input has ended gets its default
  // answer without another read.
  bool at_end = false;
};

// The result of the save is ignored: a state file that cannot be written does not stop the
// session.
void save_and_draw(Script& script) {
  caa_dialog_save_state_to_environment();
  if (script.draw) *script.draw << caa_dialog_draw_text() << std::flush;
}

// The top window: the box waiting for its answer, else the last chooser
// shown, else the last dialog shown.
CATDialog* top_window() {
  // Each pass walks the widget list from its back, so the widget nearest the end wins. There are
  // three passes because the kind of window outranks its place in the list: a shown chooser is
  // taken even when a shown dialog stands after it.
  auto& s = caa_dialog_state();
  for (auto it = s.widgets.rbegin(); it != s.widgets.rend(); ++it)
    if (auto* n = dynamic_cast<CATDlgNotify*>(*it); n && n->waiting() && !caa_dialog_doomed(n)) return n;
  for (auto it = s.widgets.rbegin(); it != s.widgets.rend(); ++it)
    if (auto* f = dynamic_cast<CATDlgFile*>(*it); f && f->GetVisibility() == CATDlgShow && !caa_dialog_doomed(f))
      return f;
  for (auto it = s.widgets.rbegin(); it != s.widgets.rend(); ++it)
    if (auto* d = dynamic_cast<CATDlgDialog*>(*it); d && d->GetVisibility() == CATDlgShow && !caa_dialog_doomed(d))
      return d;
  return nullptr;
}

// Bad stops the command, while refused only reports the line and lets the script go on.
enum class Outcome { given, refused, bad, answered };

// Splits off the first word (blanks between words).
std::string word(std::string& rest) {
  // Only blanks separate words, and just one blank after the word is dropped. "set name  two"
  // gives "set", then "name", and leaves " two" with its leading blank, so an editor's text keeps
  // its own spacing.
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  const std::size_t end = rest.find(' ', start);
  std::string w = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return w;
}

// One line to the top window; *answer gets a box's answer.
Outcome handle(const std::string& line, int* answer) {
  std::string rest = line;
  const std::string verb = word(rest);
  // With no top window all three casts below give null, and every verb then ends as a bad event.
  CATDialog* top = top_window();
  auto* box = dynamic_cast<CATDlgNotify*>(top);
  auto* chooser = dynamic_cast<CATDlgFile*>(top);
  auto* dialog = dynamic_cast<CATDlgDialog*>(top);
  if (verb == "answer") {
    const std::string which = word(rest);
    if (!box || !rest.empty()) return Outcome::bad;
    int value = 0;
    if (which == "ok") value = CATDlgNfyAnswerOK;
    else if (which == "yes") value = CATDlgNfyAnswerYes;
    else if (which == "no") value = CATDlgNfyAnswerNo;
    else return Outcome::bad;
    // A refused answer leaves *answer at 0, so the box goes on waiting for another line.
    if (!box->Offers(value)) return Outcome::refused;
    *answer = value;
    return Outcome::answered;
  }
  if (verb == "file") {
    if (!chooser || rest.empty()) return Outcome::bad;
    if (!chooser->Reachable()) return Outcome::refused;
    if (rest == "cancel") {
      // Hidden before the notification, so that a callback which shows the chooser again is not
      // undone afterwards.
      chooser->SetVisibility(CATDlgHide);
      chooser->SendNotification(chooser->GetDiaCANCELNotification());
    } else {
      chooser->SetSelection(CATUnicodeString(rest.c_str()));
      chooser->SetVisibility(CATDlgHide);
      chooser->SendNotification(chooser->GetDiaOKNotification());
    }
    return Outcome::given;
  }
  if (verb == "ok" || verb == "cancel" || verb == "close") {
    if (!dialog || !rest.empty()) return Outcome::bad;
    if (!dialog->Reachable()) return Outcome::refused;
    if (verb == "close") {
      dialog->SendNotification(dialog->GetWindCloseNotification());
      return Outcome::given;
    }
    // A dialog without the OK and Cancel buttons refuses both verbs but can still be closed. The
    // dialog is not hidden here, unlike the chooser: what happens to it is left to whoever
    // receives the notification.
    if (!(dialog->GetStyle() & CATDlgWndBtnOKCancel)) return Outcome::refused;
    dialog->SendNotification(verb == "ok" ? dialog->GetDiaOKNotification() : dialog->GetDiaCANCELNotification());
    return Outcome::given;
  }
  if (verb != "set" && verb != "select" && verb != "check" && verb != "press") return Outcome::bad;
  const std::string id = word(rest);
  if (!dialog || id.empty()) return Outcome::bad;
  CATDialog* widget = dialog->FindChild(id);
  // The id must name a widget inside the dialog; the dialog itself does not count.
  if (!widget || widget == dialog) return Outcome::bad;
  if (verb == "set") {
    auto* editor = dynamic_cast<CATDlgEditor*>(widget);
    if (!editor) return Outcome::bad;
    if (!editor->Reachable() || (editor->GetStyle() & CATDlgEdtReadOnly)) return Outcome::refused;
    CATUnicodeString text;
    // Text that cannot be converted is rejected before the editor is touched. An empty rest is not
    // rejected here, unlike in "select".
    if (FAILED(text.BuildFromUTF8(rest.c_str()))) return Outcome::bad;
    // The new value is in place before the notification, so a callback reading the editor sees the
    // typed text. The combo and check branches keep the same order.
    editor->SetText(text);
    editor->SendNotification(editor->GetEditModifyNotification());
    return Outcome::given;
  }
  if (verb == "select") {
    auto* combo = dynamic_cast<CATDlgCombo*>(widget);
    if (!combo || rest.empty()) return Outcome::bad;
    if (!combo->Reachable()) return Outcome::refused;
    const int index = combo->Find(rest);
    if (index < 0) return Outcome::refused;
    combo->SetSelect(index);
    combo->SendNotification(combo->GetComboSelectNotification());
    return Outcome::given;
  }
  if (verb == "check") {
    auto* check = dynamic_cast<CATDlgCheckButton*>(widget);
    if (!check || (rest != "on" && rest != "off")) return Outcome::bad;
    if (!check->Reachable()) return Outcome::refused;
    // The old state is not compared: "check id on" for a button already set still sends the
    // notification.
    check->SetState(rest == "on" ? CATDlgCheck : CATDlgUncheck);
    check->SendNotification(check->GetChkBModifyNotification());
    return Outcome::given;
  }
  auto* button = dynamic_cast<CATDlgPushButton*>(widget);
  if (!button || !rest.empty()) return Outcome::bad;
  if (!button->Reachable()) return Outcome::refused;
  button->SendNotification(button->GetPushBActivateNotification());
  return Outcome::given;
}

// The next line that is not blank, or false at the end.
bool next_line(Script& script, std::string* line) {
  if (script.at_end) return false;
  while (true) {
    if (script.draw) *script.draw << "> " << std::flush;
    if (!std::getline(*script.in, *line)) {
      script.at_end = true;
      return false;
    }
    ++script.line_number;
    // Lines ending in CR LF leave a CR after getline; kept, it would become part of an id, a path
    // or an editor's text.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (line->find_first_not_of(" \t") != std::string::npos) return true;
  }
}

// Gives one line; false after a bad one (reported).
bool give(Script& script, const std::string& line, int* answer) {
  // Refused and bad are returned by handle before any notification is sent, so no nested box has
  // read further lines and line_number still belongs to this line.
  const Outcome o = handle(line, answer);
  if (o == Outcome::refused) std::fprintf(stderr, "Refused on line %d: %s\n", script.line_number, line.c_str());
  if (o == Outcome::bad) {
    std::fprintf(stderr, "Bad event on line %d: %s\n", script.line_number, line.c_str());
    return false;
  }
  return true;
}

// A waiting box's answers come from the script.
int answer_from_script(CATDlgNotify* box, void* context) {
  Script& script = *static_cast<Script*>(context);
  // After a bad line (a callback that caught its way out) nothing more is read.
  if (caa_dialog_state().cancelled) throw Bad_event{};
  save_and_draw(script);
  std::string line;
  while (next_line(script, &line)) {
    int answer = 0;
    if (!give(script, line, &answer)) {
      // Set before the throw because a callback may catch the exception: run tests the flag after
      // the event, and the next box to ask throws at once.
      caa_dialog_state().cancelled = true;
      throw Bad_event{};
    }
    // The real answers are 1, 3 and 4, so 0 means that this line did not answer the box.
    if (answer != 0) return answer;
    save_and_draw(script);
  }
  // The end of the input: no overwrite nor other yes without a yes typed.
  return (box->GetStyle() & CATDlgNfyYesNo) ? CATDlgNfyAnswerNo : CATDlgNfyAnswerOK;
}

bool command_over() {
  const auto& s = caa_dialog_state();
  return !s.command || s.command->ended() || s.command->DestructionRequested();
}

// The running command ends: given to destruction when it has not given
// itself, and deleted.
void finish(const char* status) {
  auto& s = caa_dialog_state();
  if (std::string(status) == "cancelled") s.cancelled = true;
  // Only "running" is replaced, so the first final status stays and a second call, as at the end
  // of run, does not change it.
  if (s.command_status == "running") s.command_status = status;
  if (s.command && !s.command->DestructionRequested()) s.command->RequestDelayedDestruction();
  caa_dialog_collect();
}

int run(const char* name, Script& script) {
  auto& s = caa_dialog_state();
  CATCommandFactory factory = CATCommandDictionary::Find(name);
  if (!factory) {
    std::fprintf(stderr, "No command %s is registered\n", name ? name : "(none)");
    return caa_session_refused;
  }
  s.cancelled = false;
  s.answer_source = answer_from_script;
  s.answer_context = &script;
  s.command_name = name;
  ++s.depth;
  CATCommand* made = nullptr;
  try {
    made = factory();
  } catch (...) {
    made = nullptr;
  }
  // Reached also when the factory throws, since the catch-all turns that into no command, so depth
  // is restored either way.
  --s.depth;
  // A null result, a throw and a command of another class all end as null here, but only the last
  // leaves an object to destroy.
  auto* command = dynamic_cast<CATStateCommand*>(made);
  if (!command) {
    if (made) made->RequestDelayedDestruction();
    caa_dialog_collect();
    std::fprintf(stderr, "The command %s could not be created\n", name);
    s.command_name.clear();
    return caa_session_refused;
  }
  // Command and status are set before BuildGraph, because a box opened there may meet a bad line,
  // and finish needs both to cancel the command.
  s.command = command;
  s.command_status = "running";
  try {
    ++s.depth;
    command->BuildGraph();
    --s.depth;
  } catch (const Bad_event&) {
    // The throw skipped the decrement after BuildGraph.
    s.depth = 0;
    finish("cancelled");
    save_and_draw(script);
    return caa_session_bad_event;
  }
  caa_dialog_collect();
  save_and_draw(script);
  std::string line;
  while (!command_over() && next_line(script, &line)) {
    try {
      int answer = 0;
      if (!give(script, line, &answer)) {
        finish("cancelled");
        save_and_draw(script);
        return caa_session_bad_event;
      }
    } catch (const Bad_event&) {
      finish("cancelled");
      save_and_draw(script);
      return caa_session_bad_event;
    }
    // A bad line inside a callback that caught its way out.
    if (s.cancelled) {
      finish("cancelled");
      save_and_draw(script);
      return caa_session_bad_event;
    }
    // Finishing first makes the saved state show the ended command rather than a running one.
    if (command_over()) finish("ended");
    save_and_draw(script);
  }
  if (!command_over()) {
    // The end of the input closes what is open, the chooser first.
    try {
      // The top window is looked up again after each chooser, since a callback may have changed
      // what is shown. Hiding the chooser lets the loop move on; a dialog gets one close
      // notification and ends it. Boxes opened by these callbacks take their default answers, as
      // the input is already at its end.
      for (CATDialog* top = top_window(); top && !command_over(); top = top_window()) {
        if (auto* f = dynamic_cast<CATDlgFile*>(top)) {
          f->SetVisibility(CATDlgHide);
          f->SendNotification(f->GetDiaCANCELNotification());
        } else if (auto* d = dynamic_cast<CATDlgDialog*>(top)) {
          d->SendNotification(d->GetWindCloseNotification());
          break;
        } else {
          break;
        }
      }
    } catch (const Bad_event&) {
      finish("cancelled");
      save_and_draw(script);
      return caa_session_bad_event;
    }
  }
  // Also ends a command that is still running after its dialog was closed; the exit code is 0 in
  // both cases.
  finish("ended");
  save_and_draw(script);
  return caa_session_ended;
}

}  // namespace

int caa_session_run(const char* command, std::istream& script) {
  // A fresh Script for each call starts the line count at zero; draw stays null, so neither prompt
  // nor windows are written.
  Script s;
  s.in = &script;
  return run(command, s);
}

int caa_session_run_terminal(const char* command, std::istream& script, std::ostream& out) {
  Script s;
  s.in = &script;
  s.draw = &out;
  return run(command, s);
}
