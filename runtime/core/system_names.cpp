// The table of one-character CAD system codes and their names.
#include "runtime/core/system_names.h"

namespace {
struct System_code {
  char code;
  const char* name;
};

constexpr System_code system_codes[] = {
    {'0', "Cadds"},       {'1', "Catia"},      {'2', "IGES"},        {'3', "SC03"},
    {'4', "VDA"},         {'5', "UG"},         {'6', "Parasolid"},   {'7', "Viewer"},
    {'8', "Acis"},        {'9', "STEP_AP203"}, {'A', "3DPDF"},       {'B', "STEP_AP242"},
    {'C', "CGM"},         {'D', "DGN"},        {'E', "3DXML"},       {'G', "Catia5ig"},
    {'I', "ISODRAW"},     {'P', "PLM"},        {'S', "SWC"},         {'T', "TPM"},
    {'V', "3DVia"},       {'X', "XML"},        {'Y', "Catia6"},      {'a', "GCO"},
    {'b', "Catia5i"},     {'c', "IDEAS"},      {'d', "PVS"},         {'e', "VAVU"},
    {'f', "SolidWorks"},  {'g', "NGRAIN"},     {'h', "STEP_AP214"},  {'i', "DirectModel"},
    {'j', "ProductView"}, {'k', "DXN"},        {'l', "XCAD"},        {'m', "ProE"},
    {'n', "Granite"},     {'o', "Healer"},     {'p', "EDGE"},        {'q', "STL"},
    {'r', "ICAD"},        {'s', "CV3D"},       {'t', "STEP_AP209"},  {'u', "XGL"},
    {'v', "SURFDB"},      {'w', "Inventor"},   {'x', "Xml"},         {'y', "Catia5"},
    {'z', "STEP_AP210"},
};
}  // namespace

const char* cad_system_name(char code) {
  for (const System_code& entry : system_codes)
    if (entry.code == code) return entry.name;
  return "Undefined";
}

void append_system_name(char code, std::string& text) { text += cad_system_name(code); }
