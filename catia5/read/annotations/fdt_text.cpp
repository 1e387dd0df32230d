// The text step of the annotation reader (a 3D text becomes a DIMENSION2 of
// type 9, split into sub-texts by its lines or wrapped pieces) and the
// text-property step every annotation step calls (font, size, colour,
// weight, justification, spacing, frame and the screen-facing flag).
#include "catia5/read/annotations/fdt_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/annotation_data_tag.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "frame/reports/entity_account.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int annotation_debug = 64;
// A font size equal to this value means that none is given; height, width and the default line
// spacing then stay as they were.
constexpr int no_size = -99;

// The number of bytes of the UTF-8 character that starts with the byte.
std::size_t utf8_length(unsigned char lead) {
  // The high bits of the lead byte give the length. A stray continuation byte or an invalid lead
  // counts as one byte, so the caller's loop moves on.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> characters_of(const std::string& utf8) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < utf8.size();) {
    // Clipped to what is left, so a text that ends inside a character gives its last bytes as a
    // shorter piece.
    const std::size_t n = std::min(utf8_length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    out.push_back(utf8.substr(at, n));
    at += n;
  }
  return out;
}

// The line feed is missing on purpose from this set: the splitting code tests it separately, as a
// forced break.
bool white(const std::string& c) { return c == " " || c == "\t" || c == "\r" || c == "\v" || c == "\f"; }

// The text of a wrapping annotation passed on: the UTF-8 bytes of a host
// string.
std::string utf8_of(const CATUnicodeString& text) { return text.utf8(); }

// A sub-text of GCO character codes, absolute at the origin.
Gco_dim2_stxt* code_stxt(const int* codes, int count, Gco_xy origin) {
  // The result is either complete or null; a sub-text whose characters could not be allocated is
  // freed here, so callers have one failure to test.
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  if (!s) return nullptr;
  s->nline = 1;
  s->origin_in_use = 1;
  s->origin = origin;
  s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(count) + 1, sizeof(int)));
  if (!s->string->gco_chars) {
    free_dimension2_stxt(&s);
    return nullptr;
  }
  std::memcpy(s->string->gco_chars, codes, sizeof(int) * static_cast<std::size_t>(count));
  s->string->nchars = count;
  return s;
}

// The eight values are four corners as x, y pairs in the annotation plane, so the depth `by.z` has
// no part in the shift.
void move_extents(double extents[8], Gco_xyz by) {
  for (int i = 0; i < 4; ++i) {
    extents[2 * i] += by.x;
    extents[2 * i + 1] += by.y;
  }
}

void set_angle(Gco_char_block2* text, double angle) {
  // An unrotated text keeps the orientation mode it was created with; otherwise 90 degrees is
  // stored as about 1.5708.
  if (angle == 0.0) return;
  text->text_orientation = 3;
  text->params.base_angle = angle * CATDegreeToRadian;
}

// The screen-facing flag of the annotation.
bool faces_screen(void* annotation) {
  CATVar<CATITPSParallelOnScreen> screen = fdt_as<CATITPSParallelOnScreen>(annotation);
  CATBoolean on = 0;
  // An annotation without the interface, or one whose query fails, counts as not facing the
  // screen.
  return screen && SUCCEEDED(screen->IsParallelOnScreen(on)) && on;
}

const char* justification_name(int code) {
  static const char* const names[] = {"Left", "Center", "Right", "Justified"};
  // Code 3 has a name for the trace but no letter in `justification_code`, which then returns the
  // caller's current value.
  return code >= 0 && code <= 3 ? names[code] : nullptr;
}

char justification_code(int code, char keep) {
  switch (code) {
    case 0: return 'l';
    case 1: return 'c';
    case 2: return 'r';
    default: return keep;
  }
}

