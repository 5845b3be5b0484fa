// SPDX-License-Identifier: MIT
// menu_probe.cpp - TrackPopupMenuEx, WM_ENTERIDLE and GetMenuItemRect.
#include "menu_probe.h"

#include <algorithm>

#include "menu/brush_pictures.h"
#include "win32/handles.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

namespace {

// Measures popup menus by opening them and reading back what the system laid out. Open stores the
// menu in open_ and enters the menu's modal loop; the WM_ENTERIDLE that arrives there makes
// HandleMessage fill rects_, clear open_ and end the menu, which lets Open return. TwinSizes sends
// one-item menus down the same path, and ExpectedLevelWidth turns their sizes into the width a
// level should have.
OwnedBitmap PictureBitmap(const BrushPicture& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    // The negative height makes the rows run top-down, so pixel (x, y) is at y * width + x; 32-bit
    // rows need no padding.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Colour c = picture.Pixel(x, y);
            // Colour keeps red in its low byte and the bitmap keeps blue there, so the two swap:
            // 0x0000FF becomes 0xFF0000.
            pixels[y * picture.width + x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    return bitmap;
}

}  // namespace

MenuProbe::MenuProbe(MessageHandler* owner) : owner_(owner)
{
    WindowRequest request;
    request.className = L"ZelvikMenuProbe";
    request.caption = L"menu probe";
    request.bounds = RECT{0, 0, 200, 200};
    window_ = CreateHostWindow(request, *this);
}

MenuProbe::~MenuProbe()
{
    if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT MenuProbe::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENTERIDLE:
        if (open_ != nullptr) {
            rects_.clear();
            for (int i = 0; i < GetMenuItemCount(open_); ++i) {
                RECT rect{};
                GetMenuItemRect(window, open_, static_cast<UINT>(i), &rect);
                rects_.push_back(rect);
            }
            // Cleared before the menu ends, so a further WM_ENTERIDLE neither reads the items
            // again nor ends another menu.
            open_ = nullptr;
            EndMenu();
        }
        return 0;
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
        if (owner_ != nullptr) return owner_->HandleMessage(window, message, wParam, lParam);
        break;
    case WM_NCDESTROY: window_ = nullptr; break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<RECT> MenuProbe::Open(HMENU menu, int x, int y)
{
    open_ = menu;
    rects_.clear();
    SetForegroundWindow(window_);
    TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, window_, nullptr);
    // If the menu never went idle, open_ is still set here and rects_ is empty, which is what the
    // caller then gets.
    open_ = nullptr;
    return rects_;
}

std::vector<SIZE> MenuProbe::TwinSizes(const MenuItem& level, const OemKeyNames& names)
{
    std::vector<SIZE> sizes;
    for (const MenuItem& item : level.Items) {
        const OwnedMenu twin(CreatePopupMenu());
        // Declared outside the branch that fills it, so the bitmap still exists while Open shows
        // the menu.
        OwnedBitmap picture;
        std::wstring text = render::Utf16FromUtf8(item.Caption);
        const std::string shortCut = ShortCutToText(item.ShortCut, names);
        // The tab puts the shortcut in the menu's right-hand column.
        if (!shortCut.empty()) text += L"\t" + render::Utf16FromUtf8(shortCut);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
        info.wID = 1;
        if (item.IsSeparator()) {
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = text.data();
            if (item.RadioItem) info.fType |= MFT_RADIOCHECK;
            info.fState = (item.Checked ? MFS_CHECKED : 0) | (item.Default ? MFS_DEFAULT : 0);
            if (!item.Items.empty()) {
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = CreatePopupMenu();  // destroyed with the twin
            }
            if (item.Bitmap != nullptr) {
                picture = PictureBitmap(*item.Bitmap);
                info.fMask |= MIIM_BITMAP;
                info.hbmpItem = picture.get();
            }
        }
        InsertMenuItemW(twin.get(), 0, TRUE, &info);
        const std::vector<RECT> rects = Open(twin.get());
        // A menu that gave no rectangle still adds an entry, so sizes[i] stays the twin of
        // level.Items[i].
        sizes.push_back(rects.empty() ? SIZE{0, 0}
                                      : SIZE{rects[0].right - rects[0].left, rects[0].bottom - rects[0].top});
    }
    return sizes;
}

int ExpectedLevelWidth(const MenuItem& level, const std::vector<SIZE>& twins)
{
    int width = 0;
    // Twins 120 and 110 wide, the second widened, give max(120, 125) = 125; separators don't
    // count.
    for (std::size_t i = 0; i < level.Items.size() && i < twins.size(); ++i)
        if (!level.Items[i].IsSeparator())
            width = std::max<int>(width, twins[i].cx + (level.Items[i].Widened ? 15 : 0));
    return width;
}

}  // namespace zelvik::win32
