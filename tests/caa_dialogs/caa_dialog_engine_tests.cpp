// The dialog engine in the test program itself: module loading and its
// faults, delayed destruction, the state command's graph, the widgets'
// state text, the frame's editors and the interactive session's Open, the
// message boxes under the fault table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_command.h"
#include "platform/caa/dialogs/caa_dlg.h"
#include "platform/caa/dialogs/caa_frame.h"
#include "platform/caa/dialogs/caa_session_engine.h"
#include "platform/caa/documents/caa_document.h"
#include "tests/support/platform/test_files.h"


namespace {

// Drives the dialog engine inside one process: tests build widgets and commands by hand, or bind
// or load a command and run it on a script of text lines. Much of the checking goes through
// caa_dialog_state_text, which prints windows, choosers, messages, documents and the command's
// fate as one text. The fixture opens a session before each test and closes it afterwards, while
// loaded modules outlive both. Graph_cmd and Swallowing_cmd supply small state graphs to step
// through, and Snapshot_script records the state text between script lines. A test that closes the
// session midway has to open another before it ends.
struct Engine : ::testing::Test {
  void SetUp() override { ASSERT_EQ(caa_session_begin(), S_OK); }
  void TearDown() override {
    caa_session_end();
    caa_reset();
  }
};

TEST_F(Engine, ModulesLoadByTheirPathAndMustRegisterACommand) {
  // A module stays loaded for the process: another test of this program
  // may have loaded the probe already.
  const bool loaded_before = CATCommandDictionary::Find("DialogProbeCmd") != nullptr;
  std::string why;
  // The refusals have different codes: a null path is a bad argument, a missing file is not found,
  // and a module that loads but binds nothing is a plain failure.
  EXPECT_EQ(caa_session_load_module(nullptr, &why), E_INVALIDARG);
  EXPECT_EQ(caa_session_load_module("/nonexistent/probe.so", &why), CAA_E_NOT_FOUND);
  EXPECT_NE(why.find("cannot load /nonexistent/probe.so"), std::string::npos);
  EXPECT_EQ(caa_session_load_module(DIALOG_EMPTY_MODULE, &why), E_FAIL);
  EXPECT_NE(why.find("registers no command"), std::string::npos);
  // The 1 counts from this call, not from the start of the test: three loads have already been
  // made, yet it is the next one that fails. The fault is then used up, so the same load succeeds
  // further down.
  caa_fault_set("caa_session_load_module", 1, E_OUTOFMEMORY);
  EXPECT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), E_OUTOFMEMORY);
  // The faulted load must leave nothing in the dictionary. That can be checked only if the probe
  // was not bound earlier in the process, since an older binding would still be found.
  if (!loaded_before) {
    EXPECT_EQ(CATCommandDictionary::Find("DialogProbeCmd"), nullptr);
  }
  EXPECT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), S_OK) << why;
  EXPECT_NE(CATCommandDictionary::Find("DialogProbeCmd"), nullptr);
}

TEST_F(Engine, DictionaryRefusesEmptyEntries) {
  // The cast gives the lambda the return type CATCommand*; a bare nullptr would be deduced as
  // std::nullptr_t.
  EXPECT_FALSE(CATCommandDictionary::Bind(nullptr, [] { return static_cast<CATCommand*>(nullptr); }));
  EXPECT_FALSE(CATCommandDictionary::Bind("", [] { return static_cast<CATCommand*>(nullptr); }));
  EXPECT_FALSE(CATCommandDictionary::Bind("X", nullptr));
  std::istringstream none("");
  EXPECT_EQ(caa_session_run("NotBound", none), caa_session_refused);
  // Binding succeeds although the factory yields null, so a null command shows up only when the
  // run asks for one. The run then answers refused, the same as for a name that was not bound.
  ASSERT_TRUE(CATCommandDictionary::Bind("NullFactory", [] { return static_cast<CATCommand*>(nullptr); }));
  EXPECT_EQ(caa_session_run("NullFactory", none), caa_session_refused);
}

