// NX's form features as primitive solids placed on the faces they stand on.
#include "nx/read/features/form_readers.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_parms.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {


const char* shown(const char* t) { return t ? t : ""; }

// The texts of one feature's parameters, released through NX however the
// reader ends (the substitutes are NX memory too).
struct Texts {
  std::vector<char*> t;
  explicit Texts(std::size_t n) : t(n, nullptr) {}
  ~Texts() {
    for (char* p : t) UF_free(p);
  }
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  char*& operator[](std::size_t k) { return t[k]; }
};

// A text NX did not give becomes "0.0" (its value is then 0).
void zero_if_missing(char*& text) {
  if (text) return;
  int error = 0;
  text = static_cast<char*>(UF_allocate_memory(4, &error));
  if (text) std::memcpy(text, "0.0", 4);
}

// The references NX hands out for a feature.
struct Refs {
  int n = 0;
  tag_t* tags = nullptr;
  char** names = nullptr;
  Refs() = default;
  Refs(const Refs&) = delete;
  Refs& operator=(const Refs&) = delete;
  ~Refs() { release(); }
  void release() {
    if (names) UF_free_string_array(n, names);
    UF_free(tags);
    n = 0;
    tags = nullptr;
    names = nullptr;
  }
  void take(Refs& other) {
    release();
    std::swap(n, other.n);
    std::swap(tags, other.tags);
    std::swap(names, other.names);
  }
};

int ask_refs(tag_t tag, Refs& refs) {
  const int s = UF_MODL_ask_references_of_features(&tag, 1, &refs.tags, &refs.names, &refs.n);
  if (s) {
    report_uf_error("Failure to ask references_of_features", s);
    refs.release();
  }
  return s;
}

// A feature given up: the body is abandoned when later features hang on it.
int give_up(const FEAT_STRUC* feat, int pos, int count) {
  const bool children = feat && pos >= 0 && pos < count && feat[pos].num_childs > 0;
  return !face_feature_mode && children ? -99 : -2;
}

bool rolled(const FEAT_STRUC* feat, int pos, int count) {
  return !face_feature_mode && feat && pos >= 0 && pos < count;
}

// The feature brought back after its references were read with it
// suppressed; the list is deleted either way.
void roll_forward(FEAT_STRUC* feat, int pos, uf_list_p_t* list) {
  if (feat[pos].suppressed == 1) {
    if (nx_read_debug()) {
      log_debug("\n");
      log_debug("\n");
      log_debug("<FEAT> -  Unsuppressing previously suppressed features \n");
    }
    const int s = UF_MODL_unsuppress_feature(*list);
    if (s) report_uf_error("Failure to unsuppress feature ", s);
    if (s == 0) feat[pos].suppressed = 0;
    else log_debug("<FEAT> - ERROR - failure unsuppressing feature %d\n", pos);
  }
  if (*list) UF_MODL_delete_list(list);
}

// The feature type text, or empty when NX gives none.
std::string subtype_text(tag_t tag) {
  char* type = nullptr;
  if (int s = UF_MODL_ask_feat_type(tag, &type)) report_uf_error("Failure to ask feature type", s);
  std::string text = type ? type : "";
  UF_free(type);
  return text;
}

int kind_of(const std::string& type, std::initializer_list<const char*> types) {
  int k = 1;
  for (const char* t : types) {
    if (type == t) return k;
    ++k;
  }
  return 0;
}

// Where a form feature stands: faces in fixed places (0 the placement, 1
// and 2 through faces), the PLANE of a datum plane in place 0, the count
// of what was read and the faces that could not be read.
struct Placement {
  int ids[3] = {-1, -1, -1};
  int roles[3] = {0, 0, 0};
  bool read[3] = {false, false, false};
  int count = 0;
  int errors = 0;
  // The places read, in order: what the reference list holds.
  void list(std::vector<int>& faces, std::vector<int>& codes) const {
    for (int k = 0; k < 3; ++k)
      if (read[k]) {
        faces.push_back(ids[k]);
        codes.push_back(roles[k]);
      }
  }
};

enum class Form { pad, pocket, slot, groove, hole };

