// A B-rep or open solid made face by face and sewn.
#include "psbody/bodies/brep_solid_body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/curves/partial_degeneracy.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/brep/analysis/solid_validation.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/convert/plane_recognition.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_mending.h"
#include "platform/parasolid/api/kernel_preparing.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/repairs/brep_preparation.h"
#include "psbody/repairs/face_fix_loop.h"
#include "psbody/repairs/face_repairs.h"
#include "psbody/bodies/face_separation.h"
#include "psbody/bodies/message_holds.h"
#include "psbody/bodies/open_solid_face.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/surface_wire_fallback.h"
#include "psbody/repairs/uv_edge_curves.h"
#include "psbody/repairs/vertex_fixing.h"
#include "runtime/core/identity.h"
#include "runtime/core/utilities.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

namespace {

// SUBBYS's failure where a tool touches the target's boundary.
constexpr int kNonManifold = 547;

// The mass properties of one body: 0 with what was asked for, or the
// kernel's failure code.
struct Mass {
  double area = 0, volume = 0, centre[3] = {0, 0, 0};
  int area_fail = 0, volume_fail = 0, centre_fail = 0;
};
int body_mass(int body, int option, Mass* mass) {
  const int n = 1;
  const double accuracy = 0.95;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail == 0) {
    const int first = 1, one = 1, three = 3;
    GTRLLI(&area, &first, &one, &mass->area, &mass->area_fail);
    GTRLLI(&volume, &first, &one, &mass->volume, &mass->volume_fail);
    if (option == KERNEL_MASS_WITH_CENTRE) GTRLLI(&centre, &first, &three, mass->centre, &mass->centre_fail);
  }
  int gone = 0;
  for (int list : {area, volume, centre, inertia})
    if (list) DELENT(&list, &gone);
  return ifail;
}

int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : 0;
}

int face_count(int body) {
  int list = 0, n = 0, ifail = 0;
  const int cls = KERNEL_CLASS_FACE;
  IDCOEN(&body, &cls, &list, &n, &ifail);
  if (ifail != 0) return 0;
  int gone = 0;
  DELENT(&list, &gone);
  return n;
}

double unit_factor() { return run_settings.units; }

// " cubic mms\n" and the other unit words of a volume line; true for
// " cubic units\n".
bool write_unit_word() {
  const double u = unit_factor();
  if (std::fabs(u - 1) < 1e-7) {
    log_info(own_text, " cubic mms\n");
  } else if (std::fabs(u - 25.4) < 1e-7) {
    log_info(own_text, " cubic ins\n");
  } else if (std::fabs(u - 1000) < 1e-7) {
    log_info(own_text, " cubic metres\n");
  } else {
    log_info(own_text, " cubic units\n");
    return true;
  }
  return false;
}

void write_volume(const char* prefix, double volume) {
  log_info(own_text, prefix);
  if (volume > 0.001)
    log_info("%.5f", volume);
  else if (volume > 1e-6)
    log_info("%.8f", volume);
  else
    log_info("%e", volume);
}

double model_volume(double kernel_volume) {
  const double u = unit_factor();
  return kernel_volume * 1e9 / (u * u * u);
}

// The single body of a boolean's result list, the list deleted; 0 when it
// cannot be read.
int result_body(int results) {
  int body = 0, ifail = 0;
  const int first = 1, one = 1;
  GTTGLI(&results, &first, &one, &body, &ifail);
  if (ifail != 0) return 0;
  DELENT(&results, &ifail);
  return body;
}

struct Sewing_outcome {
  std::vector<int> sewn, unsewn;
};

