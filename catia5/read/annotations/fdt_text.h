#pragma once
// The pieces of the annotation reader's text, font, roughness and leader
// steps that the tests and the other per-kind steps share: the closing of
// an annotation entity, the splitting of a UTF-8 text into its lines or
// wrapped pieces, the frame types, the terminator table and the leader
// segments.

#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

class catia5_read_args;

// One piece of a UTF-8 text: its line number (from 1) and its bytes.
struct Fdt_text_piece {
  int nline = 1;
  std::string bytes;
};
// The pieces of the text: with `wrap` 0 or less one per non-empty line
// between line feeds (line numbers counting the empty lines, `nlines` the
// number of lines), else cut at the last white space within `wrap`
// characters (a word longer than that cut at `wrap`), line feeds ending a
// piece too, `nlines` the number of pieces.
std::vector<Fdt_text_piece> fdt_split_text(const std::string& utf8, int wrap, int& nlines);
// The wrap count kept for a text of `length` characters: 0 (not wrapped)
// when it is below the length but at least the integer part of 0.8 × the
// length.
int fdt_wrap_count(int wrap, int length);
// An annotation whose text holds no value: named in the warnings and the
// account, its record freed; -1.
int fdt_omit_empty_text(GCO_block_struct* block, void* annotation, DIMENSION2*& record);
// A UTF-8 sub-text (font id -2) of the bytes on line `nline`, relative at
// the origin; `nchars` its number of bytes.  Null when out of memory.
Gco_dim2_stxt* fdt_utf8_stxt(const std::string& bytes, int nline);
// Appends a text to the record, a sub-text to a text; false when out of
// memory (the item is then the caller's).
bool fdt_append_text(DIMENSION2* record, Gco_char_block2* text);
bool fdt_append_stxt(Gco_char_block2* text, Gco_dim2_stxt* stxt);

// The GCO frame type of a host frame code; `keep` for a code of none.
int fdt_frame_type(int code, int keep);
// The frame's length and height from the annotation's four corners and the
// text's base angle.
void fdt_frame_size(const double corners[8], double base_angle, double& length, double& height);
// Makes the text's frame from the annotation's extents when it has none and
// types it by the host frame code.
void fdt_text_frame(void* annotation, Gco_char_block2* text, int code);

// The GCO terminator (type, sub_type) of a host symbol number, the default
// standing for -1; an unknown number is printed on standard output and
// gives (0, 0).
void fdt_leader_symbol_type(int symbol, int default_symbol, int& type, int& sub_type);
// The work arrays of one leader step: points taken in pairs (2i, 2i + 1
// one segment), each point's segment kind (2 leader, 1 extension) and the
// index of the terminator symbol at it (-1 none).
struct Fdt_leader_work {
  std::vector<Gco_xy> points;
  std::vector<int> kinds, symbols;
  // Appends the pair; the index of its first point.
  int add(Gco_xy a, Gco_xy b, int kind);
  // The first point of the pair (a, b) from point `from` on, also (b, a)
  // when `either_way`, within 1e-5 when `tolerant` else exactly; -1.
  int find(Gco_xy a, Gco_xy b, bool either_way, bool tolerant, std::size_t from) const;
};
// Appends a leader's segments (its points in order) and the joining
// segment from its last point to its attachment point unless the leader
// holds it (in either direction within 1e-5; for a leader of a leader
// forward and exactly).  Where the terminator goes: the index of the point
// it stands on, pointing at the next one; for a leader of a leader whose
// joining pair is its first pair, minus the number of points (the last
// point, pointing at the one before); -1 for a leader of no points.
int fdt_leader_pairs(Fdt_leader_work& work, const std::vector<Gco_xy>& points, Gco_xy attachment, bool nested);

// The leaders of a text, GD&T frame or datum target read without UTF-8,
// offset by the text given: the annotation's element with leaders, then
// the leader step's text form.  Nothing for an annotation without leaders.
void fdt_leader_lines_in_text(std::FILE* progress, catia5_read_args*& args, int default_symbol, void* annotation,
                              void* text, void* record, int mode);
// The leader step's text form on the element with leaders.
void VXC_RD_CATIA5_FDT_leader_line_data(std::FILE* progress, catia5_read_args*& args, int default_symbol,
                                        void* element, void* text, void* record, int mode);
