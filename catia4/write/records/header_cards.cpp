/*
 * Builds the 24 cards of 80 bytes that head a model and appends them in order to the header
 * stream. A card starts as zeros, is then copied from an open start model or filled with fixed
 * values, and last takes the counts, positions and stamps of the model being written, which
 * therefore win over copied ones. Cards 1, 4, 7 and 12 to 15 take nothing from the start model.
 * The values come from the shared writer state, so its counters and standard positions must be
 * final before write_header_cards runs.
 */
#include "catia4/write/records/header_cards.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "catia4/file/ebcdic.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr uint32_t kModelBlockLength = 1568;  // the 20 cards of the Model block

// Fields are addressed by index: word n starts at byte 4n and half n at byte 2n, so word 8 covers
// the same bytes as halves 16 and 17. Within a card the index must stay in 0 to 19 for words and 0
// to 39 for halves.
void word(unsigned char* c, int n, uint32_t v) { put_be32(c + 4 * n, v); }
void half(unsigned char* c, int n, unsigned v) { put_be16(c + 2 * n, v); }
// Takes a byte offset, unlike word and half; the form of the number follows the MVS switch of the
// writer state.
void dbl(unsigned char* c, int byte, double v) { put_output_double(c + byte, v, writer_state().mvs_output); }
// Both ends are included: 2 to 5 clears bytes 8 to 23.
void zero_words(unsigned char* c, int from, int to) {
  for (int n = from; n <= to; ++n) word(c, n, 0);
}
// 0x40 is the EBCDIC blank, written whatever the output form is.
void ebcdic_blanks(unsigned char* c, int from, int to) {
  for (int b = from; b <= to; ++b) c[b] = 0x40;
}

// The start model's card n into `c`: true when one is open and has it.
bool copy_start_card(int n, unsigned char* c) {
  // On false the card is left untouched, so the callers rely on the zeros they put there
  // beforehand.
  if (!catia_model_is_open()) return false;
  const unsigned char* s = get_start_part_card(n);
  if (s == nullptr) return false;
  std::memcpy(c, s, 80);
  return true;
}

// A counter stands one above the number of elements made: 5 gives 4, and 1 or 0 gives none.
int count_of(int counter) { return counter > 1 ? counter - 1 : 0; }

// The drawing sheet of cards 20 and 23.
void sheet(double units, double& width, double& height) {
  // For units around 25.4 the constants equal the general formula: 1188 / 25.4 is 46.77165 and 840
  // / 25.4 is 33.07087. With units of 1 the sheet is 1188 by 840.
  if (units > 25 && units < 26) {
    width = 46.77165;
    height = 33.07087;
  } else {
    width = 1188 / units;
    height = 840 / units;
  }
}

}  // namespace

bool header_tolerances_copied() {
  if (!catia_model_is_open() || run_settings.catia4_writer.mdim != 0) return false;
  // The start model's units and dimension stand in cards 18 to 24: a
  // model in other units takes its own cards, or it would read back in
  // the start model's units.
  return std::fabs(start_model_units() - writer_state().units) <= 1e-6;
}

int build_model_header(unsigned char c[80]) {
  std::memset(c, 0, 80);
  if (!copy_start_card(2, c)) {
    std::memcpy(c, "CATIA   ", 8);
    // Converts the eight name bytes alone; the kind in word 8 is a binary number and must not pass
    // through the character table.
    if (writer_state().mvs_output) ebcdic_ascii_convert(c, 8, ASCII_TO_EBCDIC);
    word(c, 8, 7);
  }
  return 0;
}

int build_model_header_dates(unsigned char c[80]) {
  const Catia4_writer_state& s = writer_state();
  const bool v3 = s.catia_v3 != 0;
  const bool mvs = s.mvs_output != 0;
  std::memset(c, 0, 80);
  if (!copy_start_card(3, c)) {
    word(c, 10, v3 ? 1 : 0);
    word(c, 11, v3 ? 12940 : 0);
    std::memcpy(c + 48, s.format_marker, 4);
    word(c, 13, mvs ? (v3 ? 4 : 0) : (v3 ? 0 : 120));
    zero_words(c, 14, 19);
  }
  // The stamp goes in after the copy, so a start model's card loses its first 14 bytes but keeps
  // the fields not set below.
  std::memcpy(c, s.stamp, 14);
  if (mvs) {
    std::memcpy(c + 14, s.stamp, 14);
    // Clears bytes 28 to 47 and stops just before the format marker at byte 48.
    zero_words(c, 7, 11);
  } else if (v3) {
    std::memcpy(c + 14, s.stamp, 14);
    // The two short pieces each take the first 6 bytes of the stamp and end at byte 39, just
    // before word 10.
    std::memcpy(c + 28, s.stamp, 6);
    std::memcpy(c + 34, s.stamp, 6);
  } else {
    static const char kZeros[] = "00.00000.00.0000.00000.000";
    // The 26 characters fill bytes 14 to 39 without a terminating zero. The literal is ASCII and
    // is converted although the output is not MVS; a failure gives 201, which write_header_cards
    // reports as 103.
    std::memcpy(c + 14, kZeros, 26);
    if (ebcdic_ascii_convert(c + 14, 26, ASCII_TO_EBCDIC) != 0) return 201;
  }
  return 0;
}

