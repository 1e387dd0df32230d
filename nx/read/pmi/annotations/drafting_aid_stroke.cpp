/*
 * Turns one NX drafting annotation into a DIMENSION2 record stored in a slot of the caller's
 * block. The main reader gathers preferences, matrix, text box, texts and leader information, then
 * classifies the annotation by subtype, and finally collects lines, arrows, leaders and rendered
 * text strokes in the record's graphics list. A note that refers to a feature control frame
 * re-enters the same reader for that frame, one level deep, and continues with the frame's record.
 * Small holder types free NX memory and restore the text mode and the object's matrix on return.
 * The special readers for semantics, instances, symbols, centerlines and welds are called through
 * a replaceable set of steps.
 */
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "nx/read/pmi/annotations/drafting_aid_semantic.h"
#include "nx/read/pmi/annotations/drafting_aid_symbols.h"
#include "nx/read/pmi/annotations/leaders.h"
#include "nx/read/pmi/annotations/reorient.h"
#include "nx/read/pmi/graphics/arrows.h"
#include "nx/read/pmi/records/dim2_styles.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/pmi/records/slot_at_index.h"
#include "nx/read/pmi/text/text_codes.h"
#include "nx/read/pmi/text/text_graphics.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_properties.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/text_capture.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "pmi/prep/gdt_records.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Code of the attribute that carries the collected texts of an annotation. An attribute with this
// code already on the slot is dropped before a new one is added, so a second read does not pile
// them up.
constexpr int unicode_attr_code = 201002023;

// How deep the readers are inside referenced frames (0 or 1).
thread_local int fcf_depth = 0;

// One set for the whole process, whereas fcf_depth is per thread. The reader copies it on entry,
// so a running read keeps the steps it started with.
Drafting_aid_stroke_steps installed_steps = default_drafting_aid_stroke_steps();

bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

// Gives null for a missing block, a slot out of range, an empty slot or a record whose type is not
// 37, so callers need a single null test. The main reader stamps 37 on its records for this
// reason.
DIMENSION2* slot_dim2(GCO_block_struct* block, int slot) {
  if (!block || !block->gco_data || slot < 0 || slot >= block->n_alloc) return nullptr;
  auto* dim2 = static_cast<DIMENSION2*>(block->gco_data[slot].entity);
  return dim2 && dim2->record_type == 37 ? dim2 : nullptr;
}

// Each coordinate the dot product of one column of the orientation with p.
void into_text_frame(const Gco_char_block2* text, const double p[3], double out[3]) {
  // Columns are used because the rows of orient hold the axes. With rows (0,1,0), (-1,0,0),
  // (0,0,1) the point (3,4,0) becomes (-4,3,0); with the identity it stays as it is.
  for (int c = 0; c < 3; ++c) out[c] = text->orient[0][c] * p[0] + text->orient[1][c] * p[1] + text->orient[2][c] * p[2];
}

// Moves both ends of every line and the centre of every arc by (dx, dy).
void move_graphics(DIMENSION2* dim2, double dx, double dy) {
  for (int k = 0; k < dim2->ngraphics; ++k) {
    // A missing array or an empty entry is passed over. Graphics of a sub_type other than 0 and 1
    // stay where they are, and z is not touched.
    Gco_dim_graphics* g = dim2->graphics ? dim2->graphics[k] : nullptr;
    if (!g) continue;
    if (g->sub_type == 0) {
      g->dim_graphics.dim_line.start.x += dx;
      g->dim_graphics.dim_line.start.y += dy;
      g->dim_graphics.dim_line.end.x += dx;
      g->dim_graphics.dim_line.end.y += dy;
    } else if (g->sub_type == 1) {
      g->dim_graphics.dim_arc.origin.x += dx;
      g->dim_graphics.dim_arc.origin.y += dy;
    }
  }
}

void log_text_placement(const char* origin_label, const char* orient_label, const Gco_char_block2* t) {
  log_info(origin_label, t->origin.x, t->origin.y, t->origin.z);
  log_info(orient_label, t->orient[0][0], t->orient[0][1], t->orient[0][2]);
  for (int r = 1; r < 3; ++r) log_info("                 %f %f %f\n", t->orient[r][0], t->orient[r][1], t->orient[r][2]);
}

// Frees the texts before the array that holds them, then sets the count to 0, so that later tests
// on ntext see a record without texts.
void drop_texts(DIMENSION2* dim2) {
  for (int k = 0; k < dim2->ntext; ++k)
    if (dim2->text) free_dimension2_text(&dim2->text[k]);
  gco_free(dim2->text);
  dim2->text = nullptr;
  dim2->ntext = 0;
}

// The text items of the object, freed by NX on release.
struct Text_items {
  int count = 0;
  UF_DRF_draft_aid_text_info_t* items = nullptr;
  Text_items() = default;
  // Copying is forbidden because two holders of the same array would both free it.
  Text_items(const Text_items&) = delete;
  Text_items& operator=(const Text_items&) = delete;
  ~Text_items() { release(); }
  // Frees what is held first, so the same holder can be asked again after a change of text mode.
  // On a failed status or a null array the count goes back to 0, which keeps loops over count away
  // from a null pointer.
  int ask(tag_t tag) {
    release();
    const int status = UF_DRF_ask_draft_aid_text_info(tag, &count, &items);
    if (status != 0 || !items) {
      count = 0;
      items = nullptr;
    }
    return status;
  }
  void release() {
    if (items) UF_DRF_free_text(count, &items);
    items = nullptr;
    count = 0;
  }
  // The pointer is borrowed from the held array and dies with the next ask or release. Null covers
  // no items, no lines and an empty line pointer alike.
  const char* first_line() const {
    if (count < 1 || !items || items[0].num_lines < 1 || !items[0].text || !items[0].text[0]) return nullptr;
    return items[0].text[0];
  }
};

