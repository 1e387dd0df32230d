// GCO curves and points made in the kernel.
#include "tests/psbody/psbody_fixture.h"
