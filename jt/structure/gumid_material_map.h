#pragma once
// The map from GUMID (a customer's global material id) to material name,
// read from an XML material file with the Xerces-C DOM parser.  Only the
// mappings listed for one application are taken.
//
// The file is outside input: no DTD and no entity outside the file is
// ever loaded, and a document type declaration is refused as a parse
// error of the file.

#include <string>

#include "jt/structure/generic_containers.h"

struct GumidMaterialMap {
  // file or application may be null (none).
  GumidMaterialMap(const char* file, const char* application);
  GumidMaterialMap(const GumidMaterialMap&) = delete;
  GumidMaterialMap& operator=(const GumidMaterialMap&) = delete;

  std::string file;
  bool has_file = false;
  std::string current_gumid;
  bool has_gumid = false;
  std::string application;
  bool has_application = false;
  int mapping_active = 0;  // 1 at construction without an application
  int element_kind = 0;    // 0 other, 1 AdvancedMaterialDB, 2 MaterialMapping, 3 Mapping
  Generic_CharChar_Hash map;  // GUMID -> material name
};

// 1 when the file was parsed, 0 on any failure (pairs added before a
// failure stay in the map).
int ParseGumidXml(GumidMaterialMap& map);
// The GUMID of the material name (compared without regard to case) in the
// post-order of the map's keys, or "" with found false.
std::string find_material_gumid(GumidMaterialMap& map, const char* material, bool& found);

// The run's map, made and parsed by the translation when "gumid_xml_file"
// names a file; null otherwise.
GumidMaterialMap* run_gumid_map();
void set_run_gumid_map(GumidMaterialMap* map);  // the run owns it
