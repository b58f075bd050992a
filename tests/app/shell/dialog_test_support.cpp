#include "dialog_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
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
    dialog.selectFile(QString::fromStdString(path));
    ASSERT_EQ(dialog.selectedFiles().value(0).toStdString(), path);
    QMetaObject::invokeMethod(&dialog, "done", Qt::DirectConnection, Q_ARG(int, QDialog::Accepted));
}

} // namespace tracemill::test
