#pragma once
// Background planes, draw-ditto planes, the workspace table and views of the
// drafting side of a CATIA V4 model.  Every word-7 walk here is bounded by
// the element count bound; reaching it ends the walk as its own end does.

void cisbpl(int model, int current, int& next, int& end, int& error);
void cicbpl(int model, int plane, int& error);
// Content head (entry pointer) and plane transform a, b, c, d, e, f of a draw
// ditto: 14 another plane, 1994 unreadable, 1998 no memory.
void read_ditto_plane(int model, int ditto, int& content_head, double transform[6], int& error);
// The draw ditto placement reader by its interface name: read_ditto_plane.
void read_dditto_placement(int model, int ditto, int& workspace, double placement[6], int& error);
// Builds the workspace table (kept until release): 0, -1 no memory, -3 a
// header or member without data pointer, -4 a member with another view.
int build_workspace_table();
void release_workspace_table();
// The table values (workspace id, view, n, n pairs ...) and their count.
const int* workspace_table(int& values, int& workspaces);
void next_workspace_for_view(int model, int workspace, int& next, int& end, int& error);
void next_workspace_member(int model, int number, int workspace, int previous, int& member, int& end,
                           int& error);
int get_current_layer(int model);
// The plane number held in the element's own Index entry (bytes 6-7);
// error 1994 when the entry cannot be read.
void get_element_plane(int model, int element, int& plane, int& error);
// The same, with the element's owner: the first group head (type 0) of
// subtype 35 to 37 met along its word-7 chain, as an entry pointer (0 when
// the chain has none), and the owner's kind, its subtype minus 35 (-1 when
// none).
void get_element_plane(int model, int element, int& plane, int& owner, int& owner_kind, int& error);
// The view of a sheet after `previous` (0: the first) on the given plane
// (0: any): a member of the sheet's workspace entry.  1994 when the
// workspace table cannot be had, 5061 when the previous view is not found.
void cisvi1(int model, int plane, int sheet, int previous, int& next, int& end, int& error);

struct Catia4_view {
  int sheet;        // element id of the workspace header
  int view_owner;   // element id of the first kind-80 link
  int one;          // set to 1
  int number;       // element number of the view
  int zero1;
  double scale;
  int zero2;
  double angle;     // degrees
  double origin[2];
  double box[4];
  int kind;         // first payload byte
};
// Reads a view element; 1994 on any failure.
void girvie(int model, int element, Catia4_view& view, int& error);
