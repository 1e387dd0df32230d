#pragma once
// The scripted session of the dialog engine: a plug-in module loaded by
// its path, the document opened as the current editor's, the command
// created by its dictionary name and its panels run from an event script,
// one event a line (blank lines skipped), to the top window (a message box
// waiting for its answer, else a file chooser shown, else the last dialog
// shown):
//
//   set <id> <text>      an editor's text (the rest of the line) is replaced
//   select <id> <line>   the combo line of that text is selected
//   check <id> on|off    a check button is set or cleared
//   press <id>           a push button is pressed
//   ok | cancel | close  the dialog's OK or Cancel button, or its window closed
//   file <path>          the chooser's selection is the path, and OK
//   file cancel          the chooser's Cancel
//   answer ok|yes|no     the waiting message box's button (OK 1, Yes 3, No 4)
//
// Each event publishes the widget's notification.  A widget that is
// insensitive or hidden (or inside one), a read-only editor, a combo line
// that is not there, a button the dialog or box does not have: "Refused on
// line %d: %s" on standard error, the event not given, the script goes on.
// A line that is no event, or names no widget of that kind in the top
// window: "Bad event on line %d: %s" on standard error, the command
// cancelled (deleted; no further condition or action of it runs), exit 2.
// The end of the input cancels a chooser shown, answers a waiting box (No
// for a question, OK for another box) and closes the top dialog; a command
// still running then is ended.  On a terminal the windows are drawn as
// text on standard output after each event and the events are typed.
//
// After each event, and when a box starts waiting, the state text
// (caa_dialog_state_text) goes whole to the file GCV_CAA_DIALOG_STATE names.

#include <iosfwd>
#include <string>

#include "platform/caa/core/caa_base.h"

class CATDocument;

// The exit codes of a session: 0 the command ended, 2 a bad event, 3 no
// module, document or command.
enum Caa_session_exit { caa_session_ended = 0, caa_session_bad_event = 2, caa_session_refused = 3 };

// Starts the engine: its state emptied, the main window made, a session
// made when none is open.  S_OK, or the session's failure.
HRESULT caa_session_begin();
// Ends it: every window and command deleted, the editors' documents
// released (the layer's session stays).
void caa_session_end();

// Loads the module at that path (a path without a directory is taken in
// the current folder: no search path is used) and keeps it loaded.  S_OK
// when its static entries bound at least one command; CAA_E_NOT_FOUND
// when it cannot be loaded, E_FAIL when it binds none (it is unloaded);
// *message says why.  Fault name "caa_session_load_module".
HRESULT caa_session_load_module(const char* path, std::string* message);

// Opens the document into a new editor, which becomes current, saved or
// not (the automation object's flag).  S_OK; CAA_E_NOT_FOUND for a missing
// file, E_FAIL for a CGR file, the document services' failure else.
HRESULT caa_session_open_editor(const std::string& path, bool saved, CATDocument** document);

// Creates the named command and runs its panels from the script: the exit
// code.  caa_session_refused when no command of that name is bound, its
// factory answers null, or it is no state command.
int caa_session_run(const char* command, std::istream& script);
// The same on a terminal: the windows drawn on out after each event.
int caa_session_run_terminal(const char* command, std::istream& script, std::ostream& out);

// The state text, version 1 (its form at the top of caa_session_engine.cpp).
std::string caa_dialog_state_text();
// The windows drawn as text (the terminal's view).
std::string caa_dialog_draw_text();
// Writes the state text whole to the path (through a temporary file
// renamed onto it): S_OK, E_INVALIDARG, or CAA_E_WRITE.
HRESULT caa_dialog_save_state(const char* path);
// Writes it to the file GCV_CAA_DIALOG_STATE names, when it names one
// (S_OK also when it names none); a failure is said on standard error.
HRESULT caa_dialog_save_state_to_environment();
