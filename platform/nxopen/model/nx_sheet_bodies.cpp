// Solid bodies trimmed by a sheet of any surface and patched by a sheet,
// through the session's kernel (SECTFA, PATCBY).
#include <algorithm>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_sheet_cuts.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The kernel sheet body of a tool of the part (a sheet body, or a face of
// one) and the face that cuts: the face, or the sheet body's first face.
int sheet_of(Nx_part& part, tag_t tool, int& sheet, int& face) {
  Nx_part* owner;
  int local;
  if (int s = nx_find(tool, owner, local)) return s;
  // The tool must live in the part being changed; a tag found in another part is refused with the
  // same status as an object of the wrong type.
  if (owner != &part) return UF_ERR_WRONG_CLASS;
  const int type = store_find(owner->store, local)->type;
  if (type != nx_body && type != nx_face) return UF_ERR_WRONG_CLASS;
  const int kernel = owner->kernel_of.at(local);
  int ifail = 0;
  const int face_class = KERNEL_CLASS_FACE, body_class = KERNEL_CLASS_BODY;
  int list = 0, count = 0;
  // Either branch leaves 0 in the value it could not find, on a failed kernel call or an empty
  // list, so the one test after them catches both.
  if (type == nx_face) {
    face = kernel;
    IDCOEN(&face, &body_class, &list, &count, &ifail);
    const std::vector<int> bodies = ifail == 0 ? nx_kernel_list_items(list) : std::vector<int>{};
    sheet = bodies.empty() ? 0 : bodies[0];
  } else {
    sheet = kernel;
    IDCOEN(&sheet, &face_class, &list, &count, &ifail);
    const std::vector<int> faces = ifail == 0 ? nx_kernel_list_items(list) : std::vector<int>{};
    face = faces.empty() ? 0 : faces[0];
  }
  // A solid body, or a face of one, gets this far and is turned away here by its body kind.
  if (sheet == 0 || face == 0 || nx_body_kind(sheet) != KERNEL_BODY_SHEET) return UF_ERR_WRONG_CLASS;
  return 0;
}

}  // namespace

// The cutting itself is a callback given to nx_change_body, which receives the direction as the
// feature's data; the callback hands back the kept pieces, or a status.
int nx_trim_by_sheet(Nx_part& part, tag_t target, tag_t tool, int direction, tag_t* feature) {
  int sheet = 0, face = 0;
  if (int s = sheet_of(part, tool, sheet, face)) return s;
  auto cut = [&](int kernel, std::vector<int>& pieces) -> int {
    const int bodies = nx_kernel_tag_list({kernel});
    int front = 0, back = 0, ifail = 0;
    SECTFE(&bodies, &face, &direction, &front, &back, &ifail);
    nx_kernel_delete(bodies);
    if (ifail != 0) return ifail == KERNEL_BAD_VALUE ? UF_ERR_BAD_VALUE : UF_ERR_KERNEL;
    // Direction 1 keeps the front pieces, and any other value the back ones.
    std::vector<int> kept = nx_kernel_list_items(direction == 1 ? front : back);
    const std::vector<int> other = nx_kernel_list_items(direction == 1 ? back : front);
    // Not cut: wholly on the kept side, or wholly on the other.
    if (other.empty() && kept.size() == 1) return UF_MODL_ERR_TOOL_OUTSIDE;
    // The target's own kernel tag may be among the discarded pieces; it is not deleted here, even
    // when nothing is kept and the trim fails.
    for (int piece : other)
      if (piece != kernel) nx_kernel_delete(piece);
    if (kept.empty()) return UF_MODL_ERR_NO_RESULT;
    // The piece that still carries the target's tag goes first, the rest keeping their order: with
    // target 4, kept pieces 7, 9, 4 become 4, 7, 9.
    const auto own = std::find(kept.begin(), kept.end(), kernel);
    if (own != kept.end()) std::rotate(kept.begin(), own, own + 1);
    pieces = kept;
    return 0;
  };
  return nx_change_body(part, target, tool, "TRIM_BODY", {static_cast<double>(direction)}, cut, feature);
}

int UF_MODL_patch_body(tag_t target, tag_t tool, int reverse, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_patch_body")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (reverse != 0 && reverse != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int sheet = 0, face = 0;
  if (int s = sheet_of(*part, tool, sheet, face)) return s;
  // sheet_of also takes a single face, which a patch does not, so the tool is looked up again for
  // its own type.
  Nx_part* owner;
  int local;
  if (int s = nx_find(tool, owner, local)) return s;
  if (store_find(owner->store, local)->type != nx_body) return UF_ERR_WRONG_CLASS;
  // The patch changes the target's kernel body in place, so the result is one piece under the same
  // tag.
  auto patch = [&](int kernel, std::vector<int>& pieces) -> int {
    int ifail = 0;
    PATCBY(&kernel, &sheet, &reverse, &ifail);
    if (ifail == KERNEL_NO_BOOLEAN) return UF_MODL_ERR_TOOL_OUTSIDE;
    if (ifail != 0) return UF_ERR_KERNEL;
    pieces = {kernel};
    return 0;
  };
  return nx_change_body(*part, target, tool, "PATCH", {static_cast<double>(reverse)}, patch, feature);
}
