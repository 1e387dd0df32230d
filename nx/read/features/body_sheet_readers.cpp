// NX features read as the geometry they make: bodies through the kernel
// with volume primitives over them, flanges, thickened sheets and
// subdivided faces.
#include "nx/read/features/body_sheet_readers.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/geometry/body_via_ps.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {


// Gives 0 both for an id outside the allocated slots and for a slot lacking its header or its
// entity, so callers can probe any id, -1 included, without a check of their own. A non-zero
// result means that header, entity and he_id of that slot can be read.
int type_at(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->n_alloc) return 0;
  const HEntity_definition& s = block->gco_data[id];
  return s.header && s.entity ? s.header->entity_type : 0;
}

// The cast itself is unchecked: T has to be the record that belongs to the type code, as in FACE
// with GCO_FACE. An id out of range, an empty slot or another type gives null. The type passed
// must not be 0, because that is also the answer for an id outside the block.
template <typename T>
T* record_at(const GCO_block_struct* block, int id, int type) {
  return type_at(block, id) == type ? static_cast<T*>(block->gco_data[id].entity) : nullptr;
}

// Raises the count and does not lower it, so a smaller next_id cannot drop slots that were already
// counted.
void count_used(GCO_block_struct* block, int next_id) {
  if (block->num_ents < next_id) block->num_ents = next_id;
}

// Room for slot id (the block grown when it is full).
bool room_for(GCO_block_struct* block, int id) {
  // The request covers the shortfall plus 16: with 100 slots, id 100 asks for 16 and id 103 asks
  // for 19. The test that follows compares with the count after growing, so a block that is still
  // too small is refused as well.
  if (id >= block->n_alloc && increase_gco_block(block, id - block->n_alloc + 16) != 0) return false;
  return id < block->n_alloc;
}

// The feature table is optional: a null feat or a pos outside 0 to count - 1 is ignored. A later
// call replaces the earlier id, which the readers use to record a B-rep first and then the
// primitive made over it.
void set_record_id(FEAT_STRUC* feat, int pos, int count, int id) {
  if (feat && pos >= 0 && pos < count) feat[pos].gco_id = id;
}

// The references of one feature with NX's parent texts, released at the
// end of the reader.
struct References {
  // These hold what NX allocated. The string array is released by its count, so n and names must
  // stay in step. One object serves one query, because a second ask would overwrite the pointers
  // without releasing them.
  tag_t* tags = nullptr;
  char** names = nullptr;
  int n = 0;
  ~References() {
    if (n > 0 && names) UF_free_string_array(n, names);
    UF_free(tags);
  }
  // 0 and the references, or the query's status (reported).
  int ask(tag_t feature) {
    const int s = UF_MODL_ask_references_of_features(&feature, 1, &tags, &names, &n);
    if (s) {
      report_uf_error("Failure to ask references_of_features", s);
      // With n at 0 the destructor leaves the names alone, and loops over the references do
      // nothing.
      n = 0;
    }
    return s;
  }
  // Every reference of the class read once, in order, through the kernel
  // (a datum plane as a PLANE): the number read.
  int read_faces(int ref_class, GCO_block_struct* block, int* next_id) {
    // The variable which counts references of the wanted class, not positions in the list: for the
    // classes face, curve, face, the two faces are asked for as 1 and 2 although they stand at k =
    // 0 and k = 2.
    int which = 0, read = 0;
    for (int k = 0; k < n; ++k) {
      if (parse_feature_parent_string(names[k]) != ref_class) continue;
      int entity = 0, found = 0;
      read_ref_face_ps(block, next_id, block->n_alloc, n, names, tags, ref_class, ++which, &read, &entity, &found);
    }
    return read;
  }
};

// The feature's body and its type (preset 1, so that a failed query is
// neither a solid nor a sheet), with the body type line.
tag_t feature_body(tag_t tag, int* body_type) {
  tag_t body = NULL_TAG;
  // A failed query is reported but does not stop the function: the type is still asked, and the
  // caller gets whatever tag is there, NULL_TAG if nothing was stored.
  if (int s = UF_MODL_ask_feat_body(tag, &body)) report_uf_error("UF_MODL_ask_feat_body", s);
  *body_type = 1;
  if (int s = UF_MODL_ask_body_type(body, body_type)) {
    report_uf_error("UF_MODL_ask_body_type", s);
    *body_type = 1;
  }
  if (nx_read_debug()) {
    const int b = static_cast<int>(body);
    if (*body_type == UF_MODL_SOLID_BODY) log_debug("<FEAT> -     body id (%d) is a SOLID body\n", b);
    else if (*body_type == UF_MODL_SHEET_BODY) log_debug("<FEAT> -     body id (%d) is a SHEET body\n", b);
    else log_debug("<FEAT> -     body id (%d) not a SHEET or a SOLID body\n", b);
  }
  return body;
}