int read_place(GCO_block_struct* block, int* next_id, int capacity, Refs& refs, int ref_class, int which,
               Placement& p, int place) {
  int id = 0, found = 0;
  const int s =
      read_ref_face_ps(block, next_id, capacity, refs.n, refs.names, refs.tags, ref_class, which, &p.count, &id, &found);
  if (found) {
    p.ids[place] = id;
    p.roles[place] = found;
    p.read[place] = true;
  }
  return found ? 0 : (s != 0 ? s : -1);
}

// The first datum plane among the parents of feat[pos] as the PLANE of
// place 0 (one read before is used again): 1 when it is there, 0 when no
// parent is a datum plane, -1 when its plane could not be read.
int parent_datum_plane(GCO_block_struct* block, int* next_id, int layer, const FEAT_STRUC* feat, int pos,
                       Placement& p) {
  tag_t plane = NULL_TAG;
  for (tag_t parent : feat[pos].parent_tags) {
    char* name = nullptr;
    char* type = nullptr;
    if (UF_MODL_ask_feat_name(parent, &name) == 0 && name && std::strstr(name, "DATUM_PLANE")) plane = parent;
    UF_MODL_ask_feat_type(parent, &type);
    UF_free(name);
    UF_free(type);
    if (plane != NULL_TAG) break;
  }
  if (plane == NULL_TAG) return 0;
  const int he = std::abs(static_cast<int>(plane));
  for (int k = 0; k < *next_id && k < block->n_alloc; ++k) {
    const HEntity_definition& s = block->gco_data[k];
    if (s.header && s.entity && s.header->entity_type == GCO_PLANE && s.he_id == he) {
      log_debug("<FEAT> -     plane_id (%d) already read (gco id = %d)\n", static_cast<int>(plane), k);
      p.ids[0] = k;
      p.roles[0] = 1;
      p.read[0] = true;
      ++p.count;
      return 1;
    }
  }
  log_debug("<FEAT> -     processing plane_id (%d) into gco id %d\n", static_cast<int>(plane), *next_id);
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  HEntity_definition& slot = block->gco_data[*next_id];
  if (read_datum_plane_record(plane, &slot) != 0) {
    log_debug("<FEAT> - ERROR - reading datum plane entity - ug tag %d)\n", static_cast<int>(plane));
    return -1;
  }
  slot.header = create_entity_header(600, GCO_PLANE, layer, 'm', 'y', 'n', 'g');
  slot.he_id = he;
  p.ids[0] = *next_id;
  p.roles[0] = 1;
  p.read[0] = true;
  ++p.count;
  ++*next_id;
  if (block->num_ents < *next_id) block->num_ents = *next_id;
  log_debug("<FEAT> -     Finished processing plane_id (%d)\n", static_cast<int>(plane));
  return 1;
}

// Rolls the feature back, reads where it stands and rolls it forward.
void read_placement(Form form, int through, tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block,
                    int* next_id, int capacity, Placement& p) {
  uf_list_p_t list = nullptr;
  suppress_current_feature(feat, pos, &list);
  Refs refs;
  ask_refs(tag, refs);
  if (nx_read_debug()) log_debug("<FEAT> - num_ref_parents = %d\n", refs.n);
  if (refs.n == 0) {
    Refs master;
    tag_t instance = NULL_TAG;
    if (take_master_instance(feat, pos, &instance, &master.names, &master.tags, &master.n) == 1) {
      if (nx_read_debug()) log_debug("<FEAT> - num_ref_parents for inst tag %d = %d\n", static_cast<int>(instance), master.n);
      refs.take(master);
    }
  }
  if (refs.n > 0) {
    const int placement_class = form == Form::groove ? PLACEMENT_FACE : PLANAR_FACE;
    const int first = read_place(block, next_id, capacity, refs, placement_class, 1, p, 0);
    if (through && form == Form::slot) {
      read_place(block, next_id, capacity, refs, TRIM_FACE, 1, p, 1);
      read_place(block, next_id, capacity, refs, TRIM_FACE, 2, p, 2);
    } else if (through && form == Form::hole) {
      read_place(block, next_id, capacity, refs, TRIM_FACE, 1, p, 1);
    }
    if (first != 0 && !p.read[0]) {
      if (form == Form::pad) {
        int plane = 0;
        read_parent_datum_plane(block, next_id, layer, &p.count, &plane, feat, pos);
        if (plane > 0) {
          p.ids[0] = plane;
          p.roles[0] = 1;
          p.read[0] = true;
        } else {
          ++p.errors;
        }
      } else if (form != Form::groove) {
        const int datum = parent_datum_plane(block, next_id, layer, feat, pos, p);
        const bool counts = form == Form::slot || (form == Form::hole && (datum < 0 || !through));
        if (datum <= 0 && counts) ++p.errors;
      }
    }
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> -   num_parent_faces = %d\n", p.count);
    if (form == Form::pad) log_debug("<FEAT> -   num_pad_face_errors = %d\n", p.errors);
    if (form == Form::slot) log_debug("<FEAT> -   num_slot_face_errors = %d\n", p.errors);
    if (form == Form::hole) log_debug("<FEAT> -   num_hole_face_errors = %d\n", p.errors);
  }
  roll_forward(feat, pos, &list);
}

