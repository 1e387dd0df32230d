// The field tables of the primitive records, in record order (also the order
// of their .gco bodies), with each type's names, leading part and defaults,
// and the lookup from a primitive type code to its record type.

#include <cstddef>

#include "gco/records/primitive_layout.h"

namespace {

#define ONE(kind, T, f) Pfield_def{Pfield::kind, offsetof(T, f), 0}
#define TWO(kind, T, f, g) Pfield_def{Pfield::kind, offsetof(T, f), offsetof(T, g)}
#define PAIR(T, name) TWO(pair, T, name, name##_expr)
#define INT_PAIR(T, name) TWO(int_pair, T, name, name##_expr)

// ---- simple primitives -------------------------------------------------------

constexpr Pfield_def prot_fields[] = {
    ONE(finfo, PROT, finfo), ONE(vec3, PROT, origin), ONE(vec3, PROT, axis),
    PAIR(PROT, value1),      PAIR(PROT, value2),      PAIR(PROT, value3),
};

constexpr Pfield_def ppipd_fields[] = {
    ONE(finfo, PPIPD, finfo),  ONE(vec3, PPIPD, origin),  ONE(vec3, PPIPD, x_axis),
    ONE(vec3, PPIPD, y_axis),  ONE(vec3, PPIPD, z_axis),  ONE(vec3, PPIPD, lengths),
    ONE(texts3, PPIPD, length_exprs), PAIR(PPIPD, value4),
};

constexpr Pfield_def prswp_fields[] = {
    ONE(finfo, PRSWP, finfo),          ONE(contour, PRSWP, contour),
    ONE(vec3, PRSWP, axis_point),      ONE(unit_vec3, PRSWP, axis_dir),
    PAIR(PRSWP, angle1),               PAIR(PRSWP, angle2),
    PAIR(PRSWP, offset1),              PAIR(PRSWP, offset2),
};

constexpr Pfield_def ppipe_fields[] = {
    ONE(finfo, PPIPE, finfo),
    TWO(int_list, PPIPE, ncurves, curve_ids),
    PAIR(PPIPE, outer_radius),
    PAIR(PPIPE, inner_radius),
    ONE(real, PPIPE, pipe_value),
};

constexpr Pfield_def plswp_fields[] = {
    ONE(finfo, PLSWP, finfo),        ONE(contour, PLSWP, contour),
    ONE(unit_vec3, PLSWP, direction), ONE(integer, PLSWP, limit_flag),
    PAIR(PLSWP, limit1),             PAIR(PLSWP, limit2),
    ONE(axes9, PLSWP, frame1),       ONE(axes9, PLSWP, frame2),
    PAIR(PLSWP, offset1),            PAIR(PLSWP, offset2),
    PAIR(PLSWP, taper_angle),        ONE(integer, PLSWP, end_flag),
};

constexpr Pfield_def prmd_fields[] = {
    ONE(finfo, PRMD, finfo),
    TWO(int_list, PRMD, ncurves, curve_ids),
    ONE(axes9, PRMD, contour_axes),
    ONE(vec3, PRMD, apex),
};

constexpr Pfield_def pclos_fields[] = {
    ONE(finfo, PCLOS, finfo),
    ONE(integer, PCLOS, surface_id),
};

constexpr Pfield_def pofst_fields[] = {
    ONE(finfo, POFST, finfo),
    ONE(integer, POFST, surface_id),
    PAIR(POFST, offset1),
    PAIR(POFST, offset2),
};

// Offsets of record version 7 and below: values without texts.
constexpr Pfield_def pofst_fields_v7[] = {
    ONE(finfo, POFST, finfo),
    ONE(integer, POFST, surface_id),
    ONE(real, POFST, offset1),
    ONE(real, POFST, offset2),
};

constexpr Pfield_def pproj_fields[] = {
    ONE(finfo, PPROJ, finfo),
    ONE(integer, PPROJ, surface_id),
    ONE(vec3, PPROJ, direction),
    ONE(axes9, PPROJ, axes),
};

// ---- feature primitives from holes to chamfers ---------------------------------

constexpr Pfield_def phole_fields[] = {
    ONE(finfo, PHOLE, finfo),      ONE(integer, PHOLE, drill_type),
    PAIR(PHOLE, diameter),         PAIR(PHOLE, depth),
    PAIR(PHOLE, tip_angle),        ONE(integer, PHOLE, through_flag),
    PAIR(PHOLE, csink_diameter),   PAIR(PHOLE, cbore_diameter),
    PAIR(PHOLE, cbore_depth),      PAIR(PHOLE, csink_angle),
};

// Holes of record version 7 and below: no counterbore diameter.
constexpr Pfield_def phole_fields_v7[] = {
    ONE(finfo, PHOLE, finfo),      ONE(integer, PHOLE, drill_type),
    PAIR(PHOLE, diameter),         PAIR(PHOLE, depth),
    PAIR(PHOLE, tip_angle),        ONE(integer, PHOLE, through_flag),
    PAIR(PHOLE, csink_diameter),   PAIR(PHOLE, cbore_depth),
    PAIR(PHOLE, csink_angle),
};

constexpr Pfield_def pslot_fields[] = {
    ONE(finfo, PSLOT, finfo),      ONE(integer, PSLOT, slot_type),
    PAIR(PSLOT, width),            PAIR(PSLOT, depth),
    PAIR(PSLOT, distance),         ONE(integer, PSLOT, through_flag),
    PAIR(PSLOT, bottom_width),     PAIR(PSLOT, bottom_depth),
    PAIR(PSLOT, radius),           PAIR(PSLOT, angle),
};

constexpr Pfield_def pgrve_fields[] = {
    ONE(finfo, PGRVE, finfo), ONE(integer, PGRVE, groove_type),
    PAIR(PGRVE, diameter),    PAIR(PGRVE, width),
    PAIR(PGRVE, radius),
};

constexpr Pfield_def ppock_fields[] = {
    ONE(finfo, PPOCK, finfo),      ONE(integer, PPOCK, pocket_type),
    PAIR(PPOCK, diameter),         PAIR(PPOCK, length),
    PAIR(PPOCK, width),            PAIR(PPOCK, depth),
    PAIR(PPOCK, floor_radius),     PAIR(PPOCK, corner_radius),
    PAIR(PPOCK, taper_angle),
};

constexpr Pfield_def pboss_fields[] = {
    ONE(finfo, PBOSS, finfo),
    PAIR(PBOSS, diameter),
    PAIR(PBOSS, height),
    PAIR(PBOSS, taper_angle),
};

constexpr Pfield_def ppad_fields[] = {
    ONE(finfo, PPAD, finfo),     ONE(integer, PPAD, pad_type),
    PAIR(PPAD, length),          PAIR(PPAD, width),
    PAIR(PPAD, height),          PAIR(PPAD, corner_radius),
    PAIR(PPAD, taper_angle),
};

constexpr Pfield_def puser_fields[] = {
    ONE(finfo, PUSER, finfo),
    ONE(integer, PUSER, user_value),
};

constexpr Pfield_def pfill_fields[] = {
    ONE(finfo, PFILL, finfo),
    PAIR(PFILL, radius),
};

constexpr Pfield_def pdrft_fields[] = {
    ONE(finfo, PDRFT, finfo),
    PAIR(PDRFT, angle),
};

constexpr Pfield_def pchmf_fields[] = {
    ONE(finfo, PCHMF, finfo), ONE(integer, PCHMF, chamfer_type),
    PAIR(PCHMF, offset1),     PAIR(PCHMF, offset2),
    PAIR(PCHMF, angle),
};

// ---- feature primitives from shells to variable fillets --------------------------

constexpr Pfield_def pshll_fields[] = {
    ONE(finfo, PSHLL, finfo),
    PAIR(PSHLL, thickness1),
    PAIR(PSHLL, thickness2),
    TWO(thick_list, PSHLL, nthick, thick),
};

constexpr Pfield_def pthck_fields[] = {
    ONE(finfo, PTHCK, finfo),
    TWO(face_values, PTHCK, offsets, offset_exprs),
};

constexpr Pfield_def pswgd_fields[] = {
    ONE(finfo, PSWGD, finfo),        ONE(contour, PSWGD, contour),
    PAIR(PSWGD, offset1),            PAIR(PSWGD, offset2),
    PAIR(PSWGD, value3),             TWO(int_list, PSWGD, nguides, guide_ids),
    ONE(integer, PSWGD, ref_plane_id), ONE(integer, PSWGD, axis_id),
};

constexpr Pfield_def pinst_fields[] = {
    ONE(finfo, PINST, finfo),  ONE(integer, PINST, inst_type),
    INT_PAIR(PINST, count),    INT_PAIR(PINST, x_count),
    INT_PAIR(PINST, y_count),  PAIR(PINST, radius),
    PAIR(PINST, angle),        PAIR(PINST, x_offset),
    PAIR(PINST, y_offset),
};

constexpr Pfield_def ptransf_fields[] = {
    ONE(finfo, PTRANSF, finfo),
    ONE(integer, PTRANSF, transform_type),
    INT_PAIR(PTRANSF, count),
    PAIR(PTRANSF, scale),
    ONE(matrix12, PTRANSF, matrix),
};

constexpr Pfield_def pvfll_fields[] = {
    ONE(finfo, PVFLL, finfo),          ONE(integer, PVFLL, option1),
    ONE(integer, PVFLL, option2),      ONE(integer, PVFLL, option3),
    ONE(integer, PVFLL, option4),      ONE(integer, PVFLL, option5),
    ONE(real, PVFLL, blend_tolerance), TWO(edge_list, PVFLL, nedges, edges),
};

#undef ONE
#undef TWO
#undef PAIR
#undef INT_PAIR

// ---- defaults of the empty records ------------------------------------------------

void set_xyz(double* v, double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void prot_defaults(void* record) {
  PROT& r = *static_cast<PROT*>(record);
  set_xyz(r.axis, 0.0, 0.0, 1.0);
  r.value1 = r.value2 = r.value3 = 1.0;
}

void ppipd_defaults(void* record) {
  PPIPD& r = *static_cast<PPIPD*>(record);
  set_xyz(r.x_axis, 1.0, 0.0, 0.0);
  set_xyz(r.y_axis, 0.0, 1.0, 0.0);
  set_xyz(r.z_axis, 0.0, 0.0, 1.0);
  set_xyz(r.lengths, 1.0, 1.0, 1.0);
}

void plswp_defaults(void* record) { static_cast<PLSWP*>(record)->limit_flag = 1; }

void pproj_defaults(void* record) {
  PPROJ& r = *static_cast<PPROJ*>(record);
  set_xyz(r.direction, 0.0, 0.0, 1.0);
  set_xyz(r.axes + 3, 1.0, 0.0, 0.0);
  set_xyz(r.axes + 6, 0.0, 1.0, 0.0);
}

}  // namespace

#define DESC(name, T, lead, lead_field, defaults)                                 \
  const Primitive_desc name##_desc = {name##_fields, sizeof(T), "create_" #name, \
                                      "copy_" #name,  lead,      offsetof(T, lead_field), defaults}

DESC(prot, PROT, Plead::pointer, finfo, prot_defaults);
DESC(ppipd, PPIPD, Plead::pointer, finfo, ppipd_defaults);
DESC(prswp, PRSWP, Plead::pointer, contour, nullptr);
DESC(ppipe, PPIPE, Plead::count, ncurves, nullptr);
DESC(plswp, PLSWP, Plead::pointer, contour, plswp_defaults);
DESC(pclos, PCLOS, Plead::pointer, finfo, nullptr);
DESC(pofst, POFST, Plead::pointer, finfo, nullptr);
DESC(pproj, PPROJ, Plead::pointer, finfo, pproj_defaults);
DESC(phole, PHOLE, Plead::pointer, finfo, nullptr);
DESC(pslot, PSLOT, Plead::pointer, finfo, nullptr);
DESC(pgrve, PGRVE, Plead::pointer, finfo, nullptr);
DESC(ppock, PPOCK, Plead::pointer, finfo, nullptr);
DESC(pboss, PBOSS, Plead::pointer, finfo, nullptr);
DESC(ppad, PPAD, Plead::pointer, finfo, nullptr);
DESC(puser, PUSER, Plead::pointer, finfo, nullptr);
DESC(pfill, PFILL, Plead::pointer, finfo, nullptr);
DESC(pdrft, PDRFT, Plead::pointer, finfo, nullptr);
DESC(pchmf, PCHMF, Plead::pointer, finfo, nullptr);
DESC(pshll, PSHLL, Plead::pointer, finfo, nullptr);
// A thickness record without faces has no offsets but keeps its block, so
// its copy needs the block, not the offsets.
DESC(pthck, PTHCK, Plead::pointer, finfo, nullptr);
DESC(pswgd, PSWGD, Plead::pointer, finfo, nullptr);
DESC(pinst, PINST, Plead::pointer, finfo, nullptr);
DESC(ptransf, PTRANSF, Plead::pointer, finfo, nullptr);
DESC(pvfll, PVFLL, Plead::pointer, finfo, nullptr);

#undef DESC

// The pyramid's copy is named copy_pprmd.
const Primitive_desc prmd_desc = {prmd_fields,   sizeof(PRMD), "create_prmd",
                                  "copy_pprmd",  Plead::count, offsetof(PRMD, ncurves),
                                  nullptr};

const std::span<const Pfield_def> phole_fields_before_8 = phole_fields_v7;
const std::span<const Pfield_def> pofst_fields_before_8 = pofst_fields_v7;

const Primitive_desc* primitive_desc_of(int prim_type) {
  switch (prim_type) {
    case PSOL_SPHERE:
    case PSOL_CYLINDER:
    case PSOL_CONE:
    case PSOL_TORUS:
      return &prot_desc;
    case PSOL_PPIPED:
      return &ppipd_desc;
    case PSOL_VASE:
      return &prswp_desc;
    case PSOL_PIPE:
      return &ppipe_desc;
    case PSOL_PRISM:
      return &plswp_desc;
    case PSOL_PYRAMID:
      return &prmd_desc;
    case PSOL_CLOSE:
      return &pclos_desc;
    case PSOL_OFFSET:
      return &pofst_desc;
    case PSOL_PROJECT:
      return &pproj_desc;
    case PSOL_HOLE:
      return &phole_desc;
    case PSOL_SLOT:
      return &pslot_desc;
    case PSOL_GROOVE:
      return &pgrve_desc;
    case PSOL_POCKET:
      return &ppock_desc;
    case PSOL_BOSS:
      return &pboss_desc;
    case PSOL_PAD:
      return &ppad_desc;
    case PSOL_USER:
      return &puser_desc;
    case PSOL_FILLET:
      return &pfill_desc;
    case PSOL_DRAFT:
      return &pdrft_desc;
    case PSOL_CHAMFER:
      return &pchmf_desc;
    case PSOL_SHELL:
      return &pshll_desc;
    case PSOL_SWEEP_GUIDE:
      return &pswgd_desc;
    case PSOL_INSTANCE:
      return &pinst_desc;
    case PSOL_TRANSFORM:
      return &ptransf_desc;
    case PSOL_VARIABLE_FILLET:
      return &pvfll_desc;
    case PSOL_THICKNESS:
      return &pthck_desc;
    default:
      return nullptr;
  }
}
