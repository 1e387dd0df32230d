#include "tests/support/catia5/cv5_round_trip.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/symbols.h"
#include "catia5/write/leg/read_structure.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/facet_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "model_ops/block_scaling.h"
#include "model_ops/transform.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia5/geometry_compare.h"
#include "tests/support/catia5/pocket_volume.h"
#include "tests/support/catia5/solid_volume.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/record_compare.h"

namespace cv5trip {

namespace {

int type_of(const GCO_block_struct* b, int id) {
  if (id < 0 || id >= b->num_ents || !b->gco_data[id].header) return 0;
  return gco_dispatch_type(b->gco_data[id].header->entity_type);
}

std::string type_text(int type) {
  const char* name = gco_type_name(type);
  return name ? name : std::to_string(type);
}

int colour_of(const GCO_block_struct* b, int id) {
  int mode = 0, colour = -1;
  if (get_colour_attribute(b->gco_data, id, &mode, &colour) != 0) return -1;
  return colour;
}

std::string name_of(const GCO_block_struct* b, int id) {
  char* tag = get_tag_attribute(b->gco_data, id);
  std::string name = tag ? tag : "";
  if (tag) gco_free(tag);
  return name;
}

// A copy of a PCURVE about its first pole (the caller frees it): a curve
// trimmed on read keeps the origin of its whole curve.
PCURVE* about_first_pole(const void* entity) {
  auto* source = const_cast<PCURVE*>(static_cast<const PCURVE*>(entity));
  PCURVE* copy = copy_pcurve(&source);
  if (!copy || copy->npoints < 1) return copy;
  double first[3];
  for (int c = 0; c < 3; ++c) first[c] = copy->poles[0][c];
  for (int i = 0; i < copy->npoints; ++i)
    for (int c = 0; c < 3; ++c) copy->poles[i][c] -= first[c];
  for (int c = 0; c < 3; ++c) copy->origin[c] += first[c];
  return copy;
}

std::string id_list(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  std::ostringstream s;
  s << ids.size() << ":";
  for (int id : ids) s << " " << id;
  return s.str();
}

// The kinds of a solid's face surfaces, sorted, and its shell sizes.
std::string solid_faces(const GCO_block_struct* b, int id) {
  const auto* solid = static_cast<const BREPSOL*>(b->gco_data[id].entity);
  if (!solid) return "no record";
  std::ostringstream s;
  std::vector<std::string> kinds;
  int at = 0;
  s << "shells";
  for (int k = 0; k < solid->nshells; ++k) {
    s << " " << solid->nfaces[k];
    for (int f = 0; f < solid->nfaces[k]; ++f, ++at) {
      const int face_id = solid->faceid[at];
      const auto* face =
          type_of(b, face_id) == GCO_FACE ? static_cast<const FACE*>(b->gco_data[face_id].entity) : nullptr;
      kinds.push_back(face ? type_text(type_of(b, face->surfid)) + "/" + std::to_string(face->ndom) : "?");
    }
  }
  std::sort(kinds.begin(), kinds.end());
  s << " faces";
  for (const std::string& k : kinds) s << " " << k;
  return s.str();
}

// The shell sizes and face kinds of several solids together, each list
// sorted: a solid of shells apart against the solids read of its pieces.
std::string pieces_faces(const GCO_block_struct* b, const std::vector<int>& ids) {
  std::vector<int> sizes;
  std::vector<std::string> kinds;
  for (int id : ids) {
    const auto* solid = static_cast<const BREPSOL*>(b->gco_data[id].entity);
    for (int k = 0, at = 0; solid && k < solid->nshells; ++k) {
      sizes.push_back(solid->nfaces[k]);
      for (int f = 0; f < solid->nfaces[k]; ++f, ++at) {
        const int face_id = solid->faceid[at];
        const auto* face =
            type_of(b, face_id) == GCO_FACE ? static_cast<const FACE*>(b->gco_data[face_id].entity) : nullptr;
        kinds.push_back(face ? type_text(type_of(b, face->surfid)) + "/" + std::to_string(face->ndom) : "?");
      }
    }
  }
  std::sort(sizes.begin(), sizes.end());
  std::sort(kinds.begin(), kinds.end());
  std::ostringstream s;
  s << "shells";
  for (int n : sizes) s << " " << n;
  s << " faces";
  for (const std::string& k : kinds) s << " " << k;
  return s.str();
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * (1 + std::fabs(b)); }

// One code and another the same character: equal, or a code and its
// signed byte (a negative code taken plus 256).
bool same_code(int w, int g) { return w == g || (w - g) % 256 == 0; }

// The characters of a UTF-8 sub-text (its bytes) as the 8-bit read gives
// them: each character the GCO code the reader's converter knows for it,
// else its low byte; nothing when the bytes do not decode.
std::optional<std::vector<int>> eight_bit_codes(const Gco_char_string* s) {
  if (!s || !s->gco_chars || s->nchars < 0) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s->gco_chars);
  std::vector<int> out;
  for (int i = 0; i < s->nchars;) {
    const unsigned char c = bytes[i];
    const int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + more >= s->nchars) return std::nullopt;
    int point = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return std::nullopt;
      point = point << 6 | (bytes[i + k] & 0x3F);
    }
    i += 1 + more;
    int code = 0, count = 0;
    VXC_convert_CATIA5_wchar_to_gco_char(point, &code, &count);
    out.push_back(count == 1 ? code : point & 0xFF);
  }
  return out;
}

// The one text a text block is written as: its sub-texts' codes in order,
// a sub-text below the line before it after a line feed for each line it
// stands lower; nothing for a block with a UTF-8 sub-text.
std::optional<std::vector<int>> written_text(const Gco_char_block2* t) {
  std::vector<int> out;
  int line = 1;
  for (int j = 0; t->stxt && j < t->nstxt; ++j) {
    const Gco_dim2_stxt* s = t->stxt[j];
    if (!s || !s->string || s->params.font_id == -2) return std::nullopt;
    if (j > 0 && s->nline > line && s->string->nchars > 0) {
      out.insert(out.end(), static_cast<std::size_t>(s->nline - line), 10);
      line = s->nline;
    }
    if (s->string->gco_chars) out.insert(out.end(), s->string->gco_chars, s->string->gco_chars + s->string->nchars);
  }
  return out;
}

// The characters of a note as the write gives them to one 3D text and the
// 8-bit read gives them back: each text block's sub-texts joined by line
// feeds, a UTF-8 sub-text as its characters' codes, each code as its byte
// (a negative code plus 256); the blocks apart by -1.  Empty when a block
// cannot be joined.
std::vector<int> note_codes(const DIMENSION2* d) {
  std::vector<int> out;
  for (int i = 0; d && d->text && i < d->ntext; ++i) {
    const Gco_char_block2* t = d->text[i];
    if (!t) return {};
    std::optional<std::vector<int>> codes;
    if (t->nstxt == 1 && t->stxt[0] && t->stxt[0]->params.font_id == -2)
      codes = eight_bit_codes(t->stxt[0]->string);
    else
      codes = written_text(t);
    if (!codes) return {};
    if (i > 0) out.push_back(-1);
    for (int c : *codes) out.push_back(c & 0xFF);
  }
  return out;
}

// The sub-texts of a note's first text block on its first line: the write
// makes an annotation of the whole text for each.
int first_line_sub_texts(const DIMENSION2* d) {
  const Gco_char_block2* t = d && d->text && d->ntext > 0 ? d->text[0] : nullptr;
  int n = 0;
  for (int j = 0; t && t->stxt && j < t->nstxt; ++j) n += t->stxt[j] && t->stxt[j]->nline == 1;
  return n;
}

// A rendered note's graphics as the write draws them in its sketch: each
// line from and to its points in the plane of the first text block (its
// origin through the orientation, its axes the orientation's first two
// columns), the points taken from the block's origin; nothing when the
// note has another graphic than a line or no text block.
std::optional<std::vector<std::array<GCO_XYZ, 2>>> rendered_lines(const DIMENSION2* d) {
  if (!d || (d->sub_type != 99 && d->dim_type != 23 && d->dim_type != 24) || d->ngraphics < 1 || !d->text ||
      d->ntext < 1 || !d->text[0])
    return std::nullopt;
  const Gco_char_block2* t = d->text[0];
  const double o[3] = {t->origin.x, t->origin.y, t->origin.z};
  double at[3];
  for (int i = 0; i < 3; ++i) at[i] = t->orient[i][0] * o[0] + t->orient[i][1] * o[1] + t->orient[i][2] * o[2];
  const auto point = [&](Gco_xy p) {
    const double u = p.x - o[0], v = p.y - o[1];
    return GCO_XYZ{at[0] + u * t->orient[0][0] + v * t->orient[0][1], at[1] + u * t->orient[1][0] + v * t->orient[1][1],
                   at[2] + u * t->orient[2][0] + v * t->orient[2][1]};
  };
  std::vector<std::array<GCO_XYZ, 2>> out;
  for (int g = 0; g < d->ngraphics; ++g) {
    const Gco_dim_graphics* item = d->graphics ? d->graphics[g] : nullptr;
    if (!item || item->sub_type != 0) return std::nullopt;
    out.push_back({point(item->dim_graphics.dim_line.start), point(item->dim_graphics.dim_line.end)});
  }
  return out;
}

// Whether a read entity is a polyline of one section from one end of the
// line to the other.
bool line_string(const GCO_block_struct* b, int id, const std::array<GCO_XYZ, 2>& line) {
  const auto* str = type_of(b, id) == GCO_STRING ? static_cast<const STRING*>(b->gco_data[id].entity) : nullptr;
  if (!str || str->nsections != 1 || !str->sections || str->sections[0].npoints != 2) return false;
  const GCO_XYZ* p = str->sections[0].points;
  const auto same = [](const GCO_XYZ& a, const GCO_XYZ& c) {
    const double size = 1 + std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
    return std::fabs(a.x - c.x) <= 1e-6 * size && std::fabs(a.y - c.y) <= 1e-6 * size &&
           std::fabs(a.z - c.z) <= 1e-6 * size;
  };
  return (same(p[0], line[0]) && same(p[1], line[1])) || (same(p[0], line[1]) && same(p[1], line[0]));
}

// Where a ditto puts its detail's entities, from the top: four rows of
// three (the images of the axes, the translation), points as rows, as the
// block's transforms; a ditto's axes times its scale.
struct Placement {
  double m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  bool moved = false;
};

// A group read under group_struct is a ditto of a detail.
bool same_kind(int written, int read) {
  return written == read || (written == GCO_GROUP && read == GCO_DITTO);
}

int set_code(const GCO_block_struct* b, int id) {
  return VXC_get_integer_attribute(b->gco_data, id, "GEOMETRIC_SET");
}

// A ditto without the mark of a geometrical set or body: an instance of a
// part or product.
bool instance(const GCO_block_struct* b, int id) {
  return type_of(b, id) == GCO_DITTO && b->gco_data[id].entity && set_code(b, id) == -99999;
}

