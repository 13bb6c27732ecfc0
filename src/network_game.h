#pragma once

#include <string>

#include "peer_protocol.h"

// The two-player game across two consoles over the network: the host plays
// X and names X at its console, the friend who joins plays O and names O at
// theirs; each enters only their own moves, and both see every board and
// the result. With play_on, they play games in a row until either leaves.
// Each returns the exit status: 0 when the games ended, or when the host's
// player stopped waiting (Ctrl-C or the end of input); 1 when the game's
// text could not be written; 3 when the game could not be had or did not
// end (a failure to listen or to connect, a code refused, the other game
// gone, silent or sending what the game does not take), after one line on
// standard error that says why.

// Listens on port (0: one that the system chooses) for one friend, shows
// the lines that join it, and plays once a friend has given the code.
int host_game(unsigned port, bool play_on);

// Joins the host at target, giving code, and plays.
int join_game(const JoinTarget& target, const std::string& code, bool play_on);
