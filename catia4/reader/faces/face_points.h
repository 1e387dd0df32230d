#pragma once
// Point services of the CATIA V4 face reader: the parameter at which a face
// edge passes nearest a model point, and the point description of a point
// element.
#include "gco/model/gco_block.h"

struct PCURVE;

// The parameter on the (u, v) edge curve whose image on the surface lies
// nearest the model point: 0, or -1 after an evaluation error.
int face_edge_point_parameter(GCO_block_struct& block, int surface, PCURVE* curve, const double point[3],
                              double& parameter);
// The point of a point element from its description block: the status of
// the size query, or -1 (the block cannot be read in this system).
int read_point_description(int model, int point_element, double point[3]);
// The block reader of a point description: always status -1.
void get_point_description_block(int model, int point_element, double* block, int size, int& status);
