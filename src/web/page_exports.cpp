// SPDX-License-Identifier: MIT
// page_exports.cpp - the entry points the page's script calls, one per window-system event.
//
// The script holds the host's address and passes it to every call; a menu item is named by its
// address as the level's description gave it.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "menu/canvas.h"
#include "menu/shortcut_text.h"
#include "web/page_host.h"
#include "web/page_menu.h"
#include "web/page_replay.h"

using zelvik::MenuItem;
using zelvik::web::PageHost;
using zelvik::web::PageReplay;

namespace {

// A journal opened for a replay: the replay, or why there is none; and the last text handed back.
struct ReplayEntry {
    std::unique_ptr<PageReplay> replay;
    std::string text;
};

MenuItem& ItemAt(double id)
{
    return *reinterpret_cast<MenuItem*>(static_cast<std::uintptr_t>(id));
}

zelvik::ShiftState Shift(int bits)
{
    return static_cast<zelvik::ShiftState>(bits & 0x7F);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE PageHost* zelvik_new(int viewportWidth, int viewportHeight, double devicePixelRatio, int threads,
                                          int canvasSide, double canvasPixels)
{
    return new PageHost({viewportWidth, viewportHeight, devicePixelRatio, threads, canvasSide, canvasPixels});
}

EMSCRIPTEN_KEEPALIVE void zelvik_delete(PageHost* host) { delete host; }
EMSCRIPTEN_KEEPALIVE void zelvik_start(PageHost* host, double seed) { host->Start(static_cast<std::uint32_t>(seed)); }
EMSCRIPTEN_KEEPALIVE void zelvik_run_due(PageHost* host) { host->RunDue(); }
EMSCRIPTEN_KEEPALIVE double zelvik_next_due(PageHost* host) { return host->NextDue(); }
EMSCRIPTEN_KEEPALIVE double zelvik_ticks(PageHost* host) { return static_cast<double>(host->Timer1Ticks()); }

// 1 when the key then opens the popup menu.
EMSCRIPTEN_KEEPALIVE int zelvik_key(PageHost* host, int key, int shift)
{
    return host->Key(static_cast<std::uint16_t>(key), Shift(shift)) ? 1 : 0;
}

// Buttons: 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void zelvik_mouse_down(PageHost* host, int button, int shift, int x, int y)
{
    const auto which = button == 1 ? zelvik::MouseButton::Right : button == 2 ? zelvik::MouseButton::Middle
                                                                              : zelvik::MouseButton::Left;
    host->MouseDown(which, Shift(shift), x, y);
}

EMSCRIPTEN_KEEPALIVE void zelvik_mouse_move(PageHost* host, int shift, int x, int y) { host->MouseMove(Shift(shift), x, y); }
EMSCRIPTEN_KEEPALIVE void zelvik_drag_panel(PageHost* host, int left, int top) { host->DragPanel(left, top); }

EMSCRIPTEN_KEEPALIVE void zelvik_resize_panel(PageHost* host, int left, int top, int width, int height)
{
    host->ResizePanel(left, top, width, height);
}

EMSCRIPTEN_KEEPALIVE void zelvik_viewport(PageHost* host, int width, int height, double devicePixelRatio)
{
    host->SetViewport(width, height, devicePixelRatio);
}

EMSCRIPTEN_KEEPALIVE void zelvik_blit(PageHost* host) { host->Blit(); }
EMSCRIPTEN_KEEPALIVE void zelvik_show_again(PageHost* host) { host->ShowAgain(); }
EMSCRIPTEN_KEEPALIVE void zelvik_close(PageHost* host) { host->CloseWindow(); }
EMSCRIPTEN_KEEPALIVE void zelvik_canvas_refused(PageHost* host, int width, int height) { host->CanvasRefused(width, height); }

// colour: 0x00BBGGRR, or negative for a cancelled dialog.
EMSCRIPTEN_KEEPALIVE void zelvik_color_answer(PageHost* host, double colour)
{
    if (colour < 0) host->ColorAnswer(std::nullopt);
    else host->ColorAnswer(static_cast<zelvik::Colour>(colour));
}

// which: 0 the key left of 1, 1 the key right of 0, 2 the one after it.
EMSCRIPTEN_KEEPALIVE void zelvik_key_name(PageHost* host, int which, const char* name)
{
    zelvik::OemKeyNames& names = host->Form().KeyNames;
    (which == 0 ? names.oem3 : which == 1 ? names.oemMinus : names.oemPlus) = name;
}

EMSCRIPTEN_KEEPALIVE double zelvik_menu_root(PageHost* host)
{
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(&host->Form().PopupMenu1));
}

// The level's description, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zelvik_menu_open(PageHost* host, double level)
{
    return host->Reply(zelvik::web::OpenMenuLevel(host->Form(), ItemAt(level)));
}

EMSCRIPTEN_KEEPALIVE void zelvik_menu_paint(PageHost* host, double item, int left, int top, int right, int bottom,
                                            int state, double ratio)
{
    zelvik::web::PaintMenuItem(host->Form(), ItemAt(item), {left, top, right, bottom}, static_cast<unsigned>(state),
                               ratio);
}

EMSCRIPTEN_KEEPALIVE int zelvik_menu_measure(PageHost* host, double item, int width, int height)
{
    return zelvik::web::MeasureMenuItem(host->Form(), ItemAt(item), width, height);
}

EMSCRIPTEN_KEEPALIVE void zelvik_menu_click(PageHost* host, double item) { host->RunCommand(ItemAt(item)); }

// A page whose program runs elsewhere paints the menu with a form of its own: its item of that
// component name (0 when none), given the caption the level was opened with.
EMSCRIPTEN_KEEPALIVE double zelvik_menu_named(PageHost* host, const char* name)
{
    MenuItem* item = host->Form().PopupMenu1.Find(name);
    return item != nullptr ? static_cast<double>(reinterpret_cast<std::uintptr_t>(item)) : 0.0;
}

EMSCRIPTEN_KEEPALIVE void zelvik_menu_set_caption(PageHost*, double item, const char* caption)
{
    ItemAt(item).Caption = caption;
}

// The session's journal so far, valid until the next call that hands back a text; its length in bytes
// from zelvik_reply_length.
EMSCRIPTEN_KEEPALIVE const char* zelvik_journal(PageHost* host) { return host->Reply(host->JournalSnapshot()); }
EMSCRIPTEN_KEEPALIVE double zelvik_reply_length(PageHost* host) { return static_cast<double>(host->ReplyLength()); }
EMSCRIPTEN_KEEPALIVE void zelvik_forget_reply(PageHost* host) { host->Reply(std::string()); }

// A replay of the journal in bytes[0..length): the panel's desktop, scale and threads as for a program.
EMSCRIPTEN_KEEPALIVE ReplayEntry* zelvik_replay_new(const char* bytes, double length, int viewportWidth,
                                                    int viewportHeight, double devicePixelRatio, int threads,
                                                    int canvasSide)
{
    auto* entry = new ReplayEntry;
    entry->replay = PageReplay::Open(std::string(bytes, static_cast<std::size_t>(length)),
                                     {viewportWidth, viewportHeight, devicePixelRatio, threads, canvasSide, 0},
                                     &entry->text);
    return entry;
}

// Why the journal cannot be replayed ("line N: ..."), or "" when it can.
EMSCRIPTEN_KEEPALIVE const char* zelvik_replay_error(ReplayEntry* entry)
{
    return entry->replay ? "" : entry->text.c_str();
}

// 1 while there is more to play after `time` ms of the journal's.
EMSCRIPTEN_KEEPALIVE int zelvik_replay_play(ReplayEntry* entry, double time)
{
    return entry->replay && entry->replay->Play(time > 0 ? static_cast<std::uint64_t>(time) : 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* zelvik_replay_verdict(ReplayEntry* entry)
{
    entry->text = entry->replay ? entry->replay->Verdict() : "null";
    return entry->text.c_str();
}

EMSCRIPTEN_KEEPALIVE void zelvik_replay_delete(ReplayEntry* entry) { delete entry; }

}  // extern "C"
