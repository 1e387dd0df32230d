/*
 * Turns numeric type codes and packed flag bytes into display words for the inspector. Two
 * look-ups return a string, one from the constant row table and one from a switch, while the four
 * printers write fragments straight to the stream they are given. The functions share no changing
 * state and do not call each other, so they can be used in any order. Codes without a word are
 * handled in two ways: the look-ups return "Unknown" or an empty string, and the colour and style
 * printers write nothing.
 */
#include "catia4/inspect/type_names.h"

namespace {

// One name and the secondary types (at most five, -1 ends) that carry it;
// a row of no secondary type lists a primary type without names.
struct Name_row {
  // Several rows may share one primary, one for each name, so a primary alone does not identify a
  // row.
  int primary;
  // Slots after the -1 are zero-filled by the aggregate initialiser: {1, E} is stored as 1, -1, 0,
  // 0, 0. Those zeros are not codes, and a scan that ran past the -1 would take them for secondary
  // 0.
  int secondaries[5];
  const char* name;
};

// The end mark must stay negative, because 0 is a real secondary code in many rows.
constexpr int E = -1;

// The look-up takes the first row that matches, so if two rows listed the same pair the upper one
// would win. The row for 18 fills its five slots and has no end mark; the array bound ends its
// scan. The row for 93 begins with the end mark, which makes 93 a known primary with an empty name
// instead of "Unknown". Trailing blanks in some names are part of the returned text.
const Name_row kRows[] = {
    {0, {0, E}, "Set"},
    {0, {25, E}, "Set Link"},
    {0, {32, E}, "User Release"},
    {0, {33, E}, "Draft"},
    {0, {35, E}, "Master Work Space"},
    {0, {36, E}, "Detail Work Space"},
    {0, {37, E}, "SPACE + DRAW Detail Work Space"},
    {0, {38, E}, "Symbol"},
    {0, {128, E}, "Current Set"},
    {0, {158, E}, "Standards"},
    {0, {161, E}, "Current Draft"},
    {1, {0, E}, "Space Point"},
    {2, {0, E}, "Space Line"},
    {3, {0, E}, "Space Curve"},
    {3, {1, E}, "Space Bspline Curve"},
    {3, {3, E}, "Space Conic"},
    {4, {0, E}, "Space Plane Boundary invisible"},
    {4, {1, E}, "Space Plane Boundary visible"},
    {4, {23, 24, E}, "Space Plane supporting edge / face"},
    {5, {0, E}, "Space Surface"},
    {5, {1, E}, "Space Bspline Surface"},
    {6, {0, E}, "Space Face"},
    {7, {0, E}, "Space Volume"},
    {8, {0, E}, "Space 3D Axis"},
    {8, {131, E}, "Current 3D Axis"},
    {9, {0, E}, "Space Transformation"},
    {9, {129, E}, "Current Space Transformation"},
    {12, {0, E}, "Space Edge (CCV)"},
    {13, {0, E}, "Space Skin"},
    {14, {1, E}, "Monoparametric Constraint"},
    {14, {2, E}, "Biparametric Constraint"},
    {16, {0, E}, "Polyhedral Surface"},
    {17, {0, E}, "Space Polyhedral Solid"},
    {17, {1, E}, "Space Exact Solid"},
    {18, {0, 1, 2, 3, 4}, "Space Structure"},
    {20, {0, E}, "Space Circle"},
    {21, {0, E}, "Space Ellipse"},
    {22, {0, E}, "Space Parabola"},
    {23, {0, E}, "Space Hyperbola"},
    {24, {0, E}, "Space Composite Curve"},
    {24, {103, E}, "Electrial harness"},
    {25, {0, E}, "Space Net"},
    {28, {0, E}, "Space Ditto"},
    {29, {0, E}, "Space user geometric element"},
    {30, {0, E}, "View"},
    {30, {128, E}, "Current View"},
    {31, {0, 1, 2, 3, E}, "Light source"},
    {32, {0, E}, "Law"},
    {33, {0, E}, "Angle law"},
    {33, {1, E}, "Radius law"},
    {33, {2, E}, "Parameter law"},
    {33, {3, E}, "Area law"},
    {34, {0, E}, "Box"},
    {35, {0, E}, "Dynamic skin"},
    {36, {0, E}, "Relimiting Face"},
    {40, {0, E}, "Electrical Harness"},
    {40, {1, E}, "Nurbs Curve"},
    {46, {1, E}, "Nurbs Curve"},
    {47, {1, E}, "Nurbs Surface"},
    {48, {0, E}, "Nurbs Surface"},
    {60, {0, 2, E}, "Pipe connector"},
    {61, {0, E}, "Connector occurence"},
    {63, {0, 1, 2, 3, E}, "Pipe"},
    {64, {0, 2, E}, "Graphics primitive"},
    {65, {0, E}, "Temporary vector"},
    {65, {1, E}, "Temporary text"},
    {66, {0, 1, E}, "Temporary text"},
    {78, {0, E}, "NC Tool"},
    {79, {0, E}, "Section"},
    {80, {0, E}, "Draw Point"},
    {81, {0, E}, "Draw Line"},
    {82, {0, E}, "Draw Circle"},
    {83, {0, 1, E}, "Draw Axis"},
    {83, {129, E}, "Misc 2 Draw axis"},
    {84, {0, E}, "Misc 2 Draw transformation"},
    {84, {1, E}, "Draw transformation"},
    {85, {0, E}, "Draw point grid"},
    {86, {0, E}, "Draw Ellipse"},
    {87, {0, E}, "Draw Parabola"},
    {88, {0, E}, "Draw Hyperbola"},
    {89, {0, E}, "Draw Curve"},
    {90, {0, 1, E}, "Draw Ditto"},
    {91, {0, E}, "Draw V3 Dimension"},
    {92, {0, E}, "Draw Line Grid"},
    {93, {E}, ""},
    {94, {0, E}, "Draw Symbol"},
    {95, {0, E}, "Draw Symbol Instance"},
    {96, {0, E}, "Draw user entity"},
    {98, {1, E}, "Draw V4 Text "},
    {98, {2, E}, "Draw V4 Dimension "},
    {98, {3, E}, "Draw V4 Dimension System "},
    {99, {0, E}, "Draw V3 Text"},
    {100, {0, E}, "Draw Markup"},
    {100, {11, E}, "Draw Markup Closed Arrow"},
    {100, {12, E}, "Draw Markup Filled Arrow"},
    {100, {13, E}, "Draw Markup Closed Triangle"},
    {100, {14, E}, "Draw Markup Filled Triangle"},
    {100, {15, E}, "Draw Markup Open Arrow"},
    {100, {16, E}, "Draw Markup Clipped Arrow"},
    {100, {17, E}, "Draw Markup Closed Circle"},
    {100, {18, E}, "Draw Markup Clipped Circle"},
    {100, {19, E}, "Draw Markup Filled Circle"},
    {100, {20, E}, "Draw Markup Crossed Circle"},
    {100, {21, E}, "Draw Markup Cross"},
    {100, {22, E}, "Draw Markup Slash"},
    {101, {0, E}, "Draw Temporary Text"},
    {102, {0, 1, E}, "Draw Shape closed"},
    {102, {2, E}, "Draw Shape approx."},
    {102, {3, E}, "Draw Shape open"},
    {103, {0, E}, "Draw Line String"},
    {104, {0, E}, "Schematic connector "},
    {107, {0, E}, "Connector occurence"},
    {110, {0, E}, "Draw Line String"},
    {130, {0, E}, "Standard"},
    {131, {0, 128, E}, "Current Piping line"},
    {132, {0, E}, "Logical line"},
    {143, {0, E}, "Proj Model True"},
    {145, {0, E}, "Project Data"},
    {163, {0, E}, "Pipe"},
    {201, {0, E}, "Misc 3"},
    {201, {1, E}, "Screen"},
    {201, {2, E}, "Window"},
    {201, {129, E}, "Current Screen"},
    {201, {130, E}, "Current Window"},
    {202, {0, E}, "Misc 1"},
    {202, {1, E}, "Properties"},
    {202, {2, 3, 4, 65, E}, "Dim Standard"},
    {232, {0, E}, "Line Information"},
    {232, {5, E}, "CSG Surface"},
    {232, {6, E}, "CSG Face"},
    {232, {7, E}, "CSG Volume"},
    {232, {16, E}, "CSG Poly Sol"},
    {246, {0, E}, "Line Information"},
    {247, {0, E}, "Curve Information"},
    {248, {0, E}, "Curve Information"},
    {248, {3, E}, "Arc Information"},
    {249, {0, E}, "Curve Information"},
    {250, {0, E}, "Filter box 3D"},
    {251, {0, 128, E}, "Layer Filter"},
    {253, {0, E}, "Facetted surface"},
    {253, {50, E}, "SKD Geometric point"},
    {253, {51, E}, "SKD Geometric curve"},
    {253, {52, E}, "SKD Plane / Face"},
    {254, {0, E}, "Solide Face Extra"},
    {254, {1, E}, "Solide Extra"},
    {254, {2, E}, "Smart Solide Extra"},
    {255, {0, E}, "Isolate Primitive"},
    {255, {3, E}, "Cuboid Primitive"},
    {255, {4, E}, "Prism Primitive"},
    {255, {5, E}, "Sphere Primitive"},
    {255, {6, E}, "Pyramid Primitive"},
    {255, {7, E}, "Cylinder Primitive"},
    {255, {8, E}, "Pipe Primitive"},
    {255, {9, E}, "Cone Primitive"},
    {255, {10, E}, "Revolution Primitive"},
    {255, {11, E}, "Torus Primitive"},
    {255, {12, E}, "Offset Primitive"},
    {255, {14, E}, "Project Primitive"},
    {255, {16, E}, "Volume Primitive"},
    {255, {18, E}, "Close Primitive"},
    {255, {20, E}, "Macro Primitive"},
    {255, {24, E}, "Sweep Operation"},
    {255, {26, E}, "Fillet Operation"},
    {255, {28, E}, "Draft Operation"},
    {255, {30, E}, "Chamfer Operation"},
    {255, {32, E}, "Shell Operation"},
    {255, {36, E}, "Until Operation"},
    {255, {40, E}, "Thick Operation"},
    {255, {44, E}, "Transform Operation"},
    {255, {46, E}, "Imported Primitive"},
    {255, {48, E}, "Limit Trim"},
    {255, {97, E}, "Surface Split Operation"},
    {255, {99, E}, "Plane Split Operation"},
    {255, {100, E}, "Poly Surface Primitive"},
    {255, {102, E}, "Surface Primitive"},
    {255, {104, E}, "Face Primitive"},
    {255, {106, E}, "Skin Primitive"},
};

}  // namespace