// A subscriber that counts its calls and may give another to destruction.
class Counter : public CATCommand {
 public:
  // Both pointers refer to the test's locals, which must outlive the object: the destructor writes
  // through deleted, and the test reads the flags when the object is already gone.
  Counter(bool* deleted, int* calls) : deleted_(deleted), calls_(calls) {}
  // The order matters when a victim is set: destruction is requested first, then the victim is
  // looked at and subscribed to. Reading victim->deleted_ is valid only because deletion waits for
  // the end of the event. AddAnalyseNotificationCB returns 0 for a refusal and a nonzero value for
  // a subscription.
  void Hit(CATCommand*, CATNotification*, CATCommandClientData) {
    ++*calls_;
    if (victim) {
      victim->RequestDelayedDestruction();
      // Not deleted while the callback runs.
      victim_alive_in_callback = !*victim->deleted_;
      // Nor may anything subscribe to it again.
      subscribing_refused =
          AddAnalyseNotificationCB(victim, nullptr, static_cast<CATCommandMethod>(&Counter::Hit), nullptr) == 0;
    }
  }
  Counter* victim = nullptr;
  bool victim_alive_in_callback = false;
  bool subscribing_refused = false;

 protected:
  // Protected, so a test can neither put a Counter on the stack nor delete it directly; it has to
  // go through RequestDelayedDestruction.
  ~Counter() override {
    if (deleted_) *deleted_ = true;
  }

 private:
  bool* deleted_;
  int* calls_;
};

TEST_F(Engine, ObjectGivenToDelayedDestructionIsNeverCalledAgain) {
  auto* panel = new CATDlgDialog(CATApplicationFrame::GetFrame()->GetMainWindow(), "P", CATDlgWndBtnOKCancel);
  auto* button = new CATDlgPushButton(panel, "B");
  bool first_deleted = false, second_deleted = false;
  int first_calls = 0, second_calls = 0;
  auto* first = new Counter(&first_deleted, &first_calls);
  auto* second = new Counter(&second_deleted, &second_calls);
  first->victim = second;
  const auto hit = static_cast<CATCommandMethod>(&Counter::Hit);
  // first subscribes before second and is called before it. The test depends on this order: the
  // other way round, second would have been counted before it was given up.
  EXPECT_NE(first->AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(), hit, nullptr), 0u);
  EXPECT_NE(second->AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(), hit, nullptr), 0u);
  // One notification is one event. first's Hit raises first_calls to 1 and gives up second, second
  // is passed over, and it is deleted by the time this call returns.
  button->SendNotification(button->GetPushBActivateNotification());
  EXPECT_EQ(first_calls, 1);
  EXPECT_EQ(second_calls, 0);  // given up by the first before its turn
  EXPECT_TRUE(first->victim_alive_in_callback);
  EXPECT_TRUE(second_deleted);  // once the event was done
  EXPECT_TRUE(first->subscribing_refused);
  // The victim is deleted by now, so the pointer dangles; another Hit with it still set would use
  // a dead object.
  first->victim = nullptr;
  // Outside an event the object goes at once, with its subscriptions.
  first->RequestDelayedDestruction();
  EXPECT_TRUE(first_deleted);
  // Sends to a button whose two subscribers are both gone. A subscription left behind would call
  // into a deleted object; the count staying at 1 shows that none was.
  button->SendNotification(button->GetPushBActivateNotification());
  EXPECT_EQ(first_calls, 1);
}

// A state command whose OK needs a second condition and whose second
// state is reached through a transition to a state.
class Graph_cmd : public CATStateCommand {
 public:
  Graph_cmd() : CATStateCommand("GraphCmd", CATDlgEngOneShot, 0) {
    panel = new CATDlgDialog(CATApplicationFrame::GetFrame()->GetMainWindow(), "Panel", CATDlgWndBtnOKCancel);
    panel->SetVisibility(CATDlgShow);
  }
  // Builds first -> second -> end. One agent serves both states, so the same OK button drives both
  // steps: the first needs Allow as well and runs Count, the second needs only the OK and has no
  // action.
  void BuildGraph() override {
    ok = new CATDialogAgent("OK Agent");
    ok->AcceptOnNotify(panel, panel->GetDiaOKNotification());
    auto* first = GetInitialState("first");
    auto* second = AddDialogState("second");
    first->AddDialogAgent(ok);
    second->AddDialogAgent(ok);
    AddTransition(first, second,
                  AndCondition(IsOutputSetCondition(ok), Condition(static_cast<ConditionMethod>(&Graph_cmd::Allow))),
                  Action(static_cast<ActionMethod>(&Graph_cmd::Count)));
    // A null target state ends the command, which the test sees as ended() turning true.
    AddTransition(second, nullptr, IsOutputSetCondition(ok), nullptr);
  }
  // Counts how often the condition is evaluated, whatever it answers, so the test can tell a
  // refused transition from one that was not tried.
  bool Allow(void*) {
    ++asked;
    return allow;
  }
  bool Count(void*) {
    ++actions;
    return true;
  }
  CATDlgDialog* panel;
  CATDialogAgent* ok = nullptr;
  int asked = 0, actions = 0;
  bool allow = false;

