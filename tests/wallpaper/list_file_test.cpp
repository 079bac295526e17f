// List files on disk: the written bytes, reading them back, hand-made files,
// files that are refused, and saving that never leaves a file half-written.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include "base/image_lists.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "wallpaper/list_file.h"

namespace {

// Checks write_list_file, read_list_file and list_file_name against real files in a temporary
// folder. The helpers build the bytes a file should hold and turn an ImageList into plain strings,
// so whole lists can be compared at once. The ListFile fixture supplies three existing image files
// and two lists that it frees afterwards. Failing saves are forced through a writer passed to
// write_list_file, with the folder listed before and after. The last test saves the same list
// twice and listens for the shell's creation notices.
std::vector<uint8_t> utf16_file(const std::wstring& text, bool mark = true) {
    std::vector<uint8_t> bytes;
    if (mark) bytes = {0xFF, 0xFE};
    for (wchar_t c : text) {
        // Low byte first, as the mark FF FE says: U+00D6 becomes D6 00. A character beyond the BMP
        // is already two wchar_t units here, so it needs no case of its own.
        bytes.push_back((uint8_t)(c & 0xFF));
        bytes.push_back((uint8_t)(c >> 8));
    }
    return bytes;
}

std::vector<std::wstring> entries(const ImageList& list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < list.count; i++) result.push_back(text_of(list.items[i]));
    return result;
}

// Appends without clearing the list first. The result of add_entry is not looked at, so a path
// that was not added shows only when a test compares the entries.
void fill(ImageList* list, const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) {
        WideString w = {};
        assign(&w, path.c_str());
        add_entry(list, &w);
        free_wide_string(&w);
    }
}

class ListFile : public ::testing::Test {
protected:
    TempFolder folder;
    ImageList list = {}, loaded = {};
    std::vector<std::wstring> images;

    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so both lists have to
        // be valid to free from the start.
        ASSERT_FALSE(folder.path.empty());
        // The names are not in alphabetical order, so comparing with images also proves that file
        // order is kept. Three bytes will do as content: the files must exist, not decode as
        // pictures.
        for (const wchar_t* name : {L"b c.jpg", L"\u00d6lbild.png", L"a.gif"})
            images.push_back(folder.write(name, {1, 2, 3}));
    }
    void TearDown() override {
        free_list(&list);
        free_list(&loaded);
    }
};

TEST_F(ListFile, SavedAndLoadedAgain) {
    fill(&list, images);
    std::wstring file = folder.file(L"List1.txt");
    ASSERT_TRUE(write_list_file(file.c_str(), &list));
    std::wstring text;
    // The last path gets its line break too; HandMadeFiles shows that a last line without one is
    // dropped on reading.
    for (const std::wstring& image : images) text += image + L"\r\n";
    EXPECT_EQ(read_file(file), utf16_file(text));

    ASSERT_TRUE(read_list_file(file.c_str(), &loaded));
    EXPECT_EQ(entries(loaded), images);
    // A second load finds every entry listed already.
    ASSERT_TRUE(read_list_file(file.c_str(), &loaded));
    EXPECT_EQ(loaded.count, 3);
}

TEST_F(ListFile, HandMadeFiles) {
    std::wstring sub = folder.subfolder(L"a folder");
    const struct {
        const char* what;
        std::wstring text;
        std::vector<std::wstring> entries;
    } cases[] = {
        {"TAB separators", images[0] + L"\t" + images[1] + L"\t" + images[2] + L"\t", images},
        {"the last line without a break is lost", images[0] + L"\r\n" + images[1], {images[0]}},
        {"a folder exists, so it is added", sub + L"\n", {sub}},
        {"paths that do not exist are skipped", folder.file(L"gone.jpg") + L"\r\n" + images[2] + L"\r\n", {images[2]}},
        {"letter case makes no new entry", images[1] + L"\r\n" + folder.path + L"\\\u00d6LBILD.PNG\r\n", {images[1]}},
        {"only the mark", L"", {}},
    };
    // Each case overwrites hand.txt and reads into a new list, so entries of one case cannot count
    // as duplicates in the next.
    for (const auto& c : cases) {
        std::wstring file = folder.write(L"hand.txt", utf16_file(c.text));
        ImageList fresh = {};
        // True is expected even where nothing is added, as with only the mark: the result tells
        // that the file was readable as a list, not that it held entries.
        EXPECT_TRUE(read_list_file(file.c_str(), &fresh)) << c.what;
        EXPECT_EQ(entries(fresh), c.entries) << c.what;
        free_list(&fresh);
    }
}

