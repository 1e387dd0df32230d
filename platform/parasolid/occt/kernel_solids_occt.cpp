// Solids from the faces of a sheet: the faces checked to close, moved into
// a new body, and turned outwards by the volume of the converted solid.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// The faces named by the argument: a tag list of faces or a sheet body.
int faces_named(const Store& store, const int* tag, std::vector<int>* faces) {
  const Store_object* o = nullptr;
  int code = kernel_lookup(tag, &o);
  if (code != 0) return code;
  if (o->type == KT_BODY) {
    // Refused before the body's parts are gathered; a tag list gets the same test on its faces'
    // owner at the end.
    if (o->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET) return KERNEL_WRONG_CLASS;
    *faces = kernel_body_parts(store, *tag).faces;
  } else if (o->type == KT_TAG_LIST) {
    *faces = o->properties[0].ints;
  } else {
    return KERNEL_WRONG_CLASS;
  }
  // From here on there is at least one face, so the loop below sets `body` and the caller may read
  // given[0].
  if (faces->empty()) return KERNEL_BAD_VALUE;
  std::set<int> seen;
  int body = 0;
  for (int face : *faces) {
    const Store_object* f = nullptr;
    code = kernel_lookup_class(&face, KERNEL_CLASS_FACE, &f);
    if (code != 0) return code;
    // A face named twice would have its fins counted twice in faces_close and be entered twice in
    // the new shell.
    if (!seen.insert(face).second) return KERNEL_BAD_VALUE;
    const int owner = kernel_body_of(store, face);
    // 0 means no owner met yet: the first face sets it and the others must match.
    if (body == 0) body = owner;
    if (owner != body) return KERNEL_BAD_VALUE;
  }
  if (store_find(store, body)->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET) return KERNEL_WRONG_CLASS;
  return 0;
}

// Whether the faces close: every edge of theirs used by two of their fins,
// one each way, and by no other fin.
bool faces_close(const Store& store, const std::vector<int>& faces) {
  std::map<int, std::vector<int>> uses;  // edge: fin senses
  for (int face : faces)
    for (int loop : store_find(store, face)->properties[KF_LOOPS].ints) {
      const Store_object* l = store_find(store, loop);
      // One loop that names a vertex settles it: the set does not close, whatever its edges do.
      if (l->properties[KL_VERTEX].ints[0] != 0) return false;
      for (int fin : l->properties[KL_FINS].ints) {
        const Store_object* n = store_find(store, fin);
        uses[n->properties[KN_EDGE].ints[0]].push_back(n->properties[KN_SENSE].ints[0]);
      }
    }
  for (const auto& [edge, senses] : uses) {
    // Senses of 1 and -1 add up to 0, two alike to 2 or -2; a free border has one use and fails on
    // the size. Both fins may be of one face, as along a seam.
    if (senses.size() != 2 || senses[0] + senses[1] != 0) return false;
    // `uses` knows only the given faces, so the fins are counted again over the store: where three
    // faces meet at an edge and two are given, `senses` holds 2 but this count is 3.
    int fins = 0;
    for (int user : store_users(store, edge))
      if (store_find(store, user)->type == KT_FIN) ++fins;
    if (fins != 2) return false;
  }
  return true;
}

}  // namespace

void CRSOFA(const int* faces, const int* option, int* bodies, int* count, int* kinds, int* ifail) {
  if (kernel_enter("CRSOFA", ifail)) return;
  if (!faces || !option || !bodies || !count || !kinds) return kernel_report("CRSOFA", ifail, KERNEL_NULL_ARGUMENT);
  if (*option != KERNEL_SOLID_FROM_FACES) return kernel_report("CRSOFA", ifail, KERNEL_NOT_OFFERED);
  Store& store = kernel_session().store;
  std::vector<int> given;
  int code = faces_named(store, faces, &given);
  if (code != 0) return kernel_report("CRSOFA", ifail, code);
  if (!faces_close(store, given)) return kernel_report("CRSOFA", ifail, KERNEL_FACES_DISAGREE);
  const int sheet = kernel_body_of(store, given[0]);
  Kernel_change change;
  // The checks above only read, so their refusals need no roll back; from here every failure must
  // pass through the one at the end.
  if (!change.start()) return kernel_report("CRSOFA", ifail, KERNEL_NO_TAGS_LEFT);
  // The faces leave the sheet's shells; shells left empty go.
  std::vector<int> shells_left;
  for (int shell : store_find(store, sheet)->properties[KB_SHELLS].ints) {
    Store_object s = *store_find(store, shell);
    std::vector<int>& held = s.properties[0].ints;
    // The order of the faces that stay is kept: {4, 7, 9} with 7 given leaves {4, 9}.
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](int f) { return std::find(given.begin(), given.end(), f) != given.end(); }),
               held.end());
    if (held.empty()) {
      store_erase(store, shell);
    } else {
      store_replace(store, shell, std::move(s));
      shells_left.push_back(shell);
    }
  }
  // Rewritten after the loop, which reads the shell list in place. The sheet stays as a body even
  // when no shell is left.
  Store_object left = *store_find(store, sheet);
  left.properties[KB_SHELLS].ints = shells_left;
  store_replace(store, sheet, std::move(left));
  int shell = 0, solid = 0, body_list = 0, kind_list = 0;
  code = kernel_add(kernel_record(KT_SHELL, {kernel_links(given)}), &shell);
  if (code == 0)
    code = kernel_add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_SOLID}), kernel_links({shell})}), &solid);
  if (code == 0) {
    try {
      Kernel_shape shape;
      // The conversion takes a tag, so the solid has to be in the store before its volume can be
      // measured.
      code = kernel_convert_body(solid, shape);
      if (code == 0) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape.shape, props);
        // A negative volume means the faces point inwards. All are turned together, so the two
        // fins at each edge still run opposite ways.
        if (props.Mass() < 0)
          for (int face : given) kernel_turn_face(store, face);
      }
    } catch (const Standard_Failure&) {
      // Turned into a code so that an Open CASCADE exception also reaches the roll back.
      code = KERNEL_EVALUATION_FAILED;
    }
  }
  if (code == 0) code = kernel_new_tag_list({solid}, &body_list);
  if (code == 0) code = kernel_add(kernel_record(KT_INT_LIST, {kernel_ints({KERNEL_KIND_SOLID})}), &kind_list);
  // The outputs are still unwritten here, so a failed call leaves the caller's values alone.
  if (code != 0) {
    change.roll_back();
    return kernel_report("CRSOFA", ifail, code);
  }
  change.finish();
  *bodies = body_list;
  *count = 1;
  *kinds = kind_list;
  kernel_report("CRSOFA", ifail, 0);
}
