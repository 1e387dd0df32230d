/*
 * Turns one NX GD&T object into entities of the GCO block. RD_gdt_tolerance_UG lists the object's
 * tolerance types and sends datums to find_or_create_gdt_datum and the rest to feature_step, which
 * makes GDT features and the datums their frames refer to. The steps share the block and *count,
 * the next free slot, and he_id holds the NX tag by which a datum already made is found again. The
 * display reader may leave an uncounted DIMENSION2 in slot *count; it has to be taken over, merged
 * or released before another entity goes there.
 */
#include "nx/read/pmi/annotations/gdt_tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/structure.h"
#include "nx/read/pmi/annotations/gdt_display_read.h"
#include "nx/read/pmi/records/pmi_slot.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_session.h"
#include "pmi/prep/gdt_records.h"
#include "runtime/core/progress.h"

namespace {

// Indexed by the NX tolerance type, so the order is fixed. Index 2 has no word, and
// gdt_tolerance_type_name must test for the null before printing. The leading blank separates the
// words when RD_gdt_tolerance_UG joins them into one list.
const char* const tolerance_words[] = {
    " UF_GDT_DATUM_TARGET_POINT_TYPE",
    " UF_GDT_DATUM_TARGET_LINE_TYPE",
    nullptr,
    " UF_GDT_DATUM_IDENTIFIER_TYPE",
    " UF_GDT_DATUM_MULTIPLE_TYPE",
    " UF_GDT_GEOMETRIC_TOLERANCE_TYPE",
    " UF_GDT_SIZE_TOLERANCE_TYPE",
    " UF_GDT_DATUM_TARGET_DIA_TYPE",
    " UF_GDT_DATUM_TARGET_RECT_TYPE",
    " UF_GDT_DIRECTED_DIMENSION_TYPE",
    " UF_GDT_DATUM_TARGET_CYL_TYPE",
    " UF_GDT_WALL_THICKNESS_TYPE",
    " UF_GDT_DEPTH_TOLERANCE_TYPE",
    " UF_GDT_LIMITS_AND_FITS_TOLERANCE_TYPE",
    " UF_GDT_THREAD_TOLERANCE_TYPE",
    " UF_GDT_DATUM_TARGET_USER_DEFINED_TYPE",
};

// Indexed by feature type, 0 to 32. log_feature_type takes its bound from the array size, so a new
// word extends the range by itself but must go at the index equal to its type.
const char* const feature_words[] = {
    "UF_GDT_GENERAL_FEATURE",
    "UF_GDT_SLOT_FEATURE",
    "UF_GDT_TAB_FEATURE",
    "UF_GDT_HOLE_FEATURE",
    "UF_GDT_PIN_FEATURE",
    "UF_GDT_SOCKET_FEATURE",
    "UF_GDT_BALL_FEATURE",
    "UF_GDT_ELONGATED_HOLE_FEATURE",
    "UF_GDT_PLANE_FEATURE",
    "UF_GDT_BOUNDED_FEATURE",
    "UF_GDT_TAPERED_HOLE_FEATURE",
    "UF_GDT_TAPERED_PIN_FEATURE",
    "UF_GDT_HOLLOW_TORUS_FEATURE",
    "UF_GDT_SOLID_TORUS_FEATURE",
    "UF_GDT_HOLLOW_REVOLVED_FEATURE",
    "UF_GDT_SOLID_REVOLVED_FEATURE",
    "UF_GDT_COUNTERBORE_HOLE_FEATURE",
    "UF_GDT_COUNTERSINK_HOLE_FEATURE",
    "UF_GDT_EDGE_BLEND_FEATURE",
    "UF_GDT_THICKNESS_GAP_FEATURE",
    "UF_GDT_STEPPED_SHAFT_FEATURE",
    "UF_GDT_STEPPED_HOLE_FEATURE",
    "UF_GDT_COMPLEX_ELONGATED_HOLE_FEATURE",
    "UF_GDT_OPPOSED_POINT_FEATURE",
    "UF_GDT_OPPOSED_LINE_FEATURE",
    "UF_GDT_THREAD_FEATURE",
    "UF_GDT_MODEL_AXIS_FEATURE",
    "UF_GDT_MODEL_PLANE_FEATURE",
    "UF_GDT_SPLINE_FEATURE",
    "UF_GDT_GEAR_FEATURE",
    "UF_GDT_CIRCULAR_TOOTH_THICKNESS_FEATURE",
    "UF_GDT_CIRCULAR_SPACE_WIDTH_FEATURE",
    "UF_GDT_PIN_MEASUREMENT_FEATURE",
};

// Bound on the joined type names of one object. A name that would bring the list to 198 characters
// or more is left out whole, and a shorter one after it may still be added.
constexpr std::size_t word_list_limit = 198;

// The DIMENSION2 record of a slot in use, or null.
DIMENSION2* dimension_in(GCO_block_struct* block, int slot) {
  if (slot < 0 || slot >= block->num_ents) return nullptr;
  HEntity_definition& s = block->gco_data[slot];
  // The entity type is known only from the header, so a record that has none yet, such as display
  // scratch, gives null here even when its entity is a DIMENSION2.
  if (!s.header || s.header->entity_type != GCO_DIMENSION2 || !s.entity) return nullptr;
  return static_cast<DIMENSION2*>(s.entity);
}

bool is_datum_feature(GCO_block_struct* block, int slot) {
  const DIMENSION2* d = dimension_in(block, slot);
  return d && d->dim_type == DATUM_FEATURE_DIM_TYPE;
}

// The first datum feature after slot 0 made for the tag, or -1.
int datum_feature_of(GCO_block_struct* block, tag_t tag) {
  // The dimension type is tested as well as the tag because he_id alone is not unique:
  // new_gdt_feature gives the same tag to each feature it makes for an object.
  for (int i = 1; i < block->num_ents; ++i)
    if (block->gco_data[i].he_id == static_cast<int>(tag) && is_datum_feature(block, i)) return i;
  return -1;
}

// The first datum feature or multiple-datum GROUP made for the tag, or -1.
int datum_slot_of(GCO_block_struct* block, tag_t tag) {
  // Unlike datum_feature_of this starts at slot 0 and also accepts a GROUP, so a frame that refers
  // to a multiple datum finds the group made for it earlier.
  for (int i = 0; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (s.he_id != static_cast<int>(tag) || !s.header) continue;
    if (is_datum_feature(block, i) || s.header->entity_type == GCO_GROUP) return i;
  }
  return -1;
}

// The faces of a feature, each tag's sign dropped.  The parameters are
// released before the return.
struct Feature_faces {
  std::vector<int> faces;
  // Stays -1 when the parameters could not be asked; log_feature_type then reports an unknown
  // type.
  int feature_type = -1;
  // True for pattern value 3 only; handed to create_gdt_fcf_dim as 1 or 0.
  bool marked = false;
};

Feature_faces feature_faces(tag_t tag) {
  Feature_faces out;
  UF_GDT_feature_t parms;
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &parms);
  // On failure the defaults are returned: no faces, type -1, not marked. Callers go on and make
  // their entity without faces.
  if (const int s = UF_GDT_ask_feature_parms(tag, &parms)) {
    report_uf_error("UF_GDT_ask_feature_parms", s);
    return out;
  }
  // The tags are copied out before UF_GDT_free, which releases the face list they are read from.
  for (int k = 0; k < parms.num_faces; ++k) out.faces.push_back(std::abs(static_cast<int>(parms.faces[k])));
  out.feature_type = parms.feature_type;
  out.marked = parms.pattern == 3;
  report_uf_error("UF_GDT_free", UF_GDT_free(UF_GDT_FEATURE_RECORD, &parms));
  return out;
}

