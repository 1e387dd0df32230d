// One face made as a kernel sheet body: loops of trimmed SP curves given
// to CRTSFA, with tolerance retries under a roll-back mark, restarts from
// new curves, the optional check and the attributes of the new face and
// its edges.
#include "psbody/bodies/open_solid_face.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/brep/topology/brep_slots.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/entity_dumps.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/reverse.h"
#include "math/knots.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_faces.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/reports/face_structure_dump.h"
#include "psbody/bodies/ps_body_checks.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/ps_identity.h"
#include "psbody/reports/ps_readback.h"
#include "psbody/geometry/ps_surfaces.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The kernel environment of the run: unknown until the first face.
enum class Environment { unknown, standalone, nx };
Environment environment = Environment::unknown;

bool vxl_debug() { return os_getenv("VXL_DEBUG") != nullptr; }
bool assoc_mode() { return run_settings.non_assoc == 0 || identity_id_mode; }

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true});
}


double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void flush_progress() {
  if (std::FILE* f = progress_stream()) std::fflush(f);
}

bool analytic_type(int type) {
  return type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS;
}

// One use of the face in the order the kernel takes it: the index into
// the face's arrays and the sense of its edge along the loop.
struct Use {
  int index = 0;
  int sense = 1;
};

// The loops of the face for the kernel.  A reversed face (dirn below 0)
// keeps its surface and record: the kernel gets the face against the
// surface, each loop in reverse order with every edge turned, which is
// the face reversal seen from the kernel.
std::vector<std::vector<Use>> kernel_loops(const FACE* f, bool reversed) {
  std::vector<std::vector<Use>> loops;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    std::vector<Use> loop;
    const int n = f->nedges[d];
    for (int k = 0; k < n; ++k) {
      const int i = first + (reversed ? n - 1 - k : k);
      const int sense = f->direction[i] < 0 ? -1 : 1;
      loop.push_back({i, reversed ? -sense : sense});
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

int total_uses(const FACE* f) {
  int n = 0;
  for (int d = 0; d < f->ndom; ++d) n += f->nedges[d];
  return n;
}

// The three points (start, middle, end) of a curve of the block.
int curve_points(GCO_block_struct* block, int curve, double points[9]) {
  const double params[3] = {0, 0.5, 1};
  return eval_gco_curve(block, curve, 3, params, 1, points);
}

void report_curve_failure(GCO_block_struct* block, int code, int curve) {
  const int type = slot_type(block, curve);
  log_error("Error '%d' from eval_gco_curve for Curve %d (type %d)", code, curve, type);
  const PCURVE* pc = type == GCO_PCURVE ? static_cast<const PCURVE*>(block->gco_data[curve].entity) : nullptr;
  if (pc) log_continue(" pcurve type %d", pc->form);
  log_continue("\n");
  if (pc) print_pcurve(pc);
}

// The first edge of the face whose ends lie within `limit` of S and E,
// either way round.  With `middle` the debug lines also give the middle
// points' distance.
int match_face_edge(GCO_block_struct* block, int face, const double* s, const double* m, const double* e,
                    double limit, int* edge) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const bool debug = vxl_debug();
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) {
    if (debug) log_info("<DIAGS> - Domain %d, nedges = %d\n", d, f->nedges[d]);
    for (int k = first; k < first + f->nedges[d]; ++k) {
      const int id = f->edgeptr[k];
      const EDGE* ge = brep_record<EDGE>(block, id, GCO_EDGE);
      if (id <= 0 || !ge) continue;
      const int curve = ge->curvid, type = slot_type(block, curve);
      double p[9];
      int code = 0;
      if (m) {
        code = curve_points(block, curve, p);
      } else {
        const double ends[2] = {0, 1};
        double q[6];
        code = eval_gco_curve(block, curve, 2, ends, 1, q);
        for (int c = 0; c < 3; ++c) {
          p[c] = q[c];
          p[6 + c] = q[3 + c];
          p[3 + c] = 0;
        }
      }
      if (code != 0) {
        log_error("Error '%d' from eval_gco_curve for edge %d, %d curve %d (type %d)\n", code, k, id, curve, type);
        continue;
      }
      if (debug) {
        log_info("<DIAGS> - checking edge %d, id %d, curve %d (type %d)\n", k, id, curve, type);
        log_info("<DIAGS> - start/End pt %f %f %f  %f %f %f\n", p[0], p[1], p[2], p[6], p[7], p[8]);
        if (m) log_info("<DIAGS> - Middle pt %f %f %f\n", p[3], p[4], p[5]);
      }
      const double dists = distance(s, p), diste = distance(e, p + 6);
      const double distsv = distance(s, p + 6), distev = distance(e, p);
      if ((dists < limit && diste < limit) || (distsv < limit && distev < limit)) {
        if (debug) log_info(" Matching edge %d, gco id %d, he_id = %d\n", k, id, block->gco_data[id].he_id);
        *edge = id;
        return 0;
      }
      if (debug) {
        log_info("<DIAGS> - dists = %f, diste = %f, distsv = %f, distev = %f\n", dists, diste, distsv, distev);
        if (m) log_info("<DIAGS> - distm = %f\n", distance(m, p + 3));
      }
    }
  }
  return -1;
}

int attach_ints(int entity, int definition, int value) {
  const int one = 1, none = 0;
  int ifail = 0;
  CREATT(&entity, &definition, &one, &value, &none, nullptr, &none, nullptr, &none, nullptr, &ifail);
  return ifail;
}

int attach_reals(int entity, int definition, const double* values, int count) {
  const int none = 0;
  int ifail = 0;
  CREATT(&entity, &definition, &none, nullptr, &count, values, &none, nullptr, &none, nullptr, &ifail);
  return ifail;
}

