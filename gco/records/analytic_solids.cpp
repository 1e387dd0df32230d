// Analytic solid records (CYLINDER, CONE, SPHERE, TORUS) and the CSG solid
// history (CSGSOL): create, copy, free and dump.  The .gco body writers and
// readers are in gco/file/.
#include "gco/records/analytic_solids.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <numbers>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/record_arrays.h"
#include "math/vectors.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// Builds, copies, frees and lists the records of four analytic shapes and of a CSG history. The
// shapes share one create template: a constant kind gives the record type, mode numbers and
// defaults, and member pointers say where their one or two numbers go. Axes given in full mode
// pass through orthonormalise, and copies use that same mode, so they are checked again. A CSGSOL
// owns three separate arrays, filled by create_csol and released by free_csol. print_csol turns
// its rows into sentences by looking up operand ids in the block.
constexpr double AXIS_TOLERANCE = 1e-7;
// Used by mode -1, and the two directions by the centre mode as well. Reference axis x and centre
// vector z are perpendicular unit vectors, so those modes can skip orthonormalise; a change here
// must keep that property.
constexpr double DEFAULT_CENTRE[3] = {0.0, 0.0, 0.0};
constexpr double DEFAULT_VECTOR[3] = {0.0, 0.0, 1.0};
constexpr double DEFAULT_REF_AXIS[3] = {1.0, 0.0, 0.0};

// The axis system of one analytic record, whatever its type.
struct Axes {
  // Three pointers into the record, each to three doubles, and not copies: what is written through
  // them changes the record itself.
  double* centre_point;
  double* ref_axis;
  double* centre_vector;
};

template <class T>
Axes axes_of(T* record) {
  return {record->centre_point, record->ref_axis, record->centre_vector};
}

// Cylinders and cones keep their axis and turn the reference axis
// perpendicular to it; spheres and tori keep the reference axis and turn the
// centre vector.  false when the vectors are degenerate or parallel.
bool orthonormalise(const Axes& axes, bool keep_axis) {
  // Axes that are orthonormal already are kept as they are, so that a
  // record read, written and read again keeps its bits.
  if (is_orthonormal_pair(axes.centre_vector, axes.ref_axis)) return true;
  // kept holds its direction and is only brought to unit length; turned is rebuilt perpendicular
  // to it. Both point at the arrays in axes, so the cross products below see the normalised
  // vector.
  double* kept = keep_axis ? axes.centre_vector : axes.ref_axis;
  double* turned = keep_axis ? axes.ref_axis : axes.centre_vector;
  double t[3];
  // After a false return the vectors may already have been changed, so callers throw them away:
  // create_analytic frees the record and analytic_axes_usable works on copies.
  if (normalise_vector(kept) != 0) return false;
  if (cross_product_tol(axes.centre_vector, axes.ref_axis, t, AXIS_TOLERANCE) != 0) return false;
  // The order of the factors keeps turned on its original side; swapped, it would come out
  // reversed. With axis (0, 0, 1) and reference (1, 0, 1), t is (0, 1, 0) and t x kept gives (1,
  // 0, 0).
  if (keep_axis) return cross_product_tol(t, kept, turned, AXIS_TOLERANCE) == 0;
  // With reference (1, 0, 0) and vector (1, 0, 1), t is again (0, 1, 0) and kept x t gives (0, 0,
  // 1), the vector without its part along the reference.
  return cross_product_tol(kept, t, turned, AXIS_TOLERANCE) == 0;
}

// The axis system of the type's full create mode: cylinders and cones keep
// their axis.
bool keeps_axis(int record_type) { return record_type == GCO_CYLINDER || record_type == GCO_CONE; }

// One create for the four types: T is the record, `first` and `second` its
// two numbers (a cylinder or sphere has no second), `defaults` the numbers
// of mode -1.
struct Analytic_kind {
  int record_type;
  // Compared with the mode after that is cut to 16 bits, so both mode numbers must fit in an
  // int16_t and differ from -1, which is tested first.
  int full_mode;
  int centre_mode;
  double default_first;
  double default_second;
  const char* create_name;
};