// The first BREPSOL or OPENSOL among the used slots whose he_id is the
// body, else -1.
int body_entity(const GCO_block_struct* block, int used, tag_t body) {
  for (int k = 0; k < used && k < block->n_alloc; ++k) {
    const int t = type_at(block, k);
    // The type is tested first, so he_id is read from filled slots only. Other entities bearing
    // the same tag are passed over.
    if ((t == GCO_BREPSOL || t == GCO_OPENSOL) && block->gco_data[k].he_id == static_cast<int>(body)) return k;
  }
  return -1;
}

// A volume PRIMSOL standing for the B-rep at *next_id: its id, -1 when it
// cannot be made.
int make_volume(tag_t tag, int layer, int brep, GCO_block_struct* block, int* next_id) {
  // Room is secured before the primitive is created, so a block that cannot grow leaves nothing to
  // release.
  if (!room_for(block, *next_id)) return -1;
  PRIMSOL* volume = create_psol(2600, PSOL_VOLUME);
  if (!volume) return -1;
  // The link is the gco id of the B-rep, not a pointer, so the B-rep must already have its slot
  // when this is called.
  volume->solid_id = brep;
  return put_primitive_slot(block, next_id, volume, layer, tag);
}

// The NX body read through the kernel from *next_id on.
void read_body(tag_t body, int layer, GCO_block_struct* block, int* next_id, int colour) {
  // The kernel read advances a copy of the id, which is taken over only when it moved forward. A
  // read that adds nothing therefore leaves *next_id where it was.
  int used = *next_id;
  rd_body_via_ps(body, layer, block, &used, nullptr, colour);
  if (used > *next_id) *next_id = used;
  count_used(block, *next_id);
}

// What a reader asks between finding and reading the body: 0 to go on,
// -1 to end the reader.
enum class Refs_step { none, required, reported };

// The three steps differ in what a failed or empty query means: none does not ask at all, required
// ends the reader with -1, and reported logs a line and goes on. Only the number of references
// matters here, so they are released on return.
int check_references(tag_t tag, Refs_step step) {
  if (step == Refs_step::none) return 0;
  References refs;
  const int s = refs.ask(tag);
  if (s != 0 || refs.n <= 0) {
    if (step == Refs_step::required) return -1;
    log_debug("<FEAT> - Error getting parent sheet body tag for SKIN\n");
    return 0;
  }
  if (nx_read_debug()) log_debug("<FEAT> -   num_ref_parents = %d\n", refs.n);
  return 0;
}

// The feature's result body as B-rep, one read before reused, and a
// volume primitive over it for a solid.  A body that leaves no B-rep of
// its tag in the block makes nothing: -1.
int volume_over_result_body(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                            int* next_id, int colour, Refs_step step) {
  int body_type = 1;
  const tag_t body = feature_body(tag, &body_type);
  // Looks for the body among the slots below *next_id before anything is read, so that a body
  // shared by several features is not read twice. If it sits at 40 and the next free id is 57, the
  // record gets 40 first and, for a solid, then the id of the volume.
  int brep = body_entity(block, *next_id, body);
  if (brep >= 0) {
    log_debug("<FEAT> -     body_id (%d) already read (gco id = %d)\n", static_cast<int>(body), brep);
    set_record_id(feat, pos, count, brep);
  }
  // Asked before the kernel read, so a reader that requires references adds nothing to the block
  // when it has none. A body found earlier is already in the feature's record by then and stays
  // there.
  if (check_references(tag, step) != 0) return -1;
  if (brep < 0) {
    log_debug("<FEAT> -     processing body_id (%d) into gco\n", static_cast<int>(body));
    read_body(body, layer, block, next_id, colour);
    // The read returns no id, so the block is searched again by the body's tag, now up to the
    // advanced *next_id.
    brep = body_entity(block, *next_id, body);
    if (brep >= 0) {
      // Set only for a body read here; one that was reused keeps the usage it had.
      block->gco_data[brep].header->usage = 'g';
      log_debug("<FEAT> -     body_id (%d) at gco id = %d\n", static_cast<int>(body), brep);
      set_record_id(feat, pos, count, brep);
    }
    log_debug("<FEAT> -     Finished processing body_id (%d)\n", static_cast<int>(body));
  }
  if (brep < 0) {
    log_error("<FEAT> - ERROR - no B-rep of body_id (%d) in gco - feature %d not read\n", static_cast<int>(body),
              static_cast<int>(tag));
    return -1;
  }
  // A sheet, or a body whose type could not be asked, gets no volume and the record stays on the
  // B-rep. The same holds when the volume cannot be made: the result is still 0, since the B-rep
  // is there.
  if (body_type == UF_MODL_SOLID_BODY) {
    if (nx_read_debug()) log_debug("<FEAT> -    creating volume prim at gco id %d for brep gco %d\n", *next_id, brep);
    const int volume = make_volume(tag, layer, brep, block, next_id);
    if (volume >= 0) set_record_id(feat, pos, count, volume);
  }
  return 0;
}

