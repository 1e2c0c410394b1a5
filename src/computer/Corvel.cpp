/*
 * Builds the computer's desk once, with its exit button, a row of main buttons and border art,
 * then passes frames, saves and presses on to the screens it holds as members. Show activates the
 * desk; a main button plays a sound and calls its handler, which opens a screen or, for some
 * tools, lets Rowan decline. The file picker hands its choice back to OpenFile, which selects a
 * screen by file type. While the scanner waits for an item, most other screens get no updates.
 * Hide closes the screens and changes the location.
 */
#include "Corvel.h"

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "Color32.h"
#include "CorvelButton.h"
#include "CorvelUtil.h"
#include "LocationManager.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StatusOverlay.h"
#include "StringUtil.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    // The cast is unchecked, so pass only actors that were built with a RectTransform.
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    Texture* LoadTexture(const std::string& name)
    {
        return gAssetManager.LoadTexture(name, AssetScope::Global);
    }

    // The status line draws above the desk, over its menu bars, whenever the score changes
    // or the pointer rests at the top: the desk keeps it hidden while it shows.
    void ShowStatusLine(bool show)
    {
        // Runs every frame while the desk is open, so a missing scene or a scene without an
        // overlay is skipped quietly.
        Scene* scene = gSceneManager.GetScene();
        if(scene != nullptr && scene->GetStatusOverlay() != nullptr)
        {
            scene->GetStatusOverlay()->SetActive(show);
        }
    }

    void PlayEnterSound()
    {
        Audio* audio = gAssetManager.LoadAudio("CVLENTER.WAV", AssetScope::Global);
        if(audio != nullptr)
        {
            gAudioManager.PlaySFX(audio, nullptr);
        }
    }

    // Rowan does not use some of the computer's tools: he says so instead.
    bool RefuseForRowan(const char* sheepText)
    {
        // True means the line has been started and the caller must return without opening its
        // screen.
        if(StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan"))
        {
            gActionManager.ExecuteSheepAction(sheepText, nullptr);
            return true;
        }
        return false;
    }

    // The name serves twice: it is the actor name that GetMainButton compares, and it forms the
    // texture names, so "SEARCH" loads B_SEARCH_U.BMP, B_SEARCH_H.BMP and so on.
    UIButton* CreateMainButton(Actor* parent, const std::string& name, float x)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        button->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
        button->GetRectTransform()->SetAnchoredPosition(x, -24.0f);
        button->SetUpTexture(LoadTexture("B_" + name + "_U.BMP"), Color32::White);
        button->SetHoverTexture(LoadTexture("B_" + name + "_H.BMP"), Color32::White);
        button->SetDownTexture(LoadTexture("B_" + name + "_D.BMP"), Color32::White);
        button->SetDisabledTexture(LoadTexture("B_" + name + "_X.BMP"), Color32::White);
        return button;
    }

    // The pivot decides on which side of the anchored edge the image lies. BGTop is anchored to
    // the desk's top edge with pivot y 0, its own bottom, so it extends upwards, outside the desk.
    UIImage* CreateBorder(const char* name, Actor* parent, const char* texture, AnchorPreset anchor, const Vector2& pivot)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        image->SetTexture(LoadTexture(texture), true);
        image->GetRectTransform()->SetAnchor(anchor, true);
        image->GetRectTransform()->SetPivot(pivot);
        return image;
    }
}

