#pragma once
// The answers of the drafting-aid queries for labels and GD&T symbols
// (nx_labels.cpp), which the note routines hand such objects to.  Not for
// callers.
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/core/nx_state.h"

// Whether the tag is a live label or symbol (no fault counted).
bool nx_is_label_tag(tag_t tag);
// UF_DRF_ask_draft_aid_text_info and UF_DRF_ask_origin of a label or
// symbol (each enters under the routine's name).
int nx_label_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info);
int nx_label_origin(tag_t object, double origin[3]);
// UF_DRF_ask_object_preferences of a label or symbol (entered already).
int nx_label_preferences(tag_t object, int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]);
// A GD&T symbol the layer makes for what it shows itself (a display
// instance's frame text): the lines at the origin, no leader, the part's
// drafting preferences; its store tag in `local`.  0 or the status.
int nx_compose_gdt_symbol(Nx_part& part, const std::vector<std::string>& lines, const double origin[3], int& local);
// The lines of such a symbol replaced (nothing changes when they are the
// same): 0 or the status.
int nx_set_gdt_symbol_lines(Nx_part& part, int local, const std::vector<std::string>& lines);
