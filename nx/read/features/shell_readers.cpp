// Hollows, scales, mirrors and face offsets as PRIMSOLs of the history.
#include "nx/read/features/shell_readers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/multiply_expression.h"
#include "gco/records/psurface_plane.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {


// Turns NX hollow, scale, mirror and offset features into shell, transform and thickness
// primitives of the GCO block. Each reader asks NX for the parameters, takes the faces, points or
// plane it needs from the feature's references, builds a primitive record and has place_primitive
// store it. References and Roll_back tie NX's lists and the suppressed state to a scope, so early
// returns clean up too. Newly read faces and planes use up ids first, so the primitive's id is
// whatever *next_id has become by then.
const char* text_or_empty(const char* t) { return t ? t : ""; }

// Class of a parent text as the references of these features use them.
constexpr int face_reference = 14;
// These numbers are compared with the result of parse_feature_parent_string and have to stay equal
// to the classes it returns. The class decides which references a reader uses: smart points give a
// scale its centre, pierced faces go to a hollow and the mirror plane to a mirror.
constexpr int smart_point = 15;
constexpr int pierced_face = 16;
constexpr int mirror_plane = 17;

// Reading with feature records (not the face-feature path).
bool on_route(const FEAT_STRUC* feat, int pos, int count) {
  // Every use of feat[pos] in the readers depends on this test, which covers a null list and a
  // position outside 0 to count - 1. With count 5, positions 0 to 4 pass.
  return !face_feature_mode && feat && pos >= 0 && pos < count;
}

// The result of giving up on the feature: abandon the body when later
// features depend on it, else leave it unprocessed.
int give_up(const FEAT_STRUC* feat, int pos, int count) {
  // The route is tested first, so feat[pos] is never touched without a valid record. In
  // face-feature mode the result is therefore -2 whatever the children.
  return on_route(feat, pos, count) && feat[pos].num_childs > 0 ? -99 : -2;
}

// The feature's references with NX's parent texts, released at the end.
struct References {
  // tags and names are parallel lists owned by this object. Copying is disabled, because two
  // owners would release the same lists twice.
  tag_t* tags = nullptr;
  char** names = nullptr;
  int n = 0;
  int status = 0;
  explicit References(tag_t feature) {
    // The call takes an array of features; the address of the one tag with the count 1 serves as
    // that array.
    status = UF_MODL_ask_references_of_features(&feature, 1, &tags, &names, &n);
    if (status != 0) {
      report_uf_error("Failure to ask references_of_features", status);
      // With n at 0 the loops over the references do nothing after a failure. The status is kept
      // so that a reader can tell a failed call from a feature without references.
      n = 0;
    }
  }
  ~References() {
    if (names) UF_free_string_array(n, names);
    UF_free(tags);
  }
  References(const References&) = delete;
  References& operator=(const References&) = delete;
  // Counts the references whose parent text falls in the class. read_faces_of_class uses the
  // number as its upper bound, as it asks for the references by their rank within the class.
  int of_class(int ref_class) const {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (parse_feature_parent_string(names[i]) == ref_class) ++k;
    return k;
  }
};

// The feature suppressed while its references are read, then brought back.
class Roll_back {
 public:
  // list_ has its null from the member initializer before this body runs, so forward() finds
  // either the list that the suppression filled in or null.
  Roll_back(FEAT_STRUC* feat, int pos) : feat_(feat), pos_(pos) { suppress_current_feature(feat_, pos_, &list_); }
  ~Roll_back() { forward(); }
  Roll_back(const Roll_back&) = delete;
  Roll_back& operator=(const Roll_back&) = delete;
  void forward() {
    // A null list means that nothing was suppressed or that the feature was already brought
    // forward. That makes an explicit call followed by the destructor harmless.
    if (!list_) return;
    if (feat_[pos_].suppressed == 1) {
      if (nx_read_debug()) log_debug("\n\n<FEAT> -  Unsuppressing previously suppressed features \n");
      const int s = UF_MODL_unsuppress_feature(list_);
      if (s == 0) {
        // The flag is cleared only after NX succeeded. On failure the record goes on saying that
        // the feature is suppressed.
        feat_[pos_].suppressed = 0;
      } else {
        report_uf_error("Failure to unsuppress feature ", s);
        log_debug("<FEAT> - ERROR - failure unsuppressing feature %d\n", pos_);
      }
    }
    // The list is given back whether or not the feature could be unsuppressed, so there is no
    // second attempt.
    UF_MODL_delete_list(&list_);
    list_ = nullptr;
  }