// The DETAIL (or GROUP) a ditto places, or -1.
int detail_of(const GCO_block_struct* b, int ditto) {
  if (type_of(b, ditto) != GCO_DITTO || !b->gco_data[ditto].entity) return -1;
  const int id = static_cast<const DITTO*>(b->gco_data[ditto].entity)->detail_id;
  const int type = type_of(b, id);
  return type == GCO_DETAIL || type == GCO_GROUP ? id : -1;
}

// The members of a GROUP or DETAIL that are there, in order.
std::vector<int> members(const GCO_block_struct* b, int list_id) {
  std::vector<int> out;
  const int type = type_of(b, list_id);
  if (type != GCO_DETAIL && type != GCO_GROUP) return out;
  const auto* list = static_cast<const DETAIL*>(b->gco_data[list_id].entity);
  for (int m = 0; list && m < list->num_ents; ++m) {
    const int member = list->member_ids[m];
    if (member < 1 || member >= b->num_ents || !b->gco_data[member].header || b->gco_data[member].he_id < 0) continue;
    out.push_back(member);
  }
  return out;
}

Placement ditto_placement(const GCO_block_struct* b, int id) {
  Placement p;
  const auto* d = type_of(b, id) == GCO_DITTO ? static_cast<const DITTO*>(b->gco_data[id].entity) : nullptr;
  if (!d) return p;
  const Placement unit;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) {
      p.m[i][c] = d->transform[3 * i + c] * (i < 3 ? d->scale : 1.0);
      if (std::fabs(p.m[i][c] - unit.m[i][c]) > 1e-12) p.moved = true;
    }
  return p;
}

Placement within(const Placement& outer, const Placement& inner) {
  if (!inner.moved) return outer;
  if (!outer.moved) return inner;
  Placement p;
  p.moved = true;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) {
      double v = i == 3 ? outer.m[3][c] : 0.0;
      for (int k = 0; k < 3; ++k) v += inner.m[i][k] * outer.m[k][c];
      p.m[i][c] = v;
    }
  return p;
}

// A copy of the block (every slot's header, attributes and record) in
// which one entity is moved where its placement puts it, so that the two
// entities of a pair are compared where the product places them; the
// block itself when the placement moves nothing.
class Placed_copy {
 public:
  Placed_copy(GCO_block_struct* block, int id, const Placement& placement) : block_(block) {
    if (!placement.moved || increase_gco_block(&copy_, block->num_ents) != 0) return;
    copy_.num_ents = block->num_ents;
    copy_.read_leg = block->read_leg;
    for (int k = 0; k < block->num_ents; ++k)
      if (block->gco_data[k].header && block->gco_data[k].entity)
        copy_gco_data_entity(block->gco_data, k, copy_.gco_data, k);
    Gco_transform unit;
    double scale = 0, det = 0;
    if (derive_transform_values(placement.m, unit, &scale, &det) == 0)
      transform_gco_entity(&copy_, id, placement.m, unit, scale, det);
    block_ = &copy_;
  }
  ~Placed_copy() {
    if (copy_.gco_data) free_gco_block(&copy_);
  }
  Placed_copy(const Placed_copy&) = delete;
  Placed_copy& operator=(const Placed_copy&) = delete;
  GCO_block_struct* block() const { return block_; }

 private:
  GCO_block_struct copy_{};
  GCO_block_struct* block_;
};

// The written entities of one placement and the read ones paired with
// them.  The scope of the block itself holds its standalone entities and
// their groups' members; a written ditto's scope the members of its detail
// (their groups' members with them), its own dittos each a scope of its
// own again.  On the read side a scope holds what its top or the instance
// paired with the written ditto holds, through groups, geometrical sets
// and the instances the legs made for the structure (those that are the
// image of no written ditto: the part of a product's own geometry), each
// read entity with the placement it is reached by.
struct Scope {
  int w_ditto = -1, r_ditto = -1;  // the placing dittos; -1 the block itself
  std::vector<int> through;        // the written dittos from the top down to w_ditto
  Placement w_place, r_place;      // the placements of the two dittos, from the top
  std::vector<int> ws, rs;         // in block order
  std::map<int, Placement> r_places;
  std::set<int> in_instance;  // read entities reached through an instance
  std::map<int, int> out_of;
  std::map<int, std::vector<int>> also_made;
  std::set<int> by_order;
  std::map<int, int> child;  // a written ditto's scope
  std::vector<std::pair<int, std::string>> made;  // read structure the legs make, with the behaviour
  std::set<int> structure;                        // those ids
  std::set<int> taken;  // written dittos of a read part's structure, entered as groups are
  std::vector<int> new_ids;
};

const char* const own_geometry_part =
    "the geometry of a detail (or of the block) beside its dittos is written as a part of its own placed in its "
    "product: the instance of that part is the legs' own";
const char* const part_groups =
    "a part placed in a product is read with groups of its own (its part, its main body and the geometrical set "
    "of its wireframe)";

class Pairing {
 public:
  Pairing(GCO_block_struct* written, GCO_block_struct* read) : w_(written), r_(read) {
    pair_scope(-1, -1, {}, Placement{}, Placement{});
  }
  std::vector<Scope> scopes;  // the block's first, then each written ditto's, depth first

 private:
  int pair_scope(int w_ditto, int r_ditto, const std::vector<int>& through, const Placement& wp,
                 const Placement& rp) {
    Scope s;
    s.w_ditto = w_ditto;
    s.r_ditto = r_ditto;
    s.through = through;
    s.w_place = wp;
    s.r_place = rp;
    // The written side: groups entered, and the dittos the write leg takes
    // for a read part, its main body or its open body (their members go
    // into what they stand for); other dittos each a scope of their own.
    std::vector<int> start = w_ditto < 0 ? standalone(w_) : members(w_, detail_of(w_, w_ditto));
    std::set<int> met(start.begin(), start.end());
    std::map<int, std::pair<int, Read_structure_role>> owner;  // the entering ditto and what it stands for
    std::set<int> taken;
    for (std::size_t k = 0; k < start.size(); ++k) {
      const int id = start[k];
      const auto [by, by_role] = owner.count(id) ? owner.at(id) : std::make_pair(w_ditto, Read_structure_role::none);
      const Read_structure_role role = read_structure_role(w_, id, by, by_role);
      if (role != Read_structure_role::none) taken.insert(id);
      if (type_of(w_, id) != GCO_GROUP && role == Read_structure_role::none) continue;
      for (int m : members(w_, role == Read_structure_role::none ? id : detail_of(w_, id)))
        if (met.insert(m).second) {
          start.push_back(m);
          if (role != Read_structure_role::none) owner[m] = {id, role};
        }
    }
    s.ws = start;
    std::sort(s.ws.begin(), s.ws.end());
    s.taken = taken;
    std::vector<int> w_dittos, rest;
    for (int id : s.ws) (type_of(w_, id) == GCO_DITTO && !taken.count(id) ? w_dittos : rest).push_back(id);
    // The read side, breadth first so that the instance nearest the top
    // pairs with the written ditto of its name.
    std::set<int> used, wrappers;
    std::deque<std::tuple<int, Placement, bool>> queue;
    if (r_ditto >= 0 || w_ditto < 0)
      for (int id : r_ditto < 0 ? standalone(r_) : members(r_, detail_of(r_, r_ditto)))
        queue.emplace_back(id, rp, r_ditto >= 0);
    met.clear();
    while (!queue.empty()) {
      auto [id, p, inside] = queue.front();
      queue.pop_front();
      if (!met.insert(id).second) continue;
      s.rs.push_back(id);
      s.r_places[id] = p;
      if (inside) s.in_instance.insert(id);
      const int type = type_of(r_, id);
      if (type == GCO_GROUP) {
        for (int m : members(r_, id)) queue.emplace_back(m, p, inside);
        continue;
      }
      if (type != GCO_DITTO) continue;
      if (instance(r_, id)) {
        const std::string name = name_of(r_, id);
        auto w = std::find_if(w_dittos.begin(), w_dittos.end(),
                              [&](int d) { return !out_of_has(s, d) && !name.empty() && name_of(w_, d) == name; });
        // A ditto without a name keeps the name CATIA V5 gives its
        // instance: its detail's part number and a number.
        if (w == w_dittos.end())
          w = std::find_if(w_dittos.begin(), w_dittos.end(), [&](int d) {
            const int detail = detail_of(w_, d);
            const std::string part = detail < 0 ? std::string() : name_of(w_, detail);
            return !out_of_has(s, d) && name_of(w_, d).empty() && !part.empty() && name.size() > part.size() + 1 &&
                   name.rfind(part + ".", 0) == 0 &&
                   name.find_first_not_of("0123456789", part.size() + 1) == std::string::npos;
          });
        if (w != w_dittos.end()) {
          s.out_of[*w] = id;
          used.insert(id);
          continue;
        }
        wrappers.insert(id);
        inside = true;
      }
      for (int m : members(r_, detail_of(r_, id))) queue.emplace_back(m, within(p, ditto_placement(r_, id)), inside);
    }
    std::sort(s.rs.begin(), s.rs.end());
    std::vector<int> rs;
    for (int id : s.rs)
      if (!used.count(id) && !wrappers.count(id)) rs.push_back(id);
    pair_entities(s, rest, rs, used);
    // What is left on the read side: the structure the legs make, or new.
    bool part_named = false;
    for (int r : s.rs) {
      if (used.count(r)) continue;
      const char* behaviour = nullptr;
      if (wrappers.count(r)) {
        const std::vector<int> inside = members(r_, detail_of(r_, r));
        const bool a_part = std::none_of(inside.begin(), inside.end(), [&](int m) { return instance(r_, m); });
        if (a_part && !part_named && !w_dittos.empty() && !rest.empty()) behaviour = own_geometry_part;
        part_named = part_named || behaviour;
      } else if (type_of(r_, r) == GCO_DITTO && s.in_instance.count(r)) {
        behaviour = part_groups;
      }
      if (behaviour) {
        s.made.emplace_back(r, behaviour);
        s.structure.insert(r);
      } else {
        s.new_ids.push_back(r);
      }
    }
    const int index = static_cast<int>(scopes.size());
    scopes.push_back(s);
    for (int d : w_dittos) {
      if (std::find(through.begin(), through.end(), d) != through.end()) continue;  // a detail placing itself
      std::vector<int> below = through;
      below.push_back(d);
      const auto r = s.out_of.find(d);
      const int read_ditto = r == s.out_of.end() ? -1 : r->second;
      const Placement read_place =
          read_ditto < 0 ? Placement{} : within(s.r_places.at(read_ditto), ditto_placement(r_, read_ditto));
      const int child = pair_scope(d, read_ditto, below, within(wp, ditto_placement(w_, d)), read_place);
      scopes[index].child[d] = child;
    }
    return index;
  }

  static bool out_of_has(const Scope& s, int id) { return s.out_of.count(id) > 0; }

