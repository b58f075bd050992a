// The progress of an interactive export: while the export progress flag is set (by the export
// commands of the main window, for the length of one call) vector and raster export show the
// main frame's progress dialog with its Stop button and let the user stop the regeneration.
// Batch conversion and the command line leave the flag off: no dialog, no Stop. Also the scope
// of an export's pass over a drawing object.
#pragma once

#include <cstdint>
#include <string>

namespace tracemill {

class CProgressDialog;
class CDrawingObject;

void SetExportProgress(bool on);
bool GetExportProgress();

// The main frame's progress dialog for one export, or nothing while the flag is off (or
// there is no dialog): every call then does nothing and Stopped() is false.
class ExportProgress {
public:
    ExportProgress();
    bool Shown() const { return dialog_ != nullptr; }
    // Enables Stop, sets the range 0 to 100 and shows the dialog.
    void Begin();
    void Message(const std::string& text);
    void SetPos(int position);
    void ShowBar(bool show);
    void EnableStop(bool enable);
    // Runs one step of the export with the abort hook of the walk on, so that the user may stop
    // it, and off afterwards (also when the step throws).
    template <class Step> decltype(auto) Stoppable(Step&& step) {
        StopSwitch on(*this);
        return step();
    }
    bool Stopped() const;
    void End();

private:
    class StopSwitch {
    public:
        explicit StopSwitch(ExportProgress& progress);
        ~StopSwitch();
        StopSwitch(const StopSwitch&) = delete;
        StopSwitch& operator=(const StopSwitch&) = delete;

    private:
        ExportProgress& progress_;
    };
    CProgressDialog* dialog_ = nullptr;
};

// An export's pass over a drawing object, for the scope's lifetime: the display-list cache off
// (nothing replays an export's pass: it would only record), and at the end the cache on again,
// a new display context and the view saved on the object put back, with the colour mode the
// export drew in when the export keeps it.
class ExportPassScope {
public:
    enum class ColourMode : uint8_t { Restore, Keep };
    ExportPassScope(CDrawingObject& drawing, ColourMode colourMode);
    ~ExportPassScope();
    ExportPassScope(const ExportPassScope&) = delete;
    ExportPassScope& operator=(const ExportPassScope&) = delete;

private:
    CDrawingObject& drawing_;
    ColourMode colourMode_;
};

} // namespace tracemill
