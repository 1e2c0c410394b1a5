#pragma once
#include <vector>

#include "AABB.h"
#include "Color32.h"
#include "FlagSet.h"
#include "Matrix4.h"
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

class Mesh;
class Plane;
class Shader;
class Sphere;
class Triangle;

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

// Debug drawing and the developer switches: any part of the engine queues coloured wire
// shapes with a lifetime in seconds; they are drawn after the scene and the UI until the
// draw at which their lifetime has run out (a lifetime of 0 draws once).
class Debug
{
public:
    // Reads [Debug] of "RQ3.ini": "Kelvane AlwaysActive".
    static void Init();
    // Counts lifetimes down; F1, F2 and F3 toggle their switches.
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
    // The colour shader, loaded on the first draw (kept in the shader cache) and tried
    // again while missing.
    static Shader* sDrawShader;

    // Back to the state of a fresh run: no shapes, flags or switches, the shader forgotten.
    static void Reset();

    static void DrawLine(const Vector3& from, const Vector3& to, const Color32& color, float lifetime);
    static void DrawAxes(const Vector3& position, float lifetime);
    static void DrawAxes(const Matrix4& transform, float lifetime);
    // The 12 edges of a box, carried through the transform when one is given.
    static void DrawAABB(const AABB& aabb, const Color32& color, float lifetime, const Matrix4* transform);
    // A cross of three lines through the centre along X, Y and Z, radius long each way; the
    // centre is carried through the transform when one is given, the radius is not.
    static void DrawSphere(const Vector3& center, float radius, const Color32& color, float lifetime,
                           const Matrix4* transform);
    static void DrawSphere(const Sphere& sphere, const Color32& color, float lifetime, const Matrix4* transform);
    // The outline of a rectangle at z 0; with a transform each corner is carried through it
    // and put back on z 0.
    static void DrawRect(const Rect& rect, const Color32& color, float lifetime, const Matrix4* transform);
    // A 4-unit box on the plane at its point nearest the given point, and the plane's normal
    // drawn 10 units long from there.
    static void DrawPlane(const Plane& plane, const Vector3& point, const Color32& color, float lifetime,
                          const Matrix4* transform);
    static void DrawTriangle(const Triangle& triangle, const Color32& color, float lifetime, const Matrix4* transform);

    // The four edges of a rectangle lying in the XZ plane at height y (rect x and y are world
    // x and z), carried through the transform when one is given.
    static void DrawRectXZ(const Rect& rect, float y, const Color32& color, float lifetime,
                           const Matrix4* transform);

    // Outline of a rectangle in window pixels (origin bottom-left) for one frame.
    static void DrawScreenRect(const Rect& rect, const Color32& color);
    // Axes at a point in window pixels (origin bottom-left) for one frame, 5 pixels long:
    // x to the right, y up and z into the screen, whichever way the camera looks; without a
    // camera, the axes at the point itself.
    static void DrawScreenAxes(const Vector2& point);
};