// Scans the rows from the top and remembers whether the primary was met at all, since that decides
// between the two failure results. For example, 3 with 1 gives "Space Bspline Curve", 3 with 2
// gives the empty name, and 10 with 0 gives "Unknown".
std::string element_type_name(int primary, int secondary) {
  bool listed = false;
  for (const Name_row& row : kRows) {
    // The scan goes on after a row of the right primary that lacks the secondary, as a later row
    // of the same primary may hold it.
    if (row.primary != primary) continue;
    listed = true;
    for (int s : row.secondaries) {
      // Stopping here keeps the zero filler out of the comparison. Without it, primary 14 with
      // secondary 0 would match the row {1, E} and return "Monoparametric Constraint" instead of
      // the empty name. It also means that a negative secondary finds no name.
      if (s < 0) break;
      if (s == secondary) return row.name;
    }
  }
  return listed ? "" : "Unknown";
}

// These codes are a numbering of their own and must not be mixed with the primaries of the row
// table: 30 is "Ditto" here but "View" there, and 128 is "Set" here but a secondary code there.
std::string model_record_type_name(int type) {
  switch (type) {
    case 30: return "Ditto";
    case 32: return "User Release";
    case 35: return "MWSP";
    case 128: return "Set";
    case 139: return "Axis";
    case 158: return "View";
    case 161: return "Draft";
    case 201: return "Misc 3";
    case 202: return "Misc 1";
    case 210: return "Misc 2";
    default: return "Unknown";
  }
}

