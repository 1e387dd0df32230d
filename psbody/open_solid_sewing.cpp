// Sewing of the face bodies of an open solid, in one batch or chopped.
#include "psbody/open_solid_sewing.h"

#include <cstdlib>
#include <string>

#include "platform/os/os_env.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_enquiry.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_sewing.h"
#include "platform/parasolid/kernel_topology.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool debug_on() { return os_getenv("VXL_DEBUG") != nullptr; }

int batch_count() {
  const char* chop = os_getenv("VX_SEW_CHOP");
  if (!chop) return 5;
  const int n = std::atoi(chop);
  return n < 1 ? 1 : n;
}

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
    for (int e = 0; e < p.n_edges; ++e)
      log_info("%d%c", p.edges[e], (e + 1) % 20 == 0 || e == p.n_edges - 1 ? '\n' : ' ');
    for (int e = 0; e < p.n_edges; ++e) {
      int list = 0, n = 0, ifail = 0;
      const int vertex_class = KERNEL_CLASS_VERTEX;
      IDCOEN(&p.edges[e], &vertex_class, &list, &n, &ifail);
      if (ifail != 0 || n > 2) {
        log_info("DEBUG : ifail = %d getting edge %d verts\n", ifail, p.edges[e]);
        if (ifail == 0) DELENT(&list, &ifail);
        continue;
      }
      int vertices[2] = {0, 0};
      const int one = 1;
      if (n > 0) GTTGLI(&list, &one, &n, vertices, &ifail);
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
        const double s = run_settings.scale;
        log_info("DEBUG : Edge (%d), vert (%d), point (%d) edge vertex coords (%f %f %f)\n", p.edges[e],
                 vertices[v], point, xyz[0] * s, xyz[1] * s, xyz[2] * s);
      }
    }
  }
}

}  // namespace

Created_bodies classify_created_tags(const int* tags, int count, bool report_others) {
  Created_bodies created;
  for (int k = 0; k < count; ++k) {
    int types[20] = {};
    int n_types = 0, ifail = 0;
    const int max_types = 20;
    ENENTY(&tags[k], &max_types, &n_types, types, &ifail);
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

bool sewing_wanted() {
  const Parasolid_settings& ps = run_settings.parasolid;
  return ps.pssew != 0 && ps.nosew == 0 && ps.split_brep == 0;
}

double sewing_tolerance() {
  const double value = run_settings.parasolid.pssew_tol;
  return value > 0 ? value / 1000 : 1e-4;
}

void Sewing_handler::set_aside() {
  auto report = on_info_channel ? log_info : log_error;
  registered = false;
  if (const int code = PK_ERROR_ask_callbacks(&saved); code != 0) {
    report("ERROR : %d Asking Parasolid Error handling \n", code);
    return;
  }
  if (!saved.handler) return;
  registered = true;
  if (const int code = PK_ERROR_register_callbacks(Kernel_error_callbacks{}); code != 0)
    report("ERROR : %d Registering Null Parasolid Error handling \n", code);
}

void Sewing_handler::restore() {
  if (!registered) return;
  if (const int code = PK_ERROR_register_callbacks(saved); code != 0)
    log_error("ERROR : %d Registering UG Parasolid Error handling \n", code);
  registered = false;
}

int sew_ps_bodies(int brep, int failed, int* tags, int* count, int* mode) {
  const Created_bodies created = classify_created_tags(tags, *count, true);
  const int nsew = static_cast<int>(created.bodies.size());
  const int nassm = static_cast<int>(created.assemblies.size());
  log_debug("INFO : ntags = %d, nsew = %d, nassm = %d\n", *count, nsew, nassm);
  if (*count > 0) report_created_entities(created, true);
  if (!sewing_wanted() || nsew < 2) return *count != 0 ? 0 : -1;

  const bool chopped = *mode == 1;
  int batches = 1;
  if (chopped) {
    batches = batch_count();
    if (nsew < 50 * batches) {
      log_debug("INFO : Re-try sew of %d bodies in a single batch\n", nsew);
      batches = 1;
    }
  }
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
  handler.set_aside();
  std::vector<int> result;
  bool any_sewn = false;
  int calls = 0;
  int start = 0;
  while (start < nsew) {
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
    start += n;
    if (code != 0) {
      log_error("Error %d in attempting to sew bodies\n", code);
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
  if (any_sewn || !result.empty()) result.insert(result.end(), created.assemblies.begin(), created.assemblies.end());
  for (std::size_t k = 0; k < result.size(); ++k) tags[k] = result[k];
  *count = static_cast<int>(result.size());
  if (chopped && calls > 1) *mode = 2;
  return *count != 0 ? 0 : -1;
}