// One string list of a sweep on the debug channel: its strings, their
// curve counts and the curves, a direction beside each curve while the
// list has one (NX gives one direction per string).
void dump_string_list(const char* name, const UF_STRING_t& list) {
  log_debug("<FEAT> - %s->num = %d\n", name, list.num);
  // The curves of all strings lie end to end in list.id, so their number is the sum of the counts:
  // strings of 3 and 2 curves give 5 ids. Without a count array the total stays 0 and no ids are
  // printed.
  int total = 0;
  for (int i = 0; i < list.num && list.string; ++i) {
    log_debug("<FEAT> -   %s->string[%d] = %d\n", name, i, list.string[i]);
    total += list.string[i];
  }
  log_debug("<FEAT> -   num ids = %d\n", total);
  for (int i = 0; i < total; ++i) {
    if (list.dir && i < list.num) log_debug("<FEAT> -   %s->dir[%d] = %d\n", name, i, list.dir[i]);
    if (list.id) log_debug("<FEAT> -   %s->id[%d] = %d\n", name, i, static_cast<int>(list.id[i]));
  }
}

void dump_method(const char* name, const UF_METHOD_t& m) {
  log_debug("<FEAT> - %s->method = %d\n", name, m.method);
  log_debug("<FEAT> -    %s->inter = %d\n", name, m.inter);
  log_debug("<FEAT> -    %s->id = %d\n", name, static_cast<int>(m.id));
  log_debug("<FEAT> -    %s->value[0],[1],[2] = %f %f %f\n", name, m.value[0], m.value[1], m.value[2]);
}

// Serves the debug channel alone. The skin reader calls it once its result is settled, so a failed
// query here does not alter that result.
void dump_sweep(tag_t tag) {
  UF_STRING_t guide{}, section{}, spine{};
  UF_MODL_init_string_list(&guide);
  UF_MODL_init_string_list(&section);
  UF_MODL_init_string_list(&spine);
  UF_METHOD_t orientation{}, scaling{};
  int alignment = 0, inter = 0, body_type = 0;
  double tol[3] = {0, 0, 0};
  if (int s = UF_MODL_ask_sweep(tag, &guide, &section, &spine, &orientation, &scaling, &alignment, &inter,
                                &body_type, tol)) {
    report_uf_error("Failure calling UF_MODL_ask_sweep", s);
    return;
  }
  dump_string_list("s_guide", guide);
  dump_string_list("s_section", section);
  dump_string_list("s_spine", spine);
  dump_method("orientation", orientation);
  dump_method("scaling", scaling);
  log_debug("<FEAT> - alignment = %d\n", alignment);
  log_debug("<FEAT> - inter = %d\n", inter);
  log_debug("<FEAT> - body_type = %d\n", body_type);
  log_debug("<FEAT> - tol[0],[1],[2] = %f %f %f\n", tol[0], tol[1], tol[2]);
  UF_MODL_free_string_list(&guide);
  UF_MODL_free_string_list(&section);
  UF_MODL_free_string_list(&spine);
}