 private:
  FEAT_STRUC* feat_;
  int pos_;
  uf_list_p_t list_ = nullptr;
};

int entity_type_at(const GCO_block_struct* block, int id) {
  // Callers may pass any id, including the -1 of a failed read: ids outside the block and half
  // filled slots give 0. Both header and entity are needed, so a slot counts only once it is
  // complete.
  if (id < 0 || id >= block->n_alloc) return 0;
  const HEntity_definition& slot = block->gco_data[id];
  return slot.header && slot.entity ? slot.header->entity_type : 0;
}

// The faces (or datum planes) a feature acts on: gco ids and role codes
// (1 a plane, 0 a face).
struct Face_refs {
  // The two lists run in parallel and always grow together, since info_with_faces passes them on
  // with a single count.
  std::vector<int> ids;
  std::vector<int> roles;
};

// Every reference of the class read once, in order; a face read as gco id
// -1 or 0 is left out.
void read_faces_of_class(References& refs, int ref_class, GCO_block_struct* block, int* next_id, int capacity,
                         Face_refs& out) {
  // The rank starts at 1, so three references of the class are read as 1, 2 and 3. The count is
  // taken once before the loop, as the references do not change while the faces are read.
  const int wanted = refs.of_class(ref_class);
  for (int which = 1; which <= wanted; ++which) {
    int count = 0, id = 0, found = 0;
    // The call gets next_id and the block by pointer, so the faces it reads can take up ids before
    // the primitive gets its own.
    read_ref_face_ps(block, next_id, capacity, refs.n, refs.names, refs.tags, ref_class, which, &count, &id, &found);
    if (!found || id == -1 || id == 0) continue;
    out.ids.push_back(id);
    // The role comes from the entity in the block, so it can only be asked after the read has put
    // the face or plane there.
    out.roles.push_back(entity_type_at(block, id) == GCO_PLANE ? 1 : 0);
  }
}

void list_references(const References& refs) {
  if (!nx_read_debug()) return;
  for (int k = 0; k < refs.n; ++k) log_debug("<FEAT> - ref_parents[%d] = %d\n", k, static_cast<int>(refs.tags[k]));
}

// Puts the primitive into the slot at *next_id (the block grown when
// full), the feature's record taking the id on the feature route: 0, or
// -1 when the slot cannot be made (the primitive is the caller's then).
int place_primitive(int prim_type, void* primitive, tag_t tag, int layer, FEAT_STRUC* feat, int pos, int count,
                    GCO_block_struct* block, int* next_id) {
  if (!primitive) return -1;
  // The request covers the gap up to the id and 16 more slots. With 100 slots and next id 100 it
  // asks for 16, and with next id 105 for 21. The following test makes sure that the slot really
  // exists before it is used.
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  if (*next_id >= block->n_alloc) return -1;
  PRIMSOL* psol = create_psol(GCO_PSOL_MODE, prim_type);
  if (!psol) return -1;
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'g');
  if (!header) {
    // The primitive has not been attached yet, so this releases only the empty solid. The caller
    // still owns the primitive and frees it when it sees -1.
    free_psol(&psol);
    return -1;
  }
  // From here on nothing can fail, so the feature's record never gets the id of a slot that was
  // not filled. The id must be noted before *next_id moves on.
  if (on_route(feat, pos, count)) feat[pos].gco_id = *next_id;
  psol->primitive = primitive;
  // The reference is taken after the block has grown, since growing could move gco_data.
  HEntity_definition& slot = block->gco_data[*next_id];
  slot.entity = psol;
  slot.header = header;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = static_cast<int>(tag);
  ++*next_id;
  // num_ents is only ever raised, so a block that already counts further entities keeps its
  // number.
  if (block->num_ents < *next_id) block->num_ents = *next_id;
  return 0;
}

// Feature information holding a face reference list.
FEATURE_INFO* info_with_faces(const Face_refs& faces) {
  const int n = static_cast<int>(faces.ids.size());
  // Without faces the information carries no reference list. This is the same call that the scale
  // and mirror readers use.
  if (n == 0) return create_feature_info(-1);
  const double zero[3] = {0, 0, 0};
  return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, n, faces.ids.data(), faces.roles.data(), zero, zero, zero);
}

