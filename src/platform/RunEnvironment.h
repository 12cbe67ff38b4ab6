#pragma once

// The names of the environment variables through which a host tells the plug-in what the boundary's
// records have no field for. Names only, so that a host that shares none of the plug-in's code can
// include this header.
namespace runenv {

// "1": no window at all (a batch run); "0": windows on purpose, also on platforms nobody sees (tests
// drive them there); unset or anything else: decided by whether a display the user sees answers.
inline constexpr char kNonInteractive[] = "ZORVIK_SPELLER_NONINTERACTIVE";

// "ON,OFF": two bit masks (bit i is exclusion option i) of the options turned on and off for one
// run; the saved options are left as they were.
inline constexpr char kRunOptions[] = "ZORVIK_SPELLER_RUN_OPTIONS";

}  // namespace runenv
