#pragma once

// Stands between the code under test and the C library, so that not even faulty code reaches a
// real panel: only loopback is connected to, no name but "localhost" is looked up, and none of
// the machine's serial ports opens. Linked into the tests, preloaded into the real executable.

namespace Fence {

// A name whose look-up never returns, as with a name server that is down.
constexpr char StalledName[] = "stalled";

// How many texts the resolver has been asked for.
int LookUps();

// The modem lines (TIOCM_*) raised and not lowered since the last call. A pseudo-terminal has
// none to read back.
int TakeRaisedModemLines();

} // namespace Fence
