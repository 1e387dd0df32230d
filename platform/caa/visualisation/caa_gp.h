#pragma once
// The graphic primitives of the CATIA V5 layer's representations: the 3D
// faces, lines, markers, curved pipes and cylinders, and the 2D lines,
// arcs, ellipses, polygons, rectangles, symbols and texts.
//
// A primitive copies what it is made from.  Made from data that do not fit
// (a null array with a count above 0, counts that disagree with the arrays,
// an index past the vertices, a value that is not finite, a kind outside
// its range) it holds nothing, IsInvalid answers 1 and the refusal is
// recorded as a CATError of E_INVALIDARG; a representation refuses it.  A
// primitive added to a representation belongs to it and goes with it; one
// never added is deleted by its maker.

#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/visualisation/caa_vis_math.h"

class CATFont;

class CATGraphicPrimitive {
 public:
  CATGraphicPrimitive() = default;
  CATGraphicPrimitive(const CATGraphicPrimitive&) = delete;
  CATGraphicPrimitive& operator=(const CATGraphicPrimitive&) = delete;
  virtual ~CATGraphicPrimitive();
  virtual const char* ClassName() const { return "CATGraphicPrimitive"; }
  // 1 when the primitive is of the class of that name or one derived from
  // it.
  virtual int IsAKindOf(const char* name) const;
  int IsInvalid() const { return invalid_ ? 1 : 0; }
  // Whether a representation holds it.
  bool held() const { return held_; }
  void set_held(bool held) { held_ = held; }

 protected:
  // Marks the primitive refused (its data dropped by the caller) and
  // records the error.
  void refuse(const char* routine, const std::string& why);
  bool invalid_ = false;

 private:
  bool held_ = false;
};

// ---------------------------------------------------------------- 3D

// A face: vertices (three floats each), normals (three floats each, one
// per vertex, or three floats only: one normal for the whole face), and
// triangles, strips and fans of vertex indices.  An index is the position
// of the vertex's first float in the vertex array (0, 3, 6 ...); a
// triangle takes three, a strip or fan its length (at least 1), the strips
// following each other in one index array, the fans in another.  The two
// last settings (the dimension of texture coordinates, 0 to 4, and the
// allocation mode, 0 to 7) are kept as given; the layer copies the arrays
// whatever the allocation mode says and keeps no texture coordinates.
class CAT3DFaceGP : public CATGraphicPrimitive {
 public:
  CAT3DFaceGP(const float* vertices, int vertices_size, const float* normals, int normals_size,
              const int* triangle_indices, int nb_triangles, const int* strip_indices, int nb_strips,
              const int* nb_vertices_per_strip, const int* fan_indices, int nb_fans, const int* nb_vertices_per_fan,
              const float* texture_coordinates = nullptr, int texture_dimension = 3, int allocation_mode = 5);
  const char* ClassName() const override { return "CAT3DFaceGP"; }
  int IsAKindOf(const char* name) const override;
  // The face's data (sizes in floats, counts of triangles, strips and
  // fans), valid while the primitive lives; a null out is skipped.
  void Get(const float** vertices, int* vertices_size, const float** normals, int* normals_size,
           const int** triangle_indices, int* nb_triangles, const int** strip_indices, int* nb_strips,
           const int** nb_vertices_per_strip, const int** fan_indices, int* nb_fans,
           const int** nb_vertices_per_fan) const;
  int GetTextureDimension() const { return texture_dimension_; }
  int GetAllocationMode() const { return allocation_mode_; }

