#pragma once
// How faithful a written B-rep body is: its mass properties measured in
// CATIA V5 against those the source system stored on the GCO solid (its
// MPROPS attribute), and its faces against the check points stored on the
// GCO faces (their FACET_POINT attributes).  The outcome goes to the
// progress file and to the solid's entry of the table of written solids:
// flags 2 (stored values found), 4, 8, 16 (volume, area, centre of
// gravity within "vol_tol" per cent, "area_tol" per cent, "cog_tol" mm),
// 32 (surfaces checked), 64 (every checked face passed) and, as the
// entry's third value, the number of faces that passed.

#include <cstdio>

#include "gco/model/gco_block.h"

class catia5_write_args;
class wr_entity_flags;
class CATBody;
class CATFace;
class CATGeoFactory;
class CATSurface;
class CATIDescendants;
class CATIGSMFactory;
class CATIMechanicalRootFactory;
class CATIPrtPart;

// The writer that asks: the closed-solid writer also reads the measure's
// relative errors and prints them; the single-skin writer prints its own
// lines; the solid history prints the single-skin lines whatever
// "print_info" says.
enum class Validation_writer { closed_solid, single_skin, solid_history };

// What CATIA V5 measured, in millimetres: volume, wetted area, centre of
// gravity, and (closed-solid writer) the relative errors of each with
// whether they are available and the maximal dimension that comes with
// the centre of gravity's errors.
struct Measured_mprops {
  double volume = 0;
  double area = 0;
  double cog[3] = {0, 0, 0};
  bool volume_error_available = false;
  double volume_error = 0;
  bool area_error_available = false;
  double area_error = 0;
  bool cog_error_available = false;
  double cog_error[3] = {0, 0, 0};
  double max_dimension[3] = {0, 0, 0};
};

// With "mprops" on, measures the body and compares
// (compare_mass_properties).  0 (also with "mprops" off: nothing done);
// -1 when the body cannot be measured (nothing set or printed).
int validate_mass_properties(std::FILE* progress, const catia5_write_args& options, CATBody* body,
                             GCO_block_struct* block, int solid, wr_entity_flags& flags, int entry,
                             Validation_writer writer);

// The comparison of measured values with the solid's stored ones (model
// units, scaled to millimetres by the write's unit scale): the deviation
// of volume and area in per cent of the measured value (absolute when that
// is 0), of each coordinate and of the centre of gravity absolute; the
// lines under "print_info"; the flags of entry `entry`.  Without stored
// values the measured ones are printed and flags 2 to 16 stay clear.
// `deviations`, when given, receives the volume and area deviation and the
// centre's distance of a comparison; 1 when one was made, else 0.
int compare_mass_properties(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block,
                            int solid, const Measured_mprops& measured, wr_entity_flags& flags, int entry,
                            Validation_writer writer, double* deviations = nullptr);

// Checks one written face against the check points of GCO face `face_id`
// (its FACET_POINT rows, model units, measured in millimetres): a point
// passes within the surface-check tolerance ("surf_check_tol" when above 0,
// else VXL_SURF_CHCK_TOL, else 1e-4 mm) of the face and with a nearest
// point found.  A failed point is reported once per face (a repeat at the
// same place is passed over): "Error: Face <id>.<n>,<d> : " (or the face's
// tag for "Face <id>") with the check point and its nearest point on the
// face, and its distance to the GCO face's own surface ("Min Dist ...") on
// the info channel.  With VXL_CREATE_FACET_PTS or plot mode 2 every point,
// with VXL_CREATE_ERR_PTS or plot mode 1 every failed point, is made a
// point under `points` (none when it is null), green when it passed, red
// when it failed, named "Face <id>.<n>,<d>" (the tag for "Face <id>").  1
// when every point passed or the face has none ("Info: Successfully
// Checked ..."), else 0 ("Warn: Checked %d points %d failed\n", the failed
// ones counted once).
int verify_face_check_points(std::FILE* progress, const catia5_write_args& options, CATGeoFactory* factory,
                             CATBody* body, CATFace* face, CATSurface* surface, HEntity_definition* slots,
                             int face_id, CATIDescendants* points, CATIGSMFactory* gsm);

// What the surface check makes its points container with.
struct Surface_check_targets {
  CATGeoFactory* factory = nullptr;
  CATIPrtPart* part = nullptr;
  CATIMechanicalRootFactory* roots = nullptr;
  CATIGSMFactory* gsm = nullptr;
};

// With "surf_check" on (else nothing is done, no flag set), checks every
// face of every shell of the solid whose written face (found in the body
// by the persistent tag of the face slot's tg_id) has a surface; with
// VXL_CREATE_FACET_PTS or VXL_CREATE_ERR_PTS the points go into a new
// geometrical set (or body, "mech_body") under the part's main body, named
// after the solid's data tag or "BRep <id>", then "Surface Points".  Flags
// 32 and 64, the passed count as the third value; "Warn: Solid id %d %s
// fails surface checks\n" when a face failed.
void check_solid_surfaces(std::FILE* progress, const catia5_write_args& options, CATBody* body,
                          GCO_block_struct* block, int solid, const Surface_check_targets& targets,
                          wr_entity_flags& flags, int entry);