void log_feature_type(int index, int type) {
  constexpr int known = static_cast<int>(sizeof feature_words / sizeof feature_words[0]);
  if (type >= 0 && type < known)
    log_debug("tol %d feature type %s\n", index, feature_words[type]);
  else
    log_debug("tol %d unknown feature type %d\n", index, type);
}

// The code of a size tolerance. A directed dimension decides alone: 5021 when its directed field
// is 0, else 5023, whatever the size record says. Without one, kind 3 gives 5020 and other kinds
// 5022.
int size_code(bool directed, const UF_GDT_directed_t& d, const UF_GDT_size_t& s) {
  if (directed) return d.directed == 0 ? 5021 : 5023;
  return s.kind == 3 ? 5020 : 5022;
}

// What the feature step reads of the object before it makes entities.
struct Feature_data {
  Feature_faces feature;
  std::vector<tag_t> frames;
  // Set only when the parameters were read, not merely when NX named a size tolerance tag, so size
  // may be used whenever this is true.
  bool has_size = false;
  UF_GDT_size_t size{};
  bool has_directed = false;
  UF_GDT_directed_t directed{};
  // Own copy of the directed faces with signs dropped, made before the NX record is released. Use
  // this list, not directed.faces, after read_feature_data returns.
  std::vector<int> directed_faces;
};

