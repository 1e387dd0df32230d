#include "nx/writer/drafting/objects/pmi_3d_dimensions_ug.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "nx/writer/drafting/look/assortpart_text_ug.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/look/text_gaps_ug.h"
#include "nx/writer/drafting/objects/assorted_parts_ug.h"
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum { graphic_line = 0, graphic_arc = 1, graphic_conic = 2, graphic_pcurve = 3, graphic_fsol = 4 };
enum { render = 11, render_text = 12, basic_tol_graphic = 8, leader_graphic = 2 };
constexpr int text_value = 1;
constexpr int tolerance_basic = 9;
constexpr int kAdjustedCode = 5430101;
const double pi = 4.0 * std::atan(1.0);

DIMENSION2* record_of(HEntity_definition* slots, int count, int index) {
  if (!slots || index < 0 || index >= count || gco_slot_type(&slots[index]) != GCO_DIMENSION2) return nullptr;
  return static_cast<DIMENSION2*>(slots[index].entity);
}

template <typename T>
const T* entity_of(HEntity_definition* slots, int count, int id, int type) {
  if (!slots || id < 0 || id >= count || gco_slot_type(&slots[id]) != type) return nullptr;
  return static_cast<const T*>(slots[id].entity);
}

// The first loop of a facet: its vertex indices.
std::vector<int> facet_vertices(const Facet& f) {
  std::vector<int> v;
  if (std::abs(f.ndom) < 1 || !f.loops || f.loops[0] < 1) return v;
  v.assign(f.loops + 1, f.loops + 1 + f.loops[0]);
  return v;
}

Gco_dim_graphics* new_line(const Gco_dim_graphics& style, int type, const Avector& a, const Avector& b) {
  auto* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!g) return nullptr;
  g->type = type;
  g->sub_type = graphic_line;
  g->visible = 'y';
  g->colour = style.colour;
  g->line_font = style.line_font;
  g->line_density = style.line_density;
  g->line_width = style.line_width;
  g->dim_graphics.dim_line.start.x = a[0];
  g->dim_graphics.dim_line.start.y = a[1];
  g->dim_graphics.dim_line.end.x = b[0];
  g->dim_graphics.dim_line.end.y = b[1];
  return g;
}

bool visible_fsol(const Gco_dim_graphics* g) { return g && g->visible != 'n' && g->sub_type == graphic_fsol; }

// The plane of the dimension: origin, X and Y axes.
struct Plane {
  double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  Text_wcs wcs;  // the dimension's plane as the work system while it is made

  double along(const double p[3], const double axis[3]) const {
    return (p[0] - origin[0]) * axis[0] + (p[1] - origin[1]) * axis[1] + (p[2] - origin[2]) * axis[2];
  }

  int enter(const Gco_char_block2* text) {
    double orientation[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) orientation[3 * r + c] = text->orient[r][c];
    for (int r = 0; r < 3; ++r) {
      origin[r] = std::fabs(text->origin.z) > 1e-6 ? text->origin.z * text->orient[r][2] : 0.0;
      x[r] = text->orient[r][0];
      y[r] = text->orient[r][1];
    }
    return wcs.begin_at(origin, orientation);
  }

  // The saved system back and the made one deleted; 0 or -1 (reported).
  int leave(const char* set_message) { return wcs.end(set_message); }
};

using Parts = Assortpart_lists;

void assign_text(tag_t tag, const char* title, const std::string& text) {
  UF_ATTR_value_t v{};
  v.type = UF_ATTR_string;
  std::string copy = text;
  v.value.string = copy.data();
  UF_ATTR_assign(tag, title, v);
}

bool single_text(HEntity_definition* slots, int count, int index, int code, std::string& out) {
  int row = 0;
  if (find_attribute_index(slots, index, code, &row) != 0) return false;
  GCO_block_struct block{slots, count, count, 0};
  char* text = nullptr;
  int n = 1;
  const bool ok = get_attribute_texts(&block, index, row, &n, &text) == 0 && n == 1 && text;
  if (ok) out = text;
  if (text) gco_free(text);
  return ok;
}

const char* datum_kind(int type) {
  switch (type) {
    case 9: return "FACE";
    case 8: return "EDGE";
    case 3:
    case 5:
    case 7: return "CURVE";
    case 2: return "POINT";
    default: return "UNKNOWN";
  }
}

