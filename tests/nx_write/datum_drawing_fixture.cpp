#include "tests/nx_write/datum_drawing_fixture.h"

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"

void Datum_drawing_test::SetUp() {
  Nx_write_test::SetUp();
  nx_drafting = Nx_drafting_state{};
  nxw::add_design(b);
  DRAWING* d = create_drawing(0);
  d->name = gco_strdup("sheet1");
  d->number = kDrawingNumber;
  d->units = 1;
  d->extents = {{0, 0}, {420, 297}};
  d->scale = 1;
  Slot_spec spec;
  spec.layer = 1;
  spec.he_id = kDrawingNumber;
  drawing = b.add(GCO_DRAWING, d, spec);
}

void Datum_drawing_test::TearDown() {
  nx_drafting = Nx_drafting_state{};
  Nx_write_test::TearDown();
}

int Datum_drawing_test::add_view(const Datum_view_spec& s) {
  VIEW* v = create_view(0);
  v->name = gco_strdup(s.name);
  v->number = s.number;
  v->drawing_id = kDrawingNumber;
  v->extents = s.extents;
  v->zmin = -1e7;
  v->zmax = 1e7;
  v->scale = s.scale;
  v->model_origin = s.origin;
  std::memcpy(&v->model_to_draw[0][0], s.matrix.data(), sizeof(double) * 9);
  v->layer_mask_count = -256;
  v->parent_view = v->section_line = -1;
  Slot_spec spec;
  spec.layer = 1;
  spec.realm = 'd';
  spec.he_id = 600 + s.number;
  const int id = b.add(GCO_VIEW, v, spec);
  b[id].header->realm_id = kDrawingNumber;
  return id;
}

bool Datum_drawing_test::make_nx() {
  if (UF_initialize() != 0) return false;
  if (UF_PART_new(temp_path("datums.prt").c_str(), UF_PART_METRIC, &part) != 0) return false;
  tag_t dtag = NULL_TAG;
  if (create_ug_drawing(b.slots(), b.count(), drawing, dtag) != 0 || dtag == NULL_TAG) return false;
  b[drawing].tg_id = static_cast<int>(dtag);
  for (int id = 0; id < b.count(); ++id) {
    if (!b[id].header || b[id].header->entity_type != GCO_VIEW) continue;
    tag_t view = NULL_TAG;
    if (create_ug_view(b.slots(), b.count(), id, view) != 0) return false;
    if (add_view_to_drawing(b.slots(), b.count(), id) != 0) return false;
  }
  return UF_DRAW_set_display_state(2) == 0;
}

int Datum_drawing_test::add_on_drawing(int type, void* record, int he_id) {
  Slot_spec spec;
  spec.layer = 1;
  spec.realm = 'd';
  spec.he_id = he_id;
  const int id = b.add(type, record, spec);
  b[id].header->realm_id = kDrawingNumber;
  return id;
}

int Datum_drawing_test::add_dimension(DIMENSION2* dim, int he_id) { return add_on_drawing(GCO_DIMENSION2, dim, he_id); }

std::array<double, 3> Datum_drawing_test::point_of(tag_t point) {
  double p[3] = {0, 0, 0};
  UF_CURVE_ask_point_data(point, p);
  return {p[0], p[1], p[2]};
}

std::string Datum_drawing_test::name_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1] = {};
  UF_OBJ_ask_name(object, name);
  return name;
}

Gco_dim_datum* dim_datum(int he_id, int picture, int type, int dim_point) {
  auto* d = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  d->he_id = he_id;
  d->picture = picture;
  d->type = type;
  d->dim_point = dim_point;
  return d;
}

void add_dim_datum(DIMENSION2* dim, int he_id, int picture, int type, int dim_point) {
  auto** grown = static_cast<Gco_dim_datum**>(
      gco_realloc(dim->datum, sizeof(Gco_dim_datum*) * static_cast<std::size_t>(dim->ndatum + 1)));
  grown[dim->ndatum++] = dim_datum(he_id, picture, type, dim_point);
  dim->datum = grown;
}

int float_bits_of(float value) {
  int bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool Datum_drawing_test::blanked_datum(tag_t object) {
  UF_OBJ_disp_props_t props{};
  if (UF_OBJ_ask_display_properties(object, &props) != 0 || props.blank_status != UF_OBJ_BLANKED) return false;
  int found = 0;
  UF_ATTR_find_attribute(object, UF_ATTR_any, "VX_BLANKED", &found);
  return found == UF_ATTR_null && name_of(object) == "ENT" + std::to_string(object);
}