void trace_styles(std::FILE* progress, bool trace, void* properties) {
  // The styles are merely reported: they do not reach the record, and without a trace they are not
  // even queried.
  if (!trace || !progress) return;
  if (VXC_read_fdt_font_italic(properties)) std::fputs("Font Italic\n", progress);
  if (VXC_read_fdt_font_underline(properties)) std::fputs("Font Underline\n", progress);
  if (VXC_read_fdt_font_overline(properties)) std::fputs("Font Overline\n", progress);
  if (VXC_read_fdt_font_strikethru(properties)) std::fputs("Font Strikethru\n", progress);
  if (VXC_read_fdt_font_superscript(properties)) std::fputs("Font Superscript\n", progress);
  if (VXC_read_fdt_font_subscript(properties)) std::fputs("Font Subscript\n", progress);
}

void trace_wrapping(std::FILE* progress, bool trace, void* properties) {
  if (!trace || !progress) return;
  static const char* const modes[] = {"Off", "On", "Auto"};
  const int wrapped = VXC_read_fdt_font_wrapped(properties);
  if (wrapped >= 0 && wrapped <= 2) std::fprintf(progress, "Is Wrapped = %s\n", modes[wrapped]);
  const double width = VXC_read_fdt_font_wrapwidth(properties);
  // A negative width means that none is given and prints nothing.
  if (width >= 0) std::fprintf(progress, "Wrapping Width = '%f'\n", width);
}

// The font's colour as red × 65536 + green × 256 + blue, or -1 when a
// component is not given.
int font_colour(void* properties) {
  // 300 lies outside the range of a colour byte, so a component that still holds it after the call
  // was not filled in.
  unsigned int red = 300, green = 300, blue = 300, alpha = 0;
  VXC_read_fdt_font_colour(properties, red, green, blue, alpha);
  if (red >= 300 || green >= 300 || blue >= 300) return -1;
  log_info("Font Colour = R'%d' G'%d' B'%d' Alpha '%d'\n", red, green, blue, alpha);
  // Red 255, green 128, blue 0 gives 16744448. A real colour is 0 or more, which keeps -1 free for
  // "none".
  return static_cast<int>(red * 65536 + green * 256 + blue);
}

// The short form of the properties for one text read without UTF-8.
void short_text_properties(std::FILE* progress, bool trace, void* annotation, void* properties,
                           Gco_char_block2* text) {
  // A block without sub-texts is left entirely alone: it gets no justification and no frame
  // either.
  if (text->nstxt <= 0) return;
  for (int i = 0; i < text->nstxt; ++i) {
    Gco_dim2_stxt* s = text->stxt[i];
    if (!s) continue;
    if (char* name = VXC_read_fdt_font_name(properties)) {
      if (trace && progress) std::fprintf(progress, "Font Name = '%s'\n", name);
      // Just the presence of a name matters here; unlike the full form below, the name itself is
      // not stored.
      s->params.font_id = 0;
      std::free(name);
    }
    const double size = VXC_read_fdt_font_size(properties);
    if (size != no_size) {
      const double ratio = VXC_read_fdt_font_ratio(properties);
      if (trace && progress) std::fprintf(progress, "Font Size  = '%f'\nFont Ratio = '%f'\n", size, ratio);
      s->params.height = size;
      // The ratio is width over height: size 3.5 with ratio 0.8 gives width 2.8.
      s->params.width = size * ratio;
      // A default that stands unless a positive line spacing is read further down.
      s->params.line_spacing = 0.5;
    }
    if (const int colour = font_colour(properties); colour >= 0) s->params.colour = colour;
    const bool bold = VXC_read_fdt_font_bold(properties);
    if (bold && trace && progress) std::fputs("Font Bold\n", progress);
    s->params.text_density = bold ? 2 : 1;
    trace_styles(progress, trace, properties);
    const int justification = VXC_read_fdt_font_justification(properties);
    if (const char* name = justification_name(justification); name && trace && progress)
      std::fprintf(progress, "Font Justification = %s\n", name);
    // Horizontal justification belongs to the block, not the sub-text, so every round writes the
    // same value.
    text->params.horiz_just = justification_code(justification, text->params.horiz_just);
    trace_wrapping(progress, trace, properties);
    const double line = VXC_read_fdt_font_linespace(0, properties);
    if (line >= 0 && trace && progress) std::fprintf(progress, "Line Spacing = '%f'\n", line);
    // The spacing read is a length while the record holds a multiple of the height: 7 at height
    // 3.5 is stored as 2. The height must be set above first, and a zero height keeps the division
    // out.
    if (line > 0 && s->params.height > 0) s->params.line_spacing = line / s->params.height;
    const double spacing = VXC_read_fdt_font_charspace(0, properties);
    if (spacing >= 0 && trace && progress) std::fprintf(progress, "Char Spacing = '%f'\n", spacing);
    // Stored as a multiple of the character width, by the same rule as the line spacing.
    if (spacing > 0 && s->params.width > 0) s->params.inter_char_spacing = spacing / s->params.width;
    if (VXC_read_fdt_unit_display_mode(properties) && trace && progress) std::fputs("Display Units = 'On'\n", progress);
  }
  text->params.justification = 'l';
  text->params.vjustification = 'b';
  if (faces_screen(annotation)) text->orientation_relative_to = 2;
  // Runs last because the frame's size is worked out from the block's base angle.
  fdt_text_frame(annotation, text, VXC_read_fdt_text_frame_type(properties));
}

}  // namespace

