// NX extrusions as linear sweep primitives.
#include "nx/read/features/extrusion_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/contour_records.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/sketch_records.h"
#include "geometry/convert/loop_containment.h"
#include "math/vectors.h"
#include "model_ops/transform.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/features/profile_contours.h"
#include "nx/read/features/section_dump.h"
#include "nx/read/features/sketches.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {


constexpr int kSmartContainerType = 113;  // NX's smart container objects

// Lets a text that may be null go to a "%s" format or into a std::string, neither of which accepts
// a null pointer.
const char* shown(const char* t) { return t ? t : ""; }

// A copy of the text in memory UF_free releases.
char* nx_text(const char* text, unsigned size = 0) {
  // Counts the terminator. The larger of size and length is allocated, so size is a minimum and
  // cannot cut the text: "0" with no size given takes 2 bytes, a number text at least 30. A failed
  // allocation gives null.
  const unsigned length = static_cast<unsigned>(std::strlen(text)) + 1;
  int error = 0;
  char* t = static_cast<char*>(UF_allocate_memory(std::max(size, length), &error));
  if (t) std::memcpy(t, text, length);
  return t;
}

// A number printed with "%.16g" (30 characters) or "%g".
char* number_text(double value, const char* format = "%.16g") {
  // Wide enough for the longest "%.16g" result: sign, 16 digits, point and an exponent such as
  // e-308 make 23 characters, 24 with the terminator.
  char number[30];
  std::snprintf(number, sizeof number, format, value);
  return nx_text(number, 30);
}

char* zero_text() { return nx_text("0.0", 5); }

// Takes ownership of text and releases what the slot held. The slot must therefore hold memory
// from UF or null, and text must not be the slot's own pointer.
void replace_text(char*& slot, char* text) {
  UF_free(slot);
  slot = text;
}

