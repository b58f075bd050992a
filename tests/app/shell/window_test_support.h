// The program's windows in the test process: the toolkit, the settings and the application
// object with its main window, as the program starts them, and a services object that answers
// the questions of the windows by script and records them. Grabs of a window compare with the
// bitmaps of raster export.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/image/dib.h"
#include "app/render/toolkit_lifetime.h"
#include "app/services/language_texts.h"
#include "app/shell/app_settings.h"
#include "app/shell/child_frame.h"
#include "app/shell/drawing_app.h"
#include "app/shell/main_frame.h"
#include "app/shell/ui_services.h"
#include "dialog_test_support.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill {
class CDrawingObject;
}

namespace tracemill::test {

// Answers the file dialogs from lists (nothing when they run out) and the Yes/No questions
// with `yes`, and records every question.
class ScriptedServices : public CUiServices {
public:
    void ShowMessage(std::string_view text, QWidget*) override {
        messages.emplace_back(text);
        if (onMessage) onMessage();
    }
    std::string AskOpenFileName(const std::string&, const std::string& filter, QWidget*) override {
        ++openQuestions;
        lastFilter = filter;
        return next(openAnswers);
    }
    std::string AskOpenDrawingName(const std::string& caption, const std::string& filter, QWidget* parent) override {
        return AskOpenFileName(caption, filter, parent);
    }
    std::vector<std::string> AskOpenFileNames(const std::string&, const std::string& filter, QWidget*) override {
        ++openQuestions;
        lastFilter = filter;
        return openManyAnswer;
    }
    bool AskYesNo(std::string_view question, QWidget*) override {
        questions.emplace_back(question);
        return yes;
    }
    // Records "NAME FILTER EXTENSION" of each save dialog.
    std::string AskSaveFileName(const std::string&, const std::string& name, const std::string& filter,
                                const std::string& extension, QWidget*) override {
        saveQuestions.push_back(name + " " + filter + " " + extension);
        return next(saveAnswers);
    }
    void OpenWithDesktop(const std::string& pathOrUrl, DesktopFailure onFailure) override {
        opened.push_back(pathOrUrl);
        if (!desktopOpens && onFailure) onFailure(desktopFailure);
    }
    bool AskToReplace(std::string_view question, QWidget*) override {
        replaceQuestions.emplace_back(question);
        return replace;
    }

