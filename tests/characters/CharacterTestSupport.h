#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "Model.h"
#include "ModelWriter.h"
#include "TestGameFolder.h"

// A mesh of one group with the given corners (one triangle per three corners), its box
// fitted and its origin at the position.
inline ModelWriter::Mesh MakeMesh(const std::vector<std::array<float, 3>>& corners,
                                  std::array<float, 3> position = { 0.0f, 0.0f, 0.0f })
{
    std::vector<std::array<uint16_t, 3>> faces;
    for(size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        faces.push_back({ static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2) });
    }
    ModelWriter::Mesh mesh;
    mesh.position = position;
    mesh.groups.push_back(ModelWriter::MakeGroup(corners, faces));
    ModelWriter::FitBox(mesh);
    return mesh;
}

// A model of one mesh holding one triangle at the origin.
inline std::unique_ptr<Model> TriangleModel(const std::string& name)
{
    ModelWriter writer;
    writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }));
    return BuildModel(writer, name);
}

// A game folder whose "Assets" receive the files a character test needs. Loose files are
// found by their exact name: write them in the letter case the tables ask for.
class CharacterAssets
{
public:
    CharacterAssets() { mFolder.InitAssets(); }

    void Write(const std::string& name, const std::string& contents) const
    {
        mFolder.Write("Assets/" + name, contents);
    }

    // A 24-bit BMP of one colour; the bytes of a BMP row are blue, green, red.
    void WriteSolidImage(const std::string& name, uint32_t width, uint32_t height,
                         uint8_t red, uint8_t green, uint8_t blue) const
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<size_t>(width) * height * 3);
        for(size_t i = 0; i < image.pixels.size(); i += 3)
        {
            image.pixels[i] = blue;
            image.pixels[i + 1] = green;
            image.pixels[i + 2] = red;
        }
        const std::vector<uint8_t> bytes = WriteBmp(image);
        mFolder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
    }

    // An 8-bit grey-scale BMP of one level (a mask: its red channel is read as alpha).
    void WriteGreyMask(const std::string& name, uint32_t width, uint32_t height, uint8_t level) const
    {
        const std::vector<uint8_t> bytes = WriteIndexedBmp(width, height, std::vector<uint8_t>(size_t(width) * height, level));
        mFolder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
    }

    // An animation or sound file whose contents the test does not read.
    void WriteEmpty(const std::string& name) const
    {
        Write(name, "\n");
    }

    const TestGameFolder& Folder() const { return mFolder; }

private:
    TestGameFolder mFolder;
};
