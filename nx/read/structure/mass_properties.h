#pragma once
// Mass properties of what the NX read makes (attribute MPROPS, code 80001:
// volume, area, centre x, y, z): the solids of the design, of a part's
// detail and of a component's ditto as NX measures them, the CSG solids of
// the feature route from the values the feature pre-pass took, the sums
// over a detail's members and dittos, and the placement of the ditto of a
// promoted body by the faces nearest a new component instance.
//
// The values are stored in inches when the model unit is within 0.1 of
// 25.4 mm (NX asked in pounds and inches), otherwise in millimetres (NX
// asked in kilograms and metres, converted).  Everything except
// set_promoted_ditto_transform runs only with "mprops".
//
// The writer's routines of the same names compare properties already read;
// these ones compute them, hence their own namespace.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

struct Feature_process_list;

namespace nx_read {

// The solid's volume, area and centre (stored units) into out.  With an
// absolute CSYS tag of 1 or more the work coordinate system is compared
// with the absolute matrix and origin and set to the CSYS for the call when
// they differ (then set back).  The status of the mass-property call, or of
// setting the WCS back.
int ask_solid_mass_props(tag_t solid, tag_t absolute_csys, const double absolute_matrix[9],
                         const double absolute_origin[3], double out[5]);

// The pre-pass values of the solid's feature record go onto the last CSGSOL
// of slots first .. end - 1 (none: reported on the debug channel).  0.
int add_csg_mprops(tag_t solid, int first, int end, GCO_block_struct* block, const Feature_process_list* records);

// MPROPS of the solids of the part (count -1: every solid body of the part
// that the work view shows) or of the count listed entities, on the DESIGN
// (slot 0) or a DETAIL; a DETAIL holding dittos then takes the totals of its
// members.  The WCS is absolute during the call and restored afterwards.
// 0 or an NX status; -1 when the solid list cannot be made.
int apply_detail_valprops(tag_t part, GCO_block_struct* block, int slot, int count, const tag_t* entities);

// Adds the members of the DETAIL to the accumulator (volume, area, centre;
// the centre volume-weighted): B-rep solids by their MPROPS, dittos (mode 2)
// by the placed totals of their details.  The transform (twelve values:
// three axis images, then the translation) is reported only.
void sum_detail_valprops(GCO_block_struct* block, int detail, double accumulator[5], int mode,
                         const double transform[12]);
// The totals of the ditto's detail with the centre placed by the ditto.
void ditto_valprops(GCO_block_struct* block, int ditto, double out[5], int mode, const double transform[12]);

// With count -1: the solids of the part that the work view does not show
// are taken out of the list (the order of the rest kept).  0.
int remove_invisible_solids(tag_t part, int* n, tag_t* solids, int count);

// MPROPS of the n solids as a group on the slot; the individual totals
// replace the group values when their centres differ by more than 0.001.
// The status of the last mass-property call (no attribute when the group
// call fails).
int apply_mass_props(GCO_block_struct* block, int slot, int n, const tag_t* solids);

// MPROPS of the solids of the part occurrence and its children on the
// DITTO: as apply_mass_props, 0 without solids, -1 when the list cannot be
// made.
int apply_ditto_valprops(tag_t occurrence, GCO_block_struct* block, int ditto);

// Gives the ditto of the promoted body's detail whose extract feature has
// a face nearest the new origin (transform[9..11]) that transform and
// scale, and marks it taken.  0; -1 when no such ditto is found (also
// without any candidate) or the candidates cannot be listed; an NX status.
int set_promoted_ditto_transform(GCO_block_struct* block, int detail, const double transform[12], double scale);

}  // namespace nx_read
