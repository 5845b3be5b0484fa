// SPDX-License-Identifier: MIT
// saver_test.cpp - zelvik.scr's pieces in the process: its command line, the stored settings with
// every kind of bad value, what ends it, and the preview inside a window of the test's, whose
// pixels are the frame's (Wine shows nothing drawn into another process's window, so the
// end-to-end test cannot look at them).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "win32/saver_command_line.h"
#include "win32/saver_settings.h"
#include "win32/saver_window.h"

namespace zelvik::win32 {
namespace {

// Checks the screensaver from its arguments to its pixels. Command lines are parsed from a table
// of cases; stored values go through a scratch registry key and come back as optional choices and
// toggles, which turn into menu clicks. The window tests then send messages to a SaverWindow or
// run its timers inside a parent window, and look at the calls to the end callback, the cursor,
// the child's bounds and the painted frame. Settings are addressed by table index, so ChoiceIndex
// and ToggleIndex translate option names first.
HWND Window(std::uintptr_t value)
{
    return reinterpret_cast<HWND>(value);
}

TEST(SaverCommand, TakesWindowsSwitchesAndRefusesTheRest)
{
    // A handle may follow a colon or be an argument of its own. The two longest numbers sit on
    // either side of the 64-bit limit: the largest value is accepted and one more is refused, not
    // wrapped round to 0.
    const struct {
        std::vector<std::string> args;
        SaverMode mode;
        HWND window;
    } cases[] = {
        {{"zelvik.scr"}, SaverMode::Settings, nullptr},
        {{"zelvik.scr", "/s"}, SaverMode::Screen, nullptr},
        {{"zelvik.scr", "/S"}, SaverMode::Screen, nullptr},
        {{"zelvik.scr", "-s"}, SaverMode::Screen, nullptr},
        {{"zelvik.scr", "/p", "4242"}, SaverMode::Preview, Window(4242)},
        {{"zelvik.scr", "/P:18446744073709551615"}, SaverMode::Preview, Window(UINTPTR_MAX)},
        {{"zelvik.scr", "/c"}, SaverMode::Settings, nullptr},
        {{"zelvik.scr", "/c:131146"}, SaverMode::Settings, Window(131146)},
        {{"zelvik.scr", "/c", "17"}, SaverMode::Settings, Window(17)},
        {{"zelvik.scr", "/a", "17"}, SaverMode::Nothing, nullptr},
        {{"zelvik.scr", "/p"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/p", "0"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/p", "12x"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/p", "4242\r"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/p", "-5"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/p", "18446744073709551616"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/c:"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/c", "1", "2"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/s", "1"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/sx"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/x"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "s"}, SaverMode::Bad, nullptr},
        {{"zelvik.scr", "/"}, SaverMode::Bad, nullptr},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        const SaverCommand command = ParseSaverCommand(c.args);
        EXPECT_EQ(command.mode, c.mode) << line;
        // A refused command line has no meaningful window, so just its mode is compared.
        if (c.mode != SaverMode::Bad) {
            EXPECT_EQ(command.window, c.window) << line;
        }
    }
}

// A key of its own under HKEY_CURRENT_USER, removed again.
class StoredSettings : public ::testing::Test {
protected:
    static constexpr const wchar_t* kPath = L"Software\\Zelvik\\ScreensaverTest";

