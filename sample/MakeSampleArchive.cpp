// Writes the sample game's archive "Rq3demo.brn": every input file becomes one stored entry
// under its own file name, Sheep source (".SHP") compiled first, then the art and sound the
// generator makes by code. A dialogue animation (".YAK") lasts as long as its voice line:
// VOICE_FRAMES in it becomes the line's length in frames (15 a second) and VOICE_LAST_FRAME
// the last of them, measured from the ".WAV" its SOUNDS section names among the inputs, and
// the speaker's lip sync is added from the same voice line. The computer's movies are
// written beside the archive.
// Usage: kelvane_sample_archive OUTPUT.brn INPUT...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <sstream>

#include "BarnWriter.h"
#include "CloseUpArt.h"
#include "ComputerArt.h"
#include "ComputerMoviesArt.h"
#include "ComputerPuzzlesArt.h"
#include "ComputerRecordsArt.h"
#include "ComputerScreensArt.h"
#include "ConsoleArt.h"
#include "CursorArt.h"
#include "DeathArt.h"
#include "FaceArt.h"
#include "GadgetArt.h"
#include "MessageBoxArt.h"
#include "SampleArt.h"
#include "SampleSheep.h"
#include "GameScreenArt.h"
#include "ScreenArt.h"
#include "StringUtil.h"
#include "TravelArt.h"
#include "WavWriter.h"

namespace
{
    constexpr int kFramesPerSecond = 15;

    // The length of a 16-bit PCM WAV file in seconds; 0 when it is none.
    double WavSeconds(const std::string& bytes)
    {
        const DecodedWav wav = ReadPcm16Wav(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if(wav.sampleRate <= 0 || wav.channels <= 0)
        {
            return 0.0;
        }
        return static_cast<double>(wav.samples.size()) / wav.channels / wav.sampleRate;
    }

    // The sound a dialogue animation plays: the second item of its SOUNDS section's entry.
    std::string VoiceOf(const std::string& yak)
    {
        std::istringstream lines(yak);
        bool inSounds = false;
        int row = 0;
        for(std::string line; std::getline(lines, line);)
        {
            if(!line.empty() && line[0] == '[')
            {
                inSounds = line.rfind("[SOUNDS]", 0) == 0;
                row = 0;
                continue;
            }
            // The section's first line is its entry count.
            if(inSounds && ++row == 2)
            {
                const size_t first = line.find(',');
                const size_t second = line.find(',', first + 1);
                if(first != std::string::npos)
                {
                    std::string name = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
                    StringUtil::Trim(name, ' ');
                    return name;
                }
            }
        }
        return std::string();
    }

    void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
    {
        for(size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        {
            text.replace(at, from.size(), to);
        }
    }
}

int main(int argc, char** argv)
{
    if(argc < 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.brn INPUT...\n", argv[0]);
        return 2;
    }
    // The voice lines' lengths first: the dialogue animations are sized by them.
    std::unordered_map<std::string, double, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> voiceSeconds;
    std::unordered_map<std::string, DecodedWav, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> voices;
    double longestVoice = 0.0;
    for(int i = 2; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if(StringUtil::EndsWithIgnoreCase(path.filename().string(), ".WAV"))
        {
            std::ifstream in(argv[i], std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const double seconds = WavSeconds(bytes.str());
            voiceSeconds[path.stem().string()] = seconds;
            const std::string wav = bytes.str();
            voices[path.stem().string()] = ReadPcm16Wav(std::vector<uint8_t>(wav.begin(), wav.end()));
            longestVoice = std::max(longestVoice, seconds);
        }
    }

    BarnWriter writer;
    for(int i = 2; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        if(!in)
        {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        if(StringUtil::EndsWithIgnoreCase(name, ".YAK") && bytes.str().find("VOICE_FRAMES") != std::string::npos)
        {
            std::string yak = bytes.str();
            const std::string voice = VoiceOf(yak);
            auto found = voiceSeconds.find(voice);
            if(found == voiceSeconds.end() || found->second <= 0.0)
            {
                std::fprintf(stderr, "%s: no voice line %s.WAV among the inputs\n", argv[i], voice.c_str());
                return 1;
            }
            const int frames = static_cast<int>(std::ceil(found->second * kFramesPerSecond)) + 1;
            ReplaceAll(yak, "VOICE_FRAMES", std::to_string(frames));
            ReplaceAll(yak, "VOICE_LAST_FRAME", std::to_string(frames - 1));
            // The speaker's mouth follows the voice.
            yak += FaceArt::LipSyncSection(FaceArt::SpeakerOf(yak), voices[voice], frames);
            writer.Add(name, yak);
            continue;
        }
        if(StringUtil::EndsWithIgnoreCase(name, ".SHP"))
        {
            std::vector<uint8_t> image;
            if(!CompileSampleSheep(name, bytes.str(), image))
            {
                std::fprintf(stderr, "%s: does not compile\n", argv[i]);
                return 1;
            }
            writer.Add(name, std::string(image.begin(), image.end()));
            continue;
        }
        writer.Add(name, bytes.str());
    }
    for(const SampleFiles& files : { SampleArt::MakeAll(static_cast<float>(longestVoice)), ScreenArt::MakeAll(), TravelArt::MakeAll(),
                                     GameScreenArt::MakeAll(), FaceArt::MakeAll(), DeathArt::MakeAll(),
                                     ConsoleArt::MakeAll(), ComputerArt::MakeAll(), ComputerScreensArt::MakeAll(),
                                     GadgetArt::MakeAll(), ComputerRecordsArt::MakeAll(), ComputerMoviesArt::MakeAll(),
                                     ComputerPuzzlesArt::MakeAll(), MessageBoxArt::MakeAll(), CloseUpArt::MakeAll(),
                                     CursorArt::MakeAll() })
    {
        for(const auto& [name, bytes] : files)
        {
            writer.Add(name, std::string(bytes.begin(), bytes.end()));
        }
    }
    const std::filesystem::path output(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    if(!writer.WriteTo(output.string()))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if(!ComputerMoviesArt::WriteMovies(output.parent_path().string()))
    {
        std::fprintf(stderr, "cannot write the movies beside %s\n", argv[1]);
        return 1;
    }
    return 0;
}
