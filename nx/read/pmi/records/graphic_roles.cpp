#include "nx/read/pmi/records/graphic_roles.h"

#include <vector>

#include "nx/read/services/drafting_placement.h"

namespace {

int role_rank(int type) { return type == 0 ? 0 : type == 2 ? 1 : 2; }

void remap(int* index, const std::vector<int>& new_of_old) {
  if (*index >= 0 && *index < static_cast<int>(new_of_old.size())) *index = new_of_old[static_cast<std::size_t>(*index)];
}

void remap_frame(Gco_dim2_frame* frame, const std::vector<int>& new_of_old) {
  if (!frame) return;
  for (int k = 0; k < frame->ngraphics; ++k) remap(&frame->graphics[k], new_of_old);
}

void set_symbol_attrs(Gco_dim2_term_symbol* symbol, const int* mpi, int first) {
  const int rgb = dr_ug_colour(mpi[first]);
  symbol->colour = rgb;
  symbol->int_colour = rgb;
  const int font = mpi[first + 1];
  symbol->line_font = font >= 2 && font <= 7 ? font : 1;
  const int density = mpi[first + 2];
  symbol->line_density = density == 2 || density == 3 ? density : 1;
}

}  // namespace

void order_dim2_graphics(DIMENSION2* dim2) {
  if (!dim2 || dim2->ngraphics < 2 || !dim2->graphics) return;
  const int n = dim2->ngraphics;
  std::vector<Gco_dim_graphics*> ordered;
  std::vector<int> new_of_old(static_cast<std::size_t>(n), -1);
  ordered.reserve(static_cast<std::size_t>(n));
  for (int rank = 0; rank < 3; ++rank)
    for (int k = 0; k < n; ++k) {
      Gco_dim_graphics* g = dim2->graphics[k];
      const int type = g ? g->type : -1;
      if (role_rank(type) != rank) continue;
      new_of_old[static_cast<std::size_t>(k)] = static_cast<int>(ordered.size());
      ordered.push_back(g);
    }
  bool moved = false;
  for (int k = 0; k < n; ++k) {
    if (new_of_old[static_cast<std::size_t>(k)] != k) moved = true;
    dim2->graphics[k] = ordered[static_cast<std::size_t>(k)];
  }
  if (!moved) return;
  // What points at graphics by index points at the same graphics still.
  for (int s = 0; s < dim2->nsymbols; ++s) {
    Gco_dim2_term_symbol* symbol = dim2->term_symbols ? dim2->term_symbols[s] : nullptr;
    if (!symbol) continue;
    remap(&symbol->assoc_graphics, new_of_old);
    for (int k = 0; k < symbol->ngraphics; ++k) remap(&symbol->graphics[k], new_of_old);
  }
  for (int t = 0; t < dim2->ntext; ++t) {
    Gco_char_block2* text = dim2->text ? dim2->text[t] : nullptr;
    if (!text) continue;
    remap_frame(text->frame, new_of_old);
    if (text->score) remap(&text->score->graphics, new_of_old);
    for (int s = 0; s < text->nstxt; ++s) {
      Gco_dim2_stxt* stxt = text->stxt ? text->stxt[s] : nullptr;
      if (!stxt) continue;
      remap_frame(stxt->frame, new_of_old);
      if (stxt->score) remap(&stxt->score->graphics, new_of_old);
    }
  }
}

void set_dim2_arrow_attrs(DIMENSION2* dim2, const int* mpi) {
  if (!dim2 || !mpi || !dim2->term_symbols) return;
  if (dim2->nsymbols >= 1 && dim2->term_symbols[0]) set_symbol_attrs(dim2->term_symbols[0], mpi, 53);
  if (dim2->nsymbols >= 2 && dim2->term_symbols[1]) set_symbol_attrs(dim2->term_symbols[1], mpi, 56);
}