  // Pairs the written entities of a scope with its read ones: through
  // their colour, then by kind and name, then by order within the kind.
  void pair_entities(Scope& s, const std::vector<int>& ws, const std::vector<int>& rs, std::set<int>& used) {
    std::map<int, std::vector<int>> by_colour;
    for (int id : rs) {
      const int c = colour_of(r_, id);
      if (c >= 0) by_colour[c].push_back(id);
    }
    for (int id : ws) {
      const int c = colour_of(w_, id);
      auto it = c >= 0 ? by_colour.find(c) : by_colour.end();
      if (it == by_colour.end() || it->second.empty()) continue;
      // The read entity of the written one's kind comes first; for a solid
      // of a kind the read does not make (a primitive, a CSG tree, a
      // facetted solid), the B-rep solid read for it, before the sketches
      // and faces read beside it.
      // Such a solid with no B-rep solid of its colour is not back: what
      // its colour holds (the sketches of a history the write removed) is
      // new.
      std::vector<int>& list = it->second;
      const int kind = type_of(w_, id);
      auto same = std::find_if(list.begin(), list.end(), [&](int r) { return type_of(r_, r) == kind; });
      if (same == list.end() && (kind == GCO_PRIMSOL || kind == GCO_CSGSOL || kind == GCO_FCETSOL)) {
        same = std::find_if(list.begin(), list.end(), [&](int r) { return type_of(r_, r) == GCO_BREPSOL; });
        if (same == list.end()) continue;
      }
      if (same != list.end()) std::rotate(list.begin(), same, same + 1);
      s.out_of[id] = list[0];
      used.insert(list[0]);
      for (std::size_t k = 1; k < list.size(); ++k) {
        s.also_made[id].push_back(list[k]);
        used.insert(list[k]);
      }
      list.clear();
    }
    // Then by kind and name, a note by its text, then by order within the
    // kind; a note written as an annotation for each sub-text of its first
    // line takes the other annotations of its text as also made.
    const auto text_of = [](const GCO_block_struct* b, int id) {
      return type_of(b, id) == GCO_DIMENSION2 ? note_codes(static_cast<const DIMENSION2*>(b->gco_data[id].entity))
                                              : std::vector<int>{};
    };
    for (int pass = 0; pass < 3; ++pass) {
      for (int id : ws) {
        if (s.out_of.count(id)) continue;
        for (int r : rs) {
          if (used.count(r) || !same_kind(type_of(w_, id), type_of(r_, r))) continue;
          if (pass == 0 && (name_of(w_, id).empty() || name_of(w_, id) != name_of(r_, r))) continue;
          if (pass == 1 && (type_of(w_, id) != GCO_DIMENSION2 || text_of(w_, id).empty() ||
                            text_of(w_, id) != text_of(r_, r)))
            continue;
          s.out_of[id] = r;
          used.insert(r);
          if (pass == 2) s.by_order.insert(id);
          break;
        }
      }
      if (pass == 2) {
        // A rendered note written as a sketch of its lines: the curves of
        // the sketch, one paired, the others also made.
        for (int id : ws) {
          if (s.out_of.count(id) || type_of(w_, id) != GCO_DIMENSION2) continue;
          const auto lines = rendered_lines(static_cast<const DIMENSION2*>(w_->gco_data[id].entity));
          if (!lines) continue;
          std::vector<int> found;
          for (const auto& line : *lines)
            for (int r : rs)
              if (!used.count(r) && std::find(found.begin(), found.end(), r) == found.end() &&
                  line_string(r_, r, line)) {
                found.push_back(r);
                break;
              }
          if (found.size() != lines->size()) continue;
          s.out_of[id] = found.front();
          used.insert(found.begin(), found.end());
          s.also_made[id].assign(found.begin() + 1, found.end());
          if (s.also_made[id].empty()) s.also_made.erase(id);
        }
      }
      if (pass != 1) continue;
      for (int id : ws) {
        const auto partner = s.out_of.find(id);
        if (partner == s.out_of.end() || type_of(r_, partner->second) != GCO_DIMENSION2) continue;
        int more = first_line_sub_texts(static_cast<const DIMENSION2*>(w_->gco_data[id].entity)) - 1;
        const std::vector<int> text = text_of(r_, partner->second);
        for (int r : rs)
          if (more > 0 && !used.count(r) && type_of(r_, r) == GCO_DIMENSION2 && text_of(r_, r) == text) {
            s.also_made[id].push_back(r);
            used.insert(r);
            --more;
          }
      }
    }
  }

  GCO_block_struct* w_;
  GCO_block_struct* r_;
};

// The members of a read group or detail with the structure the legs made
// in a scope (an instance of a product's own geometry, a part's own
// groups) replaced by what it holds.
std::vector<int> read_members(const GCO_block_struct* r, int list_id, const Scope& s) {
  const auto raw = [r](int list) {
    const int type = type_of(r, list);
    const auto* y = type == GCO_DETAIL || type == GCO_GROUP ? static_cast<const DETAIL*>(r->gco_data[list].entity)
                                                            : nullptr;
    return y ? std::vector<int>(y->member_ids, y->member_ids + std::max(0, y->num_ents)) : std::vector<int>{};
  };
  std::vector<int> out, todo = raw(list_id);
  std::set<int> met;
  for (std::size_t k = 0; k < todo.size(); ++k) {
    const int id = todo[k];
    if (!s.structure.count(id)) {
      out.push_back(id);
    } else if (met.insert(id).second) {
      for (int m : raw(type_of(r, id) == GCO_DITTO ? detail_of(r, id) : id)) todo.push_back(m);
    }
  }
  return out;
}

void add(std::vector<Difference>& out, const std::string& field, const std::string& was, const std::string& now) {
  if (was != now) out.push_back({field, was, now, {}});
}

// Whether a difference of an annotation's record ("dimension2.text[i]." or
// "dimension2.text[i].stxt[j]." and the field) is of the properties the read
// of a 3D text gives every text: the absolute origin, the font as id 0
// without a name, the line spacing, the character spacing and width only
// when read, the justification and the frame.
bool text_step_field(const std::string& difference) {
  static const std::string texts = "dimension2.text[";
  if (difference.rfind(texts, 0) != 0) return false;
  std::size_t at = difference.find("].", texts.size());
  if (at == std::string::npos) return false;
  std::string field = difference.substr(at + 2);
  if (field.rfind("stxt[", 0) == 0) {
    const std::size_t end = field.find("].");
    if (end == std::string::npos) return false;
    field = field.substr(end + 2);
  }
  field = field.substr(0, field.find(':'));
  static const char* const taken[] = {"origin_in_use",     "params.line_spacing", "params.inter_char_spacing",
                                      "params.font_id",    "params.font_name",    "params.text_width",
                                      "params.justification", "params.horiz_just", "frame"};
  return std::find(std::begin(taken), std::end(taken), field) != std::end(taken);
}

// Where a sub-text stands in its text's plane: its own origin when
// absolute, else the block's origin moved by it.
Gco_xy sub_text_place(const Gco_char_block2* t, const Gco_dim2_stxt* s) {
  if (s->origin_in_use == 1) return s->origin;
  return {t->origin.x + s->origin.x, t->origin.y + s->origin.y};
}

std::string xy_text(Gco_xy p) {
  std::ostringstream s;
  s << p.x << " " << p.y;
  return s.str();
}