// The leaders and arrows of a label's or GD&T symbol's information, kept
// for the leader step and freed by NX on release.
struct Leader_info {
  UF_DRF_label_info_t* info = nullptr;
  Leader_info() = default;
  Leader_info(const Leader_info&) = delete;
  Leader_info& operator=(const Leader_info&) = delete;
  ~Leader_info() { release(); }
  void release() {
    if (info) UF_DRF_free_label_info(&info);
    info = nullptr;
  }
};

// NX's text mode set to UTF-8 for an Asian font, back to the locale's
// mode on release.
struct Text_mode_hold {
  // True only after NX accepted the switch to UTF-8. Release then restores the mode once; a later
  // release or the destructor finds the flag cleared and does nothing.
  bool set = false;
  Text_mode_hold() = default;
  Text_mode_hold(const Text_mode_hold&) = delete;
  Text_mode_hold& operator=(const Text_mode_hold&) = delete;
  ~Text_mode_hold() { release(); }
  void to_utf8() {
    if (report_uf_error("UF_TEXT_set_text_mode", UF_TEXT_set_text_mode(UF_TEXT_UTF8)) == 0) set = true;
  }
  void release() {
    if (set) report_uf_error("UF_TEXT_set_text_mode", UF_TEXT_set_text_mode(UF_TEXT_LOCALE));
    set = false;
  }
};

// The object's own matrix given back on every return once the view
// preparation turned it.
struct Orientation_hold {
  tag_t tag;
  Pmi_reorientation* state;
  Orientation_hold(tag_t t, Pmi_reorientation* s) : tag(t), state(s) {}
  Orientation_hold(const Orientation_hold&) = delete;
  Orientation_hold& operator=(const Orientation_hold&) = delete;
  // The state is tested when the scope ends, not when the hold is made, since the preparation
  // fills it in later. A new matrix alone is enough to call for the restore, even if the state is
  // not active.
  ~Orientation_hold() {
    if (state->active || state->new_matrix != NULL_TAG) restore_pmi_orientation(tag, state);
  }
};

bool asian_font(const char* name) {
  if (!name) return false;
  // Matches by prefix and by case: "kanji2" counts, "Kanji" does not, and "ko" accepts whatever
  // name begins with those two letters.
  for (const char* prefix : {"kanji", "hirag", "chinese", "ko"})
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// The font table of the part, its fonts logged; the name of `font`
// (empty when NX cannot give it).
std::string font_name_of(tag_t part, int font) {
  tag_t table = NULL_TAG;
  // Starting the cycle from a null tag yields the first font table of the part; no further table
  // is looked for.
  UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table);
  int count = 0;
  report_uf_error("UF_UGFONT_ask_number_of_fonts", UF_UGFONT_ask_number_of_fonts(table, &count));
  log_debug("<INFO> - No of fonts = %d\n", count);
  std::string wanted;
  char* name = nullptr;
  // The name is copied into the string before the NX buffer is freed just below.
  if (report_uf_error("UF_UGFONT_ask_font_name", UF_UGFONT_ask_font_name(table, font, &name)) == 0 && name)
    wanted = name;
  UF_free(name);
  for (int id = 1; id <= count; ++id) {
    char* each = nullptr;
    if (UF_UGFONT_ask_font_name(table, id, &each) == 0 && each) log_debug("INFO : Font id %d '%s'\n", id, each);
    UF_free(each);
  }
  return wanted;
}

// What the subtype table gives one drafting aid.
struct Aid_kind {
  int dim_type;
  int variant;
  const char* key;  // null: the start key
};

// Maps a subtype to its dimension type, variant and key. The weld flag matters for subtype 2
// alone, preference 29 for subtype 3 and the first text line for subtype 4. A null key leaves the
// caller's key unchanged, and an unlisted subtype is treated as type 9 without a variant.
Aid_kind kind_of(int subtype, bool weld, int preference_29, const char* first_line) {
  switch (subtype) {
    case 1: return {9, 1, "TXT"};
    case 2: return {weld ? 15 : 9, 2, "FLG"};
    // The caller later changes the value 6 of this preference to 16, so the kind has to be worked
    // out before that happens.
    case 3: return preference_29 == 6 ? Aid_kind{12, 1, "TGT"} : Aid_kind{13, -1, nullptr};
    case 4: {
      // A control code makes the symbol a frame, for example code 4 gives type 10, variant 4.
      // Without a code it becomes type 11 with the key DTM.
      int code = -1;
      get_fcf_control_code(first_line, &code);
      return code >= 0 ? Aid_kind{10, code, "FCF"} : Aid_kind{11, -1, "DTM"};
    }
    case 5: return {18, 0, nullptr};
    case 6: return {17, 0, nullptr};
    case 7: return {16, -1, nullptr};
    case 8: return {20, 1, nullptr};
    case 9: return {20, 2, nullptr};
    case 10: return {9, -1, "TXT"};
    case 11: return {17, 1, nullptr};
    case 12: return {17, 2, nullptr};
    case 13: return {18, 1, nullptr};
    case 14: return {18, 2, nullptr};
    case 15: return {18, 3, nullptr};
    case 16: return {19, 0, nullptr};
    case 17: return {19, 1, nullptr};
    case 18: return {20, 3, nullptr};
    case 19: return {18, 4, nullptr};
    case 20:
    case 21: return {18, 5, nullptr};
    case 37: return {20, 4, nullptr};
    default: return {9, -1, nullptr};
  }
}

