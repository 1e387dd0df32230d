// Expressions of the NX Open layer: "name=right side", the right side
// evaluated afresh on every ask from the expressions it names.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

// Only spaces and tabs are removed; a text of nothing else becomes empty.
std::string trim(const std::string& text) {
  const auto a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const auto b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

bool identifier(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(UF_OBJ_NAME_LEN)) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// A recursive-descent reader of a right side; names are looked up in the
// part (each evaluated in turn, to a bounded depth).
struct Reader {
  // The part and the text are held by reference and must outlive the reader.
  const Nx_part& part;
  const std::string& text;
  std::size_t at = 0;
  int depth = 0;
  // Once false it stays false. fail() returns 0 and reading goes on, so a value means something
  // only if ok still holds at the end.
  bool ok = true;
  std::vector<std::string>* names = nullptr;  // the names met, when asked

  void blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  bool take(char c) {
    blanks();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  double fail() {
    ok = false;
    return 0;
  }
  // The grammar runs sum, product, power, unary, primary, from loosest to tightest. The loops here
  // and in product group from the left, so 10-4-3 is 3.
  double sum() {
    double v = product();
    for (;;) {
      if (take('+')) v += product();
      else if (take('-')) v -= product();
      else return v;
    }
  }
  double product() {
    double v = power();
    for (;;) {
      if (take('*')) v *= power();
      else if (take('/')) v /= power();
      else return v;
    }
  }
  // The recursion groups from the right, so 2^3^2 is 2^9 = 512. The base is read by unary, so a
  // sign binds tighter than the power and -2^2 is 4.
  double power() {
    const double base = unary();
    return take('^') ? std::pow(base, power()) : base;
  }
  double unary() {
    if (take('-')) return -unary();
    if (take('+')) return unary();
    return primary();
  }
  double primary() {
    blanks();
    if (take('(')) {
      const double v = sum();
      return take(')') ? v : fail();
    }
    if (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.')) {
      // strtod takes the longest number it can, exponent included, so 1e3 is read whole; a lone
      // point converts nothing and fails.
      const char* begin = text.c_str() + at;
      char* end = nullptr;
      const double v = std::strtod(begin, &end);
      if (end == begin) return fail();
      at += static_cast<std::size_t>(end - begin);
      return v;
    }
    const std::size_t from = at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
    const std::string name = text.substr(from, at - from);
    // An empty name means no operand stands here, as at the end of "2+" or before an unexpected
    // character.
    if (name.empty()) return fail();
    static const char* functions[] = {"sqrt", "abs", "sin", "cos", "tan"};
    // A function name counts as one only when a parenthesis follows; otherwise it is looked up
    // like any other expression name.
    for (int f = 0; f < 5; ++f)
      if (name == functions[f] && take('(')) {
        const double x = sum();
        if (!take(')')) return fail();
        // Angles are in degrees, so sin(30) is 0.5.
        const double r = x * M_PI / 180;
        // All five are computed and one is returned, so a NaN from the square root of a negative x
        // does not touch the other functions.
        const double values[5] = {std::sqrt(x), std::fabs(x), std::sin(r), std::cos(r), std::tan(r)};
        return values[f];
      }
    // Recorded before the lookup, so names that are unknown or beyond the depth limit are listed
    // too, repeated ones each time.
    if (names) names->push_back(name);
    const auto it = part.expressions.find(name);
    // The depth limit also ends the descent through expressions that name each other in a circle.
    if (it == part.expressions.end() || depth >= 64) return fail();
    const std::string& right = store_find(part.store, it->second)->properties[nx_p_first].text;
    // A reader of its own evaluates the named right side as a unit: with a=1+2, a*2 is 6 and not
    // 5.
    Reader inner{part, right, 0, depth + 1, true, names};
    const double v = inner.whole();
    ok = ok && inner.ok;
    return v;
  }
  double whole() {
    const double v = sum();
    blanks();
    // Text left over is an error, so "2 3" does not pass as 2.
    if (at != text.size()) ok = false;
    return v;
  }
};

// The value of a right side in the part: 0, or UF_ERR_EXPRESSION.
int evaluate(const Nx_part& part, const std::string& right, double& value) {
  Reader reader{part, right};
  value = reader.whole();
  // A division by zero parses well but is not finite, and so becomes UF_ERR_EXPRESSION. The value
  // is written even when the status is an error.
  return reader.ok && std::isfinite(value) ? 0 : UF_ERR_EXPRESSION;
}

// Splits "left=right" (no '=': an empty left side).
void split(const std::string& text, std::string& left, std::string& right) {
  // The first '=' divides; "a=b=c" gives "a" and "b=c", which UF_MODL_create_exp_tag then refuses.
  const auto eq = text.find('=');
  left = eq == std::string::npos ? "" : trim(text.substr(0, eq));
  right = trim(eq == std::string::npos ? text : text.substr(eq + 1));
}

const Store_object* expression_of(tag_t tag, int& status) {
  Nx_part* part;
  int local;
  status = nx_find_kind(tag, nx_expression, part, local);
  return status ? nullptr : store_find(part->store, local);
}

}  // namespace

int UF_MODL_create_exp_tag(const char* expression, tag_t* expression_tag) {
  if (int s = nx_enter("UF_MODL_create_exp_tag")) return s;
  if (!expression || !expression_tag) return UF_ERR_NULL_ARGUMENT;
  *expression_tag = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::string left, right;
  split(expression, left, right);
  // split leaves the left side empty both for "=3" and for "3". Only the second may go on, to be
  // given a name by nx_make_expression, so the '=' is looked for again.
  if (std::string(expression).find('=') != std::string::npos && !identifier(left)) return UF_ERR_EXPRESSION;
  if (right.empty() || right.find('=') != std::string::npos) return UF_ERR_EXPRESSION;
  double value;
  // Evaluated before the expression is added, so the right side can use only expressions already
  // in the part, and a new one cannot name itself.
  if (int s = evaluate(*part, right, value)) return s;
  int local = 0;
  if (int s = nx_make_expression(*part, left, right, &local)) return s;
  *expression_tag = nx_session_tag(*part, local);
  return 0;
}

// Neither the name nor the right side is checked for syntax here; callers do that first. An empty
// left side asks for a generated name.
int nx_make_expression(Nx_part& part, std::string left, const std::string& right, int* local) {
  int next = part.store.settings.at("next_expression").ints[0];
  if (left.empty()) {
    char chosen[16];
    // Names already taken are skipped: with next at 3 and p3 in use, p4 is chosen and 5 becomes
    // the next number.
    do {
      std::snprintf(chosen, sizeof chosen, "p%d", next++);
    } while (part.expressions.count(chosen));
    left = chosen;
  }
  if (part.expressions.count(left)) return UF_ERR_NAME;
  Store_object o;
  o.type = nx_expression;
  o.properties = {nx_new_display(part, nx_expression), nx_text(left), nx_text(right)};
  const tag_t tag = nx_add(part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  // Stored only after the object is added, so a failed call uses up no number.
  part.store.settings["next_expression"] = nx_ints({next});
  *local = part.locals.at(tag);
  return 0;
}

int nx_expression_value(const Nx_part& part, const std::string& right, double& value) {
  return evaluate(part, right, value);
}

bool nx_expression_identifier(const std::string& name) { return identifier(name); }

void nx_split_expression(const std::string& text, std::string& left, std::string& right) { split(text, left, right); }

std::vector<std::string> nx_expression_names(const Nx_part& part, const std::string& right) {
  std::vector<std::string> names;
  Reader reader{part, right};
  reader.names = &names;
  // At this depth primary records a name and then fails instead of following it. Reading still
  // continues, so a+b*2 lists a and b, and the failed result is ignored.
  reader.depth = 64;  // only the names of this right side
  reader.whole();
  return names;
}

int UF_MODL_ask_exp_tag_string(tag_t expression, char** string) {
  if (int s = nx_enter("UF_MODL_ask_exp_tag_string")) return s;
  if (!string) return UF_ERR_NULL_ARGUMENT;
  int s;
  const Store_object* o = expression_of(expression, s);
  if (!o) return s;
  std::string whole = o->properties[nx_p_name].text;
  whole += '=';
  whole += o->properties[nx_p_first].text;
  *string = nx_hand_out_text(whole);
  return *string ? 0 : UF_ERR_BAD_VALUE;
}

int UF_MODL_ask_exp_tag_value(tag_t expression, double* value) {
  if (int s = nx_enter("UF_MODL_ask_exp_tag_value")) return s;
  if (!value) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(expression, nx_expression, part, local)) return s;
  // Nothing is cached: a change to an expression named on the right side shows in the next ask.
  return evaluate(*part, store_find(part->store, local)->properties[nx_p_first].text, *value);
}

// Only splits and looks up: the left side need not be a valid name, nor the right side one that
// evaluates. A name not in the part gives NULL_TAG and still succeeds.
int UF_MODL_dissect_exp_string(const char* expression, char** left, char** right, tag_t* existing) {
  if (int s = nx_enter("UF_MODL_dissect_exp_string")) return s;
  if (!expression || !left || !right || !existing) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::string l, r;
  split(expression, l, r);
  if (r.empty()) return UF_ERR_EXPRESSION;
  *left = nx_hand_out_text(l);
  *right = nx_hand_out_text(r);
  const auto it = part->expressions.find(l);
  *existing = it == part->expressions.end() ? NULL_TAG : nx_session_tag(*part, it->second);
  return *left && *right ? 0 : UF_ERR_BAD_VALUE;
}

int UF_MODL_delete_exp(const char* name) {
  if (int s = nx_enter("UF_MODL_delete_exp")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const auto it = part->expressions.find(trim(name));
  if (it == part->expressions.end()) return UF_ERR_EXPRESSION;
  const int target = it->second;
  // Used by a feature or a sketch dimension.
  for (int user : store_users(part->store, target))
    if (store_find(part->store, user)->type != nx_attribute) return UF_ERR_IN_USE;
  // Right sides refer to other expressions by name in their text, so each one is read for the
  // target's name. The target's own right side is skipped, as it goes with it.
  for (const auto& [other, local] : part->expressions) {
    if (local == target) continue;
    for (const std::string& n : nx_expression_names(*part, store_find(part->store, local)->properties[nx_p_first].text))
      if (n == it->first) return UF_ERR_IN_USE;
  }
  nx_remove(*part, target);
  return 0;
}