// The closed shells among the sewn bodies subtracted from the largest: all
// at once, else one at a time (each one subtracted lowers sewn_count).
// true when a single body was made.
bool subtract_voids(Sewing_outcome& out, int largest, int& sewn_count) {
  int ifail = 0;
  ROLSMK(&ifail);
  auto it = std::find(out.sewn.begin(), out.sewn.end(), largest);
  std::rotate(out.sewn.begin(), it, it + 1);
  const int target = out.sewn[0];
  std::vector<int> tools(out.sewn.begin() + 1, out.sewn.end());

  int list = 0, fail = 0;
  const int type = KERNEL_LIST_TAGS;
  CRLIST(&type, &list, &fail);
  if (fail == 0) {
    const int first = 1, n = static_cast<int>(tools.size());
    PTTGLI(&list, &first, &n, tools.data(), &fail);
  }
  int n_results = 0, results = 0;
  if (fail == 0) SUBBYS(&target, &list, &n_results, &results, &fail);
  if (list) {
    int gone = 0;
    DELENT(&list, &gone);
  }
  if (fail == 0 && n_results == 1) {
    const int body = result_body(results);
    if (body == 0) {
      ROLBLM(&fail);
      return false;
    }
    log_info("INFO : Single body created from %d sewn bodies\n", static_cast<int>(out.sewn.size()));
    out.sewn.assign(1, body);
    return true;
  }
  log_info(own_text, "Failure to subtract all void bodies\n");
  log_info(own_text, "Attempt to subtract one at a time\n");
  ROLBLM(&fail);
  bool single = false;
  for (std::size_t k = 1; k < out.sewn.size();) {
    const int tool = out.sewn[k];
    ROLSMK(&fail);
    int one_list = 0;
    CRLIST(&type, &one_list, &fail);
    const int first = 1, one = 1;
    if (fail == 0) PTTGLI(&one_list, &first, &one, &tool, &fail);
    int n = 0, res = 0;
    if (fail == 0) SUBBYS(&out.sewn[0], &one_list, &n, &res, &fail);
    if (one_list) {
      int gone = 0;
      DELENT(&one_list, &gone);
    }
    const int code = fail;
    if (code != 0 || n != 1) {
      ROLBLM(&fail);
      if (code == kNonManifold)
        log_info(own_text, "Subtraction failure due to non-manifold condition\n");
      else
        log_info("Subtraction failure due to error %d\n", code);
      ++k;
      continue;
    }
    log_info("Subtract of %d from %d successful\n", tool, out.sewn[0]);
    const int body = result_body(res);
    log_info("INFO : Single body %d created from 2 sewn bodies, %d and %d\n", body, out.sewn[0], tool);
    if (body != 0) out.sewn[0] = body;
    out.sewn.erase(out.sewn.begin() + static_cast<std::ptrdiff_t>(k));
    --sewn_count;
    single = true;
  }
  return single;
}

}  // namespace

double next_sewing_tolerance(int attempt, double tolerance, double first, bool set_aside) {
  if (attempt <= 1) return set_aside ? tolerance : tolerance * 2;
  return first;
}

double next_face_set_tolerance(int attempt, double tolerance) {
  return attempt == 0 || attempt == 2 ? tolerance * 5 : tolerance * 2;
}

