#pragma once
// The report of a document of the CATIA V5 layer, opened in a fresh
// session, one line per fact:
//   document <file> type <type>
//   product <part number> children <n>            the root, and each sub-product reached,
//                                                  each followed by its
//   shape <name> <file> <type>                     shape representations,
//   property <name> <value>                        user properties (texts),
//   user <name> <value>                            user parameters (as shown),
//   publication <name> <object>                    publications: "none", "feature <name>",
//                                                  "parameter <name>" or "connector <name>
//                                                  to <feature>"
//   instance <name> of <part number> link <ok|broken> coef <12 values>
//   object <type> <name> alias <alias> colour <r> <g> <b> show <0|1> father <name|none>
//                                                  each feature of a part, depth first
//   geoset <display name> in <father's display name>
//                                                  after a geometrical set's object line
//   feature <type> <alias> active <0|1> updated <0|1> <name>=<value>...
//                                                  after a sketch (origin, axis1, axis2) or
//                                                  a pad or pocket (sketch, direction, limit1
//                                                  and limit2: type,offset), a shaft or
//                                                  groove (sketch, angle1, angle2)
//   body <tag> domains <d> faces <f> edges <e> vertices <v>
//                                                  after a geometry feature with a result
//   face <tag> colour <r> <g> <b> opacity <o>      each face of it with its own colour
//   solid <alias> volume <v> area <a> centre <x> <y> <z>
//                                                  after a body (a "MechanicalTool"), each
//                                                  of its results that is a solid, measured
//   rep <name> faces <f> triangles <t> area <a>   after it, what its representation shows
//   then its topology, domain by domain (orientations + or -, sides
//   left, right or full, locations outer, inner or space):
//   volume <tag> shells <n>                        a lump of a solid, then its shells
//   shell <tag> location <l> closed <0|1> faces <n>
//   face <tag> in shell <o> surface <o> side <s> loops <n>
//   loop <tag> location <l> edges <n>
//   edge <tag> in loop <o> curve <o> side <s>
//   wire <tag> closed <0|1> edges <n>, edge <tag> curve <o>
//   points <tag> vertices <n>                      a lump of points
//   annotation <set> <name> <type> <super type identifier> <type identifier>
//         reps <n> faces <f> triangles <t> area <a>
//                                                  each annotation of each annotation set of
//                                                  a part, what its representation shows
//   annotation-set <name> on <0|1> assembly <0|1> views <v> annotations <n>
//                                                  then each set: switched on, its
//                                                  "AssemblySet", its views and annotations
//   annotation-view <set> <alias> type <t> show <0|1>
//                                                  each view of the set (show 0: hidden)
//   annotation-kind <set> <name> super "<super type>" type "<type>"
//                                                  each annotation's kind by its names
//   ttrs <owner> class <c> composite <0|1> faces <f> edges <e> vertices <v>
//                                                  then each TTRS of each annotation (the
//                                                  owner its name) and of each construction
//                                                  item (its alias): the cells it reaches
//   construction <alias> type <t>                  each construction item of the set
//   capture <alias> current <0|1> camera <type|none> annotations <n>
//                                                  each capture of the set ("-" for one
//                                                  without an alias)
//   parameter <name> <value> <unit>                 each knowledge parameter published in
//                                                  a part (lengths in mm, "-" without unit)
//   curve|surface <tag> <kind> mid <x> <y> <z>     each curve and surface of a part's
//                                                  geometric factory, its point at mid-limits
//   material <support> <label> <family> <analysis type> link <ok|copy|broken>
//                                                  each material applied (caa_material_report.h)
//   cgr reps <n> faces <f> triangles <t> area <a>  a CGR file's tree
//   save <copy> [<format>]                         when saved as the copy afterwards, in the
//                                                  format when one is given (a part saved
//                                                  as a ".cgr" copy without one writes its
//                                                  visualisation)
// or one line "error <code> <what>" when the document does not open or the
// copy cannot be saved.  The session is deleted afterwards.  A ".3dxml"
// file is read by the reader of that format (caa_3dxml_reader.h), not
// opened in the layer:
//   3dxml references <n> instances <i> reps <r> triangles <t>
//   instance <name> of <reference> matrix <12 values>   each Instance3D, in order
//                                                  (the images of the axes, then
//                                                  the translation, mm)
#include <string>

class CATRep;

std::string caa_doc_report(const std::string& file, const std::string& copy, const std::string& format = "");

// What a tree of representations holds: its representations, the faces
// of its surfacic and custom representations, their triangles (lists,
// strips and fans), and the area and the volume (by the divergence
// theorem) of the triangles, each placed by the matrices above it.
struct Caa_rep_totals {
  int reps = 0, faces = 0, triangles = 0;
  double area = 0, volume = 0;
};
Caa_rep_totals caa_rep_totals(const CATRep& tree);
