#include "platform/caa/dialogs/caa_command.h"

#include <algorithm>
#include <memory>

#include "platform/caa/dialogs/caa_dialog_internal.h"

Caa_dialog_state& caa_dialog_state() {
  static Caa_dialog_state state;
  return state;
}

struct Caa_dialog_engine_access {
  static void destroy(CATCommand* command) { delete command; }
};

void caa_dialog_delete(CATCommand* command) { Caa_dialog_engine_access::destroy(command); }

void caa_dialog_collect() {
  auto& s = caa_dialog_state();
  if (s.depth > 0) return;
  // A destructor may give further objects; each is deleted once.
  while (!s.doomed.empty()) {
    CATCommand* next = s.doomed.front();
    s.doomed.erase(s.doomed.begin());
    Caa_dialog_engine_access::destroy(next);
  }
}

// ---------------------------------------------------------------- commands

CATCommand::CATCommand(CATCommand* parent, const CATString& identifier) : name_(identifier), father_(parent) {}

const char* CATCommand::GetResourceName(int) const { return nullptr; }

CATCommand::~CATCommand() {
  auto& s = caa_dialog_state();
  std::erase_if(s.subscriptions,
                [this](const Caa_subscription& sub) { return sub.subscriber == this || sub.publisher == this; });
  std::erase(s.doomed, this);
  if (s.command == this) s.command = nullptr;
}

CATCallback CATCommand::AddAnalyseNotificationCB(CATCommand* publisher, CATNotification* notification,
                                                 CATCommandMethod method, CATCommandClientData data) {
  if (!publisher || !method || destruction_requested_ || publisher->destruction_requested_) return 0;
  auto& s = caa_dialog_state();
  Caa_subscription sub;
  sub.id = s.next_callback++;
  sub.subscriber = this;
  sub.publisher = publisher;
  sub.notification = notification;
  sub.method = method;
  sub.data = data;
  s.subscriptions.push_back(sub);
  return sub.id;
}

void CATCommand::RemoveAnalyseNotificationCB(CATCallback callback) {
  std::erase_if(caa_dialog_state().subscriptions, [&](const Caa_subscription& sub) {
    return sub.id == callback && sub.subscriber == this;
  });
}

void CATCommand::RequestDelayedDestruction() {
  if (destruction_requested_) return;
  destruction_requested_ = true;
  auto& s = caa_dialog_state();
  std::erase_if(s.subscriptions,
                [this](const Caa_subscription& sub) { return sub.subscriber == this || sub.publisher == this; });
  s.doomed.push_back(this);
  caa_dialog_collect();
}

void CATCommand::SendNotification(CATNotification* notification) {
  auto& s = caa_dialog_state();
  if (destruction_requested_ || !notification || s.cancelled) return;
  ++s.depth;
  struct Leave {
    ~Leave() {
      --caa_dialog_state().depth;
      caa_dialog_collect();
    }
  } leave;
  // Taken one at a time by handle: a callback may add or end subscriptions.
  std::vector<CATCallback> ids;
  for (const Caa_subscription& sub : s.subscriptions)
    if (sub.publisher == this && (!sub.notification || sub.notification == notification)) ids.push_back(sub.id);
  for (CATCallback id : ids) {
    auto it = std::find_if(s.subscriptions.begin(), s.subscriptions.end(),
                           [id](const Caa_subscription& sub) { return sub.id == id; });
    if (it == s.subscriptions.end() || destruction_requested_ || s.cancelled) continue;
    const Caa_subscription sub = *it;
    (sub.subscriber->*sub.method)(this, notification, sub.data);
  }
  if (s.command && !s.command->DestructionRequested() && !destruction_requested_ && !s.cancelled)
    s.command->Dispatch(this, notification);
}

// ---------------------------------------------------------------- agents and states

