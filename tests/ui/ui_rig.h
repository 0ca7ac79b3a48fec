#pragma once
// A station on fakes in a temporary folder with its main window up
// offscreen, activated as a desktop would.
#include <QAction>
#include <QToolButton>

#include <functional>
#include <memory>

#include "app/station.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"

namespace tavolk::test {

// The actions below `in` (menu items included) whose text is exactly `text`.
inline QList<QAction*> actionsNamed(QWidget* in, const QString& text) {
    QList<QAction*> out;
    for (QAction* a : in->findChildren<QAction*>())
        if (a->text() == text) out << a;
    return out;
}

// The first of them, or null.
inline QAction* actionNamed(QWidget* in, const QString& text) {
    const QList<QAction*> all = actionsNamed(in, text);
    return all.isEmpty() ? nullptr : all.front();
}

struct UiRig {
    TempDir dir;
    FakeOperator op;
    FakeSoundInput soundIn;
    FakeSoundOutput soundOut;
    FakeSerial serial;
    FakeLauncher launcher;
    FakeClipboard clipboard;
    FakeRig rig;
    FakeScanner fakeScanner;  // installed, without devices, unless a test sets it
    FakeCamera camera;        // no camera unless a test lists one
    Station station;
    std::unique_ptr<MainWindow> window;
    // `before` sets the fakes and the station folder up before the start.
    // `scanner`: a real one in place of the fake.
    explicit UiRig(const std::function<void(UiRig&)>& before = {}, Scanner* scanner = nullptr)
        : station{Platform{op, soundIn, soundOut, serial, launcher, clipboard, nullptr, nullptr, nullptr, &rig,
                           scanner ? scanner : &fakeScanner, &camera},
                  dir.path()} {
        if (before) before(*this);
        station.FormCreate();
        window = std::make_unique<MainWindow>(station);
        window->show();
        station.FormActivate();
        window->sync();
    }
    QToolButton* button(const QString& text) {
        for (auto* b : window->findChildren<QToolButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
};

}  // namespace tavolk::test