// Whether the object is a plane or a datum plane (a datum plane feature
// counts as its plane).
bool is_plane_object(tag_t object) {
  int type = 0, subtype = 0;
  // A failing type query counts as not being a plane, so the reference is skipped and the loop
  // over the others goes on.
  if (int s = UF_OBJ_ask_type_and_subtype(object, &type, &subtype)) {
    report_uf_error("Failure from UF_OBJ_ask_type_and_subtype", s);
    return false;
  }
  if (nx_read_debug()) log_debug("<FEAT> - Tag %d is type %d, %d\n", static_cast<int>(object), type, subtype);
  if (type == UF_plane_type || type == UF_datum_plane_type) return true;
  if (type != UF_feature_type) return false;
  // A reference may name the feature that made the datum plane and not the plane itself, so the
  // feature's type text decides in that case.
  return feature_type(object) == "DATUM_PLANE";
}

// The coordinates of a point object into p: true when it is a point.
bool point_of(tag_t object, double p[3]) {
  int type = 0, subtype = 0;
  if (int s = UF_OBJ_ask_type_and_subtype(object, &type, &subtype)) {
    report_uf_error("Failure from UF_OBJ_ask_type_and_subtype", s);
    return false;
  }
  // For an object that is not a point p stays untouched, and the scale reader keeps the centre it
  // had found before.
  if (type != UF_point_type) return false;
  if (nx_read_debug()) log_debug("<FEAT> - Tag %d is type %d, %d\n", static_cast<int>(object), type, subtype);
  if (int s = UF_CURVE_ask_point_data(object, p)) {
    report_uf_error("Failure from UF_CURVE_ask_point_data", s);
    return false;
  }
  if (nx_read_debug()) log_debug("<FEAT> - Pt (tag %d) - xyz (%f %f %f)\n", static_cast<int>(object), p[0], p[1], p[2]);
  return true;
}

// The PLANE of a mirror's plane object: a slot below *next_id that holds
// it already (marked as a reference), else a new one at *next_id.  Its id,
// or -1 when it cannot be read.
int mirror_plane_id(tag_t plane, int layer, GCO_block_struct* block, int* next_id) {
  // The slots are searched by type and tag together, as another kind of entity could carry the
  // same he_id. If a plane with tag 812 was stored at id 7 by an earlier mirror, a second mirror
  // in it gets 7 back and *next_id does not move.
  for (int k = 0; k < *next_id && k < block->n_alloc; ++k)
    if (entity_type_at(block, k) == GCO_PLANE && block->gco_data[k].he_id == static_cast<int>(plane)) {
      if (nx_read_debug()) log_debug("<FEAT> -     plane_id (%d) already read (gco id = %d)\n", static_cast<int>(plane), k);
      block->gco_data[k].header->usage = 'g';
      return k;
    }
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  HEntity_definition& slot = block->gco_data[*next_id];
  // The plane is read straight into the slot at *next_id. The id is not used up until the header
  // exists as well, so a failure leaves *next_id where it was.
  if (read_datum_plane_record(plane, &slot) != 0) {
    log_debug("<FEAT> - ERROR - reading mirror plane entity (plane - ug tag %d)\n", static_cast<int>(plane));
    return -1;
  }
  UF_OBJ_disp_props_t props{};
  // A plane whose display properties cannot be asked is treated as not blanked.
  const bool blanked = UF_OBJ_ask_display_properties(plane, &props) == 0 && props.blank_status == UF_OBJ_BLANKED;
  slot.header = create_entity_header(600, GCO_PLANE, layer, 'm', 'y', blanked ? 'n' : 'y', 'g');
  if (!slot.header) {
    free_gco_entity(block->gco_data, *next_id);
    // The slot already held the plane, so it is emptied again. A later read at the same id then
    // starts from a blank slot.
    slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    return -1;
  }
  slot.relations = nullptr;
  slot.attributes = nullptr;
  // The plane keeps its tag, so that a later mirror in it finds it.
  slot.he_id = static_cast<int>(plane);
  const int id = (*next_id)++;
  if (block->num_ents < *next_id) block->num_ents = *next_id;
  return id;
}

}  // namespace

