#pragma once
// What the dialog engine keeps between its parts.  Inside the floor only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/dialogs/caa_command.h"

class CATDialog;
class CATDlgNotify;
class CATDocument;

struct Caa_subscription {
  CATCallback id = 0;
  CATCommand* subscriber = nullptr;
  CATCommand* publisher = nullptr;
  CATNotification* notification = nullptr;
  CATCommandMethod method = nullptr;
  CATCommandClientData data = nullptr;
};

struct Caa_message_record {
  unsigned style = 0;
  std::string title, text;
  int answer = -1;  // -1 while it waits for one
};

struct Caa_editor_record {
  std::string path;
  CATDocument* document = nullptr;  // a reference the frame holds
  bool saved = true;
};

struct Caa_dialog_state {
  std::vector<Caa_subscription> subscriptions;
  CATCallback next_callback = 1;
  std::vector<CATCommand*> doomed;  // given to delayed destruction, not yet deleted
  int depth = 0;                    // events being handled
  std::map<std::string, CATCommandFactory> dictionary;
  std::size_t binds = 0;  // every Bind, so that a module's load is seen
  std::set<void*> modules;  // the modules loaded, kept loaded
  std::map<std::string, std::map<std::string, std::string>> resources;
  // Every widget alive, in creation order (the main window first).
  std::vector<CATDialog*> widgets;
  CATDialog* main_window = nullptr;
  CATStateCommand* command = nullptr;  // the running command
  std::string command_name;
  std::string command_status = "none";  // none, running, ended, cancelled
  std::vector<Caa_message_record> messages;
  std::vector<Caa_editor_record> editors;
  int current_editor = -1;
  bool busy = false;
  // Set by a bad event: from then on no notification is given and no
  // condition or action of the command runs.
  bool cancelled = false;
  // The blocking display's source of answers (the engine's script), or null.
  int (*answer_source)(CATDlgNotify* box, void* context) = nullptr;
  void* answer_context = nullptr;
};

Caa_dialog_state& caa_dialog_state();

// Deletes the objects given to delayed destruction when no event is being
// handled (and those their destructors give in turn).
void caa_dialog_collect();

// Deletes a command now (the engine's end of a command).
void caa_dialog_delete(CATCommand* command);

// Whether a widget or one of its parents was given to delayed destruction.
bool caa_dialog_doomed(const CATDialog* widget);
