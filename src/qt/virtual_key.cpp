// SPDX-License-Identifier: MIT
// virtual_key.cpp - the key tables and the X11 keymap lookup.
#include "qt/virtual_key.h"

#include <QGuiApplication>
#include <QKeyEvent>

// The keysyms' names only: a header of constants, there whether or not xkbcommon is linked.
#include <xkbcommon/xkbcommon-keysyms.h>

#if defined(ZELVIK_HAVE_XKB_X11)
#include <xkbcommon/xkbcommon.h>
// Selects the version of OemKeyNamesOfKeymap that reads a keymap. It needs xkbcommon alone, so it
// can be on where Qt has no xcb and the X11 half below is left out.
#define ZELVIK_XKB 1
#endif

#if defined(ZELVIK_HAVE_XKB_X11) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
// Its condition includes the one for ZELVIK_XKB, so the X11 code can count on the keymap-reading
// OemKeyNamesOfKeymap being there.
#define ZELVIK_X11_KEYMAP 1
#endif

namespace zelvik {

namespace {

// A row of the tables below. What `from` holds depends on the table: a keysym, an X keycode or a
// Qt key. It has 32 bits because Qt's special keys and the XF86 keysyms do not fit in 16.
struct KeyPair {
    std::uint32_t from;
    std::uint16_t vk;
};

// Scans from the top and takes the first match. 0 means "no row", so a table must not use 0 as a
// code; callers test for it to go on to their next source.
template <std::size_t N>
std::uint16_t Lookup(const KeyPair (&table)[N], std::uint32_t from)
{
    for (const KeyPair& pair : table)
        if (pair.from == from) return pair.vk;
    return 0;
}

// X keysyms of keys that are not letters, digits or function keys.
constexpr KeyPair kKeySyms[] = {
    {XKB_KEY_space, 32},        {XKB_KEY_grave, 192},        {XKB_KEY_asciitilde, 192}, {XKB_KEY_minus, 189},
    {XKB_KEY_equal, 187},       {XKB_KEY_bracketleft, 219},  {XKB_KEY_bracketright, 221}, {XKB_KEY_backslash, 220},
    {XKB_KEY_semicolon, 186},   {XKB_KEY_apostrophe, 222},   {XKB_KEY_comma, 188},      {XKB_KEY_period, 190},
    {XKB_KEY_slash, 191},       {XKB_KEY_less, 226},
    {XKB_KEY_BackSpace, 8},     {XKB_KEY_Tab, 9},            {XKB_KEY_ISO_Left_Tab, 9}, {XKB_KEY_Clear, 12},
    {XKB_KEY_Return, 13},       {XKB_KEY_Pause, 19},         {XKB_KEY_Scroll_Lock, 145}, {XKB_KEY_Escape, 27},
    {XKB_KEY_Home, 36},         {XKB_KEY_Left, 37},          {XKB_KEY_Up, 38},          {XKB_KEY_Right, 39},
    {XKB_KEY_Down, 40},         {XKB_KEY_Page_Up, 33},       {XKB_KEY_Page_Down, 34},   {XKB_KEY_End, 35},
    {XKB_KEY_Print, 44},        {XKB_KEY_Insert, 45},        {XKB_KEY_Menu, 93},        {XKB_KEY_Num_Lock, 144},
    {XKB_KEY_Delete, 46},
    // keypad
    {XKB_KEY_KP_Enter, 13},     {XKB_KEY_KP_Home, 36},       {XKB_KEY_KP_Left, 37},     {XKB_KEY_KP_Up, 38},
    {XKB_KEY_KP_Right, 39},     {XKB_KEY_KP_Down, 40},       {XKB_KEY_KP_Page_Up, 33},  {XKB_KEY_KP_Page_Down, 34},
    {XKB_KEY_KP_End, 35},       {XKB_KEY_KP_Begin, 12},      {XKB_KEY_KP_Insert, 45},   {XKB_KEY_KP_Delete, 46},
    {XKB_KEY_KP_Multiply, 106}, {XKB_KEY_KP_Add, 107},       {XKB_KEY_KP_Separator, 108}, {XKB_KEY_KP_Subtract, 109},
    {XKB_KEY_KP_Decimal, 110},  {XKB_KEY_KP_Divide, 111},
    // modifiers
    {XKB_KEY_Shift_L, 16},      {XKB_KEY_Shift_R, 16},       {XKB_KEY_Control_L, 17},   {XKB_KEY_Control_R, 17},
    {XKB_KEY_Caps_Lock, 20},    {XKB_KEY_Meta_L, 18},        {XKB_KEY_Meta_R, 18},      {XKB_KEY_Alt_L, 18},
    {XKB_KEY_Alt_R, 18},        {XKB_KEY_Super_L, 91},       {XKB_KEY_Super_R, 92},     {XKB_KEY_ISO_Level3_Shift, 18},
    {XKB_KEY_Mode_switch, 18},
    // media and browser keys
    {XKB_KEY_XF86AudioLowerVolume, 174}, {XKB_KEY_XF86AudioMute, 173}, {XKB_KEY_XF86AudioRaiseVolume, 175},
    {XKB_KEY_XF86AudioPlay, 179},        {XKB_KEY_XF86AudioStop, 178}, {XKB_KEY_XF86AudioPrev, 177},
    {XKB_KEY_XF86AudioNext, 176},        {XKB_KEY_XF86HomePage, 172},  {XKB_KEY_XF86Mail, 180},
    {XKB_KEY_XF86Search, 170},           {XKB_KEY_XF86Back, 166},      {XKB_KEY_XF86Forward, 167},
    {XKB_KEY_XF86Stop, 169},             {XKB_KEY_XF86Refresh, 168},   {XKB_KEY_XF86Favorites, 171},
};

// X keycodes of a PC keyboard and what a US layout has there.
constexpr KeyPair kKeyCodes[] = {
    {9, 27},    {10, 49},   {11, 50},   {12, 51},   {13, 52},   {14, 53},   {15, 54},   {16, 55},   {17, 56},
    {18, 57},   {19, 48},   {20, 189},  {21, 187},  {22, 8},    {23, 9},    {24, 81},   {25, 87},   {26, 69},
    {27, 82},   {28, 84},   {29, 89},   {30, 85},   {31, 73},   {32, 79},   {33, 80},   {34, 219},  {35, 221},
    {36, 13},   {37, 17},   {38, 65},   {39, 83},   {40, 68},   {41, 70},   {42, 71},   {43, 72},   {44, 74},
    {45, 75},   {46, 76},   {47, 186},  {48, 222},  {49, 192},  {50, 16},   {51, 220},  {52, 90},   {53, 88},
    {54, 67},   {55, 86},   {56, 66},   {57, 78},   {58, 77},   {59, 188},  {60, 190},  {61, 191},  {62, 16},
    {63, 106},  {64, 18},   {65, 32},   {66, 20},   {67, 112},  {68, 113},  {69, 114},  {70, 115},  {71, 116},
    {72, 117},  {73, 118},  {74, 119},  {75, 120},  {76, 121},  {77, 144},  {78, 145},  {79, 103},  {80, 104},
    {81, 105},  {82, 109},  {83, 100},  {84, 101},  {85, 102},  {86, 107},  {87, 97},   {88, 98},   {89, 99},
    {90, 96},   {91, 110},  {94, 226},  {95, 122},  {96, 123},  {104, 13},  {105, 17},  {106, 111}, {107, 44},
    {108, 18},  {110, 36},  {111, 38},  {112, 33},  {113, 37},  {114, 39},  {115, 35},  {116, 40},  {117, 34},
    {118, 45},  {119, 46},  {127, 19},  {133, 91},  {134, 92},  {135, 93},
};

// Qt keys (Qt::Key values) of keys that are not letters, digits or function keys.
constexpr KeyPair kQtKeys[] = {
    {Qt::Key_Space, 32},        {Qt::Key_Escape, 27},      {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Backspace, 8},     {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},       {Qt::Key_Pause, 19},       {Qt::Key_Print, 44},       {Qt::Key_SysReq, 44},
    {Qt::Key_Clear, 12},        {Qt::Key_Home, 36},        {Qt::Key_End, 35},         {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},           {Qt::Key_Right, 39},       {Qt::Key_Down, 40},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},     {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},        {Qt::Key_Meta, 91},        {Qt::Key_Super_L, 91},     {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},         {Qt::Key_CapsLock, 20},    {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_VolumeDown, 174},  {Qt::Key_VolumeMute, 173}, {Qt::Key_VolumeUp, 175},   {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaStop, 178},   {Qt::Key_MediaPrevious, 177}, {Qt::Key_MediaNext, 176},
    // what a US layout types, with and without Shift
    {Qt::Key_QuoteLeft, 192},   {Qt::Key_AsciiTilde, 192}, {Qt::Key_Dead_Grave, 192}, {Qt::Key_Dead_Tilde, 192},
    {Qt::Key_Minus, 189},       {Qt::Key_Underscore, 189}, {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},  {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Backslash, 220},   {Qt::Key_Bar, 220},        {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},
    {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},   {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},    {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_Exclam, 49},       {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},  {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},      {Qt::Key_AsciiCircum, 54}, {Qt::Key_Dead_Circumflex, 54}, {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},     {Qt::Key_ParenLeft, 57},   {Qt::Key_ParenRight, 48},
};

// Keypad keys that Qt reports as ordinary symbols with the keypad modifier.
constexpr KeyPair kQtKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Comma, 108}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111}, {Qt::Key_Enter, 13},
};

}  // namespace

