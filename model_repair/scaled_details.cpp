// Scaled and mirrored detail placements resolved into scaled detail copies.
#include "model_repair/scaled_details.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "model_ops/block_scaling.h"
#include "runtime/core/progress.h"

namespace {

// Gives each placement with a mirror or a scale its own scaled copy of the detail it places, so
// that the placement itself keeps a plain rotation. The pass walks the placements from the top,
// multiplies the factor down through nested details, and makes or reuses one copy per source
// detail and total factor. The table of copies is shared by the whole walk, both to find earlier
// copies and to stop at details that contain themselves. Sources left without a placement are only
// marked during the walk and deleted after it, because they may still be copied at another factor.
constexpr int VIEW_LINK_CODE = 30301;  // "view_visible_pmi"

// Gives 0 for an id outside the block and for a slot without a header, the same value a deleted
// slot's header carries. The typed lookups below therefore return null for all three and callers
// need no range check of their own.
int type_of(const GCO_block_struct* block, int id) {
  if (id < 0 || id >= block->num_ents) return 0;
  const ENTITY_HEADER* header = block->gco_data[id].header;
  return header ? header->entity_type : 0;
}

DITTO* ditto_at(GCO_block_struct* block, int id) {
  return type_of(block, id) == GCO_DITTO ? static_cast<DITTO*>(block->gco_data[id].entity)
                                         : nullptr;
}

DETAIL* detail_at(GCO_block_struct* block, int id) {
  return type_of(block, id) == GCO_DETAIL ? static_cast<DETAIL*>(block->gco_data[id].entity)
                                          : nullptr;
}

// The members of a detail, copied: the walks below may grow the block and
// delete records.
std::vector<int> members_of(GCO_block_struct* block, int id) {
  // An id that is no longer a DETAIL, or one without members, gives an empty list, so the loops
  // over it simply do nothing.
  const DETAIL* detail = detail_at(block, id);
  if (!detail || !detail->member_ids || detail->num_ents <= 0) return {};
  return {detail->member_ids, detail->member_ids + detail->num_ents};
}

// Whether a DITTO slot other than `except` places the detail.
bool placed_elsewhere(GCO_block_struct* block, int detail, int except) {
  // Scans the whole block, so placements nested inside other details count as well as top ones.
  for (int id = 0; id < block->num_ents; ++id) {
    if (id == except) continue;
    const DITTO* ditto = ditto_at(block, id);
    if (ditto && ditto->detail_id == detail) return true;
  }
  return false;
}

// The uniform scale of a placement matrix: the signed cube root of its
// determinant (its determinant itself for a rotation or a mirror).
double matrix_scale(const DITTO* ditto) {
  double det = 0;
  transform_determinant(ditto->transform, &det);
  // The cube root keeps the sign: a rotation times 2 has determinant 8 and gives 2, a mirror has
  // -1 and gives -1.
  return std::cbrt(det);
}

// Divides only the 3 x 3 part; the translation in elements 9 to 11 stays. Dividing by a negative
// factor also removes the mirror: diag(-1, 1, 1) over -1 is diag(1, -1, -1), a half turn. The
// factor must not be 0, which the callers ensure by taking total factors near 0 out first.
void normalise_ditto(DITTO* ditto, double matrix_factor) {
  for (int k = 0; k < 9; ++k) ditto->transform[k] /= matrix_factor;
  ditto->scale = 1.0;
}

// The text of the slot's first TAG row (code 1001, type 't'), of any length.
bool tag_text(GCO_block_struct* block, int id, std::string& text) {
  if (id < 0 || id >= block->num_ents) return false;
  const ATTRIBUTES* attributes = block->gco_data[id].attributes;
  if (!attributes || !attributes->items) return false;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != 1001 || item.value_type != 't') continue;
    // The first matching row decides: when it has no value the answer is false, and later rows are
    // not tried.
    if (item.nvalues < 1 || !item.values || !item.values[0].t) return false;
    text = item.values[0].t;
    return true;
  }
  return false;
}

// The factor's text: |l| with six decimals (1.1e-6 more when that ends in
// "999"), trailing zeros removed while more than two characters remain.
std::string scale_text(double factor) {
  auto printed = [](double value) {
    // The first call only measures the length; the second writes into a string of that size, its
    // terminator landing on the string's own.
    const int length = std::snprintf(nullptr, 0, "%.6f", value);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::snprintf(text.data(), text.size() + 1, "%.6f", value);
    return text;
  };
  const double magnitude = std::fabs(factor);
  std::string text = printed(magnitude);
  // 1.999999 ends in "999", so 2.0000001 is printed instead and gives "2.000000".
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "999") == 0) {
    text = printed(magnitude + 1.1e-6);
  }
  while (text.size() > 2 && text.back() == '0') text.pop_back();
  return text;
}

