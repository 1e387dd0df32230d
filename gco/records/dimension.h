#pragma once
// The DIMENSION record (type 11): the older drafting dimension, drawn in the
// two coordinates of its view, with its values, tolerances, TEXT items,
// dimension lines, extension lines, arcs and datums.  It has no copy.

#include "gco/file/gco_stream.h"
#include "gco/records/annotation_types.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"

struct Gco_dim_appearance {
  int standard;
  char value_show;
  char prefix_show;
  char suffix_show;
  char text_show;
  int linear_precision;
  int toler_precision;
  char angular_precision;
  char decimal_separator;
  char tolerance_show;
  char tolerance_type[8];  // at most 7 characters
  char dual_mode;
  char first_mode[8];
  char second_mode[8];
  int arrow_type;
  char arrows_in;
  double arrow_diam;
  double arrow_length;
};

// A dimension or extension line.
struct Gco_dim_line {
  char visible;
  char start_arrow;
  char end_arrow;
  Gco_xy start;
  Gco_xy end;
};

struct Gco_dim_arc {
  char visible;
  char start_arrow;
  char end_arrow;
  Gco_xy origin;
  double radius;
  double start_angle;
  double end_angle;
};

constexpr int DIMENSION_TEXTS_PER_VALUE = 4;
constexpr int DIMENSION_FURTHER_TEXTS = 10;

struct DIMENSION {
  int record_type;  // 0 in this record
  int dim_type;
  int sub_type;
  Gco_dim_appearance* appearance;  // owned
  int picture_number;
  int nvals;
  double value_factor;
  double* value;            // owned, nvals
  double* lower_tol_value;  // owned, nvals
  double* upper_tol_value;  // owned, nvals
  Gco_char_block** value_text;      // owned, 4 * nvals slots (null or a TEXT)
  Gco_char_block** upper_tol_text;  // as above
  Gco_char_block** lower_tol_text;  // as above
  Gco_char_block** prefix;          // as above
  Gco_char_block** suffix;          // as above
  Gco_char_block** text;            // owned, 10 slots
  double dim_angle;   // degrees
  double proj_angle;  // degrees
  char associative;
  int ndimline;
  Gco_dim_line** dimline;  // owned
  int nextline;
  Gco_dim_line** extline;  // owned
  int ndimarc;
  Gco_dim_arc** dimarc;  // owned
  int ndatum;
  Gco_dim_datum** datum;  // owned
};

constexpr int DIMENSION_MODE_VALUES = 2700;

// create_dimension(0) empty; (-1, nvals) defaults; (2700, value_factor, nvals,
// ndimline, nextline, ndimarc, ndatum, dim_type, sub_type, standard,
// value_show, prefix_show, suffix_show, text_show, linear_precision,
// toler_precision, angular_precision, decimal_separator, tolerance_show,
// tolerance_type, dual_mode, first_mode, second_mode, arrow_type, arrows_in,
// arrow_diam, arrow_length, picture_number, dim_angle, proj_angle,
// associative).  Characters are passed as ints, texts as const char*.
DIMENSION* create_dimension(int mode, ...);
void free_dimension(DIMENSION** record);
int print_dimension(const DIMENSION* record);
int put_dimension(gco_stream* stream, const DIMENSION* record, int* status);
int get_dimension(gco_stream* stream, DIMENSION** record);
