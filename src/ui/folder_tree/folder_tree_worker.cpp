// The folder tree's worker thread: it decides whether a tree item can be
// expanded, reading the shell through its own bindings, so that a slow folder
// (a network share, a removable drive) never stalls the window. It answers in
// batches posted to the tree (folder_tree_answers.cpp applies them).
#include "ui/folder_tree/folder_tree_worker.h"
#include <shlwapi.h>
#include "base/app_state.h"
#include "base/heap.h"
#include "ui/folder_tree/folder_tree.h"
#include "ui/folder_tree/folder_tree_answers.h"

static const wchar_t WORKER_CLASS[] = L"shell_msg_class";

// The parent folder of the last check: the checks of one expansion share it,
// and binding a child from its parent costs far less than from the Desktop.
static LPITEMIDLIST cachedParentPidl;
static IShellFolder* cachedParent;

static void forget_cached_parent() {
    if (cachedParent) cachedParent->Release();
    ILFree(cachedParentPidl);
    cachedParent = nullptr;
    cachedParentPidl = nullptr;
}

// The parent folder of pidl, from the cache when the last check had the same
// parent; last is pidl's last element.
static IShellFolder* cached_parent_of(IShellFolder* desktop, LPCITEMIDLIST pidl, LPCITEMIDLIST* last) {
    LPITEMIDLIST parentPidl = ILClone(pidl);
    if (!parentPidl || !ILRemoveLastID(parentPidl)) {
        ILFree(parentPidl);
        return nullptr;
    }
    // Compared by bytes only: a miss merely binds again.
    if (!cachedParent || !same_bytes(cachedParentPidl, parentPidl)) {
        forget_cached_parent();
        IShellFolder* parent = nullptr;
        HRESULT bound = parentPidl->mkid.cb
                            ? desktop->BindToObject(parentPidl, nullptr, IID_IShellFolder, (void**)&parent)
                            : (desktop->AddRef(), parent = desktop, S_OK);
        if (FAILED(bound)) {
            ILFree(parentPidl);
            return nullptr;
        }
        cachedParent = parent;
        cachedParentPidl = parentPidl;
    } else {
        ILFree(parentPidl);
    }
    *last = ILFindLastID(pidl);
    return cachedParent;
}

// Whether the folder holds a sub-folder or a .zip the tree would show.
static bool folder_has_children(IShellFolder* desktop, LPCITEMIDLIST pidl) {
    // What cannot be read here is left expandable; expanding it decides.
    LPCITEMIDLIST last = nullptr;
    IShellFolder* parent = pidl ? cached_parent_of(desktop, pidl, &last) : nullptr;
    if (!parent) return true;
    // The path as the parent names it: SHGetPathFromIDListW would bind every
    // ancestor from the Desktop again (about 3 ms a check under Wine).
    wchar_t path[MAX_PATH] = {};
    STRRET display = {};
    if (FAILED(parent->GetDisplayNameOf(last, SHGDN_FORPARSING, &display)) ||
        FAILED(StrRetToBufW(&display, last, path, MAX_PATH)) || !path[0])
        return true;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || PathIsRootW(path)) return true;
    IShellFolder* folder = nullptr;
    if (FAILED(parent->BindToObject(last, nullptr, IID_IShellFolder, (void**)&folder))) return true;
    IEnumIDList* children = nullptr;
    HRESULT enumerated = folder->EnumObjects(nullptr, SHCONTF_FOLDERS | folderTree.enumFlags, &children);
    bool found = false;
    if (enumerated == S_OK && children) {
        LPITEMIDLIST child = nullptr;
        while (!found && children->Next(1, &child, nullptr) == S_OK) {
            LPCITEMIDLIST one = child;
            SFGAOF attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_STREAM;
            if (SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes))) {
                wchar_t name[MAX_PATH] = {};
                STRRET display = {};
                if ((attributes & SFGAO_STREAM) &&
                    SUCCEEDED(folder->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &display)))
                    StrRetToBufW(&display, child, name, MAX_PATH);
                TreeContent content = content_of_item((uint32_t)attributes, name);
                found = content == CONTENT_FOLDER || content == CONTENT_ZIP;
            }
            ILFree(child);
        }
        children->Release();
    } else if (enumerated != S_FALSE) {
        found = true;  // could not be enumerated
    }
    folder->Release();
    return found;
}

