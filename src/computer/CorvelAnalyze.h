#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Color32.h"
#include "CorvelMenuBar.h"
#include "MapState.h"
#include "TextLayout.h"
#include "Vector2.h"

class Actor;
class Corvel;
class CorvelAnagramParser;
class CorvelButton;
class CorvelFakeInputPopup;
class CorvelFiles;
class CorvelPopup;
class CorvelTranslate;
class PersistState;
class UIImage;
class UILabel;
class UIVideoImage;

// The computer's analyze screen: the frame (state machine, current file, menus, Analyze
// button, file preview, pop-ups, saved state) around the image analysis, the map puzzle
// with its sign checks, the text analysis and a one-message audio analysis. Held by value
// by the desk, which forwards showing, hiding, the frame update and saving to it.
class CorvelAnalyze
{
public:
    enum class State : int32_t
    {
        None = 0,
        PreAnalyze = 1,
        Map = 2,
        Image = 3,
        Text = 4,
        Audio = 5
    };

    // Catalogue id of the map file, which has a state of its own.
    static constexpr int kMapFileId = 19;

    CorvelAnalyze() = default;
    ~CorvelAnalyze();
    CorvelAnalyze(const CorvelAnalyze&) = delete;
    CorvelAnalyze& operator=(const CorvelAnalyze&) = delete;

    void Init(Corvel* corvel, CorvelFiles* files, CorvelTranslate* translate);
    // -1 or the current id re-enters the current state; another id opens that file.
    void Show(int fileId);
    void Hide();
    void OnUpdate(float deltaTime);
    void OnPersist(PersistState& ps);

    void OpenFile(int fileId);
    void SetState(State state);
    void SetStateFromFile();
    void ShowPreAnalyzeUI();
    void OnAnalyzeButtonPressed();
    // The one message box of every analysis: the analyze-screen text of key.
    void ShowAnalyzeMessage(const std::string& key, const Vector2& position, HorizontalAlignment alignment, bool noButton);

    State GetState() const { return mState; }
    int GetAnalyzeFileId() const { return mAnalyzeFileId; }
    Actor* GetWindow() const { return mWindow; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }
    CorvelButton* GetAnalyzeButton() const { return mAnalyzeButton; }
    Actor* GetPreviewWindow() const { return mPreviewWindow; }
    UILabel* GetPreviewHeaderLabel() const { return mPreviewHeaderLabel; }
    UIImage* GetPreviewImage() const { return mPreviewImage; }
    CorvelPopup* GetPopup() const { return mPopup; }
    CorvelPopup* GetChoicePopup() const { return mChoicePopup; }
    CorvelFakeInputPopup* GetSetTextPopup() const { return mSetTextPopup; }
    Actor* GetImageWindow() const { return mImageWindow; }
    UIImage* GetImage() const { return mImage; }
    UIVideoImage* GetVideoImage(size_t index) const { return mVideoImages[index]; }
    Actor* GetMapWindow() const { return mMapWindow; }
    UILabel* GetMapStatusLabel() const { return mMapStatusLabel; }
    float GetMapStatusTimer() const { return mMapStatusTimer; }
    MapState& GetMapState() { return mMapState; }
    Actor* GetAnalyzeTextWindow() const { return mAnalyzeTextWindow; }
    UILabel* GetAnalyzeTextFileNameLabel() const { return mAnalyzeTextFileNameLabel; }
    UILabel* GetAnalyzeTextLabel() const { return mAnalyzeTextLabel; }
    CorvelAnagramParser* GetAnagramParser() const { return mAnagramParser; }

    // Image analysis.
    void AnalyzeImage_Init();
    void AnalyzeImage_EnterState();
    void AnalyzeImage_OnAnalyzeButtonPressed();
    void AnalyzeImage_OnExtractAnomoliesPressed();
    void AnalyzeImage_OnAnalyzeTextPressed();
    void AnalyzeImage_OnViewGeometryButtonPressed();
    void AnalyzeImage_OnRotateShapeButtonPressed();
    void AnalyzeImage_OnZoomClarifyButtonPressed();
    void AnalyzeImage_PlayVideo(const std::string& movie, UIVideoImage* target, const std::string& still, Color32 stillKey,
                                const std::function<void()>& done);
    void AnalyzeImage_ResetVideoImage(UIVideoImage* target);

    // Text analysis.
    void AnalyzeText_Init();
    void AnalyzeText_EnterState();
    void AnalyzeText_ExitState();
    void AnalyzeText_OnAnalyzeButtonPressed();
    void AnalyzeText_OnTranslateButtonPressed();
    void AnalyzeText_OnAnagramParserPressed();

