#pragma once
// The state of the window model as a small line-based text (its form is
// described at the top of ui_state.cpp).  The front ends write it to the
// file GCV_UI_STATE names after every event, so that a test of a program
// sees what its window showed.  The form is written only: the handlers of
// a window are code, and no state file brings them back.

#include <string>

// The state text, version 1.
std::string ui_state_text();

// Writes the state text to the path through a temporary file in the same
// folder, renamed onto the path when complete.  UI_OK,
// UI_ERR_NULL_ARGUMENT or UI_ERR_FAILED.
int ui_save_state(const char* path);

// Writes the state to the file GCV_UI_STATE names, when it names one;
// UI_OK also when it names none.
int ui_save_state_to_environment();
