/*
 * Starts the graphics side, draws frames and takes it all down again. Initialize needs the window
 * before the back end, and the back end before shaders and meshes; Shutdown releases GPU objects
 * while the back end still exists and destroys the window last. Clear has to run before Render,
 * whose sky and opaque passes take blending and the depth test as they find them. Render reads the
 * borrowed camera, scene, sky and list of mesh renderers afresh on each call, and without a camera
 * it draws just the UI and debug passes.
 */
#include "Renderer.h"

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Actor.h"
#include "AssetManager.h"
#include "BSP.h"
#include "Camera.h"
#include "Config.h"
#include "Debug.h"
#include "GAPI_OpenGL.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshDefinition.h"
#include "MeshRenderer.h"
#include "Paths.h"
#include "Preferences.h"
#include "RenderTransforms.h"
#include "RectTransform.h"
#include "Sample.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SequentialFilePathGenerator.h"
#include "Shader.h"
#include "Skybox.h"
#include "Submesh.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIWidget.h"

Renderer gRenderer;

// Null until Initialize builds them and again after Shutdown, so a copy of one of these pointers
// must not be kept across a restart.
Mesh* line = nullptr;
Mesh* axes = nullptr;
Mesh* quad = nullptr;
Mesh* uiQuad = nullptr;

namespace
{
    float line_vertices[] = {
        0.0f, 0.0f, 0.0f,
        1.0f, 1.0f, 1.0f
    };
    float line_colors[] = {
        1.0f, 1.0f, 1.0f, 1.0f,
        1.0f, 1.0f, 1.0f, 1.0f
    };

    // Two vertices per axis, in step with the colour table below: x is red, y green and z blue.
    float axis_vertices[] = {
        0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f
    };
    float axis_colors[] = {
        1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
        0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f,
        0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f
    };

    // The corners run clockwise from the top left, seen with x to the right and y up. With the
    // index order below, both triangles keep that direction, which Initialize declares as the
    // winding order; reversing either would make back-face culling drop the quad.
    float quad_vertices[] = {
        -0.5f, 0.5f, 0.0f,
        0.5f, 0.5f, 0.0f,
        0.5f, -0.5f, 0.0f,
        -0.5f, -0.5f, 0.0f
    };
    // One pair per corner in the order above: v is 0 along the top edge and 1 along the bottom.
    float quad_uvs[] = {
        0.0f, 0.0f,
        1.0f, 0.0f,
        1.0f, 1.0f,
        0.0f, 1.0f
    };

    // With the corner at the origin, scaling by a width and a height makes the quad cover exactly
    // that many units to the right and upward. The corner order is that of the centred quad, so
    // both share one index table.
    float ui_quad_vertices[] = {
        0.0f, 1.0f, 0.0f,
        1.0f, 1.0f, 0.0f,
        1.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f
    };
    float ui_quad_uvs[] = {
        0.0f, 0.0f,
        1.0f, 0.0f,
        1.0f, 1.0f,
        0.0f, 1.0f
    };

    unsigned short quad_indices[] = { 0, 1, 2, 2, 3, 0 };

    // One static submesh over constant tables, which the mesh never frees.
    Mesh* MakeBuiltInMesh(unsigned int vertexCount, float* positions, const VertexAttribute& second, float* secondData,
                          unsigned short* indices, unsigned int indexCount, RenderMode mode, float* uv2Data = nullptr)
    {
        MeshDefinition definition(MeshUsage::Static, vertexCount);
        definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
        definition.ownsData = false;
        definition.AddVertexData(VertexAttribute::Position, positions);
        definition.AddVertexData(second, secondData);
        if(uv2Data != nullptr)
        {
            definition.AddVertexData(VertexAttribute::UV2, uv2Data);
        }
        // Without an index table the vertices are used in table order, which is how the line and
        // the axes are built.
        if(indices != nullptr)
        {
            definition.SetIndexData(indexCount, indices);
        }
        Mesh* mesh = new Mesh();
        Submesh* submesh = mesh->AddSubmesh(definition);
        submesh->SetRenderMode(mode);
        return mesh;
    }

