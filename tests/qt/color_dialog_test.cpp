// SPDX-License-Identifier: MIT
// color_dialog_test.cpp - the colour chooser answers as asked and leaves no settings file behind.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>

#include "qt/color_dialog.h"
#include "qt/settings_off_disk.h"
#include "test_app.h"

namespace zelvik {
namespace {

std::array<Colour, 15> Greys()
{
    std::array<Colour, 15> greys{};
    // Runs from 0x111111 to 0x111111 * 15 = 0xFFFFFF, so each entry is a different grey and no
    // byte carries into the next.
    for (std::size_t i = 0; i < greys.size(); ++i) greys[i] = 0x111111u * static_cast<Colour>(i + 1);
    return greys;
}

// Closes the modal dialog as soon as it is open: rejected, or accepted with `pick` if valid.
void AnswerDialog(bool accept, QColor pick = QColor())
{
    // RunColorDialog blocks until the dialog is answered, so the answer has to be queued before
    // that call and runs from the dialog's event loop. If the dialog is not active yet, the lambda
    // queues itself again.
    QTimer::singleShot(0, [accept, pick] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return AnswerDialog(accept, pick);
        if (!accept) return dialog->reject();
        if (pick.isValid()) dialog->setCurrentColor(pick);
        dialog->accept();
    });
}

TEST(ColorDialog, AnswersAndWritesNoSettingsFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Both variables point into the temporary directory before the application is set up, so a
    // settings file written under either would be found by the scan below.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    KeepSettingsOffDisk();
    TestApp();

    AnswerDialog(true, QColor(0x12, 0x34, 0x56));
    // Colour keeps red in its low byte, so 0x12, 0x34, 0x56 comes back as 0x563412.
    EXPECT_EQ(RunColorDialog(nullptr, 0x000000, Greys()), std::optional<Colour>(0x563412u));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(QColorDialog::customColor(14), QColor(0xFF, 0xFF, 0xFF));

    AnswerDialog(false);
    EXPECT_EQ(RunColorDialog(nullptr, 0x0000FF, Greys()), std::nullopt);
    // With no pick the current colour is untouched, so the opening colour must come back.
    AnswerDialog(true);  // confirmed as opened
    EXPECT_EQ(RunColorDialog(nullptr, 0x0000FF, Greys()), std::optional<Colour>(0x0000FFu));

    QApplication::processEvents();
    QStringList written;
    // Hidden is needed to see into names such as .config; empty directories do not count as
    // written.
    for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        written << it.next();
    EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

}  // namespace
}  // namespace zelvik