void print_colour_name(std::FILE* stream, int byte) {
  static const char* const names[] = {"White", "Red", "Green", "Blue", "Yellow", "Undefined"};
  // The whole value is the index, unlike the two style printers, which use just the upper half of
  // the byte. Both bounds are tested because nothing masks the value first; 6 and above, or a
  // negative value, print nothing.
  if (byte >= 0 && byte < 6) std::fputs(names[byte], stream);
}

void print_line_style(std::FILE* stream, int byte) {
  static const char* const names[] = {"Solid ", "Dotted ", "Dashed ", "Dot Dashed ", "Phantom ", "Break "};
  // The style sits in the upper four bits and the lower four are ignored: 0x35 gives 3, "Dot
  // Dashed ". The mask keeps the result within 0 to 15, so one upper bound is enough, and values
  // from 0x60 to 0xFF print nothing.
  const int high = (byte >> 4) & 0xF;
  if (high < 6) std::fputs(names[high], stream);
}

void print_point_style(std::FILE* stream, int byte) {
  static const char* const names[] = {". Dot ", "+ Plus ", "x Cross ", "* Star "};
  // Same upper four bits as for lines, with four styles: 0x2F gives 2, "x Cross ", and 0x40 to
  // 0xFF print nothing.
  const int high = (byte >> 4) & 0xF;
  if (high < 4) std::fputs(names[high], stream);
}

// Show and pick each depend on a pair of bits that must both be set: 64 with 4 for show, 32 with 2
// for pick. So 0x66 prints "Show Pick ", 0x40 prints "No Show No Pick ", and 0xE4 prints "Colour
// set Show No Pick ". Each word ends in a blank so that the fragments join into one line.
void print_show_pick(std::FILE* stream, int byte) {
  if (byte & 128) std::fputs("Colour set ", stream);
  if (!((byte & 64) && (byte & 4))) std::fputs("No ", stream);
  std::fputs("Show ", stream);
  if ((byte & 32) && (byte & 2)) std::fputs("Pick ", stream);
  else std::fputs("No Pick ", stream);
}