 protected:
  // The agent exists only once BuildGraph has run, hence the check; the panel is made in the
  // constructor and needs none.
  ~Graph_cmd() override {
    if (ok) ok->RequestDelayedDestruction();
    panel->RequestDelayedDestruction();
  }
};

TEST_F(Engine, TransitionsTakeTheirConditionsInOrder) {
  auto* cmd = new Graph_cmd;
  // No session run creates this command, so the test builds the graph itself and then hands
  // notifications straight to Dispatch.
  cmd->BuildGraph();
  // Not the running command: the panel's OK reaches no agent.
  cmd->panel->SendNotification(cmd->panel->GetDiaOKNotification());
  EXPECT_EQ(cmd->asked, 0);
  // The OK reaches the agent and Allow is asked once, but it answers false: no action runs and the
  // command stays in "first".
  cmd->Dispatch(cmd->panel, cmd->panel->GetDiaOKNotification());
  EXPECT_EQ(cmd->asked, 1);
  EXPECT_EQ(cmd->actions, 0);
  EXPECT_EQ(cmd->current_state()->GetName().text(), "first");
  cmd->allow = true;
  cmd->Dispatch(cmd->panel, cmd->panel->GetDiaCANCELNotification());
  EXPECT_EQ(cmd->asked, 1);  // a notification no agent accepts tries nothing
  // Clears the agent before the next try, so that the transition rests on the OK dispatched below
  // and not on the one refused earlier.
  cmd->ok->InitializeAcquisition();
  cmd->Dispatch(cmd->panel, cmd->panel->GetDiaOKNotification());
  EXPECT_EQ(cmd->actions, 1);
  EXPECT_EQ(cmd->current_state()->GetName().text(), "second");
  // The second transition asks only whether this shared agent has output. Were the output still
  // set on entry, the one OK would satisfy both steps.
  EXPECT_FALSE(cmd->ok->IsOutputSet());  // the new state's agents start again
  EXPECT_FALSE(cmd->ended());
  cmd->Dispatch(cmd->panel, cmd->panel->GetDiaOKNotification());
  EXPECT_TRUE(cmd->ended());
  cmd->RequestDelayedDestruction();
}

