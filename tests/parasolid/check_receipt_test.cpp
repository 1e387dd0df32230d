// The receipts of the kernel's check between two sessions: the SHA-256
// digest beside known values, the writer's receipt only for a body
// transmitted as it was found sound, the reader's body taken as checked
// only for the very text of the receipt's digest and only until a record
// changes, and the receipt files refused for anything but a regular file
// of the user's own naming the run.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <string>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_digest.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/file_session_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/kernel/memory_frustrum.h"

namespace {

namespace kb = kernel_bodies;

class CheckReceiptTest : public KernelFileSessionTest {
 protected:
  void TearDown() override {
    kernel_keep_sound_texts(false);
    kernel_expect_sound_text("");
    KernelFileSessionTest::TearDown();
  }
};

int cube() {
  const kb::Made m = kb::cube(0.02);
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

// The number of faults CHCKEN reports for the body.
int faults_of(int body) {
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, count = -1, ifail = -1;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

void move_by(int body, double dx) {
  const double m[16] = {1, 0, 0, dx, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transform = 0, ifail = -1;
  CRETFM(m, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  APPTRA(&body, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
}

int receive_text(const std::string& text) {
  int part = 0;
  std::string reason;
  EXPECT_EQ(kernel_receive_text(text, &part, &reason), 0) << reason;
  return part;
}

std::string bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) % 256);
  return s;
}

TEST(KernelDigestTest, GivesTheStandardsValuesOnEveryBlockBoundary) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {bytes(55), "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
      {bytes(56), "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
      {bytes(63), "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
      {bytes(64), "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
      {bytes(65), "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
      {bytes(119), "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
      {bytes(120), "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
      {bytes(1000), "1e9bc38cbf860b9ec31918b065f9b52476c549a782e0e7990bed8ce3868d2371"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kernel_sha256_hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    EXPECT_EQ(kernel_sha256_hex_portable(c.bytes), c.digest) << c.bytes.size() << " bytes, portable";
  }
}

// The processor's instructions (where it has them) and the portable code
// give one digest for texts of every length up to some blocks, and for
// bytes of every value.
TEST(KernelDigestTest, TheInstructionsAndThePortableCodeAgree) {
  std::string text;
  for (std::size_t n = 0; n <= 300; ++n) {
    EXPECT_EQ(kernel_sha256_hex(text), kernel_sha256_hex_portable(text)) << n << " bytes";
    text.push_back(static_cast<char>((n * 131 + 17) % 256));
  }
  std::string every(256 * 40, '\0');
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<char>(255 - i % 256);
  EXPECT_EQ(kernel_sha256_hex(every), kernel_sha256_hex_portable(every));
  std::printf("SHA instructions %s\n", kernel_sha256_by_instructions() ? "taken" : "absent: the portable code alone");
}

// The writer's side: only a text of a body found sound, transmitted as it
// was then, and only while the session keeps the texts.
TEST_F(CheckReceiptTest, TheWritersReceiptIsForABodyTransmittedAsItWasFoundSound) {
  const int body = cube();
  std::string text, digest;
  // Not kept: no receipt.
  ASSERT_EQ(faults_of(body), 0);
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
  kernel_keep_sound_texts(true);
  // Kept, but the body was not checked since.
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
  // Checked, then transmitted unchanged.
  move_by(body, 0.001);
  ASSERT_EQ(faults_of(body), 0);
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  ASSERT_TRUE(kernel_last_transmit_sound(&digest));
  EXPECT_EQ(digest, kernel_sha256_hex(text));
  // Changed after its check: its text is not the one found sound.
  move_by(body, 0.001);
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
  // Another body transmitted after a checked one.
  const int other = cube();
  ASSERT_EQ(faults_of(body), 0);
  ASSERT_EQ(kernel_transmit_text(other, &text), 0);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
  // Turned off, the texts are forgotten.
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  ASSERT_TRUE(kernel_last_transmit_sound(&digest));
  kernel_keep_sound_texts(false);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
}

// A body the check finds at fault leaves no receipt (the test-only table
// seeds one; while it holds entries nothing is kept anyway, so the seeded
// check is the only one).
TEST_F(CheckReceiptTest, ABodyAtFaultLeavesNoReceipt) {
  kernel_keep_sound_texts(true);
  const int body = cube();
  kernel_fault_set("CHCKEN finding", 1, 13801);
  EXPECT_EQ(faults_of(body), 1);
  kernel_faults_off();
  std::string text, digest;
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  EXPECT_FALSE(kernel_last_transmit_sound(&digest));
}

// The reader's side: the body of the text whose digest the receipt gives
// is taken as checked, once, and only until a record changes.
TEST_F(CheckReceiptTest, TheReadersBodyIsTakenAsCheckedOnlyForTheReceiptsText) {
  const int body = cube();
  std::string text;
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  const std::string digest = kernel_sha256_hex(text);
  const long long& checks = kernel_session().body_checks;

  kernel_expect_sound_text(digest);
  int got = receive_text(text);
  long long before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before);
  // A record changed: checked.
  move_by(got, 0.001);
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);

  // The expectation served one receive: the next is checked.
  got = receive_text(text);
  before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);

  // Another digest: checked.
  std::string other = digest;
  other[0] = other[0] == '0' ? '1' : '0';
  kernel_expect_sound_text(other);
  got = receive_text(text);
  before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);

  // Cleared before the receive: checked.
  kernel_expect_sound_text(digest);
  kernel_expect_sound_text("");
  got = receive_text(text);
  before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);

  // A receive that fails ends the expectation too.
  kernel_expect_sound_text(digest);
  int part = 0;
  std::string reason;
  EXPECT_NE(kernel_receive_text("not a transmit text", &part, &reason), 0);
  got = receive_text(text);
  before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);

  // While the test-only fault table holds entries the check always runs.
  kernel_expect_sound_text(digest);
  kernel_fault_set("DELENT", 1000, 1);
  got = receive_text(text);
  before = checks;
  EXPECT_EQ(faults_of(got), 0);
  EXPECT_EQ(checks, before + 1);
  kernel_faults_off();
}

// Through a transmit file and a session of its own, as the NX writer
// reads the file of the GCO to Parasolid program: the digest the writer's
// session gives is that of the text the reader's receive makes its body of.
TEST_F(CheckReceiptTest, TheDigestOfTheWrittenTextIsThatOfTheTextReadFromItsFile) {
  kernel_keep_sound_texts(true);
  const int body = cube();
  ASSERT_EQ(faults_of(body), 0);
  const Kernel_transmit_options options;
  ASSERT_EQ(PK_PART_transmit(1, &body, "out/Solid", &options), 0);
  std::string digest;
  ASSERT_TRUE(kernel_last_transmit_sound(&digest));

  // A new session, as another process's, with the file.
  const std::map<std::string, std::string> written = memory_frustrum::files();
  kernel_session_start(KERNEL_STANDALONE);
  ASSERT_EQ(memory_frustrum::install(), 0);
  memory_frustrum::files() = written;
  const int zero = 0, length = 0, word = 0;
  int version = 0, ifail = -1;
  STAMOD(&zero, &length, "", &zero, &word, &version, &ifail);
  ASSERT_EQ(ifail, 0);
  std::string none;
  EXPECT_FALSE(kernel_last_transmit_sound(&none)) << "a new session keeps nothing";
  const long long& checks = kernel_session().body_checks;
  for (const bool told : {true, false}) {
    if (told) kernel_expect_sound_text(digest);
    int n = 0;
    int* parts = nullptr;
    std::string reason;
    ASSERT_EQ(PK_PART_receive("out/Solid", &n, &parts, &reason), 0) << reason;
    ASSERT_EQ(n, 1);
    const int got = parts[0];
    EXPECT_EQ(PK_MEMORY_free(parts), 0);
    const long long before = checks;
    EXPECT_EQ(faults_of(got), 0);
    EXPECT_EQ(checks, before + (told ? 0 : 1)) << told;
  }
}

// A folder of its own for the receipt files, removed at the end.
class ReceiptFolder {
 public:
  ReceiptFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/check_receipt_XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ReceiptFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ReceiptFolder(const ReceiptFolder&) = delete;
  ReceiptFolder& operator=(const ReceiptFolder&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void put_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CheckReceiptNameTest, IsTheTransmitFilesNameWithItsOwnEnding) {
  EXPECT_EQ(kernel_check_receipt_name("/tmp/vxcugab12.xmt_txt"), "/tmp/vxcugab12.xmt_chk");
  EXPECT_EQ(kernel_check_receipt_name("part-01.xmt_txt"), "part-01.xmt_chk");
  EXPECT_EQ(kernel_check_receipt_name("part.x_t"), "");
  EXPECT_EQ(kernel_check_receipt_name("part.xmt_txt.gz"), "");
  EXPECT_EQ(kernel_check_receipt_name(".xmt_txt"), "");
  EXPECT_EQ(kernel_check_receipt_name(""), "");
}

// The receipt file: written new for a sound body's text, read back only
// as a regular file of the user's own with exactly its lines for the run.
TEST_F(CheckReceiptTest, TheReceiptFileIsReadOnlyAsTheUsersOwnRegularFileForItsRun) {
  const ReceiptFolder folder;
  kernel_keep_sound_texts(true);
  const int body = cube();
  std::string text, digest;
  // Nothing to say for a body not found sound.
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  EXPECT_EQ(kernel_leave_check_receipt(folder / "none.xmt_chk", "run-1"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "none.xmt_chk"));

  ASSERT_EQ(faults_of(body), 0);
  ASSERT_EQ(kernel_transmit_text(body, &text), 0);
  const std::string path = folder / "solid.xmt_chk";
  for (const char* bad : {"", "a b", "../x", "run/1", "r\n"}) EXPECT_EQ(kernel_leave_check_receipt(path, bad), -1) << bad;
  EXPECT_EQ(kernel_leave_check_receipt(path, std::string(65, 'r')), -1);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(kernel_leave_check_receipt(path, "run_1-A"), 0);
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string receipt = file_text(path);
  EXPECT_EQ(receipt, "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + kernel_sha256_hex(text) + "\nfinding sound\n");
  ASSERT_TRUE(kernel_read_check_receipt(path, "run_1-A", &digest));
  EXPECT_EQ(digest, kernel_sha256_hex(text));
  EXPECT_FALSE(kernel_read_check_receipt(path, "run_1-B", &digest)) << "another run's";
  // A file there already stays as it is.
  EXPECT_EQ(kernel_leave_check_receipt(path, "run_2"), -1);
  EXPECT_EQ(file_text(path), receipt);

  // Texts that are not exactly the receipt's lines.
  const std::string hex = kernel_sha256_hex(text);
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string lines[] = {
      "",
      receipt + "\n",
      receipt.substr(0, receipt.size() - 1),
      "gcv kernel check receipt 2\nrun run_1-A\nsha256 " + hex + "\nfinding sound\n",
      "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + upper + "\nfinding sound\n",
      "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + hex.substr(1) + "\nfinding sound\n",
      "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + hex + "0\nfinding sound\n",
      "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + hex + "\nfinding 1 fault\n",
      "gcv kernel check receipt 1\nrun run_1-A\nsha256 " + hex + "\n",
      "gcv kernel check receipt 1\nrun  run_1-A\nsha256 " + hex + "\nfinding sound\n",
  };
  const std::string other = folder / "other.xmt_chk";
  for (const std::string& l : lines) {
    put_file(other, l);
    ::chmod(other.c_str(), 0600);
    EXPECT_FALSE(kernel_read_check_receipt(other, "run_1-A", &digest)) << l;
  }
  put_file(other, receipt);
  EXPECT_TRUE(kernel_read_check_receipt(other, "run_1-A", &digest)) << "the same lines in a file of the user's";

  // A link to the receipt, a folder and a pipe in its place.
  const std::string link = folder / "link.xmt_chk";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_FALSE(kernel_read_check_receipt(link, "run_1-A", &digest));
  const std::string sub = folder / "sub.xmt_chk";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  EXPECT_FALSE(kernel_read_check_receipt(sub, "run_1-A", &digest));
  const std::string pipe = folder / "pipe.xmt_chk";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(kernel_read_check_receipt(pipe, "run_1-A", &digest)) << "refused without waiting for a writer";
  EXPECT_FALSE(kernel_read_check_receipt(folder / "missing.xmt_chk", "run_1-A", &digest));
  // Another user's file (a superuser can give it away).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(kernel_read_check_receipt(other, "run_1-A", &digest));
  }
  // Nor does a link to a folder's receipt leave a receipt through it.
  EXPECT_EQ(kernel_leave_check_receipt(link, "run_1-A"), -1);
}

}  // namespace
