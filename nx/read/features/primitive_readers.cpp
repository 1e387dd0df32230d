// NX's simple features as primitive solids with their expression texts.
#include "nx/read/features/primitive_readers.h"

#include <cmath>
#include <cstring>
#include <string>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/multiply_expression.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_history.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

// While non-zero, master_into_tool_ref returns before it looks at a record or asks NX for a
// master.
int face_feature_mode = 0;

namespace {


// For log lines only, where a null would reach a %s. The record builders are given the raw
// pointer, so a missing text stays null there.
const char* text_or_empty(const char* t) { return t ? t : ""; }

// The NX texts of one query, released through NX however the reader ends.
struct Nx_texts {
  // All four start null because the destructor hands every slot to UF_free, however many the query
  // filled. An uninitialised slot would pass on a garbage pointer.
  char* t[4] = {nullptr, nullptr, nullptr, nullptr};
  ~Nx_texts() {
    for (char* p : t) UF_free(p);
  }
};

// A radius text of a diameter, released by the reader.
struct Half_text {
  char* text;
  // Builds the text of the diameter expression times 0.5, to go with the diameter * 0.5 that the
  // reader stores as the number. The object owns the text, so it must not be copied: both copies
  // would free it.
  Half_text(const char* diameter, double value) : text(multiply_expression(diameter, value, 0.5)) {}
  ~Half_text() { gco_free(text); }
};

// Puts the primitive into the slot at *next_id (the block grown when
// full) with its header and the feature as its source id: 0, or -1 when
// the slot cannot be made (the primitive freed).
int place_primitive(int prim_type, void* primitive, tag_t tag, int layer, GCO_block_struct* block, int* next_id) {
  // The request covers the missing slots plus 16 spare. With n_alloc 100, *next_id 100 asks for 16
  // and *next_id 103 asks for 19.
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  // Checked once more after growing, since put_primitive_slot writes to the slot without any test
  // of its own.
  if (*next_id >= block->n_alloc) return -1;
  PRIMSOL* psol = create_psol(2600, prim_type);
  if (!psol) return -1;
  psol->primitive = primitive;
  put_primitive_slot(block, next_id, psol, layer, tag);
  return 0;
}

// The feature information of the primitive: the location and up to two
// directions (null ones stay zero).
FEATURE_INFO* feature_info(const double* location, const double* x_dir, const double* y_dir) {
  FEATURE_INFO* info = create_feature_info(-1);
  if (!info) return nullptr;
  for (int k = 0; k < 3; ++k) {
    if (location) info->location[k] = location[k];
    if (x_dir) info->x_dir[k] = x_dir[k];
    if (y_dir) info->y_dir[k] = y_dir[k];
  }
  return info;
}

// Hands the status back unchanged, so that a reader can log and leave in one statement. Unlike the
// other messages it does not wait for nx_read_debug.
int failed(const char* kind, tag_t tag, int status) {
  log_debug("<FEAT> - Error obtaining %s parameters for entity %d\n", kind, static_cast<int>(tag));
  return status;
}

// Called before the record is built, so the id logged is the slot the primitive will take if the
// remaining steps succeed.
void created(const char* what, int id) {
  if (nx_read_debug()) log_debug("<FEAT> -    creating %s prim at gco id %d\n", what, id);
}

// The top centre of an axis primitive, written into the axis vector.
void top_centre(double x_dir[3], const double location[3], double height) {
  for (int k = 0; k < 3; ++k) {
    x_dir[k] = location[k] + height * x_dir[k];
    if (nx_read_debug()) log_debug("<FEAT> -   dir_x[%d] = %f\n", k, x_dir[k]);
  }
}

// Stores the tag of the instance's master in the tool_ref of record pos. Without records, or with
// pos outside 0 to count - 1, it does nothing, and a failed lookup leaves tool_ref as it was.
void master_into_tool_ref(tag_t tag, int pos, FEAT_STRUC* feat, int count) {
  if (face_feature_mode || !feat || pos < 0 || pos >= count) return;
  tag_t master = NULL_TAG;
  if (ask_instance_master(tag, &master) == 0) feat[pos].tool_ref = static_cast<int>(master);
}

}  // namespace

int instance_count(double value) {
  const double nearest = std::round(value);
  // Rounding comes first because an evaluated count may fall just short of its whole number:
  // 2.9999999 is 1e-7 from 3 and gives 3, where truncation alone would give 2. A value of 2.7
  // gives 2, and -2.7 gives -2.
  if (std::fabs(value - nearest) <= 1e-6) return static_cast<int>(nearest);
  return static_cast<int>(value);  // toward zero
}

