// The writer of the GCO to Parasolid program.
#include "parasolid/ps_writer.h"
#include "parasolid/ps_fsol_body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "frame/reports/entity_listing.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/primitives/kernel_preparation.h"
#include "model_ops/face_simplification.h"
#include "parasolid/ps_csg.h"
#include "parasolid/ps_details.h"
#include "parasolid/ps_entity_bodies.h"
#include "parasolid/ps_primitives.h"
#include "parasolid/ps_session.h"
#include "platform/os/os_env.h"
#include "platform/os/os_output.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/bodies/brep_solid_body.h"
#include "psbody/bodies/open_solid_sewing.h"
#include "psbody/bodies/primitive_body.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "runtime/core/utilities.h"
#include "runtime/options/entity_masks.h"

namespace {

constexpr int MAX_FAILED = 500;
constexpr int OUT_OF_MEMORY = 901;
constexpr int SCRATCH_SLOTS = 100;

// The state of one write_ps_model run.
// The body buffer: room for the bodies one entity makes, zeroed.  It is
// taken zeroed from the allocator rather than filled, so that the pages of
// a large buffer that a run never reaches are never touched (a fresh page
// is a fault of its own in a run that is a copy of a server).
class Body_buffer {
 public:
  void assign(std::size_t count) {
    int* room = static_cast<int*>(std::calloc(count == 0 ? 1 : count, sizeof(int)));
    if (!room) throw std::bad_alloc();
    room_.reset(room);
    size_ = count;
  }
  int* data() { return room_.get(); }
  int* begin() { return room_.get(); }
  std::size_t size() const { return size_; }
  int& operator[](std::size_t k) { return room_[k]; }

 private:
  struct Free {
    void operator()(int* p) const { std::free(p); }
  };
  std::unique_ptr<int[], Free> room_;
  std::size_t size_ = 0;
};

struct Writer {
  std::string output;
  GCO_block_struct* block = nullptr;
  int count = 0;
  long long limit = 0;
  int assembly = 0;
  Body_buffer bodies;
  int body_count = 0;
  int failed = 0;
  int instances = 0;
  int parts = 0;
  int last_result = 0;
  bool out_of_memory = false;
  long long size = 0;
  long long placed = 0;  // transmit text of the bodies placed since the last part
  GCO_block_struct scratch{nullptr, 0, 0, 0};
  std::map<std::string, int> not_written;  // "<kind> entities were not written: <why>" -> how many
  int open_faces_ok = 0;
  int open_faces_failed = 0;
  Detail_state details;
  long long ditto_size = 0;  // sizes of the details of the waiting dittos
  std::vector<std::string> files;  // the transmit files written
};

int body_capacity(int count) {
  if (count < 1000) return 20000;
  if (count < 10000) return count * 10;
  if (count < 50000) return count * 2;
  return count;
}

const char* body_label(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  if (type == KERNEL_BODY_SOLID) return "solid body";
  if (type == KERNEL_BODY_SHEET) return "sheet body";
  if (type == KERNEL_BODY_WIRE) return "wire body";
  return "body";
}

int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : 0;
}

