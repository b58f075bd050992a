#include "app/shell/app_settings.h"

#include <QLocale>

#include "app/render/screen_colors.h"
#include "app/shell/cad_search_path.h"
#include "app/shell/number_text.h"
#include "app/services/registry_key.h"

namespace tracemill {

namespace {

CAppSettings* liveSettings = nullptr;

} // namespace

char DetectDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point[0].unicode() > 0 && point[0].unicode() < 0x80) return char(point[0].unicode());
    return '.';
}

namespace {

// The background colour the settings hold: 0 when none is stored, and for an index beyond the
// colour table, which would address palette entries that do not exist.
uint16_t storedBackgroundColor() {
    CRegistryKey key;
    uint32_t background = 0;
    if (key.Open("Option") == kRegSuccess && key.QueryDword(background, "BackgroundColor") == kRegSuccess &&
        background < kColorIndexCount)
        return uint16_t(background);
    return 0;
}

} // namespace

CAppSettings::CAppSettings() {
    liveSettings = this;
    decimalSeparator_ = DetectDecimalSeparator();
    SetDecimalSeparator(decimalSeparator_);
    SetBackgroundColor(storedBackgroundColor());
    FindCadSearchPath();
    PenSetEntries entries;
    currentPenSet_ = StoredCurrentPenSet(entries);
    SetPenTableFromPenSet(entries);
}

CAppSettings::~CAppSettings() {
    Save();
    if (liveSettings == this) liveSettings = nullptr;
}

CAppSettings* CAppSettings::Get() { return liveSettings; }

void CAppSettings::SetBackgroundColor(uint16_t colorIndex) {
    SetBackgroundColorIndex(colorIndex);
    SetApplicationBackgroundColor(colorIndex);
    backgroundColor_ = colorIndex;
}

void CAppSettings::Save() {
    // Only what differs from what the settings give at the next start is written: a run that
    // changed nothing leaves the settings file as it was, and makes none where there is none
    // (every run wrote the background and the 256 pens of the current set, defaults included).
    if (backgroundColor_ != storedBackgroundColor()) {
        CRegistryKey key;
        if (key.Create("Option") == kRegSuccess) key.SetDword(backgroundColor_, "BackgroundColor");
    }
    PenSetEntries stored;
    if (StoredCurrentPenSet(stored) != currentPenSet_ || stored != GetPenTableAsPenSet())
        SavePenSet(currentPenSet_);
}

} // namespace tracemill