int rd_block_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double y_dir[3],
                     double location[3], GCO_block_struct* block, int* next_id) {
  (void)pos, (void)feat, (void)count;
  Nx_texts t;
  // On this path nothing has been placed and *next_id has not moved; Nx_texts still releases
  // whatever the query left in its slots.
  if (int s = UF_MODL_ask_block_parms(tag, 1, t.t)) return failed("BLOCK", tag, s);
  double sizes[3];
  for (int k = 0; k < 3; ++k) sizes[k] = eval_feature_expression(t.t[k]);
  if (nx_read_debug())
    log_debug("<FEAT> -   Block size : Length = %s (%f) Width = %s (%f) Height = %s (%f)\n", text_or_empty(t.t[0]),
              sizes[0], text_or_empty(t.t[1]), sizes[1], text_or_empty(t.t[2]), sizes[2]);
  // The third axis is x cross y, so (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Nothing normalises it:
  // it has unit length only if x_dir and y_dir are unit vectors at right angles.
  const double z_dir[3] = {x_dir[1] * y_dir[2] - x_dir[2] * y_dir[1], x_dir[2] * y_dir[0] - x_dir[0] * y_dir[2],
                           x_dir[0] * y_dir[1] - x_dir[1] * y_dir[0]};
  created("block", *next_id);
  // Left blank because the record takes location and axes as arguments of its own. The boss and
  // the instance sets do the reverse and carry their placement in the feature information.
  FEATURE_INFO* info = feature_info(nullptr, nullptr, nullptr);
  const char* texts[3] = {t.t[0], t.t[1], t.t[2]};
  PPIPD* record = create_ppipd(2600, info, location, x_dir, y_dir, z_dir, sizes, texts, 0.0, "0.0");
  free_feature_info(&info);
  if (!record || place_primitive(PSOL_PPIPED, record, tag, layer, block, next_id) != 0) return -1;
  return 0;
}

int rd_cylinder_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                        double location[3], GCO_block_struct* block, int* next_id) {
  (void)pos, (void)feat, (void)count;
  Nx_texts t;
  if (int s = UF_MODL_ask_cylinder_parms(tag, 1, &t.t[0], &t.t[1])) return failed("CYLINDER", tag, s);
  const double diameter = eval_feature_expression(t.t[0]);
  const double height = eval_feature_expression(t.t[1]);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   Cylinder Diameter = %s Value = %f\n", text_or_empty(t.t[0]), diameter);
    log_debug("<FEAT> -            Height = %s Value = %f\n", text_or_empty(t.t[1]), height);
  }
  // Needs the evaluated height and has to run before create_prot, which takes x_dir as the second
  // point of the axis and not as a direction.
  top_centre(x_dir, location, height);
  const Half_text radius(t.t[0], diameter);
  created("cylinder", *next_id);
  FEATURE_INFO* info = feature_info(nullptr, nullptr, nullptr);
  // The first radius pair stays at 0.0 and the cylinder's radius goes into the second, while the
  // cone fills both, base then top. A diameter of 10 is stored as 5 with the halved text beside
  // it.
  PROT* record = create_prot(2600, info, location, x_dir, 0.0, "0.0", diameter * 0.5, radius.text, height, t.t[1]);
  free_feature_info(&info);
  if (!record || place_primitive(PSOL_CYLINDER, record, tag, layer, block, next_id) != 0) return -1;
  return 0;
}

int rd_sphere_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double location[3],
                      GCO_block_struct* block, int* next_id) {
  (void)pos, (void)feat, (void)count;
  Nx_texts t;
  if (int s = UF_MODL_ask_sphere_parms(tag, 1, &t.t[0])) return failed("SPHERE", tag, s);
  const double diameter = eval_feature_expression(t.t[0]);
  if (nx_read_debug()) log_debug("<FEAT> -   Sphere Diameter = %s Value %f \n", text_or_empty(t.t[0]), diameter);
  const Half_text radius(t.t[0], diameter);
  created("sphere", *next_id);
  FEATURE_INFO* info = feature_info(nullptr, nullptr, nullptr);
  // A sphere uses the same record as the cylinder, with location as both points and a height of
  // 0.0, which leaves the centre and the radius to define it.
  PROT* record = create_prot(2600, info, location, location, 0.0, "0.0", diameter * 0.5, radius.text, 0.0, "0.0");
  free_feature_info(&info);
  if (!record || place_primitive(PSOL_SPHERE, record, tag, layer, block, next_id) != 0) return -1;
  return 0;
}

