#pragma once
// The texts of a CATIA V4 annotation (sub-record 165) and the lines the
// text block of its graphic description (sub-record 166) puts them on: the
// accessors, the reader of a whole simple text and the sub-text requests of
// the drafting reader.  0 or a negative code unless said otherwise.
#include <string>
#include <vector>

// The 8-character name of a graphism.
std::string graphism_name_of(int id);

int get_annotation_anchor(int element, double& x, double& y);
int get_annotation_angle(int element, double& angle);

struct Text_params {
  int found = 0;
  int graphism = 0;
  std::string graphism_name;
  double height = 0, length = 0;
  double real[3] = {};
  int colour[3] = {};
  // Returned beside them as the request interface has them: -1, 1, 1, 0.
  int fixed[4] = {-1, 1, 1, 0};
};
// The n-th item (from 1) of the role of text k (0 to 10).
int get_text_params(int element, int k, int n, Text_params& p);
// Its characters: all of them into `text`.
int get_text_string(int element, int k, int n, std::string& text);

struct Text_line_entry {
  int line = 0;   // line number, from 1
  int order = 0;  // order number - 1
  int chars = 0;  // characters of that item
};
// The texts the text block places, at most `capacity`; a surplus
// reference is reported on the error channel and left out.
int map_text_lines(int element, int capacity, std::vector<Text_line_entry>& entries);

struct Annotation_text {
  std::string text;
  std::string font;
  int kind = 17;
  int writing_mode = 1;
  double position[2] = {};
  double circular_point[2] = {};
  double length = 0, height = 0, slant = 0, spacing = 0.2, angle_deg = 0;
  int flags[6] = {1, 1, 1, 1, 1, 1};
  double real = 0;
  int colour = 0;
};
// Line i (from 1) of a simple text or a text with leader.
int read_annotation_text(int element, int i, Annotation_text& t);

// Requests of the drafting reader: `element` is the element id (data
// pointer); failures are 1994.
int req_text_line_count(int element, int t, int& count);
int req_subtext_count(int element, int line, int& count);
int req_subtext_info(int element, int subtext, int& a, int& b, int& c);
// Texts 11 and 12 have a length of 1 and no characters.
int req_subtext_string(int element, int t, int n, std::string& text, int& length);
int req_subtext_details(int element, int t, int n, Text_params& p);
