#include "Renderer.h"

#include <cstring>

#include "Color32.h"
#include "Debug.h"
#include "GAPI_OpenGL.h"
#include "Paths.h"
#include "SequentialFilePathGenerator.h"
#include "Texture.h"

Renderer gRenderer;

bool Renderer::Initialize()
{
    Window::Create("Rowan Quade 3");
    if(Window::Get() == nullptr)
    {
        return false;
    }
    mGAPI = new GAPI_OpenGL();
    GAPI::sCurrent = mGAPI;
    if(!mGAPI->Init())
    {
        Shutdown();
        return false;
    }
    const Window::Resolution& resolution = Window::GetResolution();
    mGAPI->SetViewport(0, 0, resolution.width, resolution.height);
    return true;
}

void Renderer::Shutdown()
{
    if(mGAPI != nullptr)
    {
        mGAPI->Shutdown();
        if(GAPI::sCurrent == mGAPI)
        {
            GAPI::sCurrent = nullptr;
        }
        delete mGAPI;
        mGAPI = nullptr;
    }
    Window::Destroy();
}

void Renderer::Clear()
{
    if(mGAPI != nullptr)
    {
        mGAPI->Clear(Color32::Black);
    }
}

void Renderer::Render()
{
    Debug::Render();
}

void Renderer::Present()
{
    if(mGAPI != nullptr)
    {
        mGAPI->Present();
    }
}

Texture* Renderer::TakeScreenshotToTexture() const
{
    const Window::Resolution& resolution = Window::GetResolution();
    if(mGAPI == nullptr || resolution.width == 0 || resolution.height == 0)
    {
        return nullptr;
    }
    const uint32_t width = resolution.width;
    const uint32_t height = resolution.height;
    unsigned char* rgba = new unsigned char[size_t(width) * height * 4];
    mGAPI->GetScreenPixels(width, height, rgba);

    // The back end gives RGBA bottom row first; the texture wants RGB top row first.
    Texture* texture = new Texture(width, height, Texture::Format::RGB);
    unsigned char* rgb = texture->GetPixelData();
    for(uint32_t y = 0; y < height; ++y)
    {
        const unsigned char* source = rgba + size_t(height - 1 - y) * width * 4;
        unsigned char* destination = rgb + size_t(y) * width * 3;
        for(uint32_t x = 0; x < width; ++x)
        {
            std::memcpy(destination + x * 3, source + x * 4, 3);
        }
    }
    delete[] rgba;
    return texture;
}

void Renderer::TakeScreenshotToFile() const
{
    Texture* screenshot = TakeScreenshotToTexture();
    if(screenshot == nullptr)
    {
        return;
    }
    const std::string folder = Paths::GetUserDataPath("Screenshots");
    if(!folder.empty())
    {
        SequentialFilePathGenerator generator(folder, "screenshot_%03d.png");
        const std::string path = generator.GenerateFilePath(true);
        screenshot->WriteToFile(path);
    }
    delete screenshot;
}

void Renderer::ChangeResolution(const Window::Resolution& resolution)
{
    if(mGAPI != nullptr)
    {
        mGAPI->SetViewport(0, 0, resolution.width, resolution.height);
    }
}