// Whether a solid body encloses no volume (faces that cancel, such as two
// coincident facets facing opposite ways): its volume is nothing beside
// the cube of its box's diagonal.
bool solid_without_volume(int body) {
  if (body_type(body) != KERNEL_BODY_SOLID) return false;
  // The volume alone: its area, which MASSPR would measure beside it, is
  // not asked for.
  double v = 0;
  if (kernel_solid_volume(body, 0.99, &v) != 0) return false;
  double box[6];
  int boxed = 0;
  ENBXEN(&body, box, &boxed);
  if (boxed != 0) return false;
  const double d[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  const double diagonal = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return std::fabs(v) <= 1e-9 * diagonal * diagonal * diagonal;
}

// The first fault the kernel's check finds in a solid or sheet body; 0 for
// a sound one, for other bodies and when the check itself cannot run.
// Every solid and sheet is checked before it is placed, whatever the
// checking option said while it was made: a reader of the file must not be
// handed a broken body.
int body_check_fault(int body, int type) {
  if (type != KERNEL_BODY_SOLID && type != KERNEL_BODY_SHEET) return 0;
  const int none = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  CHCKEN(&body, &none, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) return 0;
  int fault = 0, ignored = 0;
  if (count > 0) {
    const int first = 1, one = 1;
    GTINLI(&tokens, &first, &one, &fault, &ignored);
    if (fault == 0) fault = KERNEL_FAULT_CHECKER_FAILED;
  }
  for (int list : {tokens, entities, positions})
    if (list != 0) DELENT(&list, &ignored);
  return fault;
}

// Places every body of the entity in the assembly; a solid without volume
// or a solid or sheet the kernel's check finds faulty is refused with the
// entity's name.
void place_bodies(Writer& w, int id) {
  for (int i = 0; i < w.body_count; ++i) {
    int body = w.bodies[static_cast<std::size_t>(i)];
    const bool empty = solid_without_volume(body);
    const int type = body_type(body);
    const int fault = empty ? 0 : body_check_fault(body, type);
    if (empty || fault != 0) {
      char* name = get_tag_attribute(w.block->gco_data, id);
      if (empty)
        log_error("Error - solid of no volume not written - gco id %d %s\n", id, name ? name : "");
      else
        log_error("Error - invalid %s not written (kernel check %d) - gco id %d %s\n",
                  type == KERNEL_BODY_SHEET ? "sheet" : "solid", fault, id, name ? name : "");
      if (name) gco_free(name);
      int doomed = body, ignored = 0;
      DELENT(&doomed, &ignored);
      ++w.failed;
      run_error_flag = 1;
      continue;
    }
    int types[3] = {0, 0, 0}, n_types = 0, ifail = 0;
    const int max_types = 3;
    ENENTY(&body, &max_types, &n_types, types, &ifail);
    if (ifail == 0 && n_types > 1 && types[1] == KERNEL_CLASS_BODY) merge_ps_body(body, false);
    const char* label = body_label(body);
    const int transform = 0, instance_type = 5071;
    int instance = 0;
    CREINS(&w.assembly, &body, &transform, &instance_type, &instance, &ifail);
    if (ifail != 0) {
      log_error("  Error adding %s instance\n", label);
      run_error_flag = 1;
      if (ifail == OUT_OF_MEMORY) w.out_of_memory = true;
    } else {
      ++w.instances;
      log_write("gco id %d PS id %d instance %d", id, body, instance);
      log_write("    ent type %s\n", label);
    }
    // The kernel's statistics count the transmit text already filed; the
    // size the next file will have grows by the text of each body placed.
    if (w.limit > 0) {
      std::string text;
      if (kernel_transmit_text(body, &text) == 0) w.placed += static_cast<long long>(text.size());
    }
    w.size = ps_statistics_size() + w.placed;
  }
}

// The scratch block's entities freed, its slots kept.
void clear_scratch(Writer& w) {
  for (int i = 0; i < w.scratch.num_ents; ++i) free_gco_entity(w.scratch.gco_data, i);
  for (int i = 0; i < w.scratch.n_alloc; ++i) w.scratch.gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  w.scratch.num_ents = 0;
}

bool simplify_solids(GCO_block_struct* block, int count) {
  const double u = run_settings.units;
  const double tol = run_settings.parasolid.simplify_tol > 0 ? run_settings.parasolid.simplify_tol : 0.01 / u;
  if (create_simplified_face_uv_edges(block->gco_data, count, tol) != 0) {
    log_error("Error simplifying solid for Parasolid\n");
    return false;
  }
  if (simplify_edge_curves_and_tols(block, count, 1e-7 / u) != 0) log_error("Error simplifying edges for Parasolid\n");
  return true;
}

// A psurface of form 'n' as a one-face open solid.
int write_open_surface(Writer& w, int id) {
  if (!w.scratch.gco_data) {
    if (increase_gco_block(&w.scratch, SCRATCH_SLOTS) != 0) {
      log_error("Error in surface write - insufficient memory\n");
      run_error_flag = 1;
      return -2;
    }
    clear_scratch(w);
  }
  int result = -1;
  // Slot 0 stays empty: no entity refers to id 0.
  w.scratch.num_ents = 1;
  if (copy_entity_list(w.block->gco_data, &id, 1, &w.scratch) != 0 || w.scratch.num_ents < 2) {
    log_error("Error copying surface for write to Parasolid\n");
  } else {
    int solid = -1, next_free = w.scratch.num_ents;
    if (surface_to_brep_solid(&w.scratch, 1, &solid, &next_free) != 0) {
      log_error("Error converting surfaces to bodies for Parasolid\n");
    } else {
      if (run_settings.parasolid.simplify) {
        if (simplify_solids(&w.scratch, w.scratch.num_ents)) {
          log_info("Following simplification:-\n");
          log_screen("  Following simplification:-\n");
        }
      }
      int ok = 0, bad = 0;
      result = open_solid_to_ps_body(&w.scratch, solid, w.bodies.data(), &w.body_count, &ok, &bad);
      add_open_solid_result(ok, bad);
    }
  }
  clear_scratch(w);
  return result;
}

int write_brep_solid(Writer& w, int id, const char*& label) {
  HEntity_definition& slot = w.block->gco_data[id];
  add_brep_solid_result({0, id, 0, 0, slot.he_id});
  Brep_solid_result& node = solid_results.breps.front();
  const Parasolid_settings& ps = run_settings.parasolid;
  if (ps.split_brep) {
    label = "solid face";
    return open_solid_to_ps_body(w.block, id, w.bodies.data(), &w.body_count, &node.faces_ok, &node.faces_failed);
  }
  int body = 0;
  if (primitive_brep_to_ps_body(w.block, id, &body) == 0) {
    w.bodies[0] = body;
    w.body_count = 1;
    node.success = 1;
    label = "solid";
    return 0;
  }
  log_error("Solid write failure - retry as sheet bodies\n");
  label = "solid face";
  int result;
  if (ps.ps_fix_osol && check_brep_validity(w.block, id) == 0)
    result = brep_solid_to_ps_body(w.block, id, w.bodies.data(), &w.body_count, &node.faces_ok, &node.faces_failed);
  else
    result = open_solid_to_ps_body(w.block, id, w.bodies.data(), &w.body_count, &node.faces_ok, &node.faces_failed);
  int solids = 0;
  for (int i = 0; i < w.body_count; ++i) {
    const int tag = w.bodies[static_cast<std::size_t>(i)];
    if (body_type(tag) != KERNEL_BODY_SOLID) continue;
    log_info("INFO : Solid Body successfully created by Sewing");
    log_debug(" (tag %d)", tag);
    log_info("\n");
    if (++solids == 1) {
      node.success = 1;
      label = "solid";
    }
  }
  if (w.body_count == 0 || solids != 1) run_error_flag = 1;
  if (solids > 1) log_error("ERROR: %d solids created, 1 expected\n", solids);
  if (solids == 1 && w.body_count > 1)
    log_warning("WARN : %d (extraneous) Sheet bodies also created. Check if required or run with 'no_keep_all_bodies'\n",
                w.body_count - 1);
  return result;
}

int write_open_solid(Writer& w, int id) {
  int ok = 0, bad = 0, result;
  const Parasolid_settings& ps = run_settings.parasolid;
  if (ps.ps_fix_osol && !ps.ps_use2d && check_brep_validity(w.block, id) == 0)
    result = brep_solid_to_ps_body(w.block, id, w.bodies.data(), &w.body_count, &ok, &bad);
  else
    result = open_solid_to_ps_body(w.block, id, w.bodies.data(), &w.body_count, &ok, &bad);
  add_open_solid_result(ok, bad);
  return result;
}

// Whether the writer has a path for the type (write_entity's cases); a
// point or curve only with `create_wire`.
bool written_type(int type, bool wire) {
  switch (type) {
    case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE:
      return wire;
    case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: case GCO_FACE: case GCO_BREPSOL:
    case GCO_OPENSOL: case GCO_PRIMSOL: case GCO_CSGSOL: case GCO_FCETSOL: case GCO_DITTO:
    case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE: case GCO_TORUS:
      return true;
    default:
      return false;
  }
}

bool surfaces_on(const HEntity_definition& slot) {
  return entity_passes_masks(MASK_SURFACE, slot.header ? slot.header->layer_number : 0);
}

// A one-body writer run with the body buffer's first slot; its result.
template <class Make>
int keep_one_body(Writer& w, Make make) {
  int body = 0;
  const int result = make(&body);
  if (body > 0) {
    w.bodies[0] = body;
    w.body_count = 1;
  }
  return result;
}

// The label of a curve written as a wire body.
const char* wire_label(int type) {
  if (type == GCO_CONIC) return "conic wire";
  if (type == GCO_STRING) return "string wire";
  return "curve wire";
}

int write_entity(Writer& w, int id, const char*& label);

// A member of a detail written by the writer of its type into its own
// body list; the body buffer of the entity being written is kept.
int write_detail_member(Writer& w, int id, std::vector<int>& bodies, const char** label) {
  std::vector<int> saved(w.bodies.begin(), w.bodies.begin() + w.body_count);
  const int saved_count = w.body_count;
  const char* member_label = gco_type_name(w.block->gco_data[id].header->entity_type);
  const int result = write_entity(w, id, member_label);
  bodies.assign(w.bodies.begin(), w.bodies.begin() + w.body_count);
  std::copy(saved.begin(), saved.end(), w.bodies.begin());
  w.body_count = saved_count;
  *label = member_label;
  return result;
}

// A top-level ditto: its detail's bodies made (or taken from the cache)
// and a row waiting for its placement.
int write_ditto(Writer& w, int id) {
  static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int list = 0, transform = 0;
  long long size = 0;
  const int result = create_detail_bodies(w.block, id, 1.0, identity, &list, &transform, w.details, &size);
  if (result == 0 && list > 0) {
    w.details.rows.push_back({list, id, transform, 0});
    log_write("gco id %d PS id %d transform %d ", id, list, transform);
    log_continue(" ditto defined\n");
    w.ditto_size += size;
  }
  return result;
}

// The waiting dittos placed in the assembly; false on a failure.
bool place_dittos(Writer& w) {
  bool waiting = false;
  for (const Ditto_row& row : w.details.rows) waiting = waiting || row.done == 0;
  if (!waiting) {
    w.details.rows.clear();
    return true;
  }
  const int r = run_settings.parasolid.ps_assy
                    ? add_detail_instances(w.details, w.assembly, &w.instances, w.block)
                    : copy_ditto_instances(w.details, w.assembly, &w.instances, w.block);
  w.ditto_size = 0;
  return r == 0;
}

// Writes one slot; the result of its writer (0 for a slot not written).
int write_entity(Writer& w, int id, const char*& label) {
  HEntity_definition& slot = w.block->gco_data[id];
  const int type = slot.header->entity_type;
  const bool wire = run_settings.parasolid.create_wire != 0;
  w.body_count = 0;
  switch (type) {
    case GCO_POINT:
      if (!wire) return 0;
      label = "point";
      return keep_one_body(w, [&](int* body) { return create_minimum_body(w.block, id, body); });
    case GCO_CONIC: case GCO_STRING: case GCO_PCURVE:
      if (!wire) return 0;
      label = wire_label(type);
      return keep_one_body(w, [&](int* body) { return create_wire_body_from_curve(w.block, id, body); });
    case GCO_PSURFACE: {
      if (!surfaces_on(slot)) return 0;
      const auto* ps = static_cast<const PSURFACE*>(slot.entity);
      if (ps && ps->form == 'n') {
        label = "open solid surface";
        return write_open_surface(w, id);
      }
      label = "surface";
      return keep_one_body(w, [&](int* body) { return create_sheet_body_from_surface(w.block, id, body); });
    }
    case GCO_TCYLINDER: case GCO_SREVOLUTION:
      if (!surfaces_on(slot)) return 0;
      label = "surface";
      return keep_one_body(w, [&](int* body) { return create_sheet_body_from_swept_surface(w.block, id, body); });
    case GCO_FACE:
      label = "face";
      return create_face_body(w.block, id, w.bodies.data(), &w.body_count);
    case GCO_BREPSOL:
      return write_brep_solid(w, id, label);
    case GCO_OPENSOL:
      label = "open solid face";
      return write_open_solid(w, id);
    case GCO_PRIMSOL:
      return keep_one_body(w, [&](int* body) { return write_primsol_body(w.block, id, body, &label); });
    case GCO_CSGSOL: {
      label = "csgsol";
      static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      if (process_csg_macros(w.block, id, 1.0, identity, w.details) != 0) return -1;
      Ps_bodies made;
      const int result = create_csg_solid(w.block, id, made);
      for (int body : made)
        if (w.body_count < static_cast<int>(w.bodies.size())) w.bodies[static_cast<std::size_t>(w.body_count++)] = body;
      return result;
    }
    case GCO_FCETSOL: {
      label = "fsolid";
      std::vector<int> made;
      const int result = create_fsol_body_of(w.block, id, made);
      for (int body : made)
        if (w.body_count < static_cast<int>(w.bodies.size())) w.bodies[static_cast<std::size_t>(w.body_count++)] = body;
      return result;
    }
    case GCO_DITTO:
      label = "detail";
      return write_ditto(w, id);
    case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE: case GCO_TORUS:
      label = type == GCO_CYLINDER ? "cylinder" : type == GCO_CONE ? "cone" : type == GCO_SPHERE ? "sphere" : "torus";
      return keep_one_body(w, [&](int* body) { return create_sheet_body_from_surface(w.block, id, body); });
    default:
      break;
  }
  return 0;
}

// The entities of the run's account that the loop over [start, end) left
// out, each named as not written with why (the loop names the ones whose
// writer failed): the kinds this writer has no path for (texts, PMI,
// drawings and views, axis systems, groups ...), a plane, which makes no
// body, points and curves without `create_wire`, the entities of drawings
// and views, and, when the loop stopped early (`filefail`, too many
// failures, memory), what it never reached.  A detail is written through
// its dittos, edges and vertices on their own are the references of the
// features that use them, and an entity outside [start, end) was not asked
// for.  Each kind left out is counted in the progress file too.
void name_entities_left_out(Writer& w, int start, int end, int reached) {
  HEntity_definition* slots = w.block->gco_data;
  if (!account_of_slots(slots)) return;
  const bool wire = run_settings.parasolid.create_wire != 0;
  for (int id = start; id < end && id < w.block->num_ents; ++id) {
    if (!account_holds(id) || !account_slot_pending(id)) continue;
    const HEntity_definition& slot = slots[id];
    if (!slot.header) continue;
    const int type = slot.header->entity_type;
    if (type == GCO_DETAIL || type == GCO_EDGE || type == GCO_VERTEX) continue;
    std::string kind = gco_type_name(type);
    std::string why;
    if (slot.header->realm != 'm') {
      kind += slot.header->realm == 'd' ? " in a drawing" : " in a view";
      why = "this version does not write them";
    } else if (id >= reached && written_type(type, wire)) {
      why = "the write stopped before them";
    } else if (type == GCO_PLANE) {
      why = "a plane makes no Parasolid body";
    } else if (!wire && written_type(type, true) && !written_type(type, false)) {
      why = type == GCO_POINT ? "points are written to Parasolid with create_wire only"
                              : "curves are written to Parasolid with create_wire only";
    } else if (!written_type(type, wire)) {
      why = "this version does not write them";
    } else {
      continue;  // written, or named by the loop as it failed
    }
    const std::string line = kind + " entities were not written: " + why;
    ++w.not_written[line];
    account_not_written(id, ("Warning: GCO " + line).c_str());
  }
  for (const auto& [line, n] : w.not_written) log_warning("Warning: %d GCO %s\n", n, line.c_str());
}

// A new session's attribute definitions forgotten and its assembly made;
// false when the assembly cannot be made.
bool create_assembly(Writer& w) {
  ps_identity_attribute_tag = 0;
  ps_jt_property_attribute_tag = 0;
  const int cls = KERNEL_ASSEMBLY_CLASS;
  int ifail = 0;
  CREASS(&cls, &w.assembly, &ifail);
  return ifail == 0;
}

// A part of a size split filed and a new session opened; false when the
// loop must end.
bool file_part(Writer& w) {
  if (!w.details.rows.empty()) {
    log_write("Copy ditto entity instances \n");
    if (!place_dittos(w)) run_error_flag = 1;
  }
  const std::string name = ps_part_name(ps_transmit_key(w.output.c_str()), ++w.parts);
  log_info("Filing part of model as %s\n", name.c_str());
  if (transmit_ps_part(name.c_str(), w.assembly) != 0) {
    log_error("Error while filing data\n");
    run_error_flag = 1;
    return false;
  }
  w.files.push_back(ps_transmit_file_name(name.c_str()));
  int word = 0;
  if (open_ps_session(&word) != 0) {
    log_error("  Error re-opening ParaSolids environment\n");
    return false;
  }
  if (!create_assembly(w)) {
    log_error("  Error creating assembly for multiple file\n");
    return false;
  }
  w.size = 0;
  w.placed = 0;
  w.details.cache.clear();
  return true;
}

// The number of a part file of the key's exact form "<name>-NN.xmt_txt"
// (two digits below 100, no leading zero from 100 on), else 0.
int part_number_of(const std::string& file, const std::string& name) {
  const std::string ending = ".xmt_txt";
  if (file.size() <= name.size() + 1 + ending.size() || file.compare(0, name.size(), name) != 0 ||
      file[name.size()] != '-' || file.compare(file.size() - ending.size(), ending.size(), ending) != 0)
    return 0;
  const std::string digits = file.substr(name.size() + 1, file.size() - name.size() - 1 - ending.size());
  if (digits.size() > 9) return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  const int n = std::atoi(digits.c_str());
  if (n < 1) return 0;
  if (n < 100 ? digits.size() != 2 : digits[0] == '0') return 0;
  return n;
}

// After a complete set of `parts` files (0: one whole file), the part files
// of the same name that an earlier run left beyond them go: they would be
// read as parts of this model.  Files the run keeps are left alone.
void remove_stale_parts(const std::string& output, int parts) {
  const std::string key = ps_transmit_file_name(output.c_str());
  const std::string stem = key.substr(0, key.size() - std::strlen(".xmt_txt"));
  const std::size_t slash = stem.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : stem.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? stem : stem.substr(slash + 1);
  std::error_code error;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (part_number_of(file, name) <= parts) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    if (os_output_kept_as(it->path().c_str(), nullptr, nullptr)) continue;
    stale.push_back(it->path());
  }
  for (const std::filesystem::path& path : stale) {
    std::error_code removed;
    if (std::filesystem::remove(path, removed))
      log_info("Part file %s of an earlier run removed\n", path.c_str());
  }
}

}  // namespace

