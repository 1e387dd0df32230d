// Record steps of the annotation text readers.
#include "nx/read/pmi/text/text_records.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "runtime/core/gco_error.h"

// Builds up the text and sub-text records of a dim2 while keeping arrays, counts and ownership in
// step. Arrays grow by one pointer at a time, and a count rises only once there is room for the
// new entry, so a failed step leaves the earlier entries usable. A record that is appended belongs
// to its array from then on. A following sub-text is derived from the current one, so it inherits
// the parameters but starts without characters.
Gco_char_block2* append_dim2_text(DIMENSION2* dim2) {
  if (!dim2) return nullptr;
  Gco_char_block2* text = create_dimension2_text(0);
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  auto** grown = static_cast<Gco_char_block2**>(
      gco_realloc(dim2->text, sizeof(Gco_char_block2*) * static_cast<std::size_t>(dim2->ntext + 1)));
  auto** list = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*)));
  if (!text || !stxt || !grown || !list) {
    // The realloc may already have moved the list and released the old block, so the new address
    // is kept even though the append fails. ntext is unchanged, and the extra slot stays unused.
    if (grown) dim2->text = grown;
    gco_free(list);
    free_dimension2_stxt(&stxt);
    free_dimension2_text(&text);
    print_gco_error(GCO_NO_MEMORY, "append_dim2_text");
    return nullptr;
  }
  list[0] = stxt;
  text->stxt = list;
  text->nstxt = 1;
  dim2->text = grown;
  dim2->text[dim2->ntext++] = text;
  return text;
}

int append_text_stxt(Gco_char_block2* text, Gco_dim2_stxt* stxt) {
  auto** grown = static_cast<Gco_dim2_stxt**>(
      gco_realloc(text->stxt, sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(text->nstxt + 1)));
  if (!grown) {
    // The sub-text is taken over even on failure, so the caller must neither use nor free it after
    // -1.
    free_dimension2_stxt(&stxt);
    print_gco_error(GCO_NO_MEMORY, "append_text_stxt");
    return -1;
  }
  text->stxt = grown;
  text->stxt[text->nstxt] = stxt;
  // This is the index before the increment: with nstxt 2 the sub-text lands in stxt[2], 2 is
  // returned and nstxt becomes 3.
  return text->nstxt++;
}

void drop_last_stxt(Gco_char_block2* text) {
  if (!text || text->nstxt < 1) return;
  // The count drops first, so it indexes the entry being freed. The array keeps its size, and the
  // next append sizes it again from the lowered count.
  free_dimension2_stxt(&text->stxt[--text->nstxt]);
}

bool set_stxt_codes(Gco_dim2_stxt* stxt, const std::vector<int>& codes) {
  if (!stxt->string) {
    stxt->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
    if (!stxt->string) {
      print_gco_error(GCO_NO_MEMORY, "set_stxt_codes");
      return false;
    }
  }
  Gco_char_string* s = stxt->string;
  // The old codes go before the new block is requested, which is why a failure leaves an empty
  // string and not the previous one. An empty code list stops here too, as a success.
  gco_free_and_null(s->gco_chars);
  s->nchars = 0;
  if (codes.empty()) return true;
  s->gco_chars = static_cast<int*>(gco_malloc(sizeof(int) * codes.size()));
  if (!s->gco_chars) {
    print_gco_error(GCO_NO_MEMORY, "set_stxt_codes");
    return false;
  }
  std::memcpy(s->gco_chars, codes.data(), sizeof(int) * codes.size());
  s->nchars = static_cast<int>(codes.size());
  return true;
}

Gco_dim2_stxt* next_stxt_of(const Gco_dim2_stxt* current, bool keep_frame) {
  Gco_dim2_stxt* next = current ? copy_dim2_stxt(current) : create_dimension2_stxt(0);
  if (!next) {
    print_gco_error(GCO_NO_MEMORY, "next_stxt_of");
    return nullptr;
  }
  if (next->string) {
    // Freeing the characters here relies on the copy having its own string; a buffer shared with
    // current would be lost to both.
    gco_free_and_null(next->string->gco_chars);
    next->string->nchars = 0;
  }
  next->origin_in_use = 0;
  gco_free_and_null(next->score);
  if (!keep_frame) free_dimension2_frame(&next->frame);
  return next;
}

Gco_dim2_frame* new_stxt_frame(int type, int colour) {
  // Zeroed memory gives the fields not assigned below their starting value of 0.
  auto* frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
  if (!frame) {
    print_gco_error(GCO_NO_MEMORY, "new_stxt_frame");
    return nullptr;
  }
  frame->type = type;
  frame->length = frame->height = frame->end_size = -1;
  frame->colour = frame->int_colour = colour;
  frame->line_font = 1;
  frame->line_density = 1;
  frame->line_width = 0;
  return frame;
}

Gco_dim2_score* new_stxt_score(int type, int colour) {
  auto* score = static_cast<Gco_dim2_score*>(gco_calloc(1, sizeof(Gco_dim2_score)));
  if (!score) {
    print_gco_error(GCO_NO_MEMORY, "new_stxt_score");
    return nullptr;
  }
  score->type = type;
  score->colour = colour;
  score->dist = 0;
  score->line_font = 1;
  score->line_density = 1;
  score->line_width = 0;
  score->graphics = -1;
  return score;
}