// Texts held for the primitive, released with UF_free.
struct Texts {
  // The order is fixed: taper, limit 1, limit 2, offset 1, offset 2. kExtrudeRows,
  // get_extrude_info, face_contour and texts_into all rely on the same positions.
  char* t[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  ~Texts() {
    for (char* p : t) UF_free(p);
  }
};

// The roll-back of the body to before the feature, undone however the
// reader ends.
struct Roll_back {
  FEAT_STRUC* feat = nullptr;
  int pos = 0;
  uf_list_p_t list = nullptr;
  // True between back() and forward(). It lets a reader roll forward early, when it needs the
  // feature's faces, without the destructor doing it a second time.
  bool pending = false;
  void back(FEAT_STRUC* f, int p) {
    feat = f;
    pos = p;
    suppress_current_feature(feat, pos, &list);
    pending = true;
  }
  // Hands the list filled by back() to unsuppress_up_to_feature and then drops the pointer, so a
  // later back() starts from an empty one.
  void forward() {
    if (!pending) return;
    unsuppress_up_to_feature(feat, pos, list);
    list = nullptr;
    pending = false;
  }
  ~Roll_back() { forward(); }
};

// A gco_malloc'd id list taken over into a vector.
std::vector<int> take_ids(int* ids, int n) {
  // The array is released whatever the count, so callers must not free it again. A null array or a
  // count of zero or less, such as an error code, gives an empty vector.
  std::vector<int> out;
  if (ids && n > 0) out.assign(ids, ids + n);
  gco_free(ids);
  return out;
}

int object_type(tag_t object, int* subtype = nullptr) {
  // Both start at 0, so a failed query, which is reported but not returned, still leaves a defined
  // type for the callers to compare.
  int type = 0, sub = 0;
  if (int s = UF_OBJ_ask_type_and_subtype(object, &type, &sub))
    report_uf_error("Failure from UF_OBJ_ask_type_and_subtype", s);
  if (subtype) *subtype = sub;
  return type;
}

int entity_type_at(const GCO_block_struct* block, int id) {
  // Tests the range and the header first, so that callers can pass an id taken from a record,
  // compare the answer with one GCO type and need no checks of their own.
  if (id < 0 || id >= block->n_alloc || !block->gco_data[id].header) return 0;
  return block->gco_data[id].header->entity_type;
}

// Room for the slot at id.
bool room_for(GCO_block_struct* block, int id) {
  if (id < block->n_alloc) return true;
  // Growth reaches 16 slots from the wanted one: with 100 allocated and id 120 it asks for 36,
  // giving 136. Slot references must be taken after this call, since growing may replace the
  // array.
  return increase_gco_block(block, id - block->n_alloc + 16) == 0 && id < block->n_alloc;
}

void used_up_to(GCO_block_struct* block, int next_id) {
  if (block->num_ents < next_id) block->num_ents = next_id;
}

// The curves read for the profile, their domains, the frame and whether it
// was found.
struct Profile {
  // The curves of one domain stand next to each other here, and sizes gives the number of curves
  // in each domain in the same order: sizes {4, 1} means the first four ids form one domain and
  // the fifth another. Whatever changes ids has to renew sizes.
  std::vector<int> ids;
  std::vector<int> sizes;
  // Three points of three numbers where a face supplies it: the origin, then the u and v vectors
  // of the plane.
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // When this stays false the readers do not sweep the curves as read but take the contour from a
  // face of the feature.
  bool frame_found = false;
};

void split_domains(GCO_block_struct* block, Profile& p) {
  int* sizes = nullptr;
  const int n = split_curve_domains(block, p.ids.data(), static_cast<int>(p.ids.size()), &sizes);
  p.sizes = take_ids(sizes, n);
}

// The domains of the profile read from NX.  Curves of one loop listed out
// of end-to-end order would fall apart into open pieces: when the list
// does not make one domain but its curves chain into one closed loop,
// the chained order is taken.
void split_profile_domains(GCO_block_struct* block, Profile& p) {
  split_domains(block, p);
  if (p.sizes.size() < 2) return;
  // Works on a copy, so the order read from NX survives when the curves do not chain or still make
  // several domains. An outline with a hole stays at two domains and keeps its order; four sides
  // of a rectangle listed out of turn become one domain of size 4.
  Profile chained = p;
  if (order_contour_curves(block, chained.ids.data(), static_cast<int>(chained.ids.size())) != 0) return;
  split_domains(block, chained);
  if (chained.sizes.size() != 1) return;
  if (nx_read_debug()) log_debug("<FEAT> - profile curves put end to end into one domain\n");
  p.ids = chained.ids;
  p.sizes = chained.sizes;
}

// A failure is not returned: it shows in frame_found, and the readers then call face_contour,
// which overwrites the whole frame.
void fit_frame(GCO_block_struct* block, Profile& p) {
  p.frame_found =
      !p.ids.empty() && contour_plane_from_curves(block, p.ids.data(), static_cast<int>(p.ids.size()), p.frame) == 0;
  if (!p.frame_found) log_warning("<WARNING> - Possible problem determining contour plane, check results\n");
}

// The expression texts of a feature: position i takes the feature's
// expression i (or the value printed when it has fewer).
struct Expression_row {
  const char* label;
  const char* missing_label;
  bool missing_zero;  // the missing line ends "value = 0"
  bool offset;        // mismatch and match lines both written
};

// Row i describes text i and value i, so the rows must keep the order in which get_extrude_info
// fills its arrays.
const Expression_row kExtrudeRows[5] = {{"taper angle", "taper angle", false, false},
                                         {"limit 1", "limit 1", false, false},
                                         {"limit 2", "limit 2", false, false},
                                         {"offset 1", "offset 1", true, true},
                                         {"offset 2", "offset 2", true, true}};

void match_expressions(tag_t feature, const Expression_row* rows, int n, const double* values, char** texts) {
  int count = 0;
  tag_t* expressions = nullptr;
  if (int s = UF_MODL_ask_exps_of_feature(feature, &count, &expressions)) {
    report_uf_error("Failure to ask expressions of feature", s);
    // With no expressions counted, each row falls to the branch that prints its value.
    count = 0;
  }
  for (int i = 0; i < n; ++i) {
    const Expression_row& r = rows[i];
    if (i >= count) {
      // "%g" keeps six significant digits, so 12.3456789 becomes "12.3457" in the text while the
      // value passed beside it stays exact.
      replace_text(texts[i], number_text(values[i], "%g"));
      if (nx_read_debug()) {
        if (r.missing_zero)
          log_debug("<FEAT> -     NO exp[%d] (%s) ASSUME string = %s value = 0\n", i, r.missing_label, shown(texts[i]));
        else
          log_debug("<FEAT> -     NO exp[%d] (%s) ASSUME string = %s value = %f\n", i, r.missing_label, shown(texts[i]),
                    values[i]);
      }
      continue;
    }
    // Null and 0 are what a failed query leaves behind. A null string keeps the text already held,
    // and a value of 0 agrees with the row's own just when that is about 0 too.
    char* string = nullptr;
    double value = 0;
    char call[48];
    std::snprintf(call, sizeof call, "Failure to ask expression %d string", i);
    if (int s = UF_MODL_ask_exp_tag_string(expressions[i], &string)) report_uf_error(call, s);
    std::snprintf(call, sizeof call, "Failure to ask expression %d value", i);
    if (int s = UF_MODL_ask_exp_tag_value(expressions[i], &value)) report_uf_error(call, s);
    if (std::fabs(value - values[i]) > 1e-5) {
      log_info("<ERROR> -     exp[%d] (%s) string = %s value = %f != %f \n", i, r.label, shown(string), value,
               values[i]);
      // The expression at this place is another value's: the text of the
      // feature's own query stays with the value.
      UF_free(string);
    } else {
      // Ownership of the string moves to texts here, while the mismatch branch frees it; it must
      // not be released again after either.
      if (string) replace_text(texts[i], string);
      if (r.offset) log_info("<FEAT> -     exp[%d] (%s) string = %s value = %f\n", i, r.label, shown(texts[i]), value);
      else if (nx_read_debug())
        log_debug("<FEAT> -     exp[%d] (%s) string = %s value = %f\n", i, r.label, shown(texts[i]), value);
    }
  }
  UF_free(expressions);
}

// The parent references of a feature (handed out by NX).
struct References {
  int n = 0;
  tag_t* tags = nullptr;
  char** names = nullptr;
  // Releases what ask() received, so one object serves one ask(): a second call would overwrite
  // the arrays still to be released.
  ~References() {
    UF_free(tags);
    UF_free_string_array(n, names);
  }
  void ask(tag_t feature) {
    if (int s = UF_MODL_ask_references_of_features(&feature, 1, &tags, &names, &n)) {
      report_uf_error("Failure to ask references_of_features", s);
      // Keeps the callers' loops and the release of the names from running over a count left by a
      // failed call.
      n = 0;
    }
  }
};

// Where the lines of the face contour go: the extrude reader writes them
// straight into the progress file, the swept one through its channels.
struct Contour_lines {
  bool sweep;
  void feat(const char* line) const {
    if (sweep) log_debug(own_text, line);
    else log_info(own_text, line);
  }
  void error(const char* line) const {
    if (sweep) log_error(own_text, line);
    else log_info(own_text, line);
  }
};

// Makes the PRIMSOL with its linear sweep at *next_id.
struct Sweep_values {
  double direction[3] = {0, 0, 1};
  double distance[2] = {0, 0};
  // These pointers are borrowed from a Texts object, which has to live until the sweep has been
  // created.
  const char* distance_text[2] = {nullptr, nullptr};
  double frame1[9] = {};
  double frame2[9] = {};
  double offset[2] = {0, 0};
  const char* offset_text[2] = {nullptr, nullptr};
  double taper = 0;
  const char* taper_text = nullptr;
};

// Builds the feature information and the contour as temporaries, makes the sweep record from them,
// wraps it in a PRIMSOL and puts that at *next_id. Gives 0, or -2 with no primitive placed.
// ref_ids and roles run in parallel, one role for each id, and the count is taken from ref_ids.
int create_linear_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, GCO_block_struct* block, int* next_id,
                        const Profile& profile, const Sweep_values& v, const std::vector<int>& ref_ids,
                        const std::vector<int>& roles) {
  const double zero[3] = {0, 0, 0};
  const int nrefs = static_cast<int>(ref_ids.size());
  FEATURE_INFO* info = nrefs > 0 ? create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, nrefs, ref_ids.data(),
                                                       roles.data(), zero, zero, zero)
                                 : create_feature_info(-1);
  CONT_DEF* contour = create_contour_solid(static_cast<int>(profile.sizes.size()), profile.sizes.data(),
                                           profile.ids.data(), 1, profile.frame);
  if (nx_read_debug()) {
    log_debug("<FEAT> -    creating linear sweep prim at gco id %d\n", *next_id);
    log_debug("<FEAT> -     direction = (%f %f %f), dist1,2 = %f %f\n", v.direction[0], v.direction[1],
              v.direction[2], v.distance[0], v.distance[1]);
  }
  // Made when both temporaries exist; the temporaries are released straight afterwards in either
  // case, and a null record is dealt with once below.
  PLSWP* record = info && contour ? create_plswp(GCO_PSOL_MODE, info, contour, v.direction, 1, v.distance[0],
                                                 v.distance_text[0], v.distance[1], v.distance_text[1], v.frame1,
                                                 v.frame2, v.offset[0], v.offset_text[0], v.offset[1],
                                                 v.offset_text[1], v.taper, v.taper_text, 0)
                                  : nullptr;
  free_feature_info(&info);
  free_cont_def(&contour);
  if (!record || !room_for(block, *next_id)) {
    if (record) {
      // The record is owned by nothing yet. Hanging it in a PRIMSOL of the matching type lets
      // free_psol release it with everything under it.
      PRIMSOL* orphan = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
      if (orphan) {
        orphan->primitive = record;
        free_psol(&orphan);
      }
    }
    log_error("ERROR : Unable to create the linear sweep of feature %d\n", static_cast<int>(tag));
    return -2;
  }
  PRIMSOL* psol = create_psol(GCO_PSOL_MODE, PSOL_PRISM);
  if (!psol) return -2;
  psol->primitive = record;
  // Noted before put_primitive_slot, which receives next_id by pointer and can move it on. In
  // face-feature mode there is no feature record to set.
  if (!face_feature_mode && feat) feat[pos].gco_id = *next_id;
  put_primitive_slot(block, next_id, psol, layer, tag);
  return 0;
}