void sew_face_bodies(int brep, bool failed, const Created_bodies& created, int* tags, int* count) {
  const int nb = static_cast<int>(created.bodies.size());
  if (nb < 2) return;
  const int sew_case = !brep ? 3 : failed ? 2 : 1;

  Sewing_handler handler;
  handler.on_info_channel = true;
  handler.set_aside();
  const char* failed_word = run_settings.parasolid.csgfix ? "" : "Failed ";
  if (sew_case == 1)
    log_info("INFO : %sBrep Solid with ALL faces successfully translated separately\n", failed_word);
  else if (sew_case == 2)
    log_info("INFO : %sBrep Solid with NOT ALL faces successfully translated separately\n", failed_word);
  else
    log_info(own_text, "INFO : Open Solid with more than one face successfully translated separately\n");
  const double first = sewing_tolerance();
  log_info("INFO : Invoking Parasolid Sewing - tolerance = %g metres\n", first);

  Kernel_sew_options options;
  options.duplicates = KERNEL_SEW_KEEP_DUPLICATES;
  options.iterations = 4;

  std::vector<int> input = created.bodies;
  int n_input = nb;
  std::vector<int> set_aside;
  Sewing_outcome out;
  bool sewn_ok = false;
  int largest = 0;
  double tolerance = first;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int mark_fail = 0;
    ROLSMK(&mark_fail);
    Message_hold hold;
    begin_message_hold(&hold);
    if (attempt == 3) {
      // The last attempt sews every body again, the sheets set aside too.
      n_input = nb;
      set_aside.clear();
    }
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    int *sewn = nullptr, *unsewn = nullptr;
    Kernel_sew_problem* problems = nullptr;
    const int code = PK_BODY_sew_bodies(n_input, input.data(), tolerance, &options, &n_sewn, &sewn, &n_unsewn,
                                        &unsewn, &n_problems, &problems);
    if (code != 0) {
      sewn_ok = false;
      run_error_flag = 1;
      log_error("Error %d in attempting to sew bodies\n", code);
      commit_message_hold(&hold);
      break;
    }
    sewn_ok = true;
    log_info(own_text, "INFO : SEWING :");
    log_info(" After: %d Sewn ;", n_sewn);
    log_info(" %d Unsewn ;", n_unsewn);
    log_info(" %d Problems\n", n_problems);
    if (tolerance - first > 1e-7) log_info("INFO : SEWING : tolerance increased to %g metres\n", tolerance);
    out.sewn.assign(sewn, sewn + n_sewn);
    out.unsewn.assign(unsewn, unsewn + n_unsewn);
    if (const int freed = PK_MEMORY_free(sewn); freed != 0) log_error("ERROR : %d Freeing sewn body array \n", freed);
    if (const int freed = PK_MEMORY_free(unsewn); freed != 0)
      log_error("ERROR : %d Freeing unsewn body array \n", freed);
    if (const int freed = PK_MEMORY_free(problems); freed != 0)
      log_error("ERROR : %d Freeing problem groups array \n", freed);

    int solids = 0;
    bool set_aside_now = false;
    for (std::size_t k = 0; k < out.sewn.size();) {
      const int body = out.sewn[k];
      const int faces = face_count(body);
      if (body_type(body) == KERNEL_BODY_SOLID) {
        ++solids;
        log_info("INFO : Solid body with %d faces\n", faces);
      } else if (faces != 1 || attempt == 3) {
        log_info("INFO : Sheet body with %d faces\n", faces);
      } else if (auto at = std::find(input.begin(), input.begin() + n_input, body); at != input.begin() + n_input) {
        std::iter_swap(at, input.begin() + (n_input - 1));
        --n_input;
        set_aside.push_back(body);
        set_aside_now = true;
        out.sewn.erase(out.sewn.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      ++k;
    }
    const bool ending = solids == static_cast<int>(out.sewn.size()) || sew_case != 1 || attempt == 3 ||
                        mark_fail != 0;
    if (!ending) {
      tolerance = next_sewing_tolerance(attempt, tolerance, first, set_aside_now);
      int fail = 0;
      ROLBLM(&fail);
      drop_message_hold(&hold);
      continue;
    }
    if (sew_case == 1 && solids > 1) {
      double most = -1;
      bool first_line = true;
      for (int body : out.sewn) {
        Mass mass;
        if (body_mass(body, KERNEL_MASS_AREA_VOLUME, &mass) != 0 || mass.volume_fail != 0) continue;
        const double volume = model_volume(mass.volume);
        write_volume("INFO : Shell with volume ", volume);
        if (write_unit_word() && first_line) log_info("INFO : 1 unit = %f mms\n", unit_factor());
        first_line = false;
        if (volume > most) {
          most = volume;
          largest = body;
        }
      }
    }
    commit_message_hold(&hold);
    break;
  }

  bool single = false;
  int sewn_count = static_cast<int>(out.sewn.size());
  if (sewn_ok && sew_case == 1 && largest != 0) {
    int solids = 0;
    for (int body : out.sewn) solids += body_type(body) == KERNEL_BODY_SOLID;
    if (solids >= 2) single = subtract_voids(out, largest, sewn_count);
  }
  if (single && sewn_count > 1 && body_type(out.sewn[0]) == KERNEL_BODY_SOLID) {
    Mass mass;
    if (const int fail = body_mass(out.sewn[0], KERNEL_MASS_AREA_VOLUME, &mass); fail != 0) {
      log_info("INFO : Body mass properties calculation failed %d\n", fail);
    } else {
      write_volume("INFO : Final body with volume ", model_volume(mass.volume));
      if (write_unit_word()) log_info("INFO : 1 unit = %f mms\n", unit_factor());
    }
  }

  std::vector<int> list;
  if (sewn_ok) {
    list = out.sewn;
    list.insert(list.end(), out.unsewn.begin(), out.unsewn.end());
    list.insert(list.end(), created.assemblies.begin(), created.assemblies.end());
    list.insert(list.end(), set_aside.begin(), set_aside.end());
  } else {
    list = created.bodies;
    list.insert(list.end(), created.assemblies.begin(), created.assemblies.end());
  }

  if (run_settings.mprops)
    for (int body : list) {
      const int type = body_type(body);
      if (type != KERNEL_BODY_SOLID && type != KERNEL_BODY_SHEET) continue;
      Mass mass;
      if (const int fail = body_mass(body, KERNEL_MASS_WITH_CENTRE, &mass); fail != 0) {
        log_info("INFO : Body mass properties calculation failed %d\n", fail);
        continue;
      }
      const double u = unit_factor();
      if (type == KERNEL_BODY_SOLID) {
        if (mass.volume_fail == 0)
          log_info("Solid body volume %f ", model_volume(mass.volume));
        else
          log_info(own_text, "Solid body volume access failed\n");
        if (mass.area_fail == 0)
          log_info(" body area %f\n", mass.area * 1e6 / (u * u));
        else
          log_info(own_text, "\nSolid body area access failed\n");
      } else if (mass.area_fail == 0) {
        log_info("Sheet body area %f\n", mass.area * 1e6 / (u * u));
      } else {
        log_info(own_text, "Sheet body area access failed\n");
      }
      if (mass.centre_fail != 0)
        log_info(own_text, "C.O.G. access failed\n");
      else
        log_info(type == KERNEL_BODY_SOLID ? "Centre of gravity %f, %f, %f\n" : "Centre of area %f, %f, %f\n",
                 mass.centre[0] * 1000 / u, mass.centre[1] * 1000 / u, mass.centre[2] * 1000 / u);
    }
  handler.restore();
  for (std::size_t k = 0; k < list.size(); ++k) tags[k] = list[k];
  *count = static_cast<int>(list.size());
}

void map_listed_solids_to_slots(const GCO_block_struct* block) {
  // The first BREPSOL and CSGSOL slot of each he_id, found in one pass.
  std::unordered_map<long long, int> first;
  auto key = [](int he_id, int type) { return static_cast<long long>(he_id) * 64 + type; };
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header) continue;
    const int type = gco_dispatch_type(slot.header->entity_type);
    if (type == GCO_BREPSOL || type == GCO_CSGSOL) first.emplace(key(slot.he_id, type), id);
  }
  auto find = [&](int he_id, int type) {
    if (he_id < 0) return -1;
    const auto it = first.find(key(he_id, type));
    return it == first.end() ? -1 : it->second;
  };
  for (Brep_solid_result& node : solid_results.breps)
    if (const int id = find(node.he_id, GCO_BREPSOL); id >= 0) node.gco_id = id;
  for (Csg_solid_result& node : solid_results.csgs)
    if (const int id = find(node.he_id, GCO_CSGSOL); id >= 0) node.gco_id = id;
}

