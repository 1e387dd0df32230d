// CSG solids of the GCO to Parasolid writer: operands, operations and the
// booleans with roll-back and retry.
#include "parasolid/ps_csg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/csg_harmonise.h"
#include "parasolid/ps_feature_tools.h"
#include "parasolid/ps_primitives.h"
#include "parasolid/ps_split_sides.h"
#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/csg_tool_prep.h"
#include "psbody/bodies/open_solid_face.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/geometry/ps_sheets.h"
#include "psbody/geometry/ps_surfaces.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"

namespace {

void delete_tag(int tag) {
  int ignored = 0;
  if (tag > 0) DELENT(&tag, &ignored);
}

int new_tag_list(const Ps_bodies& tags) {
  int list = 0;
  return create_ps_tag_list(tags.data(), static_cast<int>(tags.size()), &list) == 0 ? list : 0;
}

// The items of a tag list; false on a kernel error.
bool list_items(int list, Ps_bodies& items) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  if (ifail != 0) return false;
  items.assign(static_cast<std::size_t>(count), 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, items.data(), &ifail);
  return ifail == 0;
}

// The result list of a boolean read and deleted.
bool take_result_list(int list, Ps_bodies& bodies) {
  const bool read = list_items(list, bodies);
  delete_tag(list);
  return read;
}

void log_tags(const char* what, const Ps_bodies& bodies) {
  if (bodies.size() == 1) log_write("%s result 1 body :  ", what);
  else log_write("%s result %d bodies :  ", what, static_cast<int>(bodies.size()));
  for (int tag : bodies) log_continue(" %d", tag);
  log_continue(" \n");
}

// Moves the entity (a body, a list of bodies or a surface) by the distance
// along the direction; the kernel's code.
int translate(int entity, const double direction[3], double distance) {
  int transform = 0, ifail = 0;
  CRETRA(direction, &distance, &transform, &ifail);
  if (ifail != 0) return ifail;
  APPTRA(&entity, &transform, &ifail);
  delete_tag(transform);
  return ifail;
}

struct Shift {
  double direction[3];
  double distance;
};

using Boolean = void (*)(const int*, const int*, int*, int*, int*);

// The words of one boolean's messages.
struct Boolean_words {
  const char* name;    // "union"
  const char* result;  // "Union"
  const char* format;  // the translate line
  const char* identified = nullptr;  // the result's name where it is not `name`'s
};

// One boolean of the target with the tools under a roll-back mark, tried
// again after each failure with the tools moved by the next shift of the
// sequence (a union, swap_first, is first tried with the two exchanged).
// 0 with the result bodies; the kernel's code of the last try, rolled
// back, otherwise; -1 without a mark.
int boolean_with_retry(Boolean op, const Boolean_words& words, int target, const Ps_bodies& tools,
                       const std::vector<Shift>& shifts, bool swap_first, bool* unchanged, Ps_bodies& result,
                       int* retries) {
  result.clear();
  *retries = 0;
  const int tool_list = new_tag_list(tools);
  if (tool_list == 0) return -1;
  int ifail = 0;
  ROLSMK(&ifail);
  if (ifail != 0) {
    log_error("Roll back NOT available\n");
    delete_tag(tool_list);
    return -1;
  }
  int n = 0, results = 0;
  op(&target, &tool_list, &n, &results, &ifail);
  int swapped_list = 0;
  if (ifail != 0 && swap_first && tools.size() == 1) {
    log_info("Roll back and retry - attempt 1\n");
    log_time_stamp();
    int rolled = 0;
    ROLBLM(&rolled);
    swapped_list = new_tag_list({target});
    op(&tools[0], &swapped_list, &n, &results, &ifail);
    ++*retries;
  }
  // A try from the bodies as they were at the mark with the tools moved by
  // the shift: 0, or the code of a failed roll-back or translation.
  auto shifted_try = [&](const Shift& s) {
    int rolled = 0;
    ROLBLM(&rolled);
    if (rolled != 0) {
      log_error("Error in rollback - code %d\n", rolled);
      return rolled;
    }
    log_write(words.format, s.distance);
    const int moved = translate(tool_list, s.direction, s.distance);
    if (moved != 0) {
      log_error("Error in translation - code %d\n", moved);
      return moved;
    }
    op(&target, &tool_list, &n, &results, &ifail);
    ++*retries;
    return 0;
  };
  std::size_t next = 0;
  while (ifail != 0 && next < shifts.size()) {
    log_error("Error in %s - code %d\n", words.name, ifail);
    log_error("Roll back and retry - attempt %d\n", *retries + 1);
    log_time_stamp();
    if (const int failed = shifted_try(shifts[next++]); failed != 0) {
      delete_tag(tool_list);
      return failed;
    }
  }
  // A union whose first translated try left the bodies apart (the shift
  // may have parted bodies that touched) is tried once more with the next
  // shift; should that try fail, the first translated one is made again.
  if (ifail == 0 && swap_first && next == 1 && n > 1 && next < shifts.size()) {
    log_info("Roll back and retry - attempt %d\n", *retries + 1);
    log_time_stamp();
    int failed = shifted_try(shifts[next]);
    if (failed == 0 && ifail != 0) failed = shifted_try(shifts[0]);
    if (failed != 0) {
      delete_tag(tool_list);
      return failed;
    }
  }
  delete_tag(swapped_list);
  if (ifail != 0) {
    int rolled = 0;
    ROLBLM(&rolled);
    delete_tag(tool_list);
    return ifail;
  }
  delete_tag(tool_list);
  *unchanged = *retries == 0 && n == static_cast<int>(tools.size()) + 1;
  if (!take_result_list(results, result)) {
    log_error("Error in identification of %s result\n", words.identified ? words.identified : words.name);
    return -1;
  }
  return 0;
}

const std::vector<Shift> union_shifts(double s) {
  return {{{1, 1, 1}, s / 2}, {{-1, -1, -1}, s / 2}, {{-1, -1, 1}, s}, {{-1, 1, 1}, s}};
}
const std::vector<Shift> subtract_shifts(double s) {
  return {{{1, 1, 1}, s / 2}, {{1, -1, -1}, s / 2}, {{1, -1, 1}, s}, {{1, 1, 1}, s}, {{1, 1, 1}, s}};
}
const std::vector<Shift> intersect_shifts() {
  return {{{1, 1, 1}, 1e-6}, {{-1, -1, -1}, 1e-6}, {{-1, -1, 1}, 2e-6}, {{-1, 1, 1}, 2e-6}};
}

// A single boolean of the target with one tool under its own mark: the
// bodies, rolled back unless it gave exactly one.
bool single_boolean(Boolean op, int target, int tool, int* body) {
  int ifail = 0;
  ROLSMK(&ifail);
  if (ifail != 0) return false;
  const int list = new_tag_list({tool});
  int n = 0, results = 0;
  op(&target, &list, &n, &results, &ifail);
  Ps_bodies bodies;
  if (ifail == 0) take_result_list(results, bodies);
  if (ifail != 0 || bodies.size() != 1) {
    int rolled = 0;
    ROLBLM(&rolled);
    delete_tag(list);
    return false;
  }
  delete_tag(list);
  *body = bodies[0];
  return true;
}

bool clash(int a, int b) {
  int n = 0, kind = 0, ifail = 0;
  CLABYS(&a, &b, &n, &kind, &ifail);
  return ifail == 0 && n > 0;
}

// The point of `of` nearest the origin lies inside or on `body`.
bool nearest_point_in(int of, int body) {
  const double origin[3] = {0, 0, 0};
  const int list = new_tag_list({of});
  double distance = 0, closest[3] = {0, 0, 0}, parameters[2] = {0, 0};
  int nearest = 0, ifail = 0;
  CLPTEN(origin, &list, &distance, &nearest, closest, parameters, &ifail);
  delete_tag(list);
  delete_tag(nearest);
  if (ifail != 0) return false;
  int point = 0;
  CRCAPO(closest, &point, &ifail);
  if (ifail != 0) return false;
  int where = 0;
  ENCONT(&body, &point, &where, &ifail);
  delete_tag(point);
  return ifail == 0 && (where == KERNEL_CONTAINED_INSIDE || where == KERNEL_CONTAINED_ON);
}

std::string count_text(std::size_t n) {
  return n == 1 ? std::string("1 body") : std::to_string(n) + " bodies";
}

}  // namespace

int union_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result) {
  bool unchanged = false;
  int retries = 0;
  static const Boolean_words words{"union", "Union", "translate %14.9f\n"};
  int r = boolean_with_retry(UNIBYS, words, target, tools, union_shifts(run_settings.parasolid.csg_shift), true,
                             &unchanged, result, &retries);
  if (r == 0) {
    if (unchanged) {
      // The bodies did not touch: the union changed nothing.
      int rolled = 0;
      ROLBLM(&rolled);
      result.assign(1, target);
      result.insert(result.end(), tools.begin(), tools.end());
    }
    log_tags("Union", result);
    return 0;
  }
  if (tools.size() < 2 || r == -1) return r;
  log_error("Multiple solid union failed - try individual operations\n");
  for (int tool : tools) {
    log_write("   union solid %d with solid %d\n", target, tool);
    int body = 0;
    if (!single_boolean(UNIBYS, target, tool, &body)) {
      log_error("Error in union - code %d\n", r);
      return r;
    }
    target = body;
    log_write("   single union result solid tag %d\n", target);
  }
  log_write("Single unions successful - resulting solid %d\n", target);
  result.assign(1, target);
  return 0;
}

int subtract_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result) {
  bool unchanged = false;
  int retries = 0;
  static const Boolean_words words{"subtract", "Subtract", "translate %14.11f\n"};
  const int r = boolean_with_retry(SUBBYS, words, target, tools, subtract_shifts(run_settings.parasolid.csg_shift),
                                   false, &unchanged, result, &retries);
  if (r == 0) {
    if (result.empty()) log_write("Subtract result 0 bodies\n");
    else log_tags("Subtract", result);
    return 0;
  }
  if (tools.size() < 2 || r == -1) return r;
  log_error("Multiple solid subtract failed - try individual operations\n");
  int skipped = 0;
  for (int tool : tools) {
    log_write("   subtract solid %d from solid %d\n", tool, target);
    int body = 0;
    if (!single_boolean(SUBBYS, target, tool, &body)) {
      // The target is kept without this tool's cut: the solid lacks it.
      log_error("Error - subtract of solid %d from solid %d failed - the solid is kept without it\n", tool, target);
      run_error_flag = 1;
      ++skipped;
      continue;
    }
    target = body;
    log_write("   single subtract result solid tag %d\n", target);
  }
  if (skipped == 0) log_write("Single subtracts successful - resulting solid %d\n", target);
  else log_error("Single subtracts - %d of %d failed - resulting solid %d\n", skipped, static_cast<int>(tools.size()), target);
  result.assign(1, target);
  return 0;
}

int intersect_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result) {
  bool unchanged = false;
  int retries = 0;
  static const Boolean_words words{"intersect", "Intersect", "translate %14.9f\n"};
  const int r = boolean_with_retry(INTBYS, words, target, tools, intersect_shifts(), false, &unchanged, result,
                                   &retries);
  if (r != 0) {
    log_error("Error in intersect\n");
    return r;
  }
  log_tags("Intersect", result);
  return 0;
}