// The consecutive ranges are computed and the rest is looked up: 'q' (113) gives 113 - 97 + 65 =
// 81, keypad 7 gives 96 + 7 = 103 and F5 gives 112 + 4 = 116. A letter outside a..z, such as an
// accented or Cyrillic one, gives 0, which lets callers fall back to the key's place.
std::uint16_t VirtualKeyFromKeySym(std::uint32_t keySym)
{
    if (keySym >= 'a' && keySym <= 'z') return static_cast<std::uint16_t>(keySym - 'a' + 'A');
    if ((keySym >= 'A' && keySym <= 'Z') || (keySym >= '0' && keySym <= '9')) return static_cast<std::uint16_t>(keySym);
    if (keySym >= XKB_KEY_KP_0 && keySym <= XKB_KEY_KP_9) return static_cast<std::uint16_t>(96 + keySym - XKB_KEY_KP_0);
    if (keySym >= XKB_KEY_F1 && keySym <= XKB_KEY_F24) return static_cast<std::uint16_t>(112 + keySym - XKB_KEY_F1);
    return Lookup(kKeySyms, keySym);
}

// Goes by place alone: keycode 24 gives 81 (Q) even where the layout types another letter there.
// That is why it is the fallback and not the first choice.
std::uint16_t VirtualKeyFromX11KeyCode(std::uint32_t keyCode)
{
    if (keyCode >= 191 && keyCode <= 202) return static_cast<std::uint16_t>(124 + keyCode - 191);  // F13..F24
    return Lookup(kKeyCodes, keyCode);
}

