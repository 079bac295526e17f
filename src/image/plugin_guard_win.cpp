#include "image/plugin_guard.h"
#include <malloc.h>
#include <stdint.h>

// MinGW's g++ has no __try/__except, so the guarded frame is written out in
// assembly with the table-based unwind data that x64 Windows uses for every
// function: plugin_guard_call saves every non-volatile register and the
// floating-point control words, calls body(data), and names
// plugin_guard_handler as its exception handler. The system dispatches an
// exception to the handlers of the frames above the fault, innermost first, so
// the plug-in's own handlers get their chance before this one. When the
// exception reaches this frame, the handler unwinds to the recovery label with
// RtlUnwindEx, exactly as a compiler's __except(EXCEPTION_EXECUTE_HANDLER)
// does, and the label returns the exception code (bit 32 set, so that it is
// never 0) after restoring the saved registers from its own frame, whatever
// state the plug-in left them in. The caller sees an ordinary return.
extern "C" uint64_t plugin_guard_call(void (*body)(void*), void* data);
extern "C" char plugin_guard_recovered[];

asm(R"(
    .text
    .p2align 4
    .globl plugin_guard_call
    .def plugin_guard_call; .scl 2; .type 32; .endef
    .seh_proc plugin_guard_call
plugin_guard_call:
    pushq %rbp
    .seh_pushreg %rbp
    pushq %rbx
    .seh_pushreg %rbx
    pushq %rdi
    .seh_pushreg %rdi
    pushq %rsi
    .seh_pushreg %rsi
    pushq %r12
    .seh_pushreg %r12
    pushq %r13
    .seh_pushreg %r13
    pushq %r14
    .seh_pushreg %r14
    pushq %r15
    .seh_pushreg %r15
    subq $200, %rsp
    .seh_stackalloc 200
    movaps %xmm6, 32(%rsp)
    .seh_savexmm %xmm6, 32
    movaps %xmm7, 48(%rsp)
    .seh_savexmm %xmm7, 48
    movaps %xmm8, 64(%rsp)
    .seh_savexmm %xmm8, 64
    movaps %xmm9, 80(%rsp)
    .seh_savexmm %xmm9, 80
    movaps %xmm10, 96(%rsp)
    .seh_savexmm %xmm10, 96
    movaps %xmm11, 112(%rsp)
    .seh_savexmm %xmm11, 112
    movaps %xmm12, 128(%rsp)
    .seh_savexmm %xmm12, 128
    movaps %xmm13, 144(%rsp)
    .seh_savexmm %xmm13, 144
    movaps %xmm14, 160(%rsp)
    .seh_savexmm %xmm14, 160
    movaps %xmm15, 176(%rsp)
    .seh_savexmm %xmm15, 176
    stmxcsr 192(%rsp)
    fnstcw 196(%rsp)
    .seh_endprologue
    .seh_handler plugin_guard_handler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    xorl %eax, %eax
    jmp 1f
    .globl plugin_guard_recovered
plugin_guard_recovered:
    cld
    fninit
1:
    ldmxcsr 192(%rsp)
    fldcw 196(%rsp)
    movaps 32(%rsp), %xmm6
    movaps 48(%rsp), %xmm7
    movaps 64(%rsp), %xmm8
    movaps 80(%rsp), %xmm9
    movaps 96(%rsp), %xmm10
    movaps 112(%rsp), %xmm11
    movaps 128(%rsp), %xmm12
    movaps 144(%rsp), %xmm13
    movaps 160(%rsp), %xmm14
    movaps 176(%rsp), %xmm15
    addq $200, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rsi
    popq %rdi
    popq %rbx
    popq %rbp
    ret
    .seh_endproc
)");

// Called by the system's dispatcher for an exception that no frame above
// plugin_guard_call handled. Calls made while unwinding are let pass.
extern "C" EXCEPTION_DISPOSITION plugin_guard_handler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                      DISPATCHER_CONTEXT* dispatch) {
    if (record->ExceptionFlags & EXCEPTION_UNWIND) return ExceptionContinueSearch;
    void* result = (void*)((uint64_t)1 << 32 | record->ExceptionCode);
    RtlUnwindEx(frame, (void*)plugin_guard_recovered, record, result, dispatch->ContextRecord, dispatch->HistoryTable);
    return ExceptionContinueSearch;  // not reached: RtlUnwindEx resumes at the recovery label
}

bool run_guarded(void (*body)(void* data), void* data, DWORD* faultCode) {
    uint64_t result = plugin_guard_call(body, data);
    if (result == 0) return true;
    DWORD code = (DWORD)result;
    // The overflow used the stack's guard page; without a new one the next
    // overflow would end the process.
    if (code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    if (faultCode) *faultCode = code;
    return false;
}
