#pragma once
// Sorting integers with a parallel array of owned texts (allocated through
// the model's allocation helper).

// Integers ascending in place by adjacent exchanges, the texts moved with
// them through swap_strings.
void sort_int_array_with_names(int* values, char** names, int count);
// Exchanges texts i and j of an array of owned texts by duplicating both
// (a null text stays null) and freeing the replaced ones.
void swap_strings(char** names, int i, int j);
