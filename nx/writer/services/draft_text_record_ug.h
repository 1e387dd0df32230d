#pragma once
// The record of a drafting text stroked for measuring: its stroke points
// with a flag each, its segments and three tables of 100 doubles, each
// array allocated on its own (gco_malloc), as is the record.

struct Draft_aid_text_record {
  int npoints;
  double* points;     // npoints x, y, z
  int* point_flags;   // npoints: 1 a point that starts a stroke
  int nsegments;
  int* segments;      // nsegments point indexes, each a segment's first
  double* table_a;    // 100 doubles
  double* table_b;    // 100 doubles
  double* table_c;    // 100 doubles
};

// Frees the six arrays and the record and sets the pointer to null; a
// null pointer, or a record of null arrays, is ignored.
void free_draft_aid_text_record(Draft_aid_text_record** record);
