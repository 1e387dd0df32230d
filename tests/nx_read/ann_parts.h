#pragma once
// Assorted-parts dimensions of the NX layer for the segment and arrow
// readers' tests: lines, arcs, arrows and texts given in the drafting
// plane, the first item of a kind, and preference arrays for the readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/text/text_records.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_read.h"

struct Ann_parts {
  std::vector<std::vector<double>> lines;   // x1 y1 x2 y2 per segment
  std::vector<std::vector<double>> arcs;    // cx cy r, then start end per segment
  std::vector<std::vector<double>> arrows;  // tip x y, angle, head
  std::vector<std::string> texts;           // one component of one line each, at (0, 0)
  // The dimension in the work part.
  tag_t make() const {
    UF_DRF_assortpart_arc_t a;
    UF_DRF_assortpart_line_t l;
    UF_DRF_assortpart_arrow_t r;
    UF_DRF_assortpart_text_t t;
    UF_DRF_init_assortpart_arc(&a);
    UF_DRF_init_assortpart_line(&l);
    UF_DRF_init_assortpart_arrow(&r);
    UF_DRF_init_assortpart_text(&t);
    std::vector<int> arc_counts, line_counts, heads, text_counts;
    std::vector<double> arc_data, line_data, arrow_data, text_origins;
    for (const auto& arc : arcs) {
      arc_counts.push_back(static_cast<int>((arc.size() - 3) / 2));
      arc_data.insert(arc_data.end(), arc.begin(), arc.end());
    }
    for (const auto& line : lines) {
      line_counts.push_back(static_cast<int>(line.size() / 4));
      line_data.insert(line_data.end(), line.begin(), line.end());
    }
    for (const auto& arrow : arrows) {
      arrow_data.insert(arrow_data.end(), arrow.begin(), arrow.begin() + 3);
      heads.push_back(static_cast<int>(arrow[3]));
    }
    std::vector<char*> text_lines;
    std::vector<std::string> kept = texts;
    for (std::string& s : kept) {
      text_lines.push_back(s.data());
      text_counts.push_back(1);
      text_origins.insert(text_origins.end(), {0, 0});
    }
    a.num_arcs = static_cast<int>(arc_counts.size()), a.num_arc_segments = arc_counts.data(), a.arc_data = arc_data.data();
    l.num_lines = static_cast<int>(line_counts.size()), l.num_line_segments = line_counts.data(),
    l.line_data = line_data.data();
    r.num_arrows = static_cast<int>(heads.size()), r.arrowhead_subtype = heads.data(), r.arrow_data = arrow_data.data();
    t.num_text = static_cast<int>(text_counts.size()), t.num_lines_text = text_counts.data(), t.text = text_lines.data(),
    t.text_origin = text_origins.data();
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_assortpart_dim(&a, &r, &l, &t, &tag), 0);
    return tag;
  }
};

// The data block of the object's first item of the type: its segment
// count, or -1 when it has none.
inline int first_item(tag_t tag, int type, int data[10]) {
  int mask[4] = {0, 0, 0, 0};
  mask[type - 1] = 1;
  tag_t a = tag;
  int cycle = 0, t = 0, form = 0, segments = 0;
  double origin[2], angle;
  if (UF_DRF_ask_ann_data(&a, mask, &cycle, data, &t, &form, &segments, origin, &angle) != 0 || !cycle) return -1;
  return segments;
}

// Preference arrays with distinct colours for each use, an arrow size of
// 3 and an included angle of 30 degrees, both arrows shown.
inline void prefs_for_arrows(int mpi[100], double mpr[70]) {
  std::memset(mpi, 0, 100 * sizeof(int));
  std::memset(mpr, 0, 70 * sizeof(double));
  mpi[32] = 1;
  mpi[47] = 5;
  mpi[53] = 6, mpi[54] = 2, mpi[55] = 3;
  mpr[5] = 3;
  mpr[27] = 30;
}

// A new text on the dim2 with the identity orientation.
inline Gco_char_block2* add_text(DIMENSION2* dim2) {
  Gco_char_block2* text = append_dim2_text(dim2);
  EXPECT_NE(text, nullptr);
  if (!text) return nullptr;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) text->orient[i][j] = i == j;
  return text;
}
