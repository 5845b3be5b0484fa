// SPDX-License-Identifier: MIT
// virtual_key_test.cpp - key events to virtual-key codes, and key presses reaching the form.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#ifdef ZELVIK_HAVE_XKB_X11
#include <xkbcommon/xkbcommon.h>
#endif

#include "qt/main_window.h"
#include "qt/virtual_key.h"
#include "test_app.h"

namespace zelvik {
namespace {

struct QtKeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t vk;
};

// Without a scan code (offscreen, synthetic events) the code comes from Qt's key.
TEST(VirtualKey, FromQtKeyNamesTheKeyNotTheSymbol)
{
    TestApp();
    const QtKeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_1, Qt::NoModifier, 49},          {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48}, {Qt::Key_At, Qt::ShiftModifier, 50},
        {Qt::Key_F1, Qt::NoModifier, 112},        {Qt::Key_F24, Qt::ControlModifier, 135},
        {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Down, Qt::ShiftModifier, 40},
        {Qt::Key_Home, Qt::ControlModifier, 36},  {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Escape, Qt::ShiftModifier, 27},  {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 192}, {Qt::Key_AsciiTilde, Qt::ShiftModifier, 192},
        {Qt::Key_Minus, Qt::NoModifier, 189},     {Qt::Key_Underscore, Qt::ShiftModifier, 189},
        {Qt::Key_Equal, Qt::NoModifier, 187},     {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},   {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_1, Qt::KeypadModifier, 97},      {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Home, Qt::KeypadModifier, 36},   {Qt::Key_Enter, Qt::KeypadModifier, 13},
    };
    KeyTranslator translator;
    for (const QtKeyCase& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(translator.VirtualKey(event), c.vk) << "Qt key 0x" << std::hex << c.key;
    }
    EXPECT_EQ(translator.VirtualKey(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier)), 0);
}

#ifdef ZELVIK_HAVE_XKB_X11
TEST(VirtualKey, FromKeySymsAndX11KeyCodes)
{
    const std::pair<std::uint32_t, std::uint16_t> keySyms[] = {
        {0x61, 65},   {0x5a, 90},   {0x31, 49},    {0x30, 48},    {0x60, 192},   {0x2d, 189},  {0x3d, 187},
        {0xffbe, 112}, {0xffd5, 135}, {0xff51, 37}, {0xff54, 40},  {0xff50, 36},  {0xff57, 35}, {0xff1b, 27},
        {0xffb1, 97}, {0xff9c, 35},  {0xffab, 107}, {0xffe1, 16},  {0xffe4, 17},  {0xffe9, 18}, {0xfe03, 18},
        {0xfc, 0},    // a letter outside A..Z has no code of its own: the key's place decides
    };
    for (const auto& [keySym, vk] : keySyms) EXPECT_EQ(VirtualKeyFromKeySym(keySym), vk) << "keysym " << keySym;

    const std::pair<std::uint32_t, std::uint16_t> keyCodes[] = {
        {9, 27}, {10, 49}, {19, 48}, {20, 189}, {21, 187}, {49, 192}, {38, 65}, {52, 90}, {67, 112},
        {96, 123}, {191, 124}, {202, 135}, {113, 37}, {116, 40}, {87, 97}, {50, 16}, {37, 17}, {64, 18}, {255, 0},
    };
    for (const auto& [keyCode, vk] : keyCodes)
        EXPECT_EQ(VirtualKeyFromX11KeyCode(keyCode), vk) << "keycode " << keyCode;
}

// Keymaps compiled from layout names, as the X server would hand them over: no X needed.
TEST(VirtualKey, KeyNamesOfTheLayoutKeys)
{
    struct Case {
        const char* layouts;
        std::uint32_t layout;
        OemKeyNames names;
    };
    const Case cases[] = {
        {"us", 0, {"`", "-", "="}},
        {"fr", 0, {"\u00B2", "-", "="}},          // minus has a key of its own; the US grave place has the square
        {"de", 0, {"^", "-", "\u00B4"}},          // dead keys named by their accent
        {"ch", 0, {"\u00A7", "-", "^"}},
        {"us,fr", 1, {"\u00B2", "-", "="}},      // the second layout of a keymap
        {"fr,us", 1, {"`", "-", "="}},
    };
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    ASSERT_NE(context, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layouts << " layout " << c.layout);
        const xkb_rule_names rules{"evdev", "pc105", c.layouts, nullptr, nullptr};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
        const OemKeyNames names = OemKeyNamesOfKeymap(keymap, c.layout);
        EXPECT_EQ(names.oem3, c.names.oem3);
        EXPECT_EQ(names.oemMinus, c.names.oemMinus);
        EXPECT_EQ(names.oemPlus, c.names.oemPlus);
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
}
#endif

// Without an X keymap (offscreen) the window's form keeps the US names.
TEST(VirtualKey, KeyNamesFallBackToUs)
{
    TestApp();
    const OemKeyNames us;
    EXPECT_EQ(KeyTranslator().KeyNames().oem3, us.oem3);
    MainWindow window;
    EXPECT_EQ(window.Form().KeyNames.oem3, us.oem3);
    EXPECT_EQ(window.Form().KeyNames.oemMinus, us.oemMinus);
    EXPECT_EQ(window.Form().KeyNames.oemPlus, us.oemPlus);
#ifdef ZELVIK_HAVE_XKB_X11
    EXPECT_EQ(OemKeyNamesOfKeymap(nullptr, 0).oemPlus, us.oemPlus);
#endif
}

TEST(VirtualKey, ModifierPressCountsItsOwnModifier)
{
    EXPECT_EQ(KeyShiftState(Qt::NoModifier, 16), ssShift);
    EXPECT_EQ(KeyShiftState(Qt::NoModifier, 17), ssCtrl);
    EXPECT_EQ(KeyShiftState(Qt::NoModifier, 18), ssAlt);
    EXPECT_EQ(KeyShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, 37), ssShift | ssCtrl);
    EXPECT_EQ(KeyShiftState(Qt::MetaModifier, 65), 0);
}

// Key presses sent to the window reach the form: shortcuts are consumed, other keys show their code.
TEST(VirtualKey, WindowRoutesEveryKeyToTheForm)
{
    TestApp();
    MainWindow window;
    TForm1& form = window.Form();

    QTest::keyClick(&window, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(form.Caption(), "65 (n) Zelvik");
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(form.Caption(), "9 (n) Zelvik");

    // Shift+2 is the shortcut of the wet effect's "low": it runs and leaves the caption as the
    // Shift press before it set it.
    MenuItem* low = form.PopupMenu1.Find("low1");
    ASSERT_NE(low, nullptr);
    QTest::keyClick(&window, Qt::Key_At, Qt::ShiftModifier);
    EXPECT_TRUE(low->Checked);
    EXPECT_TRUE(form.State.WetOn);
    EXPECT_EQ(form.Caption(), "16 (n) Zelvik");
}

}  // namespace
}  // namespace zelvik
