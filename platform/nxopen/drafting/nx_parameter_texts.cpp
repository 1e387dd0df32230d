// The texts of feature-parameter queries (nx_parameter_texts.h).
#include "platform/nxopen/drafting/nx_parameter_texts.h"

#include <cstdio>
#include <cstdlib>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

// Turns values and expressions into text and gives copies of texts to the caller. An expression's
// value is evaluated first and then written by nx_value_text; nx_hand_out_texts fills the slots
// last, once its copies exist.
std::string nx_value_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16g", value);
  // 0.1 + 0.2 gives "0.3" at 16 digits, which reads back as another double, so 17 digits are used.
  if (std::strtod(text, nullptr) != value) std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

int nx_expression_text(const Nx_part& part, int expression, int edit, std::string& text) {
  const Store_object* o = store_find(part.store, expression);
  if (!o || o->type != nx_expression) return UF_ERR_BAD_TAG;
  if (edit == 1) {
    text = o->properties[nx_p_name].text + "=" + o->properties[nx_p_first].text;
    return 0;
  }
  double v = 0;
  if (int s = nx_expression_value(part, o->properties[nx_p_first].text, v)) return s;
  text = nx_value_text(v);
  return 0;
}

int nx_hand_out_texts(const std::vector<std::string>& texts, const std::vector<char**>& slots) {
  // Slots are tested before copies are made, so a null slot leaves nothing to free.
  for (char** slot : slots)
    if (!slot) return UF_ERR_NULL_ARGUMENT;
  std::vector<char*> made;
  for (const std::string& t : texts) {
    char* h = nx_hand_out_text(t);
    if (!h) {
      // The slots are still untouched here; freeing the earlier copies keeps the call all or none.
      for (char* m : made) UF_free(m);
      return UF_ERR_BAD_VALUE;
    }
    made.push_back(h);
  }
  for (std::size_t k = 0; k < slots.size() && k < made.size(); ++k) *slots[k] = made[k];
  return 0;
}
