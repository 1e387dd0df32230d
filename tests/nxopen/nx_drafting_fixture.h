#pragma once
// The fixture of the drafting tests: the session's new part, with helpers
// that make drawings and member views and read what a view shows.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_drafting_sample.h"

class Nx_drafting_test : public Nx_test {
 public:
  static UF_DRAW_info_t sheet_info() { return nx_custom_sheet_info(); }
  tag_t drawing(const char* name) {
    const UF_DRAW_info_t info = sheet_info();
    tag_t d = NULL_TAG;
    EXPECT_EQ(UF_DRAW_create_drawing(name, &info, &d), 0) << name;
    return d;
  }
  static tag_t view(const std::string& name) {
    tag_t v = NULL_TAG;
    UF_VIEW_ask_tag_of_view_name(name.c_str(), &v);
    return v;
  }
  // Imports the modelling view at (x, y) and scale 1: 0 or the status.
  static int import(tag_t drawing, const char* model_view, double x = 100, double y = 100) {
    UF_DRAW_view_info_t info;
    UF_DRAW_initialize_view_info(&info);
    const double at[2] = {x, y};
    return UF_DRAW_import_view_nocheck(drawing, view(model_view), at, &info);
  }
  // The objects the view shows (or holds view dependent), in cycle order.
  static std::vector<tag_t> shown(tag_t v, int option = UF_VIEW_VISIBLE_OBJECTS) {
    std::vector<tag_t> objects;
    for (tag_t o = NULL_TAG; UF_VIEW_cycle_objects(v, option, &o) == 0 && o != NULL_TAG;) objects.push_back(o);
    return objects;
  }
  // The body of a block feature of 20 x 10 x 5 at the origin; NULL_TAG on
  // failure.
  static tag_t block_body() {
    const double corner[3] = {0, 0, 0};
    char l[] = "20", w[] = "10", h[] = "5";
    char* lengths[3] = {l, w, h};
    tag_t block = NULL_TAG, body = NULL_TAG;
    if (UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block) != 0 ||
        UF_MODL_ask_feat_body(block, &body) != 0)
      return NULL_TAG;
    return body;
  }
  // The general text's line space factor of the session's preferences,
  // which the notes, labels and symbols made next take: 0 or the status.
  static int set_general_line_space(double factor) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    if (int s = UF_DRF_ask_preferences(mpi, mpr, r, d)) return s;
    mpr[47] = factor;
    return UF_DRF_set_preferences(mpi, mpr, r, d);
  }
  static tag_t point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = NULL_TAG;
    UF_CURVE_create_point(p, &t);
    return t;
  }
  static tag_t line(double x0, double y0, double x1, double y1) {
    UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
    tag_t t = NULL_TAG;
    UF_CURVE_create_line(&l, &t);
    return t;
  }
};
