// Instance set parameters of the feature-history reader.
#include "platform/nxopen/api/uf_read_history.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_parameter_texts.h"

namespace {

// The feature's expression texts (edit 1) or values (edit 0), in the order
// it was made with them.
int iset_texts(const char* routine, tag_t feature, int edit, const char* kind, std::size_t count,
               std::vector<std::string>& texts) {
  if (int s = nx_enter(routine)) return s;
  // Checked up front, so the flag can go to nx_expression_text unchanged.
  if (edit != 0 && edit != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  const Store_object* f = store_find(part->store, local);
  if (f->properties[nx_f_kind].text != kind) return UF_ERR_WRONG_CLASS;
  const auto& exps = f->properties[nx_f_expressions].ints;
  // Callers index the texts by position, so success must mean exactly count of them.
  if (exps.size() != count) return UF_ERR_BAD_VALUE;
  for (int e : exps) {
    std::string text;
    if (int s = nx_expression_text(*part, e, edit, text)) return s;
    texts.push_back(std::move(text));
  }
  return 0;
}

}  // namespace

int UF_MODL_ask_linear_iset_parms(tag_t feature, int edit, char** number_in_x, char** number_in_y,
                                  char** distance_x, char** distance_y) {
  // The pointers are checked and the outputs nulled before iset_texts enters the routine, so any
  // failure in there leaves null texts.
  if (!number_in_x || !number_in_y || !distance_x || !distance_y) return UF_ERR_NULL_ARGUMENT;
  *number_in_x = *number_in_y = *distance_x = *distance_y = nullptr;
  std::vector<std::string> texts;  // number x, spacing x, number y, spacing y
  if (int s = iset_texts("UF_MODL_ask_linear_iset_parms", feature, edit, "LINEAR_ISET", 4, texts)) return s;
  // The stored order pairs number and spacing per axis, while the outputs take both numbers first,
  // hence indices 0, 2, 1, 3. Texts "3", "25", "2", "40" give 3 in x, 2 in y, distance 25 in x and
  // 40 in y.
  return nx_hand_out_texts({texts[0], texts[2], texts[1], texts[3]},
                           {number_in_x, number_in_y, distance_x, distance_y});
}

int UF_MODL_ask_circular_iset_parms(tag_t feature, int edit, char** radius, char** number, char** angle) {
  if (!radius || !number || !angle) return UF_ERR_NULL_ARGUMENT;
  *radius = *number = *angle = nullptr;
  std::vector<std::string> texts;  // number, angle
  if (int s = iset_texts("UF_MODL_ask_circular_iset_parms", feature, edit, "CIRCULAR_ISET", 2, texts)) return s;
  // Only two texts are kept for this kind, so radius stays null even on success and callers must
  // test it before use.
  return nx_hand_out_texts(texts, {number, angle});
}