// The two frames depend on the contour plane, the direction and both distances. face_contour can
// change all of these, so this has to run after it.
void limit_frames(const Profile& p, Sweep_values& v) {
  offset_contour_plane(p.frame, v.distance[0], v.direction, v.frame1);
  offset_contour_plane(p.frame, v.distance[1], v.direction, v.frame2);
}

// The face contour on the working profile: the face's loops replace it.
int face_contour(tag_t tag, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int capacity,
                 int* next_id, int* processed, bool sweep, Profile& p, Sweep_values& v, Texts& texts) {
  // Copies the values and curves into the contour the face search works on and takes them back on
  // success, so a failed search leaves v and p as they were. The taper text is not involved and
  // stays in texts.
  Extrude_contour c;
  for (int k = 0; k < 3; ++k) c.direction[k] = v.direction[k];
  c.distance[0] = v.distance[0];
  c.distance[1] = v.distance[1];
  c.offset[0] = v.offset[0];
  c.offset[1] = v.offset[1];
  c.profile = p.ids;
  // The texts move into the contour and back.
  c.distance_text[0] = texts.t[1];
  c.distance_text[1] = texts.t[2];
  c.offset_text[0] = texts.t[3];
  c.offset_text[1] = texts.t[4];
  // Cleared because extrude_face_contour may free and replace these texts; a pointer kept here
  // would be released a second time by the destructor.
  texts.t[1] = texts.t[2] = texts.t[3] = texts.t[4] = nullptr;
  const int r = extrude_face_contour(tag, pos, feat, count, block, capacity, next_id, processed, sweep, c);
  // Taken back before the result is tested, so that texts owns them again and releases them when
  // the search failed.
  texts.t[1] = c.distance_text[0];
  texts.t[2] = c.distance_text[1];
  texts.t[3] = c.offset_text[0];
  texts.t[4] = c.offset_text[1];
  if (r != 0) return r;
  for (int k = 0; k < 3; ++k) v.direction[k] = c.direction[k];
  v.distance[0] = c.distance[0];
  v.distance[1] = c.distance[1];
  v.offset[0] = c.offset[0];
  v.offset[1] = c.offset[1];
  for (int k = 0; k < 9; ++k) p.frame[k] = c.frame[k];
  p.frame_found = true;
  p.ids = c.profile;
  p.sizes = c.sizes;
  return 0;
}

// Copies pointers, not characters. It has to follow the last replace_text on these slots, or the
// sweep would be created from released memory.
void texts_into(const Texts& texts, Sweep_values& v) {
  v.taper_text = texts.t[0];
  v.distance_text[0] = texts.t[1];
  v.distance_text[1] = texts.t[2];
  v.offset_text[0] = texts.t[3];
  v.offset_text[1] = texts.t[4];
}

// Either offset counts, and so does a negative one: 0 and -2 are offsets, while 0 and 5e-8 are
// treated as none.
bool offsets_present(const Sweep_values& v) { return std::fabs(v.offset[0]) > 1e-7 || std::fabs(v.offset[1]) > 1e-7; }

// Separates a feature that has children in its record, -99, from one without any or without a
// record, -2, so that the caller can tell the two apart.
int no_profile(const FEAT_STRUC* feat, int pos) { return feat && feat[pos].num_childs >= 1 ? -99 : -2; }

// The sketch of an extrusion's profile read into the block at *next_id by
// the NX reader's sketch reader: 0 with the SKETCH slot filled, else
// non-zero (nothing kept).
int read_profile_sketch(GCO_block_struct* block, int* next_id, tag_t sketch) {
  // dr_ug_sketch moves *next_id on, so the slot where the sketch belongs is remembered first.
  const int id = *next_id;
  char name[UF_OBJ_NAME_LEN + 1] = {};
  const int result = dr_ug_sketch(block, next_id, sketch, name);
  // A SKETCH made is the profile, whatever the last of its readers said.
  if (id < *next_id && id < block->n_alloc && block->gco_data[id].entity) return 0;
  // A reader that reports success without having made a sketch is turned into -1, so 0 from here
  // means the slot is filled.
  return result != 0 ? result : -1;
}

// Step through the profile objects for sketches: their curves become the
// profile, the frame the last sketch's.  True when a sketch gave curves.
bool read_sketches(GCO_block_struct* block, int* next_id, int n, const tag_t* objects, Profile& p, int* layer) {
  // Looks at feature objects and, in each, reads the first sketch it meets. Curves from several
  // sketches gather in p.ids, while p.frame is overwritten each time. When the answer is false p
  // may still hold a frame, so the caller has to reset it.
  bool read = false;
  for (int k = 0; k < n; ++k) {
    if (object_type(objects[k]) != UF_feature_type) continue;
    int nobj = 0;
    tag_t* objs = nullptr;
    if (int s = UF_MODL_ask_feat_object(objects[k], &nobj, &objs)) {
      report_uf_error("UF_MODL_ask_feat_object", s);
      continue;
    }
    log_info("<FEAT> - n_objs = %d\n", nobj);
    for (int j = 0; j < nobj; ++j) {
      int subtype = 0;
      if (object_type(objs[j], &subtype) != UF_sketch_type || subtype != 1) continue;
      const int id = *next_id;
      if (read_profile_sketch(block, next_id, objs[j]) == 0 && id < block->n_alloc && block->gco_data[id].entity) {
        HEntity_definition& slot = block->gco_data[id];
        // The header is added when the sketch reader left none, because entity_type_at gives 0 for
        // a slot without one and the sketch would not be recognised.
        if (!slot.header) slot.header = create_entity_header(600, GCO_SKETCH, 0, 'm', 'y', 'y', 'n');
        slot.he_id = static_cast<int>(objs[j]);
        slot.tg_id = 0;
        const SKETCH* sketch = static_cast<const SKETCH*>(slot.entity);
        for (int g = 0; g < sketch->no_of_geoms; ++g) {
          const int t = entity_type_at(block, sketch->geom_ids[g]);
          // A sketch's geometry list can hold other entities; conics, strings and parametric
          // curves are the ones a contour is built from here.
          if (t == GCO_CONIC || t == GCO_STRING || t == GCO_PCURVE) p.ids.push_back(sketch->geom_ids[g]);
        }
        // Runs over everything gathered so far, so with a second sketch its curves are ordered
        // together with those of the first.
        if (!p.ids.empty()) order_contour_curves(block, p.ids.data(), static_cast<int>(p.ids.size()));
        for (int c = 0; c < 9; ++c) p.frame[c] = sketch->cpln[c];
        p.frame_found = true;
        *layer = 0;
        read = true;
      }
      // Ends the search in this feature after its first sketch, whether or not reading it
      // succeeded.
      break;
    }
    UF_free(objs);
  }
  return read && !p.ids.empty();
}

// Reads the profile curves (tags of kind 6 among the objects): the
// result's -1 when some gave none.
int read_profile(GCO_block_struct* block, int* next_id, std::vector<tag_t>& tags, Profile& p, bool listed) {
  // A negative result from rd_profile_curves counts the curves that failed, so -2 is two of them.
  // The ids of those that could be read are kept all the same, and the readers go on with them. An
  // empty tag list gives 0 and no ids.
  int nids = 0;
  int* ids = nullptr;
  const int r =
      tags.empty() ? 0 : rd_profile_curves(block, next_id, static_cast<int>(tags.size()), tags.data(), &nids, &ids);
  p.ids = take_ids(ids, nids);
  if (listed) {
    log_info("<FEAT> - %d profile curves read into gco, ids are :-\n", static_cast<int>(p.ids.size()));
    // The ids are gathered into one string so that they come out as a single log line.
    std::string line;
    for (int id : p.ids) {
      char number[16];
      std::snprintf(number, sizeof number, "%d ", id);
      line += number;
    }
    log_info("%s\n", line.c_str());
  }
  return r;
}

}  // namespace