// The roll-forward after a roll-back: the feature unsuppressed when the
// record says it is suppressed, the list deleted either way.
void roll_forward(FEAT_STRUC* feat, int pos, uf_list_p_t* list) {
  // The record's flag decides, not the list. When NX refuses to unsuppress, the flag stays 1, so
  // the record still shows the feature as rolled back. The caller must pass a non-null feat.
  if (feat[pos].suppressed == 1) {
    if (nx_read_debug()) {
      log_debug("\n");
      log_debug("\n");
      log_debug("<FEAT> -  Unsuppressing previously suppressed features \n");
    }
    if (int s = UF_MODL_unsuppress_feature(*list)) {
      report_uf_error("Failure to unsuppress feature ", s);
      log_debug("<FEAT> - ERROR - failure unsuppressing feature %d\n", pos);
    } else {
      feat[pos].suppressed = 0;
    }
  }
  if (*list) UF_MODL_delete_list(list);
}

// One offset of a thickened sheet checked against the feature's
// expression k, whose text then stands for it.
void cross_check_offset(int k, const tag_t* expressions, int n_exps, double value, std::string& text) {
  // A feature with a single expression has only its first offset compared; the second keeps the
  // text that came with the parameters.
  if (k >= n_exps) return;
  char* string = nullptr;
  double exp_value = 0;
  if (int s = UF_MODL_ask_exp_tag_string(expressions[k], &string))
    report_uf_error(k == 0 ? "Failure to ask expression 0 string" : "Failure to ask expression 1 string", s);
  if (int s = UF_MODL_ask_exp_tag_value(expressions[k], &exp_value))
    report_uf_error(k == 0 ? "Failure to ask expression 0 value" : "Failure to ask expression 1 value", s);
  const char* shown = string ? string : "";
  // Differences up to 1e-5 pass: 2.0 against 2.000001 agrees, 2.0 against 2.1 is logged as an
  // error. A mismatch changes no number, since the caller keeps its own offset value.
  if (std::fabs(exp_value - value) > 1e-5)
    log_error("<ERROR> -     exp[%d] (Offset %d) string = %s value = %f != %f \n", k, k + 1, shown, exp_value, value);
  else if (nx_read_debug())
    log_debug("<FEAT> -     exp[%d] (Offset %d) string = %s value = %f\n", k, k + 1, shown, value);
  // The text is copied before NX's string is released. Without a string the caller's text stands.
  if (string) text = string;
  UF_free(string);
}

}  // namespace

// The work is done by read_ref_bodies, which needs the feature table; with feat null nothing is
// read and the result is still 0. The body type is asked only for its debug line.
int rd_sew_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                   int colour) {
  (void)colour;  // the sewn body is read in its own colour
  int body_type = 1;
  const tag_t body = feature_body(tag, &body_type);
  if (!feat) return 0;
  read_ref_bodies(body, layer, pos, feat, count, block, next_id);
  return 0;
}

// Needs at least one parent reference: without one it ends with -1 before any body is read.
int rd_thru_curve_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int colour) {
  return volume_over_result_body(tag, layer, pos, feat, count, block, next_id, colour, Refs_step::required);
}

// Does not ask for parent references, so a body without parents is read like any other.
int rd_brep_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                    int colour) {
  return volume_over_result_body(tag, layer, pos, feat, count, block, next_id, colour, Refs_step::none);
}

// Missing parent references are logged but do not end the reader; its result depends on the body
// alone.
int rd_skin_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int* next_id,
                    int colour) {
  const int result =
      volume_over_result_body(tag, layer, pos, feat, count, block, next_id, colour, Refs_step::reported);
  if (nx_read_debug()) dump_sweep(tag);
  return result;
}