  // The layer's own: the data as kept.
  const std::vector<float>& vertices() const { return *vertices_; }
  const std::vector<float>& normals() const { return *normals_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<int>& strips() const { return strips_; }
  const std::vector<int>& strip_lengths() const { return strip_lengths_; }
  const std::vector<int>& fans() const { return fans_; }
  const std::vector<int>& fan_lengths() const { return fan_lengths_; }
  // The same face with its indices moved by an offset (in floats) into
  // buffers it shares: for a surfacic representation in edit mode 0 (a
  // face of one normal keeps it).
  CAT3DFaceGP(const CAT3DFaceGP& face, int offset, std::shared_ptr<const std::vector<float>> vertices,
              std::shared_ptr<const std::vector<float>> normals);

 protected:
  CAT3DFaceGP() = default;
  // Takes the data after the checks; false (nothing taken) when they do
  // not fit.
  bool take(const char* routine, const float* vertices, int vertices_size, const float* normals, int normals_size,
            const int* triangles, int nb_triangles, const int* strips, int nb_strips, const int* strip_lengths,
            const int* fans, int nb_fans, const int* fan_lengths);

  std::shared_ptr<const std::vector<float>> vertices_ = std::make_shared<const std::vector<float>>();
  std::shared_ptr<const std::vector<float>> normals_ = vertices_;
  std::vector<int> triangles_, strips_, strip_lengths_, fans_, fan_lengths_;
  int texture_dimension_ = 3;
  int allocation_mode_ = 5;
};

// A cylinder from a base point to a top point, as a face of `sides`
// (3 to 1024) flat sides: one strip about its axis, normals outwards, no
// caps.
class CAT3DCylinderGP : public CAT3DFaceGP {
 public:
  CAT3DCylinderGP(const CATMathPointf& base, const CATMathPointf& top, float radius, int sides = 16);
  const char* ClassName() const override { return "CAT3DCylinderGP"; }
  int IsAKindOf(const char* name) const override;
  void GetAxis(CATMathPointf& base, CATMathPointf& top, float& radius, int& sides) const;

 private:
  CATMathPointf base_, top_;
  float radius_ = 0;
  int sides_ = 0;
};

// A pipe of a radius along a polyline of at least two points (three floats
// each), as a face of `sides` (3 to 1024) flat sides: one strip per span,
// normals outwards, no caps.
class CAT3DCurvedPipeGP : public CAT3DFaceGP {
 public:
  CAT3DCurvedPipeGP(const float* points, int nb_points, float radius, int sides = 16);
  const char* ClassName() const override { return "CAT3DCurvedPipeGP"; }
  int IsAKindOf(const char* name) const override;
  const std::vector<float>& GetPath() const { return path_; }
  float GetRadius() const { return radius_; }
  int GetSides() const { return sides_; }

 private:
  std::vector<float> path_;
  float radius_ = 0;
  int sides_ = 0;
};

// Points (three floats each) drawn as separate segments (line type 0:
// points 0 and 1, 2 and 3 ...), an open polyline (1) or a closed one (2).
class CAT3DLineGP : public CATGraphicPrimitive {
 public:
  CAT3DLineGP(const float* points, int nb_points, int line_type = 1);
  const char* ClassName() const override { return "CAT3DLineGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(const float** points, int* nb_points, int* line_type) const;
  const std::vector<float>& points() const { return points_; }
  int line_type() const { return line_type_; }

 private:
  std::vector<float> points_;
  int line_type_ = 1;
};

// Points (three floats each) marked with a symbol (a CATIA symbol type,
// 0 to 65535).
class CAT3DMarkerGP : public CATGraphicPrimitive {
 public:
  CAT3DMarkerGP(const float* points, int nb_points, int symbol);
  CAT3DMarkerGP(const CATMathPointf& point, int symbol);
  const char* ClassName() const override { return "CAT3DMarkerGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(const float** points, int* nb_points, int* symbol) const;
  const std::vector<float>& points() const { return points_; }
  int symbol() const { return symbol_; }

 private:
  std::vector<float> points_;
  int symbol_ = 0;
};

// ---------------------------------------------------------------- 2D

// Points (two floats each) as separate segments (0), an open polyline (1)
// or a closed one (2).
class CAT2DLineGP : public CATGraphicPrimitive {
 public:
  CAT2DLineGP(const float* points, int nb_points, int line_type = 1);
  const char* ClassName() const override { return "CAT2DLineGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(const float** points, int* nb_points, int* line_type) const;
  const std::vector<float>& points() const { return points_; }

 private:
  std::vector<float> points_;
  int line_type_ = 1;
};

// An arc of an ellipse: centre, x and y radii (above 0), start and end
// angles (radians, end not below start, at most a turn apart), the offset
// angle of its x axis, and a fill flag (0 or 1).
class CAT2DArcEllipseGP : public CATGraphicPrimitive {
 public:
  CAT2DArcEllipseGP(const CATMathPoint2Df& center, float x_radius, float y_radius, float start, float end,
                    float offset_angle = 0, int fill = 0);
  const char* ClassName() const override { return "CAT2DArcEllipseGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(CATMathPoint2Df& center, float& x_radius, float& y_radius, float& start, float& end, float& offset_angle,
           int& fill) const;
  // Moves the centre (the callers place arcs in their plane in place).
  void SetCenter(const CATMathPoint2Df& center) { center_ = center; }