namespace {

// The faces of a solid shell after shell, and of its first shell.
std::vector<int> solid_faces(GCO_block_struct* block, int solid, bool first_shell_only) {
  std::vector<int> faces;
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || !s->faceid) return faces;
  const int n = first_shell_only ? (s->nshells > 0 && s->nfaces ? s->nfaces[0] : 0) : sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k) faces.push_back(s->faceid[k]);
  return faces;
}

bool is_open_solid(const GCO_block_struct* block, int id) {
  const HEntity_definition& slot = block->gco_data[id];
  return slot.header && slot.entity && gco_dispatch_type(slot.header->entity_type) == GCO_OPENSOL;
}

int open_solid_count(const GCO_block_struct* block) {
  int n = 0;
  for (int id = 0; id < block->num_ents; ++id) n += is_open_solid(block, id);
  return n;
}

// The face map of a separated solid: per separated open solid the gco id
// of the solid's face at the same position and its surface, while the
// he_ids agree.
struct Face_map {
  bool valid = false;
  std::vector<int> faces, surfaces;
};
Face_map build_face_map(GCO_block_struct* block, int solid, GCO_block_struct* separated) {
  Face_map map;
  const std::vector<int> faces = solid_faces(block, solid, false);
  if (static_cast<int>(faces.size()) != open_solid_count(separated)) return map;
  std::size_t k = 0;
  for (int id = 0; id < separated->num_ents; ++id) {
    if (!is_open_solid(separated, id)) continue;
    const std::vector<int> own = solid_faces(separated, id, false);
    if (own.empty() || separated->gco_data[own[0]].he_id != block->gco_data[faces[k]].he_id) return Face_map{};
    const FACE* face = brep_record<FACE>(block, faces[k], GCO_FACE);
    map.faces.push_back(faces[k]);
    map.surfaces.push_back(face ? face->surfid : 0);
    ++k;
  }
  map.valid = true;
  return map;
}

