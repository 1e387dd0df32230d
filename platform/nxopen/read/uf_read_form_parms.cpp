// The parameters of tapers, hollows, face offsets, thickened sheets,
// patches and scales from their features (uf_read_form_parms.h).
#include "platform/nxopen/api/uf_read_form_parms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_read_shells.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_parameter_texts.h"

namespace {

// Null when the store no longer has the tag; live_tag relies on that to detect deleted objects.
const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// The feature of the kind: 0 with its part and store tag.
int feature_of_kind(tag_t feature, const char* kind, Nx_part*& part, int& local) {
  // The lookup must succeed first, since it sets the part and store tag that the kind test reads
  // through. Both are also set when the kind turns out wrong, so callers must go by the status.
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  return object_of(*part, local)->properties[nx_f_kind].text == kind ? 0 : UF_ERR_WRONG_CLASS;
}

// The texts of the feature's `count` expressions: edit 0 the values, else
// the expression strings.
int expression_texts(const Nx_part& part, int local, int edit, std::size_t count, std::vector<std::string>& texts) {
  const std::vector<int>& exps = object_of(part, local)->properties[nx_f_expressions].ints;
  // The count must match exactly, which lets callers pair the texts with a fixed number of
  // outputs.
  if (exps.size() != count) return UF_ERR_BAD_VALUE;
  for (int e : exps) {
    std::string t;
    // A failure part way leaves the earlier texts in the vector; callers return at once and hand
    // none of them out.
    if (int s = nx_expression_text(part, e, edit == 0 ? 0 : 1, t)) return s;
    texts.push_back(std::move(t));
  }
  return 0;
}

// The one parameter of a feature of the kind, by the edit flag.
int one_parameter(const char* routine, tag_t feature, int edit, const char* kind, char** text) {
  if (int s = nx_enter(routine)) return s;
  if (!text) return UF_ERR_NULL_ARGUMENT;
  // Tested here because expression_texts would take any nonzero flag as 1.
  if (edit != 0 && edit != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, kind, part, local)) return s;
  std::vector<std::string> texts;
  if (int s = expression_texts(*part, local, edit, 1, texts)) return s;
  return nx_hand_out_texts(texts, {text});
}

// The session tag of a store tag the feature keeps, NULL_TAG once that
// object is gone.
tag_t live_tag(const Nx_part& part, int local) { return object_of(part, local) ? nx_session_tag(part, local) : NULL_TAG; }

}  // namespace

// The kind text decides which features are accepted: a hollow passed here ends in
// UF_ERR_WRONG_CLASS. The two routines below differ only in that text and in the name they enter
// with.
int UF_MODL_ask_taper_parms(tag_t feature, int edit, char** angle) {
  return one_parameter("UF_MODL_ask_taper_parms", feature, edit, "TAPER", angle);
}

int UF_MODL_ask_hollow_parms(tag_t feature, int edit, char** thickness) {
  return one_parameter("UF_MODL_ask_hollow_parms", feature, edit, "HOLLOW", thickness);
}

int UF_MODL_ask_offset_parms(tag_t feature, int edit, char** distance) {
  return one_parameter("UF_MODL_ask_offset_parms", feature, edit, "OFFSET", distance);
}

int UF_MODL_ask_hollow_data(tag_t feature, int* type, double* tolerance, char** thickness, int* n_pierced_faces,
                            tag_t** pierced_faces, int* n_boundary_faces, tag_t** boundary_faces,
                            int* n_offset_faces, tag_t** offset_faces, char*** offset_thickness) {
  if (int s = nx_enter("UF_MODL_ask_hollow_data")) return s;
  if (!type || !tolerance || !thickness || !n_pierced_faces || !pierced_faces || !n_boundary_faces ||
      !boundary_faces || !n_offset_faces || !offset_faces || !offset_thickness)
    return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, "HOLLOW", part, local)) return s;
  // The tolerance comes from the part's settings, not from the feature, so it is the part's
  // present value. A part without the setting is refused before any text is handed out.
  const auto setting = part->store.settings.find("distance_tolerance");
  if (setting == part->store.settings.end() || setting->second.reals.empty()) return UF_ERR_BAD_VALUE;
  std::vector<std::string> texts;
  if (int s = expression_texts(*part, local, 1, 1, texts)) return s;
  // The last step that can fail. The remaining outputs are written after it and are fixed apart
  // from the tolerance: type 1, and no pierced, boundary or separately offset faces.
  if (int s = nx_hand_out_texts(texts, {thickness})) return s;
  *type = 1;
  *tolerance = setting->second.reals[0];
  *n_pierced_faces = *n_boundary_faces = *n_offset_faces = 0;
  *pierced_faces = *boundary_faces = *offset_faces = nullptr;
  *offset_thickness = nullptr;
  return 0;
}

int UF_MODL_ask_thicken_sheet_parms(tag_t feature, tag_t* sheet_body, char** first_offset, char** second_offset) {
  if (int s = nx_enter("UF_MODL_ask_thicken_sheet_parms")) return s;
  if (!sheet_body || !first_offset || !second_offset) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, "THICKEN", part, local)) return s;
  std::vector<std::string> texts;
  // Always the expression strings, as there is no edit flag here. The feature's first expression
  // goes to first_offset and its second to second_offset.
  if (int s = expression_texts(*part, local, 1, 2, texts)) return s;
  // The first input is the sheet. If there is no input, or the sheet has since been deleted, the
  // caller gets NULL_TAG and the call still succeeds.
  const std::vector<int>& inputs = object_of(*part, local)->properties[nx_f_inputs].ints;
  if (int s = nx_hand_out_texts(texts, {first_offset, second_offset})) return s;
  *sheet_body = inputs.empty() ? NULL_TAG : live_tag(*part, inputs[0]);
  return 0;
}

