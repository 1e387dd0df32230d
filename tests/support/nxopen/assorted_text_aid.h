#pragma once
// An assorted-parts drafting aid of texts alone, for the tests of what
// the layer and the readers answer of its text items: each row one line
// at its origin (x, y pairs, one per row).

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"

inline int make_assorted_text_aid(std::vector<std::string> rows, std::vector<double> origins, tag_t* aid) {
  UF_DRF_assortpart_arc_t arcs;
  UF_DRF_assortpart_line_t lines;
  UF_DRF_assortpart_arrow_t arrows;
  UF_DRF_assortpart_text_t texts;
  UF_DRF_init_assortpart_arc(&arcs);
  UF_DRF_init_assortpart_line(&lines);
  UF_DRF_init_assortpart_arrow(&arrows);
  UF_DRF_init_assortpart_text(&texts);
  std::vector<char*> text;
  for (std::string& row : rows) text.push_back(row.data());
  std::vector<int> counts(rows.size(), 1);
  texts.num_text = static_cast<int>(rows.size()), texts.num_lines_text = counts.data(), texts.text = text.data(),
  texts.text_origin = origins.data();
  return UF_DRF_create_assortpart_aid(&arcs, &arrows, &lines, &texts, aid);
}