// Two annotations compared field by field, with the changes the writing
// of a note as a 3D text and its reading make taken apart, each only when
// it keeps every character and the place of the text:
// - a character code and its signed byte (the one code taken plus 256,
//   as every reader of a GCO text takes a negative code): the read holds a
//   character of its 8-bit text as its signed byte and one that carries a
//   text symbol as the symbol's code;
// - the origin of a text block whose sub-texts all stand at absolute
//   origins: the write puts the annotation's plane through the first
//   sub-text's point and the read gives the block the plane's origin;
// - a flag note's kind (sub_type -2) read back as a text's (-1);
// - a datum target (dim_type 12) read back as a text (9);
// - a text block of several sub-texts or lines read as one sub-text of
//   the written text, its lines apart by line feeds, standing where the
//   write anchors the text (its first line lowered by the lines below it);
// - a UTF-8 sub-text read as the codes of its characters;
// - a relative sub-text read at an absolute origin at its place;
// - the fields a 3D text does not carry, read as a new text's.
void compare_note(const DIMENSION2* a, const DIMENSION2* b, Differences& d, std::vector<Difference>& out) {
  DIMENSION2 x = *a;
  std::vector<Gco_char_block2> blocks;
  std::vector<Gco_char_block2*> block_list;
  std::vector<std::vector<Gco_dim2_stxt>> subs;
  std::vector<std::vector<Gco_dim2_stxt*>> sub_lists;
  std::vector<std::vector<Gco_char_string>> strings;
  std::vector<std::vector<std::vector<int>>> chars;
  const int ntext = a->text && a->ntext > 0 ? a->ntext : 0;
  blocks.resize(static_cast<std::size_t>(ntext));
  block_list.resize(static_cast<std::size_t>(ntext));
  subs.resize(static_cast<std::size_t>(ntext));
  sub_lists.resize(static_cast<std::size_t>(ntext));
  strings.resize(static_cast<std::size_t>(ntext));
  chars.resize(static_cast<std::size_t>(ntext));
  std::string signed_was, signed_now, origin_was, origin_now, lines_was, lines_now, utf8_was, utf8_now, place_was,
      place_now, defaults_was, defaults_now;
  const auto note_signed = [&](int w, int g) {
    signed_was += (signed_was.empty() ? "" : " ") + std::to_string(w);
    signed_now += (signed_now.empty() ? "" : " ") + std::to_string(g);
  };
  const auto listed = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
  for (int i = 0; i < ntext; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const Gco_char_block2* t = a->text[i];
    const Gco_char_block2* r = b->text && i < b->ntext ? b->text[i] : nullptr;
    block_list[at] = const_cast<Gco_char_block2*>(t);
    if (!t || !r) continue;
    blocks[at] = *t;
    block_list[at] = &blocks[at];
    const int nstxt = t->stxt && t->nstxt > 0 ? t->nstxt : 0;
    // Several sub-texts or lines written as one text of line feeds, which
    // the 8-bit read gives one sub-text of one line, at the text's anchor:
    // its first line lowered by its height and spacing for each line below.
    const Gco_dim2_stxt* one = r->stxt && r->nstxt == 1 && r->nlines == 1 ? r->stxt[0] : nullptr;
    const std::optional<std::vector<int>> joined = nstxt > 1 || t->nlines > 1 ? written_text(t) : std::nullopt;
    if (one && one->string && t->stxt[0] && joined && static_cast<int>(joined->size()) == one->string->nchars &&
        std::equal(joined->begin(), joined->end(), one->string->gco_chars, same_code)) {
      const Gco_dim2_stxt* first = t->stxt[0];
      const Gco_xy place = sub_text_place(t, first);
      const double lowered =
          place.y - first->params.height * first->params.line_spacing * (std::max(t->nlines, 1) - 1);
      if (near(one->origin.x, place.x) && near(one->origin.y, lowered)) {
        for (std::size_t c = 0; c < joined->size(); ++c)
          if ((*joined)[c] != one->string->gco_chars[c]) note_signed((*joined)[c], one->string->gco_chars[c]);
        subs[at].assign(1, *first);
        strings[at].assign(1, *one->string);
        subs[at][0].string = &strings[at][0];
        subs[at][0].origin_in_use = one->origin_in_use;
        subs[at][0].origin = one->origin;
        sub_lists[at].assign(1, &subs[at][0]);
        blocks[at].stxt = sub_lists[at].data();
        blocks[at].nstxt = 1;
        blocks[at].nlines = 1;
        listed(lines_was, std::to_string(nstxt) + " sub-texts on " + std::to_string(t->nlines) + " lines at " +
                              xy_text(place));
        listed(lines_now, "1 of " + std::to_string(joined->size()) + " codes at " + xy_text(one->origin));
      }
    }
    if (blocks[at].nstxt == nstxt) {
      subs[at].resize(static_cast<std::size_t>(nstxt));
      sub_lists[at].resize(static_cast<std::size_t>(nstxt));
      strings[at].resize(static_cast<std::size_t>(nstxt));
      chars[at].resize(static_cast<std::size_t>(nstxt));
    }
    bool absolute = nstxt > 0;
    for (int j = 0; j < nstxt && blocks[at].nstxt == nstxt; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const Gco_dim2_stxt* s = t->stxt[j];
      const Gco_dim2_stxt* q = r->stxt && j < r->nstxt ? r->stxt[j] : nullptr;
      sub_lists[at][k] = const_cast<Gco_dim2_stxt*>(s);
      absolute = absolute && s && s->origin_in_use == 1;
      if (!s || !q) continue;
      subs[at][k] = *s;
      sub_lists[at][k] = &subs[at][k];
      // A relative sub-text read at an absolute origin where it stood.
      const Gco_xy place = sub_text_place(t, s);
      if (s->origin_in_use == 0 && q->origin_in_use == 1 && near(q->origin.x, place.x) && near(q->origin.y, place.y)) {
        subs[at][k].origin_in_use = 1;
        subs[at][k].origin = q->origin;
        listed(place_was, "relative " + xy_text(s->origin));
        listed(place_now, "absolute " + xy_text(q->origin));
      }
      if (!s->string || !q->string || !s->string->gco_chars || !q->string->gco_chars) continue;
      // A UTF-8 sub-text read by the 8-bit read: the codes of its characters.
      if (s->params.font_id == -2 && q->params.font_id != -2) {
        const std::optional<std::vector<int>> codes = eight_bit_codes(s->string);
        if (codes && static_cast<int>(codes->size()) == q->string->nchars &&
            std::equal(codes->begin(), codes->end(), q->string->gco_chars, same_code)) {
          strings[at][k] = *q->string;
          subs[at][k].string = &strings[at][k];
          listed(utf8_was, std::to_string(s->string->nchars) + " bytes");
          listed(utf8_now, std::to_string(q->string->nchars) + " codes");
        }
        continue;
      }
      if (s->string->nchars != q->string->nchars || s->params.font_id == -2 || q->params.font_id == -2) continue;
      const int n = s->string->nchars;
      chars[at][k].assign(s->string->gco_chars, s->string->gco_chars + n);
      for (int c = 0; c < n; ++c) {
        int& w = chars[at][k][static_cast<std::size_t>(c)];
        const int g = q->string->gco_chars[c];
        if (w != g && (w < 0) != (g < 0) && (w - g) % 256 == 0) {
          note_signed(w, g);
          w = g;
        }
      }
      strings[at][k] = *s->string;
      strings[at][k].gco_chars = chars[at][k].data();
      subs[at][k].string = &strings[at][k];
    }
    if (blocks[at].nstxt == nstxt) blocks[at].stxt = nstxt ? sub_lists[at].data() : t->stxt;
    if (absolute && (t->origin.x != r->origin.x || t->origin.y != r->origin.y)) {
      const Gco_dim2_stxt* first = r->stxt && r->nstxt > 0 ? r->stxt[0] : nullptr;
      if (first && near(r->origin.x, first->origin.x) && near(r->origin.y, first->origin.y)) {
        std::ostringstream was, now;
        was << t->origin.x << " " << t->origin.y;
        now << r->origin.x << " " << r->origin.y;
        origin_was = was.str();
        origin_now = now.str();
        blocks[at].origin.x = r->origin.x;
        blocks[at].origin.y = r->origin.y;
      }
    }
    // What a 3D text does not carry, read as a new text block's: kind 0,
    // proportional, no direction, placed relative to nothing, no distance
    // to a dimension line, and by angle only for an angle.
    Gco_char_block2& c = blocks[at];
    const auto take = [&](bool when, const char* field, auto& written, auto now) {
      if (!when || written == now) return;
      listed(defaults_was, std::string(field) + " " + std::to_string(written));
      listed(defaults_now, std::string(field) + " " + std::to_string(now));
      written = now;
    };
    take(r->text_type == 0, "text_type", c.text_type, r->text_type);
    take(r->params.proportional == 'y', "proportional", c.params.proportional, r->params.proportional);
    take(r->params.direction == 0, "direction", c.params.direction, r->params.direction);
    take(r->orientation_relative_to == 0, "orientation_relative_to", c.orientation_relative_to,
         r->orientation_relative_to);
    take(r->text_to_dim_line_dist == 0, "text_to_dim_line_dist", c.text_to_dim_line_dist, r->text_to_dim_line_dist);
    take(r->text_orientation == 0 && c.text_orientation == 3 && c.params.base_angle == 0 && r->params.base_angle == 0,
         "text_orientation", c.text_orientation, r->text_orientation);
  }
  if (ntext) x.text = block_list.data();
  // A flag note, written as a 3D text, is read back as a text.
  const bool flag_note = a->dim_type == 9 && b->dim_type == 9 && a->sub_type == -2 && b->sub_type == -1;
  if (flag_note) x.sub_type = b->sub_type;
  // A datum target, written as a 3D text, is read back as a text.
  const bool datum_target = a->dim_type == 12 && b->dim_type == 9;
  if (datum_target) x.dim_type = b->dim_type;
  // Leaders written as the annotation's leader from each line's terminator
  // point (the anchor) to the text, read by the 8-bit text read as leader
  // graphics from that point to the text's anchor, without terminators.
  const Gco_dim2_stxt* anchor = b->ntext > 0 && b->text && b->text[0] && b->text[0]->nstxt > 0 && b->text[0]->stxt
                                    ? b->text[0]->stxt[0]
                                    : nullptr;
  bool leaders = anchor && a->ngraphics > 0 && a->ngraphics == b->ngraphics && a->graphics && b->graphics &&
                 b->nsymbols == 0;
  for (int g = 0; leaders && g < a->ngraphics; ++g) {
    const Gco_dim_graphics* w = a->graphics[g];
    const Gco_dim_graphics* q = b->graphics[g];
    const int k = w && w->nsymbols > 0 && w->term_symbols ? w->term_symbols[0] : -1;
    const Gco_dim2_term_symbol* end = k >= 0 && k < a->nsymbols && a->term_symbols ? a->term_symbols[k] : nullptr;
    leaders = w && q && w->sub_type == 0 && q->sub_type == 0 && q->type == 2 && end &&
              (end->location == 1 || end->location == 2);
    if (!leaders) break;
    const Gco_xy point = end->location == 1 ? w->dim_graphics.dim_line.start : w->dim_graphics.dim_line.end;
    const Gco_line2d& line = q->dim_graphics.dim_line;
    leaders = near(line.start.x, point.x) && near(line.start.y, point.y) && near(line.end.x, anchor->origin.x) &&
              near(line.end.y, anchor->origin.y);
  }
  if (leaders) {
    add(out, "leaders to the text", std::to_string(a->ngraphics) + " lines, " + std::to_string(a->nsymbols) +
                                        " terminators",
        std::to_string(b->ngraphics) + " leaders to the text's anchor");
    x.ngraphics = b->ngraphics;
    x.graphics = b->graphics;
    x.nsymbols = b->nsymbols;
    x.term_symbols = b->term_symbols;
  }
  // A note's own sub-type is not written: read as a new record's.
  if (!flag_note && a->sub_type >= 0 && a->sub_type != 99 && b->sub_type == -1) {
    listed(defaults_was, "sub_type " + std::to_string(a->sub_type));
    listed(defaults_now, "sub_type -1");
    x.sub_type = -1;
  }
  compare_records(GCO_DIMENSION2, &x, b, d);
  if (flag_note) add(out, "flag note", "-2", "-1");
  if (datum_target) add(out, "datum target", "12", "9");
  add(out, "signed character", signed_was, signed_now);
  add(out, "absolute text origin", origin_was, origin_now);
  add(out, "lines as line feeds", lines_was, lines_now);
  add(out, "UTF-8 as codes", utf8_was, utf8_now);
  add(out, "sub-text origin", place_was, place_now);
  add(out, "text defaults", defaults_was, defaults_now);
}

