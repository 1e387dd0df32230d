// Dittos and transform primitives as linked, scaled or mirrored bodies
// (see csg_transforms_ug.h).
#include "nx/writer/replay/csg_transforms_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/structure/ditto_components.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/services/part_files.h"
#include "nx/writer/services/part_messages.h"
#include "nx/writer/structure/sub_parts.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool diags() { return run_settings.nx_writer.feat_diags != 0; }

enum { kRotation = 1, kTranslation = 2, kScale = 3, kMirror = 4 };

const char* transform_name(int type) {
  switch (type) {
    case kRotation: return "ROTATION";
    case kTranslation: return "TRANSLATION";
    case kScale: return "SCALE";
    case kMirror: return "MIRROR";
    default: return "UNKNOWN";
  }
}

// A placement p -> p·m + origin (m's rows the images of the axes).
struct Placement {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double origin[3] = {0, 0, 0};
};

// c = a·b (3 x 3, rows).
void multiply(const double* a, const double* b, double* c) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  std::copy(r, r + 9, c);
}

// out = p·m (a row vector through the matrix).
void apply(const double* p, const double* m, double* out) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = p[0] * m[j] + p[1] * m[3 + j] + p[2] * m[6 + j];
  std::copy(r, r + 3, out);
}

void transpose(const double* m, double* t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * j + i] = m[3 * i + j];
}

// The WAVE assembly options set when they differ from what linking needs.
void set_wave_options() {
  UF_ASSEM_options_t options{};
  if (report_uf_error("Failure to ask assembly options for WAVE", UF_ASSEM_ask_assem_options(&options)) != 0) return;
  if (options.load_fully == 1 && options.load_wave_data == 1 && options.allow_interpart == 1 &&
      options.load_wave_parents == 2)
    return;
  options.load_fully = 1;
  options.load_wave_data = 1;
  options.allow_interpart = 1;
  options.load_wave_parents = 2;
  report_uf_error("Failure to set assembly options for WAVE", UF_ASSEM_set_assem_options(&options));
}

// The part being written found and displayed: its tag, NULL_TAG after the
// error line.
tag_t current_part(const char* part_path) {
  set_wave_options();
  const tag_t part = part_path ? UF_PART_ask_part_tag(nx_part_file_name(part_path).c_str()) : NULL_TAG;
  if (part == NULL_TAG) {
    log_error("ERROR : getting part tag for part %s\n", part_path ? part_path : "");
    return NULL_TAG;
  }
  report_uf_error("Failure to set the displayed part", UF_PART_set_display_part(part));
  return part;
}

bool is_solid_body(tag_t object) {
  int type = 0, subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) != 0 || type != UF_solid_type ||
      subtype != UF_solid_body_subtype)
    return false;
  int body_type = 0;
  return UF_MODL_ask_body_type(object, &body_type) == 0 && body_type == UF_MODL_SOLID_BODY;
}

bool is_blanked(tag_t object) {
  UF_OBJ_disp_props_t props{};
  return UF_OBJ_ask_display_properties(object, &props) == 0 && props.blank_status == UF_OBJ_BLANKED;
}

// The part's own solid bodies.
std::vector<tag_t> part_solids(tag_t part) {
  std::vector<tag_t> out;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != NULL_TAG)
    if (is_solid_body(object)) out.push_back(object);
  return out;
}

// The solid bodies of the part that are not in `before` (blanked ones left
// out when skip_blanked).
std::vector<tag_t> new_solids(tag_t part, const std::vector<tag_t>& before, bool skip_blanked) {
  std::vector<tag_t> out;
  for (tag_t b : part_solids(part))
    if (std::find(before.begin(), before.end(), b) == before.end() && !(skip_blanked && is_blanked(b)))
      out.push_back(b);
  return out;
}

// The part occurrence of an instance of the part (asked anew: the layer's
// occurrences may take new tags when the assembly changes).
tag_t occurrence_of(tag_t part, tag_t instance) {
  return UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
}

