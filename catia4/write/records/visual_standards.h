#pragma once
// The visualisation table of the CATIA V4 writer: how the elements of each
// class are displayed (identifiers, boundaries, edges, isoparametric
// lines, shading, sags and steps), as the program's defaults give it or as
// the display standards of a start model set it.
//
// A standards record holds sub-record 10384: from its first word w, word
// w + 9 the number of standards, w + 10 the words of its word table, w + 11
// the bytes of its byte table, w + 15 the number of its reals; from word
// w + 18 the byte table (padded to whole units), the reals (8 bytes each),
// the words, then the standards: an 8-character name, a count n and n
// sub-options of 16 bytes (an 8-character name, the 1-based index of the
// value in its table, a word not used).
#include <vector>

// Rows of the table.
enum Visualisation_row {
  VISU_CPT = 0,    // "STDCPT  "
  VISU_FACE = 1,   // "STDFACE "
  VISU_PLANE = 2,
  VISU_CURVE = 3,  // points, lines and curves
  VISU_SKIN = 4,   // "STDSKIN "
  VISU_SOL = 5,    // "STDSOL  "
  VISU_SURF = 6,   // "STDSURF "
  VISU_VOL = 7,    // "STDVOL  "
  VISU_ROWS = 8,
};
// Integer columns ("AUTOID  " ... "MASK    ") and real columns ("HSAG    ",
// "HSTEP   ", "SAG     " or "NSAG    ", "STEP    " or "NSTEP   ").
enum Visualisation_column {
  VISU_AUTOID = 0, VISU_BOUNDPK, VISU_BOUNDSHO, VISU_BOUNDTYP, VISU_CPTCOL, VISU_DISPMODE, VISU_EDGEPK,
  VISU_EDGESHO, VISU_EDGETYP, VISU_ISOPK, VISU_ISOSHO, VISU_ISOSW, VISU_ISOTYP, VISU_MASK,
  VISU_INT_COLUMNS = 16,
};
enum Visualisation_real { VISU_HSAG = 0, VISU_HSTEP, VISU_SAG, VISU_STEP, VISU_REAL_COLUMNS = 4 };

struct Visualisation_table {
  int values[VISU_ROWS][VISU_INT_COLUMNS] = {};
  double reals[VISU_ROWS][VISU_REAL_COLUMNS] = {};
};

// The writer's table (the defaults until a start model's standards are
// read).
Visualisation_table& visualisation_table();
// The defaults: the volume row AUTOID 0, DISPMODE 1, EDGEPK 1, EDGESHO 1,
// EDGETYP 0, ISOPK 0, ISOSHO 0, ISOTYP 0, MASK 1, HSAG 0.2, HSTEP 100000,
// SAG 30, STEP 1000; the surface row HSAG 0.2, HSTEP 100000, SAG 30,
// STEP 1000; every other cell 0.
void reset_visualisation_table();

// Reads the display standards of a start model's data record into the
// table: without sub-record 10384 nothing changes; with it shading of
// faces, skins and volumes is first turned off, then every sub-option of a
// known standard sets its cell.  Unknown standards and sub-options are
// reported on the screen and passed over; a value whose index lies outside
// its table, or a table outside the record, is passed over.  Reals are IBM
// for a mainframe model.  Returns 0.
int read_visualisation_standards(const std::vector<unsigned char>& record);
// The start model walk's name for the same reader.
int read_visu_standards(const std::vector<unsigned char>& record);
