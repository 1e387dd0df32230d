// Trimmed sheets and patches: their tools read into the block and the
// split or sew side chosen.
#include "nx/read/features/trim_readers.h"

#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/primitives/geometric_utilities.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/geometry/body_via_ps.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {


// An id out of range, an empty slot and a slot lacking header or record all give 0, so callers can
// pass -1 or an unchecked id and compare the result with a type.
int type_at(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->n_alloc) return 0;
  const HEntity_definition& s = block->gco_data[id];
  return s.header && s.entity ? s.header->entity_type : 0;
}

// The records are untyped pointers, so the type in the header is what justifies the cast. A
// mismatch gives null, which callers have to test.
template <typename T>
T* record_at(const GCO_block_struct* block, int id, int type) {
  return type_at(block, id) == type ? static_cast<T*>(block->gco_data[id].entity) : nullptr;
}

// A null feat or a position outside the count is skipped silently, which lets the readers run
// without a feature table.
void set_record_id(FEAT_STRUC* feat, int pos, int count, int id) {
  if (feat && pos >= 0 && pos < count) feat[pos].gco_id = id;
}

// The solid-preparation option as the reader found it, put back however
// the reader ends.
struct Saved_prep_option {
  // The value is captured at construction, so the object has to be declared before prepsol is set
  // to 0. The destructor then covers the early error returns too.
  int value = run_settings.nx_reader.prepsol;
  ~Saved_prep_option() { run_settings.nx_reader.prepsol = value; }
};

// An NX list deleted at the end unless handed back first.
struct Face_list {
  // One list at a time is owned here. A new list must not be fetched into the member while an old
  // one is held, or the old one could no longer be deleted.
  uf_list_p_t list = nullptr;
  ~Face_list() { release(); }
  // Without a list the result is 0, the same as a successful deletion.
  int release() { return list ? UF_MODL_delete_list(&list) : 0; }
  // A missing list counts as 0 faces, so after a failed face query the loops over the faces do
  // nothing.
  int count() const {
    int n = 0;
    if (list) UF_MODL_ask_list_count(list, &n);
    return n;
  }
  // Positions count from 0, and NULL_TAG remains if the query does not fill the tag.
  tag_t at(int k) const {
    tag_t t = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &t);
    return t;
  }
};

// The face's data, on the debug channel in the reader's two forms (lead
// "-" or "- ", the face data of the trimming faces or of the trim's own):
// 0 with *norm_dir, or the query's status (reported).
int face_data(tag_t face, bool own_faces, int* norm_dir) {
  int type = 0;
  double point[3] = {0, 0, 0}, dir[3] = {0, 0, 0}, box[6] = {0, 0, 0, 0, 0, 0}, radius = 0, rad_data = 0;
  // The query fills all its outputs at once. Apart from norm_dir they serve the debug lines alone.
  if (int s = UF_MODL_ask_face_data(face, &type, point, dir, box, &radius, &rad_data, norm_dir)) {
    report_uf_error("calling UF_MODL_ask_face_data", s);
    return s;
  }
  if (nx_read_debug()) {
    const char* lead = own_faces ? "<FEAT> -  " : "<FEAT> - ";
    log_debug("%sFace type : %d norm_dir : %d radius : %g rad_data %g\n", lead, type, *norm_dir, radius, rad_data);
    log_debug("%sFace box minimum : %f : %f : %f\n", lead, box[0], box[1], box[2]);
    log_debug("%sFace box maximum : %f : %f : %f\n", lead, box[3], box[4], box[5]);
    log_debug("%sPoint     : %f : %f : %f \n", lead, point[0], point[1], point[2]);
    log_debug("%sDirection : %f : %f : %f \n", lead, dir[0], dir[1], dir[2]);
  }
  return 0;
}

// The kernel's length factor for a face read in the part's units.
void set_kernel_length_factor() {
  // The factor is part units per metre, the kernel's unit: 1000 / 1 = 1000 in a millimetre part,
  // 1000 / 25.4 = 39.37 in an inch part. Units of zero or less are treated as millimetres.
  const double mm_per_unit = nx_read_state.part_units;
  run_settings.scale = mm_per_unit > 0 ? 1000.0 / mm_per_unit : 1000.0;
}

}  // namespace