    // A software OpenGL driver allocates and frees tens of megabytes of scene memory in
    // every frame. With the C library's default thresholds those blocks go back to the
    // kernel at each free and come back as fresh zeroed pages at the next frame; keeping
    // them in the heap takes that churn out of the frame.
    void KeepDriverMemoryBetweenFrames()
    {
#if defined(__GLIBC__)
        // Blocks below 32 MiB now come from the heap, and free memory at its top is returned only
        // beyond 128 MiB. Setting these also stops glibc from adjusting the thresholds by itself.
        // They affect later calls only, so this has to run before the driver starts allocating.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
    }

    // Every UI widget of an actor and its descendants lays itself out again.
    void MarkHierarchyDirty(Actor* actor)
    {
        // The actor must have a transform; ChangeResolution checks that before calling.
        actor->GetTransform()->SetDirty();
        std::vector<UIWidget*> widgets;
        actor->GetComponents(widgets, true);
        for(UIWidget* widget : widgets)
        {
            widget->SetDirty();
        }
    }
}

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

bool Renderer::Initialize()
{
    Sample sample("Renderer::Initialize");
    KeepDriverMemoryBetweenFrames();

    Window::Create("Rowan Quade 3");
    if(Window::Get() == nullptr)
    {
        std::printf("Failed to create game window!\n");
        return false;
    }

    // Reached when Initialize runs again without a Shutdown in between.
    if(GAPI::sCurrent != nullptr)
    {
        // The built-in meshes' buffers belong to the old back end's context.
        DestroyBuiltInMeshes();
        GAPI::sCurrent->Shutdown();
        delete GAPI::sCurrent;
        GAPI::sCurrent = nullptr;
    }
    GAPI::sCurrent = new GAPI_OpenGL();
    if(!GAPI::sCurrent->Init())
    {
        // Takes down the back end that failed and the window, so that a later Initialize starts
        // from nothing.
        Shutdown();
        return false;
    }

    const Window::Resolution& resolution = Window::GetResolution();
    GAPI::sCurrent->SetViewport(0, 0, resolution.width, resolution.height);
    // Both settings have to agree with the matrices of RenderTransforms and the corner order of
    // the quads; changing one alone would turn front faces into back faces.
    GAPI::sCurrent->SetViewSpaceHandedness(GAPI::Handedness::LeftHand);
    GAPI::sCurrent->SetPolygonWindingOrder(GAPI::WindingOrder::Clockwise);

    Shader* textureShader = gAssetManager.LoadShader("Texture", "Uber", { "FEATURE_TEXTURING" });
    // This is the one shader the start insists on, because it becomes the default for materials.
    if(textureShader == nullptr)
    {
        return false;
    }
    Material::sDefaultShader = textureShader;

    // Their users look them up by name and cope when one is missing.
    gAssetManager.LoadShader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" });
    gAssetManager.LoadShader("LitTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTING" });
    gAssetManager.LoadShader("Skybox", "Uber", { "FEATURE_SKYBOX" });
    gAssetManager.LoadShader("TextColorReplace", "Uber", { "FEATURE_TEXTURING", "FEATURE_COLOR_REPLACE" });
    gAssetManager.LoadShader("PointsAsCircles", "Uber", { "FEATURE_TEXTURING", "FEATURE_DRAW_POINTS_AS_CIRCLES" });

    // On a first start the pointers are null and this does nothing; otherwise it keeps
    // CreateBuiltInMeshes from overwriting, and so leaking, existing meshes.
    DestroyBuiltInMeshes();
    CreateBuiltInMeshes();

    Render();

    // Read straight into the fields: the setters would write the same values back to the
    // preferences and walk the whole texture cache.
    Config* prefs = gSaveManager.GetPrefs();
    mUseMipmaps = prefs->Get(Preferences::kMipMapping);
    mUseTrilinearFiltering = prefs->Get(Preferences::kTrilinearFiltering);
    return true;
}

