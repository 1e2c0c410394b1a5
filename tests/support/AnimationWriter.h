#pragma once
#include <string>
#include <vector>

// Lays out ".ANM", ".MOM" and ".YAK" animation text for tests: an optional HEADER with the
// frame count, then sections in order, each with the first line readers skip followed by
// its lines (entries separated by commas, as written).
struct AnimationWriter
{
    struct Section
    {
        std::string name;
        std::vector<std::string> lines;
    };

    // Negative: no HEADER section.
    int frameCount = -1;
    std::vector<Section> sections;

    AnimationWriter& Add(const std::string& name, std::vector<std::string> lines)
    {
        sections.push_back({ name, std::move(lines) });
        return *this;
    }

    std::string Write() const;
};
