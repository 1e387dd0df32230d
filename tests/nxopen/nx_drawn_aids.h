#pragma once
// What a drafting aid of lines and arcs (centrelines, points, fills, bolt
// circles) draws, read back through its annotation data, and the check
// that each of a table of cases draws its expected geometry in model
// space and through a member view of TOP at scale 2 turned 30 degrees.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace drawn_aids {

// Per item a line (its segments, x1 y1 x2 y2 each) or an arc (centre x y,
// radius, start, end).
struct Drawn {
  std::vector<std::vector<double>> lines;
  std::vector<std::vector<double>> arcs;
};

inline Drawn drawn(tag_t object) {
  Drawn d;
  const int every[4] = {1, 1, 1, 1};
  int flag = 0;
  for (int guard = 0; guard < 100; ++guard) {
    int data[10], type = 0, form = -1, segments = 0;
    double origin[2], radius = 0;
    tag_t a = object;
    EXPECT_EQ(UF_DRF_ask_ann_data(&a, every, &flag, data, &type, &form, &segments, origin, &radius), 0);
    if (flag == 0) break;
    EXPECT_EQ(form, 0);
    std::vector<double> item;
    for (int k = 1; k <= segments; ++k) {
      if (type == UF_DRF_ann_lines) {
        double s[2], e[2];
        EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(data, k, s, e), 0);
        item.insert(item.end(), {s[0], s[1], e[0], e[1]});
      } else {
        double from = 0, to = 0;
        EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(data, k, &from, &to), 0);
        item.insert(item.end(), {origin[0], origin[1], radius, from, to});
      }
    }
    EXPECT_TRUE(type == UF_DRF_ann_lines || type == UF_DRF_ann_arcs) << type;
    (type == UF_DRF_ann_arcs ? d.arcs : d.lines).push_back(item);
  }
  return d;
}

inline void expect_near(const std::vector<std::vector<double>>& got, const std::vector<std::vector<double>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].size(), want[k].size()) << "item " << k;
    for (std::size_t q = 0; q < got[k].size(); ++q)
      EXPECT_NEAR(got[k][q], want[k][q], 1e-9) << "item " << k << " value " << q;
  }
}

// The member view's reference point on the sheet.
inline constexpr double ref[2] = {150, 120};

// A model point seen on the sheet through the member view: a similarity.
inline void to_sheet(const double centre[3], double x, double y, double out[2]) {
  const double a = 2 * (x - centre[0]), b = 2 * (y - centre[1]);
  const double t = M_PI / 6;
  out[0] = ref[0] + std::cos(t) * a - std::sin(t) * b;
  out[1] = ref[1] + std::sin(t) * a + std::cos(t) * b;
}

inline Drawn on_sheet(const Drawn& model, const double centre[3]) {
  Drawn d;
  for (const auto& line : model.lines) {
    std::vector<double> l;
    for (std::size_t k = 0; k + 1 < line.size(); k += 2) {
      double p[2];
      to_sheet(centre, line[k], line[k + 1], p);
      l.insert(l.end(), {p[0], p[1]});
    }
    d.lines.push_back(l);
  }
  for (const auto& arc : model.arcs) {
    double c[2];
    to_sheet(centre, arc[0], arc[1], c);
    // A full circle stays 0 to 2 pi; a part of one turns with the view.
    const double turn = arc[4] - arc[3] == 2 * M_PI ? 0 : M_PI / 6;
    d.arcs.push_back({c[0], c[1], 2 * arc[2], arc[3] + turn, arc[4] + turn});
  }
  return d;
}

// Every case (what, subtype, points, expected in model space) made by
// make, in model space and then in the member view TOP@1 of a new sheet:
// a drafting aid of its subtype, drawing what it should, at its first
// point.
template <class Case, std::size_t N, class Make>
void expect_cases_drawn(Nx_drafting_test& test, const Case (&cases)[N], Make make) {
  const tag_t d = test.drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, Nx_drafting_test::view("TOP"), ref, &info), 0);
  ASSERT_EQ(UF_DRAW_set_view_angle(Nx_drafting_test::view("TOP@1"), 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  double centre[3], scale = 0;
  ASSERT_EQ(uc6430("TOP@1", centre, &scale), 0);
  for (const bool in_view : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (in_view ? " in TOP@1" : " in model space"));
      const tag_t t = make(c);
      ASSERT_NE(t, NULL_TAG);
      if (in_view) {
        ASSERT_EQ(uc6402("TOP@1", t), 0);
      }
      int type = 0, subtype = 0;
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(t, &type, &subtype), 0);
      EXPECT_EQ(type, UF_drafting_entity_type);
      EXPECT_EQ(subtype, c.subtype);
      const Drawn want = in_view ? on_sheet(c.expected, centre) : c.expected;
      const Drawn got = drawn(t);
      expect_near(got.lines, want.lines);
      expect_near(got.arcs, want.arcs);
      double origin[3];
      ASSERT_EQ(UF_DRF_ask_origin(t, origin), 0);
      for (int q = 0; q < 3; ++q) EXPECT_EQ(origin[q], c.points[static_cast<std::size_t>(q)]);
    }
}

}  // namespace drawn_aids