int UF_MODL_ask_subdiv_face_parms(tag_t feature, tag_t* face, tag_t** curves, int* n_curves, int* projection_type,
                                  double projection_vector[3]) {
  if (int s = nx_enter("UF_MODL_ask_subdiv_face_parms")) return s;
  // Every pointer is checked before the first write. The face, curves and count are then cleared
  // ahead of the lookup, so later failures leave them empty, whereas the projection type and
  // vector are written only on success.
  if (!face || !curves || !n_curves || !projection_type || !projection_vector) return UF_ERR_NULL_ARGUMENT;
  *face = NULL_TAG;
  *curves = nullptr;
  *n_curves = 0;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, "SUBDIVIDE_FACE", part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  const std::vector<double>& data = o.properties[nx_f_data].reals;  // type, normal
  const std::vector<int>& inputs = o.properties[nx_f_inputs].ints;  // face, curves
  // Exactly four reals are needed, the type and three vector components, and at least one curve
  // after the face.
  if (data.size() != 4 || inputs.size() < 2) return UF_ERR_BAD_VALUE;
  std::vector<tag_t> tags;
  // Starts at 1 because input 0 is the face. Deleted curves stay in the array as NULL_TAG, so the
  // count is always one less than the inputs: inputs {12, 15, 16} give two curves.
  for (std::size_t k = 1; k < inputs.size(); ++k) tags.push_back(live_tag(*part, inputs[k]));
  // The array comes from nx_hand_out because it outlives this call, unlike the local vector. It is
  // obtained before the outputs are filled, so a failed allocation leaves them cleared.
  tag_t* handed = static_cast<tag_t*>(nx_hand_out(tags.size() * sizeof(tag_t)));
  if (!handed) return UF_ERR_BAD_VALUE;
  std::copy(tags.begin(), tags.end(), handed);
  *face = live_tag(*part, inputs[0]);
  *curves = handed;
  *n_curves = static_cast<int>(tags.size());
  *projection_type = static_cast<int>(data[0]);
  // Shifted by one past the type: data {0, 0, 0, 1} gives type 0 and vector (0, 0, 1).
  for (std::size_t k = 0; k < 3; ++k) projection_vector[k] = data[1 + k];
  return 0;
}

int UF_MODL_ask_patch_body_parms(tag_t feature, tag_t* target, tag_t* tool, int* reverse) {
  if (int s = nx_enter("UF_MODL_ask_patch_body_parms")) return s;
  if (!target || !tool || !reverse) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, "PATCH", part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  const std::vector<double>& data = o.properties[nx_f_data].reals;
  const std::vector<int>& inputs = o.properties[nx_f_inputs].ints;
  // Only exactly 0 or 1 passes, so the cast to the reverse flag below loses nothing.
  if (data.empty() || (data[0] != 0 && data[0] != 1)) return UF_ERR_BAD_VALUE;
  // The third of the feature's numbers is the store tag of the target body, with 0 for none. The
  // tool is the first input instead, and either one comes back as NULL_TAG once deleted.
  const int body = o.properties[nx_f_numbers].ints[2];
  *target = body == 0 ? NULL_TAG : live_tag(*part, body);
  *tool = inputs.empty() ? NULL_TAG : live_tag(*part, inputs[0]);
  *reverse = static_cast<int>(data[0]);
  return 0;
}

int UF_MODL_ask_scale(tag_t feature, int* type, tag_t* point, tag_t* direction, tag_t* csys, char* factors[3]) {
  if (int s = nx_enter("UF_MODL_ask_scale")) return s;
  if (!type || !point || !direction || !csys || !factors) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = feature_of_kind(feature, "SCALE", part, local)) return s;
  const std::vector<double>& data = object_of(*part, local)->properties[nx_f_data].reals;  // point, factor
  // Three point coordinates come first, then the factor.
  if (data.size() < 4) return UF_ERR_BAD_VALUE;
  const int point_local = nx_scale_point_local(*part, local);
  // The point can only be returned as a tag, so a scale about a place other than the origin needs
  // a point object. Data {5, 0, 0, 2} without one is refused, while {0, 0, 0, 2} succeeds with a
  // null point.
  if ((data[0] != 0 || data[1] != 0 || data[2] != 0) && point_local == 0) return UF_ERR_NOT_SUPPORTED;
  std::vector<std::string> texts;
  // The factor is returned as its expression string, not as the number in the data.
  if (int s = expression_texts(*part, local, 1, 1, texts)) return s;
  if (int s = nx_hand_out_texts(texts, {&factors[0]})) return s;
  // A single factor is reported, so the other two slots are nulled and callers must not read them
  // as text.
  factors[1] = factors[2] = nullptr;
  *type = 0;
  *point = *direction = *csys = NULL_TAG;
  if (point_local != 0) *point = nx_session_tag(*part, point_local);
  return 0;
}