void CATDialogState::AddDialogAgent(CATDialogAgent* agent) {
  if (agent && std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

CATDialogAgent::~CATDialogAgent() = default;

void CATDialogAgent::AcceptOnNotify(CATCommand* publisher, CATNotification* notification) {
  if (publisher) accepted_.push_back({publisher, notification});
}

bool CATDialogAgent::Accept(CATCommand* publisher, CATNotification* notification) {
  if (DestructionRequested()) return false;
  for (const Accepted& a : accepted_) {
    if (a.publisher == publisher && (!a.notification || a.notification == notification)) {
      valued_ = true;
      value_ = notification;
      return true;
    }
  }
  return false;
}

namespace {

class Output_set_condition : public CATStateCondition {
 public:
  explicit Output_set_condition(CATDialogAgent* agent) : agent_(agent) {}
  bool Evaluate() override { return agent_ && !agent_->DestructionRequested() && agent_->IsOutputSet(); }

 private:
  CATDialogAgent* agent_;
};

class And_condition : public CATStateCondition {
 public:
  And_condition(CATStateCondition* first, CATStateCondition* second) : first_(first), second_(second) {}
  // The second is asked only when the first holds.
  bool Evaluate() override { return (!first_ || first_->Evaluate()) && (!second_ || second_->Evaluate()); }

 private:
  CATStateCondition* first_;
  CATStateCondition* second_;
};

class Method_condition : public CATStateCondition {
 public:
  Method_condition(CATStateCommand* command, CATStateCommand::ConditionMethod method, void* data)
      : command_(command), method_(method), data_(data) {}
  bool Evaluate() override {
    return !command_->DestructionRequested() && !caa_dialog_state().cancelled && (command_->*method_)(data_);
  }

 private:
  CATStateCommand* command_;
  CATStateCommand::ConditionMethod method_;
  void* data_;
};

class Method_action : public CATDiaAction {
 public:
  Method_action(CATStateCommand* command, CATStateCommand::ActionMethod method, void* data)
      : command_(command), method_(method), data_(data) {}
  bool Run() override {
    return method_ && !command_->DestructionRequested() && !caa_dialog_state().cancelled && (command_->*method_)(data_);
  }

 private:
  CATStateCommand* command_;
  CATStateCommand::ActionMethod method_;
  void* data_;
};

}  // namespace

struct CATStateCommand::Graph {
  struct Transition {
    CATDialogState* from;
    CATDialogState* to;
    CATStateCondition* condition;
    CATDiaAction* action;
  };
  std::vector<std::unique_ptr<CATDialogState>> states;
  std::vector<Transition> transitions;
  std::vector<std::unique_ptr<CATStateCondition>> conditions;
  std::vector<std::unique_ptr<CATDiaAction>> actions;
  CATDialogState* initial = nullptr;
};

CATStateCommand::CATStateCommand(const CATString& identifier, int engine_mode, int command_mode)
    : CATCommand(nullptr, identifier), graph_(new Graph), engine_mode_(engine_mode), command_mode_(command_mode) {}

CATStateCommand::~CATStateCommand() { delete graph_; }

CATDialogState* CATStateCommand::GetInitialState(const CATString& name) {
  if (!graph_->initial) {
    graph_->states.push_back(std::make_unique<CATDialogState>(name));
    graph_->initial = graph_->states.back().get();
    current_ = graph_->initial;
  }
  return graph_->initial;
}

CATDialogState* CATStateCommand::AddDialogState(const CATString& name) {
  graph_->states.push_back(std::make_unique<CATDialogState>(name));
  return graph_->states.back().get();
}

void* CATStateCommand::AddTransition(CATDialogState* from, CATDialogState* to, CATStateCondition* condition,
                                     CATDiaAction* action) {
  if (!from) return nullptr;
  graph_->transitions.push_back({from, to, condition, action});
  return &graph_->transitions.back();
}

CATStateCondition* CATStateCommand::IsOutputSetCondition(CATDialogAgent* agent) {
  graph_->conditions.push_back(std::make_unique<Output_set_condition>(agent));
  return graph_->conditions.back().get();
}

CATStateCondition* CATStateCommand::AndCondition(CATStateCondition* first, CATStateCondition* second) {
  graph_->conditions.push_back(std::make_unique<And_condition>(first, second));
  return graph_->conditions.back().get();
}

CATStateCondition* CATStateCommand::Condition(ConditionMethod method, void* data) {
  if (!method) return nullptr;
  graph_->conditions.push_back(std::make_unique<Method_condition>(this, method, data));
  return graph_->conditions.back().get();
}

CATDiaAction* CATStateCommand::Action(ActionMethod method, ActionMethod, ActionMethod, void* data) {
  graph_->actions.push_back(std::make_unique<Method_action>(this, method, data));
  return graph_->actions.back().get();
}

void CATStateCommand::Dispatch(CATCommand* publisher, CATNotification* notification) {
  if (ended_ || !current_ || DestructionRequested() || caa_dialog_state().cancelled) return;
  bool accepted = false;
  for (CATDialogAgent* agent : current_->agents())
    if (agent->Accept(publisher, notification)) accepted = true;
  if (!accepted) return;
  // Indexes, not iterators: a condition or action may add transitions.
  for (std::size_t i = 0; i < graph_->transitions.size(); ++i) {
    const Graph::Transition t = graph_->transitions[i];
    if (t.from != current_) continue;
    if (t.condition && !t.condition->Evaluate()) continue;
    // A condition that met a bad event takes the command nowhere.
    if (caa_dialog_state().cancelled) return;
    if (t.action) t.action->Run();
    current_ = t.to;
    if (!t.to) {
      ended_ = true;
      auto& s = caa_dialog_state();
      if (s.command == this || s.command_status == "running") s.command_status = "ended";
    } else {
      for (CATDialogAgent* agent : t.to->agents()) agent->InitializeAcquisition();
    }
    return;
  }
}

// ---------------------------------------------------------------- dictionary and resources

bool CATCommandDictionary::Bind(const char* name, CATCommandFactory factory) {
  if (!name || !*name || !factory) return false;
  auto& s = caa_dialog_state();
  s.dictionary[name] = factory;
  ++s.binds;
  return true;
}

CATCommandFactory CATCommandDictionary::Find(const char* name) {
  if (!name) return nullptr;
  const auto& d = caa_dialog_state().dictionary;
  const auto it = d.find(name);
  return it == d.end() ? nullptr : it->second;
}

int CATCommandDictionary::Count() { return static_cast<int>(caa_dialog_state().dictionary.size()); }

bool CATDlgResources::Register(const char* name, const char* text) {
  if (!name || !*name || !text) return false;
  auto& keys = caa_dialog_state().resources[name];
  std::string all(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
    const std::size_t eq = line.find('=', first);
    const std::size_t open = line.find('"', eq == std::string::npos ? first : eq);
    const std::size_t close = line.rfind('"');
    if (eq == std::string::npos || open == std::string::npos || close <= open) continue;
    std::string key = line.substr(first, eq - first);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    keys[key] = line.substr(open + 1, close - open - 1);
  }
  return true;
}

bool CATDlgResources::Lookup(const char* name, const char* key, std::string* text) {
  if (!name || !key) return false;
  const auto& r = caa_dialog_state().resources;
  const auto it = r.find(name);
  if (it == r.end()) return false;
  const auto k = it->second.find(key);
  if (k == it->second.end()) return false;
  if (text) *text = k->second;
  return true;
}