void set_axes(const Axes& axes, const double* point, const double* ref, const double* vector) {
  std::memcpy(axes.centre_point, point, 3 * sizeof(double));
  std::memcpy(axes.ref_axis, ref, 3 * sizeof(double));
  std::memcpy(axes.centre_vector, vector, 3 * sizeof(double));
}

template <class T>
T* create_analytic(const Analytic_kind& kind, int mode, double first, double second,
                   const double* point, const double* ref, const double* vector,
                   double T::*first_field, double T::*second_field) {
  auto* record = static_cast<T*>(gco_calloc(1, sizeof(T)));
  if (!record) {
    print_gco_error(GCO_NO_MEMORY, kind.create_name);
    return nullptr;
  }
  record->record_type = kind.record_type;
  const Axes axes = axes_of(record);
  // Only the low 16 bits of the mode count, so 65535 is taken as -1.
  const auto mode16 = static_cast<int16_t>(mode);
  if (mode16 == -1) {
    record->*first_field = kind.default_first;
    if (second_field) record->*second_field = kind.default_second;
    set_axes(axes, DEFAULT_CENTRE, DEFAULT_REF_AXIS, DEFAULT_VECTOR);
  } else if (mode16 == kind.full_mode) {
    if (!point || !ref || !vector) {
      gco_free(record);
      print_gco_error(GCO_NULL_POINTER, kind.create_name);
      return nullptr;
    }
    record->*first_field = first;
    if (second_field) record->*second_field = second;
    set_axes(axes, point, ref, vector);
    // Degenerate or parallel axes give null with no message from here; the copy functions print
    // their own.
    if (!orthonormalise(axes, keeps_axis(kind.record_type))) {
      gco_free(record);
      return nullptr;
    }
  } else if (mode16 == kind.centre_mode) {
    if (!point) {
      gco_free(record);
      print_gco_error(GCO_NULL_POINTER, kind.create_name);
      return nullptr;
    }
    record->*first_field = first;
    if (second_field) record->*second_field = second;
    set_axes(axes, point, DEFAULT_REF_AXIS, DEFAULT_VECTOR);
  } else {
    // An unknown mode still returns the record, with only its type set, and the caller must free
    // it.
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, kind.create_name);
  }
  return record;
}

constexpr Analytic_kind CYLINDER_KIND = {GCO_CYLINDER, CREATE_CYLINDER_FULL,
                                         CREATE_CYLINDER_CENTRE, 1.0, 0.0, "create_cylinder"};
constexpr Analytic_kind SPHERE_KIND = {GCO_SPHERE, CREATE_SPHERE_FULL, CREATE_SPHERE_CENTRE,
                                       1.0, 0.0, "create_sphere"};
// The default cone angle is a quarter of pi, 45 degrees in radians.
constexpr Analytic_kind CONE_KIND = {GCO_CONE, CREATE_CONE_FULL, CREATE_CONE_CENTRE, 1.0,
                                     std::numbers::pi / 4, "create_cone"};
constexpr Analytic_kind TORUS_KIND = {GCO_TORUS, CREATE_TORUS_FULL, CREATE_TORUS_CENTRE, 1.0,
                                      0.1, "create_torus"};

template <class T>
void free_analytic(T** record, const char* name) {
  // The axes lie inside the record, so one free releases everything. A null pointer is reported as
  // an error here, whereas free_csol passes over it silently.
  if (!record || !*record) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return;
  }
  gco_free_and_null(*record);
}

// The order is point, vector, reference, not that of the creates and set_axes; all three have the
// same type, so the compiler does not catch a swap.
void print_axis_lines(const double* point, const double* vector, const double* ref) {
  log_info("Centre line point  %f %f %f \n", point[0], point[1], point[2]);
  log_info("Centre line vector  %f %f %f \n", vector[0], vector[1], vector[2]);
  log_info("Reference axis      %f %f %f \n", ref[0], ref[1], ref[2]);
}
}  // namespace