// Works from the symbol Qt reports, so the same key value can mean two keys; the keypad modifier
// has to be looked at first to tell them apart.
std::uint16_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        // Qt gives keypad 7 and the 7 of the top row the same key value. With the keypad modifier
        // it is 96 + 7 = 103, without it the range test further down gives 55.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(96 + key - Qt::Key_0);
        // No return on a miss: keypad keys that are not in the small table, such as Home with Num
        // Lock off, go on to the general table and get 36 there.
        if (const std::uint16_t vk = Lookup(kQtKeypadKeys, static_cast<std::uint32_t>(key))) return vk;
    }
    // Qt's values for letters and digits are their ASCII capitals and digits, which are the codes
    // already.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::uint16_t>(112 + key - Qt::Key_F1);
    // The cast below would turn a negative key into a large unsigned number, so it is answered
    // here.
    if (key < 0) return 0;
    return Lookup(kQtKeys, static_cast<std::uint32_t>(key));
}

// The modifiers of an event may not yet include the modifier key being pressed, so the key's own
// code is tested too. Pressing Control while Shift is held gives ssShift and ssCtrl together; the
// Meta modifier is not passed on.
ShiftState KeyShiftState(Qt::KeyboardModifiers modifiers, std::uint16_t virtualKey)
{
    ShiftState shift = 0;
    if ((modifiers & Qt::ShiftModifier) || virtualKey == vk::Shift) shift |= ssShift;
    if ((modifiers & Qt::ControlModifier) || virtualKey == vk::Control) shift |= ssCtrl;
    if ((modifiers & Qt::AltModifier) || virtualKey == vk::Menu) shift |= ssAlt;
    return shift;
}