void step_names(const DIMENSION2* dim, tag_t tag, bool with_kind) {
  for (int d = 0; d < dim->ndatum; ++d) {
    const Gco_dim_datum* datum = dim->datum ? dim->datum[d] : nullptr;
    if (!datum || datum->he_id <= 0) continue;
    char title[48], name[24];
    if (dim->ndatum < 2) std::snprintf(title, sizeof title, "Associated_step_entity_name");
    else std::snprintf(title, sizeof title, "Associated_step_entity_name_%d", d + 1);
    std::snprintf(name, sizeof name, "#%d", datum->he_id);
    assign_text(tag, title, name);
    if (with_kind) assign_text(tag, "Associated_entity_type", datum_kind(datum->type));
  }
}

}  // namespace

int model_arrow_of(const Gco_dim2_term_symbol* symbol, double out[3]) {
  const int head = assortpart_arrow_type(symbol, true);
  if (head < 0) return -1;
  double x = symbol->position.x, y = symbol->position.y, a = symbol->angle * pi / 180.0;
  if (symbol->type == 5) {
    a = a < pi ? a + pi : a - pi;
    x -= std::cos(a) * symbol->length;
    y -= std::sin(a) * symbol->length;
  }
  out[0] = x;
  out[1] = y;
  out[2] = a;
  return head;
}

