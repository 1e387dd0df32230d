// Sewing of the face bodies of an open solid, in one batch or chopped.
#include "psbody/bodies/open_solid_sewing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/degenerate_vertices.h"
#include "geometry/brep/curves/face_curvelist.h"

#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_mending.h"
#include "platform/parasolid/api/kernel_preparing.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/repairs/brep_preparation.h"
#include "psbody/repairs/face_repairs.h"
#include "psbody/bodies/face_separation.h"
#include "psbody/bodies/open_solid_face.h"
#include "psbody/bodies/open_solid_topology.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/surface_wire_fallback.h"
#include "psbody/repairs/uv_edge_curves.h"
#include "psbody/repairs/vertex_fixing.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Only the presence of the variable counts; its value is not read.
bool debug_on() { return os_getenv("VXL_DEBUG") != nullptr; }

// Without the variable there are 5 batches. Text that atoi reads as 0 or less is raised to 1,
// because sew_ps_bodies divides the number of bodies by this result.
int batch_count() {
  const char* chop = os_getenv("VX_SEW_CHOP");
  if (!chop) return 5;
  const int n = std::atoi(chop);
  return n < 1 ? 1 : n;
}

// A setting above 1 is used as it is, -1 stands for 5, and anything else, such as 0 or -3, gives a
// single iteration.
int sew_iterations() {
  const int n = run_settings.parasolid.sew_increm;
  if (n > 1) return n;
  return n == -1 ? 5 : 1;
}

const char* problem_text(int type) {
  switch (type) {
    case KERNEL_SEW_OVERLAPPING: return "Overlapping sheets";
    case KERNEL_SEW_MULTIPLE: return "More than 2 sheets meet along a common edge";
    case KERNEL_SEW_TWISTED: return "Sheet body twisted";
    case KERNEL_SEW_UNSPECIFIED: return "Unspecified sewing problem";
    default: return "unspecified sewing problem";
  }
}

// The edges of the problem groups with their vertices' points.
void list_problem_groups(int n_problems, const Kernel_sew_problem* problems) {
  for (int g = 0; g < n_problems; ++g) {
    const Kernel_sew_problem& p = problems[g];
    log_info("INFO : problem group %d, type = %d (%s), nedges = %d\n", g, p.type, problem_text(p.type), p.n_edges);
    // Tags are printed twenty to a line, with a line break after the last one too: 45 edges give
    // lines of 20, 20 and 5.
    for (int e = 0; e < p.n_edges; ++e)
      log_info("%d%c", p.edges[e], (e + 1) % 20 == 0 || e == p.n_edges - 1 ? '\n' : ' ');
    for (int e = 0; e < p.n_edges; ++e) {
      int list = 0, n = 0, ifail = 0;
      const int vertex_class = KERNEL_CLASS_VERTEX;
      IDCOEN(&p.edges[e], &vertex_class, &list, &n, &ifail);
      // The array below holds two vertices, so a longer list is refused here. The list exists only
      // when IDCOEN succeeded, hence the test before it is deleted.
      if (ifail != 0 || n > 2) {
        log_info("DEBUG : ifail = %d getting edge %d verts\n", ifail, p.edges[e]);
        if (ifail == 0) DELENT(&list, &ifail);
        continue;
      }
      int vertices[2] = {0, 0};
      const int one = 1;
      // An edge without vertices, such as a closed ring, has nothing to fetch, but its list must
      // still be deleted.
      if (n > 0) GTTGLI(&list, &one, &n, vertices, &ifail);
      // The deletion gets its own code, so that a failure of GTTGLI stays in ifail and stops the
      // loop below.
      int gone = 0;
      DELENT(&list, &gone);
      for (int v = 0; ifail == 0 && v < n; ++v) {
        int point = 0;
        IDPOFV(&vertices[v], &point, &ifail);
        if (ifail != 0) {
          log_info("DEBUG : ifail %d from IDPOFV\n", ifail);
          break;
        }
        double xyz[3] = {0, 0, 0};
        OUTPOI(&point, xyz, &ifail);
        if (ifail != 0) {
          log_info("DEBUG : ifail %d from OUTPOI\n", ifail);
          break;
        }
        // Kernel coordinates times the scale are model lengths: with a scale of 1000, 0.025 is
        // printed as 25.
        const double s = run_settings.scale;
        log_info("DEBUG : Edge (%d), vert (%d), point (%d) edge vertex coords (%f %f %f)\n", p.edges[e],
                 vertices[v], point, xyz[0] * s, xyz[1] * s, xyz[2] * s);
      }
    }
  }
}

}  // namespace

