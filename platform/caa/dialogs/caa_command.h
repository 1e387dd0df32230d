#pragma once
// The command framework of the CATIA V5 layer's dialog engine: commands
// that publish notifications and subscribe to each other's, delayed
// destruction, state commands with their dialog states, agents,
// transitions, conditions and actions, and the command dictionary through
// which a plug-in module's commands are created by name.
//
// Everything runs on the one thread of the engine (caa_dialog_engine.h):
// a notification a widget publishes goes first to the callbacks subscribed
// to it, in the order they were added, then to the agents of the running
// state command's current state; the state's transitions are then tried
// in the order they were added.  An object given to delayed destruction is
// taken out of every subscription at once (it is never called again) and
// deleted when the event being handled is done (after the running
// callback returns).

#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

// An identifier text (widget and command identifiers).
class CATString {
 public:
  CATString() = default;
  CATString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit as the callers use it
  const char* CastToCharPtr() const { return text_.c_str(); }
  const std::string& text() const { return text_; }
  bool operator==(const CATString& other) const { return text_ == other.text_; }

 private:
  std::string text_;
};

// A notification a command publishes; each publisher owns its own, one a
// kind, for its life.  The kind is the notification's class name
// ("CATDlgDiaOKNotification" ...).
class CATNotification {
 public:
  explicit CATNotification(const char* kind) : kind_(kind) {}
  CATNotification(const CATNotification&) = delete;
  CATNotification& operator=(const CATNotification&) = delete;
  virtual ~CATNotification() = default;
  const char* kind() const { return kind_; }

 private:
  const char* kind_;
};

class CATCommand;
using CATCommandClientData = void*;
using CATCommandMethod = void (CATCommand::*)(CATCommand* publisher, CATNotification* notification,
                                              CATCommandClientData data);
// The handle of a subscription (0 never is one).
using CATCallback = unsigned long;

class CATCommand {
 public:
  explicit CATCommand(CATCommand* parent = nullptr, const CATString& identifier = CATString());
  CATCommand(const CATCommand&) = delete;
  CATCommand& operator=(const CATCommand&) = delete;

  const CATString& GetName() const { return name_; }
  CATCommand* GetFather() const { return father_; }

  // The names of the resource texts (CATDlgResources) this command's texts
  // are looked up under, from index 0 (null at the end); a widget looks in
  // its own and its parents'.  The base answers none.
  virtual const char* GetResourceName(int index) const;

  // Subscribes this command's method to the notification publisher sends
  // (a null notification: every notification of publisher).  The handle,
  // or 0 for a null publisher or method, or a publisher or subscriber
  // given to delayed destruction.
  CATCallback AddAnalyseNotificationCB(CATCommand* publisher, CATNotification* notification, CATCommandMethod method,
                                       CATCommandClientData data);
  // Ends one subscription of this command.
  void RemoveAnalyseNotificationCB(CATCallback callback);

  // The object is deleted when the event being handled is done (at once
  // when no event is); from now on it is called no more.
  void RequestDelayedDestruction();
  bool DestructionRequested() const { return destruction_requested_; }

  // Publishes the notification of this command to its subscribers (the
  // engine's widgets call it for a user's event).
  void SendNotification(CATNotification* notification);

 protected:
  virtual ~CATCommand();
  friend struct Caa_dialog_engine_access;

 private:
  CATString name_;
  CATCommand* father_ = nullptr;
  bool destruction_requested_ = false;
};

class CATDialogAgent;
class CATStateCommand;

// A condition of a transition.  The state command that made it owns it.
class CATStateCondition {
 public:
  virtual ~CATStateCondition() = default;
  virtual bool Evaluate() = 0;
};

// An action of a transition.  The state command that made it owns it.
class CATDiaAction {
 public:
  virtual ~CATDiaAction() = default;
  virtual bool Run() = 0;
};

// A state of a state command's graph, owned by its command.
class CATDialogState {
 public:
  explicit CATDialogState(const CATString& name) : name_(name) {}
  const CATString& GetName() const { return name_; }
  // Adds an agent to those the state listens through (the command owns its
  // agents; a null agent is ignored).
  void AddDialogAgent(CATDialogAgent* agent);
  const std::vector<CATDialogAgent*>& agents() const { return agents_; }

 private:
  CATString name_;
  std::vector<CATDialogAgent*> agents_;
};