std::string ps_part_name(const std::string& output_name, int part) {
  char number[16];
  std::snprintf(number, sizeof number, part < 100 ? "-%02d" : "-%d", part);
  std::string name = output_name;
  name += number;
  return name;
}

long long ps_size_limit() {
  if (run_settings.parasolid.ps_assy) return 0;
  const char* value = os_getenv("VXC_PS_MAX_SIZE");
  if (!value) return 0;
  const long long n = std::atoll(value);
  if (n > 499 || n < 0) return 500000000LL;
  return n * 1000000LL;
}

namespace {

// The account of a write that failed: with no file filed every entity of
// the input is named as not written, else the account closes as a failed
// write.
void account_failed_ps_write(bool own_account, const std::string& output, int parts_filed) {
  if (!own_account) return;
  const std::string name = "Parasolid file " + ps_transmit_file_name(output.c_str());
  if (parts_filed > 0) account_write_failed((name + " not written whole").c_str());
  else account_output_not_kept((name + " not written").c_str());
}

}  // namespace

int write_ps_model(const char* output_name, GCO_block_struct* block, int count) {
  if (!output_name || !block) return -1;
  // The account is this block's (a bench writes a copy without one).
  const bool own_account = account_of_slots(block->gco_data);
  Writer w;
  w.output = output_name;
  w.block = block;
  w.count = count;
  const double saved_scale = run_settings.scale;
  const double saved_shift = run_settings.parasolid.csg_shift;
  struct Restore {
    double scale, shift;
    ~Restore() {
      run_settings.scale = scale;
      run_settings.parasolid.csg_shift = shift;
    }
  } restore{saved_scale, saved_shift};
  const double divisor = run_settings.scale / run_settings.units;
  run_settings.scale = divisor;
  run_settings.parasolid.csg_shift = saved_shift > 0 ? saved_shift / divisor : 1e-6;
  w.limit = ps_size_limit();

  const Parasolid_settings& ps = run_settings.parasolid;
  if (ps.simplify && simplify_solids(block, count)) {
    log_info("Following simplification:-\n");
    log_screen("  Following simplification:-\n");
    int listed = count;
    list_gco_entities(*block, listed);
  }
  if (ps.pssimp && simplify_edge_curves_and_tols(block, count, 1e-7 / run_settings.units) != 0)
    log_error("Error simplifying edges for Parasolid\n");
  if (!reserve_gco_slots(block, count, 1000) || (ps.ps_fixup && prepare_entities_for_ps(block) != 0)) {
    account_failed_ps_write(own_account, w.output, 0);
    return -1;
  }
  int word = 0;
  if (open_ps_session(&word) != 0) {
    log_screen("  Error opening ParaSolids environment\n");
    log_error("  Error opening ParaSolids environment\n");
    account_failed_ps_write(own_account, w.output, 0);
    return -1;
  }
  if (!create_assembly(w)) {
    log_screen("  Error creating assembly\n");
    log_error("  Error creating assembly\n");
  }
  w.bodies.assign(static_cast<std::size_t>(body_capacity(count)));
  w.details.write_member = [&w](int id, std::vector<int>& bodies, const char** label) {
    return write_detail_member(w, id, bodies, label);
  };
  const int start = run_settings.from_id >= 0 ? run_settings.from_id : 0;
  int end = run_settings.to_id >= 0 ? run_settings.to_id + 1 : count;
  // A `to` past the block stops at its last slot.
  if (end > count) end = count;
  if (end > block->num_ents) end = block->num_ents;
  if (run_settings.from_id >= 0 && run_settings.from_id == run_settings.to_id && start < end &&
      block->gco_data[start].header)
    block->gco_data[start].header->usage = 'n';
  clear_solid_results();

  int loop_end = 0;
  int reached = start;  // the loop's next slot
  for (int id = start; id < end && w.failed < MAX_FAILED; reached = ++id) {
    HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header || slot.header->realm != 'm' || slot.header->usage == 'g') continue;
    const char* label = gco_type_name(slot.header->entity_type);
    int result = write_entity(w, id, label);
    if (result == -2) {
      free_gco_block(&w.scratch);
      account_failed_ps_write(own_account, w.output, static_cast<int>(w.files.size()));
      return -1;
    }
    w.last_result = result;
    if ((result == 0 || ps.filefail) && w.body_count > 0) place_bodies(w, id);
    if (result != 0 && ps.filefail) break;
    if (result != 0) {
      log_time_stamp();
      ++w.failed;
      log_error("Error %d gco id %d", result, id);
      log_error("    ent type %s\n", label);
      if (account_of_slots(block->gco_data)) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "Error %d gco id %d    ent type %s", result, id, label);
        account_not_written(id, reason);
      }
      w.last_result = 0;
      run_error_flag = 1;
      if (w.out_of_memory) {
        free_gco_block(block);
        log_error("Error - memory exhausted\n");
        end = id;
        break;
      }
    }
    if (w.limit > 0 && w.size + w.ditto_size > w.limit && id < end - 1) {
      log_info("Maximum file size reached\n");
      log_info("Last entity processed gco id %d\n", id);
      if (!file_part(w)) {
        loop_end = -1;
        break;
      }
    }
  }
  name_entities_left_out(w, start, end, reached);

  if (!place_dittos(w)) run_error_flag = 1;
  w.failed += run_error_flag;
  log_info("Close PS environment  ");
  log_time_stamp();
  if (run_settings.mprops) print_assembly_mass_properties(w.assembly);
  std::string final_name = w.output;
  if (w.parts > 0) final_name = ps_part_name(ps_transmit_key(w.output.c_str()), ++w.parts);
  // Nothing placed and no part filed: no file is written, and a file an
  // earlier run left under the name stays as it was.
  int transmitted = 0;
  if (w.instances == 0 && w.parts == 0) {
    int ifail = 0;
    STOMOD(&ifail);
  } else {
    transmitted = transmit_ps_part(final_name.c_str(), w.assembly);
    if (transmitted == 0) w.files.push_back(ps_transmit_file_name(final_name.c_str()));
    if (transmitted == 0 && loop_end == 0) remove_stale_parts(w.output, w.parts);
  }
  map_listed_solids_to_slots(block);
  log_time_stamp();
  // The screen names the files as they were written.
  const std::string shown = w.files.empty() ? ps_transmit_file_name(w.output.c_str()) : w.files.front();
  report_ps_write_outcome(shown.c_str(), w.instances, w.last_result, transmitted, w.failed, loop_end,
                          static_cast<int>(w.files.size()));
  if (transmitted != 0) account_failed_ps_write(own_account, w.output, static_cast<int>(w.files.size()));
  free_gco_block(&w.scratch);
  return transmitted;
}

int Parasolid_write::write(const std::string& output, const std::string& title, GCO_block_struct& block) {
  (void)title;
  return write_ps_model(output.c_str(), &block, block.num_ents);
}