// For one or two limits the roles follow from the position and replace what was collected: {1}
// becomes {8} and {1, 7} becomes {5, 8}. With none, or with three or more, the collected roles
// stay.
void set_limit_roles(std::vector<int>& roles) {
  if (roles.size() == 1) roles[0] = 8;
  else if (roles.size() == 2) roles[0] = 5, roles[1] = 8;
}

// Goes through the feature's references of kind 7, appends one id and one role for each limit it
// can resolve, and returns how many it added. A face is tried first, then a datum plane; a
// reference that gives neither is passed over.
int read_extrude_limit_objects(GCO_block_struct* block, int* next_id, int capacity, int layer, int n, char** names,
                               tag_t* tags, std::vector<int>& ids, std::vector<int>& roles) {
  const std::size_t before = ids.size();
  int which = 0;
  for (int k = 0; k < n; ++k) {
    const int kind = parse_feature_parent_string(names[k]);
    if (kind != 7) continue;
    // The ordinal of this reference among those of kind 7, which read_ref_face_ps is given. It
    // advances before anything can skip the reference, so later ones keep their right number.
    ++which;
    int counted = 0, entity = 0, found = 0;
    read_ref_face_ps(block, next_id, capacity, n, names, tags, kind, which, &counted, &entity, &found);
    // An entity id of 0 is taken as nothing found, so the reference then goes on to the datum
    // plane branch.
    if (found && entity > 0) {
      ids.push_back(entity);
      roles.push_back(entity_type_at(block, entity) == GCO_PLANE ? 1 : kind);
      continue;
    }
    if (object_type(tags[k]) != UF_datum_plane_type) continue;
    // Each datum plane is looked for afresh: one read before (under the
    // plane's tag or its feature's) is reused.
    tag_t plane_feature = NULL_TAG;
    // If this fails plane_feature stays null: a plane stored under its own tag can still be
    // reused, but no new one is read.
    if (int s = UF_MODL_ask_object_feat(tags[k], &plane_feature))
      report_uf_error("UF_MODL_ask_object_feat for datum plane", s);
    int plane_id = -1;
    for (int id = 0; id < std::min(*next_id, block->n_alloc); ++id) {
      const int he = block->gco_data[id].he_id;
      // The feature's tag is compared when there is one; otherwise a plane slot whose source id is
      // 0 would match the null tag.
      if (entity_type_at(block, id) == GCO_PLANE &&
          (he == static_cast<int>(tags[k]) || (plane_feature != NULL_TAG && he == static_cast<int>(plane_feature)))) {
        plane_id = id;
        break;
      }
    }
    if (plane_id >= 0) {
      if (nx_read_debug()) log_debug("<FEAT> -     plane_id (%d) already read (gco id = %d)\n", static_cast<int>(tags[k]), plane_id);
    } else if (plane_feature != NULL_TAG) {
      if (nx_read_debug()) log_debug("<FEAT> -     processing plane_id (%d) into gco id %d\n", static_cast<int>(tags[k]), *next_id);
      // Has to come before the slot reference, since making room may replace the array the
      // reference points into.
      if (!room_for(block, *next_id)) continue;
      HEntity_definition& slot = block->gco_data[*next_id];
      // Leaving here does not advance *next_id, so the slot is free for the next entity.
      if (read_datum_plane_record(plane_feature, &slot) != 0) continue;
      slot.header = create_entity_header(600, GCO_PLANE, layer, 'm', 'y', 'n', 'g');
      // Stored under the feature's tag, not the plane's; this is why the search above compares
      // both.
      slot.he_id = static_cast<int>(plane_feature);
      plane_id = *next_id;
      ++*next_id;
      used_up_to(block, *next_id);
    }
    if (plane_id >= 0) {
      ids.push_back(plane_id);
      roles.push_back(1);
    }
  }
  // Works on the whole vector, so roles present before the call are counted and rewritten as well.
  set_limit_roles(roles);
  return static_cast<int>(ids.size() - before);
}

// Brings the outer loop, the one flagged -1, to the front of sizes and curves and returns 1. With
// no outer loop or several it changes nothing and returns their number. The flags are not
// reordered, so they no longer match the sizes after a move.
int order_face_domains(const std::vector<int>& flags, std::vector<int>& sizes, std::vector<int>& curves) {
  int outside = 0, first = -1;
  for (std::size_t k = 0; k < flags.size(); ++k)
    if (flags[k] == -1) {
      ++outside;
      if (first < 0) first = static_cast<int>(k);
    }
  if (outside != 1) {
    log_info("<FEAT> - Multiple domain inout problem %d\n", outside);
    return outside;
  }
  if (first == 0) {
    if (nx_read_debug()) log_debug("<FEAT> - domain order OK\n");
    return 1;
  }
  // The loop's first curve lies after all curves of the loops before it. With sizes {1, 4, 2} and
  // the second loop outside, start is 1 and size 4: curves a bcde fg become bcde a fg, and sizes
  // become {4, 1, 2}.
  std::size_t start = 0;
  for (int k = 0; k < first; ++k) start += static_cast<std::size_t>(sizes[static_cast<std::size_t>(k)]);
  const std::size_t size = static_cast<std::size_t>(sizes[static_cast<std::size_t>(first)]);
  // Copied out first, because the erase below removes these elements from the vector.
  std::vector<int> moved(curves.begin() + static_cast<std::ptrdiff_t>(start),
                         curves.begin() + static_cast<std::ptrdiff_t>(start + size));
  curves.erase(curves.begin() + static_cast<std::ptrdiff_t>(start),
               curves.begin() + static_cast<std::ptrdiff_t>(start + size));
  curves.insert(curves.begin(), moved.begin(), moved.end());
  const int outer = sizes[static_cast<std::size_t>(first)];
  sizes.erase(sizes.begin() + first);
  sizes.insert(sizes.begin(), outer);
  if (nx_read_debug())
    for (std::size_t k = 0; k < curves.size(); ++k) log_debug("pcurves[%d] = %d\n", static_cast<int>(k), curves[k]);
  return 1;
}

