// The scheduled change's task in Wine's Task Scheduler and the desktop verb
// in the registry: registered, updated, read back, deleted; a refused service
// changes nothing. Wine keeps a registered task's registration information and
// settings but drops its triggers and actions (its document comes back with
// "<Triggers/>" and an empty "<Exec/>"), so the interval, the unlock trigger
// and the program read back are checked where the service gives them; what the
// document says is the host tests' part.
#include <gtest/gtest.h>

#include <windows.h>
#include <taskschd.h>
#include <string>

#include "base/change_task.h"
#include "base/desktop_verb.h"
#include "base/language.h"
#include "base/paths.h"

namespace {

std::wstring exe_path() {
    WideString exe = {};
    module_path(&exe);
    std::wstring path = text_of(&exe);
    free_wide_string(&exe);
    return path;
}

// The Task Scheduler as the test sees it, apart from the code under test.
struct Scheduler {
    ITaskService* service = nullptr;
    Scheduler() {
        if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                    (void**)&service)))
            service = nullptr;
        VARIANT none;
        VariantInit(&none);
        if (service && FAILED(service->Connect(none, none, none, none))) {
            service->Release();
            service = nullptr;
        }
    }
    ~Scheduler() {
        if (service) service->Release();
    }
    ITaskFolder* folder(const wchar_t* path) {
        ITaskFolder* f = nullptr;
        BSTR p = SysAllocString(path);
        HRESULT hr = service->GetFolder(p, &f);
        SysFreeString(p);
        return SUCCEEDED(hr) ? f : nullptr;
    }
    bool folder_exists(const wchar_t* path) {
        ITaskFolder* f = folder(path);
        if (f) f->Release();
        return f != nullptr;
    }
    // The full path of the task name in the folder, or empty.
    std::wstring task_path(const wchar_t* folderPath, const wchar_t* name) {
        ITaskFolder* f = folder(folderPath);
        if (!f) return L"";
        std::wstring result;
        IRegisteredTask* task = nullptr;
        BSTR n = SysAllocString(name);
        if (SUCCEEDED(f->GetTask(n, &task))) {
            BSTR path = nullptr;
            if (SUCCEEDED(task->get_Path(&path)) && path) result = path;
            SysFreeString(path);
            task->Release();
        }
        SysFreeString(n);
        f->Release();
        return result;
    }
};