int build_header_card(int n, unsigned char c[80]) {
  const Catia4_writer_state& s = writer_state();
  const Identifier_counters& k = s.counters;
  const bool mvs = s.mvs_output != 0;
  const double U = s.units, D = s.model_dimension;
  std::memset(c, 0, 80);
  // Asked only from card 18 on. Even when it is true, a card that the start model does not have is
  // built from the units and the dimension.
  const bool tolerances = n >= 18 && header_tolerances_copied();
  switch (n) {
    case 1:
      std::memcpy(c, s.title, 80);
      break;
    case 2:
      return build_model_header(c);
    case 3:
      return build_model_header_dates(c);
    case 4:
      // The length of the Model block as it is written, whatever a start
      // model's card says.
      word(c, 0, kModelBlockLength);
      ebcdic_blanks(c, 4, 79);
      break;
    case 5: {
      const uint32_t P = static_cast<uint32_t>(s.data_position), Q = static_cast<uint32_t>(s.entry_position);
      if (copy_start_card(5, c)) {
        // A copied word stays while it is at least the counter and is otherwise set to twice the
        // counter: with P at 5000, 4096 becomes 10000 and 8000 stays.
        if (get_be32(c + 12) < P) word(c, 3, 2 * P);
        if (get_be32(c + 16) < Q) word(c, 4, 2 * Q);
      } else {
        word(c, 0, kModelBlockLength);
        word(c, 7, kModelBlockLength);
        word(c, 1, 256);
        word(c, 3, 2 * P);
        word(c, 5, 2 * P);
        word(c, 4, 2 * Q);
        word(c, 6, 2 * Q);
        half(c, 16, 86);
        half(c, 17, 32192);
        word(c, 9, 501);
        for (int w : {12, 13, 16, 17, 18}) word(c, w, 1);
        word(c, 19, 191);
      }
      // The current counters replace those of a copied card, each in both of its places.
      word(c, 10, P);
      word(c, 14, P);
      word(c, 11, Q);
      word(c, 15, Q);
      break;
    }
    case 6:
      if (!copy_start_card(6, c)) {
        half(c, 16, 33553);
        half(c, 17, 7680);
        half(c, 18, 17);
        half(c, 19, 0);
      }
      dbl(c, 0, 1.0);
      word(c, 3, static_cast<uint32_t>(s.draft_view_sequence));
      // The counts are written on a copied card as well, because they belong to the model being
      // written.
      word(c, 14, static_cast<uint32_t>(count_of(k.points)));
      word(c, 15, static_cast<uint32_t>(count_of(k.lines)));
      word(c, 16, static_cast<uint32_t>(count_of(k.curves)));
      word(c, 17, static_cast<uint32_t>(count_of(k.planes)));
      word(c, 18, static_cast<uint32_t>(count_of(k.surfaces)));
      word(c, 19, static_cast<uint32_t>(count_of(k.faces)));
      break;
    case 7:
      word(c, 0, static_cast<uint32_t>(count_of(k.volumes)));
      word(c, 1, static_cast<uint32_t>(count_of(k.axes)));
      word(c, 6, static_cast<uint32_t>(count_of(k.skins)));
      word(c, 7, static_cast<uint32_t>(count_of(k.constraints)));
      word(c, 10, static_cast<uint32_t>(count_of(k.solids)));
      break;
    case 8:
      // The view word is set on a new card only and takes the counter as it stands, while the
      // ditto count goes into either card, less one.
      if (!copy_start_card(8, c)) word(c, 3, static_cast<uint32_t>(k.views));
      word(c, 1, static_cast<uint32_t>(count_of(k.dittos)));
      break;
    case 9:
      // The result can be ignored: without a start card the zeros set at the top remain.
      copy_start_card(9, c);
      word(c, 18, static_cast<uint32_t>(k.details));
      break;
    case 10:
      copy_start_card(10, c);
      break;
    case 11:
      if (!copy_start_card(11, c)) {
        half(c, 20, 1);
        half(c, 21, 7);
        c[45] = 'S';
        if (mvs) ebcdic_ascii_convert(c + 45, 1, ASCII_TO_EBCDIC);
      }
      break;
    case 12: {
      // Positions are repeated across these cards: entry 3 stands here and twice in card 13, entry
      // 4 here and in card 14. A change to one place has to be carried to the others.
      const int* E = s.standard_positions;
      word(c, 6, static_cast<uint32_t>(E[0]));
      word(c, 8, static_cast<uint32_t>(E[3]));
      word(c, 9, static_cast<uint32_t>(s.header_counter));
      word(c, 10, static_cast<uint32_t>(E[6]));
      word(c, 11, static_cast<uint32_t>(E[7]));
      word(c, 13, static_cast<uint32_t>(E[4]));
      word(c, 17, static_cast<uint32_t>(E[5]));
      break;
    }
    case 13: {
      const int* E = s.standard_positions;
      word(c, 2, static_cast<uint32_t>(E[2]));
      word(c, 4, static_cast<uint32_t>(E[3]));
      word(c, 14, static_cast<uint32_t>(E[2]));
      word(c, 15, static_cast<uint32_t>(E[8]));
      word(c, 16, static_cast<uint32_t>(E[3]));
      word(c, 17, static_cast<uint32_t>(s.header_counter));
      word(c, 18, static_cast<uint32_t>(E[6]));
      word(c, 19, static_cast<uint32_t>(E[7]));
      break;
    }
    case 14:
      word(c, 1, static_cast<uint32_t>(s.standard_positions[4]));
      word(c, 5, static_cast<uint32_t>(s.standard_positions[5]));
      break;
    case 15:
      // Word 10 stays zero unless the option is 2 and list 4 has entries.
      if (run_settings.catia4_writer.solide == 2 && s.lists[4].end > 0)
        word(c, 10, static_cast<uint32_t>(s.standard_positions[9]));
      word(c, 18, static_cast<uint32_t>(s.standard_positions[1]));
      break;
    case 16:
      if (copy_start_card(16, c)) {
        if (s.drafts) word(c, 0, 1);
        // The start model's colour table flag holds only with its table.
        if (s.misc1_from_start == 0) half(c, 6, 0);
      } else {
        word(c, 0, 1);
        word(c, 11, 8193);
        c[48] = 3;
        word(c, 15, 3);
      }
      // Comes after the clearing above, so the option wins over a missing table. Half 6 is the
      // upper half of word 3, and 257 sets both of its bytes to 1.
      if (run_settings.catia4_writer.colour_table) half(c, 6, 257);
      word(c, 5, static_cast<uint32_t>(count_of(k.details)));
      break;
    case 17:
      if (!copy_start_card(17, c)) {
        for (int b : {0, 24, 32, 56}) dbl(c, b, 1.0);
      }
      // Clears bytes 8 to 23 and 40 to 55, on a copied card too. They lie between the doubles at
      // 0, 24, 32 and 56 and leave those alone.
      zero_words(c, 2, 5);
      zero_words(c, 10, 13);
      break;
    case 18:
      if (tolerances && copy_start_card(18, c)) break;
      // The doubles from here to the end of those in card 20 are repeated in the same order from
      // byte 56 of card 21 through card 23, so a changed tolerance belongs in both runs. With D at
      // 10000 these two are 0.1 and 0.001.
      dbl(c, 64, D * 1e-5);
      dbl(c, 72, D * 1e-7);
      break;
    case 19: {
      if (tolerances && copy_start_card(19, c)) break;
      // The second value is the square of D * 1e-7: D at 10000 gives 0.001 and so 1e-6.
      const double v[10] = {D * 10, (D * 1e-7) * (D * 1e-7), 1e-6, D * 3e-6, D * 0.002, D * 1e-6, 0.1, 0.004,
                            D * 1e-7, 1e-12};
      for (int i = 0; i < 10; ++i) dbl(c, 8 * i, v[i]);
      break;
    }
    case 20: {
      if (tolerances && copy_start_card(20, c)) break;
      double w = 0, h = 0;
      sheet(U, w, h);
      const double v[5] = {1.0, U, D, w, h};
      for (int i = 0; i < 5; ++i) dbl(c, 8 * i, v[i]);
      break;
    }
    case 21:
      if (tolerances && copy_start_card(21, c)) break;
      word(c, 2, 5);
      word(c, 3, 5);
      word(c, 4, 9);
      dbl(c, 56, D * 1e-5);
      dbl(c, 64, D * 1e-7);
      dbl(c, 72, D * 10);
      break;
    case 22: {
      if (tolerances && copy_start_card(22, c)) break;
      // Begins with the second value of card 19, since the first, D * 10, already closes card 21;
      // the 1.0 at the end matches the start of card 20.
      const double v[10] = {(D * 1e-7) * (D * 1e-7), 1e-6, D * 3e-6, D * 0.002, D * 1e-6, 0.1, 0.004, D * 1e-7,
                            1e-12, 1.0};
      for (int i = 0; i < 10; ++i) dbl(c, 8 * i, v[i]);
      break;
    }
    case 23: {
      if (tolerances && copy_start_card(23, c)) break;
      double w = 0, h = 0;
      sheet(U, w, h);
      const double v[4] = {U, D, w, h};
      for (int i = 0; i < 4; ++i) dbl(c, 8 * i, v[i]);
      break;
    }
    case 24:
      if (tolerances && copy_start_card(24, c)) break;
      word(c, 0, 5);
      word(c, 1, 5);
      word(c, 2, 9);
      ebcdic_blanks(c, 48, 79);
      break;
    default:
      break;
  }
  return 0;
}

