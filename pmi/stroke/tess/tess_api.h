#pragma once
// What libpmi_tess.so exports: the stroking classes, their polyline buffers
// and the stroke-font calls of the stroke engine.  Everything else in the
// library stays hidden.

#define PMI_TESS_API __attribute__((visibility("default")))