std::wstring reg_string(const std::wstring& key, const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

void set_reg_string(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                              (DWORD)((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

bool key_exists(const std::wstring& key) {
    HKEY k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// A class no server is registered for: CoCreateInstance refuses it.
const CLSID NO_SUCH_SERVICE = {0x5d1e0f4c, 0x2b7a, 0x4c1e, {0x9a, 0x55, 0x11, 0x3e, 0x70, 0x28, 0xd0, 0x77}};

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WideString name = {};
        assign(&name, L"English");
        ASSERT_TRUE(load_language_module(&name));
        free_wide_string(&name);
        delete_change_task();
        remove_desktop_verb();
    }
    void TearDown() override {
        taskSchedulerClass = &CLSID_TaskScheduler;
        delete_change_task();
        remove_desktop_verb();
        free_language_module();
        CoUninitialize();
    }
};

}  // namespace

TEST_F(ScheduleTest, TaskIsRegisteredInItsFolderUpdatedAndDeleted) {
    Scheduler scheduler;
    ASSERT_NE(scheduler.service, nullptr);
    ChangeTaskState state = {};
    ASSERT_TRUE(read_change_task(&state));
    EXPECT_FALSE(state.registered) << "no task before the first registration";
    EXPECT_FALSE(scheduler.folder_exists(L"\\Dorvex"));

    ASSERT_TRUE(register_change_task(15, true));
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"\\Dorvex\\Change");
    EXPECT_EQ(scheduler.task_path(L"\\", L"Change"), L"") << "the task belongs in Dorvex's folder";
    ASSERT_TRUE(read_change_task(&state));
    EXPECT_TRUE(state.registered);
    EXPECT_TRUE(state.enabled);
    // Wine drops the triggers and the action; Windows gives them back.
    if (state.intervalSeconds) {
        EXPECT_EQ(state.intervalSeconds, 900u);
    }
    if (state.program.length) {
        EXPECT_EQ(std::wstring(text_of(&state.program)), exe_path());
        EXPECT_TRUE(state.onUnlock);
    }

    // Another schedule replaces the task. (Wine counts no tasks in a folder,
    // so that there is one only is not seen here.)
    ASSERT_TRUE(register_change_task(120, false));
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"\\Dorvex\\Change");
    ASSERT_TRUE(read_change_task(&state));
    EXPECT_TRUE(state.registered);
    if (state.intervalSeconds) {
        EXPECT_EQ(state.intervalSeconds, 7200u);
    }
    if (state.program.length) {
        EXPECT_FALSE(state.onUnlock);
    }

    // Off: the task goes, and with it its empty folder.
    EXPECT_TRUE(delete_change_task());
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"");
    EXPECT_FALSE(scheduler.folder_exists(L"\\Dorvex"));
    ASSERT_TRUE(read_change_task(&state));
    EXPECT_FALSE(state.registered);
    EXPECT_TRUE(delete_change_task()) << "nothing to delete is no failure";

    // Out of range: refused before the service is asked.
    EXPECT_FALSE(register_change_task(4, false));
    EXPECT_FALSE(register_change_task(24 * 60 + 1, false));
    EXPECT_FALSE(scheduler.folder_exists(L"\\Dorvex"));
    free_change_task_state(&state);
}

// A task the user keeps in Dorvex's folder stays with the folder.
TEST_F(ScheduleTest, DeletingLeavesTheUsersOwnTasksInTheFolder) {
    Scheduler scheduler;
    ASSERT_NE(scheduler.service, nullptr);
    ASSERT_TRUE(register_change_task(30, false));
    ITaskFolder* folder = scheduler.folder(L"\\Dorvex");
    ASSERT_NE(folder, nullptr);
    const wchar_t* xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Task version=\"1.2\" "
        L"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\"><Actions><Exec><Command>notepad.exe"
        L"</Command></Exec></Actions></Task>";
    BSTR name = SysAllocString(L"Mine"), document = SysAllocString(xml);
    VARIANT none;
    VariantInit(&none);
    IRegisteredTask* mine = nullptr;
    ASSERT_EQ(folder->RegisterTask(name, document, TASK_CREATE_OR_UPDATE, none, none, TASK_LOGON_INTERACTIVE_TOKEN,
                                   none, &mine),
              S_OK);
    mine->Release();

    EXPECT_TRUE(delete_change_task());
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"");
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Mine"), L"\\Dorvex\\Mine");

    folder->DeleteTask(name, 0);
    SysFreeString(name);
    SysFreeString(document);
    folder->Release();
    EXPECT_TRUE(delete_change_task());
    EXPECT_FALSE(scheduler.folder_exists(L"\\Dorvex")) << "emptied, the folder goes with the next delete";
}