// The shell's own has-sub-folders attribute, asked of the item's parent.
static bool shell_reports_subfolders(LPCITEMIDLIST pidl) {
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST last = nullptr;
    if (!pidl || FAILED(SHBindToParent(pidl, IID_IShellFolder, (void**)&parent, &last))) return true;
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    bool has = FAILED(parent->GetAttributesOf(1, &last, &attributes)) || (attributes & SFGAO_HASSUBFOLDER);
    parent->Release();
    return has;
}

static bool check_has_children(IShellFolder* desktop, const ChildrenCheck* check) {
    switch (children_question(check->kind, check->content)) {
        case ANSWER_YES: return true;
        case ANSWER_NO: return false;
        case ANSWER_IF_FAVOURITES: return check->hasFavourites;
        case ANSWER_FOLDER_TEST: return folder_has_children(desktop, check->pidl);
        case ANSWER_SHELL_SUBFOLDERS: return shell_reports_subfolders(check->pidl);
    }
    return true;
}

void free_children_check(ChildrenCheck* check) {
    if (!check) return;
    ILFree(check->pidl);
    heap_free(check);
}

bool check_cancelled(LONG generation) { return generation != folderTree.cancelChecks; }

// Answers the check into batch, made when the first answer needs one (an
// answer that changes nothing only counts).
static void run_check(IShellFolder* desktop, uint32_t serial, ChildrenCheck* check, CheckBatch** batch) {
    if (check_cancelled(check->generation)) {
        InterlockedIncrement(&folderTree.checksDropped);
    } else {
        ChildrenUpdate update = children_update(check->recheck, check_has_children(desktop, check));
        if (update == UPDATE_NOTHING) {
            InterlockedIncrement(&folderTree.checksRun);  // nothing to apply
        } else {
            if (!*batch) *batch = (CheckBatch*)heap_alloc(sizeof(CheckBatch));
            if (*batch) {
                (*batch)->answers[(*batch)->count++] = CheckAnswer{serial, check->generation, update};
            } else {
                InterlockedIncrement(&folderTree.checksDropped);
            }
        }
    }
    free_children_check(check);
}

static void send_answers(CheckBatch* batch) {
    if (!batch) return;
    HWND tree = folderTree.tree;
    if (tree && PostMessageW(tree, MSG_APPLY_CHECKS, 0, (LPARAM)batch)) return;
    InterlockedExchangeAdd(&folderTree.checksDropped, (LONG)batch->count);  // the tree is gone
    heap_free(batch);
}

// Runs first (when given) and the checks queued after it, for one slice or
// one full batch, and posts the answers in one message. False when the queue
// had no check left.
static bool run_checks(HWND window, IShellFolder* desktop, uint32_t serial, ChildrenCheck* first) {
    CheckBatch* batch = nullptr;
    const SliceDeadline deadline = slice_deadline();
    bool more = true;
    if (first) run_check(desktop, serial, first, &batch);
    while (!(batch && batch->count == CHECK_BATCH_SIZE) && !slice_over(deadline)) {
        MSG message;
        if (!PeekMessageW(&message, window, MSG_CHECK_CHILDREN, MSG_CHECK_CHILDREN, PM_REMOVE)) {
            more = false;
            break;
        }
        run_check(desktop, (uint32_t)message.wParam, (ChildrenCheck*)message.lParam, &batch);
    }
    send_answers(batch);
    return more;
}