namespace {

// The bodies of the other list that clash with `body` and are not used.
std::vector<std::size_t> clashing(int body, const Ps_bodies& other, const std::vector<bool>& used) {
  std::vector<std::size_t> found;
  for (std::size_t j = 0; j < other.size(); ++j)
    if (!used[j] && clash(body, other[j])) found.push_back(j);
  return found;
}

// The target united with its group, then with every unused body of the
// other side that clashes with a member, the sides exchanged in turn,
// until nothing clashes: 0 with the one body.
int union_clashing_groups(int target, std::vector<int> group, const Ps_bodies* lists[2], std::vector<bool>* used[2],
                          int side, int* body) {
  for (;;) {
    Ps_bodies result;
    const int r = union_bodies_with_retry(target, group, result);
    if (r != 0) return r;
    if (result.size() != 1) {
      log_error("Error in CSG union - more than 1 resultant body\n");
      return -1;
    }
    target = result[0];
    side = 1 - side;
    std::vector<int> next;
    const Ps_bodies& other = *lists[side];
    for (std::size_t j = 0; j < other.size(); ++j) {
      if ((*used[side])[j]) continue;
      for (int member : group) {
        if (clash(member, other[j]) || clash(target, other[j])) {
          (*used[side])[j] = true;
          next.push_back(other[j]);
          break;
        }
      }
    }
    if (next.empty()) {
      *body = target;
      return 0;
    }
    group = next;
  }
}

}  // namespace

int union_body_lists(const Ps_bodies& first, const Ps_bodies& second, Ps_bodies& result) {
  result.clear();
  if (first.size() == 1 || second.size() == 1) {
    const bool first_single = first.size() == 1;
    if (first_single && second.size() == 1) log_write("Union of %d and %d\n", first[0], second[0]);
    else if (first_single) log_write("Union of %d with %d bodies\n", first[0], static_cast<int>(second.size()));
    else log_write("Union of %d bodies with %d\n", static_cast<int>(first.size()), second[0]);
    return first_single ? union_bodies_with_retry(first[0], second, result)
                        : union_bodies_with_retry(second[0], first, result);
  }
  std::vector<bool> used_first(first.size(), false), used_second(second.size(), false);
  const Ps_bodies* lists[2] = {&first, &second};
  std::vector<bool>* used[2] = {&used_first, &used_second};
  int failures = 0, unchanged = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (used_first[i]) continue;
    used_first[i] = true;
    const std::vector<std::size_t> hits = clashing(first[i], second, used_second);
    for (std::size_t j : hits) used_second[j] = true;
    if (hits.empty()) {
      result.push_back(first[i]);
      ++unchanged;
      continue;
    }
    bool shared = false;
    for (std::size_t k = i + 1; k < first.size() && hits.size() == 1; ++k)
      shared = shared || (!used_first[k] && clash(first[k], second[hits[0]]));
    if (hits.size() == 1 && !shared) {
      Ps_bodies pair;
      const int r = union_bodies_with_retry(first[i], {second[hits[0]]}, pair);
      failures += r != 0;
      if (r == 0 && pair.size() == 2) {
        result.push_back(first[i]);
        used_second[hits[0]] = false;  // released: it did not merge
      } else {
        result.insert(result.end(), pair.begin(), pair.end());
      }
      continue;
    }
    std::vector<int> group;
    for (std::size_t j : hits) group.push_back(second[j]);
    int body = 0;
    const int r = union_clashing_groups(first[i], group, lists, used, 0, &body);
    failures += r != 0;
    if (r == 0) result.push_back(body);
  }
  for (std::size_t j = 0; j < second.size(); ++j)
    if (!used_second[j]) {
      result.push_back(second[j]);
      ++unchanged;
    }
  log_write("Union - %d solids with no clash processed\n", unchanged);
  return failures;
}

int subtract_body_lists(const Ps_bodies& targets, const Ps_bodies& tools, Ps_bodies& result) {
  result.clear();
  std::vector<bool> consumed(tools.size(), false);
  int failures = 0;
  for (int target : targets) {
    Ps_bodies hitting;
    for (std::size_t j = 0; j < tools.size(); ++j) {
      if (clash(target, tools[j]) || nearest_point_in(tools[j], target) || nearest_point_in(target, tools[j])) {
        consumed[j] = true;
        if (targets.size() == 1) {
          hitting.push_back(tools[j]);
          continue;
        }
        int copy = 0, ifail = 0;
        COPYEN(&tools[j], &copy, &ifail);
        if (ifail != 0) {
          log_error("Error in copy of body for subtract\n");
          return -1;
        }
        hitting.push_back(copy);
      }
    }
    if (hitting.empty()) {
      result.push_back(target);
      continue;
    }
    Ps_bodies pieces;
    const int r = subtract_bodies_with_retry(target, hitting, pieces);
    failures += r != 0;
    if (r == 0) result.insert(result.end(), pieces.begin(), pieces.end());
  }
  // What the subtractions did not take: with one target the tools that met
  // nothing, with several every tool (their copies were used).
  for (std::size_t j = 0; j < tools.size(); ++j) {
    if (targets.size() == 1 && consumed[j]) continue;
    int tag = tools[j], ifail = 0;
    DELENT(&tag, &ifail);
    if (ifail != 0)
      log_error("Delete error %d for solid %d, %d of %d\n", ifail, tag, static_cast<int>(j + 1),
                static_cast<int>(tools.size()));
  }
  return failures;
}

int intersect_body_lists(const Ps_bodies& first, const Ps_bodies& second, Ps_bodies& result) {
  result.clear();
  std::vector<bool> consumed(second.size(), false);
  int failures = 0;
  for (int body : first) {
    Ps_bodies hitting;
    for (std::size_t j = 0; j < second.size(); ++j) {
      if (!clash(body, second[j])) continue;
      consumed[j] = true;
      if (first.size() == 1) {
        hitting.push_back(second[j]);
        continue;
      }
      int copy = 0, ifail = 0;
      COPYEN(&second[j], &copy, &ifail);
      if (ifail != 0) {
        log_error("Error in copy of body for intersect\n");
        return -1;
      }
      hitting.push_back(copy);
    }
    if (hitting.empty()) {
      delete_tag(body);
      continue;
    }
    Ps_bodies pieces;
    const int r = intersect_bodies_with_retry(body, hitting, pieces);
    failures += r != 0;
    if (r == 0) result.insert(result.end(), pieces.begin(), pieces.end());
  }
  for (std::size_t j = 0; j < second.size(); ++j)
    if (first.size() != 1 || !consumed[j]) delete_tag(second[j]);
  return failures;
}

int split_body_list_by_plane(int operation, int plane, const Ps_bodies& bodies, Ps_bodies& result) {
  result.clear();
  if (operation != 4 && operation != 5) return -1;
  return split_body_by_plane(operation, plane, bodies, result);
}

int split_body_by_plane(int operation, int plane, const Ps_bodies& bodies, Ps_bodies& result) {
  result.clear();
  const int list = new_tag_list(bodies);
  int ifail = 0;
  ROLSMK(&ifail);
  if (ifail != 0) {
    log_error("Roll back NOT available\n");
    delete_tag(list);
    return -1;
  }
  int front = 0, back = 0;
  SECTBY(&list, &plane, &front, &back, &ifail);
  if (ifail != 0) {
    log_error("Error in plane split - code %d\n", ifail);
    log_error("Roll back and retry\n");
    int rolled = 0;
    ROLBLM(&rolled);
    int kind = 0, n_data = 0, check = 0;
    double data[11];
    OUTSUR(&plane, &kind, &n_data, data, &check);
    if (check != 0) {
      log_error("Error in split plane usage - code %d\n", check);
      delete_tag(list);
      return check;
    }
    if (kind != KERNEL_SURFACE_PLANE) {
      log_error("Error in split plane definition - type %d\n", kind);
      delete_tag(list);
      return -1;
    }
    // The plane's normal follows its root point in the data.
    double normal[3] = {data[3], data[4], data[5]};
    if (operation == 4)
      for (double& c : normal) c = -c;
    const int moved = translate(plane, normal, 1e-6);
    if (moved != 0) {
      log_error("Error in psplit translation - code %d\n", moved);
      delete_tag(list);
      return moved;
    }
    SECTBY(&list, &plane, &front, &back, &ifail);
    if (ifail != 0) {
      log_error("Error in plane split - code %d\n", ifail);
      delete_tag(list);
      return ifail;
    }
  }
  delete_tag(list);
  const int kept = operation == 4 ? front : back, other = operation == 4 ? back : front;
  if (!list_items(kept, result)) {
    log_error("Error in identification of plane split result\n");
    return -1;
  }
  int cleaned = 0;
  DELENT(&kept, &cleaned);
  if (cleaned != 0) log_error("Error in clean-up for plane split operation\n");
  log_tags("Plane split", result);
  Ps_bodies discarded;
  list_items(other, discarded);
  delete_tag(other);
  for (int tag : discarded) {
    int failed = 0;
    DELENT(&tag, &failed);
    if (failed != 0) log_error("Error in clean-up for plane split operation\n");
  }
  return 0;
}

int split_body_by_surface(int operation, int tool, GCO_block_struct* block, int gco_id, int body, Ps_bodies& result) {
  result.clear();
  static const Boolean_words words{"subtract", "Subtract", "translate %14.9f\n", "surface split"};
  static const std::vector<Shift> shifts = {{{1, 1, 1}, 1e-6}, {{-1, -1, -1}, 1e-6}, {{-1, -1, 1}, 2e-6}};
  bool unchanged = false;
  int retries = 0;
  Ps_bodies pieces;
  const int r = boolean_with_retry(SUBBYS, words, body, {tool}, shifts, false, &unchanged, pieces, &retries);
  if (r != 0) {
    log_error("Error in surface split - code %d\n", r);
    return r;
  }
  if (pieces.empty()) {
    int rolled = 0;
    ROLBLM(&rolled);
    log_error("Error in split - zero bodies result\n");
    return -1;
  }
  if (pieces.size() == 1) {
    result = pieces;
  } else {
    Ps_bodies discarded;
    if (classify_split_bodies(operation, pieces, block, gco_id, result, discarded) != 0) {
      log_error("Error in split - bodies not identified\n");
      for (int piece : pieces) delete_tag(piece);
      result.clear();
      return -1;
    }
    for (int piece : discarded) delete_tag(piece);
  }
  if (result.empty()) log_write("Surface split result no bodies\n");
  else log_tags("Surface split", result);
  return 0;
}

int split_body_list_by_surface(int operation, int tool, GCO_block_struct* block, int gco_id, const Ps_bodies& bodies,
                               Ps_bodies& result) {
  result.clear();
  if (operation != 4 && operation != 5) return -1;
  std::vector<bool> cut(bodies.size(), false);
  std::size_t last = bodies.size();
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (clash(bodies[i], tool)) {
      cut[i] = true;
      last = i;
    }
  if (last == bodies.size()) delete_tag(tool);  // it meets nothing
  int failures = 0;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (!cut[i]) {
      result.push_back(bodies[i]);
      continue;
    }
    // Each body but the last is split by a copy of the tool.
    int used = tool, ifail = 0;
    if (i != last) COPYEN(&tool, &used, &ifail);
    if (ifail != 0) {
      log_error("Error %d in copy of body for split\n", ifail);
      return -1;
    }
    Ps_bodies pieces;
    const int r = split_body_by_surface(operation, used, block, gco_id, bodies[i], pieces);
    failures += r != 0;
    if (r == 0) result.insert(result.end(), pieces.begin(), pieces.end());
  }
  return failures;
}

