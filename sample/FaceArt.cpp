#include "FaceArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "EyeArt.h"
#include "ImageWriters.h"
#include "PaintBmp.h"
#include "StringUtil.h"

namespace
{
    constexpr int kFramesPerSecond = 15;

    // The skin of the figure's head box.
    constexpr Rgb kSkin { 224, 166, 122 };
    constexpr Rgb kHair { 70, 45, 30 };
    constexpr Rgb kBrow { 90, 60, 40 };
    constexpr Rgb kNose { 200, 140, 100 };

    // The strip of the face the forehead covers, down to the eyelids'.
    constexpr uint32_t kForeheadY = 10;
    constexpr uint32_t kForeheadHeight = EyeArt::kEyelidsY - kForeheadY;

    Rgb FromArray(const uint8_t (&c)[3]) { return { c[0], c[1], c[2] }; }


    // Mouth shape s: how many rows of it stand open, between a lip above and one below.
    // Drawn large, so that it reads on a face a few dozen pixels high.
    constexpr std::array<uint32_t, FaceArt::kMouthShapes> kOpenRows { 0, 6, 10, 16 };
    constexpr uint32_t kLipRows = 2;
    constexpr uint32_t kCornerColumns = 2;

    Rgb MouthPixel(int shape, uint32_t x, uint32_t y)
    {
        const uint32_t open = kOpenRows[static_cast<size_t>(shape)];
        const uint32_t top = FaceArt::kMouthHeight / 2 - open / 2;
        if(x < kCornerColumns || x >= FaceArt::kMouthWidth - kCornerColumns)
        {
            return kSkin;
        }
        if((y + kLipRows >= top && y < top) || (y >= top + open && y < top + open + kLipRows))
        {
            return FromArray(FaceArt::kLips);
        }
        if(y >= top && y < top + open)
        {
            // The corners stay lips: the opening is a little narrower than the mouth.
            const bool corner = x < 2 * kCornerColumns || x >= FaceArt::kMouthWidth - 2 * kCornerColumns;
            return corner ? FromArray(FaceArt::kLips) : FromArray(FaceArt::kMouthInside);
        }
        return kSkin;
    }

    // The face without its eyes, its mouth at rest, row 0 on top.
    Rgb BarePixel(uint32_t x, uint32_t y)
    {
        if(y < kForeheadY)
        {
            return kHair;
        }
        if((y == 17 || y == 18) && ((x >= 11 && x <= 23) || (x >= 36 && x <= 48)))
        {
            return kBrow;
        }
        if(y >= 31 && y <= 39 && x >= 28 && x <= 31)
        {
            return kNose;
        }
        if(x >= FaceArt::kMouthX && x < FaceArt::kMouthX + FaceArt::kMouthWidth && y >= FaceArt::kMouthY &&
           y < FaceArt::kMouthY + FaceArt::kMouthHeight)
        {
            return MouthPixel(0, x - FaceArt::kMouthX, y - FaceArt::kMouthY);
        }
        return kSkin;
    }

    // The face as it stands before the face controller first paints it: eyes open.
    Rgb FacePixel(uint32_t x, uint32_t y) { return EyeArt::Paint(x, y, BarePixel(x, y), false); }
}

ModelWriter::Group FaceArt::FaceGroup()
{
    // Seen from +z, +x is on the left: the picture's left edge lies at x = 6. Clockwise seen
    // from the front, just clear of the box so the two never fight over depth.
    constexpr float z = 6.3f;
    ModelWriter::Group group = ModelWriter::MakeGroup({ { 6, 70, z }, { -6, 70, z }, { -6, 56, z }, { 6, 56, z } },
                                                      { { 0, 1, 2 }, { 2, 3, 0 } }, "EDD_FACE");
    group.normals.assign(4, { 0.0f, 0.0f, 1.0f });
    group.uvs = { { 0.0f, -1.0f }, { 1.0f, -1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f } };
    return group;
}

