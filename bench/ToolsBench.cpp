// The developer tools, each beside a reference doing the same work directly, and the
// 16.7 ms of one frame at 60 frames a second: 10,000 log lines reaching the open console
// window in one frame, and the debug drawing of 1,000 and 10,000 queued lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "MinimalGL.h"
#include "BenchPair.h"
#include "BenchRenderer.h"
#include "Console.h"
#include "ConsoleUI.h"
#include "Debug.h"
#include "FakeInputPlatform.h"
#include "GLState.h"
#include "InputManager.h"
#include "Material.h"
#include "ReportManager.h"
#include "ReportStream.h"
#include "SceneManager.h"

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;

// The console's scrollback kept the plain way: each logged text gets its newline, is
// split at newlines under a mutex into a ring of the newest 1,000 lines, and once a
// frame the window notes whether the lines changed since it last showed them.
class ReferenceScrollback
{
public:
    void Log(const std::string& text)
    {
        std::string message = text;
        message += '\n';
        std::lock_guard<std::mutex> lock(mMutex);
        size_t begin = 0;
        while(begin < message.size())
        {
            size_t end = message.find('\n', begin);
            if(end == std::string::npos)
            {
                end = message.size();
            }
            Add(std::string(message, begin, end - begin));
            begin = end + 1;
        }
    }

    void Frame()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if(mAdded != mShownVersion)
        {
            mDirty = true;
            mShownVersion = mAdded;
        }
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for(size_t i = 0; i < mLines.size(); ++i)
        {
            lines.push_back(mLines[(mStart + i) % mLines.size()]);
        }
        return lines;
    }
    uint64_t GetAdded() const { return mAdded; }
    bool IsDirty() const { return mDirty; }

private:
    static constexpr size_t kMaxLines = 1000;

    void Add(std::string&& line)
    {
        ++mAdded;
        if(mLines.size() < kMaxLines)
        {
            mLines.push_back(std::move(line));
            return;
        }
        mLines[mStart] = std::move(line);
        mStart = (mStart + 1) % kMaxLines;
    }

    std::mutex mMutex;
    std::vector<std::string> mLines;
    size_t mStart = 0;
    uint64_t mAdded = 0;
    uint64_t mShownVersion = 0;
    bool mDirty = false;
};