// Sorts the tags by kernel class into bodies and assemblies, keeping the order of the input within
// each list. A tag of another class, or one the kernel cannot identify, goes into neither list and
// is at most reported.
Created_bodies classify_created_tags(const int* tags, int count, bool report_others) {
  Created_bodies created;
  for (int k = 0; k < count; ++k) {
    int types[20] = {};
    int n_types = 0, ifail = 0;
    const int max_types = 20;
    ENENTY(&tags[k], &max_types, &n_types, types, &ifail);
    // The class is taken from the second entry of the type list. A failed enquiry or a shorter
    // list gives 0, which the tests below treat as neither body nor assembly.
    const int type = ifail == 0 && n_types > 1 ? types[1] : 0;
    if (type == KERNEL_CLASS_BODY) {
      created.bodies.push_back(tags[k]);
    } else if (type == KERNEL_CLASS_ASSEMBLY) {
      created.assemblies.push_back(tags[k]);
    } else if (report_others) {
      log_debug("DEBUG : ENENTY on pstags[%d] (%d), returns ifail=%d, ntypes= %d\n", k, tags[k], ifail, n_types);
      if (n_types > 1) log_debug("       types[1] = %d\n", types[1]);
    }
  }
  return created;
}

void report_created_entities(const Created_bodies& created, bool write_channel) {
  // Both channels take the same calls, so the choice is made once here and the message is then
  // built up piece by piece on the chosen one.
  auto out = write_channel ? log_write : log_info;
  const int bodies = static_cast<int>(created.bodies.size());
  const int assemblies = static_cast<int>(created.assemblies.size());
  out(own_text, "INFO : Entities Created");
  if (bodies == 1)
    out(own_text, " : 1 Body");
  else
    out(" : %d Bodies", bodies);
  if (assemblies == 1)
    out(own_text, " : 1 Wire Assembly");
  else
    out(" : %d Wire Assemblies", assemblies);
  out(own_text, "\n");
}

// Sewing has to be switched on by pssew, and either nosew or split_brep overrules it.
bool sewing_wanted() {
  const Parasolid_settings& ps = run_settings.parasolid;
  return ps.pssew != 0 && ps.nosew == 0 && ps.split_brep == 0;
}

// The setting is divided by 1000 to give metres for the kernel: 0.5 becomes 0.0005. Zero or a
// negative setting falls back to 1e-4 metres.
double sewing_tolerance() {
  const double value = run_settings.parasolid.pssew_tol;
  return value > 0 ? value / 1000 : 1e-4;
}

// Saves the registered kernel error callbacks and puts empty ones in their place, so that sewing
// errors come back as return codes. Must be paired with restore() on every way out.
void Sewing_handler::set_aside() {
  auto report = on_info_channel ? log_info : log_error;
  // Cleared first, so that restore() does nothing if the enquiry fails or no handler was
  // registered.
  registered = false;
  if (const int code = PK_ERROR_ask_callbacks(&saved); code != 0) {
    report("ERROR : %d Asking Parasolid Error handling \n", code);
    return;
  }
  if (!saved.handler) return;
  // Set before the empty callbacks are registered, so that restore() puts the saved ones back even
  // if that registration reports an error.
  registered = true;
  if (const int code = PK_ERROR_register_callbacks(Kernel_error_callbacks{}); code != 0)
    report("ERROR : %d Registering Null Parasolid Error handling \n", code);
}

