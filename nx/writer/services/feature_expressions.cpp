// Feature parameters as NX expression strings (see feature_expressions.h).
#include "nx/writer/services/feature_expressions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/multiply_expression.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

char* copy_text(const char* text) {
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

char* print_value(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", value);
  return copy_text(buffer);
}

char* computed(char* result) {
  if (feat_diags() && result) log_debug("<FEAT> : Computed expression string '%s'\n", result);
  return result;
}

void free_sides(char* left, char* right) {
  if (left) UF_free(left);
  if (right) UF_free(right);
}

// Whether a text is one expression name and nothing else.
bool is_name(const char* text) {
  if (!(std::isalpha(static_cast<unsigned char>(*text)) || *text == '_')) return false;
  for (const char* c = text + 1; *c; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_')) return false;
  return true;
}

// A bare name is the name of the parameter itself: an expression of that
// name the part lacks is made with the value (name=value, the feature
// creates it); one the part has is referred to when its value is within
// 0.001 of the wanted one, else the value is used.  Passed on as it
// stands, a name the part lacks would make the feature fail.
char* named_parameter(const char* name, double value) {
  char number[64];
  std::snprintf(number, sizeof number, "%.16g", value);
  const std::string text = std::string(name) + "=" + number;
  const char* named = text.c_str();
  char* left = nullptr;
  char* right = nullptr;
  tag_t existing = NULL_TAG;
  const int status = UF_MODL_dissect_exp_string(named, &left, &right, &existing);
  free_sides(left, right);
  if (status != 0) return print_value(value);
  if (existing == NULL_TAG) return copy_text(named);
  double current = 0;
  const int asked =
      report_uf_error("Failure to ask expression value", UF_MODL_ask_exp_tag_value(existing, &current));
  if (asked == 0 && std::fabs(current - value) < 0.001) return copy_text(name);
  return print_value(value);
}

}  // namespace

char* get_feature_expression(const char* text, double value) {
  if (feat_diags()) {
    if (text)
      log_debug("<FEAT> : Desired expression string '%s' value %f \n", text, value);
    else
      log_debug("<FEAT> : Desired expression string NULL value %f \n", value);
  }
  if (!text || !*text) return computed(print_value(value));
  char* left = nullptr;
  char* right = nullptr;
  tag_t existing = NULL_TAG;
  const int status = report_uf_error("Failure to dissect expression",
                                     UF_MODL_dissect_exp_string(text, &left, &right, &existing));
  if (status != 0 || !left || !*left) {
    free_sides(left, right);
    if (is_name(text)) return computed(named_parameter(text, value));
    return computed(copy_text(text));
  }
  if (feat_diags())
    log_debug("<FEAT> : Dissected expression tag %d string '%s=%s'\n", static_cast<int>(existing), left,
              right ? right : "");
  char* result = nullptr;
  if (existing == NULL_TAG) {
    result = copy_text(text);
  } else {
    const int deleted = UF_MODL_delete_exp(left);
    if (deleted != 0 && feat_diags()) report_uf_error("Failure to delete expression", deleted);
    if (deleted == 0) {
      result = copy_text(text);
    } else {
      double current = 0;
      const int asked =
          report_uf_error("Failure to ask expression value", UF_MODL_ask_exp_tag_value(existing, &current));
      if (asked == 0 && std::fabs(current - value) < 0.001)
        result = copy_text(left);
      else
        result = print_value(value);
    }
  }
  free_sides(left, right);
  return computed(result);
}

char* create_multiplied_expression(const char* text, double value, double factor) {
  char* multiplied = multiply_expression(text, value, factor);
  if (!multiplied) return nullptr;
  tag_t expression = NULL_TAG;
  char* string = nullptr;
  int made = UF_MODL_create_exp_tag(multiplied, &expression);
  if (made != 0) {
    // A text that refers to an expression the part does not have: the
    // product itself, so that the feature can still be made.
    char product[64];
    std::snprintf(product, sizeof product, "%.16g", value * factor);
    if (feat_diags()) log_debug("<FEAT> : Expression '%s' not made - using %s\n", multiplied, product);
    made = report_uf_error("Failure to create expression", UF_MODL_create_exp_tag(product, &expression));
  }
  if (made == 0)
    report_uf_error("Failure to ask expression tag string", UF_MODL_ask_exp_tag_string(expression, &string));
  if (feat_diags() && string) log_debug("<FEAT> : Multiplied expression string '%s'\n", string);
  gco_free(multiplied);
  return string;
}

int delete_feature_expression(const char* expression) {
  if (!expression || !*expression) return 0;
  char* left = nullptr;
  char* right = nullptr;
  tag_t existing = NULL_TAG;
  int status = report_uf_error("Failure to dissect expression",
                               UF_MODL_dissect_exp_string(expression, &left, &right, &existing));
  if (status == 0 && left && *left && existing != NULL_TAG) {
    status = report_uf_error("Failure to delete expression", UF_MODL_delete_exp(left));
    if (status == 0 && feat_diags()) log_debug("<FEAT> : Deleted expression string '%s'\n", expression);
  }
  free_sides(left, right);
  return status;
}
