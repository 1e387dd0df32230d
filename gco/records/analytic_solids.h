#pragma once
// Analytic surfaces of revolution given by a few numbers and an axis system
// (CYLINDER 31, CONE 32, SPHERE 33, TORUS 34) and the CSG solid history
// (CSGSOL 30).  The surfaces serve as face surfaces and as CSG operands.

#include "gco/model/gco_block.h"

struct gco_stream;

// CYLINDER and SPHERE share this layout.
struct CYLINDER {
  int record_type;  // 31 cylinder, 33 sphere
  double radius;
  double centre_point[3];   // centre line point
  double ref_axis[3];       // direction of angular parameter 0
  double centre_vector[3];  // direction of the axis
};
using SPHERE = CYLINDER;

struct CONE {
  int record_type;  // 32
  double radius;
  double angle;  // cone angle, radians
  double centre_point[3];
  double ref_axis[3];
  double centre_vector[3];
};

// The cone's layout with the torus's names.
struct TORUS {
  int record_type;  // 34
  double major_radius;
  double minor_radius;
  double centre_point[3];
  double ref_axis[3];
  double centre_vector[3];
};

// An operand is a gco id when positive, the result of operation n (from 1)
// when it is -n, and absent when 0.
struct CSGSOL {
  int record_type;   // 30
  int noper;
  int (*oper)[3];    // owned, noper triples (code, operand 1, operand 2), room for one more
  int* oper_status;  // owned, one int per operation, room for one more
  int nbreps;
  int* brep_ids;     // owned; null when nbreps is 0
};

// Full and centre create modes (the mode is compared as a 16-bit value).
constexpr int CREATE_CYLINDER_FULL = 3000;
constexpr int CREATE_CYLINDER_CENTRE = 3002;
constexpr int CREATE_CONE_FULL = 3100;
constexpr int CREATE_CONE_CENTRE = 3102;
constexpr int CREATE_SPHERE_FULL = 3200;
constexpr int CREATE_SPHERE_CENTRE = 3202;
constexpr int CREATE_TORUS_FULL = 3300;
constexpr int CREATE_TORUS_CENTRE = 3302;
constexpr int CREATE_CSOL_FULL = 2800;

// The record version of a CSGSOL body; older bodies have no B-rep list.
constexpr int CSOL_BODY_VERSION = 4;

// Mode -1 gives the defaults (radius 1, cone angle pi/4, torus radii 1 and
// 0.1, centre (0, 0, 0), vector (0, 0, 1), reference axis (1, 0, 0)); the
// full mode takes every value and makes the axis system orthonormal, giving
// null without a message when it is degenerate; the centre mode takes the
// numbers and the centre point.  Any other mode, 0 included, reports error 2
// and returns the record with only record_type set.
CYLINDER* create_cylinder(int mode, double radius = 1.0, const double* centre_point = nullptr,
                          const double* ref_axis = nullptr, const double* centre_vector = nullptr);
SPHERE* create_sphere(int mode, double radius = 1.0, const double* centre_point = nullptr,
                      const double* ref_axis = nullptr, const double* centre_vector = nullptr);
CONE* create_cone(int mode, double radius = 1.0, double angle = 0.0,
                  const double* centre_point = nullptr, const double* ref_axis = nullptr,
                  const double* centre_vector = nullptr);
TORUS* create_torus(int mode, double major_radius = 1.0, double minor_radius = 0.1,
                    const double* centre_point = nullptr, const double* ref_axis = nullptr,
                    const double* centre_vector = nullptr);

// True when the axes can be made orthonormal as the full create mode (and
// so the .gco reader) needs: the vectors are long enough and not parallel.
bool analytic_axes_usable(int record_type, const double* ref_axis, const double* centre_vector);

// Copies through the full mode; error 1 and null when the record is missing
// or the create fails.
CYLINDER* copy_cylinder(CYLINDER** record);
SPHERE* copy_sphere(SPHERE** record);
CONE* copy_cone(CONE** record);
TORUS* copy_torus(TORUS** record);

// Release the record and null the pointer; a null record reports error 1.
void free_cylinder(CYLINDER** record);
void free_sphere(SPHERE** record);
void free_cone(CONE** record);
void free_torus(TORUS** record);

void print_cylinder(const CYLINDER* record);
void print_sphere(const SPHERE* record);
void print_cone(const CONE* record);
void print_torus(const TORUS* record);

// Copies noper operations and statuses and, when nbreps is positive, the
// B-rep ids.  Modes 0 and -1 give an empty record.
CSGSOL* create_csol(int mode, int noper = 0, const int (*oper)[3] = nullptr,
                    const int* oper_status = nullptr, int nbreps = 0,
                    const int* brep_ids = nullptr);
CSGSOL* copy_csol(CSGSOL** record);
// Lists the history of the CSGSOL entity `id` on the info channel, each
// operand named by what it is; "Error - entity is not a CSG solid\n" on the
// error channel for another entity.
void print_csol(const GCO_block_struct* block, int id);
void free_csol(CSGSOL** record);

// .gco body writers: put_cylinder_sphere serves CYLINDER and SPHERE,
// put_cone_torus CONE and TORUS.
int put_cylinder_sphere(gco_stream* stream, const CYLINDER* record, int* status);
int put_cone_torus(gco_stream* stream, const CONE* record, int* status);
int put_cone_torus(gco_stream* stream, const TORUS* record, int* status);
int put_csol(gco_stream* stream, const CSGSOL* record, int* status);

int get_cylinder(gco_stream* stream, void** record);
int get_cone(gco_stream* stream, void** record);
int get_sphere(gco_stream* stream, void** record);
int get_torus(gco_stream* stream, void** record);
int get_csol(gco_stream* stream, void** record);