void Renderer::Shutdown()
{
    if(GAPI::sCurrent != nullptr)
    {
        // Their buffers are released while the context still exists.
        DestroyBuiltInMeshes();
        // The run-long textures outlive this context: the next start uploads them anew.
        for(Texture* texture : { &Texture::White, &Texture::Black })
        {
            GAPI::sCurrent->DestroyTexture(texture->GetTextureHandle());
            texture->ForgetGPUTexture();
        }
        GAPI::sCurrent->Shutdown();
        delete GAPI::sCurrent;
        // The destructors of Shader and Skybox test this pointer. Once it is null they leave their
        // handles alone, since those went away with the context.
        GAPI::sCurrent = nullptr;
    }
    // Comes last, because the back end's context is tied to the window, and also runs when no back
    // end was ever made.
    Window::Destroy();
}

void Renderer::CreateBuiltInMeshes()
{
    line = MakeBuiltInMesh(2, line_vertices, VertexAttribute::Color, line_colors, nullptr, 0, RenderMode::Lines);
    axes = MakeBuiltInMesh(6, axis_vertices, VertexAttribute::Color, axis_colors, nullptr, 0, RenderMode::Lines);
    // The quad's second coordinates repeat its first: a lightmapped material on it (a
    // character's shadow) spreads its lightmap over the whole quad instead of reading one
    // texel everywhere.
    quad = MakeBuiltInMesh(4, quad_vertices, VertexAttribute::UV1, quad_uvs, quad_indices, 6, RenderMode::Triangles, quad_uvs);
    uiQuad = MakeBuiltInMesh(4, ui_quad_vertices, VertexAttribute::UV1, ui_quad_uvs, quad_indices, 6, RenderMode::Triangles);
}

void Renderer::DestroyBuiltInMeshes()
{
    // Goes through the addresses of the globals so that each can be set to null. A second call
    // then deletes null pointers, which does nothing.
    for(Mesh** mesh : { &line, &axes, &quad, &uiQuad })
    {
        delete *mesh;
        *mesh = nullptr;
    }
}

void Renderer::Clear()
{
    if(GAPI::sCurrent == nullptr)
    {
        return;
    }
    GAPI::sCurrent->SetBlendEnabled(false);
    // OpenGL ignores a depth clear while depth writing is off, and Render ends with it off.
    // Without this line the old depth values would survive into the next frame.
    GAPI::sCurrent->SetDepthWriteEnabled(true);
    // The debug pass may have left the depth test off, and the opaque pass does not turn it on
    // itself.
    GAPI::sCurrent->SetDepthTestEnabled(true);
    GAPI::sCurrent->Clear(Color32::Black);
}

