// SPDX-License-Identifier: MIT
// main_window.h - the desktop window: a plain top-level widget that hosts the form.
//
// It owns the form and offers it the window system (host.h); every call it makes into a handler
// goes through the form's guard. Key presses all go to the form, which routes menu shortcuts.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "app/form.h"
#include "app/form_session.h"
#include "app/host.h"
#include "qt/frame_presenter.h"
#include "qt/tick_stats.h"
#include "qt/virtual_key.h"
#include "qt/window_timers.h"

class QPainter;

namespace zelvik {

class ItemMenu;
class MenuStyle;
class X11ShmPresenter;

class MainWindow final : public QWidget, public Host {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    TForm1& Form() { return form_; }
    // Every call into the form goes through it; a journal is opened there before Start.
    FormSession& Session() { return session_; }

    // FormCreate with the clock reading, then the show: centred on the desktop once the window
    // manager has framed the window, and the timers start.
    void Start(std::uint32_t millisecondsSinceMidnightUtc);
    void Destroy();  // FormDestroy, once, after the event loop

    // A journal that cannot be written: one line on standard error, and a box that does not wait.
    void ReportJournalProblem(const std::string& message);

    // Once a second, one line on standard error: frame steps in that second, the median and 99th
    // percentile of the step's time (the present included) and the process's CPU share of one core.
    void EnableStats();

    // True while frames go to the window through the app's own shared-memory images (X11 with
    // MIT-SHM) rather than through Qt's backing store.
    bool PresentsNatively() const { return native_ != nullptr; }

    // The client area in device pixels: the frame is drawn one frame pixel to one device pixel.
    // Outer bounds and the screen stay in the window system's own (logical) units.
    QSize DeviceClientSize() const;

    // Host
    int ClientWidth() const override { return DeviceClientSize().width(); }
    int ClientHeight() const override { return DeviceClientSize().height(); }
    WindowBounds Bounds() const override;
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    ScreenSize PrimaryScreen() const override;
    void SetCaption(const std::string& caption) override;
    void PresentFrame(const Frame& frame) override;
    FrameRowSink* RowSinkFor(const Frame& frame) override;
    void Close() override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override;

    // Null while the window paints natively: Qt then hands paint events over without a painter.
    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SizeMaybeChanged();  // FormResize when the client size differs from the one last handled
    void CentreWhenFramed();
    void DrawFrame(const Frame& frame);
    void StartNativePresenter();
    void StopNativePresenter();
    void MouseDown(QMouseEvent* event, ShiftState extra);
    void Tick(TimerId id);
    void PrintStats();
    std::uint64_t Now() const;  // ms since Start, the session's clock

    KeyTranslator keys_;
    WindowTimers timers_;
    FramePresenter presenter_;
    std::unique_ptr<X11ShmPresenter> native_;
    std::unique_ptr<MenuStyle> menuStyle_;  // outlives the menu it styles
    std::unique_ptr<ItemMenu> menu_;
    QPainter* painter_ = nullptr;        // set while paintEvent runs
    const Frame* presenting_ = nullptr;  // the frame PresentFrame asked to show, while it repaints
    QSize handledSize_;  // the device client size FormResize last ran for
    QTimer framePoll_;
    QTimer statsTimer_;
    bool statsOn_ = false;
    TickStats stats_;
    QElapsedTimer statsClock_;
    double statsCpu_ = 0.0;  // the process's CPU seconds at the last line
    QElapsedTimer shownFor_;
    QElapsedTimer sessionClock_;
    bool closed_ = false;
    bool destroyed_ = false;
    FormSession session_;  // last: built on everything above and destroyed before it
    TForm1& form_ = session_.Form();
};

}  // namespace zelvik
