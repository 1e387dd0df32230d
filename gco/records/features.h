#pragma once
// The primitive solid record PRIMSOL with its primitive types, feature
// information, contour and fillet sub-records and feature primitives.