// A factor of -0.5 appends "-mirrored-scale0.5", -1 only "-mirrored", and 2 appends "-scale2."
// because trimming stops at two characters.
std::string copy_name(const std::string& base, double factor) {
  std::string name = base;
  if (factor < 0) name += "-mirrored";
  if (std::fabs(std::fabs(factor) - 1.0) > 1e-6) {
    name += "-scale";
    name += scale_text(factor);
  }
  return name;
}

// Room for one more slot at the end of the block.
bool room_for(GCO_block_struct* block, int more) {
  // The second argument is the growth asked for when the block is full, not a guaranteed number of
  // free slots: one free slot is enough for true. References into gco_data have to be taken after
  // this call, as it may grow the block.
  return block->num_ents < block->n_alloc || increase_gco_block(block, more) == 0;
}

// Appends a copy of member ditto `id` (ids, header, relations, attributes
// and record); 0, or -1 when no slot could be had.  A record that cannot be
// copied leaves the ditto out.
int append_ditto_copy(GCO_block_struct* block, int id) {
  if (!room_for(block, 1)) return -1;
  HEntity_definition& source = block->gco_data[id];
  HEntity_definition& slot = block->gco_data[block->num_ents];
  auto* record = static_cast<DITTO*>(source.entity);
  DITTO* copy = copy_ditto(&record);
  // Returning 0 here leaves the copied detail with fewer members than its source, in which case
  // adjust_pmi_attrs does nothing.
  if (!copy) return 0;
  ENTITY_HEADER* header = copy_entity_header(&source.header);
  if (!header) {
    free_ditto(&copy);
    return 0;
  }
  slot.he_id = source.he_id < 0 ? 0 : source.he_id;
  slot.tg_id = source.tg_id;
  slot.header = header;
  slot.relations = source.relations ? copy_relations(&source.relations) : nullptr;
  slot.attributes = source.attributes ? copy_attributes(&source.attributes) : nullptr;
  slot.entity = copy;
  // Usage 'n' is what make_scaled_detail_copy looks for when it collects the members of the new
  // detail.
  slot.header->usage = 'n';
  ++block->num_ents;
  return 0;
}

// The recursive deletion; `walking` holds the details being deleted above,
// so that a detail placed through itself is not entered again.
int remove_orphans(GCO_block_struct* block, int detail_id, std::vector<int>& walking) {
  walking.push_back(detail_id);
  for (int member : members_of(block, detail_id)) {
    const DITTO* ditto = ditto_at(block, member);
    if (!ditto) continue;
    // The placed id is read before the recursion and the deletion, since the record goes with its
    // slot. A nested detail is entered only when this member was its last placement.
    const int placed = ditto->detail_id;
    if (!placed_elsewhere(block, placed, member) && detail_at(block, placed) &&
        std::find(walking.begin(), walking.end(), placed) == walking.end()) {
      remove_orphans(block, placed, walking);
    }
    delete_gco_entity(block, member);
    log_info("Orphan detail ditto %d removed\n", member);
  }
  walking.pop_back();
  const int result = delete_gco_entity(block, detail_id);
  log_info("Orphan detail %d removed\n", detail_id);
  return result;
}

