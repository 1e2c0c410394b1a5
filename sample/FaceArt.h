#pragma once
#include <cstdint>
#include <string>

#include "ModelWriter.h"
#include "SampleArt.h"
#include "WavWriter.h"

// Edda's face, made by code: the picture on the front of her head (eyes, nose, the mouth at
// rest), the parts the face controller paints over it (mouth shapes, eyes and eyelids open
// and shut, see EyeArt, forehead), her blink, and the lip sync of her voice lines, read from
// how loud each frame of the line is.
namespace FaceArt
{
    // Colours the sample game's tests look for: the dark inside of an open mouth and the lips.
    constexpr uint8_t kMouthInside[3] = { 70, 12, 20 };
    constexpr uint8_t kLips[3] = { 190, 70, 80 };

    // The face texture's size in texels: five a unit over the head's front (12 x 14 units),
    // fine enough for the eyes the face controller paints 25 texels wide.
    constexpr uint32_t kFaceWidth = 60;
    constexpr uint32_t kFaceHeight = 70;
    // Where the mouth lies on the face, and its size.
    constexpr uint32_t kMouthX = 12;
    constexpr uint32_t kMouthY = 42;
    constexpr uint32_t kMouthWidth = 36;
    constexpr uint32_t kMouthHeight = 20;
    // The mouth shapes, "EDD_MOUTH00" (closed, at rest) to "EDD_MOUTH03" (wide open).
    constexpr int kMouthShapes = 4;

    // The textured front of a head box from (-6, 56, -6) to (6, 70, 6), just before its +z
    // face, for the model's head mesh.
    ModelWriter::Group FaceGroup();

    // The face's textures and its blink animation.
    SampleFiles MakeAll();

    // The face a speaker's lip sync paints ("EDD" for Edda), empty for a speaker without one.
    std::string FaceOf(const std::string& speaker);

    // The mouth shape for each frame (15 a second) of a voice line, from its loudness; the
    // frames after the voice ends are at rest.
    std::vector<int> MouthShapes(const DecodedWav& voice, int frames);

    // The speaker a dialogue animation's SPEAKER line names; empty without one.
    std::string SpeakerOf(const std::string& yak);

    // A dialogue animation's lip sync for its speaker: an "[RQ3]" section with a LIPSYNCH line
    // wherever the mouth changes, ending at rest on the last frame. Empty when the speaker
    // has no face.
    std::string LipSyncSection(const std::string& speaker, const DecodedWav& voice, int frames);
}