// The item's small icon and small open icon, for MSG_APPLY_ICONS.
static LPARAM find_icons(LPCITEMIDLIST pidl) {
    SHFILEINFOW file = {};
    SHGetFileInfoW((LPCWSTR)pidl, 0, &file, sizeof file, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    const uint32_t icon = (uint32_t)file.iIcon;
    SHFILEINFOW open = {};
    SHGetFileInfoW((LPCWSTR)pidl, 0, &open, sizeof open,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
    return (LPARAM)(((uint64_t)(uint32_t)open.iIcon << 32) | icon);
}

static void find_item_icons(HWND window, IShellFolder* desktop, uint32_t serial, LPITEMIDLIST pidl) {
    // The checks come first: the expand buttons matter more than the icons,
    // which only replace the plain folder icons shown meanwhile.
    while (run_checks(window, desktop, 0, nullptr)) continue;
    HWND tree = folderTree.tree;  // none: the tree is being closed, which must not wait for icons
    if (tree) PostMessageW(tree, MSG_APPLY_ICONS, serial, find_icons(pidl));
    ILFree(pidl);
}

static LRESULT CALLBACK worker_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    IShellFolder* desktop = (IShellFolder*)GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (message) {
        case WM_CREATE: {
            IShellFolder* own = nullptr;
            if (FAILED(SHGetDesktopFolder(&own))) return -1;
            SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)own);
            return 0;
        }
        case MSG_CHECK_CHILDREN:
            if (desktop) {
                run_checks(window, desktop, (uint32_t)wParam, (ChildrenCheck*)lParam);
            } else {
                free_children_check((ChildrenCheck*)lParam);
            }
            return 0;
        case MSG_FIND_ICONS:
            if (desktop) {
                find_item_icons(window, desktop, (uint32_t)wParam, (LPITEMIDLIST)lParam);
            } else {
                ILFree((LPITEMIDLIST)lParam);
            }
            return 0;
        case MSG_CANCEL_CHECKS:
            // The cancelled checks are dropped, any posted since then run.
            if (desktop)
                while (run_checks(window, desktop, 0, nullptr)) continue;
            return 0;
        case WM_DESTROY: {
            MSG queued;
            while (PeekMessageW(&queued, window, MSG_CHECK_CHILDREN, MSG_CHECK_CHILDREN, PM_REMOVE))
                free_children_check((ChildrenCheck*)queued.lParam);
            while (PeekMessageW(&queued, window, MSG_FIND_ICONS, MSG_FIND_ICONS, PM_REMOVE))
                ILFree((LPITEMIDLIST)queued.lParam);
            forget_cached_parent();
            if (desktop) desktop->Release();
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

static DWORD WINAPI worker_main(void*) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.lpfnWndProc = worker_window_proc;
    c.hInstance = moduleInstance;
    c.lpszClassName = WORKER_CLASS;
    RegisterClassExW(&c);
    HWND window =
        CreateWindowExW(0, WORKER_CLASS, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, moduleInstance, nullptr);
    folderTree.workerWindow = window;
    // Set once the window exists (or cannot): the tree waits for it before its first check.
    SetEvent(folderTree.readyEvent);
    MSG message;
    if (window)
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    folderTree.workerWindow = nullptr;
    UnregisterClassW(WORKER_CLASS, moduleInstance);
    CoUninitialize();
    return 0;
}

bool start_folder_tree() {
    folderTree = FolderTree{};
    folderTree.readyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!folderTree.readyEvent) return false;
    folderTree.worker = CreateThread(nullptr, 0, worker_main, nullptr, 0, nullptr);
    if (!folderTree.worker) SetEvent(folderTree.readyEvent);  // nobody waits for a worker that never came
    return true;
}

void stop_folder_tree() {
    cancel_children_checks();
    release_folder_tree();
    if (folderTree.workerWindow) PostMessageW(folderTree.workerWindow, WM_CLOSE, 0, 0);
    if (folderTree.worker) {
        // A check stuck in a slow folder must not hold up the end.
        if (WaitForSingleObject(folderTree.worker, 500) == WAIT_TIMEOUT) TerminateThread(folderTree.worker, 0);
        CloseHandle(folderTree.worker);
    }
    if (folderTree.readyEvent) CloseHandle(folderTree.readyEvent);
    folderTree.worker = nullptr;
    folderTree.workerWindow = nullptr;
    folderTree.readyEvent = nullptr;
}
