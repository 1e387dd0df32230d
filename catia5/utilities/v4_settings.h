#pragma once
// The settings of the CATIA V4 reader inside the CATIA V5 library, handed
// over once by a front end that parsed the CATIA V4 options itself, and
// the entity masks (one bit per entity kind or layer) of the readers that
// filter what is translated.

#include <string>

struct v4_reader_settings {
  int layer_filter;             // the mask file's "FILTER" line is on
  char layer_filter_name[81];   // its text, 80 characters blank-padded
  int version_checked;          // kept; the reader does not use it
  int continuity;               // "cont"
  double continuity_tolerance;  // -1 when not given
  int model_number;
  int read_dittos;
  int keep_sets;
  int debug_level;
  int primitive_surfaces;  // 230597 with "primsurf"
  int node_and_point;      // 51095 "cnode", 61095 "ppoint"
  int prop;                // kept; the reader does not use it
  int cvm_mode;            // 1 SET, 2 LAYER, 3 ETYPE, 4 VIEW
  int dimension_realm;     // 231097 view realm, 0 drawing realm
  int heal_degenerate_surfaces;
  double healing_tolerance;
  int show_info;
  int merge_edges;
  std::string font_file;
  std::string search_path;
  int only_search_path;
  int face_colours;
  int keep_contour_form;
  double identical_curve_tolerance;
  double identical_point_tolerance;
  double model_dimension;
  int csg_entity;
  int fea_analysis;
  int degenerate_points;
  double degenerate_point_tolerance;
  std::string current_file;
  int pipeline_grouping;  // 0 ungrouped, 1 grouped pipelines, 2 grouped pipes
  int add_reference_assembly_name;
  int axis_text_names;  // 1 the axis system's text name, 0 its name
  int pipe_masks;
  int draft_selection;  // 2 every draft, 1 the listed drafts, -1 none
};

// The reader's settings (module-wide).
extern v4_reader_settings v4_settings;

void VXC_set_v4_globals(int layer_filter, const char* filter_name, int version_checked, int continuity,
                        double continuity_tolerance, int model_number, int read_dittos, int keep_sets,
                        int debug_level, int primitive_surfaces, int node_and_point, int prop, int cvm_mode,
                        int dimension_realm, int heal_degenerate_surfaces, double healing_tolerance, int show_info,
                        int merge_edges, const char* font_file, const char* search_path, int only_search_path,
                        int face_colours, int keep_contour_form, double identical_curve_tolerance,
                        double identical_point_tolerance, double model_dimension, int csg_entity, int fea_analysis,
                        int degenerate_points, double degenerate_point_tolerance, const char* current_file,
                        int pipeline_grouping, int add_reference_assembly_name, int axis_text_names, int pipe_masks,
                        int draft_selection);

// The model dimension and the two identical tolerances of the settings, on
// the options channel, each tolerance marked "(Non recommended)" when it is
// not the model dimension / 100000 (curves) or / 10000000 (points).
void print_v4_tolerances();

// Bit n of a mask is bit 7 - n % 8 of byte n / 8.  Under the debug flags
// 0x40 or 0x20000 each call writes a line on the debug channel.
void set_mask_bit(int debug, int n, const char* name, unsigned char* mask);
void clear_mask_bit(int debug, int n, const char* name, unsigned char* mask);
int test_mask_bit(int debug, int n, const char* name, const unsigned char* mask);