// Takes the profile from the first planar face of the feature that is not parallel to the
// direction. The face's plane becomes the frame and its loops the curves; direction, distances and
// offsets are restated to suit. Gives 0, or -2 with *processed put back to its value on entry. The
// contour is first changed once a face is settled on, but *next_id may have moved on for faces
// read and passed over.
int extrude_face_contour(tag_t tag, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block, int capacity,
                         int* next_id, int* processed, bool extruded_sweep, Extrude_contour& c) {
  const Contour_lines out{extruded_sweep};
  const int entry_processed = processed ? *processed : 0;
  auto give_up = [&]() {
    if (processed) *processed = entry_processed;
    return -2;
  };
  // A feature combined with its target when it was made.
  int sign = 0;
  // Without a record the value is 4, which passes none of the tests below.
  const int boolean = feat ? feat[pos].ug_boolean : 4;
  if (feat && processed && (boolean == 7 || (!extruded_sweep && boolean == 6))) {
    // A change of *processed is how check_created_booleaned shows that the feature was combined
    // when it was made. Only then is sign set, to -1 for 6 and to 1 for 7.
    const int before = *processed;
    check_created_booleaned(feat, pos, count, processed);
    if (*processed != before) {
      sign = boolean == 6 ? -1 : 1;
      out.feat(extruded_sweep ? "<FEAT> : Extrude feature subtracted at create time - profile checks reqd\n"
                              : "<FEAT> : Extrude feature subtracted/united at create time - profile checks reqd\n");
    }
  }
  out.feat("<FEAT> -  Warning - Sweep offsets - get feature face info\n");
  // The face query below needs the feature present in the model, and the callers may have had it
  // suppressed while they read the curves.
  if (feat) unsuppress_up_to_feature(feat, pos, nullptr);
  uf_list_p_t faces = nullptr;
  if (int s = UF_MODL_ask_feat_faces(tag, &faces)) {
    report_uf_error("UF_MODL_ask_feature_faces for extrusion", s);
    out.error("Error : Unable to determine extrusion plane\n");
    return give_up();
  }
  int nfaces = 0;
  UF_MODL_ask_list_count(faces, &nfaces);
  if (nfaces == 0) {
    UF_MODL_delete_list(&faces);
    out.error("Error : No. of feature faces returned = 0\n");
    return give_up();
  }
  // A shared run setting, set before the faces are read and not put back afterwards: units of 25.4
  // give about 39.37, and units of zero or less give 1000.
  run_settings.scale = run_settings.units > 0 ? 1000.0 / run_settings.units : 1000.0;
  bool accepted = false;
  char line[160];
  for (int k = 0; k < nfaces && !accepted; ++k) {
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &face);
    int ps = 0;
    if (int s = UF_PS_ask_ps_tag_of_object(face, &ps)) {
      report_uf_error("calling UF_PS_ask_ps_tag_of_object", s);
      continue;
    }
    int kind = 0;
    if (get_face_surface_kind(ps, &kind) != 0) {
      std::snprintf(line, sizeof line, "Error : %d reading surftype for face via PS (ps tag = %d)\n", -1, ps);
      out.error(line);
      continue;
    }
    if (kind != KERNEL_SURFACE_PLANE) {
      std::snprintf(line, sizeof line, "<FEAT> : surface type for face %d is type '%d', plane expected\n", k, kind);
      out.feat(line);
      continue;
    }
    // Remembers where this face's entities begin: a failed read releases them from here, and an
    // accepted face goes over the same range to clear source ids.
    const int first = *next_id;
    int used = first, face_id = 0, face_kind = 0;
    // Reads through the local counter, so *next_id moves on just when the face has been read
    // completely.
    if (const int r = rd_face(ps, block, &used, first, &face_id, &face_kind); r != 0) {
      std::snprintf(line, sizeof line, "Error : %d reading face via PS (ps tag = %d)\n", r, ps);
      out.error(line);
      release_read_slots(block, first, &used);
      continue;
    }
    *next_id = used;
    used_up_to(block, *next_id);
    const FACE* f = static_cast<const FACE*>(block->gco_data[face_id].entity);
    const PLANE* plane =
        f && entity_type_at(block, f->surfid) == GCO_PLANE ? static_cast<const PLANE*>(block->gco_data[f->surfid].entity)
                                                          : nullptr;
    if (!plane) continue;
    // Kept apart from c until the face is accepted, so a face passed over leaves the contour's
    // frame alone.
    double frame[9];
    for (int i = 0; i < 3; ++i) {
      frame[i] = plane->org[i];
      frame[3 + i] = plane->uvec[i];
      frame[6 + i] = plane->vvec[i];
    }
    const double normal[3] = {plane->a, plane->b, plane->c};
    // For unit vectors this is the cosine between direction and normal: 1 or -1 for a face square
    // to the direction, 0 for a side face. A side face is passed over, since sweeping its loops
    // along their own plane encloses no volume.
    const double p = c.direction[0] * normal[0] + c.direction[1] * normal[1] + c.direction[2] * normal[2];
    if (std::fabs(p) < 1e-6) {
      if (nx_read_debug()) log_debug("<FEAT> - face %d is parallel to the extrusion direction\n", k);
      continue;
    }
    // Where the face lies along the direction.
    bool matched = false;
    // Moves a point of the first profile curve along the direction, then against it, by the start
    // distance and then by the end distance, until it lies within 1e-6 of the face's plane. Just
    // the copy in trial is turned round. The one lasting result is that sign may be cleared; a
    // face that is not met stays in use.
    for (int limit = 0; limit < 2 && !matched && !c.profile.empty(); ++limit) {
      double trial[3] = {c.direction[0], c.direction[1], c.direction[2]};
      for (int attempt = 0; attempt < 2 && !matched; ++attempt) {
        double point[3], vector[3], hit[3];
        if (offset_profile_point(block, c.profile[0], trial, c.distance[limit], point, vector) == 0 &&
            intersect_line_plane(point, normal, plane->org, normal, hit) == 0 && point_distance(point, hit) <= 1e-6) {
          matched = true;
          // Met at the start: the face is the profile's own.
          if (limit == 0 && !extruded_sweep && sign == -1) sign = 0;
          break;
        }
        for (double& t : trial) t = -t;
        out.feat("<FEAT> - Warning - Profile point does not lie on face plane - retry\n");
      }
    }
    // Written to the log for the maintainer of the model; the face is still used.
    if (std::fabs(std::fabs(p) - 1) > 1e-4) {
      out.feat("<FEAT> - Warning - Extrude with offset is subtracted at create time\n");
      out.feat("<FEAT> - Warning -   but Face used to derive contour is not perpendicular\n");
      out.feat("<FEAT> - Warning -   to original extrude direction\n");
    }
    if (sign != 0) {
      // Turns the direction to agree with the face. For an extrude with sign -1 and p 1, (0, 0, 1)
      // becomes (0, 0, -1); for a sweep p alone decides. With sign 0 the direction stays.
      const double factor = extruded_sweep ? p : sign * p;
      for (double& d : c.direction) d *= factor;
      if (!extruded_sweep)
        log_debug("<FEAT> - direction set to %f %f %f)\n", c.direction[0], c.direction[1], c.direction[2]);
    }
    // The contour now lies on the face, so the sweep has to start there: distances 5 and 30 become
    // 0 and 25. The texts are rewritten with the numbers to stay in step. A start already within
    // 1e-4 of zero is left alone, which keeps its expression text.
    if (std::fabs(c.distance[0]) > 1e-4) {
      c.distance[1] -= c.distance[0];
      c.distance[0] = 0;
      replace_text(c.distance_text[0], number_text(c.distance[0]));
      replace_text(c.distance_text[1], number_text(c.distance[1]));
    }
    // The face's loops are the profile.
    std::vector<int> curves, sizes;
    // Runs through edgeptr across all loops without starting again, and it moves on in the loop
    // header so that a skipped edge still uses up its place.
    std::size_t use = 0;
    for (int d = 0; d < f->ndom; ++d) {
      int size = 0;
      for (int e = 0; e < f->nedges[d]; ++e, ++use) {
        const int edge = f->edgeptr[use];
        if (entity_type_at(block, edge) != GCO_EDGE) continue;
        curves.push_back(static_cast<const EDGE*>(block->gco_data[edge].entity)->curvid);
        ++size;
      }
      // A loop that gave no curves gets no entry, so the sizes still add up to the number of
      // curves.
      if (size > 0) sizes.push_back(size);
    }
    // Of everything read for the face, only the curves used in the profile keep their source ids.
    // The others get -1, so that a search by source id, like the one for datum planes, does not
    // pick them up.
    for (int id = first; id < *next_id; ++id)
      if (std::find(curves.begin(), curves.end(), id) == curves.end()) block->gco_data[id].he_id = -1;
    if (sizes.size() > 1) {
      std::vector<int> flags(sizes.size(), -1);
      find_loop_containment(static_cast<int>(sizes.size()), flags.data(), sizes.data(), curves.data(), plane, block,
                            nx_read_debug() ? 1 : 0);
      if (nx_read_debug()) {
        for (std::size_t i = 0; i < flags.size(); ++i) log_debug("inout flag %d = %d\n", static_cast<int>(i), flags[i]);
        for (std::size_t i = 0; i < curves.size(); ++i) log_debug("pcurves[%d] = %d\n", static_cast<int>(i), curves[i]);
      }
      // The result is not needed: without exactly one outer loop the face's own order stands.
      order_face_domains(flags, sizes, curves);
    }
    for (int i = 0; i < 9; ++i) c.frame[i] = frame[i];
    c.profile = curves;
    c.sizes = sizes;
    // The loops of the finished face already include the offsets; keeping them here would apply
    // them twice.
    c.offset[0] = c.offset[1] = 0;
    replace_text(c.offset_text[0], zero_text());
    replace_text(c.offset_text[1], zero_text());
    accepted = true;
  }
  UF_MODL_delete_list(&faces);
  (void)capacity;
  if (!accepted) {
    out.error("Error : Unable to determine extrusion plane\n");
    return give_up();
  }
  return 0;
}

