#pragma once
// Face curves, instance checks and NURBS conversions of the preparation:
// the face curve lists of every face with a check of the dittos for mixed
// units, scale and mirroring; edge conics and polylines as PCURVEs
// ("convert_curves"); procedural and analytic face surfaces as PSURFACEs
// (CATIA V5 data always, every source with "convert_surfaces"; cylinders
// whose axis has an x component of exactly 0 in every run).

#include "pdf3d/prep/gco_model.h"

// Face curve lists of every face; the first scaled, mirrored or
// mixed-unit ditto switches model.instance_removal to 1.
void create2dCurvesAndCheckMultUnits(GcoModel& model);
// 1 when the ditto's matrix has a negative determinant.
int is_mirrored_ditto(const GcoModel& model, int id);
void convert_curves_to_pcurves(GcoModel& model);
void convert_cylinder_faces_to_nurbs(GcoModel& model);
void ConvertSurfaces(GcoModel& model);
// The PSURFACE's knots mapped to 0..1 in u and v: 1 (a slot of another
// type is left alone).
int rescale_psurface_knots(GcoModel& model, int surface);
// Knots within 1e-7 of the span of an end knot, among the degree knots
// next to it, become that end knot, in u and v: 1, or -1 for a slot that
// is no PSURFACE.
int snap_psurface_end_knots(GcoModel& model, int surface);
