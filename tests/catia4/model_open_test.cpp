// Model files as the writer lays them out: cards, length cards, several
// models per file, both number forms, the block store and the kind test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/model_section.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/run_state.h"
#include "tests/catia4/catia4_fixture.h"

namespace {

using c4test::File_builder;
using c4test::Form;
using c4test::Model_builder;
using Bytes = std::vector<unsigned char>;

// Builds one 80-byte card of twenty 4-byte words: word 0 is the length, and words 1 to 19 carry
// the filler. put_u32 takes a byte offset, hence 4 * i.
Bytes length_card(uint32_t length, uint32_t filler) {
  Bytes card(80, 0);
  c4test::put_u32(card, 0, length);
  for (int i = 1; i < 20; ++i) c4test::put_u32(card, 4 * i, filler);
  return card;
}

// The count is the length rounded up to whole 80-byte cards: 80 gives 1, 84 gives 2, 164 gives 3.
// A length of 161 is refused because it is not a multiple of 4. 0xFFFFFFFC is a multiple of 4, but
// it is -4 as a signed number, so it gets the code for a negative length.
TEST(SectionLengthCard, LengthsAndFillers) {
  struct Case {
    uint32_t length;
    uint32_t filler;
    int code;
    int count;
  } cases[] = {
      {0, 0, 0, 0},         {80, 0x40404040u, 0, 1}, {84, 0, 0, 2},     {160, 0, 0, 2},
      {161, 0, 4002, 0},    {164, 0x40404040u, 0, 3}, {0xFFFFFFFCu, 0, 4001, 0},
      {80, 0x20202020u, 4003, 0},  // ASCII blanks are not a filler
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the count is written on failure too: the refused cards must leave
    // 0, not the old value.
    int count = -1;
    EXPECT_EQ(card_block_length(length_card(c.length, c.filler).data(), count), c.code) << c.length;
    EXPECT_EQ(count, c.count) << c.length;
  }
  Bytes mixed = length_card(80, 0);
  // Byte 40 is word 10, in the middle of the zero fillers, so the filler test has to judge word by
  // word instead of comparing with the first one.
  c4test::put_u32(mixed, 40, 0x40404040u);  // zero and EBCDIC blank words may mix
  int count = 0;
  EXPECT_EQ(card_block_length(mixed.data(), count), 0);
}

class ModelOpen : public Catia4_test {};

// Makes a model of two points whose coordinates depend on x, so models built with different x hold
// different data. Signs, a zero and a small fraction put varied number patterns through both
// forms.
Model_builder sample_model(Form form, const std::string& title, double x) {
  Model_builder m(form, title);
  m.add_point(x, 2.5, -3.25);
  m.add_point(-x, 0.0, 1e-3);
  return m;
}

// The second model gets its own units and a third point, so its ends and units differ from those
// of the first. Opening model 2 before model 1 shows that the later open replaces the whole state
// and keeps nothing of the larger model.
TEST_F(ModelOpen, OpensEitherModelOfATwoModelFileInEitherForm) {
  for (Form form : {Form::aix, Form::mvs}) {
    File_builder file;
    Model_builder first = sample_model(form, "first part", 1.0);
    Model_builder second = sample_model(form, "second part", 7.0);
    second.set_units(25.4);
    second.add_point(9.0, 9.0, 9.0);
    file.add(first).add(second);
    const std::string path = write_model(file.build());
    EXPECT_EQ(detect_catia_file_type(path.c_str(), 1), CATIA_INPUT_MODEL);

    ASSERT_EQ(open_model(path, 2), 0);
    EXPECT_EQ(model_form_is_mvs(), form == Form::mvs ? 1 : 0);
    EXPECT_EQ(catia_model_units(), 25.4);
    const Catia4_reader_state& st = catia4_reader_state();
    // The expected ends come from the builder that laid out the model, so the reader's state is
    // held against the layout and not against fixed numbers.
    EXPECT_EQ(st.data_end, second.data_end());
    EXPECT_EQ(st.index_end, second.index_end());
    // The element bound is a fifth of the index end, in integer division.
    EXPECT_EQ(st.element_bound, second.index_end() / 5);
    EXPECT_EQ(st.walk_head, Model_builder::master);
    EXPECT_EQ(st.current_bpln, 1);
    // Both tolerances scale with the model dimension: 10000 * 1e-5 is 0.1 for curves, and 10000 *
    // 1e-7 is 0.001 for points.
    EXPECT_DOUBLE_EQ(st.curve_tolerance, 10000 * 1e-5);
    EXPECT_DOUBLE_EQ(st.point_tolerance, 10000 * 1e-7);
    EXPECT_EQ(st.model_dimension, 10000);
    char title[81];
    // The title is copied because print_catia_title changes its argument in place, to trimmed
    // ASCII. The 81 bytes are the 80 of the card and the terminator.
    std::memcpy(title, title_, 81);
    print_catia_title(title);
    EXPECT_STREQ(title, "SECOND PART");

    ASSERT_EQ(open_model(path, 1), 0);
    // The first model was given no units and reads as 1.0; a value left over from the second would
    // show as 25.4.
    EXPECT_EQ(catia_model_units(), 1.0);
    EXPECT_EQ(catia4_reader_state().data_end, first.data_end());
    std::memcpy(title, title_, 81);
    print_catia_title(title);
    EXPECT_STREQ(title, "FIRST PART");

    EXPECT_EQ(open_model(path, 3), -1) << "no third model";
  }
}

// Model k holds k points, so the end of the data tells which model is loaded. The leading item
// moves the first model away from the start of the file, and the start cards must allow for that.
TEST_F(ModelOpen, ModelThreeThenTwoUsesTheRememberedStartCards) {
  File_builder file;
  file.leading_item({84, 0});
  for (int k = 1; k <= 3; ++k) {
    Model_builder m(Form::aix, "model " + std::to_string(k));
    for (int i = 0; i < k; ++i) m.add_point(k, i, 0);
    file.add(m);
  }
  const std::string path = write_model(file.build());
  const std::vector<int> titles = file.title_cards();
  int error = 0;
  // Ends whatever read an earlier test left, before the file is opened directly. The other tests
  // that call open_catia_file themselves keep the same order.
  finish_model_read(nullptr);
  open_catia_file(path.c_str(), error);
  ASSERT_EQ(error, 0);
  char title[81];
  select_catia_model(3, path.c_str(), title, error);
  ASSERT_EQ(error, 0);
  // This is a reference to the reader's one state, so the checks below see the values as each
  // later select leaves them.
  const Catia4_reader_state& st = catia4_reader_state();
  // Selecting model 3 passes over models 1 and 2, so one call records the start cards of all
  // three. The array counts from 0: model 3 is entry 2. Each start card is one before the model's
  // title card.
  ASSERT_TRUE(st.start_known[0] && st.start_known[1] && st.start_known[2]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(st.start_cards[k], titles[static_cast<size_t>(k)] - 1) << k;
  // The value kept is the end of model 3's data, not a number of points. Model 2 has one point
  // fewer, so its end must be lower.
  const int points_in_3 = st.data_end;
  select_catia_model(2, path.c_str(), title, error);
  ASSERT_EQ(error, 0);
  EXPECT_LT(st.data_end, points_in_3);
  print_catia_title(title);
  EXPECT_STREQ(title, "MODEL 2");
  // Going to model 2 again only copies the title.
  select_catia_model(2, path.c_str(), title, error);
  EXPECT_EQ(error, 0);
  // The three refusals end alike in 1994 and differ in the leading digit: 1 when the first
  // argument is 2, then 2 and 3 when the second argument is 2 or 7.
  read_model_section(2, 1, path.c_str(), error);
  EXPECT_EQ(error, 11994);
  read_model_section(1, 2, path.c_str(), error);
  EXPECT_EQ(error, 21994);
  read_model_section(1, 7, path.c_str(), error);
  EXPECT_EQ(error, 31994);
  // A number past the last model and a negative number are different errors: 217 comes from
  // looking for a fourth model in a file of three, 220 from the number itself.
  select_catia_model(4, path.c_str(), title, error);
  EXPECT_EQ(error, 217);
  select_catia_model(-1, path.c_str(), title, error);
  EXPECT_EQ(error, 220);
}

// The option is set against the file both times: mvs = 1 with an AIX model must give form 0, and
// mvs = 0 with an MVS model must give form 1. A reader that trusted the option would fail both
// halves.
TEST_F(ModelOpen, IdentificationCardSetsTheFormWhateverTheOption) {
  run_settings.catia4_reader.mvs = 1;
  const std::string aix = write_model(File_builder().add(sample_model(Form::aix, "a", 1)).build(), "a.model");
  ASSERT_EQ(open_model(aix), 0);
  EXPECT_EQ(model_form_is_mvs(), 0);
  run_settings.catia4_reader.mvs = 0;
  const std::string mvs = write_model(File_builder().add(sample_model(Form::mvs, "m", 1)).build(), "m.model");
  ASSERT_EQ(open_model(mvs), 0);
  EXPECT_EQ(model_form_is_mvs(), 1);
}

// Each case changes one 4-byte word of a good file, so the code can come from that word alone. The
// model m is built from the same arguments as the file, which makes its card numbers valid for the
// file's bytes.
TEST_F(ModelOpen, BadCardsAndShortFilesFailCleanly) {
  const Bytes good = File_builder().add(sample_model(Form::aix, "bad", 1)).build();
  Model_builder m = sample_model(Form::aix, "bad", 1);
  // Cards are numbered from 1, so card n starts at byte (n - 1) * 80; card 5, for example, starts
  // at byte 320.
  const long data_card = (m.data_length_card() - 1) * 80L;
  const long index_card = (m.index_length_card() - 1) * 80L;
  // The huge lengths 0x7FFFFFF0 and 0x40000000 are positive multiples of 4, so they pass the
  // card's own checks and fail against the file's size. The length 8 * 3 + 1 is 25, which leaves 1
  // when divided by 4. Byte 3 * 80 is the length word of card 4, the Model block's.
  struct Case {
    const char* what;
    long at;
    uint32_t word;
    int code;
  } cases[] = {
      {"negative length", data_card, 0xFFFFFF00u, 4001},
      {"length not a multiple of 4", data_card, 8 * 3 + 1, 4002},
      {"bad filler", data_card + 4, 0x20202020u, 4003},
      {"Data block beyond the file", data_card, 0x7FFFFFF0u, 203},
      {"Index block beyond the file", index_card, 0x7FFFFFF0u, 204},
      {"Model block beyond the file", 3 * 80, 0x40000000u, 203},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c4test::put_u32(b, static_cast<size_t>(c.at), c.word);
    const std::string path = write_model(b, "bad.model");
    finish_model_read(nullptr);
    int error = 0;
    open_catia_file(path.c_str(), error);
    // Opening succeeds even for a damaged file; the cards are judged when a model is selected,
    // which is where the code appears.
    ASSERT_EQ(error, 0);
    select_catia_model(1, path.c_str(), nullptr, error);
    EXPECT_EQ(error, c.code) << c.what;
    // open_model reports the same damage as a plain -1, without the detailed code.
    EXPECT_EQ(open_model(path), -1) << c.what;
  }
  // A file cut inside its Data block: the block runs past the end of the file.
  Bytes cut(good.begin(), good.begin() + data_card + 160);
  // The cut file keeps the Data length card and one 80-byte card of the block it announces, so the
  // card itself reads well and 203 comes from the block.
  finish_model_read(nullptr);
  int error = 0;
  const std::string path = write_model(cut, "cut.model");
  open_catia_file(path.c_str(), error);
  select_catia_model(1, path.c_str(), nullptr, error);
  EXPECT_EQ(error, 203);
  // Cut inside the header cards.
  Bytes header(good.begin(), good.begin() + 160);
  const std::string short_path = write_model(header, "short.model");
  finish_model_read(nullptr);
  open_catia_file(short_path.c_str(), error);
  select_catia_model(1, short_path.c_str(), nullptr, error);
  // Two cards are fewer than the header needs, so the code is that of a missing card, not of a
  // block.
  EXPECT_EQ(error, 4004);
  EXPECT_EQ(open_model(temp_path("missing.model")), -1);
}

// Reads the big-endian word at the given byte; b must hold four bytes from there. The bytes are
// widened to uint32_t before the shift, because a byte of 0x80 or more moved up 24 places would
// not fit a signed int.
uint32_t be32_at(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The byte at which the block after length card n (from 1) ends, as the
// card's length word gives it.
long block_end(const Bytes& b, long model_offset, int n) {
  // Rounds the length up to whole cards, as the reader does. With n = 4, offset 0 and a length of
  // 164, the block has (164 + 79) / 80 = 3 cards and ends at byte 80 * (4 + 3) = 560.
  const long cards = (be32_at(b, static_cast<size_t>(model_offset + 80L * (n - 1))) + 79) / 80;
  return model_offset + 80L * (n + cards);
}

// Before any block is read, the header cards, the three length cards and the
// blocks they announce are held against the file's size: the first piece
// that does not fit gives the code and the byte count it needs.
TEST_F(ModelOpen, TheHeaderIsHeldAgainstTheFileSizeBeforeAnyBlockIsRead) {
  const Model_builder m = sample_model(Form::aix, "sizes", 1);
  const Bytes good = File_builder().add(m).build();
  const long data_card = m.data_length_card(), index_card = m.index_length_card();
  // Card 4 is the Model length card, right after the three cards before it, so this is the end of
  // the Model block.
  const long model_end = block_end(good, 0, 4);
  const long data_end = block_end(good, 0, static_cast<int>(data_card));
  const long index_end = block_end(good, 0, static_cast<int>(index_card));
  auto cut = [](const Bytes& b, long size) { return Bytes(b.begin(), b.begin() + size); };
  Bytes huge_data = good;
  c4test::put_u32(huge_data, static_cast<size_t>(80 * (data_card - 1)), 0x7FFFFFF0u);
  // The same model m goes in second place, so its card numbers still hold relative to its own
  // start. model_offset counts from 0, so entry 1 is the second model.
  const File_builder two = File_builder().add(sample_model(Form::aix, "one", 1)).add(m);
  const Bytes both = two.build();
  const long second = two.model_offset(1);
  const long second_index_end = block_end(both, second, static_cast<int>(index_card));
  // The needed size is counted from the start of the file, also for the second model. Four header
  // cards need 320 bytes. A cut inside the Data length card gives 4004 too, and only
  // shorter_than_header tells the two apart. The L suffix on 0x7FFFFFF0 keeps the addition of 79
  // from overflowing an int.
  struct Case {
    const char* what;
    Bytes bytes;
    int model;
    int code;
    long needed;  // 0: everything fits
    bool shorter_than_header;
  } cases[] = {
      {"the whole model", good, 1, 0, 0, false},
      {"shorter than the header cards", cut(good, 160), 1, 4004, 320, true},
      {"cut inside the Model block", cut(good, model_end - 80), 1, 203, model_end, false},
      {"cut inside the Data length card", cut(good, 80 * data_card - 40), 1, 4004, 80 * data_card, false},
      {"cut inside the Data block", cut(good, 80 * data_card + 160), 1, 203, data_end, false},
      {"cut inside the Index block", cut(good, index_end - 40), 1, 204, index_end, false},
      {"a Data length card beyond the file", huge_data, 1, 203, 80 * data_card + 80L * ((0x7FFFFFF0L + 79) / 80),
       false},
      {"the second model cut inside its Index block", cut(both, second_index_end - 8), 2, 204, second_index_end,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_model(c.bytes, "sizes.model");
    finish_model_read(nullptr);
    int error = 0;
    open_catia_file(path.c_str(), error);
    ASSERT_EQ(error, 0);
    select_catia_model(c.model, path.c_str(), nullptr, error);
    EXPECT_EQ(error, c.code);
    const Model_file_shortfall& s = model_file_shortfall();
    EXPECT_EQ(s.needed, c.needed);
    EXPECT_EQ(s.shorter_than_header, c.shorter_than_header);
    if (c.needed > 0) {
      // The file's size is compared just when something is missing; for a model that fits, the
      // test asks for needed == 0 and no more.
      EXPECT_EQ(s.file_size, static_cast<long>(c.bytes.size()));
      EXPECT_EQ(model_block_size(MODEL_BLOCK), 0) << "no block is read";
    }
  }
}

// The damage is ASCII blanks in the first filler word of the Data length card, at byte 4 of that
// card. The messages must name the failed open, the bad character and its likely cause, an ASCII
// transfer.
TEST_F(ModelOpen, ReportsTheOpenFailures) {
  open_progress();
  Bytes b = File_builder().add(sample_model(Form::aix, "bad", 1)).build();
  Model_builder m = sample_model(Form::aix, "bad", 1);
  c4test::put_u32(b, static_cast<size_t>((m.data_length_card() - 1) * 80 + 4), 0x20202020u);
  const std::string path = write_model(b);
  run_settings.catia4_reader.model = 1;
  char title[81] = "";
  EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 1), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: opening the required CATIA model file"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: Invalid character in pointer record"), std::string::npos) << text;
  EXPECT_NE(text.find("Note : This can be caused by ascii FTP to a PC"), std::string::npos) << text;
}

// The open takes regular files alone, whoever calls it: a directory and a
// device are refused before anything is read.
TEST_F(ModelOpen, OnlyARegularFileIsOpened) {
  open_progress();
  // The device would supply endless zero bytes to a read, so a check on size or content could not
  // be relied on to stop it; the refusal has to come from the kind of file.
  for (const std::string& path : {temp_path(""), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    // Progress text adds up over the loop. Keeping its length before the call limits the search to
    // what this path added.
    const size_t before = progress_text().size();
    char title[81] = "";
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 1), -1);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find("Error: in accessing file - check file name\n" + path + "\n"), std::string::npos) << text;
  }
}

