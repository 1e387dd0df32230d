#pragma once
// The GCO error report of the record operations: one line on standard
// output naming the code and the failing operation.  It has no other effect:
// the caller goes on, and the run's error flag is not touched.

enum Gco_error_code {
  GCO_NO_ERROR = 0,
  GCO_BAD_OBJECT_TYPE = 1,
  GCO_BAD_CREATE_ARGUMENT = 2,
  GCO_BAD_MODIFY_ARGUMENT = 3,
  GCO_BAD_COPY_ARGUMENT = 4,
  GCO_BAD_POINTER = 5,
  GCO_NO_MEMORY = 6,
  GCO_NULL_POINTER = 7,
};

// Prints "\n%%GCO_ERR%% %d in Function [%s]\n [%s]\n" with the code, the
// function name and the code's text; returns the number of characters
// printed.
int print_gco_error(int code, const char* function_name);

// The text of an error code ("BAD OBJECT TYPE" ...); "UNKNOWN ERROR" outside
// 0 to 7.
const char* gco_error_text(int code);