    // Map tools.
    void AnalyzeMap_Init();
    void AnalyzeMap_EnterState();
    void AnalyzeMap_Update(float deltaTime);
    void AnalyzeMap_UpdateZoomedOutMap(float deltaTime);
    void AnalyzeMap_UpdateZoomedInMap(float deltaTime);
    void AnalyzeMap_OnUseShapePressed();
    void AnalyzeMap_OnEraseShapePressed();
    void AnalyzeMap_OnEnterPointsPressed();
    void AnalyzeMap_OnClearPointsPressed();
    // Leaves point entry, saying so on the status line when it was on.
    void AnalyzeMap_EndPointEntry();
    void AnalyzeMap_OnDrawGridPressed();
    void AnalyzeMap_OnEraseGridPressed();
    // Shows text as it is (no look-up) for seconds; 0 or less keeps it.
    void AnalyzeMap_SetStatusText(const std::string& text, float seconds);
    // The analyze-screen text of key with the position of a detail-map point put in.
    void AnalyzeMap_SetPointStatusText(const std::string& key, const Vector2& point);
    void AnalyzeMap_OnAnalyzeButtonPressed();
    void AnalyzeMap_FixOldSaveGames();
    // The grid sizes of the second grid list, then its cancel entry.
    void AnalyzeMap_OnGridKindChosen(size_t choice);
    void AnalyzeMap_OnGridDivisionsChosen(size_t choice, bool fitShape);

    // Map sign checks.
    void AnalyzeMap_CheckAquariusCompletion();
    void AnalyzeMap_CheckPiscesCompletion();
    void AnalyzeMap_CheckAriesCompletion();
    void AnalyzeMap_CheckTaurusMeridianLine();
    void AnalyzeMap_CheckTaurusCompletion();
    void AnalyzeMap_CheckGeminiAndCancerCompletion(float divisions);
    bool AnalyzeMap_CheckLeoCompletion();
    void AnalyzeMap_CheckVirgoCompletion();
    void AnalyzeMap_CheckLibraCompletion();
    bool AnalyzeMap_CheckScorpioPlaceTempleDivisions();
    void AnalyzeMap_CheckScorpioCompletion(const Vector2& enteredPoint);
    bool AnalyzeMap_CheckSagitariusCompletion();

private:
    // Shared steps of the sign checks, on both views.
    void RemovePlacedPoint(const Vector2& zoomedInPoint);
    void LockPoint(const Vector2& zoomedInPoint);
    void AddLine(const Vector2& zoomedInFrom, const Vector2& zoomedInTo);

    Corvel* mCorvel = nullptr;
    CorvelFiles* mCorvelFiles = nullptr;
    CorvelTranslate* mCorvelTranslate = nullptr;
    Actor* mWindow = nullptr;
    CorvelMenuBar mMenuBar;

    size_t mFileMenuIndex = 0;
    size_t mTextMenuIndex = 1;
    size_t mGraphicMenuIndex = 2;
    size_t mMapMenuIndex = 3;

    size_t mExtractAnomaliesIndex = 0;
    size_t mTranslateIndex = 1;
    size_t mAnagramParserIndex = 2;
    size_t mAnalyzeTextIndex = 3;

    size_t mViewGeometryIndex = 0;
    size_t mRotateShapeIndex = 1;
    size_t mZoomClarifyIndex = 2;
    size_t mUseShapeIndex = 3;
    size_t mEraseShapeIndex = 4;

    size_t mEnterPointsIndex = 0;

    int mAnalyzeFileId = -1;
    CorvelButton* mAnalyzeButton = nullptr;
    State mState = State::None;

    Actor* mPreviewWindow = nullptr;
    UILabel* mPreviewHeaderLabel = nullptr;
    UIImage* mPreviewImage = nullptr;

    CorvelPopup* mPopup = nullptr;
    CorvelPopup* mChoicePopup = nullptr;
    CorvelFakeInputPopup* mSetTextPopup = nullptr;

    Actor* mImageWindow = nullptr;
    UIImage* mImage = nullptr;
    std::array<UIVideoImage*, 3> mVideoImages {};

    Actor* mMapWindow = nullptr;
    UILabel* mMapStatusLabel = nullptr;
    float mMapStatusTimer = 0.0f;
    MapState mMapState;

    // Text analysis.
    Actor* mAnalyzeTextWindow = nullptr;
    UILabel* mAnalyzeTextFileNameLabel = nullptr;
    UILabel* mAnalyzeTextLabel = nullptr;
    CorvelAnagramParser* mAnagramParser = nullptr;

    // Movie callbacks may outlive the screen (a video image ends its movie when destroyed).
    std::shared_ptr<int> mLifeToken = std::make_shared<int>(0);
};
