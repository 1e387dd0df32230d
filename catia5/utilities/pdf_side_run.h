#pragma once
// The 3D PDF side run of a CATIA V5 translation: after its main leg a front
// end may save the same model as a 3D PDF document through the GCO to 3D
// PDF program, run as a child with a command line made of the user's
// options.

#include <cstdio>

struct GCO_block_struct;

// The library's screen-quiet setting (the front ends' "quiet" and
// "verbose" words); the side run keeps it on while it runs.
extern int catia5_screen_quiet;

// Request modes.
constexpr int PDF_REQUEST_NONE = 0;
constexpr int PDF_REQUEST_PLAIN = 1;
constexpr int PDF_REQUEST_REPORT = 6;
constexpr int PDF_REQUEST_TEMPLATE = 7;
constexpr int PDF_REQUEST_PUBLISH = 8;

// The part-level settings a user gave (each -1 when not given, 0 off, 1
// on), reset at every side run; and the user's zoom factor for views (2
// when not given).
struct Pdf_part_settings {
  double zoom_views = 2.0;
  int part_level_pmi = -1;
  int part_level_views = -1;
  int pmi_filled_text = -1;
  int part_attributes = -1;
  int invisible = -1;
};
extern Pdf_part_settings pdf_part_settings;

// Applies the part-level keywords of a list (the options file of the
// child) to the part-level settings.
void scan_3dpdf_part_options(int count, char** list);

// Runs the side run.  template_dir, template_file and publish point into
// argv when the scan sets them.  0 when nothing is requested or the child
// succeeded; 1 when the 3D PDF program is not installed; 2 when no .gco
// file could be provided; otherwise the child's exit code.
int VXC_split_to_3dpdf_process(std::FILE* progress, int unused, int first, char* gco_file, char* output,
                               char* progress_base, char* executable, int argc, char** argv, int verbose,
                               int clean_up, GCO_block_struct* model, int& mode, char*& template_dir,
                               char*& template_file, char*& publish, int read_errors, int default_pmi,
                               int default_views, int default_filled_text, int default_copy_attributes,
                               int default_invisible, int cut_plane_given, int* cut_plane_colour,
                               double default_zoom);
