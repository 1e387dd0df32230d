#pragma once
// Motion of nodes below a root: named animations whose frames are node
// transforms.  JT 8.1 has no element for motion; exportMotion writes the
// animation in this layer's own versioned text beside the root's JT file,
// "<root>.<animation>.motion" in the export path (both names sanitised as
// file names), and jtk_read_motion reads it back.
//
// The text (version 1), one item a line:
//   jt_motion 1
//   root <root node id> <root name>
//   animation <name>
//   node <node id> <frame count> <name>
//   frame <16 transform elements, row by row, each exact>    (per frame)
// Names run to the end of their line; a name holding a line break is
// refused (JTK_E_BAD_VALUE).

#include <string>
#include <vector>

#include "platform/jt/jtk_entities.h"

enum { JtkMOTIONEXPORTER = 49 };  // ours

class JtkMotionExporter : public JtkEntity {
 public:
  int setCurrentAssembly(JtkUnitHierarchy* root);
  int setExportPath(const JtkString& path);
  // Starts the animation of the name: its node lists are emptied.
  int initAnimation(const JtkString& name);
  // Empties the frames of the node (it stays in the animation's order).
  int resetMotionList(JtkHierarchy* node);
  // Appends copies of the transforms as the node's frames.
  int addFrames(JtkHierarchy* node, JtkTransform* const* frames, int count);
  // Writes the animation (option 0; the name, when not empty, replaces
  // the animation's name in the file name): JTK_E_NOT_FOUND without a
  // root or an animation, JTK_E_WRITE when the file cannot be written.
  int exportMotion(int option, const JtkString& name);

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

struct Jtk_motion_node {
  int id = 0;
  std::string name;
  std::vector<std::vector<float>> frames;  // 16 elements each
};

struct Jtk_motion {
  int root_id = 0;
  std::string root_name;
  std::string animation;
  std::vector<Jtk_motion_node> nodes;
};

// The text of a motion file: Jtk_OK, or JTK_E_BAD_FILE with the reason.
int jtk_read_motion(const std::string& text, Jtk_motion& motion, std::string* reason);
