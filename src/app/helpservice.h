#pragma once
// The help viewer program's side of its exchange with the program.

namespace pf16::app {

// Takes the program's requests from standard input and answers them on
// standard output while the event loop runs; ends the event loop when the
// input ends, that is when the program has ended.
void serveHelpRequests();

}  // namespace pf16::app
