// A B-rep or open solid made face by face and sewn.
#include "psbody/brep_solid_body.h"

#include <algorithm>
#include <cmath>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_lists.h"
#include "platform/parasolid/kernel_measure.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/parasolid/kernel_sewing.h"
#include "platform/parasolid/kernel_topology.h"
#include "psbody/message_holds.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

namespace {

// SUBBYS's failure where a tool touches the target's boundary.
constexpr int kNonManifold = 547;

// The mass properties of one body: 0 with what was asked for, or the
// kernel's failure code.
struct Mass {
  // Values as the kernel gives them, in metres, square metres and cubic metres; model_volume and
  // the log lines convert them to the model's unit.
  double area = 0, volume = 0, centre[3] = {0, 0, 0};
  // Each value has its own failure code, so the area may be usable when the volume is not. These
  // codes mean something only after body_mass itself has returned 0.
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
    // Without the centre option the centre stays at zero with a failure code of 0, so a caller
    // must know what it asked for.
    if (option == KERNEL_MASS_WITH_CENTRE) GTRLLI(&centre, &first, &three, mass->centre, &mass->centre_fail);
  }
  int gone = 0;
  // MASSPR answers in kernel lists that belong to the caller. They are deleted on failure as well,
  // and a zero tag marks a list that was never made.
  for (int list : {area, volume, centre, inertia})
    if (list) DELENT(&list, &gone);
  return ifail;
}

int body_type(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  // An unreadable body gives 0, which callers simply compare with the solid and sheet types.
  return ifail == 0 ? type : 0;
}

int face_count(int body) {
  int list = 0, n = 0, ifail = 0;
  const int cls = KERNEL_CLASS_FACE;
  IDCOEN(&body, &cls, &list, &n, &ifail);
  if (ifail != 0) return 0;
  int gone = 0;
  // The count is all that is needed, so the list of faces goes at once; a failed query counts as
  // no faces.
  DELENT(&list, &gone);
  return n;
}

// The length of one model unit in millimetres: 1 for millimetres, 25.4 for inches, 1000 for
// metres.
double unit_factor() { return run_settings.units; }

// " cubic mms\n" and the other unit words of a volume line; true for
// " cubic units\n".
bool write_unit_word() {
  const double u = unit_factor();
  // The unit is a floating-point setting, so it is matched within 1e-7 instead of exactly.
  if (std::fabs(u - 1) < 1e-7) {
    log_info(own_text, " cubic mms\n");
  } else if (std::fabs(u - 25.4) < 1e-7) {
    log_info(own_text, " cubic ins\n");
  } else if (std::fabs(u - 1000) < 1e-7) {
    log_info(own_text, " cubic metres\n");
  } else {
    log_info(own_text, " cubic units\n");
    // True tells the caller that the unit has no name of its own, so its size in millimetres
    // should be logged as well.
    return true;
  }
  return false;
}

void write_volume(const char* prefix, double volume) {
  log_info(own_text, prefix);
  // The format follows the size so that small volumes keep their digits: 0.5 prints as 0.50000,
  // 0.0005 as 0.00050000 and 2e-7 as 2.000000e-07. The line is left open for write_unit_word to
  // finish.
  if (volume > 0.001)
    log_info("%.5f", volume);
  else if (volume > 1e-6)
    log_info("%.8f", volume);
  else
    log_info("%e", volume);
}

double model_volume(double kernel_volume) {
  const double u = unit_factor();
  // Cubic metres become cubic millimetres and then cubic units: 0.001 with inches is 1000000 /
  // 16387.064, about 61.02.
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
  // The mark lets a failed subtraction be undone, so that the target and the tools exist again for
  // the attempts one at a time.
  ROLSMK(&ifail);
  auto it = std::find(out.sewn.begin(), out.sewn.end(), largest);
  // The largest body moves to the front and the others keep their order: {7, 9, 12} with 12 the
  // largest becomes {12, 7, 9}. It must be in the list, because the rotation steps one past the
  // place found.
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
  // Each kernel call runs only if the one before it succeeded, so fail keeps the first failure and
  // the list is deleted whichever step that was.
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
    // sewn_count is not lowered on this path, so the caller still sees more than one body sewn and
    // logs the final volume.
    out.sewn.assign(1, body);
    return true;
  }
  log_info(own_text, "Failure to subtract all void bodies\n");
  log_info(own_text, "Attempt to subtract one at a time\n");
  // The combined attempt is rolled back before the tools are used again, since it may have failed
  // or given several results.
  ROLBLM(&fail);
  bool single = false;
  for (std::size_t k = 1; k < out.sewn.size();) {
    const int tool = out.sewn[k];
    // Each tool gets a mark of its own, so undoing a refused one keeps the subtractions already
    // made.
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
    // The code is saved because the rollback writes its own result into fail.
    const int code = fail;
    if (code != 0 || n != 1) {
      ROLBLM(&fail);
      if (code == kNonManifold)
        log_info(own_text, "Subtraction failure due to non-manifold condition\n");
      else
        log_info("Subtraction failure due to error %d\n", code);
      // A refused tool stays in the list as a separate body and the walk moves past it. After a
      // success the tool is erased, and k already points at the next one.
      ++k;
      continue;
    }
    log_info("Subtract of %d from %d successful\n", tool, out.sewn[0]);
    const int body = result_body(res);
    log_info("INFO : Single body %d created from 2 sewn bodies, %d and %d\n", body, out.sewn[0], tool);
    if (body != 0) out.sewn[0] = body;
    out.sewn.erase(out.sewn.begin() + static_cast<std::ptrdiff_t>(k));
    // With four sewn bodies and one tool refused, the count goes from 4 to 2: the target and the
    // tool left over.
    --sewn_count;
    // One success is enough for a true result, even if other tools remain beside the target.
    single = true;
  }
  return single;
}

}  // namespace

