#pragma once
// The JT layer's B-rep topology and NURBS geometry: faces with their
// surfaces, loops, coedges, edges, XYZ and UV curves, NURBS surfaces, and
// wires; shells hold faces, a B-rep holds regions and wires.
//
// Every call checks its handle (JTK_E_RELEASED, JTK_E_FOREIGN,
// JTK_E_WRONG_TYPE) and its arguments: a null entity or array JTK_E_NULL,
// a value out of its range JTK_E_BAD_VALUE; a second parent
// JTK_E_DUPLICATE.  A refused call changes nothing.  The factories
// (JtkEntityFactory, jtk_entities.h) refuse a degree above 15 with
// JTK_E_UNSUPPORTED ("Degrees above 15 are unsupported."), a degree below 1
// or fewer control points than degree + 1 with JTK_E_BAD_VALUE.
//
// A knot vector holds control points + degree + 1 values, finite and
// non-decreasing, its last above its first.  Control points are given
// with their dimension: 3 (x y z; a UV curve's u v w) or 4 (x·w y·w z·w w,
// rational XYZ curves and surfaces); every weight is above 0.  A surface's
// points go row by row, u inner.

#include <vector>

#include "platform/jt/jtk_entities.h"

class JtkNURBSSurface;
class JtkLoop;
class JtkCoedge;
class JtkEdge;
class JtkXYZCurve;
class JtkUVCurve;

// Curve types of setType: 0 spline, 1 straight, 2 circular arc, 3
// elliptic arc, 4 parabolic arc, 5 hyperbolic arc, 8 degenerate.
class JtkCurve : public JtkEntity {
 public:
  enum JtkCurveType { SPLINE = 0, STRAIGHT = 1, CIRCULAR_ARC = 2, ELLIPTIC_ARC = 3, PARABOLIC_ARC = 4,
                      HYPERBOLIC_ARC = 5, DEGENERATE_CURVE = 8 };
  int setKnots(const double* knots, int count);
  int setControlPoints(const double* points, int dimension);
  int setType(int type);
  // What the curve holds (names ours): degree, control points, knots (empty
  // until set), points (empty until set) and their dimension (0), type.
  int degree() const;
  int numControlPoints() const;
  int getKnots(std::vector<double>& knots) const;
  int getControlPoints(std::vector<double>& points, int& dimension) const;
  int getType() const;

 protected:
  using JtkEntity::JtkEntity;
};

class JtkXYZCurve : public JtkCurve {
 private:
  using JtkCurve::JtkCurve;
  friend struct Jtk_handles;
};

class JtkUVCurve : public JtkCurve {
 private:
  using JtkCurve::JtkCurve;
  friend struct Jtk_handles;
};

class JtkNURBSSurface : public JtkEntity {
 public:
  int setKnots(const double* u_knots, int u_count, const double* v_knots, int v_count);
  int setControlPoints(const double* points, int dimension);
  // (Names ours.)  Degrees, counts, knots and points as set.
  int getDegrees(int& u, int& v) const;
  int getCounts(int& u, int& v) const;
  int getKnots(std::vector<double>& u, std::vector<double>& v) const;
  int getControlPoints(std::vector<double>& points, int& dimension) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkEdge : public JtkEntity {
 public:
  int setCurve(JtkXYZCurve* curve);
  int getCurve(JtkXYZCurve*& curve) const;  // null when none is set
  int getId() const;                         // the CAD id

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkCoedge : public JtkEntity {
 public:
  int setEdge(JtkEdge* edge);
  int setEdgeDirection(int sense);  // positive: along the edge's curve; 0 refused
  int setCurve(JtkUVCurve* curve);
  int getEdge(JtkEdge*& edge) const;
  int getEdgeDirection() const;  // 1 or -1
  int getCurve(JtkUVCurve*& curve) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkLoop : public JtkEntity {
 public:
  enum { Jtk_ANTIHOLE = 1, Jtk_HOLE = 2 };
  int setHoleType(int type);  // 1 or 2
  int getHoleType() const;    // 0 until set
  int addChild(JtkCoedge* coedge);
  int numChildren() const;
  int child(int index, JtkCoedge*& coedge) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkFace : public JtkEntity {
 public:
  int setSurface(JtkNURBSSurface* surface);
  int getSurface(JtkNURBSSurface*& surface) const;
  int reverseNormals();
  bool normalsReversed() const;
  int setMaterial(JtkMaterial* material);
  int addChild(JtkLoop* loop);
  int numChildren() const;
  int child(int index, JtkLoop*& loop) const;
  int getId() const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

// Line types 0..6 and width styles 0 normal, 1 thick, 2 thin, 4 custom
// (with the custom width, above 0).
class JtkWire : public JtkEntity {
 public:
  enum { JtkSOLID = 0, JtkDASHED, JtkDOTTED, JtkDASHED_DOTTED, JtkDASHED_DOTTED_DOTTED, JtkLONG_DASHED,
         JtkCENTER_DASHED_DASHED };
  enum { JtkNORMAL = 0, JtkTHICK = 1, JtkTHIN = 2, JtkCUSTOM = 4 };
  int setCurve(JtkXYZCurve* curve);
  int getCurve(JtkXYZCurve*& curve) const;
  int setMaterial(JtkMaterial* material);
  int setDrawStyle(int line_type, int width_style, float custom_width);
  int getDrawStyle(int& line_type, int& width_style, float& custom_width) const;
  int getId() const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};