void Sewing_handler::restore() {
  if (!registered) return;
  if (const int code = PK_ERROR_register_callbacks(saved); code != 0)
    log_error("ERROR : %d Registering UG Parasolid Error handling \n", code);
  // A second call then does nothing.
  registered = false;
}

// Sews the bodies among the tags and writes the result back over the list. On entry *mode 1 asks
// for batches and any other value for one call with all bodies; on return it is 2 if more than one
// batch was sewn, which tells the caller that the results of different batches have not been sewn
// to each other.
int sew_ps_bodies(int brep, int failed, int* tags, int* count, int* mode) {
  const Created_bodies created = classify_created_tags(tags, *count, true);
  const int nsew = static_cast<int>(created.bodies.size());
  const int nassm = static_cast<int>(created.assemblies.size());
  log_debug("INFO : ntags = %d, nsew = %d, nassm = %d\n", *count, nsew, nassm);
  if (*count > 0) report_created_entities(created, true);
  // With sewing off or fewer than two bodies, tags and *count stay as they came, and only an empty
  // list counts as failure.
  if (!sewing_wanted() || nsew < 2) return *count != 0 ? 0 : -1;

  const bool chopped = *mode == 1;
  int batches = 1;
  if (chopped) {
    batches = batch_count();
    // Chopping needs at least 50 bodies per batch: with 5 batches, 250 bodies are chopped, while
    // 249 go in a single batch.
    if (nsew < 50 * batches) {
      log_debug("INFO : Re-try sew of %d bodies in a single batch\n", nsew);
      batches = 1;
    }
  }
  // The division rounds down, so a remainder makes an extra, shorter batch: 253 bodies in 5
  // batches run as five calls of 50 and one of 3.
  const int length = nsew / batches;
  const double tolerance = sewing_tolerance();
  Kernel_sew_options options;
  options.duplicates = os_getenv("VX_SEW_DEL_DUPL") ? KERNEL_SEW_DELETE_DUPLICATES : KERNEL_SEW_KEEP_DUPLICATES;
  options.iterations = sew_iterations();
  const char* case_line = brep && failed == 0
                              ? "INFO : Failed Brep Solid with ALL faces successfully translated separately\n"
                          : brep ? "INFO : Failed Brep Solid with NOT ALL faces successfully translated separately\n"
                                 : "INFO : Open Solid with more than one face successfully translated separately\n";

  Sewing_handler handler;
  // From here on each return has to pass through handler.restore(), or the application's error
  // handling stays switched off.
  handler.set_aside();
  std::vector<int> result;
  bool any_sewn = false;
  int calls = 0;
  int start = 0;
  while (start < nsew) {
    // A single body left over, as the last of 251 in batches of 50, has no partner to be sewn to
    // and goes to the result unchanged.
    if (chopped && nsew - start == 1) {
      result.push_back(created.bodies[static_cast<std::size_t>(start)]);
      break;
    }
    const int n = start + length > nsew || !chopped ? nsew - start : length;
    log_write(own_text, case_line);
    log_write("INFO : Invoking Parasolid Sewing - tolerance = %g metres\n", tolerance);
    if (options.iterations > 1)
      log_write("INFO :   Incremental Parasolid Sewing -  Num iterations = %d\n", options.iterations);
    log_debug("INFO : Sewing %d ents from sew_bodies[%d]\n", n, start);
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    int *sewn = nullptr, *unsewn = nullptr;
    Kernel_sew_problem* problems = nullptr;
    const int code = PK_BODY_sew_bodies(n, created.bodies.data() + start, tolerance, &options, &n_sewn, &sewn,
                                        &n_unsewn, &unsewn, &n_problems, &problems);
    ++calls;
    // Moved on before the code is looked at, so that the continue below takes the next batch
    // instead of repeating this one.
    start += n;
    if (code != 0) {
      log_error("Error %d in attempting to sew bodies\n", code);
      // A failed single call leaves the tags themselves untouched, so the caller can put the old
      // count back and try again in batches.
      if (!chopped) {
        handler.restore();
        *count = 0;
        return -1;
      }
      run_error_flag = 1;
      if (calls >= batches) break;
      continue;
    }
    any_sewn = true;
    log_write(own_text, "INFO : SEWING :");
    log_write(" After: %d Sewn ;", n_sewn);
    log_write(" %d Unsewn ;", n_unsewn);
    log_write(" %d Problems\n", n_problems);
    // The unsewn bodies are kept as well as the sewn ones. The tags are copied because the arrays
    // belong to the kernel and are freed next.
    result.insert(result.end(), sewn, sewn + n_sewn);
    result.insert(result.end(), unsewn, unsewn + n_unsewn);
    if (const int freed = PK_MEMORY_free(sewn); freed != 0) log_error("ERROR : %d Freeing sewn body array \n", freed);
    if (const int freed = PK_MEMORY_free(unsewn); freed != 0)
      log_error("ERROR : %d Freeing unsewn body array \n", freed);
    if (problems) {
      if (debug_on()) list_problem_groups(n_problems, problems);
      if (const int freed = PK_MEMORY_free(problems); freed != 0)
        log_error("ERROR : %d Freeing problem groups array \n", freed);
    }
    if (!chopped) break;
  }
  handler.restore();
  // Wire assemblies take no part in sewing and are added again behind the bodies.
  if (any_sewn || !result.empty()) result.insert(result.end(), created.assemblies.begin(), created.assemblies.end());
  // The caller's list is overwritten only here, after the last sewing call has read its bodies.
  for (std::size_t k = 0; k < result.size(); ++k) tags[k] = result[k];
  *count = static_cast<int>(result.size());
  if (chopped && calls > 1) *mode = 2;
  return *count != 0 ? 0 : -1;
}