// M applied to p (each coordinate the dot product of one row with p).
void rows_apply(const double m[9], const double p[3], double out[3]) {
  // With rows (0,1,0), (-1,0,0), (0,0,1) the point (3,4,0) becomes (4,-3,0). For a rotation
  // matrix, passing the transpose takes the result back.
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * p[0] + m[3 * r + 1] * p[1] + m[3 * r + 2] * p[2];
}

// A note or label whose only line refers to a frame: the frame read into
// the slot and its dim2 with the texts dropped and its graphics moved to
// the frame's origin at (0, 0); null when the line is no reference or the
// frame cannot be read.
DIMENSION2* read_referenced_frame(tag_t tag, const Text_items& texts, GCO_block_struct* block, int* index, int at) {
  // Exactly one text item is required, and the test below looks at its first line.
  if (texts.count != 1) return nullptr;
  const char* line = texts.first_line();
  if (!line) return nullptr;
  const std::size_t length = std::strlen(line);
  // The cheap test on length and prefix comes first, so ordinary notes leave before NX is asked
  // for origins.
  if (length < 11 || length > 17 || std::strncmp(line, "<!FCF=", 6) != 0) return nullptr;
  const tag_t frame = note_frame_reference(line);
  double frame_origin[3] = {0, 0, 0}, own_origin[3] = {0, 0, 0};
  UF_DRF_ask_origin(frame, frame_origin);
  UF_DRF_ask_origin(tag, own_origin);
  log_info("FCF new_tag origin %f %f %f\n", frame_origin[0], frame_origin[1], frame_origin[2]);
  log_info("draft-aid origin %f %f %f\n", own_origin[0], own_origin[1], own_origin[2]);
  // Inside a referenced frame a further reference is not followed. Null makes the caller treat the
  // annotation as plain text, which also ends a chain of frames that refer to each other.
  if (fcf_reference_following()) {
    log_debug("INFO : frame reference of tag %d inside a referenced frame read as text\n", static_cast<int>(tag));
    return nullptr;
  }
  int result = -1;
  // The nested read fills the same slot and is given the same index pointer. That pointer may come
  // back changed, which is why it is set to the slot again after the call.
  const auto read = [&](tag_t referenced, int frame_subtype) {
    return RD_drafting_aid2_stroke_UG(referenced, frame_subtype, block, index);
  };
  if (!follow_fcf_reference(frame, read, &result)) return nullptr;
  *index = at;
  DIMENSION2* dim2 = slot_dim2(block, at);
  if (!dim2) return nullptr;
  // Takes the record out of the slot, so that from here on it has one owner: this function until
  // it returns, then the caller, who stores it again when it is complete.
  block->gco_data[at].entity = nullptr;
  if (result != 0) {
    free_dimension2(&dim2);
    return nullptr;
  }
  if (dim2->ntext > 0 && dim2->text && dim2->text[0]) {
    const Gco_char_block2* first = dim2->text[0];
    log_text_placement("Original origin %f %f %f\n", "Original orient  %f %f %f\n", first);
    // The frame's origin is turned into the system of its first text, so this must happen before
    // the texts are dropped. If it comes out as (50,20), a line start at (60,25) moves to (10,5).
    // The note's own origin is added later by origin_shift_dim2_graphics.
    double shift[3];
    into_text_frame(first, frame_origin, shift);
    log_info("FCF transformed origin %f %f %f\n", shift[0], shift[1], shift[2]);
    move_graphics(dim2, -shift[0], -shift[1]);
  }
  drop_texts(dim2);
  return dim2;
}

}  // namespace

// The list is positional: its order must follow the order of the members in
// Drafting_aid_stroke_steps.
Drafting_aid_stroke_steps default_drafting_aid_stroke_steps() {
  return {RD_drafting_aid2_semantic_UG, get_draft_aid_instance_data, dr_ug_ud_symbol, get_centerline_data,
          get_custom_data, get_weld_data};
}

// Takes effect with the next read. A null member is allowed, as the reader tests each step before
// calling it.
void set_drafting_aid_stroke_steps(const Drafting_aid_stroke_steps& steps) { installed_steps = steps; }

// The first '<' of the line must open "<&60" or "<&70"; then the lowest n from 1 to 15 whose
// marker occurs anywhere wins. "<&70><&12><&4>" therefore gives 4, not 12. The closing bracket in
// the marker keeps 1 from matching "<&12>". Without a match -1 is both returned and written to
// code, and either pointer may be null.
int get_fcf_control_code(const char* line, int* code) {
  int result = -1;
  const char* at = line ? std::strchr(line, '<') : nullptr;
  if (at && (std::strncmp(at, "<&60", 4) == 0 || std::strncmp(at, "<&70", 4) == 0)) {
    for (int n = 1; n <= 15 && result < 0; ++n) {
      char marker[16];
      std::snprintf(marker, sizeof marker, "<&%d>", n);
      if (std::strstr(line, marker)) result = n;
    }
  }
  if (code) *code = result;
  return result;
}