int find_definition(const char* name, int* definition) {
  const int length = static_cast<int>(std::char_traits<char>::length(name));
  int ifail = 0;
  *definition = 0;
  ENDFNM(&length, name, definition, &ifail);
  return ifail;
}

// The name of the copy of a refused face's solid: the progress file's name
// without the extension of its last component, then "_face<id>.gcv".
std::string refused_face_file(int face) {
  std::string name = progress_file_path;
  const std::size_t slash = name.rfind(OS_PATH_SEPARATOR);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  char tail[32];
  std::snprintf(tail, sizeof tail, "_face%d.gcv", face);
  name += tail;
  return name;
}

// Everything one call owns and decides.
struct Face_build {
  GCO_block_struct* block = nullptr;
  int face = 0;
  FACE* f = nullptr;
  int surface_type = -1;
  bool reversed = false;
  bool analytic = false;
  int surface = 0;  // kernel surface
  double etol = 1e-7, ftol = 1e-7;
  double etol_incr = 0, ftol_incr = 0;
  double etol_fallback = 0, ftol_fallback = 0;
  int sense = 1;
  int budget = 1;
  int counter = 0;
  int restarts = 0;
  bool use2d = false;
  int origin2d = 0;
  std::vector<int> counts, lists;  // per use of the face
  int domain_lists = 0;
  int body = 0, face_tag = 0;
  int return_code = 0, previous_code = 0, fault = 0;
  bool parameters_changed = false;
  int p12 = 0, p10 = 0;
};

// The SP curves of one use: from its (u, v) curve, else from its 3D edge.
// 0, or -1 after the messages.
int make_use_curves(Face_build& b, const Use& use) {
  const int i = use.index;
  const int edge_id = b.f->edgeptr[i];
  PCURVE* uv = b.f->edgecurve[i];
  const bool psurface = b.surface_type == GCO_PSURFACE;
  // The (u, v) curve the kernel takes: turned with its use for a reversed face.
  auto uv_curves = [&]() {
    if (!b.reversed) return pcurve_to_ps_spcurve(b.surface, uv, &b.counts[i], &b.lists[i]);
    PCURVE* copy = copy_pcurve(&uv);
    if (!copy) return -1;
    reverse_pcurve(&copy);
    const int r = pcurve_to_ps_spcurve(b.surface, copy, &b.counts[i], &b.lists[i]);
    free_pcurve(&copy);
    return r;
  };
  if (psurface && b.use2d && uv) {
    if (uv_curves() == 0) {
      if (vxl_debug()) log_debug("DEBUG : Using 2D edge curve data\n");
      b.origin2d = 1;
      return 0;
    }
    const int he_id = edge_id < b.block->num_ents ? b.block->gco_data[edge_id].he_id : -1;
    log_info("INFO : Attempt sp-curve create from 3D edge (he_id = %d)\n", he_id);
  }
  EDGE* edge = brep_record<EDGE>(b.block, edge_id, GCO_EDGE);
  const int curvid = edge ? edge->curvid : -1;
  int failure = 1;
  if (edge && slot_type(b.block, curvid) >= 0) {
    HEntity_definition& slot = b.block->gco_data[curvid];
    if (slot_type(b.block, curvid) == GCO_STRING) {
      PCURVE* pc = nullptr;
      if (string_to_pcurve(static_cast<STRING*>(slot.entity), &pc) == 0 && pc) {
        STRING* string = static_cast<STRING*>(slot.entity);
        free_string(&string);
        slot.entity = pc;
        slot.header->entity_type = GCO_PCURVE;
      }
    }
    const int pstrim = run_settings.parasolid.pstrim;
    run_settings.parasolid.pstrim = 1;
    const char* word = "";
    int curve = 0, trimmed = 0;
    if (gco_curve_to_ps(&slot, use.sense, &word, &curve) == 0) {
      failure = 2;
      if (trim_ps_curve(curve, &trimmed) == 0) {
        // The curve runs the loop's way already: its SP curve follows it.
        const double tolerance = 1e-5;
        const int along = 1;
        double deviation = 0;
        int ifail = 0;
        CRSPTC(&b.surface, &trimmed, &tolerance, &deviation, &along, &b.counts[i], &b.lists[i], &ifail);
        failure = ifail == 0 ? 0 : 3;
      }
    }
    run_settings.parasolid.pstrim = pstrim;
  }
  if (failure == 0) return 0;
  if (psurface && uv && uv_curves() == 0) {
    if (failure != 3) log_error("ERROR : Failure in standard curve creation - method 2 ok - continue\n");
    return 0;
  }
  if (run_settings.parasolid.ps_use2d) return -1;
  if (failure == 1) return log_error_fail("Error in creation of curve id %d for spface %d\n", curvid, b.face);
  if (failure == 2) return log_error_fail("Error in creation of edge curve index %d for face %d\n", i, b.face);
  return log_error_fail("Error in creation of sp curve index %d for face %d\n", i, b.face);
}