#ifdef ZELVIK_XKB

namespace {

// The spacing accent a dead key stands for, since it types nothing by itself.
constexpr struct {
    xkb_keysym_t keySym;
    const char* text;
} kDeadKeyNames[] = {
    {XKB_KEY_dead_grave, "`"},            {XKB_KEY_dead_acute, "\u00B4"},     {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},            {XKB_KEY_dead_macron, "\u00AF"},    {XKB_KEY_dead_breve, "\u02D8"},
    {XKB_KEY_dead_abovedot, "\u02D9"},    {XKB_KEY_dead_diaeresis, "\u00A8"}, {XKB_KEY_dead_abovering, "\u02DA"},
    {XKB_KEY_dead_doubleacute, "\u02DD"}, {XKB_KEY_dead_caron, "\u02C7"},     {XKB_KEY_dead_cedilla, "\u00B8"},
    {XKB_KEY_dead_ogonek, "\u02DB"},
};

// The dead keys come first because xkbcommon has no character for them. For other keys the symbol
// is made a capital before it becomes UTF-8, so "ö" is named "Ö". An empty result means that the
// key has no printable name.
std::string KeySymName(xkb_keysym_t keySym)
{
    for (const auto& dead : kDeadKeyNames)
        if (dead.keySym == keySym) return dead.text;
    char text[16] = {};
    const int length = xkb_keysym_to_utf8(xkb_keysym_to_upper(keySym), text, sizeof text);
    // The length counts the terminating zero, so "A" gives 2. A keysym with no character gives 0,
    // and a text that does not fit gives -1.
    if (length <= 1) return {};  // no character
    // The cast matters where char is signed: the first byte of "Ö" is 0xC3, which would be
    // negative, hence below 0x20, and the name would be dropped.
    if (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7f) return {};  // a control character
    return text;
}

}  // namespace