Corvel::Corvel() : Actor("Corvel", TransformType::RectTransform)
{
    UI::AddCanvas(this, 0, Color32::Black);

    UIImage* desktop = UI::CreateWidgetActor<UIImage>("Desktop", this);
    desktop->SetTexture(LoadTexture("S_MAIN_SCN.BMP"), true);
    mDesktop = desktop->GetOwner();

    CorvelButton* exit = new CorvelButton("ExitButton", mDesktop);
    exit->SetFont(gAssetManager.LoadFont("CVL_TEXT_18.FON", AssetScope::Global), nullptr);
    exit->SetText(CorvelUtil::GetMainScreenLocalizer().GetText("MenuItem9"));
    RectOf(exit)->SetSizeDeltaX(80.0f);
    exit->mPressSound = gAssetManager.LoadAudio("CVLBUTTON3.WAV", AssetScope::Global);
    RectOf(exit)->SetPivot(1.0f, 0.0f);
    RectOf(exit)->SetAnchor(Vector2(1.0f, 0.0f));
    RectOf(exit)->SetAnchoredPosition(-10.0f, 10.0f);
    exit->mPressCallback = [this] { Hide(); };

    struct MainButton
    {
        const char* name;
        void (Corvel::*press)();
    };
    // The order here is the order on screen. With x starting at 5 and a step of 79, SEARCH sits at
    // 5, EMAIL at 84 and SUSPT at 558.
    const MainButton buttons[] = {
        { "SEARCH", &Corvel::OnSearchPressed },
        { "EMAIL", &Corvel::OnEmailPressed },
        { "FILES", &Corvel::OnFilesPressed },
        { "ANALYZE", &Corvel::OnAnalyzePressed },
        { "TRANSL", &Corvel::OnTranslatePressed },
        { "ADDATA", &Corvel::OnAddDataPressed },
        { "MAKEID", &Corvel::OnMakeIdPressed },
        { "SUSPT", &Corvel::OnSuspectsPressed },
    };
    float x = 5.0f;
    for(const MainButton& entry : buttons)
    {
        UIButton* button = CreateMainButton(mDesktop, entry.name, x);
        // Copied into a local because the lambda runs long after the constructor's array and loop
        // reference are gone.
        auto press = entry.press;
        button->SetPressCallback([this, press](UIButton*) {
            // Played before the handler runs, so it is heard even when Rowan then refuses the
            // tool.
            PlayEnterSound();
            (this->*press)();
        });
        mMainButtons.push_back(button);
        x += 79.0f;
    }

    // Several screens receive the address of mFiles or mTranslate before that member's own Init
    // has run, so an Init here may keep the pointer but must not rely on what it points to being
    // set up.
    mSearch.Init(this);
    mEmail.Init(this, mDesktop);
    mAnalyze.Init(this, &mFiles, &mTranslate);
    mTranslate.Init(this, &mFiles);
    mAddData.Init(this, &mFiles);
    mMakeId.Init(this);
    mSuspects.Init(this, &mFiles);
    // The file store is built last, its windows over the screens.
    mFiles.Init(this);

    CreateBorder("BGTop", mDesktop, "S_CVL_BKGD1024_TOP_A.BMP", AnchorPreset::Top, Vector2(0.5f, 0.0f));
    CreateBorder("BGBottom", mDesktop, "S_CVL_BKGD1024_BOTTOM_A.BMP", AnchorPreset::Bottom, Vector2(0.5f, 1.0f));
    CreateBorder("BGLeft", mDesktop, "S_CVL_BKGD1024_LEFT_A.BMP", AnchorPreset::Left, Vector2(1.0f, 0.5f));
    CreateBorder("BGRight", mDesktop, "S_CVL_BKGD1024_RIGHT_A.BMP", AnchorPreset::Right, Vector2(0.0f, 0.5f));
    // Kept in a member because OnUpdate switches it on and off with the window height.
    mOverlayImage = CreateBorder("BGOverlay", mDesktop, "S_CVL_BKGD800_LAMA_A.BMP", AnchorPreset::BottomLeft, Vector2(0.0f, 0.0f));

    SetActive(false);
}

Corvel::~Corvel()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void Corvel::Show()
{
    SetActive(true);
    mEmail.CheckNewEmail();
}

// The early return keeps a second call from changing the location and running the exit script
// again. The desk is deactivated before the status line comes back, since an active desk hides
// that line each frame. The script runs from the location change's callback rather than straight
// after the call.
void Corvel::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    ShowStatusLine(true);
    mFiles.HideAllFileWindows();
    mSearch.Hide();
    mEmail.Hide();
    mAnalyze.Hide();
    mTranslate.Hide();
    mMakeId.Hide();
    mSuspects.Hide();
    gLocationManager.ChangeLocation("R25", [] {
        gActionManager.ExecuteSheepAction("R25_ALL", "ExitCorvel$", nullptr);
    });
}