// ---------------------------------------------------------------- shared pieces


int fdt_wrap_count(int wrap, int length) {
  // A wrap just short of the whole text is dropped, so that no small remainder lands on a line of
  // its own. For 50 characters, wraps 40 to 49 give 0 and the text breaks at its line feeds alone;
  // 39 stays, and so does 50 or more.
  if (wrap < length && wrap >= static_cast<int>(0.8 * length)) return 0;
  return wrap;
}

std::vector<Fdt_text_piece> fdt_split_text(const std::string& utf8, int wrap, int& nlines) {
  std::vector<Fdt_text_piece> pieces;
  // Wrapping counts characters rather than bytes, so a cut cannot fall inside a multi-byte
  // character.
  const std::vector<std::string> chars = characters_of(utf8);
  const int length = static_cast<int>(chars.size());
  if (wrap <= 0) {
    int line = 1;
    std::string current;
    for (const std::string& c : chars) {
      if (c == "\n") {
        if (!current.empty()) pieces.push_back({line, current});
        current.clear();
        ++line;
      } else {
        current += c;
      }
    }
    if (!current.empty()) pieces.push_back({line, current});
    // An empty text has no lines, although the counter started at 1.
    nlines = length > 0 ? line : 0;
    return pieces;
  }
  int p = 0;
  // Each round takes one window of up to `wrap` characters from p. With wrap 6, "abcd efgh ij"
  // first sees "abcd e", breaks at the blank and gives "abcd", then "efgh" in the same way, and
  // last "ij", which reaches the end.
  while (p < length) {
    // `d` is the offset of the last white character in the window and 0 stands for none, so a
    // blank at the very start of a window is not a place to break.
    int d = 0, seen = 0;
    bool broke = false;
    for (; seen < wrap && p + seen < length; ++seen) {
      const std::string& c = chars[static_cast<std::size_t>(p + seen)];
      if (c == "\n") {
        d = seen;
        broke = true;
        break;
      }
      if (white(c)) d = seen;
    }
    // When the window reaches the end of the text the rest is taken whole, blanks included.
    const bool to_end = !broke && p + seen >= length;
    // A line feed at the very start ends an empty piece.
    const int take = broke ? d : (to_end || d <= 0) ? seen : d;
    std::string bytes;
    // A window without white space is cut hard at the wrap: "abcdefgh" with wrap 3 gives "abc",
    // "def" and "gh".
    for (int i = 0; i < take; ++i) bytes += chars[static_cast<std::size_t>(p + i)];
    // Lines are numbered by the pieces stored, so empty lines leave no gap here, unlike in the
    // unwrapped form above.
    if (!bytes.empty()) pieces.push_back({static_cast<int>(pieces.size()) + 1, bytes});
    p += take;
    // The line feed or blank that caused the break is dropped. After a hard cut nothing is
    // skipped, since that would lose a letter. The step also keeps the loop moving when a line
    // feed at the window's start makes `take` 0.
    if (broke || (!to_end && d > 0)) ++p;
  }
  nlines = static_cast<int>(pieces.size());
  return pieces;
}

