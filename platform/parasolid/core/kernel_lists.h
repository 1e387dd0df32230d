#pragma once
// List entities of the kernel: lists of integers, reals or tags, made
// empty, filled and read by position (the first item is position 1).
// Conventions as in kernel_session.h.

// A new empty list of the type (KERNEL_LIST_INTEGERS, KERNEL_LIST_REALS,
// KERNEL_LIST_TAGS; any other: KERNEL_BAD_VALUE).
void CRLIST(const int* type, int* list, int* ifail);

// Put count values into the list from the position on, overwriting the
// items there and lengthening the list as needed.  The position lies from
// 1 to the length + 1 (else KERNEL_LIST_POSITION); count is 0 or more; a
// tag list takes tags (0 or above); a list of another type:
// KERNEL_LIST_TYPE.  Nothing is written on failure.
void PTTGLI(const int* list, const int* position, const int* count, const int* tags, int* ifail);
void PTINLI(const int* list, const int* position, const int* count, const int* values, int* ifail);
void PTRLLI(const int* list, const int* position, const int* count, const double* values, int* ifail);

// Get count values from the position on: every position read lies within
// the list (else KERNEL_LIST_POSITION, nothing written).
void GTTGLI(const int* list, const int* position, const int* count, int* tags, int* ifail);
void GTINLI(const int* list, const int* position, const int* count, int* values, int* ifail);
void GTRLLI(const int* list, const int* position, const int* count, double* values, int* ifail);

// The number of items in the list.
void COLIST(const int* list, int* length, int* ifail);

// Appends the items of the second list to the first (both of one type; the
// second list is unchanged, and may be the first).
void CCLIST(const int* list, const int* appended, int* ifail);