// Asks NX for the texts, evaluates them and then lets match_expressions exchange texts whose
// expression agrees. On success the caller owns the five texts and the trim object. The texts are
// overwritten without being freed, so the array must hold nulls on entry; on failure it is left
// alone.
int get_extrude_info(tag_t feature, double* taper, double* limit1, double* limit2, double* offset1, double* offset2,
                     char* texts[5], UF_MODL_SWEEP_TRIM_object_t** trim, double region_point[3], logical* region,
                     double direction[3]) {
  int nobj = 0;
  tag_t* objects = nullptr;
  char* taper_text = nullptr;
  char* limits[2] = {nullptr, nullptr};
  char* offsets[2] = {nullptr, nullptr};
  logical solid = 0;
  *trim = nullptr;
  if (int s = UF_MODL_ask_extrusion(feature, &nobj, &objects, trim, &taper_text, limits, offsets, region_point, region,
                                    &solid, direction)) {
    report_uf_error("Failure from UF_MODL_ask_extrusion", s);
    return -2;
  }
  UF_free(objects);
  char* t[5] = {taper_text, limits[0], limits[1], offsets[0], offsets[1]};
  double values[5];
  // Evaluated before the exchange of texts, because these values are what the expressions are
  // checked against.
  for (int i = 0; i < 5; ++i) values[i] = eval_feature_expression(t[i]);
  match_expressions(feature, kExtrudeRows, 5, values, t);
  *taper = values[0];
  *limit1 = values[1];
  *limit2 = values[2];
  *offset1 = values[3];
  *offset2 = values[4];
  for (int i = 0; i < 5; ++i) texts[i] = t[i];
  return 0;
}