namespace {

// An operand resolved to its bodies: 0, or -1 after the message.
int resolve_operand(int which, int index, int operand, const std::vector<Csg_operation_result>& results,
                    Ps_bodies& bodies, std::string& label) {
  bodies.clear();
  if (operand == 0) return 0;
  const int number = index + 1;
  if (operand < 0) {
    const int k = operand == INT_MIN ? INT_MAX : -operand;
    if (k > index || !results[static_cast<std::size_t>(k - 1)].done) {
      log_error("Error in history processing for operation %d\n", number);
      return -1;
    }
    bodies = results[static_cast<std::size_t>(k - 1)].bodies;
    label = "result of oper " + std::to_string(k);
    return 0;
  }
  int types[3] = {0, 0, 0}, n_types = 0, ifail = 0;
  const int max_types = 3;
  ENENTY(&operand, &max_types, &n_types, types, &ifail);
  const int cls = ifail == 0 && n_types > 1 ? types[1] : 0;
  if (cls == KERNEL_CLASS_BODY) {
    bodies.assign(1, operand);
    label = "solid tag " + std::to_string(operand);
    return 0;
  }
  if (cls == KERNEL_CLASS_ASSEMBLY) {
    // A macro whose expansion failed: the assembly's bodies; the assembly
    // and the list of them go.
    const int body_class = KERNEL_CLASS_BODY;
    int found = 0, count = 0;
    IDCOEN(&operand, &body_class, &found, &count, &ifail);
    if (ifail != 0 || !take_result_list(found, bodies)) {
      log_error("Error in ditto processing for operation %d\n", number);
      return -1;
    }
    delete_tag(operand);
    label = "result of macro assembly " + std::to_string(operand);
    return 0;
  }
  if (cls == KERNEL_CLASS_LIST) {
    if (!list_items(operand, bodies)) {
      log_error("Error in macro processing for operation %d\n", number);
      return -1;
    }
    label = "result of macro assembly " + std::to_string(operand);
    return 0;
  }
  if (cls == KERNEL_CLASS_SURFACE && which == 1) {
    bodies.assign(1, operand);
    label = "surface tag " + std::to_string(operand);
    return 0;
  }
  if (ifail != 0) log_error("Error %d in processing of operand %d for operation %d\n", ifail, which, number);
  else log_error("Error in processing of operand %d for operation %d\n", which, number);
  return -1;
}

}  // namespace

bool makes_operands(int code) { return code < 7 || (code >= 11 && code <= 14) || code == 28; }

namespace {

const char* null_operation_name(int code) {
  switch (code) {
    case 0: case 11: return "FILLET";
    case 12: return "DRAFT";
    case 13: return "CHAMFER";
    case 14: return "SHELL";
    case 28: return "THICK";
    default: return nullptr;
  }
}

void log_boolean_failure(int code) {
  if (code == 1) log_error("Error - solid processing - union failure\n");
  else if (code == 2) log_error("Error - solid processing - intersect failure\n");
  else if (code == 3) log_error("Error - solid processing - subtract failure\n");
  else log_error("Error - solid processing - split failure\n");
}

void log_success(const char* name, const Ps_bodies& bodies) {
  if (bodies.size() > 1) log_write("%s operation successful - %d bodies\n", name, static_cast<int>(bodies.size()));
  else log_write("%s operation successful\n", name);
}

// The end of a feature operation on its operand's bodies: the result kept,
// and the feature named as not applied when it was made on none of them.
int end_feature_operation(Csg_operation_result& out, Ps_bodies bodies, bool made, const char* name,
                          int primitive) {
  out.bodies = std::move(bodies);
  out.done = true;
  if (!made) {
    log_error("Error - %s gco id %d not applied to the solid\n", name, primitive);
    run_error_flag = 1;
    return -1;
  }
  log_success(name, out.bodies);
  log_time_stamp();
  return 0;
}

}  // namespace

int apply_csg_operation(int index, const int row[3], GCO_block_struct* block, int split_id,
                        std::vector<Csg_operation_result>& results) {
  Csg_operation_result& out = results[static_cast<std::size_t>(index)];
  out = Csg_operation_result{};
  const int number = index + 1;
  if (!makes_operands(row[0])) {
    // Its operands are still gco ids, never to be taken for kernel tags.
    log_error("Error - solid processing - unsupported operation %d\n", row[0]);
    return -1;
  }
  if (row[1] == PS_FAILED_OPERAND || row[2] == PS_FAILED_OPERAND) {
    log_error("Error in history processing for operation %d\n", number);
    return -1;
  }
  Ps_bodies a, b;
  std::string la, lb;
  if (resolve_operand(1, index, row[1], results, a, la) != 0) return -1;
  if (resolve_operand(2, index, row[2], results, b, lb) != 0) return -1;
  log_time_stamp();
  const int code = row[0];
  const std::string ca = count_text(a.size()), cb = count_text(b.size());
  const bool many = a.size() + b.size() > 2;
  int r = 0;
  if (code == 0 && index == 0 && a.size() == 1 && b.empty() && a[0] > 0) {
    out.bodies = a;
  } else if (const char* name = null_operation_name(code)) {
    log_write("Oper %d : %s %s \n", number, name, la.c_str());
    log_warning("***WARNING*** %s is a NULL operation i.e. it does NOTHING to the model \n", name);
    run_error_flag = 1;
    out.bodies = a;
    log_success(name, out.bodies);
  } else if (code == 1) {
    log_write("Oper %d : UNION %s with %s\n", number, la.c_str(), lb.c_str());
    if (many) log_write("    union %s with %s\n", ca.c_str(), cb.c_str());
    r = union_body_lists(a, b, out.bodies);
    if (r == 0) log_success("Union", out.bodies);
  } else if (code == 2) {
    log_write("Oper %d : INTERSECT %s with %s\n", number, la.c_str(), lb.c_str());
    if (many) log_write("    intersect %s with %s\n", ca.c_str(), cb.c_str());
    r = intersect_body_lists(a, b, out.bodies);
    if (r == 0) log_success("Intersect", out.bodies);
  } else if (code == 3) {
    log_write("Oper %d : SUBTRACT %s from %s\n", number, lb.c_str(), la.c_str());
    if (many) log_write("    subtract %s from %s\n", cb.c_str(), ca.c_str());
    r = subtract_body_lists(a, b, out.bodies);
    if (r == 0) log_success("Subtract", out.bodies);
  } else if (code == 4 || code == 5) {
    log_write("Oper %d : SPLIT %s using %s\n", number, lb.c_str(), la.c_str());
    if (b.size() > 1) log_write("  split %s\n", cb.c_str());
    if (a.empty()) {
      r = -1;
    } else if (split_id >= 0) {
      r = split_body_list_by_surface(code, a[0], block, split_id, b, out.bodies);
    } else {
      r = split_body_list_by_plane(code, a[0], b, out.bodies);
    }
    if (r == 0) log_success("Split", out.bodies);
  } else if (code == 6) {
    log_error("Error - solid processing - unsupported assemble operation\n");
    return -1;
  } else {
    log_error("Error - solid processing - unsupported operation %d\n", code);
    return -1;
  }
  if (r != 0) {
    // A failed boolean leaves its operands as they were.
    out.bodies = a;
    if (code == 4 || code == 5) out.bodies = b;
    else out.bodies.insert(out.bodies.end(), b.begin(), b.end());
    log_boolean_failure(code);
    run_error_flag = 1;
    out.done = true;
    return -1;
  }
  out.done = true;
  log_time_stamp();
  return 0;
}

namespace {

// A placement w -> w . m + k of points as row vectors (model units).
struct Placement {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double k[3] = {0, 0, 0};
};

void multiply3(const double a[9], const double b[9], double out[9]) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  std::copy(r, r + 9, out);
}

void apply3(const double v[3], const double m[9], double out[3]) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = v[0] * m[j] + v[1] * m[3 + j] + v[2] * m[6 + j];
  std::copy(r, r + 3, out);
}

double length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The placement followed by `then`.
Placement compose(const Placement& first, const Placement& then) {
  Placement r;
  multiply3(first.m, then.m, r.m);
  apply3(first.k, then.m, r.k);
  for (int i = 0; i < 3; ++i) r.k[i] += then.k[i];
  return r;
}

// A kernel transform of the placement (translation in kernel units); 0 on
// a failure.
int kernel_transform(const Placement& p) {
  double matrix[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[4 * i + j] = p.m[3 * j + i];
    matrix[4 * i + 3] = p.k[i] / run_settings.scale;
  }
  int transform = 0, ifail = 0;
  CRETFM(matrix, &transform, &ifail);
  return ifail == 0 ? transform : 0;
}

// Copies of the bodies placed by the placement: false (copies made so far
// deleted) on a kernel failure.
bool placed_copies(const Ps_bodies& bodies, const Placement& p, Ps_bodies& copies) {
  const int transform = kernel_transform(p);
  if (transform == 0) return false;
  bool ok = true;
  for (int body : bodies) {
    int copy = 0, ifail = 0;
    COPYEN(&body, &copy, &ifail);
    if (ifail == 0) APPTRA(&copy, &transform, &ifail);
    if (ifail != 0) {
      delete_tag(copy);
      ok = false;
      break;
    }
    copies.push_back(copy);
  }
  delete_tag(transform);
  return ok;
}

// The placements a transform primitive asks for besides the bodies
// themselves (rotations and translations: one per further instance, each
// the transform once more about the primitive's coordinate system;
// mirrors: the mirror image), and whether the bodies are replaced (a
// scale) rather than kept.  False for an unusable record.
bool transform_placements(const PTRANSF& t, std::vector<Placement>& placements, bool* replace) {
  placements.clear();
  *replace = false;
  double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, o[3] = {0, 0, 0};
  if (const FEATURE_INFO* f = t.finfo) {
    const double lx = length3(f->x_dir), ly = length3(f->y_dir);
    if (lx > 0 && ly > 0) {
      for (int i = 0; i < 3; ++i) {
        a[i] = f->x_dir[i] / lx;
        a[3 + i] = f->y_dir[i] / ly;
      }
      a[6] = a[1] * a[5] - a[2] * a[4];
      a[7] = a[2] * a[3] - a[0] * a[5];
      a[8] = a[0] * a[4] - a[1] * a[3];
      std::copy(f->location, f->location + 3, o);
      if (t.count < 0)
        for (int i = 6; i < 9; ++i) a[i] = -a[i];
    }
  }
  double at[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) at[3 * i + j] = a[3 * j + i];
  const double* point = t.matrix;
  switch (t.transform_type) {
    case 1: case 2: {
      // The step about the system: w -> w . at r a + (tr - o at r) a + o.
      Placement step;
      const double* r = t.matrix;
      multiply3(at, r, step.m);
      multiply3(step.m, a, step.m);
      double k[3];
      apply3(o, at, k);
      apply3(k, r, k);
      for (int i = 0; i < 3; ++i) k[i] = t.matrix[9 + i] - k[i];
      apply3(k, a, step.k);
      for (int i = 0; i < 3; ++i) step.k[i] += o[i];
      Placement p;
      for (int i = 0; i < std::abs(t.count); ++i) {
        p = compose(p, step);
        placements.push_back(p);
      }
      return !placements.empty();
    }
    case 3: {
      const double factor = t.scale, d = 1 - factor;
      if (!(factor > 0)) return false;
      double fixed[3];
      apply3(t.matrix + 9, a, fixed);
      for (int i = 0; i < 3; ++i) fixed[i] = (std::fabs(d) > 1e-12 ? fixed[i] / d : 0) + o[i];
      Placement p;
      for (int i = 0; i < 9; ++i) p.m[i] *= factor;
      for (int i = 0; i < 3; ++i) p.k[i] = fixed[i] * d;
      placements.push_back(p);
      *replace = true;
      return true;
    }
    case 4: {
      const double* u = t.matrix + 3;
      const double* v = t.matrix + 6;
      double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double l = length3(n);
      if (l <= 0) return false;
      for (double& c : n) c /= l;
      const double along = point[0] * n[0] + point[1] * n[1] + point[2] * n[2];
      Placement p;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) p.m[3 * i + j] -= 2 * n[i] * n[j];
        p.k[i] = 2 * along * n[i];
      }
      placements.push_back(p);
      return true;
    }
    default:
      return false;
  }
}