// An agent: its output is set when a notification it accepts arrives while
// its state is current; InitializeAcquisition clears it.
class CATDialogAgent : public CATCommand {
 public:
  explicit CATDialogAgent(const CATString& name) : CATCommand(nullptr, name) {}
  // Accepts the notification of publisher (a null notification: every one
  // of publisher).  Several may be accepted.
  void AcceptOnNotify(CATCommand* publisher, CATNotification* notification);
  void InitializeAcquisition() { valued_ = false; value_ = nullptr; }
  bool IsOutputSet() const { return valued_; }
  // The notification that set the output, or null.
  CATNotification* GetValue() const { return value_; }
  // Whether the agent accepts that notification; when it does its output is
  // set.
  bool Accept(CATCommand* publisher, CATNotification* notification);

 protected:
  ~CATDialogAgent() override;

 private:
  struct Accepted {
    CATCommand* publisher;
    CATNotification* notification;
  };
  std::vector<Accepted> accepted_;
  bool valued_ = false;
  CATNotification* value_ = nullptr;
};

// The engine mode the callers pass (64: the command ends after one pass
// through its graph) and their command mode (0, exclusive); both are kept
// and answered, and the engine runs every command as one of that mode.
constexpr int CATDlgEngOneShot = 64;
constexpr int CATCommandModeExclusive = 0;

class CATStateCommand : public CATCommand {
 public:
  using ConditionMethod = bool (CATStateCommand::*)(void* data);
  using ActionMethod = bool (CATStateCommand::*)(void* data);

  explicit CATStateCommand(const CATString& identifier, int engine_mode = CATDlgEngOneShot,
                           int command_mode = CATCommandModeExclusive);

  // Builds the states, agents and transitions; the engine calls it once,
  // after construction, before the first event.
  virtual void BuildGraph() = 0;

  // The initial state under that name (made on the first call, the same
  // one afterwards).
  CATDialogState* GetInitialState(const CATString& name);
  // A further state of the graph.
  CATDialogState* AddDialogState(const CATString& name);
  // A transition from a state to another, or to none (null: the command
  // ends when it is taken).  The condition and action may be null (always
  // taken, nothing run).  Null for a null from-state.
  void* AddTransition(CATDialogState* from, CATDialogState* to, CATStateCondition* condition, CATDiaAction* action);

  // The conditions and actions the transitions take (owned by this command).
  CATStateCondition* IsOutputSetCondition(CATDialogAgent* agent);
  CATStateCondition* AndCondition(CATStateCondition* first, CATStateCondition* second);
  CATStateCondition* Condition(ConditionMethod method, void* data = nullptr);
  CATDiaAction* Action(ActionMethod method, ActionMethod undo = nullptr, ActionMethod redo = nullptr,
                       void* data = nullptr);

  int engine_mode() const { return engine_mode_; }
  int command_mode() const { return command_mode_; }
  CATDialogState* current_state() const { return current_; }
  // Whether a transition to no state was taken.
  bool ended() const { return ended_; }

  // Gives a notification to the current state's agents and takes the first
  // transition of that state whose condition holds (the engine calls it).
  void Dispatch(CATCommand* publisher, CATNotification* notification);

 protected:
  ~CATStateCommand() override;

 private:
  struct Graph;
  Graph* graph_;
  int engine_mode_;
  int command_mode_;
  CATDialogState* current_ = nullptr;
  bool ended_ = false;
};

// The command dictionary: a module's static entry binds a command name to
// its factory while the module loads (names ours).  A factory answers a new
// command or null.
using CATCommandFactory = CATCommand* (*)();
class CATCommandDictionary {
 public:
  // Binds the name (a later entry of the same name replaces it): false for
  // a null or empty name or a null factory.
  static bool Bind(const char* name, CATCommandFactory factory);
  // The factory of that name, or null.
  static CATCommandFactory Find(const char* name);
  // The number of names bound so far.
  static int Count();
  // A static entry of a module.
  struct Entry {
    Entry(const char* name, CATCommandFactory factory) { Bind(name, factory); }
  };
};

// A module's resource text, in the form of a message catalogue: lines
// `Key = "text";` (`//` starts a comment line).  A widget with no title of
// its own takes "<identifier>.Title" of the resource names its enclosing
// dialogs answer (GetResourceName), else its identifier.  Given by a
// module's static entry as the dictionary's (names ours); no file is read.
class CATDlgResources {
 public:
  static bool Register(const char* name, const char* text);
  // The text of the key in the resource of that name: true, or false.
  static bool Lookup(const char* name, const char* key, std::string* text);
  struct Entry {
    Entry(const char* name, const char* text) { Register(name, text); }
  };
};