// The origin is left unset: the text step places such a piece through its block, while the
// roughness step sets the sub-text's origin itself.
Gco_dim2_stxt* fdt_utf8_stxt(const std::string& bytes, int nline) {
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  if (!s) return nullptr;
  s->nline = nline;
  s->params.font_id = -2;
  // The bytes packed and NUL-terminated, in room for nchars + 1 elements.
  s->string->gco_chars = static_cast<int*>(gco_calloc(bytes.size() + 1, sizeof(int)));
  if (!s->string->gco_chars) {
    free_dimension2_stxt(&s);
    return nullptr;
  }
  std::memcpy(s->string->gco_chars, bytes.data(), bytes.size());
  s->string->nchars = static_cast<int>(bytes.size());
  return s;
}

// On success the record holds the text, and freeing the record is enough. On false the pointer and
// count are unchanged and the text is still the caller's to free.
bool fdt_append_text(DIMENSION2* record, Gco_char_block2* text) {
  void* grown = gco_realloc(record->text, sizeof(Gco_char_block2*) * static_cast<std::size_t>(record->ntext + 1));
  if (!grown) return false;
  record->text = static_cast<Gco_char_block2**>(grown);
  record->text[record->ntext++] = text;
  return true;
}

// The same hand-over as for a text block: after false the caller must free the sub-text itself.
bool fdt_append_stxt(Gco_char_block2* text, Gco_dim2_stxt* stxt) {
  void* grown = gco_realloc(text->stxt, sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(text->nstxt + 1));
  if (!grown) return false;
  text->stxt = static_cast<Gco_dim2_stxt**>(grown);
  text->stxt[text->nstxt++] = stxt;
  return true;
}

int fdt_frame_type(int code, int keep) {
  // Codes 1 to 11 and 14 to 17 each have a twin 50 higher with the same result, such as 3 and 53
  // giving 7. A code outside the table keeps the type passed in.
  switch (code) {
    case 0: case 255: return -1;
    case 1: case 51: return 0;
    case 2: case 52: return 12;
    case 3: case 14: case 53: case 64: return 7;
    case 4: case 54: return 15;
    case 5: case 17: case 55: case 67: return 13;
    case 6: case 56: return 8;
    case 7: case 57: return 3;
    case 8: case 58: return 1;
    case 9: case 59: return 2;
    case 10: case 11: case 60: case 61: return 5;
    case 15: case 65: return 21;
    case 16: case 66: return 22;
    default: return keep;
  }
}

void fdt_frame_size(const double c[8], double base_angle, double& length, double& height) {
  // Without rotation the first and last corners are diagonal opposites: (0, 0) and (10, 4) give
  // length 10 and height 4.
  if (base_angle == 0.0) {
    length = std::fabs(c[6] - c[0]);
    height = std::fabs(c[7] - c[1]);
    return;
  }
  // On a rotated box the length is the distance from the first corner to the second, whatever the
  // angle.
  length = std::sqrt((c[2] - c[0]) * (c[2] - c[0]) + (c[3] - c[1]) * (c[3] - c[1]));
  height = std::fabs(c[7] - c[3]);
  // The side from the second corner to the last is upright to the text, so its rise is the height
  // times the cosine of the angle; sin(pi/2 - angle) is that cosine. At 60 degrees a rise of 1
  // means height 2. Near 90 degrees the rise vanishes and the horizontal distance is the height
  // itself.
  if (height < 0.001)
    height = std::fabs(c[6] - c[2]);
  else
    height /= std::sin(CATPI / 2 - base_angle);
}