void compare_record(GCO_block_struct* w, GCO_block_struct* r, int in_id, int out_id, const Scope& pairing,
                    std::vector<Difference>& out) {
  const int type = type_of(w, in_id);
  const void* a = w->gco_data[in_id].entity;
  const void* b = r->gco_data[out_id].entity;
  // A group read as a detail placed by a ditto: the detail's members.
  int read_list = out_id;
  if (type == GCO_GROUP && b && type_of(r, out_id) == GCO_DITTO) {
    const int detail = static_cast<const DITTO*>(b)->detail_id;
    read_list = detail;
    b = detail >= 0 && detail < r->num_ents && type_of(r, detail) == GCO_DETAIL ? r->gco_data[detail].entity : nullptr;
  }
  if (!a || !b) {
    add(out, "record", a ? "present" : "none", b ? "present" : "none");
    return;
  }
  switch (type) {
    case GCO_GROUP:
    case GCO_DETAIL: {
      const auto* x = static_cast<const DETAIL*>(a);
      std::vector<int> mapped;
      for (int k = 0; k < x->num_ents; ++k) {
        auto it = pairing.out_of.find(x->member_ids[k]);
        mapped.push_back(it == pairing.out_of.end() ? -1 : it->second);
      }
      add(out, "members", id_list(mapped), id_list(read_members(r, read_list, pairing)));
      return;
    }
    case GCO_COMP_CRV:
      add(out, "members", std::to_string(static_cast<const COMP_CRV*>(a)->ncurves),
          std::to_string(static_cast<const COMP_CRV*>(b)->ncurves));
      return;
    case GCO_BREPSOL:
    case GCO_OPENSOL: {
      // A solid of several shells read as a solid of each (the read one
      // and those also made of its kind): their faces together are its.
      const int shells = static_cast<const BREPSOL*>(a)->nshells;
      std::vector<int> pieces = {out_id};
      if (auto it = pairing.also_made.find(in_id); it != pairing.also_made.end())
        for (int id : it->second)
          if (type_of(r, id) == type) pieces.push_back(id);
      if (shells > 1 && pieces.size() > 1 && pieces_faces(w, {in_id}) == pieces_faces(r, pieces)) {
        add(out, "pieces", "1 solid of " + std::to_string(shells) + " shells",
            std::to_string(pieces.size()) + " solids");
        return;
      }
      // An open solid read back as one open solid of each of its faces: the
      // same faces, one shell each.
      const auto faces_of = [](const std::string& text) { return text.substr(text.find(" faces")); };
      int count = 0;
      for (int k = 0; k < shells; ++k) count += static_cast<const BREPSOL*>(a)->nfaces[k];
      std::string ones = "shells";
      for (int k = 0; k < count; ++k) ones += " 1";
      const std::string read_pieces = pieces_faces(r, pieces);
      if (type == GCO_OPENSOL && count > 1 && static_cast<int>(pieces.size()) == count &&
          read_pieces.rfind(ones + " faces", 0) == 0 && faces_of(pieces_faces(w, {in_id})) == faces_of(read_pieces)) {
        add(out, "faces apart", "1 open solid of " + std::to_string(count) + " faces",
            std::to_string(count) + " open solids of one face");
        return;
      }
      add(out, "faces", solid_faces(w, in_id), solid_faces(r, out_id));
      return;
    }
    case GCO_FCETSOL: {
      const auto* x = static_cast<const FCETSOL*>(a);
      const auto* y = static_cast<const FCETSOL*>(b);
      add(out, "facets", std::to_string(x->npts) + " points " + std::to_string(x->nfac) + " facets",
          std::to_string(y->npts) + " points " + std::to_string(y->nfac) + " facets");
      return;
    }
    case GCO_FCETSOL2: {
      const auto* x = static_cast<const FCETSOL2*>(a);
      const auto* y = static_cast<const FCETSOL2*>(b);
      add(out, "facets", std::to_string(x->npts) + " points " + std::to_string(x->nfac) + " facets",
          std::to_string(y->npts) + " points " + std::to_string(y->nfac) + " facets");
      return;
    }
    default:
      break;
  }
  Differences d;
  d.set_tolerance(1e-6);
  // A note whose first line holds several sub-texts, written as an
  // annotation of its whole text for each (the also made of its text): the
  // leader stays on the first only, the note's name goes on the last.
  DIMENSION2 merged{};
  if (auto more = pairing.also_made.find(in_id); type == GCO_DIMENSION2 && more != pairing.also_made.end()) {
    merged = *static_cast<const DIMENSION2*>(b);
    for (int id : more->second) {
      const auto* other = static_cast<const DIMENSION2*>(r->gco_data[id].entity);
      if (merged.ngraphics > 0 || !other || other->ngraphics == 0) continue;
      merged.ngraphics = other->ngraphics;
      merged.graphics = other->graphics;
      merged.nsymbols = other->nsymbols;
      merged.term_symbols = other->term_symbols;
    }
    b = &merged;
    add(out, "annotation per sub-text",
        "1 note of " + std::to_string(first_line_sub_texts(static_cast<const DIMENSION2*>(a))) +
            " sub-texts on its first line",
        std::to_string(1 + more->second.size()) + " annotations of its text");
  }
  if (type == GCO_PCURVE) {
    PCURVE* x = about_first_pole(a);
    PCURVE* y = about_first_pole(b);
    if (d.both("pcurve copy", x, y)) compare_records(GCO_PCURVE, x, y, d);
    free_pcurve(&x);
    free_pcurve(&y);
  } else if (type == GCO_ESPACE) {
    // The scale apart from the rest of the record.
    ESPACE x = *static_cast<const ESPACE*>(a);
    const auto* y = static_cast<const ESPACE*>(b);
    const auto scale = [](const ESPACE& e) {
      std::ostringstream s;
      s << e.scale[0] << " " << e.scale[1] << " " << e.scale[2];
      return s.str();
    };
    add(out, "scale", scale(x), scale(*y));
    for (int i = 0; i < 3; ++i) x.scale[i] = y->scale[i];
    compare_records(type, &x, y, d);
  } else if (type == GCO_DIMENSION2 && !static_cast<const DIMENSION2*>(a)->appearance &&
             static_cast<const DIMENSION2*>(b)->appearance) {
    // An annotation without an appearance read back with one: told apart
    // when it is the blank appearance of a new record, the rest compared.
    DIMENSION2* blank = create_dimension2(1);
    DIMENSION2 x = *static_cast<const DIMENSION2*>(a);
    x.appearance = blank ? blank->appearance : nullptr;
    Differences with_blank;
    with_blank.set_tolerance(1e-6);
    std::vector<Difference> apart;
    compare_note(&x, static_cast<const DIMENSION2*>(b), with_blank, apart);
    free_dimension2(&blank);
    const bool blank_read = std::none_of(with_blank.list().begin(), with_blank.list().end(), [](const std::string& f) {
      return f.find("appearance") != std::string::npos;
    });
    if (blank_read) {
      add(out, "appearance", "none", "blank");
      out.insert(out.end(), apart.begin(), apart.end());
      d = with_blank;
    } else {
      compare_note(static_cast<const DIMENSION2*>(a), static_cast<const DIMENSION2*>(b), d, out);
    }
  } else if (type == GCO_DIMENSION2) {
    compare_note(static_cast<const DIMENSION2*>(a), static_cast<const DIMENSION2*>(b), d, out);
  } else {
    compare_records(type, a, b, d);
  }
  std::vector<std::string> rest = d.list();
  if (type == GCO_DIMENSION2) {
    // The properties a text block and its sub-texts take from the read of a
    // 3D text, apart from the rest of the record.
    std::vector<std::string> taken;
    std::erase_if(rest, [&](const std::string& f) {
      if (!text_step_field(f)) return false;
      taken.push_back(f);
      return true;
    });
    if (!taken.empty()) out.push_back({"text properties", taken.front(), std::to_string(taken.size()) + " fields", {}});
  }
  if (!rest.empty()) out.push_back({"record", rest.front(), std::to_string(rest.size()) + " fields", {}});
}

// What differs between two records of one shape: the written form's
// field that the read one gives another way.
std::string reparametrised_field(int type, const void* a, const void* b) {
  const auto differs = [](const double* x, const double* y, int n) {
    for (int k = 0; k < n; ++k)
      if (std::fabs(x[k] - y[k]) > 1e-9 * (1 + std::fabs(x[k]))) return true;
    return false;
  };
  if (type == GCO_CONIC) {
    const auto* x = static_cast<const CONIC*>(a);
    const auto* y = static_cast<const CONIC*>(b);
    if (x->type != y->type) return "form";
    if (differs(&x->theta, &y->theta, 1)) return "theta";
    const double xa[2] = {x->start_angle, x->end_angle}, ya[2] = {y->start_angle, y->end_angle};
    return differs(xa, ya, 2) ? "angles" : "frame";
  }
  if (type == GCO_PCURVE) {
    const auto* x = static_cast<const PCURVE*>(a);
    const auto* y = static_cast<const PCURVE*>(b);
    if (x->form != y->form) return "form";
    if (x->trim_flag == 1) return "trim";
    if (y->npoints < x->npoints) return "knots";
    return "parameters";
  }
  if (type == GCO_PLANE) {
    const auto* x = static_cast<const PLANE*>(a);
    const auto* y = static_cast<const PLANE*>(b);
    const bool origin = differs(x->org, y->org, 3);
    const bool axes = differs(x->uvec, y->uvec, 3) || differs(x->vvec, y->vvec, 3);
    return origin && axes ? "origin and axes" : origin ? "origin" : "axes";
  }
  return "record";
}

// The shapes of a pair compared whatever their parametrisation: a record
// that differs but gives the same shape is reparametrised (the written
// field the read one gives another way); a shape that differs is told
// (for pairs of another kind too: a kind's change holds only for the same
// shape).
void compare_shape(GCO_block_struct* w, GCO_block_struct* r, int in_id, int out_id, std::vector<Difference>& out) {
  const int kind = type_of(w, in_id), read_kind = type_of(r, out_id);
  if (!shape_kind(kind) || !(shape_kind(read_kind) || read_kind == GCO_OPENSOL)) return;
  const Shape_match m = compare_shapes(w, in_id, r, out_id, shape_tolerance(w, in_id));
  if (!m.compared) return;
  std::ostringstream gap;
  gap << m.gap;
  auto record = std::find_if(out.begin(), out.end(), [](const Difference& d) { return d.field == "record"; });
  if (!m.same()) {
    out.push_back({"shape", "", m.difference + ", gap " + gap.str(), {}});
  } else if (record != out.end()) {
    *record = {"reparametrised", reparametrised_field(kind, w->gco_data[in_id].entity, r->gco_data[out_id].entity),
               "the same shape, gap " + gap.str(), {}};
  }
}

// A solid of another kind read back as the B-rep of its body: the same
// solid only when the volumes agree.  `pieces` are the volumes of the other
// B-rep solids read for it (a body of volumes apart read as a solid of
// each): with them the volumes together are its.
void compare_volume(GCO_block_struct* w, GCO_block_struct* r, int in_id, int out_id,
                    const std::vector<std::optional<double>>& pieces, std::vector<Difference>& out) {
  const std::optional<double> was = stored_or_swept_volume(w, in_id), now = kernel_volume(r, out_id);
  if (was && now && same_volume(*was, *now)) return;
  if (was && now && !pieces.empty()) {
    double together = *now;
    bool known = true;
    for (const std::optional<double>& v : pieces) {
      known = known && v.has_value();
      if (v) together += *v;
    }
    if (known && same_volume(*was, together)) {
      add(out, "pieces", "1 solid", std::to_string(1 + pieces.size()) + " solids");
      return;
    }
  }
  // A block's tapered pocket whose corners or floor are rounded is written
  // as its rounded profile drafted.
  if (const std::optional<Drafted_pocket> drafted = drafted_pocket_volume(w, in_id);
      drafted && now && same_volume(drafted->volume, *now)) {
    add(out, "tapered pocket", "rounded " + drafted->rounds, "profile drafted");
    return;
  }
  const auto text = [](const std::optional<double>& v) {
    std::ostringstream s;
    if (v) s << *v;
    else s << "not known";
    return s.str();
  };
  // A history whose features the write builds in shapes of its own (a
  // slot's rounded ends, a ball-end groove's straight walls, a prism's
  // limits not written): the same solid only when the read volume is, to
  // 1e-6, the one those shapes give; a difference for each such feature.
  const std::vector<std::string> shaped = written_shape_features(w, in_id);
  if (const std::optional<double> as_written = shaped.empty() ? std::nullopt : written_history_volume(w, in_id);
      now && as_written && same_volume_closely(*as_written, *now)) {
    for (const std::string& feature : shaped) add(out, feature, text(was), text(now) + ", as written");
    return;
  }
  out.push_back({"volume", text(was), text(now), {}});
}

std::string placement_text(const Placement& p) {
  std::ostringstream s;
  s << "axes";
  for (int i = 0; i < 3; ++i) s << " (" << p.m[i][0] << " " << p.m[i][1] << " " << p.m[i][2] << ")";
  s << " at (" << p.m[3][0] << " " << p.m[3][1] << " " << p.m[3][2] << ")";
  return s.str();
}