class InputKind : public Catia4_test {
 protected:
  int kind_of(const Bytes& b) { return detect_catia_file_type(write_model(b, "kind.bin").c_str(), 0); }
};

// Takes the bytes by value and returns the changed copy, so one base serves many cases. A text
// that would run past the end first grows the copy with blanks.
Bytes with_text(Bytes b, size_t at, const std::string& text) {
  if (b.size() < at + text.size()) b.resize(at + text.size(), ' ');
  std::memcpy(b.data() + at, text.data(), text.size());
  return b;
}

TEST_F(InputKind, TellsTheKindsApart) {
  Bytes base(400, ' ');
  // The word at 32 is a distance added to 56 to find the assembly text: 0 puts it at 56 and 20 at
  // 76. With 500 it may stand at 156, as if the distance were 100, or at 556.
  c4test::put_u32(base, 32, 0);
  EXPECT_EQ(kind_of(with_text(base, 56, "CATMPMAss")), CATIA_INPUT_ASSEMBLY);
  Bytes code20 = base;
  c4test::put_u32(code20, 32, 20);
  EXPECT_EQ(kind_of(with_text(code20, 76, "CATMPMAss")), CATIA_INPUT_ASSEMBLY);
  // A code of 100 or more is looked for at 156, and also at its own place.
  Bytes code500 = base;
  c4test::put_u32(code500, 32, 500);
  EXPECT_EQ(kind_of(with_text(code500, 156, "CATMPMAss")), CATIA_INPUT_ASSEMBLY);
  // The text at 556 needs 565 bytes, so with_text grows the 400-byte base here. The next case
  // keeps 400 bytes, and the place past its end counts as no match, not as an unreadable file.
  EXPECT_EQ(kind_of(with_text(code500, 556, "CATMPMAss")), CATIA_INPUT_ASSEMBLY);
  EXPECT_EQ(kind_of(code500), CATIA_INPUT_MODEL);
  EXPECT_EQ(kind_of(with_text(base, 136, "SPOOL")), CATIA_INPUT_SESSION);
  EXPECT_EQ(kind_of(with_text(base, 320, "MODSES  ")), CATIA_INPUT_SESSION);
  EXPECT_EQ(kind_of(with_text(with_text(base, 136, "SPOOL"), 320, "XXXXXXXX")), CATIA_INPUT_SESSION);
  // The match takes in the two trailing blanks of the eight characters, so an X in the last one is
  // enough to lose it.
  EXPECT_EQ(kind_of(with_text(base, 320, "MODSES X")), CATIA_INPUT_MODEL);
  // A word with its top bit set (EBCDIC title letters) skips the assembly test.
  Bytes ebcdic = base;
  c4test::put_u32(ebcdic, 32, 0xC1C2C3C4u);
  EXPECT_EQ(kind_of(ebcdic), CATIA_INPUT_MODEL);
  // A built model: its title card holds EBCDIC letters at 32.
  Model_builder m(Form::mvs, "A LONG TITLE OF THE MODEL, LETTERS AT 32");
  EXPECT_EQ(kind_of(File_builder().add(m).build()), CATIA_INPUT_MODEL);
}

