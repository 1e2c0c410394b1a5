/*
 * Runs the screen where a card is put together from a character and a category, previewed and
 * printed into the inventory. The state its methods share is the pair mCharacterCode and
 * mCategoryCode: mugshot buttons and menu choices set them, RefreshId turns them into the preview
 * picture, and PrintId decides by them. One table, kCategories, supplies both the menu choices and
 * the outcome of printing. Init must come first, because it creates the actors that the other
 * methods use.
 */
#include "CorvelMakeId.h"

#include <cstring>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "CorvelButton.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

namespace
{
    // The card categories by menu and item, and what printing each gives: a card with its
    // dialogue, or only a dialogue.
    struct Category
    {
        int menu;
        int item;
        // Also the second half of the preview texture's name, as in RWN_BLOOD.BMP.
        const char* code;
        const char* card;
        const char* dialogue;
    };
    // Rows of one menu become its choices in the order they stand here. Menu and item numbers
    // start at 1 and form the text keys, so renumbering a row changes which text it shows.
    constexpr Category kCategories[] = {
        { 1, 1, "DOC", nullptr, "02O8G5F1K1" },
        { 1, 2, "CORONER", nullptr, "02O8G5F1K1" },
        { 1, 3, "BLOOD", "FAKE_ID_BLOODBANK", "02O8G5FQ21" },
        { 2, 1, "NYTIMES", "FAKE_ID_NYT_REP", "02O8G5F772" },
        { 2, 2, "FREELANCE", "FAKE_ID_REPORTER", "02O8G5F772" },
        { 2, 3, "EMONTHLY", nullptr, "02O8G5FNV1" },
        { 2, 4, "SPORTSI", nullptr, "02O8G5FNV1" },
        { 3, 1, "ELEC", nullptr, "02O8G5F1K1" },
        { 3, 2, "PLUMB", nullptr, "02O8G5F1K1" },
        { 4, 1, "ENCY", nullptr, "02O8G5F1K1" },
        { 4, 2, "SHOES", nullptr, "02O8G5F1K1" },
        { 4, 3, "AUTO", "FAKE_ID_CAR", "02O8G5FQ21" },
        { 4, 4, "DIAPER", "FAKE_ID_DIAPERS", "02O8G5FQ21" },
        { 5, 1, "NOPD", nullptr, "02O8G5F1K1" },
        { 5, 2, "SECURITY", nullptr, "02O8G5F1K1" },
    };
    // Init makes dropdowns from 1 up to this number; a table row with menu 6 would not appear
    // until it is raised.
    constexpr int kMenuCount = 5;
    // The press cards' dialogue; printing one of them is a score event.
    constexpr const char* kPressDialogue = "02O8G5F772";

    // Compares the characters exactly, so letter case counts. The result points into the constant
    // table and stays valid; an unknown code gives null.
    const Category* FindCategory(const std::string& code)
    {
        for(const Category& category : kCategories)
        {
            if(code == category.code)
            {
                return &category;
            }
        }
        return nullptr;
    }

    // MenuKey(2) gives Menu2Name, while ItemKey(2, 3) gives Menu2Item3 with no Name at its end.
    std::string MenuKey(int menu) { return "Menu" + std::to_string(menu) + "Name"; }
    std::string ItemKey(int menu, int item) { return "Menu" + std::to_string(menu) + "Item" + std::to_string(item); }

    void PlayDialogue(const char* id)
    {
        gActionManager.ExecuteDialogueAction(id, 1, nullptr);
    }

    // The cast is unchecked, so it is meant for actors that were created with a RectTransform.
    RectTransform* RectOf(Actor* actor)
    {
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    UINineSlice* CreateBox(const std::string& name, Actor* parent)
    {
        return UI::CreateWidgetActor<UINineSlice>(name, parent, CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor));
    }

    UIImage* CreateImage(const std::string& name, Actor* parent, const char* texture)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        image->SetTexture(gAssetManager.LoadTexture(texture, AssetScope::Global), true);
        return image;
    }

    void CreateDivider(Actor* parent)
    {
        UIImage* divider = CreateImage("Divider", parent, "S_BOX_TOP.BMP");
        divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
        divider->GetRectTransform()->SetAnchoredPosition(0.0f, -17.0f);
        divider->GetRectTransform()->SetSizeDeltaX(0.0f);
    }

    UILabel* CreateHeaderLabel(const std::string& name, Actor* parent, const std::string& text, HorizontalAlignment alignment)
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(name, parent);
        label->SetFont(gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global));
        label->SetText(text);
        label->SetHorizontalAlignment(alignment);
        label->SetVerticalAlignment(VerticalAlignment::Top);
        label->SetMask(true);
        label->GetRectTransform()->SetSizeDelta(100.0f, 14.0f);
        return label;
    }
}