double next_sewing_tolerance(int attempt, double tolerance, double first, bool set_aside) {
  // Without sheets set aside, a first tolerance of 1e-5 runs 1e-5, 2e-5, 4e-5 and then 1e-5 again
  // for the last attempt. Sheets just set aside change the input instead, so the tolerance is
  // kept.
  if (attempt <= 1) return set_aside ? tolerance : tolerance * 2;
  return first;
}

double next_face_set_tolerance(int attempt, double tolerance) {
  // The factors alternate: from 1e-5 the tolerance goes to 5e-5, 1e-4 and 5e-4.
  return attempt == 0 || attempt == 2 ? tolerance * 5 : tolerance * 2;
}

void sew_face_bodies(int brep, bool failed, const Created_bodies& created, int* tags, int* count) {
  const int nb = static_cast<int>(created.bodies.size());
  // With fewer than two bodies there is nothing to sew, and tags and count are left untouched, so
  // the caller must already have them set.
  if (nb < 2) return;
  // Case 1 is a solid with every face made, case 2 a solid with some faces failed, case 3 an open
  // solid. Repeated attempts and the subtraction of voids belong to case 1 alone.
  const int sew_case = !brep ? 3 : failed ? 2 : 1;

  Sewing_handler handler;
  handler.on_info_channel = true;
  // The handler is put aside for the whole sewing and put back by restore near the end; a return
  // added in between would have to restore it too.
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
  // The first n_input entries of input are the ones sewn. Sheets set aside are swapped behind
  // them, so the array always holds every body.
  int n_input = nb;
  std::vector<int> set_aside;
  Sewing_outcome out;
  bool sewn_ok = false;
  int largest = 0;
  double tolerance = first;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int mark_fail = 0;
    // Each attempt starts with a mark, so that it can be undone and the input bodies used again
    // under the same tags.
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
      // A sewing error ends the attempts, and the result is then the created bodies instead of a
      // sewn list.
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
    // The tags are copied before the kernel's arrays are given back to it.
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
        // A one-face sheet with a tag from the input was joined to nothing, so it is left out of
        // the next attempt. With input {3, 5, 8, 9}, setting 5 aside gives {3, 9, 8, 5} and
        // n_input 3.
        std::iter_swap(at, input.begin() + (n_input - 1));
        --n_input;
        set_aside.push_back(body);
        set_aside_now = true;
        out.sewn.erase(out.sewn.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      ++k;
    }
    // Another attempt is made only in case 1, while some sewn body is not a solid, before the last
    // attempt, and with a mark to return to. A sewn list emptied by setting sheets aside also ends
    // the loop, as 0 equals 0.
    const bool ending = solids == static_cast<int>(out.sewn.size()) || sew_case != 1 || attempt == 3 ||
                        mark_fail != 0;
    if (!ending) {
      tolerance = next_sewing_tolerance(attempt, tolerance, first, set_aside_now);
      int fail = 0;
      // The bodies go back to their state before this attempt and its held messages are dropped,
      // so the log shows the outcome of the attempt that counts.
      ROLBLM(&fail);
      drop_message_hold(&hold);
      continue;
    }
    if (sew_case == 1 && solids > 1) {
      // Starting below zero lets a body of volume 0 be chosen. Bodies whose volume cannot be read
      // are skipped, and if none can be read largest stays 0 and no voids are subtracted.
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
    // Voids need an outer shell and at least one more closed shell, hence two solids.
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
    // The order is sewn, unsewn, assemblies, then the sheets set aside, so bodies that could not
    // be joined are still handed back.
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
      // Assemblies are in the list too and have no line of their own here.
      if (type != KERNEL_BODY_SOLID && type != KERNEL_BODY_SHEET) continue;
      Mass mass;
      if (const int fail = body_mass(body, KERNEL_MASS_WITH_CENTRE, &mass); fail != 0) {
        log_info("INFO : Body mass properties calculation failed %d\n", fail);
        continue;
      }
      // Area scales with the square of the unit and the centre with the unit itself: in inches,
      // 0.01 square metres is 10000 / 645.16, about 15.5.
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
  // No size is passed in, so the caller's array must have room for the sewn and unsewn bodies, the
  // assemblies and the sheets set aside together.
  for (std::size_t k = 0; k < list.size(); ++k) tags[k] = list[k];
  *count = static_cast<int>(list.size());
}

void map_listed_solids_to_slots(const GCO_block_struct* block) {
  // A slot matches when both its he_id and its dispatched type agree, and the first such slot
  // wins. A negative he_id matches nothing, and slots without a header are passed over.
  auto find = [block](int he_id, int type) {
    if (he_id < 0) return -1;
    for (int id = 0; id < block->num_ents; ++id) {
      const HEntity_definition& slot = block->gco_data[id];
      if (slot.he_id == he_id && slot.header && gco_dispatch_type(slot.header->entity_type) == type) return id;
    }
    return -1;
  };
  // A node without a matching slot keeps the gco_id it had.
  for (Brep_solid_result& node : solid_results.breps)
    if (const int id = find(node.he_id, GCO_BREPSOL); id >= 0) node.gco_id = id;
  for (Csg_solid_result& node : solid_results.csgs)
    if (const int id = find(node.he_id, GCO_CSGSOL); id >= 0) node.gco_id = id;
}
