#pragma once

// A root of interface widgets drawn in order.
// TODO: the canvas itself with its widgets, draw order and pointer delivery.
class UICanvas
{
public:
    // TODO: deliver this frame's pointer enter, exit, press and release to the topmost
    // receiving widget under the mouse; there are no widgets yet.
    static void UpdateMouseInput();

    // TODO: draw every active canvas in ascending draw order (the renderer's UI pass);
    // there are no canvases yet.
    static void RenderCanvases();
};