CorvelMakeId::CorvelMakeId(const std::string& characterCode, const std::string& categoryCode) :
    mCharacterCode(characterCode),
    mCategoryCode(categoryCode)
{
}

void CorvelMakeId::Init(Actor* parent)
{
    const Localizer& text = CorvelUtil::GetMakeIdLocalizer();

    mRoot = CorvelUtil::CreateBackground(parent);
    mRoot->SetName("MakeId");
    // This callback and the ones below capture this, so the object must stay at its address for as
    // long as its actors can be pressed.
    CorvelUtil::CreateMainMenuButton(mRoot, [this]() { mRoot->SetActive(false); });

    mMenuBar.Init(mRoot, text.GetText("ScreenName"));
    for(int menu = 1; menu <= kMenuCount; ++menu)
    {
        // AddDropdownChoice isn't told which menu it belongs to, so the choices of a menu have to
        // follow its own AddDropdown.
        mMenuBar.AddDropdown(text.GetText(MenuKey(menu)));
        for(const Category& category : kCategories)
        {
            if(category.menu == menu)
            {
                const int item = category.item;
                mMenuBar.AddDropdownChoice(text.GetText(ItemKey(menu, item)), [this, menu, item]() {
                    ChooseCategory(menu, item);
                });
            }
        }
    }

    UINineSlice* window = CreateBox("Window", mRoot);
    window->GetRectTransform()->SetAnchoredPosition(0.0f, 0.0f);
    window->GetRectTransform()->SetSizeDelta(426.0f, 282.0f);
    Actor* windowActor = window->GetOwner();

    UIImage* divider = CreateImage("Divider", windowActor, "S_BOX_TOP.BMP");
    divider->GetRectTransform()->SetPivot(0.5f, 1.0f);
    divider->GetRectTransform()->SetAnchorMin(Vector2(0.0f, 1.0f));
    divider->GetRectTransform()->SetAnchorMax(Vector2(1.0f, 1.0f));
    divider->GetRectTransform()->SetAnchoredPosition(0.0f, -17.0f);
    divider->GetRectTransform()->SetSizeDeltaX(0.0f);

    // This text and the RWN_DOC.BMP preview below are fixed starting values; they agree with the
    // constructor's codes only when those are RWN and DOC. RefreshIdHeader later writes the same
    // form, menu and item with a semicolon between.
    mIdToPrintLabel = CreateHeaderLabel("IdToPrintLabel", windowActor, "MEDICAL ; DOCTOR", HorizontalAlignment::Right);
    mIdToPrintLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    mIdToPrintLabel->GetRectTransform()->SetAnchoredPosition(-8.0f, -3.0f);

    UINineSlice* characterBox = CreateBox("CharacterBox", windowActor);
    characterBox->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    characterBox->GetRectTransform()->SetAnchoredPosition(22.0f, 61.0f);
    characterBox->GetRectTransform()->SetSizeDelta(76.0f, 192.0f);
    Actor* characterActor = characterBox->GetOwner();
    CreateDivider(characterActor);
    UILabel* header = CreateHeaderLabel("HeaderLabel", characterActor, text.GetText("Select"), HorizontalAlignment::Center);
    header->GetRectTransform()->SetAnchor(AnchorPreset::Top, true);
    header->GetRectTransform()->SetAnchoredPosition(0.0f, -3.0f);

    // The code is the first half of the preview texture's name and is what PrintId tests.
    struct Mugshot { const char* name; const char* texture; float y; const char* code; };
    const Mugshot mugshots[] = {
        { "RowieButton", "RWN_MUGSHOT.BMP", 91.0f, "RWN" },
        { "NadiaButton", "NAD_MUGSHOT.BMP", 6.0f, "NAD" },
    };
    for(const Mugshot& mugshot : mugshots)
    {
        UIImage* image = CreateImage(mugshot.name, characterActor, mugshot.texture);
        image->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
        image->GetRectTransform()->SetAnchoredPosition(4.0f, mugshot.y);
        UIButton* button = image->GetOwner()->AddComponent<UIButton>();
        // The mugshot table is local to Init and gone by the time a button is pressed, so the
        // callback carries its own copy of the code.
        const std::string code = mugshot.code;
        button->SetPressCallback([this, code](UIButton*) { ChooseCharacter(code); });
    }

    UINineSlice* preview = CreateBox("PreviewWindow", windowActor);
    preview->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    preview->GetRectTransform()->SetAnchoredPosition(140.0f, 62.0f);
    preview->GetRectTransform()->SetSizeDelta(259.0f, 168.0f);
    mIdImage = CreateImage("IdImage", preview->GetOwner(), "RWN_DOC.BMP");
    mIdImage->GetRectTransform()->SetAnchor(AnchorPreset::Center, true);
    mIdImage->GetRectTransform()->SetAnchoredPosition(-0.5f, 0.0f);

    UIImage* connector = CreateImage("Connector", windowActor, "S_ID_BRACKET.BMP");
    connector->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    connector->GetRectTransform()->SetAnchoredPosition(96.0f, 143.0f);

    CorvelButton* print = new CorvelButton("PrintButton", windowActor);
    print->SetFont(gAssetManager.LoadFont("CVL_PDN_10_L.FON", AssetScope::Global), nullptr);
    print->SetText(text.GetText("Print"));
    RectOf(print)->SetAnchor(AnchorPreset::BottomRight, true);
    RectOf(print)->SetAnchoredPosition(-28.0f, 23.0f);
    RectOf(print)->SetSizeDeltaX(135.0f);
    print->mPressCallback = [this]() { PrintId(); };

    mRoot->SetActive(false);
}

