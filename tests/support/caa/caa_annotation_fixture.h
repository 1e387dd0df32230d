#pragma once
// The annotated part of the CATIA V5 layer's tests, kept as
// tests/data/caa/annotations.CATPart: a new part with two annotation sets,
//   Annotation Set.1   "Text.1"      CATTPSText, a non-semantic text
//                      "Flatness.1"  CATTPSFlatness, a form tolerance
//   Annotation Set.2   "Datum.1"     CATTPSDatumSimple, a simple datum
//                      "Text.2"      CATTPSText, hidden, showing nothing
// each of the first three showing the tree caa_annotation_tree gives for
// its name.
#include <string>

#include "platform/caa/visualisation/caa_rep.h"

// Builds the part in the open session and saves it to the file: S_OK, or
// the first failure.
HRESULT caa_build_annotation_part(const std::string& file);

// The tree the fixture hangs on the annotation of that name (a new tree,
// the caller's, ended with Destroy), or null for another name:
//   Text.1      a bag placed at (10, 20, 30) holding a 2D-to-3D
//               representation with a placed 2D bag of the note's frame
//               (a line), its leader's arrow and its geometric text;
//   Flatness.1  a bag without a matrix holding a 2D-to-3D representation
//               turned into the x-z plane with a 2D bag of the frame's
//               rectangle, the flatness symbol, a tolerance text and an arc;
//   Datum.1     a bag holding a 2D-to-3D representation with the
//               datum's filled triangle (a polygon), an ellipse arc and the
//               letter as a geometric text, straight under it.
CAT3DBagRep* caa_annotation_tree(const std::string& name);

// The stroked annotations of the reader's tests, kept as
// tests/data/caa/stroked.CATPart: a new part with one annotation set,
//   "Linear.1"    CATTPSLinearDim (value 20), a 3D bag at (0, 0, 5) over a
//                 2D-to-3D representation and a 2D bag of two custom
//                 representations: seven primitives (two extension lines,
//                 a three-point line, a leader, a line of a repeated
//                 point, a closed ellipse, an open elliptic arc) and a
//                 filled triangle;
//   "Position.1"  CATTPSPosition, two rows: row 1 of tolerance "0.1" with
//                 a filled reference box "A" and an empty one, row 2 of
//                 "0.05" with a box count of -1; the texts "2X" above and
//                 "TYP" below; a bag at (100, 50, 0) over a 2D-to-3D
//                 representation and the frame's bag of eight children:
//                 child 1 the five cell lines of a 30 by 12 frame, children
//                 3 .. 7 its texts, the last one also a leader inside the
//                 frame, one reaching out of it and an arrow;
//   "Roughness.1" CATTPSRoughness (fields "Ra 1.6", "", "0.8" ...), a 2D
//                 bag turned by 180 degrees holding a four-point wave
//                 polygon before a wave symbol (type 31);
//   "NOA.1"       CATTPSNoa shown as a text of colour (0, 128, 255), a 2D
//                 bag turned by 180 degrees holding a rectangle;
//   "NOA.2"       the same in a 2D bag turned by -90 degrees holding a line;
//   "Coordinate.1" CATTPSCoordDim of the 2D point (12.5, 3) at an angle of
//                 30 degrees, a 2D bag of its leader line and filled arrow;
//   "Coordinate.2" the 3D point (1, 2, 3), showing nothing;
//   "Coordinate.3" a coordinate dimension of no point, showing nothing;
//   "Symbols.1"   CATTPSText at (0, 0, 20), centred: one rep of an arrow of every
//                 type (0 .. 34 and 40, 5 apart along x, pointing along
//                 x, size 2), then two reps of "A", a two-character text
//                 and a circle: the text in SYM1.font, then in SSS1.font;
//   "Position.2"  CATTPSPosition of one row ("0.2", box "A") under the
//                 three-line text "4X\nTYP\nALL", a frame at (0, 100, 0);
//   "Roughness.2" CATTPSRoughness of fields 1 .. 4 ("Ra 3.2", "Rz 6.3",
//                 "1.6", "M") at (50, 0, 0): three empty reps, then one rep
//                 for each field's text and one for U+22A5.
HRESULT caa_build_stroked_part(const std::string& file);
// The tree of an annotation of the stroked part, or null (also for those
// showing nothing).
CAT3DBagRep* caa_stroked_tree(const std::string& name);

// The identifiers of the kinds the fixture uses (the host's).
struct Caa_annotation_kinds {
  static IID non_semantic();
  static IID text();
  static IID form();
  static IID flatness();
  static IID datum();
  static IID simple_datum();
};
