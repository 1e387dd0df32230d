#pragma once
// The drafting frame of a CATIA V4 model as the writer builds it: drafts,
// views with their background planes, layer filters and the view-axis
// table of the master work space record, and the session's view state (the
// current view that 2D elements go into and the model view list).
//
// Reals of the view description are 4-byte singles in the model's real
// form; the drafting elements are written only into AIX models.  A model
// holds at most MAX_MODEL_VIEWS views: a view past them is refused with a
// message that names it, and nothing of it is written.
#include <string>
#include <vector>

constexpr int DRAFT_ELEMENT_FAILED = 1994;
constexpr int VIEW_NOT_LISTED = 5014;

// The draft names of the start model (trailing blanks dropped), which new
// drafts must not take; filled where the start model's drafts are copied.
std::vector<std::string>& start_model_draft_names();
// The drafting state of a new model: no pending view name, the rename
// counter at 0.
void reset_draft_state();

// The 56 bytes of a view description (sub-record 6).
struct View_description {
  int shown = 0;
  double products[4] = {1, 0, 0, 1};  // u.û, v.û, u.v̂, v.v̂
  double translation[2] = {0, 0};
  double scale = 1.0;
  double clip[4] = {0, 0, 0, 0};      // x min, x max, y min, y max
};
// A new view's description: not shown, unturned, translation 0, scale 1
// and the clipping box of ten model dimensions each way.
View_description default_view_description();
// Its 56 bytes: 0, or WRITE_VALUE_REFUSED for a value no single holds.
int encode_view_description(const View_description& d, unsigned char out[56]);

// The name (at most 16 characters) of a draft once compared with the
// start model's draft names: a clash gives its first 13 characters, "_"
// and the rename counter in two digits, compared again from the first name
// (a start-model name that begins with the new name clashes too).  Warns
// when renamed.
std::string unique_draft_name(const std::string& name);
// The draft data record and entry (chain list 3, a new draft group).
std::vector<unsigned char> build_draft_record(const std::string& name);
std::vector<unsigned char> build_draft_entry(int record_units);

// The identifier of the next view: the pending view name (cut to 70,
// padded to a multiple of 8) or "*VU" and the view counter + 1.
std::vector<unsigned char> make_view_identifier();
void set_pending_view_name(const std::string& name);
std::vector<unsigned char> build_view_record(const std::vector<unsigned char>& identifier,
                                             const unsigned char description[56]);
// The view entry: `number` 0 takes one more than the largest view number
// listed (the view is neither current nor listed), a negative number the
// number of the first view listed, a positive one itself (current and
// listed: `listed` is set then).  Refreshes the sequence anchor of the
// latest draft; `result` -3 when that fails.
std::vector<unsigned char> build_view_entry(int record_units, int number, bool& listed, int& view_number,
                                            int& result);

// The view frame of origin, u and v: the nine values of its view-axis
// table entry and the six products of its background plane.
void view_axis_frame(const double origin[3], const double u[3], const double v[3], double axes[9],
                     double products[6]);
std::vector<unsigned char> build_view_plane_record(const double products[6], int& result);
std::vector<unsigned char> build_view_plane_entry(int record_units, int view_number);
// Writes the view-axis table entry of view number k into the master work
// space record (overwritten when the table has it, else added at its end):
// 0, -1 when the record has no view-axis table, WRITE_VALUE_REFUSED.
int add_view_axes_to_master(int k, const double axes[9]);

// The layer mask of a filter from the shown flags of layers 0 to 254: a set
// bit hides its layer, layer 255 is never hidden.
void layer_filter_mask(const int shown[255], unsigned char mask[32]);
std::vector<unsigned char> build_layer_filter_record(const std::string& name, const unsigned char mask[32]);
std::vector<unsigned char> build_layer_filter_entry(int record_units);

// The operations of the drafting pass; DRAFT_ELEMENT_FAILED on any failure.
// A draft and its own view: their data positions.
int create_draft_catia(const std::string& name, int& draft_position, int& view_position);
int create_view_catia(const double origin[3], const double u[3], const double v[3], bool shown, int& view_number,
                      int& view_position, int& plane_position);
// Makes the view of a data position current: VIEW_NOT_LISTED when it is
// not in the model view list or the switch fails.
int set_current_view_catia(int view_position);
// Patches the description of a written view: translation always, the scale
// when above 1e-5, the clipping box when one of its values is above 1e-5.
int modify_view_description(int view_position, double scale, double tx, double ty, const double clip[4]);
int create_layer_filter_catia(const std::string& name, const int shown[255], int& filter_position);
// Copies the layer mask of a filter element into a view's record:
// 0, or 901 to 906 for the read or write that failed.
int apply_layer_filter(int filter_position, bool skip, int view_position);
// Moves the current mark from one view's entry to another's: the new
// view's entry position; -3 when a read fails, -4 when a write fails.
int switch_current_view_flag(int old_position, int new_position);