// The per-edge debug lines of a pass with associativity.
void trace_uses(Face_build& b) {
  if (!assoc_mode() || !vxl_debug()) return;
  for (int d = 0, first = 0; d < b.f->ndom; first += b.f->nedges[d], ++d) {
    log_debug("DEBUG : Domain %d, gco face id = %d, nedges = %d\n", d, b.face, b.f->nedges[d]);
    for (int k = first; k < first + b.f->nedges[d]; ++k) {
      const int id = b.f->edgeptr[k];
      const EDGE* e = brep_record<EDGE>(b.block, id, GCO_EDGE);
      if (id <= 0 || !e) {
        print_face(b.f);
        continue;
      }
      log_debug("DEBUG :     edge %d, gco id %d, curve gco id = %d\n", k, id, e->curvid);
      log_debug("DEBUG :     vert1 = %d, vert2 = %d\n", e->vertid[0], e->vertid[1]);
      const VERTEX* v1 = brep_record<VERTEX>(b.block, e->vertid[0], GCO_VERTEX);
      const VERTEX* v2 = brep_record<VERTEX>(b.block, e->vertid[1], GCO_VERTEX);
      if (v1 && v2)
        log_debug("DEBUG :       curve verts %f %f %f, %f %f %f\n", v1->org[0], v1->org[1], v1->org[2], v2->org[0],
                  v2->org[1], v2->org[2]);
    }
  }
}

// Steps of one pass from the curves to the list of loops.  0 or -1.
int make_loops(Face_build& b) {
  const int total = total_uses(b.f);
  b.counts.assign(static_cast<std::size_t>(total), 0);
  b.lists.assign(static_cast<std::size_t>(total), 0);
  const std::vector<std::vector<Use>> loops = kernel_loops(b.f, b.reversed);
  std::vector<int> edge_lists;
  std::vector<int> use_list(static_cast<std::size_t>(total), 0);
  for (const std::vector<Use>& loop : loops)
    for (const Use& use : loop) {
      if (b.f->edgeptr[use.index] <= 0) continue;
      if (vxl_debug()) log_debug("DEBUG : processing edge %d\n", use.index);
      if (make_use_curves(b, use) != 0) return -1;
      int trimmed = 0;
      if (trim_ps_spcurve_list(b.counts[use.index], b.lists[use.index], &trimmed) != 0)
        return log_error_fail("Error in creation of trimmed sp curve index %d for face %d\n", use.index, b.face);
      use_list[use.index] = trimmed;
      edge_lists.push_back(trimmed);
    }
  if (edge_lists.empty()) return log_error_fail("Error in creation of sp curve tag list list for face %d\n", b.face);
  std::vector<int> domains;
  for (const std::vector<Use>& loop : loops) {
    int list = 0;
    for (const Use& use : loop) {
      const int piece = use_list[use.index];
      if (piece == 0) continue;  // a use without geometry is passed over
      if (list == 0) {
        list = piece;
        continue;
      }
      int ifail = 0;
      CCLIST(&list, &piece, &ifail);
      if (ifail != 0) return log_error_fail("Error in concatenation of sp curve for face %d\n", b.face);
    }
    if (list != 0) domains.push_back(list);
  }
  if (domains.empty() || create_ps_tag_list(domains.data(), static_cast<int>(domains.size()), &b.domain_lists) != 0)
    return log_error_fail("Error in creation of sp curve tag list list for face %d\n", b.face);
  return 0;
}

int call_crtsfa(Face_build& b) {
  const int form = 1, option = KERNEL_FACE_OPTION;
  b.fault = 0;
  int body = 0, face = 0;
  CRTSFA(&b.surface, &b.sense, &b.domain_lists, &b.etol, &b.ftol, &form, &option, &body, &face, &b.return_code,
         &b.fault);
  if (b.fault == 0) {
    b.body = body;
    b.face_tag = face;
  }
  return b.fault == 0 && b.return_code == KERNEL_FACE_MADE;
}

void change_tolerances(Face_build& b, int p, int r) {
  const double e = b.etol_incr, f = b.ftol_incr;
  double step = -1;
  if (p == KERNEL_FACE_GAP && r == KERNEL_FACE_GAP) step = 1;
  else if (p == KERNEL_FACE_GAP && r == KERNEL_FACE_TOLERANCE_TOO_LARGE) step = -0.5;
  else if (p == KERNEL_FACE_TOLERANCE_TOO_LARGE && r == KERNEL_FACE_TOLERANCE_TOO_LARGE) step = -1;
  else if (p == KERNEL_FACE_TOLERANCE_TOO_LARGE && r == KERNEL_FACE_GAP) step = 0.5;
  else step = run_settings.parasolid.face_edge_tol > 0 ? -1 : 1;
  b.etol += step * e;
  b.ftol += step * f;
}

// Deletes the sheet of a failed try before a restart: true when it went
// (or there was none).
bool delete_sheet(Face_build& b) {
  if (b.body <= 0) return true;
  int ifail = 0;
  DELENT(&b.body, &ifail);
  b.body = 0;
  b.face_tag = 0;
  if (ifail != 0 && ifail != KERNEL_DEAD_TAG) {
    log_error("ERROR : %d deleting sheet body before re-try\n", ifail);
    return false;
  }
  return true;
}

// What the retries of one pass end in.
enum class Outcome { made, failed, restart };

Outcome no_mark_rules(Face_build& b) {
  if (b.counter == b.budget - 1) {
    log_info("INFO : Rollback not available - but retry with DELENT anyway\n");
    ++b.counter;
    b.etol = b.etol_fallback;
    b.ftol = b.ftol_fallback;
    return delete_sheet(b) ? Outcome::restart : Outcome::failed;
  }
  if (b.counter == 1 && b.use2d) {
    log_info("INFO: 2nd attempt to create face with orig 2D curves failed\n");
    log_info("INFO:   - re-trying by re-creating 2D curves from 3D edges\n");
    b.etol = b.ftol = 1e-7;
    b.counter = 0;
    b.use2d = false;
    b.origin2d = 2;
    return delete_sheet(b) ? Outcome::restart : Outcome::failed;
  }
  return Outcome::failed;
}

