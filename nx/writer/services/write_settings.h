#pragma once
// Settings of the NX write leg read from the environment at the point of
// use: the debug switch and numbers.

// VXL_DEBUG (or the leg's debug state) is on.
bool nx_write_debug();

// The number in the variable, or fallback when it is not set; *is_set
// (when given) tells which.
// Whether the environment variable is set (to anything, also empty).
bool env_set(const char* name);
double env_number(const char* name, double fallback, bool* is_set = nullptr);

// A divisor read from the environment: its value, or fallback (with a
// warning naming it) when it is not a finite number above 0, since what is
// divided by it would not be a size either.
double env_divisor(const char* name, double fallback, bool* is_set = nullptr);

// VX_UG_STEP_GAP_FIX: 1 (or a word beginning with "ON" or "STEP") selects
// the shifted gap formula, 2 its own rule; anything else, or not set, the
// plain formula.
enum class Step_gap_fix { plain, shifted, two };
Step_gap_fix step_gap_fix();
