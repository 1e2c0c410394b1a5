#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

// The reference of the drawing benchmarks: a picture put on the window with OpenGL alone
// (one texture, one quad, one swap), on the engine's own window and context, so that the
// engine's frame stands beside the least work that shows the same pixels. It saves and
// restores the OpenGL state it touches, so the engine draws on unaware of it.
class PresentedPicture
{
public:
    // Reads the window's back buffer: the frame drawn but not yet presented, rows bottom first.
    static std::vector<uint8_t> ReadBackBuffer(int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    PresentedPicture(SDL_Window* window, int width, int height) : mWindow(window), mWidth(width), mHeight(height)
    {
        const char* vertexSource = "#version 330 core\n"
                                   "out vec2 uv;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0);\n"
                                   "    uv = p * 0.5 + 0.5;\n"
                                   "    gl_Position = vec4(p, 0.0, 1.0);\n"
                                   "}\n";
        const char* fragmentSource = "#version 330 core\n"
                                     "in vec2 uv;\n"
                                     "uniform sampler2D picture;\n"
                                     "out vec4 color;\n"
                                     "void main() { color = texture(picture, uv); }\n";
        const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
        mProgram = glCreateProgram();
        glAttachShader(mProgram, vertex);
        glAttachShader(mProgram, fragment);
        glLinkProgram(mProgram);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
        mReady = linked != 0;
        glGenVertexArrays(1, &mVertexArray);
        glGenTextures(1, &mTexture);
    }
    ~PresentedPicture()
    {
        glDeleteTextures(1, &mTexture);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteProgram(mProgram);
    }
    PresentedPicture(const PresentedPicture&) = delete;
    PresentedPicture& operator=(const PresentedPicture&) = delete;

    bool IsReady() const { return mReady; }

    // Gives the texture the picture (RGBA, rows bottom first, the window's size).
    void Upload(const std::vector<uint8_t>& rgba)
    {
        GLint boundTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    }

    // Draws the picture over the whole back buffer; presents it unless asked not to.
    void Draw(bool present = true)
    {
        GLint program = 0;
        GLint vertexArray = 0;
        GLint texture = 0;
        GLint activeTexture = 0;
        GLint viewport[4] = {};
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const GLenum switches[] = { GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST };
        bool enabled[4] = {};
        for(int i = 0; i < 4; ++i)
        {
            enabled[i] = glIsEnabled(switches[i]) == GL_TRUE;
            glDisable(switches[i]);
        }

        glViewport(0, 0, mWidth, mHeight);
        glUseProgram(mProgram);
        glBindVertexArray(mVertexArray);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glUniform1i(glGetUniformLocation(mProgram, "picture"), 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        if(present)
        {
            SDL_GL_SwapWindow(mWindow);
        }

        for(int i = 0; i < 4; ++i)
        {
            if(enabled[i])
            {
                glEnable(switches[i]);
            }
        }
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glUseProgram(static_cast<GLuint>(program));
    }

    // True when the picture drawn shows the given pixels: all but a hundredth of them
    // within a step or two of each channel.
    bool ShowsTheSame(const std::vector<uint8_t>& rgba)
    {
        Draw(false);
        const std::vector<uint8_t> shown = ReadBackBuffer(mWidth, mHeight);
        size_t differing = 0;
        for(size_t i = 0; i + 3 < shown.size() && i + 3 < rgba.size(); i += 4)
        {
            for(size_t c = 0; c < 3; ++c)
            {
                if(std::abs(static_cast<int>(shown[i + c]) - static_cast<int>(rgba[i + c])) > 2)
                {
                    ++differing;
                    break;
                }
            }
        }
        return shown.size() == rgba.size() && differing * 100 < shown.size() / 4;
    }

private:
    static GLuint Compile(GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    SDL_Window* mWindow = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    GLuint mProgram = 0;
    GLuint mVertexArray = 0;
    GLuint mTexture = 0;
    bool mReady = false;
};
