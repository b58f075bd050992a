#include "dialog_test_support.h"

#include <QApplication>
#include <QDialog>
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

} // namespace tracemill::test