namespace {

bool vxl_debug() { return os_getenv("VXL_DEBUG") != nullptr; }

// The face slots of the solid's first shell; further shells are not looked at. A missing record,
// face list or count gives an empty list.
std::vector<int> first_shell_faces(GCO_block_struct* block, int solid) {
  std::vector<int> faces;
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || !s->faceid || s->nshells < 1 || !s->nfaces) return faces;
  for (int k = 0; k < s->nfaces[0]; ++k) faces.push_back(s->faceid[k]);
  return faces;
}

// Both the header and the entity must be there before the type is asked, since a slot may be
// empty.
bool open_solid_slot(const GCO_block_struct* block, int id) {
  const HEntity_definition& slot = block->gco_data[id];
  return slot.header && slot.entity && gco_dispatch_type(slot.header->entity_type) == GCO_OPENSOL;
}

void mark_face_treated(GCO_block_struct* block, int face) {
  if (ENTITY_HEADER* header = block->gco_data[face].header) header->usage = 'g';
}

// Every face of the open solid made alone, each test body deleted again:
// true when all could be made.
bool faces_pass_alone(GCO_block_struct* block, const std::vector<int>& faces) {
  for (int face : faces) {
    int body = 0;
    const int result = create_open_solid_face_ps(block, face, &body);
    if (body > 0) {
      int ifail = 0;
      DELENT(&body, &ifail);
    }
    if (result != 0) {
      log_error("No osol topology attempt on face %d\n", block->gco_data[face].he_id);
      if (vxl_debug()) print_face(brep_record<FACE>(block, face, GCO_FACE));
      return false;
    }
  }
  return true;
}

// State shared by the steps of one open_solid_to_ps_body call. The pointers are the caller's
// outputs, and tags[*count] is the next free place: a tag counts as listed only once *count has
// moved past it.
struct Open_run {
  int* tags;
  int* count;
  int* faces_done;
  int* faces_failed;
  // 0 when native 2D curves were off from the start, 1 while they are in use, 2 once a face has
  // failed with them, 3 after the restart. Only 1 turns a failed face into a restart, so there is
  // at most one.
  int pass;
  // Set when prepare_brep failed for the current open solid; its bodies are then made without the
  // check and must pass SPLTEN before they are listed.
  bool unprepared = false;
  // The nocheck setting from before the failed preparation, valid only while unprepared is set.
  int saved_nocheck = 0;
};