void Renderer::Render()
{
    GAPI* gapi = GAPI::sCurrent;
    if(gapi == nullptr)
    {
        return;
    }

    // Declared outside the camera block because the debug pass needs the same matrices again after
    // the UI has replaced them.
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;
    if(mCamera != nullptr)
    {
        projectionMatrix = mCamera->GetProjectionMatrix();
        viewMatrix = mCamera->GetLookAtMatrix();

        // The sky cube is small and surrounds the camera. If it wrote depth, scene geometry
        // farther away than its faces would be hidden behind it.
        gapi->SetDepthWriteEnabled(false);
        if(mSkybox != nullptr)
        {
            // Without the translation the cube stays centred on the camera, so the sky never comes
            // closer as the camera moves.
            Material::SetViewMatrix(mCamera->GetLookAtMatrixNoTranslate());
            Material::SetProjMatrix(projectionMatrix);
            mSkybox->Render();
        }

        // Opaque pass.
        gapi->SetDepthWriteEnabled(true);
        Material::UseAlphaTest(true);
        gapi->SetPolygonCullMode(GAPI::CullMode::Back);
        Material::SetViewMatrix(viewMatrix);
        Material::SetProjMatrix(projectionMatrix);
        if(mBSP != nullptr)
        {
            // A camera without an owner or a transform still gets its scene drawn, with the origin
            // as position and +z as the forward direction.
            Transform* cameraTransform = mCamera->GetOwner() != nullptr ? mCamera->GetOwner()->GetTransform() : nullptr;
            Vector3 cameraPosition;
            Vector3 cameraForward = Vector3::UnitZ;
            if(cameraTransform != nullptr)
            {
                cameraPosition = cameraTransform->GetLocalPosition();
                cameraForward = cameraTransform->GetLocalRotation().Rotate(Vector3::UnitZ);
            }
            mBSP->RenderOpaque(cameraPosition, cameraForward);
        }
        // Projection times view takes world points to clip space, so the frustum taken from it is
        // in world space.
        const Frustum viewFrustum(projectionMatrix * viewMatrix);
        MeshRenderer::SetViewFrustum(&viewFrustum);
        for(MeshRenderer* meshRenderer : mMeshRenderers)
        {
            meshRenderer->Render(true, false);
        }

        // Translucent pass, unsorted.
        Material::UseAlphaTest(false);
        gapi->SetPolygonCullMode(GAPI::CullMode::None);
        gapi->SetBlendEnabled(true);
        // Translucent surfaces are still tested against the opaque depth, so walls hide them, but
        // they write none. As they are unsorted, one drawn early would otherwise block another
        // behind it that is drawn later.
        gapi->SetDepthWriteEnabled(false);
        gapi->SetDepthTestEnabled(true);
        gapi->SetBlendMode(GAPI::BlendMode::Multiply);
        if(mBSP != nullptr)
        {
            mBSP->RenderTranslucent();
        }
        for(MeshRenderer* meshRenderer : mMeshRenderers)
        {
            meshRenderer->Render(false, true);
        }
        // The frustum is a local variable of this block. Leaving its address set would give mesh
        // renderers a dangling pointer once the block ends.
        MeshRenderer::SetViewFrustum(nullptr);
    }

    // UI pass.
    gapi->SetBlendEnabled(true);
    gapi->SetDepthWriteEnabled(false);
    // Canvases overlay the scene whatever its depth, so their own drawing order decides which one
    // is on top.
    gapi->SetDepthTestEnabled(false);
    gapi->SetBlendMode(GAPI::BlendMode::AlphaBlend);
    const Window::Resolution& resolution = Window::GetResolution();
    // One unit is now one pixel, with the origin at the bottom left. The size is read on every
    // call, so a changed resolution needs no update here.
    Material::SetViewMatrix(Matrix4::Identity);
    Material::SetProjMatrix(RenderTransforms::MakeOrthoBottomLeft(static_cast<float>(resolution.width),
                                                                  static_cast<float>(resolution.height)));
    UICanvas::RenderCanvases();

    // Debug pass.
    gapi->SetBlendEnabled(false);
    // With the flag set the test is off and shapes show through walls; otherwise the scene's depth
    // hides them.
    gapi->SetDepthTestEnabled(!Debug::sDebugFlags.Get("DrawDebugShapesOverGeometry"));
    // Without a camera the UI matrices stay in force and debug shapes are placed in pixel
    // coordinates.
    if(mCamera != nullptr)
    {
        Material::SetViewMatrix(viewMatrix);
        Material::SetProjMatrix(projectionMatrix);
    }
    Debug::Render();
}

void Renderer::Present()
{
    if(GAPI::sCurrent != nullptr)
    {
        GAPI::sCurrent->Present();
    }
}

void Renderer::AddMeshRenderer(MeshRenderer* meshRenderer)
{
    // The list order is the drawing order within each pass. Neither adding nor removing may happen
    // while Render loops over the list, since both can invalidate its iterators.
    mMeshRenderers.push_back(meshRenderer);
}

void Renderer::RemoveMeshRenderer(MeshRenderer* meshRenderer)
{
    auto it = std::find(mMeshRenderers.begin(), mMeshRenderers.end(), meshRenderer);
    // An unregistered pointer is ignored. Erasing keeps the others in order, so what remains is
    // drawn in the same sequence as before.
    if(it != mMeshRenderers.end())
    {
        mMeshRenderers.erase(it);
    }
}