// Reads the section's curves with the feature rolled back, or the loops of one of its faces when
// there are offsets or no plane was found, and makes a linear sweep of them. Gives 0; -1 when some
// curves failed but the sweep was still made; -2 on failure; -99 from no_profile.
int rd_extrude_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                       int capacity, int* next_id, int* processed) {
  const bool face_mode = face_feature_mode != 0 || !feat;
  Profile profile;
  Sweep_values v;
  Texts texts;
  Roll_back roll;
  int result = 0;
  std::vector<int> ref_ids, roles;
  bool from_sketch = false;
  UF_MODL_mswp_extrude_t data{};
  // Releases the extrude data on each way out, of which there are several below.
  struct Data_release {
    UF_MODL_mswp_extrude_t* d;
    ~Data_release() { UF_MODL_mswp_free_extrude_data(d); }
  } release{&data};
  if (face_mode) {
    profile.ids = {1};
    profile.sizes = {1};
    texts.t[0] = zero_text();
    for (int i = 1; i < 5; ++i) texts.t[i] = nx_text("0");
  } else {
    if (int s = UF_MODL_mswp_init_extrude_data(&data)) {
      report_uf_error("UF_MODL_mswp_init_extrude_data", s);
      return -2;
    }
    if (int s = UF_MODL_mswp_ask_extrude(tag, &data)) {
      report_uf_error("UF_MODL_mswp_ask_extrude", s);
      return -2;
    }
    if (data.section == NULL_TAG) {
      log_info("<FEAT> - Error - null section tag for extrude\n");
      return -2;
    }
    int subtype = 0;
    const int section_type = object_type(data.section, &subtype);
    if (nx_read_debug()) log_debug("<FEAT> - section %d is of type %d, subtype %d\n", static_cast<int>(data.section),
                              section_type, subtype);
    // This block serves the log alone; a failed query is reported and the reading goes on.
    if (section_type == kSmartContainerType && subtype != 0) {
      log_info("<FEAT> - UF_smart_container_type\n");
      int nrules = 0, nedges = 0;
      int* rule_types = nullptr;
      UF_SC_input_data_t* rules = nullptr;
      tag_t* edges = nullptr;
      if (int s = UF_MODL_ask_smart_wireframe_container(data.section, &nrules, &rule_types, &rules, &nedges, &edges)) {
        report_uf_error("UF_MODL_ask_smart_wireframe_container", s);
      } else {
        for (int k = 0; k < nedges; ++k) {
          int et = 0, es = 0;
          et = object_type(edges[k], &es);
          log_info("<FEAT> - edge %d is of type %d, subtype %d\n", static_cast<int>(edges[k]), et, es);
        }
      }
      UF_free(rule_types);
      UF_free(rules);
      UF_free(edges);
    }
    // The section is listed, and its output objects are the profile.
    int nobj = 0;
    tag_t* objects = nullptr;
    char** names = nullptr;
    get_section_data(data.section, &nobj, &objects, &names);
    if (int s = UF_SO_ask_direction_of_dirr(data.direction, v.direction)) report_uf_error("UF_SO_ask_direction_of_dirr", s);
    // From here on a return needs no clean-up of its own: the destructor of roll brings the
    // feature back.
    roll.back(feat, pos);
    References refs;
    std::vector<tag_t> all, all_kind;
    std::vector<std::string> all_names;
    // The section's output objects are preferred, and the feature's parent references stand in
    // when it has none. Both are copied into the same two parallel lists, so the NX arrays can be
    // released before the curves are read.
    if (nobj > 0) {
      for (int k = 0; k < nobj; ++k) {
        all.push_back(objects[k]);
        all_names.push_back(shown(names[k]));
      }
    } else {
      refs.ask(tag);
      for (int k = 0; k < refs.n; ++k) {
        all.push_back(refs.tags[k]);
        all_names.push_back(shown(refs.names[k]));
      }
    }
    UF_free(objects);
    UF_free_string_array(nobj, names);
    int sketch_layer = layer;
    from_sketch = read_sketches(block, next_id, static_cast<int>(all.size()), all.data(), profile, &sketch_layer);
    if (from_sketch) {
      layer = sketch_layer;
    } else {
      // The sketch search may have left a frame behind without any curves, so the profile starts
      // afresh.
      profile = Profile{};
      std::vector<tag_t> curves;
      for (std::size_t k = 0; k < all.size(); ++k)
        if (parse_feature_parent_string(all_names[k].c_str()) == 6) curves.push_back(all[k]);
      // Some curves failing is remembered in result and does not stop the reading; the sweep is
      // made from the others.
      if (read_profile(block, next_id, curves, profile, true) < 0) result = -1;
      if (!profile.ids.empty()) fit_frame(block, profile);
    }
    // Texts and values of the extrude data.
    texts.t[1] = nx_text(data.start_limit.type == UF_MODL_LIMIT_DISTANCE ? shown(data.start_limit.value) : "");
    // A limit that is not a distance has no text to carry; the object it ends at is read further
    // down from the references.
    texts.t[2] = nx_text(data.end_limit.type == UF_MODL_LIMIT_DISTANCE ? shown(data.end_limit.value) : "");
    texts.t[0] = data.taper.type != UF_MODL_TAPER_NONE ? nx_text(shown(data.taper.angle)) : zero_text();
    texts.t[3] = data.offset.flag ? nx_text(shown(data.offset.start)) : zero_text();
    texts.t[4] = data.offset.flag ? nx_text(shown(data.offset.end)) : zero_text();
    v.distance[0] = eval_feature_expression(texts.t[1]);
    v.distance[1] = eval_feature_expression(texts.t[2]);
    v.offset[0] = eval_feature_expression(texts.t[3]);
    v.offset[1] = eval_feature_expression(texts.t[4]);
    v.taper = eval_feature_expression(texts.t[0]);
    // The distance expressions give way to their evaluated numbers, so one that evaluates to 30 is
    // stored as "30". Offsets follow the same rule when the flag is set, and the taper keeps its
    // expression text.
    replace_text(texts.t[1], number_text(v.distance[0]));
    replace_text(texts.t[2], number_text(v.distance[1]));
    if (data.offset.flag) {
      replace_text(texts.t[3], number_text(v.offset[0]));
      replace_text(texts.t[4], number_text(v.offset[1]));
    }
    if (profile.ids.empty()) {
      roll.forward();
      return no_profile(feat, pos);
    }
    // Curves from a sketch have been put in order by read_sketches already, so they are split as
    // they stand.
    if (from_sketch) split_domains(block, profile);
    else split_profile_domains(block, profile);
    // One limit of another kind is enough. The references are asked again in an object of their
    // own, since those in refs were fetched just for a section without objects.
    if (data.start_limit.type != UF_MODL_LIMIT_DISTANCE || data.end_limit.type != UF_MODL_LIMIT_DISTANCE) {
      References limits;
      limits.ask(tag);
      read_extrude_limit_objects(block, next_id, capacity, layer, limits.n, limits.names, limits.tags, ref_ids, roles);
    }
  }
  const bool offsets = offsets_present(v);
  if (offsets && profile.ids.size() > 1) log_info("Error : Extrude with offsets and multiple profile curves not supported\n");
  // The curves as read serve as the contour when they have a plane and no offsets apply. With
  // offsets the section's outline differs from the curves, so it is taken from the solid's face
  // instead.
  if (face_mode || (!offsets && profile.frame_found)) {
    limit_frames(profile, v);
  } else {
    // Rolled forward first, because the face search needs the faces the feature made.
    roll.forward();
    if (face_contour(tag, pos, feat, count, block, capacity, next_id, processed, false, profile, v, texts) != 0)
      return -2;
    limit_frames(profile, v);
  }
  // Comes after face_contour, which may have replaced the texts these pointers refer to.
  texts_into(texts, v);
  if (create_linear_sweep(tag, layer, pos, feat, block, next_id, profile, v, ref_ids, roles) != 0) return -2;
  roll.forward();
  return result;
}