Feature_data read_feature_data(tag_t tag, int index, int dir_req) {
  Feature_data f;
  f.feature = feature_faces(tag);
  log_feature_type(index, f.feature.feature_type);
  tag_t* fcfs = nullptr;
  int nfcf = 0;
  // A failed call counts as no frames, but the list is still freed below if NX returned one.
  if (const int s = UF_GDT_ask_fcf_tags(tag, &fcfs, &nfcf)) {
    report_uf_error("UF_GDT_ask_fcf_tags", s);
    nfcf = 0;
  }
  log_debug("UF_GDT_ask_fcf_tags  returns %d tags\n", nfcf);
  for (int k = 0; k < nfcf; ++k) f.frames.push_back(fcfs[k]);
  if (fcfs) UF_free(fcfs);
  tag_t size_tag = NULL_TAG;
  report_uf_error("UF_GDT_ask_size_tolerance_tag", UF_GDT_ask_size_tolerance_tag(tag, &size_tag));
  if (size_tag != NULL_TAG) {
    UF_GDT_init(UF_GDT_SIZE_RECORD, &f.size);
    const int s = UF_GDT_ask_size_tolerance_parms(size_tag, &f.size);
    report_uf_error("UF_GDT_ask_size_tolerance_parms", s);
    f.has_size = s == 0;
  }
  if (dir_req == 1) {
    UF_GDT_init(UF_GDT_DIRECTED_RECORD, &f.directed);
    const int s = UF_GDT_ask_directed_dimension(tag, &f.directed);
    report_uf_error("UF_GDT_ask_directed_dimension", s);
    if (s == 0) {
      f.has_directed = true;
      for (int k = 0; k < f.directed.num_faces; ++k)
        f.directed_faces.push_back(std::abs(static_cast<int>(f.directed.faces[k])));
      report_uf_error("UF_GDT_free", UF_GDT_free(UF_GDT_DIRECTED_RECORD, &f.directed));
      std::vector<int>& faces = f.feature.faces;
      // A directed face must not also be listed as a plain face of the feature. With faces 11, 12,
      // 13 and directed face 12, the feature keeps 11 and 13 and 12 is stored by
      // store_size_tolerance. Both lists had their signs dropped, so equal faces compare equal.
      faces.erase(std::remove_if(faces.begin(), faces.end(),
                                 [&](int face) {
                                   return std::find(f.directed_faces.begin(), f.directed_faces.end(), face) !=
                                          f.directed_faces.end();
                                 }),
                  faces.end());
      log_debug("UF_GDT_ask_directed_dimension for %d returns %d faces (numface=%d)\n", static_cast<int>(tag),
                static_cast<int>(f.directed_faces.size()), static_cast<int>(faces.size()));
    }
  }
  return f;
}

// The size tolerance (with the directed faces and code when there is a
// directed dimension) stored on the GDT feature in slot. NX keeps the
// lower limit signed (-0.1 below nominal); a GCO GD&T size tolerance
// keeps its magnitude (0.1), as the NX writer reads it: the sign turns
// here (0 - x, so that a zero limit stays +0).
void store_size_tolerance(GCO_block_struct* block, int slot, const Feature_data& f) {
  // Needs has_size or has_directed to be true. The limits come from the size tolerance when there
  // is one, even with a directed dimension; only without it are the directed dimension's own
  // limits used.
  if (f.has_directed)
    add_gdt_directed_faces(block, slot, static_cast<int>(f.directed_faces.size()), f.directed_faces.data());
  const UF_GDT_size_t& s = f.has_size ? f.size : f.directed.size;
  put_gdt_size_tolerance(block, slot, size_code(f.has_directed, f.directed, f.size), s.nominal, s.upper,
                         0.0 - s.lower);
}

// Makes the entity and returns its slot, or -1 after logging. room is the number of values it is
// made with. Keep the slot number rather than a reference into gco_data, since later steps can
// grow the block.
int new_gdt_feature(tag_t tag, GCO_block_struct* block, int* count, const Feature_data& f, int room) {
  const std::vector<int>& faces = f.feature.faces;
  const int slot = create_gdt_fcf_dim(block, count, faces.empty() ? nullptr : faces.data(),
                                      static_cast<int>(faces.size()), room, f.feature.marked ? 1 : 0);
  if (slot < 0) {
    log_error("Error - GDT feature of UG tag %d could not be made\n", static_cast<int>(tag));
    return -1;
  }
  block->gco_data[slot].he_id = static_cast<int>(tag);
  return slot;
}

// The characteristic code (5001 to 5014) of an NX tolerance type of a
// control frame, -1 for none; the material modifier code (5101 to 5103)
// of a tolerance's material condition, 5100 for none.
int characteristic_of_nx_type(int type) {
  // The position in the table gives the code: NX type 6 is at index 0 and becomes 5001, type 0 is
  // at index 11 and becomes 5012. Each type from 0 to 13 occurs once, so the search has one
  // possible answer.
  static const int types[14] = {6, 12, 2, 10, 3, 1, 8, 7, 9, 4, 5, 0, 11, 13};
  for (int k = 0; k < 14; ++k)
    if (types[k] == type) return 5001 + k;
  return -1;
}
// Conditions 1 and 2 map crosswise, to 5103 and 5102, so the code cannot be had by adding the
// condition to 5101.
int modifier_of_material(int condition) {
  switch (condition) {
    case 0: return 5101;
    case 1: return 5103;
    case 2: return 5102;
    default: return 5100;
  }
}

// The datum slot of one frame reference: -1 for none.
int frame_datum(const UF_GDT_datum_ref_t& ref, GCO_block_struct* block, int* count) {
  // The lookup comes first because find_or_create_gdt_datum does not search for the tag itself;
  // without it, two frames naming one datum would each make an entity. Creating a datum appends to
  // the block and advances *count.
  if (ref.datum == NULL_TAG) return -1;
  const int slot = datum_slot_of(block, ref.datum);
  return slot >= 0 ? slot : find_or_create_gdt_datum(ref.datum, block, count);
}