// ------------------------------------------------------------- creates

bool analytic_axes_usable(int record_type, const double* ref_axis, const double* centre_vector) {
  // orthonormalise does not read the centre point, so zeros will do. The two directions are copied
  // because it writes to its input; both pointers must be valid for three doubles.
  double point[3] = {0, 0, 0}, ref[3], vector[3];
  std::memcpy(ref, ref_axis, sizeof ref);
  std::memcpy(vector, centre_vector, sizeof vector);
  return orthonormalise({point, ref, vector}, keeps_axis(record_type));
}

CYLINDER* create_cylinder(int mode, double radius, const double* centre_point,
                          const double* ref_axis, const double* centre_vector) {
  // The null member pointer tells create_analytic that there is no second number; the 0.0 is not
  // stored.
  return create_analytic<CYLINDER>(CYLINDER_KIND, mode, radius, 0.0, centre_point, ref_axis,
                                   centre_vector, &CYLINDER::radius, nullptr);
}

SPHERE* create_sphere(int mode, double radius, const double* centre_point,
                      const double* ref_axis, const double* centre_vector) {
  return create_analytic<SPHERE>(SPHERE_KIND, mode, radius, 0.0, centre_point, ref_axis,
                                 centre_vector, &SPHERE::radius, nullptr);
}

CONE* create_cone(int mode, double radius, double angle, const double* centre_point,
                  const double* ref_axis, const double* centre_vector) {
  return create_analytic<CONE>(CONE_KIND, mode, radius, angle, centre_point, ref_axis,
                               centre_vector, &CONE::radius, &CONE::angle);
}

TORUS* create_torus(int mode, double major_radius, double minor_radius,
                    const double* centre_point, const double* ref_axis,
                    const double* centre_vector) {
  return create_analytic<TORUS>(TORUS_KIND, mode, major_radius, minor_radius, centre_point,
                                ref_axis, centre_vector, &TORUS::major_radius,
                                &TORUS::minor_radius);
}

// --------------------------------------------------------------- copies

CYLINDER* copy_cylinder(CYLINDER** record) {
  // The copy goes through the full create, so axes that are already orthonormal are copied bit for
  // bit, while a source with parallel axes gives null. The caller owns the copy and the source is
  // not changed.
  const CYLINDER* s = record ? *record : nullptr;
  CYLINDER* copy = s ? create_cylinder(CREATE_CYLINDER_FULL, s->radius, s->centre_point,
                                       s->ref_axis, s->centre_vector)
                     : nullptr;
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_cylinder");
  return copy;
}

SPHERE* copy_sphere(SPHERE** record) {
  const SPHERE* s = record ? *record : nullptr;
  SPHERE* copy = s ? create_sphere(CREATE_SPHERE_FULL, s->radius, s->centre_point, s->ref_axis,
                                   s->centre_vector)
                   : nullptr;
  // Reached for a null source and for a failed create, so a lack of memory prints two messages:
  // one from the create and this one.
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_sphere");
  return copy;
}

CONE* copy_cone(CONE** record) {
  const CONE* s = record ? *record : nullptr;
  CONE* copy = s ? create_cone(CREATE_CONE_FULL, s->radius, s->angle, s->centre_point,
                               s->ref_axis, s->centre_vector)
                 : nullptr;
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_cone");
  return copy;
}

TORUS* copy_torus(TORUS** record) {
  const TORUS* s = record ? *record : nullptr;
  TORUS* copy = s ? create_torus(CREATE_TORUS_FULL, s->major_radius, s->minor_radius,
                                 s->centre_point, s->ref_axis, s->centre_vector)
                  : nullptr;
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_torus");
  return copy;
}

// ----------------------------------------------------------------- frees

void free_cylinder(CYLINDER** record) { free_analytic(record, "free_cylinder"); }
void free_sphere(SPHERE** record) { free_analytic(record, "free_sphere"); }
void free_cone(CONE** record) { free_analytic(record, "free_cone"); }
void free_torus(TORUS** record) { free_analytic(record, "free_torus"); }

