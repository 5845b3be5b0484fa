// SPDX-License-Identifier: MIT
// settings_dialog.cpp - the dialog resource filled from the menu table and the stored settings.
#include "win32/settings_dialog.h"

#include <commctrl.h>

#include <cassert>
#include <string>

#include "app/form.h"
#include "menu/access_keys.h"
#include "win32/dialogs.h"
#include "win32/host_window.h"
#include "win32/resources/saver_resources.h"
#include "win32/saver_settings.h"
#include "headless/utf16_win32.h"
#include "zelvik_version.h"

namespace zelvik::win32 {

namespace {

// RunSettingsDialog keeps one of these on its stack and passes its address through
// DialogBoxParamW, so it outlives the modal dialog. Fill copies `shown` into the controls, Read
// copies the controls back on OK, and the dialog procedure then writes it to the registry.
struct DialogState {
    MenuItem menu;           // a fresh table: the captions and the form's start
    SaverSettings shown;     // what the controls show
    // Starts true so that Cancel counts as success; only a failed write on OK clears it.
    bool stored = true;
};

void SetText(HWND dialog, int control, const std::string& text)
{
    SetDlgItemTextW(dialog, control, render::Utf16FromUtf8(text).c_str());
}

// The reference points into `state.menu`, so it holds only while that menu is not rebuilt.
const MenuItem& ItemOf(DialogState& state, const char* name)
{
    const MenuItem* item = state.menu.Find(name);
    assert(item != nullptr && "the screensaver's table names an item the menu does not have");
    return *item;
}

// Controls are found by arithmetic: the setting at index 2 uses IDC_CHOICE_LABEL + 2 and
// IDC_CHOICE + 2. The resource's ids must therefore run consecutively in the order of the tables,
// and Read depends on the same numbering.
void Fill(HWND dialog, DialogState& state)
{
    const auto& choices = SaverChoiceSettings();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const int id = static_cast<int>(i);
        // Any item of the setting would lead to the submenu; the first is taken, so each setting
        // needs at least one choice.
        const MenuItem& first = ItemOf(state, choices[i].choices.front().item);
        // The label is the caption of the submenu the setting's items are in.
        SetText(dialog, IDC_CHOICE_LABEL + id, first.Parent != nullptr ? first.Parent->Caption : "");
        const HWND list = GetDlgItem(dialog, IDC_CHOICE + id);
        assert(list != nullptr && "the dialog resource has no list for a setting of the table");
        for (const SaverChoice& choice : choices[i].choices) {
            const std::wstring text = render::Utf16FromUtf8(ShownCaption(ItemOf(state, choice.item).Caption));
            // Entries are added in table order because Read takes the list index as the choice
            // index. A list with a sorting style would break that match.
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(list, CB_SETCURSEL, state.shown.choices[i].value_or(0), 0);
    }
    const auto toggles = SaverToggleSettings();
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        const int id = IDC_TOGGLE + static_cast<int>(i);
        assert(GetDlgItem(dialog, id) != nullptr && "the dialog resource has no check box for a setting of the table");
        SetText(dialog, id, ItemOf(state, toggles[i].item).Caption);
        CheckDlgButton(dialog, id, state.shown.toggles[i].value_or(false) ? BST_CHECKED : BST_UNCHECKED);
    }
    SetText(dialog, IDC_SAVER_VERSION, std::string("Zelvik ") + kVersion);
}

void Read(HWND dialog, DialogState& state)
{
    for (std::size_t i = 0; i < state.shown.choices.size(); ++i) {
        const LRESULT index = SendDlgItemMessageW(dialog, IDC_CHOICE + static_cast<int>(i), CB_GETCURSEL, 0, 0);
        // CB_ERR means nothing is selected; the value already in `shown` then stays.
        if (index != CB_ERR) state.shown.choices[i] = static_cast<std::size_t>(index);
    }
    for (std::size_t i = 0; i < state.shown.toggles.size(); ++i)
        state.shown.toggles[i] = IsDlgButtonChecked(dialog, IDC_TOGGLE + static_cast<int>(i)) == BST_CHECKED;
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored it. Windows sends a few messages before that, such as
    // WM_SETFONT, and these must not touch `state`.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXSMICON))));
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(GetSystemMetrics(SM_CXICON))));
        Fill(dialog, *state);
        // TRUE lets the system give the keyboard focus to the first control that can take it.
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // `shown` must be refreshed from the controls before it is written. The dialog closes
            // with IDOK even if the write fails, so the failure travels back in `stored`, not in
            // the dialog's result.
            Read(dialog, *state);
            state->stored = WriteSaverSettings(state->shown, HKEY_CURRENT_USER);
            if (!state->stored)
                ShowTextBox(dialog, "Zelvik", "The settings could not be stored in the registry.", BoxIcon::Error);
            EndDialog(dialog, IDOK);
            return TRUE;
        // Escape and the title bar's close button also arrive as IDCANCEL; nothing is read or
        // written.
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

bool RunSettingsDialog(HWND owner)
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    DialogState state;
    state.menu = BuildPopupMenu();
    // Done once the table rests in `state`: Parent is a pointer, and Fill reads the setting labels
    // through it.
    LinkMenuParents(state.menu);
    state.shown = Completed(ReadSaverSettings(HKEY_CURRENT_USER), StartSettings(state.menu));
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SAVER_SETTINGS), owner,
                                           DialogProcedure, reinterpret_cast<LPARAM>(&state));
    // DialogBoxParamW gives 0 or -1 on failure, while IDOK is 1 and IDCANCEL is 2, so both ways of
    // closing pass this test.
    if (result <= 0) {
        ShowTextBox(owner, "Zelvik", "The settings dialog could not be opened.", BoxIcon::Error);
        return false;
    }
    return state.stored;
}

}  // namespace zelvik::win32