 protected:
  CAT2DArcEllipseGP() = default;
  bool take(const char* routine, const CATMathPoint2Df& center, float x_radius, float y_radius, float start,
            float end, float offset_angle, int fill);
  CATMathPoint2Df center_;
  float x_radius_ = 0, y_radius_ = 0, start_ = 0, end_ = 0, offset_ = 0;
  int fill_ = 0;
};

// An arc of a circle: the ellipse of equal radii and no offset angle.
class CAT2DArcCircleGP : public CAT2DArcEllipseGP {
 public:
  CAT2DArcCircleGP(const CATMathPoint2Df& center, float radius, float start, float end, int fill = 0);
  const char* ClassName() const override { return "CAT2DArcCircleGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(CATMathPoint2Df& center, float& radius, float& start, float& end, int& fill) const;
};

// A polygon: its outline points (two floats each), a fill code (0 to 4:
// 0 outline only, 1 filled, 2 to 4 patterns kept as given) and its
// triangle groups: each group a type (0 or 4 triangles, 1 or 5 a strip,
// 2 or 6 a fan, ours: 3 and 7 refused) with its vertex count (a triangle
// group a multiple of 3, a strip or fan at least 3), the groups' vertex
// indices following each other, counted from 1 up to the point count.
class CAT2DPolygonGP : public CATGraphicPrimitive {
 public:
  CAT2DPolygonGP(const float* points, int nb_points, int fill = 0, int nb_groups = 0, const int* group_types = nullptr,
                 const int* group_counts = nullptr, const int* indices = nullptr);
  const char* ClassName() const override { return "CAT2DPolygonGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(const float** points, int* nb_points, int* nb_groups, int* fill, const int** group_types,
           const int** group_counts, const int** indices) const;
  const std::vector<float>& points() const { return points_; }
  const std::vector<int>& group_types() const { return group_types_; }
  const std::vector<int>& group_counts() const { return group_counts_; }
  const std::vector<int>& indices() const { return indices_; }
  int fill() const { return fill_; }

 private:
  std::vector<float> points_;
  std::vector<int> group_types_, group_counts_, indices_;
  int fill_ = 0;
};

// A rectangle from its bottom-left to its top-right corner, with a fill
// flag (0 or 1).
class CAT2DRectangleGP : public CATGraphicPrimitive {
 public:
  CAT2DRectangleGP(const CATMathPoint2Df& bottom_left, const CATMathPoint2Df& top_right, int fill = 0);
  const char* ClassName() const override { return "CAT2DRectangleGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(CATMathPoint2Df& bottom_left, CATMathPoint2Df& top_right, int& fill) const;

 private:
  CATMathPoint2Df bottom_left_, top_right_;
  int fill_ = 0;
};

// A symbol at a position: its CATIA symbol type (0 to 65535) and size
// (above 0).  Get gives the direction (1, 0), the angle 0 and the flag 0
// of a symbol that is no arrow (ours).
class CAT2DSymbolGP : public CATGraphicPrimitive {
 public:
  CAT2DSymbolGP(const CATMathPoint2Df& position, int symbol_type, float size);
  const char* ClassName() const override { return "CAT2DSymbolGP"; }
  int IsAKindOf(const char* name) const override;
  // Position and direction as float pairs (valid while the primitive
  // lives), size, opening half-angle (radians), symbol type and flag.
  void Get(const float** position, const float** direction, float* size, float* angle, int* symbol_type,
           int* flag) const;

 protected:
  CAT2DSymbolGP() = default;
  float position_[2] = {0, 0};
  float direction_[2] = {1, 0};
  float size_ = 0, angle_ = 0;
  int type_ = 0, flag_ = 0;
};

// An arrow symbol: a symbol with a direction (not zero), an opening
// half-angle (0 to pi/2) and a flag.
class CAT2DArrowSymbolGP : public CAT2DSymbolGP {
 public:
  CAT2DArrowSymbolGP(const CATMathPoint2Df& position, const CATMathVector2Df& direction, float size, float angle,
                     int symbol_type, int flag = 0);
  const char* ClassName() const override { return "CAT2DArrowSymbolGP"; }
  int IsAKindOf(const char* name) const override;
};

// A text placed at a point with an anchor (0 to 8: ours, the nine points
// of its box, 0 the bottom left) and a height (above 0).
class CAT2DAnnotationTextGP : public CATGraphicPrimitive {
 public:
  CAT2DAnnotationTextGP(const CATMathPoint2Df& point, const CATUnicodeString& text, int anchor, float height);
  const char* ClassName() const override { return "CAT2DAnnotationTextGP"; }
  int IsAKindOf(const char* name) const override;
  void Get(CATMathPoint2Df& point, CATUnicodeString& text, int& anchor, float& height) const;