Outcome make_sheet(Face_build& b) {
  bool mark_set = false;
  int mark = 0;
  if (environment == Environment::nx) {
    mark_set = PK_MARK_create(&mark) == 0;
  } else {
    int ifail = 0;
    ROLSMK(&ifail);
    mark_set = ifail == 0;
  }
  if (b.analytic) b.sense = 0;
  if (call_crtsfa(b)) return Outcome::made;
  b.budget = b.return_code == KERNEL_FACE_NO_TOLERANCE ? 0 : 3 * b.budget;
  int r = b.return_code, p = r;
  const double face_edge_tol = run_settings.parasolid.face_edge_tol;
  while (b.counter < b.budget) {
    if (!mark_set) {
      log_info("INFO : No Rollback mark set\n");
      return no_mark_rules(b);
    }
    int refused = 0;
    if (environment == Environment::nx) {
      refused = PK_MARK_goto(mark);
    } else {
      ROLBLM(&refused);
    }
    if (refused != 0) return no_mark_rules(b);
    if (face_edge_tol > 0) {
      log_debug("INFO : etolincr changed from %11.11f", b.etol_incr);
      b.etol_incr = b.etol / 10;
      log_continue(" to %11.11f\n", b.etol_incr);
      log_debug("INFO : ftolincr changed from %11.11f", b.ftol_incr);
      b.ftol_incr = b.ftol / 10;
      log_continue(" to %11.11f\n", b.ftol_incr);
    }
    change_tolerances(b, p, r);
    if (call_crtsfa(b)) return Outcome::made;
    p = r;
    r = b.return_code;
    b.previous_code = p;
    log_debug("INFO : (%d) retcod = %d, (etol=%11.11f, ftol=%11.11f)\n", b.counter, r, b.etol, b.ftol);
    ++b.counter;
    if (r == 0 || r == KERNEL_FACE_NO_TOLERANCE) {
      log_debug("INFO : ===> iteration terminating\n");
      return Outcome::failed;
    }
    if (b.counter == b.budget - 1 && b.restarts < 3) {
      b.counter = 0;
      ++b.restarts;
    }
  }
  b.previous_code = p;
  return mark_set ? Outcome::failed : no_mark_rules(b);
}

void report_refused_face(Face_build& b) {
  if (os_getenv("VXC_SPFACE_DUMP")) dump_ps_domain_lists(b.domain_lists);
  if (b.fault == KERNEL_INVALID_SURFACE && !run_settings.parasolid.ps_use2d) {
    log_error("ERROR : creating sheet body using CRTSFA - invalid surface\n");
    print_gco_surface(b.block->gco_data, b.f->surfid);
  }
  log_debug("ERROR: failed face gco id %d, he_id = %d, (retcod=%d (%d), etol=%11.11f, ftol=%11.11f)\n", b.face,
            b.block->gco_data[b.face].he_id, b.return_code, b.previous_code, b.etol, b.ftol);
  const double face_edge_tol = run_settings.parasolid.face_edge_tol;
  if (face_edge_tol > 0)
    log_debug("ERROR:                                    (retcod=%d, etol=%11.11f, ftol=%11.11f)\n", b.previous_code,
              face_edge_tol, face_edge_tol);
  if (progress_switches.debug) {
    dump_gco_face_structure(b.block, b.face, nullptr, 2, 0.001);
    if (os_getenv("VXC_SPFACE_DUMP")) {
      Owned_block copy;
      if (copy_brep_block(b.block, b.f->solid, &copy.block) == 0) {
        copy.used = true;
        put_gco(refused_face_file(b.face).c_str(), GCO_FORM_ASCII, copy.block.gco_data, copy.block.num_ents);
      }
    }
  }
  log_error_fail("CRTSFA error %d ret code %d\n", b.fault, b.return_code);
}

// The sheet's check: 0 when it stands, 1 for a restart from the 3D edges,
// -1 when the face fails.
int check_sheet(Face_build& b) {
  if (run_settings.parasolid.nocheck) return 0;
  Ps_check_lists faults;
  faults.check(b.body);
  if (faults.count == 0 && faults.fault == 0) return 0;
  if (b.origin2d == 1) {
    std::printf("INFO: retrying face create with 2D curve re-create from 3D edge\n");
    log_info("INFO: retrying face create with 2D curve re-create from 3D edge\n");
    b.use2d = false;
    b.origin2d = 2;
    b.etol = b.ftol = 1e-7;
    b.counter = 0;
    return 1;
  }
  if (!run_settings.parasolid.ps_use2d) {
    report_face_check_faults(faults.tokens, faults.entities, faults.positions, faults.count);
    log_error("ERROR : CHCKEN gives %d errors\n", faults.count);
  }
  return -1;
}

void restore_parameters(Face_build& b) {
  if (!b.parameters_changed) return;
  const int p12 = KERNEL_PARAMETER_FEWER_CHECKS, p10 = KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS;
  const double real = 0;
  int f12 = 0, f10 = 0;
  SEINTP(&p12, &b.p12, &real, &f12);
  SEINTP(&p10, &b.p10, &real, &f10);
  if (f12 + f10 != 0) log_error("ERROR : in resetting nocheck requirements for single face %d %d\n", f12, f10);
  b.parameters_changed = false;
}

void relax_parameters(Face_build& b) {
  const int p12 = KERNEL_PARAMETER_FEWER_CHECKS, p10 = KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS;
  double real = 0;
  int f12 = 0, f10 = 0;
  OUINTP(&p12, &b.p12, &real, &f12);
  OUINTP(&p10, &b.p10, &real, &f10);
  if (f12 == 0 && f10 == 0) {
    const int on = 1, off = 0;
    SEINTP(&p12, &on, &real, &f12);
    SEINTP(&p10, &off, &real, &f10);
    b.parameters_changed = f12 == 0 || f10 == 0;
  }
  if (f12 + f10 != 0) log_error("ERROR : in applying nocheck requirements for single face %d %d\n", f12, f10);
}

