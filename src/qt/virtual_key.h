// SPDX-License-Identifier: MIT
// virtual_key.h - turns Qt key events into the Windows virtual-key code of the key itself.
//
// The code names the key, not the symbol it types: Shift+1 is 49 with Shift held, letters are
// 65..90 in either case. On X11 the server's keymap gives the key's unshifted symbol; elsewhere
// (and in tests, where events carry no scan code) Qt's key is folded back to its unshifted key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <Qt>

#include "app/shift_state.h"
#include "menu/shortcut_text.h"

class QKeyEvent;
struct xkb_keymap;

namespace zelvik {

// The code for an unshifted X keysym; 0 for a symbol with no code.
std::uint16_t VirtualKeyFromKeySym(std::uint32_t keySym);
// The code of the key at an X keycode on a US PC keyboard (evdev numbering + 8); 0 if unknown.
std::uint16_t VirtualKeyFromX11KeyCode(std::uint32_t keyCode);
// The code for a Qt key; symbols a US layout types with Shift count as their unshifted key.
std::uint16_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);

// Shift, Ctrl and Alt as held for a key press; a modifier's own press counts it as held.
ShiftState KeyShiftState(Qt::KeyboardModifiers modifiers, std::uint16_t virtualKey);

// What the keys with the codes 192, 189 and 187 type, unshifted, in one layout of an xkbcommon
// keymap: the key whose own symbol has the code (as "-" has 189), else the key at the US place of
// that code. Letters are named in capitals; a dead key by its accent. A code no key of the layout
// names keeps its US name. Null keymap: the US names.
OemKeyNames OemKeyNamesOfKeymap(xkb_keymap* keymap, std::uint32_t layout);

class KeyTranslator {
public:
    KeyTranslator();  // reads the X keymap when the application runs on X11, and follows its changes
    ~KeyTranslator();
    KeyTranslator(const KeyTranslator&) = delete;
    KeyTranslator& operator=(const KeyTranslator&) = delete;

    void ReloadKeymap();  // after a layout change
    std::uint16_t VirtualKey(const QKeyEvent& event);  // 0 for a key with no code

    // The current layout's names of the three layout keys; the US names without an X keymap.
    OemKeyNames KeyNames() const;
    // Called, from the event loop, after the keymap or the current layout has changed.
    void OnLayoutChange(std::function<void()> changed) { layoutChanged_ = std::move(changed); }

private:
    struct X11Keymap;
    struct X11KeymapWatch;
    void CatchUp();  // the keymap and layout changes the watch has seen since
    void LayoutChanged();

    std::unique_ptr<X11Keymap> x11_;
    std::unique_ptr<X11KeymapWatch> watch_;
    std::function<void()> layoutChanged_;
};

}  // namespace zelvik
