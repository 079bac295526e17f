// The scheduled change's task through the Task Scheduler 2.0 interface: the
// document comes from base/task_xml.cpp, this file only talks to the service.
#include "base/change_task.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/task_xml.h"

#include <taskschd.h>

const CLSID* taskSchedulerClass = &CLSID_TaskScheduler;

static const wchar_t TASK_FOLDER[] = L"\\Dorvex";
static const wchar_t TASK_FOLDER_NAME[] = L"Dorvex";
static const wchar_t TASK_NAME[] = L"Change";

namespace {

// A BSTR for one call, freed with the scope.
struct Bstr {
    BSTR text;
    explicit Bstr(const wchar_t* t) : text(SysAllocString(t)) {}
    ~Bstr() { SysFreeString(text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
};

template <typename T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

ITaskService* connect_task_service() {
    ITaskService* service = nullptr;
    if (FAILED(
            CoCreateInstance(*taskSchedulerClass, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, (void**)&service)))
        return nullptr;
    VARIANT none;
    VariantInit(&none);
    if (FAILED(service->Connect(none, none, none, none))) release(service);
    return service;
}

ITaskFolder* open_task_folder(ITaskService* service) {
    ITaskFolder* folder = nullptr;
    Bstr path(TASK_FOLDER);
    if (FAILED(service->GetFolder(path.text, &folder))) return nullptr;
    return folder;
}

// "DOMAIN\name" of the account this process runs as.
bool current_user(WideString* user) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    union {
        TOKEN_USER tokenUser;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } info;
    DWORD size = 0;
    bool ok = GetTokenInformation(token, TokenUser, &info, sizeof(info), &size) != FALSE;
    CloseHandle(token);
    if (!ok) return false;
    wchar_t name[257], domain[257];
    DWORD nameLength = 257, domainLength = 257;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, info.tokenUser.User.Sid, name, &nameLength, domain, &domainLength, &use))
        return false;
    assign(user, domain);
    append_text(user, L"\\");
    append_text(user, name);
    return user->length > 1;
}

TaskText task_text(const WideString* s) { return TaskText{(const uint16_t*)text_of(s), s->length}; }

}  // namespace

void free_change_task_state(ChangeTaskState* state) {
    free_wide_string(&state->program);
    *state = ChangeTaskState{};
}

bool read_change_task(ChangeTaskState* state) {
    free_change_task_state(state);
    ITaskService* service = connect_task_service();
    if (!service) return false;
    ITaskFolder* folder = open_task_folder(service);
    IRegisteredTask* task = nullptr;
    if (folder) {
        Bstr name(TASK_NAME);
        if (FAILED(folder->GetTask(name.text, &task))) task = nullptr;
    }
    if (task) {
        state->registered = true;
        VARIANT_BOOL enabled = VARIANT_TRUE;
        task->get_Enabled(&enabled);
        BSTR xml = nullptr;
        FoundChangeTask found = {};
        found.enabled = true;
        if (SUCCEEDED(task->get_Xml(&xml)) && xml)
            read_change_task_xml((const uint16_t*)xml, SysStringLen(xml), &found);
        SysFreeString(xml);
        state->enabled = enabled != VARIANT_FALSE && found.enabled;
        state->intervalSeconds = found.intervalSeconds;
        state->onUnlock = found.onUnlock;
        if (found.program.length) append(&state->program, (const wchar_t*)found.program.units, found.program.length);
        free_task_xml(&found.program);
    }
    release(task);
    release(folder);
    release(service);
    return true;
}

bool register_change_task(uint32_t intervalMinutes, bool onUnlock) {
    WideString exe = {}, user = {}, description = {};
    module_path(&exe);
    load_text(31002, &description);
    // A module without the text still gets a description the service takes.
    if (description.length == 0) assign(&description, L"Dorvex");
    TaskXml xml = {};
    bool built = false;
    if (current_user(&user)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        ChangeTaskSpec spec = {};
        spec.intervalMinutes = intervalMinutes;
        spec.onUnlock = onUnlock;
        spec.program = task_text(&exe);
        spec.user = task_text(&user);
        spec.description = task_text(&description);
        spec.start = TaskTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, 0};
        built = build_change_task_xml(&spec, &xml);
    }
    free_wide_string(&exe);
    free_wide_string(&user);
    free_wide_string(&description);
    if (!built) return false;

    bool registered = false;
    ITaskService* service = connect_task_service();
    ITaskFolder* folder = service ? open_task_folder(service) : nullptr;
    if (service && !folder) {
        ITaskFolder* root = nullptr;
        Bstr rootPath(L"\\"), name(TASK_FOLDER_NAME);
        VARIANT noSecurity;
        VariantInit(&noSecurity);
        if (SUCCEEDED(service->GetFolder(rootPath.text, &root)) &&
            FAILED(root->CreateFolder(name.text, noSecurity, &folder)))
            folder = nullptr;
        release(root);
    }
    if (folder) {
        Bstr name(TASK_NAME);
        BSTR document = SysAllocStringLen((const OLECHAR*)xml.units, xml.length);
        VARIANT none;
        VariantInit(&none);
        IRegisteredTask* task = nullptr;
        registered = document && SUCCEEDED(folder->RegisterTask(name.text, document, TASK_CREATE_OR_UPDATE, none, none,
                                                                TASK_LOGON_INTERACTIVE_TOKEN, none, &task));
        SysFreeString(document);
        release(task);
    }
    release(folder);
    release(service);
    free_task_xml(&xml);
    return registered;
}

bool delete_change_task() {
    ITaskService* service = connect_task_service();
    if (!service) return false;
    bool gone = true;
    ITaskFolder* folder = open_task_folder(service);
    if (folder) {
        Bstr name(TASK_NAME);
        IRegisteredTask* task = nullptr;
        if (SUCCEEDED(folder->GetTask(name.text, &task))) {
            gone = SUCCEEDED(folder->DeleteTask(name.text, 0));
            release(task);
        }
        // Only an empty folder goes; one the user put other tasks into stays.
        IRegisteredTaskCollection* tasks = nullptr;
        LONG count = -1;
        if (gone && SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, &tasks))) tasks->get_Count(&count);
        release(tasks);
        ITaskFolderCollection* folders = nullptr;
        LONG folderCount = -1;
        if (count == 0 && SUCCEEDED(folder->GetFolders(0, &folders))) folders->get_Count(&folderCount);
        release(folders);
        if (count == 0 && folderCount == 0) {
            ITaskFolder* root = nullptr;
            Bstr rootPath(L"\\"), folderName(TASK_FOLDER_NAME);
            if (SUCCEEDED(service->GetFolder(rootPath.text, &root))) root->DeleteFolder(folderName.text, 0);
            release(root);
        }
    }
    release(folder);
    release(service);
    return gone;
}

void update_change_task_program() {
    ChangeTaskState state = {};
    if (read_change_task(&state) && state.registered && state.enabled) {
        WideString exe = {};
        module_path(&exe);
        if (task_runs_other_program(task_text(&state.program), task_text(&exe))) {
            TaskIntervalChoice choice = interval_choice(state.intervalSeconds);
            register_change_task(interval_minutes(choice.count, choice.unit), state.onUnlock);
        }
        free_wide_string(&exe);
    }
    free_change_task_state(&state);
}
