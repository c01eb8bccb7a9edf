#pragma once
// Standard input, output and error as the program was started with them.

namespace app {

struct StandardStreams {
  bool inClosed = false;
  bool outClosed = false;
  bool errClosed = false;
};

// Opens /dev/null on each of the three that the program was started without, and says which those
// were. Left closed, the next file opened (the save's lock) would take its number, and the trace
// or a message meant for the terminal would be written into it.
StandardStreams openMissingStandardStreams();

}  // namespace app