// Operation code 30: the bodies of operand 1 with the copies that the
// transform primitive of gco id `primitive` places (or, for a scale, the
// scaled copies alone), united where they meet.  0 or -1.
int apply_transform_operation(int index, int operand, int primitive, GCO_block_struct* block,
                              std::vector<Csg_operation_result>& results) {
  Csg_operation_result& out = results[static_cast<std::size_t>(index)];
  out = Csg_operation_result{};
  const int number = index + 1;
  const HEntity_definition* slot =
      primitive > 0 && primitive < block->num_ents ? &block->gco_data[primitive] : nullptr;
  const auto* psol = slot && slot->header && slot->header->entity_type == GCO_PRIMSOL
                         ? static_cast<const PRIMSOL*>(slot->entity)
                         : nullptr;
  const auto* t = psol && psol->prim_type == PSOL_TRANSFORM ? static_cast<const PTRANSF*>(psol->primitive) : nullptr;
  std::vector<Placement> placements;
  bool replace = false;
  if (!t || !transform_placements(*t, placements, &replace)) {
    log_error("Error in transform primitive for operation %d\n", number);
    return -1;
  }
  Ps_bodies a;
  std::string label;
  if (operand == PS_FAILED_OPERAND || resolve_operand(1, index, operand, results, a, label) != 0 || a.empty()) {
    log_error("Error in processing of operand 1 for operation %d\n", number);
    return -1;
  }
  log_time_stamp();
  log_write("Oper %d : TRANSFORM %s using gco id %d\n", number, label.c_str(), primitive);
  Ps_bodies all = replace ? Ps_bodies{} : a;
  for (const Placement& p : placements) {
    if (!placed_copies(a, p, all)) {
      log_error("Error in transformed copy for operation %d\n", number);
      for (std::size_t k = replace ? 0 : a.size(); k < all.size(); ++k) delete_tag(all[k]);
      out.bodies = a;
      out.done = true;
      run_error_flag = 1;
      return -1;
    }
  }
  if (replace)
    for (int body : a) delete_tag(body);
  if (all.size() > 1) {
    const Ps_bodies tools(all.begin() + 1, all.end());
    Ps_bodies united;
    if (union_bodies_with_retry(all[0], tools, united) == 0) all = united;
  }
  out.bodies = all;
  out.done = true;
  log_success("Transform", out.bodies);
  log_time_stamp();
  return 0;
}

// The kernel edge of the body whose ends are the GCO edge's vertices
// (model units), or 0; *reversed tells whether it runs from the GCO edge's
// end to its start.
int kernel_edge_of(GCO_block_struct* block, int body, int gco_edge, bool* reversed = nullptr) {
  if (gco_edge <= 0 || gco_edge >= block->num_ents || !block->gco_data[gco_edge].header ||
      block->gco_data[gco_edge].header->entity_type != GCO_EDGE || !block->gco_data[gco_edge].entity)
    return 0;
  const auto* e = static_cast<const EDGE*>(block->gco_data[gco_edge].entity);
  double ends[2][3];
  for (int k = 0; k < 2; ++k) {
    const int v = e->vertid[k];
    if (v <= 0 || v >= block->num_ents || !block->gco_data[v].entity ||
        block->gco_data[v].header->entity_type != GCO_VERTEX)
      return 0;
    const auto* vertex = static_cast<const VERTEX*>(block->gco_data[v].entity);
    for (int i = 0; i < 3; ++i) ends[k][i] = vertex->org[i] / run_settings.scale;
  }
  auto same = [](const double a[3], const double b[3]) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-7;
  };
  const int edge_class = KERNEL_CLASS_EDGE, vertex_class = KERNEL_CLASS_VERTEX, one = 1;
  int edges = 0, n_edges = 0, ifail = 0;
  IDCOEN(&body, &edge_class, &edges, &n_edges, &ifail);
  if (ifail != 0) return 0;
  int found = 0;
  for (int i = 1; i <= n_edges && found == 0; ++i) {
    int edge = 0, vertices = 0, n_vertices = 0;
    GTTGLI(&edges, &i, &one, &edge, &ifail);
    IDCOEN(&edge, &vertex_class, &vertices, &n_vertices, &ifail);
    if (ifail != 0) continue;
    double p[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (int k = 1; k <= n_vertices && k <= 2; ++k) {
      int vertex = 0, point = 0;
      GTTGLI(&vertices, &k, &one, &vertex, &ifail);
      IDPOFV(&vertex, &point, &ifail);
      OUTPOI(&point, p[k - 1], &ifail);
    }
    delete_tag(vertices);
    if (n_vertices == 2 && ((same(p[0], ends[0]) && same(p[1], ends[1])) || (same(p[0], ends[1]) && same(p[1], ends[0])))) {
      found = edge;
      if (reversed) *reversed = !same(p[0], ends[0]);
    }
  }
  delete_tag(edges);
  return found;
}

// The GCO edges of a feature's information block, as kernel edges of the
// body: false when one has none.
bool feature_kernel_edges(GCO_block_struct* block, int body, const FEATURE_INFO* f, std::vector<int>& out) {
  out.clear();
  if (!f) return false;
  for (int k = 0; k < f->nedges; ++k) out.push_back(kernel_edge_of(block, body, f->edge_ids ? f->edge_ids[k] : 0));
  for (int k = 0; k < f->nextra1; ++k) out.push_back(kernel_edge_of(block, body, f->extra1 ? f->extra1[k] : 0));
  for (int e : out)
    if (e == 0) return false;
  return !out.empty();
}

// For a chamfer of two offsets: the distance from the GCO edge's line at
// which the chamfered body meets the first face of the edge (the face its
// first offset is measured on: the face whose loop runs along the edge),
// in model units; -1 when it cannot be told
// (that face not on a plane, no such vertex).
double first_face_offset(GCO_block_struct* block, int body, int gco_edge) {
  auto entity = [&](int id, int type) -> const void* {
    return id > 0 && id < block->num_ents && block->gco_data[id].header &&
                   block->gco_data[id].header->entity_type == type
               ? block->gco_data[id].entity
               : nullptr;
  };
  const auto* e = static_cast<const EDGE*>(entity(gco_edge, GCO_EDGE));
  if (!e || e->nface < 1) return -1;
  // The first face: the one whose loop runs along the edge.
  const FACE* face = nullptr;
  for (int k = 0; k < e->nface && k < 2 && !face; ++k) {
    const auto* f = static_cast<const FACE*>(entity(e->faceid[k], GCO_FACE));
    int uses = 0;
    for (int d = 0; f && f->nedges && d < f->ndom; ++d) uses += f->nedges[d];
    for (int u = 0; f && f->edgeptr && f->direction && u < uses; ++u)
      if (f->edgeptr[u] == gco_edge && f->direction[u] > 0) face = f;
  }
  if (!face) face = static_cast<const FACE*>(entity(e->faceid[0], GCO_FACE));
  const auto* plane = face ? static_cast<const PLANE*>(entity(face->surfid, GCO_PLANE)) : nullptr;
  const auto* v0 = static_cast<const VERTEX*>(entity(e->vertid[0], GCO_VERTEX));
  const auto* v1 = static_cast<const VERTEX*>(entity(e->vertid[1], GCO_VERTEX));
  if (!plane || !v0 || !v1) return -1;
  const double n_length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
  double axis[3] = {v1->org[0] - v0->org[0], v1->org[1] - v0->org[1], v1->org[2] - v0->org[2]};
  const double axis_length = length3(axis);
  if (!(n_length > 0) || !(axis_length > 0)) return -1;
  for (double& c : axis) c /= axis_length;
  const int vertex_class = KERNEL_CLASS_VERTEX, one = 1;
  int vertices = 0, count = 0, ifail = 0;
  IDCOEN(&body, &vertex_class, &vertices, &count, &ifail);
  if (ifail != 0) return -1;
  double best = -1;
  for (int i = 1; i <= count; ++i) {
    int vertex = 0, point = 0;
    double p[3] = {0, 0, 0};
    GTTGLI(&vertices, &i, &one, &vertex, &ifail);
    IDPOFV(&vertex, &point, &ifail);
    OUTPOI(&point, p, &ifail);
    if (ifail != 0) continue;
    for (double& c : p) c *= run_settings.scale;
    if (std::fabs(plane->a * p[0] + plane->b * p[1] + plane->c * p[2] + plane->d) / n_length > 1e-6) continue;
    const double r[3] = {p[0] - v0->org[0], p[1] - v0->org[1], p[2] - v0->org[2]};
    const double along = r[0] * axis[0] + r[1] * axis[1] + r[2] * axis[2];
    const double off[3] = {r[0] - along * axis[0], r[1] - along * axis[1], r[2] - along * axis[2]};
    const double d = length3(off);
    // The vertices of the chamfer's boundary lie beside the edge's ends.
    if (along < -1e-6 * axis_length || along > axis_length * (1 + 1e-6) || d < 1e-9) continue;
    if (best < 0 || d < best) best = d;
  }
  delete_tag(vertices);
  return best;
}