// The work has three stages: find what trims the sheet, read its faces into the block, then
// describe them as one PLANE or as an OPENSOL. The code and the feature's gco id are written in
// the last stage, so a sheet that yields neither leaves the preset code in place.
int rd_trim_sheet_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int colour, int* code) {
  (void)colour;
  // The trim objects as they are with the trim rolled back.
  int n_objects = 0;
  std::vector<tag_t> objects;
  std::vector<int> object_types;
  if (feat) {
    uf_list_p_t rolled_back = nullptr;
    // The trim must be rolled back before its objects are collected and restored straight after. A
    // null rolled_back means there is nothing to restore.
    suppress_current_feature(feat, pos, &rolled_back);
    collect_trim_objects(tag, pos, feat, count, &n_objects, objects, object_types);
    if (rolled_back) unsuppress_up_to_feature(feat, pos, rolled_back);
  }

  tag_t trimming = tag, trimming_body = NULL_TAG;
  int features_found = 0;
  for (int k = 0; k < n_objects; ++k)
    if (object_types[static_cast<std::size_t>(k)] == UF_feature_type) {
      // Should several features be among the objects, trimming ends on the last of them, but the
      // count then rejects it.
      ++features_found;
      trimming = objects[static_cast<std::size_t>(k)];
    }
  // Exactly one feature can serve as the tool. With none or with two or more, the trimmed sheet's
  // own faces stand in, and own_faces steers the rest of the function.
  if (features_found != 1) trimming = tag;
  const bool own_faces = trimming == tag;
  // If this gives no body, trimming_body stays NULL_TAG and the OPENSOL later takes its source id
  // from the first face.
  if (!own_faces) UF_MODL_ask_feat_body(trimming, &trimming_body);

  const Saved_prep_option saved;
  Face_list faces;
  if (own_faces) {
    // A failure is reported but does not end the reader; the list stays empty and no face is read.
    if (int s = UF_MODL_ask_feat_faces(tag, &faces.list)) report_uf_error("calling UF_MODL_ask_feat_faces", s);
    if (nx_read_debug()) log_debug("<FEAT> : Using trimmed sheet face(s) as trimming object\n");
  } else {
    tag_t body = NULL_TAG;
    if (int s = UF_MODL_ask_feat_body(trimming, &body)) {
      report_uf_error("calling UF_MODL_ask_feat_body", s);
    } else {
      int body_type = 0;
      UF_MODL_ask_body_type(body, &body_type);
      if (nx_read_debug()) log_debug("<FEAT> : Trimming body %d is type %d\n", static_cast<int>(body), body_type);
      if (int s2 = UF_MODL_ask_body_faces(body, &faces.list)) report_uf_error("calling UF_MODL_ask_body_faces", s2);
      if (nx_read_debug())
        log_debug("<FEAT> : Using SHEET_BODY feature (%d) body_id (%d) as trimming object\n",
                  static_cast<int>(trimming), static_cast<int>(body));
    }
  }
  const int n_faces = faces.count();
  if (nx_read_debug())
    log_debug("<FEAT> : No of faces for TRIM_SHT feature %d = %d\n", static_cast<int>(trimming), n_faces);

  // This is the first slot filled by this call. The faces are read from here on, and the plane
  // branch below walks from here to *next_id.
  const int base = *next_id;
  std::vector<int> face_ids;
  int planes = 0, trimming_norm_dir = 0;
  for (int k = 0; k < n_faces; ++k) {
    const tag_t face = faces.at(k);
    int ps = 0;
    // rd_face works on kernel tags, not NX tags, so each face is translated first. Without a
    // kernel tag the reader stops before writing an id or a code.
    if (int s = UF_PS_ask_ps_tag_of_object(face, &ps)) {
      report_uf_error("calling UF_PS_ask_ps_tag_of_object", s);
      return -2;
    }
    if (nx_read_debug()) log_debug("<FEAT> : Face %d tag = %d PS tag %d\n", k, static_cast<int>(face), ps);
    // Both settings are global and are made before each face: the scale turns kernel lengths into
    // part units and prepsol is off for the read. The scale is not put back afterwards, while
    // prepsol is restored by saved.
    set_kernel_length_factor();
    run_settings.nx_reader.prepsol = 0;
    int face_id = 0, kind = 0;
    if (int s = rd_face(ps, block, next_id, base, &face_id, &kind)) {
      log_error("ERROR : %d reading face via PS (ps tag = %d)\n", s, ps);
      return -2;
    }
    if (block->num_ents < *next_id) block->num_ents = *next_id;
    face_ids.push_back(face_id);
    // Planes are counted so that the comparison below runs when all the faces read are planar.
    if (kind == KERNEL_SURFACE_PLANE) ++planes;
    if (nx_read_debug()) {
      const FACE* f = record_at<FACE>(block, face_id, GCO_FACE);
      log_debug("<FEAT> : Face (gco id %d) Surface (gco id %d) Type %d\n", face_id, f ? f->surfid : 0, kind);
    }
    int norm_dir = 0;
    // The last face whose data can be read decides the direction that is compared with the trim's
    // own faces later.
    if (face_data(face, false, &norm_dir) == 0 && !own_faces) trimming_norm_dir = norm_dir;
  }

  // Faces all on one plane trim as that plane.
  const int n_read = static_cast<int>(face_ids.size());
  // A single planar face does not enter here: it becomes an OPENSOL unless the trim object itself
  // was a plane.
  if (n_read > 1 && planes == n_read) {
    bool one_plane = true;
    // Neighbours are compared, 0 with 1, then 1 with 2, and the first mismatch ends the walk.
    for (int k = 0; k + 1 < n_read && one_plane; ++k) {
      const FACE* a = record_at<FACE>(block, face_ids[static_cast<std::size_t>(k)], GCO_FACE);
      const FACE* b = record_at<FACE>(block, face_ids[static_cast<std::size_t>(k) + 1], GCO_FACE);
      const PLANE* pa = a ? record_at<PLANE>(block, a->surfid, GCO_PLANE) : nullptr;
      const PLANE* pb = b ? record_at<PLANE>(block, b->surfid, GCO_PLANE) : nullptr;
      one_plane = same_axis_tol(pa, pb, 0.001) == 1;
    }
    if (one_plane) {
      // The object list is rewritten to one datum plane so that the next test takes the plane
      // branch. Both vectors are set, since that test reads object_types[0].
      n_objects = 1;
      objects.assign(1, trimming);
      object_types.assign(1, UF_datum_plane_type);
    } else if (nx_read_debug()) {
      log_debug("<FEAT> : Face planes differ - continue with opensolid processing\n");
    }
  }

  // The count is tested first because object_types may be empty, and [0] would then read outside
  // it.
  if (n_objects == 1 && (object_types[0] == UF_datum_plane_type || object_types[0] == UF_plane_type)) {
    // The id starts at -1, so a walk that finds no plane leaves no earlier id behind.
    set_record_id(feat, pos, count, -1);
    int plane = -1, last_face_dirn = 0;
    // The first PLANE from base on becomes the tool and keeps its source id. The other slots,
    // further planes included, lose theirs, so a search by he_id no longer finds them; the records
    // themselves stay. With faces on planes at slots 50 and 56, slot 50 is the tool and 56 gets
    // -1.
    for (int k = base; k < *next_id && k < block->n_alloc; ++k) {
      const int type = type_at(block, k);
      if (type == GCO_PLANE && plane < 0) {
        plane = k;
        set_record_id(feat, pos, count, k);
        if (nx_read_debug()) log_debug("<fEAT> : Trim object is plane at gco id %d\n", k);
        continue;
      }
      // The last FACE in the range sets the side: a dirn of -1 gives code 4, anything else code 5.
      if (type == GCO_FACE) last_face_dirn = static_cast<const FACE*>(block->gco_data[k].entity)->dirn;
      block->gco_data[k].he_id = -1;
    }
    // Without a face read, the side kept is that of a face along its
    // surface.
    *code = last_face_dirn == -1 ? 4 : 5;
  } else if (n_read > 0) {
    // The faces can have used up the block, so room for the sheet's own slot is checked again.
    if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -2;
    BREPSOL* sheet = create_bsolid(CREATE_BSOLID_FULL, 1, 1, &n_read, face_ids.data());
    if (!sheet) return -2;
    const int id = *next_id;
    HEntity_definition& slot = block->gco_data[id];
    slot.entity = sheet;
    slot.header = create_entity_header(600, GCO_OPENSOL, layer, 'm', 'y', 'n', 'g');
    // In the fallback face_ids[0] exists, because this branch needs at least one face read.
    slot.he_id = trimming_body != NULL_TAG ? static_cast<int>(trimming_body) : block->gco_data[face_ids[0]].he_id;
    // Each face points back to its sheet by gco id, so the id has to be fixed before *next_id
    // moves on.
    for (int f : face_ids)
      if (FACE* face = record_at<FACE>(block, f, GCO_FACE)) face->solid = id;
    set_record_id(feat, pos, count, id);
    if (nx_read_debug()) log_debug("<FEAT> : Trim object is opensol at gco id %d\n", id);
    // The slot is counted once it is filled.
    ++*next_id;
    if (block->num_ents < *next_id) block->num_ents = *next_id;
    if (own_faces) {
      *code = 5;
    } else {
      // The side kept: the trim's own faces against the trimming faces.
      faces.release();
      // The trimming faces' list was released just before, since this call overwrites the handle.
      if (int s = UF_MODL_ask_feat_faces(tag, &faces.list)) report_uf_error("calling UF_MODL_ask_feat_faces", s);
      const int n_own = faces.count();
      if (nx_read_debug()) {
        log_debug("<FEAT> : Checking face normals of TRIM_SHT feature %d to determine split dir\n",
                  static_cast<int>(tag));
        log_debug("<FEAT> :  No of faces for TRIM_SHT feature %d = %d\n", static_cast<int>(tag), n_own);
      }
      // As with the trimming faces, the last face that answers decides. If no face answers the
      // value stays 0.
      int own_norm_dir = 0;
      for (int k = 0; k < n_own; ++k) {
        int norm_dir = 0;
        if (face_data(faces.at(k), true, &norm_dir) == 0) own_norm_dir = norm_dir;
      }
      // Equal directions give 5 and different ones 4: trimming 1 against own 1 is code 5, trimming
      // 1 against own -1 is code 4.
      if (own_norm_dir == trimming_norm_dir) {
        *code = 5;
        if (nx_read_debug()) log_debug("<FEAT> - NEG split\n");
      } else {
        *code = 4;
        if (nx_read_debug()) log_debug("<FEAT> - POS split\n");
      }
    }
  }
  // The deletion is made explicitly here because its status is the function's result, which a
  // destructor could not return.
  return faces.release();
}

