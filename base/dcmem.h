#pragma once
// Memory exhaustion is fatal: the process ends with exit code 3 after the
// fatal memory error, instead of an uncaught std::bad_alloc from wherever the
// allocation happened.

namespace dudaz {

/// Makes an exhausted `new` anywhere in the process write both lines of the
/// fatal memory error to standard error
///   "\nFatal memory error: allocation of <size>.\n"
///   "Total requested <n>, count <n>, freed <n>.\n"
/// and end the process with exit code 3, running no clean-up. A program calls
/// it once at its start.
void installFatalMemoryHandler();

/// Lets the allocator keep large blocks the program frees for its next
/// allocations instead of handing them back to the system at once. The
/// dialog's preview copies the file it shows at every pause in typing, and
/// pages fresh from the system cost more than those copies. A program calls
/// it once at its start.
void keepFreedMemory();

}  // namespace dudaz