// Asks NX twice: the hollow data serves the listing and the messages about unsupported faces, and
// a failure there is only logged. The thickness itself comes from the hollow parameters, and
// without them the reader gives up. The pierced faces are read on the feature route only.
int rd_hollow_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity) {
  const bool route = on_route(feat, pos, count);
  {
    int type = 0, n_pierced = 0, n_boundary = 0, n_offset = 0;
    double tolerance = 0;
    char* thickness = nullptr;
    tag_t *pierced = nullptr, *boundary = nullptr, *offset = nullptr;
    char** offset_thickness = nullptr;
    const int s = UF_MODL_ask_hollow_data(tag, &type, &tolerance, &thickness, &n_pierced, &pierced, &n_boundary,
                                          &boundary, &n_offset, &offset, &offset_thickness);
    if (s != 0) {
      report_uf_error("UF_MODL_ask_hollow_data", s);
    } else {
      if (nx_read_debug()) {
        log_debug("<FEAT> -   Hollow Data\n");
        log_debug("<FEAT> -   tol = %f, thickness = '%s'\n", tolerance, text_or_empty(thickness));
        log_debug("<FEAT> -   No. pierced faces = %d\n", n_pierced);
        log_debug("<FEAT> -   No. boundary faces = %d\n", n_boundary);
        log_debug("<FEAT> -   No. offset faces = %d\n", n_offset);
        for (int k = 0; k < n_offset && offset_thickness; ++k)
          log_debug("<FEAT> - offset thickness face %d = %s\n", k, text_or_empty(offset_thickness[k]));
      }
      // The hollow is still made, from its single thickness and pierced faces. The run is marked
      // so that the ignored boundary or offset faces show up in its status. When both kinds are
      // present only the boundary message is written.
      if ((n_boundary > 0 || n_offset > 0) && !face_feature_mode) {
        run_status = 1;
        log_error(n_boundary > 0 ? "ERROR : HOLLOW boundary faces not yet supported\n"
                                 : "ERROR : HOLLOW offset faces not yet supported\n");
        log_error("ERROR : feature '%s' not fully processed\n", route ? feat[pos].fname : "");
      }
    }
    // The texts of the offset faces need their count to be released, so this list goes through the
    // string array call and the plain lists through UF_free.
    if (offset_thickness) UF_free_string_array(n_offset, offset_thickness);
    UF_free(thickness);
    UF_free(pierced);
    UF_free(boundary);
    UF_free(offset);
  }
  char* text = nullptr;
  if (UF_MODL_ask_hollow_parms(tag, 1, &text) != 0) {
    log_debug("<FEAT> - Error obtaining HOLLOW parameters for entity %d\n", static_cast<int>(tag));
    UF_free(text);
    return give_up(feat, pos, count);
  }
  if (nx_read_debug()) log_debug("<FEAT> -   Hollow Thickness = %s\n", text_or_empty(text));
  const double t = eval_feature_expression(text);
  // The shell record takes the thickness with its sign reversed: 2.5 in NX becomes -2.5. The text
  // is multiplied by -1 alongside, so that the expression and the number agree.
  const double thick1 = -t;
  char* thick1_text = multiply_expression(text, t, -1.0);
  UF_free(text);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   thick1 = %f\n", thick1);
    log_debug("<FEAT> -   cthick1 = %s\n", text_or_empty(thick1_text));
  }
  Face_refs faces;
  if (route) {
    // The feature is suppressed before its references are read, because the pierced faces exist as
    // whole faces only in the state before the hollow.
    Roll_back back(feat, pos);
    References refs(tag);
    list_references(refs);
    read_faces_of_class(refs, pierced_face, block, next_id, capacity, faces);
    if (nx_read_debug()) log_debug("<FEAT> -   num_pierced_faces = %d\n", static_cast<int>(faces.ids.size()));
    // Brings the feature back before the rest of the work; the destructor then finds nothing left
    // to do.
    back.forward();
    if (nx_read_debug())
      for (int id : faces.ids) log_debug("<FEAT> -   parent_face_id (gco id) = %d\n", id);
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating hollow prim at gco id %d\n", *next_id);
  FEATURE_INFO* info = info_with_faces(faces);
  PSHLL* record = info ? create_pshll(GCO_PSOL_MODE, info, thick1, thick1_text, 0.0, "0.0", 0, nullptr) : nullptr;
  // The information and the thickness text are released whether or not the record was made, so
  // only the record needs an owner from here on.
  free_feature_info(&info);
  gco_free(thick1_text);
  // A null record is refused by place_primitive too, so one failure path covers a failed creation
  // and a missing slot.
  if (place_primitive(PSOL_SHELL, record, tag, layer, feat, pos, count, block, next_id) != 0) {
    free_pshll(&record);
    return -1;
  }
  return 0;
}

