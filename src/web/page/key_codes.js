// SPDX-License-Identifier: MIT
// key_codes.js - keyboard and mouse events as the program takes them: virtual-key codes and shift states.

// KeyboardEvent.code names the key's place whatever the layout: the desktop's virtual-key codes.
export const keyCodes = {
  Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17,
  ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20, Escape: 27, Space: 32, PageUp: 33,
  PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, PrintScreen: 44,
  Insert: 45, Delete: 46, MetaLeft: 91, MetaRight: 92, ContextMenu: 93, NumpadMultiply: 106, NumpadAdd: 107,
  NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, NumLock: 144, ScrollLock: 145, Semicolon: 186,
  Equal: 187, Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192, BracketLeft: 219,
  Backslash: 220, BracketRight: 221, Quote: 222, IntlBackslash: 226,
};
for (let i = 0; i < 26; ++i) keyCodes['Key' + String.fromCharCode(65 + i)] = 65 + i;
for (let i = 0; i < 10; ++i) { keyCodes['Digit' + i] = 48 + i; keyCodes['Numpad' + i] = 96 + i; }
for (let i = 1; i <= 24; ++i) keyCodes['F' + i] = 111 + i;
export const layoutKeys = { Backquote: 0, Minus: 1, Equal: 2 };  // their names follow the keyboard layout

export const ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;
export const modifiers = (e) => (e.shiftKey ? ssShift : 0) | (e.altKey ? ssAlt : 0) | (e.ctrlKey ? ssCtrl : 0);
export const buttons = (e) => (e.buttons & 1 ? ssLeft : 0) | (e.buttons & 2 ? ssRight : 0) | (e.buttons & 4 ? ssMiddle : 0);

// Keys that keep their meaning in the browser although the panel has the focus: leaving the panel
// (Tab, Shift+Tab), reload, the address bar, find, print and zoom. The program has no shortcut on
// any of them; it still sees their codes.
const browserCtrlKeys = new Set(['KeyR', 'KeyL', 'KeyF', 'KeyP', 'Equal', 'Minus', 'Digit0', 'NumpadAdd',
  'NumpadSubtract', 'Numpad0']);
export function browserKeeps(e) {
  if (e.code === 'Tab') return !e.ctrlKey && !e.altKey;
  return e.ctrlKey && !e.altKey && browserCtrlKeys.has(e.code);
}