// The kernel edges of the new face matched to the GCO edges: their gco ids
// (-1 unmatched), or false when they could not be listed.
bool match_face_edges(Face_build& b, std::vector<int>& edge_tags, std::vector<int>& gco_ids) {
  const int edge_class = KERNEL_CLASS_EDGE;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&b.face_tag, &edge_class, &list, &count, &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d in idcoen call for edges\n", ifail);
    flush_progress();
    return false;
  }
  edge_tags.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, edge_tags.data(), &ifail);
  if (ifail != 0) {
    log_error("ERROR : %d from GTTGLI\n", ifail);
    return false;
  }
  if (vxl_debug()) log_info("INFO : %d edges found for face %d\n", count, b.face_tag);
  gco_ids.assign(edge_tags.size(), -1);
  Owned_block readback;
  readback.used = true;
  reserve_gco_slots(&readback.block, 0, 6 * count);
  int next = 0;
  for (std::size_t k = 0; k < edge_tags.size(); ++k) {
    int slot = -1;
    const int code = rd_edge_ps(edge_tags[k], &readback.block, &next, 0, &slot);
    if (code != 0) {
      log_error("ERROR :%d determining edge curve %d\n", code, edge_tags[k]);
      continue;
    }
    const EDGE* e = brep_record<EDGE>(&readback.block, slot, GCO_EDGE);
    if (!e) continue;
    if (vxl_debug()) {
      log_info("INFO : edge curve (vgco id %d) created, num_ents created = %d\n", slot, next);
      log_info("INFO :     PS edge tag = %d\n", edge_tags[k]);
      log_info("INFO :     edge %d, vgco id %d, curve vgco id = %d\n", static_cast<int>(k), slot, e->curvid);
      log_info("INFO :     vert1 = %d, vert2 = %d\n", e->vertid[0], e->vertid[1]);
      const VERTEX* v1 = brep_record<VERTEX>(&readback.block, e->vertid[0], GCO_VERTEX);
      const VERTEX* v2 = brep_record<VERTEX>(&readback.block, e->vertid[1], GCO_VERTEX);
      if (v1 && v2)
        log_info("INFO :       curve verts %f %f %f, %f %f %f\n", v1->org[0], v1->org[1], v1->org[2], v2->org[0],
                 v2->org[1], v2->org[2]);
    }
    int id = -1;
    if (match_ps_edge_by_curve(b.block, b.face, &readback.block, e->curvid, &id) != 0) {
      if (vxl_debug()) {
        log_info("INFO : unable to match edge %d, tag %d\n", static_cast<int>(k), edge_tags[k]);
        print_gco_curve(readback.block.gco_data, e->curvid);
      }
      if (match_ps_edge_by_ends(b.block, b.face, &readback.block, slot, &id) != 0 && vxl_debug())
        log_info("INFO : unable to match edge ends %d, tag %d\n", static_cast<int>(k), edge_tags[k]);
    }
    gco_ids[k] = id;
  }
  return true;
}