    std::vector<std::string> messages;
    std::deque<std::string> openAnswers;
    std::vector<std::string> openManyAnswer;
    int openQuestions = 0;
    std::string lastFilter;
    std::vector<std::string> opened;
    bool desktopOpens = true;  // whether OpenWithDesktop opens, or fails with desktopFailure
    std::string desktopFailure = "the desktop has no program that opens it";
    std::function<void()> onMessage;  // runs as a message shows (what the window shows then)
    std::vector<std::string> questions;
    bool yes = true;
    std::vector<std::string> replaceQuestions;  // of AskToReplace, answered with `replace`
    bool replace = true;
    std::vector<std::string> saveQuestions;
    std::deque<std::string> saveAnswers;

private:
    static std::string next(std::deque<std::string>& answers) {
        if (answers.empty()) return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The scripted answers, but the program's own message boxes on the screen.
class RealMessageBoxes : public ScriptedServices {
public:
    void ShowMessage(std::string_view text, QWidget* parent) override { CUiServices::ShowMessage(text, parent); }
};

// Scripted services installed for as long as it lives, for windows tested without the main
// window.
class InstalledScriptedServices : public ScriptedServices {
public:
    InstalledScriptedServices() : previous_(Install(this)) {}
    ~InstalledScriptedServices() override { Install(previous_); }
    InstalledScriptedServices(const InstalledScriptedServices&) = delete;
    InstalledScriptedServices& operator=(const InstalledScriptedServices&) = delete;

private:
    CUiServices* previous_;
};

// The program started with its main window, shown, and the scripted services installed.
class WindowTest : public SettingsTest {
public:
    // Runs the events waiting and deletes the windows closed.
    static void settle();

protected:
    void SetUp() override {
        SettingsTest::SetUp();
        previousServices_ = CUiServices::Install(&services);
        toolkit_ = std::make_unique<CToolkitLifetime>();
        settings_ = std::make_unique<CAppSettings>();
        app_ = std::make_unique<CDrawingApp>(std::vector<std::string>{}, appFolder(), AppWindow::Main);
        ASSERT_TRUE(app_->InitInstance());
        frame()->resize(900, 650);
        QApplication::processEvents();
    }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
        settings_.reset();
        toolkit_.reset();
        CUiServices::Install(previousServices_);
        GetLanguageTable().Clear();
        SettingsTest::TearDown();
    }

    // The folder of the program's own files in the build tree (the help file lies there).
    static std::string programFolder() { return std::string(TRACEMILL_PROGRAM_FOLDER) + "/"; }
    // The program folder the application starts with (a test of the program's files gives
    // one of its own).
    virtual std::string appFolder() const { return programFolder(); }

    // The program started again with these arguments, its command line run as at start-up;
    // what InitInstance returns.
    bool restartWith(std::vector<std::string> arguments) {
        app_->ExitInstance();
        app_ = std::make_unique<CDrawingApp>(std::move(arguments), appFolder(), AppWindow::Main);
        return app_->InitInstance();
    }

    CDrawingApp& app() { return *app_; }
    CMainFrame* frame() { return app_->GetMainFrame(); }
    std::vector<QMdiSubWindow*> subWindows() {
        const QList<QMdiSubWindow*> list = frame()->GetMdiArea()->subWindowList();
        return std::vector<QMdiSubWindow*>(list.begin(), list.end());
    }
    // Opens the drawing and lets the window settle; the frame that shows it, or null.
    CChildFrame* open(const std::filesystem::path& path) {
        app_->OpenDocument(path.c_str());
        settle();
        return frame()->GetActiveChild();
    }
    // Opens the sample as raster export is compared with it: model space (a paper layout's
    // image is white paper with the sheet's outlines, which the screen shows on its grey ground
    // with a shadow), no UCS icon (an export draws none), the frame at the top left of the MDI
    // area and its canvas width x height, drawn. Null when it did not open.
    CChildFrame* openForExportComparison(const std::filesystem::path& path, int width, int height);
    // The main window shown at the top left of the screen, width x height; false when it is not
    // exposed.
    bool showFrame(int width, int height);
    // Copies of the fixture drawing under these names, each opened in a window of its own, in
    // order; empty when one does not open.
    std::vector<CChildFrame*> openFixtureCopies(std::initializer_list<const char*> names);
    // Runs the command and `act` on the dialog it shows (the test fails when none of that
    // type shows).
    template <class Dialog> void runCommandWithDialog(Command command, std::function<void(Dialog&)> act) {
        bool shown = false;
        WhenModalShows([&](QWidget& widget) {
            auto* dialog = dynamic_cast<Dialog*>(&widget);
            ASSERT_NE(dialog, nullptr) << widget.metaObject()->className();
            shown = true;
            act(*dialog);
        });
        frame()->UpdateCommandStates();
        ASSERT_TRUE(frame()->RunCommand(command));
        settle();
        EXPECT_TRUE(shown);
    }
    // A copy of our small fixture drawing (tests/data/render/model_lines.dxf) under `name` in a
    // folder of the test's own.
    std::string fixtureCopy(const std::string& name) {
        const std::string path = scratch_ / name;
        std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", path);
        return path;
    }

    ScriptedServices services;

private:
    TempFolder scratch_;
    CUiServices* previousServices_ = nullptr;
    std::unique_ptr<CToolkitLifetime> toolkit_;
    std::unique_ptr<CAppSettings> settings_;
    std::unique_ptr<CDrawingApp> app_;
};

// The frame has drawn its drawing at its canvas's size, no resize pending.
bool drawnAtItsSize(const CChildFrame* child);
// Waits until it has (the test fails when it does not).
void waitUntilDrawnAtItsSize(const CChildFrame* child);
// Waits until the frame has recorded the display list of the picture it shows (it records it
// once idle after drawing a view its list did not serve); the test fails when it does not.
void waitUntilTheListIsRecorded(const CChildFrame* child);
// Sizes the frame so that its canvas is exactly width x height, and waits until it has drawn
// at that size.
void sizeCanvas(CChildFrame* child, int width, int height);
// A grab of the widget as it shows now, in 32 bits.
QImage grabWidget(QWidget* widget);
// The bitmap as a 32-bit image.
QImage dibImage(const CDib& dib);
// The number of pixels that differ between two images of the same size (all of them when the
// sizes differ); `firstDifference` names the first.
int64_t countDifferentPixels(const QImage& a, const QImage& b, std::string* firstDifference = nullptr);
// The screen against raster export of the same view. The screen draws through the
// display-list cache, whose drawers judge sizes on its fine grid (curves get the chords a
// zoomed replay needs; text and dashes too small for the device keep their shapes), while an
// export fits that detail to its own pixels: the two agree in place and colour, not in every
// pixel. `inkFartherThanAPixel` counts pixels of ink (not the export's most frequent colour,
// its background) in one picture without that colour within a pixel in the other, the first
// named in `first`; `differing` counts the pixels that differ at all, `ink` those of ink in
// either picture.
struct PictureAgreement {
    int64_t ink = 0;
    int64_t differing = 0;
    int64_t inkFartherThanAPixel = 0;
    std::string first;
};
PictureAgreement comparePictures(const QImage& screen, const QImage& exported);
// The drawing's current view (or, with `zoomExtents`, its extents) as raster export writes it
// at `size` (a BMP read back); null when it cannot be exported.
QImage exportOfTheView(CDrawingObject* drawing, QSize size, bool zoomExtents = false);
// Exports the drawing's current view at the size of `shown` as a BMP and expects `shown` to
// be that bitmap in place and colour (comparePictures: no ink farther than a pixel from its
// colour in the other, and most ink the same) with two colours at least; the export is
// kept as screenshots/NAME.png to look at beside the screen.
void expectShowsTheExport(const QImage& shown, CDrawingObject* drawing, const std::string& name);
// `shown` against a bitmap that raster export wrote of the same view, as above; the bitmap is
// kept as screenshots/NAME.png.
void expectShowsThePicture(const QImage& shown, const QImage& exported, const std::string& name);
// Paints the widget's window now and hands it to the X server, once the window is exposed.
void paintedOnTheScreen(QWidget* widget);
// What the X screen shows of the widget's area (with its window frame when asked), its
// window painted first.
QImage screenOf(QWidget* widget, bool withFrame = false);
// What the screen shows of the area (global coordinates) now, nothing painted for the grab.
QImage screenArea(const QRect& area);
// The number of distinct colours of the image (at most `enough`).
int countColours(const QImage& image, int enough = 2);
// Saves the image as screenshots/NAME.png of the build folder (a picture to look at).
void keepScreenshot(const QImage& image, const std::string& name);

// Runs `run` (something that shows a modal window and waits for it) and calls `answer` with
// each modal window of type Dialog that shows meanwhile; a window that `answer` leaves open is
// cancelled. The number of windows answered.
template <class Dialog, class Run, class Answer>
int answerModal(Run&& run, Answer&& answer) {
    int answered = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
        dialog->setProperty("answered", true);
        ++answered;
        answer(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    run();
    return answered;
}

} // namespace tracemill::test
