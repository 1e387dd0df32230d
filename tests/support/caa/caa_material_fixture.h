#pragma once
// The material fixture of the CATIA V5 layer (kept in
// tests/data/caa/materials/), made in a fresh session the caller has open,
// into a folder:
//   catalog.CATMaterial  family "Metal": Steel; family "Other": Composite,
//                        Paint.  Steel: isotropic, with a display material
//                        without texture; Composite: orthotropic, with a
//                        chessboard texture, a custom reflection and two 3D
//                        texture colours; Paint: a display material only,
//                        an image texture and transparency 0.25.  The values
//                        are the tables below.
//   part.CATPart         the kept cube (caa_build_cube_part) with Steel
//                        applied to the part as a link to the catalogue and
//                        Composite to its body "PartBody" as a copy, each
//                        with the coefficients below.
// A kernel session is started afresh.  S_OK, or the first failure.
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"

HRESULT caa_build_material_fixture(const std::string& folder);

struct Caa_sam_value {
  const char* name;
  double value;
};
extern const std::vector<Caa_sam_value> caa_steel_values;      // isotropic
extern const std::vector<Caa_sam_value> caa_composite_values;  // orthotropic

// A display material's values (the parameters of its texture type and
// reflection mode count, the others are left as a new one has them).
struct Caa_display_values {
  double preview = 1;
  int adaptive = 0;
  double ambient_coeff = 0, ambient[3] = {255, 255, 255};
  double diffuse_coeff = 0, diffuse[3] = {255, 255, 255};
  double specular_coeff = 0, specular_exponent = 0, specular[3] = {255, 255, 255};
  double transparency_coeff = 0, transparency[3] = {255, 255, 255};
  double refraction = 1, reflectivity = 0;
  std::vector<double> texture_colours;  // red green blue each
  short texture = 0;
  int flip_u = 0, flip_v = 0;
  double orientation = 0, position_u = 0, position_v = 0;
  std::string image;
  int repeat_u = 0, repeat_v = 0;
  double scale_u = 1, scale_v = 1;
  double amplitude = 0;
  int complexity = 0;
  double perturbation = 0, vein_amplitude = 0, gain = 0;
  double joint_height = 0, joint_width = 0, offset = 0, tile_height = 0, tile_width = 0;
  int reflection_mode = 0;
  double reflection_height = 0, reflection_length = 0;
};
extern const Caa_display_values caa_steel_display, caa_composite_display, caa_paint_display;

// The coefficients of the applied materials (CATMathTransformation order).
extern const double caa_steel_link_coef[12];
extern const double caa_composite_copy_coef[12];
