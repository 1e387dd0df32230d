// The state of the dimension consistency check and its reports.
#include "pmi/prep/dim2_check_state.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "runtime/core/message_format.h"

namespace {
Dim2_check_state state_of_check;
}

Dim2_check_state& dim2_check_state() { return state_of_check; }

void reset_dim2_check_state(int gco_id) {
  state_of_check = Dim2_check_state{};
  state_of_check.gco_id = gco_id;
}

void report_dim2_fix(const char* message, int* counter) {
  log_debug("<ERR-DIM2> : %s\n", message ? message : "");
  if (counter) ++*counter;
}

void report_dim2_fixf(int* counter, const char* format, ...) {
  std::string message;
  va_list args;
  va_start(args, format);
  format_message(message, format, args, Argument_texts::shown);
  va_end(args);
  report_dim2_fix(message.c_str(), counter);
}

Gco_dim2_stxt* dim2_stxt(const DIMENSION2* dim, int t, int j) {
  if (!dim || !dim->text || t < 0 || t >= dim->ntext || !dim->text[t]) return nullptr;
  const Gco_char_block2* text = dim->text[t];
  if (!text->stxt || j < 0 || j >= text->nstxt) return nullptr;
  return text->stxt[j];
}

int stxt_nchars(const Gco_dim2_stxt* s) {
  if (!s || !s->string || !s->string->gco_chars || s->string->nchars < 0) return 0;
  return s->string->nchars;
}

int* stxt_chars(const Gco_dim2_stxt* s) {
  return stxt_nchars(s) > 0 ? s->string->gco_chars : nullptr;
}

int set_stxt_chars(Gco_dim2_stxt* s, const int* codes, int n) {
  if (!s) return -1;
  if (!s->string) {
    s->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
    if (!s->string) return -1;
  }
  int* made = nullptr;
  if (n > 0) {
    // One element more: a UTF-8 sub-text keeps its bytes NUL-terminated.
    made = static_cast<int*>(gco_calloc(static_cast<std::size_t>(n) + 1, sizeof(int)));
    if (!made) return -1;
    std::memcpy(made, codes, sizeof(int) * static_cast<std::size_t>(n));
  }
  gco_free(s->string->gco_chars);
  s->string->gco_chars = made;
  s->string->nchars = n > 0 ? n : 0;
  return 0;
}

int append_int(int** list, int* count, int value) {
  const int n = *count > 0 ? *count : 0;
  void* grown = gco_realloc(*list, sizeof(int) * static_cast<std::size_t>(n + 1));
  if (!grown) return -1;
  *list = static_cast<int*>(grown);
  (*list)[n] = value;
  *count = n + 1;
  return 0;
}

void set_silently(double& field, double value) {
  if (field != value) ++state_of_check.silent;
  field = value;
}

void set_silently(int& field, int value) {
  if (field != value) ++state_of_check.silent;
  field = value;
}