// The kernel face of the body lying on the plane of the GCO face (every
// vertex of it on the plane, model units), or 0 when the face is not on a
// plane or no face of the body is.
int kernel_face_of(GCO_block_struct* block, int body, int gco_face) {
  auto entity = [&](int id, int type) -> const void* {
    return id > 0 && id < block->num_ents && block->gco_data[id].header &&
                   block->gco_data[id].header->entity_type == type
               ? block->gco_data[id].entity
               : nullptr;
  };
  const auto* face = static_cast<const FACE*>(entity(gco_face, GCO_FACE));
  const auto* plane = face ? static_cast<const PLANE*>(entity(face->surfid, GCO_PLANE)) : nullptr;
  if (!plane) return 0;
  const double n_length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
  if (!(n_length > 0)) return 0;
  const int face_class = KERNEL_CLASS_FACE, vertex_class = KERNEL_CLASS_VERTEX, one = 1;
  int faces = 0, n_faces = 0, ifail = 0;
  IDCOEN(&body, &face_class, &faces, &n_faces, &ifail);
  if (ifail != 0) return 0;
  int found = 0;
  for (int i = 1; i <= n_faces && found == 0; ++i) {
    int kernel_face = 0, vertices = 0, count = 0;
    GTTGLI(&faces, &i, &one, &kernel_face, &ifail);
    IDCOEN(&kernel_face, &vertex_class, &vertices, &count, &ifail);
    if (ifail != 0) continue;
    bool on = count >= 3;
    for (int k = 1; k <= count && on; ++k) {
      int vertex = 0, point = 0;
      double p[3] = {0, 0, 0};
      GTTGLI(&vertices, &k, &one, &vertex, &ifail);
      IDPOFV(&vertex, &point, &ifail);
      OUTPOI(&point, p, &ifail);
      for (double& c : p) c *= run_settings.scale;
      on = ifail == 0 && std::fabs(plane->a * p[0] + plane->b * p[1] + plane->c * p[2] + plane->d) / n_length <= 1e-6;
    }
    delete_tag(vertices);
    if (on) found = kernel_face;
  }
  delete_tag(faces);
  return found;
}

// The GCO faces of a feature's information block as kernel faces of the
// body: false when one has none.
bool feature_kernel_faces(GCO_block_struct* block, int body, const FEATURE_INFO* f, std::vector<int>& out) {
  out.clear();
  if (!f) return false;
  for (int k = 0; k < f->nfaces; ++k) out.push_back(kernel_face_of(block, body, f->face_ids ? f->face_ids[k] : 0));
  for (int e : out)
    if (e == 0) return false;
  return !out.empty();
}

// A variable fillet whose radius runs along its edges: the n-th GCO edge
// of its feature information (the extra edges after them) takes the law
// of its n-th fillet edge (the last one's beyond them), the points'
// positions (0 at the GCO edge's start, 1 at its end) turned where the
// kernel edge runs the other way, rounded by the kernel in one step on each
// body holding all its edges.  0, or -1 after the message (the bodies pass
// on as they were).
int apply_running_blend(const Ps_bodies& bodies, const PVFLL& v, GCO_block_struct* block, const char* name,
                        int primitive, Csg_operation_result& out) {
  const FEATURE_INFO* f = v.finfo;
  std::vector<int> gco_edges;
  for (int e = 0; f && e < f->nedges; ++e) gco_edges.push_back(f->edge_ids ? f->edge_ids[e] : 0);
  for (int e = 0; f && e < f->nextra1; ++e) gco_edges.push_back(f->extra1 ? f->extra1[e] : 0);
  bool made = false;
  for (int body : bodies) {
    std::vector<int> edges, n_points;
    std::vector<double> parameters, radii;
    for (std::size_t n = 0; n < gco_edges.size(); ++n) {
      bool reversed = false;
      const int edge = kernel_edge_of(block, body, gco_edges[n], &reversed);
      const FILLET_EDGE* fe = v.edges[std::min<std::size_t>(n, static_cast<std::size_t>(v.nedges - 1))];
      if (edge == 0 || !fe || !fe->points || fe->npoints < 1) {
        edges.clear();
        break;
      }
      edges.push_back(edge);
      n_points.push_back(fe->npoints);
      for (int i = 0; i < fe->npoints; ++i) {
        const FILLET_POINT* q = fe->points[reversed ? fe->npoints - 1 - i : i];
        if (!q) {
          edges.clear();
          break;
        }
        parameters.push_back(fe->npoints == 1 ? 0 : reversed ? 1 - q->parameter : q->parameter);
        radii.push_back(q->radius / run_settings.scale);
      }
      if (edges.empty()) break;
    }
    if (edges.empty()) continue;
    const int list = new_tag_list(edges);
    int ifail = 0;
    BLENDV(&body, &list, n_points.data(), parameters.data(), radii.data(), &ifail);
    delete_tag(list);
    if (ifail != 0) {
      log_error("Error %d in %s gco id %d\n", ifail, name, primitive);
      made = false;
      break;
    }
    made = true;
  }
  return end_feature_operation(out, bodies, made, name, primitive);
}

// Whether the operation is a blend the kernel makes: a fillet (operation
// 11 with a constant or variable fillet primitive) or a chamfer (13 with a
// chamfer of one or two offsets).
const PRIMSOL* blend_primitive(GCO_block_struct* block, int code, int operand) {
  if (code < 11 || code > 14 || operand <= 0 || operand >= block->num_ents) return nullptr;
  const HEntity_definition& slot = block->gco_data[operand];
  if (!slot.header || slot.header->entity_type != GCO_PRIMSOL || !slot.entity) return nullptr;
  const auto* p = static_cast<const PRIMSOL*>(slot.entity);
  if (!p->primitive) return nullptr;
  if (code == 11 && (p->prim_type == PSOL_FILLET || p->prim_type == PSOL_VARIABLE_FILLET)) return p;
  if (code == 13 && p->prim_type == PSOL_CHAMFER) {
    const int type = static_cast<const PCHMF*>(p->primitive)->chamfer_type;
    if (type == 1 || type == 2) return p;
  }
  if (code == 12 && p->prim_type == PSOL_DRAFT) return p;
  if (code == 14 && p->prim_type == PSOL_SHELL && static_cast<const PSHLL*>(p->primitive)->nthick == 0) return p;
  return nullptr;
}

// One blend on each body of operand 1 that holds its edges; the bodies
// pass on blended.  0, or -1 after naming the primitive (the bodies pass
// on as they were).
int apply_blend_operation(int index, int operand, int primitive, GCO_block_struct* block,
                          std::vector<Csg_operation_result>& results) {
  Csg_operation_result& out = results[static_cast<std::size_t>(index)];
  out = Csg_operation_result{};
  const int number = index + 1;
  Ps_bodies a;
  std::string label;
  if (operand == PS_FAILED_OPERAND || resolve_operand(1, index, operand, results, a, label) != 0 || a.empty()) {
    log_error("Error in processing of operand 1 for operation %d\n", number);
    return -1;
  }
  const auto* p = static_cast<const PRIMSOL*>(block->gco_data[primitive].entity);
  const char* name = p->prim_type == PSOL_CHAMFER ? "CHAMFER"
                     : p->prim_type == PSOL_DRAFT ? "DRAFT"
                     : p->prim_type == PSOL_SHELL ? "SHELL"
                                                  : "FILLET";
  log_time_stamp();
  log_write("Oper %d : %s %s using gco id %d\n", number, name, label.c_str(), primitive);
  const double k = run_settings.scale;
  if (p->prim_type == PSOL_DRAFT || p->prim_type == PSOL_SHELL) {
    // Faces tapered about the neutral plane through the feature's location
    // square to its first direction (the pull), or taken away to hollow
    // the solid with walls of the thickness inside it.
    const FEATURE_INFO* f = p->prim_type == PSOL_DRAFT ? static_cast<const PDRFT*>(p->primitive)->finfo
                                                        : static_cast<const PSHLL*>(p->primitive)->finfo;
    bool made = false;
    for (int body : a) {
      std::vector<int> faces;
      if (!f || !feature_kernel_faces(block, body, f, faces)) continue;
      const int list = new_tag_list(faces);
      int ifail = 0;
      if (p->prim_type == PSOL_DRAFT) {
        const double point[3] = {f->location[0] / k, f->location[1] / k, f->location[2] / k};
        const double angle = static_cast<const PDRFT*>(p->primitive)->angle * std::numbers::pi / 180;
        TAPFAS(&body, &list, point, f->x_dir, &angle, &ifail);
      } else {
        const double thickness = std::fabs(static_cast<const PSHLL*>(p->primitive)->thickness1) / k;
        HOLLBY(&body, &list, &thickness, &ifail);
      }
      delete_tag(list);
      if (ifail != 0) {
        log_error("Error %d in %s gco id %d\n", ifail, name, primitive);
        made = false;
        break;
      }
      made = true;
    }
    return end_feature_operation(out, std::move(a), made, name, primitive);
  }
  int kind = 1;
  double values[2] = {0, 0};
  const FEATURE_INFO* finfo = nullptr;
  if (p->prim_type == PSOL_FILLET) {
    const auto* f = static_cast<const PFILL*>(p->primitive);
    finfo = f->finfo;
    values[0] = f->radius / k;
  } else if (p->prim_type == PSOL_CHAMFER) {
    const auto* c = static_cast<const PCHMF*>(p->primitive);
    finfo = c->finfo;
    kind = 2;
    values[0] = c->offset1 / k;
    values[1] = (c->chamfer_type == 1 ? c->offset1 : c->offset2) / k;
  } else {
    // A variable fillet of one radius along its edges.
    const auto* v = static_cast<const PVFLL*>(p->primitive);
    finfo = v->finfo;
    bool constant = v->nedges > 0 && v->edges;
    double radius = -1;
    for (int e = 0; constant && e < v->nedges; ++e) {
      const FILLET_EDGE* fe = v->edges[e];
      for (int q = 0; fe && fe->points && q < fe->npoints; ++q) {
        const double r = fe->points[q]->radius;
        if (radius < 0) radius = r;
        constant = constant && std::fabs(r - radius) <= 1e-9 * std::max(1.0, radius);
      }
    }
    if (!constant) return apply_running_blend(a, *v, block, name, primitive, out);
    if (radius <= 0) {
      log_error("Error - %s of no radius gco id %d not made\n", name, primitive);
      out.bodies = a;
      out.done = true;
      run_error_flag = 1;
      return -1;
    }
    values[0] = radius / k;
  }
  Ps_bodies blended = a;
  bool made = false;
  for (int body : blended) {
    std::vector<int> edges;
    if (!feature_kernel_edges(block, body, finfo, edges)) continue;
    const int list = new_tag_list(edges);
    int n_faces = 0, ifail = 0;
    const bool two_offsets = kind == 2 && std::fabs(values[0] - values[1]) > 1e-9 * values[0];
    int mark = 0;
    if (two_offsets) ROLSMK(&mark);
    BLENDS(&body, &list, &kind, values, &n_faces, &ifail);
    if (ifail == 0 && two_offsets && mark == 0) {
      // The first offset belongs on the edge's first face: tried the other
      // way round when the kernel put it on the second.
      const double d = first_face_offset(block, body, finfo->nedges > 0 ? finfo->edge_ids[0] : 0) / k;
      if (d > 0 && std::fabs(d - values[1]) < std::fabs(d - values[0])) {
        int rolled = 0;
        ROLBLM(&rolled);
        std::swap(values[0], values[1]);
        if (rolled == 0) BLENDS(&body, &list, &kind, values, &n_faces, &ifail);
        std::swap(values[0], values[1]);
      }
    }
    delete_tag(list);
    if (ifail != 0) {
      log_error("Error %d in %s gco id %d\n", ifail, name, primitive);
      break;
    }
    made = true;
  }
  return end_feature_operation(out, std::move(blended), made, name, primitive);
}

