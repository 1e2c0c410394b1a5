#pragma once
#include <string>

#include "CorvelMenuBar.h"

class Actor;
class UIImage;
class UILabel;

// The computer's identity-card maker: the player picks a photograph (Rowan or Nadia) and a
// card category from five menus, previews the card and prints it. Only some choices, in one
// time block, print a card; the others answer with a line of dialogue. Nothing is saved.
class CorvelMakeId
{
public:
    CorvelMakeId(const std::string& characterCode = "RWN", const std::string& categoryCode = "DOC");

    // Builds the screen under the desk, hidden.
    void Init(Actor* parent);
    void Show();
    void Hide();
    void OnUpdate(float deltaSeconds);

    // The preview shows the picture of the chosen photograph and category.
    void RefreshId();
    // The card line: the chosen menu's and item's texts.
    void RefreshIdHeader(const std::string& menuKey, const std::string& itemKey);
    void PrintId();

    // What the menus and photograph buttons do.
    void ChooseCategory(int menu, int item);
    void ChooseCharacter(const std::string& characterCode);

    Actor* GetRoot() const { return mRoot; }
    CorvelMenuBar& GetMenuBar() { return mMenuBar; }
    const std::string& GetCharacterCode() const { return mCharacterCode; }
    const std::string& GetCategoryCode() const { return mCategoryCode; }
    UILabel* GetIdToPrintLabel() const { return mIdToPrintLabel; }
    UIImage* GetIdImage() const { return mIdImage; }

private:
    Actor* mRoot = nullptr;
    CorvelMenuBar mMenuBar;
    // "RWN" or "NAD".
    std::string mCharacterCode;
    std::string mCategoryCode;
    UILabel* mIdToPrintLabel = nullptr;
    UIImage* mIdImage = nullptr;
};
