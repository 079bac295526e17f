// The folder tree's worker thread: it decides whether a tree item can be
// expanded, reading the shell through its own bindings, so that a slow folder
// (a network share, a removable drive) never stalls the window. It answers by
// sending the tree its update; the tree applies it only to an item still alive.
#include <shlwapi.h>
#include "base/app_state.h"
#include "base/heap.h"
#include "ui/controls.h"
#include "ui/folder_tree_internal.h"

static const wchar_t WORKER_CLASS[] = L"shell_msg_class";

// ---------------------------------------------------------------- the checks (worker thread)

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

static HRESULT bind_folder(IShellFolder* desktop, LPCITEMIDLIST pidl, IShellFolder** folder) {
    LPITEMIDLIST parentPidl = ILClone(pidl);
    if (!parentPidl || !ILRemoveLastID(parentPidl)) {
        ILFree(parentPidl);
        return desktop->BindToObject(pidl, nullptr, IID_IShellFolder, (void**)folder);
    }
    if (!cachedParent || !ILIsEqual(cachedParentPidl, parentPidl)) {
        forget_cached_parent();
        IShellFolder* parent = nullptr;
        HRESULT bound = parentPidl->mkid.cb
                            ? desktop->BindToObject(parentPidl, nullptr, IID_IShellFolder, (void**)&parent)
                            : (desktop->AddRef(), parent = desktop, S_OK);
        if (FAILED(bound)) {
            ILFree(parentPidl);
            return bound;
        }
        cachedParent = parent;
        cachedParentPidl = parentPidl;
    } else {
        ILFree(parentPidl);
    }
    return cachedParent->BindToObject(ILFindLastID(pidl), nullptr, IID_IShellFolder, (void**)folder);
}

// Whether the folder holds a sub-folder or a .zip the tree would show.
static bool folder_has_children(IShellFolder* desktop, LPCITEMIDLIST pidl) {
    wchar_t path[MAX_PATH] = {};
    // What cannot be read here is left expandable; expanding it decides.
    if (!SHGetPathFromIDListW(pidl, path) || !path[0]) return true;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || PathIsRootW(path)) return true;
    IShellFolder* folder = nullptr;
    if (FAILED(bind_folder(desktop, pidl, &folder))) return true;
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

static void free_check(ChildrenCheck* check) {
    if (!check) return;
    ILFree(check->pidl);
    heap_free(check);
}

static bool check_cancelled(const ChildrenCheck* check) { return check->generation != folderTree.cancelChecks; }

static void run_check(IShellFolder* desktop, uint32_t serial, ChildrenCheck* check) {
    if (check_cancelled(check)) {
        InterlockedIncrement(&folderTree.checksDropped);
    } else {
        ChildrenUpdate update = children_update(check->recheck, check_has_children(desktop, check));
        // Cancelled while it ran: the answer may be for a tree that has changed.
        HWND tree = folderTree.tree;
        if (update != UPDATE_NOTHING && !check_cancelled(check) && tree)
            SendMessageW(tree, MSG_APPLY_CHECK, serial, update);
        InterlockedIncrement(&folderTree.checksRun);
    }
    free_check(check);
}

// Runs what is queued now: the cancelled checks are dropped, the later ones run.
static void drain_checks(HWND window, IShellFolder* desktop) {
    MSG message;
    while (PeekMessageW(&message, window, MSG_CHECK_CHILDREN, MSG_CHECK_CHILDREN, PM_REMOVE))
        run_check(desktop, (uint32_t)message.wParam, (ChildrenCheck*)message.lParam);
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
                run_check(desktop, (uint32_t)wParam, (ChildrenCheck*)lParam);
            } else {
                free_check((ChildrenCheck*)lParam);
            }
            return 0;
        case MSG_CANCEL_CHECKS:
            if (desktop) drain_checks(window, desktop);
            return 0;
        case WM_DESTROY: {
            MSG queued;
            while (PeekMessageW(&queued, window, MSG_CHECK_CHILDREN, MSG_CHECK_CHILDREN, PM_REMOVE))
                free_check((ChildrenCheck*)queued.lParam);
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

// ---------------------------------------------------------------- the user-interface side

void post_children_check(const TreeItemData* data, bool recheck) {
    HWND worker = folderTree.workerWindow;
    if (!worker) return;
    ChildrenCheck* check = (ChildrenCheck*)heap_alloc(sizeof(ChildrenCheck));
    if (!check) return;
    check->kind = data->kind;
    check->content = data->content;
    check->recheck = recheck;
    check->hasFavourites = folderTree.favourites && *folderTree.favourites;
    check->generation = folderTree.cancelChecks;
    check->pidl = data->pidl ? ILClone(data->pidl) : nullptr;
    if ((data->pidl && !check->pidl) || !PostMessageW(worker, MSG_CHECK_CHILDREN, data->serial, (LPARAM)check)) {
        free_check(check);
        return;
    }
    InterlockedIncrement(&folderTree.checksPosted);
}

void cancel_children_checks() {
    InterlockedIncrement(&folderTree.cancelChecks);
    if (folderTree.workerWindow) PostMessageW(folderTree.workerWindow, MSG_CANCEL_CHECKS, 0, 0);
}

LRESULT CALLBACK tree_subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message != MSG_APPLY_CHECK) return DefSubclassProc(window, message, wParam, lParam);
    HTREEITEM item = live_item((uint32_t)wParam);
    if (!item) {
        InterlockedIncrement(&folderTree.updatesForDeletedItems);
        return 0;
    }
    InterlockedIncrement(&folderTree.updatesApplied);
    if (lParam == UPDATE_ANNOUNCE_CHILD) {
        announce_child(item);
    } else {
        mark_no_children(window, item);
    }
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
