#ifndef QUARVEX_TESTS_COMMAND_WINDOW_H
#define QUARVEX_TESTS_COMMAND_WINDOW_H

// A main window whose boxes and file dialogs are recorded, with its menu
// commands triggered by their texts.

#include "app/mainwindow.h"
#include "io/finfo.h"
#include "model/freqdata.h"
#include "tests/support/message_recorder.h"
#include "view/glwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

struct CommandWindow {
    MessageRecorder boxes;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    MainWindow* operator->() { return window.get(); }

    // Reads the first structure of the file of the given type code.
    void read(const std::string& path, int code)
    {
        window->finfo->set_read_file("", QString::fromStdString(path), code);
        window->finfo->readfile(1);
    }
    QAction* action(const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->text() == text)
                return a;
        }
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
    void trigger(const QString& text)
    {
        if (QAction* a = action(text))
            a->trigger();
    }
    // Vibration data of one IR-active mode at 1595 cm-1.
    void one_ir_mode()
    {
        FreqData* f = window->freqdata;
        f->set_nvib(1);
        f->allocate_frequency(1);
        f->allocate_normal_modes(1);
        f->allocate_intensity(1);
        f->set_frequency(0, 1595.0);
        f->set_intensity(0, 1.0);
    }
    std::string last_text() const { return boxes.messages.empty() ? "" : boxes.messages.back().text; }
    // Shows the window until its view can draw, five seconds at most.
    void show_until_drawable()
    {
        window->show();
        QElapsedTimer waited;
        waited.start();
        const auto exposed = [this] {
            return window->glwidget->windowHandle() && window->glwidget->windowHandle()->isExposed();
        };
        while (!exposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

#endif