double axes_determinant(const Placement& p) {
  const auto& m = p.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Two placements from the top: the same, or the written one's scale and
// mirror taken into the read part's geometry (the read axes a rotation,
// the written ones that times a factor, the same translation), or other.
void compare_placement(const Placement& w, const Placement& r, std::vector<Difference>& out) {
  double size = 1;
  for (int c = 0; c < 3; ++c) size = std::max(size, std::fabs(w.m[3][c]));
  const double tolerance = 1e-6 * size;
  for (int c = 0; c < 3; ++c)
    if (std::fabs(w.m[3][c] - r.m[3][c]) > tolerance) {
      out.push_back({"placement", placement_text(w), placement_text(r), {}});
      return;
    }
  const double dw = axes_determinant(w), dr = axes_determinant(r);
  const double factor = std::fabs(dr) > 1e-12 ? std::cbrt(dw / dr) : 0.0;
  bool same = true, scaled = factor != 0.0;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) {
      same = same && std::fabs(w.m[i][c] - r.m[i][c]) <= 1e-9 * (1 + std::fabs(w.m[i][c]));
      scaled = scaled && std::fabs(w.m[i][c] - factor * r.m[i][c]) <= 1e-9 * (1 + std::fabs(w.m[i][c]));
    }
  if (same) return;
  if (scaled && std::fabs(axes_determinant(r) - 1.0) < 1e-9) {
    std::ostringstream was;
    was << "scale " << std::fabs(factor) << (factor < 0 ? ", mirrored" : "");
    out.push_back({"scale in geometry", was.str(), "scale 1, the geometry placed so", {}});
    return;
  }
  out.push_back({"placement", placement_text(w), placement_text(r), {}});
}

std::string set_text(int code) { return code == -99999 ? "instance" : "set " + std::to_string(code); }

// A written ditto against the read one: what it stands for (a geometrical
// set or body, or an instance), its detail's members through its scope's
// pairing, and the placement of both from the top.
// A ditto of a read part's structure, entered as a group is, is compared
// as one: within its own scope, without a placement of its own.
void compare_ditto(GCO_block_struct* w, GCO_block_struct* r, int in_id, int out_id, const Scope& inner,
                   std::vector<Difference>& out, bool entered = false) {
  add(out, "set", set_text(set_code(w, in_id)), set_text(set_code(r, out_id)));
  std::vector<int> mapped;
  for (int m : members(w, detail_of(w, in_id))) {
    auto it = inner.out_of.find(m);
    mapped.push_back(it == inner.out_of.end() ? -1 : it->second);
  }
  add(out, entered ? "part structure members" : "members", id_list(mapped),
      id_list(read_members(r, detail_of(r, out_id), inner)));
  if (!entered) compare_placement(inner.w_place, inner.r_place, out);
}

bool matches(const Form_change& c, int kind, int read_kind, const Difference& d) {
  return (c.kind == 0 || c.kind == kind) && (c.read_kind == 0 || c.read_kind == read_kind) &&
         (c.field == "*" || c.field == d.field) && (c.was.empty() || c.was == d.was) &&
         (c.now.empty() || c.now == d.now);
}

// Whether `name` is the face feature's name the write gives a face of the
// solid ("Face N", N its gco id).
bool face_feature_name(const GCO_block_struct* b, int solid_id, const std::string& name) {
  const auto* solid = static_cast<const BREPSOL*>(b->gco_data[solid_id].entity);
  for (int k = 0, at = 0; solid && k < solid->nshells; ++k)
    for (int f = 0; f < solid->nfaces[k]; ++f, ++at)
      if (name == "Face " + std::to_string(solid->faceid[at])) return true;
  return false;
}

