#pragma once
// Builds CATIA V4 session files for the tests: the cards of the session
// model part (title, tags, the Model section, for kind 5 the extra section),
// the header records with the master work space in the IRA table, the data
// block (element data records with their identifier, file reference and
// placement sub-records) and the index block (element entries: length,
// reference number, pointer count, record number and the chain pointer).
//
// The master work space is the first element; its chain runs through the
// model elements in the order they are added and back to it.  A model
// element names its file (FILE field with name and directory, or a NICK
// nickname) and refers through its reference number to its first instance;
// each instance refers to the next, the last back to the model element.
#include <cstdint>
#include <string>
#include <vector>

class Catia4_session_builder {
 public:
  // kind 5: session form (27 header records, entries with direct data
  // pointers); kind 1 ("CATIA" in ASCII) or 3 (in EBCDIC): 25 header
  // records, data records found by their owner.
  explicit Catia4_session_builder(int kind = 5);

  // A model element: the file name and directory of its FILE field, and a
  // nickname (NICK field before it) when not empty.  Its handle.
  int add_model(const std::string& id, const std::string& file_name, const std::string& directory = "",
                const std::string& nick = "");
  // An instance of the model, placed by the 12 values (none: no placement
  // sub-record).
  void add_instance(int model, const std::string& id, const std::vector<double>& placement = {});

  // Every record carries number 0: the session is numbered by position.
  void set_positional(bool on) { positional_ = on; }
  // Hostile pieces: the last instance of the model refers to the instance
  // at this index of the same model instead of back to the model; the chain
  // of the last model leads to this model instead of back to the master
  // work space; the step of the element at this handle.
  void loop_instances(int model, int to_instance) { loops_.push_back({model, to_instance}); }
  void loop_chain(int to_model) { chain_loop_ = to_model; }
  void set_step(int handle, int step) { steps_.push_back({handle, step}); }
  // The length card of the index block claims this many bytes (0: the
  // block's own length).
  void set_index_length(uint32_t bytes) { index_length_ = bytes; }
  // Entries as the inspector reads them: the fixed 191 at byte 3, the
  // entry's length again at byte 2 and its pointer count again at byte 34
  // (kind 5).
  void set_inspector_bytes(bool on) { inspector_bytes_ = on; }
  // The type byte (byte 5) of the element's entry.
  void set_entry_type(int handle, int type) { types_.push_back({handle, type}); }

  std::vector<unsigned char> bytes() const;
  bool write(const std::string& path) const;

 private:
  struct Element {
    std::string id;
    std::string file, directory, nick;  // model elements
    std::vector<double> placement;      // instances
    bool model = false;
    int owner = -1;                      // instances: the model element
    std::vector<int> instances;
  };
  int kind_;
  bool positional_ = false;
  std::vector<Element> elements_;  // 0: the master work space
  std::vector<std::pair<int, int>> loops_;
  std::vector<std::pair<int, int>> steps_;
  int chain_loop_ = -1;
  uint32_t index_length_ = 0;
  bool inspector_bytes_ = false;
  std::vector<std::pair<int, int>> types_;
};
