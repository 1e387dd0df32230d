#pragma once
// The dimension graphic record of a version 3 dimension element (its data
// copy): the header that tells its kind and counts its graphic items, and
// the texts of its values, tolerances, symbols and free texts.
#include <string>
#include <vector>

struct Dim_header {
  int nv = 0;          // number of values (dual: primary and secondary)
  int kind = 0;        // 1 linear, 4 angular, 5 radius or diameter
  int secondary = 0;   // the subtype (angular), q (radius, diameter), else 0
  int witness = 0;     // witness lines drawn
  int extension = 0;   // extension lines
  int linear = 0;      // linear dimension lines
  int circular = 0;    // circular dimension lines
  int fourth = 0;      // always 0
  int symbols = 0;     // terminator symbols
  int terminator = 1;  // 1 arrowhead, 2 slash, 3 circle
};

// Walks the witness slots from byte `start` until their run lengths cover
// `lines` extension lines (a run below 1 ends them, uncounted).  The slots
// read, or -1 when a slot lies beyond the record.  `witness` adds the runs
// of slots longer than 1e-4; `lengths` gets one length per extension line.
int dim_witness_slots(const unsigned char* record, int size, long start, int lines, int* witness,
                      std::vector<double>* lengths);

// The first bytes of the model's drafting standard record; false when it
// cannot be read or is shorter than `bytes`.
bool read_drafting_standard(std::vector<unsigned char>& out, int bytes);

// The header of the record of an element of the subtype: 0, -2 (a kind
// recognised and not drawn), -3 (unknown subtype or no drafting standard
// record; the counts are still set for a known subtype), -4 (the witness
// slots run beyond the record).
int dim_graphic_header(int subtype, const unsigned char* record, int size, Dim_header& header);

struct Dim_texts {
  std::vector<int> lengths;
  std::vector<int> kinds;         // full mode only
  std::vector<double> positions;  // full mode, linear dimensions only
  std::string chars;              // full mode only: all texts back to back
  int count() const { return static_cast<int>(lengths.size()); }
};

// The texts of the record (mode 1 everything, mode 0 the lengths only): 0,
// -2 a kind other than 1, 4 and 5, -1 no memory, -4 values or tolerances
// beyond the record, or the value formatter's failure.
int dim_graphic_texts(int kind, int secondary, int extension_lines, int mode, int size, const unsigned char* record,
                      Dim_texts& texts);