int expand_fsol_dim_graphics(HEntity_definition* slots, int count, int index) {
  DIMENSION2* dim = record_of(slots, count, index);
  if (!dim || dim->ntext < 1) return -1;
  int points = 0;
  bool any = false;
  const Gco_dim_graphics* style = nullptr;
  for (int g = 0; g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics ? dim->graphics[g] : nullptr;
    if (!item) continue;
    if (visible_fsol(item)) {
      any = true;
      if (const FCETSOL* f = entity_of<FCETSOL>(slots, count, item->dim_graphics.dim_fsol, GCO_FCETSOL))
        points += f->npts;
    } else if (!style) {
      style = item;
    }
  }
  if (!any) return 0;
  const Gco_dim_graphics plain{};
  const Gco_dim_graphics& look = style ? *style : plain;
  std::vector<Gco_dim_graphics*> out;
  const std::size_t room = static_cast<std::size_t>(points + dim->ngraphics);
  out.reserve(room);
  std::size_t capacity = room;
  auto push = [&](Gco_dim_graphics* g) {
    if (!g) return false;
    if (out.size() == capacity) {
      if (nx_write_debug())
        log_debug("INFO : realloc'ing dim_graphics for fsol pts from %d to %d\n", static_cast<int>(capacity),
                  static_cast<int>(2 * capacity));
      capacity *= 2;
      out.reserve(capacity);
    }
    out.push_back(g);
    return true;
  };
  bool failed = false;
  for (int g = 0; g < dim->ngraphics && !failed; ++g) {
    const Gco_dim_graphics* item = dim->graphics[g];
    if (!item || item->visible == 'n') continue;
    if (!visible_fsol(item)) {
      failed = !push(copy_dim_graphics(item));
      continue;
    }
    const FCETSOL* f = entity_of<FCETSOL>(slots, count, item->dim_graphics.dim_fsol, GCO_FCETSOL);
    for (int k = 0; f && k < f->nfac && !failed; ++k) {
      const std::vector<int> v = facet_vertices(f->facets[k]);
      bool inside = v.size() >= 2;
      for (int i : v) inside = inside && i >= 0 && i < f->npts;
      if (!inside) continue;
      for (std::size_t i = 0; i + 1 < v.size() && !failed; ++i)
        failed = !push(new_line(look, render_text, f->points[v[i]], f->points[v[i + 1]]));
      if (!failed) failed = !push(new_line(look, render, f->points[v.front()], f->points[v.back()]));
    }
  }
  auto* list = failed ? nullptr
                      : static_cast<Gco_dim_graphics**>(gco_malloc(sizeof(Gco_dim_graphics*) * (out.empty() ? 1 : out.size())));
  if (!list) {
    // The record stays as it was.
    for (Gco_dim_graphics*& g : out) free_dim_graphics(&g);
    log_error("Error - out of memory expanding facetted graphics of dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  for (std::size_t i = 0; i < out.size(); ++i) list[i] = out[i];
  for (int g = 0; g < dim->ngraphics; ++g) free_dim_graphics(&dim->graphics[g]);
  gco_free(dim->graphics);
  dim->graphics = list;
  dim->ngraphics = static_cast<int>(out.size());
  return 0;
}

void set_assortpart_colours_ug(HEntity_definition* slots, int index) {
  if (!slots || gco_slot_type(&slots[index]) != GCO_DIMENSION2 || !slots[index].entity) return;
  const DIMENSION2* dim = static_cast<const DIMENSION2*>(slots[index].entity);
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  if (UF_DRF_ask_preferences(mpi, mpr, radius, diameter) != 0) {
    log_error("Error in getting drafting parameters for dimension %d\n", index);
    run_error_flag = 1;
    return;
  }
  int t_colour = -1, l_colour = -1;
  auto first_frame = [](const Gco_char_block2* t) {
    for (int s = 0; s < t->nstxt; ++s)
      if (t->stxt[s] && t->stxt[s]->frame) return t->stxt[s]->frame->colour;
    return -1;
  };
  for (int i = 0; i < dim->ntext; ++i) {
    const Gco_char_block2* t = dim->text ? dim->text[i] : nullptr;
    if (!t) continue;
    const bool has_sub = t->nstxt > 0 && t->stxt && t->stxt[0];
    if (t->text_type == text_value && has_sub) {
      t_colour = t->stxt[0]->params.colour;
      l_colour = first_frame(t);
    } else if (has_sub && t_colour < 0) {
      t_colour = t->stxt[0]->params.colour;
    }
    if (l_colour < 0 && t->stxt) l_colour = first_frame(t);
  }
  const int first_graphic = dim->ngraphics > 0 && dim->graphics && dim->graphics[0] ? dim->graphics[0]->colour : -1;
  if (l_colour < 0) {
    for (int g = 0; g < dim->ngraphics && l_colour < 0; ++g)
      if (dim->graphics[g] && dim->graphics[g]->type == leader_graphic) l_colour = dim->graphics[g]->colour;
    if (l_colour < 0) l_colour = first_graphic;
  }
  if (t_colour < 0 && l_colour > 0) t_colour = l_colour;
  if (l_colour < 0) l_colour = first_graphic >= 0 ? first_graphic : (t_colour > 0 ? t_colour : l_colour);
  if (t_colour < 0) return;
  get_ug_colour(100, l_colour, mpi[78]);
  get_ug_colour(100, t_colour, mpi[87]);
  report_uf_error("UF_DRF_set_preferences", UF_DRF_set_preferences(mpi, mpr, radius, diameter));
}

void assign_annotation_attributes_ug(HEntity_definition* slots, int count, int index, tag_t tag) {
  const DIMENSION2* dim = record_of(slots, count, index);
  if (!dim) return;
  std::string text;
  if (single_text(slots, count, index, 30101, text)) {
    assign_text(tag, "annotation_name", text);
    log_info("     : Added annotation name %s\n", text.c_str());
  }
  if (single_text(slots, count, index, 30102, text)) {
    assign_text(tag, "annotation_user_name", text);
    step_names(dim, tag, false);
  }
  int row = 0;
  if (find_attribute_index(slots, index, 30201, &row) == 0) step_names(dim, tag, true);
}

int assign_pmi_attributes_ug(HEntity_definition* slots, int count, int index, tag_t tag) {
  if (!slots || index < 0 || index >= count || !slots[index].attributes) return 0;
  GCO_block_struct block{slots, count, count, 0};
  const ATTRIBUTES* attrs = slots[index].attributes;
  const bool debug = nx_write_debug();
  int assigned = 0;
  for (int r = 0; r < attrs->count; ++r) {
    const ATTRIBUTE_ITEM& item = attrs->items[r];
    if (item.code < 201002021 || item.code > 201002023) continue;
    std::string name(item.name, strnlen(item.name, sizeof item.name < 80 ? sizeof item.name : 80));
    int key = 0, n = 0;
    char type = 0;
    if (get_attribute_info(&block, index, r, &key, &type, &n) != 0) continue;
    if (debug) {
      log_debug("<ATTR> - valid attr name = '%s'\n", name.c_str());
      log_debug("<ATTR> - attr %d (of %d), type %d, format %d, size %d\n", r, static_cast<int>(attrs->count),
                item.class_, type, n);
    }
    auto assign = [&](const std::string& title, UF_ATTR_value_t v, const char* call) {
      if (report_uf_error(call, UF_ATTR_assign(tag, title.c_str(), v)) != 0) return false;
      ++assigned;
      return true;
    };
    UF_ATTR_value_t v{};
    if (type == 'd') {
      std::vector<double> values(static_cast<std::size_t>(n > 0 ? n : 1));
      int got = n;
      get_attribute_reals(&block, index, r, &got, values.data());
      if (debug) log_debug("<ATTR> - <Double> - %d values returned\n", got);
      for (int k = 0; k < got; ++k) {
        if (debug) log_debug("<ATTR> '%s' - val %d = %f\n", name.c_str(), k, values[static_cast<std::size_t>(k)]);
        v.type = UF_ATTR_real;
        v.value.real = values[static_cast<std::size_t>(k)];
        std::string title = name;
        if (item.code == 201002022) title.append(k == 0 ? "_X" : k == 1 ? "_Y" : "_Z");
        if (assign(title, v, "UF_ATTR_assign for double ") && debug)
          log_debug("<ATTR> - double attr '%f' successfully assigned\n", v.value.real);
      }
    } else if (type == 'i') {
      std::vector<int> values(static_cast<std::size_t>(n > 0 ? n : 1));
      int got = n;
      get_attribute_ints(&block, index, r, &got, values.data());
      if (debug) log_debug("<ATTR> - <Integer> - %d values returned\n", got);
      for (int k = 0; k < got; ++k) {
        if (debug) log_debug("<ATTR> '%s' - val %d = %d\n", name.c_str(), k, values[static_cast<std::size_t>(k)]);
        v.type = UF_ATTR_integer;
        v.value.integer = values[static_cast<std::size_t>(k)];
        if (assign(name, v, "UF_ATTR_assign for integer ") && debug)
          log_debug("<ATTR> - integer attr '%d' successfully assigned\n", v.value.integer);
      }
    } else if (type == 'n') {
      if (debug) log_debug("<ATTR> - <NULL>\n<ATTR> name '%s'\n", name.c_str());
      v.type = UF_ATTR_null;
      if (assign(name, v, "UF_ATTR_assign for null ") && debug) log_debug("<ATTR> - null attr successfully assigned\n");
    } else if (type == 't') {
      std::vector<char*> texts(static_cast<std::size_t>(n > 0 ? n : 1), nullptr);
      int got = n;
      get_attribute_texts(&block, index, r, &got, texts.data());
      if (debug) log_debug("<ATTR> - <Text> - %d values returned\n", got);
      for (int k = 0; k < got; ++k)
        if (debug && texts[static_cast<std::size_t>(k)])
          log_debug("<ATTR> '%s' - val %d = %s\n", name.c_str(), k, texts[static_cast<std::size_t>(k)]);
      if (got > 0 && texts[0]) {
        v.type = UF_ATTR_string;
        v.value.string = texts[0];
        if (assign(name, v, "UF_ATTR_assign for string ") && debug)
          log_debug("<ATTR> - string attr '%s' successfully assigned\n", texts[0]);
      }
      for (char*& t : texts)
        if (t) gco_free(t);
    } else if (debug) {
      log_debug("<ATTR> '%s' - format %d currently not read\n", name.c_str(), type);
    }
  }
  return assigned;
}

namespace {

// Step 7: the graphics into the lines and arcs of the plane.
void gather_model_graphics(HEntity_definition* slots, int count, int index, const DIMENSION2* dim,
                           const Plane* plane, Parts& p) {
  bool planeless_reported = false;
  auto planeless = [&] {
    if (planeless_reported) return;
    planeless_reported = true;
    log_warning("Warning - Dimension %d has no text and so no plane: its conic and pcurve graphics are left out\n",
                index);
  };
  for (int g = 0; g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics ? dim->graphics[g] : nullptr;
    if (!item || item->visible == 'n') continue;
    switch (item->sub_type) {
      case graphic_line: {
        const Gco_line2d& l = item->dim_graphics.dim_line;
        p.line_segments.push_back(1);
        p.lines.insert(p.lines.end(), {l.start.x, l.start.y, l.end.x, l.end.y});
        break;
      }
      case graphic_arc: {
        const Gco_arc2d& a = item->dim_graphics.dim_arc;
        p.arc_segments.push_back(1);
        p.arcs.insert(p.arcs.end(), {a.origin.x, a.origin.y, a.radius, a.start_angle,
                                     normalised_arc_end(a.start_angle, a.end_angle)});
        break;
      }
      case graphic_conic: {
        const CONIC* c = entity_of<CONIC>(slots, count, item->dim_graphics.dim_conic, GCO_CONIC);
        if (!c || c->type != 'a') break;
        if (!plane) {
          planeless();
          break;
        }
        double centre[3];
        for (int r = 0; r < 3; ++r)
          centre[r] = c->orient[r][0] * c->vertex.x + c->orient[r][1] * c->vertex.y + c->orient[r][2] * c->vertex.z;
        const double cx = centre[0] * plane->x[0] + centre[1] * plane->x[1] + centre[2] * plane->x[2];
        const double cy = centre[0] * plane->y[0] + centre[1] * plane->y[1] + centre[2] * plane->y[2];
        // The turn of the conic's X axis within the plane: its components
        // along the plane's X and Y axes.
        double xc_x = 0, xc_y = 0;
        for (int r = 0; r < 3; ++r) {
          xc_x += c->orient[r][0] * plane->x[r];
          xc_y += c->orient[r][0] * plane->y[r];
        }
        const double rho = std::atan2(xc_y, xc_x);
        p.arc_segments.push_back(1);
        p.arcs.insert(p.arcs.end(), {cx, cy, c->hmajor, c->start_angle + rho, c->end_angle + rho});
        break;
      }
      case graphic_pcurve: {
        const PCURVE* pc = entity_of<PCURVE>(slots, count, item->dim_graphics.dim_pcurve, GCO_PCURVE);
        if (!pc) break;
        if (pc->degree > 1) {
          log_error("Error - Graphics pcurve deg > 1 not supported, dimension %d\n", index);
          run_error_flag = 1;
          break;
        }
        if (!plane) {
          planeless();
          break;
        }
        if (pc->npoints < 2 || !pc->poles) break;
        p.line_segments.push_back(pc->npoints - 1);
        for (int k = 0; k + 1 < pc->npoints; ++k)
          for (int e = k; e <= k + 1; ++e) {
            const double q[3] = {pc->poles[e][0] + pc->origin[0], pc->poles[e][1] + pc->origin[1],
                                 pc->poles[e][2] + pc->origin[2]};
            p.lines.push_back(plane->along(q, plane->x));
            p.lines.push_back(plane->along(q, plane->y));
          }
        break;
      }
      case graphic_fsol:
        if (!nx_write.fsol_pmi_reported) log_info("INFO : Filled Polyline PMI via Fsol NOT supported\n");
        nx_write.fsol_pmi_reported = true;
        break;
      default:
        log_error("Error - Invalid DIM2 Graphics subtype %d dimension %d\n", item->sub_type, index);
        run_error_flag = 1;
    }
  }
}

// Step 8: the box of a basic value is drawn once, by its graphics.
void free_basic_frames(DIMENSION2* dim) {
  if (!dim->appearance || !dim->appearance->first_value || dim->appearance->first_value->tolerance_type != tolerance_basic)
    return;
  Gco_char_block2* value = nullptr;
  for (int t = 0; t < dim->ntext && !value; ++t)
    if (dim->text[t] && dim->text[t]->text_type == text_value && dim->text[t]->nstxt > 0) value = dim->text[t];
  if (!value) return;
  bool boxed = false;
  for (int g = 0; g < dim->ngraphics; ++g) boxed = boxed || (dim->graphics[g] && dim->graphics[g]->type == basic_tol_graphic);
  if (!boxed) return;
  for (int s = 0; s < value->nstxt; ++s)
    if (value->stxt[s] && value->stxt[s]->frame) {
      free_dimension2_frame(&value->stxt[s]->frame);
      value->stxt[s]->frame = nullptr;
    }
}

tag_t create_parts(const DIMENSION2* dim, Parts& p) {
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{};
  UF_DRF_assortpart_arrow_t arrow{};
  UF_DRF_assortpart_text_t text{};
  UF_DRF_init_assortpart_arc(&arc);
  UF_DRF_init_assortpart_line(&line);
  UF_DRF_init_assortpart_arrow(&arrow);
  UF_DRF_init_assortpart_text(&text);
  std::vector<char*> strings;
  point_assortpart_records(p, arc, line, arrow, text, strings);
  tag_t tag = NULL_TAG;
  const int status = dim->appearance ? UF_DRF_create_assortpart_dim(&arc, &arrow, &line, &text, &tag)
                                     : UF_DRF_create_assortpart_aid(&arc, &arrow, &line, &text, &tag);
  if (status != 0) {
    log_error("Error %d from UF_DRF_create_assortpart_dim\n", status);
    tag = NULL_TAG;
  }
  return tag;
}

}  // namespace

int create_3d_non_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  DIMENSION2* dim = record_of(slots, count, index);
  if (!dim) {
    log_error("Error creating non-associative UG dimension \n");
    run_error_flag = 1;
    return -1;
  }
  const bool debug = nx_write_debug();
  if (debug) log_debug("<DEBUG> - Dim in 'create_3d_non_assoc_dimension2_ug'\n");
  expand_fsol_dim_graphics(slots, count, index);
  dim = record_of(slots, count, index);
  int row = 0;
  if (os_getenv("VX_ADJUST_STEP_CHAR_WIDTH") && find_attribute_index(slots, index, kAdjustedCode, &row) != 0) {
    fit_dim2_text_gaps_ug(dim);
    GCO_block_struct block{slots, count, count, 0};
    add_int_attribute(&block, index, kAdjustedCode, "adjusted", kAdjustedCode);
  }
  dim->associative = 'n';
  change_drafting_parameters2_ug(slots, count, index, 0, -1, 0, dim);
  set_assortpart_colours_ug(slots, index);

  Plane plane;
  const bool planar = dim->ntext > 0 && dim->text && dim->text[0];
  if (planar && plane.enter(dim->text[0]) != 0) {
    plane.leave("Error %d resetting WCS - %s \n");
    return -1;
  }
  Parts p;
  for (int s = 0; s < dim->nsymbols; ++s) {
    const Gco_dim2_term_symbol* sym = dim->term_symbols ? dim->term_symbols[s] : nullptr;
    if (!sym || sym->visible != 'y') continue;
    double a[3];
    const int head = model_arrow_of(sym, a);
    if (head < 0) {
      log_warning("Warning - Dimension %d Symbol %d - processed as graphics\n", index, s);
      continue;
    }
    p.arrow_heads.push_back(head);
    p.arrows.insert(p.arrows.end(), {a[0], a[1], a[2]});
  }
  gather_model_graphics(slots, count, index, dim, planar ? &plane : nullptr, p);
  free_basic_frames(dim);

  int sub_texts = 0, lines = 0;
  for (int t = 0; t < dim->ntext; ++t)
    if (dim->text[t]) {
      sub_texts += dim->text[t]->nstxt;
      lines += dim->text[t]->nlines;
    }
  if (sub_texts == 0 || lines == 0) {
    log_error("ERR  : Inconsistent dim2 subtext (%d) and lines (%d) setting\n", sub_texts, lines);
    if (sub_texts == 0) sub_texts = 1;
    if (lines == 0) lines = 1;
  }
  p.texts.reserve(static_cast<std::size_t>(sub_texts) * static_cast<std::size_t>(lines));
  for (int t = 0; t < dim->ntext; ++t) {
    if (!dim->text[t]) continue;
    std::vector<double> origins;
    std::vector<std::string> strings;
    build_assortpart_text_ug(dim->text[t], 0.0, 0.0, origins, strings);
    for (std::size_t k = 0; k < strings.size() && 2 * k + 1 < origins.size(); ++k) {
      if (strings[k].empty()) strings[k].assign(1, ' ');
      p.texts.push_back(std::move(strings[k]));
      p.text_lines.push_back(1);
      p.text_origins.push_back(origins[2 * k]);
      p.text_origins.push_back(origins[2 * k + 1]);
    }
  }
  tag = create_parts(dim, p);
  if (tag != NULL_TAG) assign_annotation_attributes_ug(slots, count, index, tag);
  if (tag != NULL_TAG && drawing < 0) {
    if (int s = uc6401("", tag)) {
      log_error("Error %d removing view dependency from UG entity %d \n", s, static_cast<int>(tag));
      run_error_flag = 1;
      plane.leave("Error %d resetting WCS - %s \n");
      return -1;
    }
  }
  if (tag == NULL_TAG) {
    log_error("Error creating non-associative UG dimension \n");
    run_error_flag = 1;
    plane.leave("Error %d resetting WCS - %s \n");
    return -1;
  }
  pmi_check_ug(slots, count, index, tag);
  plane.leave("Error %d resetting WCS - %s \n");
  return 0;
}