// The placements of a pattern primitive's further instances (the first
// is the feature itself): a circular pattern turns by its angle (degrees)
// about the axis through the feature information's location along its
// first direction, count - 1 times; a rectangular one steps by its offsets
// along the first and second directions over its x and y counts.
bool pattern_placements(const PINST& pattern, std::vector<Placement>& placements) {
  placements.clear();
  const FEATURE_INFO* f = pattern.finfo;
  if (!f) return false;
  double x[3] = {f->x_dir[0], f->x_dir[1], f->x_dir[2]}, y[3] = {f->y_dir[0], f->y_dir[1], f->y_dir[2]};
  const double lx = length3(x), ly = length3(y);
  if (!(lx > 0)) return false;
  for (double& c : x) c /= lx;
  if (pattern.inst_type == 2) {
    for (int n = 1; n < pattern.count; ++n) {
      const double t = n * pattern.angle * std::numbers::pi / 180, c = std::cos(t), sn = std::sin(t);
      // Rodrigues' rotation about the unit axis x, as a row-vector placement
      // (the transpose), about the location.
      double r[9];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = (i == j ? c : 0) + (1 - c) * x[i] * x[j];
      r[1] -= sn * x[2];
      r[2] += sn * x[1];
      r[3] += sn * x[2];
      r[5] -= sn * x[0];
      r[6] -= sn * x[1];
      r[7] += sn * x[0];
      Placement p;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.m[3 * i + j] = r[3 * j + i];
      double moved[3];
      apply3(f->location, p.m, moved);
      for (int i = 0; i < 3; ++i) p.k[i] = f->location[i] - moved[i];
      placements.push_back(p);
    }
    return true;
  }
  if (pattern.inst_type == 1) {
    if (ly > 0)
      for (double& c : y) c /= ly;
    const int nx = std::max(pattern.x_count, 1), ny = std::max(pattern.y_count, 1);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if (i == 0 && j == 0) continue;
        Placement p;
        for (int k = 0; k < 3; ++k) p.k[k] = i * pattern.x_offset * x[k] + j * pattern.y_offset * y[k];
        placements.push_back(p);
      }
    return true;
  }
  return false;
}

// Operation 107: the feature of operand 1 (a primitive an earlier
// operation united with, intersected with or subtracted from the solid)
// made again at each further place of the pattern primitive of operand 2,
// and each copy united, intersected or subtracted as that operation did,
// from the previous operation's bodies (intersected with one copy after
// the other: every copy bounds the solid).  0 or -1.
int apply_instance_operation(int index, const CSGSOL& csg, GCO_block_struct* block,
                             std::vector<Csg_operation_result>& results) {
  Csg_operation_result& out = results[static_cast<std::size_t>(index)];
  out = Csg_operation_result{};
  const int number = index + 1;
  const int feature = csg.oper[index][1], pattern_id = csg.oper[index][2];
  int code = 0;
  for (int j = index - 1; j >= 0 && code == 0; --j)
    if (csg.oper[j][0] >= 1 && csg.oper[j][0] <= 3 && csg.oper[j][2] == feature) code = csg.oper[j][0];
  const HEntity_definition* slot =
      pattern_id > 0 && pattern_id < block->num_ents ? &block->gco_data[pattern_id] : nullptr;
  const auto* psol = slot && slot->header && slot->header->entity_type == GCO_PRIMSOL
                         ? static_cast<const PRIMSOL*>(slot->entity)
                         : nullptr;
  const auto* pattern = psol && psol->prim_type == PSOL_INSTANCE ? static_cast<const PINST*>(psol->primitive) : nullptr;
  std::vector<Placement> placements;
  if (index < 1 || !results[static_cast<std::size_t>(index - 1)].done || code == 0 || !pattern ||
      !pattern_placements(*pattern, placements)) {
    log_error("Error - solid processing - unsupported instance operation %d\n", number);
    return -1;
  }
  const Ps_bodies before = results[static_cast<std::size_t>(index - 1)].bodies;
  log_time_stamp();
  log_write("Oper %d : INSTANCE gco id %d using gco id %d - %d more\n", number, feature, pattern_id,
            static_cast<int>(placements.size()));
  Ps_bodies copies;
  for (const Placement& p : placements) {
    int body = 0;
    if (create_primitive_body(block, feature, &body) != 0 || body <= 0 || !placed_copies({body}, p, copies)) {
      delete_tag(body);
      for (int c : copies) delete_tag(c);
      log_error("Error in instance of gco id %d for operation %d\n", feature, number);
      out.bodies = before;
      out.done = true;
      run_error_flag = 1;
      return -1;
    }
    delete_tag(body);
  }
  int r = 0;
  if (code == 2) {
    out.bodies = before;
    for (std::size_t k = 0; k < copies.size(); ++k) {
      if (r != 0) {
        delete_tag(copies[k]);
        continue;
      }
      Ps_bodies next;
      r = intersect_body_lists(out.bodies, {copies[k]}, next);
      out.bodies = std::move(next);
    }
  } else {
    r = code == 3 ? subtract_body_lists(before, copies, out.bodies) : union_body_lists(before, copies, out.bodies);
  }
  out.done = true;
  if (r != 0) {
    out.bodies = before;
    log_error("Error - solid processing - instance failure\n");
    run_error_flag = 1;
    return -1;
  }
  log_success("Instance", out.bodies);
  log_time_stamp();
  return 0;
}

// The kernel entity of one operand; 0 with the tag, PS_FAILED_OPERAND for
// a surface or face operand that failed (its operation then fails), or -1
// when the solid fails at once.  Free geometry the operand made is kept
// in `made`.
int make_operand(GCO_block_struct* block, int code, int operand, int* tag, int* split_id, std::vector<int>& made) {
  HEntity_definition& slot = block->gco_data[operand];
  const int type = slot.header ? slot.header->entity_type : 0;
  int body = 0;
  if (type == GCO_PSURFACE) {
    *split_id = operand;
    if (create_ps_sheet_patches(block, operand, &body) != 0 || body <= 0) {
      log_error("Error in surface primitive creation\n");
      log_error("gco id %d %d - primitive write failure\n", operand, slot.he_id);
      run_error_flag = 1;
      *tag = PS_FAILED_OPERAND;
      return 0;
    }
    log_write("gco id %d origid %d PS tag  %d     split surface\n", operand, slot.he_id, body);
    *tag = body;
    return 0;
  }
  if (type == GCO_CYLINDER || type == GCO_CONE || type == GCO_SPHERE || type == GCO_TORUS) {
    // An analytic surface: a sheet body of the whole surface, the sides of
    // a split decided on the GCO surface itself.
    *split_id = operand;
    if (analytic_surface_to_ps_body(block, operand, &body) != 0 || body <= 0) {
      log_error("Error in surface primitive creation\n");
      log_error("gco id %d %d - primitive write failure\n", operand, slot.he_id);
      run_error_flag = 1;
      *tag = PS_FAILED_OPERAND;
      return 0;
    }
    log_write("gco id %d origid %d PS tag  %d     split surface\n", operand, slot.he_id, body);
    *tag = body;
    return 0;
  }
  if (type == GCO_OPENSOL) {
    *split_id = operand;
    const char* label = code == 6 ? "assemble face" : code == 4 || code == 5 ? "split face" : "face operand";
    const auto* osol = static_cast<const BREPSOL*>(slot.entity);
    int faces = 0;
    for (int k = 0; osol && osol->nfaces && k < osol->nshells; ++k) faces += osol->nfaces[k];
    if (faces >= 2) {
      log_error("Error in creation of multiple %s\n", label);
    } else if (faces == 1 && create_face_sheet_body(block, osol->faceid[0], &body) == 0 && body > 0) {
      log_write("gco id %d origid %d PS tag  %d     %s\n", operand, slot.he_id, body, label);
      *tag = body;
      return 0;
    } else {
      log_error("Error in creation of %s\n", label);
    }
    log_error("gco id %d %d - primitive write failure\n", operand, slot.he_id);
    run_error_flag = 1;
    *tag = PS_FAILED_OPERAND;
    return 0;
  }
  if (type == GCO_PLANE) {
    int plane = 0;
    if (plane_to_ps(static_cast<const PLANE*>(slot.entity), &plane) != 0 || plane <= 0) {
      log_error("Error in primitive creation\n");
      log_error("gco id %d orig id %d - split plane write failure\n", operand, slot.he_id);
      run_error_flag = 1;
      return -1;
    }
    made.push_back(plane);
    log_write("gco id %d origid %d PS tag  %d     split plane\n", operand, slot.he_id, plane);
    *tag = plane;
    return 0;
  }
  if (type == GCO_DITTO) {
    if (slot.tg_id < 1) {
      log_error("Error in macro primitive creation\n");
      log_error("gco id %d orig id %d - macro write failure\n", operand, slot.he_id);
      return -1;
    }
    *tag = slot.tg_id;
    return 0;
  }
  if (create_primitive_body(block, operand, &body) != 0 || body <= 0) {
    log_error("Error in primitive creation\n");
    log_error("gco id %d %d - primitive write failure\n", operand, slot.he_id);
    return -1;
  }
  log_write("gco id %d origid %d PS tag  %d     primitive solid\n", operand, slot.he_id, body);
  *tag = body;
  return 0;
}

// ---- placed features: holes, slots, pockets, bosses and pads -------------

// One tool of a placed feature: a cone or cylinder (radii equal) standing on
// `base` along the unit axis, a box from its corner along x, y and the
// axis, or the solid a builder makes; removed from the solid or added to
// it.  Model units.
struct Feature_tool {
  std::function<int(int* body, const char** why)> build;
  bool box = false;
  double base[3] = {0, 0, 0};
  double axis[3] = {0, 0, 1};
  double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double first_radius = 0, second_radius = 0;
  double lengths[3] = {0, 0, 0};  // a box's along x, y and the axis; [2] a cone's height
};

// The frame of a placed feature (Feature_frame): false when N or X is no
// direction or they are not square to each other.
// A round feature (a hole, a boss, a cylindrical pocket) has no use for its
// X direction: one without takes a unit vector square to N.
bool feature_frame(const FEATURE_INFO* f, Feature_frame& frame, bool round = false) {
  if (!f) return false;
  const double ln = length3(f->x_dir);
  double lx = length3(f->y_dir);
  double x[3] = {f->y_dir[0], f->y_dir[1], f->y_dir[2]};
  if (round && lx == 0 && ln > 1e-12 && std::isfinite(ln)) {
    // The axis across the smallest component of N, made square to N.
    const double* n = f->x_dir;
    const int k = std::fabs(n[0]) <= std::fabs(n[1]) && std::fabs(n[0]) <= std::fabs(n[2]) ? 0
                  : std::fabs(n[1]) <= std::fabs(n[2])                                   ? 1
                                                                                         : 2;
    double a[3] = {0, 0, 0};
    a[k] = 1;
    x[0] = a[1] * n[2] - a[2] * n[1];
    x[1] = a[2] * n[0] - a[0] * n[2];
    x[2] = a[0] * n[1] - a[1] * n[0];
    lx = length3(x);
  }
  if (!(ln > 1e-12) || !(lx > 1e-12) || !std::isfinite(ln) || !std::isfinite(lx)) return false;
  for (int k = 0; k < 3; ++k) {
    frame.o[k] = f->location[k];
    frame.n[k] = f->x_dir[k] / ln;
    frame.x[k] = x[k] / lx;
  }
  if (std::fabs(frame.n[0] * frame.x[0] + frame.n[1] * frame.x[1] + frame.n[2] * frame.x[2]) > 1e-9) return false;
  frame.y[0] = frame.n[1] * frame.x[2] - frame.n[2] * frame.x[1];
  frame.y[1] = frame.n[2] * frame.x[0] - frame.n[0] * frame.x[2];
  frame.y[2] = frame.n[0] * frame.x[1] - frame.n[1] * frame.x[0];
  return std::isfinite(frame.o[0] + frame.o[1] + frame.o[2]);
}