// Makes one pass over the keycodes, collecting up to two candidate symbols for each wanted code,
// and picks between them at the end. On a German layout keycode 49 types a dead circumflex, which
// has no code; its US place is 192, so that code is named "^". The keymap stays the caller's: it
// is neither kept nor released here.
OemKeyNames OemKeyNamesOfKeymap(xkb_keymap* keymap, std::uint32_t layout)
{
    OemKeyNames names;
    if (keymap == nullptr) return names;
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) return names;
    // With every modifier mask at zero the state gives unshifted symbols. The layout goes in as
    // the locked one, and being the only one set it is the effective one.
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, layout);
    // A code to be named, with a pointer to the member of `names` that receives the result. The US
    // name in that member stays unless a better one is found.
    struct Slot {
        std::uint16_t vk;
        std::string* name;
        xkb_keysym_t bySymbol = XKB_KEY_NoSymbol;  // a key whose own symbol has the code
        xkb_keysym_t byPlace = XKB_KEY_NoSymbol;   // the key at the code's US place, with no code of its own
    };
    Slot wanted[] = {{vk::Oem3, &names.oem3}, {vk::OemMinus, &names.oemMinus}, {vk::OemPlus, &names.oemPlus}};
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last && key != 0; ++key) {
        const xkb_keysym_t keySym = xkb_state_key_get_one_sym(state, key);
        // xkbcommon also answers NoSymbol for a key that types several symbols at once; such a key
        // cannot give a name.
        if (keySym == XKB_KEY_NoSymbol) continue;
        const std::uint16_t bySymbol = VirtualKeyFromKeySym(keySym);
        // A key whose symbol has a code already stands for that code, so its place is not used.
        // Only a key without one may lend its symbol to the code of its US place.
        const std::uint16_t byPlace = bySymbol == 0 ? VirtualKeyFromX11KeyCode(key) : 0;
        for (Slot& slot : wanted) {
            // The first match stays, so where two keys type the same symbol the lower keycode
            // decides. A code of 0 matches no slot.
            if (slot.vk == bySymbol && slot.bySymbol == XKB_KEY_NoSymbol) slot.bySymbol = keySym;
            if (slot.vk == byPlace && slot.byPlace == XKB_KEY_NoSymbol) slot.byPlace = keySym;
        }
    }
    xkb_state_unref(state);
    for (Slot& slot : wanted) {
        // The symbol wins over the place. On a French layout keycode 15 types "-" and so has the
        // code 189 itself, while keycode 20, the US place of 189, types ")"; the name is "-". With
        // neither candidate the name comes out empty.
        std::string name = KeySymName(slot.bySymbol != XKB_KEY_NoSymbol ? slot.bySymbol : slot.byPlace);
        if (!name.empty()) *slot.name = std::move(name);
    }
    return names;
}

#else

// The same signature without xkbcommon, so that callers need no condition of their own. The keymap
// is not looked at.
OemKeyNames OemKeyNamesOfKeymap(xkb_keymap*, std::uint32_t)
{
    return {};
}

#endif

#ifdef ZELVIK_X11_KEYMAP

// The server's keymap and a state that holds only the lock modifiers and the layout group of
// each event, so that a key gives the symbol it types without Shift, Ctrl or Alt.
struct KeyTranslator::X11Keymap {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    // The bits of an event's modifier state to keep. Num Lock has to be among them: keycode 79 is
    // keypad 7 (103) with it and Home (36) without it.
    std::uint32_t lockMask = 0;
    xkb_layout_index_t layout = 0;  // the server's current layout (group)
    std::uint8_t eventBase = 0;     // the XKB extension's first event code

    // Load can give up halfway, leaving the later pointers null, so each is tested. The release
    // runs in the reverse order of creation.
    ~X11Keymap()
    {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
        if (context) xkb_context_unref(context);
    }

    // Each step needs the one before it, and any failure returns null; what was made by then is
    // released by the destructor. The connection is Qt's own and is only borrowed. Reading the
    // keymap waits for replies from the server, so this must not run inside the event filter.
    static std::unique_ptr<X11Keymap> Load()
    {
        // Null when there is no application yet, or when it runs on a platform other than X11.
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (connection == nullptr) return nullptr;
        std::uint8_t eventBase = 0;
        // The extension has to be set up on the connection before the other xkb_x11 calls. It also
        // tells the event code by which the watch recognises keymap events.
        if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr))
            return nullptr;
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device < 0) return nullptr;
        auto keymap = std::make_unique<X11Keymap>();
        keymap->eventBase = eventBase;
        // The keymap comes from the server: no include paths or environment are needed.
        const auto flags = static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                          XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        keymap->context = xkb_context_new(flags);
        if (keymap->context == nullptr) return nullptr;
        keymap->keymap =
            xkb_x11_keymap_new_from_device(keymap->context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap->keymap == nullptr) return nullptr;
        // Made from the device and not empty, so that it starts with the layout the server has
        // now, which is read from it below.
        keymap->state = xkb_x11_state_new_from_device(keymap->keymap, connection, device);
        if (keymap->state == nullptr) return nullptr;
        keymap->layout = xkb_state_serialize_layout(keymap->state, XKB_STATE_LAYOUT_EFFECTIVE);
        // The X state's low byte holds the real modifiers in xkb's order: the lock ones stay.
        for (const char* name : {XKB_MOD_NAME_CAPS, XKB_MOD_NAME_NUM}) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap->keymap, name);
            // A modifier the keymap does not have gets an invalid index far above 31, and shifting
            // by that is undefined. With Caps Lock at index 1 and Num Lock at 4 the mask becomes 2
            // + 16 = 18.
            if (index < 8) keymap->lockMask |= 1u << index;
        }
        return keymap;
    }

    // Overwrites the whole modifier and layout state, so nothing is left over from the key before.
    // A native state of 0x2011 (second group, Num Lock, Shift) with a lock mask of 0x12 keeps
    // 0x10: Num Lock counts and Shift does not. Caps Lock may still give a capital, which
    // VirtualKeyFromKeySym treats like the small letter.
    std::uint32_t UnshiftedKeySym(std::uint32_t keyCode, std::uint32_t nativeModifiers)
    {
        // X puts the layout group of an event in bits 13 and 14 of its state, so it is 0..3.
        const xkb_layout_index_t group = (nativeModifiers >> 13) & 3;
        xkb_state_update_mask(state, 0, 0, nativeModifiers & lockMask, 0, 0, group);
        return xkb_state_key_get_one_sym(state, keyCode);
    }
};

