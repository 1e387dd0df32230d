#pragma once
// Test-only fault table of the operating-system layer: the n-th call of a
// named routine of the layer fails with a chosen code.  It is off unless a
// test turns it on; os_faults_off() clears it.

#include "platform/store/store_faults.h"

// Routine names are those of the layer ("os_file_info", "os_file_owner",
// "os_getenv", "os_use_c_numeric_locale"; "os_output_write" is each
// write of an output's data, which fails as on a full device, or with a
// return code writes only that many bytes).  call_number counts from 1, from
// the moment the fault is set; code is the failure code the routine returns
// (a negative OS_ERR_ value).
void os_fault_set(const char* routine, int call_number, int code);
void os_fault_set_return(const char* routine, int call_number, int code, int return_code);
void os_faults_off();

// Called by each routine of the layer on entry: the code of a fault set for
// this call, else 0.
int os_fault_check(const char* routine);

// The same, with the return code of the fault where it gives one.
Store_fault_hit os_fault_hit(const char* routine);