// The whole open solid as one sheet with its topology: true when made.
bool make_topology_sheet(Open_run& run, GCO_block_struct* block, int solid, const std::vector<int>& faces) {
  // Each face is tried alone first, so that a face that cannot be made is found before the larger
  // sheet is attempted.
  if (!faces_pass_alone(block, faces)) return false;
  int* place = run.tags + *run.count;
  *place = 0;
  const int result = create_open_solid_topol_ps(block, solid, place);
  int n = 0;
  if (result == 0 && *place != 0) {
    int list = 0, ifail = 0;
    const int cls = KERNEL_CLASS_FACE;
    IDCOEN(place, &cls, &list, &n, &ifail);
    if (ifail == 0) {
      int gone = 0;
      DELENT(&list, &gone);
    } else {
      // Marks a failed face enquiry, so that the test below rejects the sheet just as if it had
      // not been made.
      n = -1;
    }
  }
  if (result != 0 || *place == 0 || n < 0) {
    log_error(own_text, "INFO : Error creating (separated face) opensolid with topology - trying tol modeling\n");
    return false;
  }
  if (vxl_debug()) log_info("INFO : Sheet body tag %d has %d faces\n", *place, n);
  *run.faces_done += n;
  // One tag is listed however many faces the sheet has, while faces_done grows by the face count:
  // a sheet of 6 faces adds 1 here and 6 there.
  ++*run.count;
  for (int face : faces) mark_face_treated(block, face);
  return true;
}

// The faces made one by one.  false when a face failed in the pass with
// native 2D curves (the pass is then to be run again).
bool make_faces_one_by_one(Open_run& run, GCO_block_struct* block, const std::vector<int>& faces) {
  const double u = run_settings.units;
  for (std::size_t index = 0; index < faces.size(); ++index) {
    const int face = faces[index];
    // A face that fails does not move *count, so the next face writes to the same place.
    int* place = run.tags + *run.count;
    int result = create_open_solid_face_ps(block, face, place);
    // Native 2D curves are given up at the first failure, before it is counted or reported. The
    // setting is cleared here and put back at the end of open_solid_to_ps_body.
    if (result == -1 && run.pass == 1) {
      run.pass = 2;
      run_settings.parasolid.ps_use2d = 0;
      return false;
    }
    const int he_id = block->gco_data[face].he_id;
    // The refit of the edge curves is tried only for a solid of one face and only with fix_degen
    // on; the new attempt writes to the same place in the list.
    if (result != 0 && faces.size() == 1 && run_settings.parasolid.fix_degen &&
        refit_face_edge_curves(block, face, 0.001 / u) == 0) {
      log_debug("INFO : Re-try of face id %d after face_edge fix\n", face);
      result = create_open_solid_face_ps(block, face, place);
      if (result == 0)
        log_info("INFO : Re-try of face gco id %d, he_id = %d successful, ignore last error\n", face, he_id);
      else
        log_info("INFO : Re-try of face gco id %d, he_id = %d failed\n", face, he_id);
    }
    if (result != 0) {
      if (run.unprepared) log_error_fail(own_text, "Error in preparation of open solid for Parasolid\n");
      log_error(own_text, "Failure to create face for solid");
      log_error(" face %s %d\n", entity_id_label, he_id);
      run_error_flag = 1;
      ++*run.faces_failed;
      // The face stays counted as failed even if its surface and wires can be transferred; those
      // still take a place in the list.
      if (run_settings.parasolid.create_wire) {
        log_write(own_text, "Attempting to transfer face geometry as surface and wire body\n");
        if (create_face_surface_and_wires_ps(block, face, place) != 0) {
          log_error(own_text, "Failure to create wire for face");
          log_error(" face %s %d\n", entity_id_label, he_id);
        } else {
          log_write("gco %s %d PS id %d ent type wire body\n", entity_id_label, he_id, *place);
          ++*run.count;
        }
      }
    } else {
      bool listed = true;
      if (run.unprepared) {
        int ifail = 0;
        SPLTEN(place, &ifail);
        if (ifail != 0) {
          log_error_fail(own_text, "Error in preparation of open solid for Parasolid\n");
          run_error_flag = 1;
          ++*run.faces_failed;
          listed = false;
        }
      }
      if (listed) {
        log_write("INFO : gco %d %s %d PS id %d ent type face body created OK\n", static_cast<int>(index),
                  entity_id_label, he_id, *place);
        // A failed simplification is only reported; the body is listed all the same.
        if (run_settings.parasolid.pssimp) {
          const int option = KERNEL_SIMPLIFY_GEOMETRY;
          int n = 0, ifail = 0;
          SIMPEN(place, &option, &n, &ifail);
          if (ifail != 0)
            log_error("Error %d trying to Simplify Body Tag %d\n", ifail, *place);
          else if (n > 0)
            log_write("%d Geometry Items Simplified in Body tag %d\n", n, *place);
        }
        ++*run.faces_done;
        ++*run.count;
      }
    }
    mark_face_treated(block, face);
  }
  return true;
}

}  // namespace

