#pragma once
// The account of a run's entities: for every kind of entity (the rows of
// the entity listing), how many the run read, how many it wrote, how many
// it wrote in another form (a line as a degree-1 NURBS, a surface as a
// one-face open solid) and how many it did not write.  Each entity not
// written is named once in the progress file with its gco id, its kind
// and the reason.  Every translator prints the account after its write
// step, beside its summary tables; a run that left an entity out ends as
// one with write errors (exit code 1, confirm code 2) and its file status
// box reports the output as incomplete.
//
// The account holds the standalone entities of the block the read leg
// filled (subordinate ones travel with their owners): the write leg marks
// each as written, converted or not written; what it leaves unmarked counts
// as written when the account is closed.  Entities the read leg could not
// bring into the block are added as read and not written
// (account_not_read).

#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

struct Account_row {
  std::string kind;
  int read = 0;
  int written = 0;
  int converted = 0;
  int not_written = 0;
};

// The listing row label of a slot ("Points", "Bsolids", ...); null for a
// slot the listing does not count (DESIGN, sub-records, PMI-owned facetted
// solids).
const char* entity_listing_kind(HEntity_definition* slots, int index);

// Starts the account from the block: every standalone slot that the
// listing counts.  The slots of an account opened before are dropped;
// the entities the read leg named (account_not_read) stay.
void account_open(const GCO_block_struct& block);
// True between account_open and account_reset.
bool account_is_open();
// True when the slots are those of the block the account was opened on
// (a write leg that also writes other blocks, sub-parts' copies, marks
// only the account's own).
bool account_of_slots(const HEntity_definition* slots);
// A write leg that writes some of the account's entities from a copy of
// their slots (a detail's members in a block of their own, for a model of
// their own) opens the copy for the time it writes it: the copy's slots are
// then the account's (account_of_slots) and every mark on a copy's slot
// goes to the slot of the block it stands for, `sources[k]` for the copy's
// slot k (a slot of none, -1 or beyond the list, takes no mark).  The
// block's own slots take no mark meanwhile.  Closing (also by
// account_reset) gives the block its marks back.
void account_copy_open(const HEntity_definition* slots, std::vector<int> sources);
void account_copy_close();
// The block of the account goes (its owner frees it): the counts and the
// names stay, no slot is looked up any more.  Every owner calls it before
// the block is freed.
void account_release_block();
// Drops the account (nothing read, nothing named), and any set aside.
void account_reset();
// A run that writes the models of several reads into one output (a
// template's 3D fields) sets each model's account aside before it reads
// the next: the account closes with its block released and a new one
// starts empty, while what the one set aside names as not written keeps
// counting in the run's exit.  `account_print_set_aside` prints each,
// in their order, once the output is written (`written`) or not (every
// entity named as not written for `reason`), and lets them go.
void account_set_aside();
void account_print_set_aside(bool written, const char* reason);
bool account_has_set_aside();

// The write leg's marks, by slot index.  A slot outside the account
// (subordinate, made by the write leg, outside the block) is ignored by
// the first two; account_not_written names any slot of the block, and a
// subordinate one counts under its own kind.  A later mark replaces an
// earlier one, except that an entity once named as not written stays so
// (and is named once).
void account_written(int id);
void account_converted(int id);
void account_not_written(int id, const char* reason);
// A slot the write leg made to stand for an entity of the account (a
// surface's one-face open solid): the entity counts as converted, and as
// not written when the slot that stands for it is named as not written.
void account_stands_for(int made_id, int id);
// A write leg that rebuilds the account's block in place (a detail
// explosion: copies appended, the block compacted and every slot
// renumbered) keeps the account on the input's entities: before the
// rebuild `account_renumber_begin` keeps the kinds of the block's slots,
// after it `account_renumber_end` sends every mark on slot k to the slot
// sources[k] that k is or copies (-1 or beyond the list: none), from then
// on.  Nothing for other slots than the account's.
void account_renumber_begin(const HEntity_definition* slots);
void account_renumber_end(std::vector<int> sources);
// Slots the write leg appended to the account's block as copies of slots
// of the block (a scaled detail's members, as (copy, source)): a copy named
// as not written names the entity it copies, and the copy counts as
// nothing of its own.  Nothing for other slots than the account's.
void account_copies(const HEntity_definition* slots, const std::vector<std::pair<int, int>>& copies);
// An entity of the input that never reached the block (the read leg
// passed it over): counted as read and not written under its kind, and
// named with `what` in place of a gco id.
void account_not_read(const char* kind, const char* what, const char* reason);

// The write leg kept none of its output (a file it could not make, a
// session taken away whole): every entity of the account not named yet is
// named as not written, with the reason, whatever marks it had.
void account_output_not_kept(const char* reason);
// The write leg failed with part of its output kept, or without knowing
// what of it was kept: the account's closing line says that the write
// failed, also when it named nothing.  `what` says what failed (one line).
void account_write_failed(const char* what);
// Whether the write leg said it failed or kept nothing (since the account
// was opened).
bool account_write_has_failed();

// After a .gco file write of the block: the slots of the account that the
// writer left out (their type made 0, "Unsupported entity") are named as
// not written.
void account_gco_omissions(const GCO_block_struct& block);

// A line of a child translator's progress file: when it names an entity
// of the hand-over .gco file as not written (the child's slots are this
// block's), the entity is marked as not written here too, without naming
// it again (the child's lines are copied over).
void account_take_child_line(const std::string& line);

// A line of a child translator whose output this run reads back (the
// entities the child left out never reach this run's block): an entity it
// names as not written is counted here as read and not written under the
// child's kind, and named again in this run's progress file with the
// child's gco id and reason.
void account_take_child_loss(const std::string& line);

// Entities named as not written so far.
int account_not_written_count();
// The rows with a non-zero read count, in listing order (kinds only the
// read leg met last).
std::vector<Account_row> account_rows();
// Whether the slot has been marked as not written.
bool account_slot_not_written(int id);
// Whether the slot is an entity of the account (standalone and live when
// the account was opened).
bool account_holds(int id);
// Whether the slot is an entity of the account that no mark has reached
// yet (a write leg settles such entities of the kinds it writes outside
// its per-entity writers before the account is closed).
bool account_slot_pending(int id);

// A parent translator that prints the account of its child's entities
// itself (it takes over what the child named) starts the child with this
// mark in its environment; the child then keeps its own account off the
// screen (the account still goes to its progress file), so that a run
// shows one account.  The mark stands while the object lives.
class Account_by_parent {
 public:
  Account_by_parent();
  ~Account_by_parent();
  Account_by_parent(const Account_by_parent&) = delete;
  Account_by_parent& operator=(const Account_by_parent&) = delete;

 private:
  bool held_ = false;
  std::string before_;
};
// Whether this run is such a child.
bool account_printed_by_parent();

// An expression no write leg marked is carried by the sketches that list
// it for their dimensions: when every one of them is named as not written,
// it is named as not written too ("its sketch gco id N is not written").
// The closing does it; a write leg that closes the progress file before the
// account is printed calls it first, so that the names reach the file.
void account_settle_expressions();

// Closes the account: the expressions as above, then the unmarked entities
// count as written.  Then prints it
// on the screen and the info channel, with its closing line, unless
// nothing was read.
void print_entity_account();