// A round tool from `from` to `to` along N below the origin (negative
// values above it), radius r1 at `from` and r2 at `to`.
Feature_tool round_tool(const Feature_frame& f, double from, double to, double r1, double r2) {
  Feature_tool t;
  for (int k = 0; k < 3; ++k) {
    t.base[k] = f.o[k] + from * f.n[k];
    t.axis[k] = f.n[k];
  }
  t.first_radius = r1;
  t.second_radius = r2;
  t.lengths[2] = to - from;
  return t;
}

// A box tool centred on the origin across X (length) and Y (width), from
// `from` to `to` along N.
Feature_tool box_tool(const Feature_frame& f, double length, double width, double from, double to) {
  Feature_tool t;
  t.box = true;
  for (int k = 0; k < 3; ++k) {
    t.base[k] = f.o[k] - length / 2 * f.x[k] - width / 2 * f.y[k] + from * f.n[k];
    t.axis[k] = f.n[k];
    t.x[k] = f.x[k];
    t.y[k] = f.y[k];
  }
  t.lengths[0] = length;
  t.lengths[1] = width;
  t.lengths[2] = to - from;
  return t;
}

// The kernel solid of a tool: 0 on a failure (reported).
int tool_body(const Feature_tool& t) {
  int body = 0;
  if (t.build) {
    const char* why = "";
    if (t.build(&body, &why) == 0 && body > 0) return body;
    log_error("Error in creation of feature tool solid - %s\n", why);
    return 0;
  }
  if (t.box) {
    if (box_body(t.base, t.x, t.y, t.axis, t.lengths, &body) != 0 || body <= 0) return 0;
    return body;
  }
  const double k = run_settings.scale;
  const double base[3] = {t.base[0] / k, t.base[1] / k, t.base[2] / k};
  const double r1 = t.first_radius / k, r2 = t.second_radius / k, h = t.lengths[2] / k;
  int ifail = 0;
  if (t.first_radius == t.second_radius) CRCYSO(base, t.axis, &r1, &h, &body, &ifail);
  else CRCOSO(base, t.axis, &r1, &r2, &h, &body, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creation of feature tool solid\n", ifail);
    return 0;
  }
  return body;
}

// How far the bodies reach along N beyond the origin (model units): the
// farthest corner of their boxes; 0 when no box is known.
double reach_along(const Ps_bodies& bodies, const Feature_frame& f) {
  double reach = 0;
  for (int body : bodies) {
    double box[6];
    int ifail = 0;
    ENBXEN(&body, box, &ifail);
    if (ifail != 0) continue;
    for (int c = 0; c < 8; ++c) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d += ((c >> k & 1 ? box[3 + k] : box[k]) * run_settings.scale - f.o[k]) * f.n[k];
      reach = std::max(reach, d);
    }
  }
  return reach;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The radius at the groove's place of the shaft face it is placed on (the
// first face of its feature information): a cylinder's radius, or a
// cone's at the groove's height along its centre line; false for a face
// on another surface.
bool groove_face_radius(GCO_block_struct* block, const FEATURE_INFO* info, const Feature_frame& f, double* radius) {
  auto slot = [&](int id) -> const HEntity_definition* {
    return id > 0 && id < block->num_ents && block->gco_data[id].header && block->gco_data[id].entity
               ? &block->gco_data[id]
               : nullptr;
  };
  const HEntity_definition* face = info && info->nfaces > 0 && info->face_ids ? slot(info->face_ids[0]) : nullptr;
  if (!face || face->header->entity_type != GCO_FACE) return false;
  const HEntity_definition* surface = slot(static_cast<const FACE*>(face->entity)->surfid);
  if (!surface) return false;
  if (surface->header->entity_type == GCO_CYLINDER) {
    *radius = static_cast<const CYLINDER*>(surface->entity)->radius;
    return *radius > 0;
  }
  if (surface->header->entity_type != GCO_CONE) return false;
  const auto* cone = static_cast<const CONE*>(surface->entity);
  double from[3], along = 0, length = 0;
  for (int k = 0; k < 3; ++k) {
    from[k] = f.o[k] - cone->centre_point[k];
    along += from[k] * cone->centre_vector[k];
    length += from[k] * from[k];
  }
  const double m = 2 * std::sqrt(length) * std::tan(cone->angle);
  *radius = std::fabs(2 * cone->radius + (along < 0 ? -m : m)) / 2;
  return *radius > 0;
}

// The tools of a placed feature primitive and whether they add material;
// an empty list after naming what cannot be made.  Each tool starts a
// little outside the solid (a tenth of its smallest size above the
// placement for a tool that removes, below it for one that adds), so that
// the booleans never meet the placement face edge on.
bool feature_tools(GCO_block_struct* block, const PRIMSOL& psol, const Ps_bodies& targets, int id,
                   std::vector<Feature_tool>& tools, bool* adds, const char** name) {
  tools.clear();
  *adds = false;
  Feature_frame f{};
  auto refuse = [&](const char* why) {
    log_error("Error - %s feature gco id %d not made - %s\n", *name, id, why);
    tools.clear();
    return false;
  };
  auto positive = [](std::initializer_list<double> values) {
    for (double v : values)
      if (!(v > 0) || !std::isfinite(v)) return false;
    return true;
  };
  switch (psol.prim_type) {
    case PSOL_HOLE: *name = "HOLE"; break;
    case PSOL_SLOT: *name = "SLOT"; break;
    case PSOL_GROOVE: *name = "GROOVE"; break;
    case PSOL_POCKET: *name = "POCKET"; break;
    case PSOL_BOSS: *name = "BOSS"; break;
    case PSOL_PAD: *name = "PAD"; break;
    default: *name = "PLACED"; return refuse("not a placed feature primitive");
  }
  // Every feature primitive record opens with its feature information.
  const FEATURE_INFO* info = psol.primitive ? *static_cast<FEATURE_INFO* const*>(psol.primitive) : nullptr;
  const bool round =
      psol.prim_type == PSOL_HOLE || psol.prim_type == PSOL_BOSS || psol.prim_type == PSOL_GROOVE ||
      (psol.prim_type == PSOL_POCKET && psol.primitive && static_cast<const PPOCK*>(psol.primitive)->pocket_type == 2);
  if (!feature_frame(info, f, round)) return refuse("its placement has no usable origin and directions");
  switch (psol.prim_type) {
    case PSOL_HOLE: {
      const auto& h = *static_cast<const PHOLE*>(psol.primitive);
      const double r = h.diameter / 2;
      // A hole through the solid reaches past its far side.
      const double depth = h.through_flag != 0 ? 1.01 * reach_along(targets, f) : h.depth;
      if (!positive({r, depth})) return refuse("no diameter or depth");
      const double lead = 0.1 * r;
      double floor = 0;  // where the hole's own cylinder starts
      if (h.drill_type == 3 || h.drill_type == 4) {
        const double rc = h.cbore_diameter / 2;
        if (!positive({rc - r, h.cbore_depth, depth - h.cbore_depth}))
          return refuse("its counterbore is not wider and shallower than the hole");
        tools.push_back(round_tool(f, -lead, h.cbore_depth, rc, rc));
        floor = h.cbore_depth;
      }
      if (h.drill_type == 2 || h.drill_type == 4) {
        const double rs = h.csink_diameter / 2, half = radians(h.csink_angle) / 2;
        if (!positive({rs - r, half, std::numbers::pi / 2 - half}))
          return refuse("its countersink is not wider than the hole or has no angle below 180 degrees");
        const double sink = (rs - r) / std::tan(half);
        if (!(floor + sink < depth)) return refuse("its countersink reaches below the hole");
        const double above = h.drill_type == 2 ? lead : 0;
        tools.push_back(round_tool(f, floor - above, floor + sink, rs + above * std::tan(half), r));
      }
      tools.push_back(round_tool(f, floor == 0 ? -lead : floor, depth, r, r));
      if (h.tip_angle != 0 && h.through_flag == 0) {
        const double half = radians(h.tip_angle) / 2;
        if (!positive({half, std::numbers::pi / 2 - half})) return refuse("its tip angle is not below 180 degrees");
        tools.push_back(round_tool(f, depth, depth + r / std::tan(half), r, 0));
      }
      return true;
    }
    case PSOL_SLOT: {
      const auto& s = *static_cast<const PSLOT*>(psol.primitive);
      // A slot through the solid reaches past its far side (a T slot keeps
      // its depths).
      const double depth = s.through_flag != 0 && s.slot_type != 4 ? 1.01 * reach_along(targets, f) : s.depth;
      if (!positive({s.width, depth, s.distance})) return refuse("no width, depth or length");
      const double lead = 0.1 * std::min(s.width, depth);
      Feature_tool t;
      t.build = [f, s, depth, lead](int* body, const char** why) { return slot_tool(f, s, depth, lead, body, why); };
      tools.push_back(t);
      return true;
    }
    case PSOL_GROOVE: {
      const auto& g = *static_cast<const PGRVE*>(psol.primitive);
      double face_radius = 0;
      if (!groove_face_radius(block, info, f, &face_radius))
        return refuse("its placement face is not on a cylinder or cone");
      Feature_tool t;
      t.build = [f, g, face_radius](int* body, const char** why) { return groove_tool(f, g, face_radius, body, why); };
      tools.push_back(t);
      return true;
    }
    case PSOL_POCKET: {
      const auto& p = *static_cast<const PPOCK*>(psol.primitive);
      if (p.floor_radius != 0 || p.corner_radius != 0 || p.taper_angle != 0) {
        const double lead = 0.1 * std::min(
            {p.pocket_type == 2 ? p.diameter / 2 : std::min(p.length, p.width), std::max(p.depth, 0.0)});
        Feature_tool t;
        t.build = [f, p, lead](int* body, const char** why) { return pocket_tool(f, p, lead, body, why); };
        tools.push_back(t);
        return true;
      }
      if (p.pocket_type == 2) {
        const double r = p.diameter / 2;
        if (!positive({r, p.depth})) return refuse("no diameter or depth");
        tools.push_back(round_tool(f, -0.1 * r, p.depth, r, r));
        return true;
      }
      if (!positive({p.length, p.width, p.depth})) return refuse("no length, width or depth");
      tools.push_back(box_tool(f, p.length, p.width, -0.1 * std::min({p.length, p.width, p.depth}), p.depth));
      return true;
    }
    case PSOL_BOSS: {
      const auto& b = *static_cast<const PBOSS*>(psol.primitive);
      const double r = b.diameter / 2, slope = std::tan(radians(b.taper_angle));
      if (!positive({r, b.height}) || !(std::fabs(b.taper_angle) < 90) || !(r - b.height * slope > 0))
        return refuse("no diameter or height, or a taper that closes the boss");
      // Rooted a little below the placement, along the boss's own side.
      const double root = 0.1 * std::min(r, b.height);
      *adds = true;
      tools.push_back(round_tool(f, -root, b.height, r + root * slope, r - b.height * slope));
      return true;
    }
    case PSOL_PAD: {
      const auto& p = *static_cast<const PPAD*>(psol.primitive);
      if (p.corner_radius != 0 || p.taper_angle != 0) {
        *adds = true;
        const double root = 0.1 * std::min({p.length, p.width, std::max(p.height, 0.0)});
        Feature_tool t;
        t.build = [f, p, root](int* body, const char** why) { return pad_tool(f, p, root, body, why); };
        tools.push_back(t);
        return true;
      }
      if (!positive({p.length, p.width, p.height})) return refuse("no length, width or height");
      *adds = true;
      tools.push_back(box_tool(f, p.length, p.width, -0.1 * std::min({p.length, p.width, p.height}), p.height));
      return true;
    }
    default:
      return refuse("not a placed feature primitive");
  }
}