// Reads the digits right after the prefix and ignores what follows them: "<!FCF=12345>" gives
// 12345. No digits, zero, or a number too large for a tag give NULL_TAG.
tag_t fcf_reference_tag(const char* text) {
  if (!text || std::strncmp(text, "<!FCF=", 6) != 0) return NULL_TAG;
  const char* digits = text + 6;
  const char* end = digits;
  while (*end >= '0' && *end <= '9') ++end;
  unsigned long long value = 0;
  const auto [stop, error] = std::from_chars(digits, end, value);
  if (error != std::errc() || stop == digits || value == 0 || value > std::numeric_limits<tag_t>::max())
    return NULL_TAG;
  return static_cast<tag_t>(value);
}

// Returns 1 when no pick point was found off the annotation's plane, 0 when one was, and -1 when
// the tag is no annotation or has no plane. The reader tests for nonzero, so -1 counts there like
// 1.
int check_pmi_planar_assoc_objects(tag_t tag) {
  int result = 1;
  try {
    auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(tag));
    if (!annotation) return -1;
    const NXOpen::Point3d at = annotation->AnnotationOrigin();
    NXOpen::Xform* plane = annotation->AnnotationPlane();
    if (!plane) return -1;
    const NXOpen::Matrix3x3 m = plane->Orientation();
    log_debug("INFO Ann matrix\n");
    log_debug(" %f %f %f\n", m.Xx, m.Xy, m.Xz);
    log_debug(" %f %f %f\n", m.Yx, m.Yy, m.Yz);
    log_debug(" %f %f %f\n", m.Zx, m.Zy, m.Zz);
    // The third row of the plane's matrix serves as its normal.
    const double normal[3] = {m.Zx, m.Zy, m.Zz}, origin[3] = {at.X, at.Y, at.Z};
    const int count = annotation->NumberOfAssociativities();
    // Associativities are numbered from 1, so the loop includes count.
    for (int i = 1; i <= count; ++i) {
      const NXOpen::Point3d pick = annotation->GetAssociativity(i)->PickPoint();
      log_debug("INFO : assocPt = (%f %f %f)\n", pick.X, pick.Y, pick.Z);
      const double p[3] = {pick.X, pick.Y, pick.Z};
      // A pick point within 0.001 of the absolute origin is not tested.
      if (std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) < 0.001) continue;
      double hit[3];
      // The line runs through the pick point along the normal, so hit is the foot of the
      // perpendicular. For a plane at z = 0 and a pick at (5,5,2) the foot is (5,5,0) and the
      // distance 2, above the tolerance of 0.1. The loop goes on after such a point to log the
      // others.
      if (intersect_line_plane(p, normal, origin, normal, hit) != 0) continue;
      const double dist = std::sqrt((p[0] - hit[0]) * (p[0] - hit[0]) + (p[1] - hit[1]) * (p[1] - hit[1]) +
                                    (p[2] - hit[2]) * (p[2] - hit[2]));
      if (dist > 0.1) {
        result = 0;
        log_debug("INFO : Arrow point is not in plane of PMI (dist = %f)\n", dist);
      }
    }
  } catch (const NXOpen::NXException& e) {
    // Exceptions end here and do not reach the reader. The result stays as it was: 0 if an earlier
    // pick point already lay off the plane, otherwise 1.
    report_pmi_exception("check_pmi_planar_assoc_objects", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Tag in 'check_pmi_planar_assoc_objects'\n");
  }
  return result;
}

tag_t note_frame_reference(const char* line) {
  if (!line) return NULL_TAG;
  const std::size_t length = std::strlen(line);
  // The prefix takes 6 characters, so with one closing character the limits leave 4 to 10 digits:
  // "<!FCF=1234>" has 11 characters and is accepted, "<!FCF=123>" has 10 and is not.
  return length >= 11 && length <= 17 ? fcf_reference_tag(line) : NULL_TAG;
}

bool fcf_reference_following() { return fcf_depth > 0; }

// Returns 1 when read was called, whatever it answered; its own status goes to result. With 0 the
// result is left unwritten: the tag is null, not a drafting entity, or a frame is already being
// followed on this thread.
int follow_fcf_reference(tag_t frame, const std::function<int(tag_t frame, int frame_subtype)>& read, int* result) {
  if (frame == NULL_TAG || !read || fcf_depth > 0) return 0;
  int type = 0, subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(frame, &type, &subtype) != 0 || type != UF_drafting_entity_type) return 0;
  // Lowers the depth in a destructor, so an exception out of read cannot leave the thread refusing
  // later references.
  struct Depth {
    Depth() { ++fcf_depth; }
    ~Depth() { --fcf_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } inside;
  const int r = read(frame, subtype);
  if (result) *result = r;
  return 1;
}

// Second half of the move begun in read_referenced_frame: graphics that sit at (0,0) go to the
// note's own origin. The first text supplies the orientation, so a record without texts keeps its
// graphics in place. The result is 0 in all cases.
int origin_shift_dim2_graphics(tag_t tag, GCO_block_struct* block, int* index, int nlines) {
  if (!index) return 0;
  DIMENSION2* dim2 = slot_dim2(block, *index);
  if (!dim2 || dim2->ntext < 1 || !dim2->text || !dim2->text[0]) return 0;
  double origin[3] = {0, 0, 0};
  if (report_uf_error("UF_DRF_ask_origin", UF_DRF_ask_origin(tag, origin)) != 0) return 0;
  const Gco_char_block2* first = dim2->text[0];
  // With more than one line the origin is lowered by the height of the first piece of text: y = 30
  // and height 3.5 give 26.5. This must precede the turn into the text's system.
  if (nlines > 1 && first->nstxt > 0 && first->stxt && first->stxt[0]) origin[1] -= first->stxt[0]->params.height;
  double shift[3];
  into_text_frame(first, origin, shift);
  log_info("Origin shift %f %f %f\n", shift[0], shift[1], shift[2]);
  move_graphics(dim2, shift[0], shift[1]);
  return 0;
}