TEST_F(InputKind, ShortAndMissingFiles) {
  open_progress();
  // Twenty bytes end before the word at 32, so there is nothing to start the tests from and the
  // kind is unreadable.
  EXPECT_EQ(kind_of(Bytes(20, ' ')), CATIA_INPUT_UNREADABLE);
  EXPECT_NE(progress_text().find("  Error failed to read"), std::string::npos);
  Bytes mid(40, ' ');
  c4test::put_u32(mid, 32, 0);
  EXPECT_EQ(kind_of(mid), CATIA_INPUT_UNREADABLE);  // too short for the 9 bytes at 56
  // With 100 bytes the assembly text at 56 to 64 can be read and does not match. The session texts
  // beyond the end then count as absent, which leaves a model.
  Bytes model(100, ' ');
  c4test::put_u32(model, 32, 0);
  EXPECT_EQ(kind_of(model), CATIA_INPUT_MODEL);  // too short for 136 and 320
  EXPECT_EQ(detect_catia_file_type(temp_path("none").c_str(), 1), CATIA_INPUT_UNREADABLE);
  EXPECT_EQ(detect_catia_file_type(nullptr, 0), CATIA_INPUT_UNREADABLE);
  EXPECT_NE(progress_text().find("Error NULL file name passed"), std::string::npos);
}