// Operations 100 to 105: the hole, slot, groove, pocket, boss or pad of
// the feature primitive of gco id `primitive` placed on the bodies of
// operand 1, its tools subtracted from them (united with them for a boss or
// a pad) one after the other.  0, or -1 after the message, operand 1's
// bodies passed on as they were.
int apply_placed_feature_operation(int index, int code, int operand, int primitive, GCO_block_struct* block,
                                   std::vector<Csg_operation_result>& results) {
  Csg_operation_result& out = results[static_cast<std::size_t>(index)];
  out = Csg_operation_result{};
  const int number = index + 1;
  Ps_bodies before;
  std::string label;
  if (resolve_operand(1, index, operand, results, before, label) != 0) return -1;
  const HEntity_definition* slot =
      primitive > 0 && primitive < block->num_ents ? &block->gco_data[primitive] : nullptr;
  const auto* psol = slot && slot->header && slot->header->entity_type == GCO_PRIMSOL
                         ? static_cast<const PRIMSOL*>(slot->entity)
                         : nullptr;
  const char* name = "PLACED";
  std::vector<Feature_tool> tools;
  bool adds = false;
  out.bodies = before;
  out.done = true;
  if (!psol || before.empty() || !feature_tools(block, *psol, before, primitive, tools, &adds, &name)) {
    if (!psol || before.empty()) log_error("Error - solid processing - unsupported operation %d\n", code);
    run_error_flag = 1;
    return -1;
  }
  log_time_stamp();
  log_write("Oper %d : %s gco id %d on %s\n", number, name, primitive, label.c_str());
  Ps_bodies bodies = before;
  bool made = false;
  for (const Feature_tool& t : tools) {
    const int tool = tool_body(t);
    if (tool == 0) {
      log_error("Error in %s feature gco id %d tool for operation %d\n", name, primitive, number);
      run_error_flag = 1;
      return -1;
    }
    bool touches = false;
    for (int body : bodies) touches = touches || clash(body, tool);
    made = made || touches;
    Ps_bodies next;
    const int r = adds ? union_body_lists(bodies, {tool}, next) : subtract_body_lists(bodies, {tool}, next);
    if (r != 0) {
      log_boolean_failure(adds ? 1 : 3);
      run_error_flag = 1;
      return -1;
    }
    bodies = std::move(next);
  }
  return end_feature_operation(out, std::move(bodies), made, name, primitive);
}

}  // namespace

int create_csg_solid(GCO_block_struct* block, int id, Ps_bodies& bodies) {
  bodies.clear();
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity ||
      block->gco_data[id].header->entity_type != GCO_CSGSOL)
    return -1;
  const Parasolid_settings& ps = run_settings.parasolid;
  if (ps.csgfix) {
    log_info("Begin CSG solid healing\n");
    log_time_stamp();
    prepare_csg_operands(id, block);
  }
  log_info("Begin CSG solid processing  ");
  log_time_stamp();
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[id].entity);
  if (csg->noper < 1 || !csg->oper) return -1;
  print_csol(block, id);
  if (ps.csg_prep) prepare_csg_tools(block, id, ps.csg_prep_tol > 0 ? ps.csg_prep_tol : -1);
  const int n = csg->noper;
  std::vector<Csg_operation_result> results(static_cast<std::size_t>(n));
  std::vector<int> made;  // free geometry of the operands, deleted at the end
  int kept = n, result = 0;
  for (int i = 0; i < n && result == 0; ++i) {
    int row[3] = {csg->oper[i][0], csg->oper[i][1], csg->oper[i][2]};
    int split_id = -1;
    if (blend_primitive(block, row[0], row[2])) {
      // A fillet or chamfer: operand 1 made as for the booleans, operand 2
      // the feature whose edges it blends.
      if (row[1] > 0 && row[1] < block->num_ents)
        result = make_operand(block, row[0], row[1], &row[1], &split_id, made);
      if (result == 0) result = apply_blend_operation(i, row[1], row[2], block, results);
      if (result != 0) {
        kept = ps.filefail && results[static_cast<std::size_t>(i)].done ? i + 1 : i;
        log_info("filefail set at %d num_ops is %d\n", ps.filefail, kept);
        break;
      }
      continue;
    }
    if (row[0] >= 100 && row[0] <= 105) {
      // A placed feature: operand 1 made as for the booleans, operand 2 the
      // feature primitive itself.
      if (row[1] > 0 && row[1] < block->num_ents)
        result = make_operand(block, row[0], row[1], &row[1], &split_id, made);
      if (result == 0) result = apply_placed_feature_operation(i, row[0], row[1], row[2], block, results);
      if (result != 0) {
        kept = ps.filefail && results[static_cast<std::size_t>(i)].done ? i + 1 : i;
        log_info("filefail set at %d num_ops is %d\n", ps.filefail, kept);
        break;
      }
      continue;
    }
    if (row[0] == 107) {
      result = apply_instance_operation(i, *csg, block, results);
      if (result != 0) {
        kept = ps.filefail && results[static_cast<std::size_t>(i)].done ? i + 1 : i;
        log_info("filefail set at %d num_ops is %d\n", ps.filefail, kept);
        break;
      }
      continue;
    }
    if (row[0] == 30) {
      // A transform: operand 1 made as for the booleans, operand 2 the
      // transform primitive itself.
      if (row[1] > 0 && row[1] < block->num_ents)
        result = make_operand(block, row[0], row[1], &row[1], &split_id, made);
      if (result == 0) result = apply_transform_operation(i, row[1], row[2], block, results);
      if (result != 0) {
        kept = ps.filefail && results[static_cast<std::size_t>(i)].done ? i + 1 : i;
        log_info("filefail set at %d num_ops is %d\n", ps.filefail, kept);
        break;
      }
      continue;
    }
    if (makes_operands(row[0])) {
      for (int k = 1; k <= 2 && result == 0; ++k) {
        if (row[k] <= 0) continue;
        if (row[k] >= block->num_ents) {
          result = -1;
          break;
        }
        result = make_operand(block, row[0], row[k], &row[k], &split_id, made);
      }
      if (result != 0) {
        kept = i;
        break;
      }
    }
    result = apply_csg_operation(i, row, block, split_id, results);
    if (result != 0) {
      kept = ps.filefail ? i + 1 : i;
      log_info("filefail set at %d num_ops is %d\n", ps.filefail, kept);
    }
  }
  if (kept > 0 && results[static_cast<std::size_t>(kept - 1)].done)
    bodies = results[static_cast<std::size_t>(kept - 1)].bodies;
  for (int tag : made) delete_tag(tag);
  return result;
}

int expand_ditto_assembly(int assembly, int* list) {
  *list = 0;
  const int body_class = KERNEL_CLASS_BODY;
  int found = 0, count = 0, ifail = 0;
  IDCOEN(&assembly, &body_class, &found, &count, &ifail);
  if (ifail == 0) {
    int dropped = 0;
    DELENT(&assembly, &dropped);
  }
  if (ifail != 0 || count < 1) {
    log_error("Error %d in ditto assembly expansion\n", ifail);
    return -1;
  }
  if (count == 1) {
    *list = found;
    log_write("Ditto assembly %d creates list tag %d\n", assembly, *list);
    return 0;
  }
  Ps_bodies bodies;
  take_result_list(found, bodies);
  std::vector<bool> absorbed(bodies.size(), false);
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    if (absorbed[k]) continue;
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = k + 1; i < bodies.size(); ++i) {
        if (absorbed[i]) continue;
        int mark = 0;
        ROLSMK(&mark);
        if (mark != 0) break;
        const int tools = new_tag_list({bodies[i]});
        int n = 0, results = 0;
        UNIBYS(&bodies[k], &tools, &n, &results, &ifail);
        Ps_bodies pieces;
        if (ifail == 0) take_result_list(results, pieces);
        if (ifail == 0 && pieces.size() == 1) {
          absorbed[i] = true;
          bodies[k] = pieces[0];
          merged = true;
          delete_tag(tools);
        } else {
          int rolled = 0;
          ROLBLM(&rolled);
          delete_tag(tools);
        }
      }
    }
  }
  Ps_bodies kept;
  for (std::size_t k = 0; k < bodies.size(); ++k)
    if (!absorbed[k]) kept.push_back(bodies[k]);
  *list = new_tag_list(kept);
  if (*list == 0) {
    log_error("Error %d in ditto assembly expansion\n", -1);
    return -1;
  }
  log_write("Ditto assembly %d creates list tag %d\n", assembly, *list);
  return 0;
}

int process_csg_macros(GCO_block_struct* block, int id, double scale, const double parent[9], Detail_state& state) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return -1;
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[id].entity);
  const std::size_t first_row = state.rows.size();
  int result = 0;
  for (int i = 0; i < csg->noper && result == 0; ++i) {
    for (int k = 1; k <= 2; ++k) {
      const int operand = csg->oper[i][k];
      if (operand <= 0 || operand >= block->num_ents) continue;
      HEntity_definition& slot = block->gco_data[operand];
      if (!slot.header || slot.header->entity_type != GCO_DITTO) continue;
      slot.tg_id = -1;
      int list = 0, transform = 0;
      long long size = 0;
      if (create_detail_bodies(block, operand, scale, parent, &list, &transform, state, &size) != 0 || list <= 0) {
        log_error("Error in csg solid macro processing\n");
        result = -1;
        break;
      }
      state.rows.push_back({list, operand, transform, 1});
      const int cls = KERNEL_ASSEMBLY_CLASS;
      int assembly = 0, ifail = 0;
      CREASS(&cls, &assembly, &ifail);
      if (ifail != 0) {
        log_error("  Error creating assembly for csg macro processing\n");
        continue;
      }
      std::vector<int> stack = {transform};
      if (copy_ditto_list(state, state.rows.size() - 1, 1, stack, assembly) != 0) {
        log_error("Error in macro processing - tag not identified\n");
        delete_tag(assembly);
        continue;
      }
      int expanded = 0;
      slot.tg_id = expand_ditto_assembly(assembly, &expanded) == 0 ? expanded : assembly;
    }
  }
  for (std::size_t r = first_row; r < state.rows.size(); ++r) delete_tag(state.rows[r].transform);
  state.rows.resize(first_row);
  return result;
}