void CorvelMakeId::Show()
{
    mRoot->SetActive(true);
}

void CorvelMakeId::Hide()
{
    mRoot->SetActive(false);
}

void CorvelMakeId::OnUpdate(float)
{
    // The root is null before Init, so an early update does nothing, and the menu bar rests while
    // the screen is hidden.
    if(mRoot != nullptr && mRoot->IsActive())
    {
        mMenuBar.Update();
    }
}

// Joins the two codes into the file name: NAD and SHOES give NAD_SHOES.BMP. Any character can meet
// any category, so two characters and 15 categories call for 30 pictures.
void CorvelMakeId::RefreshId()
{
    mIdImage->SetTexture(gAssetManager.LoadTexture(mCharacterCode + "_" + mCategoryCode + ".BMP", AssetScope::Global), false);
}

void CorvelMakeId::RefreshIdHeader(const std::string& menuKey, const std::string& itemKey)
{
    const Localizer& text = CorvelUtil::GetMakeIdLocalizer();
    mIdToPrintLabel->SetText(text.GetText(menuKey) + " ; " + text.GetText(itemKey));
}

// The code is set before RefreshId, which reads it. A pair of numbers that is not in the table
// changes nothing.
void CorvelMakeId::ChooseCategory(int menu, int item)
{
    for(const Category& category : kCategories)
    {
        if(category.menu == menu && category.item == item)
        {
            mCategoryCode = category.code;
            RefreshId();
            RefreshIdHeader(MenuKey(menu), ItemKey(menu, item));
            return;
        }
    }
}

// The header names only the category, so a change of character needs just a new picture.
void CorvelMakeId::ChooseCharacter(const std::string& characterCode)
{
    mCharacterCode = characterCode;
    RefreshId();
}

// The refusals come first, in a fixed order: time block, character, category. Each returns after
// its dialogue, so one press plays one line and a refused press gives neither card nor score.
void CorvelMakeId::PrintId()
{
    // Printing works in time block 202P alone. The refusal depends on the character being played,
    // not on the mugshot chosen.
    if(gGameProgress.GetTimeblock() != Timeblock("202P"))
    {
        PlayDialogue(StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan") ? "02O8G5FVU1" : "02O8G5FZ51");
        return;
    }
    // This looks at the character on the card, whoever is being played.
    if(mCharacterCode == "NAD")
    {
        PlayDialogue("02O8G5F961");
        return;
    }
    const Category* category = FindCategory(mCategoryCode);
    if(category == nullptr)
    {
        // Only the menus set the code, so this cannot happen; refuse as for a plain category.
        PlayDialogue("02O8G5F1K1");
        return;
    }
    // A category without a card ends here, which also keeps a null name from reaching the
    // inventory calls below.
    if(category->card == nullptr)
    {
        PlayDialogue(category->dialogue);
        return;
    }
    // With the card already held, another line plays and there is no printing sound and no second
    // card.
    if(gInventoryManager.HasInventoryItem(category->card))
    {
        PlayDialogue("0XF724XBL1");
    }
    else
    {
        PlayDialogue(category->dialogue);
        gAudioManager.PlaySFX(gAssetManager.LoadAudio("CVLPRINTID.WAV", AssetScope::Scene), nullptr);
        gInventoryManager.AddInventoryItem(category->card);
    }
    // Stands after both branches, so it is reached for a card already held as well. The first two
    // rows of menu 2 are the ones with this dialogue. The text is compared with strcmp because
    // equal literals need not share one address.
    if(std::strcmp(category->dialogue, kPressDialogue) == 0)
    {
        gGameProgress.ChangeScore("e_corvel_makeid_print");
    }
}