TEST_F(InputKind, TitlePrint) {
  open_progress();
  char ascii[81];
  std::memset(ascii, ' ', 80);
  ascii[80] = '\0';
  std::memcpy(ascii, "ascii title", 11);
  print_catia_title(ascii);
  EXPECT_STREQ(ascii, "ascii title");
  char ebcdic[81];
  std::memset(ebcdic, 0x40, 80);
  ebcdic[80] = '\0';
  // A title of 57 letters is printed on a line of its own below the heading, while the short one
  // above stays on the heading's line.
  const Bytes e = c4test::ebcdic_bytes(std::string(57, 'X'));
  std::memcpy(ebcdic, e.data(), e.size());
  print_catia_title(ebcdic);
  EXPECT_EQ(std::string(ebcdic), std::string(57, 'X'));
  const std::string text = progress_text();
  EXPECT_NE(text.find("    CATIA title   : ascii title\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    CATIA title   : \n    XXXXX"), std::string::npos) << text;
  char blank[81];
  // 0x40 is the EBCDIC blank but also the ASCII at sign. Eighty of them must be taken as EBCDIC
  // and trimmed to nothing.
  std::memset(blank, 0x40, 80);
  blank[80] = '\0';
  print_catia_title(blank);
  EXPECT_STREQ(blank, "");
}

