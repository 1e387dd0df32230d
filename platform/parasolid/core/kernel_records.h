#pragma once
// The kernel's entity records in the store (their text form is described at
// the top of kernel_records.cpp): types, the schema, the checks every
// record passes when made, moved or loaded, parameter ranges, and the
// layer's numeric choices.  Used inside the layer only.

#include <array>
#include <vector>

#include "platform/store/store.h"

enum Kernel_type : int {
  KT_POINT,
  KT_LINE,
  KT_CIRCLE,
  KT_ELLIPSE,
  KT_BCURVE,
  KT_SPCURVE,
  KT_TRIMMED,
  KT_PLANE,
  KT_CYLINDER,
  KT_CONE,
  KT_SPHERE,
  KT_TORUS,
  KT_BSURFACE,
  KT_SWEPT,
  KT_SPUN,
  KT_TRANSFORM,
  KT_INT_LIST,
  KT_REAL_LIST,
  KT_TAG_LIST,
  KT_DEFINITION,
  KT_ATTRIBUTE,
  KT_BODY,
  KT_SHELL,
  KT_FACE,
  KT_LOOP,
  KT_FIN,
  KT_EDGE,
  KT_VERTEX,
  KT_ASSEMBLY,
  KT_INSTANCE,
  KT_TYPE_COUNT
};

constexpr double KERNEL_RESOLUTION = 1e-8;       // metres
constexpr double KERNEL_BOX_HALF_SIZE = 500.0;   // metres
constexpr double KERNEL_ANGULAR_RESOLUTION = 1e-11;
constexpr double KERNEL_UNIT_TOLERANCE = 1e-9;   // unit and square directions in records
constexpr double KERNEL_ON_GEOMETRY = 1e-6;      // metres: a point on a curve
constexpr double KERNEL_TWO_PI = 6.283185307179586;
// metres: the tolerance of an edge or vertex without its own, the kernel's
// linear resolution
constexpr double KERNEL_EXACT_TOLERANCE = KERNEL_RESOLUTION;
constexpr int KERNEL_MAX_ORDER = 26;
constexpr int KERNEL_NAME_MAX = 255;
constexpr int KERNEL_MARK_INTERFACE = 1;
constexpr int KERNEL_MARK_PK = 2;
constexpr int KERNEL_MARK_INTERNAL = 3;  // a routine's own undo of a change it refuses
constexpr const char* KERNEL_SETTING_PARAMETERS = "interface_parameters";

// The schema of the kernel's store.
const Store_schema& kernel_schema();

// The class (KERNEL_CLASS_...) of a type, and the curve or surface kind of
// a curve or surface type (0 for others).
int kernel_type_class(int type);
int kernel_type_kind(int type);

// The checks of one record in its store: 0, or the failure code.
int kernel_validate(const Store& store, int tag, const Store_object& object);

// The tolerance on a parameter of the range [a, b].
double kernel_parameter_tolerance(double a, double b);

// The reference direction square to a unit axis.
std::array<double, 3> kernel_reference_direction(const double axis[3]);

// A curve's parameter range and whether it is periodic (a whole circle or
// ellipse): 0, or a failure code for a tag that is no curve.
int kernel_curve_range(const Store& store, int tag, double range[2], bool* periodic);

// A surface's parameter ranges and, per direction, whether it is periodic
// and whether its range bounds it (B-surfaces, the generator direction,
// swept lengths, open spins, sphere latitudes).
struct Kernel_surface_ranges {
  double u[2] = {0, 0};
  double v[2] = {0, 0};
  bool u_periodic = false, v_periodic = false;
  bool u_bounded = false, v_bounded = false;
};
int kernel_surface_ranges(const Store& store, int tag, Kernel_surface_ranges* ranges);

// Whether a curve is an SP curve or a piece of one.
bool kernel_curve_on_surface(const Store& store, int tag);

// The record's basis for a trimmed curve, else the tag itself.
int kernel_basis_curve(const Store& store, int tag);

// The properties of the topology records (kernel_records.cpp).
enum Kernel_body_property { KB_KIND, KB_SHELLS };
enum Kernel_face_property { KF_SENSE, KF_SURFACE, KF_LOOPS };
enum Kernel_loop_property { KL_FINS, KL_VERTEX };
enum Kernel_fin_property { KN_SENSE, KN_EDGE, KN_CURVE, KN_CURVE_SENSE };
enum Kernel_edge_property { KE_SENSE, KE_CURVE, KE_VERTICES, KE_TOLERANCE };
enum Kernel_vertex_property { KV_POINT, KV_TOLERANCE };
enum Kernel_instance_property { KI_TYPE, KI_LINKS };

// Builders of values and records for the layer's routines.
Store_property kernel_ints(std::vector<int> values);
Store_property kernel_links(std::vector<int> tags);
Store_property kernel_reals(std::vector<double> values);
Store_object kernel_record(int type, std::vector<Store_property> properties);
// A fin of an edge (sense 1 along it, -1 against) with its curve (0: none)
// and the curve's sense (1: it runs the fin's way).
Store_object kernel_fin(int sense, int edge, int curve = 0, int curve_sense = 1);

// The tolerance an edge or vertex record is checked with.
double kernel_tolerance_of(const Store_object& object);

// The multiplicity checks of a full knot vector of n + order values: 0 or
// KERNEL_BAD_KNOTS.
int kernel_check_knots(int order, int n_poles, const double* knots);