void attach_colour(Face_build& b) {
  int system = 0, packed = 0;
  if (get_colour_attribute(b.block->gco_data, b.face, &system, &packed) != 0) {
    if (vxl_debug()) log_info("INFO : Non zero retcode from get_gco_data_colour for face %d\n", b.face);
    return;
  }
  int definition = 0;
  const int ifail = find_definition("SDL/TYSA_COLOUR", &definition);
  if (ifail != 0 || definition == 0) {
    log_error("ERROR : %d attempting to get COLOUR attribute tag\n", ifail);
    return;
  }
  if (system != 100) {
    log_info("INFO : system (%d) not CSYSTEM_RGB for face %d\n", system, b.face);
    log_info("INFO :  PS colour attribute NOT created on face %d\n", b.face_tag);
    return;
  }
  int rgb[3];
  split_rgb(packed, rgb);
  const double values[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  if (const int fault = attach_reals(b.face_tag, definition, values, 3)) {
    log_error("ERROR : %d attaching face colour attribute\n", fault);
  } else if (vxl_debug()) {
    log_info("INFO : Face (PS tag %d), has colour attributes attached\n", b.face_tag);
    log_info("INFO :   RGB values %d %d %d\n", rgb[0], rgb[1], rgb[2]);
    log_info("INFO :      (%f %f %f)\n", values[0], values[1], values[2]);
  }
}

void attach_translucency(Face_build& b) {
  int definition = 0;
  if (const int ifail = find_definition("SDL/TYSA_TRANSLUCENCY", &definition)) {
    log_error("Error %d attempting to get TRANSLUCENCY attribute tag\n", ifail);
    return;
  }
  double opacity = 0;
  if (definition == 0 || get_visual_attribute_real(b.block, b.face, &opacity, 6) != 0) return;
  const double value = 1 - opacity;
  if (const int fault = attach_reals(b.face_tag, definition, &value, 1)) {
    log_error("Error %d attaching face colour attribute\n", fault);
  } else if (vxl_debug()) {
    log_info(">> DIAGS >> Face (gco_id %d), has translucency (%f) attribute attached\n", b.face, value);
  }
}

void attach_identities(Face_build& b, int row, bool listed, const std::vector<int>& edge_tags,
                       const std::vector<int>& gco_ids) {
  if (ps_identity_attribute_tag == 0) define_ps_identity_attributes();
  if (!(run_settings.surf_check || assoc_mode())) return;
  HEntity_definition& slot = b.block->gco_data[b.face];
  if (ps_identity_attribute_tag != 0) {
    if (vxl_debug()) log_info("INFO : NOTE. Face/Edge HE_ID attributes are being stored\n");
    if (slot_type(b.block, b.face) != GCO_FACE)
      log_info("INFO : Gco   id %d is not a face type (type = %d)\n", b.face, slot.header->entity_type);
    if (row >= 0) slot.he_id = unique_he_id(25, row, slot.he_id);
    if (const int fault = attach_ints(b.face_tag, ps_identity_attribute_tag, slot.he_id)) {
      log_error("ERROR : %d attaching face he_id attribute\n", fault);
    } else if (vxl_debug()) {
      log_info("INFO :   - face (gco_id %d), he_id (%d) attribute attached\n", b.face, slot.he_id);
    }
  }
  if (ps_jt_property_attribute_tag != 0) {
    if (const int fault = attach_ints(b.face_tag, ps_jt_property_attribute_tag, slot.he_id)) {
      log_error("Error %d attaching face JT_ENTITY_PROP attribute\n", fault);
    } else if (vxl_debug()) {
      log_info("<ATTR> - face (gco_id %d), he_id (%d) attribute attached\n", b.face, slot.he_id);
    }
  }
  if (!listed) return;
  for (std::size_t k = 0; k < edge_tags.size(); ++k) {
    const int id = gco_ids[k];
    if (vxl_debug()) {
      log_info("INFO : gco_edge_ids[%d] = %d\n", static_cast<int>(k), id);
      flush_progress();
    }
    if (id < 0 || id >= b.block->num_ents || !b.block->gco_data[id].header || b.block->gco_data[id].he_id < 0) continue;
    HEntity_definition& edge = b.block->gco_data[id];
    if (slot_type(b.block, id) != GCO_EDGE)
      log_info("INFO : Gco id %d is not an edge type (type = %d)\n", id, edge.header->entity_type);
    if (row >= 0) edge.he_id = unique_he_id(24, row, edge.he_id);
    bool attached = false;
    for (const int definition : {ps_identity_attribute_tag, ps_jt_property_attribute_tag}) {
      if (definition == 0) continue;
      if (const int fault = attach_ints(edge_tags[k], definition, edge.he_id)) {
        log_error("ERROR : %d attaching face he_id attribute\n", fault);
      } else {
        attached = true;
      }
    }
    if (attached && vxl_debug())
      log_info("INFO : edge (gco_id %d), he_id (%d) attribute attached to PS tag %d\n", id, edge.he_id, edge_tags[k]);
  }
}

// Decides the kernel environment on the first face of the run.
void decide_environment() {
  if (environment != Environment::unknown) return;
  int ifail = 0;
  ROLSMK(&ifail);
  if (ifail == 0) {
    int rolled = 0;
    ROLBLM(&rolled);
    environment = Environment::standalone;
    log_info("INFO: Open solid face creation in PS environment (%d)\n", rolled);
  } else {
    environment = Environment::nx;
    log_info("INFO: Open solid face creation in NX environment (%d)\n", ifail);
  }
}

}  // namespace

void reset_open_solid_face_environment() { environment = Environment::unknown; }

int create_open_solid_face_ps(GCO_block_struct* block, int face, int* body) {
  if (body) *body = -1;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !body || !f->nedges || !f->edgeptr || !f->direction || !f->edgecurve) return -1;
  Face_build b;
  b.block = block;
  b.face = face;
  b.f = f;
  b.use2d = run_settings.parasolid.ps_use2d != 0;
  if (vxl_debug()) log_debug("DEBUG : non_assoc = %d\n", run_settings.non_assoc);
  decide_environment();

  const double face_edge_tol = run_settings.parasolid.face_edge_tol;
  if (face_edge_tol > 0) {
    b.etol = b.ftol = face_edge_tol;
    b.budget = 10;
    b.etol_incr = b.ftol_incr = (face_edge_tol - face_edge_tol / 10) / 10;
    b.etol_fallback = b.ftol_fallback = face_edge_tol / 10;
  } else {
    b.etol_incr = 2.5e-5;
    b.ftol_incr = 1e-5;
    b.etol_fallback = 2.5e-5;
    b.ftol_fallback = 1e-5;
  }
  if (run_settings.parasolid.nocheck) relax_parameters(b);
  const bool owned = f->solid >= 0 && f->solid < block->num_ents;
  const int row = identity_id_mode && owned ? find_identity_table_row(block->gco_data[f->solid].he_id) : -1;

  b.surface_type = slot_type(block, f->surfid);
  b.reversed = f->dirn < 0;
  b.analytic = !b.reversed && analytic_type(b.surface_type);
  // A reversed face goes to the kernel against its surface; an analytic
  // surface's own sense is the other way round.
  if (b.reversed) b.sense = analytic_type(b.surface_type) ? 1 : 0;

  int result = -1;
  for (;;) {
    HEntity_definition copy = b.surface_type >= 0 ? block->gco_data[f->surfid] : HEntity_definition{};
    const char* word = " ";
    if (b.surface_type < 0 || gco_surface_to_ps(&copy, &word, &b.surface) != 0) {
      log_error_fail("Error in creation of surface id %d for face %d\n", f->surfid, face);
      break;
    }
    const HEntity_definition& surface_slot = block->gco_data[f->surfid];
    log_ps_created_entity(surface_slot.tg_id > 0 ? surface_slot.tg_id : f->surfid, surface_slot.he_id, b.surface, 0,
                          word);
    trace_uses(b);
    if (make_loops(b) != 0) break;
    const Outcome outcome = make_sheet(b);
    if (outcome == Outcome::restart) continue;
    if (outcome == Outcome::failed) {
      report_refused_face(b);
      break;
    }
    const int checked = check_sheet(b);
    if (checked == 1) continue;
    if (checked == 0) result = 0;
    break;
  }
  restore_parameters(b);
  if (result != 0) return -1;

  if (vxl_debug()) log_info("INFO : face (%d) has been created by CRTSFA\n", b.face_tag);
  std::vector<int> edge_tags, gco_ids;
  const bool listed = assoc_mode() && match_face_edges(b, edge_tags, gco_ids);
  attach_colour(b);
  attach_translucency(b);
  attach_identities(b, row, listed, edge_tags, gco_ids);
  *body = b.body;
  return 0;
}