TEST_F(ListFile, FilesThatAreNoListFiles) {
    // The content begins as a valid list with its mark and one existing image, so the size is what
    // must get this file refused.
    std::wstring huge = folder.write(L"huge.txt", utf16_file(images[0] + L"\r\n"));
    HANDLE h = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER end;
    // 0x80000000 is 2147483648, one more than a signed 32-bit size can hold.
    end.QuadPart = 0x80000000LL;  // 2 GiB, sparse
    ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    // The handle was opened without sharing. Left open, it would make the read fail for that
    // reason and hide the size check.
    CloseHandle(h);
    // In the UTF-8 case C3 opens a two-byte sequence, but the "(" after it (0x28) is no
    // continuation byte, so the text is malformed although its mark is right.
    const struct {
        const char* what;
        std::wstring path;
    } cases[] = {
        {"no byte-order mark", folder.write(L"ansi.txt", utf16_file(images[0] + L"\r\n", false))},
        {"invalid UTF-8 after its mark",
         folder.write(L"utf8.txt", {0xEF, 0xBB, 0xBF, 'C', ':', 0xC3, '(', '\r', '\n'})},
        {"an empty file", folder.write(L"empty.txt", {})},
        {"2 GiB", huge},
        {"no file", folder.file(L"missing.txt")},
        {"a folder", folder.path},
    };
    for (const auto& c : cases) {
        // loaded is not emptied between cases, yet one entry is expected each time, so this also
        // relies on add_entry not listing the same path twice. The entry must outlive the refused
        // read.
        fill(&loaded, {images[2]});
        EXPECT_FALSE(read_list_file(c.path.c_str(), &loaded)) << c.what;
        EXPECT_EQ(entries(loaded), std::vector<std::wstring>{images[2]}) << c.what;
    }
}

// A list written by another program, in each encoding such a program
// writes, gives the same entries, names beyond ASCII and the BMP included.
TEST_F(ListFile, ReadsTheEncodingsOtherProgramsWrite) {
    std::vector<std::wstring> paths = images;
    // U+1F600 is the surrogate pair D83D DE00 in UTF-16 and the four bytes F0 9F 98 80 in UTF-8,
    // so a reader that converts unit by unit would get it wrong.
    paths.push_back(folder.write(L"\U0001F600 \u65e5\u672c.png", {1}));
    std::wstring text;
    for (const std::wstring& path : paths) text += path + L"\r\n";
    std::vector<uint8_t> big;
    for (wchar_t c : text) big.insert(big.end(), {(uint8_t)(c >> 8), (uint8_t)c});
    big.insert(big.begin(), {0xFE, 0xFF});
    // This first call only measures. With the length given explicitly no terminator is counted, so
    // the string has exactly the size of the encoded text.
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr), 0);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], (int)utf8.size(), nullptr, nullptr);
    std::vector<uint8_t> plain(utf8.begin(), utf8.end()), marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), plain.begin(), plain.end());
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"UTF-16LE", utf16_file(text)},
        {"UTF-16BE", big},
        {"UTF-8 with its mark", marked},
        {"UTF-8 without a mark", plain},
    };
    for (const auto& c : cases) {
        ImageList fresh = {};
        EXPECT_TRUE(read_list_file(folder.write(L"other.txt", c.bytes).c_str(), &fresh)) << c.what;
        EXPECT_EQ(entries(fresh), paths) << c.what;
        free_list(&fresh);
    }

    // The ANSI code page, for the entries it can spell: a name it cannot comes out as another name.
    std::string ansi;
    std::vector<std::wstring> spelt;
    // WideCharToMultiByte sets lost when it had to put in the default character. Such a path is
    // left out of both the file and the expected entries, which keeps the two in step.
    for (const std::wstring& path : paths) {
        BOOL lost = FALSE;
        std::string bytes(path.size() * 2, 0);
        bytes.resize(WideCharToMultiByte(CP_ACP, 0, path.c_str(), (int)path.size(), &bytes[0], (int)bytes.size(),
                                         nullptr, &lost));
        if (GetACP() == CP_UTF8 || lost) continue;
        ansi += bytes + "\r\n";
        spelt.push_back(path);
    }
    ASSERT_FALSE(spelt.empty());
    ImageList fresh = {};
    std::vector<uint8_t> bytes(ansi.begin(), ansi.end());
    EXPECT_TRUE(read_list_file(folder.write(L"ansi.txt", bytes).c_str(), &fresh));
    EXPECT_EQ(entries(fresh), spelt) << "code page " << GetACP();
    free_list(&fresh);
}