// Returns 0 for an unusable slot, for lack of memory and after a normal read, so the result tells
// nothing about success; a read without graphics sets the read error flag instead. Only the
// semantic reader's own result is passed on as it is.
int RD_drafting_aid2_stroke_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  if (!block || !block->gco_data || !index || *index < 0 || *index >= block->n_alloc) return 0;
  // Remembers the slot, because the nested frame read and the instance step both receive index and
  // may move it.
  const int at = *index;
  const Drafting_aid_stroke_steps steps = installed_steps;

  // Start values: side 1 (integer 1), stub 0 (real 9), arrow size -1,
  // text size 0 and text angle 0 while the preferences are not known.
  double arrow_size = -1, text_size = 0, text_angle = 0;
  std::string key;
  bool extents_known = false;
  double extents[8] = {};
  const tag_t part = UF_PART_ask_display_part();

  const bool pmi_attr = run_settings.pmi_attr != 0;
  if (pmi_attr) {
    key = "TXT";
    log_debug("\nINFO : processing tag %d (sub_type %d) in RD_drafting_aid2_stroke_UG\n", static_cast<int>(tag),
              subtype);
    char* existing = nullptr;
    if (get_attribute_201002023_text(block->gco_data, at, &existing) == 0 && existing)
      log_info("INFO : Dim has unicode attr '%s'\n", existing);
    gco_free(existing);
  }

  logical display_instance = false;
  if (report_uf_error("UF_DRF_is_pmi_display_instance", UF_DRF_is_pmi_display_instance(tag, &display_instance)) != 0) {
    display_instance = false;
  } else {
    log_debug("INFO : Draft aid tag %d is ", static_cast<int>(tag));
    if (!display_instance) log_debug("NOT ");
    log_debug("a display instance\n");
  }
  int type = 0, nx_subtype = 0;
  UF_OBJ_ask_type_and_subtype(tag, &type, &nx_subtype);
  log_debug("INFO : draft aid tag %d, type %d, subtype %d\n", static_cast<int>(tag), type, nx_subtype);
  // NX's own type decides whether this is a drafting aid, but the branches on subtype below use
  // the caller's argument; nx_subtype is only logged.
  const bool drafting_aid = type == UF_drafting_entity_type;

  bool weld = false;
  if (drafting_aid && subtype == 2) {
    UF_DRF_label_info_t* weld_data = nullptr;
    const int status = UF_DRF_ask_weld_symbol(tag, &weld_data);
    // An ordinary label answers UF_DRF_NOT_A_WELD_SYMBOL. That is an expected reply and is not
    // reported as an error.
    if (status == 0) weld = true;
    else if (status != UF_DRF_NOT_A_WELD_SYMBOL) report_uf_error("UF_DRF_ask_weld_symbol", status);
    if (weld_data) UF_DRF_free_label(&weld_data);
  }

  int part_mpi[100] = {};
  double part_mpr[70] = {};
  char part_radius[27] = {}, part_diameter[27] = {};
  const bool part_preferences =
      report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(part_mpi, part_mpr, part_radius, part_diameter)) == 0;
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  const bool object_preferences = report_uf_error("calling UF_DRF_ask_object_preferences",
                                                  UF_DRF_ask_object_preferences(tag, mpi, mpr, radius, diameter)) == 0;
  if (object_preferences) {
    // From 6 upwards, preference 29 gives an arrow size of 0. The angle comes in degrees and is
    // kept in radians, so 90 becomes about 1.5708.
    arrow_size = mpi[29] >= 6 ? 0 : mpr[5];
    text_size = mpr[44];
    text_angle = mpr[3] * std::numbers::pi / 180.0;
    log_debug("INFO : base_angle = %f, text_height = %f, line_space_fac = %f\n", text_angle, mpr[44], mpr[45]);
  } else {
    // The arrays go to many later steps, so after a failed call they are cleared to known values.
    std::memset(mpi, 0, sizeof mpi);
    std::memset(mpr, 0, sizeof mpr);
    mpi[1] = 1;
  }

  double origin[3] = {0, 0, 0};
  UF_DRF_ask_origin(tag, origin);
  log_debug("INFO : Annot origin - (orig) (%f %f %f)\n", origin[0], origin[1], origin[2]);
  double M[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix_tag = NULL_TAG;
  if (UF_CSYS_ask_matrix_of_object(tag, &matrix_tag) == 0) {
    // Read into a buffer of its own, so a failed call leaves M as the identity.
    double values[9];
    if (UF_CSYS_ask_matrix_values(matrix_tag, values) == 0) std::memcpy(M, values, sizeof M);
  }
  log_debug("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
  for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", M[3 * r], M[3 * r + 1], M[3 * r + 2]);
  // The transpose of M. For a rotation this is the inverse, and it is used below to log text
  // origins in absolute coordinates.
  double Mt[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) Mt[3 * c + r] = M[3 * r + c];

  Pmi_reorientation reorientation;
  init_pmi_reorientation(&reorientation);
  // Declared after the state it points to, so it is destroyed first, and after the initialisation,
  // since its destructor reads that state on every return from here on.
  Orientation_hold orientation_hold(tag, &reorientation);
  const bool orient_in_view = run_settings.nx_reader.orient_pmi_in_view == 1;
  {
    double corner[3] = {0, 0, 0}, length = 0, height = 0;
    if (report_uf_error("calling UF_DRF_ask_annotation_text_box",
                        UF_DRF_ask_annotation_text_box(tag, corner, &length, &height)) == 0) {
      log_debug("INFO : Text box corner pt - (orig) (%f %f %f), box length = %f, box_height = %f\n", corner[0],
                corner[1], corner[2], length, height);
      double c[3];
      rows_apply(M, corner, c);
      // Four corners as x, y pairs, with the given corner as the upper left: c = (10,20), length
      // 30 and height 5 give (10,15), (40,15), (10,20), (40,20).
      const double box[8] = {c[0], c[1] - height, c[0] + length, c[1] - height, c[0], c[1], c[0] + length, c[1]};
      std::memcpy(extents, box, sizeof extents);
      extents_known = true;
      // With view orientation on, storing waits until it is known whether the annotation was
      // turned.
      if (!orient_in_view) put_dim_extents_attr(block, at, extents);
    }
    if (orient_in_view) {
      prepare_pmi_reorientation(tag, subtype, display_instance ? 1 : 0, text_size, text_angle, nullptr, block, at,
                                &reorientation);
      // Not turned into a view: the box stays as the annotation frame has
      // it, kept on the slot as without the keyword.
      if (reorientation.active != 1 && extents_known) put_dim_extents_attr(block, at, extents);
    }
  }
  const bool turning = reorientation.active == 1;

  log_debug("INFO : Draft Aid tag %d, subtype %d\n", static_cast<int>(tag), subtype);
  Text_items texts;
  Leader_info leaders;
  Text_mode_hold text_mode;
  const bool leader_support = nx_read_state.release_flag != 0;
  const bool basic_leaders = run_settings.nx_reader.basic_leaders == 1;
  if (drafting_aid && (subtype == 1 || subtype == 2)) {
    report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag));
    const char* first = texts.first_line();
    if (first && first[0] == '#') {
      const std::string font = font_name_of(part, texts.items[0].text_font);
      if (asian_font(font.c_str())) {
        // The lines already fetched were converted in the locale's mode, so they are freed and
        // fetched again in UTF-8. The pointer first is no longer valid after this.
        texts.release();
        text_mode.to_utf8();
        report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag));
      }
      texts.release();
      if (steps.semantic_reader) {
        // The whole annotation goes to the semantic reader, and this function adds no record of
        // its own. The UTF-8 mode stays on during the call.
        const int handed = steps.semantic_reader(tag, subtype, block, index);
        // Later texts are read in the locale's mode again.
        text_mode.release();
        return handed;
      }
      report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag));
    }
  } else if (drafting_aid && subtype == 4) {
    UF_DRF_label_info_t* info = nullptr;
    if (report_uf_error("UF_DRF_ask_gdt_symbol_info", UF_DRF_ask_gdt_symbol_info(tag, &info)) == 0) {
      report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag));
      // The holder takes over the information when the leader step will need it; otherwise it is
      // freed at once. One of the two must happen, or it would leak.
      if (info && leader_support && info->num_leaders > 0 && !basic_leaders) leaders.info = info;
      else if (info) UF_DRF_free_gdtsymbol(&info);
    }
  } else if (drafting_aid) {
    if (report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag)) != 0)
      log_error("Error - unsupported gtag text type %d, %d\n", type, subtype);
  } else if (type == UF_dimension_type) {
    UF_DRF_dim_info_t* info = nullptr;
    if (report_uf_error("UF_DRF_ask_dim_info", UF_DRF_ask_dim_info(tag, &info)) == 0)
      report_uf_error("calling UF_DRF_ask_draft_aid_text_info", texts.ask(tag));
    if (info) UF_DRF_free_dimension(&info);
  }

  // Needs the texts just fetched, and must run while this read has not yet put a record of its own
  // into the slot.
  DIMENSION2* frame_dim2 = read_referenced_frame(tag, texts, block, index, at);
  if (texts.count == 0) {
    if (subtype != 10) {
      log_info("No text info read from draft aid (tag %d, subtype = %d) for rendering\n", static_cast<int>(tag),
               subtype);
      log_info(" - continuing with graphic data (lines/arrows/etc)\n");
    }
  }
  log_debug("INFO :   draft tag %d return %d text ents\n", static_cast<int>(tag), texts.count);

  DIMENSION2* dim2 = frame_dim2 ? frame_dim2 : create_dimension2(0);
  if (!dim2) {
    print_gco_error(GCO_NO_MEMORY, "RD_drafting_aid2_stroke_UG");
    return 0;
  }
  dim2->record_type = 37;
  dim2->dim_type = 23;
  dim2->sub_type = -1;
  const Aid_kind kind = kind_of(subtype, weld, mpi[29], texts.first_line());
  int variant = kind.variant;
  if (kind.key) key = kind.key;
  if (key == "TXT" && texts.count > 0 && texts.items[0].num_lines > 0) {
    // A note whose text carries control codes gets the key FCF, but its dimension type stays: with
    // code 4 a type 9 note has the picture number 904, while a subtype 4 frame has 1004.
    get_fcf_control_code(texts.first_line(), &variant);
    if (variant >= 0) key = "FCF";
  }
  const bool occurrence =
      run_settings.ditto == 0 && run_settings.nx_reader.ref_set == 1 && UF_ASSEM_is_occurrence(tag);
  if (drafting_aid && subtype == 2) {
    tag_t label = tag;
    if (occurrence) {
      // Label information is asked of the prototype rather than of the occurrence.
      label = UF_ASSEM_ask_prototype_of_occ(tag);
      log_debug("INFO : draft tag is an occurrence tag %d, proto tag %d\n", static_cast<int>(tag),
                static_cast<int>(label));
    }
    if (leader_support) {
      UF_DRF_label_info_t* info = nullptr;
      if (report_uf_error("calling UF_DRF_ask_label_info", UF_DRF_ask_label_info(label, &info)) == 0 && info &&
          info->num_leaders > 0 && !basic_leaders) {
        leaders.release();
        leaders.info = info;
      } else if (info) {
        UF_DRF_free_label_info(&info);
      }
    } else {
      log_info("INFO : NX9 label leader info retrieval unsupported for this version of NX9 (9.0.1 or later is reqd)\n");
      log_screen(
          "INFO : NX9 label leader info retrieval unsupported for this version of NX9 (9.0.1 or later is reqd)\n");
    }
  }
  dim2->dim_type = kind.dim_type;
  dim2->sub_type = 99;
  // A plain label gives 100 * 9 + 2 = 902, a weld label 1502. A followed frame keeps the number
  // from its own read.
  if (!frame_dim2) dim2->picture_number = 100 * kind.dim_type + variant;
  if (drafting_aid && subtype == UF_draft_crosshatch_subtype && object_preferences && mpr[12] > 0)
    keep_crosshatch_spacing(dim2, mpr[11], mpr[12]);

  dr_ug_dim2_placement(tag, dim2);
  if (frame_dim2) {
    // The shift looks the record up through the slot, so it is stored just for this call and taken
    // out again while it is still being built.
    block->gco_data[at].entity = dim2;
    const int nlines = texts.count > 0 ? texts.items[0].num_lines : 0;
    origin_shift_dim2_graphics(tag, block, index, nlines);
    block->gco_data[at].entity = nullptr;
    if (dim2->ntext > 0 && dim2->text[0])
      log_text_placement("Second origin %f %f %f\n", "Second orient  %f %f %f\n", dim2->text[0]);
  }

  // The object's own lines, arcs and arrows.
  const int g0 = dim2->ngraphics;
  const int lines_mask[4] = {1, 1, 0, 0};
  double value = 0;
  dr_ug_dim2_ann_data(tag, 2, dim2, lines_mask, mpi, mpr, &value);
  // If the annotation data already brought graphics, the NX leaders are not added on top, which
  // would draw them twice. The counts g0 and g1 separate what each step added from what a followed
  // frame brought along.
  const bool own_leaders = leaders.info && dim2->ngraphics > g0;
  // Comes after kind_of, which tests for 6, and before the arrow, leader and style steps, which
  // receive the changed value.
  if (subtype == 3 && mpi[29] == 6) mpi[29] = 16;
  const int g1 = dim2->ngraphics;
  dr_ug_dim2_arrows(tag, dim2, mpi, mpr);
  const bool own_arrows = leaders.info && leaders.info->num_arrows > 0 && dim2->ngraphics > g1;
  if (turning) reorient_annotation_graphics(tag, dim2, g0, &reorientation);
  const int planar = check_pmi_planar_assoc_objects(tag);

  // NX leaders (not under pmi_pcurves when a pick point lies off the
  // plane), datum frames and graphic styles.
  if (leaders.info && !own_leaders && (run_settings.nx_reader.pmi_pcurves != 1 || planar != 0))
    add_nx_leaders(dim2, leaders.info, g0, own_arrows ? 1 : 0, mpi, turning ? &reorientation : nullptr);
  // The box must be in the same system as the graphics: the turned one when they were turned,
  // otherwise the one from the annotation frame. If the fitting box is unknown, the check is left
  // out.
  if (run_settings.nx_reader.check_leaders == 1 && dim2->dim_type == 11 && dim2->ngraphics > 0) {
    if (turning && reorientation.extents_known) check_datum_frame_leaders(dim2, reorientation.extents);
    else if (!turning && extents_known) check_datum_frame_leaders(dim2, extents);
  }
  if (dim2->ngraphics > 0) {
    int first_dimension = -1, first_extension = -1;
    set_dim2_graphics_styles(dim2, mpi, &first_dimension, &first_extension);
  }

  // The texts: their origins, keys and NX's strokes.  A frame's own text
  // stands for the note that refers to it: the reference is not drawn.
  const int rendered = frame_dim2 ? 0 : texts.count;
  if (turning) {
    reorient_text_origins(&reorientation, texts.items, texts.count);
  } else {
    for (int k = 0; k < texts.count; ++k) {
      const double* o = texts.items[k].origin;
      log_debug("INFO : (Original) text_info %d (before render), org (%f %f %f), type = %d\n", k, o[0], o[1], o[2],
                texts.items[k].text_type);
      double absolute[3];
      rows_apply(Mt, o, absolute);
      log_debug("INFO : (Orig) text %d, orgAbs (%f %f %f)\n", k, absolute[0], absolute[1], absolute[2]);
    }
  }
  // One key per text, but only the first text gets the annotation's key; the others stay empty.
  std::vector<std::string> keys(static_cast<std::size_t>(texts.count));
  if (pmi_attr && texts.count > 0 && !key.empty()) keys[0] = key;
  pen_data* pen = create_pen_data();
  if (!pen && rendered > 0) print_gco_error(GCO_NO_MEMORY, "RD_drafting_aid2_stroke_UG");
  Pmi_unicode_text unicode;
  bool unicode_made = false;
  for (int k = 0; pen && k < rendered; ++k) {
    UF_DRF_draft_aid_text_info_t& item = texts.items[k];
    log_debug("INFO :   Text %d, num_lines of text = %d, org (%f %f %f), type = %d\n", k, item.num_lines,
              item.origin[0], item.origin[1], item.origin[2], item.text_type);
    // The lines are rendered from a copy that is freed at the end of each pass. A null copy is an
    // error only when the item has lines, and then just this text is skipped.
    char** lines = copy_text_item_lines(item, item.num_lines);
    if (!lines && item.num_lines > 0) {
      print_gco_error(GCO_NO_MEMORY, "RD_drafting_aid2_stroke_UG");
      continue;
    }
    for (int l = 0; l < item.num_lines; ++l)
      log_debug("INFO :    Line %d, text = '%s' (len=%d)\n", l, lines[l], static_cast<int>(std::strlen(lines[l])));
    if (pmi_attr) {
      std::vector<char*> key_ptrs(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) key_ptrs[i] = keys[i].data();
      unicode.add(lines, item.num_lines, key_ptrs.data(), k, texts.count);
      unicode_made = true;
    }
    log_debug("INFO : Start render info >>>>\n");
    // Set anew before each text, so that every rendering starts from the part's preferences read
    // above.
    if (part_preferences) UF_DRF_set_preferences(part_mpi, part_mpr, part_radius, part_diameter);
    // The strokes of all texts gather in the same pen and are turned into graphics once, after the
    // loop.
    report_uf_error("UF_DRF_render_text",
                    UF_DRF_render_text(part, tag, item.num_lines, lines, &item, &render_callbacks, pen));
    log_debug("INFO : End render info >>>>\n");
    if (lines) UF_free_string_array(item.num_lines, lines);
  }
  if (unicode_made) {
    drop_attribute_code(block->gco_data[at], unicode_attr_code);
    add_gco_text_attribute(block->gco_data, at, unicode_attr_code, "PMI_POLYLINE_UNICODE", unicode.text.c_str());
  }
  if (pen) {
    log_pen_data(pen);
    if (pen->line.num > 0 || pen->arc.num > 0) pen_data_to_dim2_graphics(dim2, pen, 87, mpi);
    free_pen_data(&pen);
  }
  texts.release();
  text_mode.release();

  // Symbols, centerlines, custom symbols and welds.
  if (subtype == 10 && steps.ud_symbol) steps.ud_symbol(dim2, tag);
  if (dim2->ngraphics == 0) {
    if (weld) {
      if (steps.weld_data) steps.weld_data(tag, dim2, block, index);
      dim2->sub_type = -2;
    } else {
      // A centerline and a custom symbol are read from their own data
      // when they render nothing: only a drafting aid left without
      // graphics is an error.
      const bool own_data = subtype == 19 || (subtype == 10 && steps.custom_data);
      if (!own_data) log_error("Error - No render info returned\n");
      if (subtype == 19) {
        // Replaces the 99 set earlier, so a centerline that rendered nothing is classified before
        // its own data is read.
        dim2->dim_type = 18;
        dim2->sub_type = 4;
        if (steps.centerline_data) steps.centerline_data(tag, dim2);
      } else if (subtype == 10 && steps.custom_data) {
        steps.custom_data(tag, dim2);
      }
      // Asked again after the special readers: the error flag is set only if they left the record
      // empty too.
      if (dim2->ngraphics == 0) {
        log_error("Error - No render info returned\n");
        set_read_error_flag();
      } else if (own_data) {
        log_info("INFO : No render info returned - drafting aid %d read from its %s data\n", static_cast<int>(tag),
                 subtype == 19 ? "centerline" : "symbol");
      }
    }
  } else if (weld) {
    if (steps.weld_data) steps.weld_data(tag, dim2, block, index);
    dim2->sub_type = -2;
  }
  if (occurrence)
    log_debug("INFO : draft tag is an occurrence tag %d, proto tag %d\n", static_cast<int>(tag),
              static_cast<int>(UF_ASSEM_ask_prototype_of_occ(tag)));

  // NX is asked for the status of subtype 10 alone; the other subtypes count as alive. For a
  // symbol that is not alive the basic leader step below is skipped.
  const int status = subtype == 10 ? UF_OBJ_ask_status(tag) : UF_OBJ_ALIVE;
  // The extents and instance steps below work on the slot, so the record has to be in place before
  // them.
  block->gco_data[at].entity = dim2;
  block->gco_data[at].he_id = static_cast<int>(tag);

  // Fallback for an annotation whose text box NX did not give. A turned annotation is left out.
  if (!turning && !extents_known) {
    if (run_settings.nx_reader.pmi_pcurves == 1 && dim2->ngraphics > 0) calc_dim2_sim_extents(block, at);
    else put_dim2_text_extents(tag, block, at);
  }

  if (steps.instance_data) {
    // Leader pcurves of the instance data follow the last slot filled and
    // are counted with the aid's.
    {
      Slot_at_index moved(block, at, index);
      steps.instance_data(tag, subtype, block, index);
    }
    // The instance step had access to the block and may have put another record in the slot, so
    // the pointer is taken from there again before it is used.
    if (DIMENSION2* again = slot_dim2(block, at)) dim2 = again;
  }

  if (status == UF_OBJ_ALIVE && !weld) {
    // A local copy of the slot number keeps the leader step from moving the caller's index.
    int slot = at;
    dr_ug_dim2_basic_leader(tag, subtype, dim2, block, &slot, mpi, mpr, arrow_size, extents_known ? extents : nullptr,
                            turning ? &reorientation : nullptr);
  }

  block->gco_data[at].entity = dim2;
  if (diags()) print_dimension2(dim2);
  return 0;
}
