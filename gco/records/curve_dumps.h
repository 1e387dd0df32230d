#pragma once
// Dumps of the curves held by surface records.

struct GENERATOR;

// Dumps the generator's held CONIC, STRING or PCURVE with its own dump
// (nothing for other types) and flushes the progress file.
void print_generator_curve(const GENERATOR* generator);
