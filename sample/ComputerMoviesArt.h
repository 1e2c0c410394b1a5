#pragma once
#include <cstdint>
#include <string>

#include "SampleArt.h"

// The movies of the sample game's computer and the pictures around them: the analysis
// screen's enlargement of the brass key's mark (its movie and the close-up it ends on) and
// the lines its geometry lays over the key, and the suspects screen's match analysis of
// the print Edda lifted from the lighthouse door (the print, its scanning movie, the
// picture of its marks the suspects' prints are compared with, the print in red once
// matched, and its inventory pictures).
namespace ComputerMoviesArt
{
    // Colours the sample game's tests look for.
    // The sight the enlargement movie closes in on the mark with.
    constexpr uint8_t kZoomSight[3] = { 40, 200, 230 };
    // The engraving under the mark, in the close-up.
    constexpr uint8_t kCloseUpBrass[3] = { 214, 176, 70 };
    // The mark's lettering on it.
    constexpr uint8_t kCloseUpInk[3] = { 150, 115, 40 };
    // The geometry's lines over the key's photograph, and its grid over the bit.
    constexpr uint8_t kGeometryLine[3] = { 250, 90, 200 };
    constexpr uint8_t kGeometryGrid[3] = { 250, 230, 60 };
    // The door print's ink, and the bar sweeping over it in the scanning movie.
    constexpr uint8_t kDoorPrintInk[3] = { 128, 44, 32 };
    constexpr uint8_t kScanBar[3] = { 70, 235, 100 };
    // The marks on the print the comparison is made with.
    constexpr uint8_t kCompareMark[3] = { 250, 210, 40 };

    // The movies' names, as the computer asks for them, in the folder beside the archive.
    constexpr const char* kZoomMovie = "Veldrizoom.avi";
    constexpr const char* kScanMovie = "SorrBldScan.avi";

    SampleFiles MakeAll();
    // Writes the movies into the folder; false (with the reason on stderr) when one fails.
    bool WriteMovies(const std::string& folder);
}
