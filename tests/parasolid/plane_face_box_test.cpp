// The box of a face is the optimal box of the face on the body converted
// into Open CASCADE's shape, to the last bit, for plane faces of straight
// edges (boxed from their edges without converting the body) and for
// every other face alike.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
using Box = std::array<double, 6>;

// The boxes ENBXFA gives the faces that have one, sorted (the back of a
// pierced sheet face, without a surface, has none).
std::vector<Box> kernel_boxes(const std::vector<int>& faces) {
  std::vector<Box> out;
  for (int face : faces) {
    Box box{};
    int ifail = -1;
    ENBXFA(&face, box.data(), &ifail);
    if (ifail == 0) out.push_back(box);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The optimal boxes of the faces of the converted body.
std::vector<Box> converted_boxes(int body) {
  std::vector<Box> out;
  TopoDS_Shape shape;
  EXPECT_EQ(kernel_body_shape(body, &shape), 0);
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    Bnd_Box bounds;
    BRepBndLib::AddOptimal(TopoDS::Face(it.Current()), bounds, Standard_False, Standard_False);
    Box box{};
    bounds.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
    out.push_back(box);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void turn(int body, double angle, const kb::Point& shift) {
  const double c = std::cos(angle), s = std::sin(angle);
  // About the axis (1, 1, 1) / sqrt(3).
  const double k = 1 / std::sqrt(3.0), t = 1 - c;
  const double m[16] = {c + k * k * t,     k * k * t - k * s, k * k * t + k * s, shift[0],
                        k * k * t + k * s, c + k * k * t,     k * k * t - k * s, shift[1],
                        k * k * t - k * s, k * k * t + k * s, c + k * k * t,     shift[2],
                        0,                 0,                 0,                 1};
  int transform = 0, ifail = 0;
  CRETFM(m, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  APPTRA(&body, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
}

struct Case {
  std::string name;
  std::function<kb::Made()> make;
};

}  // namespace

TEST_F(KernelTest, AFacesBoxIsTheOptimalBoxOfItsConvertedFaceToTheLastBit) {
  const std::vector<Case> cases = {
      {"cube", [] { return kb::cube(0.01); }},
      {"cube inside out", [] { return kb::cube(0.037, true); }},
      {"turned cube",
       [] {
         kb::Made m = kb::polyhedron(kb::cube_points(0.1, {0.3, -0.7, 1.1}), kb::cube_faces(), KERNEL_CREATE_SOLID);
         if (m.ok()) turn(m.body, 0.7, {0.013, 0.2, -0.05});
         return m;
       }},
      {"slanted polygon sheet",
       [] {
         return kb::polygon_sheet({{0.1, 0.0, 0.3}, {0.41, 0.07, 0.2}, {0.52, 0.33, 0.11}, {0.2, 0.61, 0.1},
                                   {-0.03, 0.3, 0.27}});
       }},
      {"turned polygon sheet",
       [] {
         kb::Made m = kb::polygon_sheet({{0, 0, 0}, {1.0 / 3, 0, 0}, {1.0 / 3, 2.0 / 7, 0}, {0, 2.0 / 7, 0}});
         if (m.ok()) turn(m.body, 2.1, {-0.4, 0.9, 0.3});
         return m;
       }},
      {"offset cube sheet", [] { return kb::cube_sheets(0.1, 0.003, {0.5, 0.25, -0.125})[4]; }},
      // Plane caps bounded by circles and the side between them: boxed
      // through the conversion.
      {"cylinder", [] { return kb::cylinder(0.02, 0.05); }},
      {"patch sheet", [] { return kb::patch_sheet(2, 3, 0.1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kb::Made m = c.make();
    ASSERT_TRUE(m.ok()) << m.error;
    ASSERT_FALSE(m.faces.empty());
    // The kernel's boxes first: no conversion is made before them.
    const std::vector<Box> asked = kernel_boxes(m.faces);
    const std::vector<Box> converted = converted_boxes(m.body);
    ASSERT_FALSE(asked.empty());
    ASSERT_EQ(asked.size(), converted.size());
    for (std::size_t k = 0; k < asked.size(); ++k)
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(asked[k][static_cast<std::size_t>(i)], converted[k][static_cast<std::size_t>(i)])
            << "face box " << k << " value " << i;
  }
}