// Assembles a B-rep from single faces instead of reading a body: the feature's own faces first,
// then the attachment face under roll-back, then one BREPSOL that lists them and a volume over it.
// It gives -1 when there is no attachment reference, no face could be read or the B-rep cannot be
// made.
int rd_flange_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int colour) {
  (void)colour;
  int body_type = 1;
  feature_body(tag, &body_type);
  tag_t attachment = NULL_TAG;
  {
    // The inner block releases the references before any face is read; just the tag of the first
    // attachment face is carried out of it.
    References refs;
    if (refs.ask(tag) != 0 || refs.n <= 0) {
      log_debug("<FEAT> - Error getting parent attachment face for FLANGE\n");
      return -1;
    }
    if (nx_read_debug()) log_debug("<FEAT> -   num_ref_parents = %d\n", refs.n);
    for (int k = 0; k < refs.n && attachment == NULL_TAG; ++k)
      if (parse_feature_parent_string(refs.names[k]) == ATTACHMENT_FACE) attachment = refs.tags[k];
  }
  if (attachment == NULL_TAG || static_cast<int>(attachment) == -1) {
    log_debug("<FEAT> - Error getting parent attachment face id for FLANGE\n");
    return -1;
  }
  uf_list_p_t face_list = nullptr;
  int n_faces = 0;
  // A failed query is reported and leaves the count at 0 if no list came back, so the reader goes
  // on with the attachment face alone.
  if (int s = UF_MODL_ask_feat_faces(tag, &face_list)) report_uf_error("UF_MODL_ask_feat_faces", s);
  if (face_list) UF_MODL_ask_list_count(face_list, &n_faces);
  std::vector<tag_t> faces;
  for (int k = 0; k < n_faces; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(face_list, k, &f);
    faces.push_back(f);
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> -   No of Faces in Feature = %d tags:", n_faces);
    for (tag_t f : faces) log_continue(" %d", static_cast<int>(f));
    log_continue("\n");
  }
  // The attachment must come last: the flange's own faces are read while the feature still stands,
  // and suppressing it comes after them.
  faces.push_back(attachment);

  // Only the faces read are listed: one that cannot be read is left out.
  const int base = *next_id;
  int attachment_start = base;
  std::vector<int> face_ids;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    const bool is_attachment = k + 1 == faces.size();
    uf_list_p_t rolled_back = nullptr;
    if (is_attachment) {
      // The attachment face as it was before the flange stood on it.
      if (feat) suppress_current_feature(feat, pos, &rolled_back);
      // Marks where the attachment's entities begin. With base 100 and flange faces filling 100 to
      // 139, this is 140, and the later re-edging uses it to tell the two groups apart.
      attachment_start = *next_id;
    }
    int face_id = 0;
    read_feature_face_ps(&faces[k], block, next_id, block->n_alloc, &face_id, base);
    // An id of 0 means the face was not read. It is left out of the list, but the remaining faces
    // are still tried.
    if (face_id > 0) face_ids.push_back(face_id);
    if (is_attachment) {
      if (nx_read_debug() && face_id > 0) print_face(record_at<FACE>(block, face_id, GCO_FACE));
      // Rolled forward within the same turn of the loop, so the suppressed state covers the
      // reading of this one face and no more.
      if (rolled_back) {
        if (int s = UF_MODL_unsuppress_feature(rolled_back)) report_uf_error("Failure to unsuppress feature ", s);
        UF_MODL_delete_list(&rolled_back);
      }
      if (feat) feat[pos].suppressed = 0;
    }
  }
  if (face_list) UF_MODL_delete_list(&face_list);
  if (face_ids.empty() || !room_for(block, *next_id)) {
    log_debug("<FEAT> - Error reading faces of FLANGE %d\n", static_cast<int>(tag));
    return -1;
  }

  // A single count covers the flange faces and the attachment together: four faces plus the
  // attachment give 5.
  const int n_listed = static_cast<int>(face_ids.size());
  BREPSOL* brep = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &n_listed, face_ids.data());
  if (!brep) return -1;
  const int brep_id = *next_id;
  HEntity_definition& slot = block->gco_data[brep_id];
  slot.entity = brep;
  slot.header = create_entity_header(600, GCO_BREPSOL, layer, 'm', 'y', 'y', 'g');
  // No NX body stands behind this B-rep, so it carries no tag and a search by a real body's tag
  // passes it over.
  slot.he_id = 0;
  // The faces and vertices read above get their link back to the B-rep by its id. The vertex scan
  // runs from base to just below brep_id, which works because the B-rep takes the first slot after
  // everything read here.
  for (int id : face_ids)
    if (FACE* f = record_at<FACE>(block, id, GCO_FACE)) f->solid = brep_id;
  for (int k = base; k < brep_id; ++k)
    if (VERTEX* v = record_at<VERTEX>(block, k, GCO_VERTEX)) v->solid = brep_id;
  // Called before *next_id moves on, so the end passed is the B-rep's own id and the range covers
  // just the entities of its faces.
  reedge_attached_face(block, *next_id, base, attachment_start);
  set_record_id(feat, pos, count, brep_id);
  ++*next_id;
  count_used(block, *next_id);
  if (nx_read_debug()) {
    log_debug("<FEAT> -     body_id (gco id %d) created for faceids\n", brep_id);
    log_debug("<FEAT> -    creating volume prim at gco id %d for brep gco %d\n", *next_id, brep_id);
  }
  // A volume that cannot be made is no failure: the record keeps the B-rep id set above and the
  // result is 0.
  const int volume = make_volume(tag, layer, brep_id, block, next_id);
  if (volume >= 0) set_record_id(feat, pos, count, volume);
  return 0;
}