// What a face set needs of the solid being made.
struct Face_set_run {
  const Face_map* map;
  std::size_t position;
  bool several_open_solids;
  bool unprepared;
  int saved_nocheck;
  GCO_block_struct* errors;
  int* error_layer;
  int* tags;
  int* count;
  int* faces_done;
  int* faces_failed;
  bool pssimp = false;
};

void mark_unprepared(Face_set_run& run) {
  if (run.unprepared) return;
  run.unprepared = true;
  run.saved_nocheck = run_settings.parasolid.nocheck;
  run_settings.parasolid.nocheck = 1;
}

// One face of a try: 0 when its body was made (and listed unless its
// split failed), -1 when it failed.
int create_face_of_try(Face_set_run& run, GCO_block_struct* copy, int face, bool mark_set) {
  FACE* record = brep_record<FACE>(copy, face, GCO_FACE);
  if (record && record->surfid > 0 && record->surfid < copy->num_ents)
    copy->gco_data[record->surfid].tg_id = run.map->valid ? run.map->surfaces[run.position] : 0;
  Message_hold e;
  begin_message_hold(&e);
  int* place = run.tags + *run.count;
  int result = create_open_solid_face_ps(copy, face, place);
  if (result == -1 && !run_settings.parasolid.nocheck) {
    int ifail = 0;
    if (mark_set) ROLBLM(&ifail);
    mark_unprepared(run);
    Message_hold f;
    begin_message_hold(&f);
    result = create_open_solid_face_ps(copy, face, place);
    if (result != 0) {
      run_settings.parasolid.nocheck = 0;
      run.unprepared = false;
      drop_message_hold(&f);
    } else {
      clear_message_hold(&f, &e);
      commit_message_hold(&f);
    }
  }
  commit_message_hold(&e);
  return result == 0 ? 0 : -1;
}