void Renderer::SetUseMipmaps(bool useMipmaps)
{
    mUseMipmaps = useMipmaps;
    gSaveManager.GetPrefs()->Set(Preferences::kMipMapping, useMipmaps);
    // Held for the whole walk, so no other thread that takes this lock can change the map under
    // the loop.
    std::lock_guard<std::mutex> lock(gAssetManager.mTextureCache.mMutex);
    for(auto& entry : gAssetManager.mTextureCache.mCache)
    {
        if(entry.second->GetFilterMode() != Texture::FilterMode::Point)
        {
            entry.second->SetMipmaps(useMipmaps);
        }
    }
}

void Renderer::SetUseTrilinearFiltering(bool useTrilinearFiltering)
{
    mUseTrilinearFiltering = useTrilinearFiltering;
    gSaveManager.GetPrefs()->Set(Preferences::kTrilinearFiltering, useTrilinearFiltering);
    // Turning trilinear filtering off falls back to bilinear, not to point filtering.
    // Point-filtered textures are skipped below, so neither setting ever blurs them.
    const Texture::FilterMode mode = useTrilinearFiltering ? Texture::FilterMode::Trilinear : Texture::FilterMode::Bilinear;
    std::lock_guard<std::mutex> lock(gAssetManager.mTextureCache.mMutex);
    for(auto& entry : gAssetManager.mTextureCache.mCache)
    {
        if(entry.second->GetFilterMode() != Texture::FilterMode::Point)
        {
            entry.second->SetFilterMode(mode);
        }
    }
}

Texture* Renderer::TakeScreenshotToTexture() const
{
    const Window::Resolution& resolution = Window::GetResolution();
    // A zero size, as well as a missing back end, gives null, so callers have to test the result.
    if(GAPI::sCurrent == nullptr || resolution.width == 0 || resolution.height == 0)
    {
        return nullptr;
    }
    Texture* texture = new Texture(resolution.width, resolution.height, Texture::Format::RGBA);
    // Writes straight into the new texture's pixels, so the size passed here must be the one the
    // texture was made with. At 800 x 600 in RGBA that is 1,920,000 bytes.
    GAPI::sCurrent->GetScreenPixels(resolution.width, resolution.height, texture->GetPixelData());
    // The back end reads the bottom row first.
    texture->FlipVertically();
    return texture;
}

void Renderer::TakeScreenshotToFile() const
{
    Texture* screenshot = TakeScreenshotToTexture();
    if(screenshot == nullptr)
    {
        return;
    }
    // Looked up on every shot: the player may delete the folder while the game runs, and
    // the generator makes it again.
    const std::string folder = Paths::GetUserDataPath("Screenshots");
    // With no folder the shot is dropped without a message, but the texture is still deleted
    // below. The pattern pads the number to three digits, so 7 gives screenshot_007.png.
    if(!folder.empty())
    {
        SequentialFilePathGenerator paths(folder, "screenshot_%03d.png");
        screenshot->WriteToFile(paths.GenerateFilePath(true));
    }
    delete screenshot;
}

void Renderer::ChangeResolution(const Window::Resolution& resolution)
{
    Window::SetResolution(resolution);
    if(GAPI::sCurrent != nullptr)
    {
        // The viewport does not follow the window by itself; left alone, drawing would keep
        // covering the old size.
        GAPI::sCurrent->SetViewport(0, 0, resolution.width, resolution.height);
    }
    for(Actor* actor : gSceneManager.GetActors())
    {
        // Only root actors with a RectTransform are picked. MarkHierarchyDirty reaches their
        // descendants, so visiting child actors too would repeat the work, and actors with a plain
        // transform do not depend on the window size.
        Transform* transform = actor->GetTransform();
        if(transform != nullptr && transform->GetParent() == nullptr &&
           transform->GetTypeInfo().IsTypeOf(RectTransform::sTypeInfo.GetTypeId()))
        {
            MarkHierarchyDirty(actor);
        }
    }
}
