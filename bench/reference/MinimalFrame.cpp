// The smallest SDL + OpenGL program that shows a given picture: the reference the
// engine's start-up is measured beside. It links SDL, OpenGL and GLEW and nothing of
// the engine, opens a 640 x 480 window with the engine's context settings, uploads the
// picture (raw 8-bit red, green, blue, alpha, rows top first), copies it to the back
// buffer, checks the back buffer holds exactly those pixels, presents one frame and exits.
// Given a number of frames, it then shows the picture that many frames more at 60 frames
// a second, each frame drawn anew, paced by sleeping until the frame's start on the
// monotonic clock, and prints the times between frames as
// "frames N mean M min A max B sd S ms": the reference of an idle game's frame loop.
//
//   minimal_frame PICTURE.rgba WIDTH HEIGHT [FRAMES]
//
// Exit status 0 when the frame was shown with the same pixels, 1 otherwise.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>

namespace
{
    bool ReadPicture(const char* path, size_t size, std::vector<unsigned char>& pixels)
    {
        std::FILE* file = std::fopen(path, "rb");
        if(file == nullptr)
        {
            return false;
        }
        pixels.resize(size);
        const bool read = std::fread(pixels.data(), 1, size, file) == size;
        std::fclose(file);
        return read;
    }

    double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

    // Shows the picture `frames` more times at 60 frames a second, each frame cleared and
    // the picture blitted from its framebuffer again, and prints the times between frames.
    void ShowFrames(SDL_Window* window, GLuint framebuffer, int width, int height, long frames)
    {
        constexpr long kPeriodNs = 1000000000L / 60 + 1;
        timespec next {};
        clock_gettime(CLOCK_MONOTONIC, &next);
        double last = Seconds(next);
        long count = 0;
        double sum = 0.0, sumOfSquares = 0.0, least = 0.0, most = 0.0;
        for(long frame = 0; frame < frames; ++frame)
        {
            next.tv_nsec += kPeriodNs;
            if(next.tv_nsec >= 1000000000L) { next.tv_nsec -= 1000000000L; ++next.tv_sec; }
            while(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) { }
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const double ms = (Seconds(now) - last) * 1000.0;
            last = Seconds(now);
            ++count;
            sum += ms;
            sumOfSquares += ms * ms;
            least = count == 1 ? ms : std::min(least, ms);
            most = std::max(most, ms);

            SDL_Event event;
            while(SDL_PollEvent(&event)) { }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            SDL_GL_SwapWindow(window);
        }
        const double mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
        const double variance = count > 0 ? std::max(0.0, sumOfSquares / static_cast<double>(count) - mean * mean) : 0.0;
        std::printf("frames %ld mean %.3f min %.3f max %.3f sd %.3f ms\n", count, mean, least, most, std::sqrt(variance));
    }

    // The picture into the back buffer: a texture on a framebuffer blitted upside down,
    // since OpenGL's rows run bottom first. The framebuffer is kept for later frames.
    bool ShowPicture(const std::vector<unsigned char>& pixels, int width, int height, GLuint& framebuffer)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);

        // What the frame will show, compared with the picture (alpha aside: the window has none to keep).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<unsigned char> shown(pixels.size());
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        bool same = glGetError() == GL_NO_ERROR;
        const size_t row = static_cast<size_t>(width) * 4;
        for(int y = 0; same && y < height; ++y)
        {
            const unsigned char* want = pixels.data() + static_cast<size_t>(y) * row;
            const unsigned char* got = shown.data() + static_cast<size_t>(height - 1 - y) * row;
            for(size_t x = 0; x < row; x += 4)
            {
                if(std::memcmp(want + x, got + x, 3) != 0)
                {
                    std::fprintf(stderr, "pixel %zu,%d differs\n", x / 4, y);
                    same = false;
                    break;
                }
            }
        }
        return same;
    }
}

int main(int argc, char** argv)
{
    if(argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: %s PICTURE.rgba WIDTH HEIGHT [FRAMES]\n", argv[0]);
        return 1;
    }
    const long frames = argc == 5 ? std::atol(argv[4]) : 0;
    if(frames < 0 || frames > 1000000)
    {
        std::fprintf(stderr, "bad frame count\n");
        return 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if(width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        std::fprintf(stderr, "bad size\n");
        return 1;
    }
    std::vector<unsigned char> pixels;
    if(!ReadPicture(argv[1], static_cast<size_t>(width) * static_cast<size_t>(height) * 4, pixels))
    {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if(SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int status = 1;
    SDL_Window* window = SDL_CreateWindow("Rowan Quade 3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    glewExperimental = GL_TRUE;
    const GLenum glew = context != nullptr ? glewInit() : GLEW_ERROR_NO_GL_VERSION;
    // As in the engine: under Xvfb GLEW's GLX probe may fail although GL works.
    if(glew == GLEW_OK || glew == GLEW_ERROR_NO_GLX_DISPLAY)
    {
        glGetError();
        GLuint framebuffer = 0;
        if(ShowPicture(pixels, width, height, framebuffer))
        {
            SDL_GL_SwapWindow(window);
            status = 0;
            if(frames > 0)
            {
                ShowFrames(window, framebuffer, width, height, frames);
            }
        }
    }
    else
    {
        std::fprintf(stderr, "no OpenGL context: %s\n", SDL_GetError());
    }
    if(context != nullptr)
    {
        SDL_GL_DeleteContext(context);
    }
    if(window != nullptr)
    {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return status;
}
