#pragma once
// The bodies of a transmit file written by the deliverables, received in a
// fresh kernel session through the program's own file interface.
#include <array>
#include <string>
#include <vector>

// Starts the session and receives the file (path ending ".xmt_txt"), which
// the transmit checker must find without fault: the
// received part's tag, 0 when the receive refuses it (*reason says why).
// The session runs until stop_kernel().
int received_part(const std::string& path, std::string* reason);
// The bodies of the entity: itself when it is a body, else those its
// assembly holds; none for 0.
std::vector<int> bodies_of_part(int part);
// The two above in one: the part's bodies, none when the receive refuses.
std::vector<int> received_bodies(const std::string& path, std::string* reason);
void stop_kernel();
// The vertex points (m) of the bodies, body by body.
std::vector<std::array<double, 3>> vertices_of(const std::vector<int>& bodies);