// The GDT features of the object: one per control frame, else one for its
// size tolerance or directed dimension.
void feature_step(tag_t tag, int index, int size_req, int dir_req, GCO_block_struct* block, int* count) {
  const Feature_data f = read_feature_data(tag, index, dir_req);
  // Taken only when no geometric tolerance is listed (see size_req in RD_gdt_tolerance_UG). One
  // entity with room for one value holds the size, and the control frames are not looked at.
  if (size_req == 1) {
    const int slot = new_gdt_feature(tag, block, count, f, 1);
    if (slot < 0) return;
    if (f.has_size || f.has_directed) store_size_tolerance(block, slot, f);
    util_gdt_read_display_instances(tag, block, count, 0);
    merge_gdt_display_record(block, slot, *count, false);
    return;
  }
  for (std::size_t i = 0; i < f.frames.size(); ++i) {
    UF_GDT_fcf_t fcf;
    UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
    if (const int s = UF_GDT_ask_fcf_parms(f.frames[i], &fcf)) {
      report_uf_error("UF_GDT_ask_fcf_parms", s);
      continue;
    }
    // The count comes from NX and indexes the fixed array fcf.frames, so it is held between 0 and
    // UF_GDT_MAX_FRAMES.
    const int nframes = std::clamp(fcf.num_frames, 0, UF_GDT_MAX_FRAMES);
    // The object's size tolerance goes on the entity of its first control frame only, so that it
    // is not repeated on the others.
    const bool with_size = i == 0 && f.has_size;
    // The size takes value 1 and pushes the frames back by one. Two frames with a size need room
    // 3: the size is value 1 and the frames, with first_value 1, are values 2 and 3. Without a
    // size the frames are values 1 and 2.
    const int room = nframes + (with_size ? 1 : 0);
    const int slot = new_gdt_feature(tag, block, count, f, room);
    if (slot < 0) continue;
    int first_value = 0;
    if (with_size) {
      store_size_tolerance(block, slot, f);
      first_value = 1;
    }
    util_gdt_fcf_display_instance(f.frames[i], dimension_in(block, slot));
    if (nframes > 1) log_debug("Number of frames %d - ngco %d\n", nframes, *count);
    for (int j = 0; j < nframes; ++j) {
      const UF_GDT_frame_t& frame = fcf.frames[j];
      // Each reference resolved in turn: a datum made for the primary is
      // found again by a secondary naming the same datum.
      int datums[3];
      datums[0] = frame_datum(frame.primary, block, count);
      datums[1] = frame_datum(frame.secondary, block, count);
      datums[2] = frame_datum(frame.tertiary, block, count);
      add_fcf_frame_to_gdt_feature(block, slot, first_value + j + 1, frame.tolerance.value, datums);
    }
    if (nframes > 1) log_debug("Number of frames %d - ngco %d after processing\n", nframes, *count);
    // Has to follow the datums above. Making a datum reads that datum's own display into slot
    // *count, and the reader first releases an uncounted record found there, so a record read
    // earlier would be lost.
    util_gdt_read_display_instances(tag, block, count, 0);
    merge_gdt_display_record(block, slot, *count, true);
    // A control frame shown by no instance has no texts: each frame gets
    // one of its characteristic, value and material condition, so that
    // what it is is kept.
    const DIMENSION2* d = dimension_in(block, slot);
    // With a size tolerance one text is allowed for, so an ntext of 0 or 1 still counts as no
    // frame text; without one only 0 does. The record is looked up again after the merge, which
    // can replace its texts.
    if (d && d->ntext <= first_value)
      for (int j = 0; j < nframes; ++j)
        add_gdt_frame_text(block, slot, characteristic_of_nx_type(fcf.tolerance_type), fcf.frames[j].tolerance.value,
                           modifier_of_material(fcf.frames[j].tolerance.material_condition));
    report_uf_error("UF_GDT_free", UF_GDT_free(UF_GDT_FCF_RECORD, &fcf));
  }
}

// A point of a smart point; false (and reported) when it cannot be asked.
bool smart_point_xyz(tag_t point, double xyz[3]) {
  const int s = UF_SO_ask_point_3_scalars(point, xyz);
  report_uf_error("UF_SO_ask_point_3_scalars", s);
  return s == 0;
}

// The display instance subtype of a target of the tolerance type.
int target_display_subtype(int type) {
  // These numbers select which display instances of the target are read. The datum's own display
  // uses 1 and the features use 0.
  switch (type) {
    case UF_GDT_DATUM_TARGET_POINT_TYPE: return 2;
    case UF_GDT_DATUM_TARGET_LINE_TYPE: return 3;
    case UF_GDT_DATUM_TARGET_RECT_TYPE: return 5;
    case UF_GDT_DATUM_TARGET_DIA_TYPE: return 6;
    default: return 7;
  }
}

// The scratch record a display-instance read left in the next free slot
// (not counted): when there is one it gets the standard dim2 header, so
// that the GCO step making the entity takes it over, and the dim_type
// given (unless -1 is given, or it has one already).
void give_scratch_header(GCO_block_struct* block, int at, int dim_type) {
  // The bound is n_alloc, not num_ents, because the scratch slot is allocated but not yet counted.
  if (at < 0 || at >= block->n_alloc) return;
  HEntity_definition& s = block->gco_data[at];
  if (!s.entity) return;
  auto* d = static_cast<DIMENSION2*>(s.entity);
  // -1 marks a type not yet set. A type the record already has is kept.
  if (dim_type >= 0 && d->dim_type == -1) d->dim_type = dim_type;
  if (!s.header) s.header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
  if (!s.header) {
    // Without its header the record cannot be taken over: it goes.
    free_dimension2(&d);
    s.entity = nullptr;
  }
}