// A service that cannot be had, or a thread without COM: every call fails
// and what was registered stays.
TEST_F(ScheduleTest, RefusedServiceChangesNothing) {
    Scheduler scheduler;
    ASSERT_NE(scheduler.service, nullptr);
    ASSERT_TRUE(register_change_task(15, true));

    taskSchedulerClass = &NO_SUCH_SERVICE;
    ChangeTaskState state = {};
    EXPECT_FALSE(read_change_task(&state));
    EXPECT_FALSE(state.registered);
    EXPECT_FALSE(register_change_task(60, false));
    EXPECT_FALSE(delete_change_task());
    taskSchedulerClass = &CLSID_TaskScheduler;
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"\\Dorvex\\Change");

    struct Calls {
        bool read, registered, deleted;
    } calls = {true, true, true};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            Calls* c = (Calls*)p;
            ChangeTaskState s = {};
            c->read = read_change_task(&s);
            c->registered = register_change_task(60, false);
            c->deleted = delete_change_task();
            free_change_task_state(&s);
            return 0;
        },
        &calls, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_FALSE(calls.read);
    EXPECT_FALSE(calls.registered);
    EXPECT_FALSE(calls.deleted);
    EXPECT_EQ(scheduler.task_path(L"\\Dorvex", L"Change"), L"\\Dorvex\\Change");

    // Refused with no task yet: no folder is left behind either.
    ASSERT_TRUE(delete_change_task());
    taskSchedulerClass = &NO_SUCH_SERVICE;
    EXPECT_FALSE(register_change_task(60, false));
    taskSchedulerClass = &CLSID_TaskScheduler;
    EXPECT_FALSE(scheduler.folder_exists(L"\\Dorvex"));
    free_change_task_state(&state);
}

TEST_F(ScheduleTest, DesktopVerbIsWrittenKeptInLineAndRemoved) {
    const std::wstring key = DESKTOP_VERB_KEY, command = key + L"\\command";
    const std::wstring exe = exe_path();
    const std::wstring wantedCommand = L"\"" + exe + L"\" /s /z";
    EXPECT_FALSE(desktop_verb_present());
    update_desktop_verb();
    EXPECT_FALSE(key_exists(key)) << "keeping in line never makes the verb";

    ASSERT_TRUE(write_desktop_verb());
    EXPECT_TRUE(desktop_verb_present());
    EXPECT_EQ(key, L"Software\\Classes\\DesktopBackground\\Shell\\DorvexNextBackground");
    EXPECT_EQ(reg_string(key, nullptr), L"Next desktop background");
    EXPECT_EQ(reg_string(key, L"MUIVerb"), L"Next desktop background");
    EXPECT_EQ(reg_string(key, L"Icon"), exe + L",0");
    EXPECT_EQ(reg_string(command, nullptr), wantedCommand);

    // Moved: the command and icon of another place are brought in line, and
    // so is the text of another language.
    set_reg_string(command, nullptr, L"\"C:\\Old place\\Dorvex.exe\" /s /z");
    set_reg_string(key, L"Icon", L"C:\\Old place\\Dorvex.exe,0");
    update_desktop_verb();
    EXPECT_EQ(reg_string(command, nullptr), wantedCommand);
    EXPECT_EQ(reg_string(key, L"Icon"), exe + L",0");
    set_reg_string(key, L"MUIVerb", L"\x6b21\x306e\x30c7\x30b9\x30af\x30c8\x30c3\x30d7\x306e\x80cc\x666f");
    update_desktop_verb();
    EXPECT_EQ(reg_string(key, L"MUIVerb"), L"Next desktop background");

    // Writing again gives the same values.
    ASSERT_TRUE(write_desktop_verb());
    EXPECT_EQ(reg_string(command, nullptr), wantedCommand);

    EXPECT_TRUE(remove_desktop_verb());
    EXPECT_FALSE(key_exists(key));
    EXPECT_FALSE(key_exists(command));
    EXPECT_FALSE(desktop_verb_present());
    EXPECT_TRUE(remove_desktop_verb()) << "nothing to remove is no failure";
}

// Without the language module's text no verb is written, and one that was
// there stays as it was.
TEST_F(ScheduleTest, DesktopVerbWithoutItsTextIsNotWritten) {
    const std::wstring key = DESKTOP_VERB_KEY;
    free_language_module();
    EXPECT_FALSE(write_desktop_verb());
    EXPECT_FALSE(key_exists(key));

    WideString name = {};
    assign(&name, L"English");
    ASSERT_TRUE(load_language_module(&name));
    free_wide_string(&name);
    ASSERT_TRUE(write_desktop_verb());
    free_language_module();
    EXPECT_FALSE(write_desktop_verb());
    EXPECT_EQ(reg_string(key, L"MUIVerb"), L"Next desktop background");
}