// Works in three ways: a plain record in face-feature mode, a transformed copy of the source
// primitive for a mirrored feature, and otherwise a sweep read from the feature's own curves,
// trims and limits. A mirror whose transform or source primitive cannot be used falls through to
// the third. The results are those of rd_extrude_feature.
int rd_extruded_sweep(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                      int capacity, int* next_id, int* processed) {
  const bool face_mode = face_feature_mode != 0 || !feat;
  Profile profile;
  Sweep_values v;
  Texts texts;
  Roll_back roll;
  int result = 0;
  std::vector<int> ref_ids, roles;
  double axis_point[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  if (face_mode) {
    profile.ids = {1};
    profile.sizes = {1};
    for (char*& t : texts.t) t = zero_text();
    // If the query fails the axis keeps its starting value of (0, 0, 1), and the sweep is still
    // made.
    if (int s = UF_MODL_ask_sweep_direction(tag, axis_point, axis)) report_uf_error("Failure from UF_MODL_ask_sweep_direction", s);
    for (int k = 0; k < 3; ++k) v.direction[k] = axis[k];
    limit_frames(profile, v);
    texts_into(texts, v);
    return create_linear_sweep(tag, layer, pos, feat, block, next_id, profile, v, ref_ids, roles);
  }
  // A mirrored extrusion: a mirrored copy of the primitive it mirrors.
  tag_t mirrored = NULL_TAG;
  const tag_t mirror_set = find_mirror_set_of_child(tag, &mirrored);
  if (mirror_set != NULL_TAG && mirrored != NULL_TAG) {
    double t[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int parent_id = -1;
    ask_mirror_transform(mirror_set, mirrored, t, &parent_id, block, *next_id);
    bool transform_set = false;
    // The array starts as zeros and no usable rotation part is all zero, so nine zeros mean that
    // no transform was supplied.
    for (int k = 0; k < 9; ++k) transform_set = transform_set || t[k] != 0;
    const PRIMSOL* source = parent_id >= 0 && entity_type_at(block, parent_id) == GCO_PRIMSOL
                                ? static_cast<const PRIMSOL*>(block->gco_data[parent_id].entity)
                                : nullptr;
    if (transform_set && source && source->prim_type == PSOL_PRISM && source->primitive) {
      Gco_transform m;
      for (int r = 0; r < 3; ++r) {
        // The rows of t become the columns of m: t[1], row 0 and column 1, goes to m[1][0]. The
        // translation t[9] to t[11] fills the last row of m.
        for (int c = 0; c < 3; ++c) m[c][r] = t[3 * r + c];
        m[3][r] = t[9 + r];
      }
      PLSWP* sweep = static_cast<PLSWP*>(source->primitive);
      // A contour of its own is needed, because the curve ids in it are rewritten below and the
      // source primitive must keep its own.
      CONT_DEF* contour = sweep->contour ? copy_cont_def(&sweep->contour, sweep->contour->ncsols, 0,
                                                         sweep->contour->plane_axes)
                                         : nullptr;
      // Gives each curve of the contour a transformed copy in the block and puts the copy's id in
      // its place.
      for (int s = 0; contour && s < contour->ncsols; ++s)
        for (int d = 0; contour->csols[s] && d < contour->csols[s]->ndoms; ++d) {
          CONT_DOM* dom = contour->csols[s]->doms[d];
          for (int k = 0; dom && k < dom->ncurves; ++k) {
            const int from = dom->curve_ids[k];
            if (!room_for(block, *next_id) ||
                copy_gco_data_entity(block->gco_data, from, block->gco_data, *next_id) != 0) {
              log_debug("<FEAT> - Error copying contour curve ent (gco id %d) for mirrored feature\n", from);
              continue;
            }
            // The copy has no NX object behind it, so it must not keep the source curve's id.
            block->gco_data[*next_id].he_id = 0;
            used_up_to(block, *next_id + 1);
            if (transform_entity_scaled(block, *next_id, m) != 0)
              log_debug("<FEAT> - Error transforming contour curve ent (gco id %d) for mirrored feature\n", from);
            dom->curve_ids[k] = *next_id;
            ++*next_id;
          }
        }
      // The primitive goes after its curves, so its id is known only once they have all been
      // copied.
      const int id = *next_id;
      if (!room_for(block, id) || copy_gco_data_entity(block->gco_data, parent_id, block->gco_data, id) != 0) {
        log_debug("<FEAT> - Error copying plswp ent (gco id %d) for mirrored feature\n", parent_id);
        free_cont_def(&contour);
        return -2;
      }
      PLSWP* copy = static_cast<PLSWP*>(static_cast<PRIMSOL*>(block->gco_data[id].entity)->primitive);
      // The contour that came along with the copy still names the source's curves; it is exchanged
      // for the one that names the mirrored curves.
      free_cont_def(&copy->contour);
      copy->contour = contour;
      used_up_to(block, id + 1);
      if (transform_entity_scaled(block, id, m) != 0)
        log_debug("<FEAT> - Error transforming plswp ent (gco id %d) for mirrored feature\n", parent_id);
      feat[pos].gco_id = id;
      // The copy brought the source's id along, and this makes it the mirrored feature's own.
      block->gco_data[id].he_id = static_cast<int>(tag);
      ++*next_id;
      if (nx_read_debug()) log_debug("<FEAT> -    mirrored linear sweep prim copied to gco id %d\n", id);
      return 0;
    }
  }
  UF_MODL_SWEEP_TRIM_object_t* trim = nullptr;
  double region_point[3] = {0, 0, 0};
  logical region = 0;
  if (get_extrude_info(tag, &v.taper, &v.distance[0], &v.distance[1], &v.offset[0], &v.offset[1], texts.t, &trim,
                       region_point, &region, v.direction) != 0)
    return -2;
  struct Trim_release {
    // Holds the trim object so that each return below releases it.
    UF_MODL_SWEEP_TRIM_object_t* t;
    ~Trim_release() { UF_MODL_free_sweep_trim(t); }
  } trim_release{trim};
  const bool offsets = offsets_present(v);
  roll.back(feat, pos);
  int nprofiles = 0, nguides = 0;
  tag_t* profiles = nullptr;
  tag_t* guides = nullptr;
  if (int s = UF_MODL_ask_sweep_curves(tag, &nprofiles, &profiles, &nguides, &guides)) {
    report_uf_error("Failure from UF_MODL_ask_sweep_curves", s);
    return -2;
  }
  // Copied so that the NX arrays can be released at once and the returns below need not free them.
  std::vector<tag_t> profile_tags(profiles, profiles + nprofiles), guide_tags(guides, guides + nguides);
  UF_free(profiles);
  UF_free(guides);
  if (const int r = read_profile(block, next_id, profile_tags, profile, false); r < 0) {
    log_debug("<FEAT> - Errors reading %d profile curves\n", -r);
    result = -1;
  }
  if (profile.ids.empty()) {
    log_debug("\n");
    log_debug("<FEAT> - Error - unable to get any profile curve details for sweep\n");
    log_debug("\n");
    log_debug("<FEAT> - Error - Sweep will NOT be processed\n\n");
    return no_profile(feat, pos);
  }
  fit_frame(block, profile);
  // Choosing the curves of a region needs the contour plane, so it is left out when none was
  // found. If the choice fails or is empty, all curves stay.
  if (region && profile.frame_found) {
    int nout = 0;
    int* out = nullptr;
    if (select_region_curves(profile.frame, region_point, block, next_id, static_cast<int>(profile.ids.size()),
                             profile.ids.data(), &nout, &out) == 0 &&
        nout > 0) {
      // take_ids also releases the array; the other branch has to do that itself.
      profile.ids = take_ids(out, nout);
    } else {
      gco_free(out);
      log_error("ERROR - determining profile curves used in region\n");
      log_error("ERROR - All curves will be used\n");
    }
  }
  // Follows the region choice, because the domain sizes must describe the final list of curves.
  split_profile_domains(block, profile);
  if (trim) {
    if (nx_read_debug()) {
      log_debug("<FEAT> - trim count = %d\n", trim->trim_count);
      for (int k = 0; k < trim->trim_count && trim->trim_objects; ++k)
        log_debug("<FEAT> - trim object[%d] = %d\n", k, static_cast<int>(trim->trim_objects[k]));
    }
    References limits;
    limits.ask(tag);
    read_extrude_limit_objects(block, next_id, capacity, layer, limits.n, limits.names, limits.tags, ref_ids, roles);
  }
  if (!guide_tags.empty()) {
    // The guide curves are read into the block, but their ids are not passed to the sweep; a
    // failure among them shows in the result alone.
    Profile guide;
    if (const int r = read_profile(block, next_id, guide_tags, guide, false); r < 0) {
      log_debug("<FEAT> - Errors reading %d guide curves\n", -r);
      result = -1;
    }
  }
  // On this path the axis is just logged, and a failure does no more than get reported; the
  // sweep's direction came from get_extrude_info.
  if (int s = UF_MODL_ask_sweep_direction(tag, axis_point, axis)) {
    report_uf_error("Failure from UF_MODL_ask_sweep_direction", s);
  } else if (nx_read_debug()) {
    log_debug("<FEAT> - sweep point = (%f %f %f), axis = (%f %f %f)\n", axis_point[0], axis_point[1], axis_point[2],
              axis[0], axis[1], axis[2]);
  }
  if (offsets && profile.ids.size() > 1) log_error("Error : Extrude with offsets and multiple profile curves not supported\n");
  // The same choice as for an extrude: the face's loops replace the curves, and the feature has to
  // be rolled forward before its faces can be asked for.
  if (offsets || !profile.frame_found) {
    roll.forward();
    if (face_contour(tag, pos, feat, count, block, capacity, next_id, processed, true, profile, v, texts) != 0)
      return -2;
  }
  // Done for both paths at this point, since face_contour may have changed the plane, the
  // direction, the distances and the texts.
  limit_frames(profile, v);
  texts_into(texts, v);
  if (create_linear_sweep(tag, layer, pos, feat, block, next_id, profile, v, ref_ids, roles) != 0) return -2;
  roll.forward();
  return result;
}
