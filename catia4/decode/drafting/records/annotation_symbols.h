#pragma once
// Terminator symbols of CATIA V4 dimensions and texts with leader: the
// symbol's type and class, size, colours, position and the angles it opens
// and points at.  0 or a negative code.

struct Annotation_symbol {
  int type = 0;  // terminator symbol code 0 to 13
  double width = 0;
  int colour = 0, internal_colour = 0;
  int font = 1;
  double vertex_angle = 0;   // degrees
  double implant_angle = 0;  // degrees, 0 to 360
  double position[2] = {};
  int symbol_class = 0;
  int carrier = 0;  // 1 on the line ends or extension lines, 2 on a line component or leader
  int count = 0;
};
// Symbol i (from 1).
int get_annotation_symbol(int element, int i, Annotation_symbol& symbol);
// The terminator that the head of the element's chain imposes: symbol -1
// when it defines none; the opening in radians.
int get_chain_head_terminator(int element, int& symbol, int& symbol_class, double& angle);
// The direction of B - A (A - B when reversed), degrees in [0, 360).
double direction_angle_deg(const double a[2], const double b[2], int reverse);
// The implant angle (degrees) of a symbol at P on an arc about C, towards Q.
double leader_symbol_angle(const double p[2], const double q[2], const double c[2], double expected);
