// Expanding a folder of 2,000 sub-folders (three files each) in the folder
// browser until every child's expand button is settled, against the floor of
// reading the same folders with IShellFolder alone on one thread; and the
// longest time the user-interface thread went without handling a message
// meanwhile (a helper thread posts it a message every 2 ms).
//
//   folder_tree_win.exe [rounds]
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "base/app_state.h"
#include "base/heap.h"
#include "base/settings.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "ui/common/control_ids.h"
#include "ui/folder_tree/folder_browser.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_worker.h"
#include "timing_win.h"

static const int FOLDERS = 2000;
// Taken from the WM_APP range, which Windows leaves to applications, so it cannot be mistaken for
// a system message. The loop in browser_round handles it itself and does not dispatch it.
static const UINT MSG_EXPAND = WM_APP + 1;

static void make_tree(const std::wstring& root) {
    for (int i = 0; i < FOLDERS; ++i) {
        std::wstring folder = root + L"\\folder" + std::to_wstring(i);
        CreateDirectoryW(folder.c_str(), nullptr);
        // The floor asks for SHCONTF_FOLDERS without non-folders, so it has to find that a child
        // holding these files has no sub-folder.
        for (int k = 0; k < 3; ++k) write_file(folder + L"\\f" + std::to_wstring(k) + L".jpg", "");
    }
}

// The floor: the folder's folders, and each one's folders, read on this thread.
static double floor_ms(const std::wstring& root) {
    double start = now_ms();
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    LPITEMIDLIST pidl = nullptr;
    SHParseDisplayName(root.c_str(), nullptr, &pidl, 0, nullptr);
    IShellFolder* folder = nullptr;
    desktop->BindToObject(pidl, nullptr, IID_IShellFolder, (void**)&folder);
    IEnumIDList* children = nullptr;
    folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &children);
    LPITEMIDLIST child = nullptr;
    int seen = 0;
    while (children->Next(1, &child, nullptr) == S_OK) {
        LPCITEMIDLIST one = child;
        // On input this is the set of attributes asked for, on return the set found. The answer is
        // dropped because the query is made for its cost.
        SFGAOF attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_STREAM;
        folder->GetAttributesOf(1, &one, &attributes);
        IShellFolder* sub = nullptr;
        if (SUCCEEDED(folder->BindToObject(child, nullptr, IID_IShellFolder, (void**)&sub))) {
            IEnumIDList* inner = nullptr;
            // Compared with S_OK because an enumeration may answer S_FALSE, a success code, and
            // leave the enumerator null when there is nothing to list.
            if (sub->EnumObjects(nullptr, SHCONTF_FOLDERS, &inner) == S_OK) {
                LPITEMIDLIST grandchild = nullptr;
                while (inner->Next(1, &grandchild, nullptr) == S_OK) ILFree(grandchild);
                inner->Release();
            }
            sub->Release();
        }
        ILFree(child);
        ++seen;
    }
    children->Release();
    folder->Release();
    ILFree(pidl);
    desktop->Release();
    double elapsed = now_ms() - start;
    if (seen != FOLDERS) fprintf(stderr, "floor saw %d folders\n", seen);
    return elapsed;
}

// The thread id travels inside the pointer argument. WM_NULL posted to a thread has no window, so
// dispatching it does nothing; its arrival wakes GetMessageW and gives the gap measurement a
// regular beat. The loop ends by itself once posting fails.
static DWORD WINAPI ticker(void* thread) {
    DWORD id = (DWORD)(UINT_PTR)thread;
    while (PostThreadMessageW(id, WM_NULL, 0, 0)) Sleep(2);
    return 0;
}

struct Round {
    double expandMs, longestGapMs;
};