void fdt_text_frame(void* annotation, Gco_char_block2* text, int code) {
  if (!text) return;
  double corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, corners);
  double length = 0, height = 0;
  fdt_frame_size(corners, text->params.base_angle, length, height);
  // An existing frame keeps its length and height; a repeated call changes nothing but its type.
  if (!text->frame) {
    auto* frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
    if (!frame) return;
    *frame = Gco_dim2_frame{};
    // The starting type is what an unlisted code leaves in place, so a new frame then ends with
    // -1.
    frame->type = -1;
    frame->length = length;
    frame->height = height;
    frame->line_font = 1;
    text->frame = frame;
  }
  // The current type is passed as the fallback, so an unlisted code does not overwrite what an
  // earlier call set.
  text->frame->type = fdt_frame_type(code, text->frame->type);
}

// ---------------------------------------------------------------- the text-property step

namespace {

void fdt_text_block_properties(std::FILE* progress, catia5_read_args& args, void* annotation, void* properties,
                               DIMENSION2*, Gco_char_block2* text) {
  const bool trace = (args.get_read_arg(arg_debug) & annotation_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  const bool out = trace && progress;
  const int justification = VXC_read_fdt_font_justification(properties);
  // A justification already set on the block wins, unlike in the short form, which takes the code
  // read whenever it has a letter.
  if (text->params.horiz_just == 0) {
    if (const char* name = justification_name(justification)) {
      if (out) std::fprintf(progress, "Font Justification = %s\n", name);
      text->params.horiz_just = justification_code(justification, text->params.horiz_just);
    }
  }
  if (utf8) text->params.proportional = 'y';
  text->params.justification = 'l';
  text->params.vjustification = 'b';
  // Name, size, colour and spacings are read once and applied to all sub-texts below; the name's
  // string is owned here until the free after the loop.
  char* name = VXC_read_fdt_font_name(properties);
  if (name && out) std::fprintf(progress, "Font Name = '%s'\n", name);
  const double size = VXC_read_fdt_font_size(properties);
  const double ratio = VXC_read_fdt_font_ratio(properties);
  if (size != no_size && out) std::fprintf(progress, "Font Size  = '%f'\nFont Ratio = '%f'\n", size, ratio);
  const int colour = font_colour(properties);
  const bool bold = VXC_read_fdt_font_bold(properties);
  if (bold && out) std::fputs("Font Bold\n", progress);
  trace_styles(progress, trace, properties);
  trace_wrapping(progress, trace, properties);
  if (faces_screen(annotation)) text->orientation_relative_to = 2;
  const double line = VXC_read_fdt_font_linespace(utf8, properties);
  if (line >= 0 && out) std::fprintf(progress, "Line Spacing = '%f'\n", line);
  const double spacing = VXC_read_fdt_font_charspace(utf8, properties);
  if (spacing >= 0 && out) std::fprintf(progress, "Char Spacing = '%f'\n", spacing);
  if (VXC_read_fdt_unit_display_mode(properties) && out) std::fputs("Display Units = 'On'\n", progress);
  for (int i = 0; i < text->nstxt; ++i) {
    Gco_dim2_stxt* s = text->stxt[i];
    if (!s) continue;
    if (name) {
      // The name is kept for sub-texts of packed UTF-8 bytes. One without that mark, such as that
      // of a null roughness field, gets font 0 and a blank name even when UTF-8 is on.
      if (utf8 && s->params.font_id == -2) {
        std::memset(s->params.font_name, 0, sizeof s->params.font_name);
        // Copying one byte less than the cleared array holds keeps the final NUL; a longer name is
        // cut.
        std::strncpy(s->params.font_name, name, sizeof s->params.font_name - 1);
      } else {
        s->params.font_id = 0;
        std::memset(s->params.font_name, 0, sizeof s->params.font_name);
      }
    }
    if (size != no_size) {
      s->params.height = size;
      s->params.width = size * ratio;
      // Defaults by character form, replaced below when a spacing is given.
      s->params.line_spacing = utf8 ? 1.5 : 0.5;
    }
    if (colour >= 0) s->params.colour = colour;
    s->params.text_density = bold ? 2 : 1;
    // Without UTF-8 the spacings become multiples of the height and width just set, so this must
    // follow the size. With UTF-8 they are stored as read, and 0 counts as a given value.
    if (!utf8) {
      if (line > 0 && s->params.height > 0) s->params.line_spacing = line / s->params.height;
      if (spacing > 0 && s->params.width > 0) s->params.inter_char_spacing = spacing / s->params.width;
    } else {
      if (line >= 0) s->params.line_spacing = line;
      if (spacing >= 0) s->params.inter_char_spacing = spacing;
    }
  }
  std::free(name);
  // Needs the block's base angle, so a caller has to set the rotation before it asks for the
  // properties.
  fdt_text_frame(annotation, text, VXC_read_fdt_text_frame_type(properties));
}

}  // namespace

void VXC_RD_CATIA5_FDT_text_properties(std::FILE* progress, catia5_read_args*& args, void* annotation,
                                       void* properties, void* record_handle, void* item) {
  if (!args || !record_handle) return;
  DIMENSION2* record = static_cast<DIMENSION2*>(record_handle);
  Gco_char_block2* text = static_cast<Gco_char_block2*>(item);
  const bool trace = (args->get_read_arg(arg_debug) & annotation_debug) != 0;
  // The item and the UTF-8 option choose the form. No item means every block of the record in the
  // full form, even without UTF-8, as the roughness step uses it; one item takes the full form
  // with UTF-8 and the short form without.
  if (!text) {
    for (int i = 0; i < record->ntext; ++i)
      if (record->text[i]) fdt_text_block_properties(progress, *args, annotation, properties, record, record->text[i]);
  } else if (args->get_read_arg(arg_utf8)) {
    fdt_text_block_properties(progress, *args, annotation, properties, record, text);
  } else {
    short_text_properties(progress, trace, annotation, properties, text);
  }
  // Applies to the record as a whole, whichever form its blocks took, and needs an appearance with
  // a first value to act on.
  if (VXC_read_fdt_text_display_type(properties) == 4 && record->appearance && record->appearance->first_value)
    record->appearance->first_value->value_show = 5;
}

// ---------------------------------------------------------------- the text step

int fdt_omit_empty_text(GCO_block_struct* block, void* annotation, DIMENSION2*& record) {
  log_warning("Warn: Omitting Text GCO ID %d - No value found.\n", block->num_ents);
  // An empty text is named in the account rather than lost unseen.
  std::string name;
  // An annotation without an alias is still entered in the account, with an empty name.
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) name = alias->GetAlias().utf8();
  account_not_read("Annotations", name.c_str(), "Warn: Omitting Text - No value found.");
  // The record is taken by reference, so the caller's own pointer is the one released; the caller
  // can return the -1 at once.
  free_dimension2(&record);
  return -1;
}

