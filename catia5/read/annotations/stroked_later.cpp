// The text branch of a custom representation's primitives: geometric texts
// placed by the layout rules and stroked with their font.  Not drawn yet: a
// text primitive adds no graphics item and is named once an annotation as
// not read, and the custom representation's other primitives are converted
// as they come.
#include "catia5/read/annotations/stroked_rep.h"
#include "catia5/read/features/body_reader.h"

void stroke_text_primitive(Stroked_walk& walk, Stroked_level&, Stroked_rep_state&, int, const CATGraphicPrimitive&,
                           int, int) {
  if (walk.texts_named) return;
  walk.texts_named = true;
  road_left_unread("The texts of stroked 3D annotations", "Annotations", walk.alias.c_str());
}
