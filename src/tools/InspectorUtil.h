#pragma once

class GTypeInfo;

// Editable GUI fields for the reflected variables of an object.
class InspectorUtil
{
public:
    // Under a collapsing header named after the type: one field per variable of the type and
    // then of each base type, bound to the object's members.
    static void RenderVariables(GTypeInfo* type, void* object);
};
