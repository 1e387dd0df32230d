#pragma once
// The mass properties of a rectangular pocket's tool whose walls lean out
// as they go down (the pocket widening to its floor), its corners sharp,
// its floor's edges rounded.  Header only: the kernel's, the layer's and
// the writer's tests and the feature-mode samples measure against it.
//
// The tool is the common part of the two sections across its walls, each
// swept along the other side: its section at the height z over the floor
// is the rectangle 4 (a + s)(b + s) while the rounds bound it, s =
// sqrt(r^2 - (z - r)^2), up to z = r (1 + sin theta) where the rounds
// touch the walls, and the walls' rectangle 4 (A - z t)(B - z t) above
// (A, B the floor's half sides, a, b those inside the rounds, t the
// lean's tangent).  The rounds' faces meet in the planes halving the
// corners; each is a cylinder's strip whose width at the angle alpha about
// its axis is twice the other side's half width a + r cos(alpha), so
// every integral is closed.

#include <cmath>

namespace widening_pocket {

struct Tool {
  double volume;    // of the tool
  double centroid;  // its centroid's height over the floor
  double area;      // of all its faces
  double top;       // of its top face (the pocket's opening)
};

// The pocket lx by ly at its top, `depth` deep, its walls leaning out by
// `degrees`, its floor's edges rounded by r.
inline Tool tool(double lx, double ly, double depth, double r, double degrees) {
  constexpr double pi = 3.14159265358979323846;
  const double theta = degrees * pi / 180, t = std::tan(theta), sine = std::sin(theta), cosine = std::cos(theta);
  const double big_a = lx / 2 + depth * t, big_b = ly / 2 + depth * t;
  // The rounds touch the floor k in from its edges and the walls at zt.
  const double k = r * (1 + sine) / cosine, a = big_a - k, b = big_b - k, zt = r * (1 + sine);
  // Over the rounds (z = r + u, u from -r to r sin theta): the integrals
  // of s, s^2, z s and z s^2.
  const double u = r * sine;
  const double s1 = (u * r * cosine + r * r * (theta + pi / 2)) / 2;
  const double s2 = r * r * zt - (u * u * u + r * r * r) / 3;
  const double zs1 = r * s1 - r * r * r * cosine * cosine * cosine / 3;
  const double zs2 = r * s2 + r * r * r * r * (sine * sine / 2 - std::pow(sine, 4) / 4 - 0.25);
  // Over the walls: the section's integral and its moment up to z.
  auto walls = [&](double z) { return big_a * big_b * z - (big_a + big_b) * t * z * z / 2 + t * t * z * z * z / 3; };
  auto walls_z = [&](double z) {
    return big_a * big_b * z * z / 2 - (big_a + big_b) * t * z * z * z / 3 + t * t * z * z * z * z / 4;
  };
  Tool out{};
  out.volume = 4 * (a * b * zt + (a + b) * s1 + s2 + walls(depth) - walls(zt));
  out.centroid = 4 * (a * b * zt * zt / 2 + (a + b) * zs1 + zs2 + walls_z(depth) - walls_z(zt)) / out.volume;
  out.top = lx * ly;
  // A wall across x from the rounds up, 2 (B - z t) wide, slanted; a round
  // along y over its angle from -pi/2 (the floor) up to theta.
  auto wall = [&](double half) { return 2 * (half * (depth - zt) - t * (depth * depth - zt * zt) / 2) / cosine; };
  auto round = [&](double half) { return 2 * r * (half * (theta + pi / 2) + r * (sine + 1)); };
  out.area = out.top + 4 * a * b + 2 * (wall(big_b) + wall(big_a)) + 2 * (round(b) + round(a));
  return out;
}

}  // namespace widening_pocket
