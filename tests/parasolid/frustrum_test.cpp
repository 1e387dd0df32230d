// Sessions through the program's file interface: registration, STAMOD and
// STOMOD with the journal, the roll-back file, arrays through fmallo and
// fmfree, KABORT, interface parameters 5 and 11, and the callers' codes of
// lists, instances and the name definition.
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/kernel/memory_frustrum.h"

namespace mf = memory_frustrum;

namespace {

// The name goes over as a pointer and a length, so both come from the same string. The code is
// returned rather than asserted because several tests expect a refusal, and the version is
// compared only after a start that succeeded.
int start_modeller(int journal, const std::string& name = "run/JOURNAL") {
  const int length = static_cast<int>(name.size()), zero = 0, word = 7;
  int version = 0, ifail = -1;
  STAMOD(&journal, &length, name.data(), &zero, &word, &version, &ifail);
  if (ifail == 0) {
    EXPECT_EQ(version, KERNEL_VERSION);
  }
  return ifail;
}

// Returns the code unjudged, since some tests expect a failing stop. The -1 beforehand keeps a
// call that wrote nothing from reading as success.
int stop_modeller() {
  int ifail = -1;
  STOMOD(&ifail);
  return ifail;
}

// Serves as a probe of whether routines may run now: callers look only at the code, such as 0 in a
// running session and KERNEL_NOT_STARTED after a stop. A success leaves a point behind in the
// session, its tag dropped.
int make_point() {
  const double p[3] = {0.1, 0.2, 0.3};
  int tag = 0, ifail = -1;
  CRCAPO(p, &tag, &ifail);
  return ifail;
}

// Splits the journal at line feeds and drops whatever follows the last one, so a record counts
// once it is ended. The path is start_modeller's default name with .jnl_txt added, so this suits
// sessions started under that default.
std::vector<std::string> journal_lines() {
  std::vector<std::string> lines;
  const std::string data = mf::data_of("run/JOURNAL.jnl_txt");
  std::size_t from = 0;
  for (std::size_t end = data.find('\n'); end != std::string::npos; end = data.find('\n', from)) {
    lines.push_back(data.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// Installs the table but leaves the modeller stopped. A test that wants routines to run must call
// start_modeller first; until then they are refused with KERNEL_NOT_STARTED.
class FrustrumTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(mf::install(), 0);
  }
};

}  // namespace

TEST_F(FrustrumTest, RegistrationNeedsEverySlotAndNoRunningSession) {
  EXPECT_EQ(PK_SESSION_register_frustrum(nullptr), KERNEL_NULL_ARGUMENT);
  // A full copy with one slot emptied, so the refusal can only come from that slot.
  Kernel_frustrum missing = mf::table();
  missing.fgprsu = nullptr;
  EXPECT_EQ(PK_SESSION_register_frustrum(&missing), KERNEL_BAD_VALUE);
  ASSERT_EQ(start_modeller(0), 0);
  const Kernel_frustrum full = mf::table();
  EXPECT_EQ(PK_SESSION_register_frustrum(&full), KERNEL_SESSION_RUNNING);
  EXPECT_EQ(stop_modeller(), 0);
  EXPECT_EQ(PK_SESSION_register_frustrum(&full), 0);
}

// Each way STAMOD refuses to start, and what runs afterwards.
TEST_F(FrustrumTest, StartRefusals) {
  // arrange puts the obstacle in place after the table has been installed afresh and just before
  // the start under test. It is a plain function pointer, so its lambdas cannot capture anything.
  struct Case {
    const char* what;
    void (*arrange)();
    int journal, code;
    int routine_code;  // a routine's code afterwards
  };
  // The first row begins another kernel session, which drops the table the loop has just
  // installed. In the second row the start inside arrange succeeds and the following one is
  // refused, yet the session already running goes on working, hence the 0.
  const Case cases[] = {
      {"no table", [] { kernel_session_start(KERNEL_STANDALONE); }, 0, KERNEL_NO_FRUSTRUM, 0},
      {"running", [] { ASSERT_EQ(start_modeller(0), 0); }, 0, KERNEL_ALREADY_RUNNING, 0},
      {"fstart fails", [] { mf::fail("fstart", 1, 99); }, 0, KERNEL_FRUSTRUM_FAILED, KERNEL_NOT_STARTED},
      {"journal cannot open", [] { mf::fail("ffopwr", 1, 3); }, 1, KERNEL_JOURNAL_FAILED, KERNEL_NOT_STARTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh session and table for each row, because a row may leave the modeller running and
    // that would decide the next row's result.
    kernel_session_start(KERNEL_STANDALONE);
    ASSERT_EQ(mf::install(), 0);
    c.arrange();
    EXPECT_EQ(start_modeller(c.journal), c.code);
    EXPECT_EQ(make_point(), c.routine_code);
  }
  // The refused journal left the interface stopped.
  EXPECT_EQ(mf::calls_of("fstart").size(), mf::calls_of("fstop").size());
}

TEST_F(FrustrumTest, WithoutATableTheImplicitStartStays) {
  // The new session drops the fixture's table, so the kernel starts itself at the first routine.
  // STOMOD then finds no started modeller, and its refusal must leave that implicit session
  // usable.
  kernel_session_start(KERNEL_STANDALONE);
  EXPECT_EQ(make_point(), 0);
  EXPECT_EQ(stop_modeller(), KERNEL_NOT_STARTED);
  EXPECT_EQ(make_point(), 0);
}

TEST_F(FrustrumTest, JournalGetsALinePerCallAndStopEndsEverything) {
  EXPECT_EQ(make_point(), KERNEL_NOT_STARTED);  // registered, not started
  ASSERT_EQ(start_modeller(1), 0);
  const std::vector<mf::Call> opened = mf::calls_of("ffopwr");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].guise, KERNEL_GUISE_JOURNAL);
  EXPECT_EQ(opened[0].text, "run/JOURNAL.jnl_txt");
  const double p[3] = {0, 0, 0};
  int point = 0, ifail = -1;
  CRCAPO(p, &point, &ifail);
  ASSERT_EQ(ifail, 0);
  int identifier = 0;
  // Called for the line it adds to the journal; its answer is not looked at.
  OUIDEN(&point, &identifier, &ifail);
  EXPECT_EQ(stop_modeller(), 0);
  // The start and the stop write lines of their own. The make_point refused at the top has none,
  // as no journal was open then.
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{"STAMOD", "CRCAPO", "OUIDEN", "STOMOD"}));
  const std::vector<mf::Call> closed = mf::calls_of("ffclos");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].guise, KERNEL_GUISE_JOURNAL);
  EXPECT_EQ(closed[0].action, 1);
  EXPECT_EQ(mf::calls_of("fstop").size(), 1u);
  EXPECT_EQ(make_point(), KERNEL_NOT_STARTED);
  // A new session: the old tag names nothing.
  ASSERT_EQ(start_modeller(0), 0);
  OUIDEN(&point, &identifier, &ifail);
  EXPECT_EQ(ifail, KERNEL_UNKNOWN_TAG);
  // The definition must be found by name in the second session too. The length, 15, leaves out the
  // terminator.
  int definition = -1;
  const int length = 15;
  ENDFNM(&length, "SDL/TYSA_COLOUR", &definition, &ifail);
  EXPECT_NE(definition, 0);
  EXPECT_EQ(stop_modeller(), 0);
}

