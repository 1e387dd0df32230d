// TEXT and X_HATCH records: create, copy, free and dump; the conversion of
// UTF-16 text to UTF-8 and the font character maps of CATIA V4 texts.  The
// .gco body writers and readers live in gco/file.

#include "gco/records/text_hatch.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

using namespace gco_annotation;

// ---------------------------------------------------------------------------
// TEXT

Gco_char_block* create_text(int mode, ...) {
  // Every mode relies on the zeroed allocation: mode 0 adds nothing but the type, and mode -1
  // leaves the origin, slant, base_angle, inter_char_spacing and nlines at zero. An unknown mode
  // reports an error yet still returns the zeroed record, so a non-null result does not show that
  // the mode was accepted.
  Gco_char_block* rd = static_cast<Gco_char_block*>(gco_calloc(1, sizeof(Gco_char_block)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_text");
    return nullptr;
  }
  rd->record_type = GCO_TEXT;
  Gco_text_params& p = rd->params;
  switch (static_cast<short>(mode)) {
    case -1:
      p.justification = 'l';
      p.vjustification = 'b';
      p.proportional = '\0';
      p.mirror = 'n';
      p.height = 4.0;
      p.thickness = 1.0;
      p.width = 2.5;
      p.line_spacing = 1.5;
      set_identity(rd->orient);
      break;
    case 0:
      break;
    case TEXT_MODE_VALUES: {
      va_list ap;
      va_start(ap, mode);
      // The arguments carry no types, so each va_arg must match the caller's order and promoted
      // type exactly. copy_text passes its list in this same order; a value added here must be
      // added there at the same place. nlines is stored while string stays null, so code that
      // walks the lines has to test string as well as the count.
      rd->nlines = va_arg(ap, int);
      rd->origin.x = va_arg(ap, double);
      rd->origin.y = va_arg(ap, double);
      rd->origin.z = va_arg(ap, double);
      p.justification = static_cast<char>(va_arg(ap, int));
      p.vjustification = static_cast<char>(va_arg(ap, int));
      p.proportional = static_cast<char>(va_arg(ap, int));
      p.mirror = static_cast<char>(va_arg(ap, int));
      p.height = va_arg(ap, double);
      p.thickness = va_arg(ap, double);
      p.slant = va_arg(ap, double);
      p.width = va_arg(ap, double);
      p.base_angle = va_arg(ap, double);
      p.line_spacing = va_arg(ap, double);
      p.inter_char_spacing = va_arg(ap, double);
      rd->font_id = va_arg(ap, int);
      set_fixed_text(rd->font_name, sizeof rd->font_name, va_arg(ap, const char*));
      va_end(ap);
      set_identity(rd->orient);
      break;
    }
    default:
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_text");
      break;
  }
  return rd;
}

// The plain fields go through create_text; the orientation and the lines, which its argument list
// lacks, are filled in afterwards.
Gco_char_block* copy_text(Gco_char_block** source) {
  if (check_gco_pointer(GCO_TEXT, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_text");
    return nullptr;
  }
  const Gco_char_block* s = *source;
  const Gco_text_params& p = s->params;
  Gco_char_block* copy =
      create_text(TEXT_MODE_VALUES, s->nlines, s->origin.x, s->origin.y, s->origin.z,
                  p.justification, p.vjustification, p.proportional, p.mirror, p.height,
                  p.thickness, p.slant, p.width, p.base_angle, p.line_spacing,
                  p.inter_char_spacing, s->font_id, s->font_name);
  if (check_gco_pointer(GCO_TEXT, &copy) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_text");
    return nullptr;
  }
  // create_text has just set the identity here, so a rotated text would lose its orientation
  // without this step.
  std::memcpy(copy->orient, s->orient, sizeof copy->orient);
  bool failed = false;
  // After a failure free_text visits all nlines entries, including those the loop never reached,
  // so the new array has to start out with null gco_chars.
  copy->string = new_items<Gco_char_string>(s->nlines, &failed);
  if (copy->string && s->string)
    for (int i = 0; i < s->nlines && !failed; ++i) {
      copy->string[i].gco_chars =
          dup_items(s->string[i].gco_chars, s->string[i].nchars, &failed);
      // The count follows the characters. A source line with nchars 5 but no gco_chars becomes a
      // line of 0 characters in the copy.
      if (!failed) copy->string[i].nchars = copy->string[i].gco_chars ? s->string[i].nchars : 0;
    }
  // free_text also nulls copy, so the shared return below hands back null after a failure.
  if (failed) {
    print_gco_error(GCO_NO_MEMORY, "copy_text");
    free_text(&copy);
  }
  return copy;
}

void free_text(Gco_char_block** record) {
  if (!record || !*record) return;
  Gco_char_block* rd = *record;
  // nlines must still be the number of entries string was allocated with. Lowering it alone would
  // leak the last lines, and raising it would read past the array.
  if (rd->string) {
    for (int i = 0; i < rd->nlines; ++i) gco_free(rd->string[i].gco_chars);
    gco_free(rd->string);
  }
  gco_free(rd);
  *record = nullptr;
}

int print_text(const Gco_char_block* rd) {
  if (!rd) return 0;
  log_info("----------- GCO TEXT OBJECT STRUCTURE -----------\n");
  log_info("<int>\t rd->nlines = %d\n", rd->nlines);
  for (int i = 0; rd->string && i < rd->nlines; ++i) {
    const Gco_char_string& line = rd->string[i];
    log_info("<int>         rd->string[%d].nchars = %d\n", i, line.nchars);
    for (int k = 0; line.gco_chars && k < line.nchars; ++k) {
      const int c = line.gco_chars[k];
      // Only printable ASCII is also shown as a character, so control codes do not disturb the
      // log: 65 prints as 65 'A', 10 as plain 10.
      if (c >= 32 && c <= 126)
        log_info("<int>         rd->string[%d].gco_chars[%d] = %d '%c'\n", i, k, c, c);
      else
        log_info("<int>         rd->string[%d].gco_chars[%d] = %d\n", i, k, c);
    }
  }
  log_info("<double> rd->origin.x = %f\n", rd->origin.x);
  log_info("<double> rd->origin.y = %f\n", rd->origin.y);
  log_info("<double> rd->origin.z = %f\n", rd->origin.z);
  const Gco_text_params& p = rd->params;
  log_info("<char>\t rd->params.justification = '%c'\n", p.justification);
  log_info("<char>\t rd->params.vjustification = '%c'\n", p.vjustification);
  log_info("<char>\t rd->params.proportional = '%c'\n", p.proportional);
  log_info("<char>\t rd->params.mirror = '%c'\n", p.mirror);
  log_info("<double> rd->params.height = %f\n", p.height);
  log_info("<double> rd->params.thickness = %f\n", p.thickness);
  log_info("<double> rd->params.slant = %f\n", p.slant);
  log_info("<double> rd->params.width = %f\n", p.width);
  log_info("<double> rd->params.base_angle = %f\n", p.base_angle);
  log_info("<double> rd->params.line_spacing = %f\n", p.line_spacing);
  log_info("<double> rd->params.inter_char_spacing = %f\n", p.inter_char_spacing);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      log_info("<double> rd->orient[%d][%d] = %f\n", r, c, rd->orient[r][c]);
  log_info("<int>\t rd->font_id = %d\n", rd->font_id);
  log_info("<char*>\t rd->font_name= '%s'\n", rd->font_name);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}

// ---------------------------------------------------------------------------
// X_HATCH

X_HATCH* create_xhatch(int mode) {
  X_HATCH* rd = static_cast<X_HATCH*>(gco_calloc(1, sizeof(X_HATCH)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_xhatch");
    return nullptr;
  }
  rd->record_type = GCO_X_HATCH;
  // An unknown mode reports an error but still returns a record, with hatch_type left at 0.
  switch (static_cast<short>(mode)) {
    case -1:
      rd->hatch_type = 1;
      break;
    case 0:
      rd->hatch_type = -1;
      break;
    default:
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_xhatch");
      break;
  }
  return rd;
}

// The copy is built up from an empty record so that free_xhatch can take it apart at any stage.
// Failures are collected in one flag and dealt with once at the end.
X_HATCH* copy_xhatch(X_HATCH** source) {
  const X_HATCH* s = source ? *source : nullptr;
  if (!s) return nullptr;
  X_HATCH* copy = create_xhatch(0);
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_xhatch");
    return nullptr;
  }
  bool failed = false;
  copy->record_type = s->record_type;
  copy->hatch_type = s->hatch_type;
  copy->nbnds = s->nbnds;
  copy->nbnd_graphics = dup_items(s->nbnd_graphics, s->nbnds, &failed);
  if (s->graphics && s->ngraphics > 0) {
    copy->graphics = new_items<Gco_dim_graphics*>(s->ngraphics, &failed);
    if (copy->graphics) {
      // The count is taken over only once its array exists. A source with ngraphics 3 but no array
      // gives a copy with ngraphics 0, and a failed allocation leaves free_xhatch nothing to walk.
      copy->ngraphics = s->ngraphics;
      // A null item in the source stays null in the copy and is no failure; only a null result for
      // an existing item is.
      for (int i = 0; i < s->ngraphics && !failed; ++i)
        if (s->graphics[i] && !(copy->graphics[i] = copy_dim_graphics(s->graphics[i])))
          failed = true;
    }
  }
  copy->nents = s->nents;
  // The ids are copied as numbers, so the copy names the same entities as the source.
  copy->ent_list = dup_items(s->ent_list, s->nents, &failed);
  copy->angle = s->angle;
  copy->offset = s->offset;
  copy->tolerance = s->tolerance;
  if (s->lines && s->nlines > 0) {
    copy->lines = new_items<Gco_line2d*>(s->nlines, &failed);
    if (copy->lines) {
      copy->nlines = s->nlines;
      for (int i = 0; i < s->nlines && !failed; ++i)
        if (s->lines[i]) copy->lines[i] = dup_items(s->lines[i], 1, &failed);
    }
  }
  if (failed) {
    print_gco_error(GCO_NO_MEMORY, "copy_xhatch");
    // This nulls copy too, which makes the return value null.
    free_xhatch(&copy);
  }
  return copy;
}

void free_xhatch(X_HATCH** record) {
  if (!record || !*record) return;
  X_HATCH* rd = *record;
  if (rd->nbnds > 0) gco_free(rd->nbnd_graphics);
  // The items are released before the array that holds their pointers, and the same order is kept
  // for the hatch lines below.
  if (rd->graphics) {
    for (int i = 0; i < rd->ngraphics; ++i) free_dim_graphics(&rd->graphics[i]);
    gco_free(rd->graphics);
  }
  gco_free(rd->ent_list);
  if (rd->lines) {
    for (int i = 0; i < rd->nlines; ++i) gco_free(rd->lines[i]);
    gco_free(rd->lines);
  }
  gco_free(rd);
  *record = nullptr;
}

namespace {

// The table has 20 names, for types 0 to 19. The bound in the test must grow with it. Type -1, as
// set by create_xhatch(0), falls outside and gives "unknown".
const char* hatch_name(int type) {
  static const char* const names[] = {
      "Unknown",       "Iron/General Use",   "Steel",
      "Copper/Brass",  "Rubber/Plastic",     "Titanm/Refractory",
      "Marble/Slate/Glass", "Lead",          "Al/Magnesium",
      "Electrical Windings", "Thermal Insulation", "Aluminium 2",
      "Brick",         "Herringbone",        "Hexagon",
      "Ply",           "Soil",               "Dashed",
      "Solid",         "Dot"};
  return type >= 0 && type < 20 ? names[type] : "unknown";
}

}  // namespace

int print_xhatch(const X_HATCH* rd) {
  if (!rd) return 0;
  log_info("------------- GCO X_HATCH OBJECT STRUCTURE ------------\n");
  log_info("<int>    rd->hatch_type = %d %s\n", rd->hatch_type, hatch_name(rd->hatch_type));
  log_info("<int>    rd->nbnds = %d\n", rd->nbnds);
  // Without the array of element counts the items cannot be assigned to boundaries, so no boundary
  // is listed, and with it no graphics item or entity id.
  const int nbnds = rd->nbnd_graphics ? rd->nbnds : 0;
  for (int j = 0; j < nbnds; ++j)
    log_info("<int>    rd->nbnd_graphics[%d] = %d\n", j, rd->nbnd_graphics[j]);
  log_info("<int>    rd->ngraphics = %d\n", rd->ngraphics);
  if (rd->graphics && rd->ngraphics > 0) {
    // The items of all boundaries lie in one flat array, and next runs on from one boundary to the
    // following one. With counts 4 and 2, boundary 0 takes items 0 to 3 and boundary 1 items 4 and
    // 5. The test against ngraphics stops counts that add up to more than the array holds; items
    // beyond their sum are not printed.
    int next = 0;
    for (int j = 0; j < nbnds; ++j) {
      log_info("Boundary %d %d entities\n", j, rd->nbnd_graphics[j]);
      for (int k = 0; k < rd->nbnd_graphics[j] && next < rd->ngraphics; ++k, ++next)
        if (rd->graphics[next]) print_dim_graphics(rd->graphics[next], next, false);
    }
  }
  log_info("<int>    rd->nents = %d\n", rd->nents);
  if (rd->ent_list && rd->nents > 0) {
    // The ids are divided by the same nbnd_graphics counts as the graphics, but limited by nents.
    int next = 0;
    for (int j = 0; j < nbnds; ++j) {
      log_info("Boundary %d %d entities\n", j, rd->nbnd_graphics[j]);
      for (int k = 0; k < rd->nbnd_graphics[j] && next < rd->nents; ++k, ++next)
        log_info("<int>    rd->ent_list[%d] = %d\n", next, rd->ent_list[next]);
    }
  }
  log_info("<double> rd->angle = %f\n", rd->angle);
  log_info("<double> rd->offset = %f\n", rd->offset);
  log_info("<double> rd->tolerance = %f\n", rd->tolerance);
  log_info("<int>    rd->nlines = %d\n", rd->nlines);
  for (int i = 0; rd->lines && i < rd->nlines; ++i) {
    const Gco_line2d* line = rd->lines[i];
    if (!line) continue;
    log_info("<double> rd->lines[%d]->start.x = %f \n", i, line->start.x);
    log_info("<double> rd->lines[%d]->start.y = %f \n", i, line->start.y);
    log_info("<double> rd->lines[%d]->end.x = %f \n", i, line->end.x);
    log_info("<double> rd->lines[%d]->end.y = %f \n", i, line->end.y);
  }
  log_info("-------------------------------------------------------\n");
  return 0;
}

// ---------------------------------------------------------------------------
// UTF-16 to UTF-8

int check_unicode_char(const uint16_t* input, char** output) {
  if (!input || !output || !*output) {
    if (output) *output = nullptr;
    return 0;
  }
  unsigned char* out = reinterpret_cast<unsigned char*>(*output);
  int n = 0;
  for (const uint16_t* p = input; *p; ++p) {
    uint32_t c = *p;
    // Looking at p[1] stays inside the array because *p is not the terminator; at worst p[1] is
    // the closing zero, which fails the range test.
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      // Each half carries 10 bits. For D83D DE00 this is 10000 + (3D << 10) + 200 = 1F600, all
      // hexadecimal.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00u);
      // Skips the second half, which would otherwise be read as a lone surrogate and add a U+FFFD.
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a surrogate half without its partner
    }
    if (c <= 0x7F) {
      out[n++] = static_cast<unsigned char>(c);
    } else if (c <= 0x7FF) {
      // Two bytes hold 5 + 6 bits: U+00E9 becomes C3 A9.
      out[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
      out[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
      // Three bytes hold 4 + 6 + 6 bits: U+20AC becomes E2 82 AC. This is the largest output for a
      // single code unit and sets the buffer size the caller must provide.
      out[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
      out[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes hold 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80. They stand for two code
      // units, so they stay within three bytes per unit.
      out[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
      out[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      out[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  out[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------
// Font character maps
//
// Three maps serve the table.  STANDARD keeps the printable ASCII characters
// except the apostrophe (39 to 96) and the at sign (64 to 132), keeps 130
// and clears every other code.  The CATIA V4 character sets DSUS, ISO1, S932
// and $$OLD move the tilde (126 to 142) and three codes above 127 (164 to
// 166, 203 to 124, 213 to 128) and keep every other code.  Every other entry
// keeps every code as it is.

namespace {

using Font_map = std::array<int, 256>;

constexpr Font_map identity_map() {
  Font_map m{};
  for (int c = 0; c < 256; ++c) m[c] = c;
  return m;
}

constexpr Font_map standard_map() {
  // Value initialisation sets every slot to 0, and that is what clears the codes not assigned
  // below.
  Font_map m{};
  for (int c = 32; c <= 126; ++c) m[c] = c;
  m[39] = 96;
  m[64] = 132;
  m[130] = 130;
  return m;
}

constexpr Font_map us_charset_map() {
  // The four changes are one-way and leave the target slots alone, so some codes occur twice: 142
  // is held by slots 126 and 142. find_charset_slot then returns the lower one.
  Font_map m = identity_map();
  m[126] = 142;
  m[164] = 166;
  m[203] = 124;
  m[213] = 128;
  return m;
}

constexpr Font_map kIdentity = identity_map();
constexpr Font_map kStandard = standard_map();
constexpr Font_map kUsCharset = us_charset_map();

// A zero in number marks an entry that can be found by name only, since a look-up by number needs
// 1 or more. The name is zero-padded to 16 bytes.
struct Font_map_entry {
  int kind;
  int number;
  char name[16];
  const Font_map* map;
};

// Order matters, because look-ups take the first match: kind 4 with number 10 finds GREEK before
// QZD_GREEK. The entry with number -1 must stay last; it ends the loops and is the one entry with
// a null map, which must not be dereferenced.
constexpr Font_map_entry kFontMaps[] = {
    {4, 1, "STANDARD", &kStandard},     {4, 2, "LEROY", &kIdentity},
    {4, 3, "STICK", &kIdentity},        {4, 4, "MICROFILM", &kIdentity},
    {4, 5, "LIGHTGOTH", &kIdentity},    {4, 6, "NEWSGOTHIC", &kIdentity},
    {4, 7, "CENTURY", &kIdentity},      {4, 8, "CLEARFACE", &kIdentity},
    {4, 9, "FCS", &kIdentity},          {4, 10, "GREEK", &kIdentity},
    {4, 10, "QZD_GREEK", &kIdentity},   {4, 17, "DIN", &kIdentity},
    {6, 0, "DSUS", &kUsCharset},        {6, 0, "DSIS", &kIdentity},
    {6, 0, "DSFT", &kIdentity},         {6, 0, "DSES", &kIdentity},
    {6, 0, "DSUK", &kIdentity},         {6, 0, "DSSD", &kIdentity},
    {6, 0, "DSDT", &kIdentity},         {6, 0, "DSFC", &kIdentity},
    {6, 0, "DSHB", &kIdentity},         {6, 0, "DSIT", &kIdentity},
    {6, 0, "DSJP", &kIdentity},         {6, 0, "I850", &kIdentity},
    {6, 0, "ISO1", &kUsCharset},        {6, 0, "ISO2", &kIdentity},
    {6, 0, "ISO5", &kIdentity},         {6, 0, "S932", &kUsCharset},
    {6, 0, "$$OLD", &kUsCharset},       {44, 1, "PDGS1", &kIdentity},
    {35, 0, "CS0B", &kIdentity},        {35, 0, "CS01", &kIdentity},
    {35, 0, "CS02", &kIdentity},        {35, 0, "CS03", &kIdentity},
    {35, 0, "CS04", &kIdentity},        {35, 0, "CS05", &kIdentity},
    {35, 0, "CS06", &kIdentity},        {35, 0, "CSV1", &kIdentity},
    {35, 0, "CSV2", &kIdentity},        {35, 0, "CSR0", &kIdentity},
    {35, 0, "CSR1", &kIdentity},        {35, 0, "CSR2", &kIdentity},
    {35, 0, "CSR3", &kIdentity},        {-1, -1, "LAST", nullptr},
};

}  // namespace

int map_font_chars(int kind, const char* chars, int count, int number, const char* name,
                   int* output) {
  if (!output) return -1;
  // The cast to unsigned char keeps bytes above 127 from turning negative where char is signed. It
  // guarantees values 0 to 255, which the second loop uses as indexes into the map. When no map is
  // found, these byte values are what the caller is left with.
  for (int i = 0; chars && i < count; ++i) output[i] = static_cast<unsigned char>(chars[i]);
  for (const Font_map_entry& entry : kFontMaps) {
    if (entry.number == -1) break;
    if (entry.kind != kind) continue;
    // A number of 1 or more decides alone, and name is then ignored.
    const bool match = number >= 1 ? entry.number == number
                                    : name && std::strncmp(entry.name, name, 16) == 0;
    if (!match) continue;
    // Maps in place, from the byte stored above to its code: under kind 6, "DSUS" turns 126 into
    // 142, while "ISO2" leaves it at 126.
    for (int i = 0; chars && i < count; ++i) output[i] = (*entry.map)[output[i]];
    return 0;
  }
  return -1;
}

namespace {

// The entries that a look-up by number (1 or more) or by name takes.
bool takes_part(const Font_map_entry& entry, int kind, int number, const char* name) {
  if (entry.kind != kind) return false;
  if (number > 0) return entry.number == number;
  if (!name) return false;
  // The lengths are compared first, so memcmp never reads beyond the 16 bytes of the entry, and a
  // name that merely begins like an entry does not match.
  const std::size_t length = std::strlen(name);
  return length <= sizeof entry.name && strnlen(entry.name, sizeof entry.name) == length &&
         std::memcmp(entry.name, name, length) == 0;
}

}  // namespace

// This runs the maps backwards, from code to byte, by scanning the slots upwards. In STANDARD both
// slot 39 and slot 96 hold 96, so code 96 gives 39.
int find_charset_slot(int kind, int* slot, int number, const char* name, int code) {
  int found = -1;
  int at = 0;
  for (const Font_map_entry& entry : kFontMaps) {
    if (entry.number == -1) break;
    if (!takes_part(entry, kind, number, name)) continue;
    for (int i = 0; i < 256; ++i) {
      if ((*entry.map)[i] != code) continue;
      found = 0;
      at = i;
      // A hit in slot 0 is only provisional and the scan goes on. For code 0 in STANDARD, slot 1
      // also holds 0 and wins; in an identity map slot 0 is the sole match and remains the result.
      if (i > 0) break;
    }
    // With at still 0, either nothing was found or only slot 0 matched, so later entries that take
    // part are searched as well.
    if (at > 0) break;
  }
  if (slot) *slot = at;
  return found;
}

int list_charsets(int kind, int** numbers, char*** names) {
  // Both outputs are nulled before any other exit, so a caller that passes two valid addresses can
  // free the results whatever is returned.
  if (numbers) *numbers = nullptr;
  if (names) *names = nullptr;
  if (!numbers || !names) return -1;
  int count = 0;
  // The first pass only counts, so that both arrays can be allocated at their exact size; the
  // second pass must select entries by the same test. Kind 44 gives count 1, with number 1 and
  // name "PDGS1".
  for (const Font_map_entry& entry : kFontMaps) {
    if (entry.number == -1) break;
    if (entry.kind == kind) ++count;
  }
  if (count == 0) return 0;
  int* nums = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(count)));
  // Zeroed, because the clean-up loop visits all count entries even when the filling stopped
  // early.
  char** texts = static_cast<char**>(gco_calloc(static_cast<std::size_t>(count), sizeof(char*)));
  bool short_of_memory = !nums || !texts;
  int k = 0;
  for (const Font_map_entry& entry : kFontMaps) {
    if (short_of_memory || entry.number == -1) break;
    if (entry.kind != kind) continue;
    // One byte longer than the table field, so the text is terminated even for a name that fills
    // all 16 bytes.
    char name[sizeof entry.name + 1] = {};
    std::memcpy(name, entry.name, sizeof entry.name);
    texts[k] = gco_strdup(name);
    if (!texts[k]) short_of_memory = true;
    nums[k++] = entry.number;
  }
  if (short_of_memory) {
    // A short list would leave some texts unmapped without a word: nothing.
    for (int i = 0; texts && i < count; ++i) gco_free_and_null(texts[i]);
    gco_free_and_null(texts);
    gco_free_and_null(nums);
    return -1;
  }
  *numbers = nums;
  *names = texts;
  return count;
}