TEST_F(Engine, StateTextShowsWidgetsChoosersAndTitles) {
  // The text mixes a comment, a valid entry and a malformed line. Registration still succeeds, and
  // the valid entry gives the label L its title.
  ASSERT_TRUE(CATDlgResources::Register("T", "// texts\nL.Title = \"From the resource\";\nbad line\n"));
  struct Titled : CATDlgDialog {
    using CATDlgDialog::CATDlgDialog;
    // Names the resource "T" at index 0 and returns null for other indexes. The label takes its
    // title from there, while the editor and the combo have no entry and show their own names.
    const char* GetResourceName(int index) const override { return index == 0 ? "T" : nullptr; }
  };
  auto* panel = new Titled(CATApplicationFrame::GetFrame()->GetMainWindow(), "Panel", 0x2000001);
  panel->SetTitle("A \"quoted\" title");
  panel->SetVisibility(CATDlgShow);
  auto* label = new CATDlgLabel(panel, "L");
  label->SetGridConstraints(0, 0, 1, 1, CATGRID_4SIDES);
  auto* edit = new CATDlgEditor(panel, "E");
  edit->SetText("one");
  edit->SetSensitivity(CATDlgDisable);
  auto* combo = new CATDlgCombo(panel, "K", CATDlgCmbDropDown);
  combo->SetLine("x");
  combo->SetSelect(0);
  combo->SetLine("w", 0);  // the selection keeps its line
  auto* chooser = new CATDlgFile(panel, "File", CATDlgFileSave);
  // Labels and patterns are parallel arrays: entry i of one belongs to entry i of the other, and
  // the last argument of SetFilterStrings is their common length.
  const CATUnicodeString labels[] = {" File (*.log)"};
  const CATUnicodeString patterns[] = {"*.log"};
  chooser->SetFilterStrings(labels, patterns, 1);
  chooser->SetDirectory("/out");
  chooser->SetFileName("a.log");
  chooser->SetVisibility(CATDlgShow);
  CATApplicationFrame::GetFrame()->SetBusyCursor(1);
  // The whole text is compared, so a change of order, indentation or escaping fails here. Widgets
  // without grid constraints print row and column -1, and the chooser stands at the top level
  // although the panel is its parent.
  EXPECT_EQ(caa_dialog_state_text(),
            "caa_dialogs 1\n"
            "window \"Panel\" \"A \\\"quoted\\\" title\" style 0x02000001 shown 1\n"
            "  CATDlgLabel \"L\" \"From the resource\" row 0 column 0 sensitive 1 shown 1\n"
            "  CATDlgEditor \"E\" \"E\" row -1 column -1 sensitive 0 shown 1 text \"one\"\n"
            "  CATDlgCombo \"K\" \"K\" row -1 column -1 sensitive 1 shown 1 select 1\n"
            "    line \"w\"\n"
            "    line \"x\"\n"
            "chooser \"File\" save \"File\" folder \"/out\" name \"a.log\" shown 1\n"
            "  filter \" File (*.log)\" \"*.log\"\n"
            "busy 1\n"
            "end\n");
  Temp_folder temp("caa_dialog_state");
  ASSERT_EQ(caa_dialog_save_state(temp.path("state").c_str()), S_OK);
  EXPECT_EQ(read_whole_file(temp.path("state")), caa_dialog_state_text());
  // A path that cannot be written and an empty path give different codes: the first is a write
  // error, the second a bad argument.
  EXPECT_EQ(caa_dialog_save_state("/nonexistent/folder/state"), CAA_E_WRITE);
  EXPECT_EQ(caa_dialog_save_state(""), E_INVALIDARG);
}

TEST_F(Engine, MessageBoxesUnderTheFaultTableAnswerNothing) {
  auto* box = new CATDlgNotify(CATApplicationFrame::GetFrame()->GetMainWindow(), "File", 0x10800000);
  EXPECT_TRUE(box->Offers(CATDlgNfyAnswerYes));
  EXPECT_FALSE(box->Offers(CATDlgNfyAnswerOK));
  // Outside a script no answer comes.
  EXPECT_EQ(box->DisplayBlocked("Overwrite ?", "T"), 0);
  caa_fault_set("CATDlgNotify::DisplayBlocked", 1, E_FAIL);
  EXPECT_EQ(box->DisplayBlocked("again", "T"), 0);
  // The number 2 shows that the unanswered display before the fault was logged as well. A box
  // under the fault is still recorded, with answer 0.
  EXPECT_NE(caa_dialog_state_text().find("message 2 style 0x10800000 \"T\" \"again\" answer 0\n"), std::string::npos);
  // In a script the box under the fault waits for no line: the probe's OK
  // then takes no answer as leave to go on.
  caa_session_end();
  ASSERT_EQ(caa_session_begin(), S_OK);
  std::string why;
  ASSERT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), S_OK) << why;
  caa_fault_set("CATDlgNotify::DisplayBlocked", 1, E_FAIL);
  // The script has no answer line for the box that this OK raises; the fault is what lets the run
  // finish. No name was set, which leaves two spaces in "Overwrite  ?", where a name alpha gives
  // "Overwrite alpha ?".
  std::istringstream script("ok\n");
  EXPECT_EQ(caa_session_run("DialogProbeCmd", script), caa_session_ended);
  EXPECT_NE(caa_dialog_state_text().find("\"Overwrite  ?\" answer 0\ncommand DialogProbeCmd ended\n"),
            std::string::npos)
      << caa_dialog_state_text();
}

