#pragma once
// The model preparation of gcv_3dpdf: the .gco file loaded into the run's
// block and prepared, always in the same order, into what the PRC and PDF
// writer asks of it: the read leg's defaults, notices, groups kept,
// removed or exploded, instance names and attributes, the views filter,
// the attribute dump, expand_part, the source file's report data, scaled
// and mirrored instances resolved, the PMI table, open solids grouped,
// stroked PMI, standard views, lifted sub-assembly PMI, the assembly
// geometry nodes, the occurrence tree, the block trimmed and the
// attribute filter read, then the entity listing.  Each step that runs writes its completion line on the debug
// channel.
//
// Without "diagnostics" the preparation writes into a scratch progress
// file ("<progress>X"), deleted at the end; its error and warning lines
// are carried over into the progress file.  Read and write errors counted
// during the preparation never change the run's exit code.

#include <string>

#include "pdf3d/prep/gco_model.h"

// 1 when the preparation has run; 0 when the .gco file could not be read
// (the block then holds what was read; the caller records 104).  The
// account of the model's entities is printed at its end, unless the caller
// prints it once its output is written (`account_later`).
int translate_gco_to_pdf(GcoModel& model, bool account_later = false);
// The account of a model read with `account_later`, printed once: an output
// that was not written holds none of its entities (each entity not named
// yet is named, with `output` not written).  Nothing when none waits.  A
// model read while an account waits prints that one first, as written.
void print_account_of_output(bool written, const std::string& output);
