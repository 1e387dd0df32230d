// Field-by-field comparison of GCO blocks: slots, headers, relations,
// attributes, and records through the families' compare functions.
#include "tests/support/record_compare.h"

#include <cmath>
#include <cstdio>

#include "gco/model/attributes.h"

namespace {

std::string show(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

void compare_header(const ENTITY_HEADER& a, const ENTITY_HEADER& b, Differences& d) {
  d.number("header.entity_type", a.entity_type, b.entity_type);
  d.number("header.layer_number", a.layer_number, b.layer_number);
  d.number("header.realm", a.realm, b.realm);
  d.number("header.realm_id", a.realm_id, b.realm_id);
  d.number("header.status", a.status, b.status);
  d.number("header.visible", a.visible, b.visible);
  d.number("header.usage", a.usage, b.usage);
}

void compare_relations(const RELATIONS& a, const RELATIONS& b, Differences& d) {
  d.number("relations.count", a.count, b.count);
  if (a.count != b.count || !d.both("relations.items", a.items, b.items)) return;
  for (int k = 0; k < a.count; ++k) {
    const std::string name = "relations[" + std::to_string(k) + "].";
    d.number((name + "kind").c_str(), a.items[k].kind, b.items[k].kind);
    d.number((name + "code").c_str(), a.items[k].code, b.items[k].code);
    d.number((name + "id").c_str(), a.items[k].id, b.items[k].id);
  }
}

void compare_values(const ATTRIBUTE_ITEM& a, const ATTRIBUTE_ITEM& b, const std::string& name,
                    Differences& d) {
  if (!d.both((name + "values").c_str(), a.values, b.values)) return;
  const auto cell = [&](int k) { return name + "values[" + std::to_string(k) + "]"; };
  if (a.code == 1) {
    d.number(cell(0).c_str(), a.values[0].i, b.values[0].i);
    if (a.values[0].i != b.values[0].i) return;
    const int bytes = view_mask_bytes(a.values[0].i);
    if (bytes > 0 && d.both(cell(1).c_str(), a.values[1].mask, b.values[1].mask) &&
        std::memcmp(a.values[1].mask, b.values[1].mask, static_cast<std::size_t>(bytes)) != 0)
      d.add(cell(1) + ": masks differ");
    return;
  }
  if (a.code == 2) {
    for (int k = 0; k < 8; ++k) {
      if (k == 2 || k == 4) {
        d.real(cell(k).c_str(), a.values[k].d, b.values[k].d);
      } else {
        d.number(cell(k).c_str(), a.values[k].i, b.values[k].i);
      }
    }
    return;
  }
  for (int k = 0; k < a.nvalues; ++k) {
    const GCO_VALUE& x = a.values[k];
    const GCO_VALUE& y = b.values[k];
    switch (a.value_type) {
      case 'c': d.number(cell(k).c_str(), x.c, y.c); break;
      case 'd': d.real(cell(k).c_str(), x.d, y.d); break;
      case 'f': d.single(cell(k).c_str(), x.f, y.f); break;
      case 'i': d.number(cell(k).c_str(), x.i, y.i); break;
      case 's': d.number(cell(k).c_str(), x.s, y.s); break;
      case 't': d.text(cell(k).c_str(), x.t, y.t); break;
      default: break;
    }
  }
}

void compare_attributes(const ATTRIBUTES& a, const ATTRIBUTES& b, Differences& d) {
  d.number("attributes.count", a.count, b.count);
  if (a.count != b.count || !d.both("attributes.items", a.items, b.items)) return;
  for (int k = 0; k < a.count; ++k) {
    const ATTRIBUTE_ITEM& x = a.items[k];
    const ATTRIBUTE_ITEM& y = b.items[k];
    const std::string name = "attributes[" + std::to_string(k) + "].";
    d.number((name + "class").c_str(), x.class_, y.class_);
    d.number((name + "code").c_str(), x.code, y.code);
    d.text((name + "name").c_str(), x.name, y.name);
    d.number((name + "value_type").c_str(), x.value_type, y.value_type);
    d.number((name + "nvalues").c_str(), x.nvalues, y.nvalues);
    if (x.code == y.code && x.nvalues == y.nvalues && x.value_type == y.value_type &&
        x.nvalues > 0)
      compare_values(x, y, name, d);
  }
}

}  // namespace

void Differences::number(const char* name, long long a, long long b) {
  if (a != b) add(std::string(name) + ": " + std::to_string(a) + " != " + std::to_string(b));
}

void Differences::real(const char* name, double a, double b) {
  if (std::memcmp(&a, &b, sizeof a) == 0) return;
  if (tolerance_ > 0 && std::fabs(a - b) <= tolerance_ * (1 + std::fmax(std::fabs(a), std::fabs(b)))) return;
  add(std::string(name) + ": " + show(a) + " != " + show(b));
}

void Differences::single(const char* name, float a, float b) {
  if (std::memcmp(&a, &b, sizeof a) != 0) add(std::string(name) + ": " + show(a) + " != " + show(b));
}

void Differences::text(const char* name, const char* a, const char* b) {
  if (!a || !b) {
    if (a != b) add(std::string(name) + ": " + (a ? '"' + std::string(a) + '"' : "null") + " != " +
                    (b ? '"' + std::string(b) + '"' : "null"));
    return;
  }
  if (std::strcmp(a, b) != 0) add(std::string(name) + ": \"" + a + "\" != \"" + b + "\"");
}

void Differences::ints(const char* name, const int* a, const int* b, int n) {
  if (n <= 0 || !both(name, a, b)) return;
  for (int k = 0; k < n; ++k)
    number((std::string(name) + "[" + std::to_string(k) + "]").c_str(), a[k], b[k]);
}

void Differences::reals(const char* name, const double* a, const double* b, int n) {
  if (n <= 0 || !both(name, a, b)) return;
  for (int k = 0; k < n; ++k)
    real((std::string(name) + "[" + std::to_string(k) + "]").c_str(), a[k], b[k]);
}

bool Differences::both(const char* name, const void* a, const void* b) {
  if (!a != !b) add(std::string(name) + (a ? ": missing on the right" : ": missing on the left"));
  return a && b;
}

std::string Differences::joined() const {
  std::string out;
  for (const std::string& line : list_) out += line + "\n";
  return out;
}

void compare_blocks(const GCO_block_struct& a, const GCO_block_struct& b, Differences& d) {
  d.set_place("");
  d.number("num_ents", a.num_ents, b.num_ents);
  if (a.num_ents != b.num_ents || a.num_ents <= 0) return;
  if (!d.both("gco_data", a.gco_data, b.gco_data)) return;
  for (int id = 0; id < a.num_ents; ++id) {
    const HEntity_definition& x = a.gco_data[id];
    const HEntity_definition& y = b.gco_data[id];
    d.set_place("slot " + std::to_string(id) + " ");
    d.number("he_id", x.he_id, y.he_id);
    d.number("tg_id", x.tg_id, y.tg_id);
    if (d.both("header", x.header, y.header)) compare_header(*x.header, *y.header, d);
    if (d.both("relations", x.relations, y.relations)) compare_relations(*x.relations, *y.relations, d);
    if (d.both("attributes", x.attributes, y.attributes))
      compare_attributes(*x.attributes, *y.attributes, d);
    if (x.header && y.header && x.header->entity_type == y.header->entity_type &&
        d.both("entity", x.entity, y.entity))
      compare_records(gco_dispatch_type(x.header->entity_type), x.entity, y.entity, d);
  }
  d.set_place("");
}

void compare_records(int type, const void* a, const void* b, Differences& d) {
  switch (type) {
    // -- curve and surface records --
    case GCO_POINT:
      compare_point(a, b, d);
      return;
    case GCO_CONIC:
      compare_conic(a, b, d);
      return;
    case GCO_STRING:
      compare_string(a, b, d);
      return;
    case GCO_PCURVE:
      compare_pcurve(a, b, d);
      return;
    case GCO_PSURFACE:
      compare_psurface(a, b, d);
      return;
    case GCO_TCYLINDER:
      compare_tcylinder(a, b, d);
      return;
    case GCO_SREVOLUTION:
      compare_srevolution(a, b, d);
      return;
    case GCO_RSURFACE:
      compare_rsurface(a, b, d);
      return;
    case GCO_PLANE:
      compare_plane(a, b, d);
      return;
    case GCO_CST:
      compare_cst(a, b, d);
      return;
    case GCO_COMP_CRV:
      compare_comp_crv(a, b, d);
      return;

    // -- product structure records --
    case GCO_DESIGN:
      compare_design(a, b, d);
      return;
    case GCO_DETAIL:
    case GCO_GROUP:
      compare_detail(a, b, d);
      return;
    case GCO_DITTO:
      compare_ditto(a, b, d);
      return;

    // -- topology, solid and sketch records --
    case GCO_VERTEX:
      compare_vertex(a, b, d);
      return;
    case GCO_EDGE:
      compare_edge(a, b, d);
      return;
    case GCO_FACE:
      compare_face(a, b, d);
      return;
    case GCO_BREPSOL:
    case GCO_OPENSOL:
      compare_brep(a, b, d);
      return;
    case GCO_FCETSOL:
      compare_fsol(a, b, d);
      return;
    case GCO_FCETSOL2:
      compare_fsol2(a, b, d);
      return;
    case GCO_CYLINDER:
    case GCO_SPHERE:
      compare_cylinder(a, b, d);
      return;
    case GCO_CONE:
      compare_cone(a, b, d);
      return;
    case GCO_TORUS:
      compare_torus(a, b, d);
      return;
    case GCO_CSGSOL:
      compare_csol(a, b, d);
      return;
    case GCO_SKETCH:
      compare_sketch(a, b, d);
      return;
    case GCO_CONSTRAINT:
      compare_constraint(a, b, d);
      return;
    case GCO_EXPRESSION:
      compare_expression(a, b, d);
      return;

    // -- primitive solid and feature records --
    case GCO_PRIMSOL:
      compare_psol(a, b, d);
      return;

    // -- dimension, drawing, text and hatch records --
    case GCO_TEXT:
      compare_text(a, b, d);
      return;
    case GCO_DIMENSION:
      compare_dimension(a, b, d);
      return;
    case GCO_DRAWING:
      compare_drawing(a, b, d);
      return;
    case GCO_VIEW:
      compare_view(a, b, d);
      return;
    case GCO_ESPACE:
      compare_espace(a, b, d);
      return;
    case GCO_DIMENSION2:
      compare_dimension2(a, b, d);
      return;
    case GCO_X_HATCH:
      compare_xhatch(a, b, d);
      return;
    case GCO_VIEW_3D:
      compare_view_3d(a, b, d);
      return;

    default:
      d.add("no comparison for records of type " + std::to_string(type));
      return;
  }
}