// Splits the solid into open solids, makes sheets from each, as one with topology or face by face,
// and sews what was listed. The two face counters are added to, not reset, while *count starts at
// 0.
int open_solid_to_ps_body(GCO_block_struct* block, int id, int* tags, int* count, int* faces_done,
                          int* faces_failed) {
  *count = 0;
  if (!block || id < 0 || id >= block->num_ents || !brep_solid_record(block, id)) return -1;
  const double u = run_settings.units;
  const int brep = gco_dispatch_type(block->gco_data[id].header->entity_type) == GCO_BREPSOL;
  // The counter may already hold failures from earlier solids, so this call's own number is found
  // by subtraction: 5 afterwards and 3 before means 2.
  const int failed_before = *faces_failed;
  const int saved_use2d = run_settings.parasolid.ps_use2d;
  Open_run run{tags, count, faces_done, faces_failed, saved_use2d ? 1 : 0};

  double sewing = 0;
  if (get_sewing_tolerance_attribute(block, id, &sewing))
    log_debug("INFO : Opensolid %d has a sewing tolerance %f\n", id, sewing / 1000);
  if (vxl_debug()) {
    const BREPSOL* s = brep_solid_record(block, id);
    log_info("INFO : Opensolid %d has %d faces\n", id, sum_counts(s->nfaces, s->nshells));
  }

  Owned_block separated, second;
  if (separate_faces_for_body(block, id, separated) != 0) return -1;
  // With native 2D curves a second separated copy is kept ready, because the restart needs faces
  // that the first pass has not worked on.
  if (saved_use2d) {
    int n = 0;
    separate_solid_faces(block, id, &second.block, &n);
    second.used = second.block.gco_data != nullptr;
  }

  int processed = 0;
  for (int c = 0; c < separated.block.num_ents; ++c) {
    if (!open_solid_slot(&separated.block, c)) continue;
    if (vxl_debug())
      log_info("INFO : processing osol %d nct = %d (he_id = %d)\n", processed, *count, separated.block.gco_data[c].he_id);
    ++processed;
    bool topology = run_settings.parasolid.create_osol_topol != 0;
    // Read again for each open solid, since a failed face clears the setting during the loop.
    const bool use2d = run_settings.parasolid.ps_use2d != 0;
    GCO_block_struct* work = &separated.block;
    int ws = c;
    if (!use2d) {
      int degenerate = 0;
      if (process_degenerate_surfaces(work, ws, &degenerate, 0.05 / u) != 0)
        log_error(own_text, "Error in processing of degenerate surface vertices\n");
    }
    run.unprepared = false;
    // Lives for one turn of the loop. work may point into it, so nothing may keep using work or
    // its slots after the turn ends.
    Owned_block prepared;
    if (!run_settings.parasolid.no_brep_prep && !use2d) {
      const std::vector<int> faces = first_shell_faces(work, ws);
      // The corners are snapped only if the curve list could be made. If either step fails, this
      // face is not tried as a sheet with topology.
      if (faces.size() == 1 && (make_face_curvelist_checked(work, faces[0], 1e-4 / u, 0) != 0 ||
                                snap_face_corners_to_knot_lines(work, faces[0], 0.0025 / u) != 0))
        topology = false;
      int changed = 0, slots = 0;
      GCO_block_struct out{nullptr, 0, 0, -1};
      if (prepare_brep(work, ws, &changed, &out, &slots) != 0) {
        // A failed preparation may already have filled the output block, which is then freed here;
        // work stays on the separated copy.
        if (changed) free_gco_block(&out);
        log_error(own_text, "Error in preparation of open solid for Parasolid\n");
        run_error_flag = 1;
        run.unprepared = true;
        // Saved before it is overridden, and put back both on the restart and at the normal end of
        // the turn, so that later solids are checked as the user asked.
        run.saved_nocheck = run_settings.parasolid.nocheck;
        run_settings.parasolid.nocheck = 1;
      } else if (changed) {
        log_debug(own_text, "prepare_brep successful\n");
        prepared.block = out;
        prepared.used = true;
        work = &prepared.block;
        // In the prepared block the solid is in slot 0, whatever slot it had in the separated one.
        ws = 0;
      }
    }
    if (fix_vertices_for_ps(work, ws) != 0) log_error(own_text, "Error in vertex fixing \n");
    // Read from the block now in use, because face slots found before the preparation need not
    // hold for the prepared copy.
    const std::vector<int> faces = first_shell_faces(work, ws);
    for (int face : faces) trim_closed_face_surface(work, face);

    // A sheet with topology that fails is not final: the same faces are then made one by one. Only
    // a false from that second step leads to the restart.
    if (!(topology && make_topology_sheet(run, work, ws, faces)) && !make_faces_one_by_one(run, work, faces)) {
      // A face failed with native 2D curves: every open solid again, with
      // full preparation, from the second separated copy.
      if (run.unprepared) run_settings.parasolid.nocheck = run.saved_nocheck;
      log_info(own_text, "INFO : face create failed using native 2D curves and no data preparation\n");
      log_info(own_text, "INFO : re-trying with full data preparation and refitting 2D curves for this face\n");
      free_gco_block(&separated.block);
      separated.block = second.block;
      separated.used = second.used;
      // The second copy has been handed over to separated, so it is emptied here to leave the
      // block with a single owner.
      second.block = GCO_block_struct{nullptr, 0, 0, -1};
      second.used = false;
      if (vxl_debug()) log_info(own_text, "DEBUG : freeing off sepgco_data2\n");
      run.pass = 3;
      *count = 0;
      processed = 0;
      // The loop's increment brings this back to 0, so the first slot of the fresh copy is handled
      // as well.
      c = -1;
      continue;
    }
    if (run.unprepared) run_settings.parasolid.nocheck = run.saved_nocheck;
    if (prepared.used && vxl_debug()) log_info(own_text, "DEBUG : freeing off newgco_data\n");
  }
  // Undoes the switch to refitted curves, so that the next solid starts with the user's setting
  // again.
  run_settings.parasolid.ps_use2d = saved_use2d;
  if (vxl_debug()) {
    if (second.used) log_info(own_text, "DEBUG : freeing off sepgco_data2 at end\n");
    log_info(own_text, "DEBUG : freeing off sepgco_data at end\n");
    if (std::FILE* stream = progress_stream()) std::fflush(stream);
  }

  const int listed = *count;
  const int failed = *faces_failed - failed_before;
  int mode = 0;
  // First try: all bodies in one call. With sewing off or a single body this also succeeds,
  // leaving the list as it is.
  if (sew_ps_bodies(brep, failed, tags, count, &mode) == 0 && *count > 0) return 0;
  *count = listed;
  // Second try, in batches, from the list as it was before the first try.
  mode = 1;
  sew_ps_bodies(brep, failed, tags, count, &mode);
  // More than one batch was sewn, so a last single call joins the sheets across the batch limits:
  // five batches that each gave one sheet go in as five bodies.
  if (*count >= 1 && mode == 2) {
    mode = 0;
    sew_ps_bodies(brep, failed, tags, count, &mode);
  }
  return *count != 0 ? 0 : -1;
}
