#pragma once
// Parallel integer arrays kept sorted by their keys, and the search of a
// sorted array: the NX read leg pairs NX tags with gco ids this way.

// Sorts keys ascending, each companion moving with its key; equal keys keep
// their order.  Nothing for a count below 2 or a missing array.
void sort_int_pairs(int* keys, int* companions, int count);

// 0 and the index of `value` in the ascending array in *index; -1 (*index
// unchanged) when the array is missing or empty, the value lies outside
// its first and last entries, or it is not present.  The first and the last
// entry are found without bisection.
int find_int_sorted(int value, const int* values, int count, int* index);
