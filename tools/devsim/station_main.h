#pragma once
// The command-station role of the devsim program:
//   devsim --device station [--address N] [--paced] [--link PATH | --dir FOLDER]
// A decoder with the short address N (1 to 127, 3 unless given) stands on the station's track.
// The port is a link to the pty, by default "station-basa" in the folder "devsim" of the user's
// runtime folder.

namespace devsim {

// Runs the role until SIGINT or SIGTERM; the process's exit code.
int station_main(int argc, char** argv);

}  // namespace devsim
