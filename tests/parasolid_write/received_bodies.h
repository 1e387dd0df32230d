#pragma once
// The bodies of a transmit file written by the deliverables, received in a
// fresh kernel session through the program's own file interface.
#include <string>
#include <vector>

// Starts the session and receives the file (path ending ".xmt_txt"): the
// part's bodies (the part itself when it is one), none when the receive
// refuses it (*reason says why).  The session runs until stop_kernel().
std::vector<int> received_bodies(const std::string& path, std::string* reason);
void stop_kernel();
