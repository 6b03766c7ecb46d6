// What the helper does to itself before it reads a byte of the document: it dies with the
// window, keeps no descriptor but its own, limits its address space, reports running out of
// memory by its exit status, and gives up the system calls a parser never needs.
#pragma once

#include <sys/types.h>
#include <cstddef>

namespace pdfhelper {

// Ends the helper with the window; false when the window is already gone.
bool TieToParent(pid_t parent);
// Closes every descriptor above the protocol's fixed ones.
void CloseInheritedDescriptors();
// RLIMIT_AS at `bytes`, and an exit with kExitOutOfMemory when an allocation fails near it.
// Does nothing in a sanitizer build, whose shadow memory no such limit allows.
void LimitMemory(std::size_t bytes);
// no_new_privs and a seccomp filter refusing new processes, programs, sockets, tracing and
// opening files for writing. Call after fontconfig is initialised.
void EnterSandbox();

}  // namespace pdfhelper
