#pragma once
// The JT layer's shapes: tri-strip, polygon, line-strip and point sets of
// primitives with their normals, colours and texture coordinates, and the
// cylinder sets of primitives.  A part holds shapes at a level of detail
// (JtkPart::addPolyShape, addPrimShape); the export writes them as shape
// nodes of the part and their Shape LOD segments (jt_file_write.cpp).
//
// Bindings say what a value belongs to: 0 none, 1 each vertex, 2 each
// facet, 3 each primitive.  A facet is a triangle of a strip (vertices - 2
// of them), a polygon (1), a segment of a line strip (vertices - 1) or a
// point (1 each).  Counts given to addPrim count items (vertices, normals,
// colours: three floats each; texture coordinates: two floats each), a
// count that does not match its binding is refused, and so is a value that
// is not finite.  Colours are red, green, blue in 0..1.
//
// A cylinder set holds primitives of five parameters each: the axis vector
// from the origin to the far end, the radius at the origin and the radius
// at the far end.  Its counts given to addSet count floats (as its callers
// hand them: 3 per origin, 5 per parameter set, 3 per colour).

#include <vector>

#include "platform/jt/jtk_entities.h"

class JtkShape : public JtkEntity {
 public:
  enum Binding { JtkNONE = 0, JtkVERTEX = 1, JtkFACET = 2, JtkPRIM = 3 };
  // One primitive: Jtk_OK; JTK_E_NULL for a null array with a count above
  // 0; JTK_E_BAD_VALUE for too few vertices (strips and polygons 3, line
  // strips 2, points 1), a count that does not match its binding or a
  // value not finite.  A refused call leaves the set as it was; a set may
  // grow after it was added to a part.
  int addPrim(const float* vertices, int num_vertices, const float* normals, int num_normals, const float* colours,
              int num_colours, const float* textures, int num_textures);
  int numPrims() const;     // the count, or a failure code
  // The values of one primitive as they were added (null: not wanted):
  // Jtk_OK, or JTK_E_NOT_FOUND for an index out of range.  (Name ours.)
  int getPrim(int index, std::vector<float>* vertices, std::vector<float>* normals, std::vector<float>* colours,
              std::vector<float>* textures) const;
  int numVertices() const;  // over all primitives, or a failure code
  // The bindings the set was made with (normals, colours, textures).
  int getBindings(int& normals, int& colours, int& textures) const;
  // The material the shape is drawn with (null detaches it).
  int setMaterial(JtkMaterial* material);
  int getMaterial(JtkMaterial*& material) const;  // null when none is set

 protected:
  using JtkEntity::JtkEntity;
};

class JtkTriStripSet : public JtkShape {
 private:
  using JtkShape::JtkShape;
  friend struct Jtk_handles;
};

class JtkPolygonSet : public JtkShape {
 private:
  using JtkShape::JtkShape;
  friend struct Jtk_handles;
};

class JtkLineStripSet : public JtkShape {
 public:
  // Line types 0 (solid) to 6 (centre dashed-dashed) and a width above 0:
  // Jtk_OK, or JTK_E_BAD_VALUE.
  int setDrawStyle(int line_type, float width);
  int getDrawStyle(int& line_type, float& width) const;

 private:
  using JtkShape::JtkShape;
  friend struct Jtk_handles;
};

class JtkPointSet : public JtkShape {
 private:
  using JtkShape::JtkShape;
  friend struct Jtk_handles;
};

class JtkPrim : public JtkEntity {
 public:
  enum Binding { JtkNONE = 0, JtkVERTEX = 1 };
  // Primitives: the origins (3 floats each), their parameters (5 floats
  // each) and, with colour binding JtkVERTEX, none or one colour (3
  // floats) each.  Jtk_OK; JTK_E_NULL; JTK_E_BAD_VALUE for counts that do
  // not match, a negative radius, both radii 0, an axis of length 0 or a
  // value not finite (the set unchanged).
  int addSet(const float* origins, int num_origins, const float* parameters, int num_parameters, const float* colours,
             int num_colours);
  int numPrims() const;  // the count, or a failure code

 protected:
  using JtkEntity::JtkEntity;
};

class JtkCylinderSet : public JtkPrim {
 private:
  using JtkPrim::JtkPrim;
  friend struct Jtk_handles;
};