// The feature information: location, up to two directions, the reference
// list (faces with their role codes) and the edge list.
FEATURE_INFO* feature_info(const double* location, const double* x_dir, const double* y_dir,
                           const std::vector<int>& faces, const std::vector<int>& roles,
                           const std::vector<int>& edges) {
  const double zero[3] = {0, 0, 0};
  return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edges.size()), edges.empty() ? nullptr : edges.data(),
                             static_cast<int>(faces.size()), faces.empty() ? nullptr : faces.data(),
                             roles.empty() ? nullptr : roles.data(), location ? location : zero, x_dir ? x_dir : zero,
                             y_dir ? y_dir : zero);
}

// Puts the primitive into the slot at *next_id with its header and the
// feature as its source id; the record's gco_id first (outside the
// face-feature mode).  0, or -1 when the slot cannot be made (the
// primitive freed).
int place_primitive(int prim_type, void* record, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
                    GCO_block_struct* block, int* next_id) {
  if (rolled(feat, pos, count)) feat[pos].gco_id = *next_id;
  PRIMSOL* psol = nullptr;
  const bool room = *next_id < block->n_alloc || increase_gco_block(block, *next_id - block->n_alloc + 16) == 0;
  if (room && *next_id < block->n_alloc) psol = create_psol(GCO_PSOL_MODE, prim_type);
  if (!psol) {
    // A lone record is freed through a PRIMSOL of its own.
    PRIMSOL* holder = create_psol(GCO_PSOL_MODE, prim_type);
    if (holder) {
      holder->primitive = record;
      free_psol(&holder);
    }
    return -1;
  }
  psol->primitive = record;
  put_primitive_slot(block, next_id, psol, layer, tag);
  return 0;
}

void creating(const char* what, int id) {
  if (nx_read_debug()) log_debug("<FEAT> -    creating %s prim at gco id %d\n", what, id);
}

void value_line(const char* format, const char* text, double value) {
  if (text) log_debug(format, text, value);
}

}  // namespace

bool is_form_feature_type(const char* type) {
  static const char* const types[] = {"RECT_PAD",       "RECT_POCKET", "CYL_POCKET",     "RECT_SLOT",
                                      "BALL_END_SLOT",  "U_SLOT",      "T_SLOT",         "DOVE_TAIL_SLOT",
                                      "RECT_GROOVE",    "BALL_END_GROOVE", "U_GROOVE",   "SIMPLE HOLE",
                                      "CSUNK_HOLE",     "CBORE_HOLE",  "TAPER"};
  if (!type) return false;
  for (const char* t : types)
    if (std::strcmp(type, t) == 0) return true;
  return false;
}