// Turns the sheet and its two offsets into an offset PRIMSOL that points at the sheet's OPENSOL.
// The order matters: parent faces, parameters and texts first, then the sheet itself, read if need
// be, and the primitive last, once its OPENSOL is known.
int rd_thicken_sheet_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                             int* next_id, int colour) {
  {
    References refs;
    if (refs.ask(tag) != 0 || refs.n <= 0) {
      log_debug("<FEAT> - Error getting parent sheet body tag for THICKEN_SHEET\n");
      return -1;
    }
    refs.read_faces(FACE_REF, block, next_id);
  }
  tag_t sheet = NULL_TAG;
  char* first = nullptr;
  char* second = nullptr;
  if (int s = UF_MODL_ask_thicken_sheet_parms(tag, &sheet, &first, &second)) {
    report_uf_error("UF_MODL_ask_thicken_sheet_parms", s);
    log_debug("<FEAT> - Error obtaining THICKEN_SHEET parameters for entity %d\n", static_cast<int>(tag));
    return -1;
  }
  // Both expressions are evaluated and their texts copied before the strings are released.
  const double offset1 = eval_feature_expression(first);
  const double offset2 = eval_feature_expression(second);
  std::string text1 = first ? first : "", text2 = second ? second : "";
  UF_free(first);
  UF_free(second);

  // Only the expressions the feature has are compared.
  int n_exps = 0;
  tag_t* expressions = nullptr;
  if (int s = UF_MODL_ask_exps_of_feature(tag, &n_exps, &expressions)) {
    report_uf_error("Failure to ask expressions of feature", s);
    // After a failed query the count is forced to 0, so neither offset is compared.
    n_exps = 0;
  }
  if (nx_read_debug()) log_debug("<FEAT> -   num_exps = %d\n", n_exps);
  if (expressions) {
    cross_check_offset(0, expressions, n_exps, offset1, text1);
    cross_check_offset(1, expressions, n_exps, offset2, text2);
  }
  UF_free(expressions);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   Thicken sheet_tag = %d\n", static_cast<int>(sheet));
    log_debug("<FEAT> -    Offset1 = %s Value %f Offset2 = %s Value %f\n", text1.c_str(), offset1, text2.c_str(),
              offset2);
  }
  if (!face_feature_mode && feat) {
    uf_list_p_t list = nullptr;
    suppress_current_feature(feat, pos, &list);
    roll_forward(feat, pos, &list);
  }

  // An entity of any type bearing the sheet's tag counts as read; whether it is an OPENSOL is
  // tested in the search that follows.
  bool read_before = false;
  for (int k = 0; k < *next_id && k < block->n_alloc && !read_before; ++k)
    read_before = type_at(block, k) != 0 && block->gco_data[k].he_id == static_cast<int>(sheet);
  if (!read_before) {
    log_debug("<FEAT> -     processing sheet body_id (%d) into gco\n", static_cast<int>(sheet));
    read_body(sheet, layer, block, next_id, colour);
    log_debug("<FEAT> -     Finished processing sheet body_id (%d)\n", static_cast<int>(sheet));
  }

  // The search goes on until a sheet with a surface is found, while an entity of another type with
  // the sheet's tag ends the reader. The surface id only proves that the sheet has usable
  // geometry; the primitive itself refers to opensol.
  int opensol = -1, surface = -1;
  for (int k = 0; k < *next_id && k < block->n_alloc && surface == -1; ++k) {
    const int type = type_at(block, k);
    if (type == 0 || block->gco_data[k].he_id != static_cast<int>(sheet)) continue;
    if (type != GCO_OPENSOL) {
      log_debug("<FEAT> - ERROR - invalid type (%d) for sheet tag %d\n", type, static_cast<int>(sheet));
      return -1;
    }
    const BREPSOL* b = static_cast<const BREPSOL*>(block->gco_data[k].entity);
    // Only the first face of the first shell is looked at. Where that id does not lead to a FACE,
    // the surface is -1 and the search continues.
    const int faces = b->nshells > 0 && b->nfaces ? b->nfaces[0] : 0;
    const int first_face = faces > 0 && b->faceid ? b->faceid[0] : 0;
    const FACE* f = record_at<FACE>(block, first_face, GCO_FACE);
    surface = f ? f->surfid : -1;
    opensol = k;
    // The record points at the sheet for now and moves to the offset primitive once that is made.
    // On the face-feature path neither id is recorded.
    if (!face_feature_mode) set_record_id(feat, pos, count, k);
    if (nx_read_debug()) {
      log_debug("<FEAT> - %d faces in sheet body (tag %d)\n", faces, static_cast<int>(sheet));
      log_debug("<FEAT> - faceid %d, surf %d\n", first_face, surface);
    }
  }
  if (opensol < 0 || surface == -1) {
    log_debug("<FEAT> - ERROR - unable to find surface for sheet tag %d\n", static_cast<int>(sheet));
    return -1;
  }

  if (nx_read_debug()) log_debug("<FEAT> -    creating offset prim at gco id %d\n", *next_id);
  if (!room_for(block, *next_id)) return -1;
  FEATURE_INFO* info = create_feature_info(-1);
  POFST* offset = info ? create_pofst(2600, info, opensol, offset1, text1.c_str(), offset2, text2.c_str()) : nullptr;
  // The info is needed just for the creation call, so it is released here whether or not the
  // offset was made.
  free_feature_info(&info);
  PRIMSOL* psol = offset ? create_psol(2600, PSOL_OFFSET) : nullptr;
  if (!psol) {
    // Until the primitive takes it over, the offset belongs to this function and has to be
    // released here when no PRIMSOL was made.
    free_pofst(&offset);
    return -1;
  }
  psol->primitive = offset;
  HEntity_definition& slot = block->gco_data[*next_id];
  slot.entity = psol;
  slot.header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'g');
  // Tagged with the feature, not the sheet, so a later search by the sheet's tag finds the OPENSOL
  // and not this primitive.
  slot.he_id = static_cast<int>(tag);
  if (!face_feature_mode) set_record_id(feat, pos, count, *next_id);
  ++*next_id;
  count_used(block, *next_id);
  // Changed last, so the failures above leave the sheet's usage as it was.
  block->gco_data[opensol].header->usage = 'g';
  return 0;
}

