#pragma once
// Layers of nodes, layer filters of a root node, and the session's layer
// manager that makes them; mass values of nodes are JtkUnitHierarchy's
// (jtk_entities.h).
//
// A layer has a number, unique among the session's layers
// (JTK_E_DUPLICATE), and holds nodes, each once.  A filter has a name,
// unique among the filters of its root (JTK_E_DUPLICATE), and holds layers,
// each once; at most one filter of a root is its default (setDefault(1)
// takes the mark from the others).

#include "platform/jt/jtk_entities.h"

enum { JtkLAYER = 46, JtkLAYERFILTER = 47, JtkLAYERMANAGER = 48 };  // ours

class JtkLayer : public JtkEntity {
 public:
  int add(JtkHierarchy* node);
  int number(int& number) const;
  int numNodes() const;
  int getNode(int index, JtkHierarchy*& node) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkLayerFilter : public JtkEntity {
 public:
  int add(JtkLayer* layer);
  int setDefault(int is_default);  // 0 or 1
  int isDefault() const;           // 0, 1, or a code
  JtkString name() const;
  int numLayers() const;
  int getLayer(int index, JtkLayer*& layer) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};

class JtkLayerManager : public JtkEntity {
 public:
  // Each answers the new entity, or null with the code in jtk_last_error().
  JtkLayer* createLayer(int number);
  JtkLayerFilter* createLayerFilter(const JtkString& name, JtkUnitHierarchy* root);
  int numLayers() const;
  int getLayer(int index, JtkLayer*& layer) const;
  // The filters of the root (all roots for null), in the order made.
  int numLayerFilters(const JtkUnitHierarchy* root) const;
  int getLayerFilter(const JtkUnitHierarchy* root, int index, JtkLayerFilter*& filter) const;

 private:
  using JtkEntity::JtkEntity;
  friend struct Jtk_handles;
};