// The solid object occurrences a component shows.
std::vector<tag_t> occurrence_solids(tag_t occurrence, bool skip_blanked) {
  std::vector<tag_t> out;
  if (occurrence == NULL_TAG) return out;
  for (tag_t o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); o != NULL_TAG;
       o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, o))
    if (is_solid_body(o) && !(skip_blanked && is_blanked(o))) out.push_back(o);
  return out;
}

// The ditto's parts-list entry at the ditto's scale and the mirror sense,
// with its node name; null after the error line.
const Nx_subpart_entry* parts_list_entry(int ditto, double scale, int mirror, std::string& node) {
  const Nx_subpart_entry* entry = find_sub_part(ditto, scale, mirror);
  if (!entry) {
    log_error("ERROR : Ditto id %d not found in parts list\n", ditto);
    return nullptr;
  }
  const std::size_t k = static_cast<std::size_t>(
      std::find(entry->dittos.begin(), entry->dittos.end(), ditto) - entry->dittos.begin());
  node = k < entry->components.size() ? entry->components[k] : "";
  return entry;
}

// A component of the entry's part at the placement, with the assembly
// context transform of its occurrence: 0, else the status after the
// error line.
int add_component(tag_t part, const char* part_path, const Nx_subpart_entry& entry, const std::string& node,
                  const Placement& at, tag_t& instance, tag_t& xform) {
  instance = xform = NULL_TAG;
  UF_PART_load_status_t load{};
  const int status = report_uf_error(
      "Failure to add part", UF_ASSEM_add_part_to_assembly(part, component_file_of(part, entry.part_file).c_str(),
                                                           nullptr, node.c_str(), at.origin, at.m, 0, &instance, &load));
  UF_PART_free_load_status(&load);
  if (status != 0) {
    log_error("ERROR : Error adding part (%s), nodename (%s) to assembly %s\n", entry.part_file.c_str(), node.c_str(),
              part_path);
    return status;
  }
  return report_uf_error("Failure to create xform entity",
                         UF_SO_create_xform_assy_ctxt(NULL_TAG, occurrence_of(part, instance), NULL_TAG, &xform));
}

// The solid occurrence linked into the part through the context transform
// and blanked; *linked the linked body, or the occurrence when no link was
// made.  0, or the failing status of the linked body's query (which ends
// the caller's loop).
int link_occurrence(tag_t part, tag_t occurrence, tag_t xform, tag_t* linked) {
  *linked = occurrence;
  const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(occurrence);
  if (diags())
    log_debug("<FEAT> : Creating linked body : solid occurrence %d solid prototype %d assy_ctxt_xform %d\n",
              static_cast<int>(occurrence), static_cast<int>(prototype), static_cast<int>(xform));
  tag_t feature = NULL_TAG;
  const int made = UF_WAVE_create_linked_body(prototype, xform, part, true, &feature);
  if (made != 0 && diags()) report_uf_error("Failure to create linked body", made);
  report_uf_error("Failure to blank solid occurence", UF_OBJ_set_blank_status(occurrence, UF_OBJ_BLANKED));
  if (made != 0 || feature == NULL_TAG) return 0;
  tag_t body = NULL_TAG;
  if (const int s = report_uf_error("Failure to ask linked solid", UF_MODL_ask_feat_body(feature, &body))) return s;
  *linked = body;
  if (diags())
    log_debug("<FEAT> : Linked body created tag %d feature %d solid occurrence %d\n", static_cast<int>(body),
              static_cast<int>(feature), static_cast<int>(occurrence));
  return 0;
}

// A body's box, widened well past the kernel's tolerance: bodies whose
// boxes keep apart cannot unite.  known false when the box is not known
// (an occurrence, say), which never keeps bodies apart.
struct Box {
  double b[6] = {0, 0, 0, 0, 0, 0};
  bool known = false;
};

