// SPDX-License-Identifier: MIT
// main.cpp - the desktop program: one window hosting the form until it is closed.
#include <QApplication>
#include <QDateTime>
#include <QIcon>

#include <cstdlib>

#include "qt/desktop_session.h"
#include "qt/leak_suppressions.h"
#include "qt/main_window.h"
#include "app/worker_pool.h"
#include "qt/settings_off_disk.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return zelvik::kSystemLeakSuppressions;
}
#endif

namespace {

std::uint32_t MillisecondsSinceMidnightUtc()
{
    const QTime now = QDateTime::currentDateTimeUtc().time();
    return static_cast<std::uint32_t>(now.msecsSinceStartOfDay());
}

}  // namespace

int main(int argc, char** argv)
{
    zelvik::KeepSettingsOffDisk();
    zelvik::ChoosePlatform(argc, argv);
    QApplication app(argc, argv);
    zelvik::NameApplication();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/zelvik-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/zelvik-16.png"), QSize(16, 16));
    QApplication::setWindowIcon(icon);

    zelvik::MainWindow window;
    window.setWindowIcon(icon);
    if (QCoreApplication::arguments().contains(QStringLiteral("--stats"))) window.EnableStats();
    window.Form().Workers.SetThreadCount(zelvik::PoolThreadCount(std::getenv("ZELVIK_THREADS"), zelvik::AvailableThreads()));
    window.Start(MillisecondsSinceMidnightUtc());
    if (window.isVisible()) QApplication::exec();
    window.Destroy();
    return 0;
}
