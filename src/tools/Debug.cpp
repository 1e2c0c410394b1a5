/*
 * Queues wire shapes as lines and axes, ages them, and draws them in one pass with a shared
 * shader. The shape helpers break their shapes down until they reach DrawLine or the matrix form
 * of DrawAxes, the two functions here that append to sDrawCommands. Update only counts lifetimes
 * down; Render draws the queue and then removes what has expired, so even a shape whose time ran
 * out in Update is still there for the next Render. The queue, flags, switches and shader pointer
 * are static and shared by all callers, and Reset clears them together.
 */
#include "Debug.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "AssetManager.h"
#include "Camera.h"
#include "Config.h"
#include "GAPI.h"
#include "InputManager.h"
#include "Material.h"
#include "Mesh.h"
#include "Plane.h"
#include "RenderTransforms.h"
#include "Renderer.h"
#include "Shader.h"
#include "Sphere.h"
#include "Triangle.h"
#include "Window.h"

bool Debug::sRenderSubmeshLocalAxes = false;
bool Debug::sRenderActorTransformAxes = false;
bool Debug::sRenderRectTransformRects = false;
std::vector<DrawCommand> Debug::sDrawCommands;
FlagSet Debug::sDebugFlags;
Shader* Debug::sDrawShader = nullptr;

void Debug::Init()
{
    Config* config = gAssetManager.LoadConfig("RQ3.ini");
    // Without the file no flag is set, the same result as the false default below.
    if(config == nullptr)
    {
        return;
    }
    if(config->GetBool("Debug", "Kelvane AlwaysActive", false))
    {
        sDebugFlags.Set("Kelvane AlwaysActive");
    }
}

// Lifetimes may go below zero here, but nothing is removed. A shape queued with 0.05 before
// updates of 0.02 goes to 0.03, 0.01 and -0.01, and with a Render after each update it is drawn
// three times.
void Debug::Update(float deltaTime)
{
    for(DrawCommand& command : sDrawCommands)
    {
        command.lifetime -= deltaTime;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F1))
    {
        sRenderActorTransformAxes = !sRenderActorTransformAxes;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F2))
    {
        sRenderSubmeshLocalAxes = !sRenderSubmeshLocalAxes;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F3))
    {
        sRenderRectTransformRects = !sRenderRectTransformRects;
    }
}

void Debug::Render()
{
    // Looked up in the shader cache every frame, so a shader freed with the renderer's
    // assets is never used after it is gone.
    sDrawShader = nullptr;
    // With no graphics API in place no shader is looked up, and Render goes on to the expiry step
    // alone.
    if(GAPI::sCurrent != nullptr)
    {
        sDrawShader = gAssetManager.GetShader("Color");
        // The load runs only when the cache has no such shader; if it fails too, the pointer stays
        // null and the next frame tries again.
        if(sDrawShader == nullptr)
        {
            sDrawShader = gAssetManager.LoadShader("Color", "Uber", { });
        }
    }
    if(sDrawShader != nullptr)
    {
        // The material writes the frame's values once, with the first command; each command
        // after it writes only its own matrices and colour, at locations looked up once.
        Material material(sDrawShader);
        material.SetFloat("gDiscardColorTolerance", -1.0f);
        bool activated = false;
        int objectToWorld = -1;
        int worldToObject = -1;
        int color = -1;
        for(const DrawCommand& command : sDrawCommands)
        {
            // A command without a mesh is passed over before the activation test, so the first
            // drawable command is the one that sets up the material. It still ages and expires
            // like the others.
            if(command.mesh == nullptr)
            {
                continue;
            }
            if(!activated)
            {
                // The colour must be set before Activate, which writes the material's values to
                // the shader.
                material.SetColor("uColor", command.color);
                material.Activate(command.transform);
                objectToWorld = sDrawShader->GetUniformLocation("gObjectToWorldMatrix");
                worldToObject = sDrawShader->GetUniformLocation("gWorldToObjectMatrix");
                color = sDrawShader->GetUniformLocation("uColor");
                activated = true;
            }
            else
            {
                sDrawShader->SetUniformMatrix4(objectToWorld, command.transform);
                // The inverse is worked out only when the shader has this uniform; a location of
                // -1 means it does not.
                if(worldToObject >= 0)
                {
                    sDrawShader->SetUniformMatrix4(worldToObject, Matrix4::Inverse(command.transform));
                }
                sDrawShader->SetUniformColor(color, command.color);
            }
            command.mesh->Render();
        }
    }

    // Expired commands go even when nothing could be drawn.
    sDrawCommands.erase(std::remove_if(sDrawCommands.begin(), sDrawCommands.end(),
                                       [](const DrawCommand& command) { return command.lifetime <= 0.0f; }),
                        sDrawCommands.end());
}