Box box_of(tag_t body) {
  Box box;
  box.known = UF_MODL_ask_bounding_box(body, box.b) == 0;
  if (!box.known) return box;
  double span = 0;
  for (int k = 0; k < 3; ++k) span = std::max(span, box.b[k + 3] - box.b[k]);
  const double margin = 0.1 + 1e-6 * span;
  for (int k = 0; k < 3; ++k) {
    box.b[k] -= margin;
    box.b[k + 3] += margin;
  }
  return box;
}

bool apart(const Box& a, const Box& b) {
  if (!a.known || !b.known) return false;
  for (int k = 0; k < 3; ++k)
    if (a.b[k + 3] < b.b[k] || b.b[k + 3] < a.b[k]) return true;
  return false;
}

void widen(Box& a, const Box& b) {
  a.known = a.known && b.known;
  for (int k = 0; k < 3; ++k) {
    a.b[k] = std::min(a.b[k], b.b[k]);
    a.b[k + 3] = std::max(a.b[k + 3], b.b[k + 3]);
  }
}

// Each body not united yet united with every later one not united yet;
// the tools that unite leave the list.  A pair whose boxes keep apart is
// not tried (the union would refuse it): instances that do not meet cost
// no kernel call each.
void implicit_union(std::vector<tag_t>& bodies) {
  const std::size_t before = bodies.size();
  std::vector<bool> gone(bodies.size(), false);
  std::vector<Box> boxes;
  for (tag_t b : bodies) boxes.push_back(box_of(b));
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (gone[i]) continue;
    Box united = boxes[i];
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
      if (!gone[j] && !apart(united, boxes[j]) && UF_MODL_unite_bodies(bodies[i], bodies[j]) == 0) {
        gone[j] = true;
        widen(united, boxes[j]);
      }
  }
  std::vector<tag_t> kept;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (!gone[i]) kept.push_back(bodies[i]);
  bodies = kept;
  if (diags() && bodies.size() != before)
    log_debug("<FEAT> : Transform implicit union leaves %d bodies from %d bodies\n", static_cast<int>(bodies.size()),
              static_cast<int>(before));
}

// A coordinate system at the origin with the placement's axes.
tag_t placement_csys(const double origin[3], const double* axes) {
  double orientation[9];
  transpose(axes, orientation);  // the axes as columns
  tag_t csys = NULL_TAG;
  create_ug_csys(origin, orientation, &csys);
  return csys;
}

// The work coordinate system, to be set back; NULL_TAG on a failure.
tag_t saved_wcs() {
  tag_t wcs = NULL_TAG;
  if (report_uf_error("Failure to ask current csys", UF_CSYS_ask_wcs(&wcs)) != 0) return NULL_TAG;
  return wcs;
}

}  // namespace

std::string nx_current_part_path() {
  const tag_t part = UF_PART_ask_display_part();
  char name[257] = "";
  if (part == NULL_TAG || UF_PART_ask_part_name(part, name) != 0) return "";
  return name;
}

int link_ditto_bodies(const char* part_path, HEntity_definition* slots, int num_ents, int ditto,
                      std::vector<tag_t>* bodies) {
  bodies->clear();
  if (diags()) log_debug("<FEAT> : Current part = %s\n", part_path ? part_path : "");
  const tag_t part = current_part(part_path);
  if (part == NULL_TAG) return -1;
  if (ditto <= 0 || ditto >= num_ents || !slots[ditto].entity) return -1;
  const DITTO* record = static_cast<const DITTO*>(slots[ditto].entity);
  double m[12];
  if (orthonormalise_transform(record->transform, m) != 0) return -1;
  double det = 0;
  transform_determinant(m, &det);
  const int mirror = det < 0 ? -1 : 1;
  Placement at;
  for (int i = 0; i < 9; ++i) at.m[i] = mirror * m[i];
  std::copy(record->transform + 9, record->transform + 12, at.origin);
  if (diags()) {
    log_debug("<FEAT> : Ditto %d is an instance of detail %d at scale %g\n", ditto, record->detail_id, record->scale);
    log_debug("<FEAT> : Translation vector = %f %f %f\n", at.origin[0], at.origin[1], at.origin[2]);
    log_debug("<FEAT> : ditto_scale = %f, det = %f\n", record->scale, det);
  }
  std::string node;
  const Nx_subpart_entry* entry = parts_list_entry(ditto, record->scale, mirror, node);
  if (!entry) return -1;
  log_write("INFO : Adding part %s to part %s\n", entry->part_file.c_str(), part_path);
  tag_t instance = NULL_TAG, xform = NULL_TAG;
  if (const int s = add_component(part, part_path, *entry, node, at, instance, xform)) return s;
  const std::vector<tag_t> added = occurrence_solids(occurrence_of(part, instance), false);
  if (diags()) log_debug("<FEAT> : %d bodies added\n", static_cast<int>(added.size()));
  if (added.empty()) {
    log_error("ERROR : No solids added from part %s \n", entry->part_file.c_str());
    return -1;
  }
  for (tag_t occurrence : added) {
    tag_t linked = NULL_TAG;
    if (link_occurrence(part, occurrence, xform, &linked) != 0) break;
    bodies->push_back(linked);
  }
  if (diags()) log_debug("<FEAT> : %d bodies remain after linking\n", static_cast<int>(bodies->size()));
  return 0;
}