// One target of the datum: its entity's slot, or -1 when none is made.
int read_target(tag_t target, const char* label, GCO_block_struct* block, int* count) {
  std::vector<int> types;
  if (const int s = gdt_tolerance_types(target, types)) {
    report_uf_error("UF_GDT_ask_tolerance_types", s);
    return -1;
  }
  // Only the first listed type decides the kind of target. Each return of -1 from here down to the
  // name comes before the display is read, so no scratch record is left behind by it.
  if (types.empty()) return -1;
  int code = 0;
  long long number = 0;
  // -1 stands for no size. Point and line targets leave both at -1; a circle sets diameter and
  // inner, a rectangle length and width.
  double size1 = -1.0, size2 = -1.0;
  double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  switch (types[0]) {
    case UF_GDT_DATUM_TARGET_POINT_TYPE: {
      UF_GDT_target_point_t p;
      UF_GDT_init(UF_GDT_TARGET_POINT_RECORD, &p);
      const int s = UF_GDT_ask_target_point_parms(target, &p);
      report_uf_error("UF_GDT_ask_target_point_parms", s);
      if (s) return -1;
      std::copy(p.location, p.location + 3, first);
      number = p.number;
      code = DATUM_TARGET_POINT;
      break;
    }
    case UF_GDT_DATUM_TARGET_LINE_TYPE: {
      UF_GDT_target_line_t l;
      UF_GDT_init(UF_GDT_TARGET_LINE_RECORD, &l);
      const int s = UF_GDT_ask_target_line_parms(target, &l);
      report_uf_error("UF_GDT_ask_target_line_parms", s);
      if (s || !smart_point_xyz(l.start, first) || !smart_point_xyz(l.end, second)) return -1;
      number = l.number;
      code = DATUM_TARGET_LINE;
      break;
    }
    case UF_GDT_DATUM_TARGET_DIA_TYPE: {
      UF_GDT_target_dia_t d;
      UF_GDT_init(UF_GDT_TARGET_DIA_RECORD, &d);
      const int s = UF_GDT_ask_target_dia_parms(target, &d);
      report_uf_error("UF_GDT_ask_target_dia_parms", s);
      if (s) return -1;
      report_uf_error("UF_GDT_free", UF_GDT_free(UF_GDT_TARGET_DIA_RECORD, &d));
      if (!smart_point_xyz(d.centre, first)) return -1;
      size1 = d.diameter;
      size2 = d.inner;
      number = d.number;
      code = DATUM_TARGET_CIRCLE;
      break;
    }
    case UF_GDT_DATUM_TARGET_RECT_TYPE: {
      UF_GDT_target_rect_t r;
      UF_GDT_init(UF_GDT_TARGET_RECT_RECORD, &r);
      const int s = UF_GDT_ask_target_rect_parms(target, &r);
      report_uf_error("UF_GDT_ask_target_rect_parms", s);
      if (s || !smart_point_xyz(r.centre, first)) return -1;
      size1 = r.length;
      size2 = r.width;
      number = r.number;
      code = DATUM_TARGET_RECTANGLE;
      break;
    }
    case UF_GDT_DATUM_TARGET_CYL_TYPE: {
      // Read, but a cylindrical target has no GCO form.
      UF_GDT_target_cyl_t c;
      UF_GDT_init(UF_GDT_TARGET_CYL_RECORD, &c);
      report_uf_error("UF_GDT_ask_target_cyl_parms", UF_GDT_ask_target_cyl_parms(target, &c));
      return -1;
    }
    default: return -1;
  }
  char name[UF_GDT_MAX_NAME + 24];
  // The target is named by its datum's label and its own number: label A and number 1 give A1. The
  // 24 extra characters hold the longest 64-bit number, 20 characters with its sign, and the
  // terminator.
  std::snprintf(name, sizeof name, "%s%lld", label, number);
  // Kept to tell a new entity from a returned slot that did not advance *count; only a new one may
  // receive the target's tag below.
  const int before = *count;
  // The target's display instance, taken over by the target entity.
  util_gdt_read_display_instances(target, block, count, target_display_subtype(types[0]));
  give_scratch_header(block, *count, -1);
  const int slot = create_datum_target_dim(block, count, code, name, size1, size2, first, second);
  // A record left in slot *count would block the next entity: find_or_create_gdt_datum, for one,
  // gives up when the slot is occupied.
  if (slot < 0) release_scratch_record(block, *count);
  if (slot >= 0 && *count > before && block->gco_data[slot].he_id < 0)
    block->gco_data[slot].he_id = static_cast<int>(target);
  return slot;
}

}  // namespace