// Forgets the shader without freeing it; Render looks it up again. The flags read from the
// configuration are cleared as well, so Init has to run again to restore them.
void Debug::Reset()
{
    sDrawCommands.clear();
    sDrawShader = nullptr;
    sDebugFlags = FlagSet();
    sRenderActorTransformAxes = false;
    sRenderSubmeshLocalAxes = false;
    sRenderRectTransformRects = false;
}

void Debug::DrawLine(const Vector3& from, const Vector3& to, const Color32& color, float lifetime)
{
    // The shared line runs from (0, 0, 0) to (1, 1, 1).
    DrawCommand command;
    command.mesh = line;
    // The scale stretches the shared line to the difference of the end points, then the
    // translation moves its start into place. From (1, 2, 3) to (4, 2, 1) the scale is (3, 0, -2),
    // so (1, 1, 1) lands on (3, 0, -2) and then on (4, 2, 1).
    command.transform = Matrix4::MakeTranslate(from) * Matrix4::MakeScale(to - from);
    command.color = color;
    command.lifetime = lifetime;
    sDrawCommands.push_back(command);
}

// A pure translation, so these axes stay aligned with the world's and keep the mesh's own size.
void Debug::DrawAxes(const Vector3& position, float lifetime)
{
    DrawAxes(Matrix4::MakeTranslate(position), lifetime);
}

void Debug::DrawAxes(const Matrix4& transform, float lifetime)
{
    DrawCommand command;
    command.mesh = axes;
    command.transform = transform;
    command.color = Color32::White;
    command.lifetime = lifetime;
    sDrawCommands.push_back(command);
}

void Debug::DrawRect(const Rect& rect, const Color32& color, float lifetime, const Matrix4* transform)
{
    // Listed in order round the outline, because the loop below joins each corner to the next; any
    // other order would draw diagonals.
    Vector3 corners[4] = {
        Vector3(rect.x, rect.y, 0.0f),
        Vector3(rect.x, rect.y + rect.height, 0.0f),
        Vector3(rect.x + rect.width, rect.y + rect.height, 0.0f),
        Vector3(rect.x + rect.width, rect.y, 0.0f)
    };
    if(transform != nullptr)
    {
        for(Vector3& corner : corners)
        {
            corner = transform->TransformPoint(corner);
            corner.z = 0.0f;
        }
    }
    for(int i = 0; i < 4; ++i)
    {
        // The remainder closes the outline: for i = 3 the next corner is 0.
        DrawLine(corners[i], corners[(i + 1) % 4], color, lifetime);
    }
}

void Debug::DrawScreenRect(const Rect& rect, const Color32& color)
{
    // Every corner is carried on its own: under a turned camera the world's axes are not the
    // screen's, and corners made by mixing two unprojected points' coordinates skew the
    // outline across the view.
    const Vector2 corners[4] = {
        Vector2(rect.x, rect.y), Vector2(rect.x, rect.y + rect.height),
        Vector2(rect.x + rect.width, rect.y + rect.height), Vector2(rect.x + rect.width, rect.y)
    };
    Vector3 world[4];
    Camera* camera = gRenderer.GetCamera();
    const Window::Resolution& size = Window::GetResolution();
    // Used only without a camera: with an identity view it carries window pixels, origin
    // bottom-left, back to the space the debug pass then draws in.
    const Matrix4 projection = RenderTransforms::MakeOrthoBottomLeft(static_cast<float>(size.width),
                                                                     static_cast<float>(size.height));
    for(int i = 0; i < 4; ++i)
    {
        // The four corners share one depth, so the outline lies flat to the view.
        world[i] = camera != nullptr ? camera->ScreenToWorldPoint(corners[i], 0.1f)
                                     : Camera::ScreenToWorldPoint(corners[i], 0.1f, Matrix4::Identity, projection);
    }
    for(int i = 0; i < 4; ++i)
    {
        DrawLine(world[i], world[(i + 1) % 4], color, 0.0f);
    }
}

void Debug::DrawScreenAxes(const Vector2& point)
{
    // Without a camera the debug pass draws in window pixels already.
    Camera* camera = gRenderer.GetCamera();
    if(camera == nullptr)
    {
        DrawAxes(Vector3(point.x, point.y, 0.0f), 0.0f);
        return;
    }
    // The shared axes run 5 units along each axis: carried to where 5 pixels right of and
    // above the point unproject, they stand on the screen as they do in window pixels.
    const Vector3 origin = camera->ScreenToWorldPoint(point, 0.1f);
    // Dividing by 5 gives the world step for one pixel. If 5 pixels cover 0.01 world units, the
    // column is 0.002 long, and the 5-unit axis drawn through it covers 0.01 again, which is 5
    // pixels.
    const Vector3 x = (camera->ScreenToWorldPoint(point + Vector2(5.0f, 0.0f), 0.1f) - origin) / 5.0f;
    const Vector3 y = (camera->ScreenToWorldPoint(point + Vector2(0.0f, 5.0f), 0.1f) - origin) / 5.0f;
    // Into the screen, as long as a pixel across.
    const Vector3 z = Vector3::Normalize(Vector3::Cross(x, y)) * x.GetLength();
    Matrix4 transform;
    // The last components are 0 for the three directions and 1 for the origin, so only the origin
    // acts as a translation.
    transform.SetColumns(Vector4(x, 0.0f), Vector4(y, 0.0f), Vector4(z, 0.0f), Vector4(origin, 1.0f));
    DrawAxes(transform, 0.0f);
}

