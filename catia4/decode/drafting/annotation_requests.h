#pragma once
// The requests the version 4 annotation readers make of an annotation
// element, answered by the annotation decoders (decode/).  `element` is the
// element's CATIA id (its data pointer); every request returns 0 or, for
// any failure of the decoder behind it, 1994.  The decoders themselves take
// the data record's byte address: annotation_address.
#include <string>

#include "catia4/decode/drafting/records/text_boxes.h"

constexpr int ANN_REQUEST_FAILED = 1994;

// The byte address of the element's data record.
inline int annotation_address(int element) { return (element - 1) * 8; }

// Anchor position code, direction reference, orientation mode and writing
// rule of a simple text or a text with leader (sub-record 161).
struct Text_anchor_info {
  int anchor = 0;
  int direction_reference = 0;
  int orientation_mode = 5;
  int writing_rule = 1;
};
int get_text_anchor_info(int element, int type, Text_anchor_info& info);

// 1 when the dimension shows a dual value, else 0.
int get_dual_flag(int element, int& flag);
// Chamfer measure 1 to 4.
int get_chamfer_kind(int element, int& kind);

// The terminator symbol length and scale; `count` is the number of symbol
// length entries the length answers (all 13).
struct Symbol_size_info {
  int count = 0;
  double length = 0;
  double scale = 0;
};
int get_symbol_size_info(int element, Symbol_size_info& info);

// One text of an annotation, as the text reader takes it.
struct V4_text {
  int kind = 0;
  std::string chars;
  std::string font;  // 8 characters, blank-padded
  int writing_mode = 1;  // 1 linear, 2 circular
  double linear_point[2] = {};
  double circular_point[2] = {};
  double length = 0, height = 0, slant = 0, spacing = 0, angle = 0;  // angle in degrees
  // Spacing (1 fixed, 2 proportional), horizontal and vertical mirroring
  // (1 none), writing direction (1 left to right).
  int properties[4] = {1, 1, 1, 1};
  double thickness = 0;
  int colour = 0;
  int texture = 1;
  // The characters are the model's own (EBCDIC in an MVS model); the
  // decoders write the value and tolerance texts they format in ASCII.
  bool model_chars = true;
};
// Text i (from 1) of a dimension: piece i of its joined text.
int read_dim_text_v4(int element, int i, V4_text& text);
// Line i (from 1) of a simple text or a text with leader.
int read_text_annotation_text_v4(int element, int i, V4_text& text);

// Frame record i (from 1): kind, thickness, colours, texture, segment count
// and the text it frames (-1 the whole text).
int get_frame_record(int element, int i, Frame_header& header);
// (Segment j of frame i is the decoders' own request: get_frame_segment.)
