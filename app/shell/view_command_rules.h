// The view and format commands of a drawing window: their ids, and when each is enabled and
// ticked, from the state of the drawing window alone (so that the rules are one table).
#pragma once

namespace tracemill {

inline constexpr int kCommandClose = 32784;
inline constexpr int kCommandZoomIn = 32786;
inline constexpr int kCommandZoomOut = 32787;
inline constexpr int kCommandZoomWindow = 32788;
inline constexpr int kCommandPan = 32789;
inline constexpr int kCommandZoomPrevious = 32790;
inline constexpr int kCommandZoomExtents = 32791;
inline constexpr int kCommandViewTop = 32794;
inline constexpr int kCommandViewBottom = 32795;
inline constexpr int kCommandViewLeft = 32796;
inline constexpr int kCommandViewRight = 32797;
inline constexpr int kCommandViewFront = 32798;
inline constexpr int kCommandViewBack = 32799;
inline constexpr int kCommandViewSwIso = 32800;
inline constexpr int kCommandViewSeIso = 32801;
inline constexpr int kCommandViewNeIso = 32802;
inline constexpr int kCommandViewNwIso = 32803;
inline constexpr int kCommand3dDynamicView = 32804;
inline constexpr int kCommandUcsIconOrigin = 32807;
inline constexpr int kCommandUcsIconOn = 32808;
inline constexpr int kCommandRedraw = 32809;
inline constexpr int kCommandLayer = 32815;
inline constexpr int kCommandLinetype = 32819;
inline constexpr int kCommandPointStyle = 32813;
inline constexpr int kCommandViewpoint = 32820;
inline constexpr int kCommand256Colors = 32824;
inline constexpr int kCommandBlackWhite = 32825;
inline constexpr int kCommandGrayColors = 32826;
inline constexpr int kCommandExit3dView = 32867;
inline constexpr int kCommandUnits = 32871;
inline constexpr int kCommandRotateView = 32872;

// The preset view (0 front ... 9 north-west isometric) a preset command sets; -1 for another id.
int PresetViewOfCommand(int id);

// What the rules look at.
struct ViewCommandContext {
    bool open = false;        // a drawing is open
    bool pickWindow = false;  // the canvas is in pick-window mode
    bool orbit = false;       // the canvas is in orbit mode
    bool modelSpace = true;   // the drawing shows model space
    int tool = 0;             // the canvas tool
    int colorMode = 3;        // 1 black and white, 2 grey, 3 256 colours
    int ucsIconState = 1;     // 0 off, 1 on, 3 on at the origin
    bool canZoomPrevious = false;
};

struct ViewCommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    friend bool operator==(const ViewCommandState&, const ViewCommandState&) = default;
};

// The state of a view command; false for an id that is not one.
bool GetViewCommandState(int id, const ViewCommandContext& context, ViewCommandState* state);

// What Ucs Icon On makes of the state: off when on; else on at the origin when the user last
// chose the origin, else on.
int UcsIconStateAfterOn(int state, bool originPreferred);
// What Ucs Icon Origin makes of the state (it changes only a shown icon).
int UcsIconStateAfterOrigin(int state);

} // namespace tracemill