// The name a save suggests is the list's own.
TEST(ListFileName, IsTheListsCaption) {
    // Characters that file names forbid become underscores, and dots and blanks at the end are
    // cut. A caption with nothing left falls back to the list's number. Reserved device names get
    // an underscore before the extension, whatever their case; COM0 and console are not treated as
    // reserved.
    const struct {
        const wchar_t* caption;
        const wchar_t* name;
    } cases[] = {
        {L"Holiday 2026", L"Holiday 2026"},
        {L"\u65e5\u672c", L"\u65e5\u672c"},
        {L"a/b\\c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
        {L"tab\there", L"tab_here"},
        {L"dots and blanks. .", L"dots and blanks"},
        {L"", L"List3"},
        {L" ..", L"List3"},
        {L"con", L"con_"},
        {L"Lpt1.old", L"Lpt1_.old"},
        {L"COM0", L"COM0"},
        {L"console", L"console"},
    };
    for (const auto& c : cases) {
        ImageList list = {};
        assign(&list.caption, c.caption);
        WideString name = {};
        // The list number counts from 0, so 2 gives the fallback name List3.
        list_file_name(&list, 2, &name);
        EXPECT_EQ(std::wstring(text_of(&name)), c.name) << c.caption;
        free_wide_string(&name);
        free_wide_string(&list.caption);
    }
}

TEST_F(ListFile, AnEmptyListIsNotSaved) {
    std::wstring file = folder.write(L"old.txt", utf16_file(images[0] + L"\r\n"));
    // The refusal must come before the target is touched: an existing file keeps its bytes, and
    // below, a new one is not created.
    EXPECT_FALSE(write_list_file(file.c_str(), &list));
    EXPECT_EQ(read_file(file), utf16_file(images[0] + L"\r\n"));
    EXPECT_FALSE(write_list_file(folder.file(L"new.txt").c_str(), &list));
    EXPECT_FALSE(file_exists(folder.file(L"new.txt")));
}

// The temporary file the last save wrote to, and a writer that gives up
// after half of its first write.
std::wstring lastTempFile;

bool fail_half_way(HANDLE file, const void* bytes, uint32_t size) {
    wchar_t name[MAX_PATH + 8] = {};
    GetFinalPathNameByHandleW(file, name, MAX_PATH + 8, 0);
    lastTempFile = name;
    if (lastTempFile.rfind(L"\\\\?\\", 0) == 0) lastTempFile.erase(0, 4);
    // Half the bytes really reach the disk, so the save has a partly filled temporary file to
    // clear away, not just an empty one.
    write_whole(file, bytes, size / 2);
    return false;
}

bool write_and_note(HANDLE file, const void* bytes, uint32_t size) {
    // Called only to record the file's name: with size 0 it writes nothing, and its false is
    // ignored.
    fail_half_way(file, nullptr, 0);
    return write_whole(file, bytes, size);
}

std::wstring folder_of(const std::wstring& path) {
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    // Windows paths ignore letter case, so both sides of the comparison are lowered first.
    CharLowerW(&folder[0]);
    return folder;
}

// A save that cannot finish, whether its writes fail (a full disk) or the old
// file cannot be replaced, leaves the folder exactly as it was: the old file
// byte for byte, no new file, no temporary file. The text is written beside
// the target, so that replacing it is a rename, not a copy that can fail half way.
TEST_F(ListFile, ASaveThatCannotFinishLeavesTheFolderAsItWas) {
    fill(&list, images);
    const std::vector<uint8_t> old = utf16_file(images[0] + L"\r\n");
    std::wstring file = folder.write(L"old.txt", old);
    std::wstring held = folder.write(L"held.txt", old);
    // Share mode 0 keeps others from opening, replacing or deleting held.txt until the handle is
    // closed. The text can then be written in full, and the save fails only at the replacement.
    HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const struct {
        const char* what;
        std::wstring target;
        ListFileWriter writer;
    } cases[] = {
        {"the writes fail over an old file", file, fail_half_way},
        {"the writes fail for a new file", folder.file(L"new.txt"), fail_half_way},
        {"an old file held open without sharing", held, write_and_note},
    };
    // Taken after both old files exist and before the first save; each failed case must lead back
    // to this same listing.
    const std::vector<std::wstring> before = list_tree(folder.path);
    for (const auto& c : cases) {
        lastTempFile.clear();
        EXPECT_FALSE(write_list_file(c.target.c_str(), &list, c.writer)) << c.what;
        EXPECT_EQ(list_tree(folder.path), before) << c.what;
        // new.txt has no old bytes to compare, and held.txt cannot be read while holder is open,
        // so its check waits until after CloseHandle.
        if (c.target != folder.file(L"new.txt") && c.target != held) EXPECT_EQ(read_file(c.target), old) << c.what;
        // A recorded name proves that the writer was reached, so the save did not fail earlier for
        // some other reason.
        ASSERT_FALSE(lastTempFile.empty()) << c.what;
        EXPECT_EQ(folder_of(lastTempFile), folder_of(c.target)) << c.what;
    }
    CloseHandle(holder);
    EXPECT_EQ(read_file(held), old);
    // A file of the temporary name that is there already is left alone.
    std::wstring stranger = folder.write(L"old.txt~0.tmp", {7});
    ASSERT_TRUE(write_list_file(file.c_str(), &list));
    EXPECT_EQ(read_file(stranger), std::vector<uint8_t>{7});
    // Two bytes for the mark, then two for each UTF-16 unit; the 6 stands for three line breaks of
    // two units each.
    EXPECT_EQ(read_file(file).size(), 2 + 2 * (images[0].size() + images[1].size() + images[2].size() + 6));
}

// Shell notifications of file creation in the test folder, as a shell
// window would receive them.
struct CreationWatch {
    HWND window = nullptr;
    ULONG registration = 0;
    std::vector<std::wstring> created;
    static const UINT MESSAGE = WM_APP + 7;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // The registration does not ask for SHCNRF_NewDelivery, so the event comes directly in
        // lParam, and wParam points to the item ID lists.
        if (message == MESSAGE && lParam == SHCNE_CREATE) {
            auto watch = (CreationWatch*)GetWindowLongPtrW(window, GWLP_USERDATA);
            LPITEMIDLIST* items = (LPITEMIDLIST*)wParam;
            wchar_t path[MAX_PATH] = {};
            if (items && items[0]) SHGetPathFromIDListW(items[0], path);
            watch->created.push_back(path);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    explicit CreationWatch(const std::wstring& folder) {
        WNDCLASSW c = {};
        c.lpfnWndProc = procedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"dorvex_creation_watch";
        RegisterClassW(&c);
        window = CreateWindowW(c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
        // Set before registering, because the window procedure follows this pointer for every
        // creation notice.
        SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)this);
        SHChangeNotifyEntry entry = {ILCreateFromPathW(folder.c_str()), TRUE};
        registration =
            SHChangeNotifyRegister(window, SHCNRF_ShellLevel | SHCNRF_InterruptLevel, SHCNE_CREATE, MESSAGE, 1, &entry);
        // ILCreateFromPathW allocates the ID list and leaves freeing it to the caller.
        ILFree((LPITEMIDLIST)entry.pidl);
    }
    ~CreationWatch() {
        // Deregistered first, so that the shell stops sending before the window is gone.
        SHChangeNotifyDeregister(registration);
        DestroyWindow(window);
    }
    void pump() {
        MSG m;
        // Notices arrive as window messages some time after the save, so they are dispatched for
        // the full 300 ms. There is no early end, since the second save has to show that nothing
        // comes.
        for (ULONGLONG end = GetTickCount64() + 300; GetTickCount64() < end; Sleep(10))
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
};

TEST_F(ListFile, OnlyANewFileIsAnnounced) {
    fill(&list, images);
    CreationWatch watch(folder.path);
    // Without a registration no notice could arrive, and the empty result expected at the end
    // would prove nothing.
    ASSERT_NE(watch.registration, 0u);
    std::wstring file = folder.file(L"List3.txt");
    ASSERT_TRUE(write_list_file(file.c_str(), &list));
    watch.pump();
    EXPECT_EQ(watch.created, std::vector<std::wstring>{file});
    watch.created.clear();
    // The file exists now, so this save replaces it, and no creation may be reported for it or for
    // a temporary file.
    ASSERT_TRUE(write_list_file(file.c_str(), &list));
    watch.pump();
    EXPECT_TRUE(watch.created.empty());
}

}  // namespace