 private:
  CATMathPoint2Df point_;
  CATUnicodeString text_;
  int anchor_ = 0;
  float height_ = 0;
};

// The attribute set of a geometric text, in the order the callers read
// it.  The font draws with the anchor, the height, the horizontal
// justification (1 left, 2 centre, 3 right: ours), the angle (radians, about
// the anchor) and the compression factor (the x scale); the base line
// passes through the anchor whatever the vertical justification, and the
// other values are kept as given.
struct CAT2DGeomTextAttributes {
  float anchor_x = 0, anchor_y = 0, height = 1;
  int horizontal_justification = 1, vertical_justification = 3, pitch = 0, path = 0;
  float angle = 0, spacing_factor = 0, compression_factor = 1, slant_angle = 0, base_angle = 0, up_angle = 0;
  float vertical_affinity = 1, horizontal_affinity = 1, affinity_space = 1;
  float matrix[4] = {1, 0, 0, 1};
  int kerning = 0, version = 0;
};

// The bounding structure of a geometric text: the centre of its stroke
// box, the box of its base line (x from, x to, y, y) and of its cap height
// (x from, x to, y from, y to), the two hanging points (the ends of the
// base line, x y each), the angle, the width and the up value (the cap
// height).
struct CAT2DGeomTextBounding {
  float center[2] = {0, 0};
  float base_box[4] = {0, 0, 0, 0};
  float cap_box[4] = {0, 0, 0, 0};
  float hanging[4] = {0, 0, 0, 0};
  float angle = 0, width = 0, up = 0;
};

// The GDI attributes of a geometric text (ours: a stroke font has no
// TrueType equivalent; the cell height is the text height rounded, the
// width 0, the escapement and orientation the angle in tenths of a degree,
// the weight 400, the face name the font name, the string the text in
// UTF-8).
struct CAT2DGeomTextGDIAttributes {
  int true_type_equivalent = 0;
  int cell_height = -1, width = 0, escapement = 0, orientation = 0, weight = 400, italic = 0;
  int character_set = 0, pitch_and_family = 0;
  std::string face_name;
  int alignment = 0, extra_spacing = 0;
  std::string string;
  int character_count = 0;
  float x = 0, y = 0;
};

// A text drawn with a font (one of CATFont::Find's): its characters (wide
// characters, at most 4096) and its attribute set.
class CAT2DGeometricTextGP : public CATGraphicPrimitive {
 public:
  CAT2DGeometricTextGP(const wchar_t* text, int count, CATFont* font, const CAT2DGeomTextAttributes& attributes);
  const char* ClassName() const override { return "CAT2DGeometricTextGP"; }
  int IsAKindOf(const char* name) const override;
  // The count, the text (valid while the primitive lives; not ended by a
  // 0), the font, the attribute set and the bounding structure.
  void Get(int& count, const wchar_t*& text, CATFont*& font, CAT2DGeomTextAttributes& attributes,
           CAT2DGeomTextBounding& bounding) const;
  // The same again (the layer keeps one text).
  void GetDrawn(int& count, const wchar_t*& text, CATFont*& font, CAT2DGeomTextAttributes& attributes,
                CAT2DGeomTextBounding& bounding) const;
  // The corners of the box of its strokes: bottom left, bottom right, top
  // right, top left (all at the anchor for a text that draws nothing).
  void GetBoundingBox(CATMathPoint2Df corners[4]) const;
  void GetGDIAttributes(CAT2DGeomTextGDIAttributes& attributes) const;
  // The box corners a text would have: S_OK; E_INVALIDARG for a null font
  // or text.
  static HRESULT sComputeBoundingBox(const wchar_t* text, int count, CATFont* font,
                                     const CAT2DGeomTextAttributes& attributes, CATMathPoint2Df corners[4]);
  const std::wstring& text() const { return text_; }

 private:
  std::wstring text_;
  CATFont* font_ = nullptr;
  CAT2DGeomTextAttributes attributes_;
};

// ---------------------------------------------------------------- finders

class CATRep;
// The first primitive of that class in a representation's list (its faces
// and edges, or a custom representation's primitives), or null.
CAT3DCurvedPipeGP* CATVisGetCurvedPipeGPFromRep(CATRep* rep);
CAT3DCylinderGP* CATVisGetCylinderGPFromRep(CATRep* rep);
