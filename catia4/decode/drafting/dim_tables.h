#pragma once
// The graphic tables of a version 3 dimension: its witness lines, lines,
// arc, terminator symbols and placed texts, drawn from its record.
#include "catia4/decode/drafting/dim_geometry.h"
#include "catia4/decode/drafting/dim_record.h"

struct Dim_tables {
  Dim_table tbwit, tbldl, tbcdl, tbvdl, tbsmb, tbtxt;
};

// Draws the dimension element into the tables: status 0, 1994 (unreadable
// data, a failed decoder, the texts or the drafting standard record), 1998
// (memory), 5063 (header or kind without drawing), 5064 (a kind not drawn),
// 5065 (counts that do not fit the kind).
void cirdgv(int model, int element, Dim_tables& tables, int& status);

// The free text that reads as a number takes the place and kind of the
// value it replaces, the computed texts are hidden (kind -9).
void dim_text_override(int kind, Dim_texts& texts);