int rd_cone_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id) {
  (void)pos, (void)feat, (void)count;
  Nx_texts t;
  char* diameters[2] = {nullptr, nullptr};
  const int s = UF_MODL_ask_cone_parms(tag, 1, diameters, &t.t[2], &t.t[3]);
  // The diameters move into t before the status is tested, so that the destructor releases them
  // when the query fails as well.
  t.t[0] = diameters[0];
  t.t[1] = diameters[1];
  if (s) return failed("CONE", tag, s);
  const double base = eval_feature_expression(t.t[0]);
  double top = eval_feature_expression(t.t[1]);
  const double height = eval_feature_expression(t.t[2]);
  // Evaluated for the debug line only. The record is defined by the two radii and the height.
  const double half_angle = eval_feature_expression(t.t[3]);
  if (nx_read_debug()) {
    if (t.t[0]) log_debug("<FEAT> -   Cone  Base Diameter = %s Value %f\n", t.t[0], base);
    if (t.t[1]) log_debug("<FEAT> -         Top  Diameter = %s Value %f\n", t.t[1], top);
    if (t.t[2]) log_debug("<FEAT> -         Height        = %s Value %f\n", t.t[2], height);
    if (t.t[3]) log_debug("<FEAT> -         Half angle    = %s Value %f\n", t.t[3], half_angle);
  }
  // Any top below 1e-7, negative values included, becomes exactly 0.0, which makes the cone
  // pointed. This must precede top_radius and the record, which both use the number; the text
  // t.t[1] is not touched.
  if (top < 1e-7) top = 0.0;
  const Half_text base_radius(t.t[0], base);
  const Half_text top_radius(t.t[1], top);
  top_centre(x_dir, location, height);
  created("cone", *next_id);
  FEATURE_INFO* info = feature_info(nullptr, nullptr, nullptr);
  PROT* record = create_prot(2600, info, location, x_dir, base * 0.5, base_radius.text, top * 0.5, top_radius.text,
                             height, t.t[2]);
  free_feature_info(&info);
  if (!record || place_primitive(PSOL_CONE, record, tag, layer, block, next_id) != 0) return -1;
  return 0;
}

int rd_boss_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3], double location[3],
                    GCO_block_struct* block, int* next_id) {
  (void)pos, (void)feat, (void)count;
  Nx_texts t;
  if (int s = UF_MODL_ask_boss_parms(tag, 1, &t.t[0], &t.t[1], &t.t[2])) return failed("BOSS", tag, s);
  const double diameter = eval_feature_expression(t.t[0]);
  const double height = eval_feature_expression(t.t[1]);
  const double taper = eval_feature_expression(t.t[2]);
  if (nx_read_debug()) {
    if (t.t[0]) log_debug("<FEAT> -   Boss Diameter = %s Value %f\n", t.t[0], diameter);
    if (t.t[1]) log_debug("<FEAT> -   Boss Height = %s Value %f\n", t.t[1], height);
    if (t.t[2]) log_debug("<FEAT> -   Boss Taper Angle = %s Value %f\n", t.t[2], taper);
  }
  created("boss", *next_id);
  // The boss keeps its direction: x_dir goes into the information with the location and is not
  // turned into a top centre. The diameter is stored whole with its own text, so no Half_text is
  // needed.
  FEATURE_INFO* info = feature_info(location, x_dir, nullptr);
  PBOSS* record = create_pboss(2600, info, diameter, t.t[0], height, t.t[1], taper, t.t[2]);
  free_feature_info(&info);
  if (!record || place_primitive(PSOL_BOSS, record, tag, layer, block, next_id) != 0) return -1;
  return 0;
}