    void SetUp() override
    {
        // Values left by a run that broke off before TearDown would otherwise be read as this
        // test's own.
        RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
    }
    void Set(const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    void SetString(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
    {
        // The size is in bytes and includes the terminating null: L"50" is stored as 3 * 2 = 6
        // bytes.
        Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void SetNumber(const wchar_t* name, DWORD value) { Set(name, REG_DWORD, &value, sizeof value); }

    // Gives the position of an option in the settings table, which is also its position in
    // SaverSettings::choices. An unknown name fails the test but still returns an index, so the
    // caller's expression can be evaluated.
    static std::size_t ChoiceIndex(const char* option)
    {
        for (std::size_t i = 0; i < SaverChoiceSettings().size(); ++i)
            if (std::strcmp(SaverChoiceSettings()[i].option, option) == 0) return i;
        ADD_FAILURE() << "no setting " << option;
        return 0;
    }
    // The same lookup for the on/off settings, whose positions index SaverSettings::toggles.
    static std::size_t ToggleIndex(const char* option)
    {
        for (std::size_t i = 0; i < SaverToggleSettings().size(); ++i)
            if (std::strcmp(SaverToggleSettings()[i].option, option) == 0) return i;
        ADD_FAILURE() << "no setting " << option;
        return 0;
    }

    HKEY key_ = nullptr;
};

TEST_F(StoredSettings, UsableValuesAreReadAndEveryOtherOneIsTheStart)
{
    SetString(L"fps", L"50");
    SetString(L"brush", L"bar");
    SetString(L"clear", L"1.5min");
    SetNumber(L"mirror", 0);
    SetNumber(L"blur", 1);
    // Of the wrong type, not a word of the setting, out of range, too long, another case.
    SetNumber(L"moving-speed", 3);
    SetString(L"color-speed", L"warp");
    SetString(L"wet", L"");
    SetString(L"fade", std::wstring(300, L'x'));
    SetString(L"sharp-color", L"1");
    const std::uint64_t big = 1;
    // The number 1 would be usable as a REG_DWORD, so here the type alone makes the value
    // unusable.
    Set(L"sharp-color", REG_QWORD, &big, sizeof big);
    // Good and bad values are read in one go, which also shows that a bad one doesn't spoil its
    // neighbours.
    const SaverSettings read = ReadSaverSettings(HKEY_CURRENT_USER, kPath);
    EXPECT_EQ(read.choices[ChoiceIndex("fps")], 6u);
    EXPECT_EQ(read.choices[ChoiceIndex("brush")], 3u);
    EXPECT_EQ(read.choices[ChoiceIndex("clear")], 4u);
    EXPECT_EQ(read.toggles[ToggleIndex("mirror")], false);
    EXPECT_EQ(read.toggles[ToggleIndex("blur")], true);
    // An empty optional means "not set" and is distinct from index 0, which is a real choice.
    for (const char* option : {"moving-speed", "color-speed", "wet", "fade"})
        EXPECT_EQ(read.choices[ChoiceIndex(option)], std::nullopt) << option;
    EXPECT_EQ(read.toggles[ToggleIndex("sharp-color")], std::nullopt);

    // The first two differ from the accepted word "bar" by case or a trailing blank; the last two
    // hold the right text under the wrong registry type.
    const struct {
        const wchar_t* name;
        const char* option;
        DWORD type;
        std::wstring text;
    } strings[] = {
        {L"brush", "brush", REG_SZ, L"Bar"},
        {L"brush", "brush", REG_SZ, L"bar "},
        {L"brush", "brush", REG_MULTI_SZ, L"bar"},
        {L"brush", "brush", REG_BINARY, L"bar"},
    };
    for (const auto& c : strings) {
        // Each case overwrites the same value, beginning with the usable "bar" stored above, so no
        // earlier result can show through.
        SetString(c.name, c.text, c.type);
        EXPECT_EQ(ReadSaverSettings(HKEY_CURRENT_USER, kPath).choices[ChoiceIndex(c.option)], std::nullopt)
            << "type " << c.type;
    }
    // A toggle is 0 or 1; other numbers count as not set instead of as true.
    for (const DWORD number : {2u, 0xFFFFFFFFu}) {
        SetNumber(L"mirror", number);
        EXPECT_EQ(ReadSaverSettings(HKEY_CURRENT_USER, kPath).toggles[ToggleIndex("mirror")], std::nullopt) << number;
    }
}

TEST_F(StoredSettings, AMissingKeyIsTheStartAndWhatIsWrittenIsReadBack)
{
    const SaverSettings none = ReadSaverSettings(HKEY_CURRENT_USER, L"Software\\Zelvik\\NoSuchKey");
    // Even without a key there is one entry for each setting, so the copy made from this result
    // below can be indexed.
    EXPECT_EQ(none.choices.size(), SaverChoiceSettings().size());
    for (const auto& choice : none.choices) EXPECT_EQ(choice, std::nullopt);
    for (const auto& toggle : none.toggles) EXPECT_EQ(toggle, std::nullopt);
    // Settings that are not set produce no clicks, which leaves the form in its starting state.
    EXPECT_TRUE(SettingClicks(none).empty());

    MenuItem menu = BuildPopupMenu();
    const SaverSettings start = StartSettings(menu);
    // The form starts at 20 fps, the minimum speed, the dot, with the mirror on and no blur.
    EXPECT_EQ(start.choices[ChoiceIndex("fps")], 3u);
    EXPECT_EQ(start.choices[ChoiceIndex("moving-speed")], 1u);
    EXPECT_EQ(start.choices[ChoiceIndex("brush")], 0u);
    EXPECT_EQ(start.toggles[ToggleIndex("mirror")], true);
    EXPECT_EQ(start.toggles[ToggleIndex("blur")], false);
    for (const auto& choice : start.choices) EXPECT_NE(choice, std::nullopt);

    SaverSettings chosen = none;
    chosen.choices[ChoiceIndex("brush")] = 3;
    chosen.toggles[ToggleIndex("mirror")] = false;
    // Chosen values win and the gaps are filled from the start: brush stays 3 although the start
    // has 0, and fps, which was not chosen, becomes the start's 3.
    SaverSettings all = Completed(chosen, start);
    EXPECT_EQ(all.choices[ChoiceIndex("brush")], 3u);
    EXPECT_EQ(all.choices[ChoiceIndex("fps")], 3u);
    ASSERT_TRUE(WriteSaverSettings(all, HKEY_CURRENT_USER, kPath));
    const SaverSettings back = ReadSaverSettings(HKEY_CURRENT_USER, kPath);
    EXPECT_EQ(back.choices, all.choices);
    EXPECT_EQ(back.toggles, all.toggles);

    // A setting not set is removed; the clicks apply only what is set, in the table's order.
    ASSERT_TRUE(WriteSaverSettings(chosen, HKEY_CURRENT_USER, kPath));
    // The earlier write stored a value for every choice, so exactly two clicks now prove that the
    // others were deleted. A choice's click carries no wanted state, while a toggle's click says
    // which state it must end in.
    const std::vector<SettingClick> clicks = SettingClicks(ReadSaverSettings(HKEY_CURRENT_USER, kPath));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].item, "bar1");
    EXPECT_EQ(clicks[0].option, "brush bar");
    EXPECT_EQ(clicks[0].wantChecked, std::nullopt);
    EXPECT_EQ(clicks[1].item, "Mirror1");
    EXPECT_EQ(clicks[1].wantChecked, false);
}

TEST(SaverInput, EndsOnAMoveBeyondTheRadiusFromTheFirstMouseMessage)
{
    int ends = 0;
    SaverInput input([&] { ++ends; });
    input.PointerAt({500, 300});  // where the first message found the pointer, however far it is
    // The limit applies to each axis: (504, 296) is about 5.7 pixels away but 4 on each axis, so
    // it counts as still. The step from there to (496, 304) is 8 on each axis, which shows that
    // the distance is taken from the first point and not from the previous one.
    for (const POINT still : {POINT{504, 296}, POINT{496, 304}, POINT{500, 300}}) input.PointerAt(still);
    EXPECT_EQ(ends, 0);
    // Five pixels on one axis are enough to end.
    input.PointerAt({500, 305});
    EXPECT_EQ(ends, 1);
    // Neither a further move nor a direct End may call the callback a second time.
    input.PointerAt({900, 900});
    input.End();
    EXPECT_EQ(ends, 1) << "told to end once";
    EXPECT_TRUE(input.Ended());
}

TEST(ScreenWindow, EndsOnKeysButtonsAndTheLossOfTheScreenNotOnAStillMouseAndHidesThePointer)
{
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool ends;
    } cases[] = {
        {"a key", WM_KEYDOWN, 'A', true},
        {"Alt and a key", WM_SYSKEYDOWN, VK_MENU, true},
        {"the left button", WM_LBUTTONDOWN, MK_LBUTTON, true},
        {"the right button", WM_RBUTTONDOWN, MK_RBUTTON, true},
        {"the middle button", WM_MBUTTONDOWN, MK_MBUTTON, true},
        {"a side button", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), true},
        {"another program active", WM_ACTIVATEAPP, FALSE, true},
        {"a close", WM_CLOSE, 0, true},
        {"its own activation", WM_ACTIVATEAPP, TRUE, false},
        {"the first mouse message", WM_MOUSEMOVE, 0, false},
        {"a second screensaver", WM_SYSCOMMAND, SC_SCREENSAVE, false},
    };
    for (const auto& c : cases) {
        int ends = 0;
        // Declared before the window that is given it, so it is destroyed after that window.
        SaverInput input([&] { ++ends; });
        SaverWindow saver;
        saver.Form().Workers.SetThreadCount(1);
        ASSERT_TRUE(saver.CreateOnScreen(RECT{0, 0, 200, 150}, input));
        saver.Start(4242, {});
        // SendMessageW returns after the window has handled the message, so the count can be
        // checked at once without a message loop. With lParam 0 the mouse move reports the point
        // (0, 0), which as the first one merely sets the origin.
        SendMessageW(saver.Window(), c.message, c.wParam, 0);
        EXPECT_EQ(ends, c.ends ? 1 : 0) << c.what;
        EXPECT_NE(saver.Window(), nullptr) << c.what << ": the program closes the windows, once the loop ended";
    }
    SaverInput input(nullptr);
    SaverWindow saver;
    ASSERT_TRUE(saver.CreateOnScreen(RECT{0, 0, 200, 150}, input));
    saver.Start(4242, {});
    // The caption carries the client size, so this also shows that the window has no border taking
    // space from the 200 x 150 rectangle.
    EXPECT_EQ(saver.Form().Caption(), "(n) Zelvik  { size = 200x150 }");
    // A visible cursor is set first, so the null cursor found below must come from the window's
    // answer to WM_SETCURSOR.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(SendMessageW(saver.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(saver.Window()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), nullptr);
}

// A window of the test's as the Screen Saver Settings give one: 152 x 112, clipping its children.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"ZelvikTestPreviewParent";
        RegisterClassW(&windowClass);
        // A WS_POPUP window without a border has a client area equal to its outer size, so the
        // child is expected at exactly 152 x 112.
        parent_ = CreateWindowW(L"ZelvikTestPreviewParent", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 152,
                                112, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override
    {
        // The test destroys the parent itself when it gets that far; this covers a test that
        // stopped early.
        if (IsWindow(parent_)) DestroyWindow(parent_);
        MSG message;
        // Empties the thread's queue, a pending WM_QUIT included, so that a later test on this
        // thread doesn't receive it.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Runs messages and timers for a limited time in place of the program's message loop. At most
    // one due timer runs between two passes over the queue, and the thread sleeps when none is
    // due.
    void Pump(SaverWindow& saver, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            MSG message;
            // Looks without removing first, so a WM_QUIT stays in the queue for whoever checks for
            // it later.
            while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
                PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
                DispatchMessageW(&message);
            }
            if (!saver.Timers().RunOneDue()) Sleep(1);
        }
    }

