#pragma once
// Mending and offsetting bodies, which the layer does not do: each routine
// checks its arguments and then says so, leaving the session as it was.
// Conventions as in kernel_session.h.

// Mends the body: option must be 1 (KERNEL_NOT_OFFERED otherwise), body a
// body.  Nothing is mended: *return_code is KERNEL_MEND_NOTHING (never
// KERNEL_MEND_DONE), *n_mended 0, and the failure code 0.  For the tests
// of the builders that mend, the fault table's routine "MENDEN done" makes
// the n-th mend from now report KERNEL_MEND_DONE instead (still nothing
// changed): kernel_fault_set("MENDEN done", n, 1).
void MENDEN(const int* option, const int* body, int* return_code, int* n_mended, int* ifail);

// Offsets the faces of the solid or sheet body by offset (a real of at
// least the resolution in size, inside the modelling box), with the four
// flags (each 0 or 1), the tolerance (at least the resolution) and the
// step limit (1 or more).  Offsets are not made: after the checks the
// failure is KERNEL_NO_OFFSET with *state 0, the body unchanged.
void OFFABY(const int* body, const double* offset, const int* flag_1, const int* flag_2, const int* flag_3,
            const int* flag_4, const double* tolerance, const int* limit, int* state, int* ifail);
