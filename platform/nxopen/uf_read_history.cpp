// Instance set parameters of the feature-history reader.
#include "platform/nxopen/uf_read_history.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_session.h"

namespace {

// Reads the parameters of linear and circular instance sets as texts for the caller. iset_texts
// checks the feature's kind and collects one text per stored expression, using value_text for
// plain values. hand_out then copies the texts into caller-owned strings, and fills the output
// pointers only when every copy was made.
std::string value_text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16g", v);
  // Sixteen digits keep 0.1 as "0.1"; if the text does not read back to the same double, as with
  // 0.1 + 0.2, seventeen digits are used.
  if (std::strtod(text, nullptr) != v) std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The feature's expression texts (edit 1) or values (edit 0), in the order
// it was made with them.
int iset_texts(const char* routine, tag_t feature, int edit, const char* kind, std::size_t count,
               std::vector<std::string>& texts) {
  if (int s = nx_enter(routine)) return s;
  if (edit != 0 && edit != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  const Store_object* f = store_find(part->store, local);
  if (f->properties[nx_f_kind].text != kind) return UF_ERR_WRONG_CLASS;
  const auto& exps = f->properties[nx_f_expressions].ints;
  // The exact count is what lets the callers index texts without checks of their own.
  if (exps.size() != count) return UF_ERR_BAD_VALUE;
  for (int e : exps) {
    const Store_object* o = store_find(part->store, e);
    if (!o || o->type != nx_expression) return UF_ERR_BAD_TAG;
    double v = 0;
    // Evaluated for both edit modes, so an expression without a value fails even when only its
    // text is wanted.
    if (int s = nx_expression_value(*part, o->properties[nx_p_first].text, v)) return s;
    // For an expression p1 with the text 2*5, edit 1 gives "p1=2*5" and edit 0 gives "10".
    texts.push_back(edit == 1 ? o->properties[nx_p_name].text + "=" + o->properties[nx_p_first].text : value_text(v));
  }
  return 0;
}

// Hands the texts out (all or none).
int hand_out(const std::vector<std::string>& texts, const std::vector<char**>& slots) {
  std::vector<char*> made;
  for (const std::string& t : texts) {
    char* h = nx_hand_out_text(t);
    if (!h) {
      // Frees the copies made so far; the slots have not been written yet, so the caller's
      // pointers stay null.
      for (char* m : made) UF_free(m);
      return UF_ERR_BAD_VALUE;
    }
    made.push_back(h);
  }
  // Slots and texts pair up by position, so there must be at least as many texts as slots.
  for (std::size_t k = 0; k < slots.size(); ++k) *slots[k] = made[k];
  return 0;
}

}  // namespace

int UF_MODL_ask_linear_iset_parms(tag_t feature, int edit, char** number_in_x, char** number_in_y,
                                  char** distance_x, char** distance_y) {
  if (!number_in_x || !number_in_y || !distance_x || !distance_y) return UF_ERR_NULL_ARGUMENT;
  *number_in_x = *number_in_y = *distance_x = *distance_y = nullptr;
  std::vector<std::string> texts;  // number x, spacing x, number y, spacing y
  if (int s = iset_texts("UF_MODL_ask_linear_iset_parms", feature, edit, "LINEAR_ISET", 4, texts)) return s;
  // Reorders from stored pairs to the argument order: stored 4, 25, 3, 10 come out as numbers 4
  // and 3, then distances 25 and 10.
  return hand_out({texts[0], texts[2], texts[1], texts[3]}, {number_in_x, number_in_y, distance_x, distance_y});
}

int UF_MODL_ask_circular_iset_parms(tag_t feature, int edit, char** radius, char** number, char** angle) {
  if (!radius || !number || !angle) return UF_ERR_NULL_ARGUMENT;
  *radius = *number = *angle = nullptr;
  std::vector<std::string> texts;  // number, angle
  if (int s = iset_texts("UF_MODL_ask_circular_iset_parms", feature, edit, "CIRCULAR_ISET", 2, texts)) return s;
  return hand_out(texts, {number, angle});
}
