#include <gtest/gtest.h>
#include <stdint.h>
#include "image/plugin_guard.h"

namespace {

int* volatile nowhere = nullptr;
volatile int zero = 0;

void write_nowhere(void*) { *nowhere = 1; }
void divide_by_zero(void* out) { *(int*)out = 7 / zero; }
void illegal_instruction(void*) { __builtin_trap(); }
void raise_own_code(void*) { RaiseException(0xE0001234, 0, 0, nullptr); }
// Each level keeps a page of stack; the bound is far beyond any thread's stack.
[[gnu::noinline]] void recurse_deeply(void* depth) {
    volatile char frame[4096];
    frame[0] = (char)++*(int*)depth;
    if (*(int*)depth < 100000000) recurse_deeply(depth);
    *(int*)depth += frame[0] - frame[0];
}

// Zeroes the non-volatile registers without telling the compiler, then
// faults: only the guard's own saved copies can give the caller its values back.
void clobber_and_fault(void*) {
    asm volatile("xorl %ebx, %ebx\n xorl %esi, %esi\n xorl %edi, %edi\n xorl %r12d, %r12d\n xorl %r13d, %r13d\n"
                 "xorl %r14d, %r14d\n xorl %r15d, %r15d\n pxor %xmm6, %xmm6\n pxor %xmm15, %xmm15\n ud2");
}

}  // namespace

TEST(PluginGuard, FaultsEndTheCallWithTheirCode) {
    const struct {
        void (*body)(void*);
        DWORD code;
    } cases[] = {
        {write_nowhere, EXCEPTION_ACCESS_VIOLATION},          {divide_by_zero, EXCEPTION_INT_DIVIDE_BY_ZERO},
        {illegal_instruction, EXCEPTION_ILLEGAL_INSTRUCTION}, {raise_own_code, 0xE0001234},
        {clobber_and_fault, EXCEPTION_ILLEGAL_INSTRUCTION},
    };
    for (const auto& c : cases) {
        int out = 0;
        DWORD code = 0;
        EXPECT_FALSE(run_guarded(c.body, &out, &code));
        EXPECT_EQ(code, c.code);
    }
    int depth = 0;
    DWORD code = 0;
    EXPECT_FALSE(run_guarded(recurse_deeply, &depth, &code));
    EXPECT_EQ(code, (DWORD)EXCEPTION_STACK_OVERFLOW);
    EXPECT_GT(depth, 10);
}

TEST(PluginGuard, TheCallerKeepsItsRegistersAndLocals) {
    // Values the compiler keeps in non-volatile registers across the calls.
    volatile uint64_t seed = 0x0123456789ABCDEFull;
    uint64_t a = seed, b = seed * 3, c = seed * 5, d = seed * 7, e = seed * 11, f = seed * 13, g = seed * 17;
    double x = (double)(seed & 0xFFFF), y = x * 1.5;
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(run_guarded(clobber_and_fault, nullptr));
        a += 1, b += 2, c += 3, d += 4, e += 5, f += 6, g += 7, x += 0.5, y += 0.25;
    }
    uint64_t s = seed;
    EXPECT_EQ(a, s + 3);
    EXPECT_EQ(b, s * 3 + 6);
    EXPECT_EQ(c, s * 5 + 9);
    EXPECT_EQ(d, s * 7 + 12);
    EXPECT_EQ(e, s * 11 + 15);
    EXPECT_EQ(f, s * 13 + 18);
    EXPECT_EQ(g, s * 17 + 21);
    EXPECT_EQ(x, (double)(s & 0xFFFF) + 1.5);
    EXPECT_EQ(y, (double)(s & 0xFFFF) * 1.5 + 0.75);
}

TEST(PluginGuard, HandlersInsideTheCallComeFirst) {
    // An exception the guarded code catches itself never reaches the guard.
    int caught = 0;
    EXPECT_TRUE(guarded([&] {
        try {
            throw 5;
        } catch (int v) {
            caught = v;
        }
    }));
    EXPECT_EQ(caught, 5);
    // Nested guards: the inner one takes the fault, the outer call completes.
    bool inner = true;
    EXPECT_TRUE(guarded([&] { inner = run_guarded(write_nowhere, nullptr); }));
    EXPECT_FALSE(inner);
    int value = 0;
    EXPECT_TRUE(guarded([&] { value = 42; }));
    EXPECT_EQ(value, 42);
}