// Notes the server's keymap changes (a new layout, a new keyboard) and switches of the current
// layout as they pass through Qt's event stream; Qt already asks the server for them. The keymap
// is read again at the next key, or from the event loop, whichever comes first.
struct KeyTranslator::X11KeymapWatch final : QAbstractNativeEventFilter {
    // Needs a living application. That holds because the watch is made only after Load has found
    // an X11 connection through it.
    X11KeymapWatch(KeyTranslator& owner, std::uint8_t base) : translator(owner), eventBase(base)
    {
        qGuiApp->installNativeEventFilter(this);
    }
    ~X11KeymapWatch() override
    {
        // The translator may outlive the application, and then there is nothing to be removed
        // from.
        if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
    }

    // Returns false on every path: it only looks on, and Qt must still handle the event. It does
    // no more than set fields and queue one call.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client and is not part of the code. All XKB
        // events share this one code; their subtype is in the next byte, pad0.
        if ((event->response_type & 0x7f) != eventBase) return false;
        // The XKB event's subtype, and where a StateNotify holds the effective group (the XKB
        // protocol's layout; xcb's own header for it does not compile as C++).
        constexpr std::uint8_t kNewKeyboardNotify = 0, kMapNotify = 1, kStateNotify = 2;
        constexpr std::size_t kStateGroupOffset = 13;
        switch (event->pad0) {
        case kNewKeyboardNotify:
        case kMapNotify: keymapChanged = true; break;
        case kStateNotify: {
            const xkb_layout_index_t group = reinterpret_cast<const std::uint8_t*>(event)[kStateGroupOffset];
            if (group == layout) return false;  // a modifier, not a layout switch
            layout = group;
            break;
        }
        default: return false;
        }
        // Not from inside the filter: reading the keymap waits for the server's replies.
        if (!catchUpQueued) {
            // One queued call covers any number of events until it runs; a new keyboard can bring
            // several in a row.
            catchUpQueued = true;
            QMetaObject::invokeMethod(&context, [this] { translator.CatchUp(); }, Qt::QueuedConnection);
        }
        return false;
    }

    // The translator owns the watch, so the reference is good for as long as the watch lives.
    KeyTranslator& translator;
    std::uint8_t eventBase;
    QObject context;  // queued calls die with the watch
    bool keymapChanged = false;
    bool catchUpQueued = false;
    // The layout last seen in an event. The keymap's own `layout` is the one last acted on, and
    // CatchUp compares the two.
    xkb_layout_index_t layout = 0;
};

