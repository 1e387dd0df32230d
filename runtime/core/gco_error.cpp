// The GCO error report.
#include "runtime/core/gco_error.h"

#include <cstdio>

namespace {
const char* const error_texts[] = {
    "NO ERROR FOUND",
    "BAD OBJECT TYPE",
    "BAD ARGUMENT SENT TO CREATELIB",
    "BAD ARGUMENT SENT TO MODIFYLIB",
    "BAD ARGUMENT SENT TO COPYLIB",
    "BAD GCO POINTER FOUND",
    "MALLOC / REALLOC RETURNED A NULL POINTER",
    "NULL POINTER",
};
}  // namespace

const char* gco_error_text(int code) {
  if (code < 0 || code > GCO_NULL_POINTER) return "UNKNOWN ERROR";
  return error_texts[code];
}

int print_gco_error(int code, const char* function_name) {
  return std::printf("\n%%GCO_ERR%% %d in Function [%s]\n [%s]\n", code,
                     function_name ? function_name : "", gco_error_text(code));
}