TEST_F(Engine, InteractiveSessionOpensDocumentsButNoCgr) {
  CATSession* session = CATSession::GetPtrSession();
  ASSERT_NE(session, nullptr);
  void* out = nullptr;
  EXPECT_EQ(caa_session_query(session, IID_CATIAApplication, &out), E_NOINTERFACE);
  EXPECT_EQ(caa_session_query(nullptr, IID_CATIIniInteractiveSession, &out), E_INVALIDARG);
  ASSERT_EQ(caa_session_query(session, IID_CATIIniInteractiveSession, &out), S_OK);
  // The query fills a void pointer, so this cast must name the very interface that was asked for.
  // The reference obtained is given back by Release below.
  auto* ini = static_cast<CATIIniInteractiveSession*>(out);
  const std::string data = GCV_TEST_DATA_DIR;
  CATDocument* doc = nullptr;
  EXPECT_EQ(CATFrmEditor::GetCurrentEditor(), nullptr);
  // These opens fail in different ways: the .cgr with E_FAIL, a missing part with not found, and a
  // nonzero second argument as invalid even though the same part opens with 0. After them and the
  // faulted open, doc must still be null.
  EXPECT_EQ(ini->Open((data + "/caa/cube.cgr").c_str(), 0, &doc), E_FAIL);
  EXPECT_EQ(ini->Open((data + "/caa/none.CATPart").c_str(), 0, &doc), CAA_E_NOT_FOUND);
  EXPECT_EQ(ini->Open((data + "/caa/cube.CATPart").c_str(), 1, &doc), E_INVALIDARG);
  caa_fault_set("CATIIniInteractiveSession::Open", 1, E_OUTOFMEMORY);
  EXPECT_EQ(ini->Open((data + "/caa/cube.CATPart").c_str(), 0, &doc), E_OUTOFMEMORY);
  EXPECT_EQ(doc, nullptr);
  ASSERT_EQ(ini->Open((data + "/caa/cube.CATPart").c_str(), 0, &doc), S_OK);
  ini->Release();
  ASSERT_NE(CATFrmEditor::GetCurrentEditor(), nullptr);
  EXPECT_EQ(CATFrmEditor::GetCurrentEditor()->GetDocument(), doc);
  // The automation object: the active document and its saved flag.
  ASSERT_EQ(CATApplicationFrame::GetFrame()->QueryInterface(IID_CATIAApplication, &out), S_OK);
  auto* app = static_cast<CATIAApplication*>(out);
  CATIADocument* active = nullptr;
  ASSERT_EQ(app->get_ActiveDocument(active), S_OK);
  // Starts at the opposite of the expected value, so the check passes only if the getter really
  // writes it.
  CATBoolean saved = FALSE_CAA;
  EXPECT_EQ(active->get_Saved(saved), S_OK);
  EXPECT_EQ(saved, TRUE_CAA);
  CATUnicodeString path;
  EXPECT_EQ(active->get_FullName(path), S_OK);
  EXPECT_EQ(path.utf8(), data + "/caa/cube.CATPart");
  active->Release();
  app->Release();
  // The frame and the session answer for different interfaces: the frame gives the application and
  // refuses the interactive session, and the session object does the reverse.
  EXPECT_EQ(CATApplicationFrame::GetFrame()->QueryInterface(IID_CATIIniInteractiveSession, &out), E_NOINTERFACE);
  EXPECT_NE(caa_dialog_state_text().find("document \"" + data + "/caa/cube.CATPart\" current 1 saved 1\n"),
            std::string::npos);
}

// Serves a script a line at a time and keeps the state text as it stood
// before each line was read (the state after the event before it).
class Snapshot_script : public std::streambuf {
 public:
  explicit Snapshot_script(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::vector<std::string> states;

 protected:
  // Runs when the reader has used up the current line, so a snapshot is taken just before each
  // next line: states[i] is the text before lines_[i]. Reading at the end adds one more snapshot
  // and then reports end of file.
  int_type underflow() override {
    states.push_back(caa_dialog_state_text());
    if (next_ == lines_.size()) return traits_type::eof();
    // The newline lets a line reader stop inside this buffer; without it the reader would call
    // underflow again to find the end of the line, taking the snapshot too early and joining two
    // lines. The text is kept in a member because the get area points into it.
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string current_;
};

TEST_F(Engine, ProbePanelStateIsTheKeptText) {
  std::string why;
  ASSERT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), S_OK) << why;
  const std::string cube = std::string(GCV_TEST_DATA_DIR) + "/caa/cube.CATPart";
  ASSERT_EQ(caa_session_open_editor(cube, true, nullptr), S_OK);
  // "answer no" leaves the command running, so the second "ok" can raise the box again, and
  // "answer yes" ends it. All seven lines are therefore read, which makes seven snapshots the
  // least to expect.
  Snapshot_script script({"set Name alpha", "select Kinds B", "check Flag on", "ok", "answer no", "ok", "answer yes"});
  std::istream in(&script);
  EXPECT_EQ(caa_session_run("DialogProbeCmd", in), caa_session_ended);
  // Read before each line: the first before "set", the fourth after "check
  // Flag on", the fifth while the box waits.
  ASSERT_GE(script.states.size(), 7u);
  std::string golden = read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/caa/dialogs/probe_panel.state");
  const std::string mark = "@DOCUMENT@";
  ASSERT_NE(golden.find(mark), std::string::npos);
  // The path of the part depends on where the test data lies, so the kept text holds a mark that
  // is replaced before comparing.
  golden.replace(golden.find(mark), mark.size(), cube);
  EXPECT_EQ(script.states[3], golden);
  EXPECT_NE(script.states[4].find("message 1 style 0x10800000 \"Probe Overwrite\" \"Overwrite alpha ?\" answer none\n"
                                  "command DialogProbeCmd running\n"),
            std::string::npos)
      << script.states[4];
  // Once the command has ended, its panel must be gone from the state.
  EXPECT_EQ(caa_dialog_state_text().find("window "), std::string::npos);
}