int gdt_tolerance_types(tag_t tag, std::vector<int>& types) {
  // Cleared first, so after a failure the caller holds an empty list and not the types of an
  // earlier object.
  types.clear();
  int* list = nullptr;
  int n = 0;
  const int s = UF_GDT_ask_tolerance_types(tag, &list, &n);
  if (s == 0)
    for (int k = 0; k < n; ++k) types.push_back(list[k]);
  if (list) UF_free(list);
  return s;
}

void gdt_tolerance_type_name(int type, char* buffer) {
  constexpr int known = static_cast<int>(sizeof tolerance_words / sizeof tolerance_words[0]);
  // The buffer must hold 40 characters. The longest words take 38 and the terminator, and the
  // unknown form with the longest int takes 35.
  if (type >= 0 && type < known && tolerance_words[type])
    std::snprintf(buffer, 40, "%s", tolerance_words[type]);
  else
    std::snprintf(buffer, 40, " Unknown tolerance type %d", type);
}

int add_fcf_frame_to_gdt_feature(GCO_block_struct* block, int slot, int value_index, double value,
                                 const int datums[3]) {
  DIMENSION2* d = dimension_in(block, slot);
  if (!d || d->dim_type != GDT_FCF_DIM_TYPE) {
    log_error("Error - GCO id %d is not a Feature Control Frame\n", slot);
    return -1;
  }
  // value_index counts from 1, so value 1 is stored at element 0.
  if (value_index < 1) return -1;
  // The arrays are grown to hold every value counted so far and this one,
  // whatever room the entity was made with.
  const int n = std::max(d->nvals + 1, value_index);
  // With no values yet and value_index 2 the arrays get 2 elements; with 2 values and value_index
  // 3 they get 3. nvals becomes this number, so each call adds at least one value.
  double** fields[3] = {&d->value, &d->lower_tol_value, &d->upper_tol_value};
  double* grown[3] = {};
  // All three arrays are obtained before an old one is freed. If one fails, the new ones are
  // released and the record keeps its old values and count.
  for (double*& g : grown) g = static_cast<double*>(gco_calloc(static_cast<std::size_t>(n), sizeof(double)));
  if (check_malloc(grown[0], "add_fcf_frame_to_gdt_feature") || check_malloc(grown[1], "add_fcf_frame_to_gdt_feature") ||
      check_malloc(grown[2], "add_fcf_frame_to_gdt_feature")) {
    for (double* g : grown) gco_free(g);
    return -1;
  }
  for (int k = 0; k < 3; ++k) {
    // Copies nvals elements, so each existing array must hold at least that many. The maximum with
    // 0 keeps a negative count from giving a backward range.
    if (*fields[k]) std::copy(*fields[k], *fields[k] + std::max(d->nvals, 0), grown[k]);
    gco_free(*fields[k]);
    *fields[k] = grown[k];
  }
  d->value[value_index - 1] = value;
  d->nvals = n;
  RELATIONS** relations = &block->gco_data[slot].relations;
  // A value from the second on adds an item of its own; the first adds none. A failure here or
  // below returns -1 with the value already stored.
  if (value_index >= 2) {
    const RELATION_ITEM item = {'u', GDT_FRAME_VALUE_RELATION, 1};
    if (!modify_relations(relations, RELATIONS_ADD_ITEM, &item)) return -1;
  }
  for (int k = 0; k < 3; ++k) {
    // A missing reference leaves no placeholder: datums 4, -1, 9 add two items, for 4 and then 9.
    // The order primary, secondary, tertiary is kept.
    if (datums[k] < 0) continue;
    const RELATION_ITEM item = {'k', GDT_DATUM_RELATION, datums[k]};
    if (!modify_relations(relations, RELATIONS_ADD_ITEM, &item)) return -1;
  }
  return 0;
}

int RD_gdt_datum_feature_UG(tag_t tag, GCO_block_struct* block, int* count) {
  char label[UF_GDT_MAX_NAME] = {};
  report_uf_error("UF_GDT_ask_label_of_datum", UF_GDT_ask_label_of_datum(tag, label));
  // Ends the label whatever NX wrote, since read_target prints it as a string.
  label[UF_GDT_MAX_NAME - 1] = '\0';
  const Feature_faces feature = feature_faces(tag);
  tag_t* targets = nullptr;
  int ntargets = 0;
  if (const int s = UF_GDT_ask_targets_of_datum(tag, &targets, &ntargets)) {
    report_uf_error("UF_GDT_ask_targets_of_datum", s);
    ntargets = 0;
  }
  // The targets are made before the datum feature because it refers to them by slot, and because
  // each uses slot *count for its own display. A target that gives no entity is left out.
  std::vector<int> target_slots;
  for (int k = 0; k < ntargets; ++k) {
    const int slot = read_target(targets[k], label, block, count);
    if (slot >= 0) target_slots.push_back(slot);
  }
  if (targets) UF_free(targets);
  // The datum's own display instance, taken over as the datum feature.
  util_gdt_read_display_instances(tag, block, count, 1);
  give_scratch_header(block, *count, DATUM_FEATURE_DIM_TYPE);
  const int slot = create_datum_feature_dim(block, count, feature.faces.empty() ? nullptr : feature.faces.data(),
                                            static_cast<int>(feature.faces.size()), label,
                                            static_cast<int>(target_slots.size()),
                                            target_slots.empty() ? nullptr : target_slots.data());
  // The tag lets datum_feature_of and datum_slot_of find this datum again. Without it, another
  // frame naming the datum would make a second entity.
  if (slot >= 0)
    block->gco_data[slot].he_id = static_cast<int>(tag);
  else
    release_scratch_record(block, *count);
  return slot;
}