// Builds a browser whose sole favourite is the root, lets it settle, then pumps messages by hand
// until the expansion has settled too. Timing stops before the teardown, and the globals are reset
// for the next round.
static Round browser_round(const std::wstring& root) {
    favouriteFolders = nullptr;
    append_string_node(&favouriteFolders, root.c_str(), (uint32_t)root.size());
    treeExpandDesktop = false;
    treeExpandFavourites = true;
    start_folder_tree();
    HWND browser = CreateWindowExW(0, FOLDER_BROWSER_CLASS, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 220, 600,
                                   nullptr, nullptr, moduleInstance, nullptr);
    HWND tree = GetDlgItem(browser, ID_FOLDER_TREE);
    HTREEITEM favourite = TreeView_GetChild(tree, folderTree.favouritesItem);
    // Settle the start first.
    MSG message;
    while (!folder_tree_settled())
        if (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);

    HANDLE tick = CreateThread(nullptr, 0, ticker, (void*)(UINT_PTR)GetCurrentThreadId(), 0, nullptr);
    // Posted instead of sent, so that the expansion starts inside the timed loop below.
    PostMessageW(browser, MSG_EXPAND, 0, 0);
    double start = now_ms(), last = start, longest = 0;
    bool expanded = false;
    for (;;) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
        double now = now_ms();
        // A gap runs from one message's retrieval to the next and so includes the handling of the
        // earlier one: retrieved at 10 ms and 40 ms, the gap is 30 ms.
        if (now - last > longest) longest = now - last;
        last = now;
        if (message.hwnd == browser && message.message == MSG_EXPAND) {
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)favourite);
            expanded = true;
            // The synchronous expansion counts as a gap of its own, and restarting from its end
            // keeps it out of the next one. Begun at 5 ms and ended at 45 ms it gives 40; a
            // message at 46 ms then adds a gap of 1, not 41.
            last = now_ms();
            if (last - now > longest) longest = last - now;
            continue;
        }
        DispatchMessageW(&message);
        // The tree is already settled when the loop starts, so without the flag a tick arriving
        // before MSG_EXPAND would end the round.
        if (expanded && folder_tree_settled()) break;
    }
    Round round = {now_ms() - start, longest};
    TerminateThread(tick, 0);
    CloseHandle(tick);
    // The count includes the favourites item and other items above the children, hence the check
    // for fewer than FOLDERS, not for equality.
    int shown = (int)SendMessageW(tree, TVM_GETCOUNT, 0, 0);
    DestroyWindow(browser);
    stop_folder_tree();
    free_string_list(favouriteFolders);
    favouriteFolders = nullptr;
    if (shown < FOLDERS) fprintf(stderr, "the tree shows %d items\n", shown);
    return round;
}

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 5;
    // Text that is not a number gives 0; at least one round is needed for the medians and for
    // dereferencing max_element.
    if (rounds < 1) rounds = 1;
    create_private_heap();
    moduleInstance = GetModuleHandleW(nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.lpfnWndProc = folder_browser_proc;
    c.hInstance = moduleInstance;
    c.lpszClassName = FOLDER_BROWSER_CLASS;
    RegisterClassExW(&c);
    TempFolder folder;
    std::wstring root = folder.subfolder(L"many");
    make_tree(root);

    std::vector<double> floors, expansions, gaps;
    for (int r = 0; r < rounds; ++r) {
        floors.push_back(floor_ms(root));
        Round round = browser_round(root);
        expansions.push_back(round.expandMs);
        gaps.push_back(round.longestGapMs);
        printf("round %d: floor %.1f ms, expansion %.1f ms, longest UI gap %.1f ms\n", r + 1, floors.back(),
               round.expandMs, round.longestGapMs);
    }
    double f = median(floors), e = median(expansions);
    printf("median: floor %.1f ms, expansion %.1f ms (%.2f x floor), longest UI gap %.1f ms (worst %.1f)\n", f, e,
           e / f, median(gaps), *std::max_element(gaps.begin(), gaps.end()));
    CoUninitialize();
    destroy_private_heap();
    return 0;
}