void report_failed_face(Face_set_run& run, GCO_block_struct* copy, int face, int open_faces, GCO_block_struct* owner,
                        int owner_face) {
  if (run.unprepared) log_error_fail(own_text, "Error in preparation of open solid for Parasolid\n");
  const int he_id = copy->gco_data[face].he_id;
  log_error("Failure to create face for solid face %s %d\n", entity_id_label, he_id);
  if (open_faces > 1) add_failed_face_to_error_block(run.errors, run.error_layer, owner, owner_face);
  run_error_flag = 1;
  ++*run.faces_failed;
  if (!run_settings.parasolid.create_wire) return;
  log_info(own_text, "Attempting to transfer face geometry as surface and wire body\n");
  int* place = run.tags + *run.count;
  if (create_face_surface_and_wires_ps(copy, face, place) != 0) {
    log_error("Failure to create wire for face  face %s %d\n", entity_id_label, he_id);
  } else {
    log_info("gco %s %d PS id %d ent type wire body\n", entity_id_label, he_id, *place);
    ++*run.count;
  }
}

// A body made for a face: split when the open solid is unprepared, listed
// and reported.
void list_face_body(Face_set_run& run, GCO_block_struct* copy, int face, int open_faces, int* patches) {
  int body = run.tags[*run.count];
  if (run.unprepared) {
    int ifail = 0;
    SPLTEN(&body, &ifail);
    if (ifail != 0) {
      log_error_fail(own_text, "Error in preparation of open solid for Parasolid\n");
      run_error_flag = 1;
      ++*run.faces_failed;
      return;
    }
  }
  ++*run.count;
  ++*patches;
  if (run.map->valid) {
    const int source = run.map->faces[run.position];
    if (run.several_open_solids || open_faces > 1)
      log_info("gco %d patch %d PS id %d ent type face body\n", source, *patches, body);
    else
      log_info("gco %d PS id %d ent type face body\n", source, body);
  } else {
    log_info("gco %s %d PS id %d ent type face body\n", entity_id_label, copy->gco_data[face].he_id, body);
  }
  if (run.pssimp) simplify_ps_body(body);
  ++*run.faces_done;
}

// Every face of open solid `k` of the separated block made a body, in up
// to five tries with growing tolerances under csgfix.
void make_face_set(Face_set_run& run, GCO_block_struct* separated, int k) {
  const double u = run_settings.units;
  Message_hold c;
  begin_message_hold(&c);
  const bool csgfix = run_settings.parasolid.csgfix != 0;
  const int tries = csgfix ? 5 : 1;
  double tolerance = csgfix ? 0.0025 / u : 1e-4 / u;
  if (csgfix)
    for (int face : solid_faces(separated, k, true))
      if (refit_face_edge_curves(separated, face, 0.001 / u) != 0) log_error(own_text, "Refix edges error\n");
  if (fix_vertices_for_ps(separated, k) != 0) log_error(own_text, "Error in vertex fixing \n");
  const int open_faces = static_cast<int>(solid_faces(separated, k, false).size());
  int patches = 0;
  for (int attempt = 0; attempt < tries; ++attempt) {
    Owned_block copy;
    if (copy_brep_block(separated, k, &copy.block) != 0) continue;
    copy.used = true;
    GCO_block_struct* work = &copy.block;
    Message_hold d;
    begin_message_hold(&d);
    int mark_fail = 0;
    ROLSMK(&mark_fail);
    const bool mark_set = mark_fail == 0;
    const int count_before = *run.count, done_before = *run.faces_done, patches_before = patches;
    if (check_viewer_tols(work, 0, tolerance, tolerance, tolerance) != 0)
      log_error(own_text, "Error in analysis for solid\n");
    else if (run_settings.parasolid.ps_fix_small && fix_solid_faces(work, tolerance, 0) != 0)
      log_error(own_text, "Error in fix analysis for solid\n");
    else if (split_multi_edge_vertices(work, 0) != 0)
      log_error(own_text, "Error in vertex splitting\n");
    else if (fix_vertices_for_ps(work, 0) != 0)
      log_error(own_text, "Error in vertex fixing \n");

    bool failed = false;
    const std::vector<int> faces = solid_faces(work, 0, true);
    const std::vector<int> owner_faces = solid_faces(separated, k, true);
    for (std::size_t j = 0; j < faces.size(); ++j) {
      if (create_face_of_try(run, work, faces[j], mark_set) != 0) {
        failed = true;
        if (csgfix && attempt < tries - 1) break;
        report_failed_face(run, work, faces[j], open_faces, separated, j < owner_faces.size() ? owner_faces[j] : 0);
        continue;
      }
      list_face_body(run, work, faces[j], open_faces, &patches);
    }
    if (failed && attempt < tries - 1) {
      // The bodies of the failed try go with the roll back; the next try
      // makes them again.
      int ifail = mark_set ? 0 : -1;
      if (mark_set) ROLBLM(&ifail);
      *run.count = count_before;
      *run.faces_done = done_before;
      patches = patches_before;
      log_info(own_text, ifail == 0 ? "Roll back for next try successful\n" : "Roll back for next try not successful\n");
      tolerance = next_face_set_tolerance(attempt, tolerance);
      drop_message_hold(&d);
      continue;
    }
    if (failed) {
      commit_message_hold(&d);
      break;
    }
    if (attempt > 0 && !faces.empty())
      log_info("Face creation successful for try %d with tolerance %f\n", attempt, tolerance);
    if (faces.empty()) clear_message_hold(&d, &c);
    commit_message_hold(&d);
    break;
  }
  commit_message_hold(&c);
}

