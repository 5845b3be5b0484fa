// SPDX-License-Identifier: MIT
// main_window.cpp - window events to form handlers, and the host services the form asks for.
#include "qt/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "app/frame.h"
#include "qt/color_dialog.h"
#include "qt/item_menu.h"
#include "qt/menu_style.h"

#ifdef ZELVIK_HAVE_XCB_SHM
#include "qt/x11_shm_presenter.h"
#endif

namespace zelvik {

namespace {

constexpr int kInitialClientSize = 160;
constexpr int kFrameWaitMilliseconds = 500;  // how long the first show waits for the window manager's frame

// Covers the keyboard only; modifiers other than Shift, Ctrl and Alt are dropped.
ShiftState ModifierFlags(Qt::KeyboardModifiers modifiers)
{
    ShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    return shift;
}

// buttons() holds what is down at the moment, the button just pressed included: a left press with
// Shift held gives ssShift and ssLeft.
ShiftState MouseFlags(const QMouseEvent& event)
{
    ShiftState shift = ModifierFlags(event.modifiers());
    if (event.buttons() & Qt::LeftButton) shift |= ssLeft;
    if (event.buttons() & Qt::RightButton) shift |= ssRight;
    if (event.buttons() & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// Mouse coordinates in device pixels, in the signed 16-bit range window systems deliver them in.
int MouseCoordinate(qreal logical, qreal ratio)
{
    // At ratio 1.5 a position of 10.5 is 15.75 and gives pixel 15. Rounding down instead of
    // towards zero puts -0.5, just outside the client area, at -1 and not at 0.
    return static_cast<int>(std::clamp(std::floor(logical * ratio), -32768.0, 32767.0));
}

// The area of the whole virtual desktop, which can span several screens. Without a screen it is
// empty, and the centring code then ends at 0.
QRect DesktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

}  // namespace

MainWindow::MainWindow()
    : timers_([this](TimerId id) { Tick(id); }),
      session_(*this)
{
    // Promises Qt that painting covers the whole client area, so Qt does not clear it first;
    // DrawFrame keeps the promise by filling what the frame leaves free.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Without this, moves would be reported only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);  // a client area 0 pixels high would unmap the window on X11
    resize(kInitialClientSize, kInitialClientSize);
    // Recorded now so that the resize event of the first show, at the same size, does not count as
    // a change.
    handledSize_ = DeviceClientSize();
    setWindowTitle(QString::fromStdString(form_.Caption()));
    menu_ = std::make_unique<ItemMenu>(
        form_.PopupMenu1, [this](MenuItem& item) { session_.Click(item, Now()); }, this);
    menuStyle_ = std::make_unique<MenuStyle>(form_);
    menu_->SetStyleOfTree(menuStyle_.get());
    // The shortcut texts name the layout keys as the current keyboard layout has them.
    form_.KeyNames = keys_.KeyNames();
    // The menu keeps this pointer, so the assignment in the layout callback below is enough for
    // the next opening to show the new names.
    menu_->SetKeyNamesOfTree(&form_.KeyNames);
    keys_.OnLayoutChange([this] { form_.KeyNames = keys_.KeyNames(); });
    framePoll_.setInterval(2);
    connect(&framePoll_, &QTimer::timeout, this, &MainWindow::CentreWhenFramed);
    statsTimer_.setInterval(1000);
    // Qt's default coarse timers may be off by 5 percent.
    statsTimer_.setTimerType(Qt::PreciseTimer);
    connect(&statsTimer_, &QTimer::timeout, this, &MainWindow::PrintStats);
    session_.SetJournalFailureHandler([this](const std::string& message) { ReportJournalProblem(message); });
}

// Milliseconds since Start on an elapsed timer, and 0 before it; the session gets its times from
// here.
std::uint64_t MainWindow::Now() const
{
    return sessionClock_.isValid() ? static_cast<std::uint64_t>(sessionClock_.elapsed()) : 0;
}

void MainWindow::ReportJournalProblem(const std::string& message)
{
    std::fprintf(stderr, "zelvik: %s\n", message.c_str());
    std::fflush(stderr);
    // Later, from the event loop: this may be called in the middle of a handler.
    const QString text = QString::fromStdString(message);
    // The text is captured by value because message may be gone when this runs. With the window as
    // context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // On the heap because show() returns at once; the box deletes itself when closed, and
            // being non-modal it lets the picture run on.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Zelvik"), text, QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        },
        Qt::QueuedConnection);
}

void MainWindow::Tick(TimerId id)
{
    // A tick that still arrives after closing must not reach the session.
    if (closed_) return;
    QElapsedTimer work;
    if (statsOn_) work.start();
    session_.Tick(id, Now());
    // Nanoseconds become milliseconds: 2100000 ns is counted as 2.1 ms.
    if (statsOn_)
        stats_.AddTick(id == TimerId::Timer1 ? TickKind::FrameStep : TickKind::OtherTimer,
                       static_cast<double>(work.nsecsElapsed()) * 1e-6);
}

void MainWindow::EnableStats()
{
    // A second call would restart the clock and the CPU baseline in the middle of an interval.
    if (statsOn_) return;
    statsOn_ = true;
    statsClock_.start();
    statsCpu_ = ProcessCpuSeconds();
    statsTimer_.start();
}

void MainWindow::PrintStats()
{
    const double cpu = ProcessCpuSeconds();
    // The real length of the interval is measured, since the timer can fire late; CPU time is the
    // difference from the previous reading over that same interval.
    const double elapsed = static_cast<double>(statsClock_.nsecsElapsed()) * 1e-9;
    statsClock_.restart();
    const std::string line = stats_.TakeLine(elapsed, cpu - statsCpu_);
    statsCpu_ = cpu;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

MainWindow::~MainWindow() = default;

void MainWindow::StartNativePresenter()
{
#ifdef ZELVIK_HAVE_XCB_SHM
    // Does nothing when a presenter exists or Qt runs on a platform other than xcb; painting then
    // stays with Qt's backing store.
    if (native_ != nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return;
    // winId() makes Qt create the native window now, before the window is shown.
    native_ = X11ShmPresenter::Create(x11->connection(), static_cast<std::uint32_t>(winId()));
    // Set only once the presenter exists. Together with the null paintEngine() this tells Qt that
    // the widget draws by itself.
    if (native_ != nullptr) setAttribute(Qt::WA_PaintOnScreen);
#endif
}

void MainWindow::StopNativePresenter()
{
    // Reset first, so that paintEngine() returns Qt's engine again by the time the attribute is
    // cleared.
    native_.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
}

QPaintEngine* MainWindow::paintEngine() const
{
    // Qt asks for a null engine from a widget that paints on screen without QPainter.
    return native_ != nullptr ? nullptr : QWidget::paintEngine();
}

void MainWindow::Start(std::uint32_t millisecondsSinceMidnightUtc)
{
    // Started before the session, which would otherwise be given time 0 from an invalid clock by
    // rule and not by measurement.
    sessionClock_.start();
    session_.Start(millisecondsSinceMidnightUtc, Now());
    // The session can close the window during its own start; it must then not be shown.
    if (closed_) return;
    StartNativePresenter();
    // A first guess without the frame; corrected as soon as the window manager has framed it.
    const QRect desktop = DesktopRect();
    // On a desktop 1920 wide, a window of 160 goes to x = 880. One larger than the desktop is put
    // at 0, so its top-left corner stays in reach.
    move(std::max(0, (desktop.width() - width()) / 2), std::max(0, (desktop.height() - height()) / 2));
    show();
    shownFor_.start();
    framePoll_.start();
}

void MainWindow::CentreWhenFramed()
{
    // Until the window manager adds its frame, both rectangles are equal. A window that gets no
    // frame would keep them equal, so the wait ends after kFrameWaitMilliseconds; until then the
    // poll keeps running.
    if (frameGeometry() == geometry() && shownFor_.elapsed() < kFrameWaitMilliseconds) return;
    framePoll_.stop();
    if (closed_) return;
    const QRect desktop = DesktopRect();
    const QRect outer = frameGeometry();
    // Now with the frame: 170 by 190 on 1920 by 1080 goes to (875, 445).
    move(std::max(0, (desktop.width() - outer.width()) / 2), std::max(0, (desktop.height() - outer.height()) / 2));
    // The form's timers begin only here, once the window has its place.
    timers_.Start({&form_.Timer1, &form_.Timer2, &form_.Timer3, &form_.Timer4});
}

void MainWindow::Destroy()
{
    // Makes a second call harmless.
    if (destroyed_) return;
    closed_ = true;
    timers_.StopAll();
    session_.Destroy(Now());
    // Set after the session has ended; from here on, paint, resize and state events no longer
    // reach it.
    destroyed_ = true;
}

QSize MainWindow::DeviceClientSize() const
{
    // Rounded as Qt sizes the backing store, so the frame covers the client area exactly.
    const qreal ratio = devicePixelRatio();
    // At ratio 1.5 a width of 161 is 241.5 and becomes 242 device pixels.
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

WindowBounds MainWindow::Bounds() const
{
    // Includes the window frame and is in Qt's logical pixels, unlike DeviceClientSize.
    const QRect outer = frameGeometry();
    return {outer.x(), outer.y(), outer.width(), outer.height()};
}

void MainWindow::SetLeft(int left)
{
    // move() places the outer frame, so the coordinate that stays must come from frameGeometry()
    // too; taking it from geometry() would shift the window by its title bar at each call.
    move(left, frameGeometry().y());
}

void MainWindow::SetTop(int top)
{
    move(frameGeometry().x(), top);
}

void MainWindow::SetWidth(int width)
{
    // The width asked for includes the frame, while resize() takes the client's. With a frame of
    // 170 around a client of 160, a request for 300 gives a client of 290.
    const int frameWidth = frameGeometry().width() - QWidget::width();
    resize(std::max(width - frameWidth, 0), QWidget::height());
    // A hidden window gets no resize event until it is shown, so the change is handled here; if an
    // event has already come, the size comparison makes this a no-op.
    SizeMaybeChanged();
}

void MainWindow::SetHeight(int height)
{
    const int frameHeight = frameGeometry().height() - QWidget::height();
    resize(QWidget::width(), std::max(height - frameHeight, 0));
    SizeMaybeChanged();
}

ScreenSize MainWindow::PrimaryScreen() const
{
    // The primary screen alone, where DesktopRect covers the whole virtual desktop.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

void MainWindow::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void MainWindow::PresentFrame(const Frame& frame)
{
#ifdef ZELVIK_HAVE_XCB_SHM
    if (native_ != nullptr) {
        // A frame for a hidden or closed window is dropped.
        if (closed_ || !isVisible()) return;
        const QSize device = DeviceClientSize();
        if (native_->Present(frame, device.width(), device.height(), form_.Workers)) return;
        // No shared memory for this size: Qt's backing store takes over for good.
        StopNativePresenter();
    }
#endif
    // A painter is set only during paintEvent, so this call comes from inside it. Drawing goes
    // straight to that painter, since a nested repaint() would recurse.
    if (painter_ != nullptr) {
        DrawFrame(frame);
        return;
    }
    if (closed_ || !isVisible()) return;
    // Hands the frame to paintEvent for the length of this call only. It has to be repaint(),
    // which paints before returning; update() would paint later, when the pointer is already
    // cleared.
    presenting_ = &frame;
    repaint();
    presenting_ = nullptr;
}

FrameRowSink* MainWindow::RowSinkFor(const Frame& frame)
{
#ifdef ZELVIK_HAVE_XCB_SHM
    // Rows can be taken early only by the native presenter; on Qt's path the caller gets null.
    if (native_ != nullptr && !closed_ && isVisible()) return native_->BeginRows(frame);
#endif
    (void)frame;
    return nullptr;
}

void MainWindow::Close()
{
    // Also returns when closeEvent has already run, so the closing steps are not repeated.
    if (closed_) return;
    // Set before close(), so that events arriving during the closing are already ignored.
    closed_ = true;
    timers_.StopAll();
    close();
    QCoreApplication::quit();  // also ends a menu or box that is still open
}

void MainWindow::ShowMessageBox(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    // Blocks the caller in a nested event loop, in which timers and paint events still come in.
    box.exec();
}

void MainWindow::ShowErrorBox(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Zelvik"), QString::fromStdString(message),
                    QMessageBox::Ok, this);
    box.exec();
}

std::optional<Colour> MainWindow::ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours)
{
    return RunColorDialog(this, initial, customColours);
}

void MainWindow::TimerChanged(TimerId id)
{
    timers_.Changed(form_.TimerById(id));
}

bool MainWindow::event(QEvent* event)
{
    // Every key press, Tab and Alt included, goes to the form: menu shortcuts first, then FormKeyDown.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::uint16_t code = keys_.VirtualKey(*key);
        // Code 0 stands for a key without a virtual key code, which the form does not see.
        if (code != 0 && !closed_) {
            const ShiftState shift = KeyShiftState(key->modifiers(), code);
            const bool consumed = session_.Key(code, shift, Now());
            // The keyboard's own way to the popup menu: at the client's top-left corner, once the key
            // has reached the caption.
            if (!consumed && !closed_ && TForm1::OpensPopupMenu(code, shift)) menu_->exec(mapToGlobal(QPoint(0, 0)));
        }
        key->accept();
        // Returning here keeps the key from QWidget::event, which would use Tab to move the focus.
        return true;
    }
    if (event->type() == QEvent::KeyboardLayoutChange) keys_.ReloadKeymap();
    // On a screen of another scale the same logical size is another device size.
    if (event->type() == QEvent::ScreenChangeInternal) SizeMaybeChanged();
    return QWidget::event(event);
}

void MainWindow::paintEvent(QPaintEvent*)
{
#ifdef ZELVIK_HAVE_XCB_SHM
    if (native_ != nullptr) {
        native_->Invalidate();  // an expose: the window's pixels are gone
        // The session is asked for the picture again, after the invalidation above.
        if (!destroyed_) session_.Paint(Now());
        return;
    }
#endif
    QPainter painter(this);
    // One frame pixel is one device pixel, whatever the scale factor: the painter works in device
    // pixels, so the frame is drawn unscaled and nothing can blur it.
    const qreal ratio = devicePixelRatio();
    // At ratio 2 the painter is scaled by 0.5, which cancels Qt's own scaling and leaves whole
    // device pixels, as the presenter's direct path needs.
    if (ratio != 1.0) painter.scale(1.0 / ratio, 1.0 / ratio);
    painter_ = &painter;
    // A repaint forced by PresentFrame draws the frame it was given; otherwise Qt wants the window
    // refreshed, and the session is asked to paint while painter_ is set.
    if (presenting_ != nullptr) DrawFrame(*presenting_);
    else if (!destroyed_) session_.Paint(Now());
    // The painter is a local object, so the pointer must not outlast it.
    painter_ = nullptr;
}

void MainWindow::DrawFrame(const Frame& frame)
{
    // Needs painter_ set, in device pixels.
    presenter_.Paint(*painter_, frame, form_.Workers);
    // Client pixels the frame does not cover keep the black background.
    const QSize device = DeviceClientSize();
    const int deviceWidth = device.width();
    const int deviceHeight = device.height();
    const int frameWidth = std::max(frame.Width(), 0);
    const int frameHeight = std::max(frame.Height(), 0);
    // The right strip has the full height and the bottom one stops at the frame's width, so they
    // do not overlap. A frame of 160 by 160 in a client of 200 by 200 leaves 40 by 200 on the
    // right and 160 by 40 below.
    if (frameWidth < deviceWidth) painter_->fillRect(frameWidth, 0, deviceWidth - frameWidth, deviceHeight, Qt::black);
    if (frameHeight < deviceHeight)
        painter_->fillRect(0, frameHeight, std::min(frameWidth, deviceWidth), deviceHeight - frameHeight, Qt::black);
}

void MainWindow::resizeEvent(QResizeEvent*)
{
    SizeMaybeChanged();
}

void MainWindow::SizeMaybeChanged()
{
    // Several events can report one change; comparing device sizes lets the session hear of it
    // once.
    if (DeviceClientSize() == handledSize_) return;
    // Stored before the session is called, so that a nested call at the same size returns at once.
    handledSize_ = DeviceClientSize();
    if (!destroyed_) session_.Resize(Now());
}

void MainWindow::changeEvent(QEvent* event)
{
    // Minimising and restoring keep the size but still restart the picture.
    if (event->type() == QEvent::WindowStateChange && !destroyed_) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        // The exclusive or leaves the state bits that changed, so this runs on minimising and
        // restoring but not on maximising, which reports through its new size.
        if ((before ^ windowState()) & Qt::WindowMinimized) session_.Resize(Now());
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Runs however the window is closed. The session itself is ended later, by Destroy.
    closed_ = true;
    timers_.StopAll();
    event->accept();
}

void MainWindow::MouseDown(QMouseEvent* event, ShiftState extra)
{
    MouseButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = MouseButton::Left; break;
    case Qt::RightButton: button = MouseButton::Right; break;
    case Qt::MiddleButton: button = MouseButton::Middle; break;
    // Other buttons, such as back and forward, are ignored.
    default: return;
    }
    if (closed_) return;
    const ShiftState shift = MouseFlags(*event) | extra;
    const qreal ratio = devicePixelRatio();
    const int x = MouseCoordinate(event->position().x(), ratio);
    const int y = MouseCoordinate(event->position().y(), ratio);
    session_.MouseDown(button, shift, x, y, Now());
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    MouseDown(event, 0);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so it is passed on as a press with
    // ssDouble added.
    MouseDown(event, ssDouble);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (closed_) return;
    const ShiftState shift = MouseFlags(*event);
    const qreal ratio = devicePixelRatio();
    const int x = MouseCoordinate(event->position().x(), ratio);
    const int y = MouseCoordinate(event->position().y(), ratio);
    session_.MouseMove(shift, x, y, Now());
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The keyboard's way to the menu is handled in event(); accepting that reason here as well
    // could open the menu twice.
    if (event->reason() != QContextMenuEvent::Mouse || closed_) return;
    menu_->exec(event->globalPos());
}

}  // namespace zelvik