// ----------------------------------------------------------------- dumps

void print_cylinder(const CYLINDER* record) {
  if (!record) return;
  log_info("----------- GCO CYLINDER OBJECT STRUCTURE -------\n");
  log_info("   radius %f\n", record->radius);
  print_axis_lines(record->centre_point, record->centre_vector, record->ref_axis);
  log_info("----- CYLINDER-------- END ---------------------------\n");
}

void print_sphere(const SPHERE* record) {
  if (!record) return;
  log_info("----------- GCO SPHERE   OBJECT STRUCTURE -------\n");
  log_info("   radius %f\n", record->radius);
  print_axis_lines(record->centre_point, record->centre_vector, record->ref_axis);
  log_info("----- SPHERE   ------- END ---------------------------\n");
}

void print_cone(const CONE* record) {
  if (!record) return;
  log_info("----------- GCO CONE OBJECT STRUCTURE -----------\n");
  // The angle is printed as stored, without a conversion to degrees, so the default appears as
  // 0.785398.
  log_info("   radius %f   cone angle %f\n", record->radius, record->angle);
  print_axis_lines(record->centre_point, record->centre_vector, record->ref_axis);
  log_info("----- CONE ----------- END ---------------------------\n");
}

void print_torus(const TORUS* record) {
  if (!record) return;
  log_info("----------- GCO TORUS    OBJECT STRUCTURE -------\n");
  log_info("   major radius %f   minor radius %f\n", record->major_radius,
           record->minor_radius);
  print_axis_lines(record->centre_point, record->centre_vector, record->ref_axis);
  log_info("----- TORUS    ------- END ---------------------------\n");
}

// ---------------------------------------------------------------- CSGSOL

CSGSOL* create_csol(int mode, int noper, const int (*oper)[3], const int* oper_status,
                    int nbreps, const int* brep_ids) {
  static const char name[] = "create_csol";
  auto* csol = static_cast<CSGSOL*>(gco_calloc(1, sizeof(CSGSOL)));
  if (!csol) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  csol->record_type = GCO_CSGSOL;
  const auto mode16 = static_cast<int16_t>(mode);
  if (mode16 == 0 || mode16 == -1) return csol;
  if (mode16 != CREATE_CSOL_FULL) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return csol;
  }
  // The arguments are checked before the arrays are allocated. A null array is accepted when its
  // count is 0, and a negative count is reported in preference to a null pointer.
  int code = 0;
  if (noper < 0 || nbreps < 0)
    code = GCO_BAD_CREATE_ARGUMENT;
  else if ((noper > 0 && (!oper || !oper_status)) || (nbreps > 0 && !brep_ids))
    code = GCO_NULL_POINTER;
  if (code == 0) {
    // Room for one operation more than the history holds.
    const std::size_t room = static_cast<std::size_t>(noper) + 1;
    // noper is widened before 1 is added, so the largest int does not overflow. For 3 operations 4
    // rows are made, and for none still 1, so a full history has non-null oper and oper_status.
    csol->oper = static_cast<int(*)[3]>(gco_calloc(room, sizeof(int[3])));
    csol->oper_status = static_cast<int*>(gco_calloc(room, sizeof(int)));
    if (nbreps > 0) csol->brep_ids = gco_copy_array(brep_ids, static_cast<std::size_t>(nbreps));
    if (!csol->oper || !csol->oper_status || (nbreps > 0 && !csol->brep_ids)) code = GCO_NO_MEMORY;
  }
  if (code != 0) {
    free_csol(&csol);
    print_gco_error(code, name);
    return nullptr;
  }
  // With noper 0 the source pointers may be null, which memcpy does not allow even for zero bytes.
  if (noper > 0) {
    std::memcpy(csol->oper, oper, sizeof(int[3]) * noper);
    std::memcpy(csol->oper_status, oper_status, sizeof(int) * noper);
  }
  csol->noper = noper;
  csol->nbreps = nbreps;
  return csol;
}

