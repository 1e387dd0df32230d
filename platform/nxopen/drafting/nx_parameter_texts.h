#pragma once
// The texts feature-parameter queries hand out: a value as the shortest
// text that reads back to it, an expression as "name=rhs" (edit flag 1)
// or as its value (0), and lists of texts handed to the caller's slots.

#include <string>
#include <vector>

struct Nx_part;

// "%.16g" of the value, or "%.17g" where that is needed to read it back.
std::string nx_value_text(double value);
// The expression (a store tag of the part) by the edit flag: "name=rhs"
// for 1, its value's text otherwise; UF_ERR_BAD_TAG when the tag holds no
// expression, or the status of evaluating its right-hand side.
int nx_expression_text(const Nx_part& part, int expression, int edit, std::string& text);
// Hands the texts out into the slots, one each, all or none: a null slot
// gives UF_ERR_NULL_ARGUMENT, no memory UF_ERR_BAD_VALUE.
int nx_hand_out_texts(const std::vector<std::string>& texts, const std::vector<char**>& slots);
