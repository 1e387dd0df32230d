#pragma once
// The report lines of the materials applied in a document of the CATIA V5
// layer (caa_doc_report.h), one per support that has one: the part and its
// bodies, then the root product and every product under it:
//   material <support> <label> <family> <analysis type> link <ok|copy|broken>
// The support is a feature's name, a reference's part number or an
// instance's name; "-" stands for no family (a copy, a broken link) and no
// analysis material (or a broken link).
#include <string>

class CATDocument;

void caa_material_report(CATDocument& document, std::string& out);
