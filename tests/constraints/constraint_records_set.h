#pragma once
// A set of constraint records built by hand, indexed by face: face
// constraints and vertex constraints between the faces, and relations set
// up front, for the ordering tests.

#include <vector>

#include "geometry/constraints/constraint_records.h"

struct Record_set {
  std::vector<SURF_CONSTRAINT_LIST> lists;

  // n records with room for `room` constraints each; record f lies on
  // surface surfaces[f] when given, else on no surface (id -1).
  explicit Record_set(int n, int room = 6, const std::vector<int>& surfaces = {})
      : lists(static_cast<std::size_t>(n), SURF_CONSTRAINT_LIST{}) {
    for (int f = 0; f < n; ++f) {
      lists[static_cast<std::size_t>(f)].surf_gco_id =
          f < static_cast<int>(surfaces.size()) ? surfaces[static_cast<std::size_t>(f)] : -1;
      alloc_surf_constraint_list(&lists[static_cast<std::size_t>(f)], room);
    }
  }
  ~Record_set() {
    for (SURF_CONSTRAINT_LIST& r : lists) free_surf_constraint_list(&r);
  }
  Record_set(const Record_set&) = delete;
  Record_set& operator=(const Record_set&) = delete;

  SURF_CONSTRAINT_LIST* data() { return lists.data(); }
  SURF_CONSTRAINT_LIST& operator[](int f) { return lists[static_cast<std::size_t>(f)]; }

  // A face constraint of f towards the partner face (before f's vertex
  // constraints, which are added after all face constraints).
  SURF_CONSTRAINT& face(int f, int partner, int type, int iso_type = 0, double value1 = 0) {
    SURF_CONSTRAINT* c = append_surf_constraint(&(*this)[f]);
    c->type = type;
    c->face_id = partner;
    c->surf_gco_id = (*this)[partner].surf_gco_id;
    c->iso_type = iso_type;
    c->value1 = value1;
    ++(*this)[f].fconstraint;
    return *c;
  }
  // Face constraints both ways.
  void join(int a, int b, int type, int iso_type = 0) {
    face(a, b, type, iso_type);
    face(b, a, type, iso_type);
  }
  // A vertex constraint of f for the vertex-table row.
  SURF_CONSTRAINT& point(int f, int row, int type, int iso_type, int vertex_id = 0) {
    SURF_CONSTRAINT* c = append_surf_constraint(&(*this)[f]);
    c->type = type;
    c->face_id = row;
    c->surf_gco_id = vertex_id;
    c->iso_type = iso_type;
    ++(*this)[f].pconstraint;
    return *c;
  }
  // later after earlier, written directly into the lists.
  void relate(int earlier, int later) {
    SURF_CONSTRAINT_LIST& l = (*this)[later];
    SURF_CONSTRAINT_LIST& e = (*this)[earlier];
    l.before_list[l.nbefore++] = earlier;
    e.after_list[e.nafter++] = later;
  }
  std::vector<int> before(int f) {
    const SURF_CONSTRAINT_LIST& r = (*this)[f];
    return std::vector<int>(r.before_list, r.before_list + r.nbefore);
  }
  std::vector<int> after(int f) {
    const SURF_CONSTRAINT_LIST& r = (*this)[f];
    return std::vector<int>(r.after_list, r.after_list + r.nafter);
  }
};