TEST_F(FrustrumTest, RollBackFileOpensAtTheFirstMarkWithTheSizeOfParameterFive) {
  ASSERT_EQ(start_modeller(0), 0);
  const int five = KERNEL_PARAMETER_ROLLBACK_SIZE, eleven = KERNEL_PARAMETER_COMPOSITE_SURFACES;
  int value = 0, ifail = -1;
  double real = 1;
  OUINTP(&five, &value, &real, &ifail);
  EXPECT_EQ(value, KERNEL_ROLLBACK_SIZE_AT_START);
  struct Setting {
    int parameter, value, code;
  };
  // Each parameter is offered a value it refuses and then one it takes. The accepted 50000000
  // comes back below as the size passed to ffoprb.
  const Setting settings[] = {{five, 0, KERNEL_BAD_VALUE}, {five, 50000000, 0}, {eleven, 2, KERNEL_BAD_VALUE},
                              {eleven, 1, 0}};
  const double none = 0;
  for (const Setting& s : settings) {
    SEINTP(&s.parameter, &s.value, &none, &ifail);
    EXPECT_EQ(ifail, s.code) << s.parameter << " " << s.value;
  }
  OUINTP(&eleven, &value, &real, &ifail);
  EXPECT_EQ(value, 1);
  // Setting the size opens nothing. The first mark opens the file and the second, made by
  // PK_MARK_create, finds it open, so one call is expected after both.
  EXPECT_TRUE(mf::calls_of("ffoprb").empty());
  ROLSMK(&ifail);
  ASSERT_EQ(ifail, 0);
  int mark = 0;
  ASSERT_EQ(PK_MARK_create(&mark), 0);
  const std::vector<mf::Call> opened = mf::calls_of("ffoprb");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].action, 50000000);  // the size asked for
  // The undo journal stays in memory: rolling back works, nothing written.
  EXPECT_EQ(make_point(), 0);
  ROLBLM(&ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_TRUE(mf::calls_of("ffwrit").empty());
  EXPECT_EQ(stop_modeller(), 0);
  const std::vector<mf::Call> closed = mf::calls_of("ffclos");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].guise, KERNEL_GUISE_ROLLBACK);
  EXPECT_EQ(closed[0].stream, opened[0].stream);
}