void Corvel::OnUpdate(float deltaTime)
{
    if(!IsActive())
    {
        return;
    }
    // While a message or a line holds the pointer back, the widget it was over when that began
    // no longer counts as under it: nothing stays lit as if a click would be taken, and the
    // next routing pass lights what the pointer is over then.
    if(CorvelUtil::IsPointerHeldBack())
    {
        UICanvas::ReleaseMouseOver();
    }
    // A window exactly 480 high hides this image; one 600 high shows it.
    mOverlayImage->SetEnabled(Window::GetResolution().height > 480);
    // Every frame: the scene under the desk can load while it shows, with a new status line.
    ShowStatusLine(false);
    mEmail.UpdateNewEmail(deltaTime);
    // Updated before the flag is tested, so when a scan ends in this frame the other screens
    // resume in the same frame. New mail is handled above the test and keeps running during the
    // wait.
    mAddData.OnUpdate(deltaTime);
    if(mAddData.mWaitingForItem)
    {
        return;
    }
    mSearch.OnUpdate(deltaTime);
    mAnalyze.OnUpdate(deltaTime);
    mTranslate.OnUpdate(deltaTime);
    mMakeId.OnUpdate(deltaTime);
    mSuspects.OnUpdate(deltaTime);
}

void Corvel::OnPersist(PersistState& ps)
{
    mFiles.OnPersist(ps);
    mAnalyze.OnPersist(ps);
    // Saves of version 1 carry the file store and the analysis screen alone; asking the others to
    // read from one would look for data that it does not hold.
    if(ps.GetSaveVersion() > 1)
    {
        mSearch.OnPersist(ps);
        mEmail.OnPersist(ps);
        mTranslate.OnPersist(ps);
        mSuspects.OnPersist(ps);
    }
}

bool Corvel::HasFile(const std::string& fileName) const
{
    return mFiles.HasFile(fileName);
}

// Compares names exactly, letter case included, so "search" finds nothing and gives null.
UIButton* Corvel::GetMainButton(const std::string& name) const
{
    for(UIButton* button : mMainButtons)
    {
        if(button->GetOwner()->GetName() == name)
        {
            return button;
        }
    }
    return nullptr;
}

// The refusal comes first, so when Rowan declines, any open file windows stay as they were. The
// mail and analysis handlers keep the same order.
void Corvel::OnSearchPressed()
{
    if(RefuseForRowan("wait StartDialogue(\"02O6I2ZQR1\", 1)"))
    {
        return;
    }
    mFiles.HideAllFileWindows();
    mSearch.Show();
}

void Corvel::OnEmailPressed()
{
    if(RefuseForRowan("wait StartDialogue(\"02O1E2ZQR1\", 1)"))
    {
        return;
    }
    mFiles.HideAllFileWindows();
    mEmail.Show();
}

void Corvel::OnFilesPressed()
{
    // The file-list windows stay as they are: the picker opens over them.
    mFiles.Show([this](CorvelFile* file) { OpenFile(file); });
}

// A null file opens nothing but still plays the sound, as does a type without a case. The sound
// here is the second one of the flow: the first came with the press on the FILES button.
void Corvel::OpenFile(CorvelFile* file)
{
    if(file != nullptr)
    {
        switch(file->type)
        {
        case CorvelFileType::Image:
            mAnalyze.Show(file->id);
            break;
        case CorvelFileType::Audio:
        case CorvelFileType::Text:
            mTranslate.Show(file->id);
            break;
        case CorvelFileType::Fingerprint:
        case CorvelFileType::License:
            // The screen is shown first and then told which file to open, since its Show takes no
            // id, unlike the analysis and translation screens.
            mSuspects.Show();
            mSuspects.OpenFile(file->id);
            break;
        default:
            break;
        }
    }
    PlayEnterSound();
}

void Corvel::OnAnalyzePressed()
{
    if(RefuseForRowan("wait StartDialogue(\"02O7A2ZQR1\", 1)"))
    {
        return;
    }
    mFiles.HideAllFileWindows();
    // Minus one takes the place of a file id, because no file was chosen on this path; OpenFile
    // passes a real id.
    mAnalyze.Show(-1);
}

// Has no refusal for Rowan, and neither do the three handlers below.
void Corvel::OnTranslatePressed()
{
    mFiles.HideAllFileWindows();
    mTranslate.Show(-1);
}

void Corvel::OnAddDataPressed()
{
    mFiles.HideAllFileWindows();
    // Start may answer with a line of dialogue alone, and otherwise opens the inventory after a
    // short message.
    mAddData.Start();
}

void Corvel::OnMakeIdPressed()
{
    mFiles.HideAllFileWindows();
    mMakeId.Show();
}

void Corvel::OnSuspectsPressed()
{
    mFiles.HideAllFileWindows();
    mSuspects.Show();
}