int pcurve_to_ps_spcurve(int surface, const PCURVE* curve, int* count, int* list) {
  const bool quiet = run_settings.parasolid.ps_use2d != 0;
  if (!curve || !curve->poles || curve->npoints < 1 || curve->degree < 1 || !count || !list) {
    if (quiet) return -1;
    return log_error_fail("Error %d in creation of spcurve\n", KERNEL_BAD_VALUE);
  }
  const int n = curve->npoints, p = curve->degree, stored = n + p - 1;
  std::vector<double> inner(static_cast<std::size_t>(stored));
  if (curve->form == 'n' && curve->knots) {
    for (int i = 0; i < stored; ++i) inner[static_cast<std::size_t>(i)] = curve->knots[i];
  } else {
    make_uniform_knots(p, stored, inner.data());
  }
  std::vector<double> knots;
  knots.push_back(inner.front());
  knots.insert(knots.end(), inner.begin(), inner.end());
  knots.push_back(inner.back());
  const int dimension = curve->rational ? 3 : 2;
  std::vector<double> poles;
  for (int i = 0; i < n; ++i) {
    poles.push_back(curve->poles[i][0] + curve->origin[0]);
    poles.push_back(curve->poles[i][1] + curve->origin[1]);
    if (curve->rational) poles.push_back(curve->poles[i][3]);
  }
  const int order = p + 1, knot_count = static_cast<int>(knots.size()), as_list = 1;
  int ifail = 0;
  CRSPCU(&surface, &dimension, &order, &n, poles.data(), knots.data(), &knot_count, &as_list, count, list, &ifail);
  if (ifail == 0) return 0;
  if (quiet) return -1;
  return log_error_fail("Error %d in creation of spcurve\n", ifail);
}

