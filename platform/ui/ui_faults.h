#pragma once
// Test-only fault table of the window model: the n-th call of a named
// routine of the layer fails with a chosen code.  It is off unless a test
// turns it on; ui_faults_off() clears it.

// Routine names are those of ui_window.h and ui_state.h ("ui_create_window",
// "ui_load_bitmap", "ui_save_state" ...).  call_number counts from 1, from
// the moment the fault is set; code is the failure code the routine returns
// (a negative Ui_error).
void ui_fault_set(const char* routine, int call_number, int code);
void ui_faults_off();

// Called by the routines of the layer on entry: the code of a fault set
// for this call, else 0.
int ui_fault_check(const char* routine);