// Off X11, or when the keymap cannot be read, both pointers stay null and VirtualKey goes by Qt's
// key.
KeyTranslator::KeyTranslator() : x11_(X11Keymap::Load())
{
    if (x11_) {
        watch_ = std::make_unique<X11KeymapWatch>(*this, x11_->eventBase);
        // Both start out equal, so that the first CatchUp does not take the initial layout for a
        // switch.
        watch_->layout = x11_->layout;
    }
}

// The new keymap is complete before the old one is let go, so a failed read leaves the old one in
// use and calls nobody.
void KeyTranslator::ReloadKeymap()
{
    auto keymap = X11Keymap::Load();
    if (!keymap) return;
    x11_ = std::move(keymap);
    // The fresh keymap brings its current layout with it; without this copy CatchUp could report
    // the same switch a second time.
    if (watch_) watch_->layout = x11_->layout;
    LayoutChanged();
}

// Runs from the queued call, or earlier from VirtualKey. Whichever comes second finds the flag
// cleared and the layouts equal, and does nothing.
void KeyTranslator::CatchUp()
{
    if (!watch_ || !x11_) return;
    watch_->catchUpQueued = false;
    // A reload also reads the current layout, so a switch that came with a keymap change needs no
    // step of its own.
    if (watch_->keymapChanged) {
        watch_->keymapChanged = false;
        ReloadKeymap();
    } else if (watch_->layout != x11_->layout) {
        x11_->layout = watch_->layout;
        LayoutChanged();
    }
}

// Goes through the whole keymap at each call and keeps no result.
OemKeyNames KeyTranslator::KeyNames() const
{
    return x11_ ? OemKeyNamesOfKeymap(x11_->keymap, x11_->layout) : OemKeyNames{};
}

#else

// Empty, but complete: the unique_ptr members need whole types where they are destroyed.
struct KeyTranslator::X11Keymap {};
struct KeyTranslator::X11KeymapWatch {};

KeyTranslator::KeyTranslator() = default;

void KeyTranslator::ReloadKeymap() {}

void KeyTranslator::CatchUp() {}

OemKeyNames KeyTranslator::KeyNames() const
{
    return {};
}

#endif

// Defined here and not in the header, where the two structs are only declared. Members go in
// reverse order, so the watch leaves the event stream before the keymap is released.
KeyTranslator::~KeyTranslator() = default;

void KeyTranslator::LayoutChanged()
{
    // Calling an empty std::function throws, and a listener need not be set.
    if (layoutChanged_) layoutChanged_();
}

// Tries the best source first: the keymap's unshifted symbol, the key's place, then Qt's key. On a
// French layout keycode 24 types "a" and gives 65; on a Russian one its letter has no code, so the
// place gives 81.
std::uint16_t KeyTranslator::VirtualKey(const QKeyEvent& event)
{
    const std::uint32_t scanCode = event.nativeScanCode();
#ifdef ZELVIK_X11_KEYMAP
    // The queued call may not have run yet, and this key must be read with the new keymap. A mere
    // layout switch need not be caught up with, since each event carries its own group.
    if (watch_ && watch_->keymapChanged) CatchUp();
    // An event with no scan code, such as a made-up one, has no key to look up.
    if (x11_ && scanCode != 0) {
        if (const std::uint16_t vk = VirtualKeyFromKeySym(x11_->UnshiftedKeySym(scanCode, event.nativeModifiers())))
            return vk;
        if (const std::uint16_t vk = VirtualKeyFromX11KeyCode(scanCode)) return vk;
    }
#endif
    if (const std::uint16_t vk = VirtualKeyFromQtKey(event.key(), event.modifiers())) return vk;
    // A symbol Qt has no key for, on an X server or a Wayland compositor (both number the keys
    // the same way): the key's place on the keyboard.
    const QString platform = QGuiApplication::platformName();
    // Other platforms number their scan codes differently, so the table of places would give wrong
    // keys there.
    if (scanCode != 0 && (platform == QLatin1String("xcb") || platform == QLatin1String("wayland")))
        return VirtualKeyFromX11KeyCode(scanCode);
    return 0;
}

}  // namespace zelvik