int rd_pad_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                   double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  const std::string type = subtype_text(tag);
  if (kind_of(type, {"RECT_PAD"}) == 0) {
    log_debug("<FEAT> - ERROR - unrecognised pad type '%s'\n", type.c_str());
    return -1;
  }
  Texts t(5);  // length, width, height, corner radius, taper angle
  char* sizes[3] = {nullptr, nullptr, nullptr};
  const int s = UF_MODL_ask_rect_pad_parms(tag, 1, sizes, &t[3], &t[4]);
  for (int k = 0; k < 3; ++k) t[static_cast<std::size_t>(k)] = sizes[k];
  if (s) {
    log_debug("<FEAT> - Error obtaining PAD parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  double v[5];
  for (std::size_t k = 0; k < 5; ++k) v[k] = eval_feature_expression(t[k]);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   Pad (Rectangular) \n");
    log_debug("<FEAT> -   - Length = %s Value %f\n", shown(t[0]), v[0]);
    log_debug("<FEAT> -   - Width = %s Value %f\n", shown(t[1]), v[1]);
    log_debug("<FEAT> -   - Height = %s Value %f\n", shown(t[2]), v[2]);
    value_line("<FEAT> -   - Corner_radius = %s Value %f\n", t[3], v[3]);
    value_line("<FEAT> -   - Taper_angle = %s Value %f\n", t[4], v[4]);
  }
  Placement p;
  if (rolled(feat, pos, count)) {
    read_placement(Form::pad, 0, tag, layer, pos, feat, block, next_id, capacity, p);
    if (p.count < 1 || p.errors > 0) {
      log_debug("\n");
      log_debug("<FEAT> - Error - unable to get face details for pad\n");
      return give_up(feat, pos, count);
    }
  }
  if (nx_read_debug()) {
    if (p.errors == 0) log_debug("<FEAT> -   SURface type (parent_face_id) = %d\n", p.ids[0]);
  }
  creating("pad", *next_id);
  std::vector<int> faces, roles;
  p.list(faces, roles);
  FEATURE_INFO* info = feature_info(location, x_dir, y_dir, faces, roles, {});
  PPAD* record = create_ppad(GCO_PSOL_MODE, info, 1, v[0], t[0], v[1], t[1], v[2], t[2], v[3], t[3], v[4], t[4]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_PAD, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_pocket_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                      double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  const std::string type = subtype_text(tag);
  const int kind = kind_of(type, {"RECT_POCKET", "CYL_POCKET"});
  if (kind == 0) {
    log_debug("<FEAT> - ERROR - unrecognised pocket type '%s'\n", type.c_str());
    return -1;
  }
  // diameter, length, width, depth, floor radius, corner radius, taper angle
  enum { DIAM, LEN, WID, DEPTH, FLOOR, CORNER, TAPER, N };
  Texts t(N);
  int s = 0;
  if (kind == 1) {
    char* sizes[3] = {nullptr, nullptr, nullptr};
    s = UF_MODL_ask_rect_pocket_parms(tag, 1, sizes, &t[CORNER], &t[FLOOR], &t[TAPER]);
    t[LEN] = sizes[0];
    t[WID] = sizes[1];
    t[DEPTH] = sizes[2];
  } else {
    s = UF_MODL_ask_cyl_pocket_parms(tag, 1, &t[DIAM], &t[DEPTH], &t[FLOOR], &t[TAPER]);
  }
  if (s) {
    log_debug("<FEAT> - Error obtaining POCKET parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  double v[N];
  for (std::size_t k = 0; k < N; ++k) v[k] = eval_feature_expression(t[k]);
  if (nx_read_debug()) {
    if (kind == 1) {
      log_debug("<FEAT> -   Pocket (Rectangular) \n");
      log_debug("<FEAT> -   - Length = %s (%f) Width = %s (%f) Depth = %s (%f)\n", shown(t[LEN]), v[LEN],
                shown(t[WID]), v[WID], shown(t[DEPTH]), v[DEPTH]);
      value_line("<FEAT> -   - Corner_radius = %s Value %f\n", t[CORNER], v[CORNER]);
      value_line("<FEAT> -   - Floor_radius = %s Value %f\n", t[FLOOR], v[FLOOR]);
      value_line("<FEAT> -   - Taper_angle = %s Value %f\n", t[TAPER], v[TAPER]);
    } else {
      log_debug("<FEAT> -   Pocket (Cylindrical)\n");
      value_line("<FEAT> -   - Diam = %s Value %f \n", t[DIAM], v[DIAM]);
      value_line("<FEAT> -   - Depth = %s Value %f \n", t[DEPTH], v[DEPTH]);
      value_line("<FEAT> -   - Floor_rad = %s Value %f \n", t[FLOOR], v[FLOOR]);
      value_line("<FEAT> -   - Taper_angle = %s Value %f \n", t[TAPER], v[TAPER]);
    }
  }
  for (int k : {LEN, WID, CORNER, DIAM}) zero_if_missing(t[static_cast<std::size_t>(k)]);
  Placement p;
  if (rolled(feat, pos, count)) {
    read_placement(Form::pocket, 0, tag, layer, pos, feat, block, next_id, capacity, p);
    if (p.count < 1) {
      log_debug("\n");
      log_debug("<FEAT> - Warning - unable to get face details for pocket\n");
    }
  }
  if (nx_read_debug()) log_debug("<FEAT> -   SURface type (parent_face_id) = %d\n", p.ids[0]);
  creating("pocket", *next_id);
  std::vector<int> faces, roles;
  p.list(faces, roles);
  FEATURE_INFO* info = feature_info(location, x_dir, y_dir, faces, roles, {});
  PPOCK* record = create_ppock(GCO_PSOL_MODE, info, kind, v[DIAM], t[DIAM], v[LEN], t[LEN], v[WID], t[WID], v[DEPTH],
                               t[DEPTH], v[FLOOR], t[FLOOR], v[CORNER], t[CORNER], v[TAPER], t[TAPER]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_POCKET, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_slot_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                    double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  const std::string type = subtype_text(tag);
  const int kind = kind_of(type, {"RECT_SLOT", "BALL_END_SLOT", "U_SLOT", "T_SLOT", "DOVE_TAIL_SLOT"});
  if (kind == 0) {
    log_debug("<FEAT> - ERROR - unrecognised slot type '%s'\n", type.c_str());
    return -1;
  }
  // width, depth, distance, bottom width, bottom depth, radius, angle
  enum { WID, DEPTH, DIST, BWID, BDEPTH, RAD, ANGLE, N };
  Texts t(N);
  int through = 0;
  int s = 0;
  switch (kind) {
    case 1: s = UF_MODL_ask_rect_slot_parms(tag, 1, &t[WID], &t[DEPTH], &t[DIST], &through); break;
    case 2: s = UF_MODL_ask_ball_slot_parms(tag, 1, &t[WID], &t[DEPTH], &t[DIST], &through); break;
    case 3: s = UF_MODL_ask_u_slot_parms(tag, 1, &t[WID], &t[DEPTH], &t[RAD], &t[DIST], &through); break;
    case 4:
      s = UF_MODL_ask_t_slot_parms(tag, 1, &t[WID], &t[DEPTH], &t[BWID], &t[BDEPTH], &t[DIST], &through);
      break;
    default: s = UF_MODL_ask_dovetail_slot_parms(tag, 1, &t[WID], &t[DEPTH], &t[ANGLE], &t[DIST], &through); break;
  }
  if (s) {
    log_debug("<FEAT> - Error obtaining SLOT parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  double v[N];
  for (std::size_t k = 0; k < N; ++k) v[k] = eval_feature_expression(t[k]);
  if (nx_read_debug()) {
    static const char* const titles[] = {"<FEAT> -   Slot (Rectangular) \n", "<FEAT> -   Slot (Ball end)\n",
                                         "<FEAT> -   Slot (U)\n", "<FEAT> -   Slot (T)\n",
                                         "<FEAT> -   Slot (Dovetail)\n"};
    log_debug("%s", titles[kind - 1]);
    if (kind == 4) {
      value_line("<FEAT> -   - Top Width = %s Value %f\n", t[WID], v[WID]);
      value_line("<FEAT> -   - Top Depth = %s Value %f\n", t[DEPTH], v[DEPTH]);
      value_line("<FEAT> -   - Bottom Width = %s Value %f\n", t[BWID], v[BWID]);
      value_line("<FEAT> -   - Bottom Depth = %s Value %f\n", t[BDEPTH], v[BDEPTH]);
    } else {
      value_line("<FEAT> -   - Width = %s Value %f\n", t[WID], v[WID]);
      value_line("<FEAT> -   - Depth = %s Value %f\n", t[DEPTH], v[DEPTH]);
      if (kind == 3) value_line("<FEAT> -   - radius = %s Value %f\n", t[RAD], v[RAD]);
      if (kind == 5) value_line("<FEAT> -   - Angle  = %s Value %f\n", t[ANGLE], v[ANGLE]);
    }
    value_line("<FEAT> -   - Dist = %s Value %f\n", t[DIST], v[DIST]);
    log_debug("<FEAT> -   - through_flag = %d\n", through);
  }
  for (int k : {DIST, BWID, BDEPTH, RAD, ANGLE}) zero_if_missing(t[static_cast<std::size_t>(k)]);
  Placement p;
  if (rolled(feat, pos, count)) {
    read_placement(Form::slot, through, tag, layer, pos, feat, block, next_id, capacity, p);
    if (p.count < 1 || p.errors > 0) {
      log_debug("\n");
      log_debug("<FEAT> - Error - unable to get face details for slot\n");
      return give_up(feat, pos, count);
    }
  }
  if (nx_read_debug() && p.errors == 0)
    for (int k = 0; k <= 2 * (through != 0 ? 1 : 0); ++k)
      log_debug("<FEAT> -   SURface type (parent_face_id) = %d\n", p.ids[k]);
  creating("slot", *next_id);
  std::vector<int> faces, roles;
  p.list(faces, roles);
  FEATURE_INFO* info = feature_info(location, x_dir, y_dir, faces, roles, {});
  PSLOT* record = create_pslot(GCO_PSOL_MODE, info, kind, v[WID], t[WID], v[DEPTH], t[DEPTH], v[DIST], t[DIST],
                               through, v[BWID], t[BWID], v[BDEPTH], t[BDEPTH], v[RAD], t[RAD], v[ANGLE], t[ANGLE]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_SLOT, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_groove_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                      double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  const std::string type = subtype_text(tag);
  const int kind = kind_of(type, {"RECT_GROOVE", "BALL_END_GROOVE", "U_GROOVE"});
  if (kind == 0) {
    log_debug("<FEAT> - ERROR - unrecognised groove type '%s'\n", type.c_str());
    return -1;
  }
  enum { DIAM, WID, RAD, N };
  Texts t(N);
  int s = 0;
  switch (kind) {
    case 1: s = UF_MODL_ask_rect_groove_parms(tag, 1, &t[DIAM], &t[WID]); break;
    case 2: s = UF_MODL_ask_ball_groove_parms(tag, 1, &t[DIAM], &t[WID]); break;
    default: s = UF_MODL_ask_u_groove_parms(tag, 1, &t[DIAM], &t[WID], &t[RAD]); break;
  }
  if (s) {
    log_debug("<FEAT> - Error obtaining GROOVE (type '%s') parameters for entity %d\n", type.c_str(),
              static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  double v[N];
  for (std::size_t k = 0; k < N; ++k) v[k] = eval_feature_expression(t[k]);
  if (nx_read_debug()) {
    static const char* const titles[] = {"<FEAT> -   Groove (Rectangular)\n", "<FEAT> -   Groove (Ball End)\n",
                                         "<FEAT> -   Groove (U)\n"};
    log_debug("%s", titles[kind - 1]);
    value_line("<FEAT> -   - Diam = %s Value %f\n", t[DIAM], v[DIAM]);
    value_line("<FEAT> -   - Width = %s Value %f\n", t[WID], v[WID]);
    if (kind == 3) value_line("<FEAT> -   - U_radius = %s Value %f\n", t[RAD], v[RAD]);
  }
  if (kind != 3) {
    UF_free(t[RAD]);
    t[RAD] = nullptr;
    v[RAD] = 0;
  }
  zero_if_missing(t[RAD]);
  Placement p;
  if (rolled(feat, pos, count)) {
    read_placement(Form::groove, 0, tag, layer, pos, feat, block, next_id, capacity, p);
    if (p.count < 1) {
      log_debug("\n");
      log_debug("<FEAT> - Error - unable to get face details for groove\n");
      return give_up(feat, pos, count);
    }
  }
  std::vector<int> faces, roles;
  p.list(faces, roles);
  if (nx_read_debug())
    for (int f : faces) log_debug("<FEAT> -   parent_face_id (gco id) = %d\n", f);
  creating("groove", *next_id);
  FEATURE_INFO* info = feature_info(location, x_dir, nullptr, faces, roles, {});
  PGRVE* record = create_pgrve(GCO_PSOL_MODE, info, kind, v[DIAM], t[DIAM], v[WID], t[WID], v[RAD], t[RAD]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_GROOVE, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_hole_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id, int capacity) {
  const std::string type = subtype_text(tag);
  const int kind = kind_of(type, {"SIMPLE HOLE", "CSUNK_HOLE", "CBORE_HOLE"});
  if (kind == 0) {
    log_debug("<FEAT> - ERROR - unrecognised hole type '%s'\n", type.c_str());
    return -1;
  }
  // diameter, depth, tip angle, countersink diameter, counterbore
  // diameter, counterbore depth, countersink angle
  enum { DIAM, DEPTH, TIP, CSD, CBD, CBDEPTH, CSA, N };
  Texts t(N);
  int through = 0;
  int s = 0;
  switch (kind) {
    case 1: s = UF_MODL_ask_simple_hole_parms(tag, 1, &t[DIAM], &t[DEPTH], &t[TIP], &through); break;
    case 2:
      s = UF_MODL_ask_c_sunk_hole_parms(tag, 1, &t[CSD], &t[DIAM], &t[DEPTH], &t[CSA], &t[TIP], &through);
      break;
    default:
      s = UF_MODL_ask_c_bore_hole_parms(tag, 1, &t[CBD], &t[DIAM], &t[CBDEPTH], &t[DEPTH], &t[TIP], &through);
      break;
  }
  if (s) {
    log_debug("<FEAT> - Error obtaining HOLE (type '%s') parameters for entity %d\n", type.c_str(),
              static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  double v[N];
  for (std::size_t k = 0; k < N; ++k) v[k] = eval_feature_expression(t[k]);
  if (nx_read_debug()) {
    static const char* const titles[] = {"<FEAT> -   Simple Hole \n", "<FEAT> -   Countersunk Hole\n",
                                         "<FEAT> -   Counterbore Hole\n"};
    log_debug("%s", titles[kind - 1]);
    value_line("<FEAT> -   - Diam = %s Value %f\n", t[DIAM], v[DIAM]);
    value_line("<FEAT> -   - Depth = %s Value %f\n", t[DEPTH], v[DEPTH]);
    value_line("<FEAT> -   - Tip Angle = %s Value %f\n", t[TIP], v[TIP]);
    log_debug(kind == 1 ? "<FEAT> -   - through_flag = %d \n" : "<FEAT> -   - through_flag = %d\n", through);
    if (kind == 2) {
      value_line("<FEAT> -   - Csunk Diameter = %s Value %f\n", t[CSD], v[CSD]);
      value_line("<FEAT> -   - Csunk angle = %s Value %f\n", t[CSA], v[CSA]);
    } else if (kind == 3) {
      value_line("<FEAT> -   - Cbore Diameter = %s Value %f\n", t[CBD], v[CBD]);
      value_line("<FEAT> -   - Cbore depth = %s Value %f\n", t[CBDEPTH], v[CBDEPTH]);
    }
  }
  for (std::size_t k = 0; k < N; ++k) zero_if_missing(t[k]);
  Placement p;
  if (rolled(feat, pos, count)) {
    read_placement(Form::hole, through, tag, layer, pos, feat, block, next_id, capacity, p);
    if (through != 0 && !p.read[1]) {
      log_debug("\n");
      log_debug("<FEAT> - Error - unable to get face details for hole\n");
      return give_up(feat, pos, count);
    }
  }
  if (nx_read_debug() && p.count > 0 && p.errors == 0)
    for (int k = 0; k <= (through != 0 ? 1 : 0); ++k)
      log_debug("<FEAT> -   GCO face id (parent_face_id) = %d\n", p.ids[k]);
  creating("hole", *next_id);
  std::vector<int> faces, roles;
  if (p.count > 0) p.list(faces, roles);
  FEATURE_INFO* info = feature_info(location, x_dir, nullptr, faces, roles, {});
  PHOLE* record = create_phole(GCO_PSOL_MODE, info, kind, v[DIAM], t[DIAM], v[DEPTH], t[DEPTH], v[TIP], t[TIP],
                               through, v[CSD], t[CSD], v[CBD], t[CBD], v[CBDEPTH], t[CBDEPTH], v[CSA], t[CSA]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_HOLE, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_taper_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                     double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  Texts t(1);
  if (UF_MODL_ask_taper_parms(tag, 1, &t[0]) != 0) {
    log_debug("<FEAT> - Error obtaining TAPER parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos, count);
  }
  const double angle = eval_feature_expression(t[0]);
  if (nx_read_debug()) log_debug("<FEAT> -   Taper Angle = %s Value %f\n", shown(t[0]), angle);
  std::vector<int> faces, roles, edges;
  if (rolled(feat, pos, count)) {
    uf_list_p_t list = nullptr;
    suppress_current_feature(feat, pos, &list);
    Refs refs;
    ask_refs(tag, refs);
    if (nx_read_debug()) log_debug("<FEAT> : No. of parents = %d\n", refs.n);
    // Smart face containers stand for their faces.
    std::vector<tag_t> container_tags;
    std::vector<std::string> container_names;
    int container_count = 0;
    bool containers = false;
    for (int k = 0; k < refs.n; ++k)
      if (add_container_faces(refs.tags[k], &container_count, container_tags, container_names) == -99)
        containers = true;
    std::vector<tag_t> ref_tags(refs.tags, refs.tags + refs.n);
    std::vector<std::string> ref_texts;
    for (int k = 0; k < refs.n; ++k) ref_texts.emplace_back(refs.names[k] ? refs.names[k] : "");
    if (containers) {
      ref_tags = container_tags;
      ref_texts.assign(container_tags.size(), "Face_ref");
      if (nx_read_debug()) {
        log_debug("<FEAT> : No. of parents (after container processing) = %d\n", static_cast<int>(ref_tags.size()));
        for (std::size_t k = 0; k < ref_tags.size(); ++k)
          log_debug("<FEAT> : parent %d, Tag %d, type '%s'\n", static_cast<int>(k), static_cast<int>(ref_tags[k]),
                    ref_texts[k].c_str());
      }
    }
    std::vector<char*> names;
    for (std::string& s : ref_texts) names.push_back(s.data());
    const int n = static_cast<int>(ref_tags.size());
    int classed = 0;
    for (int k = 0; k < n; ++k)
      if (parse_feature_parent_string(names[static_cast<std::size_t>(k)]) == FACE_REF) ++classed;
    int read = 0;
    for (int which = 1; which <= classed; ++which) {
      int id = 0, found = 0;
      read_ref_face_ps(block, next_id, capacity, n, names.data(), ref_tags.data(), FACE_REF, which, &read, &id, &found);
      if (found) {
        faces.push_back(id);
        roles.push_back(found);
      }
    }
    if (nx_read_debug()) log_debug("<FEAT> -   num_parent_faces = %d\n", static_cast<int>(faces.size()));
    if (faces.empty()) {
      roles.clear();
      for (int k = 0; k < n; ++k) {
        if (parse_feature_parent_string(names[static_cast<std::size_t>(k)]) != EDGE_REF) continue;
        int id = 0;
        if (read_ref_edge_ps(ref_tags[static_cast<std::size_t>(k)], block, next_id, &id) == 0 && id > 0)
          edges.push_back(id);
      }
      if (nx_read_debug()) log_debug("<FEAT> -   num_parent_edges = %d\n", static_cast<int>(edges.size()));
    }
    roll_forward(feat, pos, &list);
    if (faces.empty() && edges.empty()) {
      log_debug("\n");
      log_debug("<FEAT> - Error - unable to get face details for taper\n");
      return give_up(feat, pos, count);
    }
  }
  if (nx_read_debug()) {
    for (int f : faces) log_debug("<FEAT> -   parent_face_id (gco id) = %d\n", f);
    for (int e : edges) log_debug("<FEAT> -   parent_edge_id (gco id) = %d\n", e);
  }
  creating("taper", *next_id);
  FEATURE_INFO* info = feature_info(location, x_dir, nullptr, faces, roles, edges);
  PDRFT* record = create_pdrft(GCO_PSOL_MODE, info, angle, t[0]);
  free_feature_info(&info);
  if (!record) return -1;
  return place_primitive(PSOL_DRAFT, record, tag, layer, pos, feat, count, block, next_id);
}

int rd_instance_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat) {
  (void)layer;
  int n = 0;
  tag_t* exps = nullptr;
  if (int s = UF_MODL_ask_exps_of_feature(tag, &n, &exps)) report_uf_error("Failure to ask expressions of feature", s);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   num_exps = %d\n", n);
    for (int k = 0; k < n; ++k) {
      double value = 0;
      UF_MODL_ask_exp_tag_value(exps[k], &value);
      log_debug("<FEAT> -   val = %f\n", value);
    }
  }
  UF_free(exps);
  Refs refs;
  ask_refs(tag, refs);
  if (nx_read_debug()) {
    log_debug("<FEAT> - num_ref_parents = %d\n", refs.n);
    for (int k = 0; k < refs.n; ++k)
      log_debug("<FEAT> - Parent %d - Tag %d '%s'\n", k, static_cast<int>(refs.tags[k]), shown(refs.names[k]));
  }
  if (feat && pos >= 0) feat[pos].ftype_id = FEAT_NOPROCESS;
  return 0;
}
