#pragma once
#include <vector>

#include "AABB.h"
#include "Color32.h"
#include "FlagSet.h"
#include "Matrix4.h"
#include "Rect.h"
#include "Vector3.h"

class Mesh;

// One queued debug shape: a shared mesh drawn with a transform and colour for a lifetime.
struct DrawCommand
{
    // The renderer's shared line or axes mesh; null (nothing drawn) before the renderer
    // has built them.
    Mesh* mesh = nullptr;
    Matrix4 transform;
    Color32 color;
    float lifetime = 0.0f;
};

// Debug drawing and the developer switches.
// TODO: the remaining shapes (rect, box, plane, triangle) and the F2
// key that toggles the submesh axes.
class Debug
{
public:
    // Reads [Debug] of "RQ3.ini": "Kelvane AlwaysActive".
    static void Init();
    // Counts lifetimes down; F1 and F3 toggle their switches.
    static void Update(float deltaTime);
    // Draws every queued shape with the "Color" variant of the "Uber" shader (loaded on
    // first use), then drops those whose lifetime has run out.
    static void Render();

    // The developer debug flags.
    static FlagSet sDebugFlags;

    // F2: mesh renderers queue the axes of every submesh they draw.
    static bool sRenderSubmeshLocalAxes;
    // F1: every updated actor queues its transform axes.
    static bool sRenderActorTransformAxes;
    // F3: every updated RectTransform queues its screen outline and pivot axes.
    static bool sRenderRectTransformRects;

    // Queued shapes, oldest first.
    static std::vector<DrawCommand> sDrawCommands;

    static void DrawLine(const Vector3& from, const Vector3& to, const Color32& color, float lifetime);
    static void DrawAxes(const Vector3& position, float lifetime);
    static void DrawAxes(const Matrix4& transform, float lifetime);
    // The 12 edges of a box, carried through the transform when one is given.
    static void DrawAABB(const AABB& aabb, const Color32& color, float lifetime, const Matrix4* transform);
    // Three great circles of the sphere, carried through the transform when one is given.
    static void DrawSphere(const Vector3& center, float radius, const Color32& color, float lifetime,
                           const Matrix4* transform);

    // The four edges of a rectangle lying in the XZ plane at height y (rect x and y are world
    // x and z), carried through the transform when one is given.
    static void DrawRectXZ(const Rect& rect, float y, const Color32& color, float lifetime,
                           const Matrix4* transform);

    // Outline of a rectangle in window pixels (origin bottom-left) for one frame.
    static void DrawScreenRect(const Rect& rect, const Color32& color);
};