// The preparation of one separated open solid before its face sets.
void prepare_open_solid(GCO_block_struct* separated, int c, const double u) {
  if (trim_bow_tie_surfaces(separated, c) != 0) run_error_flag = 1;
  int degenerate = 0;
  if (process_degenerate_surfaces(separated, c, &degenerate, 0.05 / u) != 0)
    log_error(own_text, "Error in processing of degenerate surface vertices\n");
  for (int face : solid_faces(separated, c, true)) {
    const FACE* f = brep_record<FACE>(separated, face, GCO_FACE);
    if (!f) continue;
    const int surface = f->surfid;
    PSURFACE* ps = brep_record<PSURFACE>(separated, surface, GCO_PSURFACE);
    if (!ps) continue;
    PLANE* plane = nullptr;
    if (psurface_to_plane(ps, &plane, 1e-5 / u) == 0 && plane) {
      free_psurface(&ps);
      separated->gco_data[surface].entity = plane;
      separated->gco_data[surface].header->entity_type = GCO_PLANE;
      continue;
    }
    if (split_degenerate_surface_faces(separated, face, 1e-5 / u) != 0)
      log_error(own_text, "Error in processing of partially degenerate surface\n");
  }
  validate_solids(separated, c);
  if (fix_vertices_for_ps(separated, c) != 0) log_error(own_text, "Error in initial vertex fixing \n");
}

// The error block written for a look at the failed faces.
void write_error_block(GCO_block_struct* errors, int solid) {
  if (errors->num_ents < 1 || !os_getenv("DEBUG_FIX_SOLID")) return;
  std::string stem = "gco_errs";
  stem += std::to_string(solid);
  stem += '_';
  std::string name;
  std::FILE* placeholder = os_create_temp_file(get_temp_dir(), stem.c_str(), &name);
  if (!placeholder) return;
  std::fclose(placeholder);
  if (put_gco(name.c_str(), GCO_FORM_ASCII, errors->gco_data, errors->num_ents) == 0)
    log_error("Error data created in %s\n", name.c_str());
  else
    std::remove(name.c_str());
}

}  // namespace

