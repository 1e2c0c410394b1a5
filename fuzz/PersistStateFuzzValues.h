/*
 * One OnPersist per struct serves both directions: the mode of the PersistState decides whether
 * fields are filled or written, so the order of the Xfer calls is the byte layout. Reordering them
 * changes what existing inputs mean.
 */
#pragma once
// Every kind of value a binary save exchanges, in a fixed order, as the managers' OnPersist
// functions do: shared by the save fuzz target and the seed writer.
#include <cstdint>
#include <string>
#include <vector>

#include "Circle.h"
#include "LineSegment.h"
#include "Matrix4.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "Rect.h"
#include "Timeblock.h"
#include "UIGrid.h"
#include "UIHexagram.h"
#include "UIRectangle.h"

struct PersistFuzzItem
{
    int32_t id = 0;
    std::string name;
    PersistState::StringSet tags;
    void OnPersist(PersistState& ps)
    {
        ps.Xfer("id", id);
        ps.Xfer("name", name);
        ps.Xfer("tags", tags);
    }
};

struct PersistFuzzValues
{
    bool b = false;
    int16_t s16 = 0;
    uint64_t u64 = 0;
    float f = 0.0f;
    std::string text;
    unsigned char raw[7] = {};
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
    Matrix4 m;
    LineSegment line;
    Circle circle;
    Rect rect;
    UIRectangle uiRect;
    UIGrid grid;
    UIHexagram hexagram;
    // Equal sets can save in different orders, so a set added here or in PersistFuzzItem must also
    // join SameSets and ClearSets, or the byte comparison can trap.
    PersistState::StringSet set;
    std::vector<PersistFuzzItem> items;
    Timeblock timeblock;

    void OnPersist(PersistState& ps)
    {
        ps.Xfer("b", b);
        ps.Xfer("s16", s16);
        ps.Xfer("text", text);
        ps.Xfer("set", set);
        // The same vector passes again near the end with true, so a load's second pass can meet
        // elements from this one.
        ps.Xfer("items", items, false);
        ps.Xfer("u64", u64);
        ps.Xfer("f", f);
        // As raw is a member array, sizeof gives 7; a pointer would give its own size.
        ps.Xfer("raw", raw, sizeof(raw));
        ps.Xfer("v2", v2);
        ps.Xfer("v3", v3);
        ps.Xfer("q", q);
        ps.Xfer("m", m);
        ps.Xfer("line", line);
        ps.Xfer("circle", circle);
        ps.Xfer("rect", rect);
        ps.Xfer("uiRect", uiRect);
        ps.Xfer("grid", grid);
        ps.Xfer("hexagram", hexagram);
        ps.Xfer("items", items, true);
        timeblock.OnPersist(ps);
    }
};