SampleFiles FaceArt::MakeAll()
{
    SampleFiles files;
    files.emplace_back("EDD_FACE.BMP", PaintBmp(kFaceWidth, kFaceHeight, FacePixel));
    for(int shape = 0; shape < kMouthShapes; ++shape)
    {
        files.emplace_back("EDD_MOUTH0" + std::to_string(shape) + ".BMP",
                           PaintBmp(kMouthWidth, kMouthHeight, [shape](uint32_t x, uint32_t y) { return MouthPixel(shape, x, y); }));
    }
    // The forehead the controller paints back over the face: as the face has it.
    files.emplace_back("EDD_FOREHEAD.BMP", PaintBmp(kFaceWidth, kForeheadHeight, [](uint32_t x, uint32_t y) {
                           return FacePixel(x, y + kForeheadY);
                       }));
    for(auto& file : EyeArt::MakeAll(kFaceWidth, BarePixel))
    {
        files.push_back(std::move(file));
    }
    // A blink: the eyelids shut for two frames, then back to the open ones.
    const std::string blink = "[HEADER]\r\n3\r\n\r\n[RQ3]\r\n2\r\n0, FACETEX, EDDA, EDD_EYELIDSSHUT, e\r\n2, UNFACETEX, EDDA, e\r\n";
    files.emplace_back("EDDBLINK.ANM", std::vector<uint8_t>(blink.begin(), blink.end()));
    return files;
}

std::string FaceArt::FaceOf(const std::string& speaker)
{
    return StringUtil::EqualsIgnoreCase(speaker, "EDDA") ? "EDD" : std::string();
}

std::vector<int> FaceArt::MouthShapes(const DecodedWav& voice, int frames)
{
    std::vector<int> shapes(static_cast<size_t>(std::max(frames, 0)), 0);
    if(voice.sampleRate <= 0 || voice.channels <= 0 || shapes.empty())
    {
        return shapes;
    }
    // How loud each frame is, against the loudest.
    const size_t perFrame = static_cast<size_t>(voice.sampleRate / kFramesPerSecond) * static_cast<size_t>(voice.channels);
    std::vector<double> levels(shapes.size(), 0.0);
    double loudest = 0.0;
    for(size_t frame = 0; frame < levels.size(); ++frame)
    {
        const size_t begin = frame * perFrame;
        const size_t end = std::min(voice.samples.size(), begin + perFrame);
        double sum = 0.0;
        for(size_t i = begin; i < end; ++i)
        {
            sum += static_cast<double>(voice.samples[i]) * voice.samples[i];
        }
        levels[frame] = end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
        loudest = std::max(loudest, levels[frame]);
    }
    if(loudest <= 0.0)
    {
        return shapes;
    }
    for(size_t frame = 0; frame + 1 < shapes.size(); ++frame)
    {
        const double level = levels[frame] / loudest;
        shapes[frame] = level < 0.12 ? 0 : level < 0.35 ? 1 : level < 0.65 ? 2 : 3;
    }
    // The last frame is always at rest: the line ends with the mouth shut.
    shapes.back() = 0;
    return shapes;
}

std::string FaceArt::SpeakerOf(const std::string& yak)
{
    std::istringstream lines(yak);
    for(std::string line; std::getline(lines, line);)
    {
        const std::vector<std::string> items = StringUtil::Split(line, ',', false);
        if(items.size() >= 3)
        {
            std::string keyword = items[1];
            StringUtil::Trim(keyword, ' ');
            if(StringUtil::EqualsIgnoreCase(keyword, "SPEAKER"))
            {
                std::string speaker = items[2];
                StringUtil::Trim(speaker, ' ');
                StringUtil::Trim(speaker, '\r');
                return speaker;
            }
        }
    }
    return std::string();
}

std::string FaceArt::LipSyncSection(const std::string& speaker, const DecodedWav& voice, int frames)
{
    if(FaceOf(speaker).empty())
    {
        return std::string();
    }
    const std::vector<int> shapes = MouthShapes(voice, frames);
    std::vector<std::string> lines;
    for(size_t frame = 0; frame < shapes.size(); ++frame)
    {
        if(frame == 0 || shapes[frame] != shapes[frame - 1] || frame + 1 == shapes.size())
        {
            lines.push_back(std::to_string(frame) + ", LIPSYNCH, " + speaker + ", MOUTH0" + std::to_string(shapes[frame]));
        }
    }
    // The section's first line is its count, which readers skip.
    std::string section = "\r\n[RQ3]\r\n" + std::to_string(lines.size()) + "\r\n";
    for(const std::string& line : lines)
    {
        section += line + "\r\n";
    }
    return section;
}
