#pragma once
// The first line given to log_error (progress.h) between the two calls,
// whether the error channel is on or not, for a caller that repeats the
// reason of a failure on the screen; empty when there was none.

#include <string>

void begin_error_capture();
std::string end_error_capture();
