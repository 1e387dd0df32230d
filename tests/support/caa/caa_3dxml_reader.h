#pragma once
// A reader of 3DXML archives written from the published 3D XML format
// (schema 4.x), apart from the CATIA V5 layer's writer: its own unzip of
// the zip format (local headers found through the central directory,
// members stored or deflated, inflated with zlib and held to their
// CRC-32), the XML parsed by Xerces-C into a DOM.  It takes the manifest's
// Root, the product structure's Reference3D, Instance3D, ReferenceRep and
// InstanceRep elements, and the triangles of each TESSELLATED .3DRep
// (PolygonalRep faces as triangles, strips and fans over the VertexBuffer's
// positions, with their colours).

#include <array>
#include <map>
#include <string>
#include <vector>

// The members of a zip archive by name, in archive order: true, or false
// with the reason (not an archive, a member cut short, an unknown
// compression method, a CRC-32 that disagrees).
bool caa_unzip(const std::string& archive, std::vector<std::pair<std::string, std::string>>& members,
               std::string& why);

struct Caa_3dxml_rep {
  std::vector<std::array<double, 3>> positions, normals;
  std::vector<std::array<int, 3>> triangles;   // vertex numbers, strips and fans made triangles
  std::vector<std::array<double, 4>> colours;  // per triangle: red, green, blue, alpha (0 to 1)
};

struct Caa_3dxml_reference {
  std::string name;
  std::vector<std::string> reps;  // the .3DRep members its InstanceReps give it
};

struct Caa_3dxml_instance {
  int id = 0;
  std::string name;
  int parent = 0, reference = 0;  // the ids of the Reference3Ds
  std::array<double, 12> matrix{};
};

struct Caa_3dxml {
  std::vector<std::string> members;  // in archive order
  std::string root_member;          // the manifest's Root
  int root = 0;                     // the root Reference3D's id
  std::map<int, Caa_3dxml_reference> references;
  std::vector<Caa_3dxml_instance> instances;  // in the order of the file
  std::map<std::string, Caa_3dxml_rep> reps;  // by member
};

// Reads the archive: true, or false with the reason (what does not read,
// an id that names no element of its kind, a representation naming no
// member, a vertex number past the vertices).
bool caa_read_3dxml(const std::string& path, Caa_3dxml& model, std::string& why);

// The volume enclosed by a representation's triangles (the divergence
// theorem), each vertex placed by the matrix (images of the axes, then
// the translation).
double caa_3dxml_volume(const Caa_3dxml_rep& rep, const std::array<double, 12>& matrix);