CSGSOL* copy_csol(CSGSOL** record) {
  const CSGSOL* source = record ? *record : nullptr;
  if (!source) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_csol");
    return nullptr;
  }
  if (source->noper == 0) return create_csol(0);
  CSGSOL* copy = create_csol(CREATE_CSOL_FULL, source->noper, source->oper, source->oper_status,
                             source->nbreps, source->brep_ids);
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_csol");
  return copy;
}

void free_csol(CSGSOL** record) {
  if (!record || !*record) return;
  // The arrays go first because they are reached through the record. create_csol also calls this
  // on a half-built record, where some of them may be null.
  gco_free_and_null((*record)->oper);
  gco_free_and_null((*record)->oper_status);
  gco_free_and_null((*record)->brep_ids);
  gco_free_and_null(*record);
}

// ------------------------------------------------------ history listing

namespace {
struct Operation_words {
  // The codes have gaps, so a row is found by this value and not by its place in the table.
  int code;
  const char* verb;
  const char* connector;
};

constexpr Operation_words OPERATION_WORDS[] = {
    {0, "Null", ""},
    {1, "Union", "with"},
    {2, "Intersect", "with"},
    {3, "Subtract", "from"},
    {4, "Split", "using"},
    {5, "Split", "using"},
    {6, "Assemble", "with"},
    {11, "Fillet", "using"},
    {12, "Draft", "using"},
    {13, "Chamfer", "using"},
    {14, "Shell", "using"},
    {18, "Sew", "into"},
    {19, "Sew", "into"},
    {20, "Until", ""},
    {28, "Thick", "using"},
    {30, "Transform", "using"},
    {100, "Add Hole Feature to", "using"},
    {101, "Add Slot Feature to", "using"},
    {102, "Add Groove Feature to", "using"},
    {103, "Add Pocket Feature to", "using"},
    {104, "Add Boss Feature to", "using"},
    {105, "Add Pad Feature to", "using"},
    {106, "Add User Defined Feature to", "using"},
    {107, "Instance", "using"},
};
constexpr Operation_words UNKNOWN_OPERATION = {-1, "Unknown", "and "};

const Operation_words& words_of(int code) {
  for (const Operation_words& w : OPERATION_WORDS)
    if (w.code == code) return w;
  return UNKNOWN_OPERATION;
}

// The word of a primitive type in an operand text; null for an unknown one.
const char* primitive_word(int prim_type) {
  // The index is the primitive type, so the order is part of the meaning: 1 is sphere, 16 is hole,
  // 31 is thick. Types 0 and 10 hold null and are treated like a type out of range.
  static const char* const words[] = {
      nullptr,         "sphere",   "parallelpiped", "cylinder",        "cone",
      "torus",         "vase",     "pipe solid",    "prism",           "pyramid",
      nullptr,         "close solid", "offset solid", "project solid", "volume",
      "fsol",          "hole",     "slot",          "groove",          "pocket",
      "boss",          "pad",      "user",          "fillet",          "draft",
      "chamfer",       "shell",    "sweep",         "instance",        "transform",
      "variable fillet", "thick"};
  return prim_type >= 0 && prim_type < static_cast<int>(std::size(words)) ? words[prim_type]
                                                                          : nullptr;
}

std::string id_text(int id, const char* word) {
  char text[96];
  std::snprintf(text, sizeof text, "gco id %d %s", id, word);
  return text;
}

// The text of one operand: a result, nothing, or the entity it names.
std::string operand_text(const GCO_block_struct* block, int operand) {
  if (operand < 0) {
    char text[64];
    // An operand of -2 reads as "result of operation 2", the number print_csol gives that row. The
    // widening lets the smallest int be negated without overflow.
    std::snprintf(text, sizeof text, "result of operation %lld", -static_cast<long long>(operand));
    return text;
  }
  if (operand == 0) return "";
  // A positive operand is a slot index. One outside the block, or a slot without header, gets type
  // -1 and ends as "unknown" in the default case.
  const HEntity_definition* slot =
      block->gco_data && operand < block->num_ents ? &block->gco_data[operand] : nullptr;
  const int type = slot && slot->header ? gco_dispatch_type(slot->header->entity_type) : -1;
  switch (type) {
    case GCO_PSURFACE:
      return id_text(operand, "surface");
    case GCO_PLANE:
      return id_text(operand, "plane");
    case GCO_FACE:
      return id_text(operand, "face");
    case GCO_OPENSOL: {
      const auto* brep = static_cast<const BREPSOL*>(slot->entity);
      const bool single = brep && brep->nshells > 0 && brep->nfaces && brep->nfaces[0] == 1;
      return id_text(operand, single ? "trimmed surface" : "linked surfaces");
    }
    case GCO_PRIMSOL: {
      const auto* psol = static_cast<const PRIMSOL*>(slot->entity);
      // A missing record becomes type 0, which has no word, so the "unknown" return below is taken
      // before psol->solid_id is read.
      const int prim_type = psol ? psol->prim_type : 0;
      const char* word = primitive_word(prim_type);
      if (!word) return id_text(operand, "unknown");
      // A volume or a facetted solid stands for the solid it names.
      return id_text(prim_type == 14 || prim_type == 15 ? psol->solid_id : operand, word);
    }
    case GCO_CYLINDER:
      return id_text(operand, "cylinder");
    case GCO_CONE:
      return id_text(operand, "cone");
    case GCO_SPHERE:
      return id_text(operand, "sphere");
    case GCO_TORUS:
      return id_text(operand, "torus");
    case GCO_DITTO:
      return id_text(operand, "macro");
    default:
      return id_text(operand, "unknown");
  }
}
}  // namespace