// A frame in which 10,000 lines are logged to a stream that feeds the console, then every
// actor updates with the console window open over the game. The reference logs the same
// lines into a ring of its own (ReferenceScrollback); both must end with the same lines.
void BM_ConsoleTenThousandLogLinesInOneFrame(benchmark::State& state)
{
    gReportManager.AddStreamOutput("ToolsBench", ReportStream::kOutputConsole);
    gReportManager.AddStreamContent("ToolsBench", ReportStream::kContentText);
    ConsoleUI* console = new ConsoleUI(false);
    // Opened by the backquote key, pressed and released.
    StartFakeInput(gInputManager);
    gFakeInput.nextKeys[SDL_SCANCODE_GRAVE] = 1;
    gInputManager.Update();
    gSceneManager.Update(kFrameSeconds);
    gFakeInput.nextKeys[SDL_SCANCODE_GRAVE] = 0;
    gInputManager.Update();
    gSceneManager.Update(kFrameSeconds);
    if(!console->IsShown())
    {
        state.SkipWithError("the console did not open");
        gSceneManager.Shutdown();
        return;
    }
    const std::string line = "a log line of ordinary length from somewhere in the engine";
    const uint64_t versionBefore = gConsole.GetScrollbackVersion();
    ReferenceScrollback reference;
    RunBesideReference(
        state, 1,
        [&] {
            for(int i = 0; i < 10000; ++i)
            {
                gReportManager.Log("ToolsBench", line);
            }
            gSceneManager.Update(kFrameSeconds);
        },
        [&] {
            for(int i = 0; i < 10000; ++i)
            {
                reference.Log(line);
            }
            reference.Frame();
        });
    const bool same = gConsole.GetScrollbackVersion() - versionBefore == reference.GetAdded() && reference.IsDirty() &&
                      gConsole.GetScrollback() == reference.Lines() && gConsole.GetScrollbackLineCount() == 1000;
    const double engine = state.counters["engine"];
    const double referenceSeconds = state.counters["reference"];
    gSceneManager.Shutdown();
    gConsole.Reset();
    if(!same)
    {
        state.SkipWithError("the console and the reference hold different lines");
        return;
    }
    ReportBesideReferenceAndBudget(state, engine, referenceSeconds);
}
BENCHMARK(BM_ConsoleTenThousandLogLinesInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Queued debug lines drawn by a minimal OpenGL program: each line kept in a plain vector
// with its object-to-clip matrix, colour and lifetime, drawn with one draw of two vertices
// from one shared line buffer (the same draws as the engine's), the expired ones dropped.
class ReferenceLines
{
public:
    bool Build()
    {
        const char* vertex = "#version 330 core\nlayout(location = 0) in vec3 vPos;\nuniform mat4 uObjectToClip;\n"
                             "void main() { gl_Position = uObjectToClip * vec4(vPos, 1.0); }\n";
        const char* fragment = "#version 330 core\nuniform vec4 uColor;\nout vec4 color;\nvoid main() { color = uColor; }\n";
        mProgram = LinkMinimalProgram(vertex, fragment);
        mObjectToClip = glGetUniformLocation(mProgram, "uObjectToClip");
        mColor = glGetUniformLocation(mProgram, "uColor");
        const float line[] = { 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
        glGenVertexArrays(1, &mVertexArray);
        glGenBuffers(1, &mBuffer);
        glBindVertexArray(mVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(line), line, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        LeaveStateToTheEngine();
        return mProgram != 0 && mObjectToClip >= 0 && mColor >= 0;
    }

    ~ReferenceLines()
    {
        glDeleteBuffers(1, &mBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
        glDeleteProgram(mProgram);
        LeaveStateToTheEngine();
    }

    // The line (0,0,0)-(1,1,1) scaled to the segment and moved to its start.
    void Queue(const Vector3& from, const Vector3& to, const Color32& color, float lifetime)
    {
        Line line;
        line.objectToWorld[0] = to.x - from.x;
        line.objectToWorld[5] = to.y - from.y;
        line.objectToWorld[10] = to.z - from.z;
        line.objectToWorld[12] = from.x;
        line.objectToWorld[13] = from.y;
        line.objectToWorld[14] = from.z;
        line.color[0] = color.GetR() / 255.0f;
        line.color[1] = color.GetG() / 255.0f;
        line.color[2] = color.GetB() / 255.0f;
        line.color[3] = color.GetA() / 255.0f;
        line.lifetime = lifetime;
        mLines.push_back(line);
    }

    void Draw(const Matrix4& worldToClip)
    {
        glUseProgram(mProgram);
        glBindVertexArray(mVertexArray);
        float objectToClip[16];
        for(const Line& line : mLines)
        {
            Multiply(worldToClip.m, line.objectToWorld, objectToClip);
            glUniformMatrix4fv(mObjectToClip, 1, GL_FALSE, objectToClip);
            glUniform4fv(mColor, 1, line.color);
            glDrawArrays(GL_LINES, 0, 2);
        }
        mLines.erase(std::remove_if(mLines.begin(), mLines.end(), [](const Line& line) { return line.lifetime <= 0.0f; }),
                     mLines.end());
        LeaveStateToTheEngine();
    }

    size_t GetQueuedCount() const { return mLines.size(); }

private:
    struct Line
    {
        float objectToWorld[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        float color[4] = {};
        float lifetime = 0.0f;
    };

    // Column-major 4 x 4: out = a * b.
    static void Multiply(const float* a, const float* b, float* out)
    {
        for(int column = 0; column < 4; ++column)
        {
            for(int row = 0; row < 4; ++row)
            {
                out[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                        a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
            }
        }
    }

    // Nothing bound, and the engine's record of bindings back to its start values to match.
    static void LeaveStateToTheEngine()
    {
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GLState::Reset();
    }

    std::vector<Line> mLines;
    GLuint mProgram = 0;
    GLuint mVertexArray = 0;
    GLuint mBuffer = 0;
    GLint mObjectToClip = -1;
    GLint mColor = -1;
};

// The lines every frame queues: a fan of 100 positions repeated.
template<typename Queue>
void QueueLines(int lines, Queue&& queue)
{
    for(int i = 0; i < lines; ++i)
    {
        const float x = static_cast<float>(i % 100);
        queue(Vector3(x, 0.0f, 0.0f), Vector3(x, 10.0f, 5.0f), Color32::Green, 0.0f);
    }
}

// The back buffer after one drawing of the lines over a cleared screen.
template<typename Draw>
std::vector<unsigned char> PixelsOf(Draw&& draw)
{
    const Window::Resolution& resolution = Window::GetResolution();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    std::vector<unsigned char> pixels(size_t(resolution.width) * resolution.height * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(resolution.width), static_cast<GLsizei>(resolution.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Queuing the lines, drawing them all with the shared line mesh and expiring them, beside
// ReferenceLines queuing and drawing the same lines; both must leave the same pixels.
void BM_DebugDrawQueuedLines(benchmark::State& state)
{
    if(!StartBenchRenderer("/tmp/kelvane-tools-bench"))
    {
        state.SkipWithError("no renderer: nothing would be measured");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    ReferenceLines reference;
    if(!reference.Build())
    {
        state.SkipWithError("the reference's program did not link");
        return;
    }
    auto engine = [lines] {
        QueueLines(lines, [](const Vector3& from, const Vector3& to, const Color32& color, float lifetime) {
            Debug::DrawLine(from, to, color, lifetime);
        });
        Debug::Render();
        glFinish();
    };
    auto direct = [&] {
        // The same matrices the engine's shader multiplies, as the frame leaves them.
        const Matrix4 worldToClip = Material::sCurrentProjMatrix * Material::sCurrentViewMatrix;
        QueueLines(lines, [&reference](const Vector3& from, const Vector3& to, const Color32& color, float lifetime) {
            reference.Queue(from, to, color, lifetime);
        });
        reference.Draw(worldToClip);
        glFinish();
    };
    const std::vector<unsigned char> enginePixels = PixelsOf(engine);
    const std::vector<unsigned char> referencePixels = PixelsOf(direct);
    size_t lit = 0;
    for(size_t i = 0; i + 3 < enginePixels.size(); i += 4)
    {
        lit += enginePixels[i + 1] != 0 ? 1 : 0;
    }
    if(lit == 0 || enginePixels != referencePixels || !Debug::sDrawCommands.empty() || reference.GetQueuedCount() != 0)
    {
        state.SkipWithError("the engine and the reference drew different pixels");
        Debug::sDrawCommands.clear();
        return;
    }
    state.counters["lit_pixels"] = static_cast<double>(lit);
    RunBesideReference(state, 1, engine, direct);
    const double engineSeconds = state.counters["engine"];
    const double referenceSeconds = state.counters["reference"];
    ReportBesideReferenceAndBudget(state, engineSeconds, referenceSeconds);
    Debug::sDrawCommands.clear();
}
BENCHMARK(BM_DebugDrawQueuedLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
}