int brep_solid_to_ps_body(GCO_block_struct* block, int id, int* tags, int* count, int* faces_done,
                          int* faces_failed) {
  *count = 0;
  if (!block || id < 0 || id >= block->num_ents || !brep_solid_record(block, id)) return -1;
  const double u = run_settings.units;
  const int brep = gco_dispatch_type(block->gco_data[id].header->entity_type) == GCO_BREPSOL;
  const int failed_before = *faces_failed;
  if (progress_switches.debug) {
    log_debug(own_text, "INFO : Eval brep topology (before adjacent face merge)\n");
    check_brep_validity(block, id);
  }
  merge_adjacent_planar_faces(block, id);
  if (progress_switches.debug) {
    log_debug(own_text, "INFO : Eval brep topology (after adjacent face merge)\n");
    check_brep_validity(block, id);
  }
  Owned_block separated;
  if (separate_faces_for_body(block, id, separated) != 0) return -1;
  Face_map map = build_face_map(block, id, &separated.block);

  Owned_block errors;
  errors.used = true;
  int error_layer = 1;
  Face_set_run run{&map, 0, false, false, 0, &errors.block, &error_layer, tags, count, faces_done, faces_failed};
  run.pssimp = run_settings.parasolid.pssimp != 0;
  for (int c = 0; c < separated.block.num_ents; ++c) {
    if (!is_open_solid(&separated.block, c)) continue;
    Message_hold a;
    begin_message_hold(&a);
    const int saved_error = run_error_flag;
    run_error_flag = 0;
    prepare_open_solid(&separated.block, c, u);

    run.unprepared = false;
    Owned_block prepared;
    GCO_block_struct* work = &separated.block;
    int ws = c;
    if (!run_settings.parasolid.no_brep_prep) {
      const std::vector<int> faces = solid_faces(work, ws, false);
      if (faces.size() == 1 && make_face_curvelist_checked(work, faces[0], 1e-4 / u, 0) == 0)
        snap_face_corners_to_knot_lines(work, faces[0], 0.0025 / u);
      int changed = 0, slots = 0;
      GCO_block_struct out{nullptr, 0, 0, -1};
      if (prepare_brep(work, ws, &changed, &out, &slots) != 0) {
        if (changed) free_gco_block(&out);
        mark_unprepared(run);
      } else if (changed) {
        prepared.block = out;
        prepared.used = true;
        work = &prepared.block;
        ws = 0;
      }
    }
    Owned_block faces_of;
    int n = 0;
    if (separate_solid_faces(work, ws, &faces_of.block, &n) != 0) {
      faces_of.used = faces_of.block.gco_data != nullptr;
      if (run.unprepared) run_settings.parasolid.nocheck = run.saved_nocheck;
      commit_message_hold(&a);
      run_error_flag = run_error_flag || saved_error;
      continue;
    }
    faces_of.used = true;
    Message_hold b;
    begin_message_hold(&b);
    run.several_open_solids = open_solid_count(&faces_of.block) > 1;
    for (int k = 0; k < faces_of.block.num_ents; ++k)
      if (is_open_solid(&faces_of.block, k)) make_face_set(run, &faces_of.block, k);
    if (run.unprepared) run_settings.parasolid.nocheck = run.saved_nocheck;
    if (run_error_flag) {
      commit_message_hold(&b);
      commit_message_hold(&a);
      for (int face : solid_faces(&separated.block, c, false))
        add_failed_face_to_error_block(&errors.block, &error_layer, &separated.block, face);
    } else {
      clear_message_hold(&b, &a);
      commit_message_hold(&b);
      commit_message_hold(&a);
      run_error_flag = saved_error;
    }
    if (map.valid && run.position + 1 < map.faces.size()) ++run.position;
  }

  const Created_bodies created = classify_created_tags(tags, *count, false);
  if (*count > 0) report_created_entities(created, false);
  if (sewing_wanted()) sew_face_bodies(brep, *faces_failed != failed_before, created, tags, count);

  if (const char* offset_text = os_getenv("VX_OFFSET_BODY"); offset_text && *count > 0) {
    double offset = std::atof(offset_text);
    if (offset < 0.001 || offset > 10000) offset = 5;
    const int one = 1, zero = 0, limit = 20;
    const double tolerance = 0.1;
    int state = 0, ifail = 0;
    OFFABY(&tags[0], &offset, &one, &zero, &zero, &zero, &tolerance, &limit, &state, &ifail);
    log_info("OFFABY returns ifail = %d, state = %d\n", ifail, state);
  }
  write_error_block(&errors.block, id);
  return *count != 0 ? 0 : -1;
}