int rd_circular_iset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                             double y_dir[3], double location[3], GCO_block_struct* block, int* next_id,
                             int capacity) {
  (void)y_dir, (void)capacity;
  // The outcome is kept here instead of being returned at once, so that master_into_tool_ref still
  // runs after a failed query or placement. The inner block releases the NX texts before that
  // lookup.
  int result = 0;
  {
    Nx_texts t;  // radius, number, angle
    if (int s = UF_MODL_ask_circular_iset_parms(tag, 1, &t.t[0], &t.t[1], &t.t[2])) {
      result = failed("CIRC_ISET", tag, s);
    } else {
      // A missing radius text is replaced by "0.0", allocated through NX because Nx_texts releases
      // it through NX. The 4 bytes are three characters and the terminator. If the allocation
      // fails the text stays null, and create_pinst gets the literal instead.
      if (!t.t[0]) {
        int error = 0;
        t.t[0] = static_cast<char*>(UF_allocate_memory(4, &error));
        if (t.t[0]) std::memcpy(t.t[0], "0.0", 4);
      }
      const double radius = eval_feature_expression(t.t[0]);
      const int number = instance_count(eval_feature_expression(t.t[1]));
      const double angle = eval_feature_expression(t.t[2]);
      if (nx_read_debug()) {
        log_debug("<FEAT> -   No of instances = %s Value %d\n", text_or_empty(t.t[1]), number);
        if (t.t[0]) log_debug("<FEAT> -   Circ iset radius = %s Value %f\n", t.t[0], radius);
        if (t.t[2]) log_debug("<FEAT> -   Circ iset angle = %s Value %f\n", t.t[2], angle);
      }
      created("pinst", *next_id);
      FEATURE_INFO* info = feature_info(location, x_dir, nullptr);
      // A circular set passes 2 where the linear reader passes 1. It fills the number, radius and
      // angle; the x and y counts and offsets go in as zero with the text "0.0".
      PINST* record = create_pinst(2600, info, 2, number, t.t[1], 0, "0.0", 0, "0.0", radius,
                                   t.t[0] ? t.t[0] : "0.0", angle, t.t[2], 0.0, "0.0", 0.0, "0.0");
      free_feature_info(&info);
      if (!record || place_primitive(PSOL_INSTANCE, record, tag, layer, block, next_id) != 0) result = -1;
    }
  }
  master_into_tool_ref(tag, pos, feat, count);
  return result;
}

int rd_linear_iset_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, double x_dir[3],
                           double y_dir[3], double location[3], GCO_block_struct* block, int* next_id, int capacity) {
  (void)capacity;
  int result = 0;
  {
    Nx_texts t;  // number in x, number in y, x offset, y offset
    if (int s = UF_MODL_ask_linear_iset_parms(tag, 1, &t.t[0], &t.t[1], &t.t[2], &t.t[3])) {
      result = failed("LINEAR_ISET", tag, s);
    } else {
      // Both counts pass through instance_count, so an expression that evaluates a hair below a
      // whole number does not lose a row of copies.
      const int nx = instance_count(eval_feature_expression(t.t[0]));
      const int ny = instance_count(eval_feature_expression(t.t[1]));
      const double dx = eval_feature_expression(t.t[2]);
      const double dy = eval_feature_expression(t.t[3]);
      if (nx_read_debug()) {
        log_debug("<FEAT> -   No of X instances = %s Value %d\n", text_or_empty(t.t[0]), nx);
        log_debug("<FEAT> -   No of Y instances = %s Value %d\n", text_or_empty(t.t[1]), ny);
        log_debug("<FEAT> -   X offset dist = %s Value %f\n", text_or_empty(t.t[2]), dx);
        log_debug("<FEAT> -   Y offset dist = %s Value %f\n", text_or_empty(t.t[3]), dy);
      }
      created("pinst", *next_id);
      // Both directions are kept because the copies step along x by dx and along y by dy. The
      // circular reader leaves the second one zero.
      FEATURE_INFO* info = feature_info(location, x_dir, y_dir);
      PINST* record =
          create_pinst(2600, info, 1, 0, "", nx, t.t[0], ny, t.t[1], 0.0, "", 0.0, "", dx, t.t[2], dy, t.t[3]);
      free_feature_info(&info);
      if (!record || place_primitive(PSOL_INSTANCE, record, tag, layer, block, next_id) != 0) result = -1;
    }
  }
  // Reached after a failure as well, so tool_ref is set whether or not the primitive was made.
  master_into_tool_ref(tag, pos, feat, count);
  return result;
}

int put_primitive_slot(GCO_block_struct* block, int* next_id, PRIMSOL* psol, int layer, tag_t tag) {
  const int id = *next_id;
  HEntity_definition& slot = block->gco_data[id];
  slot.entity = psol;
  slot.header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'g');
  slot.he_id = static_cast<int>(tag);
  ++*next_id;
  // The count is only ever raised: filling a slot below num_ents leaves it alone.
  if (block->num_ents < *next_id) block->num_ents = *next_id;
  return id;
}