class BlockStore : public Catia4_test {};

TEST_F(BlockStore, IndexesSizesAndGrowth) {
  const std::string path = write_model(File_builder().add(sample_model(Form::aix, "blocks", 1)).build());
  ASSERT_EQ(open_model(path), 0);
  // Positions below count in units of 4 bytes, so units is the first one past the end and units -
  // 1 is the last valid one.
  const int units = model_block_size(DATA_BLOCK) / 4;
  int32_t value = 0;
  unsigned char buffer[16];
  EXPECT_EQ(read_block_bytes(DATA_BLOCK, 4, units, 1, buffer), 3);
  EXPECT_EQ(read_block_bytes(DATA_BLOCK, 4, -1, 1, buffer), 3);
  // A count of 0 at the last unit succeeds, while a count of 2 there runs over the end and is
  // refused.
  EXPECT_EQ(read_block_bytes(DATA_BLOCK, 4, units - 1, 0, buffer), 0);
  EXPECT_EQ(read_block_bytes(DATA_BLOCK, 4, units - 1, 2, buffer), 3);
  EXPECT_EQ(read_block(DATA_BLOCK, -1, 4, buffer), -2);
  // The first 16 bytes of the Data block are closed to read_data_bytes: byte 15 is refused and
  // byte 16 is the first accepted.
  EXPECT_EQ(read_data_bytes(15, 4, buffer), -3);
  EXPECT_EQ(read_data_bytes(16, 4, buffer), 0);
  // A stored all-ones value is told from a failure.
  const uint32_t ones[2] = {0xFFFFFFFFu, 0xFFFFu};
  ASSERT_EQ(update_model_block(DATA_BLOCK, 2, 8, 1, &ones[1]), 0);
  // The status comes back apart from the value, so the stored 0xFFFF reads as -1 with status 0. A
  // position past the end gives 3 and a unit size of 3 gives 5.
  EXPECT_EQ(get_block_value(DATA_BLOCK, 2, 8, &value), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(get_block_value(DATA_BLOCK, 2, 1 << 28, &value), 3);
  EXPECT_EQ(get_block_value(DATA_BLOCK, 3, 0, &value), 5);
  // Growth: 200 words at the end grow the block by 800 bytes; 201 do not.
  const int size = model_block_size(DATA_BLOCK);
  std::vector<uint32_t> words(201, ones[0]);
  // A refused growth must leave the block's size as it was, which the next line checks before the
  // accepted one adds 200 * 4 = 800 bytes.
  EXPECT_EQ(update_model_block(DATA_BLOCK, 4, size / 4, 201, words.data()), 3);
  EXPECT_EQ(model_block_size(DATA_BLOCK), size);
  EXPECT_EQ(update_model_block(DATA_BLOCK, 4, size / 4, 200, words.data()), 0);
  EXPECT_EQ(model_block_size(DATA_BLOCK), size + 800);
  // This write starts at the last unit of the grown block and runs one past it. It is refused:
  // growth is granted to a write that starts exactly at the end, not to one that crosses it.
  EXPECT_EQ(update_model_block(DATA_BLOCK, 4, size / 4 + 199, 2, words.data()), 3);
  // Loading a block twice replaces it; a failed load keeps nothing.
  EXPECT_EQ(load_model_block(DATA_BLOCK, 25, 2), 0);
  // Two cards of 80 bytes replace the grown block. The next load asks for 1 << 24 cards, far more
  // than the file has, and its failure empties the block, so the read after it gives -3.
  EXPECT_EQ(model_block_size(DATA_BLOCK), 160);
  EXPECT_EQ(load_model_block(DATA_BLOCK, 25, 1 << 24), -1);
  EXPECT_EQ(model_block_size(DATA_BLOCK), 0);
  EXPECT_EQ(read_block(DATA_BLOCK, 0, 4, buffer), -3);
  EXPECT_EQ(close_catia_model_file(), 0);
  // A second close gives 99999, the same code as a load while no file is open. Opening with a null
  // name gives 2, and opening a missing file gives 1.
  EXPECT_EQ(close_catia_model_file(), 99999);
  EXPECT_EQ(load_model_block(MODEL_BLOCK, 0, 1), 99999);
  EXPECT_EQ(open_catia_model_file(nullptr), 2);
  EXPECT_EQ(open_catia_model_file(temp_path("none").c_str()), 1);
}

}  // namespace
