#pragma once

// Window pixels (640 x 480, from the top-left) of what the sample game's computer tests
// click, where every test clicks the same place.
namespace SampleComputerPlaces
{
    // The desk's main buttons along the top.
    constexpr const char* kAnalyzeButton = "278 39";
    constexpr const char* kTranslateButton = "358 39";
    constexpr const char* kSuspectsButton = "598 39";
    // Every screen's File menu and its Open file entry; the first picture in the analysis
    // screen's file list and the Analyze button.
    constexpr const char* kFileMenu = "38 30";
    constexpr const char* kOpenFile = "60 44";
    constexpr const char* kFirstPicture = "115 119";
    constexpr const char* kAnalyseButton = "478 461";
    // The map: its menu with Enter points, the Picture menu's Use shape and the circle among
    // the shapes; the overview's lighthouse and standing stone (a click there centres the
    // detail map on the place) and the detail map's middle.
    constexpr const char* kMapMenu = "248 30";
    constexpr const char* kEnterPoints = "270 44";
    constexpr const char* kUseShape = "200 99";
    constexpr const char* kCircleShape = "80 125";
    constexpr const char* kOverviewLighthouse = "356 187";
    constexpr const char* kOverviewStone = "452 160";
    constexpr const char* kDetailMiddle = "144 245";
    // Edda's chart and compasses in the inventory, beside the key, and their LOOK buttons
    // (each bar the same four buttons: the compasses she holds have no use on the chart, so
    // the chart's bar does not offer them).
    constexpr const char* kChart = "118 106";
    constexpr const char* kChartLook = "98 106";
    constexpr const char* kCompasses = "160 106";
    constexpr const char* kCompassesLook = "140 106";
    // The suspects screen's People menu with Denny, its eighth entry, and Match with Link.
    constexpr const char* kPeopleMenu = "86 30";
    constexpr const char* kDenny = "100 142";
    constexpr const char* kMatchMenu = "153 30";
    constexpr const char* kLink = "170 44";
    // The translator's ENGLISH target and Translate buttons.
    constexpr const char* kToEnglish = "239 362";
    constexpr const char* kTranslateNow = "417 382";
}