std::string base_name(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

std::vector<int> grouped(const GCO_block_struct* block) {
  std::vector<int> ids = standalone(block);
  std::set<int> met(ids.begin(), ids.end());
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const int id = ids[k];
    const int type = type_of(block, id);
    // A ditto stands for its detail's members: a group's when it marks a
    // geometrical set, a part's or product's when it is an instance.
    const int list_id = type == GCO_DITTO ? detail_of(block, id) : type == GCO_GROUP ? id : -1;
    for (int member : members(block, list_id))
      if (met.insert(member).second) ids.push_back(member);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int> standalone(const GCO_block_struct* block) {
  std::vector<int> ids;
  for (int id = 1; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.he_id < 0 || !slot.header || slot.header->usage != 'n') continue;
    if (gco_dispatch_type(slot.header->entity_type) == GCO_DESIGN) continue;
    ids.push_back(id);
  }
  return ids;
}

void stamp_colours(GCO_block_struct& block, bool missing_only) {
  std::map<int, int> uses;
  for (int id : grouped(&block)) ++uses[colour_of(&block, id)];
  int k = 0;
  for (int id : grouped(&block)) {
    ++k;
    const int own = colour_of(&block, id);
    // A geometrical set is read as a group with its show state alone: a
    // read group pairs by its name, and a colour given it here would be
    // the fixture's own, written on the set and not read.  An axis system
    // is written and read without a colour alike, and so is an annotation
    // read without one (a semantic one: only a stroked one takes a colour).
    const int type = type_of(&block, id);
    if (missing_only && own < 0 &&
        (type == GCO_GROUP || type == GCO_DITTO || type == GCO_ESPACE || type == GCO_DIMENSION2))
      continue;
    const bool kept = missing_only && own >= 0 && uses[own] == 1;
    // Distinct values away from black, white and the first few indexes;
    // those given again start apart from those given first.
    const int colour = kept ? own : (missing_only ? 0x808080 : 0x101010) + k * 0x0307;
    set_colour_attribute(block.gco_data, id, 100, colour);
    // A solid is written in the colour most of its faces have: they take
    // the solid's.
    const auto* solid =
        type == GCO_BREPSOL || type == GCO_OPENSOL ? static_cast<const BREPSOL*>(block.gco_data[id].entity) : nullptr;
    int faces = 0;
    for (int s = 0; solid && s < solid->nshells; ++s) faces += solid->nfaces[s];
    for (int f = 0; f < faces; ++f)
      if (type_of(&block, solid->faceid[f]) == GCO_FACE)
        set_colour_attribute(block.gco_data, solid->faceid[f], 100, colour);
  }
}

bool run_trip(const Programs& programs, const std::string& gco_file, const std::string& folder,
              const Keywords& keywords, Trip& trip, const std::string& tag) {
  namespace fs = std::filesystem;
  const std::string stem = folder + "/" + base_name(gco_file) + "_" + tag;
  trip.input = gco_file;
  trip.output = stem + ".gco";
  Program_setup setup;
  setup.folder = folder;
  setup.env = {{"TEMP", folder}};
  setup.env.insert(setup.env.end(), keywords.env.begin(), keywords.env.end());
  std::vector<std::string> argv = {programs.gcv_cv5, gco_file, stem + ".CATPart"};
  argv.insert(argv.end(), keywords.write.begin(), keywords.write.end());
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  Program_run w = run_program(argv, setup);
  trip.write_seconds = std::chrono::duration<double>(clock::now() - start).count();
  trip.write_exit = w.status;
  trip.write_screen = w.out + w.err;
  trip.write_log = read_whole_file(stem + ".progay.log");
  trip.document = stem + ".CATPart";
  // A block of instances is written as a product (its own geometry a part
  // placed in it), read as the user reads it: the product.
  for (const char* ext : {".CATProduct", ".CATPart", ".cgr"})
    if (fs::exists(stem + ext)) {
      trip.document = stem + ext;
      break;
    }
  argv = {programs.cv5_gcv, trip.document, trip.output};
  argv.insert(argv.end(), keywords.read.begin(), keywords.read.end());
  start = clock::now();
  Program_run r = run_program(argv, setup);
  trip.read_seconds = std::chrono::duration<double>(clock::now() - start).count();
  trip.read_exit = r.status;
  trip.read_screen = r.out + r.err;
  trip.read_log = read_whole_file(trip.output + ".progya.log");
  if (load_gco_file(gco_file.c_str(), trip.in.block()) <= 0) return false;
  const double written_units = run_settings.units;
  // A read that wrote nothing leaves the read block empty: every entity lost.
  if (fs::exists(trip.output)) load_gco_file(trip.output.c_str(), trip.out.block());
  // A model in other units is written in millimetres and read back so: the
  // written block is compared in the read's units.
  const double read_units = run_settings.units;
  if (trip.out.block()->num_ents > 0 && written_units > 0 && read_units > 0 && written_units != read_units)
    scale_gco_block(trip.in.block(), written_units / read_units);
  return true;
}

// Two changes of a note that keep its characters and its place, on any
// trip (compare_note).
void add_note_changes(std::vector<Form_change>& rows) {
  rows.push_back({GCO_DIMENSION2, GCO_DIMENSION2, "signed character",
                  "a character the read holds as its signed byte is written as its code and, a text symbol's, read "
                  "back as the symbol's code: the same character",
                  "", ""});
  rows.push_back({GCO_DIMENSION2, GCO_DIMENSION2, "absolute text origin",
                  "a text of absolute sub-texts is written in a plane through its first sub-text's point, which the "
                  "read gives the text block as its origin: the text stays where it was",
                  "", ""});
}

std::vector<Form_change> form_changes() {
  const auto row = [](int kind, int read_kind, const char* field, const char* behaviour, const char* was = "",
                      const char* now = "") { return Form_change{kind, read_kind, field, behaviour, was, now}; };
  const char* free_surface = "a free surface is written as a one-face open solid";
  const char* group_set = "a geometrical set is read as a group with its show state alone";
  const char* cgr = "a block of facetted solids alone is written as a CGR file, which holds no names nor layers";
  const std::vector<Form_change> datum = second_trip_changes();
  std::vector<Form_change> rows = {
      row(0, 0, "unnamed", "an entity without a name is read under the name of the feature made for it"),
      row(0, 0, "layer", "layer 0 is written as no layer, and no layer is read as 1023", "0", "1023"),
      row(0, 0, "visible", "without hide_entities every entity is written shown", "n", "y"),
      row(GCO_GROUP, GCO_DITTO, "kind", "under group_struct a geometrical set is read as a detail placed by a ditto"),
      row(GCO_GROUP, 0, "layer", group_set),
      row(GCO_GROUP, 0, "colour", group_set),
      row(GCO_ESPACE, GCO_ESPACE, "colour", "an axis system is written and read without a colour"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "text properties",
          "a note is written as a 3D text and read as a semantic text whose text takes the read's properties: an "
          "absolute origin, its font as font id 0 without a name, line spacing 0.5, its justification, a frame"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "flag note",
          "a flag note is written as a 3D text (the write has no flag notes) and read back as a text", "-2", "-1"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "datum target",
          "a datum target is written as a 3D text (the write makes text annotations of texts and datum targets "
          "alike) and read back as a text",
          "12", "9"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "lines as line feeds",
          "a note is written as one 3D text of its sub-texts, a line feed for each line a sub-text stands below the "
          "one before, anchored at its bottom line (lowered by its height times its line spacing for each line below "
          "the first); the 8-bit read gives that text one sub-text on one line, at the anchor"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "annotation per sub-text",
          "a note whose first line holds several sub-texts is written as a 3D text of its whole text for each, the "
          "leader on the first only and the note's name on the last"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "leaders to the text",
          "a note's line ending in a terminator is written as the 3D text's leader from the terminator's point (its "
          "anchor) to the text; the 8-bit text read gives each leader as a leader line from that point to the text's "
          "anchor, without terminator symbols"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "UTF-8 as codes",
          "a UTF-8 sub-text is written as its characters, which the 8-bit read gives as codes: a character the "
          "converter knows as its GCO code, any other as its low byte"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "sub-text origin",
          "a note is written at its sub-texts' places and read as a semantic text whose sub-texts stand at absolute "
          "origins: a relative sub-text comes back absolute where it stood"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "text defaults",
          "a note is written as a 3D text, which keeps no sub-type, text kind, proportion, direction, reference for "
          "its orientation nor distance to a dimension line: the read's record and text block take a new one's "
          "(sub-type -1, kind 0 \"Simple\", proportional, no direction, relative to nothing, no distance), placed by "
          "angle only when it has an angle"),
      row(GCO_DIMENSION2, GCO_STRING, "kind",
          "a rendered note is written as a sketch of its graphics' lines and arcs in the plane of its first text (its "
          "texts are not written) and read back as the sketch's curves"),
      row(GCO_DIMENSION2, GCO_STRING, "colour",
          "a rendered note's sketch takes the note's colour on its faces and each line its graphic's colour; the "
          "sketch's curves are read in the sketch's own line colour, the standard one (black) when it has none",
          "", "0"),
      row(GCO_DIMENSION2, GCO_DIMENSION2, "appearance",
          "a note is written as a 3D text and read as a semantic text, made with a blank appearance", "none",
          "blank"),
      row(GCO_ESPACE, GCO_ESPACE, "layer", "an axis system is written without a layer and read on layer 0", "", "0"),
      row(GCO_ESPACE, GCO_ESPACE, "name",
          "an axis system is written under its record's name, which is read back: its data tag is not written"),
      row(GCO_ESPACE, GCO_ESPACE, "scale", "an axis system is written as its origin and axes, without a scale", "",
          "1 1 1"),
      {GCO_OPENSOL, GCO_OPENSOL, "faces apart",
       "an open solid whose faces the join cannot make one (the update refuses the assemble, which is removed) is "
       "named not translated and its faces stay in the part apart, each read back as a one-face open solid",
       "", "", false, false, false, false, true},
      {GCO_OPENSOL, GCO_OPENSOL, "name",
       "an open solid left as its faces apart keeps its name on none of them: each face comes back under its face "
       "feature's name",
       "", "", false, false, false, false, true},
      row(GCO_BREPSOL, GCO_BREPSOL, "pieces",
          "a solid of shells apart is written as one body, which is read as a solid of each of its pieces"),
      row(GCO_CSGSOL, GCO_BREPSOL, "pieces",
          "a CSG solid whose operands do not meet is written as one body of volumes apart, which is read as a solid "
          "of each volume"),
      row(GCO_CSGSOL, GCO_BREPSOL, "tapered pocket",
          "a tapered pocket is written as its profile, its corners rounded, drafted (its corners cones narrowing "
          "with the walls) and its floor's edges sharp (the draft and the floor fillet exclude each other): the "
          "block less the drafted profile"),
      row(GCO_FCETSOL, GCO_BREPSOL, "kind",
          "a facetted solid beside other geometry is written face by face as a solid"),
      row(GCO_FCETSOL, GCO_FCETSOL, "name", cgr),
      row(GCO_FCETSOL, GCO_FCETSOL, "layer", cgr),
      row(GCO_FCETSOL, GCO_FCETSOL, "facets", "a CGR file holds each facet as triangles of points of their own"),
      // A solid of another kind comes back as the B-rep of its body: the
      // kind's change holds only for the same volume (compare_volume).
      row(GCO_PRIMSOL, GCO_BREPSOL, "kind",
          "a primitive solid is written as its sketched feature (a pipe as a rib of its section along its centre "
          "line) and read back as the B-rep of its body"),
      row(GCO_CSGSOL, GCO_BREPSOL, "kind",
          "a CSG solid is written as its feature history and read back as the B-rep of its body"),
      // A history's features the write builds in shapes of its own: the
      // change holds only for the volume those shapes give (compare_volume).
      row(GCO_CSGSOL, GCO_BREPSOL, "slot ends",
          "a blind slot is written as a pocket of its cross-section between the centres of its rounded ends and its "
          "half cross-section turned half a turn about each centre, where the source's mass properties take its "
          "cross-section along its whole length: read back of the volume that shape gives"),
      row(GCO_CSGSOL, GCO_BREPSOL, "ball-end groove",
          "a ball-end groove is written as a profile whose walls run straight from the face down to the ball's "
          "centre above the ball's half circle, turned a whole turn, where the source's mass properties take the "
          "ball's torus alone: read back of the volume that profile gives"),
      row(GCO_CSGSOL, GCO_BREPSOL, "prism limits",
          "a prism is written from its start to its end value along its direction, the plane or surface it is "
          "limited by not written: read back of the volume its contour gives along that length"),
      {GCO_CSGSOL, GCO_BREPSOL, "name",
       "a CSG solid's history is written into a body without its name and read under the name of its last feature",
       "", "", false, true},
      {GCO_CSGSOL, GCO_BREPSOL, "name",
       "a CSG solid whose history ends joining two bodies is read under the name of its add, remove or intersect "
       "feature",
       "", "", false, false, true},
      {GCO_CSGSOL, GCO_BREPSOL, "name",
       "a CSG solid's operand without a feature of its own (a pyramid) is written as a B-rep solid datum in the "
       "history's body, which is read under the datum's name",
       "", "", false, false, false, true},
      row(GCO_STRING, GCO_PCURVE, "kind", "a polyline is written as a NURBS curve of degree 1"),
      row(GCO_STRING, 0, "sections as curves",
          "a polyline of several sections is written as one wire of its sections and read as one curve each"),
      row(GCO_CONIC, GCO_PCURVE, "kind", "an ellipse, hyperbola or parabola is written as a rational NURBS curve"),
      row(GCO_CST, GCO_PCURVE, "kind", "a constraint-point curve is written as a NURBS curve of degree 1 through its points"),
      // The same shape in another parametrisation (the geometric comparison
      // holds every sample of either within the tolerance of the other).
      row(GCO_CONIC, GCO_CONIC, "reparametrised",
          "a curve is written as a wire body and read from the body's edge: an arc's angles come back from its start "
          "taken into 0 to 2 pi",
          "angles"),
      row(GCO_CONIC, GCO_CONIC, "reparametrised",
          "an ellipse is written with its axes turned by its theta and read with theta 0", "theta"),
      row(GCO_PCURVE, GCO_PCURVE, "reparametrised",
          "a Bezier or B-spline curve is written as a NURBS curve and read as one", "form"),
      row(GCO_PCURVE, GCO_PCURVE, "reparametrised",
          "a trimmed NURBS curve is written with its range as its limits and read cut to them", "trim"),
      row(GCO_PCURVE, GCO_PCURVE, "reparametrised",
          "a NURBS curve is read without the knots it can lose (knot removal)", "knots"),
      row(GCO_PLANE, GCO_PLANE, "reparametrised",
          "a plane is read from its face's surface, which keeps its origin and normal and takes axes of its own",
          "axes"),
      row(GCO_COMP_CRV, 0, "kind", "a composite curve is written as the join of its members and read as them"),
      row(GCO_PLANE, GCO_OPENSOL, "kind", "a bounded plane is written as a one-face skin"),
      row(GCO_FACE, GCO_OPENSOL, "kind",
          "a face standing alone is written as a face datum, read as a one-face open solid"),
      row(GCO_CYLINDER, GCO_OPENSOL, "kind", free_surface),
      row(GCO_CONE, GCO_OPENSOL, "kind", free_surface),
      row(GCO_SPHERE, GCO_OPENSOL, "kind", free_surface),
      row(GCO_TORUS, GCO_OPENSOL, "kind", free_surface),
      row(GCO_PSURFACE, GCO_OPENSOL, "kind", free_surface),
      row(GCO_TCYLINDER, GCO_OPENSOL, "kind", free_surface),
      row(GCO_SREVOLUTION, GCO_OPENSOL, "kind", free_surface),
      row(GCO_RSURFACE, GCO_OPENSOL, "kind", "a ruled surface is written as its NURBS form, a one-face open solid"),
  };
  rows.insert(rows.end(), datum.begin(), datum.end());
  return rows;
}

std::vector<Form_change> second_trip_changes() {
  const char* rule =
      "a solid is written as a solid datum the datum factory names anew (its own name goes on the datum's body only "
      "under name_solids) and read under its datum's name (its body's only under feature_name)";
  std::vector<Form_change> rows;
  for (const int kind : {GCO_BREPSOL, GCO_FCETSOL})
    for (const char* field : {"name", "unnamed"}) rows.push_back({kind, GCO_BREPSOL, field, rule, "", "", true});
  // A detail placed by a ditto is written as a part or product of its own,
  // placed by an instance in its parent's product.
  rows.push_back({GCO_DITTO, GCO_DITTO, "set",
                  "every ditto of a detail is written as an instance of a part or product placed in its parent's "
                  "product: a geometrical set or body read as a detail placed by a ditto comes back as an instance",
                  "", "instance"});
  // A CATIA V5 read's dittos of its part, main body and open body are
  // written as the part, its main body and its open body.
  const char* structure =
      "a CATIA V5 read's dittos of its part, its main body and its open body are written as the part they stand for";
  rows.push_back({GCO_DITTO, GCO_DITTO, "part structure name",
                  std::string(structure) + ", which the layer names as it names every part it makes", "", ""});
  rows.push_back({GCO_DITTO, GCO_DITTO, "part structure members",
                  std::string(structure) + ": their members are the part's own entities (wireframe in the open body, "
                  "the other sets instances placed beside the part)",
                  "", ""});
  rows.push_back({GCO_DITTO, GCO_DITTO, "colour",
                  "an instance is placed in its product without a colour (its detail's entities keep theirs)", "",
                  "-1"});
  rows.push_back({GCO_DITTO, GCO_DITTO, "scale in geometry",
                  "a ditto's scale and mirror are written into a copy of its detail's geometry, a part of its own "
                  "for that scale, which the instance places by the rotation and translation alone",
                  "", ""});
  rows.push_back({GCO_DIMENSION2, GCO_DIMENSION2, "colour",
                  "an annotation's colour is written on its named 3D text and read back only onto a stroked entity: "
                  "the semantic entity read takes none (its text colour stays in its sub-texts)",
                  "", "-1"});
  add_note_changes(rows);
  return rows;
}

std::vector<Datum> datum_names(const std::string& write_log) {
  std::vector<Datum> datums;
  std::istringstream lines(write_log);
  const std::string start = "Info: Created Solid ", at = " gco id ", source = " GCO id ", tag = " :tag ",
                    alias = " Alias \"";
  const std::string created = "Info: Created ", primitive = " primitive ", chamfer = "Info: Created chamfer ";
  const std::string unsewn = "Error: Open solid gco id ", not_sewn = " is not sewn: ";
  for (std::string line; std::getline(lines, line);) {
    // "Error: Open solid gco id N is not sewn: ...": its faces left apart.
    if (line.rfind(unsewn, 0) == 0 && line.find(not_sewn) != std::string::npos) {
      const std::string number = line.substr(unsewn.size(), line.find(not_sewn) - unsewn.size());
      if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
        datums.push_back({std::stoi(number), "", "", false, -1, true});
      continue;
    }
    // "Info: Created chamfer NAME": the chamfer writer's line.
    if (line.rfind(chamfer, 0) == 0 && line.size() > chamfer.size() &&
        line.find(' ', chamfer.size()) == std::string::npos) {
      datums.push_back({0, "", line.substr(chamfer.size()), true});
      continue;
    }
    // "Info: Created <kind> primitive NAME": a feature, named by its last word.
    if (const std::size_t p = line.find(primitive);
        line.rfind(created, 0) == 0 && p != std::string::npos && line.find(' ', p + primitive.size()) == std::string::npos &&
        p + primitive.size() < line.size()) {
      datums.push_back({0, "", line.substr(p + primitive.size()), true});
      continue;
    }
    if (line.rfind(start, 0) != 0 || line.empty() || line.back() != '"') continue;
    const std::size_t id = line.find(at), name = line.rfind(alias);
    if (id == std::string::npos || name == std::string::npos || name < id) continue;
    Datum d;
    try {
      d.gco_id = std::stoi(line.substr(id + at.size()));
    } catch (const std::exception&) {
      continue;
    }
    if (const std::size_t h = line.find(source, id + at.size()); h != std::string::npos && h < name) try {
        d.he_id = std::stoi(line.substr(h + source.size()));
      } catch (const std::exception&) {
        d.he_id = -1;
      }
    const std::size_t from = name + alias.size();
    d.name = line.substr(from, line.size() - 1 - from);
    if (const std::size_t t = line.find(tag, id); t != std::string::npos && t < name)
      d.tag = line.substr(t + tag.size(), name - t - tag.size());
    datums.push_back(d);
  }
  return datums;
}

bool datum_named(const std::vector<Datum>& datums, int gco_id, const std::string& was, const std::string& now) {
  return std::any_of(datums.begin(), datums.end(), [&](const Datum& d) {
    return !d.feature && !d.unsewn && d.name == now && (d.gco_id == gco_id || (d.gco_id == 0 && d.tag == was));
  });
}

bool left_unsewn(const std::vector<Datum>& datums, int gco_id) {
  return std::any_of(datums.begin(), datums.end(), [&](const Datum& d) { return d.unsewn && d.gco_id == gco_id; });
}

bool boolean_feature_name(const std::string& name) {
  for (const std::string kind : {"Add.", "Remove.", "Intersect."})
    if (name.size() > kind.size() && name.rfind(kind, 0) == 0 &&
        name.find_first_not_of("0123456789", kind.size()) == std::string::npos)
      return true;
  return false;
}

bool feature_named(const std::vector<Datum>& datums, const std::string& now) {
  return std::any_of(datums.begin(), datums.end(), [&](const Datum& d) { return d.feature && d.name == now; });
}

bool operand_datum_named(const std::vector<Datum>& datums, GCO_block_struct* block, int gco_id,
                         const std::string& now) {
  if (type_of(block, gco_id) != GCO_CSGSOL || !block->gco_data[gco_id].entity) return false;
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[gco_id].entity);
  std::vector<int> sources;
  for (int k = 0; k < csg->noper; ++k)
    for (int operand : {csg->oper[k][1], csg->oper[k][2]})
      if (operand > 0 && operand < block->num_ents) sources.push_back(block->gco_data[operand].he_id);
  return std::any_of(datums.begin(), datums.end(), [&](const Datum& d) {
    return !d.feature && d.gco_id == 0 && d.name == now && d.he_id >= 0 &&
           std::find(sources.begin(), sources.end(), d.he_id) != sources.end();
  });
}

