// The pieces the note-object, weld and non-semantic datum steps share
// (fdt_notes.h).
#include "catia5/read/annotations/fdt_notes.h"

#include <cstring>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "frame/reports/entity_account.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Process-wide choice of reader, and the only state these helpers share. It is never null, because
// it starts at RD_annotation_rep_CATIA5 and fdt_set_stroked_reader turns null back into that, so
// fdt_read_stroked calls it without a check. A change holds for every later call, so a caller that
// sets another reader has to put the default back by passing null.
Fdt_stroked_reader stroked_reader = RD_annotation_rep_CATIA5;

// Works on a whole character as fdt_note_characters cuts it, so a multi-byte UTF-8 space such as
// the no-break space C2 A0 is no place to wrap.
bool is_space(const std::string& c) {
  return c.size() == 1 && (c[0] == ' ' || c[0] == '\t' || c[0] == '\n' || c[0] == '\r' || c[0] == '\v' || c[0] == '\f');
}

std::string joined(const std::vector<std::string>& chars, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < from + count && i < chars.size(); ++i) out += chars[i];
  return out;
}

}  // namespace

int fdt_stroked_not_read(std::FILE*, catia5_read_args&, void*, double*, GCO_block_struct*, DIMENSION2*, int, int&,
                         int, const char*, int) {
  fdt_step_missing();
  return -1;
}

void fdt_set_stroked_reader(Fdt_stroked_reader reader) { stroked_reader = reader ? reader : RD_annotation_rep_CATIA5; }

// The caller has no say in first_child and global_position: both go to the reader as 0.
int fdt_read_stroked(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                     GCO_block_struct* block, DIMENSION2* record, int next_id, int& colour, const char* type_text) {
  return stroked_reader(progress, args, annotation, extents, block, record, next_id, colour, 0, type_text, 0);
}

// The lead byte alone decides the length, and a byte below 0xC0 stands by itself, so each pass
// consumes at least one byte and the pieces joined again give the input. With utf8, the bytes 41
// C3 A9 give two strings, "A" and the two-byte character; without it they give three.
std::vector<std::string> fdt_note_characters(const std::string& text, bool utf8) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (utf8) {
      if (b >= 0xF0) n = 4;
      else if (b >= 0xE0) n = 3;
      else if (b >= 0xC0) n = 2;
      // A sequence cut short by the end stays whole as far as it goes.
      while (n > 1 && i + n > text.size()) --n;
    }
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

