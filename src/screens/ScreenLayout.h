#pragma once
#include "Vector2.h"

class UICanvas;
class UIImage;

// Layout steps that several game screens share: a full-window picture fitted to the window
// with the button row along its bottom edge, and the row a scrolled list stands at.
class ScreenLayout
{
public:
    // Sizes the picture for the window and returns the size the button row is laid out for.
    // With the preference [UI] "Use Original UI Scaling Logic" (default true) and a window
    // lower than [UI] "Scale UIs Minimum Resolution Height" (default 1280), or as low as it
    // when fitAtMinimumHeight, the canvas stops scaling and the picture is fitted to the
    // window keeping its aspect: its fitted size. Otherwise the canvas scales, the picture
    // takes its texture's size, and the row is laid out for 640 x 480.
    static Vector2 FitPicture(UICanvas* canvas, UIImage* picture, bool fitAtMinimumHeight);

    // The space between neighbouring buttons of the row for a picture this wide: 18 at 640,
    // growing with the width, whole numbers, at most 100.
    static float ButtonSpacing(float width);
    // The height of the row above the picture's bottom edge for a picture this high, with
    // `base` at 480.
    static float ButtonRowY(float height, float base);

    // The first row of a list that a scrollbar's value (0 to 1) stands at, of rows 0 to
    // maxRow: the last whose share of the scrollbar the value has reached.
    static int ScrollRowAt(float value, int maxRow);
};