void print_csol(const GCO_block_struct* block, int id) {
  // A null block or an id out of range gives a null slot, so one test below covers all bad input
  // with a single message.
  const HEntity_definition* slot =
      block && block->gco_data && id >= 0 && id < block->num_ents ? &block->gco_data[id] : nullptr;
  if (!slot || !slot->header || gco_dispatch_type(slot->header->entity_type) != GCO_CSGSOL ||
      !slot->entity) {
    log_error("Error - entity is not a CSG solid\n");
    return;
  }
  const auto* csol = static_cast<const CSGSOL*>(slot->entity);
  const int noper = csol->oper ? csol->noper : 0;
  log_info("----------- CSG Solid history definition -----------\n");
  if (noper > 1) log_info("There are %d operations\n", noper);
  for (int i = 0; i < noper; ++i) {
    const int code = csol->oper[i][0];
    const Operation_words& words = words_of(code);
    std::string first = operand_text(block, csol->oper[i][1]);
    std::string second = operand_text(block, csol->oper[i][2]);
    // These rows read the other way round from how they are stored: the row {3, 12, 15} prints as
    // "Subtract", the text of 15, "from", the text of 12. Codes 4 and 5 are swapped the same way.
    if (code == 3 || code == 4 || code == 5) std::swap(first, second);
    // A history of one null operation is just a primitive, so it prints without a number, a verb
    // or the second operand.
    if (noper == 1 && code == 0) {
      log_info("Single primitive %s\n", first.c_str());
      continue;
    }
    char label[32];
    // Numbered from 1 to agree with negative operands, where -1 names the first row.
    std::snprintf(label, sizeof label, "Oper %-3d", i + 1);
    log_info("%8s %s %s %s %s\n", label, words.verb, first.c_str(), words.connector,
             second.c_str());
  }
  log_info("----------- CSG Solid history end ------------------\n \n");
  log_info("Number of corresponding BREP solids : %d : IDS : ", csol->nbreps);
  for (int k = 0; csol->brep_ids && k < csol->nbreps; ++k) log_info("%d ", csol->brep_ids[k]);
  log_info("\n");
}