// Only the members of a multiple datum are looked up here, not the tag itself. Callers first ask
// datum_slot_of or datum_feature_of; a call for a datum already made would add it again. Returns
// -1 for an object that is neither kind of datum.
int find_or_create_gdt_datum(tag_t tag, GCO_block_struct* block, int* count) {
  std::vector<int> types;
  if (const int s = gdt_tolerance_types(tag, types)) report_uf_error("UF_GDT_ask_tolerance_types", s);
  int kind = -1;
  // If both kinds are listed, the later one wins.
  for (int t : types)
    if (t == UF_GDT_DATUM_IDENTIFIER_TYPE || t == UF_GDT_DATUM_MULTIPLE_TYPE) kind = t;
  if (kind == UF_GDT_DATUM_IDENTIFIER_TYPE) return RD_gdt_datum_feature_UG(tag, block, count);
  if (kind != UF_GDT_DATUM_MULTIPLE_TYPE) return -1;
  UF_GDT_multiple_t multiple;
  UF_GDT_init(UF_GDT_MULTIPLE_RECORD, &multiple);
  if (const int s = UF_GDT_ask_datum_multiple_parms(tag, &multiple)) {
    report_uf_error("UF_GDT_ask_datum_multiple_parms", s);
    return -1;
  }
  std::vector<int> members;
  const int n = std::clamp(multiple.num_datums, 0, UF_GDT_MAX_MULTIPLE);
  // A member already in the block is shared, another is read now. One that cannot be made is left
  // out, so the group may hold fewer members than NX lists, even none.
  for (int k = 0; k < n; ++k) {
    int slot = datum_feature_of(block, multiple.datums[k]);
    if (slot < 0) slot = RD_gdt_datum_feature_UG(multiple.datums[k], block, count);
    if (slot >= 0) members.push_back(slot);
  }
  // Read only after the members, since making them advances *count; the group therefore stands
  // behind the members it refers to.
  const int at = *count;
  if (!reserve_gco_slots(block, at, 1)) return -1;
  // Taken after reserve_gco_slots, which may grow the block; a reference from before could point
  // into the old storage.
  HEntity_definition& slot = block->gco_data[at];
  if (slot.header || slot.entity) return -1;
  DETAIL* group = create_detail(2701, static_cast<int>(members.size()), members.empty() ? nullptr : members.data());
  ENTITY_HEADER* header = group ? create_entity_header(600, GCO_GROUP, 0, 'm', 'y', 'y', 'g') : nullptr;
  // The header stays null when the group itself could not be made, so this one test covers both
  // failures. The slot is filled only once both exist.
  if (check_malloc(header, "find_or_create_gdt_datum")) {
    if (group) free_detail(&group);
    return -1;
  }
  slot.entity = group;
  slot.header = header;
  slot.he_id = static_cast<int>(tag);
  *count = at + 1;
  // The lookups scan up to num_ents, so the group must lie within it to be found by the next frame
  // that names it.
  if (block->num_ents < *count) block->num_ents = *count;
  return at;
}

