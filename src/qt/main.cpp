// SPDX-License-Identifier: MIT
// main.cpp - the desktop program: one window hosting the form until it is closed.
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/journal_output.h"
#include "app/worker_pool.h"
#include "qt/command_line.h"
#include "qt/desktop_session.h"
#include "qt/leak_suppressions.h"
#include "qt/main_window.h"
#include "qt/settings_off_disk.h"
#include "zelvik_version.h"

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's runtime looks this function up by its C name, so it must stay outside the
// namespaces and keep this signature.
extern "C" const char* __lsan_default_suppressions()
{
    return zelvik::kSystemLeakSuppressions;
}
#endif

namespace {

// Gives 0 to 86399999, the same range that --seed accepts, so a clock reading can be given back as
// a seed.
std::uint32_t MillisecondsSinceMidnightUtc()
{
    const QTime now = QDateTime::currentDateTimeUtc().time();
    return static_cast<std::uint32_t>(now.msecsSinceStartOfDay());
}

// While a journal is written, SIGINT, SIGTERM and SIGHUP close the window as its close button
// does, so that the journal ends with its last check; the handler only wakes the event loop.
int signalPipe[2] = {-1, -1};

// Runs inside a signal handler, where only async-signal-safe calls such as write() are allowed;
// the window must not be touched from here.
void WakeOnSignal(int)
{
    const char byte = 1;
    // With a full pipe the write fails, which does no harm: the bytes already waiting will wake
    // the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool CatchStopSignals()
{
    // The pipe must exist before the handlers that write to it. Non-blocking ends keep the handler
    // from stalling and let the reader stop once the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = WakeOnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything of Qt: --help, --version and bad usage need no display.
    zelvik::AppOptions options;
    try {
        options = zelvik::ParseAppCommandLine(std::vector<std::string>(argv, argv + argc));
    } catch (const zelvik::CommandLineError& error) {
        std::cerr << "zelvik: " << error.what() << "\n";
        return 2;
    }
    if (options.help || options.version) {
        // With both options given, help wins.
        std::cout << (options.help ? zelvik::AppUsage() : std::string("zelvik ") + zelvik::kVersion + "\n") << std::flush;
        // The stream is tested after the flush, so output that could not be written ends in status
        // 1.
        return std::cout ? 0 : 1;
    }

    // QApplication keeps argc and argv for its whole life.
    std::vector<char*> qtArgv;
    // The pointers lead into the strings of options, which must stay unchanged while app lives;
    // being declared earlier, options and qtArgv are destroyed after it.
    for (std::string& argument : options.qtArguments) qtArgv.push_back(argument.data());
    // argv ends with a null pointer by convention, which the count below leaves out.
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(options.qtArguments.size());

    zelvik::KeepSettingsOffDisk();
    zelvik::ChoosePlatform(qtArgc, qtArgv.data());
    QApplication app(qtArgc, qtArgv.data());
    zelvik::NameApplication();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/zelvik-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/zelvik-16.png"), QSize(16, 16));
    QApplication::setWindowIcon(icon);

    // Declared after app and so destroyed before it, as Qt requires of widgets.
    zelvik::MainWindow window;
    window.setWindowIcon(icon);
    if (options.stats) window.EnableStats();
    std::unique_ptr<QSocketNotifier> stopNotifier;
    // The journal is opened before Start so that it is there from the session's beginning. A file
    // that cannot be opened is reported, and the program runs on without a journal.
    if (options.journal) {
        std::string error;
        if (std::unique_ptr<zelvik::JournalOutput> file = zelvik::OpenJournalFile(*options.journal, &error)) {
            window.Session().OpenJournal(std::move(file), zelvik::kVersion, "qt");
            // Without a journal, or when the pipe cannot be made, the signals keep the handling
            // they had.
            if (CatchStopSignals()) {
                stopNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
                QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &window, [&window] {
                    char bytes[16];
                    // Empties the pipe, since leftover bytes would fire the notifier again;
                    // several signals in a row thus end in one Close.
                    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
                    }
                    window.Close();
                });
            }
        } else {
            window.ReportJournalProblem(zelvik::JournalOpenFailedMessage(*options.journal, error));
        }
    }
    window.Form().Workers.SetThreadCount(zelvik::DefaultPoolThreads("zelvik"));
    window.Start(options.seed.value_or(MillisecondsSinceMidnightUtc()));
    // Start can return with the window already closed and not shown. A quit() issued before exec()
    // has no effect, so entering the loop then would wait for an end that has already passed.
    if (window.isVisible()) QApplication::exec();
    // Ends the session while the application and the window still exist.
    window.Destroy();
    return 0;
}