// All three lists are grown before the first push, so a failed allocation leaves them at equal
// length and the entry is wholly absent.
bool append_entry(Scale_table& table, int new_id, int source_id, double factor) {
  try {
    if (table.new_ids.size() == table.new_ids.capacity()) {
      const size_t grown = table.new_ids.capacity() + 20;
      table.new_ids.reserve(grown);
      table.source_ids.reserve(grown);
      table.factors.reserve(grown);
    }
    table.new_ids.push_back(new_id);
    table.source_ids.push_back(source_id);
    table.factors.push_back(factor);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Resolves the member dittos of a detail under the factor; -1 when any fails
// or when the detail (a copy counting as its source) is already being walked.
int resolve_members(GCO_block_struct* block, int detail_id, int source_id, double factor,
                    Scale_table& table) {
  std::vector<int>& walking = table.walking;
  // The list holds source ids, not copy ids. A detail that places itself at scale 2 would
  // otherwise yield copies at 2, 4, 8 and so on without end, each with a new id.
  if (std::find(walking.begin(), walking.end(), source_id) != walking.end()) return -1;
  walking.push_back(source_id);
  int result = 0;
  for (int member : members_of(block, detail_id)) {
    if (!ditto_at(block, member)) continue;
    // A failing member does not stop the loop; the remaining ones are still resolved and the
    // failure is reported at the end.
    if (copy_scaled_details(block, factor, member, table) != 0) result = -1;
  }
  walking.pop_back();
  return result;
}

}  // namespace

namespace {

// While the pass runs, every slot of the block carries its own index as its
// target id, which the copies take along: afterwards each slot appended
// tells the slot it copies, and every target id is put back.
class Copy_sources {
 public:
  // Must be constructed before anything is appended: the slot count taken here separates the
  // sources from the copies.
  Copy_sources(GCO_block_struct* block, std::vector<std::pair<int, int>>* copies)
      : block_(block), copies_(copies), count_(block->num_ents) {
    saved_.reserve(static_cast<std::size_t>(count_));
    for (int id = 0; id < count_; ++id) {
      saved_.push_back(block->gco_data[id].tg_id);
      block->gco_data[id].tg_id = id;
    }
  }
  // Runs on every return of the pass, failures included. Appended slots get the saved target id of
  // their source, and a (new slot, source slot) pair is recorded when they have a header. Slots
  // whose target id is no source index are left alone.
  ~Copy_sources() {
    for (int id = count_; id < block_->num_ents; ++id) {
      HEntity_definition& slot = block_->gco_data[id];
      const int source = slot.tg_id;
      if (source < 0 || source >= count_) continue;
      if (copies_ && slot.header) copies_->emplace_back(id, source);
      slot.tg_id = saved_[static_cast<std::size_t>(source)];
    }
    for (int id = 0; id < count_; ++id) block_->gco_data[id].tg_id = saved_[static_cast<std::size_t>(id)];
  }
  Copy_sources(const Copy_sources&) = delete;
  Copy_sources& operator=(const Copy_sources&) = delete;

 private:
  GCO_block_struct* block_;
  std::vector<std::pair<int, int>>* copies_;
  int count_;
  std::vector<int> saved_;
};

}  // namespace

int remove_mirror_and_scale_details(GCO_block_struct* block, std::vector<std::pair<int, int>>* copies) {
  if (!block || !block->gco_data) return 0;
  const int n = block->num_ents;
  if (n <= 0) return 0;
  int scaled = 0, details = 0;
  for (int id = 0; id < n; ++id) {
    if (block->gco_data[id].he_id < 0) continue;
    if (const DITTO* ditto = ditto_at(block, id)) {
      // Matrix and scale count together: a matrix factor of 2 with a scale of 0.5 makes 1 and is
      // not a scaled placement.
      if (std::fabs(matrix_scale(ditto) * ditto->scale - 1.0) > 1e-5) ++scaled;
    } else if (type_of(block, id) == GCO_DETAIL) {
      ++details;
    }
  }
  if (scaled == 0 || details == 0) return 0;
  Copy_sources sources(block, copies);
  Scale_table table;
  try {
    // An estimate to avoid regrowth, for example 3 details and 2 scaled placements reserve 9
    // entries; append_entry grows the lists if more are needed.
    const size_t capacity = static_cast<size_t>(details) * static_cast<size_t>(scaled + 1);
    table.new_ids.reserve(capacity);
    table.source_ids.reserve(capacity);
    table.factors.reserve(capacity);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (int id = 0; id < n; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    // Only placements with usage 'n' that existed at the start are entry points. Nested ones are
    // reached through the detail that holds them, with its factor, and must not be started here at
    // 1. On a failure the placements resolved so far stay changed and the marked details stay in
    // the block.
    if (slot.he_id < 0 || !ditto_at(block, id) || slot.header->usage != 'n') continue;
    if (copy_scaled_details(block, 1.0, id, table) != 0) return -1;
  }
  for (int id = 0; id < block->num_ents; ++id) {
    if (block->gco_data[id].he_id == ORPHAN_DETAIL_MARK && detail_at(block, id)) {
      remove_orphan_details(block, id);
    }
  }
  return 0;
}

int copy_scaled_details(GCO_block_struct* block, double parent_factor, int ditto_id,
                        Scale_table& table) {
  if (!block || !block->gco_data) return -1;
  DITTO* ditto = ditto_at(block, ditto_id);
  if (!ditto) return -1;
  int detail = ditto->detail_id;
  const double matrix_factor = matrix_scale(ditto);
  const double own = matrix_factor * ditto->scale;
  double p = parent_factor;
  // The parent's geometry has been scaled by p, so the offset must follow: 10 in a parent scaled
  // by 2 becomes 20. This has to come before p takes on a table factor below, which concerns the
  // placed detail and not the position.
  for (int k = 9; k < 12; ++k) ditto->transform[k] *= p;
  log_info("Parent ditto %d detail %d parent det %f ditto det %f\n", ditto_id, detail, p, own);
  double l = p * own;
  // A parent of 2 and a placement of 0.5 cancel to 1, so the detail is used as it is and only the
  // matrix is normalised. Total factors near 0 also come here, so no copy is collapsed to a point.
  // Members are then walked with factor 1.
  if (std::fabs(l - 1.0) <= 1e-5 || std::fabs(l) <= 1e-6) {
    if (std::fabs(own - 1.0) > 1e-5 && std::fabs(own) > 1e-6) {
      log_info("Multi use => det %f pdet %f\n", own, p);
      normalise_ditto(ditto, matrix_factor);
    }
    return resolve_members(block, detail, detail, 1.0, table) != 0 ? -1 : 0;
  }
  // A copy made in this run stands for its source with its factor.
  for (size_t i = 0; i < table.new_ids.size(); ++i) {
    if (table.new_ids[i] != detail) continue;
    detail = table.source_ids[i];
    l *= table.factors[i];
    p *= table.factors[i];
  }
  for (size_t i = 0; i < table.new_ids.size(); ++i) {
    if (table.source_ids[i] != detail || std::fabs(table.factors[i] - l) >= 1e-5) continue;
    // The members of the reused copy were taken care of when it was made, so they are not walked
    // again.
    ditto->detail_id = table.new_ids[i];
    normalise_ditto(ditto, matrix_factor);
    log_info("Match previous new detail %d old detail %d and scale %f\n", table.new_ids[i], detail,
             table.factors[i]);
    if (!placed_elsewhere(block, detail, ditto_id)) block->gco_data[detail].he_id = ORPHAN_DETAIL_MARK;
    return 0;
  }
  const bool shared = placed_elsewhere(block, detail, ditto_id);
  std::string base;
  tag_text(block, detail, base);
  int copy = -1;
  if (make_scaled_detail_copy(block, detail, base.c_str(), ditto_id, l, p, &copy) != 0) return -1;
  std::string name;
  const bool named = tag_text(block, copy, name);
  if (!named) log_error("Error - getting tag_name of new mirror/scale detail\n");
  // Fetched only now, because making the copy can grow the block.
  HEntity_definition* slots = block->gco_data;
  if (slots[detail].attributes) {
    ATTRIBUTES* attributes = copy_attributes(&slots[detail].attributes);
    if (attributes) {
      if (slots[copy].attributes) free_attributes(&slots[copy].attributes);
      slots[copy].attributes = attributes;
      // The source's TAG row carries the copy's name (added when the source
      // had none, so that the copy keeps it).
      if (named) set_tag_attribute(slots, copy, name.c_str());
    }
  }
  int result = 0;
  // The variable's mere presence switches the link adjustment off. A link that cannot be shifted
  // gives 1, which callers treat as a failure although the copy is kept and used.
  if (!std::getenv("VX_NO_ADJUST_PMI_ATTRS")) result = adjust_pmi_attrs(block, detail, copy);
  // Entered before the members are resolved, so that placements further down can already find this
  // copy.
  if (!append_entry(table, copy, detail, l)) return -1;
  ditto->detail_id = copy;
  if (named) log_info("New detail id %d (old %d) created with name %s\n", copy, detail, name.c_str());
  if (!shared) block->gco_data[detail].he_id = ORPHAN_DETAIL_MARK;
  // The copied member placements still have the source's offsets and factors; walking them with l
  // brings them to the size of the copy.
  if (resolve_members(block, copy, detail, l, table) != 0) return -1;
  return result;
}

int remove_orphan_details(GCO_block_struct* block, int detail_id) {
  if (!block || !block->gco_data) return -1;
  std::vector<int> walking;
  return remove_orphans(block, detail_id, walking);
}

int make_scaled_detail_copy(GCO_block_struct* block, int detail_id, const char* base_name,
                            int ditto_id, double factor, double parent_factor, int* new_detail) {
  if (!block || !block->gco_data || !new_detail || !detail_at(block, detail_id)) return -1;
  DITTO* ditto = ditto_at(block, ditto_id);
  if (!ditto) return -1;
  GCO_block_struct part{};
  if (copy_detail_block(block, detail_id, &part) != 0) {
    log_error("Error in processing copy of detail - gco id %d\n", detail_id);
    free_gco_block(&part);
    return -1;
  }
  if (part.num_ents > 0 && part.gco_data[0].header &&
      part.gco_data[0].header->entity_type == GCO_DETAIL) {
    part.gco_data[0].header->entity_type = 0;
  }
  // The placement keeps its rotation: its matrix loses the factor that the
  // copy's geometry now carries.
  normalise_ditto(ditto, factor / (parent_factor * ditto->scale));
  // A negative factor mirrors through the origin; together with the matrix divided by the same
  // sign, the placed result is unchanged.
  const double scaling[4][3] = {{factor, 0, 0}, {0, factor, 0}, {0, 0, factor}, {0, 0, 0}};
  apply_detail_scale(&part, scaling);
  // Everything from this slot on belongs to the copy, which is how its members are found below.
  const int start = block->num_ents;
  int result = 0;
  if (copy_gco_block(&part, block) != 0) {
    log_error("Error in return copy detail - gco id %d\n", detail_id);
    result = -1;
  }
  free_gco_block(&part);
  for (int member : members_of(block, detail_id)) {
    if (ditto_at(block, member) && append_ditto_copy(block, member) != 0) return -1;
  }
  std::vector<int> ids;
  for (int id = start; id < block->num_ents; ++id) {
    HEntity_definition& slot = block->gco_data[id];
    // Entities with another usage are not listed as members. The listed ones change to 'g', so
    // they no longer count as independent entities.
    if (!slot.header || slot.header->usage != 'n' || !slot.entity) continue;
    ids.push_back(id);
    slot.header->usage = 'g';
  }
  if (!room_for(block, 200)) return -1;
  DETAIL* record = create_detail(2700, static_cast<int>(ids.size()), ids.data());
  if (!record) return -1;
  const ENTITY_HEADER* source_header = block->gco_data[detail_id].header;
  ENTITY_HEADER* header =
      create_entity_header(600, GCO_DETAIL, source_header->layer_number, 'm', 'y', 'y', 'g');
  if (!header) {
    free_detail(&record);
    return -1;
  }
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  const int source_he_id = block->gco_data[detail_id].he_id;
  // A negative he_id is not handed on, since the counting and the walk of the pass skip slots that
  // have one.
  slot.he_id = source_he_id < 0 ? 0 : source_he_id;
  slot.tg_id = block->gco_data[detail_id].tg_id;
  slot.header = header;
  slot.entity = record;
  ++block->num_ents;
  *new_detail = id;
  const std::string name = copy_name(base_name ? base_name : "", factor);
  add_tag_attribute(block->gco_data, id, name.c_str());
  return result;
}

int adjust_pmi_attrs(GCO_block_struct* block, int source_detail, int copy_detail) {
  if (!block || !block->gco_data) return 0;
  const std::vector<int> source = members_of(block, source_detail);
  const std::vector<int> copy = members_of(block, copy_detail);
  if (source.empty() || copy.empty() || source.size() != copy.size()) return 0;
  // Relies on the copy's members lying in the same order and spacing as the source's. With first
  // members 10 and 110 the offset is 100, and a link to 12 should become 112.
  const int offset = copy[0] - source[0];
  const int n = block->num_ents;
  HEntity_definition* slots = block->gco_data;
  int result = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    const int e = source[i], c = copy[i];
    const int type = type_of(block, e);
    if (type != GCO_VIEW_3D && type != GCO_DIMENSION2) continue;
    // The search resumes after the row found last, so a continue below moves on to the next link
    // of the same entity.
    for (int row = -1; find_attribute_key(block, e, VIEW_LINK_CODE, &row) == 0;) {
      int count = 1, target = 0;
      if (get_attribute_ints(block, e, row, &count, &target) != 0 || count != 1) break;
      if (type_of(block, c) != type || slots[c].he_id != slots[e].he_id) continue;
      const ATTRIBUTES* attributes = slots[c].attributes;
      if (!attributes || attributes->count <= row || !attributes->items) continue;
      ATTRIBUTE_ITEM& item = attributes->items[row];
      // The copy's row must still hold the source's target; a link that was already shifted is
      // therefore not shifted again.
      if (item.code != VIEW_LINK_CODE || item.value_type != 'i' || item.nvalues < 1 ||
          !item.values || item.values[0].i != target) {
        continue;
      }
      // The shifted target must be a slot of the block holding the copy of
      // the target.
      const int moved = target + offset;
      // Equal he_ids confirm that the offset really leads to the copy of the target. Otherwise the
      // link keeps pointing at the source's entity and the result becomes 1.
      if (target >= 0 && target < n && moved >= 0 && moved < n &&
          slots[moved].he_id == slots[target].he_id) {
        item.values[0].i = moved;
      } else {
        result = 1;
      }
    }
  }
  return result;
}

int resolve_scaled_dittos(GCO_block_struct* block, std::vector<std::pair<int, int>>* copies) {
  return remove_mirror_and_scale_details(block, copies);
}
