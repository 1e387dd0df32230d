#pragma once
// Scaled and mirrored detail placements removed from a GCO block.  A DITTO
// whose placement scales or point-mirrors its DETAIL is pointed at a copy of
// the detail whose geometry carries that factor, named after the source
// (its TAG followed by "-mirrored" and "-scale<factor>"), and keeps only
// its rotation and translation; nested dittos take their parents' factors,
// the view links of copied PMI entities follow their copies (not while
// VX_NO_ADJUST_PMI_ATTRS is set), and details
// that no ditto places any more are deleted.  The CATIA V5, JT and 3D PDF
// writers run the pass before they write the product structure.
//
// The factor of a placement is s c, s its scale and c the signed cube root
// of its matrix's determinant (the matrix's own uniform scale, +-1 for a
// rotation or a mirror); a placement scales when that differs from 1 by more
// than 1e-5 and mirrors when it is negative.  A resolved ditto has scale 1
// and its matrix divided by c (determinant +1).

#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

// The detail copies made by one run of the pass: each with the detail it
// was copied from and the factor its geometry carries.
struct Scale_table {
  std::vector<int> new_ids;
  std::vector<int> source_ids;
  std::vector<double> factors;
  // The details whose member dittos are being resolved, outermost first: a
  // detail placed within itself is refused instead of copied without end.
  std::vector<int> walking;
};

// The mark on the he_id of a detail that may have lost its last ditto.
constexpr int ORPHAN_DETAIL_MARK = -1010;

// The whole pass.  0 (also when the block has no scaled ditto or no live
// detail: nothing changes), or -1 when a ditto fails (a failed copy, a
// table that cannot grow, a view link that could not be moved); what was
// changed until then stays, and marked details are then not deleted.
// With `copies`, every slot the pass appended that copies a slot of the
// block (a copied detail's members and the entities they use, its member
// dittos, the new DETAIL itself) is listed with the slot it copies, as
// (copy, source): what befalls a copy befalls the input's entity.  The
// target ids of the block are as they were; a copy has its source's.
int remove_mirror_and_scale_details(GCO_block_struct* block, std::vector<std::pair<int, int>>* copies = nullptr);
// The writers' name for the same pass: each scaled ditto gets its own
// scaled copy of its detail.
int resolve_scaled_dittos(GCO_block_struct* block, std::vector<std::pair<int, int>>* copies = nullptr);

// Resolves ditto `ditto_id` under the parent factor p (1 for a top-level
// ditto): its translation is multiplied by p, and it is pointed at a copy of
// its detail carrying p times its own factor when that is not 1 (a copy of
// the same detail and factor made earlier is reused), its member dittos
// resolved in turn.  0; 1 when a view link of the copy could not be moved;
// -1 on failure.
int copy_scaled_details(GCO_block_struct* block, double parent_factor, int ditto_id,
                        Scale_table& table);

// Deletes detail `detail_id` with its member dittos, and first every detail
// that only such a member placed.  The result of deleting the detail.
int remove_orphan_details(GCO_block_struct* block, int detail_id);

// Appends to the block a copy of detail g's members and what they use, its
// geometry scaled by the factor l (point-mirrored when negative), followed
// by copies of g's member dittos and the new DETAIL listing them (usage
// 'g', named base name + "-mirrored" when l < 0 + "-scale<|l|>" when |l|
// differs from 1 by more than 1e-6).  The ditto D is normalised first: its
// matrix divided by l / (p s), its scale set to 1.  0 with the new detail's
// id; -1 when the copy, a slot or the detail cannot be made (no new detail),
// or when the copied entities could not be appended (the new detail holds
// what was).
int make_scaled_detail_copy(GCO_block_struct* block, int detail_id, const char* base_name,
                            int ditto_id, double factor, double parent_factor, int* new_detail);

// Moves the view links (attribute code 30301, "view_visible_pmi") of the
// VIEW_3D and DIMENSION2 members of the copy from the source's members to
// their copies.  0, or 1 when a link's shifted target is not the copy of its
// target (or lies outside the block) and stays as it was.
int adjust_pmi_attrs(GCO_block_struct* block, int source_detail, int copy_detail);
