// The cut of a section view kept as features (nx_section_cuts.h).
#include "platform/nxopen/drafting/nx_section_cuts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"

namespace {

// Null when the store holds no such tag; is_kind and nx_master_cut_targets test for that, while
// make_cut reads only objects it has just added.
const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// A tag that is gone gives false, so lists of stored links can be filtered with this directly.
bool is_kind(const Nx_part& part, int feature, const char* kind) {
  const Store_object* o = object_of(part, feature);
  return o && o->type == nx_feature && o->properties[nx_f_kind].text == kind;
}

// A solid body of the work part: its store tag and kernel tag.
int solid_of_work(Nx_part& part, tag_t body, int& local, int& kernel) {
  Nx_part* owner;
  // Only the wrong class passes through; each other failure is reported as a bad tag.
  if (int s = nx_body_kernel(body, owner, local, kernel)) return s == UF_ERR_WRONG_CLASS ? s : UF_ERR_BAD_TAG;
  // The owner is compared as well, since a body tag may belong to another part than the one the
  // cut is made in.
  if (owner != &part || nx_body_kind(kernel) != KERNEL_BODY_SOLID) return UF_ERR_WRONG_CLASS;
  return 0;
}

// The copy of the target cut by a copy of the tool: 0 with the pieces left
// (kernel tags, owned by the caller), or the status with nothing left.
int cut_copy(int target, int tool, std::vector<int>& pieces) {
  pieces.clear();
  int target_copy = 0, tool_copy = 0;
  // Both operands are copies because the boolean changes the bodies it is given; the part's own
  // target and tool stay as they were.
  if (nx_copy_kernel_body(target, &target_copy)) return UF_ERR_KERNEL;
  if (nx_copy_kernel_body(tool, &tool_copy)) {
    nx_kernel_delete(target_copy);
    return UF_ERR_KERNEL;
  }
  // A list that could not be made presets a failure, so that the one cleanup branch below also
  // deletes both copies in that case.
  const int list = nx_kernel_tag_list({tool_copy});
  int n = 0, results = 0, ifail = list ? 0 : KERNEL_BOOLEAN_INVALID;
  if (list) SUBBYS(&target_copy, &list, &n, &results, &ifail);
  nx_kernel_delete(list);
  if (ifail != 0) {
    nx_kernel_delete(target_copy);
    nx_kernel_delete(tool_copy);
    return UF_ERR_KERNEL;
  }
  // After a successful boolean neither copy is deleted here: what is left of the target is in the
  // results. An empty list means the tool took the whole target.
  pieces = nx_kernel_list_items(results);
  return 0;
}

// Expects exactly one piece, which the caller has checked. A failure past the wrapping returns
// with some features already added; the caller's undo mark takes them back.
int make_cut(Nx_part& part, const std::string& view, const std::vector<int>& targets, int tool_local,
             const std::vector<int>& pieces, tag_t* master_cut) {
  tag_t body = NULL_TAG;
  // Until it is wrapped the piece is a bare kernel body that only this code knows, so it is
  // deleted here on failure.
  if (int s = nx_wrap_kernel_body(part, pieces[0], &body)) {
    nx_kernel_delete(pieces[0]);
    return s;
  }
  const int copy_body = part.locals.at(body);
  // Added first, since the container precedes its two members in the part; its links can be filled
  // in only once those exist.
  const tag_t cut = nx_add_feature(part, "CUT", {}, {}, 0, {}, {}, {});
  if (cut == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int cut_local = part.locals.at(cut);
  const std::vector<int>& faces = object_of(part, copy_body)->properties[nx_b_faces].ints;
  const tag_t copy = nx_add_feature(part, "COPY_BODY_CUT", {}, {}, copy_body, faces, {}, {});
  if (copy == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int copy_local = part.locals.at(copy);
  // The tool goes last and the count of targets is kept as data: targets 4 and 5 with tool 9 give
  // inputs 4, 5, 9 and data 2, from which nx_master_cut_targets reads back the first two.
  std::vector<int> inputs = targets;
  inputs.push_back(tool_local);
  const tag_t master =
      nx_add_feature(part, "MASTER_CUT", {}, {}, 0, {}, {static_cast<double>(targets.size())}, inputs);
  if (master == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int master_local = part.locals.at(master);
  // The master cut is numbered as the copy it belongs to.
  Store_object m = *object_of(part, master_local);
  m.properties[nx_f_numbers].ints[0] = object_of(part, copy_local)->properties[nx_f_numbers].ints[0];
  nx_replace(part, master_local, std::move(m));
  // The cut is named after its view and groups the two after it.
  Store_object c = *object_of(part, cut_local);
  c.properties[nx_p_name].text = view;
  c.properties[nx_f_inputs] = nx_links({copy_local, master_local});
  nx_replace(part, cut_local, std::move(c));
  part.modified = true;
  *master_cut = master;
  return 0;
}

}  // namespace

// Arguments are checked first, then the kernel copies are cut outside the part, and only then is
// the part changed, under an undo mark.
int nx_create_section_cut(const char* view_name, int n_targets, const tag_t targets[], tag_t tool,
                          tag_t* master_cut) {
  if (int s = nx_enter("nx_create_section_cut")) return s;
  if (!view_name || !master_cut || (n_targets > 0 && !targets)) return UF_ERR_NULL_ARGUMENT;
  *master_cut = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const std::string view = view_name;
  if (view.empty()) return UF_ERR_NAME;
  if (int s = nx_check_name(view, UF_OBJ_NAME_LEN)) return s;
  if (n_targets < 1) return UF_ERR_BAD_VALUE;
  int tool_local = 0, tool_kernel = 0;
  if (int s = solid_of_work(*part, tool, tool_local, tool_kernel)) return s;
  std::vector<int> locals, kernels;
  for (int k = 0; k < n_targets; ++k) {
    int local = 0, kernel = 0;
    if (int s = solid_of_work(*part, targets[k], local, kernel)) return s;
    // Store tags are compared, after each target has been found to be a solid of the work part.
    if (local == tool_local || std::find(locals.begin(), locals.end(), local) != locals.end())
      return UF_ERR_BAD_VALUE;
    locals.push_back(local);
    kernels.push_back(kernel);
  }
  // The copies cut first, so that a refused cut changes nothing.
  std::vector<int> pieces;
  int s = 0;
  for (int kernel : kernels) {
    std::vector<int> of_target;
    // Leaves the loop instead of returning, so that the pieces of earlier targets are deleted
    // below.
    if ((s = cut_copy(kernel, tool_kernel, of_target))) break;
    pieces.insert(pieces.end(), of_target.begin(), of_target.end());
  }
  if (s == 0 && pieces.empty()) s = UF_MODL_ERR_NO_RESULT;
  // The pieces of all targets count together: two targets that each leave a body are refused, but
  // two of which one vanishes and the other leaves one body pass.
  if (s == 0 && pieces.size() > 1) s = UF_MODL_ERR_NOT_EVALUATED;
  if (s != 0) {
    for (int p : pieces) nx_kernel_delete(p);
    return s;
  }
  UF_UNDO_mark_id_t mark = 0;
  // Without a mark nothing has been wrapped yet, so the piece still has to be deleted here.
  if ((s = nx_undo_begin(&mark))) {
    nx_kernel_delete(pieces[0]);
    return s;
  }
  s = make_cut(*part, view, locals, tool_local, pieces, master_cut);
  // The flag says whether make_cut failed, which decides if the features added since the mark are
  // taken back.
  nx_undo_end(mark, s != 0);
  if (s != 0) *master_cut = NULL_TAG;
  return s;
}

int nx_feature_group_members(const Nx_part& part, int feature, std::vector<int>& members) {
  members.clear();
  if (!is_kind(part, feature, "CUT")) return UF_ERR_WRONG_CLASS;
  // Links that are gone or of another kind are passed over, so the list may be empty with status
  // 0.
  for (int m : object_of(part, feature)->properties[nx_f_inputs].ints)
    if (is_kind(part, m, "COPY_BODY_CUT") || is_kind(part, m, "MASTER_CUT")) members.push_back(m);
  return 0;
}

int nx_master_cut_targets(const Nx_part& part, int feature, std::vector<int>& targets) {
  targets.clear();
  if (!is_kind(part, feature, "MASTER_CUT")) return UF_ERR_WRONG_CLASS;
  const Store_object* o = object_of(part, feature);
  const auto& inputs = o->properties[nx_f_inputs].ints;
  const auto& data = o->properties[nx_f_data].reals;
  // The stored count separates the targets from the tool behind them; it is held to the length of
  // the inputs, and missing data gives no targets.
  const std::size_t n = data.empty() ? 0 : std::min(inputs.size(), static_cast<std::size_t>(data[0]));
  for (std::size_t k = 0; k < n; ++k) {
    const Store_object* b = object_of(part, inputs[k]);
    if (b && b->type == nx_body) targets.push_back(inputs[k]);
  }
  return 0;
}