int VXC_RD_CATIA5_FDT_text(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                           void* annotation, void* typed) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  const int debug = args.get_read_arg(arg_debug);
  const int utf8 = args.get_read_arg(arg_utf8);
  catia5_read_args* options = &args;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 9;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  Gco_char_block2* text = create_dimension2_text(0);
  // The block is not yet the record's when the append fails, so both are released; from here on
  // freeing the record covers the block and the sub-texts appended to it.
  if (!text || !fdt_append_text(record, text)) {
    free_dimension2_text(&text);
    free_dimension2(&record);
    return -1;
  }
  double x = 0, y = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  // Sets the block's origin to that of the annotation plane. The sub-text position and the shift
  // of the extents below both read it, so the call has to come first.
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  if (debug & annotation_debug) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", x, y, angle);
  // Shared by both character forms; it refers to `record` itself, so the omission releases the
  // local pointer.
  const auto omitted = [&] { return fdt_omit_empty_text(block, annotation, record); };
  if (!utf8) {
    char* string = nullptr;
    VXC_read_fdt_text_text(0, typed, string);
    // A null and an empty string are treated alike, and the buffer is freed on this path too.
    if (!string || !*string) {
      std::free(string);
      return omitted();
    }
    if (debug & annotation_debug) log_info("%-32s%s\n", "  Text Value:", string);
    text->nlines = 1;
    const int nchars = static_cast<int>(std::strlen(string));
    // One code per byte of the string and a final 0; the codes start as zeros, so any that the
    // reader leaves alone stay 0.
    std::vector<int> codes(static_cast<std::size_t>(nchars) + 1, 0);
    VXC_read_fdt_text_symbol(0, typed, nchars, string, codes.data());
    std::free(string);
    // In this form the sub-text carries the absolute position, plane origin plus x and y, and the
    // block's origin stays at the plane. With a plane origin of (10, 5) and a position of (2, 3)
    // the sub-text stands at (12, 8).
    Gco_dim2_stxt* s = code_stxt(codes.data(), nchars, {x + text->origin.x, y + text->origin.y});
    if (!s || !fdt_append_stxt(text, s)) {
      free_dimension2_stxt(&s);
      free_dimension2(&record);
      return -1;
    }
    // The corners move by the plane's origin alone; the annotation's x and y are not added to
    // them.
    move_extents(extents, text->origin);
    // Comes before the properties because the frame size depends on the angle.
    set_angle(text, angle);
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, text);
    fdt_leader_lines_in_text(progress, options, 14, annotation, text, record, 0);
    return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
  }
  CATUnicodeString value;
  VXC_read_fdt_text_text(1, typed, value);
  // Done while the block's origin is still the plane's; after the x and y are added at the end,
  // the box would be shifted by the position as well.
  move_extents(extents, text->origin);
  set_angle(text, angle);
  const std::string bytes = utf8_of(value);
  const int length = static_cast<int>(characters_of(bytes).size());
  // The length is in characters, the same unit in which `fdt_split_text` applies the wrap.
  const int wrap = fdt_wrap_count(VXC_read_fdt_text_wrapped(annotation), length);
  // An empty text is omitted when no wrap is set; with a wrap it goes on and receives the single
  // blank below.
  if (wrap <= 0 && length == 0) return omitted();
  int nlines = 0;
  for (const Fdt_text_piece& piece : fdt_split_text(bytes, wrap, nlines)) {
    Gco_dim2_stxt* s = fdt_utf8_stxt(piece.bytes, piece.nline);
    // A piece that was not appended belongs to nobody yet and is freed by itself; those before it
    // go with the record.
    if (!s || !fdt_append_stxt(text, s)) {
      free_dimension2_stxt(&s);
      free_dimension2(&record);
      return -1;
    }
    if (debug & annotation_debug) log_info("%-32s%s\n", "  Text Value:", bytes.c_str());
  }
  // Can exceed the number of sub-texts, since blank lines of an unwrapped text are counted but
  // give no piece.
  text->nlines = nlines;
  // Has to follow the loop, as the properties are written to the sub-texts present at the time.
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
  // Reached by a text of line feeds alone, for instance, which has a length but gives no piece.
  // The blank keeps the entity from having an empty block; it is added after the properties, so
  // font, size and colour stay as created.
  if (text->nstxt == 0) {
    Gco_dim2_stxt* s = fdt_utf8_stxt(" ", 1);
    if (!s || !fdt_append_stxt(text, s)) {
      free_dimension2_stxt(&s);
      free_dimension2(&record);
      return -1;
    }
    text->nlines = 1;
  }
  // Runs while the block's origin is still the plane's, before the position is added to it.
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  // The pieces have no origin of their own, so the position goes into the block: a plane origin of
  // (10, 5) and a position of (2, 3) give (12, 8), the point that the other form writes to its
  // sub-text.
  text->origin.x += x;
  text->origin.y += y;
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}
