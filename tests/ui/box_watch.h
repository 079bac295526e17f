// Answers the message boxes this thread shows, from inside their modal loop:
// a thread timer looks every 25 ms for a visible dialog of this thread, reads
// its title and text, and presses the button asked for. A box that comes
// while none is expected fails the test and is cancelled, so no test waits
// for a click nobody makes.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace ui_test {

struct SeenBox {
    std::wstring title, message;
    HWND owner;
};

class BoxWatch {
public:
    BoxWatch();
    ~BoxWatch();
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    // The next box gets the button with this identifier (IDOK, IDCANCEL...).
    void expect_box(int button);
    const std::vector<SeenBox>& seen() const { return boxes; }

private:
    static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD);
    void look();
    UINT_PTR timer = 0;
    std::vector<int> answers;  // buttons for the boxes still expected
    std::vector<SeenBox> boxes;
};

}  // namespace ui_test
