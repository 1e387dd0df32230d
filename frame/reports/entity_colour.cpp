// The entity colour override of the entity listing.
#include "frame/reports/entity_colour.h"

#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {
bool first_call = true;

bool component_valid(int value) { return value >= 0 && value <= 255; }
}  // namespace

int packed_colour(int red, int green, int blue) { return red * 65536 + green * 256 + blue; }

bool entity_colour_active() { return run_settings.entity_colour[0] >= 0; }

void reset_entity_colour() { first_call = true; }

int set_dimension2_colour(DIMENSION2* d, int colour) {
  if (!d) return 0;
  for (int t = 0; d->text && t < d->ntext; ++t) {
    Gco_char_block2* text = d->text[t];
    if (!text) continue;
    for (int s = 0; text->stxt && s < text->nstxt; ++s) {
      Gco_dim2_stxt* sub = text->stxt[s];
      if (!sub) continue;
      sub->params.colour = colour;
      if (sub->frame) {
        sub->frame->colour = colour;
        sub->frame->int_colour = colour;
      }
      if (sub->score) sub->score->colour = colour;
    }
  }
  for (int g = 0; d->graphics && g < d->ngraphics; ++g)
    if (d->graphics[g]) d->graphics[g]->colour = colour;
  for (int s = 0; d->term_symbols && s < d->nsymbols; ++s) {
    if (!d->term_symbols[s]) continue;
    d->term_symbols[s]->colour = colour;
    d->term_symbols[s]->int_colour = colour;
  }
  return 0;
}

int set_view_colour(VIEW* view, int colour) {
  if (!view || !view->parms) return 0;
  view->parms->hidden_line_colour = colour;
  view->parms->smooth_edge_colour = colour;
  return 0;
}

int set_fsol_facet_colour(FCETSOL* solid, int colour) {
  for (int f = 0; solid && solid->facets && f < solid->nfac; ++f) solid->facets[f].colour = colour;
  return 0;
}

int set_fsol2_facet_colour(FCETSOL2* solid, int colour) {
  for (int f = 0; solid && solid->facets && f < solid->nfac; ++f) solid->facets[f].colour = colour;
  return 0;
}

int apply_entity_colour(HEntity_definition* slots, int count, int index) {
  int* rgb = run_settings.entity_colour;
  if (first_call) {
    first_call = false;
    // Components above 255 are refused like negative ones: they would spill
    // into the neighbouring component of the packed colour.
    if (!component_valid(rgb[0]) || !component_valid(rgb[1]) || !component_valid(rgb[2])) {
      log_info("INFO : NO colour change applied to entities\n");
      log_info("     :    Invalid RGB values supplied [%d %d %d]\n", rgb[0], rgb[1], rgb[2]);
      rgb[0] = -1;
      return 0;
    }
    log_info("INFO : colour change [%d %d %d] applied to entities\n", rgb[0], rgb[1], rgb[2]);
  }
  if (rgb[0] < 0 || !slots || index < 0 || index >= count) return 0;
  HEntity_definition& slot = slots[index];
  if (slot.he_id < 0) return 0;
  const int colour = packed_colour(rgb[0], rgb[1], rgb[2]);
  int result = 0;
  if (slot.header && slot.entity) {
    switch (gco_dispatch_type(slot.header->entity_type)) {
      case GCO_DIMENSION2:
        result = set_dimension2_colour(static_cast<DIMENSION2*>(slot.entity), colour);
        break;
      case GCO_FCETSOL:
        result = set_fsol_facet_colour(static_cast<FCETSOL*>(slot.entity), colour);
        break;
      case GCO_FCETSOL2:
        result = set_fsol2_facet_colour(static_cast<FCETSOL2*>(slot.entity), colour);
        break;
      case GCO_VIEW:
        result = set_view_colour(static_cast<VIEW*>(slot.entity), colour);
        break;
      default:
        break;
    }
  }
  if (!slot.attributes) return result;
  int first = 0, second = 0;
  if (get_colour_attribute(slots, index, &first, &second) == 0) {
    result = set_colour_attribute(slots, index, 100, colour);
  }
  for (int i = 0; slot.attributes->items && i < slot.attributes->count; ++i) {
    ATTRIBUTE_ITEM& item = slot.attributes->items[i];
    if (item.code == 2 && item.value_type == 'i' && item.nvalues == 8 && item.values)
      item.values[7].i = colour;
  }
  return result;
}