// Two passes over the types: the first settles what is asked for, the second makes the entities.
// Returns 0 even when the types cannot be read; the list is then empty and nothing is made.
int RD_gdt_tolerance_UG(tag_t tag, int subtype, GCO_block_struct* block, int* count) {
  (void)subtype;
  std::vector<int> types;
  if (const int s = gdt_tolerance_types(tag, types)) {
    report_uf_error("UF_GDT_ask_tolerance_types", s);
    types.clear();
  } else {
    log_debug("UF_GDT_ask_tolerance_types returns %d types\n", static_cast<int>(types.size()));
  }
  // size_req is 0 for no size, 1 for a size or directed dimension without a geometric tolerance,
  // and -1 once a geometric tolerance is seen, when feature_step reads the control frames instead.
  int size_req = 0, dir_req = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    log_debug("INFO : type %d = %d\n", static_cast<int>(k), types[k]);
    const int t = types[k];
    // The test for 0 makes the result independent of the list's order: size then geometric goes 1,
    // -1, and geometric then size goes to -1 and stays there.
    if ((t == UF_GDT_SIZE_TOLERANCE_TYPE || t == UF_GDT_DIRECTED_DIMENSION_TYPE) && size_req == 0) size_req = 1;
    if (t == UF_GDT_GEOMETRIC_TOLERANCE_TYPE) size_req = -1;
    if (t == UF_GDT_DIRECTED_DIMENSION_TYPE) dir_req = 1;
  }
  log_debug("dir_dim_req=%d, size_dim_req=%d\n", dir_req, size_req);
  std::string words;
  bool processed = false;
  bool features_read = false;
  for (std::size_t k = 0; k < types.size(); ++k) {
    const int t = types[k];
    char word[40];
    gdt_tolerance_type_name(t, word);
    if (words.size() + std::strlen(word) < word_list_limit) words += word;
    log_debug("Tolerance type %d %s\n", t, word);
    if (t == UF_GDT_DATUM_IDENTIFIER_TYPE) {
      processed = true;
      // A control frame read earlier may already have made this datum; it is then kept as it is.
      if (datum_feature_of(block, tag) >= 0) continue;
      const int first = *count;
      find_or_create_gdt_datum(tag, block, count);
      // first is the slot of the first entity appended by the call. It is completed only if it
      // still lacks a header, without which dimension_in would not recognise it.
      if (*count > first) {
        HEntity_definition& slot = block->gco_data[first];
        if (slot.entity && !slot.header) {
          auto* d = static_cast<DIMENSION2*>(slot.entity);
          if (d->dim_type == -1) d->dim_type = DATUM_FEATURE_DIM_TYPE;
          slot.header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
        }
      }
    } else if (t == UF_GDT_DATUM_MULTIPLE_TYPE) {
      // A multiple datum no frame referenced yet is read as its GROUP.
      processed = true;
      if (datum_slot_of(block, tag) < 0) find_or_create_gdt_datum(tag, block, count);
    } else if (t == UF_GDT_GEOMETRIC_TOLERANCE_TYPE || size_req == 1) {
      // With size_req 1 a type not handled above leads here too, not just the size type. With -1
      // the geometric type does, and the size is then read along with the frames.
      processed = true;
      // The step reads every frame, the size tolerance and the directed
      // dimension of the object: once, however many of those it lists.
      if (!features_read) feature_step(tag, static_cast<int>(k), size_req, dir_req, block, count);
      features_read = true;
    }
  }
  // Reported only when no listed type led to a step. One handled type is enough to keep the others
  // out of the log.
  if (!processed && !words.empty()) log_info("Unprocessed gdt tolerance type %s\n", words.c_str());
  return 0;
}

void merge_gdt_display_record(GCO_block_struct* block, int slot, int count, bool symbols) {
  // The record is looked for in slot count, which is allocated but not counted, hence the bound
  // n_alloc. Slot 0 is not accepted as a target, and the scratch record is then left where it is.
  if (slot == 0 || count < 0 || count >= block->n_alloc) return;
  HEntity_definition& next = block->gco_data[count];
  if (!next.entity) return;
  auto* scratch = static_cast<DIMENSION2*>(next.entity);
  DIMENSION2* target = dimension_in(block, slot);
  if (target) {
    bool moved_symbols = false;
    // Ownership moves: the arrays are handed over and the scratch fields cleared, so that
    // free_dimension2 below does not release what the target now holds. The graphics and texts
    // follow the same pattern.
    if (symbols && target->nsymbols == 0 && scratch->nsymbols > 0) {
      gco_free(target->term_symbols);
      target->term_symbols = scratch->term_symbols;
      target->nsymbols = scratch->nsymbols;
      scratch->term_symbols = nullptr;
      scratch->nsymbols = 0;
      moved_symbols = true;
      log_debug("Graphic symbols reset for dimension2 id %d\n", slot);
    }
    // Graphics the target already has are kept; the scratch ones are then freed with their record.
    if (target->ngraphics == 0 && scratch->ngraphics > 0) {
      gco_free(target->graphics);
      target->graphics = scratch->graphics;
      target->ngraphics = scratch->ngraphics;
      scratch->graphics = nullptr;
      scratch->ngraphics = 0;
      // When the symbols were not taken over above, the terminator symbols attached to each moved
      // graphic are dropped as well, so the target gains graphics without them.
      if (!moved_symbols)
        for (int k = 0; k < target->ngraphics; ++k) {
          gco_free(target->graphics[k]->term_symbols);
          target->graphics[k]->term_symbols = nullptr;
          target->graphics[k]->nsymbols = 0;
        }
      log_debug("Graphics reset for dimension2 id %d\n", slot);
    }
    bool take_texts = target->ntext == 0 && scratch->ntext > 0;
    // Texts already there are replaced only when the entries of the first text's orientation sum
    // to within 0.1 of zero, as they do when all are zero. A sum of 2 keeps them.
    if (!take_texts && target->ntext > 0 && scratch->ntext > 0 && target->text && target->text[0]) {
      double sum = 0;
      for (const auto& row : target->text[0]->orient)
        for (double v : row) sum += v;
      take_texts = std::fabs(sum) <= 0.1;
    }
    if (take_texts) {
      for (int k = 0; target->text && k < target->ntext; ++k) free_dimension2_text(&target->text[k]);
      gco_free(target->text);
      target->text = scratch->text;
      target->ntext = scratch->ntext;
      scratch->text = nullptr;
      scratch->ntext = 0;
      log_debug("Text reset for dimension2 id %d\n", slot);
    }
  }
  // Reached also when slot holds no DIMENSION2, so the scratch record is used up either way.
  // Clearing the entity leaves the slot free for the next one appended at count.
  free_dimension2(&scratch);
  next.entity = nullptr;
}