TEST_F(FrustrumTest, RollBackFileThatCannotOpenFailsTheMark) {
  ASSERT_EQ(start_modeller(0), 0);
  // The failure meets the first opening alone. The second ROLSMK tries again and succeeds, so a
  // failed mark neither ends the session nor blocks later marks.
  mf::fail("ffoprb", 1, 10);
  int ifail = -1;
  ROLSMK(&ifail);
  EXPECT_EQ(ifail, KERNEL_FRUSTRUM_FAILED);
  ROLSMK(&ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(stop_modeller(), 0);
}

TEST_F(FrustrumTest, ArraysComeFromTheInterfaceAndGoBackAtTheLatestAtStop) {
  ASSERT_EQ(start_modeller(0), 0);
  void* kept = kernel_array_alloc(32);
  void* freed = kernel_array_alloc(16);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(freed, nullptr);
  EXPECT_EQ(mf::calls_of("fmallo").size(), 2u);
  // One array goes back while the session runs and the other is left out on purpose: the stop has
  // to return it, which makes the second fmfree call.
  EXPECT_EQ(PK_MEMORY_free(freed), 0);
  EXPECT_EQ(mf::arrays_out(), 1);
  mf::fail("fmallo", 1, 15);
  EXPECT_EQ(kernel_array_alloc(8), nullptr);
  EXPECT_EQ(stop_modeller(), 0);
  EXPECT_EQ(mf::arrays_out(), 0);
  EXPECT_EQ(mf::calls_of("fmfree").size(), 2u);
}

TEST_F(FrustrumTest, StopReportsAFailedStopAndStopsAllTheSame) {
  // The journal is on so that the stop has a file to close, letting ffclos fail as well as fstop.
  // The session must count as stopped even so.
  ASSERT_EQ(start_modeller(1), 0);
  mf::fail("ffclos", 1, 14);
  mf::fail("fstop", 1, 99);
  EXPECT_EQ(stop_modeller(), KERNEL_FRUSTRUM_FAILED);
  EXPECT_EQ(make_point(), KERNEL_NOT_STARTED);
  EXPECT_EQ(stop_modeller(), KERNEL_NOT_STARTED);
}

TEST_F(FrustrumTest, AbortStopsTheRunningRoutineAtItsNextRecord) {
  int ifail = -1;
  const int one = 1, two = 2;
  KABORT(&one, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
  ASSERT_EQ(start_modeller(1), 0);
  // The journal's write of the routine's line runs inside the routine.
  mf::on_write([] {
    int status = -1;
    const int level = 2;
    KABORT(&level, &status);
  });
  // The hook stays set over both calls, so cube and make_point are each aborted. Once it is
  // cleared the same make_point succeeds: an abort does not outlast the routine it struck.
  kernel_bodies::Made cube = kernel_bodies::cube(1.0);
  EXPECT_FALSE(cube.ok());
  EXPECT_NE(cube.error.find(std::to_string(KERNEL_ABORTED)), std::string::npos) << cube.error;
  EXPECT_EQ(make_point(), KERNEL_ABORTED);
  mf::on_write(nullptr);
  EXPECT_EQ(make_point(), 0);
  // An abort asked between routines is dropped by the next one's entry.
  KABORT(&two, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(make_point(), 0);
  EXPECT_EQ(stop_modeller(), 0);
}

TEST_F(FrustrumTest, CallersCodesOfListsInstancesAndTheNameDefinition) {
  kernel_session_start(KERNEL_STANDALONE);
  const int list = kt::list(KERNEL_LIST_INTEGERS);
  const int max = 3;
  int n = 0, types[3] = {}, ifail = -1;
  ENENTY(&list, &max, &n, types, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(types[1], 6002);
  kernel_bodies::Made body = kernel_bodies::cube(0.01);
  ASSERT_TRUE(body.ok()) << body.error;
  const int assembly_class = 5051, instance_type = 5071;
  int assembly = 0, instance = 0, bare = 0;
  CREASS(&assembly_class, &assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  const double x[3] = {1, 0, 0}, distance = 0.5;
  int transform = 0;
  CRETRA(x, &distance, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  CREINS(&assembly, &body.body, &transform, &instance_type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  // A transform tag of 0 makes an instance without one, which is why the query for class 2004 on
  // bare expects an empty list.
  const int none = 0;
  CREINS(&assembly, &body.body, &none, &instance_type, &bare, &ifail);
  ASSERT_EQ(ifail, 0);
  ENENTY(&instance, &max, &n, types, &ifail);
  EXPECT_EQ(types[1], 5007);
  struct Case {
    int entity, entity_class;
    std::vector<int> expected;
  };
  const Case cases[] = {{assembly, 5007, {instance, bare}},
                        {instance, 5006, {body.body}},
                        {instance, 2004, {transform}},
                        {bare, 2004, {}}};
  for (const Case& c : cases) {
    // count starts at -1 so that an unwritten count fails. The list is read from position 1, its
    // first member, and not at all when the count is 0.
    int found = 0, count = -1;
    IDCOEN(&c.entity, &c.entity_class, &found, &count, &ifail);
    ASSERT_EQ(ifail, 0) << c.entity_class;
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    std::vector<int> tags(count);
    const int position = 1;
    if (count > 0) GTTGLI(&found, &position, &count, tags.data(), &ifail);
    EXPECT_EQ(tags, c.expected) << c.entity_class;
  }
  int definition = 0;
  const int length = 13;
  ENDFNM(&length, "SDL/TYSA_NAME", &definition, &ifail);
  ASSERT_NE(definition, 0);
  const char name[] = "bracket";
  const int zero = 0, characters = 7;
  CREATT(&body.body, &definition, &zero, nullptr, &zero, nullptr, &characters, name, &zero, nullptr, &ifail);
  EXPECT_EQ(ifail, 0);
  // Only the owner differs from the call before, so the refusal is about a transform carrying this
  // definition.
  CREATT(&transform, &definition, &zero, nullptr, &zero, nullptr, &characters, name, &zero, nullptr, &ifail);
  EXPECT_EQ(ifail, KERNEL_OWNER_NOT_ALLOWED);
}