void print_created_summary() {
  const Identifier_counters& k = writer_state().counters;
  // Each format must take exactly one int, the count, because both loops below pass nothing else.
  struct Line {
    int count;
    const char* xml;
    const char* text;
  };
  const Line lines[] = {
      {count_of(k.points), "<vx_list Type= \"Points\"  > %d </vx_list>\n", "     Points    - %d\n"},
      {count_of(k.lines), "<vx_list Type= \"Lines\"> %d </vx_list>\n", "     Lines     - %d\n"},
      {count_of(k.curves), "<vx_list Type= \"Curves\"  > %d </vx_list>\n", "     Curves    - %d\n"},
      {count_of(k.planes), "<vx_list Type= \"Planes\"  > %d </vx_list>\n", "     Planes    - %d\n"},
      {count_of(k.surfaces), "<vx_list Type= \"Surfaces\"> %d </vx_list>\n", "     Surfaces  - %d\n"},
      {count_of(k.faces), "<vx_list Type= \"Faces\"   > %d </vx_list>\n", "     Faces     - %d\n"},
      {count_of(k.edges), "<vx_list Type= \"Edges\"   > %d </vx_list>\n", "     Edges     - %d\n"},
      {count_of(k.skins), "<vx_list Type= \"Skin\"    > %d </vx_list>\n", "     Skin      - %d\n"},
      {count_of(k.volumes), "<vx_list Type= \"Volumes\" > %d </vx_list>\n", "     Volumes   - %d\n"},
      {count_of(k.solids), "<vx_list Type= \"Solids\"  > %d </vx_list>\n", "     Solids    - %d\n"},
      {count_of(k.details), "<vx_list Type= \"Details\" > %d </vx_list>\n", "     Details   - %d\n"},
      {count_of(k.dittos), "<vx_list Type= \"Dittos\"  > %d </vx_list>\n", "     Dittos    - %d\n"},
      {count_of(k.axes), "<vx_list Type= \"Axis\"    > %d </vx_list>\n", "     Axis      - %d\n"},
      {count_of(k.drafts), "<vx_list Type= \"Drafts\"  > %d </vx_list>\n", "     Drafts    - %d\n"},
      {count_of(k.views), "<vx_list Type= \"Views\"   > %d </vx_list>\n", "     Views     - %d\n"},
      {count_of(k.sets), "<vx_list Type= \"Sets\"    > %d </vx_list>\n", "     Sets      - %d\n"},
  };
  // With the XML switch on and a progress stream open the summary goes there alone; with the
  // switch on but no stream it falls back to the log.
  std::FILE* xml = progress_switches.xml ? progress_stream() : nullptr;
  if (xml != nullptr) {
    std::fputs("<vx_entities Description= \"List of Created Entities\">\n", xml);
    for (const Line& l : lines)
      if (l.count > 0) std::fprintf(xml, l.xml, l.count);
    std::fputs("</vx_entities>\n", xml);
    std::fflush(xml);
    return;
  }
  log_write("\n  Created :-\n");
  for (const Line& l : lines)
    if (l.count > 0) log_write(l.text, l.count);
  log_continue("\n");
}

int write_header_cards() {
  // Stops at the first failure and leaves the cards already appended in the stream. Codes 101 to
  // 124 mean a card was not built and 201 to 224 that it was not appended, so 216 is card 16.
  for (int n = 1; n <= 24; ++n) {
    unsigned char card[80];
    if (build_header_card(n, card) != 0) return 100 + n;
    if (n == 16) print_created_summary();
    if (append_stream_bytes(STREAM_HEADER, card, 80) != 0) return 200 + n;
  }
  return 0;
}