// The tool sheet is looked up by its NX tag first and read from the kernel if the block does not
// hold it, so a sheet already read is shared and not read twice.
int rd_patch_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id, int colour, int* code) {
  const Saved_prep_option saved;
  tag_t target = NULL_TAG, tool = NULL_TAG;
  int flag = 0;
  if (int s = UF_MODL_ask_patch_body_parms(tag, &target, &tool, &flag)) {
    report_uf_error("failure to ask patch body parms", s);
    return s;
  }
  // The number of slots is a parameter because the search runs again after the read, when *next_id
  // may be larger. Slots without header and record are passed over even if their he_id matches.
  auto first_with_tool_tag = [&](int used) {
    for (int k = 0; k < used && k < block->n_alloc; ++k)
      if (type_at(block, k) != 0 && block->gco_data[k].he_id == static_cast<int>(tool)) return k;
    return -1;
  };
  int found = first_with_tool_tag(*next_id);
  if (found >= 0) {
    set_record_id(feat, pos, count, found);
  } else {
    log_debug("<FEAT> : Processing sheet body %d) into gco\n", static_cast<int>(tool));
    run_settings.nx_reader.prepsol = 0;
    // The body is read with a copy of the count, so a failed read leaves *next_id as it was.
    int used = *next_id;
    if (int s = rd_body_via_ps(tool, layer, block, &used, nullptr, colour)) {
      log_error("ERROR : %d reading patch tool sheet %d via PS)\n", s, static_cast<int>(tool));
      return -2;
    }
    if (used > *next_id) *next_id = used;
    if (block->num_ents < *next_id) block->num_ents = *next_id;
    // This finds the lowest slot carrying the tool's tag. If none does, -1 goes into the feature
    // record and the function still returns 0.
    found = first_with_tool_tag(*next_id);
    set_record_id(feat, pos, count, found);
  }
  if (nx_read_debug())
    log_debug("<FEAT> : Patch tool sheet is opensol at gco id %d\n",
              feat && pos >= 0 && pos < count ? feat[pos].gco_id : found);
  *code = flag != 0 ? 19 : 18;
  return 0;
}