int rd_scale_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id, int capacity) {
  (void)capacity;
  const bool route = on_route(feat, pos, count);
  int type = -1;
  tag_t point = NULL_TAG, direction = NULL_TAG, csys = NULL_TAG;
  char* factors[3] = {nullptr, nullptr, nullptr};
  // Releases the three factor texts at every return. They have to live to the end of the reader,
  // because factors[0] may still be the text given to the record.
  struct Release {
    char** t;
    ~Release() {
      for (int k = 0; k < 3; ++k) UF_free(t[k]);
    }
  } release{factors};
  if (UF_MODL_ask_scale(tag, &type, &point, &direction, &csys, factors) != 0) {
    log_debug("<FEAT> - Error obtaining SCALE parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  // Only the uniform scale goes on from here. The other types are listed and then given up before
  // anything enters the block.
  if (type == 0) {
    if (nx_read_debug()) {
      log_debug("<FEAT> -   Scale = %d (UNIFORM)\n", type);
      log_debug("<FEAT> -   factor[0] = '%s'\n", text_or_empty(factors[0]));
      log_debug("<FEAT> - so_point = %d\n", static_cast<int>(point));
      log_debug("<FEAT> - so_dir = %d\n", static_cast<int>(direction));
      log_debug("<FEAT> - so_csys = %d\n", static_cast<int>(csys));
      // The number of factors a uniform scale has.
      log_debug("<FEAT> - factor = %d\n", 1);
    }
  } else {
    if (type == 1 || type == 2) {
      if (nx_read_debug()) {
        log_debug(type == 1 ? "<FEAT> -   Scale = %d (AXISYMMETRIC)\n" : "<FEAT> -   Scale = %d (GENERAL)\n", type);
        log_debug("<FEAT> -   factor[0] = '%s'\n", text_or_empty(factors[0]));
        log_debug("<FEAT> -   factor[1] = '%s'\n", text_or_empty(factors[1]));
        if (type == 2) log_debug("<FEAT> -   factor[2] = '%s'\n", text_or_empty(factors[2]));
      }
    } else {
      log_debug("<FEAT> -   Scale = %d (UNKNOWN)\n", type);
    }
    log_debug("<FEAT> - Error - Unsupported scale type\n");
    return give_up(feat, pos, count);
  }
  // The number always comes from the scale's own factor text. The expression asked for below
  // supplies only the text that goes with it.
  const double s = eval_feature_expression(factors[0]);
  // The factor's text: the feature's first expression, else the number.
  char* factor_text = nullptr;
  {
    int n = 0;
    tag_t* exps = nullptr;
    UF_MODL_ask_exps_of_feature(tag, &n, &exps);
    if (nx_read_debug()) log_debug("<FEAT> -   num_exps = %d\n", n);
    if (n >= 1 && exps) {
      char* string = nullptr;
      double value = 0;
      int st = UF_MODL_ask_exp_tag_string(exps[0], &string);
      if (st) report_uf_error("Failure to ask expression 0 string", st);
      const int sv = UF_MODL_ask_exp_tag_value(exps[0], &value);
      if (sv) report_uf_error("Failure to ask expression 0 value", sv);
      if (st == 0 && sv == 0) {
        // A difference is reported but does not change the result: with s = 2 and an expression
        // value of 2.00002 the gap of 0.00002 exceeds 0.00001 and is logged, and the scale still
        // uses 2.
        if (std::fabs(value - s) > 1e-5)
          log_error("<ERROR> -     exp[0] (x scale) string = %s value = %f != %f \n", text_or_empty(string), value, s);
        else if (nx_read_debug())
          log_debug("<FEAT> -     exp[0] (x scale) string = %s value = %f\n", text_or_empty(string), s);
      }
      // The string passes to factor_text, which is released once after the record is made. In the
      // other branch it is released at once, so it has exactly one owner either way.
      if (st == 0 && string) {
        factor_text = string;
      } else {
        UF_free(string);
      }
    } else {
      char number[64];
      std::snprintf(number, sizeof number, "%g", s);
      int error = 0;
      // Allocated by NX like the expression string, so that the one UF_free further down fits both
      // origins of factor_text.
      factor_text = static_cast<char*>(UF_allocate_memory(static_cast<unsigned>(std::strlen(number) + 1), &error));
      if (factor_text) std::memcpy(factor_text, number, std::strlen(number) + 1);
      if (nx_read_debug()) log_debug("<FEAT> -     NO exp[0] (x scale) ASSUME string = %s value = %f\n", number, s);
    }
    UF_free(exps);
  }
  // Three unit axes followed by an offset of zero: without a centre the scale is about the origin.
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  auto scale_about = [&](const double p[3]) {
    // The offset keeps the centre in place under s * x + offset. With s = 2 and a centre at x = 10
    // it is (1 - 2) * 10 = -10, and 2 * 10 - 10 is 10 again. The values are assigned and not
    // added, so a second centre replaces the first.
    for (int k = 0; k < 3; ++k) matrix[9 + k] = (1 - s) * p[k];
  };
  double p[3] = {0, 0, 0};
  if (point != NULL_TAG && point_of(point, p)) scale_about(p);
  if (route) {
    Roll_back back(feat, pos);
    References refs(tag);
    list_references(refs);
    // A smart point among the references overrides the point from the scale data, and the last
    // readable one wins. They are looked up on the feature route only, while the feature is rolled
    // back.
    for (int k = 0; k < refs.n; ++k)
      if (parse_feature_parent_string(refs.names[k]) == smart_point && point_of(refs.tags[k], p)) scale_about(p);
    back.forward();
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating transform (scale) prim at gco id %d\n", *next_id);
  char count_text[16];
  std::snprintf(count_text, sizeof count_text, "%d", 1);
  FEATURE_INFO* info = create_feature_info(-1);
  // When neither the expression nor the allocation gave a text, the factor's own text stands in.
  PTRANSF* record =
      info ? create_ptransf(GCO_PSOL_MODE, info, 3, 1, count_text, s, factor_text ? factor_text : factors[0], matrix)
           : nullptr;
  free_feature_info(&info);
  UF_free(factor_text);
  if (place_primitive(PSOL_TRANSFORM, record, tag, layer, feat, pos, count, block, next_id) != 0) {
    free_ptransf(&record);
    return -1;
  }
  return 0;
}

int rd_mirror_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity) {
  (void)capacity;
  const bool route = on_route(feat, pos, count);
  // The references are asked before the feature is suppressed, unlike in the other readers, since
  // they are this reader's only parameters and their failure ends it before any roll-back.
  References refs(tag);
  if (refs.status != 0) {
    log_debug("<FEAT> - Error obtaining MIRROR parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  int plane_id = 0;
  {
    // Held by pointer because the roll-back is wanted on the feature route only. The end of the
    // block brings the feature forward, before the plane is tested and a possible giving up.
    std::unique_ptr<Roll_back> back;
    if (route) back = std::make_unique<Roll_back>(feat, pos);
    for (int k = 0; k < refs.n; ++k) {
      if (nx_read_debug())
        log_debug("<FEAT> - ref_parents[%d] = %d, name '%s\n", k, static_cast<int>(refs.tags[k]),
                  text_or_empty(refs.names[k]));
      // Both tests are needed: the parent text must name a mirror plane and the object must really
      // be one. There is no early exit, so the last matching reference decides the plane.
      if (parse_feature_parent_string(refs.names[k]) != mirror_plane || !is_plane_object(refs.tags[k])) continue;
      plane_id = mirror_plane_id(refs.tags[k], layer, block, next_id);
    }
  }
  // plane_id starts at 0 and becomes -1 when the plane could not be read, so this covers a missing
  // plane and a failed one.
  if (plane_id <= 0 || entity_type_at(block, plane_id) != GCO_PLANE) {
    // Without its plane the mirror cannot be placed: nothing is made.
    log_debug("<FEAT> - Error - no mirror plane for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating transform (mirror) prim at gco id %d\n", *next_id);
  // The pointer is taken after the last read that could grow the block, and its values are copied
  // into the matrix before place_primitive may grow it again.
  const auto* plane = static_cast<const PLANE*>(block->gco_data[plane_id].entity);
  double matrix[12] = {0};
  // The mirror's matrix describes its plane: the origin goes into 0 to 2, the two in-plane
  // directions into 3 to 5 and 6 to 8, and the last three values stay 0. A scale fills the same
  // array differently, with its offset in 9 to 11.
  for (int k = 0; k < 3; ++k) {
    matrix[k] = plane->org[k];
    matrix[3 + k] = plane->uvec[k];
    matrix[6 + k] = plane->vvec[k];
  }
  char count_text[16], scale_text[32];
  std::snprintf(count_text, sizeof count_text, "%d", 1);
  std::snprintf(scale_text, sizeof scale_text, "%f", 1.0);
  FEATURE_INFO* info = create_feature_info(-1);
  PTRANSF* record = info ? create_ptransf(GCO_PSOL_MODE, info, 4, 1, count_text, 1.0, scale_text, matrix) : nullptr;
  free_feature_info(&info);
  if (place_primitive(PSOL_TRANSFORM, record, tag, layer, feat, pos, count, block, next_id) != 0) {
    free_ptransf(&record);
    return -1;
  }
  if (route) {
    tag_t child = NULL_TAG;
    // Done only once the mirror is in the block. The child feature is part of the same operation,
    // so its record is marked to be passed over; otherwise it would be processed again on its own.
    // The search starts at this feature's position, and a child that is not in the list changes
    // nothing.
    if (ask_meta_child(tag, &child) == 0 && child != NULL_TAG)
      for (int k = pos; k < count; ++k)
        if (feat[k].ug_tag == child) {
          feat[k].ftype_id = FEAT_NOPROCESS;
          if (nx_read_debug()) log_debug("<FEAT> - Feature '%s' is incoroprated into MIRROR operation\n", feat[k].fname);
          break;
        }
  }
  return 0;
}

int rd_offset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int* next_id, int capacity) {
  const bool route = on_route(feat, pos, count);
  char* text = nullptr;
  if (UF_MODL_ask_offset_parms(tag, 1, &text) != 0) {
    log_debug("<FEAT> - Error obtaining OFFSET parameters for entity %d\n", static_cast<int>(tag));
    UF_free(text);
    return give_up(feat, pos, count);
  }
  const double distance = eval_feature_expression(text);
  if (nx_read_debug()) log_debug("<FEAT> -   Offset = %s Value %f\n", text_or_empty(text), distance);
  Face_refs faces;
  if (!route) {
    // Without the feature's records no references are read. One entry of -1 for both id and role
    // takes the place of the face, which also keeps the empty test below from giving up.
    faces.ids.push_back(-1);
    faces.roles.push_back(-1);
  } else {
    Roll_back back(feat, pos);
    References refs(tag);
    list_references(refs);
    read_faces_of_class(refs, face_reference, block, next_id, capacity, faces);
    if (nx_read_debug()) log_debug("<FEAT> -   num_parent_faces = %d\n", static_cast<int>(faces.ids.size()));
    back.forward();
  }
  // On the route an offset without a readable face cannot be made. The text is still owned here
  // and has to be released before leaving.
  if (faces.ids.empty()) {
    log_debug("\n");
    log_debug("<FEAT> - Error - unable to get face details for offset\n");
    UF_free(text);
    return give_up(feat, pos, count);
  }
  const std::size_t n = faces.ids.size();
  // NX gives one distance for the whole feature, while the record takes one per face: a distance
  // of 3 and two faces give 3 and 3.
  const std::vector<double> offsets(n, distance);
  // One copy of the distance text per face.
  std::vector<std::string> copies(n, text_or_empty(text));
  // These pointers look into the strings of copies, so copies must not change or go away until the
  // record has been made.
  std::vector<const char*> texts;
  for (const std::string& c : copies) texts.push_back(c.c_str());
  if (route && nx_read_debug())
    for (int id : faces.ids) log_debug("<FEAT> -   parent_face_id (gco id) = %d\n", id);
  if (nx_read_debug()) log_debug("<FEAT> -    creating offset (thick) prim at gco id %d\n", *next_id);
  FEATURE_INFO* info = info_with_faces(faces);
  PTHCK* record = info ? create_pthck(GCO_PSOL_MODE, info, offsets.data(), texts.data()) : nullptr;
  free_feature_info(&info);
  // The faces' texts are separate copies, so the NX text is no longer needed by anything that
  // follows.
  UF_free(text);
  if (place_primitive(PSOL_THICKNESS, record, tag, layer, feat, pos, count, block, next_id) != 0) {
    free_pthck(&record);
    return -1;
  }
  return 0;
}