std::vector<std::string> fdt_note_unwrapped(const std::vector<std::string>& chars, bool final_empty) {
  std::vector<std::string> lines;
  std::string current;
  // Tells an empty line that counts from no line at all, which an empty `current` alone cannot do.
  // It goes back to final_empty after each line feed, so for "a\n" the last push happens only when
  // final_empty is set.
  bool open = final_empty;  // whether a line is begun
  for (const std::string& c : chars) {
    if (c == "\n") {
      lines.push_back(current);
      current.clear();
      open = final_empty;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

std::vector<std::string> fdt_note_wrapped(const std::vector<std::string>& chars, int count, bool keep_break) {
  std::vector<std::string> lines;
  const std::size_t length = chars.size();
  if (count <= 0) return lines;
  const std::size_t c = static_cast<std::size_t>(count);
  std::size_t j = 0;
  while (j < length) {
    // k counts the characters looked at and m is the place of the last white space among them. m
    // == 0 stands for "none", so a white space at the very start of a line is not a place to cut.
    std::size_t k = 0, m = 0;
    for (; k < c && j + k < length; ++k) {
      const std::string& ch = chars[j + k];
      // This test comes before the line feed test so that a line feed also sets m, and the line
      // then ends just before it.
      if (is_space(ch)) m = k;
      if (ch == "\n") break;
    }
    // Both are taken before m is changed below, because the advance of j depends on why the line
    // ended. Take "ab cd" with count 4: k reaches 4 and m is 2, so the line is "ab". Without
    // keep_break j moves to 3 and the next line is "cd"; with it j moves to 2 and the next line is
    // " cd".
    const bool full = k == c;
    const bool no_space = m == 0;
    // When the rest of the text fits, it is taken whole, white space included, instead of being
    // cut at its last space.
    if (j + k == length || m == 0) m = k;
    lines.push_back(joined(chars, j, m));
    if (m == 0)
      j += 1;  // a line feed at the start of the line
    else if (full && no_space)
      j += c;  // cut without white space: nothing lost
    else if (full && keep_break)
      j += m;  // the white space begins the next line
    else
      j += m + 1;
  }
  return lines;
}

Gco_dim2_stxt* fdt_note_stxt(const std::string& line, int nline, bool utf8, void* symbols) {
  Gco_dim2_stxt* s = nullptr;
  if (utf8) {
    s = fdt_utf8_stxt(line, nline);
  } else {
    s = create_dimension2_stxt(0);
    if (!s) return nullptr;
    s->nline = nline;
    const int n = static_cast<int>(line.size());
    // One element more than the line has bytes, so that data() points at real storage for an empty
    // line too.
    std::vector<int> codes(line.size() + 1, 0);
    std::vector<char> bytes(line.begin(), line.end());
    bytes.push_back('\0');
    // The plain byte values go in first, and they are what the sub-text gets when there is no
    // symbols handle. The cast is signed, so a byte above 0x7F gives a negative code: 0xE9 becomes
    // -23.
    for (int i = 0; i < n; ++i) codes[static_cast<std::size_t>(i)] = static_cast<signed char>(line[static_cast<std::size_t>(i)]);
    if (symbols && n > 0) VXC_read_fdt_text_symbol(0, symbols, n, bytes.data(), codes.data());
    fdt_set_codes(s, codes.data(), n);
  }
  if (!s) return nullptr;
  s->origin_in_use = 0;
  s->origin = {0.0, 0.0};
  return s;
}

Gco_dim_graphics* fdt_add_frame_graphic(DIMENSION2* record, int form) {
  auto* grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(record->graphics, static_cast<std::size_t>(record->ngraphics + 1) * sizeof(Gco_dim_graphics*)));
  if (!grown) return nullptr;
  // Stored before the next allocation, since the array may have moved. If that allocation fails,
  // ngraphics is unchanged and the record still describes a valid array with one spare slot.
  record->graphics = grown;
  auto* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!g) return nullptr;
  g->type = 4;
  g->sub_type = form;
  g->visible = 'y';
  g->line_font = -1;
  g->line_density = 1;
  g->line_width = 1.0;
  record->graphics[record->ngraphics++] = g;
  return g;
}

std::vector<unsigned short> fdt_wide_text(const std::string& utf8) {
  std::vector<unsigned short> wide;
  for (const std::string& c : fdt_note_characters(utf8, true)) {
    const unsigned char b0 = static_cast<unsigned char>(c[0]);
    unsigned int code = b0;
    // The size of the piece, not its lead byte, picks the decoding, so a sequence cut short by the
    // end of the text is never read past its last byte. For example E2 8C 80 gives 0x2000 | 0x300
    // | 0 = 0x2300.
    if (c.size() == 2) code = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(c[1]) & 0x3Fu);
    if (c.size() == 3)
      code = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(c[1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(c[2]) & 0x3Fu);
    if (c.size() == 4)
      code = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(c[1]) & 0x3Fu) << 12) |
             ((static_cast<unsigned char>(c[2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(c[3]) & 0x3Fu);
    if (code > 0xFFFF) {
      // Characters above 0xFFFF take two units. 0x1F600 less 0x10000 is 0xF600, whose upper bits
      // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      code -= 0x10000;
      wide.push_back(static_cast<unsigned short>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<unsigned short>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<unsigned short>(code));
    }
  }
  wide.push_back(0);
  return wide;
}

void fdt_name_note_not_read(void* annotation, const char* why) {
  std::string name;
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
  char reason[512];
  // A long alias or reason is cut at 511 characters. The finished text is then passed to the log
  // as an argument, not as the format, so a percent sign in an alias does no harm.
  std::snprintf(reason, sizeof reason, "Warn: Note object %s %s", name.c_str(), why);
  log_warning("%s\n", reason);
  account_not_read("Annotations", name.c_str(), reason);
  set_read_error_flag();
}