const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::whole:
      return "whole";
    case Verdict::changed:
      return "changed";
    case Verdict::wrong:
      return "wrong";
    case Verdict::lost:
      return "lost";
  }
  return "?";
}

int Table::count(Verdict v) const {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [v](const Row& r) { return r.verdict == v; }));
}

int Table::also_made() const {
  int n = 0;
  for (const Row& r : rows) n += static_cast<int>(r.also_made.size());
  return n;
}

std::string Table::totals() const {
  std::ostringstream s;
  s << "whole " << count(Verdict::whole) << ", changed " << count(Verdict::changed) << ", wrong "
    << count(Verdict::wrong) << ", lost " << count(Verdict::lost) << ", new " << new_ids.size() << ", also made "
    << also_made();
  return s.str();
}

std::string Table::text() const {
  std::ostringstream s;
  for (const Row& r : rows) {
    if (r.verdict == Verdict::whole) continue;
    s << verdict_name(r.verdict) << " " << r.in_id << " " << type_text(r.kind);
    if (!r.name.empty()) s << " \"" << r.name << "\"";
    if (!r.through.empty()) {
      s << " (in";
      for (int d : r.through) s << " " << d;
      s << ")";
    }
    if (r.out_id >= 0) s << " -> " << r.out_id << " " << type_text(r.read_kind);
    if (r.by_order) s << " (paired by order)";
    if (!r.also_made.empty()) s << " also made " << r.also_made.size();
    s << "\n";
    for (const Difference& d : r.differences) {
      s << "    " << d.field << ": " << d.was << " -> " << d.now;
      if (!d.behaviour.empty()) s << " [" << d.behaviour << "]";
      s << "\n";
    }
  }
  for (const std::string& line : new_lines) s << "new " << line << "\n";
  for (const Made& m : made) s << "made " << m.line << " [" << m.behaviour << "]\n";
  return s.str();
}

std::vector<std::string> Table::behaviours() const {
  std::vector<std::string> out;
  for (const Row& r : rows)
    for (const Difference& d : r.differences)
      if (!d.behaviour.empty() && std::find(out.begin(), out.end(), d.behaviour) == out.end())
        out.push_back(d.behaviour);
  for (const Made& m : made)
    if (std::find(out.begin(), out.end(), m.behaviour) == out.end()) out.push_back(m.behaviour);
  return out;
}

const Row* Table::row_of(int in_id) const {
  for (const Row& r : rows)
    if (r.in_id == in_id) return &r;
  return nullptr;
}

Table classify(GCO_block_struct* written, GCO_block_struct* read, const std::vector<Form_change>& changes,
               bool colours, const std::vector<Datum>& datums) {
  const Pairing pairing(written, read);
  Table table;
  for (const Scope& scope : pairing.scopes)
    for (int id : scope.ws) {
      Row row;
      row.in_id = id;
      row.through = scope.through;
      row.kind = type_of(written, id);
      row.name = name_of(written, id);
      auto it = scope.out_of.find(id);
      if (it == scope.out_of.end()) {
        row.verdict = Verdict::lost;
        table.rows.push_back(row);
        continue;
      }
      row.out_id = it->second;
      row.read_kind = type_of(read, row.out_id);
      row.by_order = scope.by_order.count(id) > 0;
      if (auto a = scope.also_made.find(id); a != scope.also_made.end()) row.also_made = a->second;
      const ENTITY_HEADER* h = written->gco_data[id].header;
      const ENTITY_HEADER* g = read->gco_data[row.out_id].header;
      add(row.differences, "kind", type_text(row.kind), type_text(row.read_kind));
      add(row.differences, "layer", std::to_string(h->layer_number), std::to_string(g->layer_number));
      add(row.differences, "visible", std::string(1, h->visible), std::string(1, g->visible));
      if (colours)
        add(row.differences, "colour", std::to_string(colour_of(written, id)),
            std::to_string(colour_of(read, row.out_id)));
      // A name taken where there was none is told apart from one changed.
      add(row.differences, row.name.empty() ? "unnamed" : scope.taken.count(id) ? "part structure name" : "name",
          row.name, name_of(read, row.out_id));
      // The records and shapes where the product places them.
      const Placed_copy w_placed(written, id, scope.w_place), r_placed(read, row.out_id, scope.r_places.at(row.out_id));
      GCO_block_struct* w = w_placed.block();
      GCO_block_struct* r = r_placed.block();
      // A polyline of several sections counts its sections against the
      // curves read for it: one each is the change of form, another count a
      // loss.
      const auto* sections = row.kind == GCO_STRING ? static_cast<const STRING*>(written->gco_data[id].entity) : nullptr;
      if (sections && sections->nsections > 1)
        add(row.differences,
            sections->nsections == static_cast<int>(1 + row.also_made.size()) ? "sections as curves" : "sections",
            std::to_string(sections->nsections) + " sections", std::to_string(1 + row.also_made.size()) + " curves");
      else if (row.kind == GCO_DITTO && row.read_kind == GCO_DITTO && scope.child.count(id))
        compare_ditto(written, read, id, row.out_id, pairing.scopes[scope.child.at(id)], row.differences);
      else if (row.kind == GCO_DITTO && row.read_kind == GCO_DITTO && scope.taken.count(id))
        compare_ditto(written, read, id, row.out_id, scope, row.differences, true);
      else if (row.kind == row.read_kind || (row.kind == GCO_GROUP && row.read_kind == GCO_DITTO))
        compare_record(w, r, id, row.out_id, scope, row.differences);
      if (!sections || sections->nsections <= 1) compare_shape(w, r, id, row.out_id, row.differences);
      if ((row.kind == GCO_PRIMSOL || row.kind == GCO_CSGSOL) && row.read_kind == GCO_BREPSOL) {
        std::vector<std::optional<double>> pieces;
        for (int other : row.also_made)
          if (type_of(read, other) == GCO_BREPSOL && scope.r_places.count(other)) {
            const Placed_copy piece(read, other, scope.r_places.at(other));
            pieces.push_back(kernel_volume(piece.block(), other));
          }
        compare_volume(w, r, id, row.out_id, pieces, row.differences);
      }
      bool explained = true;
      for (Difference& d : row.differences) {
        for (const Form_change& c : changes)
          if (matches(c, row.kind, row.read_kind, d) && (!c.datum_name || datum_named(datums, id, d.was, d.now)) &&
              (!c.feature_name || feature_named(datums, d.now)) && (!c.boolean_name || boolean_feature_name(d.now)) &&
              (!c.operand_datum_name || operand_datum_named(datums, written, id, d.now)) &&
              (!c.unsewn || (left_unsewn(datums, id) && (d.field != "name" || face_feature_name(written, id, d.now))))) {
            d.behaviour = c.behaviour;
            break;
          }
        explained = explained && !d.behaviour.empty();
      }
      row.verdict = row.differences.empty() ? Verdict::whole : explained ? Verdict::changed : Verdict::wrong;
      table.rows.push_back(row);
    }
  const auto line = [read](int id) {
    return std::to_string(id) + " " + type_text(type_of(read, id)) + " \"" + name_of(read, id) + "\" layer " +
           std::to_string(read->gco_data[id].header->layer_number);
  };
  for (const Scope& scope : pairing.scopes) {
    for (int id : scope.new_ids) {
      table.new_ids.push_back(id);
      table.new_lines.push_back(line(id));
    }
    for (const auto& [id, behaviour] : scope.made) table.made.push_back({line(id), behaviour});
  }
  return table;
}

}  // namespace cv5trip