    HWND parent_ = nullptr;
};

TEST_F(Preview, IsAChildAtItsParentsSizeShowingTheFrameAndEndsWithIt)
{
    SaverWindow saver;
    saver.Form().Workers.SetThreadCount(1);
    ASSERT_TRUE(saver.CreatePreview(parent_));
    saver.Start(4242, {{"fps 50", "N50fps1", std::nullopt}, {"moving-speed crazy", "Crazy1", std::nullopt}});
    // Gives the timers time to draw the trail that the pixel count below relies on.
    Pump(saver, 1500);
    const HWND child = saver.Window();
    EXPECT_EQ(GetParent(child), parent_);
    RECT bounds{};
    GetWindowRect(child, &bounds);
    // Maps the rectangle's two corners from screen coordinates to the parent's client area, where
    // a child that fills it starts at (0, 0).
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 152);
    EXPECT_EQ(bounds.bottom, 112);
    EXPECT_EQ(saver.Form().Caption(), "(n) Zelvik  { size = 152x112 }");
    const Frame& frame = saver.Form().State.FrameBitmap;
    ASSERT_EQ(frame.Width(), 152);
    ASSERT_EQ(frame.Height(), 112);
    EXPECT_TRUE(saver.Form().PopupMenu1.Find("Crazy1")->Checked) << "the settings were applied";

    // After the last frame step the window shows the frame, pixel for pixel.
    saver.Timers().StopAll();
    // Paints anything still invalid now; with the timers stopped, the frame can't change between
    // this and the comparison.
    UpdateWindow(child);
    BITMAPINFO info{};
    // The negative height puts the top row first, the order in which the loop below walks the
    // frame.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 152, -112, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, image);
    // Reading through the parent's device context also checks where the picture appears, not just
    // what it contains.
    const HDC window = GetDC(parent_);
    BitBlt(memory, 0, 0, 152, 112, window, 0, 0, SRCCOPY);
    ReleaseDC(parent_, window);
    // GDI may batch the copy, so it has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    int differ = 0, coloured = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 152; ++x) {
            // The top byte of a 32-bit pixel is not part of the colour and may differ, so it is
            // masked off.
            const std::uint32_t shown = pixels[y * 152 + x] & 0xFFFFFF;
            const std::uint8_t* p = frame.Bytes() + y * frame.Stride() + 3 * x;  // B, G, R
            // Puts the three bytes in the bitmap's order: B, G, R of 10, 20, 30 give 0x1E140A.
            // Rows are reached through Stride because it may exceed 3 * 152 = 456 bytes.
            const std::uint32_t framed = p[0] | (p[1] << 8) | (p[2] << 16);
            if (shown != framed) ++differ;
            // Counted so that two entirely black pictures, which would match, don't pass.
            if (framed != 0) ++coloured;
        }
    // The bitmap is still selected into this context, and a selected bitmap can't be deleted, so
    // the context goes first.
    DeleteDC(memory);
    DeleteObject(image);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(coloured, 100) << "a trail";

    // Windows destroys child windows within this call, so the results can be checked right after
    // it without pumping messages.
    DestroyWindow(parent_);
    EXPECT_EQ(saver.Window(), nullptr) << "the preview went with its parent";
    EXPECT_EQ(saver.Form().State.FrameBitmap.Width(), 0) << "FormDestroy ran";
    MSG message;
    // The filter picks out WM_QUIT alone, whatever else is waiting in the queue.
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop ends";
}

}  // namespace
}  // namespace zelvik::win32
