// The NX session's own file interface: the kernel runs through it while the
// session runs, reads transmit files by name through it, and is left
// standalone when the session ends.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_frustrum.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_body_samples.h"

namespace {

// The statuses start at -1, so a call that reports nothing is not taken for a success. When the
// open fails, last_status keeps its -1 and there are no records.
struct Read_back {
  int open_status = -1;
  std::vector<std::string> records;
  int last_status = -1;
};

// Opens the file through the table and reads it record by record.
Read_back read_through(const std::string& key, int skip, int max = 4096) {
  const Kernel_frustrum& f = nx_frustrum();
  Read_back r;
  // The key goes over as a pointer and a length, not as a terminated string. That is what lets a
  // test pass a name with a zero byte inside.
  const int guise = KERNEL_GUISE_TRANSMIT, format = KERNEL_FORMAT_TEXT, length = static_cast<int>(key.size());
  int stream = -1;
  f.ffoprd(&guise, &format, key.data(), &length, &skip, &stream, &r.open_status);
  // A failed open leaves no stream to read or close.
  if (r.open_status != 0) return r;
  std::vector<char> buffer(static_cast<std::size_t>(max));
  // The limit of 1000 reads keeps a reader that never reports an end from hanging the test;
  // last_status is then still 0 and the caller's check for the end of file fails.
  for (int guard = 0; guard < 1000; ++guard) {
    int count = 0;
    f.ffread(&guise, &stream, &max, buffer.data(), &count, &r.last_status);
    if (r.last_status != 0) break;
    // A record is as long as the count says; the buffer is not taken to end in a zero.
    r.records.emplace_back(buffer.data(), static_cast<std::size_t>(count));
  }
  const int action = 1;
  int closed = -1;
  f.ffclos(&guise, &stream, &action, &closed);
  EXPECT_EQ(closed, 0);
  return r;
}

}  // namespace

TEST_F(Nx_test, TheSessionsKernelRunsThroughItsOwnFileInterface) {
  EXPECT_EQ(kernel_session_setting(), KERNEL_NX_SESSION);
  // The session's own table is offered here, and even that is refused while the kernel runs.
  EXPECT_EQ(PK_SESSION_register_frustrum(&nx_frustrum()), KERNEL_SESSION_RUNNING) << "a session runs through it";
  const int kernel = nx_make_sample_body("cube");
  ASSERT_GT(kernel, 0);
  const std::string path = folder.path("cube.xmt_txt");
  ASSERT_EQ(nx_write_transmit_file(kernel, path), 0);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_create_list(&list), 0);
  EXPECT_EQ(UF_PS_import_data(path.c_str(), list), 0);
  int count = 0;
  EXPECT_EQ(UF_MODL_ask_list_count(list, &count), 0);
  EXPECT_EQ(count, 1);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(nx_frustrum_open_files(), 0) << "the import closes what it opened";

  UF_PART_close_all();
  ASSERT_EQ(UF_terminate(), 0);
  EXPECT_EQ(kernel_session_setting(), KERNEL_STANDALONE);
  EXPECT_GT(nx_make_sample_body("cube"), 0) << "the kernel works standalone once the session ended";
  // Started once more to show that the change of setting works in both directions within one
  // process.
  ASSERT_EQ(UF_initialize(), 0);
  EXPECT_EQ(kernel_session_setting(), KERNEL_NX_SESSION);
}

TEST_F(Nx_test, TheFileInterfaceReadsTransmitFilesByNameAndWritesNone) {
  // The header has three lines. With the two lines after it the file gives five records when
  // nothing is skipped, which is the least number checked below.
  const std::string header =
      "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n"
      "**PART1;\n**END_OF_HEADER*****************************************************************\n";
  const std::string with = folder.path("with.x_t"), without = folder.path("without.x_t");
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before they are read.
  std::ofstream(with, std::ios::binary) << header << "first line\nsecond\n";
  std::ofstream(without, std::ios::binary) << "first line\nsecond";
  // A record ends at a line feed or at a full buffer, whichever comes first. With room for 4 bytes
  // "first line\n" gives "firs", "t li" and the three bytes "ne\n". The second file has no final
  // line feed, so its last record has none either.
  struct Case {
    const char* what;
    std::string key;
    int skip, max;
    std::vector<std::string> records;
  } cases[] = {{"the header skipped", with, 1, 4096, {"first line\n", "second\n"}},
               {"the header kept", with, 0, 4096, {}},
               {"no header to skip", without, 1, 4096, {"first line\n", "second"}},
               {"records cut at the buffer", without, 1, 4, {"firs", "t li", "ne\n", "seco", "nd"}}};
  for (const Case& c : cases) {
    const Read_back r = read_through(c.key, c.skip, c.max);
    ASSERT_EQ(r.open_status, 0) << c.what;
    // The end is reported by a read of its own after the last record, even when that record lacks
    // a line feed.
    EXPECT_EQ(r.last_status, NX_FR_END_OF_FILE) << c.what;
    // An empty list stands for the case with the header kept, where the number of records and the
    // first two characters are checked in place of the full text.
    if (c.records.empty()) {
      ASSERT_GE(r.records.size(), 5u) << c.what;
      EXPECT_EQ(r.records[0].substr(0, 2), "**") << c.what;
    } else {
      EXPECT_EQ(r.records, c.records) << c.what;
    }
  }
  EXPECT_EQ(read_through(folder.path("missing.x_t"), 1).open_status, NX_FR_OPEN_FAILED);
  EXPECT_EQ(read_through("", 1).open_status, NX_FR_BAD_KEY);
  // The explicit length of 9 keeps the bytes after the zero; a plain literal would stop at "with".
  // The key is refused as such, not looked up as a missing file.
  EXPECT_EQ(read_through(std::string("with\0.x_t", 9), 1).open_status, NX_FR_BAD_KEY);

  const Kernel_frustrum& f = nx_frustrum();
  const int journal = KERNEL_GUISE_JOURNAL, transmit = KERNEL_GUISE_TRANSMIT, format = KERNEL_FORMAT_TEXT;
  // 99 serves as the number of a stream that is not open.
  const int length = static_cast<int>(with.size()), skip = 1, zero = 0, size = 1000, none = 99;
  int stream = -1, granted = 0, position = 0;
  // Each call reports into a slot of its own, so a failure names the call by its slot.
  int status[6];
  // The name is that of an existing file, so the refusal is due to the journal guise and not to a
  // failed open.
  f.ffoprd(&journal, &format, with.data(), &length, &skip, &stream, &status[0]);
  f.ffopwr(&transmit, &format, with.data(), &length, "", &zero, &stream, &status[1]);
  f.ffoprb(&journal, &size, &size, &granted, &stream, &status[2]);
  f.ffseek(&transmit, &none, &zero, &status[3]);
  f.fftell(&transmit, &none, &position, &status[4]);
  // Closing is offered, so a wrong number is a bad stream here, whereas seeking and telling are
  // refused outright.
  f.ffclos(&transmit, &none, &zero, &status[5]);
  const int expected[6] = {NX_FR_NOT_OFFERED, NX_FR_NOT_OFFERED, NX_FR_NOT_OFFERED,
                           NX_FR_NOT_OFFERED, NX_FR_NOT_OFFERED, NX_FR_BAD_STREAM};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(status[k], expected[k]) << "slot " << k;
  // The refused opens must not leave a file counted as open.
  EXPECT_EQ(nx_frustrum_open_files(), 0);
}
