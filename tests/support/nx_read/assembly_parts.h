#pragma once
// The assembly of the NX read tests, built in the NX Open layer and saved
// into a folder.  Parts (file names relative to the folder):
//
//   top.prt (metric): a point at the origin and the components
//     "S"      sub.prt at (100, 0, 0), whole part;
//     "R & 'one'" the rotated part at (0, 100, 0), set "ROT";
//     "WM"     washer.prt at (0, 0, 100), set "MODEL";
//     "WA"     washer.prt at (0, 0, 200), set "ALT" (the part in two sets);
//     "BE"     bolt.prt at (300, 0, 0), set "Empty";
//     "BB"     bolt.prt at (400, 0, 0), whole part;
//     "BK"     bolt.prt at (600, 0, 0) turned (X along Y, Y along -X),
//              whole part, blanked in the top;
//     "E"      empty.prt at (500, 0, 0), whole part (a part of no entity).
//   sub.prt (inch): a point at (1, 1, 1) and the bolt twice, set "MODEL":
//     "B1" at (1, 0, 0), "B2" at (0, 2, 0) turned (X along Y, Y along -X).
//   bolt.prt (metric): points (1, 0, 0), (0, 2, 0) in set "MODEL", and
//     (0, 0, 3) in none.
//   washer.prt (metric): (7, 0, 0) in "MODEL" (whose origin is 4e-6 off
//     the part's, axes the part's), (0, 7, 0) in "ALT".
//   The rotated part, named with a blank, '&', '\'', '"' and '$', (metric):
//     points (10, 0, 0), (10, 5, 0), (10, 0, 5) in set "ROT", whose origin
//     is (10, 0, 0) and whose X axis is the part's Y, Y the part's -X.
//   empty.prt (metric): nothing.

#include <array>
#include <string>
#include <vector>

namespace nx_assembly_parts {

using Point = std::array<double, 3>;

struct Parts {
  std::string folder;
  std::string top, sub, bolt, washer, rotated, empty;  // full file names
};

// With bodies, each part also holds solid blocks (in part units; each
// block in the sets of the part's points beside it):
//   top.prt: blocks[0]; blocks[1] on layer 50, which is made invisible;
//   sub.prt (inch): blocks[2];  bolt.prt: blocks[3] in "MODEL";
//   washer.prt: blocks[4] in "MODEL", blocks[5] in "ALT", blocks[7] in
//     both;
//   the rotated part: blocks[6] in "ROT".
struct Block {
  double corner[3];
  double size[3];
};
extern const Block blocks[8];

// Builds and saves the parts (the session is started when it is not and
// ended afterwards): 0, or the first failing NX status.
int make(const std::string& folder, Parts* parts, bool with_bodies = false);

// The points of the assembly where its shown components place them, in
// millimetres: the top's point, S's point and its bolts' MODEL points, the
// rotated part's points, the washer's MODEL and ALT points, the whole
// bolt's three points.
std::vector<Point> placed_points();

// The points the blanked component "BK" places (the bolt's three), in
// millimetres.
std::vector<Point> blanked_points();

// The set origin and axes of the rotated part's "ROT" set, and its
// component's origin in the top.
extern const double rot_origin[3];
extern const double rot_matrix[9];
extern const double rot_at[3];

}  // namespace nx_assembly_parts