int trim_ps_curve(int curve, int* trimmed) {
  double range[2];
  int ifail = 0;
  ENCUPA(&curve, range, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in retrieval of bounds to trim curve tag %d\n", ifail, curve);
  CRTRCU(&curve, &range[0], &range[1], trimmed, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in trimming sp curve tag %d\n", ifail, curve);
  return 0;
}

int trim_ps_spcurve_list(int count, int list, int* trimmed) {
  std::vector<int> tags(static_cast<std::size_t>(count > 0 ? count : 0));
  int ifail = 0;
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  if (ifail != 0 || count < 1) return log_error_fail("Error %d in reading list of sp curve tags\n", ifail);
  for (int& tag : tags) {
    double range[2];
    ENCUPA(&tag, range, &ifail);
    int piece = 0;
    if (ifail == 0) CRTRCU(&tag, &range[0], &range[1], &piece, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in trimming sp curve tag %d\n", ifail, tag);
    tag = piece;
  }
  if (create_ps_tag_list(tags.data(), count, trimmed) != 0)
    return log_error_fail("Error in creating list of trimmed curves\n");
  return 0;
}

int dump_ps_domain_lists(int lists) {
  int n = 0, ifail = 0;
  const int one = 1;
  COLIST(&lists, &n, &ifail);
  if (ifail != 0) return log_error_fail("Error in COLIST %d\n", ifail);
  log_write("%d domain lists\n", n);
  std::vector<int> domains(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) GTTGLI(&lists, &one, &n, domains.data(), &ifail);
  if (ifail != 0) return log_error_fail("Error in lists GTTGLI %d\n", ifail);
  for (int domain : domains) {
    int m = 0;
    COLIST(&domain, &m, &ifail);
    if (ifail != 0) return log_error_fail("Error in lists COLIST %d\n", ifail);
    std::vector<int> curves(static_cast<std::size_t>(m > 0 ? m : 0));
    if (m > 0) GTTGLI(&domain, &one, &m, curves.data(), &ifail);
    if (ifail != 0) return log_error_fail("Error in edges GTTGLI %d\n", ifail);
    for (int curve : curves) {
      const int most = 3;
      int nt = 0, types[3] = {0, 0, 0};
      ENENTY(&curve, &most, &nt, types, &ifail);
      if (ifail != 0) return log_error_fail("Error in edges ENENTY %d\n", ifail);
      log_write("Curve types");
      bool trimmed = false;
      for (int k = 0; k < nt; ++k) {
        log_continue("  %d", types[k]);
        trimmed = trimmed || types[k] == KERNEL_CURVE_TRIMMED;
      }
      log_continue(" \n");
      if (!trimmed) {
        log_info("TYCUTR not found\n");
        continue;
      }
      int basis = 0, surface = 0, dimension = 0, order = 0, poles = 0, points = 0, knots = 0;
      double start[3], end[3], range[2];
      OUTRCU(&curve, &basis, start, end, range, &ifail);
      if (ifail == 0) ENENTY(&basis, &most, &nt, types, &ifail);
      if (ifail == 0) {
        log_write("Basis curve types");
        for (int k = 0; k < nt; ++k) log_continue("  %d", types[k]);
        log_continue(" \n");
        OUSPCU(&basis, &surface, &dimension, &order, &poles, &points, &knots, &ifail);
      }
      if (ifail != 0) {
        log_error("Error in read of trimmed curve data\n");
        continue;
      }
      log_write("surface %d dim %d order %d nctrl %d per %d\n", surface, dimension, order, poles, 0);
      std::vector<double> values(static_cast<std::size_t>(dimension * poles));
      int count = dimension * poles;
      if (count > 0) GTRLLI(&points, &one, &count, values.data(), &ifail);
      for (int i = 0; ifail == 0 && i < poles; ++i) {
        log_write("point %d", i);
        for (int c = 0; c < dimension; ++c) log_continue(" %f", values[static_cast<std::size_t>(i * dimension + c)]);
        log_continue("\n");
      }
      log_write("trim points  %.8f %.8f %.8f  %.8f %.8f %.8f\n", start[0], start[1], start[2], end[0], end[1], end[2]);
      log_write("trim parameters %f %f\n", range[0], range[1]);
      int nk = 0;
      COLIST(&knots, &nk, &ifail);
      std::vector<double> kv(static_cast<std::size_t>(nk > 0 ? nk : 0));
      if (ifail == 0 && nk > 0) GTRLLI(&knots, &one, &nk, kv.data(), &ifail);
      for (int k = 0; ifail == 0 && k < nk; ++k) log_write("knot %d %f\n", k, kv[static_cast<std::size_t>(k)]);
      ifail = 0;
    }
  }
  return 0;
}

int report_face_check_faults(int tokens, int entities, int positions, int count) {
  if (count <= 0) return 0;
  const int one = 1;
  std::vector<int> token(static_cast<std::size_t>(count), 0), entity(static_cast<std::size_t>(count), 0),
      position(static_cast<std::size_t>(count), 0);
  int ifail = 0;
  GTINLI(&tokens, &one, &count, token.data(), &ifail);
  ifail = 0;
  if (entities) GTTGLI(&entities, &one, &count, entity.data(), &ifail);
  ifail = 0;
  if (positions) GTTGLI(&positions, &one, &count, position.data(), &ifail);
  const double scale = run_settings.scale;
  for (int k = 0; k < count; ++k) {
    const int t = token[static_cast<std::size_t>(k)], e = entity[static_cast<std::size_t>(k)];
    switch (t) {
      case KERNEL_FAULT_INSIDE_OUT: log_error("Body is inside out - tag %d\n", e); break;
      case KERNEL_FAULT_FACE_SELF_INTERSECTS:
      case KERNEL_FAULT_GEOMETRY_SELF_INTERSECTS: log_error("Error - geometry self intersects\n"); break;
      case KERNEL_FAULT_VERTEX_NOT_ON_SURFACE: log_error("Vertex not on surface\n"); break;
      case KERNEL_FAULT_EDGE_NOT_ON_SURFACE: log_error("Edge not on surface\n"); break;
      case KERNEL_FAULT_MISSING_VERTEX: log_error("Missing vertex at surface singularity\n"); break;
      case KERNEL_FAULT_LOOPS_INCONSISTENT: log_error("Loops inconsistent\n"); break;
      default:
        log_error("CHCKEN error %d", t);
        if (e > 0) log_continue(" tag %d\n", e);
        else log_continue(" \n");
    }
    if (t == KERNEL_FAULT_FACE_SELF_INTERSECTS || t == KERNEL_FAULT_GEOMETRY_SELF_INTERSECTS ||
        t == KERNEL_FAULT_MISSING_VERTEX) {
      double p[3] = {0, 0, 0};
      const int three = 3;
      int list = position[static_cast<std::size_t>(k)];
      ifail = 0;
      if (list) GTRLLI(&list, &one, &three, p, &ifail);
      if (list && ifail == 0)
        log_error(" in region of X %.9f Y %.9f Z %.9f\n", p[0] * scale, p[1] * scale, p[2] * scale);
    }
  }
  return 0;
}

int match_ps_edge_by_curve(GCO_block_struct* block, int face, GCO_block_struct* readback, int curve, int* edge) {
  *edge = -1;
  double p[9];
  if (const int code = curve_points(readback, curve, p)) {
    report_curve_failure(readback, code, curve);
    return -1;
  }
  if (vxl_debug()) {
    log_info("<DIAGS> - curve %d to match, (type %d)\n", curve, slot_type(readback, curve));
    log_info("<DIAGS> - start/End pt %f %f %f  %f %f %f\n", p[0], p[1], p[2], p[6], p[7], p[8]);
    log_info("<DIAGS> - Middle pt %f %f %f\n", p[3], p[4], p[5]);
  }
  return match_face_edge(block, face, p, p + 3, p + 6, 0.001, edge);
}

int match_ps_edge_by_ends(GCO_block_struct* block, int face, GCO_block_struct* readback, int readback_edge,
                          int* edge) {
  *edge = -1;
  const EDGE* e = brep_record<EDGE>(readback, readback_edge, GCO_EDGE);
  if (!e) return -1;
  const VERTEX* v1 = brep_record<VERTEX>(readback, e->vertid[0], GCO_VERTEX);
  const VERTEX* v2 = brep_record<VERTEX>(readback, e->vertid[1], GCO_VERTEX);
  if (!v1 || !v2) return -1;
  if (vxl_debug()) {
    log_info("<DIAGS> - curve %d to match, (type %d)\n", e->curvid, slot_type(readback, e->curvid));
    log_info("<DIAGS> - start/End pt %f %f %f  %f %f %f\n", v1->org[0], v1->org[1], v1->org[2], v2->org[0],
             v2->org[1], v2->org[2]);
  }
  return match_face_edge(block, face, v1->org, nullptr, v2->org, 0.01, edge);
}
