#pragma once
// Swept features made again at UF_MODL_update: extrusions, revolutions and
// sweeps along a guide, from their profiles' and guides' curves as they
// are then and their expressions (nx_profile_regenerate.cpp, nx_sweeps.cpp,
// nx_feature_bodies.cpp), and the update's solve of the sketches before
// them.  Shared by nx_feature_regenerate.cpp, nx_feature_bodies.cpp and
// nx_features.cpp; not for callers.

#include <utility>
#include <vector>

#include "platform/store/store.h"

struct Nx_part;

// The values of the feature's expressions now, in their order: 0, or
// UF_ERR_EXPRESSION for one that is gone, or the status of evaluating one.
int nx_expression_values_now(const Nx_part& part, const Store_object& feature, std::vector<double>& values);

// Whether the feature is of a swept kind made so ("EXTRUDED", "EXTRUDE",
// "REVOLVED", "SWEEP_GUIDE", "SWEEP"), and whether it is made again so:
// its data is of its kind's form with the expressions its kind keeps (an
// extrusion's two limits and its taper, a revolution's two angles, a
// sweep along one line its two limits, a sweep along a chain none).
bool nx_profile_feature(const Nx_part& part, int feature);
bool nx_profile_made_again(const Nx_part& part, int feature);
// The feature's data as its curves and expressions give it now: the
// profile from its objects (a sketch's curves as the solve left them), an
// extrusion's limits and taper (a taper of 0 leaves the data untapered,
// another value marks it tapered and ends it), a revolution's angles, a
// sweep's guide; 0, or the status of a curve or expression that does not
// give it (the feature is then not made again).
int nx_profile_data_now(const Nx_part& part, int feature, std::vector<double>& data);
// Whether one of the feature's curves (or a curve of its sketch) was moved
// by the update's solve of the sketches (of a swept feature or a tube).
bool nx_profile_curves_moved(const Nx_part& part, int feature);
// After the feature was made again: the end limit of a sweep along a line
// given the guide's length as its expression's right side.
void nx_profile_follow(Nx_part& part, int feature);

// The update's solve of the part's sketches before its features are made
// again: every sketch solved, the geometry it moved recorded in the part's
// feature state (`moved`), and the sketches and their geometry as they
// were kept, so that a refused update puts them back.
struct Nx_sketches_before {
  std::vector<std::pair<int, Store_object>> objects;  // store tag, object
};
void nx_sketches_solve_first(Nx_part& part, Nx_sketches_before& before);
void nx_sketches_put_back(Nx_part& part, const Nx_sketches_before& before);

// Sweeps along a guide (nx_sweeps.cpp): whether the feature is one made
// again from its curves (along one line: its section's objects then the
// guide among its inputs; along a chain: the path's curves then the
// section's), its data from the curves as they are now (0 or the status),
// and its body made from them (0 with the kernel body, or the status).
bool nx_sweep_made_again(const Nx_part& part, int feature);
int nx_sweep_data_now(const Nx_part& part, int feature, std::vector<double>& data);
int nx_sweep_body(const Nx_part& part, int feature, int* kernel);

// nx_feature_bodies.cpp: the profile of a sweep's objects (store tags of
// curves and sketches; a curve of a sketch among them is the sketch's) as
// the sweep's data begins (0, or the status the sweep gives for them), and
// an extrusion's body from its data (part units; m metres per unit).
int nx_sweep_profile(const Nx_part& part, const std::vector<int>& objects, std::vector<double>& geometry);
int nx_extrusion_body(const std::vector<double>& data, double m, int* kernel);
