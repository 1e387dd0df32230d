#pragma once
// The PMI objects sample of the NX readers' tests, kept as
// tests/data/nxopen/pmi/objects.prt: a cylinder whose side carries a
// feature control frame ("FCF_SIDE", its frame "FRAME_SIDE") against datum A (its top end, with
// the datum's own instance "SHOW_A" drawn with its symbol "A_TEXT"), shown
// by "SHOW_FCF" in the views TOP and FRONT with four frame lines and the
// frame's GD&T symbol "FCF_TEXT"; datum B (its
// bottom end) with a rectangular and a circular target area, each hatched
// and shown by its instance ("SHOW_RECT", "SHOW_DIA"); smart PMI objects
// of a general note ("PMI_NOTE", on the side and a point, with a leader to
// each: arrows at (5, 0, 10) and (0, 5, 10)), a balloon
// ("PMI_BALLOON"), a surface finish ("PMI_FINISH"), a locator designator
// ("PMI_LOCATOR"), integer, number (12.5 and 12.123456), string and URL
// attributes ("PMI_INTEGER", "PMI_NUMBER", "PMI_STRING", "PMI_URL") and a
// definition without block or attributes ("PMI_BARE"); a label made PMI
// ("PMI_LABEL"); regions of the three kinds, each with a hole loop: a
// rectangular one on the top end around a circle ("REGION_TOP", origin
// point at the top's centre, one hatch line), a cylindrical band of the
// side between two circles around a small circle ("REGION_SIDE", one hatch
// line) and an arbitrary triangle on the bottom end around a smaller one
// ("REGION_BOTTOM", no origin point, facing down).  Beside it,
// objects_assembly.prt holds the part as its component "OBJECTS" and shows
// the frame's instance as inherited PMI ("INHERITED_FCF" in TOP).
#include <string>

// Builds objects.prt and objects_assembly.prt in the folder (which must
// exist) and saves them: 0, or the first failing status.  The parts are
// closed afterwards.
int nx_make_pmi_objects_sample(const std::string& folder);

// The two target areas' hatches the sample gives (distance, angle).
constexpr double nx_pmi_rect_hatch[2] = {2.5, 45.0};
constexpr double nx_pmi_dia_hatch[2] = {1.25, 135.0};