struct Snapshot_case {
  const char* name;
  std::vector<std::string> lines;
  std::size_t before;  // the state read before that line
  const char* piece;
  const char* absent;  // "" for nothing
};

TEST_F(Engine, ScriptStatesShowTheWidgetsBetweenEvents) {
  std::string why;
  ASSERT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), S_OK) << why;
  // In each case the index picks the moment to look at. For the chooser, 1 is after "press
  // Browse", when it is shown, and 2 is after the file line, when the path stands in Name and the
  // chooser is gone.
  const Snapshot_case cases[] = {
      {"insensitive button", {"check Flag on", "press Browse", "cancel"}, 2,
       "\"Browse\" \"Browse...\" row 1 column 1 sensitive 0 shown 1\n", ""},
      {"order of the kinds", {"cancel"}, 0, "select 0\n      line \"C\"\n      line \"B\"\n      line \"A\"\n", ""},
      {"chooser shown", {"press Browse", "file /data/part.CATPart", "cancel"}, 1,
       "chooser \"File\" open \"File\" folder \"\" name \"\" shown 1\n  filter \" CATPart\" \"*.CATPart\"\n"
       "  filter \" File (*.*)\" \"*.*\"\n",
       ""},
      {"chooser taken", {"press Browse", "file /data/part.CATPart", "cancel"}, 2,
       "\"Name\" \"Name\" row 1 column 0 sensitive 1 shown 1 text \"/data/part.CATPart\"\n", "chooser"},
      {"read-only view", {"set View text", "cancel"}, 1, "line \"first\"\n      line \"second\"\n", ""},
  };
  for (const Snapshot_case& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot_script script(c.lines);
    std::istream in(&script);
    EXPECT_EQ(caa_session_run("DialogProbeCmd", in), caa_session_ended);
    // Stops the test if the run read too few lines, since the next check indexes states with this
    // number.
    ASSERT_GT(script.states.size(), c.before);
    EXPECT_NE(script.states[c.before].find(c.piece), std::string::npos) << script.states[c.before];
    // Searching for an empty string always finds it at position 0, so a case with nothing to rule
    // out has to skip this check.
    if (*c.absent) {
      EXPECT_EQ(script.states[c.before].find(c.absent), std::string::npos) << script.states[c.before];
    }
    // Gives the next case a fresh session, and leaves one open for TearDown after the last. The
    // module stays loaded and is not loaded again.
    caa_session_end();
    ASSERT_EQ(caa_session_begin(), S_OK);
  }
}

}  // namespace