// The parent faces are all this adds to the block; no primitive is made and no record id is set.
// Missing references give -1, but failed parameters give 0, with the faces already read staying in
// the block.
int rd_subdivide_face_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                              int* next_id) {
  (void)layer, (void)pos, (void)feat, (void)count;
  {
    References refs;
    if (refs.ask(tag) != 0 || refs.n <= 0) {
      log_debug("<FEAT> - Error getting parent refs for SUBDIVIDE_FACE\n");
      return -1;
    }
    const int read = refs.read_faces(FACE_REF, block, next_id);
    if (nx_read_debug()) log_debug("<FEAT> -   num_parent_faces = %d\n", read);
  }
  tag_t face = NULL_TAG;
  tag_t* curves = nullptr;
  int n_curves = 0, projection = 0;
  double vector[3] = {0, 0, 0};
  // The parameters go to the debug channel only; the curves NX returned are released afterwards,
  // whether printed or not.
  if (int s = UF_MODL_ask_subdiv_face_parms(tag, &face, &curves, &n_curves, &projection, vector)) {
    report_uf_error("UF_MODL_ask_subdiv_face_parms", s);
    log_debug("<FEAT> - Error obtaining SUBDIVIDE_FACE parameters for entity %d\n", static_cast<int>(tag));
    return 0;
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> -   face_tag = %d, proj_type = %d proj_vec = (%f %f %f)\n", static_cast<int>(face), projection,
              vector[0], vector[1], vector[2]);
    log_debug("<FEAT> -  No. of curves = %d\n", n_curves);
    for (int k = 0; k < n_curves && curves; ++k) log_debug("<FEAT> -  curve tag %d = %d\n", k, static_cast<int>(curves[k]));
  }
  UF_free(curves);
  // The feature was never rolled back: nothing to roll forward.
  return 0;
}
