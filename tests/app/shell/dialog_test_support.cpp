#include "dialog_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tracemill::test {
namespace {

void whenShows(QWidget* (*find)(), std::function<void(QWidget&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act = std::move(act)] {
        QPointer<QWidget> shown = find();
        if (!shown || !shown->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(*shown);
        if (shown && shown->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            shown->close();
        }
    });
    timer->start();
}

} // namespace

void WhenModalShows(std::function<void(QWidget&)> act) { whenShows(&QApplication::activeModalWidget, std::move(act)); }

void WhenPopupShows(std::function<void(QWidget&)> act) { whenShows(&QApplication::activePopupWidget, std::move(act)); }

void chooseType(QFileDialog& dialog, int index) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(index - 1);
    Q_EMIT types->activated(index - 1);
}

std::string nameField(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
}

void acceptName(QFileDialog& dialog, const std::string& path) {
    // Typed as a person types it: into the name field once it has the focus. Qt's selectFile
    // changes the field only while it has no focus, so that once the dialog is active it
    // leaves the name the dialog proposed; typing into the focused field also drops the list's
    // selection of the proposed file (made as soon as Qt knows the file, while the folder may
    // still be loading).
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kWindowWaitMs));
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, kWindowWaitMs));
    field->selectAll();
    field->setText(QString::fromStdString(path));
    Q_EMIT field->textEdited(field->text());
    ASSERT_EQ(dialog.selectedFiles(), QStringList{QString::fromStdString(path)});
    // Enter presses the dialog's default button (Save), which runs Qt's checks and the
    // program's before the dialog closes.
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace tracemill::test
