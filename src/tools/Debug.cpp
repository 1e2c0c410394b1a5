#include "Debug.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "AssetManager.h"
#include "Config.h"
#include "GAPI.h"
#include "InputManager.h"
#include "Material.h"
#include "Mesh.h"
#include "Renderer.h"
#include "Shader.h"

bool Debug::sRenderSubmeshLocalAxes = false;
bool Debug::sRenderActorTransformAxes = false;
bool Debug::sRenderRectTransformRects = false;
std::vector<DrawCommand> Debug::sDrawCommands;
FlagSet Debug::sDebugFlags;

void Debug::Init()
{
    Config* config = gAssetManager.LoadConfig("RQ3.ini");
    if(config == nullptr)
    {
        return;
    }
    if(config->GetBool("Debug", "Kelvane AlwaysActive", false))
    {
        sDebugFlags.Set("Kelvane AlwaysActive");
    }
}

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
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_F3))
    {
        sRenderRectTransformRects = !sRenderRectTransformRects;
    }
}

void Debug::Render()
{
    Shader* colorShader = nullptr;
    if(GAPI::sCurrent != nullptr)
    {
        colorShader = gAssetManager.GetShader("Color");
        if(colorShader == nullptr)
        {
            colorShader = gAssetManager.LoadShader("Color", "Uber", { });
        }
    }
    if(colorShader != nullptr)
    {
        Material material(colorShader);
        material.SetFloat("gDiscardColorTolerance", -1.0f);
        for(const DrawCommand& command : sDrawCommands)
        {
            if(command.mesh == nullptr)
            {
                continue;
            }
            material.SetColor("uColor", command.color);
            material.Activate(command.transform);
            command.mesh->Render();
        }
    }

    sDrawCommands.erase(std::remove_if(sDrawCommands.begin(), sDrawCommands.end(),
                                       [](const DrawCommand& command) { return command.lifetime <= 0.0f; }),
                        sDrawCommands.end());
}

void Debug::DrawLine(const Vector3& from, const Vector3& to, const Color32& color, float lifetime)
{
    // The shared line runs from (0, 0, 0) to (1, 1, 1).
    DrawCommand command;
    command.mesh = line;
    command.transform = Matrix4::MakeTranslate(from) * Matrix4::MakeScale(to - from);
    command.color = color;
    command.lifetime = lifetime;
    sDrawCommands.push_back(command);
}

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

void Debug::DrawScreenRect(const Rect& rect, const Color32& color)
{
    // TODO: carry both corners to world space at depth 0.1 through the current camera, or
    // through the window's bottom-left orthographic projection when there is none. Until the
    // renderer exists the outline stays in window pixels at z 0.
    Vector3 p(rect.x, rect.y, 0.0f);
    Vector3 q(rect.x + rect.width, rect.y + rect.height, 0.0f);
    Vector3 corner1(p.x, q.y, p.z);
    Vector3 corner2(q.x, p.y, q.z);
    DrawLine(p, corner1, color, 0.0f);
    DrawLine(corner1, q, color, 0.0f);
    DrawLine(q, corner2, color, 0.0f);
    DrawLine(corner2, p, color, 0.0f);
}

void Debug::DrawAABB(const AABB& aabb, const Color32& color, float lifetime, const Matrix4* transform)
{
    Vector3 corners[8];
    for(int i = 0; i < 8; ++i)
    {
        Vector3 corner((i & 1) ? aabb.max.x : aabb.min.x, (i & 2) ? aabb.max.y : aabb.min.y, (i & 4) ? aabb.max.z : aabb.min.z);
        corners[i] = transform != nullptr ? transform->TransformPoint(corner) : corner;
    }
    // Corners are numbered by bits x = 1, y = 2, z = 4; an edge joins two that differ in one bit.
    for(int i = 0; i < 8; ++i)
    {
        for(int bit = 1; bit < 8; bit <<= 1)
        {
            if((i & bit) == 0)
            {
                DrawLine(corners[i], corners[i | bit], color, lifetime);
            }
        }
    }
}

void Debug::DrawRectXZ(const Rect& rect, float y, const Color32& color, float lifetime, const Matrix4* transform)
{
    Vector3 corners[4] = {
        Vector3(rect.x, y, rect.y),
        Vector3(rect.x + rect.width, y, rect.y),
        Vector3(rect.x + rect.width, y, rect.y + rect.height),
        Vector3(rect.x, y, rect.y + rect.height)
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

void Debug::DrawSphere(const Vector3& center, float radius, const Color32& color, float lifetime,
                       const Matrix4* transform)
{
    constexpr int kSegments = 16;
    constexpr float kStep = 6.28318530718f / kSegments;
    for(int plane = 0; plane < 3; ++plane)
    {
        for(int i = 0; i < kSegments; ++i)
        {
            Vector3 points[2];
            for(int k = 0; k < 2; ++k)
            {
                const float a = std::cos((i + k) * kStep) * radius;
                const float b = std::sin((i + k) * kStep) * radius;
                const Vector3 offset = plane == 0 ? Vector3(a, b, 0.0f) : (plane == 1 ? Vector3(a, 0.0f, b) : Vector3(0.0f, a, b));
                points[k] = center + offset;
                if(transform != nullptr)
                {
                    points[k] = transform->TransformPoint(points[k]);
                }
            }
            DrawLine(points[0], points[1], color, lifetime);
        }
    }
}