namespace {

TEST_F(Engine, TerminalDrawsThePanelAfterEachEvent) {
  std::string why;
  ASSERT_EQ(caa_session_load_module(DIALOG_PROBE_MODULE, &why), S_OK) << why;
  std::istringstream script("set Name alpha\ncheck Flag on\nok\nanswer yes\n");
  std::ostringstream out;
  EXPECT_EQ(caa_session_run_terminal("DialogProbeCmd", script, out), caa_session_ended);
  const std::string text = out.str();
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the untouched panel, its Name still empty.
  EXPECT_EQ(text.rfind("== Probe Export ==\n  Frame\n    Name of the output\n    Name []\n", 0), 0u) << text;
  // The star marks the selected kind. This piece can come only from a drawing made after "set Name
  // alpha", as the first one shows empty brackets.
  EXPECT_NE(text.find("    Name [alpha]\n    ( Browse... ) (Browse)\n    Kinds <*C | B | A>\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("    [x] Flag (Flag)\n    View:\n      | first\n      | second\n  ( OK ) ( Cancel )\n"),
            std::string::npos)
      << text;
  // Checking Flag makes the Browse button insensitive, which the terminal shows by the added "--
  // off".
  EXPECT_NE(text.find("( Browse... ) (Browse) -- off\n"), std::string::npos) << text;
  // The box is drawn with its own title and answers, followed by the prompt at which "answer yes"
  // is read.
  EXPECT_NE(text.find("== Probe Overwrite ==\n  Overwrite alpha ?\n  ( Yes ) ( No )\n> "), std::string::npos) << text;
}

}  // namespace

namespace {

// A command whose OK condition asks a question and swallows whatever the
// box's display throws, then says yes: after a bad line its action must
// still not run.
int swallowing_actions = 0;
class Swallowing_cmd : public CATStateCommand {
 public:
  Swallowing_cmd() : CATStateCommand("SwallowingCmd") {
    panel_ = new CATDlgDialog(CATApplicationFrame::GetFrame()->GetMainWindow(), "Panel", CATDlgWndBtnOKCancel);
    panel_->SetVisibility(CATDlgShow);
    box_ = new CATDlgNotify(CATApplicationFrame::GetFrame()->GetMainWindow(), "File", 0x10800000);
  }
  void BuildGraph() override {
    ok_ = new CATDialogAgent("OK Agent");
    ok_->AcceptOnNotify(panel_, panel_->GetDiaOKNotification());
    CATDialogState* state = GetInitialState("only");
    state->AddDialogAgent(ok_);
    AddTransition(state, nullptr,
                  AndCondition(IsOutputSetCondition(ok_), Condition(static_cast<ConditionMethod>(&Swallowing_cmd::Ask))),
                  Action(static_cast<ActionMethod>(&Swallowing_cmd::Act)));
  }
  // Runs as part of the transition's condition, so the box waits for its script line while the
  // engine is still deciding. The answer is ignored and the result is true even after an
  // exception; only the engine itself can then keep Act from running.
  bool Ask(void*) {
    try {
      box_->DisplayBlocked("Sure ?", "Question");
    } catch (...) {
    }
    return true;
  }
  // Counts in a variable outside the command, because the factory makes the object during the run
  // and the test holds no pointer to it.
  bool Act(void*) {
    ++swallowing_actions;
    return true;
  }

 protected:
  ~Swallowing_cmd() override {
    ok_->RequestDelayedDestruction();
    panel_->RequestDelayedDestruction();
    box_->RequestDelayedDestruction();
  }

 private:
  CATDlgDialog* panel_;
  CATDlgNotify* box_;
  CATDialogAgent* ok_ = nullptr;
};

TEST_F(Engine, BadLineStopsACommandThatSwallowsTheUnwinding) {
  ASSERT_TRUE(CATCommandDictionary::Bind("SwallowingCmd", [] { return static_cast<CATCommand*>(new Swallowing_cmd); }));
  swallowing_actions = 0;
  // "ok" raises the box, which then meets "nonsense" instead of an answer. Ask catches what is
  // thrown and says yes, yet the run must report a bad event, leave Act uncalled and show the
  // command as cancelled.
  std::istringstream bad("ok\nnonsense\n");
  EXPECT_EQ(caa_session_run("SwallowingCmd", bad), caa_session_bad_event);
  EXPECT_EQ(swallowing_actions, 0);
  EXPECT_NE(caa_dialog_state_text().find("command SwallowingCmd cancelled\n"), std::string::npos);
  // A new run starts afresh.
  caa_session_end();
  ASSERT_EQ(caa_session_begin(), S_OK);
  std::istringstream good("ok\nanswer yes\n");
  EXPECT_EQ(caa_session_run("SwallowingCmd", good), caa_session_ended);
  // The counter was not reset between the runs, so 1 means that the good run acted once and the
  // bad one not at all.
  EXPECT_EQ(swallowing_actions, 1);
}

}  // namespace
