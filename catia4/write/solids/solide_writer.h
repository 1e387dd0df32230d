#pragma once
// The solides of a CATIA V4 model: a B-rep solid written, on request
// ("solidv" or "solide"), as an isolated solid element (type 17, "*SOL"
// and its counter) over its solide volumes.  The solid links its link
// element (type 254, subtype 1), which links the first solide volume, and
// its description (type 255); in mode "solide" a second link element
// (type 254, subtype 2) links the second solide volume, and in mode
// "solidv" the description links the hidden plain volume.  A pass that
// wrote solide volumes closes with the solide set (type 0) that links the
// set start element and the master work space, or a detail's two chain
// heads.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// A data record without sub-records (16 bytes).
std::vector<unsigned char> build_empty_data_record();

// The second link's record: one sub-record of kind 11 (2, 1, 0, 0).
std::vector<unsigned char> build_solide_second_link_record();
// The second link's entry (type 254, subtype 2): two back links to
// itself and a solide link to the volume's entry (its reference count
// raised); chain list 1.  0, 951 to 953 or the chain list's code.
int build_solide_second_link_entry(int record_units, int volume, std::vector<unsigned char>& entry, int& element);
// The link's entry (type 254, subtype 1): a back link to itself, a back
// link to the second link (whose first link then leads back here) or to
// itself without one, and a solide link to the volume.  0, 951 to 953 or
// the chain list's code.
int build_solide_link_entry(int record_units, int volume, int second_link, std::vector<unsigned char>& entry,
                            int& element);

// The descriptions: "solidv" (placement, shell structure, transformation,
// box, display tolerances) and "solide" (placement, shell structure, box,
// display tolerances, face table, closing), from the shells of the last
// solide volume and the solid's box.  0, or WRITE_VALUE_REFUSED.
int build_solide_description_record_v(std::vector<unsigned char>& record);
int build_solide_description_record_e(std::vector<unsigned char>& record);
// The descriptions' entries: "solidv" type 255, subtype 16 with a plain
// link to the plain volume; "solide" subtype 46 without links; chain list
// 1.  0, 951 to 953 or the chain list's code.
int build_solide_description_entry_v(int record_units, int volume, std::vector<unsigned char>& entry, int& element);
int build_solide_description_entry_e(int record_units, std::vector<unsigned char>& entry, int& element);

// The solid's 80-byte head block for a mode (2 "solidv", 3 "solide") and a
// local time: 0, or WRITE_VALUE_REFUSED.
int build_sol_header_block(int mode, int year, int day, int hour, int minute, int second,
                           std::vector<unsigned char>& block);
// The solid's data record (kind 32769): the identifier, the three parts of
// the head block and the entity's hidden-view list (emptied).
std::vector<unsigned char> build_sol_record(const std::vector<unsigned char>& identifier,
                                            const std::vector<unsigned char>& head);
// The solid's entry (type 17): back links to the second link (or the
// link) and the link, which then lead back to it, and a description link;
// chain list 1.  Element numbers in, the element out.  0, 951 to 953 or the
// chain list's code.
int build_sol_entry(int record_units, int link, int second_link, int description, std::vector<unsigned char>& entry,
                    int& element);

// The solide elements over the volumes (0 the plain volume in "solidv", 1
// the solide volume, 2 the second in "solide") in the active mode: 0, or
// 1994 on any failure.  The solid element out.
int wr_solide_records_catia(const int volumes[3], int& element);

// The solide set's entry (type 0, subtype 153 for the model pass (kind 1),
// 25 for a detail pass) between two entry positions: links back to both
// and a plain link to the first, whose reference count is raised and whose
// second link, like the other's first, then leads back to the set; chain
// list 4.  0; 3; 952; 953; 903.
int build_solide_set_entry(int pass_kind, int first, int second, int record_units, std::vector<unsigned char>& entry);
// The solide set that closes a pass, when a solid mode is set and the pass
// wrote more than one solide volume (counted anew for the next pass); its
// entry position is kept for the model header.  The chain heads are the detail's in a detail pass; 0 for
// the model pass's own.  0, or 490 + the failing code.
int wr_solide_chain_header_catia(int pass_kind, int first, int second);

// The category writer of a BREPSOL: its faces and volumes and, with a
// solid mode, its solide.  0, -1, -5, -99 (wr_volume_catia) or 1994; the
// solide element out when one was made, else the first volume element.
int WR_solide_CATIA(GCO_block_struct& block, int id, int& element);