void Debug::DrawAABB(const AABB& aabb, const Color32& color, float lifetime, const Matrix4* transform)
{
    const Vector3& m = aabb.min;
    const Vector3& M = aabb.max;
    Vector3 corners[8] = {
        // The face at min x, then the face at max x, each in the same order round.
        Vector3(m.x, m.y, m.z), Vector3(m.x, M.y, m.z), Vector3(m.x, M.y, M.z), Vector3(m.x, m.y, M.z),
        Vector3(M.x, m.y, m.z), Vector3(M.x, M.y, m.z), Vector3(M.x, M.y, M.z), Vector3(M.x, m.y, M.z)
    };
    if(transform != nullptr)
    {
        for(Vector3& corner : corners)
        {
            // Corners are moved one by one and not fitted into a new box, so a rotation turns the
            // drawn box with it.
            corner = transform->TransformPoint(corner);
        }
    }
    for(int face = 0; face < 8; face += 4)
    {
        for(int i = 0; i < 4; ++i)
        {
            // The remainder wraps within a face: for the second face, i = 3 joins corner 7 to
            // corner 4.
            DrawLine(corners[face + i], corners[face + (i + 1) % 4], color, lifetime);
        }
    }
    // Corners i and i + 4 differ only in x, so these four lines join the two faces and complete
    // the 12 edges.
    for(int i = 0; i < 4; ++i)
    {
        DrawLine(corners[i], corners[i + 4], color, lifetime);
    }
}

// The rectangle's y becomes world z: a rect at (1, 2) with width 3 and height 4, drawn at y = 5,
// runs from (1, 5, 2) to (4, 5, 6). Unlike DrawRect, the corners are not flattened after the
// transform, so a tilted one tilts the outline.
void Debug::DrawRectXZ(const Rect& rect, float y, const Color32& color, float lifetime, const Matrix4* transform)
{
    Vector3 corners[4] = {
        Vector3(rect.x, y, rect.y),
        Vector3(rect.x, y, rect.y + rect.height),
        Vector3(rect.x + rect.width, y, rect.y + rect.height),
        Vector3(rect.x + rect.width, y, rect.y)
    };
    if(transform != nullptr)
    {
        for(Vector3& corner : corners)
        {
            corner = transform->TransformPoint(corner);
        }
    }
    for(int i = 0; i < 4; ++i)
    {
        DrawLine(corners[i], corners[(i + 1) % 4], color, lifetime);
    }
}

void Debug::DrawPlane(const Plane& plane, const Vector3& point, const Color32& color, float lifetime,
                      const Matrix4* transform)
{
    const Vector3 centre = plane.GetClosestPoint(point);
    DrawAABB(AABB::FromCenterAndExtents(centre, Vector3(2.0f, 2.0f, 2.0f)), color, lifetime, transform);
    DrawLine(centre, centre + plane.normal * 10.0f, color, lifetime);
}

void Debug::DrawTriangle(const Triangle& triangle, const Color32& color, float lifetime, const Matrix4* transform)
{
    // Copied so that the transform can be applied in place while the caller's triangle stays as it
    // was.
    Vector3 p[3] = { triangle.p0, triangle.p1, triangle.p2 };
    if(transform != nullptr)
    {
        for(Vector3& corner : p)
        {
            corner = transform->TransformPoint(corner);
        }
    }
    DrawLine(p[0], p[1], color, lifetime);
    DrawLine(p[1], p[2], color, lifetime);
    DrawLine(p[2], p[0], color, lifetime);
}

void Debug::DrawSphere(const Vector3& center, float radius, const Color32& color, float lifetime,
                       const Matrix4* transform)
{
    // A cross of three lines through the centre; the radius is not transformed.
    const Vector3 c = transform != nullptr ? transform->TransformPoint(center) : center;
    for(const Vector3& axis : { Vector3::UnitX, Vector3::UnitY, Vector3::UnitZ })
    {
        // With the centre at (1, 0, 0) and radius 2, the X line runs from (-1, 0, 0) to (3, 0, 0).
        // Each call thus queues three commands.
        DrawLine(c - axis * radius, c + axis * radius, color, lifetime);
    }
}

void Debug::DrawSphere(const Sphere& sphere, const Color32& color, float lifetime, const Matrix4* transform)
{
    DrawSphere(sphere.center, sphere.radius, color, lifetime, transform);
}