int link_transform_primitive(const char* part_path, HEntity_definition* slots, int num_ents, int ditto, int primitive,
                             std::vector<tag_t>* bodies) {
  bodies->clear();
  if (primitive <= 0 || primitive >= num_ents || !slots[primitive].entity) return -1;
  const PRIMSOL* solid = static_cast<const PRIMSOL*>(slots[primitive].entity);
  const PTRANSF* t = solid->prim_type == PSOL_TRANSFORM ? static_cast<const PTRANSF*>(solid->primitive) : nullptr;
  if (!t) return -1;
  const int type = t->transform_type;
  if (diags()) log_debug("<FEAT> : Transform primitive type = %s\n", transform_name(type));
  // Each instance is a component with linked bodies: a count past the
  // bound is no pattern to replay (and its absolute value may not fit).
  if (type != kScale && type != kMirror && (t->count < -max_transform_instances || t->count > max_transform_instances)) {
    log_error("ERROR : Transform primitive %d instance count %d outside -%d to %d\n", primitive, t->count,
              max_transform_instances, max_transform_instances);
    return -1;
  }
  const tag_t part = current_part(part_path);
  if (part == NULL_TAG) return -1;
  if (ditto <= 0 || ditto >= num_ents || !slots[ditto].entity) return -1;
  const DITTO* record = static_cast<const DITTO*>(slots[ditto].entity);

  // The transform in its own coordinate system: rotation r, translation tr.
  double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, tr[3] = {0, 0, 0};
  int mirror = 1;
  if (type != kMirror) {
    double m[12];
    if (orthonormalise_transform(t->matrix, m) != 0) return -1;
    double det = 0;
    transform_determinant(m, &det);
    mirror = det < 0 ? -1 : 1;
    for (int i = 0; i < 9; ++i) r[i] = mirror * m[i];
    for (int i = 0; i < 3; ++i) tr[i] = t->matrix[9 + i] * mirror;
    if (diags()) {
      log_debug("<FEAT> : Ditto %d is an instance of detail %d at scale %g\n", ditto, record->detail_id, record->scale);
      log_debug("<FEAT> : Translation vector = %f %f %f\n", tr[0], tr[1], tr[2]);
      log_debug("<FEAT> : ditto_scale = %f, det = %f\n", record->scale, det);
    }
  }
  std::string node;
  const Nx_subpart_entry* entry = parts_list_entry(ditto, record->scale, mirror, node);
  if (!entry) return -1;
  log_write("INFO : Adding part %s to part %s\n", entry->part_file.c_str(), part_path);

  // 1. Instances.
  const int instances = type == kScale || type == kMirror ? 1 : std::abs(t->count) + 1;  // bounded above
  // 2. The mirror plane.
  tag_t plane = NULL_TAG;
  if (type == kMirror) {
    const double* point = t->matrix;
    const double* u = t->matrix + 3;
    const double* v = t->matrix + 6;
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0)
      for (double& c : n) c /= length;
    report_uf_error("Failure to create mirror datum plane", UF_MODL_create_fixed_dplane(point, n, &plane));
  }
  // 3. The work coordinate system saved; the transform's own system: origin
  // o, rows of a the axes.
  const tag_t wcs = saved_wcs();
  double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, o[3] = {0, 0, 0};
  const FEATURE_INFO* f = t->finfo;
  if (f) {
    const double lx = std::sqrt(f->x_dir[0] * f->x_dir[0] + f->x_dir[1] * f->x_dir[1] + f->x_dir[2] * f->x_dir[2]);
    const double ly = std::sqrt(f->y_dir[0] * f->y_dir[0] + f->y_dir[1] * f->y_dir[1] + f->y_dir[2] * f->y_dir[2]);
    if (lx > 0 && ly > 0 && UF_MTX3_initialize(f->x_dir, f->y_dir, a) == 0) {
      std::copy(f->location, f->location + 3, o);
      if (t->count < 0)
        for (int i = 6; i < 9; ++i) a[i] = -a[i];
    } else {
      const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy(identity, identity + 9, a);
    }
  }

  // 4. The part brought in.
  std::vector<tag_t> found;
  std::vector<tag_t> contexts;  // per found body: its instance's context transform
  int status = 0;
  if (type == kScale || type == kMirror) {
    const std::vector<tag_t> before = part_solids(part);
    const double csys[6] = {1, 0, 0, 0, 1, 0}, zero[3] = {0, 0, 0};
    UF_import_part_modes_t modes{};
    tag_t group = NULL_TAG;
    status = report_uf_error("Failure to import part",
                             UF_PART_import(entry->part_file.c_str(), &modes, csys, zero, 1.0, &group));
    found = new_solids(part, before, true);
  } else {
    // The transform about its system as a placement w -> w·c + k: c =
    // aᵀ·r·a, k = (tr - o·aᵀ·r)·a + o.
    double at[9], step[9];
    transpose(a, at);
    multiply(at, r, step);
    multiply(step, a, step);
    double k[3];
    apply(o, at, k);
    apply(k, r, k);
    for (int i = 0; i < 3; ++i) k[i] = tr[i] - k[i];
    apply(k, a, k);
    for (int i = 0; i < 3; ++i) k[i] += o[i];
    if (diags()) {
      for (int i = 0; i < 3; ++i) log_debug("<FEAT> : Trasfc Rotation  %f, %f, %f\n", r[3 * i], r[3 * i + 1], r[3 * i + 2]);
      log_debug("<FEAT> : Trasfc translation %f, %f, %f\n", tr[0], tr[1], tr[2]);
      for (int i = 0; i < 3; ++i)
        log_debug("<FEAT> : Transform Rotation  %f, %f, %f\n", step[3 * i], step[3 * i + 1], step[3 * i + 2]);
      log_debug("<FEAT> : Transform vector %f, %f, %f\n", k[0], k[1], k[2]);
    }
    std::vector<tag_t> placed;
    Placement at_i;  // instance 0 at the identity
    for (int i = 0; i < instances; ++i) {
      if (i > 0) {
        multiply(at_i.m, step, at_i.m);
        apply(at_i.origin, step, at_i.origin);
        for (int j = 0; j < 3; ++j) at_i.origin[j] += k[j];
        if (diags()) {
          for (int j = 0; j < 3; ++j)
            log_debug("<FEAT> : Instance %d Stage 2 Rotation %f, %f, %f\n", i, at_i.m[3 * j], at_i.m[3 * j + 1],
                      at_i.m[3 * j + 2]);
          log_debug("<FEAT> : Instance %d Stage 2 Translation %f, %f, %f\n", i, at_i.origin[0], at_i.origin[1],
                    at_i.origin[2]);
          log_debug("<FEAT> : Adding instance %d Translate[] = %f %f %f\n", i, at_i.origin[0], at_i.origin[1],
                    at_i.origin[2]);
          log_debug("<FEAT> : CSYS[] = \n");
          for (int j = 0; j < 3; ++j)
            log_debug("<FEAT> :   %f %f %f\n", at_i.m[3 * j], at_i.m[3 * j + 1], at_i.m[3 * j + 2]);
        }
        placement_csys(at_i.origin, at_i.m);
      }
      tag_t instance = NULL_TAG, xform = NULL_TAG;
      status = add_component(part, part_path, *entry, node, at_i, instance, xform);
      if (status != 0) break;
      placed.push_back(instance);
      contexts.push_back(xform);
    }
    if (status != 0) return status;
    // The occurrences asked for once every component is in.
    std::vector<tag_t> per_instance;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const std::vector<tag_t> solids = occurrence_solids(occurrence_of(part, placed[i]), true);
      for (tag_t s : solids) {
        found.push_back(s);
        per_instance.push_back(contexts[i]);
      }
    }
    contexts = per_instance;
  }
  if (diags())
    for (tag_t b : found) log_debug("<FEAT> : Solid found %d \n", static_cast<int>(b));
  if (found.empty()) {
    log_error("ERROR : No solids added from part %s \n", entry->part_file.c_str());
    return -1;
  }

  // 5. Linked, scaled or mirrored.
  const int count = static_cast<int>(found.size());
  if (diags())
    log_debug("<FEAT> : %d bodies added from %d instances - %d bodies per instance\n", count, instances,
              count / instances);
  std::vector<tag_t> result;
  if (type == kScale) {
    const double factor = t->scale;
    double fixed[3];
    apply(tr, a, fixed);
    const double d = 1 - factor;
    for (int i = 0; i < 3; ++i) fixed[i] = (std::fabs(d) > 1e-12 ? fixed[i] / d : 0) + o[i];
    const tag_t csys = placement_csys(fixed, a);
    status = report_uf_error("Failure to change to new csys", UF_CSYS_set_wcs(csys));
    for (tag_t b : found) {
      char* expression = get_feature_expression(t->scale_expr, factor);
      tag_t feature = NULL_TAG;
      status = report_uf_error("Failure to create uniform scale",
                               UF_MODL_create_uniform_scale(b, 2, expression ? expression : "1", &feature));
      std::free(expression);
      tag_t scaled = b;
      if (status == 0 &&
          (status = report_uf_error("Failure to ask body for scale feature", UF_MODL_ask_feat_body(feature, &scaled))) ==
              0 &&
          diags())
        log_debug("<FEAT> : Scaled body created tag %d feature %d\n", static_cast<int>(scaled),
                  static_cast<int>(feature));
      result.push_back(scaled);
    }
  } else if (type == kMirror) {
    result = found;
    for (tag_t b : found) {
      tag_t feature = NULL_TAG, mirrored = NULL_TAG;
      status = report_uf_error("Failure to create mirror body", UF_MODL_create_mirror_body(b, plane, &feature));
      if (status != 0) continue;
      status = report_uf_error("Failure to ask body for mirror feature", UF_MODL_ask_feat_body(feature, &mirrored));
      if (status != 0) continue;
      if (diags())
        log_debug("<FEAT> : Mirrored body created tag %d feature %d\n", static_cast<int>(mirrored),
                  static_cast<int>(feature));
      result.push_back(mirrored);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      tag_t linked = NULL_TAG;
      if ((status = link_occurrence(part, found[static_cast<std::size_t>(i)], contexts[static_cast<std::size_t>(i)],
                                    &linked)) != 0)
        break;
      result.push_back(linked);
    }
  }

  // 6. The work coordinate system back.
  if (wcs != NULL_TAG) {
    status = report_uf_error("Failure to change to original csys", UF_CSYS_set_wcs(wcs));
  }
  if (diags()) log_debug("<FEAT> : %d bodies remain after linking\n", static_cast<int>(result.size()));
  // 7. The implicit union.
  implicit_union(result);
  *bodies = result;
  return bodies->empty() ? -1 : status;
}
