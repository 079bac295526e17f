// Calls into outside code (Susie plug-ins) that may fault. A structured
// exception that the outside code raises and does not handle itself (an access
// violation, a division by zero, an illegal instruction, a stack overflow)
// ends the guarded call, not the process.
#pragma once
#include <windows.h>

// Runs body(data). True when body returned; false when an exception left it,
// with the exception code in *faultCode if given. The frames between the
// fault and this call are unwound as a compiled __except would unwind them
// (the plug-in's own termination handlers run); nothing of the caller is.
bool run_guarded(void (*body)(void* data), void* data, DWORD* faultCode = nullptr);

// The same for a lambda. Its body must not create objects with destructors:
// an unwinding fault passes over them.
template <typename Call>
bool guarded(Call&& call, DWORD* faultCode = nullptr) {
    return run_guarded([](void* data) { (*(Call*)data)(); }, &call, faultCode);
}
